#include <gtest/gtest.h>

#include <vector>

#include "DocumentFixtures.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.PageTree.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

using test::DamagedDocumentBytes;
using test::DocumentBytes;
using test::OpenBytes;

const std::vector<std::pair<int, std::string>> kTwoPages = {
    {1, "<</Type/Catalog/Pages 2 0 R/MarkInfo<</Marked true>>>>"},
    {2, "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>"},
    {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>"},
    {4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 400]>>"}};

TEST(PdfDocument, OpensAndClosesTellingObservers) {
  std::vector<int> reasons;
  {
    auto opened = OpenBytes(DocumentBytes(kTwoPages));
    TPdfDocument& document = *opened->Document;
    document.AddObserver(&reasons, [&](int32_t reason) { reasons.push_back(reason); });
    document.AddObserver(&reasons, [&](int32_t reason) { reasons.push_back(100 + reason); });
    ASSERT_TRUE(opened->Opened) << StringToUTF8(document.GetLastError());
    EXPECT_TRUE(document.GetIsOpen());
    EXPECT_FALSE(document.GetIsRepaired());
    EXPECT_TRUE(document.GetIsTagged());
    EXPECT_EQ(document.GetPageCount(), 2);
    EXPECT_EQ(document.GetVersion()->GetMinor(), 4);
    EXPECT_EQ(document.GetPageIDIndex(1), 4);
    EXPECT_EQ(document.GetPageIDIndex(-1), -1);
    EXPECT_EQ(document.GetPageIDIndex(2), -1);
    EXPECT_EQ(document.GetPageIndexByByObjectID(4), 1);
    EXPECT_EQ(document.GetPageByObjectID(2), nullptr);

    EXPECT_TRUE(document.CloseDocument());
    EXPECT_FALSE(document.GetIsOpen());
    EXPECT_EQ(document.GetPageCount(), 0);
    EXPECT_TRUE(document.CloseDocument());  // closed already: no second reason 1
  }
  EXPECT_EQ(reasons, (std::vector<int>{1, 2}));
}

TEST(PdfDocument, ReopensAfterClose) {
  auto opened = OpenBytes(DocumentBytes(kTwoPages));
  ASSERT_TRUE(opened->Opened);
  ASSERT_EQ(opened->Document->GetPageCount(), 2);
  ASSERT_TRUE(opened->Document->CloseDocument());
  ASSERT_TRUE(opened->Document->OpenDocument(opened->Source.get()));
  EXPECT_EQ(opened->Document->GetPageCount(), 2);
}

TEST(PdfDocument, BlankFileNameRaises) {
  TPdfDocument document;
  for (const UnicodeString name : {u"", u"   "}) {
    try {
      document.OpenDocument(name, true);
      FAIL() << "no exception";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), u"Open document: Filename not assigned");
    }
    EXPECT_EQ(document.GetLastError(), u"Open document: Filename not assigned");
  }
}

TEST(PdfDocument, MissingFileAnswersFalse) {
  TPdfDocument document;
  EXPECT_FALSE(document.OpenDocument(u"/nonexistent/folder/file.pdf", true));
  EXPECT_FALSE(document.GetIsOpen());
}

TEST(PdfDocument, RepairedFileWithoutPagesIsRefused) {
  const std::vector<std::pair<int, std::string>> objects = {{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                                            {2, "<</Type/Pages/Kids[]/Count 0>>"}};
  auto damaged = OpenBytes(DamagedDocumentBytes(objects));
  EXPECT_FALSE(damaged->Opened);
  EXPECT_EQ(damaged->Document->GetLastError(), u"PDF-Dokument ist beschädigt und konnte nicht repariert werden.");

  auto intact = OpenBytes(DocumentBytes(objects));
  EXPECT_TRUE(intact->Opened) << StringToUTF8(intact->Document->GetLastError());
  EXPECT_EQ(intact->Document->GetPageCount(), 0);
}

TEST(PdfDocument, DamagedFileWithPagesOpensRepaired) {
  auto opened = OpenBytes(DamagedDocumentBytes(kTwoPages));
  ASSERT_TRUE(opened->Opened) << StringToUTF8(opened->Document->GetLastError());
  EXPECT_TRUE(opened->Document->GetIsRepaired());
  EXPECT_EQ(opened->Document->GetPageCount(), 2);
}

}  // namespace
}  // namespace vl
