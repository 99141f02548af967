/*
 * Checks the basic PDF objects one kind at a time: the text they are written as, the values read
 * back from them, and how they compare, copy and resolve. Most output checks go through Saved,
 * which returns what an object writes, optionally for a given version or save context. The
 * reference tests store objects by number in a TTestObjectManager with Put, which hands back the
 * stored object, and make references to them with Ref. Its loads counter shows whether a reference
 * used its cached target or asked the manager again.
 */
#include "pdf/core/PDF.Objects.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <limits>

#include "ObjectTestSupport.h"
#include "TestSupport.h"
#include "TestObjectManager.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "pdf/core/PDF.Stream.h"
#include "PassThroughSecurityHandler.h"

namespace vl {
namespace {

using test::Saved;
using test::Utf8;

struct NumberCase {
  double value;
  // Selects how the number is created. An integer is written rounded and without a point, any
  // other number with at least one decimal.
  bool integer;
  const char* text;
};

// Integers round halves upwards, so 2.5 gives 3 but -2.5 gives -2. Other numbers keep up to five
// decimals here, and one that rounds to nothing loses its sign: -0.000001 is "0.0". Values beyond
// 32 bits are clamped to 2147483647 or -2147483647 and lose the point, even when the number is no
// integer. NaN is written as the upper limit.
const NumberCase kNumberCases[] = {
    {static_cast<float>(0.1), false, "0.1"},
    {1.0, false, "1.0"},
    {-12.0, false, "-12.0"},
    {2.5, true, "3"},
    {-2.5, true, "-2"},
    {3.5, true, "4"},
    {2.4, true, "2"},
    {3000000000.5, false, "2147483647"},
    {-3000000000.5, false, "-2147483647"},
    {3000000000.0, true, "2147483647"},
    {123.456789, false, "123.45679"},
    {0.5, false, "0.5"},
    {1.25, false, "1.25"},
    {-0.75, false, "-0.75"},
    {0.000001, false, "0.0"},
    {-0.000001, false, "0.0"},
    {1e20, false, "2147483647"},
    {std::numeric_limits<double>::quiet_NaN(), false, "2147483647"},
    {std::numeric_limits<double>::infinity(), true, "2147483647"},
};

// SetAsSingle leaves the integer mark as the creator set it, which is why 2.5 can be stored in an
// integer and still be written as "3".
std::string NumberText(const NumberCase& c) {
  auto number = c.integer ? std::make_unique<TPdfNumber>() : TPdfNumber::CreateAsSingle(0);
  number->SetAsSingle(c.value);
  return Saved(*number);
}

TEST(PdfNumber, TextFormTable) {
  for (const auto& c : kNumberCases) {
    EXPECT_EQ(NumberText(c), c.text) << c.value << (c.integer ? " integer" : "");
  }
}

// The C library formats and parses numbers with the decimal sign of the current locale. PDF knows
// only the point, so the whole table must give the same text under a comma locale, and "1.5" must
// still be read as 1.5.
TEST(PdfNumber, TextFormIgnoresCommaLocale) {
  test::ScopedCommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma could be built";
  for (const auto& c : kNumberCases) EXPECT_EQ(NumberText(c), c.text) << c.value;
  EXPECT_DOUBLE_EQ(TPdfNumber::CreateAsString(u"1.5")->GetAsSingle(), 1.5);
}

TEST(PdfNumber, CreatorsAndMarks) {
  EXPECT_TRUE(TPdfNumber().GetIsInteger());
  auto single = TPdfNumber::CreateAsSingle(0.1f);
  EXPECT_FALSE(single->GetIsInteger());
  // The float is widened and not rounded back, so the value to expect is that of 0.1f, about
  // 0.1000000015, and not 0.1.
  EXPECT_DOUBLE_EQ(single->GetAsSingle(), static_cast<double>(0.1f));
  auto integer = TPdfNumber::CreateAsInteger(-7);
  EXPECT_TRUE(integer->GetIsInteger());
  EXPECT_EQ(Saved(*integer), "-7");
}

// The integer mark follows from the presence of a point in the text and not from the value: "12.0"
// is no integer, "1e5" is one. Text that can't be parsed gives 0 but keeps to that rule, so "abc"
// is written as "0" and "1.2.3" as "0.0". 12345678901 is held in full and clamped only when
// written.
TEST(PdfNumber, SetAsStringTable) {
  struct Case {
    const char16_t* text;
    double value;
    bool integer;
    const char* output;
  } cases[] = {
      {u"12", 12, true, "12"},          {u"12.0", 12, false, "12.0"},      {u"-7", -7, true, "-7"},
      {u"1e5", 100000, true, "100000"}, {u".5", 0.5, false, "0.5"},        {u"-.25", -0.25, false, "-0.25"},
      {u"abc", 0, true, "0"},           {u"1.2.3", 0, false, "0.0"},       {u"", 0, true, "0"},
      {u"12345678901", 12345678901.0, true, "2147483647"},
  };
  for (const auto& c : cases) {
    auto number = TPdfNumber::CreateAsString(c.text);
    EXPECT_DOUBLE_EQ(number->GetAsSingle(), c.value) << Utf8(c.text);
    EXPECT_EQ(number->GetIsInteger(), c.integer) << Utf8(c.text);
    EXPECT_EQ(Saved(*number), c.output) << Utf8(c.text);
  }
}

TEST(PdfNumber, AsIntegerRoundsHalvesUpAndSaturates) {
  struct Case {
    double value;
    int32_t expected;
  } cases[] = {{2.5, 3},          {-2.5, -2},        {0.5, 1},           {-0.5, 0},
               {1.4999, 1},       {1.6, 2},          {-1.6, -2},         {3e9, 2147483647},
               {-3e9, -2147483647 - 1}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    TPdfNumber number;
    number.SetAsSingle(c.value);
    EXPECT_EQ(number.GetAsInteger(), c.expected) << c.value;
  }
}

TEST(PdfString, LiteralAndHexOutput) {
  const RawByteString bytes = std::string("a(b)\\") + "\xE9";
  TPdfString string(bytes);
  // Parentheses and the backslash get a backslash, and bytes above ASCII become three octal
  // digits: 0xE9 is 233, or 351 in octal.
  EXPECT_EQ(Saved(string), "(a\\(b\\)\\\\\\351)");
  // GetAsString ends with a blank that the saved form does not have.
  EXPECT_EQ(Utf8(string.GetAsString()), "(a\\(b\\)\\\\\\351) ");
  // Changes only the form in which the string is written; the bytes it holds stay the same, as the
  // check after the next shows.
  string.EncodeHex();
  EXPECT_EQ(Saved(string), "<612862295CE9>");
  EXPECT_EQ(string.GetTextAsByteString(), bytes);
  // Control characters with a short escape of their own use it, the others fall back to octal, so
  // 0x01 becomes \001.
  TPdfString controls(RawByteString("\x08\t\n\x0C\r\x01", 6));
  EXPECT_EQ(Saved(controls), "(\\b\\t\\n\\f\\r\\001)");
}

TEST(PdfString, Constructors) {
  TPdfString empty;
  EXPECT_EQ(empty.GetStringType(), TPdfStringType::stEncoded);
  EXPECT_FALSE(empty.GetIsHexEncoded());
  TPdfString from_text(u"\u20ACx", true);
  // Text given to this constructor is stored in one byte per character, with the euro sign at
  // 0x80. Reading through GetTextAsUnicode uses another table, in which 0x80 is a bullet.
  EXPECT_EQ(from_text.GetTextAsByteString(), "\x80x");
  EXPECT_TRUE(from_text.GetIsHexEncoded());
  TPdfString from_array(TBytes{0x00, 0xFF});
  EXPECT_EQ(from_array.GetStringType(), TPdfStringType::stByteString);
  EXPECT_TRUE(from_array.GetIsHexEncoded());
  EXPECT_EQ(from_array.GetTextAsByteString(), std::string("\x00\xFF", 2));
  // Setting a byte array clears the hex mark that the byte array constructor had set, so the order
  // of the calls decides how the string is written.
  from_array.SetTextAsByteArray(TBytes{'z'});
  EXPECT_FALSE(from_array.GetIsHexEncoded());
}

// GetText turns bytes into characters and the constructor turns them back. The round trip holds
// only if no two of the 256 bytes share a character, including those a code page leaves undefined.
TEST(PdfString, TextKeepsEveryByte) {
  RawByteString all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  TPdfString string(all);
  TPdfString copy(string.GetText());
  EXPECT_EQ(copy.GetTextAsByteString(), all);
}

TEST(PdfString, UnicodeReading) {
  // The length is passed because the data contains a zero byte, at which a plain C string would
  // end. FE FF marks big-endian UTF-16, so 00 41 is "A" and 20 AC the euro sign.
  TPdfString bom(RawByteString("\xFE\xFF\x00\x41\x20\xAC", 6));
  EXPECT_EQ(bom.GetTextAsUnicode(), u"A\u20AC");
  // Without a byte-order mark the bytes are read in PDFDocEncoding: 0x80 is a bullet, 0xA0 the
  // euro sign and 0x18 a breve. 0x9F has no character there and becomes U+FFFD, while the control
  // character 0x01 is kept.
  TPdfString doc_encoded(RawByteString("a\x80\x8D\xA0\x9F\x01\x18", 7));
  EXPECT_EQ(doc_encoded.GetTextAsUnicode(), u"a\u2022\u201C\u20AC\uFFFD\u0001\u02D8");
  TPdfString written;
  // SetTextAsUnicode puts the byte-order mark in front and, unlike SetTextAsByteArray, leaves the
  // hex mark alone.
  written.SetIsHexEncoded(true);
  written.SetTextAsUnicode(u"\u00C4b");
  EXPECT_EQ(written.GetTextAsByteString(), std::string("\xFE\xFF\x00\xC4\x00\x62", 6));
  EXPECT_TRUE(written.GetIsHexEncoded());
  EXPECT_EQ(written.GetTextAsUnicode(), u"\u00C4b");
}

// Encrypts by prefixing the numbers it was given, so the test sees which ones were used.
class TTaggingSecurityHandler : public test::TPassThroughSecurityHandler {
 public:
  RawByteString EncryptString(const RawByteString& bytes, int32_t object_id, int32_t generation_id) override {
    return std::to_string(object_id) + "/" + std::to_string(generation_id) + ":" + bytes;
  }
};

TEST(PdfString, EncryptsWithTheContextNumbers) {
  TTaggingSecurityHandler handler;
  TPdfSaveContext context;
  context.SecurityHandler = &handler;
  context.ObjectID = 12;
  context.GenerationID = 3;
  TPdfString string(RawByteString("ab"));
  // Differs from the numbers in the context on purpose: strings are encrypted with the numbers of
  // the object being saved, not with their own.
  string.SetID(99, 9);
  EXPECT_EQ(Saved(string, context), "(12/3:ab)");
  string.EncodeHex();
  // The prefix is in hex as well, which shows that encryption comes before the encoding:
  // 31322F333A is "12/3:".
  EXPECT_EQ(Saved(string, context), "<31322F333A6162>");
}

// The # escapes exist from PDF 1.2 on, so for version 1.1 the blank is written as it is. With
// names it is the saved form that ends in a blank and GetAsString that does not, the reverse of
// strings.
TEST(PdfName, OutputByVersion) {
  TPdfName name(u"A B");
  EXPECT_EQ(Saved(name, 2), "/A#20B ");
  EXPECT_EQ(Saved(name, 1), "/A B ");
  EXPECT_EQ(Utf8(name.GetAsString()), "/A#20B");
  EXPECT_EQ(Saved(*std::make_unique<TPdfName>(u"Type")), "/Type ");
}

TEST(PdfScalars, TextForms) {
  EXPECT_EQ(Saved(*std::make_unique<TPdfNull>()), "null");
  EXPECT_EQ(Saved(*std::make_unique<TPdfBoolean>(true)), "true");
  EXPECT_EQ(Saved(*std::make_unique<TPdfBoolean>()), "false");
  EXPECT_EQ(Saved(*TPdfReference::CreateReference(12, nullptr, nullptr, 0)), "12 0 R");
}

TEST(PdfBaseObject, IdentifiersAndModification) {
  TPdfNull a, b;
  a.SetID(1, 0);
  b.SetID(65537, 0);
  EXPECT_NE(a.GetUniqueObjID(), b.GetUniqueObjID());
  // The object number is shifted up by 16 bits, and the product must be computed in 64 bits. In 32
  // bits 65537 * 65536 would wrap to 65536, the identifier of object 1, and the two would collide.
  EXPECT_EQ(b.GetUniqueObjID(), int64_t{65537} * 65536);
  EXPECT_EQ(a.GetID(), TPdfObjectID::Create(1, 0));
  EXPECT_EQ(TPdfNull().GetID(), TPdfObjectID::InvalidID());

  TPdfDictionary root;
  TPdfArray* kids = nullptr;
  root.Add(u"Kids", std::make_unique<TPdfArray>());
  root.LookupArray(u"Kids", kids);
  kids->AddInteger(1);
  TPdfBaseObject* child = kids->GetItem(0);
  // The flag travels from the child through the array to the dictionary at the top, and so does
  // clearing it.
  child->SetModified(true);
  EXPECT_TRUE(root.GetModified());
  child->SetModified(false);
  EXPECT_FALSE(kids->GetModified());
  EXPECT_FALSE(root.GetModified());
}

TEST(PdfBaseObject, AssignAndClone) {
  TPdfNumber source;
  source.SetAsSingle(4.5);
  source.SetID(7, 2);
  source.SetModified(true);
  TPdfNumber target;
  // With false as the second argument the value is copied but the numbers are not, so the target
  // keeps -1, the number of an object that has none.
  target.Assign(&source, false);
  EXPECT_DOUBLE_EQ(target.GetAsSingle(), 4.5);
  EXPECT_EQ(target.GetObjectID(), -1);
  EXPECT_TRUE(target.GetModified());

  TPdfName other_kind(u"X");
  // Assigning an object of another kind does nothing here: no exception, and type and value stay
  // as they were.
  target.Assign(&other_kind);
  EXPECT_EQ(target.GetObjectType(), TPdfObjectType::otNumber);
  EXPECT_DOUBLE_EQ(target.GetAsSingle(), 4.5);

  auto copy = source.Clone();
  EXPECT_EQ(copy->GetObjectID(), 7);
  EXPECT_EQ(copy->GetGenerationID(), 2);
  // A clone keeps the object numbers but starts without a parent, so it can be put elsewhere.
  EXPECT_EQ(copy->GetParentObject(), nullptr);
  EXPECT_TRUE(copy->IsEqual(&source));
}

TEST(PdfBaseObject, Equality) {
  EXPECT_TRUE(TPdfNull().IsEqual(std::make_unique<TPdfNull>().get()));
  EXPECT_FALSE(TPdfBoolean(true).IsEqual(std::make_unique<TPdfBoolean>(false).get()));
  auto one = TPdfNumber::CreateAsInteger(1);
  // Numbers compare with a tolerance and regardless of the integer mark: a difference of 0.0005
  // counts as equal, one of 0.01 does not.
  auto close = TPdfNumber::CreateAsSingle(1.0005f);
  auto far = TPdfNumber::CreateAsSingle(1.01f);
  EXPECT_TRUE(one->IsEqual(close.get()));
  EXPECT_FALSE(one->IsEqual(far.get()));
  EXPECT_FALSE(TPdfName(u"a").IsEqual(std::make_unique<TPdfName>(u"A").get()));
  // Equality looks at the bytes; whether the string would be written in hex makes no difference.
  EXPECT_TRUE(TPdfString(RawByteString("x")).IsEqual(std::make_unique<TPdfString>(u"x", true).get()));
  EXPECT_FALSE(one->IsEqual(nullptr));
}

TEST(PdfReference, EqualityResolvesTargets) {
  test::TTestObjectManager manager;
  manager.Put(1, TPdfNumber::CreateAsInteger(1));
  auto almost = TPdfNumber::CreateAsInteger(0);
  almost->SetAsSingle(1.0005);
  manager.Put(2, std::move(almost));
  manager.Put(3, std::make_unique<TPdfDictionary>());
  EXPECT_TRUE(manager.Ref(1)->IsEqual(manager.Ref(2).get()));
  // Two references to the very same dictionary are not equal under IsEqual, which compares the
  // values of the targets. IsEqualReference and IsEqualID compare the numbers instead.
  EXPECT_FALSE(manager.Ref(3)->IsEqual(manager.Ref(3).get()));
  EXPECT_FALSE(manager.Ref(1)->IsEqual(manager.Ref(9).get()));
  EXPECT_TRUE(manager.Ref(1)->IsEqualReference(manager.Ref(1).get()));
  EXPECT_TRUE(manager.Ref(1)->IsEqualID(TPdfObjectID::Create(1, 0)));
}

TEST(PdfReference, ResolvesAndCaches) {
  test::TTestObjectManager manager;
  TPdfBaseObject* target = manager.Put(5, TPdfNumber::CreateAsInteger(42));
  auto reference = manager.Ref(5);
  EXPECT_EQ(reference->GetAsObject(), target);
  EXPECT_EQ(reference->GetAsObject(), target);
  // The second GetAsObject was answered from the cached target, so the manager was asked once.
  EXPECT_EQ(manager.loads, 1);
  EXPECT_EQ(reference->GetReference(), target);

  EXPECT_EQ(reference->Resolve(TLoadContext::lcForceReLoad, nullptr), target);
  EXPECT_EQ(manager.loads, 2);

  // With lcTempObject the caller owns the result, a fresh copy, and has to free it. The cached
  // target is dropped as well, as GetReference shows below.
  std::unique_ptr<TPdfBaseObject> temp(reference->Resolve(TLoadContext::lcTempObject, nullptr));
  ASSERT_NE(temp, nullptr);
  EXPECT_NE(temp.get(), target);
  EXPECT_TRUE(temp->IsEqual(target));
  EXPECT_EQ(reference->GetReference(), nullptr);

  reference->Clear();
  // Clear resets the number but keeps the manager.
  EXPECT_EQ(reference->GetObjectID(), 0);
  EXPECT_EQ(reference->GetPdfObjectManager(), &manager);
  EXPECT_EQ(TPdfReference().GetAsObject(), nullptr);
}

TEST(PdfReference, FollowsChainsOfReferences) {
  test::TTestObjectManager manager;
  TPdfBaseObject* target = manager.Put(3, TPdfNumber::CreateAsInteger(7));
  manager.Put(2, manager.Ref(3));
  manager.Put(1, manager.Ref(2));
  EXPECT_EQ(manager.Ref(1)->GetAsObject(), target);
  EXPECT_EQ(manager.Ref(1)->Resolve(TLoadContext::lcNormal, nullptr), target);
  EXPECT_EQ(manager.Ref(1)->Resolve(TLoadContext::lcObjectDigest, nullptr), target);
  // Stops after one step and returns object 1 itself, which is a reference. Its GetObjectID is the
  // number it points to, 2, and not the number it is stored under.
  TPdfBaseObject* step = manager.Ref(1)->Resolve(TLoadContext::lcSingleStepResolve, nullptr);
  ASSERT_EQ(step->GetObjectType(), TPdfObjectType::otReference);
  EXPECT_EQ(step->GetObjectID(), 2);
  std::unique_ptr<TPdfBaseObject> owned(manager.Ref(1)->Resolve(TLoadContext::lcTempObject, nullptr));
  ASSERT_NE(owned, nullptr);
  EXPECT_NE(owned.get(), target);
  EXPECT_EQ(owned->GetObjectType(), TPdfObjectType::otNumber);
}

TEST(PdfReference, CyclesEndWithoutResult) {
  test::TTestObjectManager manager;
  manager.Put(1, manager.Ref(2));  // 1 -> 2 -> 1
  manager.Put(2, manager.Ref(1));
  for (TLoadContext context : {TLoadContext::lcNormal, TLoadContext::lcObjectDigest, TLoadContext::lcForceReLoad,
                               TLoadContext::lcTempObject}) {
    auto reference = manager.Ref(1);
    TPdfBaseObject* result = reference->Resolve(context, nullptr);
    // What comes back for a cycle depends on the context, either nothing or one of the references,
    // so both are accepted. What matters is that the call returns and never yields a value.
    EXPECT_TRUE(result == nullptr || result->GetObjectType() == TPdfObjectType::otReference);
  }
  EXPECT_EQ(manager.Ref(1)->GetAsObject(), nullptr);
  EXPECT_FALSE(manager.Ref(1)->IsEqual(manager.Ref(2).get()));

  TPdfDictionary dictionary;
  dictionary.Add(u"A", manager.Ref(1));
  int32_t value = 5;
  EXPECT_FALSE(dictionary.LookupInteger(u"A", value));
  // A failed lookup overwrites the variable with 0, so a default put there beforehand is lost.
  EXPECT_EQ(value, 0);
}

TEST(PdfReference, ReferenceToItselfMarksRepaired) {
  test::TTestObjectManager manager;
  TPdfBaseObject* self = manager.Put(4, manager.Ref(4));
  // Asked directly, the stored object answers with itself and marks the document as repaired; a
  // separate reference to number 4 gets null.
  EXPECT_EQ(self->GetAsObject(), self);
  EXPECT_TRUE(manager.IsRepaired());
  EXPECT_EQ(manager.Ref(4)->GetAsObject(), nullptr);
}

TEST(PdfReference, LongChainIsCutOff) {
  test::TTestObjectManager manager;
  // Starting at 1 there are more links to follow than MaxReferenceChain allows. Starting 50 before
  // the end the same chain resolves, so the limit counts the steps of one resolution and not the
  // length of the chain in the file.
  constexpr int kLength = MaxReferenceChain + 20;
  manager.Put(kLength, TPdfNumber::CreateAsInteger(1));
  for (int i = 1; i < kLength; ++i) manager.Put(i, manager.Ref(i + 1));
  EXPECT_EQ(manager.Ref(1)->GetAsObject(), nullptr);
  EXPECT_NE(manager.Ref(kLength - 50)->GetAsObject(), nullptr);
}

TEST(PdfReference, StreamDictionaryIsACopy) {
  test::TTestObjectManager manager;
  auto page = std::make_unique<TPdfDictionary>();
  page->AddName(u"Type", u"Page");
  TPdfBaseObject* original = manager.Put(1, std::move(page));
  manager.Put(2, TPdfNumber::CreateAsInteger(3));
  // The caller receives a copy of its own without a parent, for a plain dictionary as well as for
  // the one inside a stream. Changes to it don't reach the stored object. Any other target, such
  // as the number stored as object 2, gives null.
  auto dictionary = manager.Ref(1)->ResolveStreamDictionary();
  ASSERT_NE(dictionary, nullptr);
  EXPECT_NE(dictionary.get(), original);
  EXPECT_EQ(Utf8(dictionary->GetType()), "Page");
  auto stream = std::make_unique<TPdfStream>();
  stream->GetDictionary()->AddName(u"Type", u"XObject");
  TPdfBaseObject* stored_stream = manager.Put(3, std::move(stream));
  auto stream_dictionary = manager.Ref(3)->ResolveStreamDictionary();
  ASSERT_NE(stream_dictionary, nullptr);
  EXPECT_EQ(Utf8(stream_dictionary->GetType()), "XObject");
  EXPECT_EQ(stream_dictionary->GetParentObject(), nullptr);
  TPdfDictionary holder;
  holder.Add(u"S", manager.Ref(3));
  holder.Add(u"D", manager.Ref(1));
  TPdfStream* found = nullptr;
  EXPECT_TRUE(holder.LookupStream(u"S", found));
  EXPECT_EQ(found, stored_stream);
  EXPECT_FALSE(holder.LookupStream(u"D", found));
  // The variable still held the stream from the lookup before, so a failed lookup clears it.
  EXPECT_EQ(found, nullptr);
  std::unique_ptr<TPdfDictionary> looked_up;
  EXPECT_TRUE(holder.LookupStreamDictionary(u"S", looked_up));
  EXPECT_EQ(Utf8(looked_up->GetType()), "XObject");
  EXPECT_EQ(manager.Ref(2)->ResolveStreamDictionary(), nullptr);
  EXPECT_EQ(TPdfReference().ResolveStreamDictionary(), nullptr);
}

TEST(PdfBaseObject, MissingOverridesRaise) {
  // Implements just the text form. Saving works with that alone, whereas Clone and Assign need
  // more from the class and raise.
  class TBare : public TPdfBaseObject {
   protected:
    UnicodeString DoGetAsString() override { return u"bare"; }
  } bare;
  try {
    bare.Clone();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The message is compared letter for letter, so its wording in the class and here must change
    // together.
    EXPECT_EQ(Utf8(e.Message()), "overrride TPdfBaseObject.DoGetClassInstance");
  }
  TPdfNull source;
  EXPECT_THROW(bare.Assign(&source), Exception);
  EXPECT_EQ(Saved(bare), "bare");
}

}  // namespace
}  // namespace vl
