// The camouflage images of a disguising extension.
#include "engines/pieces/camouflage_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vornadel {
namespace {

TEST(CamouflageListTest, TakesTheExtensionsImagesBelowTheLimit) {
  testing::TempDir dir;
  // a.JPG is taken beside b.jpg, so the extension matches without regard to case; c.png has
  // another extension and big.jpg, 5,120,000 bytes, is not below the limit.
  dir.Write("b.jpg", "image");
  dir.Write("a.JPG", "image");
  dir.Write("c.png", "image");
  dir.Write("big.jpg", std::string(5120000, 'x'));
  EXPECT_EQ(CamouflageList(dir.folder(), ".jpg"),
            (std::vector<std::string>{dir.path("a.JPG"), dir.path("b.jpg")}));
  // A folder that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(CamouflageList(dir.path("none") + "/", ".jpg").empty());
}

}  // namespace
}  // namespace vornadel
