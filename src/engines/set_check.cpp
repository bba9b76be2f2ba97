#include "engines/set_check.h"

#include "common/cp932.h"
#include "common/file.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "engines/error_list.h"
#include "engines/first_piece.h"
#include "engines/piece_stream.h"
#include "engines/restore_engine.h"
#include "format/camouflage.h"
#include "format/crc16.h"

namespace vornadel {

namespace {

constexpr const char* kNewerFormatText = "最新版をお使いください";

enum class PieceVerdict { Sound, Missing, Unknown, HeaderError, CrcError, NewerFormat };

struct PieceCheck {
  size_t block_size;
  bool tolerate_piece_numbers;
};

// Examines one piece. On a sound or CRC-damaged payload the running CRC continues over the
// payload as it will be restored: unwrapped, and for a protected first piece from its answer
// check (the CRC-16 has no final XOR, so the CRC after the unscrambled payload is exactly the
// answer check when the running CRC is still at its start value).
PieceVerdict CheckPiece(const std::string& path, const Header& reference, Header& current,
                        const PieceCheck& how, uint16_t& running) {
  if (!FileExists(path)) return PieceVerdict::Missing;
  File file = File::OpenRead(path);
  HeaderRead read = FindHeader(file, current, reference);
  if (read.status == kHeaderNewerVersion) return PieceVerdict::NewerFormat;
  if (read.status == kHeaderNotFound) return PieceVerdict::Unknown;
  if (IsNewerFormatHeader(current, read)) return PieceVerdict::NewerFormat;
  if (read.status & kHeaderSetDiffers) return PieceVerdict::HeaderError;
  if ((read.status & kHeaderNumberDiffers) && !how.tolerate_piece_numbers) {
    return PieceVerdict::HeaderError;
  }

  const uint64_t size = file.Size();
  const uint64_t offset = read.payload_offset;
  const uint64_t length = PayloadLength(current);
  if (offset + length > size) return PieceVerdict::CrcError;

  std::vector<uint8_t> buffer(how.block_size);
  const bool wrapped = (current.flags & kWrapMask) == kWrapBlocks;
  const bool from_answer_check = !current.question.empty() && running == kCrc16Init;
  uint16_t crc = kCrc16Init;
  if (!wrapped) {
    StreamFileRange(file, offset, offset + length, buffer, [&](const uint8_t* data, size_t n) {
      crc = Crc16(crc, data, n);
      if (!from_answer_check) running = Crc16(running, data, n);
    });
  } else {
    // The payload CRC covers the stored bytes; the restore unwraps up to the end of the file.
    PayloadUnwrapper unwrapper(size - offset);
    std::string out;
    uint64_t pos = offset;
    const uint64_t stored_end = offset + length;
    StreamFileRange(file, offset, size, buffer, [&](const uint8_t* data, size_t n) {
      if (pos < stored_end) {
        crc = Crc16(crc, data, static_cast<size_t>(std::min<uint64_t>(n, stored_end - pos)));
      }
      pos += n;
      out.clear();
      unwrapper.Feed(data, n, out);
      if (!from_answer_check) running = Crc16(running, out.data(), out.size());
    });
    out.clear();
    unwrapper.Finish(out);
    if (!from_answer_check) running = Crc16(running, out.data(), out.size());
  }
  if (from_answer_check) running = current.answer_check;
  return crc == current.payload_crc ? PieceVerdict::Sound : PieceVerdict::CrcError;
}

}  // namespace

std::vector<std::string> PieceNamesOfSet(const FileNameParts& parts, int64_t count) {
  std::vector<std::string> names;
  std::string suffix = parts.suffix;
  for (int64_t i = 0; i < count; ++i) {
    if (i > 0) {
      // "z99" and "zzz" end their sequences: a larger count cannot name more pieces.
      if (suffix.size() != 3 || suffix == "z99" || suffix == "zzz") break;
      suffix = NextPieceName(suffix, true);
    }
    names.push_back(ComposePieceName(parts, suffix));
  }
  return names;
}

CheckResult CheckSet(const CheckParams& params, std::vector<std::string>& details,
                     ProgressSink& progress, MessageSink& messages) {
  CheckResult result;
  Header reference = params.reference;
  Header current = reference;
  uint16_t running = kCrc16Init;
  const PieceCheck how{params.block_size ? params.block_size : kRestoreBlockSize,
                       params.tolerate_piece_numbers};
  const std::string folder = WithTrailingSeparator(params.parts.folder);
  const std::string count_text = GroupDigits(static_cast<int64_t>(params.names.size()));

  RemoveErrorListBlock(details);
  AppendErrorListBlock(details);

  progress.SetTitle("チェック中");
  progress.SetMaximum(static_cast<int64_t>(params.names.size()));
  ProgressScope scope(progress);

  int32_t sequence = 1;
  for (size_t i = 0; i < params.names.size(); ++i) {
    const std::string& name = params.names[i];
    reference.piece_number = sequence;
    // Only the final component of a listed name is looked up, always in the piece folder.
    std::optional<std::string> safe = SafeFinalComponent(name);
    PieceVerdict verdict =
        safe ? CheckPiece(folder + *safe, reference, current, how, running) : PieceVerdict::Missing;
    const char* mark = nullptr;
    switch (verdict) {
      case PieceVerdict::Sound:
        break;
      case PieceVerdict::Missing:
        mark = kMarkMissing;
        break;
      case PieceVerdict::Unknown:
        mark = kMarkUnknown;
        break;
      case PieceVerdict::HeaderError:
        mark = kMarkHeader;
        break;
      case PieceVerdict::CrcError:
        mark = kMarkCrc;
        break;
      case PieceVerdict::NewerFormat:
        ShowError(messages, kNewerFormatText);
        result.stop = CheckStop::NewerFormat;
        return result;
    }
    if (mark) {
      details.push_back(name + mark);
      ++result.rows;
      result.bits |= kCheckBadPieces;
    }
    ++sequence;
    if (!progress.Progress(
            static_cast<int64_t>(i), "FileName : " + name,
            "Process  : " + GroupDigits(static_cast<int64_t>(i)) + " / " + count_text)) {
      result.stop = CheckStop::Cancelled;
      return result;
    }
  }
  if (result.rows == 0 && current.file_crc != running) result.bits |= kCheckFileCrc;
  return result;
}

}  // namespace vornadel
