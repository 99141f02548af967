// Sheet drawings saved through the workbook model's BIFF8 save as an .xls, read by LibreOffice: its PDF,
// drawn by pdftoppm, shows every picture and shape where a reference XLSX written by openpyxl, with the
// same column widths, row heights and pictures of the same colours at the same anchors, shows them; its
// .xlsx, read by openpyxl, holds each sheet's pictures at the corners of their anchors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "EmptyWorkbook.h"
#include "TestSupport.h"
#include "spreadsheet/drawing/SheetDrawingFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
using namespace vl::test;
namespace fs = std::filesystem;

namespace {

// The reference workbook: argv 2 lists the sheets' column widths (characters), row heights (points) and
// pictures: colour and two-cell anchor with offsets in EMU.
const char* kReference = R"(
import ast, sys
from openpyxl import Workbook
from openpyxl.drawing.image import Image
from openpyxl.drawing.spreadsheet_drawing import TwoCellAnchor, AnchorMarker
from openpyxl.utils import get_column_letter
from PIL import Image as Pil
out, sheets = sys.argv[1], ast.literal_eval(open(sys.argv[2]).read())
wb = Workbook()
wb.remove(wb.active)
for s, (widths, heights, pictures) in enumerate(sheets):
    ws = wb.create_sheet('Sheet%d' % (s + 1))
    for c, w in enumerate(widths): ws.column_dimensions[get_column_letter(c + 1)].width = w
    for r, h in enumerate(heights): ws.row_dimensions[r + 1].height = h
    for k, (rgb, a) in enumerate(pictures):
        path = '%s/ref%d_%d.png' % (out.rsplit('/', 1)[0], s, k)
        Pil.new('RGB', (24, 16), rgb).save(path)
        img = Image(path)
        img.anchor = TwoCellAnchor(_from=AnchorMarker(a[0], a[1], a[2], a[3]), to=AnchorMarker(a[4], a[5], a[6], a[7]))
        ws.add_image(img)
wb.save(out)
)";

// Each sheet's pictures in LibreOffice's .xlsx, and its column widths and row heights.
const char* kReadAnchors = R"(
import sys
from openpyxl import load_workbook
from openpyxl.utils import get_column_letter
wb = load_workbook(sys.argv[1])
for s, ws in enumerate(wb.worksheets):
    for c in range(1, 13):
        d = ws.column_dimensions.get(get_column_letter(c))
        print('col', s, c - 1, d.width if d is not None and d.width else 0)
    for r in range(1, 41):
        d = ws.row_dimensions.get(r)
        print('row', s, r - 1, d.height if d is not None and d.height else 0)
    for img in ws._images:
        f, t = img.anchor._from, img.anchor.to
        print('img', s, f.col, f.colOff, f.row, f.rowOff, t.col, t.colOff, t.row, t.rowOff)
)";

// The bounding box of each colour on each page: "box page r g b left top right bottom".
const char* kBoxes = R"(
import sys
from PIL import Image
colours = [tuple(int(v) for v in c.split(',')) for c in sys.argv[1].split(';')]
for page, path in enumerate(sys.argv[2:]):
    img = Image.open(path).convert('RGB')
    w, h = img.size
    px = img.load()
    boxes = {}
    for y in range(h):
        for x in range(w):
            p = px[x, y]
            for c in colours:
                if all(abs(p[i] - c[i]) <= 6 for i in range(3)):
                    b = boxes.get(c)
                    boxes[c] = (min(b[0], x), min(b[1], y), max(b[2], x), max(b[3], y)) if b else (x, y, x, y)
    for c, b in boxes.items(): print('box', page, c[0], c[1], c[2], *b)
)";

// Pixels of a column of the width in characters as LibreOffice lays it out: characters of the default
// font's digit width, 5.56 pt in Arial 10.
double ColumnPixels(double chars) { return chars * 5.56 * 96 / 72; }

struct TGrid {
  std::vector<double> Cols, Rows;  // pixels
  double X(int32_t col, double within) const {
    double x = within;
    for (int32_t c = 0; c < col; ++c) x += Cols.at(size_t(c));
    return x;
  }
  double Y(int32_t row, double within) const {
    double y = within;
    for (int32_t r = 0; r < row; ++r) y += Rows.at(size_t(r));
    return y;
  }
};

TGrid GridOf(const TSheet& sheet) {
  TGrid grid;
  for (int32_t c = 0; c < 12; ++c) grid.Cols.push_back(ColumnPixels(sheet.GetColWidth(c, false) / 256.0));
  for (int32_t r = 0; r < 40; ++r) grid.Rows.push_back(sheet.GetRowHeight(r, false) / 15.0);
  return grid;
}

struct TCorners {
  double X1, Y1, X2, Y2;
};

TCorners CornersOf(const TGrid& grid, const TClientAnchor& a) {
  return {grid.X(a.Col1, a.Get_Dx1() / 1024.0 * grid.Cols.at(size_t(a.Col1))),
          grid.Y(a.Row1, a.Get_Dy1() / 256.0 * grid.Rows.at(size_t(a.Row1))),
          grid.X(a.Col2, a.Get_Dx2() / 1024.0 * grid.Cols.at(size_t(a.Col2))),
          grid.Y(a.Row2, a.Get_Dy2() / 256.0 * grid.Rows.at(size_t(a.Row2)))};
}

std::string Rgb(uint32_t colour) {
  return std::to_string(colour >> 16) + "," + std::to_string((colour >> 8) & 0xFF) + "," + std::to_string(colour & 0xFF);
}

// The reference sheets as a Python literal: widths in characters, heights in points, pictures in EMU.
std::string ReferenceSheets(const TWorkbook& workbook, const std::vector<TPlacedObject>& placed) {
  std::ostringstream out;
  out << "[";
  for (int32_t s = 0; s < workbook.Sheets().Get_Count(); ++s) {
    const TSheet& sheet = *workbook.Sheets().Get_Item(s);
    const TGrid grid = GridOf(sheet);
    out << "([";
    for (int32_t c = 0; c < 12; ++c) out << sheet.GetColWidth(c, false) / 256.0 << ",";
    out << "],[";
    for (int32_t r = 0; r < 40; ++r) out << sheet.GetRowHeight(r, false) / 20.0 << ",";
    out << "],[";
    for (const TPlacedObject& object : placed) {
      if (object.Sheet != s) continue;
      const TClientAnchor& a = object.Anchor;
      const auto emu = [](double pixels) { return std::llround(pixels * 9525); };
      out << "((" << Rgb(object.Colour) << "),(" << a.Col1 << "," << emu(a.Get_Dx1() / 1024.0 * grid.Cols[size_t(a.Col1)])
          << "," << a.Row1 << "," << emu(a.Get_Dy1() / 256.0 * grid.Rows[size_t(a.Row1)]) << "," << a.Col2 << ","
          << emu(a.Get_Dx2() / 1024.0 * grid.Cols[size_t(a.Col2)]) << "," << a.Row2 << ","
          << emu(a.Get_Dy2() / 256.0 * grid.Rows[size_t(a.Row2)]) << ")),";
    }
    out << "]),";
  }
  out << "]";
  return out.str();
}

std::vector<std::string> Lines(const std::string& text, const std::string& first_word) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(first_word + " ", 0) == 0) lines.push_back(line);
  return lines;
}

// The pages of a PDF at 72 dpi.
std::vector<std::string> PagePngs(const fs::path& pdf, const fs::path& dir, const std::string& name) {
  const TProgramResult drawn = RunProgram({"pdftoppm", "-r", "72", "-png", pdf.string(), (dir / name).string()}, true);
  EXPECT_EQ(drawn.ExitCode, 0) << drawn.Output;
  std::vector<std::string> pages;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(name + "-", 0) == 0) pages.push_back(entry.path().string());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// The colour "r,g,b" to its page and box (left, top, right, bottom).
std::map<std::string, std::array<int, 5>> Boxes(const std::vector<std::string>& pages, const std::string& colours) {
  std::vector<std::string> args{"/usr/bin/python3", "-c", kBoxes, colours};
  args.insert(args.end(), pages.begin(), pages.end());
  const TProgramResult found = RunProgram(args, true);
  EXPECT_EQ(found.ExitCode, 0) << found.Output;
  std::map<std::string, std::array<int, 5>> boxes;
  for (const std::string& line : Lines(found.Output, "box")) {
    std::istringstream in(line.substr(4));
    int r, g, b;
    std::array<int, 5> box{};
    in >> box[0] >> r >> g >> b >> box[1] >> box[2] >> box[3] >> box[4];
    boxes[std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b)] = box;
  }
  return boxes;
}

std::string Describe(const std::map<std::string, std::array<int, 5>>& boxes, const std::string& colour) {
  const auto found = boxes.find(colour);
  if (found == boxes.end()) return "missing";
  const auto& b = found->second;
  return "page " + std::to_string(b[0]) + " " + std::to_string(b[1]) + "," + std::to_string(b[2]) + " " +
         std::to_string(b[3]) + "," + std::to_string(b[4]);
}

// Every word of the text on the box's page of pdftotext's word boxes, inside the box (1 pt = 1 px at 72 dpi).
bool WordsInside(const std::string& html, const std::string& text, const std::array<int, 5>& box) {
  std::istringstream wanted(text);
  for (std::string word; wanted >> word;) {
    bool found = false;
    int32_t page = -1;
    for (size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
      if (html.compare(at, 5, "<page") == 0) ++page;
      if (html.compare(at, 5, "<word") != 0 || page != box[0]) continue;
      const size_t close = html.find('>', at), end = html.find("</word>", close);
      if (close == std::string::npos || end == std::string::npos || html.substr(close + 1, end - close - 1) != word) continue;
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x1, &y1, &x2, &y2) != 4)
        continue;
      found = found || (x1 >= box[1] - 1 && y1 >= box[2] - 1 && x2 <= box[3] + 1 && y2 <= box[4] + 1);
    }
    if (!found) return false;
  }
  return true;
}

TEST(SheetDrawingGroundtruth, LibreOfficeShowsTheObjectsOfAnXlsWhereTheirAnchorsPutThem) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const fs::path dir = ScratchDir("xls_sheet_drawing_groundtruth");
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2003);
  workbook->InsertSheets(-1, nullptr, 1, 1);
  const std::vector<TPlacedObject> placed = FillDrawings(*workbook);
  const TBytes stream = SaveWorkbook(*workbook);
  const std::string xls = CompoundFileWithWorkbook(GenericOtherStreams(CurrentFileTime()), std::string(stream.begin(), stream.end()));
  std::ofstream(dir / "book.xls", std::ios::binary) << xls;

  std::ofstream(dir / "sheets.txt") << ReferenceSheets(*workbook, placed);
  const TProgramResult made =
      RunProgram({"/usr/bin/python3", "-c", kReference, (dir / "reference.xlsx").string(), (dir / "sheets.txt").string()}, true);
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  std::ifstream reference_file(dir / "reference.xlsx", std::ios::binary);
  const std::string reference((std::istreambuf_iterator<char>(reference_file)), std::istreambuf_iterator<char>());

  const std::vector<fs::path> converted = LibreOfficeConvertAll(
      {{xls, "xls", "pdf"}, {reference, "xlsx", "pdf"}, {xls, "xls", "xlsx:Calc MS Excel 2007 XML"}});
  ASSERT_FALSE(converted[0].empty() || converted[1].empty() || converted[2].empty()) << "LibreOffice wrote nothing";

  // The PDF: every object's colour box lies within 2 px of the reference picture's.
  std::string colours;
  for (const TPlacedObject& object : placed) colours += (colours.empty() ? "" : ";") + Rgb(object.Colour);
  const auto ours = Boxes(PagePngs(converted[0], dir, "ours"), colours);
  const auto theirs = Boxes(PagePngs(converted[1], dir, "reference"), colours);
  int32_t in_place = 0, total = 0;
  std::set<uint32_t> colours_seen;
  for (const TPlacedObject& object : placed) {
    if (!colours_seen.insert(object.Colour).second) continue;  // pictures of one colour make one box
    ++total;
    const std::string colour = Rgb(object.Colour);
    const auto mine = ours.find(colour), reference_box = theirs.find(colour);
    bool agrees = mine != ours.end() && reference_box != theirs.end() && mine->second[0] == reference_box->second[0];
    for (int k = 1; agrees && k < 5; ++k) agrees = std::abs(mine->second[k] - reference_box->second[k]) <= 2;
    EXPECT_TRUE(agrees) << StringToUTF8(object.Name) << ": ours " << Describe(ours, colour) << ", reference "
                        << Describe(theirs, colour);
    in_place += agrees;
  }

  // The text box's words inside its box.
  const TProgramResult words = RunProgram({"pdftotext", "-bbox", converted[0].string(), "-"}, true);
  ASSERT_EQ(words.ExitCode, 0) << words.Output;
  for (const TPlacedObject& object : placed) {
    if (object.Text.empty()) continue;
    ++total;
    const auto box = ours.find(Rgb(object.Colour));
    const bool inside = box != ours.end() && WordsInside(words.Output, StringToUTF8(object.Text), box->second);
    EXPECT_TRUE(inside) << "the text of " << StringToUTF8(object.Name);
    in_place += inside;
  }

  // LibreOffice's .xlsx: each sheet's pictures, each within 1 px of its anchor's corners.
  const TProgramResult read = RunProgram({"/usr/bin/python3", "-c", kReadAnchors, converted[2].string()}, true);
  ASSERT_EQ(read.ExitCode, 0) << read.Output;
  std::map<int32_t, TGrid> grids;
  std::map<int32_t, std::vector<TCorners>> pictures;
  for (const std::string& line : Lines(read.Output, "col")) {
    std::istringstream in(line.substr(4));
    int32_t s, c;
    double width;
    in >> s >> c >> width;
    grids[s].Cols.push_back(ColumnPixels(width));
  }
  for (const std::string& line : Lines(read.Output, "row")) {
    std::istringstream in(line.substr(4));
    int32_t s, r;
    double height;
    in >> s >> r >> height;
    grids[s].Rows.push_back(height * 96 / 72);
  }
  for (const std::string& line : Lines(read.Output, "img")) {
    std::istringstream in(line.substr(4));
    int32_t s, c1, r1, c2, r2;
    double dx1, dy1, dx2, dy2;
    in >> s >> c1 >> dx1 >> r1 >> dy1 >> c2 >> dx2 >> r2 >> dy2;
    const TGrid& grid = grids[s];
    pictures[s].push_back({grid.X(c1, dx1 / 9525), grid.Y(r1, dy1 / 9525), grid.X(c2, dx2 / 9525), grid.Y(r2, dy2 / 9525)});
  }
  for (int32_t s = 0; s < 2; ++s) {
    const TGrid grid = GridOf(*workbook->Sheets().Get_Item(s));
    size_t expected = 0;
    for (const TPlacedObject& object : placed) {
      if (object.Sheet != s || !object.Picture) continue;
      ++expected, ++total;
      const TCorners want = CornersOf(grid, object.Anchor);
      bool found = false;
      for (const TCorners& got : pictures[s])
        found = found || (std::abs(got.X1 - want.X1) <= 1 && std::abs(got.Y1 - want.Y1) <= 1 &&
                          std::abs(got.X2 - want.X2) <= 1 && std::abs(got.Y2 - want.Y2) <= 1);
      EXPECT_TRUE(found) << StringToUTF8(object.Name) << " at " << want.X1 << "," << want.Y1 << " " << want.X2 << ","
                         << want.Y2;
      in_place += found;
    }
    EXPECT_EQ(pictures[s].size(), expected) << "pictures of sheet " << s;
  }
  std::printf("xls drawing: %d of %d objects in place\n", in_place, total);
  EXPECT_EQ(in_place, total);
}

}  // namespace
