#include "engines/resplit_engine.h"

#include <cerrno>
#include <charconv>
#include <limits>

#include "common/cp932.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "engines/piece_writer.h"
#include "format/crc32_list.h"

namespace vornadel {

namespace {

template <typename Int>
Int ParseDecimal(const std::string& field) {
  Int value = 0;
  const char* first = field.data();
  const char* last = field.data() + field.size();
  if (first != last && *first == '+') ++first;  // a leading plus sign reads like its absence
  const auto [end, error] = std::from_chars(first, last, value);
  if (first == last || error != std::errc() || end != last) {
    ThrowNotInteger(Cp932ToUtf8ForDisplay(field));
  }
  return value;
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

}  // namespace

PlanRow ParsePlanRow(const std::string& row) {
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
  parsed.piece_name = fields[0];
  parsed.changed_name = fields[1];
  parsed.number = ParseDecimal<int32_t>(fields[2]);
  parsed.offset = ParseDecimal<int64_t>(fields[3]);
  parsed.length = ParseDecimal<int32_t>(fields[4]);
  if (parsed.offset < 0 || parsed.length < 0) {
    throw PlanRowError("再分割する行の位置またはサイズが負です: " + Cp932ToUtf8ForDisplay(row));
  }
  return parsed;
}

std::string PlanRowDiskName(const PlanRow& row) {
  const std::string& name = row.changed_name != "-" ? row.changed_name : row.piece_name;
  const std::string utf8 = Utf8FromCp932OrThrow(name);
  const std::optional<std::string> safe = SafeFinalComponent(utf8);
  if (!safe || *safe != utf8) throw FsError("不正なファイル名です: " + utf8, EINVAL);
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
  const bool camouflaged = !params.images.empty() ||
                           (!params.plan.empty() && HasBitmapExtension(params.plan.front().substr(
                                                        0, params.plan.front().find(','))));
  const bool with_prefix = camouflaged && !params.images.empty();

  // 3. The target folder.
  const std::string target = WithTrailingSeparator(params.target_folder);
  if (!FolderExists(target)) CreateFolders(target);

  SortedNameList made;
  {
    // 4. Progress box and source; the progress box is finished before the source is closed
    // on every way out.
    progress.SetTitle("再分割中   " + NameOf(params.source_path));
    File source = File::OpenRead(params.source_path);
    const int64_t rows = static_cast<int64_t>(params.plan.size());
    progress.SetMaximum(rows);
    ProgressScope progress_scope(progress);

    BlockBuffer buffer(params.block_size);
    size_t image_index = 0;
    bool stopped = false;

    // 5. The pieces.
    for (int64_t i = 0; i < rows; ++i) {
      const PlanRow row = ParsePlanRow(params.plan[static_cast<size_t>(i)]);
      const std::string disk_name = PlanRowDiskName(row);
      const std::string path = target + disk_name;

      if (ask_overwrite && FileExists(path)) {
        if (!AskQuestion(messages, "同名ファイルがあります。以降すべて上書きしますか？")) {
          stopped = true;
          break;
        }
        ask_overwrite = false;
      }

      PieceJob job;
      job.path = path;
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
      job.length = static_cast<uint64_t>(row.length);
      if (row.number == 1 && !params.log.Question.empty()) {
        job.header.question = params.log.Question;
        job.answer = &params.log.Answer;
      } else {
        job.header.question.clear();
      }
      WritePiece(source, job, buffer, nullptr, [&progress, i](uint64_t) { progress.Tick(i); });

      made.Add(disk_name);
      ++result.pieces_written;
      std::string display = Cp932ToUtf8ForDisplay(row.piece_name);
      if (row.changed_name != "-") display += " > " + disk_name;
      if (!progress.Progress(i + 1, "FileName : " + display,
                             "Process  : " + GroupDigits(i + 1) + " / " + GroupDigits(rows))) {
        stopped = true;
        break;
      }
    }
    // 6.
    if (!stopped) result.failed = false;
  }

  result.made_names = made.items();
  // 7. The CRC32 list of this run's pieces.
  if (!result.failed && !made.empty()) {
    if (params.crc32_list_mode == 0) {
      WriteCrc32List(target, params.crc32_list_name, made.items(), progress);
    } else if (params.crc32_list_mode == 1) {
      if (AskConfirmation(messages, "CRC32のリストを作成しますか？")) {
        WriteCrc32List(target, params.crc32_list_name, made.items(), progress);
      }
    }
  }
  return result;
}

}  // namespace vornadel
