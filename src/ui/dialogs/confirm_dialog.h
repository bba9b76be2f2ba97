// TRazuvir3, the confirmation of the folder in which a loaded error list's pieces are looked
// for. Created once at start-up, hidden, and reused.
#pragma once

#include <QDialog>
#include <QSize>
#include <memory>
#include <string>

namespace Ui {
class ConfirmDialog;
}

namespace vornadel {

class TRazuvir3 : public QDialog {
  Q_OBJECT

 public:
  // Results of the two buttons: "OK" closes with Yes, "選択" (choose) with No.
  enum Result { kYes = 6, kNo = 7 };

  explicit TRazuvir3(QWidget* parent = nullptr);
  ~TRazuvir3() override;

  // Sets the middle label (the folder, UTF-8). A folder wider than the label is shown whole, on
  // more lines, and the dialog grows to hold them.
  void SetFolder(const std::string& folder);
  // Shows the dialog modally with folder in its middle label; true when "選択" was pressed.
  bool AskChooseOther(const std::string& folder);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::ConfirmDialog> ui_;
  // The form's geometry, which a one-line folder keeps.
  QSize form_size_;
  int form_label3_y_ = 0;
  int form_buttons_y_ = 0;
  int form_label2_height_ = 0;
};

}  // namespace vornadel
