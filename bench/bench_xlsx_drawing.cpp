// One sheet with 200 shapes of 50 Bezier segments each and 20 pictures saved as .xlsx, then the same with
// ten times as many objects: "shapes_per_second" of both saves and "scale_objects", the large time over
// the small one (about 12 at most). No Debian peer writes DrawingML from a model, so there is no ratio.
// Compound files of 1 MB and 10 MB, every stream read: "mb_per_second" and "scale_bytes" (about 12 at most);
// LibreOffice's .ppt of a presentation with a picture read the same way: its "bytes" and "mb_per_second".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "KV_Classes.h"
#include "OpenXmlWriter.h"
#include "Workbook.h"
#include "XlsxRecordWriter.h"
#include "Ole2File.h"
#include "XlsxWorkbookSource.h"
#include "office/PptFixtures.h"
#include "spreadsheet/writers/ole2/CompoundFileFixture.h"
#include "spreadsheet/writers/xlsx/DrawingObjectDouble.h"

namespace {

using namespace vl::xls;
using namespace vl::xls::fixture;

// Counts for scale 1. Scene multiplies the shapes and pictures by its scale, while the segments
// per shape stay the same.
constexpr int32_t kShapes = 200, kPictures = 20, kSegments = 50;

// Hands the record writer a prepared picture store and object list in place of what the base class
// would report for the workbook.
class TDrawingSource : public TXlsxWorkbookSource {
 public:
  using TXlsxWorkbookSource::TXlsxWorkbookSource;
  const TEscherBStoreRecord* PictureStore(bool header_footer) const override {
    // The pictures belong to the sheet's drawing, so the request for the header and footer store
    // gets null.
    return header_footer ? nullptr : store.store.get();
  }
  std::vector<const IXlsxDrawingObject*> DrawingObjects(int32_t sheet) const override {
    // Sheet 0 carries the whole load; any other index gets an empty list.
    return sheet == 0 ? objects : std::vector<const IXlsxDrawingObject*>{};
  }
  TPictureStore store;
  // Plain pointers that own nothing. TScene::Objects holds the shared pointers that keep the
  // targets alive, so a source must not be saved after its scene is gone.
  std::vector<const IXlsxDrawingObject*> objects;
};

// Keeps together what a save needs. Members are initialised in the order of declaration, and
// Source is built from *Workbook, so Workbook has to stay above it.
struct TScene {
  std::unique_ptr<TWorkbook> Workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2010);
  std::unique_ptr<TDrawingSource> Source = std::make_unique<TDrawingSource>(*Workbook, nullptr);
  std::vector<std::shared_ptr<TDrawingObjectDouble>> Objects;
};

vl::TBytes Png(int32_t seed) {
  vl::TBytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The filler differs between pictures: seed 0 starts at byte 0 and seed 1 at byte 31. As 31 is
  // odd, the start repeats only after 256 seeds, more than the 200 pictures of the large scene.
  // The bytes after the header are no real image data.
  for (int32_t i = 0; i < 2000; ++i) bytes.push_back(static_cast<uint8_t>(seed * 31 + i));
  return bytes;
}

std::unique_ptr<TScene> Scene(int32_t scale) {
  auto scene = std::make_unique<TScene>();
  // One line style is created here and shared by all shapes, while each shape gets a fill of its
  // own.
  const auto line = TLineStyle_Create(TSolidFill_Create(TDrawingColor::FromRgb(0, 0, 0)), 12700, TPenAlignment::Center,
                                      TLineCap::Round, TCompoundLineType::Single, TLineDashing::Solid, TLineJoin::Miter,
                                      TLineArrow::GetNone(), TLineArrow::GetNone());
  // Shapes and pictures draw from one counter, which is raised before use, so no id occurs twice
  // in a scene. At scale 1 the shapes get 2 to 201 and the pictures 202 to 221.
  int64_t id = 1;
  for (int32_t k = 0; k < kShapes * scale; ++k) {
    // The path begins with a single start point; each later entry holds the two control points and
    // the end point of one curve. For s = 1 and k = 0 these are (7, 7), (13, 13) and (20, 11). The
    // last curve ends at x = 50 * 20 = 1000, the width given to PathGeometry, so a larger
    // kSegments would run past it.
    std::vector<std::vector<TShapePoint>> segments{{Point(0, 0)}};
    for (int32_t s = 1; s <= kSegments; ++s)
      segments.push_back({Point(s * 20 - 13, s * 7 % 1000), Point(s * 20 - 7, (s * 13 + k) % 1000), Point(s * 20, s * 11 % 1000)});
    auto shape = std::make_shared<TDrawingObjectDouble>();
    shape->Kind = kObjOfficeDrawing;
    shape->Id = ++id;
    shape->Place = TClientAnchor::Create(TWbAnchorType::MoveAndDontResize, k, 10, k % 20, 100, k + 3, 20, k % 20 + 2, 200);
    shape->Geom = PathGeometry(1000, 1000, segments, true, TShapePathFillMode::Norm, true);
    // The cast keeps the low byte, so the red part starts again at 0 with shape 256 and the large
    // scene reuses its colours.
    shape->FillStyle = TSolidFill_Create(TDrawingColor::FromRgb(static_cast<uint8_t>(k), 100, 200));
    shape->LineStyle = line;
    scene->Objects.push_back(shape);
  }
  for (int32_t k = 0; k < kPictures * scale; ++k) {
    auto picture = std::make_shared<TDrawingObjectDouble>();
    picture->Picture = true;
    picture->Id = ++id;
    // The picture refers to its image by the position the store reports, so the image has to be
    // added before StorePos can be set.
    picture->StorePos = scene->Source->store.Add(Png(k), TXlsImgType::Png)->Position;
    picture->Place = TClientAnchor::Create(TWbAnchorType::MoveAndResize, k * 2, 0, 25, 0, k * 2 + 1, 100, 27, 500);
    scene->Objects.push_back(picture);
  }
  for (const auto& object : scene->Objects) scene->Source->objects.push_back(object.get());
  return scene;
}

// The scene is only read, so the same one serves all iterations, and building it is never timed.
double SaveSeconds(const TScene& scene) {
  vl::TMemoryStream stream;
  return bench::SecondsOf([&] {
    TOpenXmlWriter writer(stream, false);
    TXlsxRecordWriter parts(writer, *scene.Source);
    parts.Save(false, false);
    writer.Close();
  });
}

void BM_XlsxDrawing(benchmark::State& state) {
  bench::KeepFreedMemory();
  const auto small = Scene(1), large = Scene(10);
  double small_seconds = 1e9, large_seconds = 1e9;
  for (auto _ : state) {
    small_seconds = std::min(small_seconds, SaveSeconds(*small));
    large_seconds = std::min(large_seconds, SaveSeconds(*large));
  }
  state.counters["shapes_per_second"] = kShapes / small_seconds;
  // The 10 here must match the scale passed to Scene for `large`.
  state.counters["shapes_per_second_x10"] = kShapes * 10 / large_seconds;
  state.counters["scale_objects"] = large_seconds / small_seconds;
}

// Large streams of 100 KB and small ones of 3 KB, about `megabytes` in all, in 4096-byte sectors.
std::string CompoundFile(int32_t megabytes) {
  // Each megabyte is 9 * 100,000 + 30 * 3,000 = 990,000 bytes of content. The two sizes lie on
  // either side of the format's 4,096-byte limit for small streams, so both the normal sectors and
  // the mini stream are read.
  std::vector<TCfbEntry> entries;
  for (int32_t k = 0; k < megabytes * 9; ++k)
    entries.push_back({u"Large" + std::u16string(vl::IntToStr(k)), std::string(100000, static_cast<char>('a' + k % 26))});
  for (int32_t k = 0; k < megabytes * 30; ++k)
    entries.push_back({u"Small" + std::u16string(vl::IntToStr(k)), std::string(3000, static_cast<char>('A' + k % 26))});
  return TCfbBuilder(12).Build(entries).File;
}

// The clock covers opening the file and listing its streams as well as reading them. Copying the
// file into the memory stream comes before it.
double ReadAllSeconds(const std::string& file) {
  vl::TMemoryStream stream(file);
  std::vector<uint8_t> buffer;
  return bench::SecondsOf([&] {
    TOle2File compound(stream);
    for (const vl::UnicodeString& path : compound.ListStreams()) {
      // Length and Read work on the selected stream, so the selection has to come first. The
      // buffer is shared by all streams and keeps its capacity when a shorter one follows.
      compound.SelectStream(path);
      buffer.resize(static_cast<size_t>(compound.Length()));
      compound.Read(buffer.data(), compound.Length());
    }
  });
}

void BM_CompoundFileRead(benchmark::State& state) {
  const std::string small = CompoundFile(1), large = CompoundFile(10);
  double small_seconds = 1e9, large_seconds = 1e9;
  for (auto _ : state) {
    small_seconds = std::min(small_seconds, ReadAllSeconds(small));
    large_seconds = std::min(large_seconds, ReadAllSeconds(large));
  }
  // The rate is based on the size of the whole file, including its directory and sector tables,
  // not just the stream contents.
  state.counters["mb_per_second"] = static_cast<double>(large.size()) / 1e6 / large_seconds;
  state.counters["scale_bytes"] = large_seconds / small_seconds;
}

void BM_LibreOfficePptRead(benchmark::State& state) {
  if (!vl::test::HaveLibreOffice()) {
    state.SkipWithError("LibreOffice is not installed");
    // Returns before the presentation is made, since the conversion below needs LibreOffice.
    return;
  }
  const std::string presentation = vl::ppt::test::Presentation({"Erste", "Zweite", "Dritte"}, true);
  const std::filesystem::path ppt = vl::test::LibreOfficeConvert(presentation, "fodp", "ppt");
  std::ifstream in(ppt, std::ios::binary);
  // The converted file is loaded into memory once, so neither the conversion nor disk access
  // enters the measured time.
  const std::string file{std::istreambuf_iterator<char>(in), {}};
  double seconds = 1e9;
  for (auto _ : state) seconds = std::min(seconds, ReadAllSeconds(file));
  state.counters["bytes"] = static_cast<double>(file.size());
  state.counters["mb_per_second"] = static_cast<double>(file.size()) / 1e6 / seconds;
}

}  // namespace

BENCHMARK(BM_XlsxDrawing)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompoundFileRead)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibreOfficePptRead)->Iterations(5)->Unit(benchmark::kMillisecond);
