// vornadel-cli distribute: moves the files of a folder into numbered subfolders of at most a
// given size, each with an index page, as the Distribute tab does.
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "common/fs_error.h"
#include "engines/distribute/distribute_files.h"
#include "engines/distribute/index_page.h"

namespace vornadel::cli {
namespace {

// Only --size (also -s) and --url-path take values; --random and --thumbnails are flags.
const std::vector<OptionDef> kDistributeOptions = {
    {"size", 's', true}, {"random", 0, false}, {"thumbnails", 0, false}, {"url-path", 0, true}};

}  // namespace

int RunDistribute(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, kDistributeOptions);
  parsed.ExpectPositionals(1, 1, "FOLDER");
  const auto size_text = parsed.Value("size");
  // There is no default limit, so a missing --size is bad usage.
  if (!size_text) throw UsageError("option --size is required: the size limit in MB");
  try {
    if (ParseDistributeMegabytes(*size_text) < 1) {
      throw UsageError("option --size: the limit is at least 1 MB");
    }
  } catch (const ConversionError& error) {
    // A size text that does not convert becomes bad usage (status 2), with the converter's message
    // after the option name.
    throw UsageError(std::string("option --size: ") + error.what());
  }

  // No question is answered yes, and the lambda returns false for every text it is given.
  Session session(false, [](const std::string&) { return false; });
  std::string folder = AbsolutePath(parsed.positionals()[0]);
  // Starts empty for each run; nothing of it is read back here.
  std::vector<std::string> history;
  DistributeRequest request(folder, history, *size_text);
  request.random = parsed.Has("random");
  request.layout = parsed.Has("thumbnails") ? kIndexLayoutThumbnails : kIndexLayoutList;
  // The window's relative URL path starts as "./".
  request.url_path = parsed.Value("url-path").value_or("./");
  request.announce_end = false;

  const auto result = RunDistribution(request, session.progress, session.messages);
  // A null result or a refusal means the engine already showed its reason and no file was moved,
  // so only the status is left to give.
  if (!result || result->refused) return kExitFailed;  // the reason was shown; nothing moved
  // AfterRun prints the Ctrl-C line and keeps 130 for a cancelled run.
  if (result->cancelled) return AfterRun(kExitInterrupted);
  PrintLine(std::to_string(result->files_handled) + " files in " + std::to_string(result->folders) +
            " subfolders of " + request.folder_text);
  // The summary line is flushed before any report line, so on one terminal it appears first.
  std::fflush(stdout);
  if (result->moves_failed > 0) {
    ReportLine(std::to_string(result->moves_failed) +
               " files could not be moved (a file of that name was there): they stayed where "
               "they were and are still listed on the index pages");
    // Failed moves give status 1 even though all other files were distributed and the index pages
    // written.
    return AfterRun(kExitFailed);
  }
  return AfterRun(result->completed() ? kExitOk : kExitFailed);
}

}  // namespace vornadel::cli
