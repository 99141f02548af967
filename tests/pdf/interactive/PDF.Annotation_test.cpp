// Typed annotation and field dictionaries: the class each dictionary gets, and what the
// properties read from it.
#include <gtest/gtest.h>

#include "pdf/core/DocumentFixtures.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Tokenizer.h"
#include "pdf/interactive/PDF.Annotation.h"

namespace vl {
namespace {

// The annotation as the tokenizer of a document with the given objects reads it (object 10).
struct TAnnotations {
  // Objects 1 and 2 are the smallest catalog and page tree that let the document open, so the
  // numbers passed in must start above 2. The page tree is empty, because the tests fetch their
  // annotations by object number.
  explicit TAnnotations(const std::vector<std::pair<int, std::string>>& AObjects) {
    std::vector<std::pair<int, std::string>> objects = {{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                                        {2, "<</Type/Pages/Kids[]/Count 0>>"}};
    objects.insert(objects.end(), AObjects.begin(), AObjects.end());
    Opened = test::OpenBytes(test::DocumentBytes(objects));
    // A constructor cannot use ASSERT, which returns from the function, so a failed opening is
    // recorded here and the test goes on.
    EXPECT_TRUE(Opened->Opened);
  }
  TPdfBaseObject* Object(int ANumber) { return Opened->Document->GetPdfObjectManager()->GetObjectByID(ANumber, 0); }
  template <class T>
  T* As(int ANumber) {
    // The result is null when the object has another class, which makes a plain null check a test
    // of the class. The pointer is borrowed from the opened document, so the fixture must outlive
    // it.
    return dynamic_cast<T*>(Object(ANumber));
  }
  std::unique_ptr<test::TOpenedDocument> Opened;
};

TEST(Annotation, ClassesBySubtypeAndFieldType) {
  EXPECT_EQ(GetAnnotationType(u"widget"), TPdfAnnotationType::atWidget);
  EXPECT_EQ(GetAnnotationType(u"Foo"), TPdfAnnotationType::atUnknown);
  EXPECT_EQ(GetAnnotationType(u""), TPdfAnnotationType::atUnknown);
  // Object 11 reaches /FT in one step through 20, object 12 in two steps through 21 and then 20.
  // Object 23 has neither /FT nor /V itself and finds both on 24.
  TAnnotations doc({{10, "<</Type/Annot/SubType/Link/Rect[0 0 1 1]>>"},
                    {11, "<</Type/Annot/Subtype/Widget/Parent 20 0 R>>"},
                    {12, "<</Type/Annot/Subtype/Widget/Parent 21 0 R>>"},
                    {13, "<</Type/Annot/Subtype/widget/FT/Sig/V 22 0 R>>"},
                    {14, "<</Type/Annot/Subtype/FreeText>>"},
                    {15, "<</Type/Annot/Subtype/Square>>"},
                    {16, "<</Type/annot/Subtype/Link>>"},
                    {17, "<</Type/Annot/Subtype/Widget/FT/Ch/V(b)>>"},
                    {18, "<</Type/Annot/Subtype/Screen>>"},
                    {19, "<</Type/Annot/Subtype/Widget/FT/Btn>>"},
                    {20, "<</FT/Tx/T(parent)>>"},
                    {21, "<</Parent 20 0 R>>"},
                    {22, "<</Type/Sig/Name(Signer)>>"},
                    {23, "<</Type/Annot/Subtype/Widget/Parent 24 0 R>>"},
                    {24, "<</T(f)/V 22 0 R/FT/Sig>>"},
                    {25, "<</Type/Annot/Subtype/3D>>"}});
  EXPECT_NE(doc.As<TPdfLinkAnnotationDictionary>(10), nullptr) << "/SubType alone";
  EXPECT_NE(doc.As<TPdfTextFieldDictionary>(11), nullptr) << "/FT on the parent";
  // The search for /FT stops at the direct parent when the class is chosen, so a widget two steps
  // away becomes a general field and not a text field.
  auto* grand = doc.Object(12);
  EXPECT_NE(dynamic_cast<TPdfCustomFieldDictionary*>(grand), nullptr);
  EXPECT_EQ(dynamic_cast<TPdfTextFieldDictionary*>(grand), nullptr) << "/FT only on the grandparent";
  ASSERT_NE(doc.As<TPdfSignatureFieldDictionary>(13), nullptr);
  EXPECT_EQ(doc.As<TPdfSignatureFieldDictionary>(13)->GetSignatureDictionary()->LookupUnicodeStringDef(u"Name", u""),
            u"Signer");
  EXPECT_NE(doc.As<TPdfTextAnnotationDictionary>(14), nullptr);
  // A subtype without a class of its own still gives an annotation, with the type atUnknown, so
  // callers must expect that type.
  auto* square = doc.As<TPdfCustomAnnotationDictionary>(15);
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->GetAnnotationType(), TPdfAnnotationType::atUnknown);
  EXPECT_EQ(doc.As<TPdfCustomAnnotationDictionary>(16), nullptr) << "/Type is compared exactly";
  ASSERT_NE(doc.As<TPdfChoiceFieldDictionary>(17), nullptr);
  EXPECT_EQ(doc.As<TPdfChoiceFieldDictionary>(17)->GetDefaultValue(), u"b");
  EXPECT_NE(doc.As<TPdfScreenAnnotationDictionary>(18), nullptr);
  EXPECT_NE(doc.As<TPdfButtonFieldDictionary>(19), nullptr);
  // A widget without its own /V finds the signature on its parent.
  auto* inherited = doc.As<TPdfSignatureFieldDictionary>(23);
  ASSERT_NE(inherited, nullptr);
  EXPECT_NE(inherited->GetSignatureDictionary(), nullptr);
  EXPECT_EQ(inherited->GetObjectID(), 23);

  // Clones keep the class; a 3D annotation clones empty.
  std::unique_ptr<TPdfCustomAnnotationDictionary> clone = doc.As<TPdfCustomAnnotationDictionary>(11)->Clone();
  // The clone of a widget whose /FT sits on the parent is still a field, and it keeps /Parent,
  // without which the inherited entries could not be found.
  EXPECT_NE(dynamic_cast<TPdfCustomFieldDictionary*>(clone.get()), nullptr);
  EXPECT_TRUE(clone->ContainsKey(u"Parent"));
  EXPECT_EQ(doc.As<TPdfCustomAnnotationDictionary>(25)->Clone()->GetCount(), 0);
}

TEST(Annotation, Properties) {
  // The first rectangle has its corners swapped and must come back in order, with 50 as left and
  // 100 as right. The entries that object 10 lacks show the defaults: line width 1, icon "Note"
  // and not open.
  TAnnotations doc({{10, "<</Type/Annot/Subtype/Text/F 512/BS<</S/D>>/Rect[100 200 50 20]>>"},
                    {11, "<</Type/Annot/Subtype/Text/F 6/BS<</S/d/W 3>>/Open true/Name/Key/Contents(note)>>"},
                    {12, "<</Type/Annot/Subtype/Widget/FT/Tx/Q 2/Ff 4096/DA(/HeBo 10 Tf 0 g)/V(val)/MaxLen 5>>"},
                    {13, "<</Type/Annot/Subtype/Widget/FT/Tx/Q 5/Ff 8195/DA(/Helv Tf)/H/P>>"},
                    {14, "<</Type/Annot/Subtype/Widget/FT/Tx/DA(0 g)/H 3>>"},
                    {15, "<</Type/Annot/Subtype/Link/Dest[1 0 R/Fit]>>"},
                    {16, "<</Type/Annot/Subtype/Link/A<</S/URI/URI(http://x)>>/H/O>>"}});
  auto* first = doc.As<TPdfTextAnnotationDictionary>(10);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->GetFlags().Empty());
  EXPECT_EQ(first->GetBorderStyle()->GetBorderStyle(), TPdfBorderStyle::absDashed);
  EXPECT_EQ(first->GetBorderStyle()->GetLineWidth(), 1.0);
  EXPECT_EQ(first->GetIconName(), u"Note");
  EXPECT_FALSE(first->GetOpen());
  const TPdfRect rect = first->GetRect();
  EXPECT_EQ(rect.Left, 50);
  EXPECT_EQ(rect.Right, 100);
  auto* second = doc.As<TPdfTextAnnotationDictionary>(11);
  // 6 is 2 + 4, the bits of Hidden and Print. The 512 of the first annotation gives an empty set.
  EXPECT_EQ(second->GetFlags(), (TPdfAnnotationFlags{TPdfAnnotationFlag::afHidden, TPdfAnnotationFlag::afPrint}));
  // The style name is compared exactly: /D is dashed, while /d falls back to solid and leaves the
  // width of 3 untouched.
  EXPECT_EQ(second->GetBorderStyle()->GetBorderStyle(), TPdfBorderStyle::absSolid);
  EXPECT_EQ(second->GetBorderStyle()->GetLineWidth(), 3.0);
  EXPECT_EQ(second->GetIconName(), u"Key");
  EXPECT_EQ(second->GetContents(), u"note");

  auto* text = doc.As<TPdfTextFieldDictionary>(12);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetAlignment(), TAlignment::taRightJustify);
  // 4096 is the multiline bit. The 8195 of the next field is 8192 + 2 + 1, that is password,
  // required and read-only.
  EXPECT_TRUE(text->GetMultiLine());
  EXPECT_FALSE(text->GetIsPassword());
  EXPECT_EQ(text->GetFieldValue(), u"val");
  EXPECT_EQ(text->GetMaxLen(), 5);
  UnicodeString font;
  double size = 0;
  // The 7 is a marker: ParseFontProperties leaves the colour as passed in, even though this /DA
  // sets one with "0 g".
  TColor color = 7;
  text->ParseFontProperties(font, size, color);
  EXPECT_EQ(font, u"Arial,Bold");
  EXPECT_EQ(size, 10);
  EXPECT_EQ(color, 7);

  auto* password = doc.As<TPdfTextFieldDictionary>(13);
  // An alignment of 5 is outside the known range of 0 to 2 and falls back to left.
  EXPECT_EQ(password->GetAlignment(), TAlignment::taLeftJustify);
  EXPECT_FALSE(password->GetMultiLine());
  EXPECT_TRUE(password->GetIsPassword());
  // The set holds just the two general flags. The password bit in the same number is answered by
  // GetIsPassword.
  EXPECT_EQ(password->GetFieldFlags(), (TPdfFieldFlags{TPdfFieldFlag::ffReadOnly, TPdfFieldFlag::ffRequired}));
  EXPECT_EQ(password->GetHighlighting(), TPdfHighLightMode::hmPush);
  password->ParseFontProperties(font, size, color);
  EXPECT_EQ(font, u"Helv");
  // Here /Tf has a font but no size. The variable still held 10 from the field before, so the 8 is
  // set by the call and is not left over.
  EXPECT_EQ(size, 8);

  // This /DA has no Tf at all. The size passed in survives, and the short name "He" comes back as
  // Arial.
  font = u"He";
  size = 12;
  auto* plain = doc.As<TPdfTextFieldDictionary>(14);
  plain->ParseFontProperties(font, size, color);
  EXPECT_EQ(font, u"Arial");
  EXPECT_EQ(size, 12);
  // /H is a number here instead of a name, which gives the same mode as the default toggle.
  EXPECT_EQ(plain->GetHighlighting(), TPdfHighLightMode::hmToggle);

  // A link answers with its destination written out as text, or with the address of its URI
  // action.
  EXPECT_EQ(doc.As<TPdfLinkAnnotationDictionary>(15)->GetLink(), u"[1 0 R /Fit]");
  EXPECT_EQ(doc.As<TPdfLinkAnnotationDictionary>(16)->GetLink(), u"http://x");
  EXPECT_EQ(doc.As<TPdfLinkAnnotationDictionary>(16)->GetHighlighting(), TPdfHighLightMode::hmInvert);
}

}  // namespace
}  // namespace vl
