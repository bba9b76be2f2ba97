/*
 * Moves a folder's files into subfolders "000", "001" … in sorted or random order, and writes each
 * subfolder's index page when the run leaves it and again at the end. Before the first move,
 * DistributeFiles checks every name against code page 932 and every subfolder name of the run
 * against symbolic links. It then takes files one at a time from pending and records failed moves,
 * stops and cancels in DistributeResult. RunDistribution checks the tab's inputs, runs
 * DistributeFiles and turns the result into notices with the text builders here.
 */
#include "engines/distribute/distribute_files.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <random>
#include <string_view>

#include "common/cp932.h"
#include "common/decimal.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/fs_error.h"
#include "common/input_refusals.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "engines/distribute/index_page.h"
#include "format/piece_name.h"

namespace vornadel {
namespace {

constexpr const char* kFirstFolder = "000";
constexpr const char* kLastFolder = "z99";

// Inserts name in the order of every sorted name list; names that differ only in case are all
// kept, in byte order.
void AddSorted(std::vector<std::string>& names, std::string name) {
  // upper_bound puts name after every entry that compares equal, so an equal name goes last among
  // its equals.
  const auto at = std::upper_bound(
      names.begin(), names.end(), name,
      [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
  names.insert(at, std::move(name));
}

// The name of the index page in any case: on a file system that ignores case, "INDEX.HTML" is
// the page's file too.
bool IsIndexPageName(const std::string& name) {
  const std::string_view page = kIndexPageName;
  if (name.size() != page.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // Only ASCII letters are folded, so "Index.HTML" matches, while a name with any non-ASCII byte
    // never does.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != page[i]) return false;
  }
  return true;
}

// Takes the files named like the index page out of pending: moved into a subfolder, each
// would be replaced by that subfolder's page. Returns their names.
std::vector<std::string> TakeOutIndexPageNames(std::vector<std::string>& pending) {
  std::vector<std::string> kept;
  // erase_if keeps the order of what remains, so pending stays sorted and the kept names come out
  // in listing order.
  std::erase_if(pending, [&kept](const std::string& path) {
    if (!IsIndexPageName(NameOf(path))) return false;
    kept.push_back(NameOf(path));
    return true;
  });
  return kept;
}

// The first subfolder name of a run ("000" … "z99") that is a symbolic link in folder.
std::optional<std::string> FirstLinkedSubfolder(const std::string& folder) {
  // The kLastFolder test comes after the link test, so "z99" itself is checked before the walk
  // ends.
  for (std::string suffix = kFirstFolder;; suffix = NextPieceName(suffix, /*lower_case=*/true)) {
    if (IsSymbolicLink(folder + suffix)) return suffix;
    if (suffix == kLastFolder) return std::nullopt;
  }
}

int64_t SizeOfFile(const std::string& path) {
  File file = File::OpenRead(path);
  const uint64_t size = file.Size();
  file.Close();
  // A size past the int64_t range is held at its maximum, so the signed comparison with the limit
  // still treats it as at least any limit.
  return size > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
             ? std::numeric_limits<int64_t>::max()
             : static_cast<int64_t>(size);
}

// The limit in bytes; a megabyte count too large for 64 bits is no limit at all.
int64_t LimitBytes(int64_t megabytes) {
  // Dividing the bound keeps the product from overflowing; e.g. 10 MB gives 10 × 1,048,576 =
  // 10,485,760 bytes.
  if (megabytes > std::numeric_limits<int64_t>::max() / kBytesPerMegabyte) {
    return std::numeric_limits<int64_t>::max();
  }
  if (megabytes < std::numeric_limits<int64_t>::min() / kBytesPerMegabyte) {
    return std::numeric_limits<int64_t>::min();
  }
  return megabytes * kBytesPerMegabyte;
}

}  // namespace

std::string LinkedSubfolderRefusalText(const std::string& subfolder) {
  return FormatText(
      N_("サブフォルダ %s "
         "がシンボリックリンクのため、振分けを中止しました。ファイルは移動していません"),
      {subfolder});
}

std::string LinkedSubfolderStopText(const std::string& subfolder) {
  return FormatText(N_("サブフォルダ %s がシンボリックリンクになったため、振分けを中止しました。残"
                       "りのファイルは移動していません"),
                    {subfolder});
}

std::string IndexPageNamesKeptText(const std::vector<std::string>& names) {
  std::string quoted;
  for (const std::string& name : names) quoted += "「" + QuotedInput(name) + "」";
  return FormatText(N_("%sは目次ページ %s と同じ名前のため、移動せずに元のフォルダに残しました"),
                    {quoted, kIndexPageName});
}

RandomIndex ClockSeededRandomIndex() {
  auto engine = std::make_shared<std::mt19937_64>(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  // The engine is shared, so every copy of the returned function draws from one sequence; count
  // must be above zero, and DistributeFiles draws only while pending is not empty.
  return [engine](size_t count) {
    std::uniform_int_distribution<size_t> pick(0, count - 1);
    return pick(*engine);
  };
}

DistributeResult DistributeFiles(const DistributeParams& params, ProgressSink& progress,
                                 MessageSink& messages, const RandomIndex& random_index) {
  // Without random, draw stays empty and every turn takes index 0, the first sorted name; a given
  // random_index takes the place of the clock-seeded source.
  const RandomIndex draw =
      params.random ? (random_index ? random_index : ClockSeededRandomIndex()) : RandomIndex{};
  const std::string& folder = params.folder;
  const int64_t limit = LimitBytes(params.megabytes);

  SortedNameList listed;
  CollectFiles(listed, folder, "*", ".*", -1);
  std::vector<std::string> pending = listed.items();
  // The index pages are code page 932: refuse names it cannot hold before anything moves.
  Cp932FromUtf8OrThrow(params.url_path);
  // The names like the index page are still in pending here, so they too must fit code page 932
  // although they stay where they are.
  for (const std::string& path : pending) Cp932FromUtf8OrThrow(NameOf(path));

  DistributeResult result;
  // This check comes before TakeOutIndexPageNames and before any folder is created, so a refused
  // run leaves kept_in_place empty and creates nothing.
  if (const std::optional<std::string> link = FirstLinkedSubfolder(folder)) {
    ShowError(messages, LinkedSubfolderRefusalText(*link));
    result.refused = true;
    return result;
  }
  result.kept_in_place = TakeOutIndexPageNames(pending);
  progress.SetTitle(kDistributeTitle);
  progress.SetMaximum(static_cast<int64_t>(pending.size()));
  ProgressScope scope(progress);

  std::string suffix = kFirstFolder;
  // suffix is captured by reference, so subfolder() always names the current subfolder, with the
  // separator that the page and the move targets need.
  auto subfolder = [&folder, &suffix] { return folder + suffix + kSeparator; };
  int64_t used = 0;
  std::vector<std::string> page;
  // "000" is created and counted even when pending is empty; the loop is then skipped, and the
  // closing WriteIndexPage gives it a page with no names.
  CreateFolders(folder + suffix);
  result.folders = 1;

  while (!pending.empty()) {
    const size_t index = draw ? draw(pending.size()) : 0;
    const std::string path = pending[index];
    const int64_t size = SizeOfFile(path);
    // Compared without forming size + used, which could pass the 64-bit range.
    if (used < limit && size < limit - used) {
      used += size;
    } else {
      // The page of the subfolder being left is written first; on either stop below, the return
      // skips the closing WriteIndexPage, so this is the last page written.
      WriteIndexPage(subfolder(), params.url_path, params.layout, page);
      page.clear();
      if (suffix == kLastFolder) {
        result.stopped_past_last_folder = true;
        // The current file is still in pending, so it counts among files_left.
        result.files_left = static_cast<int64_t>(pending.size());
        ShowError(messages, kDistributeOutOfFoldersText);
        return result;
      }
      suffix = NextPieceName(suffix, /*lower_case=*/true);
      // Checked again because the link may have been made after FirstLinkedSubfolder ran; the
      // subfolder is then not created and the file is not moved.
      if (IsSymbolicLink(folder + suffix)) {
        result.stopped_at_link = true;
        result.files_left = static_cast<int64_t>(pending.size());
        ShowError(messages, LinkedSubfolderStopText(suffix));
        return result;
      }
      CreateFolders(folder + suffix);
      ++result.folders;
      // The file that did not fit starts the new subfolder's total.
      used = size;
    }
    const std::string name = NameOf(path);
    // A failed move still takes the file out of pending and puts it on the page; name_taken is
    // looked up after the failure to tell a name clash from another refusal.
    if (!MoveFileNoReplace(path, subfolder() + name)) {
      ++result.moves_failed;
      result.not_moved.push_back({name, suffix, EntryExists(subfolder() + name)});
    }
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
    AddSorted(page, name);
    ++result.files_handled;
    // files_left is taken after the erase, so the file just handled is not counted, and the break
    // still writes the current page.
    if (!progress.Progress(result.files_handled, name, suffix)) {
      result.cancelled = true;
      result.files_left = static_cast<int64_t>(pending.size());
      break;
    }
  }
  WriteIndexPage(subfolder(), params.url_path, params.layout, page);
  return result;
}

std::string DistributeFailureText(const DistributeResult& result) {
  // At most this many files are named, one a line; the rest are counted.
  constexpr size_t kNamesShown = 10;
  std::string text = Translate(kDistributeFailedText);
  if (!result.not_moved.empty()) {
    text += "\n";
    text += Translate(
        N_("次のファイルは移動できず、元のフォルダに残っています（目次ページには載っています）:"));
    for (size_t i = 0; i < result.not_moved.size() && i < kNamesShown; ++i) {
      const DistributeResult::NotMoved& file = result.not_moved[i];
      text += "\n" + FormatText(file.name_taken ? N_("「%s」: サブフォルダ %s に同じ名前のファイル"
                                                     "があります")
                                                : N_("「%s」: サブフォルダ %s へ移動できません"),
                                {QuotedInput(file.name), file.subfolder});
    }
    // With 13 failed moves, ten are named and "ほか 3 個" counts the other three.
    if (result.not_moved.size() > kNamesShown) {
      text += "\n" +
              FormatText(N_("ほか %s 個"), {std::to_string(result.not_moved.size() - kNamesShown)});
    }
  }
  if (result.files_left > 0) {
    text += "\n" + FormatText(N_("残りの %s 個のファイルは移動しておらず、元のフォルダにあります"),
                              {std::to_string(result.files_left)});
  }
  return text;
}

int64_t ParseDistributeMegabytes(const std::string& text) {
  // A minus sign is accepted, so "-5" parses and meets RunDistribution's below-1 refusal instead
  // of a conversion error.
  return ParseDecimalOrThrow(
      text,
      {.digit_groups = true, .sign = DecimalSign::kMinus, .min = kInt32Min, .max = kInt32Max});
}

std::optional<DistributeResult> RunDistribution(DistributeRequest& request, ProgressSink& progress,
                                                MessageSink& messages,
                                                const RandomIndex& random_index) {
  if (request.size_text.empty() || request.folder_text.empty()) {
    ShowError(messages, kMissingInputText);
    return std::nullopt;
  }
  if (!FolderExists(request.folder_text)) {
    ShowError(messages, kFolderNotFoundText);
    return std::nullopt;
  }
  // folder_text refers to the caller's field, so the separator is added there too; history is
  // updated before the size is parsed, so a refused or unparsable size still records the folder.
  request.folder_text = WithTrailingSeparator(request.folder_text);
  std::string shown = request.folder_text;
  RememberFolder(request.history, shown, request.folder_text);
  DistributeParams params;
  params.folder = request.folder_text;
  params.megabytes = ParseDistributeMegabytes(request.size_text);
  if (params.megabytes < 1) {
    ShowError(messages, kDistributeSizeTooSmallText);
    return std::nullopt;
  }
  params.random = request.random;
  params.layout = request.layout;
  params.url_path = request.url_path;
  const DistributeResult result = DistributeFiles(params, progress, messages, random_index);
  const std::string kept =
      result.kept_in_place.empty() ? std::string() : IndexPageNamesKeptText(result.kept_in_place);
  // A refused run is neither failed nor completed, and its kept_in_place is empty, so it ends with
  // no further notice.
  if (result.failed()) {
    ShowError(messages, DistributeFailureText(result));
  } else if (result.completed() && request.announce_end) {
    // The kept names go into the finish notice, and the early return keeps them from being shown
    // again.
    ShowInformation(messages, kept.empty() ? std::string(kDistributeFinishedText)
                                           : kDistributeFinishedText + std::string("\n") + kept);
    return result;
  }
  if (!kept.empty()) ShowInformation(messages, kept);
  return result;
}

}  // namespace vornadel
