// Qt's own texts (the Yes/No/OK/Cancel of message boxes, the file and folder dialogs) in
// Japanese, like the rest of the window: qtbase_ja from Qt's translations folder (the Debian
// package qt6-translations-l10n).
#pragma once

class QCoreApplication;
class QTranslator;

namespace vornadel {

// Installs the translation into the application, which owns it. Null when the translation is not
// installed on this machine; Qt's texts then stay English.
QTranslator* InstallQtTranslations(QCoreApplication& application);

}  // namespace vornadel
