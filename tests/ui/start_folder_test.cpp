// Where the window keeps its settings: a portable folder holding "Vornadel.ini", otherwise
// the program's folder in the user's configuration folder, where Qt's own rule finds it too;
// the Settings tab shows the folder in use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QTabWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main_window.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "ui/dialogs/scripted_dialogs.h"

namespace vornadel::testing {
namespace {

namespace fs = std::filesystem;

// Starts the window as the program does (no start folder given) in dir_/start, with the
// environment the test sets.
class StartFolderWindowTest : public ::testing::Test {
 protected:
  StartFolderWindowTest() : previous_(fs::current_path()) {
    fs::create_directories(dir_.path("start"));
    fs::current_path(dir_.path("start"));
  }
  ~StartFolderWindowTest() override {
    window_.reset();
    fs::current_path(previous_);
  }
  TRazuvir& Open() {
    window_ = std::make_unique<TRazuvir>(dialogs_);
    return *window_;
  }
  std::string SettingsTabLabel() {
    window_->PageControl1()->setCurrentIndex(5);
    QApplication::processEvents();
    return Label()->text().toStdString();
  }
  QLabel* Label() { return window_->findChild<QLabel*>(QStringLiteral("StartFolderLabel")); }
  // Qt's rule for the user's configuration folder, with the program's folder in it.
  static std::string QtConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
           "/vornadel/";
  }

  TempDir dir_;
  ScopedEnvironment environment_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TRazuvir> window_;

 private:
  fs::path previous_;
};

TEST_F(StartFolderWindowTest, AFreshUserGetsTheFolderInTheConfigurationFolder) {
  struct Case {
    const char* what;
    std::optional<std::string> xdg_config_home;
    std::string expected;
  };
  const Case cases[] = {
      {"XDG_CONFIG_HOME set", dir_.path("xdg"), dir_.path("xdg/vornadel/")},
      {"XDG_CONFIG_HOME unset", std::nullopt, dir_.path("home/.config/vornadel/")},
  };
  environment_.Set("HOME", dir_.path("home"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    environment_.Set("XDG_CONFIG_HOME", c.xdg_config_home);
    TRazuvir& window = Open();
    EXPECT_EQ(window.StartFolder(), c.expected);
    EXPECT_EQ(window.StartFolder(), QtConfigFolder());
    EXPECT_TRUE(fs::is_directory(c.expected + "camouflage"));
    EXPECT_TRUE(dialogs_.boxes.empty());
    // The temporary folder's name is too long for the label: the tool tip holds it whole.
    const std::string shown = SettingsTabLabel();
    EXPECT_TRUE(shown.starts_with("設定の保存先: /")) << shown;
    EXPECT_TRUE(shown.ends_with("/vornadel/")) << shown;
    EXPECT_EQ(Label()->toolTip().toStdString(), c.expected);
    // The histories go there when the window closes, and nothing into the start folder.
    window.show();
    window.close();
    EXPECT_TRUE(fs::exists(c.expected + "Path.ini"));
    EXPECT_TRUE(fs::is_empty(dir_.path("start")));
    window_.reset();
  }
}

TEST_F(StartFolderWindowTest, ASecondStartReadsWhatTheFirstSaved) {
  environment_.Set("XDG_CONFIG_HOME", dir_.path("xdg"));
  fs::create_directories(dir_.path("xdg/vornadel"));
  dir_.Write("xdg/vornadel/Vornadel.ini", "[CapaCheck]\r\non\r\n");
  dir_.Write("xdg/vornadel/DivSize.ini", "1440\r\n");
  EXPECT_TRUE(Open().CollectSettings().check_free_space);
  EXPECT_EQ(window_->CollectSettings().split_min_size.items, std::vector<std::string>{"1,440"});
}

TEST_F(StartFolderWindowTest, AStartFolderHoldingVornadelIniIsPortable) {
  environment_.Set("XDG_CONFIG_HOME", dir_.path("xdg"));
  dir_.Write("start/Vornadel.ini", "[EndDialog]\r\non\r\n");
  TRazuvir& window = Open();
  EXPECT_EQ(window.StartFolder(), dir_.path("start/"));
  EXPECT_TRUE(window.CollectSettings().announce_end);
  EXPECT_TRUE(fs::is_directory(dir_.path("start/camouflage")));
  EXPECT_FALSE(fs::exists(dir_.path("xdg")));
  // A folder name that fits is shown whole.
  EXPECT_EQ(SettingsTabLabel(), "設定の保存先: " + dir_.path("start/"));
  EXPECT_EQ(Label()->toolTip().toStdString(), dir_.path("start/"));
}

TEST_F(StartFolderWindowTest, ALongFolderIsShortenedInTheMiddleAndWholeInTheToolTip) {
  const std::string deep = dir_.path("xdg/" + std::string(40, 'a') + "/" + std::string(40, 'b'));
  environment_.Set("XDG_CONFIG_HOME", deep);
  Open();
  const std::string shown = SettingsTabLabel();
  EXPECT_NE(shown.find("…"), std::string::npos) << shown;
  EXPECT_TRUE(shown.starts_with("設定の保存先: /")) << shown;
  EXPECT_TRUE(shown.ends_with("/vornadel/")) << shown;
  const QLabel* label = Label();
  EXPECT_EQ(label->toolTip().toStdString(), deep + "/vornadel/");
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
}

}  // namespace
}  // namespace vornadel::testing
