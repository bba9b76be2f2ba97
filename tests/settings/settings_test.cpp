/*
 * Exercises the settings layer against real files in a temporary folder. LoadSettings reads the
 * list files (Extend.ini, DivSize.ini, Dstrbt.ini), then Vornadel.ini and Path.ini, in that order,
 * and merges them into the Settings record it is given; text stored in code page 932 with CRLF
 * ends is held as UTF-8. A conversion or encoding error stops the load but keeps what earlier
 * files already set. SaveSettings, SaveRecoverySetting and SavePathSettings write the record back
 * in code page 932. WriteListFile and ReadListFileText move a list file to and from editor text
 * unchanged.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/fs_error.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::TempDir;
using Items = std::vector<std::string>;

// "表" is 0x95 0x5C in code page 932: its second byte is the backslash byte.
const std::string kHyouCp932 = "\x95\x5C";
const std::string kHyouUtf8 = "\xE8\xA1\xA8";

// Every line gets CRLF, the last one included, so an empty vector gives an empty file.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The record is taken by value and filled in place, so a caller's starting record shows which
// fields a load leaves alone.
Settings Loaded(const TempDir& dir, Settings s = {}) {
  LoadSettings(dir.folder(), s);
  return s;
}

TEST(LoadSettingsTest, NoFilesLeavesTheInitialState) {
  TempDir dir;
  const Settings s = Loaded(dir);
  EXPECT_EQ(s, Settings{});
  // With no extension file the camouflage list is one empty item, and the rename filter list stays
  // empty.
  EXPECT_EQ(s.camouflage_extension.items, Items{""});
  EXPECT_TRUE(s.rename_filter.items.empty());
  EXPECT_EQ(s.crc32_list_mode, Crc32ListMode::kAutomatic);
  EXPECT_FALSE(s.log_in_given_folder);
}

TEST(LoadSettingsTest, ExtensionsWithoutNonGetNonOnTop) {
  TempDir dir;
  dir.Write("Extend.ini", Crlf({".bmp", ".gif"}));
  const Settings s = Loaded(dir);
  // Without a "[non]" line the loader inserts it first and selects it; each extension also yields
  // a "*" + extension filter after "*.*".
  EXPECT_EQ(s.camouflage_extension.items, (Items{"[non]", ".bmp", ".gif"}));
  EXPECT_EQ(s.camouflage_extension.item_index, 0);
  EXPECT_EQ(s.camouflage_extension.text, "[non]");
  EXPECT_EQ(s.rename_filter.items, (Items{"*.*", "*.bmp", "*.gif"}));
  EXPECT_EQ(s.rename_filter.item_index, 0);
  EXPECT_EQ(s.rename_filter.text, "*.*");
}

TEST(LoadSettingsTest, ExtensionsWithNonKeepTheirOrder) {
  TempDir dir;
  dir.Write("Extend.ini", Crlf({".bmp", "[non]", "", ";comment", ".gif"}));
  const Settings s = Loaded(dir);
  // The file's own "[non]" keeps its place, blank and ';' lines are dropped, the first item
  // becomes the text, and "[non]" makes no filter.
  EXPECT_EQ(s.camouflage_extension.items, (Items{".bmp", "[non]", ".gif"}));
  EXPECT_EQ(s.camouflage_extension.text, ".bmp");
  EXPECT_EQ(s.rename_filter.items, (Items{"*.*", "*.bmp", "*.gif"}));
}

TEST(LoadSettingsTest, SplitSizesSkipCommentsAndIgnoreCommas) {
  TempDir dir;
  dir.Write("DivSize.ini", Crlf({"1440", ";comment", "", "1,048,576", "2147483647"}));
  dir.Write("Dstrbt.ini", Crlf({"1,000", "650"}));
  const Settings s = Loaded(dir);
  // Sizes come back with thousands commas whatever their input form; 2147483647 is the largest
  // accepted, and DivSize.ini fills both the minimum and the maximum list.
  const Items expected{"1,440", "1,048,576", "2,147,483,647"};
  EXPECT_EQ(s.split_min_size.items, expected);
  EXPECT_EQ(s.split_max_size.items, expected);
  EXPECT_EQ(s.split_min_size.text, "1,440");
  EXPECT_EQ(s.split_max_size.text, "1,440");
  EXPECT_EQ(s.distribute_size.items, (Items{"1,000", "650"}));
  EXPECT_EQ(s.distribute_size.text, "1,000");
}

TEST(LoadSettingsTest, MainSettingsSectionsInAnyOrder) {
  TempDir dir;
  // The first value line of a section holds a flag; LogFolder and the two default-folder sections
  // take the folder from the next line.
  dir.Write("Vornadel.ini", Crlf({"ignored before the first section",
                                  "[EndDialog]",
                                  "on",
                                  "[CapaCheck]",
                                  "on",
                                  "[FNameCheck]",
                                  "on",
                                  "[Mask]",
                                  "on",
                                  "[LogFolder]",
                                  "1",
                                  "/logs/",
                                  "[DefRestoreTarget]",
                                  "on",
                                  "/restore/" + kHyouCp932 + "/",
                                  "[DefDivideTarget]",
                                  "on",
                                  "/split/",
                                  "[CRC32Check]",
                                  "1"}));
  const Settings s = Loaded(dir);
  EXPECT_TRUE(s.announce_end);
  EXPECT_TRUE(s.check_free_space);
  EXPECT_TRUE(s.check_same_name);
  EXPECT_TRUE(s.mask_password);
  // One "on" under [Mask] sets both the password mask and the Split tab's answer mask.
  EXPECT_TRUE(s.split_mask_answer);
  EXPECT_TRUE(s.log_in_given_folder);
  EXPECT_EQ(s.log_folder, "/logs/");
  EXPECT_TRUE(s.default_restore_folder_on);
  EXPECT_EQ(s.default_restore_folder, "/restore/" + kHyouUtf8 + "/");
  // A default folder that is on also becomes the text of its target box; the split folder fills
  // both the split and the resplit target.
  EXPECT_EQ(s.restore_target.text, "/restore/" + kHyouUtf8 + "/");
  EXPECT_TRUE(s.default_split_folder_on);
  EXPECT_EQ(s.default_split_folder, "/split/");
  EXPECT_EQ(s.split_target.text, "/split/");
  EXPECT_EQ(s.resplit_target.text, "/split/");
  EXPECT_EQ(s.crc32_list_mode, Crc32ListMode::kAsk);
}

TEST(LoadSettingsTest, DefaultFolderOffFillsOnlyTheSettingsField) {
  TempDir dir;
  dir.Write("Vornadel.ini",
            Crlf({"[DefDivideTarget]", "off", "/split/", "[DefRestoreTarget]", "ON", "/restore/"}));
  const Settings s = Loaded(dir);
  EXPECT_FALSE(s.default_split_folder_on);
  EXPECT_EQ(s.default_split_folder, "/split/");
  // Off keeps the stored folder but leaves the target box empty.
  EXPECT_EQ(s.split_target.text, "");
  EXPECT_FALSE(s.default_restore_folder_on);  // compared case-sensitively
  EXPECT_EQ(s.restore_target.text, "");
}

TEST(LoadSettingsTest, LogFolderFirstValueOtherThanZeroOrOneChangesNothing) {
  // Run from both starting states to show the value 2 neither sets nor clears the flag, while the
  // folder line is still taken.
  for (bool before : {false, true}) {
    TempDir dir;
    dir.Write("Vornadel.ini", Crlf({"[LogFolder]", "2", "/logs/"}));
    Settings start;
    start.log_in_given_folder = before;
    const Settings s = Loaded(dir, start);
    EXPECT_EQ(s.log_in_given_folder, before);
    EXPECT_EQ(s.log_folder, "/logs/");
  }
}

TEST(LoadSettingsTest, Crc32CheckValues) {
  // 0 gives automatic, 1 ask, any number of 2 or more never, any negative number none; text, an
  // empty line, an overflowing number or a leading blank give automatic. The start is ask, so
  // automatic here is written by the load, not left over.
  const struct {
    std::string line;
    Crc32ListMode expected;
  } cases[] = {{"0", Crc32ListMode::kAutomatic},
               {"1", Crc32ListMode::kAsk},
               {"2", Crc32ListMode::kNever},
               {"7", Crc32ListMode::kNever},
               {"x", Crc32ListMode::kAutomatic},
               {"", Crc32ListMode::kAutomatic},
               {"-1", Crc32ListMode::kNone},
               {"-5", Crc32ListMode::kNone},
               {"99999999999", Crc32ListMode::kAutomatic},
               {" 1", Crc32ListMode::kAutomatic}};
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("Vornadel.ini", Crlf({"[CRC32Check]", c.line}));
    Settings start;
    start.crc32_list_mode = Crc32ListMode::kAsk;
    EXPECT_EQ(Loaded(dir, start).crc32_list_mode, c.expected) << "line '" << c.line << "'";
  }
}

TEST(LoadSettingsTest, OffAndRepeatedValuesOverrideEarlierState) {
  TempDir dir;
  // [CapaCheck] off clears a flag that was on; [Mask] has two value lines, "on" then "off".
  dir.Write("Vornadel.ini", Crlf({"[CapaCheck]", "off", "[Mask]", "on", "off"}));
  Settings start;
  start.check_free_space = true;
  const Settings s = Loaded(dir, start);
  EXPECT_FALSE(s.check_free_space);
  EXPECT_FALSE(s.mask_password);     // the last value of the section wins
  EXPECT_TRUE(s.split_mask_answer);  // "off" never clears the Split tab's box
}

TEST(LoadSettingsTest, PathIniFillsHistoriesAndKeepsDefaultFolderTexts) {
  TempDir dir;
  dir.Write("DivSize.ini", Crlf({"1440"}));
  dir.Write("Vornadel.ini", Crlf({"[DefDivideTarget]", "on", "/split/"}));
  dir.Write("Path.ini",
            Crlf({"stray", "[DivideTarget]", "/a/", "", "/a/", "[ReDivTarget]", "[RestoreTarget]",
                  "/r/", "[ReNameTarget]", "/n/" + kHyouCp932 + "/", "[DistributeTarget]", "/d/",
                  "[LastMin]", "100", "200", "[LastMax]", "300"}));
  Settings s = Loaded(dir);
  EXPECT_EQ(s.split_target.items, (Items{"/a/", "", "/a/"}));
  // Path.ini's histories do not replace the target text that the default split folder set.
  EXPECT_EQ(s.split_target.text, "/split/");
  EXPECT_TRUE(s.resplit_target.items.empty());
  EXPECT_EQ(s.resplit_target.text, "/split/");
  EXPECT_EQ(s.restore_target.items, Items{"/r/"});
  EXPECT_EQ(s.rename_folder.items, Items{"/n/" + kHyouUtf8 + "/"});
  EXPECT_EQ(s.distribute_folder.items, Items{"/d/"});
  // The last of several lines under [LastMin] wins, and it sets only the box text, leaving the
  // size list from DivSize.ini as it was.
  EXPECT_EQ(s.split_min_size.text, "200");
  EXPECT_EQ(s.split_max_size.text, "300");
  EXPECT_EQ(s.split_min_size.items, Items{"1,440"});

  // Loading again (the reload button twice) gives the same lists, not repeated entries.
  const Settings once = s;
  // A second load into an already loaded record replaces each list rather than appending to it.
  LoadSettings(dir.folder(), s);
  EXPECT_EQ(s, once);
}

TEST(LoadSettingsTest, BadSizeStopsTheLoadAndSkipsTheLaterFiles) {
  TempDir dir;
  dir.Write("Extend.ini", Crlf({".bmp"}));
  // The second size line is not a whole number, so reading stops there.
  dir.Write("DivSize.ini", Crlf({"1440", "12a,0", "2000"}));
  dir.Write("Dstrbt.ini", Crlf({"650"}));
  dir.Write("Vornadel.ini", Crlf({"[CapaCheck]", "on"}));
  dir.Write("Path.ini", Crlf({"[DivideTarget]", "/a/"}));
  Settings s;
  try {
    LoadSettings(dir.folder(), s);
    FAIL() << "no conversion error";
  } catch (const ConversionError& e) {
    // The message quotes the offending line.
    EXPECT_EQ(std::string(e.what()), "'12a,0' は整数ではありません");
  }
  // Extend.ini and the first DivSize.ini entry are kept; Dstrbt.ini, Vornadel.ini and Path.ini are
  // never read.
  EXPECT_EQ(s.camouflage_extension.items, (Items{"[non]", ".bmp"}));
  EXPECT_EQ(s.split_min_size.items, Items{"1,440"});
  EXPECT_TRUE(s.distribute_size.items.empty());
  EXPECT_FALSE(s.check_free_space);
  EXPECT_TRUE(s.split_target.items.empty());
}

TEST(LoadSettingsTest, SizesOutsideThirtyTwoBitsAreNotWholeNumbers) {
  // A value just past the largest 32-bit signed number, eleven digits hidden among commas, a
  // decimal, and a bare sign are all refused.
  for (const std::string line : {"2147483648", "1,0,0,0,0,0,0,0,0,0,0", "1.5", "-", "+"}) {
    TempDir dir;
    dir.Write("Dstrbt.ini", Crlf({line}));
    Settings s;
    EXPECT_THROW(LoadSettings(dir.folder(), s), ConversionError) << line;
  }
}

TEST(LoadSettingsTest, CtrlZEndsTheFile) {
  TempDir dir;
  // Ctrl-Z ends the file even in mid-line: the "on" before it counts, and the [EndDialog] section
  // after it is never seen.
  dir.Write("Vornadel.ini", "[CapaCheck]\r\non\x1A\r\n[EndDialog]\r\non\r\n");
  dir.Write("DivSize.ini",
            "1440\r\n\x1A"
            "garbage\r\n");
  const Settings s = Loaded(dir);
  EXPECT_TRUE(s.check_free_space);
  EXPECT_FALSE(s.announce_end);
  EXPECT_EQ(s.split_min_size.items, Items{"1,440"});
}

TEST(LoadSettingsTest, GarbageLinesInTheMainFileAreHarmless) {
  TempDir dir;
  using namespace std::string_literals;
  // Control bytes, a section name with a trailing blank and bare LF lines are skipped, so the "on"
  // after the unknown section sets nothing.
  dir.Write("Vornadel.ini", "\x00\xFF garbage\r\n[CapaCheck ]\r\non\r\n\n\n"s);
  EXPECT_EQ(Loaded(dir), Settings{});
}

TEST(LoadSettingsTest, TextNotValidCodePage932IsRefused) {
  TempDir dir;
  dir.Write("Dstrbt.ini", Crlf({"650"}));
  // The last history line is not valid code page 932; Dstrbt.ini, read earlier, has already been
  // applied.
  dir.Write("Path.ini", Crlf({"[DivideTarget]", "/a/", "/b\x83"}));
  Settings s;
  EXPECT_THROW(LoadSettings(dir.folder(), s), EncodingError);
  EXPECT_EQ(s.distribute_size.items, Items{"650"});
}

TEST(SaveSettingsTest, WritesTheNineteenLines) {
  TempDir dir;
  Settings s;
  s.default_split_folder_on = true;
  s.default_split_folder = "/split/" + kHyouUtf8 + "/";
  s.default_restore_folder = "/restore/";
  s.check_same_name = true;
  s.log_in_given_folder = true;
  s.log_folder = "/logs/";
  s.crc32_list_mode = Crc32ListMode::kNone;
  SaveSettings(dir.folder(), s);
  // Sections come in a fixed order; the default restore folder is written even though it is off,
  // kNone is written as -1, and UTF-8 returns to code page 932.
  EXPECT_EQ(dir.Read("Vornadel.ini"),
            Crlf({"[DefDivideTarget]", "on", "/split/" + kHyouCp932 + "/", "[DefRestoreTarget]",
                  "off", "/restore/", "[FNameCheck]", "on", "[Mask]", "off", "[CapaCheck]", "off",
                  "[EndDialog]", "off", "[LogFolder]", "1", "/logs/", "[CRC32Check]", "-1"}));
}

// The Split tab's recovery choice: a section of this program's own, which loads anywhere but is
// written at the top, before the first section line the Windows counterpart knows (its reader
// ignores those lines, where a section line it does not know would be taken for a value).
TEST(RecoverySettingTest, LoadsFromItsSectionAndDefaultsWithoutIt) {
  struct Row {
    std::vector<std::string> lines;
    bool on;
    int percent;
  };
  // The percentage defaults to 10 and the section may stand anywhere; an empty line after a valid
  // percentage leaves it unchanged.
  const Row rows[] = {
      {{"[CapaCheck]", "on"}, false, 10},
      {{"[Recovery]", "on", "25", "[CapaCheck]", "on"}, true, 25},
      {{"[CapaCheck]", "on", "[Recovery]", "off", "100"}, false, 100},
      {{"[Recovery]", "on"}, true, 10},
      // A percentage outside 1 … 100, or no number, changes nothing.
      {{"[Recovery]", "on", "0", "101", "x", "-5", "+5"}, true, 10},
      {{"[Recovery]", "on", "1", ""}, true, 1},
  };
  for (const Row& row : rows) {
    TempDir dir;
    dir.Write("Vornadel.ini", Crlf(row.lines));
    const Settings s = Loaded(dir);
    EXPECT_EQ(s.split_recovery_on, row.on) << row.lines.size();
    EXPECT_EQ(s.split_recovery_percent, row.percent) << row.lines.size();
  }
}

TEST(RecoverySettingTest, SaveSettingsWritesItsSectionFirstOnlyWhenChosen) {
  // What a default record writes: flags off, empty folder lines still present, the log flag 0 and
  // the CRC32 mode 0.
  const std::vector<std::string> nineteen = {"[DefDivideTarget]",
                                             "off",
                                             "",
                                             "[DefRestoreTarget]",
                                             "off",
                                             "",
                                             "[FNameCheck]",
                                             "off",
                                             "[Mask]",
                                             "off",
                                             "[CapaCheck]",
                                             "off",
                                             "[EndDialog]",
                                             "off",
                                             "[LogFolder]",
                                             "0",
                                             "",
                                             "[CRC32Check]",
                                             "0"};
  struct Row {
    bool on;
    int percent;
    std::vector<std::string> head;  // the lines before the nineteen
  };
  // Off with the default 10 writes no section, but off with 30 does, so the percentage is kept.
  const Row rows[] = {
      {false, 10, {}},
      {true, 10, {"[Recovery]", "on", "10"}},
      {false, 30, {"[Recovery]", "off", "30"}},
  };
  for (const Row& row : rows) {
    TempDir dir;
    Settings s;
    s.split_recovery_on = row.on;
    s.split_recovery_percent = row.percent;
    SaveSettings(dir.folder(), s);
    std::vector<std::string> expected = row.head;
    expected.insert(expected.end(), nineteen.begin(), nineteen.end());
    EXPECT_EQ(dir.Read("Vornadel.ini"), Crlf(expected));
    // The written file loads back into the same record.
    EXPECT_EQ(Loaded(dir), s);
  }
}

TEST(RecoverySettingTest, SaveRecoverySettingChangesOnlyItsSection) {
  const std::vector<std::string> others = {
      "[Mask]", "on", "[LogFolder]", "1", "/" + kHyouCp932 + "/", "[CRC32Check]", "2"};
  // Builds a file from head lines, a fixed middle of other sections, and optional tail lines.
  auto with = [&others](std::vector<std::string> head, std::vector<std::string> tail = {}) {
    std::vector<std::string> lines = std::move(head);
    lines.insert(lines.end(), others.begin(), others.end());
    lines.insert(lines.end(), tail.begin(), tail.end());
    return Crlf(lines);
  };
  struct Row {
    const char* what;
    std::optional<std::string> before;  // nullopt: no file
    bool on;
    int percent;
    std::optional<std::string> after;  // nullopt: no file
  };
  // Off with 10 writes no new file and removes an existing section; a section found at the end
  // moves to the top; a missing final line end is added.
  const Row rows[] = {
      {"no file, nothing chosen", std::nullopt, false, 10, std::nullopt},
      {"no file, chosen", std::nullopt, true, 10, Crlf({"[Recovery]", "on", "10"})},
      {"added at the top", with({}), true, 20, with({"[Recovery]", "on", "20"})},
      {"replaced", with({"[Recovery]", "on", "20"}), true, 35, with({"[Recovery]", "on", "35"})},
      {"removed", with({"[Recovery]", "on", "20"}), false, 10, with({})},
      {"moved to the top from the end", with({}, {"[Recovery]", "on", "20"}), false, 50,
       with({"[Recovery]", "off", "50"})},
      {"a file without line end at its end", std::string("[Mask]\r\non"), true, 10,
       Crlf({"[Recovery]", "on", "10", "[Mask]", "on"})},
  };
  for (const Row& row : rows) {
    TempDir dir;
    if (row.before) dir.Write("Vornadel.ini", *row.before);
    Settings s;
    s.split_recovery_on = row.on;
    s.split_recovery_percent = row.percent;
    SaveRecoverySetting(dir.folder(), s);
    EXPECT_EQ(dir.Exists("Vornadel.ini"), row.after.has_value()) << row.what;
    if (row.after) {
      EXPECT_EQ(dir.Read("Vornadel.ini"), *row.after) << row.what;
    }
  }
  // A file that already reads so is not written again (its time stays).
  TempDir dir;
  dir.Write("Vornadel.ini", with({"[Recovery]", "on", "20"}));
  const std::string path = dir.path("Vornadel.ini");
  // The write time is set an hour back, so any rewrite would show a newer time.
  const auto old_time = std::filesystem::last_write_time(path) - std::chrono::hours(1);
  std::filesystem::last_write_time(path, old_time);
  Settings s;
  s.split_recovery_on = true;
  s.split_recovery_percent = 20;
  SaveRecoverySetting(dir.folder(), s);
  EXPECT_EQ(std::filesystem::last_write_time(path), old_time);
}

TEST(SaveSettingsTest, PathNotHeldByCodePage932IsRefusedBeforeWriting) {
  TempDir dir;
  dir.Write("Vornadel.ini", "old");
  Settings s;
  s.log_folder = "/caf\xC3\xA9/";  // é
  EXPECT_THROW(SaveSettings(dir.folder(), s), EncodingError);
  // The check happens before writing, so the old file stays as it was.
  EXPECT_EQ(dir.Read("Vornadel.ini"), "old");
}

TEST(SavePathSettingsTest, TextsOutsideCodePage932AreLeftOutAndTheRestIsWritten) {
  TempDir dir;
  dir.Write("Path.ini", "old");
  Settings s;
  const std::string cafe = "/caf\xC3\xA9/";  // é
  s.split_target.items = {"/a/", cafe, "/" + kHyouUtf8 + "/"};
  s.distribute_folder.items = {cafe + "x/"};
  s.rename_folder.items = {"/r/"};
  s.split_min_size.text = "1,440";
  s.split_max_size.text = "\xC3\xA9";
  const std::vector<std::string> dropped = SavePathSettings(dir.folder(), s);
  // Dropped texts come back in the order of their sections: split target, distribute folder, last
  // maximum.
  EXPECT_EQ(dropped, (std::vector<std::string>{cafe, cafe + "x/", "\xC3\xA9"}));
  // Items that cannot be written are left out rather than replaced; the dropped maximum leaves
  // [LastMax] with no value line.
  EXPECT_EQ(dir.Read("Path.ini"), Crlf({"[DivideTarget]", "/a/", "/" + kHyouCp932 + "/",
                                        "[ReDivTarget]", "[RestoreTarget]", "[ReNameTarget]", "/r/",
                                        "[DistributeTarget]", "[LastMin]", "1,440", "[LastMax]"}));
  // The notice lists each dropped text on a line of its own after the heading.
  EXPECT_EQ(PathSettingsDroppedText(dropped),
            "次の項目はシフトJIS (コードページ 932) で表せない文字を含むため、Path.ini "
            "に保存しませんでした:\n" +
                cafe + "\n" + cafe + "x/\n\xC3\xA9");

  // Everything written: nothing to tell.
  s.split_target.items = {"/a/"};
  s.distribute_folder.items.clear();
  s.split_max_size.text = "2,880";
  EXPECT_TRUE(SavePathSettings(dir.folder(), s).empty());
}

TEST(SavePathSettingsTest, EmptyHistoriesGiveNineLines) {
  TempDir dir;
  Settings s;
  s.split_min_size.text = "1,440";
  s.split_target.text = "/not/stored/";
  SavePathSettings(dir.folder(), s);
  // Target box texts are not stored; an empty last maximum still gets a blank value line, unlike a
  // dropped one.
  EXPECT_EQ(dir.Read("Path.ini"),
            Crlf({"[DivideTarget]", "[ReDivTarget]", "[RestoreTarget]", "[ReNameTarget]",
                  "[DistributeTarget]", "[LastMin]", "1,440", "[LastMax]", ""}));
}

// The list files are carried over through ReadListFileText and WriteListFile, which keep the
// comment and blank lines the loaded record drops.
TEST(SettingsRoundTripTest, LoadThenSaveReproducesEveryFile) {
  TempDir dir;
  const std::string extend = Crlf({";camouflage", ".bmp", "[non]", "", ".gif"});
  const std::string div_size = Crlf({"1440", "1,048,576", ";floppy"});
  const std::string dstrbt = Crlf({"650", "4,400"});
  const std::string main =
      Crlf({"[DefDivideTarget]", "on", "/split/" + kHyouCp932 + "/", "[DefRestoreTarget]", "off",
            "/restore/", "[FNameCheck]", "on", "[Mask]", "on", "[CapaCheck]", "off", "[EndDialog]",
            "on", "[LogFolder]", "1", "/logs/", "[CRC32Check]", "2"});
  const std::string paths =
      Crlf({"[DivideTarget]", "/a/", "/b/" + kHyouCp932 + "/", "[ReDivTarget]", "/c/",
            "[RestoreTarget]", "[ReNameTarget]", "/d/", "", "[DistributeTarget]", "/e/",
            "[LastMin]", "1,440", "[LastMax]", "2,880"});
  dir.Write("Extend.ini", extend);
  dir.Write("DivSize.ini", div_size);
  dir.Write("Dstrbt.ini", dstrbt);
  dir.Write("Vornadel.ini", main);
  dir.Write("Path.ini", paths);

  const Settings s = Loaded(dir);
  TempDir out;
  SaveSettings(out.folder(), s);
  SavePathSettings(out.folder(), s);
  for (const char* name : {kExtensionListFile, kSplitSizeListFile, kDistributeSizeListFile}) {
    WriteListFile(out.folder(), name, ReadListFileText(dir.folder(), name));
  }
  EXPECT_EQ(out.Read("Extend.ini"), extend);
  EXPECT_EQ(out.Read("DivSize.ini"), div_size);
  EXPECT_EQ(out.Read("Dstrbt.ini"), dstrbt);
  // Byte equality here also shows that a record with recovery off and 10 percent writes no
  // [Recovery] section.
  EXPECT_EQ(out.Read("Vornadel.ini"), main);
  EXPECT_EQ(out.Read("Path.ini"), paths);

  // And the saved files load into the same record.
  EXPECT_EQ(Loaded(out), s);
}

TEST(ListFileTest, EditorTextBecomesCrLfLines) {
  // A lone CR or LF becomes CRLF, the last line gains one, "\n" yields one CRLF rather than two,
  // and empty text gives an empty file.
  const struct {
    std::string text;
    std::string file;
  } cases[] = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\n\r\nb", "a\r\n\r\nb\r\n"},
      {"a\rb", "a\r\nb\r\n"},
      {"\n", "\r\n"},
      {kHyouUtf8, kHyouCp932 + "\r\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteListFile(dir.folder(), kExtensionListFile, c.text);
    EXPECT_EQ(dir.Read("Extend.ini"), c.file) << c.text;
  }
}

TEST(ListFileTest, ReadingAndRefusals) {
  TempDir dir;
  EXPECT_FALSE(ListFileExists(dir.folder(), kSplitSizeListFile));
  EXPECT_EQ(ReadListFileText(dir.folder(), kSplitSizeListFile), "");
  dir.Write("DivSize.ini", "1440\r\n;x\r\n\r\n" + kHyouCp932 + "\r\n");
  EXPECT_TRUE(ListFileExists(dir.folder(), kSplitSizeListFile));
  // Reading turns CRLF into LF, drops the final line end and converts code page 932 to UTF-8,
  // keeping comments and blank lines.
  EXPECT_EQ(ReadListFileText(dir.folder(), kSplitSizeListFile), "1440\n;x\n\n" + kHyouUtf8);

  WriteListFile(dir.folder(), kDistributeSizeListFile, "650");
  // A refused write leaves the earlier content in place.
  EXPECT_THROW(WriteListFile(dir.folder(), kDistributeSizeListFile, "650\ncaf\xC3\xA9"),
               EncodingError);
  EXPECT_EQ(dir.Read("Dstrbt.ini"), "650\r\n");
}

}  // namespace
}  // namespace vornadel
