// Texts that more than one engine shows: the reading of a piece (restore, set check, first-piece
// inspection) and the questions before a file is replaced or a CRC32 list is written (split,
// re-split, restore). The constants are translated where they are shown.
#pragma once

#include <string>

#include "common/translate.h"

namespace vornadel {

// A piece of a newer format than this program reads ("エラー").
inline constexpr const char* kNewerFormatText = N_("最新版をお使いください");
// A file without the piece signature ("エラー").
inline constexpr const char* kNotAPieceText = N_("Vornadelの分割ファイルではありません");

// A piece of another set, or at another place in its set ("エラー").
inline constexpr const char* kSetDiffersText = N_("復元ファイル情報が異なります");
inline constexpr const char* kNumberDiffersText = N_("分割ファイルのID情報があいません");
// A piece or its successor that is not there, a piece or a whole file whose CRC-16 or size is
// wrong ("エラー"), in the user's language.
inline std::string PieceMissingText(const std::string& piece) {
  return FormatText(N_("%s が見つかりません"), {piece});
}
inline std::string NextPieceMissingText(const std::string& piece) {
  return FormatText(N_("%s の次のファイル が見つかりません"), {piece});
}
inline std::string CrcDiffersText(const std::string& name) {
  return FormatText(N_("%s のＣＲＣが違います"), {name});
}
inline std::string SizeDiffersText(const std::string& source) {
  return FormatText(N_("%s のファイルサイズが違います"), {source});
}
// The output name taken from a header is not a usable file name ("エラー").
inline std::string BadOutputNameText(const std::string& source) {
  return FormatText(N_("復元ファイル名が正しくありません : %s"), {source});
}
// A wrong answer to the question of a protected set ("エラー").
inline constexpr const char* kWrongAnswerText = N_("パスワードが違います");

// Before one file is replaced ("質問").
inline constexpr const char* kOverwriteQuestionText =
    N_("同名ファイルがあります。上書きしますか？");
// Before the first of a run's files is replaced; yes covers the rest of the run ("質問").
inline constexpr const char* kOverwriteAllQuestionText =
    N_("同名ファイルがあります。以降すべて上書きしますか？");
// When the CRC32 list is offered rather than always written ("確認").
inline constexpr const char* kCrc32ListQuestionText = N_("CRC32のリストを作成しますか？");

}  // namespace vornadel
