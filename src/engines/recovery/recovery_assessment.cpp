#include "engines/recovery/recovery_assessment.h"

#include <algorithm>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "engines/pieces/block_buffer.h"
#include "engines/recovery/damage_locator.h"
#include "engines/recovery/piece_payloads.h"
#include "format/crc16.h"

namespace vornadel {
namespace {

uint16_t PayloadCrc(PiecePayloadReader& reader, const RecoveryPiece& piece) {
  std::vector<uint8_t> block(kDefaultBlockSize);
  uint16_t crc = kCrc16Init;
  for (uint64_t done = 0; done < piece.payload_length;) {
    const size_t n =
        static_cast<size_t>(std::min<uint64_t>(block.size(), piece.payload_length - done));
    reader.Read(piece.stream_offset + done, block.data(), n);
    crc = Crc16(crc, block.data(), n);
    done += n;
  }
  return crc;
}

// Marks the pieces missing (their whole payload lost) and, for each run of pieces present, the
// units whose bytes differ from the recovery data. A piece that cannot be read counts as missing.
void LocateLosses(const RecoveryDescription& description, SetRecovery& recovery,
                  StreamDamage& damage) {
  PiecePayloadReader reader(description, recovery.piece_files.paths);
  const std::vector<RecoveryPiece>& pieces = description.pieces;
  size_t run_begin = 0;
  const auto close_run = [&](size_t end) {
    if (run_begin >= end) return;
    const uint64_t offset = pieces[run_begin].stream_offset;
    const uint64_t length = pieces[end - 1].stream_offset + pieces[end - 1].payload_length - offset;
    for (const ByteRange& range : LocateDamage(description, reader, offset, length)) {
      damage.Add(range);
      for (size_t i = run_begin; i < end; ++i) {
        const RecoveryPiece& p = pieces[i];
        const bool overlaps = range.offset < p.stream_offset + p.payload_length &&
                              p.stream_offset < range.offset + range.length;
        if (overlaps && (recovery.damaged.empty() || recovery.damaged.back() != i)) {
          recovery.damaged.push_back(i);
        }
      }
    }
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string path = reader.PiecePath(i);
    const int64_t size = recovery.piece_files.found[i] ? FileSizeOrMinusOne(path) : -1;
    const bool readable =
        size >= 0 && static_cast<uint64_t>(size) >=
                         PayloadOffsetInPiece(description, i) + pieces[i].payload_length;
    if (readable) continue;
    close_run(i);
    run_begin = i + 1;
    recovery.missing.push_back(i);
    damage.Add(pieces[i].stream_offset, pieces[i].payload_length);
  }
  close_run(pieces.size());
  // A unit that straddles a missing neighbour marks a sound piece too: only a piece whose payload
  // differs from its CRC-16 is damaged.
  std::vector<size_t> damaged;
  for (size_t i : recovery.damaged) {
    if (PayloadCrc(reader, pieces[i]) != pieces[i].payload_crc) damaged.push_back(i);
  }
  recovery.damaged = damaged;
}

}  // namespace

SetRecovery AssessSetRecovery(const std::string& folder, const std::string& base,
                              const Header* reference, ProgressSink& progress) {
  SetRecovery recovery;
  recovery.files = FindRecoveryFiles(folder, base, reference);
  if (recovery.files.empty()) return recovery;
  progress.Tick(0);
  recovery.scanned = ScanRecoveryFiles(recovery.files);
  Header header;
  if (reference != nullptr) {
    header = *reference;
  } else {
    for (const ScannedRecoveryFile& file : recovery.scanned) {
      if (!file.usable()) continue;
      header.source_name = file.description->source_name;
      header.source_size = file.description->source_size;
      header.piece_count = file.description->piece_count;
      break;
    }
  }
  const auto description = FindSetDescription(recovery.scanned, header);
  if (!description) return recovery;
  recovery.piece_files = LocatePieceFiles(folder, *description);
  StreamDamage damage;
  LocateLosses(*description, recovery, damage);
  recovery.plan = std::make_shared<const RepairPlan>(description, damage, recovery.scanned);
  return recovery;
}

std::vector<std::string> RecoveryAssessmentLines(const SetRecovery& recovery) {
  std::vector<std::string> lines;
  size_t usable = 0;
  for (const ScannedRecoveryFile& file : recovery.scanned) {
    if (file.usable() && file.DamagedUnitCount() == 0) ++usable;
  }
  lines.push_back(FormatText(N_("リカバリファイル: %s 個 (うち無傷 %s 個)"),
                             {std::to_string(recovery.files.size()), std::to_string(usable)}));
  if (!recovery.plan) {
    lines.push_back(Translate(recovery.files.empty()
                                  ? N_("リカバリファイルがありません")
                                  : N_("このセットのリカバリファイルがありません")));
    return lines;
  }
  const RepairAssessment& a = recovery.plan->assessment();
  lines.push_back(FormatText(N_("失われたバイト数: %s Bytes / 修復できるバイト数: %s Bytes"),
                             {GroupDigits(static_cast<int64_t>(a.bytes_lost)),
                              GroupDigits(static_cast<int64_t>(a.bytes_recoverable))}));
  if (!a.repairable()) {
    lines.push_back(FormatText(N_("修復にはさらにリカバリファイル %s 個 (%s Bytes) が必要です"),
                               {std::to_string(a.more_shards_needed),
                                GroupDigits(static_cast<int64_t>(a.more_bytes_needed))}));
  }
  return lines;
}

std::string RecoveryAssessmentMessage(const SetRecovery& recovery) {
  std::string text;
  for (const std::string& line : RecoveryAssessmentLines(recovery)) text += line + "\n";
  return text + Translate(recovery.repairable() ? kRepairableText : kNotRepairableText);
}

}  // namespace vornadel
