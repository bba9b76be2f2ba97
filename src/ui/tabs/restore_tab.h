// TabSheet4 "復元", the restore tab: the first piece of a set (or a saved error list) in Edit5,
// the target folder with its history in ComboBox7, the details list ListBox1 that the inspection
// and the checks fill, and the three runs of Button6: check only, restore, and restore while
// deleting, or the continuation of such a restore that was cut off. The tab owns the set it works
// on: the reference header and the naming parts that the inspection of Edit5 reads. Its members
// are defined in restore_tab.cpp (form, fields, inspection) and restore_tab_start.cpp (Button6,
// the error list's buttons).
#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_start.h"
#include "engines/restore/set_check.h"
#include "format/piece_header.h"
#include "format/piece_name.h"
#include "tabs/tab_page.h"

namespace Ui {
class RestoreTab;
}

namespace vornadel {

struct PieceInspection;
class TypingPause;

class TRestoreTab : public TTabPage {
  Q_OBJECT

 public:
  explicit TRestoreTab(TTabHost& host);
  ~TRestoreTab() override;

  void TabShow() override;
  void ApplySettings(const Settings& settings) override;
  void CollectSettings(Settings& settings) const override;
  void FileDrop(int drop_target, const QStringList& files) override;

  // Handlers.
  void Edit5Change();      // inspects the first piece or loads the error list Edit5 names
  void Button5Click();     // "参照" for Edit5
  void Button4Click();     // "参照" for ComboBox7
  void ComboBox7Change();  // the target folder was changed by the user: free-space panel
  void CheckBox1Click();   // "ファイルチェックのみ": Button6's caption, CheckBox12
  void Button6Click();     // "復元開始" / "チェック開始"
  void Button14Click();    // "ログ保存": saves the details list as an error list
  void Button24Click();    // "再チェック": checks the pieces named by the rows again

  // The set the tab works on, as the last inspection of Edit5 left it.
  const Header& ReferenceHeader() const { return reference_; }
  const FileNameParts& NamingParts() const { return parts_; }
  // Edit5's inspection, which waits while the user types a path (shared/typing_pause.h).
  TypingPause& Edit5Pause() { return *edit5_pause_; }

 private:
  std::vector<std::string> Details() const;
  void SetDetails(const std::vector<std::string>& lines);
  void ShowInspection(const std::string& path, const PieceInspection& inspection);
  void LoadErrorListFile(const std::string& path);
  // The folder the user puts in place of a loaded list's folder, nullopt when it is kept.
  std::optional<std::string> ChooseErrorListFolder(const std::string& folder);

  // Button6: its caption and whether it may start, from the inspected piece and CheckBox1.
  void UpdateStartButton();
  // A typed path that waits for the pause is inspected now; false when that inspection leaves
  // button unusable (the run must not start from what the field held before).
  bool InspectPendingPath(const QWidget* button);

  // Button6's steps. The engines' starts (engines/restore/restore_start.h) decide; the tab
  // gathers the request, shows a refusal and the outcome.
  RestoreRequest Request() const;
  // After a start's first checks: the target folder written back and, when the start went on,
  // remembered; a refusal shown. True when the start went on.
  bool Started(const StartCheck& check, const RestoreRequest& request, MessageSink& messages);
  void RunCheckOnly(RestoreRequest& request, MessageSink& messages);
  void RunRestore(RestoreRequest& request, MessageSink& messages);
  void RunRestoreWhileDeleting(RestoreRequest& request, MessageSink& messages);
  void RunRoute(const RestoreStart& start, const RestoreRequest& request, MessageSink& messages);
  void RunRecoveryRestore(const RestoreRequest& request, MessageSink& messages);
  void RunResume(RestoreRequest& request, MessageSink& messages);
  void ShowRestoreEnd(const RestoreResult& result, MessageSink& messages);
  // Runs check on the details list; the list shows what it left there, also when it throws.
  void KeepingDetails(const std::function<void(std::vector<std::string>&)>& check);
  // After a check: a check that stopped early leaves a list that is not the set's, which may not
  // be saved; ログ保存 is enabled only for a check that examined every name.
  void AfterCheck(const CheckResult& result);
  // After a check only that found pieces missing or damaged, when recovery files lie beside the
  // set:
  // whether they repair it, with the bytes lost and the bytes they rebuild, in one box ("情報"
  // when they repair it, "エラー" otherwise), whatever the end-of-work setting: nothing else
  // shows it, and the details list keeps to the error list's format.
  void ShowRecoveryAssessment(const CheckResult& result, MessageSink& messages);

  std::unique_ptr<Ui::RestoreTab> ui_;
  Header reference_;
  FileNameParts parts_;
  // The path whose inspection found the first piece of a set (empty after anything else): only
  // it may start a run.
  std::string first_piece_path_;
  // The path whose inspection found a later piece from which an interrupted restore while
  // deleting may be continued (empty after anything else).
  std::string resume_path_;
  TypingPause* edit5_pause_ = nullptr;
};

}  // namespace vornadel
