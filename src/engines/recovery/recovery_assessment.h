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

  // The user cancelled the assessment in the progress box: no plan, nothing said about the set.
  bool cancelled = false;
  // Made by AssumeSurvivorsSound: the pieces present and the parity were not read, only taken as
  // sound. A restore from it checks every unit of the stream and gives up at the first mismatch.
  bool survivors_assumed_sound = false;

  bool repairable() const { return plan && plan->assessment().repairable(); }
};

// The progress box's title while the recovery files and the pieces are read for an assessment.
inline constexpr const char* kAssessingTitle = N_("リカバリファイルを確認中");

// Finds the recovery files of the set in folder (FindRecoveryFiles: under base's names, or by
// the set their heads name), scans them and, when one describes the set whose pieces carry
// `reference` (any piece's header; nullptr when no piece could be read: the set the most usable
// files describe), finds the file of every piece (LocatePieceFiles) and locates the lost and
// damaged bytes of every piece. It reads every parity unit and every piece present, so it runs
// in the progress box (kAssessingTitle, positions in KiB), which is asked between blocks whether
// to go on: a cancel ends it with `cancelled` set (it writes nothing). Throws FsError when a
// recovery file cannot be read.
SetRecovery AssessSetRecovery(const std::string& folder, const std::string& base,
                              const Header* reference, ProgressSink& progress);

// AssessSetRecovery of the recovery files found already in folder (FindRecoveryFiles with the
// same base and reference), so that a run that had to look for them reads their heads once.
SetRecovery AssessSetRecovery(const std::string& folder, const std::string& base,
                              std::vector<std::string> files, const Header* reference,
                              ProgressSink& progress);

// The quick form of AssessSetRecovery for a restore: the recovery files' metadata only, the
// pieces whose file is missing or too short taken as lost and every other piece and every parity
// unit as sound, so that nothing but the metadata is read. Its plan holds when that is true; a
// restore from it compares every unit with its CRC-32 and gives up at the first that differs
// (then AssessSetRecovery finds the damage). Throws FsError when a recovery file cannot be read.
SetRecovery AssumeSurvivorsSound(const std::string& folder, const std::string& base,
                                 const Header* reference);

// AssumeSurvivorsSound of the recovery files found already in folder (see AssessSetRecovery).
SetRecovery AssumeSurvivorsSound(const std::string& folder, std::vector<std::string> files,
                                 const Header* reference);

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
