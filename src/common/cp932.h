// Conversion between UTF-8 (the file system and the window) and code page 932 (every text the
// program stores). Uses the CP932 (Windows-31J) mapping, not plain JIS Shift_JIS.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vornadel {

// Conversions of raw bytes, for the lines of the program's text files. The records that the
// window and the command line fill hold their code page 932 texts as Cp932String (below).

// nullopt when the text holds a character that code page 932 cannot represent.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
// nullopt when the bytes are not valid code page 932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);

// Throwing forms: EncodingError with a message that names the offending text.
std::string Cp932FromUtf8OrThrow(std::string_view utf8);
std::string Utf8FromCp932OrThrow(std::string_view cp932);

// Lossy form for display only (invalid bytes become U+FFFD); never use it for a file name.
std::string Cp932ToUtf8ForDisplay(std::string_view cp932);

// Code page 932 bytes, as headers, divide logs and lists hold them. A type of its own, so that a
// UTF-8 text (a path, a field of the window, a message) cannot be put where code page 932 bytes
// belong, nor the other way round: bytes come in through the explicit constructor or a conversion
// from UTF-8, and go out through bytes() or a conversion to UTF-8.
class Cp932String {
 public:
  Cp932String() = default;
  // The bytes as they are (read from a file, a header or a log); nothing is converted or checked.
  explicit Cp932String(std::string bytes) : bytes_(std::move(bytes)) {}

  // nullopt when the text holds a character that code page 932 cannot represent.
  static std::optional<Cp932String> FromUtf8(std::string_view utf8);
  // EncodingError naming the text when it holds such a character.
  static Cp932String FromUtf8OrThrow(std::string_view utf8);

  // nullopt when the bytes are not valid code page 932.
  std::optional<std::string> ToUtf8() const;
  // EncodingError naming the bytes (as displayed) when they are not valid code page 932.
  std::string ToUtf8OrThrow() const;
  // Lossy form for display only (invalid bytes become U+FFFD); never use it for a file name.
  std::string ToUtf8ForDisplay() const;

  const std::string& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  void clear() { bytes_.clear(); }

  Cp932String& operator+=(const Cp932String& more) {
    bytes_ += more.bytes_;
    return *this;
  }
  friend Cp932String operator+(Cp932String text, const Cp932String& more) {
    text += more;
    return text;
  }
  // Byte for byte.
  friend bool operator==(const Cp932String&, const Cp932String&) = default;
  friend auto operator<=>(const Cp932String&, const Cp932String&) = default;

 private:
  std::string bytes_;
};

}  // namespace vornadel
