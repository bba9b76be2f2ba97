// The names in a folder, hidden ones included, sorted: what a run left there.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vornadel::testing {

// None when the folder does not exist.
inline std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vornadel::testing
