// The interactive form: field names, values changed the way a viewer changes them, resetting,
// importing, repairing the tree, the form dictionary made on demand and the form fonts.
#include <gtest/gtest.h>

#include "pdf/core/DocumentFixtures.h"
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/interactive/FDFDocument.h"
#include "pdf/interactive/PDF.Actions.h"
#include "pdf/interactive/PDF.AcroFormHandler.h"

namespace vl {
namespace {

// A one-page document with the given objects; object 3 is the page, object 4 the form.
struct TForm {
  explicit TForm(const std::vector<std::pair<int, std::string>>& AObjects, const std::string& AAnnots = "[]") {
    // The catalog in object 1 already points to form object 4, so each test has to supply that
    // object in AObjects. AAnnots is pasted in as PDF syntax and therefore needs its own brackets.
    std::vector<std::pair<int, std::string>> objects = {
        {1, "<</Type/Catalog/Pages 2 0 R/AcroForm 4 0 R>>"},
        {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
        {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Annots" + AAnnots + ">>"}};
    objects.insert(objects.end(), AObjects.begin(), AObjects.end());
    Opened = test::OpenBytes(test::DocumentBytes(objects));
    // The ASSERT macros leave the function with a return statement, which does not compile in a
    // constructor, so both checks here are EXPECTs.
    EXPECT_TRUE(Opened->Opened);
    Handler = dynamic_cast<TPdfAcroFormHandler*>(Opened->Document->GetFormHandler());
    EXPECT_NE(Handler, nullptr);
  }
  // The tests compare the returned pointer with what the handler returns, so they rely on one
  // object number giving the same dictionary instance on every lookup.
  TPdfDictionary* Dict(int ANumber) {
    return AsDictionary(Opened->Document->GetPdfObjectManager()->GetObjectByID(ANumber, 0));
  }
  // The "-" stands for an entry that gives no name, which keeps it apart from real state names
  // such as Off.
  UnicodeString Name(int ANumber, std::u16string_view AKey) { return Dict(ANumber)->LookupNameDef(AKey, u"-"); }
  // Strings as their text, arrays as their elements' texts joined by commas.
  UnicodeString Value(int ANumber) { return Text(Dict(ANumber)->LookupAndResolve(u"V")); }
  // A missing entry gives "-", while a PDF null object is no string or array and falls through to
  // GetAsString, giving "null". The choice test relies on this difference. An array [0 2] becomes
  // "0,2", and nested arrays are flattened by the recursion.
  static UnicodeString Text(TPdfBaseObject* AValue) {
    if (!AValue) return u"-";
    if (auto* text = dynamic_cast<TPdfString*>(AValue)) return text->GetTextAsUnicode();
    auto* array = dynamic_cast<TPdfArray*>(AValue);
    if (!array) return AValue->GetAsString();
    UnicodeString joined;
    for (int32_t i = 0; i < array->GetCount(); ++i) joined += (i ? u"," : u"") + Text(array->GetItem(i));
    return joined;
  }
  // Opened owns the document, and Handler merely points into it, so Handler is usable as long as
  // Opened lives.
  std::unique_ptr<test::TOpenedDocument> Opened;
  TPdfAcroFormHandler* Handler = nullptr;
};

TEST(AcroFormHandler, TerminalFieldsAndFullNames) {
  // There are two chains of widget, field and parent. Object 10 leads through 11 to the named 12,
  // which the form lists. Object 20 leads through 21 to 22, which has no /T and is not listed in
  // /Fields.
  TForm form({{4, "<</Fields[12 0 R]>>"},
              {10, "<</Type/Annot/Subtype/Widget/Parent 11 0 R>>"},
              {11, "<</T(f)/Parent 12 0 R/Kids[10 0 R]/FT/Tx>>"},
              {12, "<</T(g)/Kids[11 0 R]>>"},
              {20, "<</Type/Annot/Subtype/Widget/Parent 21 0 R>>"},
              {21, "<</T(f)/TU(X)/Parent 22 0 R/Kids[20 0 R]>>"},
              {22, "<</Kids[21 0 R]>>"}});
  TPdfAcroFormHandler& handler = *form.Handler;
  EXPECT_EQ(handler.GetTerminalFieldDictionary(form.Dict(10)), form.Dict(11));
  // The widget has no /T of its own, so the name is built from its ancestors, outermost first and
  // joined by a dot: "g" of object 12, then "f" of object 11.
  EXPECT_EQ(handler.GetFullFieldName(form.Dict(10)), u"g.f");
  EXPECT_EQ(handler.GetFieldDictByName(u"g.f"), form.Dict(11));
  EXPECT_EQ(handler.GetFieldDictByName(u"g.x"), nullptr);
  EXPECT_EQ(handler.GetTerminalFieldDictionary(form.Dict(20)), nullptr) << "grandparent without /T";
  EXPECT_EQ(handler.GetFullFieldName(form.Dict(20)), u"X") << "/TU before /T";
  // The widget has no /FT either, so the type comes from its parent, object 11.
  EXPECT_EQ(handler.GetFieldType(form.Dict(10)), TFormFieldType::fftText);
  EXPECT_TRUE(handler.IsField(form.Dict(10)));
  EXPECT_FALSE(handler.IsField(form.Dict(20)));
  // The count starts from /Fields, so the chain of objects 20 to 22 adds nothing.
  EXPECT_EQ(handler.TerminalFieldCount(), 1);
}

TEST(AcroFormHandler, WidgetsListedAmongTheFieldsLeadToTheirField) {
  // /Fields names the two widgets instead of their field, object 12, which can be reached just
  // through /Parent. Lookup by name and export both have to climb from the widget to the field.
  TForm form({{4, "<</Fields[10 0 R 11 0 R]>>"},
              {10, "<</Type/Annot/Subtype/Widget/Parent 12 0 R/AS/Off>>"},
              {11, "<</Type/Annot/Subtype/Widget/Parent 12 0 R/AS/a>>"},
              {12, "<</T(veg)/FT/Btn/Ff 49152/V/a/Kids[10 0 R 11 0 R]>>"}});
  EXPECT_EQ(form.Handler->GetFieldDictByName(u"veg"), form.Dict(12));
  TFDFDocument data;
  form.Handler->ExportToFDF(&data);
  // This is an ASSERT because the next line reads item 0, which needs an entry to be there.
  ASSERT_EQ(data.GetCatalog().FFields.GetCount(), 1) << "the field once, for both widgets";
  EXPECT_EQ(data.GetCatalog().FFields.GetItem(0).FFieldName, u"veg");
}

TEST(AcroFormHandler, FieldTypesByFlags) {
  // The type follows from /FT together with single bits of /Ff. For a button, 32768 makes it a
  // radio and 65536 a push button. For text, 8192 means password and 1048576 file selection. For a
  // choice, 131072 separates the combo box from the list box. Objects 10 and 11 differ only in
  // /Kids, and even an empty array there turns a radio button into a group. A /PMD entry makes a
  // text field a barcode, and flags without /FT leave the type unknown.
  TForm form({{4, "<</Fields[]>>"},
              {10, "<</FT/Btn/Ff 32768/Kids[]>>"}, {11, "<</FT/Btn/Ff 32768>>"}, {12, "<</FT/Btn>>"},
              {13, "<</FT/Btn/Ff 65536>>"}, {14, "<</FT/Tx/Ff 8192>>"}, {15, "<</FT/Tx/Ff 1048576>>"},
              {16, "<</FT/Ch/Ff 131072>>"}, {17, "<</FT/Ch>>"}, {18, "<</FT/Sig>>"}, {19, "<</FT/Tx/PMD<<>>>>"},
              {20, "<</Ff 2>>"}});
  const std::pair<int, TFormFieldType> cases[] = {
      {10, TFormFieldType::fftRadioGroup}, {11, TFormFieldType::fftRadioButton}, {12, TFormFieldType::fftCheckBox},
      {13, TFormFieldType::fftButton},     {14, TFormFieldType::fftPassword},    {15, TFormFieldType::fftFileSelect},
      {16, TFormFieldType::fftComboBox},   {17, TFormFieldType::fftListBox},     {18, TFormFieldType::fftSignature},
      {19, TFormFieldType::fftBarcode},    {20, TFormFieldType::fftUnknown}};
  for (auto [number, type] : cases) EXPECT_EQ(form.Handler->GetFieldType(form.Dict(number)), type) << number;
}

TEST(AcroFormHandler, RenamingAndUniqueNames) {
  // Object 13 is a bare widget without a name and is not listed in /Fields. That lets it serve
  // first as an invalid field to rename and later as the widget to be added. The byte \xE4 in
  // object 12 is "ä" in the PDF's own text encoding, so the name must be decoded before it can be
  // compared.
  TForm form({{4, "<</Fields[10 0 R 11 0 R 12 0 R]>>"},
              {10, "<</T(a)/FT/Tx>>"},
              {11, "<</T(b)/FT/Tx>>"},
              {12, "<</T(Kontrollk\xE4stchen1)/FT/Btn>>"},
              {13, "<</FT/Btn/Type/Annot/Subtype/Widget>>"}});
  TPdfAcroFormHandler& handler = *form.Handler;
  // The dot joins the levels of a full field name, so it cannot be part of a single field's name.
  EXPECT_EQ(handler.SetFieldname(form.Dict(10), u"x.y"), TSetFieldnameResult::sfrInvalidName);
  EXPECT_EQ(handler.SetFieldname(form.Dict(10), u"b"), TSetFieldnameResult::sfrNameNotUnique);
  EXPECT_EQ(handler.SetFieldname(form.Dict(13), u"c"), TSetFieldnameResult::sfrInvalidField);
  int renamed = 0;
  // The event is attached after the three refused calls, so the count of 1 speaks for the
  // successful rename alone.
  handler.OnFieldNameChanged = [&renamed](TObject*, TPdfDictionary*) { ++renamed; };
  EXPECT_EQ(handler.SetFieldname(form.Dict(10), u"c"), TSetFieldnameResult::sfrOk);
  EXPECT_EQ(renamed, 1);
  EXPECT_EQ(handler.GetFieldDictByName(u"c"), form.Dict(10));

  // The widget has no /T, so a name is generated. "Kontrollkästchen1" is taken by object 12, and
  // the number moves on to 2. The new field joins the three listed ones, which makes the final
  // count 4.
  handler.AddCheckboxField(form.Dict(13), nullptr);
  EXPECT_EQ(form.Dict(13)->LookupUnicodeStringDef(u"T", u""), u"Kontrollkästchen2");
  EXPECT_EQ(handler.TerminalFieldCount(), 4);
}

TEST(AcroFormHandler, CheckBoxAndRadioClicks) {
  // Objects 10 and 12 have a normal appearance with the states Off and On, and the name of the
  // checked state is taken from there. Object 11 has no /AP to take it from. Object 30 is an empty
  // stream that serves as every appearance.
  TForm form({{4, "<</Fields[10 0 R 11 0 R 12 0 R]>>"},
              {10, "<</T(c)/FT/Btn/Type/Annot/Subtype/Widget/AS/Off/AP<</N<</Off 30 0 R/On 30 0 R>>>>>>"},
              {11, "<</T(d)/FT/Btn/Type/Annot/Subtype/Widget/AS/Off>>"},
              {12, "<</T(r)/FT/Btn/Ff 49152/Type/Annot/Subtype/Widget/AS/On/V/On/AP<</N<</Off 30 0 R/On 30 0 R>>>>>>"},
              {30, "<</Length 0>>stream\n\nendstream"}});
  TPdfAcroFormHandler& handler = *form.Handler;
  // A click has to change /AS, the state shown, and /V, the field's value, together. The first
  // click takes Off to On and the second takes it back.
  ASSERT_TRUE(handler.WidgetButtonValueChanged(form.Dict(10)));
  EXPECT_EQ(form.Name(10, u"AS"), u"On");
  EXPECT_EQ(form.Name(10, u"V"), u"On");
  ASSERT_TRUE(handler.WidgetButtonValueChanged(form.Dict(10)));
  EXPECT_EQ(form.Name(10, u"AS"), u"Off");
  EXPECT_EQ(form.Name(10, u"V"), u"Off");
  ASSERT_TRUE(handler.WidgetButtonValueChanged(form.Dict(11)));
  EXPECT_EQ(form.Name(11, u"AS"), u"Yes") << "no appearance: Yes";
  // The flags 49152 are 32768, the radio bit, plus 16384, which forbids switching the chosen
  // button off. The refused click reports false and must leave both entries as they were.
  EXPECT_FALSE(handler.WidgetButtonValueChanged(form.Dict(12))) << "radio, no toggle to off";
  EXPECT_EQ(form.Name(12, u"AS"), u"On");
  EXPECT_EQ(form.Name(12, u"V"), u"On");
}

TEST(AcroFormHandler, ChoiceSelections) {
  TForm form({{4, "<</Fields[10 0 R]>>"},
              {10, "<</T(l)/FT/Ch/Opt[(a)(b)(c)]/Type/Annot/Subtype/Widget>>"}});
  TPdfAcroFormHandler& handler = *form.Handler;
  TPdfDictionary* field = form.Dict(10);
  struct TCase {
    std::vector<int32_t> Selection;
    UnicodeString Combo, Value, Indices;
  };
  // The cases run one after another on the same dictionary. The selection {2, 0} is stored in
  // ascending order, with the value as an array and the positions in /I. A single selection is
  // stored as a plain string without /I, so the second case also proves that the /I of the first
  // was removed. With nothing selected the value becomes null, unless combo text was typed, which
  // is then taken as it is.
  const TCase cases[] = {{{2, 0}, u"", u"a,c", u"0,2"},
                         {{1}, u"", u"b", u"-"},
                         {{}, u"", u"null", u"-"},
                         {{}, u"typed", u"typed", u"-"}};
  for (const TCase& item : cases) {
    ASSERT_TRUE(handler.WidgetChoiceValueChanged(field, item.Selection, item.Combo));
    EXPECT_EQ(form.Value(10), item.Value);
    EXPECT_EQ(TForm::Text(field->Lookup(u"I")), item.Indices);
  }
  // /Opt has three entries, so 3 is one past the last valid index. A bad index among good ones
  // raises an exception instead of being skipped.
  EXPECT_THROW(handler.WidgetChoiceValueChanged(field, {0, 3}, u""), EListError);
}

TEST(AcroFormHandler, ResetAndImport) {
  TForm form({{4, "<</Fields[10 0 R 11 0 R 12 0 R 13 0 R]>>"},
              {10, "<</T(a)/FT/Tx/V(x)/DV(y)>>"},
              {11, "<</T(b)/FT/Tx/V(x)/DV(y)>>"},
              {12, "<</T(c)/FT/Tx/V(x)/Kids[14 0 R]>>"},
              {13, "<</T(k)/FT/Btn/V/On/Type/Annot/Subtype/Widget/AS/On>>"},
              {14, "<</Parent 12 0 R/Type/Annot/Subtype/Widget/V(stray)>>"}});
  TPdfAcroFormHandler& handler = *form.Handler;
  // With fmExclude the listed fields are the ones spared. So "a" keeps x, "b" returns to its
  // default y, and "c", which has no /DV, loses its /V altogether.
  TPdfResetFormAction reset;
  reset.FFieldMethod = TFieldMethod::fmExclude;
  reset.FFields = {u"a"};
  handler.ResetForm(&reset);
  EXPECT_EQ(form.Value(10), u"x");
  EXPECT_EQ(form.Value(11), u"y");
  EXPECT_EQ(form.Value(12), u"-");
  EXPECT_EQ(form.Name(13, u"AS"), u"Off") << "a reset check box shows Off";

  TFDFDocument data;
  data.New();
  TFDFFields& fields = data.GetCatalog().FFields;
  // Three values are offered and one is accepted. The name fits the text field after conversion,
  // the string does not suit the check box, and "missing" matches no field and is skipped without
  // an error. The return value counts the fields that were really set.
  fields.Add(u"c", new TPdfName(u"Named"), true);
  fields.Add(u"k", new TPdfString(UnicodeString(u"Yes")), true);
  fields.Add(u"missing", new TPdfString(UnicodeString(u"z")), true);
  EXPECT_EQ(handler.ImportFromFDF(&data), 1);
  EXPECT_EQ(form.Value(12), u"Named") << "a name becomes text for a text field";
  EXPECT_EQ(form.Name(13, u"V"), u"-") << "a string is no check-box state";

  // The export goes into the same data object that was just imported, so the expected list also
  // shows that the old entries "k" and "missing" are replaced and not added to. The check box "k"
  // is absent because it has no value left.
  handler.ExportToFDF(&data);
  std::vector<UnicodeString> names;
  for (const TFDFField& field : fields.FList) names.push_back(field.FFieldName);
  EXPECT_EQ(names, (std::vector<UnicodeString>{u"a", u"b", u"c"})) << "a widget's stray /V is not exported";
}

TEST(AcroFormHandler, ForceConsistencyDropsStrayFieldsAndWidgets) {
  // Object 11 names 10 as its parent, but the /Kids of 10 does not list it, so its place in
  // /Fields is a stray one. Widget 13 is on the page, but its field 14 is not part of the form.
  // Object 12 is linked in both directions and has to survive.
  TForm form({{4, "<</Fields[10 0 R 11 0 R]>>"},
              {10, "<</T(a)/Kids[12 0 R]/FT/Tx>>"},
              {11, "<</T(b)/Parent 10 0 R/FT/Tx/Type/Annot/Subtype/Widget>>"},
              {12, "<</Parent 10 0 R/Type/Annot/Subtype/Widget>>"},
              {13, "<</Parent 14 0 R/Type/Annot/Subtype/Widget>>"},
              {14, "<</T(lost)/FT/Tx>>"}},
             "[12 0 R 13 0 R]");
  int deleted = 0;
  form.Handler->OnFieldDeleted = [&deleted](TObject*, int32_t, int32_t) { ++deleted; };
  form.Handler->ForceConsistency();
  EXPECT_EQ(form.Dict(4)->LookupArray(u"Fields")->GetAsString(), u"[10 0 R]");
  IAnnotations* annotations = form.Opened->Document->GetPages()->GetPageAttributes(0)->GetAnnotations();
  ASSERT_EQ(annotations->GetCount(), 1);
  EXPECT_EQ(annotations->GetAnnotationDict(0)->GetObjectID(), 12);
  // An entry of /Fields and an annotation of the page are both dropped, yet the event fires just
  // once.
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(form.Handler->TerminalFieldCount(), 1);
}

TEST(AcroFormHandler, TerminalCountsWidgetKids) {
  // /Kids is a reference to an array here and has to be resolved first. That array also lists
  // object 10 itself, so a walk that followed each entry blindly would not end.
  TForm form({{4, "<</Fields[10 0 R]>>"},
              {10, "<</T(a)/FT/Tx/Kids 13 0 R>>"},
              {11, "<</Parent 10 0 R/Type/Annot/Subtype/Widget>>"},
              {12, "<</Parent 10 0 R/Type/Annot/Subtype/Widget>>"},
              {13, "[11 0 R 12 0 R 10 0 R]"}});
  EXPECT_EQ(form.Handler->TerminalFieldCount(), 2) << "the way back to the field counts nothing";
}

TEST(AcroFormHandler, FormDictionaryMadeOnDemand) {
  // This catalog has no /AcroForm, unlike the one TForm builds, so the document is made directly.
  std::unique_ptr<test::TOpenedDocument> opened = test::OpenBytes(
      test::DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"}, {2, "<</Type/Pages/Kids[]/Count 0>>"}}));
  auto* handler = dynamic_cast<TPdfAcroFormHandler*>(opened->Document->GetFormHandler());
  ASSERT_NE(handler, nullptr);
  // These questions must be answered without creating the form, since otherwise merely looking at
  // a document would change it.
  EXPECT_EQ(handler->TerminalFieldCount(), 0);
  EXPECT_FALSE(handler->GetNeedAppearances());
  EXPECT_EQ(handler->GetFontnameFromResourceName(u"Helv"), u"");
  EXPECT_EQ(opened->Document->GetCatalog()->Lookup(u"AcroForm"), nullptr) << "questions make nothing";

  TPdfDictionary* made = handler->GetAcroFormDictionary();
  ASSERT_NE(made, nullptr);
  // The catalog holds a reference, so the new form dictionary is an indirect object of its own.
  EXPECT_NE(dynamic_cast<TPdfReference*>(opened->Document->GetCatalog()->Lookup(u"AcroForm")), nullptr);
  EXPECT_EQ(made->LookupArray(u"Fields")->GetCount(), 0);
  // The default appearance names the font resource Helv, so /DR has to supply that font as well. A
  // size of 0 lets the viewer choose the size.
  EXPECT_EQ(made->LookupUnicodeStringDef(u"DA", u""), u"/Helv 0 Tf 0 g");
  TPdfDictionary* fonts = made->LookupDictionary(u"DR")->LookupDictionary(u"Font");
  for (std::u16string_view key : {u"Helv", u"ZaDb"}) EXPECT_NE(fonts->LookupReference(key), nullptr) << StringToUTF8(key);
  EXPECT_EQ(AsDictionary(fonts->LookupAndResolve(u"ZaDb"))->LookupNameDef(u"BaseFont", u""), u"ZapfDingbats");
  // A second call has to return the existing dictionary and not make another one.
  EXPECT_EQ(handler->GetAcroFormDictionary(), made);

  // An existing form is completed with care. The missing /Fields is added, but because /DA is
  // already present, no /DR with default fonts is put in.
  TForm withDA({{4, "<</DA(/Cour 9 Tf 0 g)>>"}});
  TPdfDictionary* kept = withDA.Handler->GetAcroFormDictionary();
  EXPECT_FALSE(kept->ContainsKey(u"DR"));
  EXPECT_NE(kept->LookupArray(u"Fields"), nullptr);
}

TEST(AcroFormHandler, FormFontResources) {
  // Spaces are dropped, and parentheses, which would end a PDF name, become underscores. A name of
  // nothing but white space gives an empty result, without even the prefix.
  EXPECT_EQ(TPdfAcroFormHandler::GenerateResourceName(u"Times New Roman"), u"KV_TimesNewRoman");
  EXPECT_EQ(TPdfAcroFormHandler::GenerateResourceName(u"A(B)"), u"KV_A_B_");
  EXPECT_EQ(TPdfAcroFormHandler::GenerateResourceName(u" \t"), u"");

  // Objects 10 and 11 share the descriptor with the family Verdana and differ in their encoding,
  // so the encoding decides which of them can serve as a form font.
  TForm form({{4, "<</Fields[]/DA(/Helv 0 Tf 0 g)/DR<</Font<</KV_Verdana 10 0 R/Mac 11 0 R/Helv 12 0 R>>>>>>"},
              {10, "<</Type/Font/Subtype/TrueType/Encoding/WinAnsiEncoding/BaseFont/Verdana,Bold/FontDescriptor 13 0 R>>"},
              {11, "<</Type/Font/Subtype/TrueType/Encoding/MacRomanEncoding/BaseFont/Verdana/FontDescriptor 13 0 R>>"},
              {12, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>"},
              {13, "<</Type/FontDescriptor/FontFamily(Verdana)/Flags 32>>"}});
  TPdfAcroFormHandler& handler = *form.Handler;
  // The answer is the plain family name, without the style suffix in the /BaseFont "Verdana,Bold".
  EXPECT_EQ(handler.GetFontnameFromResourceName(u"KV_Verdana"), u"Verdana");
  EXPECT_EQ(handler.GetFontnameFromResourceName(u"Mac"), u"") << "MacRoman is no form font";
  EXPECT_EQ(handler.GetFontnameFromResourceName(u"None"), u"");
  EXPECT_EQ(handler.GetFontResourceName(u"verdana", {}), u"KV_Verdana") << "family, ignoring case";
  EXPECT_EQ(handler.GetFontResourceName(u"Arial", {}), u"Helv") << "the standard font's other name";
  EXPECT_EQ(handler.GetFontResourceName(u"Courier", {}), u"");
  // KV_Verdana is already taken in /DR, so a number is appended.
  EXPECT_EQ(handler.GetUniqueFontResourceName(u"Verdana"), u"KV_Verdana_1");

  UnicodeString name;
  // The start values of -1 make sure that the 0 expected after the failed search was written by
  // the call and is not left over.
  int32_t object = -1, generation = -1;
  EXPECT_TRUE(handler.GetFontResource(u"Verdana", {}, name, object, generation));
  EXPECT_EQ(name, u"KV_Verdana");
  EXPECT_EQ(object, 10);
  EXPECT_FALSE(handler.GetFontResource(u"verdana", {}, name, object, generation)) << "family compared exactly";
  EXPECT_EQ(name, u"");
  EXPECT_EQ(object, 0);

  // The styles become a suffix of the standard font's name, so bold and italic together give
  // "-BoldOblique". The resource name is built from the family alone.
  ASSERT_TRUE(handler.AddFontResource(u"Helvetica", {TFontStyle::fsBold, TFontStyle::fsItalic}, name, object, generation));
  EXPECT_EQ(name, u"KV_Helvetica");
  TPdfDictionary* added = form.Dict(object);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->LookupNameDef(u"BaseFont", u""), u"Helvetica-BoldOblique");
  EXPECT_EQ(added->LookupNameDef(u"Encoding", u""), u"WinAnsiEncoding");
  // Creating the font object is not enough. It also has to be entered in the form's /DR under the
  // returned name, or a /DA using that name would find no font.
  TPdfDictionary* fonts = form.Dict(4)->LookupDictionary(u"DR")->LookupDictionary(u"Font");
  EXPECT_EQ(AsDictionary(fonts->LookupAndResolve(u"KV_Helvetica")), added);
  ASSERT_TRUE(handler.AddFontResource(u"times", {TFontStyle::fsItalic}, name, object, generation));
  EXPECT_EQ(form.Dict(object)->LookupNameDef(u"BaseFont", u""), u"times-Oblique") << "the given spelling stays";
  EXPECT_FALSE(handler.AddFontResource(u"No Such Font 1234", {}, name, object, generation));
}

}  // namespace
}  // namespace vl
