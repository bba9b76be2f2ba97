// The CRC-16 of a file range taken from mapped pages: the same value as over the bytes read,
// for every range and window, and a page that cannot be read is an error, never a crash.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/file.h"
#include "common/fs_error.h"
#include "engines/mapped_crc16.h"
#include "format/crc16.h"
#include "support/temp_dir.h"

namespace vornadel::testing {
namespace {

constexpr size_t kPage = BlockBuffer::kPageSize;

std::string PatternBytes(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 13 + i / 509);
  return bytes;
}

uint16_t Crc16Of(const std::string& bytes, uint64_t begin, uint64_t end) {
  return Crc16(kCrc16Init, bytes.data() + begin, static_cast<size_t>(end - begin));
}

// A file of n pattern bytes, open for reading, and a buffer of one page for the reads.
struct PatternFile {
  TempDir dir;
  std::string bytes;
  File file;
  BlockBuffer buffer{kPage};

  explicit PatternFile(size_t n) : bytes(PatternBytes(n)) {
    dir.Write("f.bin", bytes);
    file = File::OpenRead(dir.path("f.bin"));
  }
};

TEST(Crc16OfFileRangeTest, EqualsTheCrcOfTheBytesForEveryRangeAndWindow) {
  PatternFile f(5 * kPage + 321);
  const std::string& bytes = f.bytes;

  struct Case {
    uint64_t begin;
    uint64_t end;
    size_t window;
  };
  const std::vector<Case> cases = {
      {0, bytes.size(), kCrcWindowSize},
      {59, bytes.size(), kCrcWindowSize},
      {59, bytes.size(), kPage},
      {kPage - 1, 3 * kPage + 1, kPage},
      {kPage, 2 * kPage, 2 * kPage},
      {100, 4 * kPage + 7, 2 * kPage},
      {59, 60, kPage},
      {59, 59, kPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.begin << ".." << c.end << " in windows of " << c.window);
    EXPECT_EQ(Crc16OfFileRange(f.file, c.begin, c.end, kCrc16Init, f.buffer, c.window),
              Crc16Of(bytes, c.begin, c.end));
  }
  // A CRC continues from the one it is given.
  const uint16_t first = Crc16Of(bytes, 0, 1000);
  EXPECT_EQ(Crc16OfFileRange(f.file, 1000, bytes.size(), first, f.buffer, kPage),
            Crc16Of(bytes, 0, bytes.size()));
}

TEST(Crc16OfFileRangeTest, ARangeBeyondTheEndOfTheFileIsAReadError) {
  PatternFile f(2 * kPage + 100);
  // Within the last page and pages beyond it.
  for (const uint64_t end : {f.bytes.size() + 1, f.bytes.size() + 3 * kPage}) {
    SCOPED_TRACE(end);
    EXPECT_THROW(Crc16OfFileRange(f.file, 0, end, kCrc16Init, f.buffer, kPage), FsError);
  }
}

// A mapping of two pages of a file, the second of which is then cut off the file.
struct HalfGoneMapping {
  TempDir dir;
  File file;
  uint8_t* data = nullptr;

  HalfGoneMapping() {
    dir.Write("f.bin", PatternBytes(2 * kPage));
    file = File::OpenReadWrite(dir.path("f.bin"));
    void* at = ::mmap(nullptr, 2 * kPage, PROT_READ, MAP_SHARED, file.descriptor(), 0);
    if (at != MAP_FAILED) data = static_cast<uint8_t*>(at);
    if (::ftruncate(file.descriptor(), kPage) != 0) ADD_FAILURE() << "cannot cut the file";
  }
  ~HalfGoneMapping() {
    if (data) ::munmap(data, 2 * kPage);
  }
};

TEST(GuardedCrc16Test, APageThatCannotBeReadGivesNoCrcAndTheReadablePagesDo) {
  HalfGoneMapping mapping;
  ASSERT_NE(mapping.data, nullptr);
  const std::string bytes = PatternBytes(kPage);
  EXPECT_EQ(GuardedCrc16(kCrc16Init, mapping.data, kPage), Crc16Of(bytes, 0, kPage));
  EXPECT_EQ(GuardedCrc16(kCrc16Init, mapping.data, 2 * kPage), std::nullopt);
  // Once more: the guard is in place again after a failure.
  EXPECT_EQ(GuardedCrc16(kCrc16Init, mapping.data + kPage, 10), std::nullopt);
  EXPECT_EQ(GuardedCrc16(kCrc16Init, mapping.data, 10), Crc16Of(bytes, 0, 10));
}

TEST(GuardedCrc16DeathTest, AFailingPageOutsideTheGuardedBytesIsNotSwallowed) {
  HalfGoneMapping mapping;
  ASSERT_NE(mapping.data, nullptr);
  GuardedCrc16(kCrc16Init, mapping.data, 10);  // the handler is in place
  EXPECT_DEATH(
      {
        const volatile uint8_t* gone = mapping.data + kPage;
        static_cast<void>(*gone);
      },
      "");
}

}  // namespace
}  // namespace vornadel::testing
