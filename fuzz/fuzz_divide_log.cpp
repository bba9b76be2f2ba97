// A divide log over arbitrary bytes: ParseDivideLog never throws for the content, loading the log
// from a file gives what parsing its bytes gives, and every row that makes it into a re-split
// plan either names a piece file inside the target folder or is refused with the errors the
// re-split reports (a number that is not one, a negative position, a name that is not a plain
// file name or not code page 932).
//
// Input: the log's bytes.
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "common/fs_error.h"
#include "common/path_text.h"
#include "engines/resplit/resplit_engine.h"
#include "engines/resplit/resplit_plan.h"
#include "format/divide_log_reader.h"
#include "fuzz_files.h"

namespace {

using namespace vornadel;

bool SameInfo(const LogInfomation& a, const LogInfomation& b) {
  return a.FileName == b.FileName && a.FileSize == b.FileSize && a.FileCRC == b.FileCRC &&
         a.Question == b.Question && a.Answer == b.Answer;
}

bool SameRows(const std::vector<LogRow>& a, const std::vector<LogRow>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].piece_name != b[i].piece_name || a[i].changed_name != b[i].changed_name ||
        a[i].details != b[i].details) {
      return false;
    }
  }
  return true;
}

// One plan row as the re-split takes it: parsed, then given its name on disk.
void TakePlanRow(const Cp932String& text) {
  PlanRow row;
  try {
    row = ParsePlanRow(text);
  } catch (const ConversionError&) {
    return;
  } catch (const PlanRowError&) {
    return;
  }
  if (row.offset < 0 || row.length < 0) std::abort();
  std::string name;
  try {
    name = PlanRowDiskName(row);
  } catch (const FsError&) {
    return;
  } catch (const EncodingError&) {
    return;
  }
  // Nothing but a plain name that stays in the target folder.
  const std::optional<std::string> safe = SafeFinalComponent(name);
  if (!safe || *safe != name || NameReadsAsPath(name)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const LogLoadResult parsed = ParseDivideLog(bytes);
  const LogLoadResult loaded = LoadDivideLog(fuzz::AsFile(data, size), "");
  if (loaded.outcome != parsed.outcome || loaded.error_text != parsed.error_text ||
      !SameInfo(loaded.info, parsed.info) || !SameRows(loaded.rows, parsed.rows)) {
    std::abort();
  }
  if (parsed.outcome == LogLoadOutcome::kLoaded && !loaded.free_space_text) std::abort();

  // Every row into the plan, as "all" does.
  std::vector<size_t> all(parsed.rows.size());
  std::iota(all.begin(), all.end(), size_t{0});
  ResplitPlan plan;
  plan.CopySelected(parsed.rows, all);
  for (const Cp932String& text : plan.PlanRows()) TakePlanRow(text);
  return 0;
}
