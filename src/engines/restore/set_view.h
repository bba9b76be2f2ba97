// A read-only view of a split set as its source file: maps source offsets to pieces and serves
// their restored bytes (camouflage skipped, wrapped payloads unwrapped, a protected first piece
// unscrambled) without writing anything. No byte leaves a piece before the piece has been
// checked against its payload CRC-16; each piece is checked once, on the first read that needs
// it. Memory is a few records per piece and one block, whatever the set's size; a few piece files
// stay open between reads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/file.h"
#include "common/sinks.h"
#include "engines/pieces/piece_layout.h"
#include "format/piece_header.h"
#include "format/piece_name.h"

namespace vornadel {

struct SetViewParams {
  FileNameParts parts;  // naming parts of the first piece
  Header reference;     // the first piece's header as the inspection read it
  // Test seam: bytes per streamed block (0: kDefaultBlockSize).
  size_t block_size = 0;
};

// Why a set cannot be shown at all.
enum class SetViewRefusal {
  None,
  BadName,          // the header's source name cannot be a file name here
  NotFirstPiece,    // the reference is not the header of piece 1
  SizeDiffers,      // "<source> のファイルサイズが違います": the pieces do not add up
  AnswerCancelled,  // the answer prompt was cancelled
  WrongAnswer,      // "パスワードが違います"
};

class SetView {
 public:
  // Reads every piece's header and checks at once the pieces whose restored bytes cannot be
  // located without reading them (wrapped payloads) and the protected first piece (its answer
  // is asked through prompt and checked before anything is shown). Each missing or unusable
  // piece is reported once through messages; its range will fail, the others stay readable.
  // Throws FsError when a piece that exists cannot be read.
  static std::unique_ptr<SetView> Open(const SetViewParams& params, MessageSink& messages,
                                       AnswerPrompt& prompt, SetViewRefusal& refusal);
  ~SetView();

  const std::string& file_name() const { return file_name_; }  // UTF-8 final component
  int64_t size() const { return size_; }

  struct ReadResult {
    size_t count = 0;     // bytes copied to out
    bool failed = false;  // nothing copied: the range starts in a piece that cannot be used
  };
  // Copies up to n bytes from offset into out. A read that runs from a usable range into an
  // unusable one stops short at the boundary; one that starts in an unusable range fails.
  // Safe to call from several threads. Throws FsError when the file system fails.
  ReadResult Read(uint64_t offset, uint8_t* out, size_t n);

  // Restored bytes that lie unchanged in a piece file (neither wrapped nor scrambled), for a
  // caller that moves them without copying. file keeps the piece open for as long as the caller
  // holds it.
  struct Extent {
    std::shared_ptr<const File> file;
    uint64_t position = 0;  // in the file
    size_t count = 0;
  };
  // The part of [offset, offset + n) that lies in the piece at offset, once that piece has been
  // checked like for Read. nullopt when offset is at or past the end, or in a piece that cannot
  // be used or whose bytes must be restored: Read serves or fails such a range.
  // Safe to call from several threads. Throws FsError when the file system fails.
  std::optional<Extent> PlainExtent(uint64_t offset, size_t n);

  // How many times piece i (from 0) had its payload checked (for tests).
  int checks_of(size_t i) const;

 private:
  struct Piece;
  SetView() = default;
  bool Locate(MessageSink& messages);
  bool CheckProtectedFirst(AnswerPrompt& prompt, SetViewRefusal& refusal);
  Piece* PieceAt(uint64_t offset);
  bool EnsureChecked(Piece& piece);
  bool RunCheck(Piece& piece);
  std::shared_ptr<const File> UsableFile(Piece& piece);
  std::shared_ptr<const File> CheckedFile(Piece& piece, bool& newly_good);
  std::shared_ptr<const File> FileOf(const Piece& piece);
  bool Serve(Piece& piece, uint64_t at, uint8_t* out, size_t n);
  bool ServeWrapped(Piece& piece, const File& file, uint64_t at, uint8_t* out, size_t n);
  bool Scrambled(const Piece& piece) const;
  std::shared_ptr<const File> Opened(const Piece& piece);
  void KeepOpen(const Piece& piece, std::shared_ptr<const File> file);
  void Forget(const Piece& piece);
  void Report(const std::string& text);
  void PieceChecked(Piece& piece);

  std::string file_name_;
  std::string source_text_;
  int64_t size_ = 0;
  size_t block_size_ = 0;
  Cp932String answer_;
  std::vector<std::unique_ptr<Piece>> pieces_;
  std::vector<Piece*> located_;  // pieces with restored bytes, in source order
  std::mutex report_mutex_;
  MessageSink* messages_ = nullptr;
  std::atomic<size_t> unchecked_{0};
  // The files of the pieces read last, the most recent first: a sequential reader opens each
  // piece once. Only a file that is the checked one is kept; a piece checked again forgets its.
  std::mutex open_mutex_;
  std::vector<std::pair<const Piece*, std::shared_ptr<const File>>> open_;
};

}  // namespace vornadel
