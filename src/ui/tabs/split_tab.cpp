#include "tabs/split_tab.h"

#include <string>

#include "main_window.h"
#include "ui_split_tab.h"

namespace vornadel {

TSplitTab::TSplitTab(TRazuvir& main_window)
    : TTabPage(main_window), ui_(std::make_unique<Ui::SplitTab>()) {
  ui_->setupUi(this);
}

TSplitTab::~TSplitTab() = default;

void TSplitTab::TabShow() {
  // The source and target fields come with the form; until then both read as empty.
  main_window_.ShowSourceFileSize(std::string());
  main_window_.ShowTargetDriveFree(std::string());
}

}  // namespace vornadel
