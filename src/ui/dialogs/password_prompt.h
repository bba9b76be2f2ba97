// TRazuvir2, the password prompt: shows a set's question and takes the answer. Created once at
// start-up, hidden, and reused.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "common/cp932.h"

namespace Ui {
class PasswordPrompt;
}

namespace vornadel {

class TRazuvir2 : public QDialog {
  Q_OBJECT

 public:
  explicit TRazuvir2(QWidget* parent = nullptr);
  ~TRazuvir2() override;

  // Puts the question into Memo1 and clears Edit1; with mask on, CheckBox1 is checked (it is
  // never unchecked here, so it stays checked until the user unchecks it).
  void Prepare(const Cp932String& question, bool mask);
  // The answer in code page 932. Throws EncodingError (without naming the answer) when it holds
  // a character that code page 932 cannot represent.
  Cp932String Answer() const;
  // Prepare, show modally, and return the answer on OK; nullopt on cancel or a closed window.
  std::optional<Cp932String> Ask(const Cp932String& question, bool mask);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CheckBox1Click();
  void Edit1KeyPress();

  std::unique_ptr<Ui::PasswordPrompt> ui_;
};

}  // namespace vornadel
