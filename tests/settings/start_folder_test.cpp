// Where the settings files and "camouflage" live: a portable folder that holds "Vornadel.ini",
// otherwise the program's folder in the user's configuration folder.
#include "settings/start_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/fake_environment.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::FakeEnvironment;
using testing::TempDir;

TEST(StartFolderTest, AFolderHoldingVornadelIniIsUsedAsItIs) {
  TempDir dir;
  dir.Write("Vornadel.ini", "[CapaCheck]\r\non\r\n");
  const auto environment = FakeEnvironment({{"XDG_CONFIG_HOME", dir.path("config")}});
  for (const std::string& current : {dir.path(""), dir.folder()}) {
    const StartFolderChoice choice = ChooseStartFolder(current, environment);
    EXPECT_EQ(choice.folder, dir.folder());
    EXPECT_TRUE(choice.portable);
    EXPECT_EQ(choice.config_folder, "");
  }
  // The other four files do not make a folder portable, nor does a folder named Vornadel.ini.
  TempDir other;
  for (const char* name : {"Path.ini", "Extend.ini", "DivSize.ini", "Dstrbt.ini"}) {
    other.Write(name, "");
  }
  fs::create_directories(other.path("sub/Vornadel.ini"));
  for (const std::string& current : {other.folder(), other.path("sub")}) {
    const StartFolderChoice choice = ChooseStartFolder(current, environment);
    EXPECT_FALSE(choice.portable) << current;
    EXPECT_EQ(choice.folder, dir.path("config") + "/vornadel/") << current;
  }
}

TEST(StartFolderTest, AFreshUserGetsTheProgramsFolderInTheConfigurationFolder) {
  TempDir dir;
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::string config;  // "" for the account's home from the password database
  };
  const Case cases[] = {
      {"XDG_CONFIG_HOME set",
       {{"XDG_CONFIG_HOME", "/xdg/conf"}, {"HOME", "/home/u"}},
       "/xdg/conf/"},
      {"XDG_CONFIG_HOME with a separator", {{"XDG_CONFIG_HOME", "/xdg/conf/"}}, "/xdg/conf/"},
      {"XDG_CONFIG_HOME unset", {{"HOME", "/home/u"}}, "/home/u/.config/"},
      {"XDG_CONFIG_HOME empty",
       {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u/"}},
       "/home/u/.config/"},
      {"XDG_CONFIG_HOME relative",
       {{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/u"}},
       "/home/u/.config/"},
      {"HOME unset", {}, ""},
  };
  const struct passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  const std::string account_config = std::string(account->pw_dir) + "/.config/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto environment = FakeEnvironment(c.environment);
    const std::string config = c.config.empty() ? account_config : c.config;
    EXPECT_EQ(UserConfigFolder(environment), config);
    const StartFolderChoice choice = ChooseStartFolder(dir.folder(), environment);
    EXPECT_FALSE(choice.portable);
    EXPECT_EQ(choice.folder, config + "vornadel/");
    EXPECT_EQ(choice.config_folder, config);
    EXPECT_EQ(CamouflageFolder(choice.folder), config + "vornadel/camouflage/");
  }
}

TEST(StartFolderTest, WithoutAnyHomeTheCurrentFolderStaysTheStartFolder) {
  TempDir dir;
  const auto environment = FakeEnvironment({{"HOME", "relative/home"}});
  EXPECT_EQ(UserConfigFolder(environment), "");
  const StartFolderChoice choice = ChooseStartFolder(dir.path(""), environment);
  EXPECT_EQ(choice.folder, dir.folder());
  EXPECT_TRUE(choice.portable);
}

TEST(StartFolderTest, PreparingCreatesTheFoldersOnFirstStart) {
  TempDir dir;
  const auto environment = FakeEnvironment({{"XDG_CONFIG_HOME", dir.path("home/.config")}});
  const StartFolderChoice choice = ChooseStartFolder(dir.folder(), environment);
  PrepareStartFolder(choice);
  EXPECT_TRUE(fs::is_directory(dir.path("home/.config/vornadel/camouflage")));
  // The configuration folder it made is the user's alone.
  struct stat st {};
  ASSERT_EQ(stat(dir.path("home/.config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A configuration folder that exists keeps its mode; a second start changes nothing.
  ASSERT_EQ(chmod(dir.path("home/.config").c_str(), 0755), 0);
  dir.Write("home/.config/vornadel/Path.ini", "[DivideTarget]\r\n");
  PrepareStartFolder(choice);
  ASSERT_EQ(stat(dir.path("home/.config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(dir.Read("home/.config/vornadel/Path.ini"), "[DivideTarget]\r\n");

  // A portable folder gets its camouflage folder and nothing else.
  TempDir portable;
  portable.Write("Vornadel.ini", "");
  PrepareStartFolder(ChooseStartFolder(portable.folder(), environment));
  EXPECT_TRUE(fs::is_directory(portable.path("camouflage")));
  // A folder that cannot be made is not reported.
  dir.Write("file", "");
  PrepareStartFolder({dir.path("file/sub/"), false, dir.path("file/")});
  EXPECT_FALSE(fs::exists(dir.path("file/sub")));
}

}  // namespace
}  // namespace vornadel
