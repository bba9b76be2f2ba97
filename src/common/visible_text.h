// Texts from outside shown to the user. Names, questions and lines read from headers, logs,
// histories and lists may hold control characters: shown raw, they would move the cursor,
// recolour or clear a terminal, or break a line of a message or a list. Every front end shows
// them visibly instead, and a message quotes outside input only up to a sensible length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornadel {

// How control characters are shown. Control characters are C0 (U+0000 to U+001F), DEL (U+007F)
// and C1 (U+0080 to U+009F); a byte that does not start valid UTF-8 is shown like them. Every
// other character, the backslash included, stays as it is.
enum class ControlStyle {
  // The terminal: "\n", "\r", "\t", every other C0 control and DEL as "\x1b" and the like, a C1
  // control as "\u009b", a stray byte as "\xff".
  kEscapes,
  // The window: a C0 control as its control picture (U+2400 to U+241F: "␛", "␊", "␀"), DEL as
  // "␡" (U+2421), a C1 control or a stray byte as "�" (U+FFFD).
  kPictures,
  // kPictures, except that "\n" stays a line break: for message texts, whose own line breaks
  // are "\n" and which quote outside input through QuotedInput.
  kPicturesKeepingLineBreaks,
};

// True when utf8 holds a control character (C0, DEL or C1; stray bytes are not counted).
bool HasControlCharacter(std::string_view utf8);

// utf8 with every control character replaced by its visible form in style.
std::string VisibleText(std::string_view utf8, ControlStyle style);

// The longest piece of outside input that a message quotes, in bytes.
inline constexpr size_t kMaxQuotedBytes = 200;
// The longest path that a message quotes, in bytes.
inline constexpr size_t kMaxQuotedPathBytes = 1024;
// The longest message text a front end shows, in bytes: a net for texts that quote more than
// one input or a long path.
inline constexpr size_t kMaxMessageBytes = 8192;

// text cut to at most max_bytes on a character boundary, with "…" and the full length
// ("…（全 52,428,800 バイト）") appended when cut; otherwise unchanged.
std::string ShortenedText(std::string_view text, size_t max_bytes);

// Outside input (UTF-8) as a message quotes it: ShortenedText, with its line breaks shown as "␍"
// and "␊" in every front end, so that they stay apart from the message's own line breaks.
std::string QuotedInput(std::string_view utf8, size_t max_bytes = kMaxQuotedBytes);
// A path as a message quotes it: QuotedInput with kMaxQuotedPathBytes.
inline std::string QuotedPath(std::string_view utf8) {
  return QuotedInput(utf8, kMaxQuotedPathBytes);
}

}  // namespace vornadel
