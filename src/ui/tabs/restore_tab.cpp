#include "tabs/restore_tab.h"

#include <string>

#include "ui_restore_tab.h"

namespace vornadel {

TRestoreTab::TRestoreTab(TTabHost& host) : TTabPage(host), ui_(std::make_unique<Ui::RestoreTab>()) {
  ui_->setupUi(this);
}

TRestoreTab::~TRestoreTab() = default;

void TRestoreTab::TabShow() {
  // No set has been read yet (source size 0) and the target field comes with the form.
  host_.ShowRestoreFileSize(0);
  host_.ShowTargetDriveFree(std::string());
}

}  // namespace vornadel
