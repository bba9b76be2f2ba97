/*
 * Installs, for the lifetime of a WindowTranslations, the core's language and the Qt translators
 * for the chosen UI language, and records whether every needed catalog loaded. The constructor
 * switches the core first, then loads either Qt's own Japanese catalog or the program's catalog
 * for the language. The destructor removes and deletes each translator it installed and returns
 * the core to Japanese.
 */
#include "shared/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "common/program_files.h"
#include "common/translate.h"
#include "shared/text_edges.h"

namespace vornadel {

QString WindowCatalogFolder(const std::string& data_folder) {
  // The data folder is joined without a separator, so it must already end with one.
  return ToQ(data_folder + "vornadel/translations");
}

WindowTranslations::WindowTranslations(UiLanguage language, const std::string& data_folder)
    : language_(language) {
  const std::string folder = data_folder.empty() ? ProgramDataFolder() : data_folder;
  complete_ = UseLanguage(language, folder);
  // Japanese needs no program catalog, since the window's texts are written in Japanese; only Qt's
  // own texts need translating.
  if (language == UiLanguage::kJapanese) {
    // Install comes before the && so the catalog is still tried when the core's language already
    // failed.
    complete_ =
        Install(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        complete_;
  } else {
    const QString code = QString::fromLatin1(LanguageCode(language));
    complete_ =
        Install(QStringLiteral("vornadel_") + code, WindowCatalogFolder(folder)) && complete_;
  }
}

WindowTranslations::~WindowTranslations() {
  for (QTranslator* translator : translators_) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  UseLanguage(UiLanguage::kJapanese);
}

bool WindowTranslations::Install(const QString& file, const QString& folder) {
  auto* translator = new QTranslator();
  // A translator that fails to load or install is deleted at once and never recorded; each one
  // pushed into translators_ is deleted by the destructor.
  if (!translator->load(file, folder) || !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  translators_.push_back(translator);
  return true;
}

}  // namespace vornadel
