/*
 * Writes and reads the partial-output record as a first line followed by six fixed sections, using
 * the shared record-file helpers, at a hidden name derived from the output's name.
 * FormatPartialRecord and ParsePartialRecord mirror each other. The numbers are written as
 * decimals, and the hidden name is converted between UTF-8 and code page 932. A missing birth time
 * is written as "-".
 */
#include "engines/restore/partial_record.h"

#include <vector>

#include "common/decimal.h"
#include "common/hidden_names.h"
#include "common/path_text.h"

namespace vornadel {

namespace {

constexpr const char* kRecordEnding = ".vornadel-partial";
constexpr const char* kFirstLine = "[VornadelPartial]";
// The values written and the indexes read follow this order, so moving a section means changing
// both functions.
const std::vector<const char*> kSections = {"[FileName]", "[FileSize]", "[PieceCount]",
                                            "[Partial]",  "[Identity]", "[Created]"};
// The value of [Created] for a file system that keeps no birth times.
constexpr const char* kNoBirthTime = "-";

}  // namespace

RestoredSet SetOfHeader(const Header& header) {
  return {header.source_name, header.source_size, header.piece_count};
}

std::string PartialRecordPath(const std::string& output_path) {
  return FolderOf(output_path) + FixedHiddenNameBeside(NameOf(output_path), kRecordEnding);
}

std::optional<std::string> FormatPartialRecord(const PartialRecord& record) {
  const std::optional<Cp932String> hidden_name = Cp932String::FromUtf8(record.hidden_name);
  // Only the hidden name can fail here; the source name is already held in code page 932.
  if (!hidden_name) return std::nullopt;
  return FormatRecordSections(
      kFirstLine, kSections,
      {record.set.source_name, Cp932String(std::to_string(record.set.source_size)),
       Cp932String(std::to_string(record.set.piece_count)), *hidden_name,
       Cp932String(FormatFileIdentity(record.identity)),
       Cp932String(record.created ? std::to_string(*record.created) : std::string(kNoBirthTime))});
}

std::optional<PartialRecord> ParsePartialRecord(const std::string& text) {
  const std::optional<std::vector<std::string>> values =
      ParseRecordSections(text, kFirstLine, kSections);
  if (!values) return std::nullopt;
  const auto size = ParseDecimal((*values)[1], {.min = 0});
  // Capping the count at kInt32Max keeps the later int32_t cast from overflowing.
  const auto count = ParseDecimal((*values)[2], {.min = 0, .max = kInt32Max});
  const auto hidden_name = Cp932String((*values)[3]).ToUtf8();
  const auto identity = ParseFileIdentity((*values)[4]);
  const std::string& created_text = (*values)[5];
  // A text of "-" means no birth time; any other text must parse as a signed decimal.
  const auto created = created_text == kNoBirthTime
                           ? std::optional<int64_t>()
                           : ParseDecimal(created_text, {.sign = DecimalSign::kMinus});
  // One bad field rejects the whole record.
  if (!size || !count || !hidden_name || !identity) return std::nullopt;
  // A failed parse and "-" both leave created empty, so this check tells them apart.
  if (!created && created_text != kNoBirthTime) return std::nullopt;
  PartialRecord record;
  record.set = {Cp932String((*values)[0]), *size, static_cast<int32_t>(*count)};
  record.hidden_name = *hidden_name;
  record.identity = *identity;
  record.created = created;
  return record;
}

PartialRecordRead ReadPartialRecord(const std::string& output_path) {
  return ReadRecordAs<PartialRecordRead>(PartialRecordPath(output_path), ParsePartialRecord);
}

}  // namespace vornadel
