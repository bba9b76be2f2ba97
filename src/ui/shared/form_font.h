// The fonts of the forms. They ask for "ＭＳ Ｐゴシック", which Linux does not have; it is mapped
// to the metric-compatible IPAPGothic, or to any installed Japanese font when that is missing.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace vornadel {

inline constexpr const char* kFormFontFamily = "ＭＳ Ｐゴシック";
// The brush font of the version label.
inline constexpr const char* kTitleFontFamily = "HG正楷書体-PRO";

// Installs the substitutions for the font families the forms name. Needs a QGuiApplication.
void InstallFontSubstitutions();

// The family the forms' font resolves to (for checks and the screenshots).
QString ResolvedFormFontFamily();

// "ＭＳ Ｐゴシック" at the given pixel size.
QFont FormFont(int pixels);

// Gives widget the form font at the given pixel size (its children inherit it).
void ApplyFormFont(QWidget* widget, int pixels);

}  // namespace vornadel
