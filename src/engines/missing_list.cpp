#include "engines/missing_list.h"

#include <string_view>
#include <unordered_set>

#include "common/cp932.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/text_lines.h"
#include "format/piece_name.h"

namespace vornadel {
namespace {

// A text as a sequence of characters: one byte, or a code page 932 lead byte with its trail
// byte. A lead byte at the very end stays a character of its own.
using Chars = std::vector<std::string>;

bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

Chars SplitChars(std::string_view text) {
  Chars chars;
  chars.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    chars.emplace_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

std::string Join(const Chars& chars) {
  std::string text;
  for (const auto& c : chars) text += c;
  return text;
}

bool Is(const std::string& ch, char marker) {
  return ch.size() == 1 && ch[0] == marker;
}

// Index of the first occurrence of an ASCII needle that starts at a character boundary and
// consists of single-byte characters; npos when absent.
size_t FindAscii(const Chars& chars, std::string_view needle) {
  if (chars.size() < needle.size()) return std::string::npos;
  for (size_t i = 0; i + needle.size() <= chars.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < needle.size() && match; ++k) match = Is(chars[i + k], needle[k]);
    if (match) return i;
  }
  return std::string::npos;
}

// Double-byte characters of code page 932 that the parser replaces.
constexpr std::string_view kFullWidthPlus = "\x81\x7B";   // ＋
constexpr std::string_view kFullWidthBlank = "\x81\x40";  // 　
constexpr std::string_view kFullWidthComma = "\x81\x43";  // ，
constexpr std::string_view kWaveDash = "\x81\x60";        // ～

bool Less(const Chars& a, const Chars& b) {
  return CompareText(Cp932ToUtf8ForDisplay(Join(a)), Cp932ToUtf8ForDisplay(Join(b))) < 0;
}

bool IsAsciiAlnum(const std::string& ch) {
  if (ch.size() != 1) return false;
  const char c = ch[0];
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Advances a range counter in place. The last three characters advance as piece suffixes do
// (NextPieceName); characters before them stay. Returns false when the counter has no
// successor, which ends the range:
//  - a three-character part whose carry reaches a first character "z" or "Z" (past "z99" and
//    "zzz", where both suffix sequences end);
//  - a counter of one or two characters whose carry runs past its first character ("9", "z",
//    "99" ...): there is no character left to carry into, so the range stops there;
//  - a counter character that is not an ASCII digit or letter: suffixes hold nothing else.
bool AdvanceCounter(Chars& counter, bool lower_case) {
  if (counter.empty()) return false;
  const size_t width = counter.size() >= 3 ? 3 : counter.size();
  const size_t first = counter.size() - width;
  for (size_t i = first; i < counter.size(); ++i) {
    if (!IsAsciiAlnum(counter[i])) return false;
  }
  // Find where the carry stops.
  size_t k = counter.size();
  while (k > first) {
    const char c = counter[k - 1][0];
    if (c != '9' && c != 'z' && c != 'Z') break;
    --k;
  }
  if (width < 3) {
    if (k == first) return false;  // the carry runs past the first character
    for (size_t i = k; i < counter.size(); ++i) {
      char& c = counter[i][0];
      c = c == '9' ? '0' : (c == 'z' ? 'a' : 'A');
    }
    ++counter[k - 1][0];
    return true;
  }
  if (k == first && counter[first][0] != '9') return false;  // "z99", "zzz" and the like
  std::string tail = counter[first] + counter[first + 1] + counter[first + 2];
  tail = NextPieceName(tail, lower_case);
  for (size_t i = 0; i < 3; ++i) counter[first + i] = std::string(1, tail[i]);
  return true;
}

void ParseItem(Chars item, std::vector<std::string>& names) {
  for (auto& ch : item) {
    if (ch == kWaveDash) {
      ch = "-";
      break;
    }
  }
  // Backward scan: accumulator, range end, extension, range and bracket flags.
  Chars a, e, x;
  bool range = false;
  bool bracket = false;
  for (size_t k = item.size(); k-- > 0;) {
    const std::string& ch = item[k];
    if (Is(ch, '-') || Is(ch, '^')) {
      range = true;
      e = std::move(a);
      a.clear();
    } else if (Is(ch, '.')) {
      x.assign(1, ".");
      x.insert(x.end(), a.begin(), a.end());
      a.clear();
    } else if (Is(ch, ']')) {
      bracket = true;
    } else {
      a.insert(a.begin(), ch);
    }
  }
  if (e.size() > 3) e.erase(e.begin(), e.end() - 3);
  if (!range) {
    names.push_back(Join(item));
    return;
  }
  Chars base, start;
  for (size_t k = a.size(); k-- > 0;) {
    if (start.size() < e.size()) {
      start.insert(start.begin(), a[k]);
    } else if (bracket && Is(a[k], '[')) {
      start.insert(start.begin(), base.begin(), base.end());
      base.clear();
    } else {
      base.insert(base.begin(), a[k]);
    }
  }
  ExpandRange(Join(base), Join(start), Join(e), Join(x), names);
}

}  // namespace

void ParseMissingLine(const std::string& line, std::vector<std::string>& names) {
  Chars chars = SplitChars(line);

  // A download address: the line starts at the later of "http://" and "ftp://".
  const size_t http = FindAscii(chars, "http://");
  const size_t ftp = FindAscii(chars, "ftp://");
  const size_t p1 = http == std::string::npos ? 0 : http + 1;
  const size_t p2 = ftp == std::string::npos ? 0 : ftp + 1;
  if (p1 > 1 || p2 > 1) {
    chars.erase(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(std::max(p1, p2) - 1));
  }

  for (auto& ch : chars) {
    if (ch == kFullWidthPlus || ch == kFullWidthComma) {
      ch = "+";
    } else if (ch == kFullWidthBlank) {
      ch = " ";
    }
  }

  // Groups separated by runs of blanks; within a group, items separated by "+" and ",", and a
  // "/" drops what came before it in the item.
  size_t i = 0;
  while (true) {
    size_t end = i;
    while (end < chars.size() && !Is(chars[end], ' ')) ++end;
    Chars item;
    for (size_t k = i; k < end; ++k) {
      const std::string& ch = chars[k];
      if (Is(ch, '+') || Is(ch, ',')) {
        ParseItem(std::move(item), names);
        item.clear();
      } else if (Is(ch, '/')) {
        item.clear();
      } else {
        item.push_back(ch);
      }
    }
    ParseItem(std::move(item), names);
    if (end == chars.size()) break;
    i = end;
    while (i < chars.size() && Is(chars[i], ' ')) ++i;
  }
}

void ExpandRange(const std::string& base, const std::string& start, const std::string& end,
                 const std::string& extension, std::vector<std::string>& names) {
  Chars s = SplitChars(start);
  const Chars e = SplitChars(end);
  Chars completed = e;
  if (s.size() > e.size()) {
    completed.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() - e.size()));
    completed.insert(completed.end(), e.begin(), e.end());
  }
  if (!Less(s, completed) || s.size() < e.size()) {
    names.push_back(base + start + extension);
    return;
  }
  const bool lower_case = s.size() >= 3 && static_cast<unsigned char>(s[s.size() - 3][0]) <= 0x39 &&
                          static_cast<unsigned char>(completed[completed.size() - 3][0]) >= 0x61;
  names.push_back(base + start + extension);
  for (size_t count = 1; count < kMaxRangeNames; ++count) {
    if (!AdvanceCounter(s, lower_case)) break;
    names.push_back(base + Join(s) + extension);
    if (!Less(s, completed)) break;
  }
}

std::vector<std::string> ParseMissingList(const std::string& bytes) {
  std::vector<std::string> names;
  LineReader reader(bytes);
  std::string line;
  while (reader.Next(line)) ParseMissingLine(line, names);
  return names;
}

std::vector<size_t> MatchMissingNames(const std::vector<LogRow>& rows,
                                      const std::vector<std::string>& names) {
  std::unordered_set<std::string> wanted;
  for (const auto& name : names) {
    if (!name.empty()) wanted.insert(name);
  }
  std::vector<size_t> selected;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (wanted.count(rows[i].piece_name) != 0 || wanted.count(rows[i].changed_name) != 0) {
      selected.push_back(i);
    }
  }
  return selected;
}

MissingListResult ApplyMissingList(const std::string& path, const std::vector<LogRow>& rows) {
  MissingListResult result;
  if (path.empty()) return result;
  if (rows.empty()) {
    result.refused = true;
    return result;
  }
  result.selected = MatchMissingNames(rows, ParseMissingList(ReadWholeFile(path)));
  return result;
}

}  // namespace vornadel
