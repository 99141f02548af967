// The installed Type 1 programs of fonts-urw-base35 and lmodern against their AFM files and t1disasm.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "Font.Cff.Tables.h"
#include "Font.Type1Charstring.h"
#include "Font.Type1Program.h"
#include "KV_Utils.h"
#include "TestSupport.h"
#include "FontReferences.h"
#include "Type1Installed.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

// Header entries by their first word, and the glyph widths in file order.
struct AfmFile {
  std::map<std::string, std::string> keys;
  std::vector<std::pair<std::string, double>> widths;  // name, WX
};

AfmFile ReadAfm(const fs::path& file) {
  AfmFile afm;
  std::istringstream lines(ReadFileBytes(UTF8ToString(file.string())));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A metrics line such as C 32 ; WX 250 ; N space ; B 0 0 0 0 ; gives the name space and the
    // width 250. The blank in the prefix keeps Comment lines out of this branch.
    if (line.rfind("C ", 0) == 0) {
      const size_t wx = line.find("; WX "), n = line.find("; N ");
      if (wx != std::string::npos && n != std::string::npos) {
        const size_t end = line.find(' ', n + 4);
        afm.widths.emplace_back(line.substr(n + 4, end - n - 4), std::stod(line.substr(wx + 5)));
      }
      continue;
    }
    const size_t space = line.find(' ');
    // The first line with a given key wins. Keys that repeat, such as those of kerning pairs,
    // therefore cannot overwrite anything and cost one entry each.
    if (space != std::string::npos && !afm.keys.count(line.substr(0, space))) afm.keys[line.substr(0, space)] = line.substr(space + 1);
  }
  return afm;
}

// What t1disasm prints about a program. The initial values hold where it prints nothing: codes
// without a glyph are .notdef, and lenIV is 4, the default of the Type 1 format.
struct DisasmFacts {
  std::vector<std::string> encoding = std::vector<std::string>(256, ".notdef");
  std::vector<std::string> charnames;
  int subrs = 0;
  int lenIV = 4;
  std::string blue_values;
};

// Brings number lists to one spelling, so that brackets and decimals do not matter: both [-12 0]
// and {-12.0 0} become -12.000000 0.000000. A word that is not a number makes std::stod throw.
std::string NumbersText(const std::string& text) {
  std::string spaced = text;
  for (char& c : spaced)
    if (c == '[' || c == ']' || c == '{' || c == '}') c = ' ';
  std::istringstream words(spaced);
  std::string out;
  for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + std::to_string(std::stod(word));
  return out;
}

// The integer after prefix at the start of text, or fallback.
int LeadingInteger(const std::string& text, size_t start, int fallback) {
  int value = fallback;
  // from_chars leaves value alone when no number is found, which is how the fallback survives. The
  // min keeps a start beyond the text from pointing outside it.
  std::from_chars(text.data() + std::min(start, text.size()), text.data() + text.size(), value);
  return value;
}

DisasmFacts ReadDisasm(const fs::path& file) {
  DisasmFacts facts;
  std::istringstream lines(test::RunReferenceTool({"t1disasm", file.string()}, file).Output);
  // Splits the output in two: before /CharStrings the dup lines may be encoding entries, after it
  // the lines starting with a slash may be glyphs.
  bool in_charstrings = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || (line[0] != '/' && line[0] != 'd' && line.find("/Subrs") == std::string::npos &&
                         line.find("/CharStrings") == std::string::npos))
      continue;
    if (line.find("/Encoding StandardEncoding") != std::string::npos)
      for (int c = 0; c < 256; ++c) facts.encoding[static_cast<size_t>(c)] = std::string(StandardEncodingGlyphName(c));
    if (line.find("/CharStrings") != std::string::npos) in_charstrings = true;
    const size_t brace = line.find(" {");
    // A glyph line is a name directly followed by a brace. Requiring the first blank to be the one
    // before the brace rejects entries with other words between; /A { yields A.
    if (in_charstrings && line[0] == '/' && brace != std::string::npos && line.find(' ') == brace) {
      facts.charnames.push_back(line.substr(1, brace - 1));
    } else if (!in_charstrings && line.rfind("dup ", 0) == 0 && line.size() > 4 && std::isdigit(static_cast<uint8_t>(line[4]))) {
      // For dup 65 /A put the slash is at 7 and the closing put at 9, which leaves A for code 65.
      // Subroutine lines also start with dup and a number but have no name, so they fail the test
      // for the slash. The fallback 256 makes an unreadable code fail the range test.
      const size_t slash = line.find('/'), put = line.rfind(" put");
      const int code = LeadingInteger(line, 4, 256);
      if (slash != std::string::npos && put != std::string::npos && put > slash && code < 256)
        facts.encoding[static_cast<size_t>(code)] = line.substr(slash + 1, put - slash - 1);
    }
    if (const size_t subrs = line.find("/Subrs "); subrs != std::string::npos && line.find(" array") != std::string::npos)
      facts.subrs = LeadingInteger(line, subrs + 7, 0);
    if (line.rfind("/lenIV ", 0) == 0) facts.lenIV = LeadingInteger(line, 7, 4);
    // Only the first list that is not empty is kept. Arrays may be printed in brackets or braces,
    // so both are accepted.
    if (facts.blue_values.empty() && line.rfind("/BlueValues", 0) == 0) {
      const size_t open = line.find_first_of("[{"), close = line.find_first_of("]}");
      if (open != std::string::npos && close != std::string::npos && close > open)
        facts.blue_values = NumbersText(line.substr(open + 1, close - open - 1));
    }
  }
  return facts;
}

std::string RealsText(const TRealArray& values) {
  std::string out;
  for (int32_t i = 0; i < values.GetCount(); ++i) out += (i ? " " : "") + std::to_string(values.GetItem(i));
  return out;
}

// Every value the loader read, charstrings and subroutines by digest: two forms of one font compare equal.
std::string Summary(const TType1FontProgram& p) {
  std::ostringstream out;
  out << StringToUTF8(p.FFontName) << "|" << StringToUTF8(p.FFullName) << "|" << StringToUTF8(p.FFamilyName) << "|"
      << StringToUTF8(p.FWeight) << "|" << StringToUTF8(p.FVersion) << "|" << StringToUTF8(p.FNotice) << "|"
      << p.FItalicAngle << "|" << p.FUnderlinePosition << "|" << p.FIsFixedPitch << "|"
      << StringToUTF8(p.FFontMatrix.AsString()) << StringToUTF8(p.FFontBBox.AsString()) << "|";
  for (int32_t c = 0; c < p.FEncoding.GetCount(); ++c) out << StringToUTF8(p.FEncoding.GetItem(c)) << ",";
  const TType1PrivateDict& d = p.FPrivateDict;
  out << "|" << RealsText(d.FBlueValues) << "|" << RealsText(d.FOtherBlues) << "|" << RealsText(d.FStemSnapH) << "|"
      << d.FStdHW << " " << d.FStdVW << " " << d.FBlueScale << " " << d.FBlueShift << " " << d.FLenIV << "|";
  std::string bytes;
  // The zero byte marks the end of each item. Without it the subroutines ab, c and a, bc would
  // give the same bytes and the same digest.
  for (int32_t i = 0; i < d.FSubrs.GetCount(); ++i) bytes += d.FSubrs.GetItem(i)->Data() + '\0';
  for (int32_t i = 0; i < p.FCharstringsDict.GetCount(); ++i)
    bytes += StringToUTF8(p.FCharstringsDict.GetCharName(i)) + '\0' + p.FCharstringsDict.GetCharstring(i)->Data() + '\0';
  // The digest covers the charstrings as they are stored, before DecodeCharstring, and in
  // dictionary order, so a changed glyph order counts as a difference too.
  out << StringToUTF8(EncodeBinToHexStr(crypto::Sha256(bytes)));
  return out.str();
}

TType1FontProgram LoadBytes(const std::string& bytes, const std::string& what) {
  TType1FontProgram program;
  TMemoryStream stream(bytes);
  // A failed load is recorded but does not stop the test; the caller goes on with whatever the
  // program then holds.
  if (!IsType1FontProgram(program, stream)) ADD_FAILURE() << what << " does not load";
  return program;
}

std::string Strip(const std::string& text) {
  const size_t end = text.find_last_not_of(" \r\n\t");
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

struct WidthCount {
  int agree = 0, total = 0;
};

// FontName, ItalicAngle and FontBBox must be in the AFM file, as at throws without them. The three
// keys in the loop are compared only where present. The counts in widths add up over the fonts.
void CheckAgainstAfm(const TType1FontProgram& p, const AfmFile& afm, const std::string& font, WidthCount& widths) {
  EXPECT_EQ(StringToUTF8(p.FFontName), afm.keys.at("FontName")) << font;
  for (const auto& [key, value] : {std::pair{"FamilyName", p.FFamilyName}, {"FullName", p.FFullName}, {"Weight", p.FWeight}})
    if (afm.keys.count(key)) {
      EXPECT_EQ(StringToUTF8(value), Strip(afm.keys.at(key))) << font << " " << key;
    }
  // The program holds the angle as an integer, so the AFM value is cut towards zero: -9.9 would be
  // compared as -9.
  EXPECT_EQ(p.FItalicAngle, static_cast<int32_t>(std::trunc(std::stod(afm.keys.at("ItalicAngle"))))) << font;
  EXPECT_EQ(NumbersText(StringToUTF8(p.FFontBBox.AsString())), NumbersText(afm.keys.at("FontBBox"))) << font;

  std::vector<std::string> decrypted_bytes(static_cast<size_t>(p.FCharstringsDict.GetCount()));
  // Owns the decrypted streams. Being held by pointer, they stay where they are while this vector
  // grows, so the plain pointers in charstrings remain valid.
  std::vector<std::unique_ptr<TMemoryStream>> decrypted;
  std::vector<TMemoryStream*> charstrings;
  std::vector<UnicodeString> names;
  std::map<std::string, int32_t> index;
  for (int32_t i = 0; i < p.FCharstringsDict.GetCount(); ++i) {
    decrypted.push_back(std::make_unique<TMemoryStream>());
    p.FCharstringsDict.DecodeCharstring(i, *decrypted.back(), p.FPrivateDict.FLenIV);
    charstrings.push_back(decrypted.back().get());
    names.push_back(p.FCharstringsDict.GetCharName(i));
    // charstrings and names run parallel by glyph number, and this map leads from a name to that
    // number.
    index[StringToUTF8(names.back())] = i;
  }
  TStreamArray subrs;
  // The count must be set first, because the loop decodes into the streams that are then at each
  // index.
  subrs.SetCount(p.FPrivateDict.FSubrs.GetCount());
  for (int32_t i = 0; i < subrs.GetCount(); ++i)
    TType1CharstringsDict::DecodeCharstring(*p.FPrivateDict.FSubrs.GetItem(i), *subrs.GetItem(i), p.FPrivateDict.FLenIV);
  for (const auto& [name, wx] : afm.widths) {
    // Counted before the lookup, so a missing glyph also keeps agree below total.
    ++widths.total;
    const auto found = index.find(name);
    if (found == index.end()) {
      ADD_FAILURE() << font << " lacks " << name;
      continue;
    }
    TType1Charstring charstring;
    // The complete glyph list goes along with the glyph's own charstring, since a Type 1 accented
    // glyph can be composed of other glyphs found by name. Subroutines must already be decrypted
    // at this point.
    charstring.LoadFromStream(charstrings[static_cast<size_t>(found->second)], charstrings, names, subrs);
    if (charstring.GetWidth() == static_cast<int32_t>(std::trunc(wx))) ++widths.agree;
    else ADD_FAILURE() << font << " " << name << " width " << charstring.GetWidth() << " != " << wx;
  }
}

// FreeType's glyph count of the bytes, -1 when it cannot open them.
long FreeTypeGlyphCount(const test::FreeTypeLibrary& freetype, const std::string& bytes) {
  FT_Face face = freetype.Open(bytes, 0);
  if (face == nullptr) return -1;
  // The count is read before FT_Done_Face, which frees the face.
  const long count = face->num_glyphs;
  FT_Done_Face(face);
  return count;
}

// t1utils stop early in a few programs (C059-Italic holds 855 glyphs, t1disasm prints 654); where
// FreeType counts other glyphs than t1disasm prints, FreeType's count is the reference.
void CheckAgainstDisasm(const TType1FontProgram& p, const fs::path& file, long freetype_glyphs, int& disasm_short) {
  DisasmFacts facts = ReadDisasm(file);
  const std::string font = file.filename().string();
  if (static_cast<long>(facts.charnames.size()) != freetype_glyphs) {
    ++disasm_short;
    EXPECT_EQ(p.FCharstringsDict.GetCount(), freetype_glyphs) << font;
    // Drops printed names beyond the program's own count, so the lists can be compared from the
    // start.
    facts.charnames.resize(std::min(facts.charnames.size(), static_cast<size_t>(p.FCharstringsDict.GetCount())));
  }
  for (int32_t c = 0; c < 256; ++c)
    EXPECT_EQ(StringToUTF8(p.FEncoding.GetItem(c)), facts.encoding[static_cast<size_t>(c)]) << font << " code " << c;
  std::vector<std::string> names;
  for (int32_t i = 0; i < p.FCharstringsDict.GetCount(); ++i) names.push_back(StringToUTF8(p.FCharstringsDict.GetCharName(i)));
  // Where the tool stopped early, only the glyphs it printed are compared: for C059-Italic the
  // first 654 of 855. If it printed as many as FreeType counts, nothing is cut, and surplus glyphs
  // in the program fail the size check.
  if (names.size() > facts.charnames.size() && facts.charnames.size() < static_cast<size_t>(freetype_glyphs)) names.resize(facts.charnames.size());
  EXPECT_EQ(names.size(), facts.charnames.size()) << font;
  for (size_t i = 0; i < std::min(names.size(), facts.charnames.size()); ++i)
    if (names[i] != facts.charnames[i]) {
      ADD_FAILURE() << font << " glyph " << i << " " << names[i] << " != " << facts.charnames[i];
      // One missing glyph shifts those behind it, so only the first difference is reported.
      break;
    }
  EXPECT_EQ(p.FPrivateDict.FSubrs.GetCount(), facts.subrs) << font;
  EXPECT_EQ(p.FPrivateDict.FLenIV, facts.lenIV) << font;
  EXPECT_EQ(NumbersText(RealsText(p.FPrivateDict.FBlueValues)), facts.blue_values) << font;
}

}  // namespace

TEST(AllInstalledType1, ProgramsAgreeWithAfmAndDisasm) {
  const std::vector<test::InstalledType1Font> fonts = test::InstalledType1Fonts();
  if (fonts.empty()) GTEST_SKIP() << "fonts-urw-base35 and lmodern are not installed";
  WidthCount widths;
  // The summary last seen for each file stem. The .t1 and .pfb forms of one font share a stem, so
  // whichever comes second is compared with the first.
  std::map<std::string, std::string> urw_summaries;
  test::FreeTypeLibrary freetype;
  int disasm_short = 0, lossy_conversions = 0;
  for (const test::InstalledType1Font& font : fonts) {
    const std::string bytes = ReadFileBytes(UTF8ToString(font.program.string()));
    const TType1FontProgram program = LoadBytes(bytes, font.program.string());
    const std::string name = font.program.filename().string();
    CheckAgainstAfm(program, ReadAfm(font.afm), name, widths);
    const long glyphs = FreeTypeGlyphCount(freetype, bytes);
    CheckAgainstDisasm(program, font.program, glyphs, disasm_short);
    const std::string summary = Summary(program);
    // Rewrites the program in text and in binary form. The summary holds what was read rather than
    // how it was packed, so both must give the one of the installed file.
    for (const char* tool : {"t1ascii", "t1binary"}) {
      const std::string converted = test::RunReferenceTool({tool, font.program.string()}, font.program).Output;
      // A conversion that FreeType counts differently, or cannot open, says nothing about the
      // loader. It is counted for the printout and not failed.
      if (FreeTypeGlyphCount(freetype, converted) != glyphs) {
        ++lossy_conversions;  // the tool lost part of the program
        continue;
      }
      EXPECT_EQ(Summary(LoadBytes(converted, name + " as " + tool)), summary) << name << " as " << tool;
    }
    const std::string stem = font.program.stem().string();
    // The lmodern programs are installed in one form only, so they have no partner to compare
    // with.
    if (font.urw) {
      if (urw_summaries.count(stem)) {
        EXPECT_EQ(urw_summaries[stem], summary) << stem << " .t1 and .pfb";
      }
      urw_summaries[stem] = summary;
    }
  }
  std::printf("Type 1 widths: %d of %d glyphs agree with the AFM\n", widths.agree, widths.total);
  std::printf("t1disasm short of FreeType's glyphs in %d programs; t1ascii/t1binary lost glyphs in %d conversions\n",
              disasm_short, lossy_conversions);
  EXPECT_EQ(widths.agree, widths.total);
  // 35 .t1 files, 35 .pfb copies and 92 lmodern programs, 162 in all. The skip at the top applies
  // only when neither package is found, so with one of them this check fails.
  EXPECT_EQ(fonts.size(), 35u + 35u + 92u);
}
