#include "engines/restore/set_check.h"

#include "common/cp932.h"
#include "common/file.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "engines/pieces/engine_texts.h"
#include "engines/pieces/piece_stream.h"
#include "engines/pieces/piece_verdict.h"
#include "engines/restore/error_list.h"
#include "engines/restore/restore_engine.h"
#include "format/camouflage.h"
#include "format/crc16.h"

namespace vornadel {

namespace {

struct PieceCheck {
  PieceNumbers numbers;
  BlockBuffer buffer;  // one block, reused for every piece
};

// The whole file as far as the pieces examined so far would restore it.
struct RestoredWhole {
  uint16_t crc = kCrc16Init;
  int64_t bytes = 0;
};

// Examines one piece. On a sound or CRC-damaged payload the whole file continues over the
// payload as it will be restored: unwrapped, and for a protected first piece from its answer
// check (the CRC-16 has no final XOR, so the CRC after the unscrambled payload is exactly the
// answer check when the running CRC is still at its start value).
PieceVerdict CheckPiece(const std::string& path, const Header& reference, Header& current,
                        PieceCheck& how, RestoredWhole& whole) {
  if (!FileExists(path)) return PieceVerdict::Missing;
  File file = File::OpenRead(path);
  HeaderRead read = FindHeader(file, current, reference);
  const uint64_t size = file.Size();
  const PieceVerdict verdict = JudgePiece(current, read, size, how.numbers);
  if (verdict != PieceVerdict::Sound) return verdict;

  const uint64_t offset = read.payload_offset;
  const uint64_t length = PayloadLength(current);

  const bool wrapped = (current.flags & kWrapMask) == kWrapBlocks;
  const bool from_answer_check = !current.question.empty() && whole.crc == kCrc16Init;
  uint16_t crc = kCrc16Init;
  if (!wrapped) {
    // Stored as restored: one pass, and the piece's CRC joins the whole file's by combination.
    crc = Crc16OfFileRange(file, offset, offset + length, kCrc16Init, how.buffer);
    if (!from_answer_check) whole.crc = Crc16Combine(whole.crc, crc, length);
    whole.bytes += static_cast<int64_t>(length);
  } else {
    // The payload CRC covers the stored bytes; the restore unwraps up to the end of the file.
    PayloadUnwrapper unwrapper(size - offset);
    std::string out;
    uint64_t pos = offset;
    const uint64_t stored_end = offset + length;
    auto add = [&](const std::string& bytes) {
      if (!from_answer_check) whole.crc = Crc16(whole.crc, bytes.data(), bytes.size());
      whole.bytes += static_cast<int64_t>(bytes.size());
    };
    StreamFileRange(file, offset, size, how.buffer, [&](const uint8_t* data, size_t n) {
      if (pos < stored_end) {
        crc = Crc16(crc, data, static_cast<size_t>(std::min<uint64_t>(n, stored_end - pos)));
      }
      pos += n;
      out.clear();
      unwrapper.Feed(data, n, out);
      add(out);
    });
  }
  if (from_answer_check) whole.crc = current.answer_check;
  return JudgePayload(current, crc);
}

}  // namespace

std::vector<std::string> CheckFailureTexts(const CheckResult& result) {
  if (result.stopped()) return {};
  if ((result.bits & kCheckBadPieces) != 0) return {kCheckBadPiecesText};
  std::vector<std::string> texts;
  if ((result.bits & kCheckUnended) != 0) {
    texts.push_back(NextPieceMissingText(result.last_name));
  }
  if ((result.bits & kCheckFileSize) != 0) texts.push_back(kCheckFileSizeText);
  if ((result.bits & kCheckFileCrc) != 0) texts.push_back(kCheckFileCrcText);
  return texts;
}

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

std::vector<std::string> PiecePathsOfSet(const FileNameParts& parts, int64_t count) {
  const std::string folder = WithTrailingSeparator(parts.folder);
  std::vector<std::string> paths;
  for (const std::string& name : PieceNamesOfSet(parts, std::max<int64_t>(count, 1))) {
    paths.push_back(folder + name);
  }
  return paths;
}

CheckResult CheckSet(const CheckParams& params, std::vector<std::string>& details,
                     ProgressSink& progress, MessageSink& messages) {
  CheckResult result;
  const bool full_check = !params.tolerate_piece_numbers;
  // A set has at least its first piece, whatever count its header gives.
  std::vector<std::string> first_only;
  if (full_check && params.names.empty()) {
    first_only.push_back(ComposePieceName(params.parts, params.parts.suffix));
  }
  const std::vector<std::string>& names = first_only.empty() ? params.names : first_only;
  Header reference = params.reference;
  Header current = reference;
  RestoredWhole whole;
  PieceCheck how{
      params.tolerate_piece_numbers ? PieceNumbers::kTolerated : PieceNumbers::kMustMatch,
      BlockBuffer(params.block_size)};
  const std::string folder = WithTrailingSeparator(params.parts.folder);
  const std::string count_text = GroupDigits(static_cast<int64_t>(names.size()));

  RemoveErrorListBlock(details);
  AppendErrorListBlock(details);

  progress.SetTitle(kCheckTitle);
  progress.SetMaximum(static_cast<int64_t>(names.size()));
  ProgressScope scope(progress);

  int32_t sequence = 1;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    result.last_name = name;
    reference.piece_number = sequence;
    // Only the final component of a listed name is looked up, always in the piece folder.
    std::optional<std::string> safe = SafeFinalComponent(name);
    PieceVerdict verdict =
        safe ? CheckPiece(folder + *safe, reference, current, how, whole) : PieceVerdict::Missing;
    const char* mark = nullptr;
    switch (verdict) {
      case PieceVerdict::Sound:
        break;
      case PieceVerdict::Missing:
        mark = kMarkMissing;
        break;
      case PieceVerdict::NotAPiece:
        mark = kMarkUnknown;
        break;
      case PieceVerdict::SetDiffers:
      case PieceVerdict::NumberDiffers:
        mark = kMarkHeader;
        break;
      case PieceVerdict::PayloadDamaged:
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
  if (result.rows == 0) {
    // Every piece is sound and in its place, so the last one is flagged last unless the names
    // ran out before the count.
    if (full_check && (current.flags & kFlagLast) == 0) result.bits |= kCheckUnended;
    if (whole.bytes != reference.source_size) result.bits |= kCheckFileSize;
    if (current.file_crc != whole.crc) result.bits |= kCheckFileCrc;
  }
  return result;
}

}  // namespace vornadel
