// TabSheet3 "再分割", the re-split tab: the divide log of a set (Edit6), the source it was cut
// from (Edit7), the target folder (ComboBox6) and a missing list (Edit12); the set's pieces
// (ListView1) and the plan (ListView2); and Button8, which makes the planned pieces again.
//
// The tab owns the loaded log (LogInfomation), the log's rows as ListView1 shows them and the
// plan as ListView2 shows it. Its members are defined in three files: resplit_tab.cpp (form,
// fields, browse buttons, drops, settings), resplit_tab_lists.cpp (the log, the missing list and
// the two lists) and resplit_tab_start.cpp (Button8).
#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "engines/resplit/resplit_engine.h"
#include "engines/resplit/resplit_plan.h"
#include "format/divide_log_reader.h"
#include "format/log_information.h"
#include "tabs/tab_page.h"

class QKeyEvent;
class QTreeWidget;

namespace Ui {
class ReSplitTab;
}

namespace vornadel {

class TypingPause;

class TReSplitTab : public TTabPage {
  Q_OBJECT

 public:
  explicit TReSplitTab(TTabHost& host);
  ~TReSplitTab() override;

  void TabShow() override;  // TabSheet3Show
  void ApplySettings(const Settings& settings) override;
  void CollectSettings(Settings& settings) const override;
  void FormSetup() override;  // the fixed first column of both lists
  void FileDrop(int drop_target, const QStringList& files) override;

  // Handlers of the fields and buttons.
  void Edit6Change();        // loads the divide log
  void Button7Click();       // browse for Edit6
  void Edit7Change();        // panel 0 and the target folder suggestion
  void Button15Click();      // browse for Edit7
  void ComboBox6Change();    // panel 1 for the target folder
  void Button12Click();      // folder chooser for ComboBox6
  void Edit12Change();       // selects the rows a missing list names
  void Button18Click();      // browse for Edit12
  void SpeedButton1Click();  // copies the selected rows of ListView1 into the plan
  void SpeedButton2Click();  // removes the selected rows of the plan
  void Button8Click();       // re-makes the planned pieces

  // The loaded divide log.
  const LogInfomation& LogInfo() const { return log_info_; }

  // Test seam: the free bytes of the volume holding a folder (-1 when unmeasurable).
  std::function<int64_t(const std::string& folder)> FreeSpaceOf;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The two lists.
  void SetUpList(QTreeWidget* list);
  void ShowLogRows();
  // Shows the plan; rows whose piece names are in selected are selected.
  void ShowPlan(const std::set<Cp932String>& selected);
  std::set<Cp932String> SelectedPlanNames() const;
  std::vector<size_t> SelectedRows(const QTreeWidget* list) const;
  bool ListView1KeyDown(const QKeyEvent& key);
  bool ListView2KeyDown(const QKeyEvent& key);

  // The notice after a run that was not refused.
  void ShowOutcome(const ReSplitResult& result);

  // A refusal or error box: "エラー", warning icon, OK.
  void Refuse(const std::string& text);

  std::unique_ptr<Ui::ReSplitTab> ui_;
  LogInfomation log_info_;        // LogInfomation of the loaded log
  std::vector<LogRow> log_rows_;  // ListView1, in the log's order
  ResplitPlan plan_;              // ListView2, sorted by piece name
  // The log and missing-list fields read a typed path once typing pauses.
  TypingPause* edit6_pause_ = nullptr;
  TypingPause* edit12_pause_ = nullptr;
};

}  // namespace vornadel
