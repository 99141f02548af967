/*
 * Builds small CFF fonts in memory, saves them, loads the bytes again and checks what comes back.
 * The helpers at the top make a plain font and a CID-keyed font with charstrings given as raw
 * bytes, and most tests go on from one of these. Some tests instead feed DICT bytes written by
 * hand, to see how values are normalized on reading and which operators are written afterwards.
 * Others look at the placement of sub-tables, the repairs and the computed glyph widths, the last
 * also measured by FreeType.
 */
#include "Font.Cff.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "CffFontChecks.h"
#include "CffTestSupport.h"
#include "TestSupport.h"

using namespace vl;
using vl::test::Bytes;

namespace {

void AddNamedGlyph(TCffTopDictData& top, const UnicodeString& name, int32_t code, const std::string& charstring) {
  TMemoryStream stream(charstring);
  top.FCharSet->Add(name, code, stream);
}

// The font DICT selection runs in step with the glyph list: the glyph is added first, then the
// selection grows to the new count and its last entry is set.
void AddCidGlyph(TCffTopDictData& top, uint16_t cid, uint8_t fd, const std::string& charstring) {
  TMemoryStream stream(charstring);
  top.FCharSet->Add(cid, stream);
  top.FFdSelect->SetCount(top.GetCharsetCount());
  top.FFdSelect->SetFontDictIndex(top.GetCharsetCount() - 1, fd);
}

// A plain font with .notdef, space and "A".
TCffTopDictData* SimpleFont(TCffFont& font) {
  // In a charstring a byte from 32 to 246 is the number byte - 139, so 139 is 0 and 150 is 11. The
  // space glyph is thus the width operand 11 and endchar (14), and "A" moves by 0 0 (21) and draws
  // a horizontal line of 30 (6).
  TCffTopDictData* top = font.AddFont(u"Simple");
  AddNamedGlyph(*top, u".notdef", 0, Bytes({14}));
  AddNamedGlyph(*top, u"space", 32, Bytes({150, 14}));
  AddNamedGlyph(*top, u"A", 65, Bytes({139, 139, 21, 169, 6, 14}));
  return top;
}

// A CID-keyed font whose font DICTs each have one local subroutine that sets the width.
TCffTopDictData* CidFont(TCffFont& font, int32_t fd_count) {
  TCffTopDictData* top = font.AddFont(u"Cid");
  top->FRosRegistry = u"Adobe";
  top->FRosOrdering = u"Identity";
  top->FRosRegistrySID = 1;  // CID-keyed; the save allocates the real SIDs
  top->FCharSet->FIsCidFont = true;
  for (int32_t d = 0; d < fd_count; ++d) {
    TCffCidDictData* fd = top->FFdArray->Add();
    fd->FCidFontName = u"Cid-FD" + IntToStr(d);
    // Each font DICT gets a nominal width of its own, 100 and 200, so a glyph measured with the
    // wrong one shows a wrong width.
    fd->FPrivateDict->FNominalWidthX = 100 * (d + 1);
    fd->FPrivateDict->FLocalSubrs.SetCount(1);
    // The subroutine puts the width operand, 10 or 20, in front of the move 0 0 and returns (11).
    fd->FPrivateDict->FLocalSubrs.GetSubRoutine(0)->Data() = Bytes({139 + 10 * (d + 1), 139, 139, 21, 11});
  }
  AddCidGlyph(*top, 0, 0, Bytes({14}));
  // The operand 32 - 139 = -107 plus the bias of 107 calls local subroutine 0 (10). The same bytes
  // in every glyph therefore lead to different code, depending on the font DICT.
  for (int32_t d = 0; d < fd_count; ++d) AddCidGlyph(*top, static_cast<uint16_t>(100 + d), static_cast<uint8_t>(d), Bytes({139 - 107, 10, 14}));
  return top;
}

std::string Saved(TCffFont& font) {
  TMemoryStream out;
  font.SaveToStream(out);
  return out.Data();
}

bool Reload(const std::string& bytes, TCffFont& font) {
  TMemoryStream in(bytes);
  return font.LoadFromStream(in);
}

// Keeps the order of the entries, as several tests check the sequence and not just the presence of
// operators.
std::vector<uint16_t> Operators(const TCffDictData& dict) {
  std::vector<uint16_t> ops;
  for (int32_t i = 0; i < dict.GetEntryCount(); ++i) ops.push_back(dict.GetEntry(i).GetOperator());
  return ops;
}

TEST(CffFont, IsCffFontRefusesShortDataAndOtherVersions) {
  TMemoryStream three(Bytes({1, 0, 4}));
  EXPECT_FALSE(IsCffFont(three));
  // Twelve bytes, so that the minor version 1 is tested on data longer than the three bytes above.
  TMemoryStream minor(Bytes({1, 1, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(IsCffFont(minor));
  TCffFont font;
  SimpleFont(font);
  TMemoryStream saved(Saved(font));
  EXPECT_TRUE(IsCffFont(saved));
}

TEST(CffFont, DefaultsOnlyTopDictWritesItsOffsetsAndDummyString) {
  TCffFont font;
  SimpleFont(font);
  const std::string bytes = Saved(font);
  TCffFont reloaded;
  ASSERT_TRUE(Reload(bytes, reloaded));
  // Only charset (15), CharStrings (17) and Private (18) are present. There is no Encoding entry
  // (16), yet "A" gets its code 65 back below.
  EXPECT_EQ(Operators(*reloaded.GetTopDictData(0)), (std::vector<uint16_t>{15, 17, 18}));
  // All glyph names are standard strings, so the String INDEX has no custom names to hold and
  // contains just the dummy at SID 391.
  EXPECT_EQ(reloaded.GetStringIndex().GetCount(), 1);
  EXPECT_EQ(reloaded.GetStringIndex().GetCffString(391), u"dummy");
  EXPECT_EQ(reloaded.GetTopDictData(0)->GetCharsetEntryByCharname(u"A")->FCharCode, 65);
  EXPECT_EQ(test::CompareCffFonts(font, reloaded), "");
}

TEST(CffFont, TopDictValuesAsReadAndWritten) {
  // ItalicAngle -12.5, a FontMatrix equal to the default, XUID 1 2.
  const std::string dict = Bytes({0x1E, 0xE1, 0x2A, 0x5F, 12, 2, 0x1E, 0xA0, 0x01, 0xFF, 139, 139, 0x1E, 0xA0, 0x01,
                                  0xFF, 139, 139, 12, 7, 140, 141, 14});
  TMemoryStream in(dict);
  TCffTopDictData top;
  ASSERT_TRUE(top.LoadFromStream(in, static_cast<int64_t>(dict.size())));
  // The fraction is cut off on reading, so -12.5 becomes -12, and that is also the value written
  // again.
  EXPECT_EQ(top.FItalicAngle, -12);
  EXPECT_TRUE(top.FAssignedEntries.Contains(TFontDictEntry::tdeUnknown));
  top.DoFillDictEntries();
  // A two-byte operator 12 n is held as 12 * 256 + n, which makes ItalicAngle 3074 and FontMatrix
  // 3079. The matrix is written although it equals the default, while XUID, read as an unknown
  // entry, is not.
  EXPECT_EQ(Operators(top), (std::vector<uint16_t>{3074, 3079}));
  EXPECT_EQ(top.GetEntry(0).GetRealOperand(0), -12);

  try {
    top.SetIntProperty(TFontDictEntry::tdeIsFixesPitch, 1);
    FAIL();
  } catch (const Exception& e) {
    // The message ends with the number of the refused entry, and its text has to match exactly.
    EXPECT_EQ(e.Message(), u"unbekannter top dict Eintrag 6");
  }
  try {
    top.FPrivateDict->SetRealProperty(5, 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"unbekannter private dict Eintrag 5");
  }
}

TEST(CffFont, PrivateDictDefaultsAndStemSnaps) {
  // ExpansionFactor 0, StemSnapH 10 20 20.5 (as differences 10 10 0.5).
  const std::string dict = Bytes({139, 12, 18, 149, 149, 0x1E, 0xA5, 0xFF, 12, 12, 149, 140, 158, 12, 13});
  TMemoryStream in(dict);
  TCffPrivateDictData priv;
  ASSERT_TRUE(priv.LoadFromStream(in, static_cast<int64_t>(dict.size()), 0));
  // 10 20 20.5 is reduced to a single entry on loading, unlike the vertical values next to it.
  EXPECT_EQ(priv.FStemSnapH.GetCount(), 1);
  EXPECT_EQ(priv.FStemSnapV.GetCount(), 3);  // 10 11 30 stays
  priv.DoFillDictEntries();
  // The ExpansionFactor of 0 leaves no entry; the 0.1 set below adds operator 3090.
  EXPECT_EQ(Operators(priv), (std::vector<uint16_t>{3084, 3085}));
  priv.FExpansionFactor = 0.1;
  priv.DoFillDictEntries();
  EXPECT_EQ(Operators(priv), (std::vector<uint16_t>{3084, 3085, 3090}));
}

TEST(CffFont, PrivateDictSubrsOffsetSettlesAtItsOwnSize) {
  TCffFont font;
  TCffTopDictData* top = SimpleFont(font);
  TCffPrivateDictData& priv = *top->FPrivateDict;
  TRealArray values(48);
  // Neighbouring values differ by 1, so each stored difference takes one byte and 48 values with
  // their operator take 49.
  for (int32_t i = 0; i < 48; ++i) values.SetItem(i, i);
  priv.FBlueValues.LoadFromArray(values);
  priv.FOtherBlues.LoadFromArray(values);
  values.SetCount(7);
  priv.FFamilyBlues.LoadFromArray(values);  // 49 + 49 + 8 = 106 bytes before Subrs
  priv.FLocalSubrs.SetCount(1);
  priv.FLocalSubrs.GetSubRoutine(0)->Data() = Bytes({11});
  TCffFont reloaded;
  ASSERT_TRUE(Reload(Saved(font), reloaded));
  const TCffPrivateDictData& loaded = *reloaded.GetTopDictData(0)->FPrivateDict;
  // The Subrs offset is the size of the very DICT that contains it. With a one-byte operand the
  // DICT would have 106 + 2 = 108 bytes, but one byte holds 107 at most; a two-byte operand gives
  // 109, which fits its own size.
  EXPECT_EQ(loaded.FLocalSubrsOffset, 109u);
  EXPECT_EQ(loaded.GetDictDataSize(), 109u);
  ASSERT_EQ(loaded.FLocalSubrs.GetCount(), 1);
  EXPECT_EQ(loaded.FLocalSubrs.GetSubRoutine(0)->Data(), Bytes({11}));
}

TEST(CffFont, TwoFontsFollowEachOther) {
  TCffFont font;
  SimpleFont(font);
  SimpleFont(font)->FWeight = u"Heavy";
  TCffFont reloaded;
  ASSERT_TRUE(Reload(Saved(font), reloaded));
  ASSERT_EQ(reloaded.GetCount(), 2);
  EXPECT_EQ(reloaded.GetTopDictData(1)->FWeight, u"Heavy");
  // The second font's sub-data starts right behind the first font's.
  TCffTopDictData& first = *reloaded.GetTopDictData(0);
  // The Private DICT comes last in the first font's data and has no subroutines behind it, so its
  // end is where the second font's charset begins.
  EXPECT_EQ(reloaded.GetTopDictData(1)->FCharsetOffset,
            first.FPrivateDictOffset + static_cast<uint32_t>(first.GetPrivateDictSize()));
  EXPECT_EQ(test::CompareCffFonts(font, reloaded), "");
}

TEST(CffFont, LongerHeaderIsWrittenWithZeroFill) {
  // Header with hdrSize 5, a Name INDEX, one empty Top DICT, empty String and Global Subr INDEXes.
  const std::string five = Bytes({1, 0, 5, 1, 0, 0, 1, 1, 1, 2, 'F', 0, 1, 1, 1, 1, 0, 0, 0, 0});
  TCffFont font;
  // An empty Top DICT names no CharStrings, and the font still loads.
  ASSERT_TRUE(Reload(five, font));
  EXPECT_EQ(font.GetHdrSize(), 5);
  EXPECT_EQ(font.GetFontName(0), u"F");
  const std::string resaved = Saved(font);
  // The longer header keeps its length on saving, and the byte behind the four known fields is
  // written as 0.
  EXPECT_EQ(resaved.substr(0, 5), Bytes({1, 0, 5, 1, 0}));
  TCffFont reloaded;
  EXPECT_TRUE(Reload(resaved, reloaded));
}

TEST(CffFont, CidKeyedLayoutAndWidthsPerFontDict) {
  TCffFont font;
  TCffTopDictData* top = CidFont(font, 2);
  AddCidGlyph(*top, 300, 0, Bytes({14}));
  TCffFont reloaded;
  ASSERT_TRUE(Reload(Saved(font), reloaded));
  TCffTopDictData& dict = *reloaded.GetTopDictData(0);
  ASSERT_TRUE(dict.GetIsCidKeyed());
  const std::vector<uint16_t> ops = Operators(dict);
  EXPECT_EQ(ops.front(), 3102);  // ROS first
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 16), 0);  // neither Encoding
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 18), 0);  // nor Private
  // The count is the highest CID plus one, 300 + 1, and not the number of glyphs, which is 4.
  EXPECT_EQ(dict.FCidCount, 301);
  EXPECT_EQ(dict.FRosRegistry, u"Adobe");
  EXPECT_EQ(dict.GetCharsetEntry(1)->GetCharname(), u"CID_100");

  // FDArray INDEX, Private 0, Private 1, Subrs 0, Subrs 1.
  const TCffPrivateDictData& p0 = *dict.FFdArray->GetTopDict(0)->FPrivateDict;
  const TCffPrivateDictData& p1 = *dict.FFdArray->GetTopDict(1)->FPrivateDict;
  // A Subrs offset counts from the start of its own Private DICT. Seen from Private 0, both
  // Private DICTs lie in front of Subrs 0.
  EXPECT_EQ(p0.FLocalSubrsOffset, p0.GetDictDataSize() + p1.GetDictDataSize());
  EXPECT_EQ(p1.FLocalSubrsOffset, p1.GetDictDataSize() + 10u);  // Subrs 0: count 2, offSize 1, offsets 2, data 5
  EXPECT_EQ(test::CompareCffFonts(font, reloaded), "");

  // Each glyph calls the local subroutine of its own font DICT.
  reloaded.ComputeCharacterWidths();
  // The nominal width of each font DICT plus the operand in its subroutine: 100 + 10 and 200 + 20.
  EXPECT_EQ(dict.GetCharsetEntry(1)->FCharWidth, 110);
  EXPECT_EQ(dict.GetCharsetEntry(2)->FCharWidth, 220);
  EXPECT_FALSE(dict.GetCharsetEntry(1)->FIsSpaceChar);
}

// Raising the count from outside extends the selection from 2 glyphs to 255, and the new entries
// point to font DICT 0.
TEST(CffFont, SetCidCountGrowsFdSelect) {
  TCffFont font;
  TCffTopDictData* top = CidFont(font, 1);
  top->SetCidCount(255);
  EXPECT_EQ(top->FFdSelect->GetCount(), 255);
  EXPECT_EQ(top->FFdSelect->GetFontDictIndex(254), 0);
}

TEST(CffFont, RepairMatrixMovesTheTopMatrixIntoFontDict0) {
  TCffFont font;
  TCffTopDictData* top = CidFont(font, 2);
  TRealArray matrix;
  matrix.Assign(std::vector<double>{0.001, 0, 0, 0.001, 0, 0});
  top->SetFontMatrix(matrix);
  matrix.Assign(std::vector<double>{1, 0, 0, 1, 0, 0});
  top->FFdArray->GetTopDict(0)->SetFontMatrix(matrix);
  // The scale moves down: font DICT 0 goes from 1 to 0.001 and the top matrix becomes the
  // identity, so the two combined scale as before. The top matrix stays marked as present.
  font.RepairMatrix();
  EXPECT_FLOAT_EQ(static_cast<float>(top->FFdArray->GetTopDict(0)->FFontMatrix.GetItem(0)), 0.001f);
  EXPECT_FLOAT_EQ(static_cast<float>(top->FFdArray->GetTopDict(0)->FFontMatrix.GetItem(3)), 0.001f);
  EXPECT_EQ(top->FFontMatrix.GetItem(0), 1);
  EXPECT_TRUE(top->FHasFontMatrix);

  // Without a matrix in the Top DICT there is nothing to move, so the font DICT keeps its 2.
  TCffFont without;
  TCffTopDictData* plain = CidFont(without, 1);
  plain->FFdArray->GetTopDict(0)->SetFontMatrix(matrix);
  matrix.Assign(std::vector<double>{2, 0, 0, 2, 0, 0});
  plain->FFdArray->GetTopDict(0)->SetFontMatrix(matrix);
  without.RepairMatrix();
  EXPECT_EQ(plain->FFdArray->GetTopDict(0)->FFontMatrix.GetItem(0), 2);
}

TEST(CffFont, WidthsRepairsAndCharstringTypes) {
  TCffFont font;
  TCffTopDictData* top = SimpleFont(font);
  // Glyph 3 fails because div (12 12) finds one operand where it needs two. Glyph 4 contains
  // dotsection (12 0), the operator the repair removes.
  AddNamedGlyph(*top, u"broken", 66, Bytes({139, 12, 12}));
  AddNamedGlyph(*top, u"dotted", 67, Bytes({139, 139, 21, 12, 0, 144, 6, 14}));
  top->FPrivateDict->FDefaultWidthX = 500;
  top->FPrivateDict->FNominalWidthX = 100;
  font.ComputeCharacterWidths();
  // Nominal width 100 plus the operand 150 - 139 = 11.
  EXPECT_EQ(top->GetCharsetEntry(1)->FCharWidth, 111);
  EXPECT_TRUE(top->GetCharsetEntry(1)->FIsSpaceChar);
  // A glyph that can't be interpreted gets the default width, and the space flag of an earlier
  // glyph must not carry over to it.
  EXPECT_EQ(top->GetCharsetEntry(3)->FCharWidth, 500);  // fails after a space glyph
  EXPECT_FALSE(top->GetCharsetEntry(3)->FIsSpaceChar);

  EXPECT_FALSE(font.RepairCharstrings());  // the broken glyph stops the repair
  // Glyph 4 comes after the broken one and is therefore still unchanged.
  EXPECT_EQ(top->GetCharsetEntry(4)->GetCharstringData(), Bytes({139, 139, 21, 12, 0, 144, 6, 14}));
  top->GetCharsetEntry(3)->GetCharstring().Data() = Bytes({14});
  EXPECT_TRUE(font.RepairCharstrings());
  // Once glyph 3 is readable the repair gets to glyph 4 and takes out just the two bytes of
  // dotsection.
  EXPECT_EQ(top->GetCharsetEntry(4)->GetCharstringData(), Bytes({139, 139, 21, 144, 6, 14}));

  top->FCharStringType = 1;
  // The repair refuses Type 1 charstrings, while saving still works and records the type in the
  // table.
  EXPECT_FALSE(font.RepairCharstrings());
  TMemoryStream type1;
  font.SaveToStream(type1);
  EXPECT_TRUE(CffTableContainsType1Charstrings(type1.Data()));
}

// Widths as FreeType measures them: the exact sum of the nominal width and a fractional operand,
// rounded; stem hints in any order before the first mask or path; nothing read after endchar; the width
// in front of a cntrmask that breaks the glyph.
TEST(CffFont, WidthsAgreeWithFreeType) {
  const char* script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString
programs = {
    '.notdef': [0, 'endchar'],
    'half': [200.5, 'endchar'],
    'below': [-244.96, 'endchar'],
    'above': [-300.25, 'endchar'],
    'late': [100, 0, 50, 'hstem', 10, 20, 'vstem', 100, 30, 'hstem', 0, 0, 'rmoveto', 10, 'hlineto', 'endchar'],
    'twice': [-320, 'endchar', 'endchar'],
    'masked': [71, 'cntrmask', b'', 10, 20, 'rmoveto', 30, 'hlineto', 'endchar'],
}
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(list(programs))
fb.setupCharacterMap({})
fb.setupCFF('Widths', {'FullName': 'Widths'}, {n: T2CharString(program=p) for n, p in programs.items()},
            {'nominalWidthX': 600, 'defaultWidthX': 0})
sys.stdout.buffer.write(fb.font.getTableData('CFF '))
)";
  const test::TProgramResult made = test::RunProgram({"/usr/bin/python3", "-c", script});
  if (made.ExitCode != 0) GTEST_SKIP() << "fontTools missing";
  TCffFont font;
  TMemoryStream stream(made.Output);
  ASSERT_TRUE(font.LoadFromStream(stream));
  font.ComputeCharacterWidths();
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(made.Output.data()),
                               static_cast<FT_Long>(made.Output.size()), 0, &face), 0);
  // In glyph order, each the nominal 600 plus the width operand: 800.5 rounds to 801, 355.04 to
  // 355 and 299.75 to 300. Cutting the operand to an integer first would give 800 and 356 for the
  // first two of these.
  const int32_t expected[] = {600, 801, 355, 300, 700, 280, 671};
  TCffTopDictData& top = *font.GetTopDictData(0);
  ASSERT_EQ(top.GetCharsetCount(), 7);
  for (int32_t g = 0; g < 7; ++g) {
    FT_Fixed advance = 0;
    // With FT_LOAD_NO_SCALE the advance comes back in font units and can be compared directly.
    ASSERT_EQ(FT_Get_Advance(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE, &advance), 0);
    EXPECT_EQ(advance, expected[g]) << g;
    EXPECT_EQ(top.GetCharsetEntry(g)->FCharWidth, expected[g]) << g;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(CffFont, SaveToFileReplacesTheFileWhole) {
  const auto dir = test::ScratchDir("cff_save_to_file");
  const auto path = dir / "font.cff";
  WriteFileBytes(UTF8ToString(path.string()), "old");
  TCffFont font;
  SimpleFont(font);
  font.SaveToFile(UTF8ToString(path.string()));
  // Saving the same font a second time gives the same bytes, so nothing of the old content is left
  // and saving doesn't alter the result.
  EXPECT_EQ(ReadFileBytes(UTF8ToString(path.string())), Saved(font));
  // The directory holds the font and nothing else: no temporary file stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

}  // namespace
