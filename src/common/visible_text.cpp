/*
 * Decodes UTF-8 by hand so that control characters and bytes that are not valid UTF-8 can be shown
 * as escapes or as visible pictures, and cuts long texts on a character boundary with a note of
 * the full size. DecodeAt feeds HasControlCharacter and VisibleText; CutPoint feeds ShortenedText,
 * which QuotedInput builds on. An invalid byte is consumed alone, so decoding resumes at the very
 * next byte.
 */
#include "common/visible_text.h"

#include <cstdint>

#include "common/group_digits.h"
#include "common/translate.h"

namespace vornadel {
namespace {

constexpr char32_t kStrayByte = 0xFFFFFFFF;

// The code point at text[i] and its length in bytes; kStrayByte with length 1 for a byte that
// does not start a valid sequence (overlong forms and surrogates included).
char32_t DecodeAt(std::string_view text, size_t i, size_t& length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  length = 1;
  if (lead < 0x80) return lead;
  size_t need = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // Leads 0xC0 and 0xC1 could only start overlong forms and 0xF5 and above only values past
  // U+10FFFF, so these ranges leave them out.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return kStrayByte;
  }
  // Every continuation byte must lie inside the text: a three-byte lead with only one byte after
  // it is a stray byte.
  if (i + need >= text.size()) return kStrayByte;
  for (size_t k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return kStrayByte;
    cp = cp << 6 | (b & 0x3F);
  }
  // min rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 a three-byte form needs.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kStrayByte;
  length = need + 1;
  return cp;
}

bool IsControl(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[value >> shift & 0xF];
}

void AppendEscape(std::string& out, char32_t cp, unsigned char byte) {
  // A stray byte has no code point, so it shows as its own value in two hex digits.
  if (cp == kStrayByte) return AppendHex(out, "\\x", byte, 2);
  switch (cp) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      if (cp >= 0x80) return AppendHex(out, "\\u", static_cast<unsigned>(cp), 4);
      return AppendHex(out, "\\x", static_cast<unsigned>(cp), 2);
  }
}

void AppendPicture(std::string& out, char32_t cp) {
  // C0 controls map into the Control Pictures block, so tab (0x09) becomes U+2409; C1 controls and
  // stray bytes become U+FFFD.
  if (cp < 0x20) return AppendUtf8(out, 0x2400 + cp);
  AppendUtf8(out, cp == 0x7F ? 0x2421 : 0xFFFD);
}

// The longest prefix of text of at most max_bytes that ends on a character boundary.
size_t CutPoint(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text.size();
  size_t cut = max_bytes;
  // At most three bytes are stepped back over, the most continuation bytes a four-byte sequence
  // has after its lead.
  for (int back = 0; back < 3 && cut > 0; ++back) {
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80) break;
    --cut;
  }
  return cut;
}

}  // namespace

bool HasControlCharacter(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 1;
    const char32_t cp = DecodeAt(utf8, i, length);
    if (cp != kStrayByte && IsControl(cp)) return true;
    i += length;
  }
  return false;
}

std::string VisibleText(std::string_view utf8, ControlStyle style) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 1;
    const char32_t cp = DecodeAt(utf8, i, length);
    if (cp != kStrayByte && !IsControl(cp)) {
      out.append(utf8.substr(i, length));
    } else if (style == ControlStyle::kEscapes) {
      AppendEscape(out, cp, static_cast<unsigned char>(utf8[i]));
    } else if (cp == '\n' && style == ControlStyle::kPicturesKeepingLineBreaks) {
      out += '\n';
    } else {
      AppendPicture(out, cp);
    }
    i += length;
  }
  return out;
}

std::string ShortenedText(std::string_view text, size_t max_bytes) {
  const size_t cut = CutPoint(text, max_bytes);
  std::string out(text.substr(0, cut));
  if (cut < text.size()) {
    // The note with the full byte count, grouped by GroupDigits, follows the kept prefix, so the
    // result can be longer than max_bytes.
    out += FormatText(N_("…（全 %s バイト）"), {GroupDigits(static_cast<int64_t>(text.size()))});
  }
  return out;
}

std::string QuotedInput(std::string_view utf8, size_t max_bytes) {
  std::string out;
  for (const char c : ShortenedText(utf8, max_bytes)) {
    // Only CR and LF are replaced by their pictures, byte by byte, which works because those bytes
    // never occur inside a multi-byte UTF-8 sequence.
    if (c == '\n' || c == '\r') {
      AppendUtf8(out, 0x2400 + static_cast<char32_t>(c));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vornadel
