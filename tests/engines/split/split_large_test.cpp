// Opt-in: a sparse source above 4 GiB, split in log-only mode and its last piece made again.
// Set VORNADEL_LARGE_TESTS=1 to run it (reads about 5 GiB of holes, writes one 1 GiB piece).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>

#include "engines/resplit/resplit_engine.h"
#include "engines/split/split_engine.h"
#include "engines/split_test_helpers.h"
#include "format/crc16.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::Lines;
using testing::ParsePiece;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::TempDir;

// Splits a sparse source of 5 GiB plus 1000 bytes in log-only mode, then makes its third piece
// again with the re-split engine, working from that piece's log row. The source is created by
// writing only its last 30 bytes at their offset, so everything before them is a hole that reads
// as zeros and takes no disk space. The test checks that the progress figures, the size line of
// the log and the piece row keep 64-bit values. It then checks that the rebuilt piece's header and
// its last bytes come from an offset above 4 GiB.
TEST(SplitLarge, SparseSourceAbove4GiB) {
  if (std::getenv("VORNADEL_LARGE_TESTS") == nullptr) {
    GTEST_SKIP() << "set VORNADEL_LARGE_TESTS=1 to run";
  }
  TempDir dir;
  // 5 × 2^30 + 1000 = 5,368,710,120 bytes, the figure the progress line and the log must show in
  // full.
  const int64_t size = (int64_t{5} << 30) + 1000;
  const std::string tail = "the last bytes of a large file";
  {
    const int fd = ::open(dir.path("big.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), size - static_cast<int64_t>(tail.size())),
              static_cast<ssize_t>(tail.size()));
    ::close(fd);
  }

  SplitParams p;
  p.source_path = dir.path("big.bin");
  p.target_folder = dir.folder();
  p.base = "big";
  // With both bounds at kMaxSplitBound (2,147,482,624 bytes), the pieces are exact: two full
  // pieces and a remainder of 1,073,744,872 bytes, for three in all.
  p.size_bound_a = kMaxSplitBound;
  p.size_bound_b = kMaxSplitBound;
  p.log_only = true;
  RecordingProgress progress;
  ScriptedMessages messages;
  const SplitResult r = SplitFile(p, progress, messages);
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.piece_count, 3);
  // The progress range is counted in KiB by integer division: 5,368,710,120 / 1024 = 5,242,880,
  // and the last call reaches it.
  EXPECT_EQ(progress.maximum, size / 1024);
  ASSERT_EQ(progress.calls.size(), 3u);
  EXPECT_EQ(progress.calls[2].position, size / 1024);
  EXPECT_EQ(progress.calls[2].line2, "Process  : 5,368,710,120 / 5,368,710,120");

  const std::vector<std::string> log = Lines(dir.Read("big.log"));
  // Rows start at line index 6, after the title, "[FileName]", the name, "[FileSize]", the size
  // and "[SplitFiles]", so index 8 is the third piece: offset 2 × 2,147,482,624 = 4,294,965,248.
  EXPECT_EQ(log[4], "5368710120");
  EXPECT_EQ(log[8], "big.002,3,4294965248,1073744872");
  // The last log line is the file CRC in hex, below "[FileCRC]"; the rebuilt header must carry it.
  const uint16_t file_crc = static_cast<uint16_t>(std::stoul(log.back(), nullptr, 16));

  // The last piece again, from its row: offset above 4 GiB.
  ReSplitParams q;
  q.source_path = p.source_path;
  q.target_folder = dir.path("re") + "/";
  q.header_template.piece_count = 3;
  q.header_template.source_name = Cp932String("big.bin");
  q.header_template.source_size = size;
  q.header_template.file_crc = file_crc;
  q.plan = {Cp932String("big.002,-,3,4294965248,1073744872")};
  RecordingProgress progress2;
  ASSERT_FALSE(ReSplitFile(q, progress2, messages).failed());
  const std::string piece_path = dir.path("re/big.002");
  const int64_t piece_size = FileSizeOrMinusOne(piece_path);
  // The 57 bytes beyond the payload are the ones read as the header just below.
  EXPECT_EQ(piece_size, 1073744872 + 43 + 7 + 7);
  // Read the header and the tail only.
  File piece = File::OpenRead(piece_path);
  std::string head(57, '\0');
  piece.ReadExact(head.data(), head.size());
  Header h;
  const HeaderRead read =
      ReadHeader(reinterpret_cast<const uint8_t*>(head.data()), head.size(), h, h);
  ASSERT_EQ(read.status, kHeaderOk);
  EXPECT_EQ(h.source_size, size);
  EXPECT_EQ(h.flags, 2);
  EXPECT_EQ(h.file_crc, file_crc);
  EXPECT_EQ(h.payload_length, 1073744872);
  std::string end(tail.size(), '\0');
  // The payload ends the piece, so its last 30 bytes must be the source's tail, read back from
  // above 4 GiB.
  EXPECT_EQ(piece.ReadAt(static_cast<uint64_t>(piece_size) - tail.size(), end.data(), end.size()),
            tail.size());
  EXPECT_EQ(end, tail);
}

}  // namespace
}  // namespace vornadel
