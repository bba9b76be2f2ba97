/*
 * Runs the split tab. ApplySettings and CollectSettings move the combo boxes' states, the answer
 * mask and the recovery option between the form and a Settings record. TabShow points the host's
 * drop targets 1 and 2 at Edit1 and ComboBox5 and refreshes the size and free-space panels.
 * Choosing an existing source fills the base name and a target folder. Button3 builds a
 * SplitRequest, runs CheckSplitStart and then the password and size checks, gathers SplitParams,
 * calls SplitFile and announces the result. Refusals, and the input and encoding errors thrown
 * during a start, are shown as error boxes.
 */
#include "tabs/split_tab.h"

#include <QLineEdit>
#include <limits>
#include <optional>
#include <string>

#include "common/cp932.h"
#include "common/decimal.h"
#include "common/file.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "components/drop_convention.h"
#include "dialogs/dialog_sinks.h"
#include "engines/split/split_checks.h"
#include "engines/split/split_start.h"
#include "shared/asterisk_mask.h"
#include "shared/combo_box_state.h"
#include "shared/file_filters.h"
#include "shared/remember_folder.h"
#include "shared/text_edges.h"
#include "ui_split_tab.h"

namespace vornadel {

namespace {

// A size in KB as typed in ComboBox2 or ComboBox3: "," removed, a whole number (otherwise the
// conversion error of the general error report), in bytes. Values past the 64-bit range
// saturate; SplitFile refuses every bound outside 1 KB … 2,097,151 KB.
int64_t SizeBoundBytes(const QString& text) {
  // Digit groups and a leading minus are accepted; any other text throws.
  const int64_t kilobytes =
      ParseDecimalOrThrow(FromQ(text), {.digit_groups = true, .sign = DecimalSign::kMinus});
  // The largest kilobyte count whose byte count still fits in int64_t. For example, "2,097,151"
  // gives 2097151 × 1024 = 2147482624 bytes.
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1024;
  if (kilobytes > kLimit) return std::numeric_limits<int64_t>::max();
  if (kilobytes < -kLimit) return std::numeric_limits<int64_t>::min();
  return kilobytes * 1024;
}

bool IsAbsolute(const std::string& path) {
  // An empty path is never absolute; otherwise the path must begin with kSeparator.
  return !path.empty() && path.front() == kSeparator;
}

}  // namespace

TSplitTab::TSplitTab(TTabHost& host) : TTabPage(host), ui_(std::make_unique<Ui::SplitTab>()) {
  ui_->setupUi(this);
  // ComboBox1 starts with one empty entry and nothing selected (as the settings record does).
  ui_->ComboBox1->addItem(QString());
  ui_->ComboBox1->setCurrentIndex(-1);
  // A masked answer shows "*" for every character.
  MaskWithAsterisks(ui_->Edit2);

  // Wraps a member-function pointer into a slot that runs that method inside host_.RunHandler.
  auto handler = [this](void (TSplitTab::*method)()) {
    return [this, method] { host_.RunHandler([&] { (this->*method)(); }); };
  };
  connect(ui_->Button1, &QPushButton::clicked, this, handler(&TSplitTab::Button1Click));
  connect(ui_->Button2, &QPushButton::clicked, this, handler(&TSplitTab::Button2Click));
  connect(ui_->Button3, &QPushButton::clicked, this, handler(&TSplitTab::Button3Click));
  // Edit1 reports every change of its text (typed, browsed or dropped); the combo boxes only
  // what the user typed or chose, as their change events do.
  connect(ui_->Edit1, &QLineEdit::textChanged, this, handler(&TSplitTab::Edit1Change));
  connect(ui_->ComboBox5->lineEdit(), &QLineEdit::textEdited, this,
          handler(&TSplitTab::ComboBox5Change));
  // textEdited and activated fire only on user action, so the setEditText calls in this file call
  // ComboBox5Change themselves where the panel must follow.
  connect(ui_->ComboBox5, &QComboBox::activated, this, handler(&TSplitTab::ComboBox5Change));
  connect(ui_->ComboBox1->lineEdit(), &QLineEdit::textEdited, this,
          handler(&TSplitTab::ComboBox1Change));
  connect(ui_->ComboBox1, &QComboBox::activated, this, handler(&TSplitTab::ComboBox1Change));
  // toggled also fires for setChecked from ApplySettings, but only when the state really changes.
  // For that reason ApplySettings still calls CheckBox14Click itself.
  connect(ui_->CheckBox5, &QCheckBox::toggled, this, handler(&TSplitTab::CheckBox5Click));
  connect(ui_->CheckBox14, &QCheckBox::toggled, this, handler(&TSplitTab::CheckBox14Click));
  connect(ui_->RadioButton3, &QRadioButton::clicked, this, handler(&TSplitTab::RadioButton3Click));
  connect(ui_->RadioButton4, &QRadioButton::clicked, this, handler(&TSplitTab::RadioButton4Click));
}

TSplitTab::~TSplitTab() = default;

// --- Settings ---

void TSplitTab::FormSetup() {
  // The start-up selections; they hold even when the settings cannot be loaded.
  ui_->ComboBox4->setCurrentIndex(0);
  ui_->ComboBox8->setCurrentIndex(0);
}

void TSplitTab::ApplySettings(const Settings& settings) {
  ApplyComboBoxState(ui_->ComboBox1, settings.camouflage_extension);
  ApplyComboBoxState(ui_->ComboBox2, settings.split_min_size);
  ApplyComboBoxState(ui_->ComboBox3, settings.split_max_size);
  ApplyComboBoxState(ui_->ComboBox5, settings.split_target);
  ui_->CheckBox5->setChecked(settings.split_mask_answer);
  ui_->CheckBox14->setChecked(settings.split_recovery_on);
  ui_->SpinEdit1->setValue(settings.split_recovery_percent);
  // Brings SpinEdit1's enabled state in line even when CheckBox14's state did not change.
  CheckBox14Click();
}

void TSplitTab::CollectSettings(Settings& settings) const {
  settings.camouflage_extension = ReadComboBoxState(ui_->ComboBox1);
  settings.split_min_size = ReadComboBoxState(ui_->ComboBox2);
  settings.split_max_size = ReadComboBoxState(ui_->ComboBox3);
  settings.split_target = ReadComboBoxState(ui_->ComboBox5);
  settings.split_mask_answer = ui_->CheckBox5->isChecked();
  settings.split_recovery_on = ui_->CheckBox14->isChecked();
  settings.split_recovery_percent = ui_->SpinEdit1->value();
}

// --- Showing the tab, the fields and their status panels ---

void TSplitTab::TabShow() {
  // The numbers 1 and 2 are the drop targets that FileDrop dispatches.
  host_.DropDst(1).Retarget(ui_->Edit1, kSplitTab);
  host_.DropDst(2).Retarget(ui_->ComboBox5, kSplitTab);
  host_.ShowSourceFileSize(FromQ(ui_->Edit1->text()));
  host_.ShowTargetDriveFree(FromQ(ui_->ComboBox5->currentText()));
}

void TSplitTab::Edit1Change() {
  const std::string source = FromQ(ui_->Edit1->text());
  // A path that names no existing file only resets status panel 0. Edit3 and ComboBox5 keep what
  // they held.
  if (!FileExists(source)) {
    host_.SetStatusPanel(0, QStringLiteral("SourceFileSize : "));
    return;
  }
  ui_->Edit3->setText(ToQ(ProposedBase(source)));
  // The default split folder when that setting is on and names one, otherwise the source's.
  const Settings settings = host_.CollectSettings();
  const bool use_default =
      settings.default_split_folder_on && !settings.default_split_folder.empty();
  const std::string target =
      WithTrailingSeparator(use_default ? settings.default_split_folder : FolderOf(source));
  ui_->ComboBox5->setEditText(ToQ(target));
  host_.ShowSourceFileSize(source);
  // The free-space panel is refreshed only for an absolute folder that exists; otherwise it keeps
  // its previous content.
  if (IsAbsolute(target) && FolderExists(target)) host_.ShowTargetFolderFree(target);
}

void TSplitTab::ComboBox5Change() {
  host_.ShowTargetFolderFree(FromQ(ui_->ComboBox5->currentText()));
}

void TSplitTab::Button1Click() {
  host_.PrepareOpenDialog(FromQ(ui_->Edit1->text()), kAllFilesFilter);
  // setText fires textChanged, so a chosen file runs Edit1Change; a cancelled dialog changes
  // nothing.
  if (std::optional<std::string> file = host_.ExecuteOpenDialog()) ui_->Edit1->setText(ToQ(*file));
}

void TSplitTab::Button2Click() {
  if (std::optional<std::string> folder =
          host_.BrowseFolder(FromQ(ui_->ComboBox5->currentText()))) {
    // setEditText does not emit textEdited, so the panel is refreshed by the explicit call below.
    ui_->ComboBox5->setEditText(ToQ(*folder));
    ComboBox5Change();
  }
}

void TSplitTab::FileDrop(int drop_target, const QStringList& files) {
  // Drop targets other than 1 and 2 are ignored.
  if (drop_target == 1) DropDst1FileDrop(files);
  if (drop_target == 2) DropDst2FileDrop(files);
}

void TSplitTab::DropDst1FileDrop(const QStringList& files) {
  // A drop that yields no file (nullopt) leaves Edit1 unchanged.
  if (std::optional<std::string> file = DroppedFile(files)) ui_->Edit1->setText(ToQ(*file));
}

void TSplitTab::DropDst2FileDrop(const QStringList& files) {
  if (std::optional<std::string> folder = DroppedFolder(files)) {
    ui_->ComboBox5->setEditText(ToQ(*folder));
    ComboBox5Change();
  }
}

// --- Small handlers ---

void TSplitTab::ComboBox1Change() {
  ui_->Label10->setText(ui_->ComboBox1->currentText());
}

void TSplitTab::CheckBox5Click() {
  // A checked CheckBox5 masks the answer.
  ui_->Edit2->setEchoMode(ui_->CheckBox5->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
}

void TSplitTab::CheckBox14Click() {
  ui_->SpinEdit1->setEnabled(ui_->CheckBox14->isChecked());
}

void TSplitTab::RadioButton3Click() {
  // Each of the two handlers sets both buttons, so a click leaves exactly the clicked one checked.
  ui_->RadioButton3->setChecked(true);
  ui_->RadioButton4->setChecked(false);
}

void TSplitTab::RadioButton4Click() {
  ui_->RadioButton4->setChecked(true);
  ui_->RadioButton3->setChecked(false);
}

// --- The start button ---

void TSplitTab::Button3Click() {
  // Held for the whole click, including the split itself.
  OperationGuard guard(host_);
  const Settings settings = host_.CollectSettings();
  SplitRequest request;
  request.source_path = FromQ(ui_->Edit1->text());
  request.target_folder = FromQ(ui_->ComboBox5->currentText());
  request.base = FromQ(ui_->Edit3->text());
  request.check_free_space = settings.check_free_space;
  request.free_space = free_space_;
  request.recovery_percent = RecoveryPercent();
  request.extension = FromQ(ui_->ComboBox1->currentText());
  DialogMessageSink messages(host_.Dialogs());
  try {
    const StartCheck start = CheckSplitStart(request, messages);
    // The folder with its separator goes back into the field once the checks reached it.
    if (request.target_folder != FromQ(ui_->ComboBox5->currentText())) {
      ui_->ComboBox5->setEditText(ToQ(request.target_folder));
    }
    // An empty refusal ends the click without showing a box.
    if (!start.go) {
      if (!start.refusal.empty()) ShowRefusal(start.refusal);
      return;
    }
    // The folder is remembered only once the start checks let the split go on.
    RememberFolder(ui_->ComboBox5, request.target_folder);
    SplitParams params;
    std::optional<std::string> refusal = ReadPassword(params);
    // The sizes are checked only when the password gave no refusal, so at most one refusal is
    // shown.
    if (!refusal) refusal = CheckSizesGiven();
    if (refusal) {
      ShowRefusal(*refusal);
      return;
    }
    // SizeBoundBytes can throw here, before SplitFile writes anything; that exception is not one
    // of the two caught below.
    GatherParams(params, request.source_path, request.target_folder, request.base, settings);
    const SplitResult result = SplitFile(params, host_.ProgressBoxR1(), messages);
    AnnounceEnd(result.result);
  } catch (const SplitInputError& refusal) {
    ShowRefusal(refusal.what());
  } catch (const EncodingError& refusal) {
    ShowRefusal(refusal.what());
  }
}

std::optional<std::string> TSplitTab::ReadPassword(SplitParams& params) const {
  // With CheckBox2 unchecked, params is left untouched and there is nothing to refuse.
  if (!ui_->CheckBox2->isChecked()) return std::nullopt;  // no question, no answer
  return TakePassword(FromQ(ui_->Memo2->toPlainText()),
                      Cp932String::FromUtf8(FromQ(ui_->Edit2->text())), params);
}

std::optional<std::string> TSplitTab::CheckSizesGiven() const {
  // Both texts are trimmed before the check, while SizeBoundBytes later parses the untrimmed text.
  return SplitSizesRefusal(FromQ(ui_->ComboBox2->currentText().trimmed()),
                           FromQ(ui_->ComboBox3->currentText().trimmed()));
}

void TSplitTab::GatherParams(SplitParams& params, const std::string& source,
                             const std::string& target, const std::string& base,
                             const Settings& settings) const {
  params.source_path = source;
  params.target_folder = target;
  params.base = base;
  // The sizes first: a text that is not a number ends the click before anything is written.
  params.size_bound_a = SizeBoundBytes(ui_->ComboBox2->currentText());
  params.size_bound_b = SizeBoundBytes(ui_->ComboBox3->currentText());
  ChooseDisguise(FromQ(ui_->ComboBox1->currentText()),
                 host_.StartFolder() + "camouflage" + kSeparator, params);
  // Item 0 of ComboBox4 numbers the pieces from "000"; every other item numbers them from "aaa".
  params.first_suffix = ui_->ComboBox4->currentIndex() == 0 ? "000" : "aaa";
  if (ui_->CheckBox11->isChecked() && ui_->RadioButton3->isChecked()) {
    // The item index plus 4, so item 0 gives 4 and item 2 gives 6. This is set only when
    // CheckBox11 and RadioButton3 are both checked; otherwise rename_length keeps SplitParams' own
    // value.
    params.rename_length = static_cast<uint8_t>(ui_->ComboBox8->currentIndex() + 4);
  }
  params.rename_prefix = FromQ(ui_->Edit10->text());
  params.rename_suffix = FromQ(ui_->Edit11->text());
  params.ask_before_overwrite = settings.check_same_name;
  params.log_only = ui_->CheckBox10->isChecked();
  // An empty folder of "指定したフォルダに保存" leaves the log beside the pieces.
  params.log_folder = settings.log_in_given_folder ? settings.log_folder : target;
  params.crc32_list_mode = settings.crc32_list_mode;
  params.recovery_percent = RecoveryPercent();
}

int TSplitTab::RecoveryPercent() const {
  // 0 whenever CheckBox14 is unchecked, whatever SpinEdit1 holds.
  return ui_->CheckBox14->isChecked() ? ui_->SpinEdit1->value() : 0;
}

void TSplitTab::ShowRefusal(const std::string& text) {
  DialogMessageSink messages(host_.Dialogs());
  ShowError(messages, text);
}

void TSplitTab::AnnounceEnd(uint8_t result) {
  if (!host_.AnnounceEnd()) return;
  DialogMessageSink messages(host_.Dialogs());
  // A result of 0 is success; any other value shows the failure box. Nothing is shown when the
  // end-of-work setting is off.
  if (result == 0) {
    ShowInformation(messages, kSplitFinishedText);
  } else {
    ShowError(messages, kSplitFailedText);
  }
}

}  // namespace vornadel
