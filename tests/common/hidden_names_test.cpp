#include "common/hidden_names.h"

#include <gtest/gtest.h>

#include <string>

#include "common/file.h"

namespace vornadel {
namespace {

// A hidden name beside a file is recognised by its exact shape only: the name it stands beside,
// the three numbers that differ from call to call, and its ending.
TEST(HiddenNames, AreRecognisedByTheirShape) {
  const std::string made = HiddenNameBeside("movie.avi", ".part");
  const std::string long_name(201, 'x');
  const struct {
    std::string candidate;
    std::string name;
    bool matches;
  } rows[] = {
      {made, "movie.avi", true},
      {HiddenNameBeside(long_name, ".part"), long_name, true},
      {".movie.avi.1f-2e3d-0.part", "movie.avi", true},
      {made, "movie.av", false},
      {made + ".part", "movie.avi", false},
      {".movie.avi.1f-2e3d.part", "movie.avi", false},
      {".movie.avi.1f-2e3d-0-4.part", "movie.avi", false},
      {".movie.avi.1F-2e3d-0.part", "movie.avi", false},
      {".movie.avi.1f--0.part", "movie.avi", false},
      {".movie.avi..part", "movie.avi", false},
      {".movie.avi.1f-2e/3d-0.part", "movie.avi", false},
      {"movie.avi.1f-2e3d-0.part", "movie.avi", false},
      {FixedHiddenNameBeside("movie.avi", ".part"), "movie.avi", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.candidate);
    EXPECT_EQ(IsHiddenNameBeside(row.candidate, row.name, ".part"), row.matches);
  }
  EXPECT_EQ(FixedHiddenNameBeside("movie.avi", ".vornadel-partial"), ".movie.avi.vornadel-partial");
  EXPECT_EQ(FixedHiddenNameBeside(long_name, ".x"), ".vornadel.x");
}

}  // namespace
}  // namespace vornadel
