// An error list (.err) over arbitrary bytes, as the Restore tab loads it: the lines, the four
// head values and the row names. Only the documented errors may come out (a line that is not code
// page 932, a size or count that is not a number); a list that loads is saved again as the tab
// saves it and must read back line for line, and a new check's block replaces the old one.
//
// Input: the list's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fs_error.h"
#include "engines/restore/error_list.h"
#include "engines/restore/restore_tab_view.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vornadel;
  const std::string path = fuzz::AsFile(data, size);
  std::vector<std::string> lines;
  try {
    lines = LoadErrorList(path);
  } catch (const EncodingError&) {
    return 0;
  }
  try {
    const ErrorListInspection inspection = InspectErrorList(path, {}, Header(), FileNameParts());
    if (!inspection.loaded || inspection.details != lines) std::abort();
    if (inspection.buttons.recheck != HasErrorListRows(lines)) std::abort();
  } catch (const ConversionError&) {
  }

  // A row name is its row without the mark: a shorter prefix of it.
  const std::vector<std::string> rows = ErrorListRows(lines);
  for (const std::string& name : ErrorListRowNames(lines)) {
    bool found = false;
    for (const std::string& row : rows) {
      found = found || (name.size() < row.size() && row.compare(0, name.size(), name) == 0);
    }
    if (!found || name.empty()) std::abort();
  }

  // Saved as loaded, it reads back the same.
  const std::string saved = fuzz::ScratchFolder() + "list.err";
  SaveErrorList(saved, lines);
  if (LoadErrorList(saved) != lines) std::abort();

  // A new check's block takes the place of the old one: its rows are the only rows.
  std::vector<std::string> details = lines;
  RemoveErrorListBlock(details);
  AppendErrorListBlock(details);
  details.push_back(std::string("movie.003") + kMarkCrc);
  if (ErrorListRowNames(details) != std::vector<std::string>{"movie.003"}) std::abort();
  return 0;
}
