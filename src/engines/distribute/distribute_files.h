// Distribution: moves the files of a folder into numbered subfolders "000", "001" … of at most a
// given size, each with an index page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/sinks.h"
#include "common/translate.h"

namespace vornadel {

inline constexpr const char* kDistributeFinishedText = N_("振分けが終了しました");
inline constexpr const char* kDistributeFailedText = N_("振分けに失敗しました");
inline constexpr const char* kDistributeOutOfFoldersText =
    N_("サブフォルダが z99 を超えるため振分けを中止しました。残りのファイルは移動していません");
inline constexpr const char* kDistributeTitle = N_("振分け");
// A limit below 1 MB would give every file a subfolder of its own.
inline constexpr const char* kDistributeSizeTooSmallText =
    N_("振分サイズは 1 MB 以上にしてください");

// Refusal before anything moves: a subfolder name of the run ("000" … "z99") is a symbolic
// link, through which files would leave the folder.
std::string LinkedSubfolderRefusalText(const std::string& subfolder);
// The same found during the run (a link made meanwhile): the run stops there.
std::string LinkedSubfolderStopText(const std::string& subfolder);
// The notice for files named like the index page, which stay where they are.
std::string IndexPageNamesKeptText(const std::vector<std::string>& names);

inline constexpr int64_t kBytesPerMegabyte = 1'048'576;

// Draws an index from 0 to count - 1 (count > 0), uniformly.
using RandomIndex = std::function<size_t(size_t count)>;
// A pseudo-random source seeded from the clock.
RandomIndex ClockSeededRandomIndex();

struct DistributeParams {
  std::string folder;     // ends with the separator
  int64_t megabytes = 0;  // size limit per subfolder, in MB (1,048,576 bytes)
  bool random = false;    // take the files at random instead of in sorted order
  int layout = 0;         // index page layout (kIndexLayoutList / kIndexLayoutThumbnails)
  std::string url_path;   // put in front of every name on the index pages
};

struct DistributeResult {
  bool refused = false;  // a subfolder name is a symbolic link: nothing was moved or created
  bool stopped_past_last_folder = false;  // "z99" was full: the rest stays where it was
  bool stopped_at_link = false;  // the next subfolder became a symbolic link: the rest stays
  bool cancelled = false;
  int64_t files_handled = 0;  // files placed on an index page (moved or not)
  int64_t moves_failed = 0;   // of these, moves that failed (a file of that name was there)
  // The files whose move failed, in the order they were taken, with the subfolder they were to
  // go to and whether a file of that name was there.
  struct NotMoved {
    std::string name;
    std::string subfolder;
    bool name_taken = false;
  };
  std::vector<NotMoved> not_moved;
  int64_t files_left = 0;  // files a cancelled or stopped run never took; they stay in place
  int folders = 0;         // subfolders used, "000" included
  // Files named like the index page ("index.html", any case), which its page would replace in
  // the subfolder: they are not distributed and stay in the folder.
  std::vector<std::string> kept_in_place;
  bool completed() const {
    return !refused && !stopped_past_last_folder && !stopped_at_link && !cancelled;
  }
  // A run that started and did not place every file: a move failed, or it was cancelled or
  // stopped. A refused run never started.
  bool failed() const { return !refused && (!completed() || moves_failed > 0); }
};

// The run. Sizes and the limit are 64-bit. A subfolder takes files while their total stays below
// the limit; a file of at least the limit gets a subfolder of its own. Moves never replace a
// file; a move that fails leaves the file where it was, and it is still listed on the page.
// Progress after each file (position = files handled); a cancel stops after that file and writes
// the current page. When a file would need a subfolder after "z99", the run writes the page of
// "z99", shows kDistributeOutOfFoldersText ("エラー") and stops; no further file is moved.
// Files never go through a symbolic link: when a subfolder name of the run is one, the run is
// refused before anything moves (LinkedSubfolderRefusalText), or stops when such a link appears
// during the run (LinkedSubfolderStopText). Files named like the index page stay in the folder
// (kept_in_place); the run shows nothing about them, RunDistribution does.
// Throws EncodingError before anything is moved when a name or url_path cannot be held in code
// page 932 (the index pages are code page 932), FsError when a file cannot be opened (the run
// stops there; files moved so far stay, the current page is not written).
DistributeResult DistributeFiles(const DistributeParams& params, ProgressSink& progress,
                                 MessageSink& messages, const RandomIndex& random_index = {});

// The size field's text ("1,000" is 1000): "," removed, a 32-bit whole number; throws
// ConversionError ("'%s' は整数ではありません") otherwise.
int64_t ParseDistributeMegabytes(const std::string& text);

// The failure notice ("振分けに失敗しました") of a run that did not place every file: which
// files stayed in the folder and why (a file of the same name in the subfolder, or a move the
// file system refused), and how many a cancelled or stopped run left untouched.
std::string DistributeFailureText(const DistributeResult& result);

// Button27 "振分け" with the tab's values: checks the inputs (each refusal one "エラー" message,
// nothing moved), adds the separator to folder_text, records it at the top of history, converts
// the size (a limit below 1 MB is refused with kDistributeSizeTooSmallText), runs DistributeFiles
// and shows the finish notice when announce_end is set and the run completed with every file moved.
// After a run that failed (a move failed, or the run was cancelled or stopped) the failure notice
// DistributeFailureText ("エラー") is shown instead, whatever announce_end says; a refused run
// shows only its refusal. Files kept in place are named in the finish notice, or in a notice of
// their own ("情報") when there is none. Returns nullopt when the run did not start. A size text
// that is not a number throws ConversionError (nothing moved).
struct DistributeRequest {
  DistributeRequest(std::string& folder, std::vector<std::string>& folder_history, std::string size)
      : folder_text(folder), history(folder_history), size_text(std::move(size)) {}
  std::string& folder_text;           // ComboBox12's text
  std::vector<std::string>& history;  // ComboBox12's list
  std::string size_text;              // ComboBox11's text
  bool random = false;                // RadioGroup3 on "ランダム"
  int layout = 0;                     // RadioGroup4
  std::string url_path;               // ComboBox13's text
  bool announce_end = false;          // CheckBox13
};
std::optional<DistributeResult> RunDistribution(DistributeRequest& request, ProgressSink& progress,
                                                MessageSink& messages,
                                                const RandomIndex& random_index = {});

}  // namespace vornadel
