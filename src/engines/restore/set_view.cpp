#include "engines/restore/set_view.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "common/cp932.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "engines/pieces/engine_texts.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/set_check.h"
#include "format/scramble.h"

namespace vornadel {

namespace {

// What a piece file looked like when it was checked: a file replaced or rewritten since is
// checked again before it serves another byte.
struct PieceStamp {
  FileIdentity identity;
  int64_t size = -1;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
  bool operator==(const PieceStamp&) const = default;
};

std::optional<PieceStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  PieceStamp stamp;
  stamp.identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.ctime_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

// The answer's key stream positioned at byte `position` of a payload.
AnswerScrambler ScramblerAt(const Cp932String& answer, uint64_t position) {
  AnswerScrambler scrambler(answer);
  if (!answer.empty()) {
    uint8_t skip[256];
    scrambler.Apply(skip, static_cast<size_t>(position % answer.size()));
  }
  return scrambler;
}

// A place in the walk of a wrapped payload: the file position of the next block to feed, the
// unwrapper as it stood there, the restored bytes handed out before it, and the last of those
// bytes (kept so that a sequential reader continues without walking again).
struct WrappedWalk {
  uint64_t file_pos = 0;
  std::optional<PayloadUnwrapper> unwrapper;
  uint64_t restored_pos = 0;
  std::string pending;  // restored bytes [restored_pos - pending.size(), restored_pos)
};

// A wrapped payload keeps at most this many places to start a walk from, spaced at least this
// far apart in the file.
constexpr uint64_t kMaxCheckpoints = 64;
constexpr uint64_t kMinCheckpointSpacing = uint64_t{1} << 20;

// Piece files kept open between reads.
constexpr size_t kMaxOpenPieces = 4;

constexpr const char* kNoPlaceText =
    N_("%s の位置が分かりません（前後の分割ファイルが使えないため）");

}  // namespace

struct SetView::Piece {
  std::string name;
  std::string path;
  PieceLayout layout;
  int64_t length = -1;  // restored bytes; -1 while unknown
  int64_t start = -1;   // offset in the source; -1 while it cannot be located
  enum class Check { Pending, Good, Bad } check = Check::Pending;
  bool wrong_answer = false;
  bool counted = false;       // has counted once towards the whole-file comparison
  uint16_t crc = kCrc16Init;  // CRC-16 of the restored bytes
  PieceStamp stamp;
  int checks = 0;
  std::vector<WrappedWalk> checkpoints;
  std::optional<WrappedWalk> cursor;
  std::mutex mutex;
};

SetView::~SetView() = default;

std::unique_ptr<SetView> SetView::Open(const SetViewParams& params, MessageSink& messages,
                                       AnswerPrompt& prompt, SetViewRefusal& refusal) {
  refusal = SetViewRefusal::None;
  if (params.reference.piece_number != 1) {
    refusal = SetViewRefusal::NotFirstPiece;
    return nullptr;
  }
  std::unique_ptr<SetView> view(new SetView);
  view->messages_ = &messages;
  view->source_text_ = params.reference.source_name.ToUtf8ForDisplay();
  std::optional<std::string> name = RestoreOutputPath("", params.reference.source_name);
  if (!name) {
    ShowError(messages, BadOutputNameText(view->source_text_));
    refusal = SetViewRefusal::BadName;
    return nullptr;
  }
  view->file_name_ = *name;
  view->size_ = params.reference.source_size;
  view->block_size_ = params.block_size ? params.block_size : kDefaultBlockSize;

  const std::string folder = WithTrailingSeparator(params.parts.folder);
  Header reference = params.reference;
  int32_t number = 1;
  for (const std::string& piece_name : PieceNamesOfSet(params.parts, reference.piece_count)) {
    auto piece = std::make_unique<Piece>();
    piece->name = piece_name;
    piece->path = folder + piece_name;
    reference.piece_number = number++;
    piece->layout = ReadPieceLayout(piece->path, reference);
    if (piece->layout.verdict != PieceVerdict::Sound) {
      piece->check = Piece::Check::Bad;
      view->Report(PieceVerdictText(piece->layout.verdict, piece->name));
    } else if (!piece->layout.wrapped()) {
      piece->length = piece->layout.plain_length();
    }
    view->pieces_.push_back(std::move(piece));
  }
  view->unchecked_ = view->pieces_.size();

  if (!view->pieces_.empty() && view->pieces_.front()->layout.verdict == PieceVerdict::Sound &&
      view->pieces_.front()->layout.protected_piece()) {
    if (!view->CheckProtectedFirst(prompt, refusal)) return nullptr;
  }
  // A wrapped payload's restored length is known only from its blocks: such pieces are checked
  // now, which also places the pieces behind them. An empty payload costs nothing to check, and
  // no read would ever reach it.
  for (auto& piece : view->pieces_) {
    if (piece->layout.verdict == PieceVerdict::Sound && piece->check == Piece::Check::Pending &&
        (piece->layout.wrapped() || piece->layout.plain_length() == 0)) {
      if (view->RunCheck(*piece)) view->PieceChecked(*piece);
    }
  }
  if (!view->Locate(messages)) {
    refusal = SetViewRefusal::SizeDiffers;
    return nullptr;
  }
  return view;
}

bool SetView::CheckProtectedFirst(AnswerPrompt& prompt, SetViewRefusal& refusal) {
  Piece& first = *pieces_.front();
  std::optional<Cp932String> answer = prompt.AskAnswer(first.layout.header.question);
  if (!answer) {
    refusal = SetViewRefusal::AnswerCancelled;
    return false;
  }
  answer_ = *answer;
  if (RunCheck(first)) {
    PieceChecked(first);
  } else if (first.wrong_answer) {
    ShowError(*messages_, kWrongAnswerText);
    refusal = SetViewRefusal::WrongAnswer;
    return false;
  }
  return true;
}

// Places every piece of known length: from the front up to the first unusable piece, from the
// back (the source size) down to the last one. Pieces between two unusable ones cannot be placed.
bool SetView::Locate(MessageSink& messages) {
  const size_t count = pieces_.size();
  size_t front = 0;
  int64_t pos = 0;
  for (; front < count && pieces_[front]->length >= 0; ++front) {
    pieces_[front]->start = pos;
    pos += pieces_[front]->length;
  }
  int64_t end = size_;
  size_t back = count;
  if (front < count) {
    for (; back > front && pieces_[back - 1]->length >= 0; --back) {
      end -= pieces_[back - 1]->length;
      pieces_[back - 1]->start = end;
    }
  }
  const bool adds_up = front == count ? pos == size_ : pos <= end;
  if (!adds_up) {
    ShowError(messages, SizeDiffersText(source_text_));
    return false;
  }
  for (size_t i = front; i < back; ++i) {
    if (pieces_[i]->length >= 0) Report(FormatText(kNoPlaceText, {pieces_[i]->name}));
  }
  for (auto& piece : pieces_) {
    if (piece->start >= 0 && piece->length > 0) located_.push_back(piece.get());
  }
  return true;
}

void SetView::Report(const std::string& text) {
  std::lock_guard<std::mutex> lock(report_mutex_);
  ShowError(*messages_, text);
}

// Checks the payload of a piece (its mutex held, or during Open): the stored CRC-16, the
// restored length, the answer of a protected piece, and for a wrapped payload the places a
// later read can start from. True when the piece may serve its bytes.
bool SetView::RunCheck(Piece& piece) {
  Forget(piece);
  ++piece.checks;
  piece.checkpoints.clear();
  piece.cursor.reset();
  const PieceLayout& layout = piece.layout;
  std::optional<PieceStamp> before = StampOf(piece.path);
  bool sound = false;
  try {
    if (!before) ThrowOpenError(piece.path, ENOENT);
    File file = File::OpenRead(piece.path);
    BlockBuffer buffer(block_size_);
    const bool unscramble = layout.protected_piece() && !answer_.empty();
    AnswerScrambler scrambler(answer_);
    uint64_t restored = 0;
    const uint64_t spacing = std::max(kMinCheckpointSpacing,
                                      (layout.file_end - layout.payload_offset) / kMaxCheckpoints);
    if (layout.wrapped()) {
      piece.checkpoints.push_back({layout.payload_offset,
                                   PayloadUnwrapper(layout.file_end - layout.payload_offset), 0,
                                   std::string()});
    }
    const PayloadCheck check = CheckPayload(
        file, layout, buffer,
        [&](uint64_t file_pos, const PayloadUnwrapper* unwrapper, uint8_t* data, size_t n) {
          if (unscramble) scrambler.Apply(data, n);
          restored += n;
          if (unwrapper && file_pos < layout.file_end &&
              file_pos - piece.checkpoints.back().file_pos >= spacing) {
            piece.checkpoints.push_back({file_pos, *unwrapper, restored, {}});
          }
        });
    sound = check.sound && (piece.length < 0 || piece.length == check.length);
    piece.crc = check.crc;
    if (sound && layout.protected_piece()) {
      piece.crc = unscramble ? scrambler.crc() : kCrc16Init;
      piece.wrong_answer = piece.crc != layout.header.answer_check;
      sound = !piece.wrong_answer;
    }
    if (sound) piece.length = check.length;
    // A file replaced or rewritten during the check has not been checked.
    std::optional<PieceStamp> after = StampOf(piece.path);
    if (file.Identity() != before->identity || after != before) sound = false;
    piece.stamp = *before;
    if (sound) KeepOpen(piece, std::make_shared<const File>(std::move(file)));
  } catch (const FsError& error) {
    Report(FileExists(piece.path) ? piece.name + " : " + error.what()
                                  : PieceVerdictText(PieceVerdict::Missing, piece.name));
    piece.check = Piece::Check::Bad;
    return false;
  }
  piece.check = sound ? Piece::Check::Good : Piece::Check::Bad;
  if (!sound && !piece.wrong_answer)
    Report(PieceVerdictText(PieceVerdict::PayloadDamaged, piece.name));
  return sound;
}

// Its mutex held: true when the piece has been checked and is still the file that was checked
// (a piece replaced or rewritten since is checked again).
bool SetView::EnsureChecked(Piece& piece) {
  if (piece.check == Piece::Check::Bad) return false;
  if (piece.check == Piece::Check::Good) {
    if (StampOf(piece.path) == piece.stamp) return true;
    piece.check = Piece::Check::Pending;
  }
  return RunCheck(piece);
}

SetView::Piece* SetView::PieceAt(uint64_t offset) {
  auto it = std::upper_bound(located_.begin(), located_.end(), offset,
                             [](uint64_t value, const Piece* piece) {
                               return value < static_cast<uint64_t>(piece->start);
                             });
  if (it == located_.begin()) return nullptr;
  Piece* piece = *(it - 1);
  if (offset >= static_cast<uint64_t>(piece->start + piece->length)) return nullptr;
  return piece;
}

SetView::ReadResult SetView::Read(uint64_t offset, uint8_t* out, size_t n) {
  ReadResult result;
  if (offset >= static_cast<uint64_t>(size_)) return result;
  n = static_cast<size_t>(std::min<uint64_t>(n, static_cast<uint64_t>(size_) - offset));
  while (result.count < n) {
    const uint64_t at = offset + result.count;
    Piece* piece = PieceAt(at);
    if (!piece) break;
    const uint64_t in_piece = at - static_cast<uint64_t>(piece->start);
    const size_t k = static_cast<size_t>(
        std::min<uint64_t>(n - result.count, static_cast<uint64_t>(piece->length) - in_piece));
    if (!Serve(*piece, in_piece, out + result.count, k)) break;
    result.count += k;
  }
  result.failed = result.count == 0 && n > 0;
  return result;
}

std::optional<SetView::Extent> SetView::PlainExtent(uint64_t offset, size_t n) {
  Piece* piece = PieceAt(offset);
  if (!piece || piece->layout.wrapped() || Scrambled(*piece)) return std::nullopt;
  std::shared_ptr<const File> file = UsableFile(*piece);
  if (!file) return std::nullopt;
  const uint64_t in_piece = offset - static_cast<uint64_t>(piece->start);
  Extent extent;
  extent.file = std::move(file);
  extent.position = piece->layout.payload_offset + in_piece;
  extent.count =
      static_cast<size_t>(std::min<uint64_t>(n, static_cast<uint64_t>(piece->length) - in_piece));
  return extent;
}

// The open file of a piece that has been checked and is still the file that was checked; null
// when the piece cannot be used.
std::shared_ptr<const File> SetView::UsableFile(Piece& piece) {
  std::shared_ptr<const File> file;
  bool newly_good = false;
  {
    std::lock_guard<std::mutex> lock(piece.mutex);
    file = CheckedFile(piece, newly_good);
  }
  if (newly_good) PieceChecked(piece);
  return file;
}

// Its mutex held: UsableFile. newly_good tells that the piece was found usable for the first
// time: the caller counts it towards the whole-file CRC once the mutex is released.
std::shared_ptr<const File> SetView::CheckedFile(Piece& piece, bool& newly_good) {
  if (!EnsureChecked(piece)) return nullptr;
  newly_good = !piece.counted;
  piece.counted = true;
  return FileOf(piece);
}

// Its mutex held, the piece checked: its file, kept open or opened again. A file that is no longer
// the checked one is not used.
std::shared_ptr<const File> SetView::FileOf(const Piece& piece) {
  if (std::shared_ptr<const File> file = Opened(piece)) return file;
  auto file = std::make_shared<const File>(File::OpenRead(piece.path));
  if (file->Identity() != piece.stamp.identity) return nullptr;
  KeepOpen(piece, file);
  return file;
}

// Copies n restored bytes from position at of the piece's payload.
bool SetView::Serve(Piece& piece, uint64_t at, uint8_t* out, size_t n) {
  std::shared_ptr<const File> file;
  bool newly_good = false;
  bool served = false;
  {
    std::lock_guard<std::mutex> lock(piece.mutex);
    file = CheckedFile(piece, newly_good);
    // A wrapped payload is walked with the piece's cursor, under its mutex.
    if (file && piece.layout.wrapped()) served = ServeWrapped(piece, *file, at, out, n);
  }
  if (newly_good) PieceChecked(piece);
  if (!file) return false;
  // A plain one is read outside it, so that readers of one piece do not wait for each other.
  if (!piece.layout.wrapped()) {
    served = file->ReadAt(piece.layout.payload_offset + at, out, n) == n;
  }
  if (served && Scrambled(piece)) ScramblerAt(answer_, at).Apply(out, n);
  return served;
}

bool SetView::Scrambled(const Piece& piece) const {
  return piece.layout.protected_piece() && !answer_.empty();
}

std::shared_ptr<const File> SetView::Opened(const Piece& piece) {
  std::lock_guard<std::mutex> lock(open_mutex_);
  auto it = std::find_if(open_.begin(), open_.end(),
                         [&](const auto& entry) { return entry.first == &piece; });
  if (it == open_.end()) return nullptr;
  std::rotate(open_.begin(), it, it + 1);
  return open_.front().second;
}

// A file dropped here is closed once no caller holds it any more.
void SetView::KeepOpen(const Piece& piece, std::shared_ptr<const File> file) {
  Forget(piece);
  std::lock_guard<std::mutex> lock(open_mutex_);
  open_.insert(open_.begin(), {&piece, std::move(file)});
  if (open_.size() > kMaxOpenPieces) open_.pop_back();
}

void SetView::Forget(const Piece& piece) {
  std::lock_guard<std::mutex> lock(open_mutex_);
  std::erase_if(open_, [&](const auto& entry) { return entry.first == &piece; });
}

// Walks the wrapped payload from the nearest place before `at` (the place the previous read
// ended, or a checkpoint) and copies the restored bytes [at, at + n).
bool SetView::ServeWrapped(Piece& piece, const File& file, uint64_t at, uint8_t* out, size_t n) {
  const WrappedWalk* best = &piece.checkpoints.front();
  for (const WrappedWalk& point : piece.checkpoints) {
    if (point.restored_pos <= at) best = &point;
  }
  const WrappedWalk* cursor = piece.cursor ? &*piece.cursor : nullptr;
  const bool from_cursor = cursor && cursor->restored_pos - cursor->pending.size() <= at &&
                           cursor->restored_pos >= best->restored_pos;
  WrappedWalk walk = from_cursor ? *cursor : *best;

  size_t got = 0;
  auto take = [&](const std::string& bytes, uint64_t bytes_start) {
    const uint64_t want = at + got;
    const uint64_t bytes_end = bytes_start + bytes.size();
    if (want < bytes_start || want >= bytes_end) return;
    const size_t k = static_cast<size_t>(std::min<uint64_t>(n - got, bytes_end - want));
    std::memcpy(out + got, bytes.data() + (want - bytes_start), k);
    got += k;
  };
  take(walk.pending, walk.restored_pos - walk.pending.size());
  std::vector<uint8_t> buffer(block_size_);
  std::string restored;
  while (got < n && walk.file_pos < piece.layout.file_end) {
    const size_t m = static_cast<size_t>(
        std::min<uint64_t>(buffer.size(), piece.layout.file_end - walk.file_pos));
    if (file.ReadAt(walk.file_pos, buffer.data(), m) != m) return false;
    restored.clear();
    walk.unwrapper->Feed(buffer.data(), m, restored);
    const uint64_t chunk_start = walk.restored_pos;
    walk.file_pos += m;
    walk.restored_pos += restored.size();
    take(restored, chunk_start);
    walk.pending.swap(restored);
  }
  piece.cursor = std::move(walk);
  return got == n;
}

int SetView::checks_of(size_t i) const {
  return i < pieces_.size() ? pieces_[i]->checks : 0;
}

// Once every piece has been found sound, the CRC-16 of the whole file follows from the pieces'
// own without reading anything again; a difference is reported like the restore's.
void SetView::PieceChecked(Piece& piece) {
  piece.counted = true;
  if (unchecked_.fetch_sub(1) != 1) return;
  uint16_t crc = kCrc16Init;
  uint16_t stored = 0;
  for (auto& each : pieces_) {
    std::lock_guard<std::mutex> lock(each->mutex);
    crc = Crc16Combine(crc, each->crc, static_cast<uint64_t>(each->length));
    stored = each->layout.header.file_crc;
  }
  if (crc != stored) Report(CrcDiffersText(source_text_));
}

}  // namespace vornadel
