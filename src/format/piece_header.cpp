#include "format/piece_header.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "format/bit_permutation.h"
#include "format/byte_fields.h"

namespace vornadel {
namespace {

constexpr char kSignature[8] = {'V', 'o', 'r', 'n', 'a', 'd', 'e', 'l'};
constexpr size_t kSignatureSize = sizeof(kSignature);
constexpr size_t kFixedSize = 43;
static_assert(kMaxHeaderSize == kFixedSize + 3 * size_t{0xFFFF});

// Key of a header starting at index i (a prefix of exactly i bytes), for each possible byte
// i / 2 of the file; valid for i > 1024 only.
const std::array<uint8_t, 256>& KeyTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) t[b] = KeyForPrefixByte(static_cast<uint8_t>(b), 1025);
    return t;
  }();
  return table;
}

constexpr uint64_t kClearLimit = 1024;

bool SignatureAt(const uint8_t* p, uint8_t key) {
  for (size_t j = 0; j < kSignatureSize; ++j) {
    if ((p[j] ^ key) != static_cast<uint8_t>(kSignature[j])) return false;
  }
  return true;
}

uint16_t TextLength(const Cp932String& text, const char* what) {
  if (text.size() > 0xFFFF) {
    throw std::length_error(std::string("header text too long for its 16-bit length: ") + what);
  }
  return static_cast<uint16_t>(text.size());
}

constexpr HeaderRead NotFound() {
  return {0, kHeaderNotFound};
}

// Reads the fields of a header whose signature (already matched with key) starts the cursor's
// bytes. The payload offset is relative to the signature.
HeaderRead ParseFields(ByteCursor& in, uint8_t key, Header& header, const Header& reference) {
  in.Skip(kSignatureSize);
  uint8_t status = kHeaderOk;

  if (!in.U8(header.version)) return NotFound();
  if (header.version > 0) return {0, kHeaderNewerVersion};
  if (!in.U16(header.flags) || !in.U16(header.format_word)) return NotFound();
  // A newer layout follows the format word: the caller decides what to do with the piece.
  if ((header.format_word >> 8) != 0) return {0, kHeaderOk};

  uint16_t count = 0;
  uint16_t number = 0;
  if (!in.U16(count) || !in.U16(number)) return NotFound();
  header.piece_count = count;
  if (header.piece_count != reference.piece_count) status |= kHeaderSetDiffers;
  header.piece_number = number;
  if (header.piece_number != reference.piece_number) status |= kHeaderNumberDiffers;

  uint32_t payload_length = 0;
  if (!in.U16(header.piece_name_length) ||
      !in.Text(header.piece_name_length, key, header.piece_name) || !in.U32(payload_length) ||
      !in.U16(header.payload_crc)) {
    return NotFound();
  }
  header.payload_length = static_cast<int32_t>(payload_length);

  if (!in.U16(header.source_name_length) ||
      !in.Text(header.source_name_length, key, header.source_name)) {
    return NotFound();
  }
  if (header.source_name != reference.source_name) status |= kHeaderSetDiffers;

  uint64_t source_size = 0;
  if (!in.U64(source_size)) return NotFound();
  header.source_size = static_cast<int64_t>(source_size);
  if (header.source_size != reference.source_size) status |= kHeaderSetDiffers;

  if (!in.U16(header.file_crc) || !in.U16(header.question_length) ||
      !in.Text(header.question_length, key, header.question) || !in.U16(header.answer_check) ||
      !in.U16(header.reserved)) {
    return NotFound();
  }
  if (header.reserved != 0) return NotFound();
  return {in.position(), status};
}

// The header whose signature starts at data[0], data holding the size bytes from there to the
// end of the buffer. *cut tells whether the bytes ended before the reader was done.
HeaderRead ParseHeaderAt(const uint8_t* data, size_t size, uint8_t key, Header& header,
                         const Header& reference, bool* cut = nullptr) {
  ByteCursor in(data, size);
  const HeaderRead r = ParseFields(in, key, header, reference);
  if (cut != nullptr) *cut = in.ran_out();
  return r;
}

// Fills buffer with up to n bytes at offset; fewer only at the end of the file.
size_t ReadFully(File& file, uint64_t offset, uint8_t* buffer, size_t n) {
  size_t got = 0;
  while (got < n) {
    const size_t r = file.ReadAt(offset + got, buffer + got, n - got);
    if (r == 0) break;
    got += r;
  }
  return got;
}

}  // namespace

size_t HeaderSize(const Header& header) {
  return kFixedSize + header.piece_name.size() + header.source_name.size() + header.question.size();
}

std::string SerializeHeader(Header& header, uint16_t flags, uint8_t key) {
  const uint16_t p = TextLength(header.piece_name, "piece name");
  const uint16_t s = TextLength(header.source_name, "source name");
  const uint16_t q = TextLength(header.question, "question");
  header.piece_name_length = p;
  header.source_name_length = s;
  header.question_length = q;

  std::string out;
  out.reserve(HeaderSize(header));
  for (char c : kSignature) out.push_back(static_cast<char>(static_cast<uint8_t>(c) ^ key));
  out.push_back(static_cast<char>(header.version));
  PutU16(out, static_cast<uint16_t>(header.flags | flags));
  PutU16(out, header.format_word);
  PutU16(out, static_cast<uint16_t>(header.piece_count & 0xFFFF));
  PutU16(out, static_cast<uint16_t>(header.piece_number & 0xFFFF));
  PutU16(out, p);
  PutText(out, header.piece_name, key);
  PutU32(out, static_cast<uint32_t>(header.payload_length));
  PutU16(out, header.payload_crc);
  PutU16(out, s);
  PutText(out, header.source_name, key);
  PutU64(out, static_cast<uint64_t>(header.source_size));
  PutU16(out, (flags & kFlagLast) ? header.file_crc : uint16_t{0});
  PutU16(out, q);
  PutText(out, header.question, key);
  PutU16(out, header.answer_check);
  PutU16(out, 0);
  return out;
}

void WriteHeader(File& file, Header& header, uint16_t flags, uint8_t key) {
  file.Write(SerializeHeader(header, flags, key));
}

HeaderRead ReadHeader(const uint8_t* buffer, size_t length, Header& header,
                      const Header& reference) {
  if (length < kSignatureSize) return NotFound();
  const size_t last_start = length - kSignatureSize;
  // Headers behind short prefixes are stored in the clear.
  const size_t clear_end = static_cast<size_t>(std::min<uint64_t>(last_start, kClearLimit));
  for (size_t i = 0; i <= clear_end; ++i) {
    if (buffer[i] == static_cast<uint8_t>(kSignature[0]) && SignatureAt(buffer + i, 0)) {
      HeaderRead r = ParseHeaderAt(buffer + i, length - i, 0, header, reference);
      if (r.payload_offset != 0) r.payload_offset += i;
      return r;
    }
  }
  const auto& keys = KeyTable();
  for (size_t i = kClearLimit + 1; i <= last_start; ++i) {
    const uint8_t key = keys[buffer[i / 2]];
    if ((buffer[i] ^ key) == static_cast<uint8_t>(kSignature[0]) && SignatureAt(buffer + i, key)) {
      HeaderRead r = ParseHeaderAt(buffer + i, length - i, key, header, reference);
      if (r.payload_offset != 0) r.payload_offset += i;
      return r;
    }
  }
  return NotFound();
}

HeaderRead FindHeader(File& file, Header& header, const Header& reference, uint64_t search_end) {
  const uint64_t length = file.Size();
  if (length < kSignatureSize || search_end == 0) return NotFound();
  const uint64_t last_start = std::min<uint64_t>(length - kSignatureSize, search_end - 1);

  // Candidate starts are scanned in blocks: first [0, 64 KiB), which holds the header of every
  // piece without a long camouflage prefix, then up to each MiB boundary.
  constexpr uint64_t kFirstBlock = uint64_t{64} << 10;
  constexpr uint64_t kBlock = uint64_t{1} << 20;
  std::vector<uint8_t> block;
  std::vector<uint8_t> halves;
  const auto& keys = KeyTable();

  uint64_t start = 0;
  while (start <= last_start) {
    const uint64_t block_end = start < kFirstBlock ? kFirstBlock : (start / kBlock + 1) * kBlock;
    // Candidates [start, end]; the block holds their eight bytes.
    const uint64_t end = std::min<uint64_t>(last_start, block_end - 1);
    block.resize(static_cast<size_t>(end - start) + kSignatureSize);
    const size_t have = ReadFully(file, start, block.data(), block.size());
    if (have < kSignatureSize) break;
    const uint64_t end_read = std::min<uint64_t>(end, start + have - kSignatureSize);
    // Bytes i / 2 for the candidates beyond the clear limit (they may lie in earlier blocks).
    const uint64_t half_first = start / 2;
    size_t half_count = 0;
    if (end_read > kClearLimit) {
      halves.resize(static_cast<size_t>(end_read / 2 - half_first + 1));
      half_count = ReadFully(file, half_first, halves.data(), halves.size());
    }
    for (uint64_t i = start; i <= end_read; ++i) {
      uint8_t key = 0;
      if (i > kClearLimit) {
        const uint64_t h = i / 2 - half_first;
        if (h >= half_count) break;  // the file shrank while it was read
        key = keys[halves[h]];
      }
      const size_t at = static_cast<size_t>(i - start);
      const uint8_t* p = block.data() + at;
      if ((p[0] ^ key) != static_cast<uint8_t>(kSignature[0]) || !SignatureAt(p, key)) continue;

      bool cut = false;
      HeaderRead r = ParseHeaderAt(p, have - at, key, header, reference, &cut);
      if (cut && start + have < length) {
        // The header goes on past this block (it can be up to kMaxHeaderSize bytes long).
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kMaxHeaderSize, length - i));
        std::vector<uint8_t> head(want);
        const size_t got = ReadFully(file, i, head.data(), want);
        r = ParseHeaderAt(head.data(), got, key, header, reference);
      }
      if (r.payload_offset != 0) r.payload_offset += i;
      return r;
    }
    start = end + 1;
  }
  return NotFound();
}

}  // namespace vornadel
