// Sets written by the split are restored by the restore engine to the source bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "engines/restore/restore_engine.h"
#include "engines/split/split_engine.h"
#include "engines/split_test_helpers.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::ParsePiece;
using testing::PatternBytes;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::ScriptedPrompt;
using testing::TempDir;

// Splits a 40,000-byte pattern into a set and restores it with RestoreFile, then checks that the
// restored bytes equal the source. Each parameter case varies the suffix kind, an extension with a
// camouflage image of some size, and a password. The first piece's header serves as the restore's
// reference, and a scripted prompt answers the password question.
struct Case {
  const char* label;
  const char* first_suffix;
  const char* extension;
  size_t image_size;   // 0: no camouflage
  const char* answer;  // "": no password
};

// Each Case value from the instantiation below runs the whole split-and-restore once.
class SplitRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(SplitRoundTrip, RestoresTheSource) {
  const Case& c = GetParam();
  TempDir dir;
  const std::string source = PatternBytes(40'000, 3);
  dir.Write("data.bin", source);
  SplitParams p;
  p.source_path = dir.path("data.bin");
  p.target_folder = dir.path("set") + "/";
  p.base = "data";
  p.extension = c.extension;
  p.first_suffix = c.first_suffix;
  // Drawn sizes of 4,096 to 8,999 bytes over 40,000 bytes give five to ten pieces.
  p.size_bound_a = 4096;
  p.size_bound_b = 9000;
  // A fixed seed makes the plan the same on every run.
  p.random = MakeSeededRandom(11);
  p.block_size = 1500;
  if (c.image_size > 0) {
    dir.Write("img.jpg", PatternBytes(c.image_size, 4));
    p.camouflage_images = {dir.path("img.jpg")};
  }
  if (*c.answer != '\0') {
    p.question = Cp932String("question");
    p.answer = Cp932String(c.answer);
  }
  RecordingProgress progress;
  ScriptedMessages messages;
  ASSERT_EQ(SplitFile(p, progress, messages).result, 0);

  // Without an extension the suffix follows a dot ("data.000"). With one, the suffix is joined to
  // the base ("data000.jpg").
  const std::string first_name = c.extension[0] == '\0'
                                     ? std::string("data.") + c.first_suffix
                                     : std::string("data") + c.first_suffix + c.extension;
  RestoreParams r;
  r.parts = {p.target_folder, "data", c.first_suffix, c.extension};
  std::filesystem::create_directories(dir.path("out"));
  r.target_folder = dir.path("out");
  r.reference = ParsePiece(dir.Read("set/" + first_name)).header;
  ScriptedPrompt prompt;
  // An empty answer stands for no password.
  prompt.answer = Cp932String(c.answer);
  RecordingProgress restore_progress;
  const RestoreResult result = RestoreFile(r, restore_progress, messages, prompt);
  EXPECT_EQ(result.result(), 0) << c.label;
  EXPECT_EQ(dir.Read("out/data.bin"), source) << c.label;
}

// The last case combines letter suffixes, an extension, the largest image and a password.
INSTANTIATE_TEST_SUITE_P(Sets, SplitRoundTrip,
                         ::testing::Values(Case{"plain", "000", "", 0, ""},
                                           Case{"letters", "aaa", "", 0, ""},
                                           Case{"small image", "000", ".jpg", 1000, ""},
                                           Case{"large image", "000", ".jpg", 3000, ""},
                                           Case{"password", "000", "", 0, "pass"},
                                           Case{"all", "aaa", ".jpg", 5000, "pass"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // spaces in the labels are replaced.
                           std::string name = info.param.label;
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace vornadel
