/*
 * Checks the resource dictionary of a page or form: reading its categories, searching parents and
 * nested forms, making free names, and replacing a category with an indirect copy. The fixture
 * supplies an object manager that resolves references and numbers new objects, so no document is
 * needed. Tests put indirect objects in by hand under low numbers, and those the code creates can
 * be told apart by numbers from 100 up.
 */
#include "pdf/core/PDF.ResourceDictionary.h"

#include <gtest/gtest.h>

#include "pdf/core/PDF.Stream.h"
#include "pdf/core/TestObjectManager.h"

namespace vl {
namespace {

// Registers new indirect objects under numbers from 100.
class TRegisteringObjectManager : public test::TTestObjectManager {
 public:
  // Takes ownership of the raw pointer, so a caller must not delete the object afterwards. The
  // returned reference is the way to it from then on.
  std::unique_ptr<TPdfReference> AddObjectRef(TPdfBaseObject* PdfObject) override {
    const int32_t id = next_id_++;
    Put(id, std::unique_ptr<TPdfBaseObject>(PdfObject));
    return Ref(id);
  }

 private:
  // Starts above the numbers the tests pass to Put, the highest being 30, so a created object
  // never replaces one of theirs.
  int32_t next_id_ = 100;
};

// The value 1 is only a filler; the tests look at the keys.
std::unique_ptr<TPdfDictionary> DictWithKeys(std::initializer_list<const char16_t*> keys) {
  auto dictionary = std::make_unique<TPdfDictionary>();
  for (const char16_t* key : keys) dictionary->AddInteger(key, 1);
  return dictionary;
}

// A form XObject whose resources are the given dictionary.
std::unique_ptr<TPdfStream> Form(std::unique_ptr<TPdfBaseObject> resources) {
  auto form = std::make_unique<TPdfStream>();
  form->GetDictionary()->AddName(u"Subtype", u"Form");
  form->GetDictionary()->Add(u"Resources", std::move(resources));
  return form;
}

class ResourceDictionaryTest : public ::testing::Test {
 protected:
  std::unique_ptr<TPdfObjResourceDictionary> NewResources() {
    return std::make_unique<TPdfObjResourceDictionary>(&objects, nullptr);
  }
  // Belongs to the fixture and so outlives the resources a test holds in local variables, which
  // keep a plain pointer to it.
  TRegisteringObjectManager objects;
};

TEST_F(ResourceDictionaryTest, CategoryAccessorsResolveAndCheckKinds) {
  auto resources = NewResources();
  objects.Put(3, DictWithKeys({u"GS1"}));
  resources->Add(u"ExtGState", objects.Ref(3));
  resources->Add(u"ColorSpace", DictWithKeys({u"CS0"}));
  // A category of the wrong kind must read as null and must not be replaced with a new dictionary.
  resources->AddName(u"Pattern", u"NotADictionary");
  resources->Add(u"Properties", DictWithKeys({u"MC0"}));

  ASSERT_NE(resources->GetExtGState(), nullptr);
  EXPECT_TRUE(resources->GetExtGState()->ContainsKey(u"GS1"));
  EXPECT_TRUE(resources->GetColorSpace()->ContainsKey(u"CS0"));
  EXPECT_TRUE(resources->GetProperties()->ContainsKey(u"MC0"));
  EXPECT_EQ(resources->GetPattern(), nullptr);
  EXPECT_EQ(resources->GetShading(), nullptr);
  EXPECT_FALSE(resources->ContainsKey(u"Shading"));  // plain accessors never create

  EXPECT_EQ(resources->GetFont(), nullptr);
  EXPECT_FALSE(resources->ContainsKey(u"Font"));
  // GetFont above leaves a missing category missing, but this accessor adds an empty dictionary,
  // so a mere read changes the resources.
  ASSERT_NE(resources->GetXObject(), nullptr);  // created empty
  EXPECT_EQ(resources->GetXObject()->GetCount(), 0);
  ASSERT_NE(resources->GetProcSet(), nullptr);
  EXPECT_EQ(resources->GetPatternResDict(), nullptr);  // present but not a dictionary

  auto shading = DictWithKeys({u"Sh0"});
  // The local pointer keeps ownership, so the setter must not adopt the raw pointer; the
  // dictionary would then be freed twice.
  resources->SetShading(shading.get());
  EXPECT_TRUE(resources->GetShading()->ContainsKey(u"Sh0"));
}

// The chain runs from glyph to form to page. F1 is in both form and page and the form's wins, GS1
// is found two steps up, and a reference is followed to its object.
TEST_F(ResourceDictionaryTest, LookupFollowsTheChainOfParents) {
  auto page = NewResources();
  auto form = NewResources();
  auto glyph = NewResources();
  form->SetParentResources(page.get());
  glyph->SetParentResources(form.get());
  page->AddDictionary(u"Font")->AddName(u"F1", u"PageFont");
  page->AddDictionary(u"ExtGState")->AddName(u"GS1", u"PageState");
  form->AddDictionary(u"Font")->AddName(u"F1", u"FormFont");
  objects.Put(4, std::make_unique<TPdfName>(u"Indirect"));
  glyph->AddDictionary(u"XObject")->Add(u"Im1", objects.Ref(4));

  // Gives an empty string for null or for an object that is no name, so a failed lookup shows up
  // as a text mismatch and not as a crash.
  auto name_of = [](TPdfBaseObject* object) {
    return object && object->GetObjectType() == TPdfObjectType::otName ? static_cast<TPdfName*>(object)->GetName()
                                                                         : u"";
  };
  EXPECT_EQ(name_of(glyph->LookupResource(u"Font", u"F1")), u"FormFont");  // the nearest wins
  EXPECT_EQ(name_of(glyph->LookupResource(u"ExtGState", u"GS1")), u"PageState");
  EXPECT_EQ(name_of(glyph->LookupResource(u"XObject", u"Im1")), u"Indirect");
  EXPECT_EQ(glyph->LookupResource(u"Font", u"F9"), nullptr);
  EXPECT_EQ(page->LookupResource(u"XObject", u"Im1"), nullptr);  // never down the chain

  // Closes the loop glyph, form, page, glyph. Sh1 is in none of them, so a search that did not
  // notice the loop would never return.
  page->SetParentResources(glyph.get());  // a cycle ends the search
  EXPECT_EQ(glyph->LookupResource(u"Shading", u"Sh1"), nullptr);
}

TEST_F(ResourceDictionaryTest, UniqueNamesSkipTakenOnes) {
  auto resources = NewResources();
  // The name is only proposed, not reserved: the dictionary stays empty, and Im1 would be given
  // out again until the caller adds an entry under it.
  EXPECT_EQ(resources->GetUniqueImageResourceName(), u"Im1");
  ASSERT_NE(resources->GetXObject(), nullptr);  // left behind, empty
  EXPECT_EQ(resources->GetXObject()->GetCount(), 0);
  resources->GetXObject()->AddInteger(u"Im1", 1);
  resources->GetXObject()->AddInteger(u"Im2", 1);
  // Numbers are tried from 1 upwards, so with Im1 and Im2 taken the next is Im3. Patterns and
  // shadings are numbered in their own categories.
  EXPECT_EQ(resources->GetUniqueImageResourceName(), u"Im3");
  resources->Add(u"Pattern", DictWithKeys({u"P1"}));
  EXPECT_EQ(resources->GetUniquePatternResourceName(), u"P2");
  EXPECT_EQ(resources->GetUniqueShadingResourceName(), u"Sh1");
}

TEST_F(ResourceDictionaryTest, FindFormResourceSearchesNestedFormsAndStopsOnCycles) {
  // page XObject: Fm1 -> form whose XObject holds Im7; Fm2 -> form whose resources lead back.
  auto page = NewResources();
  auto inner_resources = std::make_unique<TPdfDictionary>();
  inner_resources->AddDictionary(u"XObject")->AddInteger(u"Im7", 1);
  objects.Put(10, Form(std::move(inner_resources)));
  // Form 11 has its resources in object 12, whose XObject entry "Back" leads to form 11 again.
  // Looking for "Nowhere" has to go through this loop and still come to an end.
  objects.Put(11, Form(objects.Ref(12)));
  auto looping = std::make_unique<TPdfDictionary>();
  looping->AddDictionary(u"XObject")->Add(u"Back", objects.Ref(11));
  objects.Put(12, std::move(looping));
  TPdfDictionary* xobjects = page->AddDictionary(u"XObject");
  xobjects->Add(u"Fm2", objects.Ref(11));
  xobjects->Add(u"Fm1", objects.Ref(10));
  // An entry that is no stream at all; the search has to pass over it.
  xobjects->AddInteger(u"Plain", 0);

  // The result is the XObject dictionary that holds the name, not the resource itself. For Im7
  // that is the one inside form 10, for Fm1 the page's own.
  TPdfDictionary* found = TPdfObjResourceDictionary::FindFormResource(page.get(), u"Im7");
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(found->ContainsKey(u"Im7"));
  EXPECT_NE(found, xobjects);
  EXPECT_EQ(TPdfObjResourceDictionary::FindFormResource(page.get(), u"Fm1"), xobjects);
  EXPECT_EQ(TPdfObjResourceDictionary::FindFormResource(page.get(), u"Nowhere"), nullptr);
  auto empty = NewResources();
  EXPECT_EQ(TPdfObjResourceDictionary::FindFormResource(empty.get(), u"Im7"), nullptr);
  EXPECT_EQ(TPdfObjResourceDictionary::FindFormResource(nullptr, u"Im7"), nullptr);
}

TEST_F(ResourceDictionaryTest, CreateNewCategoryMakesOneIndirectCopy) {
  auto resources = NewResources();
  resources->Add(u"ExtGState", DictWithKeys({u"GS1", u"GS2"}));
  // The direct dictionary is copied into a new indirect object, which takes its place under the
  // key. Numbers go up with each one made: 100 here, 101 for the fonts, 102 for the XObjects.
  TPdfDictionary* fresh = resources->CreateNewExtGraphicStateDict();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetCount(), 2);
  TPdfReference* stored = resources->LookupReference(u"ExtGState");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetObjectID(), 100);
  EXPECT_EQ(resources->GetExtGState(), fresh);
  EXPECT_EQ(resources->CreateNewExtGraphicStateDict(), fresh);  // once only

  TPdfDictionary* fonts = resources->CreateNewFontDict();  // none before: an empty one
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->GetCount(), 0);
  EXPECT_EQ(resources->LookupReference(u"Font")->GetObjectID(), 101);
  EXPECT_NE(resources->CreateNewXObjectDict(), nullptr);

  resources->RemoveExtGraphicsStateDict();
  EXPECT_FALSE(resources->ContainsKey(u"ExtGState"));
  // Starts empty: GS1 and GS2 went with the removed entry and are not brought back from object
  // 100. It gets a new number, 103.
  TPdfDictionary* again = resources->CreateNewExtGraphicStateDict();
  EXPECT_EQ(again->GetCount(), 0);
  EXPECT_EQ(resources->LookupReference(u"ExtGState")->GetObjectID(), 103);
  // Some of these categories do not exist at this point, so removing a missing one must do no
  // harm. The final count of 0 shows that the others are gone.
  for (auto remove : {&TPdfObjResourceDictionary::RemoveFontDict, &TPdfObjResourceDictionary::RemoveXObjectDict,
                      &TPdfObjResourceDictionary::RemoveShadingDict, &TPdfObjResourceDictionary::RemovePatternDict,
                      &TPdfObjResourceDictionary::RemoveExtGraphicsStateDict,
                      &TPdfObjResourceDictionary::RemoveColorSpaceDict})
    (resources.get()->*remove)();
  EXPECT_EQ(resources->GetCount(), 0);
}

TEST_F(ResourceDictionaryTest, FontsListTheFontDictionaryAndCopyByBaseFontName) {
  auto font = std::make_unique<TPdfDictionary>();
  font->AddName(u"Type", u"Font");
  font->AddName(u"BaseFont", u"Helvetica");
  // The manager owns the font from here on; the plain pointer is kept to check that the list
  // refers to this very object and not to a copy.
  TPdfBaseObject* stored_font = objects.Put(30, std::move(font));
  auto resources = NewResources();
  resources->AddDictionary(u"Font")->Add(u"F1", objects.Ref(30));

  TPdfFonts* fonts = resources->GetFonts();
  ASSERT_EQ(fonts->GetCount(), 1);
  EXPECT_EQ(fonts->GetName(0), u"F1");
  EXPECT_EQ(fonts->GetFontObject(0), stored_font);
  EXPECT_EQ(fonts->GetOwnerResource(), resources.get());

  // Not marked initialised: a later font is listed on the next call.
  resources->GetFont()->Add(u"F2", objects.Ref(30));
  EXPECT_EQ(resources->GetFonts()->GetCount(), 2);

  std::unique_ptr<TPdfBaseObject> clone = resources->Clone();
  // Clone returns the base type, so the cast proves that the copy is still a resource dictionary
  // and not a plain one.
  auto* copy = dynamic_cast<TPdfObjResourceDictionary*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->GetFont()->ContainsKey(u"F2"));
  // An assigned list names the fonts by their base font and takes the source's flag.
  auto fonts_of_plain = std::make_unique<TPdfFonts>(&objects, nullptr);
  // Set to true beforehand, so that the false at the end can only come from Assign.
  fonts_of_plain->SetIsInitialized(true);
  fonts_of_plain->Assign(resources->GetFonts());
  // F1 and F2 refer to the same font, yet both entries are kept, so equal base font names are not
  // merged.
  ASSERT_EQ(fonts_of_plain->GetCount(), 2);
  EXPECT_EQ(fonts_of_plain->GetName(0), u"Helvetica");
  EXPECT_FALSE(fonts_of_plain->GetIsInitialized());
}

}  // namespace
}  // namespace vl
