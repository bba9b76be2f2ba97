// ReSplitFile: makes chosen pieces of a set again from the source file and its divide log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/sinks.h"
#include "format/crc32_list.h"
#include "format/log_information.h"
#include "format/piece_header.h"

namespace vornadel {

// One plan row: "name,changed,number,offset,length" (code page 932).
struct PlanRow {
  Cp932String piece_name;    // field 1, becomes the header's piece name
  Cp932String changed_name;  // field 2, "-" when the piece kept its name
  int32_t number = 0;        // field 3
  int64_t offset = 0;        // field 4
  int32_t length = 0;        // field 5
};

// A plan row whose offset or length is negative: no piece can be cut from it.
class PlanRowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Splits a plan row into its fields: fields 1 to 4 each end at the next ",", field 5 is the
// rest. Throws ConversionError ("'%s' は整数ではありません") for a number field that is not a
// decimal integer of its width (a row with fewer than five fields has empty fields and fails
// the same way), PlanRowError for a negative offset or length.
PlanRow ParsePlanRow(const Cp932String& row);

// The name a plan row's piece gets on disk (UTF-8): the changed name unless it is "-", else the
// piece name. It must be a plain file name: a name with a folder part, a drive part, ".", ".."
// or an empty name throws FsError ("不正なファイル名です: …"), and bytes that are not code
// page 932 throw EncodingError, so nothing is ever written outside the target folder.
std::string PlanRowDiskName(const PlanRow& row);

struct ReSplitParams {
  std::string source_path;          // UTF-8
  std::string target_folder;        // UTF-8, ends with the separator
  Header header_template;           // set fields from the log; the engine copies it
  LogInfomation log;                // Question and Answer are used
  std::vector<Cp932String> plan;    // plan rows, ascending
  std::vector<std::string> images;  // camouflage image paths (UTF-8), sorted
  std::string crc32_list_name;      // file name without folder (UTF-8)
  bool ask_before_overwrite = false;
  Crc32ListMode crc32_list_mode = Crc32ListMode::kNever;
  // The files the plan was read from (the divide log, a missing list; UTF-8 paths): no output
  // of the run may be one of them.
  std::vector<std::string> plan_files;

  // Test seam: bytes per streamed block (0: the default of 512 KiB).
  size_t block_size = 0;
  // Test seam: called with a piece's path between the look at what is under its name and the
  // creation of its file.
  std::function<void(const std::string& path)> before_create;
};

// How a re-split ended.
enum class ReSplitEnd {
  Done,     // every row made
  Stopped,  // stopped early: No to the overwrite question, or cancel in the progress box
  Refused,  // refused before anything was written; the reason was shown
};

struct ReSplitResult {
  ReSplitEnd end = ReSplitEnd::Stopped;
  int64_t pieces_written = 0;           // pieces completed
  std::vector<std::string> made_names;  // names on disk (UTF-8), sorted without regard to case

  // ReSplitFile's flag: true when the run stopped early or was refused.
  bool failed() const { return end != ReSplitEnd::Done; }
  bool refused() const { return end == ReSplitEnd::Refused; }
};

// Runs the re-split. With the extension ".bmp" and an empty image list the pieces are made
// without a prefix, as the split does without images. An empty plan makes nothing and writes
// no CRC32 list.
//
// Before anything is written (the target folder aside) every row is read and the run is
// refused, with one "エラー" message and refused set, when
//   - the source's size is not the log's "[FileSize]" (the header template's source size),
//   - a row's piece number is below 1 or above the piece count, or its offset + length passes
//     "[FileSize]",
//   - an output (a piece, or the CRC32 list when it may be written) is a symbolic link, or is
//     the same file (device and inode) as the source, a camouflage image, the divide log or
//     the missing list (plan_files).
// Each piece is created without following a link; a name that held nothing when it was looked
// at is created exclusively, so a file that appeared meanwhile is never replaced (FsError).
//
// Throws ConversionError or PlanRowError for a bad row, FsError for an unsafe name on disk or a
// failure of the file system (after finishing the progress box and closing the source).
ReSplitResult ReSplitFile(const ReSplitParams& params, ProgressSink& progress,
                          MessageSink& messages);

}  // namespace vornadel
