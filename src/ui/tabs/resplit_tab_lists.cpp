// The re-split tab's lists: loading the divide log into ListView1, selecting rows from a missing
// list, copying rows into the plan (ListView2) and removing them, and the keys of both lists.
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTreeWidget>
#include <set>

#include "engines/resplit/missing_list.h"
#include "engines/resplit/resplit_tab_view.h"
#include "shared/text_edges.h"
#include "tabs/resplit_tab.h"
#include "ui_resplit_tab.h"

namespace vornadel {

namespace {

// Columns: piece name, changed name, and the hidden details (ListView1) or plan row (ListView2).
constexpr int kNameColumn = 0;
constexpr int kChangedColumn = 1;
constexpr int kHiddenColumn = 2;

QTreeWidgetItem* MakeRow(const Cp932String& name, const Cp932String& changed,
                         const Cp932String& hidden) {
  return new QTreeWidgetItem(
      {Cp932ToVisibleQ(name), Cp932ToVisibleQ(changed), Cp932ToVisibleQ(hidden)});
}

ListKey KeyOf(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_A:
      return ListKey::kA;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ListKey::kEnter;
    case Qt::Key_Delete:
      return ListKey::kDelete;
    default:
      return ListKey::kOther;
  }
}

KeyModifiers ModifiersOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers held = key.modifiers();
  KeyModifiers modifiers;
  modifiers.ctrl = held.testFlag(Qt::ControlModifier);
  modifiers.shift = held.testFlag(Qt::ShiftModifier);
  // Meta is a further modifier like Alt: Ctrl+Meta+A is not Ctrl+A.
  modifiers.alt = held.testFlag(Qt::AltModifier) || held.testFlag(Qt::MetaModifier);
  return modifiers;
}

}  // namespace

void TReSplitTab::SetUpList(QTreeWidget* list) {
  QHeaderView* header = list->header();
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->resizeSection(kNameColumn, 95);
  header->resizeSection(kChangedColumn, 96);
  list->setColumnHidden(kHiddenColumn, true);
  // The selection stays visible when the list loses the focus.
  QPalette palette = list->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  list->setPalette(palette);
  list->installEventFilter(this);
}

void TReSplitTab::FormSetup() {
  // The first column of both lists has a fixed width. The form's width (the list's less 24
  // pixels) would leave the changed name two characters; the two columns share that room.
  for (QTreeWidget* list : {ui_->ListView1, ui_->ListView2}) {
    list->header()->setSectionResizeMode(kNameColumn, QHeaderView::Fixed);
    list->header()->resizeSection(kNameColumn, (list->width() - 24) / 2);
    list->header()->setSectionResizeMode(kChangedColumn, QHeaderView::Stretch);
  }
}

void TReSplitTab::ShowLogRows() {
  ui_->ListView1->clear();
  QList<QTreeWidgetItem*> items;
  for (const LogRow& row : log_rows_) {
    items.append(MakeRow(row.piece_name, row.changed_name, row.details));
  }
  ui_->ListView1->addTopLevelItems(items);
}

std::set<Cp932String> TReSplitTab::SelectedPlanNames() const {
  std::set<Cp932String> names;
  for (const size_t i : SelectedRows(ui_->ListView2)) names.insert(plan_.rows()[i].piece_name);
  return names;
}

void TReSplitTab::ShowPlan(const std::set<Cp932String>& selected) {
  ui_->ListView2->clear();
  QList<QTreeWidgetItem*> items;
  for (const PlanListRow& row : plan_.rows()) {
    items.append(MakeRow(row.piece_name, row.changed_name, row.plan_row));
  }
  ui_->ListView2->addTopLevelItems(items);
  for (size_t i = 0; i < plan_.size(); ++i) {
    if (selected.count(plan_.rows()[i].piece_name) != 0) {
      items[static_cast<int>(i)]->setSelected(true);
    }
  }
}

std::vector<size_t> TReSplitTab::SelectedRows(const QTreeWidget* list) const {
  std::vector<size_t> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->isSelected()) rows.push_back(static_cast<size_t>(i));
  }
  return rows;
}

void TReSplitTab::Edit6Change() {
  const LogLoadResult loaded =
      LoadDivideLog(FromQ(ui_->Edit6->text()), FromQ(ui_->ComboBox6->currentText()));
  if (loaded.outcome == LogLoadOutcome::kNoFile) return;  // e.g. while a path is being typed
  // Every other outcome replaces the log, empties the plan and shows what was read.
  log_info_ = loaded.info;
  log_rows_ = loaded.rows;
  plan_.Clear();
  ShowLogRows();
  ShowPlan({});
  if (loaded.outcome == LogLoadOutcome::kFailed) {
    host_.Dialogs().ShowErrorReport(loaded.error_text);
    return;
  }
  if (loaded.outcome == LogLoadOutcome::kLoaded) {
    host_.ShowTargetFolderFree(FromQ(ui_->ComboBox6->currentText()));
  }
}

void TReSplitTab::Edit12Change() {
  const MissingListResult found = ApplyMissingList(FromQ(ui_->Edit12->text()), log_rows_);
  if (found.refused) {
    Refuse(found.refusal);
    ui_->Edit12->setText(QString());  // an empty field selects nothing and shows nothing
    return;
  }
  // Rows selected before stay selected.
  for (const size_t i : found.selected) {
    ui_->ListView1->topLevelItem(static_cast<int>(i))->setSelected(true);
  }
}

void TReSplitTab::SpeedButton1Click() {
  // Rows of the plan that were selected stay selected after it is sorted again.
  const std::set<Cp932String> selected = SelectedPlanNames();
  plan_.CopySelected(log_rows_, SelectedRows(ui_->ListView1));
  ShowPlan(selected);
}

void TReSplitTab::SpeedButton2Click() {
  plan_.RemoveSelected(SelectedRows(ui_->ListView2));
  ShowPlan({});
}

bool TReSplitTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (watched == ui_->ListView1) return ListView1KeyDown(key);
    if (watched == ui_->ListView2) return ListView2KeyDown(key);
  }
  return TTabPage::eventFilter(watched, event);
}

bool TReSplitTab::ListView1KeyDown(const QKeyEvent& key) {
  switch (LogListKeyAction(KeyOf(key), ModifiersOf(key))) {
    case ListKeyAction::kSelectAll:
      ui_->ListView1->selectAll();
      return true;
    case ListKeyAction::kCopyToPlan:
      host_.RunHandler([this] { SpeedButton1Click(); });
      return true;
    default:
      return false;
  }
}

bool TReSplitTab::ListView2KeyDown(const QKeyEvent& key) {
  switch (PlanListKeyAction(KeyOf(key), ModifiersOf(key))) {
    case ListKeyAction::kSelectAll:
      ui_->ListView2->selectAll();
      return true;
    case ListKeyAction::kRemoveFromPlan:
      host_.RunHandler([this] { SpeedButton2Click(); });
      return true;
    default:
      return false;
  }
}

}  // namespace vornadel
