/*
 * Finds where one piece's payload lies and checks it. ReadPieceLayout reads the header, judges it
 * with JudgePiece and fills in the offsets only for a sound header. CheckPayload takes that layout
 * and the open piece file, streams the payload through the caller's buffer, and judges the stored
 * CRC-16 with JudgePayload.
 */
#include "engines/pieces/piece_layout.h"

#include "engines/pieces/piece_stream.h"

namespace vornadel {

PieceLayout ReadPieceLayout(const std::string& path, const Header& reference) {
  PieceLayout layout;
  layout.header = reference;
  // A missing file keeps the verdict Missing, with every offset at 0.
  if (!FileExists(path)) return layout;
  File file = File::OpenRead(path);
  const HeaderRead read = FindHeader(file, layout.header, reference);
  const uint64_t size = file.Size();
  layout.verdict = JudgePiece(layout.header, read, size);
  // For any verdict other than Sound the offsets stay 0, so only a Sound layout suits
  // CheckPayload.
  if (layout.verdict != PieceVerdict::Sound) return layout;
  layout.payload_offset = read.payload_offset;
  layout.stored_end = read.payload_offset + PayloadLength(layout.header);
  layout.file_end = size;
  return layout;
}

PayloadCheck CheckPayload(File& file, const PieceLayout& layout, BlockBuffer& buffer,
                          const PayloadVisit& visit) {
  PayloadCheck check;
  uint16_t stored_crc = kCrc16Init;
  if (!layout.wrapped()) {
    uint64_t pos = layout.payload_offset;
    StreamFileRange(file, layout.payload_offset, layout.stored_end, buffer,
                    [&](uint8_t* data, size_t n) {
                      stored_crc = Crc16(stored_crc, data, n);
                      pos += n;
                      if (visit) visit(pos, nullptr, data, n);
                    });
    check.length = layout.plain_length();
    check.crc = stored_crc;
  } else {
    // The payload CRC-16 covers the stored bytes; the unwrapping runs to the end of the file.
    PayloadUnwrapper unwrapper(layout.file_end - layout.payload_offset);
    std::string out;
    uint64_t pos = layout.payload_offset;
    StreamFileRange(
        file, layout.payload_offset, layout.file_end, buffer, [&](const uint8_t* data, size_t n) {
          // Only the part of a block before stored_end feeds the stored CRC: stored_end 1000, pos
          // 900 and n 300 add 100 bytes.
          if (pos < layout.stored_end) {
            stored_crc = Crc16(stored_crc, data,
                               static_cast<size_t>(std::min<uint64_t>(n, layout.stored_end - pos)));
          }
          pos += n;
          out.clear();
          unwrapper.Feed(data, n, out);
          // check.crc starts at kCrc16Init and runs over the unwrapped output of each block.
          check.crc = Crc16(check.crc, out.data(), out.size());
          if (visit) visit(pos, &unwrapper, reinterpret_cast<uint8_t*>(out.data()), out.size());
        });
    check.length = unwrapper.UnwrappedLength();
  }
  check.sound = JudgePayload(layout.header, stored_crc) == PieceVerdict::Sound;
  return check;
}

}  // namespace vornadel
