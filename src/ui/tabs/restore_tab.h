// TabSheet4 "復元", the restore tab. Its form and handlers come with the restore issue.
#pragma once

#include <memory>

#include "tabs/tab_page.h"

namespace Ui {
class RestoreTab;
}

namespace vornadel {

class TRestoreTab : public TTabPage {
  Q_OBJECT

 public:
  explicit TRestoreTab(TTabHost& host);
  ~TRestoreTab() override;

  void TabShow() override;

 private:
  std::unique_ptr<Ui::RestoreTab> ui_;
};

}  // namespace vornadel
