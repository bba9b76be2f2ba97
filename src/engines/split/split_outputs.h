// The files a split will write, named and checked before its first byte is written: none may
// be one of its inputs, a symbolic link, a folder or a special file (a FIFO, a device), and no
// piece may take the name of the log or of the CRC32 list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/file.h"
#include "engines/split/split_engine.h"

namespace vornadel {

struct SplitOutputs {
  std::string target;                    // the target folder, with its separator
  std::vector<std::string> piece_names;  // UTF-8, in piece order; none in log-only mode
  bool pieces_keep_names = true;         // false when each piece is renamed after writing
  std::string log_path;
  std::string crc32_list_path;              // "" when no list can be written
  std::vector<std::string> recovery_names;  // UTF-8, in the target folder; none without
  // Names in the target folder that a renamed piece must not take: every planned piece name,
  // the log's and the list's.
  std::unordered_set<std::string> reserved_names;
};

// The outputs of a split of piece_count pieces (as many as the suffixes allow) and of the
// recovery files of those names.
SplitOutputs PlanSplitOutputs(const SplitParams& params, const std::string& target,
                              const std::string& log_folder, int64_t piece_count,
                              const std::vector<std::string>& recovery_names = {});

// The refusal text (UTF-8) for the first output that must not be written: the same file as the
// source (source is the identity of the open source) or as a camouflage image, a symbolic link,
// a folder, a special file, or a piece under the name of the log or of the list. nullopt when every
// output may be written.
std::optional<std::string> RefuseSplitOutputs(const SplitOutputs& outputs,
                                              const FileIdentity& source,
                                              const std::vector<std::string>& images);

}  // namespace vornadel
