// The base of every tab of the main window. A tab binds its controls to the settings record,
// sets the status bar when it is shown and, for the working tabs, moves the drop targets onto
// its fields.
#pragma once

#include <QStringList>
#include <QWidget>

#include "settings/settings.h"

namespace vornadel {

class TRazuvir;

class TTabPage : public QWidget {
  Q_OBJECT

 public:
  explicit TTabPage(TRazuvir& main_window) : main_window_(main_window) {}

  // The tab's show handler (TabSheetNShow): status panels 0 and 1, drop targets.
  virtual void TabShow() = 0;
  // Puts the fields of the record that this tab's controls hold into them (after LoadSettings).
  virtual void ApplySettings(const Settings& /*settings*/) {}
  // Reads this tab's controls back into the record (before SaveSettings and "Path.ini").
  virtual void CollectSettings(Settings& /*settings*/) const {}
  // Runs once at window creation after the settings were loaded.
  virtual void FormCreate() {}
  // A drop on one of the fields this tab moved a drop target onto (DropDst1FileDrop ...):
  // drop_target is 1 to 4, files the dropped paths in order (drop_convention.h says what a
  // field takes from them).
  virtual void FileDrop(int /*drop_target*/, const QStringList& /*files*/) {}

 protected:
  TRazuvir& main_window_;
};

}  // namespace vornadel
