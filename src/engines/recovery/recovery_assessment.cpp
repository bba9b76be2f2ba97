/*
 * Builds a SetRecovery from the recovery files beside a set. It scans them, picks the description
 * of the set, locates each piece's file, marks unreadable pieces as missing, narrows the damage of
 * the rest to units and then to the pieces whose CRC-16 differs, and ends with a repair plan. All
 * reading reports through one AssessmentProgress whose passes follow each other, and a cancel
 * thrown from a tick keeps only the file list. The quick variant reads only the recovery files'
 * heads and the pieces' sizes, and the last functions turn a result into message lines.
 */
#include "engines/recovery/recovery_assessment.h"

#include <algorithm>
#include <utility>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "engines/pieces/block_buffer.h"
#include "engines/recovery/damage_locator.h"
#include "engines/recovery/piece_payloads.h"
#include "engines/recovery/recovery_cancel.h"
#include "format/crc16.h"

namespace vornadel {
namespace {

// Where an assessment stands: the bytes read of those it expects to read, told to the progress
// box after each block (GoOnOrCancel throws RecoveryCancelled once the user cancelled).
class AssessmentProgress {
 public:
  AssessmentProgress(ProgressSink& progress, std::string name, uint64_t total)
      : progress_(progress), name_(std::move(name)), total_(total) {}
  // A tick for a pass whose own count starts at 0; the passes follow each other.
  StreamTick Pass() {
    // Each pass continues from the bytes reported so far: if the first pass ends at 5000, the
    // second pass's 300 reports 5300.
    base_ = done_;
    return [this](uint64_t bytes) { Report(base_ + bytes); };
  }
  void Report(uint64_t done) {
    done_ = done;
    progress_.Tick(static_cast<int64_t>(done / 1024));
    // The maximum is kept at least done when the reads outrun the estimate in total_.
    GoOnOrCancel(progress_, name_, done, std::max(done, total_));
  }

 private:
  ProgressSink& progress_;
  std::string name_;
  uint64_t total_;
  uint64_t base_ = 0;
  uint64_t done_ = 0;
};

// Computes the CRC-16 of a piece's whole payload read in default-sized blocks, with tick told the
// bytes of this payload read so far; an empty payload gives kCrc16Init with no read and no tick.
uint16_t PayloadCrc(PiecePayloadReader& reader, const RecoveryPiece& piece,
                    const StreamTick& tick) {
  std::vector<uint8_t> block(kDefaultBlockSize);
  uint16_t crc = kCrc16Init;
  for (uint64_t done = 0; done < piece.payload_length;) {
    const size_t n =
        static_cast<size_t>(std::min<uint64_t>(block.size(), piece.payload_length - done));
    reader.Read(piece.stream_offset + done, block.data(), n);
    crc = Crc16(crc, block.data(), n);
    done += n;
    tick(done);
  }
  return crc;
}

// Whether piece i's file is there and long enough to hold its payload.
bool PieceReadable(const RecoveryDescription& description, const PieceFiles& files,
                   const PiecePayloadReader& reader, size_t i) {
  // A piece that LocatePieceFiles did not find, or whose size cannot be taken, is unreadable, and
  // so is a file that ends inside its payload.
  const int64_t size = files.found[i] ? FileSizeOrMinusOne(reader.PiecePath(i)) : -1;
  return size >= 0 && static_cast<uint64_t>(size) >= PayloadOffsetInPiece(description, i) +
                                                         description.pieces[i].payload_length;
}

// Marks the pieces missing (their whole payload lost) and, for each run of pieces present, the
// units whose bytes differ from the recovery data. A piece that cannot be read counts as missing.
void LocateLosses(const RecoveryDescription& description, SetRecovery& recovery,
                  StreamDamage& damage, AssessmentProgress& read) {
  PiecePayloadReader reader(description, recovery.piece_files.paths);
  const std::vector<RecoveryPiece>& pieces = description.pieces;
  // run_begin is the first piece of the current run of readable pieces; close_run(end) checks the
  // stream from piece run_begin's offset to the end of piece end - 1's payload.
  size_t run_begin = 0;
  const auto close_run = [&](size_t end) {
    if (run_begin >= end) return;
    const uint64_t offset = pieces[run_begin].stream_offset;
    const uint64_t length = pieces[end - 1].stream_offset + pieces[end - 1].payload_length - offset;
    for (const ByteRange& range :
         LocateDamage(description, reader, offset, length, 0, read.Pass())) {
      damage.Add(range);
      for (size_t i = run_begin; i < end; ++i) {
        const RecoveryPiece& p = pieces[i];
        const bool overlaps = range.offset < p.stream_offset + p.payload_length &&
                              p.stream_offset < range.offset + range.length;
        // Comparing with the back alone keeps a piece that consecutive ranges overlap from being
        // listed twice in a row.
        if (overlaps && (recovery.damaged.empty() || recovery.damaged.back() != i)) {
          recovery.damaged.push_back(i);
        }
      }
    }
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    // An unreadable piece closes the run before it, and its whole payload is damage without a
    // read: with pieces 0 to 4 and piece 2 unreadable, the runs are [0, 2) and [3, 5).
    if (PieceReadable(description, recovery.piece_files, reader, i)) continue;
    close_run(i);
    run_begin = i + 1;
    recovery.missing.push_back(i);
    damage.Add(pieces[i].stream_offset, pieces[i].payload_length);
  }
  // The last run is checked here; when the final piece is unreadable, or there are no pieces,
  // run_begin equals the end and close_run returns at once.
  close_run(pieces.size());
  // A unit that straddles a missing neighbour marks a sound piece too: only a piece whose payload
  // differs from its CRC-16 is damaged.
  std::vector<size_t> damaged;
  for (size_t i : recovery.damaged) {
    // Each candidate's payload is read a second time, as a progress pass of its own.
    if (PayloadCrc(reader, pieces[i], read.Pass()) != pieces[i].payload_crc) damaged.push_back(i);
  }
  recovery.damaged = damaged;
}

// The bytes an assessment reads at most: every recovery file, and the payload stream (the source's
// size, as the set's first piece or the first recovery file names it).
uint64_t BytesToRead(const std::vector<std::string>& files, const Header* reference) {
  uint64_t total = 0;
  for (const std::string& path : files)
    total += static_cast<uint64_t>(std::max<int64_t>(0, FileSizeOrMinusOne(path)));
  if (reference != nullptr)
    return total + static_cast<uint64_t>(std::max<int64_t>(0, reference->source_size));
  // files is not empty here, since AssessSetRecovery returns before this call when there are none;
  // a first file that cannot be opened or names no set adds nothing.
  try {
    File file = File::OpenRead(files.front());
    if (const auto name = ReadRecoverySetName(file)) total += name->source_size;
  } catch (const FsError&) {
  }
  return total;
}

// The assessment of the files found, through read.
void Assess(const std::string& folder, const Header* reference, SetRecovery& recovery,
            AssessmentProgress& read) {
  // Scanning is the first pass; when no description matches, only files and scanned are filled and
  // there is no plan.
  recovery.scanned = ScanRecoveryFiles(recovery.files, read.Pass());
  const auto description = FindSetDescription(recovery.scanned, reference);
  if (!description) return;
  recovery.piece_files = LocatePieceFiles(folder, *description);
  StreamDamage damage;
  LocateLosses(*description, recovery, damage, read);
  recovery.plan = std::make_shared<const RepairPlan>(description, damage, recovery.scanned);
}

}  // namespace

SetRecovery AssessSetRecovery(const std::string& folder, const std::string& base,
                              const Header* reference, ProgressSink& progress) {
  return AssessSetRecovery(folder, base, FindRecoveryFiles(folder, base, reference), reference,
                           progress);
}

SetRecovery AssessSetRecovery(const std::string& folder, const std::string& base,
                              std::vector<std::string> files, const Header* reference,
                              ProgressSink& progress) {
  SetRecovery recovery;
  recovery.files = std::move(files);
  // With no recovery files the progress box is left untouched and the result has no plan.
  if (recovery.files.empty()) return recovery;
  progress.SetTitle(kAssessingTitle);
  const uint64_t total = BytesToRead(recovery.files, reference);
  progress.SetMaximum(static_cast<int64_t>(total / 1024));
  ProgressScope scope(progress);
  AssessmentProgress read(progress, base, total);
  try {
    Assess(folder, reference, recovery, read);
  } catch (const RecoveryCancelled&) {
    // Everything else read so far is dropped, so no partial piece list or plan survives a cancel.
    SetRecovery cancelled;
    cancelled.files = std::move(recovery.files);
    cancelled.cancelled = true;
    return cancelled;
  }
  return recovery;
}

SetRecovery AssumeSurvivorsSound(const std::string& folder, const std::string& base,
                                 const Header* reference) {
  return AssumeSurvivorsSound(folder, FindRecoveryFiles(folder, base, reference), reference);
}

SetRecovery AssumeSurvivorsSound(const std::string& folder, std::vector<std::string> files,
                                 const Header* reference) {
  SetRecovery recovery;
  recovery.files = std::move(files);
  if (recovery.files.empty()) return recovery;
  // Only the heads are read and no progress is reported; pieces are judged by file size alone, and
  // damaged stays empty.
  recovery.scanned = ReadRecoveryFileHeads(recovery.files);
  const auto description = FindSetDescription(recovery.scanned, reference);
  if (!description) return recovery;
  recovery.piece_files = LocatePieceFiles(folder, *description);
  const PiecePayloadReader reader(*description, recovery.piece_files.paths);
  StreamDamage damage;
  for (size_t i = 0; i < description->pieces.size(); ++i) {
    if (PieceReadable(*description, recovery.piece_files, reader, i)) continue;
    recovery.missing.push_back(i);
    damage.Add(description->pieces[i].stream_offset, description->pieces[i].payload_length);
  }
  recovery.plan = std::make_shared<const RepairPlan>(description, damage, recovery.scanned);
  recovery.survivors_assumed_sound = true;
  return recovery;
}

std::vector<std::string> RecoveryAssessmentLines(const SetRecovery& recovery) {
  std::vector<std::string> lines;
  size_t usable = 0;
  for (const ScannedRecoveryFile& file : recovery.scanned) {
    // A file counts as intact only when it is usable and has no damaged units.
    if (file.usable() && file.DamagedUnitCount() == 0) ++usable;
  }
  lines.push_back(FormatText(N_("リカバリファイル: %s 個 (うち無傷 %s 個)"),
                             {std::to_string(recovery.files.size()), std::to_string(usable)}));
  // Without a plan, the line tells whether no recovery file was found at all or none of those
  // found describes this set.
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
  // Each line ends with a newline and the verdict closes the text; a recovery without a plan is
  // never repairable.
  return text + Translate(recovery.repairable() ? kRepairableText : kNotRepairableText);
}

}  // namespace vornadel
