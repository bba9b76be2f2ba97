// TabSheet1 "設定", the settings tab: the options of "Vornadel.ini", the editors of the three list
// files, the buttons that save and reload them, and the folder those files live in (the
// StartFolder, shown beside the buttons).
#pragma once

#include <memory>

#include "tabs/tab_page.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;

namespace Ui {
class SettingsTab;
}

namespace vornadel {

class TSettingsTab : public TTabPage {
  Q_OBJECT

 public:
  explicit TSettingsTab(TTabHost& host);
  ~TSettingsTab() override;

  void TabShow() override;
  void ApplySettings(const Settings& settings) override;
  void CollectSettings(Settings& settings) const override;

  // Handlers.
  void RadioGroup2Click();
  void Button9Click();   // "設定保存": write the list files, SaveSettings, LoadSettings
  void Button10Click();  // "再読込": reload the editors whose files exist, LoadSettings
  void Button13Click();  // browse for Edit4
  void Button16Click();  // browse for Edit8
  void Button17Click();  // browse for Edit9

 private:
  QPlainTextEdit* Memo(int item) const;
  void ShowStartFolder();
  void BrowseInto(QLineEdit* edit);

  std::unique_ptr<Ui::SettingsTab> ui_;
  QButtonGroup* radio_group1_;
  QButtonGroup* radio_group2_;
};

}  // namespace vornadel
