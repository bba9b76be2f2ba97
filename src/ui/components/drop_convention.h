// What a field takes from a drop (the drop convention): only the first dropped item is used.
#pragma once

#include <QStringList>
#include <optional>
#include <string>

namespace vornadel {

// A folder field takes the item itself when it is a folder, otherwise the folder that holds it;
// either way with a trailing separator. nullopt when nothing was dropped.
std::optional<std::string> DroppedFolder(const QStringList& files);
// A file field ignores a folder and otherwise takes the item's path.
std::optional<std::string> DroppedFile(const QStringList& files);

}  // namespace vornadel
