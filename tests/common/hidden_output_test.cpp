// A file written under a hidden name beside its own: it takes its name only when asked, never
// over another file unless that may be replaced, and is removed otherwise.
#include "common/hidden_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::TempDir;

std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.folder())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HiddenOutputTest, TakesItsNameOnlyWhereAllowedAndLeavesNothingBehind) {
  struct Row {
    const char* label;
    bool other_file;  // a file is under the name before
    bool name;        // Name is called
    bool replace;
    bool named;
    std::string left;  // under the name afterwards ("" when nothing)
  };
  const Row rows[] = {
      {"never named", false, false, false, false, ""},
      {"never named, another file kept", true, false, false, false, "other"},
      {"named", false, true, false, true, "new"},
      {"named over another file without replace", true, true, false, false, "other"},
      {"named over another file with replace", true, true, true, true, "new"},
      {"named with replace, nothing there", false, true, true, true, "new"},
  };
  using Durability = HiddenOutput::Durability;
  for (const Row& row : rows) {
    for (const Durability durability : {Durability::Synced, Durability::Unsynced}) {
      TempDir dir;
      if (row.other_file) dir.Write("out.bin", "other");
      {
        HiddenOutput output(dir.folder(), "out.bin");
        // Hidden, beside the name, and nothing under the name meanwhile.
        EXPECT_EQ(output.path().rfind(dir.folder() + ".out.bin.", 0), 0u) << row.label;
        EXPECT_EQ(dir.Exists("out.bin"), row.other_file) << row.label;
        output.file().Write(std::string("new"));
        if (row.name) {
          EXPECT_EQ(output.Name(dir.path("out.bin"), row.replace, durability), row.named)
              << row.label;
        }
      }
      EXPECT_EQ(dir.Exists("out.bin") ? dir.Read("out.bin") : "", row.left) << row.label;
      const std::vector<std::string> expected =
          row.left.empty() ? std::vector<std::string>{} : std::vector<std::string>{"out.bin"};
      EXPECT_EQ(Names(dir), expected) << row.label;
    }
  }
}

TEST(HiddenOutputTest, AClosedFileIsNamedAsItWasWritten) {
  TempDir dir;
  HiddenOutput output(dir.folder(), "piece.001");
  output.file().Write(std::string("payload"));
  output.Close();
  output.Close();  // once closed, nothing more
  ASSERT_TRUE(output.Name(dir.path("piece.001"), false));
  EXPECT_EQ(dir.Read("piece.001"), "payload");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"piece.001"});
}

}  // namespace
}  // namespace vornadel
