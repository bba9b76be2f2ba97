// The re-split tab's start button: the checks in their fixed order (each refusal one message box,
// nothing written), the inputs of ReSplitFile, the run and its notice.
#include <QComboBox>
#include <QLineEdit>

#include "common/cp932.h"
#include "common/file.h"
#include "common/path_text.h"
#include "dialogs/dialog_sinks.h"
#include "engines/resplit/resplit_inputs.h"
#include "engines/resplit/resplit_start.h"
#include "shared/remember_folder.h"
#include "shared/text_edges.h"
#include "shared/typing_pause.h"
#include "tabs/resplit_tab.h"
#include "ui_resplit_tab.h"

namespace vornadel {

void TReSplitTab::Button8Click() {
  // A typed log or list path that waits for the pause is read first: the run never works from
  // what the fields held before the last keys.
  edit6_pause_->Flush();
  edit12_pause_->Flush();
  // The page of tabs stays disabled until the handler ends, however it ends.
  OperationGuard guard(host_);
  const Settings settings = host_.CollectSettings();
  ResplitRequest request;
  request.log_path = FromQ(ui_->Edit6->text());
  request.source_path = FromQ(ui_->Edit7->text());
  request.target_folder = FromQ(ui_->ComboBox6->currentText());
  request.missing_list_path = FromQ(ui_->Edit12->text());
  request.log = log_info_;
  request.log_rows = log_rows_;
  request.plan = plan_;
  request.check_free_space = settings.check_free_space;
  request.free_space = FreeSpaceOf;
  DialogMessageSink messages(host_.Dialogs());
  const StartCheck start = CheckResplitStart(request, messages);
  // The folder with its separator goes back into the field once the checks reached it.
  if (request.target_folder != FromQ(ui_->ComboBox6->currentText())) {
    ui_->ComboBox6->setEditText(ToQ(request.target_folder));
  }
  if (!start.go) {
    if (!start.refusal.empty()) vornadel::ShowError(messages, start.refusal);
    return;
  }
  RememberFolder(ui_->ComboBox6, request.target_folder);
  ReSplitParams params = ResplitParamsFor(request, host_.StartFolder() + "camouflage" + kSeparator);
  params.ask_before_overwrite = settings.check_same_name;
  params.crc32_list_mode = settings.crc32_list_mode;
  ShowOutcome(ReSplitFile(params, host_.ProgressBoxR1(), messages));
}

void TReSplitTab::Refuse(const std::string& text) {
  DialogMessageSink messages(host_.Dialogs());
  vornadel::ShowError(messages, text);
}

void TReSplitTab::ShowOutcome(const ReSplitResult& result) {
  // A refusal of the engine was shown by the engine; nothing was written.
  if (result.refused() || !host_.AnnounceEnd()) return;
  DialogMessageSink messages(host_.Dialogs());
  if (result.failed()) {
    vornadel::ShowError(messages, kResplitFailedText);
  } else {
    ShowInformation(messages, kResplitFinishedText);
  }
}

}  // namespace vornadel
