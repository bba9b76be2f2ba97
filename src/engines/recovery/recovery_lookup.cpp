#include "engines/recovery/recovery_lookup.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "format/recovery_name.h"

namespace vornadel {
namespace {

// Recovery files number at most 254 (one parity shard each, with one data shard at least).
constexpr int kMaxRecoveryFiles = 254;

// The regular files of folder (symbolic links, folders and special files left out), by name,
// with their sizes.
struct FolderFile {
  std::string name;
  uint64_t size = 0;
};

std::vector<FolderFile> RegularFilesIn(const std::string& folder) {
  std::vector<FolderFile> files;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code status_ec;
    if (!it->is_regular_file(status_ec) || it->is_symlink(status_ec)) continue;
    const uintmax_t size = it->file_size(status_ec);
    if (status_ec) continue;
    files.push_back({it->path().filename().string(), static_cast<uint64_t>(size)});
  }
  std::sort(files.begin(), files.end(),
            [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
  return files;
}

bool NamesSet(const RecoverySetName& name, const Header& set) {
  return name.source_name == set.source_name && name.source_size == set.source_size &&
         name.piece_count == set.piece_count &&
         ((set.flags & kFlagLast) == 0 || name.file_crc == set.file_crc);
}

// The set a file's head names; nullopt too for a file that cannot be read (it is no use).
// stamp, when given, receives the file's stamp as its head was read.
std::optional<RecoverySetName> SetNamedBy(const std::string& path, FileStamp* stamp = nullptr) {
  try {
    File file = File::OpenRead(path);
    if (stamp != nullptr) *stamp = file.Stamp();
    return ReadRecoverySetName(file);
  } catch (const FsError&) {
    return std::nullopt;
  }
}

// Whether the file at path holds piece `index` as the table describes it: its header behind a
// prefix of the image's size. stamp receives the file's stamp as it was read.
bool HoldsPiece(const std::string& path, const RecoveryDescription& d, size_t index,
                std::optional<FileStamp>& stamp) {
  const RecoveryPiece& piece = d.pieces[index];
  Header reference;
  reference.source_name = d.source_name;
  reference.source_size = d.source_size;
  reference.piece_count = d.piece_count;
  reference.piece_number = piece.number;
  Header header;
  HeaderRead read;
  try {
    File file = File::OpenRead(path);
    stamp = file.Stamp();
    read = FindHeader(file, header, reference, uint64_t{piece.image_size} + 1);
  } catch (const FsError&) {
    return false;
  }
  return read.status == kHeaderOk && read.payload_offset == PayloadOffsetInPiece(d, index) &&
         header.piece_name == piece.header_name &&
         header.payload_length == static_cast<int32_t>(piece.payload_length) &&
         header.payload_crc == piece.payload_crc;
}

// The files under base's recovery names in folder (dir: with its separator), whatever they hold.
std::vector<std::string> FilesUnderRecoveryNames(const std::string& dir, const std::string& base) {
  std::vector<std::string> paths;
  for (int n = 1; n <= kMaxRecoveryFiles; ++n) {
    const std::string path = dir + RecoveryFileName(base, n);
    if (FileExists(path) && !FolderExists(path)) paths.push_back(path);
  }
  return paths;
}

}  // namespace

std::vector<std::string> FindRecoveryFiles(const std::string& folder, const std::string& base,
                                           const Header* set) {
  const std::string dir = WithTrailingSeparator(folder);
  std::vector<std::string> paths = FilesUnderRecoveryNames(dir, base);
  std::optional<Header> named;
  if (set != nullptr) {
    named = *set;
  } else {
    for (const std::string& path : paths) {
      if (const auto name = SetNamedBy(path)) {
        named.emplace();
        named->source_name = name->source_name;
        named->source_size = name->source_size;
        named->piece_count = name->piece_count;
        break;
      }
    }
  }
  if (!named) return paths;
  for (const std::string& path : RecoveryFilesNamingSet(dir, *named)) {
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool AnyRecoveryFile(const std::string& folder, const std::string& base) {
  return !FilesUnderRecoveryNames(WithTrailingSeparator(folder), base).empty();
}

std::vector<std::string> RecoveryFilesNamingSet(const std::string& folder, const Header& set) {
  std::vector<std::string> paths;
  for (FileAsRead& file : RecoveryFilesNamingSetAsRead(folder, set)) {
    paths.push_back(std::move(file.path));
  }
  return paths;
}

std::vector<FileAsRead> RecoveryFilesNamingSetAsRead(const std::string& folder, const Header& set) {
  const std::string dir = WithTrailingSeparator(folder);
  std::vector<FileAsRead> found;
  for (const FolderFile& file : RegularFilesIn(dir)) {
    if (file.size < kRecoveryPreambleSize) continue;
    FileStamp stamp;
    const auto name = SetNamedBy(dir + file.name, &stamp);
    if (name && NamesSet(*name, set)) found.push_back({dir + file.name, stamp});
  }
  return found;
}

PieceFiles LocatePieceFiles(const std::string& folder, const RecoveryDescription& description) {
  const std::string dir = WithTrailingSeparator(folder);
  const std::vector<RecoveryPiece>& pieces = description.pieces;
  PieceFiles files;
  files.paths.resize(pieces.size());
  files.found.assign(pieces.size(), false);
  files.stamps.resize(pieces.size());
  std::vector<std::string> taken;  // names given to a piece
  // The table's names first, each where it still holds its piece.
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string utf8 = pieces[i].file_name.ToUtf8OrThrow();
    const std::optional<std::string> name = SafeFinalComponent(utf8);
    if (!name || *name != utf8) ThrowInvalidName(utf8);
    files.paths[i] = dir + *name;
    if (FileExists(files.paths[i]) && !FolderExists(files.paths[i]) &&
        HoldsPiece(files.paths[i], description, i, files.stamps[i])) {
      files.found[i] = true;
      taken.push_back(*name);
    } else {
      files.stamps[i].reset();
    }
  }
  std::sort(taken.begin(), taken.end());
  const auto is_taken = [&](const std::string& name) {
    return std::binary_search(taken.begin(), taken.end(), name);
  };
  // The other files of the folder, each looked at only when its size is that of a piece not
  // found yet.
  std::vector<size_t> unplaced;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!files.found[i]) unplaced.push_back(i);
  }
  std::vector<std::string> placed_elsewhere;
  if (!unplaced.empty()) {
    for (const FolderFile& file : RegularFilesIn(dir)) {
      if (is_taken(file.name)) continue;
      for (auto it = unplaced.begin(); it != unplaced.end(); ++it) {
        const uint64_t length = PayloadOffsetInPiece(description, *it) + pieces[*it].payload_length;
        std::optional<FileStamp> stamp;
        if (file.size != length || !HoldsPiece(dir + file.name, description, *it, stamp)) continue;
        files.stamps[*it] = stamp;
        files.paths[*it] = dir + file.name;
        files.found[*it] = true;
        placed_elsewhere.push_back(file.name);
        unplaced.erase(it);
        break;
      }
      if (unplaced.empty()) break;
    }
  }
  // A piece found nowhere whose table name holds a file that no other piece took: that file,
  // with a damaged header or payload, is the piece.
  std::sort(placed_elsewhere.begin(), placed_elsewhere.end());
  for (size_t i : unplaced) {
    const std::string name = NameOf(files.paths[i]);
    if (!is_taken(name) &&
        !std::binary_search(placed_elsewhere.begin(), placed_elsewhere.end(), name) &&
        FileExists(files.paths[i]) && !FolderExists(files.paths[i])) {
      files.found[i] = true;
      files.stamps[i] = EntryStamp(files.paths[i]);
    }
  }
  return files;
}

}  // namespace vornadel
