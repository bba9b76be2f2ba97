// Texts of the general error report for file-system failures.
//
//   failure                           text
//   --------------------------------  ------------------------------------------
//   open an existing file             "ファイル %s は開けません"
//   create or replace a file          "ファイル %s を作成できません"
//   an output locked by another run   "ファイル %s は他の処理で使用中です"
//   a FIFO, a device or a socket      "ファイル %s は通常のファイルではありません"
//   read() fails                      ErrnoText(errno)
//   fewer bytes than needed           "ストリームからの読み込みエラー"
//   write() fails, ENOSPC / EDQUOT    "ディスクがいっぱいです"
//   write() fails, other errno        ErrnoText(errno)
//   write() makes no progress         "ストリームへの書き込みエラー"
//   not a whole number                "'%s' は整数ではありません"
//
//   errno                             ErrnoText
//   --------------------------------  ------------------------------------------
//   ENOENT                            "ファイルが見つかりません"
//   EACCES, EPERM                     "ファイルへのアクセスが拒否されました"
//   ENOSPC, EDQUOT                    "ディスクがいっぱいです"
//   EMFILE, ENFILE                    "オープンしたファイルが多すぎます"
//   EINVAL, ENAMETOOLONG, EILSEQ,     "不正なファイル名です"
//   ENOTDIR
//   anything else                     "I/O エラー (%d)"
#include "common/fs_error.h"

#include <cerrno>

#include "common/translate.h"
#include "common/visible_text.h"

namespace vornadel {

std::string ErrnoText(int error_number) {
  switch (error_number) {
    case ENOENT:
      return Translate(N_("ファイルが見つかりません"));
    case EACCES:
    case EPERM:
      return Translate(N_("ファイルへのアクセスが拒否されました"));
    case ENOSPC:
    case EDQUOT:
      return Translate(N_("ディスクがいっぱいです"));
    case EMFILE:
    case ENFILE:
      return Translate(N_("オープンしたファイルが多すぎます"));
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ:
    case ENOTDIR:
      return Translate(N_("不正なファイル名です"));
    default:
      return FormatText(N_("I/O エラー (%s)"), {std::to_string(error_number)});
  }
}

std::string OpenErrorText(const std::string& path) {
  return FormatText(N_("ファイル %s は開けません"), {QuotedPath(path)});
}

void ThrowOpenError(const std::string& path, int error_number) {
  throw FsError(OpenErrorText(path), error_number);
}

void ThrowCreateError(const std::string& path, int error_number) {
  throw FsError(FormatText(N_("ファイル %s を作成できません"), {QuotedPath(path)}), error_number);
}

void ThrowNotRegularError(const std::string& path) {
  throw FsError(FormatText(N_("ファイル %s は通常のファイルではありません"), {QuotedPath(path)}),
                EINVAL);
}

void ThrowBusyError(const std::string& path) {
  throw FsError(FormatText(N_("ファイル %s は他の処理で使用中です"), {QuotedPath(path)}),
                EWOULDBLOCK);
}

void ThrowReadError(int error_number) {
  if (error_number == 0) ThrowShortRead();
  throw FsError(ErrnoText(error_number), error_number);
}

void ThrowWriteError(int error_number) {
  if (error_number == 0) ThrowShortWrite();
  throw FsError(ErrnoText(error_number), error_number);
}

void ThrowShortRead() {
  throw FsError(Translate(N_("ストリームからの読み込みエラー")), 0);
}

void ThrowShortWrite() {
  throw FsError(Translate(N_("ストリームへの書き込みエラー")), 0);
}

void ThrowErrno(int error_number) {
  throw FsError(ErrnoText(error_number), error_number);
}

void ThrowInvalidName(const std::string& name) {
  throw FsError(ErrnoText(EINVAL) + ": " + QuotedInput(name), EINVAL);
}

void ThrowNotInteger(const std::string& text_utf8) {
  throw ConversionError(FormatText(N_("'%s' は整数ではありません"), {QuotedInput(text_utf8)}));
}

namespace {

// The code point of the last UTF-8 character of text; bytes that do not form a valid sequence
// count as themselves.
char32_t LastCodePoint(const std::string& text) {
  size_t start = text.size() - 1;
  int continuation = 0;
  while (start > 0 && continuation < 3 &&
         (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
    ++continuation;
  }
  const auto lead = static_cast<unsigned char>(text[start]);
  const size_t length = text.size() - start;
  size_t expected = 1;
  char32_t cp = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    expected = 4;
    cp = lead & 0x07;
  } else if (lead >= 0xE0) {
    expected = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xC0) {
    expected = 2;
    cp = lead & 0x1F;
  }
  if (expected != length || expected == 1) {
    return static_cast<unsigned char>(text.back());
  }
  for (size_t i = start + 1; i < text.size(); ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return cp;
}

}  // namespace

std::string ErrorReportText(const std::string& text) {
  if (text.empty()) return text;
  const char32_t last = LastCodePoint(text);
  // A sentence that already ends with a full stop of its own ("。", "．") or a full-width "！"
  // or "？" takes no second one.
  if (last <= U'.' || last == U'。' || last == U'．' || last == U'！' || last == U'？') return text;
  // Sentences joined with "。" end with one too, not with ".".
  if (text.find("。") != std::string::npos) return text + "。";
  return text + ".";
}

}  // namespace vornadel
