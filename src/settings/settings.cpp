/*
 * Loads and saves the settings files in the start folder: the extension list, the split and
 * distribute size lists, the main file and the path file, all read as code page 932 lines.
 * LoadSettings reads each file only when it exists. It loads the lists first, then the main file,
 * then the path file, whose [LastMin] and [LastMax] lines set split_min_size.text and
 * split_max_size.text after those lists are loaded. In the main and path files, a section line
 * picks the meaning of the value lines after it. SaveSettings and WriteListFile convert every line
 * before writing, so a conversion failure leaves the file untouched, while SavePathSettings drops
 * and reports the items it cannot convert.
 */
#include "settings/settings.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/cp932.h"
#include "common/decimal.h"
#include "common/file.h"
#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/text_lines.h"
#include "common/translate.h"
#include "format/camouflage.h"

namespace vornadel {
namespace {

constexpr std::string_view kOn = "on";
constexpr std::string_view kOff = "off";

// Section lines of "Vornadel.ini".
constexpr std::string_view kDefDivideTarget = "[DefDivideTarget]";
constexpr std::string_view kDefRestoreTarget = "[DefRestoreTarget]";
constexpr std::string_view kFNameCheck = "[FNameCheck]";
constexpr std::string_view kMask = "[Mask]";
constexpr std::string_view kCapaCheck = "[CapaCheck]";
constexpr std::string_view kEndDialog = "[EndDialog]";
constexpr std::string_view kLogFolder = "[LogFolder]";
constexpr std::string_view kCrc32Check = "[CRC32Check]";
// This program's own section; see Settings::split_recovery_on.
constexpr std::string_view kRecovery = "[Recovery]";

// Section lines of "Path.ini".
constexpr std::string_view kDivideTarget = "[DivideTarget]";
constexpr std::string_view kReDivTarget = "[ReDivTarget]";
constexpr std::string_view kRestoreTarget = "[RestoreTarget]";
constexpr std::string_view kReNameTarget = "[ReNameTarget]";
constexpr std::string_view kDistributeTarget = "[DistributeTarget]";
constexpr std::string_view kLastMin = "[LastMin]";
constexpr std::string_view kLastMax = "[LastMax]";

// The numbers of the settings files: 32 bits with an optional sign; the size lists may group
// their digits with ",".
constexpr DecimalSyntax kIndexSyntax{
    .sign = DecimalSign::kPlusOrMinus, .min = kInt32Min, .max = kInt32Max};
constexpr DecimalSyntax kSizeSyntax{
    .digit_groups = true, .sign = DecimalSign::kPlusOrMinus, .min = kInt32Min, .max = kInt32Max};

// The percentage of "[Recovery]": 1 … 100, digits only.
constexpr DecimalSyntax kPercentSyntax{.sign = DecimalSign::kNone, .min = 1, .max = 100};

// A line of the files that is ASCII, the same bytes in code page 932: a section line, a
// number, "on" or "off".
Cp932String Ascii(std::string_view text) {
  return Cp932String(std::string(text));
}

// Lines of "Extend.ini", "DivSize.ini" and "Dstrbt.ini" that carry no entry.
bool IsSkippedListLine(const Cp932String& line) {
  return line.empty() || line.bytes()[0] == ';';
}

// A size line of "DivSize.ini" or "Dstrbt.ini": "," anywhere is ignored; the rest must be a
// 32-bit whole number, otherwise the conversion error names the line.
int32_t ParseSizeLine(const Cp932String& line) {
  const std::optional<int64_t> value = ParseDecimal(line.bytes(), kSizeSyntax);
  if (!value) ThrowNotInteger(line.ToUtf8ForDisplay());
  return static_cast<int32_t>(*value);
}

void LoadExtensions(const std::string& path, Settings& s) {
  const std::vector<Cp932String> lines = ReadTextLines(path);
  s.camouflage_extension.Clear();
  s.rename_filter.Clear();
  // "*.*" always leads the rename filter; each extension adds "*" + extension, and
  // kNoCamouflageEntry adds no filter entry.
  s.rename_filter.items.push_back("*.*");
  bool seen_non = false;
  for (const Cp932String& line : lines) {
    if (IsSkippedListLine(line)) continue;
    if (line.bytes() == kNoCamouflageEntry) {
      s.camouflage_extension.items.emplace_back(kNoCamouflageEntry);
      seen_non = true;
      continue;
    }
    std::string text = line.ToUtf8OrThrow();
    s.camouflage_extension.items.push_back(text);
    s.rename_filter.items.push_back("*" + text);
  }
  // Inserted at the front only when the file lacks it; an entry written in the file keeps its
  // position. The list is then never empty, so both lists select their first item.
  if (!seen_non) {
    s.camouflage_extension.items.insert(s.camouflage_extension.items.begin(),
                                        std::string(kNoCamouflageEntry));
  }
  if (!s.camouflage_extension.items.empty()) {
    s.camouflage_extension.Select(0);
    s.rename_filter.Select(0);
  }
}

// The same sizes fill both the min and the max list, re-formatted by GroupDigits from the parsed
// number, so the spelling in the file is not kept.
void LoadSplitSizes(const std::string& path, Settings& s) {
  s.split_min_size.Clear();
  s.split_max_size.Clear();
  // Entries are added one by one, so a bad line leaves the entries before it in place.
  for (const Cp932String& line : ReadTextLines(path)) {
    if (IsSkippedListLine(line)) continue;
    std::string item = GroupDigits(ParseSizeLine(line));
    s.split_min_size.items.push_back(item);
    s.split_max_size.items.push_back(item);
  }
  if (!s.split_min_size.items.empty()) {
    s.split_min_size.Select(0);
    s.split_max_size.Select(0);
  }
}

// Like LoadSplitSizes but with a single list; a bad line throws after the entries before it were
// added.
void LoadDistributeSizes(const std::string& path, Settings& s) {
  s.distribute_size.Clear();
  for (const Cp932String& line : ReadTextLines(path)) {
    if (IsSkippedListLine(line)) continue;
    s.distribute_size.items.push_back(GroupDigits(ParseSizeLine(line)));
  }
  if (!s.distribute_size.items.empty()) s.distribute_size.Select(0);
}

// None holds until the first section line; value lines before it are ignored.
enum class MainSection {
  None,
  CapaCheck,
  Crc32Check,
  DefDivideTarget,
  DefRestoreTarget,
  Mask,
  FNameCheck,
  LogFolder,
  EndDialog,
  Recovery
};

std::optional<MainSection> MainSectionOf(const std::string& line) {
  if (line == kCapaCheck) return MainSection::CapaCheck;
  if (line == kCrc32Check) return MainSection::Crc32Check;
  if (line == kDefDivideTarget) return MainSection::DefDivideTarget;
  if (line == kDefRestoreTarget) return MainSection::DefRestoreTarget;
  if (line == kMask) return MainSection::Mask;
  if (line == kFNameCheck) return MainSection::FNameCheck;
  if (line == kLogFolder) return MainSection::LogFolder;
  if (line == kEndDialog) return MainSection::EndDialog;
  if (line == kRecovery) return MainSection::Recovery;
  return std::nullopt;
}

void LoadMainSettings(const std::string& path, Settings& s) {
  MainSection section = MainSection::None;
  bool first_value = true;  // the next value line is the first one of its section
  for (const Cp932String& text : ReadTextLines(path)) {
    const std::string& line = text.bytes();
    // A section line switches the section and rearms first_value, so a repeated section starts
    // over with its first value.
    if (std::optional<MainSection> entered = MainSectionOf(line)) {
      section = *entered;
      first_value = true;
      continue;
    }
    // Any value other than exactly "on", "ON" included, reads as off.
    const bool on = line == kOn;
    switch (section) {
      case MainSection::None:
        break;
      case MainSection::CapaCheck:
        s.check_free_space = on;
        break;
      case MainSection::Crc32Check: {
        // An unparsable line counts as 0, then is clamped like any other value into kNone …
        // kNever.
        const int index = static_cast<int>(ParseDecimal(line, kIndexSyntax).value_or(0));
        s.crc32_list_mode = index >= static_cast<int>(Crc32ListMode::kNever) ? Crc32ListMode::kNever
                            : index <= static_cast<int>(Crc32ListMode::kNone)
                                ? Crc32ListMode::kNone
                                : static_cast<Crc32ListMode>(index);
        break;
      }
      case MainSection::DefDivideTarget:
        // The first value is the switch; each later line overwrites the folder, so the last one
        // wins, and it is copied into both targets only when the switch read before it was on.
        if (first_value) {
          s.default_split_folder_on = on;
        } else {
          s.default_split_folder = text.ToUtf8OrThrow();
          if (s.default_split_folder_on) {
            s.split_target.text = s.default_split_folder;
            s.resplit_target.text = s.default_split_folder;
          }
        }
        break;
      case MainSection::DefRestoreTarget:
        if (first_value) {
          s.default_restore_folder_on = on;
        } else {
          s.default_restore_folder = text.ToUtf8OrThrow();
          if (s.default_restore_folder_on) s.restore_target.text = s.default_restore_folder;
        }
        break;
      case MainSection::Mask:
        s.mask_password = on;
        // "on" also turns split_mask_answer on; "off" leaves it as it was.
        if (on) s.split_mask_answer = true;
        break;
      case MainSection::FNameCheck:
        s.check_same_name = on;
        break;
      case MainSection::LogFolder:
        if (first_value) {
          // Only "0" or "1" changes the choice; any other text keeps the current value.
          if (line == "0") s.log_in_given_folder = false;
          if (line == "1") s.log_in_given_folder = true;
        } else {
          s.log_folder = text.ToUtf8OrThrow();
        }
        break;
      case MainSection::EndDialog:
        s.announce_end = on;
        break;
      case MainSection::Recovery:
        // The first value is the switch; later lines set the percentage only when they read as 1 …
        // 100.
        if (first_value) {
          s.split_recovery_on = on;
        } else if (const std::optional<int64_t> percent = ParseDecimal(line, kPercentSyntax)) {
          s.split_recovery_percent = static_cast<int>(*percent);  // other lines change nothing
        }
        break;
    }
    first_value = false;
  }
}

// Each section line sets either list or text (or neither, for an unknown line), never both; each
// line in [LastMin] or [LastMax] overwrites the text, so the last one wins. The five histories are
// cleared first, so a reload does not duplicate entries.
void LoadPathSettings(const std::string& path, Settings& s) {
  const std::vector<Cp932String> lines = ReadTextLines(path);
  s.split_target.Clear();
  s.resplit_target.Clear();
  s.restore_target.Clear();
  s.rename_folder.Clear();
  s.distribute_folder.Clear();
  std::vector<std::string>* list = nullptr;  // the history the current section fills
  std::string* text = nullptr;               // or the edit text it sets
  for (const Cp932String& text_line : lines) {
    const std::string& line = text_line.bytes();
    if (line == kDivideTarget || line == kReDivTarget || line == kRestoreTarget ||
        line == kReNameTarget || line == kDistributeTarget || line == kLastMin ||
        line == kLastMax) {
      list = line == kDivideTarget       ? &s.split_target.items
             : line == kReDivTarget      ? &s.resplit_target.items
             : line == kRestoreTarget    ? &s.restore_target.items
             : line == kReNameTarget     ? &s.rename_folder.items
             : line == kDistributeTarget ? &s.distribute_folder.items
                                         : nullptr;
      text = line == kLastMin   ? &s.split_min_size.text
             : line == kLastMax ? &s.split_max_size.text
                                : nullptr;
      continue;
    }
    if (list != nullptr) list->push_back(text_line.ToUtf8OrThrow());
    if (text != nullptr) *text = text_line.ToUtf8OrThrow();
  }
}

Cp932String OnOff(bool on) {
  return Ascii(on ? kOn : kOff);
}

// start_folder is joined without a separator, so it must already end with one.
std::string PathOf(const std::string& start_folder, const std::string& file_name) {
  return start_folder + file_name;
}

// The "[Recovery]" section as written: none while the fields hold their initial state, so that
// a file of a user who never asked for recovery files keeps the 19 lines of the Windows
// counterpart.
std::vector<Cp932String> RecoveryLines(const Settings& s) {
  // Example: recovery off with kDefaultRecoveryPercent gives no lines; recovery on, or any other
  // percentage, gives the section line, "on" or "off", and the number.
  if (!s.split_recovery_on && s.split_recovery_percent == kDefaultRecoveryPercent) return {};
  return {Ascii(kRecovery), OnOff(s.split_recovery_on),
          Ascii(std::to_string(s.split_recovery_percent))};
}

// The lines of "Vornadel.ini" without its "[Recovery]" sections (each up to the next section
// line).
std::vector<Cp932String> WithoutRecoveryLines(const std::vector<Cp932String>& lines) {
  // Lines before the first section are kept. A recovery section ends only at a section line that
  // MainSectionOf knows, so lines under an unknown section line inside it are dropped with it.
  std::vector<Cp932String> kept;
  bool in_recovery = false;
  for (const Cp932String& line : lines) {
    if (std::optional<MainSection> entered = MainSectionOf(line.bytes())) {
      in_recovery = *entered == MainSection::Recovery;
    }
    if (!in_recovery) kept.push_back(line);
  }
  return kept;
}

}  // namespace

// The size lists load before the path file so that its [LastMin] and [LastMax] texts are applied
// after them.
void LoadSettings(const std::string& start_folder, Settings& settings) {
  const std::string extend = PathOf(start_folder, kExtensionListFile);
  if (FileExists(extend)) LoadExtensions(extend, settings);
  const std::string div_size = PathOf(start_folder, kSplitSizeListFile);
  if (FileExists(div_size)) LoadSplitSizes(div_size, settings);
  const std::string dstrbt = PathOf(start_folder, kDistributeSizeListFile);
  if (FileExists(dstrbt)) LoadDistributeSizes(dstrbt, settings);
  const std::string main = PathOf(start_folder, kMainSettingsFile);
  if (FileExists(main)) LoadMainSettings(main, settings);
  const std::string paths = PathOf(start_folder, kPathSettingsFile);
  if (FileExists(paths)) LoadPathSettings(paths, settings);
}

void SaveSettings(const std::string& start_folder, const Settings& s) {
  // Every text is converted before the file is touched.
  std::vector<Cp932String> lines = RecoveryLines(s);
  const std::vector<Cp932String> main = {
      Ascii(kDefDivideTarget),
      OnOff(s.default_split_folder_on),
      Cp932String::FromUtf8OrThrow(s.default_split_folder),
      Ascii(kDefRestoreTarget),
      OnOff(s.default_restore_folder_on),
      Cp932String::FromUtf8OrThrow(s.default_restore_folder),
      Ascii(kFNameCheck),
      OnOff(s.check_same_name),
      Ascii(kMask),
      OnOff(s.mask_password),
      Ascii(kCapaCheck),
      OnOff(s.check_free_space),
      Ascii(kEndDialog),
      OnOff(s.announce_end),
      Ascii(kLogFolder),
      Ascii(s.log_in_given_folder ? "1" : "0"),
      Cp932String::FromUtf8OrThrow(s.log_folder),
      Ascii(kCrc32Check),
      Ascii(std::to_string(static_cast<int>(s.crc32_list_mode))),
  };
  lines.insert(lines.end(), main.begin(), main.end());
  WriteTextLines(PathOf(start_folder, kMainSettingsFile), lines);
}

// Rewrites only the "[Recovery]" section, placed first, and keeps every other line of the file
// after it in its old order.
void SaveRecoverySetting(const std::string& start_folder, const Settings& s) {
  const std::string path = PathOf(start_folder, kMainSettingsFile);
  const bool exists = FileExists(path);
  const std::vector<Cp932String> old_lines =
      exists ? ReadTextLines(path) : std::vector<Cp932String>{};
  std::vector<Cp932String> lines = RecoveryLines(s);
  // With no file and nothing to write, no file is created.
  if (!exists && lines.empty()) return;
  const std::vector<Cp932String> rest = WithoutRecoveryLines(old_lines);
  lines.insert(lines.end(), rest.begin(), rest.end());
  // An unchanged file is not rewritten; one whose recovery section stood elsewhere differs and is
  // rewritten with the section moved to the front.
  if (exists && lines == old_lines) return;
  WriteTextLines(path, lines);
}

std::vector<std::string> SavePathSettings(const std::string& start_folder, const Settings& s) {
  std::vector<Cp932String> lines;
  std::vector<std::string> dropped;
  auto add = [&lines, &dropped](const std::string& text) {
    if (std::optional<Cp932String> cp932 = Cp932String::FromUtf8(text)) {
      lines.push_back(std::move(*cp932));
    } else {
      dropped.push_back(text);
    }
  };
  // The section line is written even when every item of its list is dropped.
  auto add_list = [&lines, &add](std::string_view section, const ComboBoxState& box) {
    lines.push_back(Ascii(section));
    for (const std::string& item : box.items) add(item);
  };
  add_list(kDivideTarget, s.split_target);
  add_list(kReDivTarget, s.resplit_target);
  add_list(kRestoreTarget, s.restore_target);
  add_list(kReNameTarget, s.rename_folder);
  add_list(kDistributeTarget, s.distribute_folder);
  lines.push_back(Ascii(kLastMin));
  add(s.split_min_size.text);
  lines.push_back(Ascii(kLastMax));
  add(s.split_max_size.text);
  WriteTextLines(PathOf(start_folder, kPathSettingsFile), lines);
  return dropped;
}

std::string PathSettingsDroppedText(const std::vector<std::string>& dropped) {
  std::string text =
      FormatText(N_("次の項目はシフトJIS (コードページ 932) で表せない文字を含むため、%s "
                    "に保存しませんでした:"),
                 {kPathSettingsFile});
  // The message, then one line per dropped item.
  for (const std::string& item : dropped) text += "\n" + item;
  return text;
}

// Lines are joined with "\n" and no trailing break; a missing file gives an empty text.
std::string ReadListFileText(const std::string& start_folder, const std::string& file_name) {
  const std::string path = PathOf(start_folder, file_name);
  if (!FileExists(path)) return {};
  std::string text;
  bool first = true;
  for (const Cp932String& line : ReadTextLines(path)) {
    if (!first) text.push_back('\n');
    first = false;
    text += line.ToUtf8OrThrow();
  }
  return text;
}

bool ListFileExists(const std::string& start_folder, const std::string& file_name) {
  return FileExists(PathOf(start_folder, file_name));
}

// Example: "a\r\nb\n\nc" gives the lines "a", "b", "" and "c"; each break ends a line, so empty
// lines are kept.
void WriteListFile(const std::string& start_folder, const std::string& file_name,
                   const std::string& text) {
  std::vector<Cp932String> lines;
  std::string line;
  bool open_line = false;  // a line has started and was not yet ended by a break
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(Cp932String::FromUtf8OrThrow(line));
      line.clear();
      open_line = false;
      // "\r\n" counts as one break; a lone "\r" is a break of its own.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
      open_line = true;
    }
  }
  // A final line without a break is still written, and a trailing break adds no empty line.
  if (open_line) lines.push_back(Cp932String::FromUtf8OrThrow(line));
  WriteTextLines(PathOf(start_folder, file_name), lines);
}

}  // namespace vornadel
