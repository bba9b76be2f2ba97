// Writes small split sets piece by piece through the format layer, so that restore, check and
// inspection tests can build sound sets and damage them on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/file.h"
#include "engines/restore/deletion_batch.h"
#include "engines/restore/restore_record.h"
#include "format/bit_permutation.h"
#include "format/crc16.h"
#include "format/piece_header.h"
#include "format/piece_name.h"
#include "format/scramble.h"
#include "support/temp_dir.h"

namespace vornadel::testing {

// Bytes that do not repeat with a short period.
inline std::string SourceBytes(size_t n, uint32_t seed = 3) {
  std::string bytes(n, '\0');
  uint32_t x = seed * 2654435761u + 7u;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(x >> 23);
  }
  return bytes;
}

inline uint16_t CrcOf(const std::string& bytes) {
  return Crc16Bytewise(kCrc16Init, bytes.data(), bytes.size());
}

// bytes followed by their CRC-16 (low byte first), which makes the CRC-16 of the whole 0: the
// value that a header without the last-piece flag stores as the whole file's CRC-16, so that a
// crafted set whose last piece lacks the flag still matches it.
inline std::string WithZeroCrc(std::string bytes) {
  const uint16_t crc = CrcOf(bytes);
  bytes.push_back(static_cast<char>(crc & 0xFF));
  bytes.push_back(static_cast<char>(crc >> 8));
  return bytes;
}

// Block wrapping (code 0x100): length byte + up to 255 bytes, repeated, then 0x00 0x3B.
inline std::string WrapBlocks(const std::string& payload, size_t block = 200) {
  std::string out;
  for (size_t at = 0; at < payload.size(); at += block) {
    std::string part = payload.substr(at, block);
    out.push_back(static_cast<char>(part.size()));
    out += part;
  }
  out.push_back('\0');
  out.push_back(';');
  return out;
}

struct SetRecipe {
  std::string source_name = "data.bin";  // UTF-8, stored as code page 932
  std::string base = "data";
  std::string first_suffix = "000";
  std::string extension;              // "" or ".jpg"
  std::vector<std::string> prefixes;  // camouflage images, used in rotation
  std::string question;               // UTF-8
  std::string answer;                 // UTF-8
  bool wrap = false;                  // store payloads with wrapping code 0x100
  bool mark_last = true;              // the last piece carries the last-piece flag
  // Changes a header just before it is written (piece index from 0).
  std::function<void(size_t, Header&)> edit_header;
};

struct BuiltSet {
  std::vector<std::string> names;  // UTF-8 piece names in set order
  std::string source;
  FileNameParts parts;
  Header first_header;  // the first piece's header as written
};

inline BuiltSet WriteSet(const TempDir& dir, const std::string& source,
                         const std::vector<size_t>& sizes, const SetRecipe& recipe) {
  BuiltSet set;
  set.source = source;
  set.parts = {dir.folder(), recipe.base, recipe.first_suffix, recipe.extension};
  const Cp932String source_cp = Cp932String::FromUtf8OrThrow(recipe.source_name);
  const Cp932String question_cp = Cp932String::FromUtf8OrThrow(recipe.question);
  const Cp932String answer_cp = Cp932String::FromUtf8OrThrow(recipe.answer);
  std::string suffix = recipe.first_suffix;
  size_t offset = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i > 0) suffix = NextPieceName(suffix, true);
    const std::string name = ComposePieceName(recipe.base, suffix, recipe.extension);
    set.names.push_back(name);
    std::string payload = source.substr(offset, sizes[i]);
    offset += sizes[i];

    Header h;
    h.piece_count = static_cast<int32_t>(sizes.size());
    h.piece_number = static_cast<int32_t>(i + 1);
    h.piece_name = Cp932String::FromUtf8OrThrow(name);
    h.source_name = source_cp;
    h.source_size = static_cast<int64_t>(source.size());
    h.file_crc = CrcOf(source);
    if (i == 0 && !question_cp.empty()) {
      h.question = question_cp;
      h.answer_check = CrcOf(payload);
      if (!payload.empty()) {
        ScrambleWithAnswer(reinterpret_cast<uint8_t*>(payload.data()), payload.size(), 0,
                           payload.size() - 1, answer_cp);
      }
    }
    if (recipe.wrap) {
      payload = WrapBlocks(payload);
      h.flags |= kWrapBlocks;
    }
    h.payload_length = static_cast<int32_t>(payload.size());
    h.payload_crc = CrcOf(payload);
    uint16_t flags = 0;
    if (i == 0) flags |= kFlagFirst;
    if (i + 1 == sizes.size() && recipe.mark_last) flags |= kFlagLast;
    if (recipe.edit_header) recipe.edit_header(i, h);

    std::string prefix;
    if (!recipe.prefixes.empty()) prefix = recipe.prefixes[i % recipe.prefixes.size()];
    const uint8_t key =
        prefix.size() > 1024
            ? KeyForPrefix(reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size())
            : 0;
    Header written = h;
    std::string bytes = prefix + SerializeHeader(written, flags, key) + payload;
    if (i == 0) {
      set.first_header = written;
      set.first_header.flags |= flags;
    }
    dir.Write(name, bytes);
  }
  return set;
}

// An image-like prefix of n bytes whose middle byte is not 0.
inline std::string ImagePrefix(size_t n, uint32_t seed = 9) {
  std::string bytes = SourceBytes(n, seed);
  if (n > 0) bytes[n / 2] = static_cast<char>(0x5A);
  return bytes;
}

// The kinds of set that every reader of pieces takes: plain, disguised behind camouflage
// images, wrapped in camouflage blocks, and protected by a question that "あお" answers.
struct SetKinds {
  SetRecipe plain;
  SetRecipe camouflage;
  SetRecipe wrapped;
  SetRecipe protected_set;
};
inline SetKinds EveryKindOfSet() {
  SetKinds kinds;
  kinds.camouflage.extension = ".jpg";
  kinds.camouflage.prefixes = {ImagePrefix(3000), ImagePrefix(700, 4)};
  kinds.wrapped.wrap = true;
  kinds.protected_set.question = "好きな色は？";
  kinds.protected_set.answer = "あお";
  return kinds;
}

// A restore while deleting that syncs its output and deletes after every piece, so that a test
// sees each piece go as soon as its bytes are durable.
inline SyncPolicy SyncEveryPiece() {
  SyncPolicy policy;
  policy.bytes = 1;
  return policy;
}

// The header of a piece file as the inspection reads it (no comparison).
inline Header ReadFirstHeader(const std::string& path) {
  File file = File::OpenRead(path);
  Header h;
  FindHeader(file, h, h);
  return h;
}

// The record that a restore while deleting, killed after it had synced `synced` bytes of its
// output and deleted the pieces before next_piece, leaves beside the output; set: the header of
// any piece of the set.
inline void WriteInterruptedRestoreRecord(const std::string& output_path, const Header& set,
                                          int64_t synced, int32_t next_piece) {
  RestoreRecord record;
  record.source_name = set.source_name;
  record.source_size = set.source_size;
  record.piece_count = set.piece_count;
  record.output = File::OpenRead(output_path).Identity();
  record.synced = synced;
  record.next_piece = next_piece;
  record.synced_crc = CrcOf(ReadWholeFile(output_path).substr(0, static_cast<size_t>(synced)));
  WriteRestoreRecord(output_path, record);
}

}  // namespace vornadel::testing
