#include "engines/split/split_engine.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <unordered_set>

#include "common/cp932.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "engines/pieces/engine_texts.h"
#include "engines/pieces/piece_writer.h"
#include "engines/recovery/recovery_layout.h"
#include "engines/recovery/split_recovery.h"
#include "engines/split/split_outputs.h"
#include "format/crc16.h"
#include "format/crc32_list.h"
#include "format/divide_log.h"
#include "format/piece_header.h"
#include "format/piece_name.h"
#include "format/recovery_name.h"

namespace vornadel {

namespace {

constexpr const char kRenameCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr uint64_t kRenameCharacterCount = sizeof(kRenameCharacters) - 1;

RandomBelow MakeEngineRandom(uint64_t seed) {
  auto engine = std::make_shared<std::mt19937_64>(seed);
  return [engine](uint64_t bound) -> uint64_t {
    if (bound <= 1) return 0;
    std::uniform_int_distribution<uint64_t> pick(0, bound - 1);
    return pick(*engine);
  };
}

// Everything from the last "." of a piece name on ("" without one). "." never occurs inside a
// multi-byte character of UTF-8 or code page 932, so the same rule holds for both.
std::string ExtensionPart(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// A name in both encodings: UTF-8 for the disk, code page 932 for the header and the log.
struct PieceName {
  std::string utf8;
  Cp932String cp932;
};

class Renamer {
 public:
  // reserved: names a renamed piece must not take although no file has them yet (the pieces
  // still to come, the CRC32 list).
  Renamer(const SplitParams& params, const RandomBelow& random,
          const std::unordered_set<std::string>& reserved)
      : params_(params),
        random_(random),
        reserved_(reserved),
        prefix_cp932_(Cp932String::FromUtf8OrThrow(params.rename_prefix)),
        suffix_cp932_(Cp932String::FromUtf8OrThrow(params.rename_suffix)) {}

  PieceName Draw(const std::string& extension_utf8, const Cp932String& extension_cp932) const {
    std::string characters;
    for (int i = 0; i < params_.rename_length; ++i) {
      characters += kRenameCharacters[random_(kRenameCharacterCount)];
    }
    // The drawn characters are ASCII, the same bytes in both encodings.
    return {params_.rename_prefix + characters + params_.rename_suffix + extension_utf8,
            prefix_cp932_ + Cp932String(characters) + suffix_cp932_ + extension_cp932};
  }

  // Draws names until one is free and (outside log-only mode) the piece was renamed to it.
  // Gives up after kMaxRenameTries draws with the error of the last failure.
  PieceName Rename(const std::string& folder, const std::string& piece_utf8,
                   const Cp932String& piece_cp932, const SortedNameList& names) const {
    const std::string extension_utf8 = ExtensionPart(piece_utf8);
    const Cp932String extension_cp932(ExtensionPart(piece_cp932.bytes()));
    int last_error = EEXIST;
    for (int attempt = 0; attempt < kMaxRenameTries; ++attempt) {
      PieceName name = Draw(extension_utf8, extension_cp932);
      // Anything under the name counts, a dangling symbolic link too.
      if (EntryExists(folder + name.utf8) || reserved_.count(name.utf8) != 0) continue;
      if (params_.log_only) {
        if (names.Contains(name.utf8)) continue;
        return name;
      }
      if (MoveFileNoReplace(folder + piece_utf8, folder + name.utf8)) return name;
      last_error = errno;
    }
    ThrowErrno(last_error);
  }

 private:
  const SplitParams& params_;
  const RandomBelow& random_;
  const std::unordered_set<std::string>& reserved_;
  Cp932String prefix_cp932_;
  Cp932String suffix_cp932_;
};

void ValidateSplitInputs(const SplitParams& params) {
  ValidateSplitBounds(params.size_bound_a, params.size_bound_b);
  ValidateRecoveryInputs(params.recovery_percent, params.extension);
  if (params.first_suffix != "000" && params.first_suffix != "aaa") {
    throw SplitInputError(
        FormatText(N_("最初の番号は 000 か aaa です: %s"), {QuotedInput(params.first_suffix)}));
  }
  if (params.rename_length != 0 && (params.rename_length < 4 || params.rename_length > 8)) {
    throw SplitInputError(FormatText(N_("リネームの文字数は 4 から 8 です: %s"),
                                     {std::to_string(params.rename_length)}));
  }
  // Every name that goes into a header or the log: the source's, the base, a piece's (with
  // the extension) and a renamed piece's (with the rename prefix and suffix).
  RefusePathLikeName(NameOf(params.source_path));
  RefusePathLikeName(params.base);
  const std::string piece_name =
      ComposePieceName(params.base, params.first_suffix, params.extension);
  RefusePathLikeName(piece_name);
  if (params.rename_length != 0) {
    RefusePathLikeName(params.rename_prefix + std::string(params.rename_length, 'a') +
                       params.rename_suffix + ExtensionPart(piece_name));
  }
}

// The header of piece number `number`: the set's fields, its name and, for the first piece,
// the question; the answer to scramble the first piece with when there is a question; the next
// camouflage image (image_index advances and wraps).
PieceJob SplitPieceJob(const SplitParams& params, const Header& set_header,
                       const Cp932String& piece_name_cp932, int32_t number, size_t& image_index) {
  PieceJob job;
  if (!params.camouflage_images.empty()) {
    job.image = &params.camouflage_images[image_index];
    image_index = (image_index + 1) % params.camouflage_images.size();
  }
  job.header = set_header;
  job.header.piece_name = piece_name_cp932;
  job.header.piece_number = number;
  job.header.question = number == 1 ? params.question : Cp932String();
  if (number == 1 && !params.question.empty()) job.answer = &params.answer;
  return job;
}

// The overwrite question of one run, for the log, the pieces and the CRC32 list alike: asked
// before the first output whose name is taken while asking is on; Yes allows replacing for the
// rest of the run.
class OverwriteGate {
 public:
  OverwriteGate(bool ask, MessageSink& messages) : ask_(ask), messages_(messages) {}

  // False when the user declined replacing what is under path. Anything under the name
  // counts, a dangling symbolic link too.
  bool MayWrite(const std::string& path) {
    if (ask_ && EntryExists(path)) {
      if (!AskQuestion(messages_, kOverwriteAllQuestionText)) return false;
      ask_ = false;
    }
    return true;
  }
  // Whether an output may replace a file. While asking is on it may not: a file that appeared
  // since MayWrite makes the creation fail instead of being replaced.
  bool replace() const { return !ask_; }

 private:
  bool ask_;
  MessageSink& messages_;
};

// Writes the CRC32 list of the pieces, or asks first, as the list mode says.
void OfferCrc32List(const SplitParams& params, const std::string& target,
                    const SortedNameList& names, const FileSums& sums, OverwriteGate& overwrite,
                    ProgressSink& progress, MessageSink& messages) {
  const std::string list_name = params.base + ".crc";
  if (!Crc32ListOffered(params.crc32_list_mode)) return;
  if (params.crc32_list_mode == Crc32ListMode::kAsk &&
      !AskConfirmation(messages, kCrc32ListQuestionText)) {
    return;
  }
  if (overwrite.MayWrite(target + list_name)) {
    WriteCrc32List(target, list_name, names.items(), progress, overwrite.replace(), sums);
  }
}

// Every text of a header or the log, in code page 932, converted before anything is written.
struct SetTexts {
  std::string source_name;  // UTF-8, without folder
  Cp932String source_name_cp932;
  Cp932String base;
  Cp932String extension;
};

SetTexts EncodeSetTexts(const SplitParams& params) {
  SetTexts texts;
  texts.source_name = NameOf(params.source_path);
  texts.source_name_cp932 = Cp932String::FromUtf8OrThrow(texts.source_name);
  texts.base = Cp932String::FromUtf8OrThrow(params.base);
  texts.extension = Cp932String::FromUtf8OrThrow(params.extension);
  return texts;
}

// Where the piece loop stands: the piece's suffix and number, its offset in the source, the
// camouflage image next in turn and the CRC-16 of the source read so far.
struct PieceCursor {
  std::string suffix;
  int32_t number = 1;
  int64_t offset = 0;
  size_t image_index = 0;
  uint16_t file_crc = kCrc16Init;
};

// What the piece loop works on: the opened source, its size plan, the set's header fields and
// the one block buffer of the run.
struct SourceCut {
  File& source;
  int64_t source_size;
  const SizePlan& plan;
  const Renamer& renamer;
  Header header;
  BlockBuffer buffer;
  PieceCursor cursor;
};

// Moves the cursor on to the next piece; false, after the message, when the suffixes are used up.
bool AdvanceCursor(PieceCursor& cursor, MessageSink& messages) {
  if (cursor.suffix == "z99" || cursor.suffix == "zzz") {
    ShowError(messages, N_("これ以上分割できません"));
    return false;
  }
  cursor.suffix = NextPieceName(cursor.suffix, true);
  ++cursor.number;
  return true;
}

// One call of SplitFile, in the order of its steps.
class SplitRun {
 public:
  SplitRun(const SplitParams& params, const SetTexts& texts, ProgressSink& progress,
           MessageSink& messages)
      : params_(params),
        texts_(texts),
        progress_(progress),
        messages_(messages),
        random_(params.random ? params.random : MakeClockRandom()),  // seeded at every call
        target_(WithTrailingSeparator(params.target_folder)),
        log_folder_(params.log_folder.empty() ? target_ : WithTrailingSeparator(params.log_folder)),
        overwrite_(params.ask_before_overwrite, messages) {
    result_.result = 1;
  }

  SplitResult Run() {
    if (!CutSource()) return result_;  // nothing written
    result_.names = names_.items();
    // The CRC32 list, after a complete split with pieces only.
    if (result_.result == 0 && !params_.log_only && !names_.empty()) {
      OfferCrc32List(params_, target_, names_, sums_, overwrite_, progress_, messages_);
    }
    // The log stays open, and locked against another run, until the CRC32 list is written.
    log_->Close();
    return result_;
  }

 private:
  // Plans the pieces, opens the log and writes the pieces. False when the run ended before the
  // log was opened. Destruction order gives the clean-up order of every way out: the progress
  // box finished, then the source closed.
  bool CutSource() {
    progress_.SetTitle(params_.log_only ? std::string(N_("ログの作成中"))
                                        : FormatText(N_("分割中   %s"), {texts_.source_name}));
    File source = File::OpenRead(params_.source_path);
    const int64_t source_size = static_cast<int64_t>(source.Size());

    // The size plan, then the outputs it gives, checked before anything is written.
    const SizePlan plan = BuildSizePlan(source_size, params_.size_bound_a, params_.size_bound_b,
                                        random_, kMaxLetterPieces);
    result_.piece_count = plan.count;
    if (!params_.log_only) {
      recovery_coding_ = SplitRecoveryCoding(static_cast<uint64_t>(source_size), plan.sizes,
                                             params_.recovery_percent);
    }
    const std::vector<std::string> recovery_names =
        recovery_coding_ ? SplitRecoveryNames(params_.base, *recovery_coding_)
                         : std::vector<std::string>();
    const SplitOutputs outputs =
        PlanSplitOutputs(params_, target_, log_folder_, plan.count, recovery_names);
    if (const auto refusal = RefuseSplitOutputs(
            outputs, source.Identity(),
            params_.log_only ? std::vector<std::string>() : params_.camouflage_images)) {
      ShowError(messages_, *refusal);
      return false;
    }
    const Renamer renamer(params_, random_, outputs.reserved_names);
    if (!FolderExists(target_)) CreateFolders(target_);

    progress_.SetMaximum(source_size / 1024);
    ProgressScope progress_scope(progress_);
    if (!OpenLog(outputs.log_path, source_size)) return false;

    SourceCut cut{source,
                  source_size,
                  plan,
                  renamer,
                  SetHeader(plan.count, source_size),
                  BlockBuffer(params_.block_size),
                  PieceCursor{params_.first_suffix}};
    if (recovery_coding_) {
      recovery_.emplace(*recovery_coding_, params_.recovery_band_memory, params_.recovery_workers);
    }
    if (!CutPieces(cut)) return true;
    // The log describes the pieces, which are all written: it is complete whatever becomes of
    // the recovery files.
    log_->Finish(cut.cursor.file_crc);
    if (WriteRecovery()) result_.result = 0;
    return true;
  }

  // The recovery files, after the last piece (their first band of parity was taken while the
  // pieces were written); they join the names and sums of the CRC32 list but not the log. False
  // when the user declined replacing a file of their names or cancelled while they were made
  // (nothing of them is left then).
  bool WriteRecovery() {
    if (!recovery_) return true;
    for (const std::string& name : SplitRecoveryNames(params_.base, *recovery_coding_)) {
      if (!overwrite_.MayWrite(target_ + name)) return false;
    }
    const auto files =
        recovery_->WriteFiles(target_, params_.base, overwrite_.replace(), progress_);
    if (!files) {
      result_.cancelled = true;
      return false;
    }
    for (const WrittenRecoveryFile& file : *files) {
      names_.Add(file.name);
      sums_[file.name] = file.sum;
    }
    return true;
  }

  // The divide log, its opening lines on disk before the first piece. False when the user
  // declined replacing a log of the name.
  bool OpenLog(const std::string& log_path, int64_t source_size) {
    if (log_folder_ != target_ && !FolderExists(log_folder_)) CreateFolders(log_folder_);
    if (!overwrite_.MayWrite(log_path)) return false;
    log_.emplace(log_path, texts_.source_name_cp932, source_size, params_.question, params_.answer,
                 overwrite_.replace());
    return true;
  }

  Header SetHeader(int64_t piece_count, int64_t source_size) const {
    Header header;
    header.piece_count = static_cast<int32_t>(piece_count);
    header.source_name = texts_.source_name_cp932;
    header.source_size = source_size;
    return header;
  }

  // The piece loop: each piece made (or, for the log alone, read), renamed, reported and
  // logged. False when the run stopped before the last piece.
  bool CutPieces(SourceCut& cut) {
    PieceCursor& cursor = cut.cursor;
    for (int64_t i = 0; i < cut.plan.count; ++i) {
      if (i > 0 && !AdvanceCursor(cursor, messages_)) return false;
      const PieceName piece{ComposePieceName(params_.base, cursor.suffix, params_.extension),
                            ComposePieceName(texts_.base, cursor.suffix, texts_.extension)};
      const uint64_t planned = cut.plan.sizes[static_cast<size_t>(i)];
      const uint16_t flags = static_cast<uint16_t>((i == 0 ? kFlagFirst : 0) |
                                                   (i == cut.plan.count - 1 ? kFlagLast : 0));
      const std::optional<uint64_t> n = MakePiece(cut, piece, planned, flags);
      if (!n) return false;
      const PieceName shown = RenamePiece(piece, cut.renamer);
      // A cancel leaves the piece just written without its row.
      const int64_t read_so_far = cursor.offset + static_cast<int64_t>(*n);
      if (!ReportPiece(shown.utf8, read_so_far, cut.source_size)) {
        result_.cancelled = true;
        return false;
      }
      // The row, on disk before the next piece is begun.
      log_->AddRow(shown.cp932, cursor.number, cursor.offset, static_cast<int64_t>(*n));
      cursor.offset = read_so_far;
      ++result_.pieces_written;
    }
    return true;
  }

  // Writes the piece, or for the log alone only feeds its bytes into the file CRC. The payload
  // bytes read; nullopt when the user declined replacing a file of the piece's name.
  std::optional<uint64_t> MakePiece(SourceCut& cut, const PieceName& piece, uint64_t planned,
                                    uint16_t flags) {
    PieceCursor& cursor = cut.cursor;
    const BlockTick tick = [this, offset = cursor.offset](uint64_t piece_bytes) {
      progress_.Tick((offset + static_cast<int64_t>(piece_bytes)) / 1024);
    };
    if (params_.log_only) {
      return FeedSourceCrc(cut.source, static_cast<uint64_t>(cursor.offset), planned,
                           static_cast<uint64_t>(cut.source_size), cut.buffer, cursor.file_crc,
                           tick);
    }
    const std::string piece_path = target_ + piece.utf8;
    if (!overwrite_.MayWrite(piece_path)) return std::nullopt;
    PieceJob job =
        SplitPieceJob(params_, cut.header, piece.cp932, cursor.number, cursor.image_index);
    job.path = piece_path;
    job.replace = overwrite_.replace();
    job.flags = flags;
    job.source_offset = static_cast<uint64_t>(cursor.offset);
    job.length = planned;
    job.source_size = static_cast<uint64_t>(cut.source_size);
    job.sum_file = Crc32ListOffered(params_.crc32_list_mode);
    if (recovery_) {
      job.on_stored = [this](const uint8_t* data, size_t n) { recovery_->Take(data, n); };
    }
    const uint64_t n = WritePiece(cut.source, job, cut.buffer, &cursor.file_crc, tick);
    last_written_ = job.written;
    last_job_ = job;
    return n;
  }

  // Renames the piece when renaming is on. The name it is listed and logged under: its own, or
  // "name > new name" (the new name joins the list).
  PieceName RenamePiece(const PieceName& piece, const Renamer& renamer) {
    if (params_.rename_length == 0) {
      names_.Add(piece.utf8);
      sums_[piece.utf8] = last_written_;
      if (recovery_) recovery_->AddPiece(last_job_, piece.cp932);
      return piece;
    }
    const PieceName new_name = renamer.Rename(target_, piece.utf8, piece.cp932, names_);
    if (recovery_) recovery_->AddPiece(last_job_, new_name.cp932);
    names_.Add(new_name.utf8);
    sums_[new_name.utf8] = last_written_;
    return {piece.utf8 + " > " + new_name.utf8, piece.cp932 + Cp932String(" > ") + new_name.cp932};
  }

  // The progress box's lines after a piece; false once the user cancelled.
  bool ReportPiece(const std::string& display, int64_t read_so_far, int64_t source_size) {
    return progress_.Progress(
        read_so_far / 1024, "FileName : " + display,
        "Process  : " + GroupDigits(read_so_far) + " / " + GroupDigits(source_size));
  }

  const SplitParams& params_;
  const SetTexts& texts_;
  ProgressSink& progress_;
  MessageSink& messages_;
  const RandomBelow random_;
  const std::string target_;
  const std::string log_folder_;
  SplitResult result_;
  SortedNameList names_;
  FileSums sums_;         // of the pieces as written, by name, for the CRC32 list
  FileSum last_written_;  // of the piece just written
  PieceJob last_job_;     // the piece just written, its final header and prefix
  std::optional<RecoveryCoding> recovery_coding_;
  std::optional<SplitRecoveryRecorder> recovery_;
  OverwriteGate overwrite_;
  std::optional<DivideLogWriter> log_;
};

}  // namespace

RandomBelow MakeClockRandom() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return MakeEngineRandom(static_cast<uint64_t>(now));
}

RandomBelow MakeSeededRandom(uint64_t seed) {
  return MakeEngineRandom(seed);
}

void ValidateRecoveryInputs(int percent, const std::string& extension) {
  if (percent != 0 && (percent < kMinRecoveryPercent || percent > kMaxRecoveryPercent)) {
    throw SplitInputError(
        FormatText(N_("リカバリの割合は 1 から 100 (%%) です: %s"), {std::to_string(percent)}));
  }
  std::string lower = extension;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string vrec(kRecoveryExtension);
  if (percent != 0 && lower.size() >= vrec.size() &&
      lower.compare(lower.size() - vrec.size(), vrec.size(), vrec) == 0) {
    throw SplitInputError(
        FormatText(N_("リカバリファイルを作るときは偽装拡張子 %s は使えません: %s"),
                   {vrec, QuotedInput(extension)}));
  }
}

void ValidateSplitBounds(int64_t bound_a, int64_t bound_b) {
  for (int64_t bound : {bound_a, bound_b}) {
    if (bound < kMinSplitBound || bound > kMaxSplitBound) {
      // The bound in the unit of the range (the sizes typed are KB); a bound that is no whole
      // number of KB in bytes.
      const std::string shown =
          bound % 1024 == 0 ? GroupDigits(bound / 1024) + " KB" : GroupDigits(bound) + " Bytes";
      throw SplitInputError(
          FormatText(N_("分割サイズは 1 KB から 2,097,151 KB までです: %s"), {shown}));
    }
  }
}

void RefusePathLikeName(const std::string& name) {
  if (NameReadsAsPath(name)) {
    throw SplitInputError(
        FormatText(N_("名前 '%s' は使えません: %s"),
                   {QuotedInput(name),
                    Translate(N_("\\ や / を含む名前、C: のようにドライブ名で始まる名前は、復元のと"
                                 "きにパスとして読まれます"))}));
  }
}

SizePlan BuildSizePlan(int64_t source_size, int64_t bound_a, int64_t bound_b,
                       const RandomBelow& random, int64_t keep) {
  ValidateSplitBounds(bound_a, bound_b);
  const int64_t lo = std::min(bound_a, bound_b);
  const int64_t span = bound_a > bound_b ? bound_a - bound_b : bound_b - bound_a;
  SizePlan plan;
  int64_t offset = 0;
  while (offset < source_size) {
    int64_t size = lo;
    if (span > 0) size += static_cast<int64_t>(random(static_cast<uint64_t>(span)));
    if (size > source_size - offset) size = source_size - offset;
    if (plan.count < keep) plan.sizes.push_back(static_cast<uint32_t>(size));
    ++plan.count;
    offset += size;
  }
  return plan;
}

SplitResult SplitFile(const SplitParams& params, ProgressSink& progress, MessageSink& messages) {
  ValidateSplitInputs(params);
  const SetTexts texts = EncodeSetTexts(params);
  SplitRun run(params, texts, progress, messages);
  return run.Run();
}

}  // namespace vornadel
