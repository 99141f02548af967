// Font dictionaries of every kind, loaded from small documents through the font manager.
#include <gtest/gtest.h>

#include "FontFixtures.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Filters.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/fonts/PDF.Font.Simple.h"
#include "pdf/fonts/PDF.Font.Type0.h"
#include "pdf/fonts/PDF.Font.Type3.h"

namespace vl {
namespace {

using test::TOpenedFixture;
using test::TPdfFixture;

// One font under /F1, with the objects the text adds after it.
struct TOneFont {
  explicit TOneFont(const std::string& AFont, const std::vector<std::string>& AMore = {}) {
    const int32_t font = fixture.Add(AFont);
    for (const std::string& object : AMore) fixture.Add(object);
    fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  }
  TPdfFixture fixture;
};

TEST(FontDictionaryBase, DescriptorBoxFlagsDifferencesAndWidths) {
  TOneFont one("<< /Type /Font /Subtype /TrueType /BaseFont /Unknown /FirstChar 0 /LastChar 2 /Widths [0 0 0]"
               " /Encoding << /Differences [32 /space /a 65 /A] >> /FontDescriptor 7 0 R >>",
               {"<< /Type /FontDescriptor /Flags 262178 /FontBBox [500 -200 -100 800] >>"});
  TOpenedFixture opened(one.fixture);
  ASSERT_TRUE(opened.Opened);
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetFontByName(u"/F1");
  ASSERT_TRUE(item);
  TPdfDictBaseFont* font = opened.BaseFont(item);
  EXPECT_EQ(font->GetFontBBox().AsString(), u"[-100 -200 500 800 ]");
  TPdfArray* written = font->GetFontDict()->LookupDictionary(u"FontDescriptor")->LookupArray(u"FontBBox");
  EXPECT_EQ(written->GetAsString(), u"[-100 -200 500 800]");
  EXPECT_EQ(font->GetFontFlags(), (TFontDescriptorFlags{TFontDescriptorFlag::ffSerif, TFontDescriptorFlag::ffNonSymbolic,
                                                        TFontDescriptorFlag::ffForceBold}));
  const TStringArray& names = font->GetFontEncoding().GetEncodingArray();
  EXPECT_EQ(names.GetItem(32), u"space");
  EXPECT_EQ(names.GetItem(33), u"a");
  EXPECT_EQ(names.GetItem(65), u"A");
  EXPECT_EQ(font->GetAvgWidth(), 600);
}

TEST(FontDictionaryBase, SaveEncodingAgainstWinAnsi) {
  TOneFont one("<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding >>");
  TOpenedFixture opened(one.fixture);
  TPdfDictBaseFont* font = opened.BaseFont(opened.Fonts()->GetItem(0));
  TStringArray names(256);
  for (int32_t code = 0; code < 256; ++code) names.SetItem(code, WinAnsiEncodingNames[static_cast<size_t>(code)]);
  names.SetItem(128, u"name");
  names.SetItem(200, u"x1");
  names.SetItem(201, u"x2");
  font->SaveEncoding(names);
  TPdfDictionary* encoding = font->GetFontDict()->LookupDictionary(u"Encoding");
  ASSERT_TRUE(encoding);
  UnicodeString base;
  EXPECT_TRUE(encoding->LookupName(u"BaseEncoding", base));
  EXPECT_EQ(base, u"WinAnsiEncoding");
  EXPECT_EQ(encoding->LookupArray(u"Differences")->GetAsString(), u"[128 /name 200 /x1 /x2]");
}

// Without /Widths a standard font takes its metrics by name; a code the encoding leaves undefined takes no
// room, except the word space, which keeps the gap between the words.
TEST(FontDictionaryBase, StandardFontWidthsByName) {
  TOneFont one("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica"
               " /Encoding << /Differences [32 /.notdef 66 /snowman /.notdef] >> >>");
  TOpenedFixture opened(one.fixture);
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
  const struct {
    char Code;
    double Width;
  } cases[] = {{'A', 667}, {'B', 600}, {'C', 0}, {'\0', 0}, {' ', 278}};
  for (const auto& c : cases) {
    int32_t position = 1, code = 0, bytes = 0, unicode = 0;
    double pdf = -1, font = 0;
    item->GetCharacterInfo(RawByteString(1, c.Code), position, code, bytes, unicode, pdf, font);
    EXPECT_EQ(pdf, c.Width) << int(c.Code);
  }
  EXPECT_EQ(test::DecodeText(*item, "A A"), u"A A");
}

// Each standard font takes the names and widths of its own /Encoding, whatever the fonts before it had; a
// name no code table has leaves the standard encoding.
TEST(FontDictionaryBase, StandardFontEncodingsOneAfterAnother) {
  const struct {
    const char* Entries;
    const char16_t* Name39;
    double Width39, Width128;
  } cases[] = {{"/BaseFont /Helvetica /Encoding /WinAnsiEncoding", u"quotesingle", 191, 556},
               {"/BaseFont /Helvetica /Encoding /NoSuchEncoding", u"quoteright", 222, 0},
               {"/BaseFont /Courier /Encoding /WinAnsiEncoding", u"quotesingle", 600, 600},
               {"/BaseFont /Helvetica /Encoding /WinAnsiEncoding", u"quotesingle", 191, 556},
               {"/BaseFont /Helvetica /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [39 /A] >>", u"A", 667,
                556},
               {"/BaseFont /Helvetica", u"quoteright", 222, 0}};
  for (const auto& c : cases) {
    TOneFont one(std::string("<< /Type /Font /Subtype /Type1 ") + c.Entries + " >>");
    TOpenedFixture opened(one.fixture);
    std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
    EXPECT_EQ(opened.BaseFont(item)->GetFontEncoding().GetEncodingArray().GetItem(39), c.Name39) << c.Entries;
    for (const auto& [code, expected] : {std::pair{'\x27', c.Width39}, std::pair{'\x80', c.Width128}}) {
      int32_t position = 1, cid = 0, bytes = 0, unicode = 0;
      double pdf = -1, width = 0;
      item->GetCharacterInfo(RawByteString(1, code), position, cid, bytes, unicode, pdf, width);
      EXPECT_EQ(pdf, expected) << c.Entries << " " << int(static_cast<unsigned char>(code));
    }
  }
}

// Names that are "G" and the hexadecimal Windows code, in a font without program; one other unknown name
// and they are not read so.
TEST(FontDictionaryBase, StandardFontNamesCarryingWindowsCodes) {
  const struct {
    const char* Differences;
    const char16_t* Text;
  } cases[] = {{"1 /G48 /GE9 /G96 /G80 /A", u"H\u00E9\u2013\u20ACA"}, {"1 /G48 /GE9 /G96 /G80 /A /x99", u"    A"}};
  for (const auto& c : cases) {
    TOneFont one(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [") +
                 c.Differences + "] >> >>");
    TOpenedFixture opened(one.fixture);
    EXPECT_EQ(test::DecodeText(*opened.Fonts()->GetItem(0), "\1\2\3\4\5"), c.Text) << c.Differences;
  }
}

// A /ToUnicode stream compressed by a producer that left out /Filter.
TEST(FontDictionaryBase, ToUnicodeInflatedWithoutFilter) {
  TMemoryStream text(
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n1 begincodespacerange <00> <FF> endcodespacerange\n"
      "1 beginbfchar <41> <0058> endbfchar\nendcmap end end"),
      packed;
  FlateEncode(text, packed);
  TPdfFixture fixture;
  const int32_t unicode = fixture.AddStream("", packed.Data());
  const int32_t font =
      fixture.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode " + std::to_string(unicode) + " 0 R >>");
  fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  TOpenedFixture opened(fixture);
  EXPECT_EQ(test::DecodeText(*opened.Fonts()->GetItem(0), "AB"), u"XB");
}

TEST(FontDictionaryBase, SubsetNamesWithSuffix) {
  struct TCase {
    const char16_t *Name, *Suffix, *Expected;
  };
  const TCase cases[] = {{u"ABCDEF+Arial#20Bold", u"X1", u"Arial_Bold_X1"},
                         {u"AbCDEF+Name", u"X1", u"AbCDEF+Name_X1"},
                         {u"Plain#2", u"X1", u"Plain#2_X1"},
                         {u"Name", u"", u"Name"}};
  for (const TCase& c : cases) {
    TPdfDictFontTrueType font(nullptr, nullptr);
    font.SetFontNameParam(c.Suffix);
    font.SetBaseFontname(c.Name);
    EXPECT_EQ(font.GetBaseFontName(), c.Expected) << StringToUTF8(c.Name);
    EXPECT_EQ(font.GetRawBaseFontname(), c.Name);
  }
}

TEST(SimpleFonts, Type1CProgramNameAndType1ProgramAsArial) {
  const std::string cff = test::InstalledCffProgram();
  ASSERT_FALSE(cff.empty());
  TPdfFixture fixture;
  const int32_t program = fixture.AddStream("/Subtype /Type1C", cff);
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontFile3 " + std::to_string(program) + " 0 R >>");
  const int32_t cff_font = fixture.Add("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+My#20Font#281#29 /FontDescriptor " +
                                       std::to_string(descriptor) + " 0 R >>");
  const int32_t type1 = fixture.AddStream(
      "/Length1 10", test::Type1ProgramText("/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
                                            "dup 12 /fi put\ndup 65 /A put\nreadonly def\n"));
  const int32_t type1_descriptor = fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontFile " + std::to_string(type1) + " 0 R >>");
  const int32_t tex = fixture.Add("<< /Type /Font /Subtype /Type1 /BaseFont /QWERTY+CMR10 /FontDescriptor " +
                                  std::to_string(type1_descriptor) + " 0 R >>");
  fixture.SetResources("<< /Font << /F1 " + std::to_string(cff_font) + " 0 R /F2 " + std::to_string(tex) + " 0 R >> >>");
  TOpenedFixture opened(fixture);
  std::shared_ptr<IFonts> fonts = opened.Fonts();
  ASSERT_EQ(fonts->GetCount(), 2);
  TPdfDictBaseFont* first = opened.BaseFont(fonts->GetFontByName(u"/F1"));
  EXPECT_EQ(first->GetFontType(), TPdfFontType::ftType1C);
  EXPECT_EQ(first->GetRawBaseFontname(), u"ABCDEF+My_Font_1_");
  EXPECT_EQ(first->GetBaseFontName().substr(0, 11), u"My_Font_1__");
  EXPECT_EQ(test::DecodeText(*fonts->GetFontByName(u"/F1"), "Sans"), u"Sans");

  std::shared_ptr<IFontItem> second = fonts->GetFontByName(u"/F2");
  EXPECT_EQ(opened.BaseFont(second)->GetBaseFontName(), u"Arial");
  EXPECT_EQ(opened.BaseFont(second)->GetRawBaseFontname(), u"QWERTY+CMR10");  // what the exports name
  EXPECT_FALSE(second->GetIsSubset());
  // Without /Widths the widths are Helvetica's; the program's built-in encoding names code 12.
  int32_t code = 0, bytes = 0, unicode = 0;
  double pdf = 0, font = 0;
  int32_t position = 1;
  second->GetCharacterInfo("A", position, code, bytes, unicode, pdf, font);
  EXPECT_EQ(pdf, 667);
  EXPECT_EQ(test::DecodeText(*second, "\x0c" "A"), u"\xFB01" u"A");
}

// A standard font's program under /FontFile without /Widths keeps that standard font's widths.
TEST(SimpleFonts, Type1ProgramOfAStandardFontKeepsItsWidths) {
  TPdfFixture fixture;
  const int32_t program = fixture.AddStream("/Length1 10", test::Type1ProgramText(
      "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\ndup 113 /theta put\nreadonly def\n"));
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /Flags 4 /FontFile " + std::to_string(program) + " 0 R >>");
  const int32_t font = fixture.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Symbol /FontDescriptor " +
                                   std::to_string(descriptor) + " 0 R >>");
  fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  TOpenedFixture opened(fixture);
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
  int32_t position = 1, code = 0, bytes = 0, unicode = 0;
  double pdf = 0, width = 0;
  item->GetCharacterInfo("q", position, code, bytes, unicode, pdf, width);
  EXPECT_EQ(pdf, 521);  // theta
}

TEST(SimpleFonts, FontFile3HoldingType1IsRenamed) {
  TPdfFixture fixture;
  const int32_t program = fixture.AddStream("/Subtype /Type1C", test::Type1ProgramText(
      "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\ndup 113 /theta put\nreadonly def\n"));
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /FontFile3 " + std::to_string(program) + " 0 R >>");
  const int32_t font = fixture.Add("<< /Type /Font /Subtype /Type1 /BaseFont /T1 /FontDescriptor " + std::to_string(descriptor) + " 0 R >>");
  fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  TOpenedFixture opened(fixture);
  ASSERT_EQ(opened.Fonts()->GetCount(), 1);
  auto* dict = static_cast<TPdfDictionary*>(opened.Document.GetPdfObjectManager()->GetObjectByID(descriptor, 0));
  EXPECT_TRUE(dict->ContainsKey(u"FontFile"));
  EXPECT_FALSE(dict->ContainsKey(u"FontFile3"));
  TPdfStream* stream = nullptr;
  ASSERT_TRUE(dict->LookupStream(u"FontFile", stream));
  EXPECT_FALSE(stream->GetDictionary()->ContainsKey(u"Subtype"));
}

// A program that does not load, or is empty, leaves the font its dictionary describes: its widths, and
// the name the exports describe the face by.
TEST(SimpleFonts, AProgramThatDoesNotLoadLeavesTheDescribedFont) {
  for (const std::string& program : {std::string("not a font program"), std::string()}) {
    TPdfFixture fixture;
    const int32_t stream = fixture.AddStream("/Subtype /Type1C", program);
    const int32_t descriptor =
        fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontWeight 700 /FontFile3 " + std::to_string(stream) + " 0 R >>");
    const int32_t font = fixture.Add("<< /Type /Font /Subtype /Type1 /BaseFont /SSHIDR+Optima-Bold /FirstChar 97 "
                                     "/LastChar 98 /Widths [512 640] /Encoding /WinAnsiEncoding /FontDescriptor " +
                                     std::to_string(descriptor) + " 0 R >>");
    fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
    TOpenedFixture opened(fixture);
    ASSERT_EQ(opened.Fonts()->GetCount(), 1) << program;
    std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
    EXPECT_EQ(opened.BaseFont(item)->GetRawBaseFontname(), u"SSHIDR+Optima-Bold");
    EXPECT_FALSE(item->GetIsSubset());
    int32_t position = 1, code = 0, bytes = 0, unicode = 0;
    double pdf = 0, width = 0;
    item->GetCharacterInfo("b", position, code, bytes, unicode, pdf, width);
    EXPECT_EQ(pdf, 640);
    EXPECT_EQ(test::DecodeText(*item, "ab"), u"ab");
  }
}

TEST(SimpleFonts, SymbolicSubsetWithUnicodeCmapOnlyKeepsItsText) {
  const std::string program = test::InstalledTrueTypeWithUnicodeCmapOnly();
  TPdfFixture fixture;
  const int32_t stream = fixture.AddStream("/Length1 " + std::to_string(program.size()), program);
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /Flags 4 /FontFile2 " + std::to_string(stream) + " 0 R >>");
  const int32_t font = fixture.Add("<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /FirstChar 32 /LastChar 122"
                                   " /FontDescriptor " + std::to_string(descriptor) + " 0 R >>");
  fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  TOpenedFixture opened(fixture);
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
  EXPECT_EQ(opened.BaseFont(item)->GetFontEncoding().GetTTCmap(), T_tt_cmap_type::cmt_3_1);
  EXPECT_EQ(test::DecodeText(*item, "Hello"), u"Hello");
}

TEST(SimpleFonts, SymbolicProgramCodesReachTheCharsetAsBytes) {
  TTrueTypeSfntWrapper font;
  font.Initialize(TOTFOutlineType::otfTrueType);
  font.GetMaxp()->FNumGlyphs = 3;
  font.GetHmtx()->SetNumGlyphs(3);
  auto* cmap = new TCMapItemFormat4();
  cmap->FPlatformID = 3;
  cmap->FEncodingID = 0;
  cmap->AddCharCode(0xF041, 1);
  cmap->AddCharCode(0xF0FF, 2);
  font.GetCmap()->AddCMap(cmap);
  std::vector<std::vector<int32_t>> codes;
  VisitCodedGlyphs(font, true, [&codes](const TSfntGlyph& g) { codes.push_back(*g.Codes); });
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[1], std::vector<int32_t>{0x41});
  EXPECT_EQ(codes[2], std::vector<int32_t>{0xFF});
}

TEST(SimpleFonts, AddingMoreCharactersThanFreeCodesWritesNothing) {
  std::string differences = "1", widths;
  for (int32_t code = 1; code < 256; ++code) {
    differences += " /g" + std::to_string(code);
    widths += code == 100 || code == 200 ? " 0" : " 500";
  }
  TOneFont one("<< /Type /Font /Subtype /TrueType /BaseFont /Unknown /FirstChar 1 /LastChar 255 /Widths [" + widths +
               "] /Encoding << /Differences [" + differences + "] >> >>");
  TOpenedFixture opened(one.fixture);
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
  TPdfDictionary* dict = opened.BaseFont(item)->GetFontDict();
  const UnicodeString before = dict->LookupDictionary(u"Encoding")->LookupArray(u"Differences")->GetAsString();
  EXPECT_FALSE(item->AddCharactersToEncoding({{0x3B1, 500}, {0x3B2, 500}, {0x3B3, 500}}));
  EXPECT_EQ(dict->LookupDictionary(u"Encoding")->LookupArray(u"Differences")->GetAsString(), before);
  EXPECT_TRUE(item->AddCharactersToEncoding({{0x3B1, 500}, {0x3B2, 500}}));
}

TEST(CompositeFonts, WidthArrays) {
  const auto parse = [](const std::string& AArray) {
    TPdfFixture fixture;
    fixture.Add(AArray);
    TOpenedFixture opened(fixture);
    TCIDWidths widths;
    InitializeWidths(static_cast<TPdfArray*>(opened.Document.GetPdfObjectManager()->GetObjectByID(6, 0)), widths);
    return widths;
  };
  const TCIDWidths widths = parse("[1 [500 600] 10 20 300]");
  EXPECT_EQ(widths.GetCharWidth(1), 500);
  EXPECT_EQ(widths.GetCharWidth(2), 600);
  EXPECT_EQ(widths.GetCharWidth(10), 300);
  EXPECT_EQ(widths.GetCharWidth(20), 300);
  EXPECT_THROW(parse("[1 2]"), Exception);
  EXPECT_THROW(parse("[1 (a)]"), Exception);
}

std::string CidFont(const std::string& ADescendant, const std::string& AType0Extra) {
  return "<< /Type /Font /Subtype /Type0 /BaseFont /Test " + AType0Extra + " /DescendantFonts [" + ADescendant + "] >>";
}

TEST(CompositeFonts, DefaultCMapSystemInfoArrayAndCidToGidMap) {
  const std::string program = test::ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  TPdfFixture fixture;
  const int32_t stream = fixture.AddStream("", program);
  const int32_t map = fixture.AddStream("", std::string("\0\0\0\5\0\5", 6));
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontFile2 " + std::to_string(stream) + " 0 R >>");
  const int32_t cid = fixture.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Test /CIDSystemInfo [<< /Registry (Adobe)"
                                  " /Ordering (Identity) /Supplement 0 >>] /CIDToGIDMap " + std::to_string(map) +
                                  " 0 R /FontDescriptor " + std::to_string(descriptor) + " 0 R >>");
  const int32_t font = fixture.Add(CidFont(std::to_string(cid) + " 0 R", ""));
  fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  TOpenedFixture opened(fixture);
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
  auto* type0 = static_cast<TPdfDictFontType0*>(opened.BaseFont(item));
  EXPECT_EQ(type0->GetCmapName(), u"Identity-H");
  EXPECT_EQ(type0->GetDescendantFont()->GetRegistry(), u"Adobe");
  EXPECT_EQ(type0->GetDescendantFont()->GetOrdering(), u"Identity");
  const TPdfEncoding& encoding = type0->GetFontEncoding();
  ASSERT_GT(encoding.NumCharsetEntries(), 5);
  EXPECT_EQ(encoding.GetCharsetEntry(5)->GetFontFileCharcodes(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(encoding.GetCharsetEntry(4)->GetFontFileCharcodes(), (std::vector<int32_t>{0}));
}

TEST(CompositeFonts, CffInFontFile2LoadsAsCIDFontType0) {
  const std::string cff = test::InstalledCffProgram();
  TPdfFixture fixture;
  const int32_t stream = fixture.AddStream("", cff);
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /FontFile2 " + std::to_string(stream) + " 0 R >>");
  const int32_t cid = fixture.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Test /FontDescriptor " +
                                  std::to_string(descriptor) + " 0 R >>");
  const int32_t font = fixture.Add(CidFont(std::to_string(cid) + " 0 R", "/Encoding /Identity-H"));
  fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  TOpenedFixture opened(fixture);
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
  auto* type0 = static_cast<TPdfDictFontType0*>(opened.BaseFont(item));
  EXPECT_NE(dynamic_cast<TCIDFontType0*>(type0->GetDescendantFont()), nullptr);
  TPdfObjectManager* objects = opened.Document.GetPdfObjectManager();
  UnicodeString subtype;
  static_cast<TPdfDictionary*>(objects->GetObjectByID(cid, 0))->LookupName(u"Subtype", subtype);
  EXPECT_EQ(subtype, u"CIDFontType0");
  EXPECT_TRUE(static_cast<TPdfDictionary*>(objects->GetObjectByID(descriptor, 0))->ContainsKey(u"FontFile3"));
}

TEST(CompositeFonts, CodeKeyedToUnicodeThroughACMapThatIsNoIdentity) {
  const std::string program = test::ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Test def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n1 begincidchar <41> 36 endcidchar\nendcmap end end";
  const std::string to_unicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n1 begincodespacerange <00> <FF> endcodespacerange\n"
      "1 beginbfchar <41> <0058> endbfchar\nendcmap end end";
  TPdfFixture fixture;
  const int32_t stream = fixture.AddStream("", program);
  const int32_t encoding = fixture.AddStream("/Type /CMap", cmap);
  const int32_t unicode = fixture.AddStream("", to_unicode);
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontFile2 " + std::to_string(stream) + " 0 R >>");
  const int32_t cid = fixture.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Test /FontDescriptor " +
                                  std::to_string(descriptor) + " 0 R >>");
  const int32_t font = fixture.Add(CidFont(std::to_string(cid) + " 0 R", "/Encoding " + std::to_string(encoding) +
                                                                          " 0 R /ToUnicode " + std::to_string(unicode) + " 0 R"));
  fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  TOpenedFixture opened(fixture);
  EXPECT_EQ(test::DecodeText(*opened.Fonts()->GetItem(0), "A"), u"X");
}

// /ToUnicode /Identity-H, a name where a stream belongs: the codes are their own Unicode values, also
// for a font whose installed namesake would otherwise lend its glyph order.
// An Identity-H composite font named ABase over a TrueType descendant; the descriptor holds ADescriptorEntries.
void AddIdentityTrueTypeFont(TPdfFixture& AFixture, const std::string& ABase, const std::string& ADescriptorEntries,
                             const std::string& AType0Extra) {
  const int32_t descriptor = AFixture.Add("<< /Type /FontDescriptor " + ADescriptorEntries + " >>");
  const int32_t cid = AFixture.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + ABase +
                                   " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                   " /FontDescriptor " + std::to_string(descriptor) + " 0 R >>");
  const int32_t font = AFixture.Add("<< /Type /Font /Subtype /Type0 /BaseFont /" + ABase + " /Encoding /Identity-H " +
                                    AType0Extra + " /DescendantFonts [" + std::to_string(cid) + " 0 R] >>");
  AFixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
}

TEST(CompositeFonts, ToUnicodeNamedIdentityGivesTheCodes) {
  const std::string program = test::ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  for (const bool embedded : {true, false}) {
    TPdfFixture fixture;
    std::string descriptor_entries = "/Flags 32";
    if (embedded) descriptor_entries += " /FontFile2 " + std::to_string(fixture.AddStream("", program)) + " 0 R";
    AddIdentityTrueTypeFont(fixture, "TimesNewRomanPS-BoldMT", descriptor_entries, "/ToUnicode /Identity-H");
    TOpenedFixture opened(fixture);
    EXPECT_EQ(test::DecodeText(*opened.Fonts()->GetItem(0), std::string("\0V\0\xFD\1\x1B", 6)), u"V\u00FD\u011B")
        << (embedded ? "embedded" : "not embedded");
  }
}

// Shaped scripts map one glyph to a whole word and the word's other glyphs to an empty destination.
TEST(CompositeFonts, EmptyToUnicodeDestinationGivesNoText) {
  TPdfFixture fixture;
  const int32_t program = fixture.AddStream("", test::ReadFileBytes(test::kLiberationSansPath));
  const int32_t map = fixture.AddStream(
      "", "begincmap\n1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
          "3 beginbfchar <0044> <0061> <0045> <> <0046> <006200630064> endbfchar\nendcmap");
  AddIdentityTrueTypeFont(fixture, "ABCDEF+LiberationSans", "/Flags 32 /FontFile2 " + std::to_string(program) + " 0 R",
                          "/ToUnicode " + std::to_string(map) + " 0 R");
  TOpenedFixture opened(fixture);
  EXPECT_EQ(test::DecodeText(*opened.Fonts()->GetItem(0), std::string("\0\x44\0\x45\0\x46", 6)), u"abcd");
}

// Without a program or a /ToUnicode map the codes are glyph numbers of the installed font that serves the name,
// here through the alias that puts Liberation Serif in place of Times New Roman.
TEST(CompositeFonts, NonEmbeddedIdentityFontReadsTheAliasedInstalledFont) {
  TPdfFixture fixture;
  AddIdentityTrueTypeFont(fixture, "TimesNewRoman", "/FontName /TimesNewRoman /Flags 34", "");
  TOpenedFixture opened(fixture);
  EXPECT_EQ(test::DecodeText(*opened.Fonts()->GetItem(0), std::string("\0\x39\0\x52\0\x4F\0\x58\0\x50\0\x48\0\x56", 14)),
            u"Volumes");
}

TEST(CompositeFonts, NonEmbeddedEucCMapUsesTheCollectionMap) {
  TOneFont one(CidFont("7 0 R", "/Encoding /EUC-H"),
               {"<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << /Registry (Adobe)"
                    " /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 8 0 R >>",
                "<< /Type /FontDescriptor /FontName /Ryumin-Light /Flags 4 >>"});
  TOpenedFixture opened(one.fixture);
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
  EXPECT_EQ(test::DecodeText(*item, "\xA4\xA2\xA4\xA4"), u"あい");
  int32_t position = 1, code = 0, bytes = 0, unicode = 0;
  double pdf = 0, font = 0;
  item->GetCharacterInfo("\xA4\xA2", position, code, bytes, unicode, pdf, font);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(bytes, 2);
}

// Differences names that neither the glyph list nor the program knows reach the glyph of their /ToUnicode value.
TEST(TrueTypeFonts, UnknownGlyphNameFindsTheGlyphOfItsUnicode) {
  TPdfFixture fixture;
  const std::string program = test::InstalledTrueTypeWithUnicodeCmapOnly();
  const int32_t file = fixture.AddStream("/Length1 " + std::to_string(program.size()), program);
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontFile2 " + std::to_string(file) + " 0 R >>");
  const int32_t map = fixture.AddStream("", "begincmap\n1 begincodespacerange <00> <FF> endcodespacerange\n"
                                            "1 beginbfchar <41> <0042> endbfchar\nendcmap");
  const int32_t font = fixture.Add(
      "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /FirstChar 65 /LastChar 67 /Widths [667 556 556]"
      " /Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [65 /g5167 /g2 /C] >> /ToUnicode " +
      std::to_string(map) + " 0 R /FontDescriptor " + std::to_string(descriptor) + " 0 R >>");
  fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  TOpenedFixture opened(fixture);
  EXPECT_EQ(test::DecodeText(*opened.Fonts()->GetItem(0), "ABC"), u"BC");
}

// A program without glyph names whose only subtable the rules of simple fonts do not read, Unicode
// filed as (0,3): the codes take the text of their names, as without a program.
TEST(TrueTypeFonts, ProgramWithoutAReadableSubtableGivesTheTextOfTheEncodingsNames) {
  TPdfFixture fixture;
  const std::string program = test::InstalledTrueTypeWithUnicodeCmapOnly(0, 3, true);
  const int32_t file = fixture.AddStream("/Length1 " + std::to_string(program.size()), program);
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontFile2 " + std::to_string(file) + " 0 R >>");
  const int32_t font = fixture.Add(
      "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /FirstChar 32 /LastChar 233 /Encoding "
      "/WinAnsiEncoding /FontDescriptor " + std::to_string(descriptor) + " 0 R >>");
  fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  TOpenedFixture opened(fixture);
  EXPECT_EQ(test::DecodeText(*opened.Fonts()->GetItem(0), "Hi \xE9t\xE9"), u"Hi été");
}

// A simple TrueType subset over one code-keyed cmap subtable, without glyph names.
std::unique_ptr<TOpenedFixture> OpenCodeCmapFont(TPdfFixture& AFixture, const std::string& AProgram,
                                                 const std::string& AFontEntries) {
  const int32_t file = AFixture.AddStream("/Length1 " + std::to_string(AProgram.size()), AProgram);
  const int32_t descriptor = AFixture.Add("<< /Type /FontDescriptor /Flags 4 /FontFile2 " + std::to_string(file) + " 0 R >>");
  const int32_t font = AFixture.Add("<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans " + AFontEntries +
                                    " /FontDescriptor " + std::to_string(descriptor) + " 0 R >>");
  AFixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  return std::make_unique<TOpenedFixture>(AFixture);
}

// Subsets whose (1,0) subtable is keyed by the PDF codes, not by the Mac codes of the encoding's names:
// code 233 (eacute, Mac code 142) finds its glyph at 233. The glyph is also the one the Mac code of
// Egrave (233) reaches from code 200, and each code keeps its own text.
// Without /Widths the glyphs of an installed TrueType font would all stand at one place.
TEST(TrueTypeFonts, NonEmbeddedFontWithoutWidthsTakesStandardWidths) {
  std::string given = "/FirstChar 32 /LastChar 72 /Widths [300";
  for (int code = 33; code < 72; ++code) given += " 0";
  given += " 700]";
  const struct {
    std::string Entries;
    double H, Space;
  } cases[] = {{"/BaseFont /Tahoma /Encoding /WinAnsiEncoding", 722, 278},
               {"/BaseFont /CourierNew /Encoding /WinAnsiEncoding", 600, 600},
               {"/BaseFont /Tahoma /FirstChar 32 /LastChar 255", 722, 278},
               {"/BaseFont /Tahoma " + given, 700, 300}};
  for (const auto& c : cases) {
    TOneFont one("<< /Type /Font /Subtype /TrueType " + c.Entries + " >>");
    TOpenedFixture opened(one.fixture);
    std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
    for (const auto& [code, expected] : {std::pair{'H', c.H}, std::pair{' ', c.Space}}) {
      int32_t position = 1, cid = 0, bytes = 0, unicode = 0;
      double pdf = -1, width = 0;
      item->GetCharacterInfo(RawByteString(1, code), position, cid, bytes, unicode, pdf, width);
      EXPECT_EQ(pdf, expected) << c.Entries << " " << code;
    }
  }
}

TEST(TrueTypeFonts, MacSubtableKeyedByThePdfCodes) {
  TPdfFixture fixture;
  std::unique_ptr<TOpenedFixture> opened = OpenCodeCmapFont(
      fixture, test::InstalledTrueTypeWithCodeCmap(1, {{0x41, u'A'}, {0xE9, u'é'}}), "/Encoding /WinAnsiEncoding");
  EXPECT_EQ(test::DecodeText(*opened->Fonts()->GetItem(0), "A\xE9\xC8"), u"AéÈ");
}

// A symbolic (3,0) program with nothing that names its glyphs reads a drawn glyph's code as its text,
// also the space code whose display code the blank glyph holds; the blank glyph itself reads as a space.
// Codes 128 to 159 read as WinAnsi, not as control characters.
TEST(TrueTypeFonts, SymbolicProgramWithoutNamesReadsTheCodes) {
  TPdfFixture fixture;
  std::unique_ptr<TOpenedFixture> opened = OpenCodeCmapFont(
      fixture,
      test::InstalledTrueTypeWithCodeCmap(
          0, {{0xF020, u'I'}, {0xF048, u'H'}, {0xF02A, u' '}, {0xF089, u'\u2030'}, {0xF099, u'\u2122'}}),
      "");
  EXPECT_EQ(test::DecodeText(*opened->Fonts()->GetItem(0), "H *\x89\x99"), u"H  \u2030\u2122");
}

// One glyph that two CIDs select, with a /ToUnicode value for each or for the first only.
TEST(CompositeFonts, GlyphSharedByTwoCidsGivesEachItsText) {
  struct TCase {
    const char* Map;
    const char16_t* Text;
  } const cases[] = {{"2 beginbfchar <0001> <0041> <0002> <0411> endbfchar", u"AБA"},
                     {"1 beginbfchar <0001> <0041> endbfchar", u"AAA"}};
  for (const TCase& c : cases) {
    TPdfFixture fixture;
    const int32_t program = fixture.AddStream("", test::ReadFileBytes(test::kLiberationSansPath));
    const int32_t gid = fixture.AddStream("", std::string("\0\0\0\x24\0\x24", 6));
    const int32_t map = fixture.AddStream(
        "", std::string("begincmap\n1 begincodespacerange <0000> <FFFF> endcodespacerange\n") + c.Map + "\nendcmap");
    const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontFile2 " + std::to_string(program) + " 0 R >>");
    const int32_t cid = fixture.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+LiberationSans /CIDSystemInfo"
                                    " << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /CIDToGIDMap " +
                                    std::to_string(gid) + " 0 R /FontDescriptor " + std::to_string(descriptor) + " 0 R >>");
    const int32_t font = fixture.Add(CidFont(std::to_string(cid) + " 0 R", "/Encoding /Identity-H /ToUnicode " +
                                                                            std::to_string(map) + " 0 R"));
    fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
    TOpenedFixture opened(fixture);
    EXPECT_EQ(test::DecodeText(*opened.Fonts()->GetItem(0), std::string("\0\1\0\2\0\1", 6)), c.Text) << c.Map;
  }
}

// A /ToUnicode destination of one surrogate pair is that one character, whatever the font kind.
TEST(ToUnicodeMaps, OneCharacterBeyondTheFirstPlane) {
  const std::string simple_map =
      "begincmap\n1 begincodespacerange <00> <FF> endcodespacerange\n"
      "2 beginbfchar <41> <D835DC00> <42> <D835DC00D835DC01> endbfchar\nendcmap";
  const std::string composite_map =
      "begincmap\n1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
      "1 beginbfrange <0024> <0025> <D835DC00> endbfrange\nendcmap";
  const std::string liberation = test::ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  struct TCase {
    const char* Kind;
    std::string Font;  // object 7 is the map, object 8 a program where the font has one
    std::string Program;
    RawByteString Shown;
    std::u16string Text;
  };
  const TCase cases[] = {
      {"standard font", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 7 0 R >>", "", "AC", u"\U0001D400C"},
      {"embedded TrueType",
       "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /FirstChar 32 /LastChar 122 /ToUnicode 7 0 R"
       " /FontDescriptor 9 0 R >>",
       test::InstalledTrueTypeWithUnicodeCmapOnly(), "ABC", u"\U0001D400\U0001D400\U0001D401C"},
      {"Type 3",
       "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 1000 1000] /CharProcs << /A 8 0 R"
       " /C 8 0 R >> /Encoding << /Differences [65 /A 67 /C] >> /FirstChar 65 /LastChar 67 /Widths [500 0 500]"
       " /ToUnicode 7 0 R >>",
       "500 0 d0", "AC", u"\U0001D400C"},
      {"embedded CIDFontType2",
       CidFont("10 0 R", "/Encoding /Identity-H /ToUnicode 7 0 R"), liberation, RawByteString("\0\x24\0\x25", 4),
       u"\U0001D400\U0001D401"},
  };
  for (const TCase& c : cases) {
    TPdfFixture fixture;
    const int32_t font = fixture.Add(c.Font);
    fixture.AddStream("", c.Kind == std::string("embedded CIDFontType2") ? composite_map : simple_map);
    fixture.AddStream("/Length1 " + std::to_string(c.Program.size()), c.Program);
    fixture.Add("<< /Type /FontDescriptor /Flags 4 /FontFile2 8 0 R >>");
    fixture.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Test /CIDSystemInfo << /Registry (Adobe)"
                " /Ordering (Identity) /Supplement 0 >> /FontDescriptor 9 0 R >>");
    fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
    TOpenedFixture opened(fixture);
    EXPECT_EQ(test::DecodeText(*opened.Fonts()->GetItem(0), c.Shown), c.Text) << c.Kind;
  }
}

TEST(Type3Fonts, MatrixBoxNamesAndGlyphHeights) {
  struct TCase {
    const char* Box;
    const char* Procs;
    int32_t First, Second;
  };
  const TCase cases[] = {{"[0 -20 80 70]", "/zz1 8 0 R /zz2 8 0 R", -1, -1},
                         {"[80 70 0 -20]", "/g65 8 0 R /g66 8 0 R", 65, 66},
                         {"[0 -20 80 70]", "/A 8 0 R /g66 8 0 R", 0x41, -1}};
  for (const TCase& c : cases) {
    TOneFont one(std::string("<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FontBBox ") + c.Box +
                     " /CharProcs << " + c.Procs + " >> /Encoding << /Differences [65 /A] >> /FirstChar 65 /LastChar 65"
                     " /Widths [50] >>",
                 {"", ""});
    one.fixture.SetObject(7, "<< >>");
    one.fixture.SetStream(8, "50 0 0 -10 50 90 d1 0 0 m");
    TOpenedFixture opened(one.fixture);
    std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
    auto* font = static_cast<TPdfDictFontType3*>(opened.BaseFont(item));
    EXPECT_EQ(font->GetFontBBox().AsString(), u"[0 -200 800 700 ]");
    EXPECT_EQ(font->GetAscent(), 700);
    EXPECT_EQ(font->GetDescent(), -200);
    TType3GlyphCache& cache = font->GetGlyphCache();
    ASSERT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.GetGlyph(0)->GetUniCode(), c.First) << c.Procs;
    EXPECT_EQ(cache.GetGlyph(1)->GetUniCode(), c.Second) << c.Procs;
    EXPECT_EQ(cache.GetGlyph(0)->GetHeight(), 100);
    EXPECT_GT(cache.GetGlyph(0)->GetPostscriptList()->GetCommandCount(), 1);
    EXPECT_EQ(item->GetType3GlyphCache(), &cache);
  }
  EXPECT_EQ(TType3GlyphCache().AsString(), u"");
}

TEST(Type3Fonts, GlyphsByCodeAndByName) {
  TOneFont one("<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 1000 1000]"
               " /CharProcs << /A 7 0 R /B 7 0 R >> /Encoding << /Differences [65 /A /B /A 70 /C] >> /FirstChar 65"
               " /LastChar 70 /Widths [500 500 500 0 0 500] >>",
               {""});
  one.fixture.SetStream(7, "500 0 d0 0 0 m");
  TOpenedFixture opened(one.fixture);
  TType3GlyphCache& cache = static_cast<TPdfDictFontType3*>(opened.BaseFont(opened.Fonts()->GetItem(0)))->GetGlyphCache();
  const struct {
    int32_t Code;
    const char16_t* Name;  // nullptr: no glyph
  } cases[] = {{65, u"A"}, {66, u"B"}, {67, u"A"}, {68, nullptr}, {70, nullptr}, {65, u"A"}, {68, nullptr}};
  for (const auto& c : cases) {
    TType3Glyph* glyph = cache.GetGlyphByCharcode(c.Code);
    EXPECT_EQ(glyph, c.Name ? cache.Find(c.Name) : nullptr) << c.Code;
    EXPECT_EQ(cache.HasGlyph(c.Code), c.Name != nullptr) << c.Code;
    EXPECT_EQ(cache.GetGlyphProcedure(c.Code) != nullptr, c.Name != nullptr) << c.Code;
  }
  ASSERT_NE(cache.Find(u"B"), nullptr);
  EXPECT_EQ(cache.Find(u"B")->GetCharName(), u"B");
  EXPECT_EQ(cache.Find(u"C"), nullptr);
}

}  // namespace
}  // namespace vl
