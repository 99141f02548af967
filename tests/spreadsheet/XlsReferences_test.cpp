// Palettes, sheet names, preset colours and HSL conversions checked against independent Python readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "DataStream.h"
#include "DrawingColor.h"
#include "ExcelString.h"
#include "KV_CssColors.h"
#include "PaletteRecord.h"
#include "TestSupport.h"
#include "XlsBaseRecord.h"

using namespace vl;
using namespace vl::xls;

namespace {

// A failed import ends Python with a nonzero exit code, which lets the callers skip instead of
// fail.
bool PythonHas(const std::string& module) {
  return test::RunProgram({"/usr/bin/python3", "-c", "import " + module}).ExitCode == 0;
}

// Reads blank-separated hex numbers and keeps the low byte of each; reading stops at the first
// token that is not hex.
TBytes Hex(std::string_view text) {
  TBytes bytes;
  std::istringstream in{std::string(text)};
  for (unsigned value; in >> std::hex >> value;) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

// A short string with a one-byte length, as sheet and font names are stored.
TBytes ShortString(const UnicodeString& text) {
  // Plain text has no runs, so no font list is needed. "Arial" gives 7 bytes: length 5, options 0
  // and five characters. More than 255 characters would raise.
  const TExcelString s = TExcelString::Create(nullptr, 1, text);
  TBytes bytes(static_cast<size_t>(s.TotalSize()));
  s.CopyToPtr(bytes, 0);
  return bytes;
}

TBytes Concat(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Saves into a stream of its own and adds the result, header included, to the end of `stream`.
void Append(std::string& stream, const TBaseRecord& record) {
  TMemoryDataStream out;
  TSaveData save;
  record.SaveToStream(out, save, 0);
  stream += out.Data();
}

// A bare BIFF8 workbook stream: the fixed globals records, the palette when given, and empty sheets.
std::string WorkbookStream(const TPaletteRecord* palette, const std::vector<UnicodeString>& sheets) {
  const TBytes bof = Hex("00 06 05 00 AA 1F CD 07 C9 00 01 00 06 04 00 00");
  TBytes sheet_bof = bof;
  // The two opening records differ in this byte only: 5 for the globals and 0x10 for a sheet.
  sheet_bof[2] = 0x10;
  const TBytes outline_xf = Hex("00 00 00 00 F5 FF 20 00 00 F4 00 00 00 00 00 00 00 00 C0 20");
  TBytes cell_xf = outline_xf;
  cell_xf[4] = 0x01;  // locked cell XF under style 0
  cell_xf[5] = 0x00;
  cell_xf[9] = 0x00;

  std::vector<std::unique_ptr<TBaseRecord>> globals;
  globals.push_back(std::make_unique<TxBaseRecord>(0x0809, bof));
  globals.push_back(std::make_unique<TxBaseRecord>(0x003D, Hex("00 00 00 00 F9 51 47 31 38 00 00 00 00 00 01 00 58 02")));
  for (int i = 0; i < 4; ++i)
    globals.push_back(std::make_unique<TxBaseRecord>(
        0x0031, Concat(Hex("C8 00 00 00 FF 7F 90 01 00 00 00 02 00 00"), ShortString(u"Arial"))));
  // Fifteen style formats come first so that the cell format added after them has index 15, the
  // place where cell formats start.
  for (int i = 0; i < 15; ++i) globals.push_back(std::make_unique<TxBaseRecord>(0x00E0, outline_xf));
  globals.push_back(std::make_unique<TxBaseRecord>(0x00E0, cell_xf));
  globals.push_back(std::make_unique<TxBaseRecord>(0x0293, Hex("00 80 00 FF")));
  // Without a palette the record is left out altogether. The list owns its records, so it gets a
  // clone and the caller keeps the original.
  if (palette) globals.push_back(palette->MemberwiseClone());
  // Remembered because the sheet entries start with a zero offset, which can be filled in only
  // once the size of all globals is known.
  const size_t first_sheet = globals.size();
  for (const UnicodeString& name : sheets)
    globals.push_back(std::make_unique<TxBaseRecord>(0x0085, Concat(Hex("00 00 00 00 00 00"), ShortString(name))));
  globals.push_back(std::make_unique<TxBaseRecord>(0x000A, TBytes{}));

  int64_t position = 0;
  for (const auto& record : globals) position += record->TotalSize();
  const TxBaseRecord window2(0x023E, Hex("B6 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00"));
  // Opening record 4 + 16, window record 4 + 18 and closing record 4 make 46 bytes. The first
  // sheet starts at `position` and the second at `position + 46`. This sum has to match the
  // records appended below, or the stored offsets miss the sheets.
  const int64_t sheet_size = 4 + 16 + window2.TotalSize() + 4;
  for (size_t i = 0; i < sheets.size(); ++i)
    static_cast<TxBaseRecord&>(*globals[first_sheet + i]).SetCardinal(0, position + sheet_size * static_cast<int64_t>(i));

  std::string stream;
  // Filling in the offsets overwrote four existing bytes and changed no size, so the positions
  // computed above still hold.
  for (const auto& record : globals) Append(stream, *record);
  for (size_t i = 0; i < sheets.size(); ++i) {
    Append(stream, TxBaseRecord(0x0809, sheet_bof));
    Append(stream, window2);
    Append(stream, TxBaseRecord(0x000A, TBytes{}));
  }
  return stream;
}

// What the reader printed, in its order: `Colours[0]` is entry 8 and `Colours[55]` is entry 63.
struct TXlrdAnswer {
  std::vector<uint32_t> Colours;       // entries 8 to 63 as 0xRRGGBB
  std::vector<UnicodeString> Names;
};

TXlrdAnswer ReadWithXlrd(const std::filesystem::path& file) {
  // Each output line starts with a tag, "c" for a colour and "n" for a name. Names are printed as
  // decimal code points, so the console encoding cannot alter them; U+00DC is printed as 220.
  const std::string script =
      "import sys, xlrd\n"
      "book = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
      "for i in range(8, 64):\n"
      "    c = book.colour_map.get(i)\n"
      "    print('c', -1 if c is None else c[0] << 16 | c[1] << 8 | c[2])\n"
      "for name in book.sheet_names():\n"
      "    print('n', ' '.join(str(ord(ch)) for ch in name))\n";
  const test::TProgramResult result = test::RunReferenceTool({"/usr/bin/python3", "-c", script, file.string()}, file);
  TXlrdAnswer answer;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);) {
    // The `min` keeps `substr` from throwing on a line shorter than the tag and its blank.
    std::istringstream fields(line.substr(std::min<size_t>(2, line.size())));
    if (line.starts_with("c ")) {
      int64_t value = 0;
      fields >> value;
      // A missing colour arrives as -1 and turns into 0xFFFFFFFF, which equals no result of `Rgb`,
      // so it counts as a mismatch.
      answer.Colours.push_back(static_cast<uint32_t>(value));
    } else if (line.starts_with("n ")) {
      UnicodeString name;
      // Each code becomes one UTF-16 unit, which suits names up to U+FFFF such as those written
      // here.
      for (uint32_t code; fields >> code;) name += static_cast<char16_t>(code);
      answer.Names.push_back(name);
    }
  }
  return answer;
}

// Drops the alpha byte so that colours compare with plain 0xRRGGBB values.
uint32_t Rgb(TUIColor color) { return static_cast<uint32_t>(color.ToArgb()) & 0xFFFFFF; }

}  // namespace

TEST(XlsReferences, groundtruth_palette_and_sheet_names_agree_with_xlrd) {
  if (!PythonHas("xlrd")) GTEST_SKIP() << "python3-xlrd absent";
  const std::filesystem::path dir = test::ScratchDir("xls_palette");

  const auto standard = TPaletteRecord::CreateStandard();
  TPaletteRecord changed(*standard);
  // Changes the first, an inner and the last of the 56 entries; entry i is colour i + 8 for xlrd.
  changed.SetColor(0, TUIColor::FromArgb(0x12, 0x34, 0x56));
  changed.SetColor(17, TUIColor::FromArgb(0xFE, 0xDC, 0xBA));
  changed.SetColor(55, TUIColor::FromArgb(1, 2, 3));
  // A count of 14 and four bytes for each entry: 2 + 14 * 4 = 58. The remaining 42 entries are not
  // in the body, yet they are compared as well.
  TBytes short_body(58);
  short_body[0] = 14;
  for (size_t i = 2; i < short_body.size(); ++i) short_body[i] = static_cast<uint8_t>(i * 7);
  const TPaletteRecord loaded(TPaletteRecord::kId, short_body);

  const std::vector<UnicodeString> names = {u"\u00DCbersicht", u"\u03A3\u03CD\u03BD\u03BF\u03BB\u03BF 2024"};
  // A null `Written` produces a file without a palette record, so the standard palette is checked
  // against xlrd's own defaults.
  const struct {
    const char* File;
    const TPaletteRecord* Written;
    const TPaletteRecord& Expected;
  } cases[] = {{"standard.xls", nullptr, *standard}, {"changed.xls", &changed, changed}, {"loaded.xls", &loaded, loaded}};
  int agree = 0, total = 0;
  for (const auto& c : cases) {
    const std::filesystem::path file = dir / c.File;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Python opens it.
    std::ofstream(file, std::ios::binary) << WorkbookStream(c.Written, names);
    const TXlrdAnswer answer = ReadWithXlrd(file);
    // Stops the test here because the loop below indexes 56 colours, and a failed script would
    // have printed fewer.
    ASSERT_EQ(answer.Colours.size(), 56u) << c.File;
    for (int32_t i = 0; i < 56; ++i, ++total) {
      const bool same = answer.Colours[static_cast<size_t>(i)] == Rgb(c.Expected.GetRgbColor(i));
      agree += same;
      if (!same) ADD_FAILURE() << c.File << " entry " << i << ": " << std::hex << answer.Colours[static_cast<size_t>(i)];
    }
    EXPECT_EQ(answer.Names, names) << c.File;
  }
  std::printf("palette: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
}

TEST(XlsReferences, groundtruth_presets_agree_with_webcolors) {
  if (!PythonHas("webcolors")) GTEST_SKIP() << "python3-webcolors absent";
  const std::filesystem::path dir = test::ScratchDir("xls_presets");
  const std::filesystem::path input = dir / "names.txt";
  // The script does not read this file; it only serves as the second argument of
  // `RunReferenceTool`.
  std::ofstream(input) << "css3\n";
  const std::string script =
      "import webcolors\n"
      "for name, value in webcolors.CSS3_NAMES_TO_HEX.items():\n"
      "    print(name, value[1:])\n";
  const test::TProgramResult result = test::RunReferenceTool({"/usr/bin/python3", "-c", script}, input);
  std::map<std::string, uint32_t> css;
  std::istringstream lines(result.Output);
  // The script has cut off the leading "#", so a line such as "navy 000080" parses directly as
  // base 16.
  for (std::string name, hex; lines >> name >> hex;) css[name] = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
  // CSS3 lists both the gray and the grey spelling of seven colours, hence 147 names for 140
  // presets.
  ASSERT_EQ(css.size(), 147u);

  int agree = 0;
  for (TPresetColor preset = 1; preset <= 140; ++preset) {
    std::string name = StringToUTF8(LowerCase(PresetColorName(preset)));
    // Spells out shortened names, so "dkblue" becomes "darkblue". The second condition matters for
    // "med": without it "mediumblue" would turn into "mediumiumblue".
    for (const auto& [abbreviation, word] : {std::pair{"dk", "dark"}, std::pair{"lt", "light"}, std::pair{"med", "medium"}})
      if (name.starts_with(abbreviation) && !name.starts_with(word)) name = word + name.substr(strlen(abbreviation));
    const auto found = css.find(name);
    // An unknown name has to count as a mismatch before `found` is dereferenced.
    const bool same = found != css.end() && Rgb(TDrawingColor::GetPresetColor(preset)) == found->second;
    agree += same;
    if (!same) ADD_FAILURE() << name;
  }
  std::printf("presets: %d of 140 agree\n", agree);
  EXPECT_EQ(agree, 140);
}

// Needs no skip for an absent module, since colorsys belongs to Python's standard library.
TEST(XlsReferences, groundtruth_hsl_agrees_with_colorsys) {
  const std::filesystem::path dir = test::ScratchDir("xls_hsl");
  const std::filesystem::path input = dir / "grid.txt";
  std::vector<TUIColor> grid;
  {
    // The inner block closes the file, so all lines are on disk before the script reads them.
    std::ofstream out(input);
    for (int r = 0; r < 17; ++r)
      for (int g = 0; g < 17; ++g)
        for (int b = 0; b < 17; ++b) {
          // Steps of 16 reach 256 at the last index, which `min` lowers to 255, so black, white
          // and the pure colours are included. In all 17 * 17 * 17 = 4913 colours are tested.
          grid.push_back(TUIColor::FromArgb(std::min(255, r * 16), std::min(255, g * 16), std::min(255, b * 16)));
          out << int(grid.back().Get_R()) << ' ' << int(grid.back().Get_G()) << ' ' << int(grid.back().Get_B()) << '\n';
        }
  }
  // colorsys returns lightness before saturation, and the script prints them in the order hue,
  // saturation, lightness. `repr` keeps the full precision that the 1e-9 tolerance below needs.
  const std::string script =
      "import sys, colorsys\n"
      "for line in open(sys.argv[1]):\n"
      "    r, g, b = (int(v) / 255 for v in line.split())\n"
      "    h, l, s = colorsys.rgb_to_hls(r, g, b)\n"
      "    back = [round(v * 255) for v in colorsys.hls_to_rgb(h, l, s)]\n"
      "    print(repr(h * 360), repr(s), repr(l), *back)\n";
  const test::TProgramResult result =
      test::RunReferenceTool({"/usr/bin/python3", "-c", script, input.string()}, input);
  std::istringstream lines(result.Output);
  int agree = 0, total = 0;
  // Lines carry no key: the nth line belongs to the nth colour, so the grid order and the output
  // order must stay the same.
  for (const TUIColor color : grid) {
    double hue = 0, sat = 0, lum = 0;
    int r = 0, g = 0, b = 0;
    ASSERT_TRUE(lines >> hue >> sat >> lum >> r >> g >> b);
    const THSLColor hsl = THSLColor::Create(color);
    const bool same_hsl = std::fabs(hsl.Hue - hue) <= 1e-9 && std::fabs(hsl.Sat - sat) <= 1e-9 &&
                          std::fabs(hsl.Lum - lum) <= 1e-9;
    // Starts from Python's values and not from `hsl`, so an error in one direction does not hide
    // or cause one in the other.
    const THSLColor made = THSLColor::Create(hue, sat, lum);
    const bool same_bytes = made.Red == r && made.Green == g && made.Blue == b;
    agree += same_hsl + same_bytes;
    total += 2;
    // `total - agree` is the number of mismatches so far. Details stop at the tenth, while the
    // final comparison still counts them all.
    if (!same_hsl && total - agree < 10)
      ADD_FAILURE() << Rgb(color) << ": " << hsl.Hue << " " << hsl.Sat << " " << hsl.Lum << " against " << hue << " "
                    << sat << " " << lum;
    if (!same_bytes && total - agree < 10)
      ADD_FAILURE() << hue << " " << sat << " " << lum << ": " << int(made.Red) << " " << int(made.Green) << " "
                    << int(made.Blue) << " against " << r << " " << g << " " << b;
  }
  std::printf("hsl: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
}
