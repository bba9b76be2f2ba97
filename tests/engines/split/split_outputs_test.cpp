// The outputs of a split, planned and checked before the first byte is written: a piece that
// would take the name of the divide log or of the CRC32 list.
#include "engines/split/split_outputs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::TempDir;

// Letter suffixes reach "crc" at piece 1797 and "log" at piece 7807 ("aaa" is piece 1).
TEST(SplitOutputs, APieceUnderTheNameOfTheLogOrTheListIsRefused) {
  TempDir dir;
  std::filesystem::create_directories(dir.path("logs"));
  constexpr Crc32ListMode kAuto = Crc32ListMode::kAutomatic;
  constexpr Crc32ListMode kAsk = Crc32ListMode::kAsk;
  constexpr Crc32ListMode kNever = Crc32ListMode::kNever;
  struct Case {
    int64_t pieces;
    uint8_t rename_length;
    Crc32ListMode crc32_list_mode;
    std::string log_folder;  // "" for the target folder
    bool log_only;
    std::string clash;  // the piece refused, "" for none
  };
  const std::vector<Case> cases = {
      {1796, 0, kAuto, "", false, ""},
      {1797, 0, kAuto, "", false, "movie.crc"},
      {1797, 0, kAsk, "", false, "movie.crc"},
      {1797, 0, kNever, "", false, ""},           // no list is written
      {1797, 5, kAuto, "", false, ""},            // the piece is renamed before the list is written
      {7807, 5, kNever, "", false, "movie.log"},  // the log is open while the piece is made
      {7807, 0, kNever, "logs", false, ""},
      {7807, 0, kNever, "", true, ""},  // log only: no piece file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pieces) + " pieces, mode " +
                 std::to_string(static_cast<int>(c.crc32_list_mode)));
    SplitParams p;
    p.base = "movie";
    p.first_suffix = "aaa";
    p.rename_length = c.rename_length;
    p.crc32_list_mode = c.crc32_list_mode;
    p.log_only = c.log_only;
    const std::string log_folder = c.log_folder.empty() ? dir.folder() : dir.path("logs") + "/";
    const SplitOutputs outputs = PlanSplitOutputs(p, dir.folder(), log_folder, c.pieces);
    const auto refusal = RefuseSplitOutputs(outputs, FileIdentity{}, {});
    if (c.clash.empty()) {
      EXPECT_EQ(refusal, std::nullopt);
    } else {
      EXPECT_EQ(refusal, "分割ファイルの名前が分割ログか CRC32 リストと同じになります: " +
                             dir.path(c.clash));
    }
  }
}

TEST(SplitOutputs, PlannedNamesStopWhereTheSuffixesEnd) {
  SplitParams p;
  p.base = "m";
  p.extension = ".jpg";
  const SplitOutputs outputs = PlanSplitOutputs(p, "/t/", "/t/", 5000);
  ASSERT_EQ(outputs.piece_names.size(), 3600u);
  EXPECT_EQ(outputs.piece_names.front(), "m000.jpg");
  EXPECT_EQ(outputs.piece_names.back(), "mz99.jpg");
  EXPECT_EQ(outputs.log_path, "/t/m.log");
  EXPECT_EQ(outputs.crc32_list_path, "");  // mode 2 by default
  EXPECT_EQ(outputs.reserved_names.count("m123.jpg"), 1u);
  EXPECT_EQ(outputs.reserved_names.count("m.crc"), 1u);
}

}  // namespace
}  // namespace vornadel
