/*
 * Sends marked-content operators to the device and checks the list and the structure tree that
 * they leave on the page. Beginning a sequence makes it the current one, a point leaves the
 * current one as it was, and ending a sequence makes its parent current again. Characters keep the
 * sequence that is current when they are drawn, and a sequence inside disabled optional content is
 * disabled as well. The structure tree needs a tagged document, preprocessing by tags and a page
 * begun after both.
 */
#include "DeviceFixture.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"

namespace vl::test {

class DeviceMarkedContent : public DeviceFixture {
 protected:
  TMarkedContentList& Marks() { return *Objects().FMarkedContentList; }
};

TEST_F(DeviceMarkedContent, ContentInsideDisabledOptionalContentIsSuppressedUntilItEnds) {
  BeginPage();
  EXPECT_FALSE(Device.IsSuppressedContent());
  // The last argument marks the sequence as disabled optional content; no property list is needed
  // for that.
  Device.BeginMarkedContentSequenceProps(*State, "OC", nullptr, true);
  EXPECT_TRUE(Device.IsSuppressedContent());
  Device.BeginMarkedContentSequence(*State, "Span");
  TMarkedContent* inner = Marks().CurrentMarkedContent();
  ASSERT_NE(inner, nullptr);
  // Span was begun without a flag of its own, so it has taken this from the sequence around it.
  EXPECT_TRUE(inner->OCGDisabled);
  Device.EndMarkedContentSequence(*State);
  // The first end closes Span alone. The disabled sequence is still open and goes on suppressing
  // until the second end.
  EXPECT_TRUE(Device.IsSuppressedContent());
  Device.EndMarkedContentSequence(*State);
  EXPECT_FALSE(Device.IsSuppressedContent());
  Device.EndMarkedContentSequence(*State);  // nothing open: nothing happens
  EXPECT_EQ(Marks().CurrentMarkedContent(), nullptr);
}

TEST_F(DeviceMarkedContent, APointBeforeASequenceIsItsSibling) {
  BeginPage();
  Device.BeginMarkedContentSequence(*State, "P");
  TMarkedContent* outer = Marks().CurrentMarkedContent();
  Device.MarkedContentPoint(*State, "Point");
  Device.BeginMarkedContentSequence(*State, "Span");
  TMarkedContent* span = Marks().CurrentMarkedContent();
  ASSERT_NE(span, nullptr);
  EXPECT_EQ(span->Name, u"Span");
  // Had the point stayed open like a sequence, it would be the parent here instead of P.
  EXPECT_EQ(span->FParent, outer);
  Device.EndMarkedContentSequence(*State);
  EXPECT_EQ(Marks().CurrentMarkedContent(), outer);
}

TEST_F(DeviceMarkedContent, TheLastPropertyEntryIsFoundToo) {
  BeginPage();
  TPdfDictionary properties;
  properties.AddName(u"Type", u"Span");
  // Added second on purpose: a search that stops one entry short would still find Type but not
  // MCID.
  properties.Add(u"MCID", TPdfNumber::CreateAsInteger(7));
  Device.BeginMarkedContentSequenceProps(*State, "Span", &properties, false);
  TMarkedContent* item = Marks().CurrentMarkedContent();
  ASSERT_NE(item, nullptr);
  // Values come back as text: the number 7 as "7", and the name below with its leading slash.
  EXPECT_EQ(item->PropertyValue(u"MCID"), u"7");
  EXPECT_EQ(item->PropertyValue(u"Type"), u"/Span");
  EXPECT_FALSE(item->OCGDisabled);
}

// Drawn alone and, as the renderer draws them, each in a string of its own.
TEST_F(DeviceMarkedContent, CharactersKeepTheInnermostSequence) {
  for (const bool inStrings : {false, true}) {
    SCOPED_TRACE(inStrings ? "in strings" : "alone");
    const auto draw = [&](double AX, int32_t AUnicode) {
      if (inStrings) Device.BeginString(*State);
      Draw(AX, 50, AUnicode);
      if (inStrings) Device.EndString(*State);
    };
    // Beginning the page again empties the character list, so both rounds count two characters and
    // read them at indexes 0 and 1.
    BeginPage();
    SetFont(nullptr, 10);
    Device.BeginMarkedContentSequence(*State, "P");
    draw(20, 'A');
    Device.EndMarkedContentSequence(*State);
    // Drawn after the end of P with nothing else open, so it has no sequence at all.
    draw(30, 'B');
    ASSERT_EQ(Chars().GetCount(), 2);
    ASSERT_NE(Chars().GetText(0)->FMarkedContent, nullptr);
    EXPECT_EQ(Chars().GetText(0)->FMarkedContent->Name, u"P");
    EXPECT_EQ(Chars().GetText(1)->FMarkedContent, nullptr);
  }
}

TEST_F(DeviceMarkedContent, AnUntaggedDocumentWithoutOptionalContentIncludesNoMarkedContent) {
  BeginPage();
  EXPECT_FALSE(Device.IncludeMarkedContent());
}

// A tagged document with one paragraph element of MCID 0 under a document element.
std::string TaggedPdf() {
  // The objects are numbered from 1 in the order of this list, so 5 0 R is the structure root and
  // 7 0 R the paragraph. Through the parent tree, key 0 (the page's StructParents) leads to an
  // array whose entry 0, for MCID 0, is the paragraph.
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R /MarkInfo << /Marked true >> /StructTreeRoot 5 0 R >>",
                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /StructParents 0 >>",
                   StreamObject("", "/P << /MCID 0 >> BDC EMC"),
                   "<< /Type /StructTreeRoot /K 6 0 R /ParentTree << /Nums [0 [7 0 R]] >> >>",
                   "<< /Type /StructElem /S /Document /P 5 0 R /K 7 0 R >>",
                   "<< /Type /StructElem /S /P /P 6 0 R /Pg 3 0 R /K 0 >>"});
}

TEST_F(DeviceMarkedContent, ATaggedDocumentGivesThePageItsTreeOnlyWhenAnalysedByTags) {
  auto tagged = OpenPdfText(TaggedPdf(), ScratchDir("DeviceMarkedContentTagged") / "tagged.pdf");
  ASSERT_NE(tagged, nullptr);
  ASSERT_TRUE(tagged->GetIsTagged());
  Device.SetDocument(tagged.get());
  BeginPage();
  // The document is tagged, but preprocessing has not yet asked for its tags, so the page's tree
  // stays empty.
  EXPECT_EQ(Device.GetPage().GetPageStructTree()->GetCount(), 0);
  EXPECT_FALSE(Device.IncludeMarkedContent());
  Device.InitPreprocessing(TStructureAnalyze::saTaggedPdf, {}, false, false);
  // The page is begun again because the tree is filled for a page begun after InitPreprocessing.
  // The reference below is taken from this new page.
  BeginPage();
  TGraphicPageStructTree& tree = *Device.GetPage().GetPageStructTree();
  ASSERT_EQ(tree.GetCount(), 1);
  auto* document = dynamic_cast<TPageStructElement*>(tree.GetElement(0));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->FsStructureType, u"Document");
  ASSERT_EQ(document->GetCount(), 1);
  auto* paragraph = dynamic_cast<TPageStructElement*>(document->GetElement(0));
  ASSERT_NE(paragraph, nullptr);
  EXPECT_EQ(paragraph->FsStructureType, u"P");
  EXPECT_EQ(paragraph->FMarkedContentID, 0);
  EXPECT_TRUE(Device.IncludeMarkedContent());
}

}  // namespace vl::test
