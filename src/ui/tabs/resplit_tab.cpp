#include "tabs/resplit_tab.h"

#include <string>

#include "main_window.h"
#include "ui_resplit_tab.h"

namespace vornadel {

TReSplitTab::TReSplitTab(TRazuvir& main_window)
    : TTabPage(main_window), ui_(std::make_unique<Ui::ReSplitTab>()) {
  ui_->setupUi(this);
}

TReSplitTab::~TReSplitTab() = default;

void TReSplitTab::TabShow() {
  // The source and target fields come with the form; until then both read as empty.
  main_window_.ShowSourceFileSize(std::string());
  main_window_.ShowTargetDriveFree(std::string());
}

}  // namespace vornadel
