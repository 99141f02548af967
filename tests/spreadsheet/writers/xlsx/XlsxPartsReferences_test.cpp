// The styles and shared strings parts in a minimal package, read back by openpyxl and by LibreOffice.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "CellList.h"
#include "ExcelGradient.h"
#include "TestSupport.h"
#include "XlsxRecordWriter.h"
#include "spreadsheet/WorkbookGlobalsDouble.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/XlsxMinimalPackage.h"

using namespace vl;
using namespace vl::xls;

namespace {

// Each cell's formats as "key=value" fields after its coordinate, tab-separated.
constexpr const char* kOpenpyxlFormats = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def colour(c):
    if c is None: return 'none'
    if c.type == 'rgb': return 'rgb:' + str(c.rgb)
    if c.type == 'theme': return 'theme:%d' % c.theme
    if c.type == 'indexed': return 'indexed:%d' % c.indexed
    return str(c.type)
for row in ws.iter_rows():
    for c in row:
        f, a, b, fill = c.font, c.alignment, c.border, c.fill
        props = [('name', f.name), ('sz', f.sz), ('b', f.b), ('i', f.i), ('strike', f.strike), ('u', f.u),
                 ('color', colour(f.color)), ('fill', getattr(fill, 'patternType', None) or getattr(fill, 'type', None)),
                 ('fg', colour(getattr(fill, 'fgColor', None))), ('left', b.left.style), ('leftcolor', colour(b.left.color)),
                 ('fmt', c.number_format), ('h', a.horizontal), ('v', a.vertical), ('rot', a.textRotation),
                 ('wrap', a.wrap_text), ('indent', a.indent), ('value', c.value)]
        print(c.coordinate + ''.join('\t%s=%s' % kv for kv in props))
)";

// Fields use the exact "key=value" spelling the script prints, such as "sz=10.0" or "b=True",
// because they are compared as text and never parsed.
struct TExpectedCell {
  std::string Coordinate;
  std::vector<std::string> Fields;
};

// Keys each line by the coordinate before its first tab. The tab added at the end closes the last
// field as well, so a search for a field between two tabs matches it whole: "sz=8.0" is found,
// while part of a longer value is not.
std::map<std::string, std::string> ReadCells(const std::string& output) {
  std::map<std::string, std::string> cells;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    cells[line.substr(0, line.find('\t'))] = line + '\t';
  return cells;
}

// The size is in twentieths of a point, so 200 is the 10.0 that openpyxl reports. Font scheme None
// keeps the font independent of the theme's fonts. Cases change a fresh copy, so one case's
// settings do not leak into the next.
TWbFormat Base() {
  TWbFormat format = TWbFormat::CreateStandard2007();
  format.Font = TWbFont::Create(u"Arial", 200, TExcelColor::FromAutomatic(TAutomaticColor::Font), {}, TWbUnderline::None,
                                2, 0, TFontScheme::None);
  return format;
}

}  // namespace

// Builds one column of cells with one formatting case per row and notes beside each what a reader
// should report. A single package is then written and read back, and each expected field counts as
// agreeing or adds its own failure, so one wrong field does not hide the others.
TEST(XlsxPartsReferences, groundtruth_fonts_fills_borders_formats_and_runs_agree_with_openpyxl_and_libreoffice) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  fixture::TWorkbookGlobalsDouble globals;
  TColInfoList columns;
  TCellList cells(globals, &columns, nullptr);
  std::vector<TExpectedCell> expected;
  int32_t row = 0;
  // Keeps the sheet and the expectations in step: the cell goes to the zero-based row in column 0,
  // its expected coordinate is made from one-based numbers, so row 0 is "A1", and the row advances
  // last. The format is registered in the globals first, because the cell stores the index that
  // returns.
  auto add = [&](const TWbFormat& format, const TCellValue& value, std::vector<std::string> fields) {
    cells.SetValue(row, 0, value, globals.AddFormat(format));
    expected.push_back({StringToUTF8(TCellAddress::Create(row + 1, 1).CellRef()), std::move(fields)});
    ++row;
  };
  const std::pair<TWbFontStyle, const char*> styles[] = {
      {TWbFontStyle::Bold, "b=True"}, {TWbFontStyle::Italic, "i=True"}, {TWbFontStyle::StrikeOut, "strike=True"}};
  for (const auto& [style, field] : styles) {
    TWbFormat format = Base();
    format.Font.Style.Include(style);
    add(format, 1.0, {field, "name=Arial", "sz=10.0"});
  }
  const std::pair<TWbUnderline, const char*> underlines[] = {{TWbUnderline::Single, "u=single"},
                                                             {TWbUnderline::Double, "u=double"},
                                                             {TWbUnderline::SingleAccounting, "u=singleAccounting"},
                                                             {TWbUnderline::DoubleAccounting, "u=doubleAccounting"}};
  for (const auto& [underline, field] : underlines) {
    TWbFormat format = Base();
    format.Font.Underline = underline;
    add(format, 2.0, {field});
  }
  for (int32_t points : {8, 36}) {
    TWbFormat format = Base();
    // 8 points become 160 and 36 points become 720.
    format.Font.Size = points * 20;
    format.Font.Name = u"Times New Roman";
    add(format, 3.0, {"sz=" + std::to_string(points) + ".0", "name=Times New Roman"});
  }
  // Three ways to store a colour must survive as such, not be flattened to RGB. Accent1 is theme
  // entry 4. Palette index 10 is expected as 17, since indexes 0 to 7 in the file repeat the first
  // eight palette colours and the palette proper starts at 8: 1 becomes 8, 10 becomes 17.
  const std::pair<TExcelColor, const char*> colours[] = {
      {TExcelColor::FromArgb(0xFFFF0000u), "color=rgb:FFFF0000"},
      {TExcelColor::FromTheme(TThemeColor::Accent1), "color=theme:4"},
      {TExcelColor::FromIndex(10), "color=indexed:17"}};
  for (const auto& [colour, field] : colours) {
    TWbFormat format = Base();
    format.Font.Color = colour;
    add(format, 4.0, {field});
  }
  // The expected name comes from the writer's own table, so this checks that each pattern reaches
  // openpyxl under that name together with its foreground colour.
  for (int32_t style = 2; style <= 19; ++style) {
    TWbFormat format = Base();
    format.FillPattern = TWbFillPattern::Create(static_cast<TWbPatternStyle>(style));
    format.FillPattern.FgColor = TExcelColor::FromArgb(0xFF00FF00u);
    format.FillPattern.BgColor = TExcelColor::FromArgb(0xFF0000FFu);
    add(format, 5.0,
        {std::string("fill=") + StringToUTF8(TXlsxFillReaderWriter::GetStyleString(static_cast<TWbPatternStyle>(style))),
         "fg=rgb:FF00FF00"});
  }
  {
    // A gradient fill has no patternType in openpyxl, so the script falls back to its type, which
    // is "linear" here.
    TWbFormat format = Base();
    format.FillPattern.Set_Gradient(TExcelLinearGradient_Create(
        {TGradientStop::Create(TExcelColor::FromArgb(0xFFFFFFFFu), 0), TGradientStop::Create(TExcelColor::FromArgb(0xFF4F81BDu), 1)},
        45));
    add(format, 6.0, {"fill=linear"});
  }
  // All sides get the same style and colour, and the script reports the left one for them.
  for (int32_t style = 1; style <= 13; ++style) {
    TWbFormat format = Base();
    format.Borders = TWbBorders::Create();
    format.Borders.SetAllBorders(static_cast<TWbBorderStyle>(style), TExcelColor::FromArgb(0xFF0000FFu));
    add(format, 7.0,
        {std::string("left=") + StringToUTF8(TXlsxBorderReaderWriter::GetBorderString(static_cast<TWbBorderStyle>(style))),
         "leftcolor=rgb:FF0000FF"});
  }
  // The codes are compared literally, with quotes, brackets and the euro sign, so escaping in the
  // XML and the UTF-8 conversion both have to round-trip.
  for (const char16_t* code : {u"#,##0.00", u"0.0%", u"[$\u20AC-407] #,##0.00", u"@", u"0.000\" km\""}) {
    TWbFormat format = Base();
    format.Format = code;
    add(format, 1234.5, {"fmt=" + StringToUTF8(code)});
  }
  {
    TWbFormat format = Base();
    format.HAlignment = THWbAlignment::Center;
    format.VAlignment = TVWbAlignment::Top;
    format.WrapText = true;
    add(format, UnicodeString(u"wrapped text"), {"h=center", "v=top", "wrap=True", "value=wrapped text"});
    format = Base();
    format.HAlignment = THWbAlignment::Right;
    format.VAlignment = TVWbAlignment::Center;
    format.Rotation = 45;
    add(format, 8.0, {"h=right", "v=center", "rot=45"});
    // The format is reused with its alignment intact and just the rotation changes. 255 is no
    // angle but the mark for stacked vertical text, so it must come through unchanged.
    format.Rotation = 255;
    add(format, 8.0, {"rot=255"});
    format = Base();
    format.HAlignment = THWbAlignment::Left;
    format.Indent = 2;
    add(format, 8.0, {"h=left", "indent=2.0"});
  }
  // A rich text of three runs: openpyxl reads its plain text, LibreOffice its runs.
  TWbFont red = TWbFont::Create(u"Arial", 280, TExcelColor::FromArgb(0xFFFF0000u), TWbFontStyles::Of({TWbFontStyle::Bold}),
                                TWbUnderline::None, 2, 0, TFontScheme::None);
  TWbFont italic = TWbFont::Create(u"Arial", 200, TExcelColor::FromArgb(0xFF0000FFu), TWbFontStyles::Of({TWbFontStyle::Italic}),
                                   TWbUnderline::None, 2, 0, TFontScheme::None);
  // Runs start at character positions: 0 covers "Red", 3 covers " and " in a default font, and 8
  // covers "blue". The cell is set without the add helper because it gets -1 instead of a
  // registered format, and its expectation is pushed by hand.
  cells.SetValue(row, 0, TRichString(u"Red and blue", {TRTFRun::Create(0, red), TRTFRun::Create(3, TWbFont::Create()),
                                                        TRTFRun::Create(8, italic)}), -1);
  expected.push_back({StringToUTF8(TCellAddress::Create(row + 1, 1).CellRef()), {"value=Red and blue"}});

  // The source is made once all formats are registered in the globals, as the cells refer to them
  // by index.
  const fixture::TXlsxSourceDouble source(globals);
  const std::string package =
      fixture::MinimalPackage(source, [&](TOpenXmlWriter& writer) { fixture::WriteSheetData(writer, cells, globals, true); });
  const std::filesystem::path file = test::ScratchDir("xlsx_parts") / "formats.xlsx";
  std::ofstream(file, std::ios::binary) << package;
  // Running the tool with a harmless option shows whether it is installed; on a machine without it
  // the check is left out instead of failing.
  if (test::RunProgram({"unzip", "-v"}).ExitCode == 0)
    EXPECT_EQ(test::RunProgram({"unzip", "-tq", file.string()}).ExitCode, 0);
  if (test::RunProgram({"xmllint", "--version"}).ExitCode == 0)
    for (const auto& [name, bytes] : fixture::PackageEntries(package)) {
      const std::filesystem::path part = file.parent_path() / "part.xml";
      std::ofstream(part, std::ios::binary) << bytes;
      EXPECT_EQ(test::RunProgram({"xmllint", "--noout", part.string()}).ExitCode, 0) << name;
    }
  const test::TProgramResult result = test::RunProgram({"/usr/bin/python3", "-c", kOpenpyxlFormats, file.string()});
  // Stops here if the script failed, since without its output each expected field would be
  // reported as lacking.
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  const std::map<std::string, std::string> read = ReadCells(result.Output);
  size_t agree = 0, total = 0;
  for (const TExpectedCell& cell : expected) {
    const auto found = read.find(cell.Coordinate);
    for (const std::string& field : cell.Fields) {
      ++total;
      if (found != read.end() && found->second.find('\t' + field + '\t') != std::string::npos)
        ++agree;
      else
        ADD_FAILURE() << cell.Coordinate << " lacks " << field << " in " << (found == read.end() ? "(no cell)" : found->second);
    }
  }

  if (test::HaveLibreOffice()) {
    // The runs as text:span elements whose text styles carry the run fonts.
    const std::filesystem::path fods = test::LibreOfficeConvert(package, "xlsx", "fods");
    ASSERT_FALSE(fods.empty());
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(fods.c_str()));
    std::map<std::string, pugi::xml_node> text_styles;
    // LibreOffice stores run fonts in named automatic styles, so they are collected by name before
    // the spans are looked up. pugixml does not resolve namespaces, and the prefixes in the query
    // match the names as they are written in the file.
    for (const pugi::xpath_node& style : document.select_nodes("//style:style[@style:family='text']"))
      text_styles[style.node().attribute("style:name").value()] = style.node().child("style:text-properties");
    // The first run's 280 twentieths of a point are 14pt. The middle run is not checked, having a
    // default font.
    const struct {
      const char* text;
      std::vector<std::pair<const char*, const char*>> properties;
    } runs[] = {{"Red", {{"fo:color", "#ff0000"}, {"fo:font-weight", "bold"}, {"fo:font-size", "14pt"}}},
                {"blue", {{"fo:color", "#0000ff"}, {"fo:font-style", "italic"}}}};
    for (const auto& run : runs) {
      // The span is found by its exact text, so a run that was split or merged with its neighbour
      // is not found.
      const pugi::xpath_node span = document.select_node(
          (std::string("//text:span[text()='") + run.text + "']").c_str());
      for (const auto& [name, value] : run.properties) {
        ++total;
        // A span that was not found yields an empty node, whose attributes read as empty strings.
        // The comparison then fails and is reported like any other mismatch.
        const pugi::xml_node properties = span ? text_styles[span.node().attribute("text:style-name").value()] : pugi::xml_node();
        if (std::string(properties.attribute(name).value()) == value)
          ++agree;
        else
          ADD_FAILURE() << "run " << run.text << ": " << name << " is not " << value;
      }
    }
  }
  // The total includes the run properties just when LibreOffice was there to read them, so the
  // figure differs between machines.
  std::printf("xlsx formats: %zu of %zu agree\n", agree, total);
}
