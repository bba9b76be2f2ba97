// TabSheet6 "ReName": lists the files of a folder, renames the pieces among them to the names in
// their headers, undoes that, and saves or loads the list as a rename history (".rnh"). The
// working list (ListBox2) mirrors the core's RenameList.
#pragma once

#include <QElapsedTimer>
#include <cstddef>
#include <memory>

#include "engines/rename/rename_list.h"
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
  void ApplySettings(const Settings& settings) override;
  void CollectSettings(Settings& settings) const override;
  void FileDrop(int drop_target, const QStringList& files) override;

  // Handlers.
  void Button19Click();      // "参照": folder chooser for ComboBox9
  void SpeedButton3Click();  // " 読込": lists the folder
  void Button21Click();      // "開始": renames to the internal names
  void Button20Click();      // "元に戻す": undoes the renaming
  void Button22Click();      // "履歴保存": saves the list as a history
  void Button23Click();      // "履歴読込": loads a history into the list

 private:
  // ListBox2 from the whole list, and Button21/Button20 from its state.
  void ShowList();
  void ShowButtons();
  // Line i was handled: shown; once per redraw interval (and at the last line) the line is
  // selected, so that the list scrolls along, and pending events run.
  void ShowDoneLine(size_t i);
  // True once a redraw interval has passed since the last redraw (and starts the next one).
  bool RedrawDue();

  std::unique_ptr<Ui::ReNameTab> ui_;
  RenameList list_;
  QElapsedTimer since_redraw_;
};

}  // namespace vornadel
