/*
 * Resumes a restore that was deleting pieces as it went and then stopped, starting from any piece
 * that is still on disk. ResumeRestore reads that piece's header and works out the set's naming
 * parts from its number. It then walks back to the earliest piece still present and checks every
 * remaining piece's payload. The output must already hold source size minus what those pieces
 * restore, after passing the link, missing-file and same-as-piece checks. Only then is the work
 * handed to RestoreFile with a Continuation, which relies on OpenOutputToContinue to rebuild the
 * running CRC over the kept prefix.
 */
#include "engines/restore_resume.h"

#include "common/cp932.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "engines/engine_texts.h"
#include "engines/first_piece.h"
#include "engines/piece_layout.h"
#include "engines/piece_stream.h"
#include "engines/set_check.h"
#include "format/crc16.h"

namespace vornadel {

namespace {

// The suffix `steps` places after first; nullopt past the end of its sequence.
std::optional<std::string> SuffixAfter(std::string suffix, int64_t steps) {
  // With steps at zero or below, the suffix comes back unchanged; "z99" and "zzz" have no
  // successor, so stepping past either yields nullopt.
  for (int64_t i = 0; i < steps; ++i) {
    if (suffix == "z99" || suffix == "zzz") return std::nullopt;
    suffix = NextPieceName(suffix, true);
  }
  return suffix;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// usable turns false as soon as any checked piece is unsound, while restored_bytes only sums the
// pieces whose payload checked out.
struct RemainingPieces {
  bool usable = true;
  bool cancelled = false;
  int64_t restored_bytes = 0;  // what they restore, unwrapped
};

// Checks pieces first .. end of names (numbers first + 1 on) as the check before a restore while
// deleting does, reporting each unusable one.
RemainingPieces CheckRemaining(const std::string& folder, const std::vector<std::string>& names,
                               size_t first, Header reference, size_t block_size,
                               ProgressSink& progress, MessageSink& messages) {
  RemainingPieces remaining;
  BlockBuffer buffer(block_size);
  // The caller guarantees first < names.size(), so count is at least 1 and the subtraction cannot
  // wrap.
  const int64_t count = static_cast<int64_t>(names.size() - first);
  progress.SetTitle(kCheckTitle);
  progress.SetMaximum(count);
  ProgressScope scope(progress);
  for (size_t i = first; i < names.size(); ++i) {
    // reference is a copy, so setting the expected number here lets ReadPieceLayout check each
    // piece's number without touching the caller's header.
    reference.piece_number = static_cast<int32_t>(i + 1);
    PieceLayout layout = ReadPieceLayout(folder + names[i], reference);
    if (layout.state == PieceState::Sound) {
      File file = File::OpenRead(folder + names[i]);
      const PayloadCheck check = CheckPayload(file, layout, buffer);
      if (check.sound) {
        remaining.restored_bytes += check.length;
      } else {
        // A header that reads fine but a payload that fails its check is relabelled, so the single
        // report below covers both failures.
        layout.state = PieceState::PayloadDamaged;
      }
    }
    // The loop keeps going after an unusable piece, so one pass reports every bad piece instead of
    // stopping at the first.
    if (layout.state != PieceState::Sound) {
      ShowError(messages, PieceStateText(layout.state, names[i]));
      remaining.usable = false;
    }
    // done counts the pieces before this one; with first = 2, the piece at index 2 reports 0 of
    // count.
    const int64_t done = static_cast<int64_t>(i - first);
    if (!progress.Progress(done, "FileName : " + names[i],
                           "Process  : " + GroupDigits(done) + " / " + GroupDigits(count))) {
      remaining.cancelled = true;
      break;
    }
  }
  return remaining;
}

// The output that the remaining pieces continue: refusals shown, nullopt then.
std::optional<std::string> OutputToContinue(const ResumeParams& params, const Header& header,
                                            const std::string& folder,
                                            const std::vector<std::string>& names, size_t first,
                                            ResumeResult& result, MessageSink& messages) {
  std::optional<std::string> path = RestoreOutputPath(params.target_folder, header.source_name);
  if (!path) {
    ShowError(messages,
              "復元ファイル名が正しくありません : " + header.source_name.ToUtf8ForDisplay());
    result.end = ResumeEnd::BadOutputName;
    return std::nullopt;
  }
  result.output_path = *path;
  std::string refusal;
  // The order decides which refusal is shown: a symbolic link first, then a missing file or a
  // folder, then an output that is one of the remaining pieces.
  if (IsSymbolicLink(*path)) {
    refusal = "復元先 " + *path + " はシンボリックリンクのため使えません";
  } else if (!FileExists(*path) || FolderExists(*path)) {
    refusal = "続きを書く復元先のファイル " + *path + " がありません";
  } else {
    // The loop does not break, so when several names match, the last matching piece is the one
    // named.
    for (size_t i = first; i < names.size(); ++i) {
      if (SameFile(*path, folder + names[i])) {
        refusal = "復元先のファイルが分割ファイル " + names[i] + " と同じです";
      }
    }
  }
  if (!refusal.empty()) {
    ShowError(messages, refusal);
    result.end = ResumeEnd::OutputMissing;
    return std::nullopt;
  }
  return path;
}

}  // namespace

// Tries both suffix sequences, taking the suffix number - 1 steps along each. For number 1,
// "report.000" gives base "report" and no extension, while "report000.txt" gives base "report" and
// extension ".txt".
std::optional<FileNameParts> PartsOfPiece(const std::string& path, int32_t number) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  if (number < 1) return std::nullopt;
  for (const char* first : {"000", "aaa"}) {
    const std::optional<std::string> suffix = SuffixAfter(first, number - 1);
    if (!suffix) continue;
    if (name.size() > 4 && EndsWith(name, "." + *suffix)) {
      return FileNameParts{folder, name.substr(0, name.size() - 4), first, ""};
    }
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot >= 3 && name.compare(dot - 3, 3, *suffix) == 0) {
      return FileNameParts{folder, name.substr(0, dot - 3), first, name.substr(dot)};
    }
  }
  return std::nullopt;
}

// The caller has checked that the file holds at least `restored` bytes. The CRC over that prefix
// lets the running CRC continue, the truncate drops anything written past it, and the seek makes
// the next write append.
File OpenOutputToContinue(const std::string& path, int64_t restored, BlockBuffer& buffer,
                          uint16_t& crc) {
  File output = File::OpenToContinue(path);
  crc = kCrc16Init;
  StreamFileRange(output, 0, static_cast<uint64_t>(restored), buffer,
                  [&](const uint8_t* data, size_t n) { crc = Crc16(crc, data, n); });
  output.Truncate(static_cast<uint64_t>(restored));
  output.Seek(static_cast<uint64_t>(restored));
  return output;
}

ResumeResult ResumeRestore(const ResumeParams& params, ProgressSink& progress,
                           MessageSink& messages, AnswerPrompt& prompt) {
  ResumeResult result;
  const PieceInspection inspection =
      InspectFirstPiece(params.piece_path, Header{}, false, std::string());
  // The message is the inspection's error when there is one, otherwise "<name> が見つかりません";
  // result.end keeps its default.
  if (!inspection.changed || inspection.error) {
    ShowError(messages, inspection.error.value_or(NameOf(params.piece_path) + kMissingText));
    return result;
  }
  const Header& header = inspection.header;
  const std::string name = NameOf(params.piece_path);
  const std::optional<FileNameParts> parts = PartsOfPiece(params.piece_path, header.piece_number);
  const std::vector<std::string> names =
      parts ? PieceNamesOfSet(*parts, header.piece_count) : std::vector<std::string>();
  if (!parts || header.piece_number > static_cast<int64_t>(names.size())) {
    ShowError(messages, name + " の名前が分割番号 " + std::to_string(header.piece_number) +
                            " の名前になっていません");
    result.end = ResumeEnd::NameOutsideSet;
    return result;
  }

  // The run of pieces that are still there: back from the piece named, on to the last piece.
  const std::string folder = parts->folder;
  // Starts at the named piece's index and steps back while the previous piece exists. For piece 5
  // with pieces 3 and 4 present but 2 gone, first becomes index 2 and first_remaining becomes 3.
  size_t first = static_cast<size_t>(header.piece_number - 1);
  while (first > 0 && FileExists(folder + names[first - 1])) --first;
  result.first_remaining = static_cast<int32_t>(first + 1);
  // Piece 1 still on disk means nothing was deleted, so there is nothing to resume.
  if (first == 0) {
    ShowError(messages, names[0] + " が残っています。分割ファイルはまだ削除されていないため、" +
                            "先頭ファイルから復元してください");
    result.end = ResumeEnd::NothingDeleted;
    return result;
  }
  const RemainingPieces remaining =
      CheckRemaining(folder, names, first, header, params.block_size, progress, messages);
  if (remaining.cancelled || !remaining.usable) {
    result.end = remaining.cancelled ? ResumeEnd::Cancelled : ResumeEnd::PiecesUnusable;
    return result;
  }
  const std::string source_text = header.source_name.ToUtf8ForDisplay();
  // This is the length the output must already have. For example, source 1000 minus 600 restorable
  // bytes leaves 400; a negative result means the pieces hold more than the source.
  result.expected = header.source_size - remaining.restored_bytes;
  if (result.expected < 0) {
    ShowError(messages, source_text + kSizeText);
    result.end = ResumeEnd::SizeDiffers;
    return result;
  }

  const std::optional<std::string> output =
      OutputToContinue(params, header, folder, names, first, result, messages);
  if (!output) return result;
  result.found = FileSizeOrMinusOne(*output);
  // A longer output is accepted, because OpenOutputToContinue cuts it back to expected.
  if (result.found < result.expected) {
    ShowError(messages, "復元先のファイル " + *output + " は " + GroupDigits(result.found) +
                            " バイトですが、残りの分割ファイル（" + names[first] +
                            " から）の前に " + GroupDigits(result.expected) +
                            " バイト必要です。元のファイルの " + GroupDigits(result.found) +
                            " バイト目から " + GroupDigits(result.expected - 1) +
                            " バイト目まで（0 から数えて）がどのファイルにもありません");
    result.end = ResumeEnd::PrefixTooShort;
    return result;
  }

  RestoreParams restore;
  restore.parts = *parts;
  // The suffix of the first remaining piece lies first steps after the sequence start, and names
  // already reached that index.
  restore.parts.suffix = *SuffixAfter(parts->suffix, static_cast<int64_t>(first));
  restore.target_folder = params.target_folder;
  restore.delete_after_use = params.delete_after_use;
  restore.reference = header;
  restore.continuation = RestoreParams::Continuation{result.first_remaining, result.expected};
  restore.block_size = params.block_size;
  result.restore = RestoreFile(restore, progress, messages, prompt);
  // Restored only says that RestoreFile ran; the restore's own outcome is in result.restore.
  result.end = ResumeEnd::Restored;
  return result;
}

}  // namespace vornadel
