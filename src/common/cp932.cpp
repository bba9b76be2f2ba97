// Code page 932 conversions through iconv ("CP932", the Windows-31J mapping).
//
// iconv also maps a few characters one way only (U+301C WAVE DASH and U+FF5E both become 0x8160,
// U+00A5 YEN SIGN becomes 0x5C, U+203E becomes 0x7E, U+2014 becomes 0x815C ...). A name stored
// that way would come back as a different name, and a yen sign would come back as the byte 0x5C,
// which is a folder separator. Utf8ToCp932 therefore accepts a text only when it converts back
// to exactly the same UTF-8.
#include "common/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "common/fs_error.h"
#include "common/translate.h"
#include "common/visible_text.h"

namespace vornadel {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of in. With replace set, each byte that starts an invalid or incomplete
  // sequence becomes U+FFFD (only for the UTF-8 output direction); otherwise such input gives
  // nullopt.
  std::optional<std::string> Convert(std::string_view in, bool replace = false) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    size_t used = 0;
    while (src_left > 0) {
      char* dst = out.data() + used;
      size_t dst_left = out.size() - used;
      const size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
      used = out.size() - dst_left;
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else if (replace && (errno == EILSEQ || errno == EINVAL)) {
        static constexpr char kReplacement[] = "\xEF\xBF\xBD";
        out.resize(used);
        out.append(kReplacement, 3);
        out.resize(out.size() + src_left * 3 + 16);
        used += 3;
        ++src;
        --src_left;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      } else {
        return std::nullopt;
      }
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
};

Converter& ToCp932() {
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

Converter& FromCp932() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}

}  // namespace

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  auto cp932 = ToCp932().Convert(utf8);
  if (!cp932) return std::nullopt;
  const auto back = FromCp932().Convert(*cp932);
  if (!back || *back != utf8) return std::nullopt;
  return cp932;
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
  return FromCp932().Convert(cp932);
}

std::string Cp932FromUtf8OrThrow(std::string_view utf8) {
  auto cp932 = Utf8ToCp932(utf8);
  if (!cp932) {
    thread_local Converter clean("UTF-8", "UTF-8");
    throw EncodingError(
        FormatText(N_("「%s」にはシフトJIS (コードページ 932) で表せない文字が含まれています"),
                   {QuotedInput(*clean.Convert(utf8, true))}));
  }
  return *cp932;
}

std::string Utf8FromCp932OrThrow(std::string_view cp932) {
  auto utf8 = Cp932ToUtf8(cp932);
  if (!utf8) {
    throw EncodingError(
        FormatText(N_("「%s」はシフトJIS (コードページ 932) の文字として正しくありません"),
                   {QuotedInput(Cp932ToUtf8ForDisplay(cp932))}));
  }
  return *utf8;
}

std::string Cp932ToUtf8ForDisplay(std::string_view cp932) {
  return *FromCp932().Convert(cp932, true);
}

std::optional<Cp932String> Cp932String::FromUtf8(std::string_view utf8) {
  std::optional<std::string> bytes = Utf8ToCp932(utf8);
  if (!bytes) return std::nullopt;
  return Cp932String(std::move(*bytes));
}

Cp932String Cp932String::FromUtf8OrThrow(std::string_view utf8) {
  return Cp932String(Cp932FromUtf8OrThrow(utf8));
}

std::optional<std::string> Cp932String::ToUtf8() const {
  return Cp932ToUtf8(bytes_);
}

std::string Cp932String::ToUtf8OrThrow() const {
  return Utf8FromCp932OrThrow(bytes_);
}

std::string Cp932String::ToUtf8ForDisplay() const {
  return Cp932ToUtf8ForDisplay(bytes_);
}

}  // namespace vornadel
