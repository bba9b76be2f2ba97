// TabSheet2 "分割", the split tab. Its form and handlers come with the split issue.
#pragma once

#include <memory>

#include "tabs/tab_page.h"

namespace Ui {
class SplitTab;
}

namespace vornadel {

class TSplitTab : public TTabPage {
  Q_OBJECT

 public:
  explicit TSplitTab(TTabHost& host);
  ~TSplitTab() override;

  void TabShow() override;

 private:
  std::unique_ptr<Ui::SplitTab> ui_;
};

}  // namespace vornadel
