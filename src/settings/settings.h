// The configuration of the program: the options of the Settings tab, the drop-down lists that the
// list files feed, and the folder histories of the working tabs. The window binds these fields to
// its controls (the control's form name is given beside each field); nothing here is a widget.
//
// Every text in the record is UTF-8 (paths are Linux file names); the files hold code page 932
// with CR LF line ends. All five files live in the start folder passed in (ends with "/").
#pragma once

#include <string>
#include <vector>

#include "format/crc32_list.h"

namespace vornadel {

// The recovery percentage the Split tab offers until the user chooses another.
inline constexpr int kDefaultRecoveryPercent = 10;

// File names of the five settings files, inside the start folder.
inline constexpr const char* kMainSettingsFile = "Vornadel.ini";
inline constexpr const char* kPathSettingsFile = "Path.ini";
inline constexpr const char* kExtensionListFile = "Extend.ini";       // Memo0
inline constexpr const char* kSplitSizeListFile = "DivSize.ini";      // Memo1
inline constexpr const char* kDistributeSizeListFile = "Dstrbt.ini";  // Memo3

// The list, the edit text and the selected entry of a combo box. Clearing the list keeps the
// edit text (as a combo box with an edit field does).
struct ComboBoxState {
  std::vector<std::string> items;
  std::string text;
  int item_index = -1;  // -1: no entry selected

  void Clear() {
    items.clear();
    item_index = -1;
  }
  // Selects entry i (which must exist) and puts it into the edit text.
  void Select(int i) {
    item_index = i;
    text = items[static_cast<size_t>(i)];
  }
  bool operator==(const ComboBoxState&) const = default;
};

// Every field starts in the initial state of its control, which stays when its file or section
// is missing.
struct Settings {
  // --- Settings tab (TabSheet1), stored in "Vornadel.ini" ---
  bool check_free_space = false;  // CheckBox4 "分割・復元時に残り容量をチェックする"
  Crc32ListMode crc32_list_mode = Crc32ListMode::kAutomatic;  // RadioGroup1 (its item index)
  bool default_split_folder_on = false;    // CheckBox6 "分割場所の初期値を指定する"
  std::string default_split_folder;        // Edit4
  bool default_restore_folder_on = false;  // CheckBox7 "復元場所の初期値を指定する"
  std::string default_restore_folder;      // Edit8
  bool check_same_name = false;  // CheckBox9 "分割・復元時に同名ファイルがないかチェックする"
  bool mask_password = false;        // CheckBox8 "パスワード入力時にマスクをかける"
  bool log_in_given_folder = false;  // false: RadioButton1 "分割先に保存" chosen;
                                     // true: RadioButton2 "指定したフォルダに保存" chosen
  std::string log_folder;     // Edit9
  bool announce_end = false;  // CheckBox13 "作業の終了を知らせる"

  // --- Controls of other tabs that the settings files fill ---
  bool split_mask_answer = false;  // CheckBox5 (Split tab "マスクをかける"); "[Mask]" "on" sets it
  // The Split tab's recovery files, "[Recovery]" of "Vornadel.ini": a line "on" or "off", then
  // the percentage. The section stands at the top of the file, before every section line the
  // Windows counterpart knows, where its reader ignores lines; a file without it gives these.
  bool split_recovery_on = false;  // CheckBox14 "リカバリファイル作成"
  int split_recovery_percent = kDefaultRecoveryPercent;  // SpinEdit1, 1 … 100

  // "Extend.ini": ComboBox1 (Split tab camouflage extension, starts with one empty entry) and
  // ComboBox10 (ReName tab filter).
  ComboBoxState camouflage_extension{{""}, "", -1};  // ComboBox1
  ComboBoxState rename_filter;                       // ComboBox10
  // "DivSize.ini" (sizes in KB as GroupDigits text) and "[LastMin]"/"[LastMax]" of "Path.ini".
  ComboBoxState split_min_size;  // ComboBox2
  ComboBoxState split_max_size;  // ComboBox3
  // "Dstrbt.ini" (sizes in MB as GroupDigits text).
  ComboBoxState distribute_size;  // ComboBox11

  // Folder histories of "Path.ini" (entries end with "/"); the edit texts are not stored there.
  ComboBoxState split_target;       // ComboBox5  "[DivideTarget]"
  ComboBoxState resplit_target;     // ComboBox6  "[ReDivTarget]"
  ComboBoxState restore_target;     // ComboBox7  "[RestoreTarget]"
  ComboBoxState rename_folder;      // ComboBox9  "[ReNameTarget]"
  ComboBoxState distribute_folder;  // ComboBox12 "[DistributeTarget]"

  bool operator==(const Settings&) const = default;
};

// Reads the five files from start_folder in their order ("Extend.ini", "DivSize.ini",
// "Dstrbt.ini", "Vornadel.ini", "Path.ini") into settings; a missing file is skipped and leaves
// its fields as they are. Errors are thrown and stop the load at that point, leaving settings as
// far as it got (the later files are not read):
//   ConversionError  a size line that is not a whole number ("'%s' は整数ではありません");
//   EncodingError    a line that is not valid code page 932;
//   FsError          a file that exists but cannot be read.
void LoadSettings(const std::string& start_folder, Settings& settings);

// Rewrites "Vornadel.ini" with its 19 lines, after the "[Recovery]" section (three lines) when
// the recovery fields differ from their initial state. Throws EncodingError (before writing
// anything) for a path that code page 932 cannot hold, FsError when the file cannot be written.
void SaveSettings(const std::string& start_folder, const Settings& settings);

// Puts the recovery fields into "Vornadel.ini" without touching its other lines: the
// "[Recovery]" section (wherever it stands, up to the next section line) is removed and, when
// the fields differ from their initial state, written again at the top. A file that already
// reads so is left alone, and a missing one is created only for fields that differ. FsError
// when the file cannot be read or written.
void SaveRecoverySetting(const std::string& start_folder, const Settings& settings);

// Rewrites "Path.ini": the five history lists (top entry first), then "[LastMin]" with
// ComboBox2's edit text and "[LastMax]" with ComboBox3's. A text that code page 932 cannot hold
// (a history entry, or a size text, whose section line then stands alone) is left out, so that
// one such folder never costs the other entries; everything else is written. Returns the texts
// left out (UTF-8, in file order; empty when all were written), for one notice
// (PathSettingsDroppedText). FsError when the file cannot be written.
std::vector<std::string> SavePathSettings(const std::string& start_folder,
                                          const Settings& settings);

// The notice for the texts SavePathSettings left out, naming each on a line of its own.
std::string PathSettingsDroppedText(const std::vector<std::string>& dropped);

// The editors of the list files (Memo0, Memo1, Memo3). file_name is one of kExtensionListFile,
// kSplitSizeListFile, kDistributeSizeListFile.
//
// The whole text of a list file as an editor shows it: its lines joined by "\n" (UTF-8); an
// empty text when the file does not exist. EncodingError for bytes that are not code page 932.
std::string ReadListFileText(const std::string& start_folder, const std::string& file_name);
// True when the list file exists (reload fills an editor only then).
bool ListFileExists(const std::string& start_folder, const std::string& file_name);
// Replaces the list file with the editor's lines (split at "\r\n", "\n" or "\r"; a final line
// break does not make an extra empty line), each ended with CR LF; an empty text gives an empty
// file. EncodingError before writing when a line cannot be held in code page 932.
void WriteListFile(const std::string& start_folder, const std::string& file_name,
                   const std::string& text);

}  // namespace vornadel
