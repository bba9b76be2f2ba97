// Streaming a byte range of a file in blocks: every byte exactly once and in order, whatever
// the start and the block size, and every read after the first from a page boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file.h"
#include "common/fs_error.h"
#include "engines/piece_stream.h"
#include "support/temp_dir.h"

namespace vornadel::testing {
namespace {

TEST(StreamFileRangeTest, HandsOverTheRangeInBlocksThatStartAtPageBoundariesAfterTheFirst) {
  TempDir dir;
  std::string bytes(3 * BlockBuffer::kPageSize + 777, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  dir.Write("f.bin", bytes);
  File file = File::OpenRead(dir.path("f.bin"));

  struct Case {
    uint64_t begin;
    uint64_t end;
    size_t block;
  };
  const uint64_t page = BlockBuffer::kPageSize;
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

}  // namespace
}  // namespace vornadel::testing
