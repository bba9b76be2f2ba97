/*
 * Checks answer-keyed scrambling. ScrambleWithAnswer changes an inclusive byte range with a key
 * stream of permuted answer bytes that restarts at the range's first index, and returns a CRC-16
 * of the bytes as they leave the call. So a second pass restores the data and returns the
 * plaintext's CRC. AnswerScrambler does the same over a series of Apply calls, carrying key
 * position and CRC between them. An empty answer, or a range that is empty or leaves the buffer,
 * changes nothing and returns 0xFFFF.
 */
#include "format/scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "format/bit_permutation.h"
#include "format/crc16.h"
#include "header_fixture.h"

namespace vornadel {
namespace {

using testing::operator""_cp;

TEST(ScrambleWithAnswer, UnscrambleAtThePayloadOffsetRestoresAndMatchesTheCheck) {
  std::mt19937_64 rng(21);
  const Cp932String answer = "\x82\xa8\x82\xa9\x82\xa6 secret"_cp;
  std::vector<uint8_t> payload = testing::Bytes(testing::RandomBytes(rng, 100000));
  const auto original = payload;
  const uint16_t answer_check = Crc16(kCrc16Init, original.data(), original.size());

  // last is inclusive, so the whole payload is 0 to size − 1.
  ScrambleWithAnswer(payload.data(), payload.size(), 0, payload.size() - 1, answer);
  ASSERT_NE(payload, original);

  // The piece: 77 bytes of header in front of the scrambled payload.
  std::vector<uint8_t> piece(77, 0xAA);
  piece.insert(piece.end(), payload.begin(), payload.end());
  const uint16_t check =
      ScrambleWithAnswer(piece.data(), piece.size(), 77, 77 + payload.size() - 1, answer);
  EXPECT_EQ(check, answer_check);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), piece.begin() + 77));
  EXPECT_EQ(piece[76], 0xAA);

  // A wrong answer does not give the check value back.
  std::vector<uint8_t> again(77, 0xAA);
  again.insert(again.end(), payload.begin(), payload.end());
  EXPECT_NE(ScrambleWithAnswer(again.data(), again.size(), 77, again.size() - 1, "secreT"_cp),
            answer_check);
}

TEST(ScrambleWithAnswer, KeyStreamRepeatsTheAnswer) {
  // One byte: every payload byte gets the same key.
  std::vector<uint8_t> zeros(50, 0);
  ScrambleWithAnswer(zeros.data(), zeros.size(), 0, 49, "k"_cp);
  for (uint8_t b : zeros) EXPECT_EQ(b, PermuteAnswerBits('k'));

  // 255 bytes over 1000: key bytes 0..254 three times, then 0..234.
  std::mt19937_64 rng(22);
  // 1000 = 3 × 255 + 235, so the last 235 bytes take key bytes 0 to 234.
  const Cp932String answer(testing::RandomBytes(rng, 255));
  std::vector<uint8_t> buffer(1000, 0);
  ScrambleWithAnswer(buffer.data(), buffer.size(), 0, 999, answer);
  for (size_t i = 0; i < buffer.size(); ++i) {
    ASSERT_EQ(buffer[i], PermuteAnswerBits(static_cast<uint8_t>(answer.bytes()[i % 255]))) << i;
  }

  // The stream restarts at the first index of the range.
  std::vector<uint8_t> later(10, 0);
  ScrambleWithAnswer(later.data(), later.size(), 4, 9, "ab"_cp);
  EXPECT_EQ(later[3], 0);
  EXPECT_EQ(later[4], PermuteAnswerBits('a'));
  EXPECT_EQ(later[5], PermuteAnswerBits('b'));
  EXPECT_EQ(later[6], PermuteAnswerBits('a'));
}

TEST(ScrambleWithAnswer, BadRangesAndEmptyAnswersChangeNothing) {
  std::vector<uint8_t> buffer(10, 0x33);
  const auto before = buffer;
  struct Case {
    size_t first;
    size_t last;
    Cp932String answer;
  };
  const Case cases[] = {
      {0, size_t(-1), "a"_cp},  // a payload of 0 bytes at index 0: last = first - 1
      {5, 4, "a"_cp},           // 0 bytes further in
      {10, 10, "a"_cp},         // first at the end
      {0, 10, "a"_cp},          // last past the end
      {0, 9, ""_cp},            // empty answer
  };
  for (const Case& c : cases) {
    // The same buffer serves every case, so a case that wrote anything would also fail each later
    // comparison.
    EXPECT_EQ(ScrambleWithAnswer(buffer.data(), buffer.size(), c.first, c.last, c.answer), 0xFFFF);
    EXPECT_EQ(buffer, before);
  }
}

TEST(AnswerScrambler, StreamingEqualsOneCall) {
  std::mt19937_64 rng(23);
  const Cp932String answer(testing::RandomBytes(rng, 1 + rng() % 255));
  std::vector<uint8_t> whole = testing::Bytes(testing::RandomBytes(rng, 300000));
  std::vector<uint8_t> parts = whole;
  const uint16_t expected =
      ScrambleWithAnswer(whole.data(), whole.size(), 0, whole.size() - 1, answer);
  AnswerScrambler scrambler(answer);
  size_t pos = 0;
  while (pos < parts.size()) {
    // Chunks of 0 to 69,999 bytes split the answer at arbitrary points, so the key position must
    // carry across calls and empty chunks must be harmless.
    const size_t n = std::min<size_t>(parts.size() - pos, rng() % 70000);
    scrambler.Apply(parts.data() + pos, n);
    pos += n;
  }
  EXPECT_EQ(scrambler.crc(), expected);
  EXPECT_EQ(parts, whole);

  // An empty answer behaves like the one-call form: bytes untouched, CRC 0xFFFF.
  AnswerScrambler empty(Cp932String{});
  std::vector<uint8_t> untouched(5, 9);
  empty.Apply(untouched.data(), untouched.size());
  EXPECT_EQ(untouched, std::vector<uint8_t>(5, 9));
  EXPECT_EQ(empty.crc(), 0xFFFF);
}

}  // namespace
}  // namespace vornadel
