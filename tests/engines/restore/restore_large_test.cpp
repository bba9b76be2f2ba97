// Opt-in (VORNADEL_LARGE_TESTS=1): a sparse set of 4.5 GiB whose pieces hold payloads above
// 2 GiB, checked and restored for real. Needs about 4.5 GiB of free disk space.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engines/restore/restore_engine.h"
#include "engines/restore/set_check.h"
#include "engines/restore_fixture.h"
#include "support/scripted_sinks.h"

namespace vornadel {
namespace {

using testing::ReadFirstHeader;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::ScriptedPrompt;
using testing::TempDir;

// Folds n zero bytes into a running Crc16 value in 1 MiB chunks, so a 2.25 GiB piece takes 2304
// calls and no piece-sized buffer; passing a piece's result back in as crc continues the same
// checksum.
uint16_t CrcOfZeros(uint16_t crc, uint64_t n) {
  std::vector<uint8_t> zeros(size_t{1} << 20, 0);
  while (n > 0) {
    size_t k = static_cast<size_t>(std::min<uint64_t>(n, zeros.size()));
    crc = Crc16(crc, zeros.data(), k);
    n -= k;
  }
  return crc;
}

TEST(RestoreLargeTest, SparsePiecesAbove2GiBRestoreAndCheck) {
  const char* opt_in = std::getenv("VORNADEL_LARGE_TESTS");
  // Runs only when the variable is exactly "1"; any other value, or none, skips the test.
  if (!opt_in || std::string(opt_in) != "1") GTEST_SKIP() << "set VORNADEL_LARGE_TESTS=1";
  TempDir dir;
  const uint64_t piece = (uint64_t{9} << 28);  // 2.25 GiB
  const uint64_t total = 2 * piece;
  const uint16_t piece_crc = CrcOfZeros(kCrc16Init, piece);
  // Chaining from piece_crc over a second piece of zeros gives the checksum of all 4,831,838,208
  // zero bytes of the source.
  const uint16_t file_crc = CrcOfZeros(piece_crc, piece);
  for (int i = 0; i < 2; ++i) {
    Header h;
    h.piece_count = 2;
    h.piece_number = i + 1;
    h.piece_name = Cp932String(i == 0 ? "big.000" : "big.001");
    h.source_name = Cp932String("big.bin");
    h.source_size = static_cast<int64_t>(total);
    h.file_crc = file_crc;
    // 2,415,919,104 does not fit in int32_t, so the trip through uint32_t keeps the 32 bits and
    // the field holds -1,879,048,192.
    h.payload_length = static_cast<int32_t>(static_cast<uint32_t>(piece));
    h.payload_crc = piece_crc;
    File f = File::Create(dir.path(h.piece_name.bytes()));
    const std::string header = SerializeHeader(h, i == 0 ? kFlagFirst : kFlagLast, 0);
    f.Write(header);
    // Extending the file past the header leaves the payload as zeros that are never written,
    // matching the zero-byte checksums above.
    f.Truncate(header.size() + piece);  // the payload is a hole of zeros
    f.Close();
  }
  FileNameParts parts{dir.folder(), "big", "000", ""};
  Header reference = ReadFirstHeader(dir.path("big.000"));
  EXPECT_LT(reference.payload_length, 0);  // above 2 GiB: the stored 32 bits read as signed

  CheckParams cp;
  cp.parts = parts;
  cp.names = PieceNamesOfSet(parts, 2);
  cp.reference = reference;
  std::vector<std::string> details;
  RecordingProgress check_progress;
  ScriptedMessages messages;
  // sound() must hold even though the stored payload length is negative.
  EXPECT_TRUE(CheckSet(cp, details, check_progress, messages).sound());

  TempDir out;
  RestoreParams rp;
  rp.parts = parts;
  rp.target_folder = out.folder();
  rp.reference = reference;
  RecordingProgress progress;
  ScriptedPrompt prompt;
  RestoreResult r = RestoreFile(rp, progress, messages, prompt);
  EXPECT_EQ(r.result(), 0);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(r.bytes_written, static_cast<int64_t>(total));
  EXPECT_EQ(FileSizeOrMinusOne(out.path("big.bin")), static_cast<int64_t>(total));
  // Progress counts in KiB: 4,718,592 for the whole source.
  EXPECT_EQ(progress.maximum, static_cast<int64_t>(total / 1024));
  ASSERT_EQ(progress.calls.size(), 2u);
  EXPECT_EQ(progress.calls[1].position, static_cast<int64_t>(total / 1024));
  // The second call reports the full byte count with thousands separators.
  EXPECT_EQ(progress.calls[1].line2, "Process  : 4,831,838,208 / 4,831,838,208");
}

}  // namespace
}  // namespace vornadel
