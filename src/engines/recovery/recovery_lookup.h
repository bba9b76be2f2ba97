// Where the files of a set are in its folder when names cannot be trusted: the recovery files
// under their own names or, renamed, by the set their first bytes name; the pieces under the
// names the recovery table gives or, renamed since, by their headers. Only the set's folder is
// looked at, and of each file only its head (a recovery file's preamble, a piece's camouflage
// prefix and header), never a whole file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/file.h"
#include "format/piece_header.h"
#include "format/recovery_file.h"

namespace vornadel {

// The recovery files of a set in folder: those under base's names (whatever they hold) and
// every other regular file of the folder whose head names the set (source name, source size and
// piece count as `set` has them; the whole-file CRC-16 too when `set` is the last piece's
// header). set nullptr: the set that the first file under base's names names, if any. Symbolic
// links are not followed. Sorted by name. Throws FsError when a file cannot be read.
std::vector<std::string> FindRecoveryFiles(const std::string& folder, const std::string& base,
                                           const Header* set = nullptr);

// Whether FindRecoveryFiles without a set would find any: whether a file lies under base's names
// in folder. No file is read.
bool AnyRecoveryFile(const std::string& folder, const std::string& base);

// The regular files of folder, whatever their names, whose heads name the set (source name,
// source size and piece count as `set` has them; the whole-file CRC-16 too when `set` is the
// last piece's header). Symbolic links are not followed. Sorted by name.
std::vector<std::string> RecoveryFilesNamingSet(const std::string& folder, const Header& set);

// A file found by its head, with its stamp as it was when its head was read: what may be deleted
// later is only the file that was read (DeleteIfUnchanged).
struct FileAsRead {
  std::string path;
  FileStamp stamp;
};

// RecoveryFilesNamingSet, each file with its stamp.
std::vector<FileAsRead> RecoveryFilesNamingSetAsRead(const std::string& folder, const Header& set);

// The file of each piece of the described set in folder.
struct PieceFiles {
  std::vector<std::string> paths;  // one per piece, in order
  // Whether the piece has a file at its path. A piece that has none keeps the table's name,
  // where another piece's file may be (names swapped): nothing may be written there for it.
  std::vector<bool> found;
  // For each piece found, its file as it was when its head was looked at (nullopt otherwise).
  std::vector<std::optional<FileStamp>> stamps;
};

// Each piece is where the table's name holds it (its header as the table describes it: set,
// number, name, payload length and CRC-16, behind a prefix of the image's size); otherwise in a
// regular file of the folder, under another name, of the piece's length that holds it; otherwise
// under the table's name when a file no other piece took is there (a piece whose header or
// payload is damaged). No file is given to two pieces.
PieceFiles LocatePieceFiles(const std::string& folder, const RecoveryDescription& description);

}  // namespace vornadel
