#include "engines/recovery/recovery_writer.h"

#include <stdexcept>
#include <utility>

#include "engines/recovery/unit_crcs.h"
#include "format/crc32.h"
#include "format/recovery_name.h"

namespace vornadel {

// One file being written: its info, the unit CRCs and whole CRC-32 of each shard it holds as
// the shard's bytes come in, and the removal of the file unless it was completed.
class RecoveryFilesWriter::Output {
 public:
  Output(const RecoveryDescription& description, const RecoveryFileTarget& target, bool replace)
      : path_(target.path) {
    info_.description = description;
    info_.first_parity = target.first_parity;
    info_.parity_count = target.parity_count;
    PlaceRecoveryParity(info_);
    KeepOnlyCoding();
    RecoveryCoding shard = description.coding;  // units of one parity shard
    shard.stream_length = shard.shard_length;
    for (int i = 0; i < target.parity_count; ++i) {
      units_.emplace_back(shard);
      sums_.push_back(kCrc32Init);
      written_.push_back(0);
    }
    file_ = File::CreateOutput(path_, replace);
    created_ = true;
  }
  ~Output() {
    if (created_ && !kept_) {
      file_ = File();  // closed before the name goes
      DeleteFileQuietly(path_);
    }
  }

  bool Holds(int shard) const { return info_.Holds(shard); }

  void Write(int shard, uint64_t offset, const uint8_t* data, size_t n) {
    const size_t i = static_cast<size_t>(shard - info_.first_parity);
    if (offset != written_[i]) throw std::logic_error("parity of a shard out of order");
    file_.WriteAt(info_.ParityOffsetOf(shard, offset), data, n);
    units_[i].Feed(data, n);
    sums_[i] = Crc32(sums_[i], data, n);
    written_[i] += n;
  }

  void Complete(const RecoveryDescription& description) {
    const uint64_t parity_offset = info_.parity_offset;
    info_.description = description;
    PlaceRecoveryParity(info_);
    if (info_.parity_offset != parity_offset) {
      throw std::logic_error("recovery file metadata changed its length");
    }
    const uint64_t shard_length = info_.description.coding.shard_length;
    info_.parity_crcs.clear();
    for (size_t i = 0; i < units_.size(); ++i) {
      if (written_[i] != shard_length) throw std::logic_error("a parity shard is incomplete");
      const auto& crcs = units_[i].crcs();
      info_.parity_crcs.insert(info_.parity_crcs.end(), crcs.begin(), crcs.end());
    }
    const std::string metadata = SerializeRecoveryMetadata(info_);
    file_.WriteAt(0, metadata.data(), metadata.size());
    // Not synced, like the pieces beside it: a file cut short by a crash is found by its unit
    // CRCs and counted as damaged.
    file_.Close();
    kept_ = true;

    // The whole file's CRC-32: the metadata, the zeros up to the parity, each shard.
    sum_.size = info_.file_length;
    sum_.crc32 = Crc32(kCrc32Init, metadata.data(), metadata.size());
    const std::string zeros(static_cast<size_t>(info_.parity_offset - metadata.size()), '\0');
    sum_.crc32 = Crc32(sum_.crc32, zeros.data(), zeros.size());
    for (uint32_t shard_sum : sums_) sum_.crc32 = Crc32Combine(sum_.crc32, shard_sum, shard_length);
    KeepOnlyCoding();
    info_.parity_crcs = std::vector<uint32_t>();
  }

  const FileSum& sum() const { return sum_; }

 private:
  // Between the placing of the parity and the writing of the metadata only the coding is used:
  // a copy of the piece table and the unit CRCs in each of a hundred files would add up to more
  // than the run may hold.
  void KeepOnlyCoding() {
    RecoveryDescription kept;
    kept.coding = info_.description.coding;
    info_.description = std::move(kept);
  }

  std::string path_;
  RecoveryFileInfo info_;
  File file_;
  std::vector<UnitCrcRecorder> units_;
  std::vector<uint32_t> sums_;
  std::vector<uint64_t> written_;
  FileSum sum_;
  bool created_ = false;
  bool kept_ = false;
};

std::vector<RecoveryFileTarget> OneFilePerShard(const std::string& folder, const std::string& base,
                                                const RecoveryCoding& coding) {
  std::vector<RecoveryFileTarget> targets;
  for (int p = 0; p < coding.parity_shards; ++p) {
    targets.push_back({folder + RecoveryFileName(base, p + 1), static_cast<uint16_t>(p), 1});
  }
  return targets;
}

RecoveryFilesWriter::RecoveryFilesWriter(const RecoveryDescription& description,
                                         const std::vector<RecoveryFileTarget>& targets,
                                         bool replace) {
  for (const RecoveryFileTarget& target : targets) {
    if (target.parity_count < 1 ||
        target.first_parity + target.parity_count > description.coding.parity_shards) {
      throw std::invalid_argument("recovery file target holds no shard of the set");
    }
    outputs_.push_back(std::make_unique<Output>(description, target, replace));
  }
}

RecoveryFilesWriter::~RecoveryFilesWriter() = default;

void RecoveryFilesWriter::WriteParity(int shard, uint64_t offset, const uint8_t* data, size_t n) {
  for (auto& output : outputs_) {
    if (output->Holds(shard)) output->Write(shard, offset, data, n);
  }
}

void RecoveryFilesWriter::Complete(const RecoveryDescription& description) {
  if (description.unit_crcs.size() != description.coding.stream_units()) {
    throw std::logic_error("recovery files completed before the unit CRCs are known");
  }
  for (auto& output : outputs_) output->Complete(description);
  completed_ = true;
}

std::vector<FileSum> RecoveryFilesWriter::Sums() const {
  if (!completed_) throw std::logic_error("recovery files not completed");
  std::vector<FileSum> sums;
  for (const auto& output : outputs_) sums.push_back(output->sum());
  return sums;
}

std::vector<FileSum> WriteRecoveryFiles(RecoveryDescription& description,
                                        PayloadStreamReader& stream,
                                        const std::vector<RecoveryFileTarget>& targets,
                                        bool replace, const StreamTick& tick) {
  RecoveryFilesWriter writer(description, targets, replace);
  description.unit_crcs = EncodeStream(description.coding, stream, writer, tick);
  writer.Complete(description);
  return writer.Sums();
}

}  // namespace vornadel
