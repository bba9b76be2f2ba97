// TRazuvir3, the confirmation of the folder in which a loaded error list's pieces are looked
// for. Created once at start-up, hidden, and reused.
#pragma once

#include <QDialog>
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

  // Sets the middle label (the folder, UTF-8).
  void SetFolder(const std::string& folder);
  // Shows the dialog modally with folder in its middle label; true when "選択" was pressed.
  bool AskChooseOther(const std::string& folder);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::ConfirmDialog> ui_;
};

}  // namespace vornadel
