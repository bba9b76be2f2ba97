// Re-making the missing and damaged piece files of a set from its recovery files, byte for byte
// as the split wrote them: the camouflage image (found by its size and CRC-16), the header from
// the recovery table and the rebuilt payload. Every file is made under a hidden name with a
// record beside it (RecordedHiddenOutput) and verified (its payload CRC-16) before it takes the
// piece's name; a damaged piece under that name is kept aside under another name first, never
// replaced. A repair killed part-way leaves its hidden files and their records; the next repair
// of the set into the same folder removes them (repair_leftovers.h), and nothing else.
#pragma once

#include <string>
#include <vector>

#include "common/sinks.h"
#include "engines/recovery/recovery_assessment.h"

namespace vornadel {

struct RepairParams {
  std::string piece_folder;   // the set's folder, with its separator
  std::string output_folder;  // where the pieces are re-made, with its separator
  // The images a disguised piece may have been made with (full paths).
  std::vector<std::string> camouflage_images;
};

struct RepairResult {
  std::vector<std::string> made;        // names of the piece files re-made
  std::vector<std::string> kept_aside;  // "damaged -> kept as" names
  // Pieces not re-made: the lines saying why (an image not found, a name taken).
  std::vector<std::string> not_made;
  // The user cancelled while the pieces were rebuilt: none was made, no file renamed.
  bool cancelled = false;
  bool ok() const { return not_made.empty() && !cancelled; }
};

// The pieces whose file is missing or damaged (its payload, or its camouflage prefix or header
// differing from the table), as indexes from 0.
std::vector<size_t> PiecesToRepair(const SetRecovery& recovery);

// Repairs the set. Nothing is done for a set the recovery files cannot repair (the message says
// how much more is needed), nor after a cancel (progress is asked after every block rebuilt).
// Throws FsError and RecoveryDataError (hidden files removed).
RepairResult RepairSet(const SetRecovery& recovery, const RepairParams& params,
                       ProgressSink& progress, MessageSink& messages);

}  // namespace vornadel
