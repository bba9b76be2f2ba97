// What the fuzz targets of the text files share: the input as a file that the program opens like
// any other, and a folder of the process's own for what a target writes.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vornadel::fuzz {

// A path under which data[0 .. size-1] reads as a regular file: a memory file of this process,
// rewritten for every input (nothing touches the disk).
inline std::string AsFile(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("fuzz-input", 0);
  if (fd < 0) std::abort();
  if (ftruncate(fd, 0) != 0) std::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t put = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (put <= 0) std::abort();
    done += static_cast<size_t>(put);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

// An empty folder of this process (ends with "/"), made on the first call and removed with
// everything in it when the process ends normally. Its name is never destroyed, so that the
// removal at exit can still read it.
inline const std::string& ScratchFolder() {
  static const std::string* const folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / "vornadel-fuzz-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    auto* made = new std::string(name + "/");
    std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
    return made;
  }();
  return *folder;
}

// Empties folder (made when missing) and returns it.
inline std::string EmptyFolder(const std::string& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace vornadel::fuzz
