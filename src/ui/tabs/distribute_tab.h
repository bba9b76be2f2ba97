// TabSheet7 "振分け", the distribution tab. Its form and handlers come with the distribution issue.
#pragma once

#include <memory>

#include "tabs/tab_page.h"

namespace Ui {
class DistributeTab;
}

namespace vornadel {

class TDistributeTab : public TTabPage {
  Q_OBJECT

 public:
  explicit TDistributeTab(TTabHost& host);
  ~TDistributeTab() override;

  void TabShow() override;

 private:
  std::unique_ptr<Ui::DistributeTab> ui_;
};

}  // namespace vornadel
