/*
 * Names every file a split will write and checks each one against the split's inputs before the
 * first byte is written. PlanSplitOutputs walks the suffixes from the first one, as far as the
 * piece count and the suffix range allow. It collects the piece names and the reserved names that
 * a renamed piece must avoid. RefuseSplitOutputs then checks the pieces, the recovery files, the
 * log and the list, in that order, and returns the text of the first refusal. The plan must be
 * made first, because the refusal reads only the plan's paths and names.
 */
#include "engines/split/split_outputs.h"

#include "common/path_text.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "format/piece_name.h"

namespace vornadel {

namespace {

// An input's identity, paired with the refusal format used when an output turns out to be that
// input; the format takes the path as its only argument.
struct Input {
  FileIdentity identity;
  const char* refusal;  // what the text says the output would be
};

// An output the same file as an input, a symbolic link (followed or not, it is never written
// through) or a folder.
std::optional<std::string> RefuseOutput(const std::string& path, const std::vector<Input>& inputs) {
  // Identity is compared before the type checks, so an output that is another name for an input,
  // such as a hard link, gets that input's own text; when no identity can be read, this check is
  // skipped.
  if (const auto identity = IdentityOf(path)) {
    for (const Input& input : inputs) {
      if (input.identity == *identity) return FormatText(input.refusal, {path});
    }
  }
  if (IsSymbolicLink(path)) {
    return FormatText(N_("シンボリックリンクには書き込みません: %s"), {QuotedPath(path)});
  }
  if (FolderExists(path)) {
    return FormatText(N_("同じ名前のフォルダがあるため書き込めません: %s"), {QuotedPath(path)});
  }
  if (IsSpecialFile(path)) {
    return FormatText(
        N_("通常のファイルではないもの (FIFO やデバイス) があるため書き込めません: %s"),
        {QuotedPath(path)});
  }
  return std::nullopt;
}

// Equal text, or two paths naming the same folder, so a log folder spelled differently from the
// target still counts as beside the pieces.
bool SameFolder(const std::string& a, const std::string& b) {
  return a == b || SameFile(a, b);
}

}  // namespace

SplitOutputs PlanSplitOutputs(const SplitParams& params, const std::string& target,
                              const std::string& log_folder, int64_t piece_count,
                              const std::vector<std::string>& recovery_names) {
  SplitOutputs outputs;
  outputs.recovery_names = recovery_names;
  outputs.target = target;
  // Pieces keep their planned names only when no rename length is set; this decides whether the
  // list name may clash.
  outputs.pieces_keep_names = params.rename_length == 0;
  outputs.log_path = log_folder + params.base + ".log";
  // No list path in log-only mode or when the mode offers no list; RefuseSplitOutputs then skips
  // the list check.
  if (!params.log_only && Crc32ListOffered(params.crc32_list_mode)) {
    outputs.crc32_list_path = target + params.base + ".crc";
  }
  std::string suffix = params.first_suffix;
  for (int64_t i = 0; i < piece_count; ++i) {
    if (i > 0) {
      // Matches SplitFile's loop: no suffix follows z99 or zzz, so the plan can hold fewer names
      // than piece_count. For example, a piece_count of 3,700 starting from 000 yields 3,600
      // names.
      if (suffix == "z99" || suffix == "zzz") break;  // the split stops here
      suffix = NextPieceName(suffix, true);
    }
    const std::string name = ComposePieceName(params.base, suffix, params.extension);
    outputs.reserved_names.insert(name);
    // In log-only mode the names are still reserved, so a drawn rename avoids them, but no piece
    // file is listed for checking.
    if (!params.log_only) outputs.piece_names.push_back(name);
  }
  // The log and list names are reserved whatever the log folder or list mode is.
  outputs.reserved_names.insert(params.base + ".log");
  outputs.reserved_names.insert(params.base + ".crc");
  for (const std::string& name : recovery_names) outputs.reserved_names.insert(name);
  return outputs;
}

std::optional<std::string> RefuseSplitOutputs(const SplitOutputs& outputs,
                                              const FileIdentity& source,
                                              const std::vector<std::string>& images) {
  std::vector<Input> inputs = {
      {source, N_("分割するファイルと同じファイルには書き込めません: %s")}};
  for (const std::string& image : images) {
    if (const auto identity = IdentityOf(image)) {
      inputs.push_back({*identity, N_("偽装用の画像と同じファイルには書き込めません: %s")});
    }
  }
  // The log can clash with a piece name only when it lies in the target folder itself.
  const bool log_beside_pieces = SameFolder(FolderOf(outputs.log_path), outputs.target);
  const std::string log_name = NameOf(outputs.log_path);
  const std::string list_name = NameOf(outputs.crc32_list_path);
  for (const std::string& name : outputs.piece_names) {
    const std::string path = outputs.target + name;
    if (auto refusal = RefuseOutput(path, inputs)) return refusal;
    // The log is open for the whole split and the list is written after the last piece: a
    // piece under either name would be lost, unless it is renamed right after writing.
    if ((log_beside_pieces && name == log_name) ||
        (outputs.pieces_keep_names && !list_name.empty() && name == list_name)) {
      return FormatText(N_("分割ファイルの名前が分割ログか CRC32 リストと同じになります: %s"),
                        {QuotedPath(path)});
    }
  }
  for (const std::string& name : outputs.recovery_names) {
    if (auto refusal = RefuseOutput(outputs.target + name, inputs)) return refusal;
  }
  if (auto refusal = RefuseOutput(outputs.log_path, inputs)) return refusal;
  // The list is checked last, and only when a list path was planned.
  if (!outputs.crc32_list_path.empty()) return RefuseOutput(outputs.crc32_list_path, inputs);
  return std::nullopt;
}

}  // namespace vornadel
