// Recovery files made by the encoder and the writer rebuild, through the scan, the plan and the
// decoder, every loss within their capacity byte for byte, and refuse what lies beyond it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "engines/recovery/damage_locator.h"
#include "engines/recovery/recovery_fixture.h"
#include "engines/split_test_helpers.h"
#include "format/scramble.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::CodingFor;
using testing::DecodeRange;
using testing::Describe;
using testing::MemoryStream;
using testing::PatternBytes;
using testing::ScanAll;
using testing::Shared;
using testing::TempDir;
using testing::WriteRecovery;

// Twelve pieces of 2,500 to 3,600 bytes: 37,100 bytes in ten shards of 4,096 (units of 256).
const std::vector<uint32_t> kLengths = {3000, 2500, 3600, 3100, 2900, 3300,
                                        3500, 2600, 3000, 3200, 3400, 3000};

uint64_t Total(const std::vector<uint32_t>& lengths) {
  uint64_t total = 0;
  for (uint32_t n : lengths) total += n;
  return total;
}

void FlipByte(const std::string& path, uint64_t offset) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(static_cast<std::streamoff>(offset));
  char c = 0;
  file.get(c);
  file.seekp(static_cast<std::streamoff>(offset));
  file.put(static_cast<char>(c ^ 0x40));
}

// What is lost, and what is done to the recovery files, before the set is rebuilt.
struct Loss {
  const char* label;
  int parity;
  std::vector<int> lost_pieces;
  std::vector<ByteRange> damaged = {};  // stretches lost besides whole pieces
  std::vector<int> damaged_files = {};  // recovery files whose metadata gets a flipped byte
  std::vector<int> deleted_files = {};  // recovery files that are gone
  int parity_unit_flipped_in = -1;      // a recovery file with one damaged parity unit (unit 3)
};

class WithinCapacity : public ::testing::TestWithParam<Loss> {};

TEST_P(WithinCapacity, RebuildsTheLostBytes) {
  const Loss& loss = GetParam();
  TempDir dir;
  MemoryStream stream(PatternBytes(Total(kLengths), 5));
  RecoveryDescription d =
      Describe(stream.bytes(), kLengths, CodingFor(Total(kLengths), 3600, loss.parity, 256));
  const std::vector<std::string> paths = WriteRecovery(d, stream, dir.folder(), 3000);

  for (int f : loss.damaged_files) FlipByte(paths[static_cast<size_t>(f)], 50);
  for (int f : loss.deleted_files) std::filesystem::remove(paths[static_cast<size_t>(f)]);
  if (loss.parity_unit_flipped_in >= 0) {
    const std::string& path = paths[static_cast<size_t>(loss.parity_unit_flipped_in)];
    FlipByte(path, std::filesystem::file_size(path) - d.coding.shard_length + 3 * 256 + 10);
  }
  std::vector<std::string> present;
  for (const std::string& path : paths) {
    if (std::filesystem::exists(path)) present.push_back(path);
  }
  const std::vector<ScannedRecoveryFile> files = ScanAll(present);

  StreamDamage damage;
  for (int piece : loss.lost_pieces) {
    const RecoveryPiece& p = d.pieces[static_cast<size_t>(piece)];
    damage.Add(p.stream_offset, p.payload_length);
  }
  for (const ByteRange& range : loss.damaged) damage.Add(range);
  const RepairPlan plan(Shared(d), damage, files);
  const RepairAssessment& a = plan.assessment();
  EXPECT_EQ(a.bytes_lost, damage.bytes());
  EXPECT_TRUE(a.repairable()) << a.bytes_recoverable << " of " << a.bytes_lost;
  EXPECT_EQ(a.more_shards_needed, 0);
  EXPECT_EQ(a.usable_files, static_cast<int>(present.size() - loss.damaged_files.size()));

  MemoryStream survivors(stream.bytes());
  survivors.Lose(damage);
  for (const ByteRange& range : damage.ranges()) {
    EXPECT_EQ(DecodeRange(plan, survivors, range.offset, range.length),
              stream.bytes().substr(range.offset, range.length))
        << loss.label;
  }
  EXPECT_EQ(DecodeRange(plan, survivors, 0, d.coding.stream_length), stream.bytes()) << loss.label;
  // Bands shorter than a unit: a unit is checked over several bands before it is handed out.
  EXPECT_EQ(DecodeRange(plan, survivors, 0, d.coding.stream_length, 600), stream.bytes())
      << loss.label;
}

INSTANTIATE_TEST_SUITE_P(
    Losses, WithinCapacity,
    ::testing::Values(
        Loss{"one piece in the middle", 1, {5}},
        Loss{"the last piece, with the padding behind it", 1, {11}},
        Loss{"the first piece", 1, {0}}, Loss{"as many pieces as parity shards", 3, {0, 4, 11}},
        Loss{"two neighbouring pieces", 2, {3, 4}},
        Loss{"a stretch across two pieces", 1, {}, {{7000, 3000}}},
        Loss{"a few bytes of three pieces", 1, {}, {{100, 1}, {12000, 7}, {33500, 300}}},
        Loss{"a recovery file damaged", 3, {2, 9}, {}, {1}},
        Loss{"a recovery file gone", 3, {2, 9}, {}, {}, {0}},
        Loss{"a parity unit damaged, another file covers it", 2, {6}, {}, {}, {}, 0}),
    [](const ::testing::TestParamInfo<Loss>& info) {
      std::string name = info.param.label;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(DamageLocator, NarrowsDamagedPiecesDownToTheirUnits) {
  TempDir dir;
  MemoryStream stream(PatternBytes(Total(kLengths), 6));
  // Two parity shards: units 3 and 11 of shards 1 and 2, and of shards 0 and 1, are damaged.
  RecoveryDescription d =
      Describe(stream.bytes(), kLengths, CodingFor(Total(kLengths), 3600, 2, 256));
  const std::vector<std::string> paths = WriteRecovery(d, stream, dir.folder());
  MemoryStream damaged(stream.bytes());
  for (uint64_t at : {5000, 5100, 7000, 9000}) damaged.bytes()[at] ^= 0x10;

  // Pieces 1 and 2, [3,000, 9,100): the units 12 to 34 lie within; the edges do not.
  const std::vector<ByteRange> found = LocateDamage(d, damaged, 3000, 6100, 300);
  const std::vector<ByteRange> expected = {{3000, 72}, {4864, 256}, {6912, 256}, {8960, 140}};
  EXPECT_EQ(found, expected);

  StreamDamage damage;
  for (const ByteRange& range : found) damage.Add(range);
  const RepairPlan plan(Shared(d), damage, ScanAll(paths));
  EXPECT_EQ(plan.assessment().bytes_lost, 724u);
  EXPECT_TRUE(plan.assessment().repairable());
  damaged.Lose(damage);
  EXPECT_EQ(DecodeRange(plan, damaged, 3000, 6100), stream.bytes().substr(3000, 6100));
}

// Four shards of four 256-byte units, one parity shard, eight pieces of 512 bytes: piece 2j
// holds units 0-1 and piece 2j+1 units 2-3 of shard j.
class ExactCase : public ::testing::Test {
 protected:
  ExactCase()
      : stream_(PatternBytes(4096, 9)),
        description_(Describe(stream_.bytes(), std::vector<uint32_t>(8, 512),
                              RecoveryCoding{4, 1, 256, 1024, 4096})) {
    paths_ = WriteRecovery(description_, stream_, dir_.folder(), 1000, 300);
  }

  RepairPlan PlanFor(const std::vector<ByteRange>& lost) {
    StreamDamage damage;
    for (const ByteRange& range : lost) damage.Add(range);
    return RepairPlan(Shared(description_), damage, ScanAll(paths_));
  }

  TempDir dir_;
  MemoryStream stream_;
  RecoveryDescription description_;
  std::vector<std::string> paths_;
};

TEST_F(ExactCase, OneParityShardRebuildsTwoPiecesInOtherCodewords) {
  // Pieces 0 (shard 0, units 0-1) and 3 (shard 1, units 2-3) share no codeword.
  const RepairPlan plan = PlanFor({{0, 512}, {1536, 512}});
  EXPECT_TRUE(plan.assessment().repairable());
  MemoryStream survivors(stream_.bytes());
  StreamDamage lost;
  lost.Add(0, 512);
  lost.Add(1536, 512);
  survivors.Lose(lost);
  EXPECT_EQ(DecodeRange(plan, survivors, 0, 4096), stream_.bytes());
}

TEST_F(ExactCase, BeyondCapacityTheAssessmentSaysWhatIsMissing) {
  // Pieces 0 and 2 both lose units 0-1 of their shards: two data shards, one parity shard.
  const RepairPlan both = PlanFor({{0, 512}, {1024, 512}});
  EXPECT_FALSE(both.assessment().repairable());
  EXPECT_EQ(both.assessment().bytes_lost, 1024u);
  EXPECT_EQ(both.assessment().bytes_recoverable, 0u);
  EXPECT_EQ(both.assessment().more_shards_needed, 1);
  EXPECT_EQ(both.assessment().more_bytes_needed, 1024u);

  // Piece 0 and a stretch over units 1-2 of shard 1: only codeword 1 lost two units.
  const RepairPlan partly = PlanFor({{0, 512}, {1024 + 256, 512}});
  EXPECT_EQ(partly.assessment().bytes_lost, 1024u);
  EXPECT_EQ(partly.assessment().bytes_recoverable, 512u);
  EXPECT_EQ(partly.assessment().more_shards_needed, 1);

  MemoryStream survivors(stream_.bytes());
  StreamDamage lost;
  lost.Add(0, 512);
  lost.Add(1024 + 256, 512);
  survivors.Lose(lost);
  // What can be rebuilt is; what cannot is refused, never guessed.
  EXPECT_EQ(DecodeRange(partly, survivors, 0, 256), stream_.bytes().substr(0, 256));
  EXPECT_EQ(DecodeRange(partly, survivors, 1024 + 512, 256), stream_.bytes().substr(1536, 256));
  EXPECT_THROW(DecodeRange(partly, survivors, 256, 256), RecoveryDataError);
}

TEST_F(ExactCase, ADamagedParityUnitCountsAsMissing) {
  FlipByte(paths_[0], std::filesystem::file_size(paths_[0]) - 1024 + 2 * 256 + 1);
  const std::vector<ScannedRecoveryFile> files = ScanAll(paths_);
  ASSERT_EQ(files[0].damaged_units, std::vector<std::vector<uint64_t>>{{2}});
  StreamDamage lost;
  lost.Add(1536, 512);  // piece 3: units 2-3 of shard 1
  const RepairPlan plan(Shared(description_), lost, files);
  EXPECT_EQ(plan.assessment().bytes_recoverable, 256u);  // unit 3 only
  EXPECT_EQ(plan.assessment().more_shards_needed, 1);
}

TEST_F(ExactCase, RecoveryFilesOfAnotherSetAreNotUsed) {
  TempDir other_dir;
  MemoryStream other(PatternBytes(4096, 10));
  RecoveryDescription other_description =
      Describe(other.bytes(), std::vector<uint32_t>(8, 512), RecoveryCoding{4, 1, 256, 1024, 4096});
  const std::vector<std::string> other_paths =
      WriteRecovery(other_description, other, other_dir.folder());
  StreamDamage lost;
  lost.Add(0, 512);
  const RepairPlan plan(Shared(description_), lost, ScanAll(other_paths));
  EXPECT_EQ(plan.assessment().usable_files, 0);
  EXPECT_FALSE(plan.assessment().repairable());
}

// The first piece of a protected set is stored scrambled, and so it is coded: the recovery data
// rebuilds the scrambled bytes, from which only the answer gives the plain ones.
TEST(ProtectedFirstPiece, IsRebuiltScrambledAndNeverPlain) {
  const Cp932String answer("secret");
  for (const std::vector<uint32_t>& lengths :
       {std::vector<uint32_t>{5000}, std::vector<uint32_t>{5000, 3000, 4000}}) {
    TempDir dir;
    const std::string plain = PatternBytes(Total(lengths), 21);
    std::string stored = plain;
    AnswerScrambler scrambler(answer);
    scrambler.Apply(reinterpret_cast<uint8_t*>(stored.data()), lengths[0]);
    MemoryStream stream(stored);
    RecoveryDescription d = Describe(stored, lengths, CodingFor(stored.size(), 5000, 1, 512));
    const std::vector<std::string> paths = WriteRecovery(d, stream, dir.folder());

    StreamDamage lost;
    lost.Add(0, lengths[0]);
    const RepairPlan plan(Shared(d), lost, ScanAll(paths));
    ASSERT_TRUE(plan.assessment().repairable());
    MemoryStream survivors(stored);
    survivors.Lose(lost);
    std::string rebuilt = DecodeRange(plan, survivors, 0, lengths[0]);
    EXPECT_EQ(rebuilt, stored.substr(0, lengths[0]));
    EXPECT_NE(rebuilt, plain.substr(0, lengths[0]));
    AnswerScrambler unscramble(answer);
    unscramble.Apply(reinterpret_cast<uint8_t*>(rebuilt.data()), rebuilt.size());
    EXPECT_EQ(rebuilt, plain.substr(0, lengths[0]));

    // No stretch of the plain first payload is in a recovery file, although a set of one piece
    // (one data shard) has its stored payload there as it is.
    const std::string file = dir.Read(std::filesystem::path(paths[0]).filename().string());
    for (size_t at = 0; at + 64 <= lengths[0]; at += 500) {
      EXPECT_EQ(file.find(plain.substr(at, 64)), std::string::npos) << at;
    }
    if (lengths.size() == 1) {
      EXPECT_NE(file.find(stored.substr(0, 64)), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vornadel
