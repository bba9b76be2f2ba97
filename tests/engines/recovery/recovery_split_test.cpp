// Recovery files of a set written by the split (disguised behind an image, the first piece
// protected, every piece renamed): described from the set's own files, coded from its payloads
// in order and read again from its pieces, they rebuild lost piece files byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "common/path_text.h"
#include "engines/recovery/piece_payloads.h"
#include "engines/recovery/recovery_decoder.h"
#include "engines/recovery/recovery_encoder.h"
#include "engines/recovery/recovery_layout.h"
#include "engines/recovery/recovery_scan.h"
#include "engines/recovery/recovery_writer.h"
#include "engines/recovery/split_recovery.h"
#include "engines/split/split_engine.h"
#include "engines/split_test_helpers.h"
#include "format/bit_permutation.h"
#include "format/crc32.h"
#include "format/recovery_name.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::Lines;
using testing::ParsePiece;
using testing::PatternBytes;
using testing::ReadPiece;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::TempDir;

struct SetPiece {
  std::string file_name;
  ReadPiece read;
};

// The description of a set as the split knows it once its pieces are written.
RecoveryDescription DescribeSet(const std::vector<SetPiece>& pieces, int percent) {
  RecoveryDescription d;
  const Header& first = pieces.front().read.header;
  d.source_name = first.source_name;
  d.source_size = first.source_size;
  d.piece_count = first.piece_count;
  d.file_crc = pieces.back().read.header.file_crc;
  d.question = first.question;
  d.answer_check = first.answer_check;
  uint64_t offset = 0;
  uint64_t largest = 0;
  for (const SetPiece& piece : pieces) {
    const Header& h = piece.read.header;
    RecoveryPiece p;
    p.number = h.piece_number;
    p.flags = h.flags;
    p.stream_offset = offset;
    p.payload_length = static_cast<uint32_t>(h.payload_length);
    p.payload_crc = h.payload_crc;
    p.image_size = static_cast<uint32_t>(piece.read.prefix.size());
    p.image_crc = piece.read.prefix.empty()
                      ? 0
                      : Crc16(kCrc16Init, piece.read.prefix.data(), piece.read.prefix.size());
    p.header_name = h.piece_name;
    p.file_name = Cp932String(piece.file_name);
    offset += p.payload_length;
    largest = std::max<uint64_t>(largest, p.payload_length);
    d.pieces.push_back(p);
  }
  d.coding = PlanRecoveryCoding(offset, largest, percent);
  return d;
}

// The split of both tests: 60,000 bytes (seeded source_seed) into pieces of 7,000 to 9,000 bytes
// in "set/", disguised behind one image of 3,000 bytes (seeded image_seed), every piece renamed,
// the first protected by a question.
SplitParams DisguisedProtectedSplit(const TempDir& dir, uint32_t source_seed, uint32_t image_seed,
                                    uint64_t random_seed) {
  dir.Write("data.bin", PatternBytes(60'000, source_seed));
  dir.Write("image.jpg", PatternBytes(3000, image_seed));
  SplitParams p;
  p.source_path = dir.path("data.bin");
  p.target_folder = dir.path("set") + "/";
  p.base = "data";
  p.extension = ".jpg";
  p.camouflage_images = {dir.path("image.jpg")};
  p.size_bound_a = 7000;
  p.size_bound_b = 9000;
  p.rename_length = 5;
  p.question = Cp932String("question");
  p.answer = Cp932String("answer");
  p.random = MakeSeededRandom(random_seed);
  return p;
}

SplitResult SplitQuietly(const SplitParams& p) {
  RecordingProgress progress;
  ScriptedMessages messages;
  return SplitFile(p, progress, messages);
}

// The pieces a split wrote, read back and sorted by piece number; the recovery files among its
// names go to recovery_paths (full paths).
std::vector<SetPiece> PiecesOf(const TempDir& dir, const SplitParams& p, const SplitResult& split,
                               std::vector<std::string>& recovery_paths) {
  std::vector<SetPiece> pieces;
  for (const std::string& name : split.names) {
    if (RecoveryFileNumber(name, "data")) {
      recovery_paths.push_back(p.target_folder + name);
      continue;
    }
    pieces.push_back({name, ParsePiece(dir.Read("set/" + name))});
  }
  std::sort(pieces.begin(), pieces.end(), [](const SetPiece& a, const SetPiece& b) {
    return a.read.header.piece_number < b.read.header.piece_number;
  });
  return pieces;
}

TEST(RecoveryOfASplitSet, RebuildsLostPieceFilesByteForByte) {
  TempDir dir;
  const SplitParams p = DisguisedProtectedSplit(dir, 8, 9, 5);
  const SplitResult split = SplitQuietly(p);
  ASSERT_EQ(split.result, 0);

  std::vector<std::string> no_recovery_files;
  const std::vector<SetPiece> pieces = PiecesOf(dir, p, split, no_recovery_files);
  ASSERT_TRUE(no_recovery_files.empty());
  RecoveryDescription d = DescribeSet(pieces, 50);
  ASSERT_EQ(d.coding.parity_shards, 2);

  // The payloads as stored, read from the pieces in bands of four units.
  PiecePayloadReader written(p.target_folder, d);
  const std::vector<RecoveryFileTarget> targets =
      OneFilePerShard(p.target_folder, "data", d.coding);
  RecoveryFilesWriter writer(d, targets, false);
  RecoveryEncoder probe(d.coding, 4 * d.coding.unit_size);
  ASSERT_LT(probe.band_length(), d.coding.shard_length);
  d.unit_crcs = EncodeStream(d.coding, written, writer, {}, 4 * d.coding.unit_size);
  writer.Complete(d);

  // The protected first piece and a piece in the middle are lost.
  const std::vector<size_t> lost = {0, 3};
  const std::string original_first = dir.Read("set/" + pieces[0].file_name);
  const std::string original_middle = dir.Read("set/" + pieces[3].file_name);
  for (size_t i : lost) std::filesystem::remove(dir.path("set/" + pieces[i].file_name));

  std::vector<std::string> paths;
  for (const RecoveryFileTarget& target : targets) paths.push_back(target.path);
  const std::vector<ScannedRecoveryFile> files = ScanRecoveryFiles(paths);
  const auto description = FindSetDescription(files, pieces[1].read.header);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(*description, d);
  StreamDamage damage;
  for (size_t i : lost) damage.Add(d.pieces[i].stream_offset, d.pieces[i].payload_length);
  const RepairPlan plan(description, damage, files);
  ASSERT_TRUE(plan.assessment().repairable());

  PiecePayloadReader survivors(p.target_folder, *description);
  RecoveryDecoder decoder(plan, survivors);
  const std::string image = dir.Read("image.jpg");
  for (size_t i : lost) {
    const RecoveryPiece& piece = description->pieces[i];
    ASSERT_EQ(piece.image_size, image.size());
    ASSERT_EQ(piece.image_crc, Crc16(kCrc16Init, image.data(), image.size()));
    RecoveryPieceHeader header = PieceHeaderOf(*description, i);
    std::string file =
        image +
        SerializeHeader(header.header, header.flags,
                        KeyForPrefix(reinterpret_cast<const uint8_t*>(image.data()), image.size()));
    decoder.Read(piece.stream_offset, piece.payload_length, [&](const uint8_t* data, size_t n) {
      file.append(reinterpret_cast<const char*>(data), n);
    });
    EXPECT_EQ(file, i == 0 ? original_first : original_middle) << "piece " << i + 1;
  }
}

// The split itself asked for recovery data: the files beside the pieces, in the CRC32 list with
// their own sums (the log untouched), describing the set as its pieces do; a lost protected first
// piece and a lost piece in the middle are rebuilt byte for byte from what is left.
TEST(RecoveryOfASplitSet, SplitWritesRecoveryFilesThatRebuildLostPieces) {
  TempDir dir;
  SplitParams p = DisguisedProtectedSplit(dir, 3, 4, 11);
  p.crc32_list_mode = Crc32ListMode::kAutomatic;
  p.recovery_percent = 50;
  const SplitResult split = SplitQuietly(p);
  ASSERT_EQ(split.result, 0);

  std::vector<std::string> recovery_paths;
  const std::vector<SetPiece> pieces = PiecesOf(dir, p, split, recovery_paths);
  const RecoveryDescription expected = DescribeSet(pieces, 50);
  ASSERT_GE(expected.coding.parity_shards, 2);
  ASSERT_EQ(recovery_paths.size(), expected.coding.parity_shards);
  EXPECT_EQ(recovery_paths.front(), p.target_folder + "data.r01_.vrec");

  // Listed with their sums; the log names the pieces only.
  const std::vector<std::string> list = Lines(dir.Read("set/data.crc"));
  for (const std::string& path : recovery_paths) {
    const std::string bytes = dir.Read("set/" + NameOf(path));
    char hex[12];
    std::snprintf(hex, sizeof hex, "%08x", Crc32(kCrc32Init, bytes.data(), bytes.size()));
    const std::string name = NameOf(path);
    const auto row = std::find_if(list.begin(), list.end(), [&](const std::string& line) {
      return line.rfind(name + " ", 0) == 0;
    });
    ASSERT_NE(row, list.end()) << name;
    EXPECT_NE(row->find(hex), std::string::npos) << *row;
    EXPECT_NE(row->find(std::to_string(bytes.size())), std::string::npos) << *row;
  }
  EXPECT_EQ(dir.Read("set/data.log").find(".vrec"), std::string::npos);

  const std::vector<size_t> lost = {0, 4};
  std::vector<std::string> originals;
  for (size_t i : lost) {
    originals.push_back(dir.Read("set/" + pieces[i].file_name));
    std::filesystem::remove(dir.path("set/" + pieces[i].file_name));
  }
  const std::vector<ScannedRecoveryFile> files = ScanRecoveryFiles(recovery_paths);
  const auto description = FindSetDescription(files, pieces[1].read.header);
  ASSERT_NE(description, nullptr);
  RecoveryDescription without_crcs = *description;
  without_crcs.unit_crcs.clear();
  EXPECT_EQ(without_crcs, expected);
  StreamDamage damage;
  for (size_t i : lost)
    damage.Add(expected.pieces[i].stream_offset, expected.pieces[i].payload_length);
  const RepairPlan plan(description, damage, files);
  ASSERT_TRUE(plan.assessment().repairable());
  PiecePayloadReader survivors(p.target_folder, *description);
  RecoveryDecoder decoder(plan, survivors);
  for (size_t n = 0; n < lost.size(); ++n) {
    const RecoveryPiece& piece = description->pieces[lost[n]];
    std::string payload;
    decoder.Read(piece.stream_offset, piece.payload_length, [&](const uint8_t* data, size_t len) {
      payload.append(reinterpret_cast<const char*>(data), len);
    });
    const std::string& original = originals[n];
    EXPECT_EQ(payload, original.substr(original.size() - payload.size()))
        << "piece " << lost[n] + 1;
  }
}

// The split takes the parity of the first band of every shard while it writes the pieces and
// reads back only the rest of each shard afterwards, on one worker or two: its recovery files
// are byte for byte those of one pass of the encoder over the finished pieces, whether that
// first band holds the whole shards or a part of them with more bands after it, with blocks
// that straddle the shards too.
TEST(RecoveryOfASplitSet, FilesAreThoseOfOnePassOverTheFinishedPieces) {
  const struct {
    const char* name;
    bool disguised;  // disguised, renamed, the first piece protected; else plain pieces
    size_t band_memory;
    size_t block;
    int workers;
    uint64_t bands;
  } cases[] = {
      {"the whole shards with the pieces", true, 0, 0, 0, 1},
      {"bands of one unit, blocks across shards, two workers", true, 2 * 4096, 3000, 2, 4},
      {"bands of 64 KiB, one worker", false, 2 * 65536, 0, 1, 23},
      {"bands of 64 KiB, two workers", false, 2 * 65536, 0, 2, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SplitParams p;
    if (c.disguised) {
      p = DisguisedProtectedSplit(dir, 3, 4, 11);
    } else {
      dir.Write("data.bin", PatternBytes(6'000'000, 12));
      p.source_path = dir.path("data.bin");
      p.target_folder = dir.path("set") + "/";
      p.base = "data";
      p.size_bound_a = 1'500'000;
      p.size_bound_b = 1'500'000;
    }
    p.recovery_percent = 50;
    p.recovery_band_memory = c.band_memory;
    p.recovery_workers = c.workers;
    p.block_size = c.block;
    const SplitResult split = SplitQuietly(p);
    ASSERT_EQ(split.result, 0);

    std::vector<std::string> recovery_paths;
    const std::vector<SetPiece> pieces = PiecesOf(dir, p, split, recovery_paths);
    RecoveryDescription d = DescribeSet(pieces, 50);
    ASSERT_EQ(recovery_paths.size(), d.coding.parity_shards);
    ASSERT_GE(d.coding.parity_shards, 2);
    const RecoveryEncoder split_encoder(d.coding,
                                        c.band_memory == 0 ? kParityBandMemory : c.band_memory);
    EXPECT_EQ(split_encoder.band_count(), c.bands);

    std::filesystem::create_directories(dir.path("expected"));
    PiecePayloadReader written(p.target_folder, d);
    WriteRecoveryFiles(d, written, OneFilePerShard(dir.path("expected") + "/", "data", d.coding),
                       false);
    for (const std::string& path : recovery_paths) {
      const std::string name = NameOf(path);
      EXPECT_TRUE(dir.Read("set/" + name) == dir.Read("expected/" + name)) << name;
    }
  }
}

// A piece disguised as ".vrec" could be renamed into a recovery file's name: refused, in any
// case, when recovery files are asked for; a percent beyond 100 is refused as well.
TEST(RecoveryOfASplitSet, RefusesVrecDisguiseAndPercentOutOfRange) {
  EXPECT_THROW(ValidateRecoveryInputs(10, ".vrec"), SplitInputError);
  EXPECT_THROW(ValidateRecoveryInputs(10, ".x.VRec"), SplitInputError);
  EXPECT_NO_THROW(ValidateRecoveryInputs(0, ".vrec"));
  EXPECT_NO_THROW(ValidateRecoveryInputs(10, ".jpg"));
  EXPECT_THROW(ValidateRecoveryInputs(101, ""), SplitInputError);
  EXPECT_THROW(ValidateRecoveryInputs(-1, ""), SplitInputError);
}

}  // namespace
}  // namespace vornadel
