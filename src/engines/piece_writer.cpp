#include "engines/piece_writer.h"

#include <algorithm>
#include <cerrno>

#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/partial_output.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "format/camouflage.h"
#include "format/crc16.h"
#include "format/crc32.h"
#include "format/scramble.h"

namespace vornadel {

namespace {

// Camouflage prefix, header and payload of one piece into the open file; returns the payload
// bytes written. The file's CRC-32 is taken over the bytes on their way out: the prefix's, the
// final header's after it, and the payload's joined on by combination, since the payload is
// written before the final header.
uint64_t WritePieceBytes(File& piece, File& source, PieceJob& job, BlockBuffer& buffer,
                         uint16_t* running_file_crc, const BlockTick& tick) {
  uint8_t key = 0;
  uint32_t file_crc32 = kCrc32Init;
  if (job.image != nullptr) key = WriteCamouflage(piece, *job.image, &file_crc32);

  // The header's length depends only on its texts, so a header with placeholder numbers
  // reserves exactly the room of the final one.
  Header& header = job.header;
  header.payload_length = 0;
  header.payload_crc = 0;
  header.answer_check = 0;
  const uint64_t header_offset = piece.Position();
  piece.Write(SerializeHeader(header, job.flags, key));

  const bool scramble = job.answer != nullptr;
  // An empty answer leaves the bytes as they are, like the whole-range scramble.
  const bool apply_key = scramble && !job.answer->empty();
  AnswerScrambler scrambler(scramble ? *job.answer : Cp932String());
  uint16_t answer_check = kCrc16Init;
  uint16_t payload_crc = kCrc16Init;
  uint32_t payload_crc32 = kCrc32Init;

  uint64_t done = 0;
  while (done < job.length) {
    const uint64_t at = job.source_offset + done;
    const size_t want = buffer.ReadLength(at, job.source_offset + job.length);
    uint8_t* data = buffer.For(at);
    const size_t got = source.ReadAt(at, data, want);
    if (got != want) ThrowSourceChanged(source, job.source_size);
    if (scramble) answer_check = Crc16(answer_check, data, got);
    if (apply_key) {
      // The whole file's CRC is over the plain bytes, the payload's over the scrambled ones.
      if (running_file_crc != nullptr) *running_file_crc = Crc16(*running_file_crc, data, got);
      scrambler.Apply(data, got);  // also runs the CRC-16 of the scrambled bytes
    } else {
      payload_crc = Crc16(payload_crc, data, got);
    }
    if (job.sum_file) payload_crc32 = Crc32(payload_crc32, data, got);
    piece.Write(data, got);
    done += got;
    if (tick) tick(done);
  }

  // A source that grew or shrank while this piece was read is not the file being split.
  if (source.Size() != job.source_size) ThrowSourceChanged(source, job.source_size);
  if (apply_key) {
    payload_crc = scrambler.crc();
  } else if (running_file_crc != nullptr) {
    // Plain bytes: the payload's CRC joins the whole file's without a second pass over them.
    *running_file_crc = Crc16Combine(*running_file_crc, payload_crc, done);
  }
  header.payload_length = static_cast<int32_t>(done);
  header.payload_crc = payload_crc;
  header.answer_check = scramble ? answer_check : 0;
  if (running_file_crc != nullptr) header.file_crc = *running_file_crc;
  const std::string final_header = SerializeHeader(header, job.flags, key);
  piece.WriteAt(header_offset, final_header.data(), final_header.size());
  file_crc32 = Crc32(file_crc32, final_header.data(), final_header.size());
  if (job.sum_file) {
    job.written = {Crc32Combine(file_crc32, payload_crc32, done),
                   header_offset + final_header.size() + done};
  }
  return done;
}

}  // namespace

void ThrowSourceChanged(const File& source, uint64_t expected_size) {
  throw FsError(
      FormatText(N_("元のファイル %s のサイズが処理中に変わりました（%s Bytes から %s "
                    "Bytes）"),
                 {QuotedPath(source.path()), GroupDigits(static_cast<int64_t>(expected_size)),
                  GroupDigits(static_cast<int64_t>(source.Size()))}),
      EIO);
}

uint64_t WritePiece(File& source, PieceJob& job, BlockBuffer& buffer, uint16_t* running_file_crc,
                    const BlockTick& tick) {
  File piece = File::CreateOutput(job.path, job.replace);
  uint64_t done = 0;
  WriteAndCloseOutput(piece, [&](File& file) {
    done = WritePieceBytes(file, source, job, buffer, running_file_crc, tick);
  });
  return done;
}

uint64_t FeedSourceCrc(File& source, uint64_t offset, uint64_t length, uint64_t source_size,
                       BlockBuffer& buffer, uint16_t& crc, const BlockTick& tick) {
  uint64_t done = 0;
  while (done < length) {
    const size_t want = buffer.ReadLength(offset + done, offset + length);
    uint8_t* data = buffer.For(offset + done);
    const size_t got = source.ReadAt(offset + done, data, want);
    if (got != want) ThrowSourceChanged(source, source_size);
    crc = Crc16(crc, data, got);
    done += got;
    if (tick) tick(done);
  }
  if (source.Size() != source_size) ThrowSourceChanged(source, source_size);
  return done;
}

}  // namespace vornadel
