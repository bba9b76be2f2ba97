/*
 * Builds the index page of a subfolder as UTF-8 lines and writes it in code page 932.
 * IndexPageLines escapes url_path and each name, then adds one link line per name or a thumbnail
 * table. WriteIndexPage converts every line before WriteTextLines runs, so a name that code page
 * 932 cannot hold throws before the page file is touched.
 */
#include "engines/distribute/index_page.h"

#include "common/cp932.h"
#include "common/file.h"
#include "common/text_lines.h"

namespace vornadel {
namespace {

constexpr int kCellsPerRow = 5;

std::string EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Works byte by byte: no byte of a multibyte UTF-8 character equals one of these four ASCII
  // characters, so such characters pass through unchanged.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> IndexPageLines(const std::string& url_path, int layout,
                                        const std::vector<std::string>& names) {
  std::vector<std::string> lines = {"<HTML>", "<HEAD><TITLE>Index</TITLE></HEAD>", "<BODY>",
                                    "<FONT SIZE=\"3\">"};
  const std::string url = EscapeHtml(url_path);
  if (layout == kIndexLayoutList) {
    lines.push_back("<CENTER><FONT SIZE=\"7\">Pictures List<P></FONT></CENTER>");
    for (const std::string& name : names) {
      lines.push_back("<A HREF=\"" + url + EscapeHtml(name) + "\"></A><BR>");
    }
  } else if (layout == kIndexLayoutThumbnails) {
    lines.push_back("<CENTER><FONT SIZE=\"7\">Gallery<P></FONT></CENTER>");
    lines.push_back("<table border=1>");
    int column = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      // A row opens at every fifth name and, after the first row, closes the one before it; e.g. 7
      // names give a row of five and a row of two.
      if (column == 0) {
        if (i > 0) lines.push_back("</tr>");
        lines.push_back("<tr>");
      }
      const std::string target = url + EscapeHtml(names[i]);
      lines.push_back("<Td><A HREF=\"" + target + "\"><IMG SRC=\"./" + target + "\"></A></Td>");
      column = (column + 1) % kCellsPerRow;
    }
  }
  lines.push_back("</FONT>");
  lines.push_back("</BODY>");
  lines.push_back("</HTML>");
  return lines;
}

void WriteIndexPage(const std::string& folder, const std::string& url_path, int layout,
                    const std::vector<std::string>& names) {
  if (!FolderExists(folder)) return;
  std::vector<Cp932String> lines;
  for (const std::string& line : IndexPageLines(url_path, layout, names)) {
    lines.push_back(Cp932String::FromUtf8OrThrow(line));
  }
  WriteTextLines(folder + kIndexPageName, lines);
}

}  // namespace vornadel
