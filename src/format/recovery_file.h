// Recovery files: a description of a split set and some parity shards of its payload stream, from
// which missing or damaged pieces are rebuilt without the source. The byte layout, version 1, is
// documented in docs/recovery-format.md; this is its writer and reader.
//
// The payload stream is the concatenation of the payloads of the set's pieces as they are stored
// (the first piece of a protected set scrambled), in piece order. It is coded as k data shards,
// each a contiguous stretch of shard_length bytes of the stream (the last one padded with zeros),
// and P parity shards of the same length; byte q of parity shard p is the Reed-Solomon
// combination of byte q of every data shard. A recovery file holds one or more parity shards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/file.h"
#include "format/piece_header.h"

namespace vornadel {

inline constexpr uint16_t kRecoveryFormatVersion = 1;
// GF(2^8) allows at most 255 shards, data and parity together.
inline constexpr int kMaxRecoveryShards = 255;
// The most pieces a set can have ("aaa" … "zzz").
inline constexpr int32_t kMaxRecoveryPieces = 17576;
// The code of version 1: Reed-Solomon over GF(2^8) (polynomial 0x11D) with a Cauchy matrix.
inline constexpr uint8_t kRecoveryCodeCauchy = 1;
// The fixed part at the start of every version: magic, version, lengths and their CRC-32.
inline constexpr size_t kRecoveryPreambleSize = 36;
// Parity starts at a multiple of this.
inline constexpr uint64_t kRecoveryParityAlignment = 4096;
// No writer makes metadata this long (17,576 pieces with long names, a table of 2^22 units): a
// longer one is refused before it is read.
inline constexpr uint32_t kMaxRecoveryMetadata = uint32_t{64} << 20;

// One piece of the set as the split wrote it: enough to find its payload in the stream, to tell
// a sound piece from a damaged one and to write its file again byte for byte.
struct RecoveryPiece {
  int32_t number = 0;          // 1 … piece count, in table order
  uint16_t flags = 0;          // the header's flags as written (first, last)
  uint64_t stream_offset = 0;  // its first payload byte in the payload stream
  uint32_t payload_length = 0;
  uint16_t payload_crc = 0;  // CRC-16 of the payload as stored
  uint32_t image_size = 0;   // bytes of its camouflage prefix; 0 without one
  uint16_t image_crc = 0;    // CRC-16 of that image; 0 without one
  Cp932String header_name;   // the piece name its header carries
  Cp932String file_name;     // its file's name (the header name unless it was renamed)

  bool operator==(const RecoveryPiece&) const = default;
};

// How the payload stream is coded.
struct RecoveryCoding {
  uint16_t data_shards = 0;    // k
  uint16_t parity_shards = 0;  // P, in the whole set
  uint32_t unit_size = 0;      // bytes per unit, the grain of the unit CRCs and of the losses
  uint64_t shard_length = 0;   // D, a multiple of unit_size
  uint64_t stream_length = 0;  // S, the sum of the payload lengths

  uint64_t units_per_shard() const { return shard_length / unit_size; }
  // Units of the stream itself (the last one may be short); the padding has none.
  uint64_t stream_units() const { return (stream_length + unit_size - 1) / unit_size; }
  uint64_t parity_bytes() const { return uint64_t{parity_shards} * shard_length; }

  bool operator==(const RecoveryCoding&) const = default;
};

// What every recovery file of a set holds alike. Two recovery files belong to the same set when
// their descriptions are equal.
struct RecoveryDescription {
  Cp932String source_name;
  int64_t source_size = 0;
  int32_t piece_count = 0;
  uint16_t file_crc = 0;  // the whole-file CRC-16 of the last piece's header
  Cp932String question;   // the first piece's question; empty without a password
  uint16_t answer_check = 0;
  RecoveryCoding coding;
  std::vector<RecoveryPiece> pieces;  // piece_count entries, in piece order
  std::vector<uint32_t> unit_crcs;    // CRC-32 of each unit of the stream, stream_units() entries

  bool operator==(const RecoveryDescription&) const = default;
};

// One recovery file.
struct RecoveryFileInfo {
  RecoveryDescription description;
  uint16_t first_parity = 0;  // the index of its first parity shard, from 0
  uint16_t parity_count = 0;  // parity shards it holds: first_parity … first_parity+count-1
  // CRC-32 of each unit of the shards it holds, shard after shard.
  std::vector<uint32_t> parity_crcs;
  // Set by PlaceRecoveryParity (writer) or read from the file (reader).
  uint64_t parity_offset = 0;  // where the parity starts; shard after shard, D bytes each
  uint64_t file_length = 0;    // parity_offset + parity_count * D

  bool Holds(int parity_shard) const {
    return parity_shard >= first_parity && parity_shard < first_parity + parity_count;
  }
  // Offset in the file of byte q of parity shard p (which the file holds).
  uint64_t ParityOffsetOf(int parity_shard, uint64_t q) const {
    return parity_offset +
           static_cast<uint64_t>(parity_shard - first_parity) * description.coding.shard_length + q;
  }
};

// What the reader found. Every status but Ok makes the whole file unusable.
enum class RecoveryFileStatus {
  Ok,
  NotARecoveryFile,  // no magic at its start
  NewerVersion,      // written by a newer version of the format
  Damaged,           // a CRC-32 of its preamble or metadata does not match
  Malformed,         // the CRCs match, but the fields do not describe a set and its coding
  Truncated,         // shorter than its preamble says
};

// The message text (UTF-8) of a status other than Ok.
std::string RecoveryFileStatusText(RecoveryFileStatus status);

// Sets parity_offset and file_length from the metadata size (which depends only on the counts
// and texts, not on the CRC values).
void PlaceRecoveryParity(RecoveryFileInfo& info);

// The metadata bytes, preamble to metadata CRC. info must have been placed.
std::string SerializeRecoveryMetadata(const RecoveryFileInfo& info);

struct RecoveryFileRead {
  RecoveryFileStatus status = RecoveryFileStatus::NotARecoveryFile;
  RecoveryFileInfo info;  // complete only with Ok
};

// Parses the metadata from the first size bytes of a file of file_size bytes. Reads nothing
// outside data[0 … size-1], allocates nothing that the bytes do not hold.
RecoveryFileRead ParseRecoveryMetadata(const uint8_t* data, size_t size, uint64_t file_size);

// Reads and parses the metadata of an open file, never its parity. Throws FsError when the file
// cannot be read.
RecoveryFileRead ReadRecoveryMetadata(File& file);

// The set a recovery file names, as its first fields give it.
struct RecoverySetName {
  Cp932String source_name;
  int64_t source_size = 0;
  int32_t piece_count = 0;
  uint16_t file_crc = 0;
};

// Reads only the head of an open file (the preamble and the first fields of the metadata, a few
// hundred bytes): the set it names when it starts as a sound preamble of this version and the
// file is as long as that preamble says; nullopt otherwise. The metadata's own CRC is not checked
// here (that needs the whole metadata): this finds the candidates, ReadRecoveryMetadata judges
// them. Throws FsError when the file cannot be read.
std::optional<RecoverySetName> ReadRecoverySetName(File& file);

// The header of piece `index` (from 0) as the split wrote it, and the flags it was written with:
// SerializeHeader(header, flags, key) gives its bytes back.
struct RecoveryPieceHeader {
  Header header;
  uint16_t flags = 0;
};
RecoveryPieceHeader PieceHeaderOf(const RecoveryDescription& description, size_t index);

// Where the payload of piece `index` starts in its file: behind the camouflage prefix and the
// header.
uint64_t PayloadOffsetInPiece(const RecoveryDescription& description, size_t index);

}  // namespace vornadel
