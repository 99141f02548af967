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
#include "spreadsheet/drawing/SheetDrawingRender.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
using namespace vl::test;
namespace fs = std::filesystem;

namespace {

// Builds one workbook of drawings, saves it as .xls bytes, and has LibreOffice turn those bytes
// into a PDF and an .xlsx, and an openpyxl reference into a second PDF. The list returned by
// FillDrawings drives three checks: colour boxes on the PDF pages, the words of text objects
// inside those boxes, and picture corners in the .xlsx. In the PDFs an object is recognised by its
// colour, in the .xlsx by its corners alone. The checks add to the same total and in_place, which
// must be equal at the end, and the second reuses the boxes found by the first.
TEST(SheetDrawingGroundtruth, LibreOfficeShowsTheObjectsOfAnXlsWhereTheirAnchorsPutThem) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const fs::path dir = ScratchDir("xls_sheet_drawing_groundtruth");
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2003);
  workbook->InsertSheets(-1, nullptr, 1, 1);
  const std::vector<TPlacedObject> placed = FillDrawings(*workbook);
  const TBytes stream = SaveWorkbook(*workbook);
  const std::string xls = CompoundFileWithWorkbook(GenericOtherStreams(CurrentFileTime()), std::string(stream.begin(), stream.end()));
  std::ofstream(dir / "book.xls", std::ios::binary) << xls;

  // The temporary stream is destroyed at the end of this statement, which flushes and closes
  // sheets.txt before the Python script opens it.
  std::ofstream(dir / "sheets.txt") << ReferenceSheets(*workbook, placed);
  const TProgramResult made =
      RunProgram({"/usr/bin/python3", "-c", kReference, (dir / "reference.xlsx").string(), (dir / "sheets.txt").string()}, true);
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  std::ifstream reference_file(dir / "reference.xlsx", std::ios::binary);
  const std::string reference((std::istreambuf_iterator<char>(reference_file)), std::istreambuf_iterator<char>());

  // The order of these jobs fixes the indexes used below: 0 is the .xls as PDF, 1 the reference as
  // PDF, 2 the .xls as .xlsx.
  const std::vector<fs::path> converted = LibreOfficeConvertAll(
      {{xls, "xls", "pdf"}, {reference, "xlsx", "pdf"}, {xls, "xls", "xlsx:Calc MS Excel 2007 XML"}});
  ASSERT_FALSE(converted[0].empty() || converted[1].empty() || converted[2].empty()) << "LibreOffice wrote nothing";

  // The PDF: every object's colour box lies within 2 px of the reference picture's.
  std::string colours;
  for (const TPlacedObject& object : placed) colours += (colours.empty() ? "" : ";") + Rgb(object.Colour);
  // Both PDFs are drawn into the same directory, and PagePngs collects files by prefix, so the two
  // names must differ or the pages would mix.
  const auto ours = Boxes(PagePngs(converted[0], dir, "ours"), colours);
  const auto theirs = Boxes(PagePngs(converted[1], dir, "reference"), colours);
  int32_t in_place = 0, total = 0;
  std::set<uint32_t> colours_seen;
  for (const TPlacedObject& object : placed) {
    if (!colours_seen.insert(object.Colour).second) continue;  // pictures of one colour make one box
    ++total;
    const std::string colour = Rgb(object.Colour);
    const auto mine = ours.find(colour), reference_box = theirs.find(colour);
    // Element 0 of a box is its page, which must match exactly; elements 1 to 4 are the edges,
    // which get the tolerance. A colour missing on either side leaves agrees false, and that keeps
    // the loop below from reading through an end iterator.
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
    // WordsInside looks only at the page stored in the box, so the box has to be found first; a
    // missing box counts as a failure.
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
    // Lines returns only lines that start with "col ", so dropping four characters leaves the
    // numbers.
    std::istringstream in(line.substr(4));
    int32_t s, c;
    double width;
    in >> s >> c >> width;
    // The index c is read but not used: the script prints the columns of a sheet in ascending
    // order, so each width lands at its own index. The rows below rely on the same order.
    grids[s].Cols.push_back(ColumnPixels(width));
  }
  for (const std::string& line : Lines(read.Output, "row")) {
    std::istringstream in(line.substr(4));
    int32_t s, r;
    double height;
    in >> s >> r >> height;
    // Points to pixels at 96 dpi: a height of 15 points gives 20 pixels.
    grids[s].Rows.push_back(height * 96 / 72);
  }
  for (const std::string& line : Lines(read.Output, "img")) {
    std::istringstream in(line.substr(4));
    int32_t s, c1, r1, c2, r2;
    double dx1, dy1, dx2, dy2;
    in >> s >> c1 >> dx1 >> r1 >> dy1 >> c2 >> dx2 >> r2 >> dy2;
    const TGrid& grid = grids[s];
    // 9525 EMU make one pixel at 96 dpi, so an offset of 95250 is 10 pixels. The grids must be
    // filled before this, since X and Y add up the cells before the anchor and throw for an index
    // past the grid.
    pictures[s].push_back({grid.X(c1, dx1 / 9525), grid.Y(r1, dy1 / 9525), grid.X(c2, dx2 / 9525), grid.Y(r2, dy2 / 9525)});
  }
  for (int32_t s = 0; s < 2; ++s) {
    // The wanted corners are measured over the model's own sizes and the found ones over the sizes
    // read from the .xlsx, so a changed column width shows up as a shifted picture too.
    const TGrid grid = GridOf(*workbook->Sheets().Get_Item(s));
    size_t expected = 0;
    for (const TPlacedObject& object : placed) {
      if (object.Sheet != s || !object.Picture) continue;
      ++expected, ++total;
      const TCorners want = CornersOf(grid, object.Anchor);
      // A match is not used up, so one picture can satisfy two objects with the same corners; the
      // count after the loop is what notices a missing or additional picture.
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
