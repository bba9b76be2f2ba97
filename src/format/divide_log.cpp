#include "format/divide_log.h"

#include <cstdio>

namespace vornadel {

DivideLogWriter::DivideLogWriter(const std::string& path, const std::string& source_name,
                                 int64_t source_size, const std::string& question,
                                 const std::string& answer)
    : writer_(path) {
  writer_.WriteLine("DivideLog for Vornadel");
  writer_.WriteLine("[FileName]");
  writer_.WriteLine(source_name);
  writer_.WriteLine("[FileSize]");
  writer_.WriteLine(std::to_string(source_size));
  if (!question.empty()) {
    writer_.WriteLine("[Question]");
    writer_.WriteLine(question);
    writer_.WriteLine("[Answer]");
    writer_.WriteLine(answer);
  }
  writer_.WriteLine("[SplitFiles]");
}

void DivideLogWriter::AddRow(const std::string& display_name, int32_t number, int64_t offset,
                             int64_t size) {
  writer_.WriteLine(display_name + "," + std::to_string(number) + "," + std::to_string(offset) +
                    "," + std::to_string(size));
}

void DivideLogWriter::Finish(uint16_t file_crc) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(file_crc));
  writer_.WriteLine("[FileCRC]");
  writer_.WriteLine(digits);
}

void DivideLogWriter::Close() {
  writer_.Close();
}

}  // namespace vornadel
