// The window's texts in the chosen language. The forms and the window's code are written in
// Japanese; English comes from the Qt Linguist catalog vornadel_en.qm (src/ui/translations/),
// and the core's texts shown in the window from the core's catalog (common/translate.h). Qt's own
// texts (the Yes/No/OK/Cancel of message boxes, the file and folder dialogs) are English by
// themselves and come in Japanese from qtbase_ja in Qt's translations folder (the Debian package
// qt6-translations-l10n).
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "common/user_language.h"

class QTranslator;

namespace vornadel {

// The folder of the window's catalogs under a data folder (<data>/vornadel/translations/).
QString WindowCatalogFolder(const std::string& data_folder);

// While it lives, the application's texts and the core's are in one language. Create it after
// the QApplication and before the windows.
class WindowTranslations {
 public:
  // The catalogs are read from data_folder (ProgramDataFolder() when empty).
  explicit WindowTranslations(UiLanguage language, const std::string& data_folder = {});
  // Removes the translators and leaves the core's texts as written.
  ~WindowTranslations();
  WindowTranslations(const WindowTranslations&) = delete;
  WindowTranslations& operator=(const WindowTranslations&) = delete;

  UiLanguage language() const { return language_; }
  // False when a catalog the language needs is not installed; the texts it would have
  // translated then stay as written (Japanese, or Qt's English).
  bool complete() const { return complete_; }

 private:
  bool Install(const QString& file, const QString& folder);

  UiLanguage language_;
  bool complete_ = true;
  std::vector<QTranslator*> translators_;
};

}  // namespace vornadel
