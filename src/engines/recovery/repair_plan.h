// What the recovery files present can do for a damaged set: which codewords lost which data
// shards, which intact parity shards each can use, and from that the bytes that can be rebuilt
// and how much more recovery data a full repair would need.
//
// Codewords are grouped into segments in which nothing changes: the same data shards lost, the
// same parity shards intact in the same files. A segment is repairable when it has at least as
// many intact parity shards as lost data shards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engines/recovery/recovery_scan.h"
#include "engines/recovery/stream_damage.h"
#include "format/recovery_file.h"

namespace vornadel {

struct RepairAssessment {
  uint64_t bytes_lost = 0;         // stream bytes missing or damaged
  uint64_t bytes_recoverable = 0;  // of those, the bytes the recovery files present rebuild
  // Intact parity shards that a full repair needs beyond those present (recovery files of one
  // shard each), and their bytes.
  int more_shards_needed = 0;
  uint64_t more_bytes_needed = 0;
  int usable_files = 0;  // recovery files of this set whose metadata is sound

  bool repairable() const { return bytes_recoverable == bytes_lost; }
};

// Where the parity of one shard is read from.
struct ParityLocation {
  std::string path;
  uint16_t first_parity = 0;
  uint64_t parity_offset = 0;
};

class RepairPlan {
 public:
  struct ParitySource {
    int shard = 0;    // parity shard, from 0
    size_t file = 0;  // index into files()
  };
  struct Segment {
    uint64_t first_unit = 0;  // codewords first_unit … end_unit - 1
    uint64_t end_unit = 0;
    std::vector<int> erased;           // lost data shards, ascending
    std::vector<ParitySource> parity;  // intact parity shards, ascending, one file each
    bool repairable() const { return parity.size() >= erased.size(); }
  };

  // files: the recovery files found; those that are not usable or belong to another set (another
  // description) are left out. damage must lie within the stream.
  RepairPlan(std::shared_ptr<const RecoveryDescription> description, const StreamDamage& damage,
             const std::vector<ScannedRecoveryFile>& files);

  const RecoveryDescription& description() const { return *description_; }
  const StreamDamage& damage() const { return damage_; }
  const RepairAssessment& assessment() const { return assessment_; }
  // The segments with at least one lost data shard, ascending.
  const std::vector<Segment>& segments() const { return segments_; }
  const std::vector<ParityLocation>& files() const { return files_; }

  // The segment that holds codeword `unit`, nullptr when it lost nothing.
  const Segment* SegmentAt(uint64_t unit) const;
  // True when unit `unit` of data shard `shard` is lost.
  bool Erased(int shard, uint64_t unit) const;
  // The first codeword from `unit` on in which data shard `shard` is lost; units_per_shard()
  // when there is none.
  uint64_t NextErased(int shard, uint64_t unit) const;

 private:
  void BuildSegments(const std::vector<ScannedRecoveryFile>& files);
  void Assess();

  std::shared_ptr<const RecoveryDescription> description_;
  StreamDamage damage_;
  std::vector<ParityLocation> files_;
  std::vector<Segment> segments_;
  RepairAssessment assessment_;
};

}  // namespace vornadel
