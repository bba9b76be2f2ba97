// A restore while deleting that did not finish: when a remaining piece may continue it, what a
// run that stopped deleted and where it goes on, and what a continued run cut off its output.
#include "engines/restore/interrupted_restore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/restore_fixture.h"

namespace vornadel {
namespace {

using testing::BuiltSet;
using testing::ReadFirstHeader;
using testing::SetRecipe;
using testing::SourceBytes;
using testing::TempDir;
using testing::WriteSet;

TEST(InterruptedRestoreTest, ALaterPieceMayContinueOnlyOnceTheFirstPieceIsGone) {
  TempDir dir;
  SetRecipe disguised;
  disguised.base = "clip";
  disguised.extension = ".jpg";
  WriteSet(dir, SourceBytes(300), {100, 100, 100}, {});
  WriteSet(dir, SourceBytes(300), {100, 100, 100}, disguised);
  dir.Write("renamed.bin", dir.Read("data.001"));
  struct Case {
    const char* piece;
    const char* gone;  // removed before the question
    bool may;
  } cases[] = {
      {"data.001", "", false},         // the first piece is there: restore from it
      {"data.000", "", false},         // a first piece continues nothing
      {"data.002", "data.000", true},  // any remaining piece
      {"clip002.jpg", "clip000.jpg", true},
      {"renamed.bin", "", false},  // not named as the piece of its number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    if (*c.gone != '\0') std::filesystem::remove(dir.path(c.gone));
    const Header header = ReadFirstHeader(dir.path(c.piece));
    EXPECT_EQ(MayContinueInterruptedRestore(dir.path(c.piece), header), c.may);
  }
}

TEST(InterruptedRestoreTest, AStoppedRunNamesWhatItDeletedWhatTheOutputHoldsAndWhereToGoOn) {
  TempDir dir;
  const BuiltSet set = WriteSet(dir, SourceBytes(500), {100, 100, 100, 100, 100}, {});
  RestoreResult result;
  result.output_path = dir.path("out/data.bin");
  result.pieces_used = 3;
  result.bytes_written = 300;
  // Nothing deleted (a restore that keeps its pieces): nothing to say.
  EXPECT_EQ(StoppedRestoreText(set.parts, result), std::nullopt);

  for (const char* name : {"data.000", "data.001", "data.002"})
    std::filesystem::remove(dir.path(name));
  const StoppedRestore stopped = PiecesOfStoppedRestore(set.parts, result);
  EXPECT_EQ(stopped.deleted, (std::vector<std::string>{"data.000", "data.001", "data.002"}));
  EXPECT_EQ(stopped.next, "data.003");
  EXPECT_EQ(StoppedRestoreText(set.parts, result),
            "復元を途中で終えました。分割ファイル data.000 ～ data.002（3 個）は削除済みで、その"
            "中身は復元先のファイル " +
                dir.path("out/data.bin") +
                " にあります（300 バイト）。残りの分割ファイル data.003 を先頭ファイルに指定して"
                "「復元再開」を押すと、続きを復元できます");

  // A continued run starts at its first remaining piece.
  const std::optional<FileNameParts> run = ContinuedRunParts(dir.path("data.004"), 5, 4);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->suffix, "003");
  result.pieces_used = 1;
  result.bytes_written = 400;
  std::filesystem::remove(dir.path("data.003"));
  const StoppedRestore later = PiecesOfStoppedRestore(*run, result);
  EXPECT_EQ(later.deleted, std::vector<std::string>{"data.003"});
  EXPECT_EQ(later.next, "data.004");
  EXPECT_EQ(ContinuedRunParts(dir.path("data.004"), 5, 0), std::nullopt);
}

TEST(InterruptedRestoreTest, WhatAContinuedRunCutOffItsOutputIsSaid) {
  ResumeResult result;
  result.output_path = "/out/data.bin";
  result.first_remaining = 3;
  result.expected = 200;
  result.found = 200;
  EXPECT_EQ(ResumeCutText(result), std::nullopt);
  result.found = 1250;
  EXPECT_EQ(ResumeCutText(result),
            "復元先のファイル /out/data.bin は 1,250 バイトあったため、200 バイトから後の 1,050 "
            "バイトを切り詰めました（3 番目の分割ファイルにまだあるバイトです）");
}

}  // namespace
}  // namespace vornadel
