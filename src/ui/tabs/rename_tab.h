// TabSheet6 "ReName", the rename tab. Its form and handlers come with the ReName issue.
#pragma once

#include <memory>

#include "tabs/tab_page.h"

namespace Ui {
class ReNameTab;
}

namespace vornadel {

class TReNameTab : public TTabPage {
  Q_OBJECT

 public:
  explicit TReNameTab(TTabHost& host);
  ~TReNameTab() override;

  void TabShow() override;

 private:
  std::unique_ptr<Ui::ReNameTab> ui_;
};

}  // namespace vornadel
