#include "shared/form_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <QWidget>

namespace vornadel {

namespace {

// The Japanese families that can stand in, best first.
QStringList JapaneseFamilies(const QStringList& preferred) {
  QStringList available = QFontDatabase::families();
  QStringList result;
  for (const QString& family : preferred) {
    if (available.contains(family)) result << family;
  }
  for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
    if (!result.contains(family)) result << family;
  }
  return result;
}

}  // namespace

void InstallFontSubstitutions() {
  QFont::insertSubstitutions(QString::fromUtf8(kFormFontFamily),
                             JapaneseFamilies({"IPAPGothic", "IPA Pゴシック", "IPAGothic"}));
  // The brush font of the version label; a Mincho face is the closest stand-in.
  QFont::insertSubstitutions(QString::fromUtf8(kTitleFontFamily),
                             JapaneseFamilies({"IPAPMincho", "IPAMincho", "IPAPGothic"}));
}

QString ResolvedFormFontFamily() {
  return QFontInfo(FormFont(12)).family();
}

QFont FormFont(int pixels) {
  QFont font(QString::fromUtf8(kFormFontFamily));
  font.setPixelSize(pixels);
  return font;
}

void ApplyFormFont(QWidget* widget, int pixels) {
  widget->setFont(FormFont(pixels));
}

}  // namespace vornadel
