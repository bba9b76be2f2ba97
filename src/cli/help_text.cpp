/*
 * Builds the usage texts: one for the whole program and one per command, looked up by name. The
 * per-command texts sit in a map built once on first use. Most are assembled from shared blocks:
 * kQuestions for commands that ask overwrite or CRC32-list questions, and kExitStatuses for the
 * common statuses. Check lists its own statuses instead. main.cpp prints CommandHelp for a known
 * command only after finding the command in its own table, so every name there needs an entry
 * here.
 */
#include "cli/help_text.h"

#include <map>

namespace vornadel::cli {
namespace {

// Appended to the help of split, restore, mount, resplit, rename and distribute and to
// ProgramHelp. Check writes its own list because its statuses 1, 3 and 4 have other meanings. Each
// line ends in a newline, so the next block appended starts on a fresh line.
const char kExitStatuses[] = R"(Exit status:
  0    success
  1    the operation failed or was refused (its message on standard error)
  2    bad usage (the option or argument at fault is named)
  130  interrupted by Ctrl-C (the files are left as after the window's cancel button)
)";

// Appended only to split, restore and resplit, the commands whose questions concern overwriting or
// the CRC32 list. Each caller adds "\n" after it to leave a blank line before the exit statuses.
const char kQuestions[] =
    R"(Questions (overwrite, CRC32 list) are asked on the terminal when standard input is one;
otherwise -y (--yes) answers them yes, and without it they are refused with exit status 1.
)";

// Entries built with + start from std::string(...). Adding a raw literal to another char array
// would not join the texts, while std::string's operator+ does. Check's entry is one literal and
// converts to std::string on its own.
const std::map<std::string, std::string>& Helps() {
  // A function-local static is built on the first call, once even if two threads call first at the
  // same time, and lives until the program ends, so the returned reference never dangles. Each
  // text is a raw literal that ends at the first closing parenthesis followed by a double quote. A
  // help text may therefore hold quotes and parentheses freely, but never that pair.
  static const std::map<std::string, std::string> helps = {
      {"split", std::string(R"(Usage: vornadel-cli split SOURCE -s MIN[-MAX] [options]

Cuts SOURCE into pieces of random size between MIN and MAX, with a divide log (BASE.log)
and a CRC32 list (BASE.crc). Prints the names of the pieces written.

Options:
  -o, --output DIR        target folder (default: the folder of SOURCE)
  -n, --name BASE         base name of the pieces (default: SOURCE's name without extension)
  -s, --size MIN[-MAX]    piece size in KB ("1,440" or "1440"), or with a unit K, M or G
                          ("-s 1M-2M"); one value means both bounds (1 KB to 2,097,151 KB)
      --letters           name the pieces "aaa", "aab", ... instead of "000", "001", ...
      --ext .EXT          disguising extension: pieces are BASE000.EXT, each starting with
                          an image of that extension from the camouflage folder
      --camouflage DIR    camouflage folder (default: the window's: "camouflage" in the
                          current folder when it holds Vornadel.ini, otherwise in
                          $XDG_CONFIG_HOME/vornadel, ~/.config/vornadel when that is not
                          set); images of 5,120,000 bytes or more are not used
      --rename LEN        rename each piece to LEN (4 to 8) random characters
      --rename-prefix T   text in front of the random characters
      --rename-suffix T   text after the random characters
      --question TEXT     protect the first piece with a question; the answer is read from
      --answer-file FILE  the first line of FILE, or asked twice on the terminal without echo
      --log-only          write the divide log only, no pieces
      --log-dir DIR       folder of the divide log (default: the target folder)
      --crc32 MODE        CRC32 list: auto (default), ask, never
  -y, --yes               answer the questions yes

The answer is never taken from the command line. The divide log keeps the question and the
answer in plain text: keep it as private as the password.

)") + kQuestions + "\n" +
                    kExitStatuses + R"(
Example:
  vornadel-cli split backup.tar -o /mnt/usb/pieces -s 100M-120M --crc32 never
)"},
      {"restore", std::string(R"(Usage: vornadel-cli restore FIRST_PIECE [options]

Joins the set whose first piece is FIRST_PIECE (NAME.000, NAME.aaa or NAME000.EXT) back into
the source file, in the target folder. Prints the path of the restored file.

Options:
  -o, --output DIR        target folder (default: the folder of FIRST_PIECE)
      --delete            restore while deleting the pieces once used; the whole set is
                          checked first and only a sound set is restored; a piece goes only
                          after the output holding it was synced, and only while its name
                          still holds the file that was read
      --resume            continue an interrupted restore while deleting from PIECE (below)
      --answer-file FILE  the answer of a protected set: the first line of FILE (otherwise it
                          is asked on the terminal without echo)
  -y, --yes               answer the questions yes (replace an existing file)

)") + kQuestions + "\n" +
                      kExitStatuses + R"(
Resuming: vornadel-cli restore PIECE --resume [-o DIR] [--delete]
  continues a restore while deleting that was interrupted (its first pieces are gone and the
  output holds them). PIECE is any remaining piece; the remaining pieces must run unbroken up
  to the piece flagged last and are all checked first. The output (default: in the folder of
  PIECE) is continued only when the record that the restore keeps beside it (OUTPUT.vornadel-
  resume) proves the case: the same set, the very same file, no piece missing that the restore
  did not delete, and the bytes it had synced still there. Bytes past what the remaining pieces
  continue from are cut back only when they equal those pieces byte for byte, or were written
  after the last sync; a shorter output is refused. Without that proof nothing is changed.
  Then the restore goes on as with --delete and ends with the whole-file CRC-16 comparison.
  Without --delete the pieces are kept.

Example:
  vornadel-cli restore /mnt/usb/pieces/backup.000 -o ~/restored
  vornadel-cli restore /mnt/usb/pieces/backup.007 --resume --delete -o ~/restored
)"},
      {"mount",
       std::string(R"(Usage: vornadel-cli mount FIRST_PIECE MOUNTPOINT [--answer-file FILE] [-f]

Shows the set whose first piece is FIRST_PIECE as its source file, read-only, in MOUNTPOINT (an
empty folder), without restoring it: the file has the set's source name and size, and its
bytes are read from the pieces (camouflage skipped, wrapped payloads unwrapped, a protected
first piece unscrambled). Prints the path of the file once it is there. Linux, through FUSE.

Each piece is checked against its payload CRC-16 on the first read that touches it, before
any of its bytes is served. A damaged or missing piece gives an I/O error (EIO) for its own
range, with one line on standard error; the other ranges stay readable.

Options:
      --answer-file FILE  the answer of a protected set: the first line of FILE (otherwise it
                          is asked on the terminal without echo)
  -f, --foreground        stay in the foreground; Ctrl-C unmounts

Without -f the mount serves in the background; unmount it with: fusermount3 -u MOUNTPOINT

)") + kExitStatuses +
           R"(
Example:
  vornadel-cli mount /mnt/usb/movie/movie.000 ~/view
  fusermount3 -u ~/view
)"},
      {"check", R"(Usage: vornadel-cli check FIRST_PIECE [--save-errors FILE] [-y]

Checks every piece of the set without restoring it and prints the details of the first piece
and the error list: one row per missing (―), damaged (Ｘ), unreadable header (△) or unknown
(？) piece. A protected set is checked without its answer.

Options:
      --save-errors FILE  save the details and the error list (".err" added when FILE has no
                          extension); a re-split can take it with --missing. A piece of the
                          set is never replaced; another existing file only with -y
  -y, --yes               replace an existing file under the error list's name

Exit status:
  0    the set is sound
  1    there are bad or missing pieces (or the check could not run; see standard error)
  2    bad usage
  3    every piece is sound but the whole file would not match (its CRC-16 or its size)
  4    the check stopped at a piece of a newer format ("最新版をお使いください")
  130  interrupted by Ctrl-C

Example:
  vornadel-cli check /srv/in/backup.000 --save-errors /srv/in/backup.err
)"},
      {"resplit",
       std::string(
           R"(Usage: vornadel-cli resplit LOG SOURCE (--pieces LIST | --missing FILE | --all) [options]

Makes chosen pieces of a set again from the source file and the set's divide log LOG, with
their names, headers, camouflage and renamed names as the split made them. Prints the names
of the pieces made.

Options:
      --pieces LIST       piece numbers and ranges, e.g. "2,5-7"
      --missing FILE      a missing list: an error list saved by check --save-errors, or any
                          text naming the pieces (names, ranges such as movie003-007.bmp, URLs)
      --all               every piece of the set
  -o, --output DIR        target folder (default: the folder of SOURCE)
      --camouflage DIR    camouflage folder (default: the window's, as for split)
      --crc32 MODE        CRC32 list of the pieces made: auto (default), ask, never
  -y, --yes               answer the questions yes (replace pieces, a source of another name)

)") + kQuestions +
           "\n" + kExitStatuses + R"(
Example:
  vornadel-cli resplit backup.log backup.tar --missing backup.err -o /mnt/usb/pieces
)"},
      {"rename", std::string(
                     R"(Usage: vornadel-cli rename FOLDER [--filter PATTERN] [--history FILE] [-y]
       vornadel-cli rename --undo HISTORY [--history FILE] [-y]

Renames the pieces in FOLDER to the names stored in their headers and prints each line of the
working list: the folder, then "before > after", or a name with > "Not Found", > "UnKnown"
(not a piece) or > "Failed" (a file of that name exists). Files are never replaced.

Options:
      --filter PATTERN    which files to look at (default "*.*"; "*" and "?", any case)
      --history FILE      write the rename history (".rnh" added when FILE has no
                          extension): each line is on disk before its rename. A file that the
                          run lists or reads is never replaced; another one only with -y
      --undo HISTORY      undo the renamings of a saved history; a cut last line is refused,
                          and the status is 1 when a file is left under its new name
  -y, --yes               replace an existing file under the history's name

)") + kExitStatuses + R"(
Example:
  vornadel-cli rename ~/Downloads/parts --history ~/parts.rnh
  vornadel-cli rename --undo ~/parts.rnh
)"},
      {"distribute", std::string(R"(Usage: vornadel-cli distribute FOLDER --size MB [options]

Moves the files of FOLDER into subfolders "000", "001", ... of FOLDER, each holding less than
MB megabytes (a larger file gets a subfolder of its own), and writes an index.html into each.
Files are moved, never copied, and never replace a file.

Options:
  -s, --size MB           size limit per subfolder in MB ("1,000" is 1000)
      --random            take the files in random order instead of name order
      --thumbnails        index pages as a table of thumbnails instead of a list
      --url-path TEXT     put in front of every name on the index pages (default "./")

)") + kExitStatuses + R"(
Exit status 1 also when some files could not be moved (they stay in FOLDER).

Example:
  vornadel-cli distribute ~/photos --size 650 --thumbnails
)"},
  };
  // Keys are command names exactly as typed; a command added to main.cpp's table needs a key here
  // too.
  return helps;
}

}  // namespace

// Builds a new string on each call: the overview, the shared exit statuses, then one line for
// check's statuses 3 and 4, which the shared list does not name.
std::string ProgramHelp() {
  return std::string(
             R"(Usage: vornadel-cli COMMAND [options]   (vornadel-cli COMMAND --help for each)

Cuts a file into pieces with headers and joins them back; every file is what the Vornadel
window writes with the same choices.

Commands:
  split       cut a file into a set of pieces, with a divide log and a CRC32 list
  restore     join a set back into its source file (--resume: finish an interrupted one)
  check       check a set without restoring it
  mount       show a set as its source file, read-only, without restoring it (FUSE)
  resplit     make chosen pieces again from the source file and the divide log
  rename      rename pieces to the names stored in their headers, or undo that
  distribute  move the files of a folder into size-limited subfolders with index pages

Options:
  -h, --help     this text
  --version      the version

)") + kExitStatuses +
         R"(  check also: 3 the whole-file CRC-16 would not match, 4 stopped at a newer piece.

Examples:
  vornadel-cli split backup.tar -o /mnt/usb/pieces -s 100M
  vornadel-cli check /mnt/usb/pieces/backup.000 --save-errors backup.err
  vornadel-cli resplit /mnt/usb/pieces/backup.log backup.tar --missing backup.err -o /mnt/usb/pieces
)";
}

std::optional<std::string> CommandHelp(const std::string& command) {
  const auto& helps = Helps();
  // Exact match, case included: "Split" or an empty name gives nullopt.
  auto it = helps.find(command);
  if (it == helps.end()) return std::nullopt;
  // Copies the text out of the static map, so the caller owns the string it receives.
  return it->second;
}

}  // namespace vornadel::cli
