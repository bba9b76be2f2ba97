// Streaming a byte range of a file in blocks: every byte exactly once and in order, whatever
// the start and the block size, and every read after the first from a page boundary; the CRC-16
// of a range taken from those blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file.h"
#include "common/fs_error.h"
#include "engines/pieces/piece_stream.h"
#include "format/crc16.h"
#include "support/temp_dir.h"

namespace vornadel::testing {
namespace {

constexpr size_t kPage = BlockBuffer::kPageSize;

// A file of n bytes of a pattern that repeats no page, open for reading.
struct PatternFile {
  TempDir dir;
  std::string bytes;
  File file;

  explicit PatternFile(size_t n) : bytes(n, '\0') {
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    dir.Write("f.bin", bytes);
    file = File::OpenRead(dir.path("f.bin"));
  }

  uint16_t Crc16Of(uint64_t begin, uint64_t end, uint16_t crc = kCrc16Init) const {
    return Crc16(crc, bytes.data() + begin, static_cast<size_t>(end - begin));
  }
};

TEST(StreamFileRangeTest, HandsOverTheRangeInBlocksThatStartAtPageBoundariesAfterTheFirst) {
  PatternFile f(3 * kPage + 777);
  const std::string& bytes = f.bytes;
  File& file = f.file;

  struct Case {
    uint64_t begin;
    uint64_t end;
    size_t block;
  };
  const uint64_t page = kPage;
  const std::vector<Case> cases = {
      {0, bytes.size(), page},
      {59, bytes.size(), page},
      {59, bytes.size(), 2 * page},
      {page - 1, bytes.size(), page},
      {page, 2 * page + 5, page},
      {59, 60, page},
      {59, 59, page},
      {59, bytes.size(), 64},  // blocks smaller than a page
      {4000, bytes.size(), 64},
      {100, 2 * page, 3 * page},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.begin << ".." << c.end << " in blocks of " << c.block);
    BlockBuffer buffer(c.block);
    std::string seen;
    std::vector<uint64_t> starts;
    uint64_t pos = c.begin;
    EXPECT_TRUE(StreamFileRange(file, c.begin, c.end, buffer, [&](const uint8_t* data, size_t n) {
      EXPECT_GT(n, 0u);
      EXPECT_LE(n, c.block);
      starts.push_back(pos);
      seen.append(reinterpret_cast<const char*>(data), n);
      pos += n;
    }));
    EXPECT_EQ(seen, bytes.substr(c.begin, c.end - c.begin));
    if (c.block % page == 0) {
      for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] % page, 0u) << i;
    }
  }
}

TEST(StreamFileRangeTest, AFileCutShortMeanwhileIsAReadError) {
  TempDir dir;
  dir.Write("f.bin", std::string(5000, 'x'));
  File file = File::OpenRead(dir.path("f.bin"));
  BlockBuffer buffer(BlockBuffer::kPageSize);
  EXPECT_THROW(StreamFileRange(file, 59, 6000, buffer, [](const uint8_t*, size_t) {}), FsError);
}

TEST(Crc16OfFileRangeTest, EqualsTheCrcOfTheBytesForEveryRangeAndBlockSize) {
  PatternFile f(5 * kPage + 321);
  const uint64_t size = f.bytes.size();
  struct Case {
    uint64_t begin;
    uint64_t end;
    size_t block;
  };
  const std::vector<Case> cases = {
      {0, size, kDefaultBlockSize},  // the whole file in one block
      {59, size, kDefaultBlockSize},
      {59, size, kPage},
      {kPage - 1, 3 * kPage + 1, kPage},
      {kPage, 2 * kPage, 2 * kPage},
      {100, 4 * kPage + 7, 2 * kPage},
      {59, size, 64},  // blocks smaller than a page
      {59, 60, kPage},
      {59, 59, kPage},  // an empty range leaves the CRC as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.begin << ".." << c.end << " in blocks of " << c.block);
    BlockBuffer buffer(c.block);
    EXPECT_EQ(Crc16OfFileRange(f.file, c.begin, c.end, kCrc16Init, buffer),
              f.Crc16Of(c.begin, c.end));
  }
  // A CRC continues from the one it is given.
  BlockBuffer buffer(kPage);
  EXPECT_EQ(Crc16OfFileRange(f.file, 1000, size, f.Crc16Of(0, 1000), buffer), f.Crc16Of(0, size));
}

TEST(Crc16OfFileRangeTest, RangesLongerThanTheReadAheadAreCoveredWhole) {
  PatternFile f(2 * kCrcReadAhead + 3 * kPage + 5);
  const uint64_t size = f.bytes.size();
  BlockBuffer buffer(0);
  for (const uint64_t begin : {uint64_t{0}, uint64_t{59}, kCrcReadAhead - 1}) {
    for (const uint64_t end : {size, size - 100, begin + kCrcReadAhead + 1}) {
      SCOPED_TRACE(::testing::Message() << begin << ".." << end);
      EXPECT_EQ(Crc16OfFileRange(f.file, begin, end, kCrc16Init, buffer), f.Crc16Of(begin, end));
    }
  }
}

TEST(Crc16OfFileRangeTest, ARangeBeyondTheEndOfTheFileIsTheShortReadError) {
  PatternFile f(2 * kPage + 100);
  // Within the last page, pages beyond it, and a range that starts past the end.
  struct Case {
    uint64_t begin;
    uint64_t end;
  };
  const uint64_t size = f.bytes.size();
  for (const Case c : {Case{0, size + 1}, Case{0, size + 3 * kPage}, Case{size + 5, size + 9}}) {
    SCOPED_TRACE(::testing::Message() << c.begin << ".." << c.end);
    BlockBuffer buffer(kPage);
    try {
      Crc16OfFileRange(f.file, c.begin, c.end, kCrc16Init, buffer);
      ADD_FAILURE() << "no error";
    } catch (const FsError& e) {
      EXPECT_STREQ(e.what(), "ストリームからの読み込みエラー");
    }
  }
}

}  // namespace
}  // namespace vornadel::testing
