// Piece names: the suffix sequences and the name composition.
#pragma once

#include <string>

#include "common/cp932.h"

namespace vornadel {

// Successor of a three-character suffix ("009" -> "010", "999" -> "a00"/"A00", "azz" -> "baa").
// Callers never ask for the successor of "z99" or "zzz".
std::string NextPieceName(const std::string& suffix, bool lower_case);

// The naming parts of the pieces of a set. All four are UTF-8 (file-system texts).
struct FileNameParts {
  std::string folder;  // ends with the separator
  std::string base;
  std::string suffix;     // three characters
  std::string extension;  // empty, or a disguising extension with its dot
};

// base + "." + suffix with an empty extension, otherwise base + suffix + extension.
std::string ComposePieceName(const std::string& base, const std::string& suffix,
                             const std::string& extension);
// The same name as a header and the log hold it (the suffix is ASCII, the same in both).
Cp932String ComposePieceName(const Cp932String& base, const std::string& suffix,
                             const Cp932String& extension);
inline std::string ComposePieceName(const FileNameParts& parts, const std::string& suffix) {
  return ComposePieceName(parts.base, suffix, parts.extension);
}

}  // namespace vornadel
