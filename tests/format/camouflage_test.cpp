/*
 * Checks the disguise layer of a piece: WriteCamouflage copies an image file to the front of a
 * piece and returns a key taken from one of its bytes, and a header written after it is still
 * found by ReadHeader. The wrapped payload, a chain of length-prefixed blocks closed by two bytes,
 * is undone both in place by UnwrapPayload and incrementally by PayloadUnwrapper. The tests hold
 * the two unwrappers to the same length and bytes on well-formed, cut and random chains.
 */
#include "format/camouflage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/fs_error.h"
#include "format/bit_permutation.h"
#include "format/piece_header.h"
#include "header_fixture.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

// Writes the image, copies it into a new piece as its only content and checks the piece is
// byte-for-byte the image before returning the key.
uint8_t WriteImageAsPrefix(const testing::TempDir& dir, const std::string& image) {
  dir.Write("image.jpg", image);
  File piece = File::Create(dir.path("piece"));
  const uint8_t key = WriteCamouflage(piece, dir.path("image.jpg"));
  piece.Close();
  EXPECT_EQ(dir.Read("piece"), image);
  return key;
}

TEST(WriteCamouflage, CopiesTheImageAndDerivesTheKey) {
  testing::TempDir dir;
  std::mt19937_64 rng(5);
  // An empty image and one of 1,024 bytes both give key 0.
  EXPECT_EQ(WriteImageAsPrefix(dir, ""), 0);
  EXPECT_EQ(WriteImageAsPrefix(dir, testing::RandomBytes(rng, 1024)), 0);

  std::string image = testing::RandomBytes(rng, 1025);
  // In each keyed case the chosen byte sits at half the image length (1025 / 2 = 512, 3000 / 2 =
  // 1500); a zero there gives the key of 0xFF.
  image[512] = '\x42';
  EXPECT_EQ(WriteImageAsPrefix(dir, image), PermuteKeyBits(0x42));

  image = testing::RandomBytes(rng, 3000);
  image[1500] = '\0';
  EXPECT_EQ(WriteImageAsPrefix(dir, image), PermuteKeyBits(0xFF));
}

TEST(WriteCamouflage, HeaderFollowsTheImageAndIsFoundAgain) {
  testing::TempDir dir;
  std::mt19937_64 rng(6);
  const std::string image = testing::RandomBytes(rng, 4000);
  dir.Write("image.png", image);
  Header h = testing::SampleHeader();
  {
    File piece = File::Create(dir.path("piece"));
    const uint8_t key = WriteCamouflage(piece, dir.path("image.png"));
    WriteHeader(piece, h, 0, key);
    piece.Write("DATA", 4);
    piece.Close();
  }
  const std::string bytes = dir.Read("piece");
  Header read;
  const HeaderRead r =
      ReadHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), read, read);
  EXPECT_EQ(r.status, kHeaderOk);
  // The header starts right after the 4,000 image bytes and, for this sample, takes 53 bytes
  // before the payload.
  EXPECT_EQ(r.payload_offset, 4000u + 53);
  EXPECT_EQ(read.source_name.bytes(), "a.txt");
}

TEST(WriteCamouflage, MissingImageIsAFileError) {
  testing::TempDir dir;
  File piece = File::Create(dir.path("piece"));
  EXPECT_THROW(WriteCamouflage(piece, dir.path("missing.jpg")), FsError);
}

// Wraps payload in blocks of the given sizes and appends the closing bytes.
std::string Wrap(const std::string& payload, const std::vector<size_t>& blocks) {
  // Each block is one length byte followed by that many payload bytes, so block sizes must stay
  // within 1 to 255.
  std::string out;
  size_t pos = 0;
  for (size_t b : blocks) {
    out.push_back(static_cast<char>(b));
    out += payload.substr(pos, b);
    pos += b;
  }
  out += std::string("\x00\x3B", 2);
  return out;
}

TEST(UnwrapPayload, TwoBlocksOf200And100) {
  std::mt19937_64 rng(8);
  const std::string payload = testing::RandomBytes(rng, 300);
  const std::string head(53, 'H');
  const std::string wrapped = Wrap(payload, {200, 100});
  // 200 + 100 payload bytes, two length bytes and the two closing bytes make 304.
  ASSERT_EQ(wrapped.size(), 304u);
  std::vector<uint8_t> buffer = testing::Bytes(head + wrapped);
  // The unwrapped payload is moved down onto the payload offset, leaving the 53 bytes before it
  // untouched.
  EXPECT_EQ(UnwrapPayload(buffer.data(), buffer.size(), 53, kWrapBlocks), 300);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 53), head);
  EXPECT_EQ(std::string(buffer.begin() + 53, buffer.begin() + 353), payload);

  // The streaming form is told the stored length up front and is fed everything in one call here.
  PayloadUnwrapper streaming(wrapped.size());
  std::string out;
  streaming.Feed(reinterpret_cast<const uint8_t*>(wrapped.data()), wrapped.size(), out);
  EXPECT_EQ(streaming.UnwrappedLength(), 300);
  EXPECT_EQ(out, payload);
}

TEST(UnwrapPayload, MalformedChainsNeverGoNegativeOrOutside) {
  struct Case {
    std::string stored;  // bytes from the payload offset to the end
    int64_t expected;
    const char* what;
  };
  // Whole blocks read before a fault are kept: a first block that runs past the end yields 0, a
  // second one keeps the 2 bytes before it, and a chain without closing bytes still yields its 3
  // bytes.
  const Case cases[] = {
      {"", 0, "nothing after the offset"},
      {std::string("\x00", 1), 0, "one byte"},
      {std::string("\x00\x3B", 2), 0, "closing bytes only"},
      {std::string("\x05"
                   "ab",
                   3),
       0, "first block runs past the end"},
      {std::string("\x02"
                   "ab"
                   "\x09"
                   "xy\x00\x3B",
                   8),
       2, "second block runs past the end"},
      {std::string("\x03"
                   "abc",
                   4),
       3, "no closing bytes"},
      {std::string("\x01"
                   "a"
                   "\x00"
                   "\x01"
                   "b\x00\x3B",
                   7),
       2, "empty block inside"},
  };
  for (const Case& c : cases) {
    const size_t offset = 10;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[offset + c.stored.size()]);
    std::memset(buffer.get(), 'H', offset);
    std::memcpy(buffer.get() + offset, c.stored.data(), c.stored.size());
    const int64_t n = UnwrapPayload(buffer.get(), offset + c.stored.size(), offset, kWrapBlocks);
    EXPECT_EQ(n, c.expected) << c.what;
    // The bytes before the offset must survive every malformed chain.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.get()), offset), std::string(offset, 'H'));

    PayloadUnwrapper streaming(c.stored.size());
    std::string out;
    // Feeding one byte at a time makes the unwrapper carry its place in the chain across calls.
    for (char ch : c.stored) streaming.Feed(reinterpret_cast<const uint8_t*>(&ch), 1, out);
    EXPECT_EQ(streaming.UnwrappedLength(), n) << c.what;
    EXPECT_EQ(out,
              std::string(reinterpret_cast<char*>(buffer.get()) + offset, static_cast<size_t>(n)))
        << c.what;
  }
  // An offset at or past the end.
  uint8_t one = 7;
  // An offset equal to or beyond the buffer size yields 0.
  EXPECT_EQ(UnwrapPayload(&one, 1, 1, kWrapBlocks), 0);
  EXPECT_EQ(UnwrapPayload(&one, 1, 5, kWrapBlocks), 0);
}

TEST(UnwrapPayload, OtherWrappingCodesChangeNothing) {
  std::vector<uint8_t> buffer = testing::Bytes(std::string("HH\x02xy\x00\x3B", 7));
  const auto before = buffer;
  // With a code other than kWrapBlocks the length is simply what follows the offset, 7 - 2 = 5,
  // and the buffer is left as it was.
  EXPECT_EQ(UnwrapPayload(buffer.data(), buffer.size(), 2, 0), 5);
  EXPECT_EQ(UnwrapPayload(buffer.data(), buffer.size(), 2, 0x200), 5);
  EXPECT_EQ(buffer, before);
}

// The streaming unwrapper gives the same bytes and length as the in-place one, whatever the
// chain (well-formed, cut, or random bytes) and whatever the sizes of the fed blocks.
TEST(PayloadUnwrapper, SameAsUnwrapPayload) {
  std::mt19937_64 rng(11);
  for (int trial = 0; trial < 3000; ++trial) {
    std::string stored;
    // Trials cycle through three kinds: 0 a well-formed chain checked first against its payload, 1
    // the same chain cut at a random length, 2 plain random bytes.
    const int kind = trial % 3;
    if (kind == 2) {
      stored = testing::RandomBytes(rng, rng() % 2000);
    } else {
      const size_t count = rng() % 30;
      std::vector<size_t> blocks;
      size_t total = 0;
      for (size_t i = 0; i < count; ++i) {
        // Sizes 1 to 255 fit the one length byte and are never zero.
        blocks.push_back(1 + rng() % 255);
        total += blocks.back();
      }
      const std::string payload = testing::RandomBytes(rng, total);
      stored = Wrap(payload, blocks);
      if (kind == 0) {
        std::vector<uint8_t> check = testing::Bytes(stored);
        ASSERT_EQ(UnwrapPayload(check.data(), check.size(), 0, kWrapBlocks),
                  static_cast<int64_t>(total));
        ASSERT_EQ(std::string(check.begin(), check.begin() + static_cast<long>(total)), payload);
      } else {
        stored.resize(rng() % (stored.size() + 1));
      }
    }
    const size_t offset = rng() % 100;
    std::vector<uint8_t> buffer = testing::Bytes(testing::RandomBytes(rng, offset) + stored);
    const int64_t n = UnwrapPayload(buffer.data(), buffer.size(), offset, kWrapBlocks);
    ASSERT_GE(n, 0);
    // However broken the chain, the length never goes negative nor beyond the stored bytes.
    ASSERT_LE(static_cast<size_t>(n), stored.size());

    PayloadUnwrapper streaming(stored.size());
    std::string out;
    size_t pos = 0;
    while (pos < stored.size()) {
      // Part sizes run from 0 to 699, so empty feeds happen too; the loop only ends once every
      // stored byte has been fed.
      const size_t part = std::min<size_t>(stored.size() - pos, rng() % 700);
      streaming.Feed(reinterpret_cast<const uint8_t*>(stored.data()) + pos, part, out);
      pos += part;
    }
    ASSERT_EQ(streaming.UnwrappedLength(), n) << "trial " << trial;
    ASSERT_EQ(out, std::string(buffer.begin() + static_cast<long>(offset),
                               buffer.begin() + static_cast<long>(offset) + n))
        << "trial " << trial;
  }
}

}  // namespace
}  // namespace vornadel
