// Drawing groups written by LibreOffice: XLSX workbooks with PNG pictures made by openpyxl, converted to
// .xls, their Workbook stream taken out by olefile. The drawing-group run loads as a tree whose pictures
// read back pixel for pixel, whose Dgg counts the drawings, and which saves back to the same bytes; the
// OBJ records load and save back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "TestSupport.h"
#include "UEscherDwgRecords.h"
#include "UXlsBlipStore.h"
#include "XlsAdapter_UXlsClientData.h"
#include "spreadsheet/drawing/DrawingDoubles.h"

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

const char* kWorkbookStream = R"(
import sys, olefile
open(sys.argv[2], 'wb').write(olefile.OleFileIO(sys.argv[1]).openstream('Workbook').read())
)";

TBytes FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TBiffRecord {
  int32_t Id;
  TBytes Data;
};

std::vector<TBiffRecord> BiffRecords(const TBytes& stream) {
  std::vector<TBiffRecord> records;
  for (size_t at = 0; at + 4 <= stream.size();) {
    const size_t size = BitOps::GetWord(stream, at + 2);
    if (at + 4 + size > stream.size()) break;
    records.push_back({BitOps::GetWord(stream, at), TBytes(stream.begin() + ptrdiff_t(at + 4), stream.begin() + ptrdiff_t(at + 4 + size))});
    at += 4 + size;
  }
  return records;
}

bool SamePixels(const fs::path& a, const fs::path& b) {
  const TProgramResult result = RunProgram({"compare", "-metric", "AE", a.string(), b.string(), "null:"}, true);
  return result.ExitCode == 0 && result.Output.find_first_not_of("0\n ") == std::string::npos && !result.Output.empty();
}

// The drawing group of the records: loaded, its pictures compared, saved again.
bool DrawingGroupAgrees(const std::vector<TBiffRecord>& records, const fs::path& dir, size_t drawings) {
  size_t first = 0;
  while (first < records.size() && records[first].Id != MsoDrawingGroupRecordId) ++first;
  if (first == records.size()) return false;
  auto run = std::make_unique<TxBaseRecord>(MsoDrawingGroupRecordId, records[first].Data);
  TBytes loaded = records[first].Data;
  std::vector<size_t> sizes = {records[first].Data.size()};
  TxBaseRecord* last = run.get();
  for (size_t i = first + 1; i < records.size() && records[i].Id == ContinueRecordId; ++i) {
    last = TxBaseRecord::AppendContinuation(*last, ContinueRecordId, records[i].Data);
    loaded.insert(loaded.end(), records[i].Data.begin(), records[i].Data.end());
  }
  TEscherDwgGroupCache group;
  TEscherDwgCache cache;
  TxBaseRecord* record = run.get();
  int32_t position = 0;
  std::unique_ptr<TEscherRecord> root =
      CreateEscherRoot(record, position, nullptr, int64_t(loaded.size()), &cache, &group, false);
  root->Load(record, position, nullptr, false, false);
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
    const fs::path file = dir / ("entry" + std::to_string(i) + ".png");
    std::ofstream(file, std::ios::binary).write(picture.Data().data(), std::streamsize(picture.Data().size()));
    bool matched = false;
    for (const auto& fixture : fs::directory_iterator(dir))
      if (fixture.path().filename().string().rfind("pic", 0) == 0) matched = matched || SamePixels(file, fixture.path());
    EXPECT_TRUE(matched) << file;
    ok = ok && matched;
  }

  const TSavedTree saved = SaveTree(*root);
  const TBytes expected(loaded.begin(), loaded.begin() + ptrdiff_t(std::min(loaded.size(), saved.Escher.size())));
  EXPECT_EQ(saved.Escher.size(), size_t(root->TotalSizeNoSplit()));
  EXPECT_TRUE(saved.Escher == expected);
  ok = ok && saved.Escher == expected;
  for (const TWrittenRecordSize& written : saved.Records) ok = ok && written.Size <= MaxDrawingRecordData;
  return ok;
}

TEST(DrawingRecordsGroundtruth, LibreOfficeDrawingGroupsAndObjRecords) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  // The workbooks first, so that LibreOffice converts them all with one start.
  std::vector<fs::path> dirs;
  std::vector<TLibreOfficeJob> jobs;
  for (size_t k = 0; k < kWorkbooks.size(); ++k) {
    const fs::path dir = dirs.emplace_back(ScratchDir("xls_drawing_groundtruth_" + std::to_string(k)));
    std::string layout = "[";
    for (const auto& sheet : kWorkbooks[k]) {
      layout += "[";
      for (int size : sheet) layout += std::to_string(size) + ",";
      layout += "],";
    }
    layout += "]";
    const TProgramResult made = RunProgram({"/usr/bin/python3", "-c", kMakeFixtures, dir.string(), layout}, true);
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    const TBytes xlsx = FileBytes(dir / "book.xlsx");
    jobs.push_back({std::string(xlsx.begin(), xlsx.end()), "xlsx", "xls"});
  }
  const std::vector<fs::path> converted = LibreOfficeConvertAll(jobs);
  size_t agree = 0, total = 0;
  for (size_t k = 0; k < kWorkbooks.size(); ++k) {
    const fs::path& dir = dirs[k];
    const fs::path& xls = converted[k];
    ASSERT_FALSE(xls.empty()) << "LibreOffice wrote no .xls";
    const fs::path stream = dir / "Workbook.bin";
    const TProgramResult taken = RunProgram({"/usr/bin/python3", "-c", kWorkbookStream, xls.string(), stream.string()}, true);
    ASSERT_EQ(taken.ExitCode, 0) << taken.Output;
    const std::vector<TBiffRecord> records = BiffRecords(FileBytes(stream));

    ++total;
    agree += DrawingGroupAgrees(records, dir, kWorkbooks[k].size());
    for (const TBiffRecord& record : records) {
      if (record.Id != ObjRecordId) continue;
      ++total;
      TBytes expected = record.Data;
      if (expected.size() >= 22 && BitOps::GetWord(expected, 0) == ft::ftCmo) std::fill(expected.begin() + 10, expected.begin() + 22, 0);
      const TBytes saved = TObjRecord(record.Data).SaveData(TSaveData());
      EXPECT_TRUE(saved == expected) << "OBJ record of workbook " << k;
      agree += saved == expected;
    }
  }
  std::printf("drawing records: %zu of %zu agree\n", agree, total);
  EXPECT_EQ(agree, total);
}

}  // namespace
