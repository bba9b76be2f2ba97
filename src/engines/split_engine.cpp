#include "engines/split_engine.h"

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
#include "common/visible_text.h"
#include "engines/piece_writer.h"
#include "engines/split_outputs.h"
#include "format/crc16.h"
#include "format/crc32_list.h"
#include "format/divide_log.h"
#include "format/piece_header.h"
#include "format/piece_name.h"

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

// The names a renamed piece gets: UTF-8 for the disk, code page 932 for the log.
struct NewName {
  std::string utf8;
  std::string cp932;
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
        prefix_cp932_(Cp932FromUtf8OrThrow(params.rename_prefix)),
        suffix_cp932_(Cp932FromUtf8OrThrow(params.rename_suffix)) {}

  NewName Draw(const std::string& extension_utf8, const std::string& extension_cp932) const {
    std::string characters;
    for (int i = 0; i < params_.rename_length; ++i) {
      characters += kRenameCharacters[random_(kRenameCharacterCount)];
    }
    return {params_.rename_prefix + characters + params_.rename_suffix + extension_utf8,
            prefix_cp932_ + characters + suffix_cp932_ + extension_cp932};
  }

  // Draws names until one is free and (outside log-only mode) the piece was renamed to it.
  // Gives up after kMaxRenameTries draws with the error of the last failure.
  NewName Rename(const std::string& folder, const std::string& piece_utf8,
                 const std::string& piece_cp932, const SortedNameList& names) const {
    const std::string extension_utf8 = ExtensionPart(piece_utf8);
    const std::string extension_cp932 = ExtensionPart(piece_cp932);
    int last_error = EEXIST;
    for (int attempt = 0; attempt < kMaxRenameTries; ++attempt) {
      NewName name = Draw(extension_utf8, extension_cp932);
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
  std::string prefix_cp932_;
  std::string suffix_cp932_;
};

void ValidateSplitInputs(const SplitParams& params) {
  ValidateSplitBounds(params.size_bound_a, params.size_bound_b);
  if (params.first_suffix != "000" && params.first_suffix != "aaa") {
    throw SplitInputError("最初の番号は 000 か aaa です: " + QuotedInput(params.first_suffix));
  }
  if (params.rename_length != 0 && (params.rename_length < 4 || params.rename_length > 8)) {
    throw SplitInputError("リネームの文字数は 4 から 8 です: " +
                          std::to_string(params.rename_length));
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
                       const std::string& piece_name_cp932, int32_t number, size_t& image_index) {
  PieceJob job;
  if (!params.camouflage_images.empty()) {
    job.image = &params.camouflage_images[image_index];
    image_index = (image_index + 1) % params.camouflage_images.size();
  }
  job.header = set_header;
  job.header.piece_name = piece_name_cp932;
  job.header.piece_number = number;
  job.header.question = number == 1 ? params.question : std::string();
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
      if (!AskQuestion(messages_, "同名ファイルがあります。以降すべて上書きしますか？"))
        return false;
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
                    const SortedNameList& names, OverwriteGate& overwrite, ProgressSink& progress,
                    MessageSink& messages) {
  const std::string list_name = params.base + ".crc";
  if (params.crc32_list_mode != 0 && params.crc32_list_mode != 1) return;
  if (params.crc32_list_mode == 1 && !AskConfirmation(messages, "CRC32のリストを作成しますか？")) {
    return;
  }
  if (overwrite.MayWrite(target + list_name)) {
    WriteCrc32List(target, list_name, names.items(), progress, overwrite.replace());
  }
}

}  // namespace

RandomBelow MakeClockRandom() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return MakeEngineRandom(static_cast<uint64_t>(now));
}

RandomBelow MakeSeededRandom(uint64_t seed) {
  return MakeEngineRandom(seed);
}

void ValidateSplitBounds(int64_t bound_a, int64_t bound_b) {
  for (int64_t bound : {bound_a, bound_b}) {
    if (bound < kMinSplitBound || bound > kMaxSplitBound) {
      throw SplitInputError("分割サイズは 1 KB から 2,097,151 KB までです: " + GroupDigits(bound) +
                            " Bytes");
    }
  }
}

void RefusePathLikeName(const std::string& name) {
  if (NameReadsAsPath(name)) {
    throw SplitInputError("名前 '" + QuotedInput(name) +
                          "' は使えません: \\ や / を含む名前、C: のようにドライブ名で始まる"
                          "名前は、復元のときにパスとして読まれます");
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

  // Every text of a header or the log, in code page 932, before anything is written.
  const std::string source_name = NameOf(params.source_path);
  const std::string source_name_cp932 = Cp932FromUtf8OrThrow(source_name);
  const std::string base_cp932 = Cp932FromUtf8OrThrow(params.base);
  const std::string extension_cp932 = Cp932FromUtf8OrThrow(params.extension);

  // 1. The random source, seeded at every call.
  const RandomBelow random = params.random ? params.random : MakeClockRandom();
  const std::string target = WithTrailingSeparator(params.target_folder);
  const std::string log_folder =
      params.log_folder.empty() ? target : WithTrailingSeparator(params.log_folder);

  SplitResult result;
  result.result = 1;
  SortedNameList names;
  OverwriteGate overwrite(params.ask_before_overwrite, messages);
  // The log stays open, and locked against another run, until the CRC32 list is written.
  std::optional<DivideLogWriter> log;
  {
    // 2. Progress box and source. Destruction order gives the clean-up order of every way out:
    // the progress box finished, then the source closed.
    progress.SetTitle(params.log_only ? "ログの作成中" : "分割中   " + source_name);
    File source = File::OpenRead(params.source_path);
    const int64_t source_size = static_cast<int64_t>(source.Size());

    // The size plan, then the outputs it gives, checked before anything is written.
    const SizePlan plan = BuildSizePlan(source_size, params.size_bound_a, params.size_bound_b,
                                        random, kMaxLetterPieces);
    result.piece_count = plan.count;
    const SplitOutputs outputs = PlanSplitOutputs(params, target, log_folder, plan.count);
    if (const auto refusal = RefuseSplitOutputs(
            outputs, source.Identity(),
            params.log_only ? std::vector<std::string>() : params.camouflage_images)) {
      ShowError(messages, *refusal);
      return result;
    }
    const Renamer renamer(params, random, outputs.reserved_names);
    if (!FolderExists(target)) CreateFolders(target);

    progress.SetMaximum(source_size / 1024);
    ProgressScope progress_scope(progress);

    // 3. The divide log, its opening lines on disk before the first piece.
    if (log_folder != target && !FolderExists(log_folder)) CreateFolders(log_folder);
    if (!overwrite.MayWrite(outputs.log_path)) return result;
    log.emplace(outputs.log_path, source_name_cp932, source_size, params.question, params.answer,
                overwrite.replace());

    Header header;
    header.piece_count = static_cast<int32_t>(plan.count);
    header.source_name = source_name_cp932;
    header.source_size = source_size;

    BlockBuffer buffer(params.block_size);
    std::string suffix = params.first_suffix;
    int32_t number = 1;
    size_t image_index = 0;
    uint16_t file_crc = kCrc16Init;
    int64_t offset = 0;
    bool stopped = false;

    // 5. The pieces.
    for (int64_t i = 0; i < plan.count; ++i) {
      if (i > 0) {
        if (suffix == "z99" || suffix == "zzz") {
          ShowError(messages, "これ以上分割できません");
          stopped = true;
          break;
        }
        suffix = NextPieceName(suffix, true);
        ++number;
      }
      const std::string piece_name = ComposePieceName(params.base, suffix, params.extension);
      const std::string piece_name_cp932 = params.extension.empty()
                                               ? base_cp932 + "." + suffix
                                               : base_cp932 + suffix + extension_cp932;
      const uint64_t planned = plan.sizes[static_cast<size_t>(i)];
      const BlockTick tick = [&progress, offset](uint64_t piece_bytes) {
        progress.Tick((offset + static_cast<int64_t>(piece_bytes)) / 1024);
      };

      uint64_t n = 0;
      if (params.log_only) {
        n = FeedSourceCrc(source, static_cast<uint64_t>(offset), planned, buffer, file_crc, tick);
      } else {
        const std::string piece_path = target + piece_name;
        if (!overwrite.MayWrite(piece_path)) {
          stopped = true;
          break;
        }
        PieceJob job = SplitPieceJob(params, header, piece_name_cp932, number, image_index);
        job.path = piece_path;
        job.replace = overwrite.replace();
        job.flags = static_cast<uint16_t>((i == 0 ? kFlagFirst : 0) |
                                          (i == plan.count - 1 ? kFlagLast : 0));
        job.source_offset = static_cast<uint64_t>(offset);
        job.length = planned;
        n = WritePiece(source, job, buffer, &file_crc, tick);
      }

      // 5.8 Renaming.
      std::string display = piece_name;
      std::string display_cp932 = piece_name_cp932;
      if (params.rename_length != 0) {
        const NewName new_name = renamer.Rename(target, piece_name, piece_name_cp932, names);
        names.Add(new_name.utf8);
        display += " > " + new_name.utf8;
        display_cp932 += " > " + new_name.cp932;
      } else {
        names.Add(piece_name);
      }

      // 5.9 Progress; a cancel leaves the piece just written without its row.
      const int64_t read_so_far = offset + static_cast<int64_t>(n);
      if (!progress.Progress(
              read_so_far / 1024, "FileName : " + display,
              "Process  : " + GroupDigits(read_so_far) + " / " + GroupDigits(source_size))) {
        stopped = true;
        break;
      }
      // 5.10 The row, on disk before the next piece is begun.
      log->AddRow(display_cp932, number, offset, static_cast<int64_t>(n));
      offset = read_so_far;
      ++result.pieces_written;
    }

    // 6. The end of a complete log.
    if (!stopped) {
      log->Finish(file_crc);
      result.result = 0;
    }
    // 7. Progress box finished and source closed by the end of this scope.
  }

  result.names = names.items();
  // 8. The CRC32 list, after a complete split with pieces only.
  if (result.result == 0 && !params.log_only && !names.empty()) {
    OfferCrc32List(params, target, names, overwrite, progress, messages);
  }
  log->Close();
  return result;
}

}  // namespace vornadel
