#include "engines/resplit/resplit_engine.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "common/cp932.h"
#include "common/decimal.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "engines/pieces/engine_texts.h"
#include "engines/pieces/piece_writer.h"
#include "engines/split/split_checks.h"
#include "format/crc32_list.h"

namespace vornadel {

namespace {

// The number fields of a plan row: an optional sign, no "," groups, the range of the field.
constexpr DecimalSyntax kPlanField32{
    .sign = DecimalSign::kPlusOrMinus, .min = kInt32Min, .max = kInt32Max};
constexpr DecimalSyntax kPlanField64{.sign = DecimalSign::kPlusOrMinus};

int64_t ParsePlanField(const std::string& field, const DecimalSyntax& syntax) {
  const std::optional<int64_t> value = ParseDecimal(field, syntax);
  if (!value) ThrowNotInteger(Cp932ToUtf8ForDisplay(field));
  return *value;
}

// The extension of a piece name with its dot, ASCII letters in lower case. "." is never part
// of a double-byte character, so the text after it starts on a character boundary.
bool HasBitmapExtension(const std::string& piece_name) {
  const size_t dot = piece_name.rfind('.');
  if (dot == std::string::npos || piece_name.size() - dot != 4) return false;
  const char* want = ".bmp";
  for (size_t i = 0; i < 4; ++i) {
    char c = piece_name[dot + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != want[i]) return false;
  }
  return true;
}

// The bytes of a plan row up to its first ",".
std::string FirstField(const Cp932String& plan_row) {
  const std::string& row = plan_row.bytes();
  return row.substr(0, row.find(','));
}

// One plan row ready to be made.
struct PlannedPiece {
  Cp932String text;  // the plan row as given
  PlanRow row;
  std::string disk_name;  // UTF-8
  std::string path;       // target folder + disk name
};

// Ends every refusal, in the user's language.
constexpr const char* kNothingWritten = N_("再分割を中止しました（何も書き込んでいません）");

std::string RowForDisplay(const PlannedPiece& piece) {
  return "'" + QuotedInput(piece.text.ToUtf8ForDisplay()) + "'";
}

// Reads every row before the first piece is made, so that a bad row stops the run before
// anything is written.
std::vector<PlannedPiece> ReadPlan(const std::vector<Cp932String>& plan,
                                   const std::string& target) {
  std::vector<PlannedPiece> pieces;
  pieces.reserve(plan.size());
  for (const Cp932String& text : plan) {
    PlannedPiece piece;
    piece.text = text;
    piece.row = ParsePlanRow(text);
    piece.disk_name = PlanRowDiskName(piece.row);
    piece.path = target + piece.disk_name;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// A row that does not fit the set: a piece number outside 1 … piece count, or bytes past the
// end of the source as the log describes it.
std::optional<std::string> RowRefusal(const PlannedPiece& piece, const Header& set) {
  const PlanRow& row = piece.row;
  if (row.number < 1 || row.number > set.piece_count) {
    return FormatText(N_("分割ログの行 %s の番号 %s が 1 から %s の範囲にありません。%s"),
                      {RowForDisplay(piece), std::to_string(row.number),
                       std::to_string(set.piece_count), Translate(kNothingWritten)});
  }
  // offset and length are not negative (ParsePlanRow).
  if (row.length > set.source_size || row.offset > set.source_size - row.length) {
    return FormatText(
        N_("分割ログの行 %s の範囲が元ファイルのサイズ (%s Bytes) を超えています。%s"),
        {RowForDisplay(piece), GroupDigits(set.source_size), Translate(kNothingWritten)});
  }
  return std::nullopt;
}

// The inputs of a run: the source first, then the camouflage images, then the files the plan
// was read from.
struct RunInputs {
  FileIdentity source;
  std::vector<FileIdentity> images;
  std::vector<FileIdentity> plan_files;
};

// An output that would write through a symbolic link or over an input of the run.
std::optional<std::string> OutputRefusal(const std::string& path, const RunInputs& inputs) {
  if (IsSymbolicLink(path)) {
    return FormatText(N_("出力先 %s はシンボリックリンクです。リンク先を書き換えないよう、%s"),
                      {path, Translate(kNothingWritten)});
  }
  if (IsSpecialFile(path)) {
    return FormatText(N_("出力先 %s は通常のファイルではありません (FIFO やデバイス)。%s"),
                      {QuotedPath(path), Translate(kNothingWritten)});
  }
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity) return std::nullopt;
  if (*identity == inputs.source) {
    return FormatText(N_("出力先 %s は元ファイルと同じファイルです。%s"),
                      {path, Translate(kNothingWritten)});
  }
  if (std::find(inputs.images.begin(), inputs.images.end(), *identity) != inputs.images.end()) {
    return FormatText(N_("出力先 %s はカモフラージュ画像と同じファイルです。%s"),
                      {path, Translate(kNothingWritten)});
  }
  if (std::find(inputs.plan_files.begin(), inputs.plan_files.end(), *identity) !=
      inputs.plan_files.end()) {
    return FormatText(N_("出力先 %s は分割ログまたは不足リストと同じファイルです。%s"),
                      {path, Translate(kNothingWritten)});
  }
  return std::nullopt;
}

// Texts of the log that a header must hold: the source name in every piece, the question and
// the answer's check in the first. A header holds at most kMaxQuestionBytes of a question, as
// the split allows, and a name of at most 0xFFFF bytes.
std::optional<std::string> HeaderTextRefusal(const ReSplitParams& params,
                                             const std::vector<PlannedPiece>& pieces) {
  if (params.header_template.source_name.size() > 0xFFFF) {
    return FormatText(N_("分割ログのファイル名が長すぎます。%s"), {Translate(kNothingWritten)});
  }
  const bool makes_first = std::any_of(pieces.begin(), pieces.end(), [](const PlannedPiece& piece) {
    return piece.row.number == 1;
  });
  if (makes_first && !params.log.Question.empty() &&
      (params.log.Question.size() > kMaxQuestionBytes ||
       params.log.Answer.size() > kMaxQuestionBytes)) {
    return FormatText(
        N_("分割ログの問題または回答が長すぎます（%s バイトまで）。%s"),
        {GroupDigits(static_cast<int64_t>(kMaxQuestionBytes)), Translate(kNothingWritten)});
  }
  return std::nullopt;
}

// Everything that must hold before the first byte is written; the reason for a refusal.
std::optional<std::string> FindRefusal(const ReSplitParams& params, const File& source,
                                       const std::vector<PlannedPiece>& pieces,
                                       const std::string& target) {
  const Header& set = params.header_template;
  const uint64_t source_size = source.Size();
  if (set.source_size < 0 || source_size != static_cast<uint64_t>(set.source_size)) {
    return FormatText(
        N_("以前のファイルとファイルサイズが異なります（元ファイル %s Bytes、分割ログ "
           "%s Bytes）。%s"),
        {GroupDigits(static_cast<int64_t>(source_size)), GroupDigits(set.source_size),
         Translate(kNothingWritten)});
  }
  for (const PlannedPiece& piece : pieces) {
    if (auto refusal = RowRefusal(piece, set)) return refusal;
  }
  if (auto refusal = HeaderTextRefusal(params, pieces)) return refusal;
  RunInputs inputs{source.Identity(), {}, {}};
  for (const std::string& image : params.images) {
    if (const auto identity = IdentityOf(image)) inputs.images.push_back(*identity);
  }
  for (const std::string& file : params.plan_files) {
    if (const auto identity = IdentityOf(file)) inputs.plan_files.push_back(*identity);
  }
  for (const PlannedPiece& piece : pieces) {
    if (auto refusal = OutputRefusal(piece.path, inputs)) return refusal;
  }
  const bool list_may_be_written = Crc32ListOffered(params.crc32_list_mode);
  if (!pieces.empty() && list_may_be_written) {
    return OutputRefusal(target + params.crc32_list_name, inputs);
  }
  return std::nullopt;
}

}  // namespace

PlanRow ParsePlanRow(const Cp932String& plan_row) {
  const std::string& row = plan_row.bytes();
  std::string fields[5];
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = row.find(',', pos);
    if (comma == std::string::npos) {
      fields[i] = row.substr(pos);
      pos = row.size();
    } else {
      fields[i] = row.substr(pos, comma - pos);
      pos = comma + 1;
    }
  }
  fields[4] = row.substr(std::min(pos, row.size()));

  PlanRow parsed;
  parsed.piece_name = Cp932String(fields[0]);
  parsed.changed_name = Cp932String(fields[1]);
  parsed.number = static_cast<int32_t>(ParsePlanField(fields[2], kPlanField32));
  parsed.offset = ParsePlanField(fields[3], kPlanField64);
  parsed.length = static_cast<int32_t>(ParsePlanField(fields[4], kPlanField32));
  if (parsed.offset < 0 || parsed.length < 0) {
    throw PlanRowError(FormatText(N_("再分割する行の位置またはサイズが負です: %s"),
                                  {QuotedInput(plan_row.ToUtf8ForDisplay())}));
  }
  return parsed;
}

std::string PlanRowDiskName(const PlanRow& row) {
  const Cp932String& name = IsUnchangedName(row.changed_name) ? row.piece_name : row.changed_name;
  const std::string utf8 = name.ToUtf8OrThrow();
  const std::optional<std::string> safe = SafeFinalComponent(utf8);
  if (!safe || *safe != utf8) ThrowInvalidName(utf8);
  return utf8;
}

ReSplitResult ReSplitFile(const ReSplitParams& params, ProgressSink& progress,
                          MessageSink& messages) {
  ReSplitResult result;
  // 1. The run's own copy of the set information.
  const Header set_header = params.header_template;
  bool ask_overwrite = params.ask_before_overwrite;

  // 2. A run with the extension ".bmp" counts as camouflaged, but without images there is
  // nothing to put in front of a piece: it is made without a prefix, as the split does.
  const bool camouflaged =
      !params.images.empty() ||
      (!params.plan.empty() && HasBitmapExtension(FirstField(params.plan.front())));
  const bool with_prefix = camouflaged && !params.images.empty();

  // 3. The target folder.
  const std::string target = WithTrailingSeparator(params.target_folder);
  if (!FolderExists(target)) CreateFolders(target);

  SortedNameList made;
  FileSums sums;  // of the pieces as written, for the CRC32 list
  {
    // 4. The source and every row, checked before anything is written; then the progress box,
    // which is finished before the source is closed on every way out.
    File source = File::OpenRead(params.source_path);
    const std::vector<PlannedPiece> pieces = ReadPlan(params.plan, target);
    if (const std::optional<std::string> refusal = FindRefusal(params, source, pieces, target)) {
      ShowError(messages, *refusal);
      result.end = ReSplitEnd::Refused;
      return result;
    }
    progress.SetTitle(FormatText(N_("再分割中   %s"), {NameOf(params.source_path)}));
    const int64_t rows = static_cast<int64_t>(pieces.size());
    progress.SetMaximum(rows);
    ProgressScope progress_scope(progress);

    BlockBuffer buffer(params.block_size);
    size_t image_index = 0;
    bool stopped = false;

    // 5. The pieces.
    for (int64_t i = 0; i < rows; ++i) {
      const PlannedPiece& piece = pieces[static_cast<size_t>(i)];
      const PlanRow& row = piece.row;

      // What is under the name decides (a link itself, not what it points to).
      const bool exists = EntryExists(piece.path);
      if (ask_overwrite && exists) {
        if (!AskQuestion(messages, kOverwriteAllQuestionText)) {
          stopped = true;
          break;
        }
        ask_overwrite = false;
      }
      if (params.before_create) params.before_create(piece.path);

      PieceJob job;
      job.path = piece.path;
      // A name that held nothing is created exclusively: a file that appeared since is refused,
      // never replaced.
      job.replace = exists;
      job.header = set_header;
      job.header.piece_name = row.piece_name;
      job.header.piece_number = row.number;
      job.flags = static_cast<uint16_t>((row.number == 1 ? kFlagFirst : 0) |
                                        (row.number == set_header.piece_count ? kFlagLast : 0));
      if (with_prefix) {
        job.image = &params.images[image_index];
        image_index = (image_index + 1) % params.images.size();
      }
      job.source_offset = static_cast<uint64_t>(row.offset);
      job.length = static_cast<uint64_t>(row.length);  // within the source (FindRefusal)
      job.source_size = static_cast<uint64_t>(set_header.source_size);
      if (row.number == 1 && !params.log.Question.empty()) {
        job.header.question = params.log.Question;
        job.answer = &params.log.Answer;
      } else {
        job.header.question.clear();
      }
      WritePiece(source, job, buffer, nullptr, [&progress, i](uint64_t) { progress.Tick(i); });

      made.Add(piece.disk_name);
      sums[piece.disk_name] = job.written;
      ++result.pieces_written;
      std::string display = row.piece_name.ToUtf8ForDisplay();
      if (!IsUnchangedName(row.changed_name)) display += " > " + piece.disk_name;
      if (!progress.Progress(i + 1, "FileName : " + display,
                             "Process  : " + GroupDigits(i + 1) + " / " + GroupDigits(rows))) {
        stopped = true;
        break;
      }
    }
    // Every row made: the run succeeded.
    if (!stopped) result.end = ReSplitEnd::Done;
  }

  result.made_names = made.items();
  // 7. The CRC32 list of this run's pieces.
  if (!result.failed() && !made.empty()) {
    const bool write = params.crc32_list_mode == Crc32ListMode::kAutomatic ||
                       (params.crc32_list_mode == Crc32ListMode::kAsk &&
                        AskConfirmation(messages, kCrc32ListQuestionText));
    if (write) WriteCrc32List(target, params.crc32_list_name, made.items(), progress, true, sums);
  }
  return result;
}

}  // namespace vornadel
