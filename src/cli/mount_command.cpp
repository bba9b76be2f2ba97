// vornadel-cli mount: shows a set as its source file, read-only, without restoring it.
#include <cstdio>
#include <optional>

#include "cli/answer_source.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/first_piece_input.h"
#include "cli/set_mount.h"
#include "cli/terminal.h"
#include "engines/restore/set_view.h"

namespace vornadel::cli {
namespace {

// --answer-file takes a value; --foreground, also -f, is a flag.
const std::vector<OptionDef> kMountOptions = {{"answer-file", 0, true}, {"foreground", 'f', false}};

}  // namespace

int RunMount(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, kMountOptions);
  parsed.ExpectPositionals(2, 2, "FIRST_PIECE MOUNTPOINT");
  std::optional<Cp932String> answer;
  // The answer file is read before the piece is inspected, so an unreadable or unconvertible file
  // ends the command with status 1 before anything else is done.
  if (const auto file = parsed.Value("answer-file")) answer = ReadAnswerFile(AbsolutePath(*file));
  const std::string mount_point = AbsolutePath(parsed.positionals()[1]);

  // No question is answered yes, and the lambda returns false for every text it is given.
  Session session(false, [](const std::string&) { return false; });
  const auto inspection = InspectForRun(AbsolutePath(parsed.positionals()[0]), session.messages);
  if (!inspection) return kExitFailed;
  // The mount point is checked only after the piece passed inspection, and its refusal is printed
  // as one line.
  if (const auto refusal = MountRefusal(mount_point)) {
    ReportLine(*refusal);
    return kExitFailed;
  }
  // Refuses a protected set when there is no answer file and standard input is not a terminal,
  // instead of waiting on a prompt that cannot be answered.
  if (!AnswerCanBeGiven(inspection->header, answer)) return kExitFailed;

  SetViewParams params;
  params.parts = inspection->parts;
  params.reference = inspection->header;
  // With an answer from the file this prompt gives that; without one it asks on the terminal.
  CliAnswerPrompt prompt(answer, &session.progress);
  SetViewRefusal refusal = SetViewRefusal::None;
  const auto view = SetView::Open(params, session.messages, prompt, refusal);
  if (!view) return kExitFailed;
  // The printed path is the mount point with its separator followed by the set's source name.
  const std::string file = WithTrailingSeparator(mount_point) + view->file_name();
  // The lambda prints the file's path and flushes it; ServeSet decides when to call it and returns
  // the command's status.
  return ServeSet(*view, mount_point, parsed.Has("foreground"), [&] {
    PrintLine(file);
    std::fflush(stdout);
  });
}

}  // namespace vornadel::cli
