// The trailer dictionary and the list of cross-reference sections.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ObjectTestSupport.h"
#include "PDF.SaveContext.h"
#include "PDF.SecurityInterface.h"
#include "PDF.Trailer.h"
#include "PDF.XRef.h"
#include "TestObjectManager.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

TEST(DictTrailer, IdIsWrittenAsTwoCopiesOfTheFirst) {
  TPdfDictTrailer trailer(nullptr);
  auto id = std::make_unique<TPdfArray>();
  id->AddString(RawByteString("\x01\xAB"));
  id->AddString(RawByteString("zz"));
  trailer.Add(u"ID", std::move(id));
  trailer.AddInteger(u"Size", 3);
  TPdfSaveContext context;
  const std::string text = test::Saved(trailer, context);
  // Strings are written as hexadecimal, so the bytes 01 AB appear as <01AB>. The second string
  // would appear as <7A7A>, but the first takes its place.
  EXPECT_NE(text.find("/ID[<01AB><01AB>]"), std::string::npos) << text;
  EXPECT_EQ(trailer.GetTrailerId(), (TBytes{0x01, 0xAB}));
  EXPECT_EQ(trailer.GetSize(), 3);

  // The clone keeps the identifier even without /ID.
  trailer.DeleteKey(u"ID");
  std::unique_ptr<TPdfBaseObject> clone = trailer.Clone();
  // Clone returns the base type; the cast also checks that the copy is still a trailer and not a
  // plain dictionary.
  auto* copy = dynamic_cast<TPdfDictTrailer*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetTrailerId(), (TBytes{0x01, 0xAB}));
}

TEST(DictTrailer, TextFormDropsZeroPrev) {
  TPdfDictTrailer trailer(nullptr);
  trailer.AddInteger(u"Prev", 0);
  trailer.AddInteger(u"Size", 4);
  const std::string text = StringToUTF8(trailer.GetAsString());
  // A /Prev of 0 is left out of the text, while the entry set to 120 below must appear.
  EXPECT_EQ(text.find("/Prev"), std::string::npos) << text;
  EXPECT_NE(text.find("/Size 4\n"), std::string::npos) << text;
  trailer.SetPrev(120);
  EXPECT_NE(StringToUTF8(trailer.GetAsString()).find("/Prev 120\n"), std::string::npos);
}

TEST(DictTrailer, SecurityHandlerByFilterName) {
  TPdfDictTrailer trailer(nullptr);
  TPdfDictionary encrypt;
  std::unique_ptr<TPdfCustomSecurityHandler> handler;
  // A /Filter of the wrong type gives false, whereas a proper name that matches no handler throws,
  // as the second half checks.
  encrypt.AddString(u"Filter", u"Standard");  // a string, not a name
  EXPECT_FALSE(trailer.InitSecurityHandler(&encrypt, handler, nullptr));

  encrypt.AddName(u"Filter", u"NoSuchHandler");
  // Caught by hand rather than with EXPECT_THROW because the message is compared too, including
  // the filter name it quotes.
  try {
    trailer.InitSecurityHandler(&encrypt, handler, nullptr);
    FAIL() << "no exception";
  } catch (const EUnsupportedSecurityHandlerException& e) {
    EXPECT_EQ(e.Message(), u"Nicht unterstützte Verschlüsselungsmethode (Filtername: \"NoSuchHandler\")");
  }
}

TEST(XRefTableList, SavesOldestFirstWithPrevChain) {
  TPdfXRefTableList list(nullptr, nullptr);
  std::vector<std::unique_ptr<TXRef>> entries;
  auto add = [&](TPdfXRefSection* section, int32_t number) {
    entries.push_back(std::make_unique<TXRef>(TXRefType::xtUncompressed, new TPdfNull(), 0, 0, 0, number));
    // The section receives a bare pointer; the entries vector owns the object and has to live
    // until the list is saved.
    section->AddXRefEntry(entries.back().get());
  };
  // Newest first: the newest update only touches object 1, the oldest has 1 to 4.
  add(list.Add(), 1);
  TPdfXRefSection* middle = list.Add();
  // Object 2 alone would call for /Size 3. The section is still expected to say 5, carried over
  // from the older section, whose highest number is 4.
  add(middle, 2);
  TPdfXRefSection* oldest = list.Add();
  for (int32_t n = 1; n <= 4; ++n) add(oldest, n);

  TMemoryStream out;
  TPdfSaveContext context;
  // Saving runs against the list's order: oldest, middle, newest. Each later trailer can then name
  // the position of the section written just before it, and the positions compared below refer to
  // this output.
  list.SaveToStream(out, context);
  const std::string& text = out.Data();

  std::vector<size_t> trailers;
  for (size_t at = text.find("trailer"); at != std::string::npos; at = text.find("trailer", at + 1)) trailers.push_back(at);
  ASSERT_EQ(trailers.size(), 3u);
  // Cutting the text at %%EOF confines each search to one section, so a /Prev from a later trailer
  // cannot be mistaken for one in the first.
  const std::string first = text.substr(trailers[0], text.find("%%EOF", trailers[0]) - trailers[0]);
  EXPECT_EQ(first.find("/Prev"), std::string::npos) << first;
  EXPECT_NE(first.find("/Size 5"), std::string::npos) << first;
  const std::string second = text.substr(trailers[1], text.find("%%EOF", trailers[1]) - trailers[1]);
  EXPECT_NE(second.find("/Prev " + std::to_string(oldest->GetStartXRefProsition())), std::string::npos) << second;
  EXPECT_NE(second.find("/Size 5"), std::string::npos) << second;  // never decreases
  const std::string third = text.substr(trailers[2]);
  EXPECT_NE(third.find("/Prev " + std::to_string(middle->GetStartXRefProsition())), std::string::npos) << third;
  EXPECT_EQ(text.substr(oldest->GetStartXRefProsition(), 4), "xref");
  EXPECT_LT(oldest->GetStartXRefProsition(), middle->GetStartXRefProsition());
}


TEST(Linearization, DictionaryMustFitTheFile) {
  // The shared store returns no stream, so this one supplies a file. Its content is blank, as the
  // cases turn on its length of 1000 bytes.
  struct TManagerWithSource : test::TTestObjectManager {
    TMemoryStream file{std::string(1000, ' ')};
    TStream* GetStream() override { return &file; }
  } manager;
  struct Case {
    const char* name;
    int32_t length;
    int32_t hints;
    bool parsed;
  };
  // /L must equal the file's length exactly, so 999 against 1000 is refused. /H must hold two or
  // four numbers: with three, the dictionary is refused although all else fits.
  for (const Case& c : {Case{"fits", 1000, 2, true}, Case{"four hints", 1000, 4, true}, Case{"three hints", 1000, 3, false},
                        Case{"length one off", 999, 2, false}}) {
    TPdfDictionary dict;
    dict.AddInteger(u"Linearized", 1);
    dict.AddInteger(u"L", c.length);
    dict.AddInteger(u"N", 3);
    dict.AddInteger(u"O", 5);
    dict.AddInteger(u"E", 400);
    auto hints = std::make_unique<TPdfArray>();
    for (int32_t i = 0; i < c.hints; ++i) hints->AddInteger(10 * i);
    dict.Add(u"H", std::move(hints));
    TPdfLinearization linearization(&manager);
    EXPECT_EQ(linearization.Parse(&dict), c.parsed) << c.name;
    // Page count and first page object come from /N and /O, and are compared only after a
    // successful parse.
    if (c.parsed) {
      EXPECT_EQ(linearization.GetPageCount(), 3);
      EXPECT_EQ(linearization.GetFirstPageObjectNumber(), 5);
    }
  }
  TPdfDictionary empty;
  // With neither entries nor a manager the answer must be false, so the missing manager may not
  // cause a failure of its own.
  EXPECT_FALSE(TPdfLinearization(nullptr).Parse(&empty));
}

}  // namespace
}  // namespace vl
