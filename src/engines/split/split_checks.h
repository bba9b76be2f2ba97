// What the front ends of the split (the Split tab and vornadel-cli split) check before they call
// SplitFile, and the texts of their refusals, questions and end-of-work notices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/cp932.h"
#include "common/input_refusals.h"
#include "common/translate.h"

namespace vornadel {

// Refusals of the start button after the shared ones of common/input_refusals.h, each in an
// "エラー" box.
inline constexpr const char* kQuestionMissingText = N_("問題と回答を設定してください");
inline constexpr const char* kQuestionTooLongText = N_("問題または回答が長すぎます");
// A size field left empty (a first start without "DivSize.ini" fills neither).
inline constexpr const char* kSplitSizeMissingText =
    N_("分割サイズ（KB）を入力してください（例: 1,440 ～ 102,400）");
// An answer that code page 932 cannot hold; the text does not repeat the answer.
inline constexpr const char* kAnswerNotStorableText =
    N_("回答にシフトJIS (コードページ 932) で表せない文字が含まれています");
// End-of-work notices: "情報" after a complete split, "エラー" otherwise.
inline constexpr const char* kSplitFinishedText = N_("分割が終了しました");
inline constexpr const char* kSplitFailedText = N_("分割に失敗しました");

// The longest question or answer a header and the divide log hold, in code page 932 bytes.
inline constexpr size_t kMaxQuestionBytes = 255;

// The base a front end proposes for a source path: its name without folder and extension. A
// name whose only dot is its first character (".profile") keeps that dot: on Linux it is no
// extension.
std::string ProposedBase(const std::string& source_path);

// Why a name with a control character is refused (after "名前 '...' は使えません: ").
inline constexpr const char* kControlCharacterReason =
    N_("改行やエスケープなどの制御文字を含む名前は、ほかのマシンで復元できません");

// Refuses a source or base name (UTF-8) that cannot go into a header or the divide log, before
// anything is made: SplitInputError when it reads as a path (RefusePathLikeName) or holds a
// control character (a line break, an escape: no name of the Windows counterpart holds one, and
// it would garble the lists and the terminal), EncodingError naming the text when code page 932
// cannot hold it.
void RefuseUnstorableName(const std::string& name);

// A question as typed in a multi-line field (UTF-8, lines broken by "\n" or "\r\n").
struct QuestionText {
  Cp932String cp932;   // the lines joined with nothing between them, as the header holds it
  size_t counted = 0;  // its length as the field holds it: a CR LF for every line break
};
// Throws EncodingError, naming the line, when code page 932 cannot hold a line.
QuestionText JoinQuestionLines(std::string_view utf8);

// The refusal of a password question and its answer, or nullptr when both may
// go into the set: kQuestionMissingText when either is empty (a question of line breaks alone
// joins to nothing and would leave the set unprotected), kQuestionTooLongText when either is
// longer than kMaxQuestionBytes (the question as counted).
const char* QuestionRefusal(const QuestionText& question, const Cp932String& answer);

}  // namespace vornadel
