/*
 * Exercises a page's annotation list on a one-page document built in memory. The fixture opens the
 * document, takes the list from the page and records each notification, so the tests can compare
 * the resulting object numbers and the events. Page and list are borrowed from the opened
 * document, which the fixture keeps alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.PageTree.h"

namespace vl {
namespace {

using test::DocumentBytes;
using test::OpenBytes;

// The observer captures this, so a fixture must stay where it was constructed and not be copied or
// moved.
struct TAnnotationFixture {
  std::unique_ptr<test::TOpenedDocument> Opened;
  TPdfObjPageAttributes* Page = nullptr;
  IAnnotations* List = nullptr;
  std::vector<std::pair<TEventReason, int32_t>> Events;

  // The text goes straight into the page dictionary; an empty string gives a page without /Annots.
  // Objects 4 to 6 exist whether listed or not, so a number above 6 marks an object made after
  // opening.
  explicit TAnnotationFixture(const std::string& annots) {
    Opened = OpenBytes(DocumentBytes({
        {1, "<</Type/Catalog/Pages 2 0 R>>"},
        {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
        {3, "<</Type/Page/Parent 2 0 R" + annots + ">>"},
        {4, "<</Type/Annot/Subtype/Text/Rect[0 0 10 10]>>"},
        {5, "<</Type/Annot/Subtype/Link/Rect[0 0 10 10]>>"},
        {6, "<</Type/Annot/Subtype/Redact/Rect[0 0 5 5]>>"},
    }));
    Page = Opened->Document->GetPages()->GetPageAttributes(0);
    List = Page->GetAnnotations();
    List->AddObserver(this, [this](TEventReason reason, const std::shared_ptr<IAnnotation>& annotation) {
      TPdfDictionary* dictionary = annotation->GetAnnotationDict();
      // -1 stands for an annotation that has no dictionary.
      Events.emplace_back(reason, dictionary ? dictionary->GetObjectID() : -1);
    });
  }
  std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < List->GetCount(); ++i) {
      TPdfObjectID id;
      List->GetAnnotationID(i, id);
      ids.push_back(id.ObjectID);
    }
    return ids;
  }
};

// Of the three entries the bare number 12 is dropped, being no dictionary, and the reference to 4
// is kept.
TEST(PdfAnnotations, LoadingMakesEveryEntryAnIndirectDictionary) {
  TAnnotationFixture f("/Annots[<</Type/Annot/Subtype/Square/Rect[0 0 1 1]>> 12 4 0 R]");
  ASSERT_EQ(f.List->GetCount(), 2);
  const std::vector<int32_t> ids = f.Ids();
  EXPECT_GT(ids[0], 6);  // a new indirect copy of the direct dictionary
  EXPECT_EQ(ids[1], 4);
  EXPECT_EQ(f.List->GetAnnotationDict(0)->LookupNameDef(u"Subtype", u""), u"Square");
  // Loading alone rewrites the array, so it counts as modified without any edit by the caller.
  EXPECT_TRUE(f.Page->LookupArray(u"Annots")->GetModified());
  EXPECT_EQ(f.List->GetAnnotationDict(2), nullptr);
  EXPECT_EQ(f.List->GetAnnotationDict(TPdfObjectID::Create(4, 0))->LookupNameDef(u"Subtype", u""), u"Text");
}

TEST(PdfAnnotations, AddingAndRemoving) {
  TAnnotationFixture f("/Annots[4 0 R]");
  TPdfBaseObject* link = f.Opened->Document->GetPdfObjectManager()->GetObjectByID(5, 0);
  EXPECT_TRUE(f.List->AddAnnotationDict(link));
  // Adding the same dictionary again is refused and, as the count of three events below shows, not
  // reported.
  EXPECT_FALSE(f.List->AddAnnotationDict(link));
  EXPECT_TRUE(f.List->HasAnnotationID(TPdfObjectID::Create(5, 0)));
  EXPECT_EQ(f.Ids(), (std::vector<int32_t>{4, 5}));

  EXPECT_FALSE(f.List->RemoveAnnotation(TPdfObjectID::Create(99, 0)));
  EXPECT_TRUE(f.List->RemoveAnnotation(TPdfObjectID::Create(4, 0)));
  EXPECT_EQ(f.Ids(), (std::vector<int32_t>{5}));
  using R = TEventReason;
  ASSERT_EQ(f.Events.size(), 3u);
  EXPECT_EQ(f.Events[0], (std::pair<R, int32_t>{R::Added, 5}));
  // An unknown annotation is still reported; its handle makes a fresh dictionary when asked.
  EXPECT_EQ(f.Events[1].first, R::Removed);
  EXPECT_GT(f.Events[1].second, 6);
  EXPECT_EQ(f.Events[2], (std::pair<R, int32_t>{R::Removed, 4}));

  // This overload takes a position. It removes the last annotation, 5, so that the array is empty
  // when the next call drops the key.
  EXPECT_TRUE(f.List->RemoveAnnotation(0));
  f.List->RemoveEmptyAnnotsArray();
  EXPECT_FALSE(f.Page->ContainsKey(u"Annots"));
}

TEST(PdfAnnotations, ExchangeNeedsBothAnnotations) {
  TAnnotationFixture f("/Annots[4 0 R 5 0 R 6 0 R]");
  // 99 does not exist, and the order must stay as it was instead of being half changed.
  EXPECT_FALSE(f.List->ExchangeAnnotations(TPdfObjectID::Create(4, 0), TPdfObjectID::Create(99, 0)));
  EXPECT_EQ(f.Ids(), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_TRUE(f.List->ExchangeAnnotations(TPdfObjectID::Create(4, 0), TPdfObjectID::Create(6, 0)));
  EXPECT_EQ(f.Ids(), (std::vector<int32_t>{6, 5, 4}));
}

TEST(PdfAnnotations, PageTestsOverTheList) {
  TAnnotationFixture f("/Annots[4 0 R 5 0 R 6 0 R]");
  EXPECT_TRUE(f.Page->HasRedaction());
  // Counts and removes the Text annotation 4; Link and Redact stay.
  EXPECT_EQ(f.Page->DeleteTextCommentAnnotations(), 1);
  EXPECT_EQ(f.Ids(), (std::vector<int32_t>{5, 6}));

  TAnnotationFixture none("");
  EXPECT_EQ(none.List->GetCount(), 0);
  EXPECT_FALSE(none.Page->HasRedaction());
  // The page starts without /Annots, so adding has to work with no array present.
  EXPECT_TRUE(none.List->AddAnnotationDict(none.Opened->Document->GetPdfObjectManager()->GetObjectByID(4, 0)));
  EXPECT_EQ(none.Ids(), (std::vector<int32_t>{4}));
}

}  // namespace
}  // namespace vl
