#include "engines/recovery/recovery_restore.h"

#include <optional>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "engines/pieces/engine_texts.h"
#include "engines/pieces/named_output.h"
#include "engines/recovery/piece_payloads.h"
#include "engines/recovery/recovery_cancel.h"
#include "engines/recovery/recovery_decoder.h"
#include "engines/recovery/recovery_lookup.h"
#include "engines/recovery/repair_leftovers.h"
#include "engines/recovery/unit_crcs.h"
#include "engines/restore/deletion_batch.h"
#include "engines/restore/recorded_hidden_output.h"
#include "engines/restore/restore_engine.h"
#include "format/crc16.h"
#include "format/scramble.h"

namespace vornadel {
namespace {

constexpr uint64_t kWritebackStep = uint64_t{8} << 20;

// The recovery files and the files of the pieces that are there, each as it was read.
std::vector<FileAsRead> SetFiles(const SetRecovery& recovery) {
  std::vector<FileAsRead> files;
  for (const ScannedRecoveryFile& file : recovery.scanned) files.push_back({file.path, file.stamp});
  const PieceFiles& pieces = recovery.piece_files;
  for (size_t i = 0; i < pieces.paths.size(); ++i) {
    if (!pieces.found[i]) continue;
    // A piece without a stamp was never opened: an empty stamp matches no file, so it is kept.
    files.push_back({pieces.paths[i], pieces.stamps[i].value_or(FileStamp{})});
  }
  return files;
}

std::vector<std::string> PathsOf(const std::vector<FileAsRead>& files) {
  std::vector<std::string> paths;
  for (const FileAsRead& file : files) paths.push_back(file.path);
  return paths;
}

// Deletes each file of the set that is still the file that was read; the others are kept.
void DeleteSetFiles(const std::vector<FileAsRead>& files, const std::string& piece_folder,
                    RecoveryRestoreResult& result) {
  DeletionBatch batch(SyncPolicy{}, 0);
  for (const FileAsRead& file : files) batch.Hold(NameOf(file.path), file.path, file.stamp);
  batch.DeleteHeld(0);
  SyncFolder(piece_folder);
  result.deleted = batch.deleted();
  result.kept = batch.kept();
  if (batch.kept() > 0) result.first_kept = batch.first_kept();
  result.kept_aside = batch.kept_aside();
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
  const std::vector<FileAsRead> set_files = SetFiles(recovery);
  if (const auto refusal = OutputIsInputRefusal(*output, PathsOf(set_files))) {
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
  // The partial output that a killed run of this set left in the folder goes first.
  RecordedHiddenOutput hidden(params.target_folder, NameOf(*output), SetOfDescription(d));
  RecoveryDecoder decoder(plan, survivors);
  // Pieces taken as sound unread: every unit is compared as it goes by, the first that differs
  // ends the run (the caller then assesses the set in full).
  std::optional<UnitCrcCheck> units;
  if (recovery.survivors_assumed_sound) units.emplace(d.coding, d.unit_crcs, 0);
  const auto changed = [](uint64_t offset, uint64_t) {
    throw RecoveryDataError(ChangedUnitText(offset));
  };
  uint16_t file_crc = kCrc16Init;
  uint64_t written = 0;
  // The output is synced before it is named when pieces are to be deleted after it or a file is
  // replaced by it: the disk then starts on each stretch as soon as it is written, so that the
  // sync finds little left to wait for. Otherwise every file it was made from stays, and it is
  // left to the system's writeback, as the plain restore leaves it.
  const bool durable = params.delete_after_use || params.replace;
  uint64_t writeback_from = 0;
  for (size_t i = 0; i < d.pieces.size(); ++i) {
    const RecoveryPiece& piece = d.pieces[i];
    const bool protected_piece = i == 0 && answer && !answer->empty();
    const std::string piece_name = piece.file_name.ToUtf8ForDisplay();
    AnswerScrambler scrambler(answer ? *answer : Cp932String());
    try {
      decoder.Read(piece.stream_offset, piece.payload_length, [&](const uint8_t* data, size_t n) {
        if (units) units->Feed(data, n, changed);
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
        if (durable && written - writeback_from >= kWritebackStep) {
          hidden.file().StartWriteback(writeback_from, written - writeback_from);
          writeback_from = written;
        }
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
  if (!hidden.Name(
          *output, params.replace,
          durable ? HiddenOutput::Durability::Synced : HiddenOutput::Durability::Unsynced)) {
    ShowError(messages, FormatText(N_("同じ名前のファイルがあります: %s"), {QuotedPath(*output)}));
    result.end = RecoveryRestoreEnd::OutputExists;
    return result;
  }
  if (durable) SyncFolder(FolderOf(*output));
  result.end = RecoveryRestoreEnd::Done;
  if (params.delete_after_use) DeleteSetFiles(set_files, params.piece_folder, result);
  return result;
}

}  // namespace vornadel
