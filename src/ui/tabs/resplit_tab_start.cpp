// The re-split tab's start button: the checks in their fixed order (each refusal one message box,
// nothing written), the inputs of ReSplitFile, the run and its notice.
#include <QComboBox>
#include <QLineEdit>

#include "common/cp932.h"
#include "common/file.h"
#include "common/free_space_check.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "dialogs/dialog_sinks.h"
#include "engines/resplit_inputs.h"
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
  if (!CheckFields()) return;
  const std::string source = FromQ(ui_->Edit7->text());
  if (!CheckSourceAgainstLog(source)) return;
  const std::optional<std::string> target = PrepareTargetFolder();
  if (!target || !CheckSpace(*target)) return;
  RememberFolder(ui_->ComboBox6, *target);
  const ReSplitParams params = BuildParams(source, *target);
  DialogMessageSink messages(host_.Dialogs());
  ShowOutcome(ReSplitFile(params, host_.ProgressBoxR1(), messages));
}

void TReSplitTab::Refuse(const std::string& text) {
  DialogMessageSink messages(host_.Dialogs());
  vornadel::ShowError(messages, text);
}

bool TReSplitTab::CheckFields() {
  if (ui_->Edit6->text().isEmpty() || ui_->Edit7->text().isEmpty() ||
      ui_->ComboBox6->currentText().isEmpty()) {
    Refuse(kMissingInputText);
    return false;
  }
  if (!FileExists(FromQ(ui_->Edit7->text()))) {
    Refuse(kResplitNoSourceText);
    return false;
  }
  if (plan_.empty()) {
    Refuse(kResplitNothingChosenText);
    return false;
  }
  return true;
}

bool TReSplitTab::CheckSourceAgainstLog(const std::string& source) {
  // The size, from the opened file; the name without its folder, byte for byte.
  const int64_t size = static_cast<int64_t>(File::OpenRead(source).Size());
  if (size != log_info_.FileSize) {
    Refuse(kResplitSizeDiffersText);
    return false;
  }
  const std::optional<Cp932String> name = Cp932String::FromUtf8(NameOf(source));
  if (name && *name == log_info_.FileName) return true;
  DialogMessageSink messages(host_.Dialogs());
  return AskWarning(messages, kResplitNameDiffersText);
}

std::optional<std::string> TReSplitTab::PrepareTargetFolder() {
  const std::string target = WithTrailingSeparator(FromQ(ui_->ComboBox6->currentText()));
  ui_->ComboBox6->setEditText(ToQ(target));
  if (FolderExists(target)) return target;
  try {
    CreateFolders(target);
  } catch (const FsError&) {
    Refuse(kFolderNotMadeText);
    return std::nullopt;
  }
  return target;
}

bool TReSplitTab::CheckSpace(const std::string& target) {
  if (!host_.CollectSettings().check_free_space) return true;
  // Payloads only: headers and camouflage prefixes are not counted.
  const int64_t needed = PlannedPayloadBytes(plan_.PlanRows());
  DialogMessageSink messages(host_.Dialogs());
  return AcceptFreeSpace(messages, needed, FreeSpaceOf(target));
}

ReSplitParams TReSplitTab::BuildParams(const std::string& source, const std::string& target) const {
  const Settings settings = host_.CollectSettings();
  ReSplitParams params;
  params.source_path = source;
  params.target_folder = target;
  params.header_template = HeaderTemplate(log_info_, log_rows_.size());
  params.log = log_info_;
  params.plan = SortedPlanRows(plan_.PlanRows());
  // The list is named after the set's first piece, the images after the plan's first piece.
  params.crc32_list_name = Crc32ListNameOfSet(log_rows_.front().piece_name);
  const std::string extension = PieceExtension(plan_.rows().front().piece_name);
  if (!extension.empty()) {
    params.images = CamouflageList(host_.StartFolder() + "camouflage" + kSeparator, extension);
  }
  params.ask_before_overwrite = settings.check_same_name;
  params.crc32_list_mode = settings.crc32_list_mode;
  // The log and the missing list are never written over by a piece of the plan.
  params.plan_files = {FromQ(ui_->Edit6->text())};
  if (!ui_->Edit12->text().isEmpty()) params.plan_files.push_back(FromQ(ui_->Edit12->text()));
  return params;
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
