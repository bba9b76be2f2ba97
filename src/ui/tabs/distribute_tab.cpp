#include "tabs/distribute_tab.h"

#include "ui_distribute_tab.h"

namespace vornadel {

TDistributeTab::TDistributeTab(TTabHost& host)
    : TTabPage(host), ui_(std::make_unique<Ui::DistributeTab>()) {
  ui_->setupUi(this);
}

TDistributeTab::~TDistributeTab() = default;

void TDistributeTab::TabShow() {
  host_.SetStatusPanel(0, QStringLiteral("ファイルを複数のフォルダに振分けます"));
  host_.SetStatusPanel(1, QString());
}

}  // namespace vornadel
