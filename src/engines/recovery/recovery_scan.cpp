/*
 * Turns recovery files into ScannedRecoveryFile records. Scan opens each file and keeps its stamp
 * and metadata status. For a usable file it either streams every parity shard through a
 * UnitCrcCheck to list the units whose CRC-32 fails, or leaves one empty list per shard. Files
 * scanned in one batch share a single description object whenever their descriptions compare equal
 * to one scanned earlier. FindSetDescription then counts, among usable files naming the same
 * source name, size and piece count, which description most of them hold.
 */
#include "engines/recovery/recovery_scan.h"

#include <algorithm>
#include <utility>

#include "common/file.h"
#include "engines/pieces/block_buffer.h"
#include "engines/pieces/piece_stream.h"
#include "engines/recovery/unit_crcs.h"

namespace vornadel {
namespace {

// The parity of a file whose metadata is sound, each unit compared with its CRC-32.
void ScanParity(File& file, const RecoveryFileInfo& info, ScannedRecoveryFile& scanned,
                BlockBuffer& buffer, const StreamTick& tick, uint64_t& done) {
  // A copy of the coding whose stream is one shard long, so units_per_shard gives the unit count
  // of a single shard; parity_crcs lays the shards' CRCs out one shard after another with that
  // many entries each.
  RecoveryCoding shard = info.description.coding;  // the units of one parity shard
  shard.stream_length = shard.shard_length;
  const size_t units = static_cast<size_t>(shard.units_per_shard());
  for (int h = 0; h < info.parity_count; ++h) {
    // Shard h's CRCs start at index h * units of the flat table.
    const auto first = info.parity_crcs.begin() + static_cast<ptrdiff_t>(h) * units;
    const std::vector<uint32_t> crcs(first, first + static_cast<ptrdiff_t>(units));
    // Appended in shard order, so damaged_units[h] belongs to parity shard first_parity + h.
    std::vector<uint64_t>& damaged = scanned.damaged_units.emplace_back();
    UnitCrcCheck check(shard, crcs, 0);
    const uint64_t begin = info.ParityOffsetOf(info.first_parity + h, 0);
    StreamFileRange(file, begin, begin + shard.shard_length, buffer, [&](uint8_t* data, size_t n) {
      // The callback gives a failing unit's byte offset in the shard stream; dividing by unit_size
      // gives its index, e.g. offset 3 * unit_size is unit 3.
      check.Feed(data, n,
                 [&](uint64_t offset, uint64_t) { damaged.push_back(offset / shard.unit_size); });
      // done is shared across a batch, so tick reports the bytes of all files read so far.
      done += n;
      if (tick) tick(done);
    });
  }
}

// read_parity false: the parity is taken as sound (no unit listed as damaged).
ScannedRecoveryFile Scan(const std::string& path, const StreamTick& tick, BlockBuffer& buffer,
                         uint64_t& done, const std::vector<ScannedRecoveryFile>& earlier,
                         bool read_parity) {
  ScannedRecoveryFile scanned;
  scanned.path = path;
  File file = File::OpenRead(path);
  // Taken from the open file before any reading, so a later deletion after use can compare against
  // the file as scanned.
  scanned.stamp = file.Stamp();
  RecoveryFileRead read = ReadRecoveryMetadata(file);
  scanned.status = read.status;
  // An unusable file keeps only path, stamp and status: description stays null and damaged_units
  // empty.
  if (!scanned.usable()) return scanned;
  if (read_parity) {
    ScanParity(file, read.info, scanned, buffer, tick, done);
  } else {
    // One empty list per shard keeps the per-shard indexing valid and DamagedUnitCount at zero.
    scanned.damaged_units.resize(read.info.parity_count);
  }
  scanned.first_parity = read.info.first_parity;
  scanned.parity_count = read.info.parity_count;
  scanned.parity_offset = read.info.parity_offset;
  // An earlier file with an equal description lends its pointer, so the batch holds one copy of
  // the tables and this file's parsed copy is dropped.
  for (const ScannedRecoveryFile& other : earlier) {
    if (other.usable() && *other.description == read.info.description) {
      scanned.description = other.description;
      return scanned;
    }
  }
  scanned.description =
      std::make_shared<const RecoveryDescription>(std::move(read.info.description));
  return scanned;
}

}  // namespace

uint64_t ScannedRecoveryFile::DamagedUnitCount() const {
  uint64_t count = 0;
  for (const auto& units : damaged_units) count += units.size();
  return count;
}

ScannedRecoveryFile ScanRecoveryFile(const std::string& path, const StreamTick& tick,
                                     size_t block_size) {
  BlockBuffer buffer(block_size);
  uint64_t done = 0;
  return Scan(path, tick, buffer, done, {}, true);
}

std::vector<ScannedRecoveryFile> ScanRecoveryFiles(const std::vector<std::string>& paths,
                                                   const StreamTick& tick, size_t block_size) {
  BlockBuffer buffer(block_size);
  uint64_t done = 0;
  std::vector<ScannedRecoveryFile> files;
  for (const std::string& path : paths) {
    // The files scanned so far are passed as earlier, so each file is compared only with those
    // before it.
    files.push_back(Scan(path, tick, buffer, done, files, true));
  }
  return files;
}

std::vector<ScannedRecoveryFile> ReadRecoveryFileHeads(const std::vector<std::string>& paths) {
  BlockBuffer buffer(0);
  uint64_t done = 0;
  std::vector<ScannedRecoveryFile> files;
  for (const std::string& path : paths) {
    // With read_parity false no parity is streamed and nothing is ticked.
    files.push_back(Scan(path, {}, buffer, done, files, false));
  }
  return files;
}

bool DescribesSet(const RecoveryDescription& description, const Header& first_piece) {
  return description.source_name == first_piece.source_name &&
         description.source_size == first_piece.source_size &&
         description.piece_count == first_piece.piece_count;
}

std::shared_ptr<const RecoveryDescription> FindSetDescription(
    const std::vector<ScannedRecoveryFile>& files, const Header& first_piece) {
  // The distinct descriptions of the set and how many files hold each.
  std::vector<std::pair<std::shared_ptr<const RecoveryDescription>, size_t>> found;
  for (const ScannedRecoveryFile& file : files) {
    if (!file.usable() || !DescribesSet(*file.description, first_piece)) continue;
    // Pointer equality spares the deep comparison for files that already share one copy; separate
    // copies that compare equal are still counted together.
    auto same = std::find_if(found.begin(), found.end(), [&](const auto& entry) {
      return entry.first == file.description || *entry.first == *file.description;
    });
    if (same == found.end()) {
      found.emplace_back(file.description, 1);
    } else {
      ++same->second;
    }
  }
  // max_element returns the first of equal counts, so a tie goes to the description met first in
  // files order.
  const auto most = std::max_element(
      found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  // No usable file describing the set gives nullptr.
  return most == found.end() ? nullptr : most->first;
}

std::shared_ptr<const RecoveryDescription> FindSetDescription(
    const std::vector<ScannedRecoveryFile>& files, const Header* reference) {
  if (reference != nullptr) return FindSetDescription(files, *reference);
  // Without a reference, the first usable file's own name, size and piece count stand in for a
  // header, and the count then runs over all files; files naming another set are not counted.
  for (const ScannedRecoveryFile& file : files) {
    if (!file.usable()) continue;
    Header named;
    named.source_name = file.description->source_name;
    named.source_size = file.description->source_size;
    named.piece_count = file.description->piece_count;
    return FindSetDescription(files, named);
  }
  // Reached only when no file is usable.
  return nullptr;
}

}  // namespace vornadel
