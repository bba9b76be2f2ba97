// The index page of a distribution subfolder: "index.html" linking every file placed there,
// as a plain list or as a table of thumbnails.
#pragma once

#include <string>
#include <vector>

namespace vornadel {

inline constexpr int kIndexLayoutList = 0;        // "Pictures List"
inline constexpr int kIndexLayoutThumbnails = 1;  // "Gallery", five cells a row

inline constexpr const char* kIndexPageName = "index.html";

// The lines of the page (UTF-8, without line ends). url_path goes in front of every name; the
// characters & < > " of url_path and names are written as HTML entities so that no name can
// change the page. Any other layout gives the head and tail lines only.
std::vector<std::string> IndexPageLines(const std::string& url_path, int layout,
                                        const std::vector<std::string>& names);

// Writes "index.html" into folder (ends with the separator), replacing one that is there, in
// code page 932 with CR LF after every line; does nothing when folder does not exist. Throws
// EncodingError (before writing) for a text that code page 932 cannot hold, FsError when the
// page cannot be written.
void WriteIndexPage(const std::string& folder, const std::string& url_path, int layout,
                    const std::vector<std::string>& names);

}  // namespace vornadel
