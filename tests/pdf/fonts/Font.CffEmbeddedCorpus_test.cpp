// Every bare CFF program embedded in the corpus (FontFile3 of subtype Type1C or CIDFontType0C),
// compared with FreeType opening the same bytes, saved and reloaded, and run through the repairs.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_CID_H

#include <iostream>
#include <memory>
#include <set>

#include "fonts/CffFontChecks.h"
#include "Font.Cff.h"
#include "TestSupport.h"
#include "pdf/core/ReaderWalk.h"

using namespace vl;

namespace {

// Collects the distinct bare CFF programs of the corpus with the library's own PDF reader and
// takes each through loading, comparison with FreeType, a round trip and a repaired save. The
// comparison goes glyph by glyph and depends on how FreeType numbers CID-keyed fonts, which the
// helpers translate. Differences gather as text and are printed, while the counters decide the
// result at the end. The round trip has to come before the repairs, because those change the font
// in memory.
struct TEmbeddedCff {
  std::string Source;
  std::string Data;
};

// Programs with identical bytes are kept once, under the first file that holds them. An exception
// ends the reading of its file only, and programs collected from it before that stay in the list.
std::vector<TEmbeddedCff> EmbeddedCffPrograms() {
  std::vector<TEmbeddedCff> programs;
  std::set<std::string> seen;
  for (const auto& pdf : test::CorpusPdfFiles()) {
    TPdfObjectManagerImpl manager;
    try {
      if (!manager.OpenDocument(UTF8ToString(pdf.string()), true)) continue;
      test::ReadEveryObject(manager, [&](TPdfStream& stream) {
        UnicodeString subtype;
        if (!stream.GetDictionary()->LookupName(u"Subtype", subtype)) return;
        if (subtype != u"Type1C" && subtype != u"CIDFontType0C") return;
        const auto data = test::DecodeStreamData(stream);
        // Data that could not be decoded comes back empty-handed and is passed over.
        if (data && seen.insert(*data).second) programs.push_back({pdf.filename().string(), *data});
      });
    } catch (const Exception&) {
    }
  }
  return programs;
}

// Must outlive each TFace made from it; the test declares it outside the loop, so the faces are
// released first.
struct TFreeTypeLibrary {
  FT_Library library = nullptr;
  TFreeTypeLibrary() { FT_Init_FreeType(&library); }
  ~TFreeTypeLibrary() { FT_Done_FreeType(library); }
};

// FreeType reads from the caller's bytes without copying them, so the string must outlive the
// face. A failed open leaves null, which users check.
struct TFace {
  FT_Face face = nullptr;
  TFace(FT_Library library, const std::string& data) {
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()), static_cast<FT_Long>(data.size()), 0,
                           &face) != 0)
      face = nullptr;
  }
  ~TFace() {
    if (face) FT_Done_Face(face);
  }
};

// FreeType numbers the glyphs of a bare CID-keyed font by CID.
int64_t FreeTypeGlyphCount(const TCffTopDictData& dict) {
  // A CID-keyed font with the CIDs 0, 5 and 9 has three charset entries but counts as 10 glyphs,
  // the highest CID plus one.
  if (!dict.GetIsCidKeyed()) return dict.GetCharsetCount();
  int64_t highest = 0;
  for (int32_t g = 0; g < dict.GetCharsetCount(); ++g) highest = std::max<int64_t>(highest, dict.GetCharsetEntry(g)->FSID);
  return highest + 1;
}

// Glyphs on which the font and FreeType agree in name or CID and advance; differences listed.
int64_t AgreeingGlyphs(TCffFont& font, FT_Face face, std::vector<std::string>& differences, const std::string& source) {
  TCffTopDictData& dict = *font.GetTopDictData(0);
  // With unequal counts the indexes would not stand for the same glyphs, so none is compared and
  // the whole font counts as disagreeing.
  if (face->num_glyphs != FreeTypeGlyphCount(dict)) {
    differences.push_back(source + ": " + std::to_string(dict.GetCharsetCount()) + " glyphs against " +
                          std::to_string(face->num_glyphs));
    return 0;
  }
  int64_t agree = 0;
  std::string first_difference;
  for (int32_t g = 0; g < dict.GetCharsetCount(); ++g) {
    const TCffCharSetEntry& entry = *dict.GetCharsetEntry(g);
    // Advances are asked by CID in a CID-keyed font: if glyph 2 has CID 9, FreeType is asked for
    // 9, while the CID lookup below still takes 2.
    const auto ft_glyph = static_cast<FT_UInt>(dict.GetIsCidKeyed() ? entry.FSID : g);
    bool same_name = false;
    if (dict.GetIsCidKeyed()) {
      FT_UInt cid = 0;  // FreeType answers this by the charset's glyph order
      same_name = FT_Get_CID_From_Glyph_Index(face, static_cast<FT_UInt>(g), &cid) == 0 && cid == entry.FSID;
    } else {
      char name[256] = {0};
      same_name = FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name, sizeof name) == 0 &&
                  StringToUTF8(entry.GetCharname()) == name;
    }
    // FT_LOAD_NO_SCALE gives the advance in font units, so it can be compared with FCharWidth
    // directly. The test calls ComputeCharacterWidths before it comes here.
    FT_Fixed advance = 0;
    const bool same_advance = FT_Get_Advance(face, ft_glyph, FT_LOAD_NO_SCALE, &advance) == 0 &&
                              advance == entry.FCharWidth;
    if (same_name && same_advance)
      ++agree;
    else if (first_difference.empty())
      first_difference = "glyph " + std::to_string(g) + " width " + std::to_string(entry.FCharWidth) + " against " +
                         std::to_string(advance) + (same_name ? "" : ", name differs");
  }
  // One line for each font, with the number of differing glyphs and the first of them, keeps the
  // list readable.
  if (agree < dict.GetCharsetCount())
    differences.push_back(source + ": " + std::to_string(dict.GetCharsetCount() - agree) + " of " +
                          std::to_string(dict.GetCharsetCount()) + " glyphs differ, first " + first_difference);
  return agree;
}

TEST(CffEmbedded, CorpusProgramsAgreeWithFreeTypeAndSurviveASave) {
  if (test::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  const std::vector<TEmbeddedCff> programs = EmbeddedCffPrograms();
  TFreeTypeLibrary ft;
  int64_t fonts = 0, agreeing_fonts = 0, ft_glyphs = 0, agreeing_glyphs = 0, loaded = 0, identical = 0, repaired = 0;
  std::vector<std::string> differences;
  for (const auto& program : programs) {
    TCffFont font;
    TMemoryStream stream(program.Data);
    bool ok = false;
    try {
      ok = font.LoadFromStream(stream) && font.GetCount() > 0;
      if (!ok) differences.push_back(program.Source + ": not loaded");
    } catch (const Exception& e) {
      differences.push_back(program.Source + ": " + StringToUTF8(e.Message()));
    }
    // Opened even if the program did not load, so that fonts counts what FreeType can open and a
    // load failure lowers the share of agreeing fonts.
    TFace face(ft.library, program.Data);
    if (face.face != nullptr) ++fonts;
    if (!ok) continue;
    ++loaded;
    font.ComputeCharacterWidths();
    if (face.face != nullptr) {
      const int64_t agree = AgreeingGlyphs(font, face.face, differences, program.Source);
      // Grows only for programs that loaded, so the glyph bar measures agreement, and the bar on
      // loaded programs covers the rest.
      ft_glyphs += font.GetTopDictData(0)->GetCharsetCount();
      agreeing_glyphs += agree;
      if (agree == font.GetTopDictData(0)->GetCharsetCount()) ++agreeing_fonts;
    }
    const std::string round_trip = test::RoundTripDifferences(font);
    if (round_trip.empty())
      ++identical;
    else
      differences.push_back(program.Source + " round trip: " + round_trip.substr(0, 500));

    // The font layer's repair sequence, then a save that loads again and that FreeType opens.
    font.SetFontname(0, u"VellicorRepaired");
    font.RepairMatrix();
    font.RepairCharstrings();
    font.RemoveSupplementEncoding();
    font.RepairCharcodes();
    TMemoryStream saved;
    font.SaveToStream(saved);
    TCffFont reloaded;
    // Rewinds so that the reload starts at the first byte.
    saved.SetPosition(0);
    TFace repaired_face(ft.library, saved.Data());
    // The count is compared with the font in memory after its repairs, so a repair may change the
    // number of glyphs as long as the saved file has the same.
    if (reloaded.LoadFromStream(saved) && repaired_face.face != nullptr &&
        repaired_face.face->num_glyphs == FreeTypeGlyphCount(*font.GetTopDictData(0)))
      ++repaired;
    else
      differences.push_back(program.Source + ": the repaired font does not reload");
  }
  std::cout << "embedded CFF: " << agreeing_fonts << " of " << fonts << " fonts agree (" << agreeing_glyphs << " of "
            << ft_glyphs << " glyphs), " << loaded << " of " << programs.size() << " programs load\n";
  std::cout << "round trip: " << identical << " of " << loaded << " fonts identical; repaired and reloaded: " << repaired
            << "\n";
  for (const std::string& d : differences) std::cout << "  " << d << "\n";
  EXPECT_GE(agreeing_glyphs * 100, ft_glyphs * 99);
  // A font agrees only when each of its glyphs does: every font that loads does (199 of 202 FreeType
  // opens), and 199 of 203 programs load; the floors catch a fall.
  EXPECT_GE(agreeing_fonts * 100, fonts * 97);
  // With the figures above, 199 of 203 gives 19900 against 19691 and passes; 196 would give 19600
  // and fail.
  EXPECT_GE(loaded * 100, static_cast<int64_t>(programs.size()) * 97);
  // Round trip and repair have no tolerance: each program that loads must pass both.
  EXPECT_EQ(identical, loaded);
  EXPECT_EQ(repaired, loaded);
}

}  // namespace
