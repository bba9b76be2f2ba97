// Texts that more than one engine shows: the reading of a piece (restore, set check, first-piece
// inspection) and the questions before a file is replaced or a CRC32 list is written (split,
// re-split, restore).
#pragma once

namespace vornadel {

// A piece of a newer format than this program reads ("エラー").
inline constexpr const char* kNewerFormatText = "最新版をお使いください";
// A file without the piece signature ("エラー").
inline constexpr const char* kNotAPieceText = "Vornadelの分割ファイルではありません";

// A piece of another set, or at another place in its set ("エラー").
inline constexpr const char* kSetDiffersText = "復元ファイル情報が異なります";
inline constexpr const char* kNumberDiffersText = "分割ファイルのID情報があいません";
// After a piece name, a source name ("エラー").
inline constexpr const char* kMissingText = " が見つかりません";
inline constexpr const char* kCrcText = " のＣＲＣが違います";
inline constexpr const char* kSizeText = " のファイルサイズが違います";
// A wrong answer to the question of a protected set ("エラー").
inline constexpr const char* kWrongAnswerText = "パスワードが違います";

// Before one file is replaced ("質問").
inline constexpr const char* kOverwriteQuestionText = "同名ファイルがあります。上書きしますか？";
// Before the first of a run's files is replaced; yes covers the rest of the run ("質問").
inline constexpr const char* kOverwriteAllQuestionText =
    "同名ファイルがあります。以降すべて上書きしますか？";
// When the CRC32 list is offered rather than always written ("確認").
inline constexpr const char* kCrc32ListQuestionText = "CRC32のリストを作成しますか？";

}  // namespace vornadel
