// A missing list over arbitrary bytes, read both ways the program has: ApplyMissingList streams
// the file line by line and matches each line's names as they come; ParseMissingList takes the
// whole text. Both must agree: the same refusal of a list that names more pieces than a set can
// hold, otherwise the same rows selected. Runaway time or memory shows as a libFuzzer timeout or
// out-of-memory report.
//
// Input: the list's bytes. The log rows matched against are a fixed few plus rows named after
// the first names the list yields, so that selections happen.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engines/resplit/missing_list.h"
#include "format/divide_log_reader.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vornadel;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> names = ParseMissingList(bytes);

  std::vector<LogRow> rows = {
      ParseSplitFilesLine(Cp932String("movie.003,3,200000,100000")),
      ParseSplitFilesLine(Cp932String("movie.aab > x7q2.aab,2,100000,100000")),
  };
  for (size_t i = 0; i < names.size() && i < 3; ++i) {
    rows.push_back({Cp932String(names[i]), Cp932String(kUnchangedName), Cp932String("9,0,1")});
  }

  const MissingListResult applied = ApplyMissingList(fuzz::AsFile(data, size), rows);
  if (applied.refused) {
    // No input here reaches the longest line; only the count can refuse.
    if (applied.refusal != kListTooManyNamesMessage || names.size() <= kMaxListNames) std::abort();
  } else if (names.size() > kMaxListNames || applied.selected != MatchMissingNames(rows, names)) {
    std::abort();
  }
  return 0;
}
