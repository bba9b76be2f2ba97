/*
 * Turns a restore record into its text and back, and keeps that text in a file whose name is the
 * output's name plus a fixed suffix. FormatRestoreRecord writes a first line and seven
 * section/value pairs through FormatRecordSections. ParseRestoreRecord reads them back through
 * ParseRecordSections and accepts the record only when every value parses within its range.
 * WriteRestoreRecord makes both the file and its folder entry durable; RemoveRestoreRecord deletes
 * only a file that reads back as a record.
 */
#include "engines/restore/restore_record.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "common/decimal.h"
#include "common/fs_error.h"
#include "common/path_text.h"

namespace vornadel {

namespace {

constexpr const char* kRecordSuffix = ".vornadel-resume";
constexpr const char* kFirstLine = "[VornadelRestore]";
// The lines of a record, in order: a section line, then its value.
const std::vector<const char*> kSections = {"[FileName]", "[FileSize]",  "[PieceCount]", "[Output]",
                                            "[Synced]",   "[NextPiece]", "[SyncedCRC]"};

// Accepts exactly four hexadecimal digits: "00A3" gives 0x00A3, while "A3", "+0A3" or "00A3 " are
// refused by the length or end check.
std::optional<uint16_t> ParseCrc(const std::string& text) {
  uint16_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.size() != 4 || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string RestoreRecordPath(const std::string& output_path) {
  return output_path + kRecordSuffix;
}

std::string FormatRestoreRecord(const RestoreRecord& record) {
  char crc[8];
  // %04X pads to four upper-case digits, so ParseCrc reads back exactly what is written here: 0x3A
  // becomes "003A"; eight bytes hold the four digits and the terminator.
  std::snprintf(crc, sizeof crc, "%04X", static_cast<unsigned>(record.synced_crc));
  // Every line but the source name is ASCII, the same bytes in code page 932.
  return FormatRecordSections(
      kFirstLine, kSections,
      {record.source_name, Cp932String(std::to_string(record.source_size)),
       Cp932String(std::to_string(record.piece_count)),
       Cp932String(FormatFileIdentity(record.output)), Cp932String(std::to_string(record.synced)),
       Cp932String(std::to_string(record.next_piece)), Cp932String(crc)});
}

std::optional<RestoreRecord> ParseRestoreRecord(const std::string& text) {
  const std::optional<std::vector<std::string>> values =
      ParseRecordSections(text, kFirstLine, kSections);
  if (!values) return std::nullopt;
  auto value = [&values](size_t i) -> const std::string& { return (*values)[i]; };
  // kCount sets only a lower bound of zero; kNumber keeps next_piece in 1..kInt32Max, so its cast
  // to int32_t below keeps its value.
  constexpr DecimalSyntax kCount{.min = 0};
  constexpr DecimalSyntax kNumber{.min = 1, .max = kInt32Max};
  const auto size = ParseDecimal(value(1), kCount);
  // The piece count may be zero here, and its upper bound of kInt32Max lets the cast to int32_t
  // keep the value.
  const auto count = ParseDecimal(value(2), {.min = 0, .max = kInt32Max});
  const auto output = ParseFileIdentity(value(3));
  const auto synced = ParseDecimal(value(4), kCount);
  const auto next = ParseDecimal(value(5), kNumber);
  const auto crc = ParseCrc(value(6));
  // A single value that fails to parse makes the whole text count as not a record.
  if (!size || !count || !output || !synced || !next || !crc) return std::nullopt;
  RestoreRecord record;
  record.source_name = Cp932String(value(0));
  record.source_size = *size;
  record.piece_count = static_cast<int32_t>(*count);
  record.output = *output;
  record.synced = *synced;
  record.next_piece = static_cast<int32_t>(*next);
  record.synced_crc = *crc;
  return record;
}

void WriteRestoreRecord(const std::string& output_path, const RestoreRecord& record) {
  WriteWholeFile(RestoreRecordPath(output_path), FormatRestoreRecord(record));
  // Syncing the folder makes the record's name durable as well as its bytes, so a record written
  // before pieces are deleted survives a crash.
  SyncFolder(FolderOf(output_path));
}

RecordRead ReadRestoreRecord(const std::string& output_path) {
  return ReadRecordAs<RecordRead>(RestoreRecordPath(output_path), ParseRestoreRecord);
}

void RemoveRestoreRecord(const std::string& output_path) {
  try {
    // Missing and Foreign results are left alone, so a file of someone else's under the record's
    // name is never deleted.
    if (ReadRestoreRecord(output_path).state == RecordState::Found) {
      DeleteFileQuietly(RestoreRecordPath(output_path));
    }
  } catch (const FsError&) {
    // An unreadable record stays; it cannot mislead a resume, which reads it whole first.
  }
}

}  // namespace vornadel
