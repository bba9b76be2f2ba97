// TabSheet3 "再分割", the re-split tab. Its form and handlers come with the re-split issue.
#pragma once

#include <memory>

#include "tabs/tab_page.h"

namespace Ui {
class ReSplitTab;
}

namespace vornadel {

class TReSplitTab : public TTabPage {
  Q_OBJECT

 public:
  explicit TReSplitTab(TTabHost& host);
  ~TReSplitTab() override;

  void TabShow() override;

 private:
  std::unique_ptr<Ui::ReSplitTab> ui_;
};

}  // namespace vornadel
