#include "common/path_text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/file.h"

namespace vornadel {

namespace {
constexpr size_t kFolderHistoryLimit = 8;

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

std::string WithTrailingSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != kSeparator) folder.push_back(kSeparator);
  return folder;
}

std::string FolderOf(const std::string& path) {
  const size_t at = path.rfind(kSeparator);
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string NameOf(const std::string& path) {
  const size_t at = path.rfind(kSeparator);
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::optional<std::string> SafeFinalComponent(std::string_view name) {
  // A NUL would end the name early when it reaches the file system: a different file.
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  const size_t at = name.find_last_of("/\\");
  std::string_view last = at == std::string_view::npos ? name : name.substr(at + 1);
  // A drive part such as "C:" (one letter and a colon at the start of the component). Other
  // colons are ordinary characters of a Linux name.
  if (last.size() >= 2 && IsAsciiLetter(last[0]) && last[1] == ':') last.remove_prefix(2);
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  return std::string(last);
}

bool NameReadsAsPath(std::string_view name) {
  if (name.find_first_of("/\\") != std::string_view::npos) return true;
  return name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':';
}

void RememberFolder(std::vector<std::string>& items, std::string& text, const std::string& folder,
                    bool keep_position) {
  if (items.empty()) {
    items.push_back(folder);
    return;
  }
  const auto match = std::find(items.begin(), items.end(), folder);
  if (match != items.end()) {
    if (keep_position) return;
    items.erase(match);
    items.insert(items.begin(), folder);
    text = folder;
    return;
  }
  if (items.size() >= kFolderHistoryLimit) items.pop_back();
  items.insert(items.begin(), folder);
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  std::string text = absolute.string();
  // Keep a trailing separator that was typed (it marks a folder).
  if (path.back() == kSeparator && (text.empty() || text.back() != kSeparator)) {
    text += kSeparator;
  }
  return text;
}

std::string OpenDialogFolder(const std::string& path) {
  const size_t at = path.rfind(kSeparator);
  if (at == std::string::npos) return std::string();
  if (at == 0) return std::string(1, kSeparator);  // the root keeps its separator
  return path.substr(0, at);
}

std::string LongestExistingFolder(const std::string& text) {
  // Only an absolute path: a relative one would depend on the current folder, which this very
  // rule changes.
  if (text.empty() || text.front() != kSeparator) return std::string();
  std::string rest = text;
  while (!rest.empty()) {
    if (FolderExists(rest)) return rest;
    rest.pop_back();
  }
  return std::string();
}

}  // namespace vornadel
