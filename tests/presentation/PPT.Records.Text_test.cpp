// The text records and the style runs of PowerPoint text, by their bytes.
#include <gtest/gtest.h>

#include "Escher.Records.h"
#include "Font.Platform.h"
#include "PPT.Records.FieldAtom.h"
#include "PPT.Records.Text.h"
#include "PptTestSupport.h"

namespace vl::ppt {
namespace {

using test::Bytes;
using test::ErrorOf;
using test::Hex;
using test::LoadAs;
using test::Saved;

// Drops the 8-byte record header (version and instance, type, length), so that a check can name
// the body bytes alone.
std::string Body(const std::string& record) { return record.substr(8); }

// The header is given as hex text, the body as raw bytes.
std::string Record(const std::string& header, const std::string& body) { return Bytes(header) + body; }

std::string HexOf(const TBytes& data) { return Hex(std::string(data.begin(), data.end())); }

// A client text box holding the text and a style atom, as the slide shapes build it.
struct TStyledText {
  TEscherTextboxRecord box;
  // Points to a child of the box, so it is good only as long as the box lives.
  TStyleTextPropAtom* style = nullptr;
  // The style atom has to sit in the same box as the text, since it takes the text length for its
  // runs from there.
  explicit TStyledText(const UnicodeString& text) {
    box.AddNew<TTextHeaderAtom>()->TextType = TTextType::ttOther;
    box.SetText(text);
    style = box.AddNew<TStyleTextPropAtom>();
  }
};

TEST(TextRecords, HeaderAtom) {
  TTextHeaderAtom header;
  header.TextType = TTextType::ttOther;
  EXPECT_EQ(Hex(Saved(header)), "00 00 9F 0F 04 00 00 00 04 00 00 00");
  auto loaded = LoadAs<TTextHeaderAtom>(Saved(header));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->TextType, TTextType::ttOther);
  EXPECT_EQ(loaded->AsString(), u"Headertype: Other");
  // A body of another size keeps the type it had.
  auto short_body = LoadAs<TTextHeaderAtom>(Bytes("00 00 9F 0F 02 00 00 00 04 00"));
  EXPECT_EQ(short_body->TextType, TTextType::ttTitle);
  // Saving writes the full four-byte body, whatever length was loaded; ttTitle is stored as 0.
  EXPECT_EQ(Hex(Saved(*short_body)), "00 00 9F 0F 04 00 00 00 00 00 00 00");
}

TEST(TextRecords, StringAtoms) {
  TTextCharsAtom chars;
  chars.Text = u"AB";
  EXPECT_EQ(Hex(Saved(chars)), "00 00 A0 0F 04 00 00 00 41 00 42 00");
  // The body has an odd length of 5. Two whole UTF-16 units give "AB", and the single byte 43 left
  // over is dropped.
  EXPECT_EQ(LoadAs<TTextCharsAtom>(Bytes("00 00 A0 0F 05 00 00 00 41 00 42 00 43"))->Text, u"AB");
  auto cstring = LoadAs<TCStringAtom>(Bytes("00 00 BA 0F 02 00 00 00 78 00"));
  ASSERT_TRUE(cstring);
  EXPECT_EQ(cstring->Text, u"x");

  TTextBytesAtom bytes;
  // This atom stores one byte per character, so U+00FC becomes FC. TextOfStringAtom turns the
  // bytes back into wide text.
  bytes.Text = WideToBytes(u"\u00FC");
  EXPECT_EQ(Hex(Saved(bytes)), "00 00 A8 0F 01 00 00 00 FC");
  EXPECT_EQ(TextOfStringAtom(LoadAs<TTextBytesAtom>(Saved(bytes)).get()), u"\u00FC");

  TOutlineTextRefAtom ref;
  // The index is signed: -2 must come back as -2 and not as a large positive number.
  ref.TextIndex = -2;
  EXPECT_EQ(Hex(Saved(ref)), "00 00 9E 0F 04 00 00 00 FE FF FF FF");
  EXPECT_EQ(LoadAs<TOutlineTextRefAtom>(Saved(ref))->TextIndex, -2);
}

TEST(TextRecords, RulerBody) {
  TTextRulerAtom left;
  // Positions are stored in eighths of a point: 36 * 8 = 288 = 0x120. The body is the mask (4 for
  // tab stops), the number of stops, then position and alignment for the stop.
  left.TabStops().Add(TTabAlignment::taLeft, 36);
  EXPECT_EQ(Hex(Body(Saved(left))), "04 00 00 00 01 00 20 01 00 00");
  TTextRulerAtom right;
  // Half points survive the scaling: 10.5 * 8 = 84 = 0x54. GetRecordSize counts the body alone, 10
  // bytes without the header.
  right.TabStops().Add(TTabAlignment::taRight, 10.5);
  EXPECT_EQ(Hex(Body(Saved(right))), "04 00 00 00 01 00 54 00 02 00");
  EXPECT_EQ(right.GetRecordSize(), 10u);

  TTextRulerAtom levels;
  // Setters are called out of file order on purpose; the saved order depends on the mask and not
  // on the calls. Bit 1 stands for the level count, bits 3 and up for the margins, bits 8 and up
  // for the indents. Level 2's margin is therefore bit 5 and level 0's indent bit 8: 0x02 + 0x20 +
  // 0x100 = 0x122.
  levels.SetLeftMargin(2, 3);
  levels.SetIndent(0, 1);
  levels.NumLevels = 1;
  // Mask 0x122: the levels count first, then level 0's indent before level 2's margin.
  EXPECT_EQ(Hex(Body(Saved(levels))), "22 01 00 00 01 00 08 00 18 00");

  // Level 1's indent is bit 9, so the mask grows to 0x322. Its value 4.5 * 8 = 36 = 0x24 lands
  // between level 0's indent and level 2's margin, because the values are written level by level.
  levels.SetIndent(1, 4.5f);
  EXPECT_EQ(levels.GetIndent(1), 4.5f);
  EXPECT_EQ(Hex(Body(Saved(levels))), "22 03 00 00 01 00 08 00 24 00 18 00");
  // Levels run from 0 to 4. Reading and writing outside that range both raise the error instead of
  // touching a neighbouring value.
  EXPECT_EQ(ErrorOf([&] { levels.GetIndent(5); }), "Only 5 levels supported");
  EXPECT_EQ(ErrorOf([&] { levels.SetLeftMargin(-1, 0); }), "Only 5 levels supported");
}

TEST(TextRecords, RulerLoading) {
  // Mask 7 announces the default tab size, the level count and the tab stops. The level count (3)
  // comes before the tab size (0x50 = 80), although its mask bit is the higher one. The stop at
  // 0x64 = 100 is scaled to 12.5 points, whereas DefaultTabSize keeps the stored number.
  auto ruler = LoadAs<TTextRulerAtom>(Bytes("00 00 A6 0F 0E 00 00 00 07 00 00 00 03 00 50 00 01 00 64 00 03 00"));
  ASSERT_TRUE(ruler);
  EXPECT_EQ(ruler->NumLevels, 3);
  EXPECT_EQ(ruler->DefaultTabSize, 80);
  ASSERT_EQ(ruler->TabStops().Count(), 1);
  EXPECT_EQ(ruler->TabStops().GetTabStop(0)->Position, 12.5);
  EXPECT_EQ(ruler->TabStops().GetTabStop(0)->Alignment, TTabAlignment::taDecimal);
  // A count beyond the body reads no stop there; a body of 3 bytes is not parsed.
  EXPECT_EQ(LoadAs<TTextRulerAtom>(Bytes("00 00 A6 0F 06 00 00 00 04 00 00 00 09 00"))->TabStops().Count(), 0);
  auto short_body = LoadAs<TTextRulerAtom>(Bytes("00 00 A6 0F 03 00 00 00 04 00 00"));
  EXPECT_EQ(short_body->TabStops().Count(), 0);
  EXPECT_EQ(short_body->NumLevels, 0);
}

TEST(TextRecords, LanguageRuns) {
  struct TCase {
    const char* body;
    TRunInfo run;
  };
  // The mask after the run length decides which words follow: bit 1 brings the spelling state,
  // bits 2 and 4 the two languages. Mask 7 thus has three words and mask 6 only the languages. A
  // language that is absent reads -1, an absent spelling state siUnchecked.
  const TCase cases[] = {
      {"2E 00 00 00 01 00 00 00 00 00", {46, 1, TSpellCheckInfo::siUnchecked, -1, -1}},
      {"05 00 00 00 07 00 00 00 02 00 07 04 09 04", {5, 7, TSpellCheckInfo::siCorrect, 0x407, 0x409}},
      {"05 00 00 00 06 00 00 00 07 04 09 04", {5, 6, TSpellCheckInfo::siUnchecked, 0x407, 0x409}},
  };
  for (const TCase& c : cases) {
    const std::string body = Bytes(c.body);
    // Builds the 32-bit length from one byte and three zeros, which holds for bodies shorter than
    // 256 bytes; these have 10, 14 and 12.
    const std::string record = Record("00 00 AA 0F", std::string(1, static_cast<char>(body.size())) +
                                                         std::string(3, '\0') + body);
    auto atom = LoadAs<TTextSpecInfoAtom>(record);
    ASSERT_TRUE(atom) << c.body;
    ASSERT_EQ(atom->RunInfos.size(), 1u) << c.body;
    const TRunInfo& run = atom->RunInfos[0];
    EXPECT_EQ(run.Len, c.run.Len) << c.body;
    EXPECT_EQ(run.Mask, c.run.Mask) << c.body;
    EXPECT_EQ(run.SpellCheckInfo, c.run.SpellCheckInfo) << c.body;
    EXPECT_EQ(run.LangID, c.run.LangID) << c.body;
    EXPECT_EQ(run.AltLangID, c.run.AltLangID) << c.body;
    // The mask has to be kept with the run: without it, a spelling state that was stored as 0
    // could not be told from one that was absent.
    EXPECT_EQ(Saved(*atom), record) << "written back as loaded";
  }
}

TEST(TextRecords, FontEmbedHeader) {
  // Ten bytes are too few for the font header, so the version and the names stay empty, while the
  // data itself is kept and its size reported.
  auto small = LoadAs<TFontEmbedData>(Bytes("00 00 B8 0F 0A 00 00 00 01 02 03 04 05 06 07 08 09 0A"));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->FEOTVersion, 0u);
  EXPECT_TRUE(small->FFamilyName.empty());
  EXPECT_EQ(small->AsString().substr(0, 10), u"Size: 10\r\n");

  // An EOT header of version 2.1: four names from byte 82, then the root string.
  TBytes eot(82, 0);
  // The version is a 32-bit number at byte 8, and the ten Panose bytes start at byte 16.
  PutU32(eot, 8, 0x00020001);
  eot[16] = 0x02;
  // The number beside a name counts the zero words put before it: none for the family name, which
  // starts right at byte 82, and one for each later string.
  const std::pair<UnicodeString, size_t> names[] = {{u"Fam", 0}, {u"St", 1}, {u"V", 1}, {u"Full", 1}, {u"root", 1}};
  for (const auto& name : names) {
    for (size_t pad = 0; pad < name.second; ++pad) PutU16(eot, eot.size(), 0);
    // The length in front of a name is in bytes, not characters: "Fam" gets 6. Writing at the
    // current end makes the buffer grow.
    PutU16(eot, eot.size(), static_cast<uint16_t>(2 * name.first.size()));
    for (char16_t c : name.first) PutU16(eot, eot.size(), c);
  }
  TFontEmbedData font;
  font.Data = eot;
  // Assigning Data decodes nothing by itself. LoadData fills the fields from it and has to run
  // again after the data has changed, as it does below.
  font.LoadData();
  EXPECT_EQ(font.FEOTVersion, 0x00020001u);
  EXPECT_EQ(font.FontPanose[0], 2);
  EXPECT_EQ(font.FFamilyName, u"Fam");
  EXPECT_EQ(font.FStyleName, u"St");
  EXPECT_EQ(font.FVersionName, u"V");
  EXPECT_EQ(font.FFullName, u"Full");
  EXPECT_EQ(font.FRootString, u"root");
  EXPECT_NE(font.AsString().find(u"EOTVersion: $20001\r\nRootString: root\r\n"), UnicodeString::npos);
  // A name cut by the body's end keeps what is there.
  font.Data.resize(82 + 2 + 4);
  font.LoadData();
  EXPECT_EQ(font.FFamilyName, u"Fa");
}

TEST(TextRecords, FontEmbedding) {
  TFontEmbedData missing;
  // An unknown family is no error: the data stays empty, and saving it writes nothing.
  missing.EmbedTrueTypeFont(u"No Such Font Family 93");
  EXPECT_TRUE(missing.Data.empty());
  TMemoryStream nothing;
  missing.SaveFontData(nothing);
  EXPECT_EQ(nothing.GetSize(), 0);

  const TFontNameList& installed = FontPlatform().ScreenFonts();
  // Stands after the checks for the unknown family, so that those run on a machine without fonts
  // too.
  if (installed.empty()) GTEST_SKIP() << "no installed fonts";
  TFontEmbedData font;
  font.EmbedTrueTypeFont(installed.front());
  ASSERT_FALSE(font.Data.empty());
  TMemoryStream data;
  font.SaveFontData(data);
  EXPECT_EQ(data.GetSize(), static_cast<int64_t>(font.Data.size())) << "the bytes alone, no header";
}

TEST(TextRecords, MasterStyleLevels) {
  // The first word of the body is the number of levels. The two bytes after it are no complete
  // level, yet they must survive loading and saving.
  EXPECT_EQ(LoadAs<TTxMasterStyleAtom>(Bytes("30 00 A3 0F 04 00 00 00 05 00 01 02"))->GetIndentLevels(), 5);
  auto master = LoadAs<TTxMasterStyleAtom>(Bytes("30 00 A3 0F 04 00 00 00 05 00 01 02"));
  // The instance is the upper 12 bits of the first header word: 0x0030 >> 4 = 3.
  EXPECT_EQ(master->GetInstance(), 3);
  EXPECT_EQ(Hex(Saved(*master)), "30 00 A3 0F 04 00 00 00 05 00 01 02");
}

// Paragraph runs

TEST(TextStyles, ParagraphRuns) {
  struct TCase {
    const char* name;
    std::function<void(TParagraphFormat&)> set;
    const char* bytes;
  };
  // A run is written as a 32-bit length, a 16-bit indent level and a 32-bit mask, followed by a
  // value for the fields that the mask names. With no flags that makes 10 bytes. In the indent
  // case the mask is 0x400 and the value 9 * 8 = 72 = 0x48. A colour is written red, green, blue
  // and then FE, so 0x123456 becomes 56 34 12 FE.
  const TCase cases[] = {
      {"no flags", [](TParagraphFormat&) {}, "06 00 00 00 00 00 00 00 00 00"},
      {"centred", [](TParagraphFormat& f) { f.SetAlignment(TParagraphAlignment::paCenter); },
       "06 00 00 00 00 00 00 08 00 00 01 00"},
      {"indent", [](TParagraphFormat& f) { f.SetIndent(9); }, "06 00 00 00 00 00 00 04 00 00 48 00"},
      {"bullet colour", [](TParagraphFormat& f) { f.Bullet().SetColor(0x123456); },
       "06 00 00 00 00 00 24 00 00 00 04 00 56 34 12 FE"},
      {"bullet char, font, size",
       [](TParagraphFormat& f) {
         // Set in the reverse of the file order: the bytes must still come as bullet flags,
         // character, font and size. The mask DA holds the bits for these values as well as those
         // for the bullet flags themselves.
         f.Bullet().SetSize(100);
         f.Bullet().SetFontIndex(2);
         f.Bullet().SetBulletChar(u'*');
       },
       "06 00 00 00 00 00 DA 00 00 00 0B 00 2A 00 02 00 64 00"},
      {"tabs and direction",
       [](TParagraphFormat& f) {
         // The tab flag is included by hand here, while SetTextDirection brings its own. Together
         // they give the mask 0x300000. The stop is then written as count 1, position 2 * 8 = 16
         // and alignment 1, with the direction last.
         f.FParagraphFlags.Include(TParagraphFlag::pfTabStops);
         f.TabStops().Add(TTabAlignment::taCenter, 2);
         f.SetTextDirection(TTextDirection::tdRightToLeft);
         f.IndentLevel = 1;
       },
       "06 00 00 00 01 00 00 00 30 00 01 00 10 00 01 00 01 00"},
  };
  for (const TCase& c : cases) {
    TParagraphFormat format;
    format.RunLength = 6;
    c.set(format);
    TBytes data;
    format.SaveToData(data);
    EXPECT_EQ(HexOf(data), Hex(Bytes(c.bytes))) << c.name;
    // RecordSize works out the size without writing, so it has to follow the same choice of fields
    // as SaveToData.
    EXPECT_EQ(format.RecordSize(), data.size()) << c.name;

    TParagraphFormat loaded;
    size_t position = 0;
    loaded.LoadFromData(data, position);
    // The position must end exactly behind the run, because the next run in a style atom is read
    // from there.
    EXPECT_EQ(position, data.size()) << c.name;
    TBytes again;
    loaded.SaveToData(again);
    EXPECT_EQ(HexOf(again), HexOf(data)) << c.name;
  }
}

TEST(TextStyles, ParagraphRunReadBack) {
  TParagraphFormat format;
  format.Bullet().SetColor(0xAABBCC);
  TBytes data;
  format.SaveToData(data);
  TParagraphFormat loaded;
  size_t position = 0;
  loaded.LoadFromData(data, position);
  EXPECT_EQ(loaded.FParagraphFlags, format.FParagraphFlags);
  EXPECT_TRUE(loaded.FBulletFlags.Contains(TBulletFlag::bfHasColor));
  EXPECT_EQ(loaded.Bullet().GetColor(), 0xAABBCCu);
  // A colour alone does not switch the bullet on; visibility is a flag of its own.
  EXPECT_FALSE(loaded.Bullet().GetVisible());
  // Fewer than 10 bytes read nothing and leave the position.
  TBytes six(6, 1);
  // This format still holds the flags of the run loaded before. They are cleared even though the
  // data is too short, so no old state is left behind.
  size_t start = 0;
  loaded.LoadFromData(six, start);
  EXPECT_EQ(start, 0u);
  EXPECT_TRUE(loaded.FParagraphFlags.Empty());
}

TEST(TextStyles, ParagraphException) {
  // Unlike a run in a style atom, this body has no run length and starts with the indent level.
  // Its mask is 0x2E0800.
  auto atom = LoadAs<TTxPFExceptionAtom>(Bytes("00 00 A5 0F 0C 00 00 00 00 00 00 08 2E 00 00 00 07 00 00 00"));
  ASSERT_TRUE(atom);
  const TParagraphFormat& f = atom->ParagraphFormat();
  EXPECT_EQ(f.IndentLevel, 0);
  using PF = TParagraphFlag;
  EXPECT_EQ(f.FParagraphFlags, TParagraphFlags({PF::pfAlignment, PF::pfCharWrap, PF::pfWordWrap, PF::pfOverflow,
                                                PF::pfTextDirection}));
  EXPECT_EQ(f.FAlignment, TParagraphAlignment::paLeft);
  // Three mask bits (character wrap, word wrap, overflow) share a single word in the body, here 7.
  EXPECT_EQ(f.FEALineBreakFlags.Bits(), 7u);
  EXPECT_EQ(f.FTextDirection, TTextDirection::tdLeftToRight);
  EXPECT_EQ(Hex(Body(Saved(*atom))), "00 00 00 08 2E 00 00 00 07 00 00 00");

  // No run length here either: the mask 0x30001 comes first, then the style word (1 for bold),
  // typeface 0 and size 0x18 = 24.
  auto characters = LoadAs<TTxCFExceptionAtom>(Bytes("00 00 A4 0F 0A 00 00 00 01 00 03 00 01 00 00 00 18 00"));
  ASSERT_TRUE(characters);
  EXPECT_EQ(characters->CharacterFormat().TypeFace, 0);
  EXPECT_EQ(characters->CharacterFormat().FontSize, 24);
  EXPECT_EQ(characters->CharacterFormat().FontStyles, TFontStyles({TFontStyle::fsBold}));
}

// Character runs

TEST(TextStyles, CharacterRuns) {
  struct TCase {
    const char* name;
    std::function<void(TCharacterFormat&)> set;
    const char* bytes;
  };
  // A character run has no indent level: length, mask, then the values. Strike-out has no bit in
  // the mask, so that run shrinks to its 8 bytes of length and mask.
  const TCase cases[] = {
      {"bold", [](TCharacterFormat& f) { f.FontStyles.Include(TFontStyle::fsBold); }, "03 00 00 00 01 00 00 00 01 00"},
      {"strike-out", [](TCharacterFormat& f) { f.FontStyles.Include(TFontStyle::fsStrikeOut); },
       "03 00 00 00 00 00 00 00"},
      {"colour and position",
       [](TCharacterFormat& f) {
         // Position is set before colour but written after it: the order in the data is fixed. The
         // same holds for the typefaces below, which are set from last to first.
         f.SuperScript = 30;
         f.FontColor = 0x00FF00;
       },
       "03 00 00 00 00 00 0C 00 00 FF 00 FE 1E 00"},
      {"all typefaces",
       [](TCharacterFormat& f) {
         f.SymbolTypeFace = 4;
         f.AnsiTypeFace = 3;
         f.EastAsianTypeFace = 2;
         f.TypeFace = 1;
       },
       "03 00 00 00 00 00 E1 00 01 00 02 00 03 00 04 00"},
  };
  for (const TCase& c : cases) {
    TCharacterFormat format;
    format.RunLength = 3;
    c.set(format);
    TBytes data;
    format.SaveToData(data);
    EXPECT_EQ(HexOf(data), Hex(Bytes(c.bytes))) << c.name;
    TCharacterFormat loaded;
    size_t position = 0;
    loaded.LoadFromData(data, position);
    EXPECT_EQ(position, data.size()) << c.name;
    // Bytes are compared here instead of fields, since a style without a mask bit, such as
    // strike-out, does not come back from the data.
    TBytes again;
    loaded.SaveToData(again);
    EXPECT_EQ(HexOf(again), HexOf(data)) << c.name;
  }
}

TEST(TextStyles, FittingCharacterRuns) {
  // Only the size is set, so a written run takes 4 + 4 + 2 = 10 bytes. The loop that collects the
  // lengths steps by that number.
  auto format = [](TCharacterFormatList& list, int32_t length, int32_t size) {
    TCharacterFormat* f = list.Add();
    f->RunLength = length;
    f->FontSize = size;
  };
  struct TCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> runs;  // length, font size
    int32_t text_length;
    std::vector<int32_t> written;                   // run lengths in the data
    int32_t kept;                                   // formats left in the list
  };
  // SaveToData fits the runs to the text length. In the fourth case the last run asks for 5 but
  // gets 6 - 3 = 3. In the fifth the first run already covers 7 of 6 characters, so nothing is
  // left for the last one and it is not written.
  const TCase cases[] = {
      {"equal neighbours merge", {{2, 10}, {4, 10}}, 6, {6}, 1},
      {"a middle empty run disappears", {{2, 10}, {0, 12}, {4, 14}}, 6, {2, 4}, 2},
      {"a last empty run stays unwritten", {{6, 10}, {0, 12}}, 6, {6}, 2},
      {"the last takes the rest", {{3, 10}, {5, 12}}, 6, {3, 3}, 2},
      {"nothing left for the last", {{7, 10}, {5, 12}}, 6, {7}, 2},
  };
  for (const TCase& c : cases) {
    TCharacterFormatList list;
    for (const auto& run : c.runs) format(list, run.first, run.second);
    TBytes data;
    list.SaveToData(data, c.text_length);
    std::vector<int32_t> written;
    for (size_t at = 0; at < data.size(); at += 10) written.push_back(GetI32(data, at));
    EXPECT_EQ(written, c.written) << c.name;
    // Saving changes the list itself: merged runs and empty ones in the middle are removed from
    // it, whereas an unwritten last run stays.
    EXPECT_EQ(list.Count(), c.kept) << c.name;
  }
}

TEST(TextStyles, FittingParagraphRuns) {
  // Two equal runs: paragraph runs are not merged as character runs are, so item 1 is still there
  // after saving.
  TParagraphFormatList list;
  list.Add()->RunLength = 4;
  list.Add()->RunLength = 4;
  TBytes data;
  list.SaveToData(data, 6);
  EXPECT_EQ(data.size(), 10u) << "the last gets -2 and is not written";
  EXPECT_EQ(list.GetItem(1)->RunLength, -2);

  size_t offset = 0;
  TParagraphFormatList loaded;
  // Six bytes cannot hold the 10-byte start of a run, so nothing is read and no half-filled format
  // is added.
  EXPECT_EQ(loaded.LoadFromData(TBytes(6, 0), 6, offset), 0);
  EXPECT_EQ(loaded.Count(), 0);
  EXPECT_EQ(ErrorOf([&] { loaded.GetItem(0); }), "Listenindex überschreitet das Maximum (0)");
}

TEST(TextStyles, StyleAtomOfATextBox) {
  TStyledText text(u"Hallo");
  // Neither run is given a length. Saving hands the last run of a list the rest of the text, here
  // the whole of it.
  text.style->ParagraphFormats().Add();
  TCharacterFormat* run = text.style->CharacterFormats().Add();
  // Index 0 is a real font and must be written, so the mask 0x470000 names both typefaces besides
  // size and colour.
  run->TypeFace = 0;
  run->AnsiTypeFace = 0;
  run->FontSize = 12;
  run->FontColor = 0x0000FF;
  // Five letters and one more for the paragraph end.
  EXPECT_EQ(text.style->TextLength(), 6);
  EXPECT_EQ(Hex(Body(Saved(*text.style))), "06 00 00 00 00 00 00 00 00 00 06 00 00 00 00 00 47 00 00 00 00 00 "
                                           "0C 00 FF 00 00 FE");
  // 10 bytes for the paragraph run and 18 for the character run.
  EXPECT_EQ(text.style->GetRecordSize(), 28u);

  // The runs load back inside the text box, and the tree saves again byte for byte.
  const std::string saved = Saved(text.box);
  // The whole box is loaded, not the style atom alone: the atom needs the text beside it to know
  // how far its runs reach.
  auto loaded = LoadAs<TEscherTextboxRecord>(saved);
  ASSERT_TRUE(loaded);
  auto* style = loaded->FindAs<TStyleTextPropAtom>(rtStyleTextPropAtom);
  ASSERT_TRUE(style);
  ASSERT_EQ(style->CharacterFormats().Count(), 1);
  EXPECT_EQ(style->CharacterFormats().GetItem(0)->FontSize, 12);
  EXPECT_EQ(style->CharacterFormats().GetItem(0)->FontColor, 0x0000FFu);
  EXPECT_EQ(style->ParagraphFormats().GetItem(0)->RunLength, 6);
  EXPECT_EQ(Saved(*loaded), saved);
}

TEST(TextStyles, StyleAtomWithoutTextBox) {
  // Without a box there is no text, so the length is 0. The runs that were added are not written,
  // and on loading a body that could hold a run is not split into runs.
  TStyleTextPropAtom atom;
  atom.ParagraphFormats().Add();
  atom.CharacterFormats().Add();
  EXPECT_EQ(atom.TextLength(), 0);
  EXPECT_EQ(Hex(Saved(atom)), "00 00 A1 0F 00 00 00 00");
  auto loaded = LoadAs<TStyleTextPropAtom>(Bytes("00 00 A1 0F 0A 00 00 00 06 00 00 00 00 00 00 00 00 00"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->ParagraphFormats().Count(), 0);
}

}  // namespace
}  // namespace vl::ppt
