// TabSheet5 "バージョン情報", the version information.
#pragma once

#include <memory>

#include "tabs/tab_page.h"

namespace Ui {
class AboutTab;
}

namespace vornadel {

class TAboutTab : public TTabPage {
  Q_OBJECT

 public:
  explicit TAboutTab(TTabHost& host);
  ~TAboutTab() override;

  void TabShow() override;

 private:
  std::unique_ptr<Ui::AboutTab> ui_;
};

}  // namespace vornadel
