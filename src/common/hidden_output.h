// A file written under a hidden name beside the name it is to take (HiddenNameBeside), so that
// nothing is under that name until the file is complete: it takes the name at the end, or is
// removed.
#pragma once

#include <string>

#include "common/file.h"

namespace vornadel {

class HiddenOutput {
 public:
  // The ending of the hidden name: HiddenNameBeside(name, kEnding).
  static constexpr const char* kEnding = ".part";

  // Creates the file, exclusively, under a hidden name beside name in folder (which ends with
  // the separator). Throws FsError.
  HiddenOutput(const std::string& folder, const std::string& name);
  // Closes the file and removes it unless it took its name.
  ~HiddenOutput();
  HiddenOutput(const HiddenOutput&) = delete;
  HiddenOutput& operator=(const HiddenOutput&) = delete;

  File& file() { return file_; }
  const std::string& path() const { return path_; }
  // Whether the bytes reach the disk before the file takes its name.
  enum class Durability { Synced, Unsynced };

  // Syncs and closes the file; nothing once it is closed. Throws FsError.
  void Close();
  // Closes the file (synced unless Unsynced) and gives it the name target: a file there is
  // replaced only with replace. False, with errno, when another file has the name and replace
  // is off; throws FsError when a replacing rename fails.
  bool Name(const std::string& target, bool replace, Durability durability = Durability::Synced);

 private:
  std::string path_;
  File file_;
  bool named_ = false;
};

}  // namespace vornadel
