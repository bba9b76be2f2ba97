#include "dialogs/confirm_dialog.h"

#include "shared/form_font.h"
#include "shared/text_edges.h"
#include "ui_confirm_dialog.h"

namespace vornadel {

TRazuvir3::TRazuvir3(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ConfirmDialog>()) {
  ui_->setupUi(this);
  ApplyFormFont(this, 15);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(size());
  connect(ui_->Button1, &QPushButton::clicked, this, [this] { done(kYes); });
  connect(ui_->Button2, &QPushButton::clicked, this, [this] { done(kNo); });
}

TRazuvir3::~TRazuvir3() = default;

void TRazuvir3::SetFolder(const std::string& folder) {
  ui_->Label2->setText(ToQ(folder));
}

bool TRazuvir3::AskChooseOther(const std::string& folder) {
  SetFolder(folder);
  return exec() == kNo;
}

void TRazuvir3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
}

}  // namespace vornadel
