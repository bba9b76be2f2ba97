// Conversions at the edge between the core's texts and Qt's: display texts and file names are
// UTF-8, data texts are code page 932 bytes.
#pragma once

#include <QString>
#include <string>

#include "common/cp932.h"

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

}  // namespace vornadel
