/*
 * Guards an output the user named for a run. It is refused when its device and inode match any
 * input's, and an existing entry is replaced only after the overwrite question.
 */
#include "engines/pieces/named_output.h"

#include "common/file.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "engines/pieces/engine_texts.h"

namespace vornadel {

std::optional<std::string> OutputIsInputRefusal(const std::string& output,
                                                const std::vector<std::string>& inputs) {
  const std::optional<FileIdentity> identity = IdentityOf(output);
  // With nothing under the output's name, no input can be the same file.
  if (!identity) return std::nullopt;
  for (const std::string& input : inputs) {
    // An input without an identity compares unequal, because identity holds a value here.
    if (IdentityOf(input) == identity) {
      return FormatText(N_("出力先 %s は、この処理で読むファイル %s と同じファイルです。何も書き込"
                           "んでいません"),
                        {QuotedPath(output), QuotedPath(input)});
    }
  }
  return std::nullopt;
}

bool MayWriteNamedOutput(const std::string& output, const std::vector<std::string>& inputs,
                         MessageSink& messages) {
  // The refusal comes first, so an input is never offered for replacement.
  if (const std::optional<std::string> refusal = OutputIsInputRefusal(output, inputs)) {
    ShowError(messages, *refusal);
    return false;
  }
  // Anything under the name counts, a dangling symbolic link too (the writing refuses it).
  return !EntryExists(output) || AskQuestion(messages, kOverwriteQuestionText);
}

}  // namespace vornadel
