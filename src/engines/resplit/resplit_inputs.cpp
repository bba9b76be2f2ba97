/*
 * Derives the re-split inputs from a source path, the divide log and its rows: the suggested
 * target folder, the header template, the sorted plan, the CRC32 list name, the piece extension
 * and the payload total. The functions share no state and call no one another, apart from the
 * private character trimmer used by the list name.
 */
#include "engines/resplit/resplit_inputs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "common/cp932.h"
#include "common/file_list.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "common/visible_text.h"
#include "engines/resplit/resplit_engine.h"

namespace vornadel {
namespace {

// Drops the last n characters (code points) of a UTF-8 text.
std::string DropLastCharacters(std::string text, size_t n) {
  // A UTF-8 continuation byte has the form 10xxxxxx, so stripping these and then one more byte
  // removes exactly one code point.
  auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  while (n > 0 && !text.empty()) {
    // The continuation bytes of the last character, then its first byte.
    while (!text.empty() && continuation(text.back())) text.pop_back();
    // An exhausted text ends the loop early, so dropping 3 from "ab" gives "".
    if (!text.empty()) text.pop_back();
    --n;
  }
  return text;
}

}  // namespace

std::string SuggestedTargetFolder(const std::string& source_path) {
  return WithTrailingSeparator(OpenDialogFolder(source_path));
}

Header HeaderTemplate(const LogInfomation& info, size_t row_count) {
  Header header;
  header.source_name = info.FileName;
  header.source_size = info.FileSize;
  header.file_crc = info.FileCRC;
  // The count is taken from the log's rows, not from the plan, so first and last flags follow the
  // whole set.
  header.piece_count = static_cast<int32_t>(row_count);
  return header;
}

std::vector<Cp932String> SortedPlanRows(const std::vector<Cp932String>& rows) {
  std::vector<std::pair<std::string, Cp932String>> keyed;
  for (const Cp932String& row : rows) keyed.emplace_back(row.ToUtf8ForDisplay(), row);
  // The stable sort keeps the input order for rows whose display keys compare equal.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
  std::vector<Cp932String> sorted;
  for (const auto& [key, row] : keyed) {
    // Rows equal in bytes need not end up adjacent, because other rows can compare equal between
    // them, so each row is looked up in the whole output.
    if (std::find(sorted.begin(), sorted.end(), row) == sorted.end()) sorted.push_back(row);
  }
  return sorted;
}

std::string Crc32ListNameOfSet(const Cp932String& first_piece_name) {
  const std::string name = first_piece_name.ToUtf8OrThrow();
  const size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  std::string lower = extension;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  // ".000" must match exactly, while ".aaa" matches in any case; "movie000.jpg" gives base
  // "movie000", then "movie", then "movie.crc".
  if (extension != ".000" && lower != ".aaa") base = DropLastCharacters(base, 3);
  const auto safe = SafeFinalComponent(base + ".crc");
  if (!safe) ThrowInvalidName(base + ".crc");
  return *safe;
}

std::string PieceExtension(const Cp932String& piece_name) {
  const std::string& bytes = piece_name.bytes();
  const size_t dot = bytes.rfind('.');
  if (dot == std::string::npos) return std::string();
  return Cp932ToUtf8(bytes.substr(dot)).value_or(std::string());
}

int64_t PlannedPayloadBytes(const std::vector<Cp932String>& plan_rows) {
  int64_t total = 0;
  // Every row is fully parsed, so a bad row throws here before anything is run.
  for (const Cp932String& row : plan_rows) total += ParsePlanRow(row).length;
  return total;
}

}  // namespace vornadel
