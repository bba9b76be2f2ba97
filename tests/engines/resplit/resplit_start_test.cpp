// The start of a re-split as both front ends run it: the checks in their order, the question
// about another source name, the target folder made, the free space of the plan's payloads, and
// the engine's inputs built from the log and the plan.
#include "engines/resplit/resplit_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/free_space_check.h"
#include "common/input_refusals.h"
#include "engines/resplit/resplit_inputs.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedMessages;
using testing::TempDir;

// A set of three pieces of "data.bin" (3,000 bytes) whose log names the pieces data.000 …
// data.002 (the second renamed x7q2.001), and a request to make the last two again into "out".
ResplitRequest ValidRequest(const TempDir& dir) {
  // The source is 3,000 bytes long, which matches log.FileSize below. The size check therefore
  // passes unless a row changes it.
  dir.Write("data.bin", std::string(3000, 'd'));
  dir.Write("data.log", "log");
  ResplitRequest request;
  request.log_path = dir.path("data.log");
  request.source_path = dir.path("data.bin");
  request.target_folder = dir.path("out");
  request.log.FileName = Cp932String("data.bin");
  request.log.FileSize = 3000;
  // The last column holds number, offset and size. The offsets chain 0 + 1000 = 1000 and 1000 +
  // 900 = 1900, and the sizes add up to 1900 + 1100 = 3000, which is the source size.
  request.log_rows = {{Cp932String("data.000"), Cp932String("-"), Cp932String("1,0,1000")},
                      {Cp932String("data.001"), Cp932String("x7q2.001"), Cp932String("2,1000,900")},
                      {Cp932String("data.002"), Cp932String("-"), Cp932String("3,1900,1100")}};
  // This selects the third and second log rows, in that order. The plan's payloads are therefore
  // 1,100 + 900 = 2,000 bytes.
  request.plan.CopySelected(request.log_rows, {2, 1});
  return request;
}

// Each row breaks one thing in a fresh valid request. The expected refusal shows which check stops
// it. folder_made shows whether "out" exists afterwards: every refusal before the folder step
// leaves it absent, while the free-space rows find it already made.
TEST(ResplitStart, EachRefusalInItsOrderAndWhetherTheFolderWasMade) {
  struct Row {
    const char* label;
    std::function<void(const TempDir&, ResplitRequest&)> change;
    std::vector<bool> answers;
    bool go;
    std::string refusal;
    bool folder_made;
    std::vector<std::string> asked;
  };
  // Builds a row change that turns the free-space check on and stubs it to report a fixed byte
  // count for any path.
  const auto free_space = [](int64_t bytes) {
    return [bytes](const TempDir&, ResplitRequest& r) {
      r.check_free_space = true;
      r.free_space = [bytes](const std::string&) { return bytes; };
    };
  };
  const auto no_change = [](const TempDir&, ResplitRequest&) {};
  // Only the first refusal counts, so each row may break just one input. For example, "nothing
  // chosen" must still have a source of the right size.
  const Row rows[] = {
      {"complete", no_change, {}, true, "", true, {}},
      {"log empty",
       [](const TempDir&, ResplitRequest& r) { r.log_path.clear(); },
       {},
       false,
       kMissingInputText,
       false,
       {}},
      {"source empty",
       [](const TempDir&, ResplitRequest& r) { r.source_path.clear(); },
       {},
       false,
       kMissingInputText,
       false,
       {}},
      {"target empty",
       [](const TempDir&, ResplitRequest& r) { r.target_folder.clear(); },
       {},
       false,
       kMissingInputText,
       false,
       {}},
      {"source missing",
       [](const TempDir& d, ResplitRequest& r) { r.source_path = d.path("gone.bin"); },
       {},
       false,
       kResplitNoSourceText,
       false,
       {}},
      {"nothing chosen",
       [](const TempDir&, ResplitRequest& r) { r.plan.Clear(); },
       {},
       false,
       kResplitNothingChosenText,
       false,
       {}},
      {"source of another size",
       [](const TempDir&, ResplitRequest& r) { r.log.FileSize = 3001; },
       {},
       false,
       kResplitSizeDiffersText,
       false,
       {}},
      {"another name, answered No",
       [](const TempDir&, ResplitRequest& r) { r.log.FileName = Cp932String("Data.bin"); },
       {false},
       false,
       "",
       false,
       {kResplitNameDiffersText}},
      {"another name, answered Yes",
       [](const TempDir&, ResplitRequest& r) { r.log.FileName = Cp932String("Data.bin"); },
       {true},
       true,
       "",
       true,
       {kResplitNameDiffersText}},
      {"folder cannot be made",
       [](const TempDir& d, ResplitRequest& r) {
         // A regular file named "blocker" means "blocker/sub" cannot be created as a directory.
         d.Write("blocker", "x");
         r.target_folder = d.path("blocker/sub");
       },
       {},
       false,
       kFolderNotMadeText,
       false,
       {}},
      // The plan's payloads: 1,100 + 900 = 2,000 bytes; × 1.1 = 2,200.
      {"too little free space", free_space(1999), {}, false, kNotEnoughSpaceText, true, {}},
      {"free space may run out, answered No",
       free_space(2199),
       {false},
       false,
       "",
       true,
       {kSpaceMayRunShortText}},
      {"free space enough", free_space(2200), {}, true, "", true, {}},
  };
  // A new TempDir for each row keeps a folder made in one row from showing up in the next.
  for (const Row& row : rows) {
    TempDir dir;
    ResplitRequest request = ValidRequest(dir);
    row.change(dir, request);
    ScriptedMessages messages;
    // The scripted answers are handed out to the questions as they are asked. A row with no
    // answers expects no question.
    messages.answers.assign(row.answers.begin(), row.answers.end());
    const StartCheck start = CheckResplitStart(request, messages);
    EXPECT_EQ(start.go, row.go) << row.label;
    EXPECT_EQ(start.refusal, row.refusal) << row.label;
    EXPECT_EQ(fs::is_directory(dir.path("out")), row.folder_made) << row.label;
    EXPECT_EQ(messages.texts(), row.asked) << row.label;
    // Every message shown during a start is a Yes/No question; refusals come back in start.refusal
    // instead.
    for (const Message& asked : messages.shown) {
      EXPECT_EQ(asked.buttons, MessageButtons::YesNo) << row.label;
    }
    if (row.folder_made) {
      // Once the folder is made, the request's target folder is rewritten with a trailing
      // separator, so "out" becomes "out/".
      EXPECT_EQ(request.target_folder, dir.path("out/")) << row.label;
    }
  }
}

TEST(ResplitStart, ParamsComeFromTheLogAndThePlan) {
  TempDir dir;
  fs::create_directories(dir.path("camouflage"));
  dir.Write("camouflage/b.jpg", "b");
  dir.Write("camouflage/a.jpg", "a");
  dir.Write("camouflage/c.png", "c");
  ResplitRequest request = ValidRequest(dir);
  request.missing_list_path = dir.path("missing.txt");
  ScriptedMessages messages;
  // ResplitParamsFor is called only after a start that went ahead. That start is what gives the
  // target folder its trailing separator, and it is checked below.
  ASSERT_TRUE(CheckResplitStart(request, messages).go);

  ReSplitParams plain = ResplitParamsFor(request, dir.path("camouflage/"));
  EXPECT_EQ(plain.source_path, dir.path("data.bin"));
  EXPECT_EQ(plain.target_folder, dir.path("out/"));
  // The piece count comes from the three log rows, not from the two planned ones. The source size
  // comes from log.FileSize.
  EXPECT_EQ(plain.header_template.piece_count, 3);
  EXPECT_EQ(plain.header_template.source_size, 3000);
  EXPECT_EQ(plain.plan, SortedPlanRows(request.plan.PlanRows()));
  EXPECT_EQ(plain.plan.size(), 2u);
  // The first piece is "data.000", so the list is "data.crc", as in Crc32ListNameOfSet.
  EXPECT_EQ(plain.crc32_list_name, "data.crc");
  // Plain pieces take no images from the camouflage folder.
  EXPECT_TRUE(plain.images.empty());
  EXPECT_EQ(plain.plan_files,
            (std::vector<std::string>{dir.path("data.log"), dir.path("missing.txt")}));

  // Disguised pieces: the images of the plan's extension; without a missing list only the log.
  request.log_rows = {{Cp932String("data000.jpg"), Cp932String("-"), Cp932String("1,0,1000")},
                      {Cp932String("data001.jpg"), Cp932String("-"), Cp932String("2,1000,2000")}};
  request.plan.Clear();
  // Only the second disguised row, "data001.jpg", is planned. Its ".jpg" extension chooses the
  // images.
  request.plan.CopySelected(request.log_rows, {1});
  request.missing_list_path.clear();
  const ReSplitParams disguised = ResplitParamsFor(request, dir.path("camouflage/"));
  EXPECT_EQ(disguised.crc32_list_name, "data.crc");
  // c.png is left out because its extension differs. a.jpg and b.jpg come back sorted even though
  // b.jpg was written first.
  EXPECT_EQ(disguised.images,
            (std::vector<std::string>{dir.path("camouflage/a.jpg"), dir.path("camouflage/b.jpg")}));
  EXPECT_EQ(disguised.plan_files, std::vector<std::string>{dir.path("data.log")});
}

}  // namespace
}  // namespace vornadel
