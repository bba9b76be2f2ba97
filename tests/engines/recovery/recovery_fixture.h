// A set's payload stream in memory, the recovery files made from it with the encoder and the
// writer, and the rebuilding of its lost bytes: what the recovery tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engines/recovery/payload_stream.h"
#include "engines/recovery/recovery_decoder.h"
#include "engines/recovery/recovery_encoder.h"
#include "engines/recovery/recovery_scan.h"
#include "engines/recovery/recovery_writer.h"
#include "engines/recovery/repair_plan.h"
#include "engines/recovery/stream_damage.h"
#include "format/crc16.h"
#include "format/recovery_file.h"

namespace vornadel::testing {

// The stream from memory. A read that touches a lost range fails the test: the rebuilding must
// never take a lost byte for a sound one.
class MemoryStream : public PayloadStreamReader {
 public:
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
  void Lose(const StreamDamage& damage) { lost_ = damage; }
  void Read(uint64_t offset, uint8_t* data, size_t n) override {
    if (offset + n > bytes_.size()) throw std::out_of_range("read past the stream");
    if (lost_.BytesWithin(offset, offset + n) != 0) {
      ADD_FAILURE() << "lost bytes read at " << offset << " (" << n << " bytes)";
      throw std::runtime_error("lost bytes read");
    }
    std::memcpy(data, bytes_.data() + offset, n);
    read_ += n;
  }
  std::string& bytes() { return bytes_; }
  uint64_t bytes_read() const { return read_; }

 private:
  std::string bytes_;
  StreamDamage lost_;
  uint64_t read_ = 0;
};

// A coding with shards that hold any payload of `largest` bytes in one unit per codeword.
inline RecoveryCoding CodingFor(uint64_t stream_length, uint64_t largest, int parity,
                                uint32_t unit) {
  RecoveryCoding c;
  c.unit_size = unit;
  c.shard_length = (largest + unit - 1 + unit - 1) / unit * unit;
  c.stream_length = stream_length;
  c.data_shards = static_cast<uint16_t>((stream_length + c.shard_length - 1) / c.shard_length);
  c.parity_shards = static_cast<uint16_t>(parity);
  return c;
}

// The description of a set whose stored payloads, in order, are stream cut at lengths.
inline RecoveryDescription Describe(const std::string& stream, const std::vector<uint32_t>& lengths,
                                    const RecoveryCoding& coding) {
  RecoveryDescription d;
  d.source_name = Cp932String("source.bin");
  d.source_size = static_cast<int64_t>(stream.size());
  d.piece_count = static_cast<int32_t>(lengths.size());
  d.file_crc = 0x5555;
  d.coding = coding;
  uint64_t offset = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    RecoveryPiece p;
    p.number = static_cast<int32_t>(i + 1);
    p.flags = static_cast<uint16_t>((i == 0 ? 1 : 0) | (i + 1 == lengths.size() ? 2 : 0));
    p.stream_offset = offset;
    p.payload_length = lengths[i];
    p.payload_crc = Crc16(kCrc16Init, stream.data() + offset, lengths[i]);
    p.header_name = Cp932String("source." + std::to_string(1000 + i).substr(1));
    p.file_name = p.header_name;
    offset += lengths[i];
    d.pieces.push_back(p);
  }
  return d;
}

// Encodes the stream in bands within `memory`, read in blocks of `block` bytes, completes the
// description with its unit CRCs and writes one recovery file per parity shard into folder.
// Returns the paths.
inline std::vector<std::string> WriteRecovery(RecoveryDescription& description,
                                              MemoryStream& stream, const std::string& folder,
                                              size_t memory = kParityBandMemory,
                                              size_t block = 1000) {
  const std::vector<RecoveryFileTarget> targets =
      OneFilePerShard(folder, "source", description.coding);
  RecoveryFilesWriter writer(description, targets, false);
  description.unit_crcs = EncodeStream(description.coding, stream, writer, {}, memory, block);
  writer.Complete(description);
  std::vector<std::string> paths;
  for (const RecoveryFileTarget& target : targets) paths.push_back(target.path);
  return paths;
}

inline std::vector<ScannedRecoveryFile> ScanAll(const std::vector<std::string>& paths) {
  return ScanRecoveryFiles(paths, {}, 700);
}

inline std::shared_ptr<const RecoveryDescription> Shared(const RecoveryDescription& d) {
  return std::make_shared<const RecoveryDescription>(d);
}

// The stream bytes [offset, offset + length) as the decoder hands them out.
inline std::string DecodeRange(const RepairPlan& plan, PayloadStreamReader& survivors,
                               uint64_t offset, uint64_t length, size_t memory = 5000) {
  RecoveryDecoder decoder(plan, survivors, memory);
  std::string out;
  decoder.Read(offset, length, [&](const uint8_t* data, size_t n) {
    out.append(reinterpret_cast<const char*>(data), n);
  });
  return out;
}

}  // namespace vornadel::testing
