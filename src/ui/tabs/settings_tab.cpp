/*
 * Moves the program's settings between a Settings record and this tab's widgets. ApplySettings
 * fills the check boxes, edits and RadioGroup1 from the record, and CollectSettings reads them
 * back, with -1 for RadioGroup1 when no item is checked. RadioGroup2 chooses which of the three
 * list-file editors is visible, and TabShow reloads all three from their files in the host's start
 * folder. Button9 writes the editors to those files and then saves and reloads the settings
 * through the host, while Button10 reloads only the editors whose files exist. Every button
 * handler runs inside host_.RunHandler.
 */
#include "tabs/settings_tab.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>

#include "common/cp932.h"
#include "shared/text_edges.h"
#include "ui_settings_tab.h"

namespace vornadel {

namespace {

// The list files in the order of RadioGroup2's items and their editors.
const char* const kListFiles[] = {kExtensionListFile, kSplitSizeListFile, kDistributeSizeListFile};

}  // namespace

TSettingsTab::TSettingsTab(TTabHost& host)
    : TTabPage(host),
      ui_(std::make_unique<Ui::SettingsTab>()),
      radio_group1_(new QButtonGroup(this)),
      radio_group2_(new QButtonGroup(this)) {
  ui_->setupUi(this);
  // The ids 0 to 2 are what checkedId returns, so they are the values that crc32_list_mode is cast
  // from and compared with.
  radio_group1_->addButton(ui_->RadioGroup1Item0, 0);
  radio_group1_->addButton(ui_->RadioGroup1Item1, 1);
  radio_group1_->addButton(ui_->RadioGroup1Item2, 2);
  radio_group2_->addButton(ui_->RadioGroup2Item0, 0);
  radio_group2_->addButton(ui_->RadioGroup2Item1, 1);
  radio_group2_->addButton(ui_->RadioGroup2Item2, 2);
  // Initial state: RadioGroup1 on item 0, RadioButton1 chosen, RadioGroup2 on item 0.
  ui_->RadioGroup1Item0->setChecked(true);
  ui_->RadioButton1->setChecked(true);
  ui_->RadioGroup2Item0->setChecked(true);
  // setChecked does not emit idClicked, so the visibility of the editors is set here by calling
  // the handler directly.
  RadioGroup2Click();

  connect(radio_group2_, &QButtonGroup::idClicked, this, [this] { RadioGroup2Click(); });
  // Wraps a member-function pointer into a slot that runs that method inside host_.RunHandler.
  auto handler = [this](void (TSettingsTab::*method)()) {
    return [this, method] { host_.RunHandler([&] { (this->*method)(); }); };
  };
  connect(ui_->Button9, &QPushButton::clicked, this, handler(&TSettingsTab::Button9Click));
  connect(ui_->Button10, &QPushButton::clicked, this, handler(&TSettingsTab::Button10Click));
  connect(ui_->Button13, &QPushButton::clicked, this, handler(&TSettingsTab::Button13Click));
  connect(ui_->Button16, &QPushButton::clicked, this, handler(&TSettingsTab::Button16Click));
  connect(ui_->Button17, &QPushButton::clicked, this, handler(&TSettingsTab::Button17Click));
}

TSettingsTab::~TSettingsTab() = default;

// item must be 0, 1 or 2, as RadioGroup2's ids are, because there is no range check; item 2 is
// Memo3.
QPlainTextEdit* TSettingsTab::Memo(int item) const {
  QPlainTextEdit* memos[] = {ui_->Memo0, ui_->Memo1, ui_->Memo3};
  return memos[item];
}

void TSettingsTab::TabShow() {
  host_.SetStatusPanel(0, tr("各種設定をします"));
  host_.SetStatusPanel(1, QString());
  // Each showing starts again on the first editor and replaces all three editors' text with the
  // files' contents.
  ui_->RadioGroup2Item0->setChecked(true);
  RadioGroup2Click();
  for (int i = 0; i < 3; ++i) {
    Memo(i)->setPlainText(ToQ(ReadListFileText(host_.StartFolder(), kListFiles[i])));
  }
  ShowStartFolder();
}

void TSettingsTab::ShowStartFolder() {
  // A long folder is cut in its middle; the tool tip holds it whole, and the text can be
  // selected and copied.
  QLabel* label = ui_->StartFolderLabel;
  const QString folder = ToVisibleQ(host_.StartFolder());
  const QString prefix = tr("設定の保存先: ");
  // The pixels left for the folder after the prefix, with 4 more kept as a margin. For example, a
  // 300 px label with a 100 px prefix leaves 196 px.
  const int room = label->width() - QFontMetrics(label->font()).horizontalAdvance(prefix) - 4;
  label->setText(prefix + QFontMetrics(label->font()).elidedText(folder, Qt::ElideMiddle, room));
  label->setToolTip(folder);
}

void TSettingsTab::ApplySettings(const Settings& settings) {
  ui_->CheckBox4->setChecked(settings.check_free_space);
  // An index of -1 chooses no item.
  radio_group1_->setExclusive(false);
  for (QAbstractButton* button : radio_group1_->buttons()) {
    button->setChecked(radio_group1_->id(button) == static_cast<int>(settings.crc32_list_mode));
  }
  radio_group1_->setExclusive(true);
  ui_->CheckBox6->setChecked(settings.default_split_folder_on);
  ui_->Edit4->setText(ToQ(settings.default_split_folder));
  ui_->CheckBox7->setChecked(settings.default_restore_folder_on);
  ui_->Edit8->setText(ToQ(settings.default_restore_folder));
  ui_->CheckBox9->setChecked(settings.check_same_name);
  ui_->CheckBox8->setChecked(settings.mask_password);
  (settings.log_in_given_folder ? ui_->RadioButton2 : ui_->RadioButton1)->setChecked(true);
  ui_->Edit9->setText(ToQ(settings.log_folder));
  ui_->CheckBox13->setChecked(settings.announce_end);
}

void TSettingsTab::CollectSettings(Settings& settings) const {
  settings.check_free_space = ui_->CheckBox4->isChecked();
  // -1 (kNone) when no item is chosen.
  settings.crc32_list_mode = static_cast<Crc32ListMode>(radio_group1_->checkedId());
  settings.default_split_folder_on = ui_->CheckBox6->isChecked();
  settings.default_split_folder = FromQ(ui_->Edit4->text());
  settings.default_restore_folder_on = ui_->CheckBox7->isChecked();
  settings.default_restore_folder = FromQ(ui_->Edit8->text());
  settings.check_same_name = ui_->CheckBox9->isChecked();
  settings.mask_password = ui_->CheckBox8->isChecked();
  // True for RadioButton2 and also when neither radio button is checked.
  settings.log_in_given_folder = !ui_->RadioButton1->isChecked();
  settings.log_folder = FromQ(ui_->Edit9->text());
  settings.announce_end = ui_->CheckBox13->isChecked();
}

void TSettingsTab::RadioGroup2Click() {
  const int item = radio_group2_->checkedId();
  // A checkedId of -1 hides all three editors.
  for (int i = 0; i < 3; ++i) Memo(i)->setVisible(i == item);
}

void TSettingsTab::Button9Click() {
  // Every editor must be representable in code page 932 before any file is replaced.
  for (int i = 0; i < 3; ++i) Cp932FromUtf8OrThrow(FromQ(Memo(i)->toPlainText()));
  // Reached only when all three texts passed the conversion above, so no file is written for a
  // click that throws.
  for (int i = 0; i < 3; ++i) {
    WriteListFile(host_.StartFolder(), kListFiles[i], FromQ(Memo(i)->toPlainText()));
  }
  // Saved before it is reloaded, so the reload starts from what this click wrote.
  host_.SaveSettings();
  host_.LoadSettings();
}

void TSettingsTab::Button10Click() {
  for (int i = 0; i < 3; ++i) {
    // An editor whose file is missing keeps its current text.
    if (ListFileExists(host_.StartFolder(), kListFiles[i])) {
      Memo(i)->setPlainText(ToQ(ReadListFileText(host_.StartFolder(), kListFiles[i])));
    }
  }
  host_.LoadSettings();
}

void TSettingsTab::BrowseInto(QLineEdit* edit) {
  // The dialog starts from the edit's text; a cancelled dialog (nullopt) leaves the edit
  // unchanged.
  if (std::optional<std::string> folder = host_.BrowseFolder(FromQ(edit->text()))) {
    edit->setText(ToQ(*folder));
  }
}

void TSettingsTab::Button13Click() {
  BrowseInto(ui_->Edit4);
}
void TSettingsTab::Button16Click() {
  BrowseInto(ui_->Edit8);
}
void TSettingsTab::Button17Click() {
  BrowseInto(ui_->Edit9);
}

}  // namespace vornadel
