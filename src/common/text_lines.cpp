/*
 * Splits code page 932 text into lines at CR and joins lines back with CR LF. LineReader owns a
 * copy of the bytes, cut at the first 0x1A, and walks them with a cursor; done_ latches, so every
 * call after the end returns false.
 */
#include "common/text_lines.h"

#include <utility>

#include "common/file.h"

namespace vornadel {

namespace {
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfFile = '\x1A';
}  // namespace

LineReader::LineReader(std::string bytes) : bytes_(std::move(bytes)) {
  // Everything from the first end-of-file byte on is not part of the text.
  const size_t eof = bytes_.find(kEndOfFile);
  if (eof != std::string::npos) bytes_.resize(eof);
}

bool LineReader::Next(Cp932String& line) {
  if (done_ || pos_ >= bytes_.size()) {
    done_ = true;
    return false;
  }
  // Only CR ends a line: "a<LF>b<CR><LF>c" gives the two lines "a<LF>b" and "c".
  const size_t cr = bytes_.find(kCr, pos_);
  if (cr == std::string::npos) {
    line = Cp932String(bytes_.substr(pos_));
    pos_ = bytes_.size();
    return true;
  }
  line = Cp932String(bytes_.substr(pos_, cr - pos_));
  pos_ = cr + 1;
  // A text ending in CR yields no empty last line, since pos_ then reaches the end of the bytes.
  if (pos_ < bytes_.size() && bytes_[pos_] == kLf) ++pos_;
  return true;
}

std::vector<Cp932String> SplitLines(std::string bytes) {
  LineReader reader(std::move(bytes));
  std::vector<Cp932String> lines;
  Cp932String line;
  while (reader.Next(line)) lines.push_back(line);
  return lines;
}

std::vector<Cp932String> ReadTextLines(const std::string& path) {
  return SplitLines(ReadWholeFile(path));
}

std::string JoinLinesCrLf(const std::vector<Cp932String>& lines) {
  size_t size = 0;
  // Each line needs its bytes plus 2 for CR LF, so the text is allocated once; splitting the
  // result gives the lines back unless a line held a CR or 0x1A.
  for (const auto& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    text += line.bytes();
    text += "\r\n";
  }
  return text;
}

void WriteTextLines(const std::string& path, const std::vector<Cp932String>& lines, bool replace) {
  WriteWholeFile(path, JoinLinesCrLf(lines), replace);
}

}  // namespace vornadel
