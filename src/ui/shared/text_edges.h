// Conversions at the edge between the core's texts and Qt's: display texts and file names are
// UTF-8, data texts are code page 932 bytes.
#pragma once

#include <QString>
#include <string>

#include "common/cp932.h"
#include "common/visible_text.h"

namespace vornadel {

inline QString ToQ(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string FromQ(const QString& text) {
  return text.toUtf8().toStdString();
}

// A data text (code page 932) for display; bytes that are not code page 932 show as U+FFFD.
inline QString Cp932ToQ(const Cp932String& text) {
  return ToQ(text.ToUtf8ForDisplay());
}

// Texts from files and folder listings in lists, labels and the question field: every control
// character shows as its control picture ("␛", "␊") or "�" (VisibleText), so that a line stays
// one line and shows what it holds.
inline QString ToVisibleQ(const std::string& utf8) {
  return ToQ(VisibleText(utf8, ControlStyle::kPictures));
}
inline QString Cp932ToVisibleQ(const Cp932String& text) {
  return ToVisibleQ(text.ToUtf8ForDisplay());
}

}  // namespace vornadel
