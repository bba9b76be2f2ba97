#include "tabs/rename_tab.h"

#include "ui_rename_tab.h"

namespace vornadel {

TReNameTab::TReNameTab(TTabHost& host) : TTabPage(host), ui_(std::make_unique<Ui::ReNameTab>()) {
  ui_->setupUi(this);
}

TReNameTab::~TReNameTab() = default;

void TReNameTab::TabShow() {
  host_.SetStatusPanel(0, QStringLiteral("内部ファイル名を取り出します"));
  host_.SetStatusPanel(1, QString());
}

}  // namespace vornadel
