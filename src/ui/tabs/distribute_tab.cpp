#include "tabs/distribute_tab.h"

#include "main_window.h"
#include "ui_distribute_tab.h"

namespace vornadel {

TDistributeTab::TDistributeTab(TRazuvir& main_window)
    : TTabPage(main_window), ui_(std::make_unique<Ui::DistributeTab>()) {
  ui_->setupUi(this);
}

TDistributeTab::~TDistributeTab() = default;

void TDistributeTab::TabShow() {
  main_window_.SetStatusPanel(0, QStringLiteral("ファイルを複数のフォルダに振分けます"));
  main_window_.SetStatusPanel(1, QString());
}

}  // namespace vornadel
