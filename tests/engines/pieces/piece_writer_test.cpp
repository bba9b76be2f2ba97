// WritePiece and the file under the piece's name: replaced only when the caller allows it.
#include "engines/pieces/piece_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>

#include "common/fs_error.h"
#include "engines/split_test_helpers.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::TempDir;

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
  // Both the payload length and source_size are 100 here, so the payload is the whole source.
  job.source_size = 100;

  job.replace = false;
  try {
    WritePiece(source, job, buffer, nullptr, nullptr);
    ADD_FAILURE() << "replaced";
  } catch (const FsError& e) {
    EXPECT_EQ(e.error_number(), EEXIST);
  }
  // The refused write leaves the earlier contents untouched, byte for byte.
  EXPECT_EQ(dir.Read("p.000"), "a file that appeared after the existence check");

  job.replace = true;
  // Allowed to replace, the same job writes and returns 100, and the parsed payload equals the
  // source pattern.
  EXPECT_EQ(WritePiece(source, job, buffer, nullptr, nullptr), 100u);
  EXPECT_EQ(testing::ParsePiece(dir.Read("p.000")).payload, testing::PatternBytes(100));
}

// The CRC-32 and size that WritePiece reports are those of the file it leaves, whatever comes
// in front of the payload and however the payload falls into blocks.
TEST(WritePiece, ReportsTheCrc32AndSizeOfTheWholeFile) {
  TempDir dir;
  dir.Write("src.bin", testing::PatternBytes(10'000, 3));
  std::string large = testing::PatternBytes(3000, 12);
  large[1500] = 0;  // a prefix that scrambles the header
  dir.Write("small.jpg", testing::PatternBytes(700, 4));
  dir.Write("large.jpg", large);
  const std::string small_image = dir.path("small.jpg");
  const std::string large_image = dir.path("large.jpg");
  const Cp932String answer("secret");
  const Cp932String empty_answer;
  struct Case {
    const char* what;
    const std::string* image;
    const Cp932String* answer;
    uint64_t offset;
    uint64_t length;
  };
  // With 1024-byte blocks, 2500 bytes come as two full blocks and a 452-byte rest, and 4096 bytes
  // from offset 100 as four full blocks. The empty payload starts at 10,000, the end of the
  // source, and 9000 plus 1000 reaches that end.
  const Case cases[] = {
      {"plain, several blocks and a part", nullptr, nullptr, 0, 2500},
      {"small image, protected", &small_image, &answer, 100, 4096},
      {"large image, empty answer", &large_image, &empty_answer, 5, 1000},
      {"an empty payload at the end of the source", &small_image, nullptr, 10'000, 0},
      {"the last bytes of the source", nullptr, nullptr, 9'000, 1000},
  };
  File source = File::OpenRead(dir.path("src.bin"));
  BlockBuffer buffer(1024);
  for (const Case& c : cases) {
    PieceJob job;
    job.path = dir.path("p.000");
    job.header.piece_name = Cp932String("p.000");
    job.header.piece_count = 1;
    // A question is set only in the cases that give an answer, so the protected layout goes with a
    // non-null answer.
    job.header.question = Cp932String(c.answer != nullptr ? "q" : "");
    job.image = c.image;
    job.answer = c.answer;
    job.source_offset = c.offset;
    job.length = c.length;
    job.source_size = 10'000;
    WritePiece(source, job, buffer, nullptr, nullptr);
    const std::string bytes = dir.Read("p.000");
    // zlib's crc32, started from 0 over every byte of the written file, is the value WritePiece
    // must have left in job.written.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    EXPECT_EQ(job.written.crc32, static_cast<uint32_t>(crc)) << c.what;
    EXPECT_EQ(job.written.size, bytes.size()) << c.what;
  }
}

}  // namespace
}  // namespace vornadel
