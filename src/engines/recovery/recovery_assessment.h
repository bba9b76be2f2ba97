// What the recovery files beside a set can do for it: the files found, the pieces missing or
// damaged (their payloads compared unit by unit with the recovery data, so that a damaged piece
// costs only its damaged units) and the repair plan. The check, the restore and the repair of a
// set that is not sound ask this; the restore of a sound set never does.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/sinks.h"
#include "engines/recovery/recovery_lookup.h"
#include "engines/recovery/recovery_scan.h"
#include "engines/recovery/repair_plan.h"
#include "format/piece_header.h"

namespace vornadel {

struct SetRecovery {
  std::vector<std::string> files;  // the recovery files found (paths), usable or not
  std::vector<ScannedRecoveryFile> scanned;
  // The set's plan; empty when no usable recovery file describes the set.
  std::shared_ptr<const RepairPlan> plan;
  std::vector<size_t> missing;  // pieces (index from 0) whose file is missing or unreadable
  std::vector<size_t> damaged;  // pieces present with damaged payload units
  // With a plan: the file of each piece (LocatePieceFiles): under the table's name, or a file
  // renamed since that holds the piece.
  PieceFiles piece_files;

  bool repairable() const { return plan && plan->assessment().repairable(); }
};

// Finds the recovery files of the set in folder (FindRecoveryFiles: under base's names, or by
// the set their heads name), scans them and, when one describes the set whose pieces carry
// `reference` (any piece's header; nullptr when no piece could be read: the set the most usable
// files describe), finds the file of every piece (LocatePieceFiles) and locates the lost and
// damaged bytes of every piece. Throws FsError when a recovery file cannot be read.
SetRecovery AssessSetRecovery(const std::string& folder, const std::string& base,
                              const Header* reference, ProgressSink& progress);

// The lines that tell the user what the recovery files can do (UTF-8): the files found, the
// bytes lost and the bytes they rebuild, and for a set beyond repair how much more is needed.
std::vector<std::string> RecoveryAssessmentLines(const SetRecovery& recovery);

// "リカバリファイルで修復できます" and its opposite, for the message box after a check.
inline constexpr const char* kRepairableText = N_("リカバリファイルで修復できます");
inline constexpr const char* kNotRepairableText = N_("リカバリファイルでは修復できません");

// The assessment as one message box shows it (UTF-8, in the user's language): the lines of
// RecoveryAssessmentLines, then kRepairableText or kNotRepairableText, one a line.
std::string RecoveryAssessmentMessage(const SetRecovery& recovery);

}  // namespace vornadel
