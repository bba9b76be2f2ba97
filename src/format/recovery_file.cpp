/*
 * Writes and reads the metadata at the start of a recovery file. It opens with a fixed preamble
 * guarded by its own CRC-32, followed by the set, its coding, the piece table and the unit and
 * parity CRC tables, and ends with a CRC-32 over everything before it. A writer fills a
 * RecoveryFileInfo, calls PlaceRecoveryParity to fix parity_offset and file_length, then calls
 * SerializeRecoveryMetadata, whose field order is exactly the order the Read helpers consume.
 * Reading goes from ReadRecoveryMetadata into ParseRecoveryMetadata, which checks the magic, the
 * preamble CRC, the version, the ranges, the metadata CRC and then every field before it answers
 * Ok. ReadRecoverySetName looks only at the first set fields, and PieceHeaderOf rebuilds a piece's
 * header from a parsed description.
 */
#include "format/recovery_file.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "common/translate.h"
#include "format/byte_fields.h"
#include "format/crc32.h"

namespace vornadel {
namespace {

// The magic is compared byte for byte at offset 0; a mismatch gives NotARecoveryFile before any
// other check runs.
constexpr char kMagic[8] = {'V', 'o', 'r', 'n', 'R', 'c', 'v', '\x1A'};
constexpr size_t kMagicSize = sizeof(kMagic);
// The preamble's fields before its CRC-32.
constexpr size_t kPreambleFields = kRecoveryPreambleSize - 4;

// Fixed bytes of the metadata beyond the preamble and the texts: the set (8+2+4+2+2+2), the
// coding (1+2+2+4+8+8), the shards held (2+2) and the metadata CRC (4).
constexpr uint64_t kFixedMetadata = 20 + 25 + 4 + 4;
// Fixed bytes of one piece entry beyond its two names.
constexpr uint64_t kFixedPieceEntry = 4 + 2 + 8 + 4 + 2 + 4 + 2 + 2 + 2;

// Every counted text carries a 16-bit length, so a text over 65,535 bytes cannot be written;
// `what` names the field in the exception.
uint16_t TextLength(const Cp932String& text, const char* what) {
  if (text.size() > 0xFFFF) {
    throw std::length_error(std::string("recovery file text too long: ") + what);
  }
  return static_cast<uint16_t>(text.size());
}

void PutCountedText(std::string& out, const Cp932String& text, const char* what) {
  PutU16(out, TextLength(text, what));
  PutText(out, text);
}

// Must equal the byte count SerializeRecoveryMetadata produces, because that count is written into
// the preamble before the rest exists and the reader demands that the fields end exactly at the
// metadata CRC. Example: empty source name and question, one piece with names of 10 and 12 bytes,
// 3 stream units, 2 parity shards of 4 units gives 36 + 53 + 52 + 12 + 32 = 185.
uint64_t MetadataSize(const RecoveryFileInfo& info) {
  const RecoveryDescription& d = info.description;
  uint64_t size = kRecoveryPreambleSize + kFixedMetadata + d.source_name.size() + d.question.size();
  for (const RecoveryPiece& piece : d.pieces) {
    size += kFixedPieceEntry + piece.header_name.size() + piece.file_name.size();
  }
  size += 4 * uint64_t{d.coding.stream_units()};
  size += 4 * uint64_t{info.parity_count} * d.coding.units_per_shard();
  return size;
}

// Decodes four bytes least significant first, for fields read straight from a raw buffer without a
// ByteCursor, such as the CRCs and the metadata size.
uint32_t ReadU32At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A 16-bit length, then that many bytes; fails when either part runs past the cursor.
bool ReadCountedText(ByteCursor& in, Cp932String& out) {
  uint16_t length = 0;
  return in.U16(length) && in.Text(length, 0, out);
}

// n CRC-32 values, refusing a count that the remaining bytes cannot hold before allocating.
bool ReadCrcTable(ByteCursor& in, uint64_t n, std::vector<uint32_t>& out) {
  // The count comes from the file, so it is measured against the bytes left before resize: a
  // forged count of 2^40 is refused instead of being allocated.
  if (n > in.remaining() / 4) return false;
  out.resize(static_cast<size_t>(n));
  for (uint32_t& crc : out) {
    if (!in.U32(crc)) return false;
  }
  return true;
}

// Fields in writer order; source_size must fit int64_t and piece_count must lie in 1 …
// kMaxRecoveryPieces before either is narrowed into d.
bool ReadSet(ByteCursor& in, RecoveryDescription& d) {
  uint64_t source_size = 0;
  uint32_t piece_count = 0;
  if (!in.U64(source_size) || !in.U16(d.file_crc) || !in.U32(piece_count) ||
      !ReadCountedText(in, d.source_name) || !ReadCountedText(in, d.question) ||
      !in.U16(d.answer_check)) {
    return false;
  }
  if (source_size > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
  if (piece_count < 1 || piece_count > static_cast<uint32_t>(kMaxRecoveryPieces)) return false;
  d.source_size = static_cast<int64_t>(source_size);
  d.piece_count = static_cast<int32_t>(piece_count);
  return true;
}

bool ReadCoding(ByteCursor& in, RecoveryCoding& c) {
  uint8_t code = 0;
  if (!in.U8(code) || !in.U16(c.data_shards) || !in.U16(c.parity_shards) || !in.U32(c.unit_size) ||
      !in.U64(c.shard_length) || !in.U64(c.stream_length)) {
    return false;
  }
  // Only the Cauchy code is known; any other code byte makes the file Malformed.
  if (code != kRecoveryCodeCauchy) return false;
  if (c.data_shards < 1 || c.parity_shards < 1 ||
      c.data_shards + c.parity_shards > kMaxRecoveryShards) {
    return false;
  }
  // unit_size must divide shard_length so that units_per_shard is exact, and the zero checks keep
  // the later divisions by unit_size and shard_length defined.
  if (c.unit_size == 0 || c.shard_length == 0 || c.shard_length % c.unit_size != 0) return false;
  if (c.stream_length == 0) return false;
  // k shards hold the stream, and k-1 would not.
  const uint64_t shards = (c.stream_length - 1) / c.shard_length + 1;
  // Example: stream_length 10,000 with shard_length 4,096 gives 9,999 / 4,096 + 1 = 3. So
  // data_shards must be 3: two shards hold only 8,192 bytes, and a fourth would be pure padding.
  return shards == c.data_shards;
}

// The piece table: numbered 1 … count, their payloads one after the other from offset 0 up to
// the stream's length.
bool ReadPieces(ByteCursor& in, RecoveryDescription& d) {
  // Each entry takes at least kFixedPieceEntry (30) bytes, so a piece count that the remaining
  // bytes cannot hold is refused before resize.
  if (static_cast<uint64_t>(d.piece_count) > in.remaining() / kFixedPieceEntry) return false;
  d.pieces.resize(static_cast<size_t>(d.piece_count));
  uint64_t next_offset = 0;
  for (size_t i = 0; i < d.pieces.size(); ++i) {
    RecoveryPiece& p = d.pieces[i];
    uint32_t number = 0;
    if (!in.U32(number) || !in.U16(p.flags) || !in.U64(p.stream_offset) ||
        !in.U32(p.payload_length) || !in.U16(p.payload_crc) || !in.U32(p.image_size) ||
        !in.U16(p.image_crc) || !ReadCountedText(in, p.header_name) ||
        !ReadCountedText(in, p.file_name)) {
      return false;
    }
    // Numbers must run 1, 2, 3 …, and each payload must start where the previous one ended, so the
    // table tiles the stream with no gap or overlap; the sum must finally equal stream_length.
    if (number != i + 1 || p.stream_offset != next_offset) return false;
    p.number = static_cast<int32_t>(number);
    next_offset += p.payload_length;
  }
  return next_offset == d.coding.stream_length;
}

// The fields behind a sound preamble and metadata CRC; false when they do not add up.
bool ReadMetadataFields(ByteCursor& in, RecoveryFileInfo& info) {
  RecoveryDescription& d = info.description;
  if (!ReadSet(in, d) || !ReadCoding(in, d.coding) || !in.U16(info.first_parity) ||
      !in.U16(info.parity_count)) {
    return false;
  }
  // parity_count ≥ 1 also keeps the divisions by parity_count here and in ParseRecoveryMetadata
  // away from zero; the int sum cannot wrap.
  if (info.parity_count < 1 || info.first_parity + info.parity_count > d.coding.parity_shards) {
    return false;
  }
  if (!ReadPieces(in, d) || !ReadCrcTable(in, d.coding.stream_units(), d.unit_crcs)) return false;
  // Dividing instead of multiplying keeps parity_count × units_per_shard from overflowing, and it
  // refuses a table larger than the bytes left before it is allocated.
  if (d.coding.units_per_shard() > in.remaining() / 4 / info.parity_count) return false;
  return ReadCrcTable(in, info.parity_count * d.coding.units_per_shard(), info.parity_crcs);
}

// A fresh result with only the status set, so a failing parse never hands back partly filled info.
RecoveryFileRead Status(RecoveryFileStatus status) {
  RecoveryFileRead read;
  read.status = status;
  return read;
}

}  // namespace

// Ok maps to an empty text and each failing status to its own translated message; the final return
// covers a value outside the enumerators.
std::string RecoveryFileStatusText(RecoveryFileStatus status) {
  switch (status) {
    case RecoveryFileStatus::Ok:
      return "";
    case RecoveryFileStatus::NotARecoveryFile:
      return Translate(N_("Vornadelの修復ファイルではありません"));
    case RecoveryFileStatus::NewerVersion:
      return Translate(N_("最新版をお使いください"));
    case RecoveryFileStatus::Damaged:
      return Translate(N_("修復ファイルが壊れています"));
    case RecoveryFileStatus::Malformed:
      return Translate(N_("修復ファイルの内容が正しくありません"));
    case RecoveryFileStatus::Truncated:
      return Translate(N_("修復ファイルが途中で切れています"));
  }
  return "";
}

// Uses only counts and text lengths, so the CRC tables may be filled in afterwards. Example:
// metadata of 5,000 bytes rounds up to parity_offset 8,192; two shards of 1,048,576 bytes then
// give file_length 2,105,344.
void PlaceRecoveryParity(RecoveryFileInfo& info) {
  const uint64_t metadata = MetadataSize(info);
  info.parity_offset = (metadata + kRecoveryParityAlignment - 1) / kRecoveryParityAlignment *
                       kRecoveryParityAlignment;
  info.file_length =
      info.parity_offset + uint64_t{info.parity_count} * info.description.coding.shard_length;
}

std::string SerializeRecoveryMetadata(const RecoveryFileInfo& info) {
  const RecoveryDescription& d = info.description;
  const RecoveryCoding& c = d.coding;
  const uint64_t size = MetadataSize(info);
  // The reader refuses metadata above kMaxRecoveryMetadata, so the writer refuses to produce it;
  // the check also makes the 32-bit size below lossless.
  if (size > kMaxRecoveryMetadata) throw std::length_error("recovery file metadata too long");
  // MetadataSize counted the tables from these counts, so a mismatch would make the size in the
  // preamble disagree with the bytes written.
  if (d.unit_crcs.size() != c.stream_units() ||
      info.parity_crcs.size() != info.parity_count * c.units_per_shard() ||
      d.pieces.size() != static_cast<size_t>(d.piece_count)) {
    throw std::invalid_argument("recovery file tables do not match their counts");
  }

  std::string out;
  out.reserve(static_cast<size_t>(size));
  out.append(kMagic, kMagicSize);
  PutU16(out, kRecoveryFormatVersion);
  // Reserved field; the reader treats any non-zero value as Malformed.
  PutU16(out, 0);
  PutU32(out, static_cast<uint32_t>(size));
  PutU64(out, info.parity_offset);
  PutU64(out, info.file_length);
  // Covers the 32 bytes written so far, magic included; the reader checks it before trusting any
  // preamble field.
  PutU32(out, Crc32(kCrc32Init, out.data(), kPreambleFields));

  PutU64(out, static_cast<uint64_t>(d.source_size));
  PutU16(out, d.file_crc);
  PutU32(out, static_cast<uint32_t>(d.piece_count));
  PutCountedText(out, d.source_name, "source name");
  PutCountedText(out, d.question, "question");
  PutU16(out, d.answer_check);

  PutU8(out, kRecoveryCodeCauchy);
  PutU16(out, c.data_shards);
  PutU16(out, c.parity_shards);
  PutU32(out, c.unit_size);
  PutU64(out, c.shard_length);
  PutU64(out, c.stream_length);
  PutU16(out, info.first_parity);
  PutU16(out, info.parity_count);

  for (const RecoveryPiece& p : d.pieces) {
    PutU32(out, static_cast<uint32_t>(p.number));
    PutU16(out, p.flags);
    PutU64(out, p.stream_offset);
    PutU32(out, p.payload_length);
    PutU16(out, p.payload_crc);
    PutU32(out, p.image_size);
    PutU16(out, p.image_crc);
    PutCountedText(out, p.header_name, "piece name");
    PutCountedText(out, p.file_name, "file name");
  }
  for (uint32_t crc : d.unit_crcs) PutU32(out, crc);
  for (uint32_t crc : info.parity_crcs) PutU32(out, crc);
  // The closing CRC covers everything from the magic on; appending it makes out.size() exactly
  // equal to size.
  PutU32(out, Crc32(kCrc32Init, out.data(), out.size()));
  return out;
}

RecoveryFileRead ParseRecoveryMetadata(const uint8_t* data, size_t size, uint64_t file_size) {
  if (size < kMagicSize || !std::equal(kMagic, kMagic + kMagicSize, data, [](char a, uint8_t b) {
        return static_cast<uint8_t>(a) == b;
      })) {
    return Status(RecoveryFileStatus::NotARecoveryFile);
  }
  // Magic present but fewer than 36 bytes: the file is cut short rather than foreign.
  if (size < kRecoveryPreambleSize) return Status(RecoveryFileStatus::Truncated);
  if (Crc32(kCrc32Init, data, kPreambleFields) != ReadU32At(data + kPreambleFields)) {
    return Status(RecoveryFileStatus::Damaged);
  }

  // The preamble, whose layout and CRC every version keeps.
  ByteCursor preamble(data + kMagicSize, kPreambleFields - kMagicSize);
  uint16_t version = 0;
  uint16_t reserved = 0;
  uint32_t metadata_size = 0;
  RecoveryFileRead read;
  preamble.U16(version);
  preamble.U16(reserved);
  preamble.U32(metadata_size);
  preamble.U64(read.info.parity_offset);
  preamble.U64(read.info.file_length);
  // Tested before any other field, so a file of a later format, whose fields may mean something
  // else, reports NewerVersion rather than Malformed.
  if (version > kRecoveryFormatVersion) return Status(RecoveryFileStatus::NewerVersion);
  // The lower bound is metadata with no pieces, texts or tables, and it keeps crc_at past the
  // preamble; the parity must follow the metadata, and the file's end must follow the parity.
  if (version < 1 || reserved != 0 || metadata_size < kRecoveryPreambleSize + kFixedMetadata ||
      metadata_size > kMaxRecoveryMetadata || read.info.parity_offset < metadata_size ||
      read.info.file_length < read.info.parity_offset) {
    return Status(RecoveryFileStatus::Malformed);
  }
  // Truncated also when the caller passed fewer bytes than the metadata; ReadRecoveryMetadata
  // relies on this status to fetch the rest.
  if (file_size < read.info.file_length || size < metadata_size) {
    return Status(RecoveryFileStatus::Truncated);
  }

  const size_t crc_at = metadata_size - 4;
  // This CRC spans the preamble as well as the fields after it.
  if (Crc32(kCrc32Init, data, crc_at) != ReadU32At(data + crc_at)) {
    return Status(RecoveryFileStatus::Damaged);
  }
  ByteCursor in(data + kRecoveryPreambleSize, crc_at - kRecoveryPreambleSize);
  // The fields must end exactly at the CRC; leftover bytes mean the counts and the stored size
  // disagree.
  if (!ReadMetadataFields(in, read.info) || in.remaining() != 0) {
    return Status(RecoveryFileStatus::Malformed);
  }
  // The parity fills the file from its offset on, one shard length per shard held.
  const uint64_t parity_room = read.info.file_length - read.info.parity_offset;
  // Example: parity_count 2 with shard_length 1,048,576 requires exactly 2,097,152 bytes between
  // parity_offset and file_length.
  if (parity_room % read.info.parity_count != 0 ||
      parity_room / read.info.parity_count != read.info.description.coding.shard_length) {
    return Status(RecoveryFileStatus::Malformed);
  }
  read.status = RecoveryFileStatus::Ok;
  return read;
}

RecoveryFileRead ReadRecoveryMetadata(File& file) {
  const uint64_t file_size = file.Size();
  // Reads at most the 36-byte preamble first, so a short or foreign file costs one small read.
  std::string head(static_cast<size_t>(std::min<uint64_t>(file_size, kRecoveryPreambleSize)), '\0');
  head.resize(file.ReadAt(0, head.data(), head.size()));
  const auto* bytes = reinterpret_cast<const uint8_t*>(head.data());
  RecoveryFileRead read = ParseRecoveryMetadata(bytes, head.size(), file_size);
  // A sound preamble that the head alone did not satisfy: read the whole metadata it names.
  if (read.status == RecoveryFileStatus::Truncated && head.size() == kRecoveryPreambleSize) {
    // Offset 12 follows the magic, the version and the reserved field. This point is reached only
    // after the preamble CRC matched and metadata_size passed the kMaxRecoveryMetadata bound, so
    // the resize below is bounded.
    const uint32_t metadata_size = ReadU32At(bytes + 12);
    // When the file is shorter than the metadata, the first Truncated result stands.
    if (metadata_size <= file_size) {
      head.resize(metadata_size);
      head.resize(file.ReadAt(0, head.data(), head.size()));
      read = ParseRecoveryMetadata(reinterpret_cast<const uint8_t*>(head.data()), head.size(),
                                   file_size);
    }
  }
  return read;
}

std::optional<RecoverySetName> ReadRecoverySetName(File& file) {
  const uint64_t file_size = file.Size();
  // The preamble, then the set's fixed fields up to the source name's length.
  constexpr size_t kHead = kRecoveryPreambleSize + 8 + 2 + 4 + 2;
  if (file_size < kHead) return std::nullopt;
  std::string head(kHead, '\0');
  if (file.ReadAt(0, head.data(), head.size()) != head.size()) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(head.data());
  // Given only 36 bytes, a sound preamble can never yield Ok: it yields Truncated, while every
  // other status marks the file as no candidate.
  const RecoveryFileRead preamble = ParseRecoveryMetadata(bytes, kRecoveryPreambleSize, file_size);
  // With the preamble alone, a sound one of this version reads as cut short of its metadata;
  // the file must also be as long as the preamble says.
  ByteCursor lengths(bytes + 24, 8);
  uint64_t file_length = 0;
  lengths.U64(file_length);
  if (preamble.status != RecoveryFileStatus::Truncated || file_size < file_length) {
    return std::nullopt;
  }
  // The same order as ReadSet, stopping at the source name's length; the question is not read.
  ByteCursor in(bytes + kRecoveryPreambleSize, kHead - kRecoveryPreambleSize);
  RecoverySetName name;
  uint64_t source_size = 0;
  uint32_t piece_count = 0;
  uint16_t name_length = 0;
  in.U64(source_size);
  in.U16(name.file_crc);
  in.U32(piece_count);
  in.U16(name_length);
  // The same bounds as ReadSet, plus the name bytes must lie inside the file.
  if (source_size > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) || piece_count < 1 ||
      piece_count > static_cast<uint32_t>(kMaxRecoveryPieces) || kHead + name_length > file_size) {
    return std::nullopt;
  }
  std::string text(name_length, '\0');
  if (file.ReadAt(kHead, text.data(), text.size()) != text.size()) return std::nullopt;
  name.source_name = Cp932String(text);
  name.source_size = static_cast<int64_t>(source_size);
  name.piece_count = static_cast<int32_t>(piece_count);
  return name;
}

RecoveryPieceHeader PieceHeaderOf(const RecoveryDescription& description, size_t index) {
  // at() throws std::out_of_range for an index past the table.
  const RecoveryPiece& piece = description.pieces.at(index);
  RecoveryPieceHeader out;
  Header& h = out.header;
  h.piece_count = description.piece_count;
  h.piece_number = piece.number;
  h.piece_name = piece.header_name;
  h.payload_length = static_cast<int32_t>(piece.payload_length);
  h.payload_crc = piece.payload_crc;
  h.source_name = description.source_name;
  h.source_size = description.source_size;
  h.file_crc = description.file_crc;
  // Only piece 1 carries the question, and its answer_check is forced to 0 when there is no
  // question; the length fields are then taken from the texts, so they always match them.
  if (piece.number == 1) {
    h.question = description.question;
    h.answer_check = description.question.empty() ? uint16_t{0} : description.answer_check;
  }
  h.piece_name_length = static_cast<uint16_t>(h.piece_name.size());
  h.source_name_length = static_cast<uint16_t>(h.source_name.size());
  h.question_length = static_cast<uint16_t>(h.question.size());
  out.flags = piece.flags;
  return out;
}

uint64_t PayloadOffsetInPiece(const RecoveryDescription& description, size_t index) {
  const RecoveryPiece& piece = description.pieces.at(index);
  // Example: a 1,000-byte image and a header that HeaderSize measures at 120 bytes put the payload
  // at offset 1,120.
  return uint64_t{piece.image_size} + HeaderSize(PieceHeaderOf(description, index).header);
}

}  // namespace vornadel
