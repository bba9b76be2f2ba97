#include "engines/resplit/missing_list.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/cp932.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/text_lines.h"
#include "format/piece_name.h"

namespace vornadel {
namespace {

// A text as a sequence of characters: a single byte (below 0x100), or a code page 932 lead
// byte with its trail byte as lead * 0x100 + trail. A lead byte at the very end stays a
// character of its own.
using Char = uint16_t;
using Chars = std::vector<Char>;

bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

Chars SplitChars(std::string_view text) {
  Chars chars;
  chars.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(b) && i + 1 < text.size()) {
      chars.push_back(static_cast<Char>(b << 8 | static_cast<unsigned char>(text[i + 1])));
      i += 2;
    } else {
      chars.push_back(b);
      i += 1;
    }
  }
  return chars;
}

std::string Join(const Chars& chars) {
  std::string text;
  text.reserve(chars.size());
  for (const Char c : chars) {
    if (c > 0xFF) text.push_back(static_cast<char>(c >> 8));
    text.push_back(static_cast<char>(c & 0xFF));
  }
  return text;
}

bool Is(Char ch, char marker) {
  return ch == static_cast<unsigned char>(marker);
}

// The first byte of a character.
unsigned char FirstByte(Char ch) {
  return static_cast<unsigned char>(ch > 0xFF ? ch >> 8 : ch);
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
constexpr Char kFullWidthPlus = 0x817B;   // ＋
constexpr Char kFullWidthBlank = 0x8140;  // 　
constexpr Char kFullWidthComma = 0x8143;  // ，
constexpr Char kWaveDash = 0x8160;        // ～

// The longest file name in bytes.
constexpr size_t kMaxNameBytes = 255;

bool Less(const Chars& a, const Chars& b) {
  return CompareText(Cp932ToUtf8ForDisplay(Join(a)), Cp932ToUtf8ForDisplay(Join(b))) < 0;
}

bool IsAsciiAlnum(Char c) {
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
    const Char c = counter[k - 1];
    if (c != '9' && c != 'z' && c != 'Z') break;
    --k;
  }
  if (width < 3) {
    if (k == first) return false;  // the carry runs past the first character
    for (size_t i = k; i < counter.size(); ++i) {
      Char& c = counter[i];
      c = c == '9' ? '0' : (c == 'z' ? 'a' : 'A');
    }
    ++counter[k - 1];
    return true;
  }
  if (k == first && counter[first] != '9') return false;  // "z99", "zzz" and the like
  const Chars three(counter.begin() + static_cast<std::ptrdiff_t>(first), counter.end());
  const std::string tail = NextPieceName(Join(three), lower_case);
  for (size_t i = 0; i < 3; ++i) counter[first + i] = static_cast<unsigned char>(tail[i]);
  return true;
}

void ParseItem(Chars item, std::vector<std::string>& names) {
  for (auto& ch : item) {
    if (ch == kWaveDash) {
      ch = '-';
      break;
    }
  }
  // Backward scan: accumulator, range end, extension, range and bracket flags. The
  // accumulator is kept reversed (characters are added at its front) so the scan stays linear.
  Chars a_reversed, e, x;
  bool range = false;
  bool bracket = false;
  auto take_accumulator = [&a_reversed]() {
    Chars a(a_reversed.rbegin(), a_reversed.rend());
    a_reversed.clear();
    return a;
  };
  for (size_t k = item.size(); k-- > 0;) {
    const Char ch = item[k];
    if (Is(ch, '-') || Is(ch, '^')) {
      range = true;
      e = take_accumulator();
    } else if (Is(ch, '.')) {
      x.assign(1, '.');
      const Chars a = take_accumulator();
      x.insert(x.end(), a.begin(), a.end());
    } else if (Is(ch, ']')) {
      bracket = true;
    } else {
      a_reversed.push_back(ch);
    }
  }
  if (e.size() > 3) e.erase(e.begin(), e.end() - 3);
  if (!range) {
    names.push_back(Join(item));
    return;
  }
  // Base and start from the accumulator, walking it from its last character (its front in
  // reversed form); both are built reversed.
  Chars base_reversed, start_reversed;
  for (const Char ch : a_reversed) {
    if (start_reversed.size() < e.size()) {
      start_reversed.push_back(ch);
    } else if (bracket && Is(ch, '[')) {
      start_reversed.insert(start_reversed.end(), base_reversed.begin(), base_reversed.end());
      base_reversed.clear();
    } else {
      base_reversed.push_back(ch);
    }
  }
  const Chars base(base_reversed.rbegin(), base_reversed.rend());
  const Chars start(start_reversed.rbegin(), start_reversed.rend());
  ExpandRange(Join(base), Join(start), Join(e), Join(x), names);
}

// Reads a text file line by line by the rules of the program's text files (a line ends at CR,
// an LF right after it is skipped, a lone LF stays in the line, 0x1A ends the file), in blocks.
// on_line returns false to stop. Returns false when a line grows past kMaxListLineBytes (the
// line is not handed on).
template <typename OnLine>
bool ForEachTextLine(const std::string& path, OnLine on_line) {
  File file = File::OpenRead(path);
  constexpr size_t kBlock = 1 << 20;
  std::string block(kBlock, '\0');
  std::string line;
  bool skip_lf = false;
  while (true) {
    const size_t n = file.Read(block.data(), block.size());
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      const char c = block[i];
      if (skip_lf) {
        skip_lf = false;
        if (c == '\n') continue;
      }
      if (c == '\x1A') {
        if (!line.empty()) on_line(line);
        return true;
      }
      if (c == '\r') {
        if (!on_line(line)) return true;
        line.clear();
        skip_lf = true;
      } else {
        if (line.size() == kMaxListLineBytes) return false;
        line.push_back(c);
      }
    }
  }
  if (!line.empty()) on_line(line);
  return true;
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
      ch = '+';
    } else if (ch == kFullWidthBlank) {
      ch = ' ';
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
      const Char ch = chars[k];
      if (Is(ch, '+') || Is(ch, ',')) {
        ParseItem(std::move(item), names);
        item.clear();
        if (names.size() > kMaxListNames) return;
      } else if (Is(ch, '/')) {
        item.clear();
      } else {
        item.push_back(ch);
      }
    }
    ParseItem(std::move(item), names);
    if (end == chars.size() || names.size() > kMaxListNames) break;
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
  // No file name is longer than kMaxNameBytes, so a longer range cannot name a piece; it is
  // kept as one name instead of being multiplied.
  const bool too_long = base.size() + start.size() + extension.size() > kMaxNameBytes;
  if (too_long || s.size() < e.size() || !Less(s, completed)) {
    names.push_back(base + start + extension);
    return;
  }
  const bool lower_case = s.size() >= 3 && FirstByte(s[s.size() - 3]) <= 0x39 &&
                          FirstByte(completed[completed.size() - 3]) >= 0x61;
  names.push_back(base + start + extension);
  for (size_t count = 1; count < kMaxRangeNames && names.size() <= kMaxListNames; ++count) {
    if (!AdvanceCounter(s, lower_case)) break;
    names.push_back(base + Join(s) + extension);
    if (!Less(s, completed)) break;
  }
}

std::vector<std::string> ParseMissingList(const std::string& bytes) {
  std::vector<std::string> names;
  LineReader reader(bytes);
  Cp932String line;
  while (reader.Next(line)) ParseMissingLine(line.bytes(), names);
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
    if (wanted.count(rows[i].piece_name.bytes()) != 0 ||
        wanted.count(rows[i].changed_name.bytes()) != 0) {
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
    result.refusal = kLoadLogFirstMessage;
    return result;
  }
  // The file is read in blocks and each line matched as it comes, so that a large file named
  // by mistake costs neither its size in memory nor a list of every name in it.
  std::unordered_map<std::string, std::vector<size_t>> rows_by_name;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& piece_name = rows[i].piece_name.bytes();
    const std::string& changed_name = rows[i].changed_name.bytes();
    if (!piece_name.empty()) rows_by_name[piece_name].push_back(i);
    if (!changed_name.empty() && changed_name != piece_name) {
      rows_by_name[changed_name].push_back(i);
    }
  }
  std::vector<bool> selected(rows.size(), false);
  std::vector<std::string> names;
  size_t name_count = 0;
  const bool lines_fit = ForEachTextLine(path, [&](const std::string& line) {
    names.clear();
    ParseMissingLine(line, names);
    name_count += names.size();
    if (name_count > kMaxListNames) return false;
    for (const auto& name : names) {
      if (name.empty()) continue;
      const auto it = rows_by_name.find(name);
      if (it == rows_by_name.end()) continue;
      for (const size_t i : it->second) selected[i] = true;
    }
    return true;
  });
  if (!lines_fit || name_count > kMaxListNames) {
    result.refused = true;
    result.refusal = lines_fit ? kListTooManyNamesMessage : kListLineTooLongMessage;
    return result;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (selected[i]) result.selected.push_back(i);
  }
  return result;
}

}  // namespace vornadel
