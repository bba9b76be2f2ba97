#include "engines/restore/error_list.h"

#include <algorithm>

#include "common/cp932.h"
#include "common/decimal.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "common/text_lines.h"

namespace vornadel {

namespace {

// Index of the last banner line, or nullopt.
std::optional<size_t> LastBanner(const std::vector<std::string>& details) {
  for (size_t i = details.size(); i > 0; --i) {
    if (details[i - 1] == kErrorListBanner) return i - 1;
  }
  return std::nullopt;
}

// Drops the last n code points of a UTF-8 text; nullopt when it has fewer than n + 1.
std::optional<std::string> DropLastCharacters(const std::string& text, size_t n) {
  size_t end = text.size();
  for (size_t k = 0; k < n; ++k) {
    if (end == 0) return std::nullopt;
    --end;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  if (end == 0) return std::nullopt;
  return text.substr(0, end);
}

// The value of a details line: the text after the first " : ".
std::optional<std::string> ValueOf(const std::string& line) {
  size_t at = line.find(" : ");
  if (at == std::string::npos) return std::nullopt;
  return line.substr(at + 3);
}

// A number value: up to the first ASCII blank, "," removed (the error names the text without
// them).
std::optional<int64_t> NumberOf(const std::string& line) {
  auto value = ValueOf(line);
  if (!value) return std::nullopt;
  std::string text = value->substr(0, value->find(' '));
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  return ParseDecimalOrThrow(text, {.sign = DecimalSign::kMinus});
}

}  // namespace

const std::vector<std::string>& ErrorListBlock() {
  static const std::vector<std::string> block = {
      "",
      kErrorListBanner,
      "― ： 不足ファイル",
      "△ ： ヘッダエラー",
      "Ｘ ： ＣＲＣエラー",
      "？ ： 未知のファイル",
      "",
  };
  return block;
}

void RemoveErrorListBlock(std::vector<std::string>& details) {
  auto banner = LastBanner(details);
  if (!banner) return;
  size_t keep = *banner;
  // The empty separator in front of the banner belongs to the block.
  if (keep > 0 && details[keep - 1].empty()) --keep;
  details.resize(keep);
}

void AppendErrorListBlock(std::vector<std::string>& details) {
  const auto& block = ErrorListBlock();
  details.insert(details.end(), block.begin(), block.end());
}

std::vector<std::string> ErrorListRows(const std::vector<std::string>& details) {
  auto banner = LastBanner(details);
  if (!banner) return {};
  // Banner, four legend lines, the empty line after them; the rows follow.
  size_t first = *banner + 6;
  if (first >= details.size()) return {};
  return std::vector<std::string>(details.begin() + static_cast<std::ptrdiff_t>(first),
                                  details.end());
}

std::vector<std::string> ErrorListRowNames(const std::vector<std::string>& details) {
  std::vector<std::string> names;
  for (const auto& row : ErrorListRows(details)) {
    if (auto name = DropLastCharacters(row, 3)) names.push_back(*name);
  }
  return names;
}

bool HasErrorListRows(const std::vector<std::string>& details) {
  return !ErrorListRows(details).empty();
}

std::string ErrorListFileName(const std::string& chosen_path) {
  std::string name = NameOf(chosen_path);
  if (name.find('.') == std::string::npos) return chosen_path + ".err";
  return chosen_path;
}

void SaveErrorList(const std::string& path, const std::vector<std::string>& details, bool replace) {
  std::vector<Cp932String> lines;
  lines.reserve(details.size());
  for (const auto& line : details) lines.push_back(Cp932String::FromUtf8OrThrow(line));
  WriteTextLines(path, lines, replace);
}

std::vector<std::string> LoadErrorList(const std::string& path) {
  std::vector<std::string> details;
  for (const Cp932String& line : ReadTextLines(path)) details.push_back(line.ToUtf8OrThrow());
  return details;
}

ErrorListHead ReadErrorListHead(const std::vector<std::string>& lines) {
  ErrorListHead head;
  if (lines.size() > 0) {
    if (auto value = ValueOf(lines[0])) head.folder = WithTrailingSeparator(*value);
  }
  if (lines.size() > 1) {
    if (auto value = ValueOf(lines[1])) head.source_name = Cp932String::FromUtf8OrThrow(*value);
  }
  if (lines.size() > 2) head.source_size = NumberOf(lines[2]);
  if (lines.size() > 3) {
    if (auto count = NumberOf(lines[3])) {
      if (*count < INT32_MIN || *count > INT32_MAX) ThrowNotInteger(ValueOf(lines[3]).value());
      head.piece_count = static_cast<int32_t>(*count);
    }
  }
  return head;
}

}  // namespace vornadel
