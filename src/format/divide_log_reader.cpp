/*
 * Loads a divide log. LoadDivideLog checks that the file exists, probes its first line, reads the
 * whole file and hands the bytes to ParseDivideLog. ParseDivideLog keeps a current Section set by
 * each header line and sends every other line to the matching LogInfomation field or to a new row.
 * A ConversionError from a number stops parsing with kFailed and keeps what was read. An FsError
 * from opening or reading gives kFailed with empty info and rows. Only a complete load adds the
 * target folder's free-space text.
 */
#include "format/divide_log_reader.h"

#include <cstdint>
#include <optional>

#include "common/cp932.h"
#include "common/decimal.h"
#include "common/file.h"
#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "common/text_lines.h"

namespace vornadel {
namespace {

// Lines before the first section header fall under kNone and are ignored.
enum class Section { kNone, kFileName, kFileSize, kSplitFiles, kFileCrc, kQuestion, kAnswer };

// Changes section only on an exact header line, so the section carries over to the lines after it;
// a second line under "[FileName]" overwrites the first.
bool SectionOf(const std::string& line, Section& section) {
  static constexpr struct {
    const char* text;
    Section section;
  } kSections[] = {
      {"[FileName]", Section::kFileName},     {"[FileSize]", Section::kFileSize},
      {"[SplitFiles]", Section::kSplitFiles}, {"[FileCRC]", Section::kFileCrc},
      {"[Question]", Section::kQuestion},     {"[Answer]", Section::kAnswer},
  };
  for (const auto& s : kSections) {
    if (line == s.text) {
      section = s.section;
      return true;
    }
  }
  return false;
}

[[noreturn]] void NotInteger(const std::string& text) {
  ThrowNotInteger(Cp932ToUtf8ForDisplay(text));
}

// "[FileSize]": a 64-bit whole number with an optional sign, no "," groups.
int64_t ParseFileSize(const std::string& line) {
  const std::optional<int64_t> value = ParseDecimal(line, {.sign = DecimalSign::kPlusOrMinus});
  if (!value) NotInteger(line);
  return *value;
}

// The line read as a hexadecimal 32-bit number (as "$" + line), cut to its low 16 bits.
uint16_t ParseHexCrc(const std::string& line) {
  // marked is used only in error messages, so a bad value shows as, for example, "$12G4".
  const std::string marked = "$" + line;
  if (line.empty()) NotInteger(marked);
  uint64_t value = 0;
  for (const char c : line) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      NotInteger(marked);
    }
    value = value * 16 + static_cast<uint64_t>(digit);
    // The check after each digit keeps the value within uint64 bounds; a nine-digit value such as
    // "100000000" fails.
    if (value > 0xFFFFFFFFu) NotInteger(marked);
  }
  // "1A2B3C4D" gives 0x3C4D.
  return static_cast<uint16_t>(value & 0xFFFFu);
}

// Reads the first line from the start of the file without reading the rest, so that a large
// file that is not a log costs one small read.
bool StartsAsDivideLog(const std::string& path) {
  File file = File::OpenRead(path);
  // The first line's 22 bytes plus two, room for CR LF; a longer first line keeps its extra bytes
  // and fails the comparison.
  constexpr size_t kProbe = sizeof(kDivideLogFirstLine) + 1;
  std::string head(kProbe, '\0');
  // The read may return fewer bytes than asked for, and head shrinks to what was read, so a file
  // shorter than the probe works.
  head.resize(file.Read(head.data(), head.size()));
  LineReader reader(std::move(head));
  Cp932String first;
  return reader.Next(first) && first.bytes() == kDivideLogFirstLine;
}

}  // namespace

LogRow ParseSplitFilesLine(const Cp932String& line) {
  LogRow row;
  std::string rest = line.bytes();
  const size_t arrow = rest.find(" > ");
  if (arrow != std::string::npos) {
    row.piece_name = Cp932String(rest.substr(0, arrow));
    // The old name and the arrow are removed, so the comma search below finds the comma after the
    // new name.
    rest.erase(0, arrow + 3);
    const size_t comma = rest.find(',');
    row.changed_name =
        Cp932String(comma == std::string::npos ? std::string() : rest.substr(0, comma));
  } else {
    const size_t comma = rest.find(',');
    row.piece_name =
        Cp932String(comma == std::string::npos ? std::string() : rest.substr(0, comma));
    row.changed_name = Cp932String(kUnchangedName);
  }
  // Without an arrow, rest still starts with the piece name, so in both cases details is
  // everything after the first comma, or the whole remainder when there is no comma.
  const size_t comma = rest.find(',');
  if (comma != std::string::npos) rest.erase(0, comma + 1);
  row.details = Cp932String(std::move(rest));
  return row;
}

LogLoadResult ParseDivideLog(const std::string& bytes) {
  LogLoadResult result;
  result.outcome = LogLoadOutcome::kNotALog;
  LineReader reader(bytes);
  Cp932String line;
  // A missing or different first line gives kNotALog with default info and no rows.
  if (!reader.Next(line) || line.bytes() != kDivideLogFirstLine) return result;

  Section section = Section::kNone;
  try {
    while (reader.Next(line)) {
      if (SectionOf(line.bytes(), section)) continue;
      switch (section) {
        case Section::kNone:
          break;
        case Section::kFileName:
          result.info.FileName = line;
          break;
        case Section::kFileSize:
          result.info.FileSize = ParseFileSize(line.bytes());
          break;
        case Section::kFileCrc:
          result.info.FileCRC = ParseHexCrc(line.bytes());
          break;
        case Section::kQuestion:
          result.info.Question = line;
          break;
        case Section::kAnswer:
          result.info.Answer = line;
          break;
        case Section::kSplitFiles:
          result.rows.push_back(ParseSplitFilesLine(line));
          break;
      }
    }
  } catch (const ConversionError& e) {
    // Rows and fields taken before the bad line stay in result.
    result.outcome = LogLoadOutcome::kFailed;
    result.error_text = e.what();
    return result;
  }
  result.outcome = LogLoadOutcome::kLoaded;
  return result;
}

LogLoadResult LoadDivideLog(const std::string& path, const std::string& target_folder_text) {
  LogLoadResult result;
  // result still has the default outcome kNoFile.
  if (path.empty() || !FileExists(path)) return result;  // kNoFile: nothing changes
  try {
    if (!StartsAsDivideLog(path)) {
      result.outcome = LogLoadOutcome::kNotALog;
      return result;
    }
    result = ParseDivideLog(ReadWholeFile(path));
  } catch (const FsError& e) {
    // Open and read happen before any row is taken, so the lists are empty.
    result = LogLoadResult();
    result.outcome = LogLoadOutcome::kFailed;
    result.error_text = e.what();
    return result;
  }
  if (result.outcome == LogLoadOutcome::kLoaded) {
    // Only kLoaded gets the free-space text; the other outcomes leave it empty.
    result.free_space_text = TargetDriveFreeText(target_folder_text);
  }
  return result;
}

std::string TargetDriveFreeText(const std::string& folder_text) {
  const std::string folder = LongestExistingFolder(folder_text);
  if (folder.empty()) return "TargetDriveFree : ??? Bytes";
  return "TargetDriveFree : " + GroupDigits(FreeSpace(folder)) + " Bytes";
}

}  // namespace vornadel
