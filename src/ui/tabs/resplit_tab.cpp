#include "tabs/resplit_tab.h"

#include <string>

#include "ui_resplit_tab.h"

namespace vornadel {

TReSplitTab::TReSplitTab(TTabHost& host) : TTabPage(host), ui_(std::make_unique<Ui::ReSplitTab>()) {
  ui_->setupUi(this);
}

TReSplitTab::~TReSplitTab() = default;

void TReSplitTab::TabShow() {
  // The source and target fields come with the form; until then both read as empty.
  host_.ShowSourceFileSize(std::string());
  host_.ShowTargetDriveFree(std::string());
}

}  // namespace vornadel
