/*
 * Checks IndexPageLines, which builds an index page as lines from a url path, a layout and a list
 * of names, and WriteIndexPage, which writes those lines as a folder's index.html. Expected pages
 * are assembled from the fixed head, a layout's heading and body lines, and the fixed tail, so
 * each case states only its body.
 */
#include "engines/distribute/index_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fs_error.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::TempDir;
using Lines = std::vector<std::string>;

// Every page starts with these four lines and ends with kTail's three, whatever the layout.
const Lines kHead = {"<HTML>", "<HEAD><TITLE>Index</TITLE></HEAD>", "<BODY>", "<FONT SIZE=\"3\">"};
const Lines kTail = {"</FONT>", "</BODY>", "</HTML>"};
const std::string kListHeading = "<CENTER><FONT SIZE=\"7\">Pictures List<P></FONT></CENTER>";
const std::string kGalleryHeading = "<CENTER><FONT SIZE=\"7\">Gallery<P></FONT></CENTER>";

Lines Page(const Lines& body) {
  Lines all = kHead;
  all.insert(all.end(), body.begin(), body.end());
  all.insert(all.end(), kTail.begin(), kTail.end());
  return all;
}

// List layout: one link per name with no visible text, its HREF the url path followed by the name.
std::string Link(const std::string& name) {
  return "<A HREF=\"./" + name + "\"></A><BR>";
}
// The IMG SRC puts another "./" before the url path, so url path "./" gives "././name".
std::string Cell(const std::string& name) {
  return "<Td><A HREF=\"./" + name + "\"><IMG SRC=\"././" + name + "\"></A></Td>";
}

TEST(IndexPageTest, LayoutsWithZeroOneFiveAndSixNames) {
  const Lines five = {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"};
  Lines six = five;
  six.push_back("6.jpg");
  // Thumbnails open a row before the first cell and start a new row after every fifth; layouts 2
  // and -1 give only head and tail.
  const struct {
    int layout;
    Lines names;
    Lines body;
  } cases[] = {
      {kIndexLayoutList, {}, {kListHeading}},
      {kIndexLayoutList, {"a.jpg"}, {kListHeading, Link("a.jpg")}},
      {kIndexLayoutList,
       five,
       {kListHeading, Link("1.jpg"), Link("2.jpg"), Link("3.jpg"), Link("4.jpg"), Link("5.jpg")}},
      {kIndexLayoutList,
       six,
       {kListHeading, Link("1.jpg"), Link("2.jpg"), Link("3.jpg"), Link("4.jpg"), Link("5.jpg"),
        Link("6.jpg")}},
      {kIndexLayoutThumbnails, {}, {kGalleryHeading, "<table border=1>"}},
      {kIndexLayoutThumbnails,
       {"a.jpg"},
       {kGalleryHeading, "<table border=1>", "<tr>", Cell("a.jpg")}},
      {kIndexLayoutThumbnails,
       five,
       {kGalleryHeading, "<table border=1>", "<tr>", Cell("1.jpg"), Cell("2.jpg"), Cell("3.jpg"),
        Cell("4.jpg"), Cell("5.jpg")}},
      {kIndexLayoutThumbnails,
       six,
       {kGalleryHeading, "<table border=1>", "<tr>", Cell("1.jpg"), Cell("2.jpg"), Cell("3.jpg"),
        Cell("4.jpg"), Cell("5.jpg"), "</tr>", "<tr>", Cell("6.jpg")}},
      {2, six, {}},
      {-1, {"a.jpg"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IndexPageLines("./", c.layout, c.names), Page(c.body))
        << "layout " << c.layout << ", " << c.names.size() << " names";
  }
  // An empty list page is 4 head lines + heading + 3 tail lines = 8; thumbnails add the table line
  // for 9.
  EXPECT_EQ(IndexPageLines("./", kIndexLayoutList, {}).size(), 8u);
  EXPECT_EQ(IndexPageLines("./", kIndexLayoutThumbnails, {}).size(), 9u);
}

TEST(IndexPageTest, UrlPathGoesInFrontOfEveryName) {
  const Lines lines = IndexPageLines("./image/", kIndexLayoutThumbnails, {"a.jpg"});
  // Index 7 is the first cell: four head lines, the heading, the table line and the row line come
  // before it.
  EXPECT_EQ(lines[7], "<Td><A HREF=\"./image/a.jpg\"><IMG SRC=\"././image/a.jpg\"></A></Td>");
  // With an empty url path the HREF is the bare name.
  EXPECT_EQ(IndexPageLines("", kIndexLayoutList, {"a.jpg"})[5], "<A HREF=\"a.jpg\"></A><BR>");
}

// &, <, > and " are escaped both in names and in the url path.
TEST(IndexPageTest, NamesWithHtmlCharactersAreEscaped) {
  const std::string name = "a&b<c>\"d.jpg";
  const std::string escaped = "a&amp;b&lt;c&gt;&quot;d.jpg";
  EXPECT_EQ(IndexPageLines("./", kIndexLayoutList, {name})[5], Link(escaped));
  EXPECT_EQ(IndexPageLines("./", kIndexLayoutThumbnails, {name})[7], Cell(escaped));
  EXPECT_EQ(IndexPageLines("./\"x/", kIndexLayoutList, {"a.jpg"})[5],
            "<A HREF=\"./&quot;x/a.jpg\"></A><BR>");
}

TEST(IndexPageTest, WritesCodePage932WithCrLfAndReplacesAnOldPage) {
  TempDir dir;
  // The old page is longer than the new one, so any of its bytes left past the new end would show
  // in the comparison.
  dir.Write("index.html", "old page that is longer than the new one ......................");
  WriteIndexPage(dir.folder(), "./", kIndexLayoutList, {"\xE8\xA1\xA8.jpg"});  // 表
  std::string expected;
  // The expected name is the code page 932 form of the UTF-8 name passed in.
  for (const std::string& line : Page({kListHeading, Link("\x95\x5C.jpg")})) {
    expected += line + "\r\n";
  }
  EXPECT_EQ(dir.Read("index.html"), expected);
}

TEST(IndexPageTest, MissingFolderWritesNothing) {
  TempDir dir;
  // A missing folder is neither created nor reported.
  WriteIndexPage(dir.path("missing") + "/", "./", kIndexLayoutList, {"a.jpg"});
  EXPECT_FALSE(dir.Exists("missing"));
}

TEST(IndexPageTest, NameNotHeldByCodePage932IsRefusedBeforeWriting) {
  TempDir dir;
  dir.Write("index.html", "old");
  // The encoding is checked before the file is touched, so the old page survives.
  EXPECT_THROW(WriteIndexPage(dir.folder(), "./", kIndexLayoutList, {"caf\xC3\xA9.jpg"}),
               EncodingError);
  EXPECT_EQ(dir.Read("index.html"), "old");
}

}  // namespace
}  // namespace vornadel
