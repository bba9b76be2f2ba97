// The record that a restore writing its output under a hidden name (the restore from the
// recovery files) keeps beside the output while it writes: the set it restores, and the name and
// identity of the hidden file that is its partial output. A run that ends removes both; when the
// process is killed they stay, and the record lets the next restore of the set into the folder
// know that file for a partial output of this program (recorded_hidden_output.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/cp932.h"
#include "common/file.h"
#include "engines/restore/record_file.h"
#include "format/piece_header.h"

namespace vornadel {

// A set as every piece's header and its recovery files name it.
struct RestoredSet {
  Cp932String source_name;
  int64_t source_size = 0;
  int32_t piece_count = 0;
  bool operator==(const RestoredSet&) const = default;
};
RestoredSet SetOfHeader(const Header& header);

struct PartialRecord {
  RestoredSet set;
  std::string hidden_name;         // the partial output's name in the output's folder (UTF-8)
  FileIdentity identity;           // and the file it was:
  std::optional<int64_t> created;  // its birth time, where the file system keeps one
  bool operator==(const PartialRecord&) const = default;
};

// The record's path beside the output: FixedHiddenNameBeside of the output's name with the
// ending ".vornadel-partial", in its folder.
std::string PartialRecordPath(const std::string& output_path);

// The text of a record (code page 932 lines ended by CR LF); nullopt when the hidden name has no
// code page 932 form. Its reading back; nullopt for anything else.
std::optional<std::string> FormatPartialRecord(const PartialRecord& record);
std::optional<PartialRecord> ParsePartialRecord(const std::string& text);

struct PartialRecordRead {
  RecordState state = RecordState::Missing;
  PartialRecord record;  // when Found
};
// Reads the record beside an output; a file that is not exactly a record counts as Foreign.
// Throws FsError when an existing file cannot be read.
PartialRecordRead ReadPartialRecord(const std::string& output_path);

}  // namespace vornadel
