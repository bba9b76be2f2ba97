// The production side of the seam: real QMessageBox, QFileDialog, the password prompt TRazuvir2
// and the confirmation TRazuvir3.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "dialogs/confirm_dialog.h"
#include "dialogs/password_prompt.h"
#include "dialogs/user_dialogs.h"

class QMessageBox;

namespace vornadel {

// Qt's filter text for a filter of the program ("description|pattern;pattern|..."): "desc
// (pattern pattern);;...". The pattern "*.*" matches every name, as the program means it.
QString QtFilterText(const std::string& filter);

// The message box of a request, ready to be shown (caption, text, icon, buttons).
std::unique_ptr<QMessageBox> MakeMessageBox(const BoxRequest& request, QWidget* parent);

class QtUserDialogs : public UserDialogs {
 public:
  // The dialogs are owned elsewhere (created at start-up, reused); any of them may be null
  // until it exists.
  void SetParent(QWidget* parent) { parent_ = parent; }
  void SetPasswordPrompt(TRazuvir2* prompt) { prompt_ = prompt; }
  void SetConfirmation(TRazuvir3* confirmation) { confirmation_ = confirmation; }
  // The progress window of the run under way (null when none is open): while it is shown, every
  // question of the run is shown above it (owned by it), so that no question lies under it out
  // of the mouse's reach.
  void SetRunWindow(std::function<QWidget*()> run_window) { run_window_ = std::move(run_window); }
  // The window that owns a question shown now: the open progress window, else the parent.
  QWidget* Owner() const;

  bool ShowBox(const BoxRequest& request) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const std::string& initial_folder,
                                          const std::string& caption) override;
  std::optional<Cp932String> AskAnswer(const Cp932String& question, bool mask) override;
  bool AskChooseOtherFolder(const std::string& folder) override;

 private:
  QPointer<QWidget> parent_;
  QPointer<TRazuvir2> prompt_;
  QPointer<TRazuvir3> confirmation_;
  std::function<QWidget*()> run_window_;
};

}  // namespace vornadel
