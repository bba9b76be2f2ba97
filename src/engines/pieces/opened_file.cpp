#include "engines/pieces/opened_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/file.h"
#include "common/text_lines.h"
#include "format/camouflage.h"
#include "format/divide_log_reader.h"
#include "format/piece_header.h"

namespace vornadel {

namespace {

// A piece header starts at most just before the end of the largest usable camouflage image.
constexpr uint64_t kPieceHeadSize = static_cast<uint64_t>(kCamouflageSizeLimit) + kMaxHeaderSize;

std::vector<uint8_t> ReadHead(File& file, uint64_t limit) {
  std::vector<uint8_t> head(static_cast<size_t>(std::min(file.Size(), limit)));
  size_t got = 0;
  while (got < head.size()) {
    const size_t n = file.ReadAt(got, head.data() + got, head.size() - got);
    if (n == 0) break;
    got += n;
  }
  head.resize(got);
  return head;
}

bool StartsAsDivideLog(const std::vector<uint8_t>& head) {
  // The first line, read by the rules of every text file of the program, is the log's own.
  const size_t probe = std::min(head.size(), std::string_view(kDivideLogFirstLine).size() + 2);
  LineReader lines(std::string(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(probe)));
  Cp932String first;
  return lines.Next(first) && first.bytes() == kDivideLogFirstLine;
}

bool HoldsReadableHeader(const std::vector<uint8_t>& head) {
  Header header;
  const Header reference;
  const HeaderRead read = ReadHeader(head.data(), head.size(), header, reference);
  return read.status != kHeaderNotFound && read.status != kHeaderNewerVersion;
}

}  // namespace

OpenedFileKind ClassifyOpenedFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A path that cannot be looked at (a folder without access) is reported by the open below.
  const bool unknown = status.type() == std::filesystem::file_type::none;
  if (!unknown && !std::filesystem::exists(status)) return OpenedFileKind::kMissing;
  if (std::filesystem::is_directory(status)) return OpenedFileKind::kFolder;
  if (!unknown && !std::filesystem::is_regular_file(status)) return OpenedFileKind::kOther;

  File file = File::OpenRead(path);
  const std::vector<uint8_t> head = ReadHead(file, kPieceHeadSize);
  // A divide log holds the signature in its first line: it is looked for first.
  if (StartsAsDivideLog(head)) return OpenedFileKind::kDivideLog;
  if (HoldsReadableHeader(head)) return OpenedFileKind::kPiece;
  return OpenedFileKind::kOther;
}

}  // namespace vornadel
