#include "tabs/split_tab.h"

#include <string>

#include "ui_split_tab.h"

namespace vornadel {

TSplitTab::TSplitTab(TTabHost& host) : TTabPage(host), ui_(std::make_unique<Ui::SplitTab>()) {
  ui_->setupUi(this);
}

TSplitTab::~TSplitTab() = default;

void TSplitTab::TabShow() {
  // The source and target fields come with the form; until then both read as empty.
  host_.ShowSourceFileSize(std::string());
  host_.ShowTargetDriveFree(std::string());
}

}  // namespace vornadel
