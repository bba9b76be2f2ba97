// The base of every tab of the main window. A tab binds its controls to the settings record,
// sets the status bar when it is shown and, for the working tabs, moves the drop targets onto
// its fields. It reaches the window only through its host (tab_host.h).
#pragma once

#include <QStringList>
#include <QWidget>

#include "settings/settings.h"
#include "tabs/tab_host.h"

namespace vornadel {

class TTabPage : public QWidget {
  Q_OBJECT

 public:
  explicit TTabPage(TTabHost& host) : host_(host) {}

  // The tab's show handler (TabSheetNShow): status panels 0 and 1, drop targets.
  virtual void TabShow() = 0;
  // Puts the fields of the record that this tab's controls hold into them (after LoadSettings).
  virtual void ApplySettings(const Settings& /*settings*/) {}
  // Reads this tab's controls back into the record (before SaveSettings and "Path.ini").
  virtual void CollectSettings(Settings& /*settings*/) const {}
  // Runs once at window creation before the settings are loaded, whether the load then succeeds
  // or not (fixed column widths and the like).
  virtual void FormSetup() {}
  // Runs once at window creation after the settings were loaded; skipped when the load failed.
  virtual void FormCreate() {}
  // A drop on one of the fields this tab moved a drop target onto (DropDst1FileDrop ...):
  // drop_target is 1 to 4, files the dropped paths in order (components/drop_convention.h says
  // what a field takes from them).
  virtual void FileDrop(int /*drop_target*/, const QStringList& /*files*/) {}

 protected:
  TTabHost& host_;
};

}  // namespace vornadel
