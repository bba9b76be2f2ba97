// WritePiece and the file under the piece's name: replaced only when the caller allows it.
#include "engines/piece_writer.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "common/fs_error.h"
#include "engines/split_test_helpers.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::TempDir;

// The file already under p.000 stands for one that appeared after an existence check, and
// job.replace decides whether WritePiece may overwrite it.
TEST(WritePiece, AFileUnderTheNameIsReplacedOnlyWhenAllowed) {
  TempDir dir;
  dir.Write("src.bin", testing::PatternBytes(100));
  dir.Write("p.000", "a file that appeared after the existence check");
  File source = File::OpenRead(dir.path("src.bin"));
  BlockBuffer buffer(0);
  PieceJob job;
  job.path = dir.path("p.000");
  job.header.piece_name = Cp932String("p.000");
  job.header.piece_count = 1;
  job.length = 100;

  job.replace = false;
  try {
    // With replace off, the call must throw FsError carrying EEXIST; reaching ADD_FAILURE means
    // the old file was replaced.
    WritePiece(source, job, buffer, nullptr, nullptr);
    ADD_FAILURE() << "replaced";
  } catch (const FsError& e) {
    EXPECT_EQ(e.error_number(), EEXIST);
  }
  EXPECT_EQ(dir.Read("p.000"), "a file that appeared after the existence check");

  job.replace = true;
  // With replace on, WritePiece returns the 100 payload bytes written, and the piece parses back
  // to the source pattern.
  EXPECT_EQ(WritePiece(source, job, buffer, nullptr, nullptr), 100u);
  EXPECT_EQ(testing::ParsePiece(dir.Read("p.000")).payload, testing::PatternBytes(100));
}

}  // namespace
}  // namespace vornadel
