// Sheet drawings at export sizes: 5,000 and 50,000 ten-point freeform shapes added over 20 sheets, then
// the BIFF8 size and save of their drawings; 200 and 2,000 pictures added, a tenth of them distinct. At
// ten times the input the time must stay within 12 times ("growth"); no Debian program writes BIFF8
// drawing records alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "spreadsheet/drawing/SheetDrawingFixture.h"

namespace {

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

// Times two kinds of drawing objects at two sizes each and turns the times into growth factors.
// Every run starts from a new workbook, prepared outside the timed part, and spreads its objects
// over the sheets in turn. The shape run also measures and saves all drawings, whereas the picture
// run only adds. The benchmark keeps the smallest processor time per case over its iterations and
// judges growth from those minima.
constexpr int32_t kSheets = 20;
constexpr TShapeOption kVertices = 0x0145;

std::unique_ptr<TWorkbook> Workbook() {
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2007);
  // The loops below index kSheets sheets, so the 19 inserted here count on the empty workbook
  // bringing one of its own.
  workbook->InsertSheets(-1, nullptr, kSheets - 1, 1);
  return workbook;
}

// Ten points as the IMsoArray of the vertices option: count, allocated count, element size, then x and y.
TBytes TenPoints(int32_t seed) {
  // Six header bytes and ten points of eight bytes make 86. Point k has x at 6 + 8k and y at 10 +
  // 8k, so point 1 lies at 14 and 18.
  TBytes data(6 + 10 * 8);
  BitOps::SetWord(data, 0, 10);
  BitOps::SetWord(data, 2, 10);
  BitOps::SetWord(data, 4, 8);
  for (int32_t k = 0; k < 10; ++k) {
    BitOps::SetCardinal(data, 6 + 8 * size_t(k), uint32_t((seed * 7 + k * 131) % 21600));
    BitOps::SetCardinal(data, 10 + 8 * size_t(k), uint32_t((seed * 13 + k * 97) % 21600));
  }
  return data;
}

double ShapesSeconds(int32_t count) {
  std::unique_ptr<TWorkbook> workbook = Workbook();
  return bench::CpuSecondsOf([&] {
    for (int32_t i = 0; i < count; ++i) {
      TSheet& sheet = *workbook->Sheets().Get_Item(i % kSheets);
      const TSheetAnchorGrid grid(sheet);
      // Shape 45 goes to sheet 5, row 2. With 50,000 shapes the row ends at 2499, so the modulus
      // does not yet take effect.
      const int32_t row = (i / kSheets) % 60000;
      IObjectPropertiesPtr properties = FilledShape(0, CellAnchor(row, 1, row + 3, 4), 0x336699, u"");
      TEscherClientDataRecord* client = sheet.ObjectDrawing().AddObject(*properties, nullptr, &grid);
      // The vertices are set after the shape has been added, on the container that is the parent
      // of the returned client record.
      static_cast<TEscherSpContainerRecord*>(client->Get_Parent())->Opt->SetByteArrayProperty(kVertices, TenPoints(i));
    }
    TMemoryDataStream stream;
    TSaveData save;
    int64_t size = 0;
    for (int32_t s = 0; s < kSheets; ++s) {
      const TDrawing& drawing = workbook->Sheets().Get_Item(s)->ObjectDrawing();
      size += drawing.TotalSize();
      drawing.SaveToStream(stream, save);
    }
    // A mismatch is only printed; it does not fail the benchmark.
    if (size != int64_t(stream.Bytes().size())) std::printf("sheet drawing: size and save differ\n");
  });
}

double PicturesSeconds(int32_t count) {
  std::unique_ptr<TWorkbook> workbook = Workbook();
  std::vector<TBytes> pictures;
  // The index is split over two colour bytes, so the pictures stay distinct beyond 256. The count
  // must be at least 10, or the list is empty and the modulus below divides by zero.
  for (int32_t k = 0; k < count / 10; ++k) pictures.push_back(SolidBmp(32, 24, uint8_t(k), uint8_t(k >> 8), 77));
  return bench::CpuSecondsOf([&] {
    for (int32_t i = 0; i < count; ++i) {
      TSheet& sheet = *workbook->Sheets().Get_Item(i % kSheets);
      const TSheetAnchorGrid grid(sheet);
      // Steps of four rows keep pictures on one sheet apart, as each anchor ends at row + 3.
      const int32_t row = (i / kSheets) * 4;
      sheet.ObjectDrawing().AddImage(pictures[size_t(i) % pictures.size()], TXlsImgType::Bmp,
                                     TImageProperties(CellAnchor(row, 1, row + 3, 3), u""), nullptr, &grid);
    }
  });
}

void BM_SheetDrawing(benchmark::State& state) {
  bench::KeepFreedMemory();
  double shapes_small = 1e9, shapes_large = 1e9, pictures_small = 1e9, pictures_large = 1e9;
  for (auto _ : state) {
    shapes_small = std::min(shapes_small, ShapesSeconds(5000));
    shapes_large = std::min(shapes_large, ShapesSeconds(50000));
    pictures_small = std::min(pictures_small, PicturesSeconds(200));
    pictures_large = std::min(pictures_large, PicturesSeconds(2000));
    // UseManualTime takes the reported time from here; it is the sum of the minima so far, not of
    // this iteration alone.
    state.SetIterationTime(shapes_small + shapes_large + pictures_small + pictures_large);
  }
  const double shape_growth = shapes_large / shapes_small, picture_growth = pictures_large / pictures_small;
  state.counters["shape_growth"] = shape_growth;
  state.counters["picture_growth"] = picture_growth;
  std::printf("sheet drawing: freeform shapes %.2f us each at 5,000, %.2f us at 50,000, growth %.2f\n",
              shapes_small / 5000 * 1e6, shapes_large / 50000 * 1e6, shape_growth);
  std::printf("sheet drawing: pictures %.2f us each at 200, %.2f us at 2,000, growth %.2f\n",
              pictures_small / 200 * 1e6, pictures_large / 2000 * 1e6, picture_growth);
  if (shape_growth > 12 || picture_growth > 12) state.SkipWithError("time grows faster than the input");
}
BENCHMARK(BM_SheetDrawing)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
