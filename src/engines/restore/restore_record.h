// The record that a restore while deleting keeps beside its output: which set it restores, which
// file the output is, and how much of it is on disk for certain. It is written before the first
// piece is deleted and again before every later deletion, so that a resumed restore can prove
// that the file it continues is that output and where its durable bytes end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/cp932.h"
#include "common/file.h"
#include "engines/restore/record_file.h"
#include "format/crc16.h"
#include "format/piece_header.h"

namespace vornadel {

struct RestoreRecord {
  // The set: as every piece's header carries it.
  Cp932String source_name;
  int64_t source_size = 0;
  int32_t piece_count = 0;
  // The output: the file, and its first `synced` bytes, durable when the record was written,
  // whose CRC-16 is synced_crc. They are the restored bytes of the pieces before next_piece;
  // no piece from next_piece on was deleted.
  FileIdentity output;
  int64_t synced = 0;
  int32_t next_piece = 1;
  uint16_t synced_crc = kCrc16Init;

  // True when header belongs to the set of this record.
  bool Describes(const Header& header) const {
    return header.source_name == source_name && header.source_size == source_size &&
           header.piece_count == piece_count;
  }
};

// The record's name beside the output: the output's name + ".vornadel-resume".
std::string RestoreRecordPath(const std::string& output_path);

// Writes the record whole and makes it durable, its name included (WriteWholeFile, then the
// folder synced). Throws FsError.
void WriteRestoreRecord(const std::string& output_path, const RestoreRecord& record);

struct RecordRead {
  RecordState state = RecordState::Missing;
  RestoreRecord record;
};

// Reads the record of an output. A file that is not exactly a record counts as Foreign. Throws
// FsError when an existing record cannot be read.
RecordRead ReadRestoreRecord(const std::string& output_path);

// Removes the record of an output when one is there (never a foreign file); failures are
// ignored, a record left behind only makes a later resume prove its case again.
void RemoveRestoreRecord(const std::string& output_path);

// The text of a record (code page 932 lines ended by CR LF), and its reading back; nullopt for
// anything else.
std::string FormatRestoreRecord(const RestoreRecord& record);
std::optional<RestoreRecord> ParseRestoreRecord(const std::string& text);

}  // namespace vornadel
