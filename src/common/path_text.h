// Pure rules on path texts and folder histories, so that the window layer only binds them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornadel {

inline constexpr char kSeparator = '/';

// Appends the separator when the text does not end with one; an empty text stays empty.
std::string WithTrailingSeparator(std::string folder);

// The folder part of path with its trailing separator ("" when there is none), and the name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The final component of a name taken from a header, a log or a list (UTF-8): "/" and "\" both
// separate and a drive part ("C:") is dropped. nullopt for an empty name, "." and "..".
std::optional<std::string> SafeFinalComponent(std::string_view name);

// True when a name (UTF-8) that goes into a header or a log would be read back as a path by a
// restore on either platform: it holds "/" or "\", or starts with a drive part (one ASCII letter
// and a colon, "C:"). A split refuses such a source or base name before anything is written.
bool NameReadsAsPath(std::string_view name);

// RememberFolder on a plain list: puts folder at the head of items and makes it the text.
// keep_position is the ReName variant (a matching entry stays where it is).
void RememberFolder(std::vector<std::string>& items, std::string& text, const std::string& folder,
                    bool keep_position = false);

// A path typed by the user, made absolute against the current folder (not resolved: links and
// ".." stay as typed), so that it keeps naming the same place when it is used later. A trailing
// separator stays; an empty text stays empty.
std::string AbsolutePath(const std::string& path);

// The initial folder of the file-open dialog for a path text (PrepareOpenDialog): the text
// before the last separator, without that separator unless it is the root; "" when none.
std::string OpenDialogFolder(const std::string& path);

// The free-space rule of a target folder field: drops characters from the end until the rest
// names an existing folder; "" when the text runs empty or is relative.
std::string LongestExistingFolder(const std::string& text);

}  // namespace vornadel
