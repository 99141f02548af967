/*
 * Exercises the shell's document list: sorting, lookup, the hand-over for export, the file filter,
 * the XML list file and the page counts a worker thread brings back. AddRow fills a collection
 * through the item setters, and Names flattens the row order into one string so that a whole
 * sequence is compared at once. Tests that write files do so in a folder named after the running
 * test. In the thread test the worker only fills a local vector; the rows change later, when
 * MergeDocumentInfo runs on the test's own thread.
 */
#include "shell/DocumentCollection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ShellTestFiles.h"
#include "shell/DocumentInfoThread.h"
#include "pdf/core/PDF.Document.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

using namespace test;

// The pages stay blank, 612 by 792 points each, because callers rely on nothing but the page
// count.
void MakePdf(const fs::path& file, int pages) {
  TPdfDocument document;
  document.NewDocument();
  for (int i = 0; i < pages; ++i) document.NewPage(612, 792);
  document.SaveToFile(Native(file), {});
}

void AddRow(TDocumentCollection& rows, const char16_t* name, bool checked, int32_t pages,
            const char16_t* warnings = u"") {
  TDocumentCollectionItem* item = rows.Add();
  item->SetFileName(name);
  item->SetChecked(checked);
  item->SetPageCount(pages);
  item->SetWarnings(warnings);
}

// Joins the names without a separator, which stays unambiguous only while each name is a single
// letter, as in the sort test.
std::string Names(const TDocumentCollection& rows) {
  std::string names;
  for (int32_t i = 0; i < rows.GetCount(); ++i) names += StringToUTF8(rows.GetItem(i)->GetFileName());
  return names;
}

TEST(DocumentCollection, SortsByTheColumnAndDirection) {
  TDocumentCollection rows;
  AddRow(rows, u"b", true, 3, u"y");
  AddRow(rows, u"a", false, 10, u"z");
  AddRow(rows, u"c", false, -1, u"x");
  struct Case {
    int32_t column;
    TSortDirection direction;
    const char* order;
  };
  // Column 2 must compare as numbers: ascending gives -1, 3, 10 and so "cba", while a text
  // comparison would put "10" before "3". Column 3 orders the warnings x, y, z, which also reads
  // "cba".
  const Case cases[] = {
      {1, TSortDirection::sdAscending, "abc"},  {1, TSortDirection::sdDescending, "cba"},
      {2, TSortDirection::sdAscending, "cba"},  {2, TSortDirection::sdDescending, "abc"},
      {3, TSortDirection::sdAscending, "cba"},  {0, TSortDirection::sdDescending, "b"},
  };
  for (const Case& c : cases) {
    rows.Sort(c.column, c.direction);
    // Only as many letters as the case names are compared. For column 0 the checked row b must
    // lead, while a and c tie and their order is left open.
    EXPECT_EQ(Names(rows).substr(0, std::string(c.order).size()), c.order) << c.column;
  }
  // The contents move with the name.
  rows.Sort(1, TSortDirection::sdAscending);
  EXPECT_EQ(rows.GetItem(0)->GetPageCount(), 10);
  EXPECT_EQ(rows.GetItem(1)->GetWarnings(), u"y");
  EXPECT_TRUE(rows.GetItem(1)->GetChecked());
}

TEST(DocumentCollection, FindsFilesWithoutRegardToCaseAndHandsTheCheckedOnes) {
  TDocumentCollection rows;
  int changes = 0;
  rows.FOnCheckedChange = [&changes] { ++changes; };
  AddRow(rows, u"/d/One.pdf", true, 4);
  AddRow(rows, u"/d/two.pdf", false, 2);
  rows.GetItem(1)->SetPageRange(u"1-2");
  // The count covers adding one checked and one unchecked row; setting the page range in between
  // belongs to the same total of 2.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(rows.IndexOf(u"/D/ONE.PDF"), 0);
  EXPECT_EQ(rows.IndexOf(u"/d/three.pdf"), -1);
  // Checking the second row is what brings it into the export list; its page range was set while
  // it was still unchecked and must survive.
  rows.GetItem(1)->SetChecked(true);
  EXPECT_EQ(rows.GetCheckedCount(), 2);
  TDocumentList list;
  rows.GetExportFiles(list);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(1).FPageRange, u"1-2");
  EXPECT_EQ(list.GetItem(0).FPageCount, 4);
}

TEST(DocumentCollection, FileFilterTakesMatchingNamesOnly) {
  EXPECT_TRUE(IsFileFilterFile(u"/x/a.PDF", u"*.pdf"));
  EXPECT_FALSE(IsFileFilterFile(u"/x/a.txt", u"*.pdf"));
  EXPECT_TRUE(IsFileFilterFile(u"/x/a.txt", u"*.pdf;*.txt"));
  // Both *.* and an empty filter let every name through, and a semicolon separates alternatives.
  EXPECT_TRUE(IsFileFilterFile(u"/x/a.txt", u"*.*"));
  EXPECT_TRUE(IsFileFilterFile(u"/x/a.txt", u""));
}

TEST(DocumentCollection, ListFileHoldsOneItemPerDocument) {
  const fs::path dir = TestFolder("vellicor_list_");
  MakePdf(dir / "a.pdf", 1);
  MakePdf(dir / "b & c.pdf", 1);
  TDocumentCollection rows;
  AddRow(rows, Native(dir / "a.pdf").c_str(), true, 12);
  AddRow(rows, Native(dir / "b & c.pdf").c_str(), false, -1, u"W");
  rows.GetItem(0)->SetPageRange(u"1-3");
  // The subfolder "list" is not created by the test, so SaveToFile has to make it.
  rows.SaveToFile(Native(dir / "list" / "Vellicor8_MAC.dat"));
  const std::string a = (dir / "a.pdf").string();
  const std::string b = (dir / "b &amp; c.pdf").string();
  // Compared byte for byte: CRLF line ends, two-space indents, True and False as words, and an
  // empty value as an open and close pair.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
      "<!-- created with Korvald.Storage.XML V2.0 (https://vellicor.org) -->\r\n"
      "<Documents>\r\n"
      "  <Item>\r\n"
      "    <Checked>True</Checked>\r\n"
      "    <FileName>" + a + "</FileName>\r\n"
      "    <PageCount>12</PageCount>\r\n"
      "    <PageRange>1-3</PageRange>\r\n"
      "    <Warnings></Warnings>\r\n"
      "  </Item>\r\n"
      "  <Item>\r\n"
      "    <Checked>False</Checked>\r\n"
      "    <FileName>" + b + "</FileName>\r\n"
      "    <PageCount>-1</PageCount>\r\n"
      "    <PageRange></PageRange>\r\n"
      "    <Warnings>W</Warnings>\r\n"
      "  </Item>\r\n"
      "</Documents>\r\n";
  EXPECT_EQ(ReadBytes(dir / "list" / "Vellicor8_MAC.dat"), expected);

  // A deleted file is dropped on load.
  fs::remove(dir / "a.pdf");
  TDocumentCollection loaded;
  loaded.LoadFromFile(Native(dir / "list" / "Vellicor8_MAC.dat"));
  // The row of b & c.pdf moves up to index 0, since the row before it was dropped.
  ASSERT_EQ(loaded.GetCount(), 1);
  EXPECT_EQ(loaded.GetItem(0)->GetFileName(), Native(dir / "b & c.pdf"));
  EXPECT_EQ(loaded.GetItem(0)->GetWarnings(), u"W");
  EXPECT_FALSE(loaded.GetItem(0)->GetChecked());
}

TEST(DocumentInfoThread, AnUnreadableDocumentDoesNotStopTheCount) {
  const fs::path dir = TestFolder("vellicor_count_");
  MakePdf(dir / "one.pdf", 3);
  WriteBytes(dir / "two.pdf", "not a PDF at all");
  MakePdf(dir / "three.pdf", 5);
  // four.png is never written to disk, yet its row ends with one page, so an image name is counted
  // without opening the file.
  const std::vector<UnicodeString> names = {Native(dir / "one.pdf"), Native(dir / "two.pdf"),
                                            Native(dir / "three.pdf"), Native(dir / "four.png")};
  TDocumentCollection rows;
  for (const UnicodeString& name : names) AddRow(rows, name.c_str(), true, -1);
  // This row is not among the worker's names; its count of 9 shows that the merge leaves rows
  // without a record alone.
  AddRow(rows, u"/unrelated.pdf", true, 9);
  std::vector<TInfoThreadDocument> records;
  {
    // The handler overwrites the vector on each call, so the four records checked below must all
    // arrive in the last one. WaitFor and the end of the scope finish the worker before the vector
    // is read.
    TDocumentInfoThread worker(names, [&records](std::vector<TInfoThreadDocument>& done) { records = done; });
    worker.Start();
    worker.WaitFor();
  }
  ASSERT_EQ(records.size(), 4u);
  MergeDocumentInfo(rows, records);
  EXPECT_EQ(rows.GetItem(0)->GetPageCount(), 3);
  EXPECT_EQ(rows.GetItem(1)->GetPageCount(), -1);
  // A document that cannot be read keeps -1 and gets a warning, and the files after it are still
  // counted.
  EXPECT_FALSE(rows.GetItem(1)->GetWarnings().empty());
  EXPECT_EQ(rows.GetItem(2)->GetPageCount(), 5);
  EXPECT_EQ(rows.GetItem(3)->GetPageCount(), 1);
  EXPECT_EQ(rows.GetItem(4)->GetPageCount(), 9);
}

}  // namespace
}  // namespace vl
