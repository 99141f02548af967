#pragma once
// What the LibreOffice checks of the sheet drawings share: a reference workbook that openpyxl writes with
// pictures of the objects' colours at their anchors, the anchors' corners over a sheet's cells, the
// colour boxes of pdftoppm's pages and the words pdftotext finds in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "spreadsheet/drawing/SheetDrawingFixture.h"

namespace vl::xls::fixture {

// The reference workbook: argv 2 lists the sheets' column widths (characters), row heights (points) and
// pictures: colour and two-cell anchor with offsets in EMU.
inline const char* kReference = R"(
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
inline const char* kReadAnchors = R"(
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

// The bounding box of each colour on each page, "box page r g b left top right bottom", and its area
// in pixels, "area page r g b pixels".
inline const char* kBoxes = R"(
import sys
from PIL import Image
colours = [tuple(int(v) for v in c.split(',')) for c in sys.argv[1].split(';')]
for page, path in enumerate(sys.argv[2:]):
    img = Image.open(path).convert('RGB')
    w, h = img.size
    px = img.load()
    boxes = {}
    matching = {}  # the colours of each pixel value: a page has few values
    for n, p in enumerate(img.getdata()):
        found = matching.get(p)
        if found is None:
            found = matching[p] = [c for c in colours if all(abs(p[i] - c[i]) <= 6 for i in range(3))]
        if found:
            x, y = n % w, n // w
            for c in found:
                b = boxes.get(c)
                boxes[c] = (min(b[0], x), min(b[1], y), max(b[2], x), max(b[3], y)) if b else (x, y, x, y)
    for c, b in boxes.items():
        print('box', page, c[0], c[1], c[2], *b)
        # the colour's area in its box, edge pixels by how far they are from white to the colour
        k = max(range(3), key=lambda i: 255 - c[i])
        area = sum(min(1.0, max(0.0, (255 - px[x, y][k]) / (255 - c[k])))
                   for y in range(b[1], b[3] + 1) for x in range(b[0], b[2] + 1))
        print('area', page, c[0], c[1], c[2], area)
)";

// Pixels of a column of the width in characters as LibreOffice lays it out: characters of the default
// font's digit width, 5.56 pt in Arial 10.
inline double ColumnPixels(double chars) { return chars * 5.56 * 96 / 72; }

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

inline TGrid GridOf(const TSheet& sheet) {
  TGrid grid;
  for (int32_t c = 0; c < 12; ++c) grid.Cols.push_back(ColumnPixels(sheet.GetColWidth(c, false) / 256.0));
  for (int32_t r = 0; r < 40; ++r) grid.Rows.push_back(sheet.GetRowHeight(r, false) / 15.0);
  return grid;
}

struct TCorners {
  double X1, Y1, X2, Y2;
};

inline TCorners CornersOf(const TGrid& grid, const TClientAnchor& a) {
  return {grid.X(a.Col1, a.Get_Dx1() / 1024.0 * grid.Cols.at(size_t(a.Col1))),
          grid.Y(a.Row1, a.Get_Dy1() / 256.0 * grid.Rows.at(size_t(a.Row1))),
          grid.X(a.Col2, a.Get_Dx2() / 1024.0 * grid.Cols.at(size_t(a.Col2))),
          grid.Y(a.Row2, a.Get_Dy2() / 256.0 * grid.Rows.at(size_t(a.Row2)))};
}

inline std::string Rgb(uint32_t colour) {
  return std::to_string(colour >> 16) + "," + std::to_string((colour >> 8) & 0xFF) + "," + std::to_string(colour & 0xFF);
}

// The reference sheets as a Python literal: widths in characters, heights in points, pictures in EMU,
// their offsets measured over the sheets' grids in pixels (by default as LibreOffice lays out the sheets).
inline std::string ReferenceSheets(const TWorkbook& workbook, const std::vector<TPlacedObject>& placed,
                                   const std::map<int32_t, TGrid>& grids = {}) {
  std::ostringstream out;
  out << "[";
  for (int32_t s = 0; s < workbook.Sheets().Get_Count(); ++s) {
    const TSheet& sheet = *workbook.Sheets().Get_Item(s);
    const TGrid grid = grids.count(s) ? grids.at(s) : GridOf(sheet);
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

inline std::vector<std::string> Lines(const std::string& text, const std::string& first_word) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(first_word + " ", 0) == 0) lines.push_back(line);
  return lines;
}

// The pages of a PDF at 72 dpi.
inline std::vector<std::string> PagePngs(const std::filesystem::path& pdf, const std::filesystem::path& dir, const std::string& name) {
  const test::TProgramResult drawn = test::RunProgram({"pdftoppm", "-r", "72", "-png", pdf.string(), (dir / name).string()}, true);
  EXPECT_EQ(drawn.ExitCode, 0) << drawn.Output;
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().rfind(name + "-", 0) == 0) pages.push_back(entry.path().string());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// The colour "r,g,b" to its page and box (left, top, right, bottom), and to its area when asked.
inline std::map<std::string, std::array<int, 5>> Boxes(const std::vector<std::string>& pages, const std::string& colours,
                                                       std::map<std::string, double>* areas = nullptr) {
  std::vector<std::string> args{"/usr/bin/python3", "-c", kBoxes, colours};
  args.insert(args.end(), pages.begin(), pages.end());
  const test::TProgramResult found = test::RunProgram(args, true);
  EXPECT_EQ(found.ExitCode, 0) << found.Output;
  std::map<std::string, std::array<int, 5>> boxes;
  for (const std::string& line : Lines(found.Output, "box")) {
    std::istringstream in(line.substr(4));
    int r, g, b;
    std::array<int, 5> box{};
    in >> box[0] >> r >> g >> b >> box[1] >> box[2] >> box[3] >> box[4];
    boxes[std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b)] = box;
  }
  for (const std::string& line : Lines(found.Output, "area")) {
    std::istringstream in(line.substr(5));
    int page, r, g, b;
    double area = 0;
    in >> page >> r >> g >> b >> area;
    if (areas) (*areas)[std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b)] = area;
  }
  return boxes;
}

inline std::string Describe(const std::map<std::string, std::array<int, 5>>& boxes, const std::string& colour) {
  const auto found = boxes.find(colour);
  if (found == boxes.end()) return "missing";
  const auto& b = found->second;
  return "page " + std::to_string(b[0]) + " " + std::to_string(b[1]) + "," + std::to_string(b[2]) + " " +
         std::to_string(b[3]) + "," + std::to_string(b[4]);
}

// Every word of the text on the box's page of pdftotext's word boxes, inside the box (1 pt = 1 px at 72 dpi).
inline bool WordsInside(const std::string& html, const std::string& text, const std::array<int, 5>& box) {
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

}  // namespace vl::xls::fixture
