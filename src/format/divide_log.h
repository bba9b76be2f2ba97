// The divide log writer: base + ".log", code page 932 lines with CR LF.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/text_lines.h"

namespace vornadel {

class DivideLogWriter {
 public:
  // Creates the file and writes the opening lines up to "[SplitFiles]". source_name, question
  // and answer are code page 932; an empty question writes no question block.
  DivideLogWriter(const std::string& path, const std::string& source_name, int64_t source_size,
                  const std::string& question, const std::string& answer);
  // display_name is the piece name, or "name > new name" (code page 932).
  void AddRow(const std::string& display_name, int32_t number, int64_t offset, int64_t size);
  // "[FileCRC]" and four upper-case hexadecimal digits.
  void Finish(uint16_t file_crc);
  void Close();

 private:
  LineWriter writer_;
};

}  // namespace vornadel
