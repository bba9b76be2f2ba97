/*
 * Turns dropped paths into what a folder field or a file field takes, using only the first path
 * and ignoring the rest.
 */
#include "components/drop_convention.h"

#include "common/file.h"
#include "common/path_text.h"
#include "shared/text_edges.h"

namespace vornadel {

std::optional<std::string> DroppedFolder(const QStringList& files) {
  if (files.isEmpty()) return std::nullopt;
  const std::string item = FromQ(files.first());
  if (FolderExists(item)) return WithTrailingSeparator(item);
  // An item that is not a folder yields the folder that holds it.
  return FolderOf(item);
}

std::optional<std::string> DroppedFile(const QStringList& files) {
  if (files.isEmpty()) return std::nullopt;
  const std::string item = FromQ(files.first());
  if (FolderExists(item)) return std::nullopt;
  return item;
}

}  // namespace vornadel
