/*
 * Implements the dialog seam with Qt: message boxes, file and folder dialogs, and the password and
 * folder questions. Every dialog is parented to Owner(), which is the window from run_window_
 * while that window is visible, and otherwise parent_. Filters are translated and rewritten into
 * Qt's filter syntax. When reused question dialogs are set, AskAbove lends them to the owner for
 * one question; otherwise a temporary dialog is built on the stack.
 */
#include "dialogs/qt_user_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStringList>

#include "common/translate.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/password_prompt.h"
#include "shared/text_edges.h"

namespace vornadel {

namespace {

// Runs ask with a dialog that is created once and reused shown above owner: for the time of the
// question the dialog belongs to owner, then to its own parent again.
template <class Dialog, class Ask>
auto AskAbove(Dialog* dialog, QWidget* owner, Ask ask) {
  // Both are QPointers, so if the dialog is destroyed while ask runs, the restore is skipped; if
  // its old parent is gone, the dialog gets no parent.
  const QPointer<QWidget> home = dialog->parentWidget();
  const QPointer<Dialog> reused = dialog;
  const bool move = owner != nullptr && owner != home.data();
  // The dialog's own flags are passed back because setParent otherwise resets the window flags.
  if (move) dialog->setParent(owner, dialog->windowFlags());
  // The guard also runs when ask throws, as the prompt's Ask does for an answer that code page 932
  // cannot represent.
  const auto back = qScopeGuard([&] {
    if (move && reused) reused->setParent(home.data(), reused->windowFlags());
  });
  return ask();
}

}  // namespace

QString QtFilterText(const std::string& filter) {
  const QStringList parts = ToQ(Translate(filter)).split(QLatin1Char('|'));
  QStringList entries;
  // Parts pair up as description and patterns, and an unpaired last part is dropped:
  // "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log);;All (*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      // "*.*" names every file, with or without a dot.
      patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    entries << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

std::unique_ptr<QMessageBox> MakeMessageBox(const BoxRequest& request, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(ToQ(request.caption));
  // Plain text: a name in the text must never be read as markup. Its own line breaks stay;
  // other control characters show as pictures, and an overlong text is cut.
  box->setTextFormat(Qt::PlainText);
  box->setText(ToQ(VisibleText(ShortenedText(request.text, kMaxMessageBytes),
                               ControlStyle::kPicturesKeepingLineBreaks)));
  switch (request.icon) {
    case BoxIcon::Warning:
      box->setIcon(QMessageBox::Warning);
      break;
    case BoxIcon::Information:
      box->setIcon(QMessageBox::Information);
      break;
    case BoxIcon::Question:
      box->setIcon(QMessageBox::Question);
      break;
    case BoxIcon::Error:
      box->setIcon(QMessageBox::Critical);
      break;
  }
  if (request.buttons == MessageButtons::YesNo) {
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // With Yes as the default button, Return answers Yes.
    box->setDefaultButton(QMessageBox::Yes);
  } else {
    box->setStandardButtons(QMessageBox::Ok);
  }
  return box;
}

QWidget* QtUserDialogs::Owner() const {
  if (run_window_) {
    if (QWidget* window = run_window_(); window != nullptr && window->isVisible()) return window;
  }
  return parent_;
}

bool QtUserDialogs::ShowBox(const BoxRequest& request) {
  std::unique_ptr<QMessageBox> box = MakeMessageBox(request, Owner());
  const int result = box->exec();
  // Only Yes or OK give true; No or any other result gives false.
  return result == QMessageBox::Yes || result == QMessageBox::Ok;
}

std::optional<std::string> QtUserDialogs::OpenFile(const FileDialogRequest& request) {
  const QString path = QFileDialog::getOpenFileName(Owner(), QString(), ToQ(request.initial_folder),
                                                    QtFilterText(request.filter));
  // Qt returns an empty path when the user cancels.
  if (path.isEmpty()) return std::nullopt;
  return FromQ(path);
}

std::optional<std::string> QtUserDialogs::SaveFile(const FileDialogRequest& request) {
  QString start = ToQ(request.initial_folder);
  if (!request.file_name.empty()) {
    // The suggested name is joined to the folder with '/', or suggested alone when there is no
    // folder.
    start = start.isEmpty() ? ToQ(request.file_name)
                            : start + QLatin1Char('/') + ToQ(request.file_name);
  }
  const QString path =
      QFileDialog::getSaveFileName(Owner(), QString(), start, QtFilterText(request.filter));
  if (path.isEmpty()) return std::nullopt;
  return FromQ(path);
}

std::optional<std::string> QtUserDialogs::ChooseFolder(const std::string& initial_folder,
                                                       const std::string& caption) {
  const QString path =
      QFileDialog::getExistingDirectory(Owner(), ToQ(caption), ToQ(initial_folder));
  if (path.isEmpty()) return std::nullopt;
  return FromQ(path);
}

std::optional<Cp932String> QtUserDialogs::AskAnswer(const Cp932String& question, bool mask) {
  // The reused prompt keeps state between questions, such as a checked mask box that Prepare never
  // unchecks.
  if (prompt_) {
    return AskAbove(prompt_.data(), Owner(), [&] { return prompt_->Ask(question, mask); });
  }
  TRazuvir2 prompt(Owner());
  return prompt.Ask(question, mask);
}

bool QtUserDialogs::AskChooseOtherFolder(const std::string& folder) {
  if (confirmation_) {
    return AskAbove(confirmation_.data(), Owner(),
                    [&] { return confirmation_->AskChooseOther(folder); });
  }
  // This temporary confirmation lives only for this question.
  TRazuvir3 confirmation(Owner());
  return confirmation.AskChooseOther(folder);
}

}  // namespace vornadel
