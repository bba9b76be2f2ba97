// The start of a repair as the command runs it: the set named by the piece, its recovery files,
// the output folder made with its parents, the camouflage images of a disguised set.
#include "engines/recovery/repair_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/input_refusals.h"
#include "engines/restore_fixture.h"
#include "format/recovery_name.h"
#include "support/temp_dir.h"

namespace vornadel::testing {
namespace {

namespace fs = std::filesystem;

// Three pieces data.000 to data.002, a file under the name of the set's first recovery file (a
// start looks for recovery files by name, whatever they hold) and, in "images/", one image for
// ".jpg" and one for ".png". The request names the first piece; output and images as given.
RepairRequest WriteSetAndRequest(const TempDir& dir) {
  WriteSet(dir, SourceBytes(3000), {1000, 1000, 1000}, SetRecipe{});
  dir.Write(RecoveryFileName("data", 1), "not read by a start");
  fs::create_directory(dir.path("images"));
  dir.Write("images/a.jpg", "image");
  dir.Write("images/b.png", "image");
  RepairRequest request;
  request.piece_path = dir.path("data.000");
  request.camouflage_folder = dir.path("images/");
  return request;
}

TEST(RepairStartTest, ChecksInOrderAndGivesTheRepairsInputs) {
  struct Case {
    const char* label;
    std::function<void(const TempDir&, RepairRequest&)> edit;
    const char* refusal;  // nullptr: the start goes
    std::string output;   // relative to the temporary folder, with its separator
    bool header;          // the piece's header was read
    std::vector<std::string> images;
  };
  const std::vector<Case> cases = {
      {"a name that gives no base",
       [](const TempDir& dir, RepairRequest& r) { r.piece_path = dir.path(".000"); },
       kNoRecoveryFilesText,
       "",
       false,
       {}},
      {"no recovery file beside the set",
       [](const TempDir& dir, RepairRequest&) {
         fs::remove(dir.path(RecoveryFileName("data", 1)));
       },
       kNoRecoveryFilesText,
       "",
       false,
       {}},
      // Checked after the recovery files: the folder is not made for a set that has none.
      {"an output folder that cannot be made",
       [](const TempDir& dir, RepairRequest& r) { r.output_folder = dir.path("data.001/out"); },
       kFolderNotMadeText,
       "",
       false,
       {}},
      {"the piece's folder by default", nullptr, nullptr, "", true, {}},
      {"an output folder made with its parents",
       [](const TempDir& dir, RepairRequest& r) { r.output_folder = dir.path("out/deeper"); },
       nullptr,
       "out/deeper/",
       true,
       {}},
      {"a lost first piece: the recovery files name the set",
       [](const TempDir& dir, RepairRequest&) { fs::remove(dir.path("data.000")); },
       nullptr,
       "",
       false,
       {}},
      {"a first piece that is no piece",
       [](const TempDir& dir, RepairRequest&) { dir.Write("data.000", "plain text"); },
       nullptr,
       "",
       false,
       {}},
      {"a disguised set takes the images with its extension",
       [](const TempDir& dir, RepairRequest& r) { r.piece_path = dir.path("data000.jpg"); },
       nullptr,
       "",
       false,
       {"images/a.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    RepairRequest request = WriteSetAndRequest(dir);
    if (c.edit) c.edit(dir, request);
    const RepairStart start = StartRepair(request);
    if (c.refusal) {
      EXPECT_FALSE(start.check.go);
      EXPECT_EQ(start.check.refusal, c.refusal);
      EXPECT_FALSE(dir.Exists("data.001/out"));
      continue;
    }
    ASSERT_TRUE(start.check.go) << start.check.refusal;
    EXPECT_EQ(start.parts.base, "data");
    EXPECT_EQ(start.params.piece_folder, dir.folder());
    EXPECT_EQ(start.params.output_folder, dir.folder() + c.output);
    EXPECT_TRUE(fs::is_directory(start.params.output_folder));
    ASSERT_EQ(start.header.has_value(), c.header);
    if (c.header) {
      EXPECT_EQ(start.header->piece_count, 3);
    }
    std::vector<std::string> images;
    for (const std::string& name : c.images) images.push_back(dir.path(name));
    EXPECT_EQ(start.params.camouflage_images, images);
  }
}

}  // namespace
}  // namespace vornadel::testing
