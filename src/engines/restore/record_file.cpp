/*
 * Writes and reads the small CR LF text records kept beside a restore's output.
 * FormatRecordSections and ParseRecordSections are inverses over the same first line and section
 * names, as FormatFileIdentity and ParseFileIdentity are for a stored identity. ReadRecordFile
 * judges the entry's kind and size before any parser sees its bytes.
 */
#include "engines/restore/record_file.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "common/text_lines.h"

namespace vornadel {

namespace {

// A record is a few hundred bytes; anything far larger under its name is not one.
constexpr int64_t kLargestRecord = 4096;

// Lowercase hexadecimal with no prefix or padding: 0x803 gives "803".
std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

std::optional<uint64_t> ParseHex(std::string_view text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// values.at throws when there are fewer values than sections; any extra values are left out.
std::string FormatRecordSections(const char* first_line, const std::vector<const char*>& sections,
                                 const std::vector<Cp932String>& values) {
  std::vector<Cp932String> lines = {Cp932String(first_line)};
  for (size_t i = 0; i < sections.size(); ++i) {
    lines.push_back(Cp932String(sections[i]));
    lines.push_back(values.at(i));
  }
  return JoinLinesCrLf(lines);
}

std::optional<std::vector<std::string>> ParseRecordSections(
    const std::string& text, const char* first_line, const std::vector<const char*>& sections) {
  // Every line ends with CR LF: a record cut short is not a record.
  if (!text.ends_with("\r\n")) return std::nullopt;
  const std::vector<Cp932String> lines = SplitLines(text);
  // With two sections, exactly five lines must be present: the first line, then a section line and
  // its value, twice.
  if (lines.size() != 1 + 2 * sections.size() || lines[0].bytes() != first_line) {
    return std::nullopt;
  }
  std::vector<std::string> values;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (lines[1 + 2 * i].bytes() != sections[i]) return std::nullopt;
    values.push_back(lines[2 + 2 * i].bytes());
  }
  return values;
}

std::string FormatFileIdentity(const FileIdentity& identity) {
  return Hex(identity.device) + " " + Hex(identity.inode);
}

// Splits at the first blank, so "803 1f4" gives {0x803, 0x1f4}, while "803 1f4 x" fails because
// the second part has trailing text.
std::optional<FileIdentity> ParseFileIdentity(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  const auto device = ParseHex(std::string_view(text).substr(0, blank));
  const auto inode = ParseHex(std::string_view(text).substr(blank + 1));
  if (!device || !inode) return std::nullopt;
  return FileIdentity{*device, *inode};
}

RecordState ReadRecordFile(const std::string& path, std::string& text) {
  if (!EntryExists(path)) return RecordState::Missing;
  if (IsSymbolicLink(path) || IsSpecialFile(path) || FolderExists(path)) {
    return RecordState::Foreign;
  }
  const int64_t size = FileSizeOrMinusOne(path);
  // Checked before reading, so an oversized entry is never read; exactly 4096 bytes still passes.
  // text is left untouched unless the result is Found.
  if (size < 0 || size > kLargestRecord) return RecordState::Foreign;
  text = ReadWholeFile(path);
  return RecordState::Found;
}

}  // namespace vornadel
