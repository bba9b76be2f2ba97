// A restore while deleting that did not finish, as the Restore tab meets it: what a run that
// stopped has deleted and left in its output, whether a piece that is left may continue it
// (ResumeRestore, restore_resume.h), and what a continued run cut off its output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/translate.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_resume.h"
#include "format/piece_header.h"
#include "format/piece_name.h"

namespace vornadel {

// The button caption of the Restore tab's start button while it continues such a restore.
inline constexpr const char* kResumeRestoreCaption = N_("復元再開");
// The details lines under a piece from which such a restore may be continued.
inline constexpr const char* kResumeOfferLines[] = {
    "先頭ファイルがありません", "「復元再開」で、中断した復元の続きを復元できます"};

// True when the piece at path, whose header reads header, may continue an interrupted restore
// while deleting: a piece after the first, named as the piece of its number in its set, whose
// set's first piece is gone. ResumeRestore decides the rest and refuses what it cannot prove.
bool MayContinueInterruptedRestore(const std::string& path, const Header& header);

// The pieces a restore run went through and which of them it deleted. run_parts names the set
// with the suffix of the run's first piece; result is what the run returned.
struct StoppedRestore {
  std::vector<std::string> deleted;  // pieces whose payload reached the output and that are gone
  std::optional<std::string> next;   // the first piece the run did not finish with, still there
};
StoppedRestore PiecesOfStoppedRestore(const FileNameParts& run_parts, const RestoreResult& result);

// The notice after a restore while deleting that stopped (cancelled, refused or failed) once
// pieces were deleted: which pieces are gone, what the output holds, and how to go on. nullopt
// when it deleted nothing.
std::optional<std::string> StoppedRestoreText(const FileNameParts& run_parts,
                                              const RestoreResult& result);

// The naming parts of a continued restore's first run: the set's parts from the piece named,
// with the suffix of the first remaining piece. nullopt when the name is not the piece's.
std::optional<FileNameParts> ContinuedRunParts(const std::string& piece_path, int32_t piece_number,
                                               int32_t first_remaining);

// What a continued restore did to an output that was longer than the remaining pieces leave
// room for; nullopt when nothing was cut.
std::optional<std::string> ResumeCutText(const ResumeResult& result);

}  // namespace vornadel
