// vornadel-cli split: the Split tab's checks and choices on the command line, then SplitFile.
#include <cstdio>

#include "cli/answer_source.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/size_option.h"
#include "cli/terminal.h"
#include "common/cp932.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/fs_error.h"
#include "common/input_refusals.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "engines/split/split_checks.h"
#include "engines/split/split_engine.h"
#include "engines/split/split_start.h"
#include "format/camouflage.h"

namespace vornadel::cli {
namespace {

// Each row gives the long name, the short letter (0 when there is none) and a flag. The flag is
// false only for --letters, --log-only and --yes, which are read with Has.
const std::vector<OptionDef> kSplitOptions = {
    {"output", 'o', true}, {"name", 'n', true},        {"size", 's', true},
    {"letters", 0, false}, {"ext", 0, true},           {"camouflage", 0, true},
    {"rename", 0, true},   {"rename-prefix", 0, true}, {"rename-suffix", 0, true},
    {"question", 0, true}, {"answer-file", 0, true},   {"log-only", 0, false},
    {"log-dir", 0, true},  {"crc32", 0, true},         {"yes", 'y', false},
    {"recovery", 0, true},
};

// An empty text or the no-camouflage entry means no disguise. A text with a "/" is refused.
// Otherwise a dot is added when it is missing, so "jpg" and ".jpg" both give ".jpg".
std::string DisguisingExtension(const std::string& text) {
  if (text.empty() || text == kNoCamouflageEntry) return std::string();
  if (text.find('/') != std::string::npos) {
    throw UsageError("option --ext: '" + text + "' is not an extension");
  }
  return text[0] == '.' ? text : "." + text;
}

// An absent option gives 0. Only a single digit from 4 to 8 passes, so "6" gives 6, while "3", "9"
// and "10" throw.
uint8_t RenameLength(const std::optional<std::string>& text) {
  if (!text) return 0;
  if (text->size() == 1 && (*text)[0] >= '4' && (*text)[0] <= '8') {
    return static_cast<uint8_t>((*text)[0] - '0');
  }
  throw UsageError("option --rename: LEN is a number of characters from 4 to 8");
}

// --recovery PERCENT: 0 (none) … 100.
int RecoveryPercent(const std::optional<std::string>& text) {
  if (!text) return 0;
  const std::string& t = *text;
  // At most three plain digits are allowed, so std::stoi can neither throw nor overflow. "-5", ""
  // and "0100" are refused before the > 100 test, and "100" passes.
  const bool digits =
      !t.empty() && t.size() <= 3 && t.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || std::stoi(t) > 100) {
    throw UsageError("option --recovery: PERCENT is a whole number from 0 to 100");
  }
  return std::stoi(t);
}

}  // namespace

Crc32ListMode Crc32ListModeOption(const std::optional<std::string>& text) {
  // An absent option counts as auto. The comparison is case-sensitive, so "Auto" is refused.
  if (!text || *text == "auto") return Crc32ListMode::kAutomatic;
  if (*text == "ask") return Crc32ListMode::kAsk;
  if (*text == "never") return Crc32ListMode::kNever;
  throw UsageError("option --crc32: '" + *text + "' is not auto, ask or never");
}

// Every option text is checked first: size, CRC32 mode, rename length, extension and recovery,
// then recovery against the extension, then the question options. A usage mistake therefore stops
// the command before any question is asked or any file is touched.
int RunSplit(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, kSplitOptions);
  parsed.ExpectPositionals(1, 1, "SOURCE");
  const auto size_text = parsed.Value("size");
  if (!size_text) throw UsageError("option -s (--size) is required: the piece size, e.g. -s 1,440");
  const auto [bound_a, bound_b] = ParseSizeBounds(*size_text, "-s");
  const Crc32ListMode crc32_mode = Crc32ListModeOption(parsed.Value("crc32"));
  const uint8_t rename_length = RenameLength(parsed.Value("rename"));
  const std::string extension = DisguisingExtension(parsed.Value("ext").value_or(""));
  const int recovery_percent = RecoveryPercent(parsed.Value("recovery"));
  try {
    ValidateRecoveryInputs(recovery_percent, extension);
  } catch (const SplitInputError& error) {
    // The engine's own wording is kept, but it is reported as a usage error.
    throw UsageError(error.what());
  }
  if (parsed.Has("answer-file") && !parsed.Has("question")) {
    throw UsageError("option --answer-file needs --question");
  }
  // Without an answer file the answer is typed twice on the terminal, so that needs a terminal on
  // standard input.
  if (parsed.Has("question") && !parsed.Has("answer-file") && !StdinIsTerminal()) {
    throw UsageError(
        "option --question needs --answer-file FILE when standard input is not a terminal");
  }

  // The predicate is false only for titles that begin with "CRC32". --yes is passed on, so
  // questions can be answered Yes without asking.
  Session session(parsed.Has("yes"),
                  [](const std::string& title) { return title.rfind("CRC32", 0) != 0; });
  MessageSink& messages = session.messages;

  // The fields of the tab, as its source change proposes them.
  const std::string source = AbsolutePath(parsed.positionals()[0]);
  // Without -o the pieces go into the source's folder. Without -n the base name is the one
  // ProposedBase gives for the source.
  const std::string target =
      parsed.Value("output") ? AbsolutePath(*parsed.Value("output")) : FolderOf(source);
  const std::string base = parsed.Value("name").value_or(ProposedBase(source));

  // The start button's checks, in its order (the terminal has no free-space question).
  SplitRequest request;
  request.source_path = source;
  request.target_folder = target;
  request.base = base;
  request.recovery_percent = recovery_percent;
  request.extension = extension;
  const StartCheck start = CheckSplitStart(request, messages);
  // A stop with an empty refusal shows nothing more here. Either way the exit status is failure.
  if (!start.go) {
    if (!start.refusal.empty()) ShowError(messages, start.refusal);
    return kExitFailed;
  }

  SplitParams params;
  if (const auto text = parsed.Value("question")) {
    // The question's lines are shown as the set will hold them, joined with nothing between them.
    const Cp932String question = JoinQuestionLines(*text).cp932;
    Cp932String answer;
    if (const auto file = parsed.Value("answer-file")) {
      answer = ReadAnswerFile(AbsolutePath(*file));
    } else {
      // The first prompt shows the question and the second shows none. End of input or Ctrl-C at
      // either prompt ends the command through AfterRun. Differing answers return before anything
      // is written.
      const auto first = AskAnswerOnTerminal(question, kAnswerPromptText);
      if (!first) return AfterRun(kExitFailed);
      const auto second = AskAnswerOnTerminal(Cp932String(), N_("回答 (確認): "));
      if (!second) return AfterRun(kExitFailed);
      if (*first != *second) {
        ReportLine("the two answers differ; nothing was written");
        return kExitFailed;
      }
      answer = *first;
    }
    // TakePassword gets the question as typed, not the joined bytes, together with the answer.
    // When it gives a refusal text, that text is shown as an error and the split is not started.
    if (const std::optional<std::string> refusal = TakePassword(*text, answer, params)) {
      ShowError(messages, *refusal);
      return kExitFailed;
    }
  }

  params.source_path = source;
  params.target_folder = request.target_folder;
  params.base = base;
  // The --camouflage option is read only when there is a disguising extension.
  if (!extension.empty()) {
    ChooseDisguise(extension, CamouflageFolderOption(parsed.Value("camouflage")), params);
  }
  // --letters makes the suffixes start at "aaa"; otherwise they start at "000".
  params.first_suffix = parsed.Has("letters") ? "aaa" : "000";
  params.size_bound_a = bound_a;
  params.size_bound_b = bound_b;
  params.rename_length = rename_length;
  params.rename_prefix = parsed.Value("rename-prefix").value_or("");
  params.rename_suffix = parsed.Value("rename-suffix").value_or("");
  // Always true here: an existing file raises a question through the session's messages, so it is
  // answered by -y, on the terminal, or refused.
  params.ask_before_overwrite = true;
  params.log_only = parsed.Has("log-only");
  // An explicit log folder is made absolute and given a trailing separator. Otherwise the log goes
  // into the target folder.
  params.log_folder = parsed.Value("log-dir")
                          ? WithTrailingSeparator(AbsolutePath(*parsed.Value("log-dir")))
                          : request.target_folder;
  params.crc32_list_mode = crc32_mode;
  params.recovery_percent = recovery_percent;

  const SplitResult result = SplitFile(params, session.progress, messages);
  // After Ctrl-C no failure text is added, though the exit status is still failure.
  if (result.result != 0) {
    if (!Interrupted()) ShowError(messages, kSplitFailedText);
    return AfterRun(kExitFailed);
  }
  // With --log-only no names are printed. Otherwise each piece's name goes on its own line on
  // standard output, escaped by PrintLine.
  if (!params.log_only) {
    for (const std::string& name : result.names) PrintLine(name);
  }
  std::fflush(stdout);
  // A split that finished still exits with failure when the session's messages record a question
  // refused for want of a terminal.
  return AfterRun(session.messages.refused() ? kExitFailed : kExitOk);
}

}  // namespace vornadel::cli
