#include "engines/recovery/split_recovery.h"

#include <algorithm>

#include "common/translate.h"
#include "engines/recovery/piece_payloads.h"
#include "engines/recovery/recovery_cancel.h"
#include "engines/recovery/recovery_layout.h"
#include "engines/recovery/recovery_writer.h"
#include "format/recovery_name.h"

namespace vornadel {

std::optional<RecoveryCoding> SplitRecoveryCoding(uint64_t source_size,
                                                  const std::vector<uint32_t>& sizes, int percent) {
  if (percent == 0 || source_size == 0 || sizes.empty()) return std::nullopt;
  const uint64_t largest = *std::max_element(sizes.begin(), sizes.end());
  return PlanRecoveryCoding(source_size, largest, percent);
}

std::vector<std::string> SplitRecoveryNames(const std::string& base, const RecoveryCoding& coding) {
  std::vector<std::string> names;
  for (int i = 0; i < coding.parity_shards; ++i) names.push_back(RecoveryFileName(base, i + 1));
  return names;
}

void SplitRecoveryRecorder::AddPiece(const PieceJob& job, const Cp932String& file_name) {
  const Header& h = job.header;
  if (description_.pieces.empty()) {
    description_.source_name = h.source_name;
    description_.source_size = h.source_size;
    description_.piece_count = h.piece_count;
    description_.question = h.question;
    description_.answer_check = h.answer_check;
  }
  RecoveryPiece piece;
  piece.number = h.piece_number;
  piece.flags = job.flags;
  piece.stream_offset = stream_offset_;
  piece.payload_length = static_cast<uint32_t>(job.length);
  piece.payload_crc = h.payload_crc;
  piece.image_size = static_cast<uint32_t>(job.prefix.size);
  piece.image_crc = job.prefix.size == 0 ? 0 : job.prefix.crc16;
  piece.header_name = h.piece_name;
  piece.file_name = file_name;
  description_.pieces.push_back(piece);
  description_.file_crc = h.file_crc;  // the last piece's is the one kept
  stream_offset_ += job.length;
}

std::optional<std::vector<WrittenRecoveryFile>> SplitRecoveryRecorder::WriteFiles(
    const std::string& target, const std::string& base, bool replace, ProgressSink& progress) {
  description_.coding = coding_;
  const std::vector<RecoveryFileTarget> targets = OneFilePerShard(target, base, coding_);
  const std::vector<std::string> names = SplitRecoveryNames(base, coding_);
  progress.SetTitle(Translate(N_("リカバリファイルの作成中")));
  progress.SetMaximum(static_cast<int64_t>(coding_.stream_length / 1024));
  PiecePayloadReader pieces(target, description_);
  // The cancel is asked after every block read.
  const uint64_t total = coding_.stream_length;
  const StreamTick tick = [&](uint64_t done) {
    progress.Tick(static_cast<int64_t>(done / 1024));
    GoOnOrCancel(progress, names.front(), done, total);
  };
  std::vector<FileSum> sums;
  try {
    sums = WriteRecoveryFiles(description_, pieces, targets, replace, tick);
  } catch (const RecoveryCancelled&) {
    return std::nullopt;  // the files begun were removed by their writer
  }
  std::vector<WrittenRecoveryFile> written;
  for (size_t i = 0; i < names.size(); ++i) written.push_back({names[i], sums[i]});
  return written;
}

}  // namespace vornadel
