#include "tabs/rename_tab.h"

#include "main_window.h"
#include "ui_rename_tab.h"

namespace vornadel {

TReNameTab::TReNameTab(TRazuvir& main_window)
    : TTabPage(main_window), ui_(std::make_unique<Ui::ReNameTab>()) {
  ui_->setupUi(this);
}

TReNameTab::~TReNameTab() = default;

void TReNameTab::TabShow() {
  main_window_.SetStatusPanel(0, QStringLiteral("内部ファイル名を取り出します"));
  main_window_.SetStatusPanel(1, QString());
}

}  // namespace vornadel
