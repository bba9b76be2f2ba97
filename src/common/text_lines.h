// Text files of the program: code page 932 bytes, CR LF after every line written. Reading: a
// line ends at CR, an LF right after it is skipped, a lone LF stays part of the line, and a
// byte 0x1A ends the file. Lines are code page 932 bytes (Cp932String); no conversion happens
// here.
#pragma once

#include <string>
#include <vector>

#include "common/cp932.h"

namespace vornadel {

class LineReader {
 public:
  explicit LineReader(std::string bytes);
  // False at the end of the text. A final line without CR is returned; an empty text has no
  // lines.
  bool Next(Cp932String& line);

 private:
  std::string bytes_;
  size_t pos_ = 0;
  bool done_ = false;
};

std::vector<Cp932String> SplitLines(std::string bytes);
// Reads the file whole and splits it; throws FsError when it cannot be read.
std::vector<Cp932String> ReadTextLines(const std::string& path);

// The bytes of the lines, each followed by CR LF.
std::string JoinLinesCrLf(const std::vector<Cp932String>& lines);
// Written whole (WriteWholeFile): a failure never leaves a part of the lines under the name.
void WriteTextLines(const std::string& path, const std::vector<Cp932String>& lines,
                    bool replace = true);

}  // namespace vornadel
