/*
 * Writes one piece file in three stages. The constructor creates the file with any camouflage
 * prefix and a placeholder header. Store writes payload stretches at their offsets and keeps CRCs
 * for each stretch. Complete joins those CRCs in payload order and overwrites the header in place.
 * Until Complete succeeds, the destructor or Abandon removes the file, but only while it still has
 * the identity recorded at creation. WritePiece drives one PieceInProgress with a single stretch
 * read from the source in order; FeedSourceCrc reads the same way without writing.
 */
#include "engines/pieces/piece_writer.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/partial_output.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "format/crc16.h"
#include "format/crc32.h"
#include "format/scramble.h"

namespace vornadel {

PieceInProgress::PieceInProgress(const PieceJob& job) : job_(job) {
  file_ = File::CreateOutput(job_.path, job_.replace);
  // This identity lets Open and Abandon tell this file from one that later took its name.
  identity_ = file_.Identity();
  try {
    // key_ stays 0 without an image, and prefix_.size, which is where the header starts, stays 0
    // too.
    if (job_.image != nullptr) key_ = WriteCamouflage(file_, *job_.image, &prefix_);
    // The header's length depends only on its texts, so a header with placeholder numbers
    // reserves exactly the room of the final one.
    Header& header = job_.header;
    header.payload_length = 0;
    header.payload_crc = 0;
    header.answer_check = 0;
    header_offset_ = prefix_.size;
    const std::string placeholder = SerializeHeader(header, job_.flags, key_);
    file_.Write(placeholder);
    // The payload offset is fixed from the placeholder's length, which the final header shares.
    payload_offset_ = header_offset_ + placeholder.size();
  } catch (const FsError& error) {
    const bool removed = Abandon();
    ThrowWriteFailure(job_.path, error, removed ? kPartialFileRemoved : kPartialFileLeft);
  } catch (...) {
    Abandon();
    throw;
  }
}

PieceInProgress::~PieceInProgress() {
  if (!completed_) Abandon();
}

File& PieceInProgress::Open() {
  if (!file_.is_open()) {
    // This reopens the file after Park. On an identity mismatch the piece is marked abandoned, so
    // Abandon never removes the other file.
    file_ = File::OpenToContinue(job_.path);
    if (file_.Identity() != identity_) {
      file_ = File();  // never written: it is another file
      abandoned_ = true;
      throw FsError(FormatText(N_("書き込み中の分割ファイル %s が別のファイルに置き換えられました"),
                               {QuotedPath(job_.path)}),
                    EIO);
    }
  }
  return file_;
}

PieceInProgress::Stretch& PieceInProgress::StretchAt(uint64_t offset, size_t n) {
  // Checking n against the room left avoids computing offset + n, which could overflow.
  if (offset > job_.length || n > job_.length - offset) {
    throw std::logic_error("piece bytes outside its payload");
  }
  // The stretch this one continues, or a new one between its neighbours.
  auto next = stretches_.upper_bound(offset);
  if (next != stretches_.begin()) {
    auto before = std::prev(next);
    const uint64_t end = before->first + before->second.length;
    if (end == offset && (next == stretches_.end() || next->first >= offset + n)) {
      return before->second;
    }
    if (end > offset) throw std::logic_error("piece bytes stored twice");
  }
  if (next != stretches_.end() && next->first < offset + n) {
    throw std::logic_error("piece bytes stored twice");
  }
  // operator[] inserts a Stretch of length 0 with its initial CRCs.
  return stretches_[offset];
}

void PieceInProgress::Store(uint64_t offset, uint8_t* data, size_t n) {
  if (n == 0) return;
  Stretch& stretch = StretchAt(offset, n);
  if (job_.answer != nullptr) {
    // The answer check is over the plain bytes, the payload's CRC over the scrambled ones. An
    // empty answer leaves the bytes as they are, like the whole-range scramble.
    stretch.plain_crc = Crc16(stretch.plain_crc, data, n);
    if (!job_.answer->empty()) AnswerScrambler(*job_.answer, offset).Apply(data, n);
  }
  stretch.stored_crc = Crc16(stretch.stored_crc, data, n);
  if (job_.sum_file) stretch.stored_crc32 = Crc32(stretch.stored_crc32, data, n);
  // Each write lands at its own payload offset, so stretches may arrive in any order.
  Open().WriteAt(payload_offset_ + offset, data, n);
  stretch.length += n;
  stored_ += n;
}

void PieceInProgress::Complete(uint16_t* running_file_crc) {
  if (!complete()) throw std::logic_error("a piece completed before its payload was stored");
  // The stretches, in payload order, joined by combination.
  uint64_t at = 0;
  uint16_t stored_crc = kCrc16Init;
  uint16_t plain_crc = kCrc16Init;
  uint32_t stored_crc32 = kCrc32Init;
  for (const auto& [offset, stretch] : stretches_) {
    // The map is ordered by offset, so any hole, including one before the first stretch, throws
    // here.
    if (offset != at) throw std::logic_error("a piece's stretches leave a gap");
    stored_crc =
        at == 0 ? stretch.stored_crc : Crc16Combine(stored_crc, stretch.stored_crc, stretch.length);
    plain_crc =
        at == 0 ? stretch.plain_crc : Crc16Combine(plain_crc, stretch.plain_crc, stretch.length);
    stored_crc32 = Crc32Combine(stored_crc32, stretch.stored_crc32, stretch.length);
    at += stretch.length;
  }
  const bool protected_piece = job_.answer != nullptr;
  // The whole-file CRC runs over the plain bytes, so a protected piece contributes its plain CRC.
  const uint16_t whole_crc = protected_piece ? plain_crc : stored_crc;
  Header& header = job_.header;
  header.payload_length = static_cast<int32_t>(job_.length);
  header.payload_crc = job_.length == 0 ? kCrc16Init : stored_crc;
  header.answer_check = protected_piece ? (job_.length == 0 ? kCrc16Init : plain_crc) : 0;
  if (running_file_crc != nullptr) {
    // An empty payload leaves the running CRC unchanged, but the CRC is still stored in this
    // header.
    if (job_.length > 0)
      *running_file_crc = Crc16Combine(*running_file_crc, whole_crc, job_.length);
    header.file_crc = *running_file_crc;
  }
  const std::string final_header = SerializeHeader(header, job_.flags, key_);
  File& file = Open();
  // The final header has the placeholder's length, so it overwrites exactly the reserved bytes.
  file.WriteAt(header_offset_, final_header.data(), final_header.size());
  file.Close();
  // completed_ is set only after the close, so a failed header write still lets the destructor
  // remove the file.
  completed_ = true;
  if (job_.sum_file) {
    // The file's CRC-32 is built without reading the file again: prefix, then final header, then
    // the stored payload combined over its length. The size is the payload's end.
    const uint32_t head = Crc32(prefix_.crc32, final_header.data(), final_header.size());
    job_.written = {Crc32Combine(head, stored_crc32, job_.length), payload_offset_ + job_.length};
  }
}

void PieceInProgress::Park() {
  if (file_.is_open()) file_.Close();
}

bool PieceInProgress::Abandon() {
  if (completed_ || abandoned_) return false;
  abandoned_ = true;
  file_ = File();  // closed before the name goes
  // The file is removed only while its name still has identity_. The result tells
  // ThrowWriteFailure whether a partial file stays.
  return RemovePartialOutput(job_.path, identity_);
}

void ThrowSourceChanged(const File& source, uint64_t expected_size) {
  throw FsError(
      FormatText(N_("元のファイル %s のサイズが処理中に変わりました（%s Bytes から %s "
                    "Bytes）"),
                 {QuotedPath(source.path()), GroupDigits(static_cast<int64_t>(expected_size)),
                  GroupDigits(static_cast<int64_t>(source.Size()))}),
      EIO);
}

void ReadSourceBytes(File& source, uint64_t offset, uint8_t* data, size_t n, uint64_t source_size) {
  if (source.ReadAt(offset, data, n) != n) ThrowSourceChanged(source, source_size);
}

uint64_t WritePiece(File& source, PieceJob& job, BlockBuffer& buffer, uint16_t* running_file_crc,
                    const BlockTick& tick) {
  PieceInProgress piece(job);
  try {
    for (uint64_t done = 0; done < job.length;) {
      const uint64_t at = job.source_offset + done;
      // Each block is read straight into the buffer, never past the piece's end, and stored at
      // payload offset done.
      const size_t want = buffer.ReadLength(at, job.source_offset + job.length);
      uint8_t* data = buffer.For(at);
      ReadSourceBytes(source, at, data, want, job.source_size);
      piece.Store(done, data, want);
      // on_stored sees the bytes after Store, so a protected piece hands them over scrambled.
      if (job.on_stored) job.on_stored(data, want);
      done += want;
      if (tick) tick(done);
    }
    // A source that grew or shrank while this piece was read is not the file being split.
    if (source.Size() != job.source_size) ThrowSourceChanged(source, job.source_size);
    piece.Complete(running_file_crc);
  } catch (const FsError& error) {
    const bool removed = piece.Abandon();
    ThrowWriteFailure(job.path, error, removed ? kPartialFileRemoved : kPartialFileLeft);
  }
  job.header = piece.header();
  job.written = piece.written();
  job.prefix = piece.prefix();
  return job.length;
}

uint64_t FeedSourceCrc(File& source, uint64_t offset, uint64_t length, uint64_t source_size,
                       BlockBuffer& buffer, uint16_t& crc, const BlockTick& tick) {
  uint64_t done = 0;
  while (done < length) {
    const size_t want = buffer.ReadLength(offset + done, offset + length);
    uint8_t* data = buffer.For(offset + done);
    ReadSourceBytes(source, offset + done, data, want, source_size);
    crc = Crc16(crc, data, want);
    done += want;
    if (tick) tick(done);
  }
  // As in WritePiece, this check after the last read catches a source that grew.
  if (source.Size() != source_size) ThrowSourceChanged(source, source_size);
  return done;
}

}  // namespace vornadel
