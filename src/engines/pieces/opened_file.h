// What a file handed to the program at start (its command line, a file manager's "open with")
// is, and so which tab takes it.
#pragma once

#include <string>

#include "common/translate.h"

namespace vornadel {

enum class OpenedFileKind {
  kMissing,    // nothing exists at the path
  kFolder,     // a folder: no tab opens one
  kDivideLog,  // a divide log: the Re-split tab loads it
  kPiece,      // a file whose piece header reads: the Restore tab inspects it
  kOther,      // any other file: the Split tab takes it as its source
};

// The refusals shown for a path that names no file; the path follows on the next line.
inline constexpr const char* kOpenedFileMissingText = N_("指定されたファイルは存在しません");
inline constexpr const char* kOpenedFileIsFolderText = N_("指定されたものはファイルではありません");

// Reads at most the head of the file: the first line for a divide log, and as far as a piece
// header can start behind a camouflage image (kCamouflageSizeLimit) for a piece. A header of a
// newer version does not count: this program cannot read it, and the signature alone also turns
// up in ordinary text. Files that are not regular files (devices, pipes) are never read and
// count as kOther. Throws FsError when a regular file cannot be read.
OpenedFileKind ClassifyOpenedFile(const std::string& path);

}  // namespace vornadel
