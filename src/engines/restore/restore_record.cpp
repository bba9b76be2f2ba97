#include "engines/restore/restore_record.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "common/decimal.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "common/text_lines.h"

namespace vornadel {

namespace {

constexpr const char* kRecordSuffix = ".vornadel-resume";
constexpr const char* kFirstLine = "[VornadelRestore]";
// A record is a few hundred bytes; anything far larger under its name is not one.
constexpr int64_t kLargestRecord = 4096;

// The lines of a record, in order: a section line, then its value.
constexpr const char* kSections[] = {"[FileName]", "[FileSize]",  "[PieceCount]", "[Output]",
                                     "[Synced]",   "[NextPiece]", "[SyncedCRC]"};
constexpr size_t kSectionCount = sizeof kSections / sizeof kSections[0];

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

std::optional<FileIdentity> ParseIdentity(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  const auto device = ParseHex(std::string_view(text).substr(0, blank));
  const auto inode = ParseHex(std::string_view(text).substr(blank + 1));
  if (!device || !inode) return std::nullopt;
  return FileIdentity{*device, *inode};
}

}  // namespace

std::string RestoreRecordPath(const std::string& output_path) {
  return output_path + kRecordSuffix;
}

std::string FormatRestoreRecord(const RestoreRecord& record) {
  char crc[8];
  std::snprintf(crc, sizeof crc, "%04X", static_cast<unsigned>(record.synced_crc));
  // Every line but the source name is ASCII, the same bytes in code page 932.
  const std::vector<Cp932String> values = {
      record.source_name,
      Cp932String(std::to_string(record.source_size)),
      Cp932String(std::to_string(record.piece_count)),
      Cp932String(Hex(record.output.device) + " " + Hex(record.output.inode)),
      Cp932String(std::to_string(record.synced)),
      Cp932String(std::to_string(record.next_piece)),
      Cp932String(crc)};
  std::vector<Cp932String> lines = {Cp932String(kFirstLine)};
  for (size_t i = 0; i < kSectionCount; ++i) {
    lines.push_back(Cp932String(kSections[i]));
    lines.push_back(values[i]);
  }
  return JoinLinesCrLf(lines);
}

std::optional<RestoreRecord> ParseRestoreRecord(const std::string& text) {
  // Every line ends with CR LF: a record cut short is not a record.
  if (!text.ends_with("\r\n")) return std::nullopt;
  const std::vector<Cp932String> lines = SplitLines(text);
  if (lines.size() != 1 + 2 * kSectionCount || lines[0].bytes() != kFirstLine) return std::nullopt;
  for (size_t i = 0; i < kSectionCount; ++i) {
    if (lines[1 + 2 * i].bytes() != kSections[i]) return std::nullopt;
  }
  auto value = [&lines](size_t i) -> const std::string& { return lines[2 + 2 * i].bytes(); };
  constexpr DecimalSyntax kCount{.min = 0};
  constexpr DecimalSyntax kNumber{.min = 1, .max = kInt32Max};
  const auto size = ParseDecimal(value(1), kCount);
  const auto count = ParseDecimal(value(2), {.min = 0, .max = kInt32Max});
  const auto output = ParseIdentity(value(3));
  const auto synced = ParseDecimal(value(4), kCount);
  const auto next = ParseDecimal(value(5), kNumber);
  const auto crc = value(6).size() == 4 ? ParseHex(value(6)) : std::nullopt;
  if (!size || !count || !output || !synced || !next || !crc) return std::nullopt;
  RestoreRecord record;
  record.source_name = Cp932String(value(0));
  record.source_size = *size;
  record.piece_count = static_cast<int32_t>(*count);
  record.output = *output;
  record.synced = *synced;
  record.next_piece = static_cast<int32_t>(*next);
  record.synced_crc = static_cast<uint16_t>(*crc);
  return record;
}

void WriteRestoreRecord(const std::string& output_path, const RestoreRecord& record) {
  WriteWholeFile(RestoreRecordPath(output_path), FormatRestoreRecord(record));
  SyncFolder(FolderOf(output_path));
}

RecordRead ReadRestoreRecord(const std::string& output_path) {
  const std::string path = RestoreRecordPath(output_path);
  RecordRead read;
  if (!EntryExists(path)) return read;
  read.state = RecordState::Foreign;
  if (IsSymbolicLink(path) || IsSpecialFile(path) || FolderExists(path)) return read;
  const int64_t size = FileSizeOrMinusOne(path);
  if (size < 0 || size > kLargestRecord) return read;
  if (std::optional<RestoreRecord> record = ParseRestoreRecord(ReadWholeFile(path))) {
    read.state = RecordState::Found;
    read.record = *record;
  }
  return read;
}

void RemoveRestoreRecord(const std::string& output_path) {
  try {
    if (ReadRestoreRecord(output_path).state == RecordState::Found) {
      DeleteFileQuietly(RestoreRecordPath(output_path));
    }
  } catch (const FsError&) {
    // An unreadable record stays; it cannot mislead a resume, which reads it whole first.
  }
}

}  // namespace vornadel
