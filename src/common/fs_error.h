// File-system errors of the core. They carry the text of the general error report (UTF-8) and
// are not caught by the engines: they end an operation after its clean-up and reach the handler
// of the window or of the command line, which shows what() with the caption " Vornadel".
#pragma once

#include <stdexcept>
#include <string>

namespace vornadel {

class FsError : public std::runtime_error {
 public:
  FsError(std::string text, int error_number)
      : std::runtime_error(std::move(text)), errno_(error_number) {}
  int error_number() const { return errno_; }

 private:
  int errno_;
};

// Text for an errno outside of open/create: not found, access denied, disk full, too many open
// files, invalid name, otherwise "I/O エラー (%d)".
std::string ErrnoText(int error_number);

// The failures of the file layer, each with its text of the general error report.
// "ファイル %s は開けません".
std::string OpenErrorText(const std::string& path);
[[noreturn]] void ThrowOpenError(const std::string& path, int error_number);  // OpenErrorText
[[noreturn]] void ThrowCreateError(const std::string& path,
                                   int error_number);  // "ファイル %s を作成できません"
// An input that is neither a regular file nor a folder (a FIFO, a device, a socket):
// "ファイル %s は通常のファイルではありません".
[[noreturn]] void ThrowNotRegularError(const std::string& path);
// A file that another run of the program is writing: "ファイル %s は他の処理で使用中です".
[[noreturn]] void ThrowBusyError(const std::string& path);
[[noreturn]] void ThrowReadError(
    int error_number);  // errno text, or "ストリームからの読み込みエラー"
[[noreturn]] void ThrowWriteError(int error_number);  // errno text ("ディスクがいっぱいです" ...)
[[noreturn]] void ThrowShortRead();              // "ストリームからの読み込みエラー"
[[noreturn]] void ThrowShortWrite();             // "ストリームへの書き込みエラー"
[[noreturn]] void ThrowErrno(int error_number);  // ErrnoText(error_number)
// A name that may not be used as a file name: "不正なファイル名です: " + name.
[[noreturn]] void ThrowInvalidName(const std::string& name);

// A text that is not a whole number: "'%s' は整数ではありません".
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
[[noreturn]] void ThrowNotInteger(const std::string& text_utf8);

// A text that cannot be represented in code page 932 (or bytes that are not valid code page
// 932 where they must become a file name). Refused before anything is written.
class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends "." to a report text when its last character sorts after "." (the rule of the
// general error report).
std::string ErrorReportText(const std::string& text);

}  // namespace vornadel
