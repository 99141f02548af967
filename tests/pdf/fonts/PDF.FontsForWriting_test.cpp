// Fonts the manager hands out beyond a page's resources: fonts built from installed fonts for new text,
// saved into documents and read back by poppler's tools, and fonts imported from another document.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "FontFixtures.h"
#include "TestSupport.h"
#include "fonts/Font.Platform.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.ResourceShapes.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "pdf/fonts/PDF.FontSubsetRequest.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Only the existence of this file is tested. The requests ask for the family by name, so the path
// decides whether a test is skipped, not which program is loaded.
constexpr char kDejaVuSansProgram[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A one-page document with its font manager. Manager is declared after Document, so it is released
// first when the fixture goes out of scope.
struct TNewTextDocument {
  TPdfDocument Document;
  std::shared_ptr<IPdfFontManager> Manager;

  TNewTextDocument() {
    Document.NewDocument();
    Document.NewPage(300, 200);
    Manager = PdfFontManagerOf(Document.GetPdfFontManager());
  }
  TPdfObjectManager& Objects() { return *Document.GetPdfObjectManager(); }
  // Finds the dictionary through its object number, as registered in the document. The static_cast
  // is unchecked, so the item must belong to this Manager.
  TPdfDictionary& FontDict(IFontItem& AItem) {
    int32_t id = 0, generation = 0;
    EXPECT_TRUE(Manager->GetObjectIDAndGenID(AItem, id, generation));
    return *static_cast<TPdfDictionary*>(Objects().GetObjectByID(id, static_cast<uint16_t>(generation)));
  }
  // The number the next registered object gets.
  int32_t NextObjectNumber() {
    // Asking uses a number up, because the probe stays registered. If it gets 7 the result is 8; a
    // second call with nothing added between gets 8 and gives 9. That is why tests expect next + 1
    // when no object was added.
    auto* probe = new TPdfDictionary();
    Objects().AddObjectRef(probe);
    return probe->GetObjectID() + 1;
  }
  // AShownString comes with its PDF delimiters, (text) for a simple font or <hex digits> for a
  // composite one. The resource name F1 has to match the one the Tf operator selects.
  fs::path SaveShowing(IFontItem& AItem, const std::string& AShownString, const std::string& AName) {
    TPdfObjPageAttributes* page = Document.GetPages()->GetPageAttributes(0);
    EXPECT_TRUE(Manager->AddFontToResourceDict(u"F1", AItem.GetFontID(), *page->GetResources()->AddDictionary(u"Font")));
    const std::string content = "BT /F1 14 Tf 20 100 Td " + AShownString + " Tj ET";
    TMemoryStream* stream = page->GetContentStream();
    stream->Clear();
    stream->Write(content.data(), static_cast<int64_t>(content.size()));
    const fs::path file = test::ScratchDir("fonts-for-writing") / AName;
    Document.SaveToFile(file.u16string(), {});
    return file;
  }
};

// A request for DejaVu Sans showing the characters under their own codes.
void RequestDejaVu(TPdfTrueTypeFontSubsetData& ARequest, const std::u16string& AText, bool AEmbed) {
  ARequest.SetFontname(u"DejaVu Sans");
  ARequest.SetFontEmbedding(AEmbed);
  ARequest.SetCreateSubset(AEmbed);
  for (char16_t c : AText) ARequest.GetGlyphDataList().AddGlyphInfo2(c, c);
}

// The pdffonts line of the one font: name, type, encoding, emb, sub, uni, object, generation.
std::vector<std::string> FontListLine(const fs::path& AFile) {
  const std::string listing = test::RunProgram({"pdffonts", AFile.string()}).Output;
  std::istringstream lines(listing);
  std::string line;
  // pdffonts prints a heading and a row of dashes before the fonts, so the third line read is the
  // first font.
  for (int i = 0; i < 3; ++i) std::getline(lines, line);
  // Splitting at white space shifts the columns. AAAAAA+DejaVu Sans fills fields 0 and 1, so a
  // TrueType font has its type in field 2, its encoding in 3 and emb in 4. The type CID TrueType
  // takes two fields, which moves emb to 5 and sub to 6.
  std::istringstream words(line);
  std::vector<std::string> fields;
  for (std::string word; words >> word;) fields.push_back(word);
  return fields;
}

// Joins the words with single spaces, so line breaks and the form feed pdftotext puts after a page
// do not affect the comparison.
std::string CollapsedText(const fs::path& AFile) {
  std::istringstream words(test::RunProgram({"pdftotext", "-raw", "-enc", "UTF-8", AFile.string(), "-"}).Output);
  std::string text;
  for (std::string word; words >> word;) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The 95 characters from 32 to 126 each have their own code that fits a byte, which lets
// CreateTrueTypeSubset choose a simple font. One larger or repeated code would lead to a composite
// font instead.
TEST(FontsForWriting, PrintableAsciiGivesASimpleWinAnsiTrueTypeSubsetThatReadsBack) {
  if (!fs::exists(kDejaVuSansProgram)) GTEST_SKIP() << "no DejaVu Sans";
  TNewTextDocument doc;
  TPdfTrueTypeFontSubsetData request;
  std::u16string ascii;
  for (char16_t c = 32; c <= 126; ++c) ascii += c;
  RequestDejaVu(request, ascii, true);
  std::shared_ptr<IFontItem> item = doc.Manager->CreateTrueTypeSubset(request);
  ASSERT_TRUE(item);
  TPdfDictionary& dict = doc.FontDict(*item);
  EXPECT_EQ(dict.LookupNameDef(u"Subtype", u""), u"TrueType");
  EXPECT_EQ(dict.LookupNameDef(u"Encoding", u""), u"WinAnsiEncoding");
  EXPECT_FALSE(dict.ContainsKey(u"ToUnicode"));
  EXPECT_EQ(dict.LookupNameDef(u"BaseFont", u""), u"AAAAAA+DejaVu Sans");
  EXPECT_EQ(dict.LookupIntegerDef(u"FirstChar", -1), 32);
  EXPECT_EQ(dict.LookupIntegerDef(u"LastChar", -1), 126);
  TPdfDictionary* descriptor = dict.LookupDictionary(u"FontDescriptor");
  ASSERT_TRUE(descriptor);
  EXPECT_EQ(descriptor->LookupIntegerDef(u"Flags", 0), 34);
  EXPECT_EQ(descriptor->LookupNameDef(u"FontName", u""), u"DejaVu Sans");
  EXPECT_DOUBLE_EQ(item->GetSpaceCharWidth(), 0.318);

  const fs::path file = doc.SaveShowing(*item, "(Hallo Welt!)", "simple.pdf");
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", file.string()}).ExitCode, 0);
  const std::vector<std::string> font = FontListLine(file);
  ASSERT_GE(font.size(), 6u);
  EXPECT_EQ(font[0], "AAAAAA+DejaVu");
  EXPECT_EQ(font[2], "TrueType");
  EXPECT_EQ(font[4], "yes") << "embedded";
  EXPECT_EQ(font[5], "yes") << "subset";
  EXPECT_EQ(CollapsedText(file), "Hallo Welt!");
}

// Two separate reasons rule out a simple font: code 0x20AC does not fit a byte, and a euro under
// the code of P makes that code stand for two characters. Each pass tries one of them.
TEST(FontsForWriting, CodesBeyondAByteOrUsedTwiceGiveACompositeFontKeyedByGlyphIndex) {
  if (!fs::exists(kDejaVuSansProgram)) GTEST_SKIP() << "no DejaVu Sans";
  for (const bool twice : {false, true}) {
    TNewTextDocument doc;
    TPdfTrueTypeFontSubsetData request;
    RequestDejaVu(request, u"Preis 5", true);
    if (twice)
      request.GetGlyphDataList().AddGlyphInfo2(0x20AC, u'P');
    else
      request.GetGlyphDataList().AddGlyphInfo2(0x20AC, 0x20AC);
    std::shared_ptr<IFontItem> item = doc.Manager->CreateTrueTypeSubset(request);
    ASSERT_TRUE(item);
    TPdfDictionary& dict = doc.FontDict(*item);
    EXPECT_EQ(dict.LookupNameDef(u"Subtype", u""), u"Type0");
    EXPECT_EQ(dict.LookupNameDef(u"Encoding", u""), u"Identity-H");
    std::string shown = "<";
    // Identity-H reads two bytes per code, so each glyph index is written as four hex digits;
    // index 36 becomes 0024. The entries come in the order they were added and spell Preis 5 and
    // then the euro.
    for (const TPdfTrueTypeFontSubsetGlyphData& entry : request.GetGlyphDataList()) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(entry.GetGlyphIndex()));
      shown += hex;
    }
    const fs::path file = doc.SaveShowing(*item, shown + ">", twice ? "twice.pdf" : "euro.pdf");
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", file.string()}).ExitCode, 0);
    const std::vector<std::string> font = FontListLine(file);
    ASSERT_GE(font.size(), 7u);
    EXPECT_EQ(font[0], "AAAAAA+DejaVu");
    EXPECT_EQ(font[2] + " " + font[3], "CID TrueType");
    EXPECT_EQ(font[5], "yes") << "embedded";
    EXPECT_EQ(font[6], "yes") << "subset";
    // The euro must come back in both passes. In the second it shares its requested code with P,
    // so the text has to be recovered from the glyph index and not from that code.
    EXPECT_EQ(CollapsedText(file), "Preis 5\u20AC");
  }
}

TEST(FontsForWriting, ASymbolicFontGetsFlagFourAndNoEncoding) {
  // Liberation Sans renamed, with only a (3,0) subtable, registered for this process.
  TMemoryStream data(test::InstalledTrueTypeWithCodeCmap(0, {{0xF041, u'A'}, {0xF042, u'B'}}));
  TTrueTypeSfntWrapper font;
  font.LoadFromStream(data);
  // The name table keeps separate records for Windows Unicode (3, 1) and Macintosh Roman (1, 0).
  // Both are renamed, or a lookup reading the other one could still see the old family. The
  // selection comes first because it decides which record SetName changes.
  for (const auto& [platform, encoding] : {std::pair{3, 1}, std::pair{1, 0}}) {
    font.GetName()->SelectPlatformAndEncoding(platform, encoding);
    font.GetName()->SetName(TNameType::ntFamilyName, u"Vellicor Symbol Probe");
    font.GetName()->SetName(TNameType::ntFullFontName, u"Vellicor Symbol Probe");
    font.GetName()->SetName(TNameType::ntPostscriptName, u"VellicorSymbolProbe");
  }
  const fs::path file = test::ScratchDir("fonts-for-writing") / "symbol-probe.ttf";
  {
    // The inner scope closes the stream before the font is registered, so the file is complete
    // when the platform reads it.
    TFileStream out(file.u16string(), TFileMode::fmCreate);
    font.SaveToStream(out);
  }
  ASSERT_TRUE(FontPlatform().RegisterFont(file.u16string(), TFontScope::fsPrivate));
  TNewTextDocument doc;
  TPdfTrueTypeFontSubsetData request;
  request.SetFontname(u"Vellicor Symbol Probe");
  request.SetIsSymbolFont(true);
  request.GetGlyphDataList().AddGlyphInfo2(0xF041, 0x41);
  request.GetGlyphDataList().AddGlyphInfo2(0xF042, 0x42);
  std::shared_ptr<IFontItem> item = doc.Manager->CreateTrueTypeSubset(request);
  // Unregistering comes before the assertion, because a failed ASSERT_TRUE leaves the test at once
  // and the probe font would stay registered for later tests in the process.
  FontPlatform().UnRegisterFont(file.u16string(), TFontScope::fsPrivate);
  ASSERT_TRUE(item);
  TPdfDictionary& dict = doc.FontDict(*item);
  EXPECT_EQ(dict.LookupNameDef(u"Subtype", u""), u"TrueType");
  EXPECT_FALSE(dict.ContainsKey(u"Encoding"));
  EXPECT_FALSE(dict.ContainsKey(u"ToUnicode"));
  // Value 4 is the descriptor flag for a symbolic font, one whose characters lie outside the
  // standard Latin set.
  EXPECT_EQ(dict.LookupDictionary(u"FontDescriptor")->LookupIntegerDef(u"Flags", 0), 4);
  EXPECT_GT(request.GetGlyphDataList().GetItem(0).GetGlyphIndex(), 0) << "found through the (3,0) subtable";
}

TEST(FontsForWriting, ACompositeFontWithCffOutlinesEmbedsTheOpenTypeProgram) {
  if (!fs::exists("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf")) GTEST_SKIP() << "no Nimbus Sans";
  TNewTextDocument doc;
  TPdfTrueTypeFontSubsetData request;
  request.SetFontname(u"Nimbus Sans");
  request.SetFontEmbedding(true);
  request.SetCreateSubset(true);
  // The u16string matters: looping over the bare literal would also visit its closing null and add
  // a glyph for code 0.
  for (char16_t c : std::u16string(u"Preis 5")) request.GetGlyphDataList().AddGlyphInfo2(c, c);
  request.GetGlyphDataList().AddGlyphInfo2(0x20AC, 0x20AC);
  // The left side of && loads the program before its outline type is read. The test stops here if
  // the family resolves to a font without CFF outlines, which would not reach the case under test.
  ASSERT_EQ(request.LoadOpenTypeFont() && request.GetOpenTypeFont().GetOutlineType() == TOTFOutlineType::otfPostscript, true);
  std::shared_ptr<IFontItem> item = doc.Manager->CreateTrueTypeSubset(request);
  ASSERT_TRUE(item);
  std::string shown = "<";
  for (const TPdfTrueTypeFontSubsetGlyphData& entry : request.GetGlyphDataList()) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(entry.GetGlyphIndex()));
    shown += hex;
  }
  const fs::path file = doc.SaveShowing(*item, shown + ">", "cff-composite.pdf");
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", file.string()}).ExitCode, 0);
  // The type label itself contains spaces, so the whole listing is searched instead of counting
  // fields with FontListLine.
  const std::string listing = test::RunProgram({"pdffonts", file.string()}).Output;
  EXPECT_NE(listing.find("CID Type 0C (OT)"), std::string::npos) << listing;
  EXPECT_EQ(CollapsedText(file), "Preis 5\u20AC");
}

// A width becomes DW only when at least eleven glyphs have it, and the more frequent one wins. Ten
// glyphs of 500 therefore write none, 11 against 12 gives 600, and a tie of 11 and 11 gives 500.
TEST(FontsForWriting, DefaultWidthIsTheWidthMoreThanTenGlyphsShare) {
  if (!fs::exists(kDejaVuSansProgram)) GTEST_SKIP() << "no DejaVu Sans";
  struct {
    int fives, sixes;
    int32_t dw;  // -1: none written
  } cases[] = {{11, 11, 500}, {10, 0, -1}, {12, 11, 500}, {11, 12, 600}};
  for (const auto& c : cases) {
    TNewTextDocument doc;
    TPdfTrueTypeFontSubsetData request;
    request.SetFontname(u"DejaVu Sans");
    // The index runs on through both loops, so no glyph is requested twice. For 11 and 11, glyphs
    // 10 to 20 get width 500 and 21 to 31 get 600.
    int32_t glyph = 10;
    for (int i = 0; i < c.fives; ++i, ++glyph) request.GetGlyphDataList().AddGlyphInfo3(glyph, 300 + glyph, 500);
    for (int i = 0; i < c.sixes; ++i, ++glyph) request.GetGlyphDataList().AddGlyphInfo3(glyph, 300 + glyph, 600);
    std::shared_ptr<IFontItem> item = doc.Manager->CreateTrueTypeSubset(request);
    ASSERT_TRUE(item);
    TPdfArray* descendants = doc.FontDict(*item).LookupArray(u"DescendantFonts");
    ASSERT_TRUE(descendants && descendants->GetCount() == 1);
    auto* descendant = dynamic_cast<TPdfDictionary*>(descendants->GetResolvedItem(0));
    ASSERT_TRUE(descendant);
    EXPECT_EQ(descendant->LookupIntegerDef(u"DW", -1), c.dw) << c.fives << " and " << c.sixes;
    EXPECT_EQ(doc.FontDict(*item).LookupNameDef(u"ToUnicode", u""), u"Identity-H") << "not embedded";
  }
}

TEST(FontsForWriting, EmbeddedRequestsTakeTheNextSubsetTagAndOthersTheBareName) {
  if (!fs::exists(kDejaVuSansProgram)) GTEST_SKIP() << "no DejaVu Sans";
  TNewTextDocument doc;
  // Each call makes a new request but shares the document, so the subset tags carry on from one
  // call to the next.
  const auto baseFont = [&doc](bool AEmbed) {
    TPdfTrueTypeFontSubsetData request;
    RequestDejaVu(request, u"abc", AEmbed);
    std::shared_ptr<IFontItem> item = doc.Manager->CreateTrueTypeSubset(request);
    return item ? doc.FontDict(*item).LookupNameDef(u"BaseFont", u"") : UnicodeString(u"(none)");
  };
  EXPECT_EQ(baseFont(true), u"AAAAAA+DejaVu Sans");
  // The request without embedding sits between two embedded ones to show that it uses up no tag:
  // the next is AAAAAB, not AAAAAC.
  EXPECT_EQ(baseFont(false), u"DejaVu Sans");
  EXPECT_EQ(baseFont(true), u"AAAAAB+DejaVu Sans");
}

TEST(FontsForWriting, FailedRequestsAddNoObjects) {
  TNewTextDocument doc;
  int32_t next = doc.NextObjectNumber();
  {
    TPdfTrueTypeFontSubsetData request;
    RequestDejaVu(request, u"abc", true);
    request.SetFontname(u"No Such Font Anywhere 7f3c");
    // fontconfig substitutes another family for an unknown name; a missing file gives nothing.
    if (!doc.Manager->CreateTrueTypeSubset(request)) EXPECT_EQ(doc.NextObjectNumber(), next + 1);
    next = doc.NextObjectNumber();
  }
  if (fs::exists(kDejaVuSansProgram)) {
    TPdfTrueTypeFontSubsetData request;
    request.SetFontname(u"DejaVu Sans");
    // The only entry has code 300, beyond a byte. CreateSimpleTrueTypeSubset is called directly
    // because CreateTrueTypeSubset would choose a composite font for such a code.
    request.GetGlyphDataList().AddGlyphInfo2(u'A', 300);
    EXPECT_FALSE(doc.Manager->CreateSimpleTrueTypeSubset(request)) << "no code in 0 to 255";
    EXPECT_FALSE(doc.Manager->CreateType0TrueTypeSubset(*std::make_unique<TPdfTrueTypeFontSubsetData>()))
        << "no glyphs";
    EXPECT_EQ(doc.NextObjectNumber(), next + 1);
    next = doc.NextObjectNumber();
  }
  // fontconfig gives the OpenType version of the family, which is no Type 1 program.
  TPdfType1FontSubsetData type1;
  type1.SetFontname(u"Nimbus Roman");
  type1.GetGlyphDataList().AddGlyphInfo2(0, u'A');
  EXPECT_FALSE(doc.Manager->CreateType1Subset(type1));
  EXPECT_EQ(doc.NextObjectNumber(), next + 1);
}

// A source document whose fonts exercise the copy steps.
test::TPdfFixture ImportSource() {
  // The added objects are numbered from 6 in the order of the Add calls, and the references in the
  // strings rely on it: F1 to F3 are 6 to 8, the width 650 is 9, the descriptor 10, the CID fonts
  // 11 and 12, and F4 is 13. An object inserted between them would shift the later numbers.
  test::TPdfFixture fixture;
  fixture.SetResources("<< /Font << /F1 6 0 R /F2 7 0 R /F3 8 0 R /F4 13 0 R >> >>");
  fixture.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 67 /Widths [600 9 0 R 700]"
              " /FontDescriptor 10 0 R >>");
  fixture.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /B /C 1.5 (x)] >> >>");
  fixture.Add("<< /Type /Font /Subtype /Type0 /BaseFont /Two /Encoding /Identity-H /DescendantFonts [11 0 R 12 0 R] >>");
  fixture.Add("650");
  fixture.Add("<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /ItalicAngle -12 /Ascent 718 /Descent -207"
              " /FontBBox [0 -200 1000 900] /CapHeight 718 /StemV 88 /Unknown 5 >>");
  // W uses both of its forms: 1 [500 600] gives CIDs 1 and 2 a width each, and 5 9 400 gives CIDs
  // 5 to 9 the width 400. DW2 takes two numbers, so three make it malformed.
  for (int i = 0; i < 2; ++i)
    fixture.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Two /CIDSystemInfo << /Registry (Adobe) /Ordering"
                " (Identity) /Supplement 0 >> /DW2 [1 2 3] /W [1 [500 600] 5 9 400] /CIDToGIDMap /Identity >>");
  fixture.Add("<< /Type /Font /Subtype /Type0 /BaseFont /One /Encoding /Identity-H /DescendantFonts [11 0 R] >>");
  return fixture;
}

TEST(FontImport, FontsAreCopiedWithTheirObjectsOncePerInstalledName) {
  const test::TPdfFixture fixture = ImportSource();
  test::TOpenedFixture source(fixture);
  ASSERT_TRUE(source.Opened);
  std::shared_ptr<IFonts> fonts = source.Fonts();
  TNewTextDocument doc;
  const auto import = [&](const char16_t* AName) {
    std::shared_ptr<IFontItem> item = fonts->GetFontByName(AName);
    return item ? doc.Manager->ImportInstalledFont(*item, *source.Manager) : nullptr;
  };
  std::shared_ptr<IFontItem> first = import(u"/F1");
  ASSERT_TRUE(first);
  // Measured after the first import, so the objects copied for F1 are not counted against F2.
  const int32_t next = doc.NextObjectNumber();
  EXPECT_EQ(import(u"/F2"), first) << "shown through the same installed font";
  EXPECT_EQ(doc.NextObjectNumber(), next + 1) << "nothing copied";

  TPdfDictionary& copy = doc.FontDict(*first);
  EXPECT_EQ(copy.LookupNameDef(u"BaseFont", u""), u"Helvetica");
  TPdfArray* widths = copy.LookupArray(u"Widths");
  ASSERT_TRUE(widths && widths->GetCount() == 3);
  EXPECT_EQ(NumberOf(widths->GetItem(1))->GetAsInteger(), 0) << "a reference becomes 0";
  EXPECT_EQ(NumberOf(widths->GetItem(2))->GetAsInteger(), 700);
  TPdfDictionary* descriptor = copy.LookupDictionary(u"FontDescriptor");
  ASSERT_TRUE(descriptor);
  EXPECT_EQ(descriptor->LookupIntegerDef(u"ItalicAngle", 0), -12);
  EXPECT_EQ(descriptor->LookupIntegerDef(u"StemV", 0), 88);
  EXPECT_FALSE(descriptor->ContainsKey(u"Unknown"));

  // A font with two descendants does not load; its copy has none.
  auto* sourceDict = AsDictionary(source.Document.GetPdfObjectManager()->GetObjectByID(8, 0));
  ASSERT_TRUE(sourceDict);
  // The source dictionary is copied straight into a local one that is not added to the document.
  // The copy succeeds and keeps the other keys even though the descendants are dropped.
  TPdfDictionary twoCopy;
  EXPECT_TRUE(dynamic_cast<TPdfFontManager&>(*doc.Manager).CopyFontDictionary(*sourceDict, twoCopy));
  EXPECT_FALSE(twoCopy.ContainsKey(u"DescendantFonts"));
  EXPECT_EQ(twoCopy.LookupNameDef(u"Encoding", u""), u"Identity-H");
}

TEST(FontImport, CidFontsKeepTheirWidthsAndLoseMalformedVerticalDefaults) {
  const test::TPdfFixture fixture = ImportSource();
  test::TOpenedFixture source(fixture);
  ASSERT_TRUE(source.Opened);
  TNewTextDocument doc;
  std::shared_ptr<IFontItem> item = source.Fonts()->GetFontByName(u"/F4");
  ASSERT_TRUE(item);
  std::shared_ptr<IFontItem> imported = doc.Manager->ImportInstalledFont(*item, *source.Manager);
  ASSERT_TRUE(imported);
  TPdfArray* descendants = doc.FontDict(*imported).LookupArray(u"DescendantFonts");
  ASSERT_TRUE(descendants && descendants->GetCount() == 1);
  auto* cidFont = AsDictionary(descendants->GetResolvedItem(0));
  ASSERT_TRUE(cidFont);
  // The DW2 key survives with an empty array, so the malformed numbers are gone but the lookup
  // still finds an array.
  TPdfArray* dw2 = cidFont->LookupArray(u"DW2");
  ASSERT_TRUE(dw2);
  EXPECT_EQ(dw2->GetCount(), 0) << "three numbers";
  TPdfArray* w = cidFont->LookupArray(u"W");
  // The five elements are 1, the inner array, 5, 9 and 400; the inner array counts as one.
  ASSERT_TRUE(w && w->GetCount() == 5);
  EXPECT_EQ(ArrayOf(w->GetResolvedItem(1))->GetCount(), 2);
  EXPECT_EQ(cidFont->LookupNameDef(u"CIDToGIDMap", u""), u"Identity");
  UnicodeString registry;
  ASSERT_TRUE(cidFont->LookupDictionary(u"CIDSystemInfo"));
  EXPECT_TRUE(cidFont->LookupDictionary(u"CIDSystemInfo")->LookupString(u"Ordering", registry));
  EXPECT_EQ(registry, u"Identity");
  EXPECT_EQ(doc.Manager->GetMissingFont(), doc.Manager->GetMissingFont());
}

}  // namespace
}  // namespace vl
