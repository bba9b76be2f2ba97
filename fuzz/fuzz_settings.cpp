// The five settings files over arbitrary bytes, loaded as the program starts: only the documented
// errors may come out (a size that is not a number, a line that is not code page 932). Settings
// that load are saved as the program saves them, nothing dropped, and load again to the same
// values; a list file as its editor shows and saves it reads back as it was saved.
//
// Input: a byte whose bits 0 to 4 say which of the files exist (in the order of the file names
// below), then their contents one after another, separated by kSeparator.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/fs_error.h"
#include "fuzz_files.h"
#include "settings/settings.h"

namespace {

using namespace vornadel;

constexpr std::string_view kSeparator = "\xFF\xFE\xFD";
const char* const kFileNames[] = {kExtensionListFile, kSplitSizeListFile, kDistributeSizeListFile,
                                  kMainSettingsFile, kPathSettingsFile};
const char* const kListFiles[] = {kExtensionListFile, kSplitSizeListFile, kDistributeSizeListFile};

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The values that "Vornadel.ini" and "Path.ini" store.
bool SameStoredValues(const Settings& a, const Settings& b) {
  return a.check_free_space == b.check_free_space && a.crc32_list_mode == b.crc32_list_mode &&
         a.default_split_folder_on == b.default_split_folder_on &&
         a.default_split_folder == b.default_split_folder &&
         a.default_restore_folder_on == b.default_restore_folder_on &&
         a.default_restore_folder == b.default_restore_folder &&
         a.check_same_name == b.check_same_name && a.mask_password == b.mask_password &&
         a.log_in_given_folder == b.log_in_given_folder && a.log_folder == b.log_folder &&
         a.announce_end == b.announce_end && a.split_target.items == b.split_target.items &&
         a.resplit_target.items == b.resplit_target.items &&
         a.restore_target.items == b.restore_target.items &&
         a.rename_folder.items == b.rename_folder.items &&
         a.distribute_folder.items == b.distribute_folder.items &&
         a.split_min_size.text == b.split_min_size.text &&
         a.split_max_size.text == b.split_max_size.text;
}

// The text without the line breaks at its end.
std::string_view WithoutFinalBreaks(std::string_view text) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

// A list file through its editor: shown, saved, shown again and saved again. What the first save
// wrote must show again as it was, apart from empty lines at its end: the editor's lines are
// joined by line breaks, and a final line break makes no line, so each save drops one of them
// (they carry no entry).
void EditListFile(const std::string& from, const std::string& to, const char* file_name) {
  std::string shown;
  try {
    shown = ReadListFileText(from, file_name);
  } catch (const EncodingError&) {
    return;
  }
  WriteListFile(to, file_name, shown);
  const std::string saved = ReadListFileText(to, file_name);
  WriteListFile(to, file_name, saved);
  if (WithoutFinalBreaks(ReadListFileText(to, file_name)) != WithoutFinalBreaks(saved)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string in = fuzz::EmptyFolder(fuzz::ScratchFolder() + "in/");
  const std::string out = fuzz::EmptyFolder(fuzz::ScratchFolder() + "out/");
  // The contents, up to five; a file whose bit is set but whose part is missing is empty.
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string_view> parts;
  for (size_t pos = 0; parts.size() < 5;) {
    const size_t end = rest.find(kSeparator, pos);
    parts.push_back(rest.substr(pos, end == std::string_view::npos ? end : end - pos));
    if (end == std::string_view::npos) break;
    pos = end + kSeparator.size();
  }
  parts.resize(5);
  for (size_t i = 0; i < 5; ++i) {
    if (((data[0] >> i) & 1) == 0) continue;
    WriteFile(in + kFileNames[i], parts[i]);
    // The list files go with the saved settings as they are.
    if (i < 3) WriteFile(out + kFileNames[i], parts[i]);
  }

  Settings loaded;
  try {
    LoadSettings(in, loaded);
  } catch (const ConversionError&) {
    return 0;
  } catch (const EncodingError&) {
    return 0;
  }
  SaveSettings(out, loaded);
  if (!SavePathSettings(out, loaded).empty()) std::abort();
  Settings reloaded;
  LoadSettings(out, reloaded);
  if (!SameStoredValues(loaded, reloaded)) std::abort();

  const std::string edited = fuzz::EmptyFolder(fuzz::ScratchFolder() + "edited/");
  for (const char* file_name : kListFiles) {
    if (ListFileExists(in, file_name)) EditListFile(in, edited, file_name);
  }
  return 0;
}
