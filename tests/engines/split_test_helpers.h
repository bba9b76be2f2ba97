// Helpers of the split and re-split tests: scripted random sources, source files with known
// bytes, reading a piece back and building a piece the whole-buffer way.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/text_lines.h"
#include "engines/split/split_engine.h"
#include "format/crc16.h"
#include "format/piece_header.h"
#include "format/scramble.h"
#include "support/cp932_literal.h"

namespace vornadel::testing {

// Bytes that differ from piece to piece and never repeat with a short period.
inline std::string PatternBytes(size_t n, uint32_t seed = 1) {
  std::string bytes(n, '\0');
  uint32_t x = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(x >> 23);
  }
  return bytes;
}

// A random source that answers from a script first and from a seeded generator afterwards.
// Records every bound it was asked for.
struct ScriptedRandom {
  std::deque<uint64_t> script;
  std::vector<uint64_t> bounds;
  RandomBelow fallback = MakeSeededRandom(7);

  RandomBelow Source() {
    return [this](uint64_t bound) -> uint64_t {
      bounds.push_back(bound);
      if (!script.empty()) {
        const uint64_t v = script.front();
        script.pop_front();
        return v % bound;
      }
      return fallback(bound);
    };
  }
};

// Script values that make the renamer draw the given characters.
inline std::vector<uint64_t> RenameDraws(const std::string& characters) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<uint64_t> draws;
  for (char c : characters) draws.push_back(alphabet.find(c));
  return draws;
}

struct ReadPiece {
  Header header;
  HeaderRead read;
  std::string prefix;
  std::string payload;
};

// Reads a piece file: header found anywhere (behind a prefix), payload after it.
inline ReadPiece ParsePiece(const std::string& bytes) {
  ReadPiece piece;
  piece.read = ReadHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                          piece.header, piece.header);
  if (piece.read.status == kHeaderOk) {
    const size_t header_size = HeaderSize(piece.header);
    const size_t header_start = piece.read.payload_offset - header_size;
    piece.prefix = bytes.substr(0, header_start);
    piece.payload = bytes.substr(piece.read.payload_offset);
  }
  return piece;
}

// The piece the whole-buffer way: prefix, header, payload scrambled as a whole when an answer
// is given.
inline std::string WholePiece(Header header, uint16_t flags, uint8_t key, const std::string& prefix,
                              std::string payload, const Cp932String* answer, uint16_t file_crc) {
  header.payload_length = static_cast<int32_t>(payload.size());
  if (answer != nullptr) {
    header.answer_check = Crc16(kCrc16Init, payload.data(), payload.size());
    if (!payload.empty()) {
      ScrambleWithAnswer(reinterpret_cast<uint8_t*>(payload.data()), payload.size(), 0,
                         payload.size() - 1, *answer);
    }
  } else {
    header.answer_check = 0;
  }
  header.payload_crc = Crc16(kCrc16Init, payload.data(), payload.size());
  header.file_crc = file_crc;
  return prefix + SerializeHeader(header, flags, key) + payload;
}

inline std::vector<std::string> Lines(const std::string& bytes) {
  return testing::LineBytes(SplitLines(bytes));
}

}  // namespace vornadel::testing
