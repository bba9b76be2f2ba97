// TabSheet7 "振分け": moves the files of a folder into numbered subfolders of at most a given
// size, each with an index page, in name order or at random.
#pragma once

#include <memory>

#include "tabs/tab_page.h"

class QButtonGroup;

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
  void ApplySettings(const Settings& settings) override;
  void CollectSettings(Settings& settings) const override;
  void FileDrop(int drop_target, const QStringList& files) override;

  // Handlers.
  void Button25Click();  // "参照": folder chooser for ComboBox12
  void Button27Click();  // "振分け": checks the inputs and runs the distribution
  // A change of ComboBox11 or ComboBox12: Button27 is enabled while both hold text.
  void ComboBoxChange();

 private:
  std::unique_ptr<Ui::DistributeTab> ui_;
  QButtonGroup* radio_group3_;
  QButtonGroup* radio_group4_;
};

}  // namespace vornadel
