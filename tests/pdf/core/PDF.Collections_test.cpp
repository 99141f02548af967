/*
 * Checks arrays and dictionaries of PDF objects: the exact bytes they save, their readable text
 * form, typed access, copying, inheritance and limits on recursion. Containers own their items and
 * set themselves as parent, so many tests compare pointers to tell a moved or stored object from a
 * copy. Where references must resolve, a test object manager holds the numbered objects, Put
 * stores one and Ref makes a reference to it. Most expectations on output are compared as whole
 * strings, so a single blank more or less fails them.
 */
#include "pdf/core/PDF.Collections.h"

#include <gtest/gtest.h>

#include "ObjectTestSupport.h"
#include "TestObjectManager.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

using test::Saved;
using test::Utf8;

// Builds an array of fractional numbers. The values pass through single precision, so readers get
// 10.6f back and not the double 10.6.
std::unique_ptr<TPdfArray> NumberArray(std::initializer_list<double> values) {
  auto array = std::make_unique<TPdfArray>();
  for (double v : values) {
    auto number = TPdfNumber::CreateAsSingle(0);
    number->SetAsSingle(v);
    array->Add(std::move(number));
  }
  return array;
}

TEST(PdfArray, OutputSeparatesOnlyWhereNeeded) {
  TPdfArray references;
  references.Add(TPdfReference::CreateReference(1, nullptr, nullptr, 0));
  references.Add(TPdfReference::CreateReference(2, nullptr, nullptr, 0));
  EXPECT_EQ(Saved(references), "[1 0 R 2 0 R]");

  TPdfArray strings;
  strings.AddString(u"a");
  strings.AddString(u"b");
  EXPECT_EQ(Saved(strings), "[(a)(b)]");

  TPdfArray names;
  names.AddName(u"A");
  names.AddName(u"B");
  // A name in an array brings a blank after itself, even before the closing bracket.
  EXPECT_EQ(Saved(names), "[/A /B ]");

  TPdfArray mixed;
  mixed.AddInteger(1);
  mixed.AddName(u"N");
  mixed.AddNumber(2.5f);
  mixed.AddString(u"s");
  mixed.AddBoolean(true);
  mixed.Add(std::make_unique<TPdfArray>());
  // No blank is needed between 1 and the slash of /N. The name then writes its own trailing blank
  // and another one separates 2.5, hence the two in a row. The string's parentheses delimit
  // themselves.
  EXPECT_EQ(Saved(mixed), "[1/N  2.5(s) true []]");
  EXPECT_EQ(Saved(*std::make_unique<TPdfArray>()), "[]");
}

TEST(PdfArray, TextForm) {
  TPdfArray array;
  EXPECT_EQ(Utf8(array.GetAsString()), "[]");
  array.AddString(u"a");
  array.AddName(u"B");
  array.AddInteger(3);
  // The text form puts one blank between items, unlike the saved form, which would omit it before
  // (a) or /B.
  EXPECT_EQ(Utf8(array.GetAsString()), "[(a) /B 3]");

  TPdfArray long_array;
  // Forty three-digit numbers with blanks and brackets would take 161 characters on one line, so
  // the text has to wrap, with its first break at index 70 or earlier.
  for (int i = 0; i < 40; ++i) long_array.AddInteger(100 + i);
  const std::string text = Utf8(long_array.GetAsString());
  EXPECT_EQ(text.front(), '[');
  EXPECT_EQ(text.back(), ']');
  EXPECT_NE(text.find('\n'), std::string::npos);
  EXPECT_LE(text.find('\n'), 70u);
}

TEST(PdfArray, IndexedAccessAndSearch) {
  TPdfArray array;
  array.Add(TPdfReference::CreateReference(3, nullptr, nullptr, 0));
  array.Add(TPdfReference::CreateReference(5, nullptr, nullptr, 0));
  array.Add(TPdfReference::CreateReference(3, nullptr, nullptr, 0));
  // Items 0 and 2 both refer to object 3, and the last one is reported. The generation must match
  // too, so 3 with generation 1 is not found.
  EXPECT_EQ(array.GetIndexOfIndirectObject(TPdfObjectID::Create(3, 0)), 2);
  EXPECT_EQ(array.GetIndexOfIndirectObject(TPdfObjectID::Create(3, 1)), -1);
  // One call removes one reference, again the last, which leaves 3 and 5 with object 3 at index 0.
  EXPECT_TRUE(array.RemoveIndirectObject(3, 0));
  EXPECT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.GetIndexOfIndirectObject(TPdfObjectID::Create(3, 0)), 0);
  EXPECT_FALSE(array.RemoveIndirectObject(TPdfObjectID::Create(9, 0)));

  TPdfArray filters;
  filters.AddName(u"FlateDecode");
  filters.AddName(u"DCTDecode");
  // Names are compared without regard to case.
  EXPECT_EQ(filters.IndexOf(u"dctdecode"), 1);
  EXPECT_EQ(filters.IndexOf(u"JPXDecode"), -1);
  EXPECT_EQ(filters.IndexOfObject(filters.GetItem(1)), 1);

  EXPECT_THROW(filters.GetItem(2), EListError);
  EXPECT_THROW(filters.GetItem(-1), EListError);
  UnicodeString name;
  // A bad index throws from the typed getter as well; its false result is kept for items of the
  // wrong kind.
  EXPECT_THROW(filters.GetNameValue(5, name), EListError);

  filters.Insert(0, std::make_unique<TPdfNull>());
  EXPECT_EQ(filters.GetItem(0)->GetParentObject(), &filters);
  // The order was null, FlateDecode, DCTDecode; the exchange moves the null to index 2, where
  // Delete then removes it.
  filters.Exchange(0, 2);
  EXPECT_TRUE(filters.GetModified());
  EXPECT_EQ(filters.GetItem(2)->GetObjectType(), TPdfObjectType::otNull);
  filters.Delete(2);
  EXPECT_EQ(filters.GetCount(), 2);
}

TEST(PdfArray, TypedGettersCheckTheKind) {
  test::TTestObjectManager manager;
  manager.Put(8, std::make_unique<TPdfDictionary>());
  TPdfArray array;
  array.AddInteger(7);
  array.AddString(u"s");
  array.Add(manager.Ref(8));
  // The outputs start with values no getter is expected to leave behind, so the checks show that a
  // failed call resets them: the integer to 0, the text to empty.
  int32_t integer = -1;
  UnicodeString text = u"x";
  TPdfDictionary* dictionary = nullptr;
  TPdfReference* reference = nullptr;
  EXPECT_TRUE(array.GetIntValue(0, integer));
  EXPECT_EQ(integer, 7);
  EXPECT_FALSE(array.GetIntValue(1, integer));
  EXPECT_EQ(integer, 0);
  EXPECT_FALSE(array.GetNameValue(1, text));
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(array.GetStringValue(1, text));
  EXPECT_EQ(text, u"s");
  EXPECT_FALSE(array.GetIntValue(2, integer));  // numbers are not resolved
  // Dictionaries, unlike numbers, are followed through a reference, so this yields object 8
  // itself. GetReferenceValue on the same index returns the unresolved reference.
  EXPECT_TRUE(array.GetDictionaryValue(2, dictionary));
  EXPECT_EQ(dictionary->GetObjectID(), 8);
  EXPECT_TRUE(array.GetReferenceValue(2, reference));
  EXPECT_EQ(array.GetResolvedItem(2), dictionary);
  // The overload without an output parameter reports a wrong kind as null.
  EXPECT_EQ(array.GetDictionaryValue(0), nullptr);
}

TEST(PdfArray, CopyIsDeepAndParented) {
  TPdfArray source;
  source.AddInteger(1);
  source.Add(std::make_unique<TPdfArray>());
  static_cast<TPdfArray*>(source.GetItem(1))->AddName(u"X");
  auto copy = source.Clone();
  auto* array = static_cast<TPdfArray*>(copy.get());
  ASSERT_EQ(array->GetCount(), 2);
  EXPECT_NE(array->GetItem(1), source.GetItem(1));
  EXPECT_EQ(array->GetItem(1)->GetParentObject(), array);
  EXPECT_TRUE(array->IsEqual(&source));
  // Only the copy's inner array changes, so the comparison must look into nested items to notice
  // it.
  static_cast<TPdfArray*>(array->GetItem(1))->AddName(u"Y");
  EXPECT_FALSE(array->IsEqual(&source));
}

TEST(PdfDictionary, OutputWritesEntriesWithoutSeparators) {
  TPdfDictionary page;
  page.AddName(u"Type", u"Page");
  page.AddInteger(u"Count", 3);
  EXPECT_EQ(Saved(page), "<</Type/Page/Count 3>>");

  TPdfDictionary node;
  node.AddString(u"T", u"x");
  node.Add(u"Kids", std::make_unique<TPdfArray>());
  node.AddDictionary(u"Font")->AddName(u"F1", u"Helv");
  node.Add(u"Parent", TPdfReference::CreateReference(2, nullptr, nullptr, 0));
  // In PDF a null value equals a missing entry, so Gone does not appear in the output below.
  node.Add(u"Gone", std::make_unique<TPdfNull>());
  node.AddBoolean(u"B", false);
  node.AddName(u"A B", u"C D");
  EXPECT_EQ(Saved(node, 7), "<</T(x)/Kids[]/Font<</F1/Helv>>/Parent 2 0 R/B false/A#20B/C#20D>>");
  EXPECT_EQ(Saved(node, 1), "<</T(x)/Kids[]/Font<</F1/Helv>>/Parent 2 0 R/B false/A B/C#20D>>");
}

TEST(PdfDictionary, TextForm) {
  TPdfDictionary dictionary;
  dictionary.AddName(u"Type", u"Page");
  dictionary.AddString(u"T", u"x");
  // Each entry ends with a line break here, and a blank stands between key and value, neither of
  // which the saved form has.
  EXPECT_EQ(Utf8(dictionary.GetAsString()), "<</Type /Page\n/T (x)\n>>");
}

TEST(PdfDictionary, AddReplacesAndKeepsOrder) {
  TPdfDictionary dictionary;
  dictionary.AddInteger(u"A", 1);
  dictionary.AddInteger(u"B", 2);
  // Adding an existing key replaces the value in its old place, so A is still written before B.
  dictionary.AddInteger(u"A", 3);
  EXPECT_EQ(dictionary.GetCount(), 2);
  EXPECT_EQ(Saved(dictionary), "<</A 3/B 2>>");
  EXPECT_EQ(dictionary.Lookup(u"A")->GetParentObject(), &dictionary);
  // Deleting A moves B to the front. C is then appended and must be found at its new position.
  dictionary.DeleteKey(u"A");
  dictionary.AddInteger(u"C", 4);
  EXPECT_EQ(Saved(dictionary), "<</B 2/C 4>>");
  EXPECT_EQ(dictionary.LookupIntegerDef(u"C", 0), 4);
  dictionary.RenameKey(u"B", u"D");
  EXPECT_FALSE(dictionary.ContainsKey(u"B"));
  EXPECT_EQ(dictionary.LookupIntegerDef(u"D", 0), 2);
  // Renaming to a key already in use throws and must leave both entries as they were.
  EXPECT_THROW(dictionary.RenameKey(u"C", u"D"), EListError);
  EXPECT_EQ(dictionary.LookupIntegerDef(u"C", 0), 4);
  dictionary.Clear();
  EXPECT_EQ(dictionary.GetCount(), 0);
  EXPECT_EQ(dictionary.Lookup(u"D"), nullptr);
}

TEST(PdfDictionary, LargeDictionaryKeepsLookupsRight) {
  TPdfDictionary d;
  // With this many entries lookups go through an index, which has to follow each of the changes
  // below.
  for (int i = 0; i < 40; ++i) d.AddInteger(u"K" + IntToStr(i), i);
  d.AddInteger(u"K3", 300);
  EXPECT_EQ(d.GetCount(), 40);
  // Removing the first entry shifts the position of all the others, so a stale index would return
  // a neighbour's value.
  d.DeleteKey(u"K0");
  d.RenameKey(u"K39", u"Last");
  // The failed rename must leave the index intact; the loop below still expects K1 to give 1.
  EXPECT_THROW(d.RenameKey(u"K1", u"K2"), EListError);
  for (int i = 1; i < 39; ++i) EXPECT_EQ(d.LookupIntegerDef(u"K" + IntToStr(i), -1), i == 3 ? 300 : i) << i;
  EXPECT_FALSE(d.ContainsKey(u"K0"));
  EXPECT_FALSE(d.ContainsKey(u"K39"));
  EXPECT_EQ(d.LookupIntegerDef(u"Last", -1), 39);
  EXPECT_EQ(d.GetDictionary().front().first, u"K1");
  while (d.GetCount() > 2) d.DeleteKey(d.GetDictionary().front().first);
  // Entries were deleted from the front until two were left. Last kept the final place that K39
  // had, so K38 and Last remain.
  EXPECT_EQ(d.LookupIntegerDef(u"Last", -1), 39);
  EXPECT_EQ(d.LookupIntegerDef(u"K38", -1), 38);
}

TEST(PdfDictionary, TypedLookupsTable) {
  test::TTestObjectManager manager;
  manager.Put(10, TPdfNumber::CreateAsInteger(17));
  TPdfDictionary d;
  d.AddName(u"Type", u"XObject");
  d.AddInteger(u"Int", 5);
  d.AddNumber(u"Real", 0.25);
  d.AddBoolean(u"Bool", true);
  d.AddString(u"Str", u"abc");
  d.AddUnicodeString(u"Uni", u"\u00C4\u20AC");
  d.Add(u"Ref", manager.Ref(10));

  int32_t integer = -1;
  EXPECT_TRUE(d.LookupInteger(u"Int", integer));
  EXPECT_EQ(integer, 5);
  // A dictionary follows the reference to object 10 for a number, which the array getter
  // GetIntValue does not do.
  EXPECT_TRUE(d.LookupInteger(u"Ref", integer));
  EXPECT_EQ(integer, 17);
  // A failed lookup sets the output to 0 instead of leaving the 17 read before.
  EXPECT_FALSE(d.LookupInteger(u"Str", integer));
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(d.LookupIntegerDef(u"Missing", 9), 9);
  double real = -1;
  EXPECT_TRUE(d.LookupReal(u"Real", real));
  EXPECT_DOUBLE_EQ(real, 0.25);
  EXPECT_TRUE(d.LookupBooleanDef(u"Bool", false));
  EXPECT_TRUE(d.LookupBooleanDef(u"Int", true));
  UnicodeString text = u"stale";
  EXPECT_FALSE(d.LookupString(u"Type", text));
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(d.LookupString(u"Str", text));
  EXPECT_EQ(text, u"abc");
  EXPECT_EQ(d.LookupNameDef(u"Str", u"def"), u"def");
  EXPECT_EQ(d.LookupUnicodeStringDef(u"Uni", u""), u"\u00C4\u20AC");
  RawByteString bytes;
  EXPECT_TRUE(d.LookupByteString(u"Str", bytes));
  EXPECT_EQ(bytes, "abc");
  EXPECT_EQ(Utf8(d.GetType()), "XObject");
  EXPECT_EQ(d.LookupReference(u"Int"), nullptr);
  EXPECT_NE(d.LookupReference(u"Ref"), nullptr);
  EXPECT_EQ(d.LookupDictionary(u"Int"), nullptr);
  TCTM matrix{};
  // On failure the matrix becomes the identity, not the zeros it started with, so a caller that
  // ignores the result still gets a usable transform.
  EXPECT_FALSE(d.LookupMatrix(u"Int", matrix));
  EXPECT_EQ(matrix, (TCTM{1, 0, 0, 1, 0, 0}));

  TPdfDictionary lower;
  // The type is also found under a key in lower case.
  lower.AddName(u"type", u"Font");
  EXPECT_EQ(Utf8(lower.GetType()), "Font");
}

TEST(PdfDictionary, LookupRectOrdersCorners) {
  TPdfDictionary d;
  // The corners are given in reverse. The lookup orders each axis by itself, so x runs from 0 to
  // 612 and y from 0 to 792, with the smaller y in Top.
  d.Add(u"MediaBox", NumberArray({612, 792, 0, 0}));
  d.Add(u"Short", NumberArray({0, 0, 1}));
  auto mixed = NumberArray({0, 0, 1});
  // Four items are not enough: all must be numbers, so the name in last place makes the lookup
  // fail.
  mixed->AddName(u"X");
  d.Add(u"Mixed", std::move(mixed));
  d.Add(u"Fraction", NumberArray({10.6, 0, 0, 2.4}));

  TRect rect;
  ASSERT_TRUE(d.LookupRect(u"MediaBox", rect));
  EXPECT_EQ(rect.Left, 0);
  EXPECT_EQ(rect.Top, 0);
  EXPECT_EQ(rect.Right, 612);
  EXPECT_EQ(rect.Bottom, 792);
  TPdfRect box;
  ASSERT_TRUE(d.LookupRect(u"MediaBox", box));
  EXPECT_EQ(box.Left, 0);
  EXPECT_EQ(box.Top, 0);
  EXPECT_EQ(box.Right, 612);
  EXPECT_EQ(box.Bottom, 792);
  ASSERT_TRUE(d.LookupRect(u"Fraction", box));
  EXPECT_DOUBLE_EQ(box.Right, static_cast<double>(10.6f));
  EXPECT_DOUBLE_EQ(box.Bottom, static_cast<double>(2.4f));
  // The integer rectangle rounds to the nearest whole number: 10.6 gives 11 and 2.4 gives 2.
  ASSERT_TRUE(d.LookupRect(u"Fraction", rect));
  EXPECT_EQ(rect.Right, 11);
  EXPECT_EQ(rect.Bottom, 2);
  EXPECT_FALSE(d.LookupRect(u"Short", rect));
  EXPECT_FALSE(d.LookupRect(u"Mixed", box));
  EXPECT_FALSE(d.LookupRect(u"Missing", box));
}

TEST(PdfDictionary, MatrixNeedsSixNumbers) {
  TPdfDictionary d;
  d.Add(u"Five", NumberArray({2, 0, 0, 2, 5}));
  d.Add(u"Six", NumberArray({2, 0, 0, 2, 5, 6}));
  TCTM matrix{};
  // Five numbers are not padded or partly used; the result is false and the matrix is reset to the
  // identity.
  EXPECT_FALSE(d.LookupMatrix(u"Five", matrix));
  EXPECT_EQ(matrix, (TCTM{1, 0, 0, 1, 0, 0}));
  EXPECT_TRUE(d.LookupMatrix(u"Six", matrix));
  EXPECT_EQ(matrix, (TCTM{2, 0, 0, 2, 5, 6}));
}

TEST(PdfDictionary, Adders) {
  TPdfDictionary d;
  // The rectangles below are written with the larger y ahead of the smaller one: 200 before 10,
  // and 4 before 2.
  d.AddRect(u"R", TPdfRect{0.5, 10, 100, 200});
  d.AddRect(u"I", TRect{1, 2, 3, 4});
  d.AddMatrix(u"M", 1, 0, 0, 1, 0.5, 0);
  d.AddHexString(u"H", u"ab");
  // The length is passed because the data contains a zero byte, which would otherwise end the
  // literal. Bytes of this kind are saved as octal escapes, 0x81 as \201, while TBytes are saved
  // as hex digits.
  d.AddByteString(u"B", RawByteString("\x81\x00", 2));
  d.AddByteString(u"A", TBytes{0x01, 0xFF});
  EXPECT_EQ(Saved(*d.Lookup(u"R")), "[0.5 200 100 10]");
  EXPECT_EQ(Saved(*d.Lookup(u"I")), "[1 4 3 2]");
  // Matrix values keep a decimal part even when whole, unlike the rectangle values above.
  EXPECT_EQ(Saved(*d.Lookup(u"M")), "[1.0 0.0 0.0 1.0 0.5 0.0]");
  EXPECT_EQ(Saved(*d.Lookup(u"H")), "<6162>");
  EXPECT_EQ(Saved(*d.Lookup(u"B")), "(\\201\\000)");
  EXPECT_EQ(Saved(*d.Lookup(u"A")), "<01FF>");
  for (const auto& [key, value] : d.GetDictionary()) EXPECT_EQ(value->GetParentObject(), &d) << Utf8(key);

  TPdfDictionary source;
  source.AddInteger(u"N", 1);
  source.SetID(4, 0);
  // The dictionary stores a copy that keeps object number 4, so the local source stays with the
  // test.
  d.AddDictString(u"D", &source);
  TPdfDictionary* copy = d.LookupDictionary(u"D");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &source);
  EXPECT_EQ(copy->GetObjectID(), 4);
  EXPECT_EQ(copy->LookupIntegerDef(u"N", 0), 1);

  auto reference = TPdfReference::CreateReference(6, nullptr, nullptr, 1);
  // The argument remains owned by the local pointer; the entry keeps its generation, 1, as the
  // output shows.
  d.AddRefString(u"Ref", reference.get());
  EXPECT_EQ(Saved(*d.Lookup(u"Ref")), "6 1 R");
}

TEST(PdfDictionary, DateAdderWritesPdfDate) {
  TPdfDictionary d;
  // A date value of 0 is still written as a string and not treated as absent.
  d.AddDate(u"M", 0);
  UnicodeString text;
  ASSERT_TRUE(d.LookupString(u"M", text));
  EXPECT_EQ(text.substr(0, 2), u"D:");
}

TEST(PdfDictionary, InheritedLookups) {
  test::TTestObjectManager manager;
  auto root = std::make_unique<TPdfDictionary>();
  root->AddInteger(u"Rotate", 90);
  root->AddName(u"Name", u"Root");
  manager.Put(1, std::move(root));
  auto middle = std::make_unique<TPdfDictionary>();
  // This level has no Rotate of its own, so the lookup from the page must climb twice, from object
  // 2 to object 1, resolving a reference at each step.
  middle->Add(u"Parent", manager.Ref(1));
  manager.Put(2, std::move(middle));

  TPdfDictionary page;
  page.Add(u"Parent", manager.Ref(2));
  int32_t rotate = 0;
  EXPECT_TRUE(page.LookupIntegerInheritable(u"Rotate", u"Parent", rotate));
  EXPECT_EQ(rotate, 90);
  EXPECT_EQ(page.LookupIntegerInheritableDef(u"Missing", u"Parent", -1), -1);
  UnicodeString name;
  EXPECT_TRUE(page.LookupNameInheritable(u"Name", u"Parent", name));
  EXPECT_EQ(name, u"Root");
  ASSERT_NE(page.LookupInheritable(u"Rotate"), nullptr);
  EXPECT_EQ(page.LookupInheritable(u"Rotate")->GetAsString(), u"90");
  EXPECT_EQ(page.LookupInheritable(u"Nothing"), nullptr);

  TPdfDictionary orphan;
  // A Parent that is no dictionary ends the search with null.
  orphan.AddInteger(u"Parent", 3);
  EXPECT_EQ(orphan.LookupInheritable(u"Rotate"), nullptr);
}

TEST(PdfDictionary, InheritanceCyclesStop) {
  test::TTestObjectManager manager;
  auto self = std::make_unique<TPdfDictionary>();
  // Object 1 names itself as its parent, so a climb without a stop would not return.
  self->Add(u"Parent", manager.Ref(1));
  TPdfDictionary* looping = static_cast<TPdfDictionary*>(manager.Put(1, std::move(self)));
  int32_t value = 0;
  EXPECT_FALSE(looping->LookupIntegerInheritable(u"Rotate", u"Parent", value));
  EXPECT_EQ(looping->LookupInheritable(u"Rotate"), nullptr);

  auto a = std::make_unique<TPdfDictionary>();  // 2 -> 3 -> 2
  a->Add(u"Parent", manager.Ref(3));
  auto b = std::make_unique<TPdfDictionary>();
  b->Add(u"Parent", manager.Ref(2));
  // Put takes over the dictionary and returns a plain pointer to it. Object 3 is stored
  // afterwards, which works because references are resolved at lookup.
  auto* first = static_cast<TPdfDictionary*>(manager.Put(2, std::move(a)));
  manager.Put(3, std::move(b));
  EXPECT_FALSE(first->LookupIntegerInheritable(u"Rotate", u"Parent", value));
  EXPECT_EQ(first->LookupInheritable(u"Rotate"), nullptr);
  EXPECT_EQ(first->LookupDictionaryInheritable(u"Resources", u"Parent"), nullptr);
}

TEST(PdfDictionary, CopyKeepsOwnTypeAndValues) {
  TPdfDictionary source;
  source.AddInteger(u"A", 1);
  source.AddDictionary(u"Sub")->AddName(u"N", u"V");
  TPdfDictionary target;
  target.AddInteger(u"Old", 0);
  target.Assign(&source);
  EXPECT_FALSE(target.ContainsKey(u"Old"));
  EXPECT_EQ(Saved(target), Saved(source));
  EXPECT_NE(target.LookupDictionary(u"Sub"), source.LookupDictionary(u"Sub"));
  EXPECT_EQ(target.LookupDictionary(u"Sub")->GetParentObject(), &target);
  // Assigning a dictionary to itself must not clear it first, or both entries would be lost.
  target.Assign(&target);
  EXPECT_EQ(target.GetCount(), 2);
  // IsEqual gives false even for the same dictionary, so it cannot serve as an identity test.
  EXPECT_FALSE(target.IsEqual(&target));
}

TEST(PdfDictionary, TakingEntriesMovesThemWithNumbersAndParents) {
  TPdfDictionary source;
  for (int i = 0; i < 20; ++i) source.AddInteger(u"K" + IntToStr(i), i);
  TPdfDictionary* sub = source.AddDictionary(u"Sub");
  source.SetID(12, 3);
  source.SetModified(true);
  TPdfDictionary target;
  target.AddInteger(u"Old", 0);
  // The entries are moved and not copied: the source ends up empty, the target loses its old ones,
  // and the object number, generation and modified flag come along.
  target.TakeEntries(source);
  EXPECT_EQ(source.GetCount(), 0);
  EXPECT_FALSE(source.ContainsKey(u"K5"));
  EXPECT_FALSE(target.ContainsKey(u"Old"));
  EXPECT_EQ(target.GetCount(), 21);
  // Large enough to be looked up through its index, which must be the target's own.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(target.LookupIntegerDef(u"K" + IntToStr(i), -1), i) << i;
  // The same pointer as before the move, but its parent must now be the target, since the source
  // no longer owns it.
  EXPECT_EQ(target.LookupDictionary(u"Sub"), sub);
  EXPECT_EQ(sub->GetParentObject(), &target);
  EXPECT_EQ(target.GetObjectID(), 12);
  EXPECT_EQ(target.GetGenerationID(), 3);
  EXPECT_TRUE(target.GetModified());
  // Taking from itself must change nothing; emptying the target first would destroy the entries.
  target.TakeEntries(target);
  EXPECT_EQ(target.GetCount(), 21);
}

TEST(PdfCollections, AssignFromOwnChild) {
  TPdfDictionary parent;
  parent.AddDictionary(u"Child")->AddInteger(u"N", 7);
  // The source is owned by the target, so its contents have to be secured before the old entries
  // are released. Otherwise the copy would read a destroyed child.
  parent.Assign(parent.LookupDictionary(u"Child"));
  EXPECT_EQ(Saved(parent), "<</N 7>>");

  TPdfArray outer;
  outer.Add(std::make_unique<TPdfArray>());
  static_cast<TPdfArray*>(outer.GetItem(0))->AddInteger(1);
  outer.Assign(outer.GetItem(0));
  EXPECT_EQ(Saved(outer), "[1]");
}

TEST(PdfDictionary, TempLookupGivesTheCallerACopy) {
  TPdfDictionary d;
  d.AddInteger(u"N", 4);
  // With lcTempObject the result is a copy that the caller must delete, hence the unique_ptr. With
  // lcNormal it is the stored object itself, still owned by the dictionary, and must not be
  // deleted.
  std::unique_ptr<TPdfBaseObject> copy(d.LookupAndResolve(u"N", TLoadContext::lcTempObject, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), d.Lookup(u"N"));
  EXPECT_EQ(d.LookupAndResolve(u"N", TLoadContext::lcNormal, nullptr), d.Lookup(u"N"));
}

// A dictionary that names its keys by index, as the typed dictionaries do.
class TIndexedDictionary : public TPdfDictionary {
 public:
  using TPdfDictionary::GetDateProperty;
  using TPdfDictionary::GetIntProperty;
  using TPdfDictionary::GetNameProperty;
  using TPdfDictionary::GetRectProperty;
  using TPdfDictionary::SetDateProperty;
  using TPdfDictionary::SetIntProperty;
  using TPdfDictionary::SetNameProperty;
  using TPdfDictionary::SetRectProperty;

 protected:
  UnicodeString DoGetKeyString(int32_t index) override {
    static const char16_t* kKeys[] = {u"", u"Count", u"Type", u"Box", u"Date"};
    // The bound 5 is the size of kKeys and has to change with it; other indexes get an empty key.
    return index >= 0 && index < 5 ? kKeys[index] : u"";
  }
};

TEST(PdfDictionary, IndexedProperties) {
  TIndexedDictionary d;
  // Index 0 has no key, so the write stores nothing and the read returns 0.
  d.SetIntProperty(0, 5);
  EXPECT_EQ(d.GetCount(), 0);
  EXPECT_EQ(d.GetIntProperty(0), 0);
  d.SetIntProperty(1, 5);
  TPdfBaseObject* stored = d.Lookup(u"Count");
  // Setting an existing integer updates the number object in place, so pointers to it stay valid.
  d.SetIntProperty(1, 6);
  EXPECT_EQ(d.Lookup(u"Count"), stored);
  EXPECT_EQ(d.GetIntProperty(1), 6);
  d.SetNameProperty(2, u"Pages");
  EXPECT_EQ(d.GetNameProperty(2), u"Pages");
  // Indexed rectangles are rounded before they are stored: 0.4 becomes 0 and 100.6 becomes 101.
  // Reading puts the y values in order, so Top is 5 and Bottom 10.
  d.SetRectProperty(3, TPdfRect{0.4, 10, 100.6, 5});
  EXPECT_EQ(Saved(*d.Lookup(u"Box")), "[0 10 101 5]");
  const TPdfRect box = d.GetRectProperty(3);
  EXPECT_EQ(box.Left, 0);
  EXPECT_EQ(box.Top, 5);
  EXPECT_EQ(box.Right, 101);
  EXPECT_EQ(box.Bottom, 10);
  // No date was stored, and a missing one reads as 0.
  EXPECT_EQ(d.GetDateProperty(4), 0);
}

TEST(PdfCollections, DeepNestingIsRefused) {
  auto outer = std::make_unique<TPdfArray>();
  TPdfArray* inner = outer.get();
  for (int i = 0; i < MaxObjectNesting + 10; ++i) {
    auto next = std::make_unique<TPdfArray>();
    // The plain pointer is kept because next is empty after the move; it lets the loop descend
    // while each array owns the one inside it.
    TPdfArray* raw = next.get();
    inner->Add(std::move(next));
    inner = raw;
  }
  // Saving, cloning and building text each recurse into nested items, so they throw at the depth
  // limit instead of exhausting the stack.
  EXPECT_THROW(Saved(*outer), Exception);
  EXPECT_THROW(outer->Clone(), Exception);
  EXPECT_THROW(outer->GetAsString(), Exception);
  // Comparison does not throw on deep nesting but answers false, here even for the same array.
  EXPECT_FALSE(outer->IsEqual(outer.get()));

  auto shallow = std::make_unique<TPdfArray>();
  shallow->Add(std::make_unique<TPdfArray>());
  EXPECT_EQ(Saved(*shallow), "[[]]");
}

TEST(PdfCollections, ArrayThatHoldsAReferenceToItselfComparesUnequal) {
  test::TTestObjectManager manager;
  auto array = std::make_unique<TPdfArray>();
  // The array, stored as object 1, contains a reference to object 1. Comparing by following
  // references would go round without end, so it gives up and answers unequal.
  array->Add(manager.Ref(1));
  auto* stored = static_cast<TPdfArray*>(manager.Put(1, std::move(array)));
  EXPECT_FALSE(manager.Ref(1)->IsEqual(manager.Ref(1).get()));
  // Saving writes the reference itself and does not follow it, so the loop does no harm there.
  EXPECT_EQ(Saved(*stored), "[1 0 R]");
}

}  // namespace
}  // namespace vl
