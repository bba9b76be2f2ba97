#include "common/program_files.h"

#include <filesystem>
#include <system_error>

#include "common/path_text.h"

#ifndef VORNADEL_DATA_FROM_PROGRAMS
#define VORNADEL_DATA_FROM_PROGRAMS "../share"
#endif

namespace vornadel {

// Finds the running executable through the Linux /proc/self/exe link, and derives the data folder
// by appending a relative step to its folder as text, without resolving "..".
std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // A failed or empty read yields "", which ProgramDataFolder then passes on as its own result.
  if (error || program.empty()) return std::string();
  return WithTrailingSeparator(program.parent_path().string());
}

std::string ProgramDataFolder() {
  const std::string programs = ProgramFolder();
  if (programs.empty()) return std::string();
  return WithTrailingSeparator(programs + VORNADEL_DATA_FROM_PROGRAMS);
}

}  // namespace vornadel
