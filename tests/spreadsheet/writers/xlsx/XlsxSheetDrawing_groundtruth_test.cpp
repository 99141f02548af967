// The sheet drawings of the workbook model, with four freeforms and a grouped picture beside the pictures
// and shapes, saved as .xlsx: every drawing part is well-formed, openpyxl finds each sheet's pictures at
// their anchors, LibreOffice's PDF, drawn by pdftoppm, shows every picture and filled object where a
// reference XLSX written by openpyxl shows a picture of its colour at the same anchor, and LibreOffice's
// .ods holds the check box at its anchor.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "spreadsheet/drawing/SheetDrawingRender.h"
#include "spreadsheet/writers/xlsx/DrawingObjectDouble.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

namespace {

// A freeform of the colour (0xRRGGBB): filled without an outline, or an outline alone in the dashing.
void AddFreeform(TWorkbook& workbook, int32_t s, const TClientAnchor& anchor, uint32_t rgb, const char16_t* name,
                 const IShapeGeomPtr& geometry, std::optional<int32_t> dashing, std::vector<TPlacedObject>& placed) {
  TSheet& sheet = *workbook.Sheets().Get_Item(s);
  const TSheetAnchorGrid grid(sheet);
  const uint32_t bgr = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16;
  IObjectPropertiesPtr properties = TObjectProperties_Create(anchor, name);
  properties->ShapeProperties = TShapeProperties_Create();
  properties->ShapeProperties->ShapeType = kShapeNotPrimitive;
  auto options = std::make_shared<TShapeOptionList>();
  if (dashing) {
    options->Add(kOptFillBooleans, TShapeOptionValue::Create(0x00100000));  // not filled
    options->Add(kOptLineColor, TShapeOptionValue::Create(bgr));
    options->Add(kOptLineWidth, TShapeOptionValue::Create(28575));
    options->Add(kOptLineDashing, TShapeOptionValue::Create(uint32_t(*dashing)));
  } else {
    options->Add(kOptFillColor, TShapeOptionValue::Create(bgr));
    options->Add(kOptFillBooleans, TShapeOptionValue::Create(0x00110010));
    options->Add(kOptLineBooleans, TShapeOptionValue::Create(0x00080000));  // no line
  }
  properties->ShapeProperties->ShapeOptions = options;
  TEscherClientDataRecord* client = sheet.ObjectDrawing().AddObject(*properties, nullptr, &grid);
  static_cast<TEscherSpContainerRecord*>(client->Get_Parent())->Opt->SetShapeGeom(geometry);
  placed.push_back({s, anchor, rgb, false, name, {}});
}

// Five tips joined to the inner corners by cubics, stretched to fill the path's box; blunt enough for
// their points to be drawn to the box.
IShapeGeomPtr Star() {
  std::vector<std::pair<double, double>> corners;
  for (int32_t k = 0; k < 10; ++k) {
    const double angle = (-90 + 36 * k) * M_PI / 180, radius = k % 2 == 0 ? 1.0 : 0.6;
    corners.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  double x0 = 1, x1 = -1, y0 = 1, y1 = -1;
  for (const auto& [x, y] : corners) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  const auto at = [&](size_t k, double t) {
    const auto& [ax, ay] = corners[k % 10];
    const auto& [bx, by] = corners[(k + 1) % 10];
    return Point(std::round((ax + (bx - ax) * t - x0) / (x1 - x0) * 1000), std::round((ay + (by - ay) * t - y0) / (y1 - y0) * 1000));
  };
  std::vector<std::vector<TShapePoint>> segments{{at(0, 0)}};
  for (size_t k = 0; k < 10; ++k) segments.push_back({at(k, 1.0 / 3), at(k, 2.0 / 3), at(k, 1)});
  return PathGeometry(1000, 1000, segments, true, TShapePathFillMode::Norm, false);
}

// A filled triangle, a star of curves, a dashed polyline and a path of two subpaths on the second sheet.
void AddFreeforms(TWorkbook& workbook, std::vector<TPlacedObject>& placed) {
  AddFreeform(workbook, 1, CellAnchor(26, 0, 33, 3), 0xC83C78, u"Triangle",
              PathGeometry(1000, 1000, {{Point(0, 1000)}, {Point(500, 0)}, {Point(1000, 1000)}}, true,
                           TShapePathFillMode::Norm, false),
              std::nullopt, placed);
  AddFreeform(workbook, 1, CellAnchor(26, 4, 33, 6), 0x3CB4DC, u"Star", Star(), std::nullopt, placed);
  AddFreeform(workbook, 1, CellAnchor(34, 0, 37, 3), 0x5A8C14, u"Polyline",
              PathGeometry(1000, 1000, {{Point(0, 1000)}, {Point(300, 0)}, {Point(700, 1000)}, {Point(1000, 0)}}, false,
                           TShapePathFillMode::None, true),
              1, placed);
  IShapeGeomPtr two = PathGeometry(1000, 1000, {{Point(0, 0)}, {Point(400, 0)}, {Point(400, 400)}, {Point(0, 400)}}, true,
                                   TShapePathFillMode::Norm, false);
  two->PathList().push_back(std::move(PathGeometry(1000, 1000, {{Point(600, 600)}, {Point(1000, 600)}, {Point(1000, 1000)}},
                                                   true, TShapePathFillMode::Norm, false)
                                          ->PathList()
                                          .front()));
  AddFreeform(workbook, 1, CellAnchor(34, 4, 38, 6), 0x9650C8, u"Two paths", two, std::nullopt, placed);
}

// A group on the first sheet whose picture fills the left half of its child space; the picture's place
// as a two-cell anchor over the grid.
const TClientAnchor kGroupAnchor = CellAnchor(32, 1, 38, 4);

TPlacedObject AddGroupedPicture(TWorkbook& workbook, const TGrid& grid) {
  TSheet& sheet = *workbook.Sheets().Get_Item(0);
  IObjectPropertiesPtr group = TObjectProperties_Create(kGroupAnchor, u"Group");
  group->ShapeProperties = TShapeProperties_Create();
  group->ShapeProperties->ObjectType = TObjectType::Group;
  group->Extent = {1000, 1000};
  IObjectPropertiesPtr inner = TObjectProperties_Create(TClientAnchor::Null(), u"Grouped");
  inner->BlipFill = std::make_shared<TBlipFill>(
      96, false, std::make_shared<TBlip>(TBlipCompression::None, SolidBmp(24, 16, 90, 60, 30), u"", u"image/bmp"),
      TNullableRelativeRect(), nullptr);
  inner->Offset = TDrawingPoint::Create(TDrawingCoordinate::Create(0), TDrawingCoordinate::Create(0));
  inner->Extent = {500, 1000};
  group->Children = std::make_unique<std::vector<IObjectPropertiesPtr>>();
  group->Children->push_back(inner);
  const TSheetAnchorGrid cells(sheet);
  sheet.ObjectDrawing().AddObject(*group, nullptr, &cells);
  // The middle of the group's box as a column and an offset in 1/1024 of it.
  const double middle = (grid.X(1, 0) + grid.X(4, 0)) / 2;
  int32_t col = 1;
  while (grid.X(col + 1, 0) <= middle) ++col;
  const auto dx = int32_t(std::lround((middle - grid.X(col, 0)) / grid.Cols.at(size_t(col)) * 1024));
  return {0, CellAnchor(32, 1, 38, col, 0, 0, dx, 0), 0x5A3C1E, false, u"Grouped", {}};
}

bool Near(const std::array<int, 5>& a, const std::array<int, 5>& b, int by) {
  bool near = a[0] == b[0];
  for (int k = 1; near && k < 5; ++k) near = std::abs(a[k] - b[k]) <= by;
  return near;
}

// The box lies inside the other grown by the margin.
bool Inside(const std::array<int, 5>& a, const std::array<int, 5>& b, int margin) {
  return a[0] == b[0] && a[1] >= b[1] - margin && a[2] >= b[2] - margin && a[3] <= b[3] + margin && a[4] <= b[4] + margin;
}

// The check boxes of LibreOffice's .ods: "checkbox x y width height" in pixels of 96 per inch.
const char* kCheckBoxes = R"py(
import re, sys, zipfile
content = zipfile.ZipFile(sys.argv[1]).read('content.xml').decode()
boxes = set(re.findall(r'<form:checkbox [^>]*form:id="([^"]+)"', content))
for control in re.findall(r'<draw:control [^>]*>', content):
    found = re.search(r'draw:control="([^"]+)"', control)
    if not found or found.group(1) not in boxes: continue
    size = {k: float(v) * 96 for k, v in re.findall(r'svg:(x|y|width|height)="([-0-9.]+)in"', control)}
    print('checkbox', size['x'], size['y'], size['width'], size['height'])
)py";

// Pixels of a column of the width openpyxl reads, which holds the cell padding, as the sheet's drawing
// measures it: seven pixels a character.
double XlsxColumnPixels(double width) { return std::trunc(width * 7 + 0.5); }

}  // namespace

TEST(XlsxSheetDrawingGroundtruth, LibreOfficeAndOpenpyxlFindTheModelsDrawingsOfAnXlsx) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl, PIL"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  const fs::path dir = test::ScratchDir("xlsx_sheet_drawing_groundtruth");
  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 1, 1);
  std::vector<TPlacedObject> placed = FillDrawings(*workbook);
  AddFreeforms(*workbook, placed);
  for (int32_t s = 0; s < 2; ++s) workbook->Sheets().Get_Item(s)->Set_Margins({0.75, 1, 0.75, 1, 0.5, 0.5});  // the reference's
  TGrid first_grid;  // the first sheet's cells as the saved file gives them, which the group's picture is placed over
  for (int32_t c = 0; c < 12; ++c)
    first_grid.Cols.push_back(XlsxColumnPixels(workbook->Sheets().Get_Item(0)->GetColWidth(c, false) / 256.0));
  for (int32_t r = 0; r < 40; ++r) first_grid.Rows.push_back(workbook->Sheets().Get_Item(0)->GetRowHeight(r, false) / 15.0);
  const TPlacedObject grouped = AddGroupedPicture(*workbook, first_grid);
  const std::set<UnicodeString> outlines{u"Polyline"}, areas{u"Triangle"};

  const TXlsxWorkbookSource source(*workbook, nullptr);
  const std::string package = SavePackage(source);
  const fs::path file = dir / "book.xlsx";
  std::ofstream(file, std::ios::binary) << package;
  CheckPackage(file, package);  // xmllint on every part, the drawing parts among them
  int32_t drawing_parts = 0;
  for (const auto& [name, bytes] : PackageEntries(package)) drawing_parts += name.starts_with("xl/drawings/drawing");
  EXPECT_EQ(drawing_parts, 2);

  int32_t in_place = 0, total = 0;
  // openpyxl: each sheet's pictures, each within 1 px of its anchor's corners over the saved columns and rows.
  const test::TProgramResult read = test::RunProgram({"/usr/bin/python3", "-c", kReadAnchors, file.string()}, true);
  ASSERT_EQ(read.ExitCode, 0) << read.Output;
  std::map<int32_t, TGrid> grids;
  for (const std::string& line : Lines(read.Output, "col")) {
    std::istringstream in(line.substr(4));
    int32_t s, c;
    double width;
    in >> s >> c >> width;
    grids[s].Cols.push_back(XlsxColumnPixels(width));
  }
  for (const std::string& line : Lines(read.Output, "row")) {
    std::istringstream in(line.substr(4));
    int32_t s, r;
    double height;
    in >> s >> r >> height;
    grids[s].Rows.push_back(std::round(height * 96 / 72));
  }
  std::map<int32_t, std::vector<TCorners>> pictures;
  for (const std::string& line : Lines(read.Output, "img")) {
    std::istringstream in(line.substr(4));
    int32_t s, c1, r1, c2, r2;
    double dx1, dy1, dx2, dy2;
    in >> s >> c1 >> dx1 >> r1 >> dy1 >> c2 >> dx2 >> r2 >> dy2;
    const TGrid& grid = grids[s];
    pictures[s].push_back({grid.X(c1, dx1 / 9525), grid.Y(r1, dy1 / 9525), grid.X(c2, dx2 / 9525), grid.Y(r2, dy2 / 9525)});
  }
  // openpyxl gives a picture inside a group at the group's anchor.
  std::vector<TPlacedObject> openpyxl_pictures = placed;
  openpyxl_pictures.push_back({0, kGroupAnchor, 0, true, u"Group", {}});
  for (int32_t s = 0; s < 2; ++s) {
    size_t expected = 0;
    for (const TPlacedObject& object : openpyxl_pictures) {
      if (object.Sheet != s || !object.Picture) continue;
      ++expected, ++total;
      const TCorners want = CornersOf(grids[s], object.Anchor);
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

  if (test::HaveLibreOffice()) {
    placed.push_back(grouped);
    // The reference's pictures at the markers of the anchors over the columns and rows of the saved file.
    std::ofstream(dir / "sheets.txt") << ReferenceSheets(*workbook, placed, grids);
    const test::TProgramResult made = test::RunProgram(
        {"/usr/bin/python3", "-c", kReference, (dir / "reference.xlsx").string(), (dir / "sheets.txt").string()}, true);
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    std::ifstream reference_file(dir / "reference.xlsx", std::ios::binary);
    const std::string reference((std::istreambuf_iterator<char>(reference_file)), std::istreambuf_iterator<char>());
    const std::vector<fs::path> converted =
        test::LibreOfficeConvertAll({{package, "xlsx", "pdf"}, {reference, "xlsx", "pdf"}, {package, "xlsx", "ods"}});
    ASSERT_FALSE(converted[0].empty() || converted[1].empty() || converted[2].empty()) << "LibreOffice wrote nothing";

    // The check box, a form control of the .ods within 2 px of its anchor over LibreOffice's cells.
    const test::TProgramResult controls = test::RunProgram({"/usr/bin/python3", "-c", kCheckBoxes, converted[2].string()}, true);
    ASSERT_EQ(controls.ExitCode, 0) << controls.Output;
    const std::vector<std::string> checkboxes = Lines(controls.Output, "checkbox");
    ++total;
    const TCorners want = CornersOf(GridOf(*workbook->Sheets().Get_Item(0)), kCheckBoxAnchor);
    double x = 0, y = 0, width = 0, height = 0;
    if (checkboxes.size() == 1) std::istringstream(checkboxes[0].substr(9)) >> x >> y >> width >> height;
    const bool check_in_place = checkboxes.size() == 1 && std::abs(x - want.X1) <= 2 && std::abs(y - want.Y1) <= 2 &&
                                std::abs(x + width - want.X2) <= 2 && std::abs(y + height - want.Y2) <= 2;
    EXPECT_TRUE(check_in_place) << controls.Output << " want " << want.X1 << "," << want.Y1 << " " << want.X2 << "," << want.Y2;
    in_place += check_in_place;

    // Every colour's box within 2 px of the reference picture's; an outline's inside it.
    std::string colours;
    for (const TPlacedObject& object : placed) colours += (colours.empty() ? "" : ";") + Rgb(object.Colour);
    std::map<std::string, double> drawn_areas;
    const auto ours = Boxes(PagePngs(converted[0], dir, "ours"), colours, &drawn_areas);
    const auto theirs = Boxes(PagePngs(converted[1], dir, "reference"), colours);
    std::set<uint32_t> colours_seen;
    for (const TPlacedObject& object : placed) {
      if (!colours_seen.insert(object.Colour).second) continue;  // pictures of one colour make one box
      ++total;
      const std::string colour = Rgb(object.Colour);
      const auto mine = ours.find(colour), reference_box = theirs.find(colour);
      const bool found = mine != ours.end() && reference_box != theirs.end();
      const bool agrees =
          found && (outlines.count(object.Name) ? Inside(mine->second, reference_box->second, 2)
                                                : Near(mine->second, reference_box->second, 2));
      EXPECT_TRUE(agrees) << StringToUTF8(object.Name) << ": ours " << Describe(ours, colour) << ", reference "
                          << Describe(theirs, colour);
      in_place += agrees;
      if (!areas.count(object.Name)) continue;
      ++total;
      const auto& b = found ? reference_box->second : std::array<int, 5>{};
      const double geometric = 0.5 * (b[3] - b[1] + 1) * (b[4] - b[2] + 1), area = drawn_areas[colour];
      const bool close = found && std::abs(area - geometric) <= 0.03 * geometric;
      EXPECT_TRUE(close) << StringToUTF8(object.Name) << ": " << area << " pixels, " << geometric << " expected";
      in_place += close;
    }

    // The text box's words inside its box.
    const test::TProgramResult words = test::RunProgram({"pdftotext", "-bbox", converted[0].string(), "-"}, true);
    ASSERT_EQ(words.ExitCode, 0) << words.Output;
    for (const TPlacedObject& object : placed) {
      if (object.Text.empty()) continue;
      ++total;
      const auto box = ours.find(Rgb(object.Colour));
      const bool inside = box != ours.end() && WordsInside(words.Output, StringToUTF8(object.Text), box->second);
      EXPECT_TRUE(inside) << "the text of " << StringToUTF8(object.Name);
      in_place += inside;
    }
  }
  std::printf("xlsx drawing: %d of %d objects in place\n", in_place, total);
  EXPECT_EQ(in_place, total);
}
