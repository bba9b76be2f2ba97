#include "engines/restore_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/cp932.h"
#include "common/file.h"
#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "engines/first_piece.h"
#include "engines/piece_stream.h"
#include "engines/set_check.h"
#include "format/camouflage.h"
#include "format/crc16.h"
#include "format/scramble.h"

namespace vornadel {

namespace {

constexpr const char* kNewerFormatText = "最新版をお使いください";
constexpr const char* kNotAPieceText = "Vornadelの分割ファイルではありません";
constexpr const char* kSetDiffersText = "復元ファイル情報が異なります";
constexpr const char* kNumberDiffersText = "分割ファイルのID情報があいません";
constexpr const char* kWrongAnswerText = "パスワードが違います";
constexpr const char* kOverwriteText = "同名ファイルがあります。上書きしますか？";
constexpr const char* kMissingText = " が見つかりません";
constexpr const char* kCrcText = " のＣＲＣが違います";

// The piece of the set (by the names its walk would use) that is the same file as path.
std::optional<std::string> PieceAt(const FileNameParts& parts, int64_t count,
                                   const std::string& path) {
  const std::string folder = WithTrailingSeparator(parts.folder);
  for (const auto& name : PieceNamesOfSet(parts, std::max<int64_t>(count, 1))) {
    std::error_code ec;
    if (std::filesystem::equivalent(folder + name, path, ec) && !ec) return name;
  }
  return std::nullopt;
}

// Makes the directory entry of a newly created output durable, so that deleting a piece can
// never outlast the file that holds its bytes. A file system that cannot sync a folder
// (EINVAL) has nothing more to offer.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno);
  const int rc = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (rc != 0 && error != EINVAL) ThrowErrno(error);
}

class Restorer {
 public:
  Restorer(const RestoreParams& params, ProgressSink& progress, MessageSink& messages,
           AnswerPrompt& prompt)
      : params_(params),
        progress_(progress),
        messages_(messages),
        prompt_(prompt),
        reference_(params.reference),
        buffer_(params.block_size ? params.block_size : kRestoreBlockSize) {}

  RestoreResult Run();

 private:
  // One piece: its header, payload checks, the answer, and the append. nullopt when the piece
  // reached the output; otherwise how the restore ends.
  template <class Finish>
  RestoreResult Walk(RestoreResult& result, Finish& finish);
  std::optional<RestoreEnd> RestorePiece(const std::string& name, const std::string& path);
  RestoreEnd Refuse(RestoreEnd end, const std::string& text) {
    ShowError(messages_, text);
    return end;
  }
  // Appends restored bytes: the running CRC and the output.
  void Append(uint8_t* data, size_t n) {
    running_ = Crc16(running_, data, n);
    output_.Write(data, n);
    written_ += static_cast<int64_t>(n);
  }
  // Appends restored bytes that stand as they are in the piece at piece_offset: the running CRC
  // from the block in hand, the output copied inside the kernel where it can be.
  void AppendFromPiece(File& piece, uint64_t piece_offset, const uint8_t* data, size_t n) {
    running_ = Crc16(running_, data, n);
    output_.CopyFrom(piece, piece_offset, n);
    written_ += static_cast<int64_t>(n);
  }
  void CutBack(int64_t length) {
    output_.Truncate(static_cast<uint64_t>(length));
    output_.Seek(static_cast<uint64_t>(length));
    written_ = length;
  }

  const RestoreParams& params_;
  ProgressSink& progress_;
  MessageSink& messages_;
  AnswerPrompt& prompt_;
  Header reference_;
  Header current_;
  std::vector<uint8_t> buffer_;
  File output_;
  uint16_t running_ = kCrc16Init;
  int64_t written_ = 0;
  bool folder_synced_ = false;
};

RestoreResult Restorer::Run() {
  RestoreResult result;
  const std::string source_text = Cp932ToUtf8ForDisplay(reference_.source_name);
  std::optional<std::string> output_path =
      RestoreOutputPath(params_.target_folder, reference_.source_name);
  if (!output_path) {
    ShowError(messages_, "復元ファイル名が正しくありません : " + source_text);
    result.end = RestoreEnd::BadOutputName;
    return result;
  }
  result.output_path = *output_path;
  reference_.piece_number = 1;
  current_ = reference_;

  progress_.SetTitle("復元中   " + source_text);
  progress_.SetMaximum(reference_.source_size / 1024);
  ProgressScope scope(progress_);

  auto finish = [&](RestoreEnd end) {
    result.end = end;
    result.result = end == RestoreEnd::Done ? 0 : 1;
    result.bytes_written = written_;
    if (output_.is_open()) output_.Close();
    scope.Finish();
    return result;
  };

  if (FileExists(*output_path)) {
    if (auto piece = PieceAt(params_.parts, reference_.piece_count, *output_path)) {
      ShowError(messages_, "復元先のファイルが分割ファイル " + *piece + " と同じです");
      return finish(RestoreEnd::OutputIsPiece);
    }
    if (params_.ask_before_overwrite && !AskQuestion(messages_, kOverwriteText)) {
      return finish(RestoreEnd::OverwriteRefused);
    }
  }
  output_ = File::Create(*output_path);
  try {
    return Walk(result, finish);
  } catch (...) {
    // The output is closed before the progress box is finished, as on every other way out.
    File closing = std::move(output_);
    throw;
  }
}

template <class Finish>
RestoreResult Restorer::Walk(RestoreResult& result, Finish& finish) {
  const std::string source_text = Cp932ToUtf8ForDisplay(reference_.source_name);
  const std::string folder = WithTrailingSeparator(params_.parts.folder);
  const std::string size_text = GroupDigits(reference_.source_size);
  std::string suffix = params_.parts.suffix;
  for (;;) {
    const std::string name = ComposePieceName(params_.parts, suffix);
    const std::string path = folder + name;
    if (!FileExists(path)) {
      return finish(Refuse(RestoreEnd::PieceMissing, name + kMissingText));
    }
    if (auto end = RestorePiece(name, path)) return finish(*end);
    ++result.pieces_used;

    if (params_.delete_after_use) {
      // The piece goes only once its payload is durable in the output; a failing flush
      // propagates and the piece stays.
      output_.Sync();
      if (!folder_synced_) {
        SyncFolder(FolderOf(result.output_path));
        folder_synced_ = true;
      }
      DeleteFileQuietly(path);
    }

    const bool last = (current_.flags & kFlagLast) != 0;
    ++reference_.piece_number;
    if (!progress_.Progress(written_ / 1024, "FileName : " + name,
                            "Process  : " + GroupDigits(written_) + " / " + size_text)) {
      return finish(RestoreEnd::Cancelled);
    }
    if (last) break;
    if (suffix.size() != 3 || suffix == "z99" || suffix == "zzz") {
      // No name can follow this one, so the next piece cannot exist.
      return finish(Refuse(RestoreEnd::PieceMissing, name + " の次のファイル" + kMissingText));
    }
    suffix = NextPieceName(suffix, true);
  }

  if (current_.file_crc != running_) {
    return finish(Refuse(RestoreEnd::FileCrc, source_text + kCrcText));
  }
  return finish(RestoreEnd::Done);
}

std::optional<RestoreEnd> Restorer::RestorePiece(const std::string& name, const std::string& path) {
  File piece = File::OpenRead(path);
  HeaderRead read = FindHeader(piece, current_, reference_);
  if (read.status == kHeaderNewerVersion) return Refuse(RestoreEnd::NewerFormat, kNewerFormatText);
  if (read.status == kHeaderNotFound) return Refuse(RestoreEnd::NotAPiece, kNotAPieceText);
  // A header this program cannot read: its bytes are never taken as payload.
  if (IsNewerFormatHeader(current_, read)) {
    return Refuse(RestoreEnd::NewerFormat, kNewerFormatText);
  }
  if (read.status & kHeaderSetDiffers) return Refuse(RestoreEnd::SetDiffers, kSetDiffersText);
  if (read.status & kHeaderNumberDiffers) {
    return Refuse(RestoreEnd::NumberDiffers, kNumberDiffersText);
  }

  const uint64_t size = piece.Size();
  const uint64_t offset = read.payload_offset;
  const uint64_t stored_end = offset + PayloadLength(current_);
  if (stored_end > size) return Refuse(RestoreEnd::PieceCrc, name + kCrcText);

  const bool wrapped = (current_.flags & kWrapMask) == kWrapBlocks;
  const bool protected_piece = !current_.question.empty();
  std::optional<std::string> answer;
  if (protected_piece) {
    // The stored payload is checked before the answer is asked for.
    uint16_t crc = kCrc16Init;
    StreamFileRange(piece, offset, stored_end, buffer_,
                    [&](const uint8_t* data, size_t n) { crc = Crc16(crc, data, n); });
    if (crc != current_.payload_crc) return Refuse(RestoreEnd::PieceCrc, name + kCrcText);
    answer = prompt_.AskAnswer(current_.question);
    if (!answer) return RestoreEnd::AnswerCancelled;
  }

  // One pass appends the payload as it will be restored. Without a question the stored CRC is
  // computed on the way, and a mismatch cuts the output back to its length before this piece,
  // which leaves exactly what a check before appending would have left.
  const int64_t before = written_;
  // An empty answer unscrambles nothing and never matches (its check value is 0xFFFF).
  const bool unscramble = protected_piece && !answer->empty();
  AnswerScrambler scrambler(answer.value_or(std::string()));
  std::optional<PayloadUnwrapper> unwrapper;
  if (wrapped) unwrapper.emplace(size - offset);
  std::string unwrapped;
  uint16_t stored_crc = kCrc16Init;
  uint64_t pos = offset;

  auto emit = [&](uint8_t* data, size_t n) {
    if (unscramble) scrambler.Apply(data, n);
    Append(data, n);
  };
  StreamFileRange(
      piece, offset, wrapped ? size : stored_end, buffer_, [&](uint8_t* data, size_t n) {
        if (!protected_piece && pos < stored_end) {
          size_t in_range = static_cast<size_t>(std::min<uint64_t>(n, stored_end - pos));
          stored_crc = Crc16(stored_crc, data, in_range);
        }
        if (wrapped) {
          unwrapped.clear();
          unwrapper->Feed(data, n, unwrapped);
          emit(reinterpret_cast<uint8_t*>(unwrapped.data()), unwrapped.size());
        } else if (unscramble) {
          emit(data, n);
        } else {
          AppendFromPiece(piece, pos, data, n);
        }
        pos += n;
        progress_.Tick(written_ / 1024);
      });
  if (wrapped) {
    unwrapped.clear();
    unwrapper->Finish(unwrapped);
    emit(reinterpret_cast<uint8_t*>(unwrapped.data()), unwrapped.size());
  }

  if (!protected_piece && stored_crc != current_.payload_crc) {
    CutBack(before);
    return Refuse(RestoreEnd::PieceCrc, name + kCrcText);
  }
  if (protected_piece) {
    uint16_t check = unscramble ? scrambler.crc() : kCrc16Init;
    if (check != current_.answer_check) {
      CutBack(before);
      return Refuse(RestoreEnd::WrongAnswer, kWrongAnswerText);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> RestoreOutputPath(const std::string& target_folder,
                                             const std::string& source_name_cp932) {
  std::optional<std::string> utf8 = Cp932ToUtf8(source_name_cp932);
  if (!utf8) return std::nullopt;
  std::optional<std::string> name = SafeFinalComponent(*utf8);
  if (!name) return std::nullopt;
  return WithTrailingSeparator(target_folder) + *name;
}

RestoreResult RestoreFile(const RestoreParams& params, ProgressSink& progress,
                          MessageSink& messages, AnswerPrompt& prompt) {
  Restorer restorer(params, progress, messages, prompt);
  return restorer.Run();
}

}  // namespace vornadel
