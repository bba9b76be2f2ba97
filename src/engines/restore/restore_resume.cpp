/*
 * Continues a restore while deleting that stopped partway, starting from any piece still present
 * and only after proving that the output on disk is the file that restore was writing.
 * ResumeRestore inspects the given piece, rebuilds the set's names from its name and number, walks
 * back to the earliest piece still present, checks every piece from there to the end, and derives
 * how many output bytes must come before them. It then locks the output, checks the record beside
 * it against the set and the open file, and compares the record, the output's bytes and the
 * pieces' restored bytes. Only when all of that holds is the record rewritten down to that prefix
 * and RestoreFile run with a Continuation that takes over the locked output.
 */
#include "engines/restore/restore_resume.h"

#include <cstring>

#include "common/cp932.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "engines/pieces/engine_texts.h"
#include "engines/pieces/piece_layout.h"
#include "engines/pieces/piece_stream.h"
#include "engines/restore/first_piece.h"
#include "engines/restore/restore_record.h"
#include "engines/restore/set_check.h"
#include "format/camouflage.h"
#include "format/crc16.h"

namespace vornadel {

namespace {

// The suffix `steps` places after first; nullopt past the end of its sequence.
std::optional<std::string> SuffixAfter(std::string suffix, int64_t steps) {
  // With steps 0 the suffix comes back unchanged; "z99" and "zzz" are taken as the last names of
  // their sequences, so stepping past either gives nullopt instead of wrapping around.
  for (int64_t i = 0; i < steps; ++i) {
    if (suffix == "z99" || suffix == "zzz") return std::nullopt;
    suffix = NextPieceName(suffix, true);
  }
  return suffix;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// usable turns false on the first unusable piece and stays false; restored_bytes is only
// meaningful when the run was neither cancelled nor unusable.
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
  // first is below names.size(), since the caller starts it at the given piece's index, so at
  // least one piece is checked.
  const int64_t count = static_cast<int64_t>(names.size() - first);
  progress.SetTitle(kCheckTitle);
  progress.SetMaximum(count);
  ProgressScope scope(progress);
  for (size_t i = first; i < names.size(); ++i) {
    // Index i holds piece number i + 1, so the reference header is given the number each piece
    // must carry.
    reference.piece_number = static_cast<int32_t>(i + 1);
    PieceLayout layout = ReadPieceLayout(folder + names[i], reference);
    if (layout.verdict == PieceVerdict::Sound) {
      File file = File::OpenRead(folder + names[i]);
      // A piece whose header is sound but whose payload fails the check is reported as
      // PayloadDamaged; only fully sound pieces add their unwrapped length.
      const PayloadCheck check = CheckPayload(file, layout, buffer);
      if (check.sound) {
        remaining.restored_bytes += check.length;
      } else {
        layout.verdict = PieceVerdict::PayloadDamaged;
      }
    }
    // The loop goes on after an unusable piece, so every unusable piece of the run gets its own
    // message rather than only the first.
    if (layout.verdict != PieceVerdict::Sound) {
      ShowError(messages, PieceVerdictText(layout.verdict, names[i]));
      remaining.usable = false;
    }
    // done is the zero-based position of the piece just checked within the run; a cancel breaks
    // out with restored_bytes covering only the pieces seen so far.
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
  // A source name that cannot be a file name here is refused before anything on disk is looked at.
  std::optional<std::string> path = RestoreOutputPath(params.target_folder, header.source_name);
  if (!path) {
    ShowError(messages, BadOutputNameText(header.source_name.ToUtf8ForDisplay()));
    result.end = ResumeEnd::BadOutputName;
    return std::nullopt;
  }
  result.output_path = *path;
  std::string refusal;
  // A symbolic link is refused even when it points at a file, since the output is never followed
  // through a link.
  if (IsSymbolicLink(*path)) {
    refusal = FormatText(N_("復元先 %s はシンボリックリンクのため使えません"), {*path});
  } else if (!FileExists(*path) || FolderExists(*path)) {
    refusal = FormatText(N_("続きを書く復元先のファイル %s がありません"), {*path});
  } else {
    // The loop does not stop at a match, so when several pieces are the output, the message names
    // the last of them; every refusal ends as OutputMissing.
    for (size_t i = first; i < names.size(); ++i) {
      if (SameFile(*path, folder + names[i])) {
        refusal = FormatText(N_("復元先のファイルが分割ファイル %s と同じです"), {names[i]});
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

// Hands the restored bytes of a piece whose header is sound to fn(data, n) block by block, as
// the restore would append them (a wrapped payload unwrapped); fn returns false to stop.
template <class Fn>
void StreamRestoredBytes(File& file, const PieceLayout& layout, BlockBuffer& buffer, Fn&& fn) {
  // An unwrapped payload is the stored range itself, from payload_offset to stored_end.
  if (!layout.wrapped()) {
    StreamFileRange(file, layout.payload_offset, layout.stored_end, buffer,
                    [&](const uint8_t* data, size_t n) { return fn(data, n); });
    return;
  }
  // A wrapped payload is read up to file_end and fed through the unwrapper, which is given the
  // wrapped length; out is cleared before each feed, so fn sees only the bytes that block
  // unwrapped, possibly none.
  PayloadUnwrapper unwrapper(layout.file_end - layout.payload_offset);
  std::string out;
  StreamFileRange(file, layout.payload_offset, layout.file_end, buffer,
                  [&](const uint8_t* data, size_t n) {
                    out.clear();
                    unwrapper.Feed(data, n, out);
                    return fn(reinterpret_cast<const uint8_t*>(out.data()), out.size());
                  });
}

// What the proof of an output found: the CRC-16 of its first `begin` bytes, of its first
// `synced` bytes, and the first piece whose bytes differ from the output's between them.
struct OutputProof {
  uint16_t crc_at_begin = kCrc16Init;
  uint16_t crc_at_synced = kCrc16Init;
  std::optional<std::string> differing_piece;
};

// Reads the output's first `synced` bytes for their CRC-16 (and that of the first `begin`), and
// compares the output's bytes [begin, synced) with the restored bytes of the pieces names[first]
// on, in order.
OutputProof ProveOutput(File& output, int64_t begin, int64_t synced, const std::string& folder,
                        const std::vector<std::string>& names, size_t first, Header reference,
                        BlockBuffer& buffer) {
  OutputProof proof;
  uint64_t pos = 0;
  const uint64_t at = static_cast<uint64_t>(begin);
  uint16_t crc = kCrc16Init;
  // The first pass reads the output's first synced bytes once, giving the CRC of all of them and,
  // along the way, the CRC of the first begin bytes.
  StreamFileRange(output, 0, static_cast<uint64_t>(synced), buffer,
                  [&](const uint8_t* data, size_t n) {
                    // The block that reaches begin is split there: with begin 10 and blocks of 8,
                    // the second block (pos 8) gives before = 2. When begin is 0 no block matches,
                    // and crc_at_begin stays kCrc16Init, the CRC of no bytes.
                    if (pos < at && pos + n >= at) {
                      const size_t before = static_cast<size_t>(at - pos);
                      crc = Crc16(crc, data, before);
                      proof.crc_at_begin = crc;
                      crc = Crc16(crc, data + before, n - before);
                    } else {
                      crc = Crc16(crc, data, n);
                    }
                    pos += n;
                  });
  proof.crc_at_synced = crc;

  BlockBuffer piece_buffer(buffer.size());
  std::vector<uint8_t> mine;
  pos = at;
  const uint64_t end = static_cast<uint64_t>(synced);
  // The second pass compares the output from begin on against each piece's restored bytes in
  // order, and stops once synced is reached; when begin equals synced it compares nothing.
  for (size_t i = first; i < names.size() && pos < end; ++i) {
    reference.piece_number = static_cast<int32_t>(i + 1);
    const PieceLayout layout = ReadPieceLayout(folder + names[i], reference);
    bool same = layout.verdict == PieceVerdict::Sound;
    if (same) {
      File piece = File::OpenRead(folder + names[i]);
      StreamRestoredBytes(piece, layout, piece_buffer, [&](const uint8_t* data, size_t n) {
        // k cuts the comparison at synced, so the bytes a piece holds past the proven end are not
        // compared.
        const size_t k = static_cast<size_t>(std::min<uint64_t>(n, end - pos));
        mine.resize(k);
        // A short read of the output counts as a difference, just as differing bytes do.
        same = output.ReadAt(pos, mine.data(), k) == k && std::memcmp(mine.data(), data, k) == 0;
        pos += k;
        // Returning false stops streaming this piece, both on a mismatch and once synced is
        // reached.
        return same && pos < end;
      });
    }
    // A piece whose header is not sound is also reported as the differing piece.
    if (!same) {
      proof.differing_piece = names[i];
      return proof;
    }
  }
  // The pieces ran out before synced was reached, which means they restore fewer bytes than the
  // record claims; the last name is reported.
  if (pos < end) proof.differing_piece = names.back();
  return proof;
}

// Ends a refusal ("…。何も変更していません"), in the user's language.
constexpr const char* kNothingChanged = N_("。何も変更していません");

// The record beside the output, checked against the set and the open output: the refusal, or
// the record.
std::optional<RestoreRecord> RecordOfOutput(const std::string& output_path, const File& output,
                                            const Header& header, ResumeResult& result,
                                            MessageSink& messages) {
  // Missing and Foreign both end as NoRecord. The set is compared before the file identity, so a
  // record of another set is reported as such even when the identity also differs.
  const RecordRead read = ReadRestoreRecord(output_path);
  const std::string record_path = QuotedPath(RestoreRecordPath(output_path));
  std::string refusal;
  if (read.state == RecordState::Missing) {
    result.end = ResumeEnd::NoRecord;
    refusal = FormatText(N_("復元先のファイル %s が削除しながらの復元の途中のものであることを示す"
                            "記録 %s がありません"),
                         {QuotedPath(output_path), record_path});
  } else if (read.state == RecordState::Foreign) {
    result.end = ResumeEnd::NoRecord;
    refusal = FormatText(N_("%s は復元の記録ではありません"), {record_path});
  } else if (!read.record.Describes(header)) {
    result.end = ResumeEnd::RecordDiffers;
    refusal = FormatText(N_("復元の記録 %s は別の分割ファイルのものです"), {record_path});
  } else if (read.record.output != output.Identity()) {
    result.end = ResumeEnd::RecordDiffers;
    refusal = FormatText(N_("復元先のファイル %s は、中断した復元が書き込んでいたファイルではありま"
                            "せん"),
                         {QuotedPath(output_path)});
  }
  if (!refusal.empty()) {
    ShowError(messages, refusal + Translate(kNothingChanged));
    return std::nullopt;
  }
  return read.record;
}

// The case for continuing the output: what the record says against what the output and the
// remaining pieces hold. The refusal text, or nullopt when every check holds (proof filled).
std::optional<std::string> FindUnproven(File& output, const RestoreRecord& record,
                                        const ResumeResult& result,
                                        const std::vector<std::string>& names, size_t first,
                                        const std::string& folder, const Header& header,
                                        BlockBuffer& buffer, OutputProof& proof) {
  const std::string output_text = QuotedPath(result.output_path);
  // The output is shorter than the length the record proved durable, so the durable bytes cannot
  // all be there.
  if (result.found < record.synced) {
    return FormatText(N_("復元先のファイル %s が記録より短くなっています（記録では %s バイトまで書"
                         "き込み済み、今は %s バイト）"),
                      {output_text, GroupDigits(record.synced), GroupDigits(result.found)});
  }
  // The record proves bytes only up to synced; if the remaining pieces need more in front of them
  // (say 1,200 bytes against 1,000 synced), the gap cannot be proven.
  if (result.expected > record.synced) {
    return FormatText(N_("残りの分割ファイル（%s から）の前に %s バイト必要ですが、記録で確かめられ"
                         "るのは %s バイトまでです"),
                      {names[first], GroupDigits(result.expected), GroupDigits(record.synced)});
  }
  // Here expected ≤ synced ≤ found, so every byte the proof reads lies inside the output.
  proof = ProveOutput(output, result.expected, record.synced, folder, names, first, header, buffer);
  // Only when the CRC of the first synced bytes matches the record is crc_at_begin trusted as the
  // CRC of the prefix that the restore will continue.
  if (proof.crc_at_synced != record.synced_crc) {
    return FormatText(N_("復元先のファイル %s の先頭 %s バイトが、中断した復元が書き込んだ時から変"
                         "わっています"),
                      {output_text, GroupDigits(record.synced)});
  }
  if (proof.differing_piece) {
    return FormatText(N_("復元先のファイル %s の %s バイト目から後が、分割ファイル %s の内容と一致"
                         "しません"),
                      {output_text, GroupDigits(result.expected), *proof.differing_piece});
  }
  return std::nullopt;
}

}  // namespace

// Derives the naming parts of the set's first piece from any piece's path and number, trying the
// numeric sequence first and then the alphabetic one; the first match wins.
std::optional<FileNameParts> PartsOfPiece(const std::string& path, int32_t number) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  // Numbers below 1 match no suffix of either sequence.
  if (number < 1) return std::nullopt;
  for (const char* first : {"000", "aaa"}) {
    const std::optional<std::string> suffix = SuffixAfter(first, number - 1);
    if (!suffix) continue;
    // The suffix is taken as three characters. "report." + suffix gives the base "report" with no
    // extension, and needs at least one character before the dot.
    if (name.size() > 4 && EndsWith(name, "." + *suffix)) {
      return FileNameParts{folder, name.substr(0, name.size() - 4), first, ""};
    }
    const size_t dot = name.rfind('.');
    // The suffix may also sit just before the last dot: "report" + suffix + ".txt" gives the base
    // "report" and the extension ".txt".
    if (dot != std::string::npos && dot >= 3 && name.compare(dot - 3, 3, *suffix) == 0) {
      return FileNameParts{folder, name.substr(0, dot - 3), first, name.substr(dot)};
    }
  }
  return std::nullopt;
}

ResumeResult ResumeRestore(const ResumeParams& params, ProgressSink& progress,
                           MessageSink& messages, AnswerPrompt& prompt) {
  ResumeResult result;
  const PieceInspection inspection =
      InspectFirstPiece(params.piece_path, Header{}, false, std::string());
  // A continuation reads the piece it is given: a lost first piece is no such piece.
  if (!inspection.changed || inspection.error || inspection.first_piece_lost) {
    // Any error from the inspection is shown as it stands; otherwise the piece is reported as
    // missing.
    ShowError(messages, inspection.error.value_or(PieceMissingText(NameOf(params.piece_path))));
    return result;
  }
  const Header& header = inspection.header;
  const std::string name = NameOf(params.piece_path);
  const std::optional<FileNameParts> parts = PartsOfPiece(params.piece_path, header.piece_number);
  // The names are those of the whole set, built from the first piece's parts, and there may be
  // fewer than piece_count when the suffixes run out.
  const std::vector<std::string> names =
      parts ? PieceNamesOfSet(*parts, header.piece_count) : std::vector<std::string>();
  // A number beyond the names the suffixes can give means the file's name is not that piece's
  // name.
  if (!parts || header.piece_number > static_cast<int64_t>(names.size())) {
    ShowError(messages, FormatText(N_("%s の名前が分割番号 %s の名前になっていません"),
                                   {name, std::to_string(header.piece_number)}));
    result.end = ResumeEnd::NameOutsideSet;
    return result;
  }
  if (static_cast<int64_t>(names.size()) < header.piece_count) {
    // The suffixes run out before the piece count: the set can never end.
    ShowError(messages, NextPieceMissingText(names.back()));
    result.end = ResumeEnd::PiecesUnusable;
    return result;
  }

  // The run of pieces that are still there: back from the piece named, on to the last piece.
  const std::string folder = parts->folder;
  // Walks back while the previous name exists, so a gap stops the walk. With piece 5 given, pieces
  // 3 and 4 present and piece 2 gone, first ends at 2 and first_remaining at 3.
  size_t first = static_cast<size_t>(header.piece_number - 1);
  while (first > 0 && FileExists(folder + names[first - 1])) --first;
  result.first_remaining = static_cast<int32_t>(first + 1);
  // The first piece still existing means no piece was deleted, so there is nothing to continue.
  if (first == 0) {
    ShowError(messages, FormatText(N_("%s が残っています。分割ファイルはまだ削除されていないため、"
                                      "先頭ファイルから復元してください"),
                                   {names[0]}));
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
  // The bytes that must already be in the output: the source size minus what the remaining pieces
  // restore. With a source of 10,000 bytes and 4,000 bytes in the pieces, that is 6,000; a
  // negative value means the pieces hold more than the source.
  result.expected = header.source_size - remaining.restored_bytes;
  if (result.expected < 0) {
    ShowError(messages, SizeDiffersText(source_text));
    result.end = ResumeEnd::SizeDiffers;
    return result;
  }

  const std::optional<std::string> output =
      OutputToContinue(params, header, folder, names, first, result, messages);
  if (!output) return result;
  // Locked from here on: the output proved is the output continued.
  File out = File::OpenToContinue(*output);
  // found may be longer than expected, when bytes past the prefix were written before the stop;
  // RestoreFile cuts them off.
  result.found = static_cast<int64_t>(out.Size());
  std::optional<RestoreRecord> record = RecordOfOutput(*output, out, header, result, messages);
  if (!record) return result;
  result.synced = record->synced;
  // With next_piece 4 and first_remaining 6, pieces 4 and 5 are gone, although the record says
  // that no piece from 4 on was deleted.
  if (result.first_remaining > record->next_piece) {
    // The pieces the restore deleted are all before next_piece.
    ShowError(messages,
              FormatText(N_("分割ファイル %s がありませんが、中断した復元はそれを削除していません"),
                         {names[static_cast<size_t>(record->next_piece - 1)]}) +
                  Translate(kNothingChanged));
    result.end = ResumeEnd::Unproven;
    return result;
  }
  // The missing bytes are given zero-based: with 5,000 bytes found and 6,000 expected, bytes 5,000
  // through 5,999 are in no file.
  if (result.found < result.expected) {
    ShowError(
        messages,
        FormatText(N_("復元先のファイル %s は %s バイトですが、残りの分割ファイル（%s から）の"
                      "前に %s バイト必要です。元のファイルの %s バイト目から %s バイト目まで"
                      "（0 から数えて）がどのファイルにもありません"),
                   {*output, GroupDigits(result.found), names[first], GroupDigits(result.expected),
                    GroupDigits(result.found), GroupDigits(result.expected - 1)}));
    result.end = ResumeEnd::PrefixTooShort;
    return result;
  }
  BlockBuffer buffer(params.block_size);
  OutputProof proof;
  if (auto refusal =
          FindUnproven(out, *record, result, names, first, folder, header, buffer, proof)) {
    ShowError(messages, *refusal + Translate(kNothingChanged));
    result.end = ResumeEnd::Unproven;
    return result;
  }

  // The record follows the output down to what the remaining pieces continue from before the
  // output is cut there.
  record->synced = result.expected;
  record->next_piece = result.first_remaining;
  record->synced_crc = proof.crc_at_begin;
  // Writing the record before RestoreFile cuts the output means a record on disk never claims
  // bytes that the cut output no longer holds.
  WriteRestoreRecord(*output, *record);

  RestoreParams restore;
  restore.parts = *parts;
  // The restore begins at the first remaining piece: the suffix that lies first steps after the
  // set's first suffix.
  restore.parts.suffix = *SuffixAfter(parts->suffix, static_cast<int64_t>(first));
  restore.target_folder = params.target_folder;
  restore.delete_after_use = params.delete_after_use;
  restore.reference = header;
  // The locked output passes to RestoreFile by pointer, so the file that was proven is the file
  // written; the overwrite question and the removal of the output on a piece fault stay off.
  restore.continuation = RestoreParams::Continuation{result.first_remaining, result.expected,
                                                     proof.crc_at_begin, &out};
  restore.sync_policy = params.sync_policy;
  restore.block_size = params.block_size;
  result.restore = RestoreFile(restore, progress, messages, prompt);
  // Restored only means that RestoreFile ran; result.restore tells whether the file was completed.
  result.end = ResumeEnd::Restored;
  return result;
}

}  // namespace vornadel
