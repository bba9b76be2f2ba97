// The first piece named on the command line, as the restore, the check and the mount take it.
#pragma once

#include <optional>
#include <string>

#include "common/sinks.h"
#include "engines/restore/first_piece.h"

namespace vornadel::cli {

// The first-piece inspection of the Restore tab. nullopt after a refusal, which was shown: an
// empty path, no file, not a piece, or a piece that is not the first of its set.
std::optional<PieceInspection> InspectForRun(const std::string& path, MessageSink& messages);

// False, with a line saying so, when the set is protected and nobody can give its answer: no
// --answer-file and standard input not a terminal.
bool AnswerCanBeGiven(const Header& header, const std::optional<Cp932String>& answer);

}  // namespace vornadel::cli
