#include "engines/recovery/recovery_repair.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/open_file_room.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "engines/recovery/piece_payloads.h"
#include "engines/recovery/recovery_cancel.h"
#include "engines/recovery/recovery_decoder.h"
#include "engines/recovery/repair_leftovers.h"
#include "engines/restore/recorded_hidden_output.h"
#include "format/bit_permutation.h"
#include "format/crc16.h"

namespace vornadel {
namespace {

// The bytes a piece file holds before its payload: the image and the header.
struct PieceFront {
  std::string image;
  std::string header;
};

std::optional<std::string> FindImage(const std::vector<std::string>& images,
                                     const RecoveryPiece& piece) {
  for (const std::string& path : images) {
    if (FileSizeOrMinusOne(path) != static_cast<int64_t>(piece.image_size)) continue;
    std::string bytes = ReadWholeFile(path);
    if (Crc16(kCrc16Init, bytes.data(), bytes.size()) == piece.image_crc) return bytes;
  }
  return std::nullopt;
}

std::string HeaderBytes(const RecoveryDescription& d, size_t index, const std::string& image) {
  RecoveryPieceHeader h = PieceHeaderOf(d, index);
  const uint8_t key =
      image.empty() ? 0
                    : KeyForPrefix(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  return SerializeHeader(h.header, h.flags, key);
}

// Whether the file's bytes before its payload are as the table says: the image by its CRC-16,
// the header byte for byte (its key taken from the image as read).
bool FrontIsSound(const std::string& path, const RecoveryDescription& d, size_t index) {
  const RecoveryPiece& piece = d.pieces[index];
  const uint64_t front = PayloadOffsetInPiece(d, index);
  File file = File::OpenRead(path);
  std::string bytes(front, '\0');
  if (file.Size() < front + piece.payload_length) return false;
  if (file.ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) return false;
  const std::string image = bytes.substr(0, piece.image_size);
  if (piece.image_size > 0 && Crc16(kCrc16Init, image.data(), image.size()) != piece.image_crc) {
    return false;
  }
  return bytes.substr(piece.image_size) == HeaderBytes(d, index, image);
}

}  // namespace

std::vector<size_t> PiecesToRepair(const SetRecovery& recovery) {
  std::vector<size_t> pieces = recovery.missing;
  pieces.insert(pieces.end(), recovery.damaged.begin(), recovery.damaged.end());
  if (!recovery.plan) return pieces;
  const RecoveryDescription& d = recovery.plan->description();
  PiecePayloadReader names(d, recovery.piece_files.paths);
  for (size_t i = 0; i < d.pieces.size(); ++i) {
    if (std::find(pieces.begin(), pieces.end(), i) != pieces.end()) continue;
    if (!FrontIsSound(names.PiecePath(i), d, i)) pieces.push_back(i);
  }
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

RepairResult RepairSet(const SetRecovery& recovery, const RepairParams& params,
                       ProgressSink& progress, MessageSink& messages) {
  RepairResult result;
  if (!recovery.repairable()) {
    std::string text = Translate(kNotRepairableText);
    for (const std::string& line : RecoveryAssessmentLines(recovery)) text += "\n" + line;
    ShowError(messages, text);
    result.not_made.push_back(Translate(kNotRepairableText));
    return result;
  }
  const RecoveryDescription& d = recovery.plan->description();
  const std::vector<size_t> pieces = PiecesToRepair(recovery);
  PiecePayloadReader survivors(d, recovery.piece_files.paths);
  RecoveryDecoder decoder(*recovery.plan, survivors);
  progress.SetTitle(Translate(N_("修復中")));
  uint64_t total = 0;  // payload bytes to rebuild
  for (size_t index : pieces) total += d.pieces[index].payload_length;
  progress.SetMaximum(static_cast<int64_t>(total / 1024));
  ProgressScope scope(progress);
  uint64_t done = 0;

  // Every file is made and verified first; the names change only once all of them are ready,
  // since the decoder may still read the sound parts of a damaged piece. Each stays open, and so
  // locked, until it takes its name, so that no other run of the set removes it by its record.
  struct Made {
    size_t index;
    std::string name;
    std::unique_ptr<RecordedHiddenOutput> file;
  };
  std::vector<Made> ready;
  MakeRoomForOpenFiles(pieces.size());
  const RestoredSet set = SetOfDescription(d);
  for (size_t index : pieces) {
    const RecoveryPiece& piece = d.pieces[index];
    const std::string name = NameOf(survivors.PiecePath(index));
    std::string image;
    if (piece.image_size > 0) {
      const std::optional<std::string> found = FindImage(params.camouflage_images, piece);
      if (!found) {
        char crc[8];
        std::snprintf(crc, sizeof crc, "%04X", piece.image_crc);
        result.not_made.push_back(
            FormatText(N_("%s: 偽装用の画像 (%s Bytes, CRC-16 %s) が見つかりません"),
                       {name, std::to_string(piece.image_size), crc}));
        continue;
      }
      image = *found;
    }
    // The leftover that a killed repair left beside the name goes first.
    auto file = std::make_unique<RecordedHiddenOutput>(params.output_folder, name, set);
    file->file().Write(image);
    file->file().Write(HeaderBytes(d, index, image));
    uint16_t crc = kCrc16Init;
    try {
      decoder.Read(piece.stream_offset, piece.payload_length, [&](const uint8_t* data, size_t n) {
        file->file().Write(data, n);
        crc = Crc16(crc, data, n);
        done += n;
        progress.Tick(static_cast<int64_t>(done / 1024));
        GoOnOrCancel(progress, name, done, total);
      });
    } catch (const RecoveryCancelled&) {
      // Every file made so far goes with `ready`; no name has changed.
      result.cancelled = true;
      return result;
    }
    if (crc != piece.payload_crc) ThrowErrno(EIO);  // the decoder checked every unit already
    file->file().Sync();
    ready.push_back({index, name, std::move(file)});
  }
  for (Made& made : ready) {
    const std::string target = params.output_folder + made.name;
    if (!recovery.piece_files.found[made.index] &&
        std::find(recovery.piece_files.paths.begin(), recovery.piece_files.paths.end(), target) !=
            recovery.piece_files.paths.end() &&
        EntryExists(target)) {
      // Another piece of the set is under this piece's name: it is never moved aside.
      result.not_made.push_back(FormatText(N_("%s: 同じ名前のファイルがあります"), {made.name}));
      continue;
    }
    if (EntryExists(target)) {
      // A damaged piece under the name: kept aside, never replaced.
      const std::string aside = HiddenNameBeside(made.name, ".damaged");
      if (!RenameWithoutReplacing(target, params.output_folder + aside)) {
        result.not_made.push_back(
            FormatText(N_("%s: 同じ名前のファイルを移動できません"), {made.name}));
        continue;
      }
      result.kept_aside.push_back(made.name + " -> " + aside);
    }
    if (!made.file->Name(target, false)) {
      result.not_made.push_back(FormatText(N_("%s: 同じ名前のファイルがあります"), {made.name}));
      continue;
    }
    result.made.push_back(made.name);
  }
  SyncFolder(params.output_folder);
  return result;
}

}  // namespace vornadel
