/*
 * Checks the first piece named on the command line before a restore, check or mount, and whether a
 * protected set can get its answer. InspectForRun refuses, in order, an empty path, a missing
 * file, a failed inspection and a piece that is not the first of its set, and shows each refusal
 * itself. AnswerCanBeGiven then decides from the inspected header whether to go on.
 */
#include "cli/first_piece_input.h"

#include "cli/terminal.h"
#include "common/cp932.h"
#include "common/file.h"
#include "common/input_refusals.h"

namespace vornadel::cli {

std::optional<PieceInspection> InspectForRun(const std::string& path, MessageSink& messages) {
  if (path.empty()) {
    ShowError(messages, kMissingInputText);
    return std::nullopt;
  }
  if (!FileExists(path)) {
    ShowError(messages, kFileNotFoundText);
    return std::nullopt;
  }
  // Runs only after the path is known to name an existing file.
  PieceInspection inspection = InspectFirstPiece(path, Header{}, false, std::string());
  if (inspection.error) {
    ShowError(messages, *inspection.error);
    return std::nullopt;
  }
  if (!inspection.first_piece) {
    // The window leaves its start button disabled for any other piece of a set.
    ReportLine(path + " is piece " + std::to_string(inspection.header.piece_number) +
               " of its set, not the first piece");
    return std::nullopt;
  }
  return inspection;
}

bool AnswerCanBeGiven(const Header& header, const std::optional<Cp932String>& answer) {
  // An empty question means an unprotected set; otherwise an answer read from a file, or a
  // terminal to ask on, is enough to go on.
  if (header.question.empty() || answer || StdinIsTerminal()) return true;
  ReportLine("the set is protected by a question (" + header.question.ToUtf8ForDisplay() +
             "); give the answer with --answer-file FILE or run on a terminal");
  return false;
}

}  // namespace vornadel::cli
