// Looking at the recovery files that are present: their metadata, and the CRC-32 of every parity
// unit they hold, so that a damaged file is left out and a damaged unit counts as missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/file.h"
#include "engines/recovery/payload_stream.h"
#include "format/piece_header.h"
#include "format/recovery_file.h"

namespace vornadel {

struct ScannedRecoveryFile {
  std::string path;  // UTF-8
  RecoveryFileStatus status = RecoveryFileStatus::NotARecoveryFile;
  FileStamp stamp;  // the file as it was read (what a deletion after use may delete)
  // The rest only when usable. The files of one set scanned together share one description.
  std::shared_ptr<const RecoveryDescription> description;
  uint16_t first_parity = 0;
  uint16_t parity_count = 0;
  uint64_t parity_offset = 0;
  // For each parity shard it holds, in order, the units whose CRC-32 does not match, ascending.
  std::vector<std::vector<uint64_t>> damaged_units;

  bool usable() const { return status == RecoveryFileStatus::Ok; }
  uint64_t DamagedUnitCount() const;
};

// Reads the file's metadata and, when it is sound, all of its parity in blocks (block_size 0:
// kDefaultBlockSize). Throws FsError when the file cannot be opened or read.
ScannedRecoveryFile ScanRecoveryFile(const std::string& path, const StreamTick& tick = {},
                                     size_t block_size = 0);

// ScanRecoveryFile for each path, the files with equal descriptions sharing one copy (it holds
// the set's tables, a few MiB for a large set). tick counts the bytes of all files.
std::vector<ScannedRecoveryFile> ScanRecoveryFiles(const std::vector<std::string>& paths,
                                                   const StreamTick& tick = {},
                                                   size_t block_size = 0);

// ScanRecoveryFiles without reading the parity: the metadata of each file, every parity unit
// taken as sound. For a run that checks each parity unit as it uses it (a rebuilt unit is
// compared with its CRC-32) and starts again from ScanRecoveryFiles when one does not match.
std::vector<ScannedRecoveryFile> ReadRecoveryFileHeads(const std::vector<std::string>& paths);

// Whether a recovery set describes the set whose first piece has this header: the same source
// name, source size and piece count.
bool DescribesSet(const RecoveryDescription& description, const Header& first_piece);

// The description of the set whose first piece has this header, as the most usable files among
// files hold it; nullptr when none does.
std::shared_ptr<const RecoveryDescription> FindSetDescription(
    const std::vector<ScannedRecoveryFile>& files, const Header& first_piece);

// FindSetDescription of the set that reference names (any piece's header) or, without one
// (nullptr: no piece could be read), of the set that the first usable file names.
std::shared_ptr<const RecoveryDescription> FindSetDescription(
    const std::vector<ScannedRecoveryFile>& files, const Header* reference);

}  // namespace vornadel
