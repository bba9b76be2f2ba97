/*
 * Tests RenameList, which lists a folder's files under a filter, renames each piece to the name
 * stored in its header, and keeps one line per file: "old > new", or "old > \"Status\"" when no
 * rename was made. The fixture's list, history and message sink are shared by each test's calls,
 * which run List, then Start, then Undo; each Undo reverses the lines the last run left, so a
 * second Undo redoes the rename. SaveHistory and LoadHistory carry those lines as CRLF text whose
 * first line is the folder. A RenameJournal passed to Start writes each line before its rename, so
 * a run stopped part-way leaves a history that names exactly the renames made.
 */
#include "engines/rename/rename_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/file.h"
#include "common/fs_error.h"
#include "engines/pieces/named_output.h"
#include "engines/rename/rename_journal.h"
#include "format/bit_permutation.h"
#include "format/piece_header.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::ScriptedMessages;
using testing::TempDir;
using Lines = std::vector<std::string>;

// A small piece whose header carries internal_name (code page 932 bytes), behind prefix.
std::string Piece(const std::string& internal_name, const std::string& prefix = "") {
  Header h;
  h.piece_count = 1;
  h.piece_number = 1;
  h.piece_name = Cp932String(internal_name);
  h.source_name = Cp932String("movie.avi");
  h.source_size = 7;
  h.payload_length = 7;
  uint8_t key = 0;
  // Only a prefix longer than 1024 bytes gets a key from KeyForPrefix; shorter or empty prefixes
  // serialize with the key left at 0.
  if (prefix.size() > 1024) {
    key = KeyForPrefix(reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size());
  }
  // The file is the prefix, then a header flagged both first and last (a one-piece set), then the
  // 7 payload bytes that payload_length declares.
  return prefix + SerializeHeader(h, kFlagFirst | kFlagLast, key) + "payload";
}

// Each test gets a fresh temporary folder, list, folder history and message recorder.
class RenameListTest : public ::testing::Test {
 protected:
  // Lists the folder with the given filter and checks that it was listed.
  void ListAll(const std::string& filter = "*.*") {
    // List takes the folder text by reference and may rewrite it
    // (FilterAndFolderTextWithoutSeparator shows a separator being added), so a copy is passed to
    // keep dir.folder() intact.
    std::string text = dir.folder();
    ASSERT_TRUE(list.List(text, history, filter));
  }

  TempDir dir;
  RenameList list;
  std::vector<std::string> history;
  ScriptedMessages messages;
};

TEST_F(RenameListTest, ExampleFolderEndToEndWithTwoUndos) {
  dir.Write("x.000", Piece("movie.000"));
  dir.Write("readme.txt", "not a piece");
  EXPECT_FALSE(list.start_enabled());
  EXPECT_FALSE(list.undo_enabled());

  std::vector<size_t> added;
  std::string text = dir.folder();
  ASSERT_TRUE(list.List(text, history, "*.*", [&](size_t i) { added.push_back(i); }));
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "readme.txt", "x.000"}));
  EXPECT_EQ(added, (std::vector<size_t>{1, 2}));
  EXPECT_TRUE(list.start_enabled());
  EXPECT_FALSE(list.undo_enabled());

  std::vector<size_t> done;
  list.Start(messages, /*announce_end=*/true, [&](size_t i) { done.push_back(i); });
  // A file with no readable header gets "UnKnown" and keeps its name, while the piece takes its
  // internal name; the callback saw both lines.
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "readme.txt > \"UnKnown\"", "x.000 > movie.000"}));
  EXPECT_EQ(done, (std::vector<size_t>{1, 2}));
  EXPECT_FALSE(dir.Exists("x.000"));
  EXPECT_EQ(dir.Read("movie.000"), Piece("movie.000"));
  EXPECT_FALSE(list.start_enabled());
  EXPECT_TRUE(list.undo_enabled());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "作業が終了しました");
  EXPECT_EQ(messages.shown[0].caption, "情報");
  EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);

  // The first Undo reverses each rename and writes the line the other way round; Undo stays
  // enabled, so the second Undo below renames the file back to movie.000.
  list.Undo(messages, /*announce_end=*/false);
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "readme.txt > \"UnKnown\"", "movie.000 > x.000"}));
  EXPECT_TRUE(dir.Exists("x.000"));
  EXPECT_FALSE(dir.Exists("movie.000"));
  EXPECT_TRUE(list.undo_enabled());

  list.Undo(messages, /*announce_end=*/false);
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "readme.txt > \"UnKnown\"", "x.000 > movie.000"}));
  EXPECT_TRUE(dir.Exists("movie.000"));
  EXPECT_FALSE(dir.Exists("x.000"));
  EXPECT_EQ(messages.shown.size(), 1u);  // no notice with the setting off
}

// Both pieces carry the same internal name; the trailing "a" and "b" bytes tell the files apart,
// showing the second rename fails rather than overwriting the first.
TEST_F(RenameListTest, SameInternalNameTwiceFailsOnTheSecondAndReplacesNothing) {
  dir.Write("a.000", Piece("movie.000") + "a");
  dir.Write("b.000", Piece("movie.000") + "b");
  ListAll();
  list.Start(messages, false);
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "a.000 > movie.000", "b.000 > \"Failed\""}));
  EXPECT_EQ(dir.Read("movie.000"), Piece("movie.000") + "a");
  EXPECT_EQ(dir.Read("b.000"), Piece("movie.000") + "b");
}

// A file already under its internal name is reported as renamed, with the same name on both sides.
TEST_F(RenameListTest, FileThatAlreadyHasItsInternalNameCountsAsRenamed) {
  dir.Write("movie.000", Piece("movie.000"));
  ListAll();
  list.Start(messages, false);
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "movie.000 > movie.000"}));
  EXPECT_EQ(dir.Read("movie.000"), Piece("movie.000"));
}

// A file removed between List and Start becomes "Not Found"; the other files still get renamed.
TEST_F(RenameListTest, FileDeletedAfterListingIsNotFound) {
  dir.Write("x.000", Piece("movie.000"));
  dir.Write("y.000", Piece("movie.001"));
  ListAll();
  std::remove(dir.path("x.000").c_str());
  list.Start(messages, false);
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "x.000 > \"Not Found\"", "y.000 > movie.001"}));
}

// Each case runs in a fresh "in" folder inside outer, so a rename that escaped would show up in
// outer itself. Only the last path component of the internal name is used, with both "/" and "\\"
// taken as separators, but a 0x5C trail byte inside a code page 932 character is not. "..", an
// empty name and invalid code page 932 fail, and the line shows the name converted for display.
TEST_F(RenameListTest, InternalNamesNeverLeaveTheFolder) {
  const struct {
    std::string internal;  // code page 932 bytes in the header
    std::string line;      // the line after the run
    std::string new_name;  // "" when the file keeps its name
  } cases[] = {
      {"../escape.000", "p.000 > escape.000", "escape.000"},
      {"sub/inner.000", "p.000 > inner.000", "inner.000"},
      {"..\\win.000", "p.000 > win.000", "win.000"},
      {"\x95\x5C.000", "p.000 > \xE8\xA1\xA8.000", "\xE8\xA1\xA8.000"},  // 表: 0x5C trail byte
      {"..", "p.000 > \"Failed\"", ""},
      {"", "p.000 > \"Failed\"", ""},
      {"bad\x83", "p.000 > \"Failed\"", ""},  // not valid code page 932
  };
  for (const auto& c : cases) {
    TempDir outer;
    const std::string folder = outer.path("in") + "/";
    std::filesystem::create_directory(folder);
    const std::string piece = Piece(c.internal);
    outer.Write("in/p.000", piece);
    RenameList l;
    std::string text = folder;
    ASSERT_TRUE(l.List(text, history, "*.*"));
    l.Start(messages, false);
    EXPECT_EQ(l.lines(), (Lines{folder, c.line})) << c.line;
    // A failed case leaves the bytes under p.000; a successful one moves them unchanged to the new
    // name.
    const std::string expected_name = c.new_name.empty() ? "p.000" : c.new_name;
    EXPECT_EQ(outer.Read("in/" + expected_name), piece) << c.line;
    EXPECT_FALSE(outer.Exists("escape.000"));
  }
}

TEST_F(RenameListTest, NamesHoldingTheSeparatorFailAndKeepTheirNames) {
  // A listed name or an internal name with " > " would make a line that the undo splits in the
  // wrong place.
  const std::string odd_piece = Piece("movie.000");
  // The internal name "x > y.001" would put the separator into the line, so this piece fails too.
  const std::string odd_internal = Piece("x > y.001");
  dir.Write("a > b.000", odd_piece);
  dir.Write("c.001", odd_internal);
  dir.Write("d.002", Piece("movie.002"));
  ListAll();
  list.Start(messages, false);
  const Lines after_start = {dir.folder(), "a > b.000 > \"Failed\"", "c.001 > \"Failed\"",
                             "d.002 > movie.002"};
  EXPECT_EQ(list.lines(), after_start);
  EXPECT_EQ(dir.Read("a > b.000"), odd_piece);
  EXPECT_EQ(dir.Read("c.001"), odd_internal);
  EXPECT_FALSE(dir.Exists("movie.000"));
  EXPECT_FALSE(dir.Exists("x > y.001"));

  // The undo leaves the failed lines and their files alone, and the history keeps only the
  // rename that was made.
  list.Undo(messages, false);
  EXPECT_EQ(list.lines(),
            (Lines{after_start[0], after_start[1], after_start[2], "movie.002 > d.002"}));
  EXPECT_EQ(dir.Read("a > b.000"), odd_piece);
  EXPECT_TRUE(dir.Exists("d.002"));
  list.SaveHistory(dir.path("h.rnh"));
  // The saved history keeps the folder line and only the one line of a rename that happened; the
  // two failed lines are not written.
  EXPECT_EQ(dir.Read("h.rnh"), dir.folder() + "\r\nmovie.002 > d.002\r\n");
}

// The folder is case-sensitive here, so both names are listed and both pieces get their own
// internal names.
TEST_F(RenameListTest, NamesThatDifferOnlyInCaseAreBothListedAndRenamed) {
  dir.Write("P.000", Piece("movie.000"));
  dir.Write("p.000", Piece("movie.001"));
  ListAll();
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "P.000", "p.000"}));
  list.Start(messages, false);
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "P.000 > movie.000", "p.000 > movie.001"}));
  EXPECT_EQ(dir.Read("movie.001"), Piece("movie.001"));
}

TEST_F(RenameListTest, HeaderBeyondTheSearchedBytesIsUnknown) {
  // A prefix long enough that the header starts inside the first 5,500,000 bytes but ends past
  // them, and one that leaves room for it.
  const std::string near_end(kInternalNameSearchBytes - 40, '\x11');
  const std::string inside(kInternalNameSearchBytes - 200, '\x11');
  dir.Write("far.000", Piece("movie.000", near_end));
  dir.Write("near.000", Piece("movie.001", inside));
  ListAll();
  list.Start(messages, false);
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "far.000 > \"UnKnown\"", "near.000 > movie.001"}));
}

TEST_F(RenameListTest, ReadInternalNameReportsNewerFormatAsUnknown) {
  std::string piece = Piece("movie.000");
  // With no prefix, byte 8 of the file is the header's version byte; a value of 1 makes
  // ReadInternalName return no name, just as an empty file does.
  piece[8] = 1;  // version byte
  dir.Write("v.000", piece);
  EXPECT_EQ(ReadInternalName(dir.path("v.000")), std::nullopt);
  dir.Write("empty", "");
  EXPECT_EQ(ReadInternalName(dir.path("empty")), std::nullopt);
  // A missing file throws FsError rather than returning no name, so a read failure is kept apart
  // from a file without a header.
  EXPECT_THROW(ReadInternalName(dir.path("missing")), FsError);
}

// The filter matches the extension in either case ("b.BMP"), and the directory "d.bmp" is not
// listed. The folder text gains its trailing separator and goes to the front of the history.
TEST_F(RenameListTest, FilterAndFolderTextWithoutSeparator) {
  dir.Write("a.bmp", "x");
  dir.Write("b.BMP", "x");
  dir.Write("c.jpg", "x");
  std::filesystem::create_directory(dir.path("d.bmp"));
  std::string text = dir.path("");
  text.pop_back();  // no trailing separator
  history = {"/other/"};
  ASSERT_TRUE(list.List(text, history, "*.bmp"));
  EXPECT_EQ(text, dir.folder());
  EXPECT_EQ(history, (Lines{dir.folder(), "/other/"}));
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), "a.bmp", "b.BMP"}));

  // An entry already in the history stays where it is.
  history = {"/other/", dir.folder()};
  ASSERT_TRUE(list.List(text, history, "*.bmp"));
  EXPECT_EQ(history, (Lines{"/other/", dir.folder()}));
}

// An empty filter lists every file, including dot files and files without an extension, but still
// no directories.
TEST_F(RenameListTest, AnEmptyFilterListsEveryFile) {
  // A first start without "Extend.ini" leaves the filter field empty.
  dir.Write("a.bmp", "x");
  dir.Write("noextension", "x");
  dir.Write(".hidden", "x");
  std::filesystem::create_directory(dir.path("sub"));
  ListAll("");
  EXPECT_EQ(list.lines(), (Lines{dir.folder(), ".hidden", "a.bmp", "noextension"}));
  EXPECT_TRUE(list.start_enabled());
}

// A List that fails returns false and leaves the old lines and buttons as they were.
TEST_F(RenameListTest, MissingFolderKeepsTheListAndEmptyFolderKeepsTheButtons) {
  dir.Write("x.000", Piece("movie.000"));
  ListAll();
  list.Start(messages, false);
  const Lines after_start = list.lines();

  std::string missing = dir.path("missing/");
  EXPECT_FALSE(list.List(missing, history, "*.*"));
  EXPECT_EQ(list.lines(), after_start);
  // Step 6 still applies to the old list.
  EXPECT_TRUE(list.start_enabled());
  EXPECT_FALSE(list.undo_enabled());

  // Back in the "after start" state, a listing that finds no file keeps the buttons.
  TempDir empty;
  // Start runs again on the already renamed list, so the buttons are in a known state before the
  // empty listing.
  list.Start(messages, false);
  const bool start = list.start_enabled(), undo = list.undo_enabled();
  std::string text = empty.folder();
  ASSERT_TRUE(list.List(text, history, "*.*"));
  EXPECT_EQ(list.lines(), Lines{empty.folder()});
  EXPECT_EQ(list.start_enabled(), start);
  EXPECT_EQ(list.undo_enabled(), undo);
}

// Start and Undo each show the same warning, both on a list never filled and on one holding only
// the folder line; undo stays disabled.
TEST_F(RenameListTest, RunsOnAListWithoutFilesShowTheError) {
  for (bool listed : {false, true}) {
    RenameList l;
    ScriptedMessages m;
    if (listed) {
      TempDir empty;
      std::string text = empty.folder();
      ASSERT_TRUE(l.List(text, history, "*.*"));
    }
    l.Start(m, true);
    l.Undo(m, true);
    ASSERT_EQ(m.shown.size(), 2u);
    for (const Message& shown : m.shown) {
      EXPECT_EQ(shown.text, "ReNameするファイルが見つかりません");
      EXPECT_EQ(shown.caption, "エラー");
      EXPECT_EQ(shown.icon, MessageIcon::Warning);
    }
    EXPECT_FALSE(l.undo_enabled());
  }
}

// gone.000 is removed after listing, so its "Not Found" line is left out of the saved history. A
// loaded history enables undo, not start.
TEST_F(RenameListTest, HistoryRoundTrip) {
  dir.Write("x.000", Piece("movie.000"));
  dir.Write("readme.txt", "text");
  dir.Write("gone.000", Piece("movie.001"));
  ListAll();
  std::remove(dir.path("gone.000").c_str());
  list.Start(messages, false);

  TempDir store;
  list.SaveHistory(store.path("list.rnh"));
  EXPECT_EQ(store.Read("list.rnh"), dir.folder() + "\r\nx.000 > movie.000\r\n");

  RenameList loaded;
  loaded.LoadHistory(store.path("list.rnh"));
  EXPECT_EQ(loaded.lines(), (Lines{dir.folder(), "x.000 > movie.000"}));
  EXPECT_TRUE(loaded.undo_enabled());
  EXPECT_FALSE(loaded.start_enabled());
  loaded.Undo(messages, false);
  EXPECT_EQ(loaded.lines(), (Lines{dir.folder(), "movie.000 > x.000"}));
  EXPECT_EQ(dir.Read("x.000"), Piece("movie.000"));
  EXPECT_FALSE(dir.Exists("movie.000"));
}

// LoadHistory keeps every line, so the list has 9 lines: the folder plus the 8 below. On undo,
// lines without " > ", status lines and invalid code page 932 are left alone or fail. "../../x >
// ../y" is cut down to "y > x" inside in/. "z > ../victim" looks for in/victim, which does not
// exist, so the file outside is untouched; ".." is not found either.
TEST_F(RenameListTest, HistoryNamesNeverLeaveTheFolderAndGarbageStays) {
  TempDir outer;
  const std::string folder = outer.path("in") + "/";
  std::filesystem::create_directory(folder);
  outer.Write("in/y", "y");
  outer.Write("in/b", "b");
  outer.Write("victim", "outside");
  outer.Write("in/z", "z");
  const std::string history_bytes = folder + "\r\n" +
                                    "garbage line\r\n"
                                    "\r\n"
                                    "../../x > ../y\r\n"
                                    "a > \"Failed\"\r\n"
                                    "c > \"UnKnown\"\r\n"
                                    "b > bad\x83\r\n"
                                    "z > ../victim\r\n"
                                    "q > ..\r\n";
  outer.Write("h.rnh", history_bytes);
  list.LoadHistory(outer.path("h.rnh"));
  ASSERT_EQ(list.size(), 9u);
  list.Undo(messages, false);
  const Lines lines = list.lines();
  EXPECT_EQ(lines[1], "garbage line");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "y > x");
  EXPECT_EQ(lines[4], "a > \"Failed\"");
  EXPECT_EQ(lines[5], "c > \"UnKnown\"");
  EXPECT_EQ(lines[6], Cp932ToUtf8ForDisplay("bad\x83") + " > \"Failed\"");
  EXPECT_EQ(lines[7], "victim > \"Not Found\"");
  EXPECT_EQ(lines[8], ".. > \"Not Found\"");
  EXPECT_EQ(outer.Read("in/x"), "y");
  EXPECT_EQ(outer.Read("in/b"), "b");
  EXPECT_EQ(outer.Read("victim"), "outside");
  EXPECT_EQ(outer.Read("in/z"), "z");
  EXPECT_FALSE(outer.Exists("x"));
}

TEST_F(RenameListTest, UndecodableHistoryLinesAreSavedAsTheyWere) {
  // The undecodable line is written back byte for byte, but "plain", which has no " > ", is not
  // written.
  const std::string bytes = dir.folder() + "\r\nb > bad\x83\r\nplain\r\n";
  dir.Write("h.rnh", bytes);
  list.LoadHistory(dir.path("h.rnh"));
  list.SaveHistory(dir.path("copy.rnh"));
  EXPECT_EQ(dir.Read("copy.rnh"), dir.folder() + "\r\nb > bad\x83\r\n");
}

TEST_F(RenameListTest, SaveRefusesNamesOutsideCodePage932AndEmptyList) {
  // The name "café.000" is in UTF-8 bytes and has no code page 932 form, so SaveHistory throws
  // EncodingError and creates no file.
  dir.Write("caf\xC3\xA9.000", Piece("movie.000"));
  ListAll();
  list.Start(messages, false);
  EXPECT_EQ(list.lines()[1], "caf\xC3\xA9.000 > movie.000");
  EXPECT_THROW(list.SaveHistory(dir.path("h.rnh")), EncodingError);
  EXPECT_FALSE(dir.Exists("h.rnh"));

  RenameList empty;
  // A list with no lines has no folder line to write, and SaveHistory throws std::out_of_range.
  EXPECT_THROW(empty.SaveHistory(dir.path("e.rnh")), std::out_of_range);
  EXPECT_EQ(dir.Read("e.rnh"), "");
}

// A history holding only a folder line replaces the lines but leaves the buttons as the listing
// set them.
TEST_F(RenameListTest, LoadingAOneLineHistoryKeepsTheButtons) {
  dir.Write("x.000", Piece("movie.000"));
  ListAll();
  dir.Write("h.rnh", "/somewhere/\r\n");
  list.LoadHistory(dir.path("h.rnh"));
  EXPECT_EQ(list.lines(), Lines{"/somewhere/"});
  EXPECT_TRUE(list.start_enabled());
  EXPECT_FALSE(list.undo_enabled());
}

// Makes zero-padded three-digit names such as "x.007"; the 32-byte buffer is enough for the short
// bases used here.
std::string Numbered(const char* base, int i) {
  char name[32];
  std::snprintf(name, sizeof name, "%s.%03d", base, i);
  return name;
}

// With a journal, the history holds the line of every rename before the rename happens: a disk
// that fills part way stops the run at that point, naming the history, and the history then
// names exactly the files that were renamed, so that its undo gives every one its name back.
TEST_F(RenameListTest, AJournalNamesEveryRenameBeforeItHappens) {
  constexpr int kFiles = 300;  // more than one group of lines made durable together
  for (int i = 0; i < kFiles; ++i) dir.Write(Numbered("x", i), Piece(Numbered("movie", i)));
  ListAll();
  TempDir store;
  const std::string history = store.path("list.rnh");
  int history_writes = 0;
  // The third write to the history file fails with ENOSPC: the first is the folder line and the
  // second the first group of lines, so only that group is on disk.
  File::SetWriteFaultForTesting([&](const std::string& path, uint64_t, size_t) {
    // The folder line, the first group's lines, then the disk is full.
    return path == history && ++history_writes == 3 ? ENOSPC : 0;
  });
  std::string text;
  try {
    // The journal starts with the list's folder line, and the FsError from the failed write leaves
    // Start with the message quoted below.
    RenameJournal journal(history, false, list.line(0));
    list.Start(messages, false, {}, &journal);
  } catch (const FsError& e) {
    text = e.what();
  }
  File::SetWriteFaultForTesting(nullptr);
  EXPECT_EQ(text, "ファイル " + history +
                      " の書き込み中: ディスクがいっぱいです。履歴にはそれまでに名前を変えた"
                      "ファイルがすべて書かれています。残りのファイルの名前は変えていません");
  std::string expected = dir.folder() + "\r\n";
  int renamed = 0;
  for (int i = 0; i < kFiles; ++i) {
    if (dir.Exists(Numbered("movie", i))) {
      ++renamed;
      expected += Numbered("x", i) + " > " + Numbered("movie", i) + "\r\n";
    } else {
      EXPECT_TRUE(dir.Exists(Numbered("x", i))) << i;
    }
  }
  // 256 files were renamed, the lines of the group written before the disk filled; every other
  // file still has its x name.
  EXPECT_EQ(renamed, 256);
  EXPECT_EQ(store.Read("list.rnh"), expected);

  // Undoing from the history as written restores every renamed file, leaving none unrestored.
  RenameList undo;
  undo.LoadHistory(history);
  undo.Undo(messages, false);
  EXPECT_EQ(undo.left_unrestored(), 0u);
  for (int i = 0; i < kFiles; ++i) EXPECT_TRUE(dir.Exists(Numbered("x", i))) << i;
}

// Lines of renames that did not happen are taken back: a second file with the same internal
// name, and the files after a stop (Ctrl-C on the command line).
TEST_F(RenameListTest, AJournalKeepsOnlyTheRenamesThatHappened) {
  // b.000 shares a.000's internal name, so its rename fails and its journal line must be taken
  // back.
  dir.Write("a.000", Piece("movie.000"));
  dir.Write("b.000", Piece("movie.000"));
  dir.Write("c.000", Piece("movie.001"));
  dir.Write("d.000", Piece("movie.002"));
  dir.Write("e.000", Piece("movie.003"));
  ListAll();
  TempDir store;
  struct Stop {};
  try {
    RenameJournal journal(store.path("list.rnh"), false, list.line(0));
    list.Start(
        messages, false,
        [](size_t line) {
          if (line == 3) throw Stop{};
        },
        &journal);
    ADD_FAILURE() << "not stopped";
  } catch (const Stop&) {
  }
  EXPECT_EQ(store.Read("list.rnh"),
            dir.folder() + "\r\na.000 > movie.000\r\nc.000 > movie.001\r\n");
  EXPECT_TRUE(dir.Exists("b.000") && dir.Exists("d.000") && dir.Exists("e.000"));
}

// A history whose last line lost its end (a disk that filled, a kill) may name a file it never
// meant ("movie.0" for "movie.000"): the undo refuses that line and says a file is left.
TEST_F(RenameListTest, UndoRefusesACutLastLine) {
  // The history's last line has no CRLF, so CutLine reports it. Undo marks it "Failed" and counts
  // one file left, leaving movie.0, which belongs to someone else, alone.
  dir.Write("movie.000", Piece("movie.000"));
  dir.Write("movie.0", "somebody else's file");
  TempDir store;
  store.Write("list.rnh", dir.folder() + "\r\nx.000 > movie.000\r\ny.000 > movie.0");
  RenameList undo;
  undo.LoadHistory(store.path("list.rnh"));
  EXPECT_EQ(undo.CutLine(), "y.000 > movie.0");
  undo.Undo(messages, false);
  EXPECT_EQ(undo.lines(),
            (Lines{dir.folder(), "movie.000 > x.000", "y.000 > movie.0 > \"Failed\""}));
  EXPECT_EQ(undo.left_unrestored(), 1u);
  EXPECT_EQ(dir.Read("movie.0"), "somebody else's file");
  EXPECT_FALSE(dir.Exists("y.000"));
}

// A history is never saved over a file that the list names, whatever its name there.
TEST_F(RenameListTest, AHistoryIsNeverAFileOfTheList) {
  dir.Write("x.000", Piece("movie.000"));
  dir.Write("readme.txt", "notes");
  ListAll();
  list.Start(messages, false);
  TempDir store;
  // The hard link gives the listed file a second name in another folder, so the refusal must go by
  // the file itself, not by its path.
  std::filesystem::create_hard_link(dir.path("readme.txt"), store.path("notes.rnh"));
  for (const std::string& output :
       {dir.path("readme.txt"), dir.path("movie.000"), store.path("notes.rnh")}) {
    // NamedPaths covers listed names as well as the names the renames gave, so readme.txt,
    // movie.000 and the linked notes.rnh are all refused.
    const std::optional<std::string> refusal = OutputIsInputRefusal(output, list.NamedPaths());
    ASSERT_TRUE(refusal.has_value()) << output;
    EXPECT_NE(refusal->find("この処理で読むファイル"), std::string::npos);
  }
  EXPECT_FALSE(OutputIsInputRefusal(store.path("new.rnh"), list.NamedPaths()).has_value());
  EXPECT_EQ(dir.Read("readme.txt"), "notes");
}

// ".rnh" is added only when the last path component has no extension; the dot in the folder name
// "a.b" does not count.
TEST(WithHistoryExtensionTest, AppendsOnlyWithoutExtension) {
  EXPECT_EQ(WithHistoryExtension("/tmp/list"), "/tmp/list.rnh");
  EXPECT_EQ(WithHistoryExtension("/tmp/list.txt"), "/tmp/list.txt");
  EXPECT_EQ(WithHistoryExtension("/tmp/a.b/list"), "/tmp/a.b/list.rnh");
  EXPECT_EQ(WithHistoryExtension("/tmp/list.rnh"), "/tmp/list.rnh");
}

}  // namespace
}  // namespace vornadel
