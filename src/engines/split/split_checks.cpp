/*
 * Checks a split front end makes before starting: proposing a base from the source name, refusing
 * names a header or log cannot hold, joining a multi-line question into code page 932, and
 * refusing an empty or overlong question or answer.
 */
#include "engines/split/split_checks.h"

#include "common/cp932.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "engines/split/split_engine.h"

namespace vornadel {

std::string ProposedBase(const std::string& source_path) {
  const std::string name = NameOf(source_path);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

void RefuseUnstorableName(const std::string& name) {
  RefusePathLikeName(name);
  if (HasControlCharacter(name)) {
    throw SplitInputError(FormatText(N_("名前 '%s' は使えません: %s"),
                                     {QuotedInput(name), Translate(kControlCharacterReason)}));
  }
  // Called only for its throw; the converted text is discarded.
  Cp932FromUtf8OrThrow(name);
}

QuestionText JoinQuestionLines(std::string_view utf8) {
  QuestionText question;
  size_t start = 0;
  while (true) {
    size_t end = utf8.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = utf8.size();
    std::string_view line = utf8.substr(start, end - start);
    // Dropping the CR makes "\r\n" and "\n" breaks join and count alike.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const Cp932String line_cp932 = Cp932String::FromUtf8OrThrow(line);
    question.cp932 += line_cp932;
    // Each break counts as two bytes: "ab\ncd" joins to four bytes but counts 2+2+2 = 6.
    question.counted += line_cp932.size() + (last ? 0 : 2);
    if (last) return question;
    start = end + 1;
  }
}

const char* QuestionRefusal(const QuestionText& question, const Cp932String& answer) {
  if (question.cp932.empty() || answer.empty()) return kQuestionMissingText;
  if (question.counted > kMaxQuestionBytes || answer.size() > kMaxQuestionBytes) {
    return kQuestionTooLongText;
  }
  return nullptr;
}

}  // namespace vornadel
