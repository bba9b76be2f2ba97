// The start of a split as both front ends run it: the first checks in their order with the
// target folder made and the free space judged, the password and size fields, and the disguise.
#include "engines/split/split_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/free_space_check.h"
#include "common/fs_error.h"
#include "common/input_refusals.h"
#include "engines/split/split_checks.h"
#include "format/camouflage.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedMessages;
using testing::TempDir;

// A request that passes every check: a source of 3,000 bytes, a target folder "out" not yet
// made (without its separator), the base "source".
SplitRequest ValidRequest(const TempDir& dir) {
  // The free-space rows are set against this 3,000-byte source: 2,999 free bytes is refused, 3,299
  // raises a question, and 3,300 (the size plus a tenth) passes without one.
  dir.Write("source.bin", std::string(3000, 's'));
  SplitRequest request;
  request.source_path = dir.path("source.bin");
  // The folder is not made here; the "complete" row expects it to exist afterwards, so the check
  // itself creates it.
  request.target_folder = dir.path("out");
  request.base = "source";
  return request;
}

// A free-space measure that ignores the folder it is given and always reports the same count; the
// rows use -1 for a count that could not be measured.
std::function<int64_t(const std::string&)> FreeBytes(int64_t bytes) {
  return [bytes](const std::string&) { return bytes; };
}

TEST(SplitStart, EachRefusalInItsOrderAndWhetherTheFolderWasMade) {
  struct Row {
    const char* label;
    std::function<void(const TempDir&, SplitRequest&)> change;
    std::vector<bool> answers;  // to the questions, in order
    bool go;
    std::string refusal;
    bool folder_made;
    std::vector<std::string> asked;  // texts of the questions
  };
  // Turns the free-space check on and installs the fixed measure; the last row installs a measure
  // of 0 without turning the check on and expects the split to go with nothing asked.
  const auto free_space = [](int64_t bytes) {
    return [bytes](const TempDir&, SplitRequest& r) {
      r.check_free_space = true;
      r.free_space = FreeBytes(bytes);
    };
  };
  // Rows follow the checks in their order: empty fields, then the source, then making the folder,
  // then free space. The folder_made column shows that each refusal up to the folder leaves "out"
  // unmade, while the free-space rows refuse or ask after it already exists.
  const Row rows[] = {
      {"complete", [](const TempDir&, SplitRequest&) {}, {}, true, "", true, {}},
      {"source empty",
       [](const TempDir&, SplitRequest& r) { r.source_path.clear(); },
       {},
       false,
       kMissingInputText,
       false,
       {}},
      {"target empty",
       [](const TempDir&, SplitRequest& r) { r.target_folder.clear(); },
       {},
       false,
       kMissingInputText,
       false,
       {}},
      {"base empty",
       [](const TempDir&, SplitRequest& r) { r.base.clear(); },
       {},
       false,
       kMissingInputText,
       false,
       {}},
      {"source missing",
       [](const TempDir& d, SplitRequest& r) { r.source_path = d.path("gone"); },
       {},
       false,
       kFileNotFoundText,
       false,
       {}},
      {"source is a folder",
       [](const TempDir& d, SplitRequest& r) {
         // A folder as the source gets the same refusal text as a path that does not exist.
         fs::create_directories(d.path("folder"));
         r.source_path = d.path("folder");
       },
       {},
       false,
       kFileNotFoundText,
       false,
       {}},
      {"folder cannot be made",
       [](const TempDir& d, SplitRequest& r) {
         // A plain file named "blocker" sits where the parent folder would go, so "blocker/sub"
         // cannot be created.
         d.Write("blocker", "x");
         r.target_folder = d.path("blocker/sub");
       },
       {},
       false,
       kFolderNotMadeText,
       false,
       {}},
      {"too little free space", free_space(2999), {}, false, kNotEnoughSpaceText, true, {}},
      {"free space unmeasurable", free_space(-1), {}, false, kNotEnoughSpaceText, true, {}},
      {"free space may run out, answered No",
       free_space(3299),
       {false},
       false,
       "",
       true,
       {kSpaceMayRunShortText}},
      {"free space may run out, answered Yes",
       free_space(3299),
       {true},
       true,
       "",
       true,
       {kSpaceMayRunShortText}},
      {"free space enough", free_space(3300), {}, true, "", true, {}},
      {"free space not checked",
       [](const TempDir&, SplitRequest& r) { r.free_space = FreeBytes(0); },
       {},
       true,
       "",
       true,
       {}},
  };
  for (const Row& row : rows) {
    // A fresh temporary folder per row, so a folder made by one row cannot satisfy the next row's
    // folder_made check.
    TempDir dir;
    SplitRequest request = ValidRequest(dir);
    row.change(dir, request);
    ScriptedMessages messages;
    messages.answers.assign(row.answers.begin(), row.answers.end());
    const StartCheck start = CheckSplitStart(request, messages);
    EXPECT_EQ(start.go, row.go) << row.label;
    EXPECT_EQ(start.refusal, row.refusal) << row.label;
    EXPECT_EQ(fs::is_directory(dir.path("out")), row.folder_made) << row.label;
    // Compares the texts of every message shown with the expected questions, so a row that expects
    // none fails if anything at all was shown.
    EXPECT_EQ(messages.texts(), row.asked) << row.label;
    // Every question shown must be a Yes/No box with the fixed caption, whatever its text.
    for (const Message& asked : messages.shown) {
      EXPECT_EQ(asked.caption, "確認") << row.label;
      EXPECT_EQ(asked.buttons, MessageButtons::YesNo) << row.label;
    }
  }
}

TEST(SplitStart, TheFolderGetsItsSeparatorAndItsParentsAndTheFreeSpaceIsAskedThere) {
  TempDir dir;
  SplitRequest request = ValidRequest(dir);
  // Three levels of folders below the temporary one, none existing yet: all must be created, not
  // only the last.
  request.target_folder = dir.path("deep/er/out");
  std::vector<std::string> asked;
  request.check_free_space = true;
  // Records every folder the measure is asked about, to show it is asked once and with the
  // separator already appended.
  request.free_space = [&asked](const std::string& folder) {
    asked.push_back(folder);
    // 2^40 bytes, far above the 3,000-byte source, so no question is raised and the split goes.
    return int64_t{1} << 40;
  };
  ScriptedMessages messages;
  EXPECT_TRUE(CheckSplitStart(request, messages).go);
  // The request is changed in place: its target folder gains a trailing separator.
  EXPECT_EQ(request.target_folder, dir.path("deep/er/out/"));
  EXPECT_TRUE(fs::is_directory(dir.path("deep/er/out")));
  EXPECT_EQ(asked, std::vector<std::string>{dir.path("deep/er/out/")});
}

TEST(SplitStart, NamesASetCannotHoldAreRefusedBeforeTheFolderIsMade) {
  const std::pair<std::string, std::string> rows[] = {
      {"source.bin", "a\\b"},       // a base that reads as a path
      {"source.bin", "café"},       // a base outside code page 932
      {"a\x1b[2Jb.bin", "source"},  // a source name with an escape sequence
  };
  for (const auto& [source_name, base] : rows) {
    TempDir dir;
    // The source file really exists, so the refusal comes from its name or the base, not from a
    // missing file.
    dir.Write(source_name, "bytes");
    SplitRequest request;
    request.source_path = dir.path(source_name);
    request.target_folder = dir.path("out");
    request.base = base;
    ScriptedMessages messages;
    EXPECT_ANY_THROW(CheckSplitStart(request, messages)) << base;
    EXPECT_FALSE(fs::exists(dir.path("out"))) << base;
  }
}

// Recovery files refuse a percentage outside 1 … 100 and a disguise ending in their own extension
// (in any case) before the folder is made; without recovery files that disguise is a choice
// like any other.
TEST(SplitStart, RecoveryChoicesAreCheckedBeforeTheFolderIsMade) {
  struct Row {
    int percent;
    std::string extension;
    bool refused;
  };
  // Percent 0 means no recovery files, so ".vrec" passes there; 101 and -1 fall outside 1 to 100;
  // ".vrec.jpg" ends in ".jpg" and passes, while "x.vrec" ends in ".vrec" and is refused; "[non]"
  // is accepted.
  const Row rows[] = {
      {10, ".vrec", true},  {10, ".VReC", true},  {101, "", true},  {-1, "", true},
      {0, ".vrec", false},  {10, ".jpg", false},  {100, "", false}, {1, ".vrec.jpg", false},
      {10, "[non]", false}, {10, "x.vrec", true},
  };
  for (const Row& row : rows) {
    TempDir dir;
    SplitRequest request = ValidRequest(dir);
    request.recovery_percent = row.percent;
    request.extension = row.extension;
    ScriptedMessages messages;
    if (row.refused) {
      // A refusal here is the typed SplitInputError, unlike the name refusals above, which accept
      // any exception.
      EXPECT_THROW(CheckSplitStart(request, messages), SplitInputError)
          << row.percent << " " << row.extension;
    } else {
      EXPECT_TRUE(CheckSplitStart(request, messages).go) << row.percent << " " << row.extension;
    }
    // Whether the folder exists mirrors the outcome: refused rows throw before it is made,
    // accepted rows leave it made.
    EXPECT_EQ(fs::exists(dir.path("out")), !row.refused) << row.percent << " " << row.extension;
  }
}

TEST(SplitStart, PasswordFieldsInTheirOrder) {
  struct Row {
    const char* label;
    std::string question;
    // An empty optional marks an answer that could not be put into code page 932, as the row
    // labels say.
    std::optional<Cp932String> answer;
    std::optional<std::string> refusal;
    std::string stored_question;  // when taken
  };
  // Line breaks are removed before storing ("q1\nq2" becomes "q1q2"), and a question of nothing
  // but breaks counts as missing. 255 bytes is accepted, yet two 127-byte lines, 254 bytes once
  // joined, are refused, so the limit is not judged on the joined text. A missing question is
  // named before an unstorable answer.
  const Row rows[] = {
      {"taken", "q1\nq2", Cp932String("a"), std::nullopt, "q1q2"},
      {"no question", "", Cp932String("a"), kQuestionMissingText, ""},
      {"no answer", "q", Cp932String(""), kQuestionMissingText, ""},
      {"no question and an answer outside code page 932", "", std::nullopt, kQuestionMissingText,
       ""},
      {"line breaks alone", "\r\n\n", Cp932String("a"), kQuestionMissingText, ""},
      {"answer outside code page 932", "q", std::nullopt, kAnswerNotStorableText, ""},
      {"question of 255 bytes", std::string(255, 'q'), Cp932String("a"), std::nullopt,
       std::string(255, 'q')},
      {"two lines of 127 bytes", std::string(127, 'q') + "\n" + std::string(127, 'q'),
       Cp932String("a"), kQuestionTooLongText, ""},
      {"answer of 256 bytes", "q", Cp932String(std::string(256, 'a')), kQuestionTooLongText, ""},
  };
  for (const Row& row : rows) {
    SplitParams params;
    EXPECT_EQ(TakePassword(row.question, row.answer, params), row.refusal) << row.label;
    EXPECT_EQ(params.question.bytes(), row.stored_question) << row.label;
    // On any refusal both fields of params are left empty; the answer is stored only when taken.
    EXPECT_EQ(params.answer.bytes(), row.refusal ? "" : row.answer->bytes()) << row.label;
  }
  // A question line outside code page 932 is named by the encoding error.
  SplitParams params;
  // A question that cannot be encoded throws instead of returning a refusal text.
  EXPECT_THROW(TakePassword("café", Cp932String("a"), params), EncodingError);
}

TEST(SplitStart, SizeFieldsMustBothHoldText) {
  // Only presence is checked here: text with a thousands comma such as "1,440" is not refused.
  EXPECT_EQ(SplitSizesRefusal("1,440", "2,000"), std::nullopt);
  EXPECT_EQ(SplitSizesRefusal("", "2,000"), kSplitSizeMissingText);
  EXPECT_EQ(SplitSizesRefusal("1,440", ""), kSplitSizeMissingText);
}

TEST(SplitStart, DisguiseTakesTheImagesOfItsExtension) {
  TempDir dir;
  fs::create_directories(dir.path("camouflage"));
  dir.Write("camouflage/b.jpg", "b");
  dir.Write("camouflage/A.jpg", "a");
  dir.Write("camouflage/c.png", "c");
  // Exactly kCamouflageSizeLimit bytes: the expected list leaves this image out, so an image of
  // the limit size is not taken.
  dir.Write("camouflage/huge.jpg", std::string(kCamouflageSizeLimit, 'h'));
  const std::string folder = dir.path("camouflage/");

  SplitParams none;
  ChooseDisguise(kNoCamouflageEntry, folder, none);
  EXPECT_EQ(none.extension, "");
  EXPECT_TRUE(none.camouflage_images.empty());

  SplitParams jpg;
  ChooseDisguise(".jpg", folder, jpg);
  EXPECT_EQ(jpg.extension, ".jpg");
  // Only .jpg files, with the one at the size limit dropped, listed A.jpg before b.jpg; c.png is
  // left out.
  EXPECT_EQ(jpg.camouflage_images,
            (std::vector<std::string>{dir.path("camouflage/A.jpg"), dir.path("camouflage/b.jpg")}));

  SplitParams bmp;
  // An extension with no matching images is still stored, with an empty image list.
  ChooseDisguise(".bmp", folder, bmp);
  EXPECT_EQ(bmp.extension, ".bmp");
  EXPECT_TRUE(bmp.camouflage_images.empty());
}

}  // namespace
}  // namespace vornadel
