// Drawing groups written by LibreOffice: XLSX workbooks with PNG pictures made by openpyxl, converted to
// .xls, their Workbook stream taken out by olefile. The drawing-group run loads as a tree whose pictures
// read back pixel for pixel, whose Dgg counts the drawings, and which saves back to the same bytes; the
// OBJ records load and save back. The whole stream's drawings load into the sheet drawings of a workbook,
// with their pictures where openpyxl put them, and saved from there LibreOffice draws them as it drew its
// own file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "EmptyWorkbook.h"
#include "TestSupport.h"
#include "UEscherDwgRecords.h"
#include "UXlsBlipStore.h"
#include "XlsAdapter_UXlsClientData.h"
#include "spreadsheet/drawing/DrawingDoubles.h"
#include "spreadsheet/drawing/SheetDrawingRender.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
using namespace vl::test;
namespace fs = std::filesystem;

namespace {

// Fixture k: sheet s holds pictures of the listed sizes; 0 is the picture shared by two places, 400 the
// large one (more than 100 KB of noise).
const std::vector<std::vector<std::vector<int>>> kWorkbooks = {
    {{40}},
    {{30, 0}, {0}},
    {{50, 400}, {20}, {60, 70}},
};

// The seed makes the noise the same on each run. Pictures are named by their size, so the shared
// one is written again with the same pixels. Each plain picture has its own background colour, by
// which it is found again on the rendered pages; FixturePicture and the colour list in the last
// test repeat these formulas and must change with them.
const char* kMakeFixtures = R"(
import ast, sys, random
from openpyxl import Workbook
from openpyxl.drawing.image import Image
from PIL import Image as Pil
out, layout = sys.argv[1], ast.literal_eval(sys.argv[2])
random.seed(7)
def picture(size, name):
    if size == 0:
        img = Pil.new('RGB', (25, 25), (200, 40, 90))
    elif size == 400:
        img = Pil.frombytes('RGB', (400, 400), bytes(random.getrandbits(8) for _ in range(400 * 400 * 3)))
    else:
        img = Pil.new('RGB', (size, size // 2 + 5), (size * 3 % 256, 120, 255 - size))
        for x in range(0, size, 3): img.putpixel((x, x // 2), (0, 0, 0))
    path = '%s/%s.png' % (out, name)
    img.save(path)
    return path
wb = Workbook()
wb.remove(wb.active)
for s, sizes in enumerate(layout):
    ws = wb.create_sheet('S%d' % (s + 1))
    for i, size in enumerate(sizes):
        ws.add_image(Image(picture(size, 'pic%d' % size)), 'B%d' % (2 + 12 * i))
wb.save(out + '/book.xlsx')
)";

// Takes the path of the .xls file and the path to write the stream to.
const char* kWorkbookStream = R"(
import sys, olefile
open(sys.argv[2], 'wb').write(olefile.OleFileIO(sys.argv[1]).openstream('Workbook').read())
)";

// A file that cannot be opened gives no bytes.
TBytes FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A record of the stream: its 16-bit id and its data without the four header bytes.
struct TBiffRecord {
  int32_t Id;
  TBytes Data;
};

// Walks the stream header by header: two bytes of id, two of length, then the data. A record of 8
// bytes at 0 puts the next one at 12. CONTINUE records stay entries of their own.
std::vector<TBiffRecord> BiffRecords(const TBytes& stream) {
  std::vector<TBiffRecord> records;
  for (size_t at = 0; at + 4 <= stream.size();) {
    const size_t size = BitOps::GetWord(stream, at + 2);
    // A length reaching past the end stops the walk, and the whole records before it are kept.
    if (at + 4 + size > stream.size()) break;
    records.push_back({BitOps::GetWord(stream, at), TBytes(stream.begin() + ptrdiff_t(at + 4), stream.begin() + ptrdiff_t(at + 4 + size))});
    at += 4 + size;
  }
  return records;
}

// The AE metric prints the number of differing pixels, so only zeros and blanks may appear: "0"
// passes and "12" does not. Empty output counts as a failure, as nothing was measured.
bool SamePixels(const fs::path& a, const fs::path& b) {
  const TProgramResult result = RunProgram({"compare", "-metric", "AE", a.string(), b.string(), "null:"}, true);
  return result.ExitCode == 0 && result.Output.find_first_not_of("0\n ") == std::string::npos && !result.Output.empty();
}

// The drawing group of the records: loaded, its pictures compared, saved again.
bool DrawingGroupAgrees(const std::vector<TBiffRecord>& records, const fs::path& dir, size_t drawings) {
  size_t first = 0;
  while (first < records.size() && records[first].Id != MsoDrawingGroupRecordId) ++first;
  if (first == records.size()) return false;
  // Drawing data too long for one record goes on in the CONTINUE records directly behind it. They
  // are chained to the run for loading and joined in one array for the comparison below.
  auto run = std::make_unique<TxBaseRecord>(MsoDrawingGroupRecordId, records[first].Data);
  TBytes loaded = records[first].Data;
  std::vector<size_t> sizes = {records[first].Data.size()};
  TxBaseRecord* last = run.get();
  // Stops at the first record of another kind, because later CONTINUE records belong to other
  // records. Each one is appended to the last link, which keeps the chain in stream order.
  for (size_t i = first + 1; i < records.size() && records[i].Id == ContinueRecordId; ++i) {
    last = TxBaseRecord::AppendContinuation(*last, ContinueRecordId, records[i].Data);
    loaded.insert(loaded.end(), records[i].Data.begin(), records[i].Data.end());
  }
  // Both caches are declared before the tree, whose records point to them, so that they outlive
  // it.
  TEscherDwgGroupCache group;
  TEscherDwgCache cache;
  TxBaseRecord* record = run.get();
  int32_t position = 0;
  // Creating the root comes first; Load then goes on with the same record and position.
  std::unique_ptr<TEscherRecord> root =
      CreateEscherRoot(record, position, nullptr, int64_t(loaded.size()), &cache, &group, false);
  root->Load(record, position, nullptr, false, false);
  // The two group pointers are filled by the records registering themselves while the tree loads.
  // Without them the checks below have nothing to read.
  bool ok = root->Loaded() && group.Dgg && group.BStore;
  EXPECT_TRUE(ok);
  if (!ok) return false;
  EXPECT_EQ(group.Dgg->Get_DwgSaved(), drawings);
  ok = ok && group.Dgg->Get_DwgSaved() == drawings;

  for (int32_t i = 0; i < group.BStore->Get_Count(); ++i) {
    auto* entry = dynamic_cast<TEscherBSERecord*>(group.BStore->FRecords.Get_Item(i));
    EXPECT_NE(entry, nullptr);
    if (!entry) return false;
    TMemoryStream picture;
    TXlsImgType kind = TXlsImgType::Unrecognised;
    entry->SaveGraphicToStream(&picture, kind);
    // The name must not begin with "pic", or the search below would compare the file with itself
    // and match every time.
    const fs::path file = dir / ("entry" + std::to_string(i) + ".png");
    // The temporary stream closes at the end of the statement, so the whole picture is on disk
    // before compare reads it.
    std::ofstream(file, std::ios::binary).write(picture.Data().data(), std::streamsize(picture.Data().size()));
    // Matching any fixture will do, so the order of the pictures in the store does not matter.
    bool matched = false;
    for (const auto& fixture : fs::directory_iterator(dir))
      if (fixture.path().filename().string().rfind("pic", 0) == 0) matched = matched || SamePixels(file, fixture.path());
    EXPECT_TRUE(matched) << file;
    ok = ok && matched;
  }

  const TSavedTree saved = SaveTree(*root);
  // Cut to the saved length without reading past the loaded bytes. A tree saved longer than what
  // was loaded differs in size and fails.
  const TBytes expected(loaded.begin(), loaded.begin() + ptrdiff_t(std::min(loaded.size(), saved.Escher.size())));
  EXPECT_EQ(saved.Escher.size(), size_t(root->TotalSizeNoSplit()));
  EXPECT_TRUE(saved.Escher == expected);
  ok = ok && saved.Escher == expected;
  // However the tree is split on saving, no piece may exceed what one drawing record can hold.
  // There is no message of its own here; a piece too large shows in the caller's count.
  for (const TWrittenRecordSize& written : saved.Records) ok = ok && written.Size <= MaxDrawingRecordData;
  return ok;
}

// One workbook of kWorkbooks after conversion; Dir also takes the pictures and pages that the
// tests write.
struct TConvertedFixture {
  fs::path Dir;
  fs::path Xls;   // LibreOffice's file
  TBytes Stream;  // its Workbook stream
};

// The fixtures made by openpyxl and converted by LibreOffice with one start; made once per run. Empty
// when something failed.
const std::vector<TConvertedFixture>& LibreOfficeFixtures() {
  // The initialiser runs once, on the first call, and both tests share the result. A failure is
  // kept as well: the empty list is returned to every later call without another try.
  static const std::vector<TConvertedFixture> fixtures = [] {
    std::vector<TConvertedFixture> made;
    std::vector<TLibreOfficeJob> jobs;
    for (size_t k = 0; k < kWorkbooks.size(); ++k) {
      // The directory is copied out, since the next emplace_back may move the elements of the
      // vector.
      const fs::path dir = made.emplace_back(TConvertedFixture{ScratchDir("xls_drawing_groundtruth_" + std::to_string(k)), {}, {}}).Dir;
      // Written as a Python literal, where trailing commas are allowed: {{30, 0}, {0}} becomes
      // [[30,0,],[0,],].
      std::string layout = "[";
      for (const auto& sheet : kWorkbooks[k]) {
        layout += "[";
        for (int size : sheet) layout += std::to_string(size) + ",";
        layout += "],";
      }
      layout += "]";
      const TProgramResult written = RunProgram({"/usr/bin/python3", "-c", kMakeFixtures, dir.string(), layout}, true);
      if (written.ExitCode != 0) return std::vector<TConvertedFixture>();
      const TBytes xlsx = FileBytes(dir / "book.xlsx");
      jobs.push_back({std::string(xlsx.begin(), xlsx.end()), "xlsx", "xls"});
    }
    // Results are matched to workbooks by index, so there must be exactly one job for each
    // workbook, in order.
    const std::vector<fs::path> converted = LibreOfficeConvertAll(jobs);
    for (size_t k = 0; k < made.size(); ++k) {
      const fs::path stream = made[k].Dir / "Workbook.bin";
      // An empty path stands for a conversion that failed.
      if (converted[k].empty() ||
          RunProgram({"/usr/bin/python3", "-c", kWorkbookStream, converted[k].string(), stream.string()}, true).ExitCode != 0)
        return std::vector<TConvertedFixture>();
      made[k].Xls = converted[k];
      made[k].Stream = FileBytes(stream);
    }
    return made;
  }();
  return fixtures;
}

// Both checks need LibreOffice and its conversions of the fixtures.
class DrawingRecordsGroundtruth : public testing::Test {
 protected:
  // A missing LibreOffice skips the test before any fixture is made, while fixtures that could not
  // be made fail it.
  void SetUp() override {
    if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(LibreOfficeFixtures().size(), kWorkbooks.size()) << "the fixtures were not made or converted";
  }
  static const std::vector<TConvertedFixture>& Fixtures() { return LibreOfficeFixtures(); }
};

TEST_F(DrawingRecordsGroundtruth, LibreOfficeDrawingGroupsAndObjRecords) {
  size_t agree = 0, total = 0;
  for (size_t k = 0; k < kWorkbooks.size(); ++k) {
    const std::vector<TBiffRecord> records = BiffRecords(Fixtures()[k].Stream);
    ++total;
    // Adds 0 or 1. Each sheet of the fixture holds pictures, so the number of sheets is the number
    // of drawings expected.
    agree += DrawingGroupAgrees(records, Fixtures()[k].Dir, kWorkbooks[k].size());
    for (const TBiffRecord& record : records) {
      if (record.Id != ObjRecordId) continue;
      ++total;
      TBytes expected = record.Data;
      // The ftCmo part begins with 4 bytes of type and size, then object type, id and flags up to
      // byte 9. The 12 bytes after them carry no information and are saved as zeros, so they are
      // cleared in the expected data as well.
      if (expected.size() >= 22 && BitOps::GetWord(expected, 0) == ft::ftCmo) std::fill(expected.begin() + 10, expected.begin() + 22, 0);
      const TBytes saved = TObjRecord(record.Data).SaveData(TSaveData());
      EXPECT_TRUE(saved == expected) << "OBJ record of workbook " << k;
      agree += saved == expected;
    }
  }
  std::printf("drawing records: %zu of %zu agree\n", agree, total);
  EXPECT_EQ(agree, total);
}

// The fixture's picture of a size: its file and its size in pixels.
struct TFixturePicture {
  std::string File;
  int32_t Width, Height;
};

// Has to follow the sizes in the Python script: 40 gives a picture of 40 by 25 pixels.
TFixturePicture FixturePicture(int size) {
  const std::string file = "pic" + std::to_string(size) + ".png";
  if (size == 0) return {file, 25, 25};
  if (size == 400) return {file, 400, 400};
  return {file, size, size / 2 + 5};
}

// Joins two little-endian halves, the low one first, and copies the bits into the double. The
// caller makes sure that 8 bytes are there.
double DoubleAt(const TBytes& data, size_t at) {
  const uint64_t bits = uint64_t(BitOps::GetCardinal(data, at)) | uint64_t(BitOps::GetCardinal(data, at + 4)) << 32;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Each sheet's column widths, row heights and margins as the stream gives them.
void TakeSheetLayout(const std::vector<TBiffRecord>& records, TWorkbook& workbook) {
  // The first BOF opens the workbook's globals and brings this to 0, the BOF of the first sheet to
  // 1. Records of the globals are therefore skipped, and sheet n is item n - 1.
  int32_t sheet = -1;
  for (const TBiffRecord& record : records) {
    if (record.Id == 0x0809) ++sheet;  // BOF
    if (sheet < 1 || sheet > workbook.Sheets().Get_Count()) continue;
    TSheet& target = *workbook.Sheets().Get_Item(sheet - 1);
    // Each margin comes in a record of its own, so the current margins are read first and set
    // again below with one of them changed; starting from fresh margins would lose those already
    // taken.
    TXlsMargins margins = target.Get_Margins();
    const TBytes& data = record.Data;
    // First column, last column and width. The last column is held to 255, the highest column
    // index of this format.
    if (record.Id == 0x007D && data.size() >= 6)  // COLINFO
      target.SetColWidth(BitOps::GetWord(data, 0), std::min<int32_t>(BitOps::GetWord(data, 2), 255), BitOps::GetWord(data, 4));
    if (record.Id == 0x0225 && data.size() >= 4) target.Set_DefRowHeight(BitOps::GetWord(data, 2));
    // The top bit of the height word is not part of the height and is masked off.
    if (record.Id == 0x0208 && data.size() >= 8)  // ROW
      target.SetRowHeight(BitOps::GetWord(data, 0), BitOps::GetWord(data, 6) & 0x7FFF);
    // The four ids follow in the order left, right, top, bottom, each with a single double as its
    // data.
    if (record.Id >= 0x0026 && record.Id <= 0x0029 && data.size() >= 8)  // LEFTMARGIN to BOTTOMMARGIN
      (record.Id == 0x26 ? margins.Left : record.Id == 0x27 ? margins.Right : record.Id == 0x28 ? margins.Top : margins.Bottom) =
          DoubleAt(data, 0);
    // The page setup record holds the header margin at 16 and the footer margin at 24, which is
    // why 32 bytes are needed.
    if (record.Id == 0x00A1 && data.size() >= 32) margins.Header = DoubleAt(data, 16), margins.Footer = DoubleAt(data, 24);
    target.Set_Margins(margins);
  }
}

// The boxes of everything drawn on each page: "page left top right bottom".
const char* kDrawnBoxes = R"(
import sys
from PIL import Image
for page, path in enumerate(sys.argv[1:]):
    box = Image.open(path).convert('L').point(lambda v: 255 if v < 240 else 0).getbbox()
    print('drawn', page, *(box or (0, 0, 0, 0)))
)";

// A pixel counts as drawn when its gray value is below 240, so the noise picture is covered too,
// although it has no colour of its own to search for. An empty page gives a box of zeros, which
// keeps one line for each page.
std::vector<std::string> DrawnBoxes(const std::vector<std::string>& pages) {
  std::vector<std::string> args{"/usr/bin/python3", "-c", kDrawnBoxes};
  args.insert(args.end(), pages.begin(), pages.end());
  const TProgramResult found = RunProgram(args, true);
  EXPECT_EQ(found.ExitCode, 0) << found.Output;
  return Lines(found.Output, "drawn");
}

// Skips the six characters of "drawn " and compares the page exactly and the edges with a
// tolerance of one: "0 10 20 110 80" agrees with "0 11 20 109 80" but not with "0 12 20 110 80".
// The different start values keep two lines without numbers from agreeing.
bool WithinOnePixel(const std::string& a, const std::string& b) {
  std::istringstream x(a.substr(6)), y(b.substr(6));
  int32_t page_a = -1, page_b = -2;
  x >> page_a, y >> page_b;
  bool near = page_a == page_b;
  for (int32_t v = 0, w = 0; near && x >> v && y >> w;) near = std::abs(v - w) <= 1;
  return near;
}

// One sheet drawing loaded from LibreOffice's file: its counts, each picture's position against openpyxl's
// over the sheet's columns and rows, and each picture's pixels.
int32_t LoadedSheetAgrees(const TSheet& sheet, const std::vector<int>& sizes, const fs::path& dir, int32_t& total) {
  // Adds its checks to total and returns how many agreed: one for the counts and two for each
  // picture, its place and its pixels. The sheet with sizes 30 and 0 makes five.
  const TDrawing& drawing = sheet.ObjectDrawing();
  const int32_t count = int32_t(sizes.size());
  int32_t agree = 0;
  ++total;
  EXPECT_EQ(drawing.Get_ObjectCount(), count);
  EXPECT_EQ(drawing.Get_DrawingCount(), count);
  agree += drawing.Get_ObjectCount() == count && drawing.Get_DrawingCount() == count;
  // Positions in pixels depend on column widths and row heights, so the sheet needs LibreOffice's
  // layout before this is called.
  const TGrid grid = GridOf(sheet);
  // The smaller count keeps the index valid when fewer pictures were loaded; the count check above
  // has failed by then.
  for (int32_t i = 0; i < std::min(count, drawing.Get_DrawingCount()); ++i) {
    total += 2;
    const TCorners got = CornersOf(grid, drawing.GetImageProperties(i)->Anchor);
    bool placed = false;
    for (size_t k = 0; k < sizes.size(); ++k) {  // openpyxl: each picture at B(2 + 12k) in its pixel size
      const TFixturePicture picture = FixturePicture(sizes[k]);
      // Indexes are zero-based: column B is 1, and row 2 + 12k is 1 + 12k. The second picture, at
      // B14, starts at row index 13. Place and size have to fit the same picture, but the drawing
      // may hold the pictures in any order.
      const double x1 = grid.X(1, 0), y1 = grid.Y(1 + 12 * int32_t(k), 0);
      placed = placed || (std::abs(got.X1 - x1) <= 1 && std::abs(got.Y1 - y1) <= 1 &&
                          std::abs(got.X2 - x1 - picture.Width) <= 1 && std::abs(got.Y2 - y1 - picture.Height) <= 1);
    }
    EXPECT_TRUE(placed) << "picture " << i << " at " << got.X1 << "," << got.Y1 << " " << got.X2 << "," << got.Y2;
    agree += placed;

    TMemoryStream bytes;
    const TXlsImgType type = drawing.GetDrawingFromStream(i, u"", false, bytes);
    const fs::path file = dir / ("loaded" + std::to_string(i) + ".png");
    std::ofstream(file, std::ios::binary).write(bytes.Data().data(), std::streamsize(bytes.Data().size()));
    bool same = false;
    // The type is tested first, so bytes that are not a PNG are never given to compare.
    for (int size : sizes) same = same || (type == TXlsImgType::Png && SamePixels(file, dir / FixturePicture(size).File));
    EXPECT_TRUE(same) << file;
    agree += same;
  }
  return agree;
}

TEST_F(DrawingRecordsGroundtruth, LibreOfficeXlsDrawingsLoadIntoSheetDrawingsAndSaveBack) {
  int32_t agree = 0, total = 0;
  std::vector<TLibreOfficeJob> jobs;
  for (size_t k = 0; k < kWorkbooks.size(); ++k) {
    const int32_t sheets = int32_t(kWorkbooks[k].size());
    auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2003);
    // An empty workbook comes with one sheet, so only the remaining ones are inserted.
    if (sheets > 1) workbook->InsertSheets(-1, nullptr, sheets - 1, 1);
    ASSERT_EQ(workbook->Sheets().Get_Count(), sheets);
    // The drawings alone do not bring the sheet's layout. Without the same widths, heights and
    // margins the anchors would come to other pixels and the pages would break elsewhere.
    TakeSheetLayout(BiffRecords(Fixtures()[k].Stream), *workbook);
    LoadDrawings(Fixtures()[k].Stream, *workbook);
    for (int32_t s = 0; s < sheets; ++s)
      agree += LoadedSheetAgrees(*workbook->Sheets().Get_Item(s), kWorkbooks[k][size_t(s)], Fixtures()[k].Dir, total);
    const TBytes stream = SaveWorkbook(*workbook);
    const std::string ours = CompoundFileWithWorkbook(GenericOtherStreams(CurrentFileTime()), std::string(stream.begin(), stream.end()));
    std::ofstream(Fixtures()[k].Dir / "ours.xls", std::ios::binary) << ours;
    // Two jobs for each workbook, ours and then LibreOffice's, so their PDFs are found at 2k and
    // 2k + 1.
    jobs.push_back({ours, "xls", "pdf"});
    const TBytes theirs = FileBytes(Fixtures()[k].Xls);
    jobs.push_back({std::string(theirs.begin(), theirs.end()), "xls", "pdf"});
  }
  // LibreOffice draws the saved drawings as it drew the file it wrote.
  const std::vector<fs::path> pdfs = LibreOfficeConvertAll(jobs);
  for (size_t k = 0; k < kWorkbooks.size(); ++k) {
    ++total;
    ASSERT_FALSE(pdfs[2 * k].empty() || pdfs[2 * k + 1].empty()) << "LibreOffice wrote no PDF";
    const std::vector<std::string> ours = PagePngs(pdfs[2 * k], Fixtures()[k].Dir, "ours"),
                                   theirs = PagePngs(pdfs[2 * k + 1], Fixtures()[k].Dir, "theirs");
    // One "r,g,b" entry for each plain picture, joined by semicolons: size 20 gives 60,120,235 and
    // the shared picture 200,40,90. The noise picture has no single colour and is left to the
    // boxes of everything drawn.
    std::string colours;
    for (const auto& sheet : kWorkbooks[k])
      for (int size : sheet)
        if (size != 400) colours += (colours.empty() ? "" : ";") + std::to_string(size == 0 ? 200 : size * 3 % 256) + "," +
                                    std::to_string(size == 0 ? 40 : 120) + "," + std::to_string(size == 0 ? 90 : 255 - size);
    const auto our_boxes = Boxes(ours, colours), their_boxes = Boxes(theirs, colours);
    const std::vector<std::string> our_drawn = DrawnBoxes(ours), their_drawn = DrawnBoxes(theirs);
    // Equal lengths are settled first, because the loop over the drawn boxes indexes both lists
    // with the same number.
    bool same = ours.size() == theirs.size() && our_boxes.size() == their_boxes.size() && our_drawn.size() == their_drawn.size();
    for (const auto& [colour, box] : their_boxes) {
      const auto mine = our_boxes.find(colour);
      // A colour missing from our pages fails. The first entry of a box must be equal, the other
      // four may differ by one pixel.
      bool near = mine != our_boxes.end() && mine->second[0] == box[0];
      for (int i = 1; near && i < 5; ++i) near = std::abs(mine->second[size_t(i)] - box[size_t(i)]) <= 1;
      EXPECT_TRUE(near) << "workbook " << k << " colour " << colour << ": ours " << Describe(our_boxes, colour)
                        << ", LibreOffice's " << Describe(their_boxes, colour);
      same = same && near;
    }
    // Runs only while everything has agreed, and ends at the first page that differs.
    for (size_t p = 0; same && p < our_drawn.size(); ++p) {
      EXPECT_TRUE(WithinOnePixel(our_drawn[p], their_drawn[p])) << our_drawn[p] << " against " << their_drawn[p];
      same = WithinOnePixel(our_drawn[p], their_drawn[p]);
    }
    EXPECT_TRUE(same) << "workbook " << k << ": " << ours.size() << " pages against " << theirs.size();
    agree += same;
  }
  // With all pictures loaded the sheets make 3, 8 and 13 checks, and each workbook adds one for
  // its pages: 27 in all.
  std::printf("lo xls: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
}

}  // namespace
