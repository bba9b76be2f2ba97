#include "tabs/about_tab.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <algorithm>

#include "shared/form_font.h"
#include "ui_about_tab.h"

namespace vornadel {
namespace {

// The version label sizes itself to its text as the form's label does, so that a substitute font
// wider than the one named never cuts it off; a label that would pass the box's right edge moves
// left instead.
void FitLabelInBox(QLabel& label, int box_width) {
  const int needed = label.fontMetrics().horizontalAdvance(label.text()) + 4;
  const int width = std::max(label.width(), needed);
  const int right_margin = 2;
  const int x = std::min(label.x(), box_width - right_margin - width);
  label.setGeometry(x, label.y(), width, label.height());
}

}  // namespace

TAboutTab::TAboutTab(TTabHost& host) : TTabPage(host), ui_(std::make_unique<Ui::AboutTab>()) {
  ui_->setupUi(this);
  // The box has the colour of an active border; the two labels are red on it.
  QPalette box = ui_->GroupBox1->palette();
  box.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
  ui_->GroupBox1->setPalette(box);
  QFont title(QString::fromUtf8(kTitleFontFamily));
  title.setPixelSize(48);
  title.setBold(true);
  ui_->Label12->setFont(title);
  QFont version(QStringLiteral("Times New Roman"));
  version.setPixelSize(19);
  version.setBold(true);
  ui_->Label13->setFont(version);
  FitLabelInBox(*ui_->Label13, ui_->GroupBox1->width());
  for (QLabel* label : {ui_->Label12, ui_->Label13}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
  }
}

TAboutTab::~TAboutTab() = default;

void TAboutTab::TabShow() {
  host_.SetStatusPanel(0, tr("Vornadelのバージョン情報です"));
  host_.SetStatusPanel(1, QString());
}

}  // namespace vornadel
