#include "engines/restore/restore_engine.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "common/cp932.h"
#include "common/file.h"
#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "common/visible_text.h"
#include "engines/pieces/engine_texts.h"
#include "engines/pieces/piece_stream.h"
#include "engines/pieces/piece_verdict.h"
#include "engines/recovery/recovery_lookup.h"
#include "engines/restore/restore_record.h"
#include "engines/restore/set_check.h"
#include "format/camouflage.h"
#include "format/crc16.h"
#include "format/scramble.h"

namespace vornadel {

namespace {

// The piece of the set (by the names its walk would use) that is the same file as path.
std::optional<std::string> PieceAt(const FileNameParts& parts, int64_t count,
                                   const std::string& path) {
  const std::string folder = WithTrailingSeparator(parts.folder);
  for (const auto& name : PieceNamesOfSet(parts, std::max<int64_t>(count, 1))) {
    std::error_code ec;
    if (std::filesystem::equivalent(folder + name, path, ec) && !ec) return name;
  }
  return std::nullopt;
}

// The number of names from suffix on to the end of its sequence ("z99", "zzz"), suffix included.
int64_t NamesFrom(std::string suffix) {
  int64_t count = 1;
  while (suffix.size() == 3 && suffix != "z99" && suffix != "zzz") {
    suffix = NextPieceName(suffix, true);
    ++count;
  }
  return count;
}

// The name of the piece `steps` places after suffix, as far as the sequence goes.
std::string NameAfter(const FileNameParts& parts, std::string suffix, int64_t steps) {
  for (int64_t i = 0; i < steps && suffix.size() == 3 && suffix != "z99" && suffix != "zzz"; ++i) {
    suffix = NextPieceName(suffix, true);
  }
  return ComposePieceName(parts, suffix);
}

// Where a piece's payload lies: from offset, length bytes as stored (a wrapped payload's
// blocks run on to the end of the file).
struct PayloadSpan {
  uint64_t offset = 0;
  uint64_t length = 0;
  uint64_t file_size = 0;
  uint64_t stored_end() const { return offset + length; }
};

// How a piece stores its payload: as it is restored, in camouflage blocks, scrambled with the
// answer to the set's question, or both.
enum class PayloadForm { kPlain, kWrapped, kProtected, kWrappedProtected };

PayloadForm PayloadFormOf(const Header& header) {
  const bool wrapped = (header.flags & kWrapMask) == kWrapBlocks;
  const bool protected_piece = !header.question.empty();
  if (protected_piece) return wrapped ? PayloadForm::kWrappedProtected : PayloadForm::kProtected;
  return wrapped ? PayloadForm::kWrapped : PayloadForm::kPlain;
}

class Restorer {
 public:
  Restorer(const RestoreParams& params, ProgressSink& progress, MessageSink& messages,
           AnswerPrompt& prompt)
      : params_(params),
        progress_(progress),
        messages_(messages),
        prompt_(prompt),
        reference_(params.reference),
        source_text_(params.reference.source_name.ToUtf8ForDisplay()),
        buffer_(params.block_size) {}

  RestoreResult Run();

 private:
  std::optional<RestoreEnd> CreateOutput();
  std::optional<RestoreEnd> RefuseUnendingSet();
  template <class Finish>
  RestoreResult Walk(RestoreResult& result, Finish& finish);
  // One piece: its header, payload checks, the answer, and the append. nullopt when the piece
  // reached the output; otherwise how the restore ends.
  std::optional<RestoreEnd> RestorePiece(const std::string& name, const std::string& path);
  // The piece's verdict as the restore's end: nullopt for a sound piece.
  std::optional<RestoreEnd> Refusal(PieceVerdict verdict, const std::string& name);
  // The four forms of a payload, each appended by its own function.
  std::optional<RestoreEnd> AppendPlainPayload(const std::string& name, File& piece,
                                               const PayloadSpan& span);
  std::optional<RestoreEnd> AppendWrappedPayload(const std::string& name, File& piece,
                                                 const PayloadSpan& span);
  std::optional<RestoreEnd> AppendProtectedPayload(const std::string& name, File& piece,
                                                   const PayloadSpan& span, bool wrapped);
  void StreamPayload(File& piece, const PayloadSpan& span, bool wrapped, AnswerScrambler* scrambler,
                     uint16_t* stored_crc);
  std::optional<RestoreEnd> CheckWholeFile();
  std::optional<RestoreEnd> CheckOutputIntact(const std::string& name);
  // While deleting: the piece just restored waits for the next sync; the held pieces go when
  // the policy asks for a sync (ReleaseHeld).
  void Hold(const std::string& name, const std::string& path);
  std::optional<RestoreEnd> ReleaseIfDue();
  std::optional<RestoreEnd> ReleaseHeld();
  // After a cancel: the pieces whose bytes are in the output go, then the restore ends.
  RestoreEnd CancelAfterRelease();
  bool ReportProgress(const std::string& name);
  void DeleteRecoveryFiles(RestoreResult& result);
  std::vector<std::string> RecoveryFilesOfSet() const;
  FsError WithOutputState(const FsError& error);

  RestoreEnd Refuse(RestoreEnd end, const std::string& text) {
    ShowError(messages_, text);
    return end;
  }
  // The bytes the output may still take before it would exceed the header's source size.
  int64_t Room() const { return reference_.source_size - written_; }
  // Appends restored bytes: the running CRC and the output. False, with nothing written, when
  // they would make the output larger than the source size.
  bool Append(const uint8_t* data, size_t n) {
    if (static_cast<int64_t>(n) > Room()) {
      overflow_ = true;
      return false;
    }
    running_ = Crc16(running_, data, n);
    WriteOutput(data, n);
    return true;
  }
  void WriteOutput(const uint8_t* data, size_t n) {
    writing_output_ = true;
    output_.Write(data, n);
    writing_output_ = false;
    written_ += static_cast<int64_t>(n);
  }
  void CutBack(int64_t length) {
    writing_output_ = true;
    output_.Truncate(static_cast<uint64_t>(length));
    output_.Seek(static_cast<uint64_t>(length));
    writing_output_ = false;
    written_ = length;
  }

  const RestoreParams& params_;
  ProgressSink& progress_;
  MessageSink& messages_;
  AnswerPrompt& prompt_;
  Header reference_;
  Header current_;
  const std::string source_text_;
  std::string output_path_;
  BlockBuffer buffer_;
  File output_;
  bool created_new_ = false;     // the output did not exist before this run
  bool writing_output_ = false;  // an output operation is under way (for the failure text)
  bool overflow_ = false;        // a piece held more bytes than the source size leaves room for
  uint16_t running_ = kCrc16Init;
  int64_t written_ = 0;
  int64_t pieces_deleted_ = 0;
  FileStamp piece_stamp_;       // the piece being restored, as it was opened
  int64_t writeback_from_ = 0;  // the output's bytes before this are on their way to disk
  std::optional<DeletionBatch> batch_;
};

RestoreResult Restorer::Run() {
  RestoreResult result;
  std::optional<std::string> output_path =
      RestoreOutputPath(params_.target_folder, reference_.source_name);
  if (!output_path) {
    ShowError(messages_, BadOutputNameText(QuotedInput(source_text_)));
    result.end = RestoreEnd::BadOutputName;
    return result;
  }
  output_path_ = *output_path;
  result.output_path = output_path_;
  reference_.piece_number = params_.continuation ? params_.continuation->first_number : 1;
  current_ = reference_;

  progress_.SetTitle(FormatText(N_("復元中   %s"), {source_text_}));
  progress_.SetMaximum(reference_.source_size / 1024);
  ProgressScope scope(progress_);

  auto finish = [&](RestoreEnd end) {
    result.end = end;
    result.bytes_written = written_;
    if (batch_) {
      result.pieces_deleted = batch_->deleted();
      result.pieces_kept = batch_->kept();
      result.first_kept = batch_->first_kept();
      result.kept_aside = batch_->kept_aside();
    }
    if (params_.remove_output_on_piece_fault && EndedOnPieceFault(end) && created_new_ &&
        pieces_deleted_ == 0 && output_.is_open() && output_.IsStillAt(output_path_)) {
      result.recovery_files = RecoveryFilesOfSet();
      if (!result.recovery_files.empty()) result.output_removed = DeleteFileQuietly(output_path_);
      if (!result.output_removed) result.recovery_files.clear();
    }
    if (output_.is_open()) output_.Close();
    scope.Finish();
    return result;
  };

  if (auto end = RefuseUnendingSet()) return finish(*end);
  if (auto end = CreateOutput()) return finish(*end);
  if (params_.delete_after_use) batch_.emplace(params_.sync_policy, written_);
  writeback_from_ = written_;
  try {
    return Walk(result, finish);
  } catch (const FsError& error) {
    // The output is settled and closed before the progress box is finished, as on every other
    // way out.
    FsError report = WithOutputState(error);
    File closing = std::move(output_);
    throw report;
  } catch (...) {
    File closing = std::move(output_);
    throw;
  }
}

// Decides about an entry under the output name without following a symbolic link, then creates
// the output: replacing a file only where that was allowed, exclusively where nothing was there.
std::optional<RestoreEnd> Restorer::CreateOutput() {
  if (IsSymbolicLink(output_path_)) {
    return Refuse(RestoreEnd::OutputIsLink,
                  FormatText(N_("復元先 %s はシンボリックリンクのため使えません"), {output_path_}));
  }
  if (params_.continuation) {
    written_ = params_.continuation->restored;
    running_ = params_.continuation->restored_crc;
    output_ = std::move(*params_.continuation->output);
    output_.Truncate(static_cast<uint64_t>(written_));
    output_.Seek(static_cast<uint64_t>(written_));
    output_.SetAppendOnly();
    return std::nullopt;
  }
  // The record that a restore while deleting keeps beside its output never replaces a file of
  // someone else's.
  if (params_.delete_after_use && ReadRestoreRecord(output_path_).state == RecordState::Foreign) {
    return Refuse(RestoreEnd::RecordNameTaken,
                  FormatText(N_("復元の記録に使う名前 %s に別のファイルがあるため、削除しながらの"
                                "復元はできません"),
                             {QuotedPath(RestoreRecordPath(output_path_))}));
  }
  const bool exists = EntryExists(output_path_);
  // A folder under the name is refused by the creation itself.
  if (exists && !FolderExists(output_path_)) {
    if (auto piece = PieceAt(params_.parts, reference_.piece_count, output_path_)) {
      return Refuse(RestoreEnd::OutputIsPiece,
                    FormatText(N_("復元先のファイルが分割ファイル %s と同じです"), {*piece}));
    }
    if (params_.ask_before_overwrite && !AskQuestion(messages_, kOverwriteQuestionText)) {
      return RestoreEnd::OverwriteRefused;
    }
  }
  if (params_.before_output_created) params_.before_output_created();
  // The output starts anew: a record of an earlier restore into it no longer describes it.
  RemoveRestoreRecord(output_path_);
  output_ = File::CreateOutput(output_path_, exists);
  created_new_ = !exists;
  // Writes land at the end: an output cut short or grown by someone else shows in its size.
  output_.SetAppendOnly();
  return std::nullopt;
}

// Every piece from the first to be restored up to the piece count needs a name of its own:
// when the suffixes run out before the count, the set can never end, and nothing is started.
std::optional<RestoreEnd> Restorer::RefuseUnendingSet() {
  const int64_t needed = static_cast<int64_t>(reference_.piece_count) - reference_.piece_number + 1;
  const int64_t names = NamesFrom(params_.parts.suffix);
  if (needed <= names) return std::nullopt;
  return Refuse(RestoreEnd::PieceMissing,
                NextPieceMissingText(NameAfter(params_.parts, params_.parts.suffix, names - 1)));
}

template <class Finish>
RestoreResult Restorer::Walk(RestoreResult& result, Finish& finish) {
  const std::string folder = WithTrailingSeparator(params_.parts.folder);
  std::string suffix = params_.parts.suffix;
  for (;;) {
    const std::string name = ComposePieceName(params_.parts, suffix);
    const std::string path = folder + name;
    if (!FileExists(path)) return finish(*Refusal(PieceVerdict::Missing, name));
    if (auto end = RestorePiece(name, path)) return finish(*end);
    ++result.pieces_used;
    ++reference_.piece_number;

    if ((current_.flags & kFlagLast) != 0) {
      // The last piece: the whole file is judged before the piece may go.
      if (!ReportProgress(name)) return finish(CancelAfterRelease());
      if (auto end = CheckWholeFile()) return finish(*end);
      if (params_.delete_after_use) {
        Hold(name, path);
        if (auto end = ReleaseHeld()) return finish(*end);
        DeleteRecoveryFiles(result);
      } else if (auto end = CheckOutputIntact(name)) {
        return finish(*end);
      }
      RemoveRestoreRecord(output_path_);
      return finish(RestoreEnd::Done);
    }
    if (params_.delete_after_use) {
      Hold(name, path);
      if (auto end = ReleaseIfDue()) return finish(*end);
    }
    if (!ReportProgress(name)) return finish(CancelAfterRelease());
    if (suffix.size() != 3 || suffix == "z99" || suffix == "zzz") {
      // No name can follow this one, so the next piece cannot exist.
      return finish(Refuse(RestoreEnd::PieceMissing, NextPieceMissingText(name)));
    }
    suffix = NextPieceName(suffix, true);
  }
}

// While deleting, once the output is complete, synced and matches: the recovery files of the set
// beside its pieces go too, those whose heads name this set whatever their names.
void Restorer::DeleteRecoveryFiles(RestoreResult& result) {
  Header set = reference_;
  set.flags = kFlagLast;
  set.file_crc = current_.file_crc;
  // Each is deleted only while its name still holds the file whose head was read.
  DeletionBatch batch(SyncPolicy{}, 0);
  for (const FileAsRead& file : RecoveryFilesNamingSetAsRead(params_.parts.folder, set)) {
    batch.Hold(NameOf(file.path), file.path, file.stamp);
  }
  batch.DeleteHeld(0);
  result.recovery_files_deleted = batch.deleted();
  result.recovery_files_kept = batch.kept();
  if (batch.kept() > 0 && result.pieces_kept == 0) result.first_kept = batch.first_kept();
  if (result.kept_aside.empty()) result.kept_aside = batch.kept_aside();
}

// After a fault of a piece: the recovery files beside the set, as the restore from them reads them;
// none when the folder cannot be looked at.
std::vector<std::string> Restorer::RecoveryFilesOfSet() const {
  try {
    return FindRecoveryFiles(params_.parts.folder, params_.parts.base, &params_.reference);
  } catch (const FsError&) {
    return {};
  }
}

bool Restorer::ReportProgress(const std::string& name) {
  return progress_.Progress(
      written_ / 1024, "FileName : " + name,
      "Process  : " + GroupDigits(written_) + " / " + GroupDigits(reference_.source_size));
}

std::optional<RestoreEnd> Restorer::CheckWholeFile() {
  if (written_ != reference_.source_size) {
    return Refuse(RestoreEnd::SizeDiffers, SizeDiffersText(source_text_));
  }
  if (current_.file_crc != running_) {
    return Refuse(RestoreEnd::FileCrc, CrcDiffersText(source_text_));
  }
  return std::nullopt;
}

// The output path still names the file being written, at the length written.
std::optional<RestoreEnd> Restorer::CheckOutputIntact(const std::string& name) {
  if (output_.IsStillAt(output_path_) && output_.Size() == static_cast<uint64_t>(written_)) {
    return std::nullopt;
  }
  std::string text = FormatText(
      N_("復元先のファイル %s が移動・削除または変更されたため中止しました"), {output_path_});
  if (params_.delete_after_use) {
    text += FormatText(N_("（%s から後の分割ファイルは削除していません）"), {name});
  }
  return Refuse(RestoreEnd::OutputChanged, text);
}

void Restorer::Hold(const std::string& name, const std::string& path) {
  batch_->Hold(name, path, piece_stamp_);
  // The disk starts on these bytes now, so that the sync that lets them go finds little left.
  output_.StartWriteback(static_cast<uint64_t>(writeback_from_),
                         static_cast<uint64_t>(written_ - writeback_from_));
  writeback_from_ = written_;
}

std::optional<RestoreEnd> Restorer::ReleaseIfDue() {
  if (!batch_->Due(written_)) return std::nullopt;
  return ReleaseHeld();
}

// Deletes the pieces held, once their bytes are durable in the output, the output is still the
// file being written at the length written, and the record says so on disk.
std::optional<RestoreEnd> Restorer::ReleaseHeld() {
  if (batch_->empty()) return std::nullopt;
  // A failing flush propagates and the pieces stay.
  writing_output_ = true;
  output_.Sync();
  writing_output_ = false;
  if (auto end = CheckOutputIntact(batch_->first_name())) return end;
  // Written and synced with its folder, which makes the output's own name durable too: no piece
  // can outlast the file that holds its bytes.
  RestoreRecord record;
  record.source_name = reference_.source_name;
  record.source_size = reference_.source_size;
  record.piece_count = reference_.piece_count;
  record.output = output_.Identity();
  record.synced = written_;
  record.next_piece = reference_.piece_number;
  record.synced_crc = running_;
  WriteRestoreRecord(output_path_, record);
  batch_->DeleteHeld(written_);
  pieces_deleted_ = batch_->deleted();
  return std::nullopt;
}

RestoreEnd Restorer::CancelAfterRelease() {
  if (batch_) {
    if (auto end = ReleaseHeld()) return *end;
  }
  return RestoreEnd::Cancelled;
}

std::optional<RestoreEnd> Restorer::RestorePiece(const std::string& name, const std::string& path) {
  File piece = File::OpenRead(path);
  piece_stamp_ = piece.Stamp();
  const HeaderRead read = FindHeader(piece, current_, reference_);
  const PayloadSpan span{read.payload_offset, PayloadLength(current_), piece.Size()};
  if (auto end = Refusal(JudgePiece(current_, read, span.file_size), name)) return end;
  switch (PayloadFormOf(current_)) {
    case PayloadForm::kPlain:
      return AppendPlainPayload(name, piece, span);
    case PayloadForm::kWrapped:
      return AppendWrappedPayload(name, piece, span);
    case PayloadForm::kProtected:
      return AppendProtectedPayload(name, piece, span, false);
    case PayloadForm::kWrappedProtected:
      return AppendProtectedPayload(name, piece, span, true);
  }
  return std::nullopt;
}

std::optional<RestoreEnd> Restorer::Refusal(PieceVerdict verdict, const std::string& name) {
  switch (verdict) {
    case PieceVerdict::Sound:
      return std::nullopt;
    case PieceVerdict::Missing:
      return Refuse(RestoreEnd::PieceMissing, PieceMissingText(name));
    case PieceVerdict::NewerFormat:
      return Refuse(RestoreEnd::NewerFormat, kNewerFormatText);
    case PieceVerdict::NotAPiece:
      return Refuse(RestoreEnd::NotAPiece, kNotAPieceText);
    case PieceVerdict::SetDiffers:
      return Refuse(RestoreEnd::SetDiffers, kSetDiffersText);
    case PieceVerdict::NumberDiffers:
      return Refuse(RestoreEnd::NumberDiffers, kNumberDiffersText);
    case PieceVerdict::PayloadDamaged:
      return Refuse(RestoreEnd::PieceCrc, CrcDiffersText(name));
  }
  return std::nullopt;
}

// A payload stored as it is restored: each block is checked and written from the same buffer,
// so the output holds exactly the bytes whose CRC-16 was computed. The running CRC takes the
// piece's CRC by combination instead of a second pass over the bytes.
std::optional<RestoreEnd> Restorer::AppendPlainPayload(const std::string& name, File& piece,
                                                       const PayloadSpan& span) {
  if (span.length > static_cast<uint64_t>(std::max<int64_t>(Room(), 0))) {
    return Refuse(RestoreEnd::SizeDiffers, SizeDiffersText(source_text_));
  }
  const int64_t before = written_;
  uint16_t crc = kCrc16Init;
  StreamFileRange(piece, span.offset, span.stored_end(), buffer_,
                  [&](const uint8_t* data, size_t n) {
                    crc = Crc16(crc, data, n);
                    WriteOutput(data, n);
                    progress_.Tick(written_ / 1024);
                  });
  if (auto end = Refusal(JudgePayload(current_, crc), name)) {
    CutBack(before);
    return end;
  }
  running_ = Crc16Combine(running_, crc, span.length);
  return std::nullopt;
}

// A payload in camouflage blocks: one pass unwraps and appends it while the stored CRC is
// computed on the way. A mismatch cuts the output back to its length before this piece, which
// leaves exactly what a check before appending would have left.
std::optional<RestoreEnd> Restorer::AppendWrappedPayload(const std::string& name, File& piece,
                                                         const PayloadSpan& span) {
  const int64_t before = written_;
  uint16_t stored_crc = kCrc16Init;
  StreamPayload(piece, span, true, nullptr, &stored_crc);
  if (overflow_) {
    CutBack(before);
    return Refuse(RestoreEnd::SizeDiffers, SizeDiffersText(source_text_));
  }
  if (auto end = Refusal(JudgePayload(current_, stored_crc), name)) {
    CutBack(before);
    return end;
  }
  return std::nullopt;
}

// A scrambled payload, wrapped or not: the stored payload is checked before the answer is asked
// for; one pass then appends it unwrapped and unscrambled, and the answer check covers what was
// written. An empty answer unscrambles nothing and never matches (its check value is 0xFFFF).
std::optional<RestoreEnd> Restorer::AppendProtectedPayload(const std::string& name, File& piece,
                                                           const PayloadSpan& span, bool wrapped) {
  uint16_t crc = kCrc16Init;
  StreamFileRange(piece, span.offset, span.stored_end(), buffer_,
                  [&](const uint8_t* data, size_t n) { crc = Crc16(crc, data, n); });
  if (auto end = Refusal(JudgePayload(current_, crc), name)) return end;
  const std::optional<Cp932String> answer = prompt_.AskAnswer(current_.question);
  if (!answer) return RestoreEnd::AnswerCancelled;

  const int64_t before = written_;
  const bool unscramble = !answer->empty();
  AnswerScrambler scrambler(*answer);
  StreamPayload(piece, span, wrapped, unscramble ? &scrambler : nullptr, nullptr);
  if (overflow_) {
    CutBack(before);
    return Refuse(RestoreEnd::SizeDiffers, SizeDiffersText(source_text_));
  }
  const uint16_t check = unscramble ? scrambler.crc() : kCrc16Init;
  if (check != current_.answer_check) {
    CutBack(before);
    return Refuse(RestoreEnd::WrongAnswer, kWrongAnswerText);
  }
  return std::nullopt;
}

// Appends the payload as it will be restored: a wrapped payload read on to the end of the file
// and unwrapped, each block unscrambled when a scrambler is given. stored_crc, when given, takes
// the stored bytes of the payload's range. Stops when the output would outgrow the source size
// (overflow_).
void Restorer::StreamPayload(File& piece, const PayloadSpan& span, bool wrapped,
                             AnswerScrambler* scrambler, uint16_t* stored_crc) {
  std::optional<PayloadUnwrapper> unwrapper;
  if (wrapped) unwrapper.emplace(span.file_size - span.offset);
  std::string unwrapped;
  uint64_t pos = span.offset;
  auto emit = [&](uint8_t* data, size_t n) {
    if (scrambler != nullptr) scrambler->Apply(data, n);
    return Append(data, n);
  };
  const uint64_t end = wrapped ? span.file_size : span.stored_end();
  StreamFileRange(piece, span.offset, end, buffer_, [&](uint8_t* data, size_t n) {
    if (stored_crc != nullptr && pos < span.stored_end()) {
      const size_t in_range = static_cast<size_t>(std::min<uint64_t>(n, span.stored_end() - pos));
      *stored_crc = Crc16(*stored_crc, data, in_range);
    }
    pos += n;
    bool room = true;
    if (wrapped) {
      unwrapped.clear();
      unwrapper->Feed(data, n, unwrapped);
      room = emit(reinterpret_cast<uint8_t*>(unwrapped.data()), unwrapped.size());
    } else {
      room = emit(data, n);
    }
    progress_.Tick(written_ / 1024);
    return room;
  });
}

// The report of a file-system failure after the output was created: a failed write names the
// output, and the text tells whether the partial output is gone or left. A file this run created
// goes while no piece was deleted; once pieces are gone it holds their only copy and stays.
FsError Restorer::WithOutputState(const FsError& error) {
  // The partial output is named unless the text names it already.
  std::string text = error.what();
  if (writing_output_) {
    text = FormatText(N_("ファイル %s に書き込めません : %s"), {QuotedPath(output_path_), text});
  }
  const std::string named = writing_output_ ? std::string() : output_path_;
  if (pieces_deleted_ > 0) {
    text += named.empty()
                ? Translate(N_("。分割ファイルを削除済みのため、書きかけのファイルを残しました"))
                : FormatText(N_("。分割ファイルを削除済みのため、書きかけのファイル %s "
                                "を残しました"),
                             {named});
  } else if (created_new_ && output_.is_open() && output_.IsStillAt(output_path_) &&
             DeleteFileQuietly(output_path_)) {
    text += named.empty() ? Translate(N_("。書きかけのファイルは削除しました"))
                          : FormatText(N_("。書きかけのファイル %s は削除しました"), {named});
  } else {
    text += named.empty() ? Translate(N_("。書きかけのファイルが残っています"))
                          : FormatText(N_("。書きかけのファイル %s が残っています"), {named});
  }
  return FsError(text, error.error_number());
}

}  // namespace

bool EndedOnPieceFault(RestoreEnd end) {
  switch (end) {
    case RestoreEnd::PieceMissing:
    case RestoreEnd::NotAPiece:
    case RestoreEnd::SetDiffers:
    case RestoreEnd::NumberDiffers:
    case RestoreEnd::PieceCrc:
      return true;
    default:
      return false;
  }
}

std::optional<std::string> RestoreOutputPath(const std::string& target_folder,
                                             const Cp932String& source_name) {
  std::optional<std::string> utf8 = source_name.ToUtf8();
  if (!utf8) return std::nullopt;
  std::optional<std::string> name = SafeFinalComponent(*utf8);
  if (!name) return std::nullopt;
  return WithTrailingSeparator(target_folder) + *name;
}

std::string KeptPiecesText(const RestoreResult& result) {
  return KeptFilesText(result.pieces_kept + result.recovery_files_kept, result.first_kept,
                       result.kept_aside);
}

std::string KeptFilesText(int64_t kept, const std::string& first_kept,
                          const std::string& kept_aside) {
  if (kept == 0) return {};
  std::string text = kept > 1
                         ? FormatText(N_("削除できなかった分割ファイルが %s 個あります（%s ほか）"),
                                      {GroupDigits(kept), first_kept})
                         : FormatText(N_("削除できなかった分割ファイルが %s 個あります（%s）"),
                                      {GroupDigits(kept), first_kept});
  if (!kept_aside.empty()) {
    text += FormatText(N_("。読んだ後で別のファイルに置き換えられていたものの一つは %s にあります"),
                       {QuotedPath(kept_aside)});
  }
  return text;
}

std::string DeletedPiecesHeldText(const RestoreResult& result) {
  if (result.result() == 0 || result.pieces_deleted == 0) return {};
  return FormatText(N_("削除した分割ファイル %s 個の内容は復元先 %s にあります。残りの分割ファイル"
                       "から続きを復元できます"),
                    {GroupDigits(result.pieces_deleted), QuotedPath(result.output_path)});
}

std::string RestoreEndNotice(const RestoreResult& result) {
  std::string text = Translate(result.result() == 0 ? kRestoreDoneText : kRestoreFailedText);
  for (const std::string& line : {DeletedPiecesHeldText(result), KeptPiecesText(result)}) {
    if (!line.empty()) text += "\n" + line;
  }
  return text;
}

RestoreResult RestoreFile(const RestoreParams& params, ProgressSink& progress,
                          MessageSink& messages, AnswerPrompt& prompt) {
  Restorer restorer(params, progress, messages, prompt);
  return restorer.Run();
}

}  // namespace vornadel
