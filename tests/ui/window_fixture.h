// A main window started in a fresh temporary StartFolder: the test's folder becomes the current
// folder while the window is created and is left again afterwards, and it is the window's
// StartFolder as a portable folder is.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <filesystem>
#include <memory>

#include "main_window.h"
#include "support/temp_dir.h"
#include "ui/dialogs/scripted_dialogs.h"

namespace vornadel::testing {

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : previous_(std::filesystem::current_path()) {}
  ~WindowTest() override {
    window_.reset();
    std::filesystem::current_path(previous_);
  }

  // Creates the window in the temporary folder (files written before are read at creation).
  TRazuvir& Open() { return OpenWith(MakeTabPages); }
  // The same with other pages (a probe in a tab's place).
  TRazuvir& OpenWith(const TabPageMaker& make_pages) {
    std::filesystem::current_path(dir_.folder());
    window_ = std::make_unique<TRazuvir>(dialogs_, StartFolderChoice{dir_.folder(), true, ""},
                                         make_pages);
    return *window_;
  }
  template <typename T>
  T* Find(const char* name) {
    T* child = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  void ShowTab(int index) {
    window_->PageControl1()->setCurrentIndex(index);
    QApplication::processEvents();
  }

  TempDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TRazuvir> window_;

 private:
  std::filesystem::path previous_;
};

}  // namespace vornadel::testing
