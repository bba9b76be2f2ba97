// Conversion between UTF-8 (the file system and the window) and code page 932 (every text the
// program stores). Uses the CP932 (Windows-31J) mapping, not plain JIS Shift_JIS.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vornadel {

// nullopt when the text holds a character that code page 932 cannot represent.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
// nullopt when the bytes are not valid code page 932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);

// Throwing forms: EncodingError with a message that names the offending text.
std::string Cp932FromUtf8OrThrow(std::string_view utf8);
std::string Utf8FromCp932OrThrow(std::string_view cp932);

// Lossy form for display only (invalid bytes become U+FFFD); never use it for a file name.
std::string Cp932ToUtf8ForDisplay(std::string_view cp932);

}  // namespace vornadel
