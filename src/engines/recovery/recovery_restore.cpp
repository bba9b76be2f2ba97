#include "engines/recovery/recovery_restore.h"

#include "common/file.h"
#include "common/fs_error.h"
#include "common/hidden_output.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "engines/pieces/engine_texts.h"
#include "engines/pieces/named_output.h"
#include "engines/recovery/piece_payloads.h"
#include "engines/recovery/recovery_cancel.h"
#include "engines/recovery/recovery_decoder.h"
#include "engines/restore/restore_engine.h"
#include "format/crc16.h"
#include "format/scramble.h"

namespace vornadel {
namespace {

// The recovery files and the files of the pieces that are there.
std::vector<std::string> SetFiles(const SetRecovery& recovery) {
  std::vector<std::string> files = recovery.files;
  const PieceFiles& pieces = recovery.piece_files;
  for (size_t i = 0; i < pieces.paths.size(); ++i) {
    if (pieces.found[i]) files.push_back(pieces.paths[i]);
  }
  return files;
}

}  // namespace

RecoveryRestoreResult RestoreWithRecovery(const SetRecovery& recovery,
                                          const RecoveryRestoreParams& params,
                                          ProgressSink& progress, MessageSink& messages,
                                          AnswerPrompt& prompt) {
  RecoveryRestoreResult result;
  if (!recovery.repairable()) {
    std::string text = Translate(kNotRepairableText);
    for (const std::string& line : RecoveryAssessmentLines(recovery)) text += "\n" + line;
    ShowError(messages, text);
    return result;
  }
  const RepairPlan& plan = *recovery.plan;
  const RecoveryDescription& d = plan.description();
  const std::string source_text = d.source_name.ToUtf8ForDisplay();
  const std::optional<std::string> output = RestoreOutputPath(params.target_folder, d.source_name);
  if (!output) {
    ShowError(messages, BadOutputNameText(source_text));
    result.end = RecoveryRestoreEnd::BadOutputName;
    return result;
  }
  result.output_path = *output;
  PiecePayloadReader survivors(d, recovery.piece_files.paths);
  const std::vector<std::string> set_files = SetFiles(recovery);
  if (const auto refusal = OutputIsInputRefusal(*output, set_files)) {
    ShowError(messages, *refusal);
    result.end = RecoveryRestoreEnd::OutputIsInput;
    return result;
  }
  if (EntryExists(*output) && !params.replace) {
    ShowError(messages, FormatText(N_("同じ名前のファイルがあります: %s"), {QuotedPath(*output)}));
    result.end = RecoveryRestoreEnd::OutputExists;
    return result;
  }
  std::optional<Cp932String> answer;
  if (!d.question.empty()) {
    answer = prompt.AskAnswer(d.question);
    if (!answer) {
      result.end = RecoveryRestoreEnd::AnswerCancelled;
      return result;
    }
  }

  progress.SetTitle(FormatText(N_("復元中   %s"), {source_text}));
  progress.SetMaximum(d.source_size / 1024);
  ProgressScope scope(progress);
  HiddenOutput hidden(params.target_folder, NameOf(*output));
  RecoveryDecoder decoder(plan, survivors);
  uint16_t file_crc = kCrc16Init;
  uint64_t written = 0;
  for (size_t i = 0; i < d.pieces.size(); ++i) {
    const RecoveryPiece& piece = d.pieces[i];
    const bool protected_piece = i == 0 && answer && !answer->empty();
    const std::string piece_name = piece.file_name.ToUtf8ForDisplay();
    AnswerScrambler scrambler(answer ? *answer : Cp932String());
    try {
      decoder.Read(piece.stream_offset, piece.payload_length, [&](const uint8_t* data, size_t n) {
        if (protected_piece) {
          std::vector<uint8_t> plain(data, data + n);
          scrambler.Apply(plain.data(), n);
          hidden.file().Write(plain.data(), n);
          file_crc = Crc16(file_crc, plain.data(), n);
        } else {
          hidden.file().Write(data, n);
          file_crc = Crc16(file_crc, data, n);
        }
        written += n;
        progress.Tick(static_cast<int64_t>(written / 1024));
        GoOnOrCancel(progress, piece_name, written, d.source_size);
      });
    } catch (const RecoveryCancelled&) {
      result.end = RecoveryRestoreEnd::Cancelled;  // the hidden output goes, nothing deleted
      return result;
    }
    if (i == 0 && answer) {
      const uint16_t check = answer->empty() ? kCrc16Init : scrambler.crc();
      if (check != d.answer_check) {
        ShowError(messages, kWrongAnswerText);
        result.end = RecoveryRestoreEnd::WrongAnswer;
        return result;
      }
    }
  }
  if (written != static_cast<uint64_t>(d.source_size)) {
    ShowError(messages, SizeDiffersText(source_text));
    result.end = RecoveryRestoreEnd::FileDiffers;
    return result;
  }
  if (file_crc != d.file_crc) {
    ShowError(messages, CrcDiffersText(source_text));
    result.end = RecoveryRestoreEnd::FileDiffers;
    return result;
  }
  if (!hidden.Name(*output, params.replace)) {
    ShowError(messages, FormatText(N_("同じ名前のファイルがあります: %s"), {QuotedPath(*output)}));
    result.end = RecoveryRestoreEnd::OutputExists;
    return result;
  }
  SyncFolder(FolderOf(*output));
  result.end = RecoveryRestoreEnd::Done;
  if (params.delete_after_use) {
    for (const std::string& path : set_files) {
      if (DeleteFileQuietly(path)) ++result.deleted;
    }
    SyncFolder(params.piece_folder);
  }
  return result;
}

}  // namespace vornadel
