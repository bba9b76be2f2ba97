// The recovery coding on a large file, for bench/recovery.sh: the file is taken as the payload
// stream of a plain set cut into pieces of PIECE bytes (a plain set's stream is its source).
//
//   recovery_bench encode SOURCE OUT_FOLDER PERCENT PIECE
//       reads SOURCE once, in the bands in which the split takes it, and writes the recovery
//       files into OUT_FOLDER;
//   recovery_bench bands SOURCE PERCENT PIECE WORKERS ROUNDS
//       reads SOURCE in the bands of that coding with WORKERS workers (EncodeBandsInTurn), ROUNDS
//       times, the parity dropped: the time of the pass alone, as the split's second pass makes
//       it over pieces in the page cache;
//   recovery_bench rebuild SOURCE OUT_FOLDER NUMBER
//       scans the recovery files there and rebuilds the payload of piece NUMBER (from 1) from the
//       other pieces' bytes and the recovery files, compared with SOURCE at the end.
//
// One line on standard error tells the coding and the time of each part.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/file.h"
#include "common/path_text.h"
#include "engines/pieces/block_buffer.h"
#include "engines/recovery/bands_in_turn.h"
#include "engines/recovery/payload_stream.h"
#include "engines/recovery/recovery_decoder.h"
#include "engines/recovery/recovery_encoder.h"
#include "engines/recovery/recovery_layout.h"
#include "engines/recovery/recovery_scan.h"
#include "engines/recovery/recovery_writer.h"
#include "engines/recovery/repair_plan.h"

namespace vornadel {
namespace {

// The stream read from the source file. Bytes of the lost range are never handed out.
class SourceStream : public PayloadStreamReader {
 public:
  explicit SourceStream(const std::string& path) : file_(File::OpenRead(path)) {}
  void Lose(uint64_t offset, uint64_t length) {
    lost_offset_ = offset;
    lost_end_ = offset + length;
  }
  void Read(uint64_t offset, uint8_t* data, size_t n) override {
    if (offset < lost_end_ && offset + n > lost_offset_) {
      std::fprintf(stderr, "a lost byte was read at %llu\n",
                   static_cast<unsigned long long>(offset));
      std::exit(1);
    }
    if (file_.ReadAt(offset, data, n) != n) std::exit(1);
  }
  File& file() { return file_; }

 private:
  File file_;
  uint64_t lost_offset_ = 0;
  uint64_t lost_end_ = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

RecoveryDescription DescribeFile(uint64_t size, uint64_t piece, int percent) {
  RecoveryDescription d;
  d.source_name = Cp932String("source.bin");
  d.source_size = static_cast<int64_t>(size);
  d.coding = PlanRecoveryCoding(size, std::min(size, piece), percent);
  for (uint64_t offset = 0; offset < size; offset += piece) {
    RecoveryPiece p;
    p.number = static_cast<int32_t>(d.pieces.size() + 1);
    p.stream_offset = offset;
    p.payload_length = static_cast<uint32_t>(std::min(piece, size - offset));
    p.header_name = Cp932String("source." + std::to_string(1000 + d.pieces.size()).substr(1));
    p.file_name = p.header_name;
    d.pieces.push_back(p);
  }
  d.piece_count = static_cast<int32_t>(d.pieces.size());
  return d;
}

int Encode(const std::string& source, const std::string& folder, int percent, uint64_t piece) {
  const auto start = std::chrono::steady_clock::now();
  SourceStream stream(source);
  RecoveryDescription d = DescribeFile(stream.file().Size(), piece, percent);
  WriteRecoveryFiles(d, stream, OneFilePerShard(WithTrailingSeparator(folder), "source", d.coding),
                     true);
  const RecoveryEncoder probe(d.coding);
  std::fprintf(stderr, "k %d, P %d, shard %llu bytes, unit %u, band %llu bytes; %.3f s\n",
               d.coding.data_shards, d.coding.parity_shards,
               static_cast<unsigned long long>(d.coding.shard_length), d.coding.unit_size,
               static_cast<unsigned long long>(probe.band_length()), Seconds(start));
  return 0;
}

// Parity that goes nowhere: the pass alone is timed.
class DroppedParity : public ParitySink {
 public:
  void WriteParity(int, uint64_t, const uint8_t*, size_t) override {}
};

int Bands(const std::string& source, int percent, uint64_t piece, int workers, int rounds) {
  const uint64_t size = File::OpenRead(source).Size();
  const RecoveryDescription d = DescribeFile(size, piece, percent);
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    DroppedParity sink;
    EncodeBandsInTurn(
        d.coding, kParityBandMemory, 0, workers,
        [&] { return std::make_unique<SourceStream>(source); }, sink);
    std::fprintf(stderr, "%d workers: %.3f s\n", workers, Seconds(start));
  }
  return 0;
}

int Rebuild(const std::string& source, const std::string& folder, int number) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    paths.push_back(entry.path().string());
  }
  const std::vector<ScannedRecoveryFile> files = ScanRecoveryFiles(paths);
  if (files.empty() || !files.front().usable()) return 1;
  const auto description = files.front().description;
  const RecoveryPiece& lost = description->pieces.at(static_cast<size_t>(number - 1));
  StreamDamage damage;
  damage.Add(lost.stream_offset, lost.payload_length);
  const RepairPlan plan(description, damage, files);
  const double scanned = Seconds(start);
  if (!plan.assessment().repairable()) return 1;

  SourceStream survivors(source);
  survivors.Lose(lost.stream_offset, lost.payload_length);
  SourceStream original(source);
  RecoveryDecoder decoder(plan, survivors);
  std::vector<uint8_t> expected;
  uint64_t at = lost.stream_offset;
  bool same = true;
  decoder.Read(lost.stream_offset, lost.payload_length, [&](const uint8_t* data, size_t n) {
    expected.resize(n);
    original.file().ReadAt(at, expected.data(), n);
    same = same && std::memcmp(expected.data(), data, n) == 0;
    at += n;
  });
  std::fprintf(stderr, "piece %d (%llu bytes): scan %.3f s, rebuild %.3f s\n", number,
               static_cast<unsigned long long>(lost.payload_length), scanned,
               Seconds(start) - scanned);
  return same ? 0 : 1;
}

}  // namespace
}  // namespace vornadel

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "encode" && argc == 6) {
      return vornadel::Encode(argv[2], argv[3], std::atoi(argv[4]),
                              std::strtoull(argv[5], nullptr, 10));
    }
    if (mode == "bands" && argc == 7) {
      return vornadel::Bands(argv[2], std::atoi(argv[3]), std::strtoull(argv[4], nullptr, 10),
                             std::atoi(argv[5]), std::atoi(argv[6]));
    }
    if (mode == "rebuild" && argc == 5) {
      return vornadel::Rebuild(argv[2], argv[3], std::atoi(argv[4]));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: recovery_bench encode SOURCE OUT_FOLDER PERCENT PIECE_BYTES\n"
               "       recovery_bench bands SOURCE PERCENT PIECE_BYTES WORKERS ROUNDS\n"
               "       recovery_bench rebuild SOURCE OUT_FOLDER NUMBER\n");
  return 2;
}
