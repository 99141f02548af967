// Pictures, shapes, text boxes and a group added to two sheets of the workbook model and saved as .xlsx, read back by
// openpyxl, by LibreOffice's .ods and PDF conversions and by poppler's pdfimages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "RowColSize.h"
#include "TestSupport.h"
#include "UEscherShapeRecords.h"
#include "UXlsTxo.h"
#include "XlsxModelDrawingObjects.h"
#include "XlsxWorkbookSource.h"
#include "spreadsheet/drawing/SheetDrawingFixture.h"
#include "spreadsheet/writers/xlsx/DrawingObjectDouble.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

namespace {

// Both picture counts repeat numbers in the script below: range(15) and i >= 12. They must change
// together, because the test rebuilds each file name and extension from them, and a name the
// script did not write would be read as an empty picture.
constexpr int kPictures = 15, kJpegFrom = 12, kShapes = 20, kTextBoxes = 2;

// Picture i is (30 + 4i) × (20 + 3i) pixels; the last three are JPEG.
constexpr const char* kMakePictures = R"(
import sys
from PIL import Image
for i in range(15):
    image = Image.new("RGB", (30 + 4 * i, 20 + 3 * i), (17 * i % 256, 255 - 13 * i, 90))
    image.save("%s/picture%d.%s" % (sys.argv[1], i, "jpeg" if i >= 12 else "png"))
)";

// A file that cannot be opened gives an empty array and no error. Binary mode keeps the image
// bytes unchanged.
TBytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), {});
}

// Offsets in the anchor's own units; they become pixels only through the sizes of the sheet's
// cells. Both tables have four entries, which is why they are indexed with % 4.
constexpr int32_t kDx[] = {0, 256, 512, 768}, kDy[] = {0, 51, 102, 204};
// 914400 EMU to the inch at 96 pixels to the inch gives 9525.
constexpr int64_t kEmuPerPixel = 9525;

struct TPlaced {
  TClientAnchor Anchor;
  // JSON arrays of column, x offset, row and y offset, with zero-based cells and offsets in EMU,
  // pasted unchanged into the expected line.
  std::string From, To;
  bool EndCell;  // LibreOffice keeps the end cell of objects that move and size with their cells
};

// Object j of a sheet: a grid of places, two-cell anchors for even j, one-cell ones for odd j, with
// non-zero end offsets; the offsets in whole pixels of the sheet's cells.
TPlaced Place(int32_t j, IRowColSize& sizes) {
  // Object 5 starts at column 4, row 15 and ends in column 6, row 19. An object ends two columns
  // and four rows after its start, so steps of 4 columns and 7 rows keep neighbours apart, and
  // starting at row 1 leaves the text in the first cell uncovered.
  const int32_t col = (j % 2) * 4, row = (j / 2) * 7 + 1;
  // The anchor type goes by j % 3 and the cell anchor by j % 2, so six objects in a row meet each
  // pairing of the two.
  TClientAnchor anchor = TClientAnchor::Create(j % 3 == 0 ? TWbAnchorType::MoveAndResize : TWbAnchorType::MoveAndDontResize,
                                               row, kDy[(j + 1) % 4], col, kDx[j % 4], row + 4, kDy[2], col + 2, kDx[1]);
  if (j % 2 == 1) anchor.CellAnchorType = TCellAnchorType::OneCell;
  // The pixel offsets are asked of a one-based copy, while the anchor handed back and the cells in
  // the markers stay zero-based. Mixing the two would measure the neighbouring row and column.
  const TClientAnchor one_based = anchor.Inc();
  // An offset of 16 pixels, for instance, is written as 152400.
  auto marker = [](int32_t c, int64_t dx, int32_t r, int64_t dy) {
    return "[" + std::to_string(c) + ", " + std::to_string(dx * kEmuPerPixel) + ", " + std::to_string(r) + ", " +
           std::to_string(dy * kEmuPerPixel) + "]";
  };
  // The end marker is worked out for one-cell anchors too. EndCell needs an even j that is also a
  // multiple of 3, so it is true for objects 0, 6, 12 and so on.
  return {anchor, marker(col, one_based.Dx1Pix(sizes), row, one_based.Dy1Pix(sizes)),
          marker(col + 2, one_based.Dx2Pix(sizes), row + 4, one_based.Dy2Pix(sizes)),
          anchor.CellAnchorType == TCellAnchorType::TwoCell && anchor.AnchorType == TWbAnchorType::MoveAndResize};
}

// Shape i is stroked only, filled only or both.
bool Stroked(int32_t i) { return i % 3 != 1; }
// Remainder 0 is stroked only, 1 filled only and 2 both. ShapeGeometry and AddShape both ask these
// two functions, which keeps the flags on the path in step with the fill and line options of the
// shape.
bool Filled(int32_t i) { return i % 3 != 0; }

// The path of shape i: a line, a rectangle, an ellipse of four cubics, an open Bezier path or two closed
// subpaths, with the commands LibreOffice gives for it.
IShapeGeomPtr ShapeGeometry(int32_t i, std::string& commands) {
  const bool stroked = Stroked(i);
  const TShapePathFillMode fill = Filled(i) ? TShapePathFillMode::Norm : TShapePathFillMode::None;
  IShapeGeomPtr geometry;
  // Five paths against three stroke and fill choices repeat only after 15 shapes, so the 20 shapes
  // cover every pairing.
  switch (i % 5) {
    case 0:
      // An entry with one point is a line and one with three points is a cubic curve; the first
      // entry is the starting point. The false leaves the path open, so its commands have no Z.
      geometry = PathGeometry(1000, 1000, {{Point(0, 0)}, {Point(1000, 1000)}}, false, fill, stroked);
      commands = "MLN";
      break;
    case 1:
      // Four points give one M and three L; the fourth side comes from closing the path, which is
      // the Z.
      geometry = PathGeometry(1000, 1000, {{Point(0, 0)}, {Point(1000, 0)}, {Point(1000, 1000)}, {Point(0, 1000)}}, true,
                              fill, stroked);
      commands = "MLLLZN";
      break;
    case 2:
      // The control points lie about 0.5523 × 500 = 276 from the ends of each quarter, hence 500 +
      // 276 = 776 and 500 - 276 = 224. The last curve returns to the starting point before the
      // path is closed.
      geometry = PathGeometry(
          1000, 1000,
          {{Point(500, 0)},
           {Point(776, 0), Point(1000, 224), Point(1000, 500)},
           {Point(1000, 776), Point(776, 1000), Point(500, 1000)},
           {Point(224, 1000), Point(0, 776), Point(0, 500)},
           {Point(0, 224), Point(224, 0), Point(500, 0)}},
          true, fill, stroked);
      commands = "MCCCCZN";
      break;
    case 3:
      geometry = PathGeometry(1000, 1000,
                              {{Point(0, 1000)}, {Point(200, 0), Point(400, 0), Point(500, 500)},
                               {Point(600, 1000), Point(800, 1000), Point(1000, 0)}},
                              false, fill, stroked);
      commands = "MCCN";
      break;
    default: {
      geometry = PathGeometry(1000, 1000, {{Point(0, 0)}, {Point(400, 0)}, {Point(400, 400)}}, true, fill, stroked);
      // This geometry is built only for its single path, which is moved into the first one. Both
      // use the same 1000 × 1000 space, so the two triangles keep their places relative to each
      // other.
      const IShapeGeomPtr second =
          PathGeometry(1000, 1000, {{Point(600, 600)}, {Point(1000, 600)}, {Point(1000, 1000)}}, true, fill, stroked);
      geometry->PathList().push_back(std::move(second->PathList().front()));
      commands = "MLLZNMLLZN";
    }
  }
  return geometry;
}

// Shape i added to the sheet's drawing the way the Excel export adds its freeforms; every dash kind and
// cap in turn.
void AddShape(TSheet& sheet, const IDrawingValuesWorkbook& values, int32_t i, const IShapeGeomPtr& geometry,
              const TClientAnchor& anchor, const UnicodeString& name) {
  const bool stroked = Stroked(i), filled = Filled(i);
  const TSheetAnchorGrid grid(sheet);
  TEscherClientDataRecord* client =
      sheet.ObjectDrawing().AddObject(*FilledShape(kShapeNotPrimitive, anchor, 0, name), nullptr, &grid);
  // AddObject hands back the client data record, and the options are reached through its parent,
  // the container of the shape. The cast is unchecked and relies on the record belonging to a
  // single shape.
  TEscherOPTRecord& options = *static_cast<TEscherSpContainerRecord*>(client->Get_Parent())->Opt;
  options.SetShapeGeom(geometry);
  // Red runs from 0 to 40 × 5 = 200 and so fits the byte it is cast to. The colour 0 given to
  // FilledShape above is only a start value that this call replaces.
  options.SetFillColor(
      values,
      TShapeFill_Create(filled, TSolidFill_Create(TDrawingColor::FromRgb(static_cast<uint8_t>(40 * (i % 6)), 120, 200))),
      kSystemColorWindowText);
  // Widths are in EMU, 12700 to the point: remainders 0 to 3 give 1, 1.25, 1.5 and 1.75 points.
  // The casts take cap and dash straight from integers, so they depend on the numeric values of
  // those enumerations.
  options.SetLineStyle(values,
                       TShapeLine_Create(stroked, TLineStyle_Create(TSolidFill_Create(TDrawingColor::FromRgb(0, 0, 0)),
                                                                    12700 + 3175 * (i % 4), TPenAlignment::Center,
                                                                    static_cast<TLineCap>(i % 3), TCompoundLineType::Single,
                                                                    static_cast<TLineDashing>(i % 11), TLineJoin::Miter,
                                                                    TLineArrow::GetNone(), TLineArrow::GetNone())),
                       kSystemColorWindowText);
}

// A text box of two paragraphs, the first with a bold red run in 14 points.
void AddTextBox(TWorkbook& workbook, TSheet& sheet, int32_t k, const TClientAnchor& anchor, const UnicodeString& name) {
  const TSheetAnchorGrid grid(sheet);
  TEscherClientDataRecord* client =
      sheet.ObjectDrawing().AddObject(*FilledShape(kShapeTextBox, anchor, 0xFFFFFF, name), nullptr, &grid);
  TWbFont bold = TWbFont::Create(), plain = TWbFont::Create();
  // Font sizes count twentieths of a point, so 280 is 14 points.
  bold.Size = 280;
  bold.Style = TWbFontStyles::Of({TWbFontStyle::Bold});
  bold.Color = TExcelColor::FromArgb(0xFFC80000);
  // The runs below hold character positions in this text: "Umsatz " is 7 characters long, so bold
  // starts at 7, and "fett" ends before 11, where the plain font takes over at the line break.
  // Changing the wording means changing both numbers.
  const UnicodeString text = u"Umsatz fett\nZeile " + vl::IntToStr(k + 2);
  sheet.ObjectDrawing().SetObjectText(
      *client->Get_Parent(), TRichString(text, {TRTFRun::Create(7, bold), TRTFRun::Create(11, plain)}), nullptr,
      workbook.Globals().Fonts());
  // Only the second box gets another alignment, set directly on its text record once the text is
  // in place. The expected line does not mention alignment.
  if (k == 1) static_cast<TEscherSpContainerRecord*>(client->Get_Parent())->Opt->GetTXO()->HAlign = 2;
}

// A group of three rectangles side by side in a child space of 3000 × 1000.
void AddGroup(TSheet& sheet, const TClientAnchor& anchor, const UnicodeString& name) {
  IObjectPropertiesPtr group = TObjectProperties_Create(anchor, name);
  group->ShapeProperties = TShapeProperties_Create();
  group->ShapeProperties->ObjectType = TObjectType::Group;
  group->Extent = {3000, 1000};
  group->Children = std::make_unique<std::vector<IObjectPropertiesPtr>>();
  for (int32_t k = 0; k < 3; ++k) {
    // Children have no cell anchor of their own; Offset and Extent place them in the group's child
    // space. They start at 0, 1000 and 2000 and are 800 wide, which leaves gaps of 200.
    IObjectPropertiesPtr child = FilledShape(kShapeRectangle, TClientAnchor::Null(), 0x40A0F0, name + u" " + vl::IntToStr(k));
    child->Offset = TDrawingPoint::Create(TDrawingCoordinate::Create(1000 * k), TDrawingCoordinate::Create(0));
    child->Extent = {800, 1000};
    group->Children->push_back(child);
  }
  const TSheetAnchorGrid grid(sheet);
  sheet.ObjectDrawing().AddObject(*group, nullptr, &grid);
}

// Builds one line of JSON for one object. Nothing is escaped here, so names and extra must already
// be valid JSON text, and extra must be empty or begin with a comma.
std::string Expected(const std::string& sheet, const std::string& kind, const std::string& name, const TPlaced& place,
                     const std::string& extra) {
  const bool two = place.Anchor.CellAnchorType == TCellAnchorType::TwoCell;
  return "{\"sheet\": \"" + sheet + "\", \"kind\": \"" + kind + "\", \"name\": \"" + name + "\", \"anchor\": \"" +
         (two ? "two" : "one") + "\", \"from\": " + place.From + ", \"to\": " + place.To +
         ", \"end_cell\": " + (place.EndCell ? "true" : "false") + extra + "}\n";
}

}  // namespace

TEST(XlsxDrawingReferences, groundtruth_drawings_read_by_openpyxl_libreoffice_and_pdfimages) {
  // PIL is needed as well as openpyxl, since the pictures are made with it; without either one the
  // test is skipped, not failed.
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl, PIL"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  const fs::path dir = test::ScratchDir("xlsx_drawings");
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c", kMakePictures, dir.string()}).ExitCode, 0);

  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 1, 1);
  for (int32_t sheet = 0; sheet < 2; ++sheet) workbook->Sheets().Get_Item(sheet)->Cells->SetValue(0, 0, UnicodeString(u"Bilder"), -1);
  const TXlsxModelDrawingValues values(*workbook);

  std::string expected;
  // Places are counted for each sheet but names across both, so a name stays unique in the
  // workbook.
  int32_t placed[2] = {0, 0}, named = 0;
  // The next place of the sheet and a name of the kind, with the object's expected line.
  auto place = [&](int32_t sheet, const std::string& kind, const std::string& extra, UnicodeString& name) {
    // Each call uses up a place and a number and appends an expected line, so it must be made
    // exactly once for each object that is really added.
    RowColSize sizes(100, *workbook->Sheets().Get_Item(sheet), 1.0, 1.0);
    const TPlaced at = Place(placed[sheet]++, sizes);
    const std::string text = (kind == "picture" ? "Bild " : kind == "group" ? "Gruppe " : "Form ") + std::to_string(++named);
    name = UTF8ToString(text);
    expected += Expected("Sheet" + std::to_string(sheet + 1), kind, text, at, extra);
    return at.Anchor;
  };
  for (int32_t i = 0; i < kPictures; ++i) {
    const bool jpeg = i >= kJpegFrom;
    // Every third picture goes to the second sheet, which makes ten on the first and five on the
    // second.
    const int32_t sheet = i % 3 == 2 ? 1 : 0;
    UnicodeString name;
    const TClientAnchor anchor = place(sheet, "picture",
                                       ", \"width\": " + std::to_string(30 + 4 * i) + ", \"height\": " + std::to_string(20 + 3 * i),
                                       name);
    TSheet& target = *workbook->Sheets().Get_Item(sheet);
    const TSheetAnchorGrid grid(target);
    target.ObjectDrawing().AddImage(ReadFile(dir / ("picture" + std::to_string(i) + (jpeg ? ".jpeg" : ".png"))),
                                    jpeg ? TXlsImgType::Jpeg : TXlsImgType::Png, TImageProperties(anchor, u"", name),
                                    nullptr, &grid);
  }
  for (int32_t i = 0; i < kShapes; ++i) {
    std::string commands;
    const IShapeGeomPtr geometry = ShapeGeometry(i, commands);
    UnicodeString name;
    const TClientAnchor anchor = place(i % 2, "shape", ", \"path\": \"" + commands + "\"", name);
    AddShape(*workbook->Sheets().Get_Item(i % 2), values, i, geometry, anchor, name);
  }
  for (int32_t k = 0; k < kTextBoxes; ++k) {
    UnicodeString name;
    // A text box is expected as a shape with the path of a rectangle. The doubled backslash puts
    // the JSON escape for a line break into the file, not a raw break that would split the line.
    const TClientAnchor anchor =
        place(k, "shape", ", \"path\": \"MLLLZN\", \"text\": \"Umsatz fett\\nZeile " + std::to_string(k + 2) + "\"", name);
    AddTextBox(*workbook, *workbook->Sheets().Get_Item(k), k, anchor, name);
  }
  UnicodeString group_name;
  // The first sheet already holds 10 pictures, 10 shapes and a text box, so the group is object
  // 21: a one-cell anchor at column 4, row 71.
  const TClientAnchor group_anchor = place(0, "group", ", \"children\": 3", group_name);
  AddGroup(*workbook->Sheets().Get_Item(0), group_anchor, group_name);

  const TXlsxWorkbookSource source(*workbook, nullptr);
  const std::string package = SavePackage(source);
  const fs::path file = dir / "drawings.xlsx";
  // Both temporary streams close at the end of their statements, so the files are complete before
  // their paths are passed on.
  std::ofstream(file, std::ios::binary) << package;
  std::ofstream(dir / "expected.jsonl", std::ios::binary) << expected;
  CheckPackage(file, package);

  // The script gets "-" in place of a path when there is no .ods, and an empty pdf skips the last
  // check.
  std::string ods = "-";
  fs::path pdf;
  if (test::HaveLibreOffice()) {
    // The results are read in the order of the requests: .ods first, then PDF.
    const std::vector<fs::path> converted = test::LibreOfficeConvertAll({{package, "xlsx", "ods"}, {package, "xlsx", "pdf"}});
    EXPECT_FALSE(converted[0].empty());
    if (!converted[0].empty()) ods = converted[0].string();
    pdf = converted[1];
  }
  const test::TProgramResult read = test::RunProgram(
      {"/usr/bin/python3",
       (fs::path(test::SourceDir()) / "tests" / "spreadsheet" / "writers" / "xlsx" / "xlsx_drawing_check.py").string(),
       file.string(), (dir / "expected.jsonl").string(), ods},
      true);
  ASSERT_EQ(read.ExitCode, 0) << read.Output;
  std::istringstream lines(read.Output);
  // Each mismatch becomes a failure of its own, so one run reports them all.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("mismatch:", 0) == 0) ADD_FAILURE() << line;
  std::smatch counts;
  // The matches point into read.Output, which therefore has to outlive counts.
  ASSERT_TRUE(std::regex_search(read.Output, counts, std::regex("drawings: (\\d+) of (\\d+) objects agree"))) << read.Output;
  std::printf("%s\n", counts[0].str().c_str());
  EXPECT_EQ(counts[1], counts[2]);
  // 15 + 20 + 2 and the one group make 38. Without this check, a script that compared fewer
  // objects could still report that all of them agree.
  EXPECT_EQ(std::stoi(counts[2]), kPictures + kShapes + kTextBoxes + 1);

  if (!pdf.empty()) {
    const std::string list = test::RunProgram({"pdfimages", "-list", pdf.string()}).Output;
    // A picture across a page break is shown on both pages as one image object.
    std::set<std::string> images;
    std::istringstream rows(list);
    // The seven skipped columns run from width to interpolation, and the captured pair is the
    // object number and generation. Asking for the type "image" leaves out the soft masks, which
    // are listed as rows of their own.
    const std::regex image_row("^\\s*\\d+\\s+\\d+\\s+image\\s+(?:\\S+\\s+){7}(\\d+\\s+\\d+)");
    std::smatch row_match;
    for (std::string row; std::getline(rows, row);)
      if (std::regex_search(row, row_match, image_row)) images.insert(row_match[1]);
    EXPECT_EQ(static_cast<int32_t>(images.size()), kPictures) << list;
  }
}
