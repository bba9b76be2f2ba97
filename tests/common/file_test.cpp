/*
 * Tests the File wrapper and the whole-file and file-system helpers built on it. A File comes from
 * a named constructor and carries a position: Read, Write and Seek move it, while ReadAt and
 * WriteAt do not. Failures surface as FsError, whose text names the file and whose error_number
 * keeps the errno. The static SetWriteFaultForTesting hook returns an errno for a chosen path and
 * offset; each test installs it and clears it with nullptr before checking. Other tests cover
 * outputs refusing links and special files, busy outputs, and file identity that follows the open
 * file rather than its name.
 */
#include "common/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "common/fs_error.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace vornadel {
namespace {

using vornadel::testing::TempDir;

// Runs f and returns the what() text of a thrown FsError, or a marker when nothing was thrown.
// Exceptions of other types pass through.
template <typename F>
std::string FsErrorText(F&& f) {
  try {
    f();
  } catch (const FsError& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(File, WritesReadsAndSeeks) {
  TempDir dir;
  const std::string path = dir.path("a.bin");
  {
    File f = File::Create(path);
    f.Write("hello world");
    // WriteAt rewrites the first byte without moving the position, which stays at 11 after the
    // 11-byte Write.
    f.WriteAt(0, "J", 1);
    EXPECT_EQ(f.Position(), 11u);
    EXPECT_EQ(f.Size(), 11u);
    f.Close();
    EXPECT_FALSE(f.is_open());
  }
  File f = File::OpenRead(path);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 5), 5u);
  EXPECT_EQ(std::string(buf, 5), "Jello");
  // Asking for 16 bytes at offset 6 returns only the 5 left in the 11-byte file.
  EXPECT_EQ(f.ReadAt(6, buf, 16), 5u);
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_EQ(f.Position(), 5u);  // ReadAt does not move the position
  f.Seek(9);
  // From offset 9 only 2 bytes remain. The next Read at the end returns 0 rather than failing.
  EXPECT_EQ(f.Read(buf, 16), 2u);
  EXPECT_EQ(f.Read(buf, 16), 0u);
  f.Seek(8);
  // ReadExact throws when fewer bytes remain than asked: only 3 are left at offset 8 against 4
  // asked.
  EXPECT_EQ(FsErrorText([&] { f.ReadExact(buf, 4); }), "ストリームからの読み込みエラー");
}

TEST(File, ReadWriteTruncatesAndWritesBeyondFourGiB) {
  TempDir dir;
  const std::string path = dir.path("big.bin");
  WriteWholeFile(path, "0123456789");
  File f = File::OpenReadWrite(path);
  f.Truncate(4);
  EXPECT_EQ(f.Size(), 4u);
  // A sparse write past 4 GiB checks 64-bit offsets.
  const uint64_t far = (uint64_t{1} << 32) + 5;
  f.WriteAt(far, "xy", 2);
  EXPECT_EQ(f.Size(), far + 2);
  char buf[2];
  EXPECT_EQ(f.ReadAt(far, buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "xy");
  f.Close();
}

TEST(File, OpenAndCreateErrors) {
  TempDir dir;
  const std::string missing = dir.path("missing.txt");
  EXPECT_EQ(FsErrorText([&] { File::OpenRead(missing); }), "ファイル " + missing + " は開けません");
  EXPECT_EQ(FsErrorText([&] { File::OpenReadWrite(missing); }),
            "ファイル " + missing + " は開けません");
  const std::string bad = dir.path("no/such/folder.txt");
  EXPECT_EQ(FsErrorText([&] { File::Create(bad); }), "ファイル " + bad + " を作成できません");
  // A folder is not a file.
  EXPECT_EQ(FsErrorText([&] { File::OpenRead(dir.folder()); }),
            "ファイル " + dir.folder() + " は開けません");
  try {
    File::OpenRead(missing);
  } catch (const FsError& e) {
    // The error keeps the errno of the failed open, which is ENOENT for a missing file.
    EXPECT_EQ(e.error_number(), ENOENT);
  }
}

TEST(File, WriteFaultReportsDiskFull) {
  TempDir dir;
  const std::string path = dir.path("full.bin");
  std::vector<uint64_t> offsets;
  // Fails writes to this path only, and only at offset 4 or later, with ENOSPC. The recorded
  // offsets show each Write is tried once at its start offset.
  File::SetWriteFaultForTesting([&](const std::string& p, uint64_t offset, size_t) {
    if (p != path) return 0;
    offsets.push_back(offset);
    return offset >= 4 ? ENOSPC : 0;
  });
  File f = File::Create(path);
  f.Write("abcd");
  const std::string text = FsErrorText([&] { f.Write("efgh"); });
  File::SetWriteFaultForTesting(nullptr);
  EXPECT_EQ(text, "ディスクがいっぱいです");
  // The first Write at 0 succeeds and the second at 4 fails, so the file stays 4 bytes long.
  EXPECT_EQ(offsets, (std::vector<uint64_t>{0, 4}));
  EXPECT_EQ(f.Size(), 4u);
  f.Close();
}

TEST(File, AppendOnlyWritesLandAtTheEndAfterSomeoneElseCutTheFileShort) {
  TempDir dir;
  File f = File::Create(dir.path("a.bin"));
  // After SetAppendOnly each write lands at the current end of the file, whatever the position.
  f.SetAppendOnly();
  f.Write("0123456789");
  std::filesystem::resize_file(dir.path("a.bin"), 4);  // another process cuts it short
  f.Write("ab");
  // 6 = the 4 bytes left by the cut plus the 2 written.
  EXPECT_EQ(f.Size(), 6u);  // no hole of zeros: the size shows the loss
  f.Truncate(2);            // cutting back still works
  f.Write("cd");
  f.Close();
  // Truncate(2) keeps "01", and "cd" is then appended after it.
  EXPECT_EQ(dir.Read("a.bin"), "01cd");
}

TEST(File, DestructorClosesAndMoveTransfersOwnership) {
  TempDir dir;
  File a = File::Create(dir.path("m.bin"));
  File b = std::move(a);
  // The moved-from File reports that it is not open; the open file now belongs to b.
  EXPECT_FALSE(a.is_open());
  EXPECT_TRUE(b.is_open());
  EXPECT_EQ(b.path(), dir.path("m.bin"));
  b.Write("z");
  File c;
  c = std::move(b);
  c.Close();
  c.Close();  // closing twice is harmless
  EXPECT_EQ(dir.Read("m.bin"), "z");
}

TEST(WholeFile, RoundTripsBytes) {
  TempDir dir;
  // Holds a NUL, 0x1A, CR LF and 0xFF, so any text-mode or C-string handling would change the
  // bytes.
  std::string bytes("\0\x1A\r\n\xFF", 5);
  bytes += std::string(100000, 'q');
  WriteWholeFile(dir.path("w.bin"), bytes);
  EXPECT_EQ(ReadWholeFile(dir.path("w.bin")), bytes);
  // An empty write gives an empty file, not an error.
  WriteWholeFile(dir.path("w.bin"), "");
  EXPECT_EQ(ReadWholeFile(dir.path("w.bin")), "");
  EXPECT_THROW(ReadWholeFile(dir.path("nope")), FsError);
}

// A file written whole never shows a part of its new contents under its name: a full disk
// leaves what was there (or nothing), no temporary file stays behind, and the report names the
// file and says what became of it.
TEST(WholeFile, AFailedWriteLeavesWhatWasUnderTheName) {
  struct Case {
    const char* label;
    bool existed;
    std::string aftermath;
  };
  const Case cases[] = {
      {"replacing a file", true, "元のファイルはそのままです"},
      {"a new file", false, "ファイルは作成していません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = dir.path("index.html");
    if (c.existed) dir.Write("index.html", "the old page");
    // Any write whose end would pass byte 4 fails, so the 10,000 bytes can never be written whole.
    File::SetWriteFaultForTesting([](const std::string&, uint64_t offset, size_t n) {
      return offset + n > 4 ? ENOSPC : 0;  // room for 4 bytes
    });
    const std::string text = FsErrorText([&] { WriteWholeFile(path, std::string(10'000, 'x')); });
    File::SetWriteFaultForTesting(nullptr);
    // The message names the file and the disk-full reason, then what became of the name, which
    // differs between the two cases.
    EXPECT_EQ(text, "ファイル " + path + " の書き込み中: ディスクがいっぱいです。" + c.aftermath);
    EXPECT_EQ(dir.Exists("index.html"), c.existed);
    if (c.existed) {
      EXPECT_EQ(dir.Read("index.html"), "the old page");
    }
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.folder())) {
      ++entries;
    }
    // Only the old file stays, or nothing, so the failed write leaves no temporary file behind.
    EXPECT_EQ(entries, c.existed ? 1u : 0u);
  }
}

TEST(WholeFile, ReplacesOnlyWhatMayBeReplacedAndKeepsThePermissions) {
  TempDir dir;
  const std::string path = dir.path("list.err");
  dir.Write("list.err", "old");
  ::chmod(path.c_str(), 0640);
  // With replace=false an existing name is refused and its contents stay.
  EXPECT_EQ(FsErrorText([&] { WriteWholeFile(path, "new", /*replace=*/false); }),
            "ファイル " + path + " を作成できません");
  EXPECT_EQ(dir.Read("list.err"), "old");
  WriteWholeFile(path, "new");
  EXPECT_EQ(dir.Read("list.err"), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A link under the name is never followed nor replaced; a file being written is busy.
  dir.Write("target.txt", "not yours");
  std::filesystem::create_symlink(dir.path("target.txt"), dir.path("link.err"));
  // Writing through a link is refused; the link stays a link and its target is untouched.
  EXPECT_EQ(FsErrorText([&] { WriteWholeFile(dir.path("link.err"), "x"); }),
            "ファイル " + dir.path("link.err") + " を作成できません");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.err")));
  EXPECT_EQ(dir.Read("target.txt"), "not yours");
  // While a file opened with OpenToContinue is open, WriteWholeFile on that name is refused as
  // busy, and the contents stay until Close.
  File busy = File::OpenToContinue(path);
  EXPECT_EQ(FsErrorText([&] { WriteWholeFile(path, "other"); }),
            "ファイル " + path + " は他の処理で使用中です");
  busy.Close();
  EXPECT_EQ(dir.Read("list.err"), "new");
}

TEST(FileSystem, ExistenceSizeAndDelete) {
  TempDir dir;
  dir.Write("f.txt", "12345");
  EXPECT_TRUE(FileExists(dir.path("f.txt")));
  EXPECT_FALSE(FolderExists(dir.path("f.txt")));
  EXPECT_TRUE(FolderExists(dir.folder()));
  EXPECT_FALSE(FileExists(dir.folder()));
  // An empty path is neither a file nor a folder.
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FolderExists(""));
  EXPECT_EQ(FileSizeOrMinusOne(dir.path("f.txt")), 5);
  EXPECT_EQ(FileSizeOrMinusOne(dir.path("none")), -1);
  // -1 covers both a missing path and a path that is not a regular file.
  EXPECT_EQ(FileSizeOrMinusOne(dir.folder()), -1);
  EXPECT_TRUE(DeleteFileQuietly(dir.path("f.txt")));
  EXPECT_FALSE(FileExists(dir.path("f.txt")));
  // Deleting a file that is already gone returns false instead of throwing.
  EXPECT_FALSE(DeleteFileQuietly(dir.path("f.txt")));
}

TEST(FileSystem, CreateFoldersMakesMissingParents) {
  TempDir dir;
  CreateFolders(dir.path("a/b/c/"));
  EXPECT_TRUE(FolderExists(dir.path("a/b/c")));
  CreateFolders(dir.path("a/b/c"));  // existing: nothing to do
  // A doubled separator behaves as one.
  CreateFolders(dir.path("a//d"));
  EXPECT_TRUE(FolderExists(dir.path("a/d")));
  dir.Write("file", "x");
  // A regular file in the way of a folder path throws FsError, whether it is the parent or the
  // target itself.
  EXPECT_THROW(CreateFolders(dir.path("file/sub")), FsError);
  EXPECT_THROW(CreateFolders(dir.path("file")), FsError);
}

TEST(FileSystem, MoveFileNoReplaceNeverReplaces) {
  TempDir dir;
  dir.Write("from", "new");
  dir.Write("to", "old");
  // errno is cleared first, so the check proves that the call set EEXIST.
  errno = 0;
  EXPECT_FALSE(MoveFileNoReplace(dir.path("from"), dir.path("to")));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(dir.Read("to"), "old");
  EXPECT_EQ(dir.Read("from"), "new");

  EXPECT_TRUE(MoveFileNoReplace(dir.path("from"), dir.path("moved")));
  EXPECT_FALSE(dir.Exists("from"));
  EXPECT_EQ(dir.Read("moved"), "new");

  errno = 0;
  // A missing source fails with ENOENT.
  EXPECT_FALSE(MoveFileNoReplace(dir.path("gone"), dir.path("other")));
  EXPECT_EQ(errno, ENOENT);
}

TEST(FileSystem, LinkFallbackNeverReplaces) {
  TempDir dir;
  dir.Write("from", "new");
  dir.Write("to", "old");
  errno = 0;
  // MoveFileByLink is expected to keep the same rules as MoveFileNoReplace: it refuses an existing
  // target and leaves both files as they were.
  EXPECT_FALSE(MoveFileByLink(dir.path("from"), dir.path("to")));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(dir.Read("to"), "old");
  EXPECT_EQ(dir.Read("from"), "new");
  EXPECT_TRUE(MoveFileByLink(dir.path("from"), dir.path("moved")));
  EXPECT_FALSE(dir.Exists("from"));
  EXPECT_EQ(dir.Read("moved"), "new");
}

TEST(FileSystem, FreeSpace) {
  TempDir dir;
  EXPECT_GT(FreeSpace(dir.folder()), 0);
  // -1 for a missing folder and for an empty path.
  EXPECT_EQ(FreeSpace(dir.path("no/such/folder")), -1);
  EXPECT_EQ(FreeSpace(""), -1);
}

}  // namespace
}  // namespace vornadel

namespace vornadel {
namespace {

using vornadel::testing::TempDir;

// Does the same as FsErrorText, through a std::function.
std::string CreateErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const FsError& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// Outputs never follow a symbolic link, whether it points at a file or nowhere, and never
// write into anything but a regular file; the target of the link stays as it was.
TEST(File, InputsThatAreNotRegularFilesAreRefusedWithoutBlocking) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(dir.path("fifo").c_str(), dir.path("to-fifo").c_str()), 0);
  // A FIFO without a writer would block open() for ever.
  const testing::Watchdog watchdog;
  struct Case {
    std::string path;
    std::string text;
  } cases[] = {
      {dir.path("fifo"), "ファイル " + dir.path("fifo") + " は通常のファイルではありません"},
      {dir.path("to-fifo"), "ファイル " + dir.path("to-fifo") + " は通常のファイルではありません"},
      {"/dev/null", "ファイル /dev/null は通常のファイルではありません"},
      {dir.folder(), "ファイル " + dir.folder() + " は開けません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FsErrorText([&] { File::OpenRead(c.path); }), c.text);
    EXPECT_EQ(FsErrorText([&] { ReadWholeFile(c.path); }), c.text);
    if (c.path != dir.folder()) {
      EXPECT_EQ(FsErrorText([&] { File::OpenReadWrite(c.path); }), c.text);
    }
  }
  // A regular file is read in blocking mode as before.
  dir.Write("plain.txt", "bytes");
  EXPECT_EQ(ReadWholeFile(dir.path("plain.txt")), "bytes");
  // IsSpecialFile is true for the FIFO and the device. It is false for a regular file, a folder, a
  // link to a FIFO and a missing path.
  EXPECT_TRUE(IsSpecialFile(dir.path("fifo")));
  EXPECT_TRUE(IsSpecialFile("/dev/null"));
  for (const std::string& path :
       {dir.path("plain.txt"), dir.folder(), dir.path("to-fifo"), dir.path("missing")}) {
    EXPECT_FALSE(IsSpecialFile(path)) << path;
  }
}

TEST(OutputFile, RefusesLinksAndSpecialFiles) {
  TempDir dir;
  dir.Write("outside.txt", "precious");
  ASSERT_EQ(::symlink(dir.path("outside.txt").c_str(), dir.path("to-file").c_str()), 0);
  ASSERT_EQ(::symlink(dir.path("nowhere").c_str(), dir.path("dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.path("folder").c_str(), 0700), 0);

  struct Case {
    const char* name;
    bool replace;
  };
  // A link to a file and a dangling link, each with and without replace, plus a FIFO and a folder,
  // are all refused with the same create error.
  for (const Case c : {Case{"to-file", true}, Case{"to-file", false}, Case{"dangling", true},
                       Case{"dangling", false}, Case{"fifo", true}, Case{"folder", true}}) {
    SCOPED_TRACE(std::string(c.name) + (c.replace ? " replace" : " new"));
    const std::string path = dir.path(c.name);
    EXPECT_EQ(CreateErrorText([&] { File::CreateOutput(path, c.replace); }),
              "ファイル " + path + " を作成できません");
  }
  EXPECT_EQ(dir.Read("outside.txt"), "precious");
  // The dangling link was not followed, so nothing was created at its target.
  EXPECT_FALSE(dir.Exists("nowhere"));
  // The dangling link is still an entry of the folder, but not a file.
  EXPECT_TRUE(EntryExists(dir.path("dangling")));
  EXPECT_FALSE(FileExists(dir.path("dangling")));
  EXPECT_TRUE(IsSymbolicLink(dir.path("dangling")));
}

TEST(OutputFile, CreateNewNeverReplacesAndCreateReplaces) {
  TempDir dir;
  dir.Write("a.bin", "old contents");
  const std::string path = dir.path("a.bin");
  // CreateNew refuses an existing name and leaves its contents.
  EXPECT_EQ(CreateErrorText([&] { File::CreateNew(path); }),
            "ファイル " + path + " を作成できません");
  EXPECT_EQ(dir.Read("a.bin"), "old contents");
  {
    File f = File::Create(path);
    f.Write("new");
    f.Close();
  }
  EXPECT_EQ(dir.Read("a.bin"), "new");
  File fresh = File::CreateNew(dir.path("b.bin"));
  fresh.Write("b");
  fresh.Close();
  EXPECT_EQ(dir.Read("b.bin"), "b");
}

// A second writer of one output (another run, seen here as a second open file description) is
// refused and the first writer's bytes stay.
TEST(OutputFile, AnOutputBeingWrittenIsRefusedUntilClosed) {
  TempDir dir;
  const std::string path = dir.path("out.bin");
  File first = File::Create(path);
  first.Write("first run");
  // While the first File is open, a second Create on the same name is refused as busy, and the
  // bytes already written stay.
  EXPECT_EQ(CreateErrorText([&] { File::Create(path); }),
            "ファイル " + path + " は他の処理で使用中です");
  EXPECT_EQ(dir.Read("out.bin"), "first run");
  first.Close();
  File second = File::Create(path);
  second.Close();
  // Once the first writer closes, Create succeeds and empties the file.
  EXPECT_EQ(dir.Read("out.bin"), "");
}

TEST(OutputFile, IdentityFollowsTheFileNotTheName) {
  TempDir dir;
  dir.Write("a", "x");
  ASSERT_EQ(::link(dir.path("a").c_str(), dir.path("hard").c_str()), 0);
  ASSERT_EQ(::symlink(dir.path("a").c_str(), dir.path("soft").c_str()), 0);
  dir.Write("copy", "x");
  // SameFile compares the files reached, not the names. A hard link and a symbolic link, even
  // through "./", match the original, while a copy with equal bytes does not.
  EXPECT_TRUE(SameFile(dir.path("a"), dir.path("hard")));
  EXPECT_TRUE(SameFile(dir.path("a"), dir.folder() + "./soft"));
  EXPECT_FALSE(SameFile(dir.path("a"), dir.path("copy")));
  EXPECT_FALSE(SameFile(dir.path("a"), dir.path("missing")));
  // A missing path never matches, not even itself.
  EXPECT_FALSE(SameFile(dir.path("missing"), dir.path("missing")));

  const std::string path = dir.path("out");
  File out = File::Create(path);
  EXPECT_TRUE(out.IsStillAt(path));
  EXPECT_EQ(out.LinkCount(), 1u);
  ASSERT_EQ(::rename(path.c_str(), dir.path("moved").c_str()), 0);
  // After the rename the old name no longer leads to this file, and a new file under that name
  // does not count.
  EXPECT_FALSE(out.IsStillAt(path));
  dir.Write("out", "a replacement under the old name");
  EXPECT_FALSE(out.IsStillAt(path));
  ASSERT_EQ(::unlink(dir.path("moved").c_str()), 0);
  // Unlinking the last name drops the link count of the still-open file to 0.
  EXPECT_EQ(out.LinkCount(), 0u);
  // Identity stays the same across calls even after the file has no name.
  EXPECT_EQ(out.Identity(), out.Identity());
}

}  // namespace
}  // namespace vornadel
