#include "tabs/restore_tab.h"

#include <string>

#include "main_window.h"
#include "ui_restore_tab.h"

namespace vornadel {

TRestoreTab::TRestoreTab(TRazuvir& main_window)
    : TTabPage(main_window), ui_(std::make_unique<Ui::RestoreTab>()) {
  ui_->setupUi(this);
}

TRestoreTab::~TRestoreTab() = default;

void TRestoreTab::TabShow() {
  // No set has been read yet (source size 0) and the target field comes with the form.
  main_window_.ShowRestoreFileSize(0);
  main_window_.ShowTargetDriveFree(std::string());
}

}  // namespace vornadel
