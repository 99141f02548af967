// Tracing: the path data reader, the registry, the row-wise Otsu threshold, and potrace run on
// test-made bitmaps, its paths filled back against the input's black pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "export/image/BitmapTrace.ExtTrace.h"
#include "export/image/BitmapTrace.h"
#include "export/image/IncrementalBitmapUtils.h"
#include "raster/Bitmap32ImageConv.h"
#include "raster/RasterLib_PolygonsEx.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

TEST(BitmapTrace, RegistryFindsTheExternalTracerByAnyCase) {
  EXPECT_NE(FindTracerEngineClass(u"traceexternal"), nullptr);
  EXPECT_EQ(FindTracerEngineClass(u"TraceInternal"), nullptr);
}

// A move alone gives no sub-path. The first case has two vertices because one l takes two
// coordinate pairs, and its z closes the sub-path without adding a vertex. An exponent belongs to
// its number, while a minus right after a digit starts the next number.
TEST(BitmapTrace, PathData) {
  const struct {
    const char* Data;
    std::vector<size_t> Vertices;  // per sub-path
    bool Closed;
  } cases[] = {{"M 10 20 l 5 0 0 5 z", {2}, true},   {"M 10,20 L 30 40", {}, false},
               {"M 0 0 L 1e-3 5", {1}, false},       {"M 0 0 L 3-4", {1}, false},
               {"M 0 0", {}, false},                 {"M 0 0 L 5 5 Z", {1}, false},
               {"M 0 0 L 1 1 M 5 5 L 6 6 z", {1, 1}, true}};
  for (const auto& c : cases) {
    // Each case needs a fresh tracer: ParsePathData appends a path to those already held, so a
    // shared one would fail the size check of 1.
    TBitmapTracerExternal tracer;
    tracer.ParsePathData(c.Data);
    ASSERT_EQ(tracer.GetPaths().size(), 1u) << c.Data;
    const TPath& path = tracer.GetPaths()[0];
    ASSERT_EQ(path.SubPaths.size(), c.Vertices.size()) << c.Data;
    for (size_t i = 0; i < c.Vertices.size(); ++i) {
      EXPECT_EQ(path.SubPaths[i].Vertices.size(), c.Vertices[i]) << c.Data;
      EXPECT_EQ(path.SubPaths[i].IsClosed, c.Closed) << c.Data;
    }
  }
  TBitmapTracerExternal tracer;
  tracer.ParsePathData("M 10 20 l 5 0 0 5 z");
  const std::vector<TVertex>& v = tracer.GetPaths()[0].SubPaths[0].Vertices;
  // Relative steps add up: x goes from 10 to 10 + 5 = 15 with the first pair, y from 20 to 20 + 0
  // + 5 = 25 with the second.
  EXPECT_EQ(v[0].StartPoint.X, 10);
  EXPECT_EQ(v[0].EndPoint.X, 15);
  EXPECT_EQ(v[1].EndPoint.Y, 25);
  // The second call on this tracer, so its result is path 1. 3-4 reads as x = 3, y = -4.
  tracer.ParsePathData("M 0 0 L 1e-3 5 L 3-4");
  const std::vector<TVertex>& n = tracer.GetPaths()[1].SubPaths[0].Vertices;
  EXPECT_FLOAT_EQ(n[0].EndPoint.X, 0.001f);
  EXPECT_FLOAT_EQ(n[1].EndPoint.X, 3);
  EXPECT_FLOAT_EQ(n[1].EndPoint.Y, -4);
}

TEST(BitmapTrace, OtsuOfAnEmptyBitmapIsZero) {
  TBitmap32 empty;
  EXPECT_EQ(TIncrementalBitmapOtsuThreshold::GetThreshold(empty), 0);
}

// Black shapes on white.
struct TShapes : TBitmap32 {
  TShapes(int32_t AWidth, int32_t AHeight) {
    SetSize(AWidth, AHeight);
    Clear(0xFFFFFFFF);
  }
  // A ring is two polygons of 200 corners. Both circles run the same way round, so a winding fill
  // would close the hole; the call relies on the default fill mode to leave it open.
  void Ring(float Cx, float Cy, float R1, float R2) {
    TArrayOfArrayOfFloatPoint rings(2);
    for (int i = 0; i < 200; ++i) {
      const float a = static_cast<float>(i * 2 * M_PI / 200);
      rings[0].push_back({Cx + R2 * std::cos(a), Cy + R2 * std::sin(a)});
      rings[1].push_back({Cx + R1 * std::cos(a), Cy + R1 * std::sin(a)});
    }
    PolyPolygonFS(*this, rings, 0xFF000000);
  }
};

// The traced paths filled back, y flipped by the image height, beside the input's black pixels.
double IntersectionOverUnion(const TBitmapTracerExternal& ATracer, TBitmap32& AInput) {
  TArrayOfArrayOfFloatPoint polygons;
  const float h = ATracer.GetHeight();
  auto flip = [h](TFloatPoint p) { return TFloatPoint{p.X, h - p.Y}; };
  for (const TPath& path : ATracer.GetPaths())
    for (const TSubPath& sub : path.SubPaths) {
      TArrayOfFloatPoint points;
      for (const TVertex& v : sub.Vertices) {
        // Only the first vertex adds its start point; each later one is taken to begin where the
        // one before ended.
        if (points.empty()) points.push_back(flip(v.StartPoint));
        if (v.VertexType == TVertexType::vtLine) {
          points.push_back(flip(v.EndPoint));
          continue;
        }
        // A curve is flattened into 16 chords of its cubic Bezier. i starts at 1 because the point
        // at t = 0 is already in the list, and at t = 1 the weights leave just the end point.
        for (int i = 1; i <= 16; ++i) {
          const float t = i / 16.0f, u = 1 - t;
          const float x = u * u * u * v.StartPoint.X + 3 * u * u * t * v.StartCtrlPoint.X + 3 * u * t * t * v.EndCtrlPoint.X + t * t * t * v.EndPoint.X;
          const float y = u * u * u * v.StartPoint.Y + 3 * u * u * t * v.StartCtrlPoint.Y + 3 * u * t * t * v.EndCtrlPoint.Y + t * t * t * v.EndPoint.Y;
          points.push_back(flip({x, y}));
        }
      }
      polygons.push_back(points);
    }
  TShapes filled(AInput.GetWidth(), AInput.GetHeight());
  // All sub-paths are filled in one call, so that holes can cut into their outer contours. With
  // winding a hole stays open only if it runs against its outer contour; one traced the wrong way
  // round would fill up and lower the result.
  PolyPolygonFS(filled, polygons, 0xFF000000, TPolyFillMode::pfWinding);
  int64_t both = 0, either = 0;
  for (int32_t y = 0; y < AInput.GetHeight(); ++y)
    for (int32_t x = 0; x < AInput.GetWidth(); ++x) {
      const bool a = Intensity(AInput.GetPixel(x, y)) < 128, b = Intensity(filled.GetPixel(x, y)) < 128;
      both += a && b, either += a || b;
    }
  // Of 3000 black pixels, 60 missing in the fill give 2940 / 3000 = 0.98. Two images without black
  // count as equal, which also avoids dividing by zero.
  return either ? double(both) / double(either) : 1;
}

// Has potrace write its own SVG of the bitmap and counts the move commands, one for each sub-path.
// Counting starts at the first path element, so that letters in the header are not taken for
// moves. Without a path, or without a readable file, the result is 0.
size_t PotraceMoves(TBitmap32& AInput, const fs::path& ADir, const std::string& AName) {
  const fs::path bmp = ADir / (AName + ".bmp"), svg = ADir / (AName + ".svg");
  AInput.SaveToFile(UTF8ToString(bmp.string()), true);
  test::RunProgram({"potrace", "-s", "-o", svg.string(), bmp.string()});
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t moves = 0;
  const size_t paths = text.find("<path");
  for (size_t i = paths == std::string::npos ? text.size() : paths; i < text.size(); ++i) moves += text[i] == 'M' || text[i] == 'm';
  return moves;
}

TEST(BitmapTrace, PotraceAgainstItsOwnSvg) {
  if (test::FindProgram("potrace").empty()) GTEST_SKIP() << "potrace is not installed";
  const fs::path dir = test::ScratchDir("trace_shapes");
  std::vector<std::pair<std::string, std::unique_ptr<TShapes>>> shapes;
  // The vector owns the shapes through unique_ptr, so the returned pointers stay valid when it
  // grows: only the owners move, not the bitmaps.
  auto add = [&](const char* AName, int32_t W, int32_t H) { return shapes.emplace_back(AName, std::make_unique<TShapes>(W, H)).second.get(); };
  add("square", 120, 100)->FillRect(20, 20, 80, 70, 0xFF000000);
  TShapes* both = add("square-and-ring", 200, 120);
  both->FillRect(10, 10, 60, 60, 0xFF000000);
  both->Ring(140, 60, 25, 45);
  TShapes* letter = add("letter", 120, 140);
  PolyPolygonFS(*letter, {{{20, 120}, {50, 20}, {70, 20}, {100, 120}, {80, 120}, {72, 90}, {48, 90}, {40, 120}},
                          {{53, 72}, {67, 72}, {60, 45}}}, 0xFF000000);
  TShapes* scan = add("scan", 1000, 1000);
  // Four columns by three rows, with i / 4 as an integer division: ring 5 is centred at (370, 450)
  // with an outer radius of 60.
  for (int32_t i = 0; i < 12; ++i) scan->Ring(120.0f + (i % 4) * 250, 150.0f + (i / 4) * 300, 30, 55 + i);
  // The bars are 37 pixels apart and the rings at least 110 across, so bars cut through every ring
  // and leave many small contours.
  for (int32_t y = 40; y < 980; y += 37) scan->FillRect(40, y, 960, y + 6, 0xFF000000);
  for (auto& [name, shape] : shapes) {
    TBitmap32 input;
    // Execute gets the shape itself, so the comparisons use a copy taken before and do not depend
    // on what it leaves in the bitmap.
    input.Assign(*shape);
    TBitmapTracerExternal tracer;
    ASSERT_TRUE(tracer.Execute(*shape)) << name;
    size_t subPaths = 0;
    for (const TPath& path : tracer.GetPaths()) subPaths += path.SubPaths.size();
    EXPECT_EQ(subPaths, PotraceMoves(input, dir, name)) << name;
    EXPECT_GE(IntersectionOverUnion(tracer, input), 0.98) << name;
    // One contour for the square and two for the ring, outer and inner.
    if (name == "square-and-ring") EXPECT_EQ(subPaths, 3u);
  }
}

// Points TMPDIR at a directory that already holds files under these names. The tracer must neither
// run the potrace there nor overwrite a file.
TEST(BitmapTrace, NoPotraceAndPlantedFiles) {
  const fs::path planted = test::ScratchDir("trace_planted");
  for (const char* name : {"Input.bmp", "Output.svg", "potrace"}) std::ofstream(planted / name) << "planted";
  // Made executable, so that a missing permission cannot be why it is not run.
  fs::permissions(planted / "potrace", fs::perms::owner_all);
  const char* previous = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer from getenv.
  const std::string kept = previous ? previous : "";
  setenv("TMPDIR", planted.c_str(), 1);
  TShapes square(60, 60);
  square.FillRect(10, 10, 40, 40, 0xFF000000);
  TBitmapTracerExternal hidden;
  hidden.FSystemProgram = u"/nonexistent/potrace";
  EXPECT_FALSE(hidden.Execute(square));
  if (!test::FindProgram("potrace").empty()) {
    TBitmapTracerExternal tracer;
    EXPECT_TRUE(tracer.Execute(square));
  }
  for (const char* name : {"Input.bmp", "Output.svg", "potrace"}) {
    std::ifstream in(planted / name);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "planted") << name;
  }
  // An unset variable is unset again, not left empty. The checks above are EXPECT so that a
  // failure still gets here; an ASSERT would return with TMPDIR changed for later tests.
  previous ? setenv("TMPDIR", kept.c_str(), 1) : unsetenv("TMPDIR");
}

}  // namespace
}  // namespace vl
