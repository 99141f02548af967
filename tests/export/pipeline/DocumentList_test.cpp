#include "export/pipeline/DocumentList.h"

#include <gtest/gtest.h>

#include "export/pipeline/Vellicor.ExportProducer.h"

namespace vl {

TEST(ExportPages, TheRangeTextSelectsPagesInItsOwnOrder) {
  struct TCase {
    const char16_t* Range;
    int32_t Count;
    std::vector<int32_t> Pages;
  };
  const TCase cases[] = {
      {u"", 3, {1, 2, 3}},
      {u"2-4,7", 5, {2, 3, 4}},
      {u"0,9", 5, {}},
      {u"3,1", 5, {3, 1}},
      {u"1;2,3", 5, {3}},
      {u"1;2", 5, {1, 2}},
      {u"-1", 5, {1}},
      {u"-3", 5, {}},
      {u"5-,7-3", 9, {}},
      {u"-2", 1, {}},
      {u" 1 - 3 ", 5, {1, 2, 3}},
      {u"4-", 5, {}},
      {u"2-99", 4, {2, 3, 4}},
      {u"1-5,3-7", 9, {1, 2, 3, 4, 5, 3, 4, 5, 6, 7}},
      {u"2,2,2,2", 1, {}},
      {u"1,1,1", 1, {1, 1, 1}},
      {u"a,2", 3, {2}},
      {u"99999999999", 3, {}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TExportProducer::GetPages(c.Range, c.Count), c.Pages) << StringToUTF8(c.Range);
}

TEST(ExportFileNames, ForbiddenCharactersBecomeUnderscoresAndTheExtensionGoesOnce) {
  TExportProducer producer;
  producer.SetOutputDirectory(u"/out");
  struct TCase {
    const char16_t* Document;
    int32_t Page;
    const char16_t* Expected;
  };
  const TCase cases[] = {
      {u"/in/Report: Q1|Q2?.pdf", -1, u"/out/Report_ Q1_Q2_.txt"},
      {u"/in/a.pdf.x.pdf", -1, u"/out/a.x.pdf.txt"},
      {u"/in/plan \"A\"<1>*;,&\\.pdf", 3, u"/out/plan _A__1_______SEITE3.txt"},
      {u"/in/Ärger€.PDF", -1, u"/out/Ärger€.txt"},
      {u"/in/noext", 2, u"/out/noext_SEITE2.txt"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(producer.GetOutputFile(c.Document, u".txt", c.Page), c.Expected) << StringToUTF8(c.Document);
}

TEST(DocumentList, DisplayNamesDoubleAmpersandsAndShowColonsAsSlashes) {
  EXPECT_EQ(GetDisplaynameFromFilename(u"/some/folder/R&D: Q1.pdf"), u"R&&D/ Q1.pdf");
  TDocumentItem item;
  item.FFileName = u"plain.pdf";
  EXPECT_EQ(item.GetDisplayname(), u"plain.pdf");
}

TEST(DocumentList, StringListLinesGiveFilesWithTheirRanges) {
  TDocumentList list;
  list.Add(u"old.pdf");
  list.AssignLines({u"/a.pdf=2-3", u"/b.pdf", u"/c=d.pdf=1"});
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetItem(0).FFileName, u"/a.pdf");
  EXPECT_EQ(list.GetItem(0).FPageRange, u"2-3");
  EXPECT_EQ(list.GetItem(1).FFileName, u"/b.pdf");
  EXPECT_TRUE(list.GetItem(1).FPageRange.empty());
  EXPECT_EQ(list.GetItem(2).FFileName, u"/c");
  EXPECT_EQ(list.GetItem(2).FPageRange, u"d.pdf=1");
  TDocumentList copy;
  copy.Assign(list);
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy.GetItem(0).FPageRange, u"2-3");
  EXPECT_THROW(copy.GetItem(3), std::out_of_range);
  copy.AssignFiles({u"x.pdf"});
  ASSERT_EQ(copy.GetCount(), 1);
  EXPECT_FALSE(copy.GetItem(0).FChecked);
}

TEST(ExportedFiles, RecordsEachOutputOnceWithItsAdditionalFiles) {
  TExportedFiles files;
  const TStringVector first{u"img1.png", u"img2.png"};
  const TStringVector second{u"img2.png", u"style.css"};
  files.Add(u"/out/A.html", &first);
  files.Add(u"/out/a.HTML", &second);
  files.Add(u"/out/b.txt");
  EXPECT_EQ(files.GetDocumentCount(), 2);
  TStringVector documents{u"/out/b.txt"};
  files.GetDocumentFiles(documents);
  EXPECT_EQ(documents, (TStringVector{u"/out/b.txt", u"/out/A.html"}));
  TStringVector extra;
  EXPECT_TRUE(files.GetAdditionalFiles(u"/out/A.html", extra));
  EXPECT_EQ(extra, (TStringVector{u"img1.png", u"img2.png"}));
  extra.clear();
  EXPECT_TRUE(files.GetAdditionalFiles(u"/out/a.HTML", extra));
  EXPECT_EQ(extra, (TStringVector{u"img2.png", u"style.css"}));
  EXPECT_FALSE(files.GetAdditionalFiles(u"/out/b.txt", extra));
  TStringVector all{u"/out/b.txt"};
  files.GetAllFiles(all);
  EXPECT_EQ(all, (TStringVector{u"/out/b.txt", u"/out/A.html", u"img1.png", u"img2.png", u"/out/b.txt"}));
  files.Clear();
  EXPECT_EQ(files.GetDocumentCount(), 0);
}

}  // namespace vl
