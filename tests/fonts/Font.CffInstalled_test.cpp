// The OpenType CFF fonts installed on the system, checked against the hmtx table of the same file,
// FreeType and a save of their own.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <iostream>
#include <cmath>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "CffFontChecks.h"
#include "CffTestSupport.h"
#include "Font.Cff.h"
#include "TestSupport.h"

using namespace vl;
using namespace vl::test;

namespace {

// One "CFF " table together with the complete file around it, because the checks also need hhea,
// hmtx and a file FreeType can open. Table.Offset counts from the start of Data.
struct TInstalledCff {
  std::filesystem::path File;
  std::string Data;  // the whole sfnt file
  // Where the table directory of the font begins in Data. For a table shared within a collection
  // it is the first member found with it.
  size_t Directory = 0;
  TSfntTable Table;
};

// One entry per distinct "CFF " table: the members of a collection share theirs.
std::vector<TInstalledCff> InstalledCffTables(const std::string& folder, const std::string& extension) {
  std::vector<TInstalledCff> tables;
  // A missing folder gives an empty list, which the tests turn into a skip and not a failure.
  if (!std::filesystem::is_directory(folder)) return tables;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == extension) files.push_back(e.path());
  // Directory iteration has no defined order; sorting keeps the reports comparable between runs.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string data = ReadFileBytes(UTF8ToString(file.string()));
    // Keyed by table offset and started afresh for each file, since equal offsets in different
    // files are different tables.
    std::map<uint32_t, bool> seen;
    for (const size_t dir : SfntFontDirectories(data)) {
      const TSfntTable table = FindSfntTable(data, dir, "CFF ");
      // A length of zero stands for a font without a CFF table, such as one with TrueType
      // outlines.
      if (table.Length == 0 || seen[table.Offset]) continue;
      seen[table.Offset] = true;
      // Every entry holds its own copy of the file, so a collection with several distinct tables
      // is in memory several times.
      tables.push_back({file, data, dir, table});
    }
  }
  return tables;
}

// Reads the advance of each glyph straight from the file, independently of the CFF code under
// test. The result has one value per glyph, indexed by glyph number.
std::vector<uint16_t> HmtxAdvances(const std::string& data, size_t dir, int32_t glyphs) {
  const TSfntTable hhea = FindSfntTable(data, dir, "hhea");
  const TSfntTable hmtx = FindSfntTable(data, dir, "hmtx");
  // The two bytes at offset 34 of hhea tell how many full records hmtx has.
  const uint32_t metrics = BigEndianAt(data, hhea.Offset + 34, 2);
  std::vector<uint16_t> advances;
  for (int32_t g = 0; g < glyphs; ++g) {
    // Glyphs beyond the last full record share its advance: with 3 records, glyph 5 reads record
    // 2. Each record has 4 bytes, the advance in the first two.
    const uint32_t i = std::min<uint32_t>(static_cast<uint32_t>(g), metrics - 1);
    advances.push_back(static_cast<uint16_t>(BigEndianAt(data, hmtx.Offset + 4 * i, 2)));
  }
  return advances;
}

// Ties the FreeType library to a scope, so it is also released when an ASSERT leaves the function
// early. FT_Done_FreeType then frees any face still open as well.
struct TFreeType {
  FT_Library library = nullptr;
  TFreeType() { FT_Init_FreeType(&library); }
  ~TFreeType() { FT_Done_FreeType(library); }
};

// Totals over all fonts of one test. Widths are counted per glyph and round trips per font, and
// the width differences are kept as text for the report.
struct TInstalledFigures {
  int64_t glyphs = 0, equal_widths = 0, fonts = 0, identical = 0;
  std::vector<std::string> differences;
};

// Runs all checks on one font and adds to the shared figures. A failed ASSERT returns from this
// function only, so the caller goes on with the next font. The step thins out only the outline
// check through FreeType; widths are compared for every glyph.
void CheckInstalledFont(const TInstalledCff& item, int glyph_step, TInstalledFigures& figures) {
  const std::string name = item.File.filename().string();
  // Only a view into item.Data; the stream gets a string of its own made from it.
  const std::string_view table(item.Data.data() + item.Table.Offset, item.Table.Length);
  TMemoryStream stream{std::string(table)};
  TCffFont font;
  ASSERT_TRUE(font.LoadFromStream(stream)) << name;
  EXPECT_FALSE(CffTableContainsType1Charstrings(table)) << name;
  ASSERT_EQ(font.GetCount(), 1) << name;
  // The widths have to be computed before the loop below compares FCharWidth.
  font.ComputeCharacterWidths();
  TCffTopDictData& dict = *font.GetTopDictData(0);
  const std::vector<uint16_t> advances = HmtxAdvances(item.Data, item.Directory, dict.GetCharsetCount());
  for (int32_t g = 0; g < dict.GetCharsetCount(); ++g) {
    ++figures.glyphs;
    // A differing width is noted and not failed here, because ReportInstalled accepts a small
    // share of them.
    if (dict.GetCharsetEntry(g)->FCharWidth == advances[static_cast<size_t>(g)])
      ++figures.equal_widths;
    else
      figures.differences.push_back(name + " glyph " + std::to_string(g) + ": " +
                                    std::to_string(dict.GetCharsetEntry(g)->FCharWidth) + " against hmtx " +
                                    std::to_string(advances[static_cast<size_t>(g)]));
  }

  TFreeType ft;
  FT_Face face = nullptr;
  // FreeType reads from item.Data without copying it, so the data has to outlive the face.
  ASSERT_EQ(FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(item.Data.data()),
                               static_cast<FT_Long>(item.Data.size()), 0, &face), 0);
  const FT_UInt space = FT_Get_Char_Index(face, 0x20);
  // Index 0 means that the font maps no glyph to the space character, and then there is nothing to
  // check.
  if (space != 0) {
    EXPECT_TRUE(dict.GetCharsetEntry(static_cast<int32_t>(space))->FIsSpaceChar) << name;
  }
  for (int32_t g = 0; g < dict.GetCharsetCount(); g += glyph_step) {
    // No size is set on the face, so the outline is loaded in font units. A glyph FreeType can't
    // load is passed over.
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
    // Checked in one direction only: a glyph with points must not count as a space, while one
    // without points may be either.
    if (face->glyph->outline.n_points > 0) {
      EXPECT_FALSE(dict.GetCharsetEntry(g)->FIsSpaceChar) << name << " glyph " << g;
    }
  }
  FT_Done_Face(face);

  ++figures.fonts;
  const std::string round_trip = RoundTripDifferences(font);
  // An empty text means no difference. Otherwise the failure message carries at most the first
  // 2000 characters.
  if (round_trip.empty())
    ++figures.identical;
  else
    ADD_FAILURE() << name << " round trip:\n" << round_trip.substr(0, 2000);
}

// Prints the totals and gives the final verdict, so it has to run after all fonts were checked.
void ReportInstalled(const TInstalledFigures& figures) {
  std::cout << "CFF widths: " << figures.equal_widths << " of " << figures.glyphs << " glyphs equal hmtx\n";
  for (const std::string& d : figures.differences) std::cout << "  " << d << "\n";
  std::cout << "round trip: " << figures.identical << " of " << figures.fonts << " fonts identical\n";
  // At least 99.9 percent of the widths must match, computed in integers: of 50000 glyphs 49950
  // are enough, as 49950 * 1000 equals 50000 * 999.
  EXPECT_GE(figures.equal_widths * 1000, figures.glyphs * 999);
  // Round trips have no such tolerance.
  EXPECT_EQ(figures.identical, figures.fonts);
}

TEST(AllInstalledCff, UrwFontsLoadMeasureAndRoundTrip) {
  const auto tables = InstalledCffTables("/usr/share/fonts/opentype/urw-base35", ".otf");
  if (tables.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  TInstalledFigures figures;
  // A step of 1 sends every glyph through the outline check.
  for (const auto& item : tables) CheckInstalledFont(item, 1, figures);
  ReportInstalled(figures);
}

TEST(AllInstalledCff, NotoCjkFonts) {
  const auto tables = InstalledCffTables("/usr/share/fonts/opentype/noto", ".ttc");
  if (tables.empty()) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  TInstalledFigures figures;
  // With a step of 16 FreeType loads glyphs 0, 16, 32 and so on, which keeps the very large CJK
  // glyph sets affordable.
  for (const auto& item : tables) CheckInstalledFont(item, 16, figures);
  ReportInstalled(figures);
}

}  // namespace

namespace {

// fontTools' reading of one font's "CFF " table, in ttx's XML form but limited to what the checks
// compare: ttx itself also disassembles every charstring, which for a CJK font takes the better part
// of a minute and a 100 MB dump.
constexpr const char* CffDictsScript = R"(
import sys
from xml.sax.saxutils import quoteattr
from fontTools.ttLib import TTFont

def text(value):
    if isinstance(value, (list, tuple)):
        return " ".join(text(v) for v in value)
    return repr(value) if isinstance(value, float) else str(value)

def element(name, value, indent):
    if value is not None:
        print("%s<%s value=%s/>" % (indent, name, quoteattr(text(value))))

def private(priv, indent):
    print(indent + "<Private>")
    for key in ("BlueValues", "StdHW", "StdVW", "defaultWidthX", "nominalWidthX"):
        element(key, getattr(priv, key, None), indent + "  ")
    subrs = getattr(priv, "Subrs", None)
    if subrs is not None:
        print(indent + "  <Subrs>" + "<CharString/>" * len(subrs) + "</Subrs>")
    print(indent + "</Private>")

font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
cff = font["CFF "].cff
name = cff.fontNames[0]
top = cff[name]
print('<ttFont><CFF><CFFFont name=%s>' % quoteattr(name))
element("FontMatrix", top.FontMatrix, "  ")
element("FontBBox", top.FontBBox, "  ")
cid = hasattr(top, "ROS")
print("  <CharStrings>")
for gid, glyph in enumerate(top.charset):
    selector = ' fdSelectIndex="%d"' % top.FDSelect[gid] if cid else ""
    print("    <CharString name=%s%s/>" % (quoteattr(glyph), selector))
print("  </CharStrings>")
if cid:
    print("  <FDArray>")
    for fd in top.FDArray:
        print("    <FontDict>")
        element("FontName", getattr(fd, "FontName", None), "      ")
        private(fd.Private, "      ")
        print("    </FontDict>")
    print("  </FDArray>")
else:
    private(top.Private, "  ")
print("</CFFFont></CFF></ttFont>")
)";

// Runs the script with the file and the member number as its two arguments. A failed run gives an
// empty string, which the caller must treat as an error and not as an empty font.
std::string FontToolsCffDicts(const TInstalledCff& item, size_t member) {
  const TProgramResult run =
      RunReferenceTool({"/usr/bin/python3", "-c", CffDictsScript, item.File.string(), std::to_string(member)}, item.File);
  return run.ExitCode == 0 ? run.Output : std::string();
}

// Splits a text such as "0.001 0 0 0.001 0 0" into its values and stops at the first thing that is
// not a number. The empty text of a missing attribute gives an empty list.
std::vector<double> Numbers(const char* text) {
  std::vector<double> values;
  std::istringstream in(text);
  for (double v; in >> v;) values.push_back(v);
  return values;
}

bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
  // The lengths have to match, so an absent value never equals a present one.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 1e-6 * std::max(1.0, std::fabs(a[i]))) return false;
  return true;
}

// These are compared with the absolute values fontTools reports, not with the differences stored
// in the DICT: stored 10 10 0.5 stands for 10 20 20.5.
std::vector<double> DeltaValues(const TCffDelta& delta) {
  std::vector<double> values;
  for (int32_t i = 0; i < delta.GetCount(); ++i) values.push_back(delta.GetDeltaValue(i));
  return values;
}

// Compares one Private DICT with its XML element and appends a label for each field that differs.
// The prefix in what tells the font DICTs of a CID-keyed font apart.
void ComparePrivateWithTtx(const pugi::xml_node& node, const TCffPrivateDictData& priv, const std::string& what,
                           std::vector<std::string>& out) {
  // pugixml returns a null node or attribute for a missing name, and its value is an empty text,
  // so no lookup needs a check of its own.
  const auto value = [&node](const char* name) { return node.child(name).attribute("value").value(); };
  const auto present = [&node](const char* name) { return !node.child(name).empty(); };
  if (!SameNumbers(Numbers(value("BlueValues")), DeltaValues(priv.FBlueValues))) out.push_back(what + " BlueValues");
  // The script leaves out a stem width the font doesn't have, and the loaded DICT then holds -1.
  // Without this substitute every such font would be reported as different.
  if (!SameNumbers(present("StdHW") ? Numbers(value("StdHW")) : std::vector<double>{-1}, {priv.FStdHW}))
    out.push_back(what + " StdHW");
  if (!SameNumbers(present("StdVW") ? Numbers(value("StdVW")) : std::vector<double>{-1}, {priv.FStdVW}))
    out.push_back(what + " StdVW");
  if (!SameNumbers(Numbers(value("defaultWidthX")), {double(priv.FDefaultWidthX)})) out.push_back(what + " defaultWidthX");
  if (!SameNumbers(Numbers(value("nominalWidthX")), {double(priv.FNominalWidthX)})) out.push_back(what + " nominalWidthX");
  // The script writes one empty element per subroutine, so only their number is compared, not
  // their contents.
  int32_t subrs = 0;
  for (auto s = node.child("Subrs").child("CharString"); s; s = s.next_sibling("CharString")) ++subrs;
  if (subrs != priv.FLocalSubrs.GetCount()) out.push_back(what + " Subrs count");
}

// The differences between the font and ttx's view of it.
std::vector<std::string> CompareWithTtx(const std::string& xml, TCffFont& font) {
  std::vector<std::string> out;
  pugi::xml_document doc;
  // Unreadable XML is returned as a difference, which makes the font count as disagreeing.
  if (!doc.load_buffer(xml.data(), xml.size())) return {"ttx output does not parse"};
  const pugi::xml_node cff = doc.child("ttFont").child("CFF").child("CFFFont");
  const TCffTopDictData& top = *font.GetTopDictData(0);
  if (StringToUTF8(font.GetFontName(0)) != cff.attribute("name").value()) out.push_back("FontName");
  if (!SameNumbers(Numbers(cff.child("FontMatrix").attribute("value").value()),
                   {top.FFontMatrix.GetItem(0), top.FFontMatrix.GetItem(1), top.FFontMatrix.GetItem(2),
                    top.FFontMatrix.GetItem(3), top.FFontMatrix.GetItem(4), top.FFontMatrix.GetItem(5)}))
    out.push_back("FontMatrix");
  std::vector<double> bbox;
  for (int32_t i = 0; i < 4; ++i) bbox.push_back(top.FFontBBox.GetItem(i));
  if (!SameNumbers(Numbers(cff.child("FontBBox").attribute("value").value()), bbox)) out.push_back("FontBBox");
  // ttx lists the glyphs sorted by name: compare them as a map from name to font DICT index.
  const bool cid = top.GetIsCidKeyed();
  // A glyph name maps to its font DICT index. For a font that is not CID-keyed every index is 0,
  // so only the names matter.
  std::map<std::string, int> ours, theirs;
  for (int32_t g = 0; g < top.GetCharsetCount(); ++g) {
    char cid_name[16];
    // In a CID-keyed font FSID holds the CID, and fontTools builds the glyph name from it with
    // five digits: CID 100 becomes "cid00100". Glyph 0 is ".notdef" there, hence the exception
    // below.
    std::snprintf(cid_name, sizeof cid_name, "cid%05d", top.GetCharsetEntry(g)->FSID);
    const std::string name = !cid ? StringToUTF8(top.GetCharsetEntry(g)->GetCharname()) : (g == 0 ? ".notdef" : cid_name);
    // emplace keeps the first of two equal names, here and in the map filled from the XML, so
    // duplicates are treated alike on both sides.
    ours.emplace(name, cid ? top.FFdSelect->GetFontDictIndex(g) : 0);
  }
  for (auto cs = cff.child("CharStrings").child("CharString"); cs; cs = cs.next_sibling("CharString"))
    theirs.emplace(cs.attribute("name").value(), cid ? cs.attribute("fdSelectIndex").as_int() : 0);
  if (ours != theirs) out.push_back("glyph names or font DICT indexes");
  // Without CID keying there is a single Private DICT, held by the Top DICT itself, and no FDArray
  // to walk.
  if (!cid) {
    ComparePrivateWithTtx(cff.child("Private"), *top.FPrivateDict, "Private", out);
    return out;
  }
  int32_t d = 0;
  for (auto fd = cff.child("FDArray").child("FontDict"); fd; fd = fd.next_sibling("FontDict"), ++d) {
    if (d >= top.FFdArray->GetCount()) break;
    // Font DICTs are paired by position, since the glyphs refer to them by index.
    const TCffCidDictData& dict = *top.FFdArray->GetTopDict(d);
    if (StringToUTF8(dict.FCidFontName) != fd.child("FontName").attribute("value").value())
      out.push_back("FD " + std::to_string(d) + " FontName");
    ComparePrivateWithTtx(fd.child("Private"), *dict.FPrivateDict, "FD " + std::to_string(d) + " Private", out);
  }
  if (d != top.FFdArray->GetCount()) out.push_back("FDArray count");
  return out;
}

// Asks fontTools about each table and compares its answer with the loaded font. Here a failed
// ASSERT ends the whole run, so the remaining fonts and the summary are then left out.
void CheckAgainstTtx(const std::vector<TInstalledCff>& tables) {
  int32_t agree = 0;
  for (const auto& item : tables) {
    const auto dirs = SfntFontDirectories(item.Data);
    // fontTools selects a collection member by number, and that number is the place of the
    // directory in the list: the third directory gives 2.
    const size_t member = static_cast<size_t>(std::find(dirs.begin(), dirs.end(), item.Directory) - dirs.begin());
    const std::string xml = FontToolsCffDicts(item, member);
    ASSERT_FALSE(xml.empty()) << item.File;
    TMemoryStream stream(item.Data.substr(item.Table.Offset, item.Table.Length));
    TCffFont font;
    ASSERT_TRUE(font.LoadFromStream(stream));
    const std::vector<std::string> differences = CompareWithTtx(xml, font);
    if (differences.empty()) ++agree;
    // At most ten labels per font are printed; the verdict rests on whether there were any.
    for (size_t i = 0; i < std::min<size_t>(differences.size(), 10); ++i)
      std::cout << "  " << item.File.filename().string() << ": " << differences[i] << "\n";
  }
  std::cout << "CFF DICTs: " << agree << " of " << tables.size() << " fonts agree\n";
  EXPECT_EQ(agree, static_cast<int32_t>(tables.size()));
}

TEST(AllInstalledCff, UrwFontsAgreeWithTtx) {
  const auto tables = InstalledCffTables("/usr/share/fonts/opentype/urw-base35", ".otf");
  // Importing the module is the test for its presence: any exit code other than 0 skips the
  // comparison.
  if (tables.empty() || RunProgram({"/usr/bin/python3", "-c", "import fontTools"}).ExitCode != 0)
    GTEST_SKIP() << "fonts or fontTools missing";
  CheckAgainstTtx(tables);
}

TEST(AllInstalledCff, NotoCjkFontsAgreeWithTtx) {
  // A table shared by several members is compared once, through the first member that has it.
  const auto tables = InstalledCffTables("/usr/share/fonts/opentype/noto", ".ttc");
  if (tables.empty() || RunProgram({"/usr/bin/python3", "-c", "import fontTools"}).ExitCode != 0)
    GTEST_SKIP() << "fonts or fontTools missing";
  CheckAgainstTtx(tables);
}

}  // namespace

namespace {

// The glyph rendered at 64 pixels without hinting: size and pixels.
std::string RenderedGlyph(FT_Face face, FT_UInt glyph) {
  // Glyphs that can't be rendered all give the same text, so one failing in both fonts counts as
  // equal and one failing in a single font as different.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) return "error";
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // The size is part of the text, since bitmaps of 2x3 and 3x2 pixels could otherwise hold the
  // same six bytes.
  std::string pixels = std::to_string(bitmap.width) + "x" + std::to_string(bitmap.rows) + ":";
  // Rows are copied one at a time because pitch, the distance between rows, can exceed the width,
  // and the fill bytes must not enter the comparison.
  for (unsigned row = 0; row < bitmap.rows; ++row)
    pixels.append(reinterpret_cast<const char*>(bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch), bitmap.width);
  return pixels;
}

// Puts each saved table back into its original file, has ots-sanitize examine the result and
// compares every rendered glyph. This covers what reading a table back with the same code can't
// show: that other programs accept it and see the same shapes.
TEST(AllInstalledCff, UrwSavedTablesPassOtsAndRenderAlike) {
  const auto tables = InstalledCffTables("/usr/share/fonts/opentype/urw-base35", ".otf");
  // Only -1 is taken to mean that the tool is missing; with any other exit code the test goes on.
  if (tables.empty() || RunProgram({"ots-sanitize", "--version"}).ExitCode == -1) GTEST_SKIP() << "fonts or ots missing";
  const auto dir = ScratchDir("cff_ots");
  int32_t identical = 0;
  TFreeType ft;
  for (const auto& item : tables) {
    TMemoryStream stream(item.Data.substr(item.Table.Offset, item.Table.Length));
    TCffFont font;
    ASSERT_TRUE(font.LoadFromStream(stream));
    TMemoryStream saved;
    font.SaveToStream(saved);
    const std::string rebuilt = ReplaceSfntTable(item.Data, "CFF ", saved.Data());
    const auto path = dir / item.File.filename();
    WriteFileBytes(UTF8ToString(path.string()), rebuilt);
    const TProgramResult ots = RunProgram({"ots-sanitize", path.string(), (dir / "out.otf").string()}, true);
    EXPECT_EQ(ots.ExitCode, 0) << item.File.filename() << ": " << ots.Output;

    FT_Face original = nullptr, copy = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(item.Data.data()),
                                 static_cast<FT_Long>(item.Data.size()), 0, &original), 0);
    ASSERT_EQ(FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(rebuilt.data()),
                                 static_cast<FT_Long>(rebuilt.size()), 0, &copy), 0);
    // A width of 0 makes FreeType use the height for both directions. Both faces need the same
    // size before anything is rendered.
    FT_Set_Pixel_Sizes(original, 0, 64);
    FT_Set_Pixel_Sizes(copy, 0, 64);
    int32_t differing = 0;
    // The loop counts the glyphs of the original, so a glyph lost in the copy shows up as a
    // rendering error and thereby as a difference.
    for (FT_Long g = 0; g < original->num_glyphs; ++g)
      if (RenderedGlyph(original, static_cast<FT_UInt>(g)) != RenderedGlyph(copy, static_cast<FT_UInt>(g))) ++differing;
    EXPECT_EQ(differing, 0) << item.File.filename();
    if (ots.ExitCode == 0 && differing == 0) ++identical;
    // Both faces are closed within the pass, because the copy reads from rebuilt, which ends with
    // it.
    FT_Done_Face(original);
    FT_Done_Face(copy);
  }
  // The total is for information only; the expectations inside the loop decide the result.
  std::cout << "round trip in sfnt: " << identical << " of " << tables.size() << " fonts identical\n";
}

}  // namespace
