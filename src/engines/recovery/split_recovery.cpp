#include "engines/recovery/split_recovery.h"

#include <algorithm>
#include <stdexcept>

#include "engines/recovery/bands_in_turn.h"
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

namespace {

size_t BandMemory(size_t memory) {
  return memory == 0 ? kParityBandMemory : memory;
}

}  // namespace

SplitRecoveryRecorder::SplitRecoveryRecorder(const RecoveryCoding& coding, size_t band_memory,
                                             int workers)
    : coding_(coding),
      band_memory_(BandMemory(band_memory)),
      workers_(workers),
      unit_crcs_(RecoveryEncoder::BandsHoldWholeUnits(coding, band_memory_)
                     ? static_cast<size_t>(coding.stream_units())
                     : 0) {
  if (unit_crcs_.empty()) {
    units_.emplace(coding);
    encoder_.emplace(coding, band_memory_, UnitCrcs::kLeave);
  } else {
    encoder_.emplace(coding, band_memory_, UnitCrcs::kTake, BandTurn{}, &unit_crcs_);
  }
}

void SplitRecoveryRecorder::Take(const uint8_t* data, size_t n) {
  if (n > coding_.stream_length - taken_) throw std::logic_error("bytes beyond the stream");
  if (units_) units_->Feed(data, n);
  const uint64_t shard_length = coding_.shard_length;
  const uint64_t first_band = encoder_->band_length();
  while (n > 0) {
    // The part of the block within one data shard, and of that the bytes in the first band.
    const uint64_t shard = taken_ / shard_length;
    const uint64_t within = taken_ % shard_length;
    const size_t part = static_cast<size_t>(std::min<uint64_t>(n, shard_length - within));
    if (within < first_band) {
      const size_t in_band = static_cast<size_t>(std::min<uint64_t>(part, first_band - within));
      encoder_->Add(static_cast<int>(shard), taken_, data, in_band);
    }
    taken_ += part;
    data += part;
    n -= part;
  }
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
  if (taken_ != coding_.stream_length || stream_offset_ != coding_.stream_length) {
    throw std::logic_error("recovery files written before the stream was taken");
  }
  description_.coding = coding_;
  const std::vector<std::string> names = SplitRecoveryNames(base, coding_);
  std::vector<FileSum> sums;
  try {
    // The metadata's length follows from the coding: the unit CRCs join the description at the
    // end, so that the files do not each hold a copy of them meanwhile.
    RecoveryFilesWriter writer(description_, OneFilePerShard(target, base, coding_), replace);
    encoder_->FinishBand(writer);  // the first band, taken with the pieces
    // The rest of each shard, read back from the pieces. The cancel is asked after every block.
    const uint64_t rest = encoder_->BytesLeft();
    const uint64_t next_band = encoder_->band();
    const uint64_t bands = encoder_->band_count() - next_band;
    encoder_.reset();  // its parity memory goes before the workers take theirs
    // A box of its own, so that its title and its bar's range are this pass's.
    progress.SetTitle(kRecoveryWritingTitle);
    progress.SetMaximum(static_cast<int64_t>(rest / 1024));
    ProgressScope scope(progress);
    EncodeBandsInTurn(
        coding_, band_memory_, next_band, workers_ == 0 ? BandWorkersFor(bands) : workers_,
        [&] { return std::make_unique<PiecePayloadReader>(target, description_); }, writer,
        units_ ? nullptr : &unit_crcs_,
        [&](uint64_t done) {
          progress.Tick(static_cast<int64_t>(done / 1024));
          GoOnOrCancel(progress, names.front(), done, rest);
        });
    description_.unit_crcs = units_ ? units_->crcs() : std::move(unit_crcs_);
    writer.Complete(description_);
    sums = writer.Sums();
  } catch (const RecoveryCancelled&) {
    return std::nullopt;  // the files begun were removed by their writer
  }
  std::vector<WrittenRecoveryFile> written;
  for (size_t i = 0; i < names.size(); ++i) written.push_back({names[i], sums[i]});
  return written;
}

uint64_t SplitRecoveryRecorder::MemoryFor(const RecoveryCoding& coding, size_t band_memory) {
  // The first band's encoder, then two workers' after it, and the unit CRCs taken beside them.
  const uint64_t encoder =
      RecoveryEncoder::MemoryFor(coding, BandMemory(band_memory), UnitCrcs::kLeave);
  return 2 * encoder + 4 * coding.stream_units();
}

}  // namespace vornadel
