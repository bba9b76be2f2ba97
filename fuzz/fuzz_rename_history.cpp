// A rename history (.rnh) over arbitrary lines, loaded and undone in a folder of the target's own:
// whatever the lines name, the undo renames only files of the history's folder, never replaces
// one and never loses one; it fails only with a file-system error. What is left is saved as the
// tab saves it, and a saved history loaded and saved again gives the same bytes.
//
// Input: the lines of the history after its first line, which always names the target's folder
// (a history names any folder; here the undo must not roam the machine).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "common/fs_error.h"
#include "common/sinks.h"
#include "common/text_lines.h"
#include "engines/rename/rename_list.h"
#include "fuzz_files.h"

namespace {

namespace fs = std::filesystem;

// The files of the folder in which the undo works, by name and content.
const char* const kFiles[][2] = {
    {"movie.000", "0"}, {"movie.003", "3"}, {"x7q2.aab", "b"}, {"a > b", "s"}, {"..0", "d"}};

class NoMessages : public vornadel::MessageSink {
 public:
  bool Show(const vornadel::Message&) override { return true; }
};

std::string ContentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The contents of the regular files of a folder; aborts on anything else in it.
std::multiset<std::string> ContentsOf(const fs::path& folder) {
  std::multiset<std::string> contents;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.is_symlink()) std::abort();
    contents.insert(ContentOf(entry.path()));
  }
  return contents;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string SavedBytes(const vornadel::RenameList& list, const std::string& path) {
  list.SaveHistory(path);
  return ContentOf(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vornadel;
  // root/work/ holds the files; root/outside is a file beside the folder that no line may reach.
  const std::string root = fuzz::EmptyFolder(fuzz::ScratchFolder() + "rename/");
  const std::string work = fuzz::EmptyFolder(root + "work/");
  std::multiset<std::string> before;
  for (const auto& file : kFiles) {
    WriteFile(work + file[0], file[1]);
    before.insert(file[1]);
  }
  WriteFile(root + "outside", "outside");
  const std::string history = root + "history.rnh";
  WriteFile(history, work + "\r\n" + std::string(reinterpret_cast<const char*>(data), size));

  RenameList list;
  list.LoadHistory(history);
  NoMessages messages;
  try {
    list.Undo(messages, /*announce_end=*/false);
  } catch (const FsError&) {
  }
  size_t entries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    static_cast<void>(entry);
    ++entries;
  }
  if (entries != 3 || ContentOf(root + "outside") != "outside" || ContentsOf(work) != before) {
    std::abort();
  }

  // What the undo left is saved; a saved history reads back to the same bytes.
  const std::string first = SavedBytes(list, root + "saved.rnh");
  RenameList again;
  again.LoadHistory(root + "saved.rnh");
  if (SavedBytes(again, root + "saved-again.rnh") != first) std::abort();
  return 0;
}
