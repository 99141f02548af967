// Embedded subsets replaced by the installed fonts that hold the same glyphs.
#include <gtest/gtest.h>

#include "../../../tools/FontDump.h"
#include "../../fonts/Type1TestSupport.h"
#include "FontFixtures.h"
#include "TestSupport.h"
#include "pdf/fonts/Font.Type1Embedded.h"
#include "pdf/fonts/PDF.Font.Type0.h"
#include "pdf/fonts/PDF.FontRepair.h"
#include "pdf/fonts/PDF.SubsetReplace.TrueType.h"
#include "pdf/fonts/PDF.SubsetReplace.Type1.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// The tests read this file both as the installed font and as the program they embed in composite
// fixtures, so a glyph number means the same glyph on both sides there.
const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The fixture's font program has its glyphs renumbered, so a glyph index from it must not be used
// in the installed font without going through the mapping.
fs::path DejaVuSubsetPdf() { return fs::path(test::SourceDir()) / "tests/pdf/fonts/fixtures/dejavu-subset.pdf"; }

std::unique_ptr<TTrueTypeSfntWrapper> LoadSfnt(const std::string& ABytes) {
  auto font = std::make_unique<TTrueTypeSfntWrapper>();
  TMemoryStream data(ABytes);
  font->LoadFromStream(data);
  return font;
}

// Turns an edited wrapper back into bytes. An edit to a table reaches a document only when these
// bytes are put into its font stream.
std::string SavedSfnt(TTrueTypeSfntWrapper& AFont) {
  TMemoryStream out;
  AFont.SaveToStream(out);
  return out.Data();
}

// Opens the fixture and sets the replacement switch before a font is loaded; fonts come in later,
// through Font() or Words(). The constructor uses EXPECT because the fatal ASSERT macros return
// from the function and do not compile in a constructor.
struct TSubsetDocument {
  explicit TSubsetDocument(bool AReplace) {
    EXPECT_TRUE(Document.OpenDocument(UTF8ToString(DejaVuSubsetPdf().string()), true));
    Manager = PdfFontManagerOf(Document.GetPdfFontManager());
    Manager->SetReplaceSubsetFont(AReplace);
  }
  TPdfDictionary* FontDict() {
    return Document.GetPages()->GetPageAttributes(0)->GetResources()->LookupDictionary(u"Font")->LookupDictionary(u"F2+0");
  }
  // The embedded program, to edit before the fonts load.
  TPdfStream* Program() { return FontDict()->LookupDictionary(u"FontDescriptor")->LookupStream(u"FontFile2", Program_), Program_; }
  // The manager is asked for the name with its leading slash, "/F2+0", while the dictionary lookup
  // above uses the bare key "F2+0".
  std::shared_ptr<IFontItem> Font() {
    return Manager->AddFontResource(Document.GetPages()->GetPageAttributes(0)->GetResources())->GetFontByName(u"/F2+0");
  }
  // Returns the words of the first page only. A walk without pages gives an empty list, so a
  // caller has to rule that out before it compares two results, since two empty lists are equal.
  std::vector<UnicodeString> Words() {
    fontdump::TFontDumpWalker walker(Document);
    walker.Walk();
    return walker.PageWords.empty() ? std::vector<UnicodeString>() : walker.PageWords[0];
  }

  TPdfDocument Document;
  std::shared_ptr<IPdfFontManager> Manager;
  // Null until Program() passes it to LookupStream as the out parameter; Program() then returns
  // this field, not the result of the lookup.
  TPdfStream* Program_ = nullptr;
};

// Each call builds a new context and a new replacer, so two calls share only the document's
// managers. A test that wants to carry something from one comparison to the next has to keep the
// replacer itself.
TTrueTypeSubsetReplacer Replacer(TPdfDocument& ADocument) {
  TSubsetReplaceContext context;
  context.ObjectManager = ADocument.GetPdfObjectManager();
  context.FontManager = ADocument.GetPdfFontManager();
  context.Progress = std::make_shared<TPdfProgressObject>();
  return TTrueTypeSubsetReplacer(context);
}

// A tag is exactly six capital letters and a plus sign. Five letters, small letters, seven letters
// or no tag at all leave the name as it was.
TEST(SubsetReplace, SubsetTags) {
  EXPECT_EQ(RemoveSubsetTag(u"ABCDEF+Arial"), u"Arial");
  for (const char16_t* kept : {u"ABCDE+Arial", u"abcdef+Arial", u"ABCDEFG+Arial", u"Arial"})
    EXPECT_EQ(RemoveSubsetTag(kept), kept);
}

TEST(SubsetReplace, DejaVuSubsetIsReplacedByTheInstalledFont) {
  // The baseline: the same page read through the embedded subset, with replacement off.
  TSubsetDocument plain(false);
  const std::vector<UnicodeString> expected = plain.Words();
  // Without this check an empty baseline would let the word comparison below pass on a page that
  // gave no text.
  ASSERT_FALSE(expected.empty());

  TSubsetDocument replaced(true);
  std::shared_ptr<IFontItem> font = replaced.Font();
  ASSERT_TRUE(font);
  TPdfDictBaseFont* base = font->GetPdfFontItem()->GetBaseFont();
  EXPECT_TRUE(base->GetIsSystemFont());
  EXPECT_EQ(base->GetFontType(), TPdfFontType::ftType0);
  // The name is that of the installed font, with its space, and no longer the tagged name from the
  // PDF.
  EXPECT_EQ(base->GetBaseFontName(), u"DejaVu Sans");
  EXPECT_EQ(font->GetOriginalFont(), nullptr);  // every glyph has a code in the installed font
  EXPECT_EQ(replaced.Words(), expected);

  // The subset numbers its glyphs anew, so its glyphs are found through the width table.
  TSubsetDocument compared(false);
  // A third document with replacement off, because the comparison needs a base font that still
  // carries its embedded file.
  TPdfDictBaseFont& subset = *compared.Font()->GetPdfFontItem()->GetBaseFont();
  auto embedded = LoadSfnt(subset.GetFontFile()->GetDecodedStream()->Data());
  auto installed = LoadSfnt(test::ReadFileBytes(kDejaVuSans));
  std::vector<TGlyphMappingData> mapping;
  bool keep = false;
  // The mapping is indexed by the glyph number in the embedded program, and GlyphIndex in an entry
  // is the number in the installed one.
  ASSERT_TRUE(Replacer(compared.Document).CompareGlyphs(subset, *embedded, *installed, mapping, keep));
  const int32_t own = embedded->GetCmap()->GetGlyphIndex('W');
  // The two programs number 'W' differently, which proves that the next check cannot pass by
  // copying glyph numbers across.
  EXPECT_NE(own, installed->GetCmap()->GetGlyphIndex('W'));
  EXPECT_EQ(mapping[static_cast<size_t>(own)].GlyphIndex, installed->GetCmap()->GetGlyphIndex('W'));
  // The codes keep the subset's PDF widths.
  int32_t unicode = 0, width = 0, plainUnicode = 0, plainWidth = 0;
  // Compares the replaced font with the plain document's font, so the width has to come through
  // the replacement unchanged.
  ASSERT_TRUE(font->GetUnicodeAndPdfWidth('W', unicode, width));
  ASSERT_TRUE(plain.Font()->GetUnicodeAndPdfWidth('W', plainUnicode, plainWidth));
  EXPECT_EQ(unicode, 'W');
  EXPECT_EQ(width, plainWidth);
}

TEST(SubsetReplace, ChangedGlyphLeavesTheFontMarked) {
  TSubsetDocument document(true);
  // The program has to be edited before Font() is called below, since that call loads the font and
  // compares its glyphs.
  TPdfStream* program = document.Program();
  auto sfnt = LoadSfnt(program->GetDecodedStream()->Data());
  const int32_t glyph = sfnt->GetCmap()->GetGlyphIndex('H');
  // Glyph 0 stands for a missing character. If 'H' were absent from the cmap, the edit would hit
  // that glyph and not a letter the document shows.
  ASSERT_GT(glyph, 0);
  sfnt->GetHmtx()->SetMetric(glyph, PackMetric(1, 0));  // no installed glyph is that narrow
  program->GetDecodedStream()->Data() = SavedSfnt(*sfnt);
  std::shared_ptr<IFontItem> font = document.Font();
  TPdfDictBaseFont* base = font->GetPdfFontItem()->GetBaseFont();
  EXPECT_FALSE(base->GetIsSystemFont());
  // The flag is set although the font stays the embedded one, so it cannot be read as a sign that
  // a replacement took place.
  EXPECT_TRUE(base->HasInitState(TBasefontInitState::bisSubsetReplaced));
}

// Compares by hand, against an installed program whose cmap was cut down in memory, and so leaves
// replacement off in the document. The glyph for 'W' still exists there with its outline and
// width, but no character code leads to it.
TEST(SubsetReplace, UnmappedInstalledGlyphKeepsTheOriginal) {
  TSubsetDocument document(false);
  std::shared_ptr<IFontItem> font = document.Font();
  TPdfDictBaseFont& base = *font->GetPdfFontItem()->GetBaseFont();
  auto embedded = LoadSfnt(base.GetFontFile()->GetDecodedStream()->Data());
  auto installed = LoadSfnt(test::ReadFileBytes(kDejaVuSans));
  // The installed cmap loses 'W'.
  const int32_t w = installed->GetCmap()->GetGlyphIndex('W');
  TFontData data;
  TFontRepair::FillFontData(*installed, data);
  TFontData kept;
  TCharCodeGlyphIndexList& list = data.GetCharCodeGlyphIndexList();
  // Copies the pairs of code and glyph except those that lead to this glyph. The test is on the
  // glyph, not on the code, so a second code for the same glyph is dropped too.
  for (int32_t i = 0; i < list.GetCount(); ++i)
    if (list.GetGlyphIndex(i) != w) kept.AddCharcode(list.GetCharCode(i), list.GetGlyphIndex(i), 0);
  // The old subtables go first, so that the filtered 3,1 map is the only one left and no other
  // subtable can still lead to 'W'.
  installed->GetCmap()->Clear();
  installed->GetCmap()->Add_3_1_Map(kept.GetCharCodeGlyphIndexList());
  std::vector<TGlyphMappingData> mapping;
  bool keepOriginal = false;
  // The comparison succeeds, because a missing code does not stop glyphs from matching. It reports
  // the gap through keepOriginal and through the placeholder Unicode in the glyph's entry.
  ASSERT_TRUE(Replacer(document.Document).CompareGlyphs(base, *embedded, *installed, mapping, keepOriginal));
  EXPECT_TRUE(keepOriginal);
  const int32_t own = embedded->GetCmap()->GetGlyphIndex('W');
  EXPECT_EQ(mapping[static_cast<size_t>(own)].GlyphIndex, w);
  EXPECT_EQ(mapping[static_cast<size_t>(own)].Unicodes, std::vector<int32_t>{kUnmappedReplacementUnicode});

  // A comparison that fails at a later glyph leaves the mark of the unmapped glyph it matched, and only that.
  int32_t later = -1;
  // Each hit overwrites the last one, so the loop ends with the highest glyph that has codes and
  // an outline.
  for (int32_t g = 0; g < static_cast<int32_t>(mapping.size()); ++g)
    if (!mapping[static_cast<size_t>(g)].CharCodes.empty() && !embedded->GetGlyf()->IsEmptyGlyph(g)) later = g;
  // The failing glyph must come after 'W', or the comparison could stop before it has matched 'W'
  // and set the mark.
  ASSERT_GT(later, own);
  // The edit is made in the embedded program, so both candidates below fail at this glyph whatever
  // their cmap holds.
  embedded->GetHmtx()->SetMetric(later, PackMetric(1, 0));  // no installed glyph is that narrow
  // The control: the same installed font with its cmap whole, where 'W' has its code and no mark
  // is due.
  auto mapped = LoadSfnt(test::ReadFileBytes(kDejaVuSans));
  for (TTrueTypeSfntWrapper* font : {installed.get(), mapped.get()}) {
    // Cleared for each candidate, so a mark set in the first pass cannot show up in the second.
    keepOriginal = false;
    EXPECT_FALSE(Replacer(document.Document).CompareGlyphs(base, *embedded, *font, mapping, keepOriginal));
    // Both comparisons fail, but only the candidate with the reduced cmap leaves the mark.
    EXPECT_EQ(keepOriginal, font == installed.get());
  }
}

// A composite font over DejaVu Sans with identity CIDs and, optionally, a CIDToGIDMap and a
// ToUnicode map.
test::TPdfFixture CompositeFixture(const std::string& AProgram, const std::string& ACidToGid = {},
                                   const std::string& AToUnicode = {}) {
  // Objects are added from the inside out, as a dictionary can name another object only once Add
  // or AddStream has returned its number.
  test::TPdfFixture fixture;
  std::string toUnicode;
  if (!AToUnicode.empty()) toUnicode = " /ToUnicode " + std::to_string(fixture.AddStream("", AToUnicode)) + " 0 R";
  const int32_t program = fixture.AddStream("", AProgram);
  // With /Identity the CID is the glyph index. A map given by the caller replaces it with a stream
  // of two bytes for each CID, high byte first.
  std::string map = "/CIDToGIDMap /Identity";
  if (!ACidToGid.empty()) map = "/CIDToGIDMap " + std::to_string(fixture.AddStream("", ACidToGid)) + " 0 R";
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /Flags 4 /FontFile2 " + std::to_string(program) + " 0 R >>");
  const int32_t cid = fixture.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+DejaVuSans " + map +
                                  " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                                  std::to_string(descriptor) + " 0 R >>");
  // Identity-H reads two bytes as one code and takes that code as the CID. With the identity glyph
  // map, code, CID and glyph index are then the same number.
  const int32_t type0 = fixture.Add("<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+DejaVuSans /Encoding /Identity-H "
                                    "/DescendantFonts [" + std::to_string(cid) + " 0 R]" + toUnicode + " >>");
  fixture.SetResources("<< /Font << /F1 " + std::to_string(type0) + " 0 R >> >>");
  return fixture;
}

TEST(SubsetReplace, GlyphsBeyondTheInstalledCountFail) {
  const std::string dejavu = test::ReadFileBytes(kDejaVuSans);
  auto grown = LoadSfnt(dejavu);
  grown->CopyGlyph(grown->GetCmap()->GetGlyphIndex('A'));  // equal to 'A', but past the installed glyphs
  // The first pass is the control: a font compared with itself has to match. The second differs
  // from it just by the added glyph, so that glyph alone accounts for the failure.
  for (const bool beyond : {false, true}) {
    const std::string program = beyond ? SavedSfnt(*grown) : dejavu;
    test::TOpenedFixture opened(CompositeFixture(program));
    std::shared_ptr<IFontItem> font = opened.Fonts()->GetItem(0);
    auto embedded = LoadSfnt(program);
    auto installed = LoadSfnt(dejavu);
    std::vector<TGlyphMappingData> mapping;
    bool keep = false;
    // The added glyph looks like 'A', yet it does not match the installed 'A': under identity CIDs
    // a glyph number past the installed count fails the whole comparison.
    EXPECT_EQ(Replacer(opened.Document).CompareGlyphs(*opened.BaseFont(font), *embedded, *installed, mapping, keep), !beyond);
  }
}

TEST(SubsetReplace, CidsSharingAGlyphGiveItBothCodes) {
  // Eight CIDs of two bytes each. The low byte of CID n is at 2 * n + 1, so CID 3 is at offset 7
  // and CID 5 at offset 11; the high bytes can stay zero because 36 fits in one byte.
  std::string map(2 * 8, '\0');
  map[2 * 3 + 1] = 36;  // CIDs 3 and 5 show glyph 36
  map[2 * 5 + 1] = 36;
  test::TOpenedFixture opened(CompositeFixture(test::ReadFileBytes(kDejaVuSans), map));
  std::shared_ptr<IFontItem> font = opened.Fonts()->GetItem(0);
  // The result is indexed by glyph, the reverse of the map in the PDF, which is indexed by CID.
  const std::vector<TGidToCidMapping> cids = TTrueTypeSubsetReplacer::LoadGidToCidMapping(*opened.BaseFont(font), 100);
  // The lowest CID becomes the main one and the further CID goes to the supplemental list, so
  // neither code is lost when the glyph is replaced.
  EXPECT_EQ(cids[36].Cid, 3);
  EXPECT_EQ(cids[36].SupplementalCIDs, std::vector<int32_t>{5});
  // No CID leads to glyph 37, and -1 tells that apart from CID 0, which is a valid value.
  EXPECT_EQ(cids[37].Cid, -1);
}

// Writes a code as the four hex digits that bfchar entries and hex strings need: 36 gives "0024".
// The buffer has room for longer values, but one above 0xFFFF would take more than four digits and
// no longer be a two-byte code.
std::string Hex4(int32_t AValue) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(AValue));
  return text;
}

// The document reads one glyph as a ligature and another as a letter with its vowel mark, as producers
// of shaped scripts write clusters; one Unicode of the installed glyph would lose a character.
TEST(SubsetReplace, CodesReadAsSeveralCharactersKeepTheirText) {
  const std::string dejavu = test::ReadFileBytes(kDejaVuSans);
  auto sfnt = LoadSfnt(dejavu);
  // The fixture uses identity mappings, so the glyph index found here is also the code to write in
  // the content stream and in the ToUnicode map.
  const int32_t glyphA = sfnt->GetCmap()->GetGlyphIndex('A');
  const std::string a = Hex4(glyphA), fi = Hex4(sfnt->GetCmap()->GetGlyphIndex(0xFB01)),
                    hah = Hex4(sfnt->GetCmap()->GetGlyphIndex(0x062D));
  // The first entry gives one character, the other two give two each: <00660069> is "fi", and
  // <062D064E> is the letter followed by its vowel mark.
  const std::string toUnicode = "begincmap 1 begincodespacerange <0000> <FFFF> endcodespacerange 3 beginbfchar <" + a +
                                "> <0041> <" + fi + "> <00660069> <" + hah + "> <062D064E> endbfchar endcmap";
  test::TPdfFixture fixture = CompositeFixture(dejavu, {}, toUnicode);
  fixture.SetContent("BT /F1 12 Tf 10 100 Td <" + a + fi + hah + "> Tj ET");
  // The three codes are shown in one string and read as one word of five characters; both passes
  // have to give it.
  const std::vector<UnicodeString> expected = {u"Afi\u062D\u064E"};
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replaced" : "plain");
    test::TOpenedFixture opened(fixture);
    opened.Manager->SetReplaceSubsetFont(replace);
    std::shared_ptr<IFontItem> font = opened.Fonts()->GetItem(0);
    // Makes sure the second pass runs on the replaced font. If the replacement had not happened,
    // the pass would only repeat the plain case.
    ASSERT_EQ(opened.BaseFont(font)->GetIsSystemFont(), replace);
    if (replace) {
      // The original font is kept next to the installed one, since two of the codes stand for
      // several characters. In the DejaVu fixture above, where no code needs it, the pointer is
      // null.
      EXPECT_NE(font->GetOriginalFont(), nullptr);
      // A code read as one character comes from the installed font.
      EXPECT_EQ(test::DecodeText(*font, {char(glyphA >> 8), char(glyphA & 0xFF)}), u"A");
    }
    fontdump::TFontDumpWalker walker(opened.Document);
    walker.Walk();
    ASSERT_EQ(walker.PageWords.size(), 1u);
    EXPECT_EQ(walker.PageWords[0], expected);
  }
}

// A simple TrueType font over the program, coded A and B in WinAnsiEncoding.
test::TPdfFixture SimpleFixture(const std::string& AProgram) {
  test::TPdfFixture fixture;
  const int32_t program = fixture.AddStream("", AProgram);
  // Has to follow the program stream directly: the font dictionary refers to this descriptor as
  // program + 1, so an object added between them would shift the number.
  fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontFile2 " + std::to_string(program) + " 0 R >>");
  const int32_t font = fixture.Add("<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /FirstChar 65 "
                                   "/LastChar 66 /Widths [667 667] /Encoding /WinAnsiEncoding /FontDescriptor " +
                                   std::to_string(program + 1) + " 0 R >>");
  fixture.SetResources("<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  return fixture;
}

TEST(SubsetReplace, FontWithoutCmapIsComparedThroughItsPostTable) {
  const std::string liberation = test::ReadFileBytes(test::kLiberationSansPath);
  auto bare = LoadSfnt(liberation);
  // With the cmap gone, glyph names are the remaining way from a character code to a glyph.
  bare->GetCmap()->Clear();
  test::TOpenedFixture opened(SimpleFixture(SavedSfnt(*bare)));
  TPdfDictBaseFont& base = *opened.BaseFont(opened.Fonts()->GetItem(0));
  auto embedded = LoadSfnt(SavedSfnt(*bare));
  // Joins two tables by name: the encoding array gives a name for a code, and the post table gives
  // the glyph of that name. Code 65 is "A" in WinAnsiEncoding, and the glyph named "A" is number
  // 36.
  ASSERT_TRUE(CreateTrueTypeCmapTableFromPostTable(*embedded, base.GetFontEncoding().GetEncodingArray()));
  // The built table has both a 3,1 and a 1,0 subtable; each is checked with a different letter.
  EXPECT_EQ(embedded->GetCmap()->FindCmap(3, 1)->CharacterCodeToGlyphIndex(65), 36);
  EXPECT_EQ(embedded->GetCmap()->FindCmap(1, 0)->CharacterCodeToGlyphIndex(66), 37);

  // Loaded afresh, because the wrapper above now has the generated cmap and the comparison should
  // start from a program without one.
  embedded = LoadSfnt(SavedSfnt(*bare));
  auto installed = LoadSfnt(liberation);
  std::vector<TGlyphMappingData> mapping;
  bool keep = false;
  ASSERT_TRUE(Replacer(opened.Document).CompareGlyphs(base, *embedded, *installed, mapping, keep));
  EXPECT_EQ(mapping[36].CharCodes, std::vector<int32_t>{65});
  EXPECT_EQ(mapping[36].Unicodes, std::vector<int32_t>{65});
}

// What a failed comparison kept about the embedded program serves the next candidate: a simple subset,
// a composite font with a CIDToGIDMap and a font compared through its post table map as a fresh
// comparison does.
TEST(SubsetReplace, KeptEmbeddedCodesServeTheNextCandidate) {
  const std::string dejavu = test::ReadFileBytes(kDejaVuSans), liberation = test::ReadFileBytes(test::kLiberationSansPath);
  // A lambda that returns void, so that ASSERT can be used inside it. A fatal failure leaves this
  // one case, and the cases after it still run.
  const auto check = [](TPdfDocument& ADocument, TPdfDictBaseFont& ABase, const std::string& AProgram,
                        const std::string& AInstalled) {
    auto installed = LoadSfnt(AInstalled);
    auto narrow = LoadSfnt(AInstalled);
    // With every advance width set to 1, this candidate cannot match, which gives the failed first
    // comparison that the test needs.
    for (int32_t g = 0; g < narrow->GetHmtx()->GetNumGlyphs(); ++g) narrow->GetHmtx()->SetMetric(g, PackMetric(1, 0));
    // Two separate loads of the same program, so the expected mapping comes from a wrapper that
    // the failing comparison never touched.
    auto fresh = LoadSfnt(AProgram), embedded = LoadSfnt(AProgram);
    std::vector<TGlyphMappingData> expected, mapping;
    bool keep = false;
    ASSERT_TRUE(Replacer(ADocument).CompareGlyphs(ABase, *fresh, *installed, expected, keep));
    TTrueTypeSubsetReplacer replacer = Replacer(ADocument);
    // Handed to both calls below: the failing one fills it and the next one works from it.
    TEmbeddedGlyphs own;
    EXPECT_FALSE(replacer.CompareGlyphs(ABase, *embedded, *narrow, mapping, keep, nullptr, &own));
    // Runs with the same replacer, embedded wrapper and kept codes as the failed call, and differs
    // only in the candidate.
    ASSERT_TRUE(replacer.CompareGlyphs(ABase, *embedded, *installed, mapping, keep, nullptr, &own));
    // Fatal, because the loop indexes both lists with the same number.
    ASSERT_EQ(mapping.size(), expected.size());
    for (size_t g = 0; g < mapping.size(); ++g) {
      SCOPED_TRACE(g);
      EXPECT_EQ(mapping[g].GlyphIndex, expected[g].GlyphIndex);
      EXPECT_EQ(mapping[g].GlyphWidth, expected[g].GlyphWidth);
      EXPECT_EQ(mapping[g].CharCodes, expected[g].CharCodes);
      EXPECT_EQ(mapping[g].Unicodes, expected[g].Unicodes);
    }
  };
  {
    TSubsetDocument subset(false);
    TPdfDictBaseFont& base = *subset.Font()->GetPdfFontItem()->GetBaseFont();
    check(subset.Document, base, base.GetFontFile()->GetDecodedStream()->Data(), dejavu);
  }
  {
    // Covers both kinds of entry: glyph 36 is shown by two CIDs and glyph 37 by one, while the
    // remaining CIDs point to glyph 0.
    std::string map(2 * 40, '\0');
    map[2 * 3 + 1] = 36;
    map[2 * 5 + 1] = 36;
    map[2 * 7 + 1] = 37;
    test::TOpenedFixture opened(CompositeFixture(dejavu, map));
    check(opened.Document, *opened.BaseFont(opened.Fonts()->GetItem(0)), dejavu, dejavu);
  }
  {
    auto bare = LoadSfnt(liberation);
    // Takes the comparison through the post table, so what is kept must also cover codes found by
    // name.
    bare->GetCmap()->Clear();
    const std::string program = SavedSfnt(*bare);
    test::TOpenedFixture opened(SimpleFixture(program));
    check(opened.Document, *opened.BaseFont(opened.Fonts()->GetItem(0)), program, liberation);
  }
}

// Matched glyphs get the codes their installed glyph has in the installed subtable, whether few glyphs
// match or many.
TEST(SubsetReplace, MatchedGlyphsGetAllTheirInstalledCodes) {
  const std::string dejavu = test::ReadFileBytes(kDejaVuSans);
  const auto check = [&](TPdfDocument& ADocument, TPdfDictBaseFont& ABase, const std::string& AProgram,
                         size_t AMatches) {
    auto embedded = LoadSfnt(AProgram), installed = LoadSfnt(dejavu);
    std::vector<TGlyphMappingData> mapping;
    bool keep = false;
    ASSERT_TRUE(Replacer(ADocument).CompareGlyphs(ABase, *embedded, *installed, mapping, keep));
    TGlyphToCmapCodesMapping codes;
    // Collects, for each installed glyph, the codes that lead to it. The last argument is the
    // highest glyph index, hence the count minus one.
    installed->GetCmap()->FindCmap(3, 1)->ExportMapping(codes, 0, installed->GetGlyf()->FGlyphCount - 1);
    size_t matches = 0;
    for (size_t g = 0; g < mapping.size(); ++g) {
      // Glyphs without codes are not used by the document, and empty ones have no outline to tell
      // them apart, so neither kind counts as a match here.
      if (mapping[g].CharCodes.empty() || embedded->GetGlyf()->IsEmptyGlyph(static_cast<int32_t>(g))) continue;
      SCOPED_TRACE(g);
      ++matches;
      // The whole list has to be equal, so a glyph that several characters share must get each of
      // their codes and not just the first.
      EXPECT_EQ(mapping[g].Unicodes, codes[static_cast<size_t>(mapping[g].GlyphIndex)]);
    }
    // Guards against a loop that skips everything: without the count, a mapping with no codes
    // would pass.
    EXPECT_EQ(matches, AMatches);
  };
  {
    std::string map(2 * 8, '\0');
    map[2 * 3 + 1] = 36;
    map[2 * 5 + 1] = 36;
    // Three CIDs lead to two glyphs, 36 and 37, so this is the case with few matches; the count is
    // by glyph, not by CID.
    map[2 * 7 + 1] = 37;
    test::TOpenedFixture opened(CompositeFixture(dejavu, map));
    check(opened.Document, *opened.BaseFont(opened.Fonts()->GetItem(0)), dejavu, 2);
  }
  {
    TSubsetDocument subset(false);
    TPdfDictBaseFont& base = *subset.Font()->GetPdfFontItem()->GetBaseFont();
    check(subset.Document, base, base.GetFontFile()->GetDecodedStream()->Data(), 100);
  }
}

TEST(SubsetReplace, Type1StylesAndCharstrings) {
  using S = TFontStyles;
  // The style found in the names comes first and the other three follow as fallbacks. The result
  // starts with bold italic, as the second name says, though the first argument says only Bold.
  const std::vector<S> order = TType1SubsetReplacer::StyleOrder(u"Bold", u"Foo BoldItalic");
  const std::vector<S> expected = {S{TFontStyle::fsBold, TFontStyle::fsItalic}, S{}, S{TFontStyle::fsBold},
                                   S{TFontStyle::fsItalic}};
  EXPECT_EQ(order, expected);

  // The subset's charstrings: "A" and "B" as in the installed program, and an unused "x" that it lacks.
  TType1EmbeddedFont subset, installed;
  TPdfStream subsetStream, installedStream;
  const auto program = [](std::vector<std::pair<std::string, std::string>> AGlyphs) {
    test::Type1FontSource source;
    source.glyphs = std::move(AGlyphs);
    return source.Plain();
  };
  // The charstrings in this test differ from each other in a single byte, so a match has to
  // compare their content and not just their length.
  const std::string a = "\x8b\xf7\x8b\x0d\x0e", b = "\x8b\xf8\x8b\x0d\x0e";
  subsetStream.GetDecodedStream()->Data() = program({{"A", a}, {"B", b}, {"x", "\x8b\xf9\x8b\x0d\x0e"}});
  installedStream.GetDecodedStream()->Data() = program({{"A", a}, {"B", b}, {"C", "\x8b\xfa\x8b\x0d\x0e"}});
  // The bytes went straight into the decoded stream, so the stream has to be marked as decoded
  // already.
  subsetStream.SetDecoded(true);
  installedStream.SetDecoded(true);
  ASSERT_TRUE(subset.LoadEmbeddedFontFile(TPdfFontType::ftType1, &subsetStream));
  ASSERT_TRUE(installed.LoadEmbeddedFontFile(TPdfFontType::ftType1, &installedStream));
  TStringArray encoding(256);
  encoding.SetItem(65, u"A");
  encoding.SetItem(66, u"B");
  encoding.SetItem(67, u"Missing");  // a name the program lacks is ignored
  TType1FontCharDataList subsetList, installedList;
  subsetList.Fill(subset, encoding);
  installedList.Fill(installed, encoding);
  std::vector<int32_t> partners;
  // Partners holds, for each item of the subset list, an index into the installed list, or -1
  // where there is none. The unused "x" gets -1 without making the comparison fail.
  ASSERT_TRUE(CompareCharstrings(subsetList, installedList, partners));
  for (int32_t i = 0; i < subsetList.Count(); ++i) {
    const TType1FontCharData& item = subsetList.GetItem(i);
    const int32_t partner = partners[static_cast<size_t>(i)];
    if (item.FCharname == u"x")
      EXPECT_EQ(partner, -1);
    else
      EXPECT_EQ(installedList.GetItem(partner).FCharname, item.FCharname);
  }
  encoding.SetItem(120, u"x");  // now a code uses it
  // Only the subset list is filled again. The charstrings are unchanged; what turns success into
  // failure is that a code now needs the glyph without a partner.
  subsetList.Fill(subset, encoding);
  EXPECT_FALSE(CompareCharstrings(subsetList, installedList, partners));

  // Programs with another UniqueID are rejected before their charstrings count.
  EXPECT_TRUE(TType1SubsetReplacer::SameFontValues(subset.GetType1FontProgram(), installed.GetType1FontProgram()));
  TType1EmbeddedFont other;
  TPdfStream otherStream;
  test::Type1FontSource source;
  source.clear_extra = "/UniqueID 5012345 def\n";
  source.glyphs = {{"A", a}, {"B", b}};
  otherStream.GetDecodedStream()->Data() = source.Plain();
  otherStream.SetDecoded(true);
  ASSERT_TRUE(other.LoadEmbeddedFontFile(TPdfFontType::ftType1, &otherStream));
  // Confirms that the value reached the parsed program before the next check relies on it.
  ASSERT_EQ(other.GetType1FontProgram().FUniqueID, 5012345);
  EXPECT_FALSE(TType1SubsetReplacer::SameFontValues(subset.GetType1FontProgram(), other.GetType1FontProgram()));
}

}  // namespace
}  // namespace vl
