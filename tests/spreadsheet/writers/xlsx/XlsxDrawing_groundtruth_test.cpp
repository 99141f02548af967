// Pictures, shapes, text boxes and a group on two sheets saved as .xlsx, read back by openpyxl, by LibreOffice's .ods
// and PDF conversions and by poppler's pdfimages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "RowColSize.h"
#include "TestSupport.h"
#include "spreadsheet/writers/xlsx/DrawingObjectDouble.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 15, kJpegFrom = 12, kShapes = 20, kTextBoxes = 2;

// Picture i is (30 + 4i) × (20 + 3i) pixels; the last three are JPEG.
constexpr const char* kMakePictures = R"(
import sys
from PIL import Image
for i in range(15):
    image = Image.new("RGB", (30 + 4 * i, 20 + 3 * i), (17 * i % 256, 255 - 13 * i, 90))
    image.save("%s/picture%d.%s" % (sys.argv[1], i, "jpeg" if i >= 12 else "png"))
)";

TBytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), {});
}

constexpr int32_t kDx[] = {0, 256, 512, 768}, kDy[] = {0, 51, 102, 204};
constexpr int64_t kEmuPerPixel = 9525;

struct TPlaced {
  TClientAnchor Anchor;
  std::string From, To;
  bool EndCell;  // LibreOffice keeps the end cell of objects that move and size with their cells
};

// Object j of a sheet: a grid of places, two-cell anchors for even j, one-cell ones for odd j, with
// non-zero end offsets; the offsets in whole pixels of the sheet's cells.
TPlaced Place(int32_t j, IRowColSize& sizes) {
  const int32_t col = (j % 2) * 4, row = (j / 2) * 7 + 1;
  TClientAnchor anchor = TClientAnchor::Create(j % 3 == 0 ? TWbAnchorType::MoveAndResize : TWbAnchorType::MoveAndDontResize,
                                               row, kDy[(j + 1) % 4], col, kDx[j % 4], row + 4, kDy[2], col + 2, kDx[1]);
  if (j % 2 == 1) anchor.CellAnchorType = TCellAnchorType::OneCell;
  const TClientAnchor one_based = anchor.Inc();
  auto marker = [](int32_t c, int64_t dx, int32_t r, int64_t dy) {
    return "[" + std::to_string(c) + ", " + std::to_string(dx * kEmuPerPixel) + ", " + std::to_string(r) + ", " +
           std::to_string(dy * kEmuPerPixel) + "]";
  };
  return {anchor, marker(col, one_based.Dx1Pix(sizes), row, one_based.Dy1Pix(sizes)),
          marker(col + 2, one_based.Dx2Pix(sizes), row + 4, one_based.Dy2Pix(sizes)),
          anchor.CellAnchorType == TCellAnchorType::TwoCell && anchor.AnchorType == TWbAnchorType::MoveAndResize};
}

// Shape i: a line, a rectangle, an ellipse of four cubics, an open Bezier path or two closed subpaths;
// stroked only, filled only or both; every dash kind and cap in turn.
std::shared_ptr<TDrawingObjectDouble> Shape(int32_t i, std::string& commands) {
  auto shape = std::make_shared<TDrawingObjectDouble>();
  shape->Kind = kObjOfficeDrawing;
  const int32_t style = i % 3;
  const bool stroked = style != 1, filled = style != 0;
  const TShapePathFillMode fill = filled ? TShapePathFillMode::Norm : TShapePathFillMode::None;
  switch (i % 5) {
    case 0:
      shape->Geom = PathGeometry(1000, 1000, {{Point(0, 0)}, {Point(1000, 1000)}}, false, fill, stroked);
      commands = "MLN";
      break;
    case 1:
      shape->Geom = PathGeometry(1000, 1000, {{Point(0, 0)}, {Point(1000, 0)}, {Point(1000, 1000)}, {Point(0, 1000)}}, true,
                                 fill, stroked);
      commands = "MLLLZN";
      break;
    case 2:
      shape->Geom = PathGeometry(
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
      shape->Geom = PathGeometry(1000, 1000,
                                 {{Point(0, 1000)}, {Point(200, 0), Point(400, 0), Point(500, 500)},
                                  {Point(600, 1000), Point(800, 1000), Point(1000, 0)}},
                                 false, fill, stroked);
      commands = "MCCN";
      break;
    default: {
      shape->Geom = PathGeometry(1000, 1000, {{Point(0, 0)}, {Point(400, 0)}, {Point(400, 400)}}, true, fill, stroked);
      const IShapeGeomPtr second =
          PathGeometry(1000, 1000, {{Point(600, 600)}, {Point(1000, 600)}, {Point(1000, 1000)}}, true, fill, stroked);
      shape->Geom->PathList().push_back(std::move(second->PathList().front()));
      commands = "MLLZNMLLZN";
    }
  }
  if (filled) shape->FillStyle = TSolidFill_Create(TDrawingColor::FromRgb(static_cast<uint8_t>(40 * (i % 6)), 120, 200));
  if (stroked)
    shape->LineStyle = TLineStyle_Create(TSolidFill_Create(TDrawingColor::FromRgb(0, 0, 0)), 12700 + 3175 * (i % 4),
                                         TPenAlignment::Center, static_cast<TLineCap>(i % 3), TCompoundLineType::Single,
                                         static_cast<TLineDashing>(i % 11), TLineJoin::Miter, TLineArrow::GetNone(),
                                         TLineArrow::GetNone());
  return shape;
}

std::string Expected(const std::string& sheet, const std::string& kind, const std::string& name, const TPlaced& place,
                     const std::string& extra) {
  const bool two = place.Anchor.CellAnchorType == TCellAnchorType::TwoCell;
  return "{\"sheet\": \"" + sheet + "\", \"kind\": \"" + kind + "\", \"name\": \"" + name + "\", \"anchor\": \"" +
         (two ? "two" : "one") + "\", \"from\": " + place.From + ", \"to\": " + place.To +
         ", \"end_cell\": " + (place.EndCell ? "true" : "false") + extra + "}\n";
}

}  // namespace

TEST(XlsxDrawingReferences, groundtruth_drawings_read_by_openpyxl_libreoffice_and_pdfimages) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl, PIL"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  const fs::path dir = test::ScratchDir("xlsx_drawings");
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c", kMakePictures, dir.string()}).ExitCode, 0);

  TPictureStore pictures;
  std::vector<TEscherBSERecord*> entries;
  for (int32_t i = 0; i < kPictures; ++i) {
    const TXlsImgType kind = i >= kJpegFrom ? TXlsImgType::Jpeg : TXlsImgType::Png;
    entries.push_back(pictures.Add(ReadFile(dir / ("picture" + std::to_string(i) + (i >= kJpegFrom ? ".jpeg" : ".png"))), kind));
  }

  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 1, 1);
  for (int32_t sheet = 0; sheet < 2; ++sheet) workbook->Sheets().Get_Item(sheet)->Cells->SetValue(0, 0, UnicodeString(u"Bilder"), -1);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  source.main_store = pictures.store.get();

  std::vector<std::shared_ptr<TDrawingObjectDouble>> objects;
  std::string expected;
  int32_t placed[2] = {0, 0};
  int64_t id = 1;
  auto add = [&](int32_t sheet, std::shared_ptr<TDrawingObjectDouble> object, const std::string& kind, const std::string& extra) {
    RowColSize sizes(100, *workbook->Sheets().Get_Item(sheet), 1.0, 1.0);
    const TPlaced place = Place(placed[sheet]++, sizes);
    object->Place = place.Anchor;
    object->Id = ++id;
    object->Name = UTF8ToString((kind == "picture" ? "Bild " : kind == "group" ? "Gruppe " : "Form ") + std::to_string(id));
    expected += Expected("Sheet" + std::to_string(sheet + 1), kind, StringToUTF8(object->Name), place, extra);
    source.drawings[sheet].push_back(object.get());
    objects.push_back(std::move(object));
  };
  for (int32_t i = 0; i < kPictures; ++i) {
    auto picture = std::make_shared<TDrawingObjectDouble>();
    picture->Picture = true;
    picture->StorePos = entries[static_cast<size_t>(i)]->Position;
    picture->Image = i >= kJpegFrom ? 2 : 3;
    add(i % 3 == 2 ? 1 : 0, picture, "picture",
        ", \"width\": " + std::to_string(30 + 4 * i) + ", \"height\": " + std::to_string(20 + 3 * i));
  }
  for (int32_t i = 0; i < kShapes; ++i) {
    std::string commands;
    auto shape = Shape(i, commands);
    add(i % 2, shape, "shape", ", \"path\": \"" + commands + "\"");
  }
  for (int32_t k = 0; k < kTextBoxes; ++k) {
    TMutableDrawingTextProperties bold = TMutableDrawingTextProperties::Get_Empty();
    bold.Attributes.Bold = true;
    bold.Attributes.Size = 1400;
    bold.Fill = TSolidFill_Create(TDrawingColor::FromRgb(200, 0, 0));
    const TDrawingParagraphProperties left = TDrawingParagraphProperties::GetEmpty();
    auto box = std::make_shared<TDrawingObjectDouble>();
    box->Kind = kObjText;
    box->TextObject = TDrawingRichString::Create(
        {TDrawingTextParagraph({TDrawingTextRun::Create(u"Umsatz ", TDrawingTextProperties::GetEmpty()),
                                TDrawingTextRun::Create(u"fett", bold.GetProps())},
                               left, TDrawingTextProperties::GetEmpty()),
         TDrawingTextParagraph(u"Zeile " + vl::IntToStr(k + 2), left, TDrawingTextProperties::GetEmpty())});
    box->HAlign = k == 0 ? TDrawingAlignment::Left : TDrawingAlignment::Center;
    box->LineStyle = TLineStyle_Create(TSolidFill_Create(TDrawingColor::FromRgb(0, 0, 0)), 9525);
    add(k, box, "shape", ", \"path\": \"MLLLZN\", \"text\": \"Umsatz fett\\nZeile " + std::to_string(k + 2) + "\"");
  }
  auto group = std::make_shared<TDrawingObjectDouble>();
  group->Kind = kObjGroup;
  group->Bounds = {0, 0, 3000, 1000};
  for (int32_t k = 0; k < 3; ++k) {
    std::string commands;
    auto child = Shape(1, commands);
    child->Id = 100 + k;
    child->InGroup = TDrawingBounds{1000 * k, 0, 1000 * k + 800, 1000};
    group->Children.push_back(child);
  }
  add(0, group, "group", ", \"children\": 3");

  const std::string package = SavePackage(source);
  const fs::path file = dir / "drawings.xlsx";
  std::ofstream(file, std::ios::binary) << package;
  std::ofstream(dir / "expected.jsonl", std::ios::binary) << expected;
  CheckPackage(file, package);

  std::string ods = "-";
  fs::path pdf;
  if (test::HaveLibreOffice()) {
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
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("mismatch:", 0) == 0) ADD_FAILURE() << line;
  std::smatch counts;
  ASSERT_TRUE(std::regex_search(read.Output, counts, std::regex("drawings: (\\d+) of (\\d+) objects agree"))) << read.Output;
  std::printf("%s\n", counts[0].str().c_str());
  EXPECT_EQ(counts[1], counts[2]);
  EXPECT_EQ(std::stoi(counts[2]), kPictures + kShapes + kTextBoxes + 1);

  if (!pdf.empty()) {
    const std::string list = test::RunProgram({"pdfimages", "-list", pdf.string()}).Output;
    // A picture across a page break is shown on both pages as one image object.
    std::set<std::string> images;
    std::istringstream rows(list);
    const std::regex image_row("^\\s*\\d+\\s+\\d+\\s+image\\s+(?:\\S+\\s+){7}(\\d+\\s+\\d+)");
    std::smatch row_match;
    for (std::string row; std::getline(rows, row);)
      if (std::regex_search(row, row_match, image_row)) images.insert(row_match[1]);
    EXPECT_EQ(static_cast<int32_t>(images.size()), kPictures) << list;
  }
}
