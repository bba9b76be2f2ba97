/*
 * Tests the file layer's error texts. ErrnoText maps errno values to messages, several values
 * sharing one text, while values without a message of their own (EIO, EROFS here) get a generic
 * I/O text carrying the number. The Throw helpers raise FsError: open and create name the path,
 * read and write use the errno text or, for errno 0, a stream-error text. ErrorReportText decides
 * whether a final period is added.
 */
#include "common/fs_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vornadel {
namespace {

TEST(ErrnoText, MapsTheKnownErrors) {
  const struct {
    int error_number;
    const char* text;
  } cases[] = {
      {ENOENT, "ファイルが見つかりません"},
      {EACCES, "ファイルへのアクセスが拒否されました"},
      {EPERM, "ファイルへのアクセスが拒否されました"},
      {ENOSPC, "ディスクがいっぱいです"},
      {EDQUOT, "ディスクがいっぱいです"},
      {EMFILE, "オープンしたファイルが多すぎます"},
      {ENFILE, "オープンしたファイルが多すぎます"},
      {EINVAL, "不正なファイル名です"},
      {ENAMETOOLONG, "不正なファイル名です"},
      {EILSEQ, "不正なファイル名です"},
      {EIO, "I/O エラー (5)"},
      {EROFS, "I/O エラー (30)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrnoText(c.error_number), c.text) << c.error_number;
}

// Returns the what() text of an FsError thrown by f; the sentinel makes a helper that returns
// normally fail the comparison instead of matching by chance.
template <typename F>
std::string TextOf(F&& f) {
  try {
    f();
  } catch (const FsError& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(FsError, TextsOfTheFileLayer) {
  EXPECT_EQ(TextOf([] { ThrowOpenError("/a/b.txt", ENOENT); }), "ファイル /a/b.txt は開けません");
  EXPECT_EQ(TextOf([] { ThrowCreateError("/a/c", EACCES); }), "ファイル /a/c を作成できません");
  EXPECT_EQ(TextOf([] { ThrowReadError(EIO); }), "I/O エラー (5)");
  // With errno 0 there is no cause to name, so the read falls back to the same text ThrowShortRead
  // gives.
  EXPECT_EQ(TextOf([] { ThrowReadError(0); }), "ストリームからの読み込みエラー");
  EXPECT_EQ(TextOf([] { ThrowWriteError(ENOSPC); }), "ディスクがいっぱいです");
  EXPECT_EQ(TextOf([] { ThrowWriteError(EDQUOT); }), "ディスクがいっぱいです");
  EXPECT_EQ(TextOf([] { ThrowWriteError(EACCES); }), "ファイルへのアクセスが拒否されました");
  EXPECT_EQ(TextOf([] { ThrowWriteError(0); }), "ストリームへの書き込みエラー");
  EXPECT_EQ(TextOf([] { ThrowShortRead(); }), "ストリームからの読み込みエラー");
  EXPECT_EQ(TextOf([] { ThrowShortWrite(); }), "ストリームへの書き込みエラー");
  // The open text shows only the path, so this checks that the errno still travels with the
  // exception.
  try {
    ThrowOpenError("x", EMFILE);
  } catch (const FsError& e) {
    EXPECT_EQ(e.error_number(), EMFILE);
  }
}

// A period follows a last byte that sorts after '.' in ASCII, such as '/', letters or UTF-8 bytes,
// but not ')', '-' or '.', nor a sentence already ended by a full-width mark.
TEST(ErrorReportText, AppendsAPeriodAfterCharactersThatSortAfterItUnlessTheSentenceEnded) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"ファイル /a は開けません", "ファイル /a は開けません."},
      {"I/O エラー (5)", "I/O エラー (5)"},  // ')' sorts before '.'
      {"'x' は整数ではありません", "'x' は整数ではありません."},
      {"done.", "done."},
      {"path /", "path /."},  // '/' sorts after '.'
      {"abc", "abc."},
      {"x-", "x-"},
      {"", ""},
      // A sentence with its own full stop takes no second one.
      {"書きかけのファイルは削除しました。", "書きかけのファイルは削除しました。"},
      {"続けますか？", "続けますか？"},
      {"ＯＫ！", "ＯＫ！"},
      {"１．", "１．"},
      {"ファイル /a の書き込み中: ディスクがいっぱいです。書きかけのファイルは削除しました",
       "ファイル /a の書き込み中: ディスクがいっぱいです。書きかけのファイルは削除しました。"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorReportText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vornadel
