// Writing the recovery files of a set: the parity from the encoder into its place in each file,
// the CRC-32 of every parity unit on the way, and the metadata last, so that a file cut short by
// a crash or a full disk never reads as a recovery file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/file.h"
#include "engines/recovery/recovery_encoder.h"
#include "format/crc32_list.h"
#include "format/recovery_file.h"

namespace vornadel {

// One recovery file to write and the parity shards it holds.
struct RecoveryFileTarget {
  std::string path;  // UTF-8
  uint16_t first_parity = 0;
  uint16_t parity_count = 1;
};

// One file per parity shard, each named RecoveryFileName(base, shard + 1) in folder (which ends
// with the separator): "movie.r01_.vrec", "movie.r02_.vrec", …
std::vector<RecoveryFileTarget> OneFilePerShard(const std::string& folder, const std::string& base,
                                                const RecoveryCoding& coding);

class RecoveryFilesWriter : public ParitySink {
 public:
  // Creates the files. replace: a regular file of a target's name is replaced; otherwise a file
  // is created only when nothing is under its name. description gives the counts and the lengths
  // of the texts, which place the parity in each file; its values may still change until
  // Complete (a split learns the CRCs and the renamed pieces' names as it goes). Throws FsError,
  // after removing what it created, when a file cannot be created.
  RecoveryFilesWriter(const RecoveryDescription& description,
                      const std::vector<RecoveryFileTarget>& targets, bool replace);
  // Removes every file that was not completed.
  ~RecoveryFilesWriter() override;

  // Parity shards that no target holds are dropped.
  void WriteParity(int shard, uint64_t offset, const uint8_t* data, size_t n) override;

  // After all the parity: writes each file's metadata from description, which must be complete
  // (its unit CRCs too) and place the parity where the constructor's did, makes the file durable
  // and closes it.
  void Complete(const RecoveryDescription& description);

  // The CRC-32 and size of each file as written, in target order, once completed (for the CRC32
  // list).
  std::vector<FileSum> Sums() const;

 private:
  class Output;
  std::vector<std::unique_ptr<Output>> outputs_;
  bool completed_ = false;
};

// The whole write for a stream that is read from stream: the writer over targets, the parity of
// EncodeStream into it, the unit CRCs into description, Complete.
std::vector<FileSum> WriteRecoveryFiles(RecoveryDescription& description,
                                        PayloadStreamReader& stream,
                                        const std::vector<RecoveryFileTarget>& targets,
                                        bool replace, const StreamTick& tick = {});

}  // namespace vornadel
