// Path items from real pages: every painted path that mutool traces becomes a path item whose forms
// are computed, whose duplicates are removed and whose touching rules are merged.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>
#include <sstream>

#include "PathTestSupport.h"
#include "StextCharReader.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// The number of parts the corpus is split into, each a test of its own. File selection, the
// summing of figures and the test range all have to use the same number.
constexpr int kPathShards = 4;

// Indexed by the numeric value of the geometric form, so the order must follow that enumeration.
// The test relies on 0 being "unknown" and 10 being "free form".
const char* const kGeometricNames[] = {"unknown", "horz line", "vert line", "slant line", "point line", "bezier",
                                       "rect", "circle", "ellipse", "polyline", "free form"};
const char* const kVisualNames[] = {"unknown", "horz line", "vert line", "slant line", "point line", "bezier", "rect",
                                    "circle", "ellipse", "polyline", "free form", "rounded rect"};

// The array sizes match the name tables above; a new form needs a larger array and a new name.
struct TPathCounts {
  std::array<int64_t, 11> Geometric{};
  std::array<int64_t, 12> Visual{};
  int64_t Paths = 0, Waves = 0, Discarded = 0, Merged = 0, BorderPieces = 0;
};

TCTM ReadTransform(pugi::xml_node path) {
  TCTM m{1, 0, 0, 1, 0, 0};
  // A path without the attribute gets the identity matrix.
  std::istringstream in(path.attribute("transform").as_string("1 0 0 1 0 0"));
  // The classic locale keeps "." as the decimal point whatever the global locale is.
  in.imbue(std::locale::classic());
  for (double& v : m) in >> v;
  return m;
}

// The subpaths of a traced path in device space.
TPdfShapesList ReadShapes(pugi::xml_node path, const TCTM& m) {
  const auto map = [&m](pugi::xml_node n, const char* x, const char* y) {
    const double ux = n.attribute(x).as_double(), uy = n.attribute(y).as_double();
    // The matrix is applied in PDF order: with "2 0 0 2 10 20" the point (3, 4) becomes (16, 28).
    return TPdfPoint{m[0] * ux + m[2] * uy + m[4], m[1] * ux + m[3] * uy + m[5]};
  };
  TPdfShapesList list;
  TPdfShapesSubPath current;
  TPdfPoint start, point;
  const auto finish = [&]() {
    // A subpath without shapes, such as a moveto followed by another moveto, is dropped. The fresh
    // value also clears the closed flag for the next one.
    if (!current.Shapes.empty()) list.push_back(current);
    current = TPdfShapesSubPath();
  };
  for (pugi::xml_node n : path.children()) {
    const std::string name = n.name();
    if (name == "moveto") {
      finish();
      start = point = map(n, "x", "y");
    } else if (name == "lineto") {
      const TPdfPoint to = map(n, "x", "y");
      current.Shapes.push_back(test::LineShape(point.X, point.Y, to.X, to.Y));
      point = to;
    } else if (name == "curveto") {
      const TPdfPoint to = map(n, "x3", "y3");
      current.Shapes.push_back(test::BezierShape(point, map(n, "x1", "y1"), map(n, "x2", "y2"), to));
      point = to;
    } else if (name == "closepath") {
      // The closing line is added only if the pen is away from the start, so a path that already
      // came back gets no line of zero length. It is marked as closed in both cases.
      if (!current.Shapes.empty() && (point.X != start.X || point.Y != start.Y))
        current.Shapes.push_back(test::LineShape(point.X, point.Y, start.X, start.Y));
      current.IsClosed = true;
      // After closing, the current point is the start of the subpath, from which a following
      // lineto goes on.
      point = start;
    }
  }
  // No moveto follows the last subpath, so it has to be stored here.
  finish();
  return list;
}

// Merges the first touching pair of rules on one height; false when there is none.
bool MergeTouchingRules(TPdfPathList& list) {
  // Only neighbours in the list are compared, so the list must be in position order, and each call
  // sorts it anew.
  list.SortTopLeft();
  for (int32_t i = 0; i + 1 < list.GetCount(); ++i) {
    TPdfPath* a = list.GetPath(i);
    TPdfPath* b = list.GetPath(i + 1);
    // Equal z-orders are left alone, because CheckPage gives all subpaths of one traced path the
    // same number.
    if (a->GetGeometricForm() != TGeometricForm::gfHorzLine || b->GetGeometricForm() != TGeometricForm::gfHorzLine ||
        a->GetZOrder() == b->GetZOrder())
      continue;
    const TPdfRect ra = GetShapesBounds(a->GetShapes()), rb = GetShapesBounds(b->GetShapes());
    // A rule ending at 50 joins one that starts at 50.005 at the same height, but not one that
    // starts at 50.02.
    if (std::fabs(ra.Top - rb.Top) <= 0.01 && std::fabs(rb.Left - ra.Right) <= 0.01) {
      list.MergePaths(a, b);
      return true;
    }
  }
  return false;
}

// The order matters for the figures: forms, waves and borders are counted on the full list, and
// only then are duplicates removed and rules merged.
void CheckPage(pugi::xml_node page, TPathCounts& counts) {
  TPdfPathList list;
  int32_t z = 0;
  for (pugi::xpath_node p : page.select_nodes(".//fill_path | .//stroke_path")) {
    const pugi::xml_node node = p.node();
    const TCTM m = ReadTransform(node);
    const TPdfShapesList shapes = ReadShapes(node, m);
    if (shapes.empty()) continue;
    const bool stroke = std::string(node.name()) == "stroke_path";
    // The pen width is scaled by the square root of the determinant: a matrix that doubles both
    // axes turns width 1 into 2, and one that stretches a single axis by 4 does the same. A
    // missing width counts as 1.
    const double width = node.attribute("linewidth").as_double(1) * std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
    list.AddPolyPath(shapes, test::PathState(stroke ? TPathType::ptStroke : TPathType::ptFill, width), z++, nullptr,
                     nullptr, nullptr);
  }
  list.CalculateGeometricForms();
  // The extent of the paths themselves stands in for the page rectangle.
  const TPdfRect pageRect = list.GetDimRect();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    TPdfPath* path = list.GetPath(i);
    ++counts.Geometric[static_cast<size_t>(path->GetGeometricForm())];
    ++counts.Visual[static_cast<size_t>(path->GetVisualForm())];
    counts.Waves += path->IsWave();
    TPdfShapes borders;
    path->GetSegmentBorderShapes(pageRect, borders, 1);
    counts.BorderPieces += static_cast<int64_t>(borders.size());
  }
  // Taken before any removal, so it equals the sum of the form counters.
  counts.Paths += list.GetCount();
  list.FOnDiscardedItem = [&counts](TObject*, TCustomGraphic*) { ++counts.Discarded; };
  list.DiscardDuplicatedPaths();
  // Each call merges one pair, and the limit of 20 bounds the repeated sorting on a page with many
  // rules.
  for (int merges = 0; merges < 20 && MergeTouchingRules(list); ++merges) ++counts.Merged;
}

class PathsCorpus : public testing::TestWithParam<int> {};

TEST_P(PathsCorpus, TracedPathsGetTheirForms) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  TPathCounts counts;
  for (const fs::path& file : test::CorpusShard(GetParam(), kPathShards)) {
    const std::string trace = test::CachedToolOutput({"mutool", "trace", "{input}"}, file);
    pugi::xml_document doc;
    // A file whose trace failed or cannot be parsed is passed over and adds nothing to the counts.
    if (trace.empty() || !doc.load_buffer(trace.data(), trace.size())) continue;
    for (pugi::xpath_node page : doc.select_nodes("//page")) CheckPage(page.node(), counts);
  }
  if (counts.Paths == 0) GTEST_SKIP() << "no traced paths (mutool missing?)";
  std::cout << "paths: " << counts.Paths << ", duplicates removed: " << counts.Discarded
            << ", rules merged: " << counts.Merged << ", waves: " << counts.Waves
            << ", border pieces: " << counts.BorderPieces << "\n";
  for (size_t f = 0; f < counts.Geometric.size(); ++f)
    std::cout << "  geometric " << kGeometricNames[f] << ": " << counts.Geometric[f] << "\n";
  for (size_t f = 0; f < counts.Visual.size(); ++f)
    std::cout << "  visual " << kVisualNames[f] << ": " << counts.Visual[f] << "\n";
  std::cout << left_out.Line() << "\n";
  // Form 0 is "unknown", so every path must have been given a form.
  EXPECT_EQ(counts.Geometric[0], 0);
  // The floor is meant for the shards together. When no sum is returned, this shard ends having
  // checked only that no form is unknown.
  const auto sums = test::SummedShardFigures("paths-corpus", GetParam(), kPathShards,
                                             {counts.Paths - counts.Geometric[10], counts.Paths});
  if (!sums) return;
  std::cout << "paths: " << (*sums)[0] << " of " << (*sums)[1] << " get a form other than free form\n";
  // 87 % to 98 % of a shard's paths got a form other than free form; the floor catches a fall.
  EXPECT_GE((*sums)[0], 0.8 * static_cast<double>((*sums)[1]));
}

INSTANTIATE_TEST_SUITE_P(Shards, PathsCorpus, testing::Range(0, kPathShards));

}  // namespace
}  // namespace vl
