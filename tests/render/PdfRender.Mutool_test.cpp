// Glyph positions and Unicode values of the corpus against mutool trace, both reading a copy of
// each file without its annotations.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <future>
#include <map>
#include <unordered_map>

#include "TestSupport.h"
#include "platform/KV_Utils.h"
#include "render/RecordingDevice.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int MutoolShards = 6;

// The copy without /Annots, written to standard output as hexadecimal digits.
constexpr const char* StripAnnotsScript = R"(
import sys, io, pikepdf
try:
    pdf = pikepdf.open(sys.argv[1])
    for page in pdf.pages:
        if '/Annots' in page.obj:
            del page.obj.Annots
    out = io.BytesIO()
    pdf.save(out)
    sys.stdout.write(out.getvalue().hex())
except Exception:
    pass
)";

// Positions in ten-thousandths; two glyphs agree when they lie within 0.01 on both axes. Rounding
// both sides to 0.01 instead would part positions a ten-thousandth apart that straddle a rounding
// edge: mutool computes in single precision, and its positions differ from ours by up to 0.001.
constexpr int64_t MutoolTolerance = 100;

struct TGlyph {
  int64_t X = 0;
  int64_t Y = 0;
  int32_t Unicode = -1;  // mutool: the one character, or -1 when it is not one character
  // mutool's: wider far along a long string, as far as its single precision may have moved it
  int64_t ToleranceX = MutoolTolerance;
  int64_t ToleranceY = MutoolTolerance;
  bool operator==(const TGlyph& B) const {
    return std::llabs(X - B.X) <= std::max(ToleranceX, B.ToleranceX) &&
           std::llabs(Y - B.Y) <= std::max(ToleranceY, B.ToleranceY);
  }
};

using TPageGlyphs = std::vector<TGlyph>;

int64_t MutoolRound(double AValue) { return std::llround(AValue * 10000); }

// The tolerance cell of a coordinate: glyphs that agree lie in the same or a neighbouring cell.
int64_t MutoolCell(int64_t AValue) {
  return AValue >= 0 ? AValue / MutoolTolerance : -((-AValue + MutoolTolerance - 1) / MutoolTolerance);
}

int64_t MutoolCellKey(int64_t AX, int64_t AY) { return AX * 1000003 + AY; }

// Every DrawChar of horizontal text, in device space; vertical glyphs are counted apart.
class TGlyphCollector : public TPdfOutputDevice {
 public:
  std::vector<TPageGlyphs> Pages;
  int Vertical = 0;

  TGlyphCollector() { RenderType3Options = {TRenderType3Option::roRenderAsText}; }
  void BeginPage(TPSGraphicState&, const TBounds&, int32_t, double, double) override { Pages.emplace_back(); }
  void DrawChar(TPSGraphicState& S, double X, double Y, int32_t, int32_t, int32_t AUnicode, int32_t) override {
    if (S.GetFont() && S.GetFont()->GetWritingMode() == TWritingMode::wmVertical) {
      ++Vertical;
      return;
    }
    double x = 0, y = 0;
    S.Transform(X, Y, x, y);
    if (!Pages.empty()) Pages.back().push_back({MutoolRound(x), MutoolRound(y), AUnicode});
  }
};

int32_t MutoolSingleCharacter(const char* AUtf8) {
  const UnicodeString text = UTF8ToString(AUtf8);
  if (text.size() == 1) return text[0];
  if (text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00) return 0x10000 + ((text[0] - 0xD800) << 10) + (text[1] - 0xDC00);
  return -1;
}

// The most that single precision may have moved a coordinate summed over AAdditions steps: half a
// unit in the last place of its magnitude per step; nothing where it kept its first value.
double SinglePrecisionDrift(double AValue, double AFirst, size_t AAdditions) {
  if (AValue == AFirst || AValue == 0) return 0;
  return static_cast<double>(AAdditions) * std::ldexp(1.0, std::ilogb(std::fabs(AValue)) - 23) / 2;
}

// mutool sums the glyph positions of a span in single precision: along a string of tens of thousands
// of glyphs its x drifts by points. Each of its glyphs is compared within that drift, in device
// space, when it exceeds the tolerance; ADrifted counts those.
std::vector<TPageGlyphs> MutoolGlyphs(const std::string& AXml, int& AVertical, int64_t& ADrifted) {
  std::vector<TPageGlyphs> pages;
  pugi::xml_document xml;
  if (!xml.load_buffer(AXml.data(), AXml.size())) return pages;
  static const std::vector<std::string> textElements = {"fill_text", "stroke_text", "clip_text", "clip_stroke_text",
                                                         "ignore_text"};
  for (pugi::xpath_node pageNode : xml.select_nodes("//page")) {
    const pugi::xml_node page = pageNode.node();
    TPageGlyphs& glyphs = pages.emplace_back();
    for (pugi::xpath_node found : page.select_nodes(".//*")) {
      const pugi::xml_node text = found.node();
      if (std::find(textElements.begin(), textElements.end(), text.name()) == textElements.end()) continue;
      double m[6] = {1, 0, 0, 1, 0, 0};
      std::sscanf(text.attribute("transform").value(), "%lf %lf %lf %lf %lf %lf", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
      for (pugi::xml_node span : text.children("span")) {
        size_t additions = 0;
        double first_x = 0, first_y = 0;
        const bool vertical = std::string(span.attribute("wmode").value()) == "1";
        for (pugi::xml_node g : span.children("g")) {
          if (vertical) {
            ++AVertical;
            continue;
          }
          const double x = g.attribute("x").as_double(), y = g.attribute("y").as_double();
          if (additions == 0) first_x = x, first_y = y;
          const double dx = SinglePrecisionDrift(x, first_x, additions), dy = SinglePrecisionDrift(y, first_y, additions);
          ++additions;
          TGlyph glyph{MutoolRound(m[0] * x + m[2] * y + m[4]), MutoolRound(m[1] * x + m[3] * y + m[5]),
                       MutoolSingleCharacter(g.attribute("unicode").value())};
          glyph.ToleranceX = std::max(MutoolTolerance, MutoolRound(std::fabs(m[0]) * dx + std::fabs(m[2]) * dy));
          glyph.ToleranceY = std::max(MutoolTolerance, MutoolRound(std::fabs(m[1]) * dx + std::fabs(m[3]) * dy));
          ADrifted += glyph.ToleranceX > MutoolTolerance || glyph.ToleranceY > MutoolTolerance;
          // A further character of the glyph before it.
          if (!g.attribute("glyph") && !glyphs.empty() && std::llabs(glyphs.back().X - glyph.X) <= MutoolTolerance &&
              std::llabs(glyphs.back().Y - glyph.Y) <= MutoolTolerance) {
            glyphs.back().Unicode = -1;
            continue;
          }
          glyphs.push_back(glyph);
        }
      }
    }
  }
  return pages;
}

// Index pairs of a longest common subsequence of positions (greedy for very long pages).
std::vector<std::pair<size_t, size_t>> MatchGlyphs(const TPageGlyphs& A, const TPageGlyphs& B) {
  std::vector<std::pair<size_t, size_t>> pairs;
  size_t head = 0;
  while (head < A.size() && head < B.size() && A[head] == B[head]) pairs.emplace_back(head, head), ++head;
  size_t tailA = A.size(), tailB = B.size();
  while (tailA > head && tailB > head && A[tailA - 1] == B[tailB - 1]) --tailA, --tailB;
  const size_t n = tailA - head, m = tailB - head;
  if (n * m <= 4000000) {
    std::vector<uint32_t> table((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint32_t& { return table[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
      for (size_t j = m; j-- > 0;)
        at(i, j) = A[head + i] == B[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    for (size_t i = 0, j = 0; i < n && j < m;) {
      if (A[head + i] == B[head + j])
        pairs.emplace_back(head + i++, head + j++);
      else if (at(i + 1, j) >= at(i, j + 1))
        ++i;
      else
        ++j;
    }
  } else {
    std::unordered_multimap<int64_t, size_t> positions;
    for (size_t j = head; j < tailB; ++j) positions.emplace(MutoolCellKey(MutoolCell(B[j].X), MutoolCell(B[j].Y)), j);
    size_t last = head;
    for (size_t i = head; i < tailA; ++i) {
      size_t best = SIZE_MAX;
      const int64_t reach_x = (A[i].ToleranceX + MutoolTolerance - 1) / MutoolTolerance;
      const int64_t reach_y = (A[i].ToleranceY + MutoolTolerance - 1) / MutoolTolerance;
      for (int64_t dx = -reach_x; dx <= reach_x; ++dx)
        for (int64_t dy = -reach_y; dy <= reach_y; ++dy) {
          auto [from, to] = positions.equal_range(MutoolCellKey(MutoolCell(A[i].X) + dx, MutoolCell(A[i].Y) + dy));
          for (auto it = from; it != to; ++it)
            if (it->second >= last && it->second < best && B[it->second] == A[i]) best = it->second;
        }
      if (best != SIZE_MAX) pairs.emplace_back(i, best), last = best + 1;
    }
  }
  for (size_t k = 0; tailA + k < A.size(); ++k) pairs.emplace_back(tailA + k, tailB + k);
  return pairs;
}

struct TMutoolTally {
  int64_t Glyphs = 0, Agree = 0, UnicodeCompared = 0, UnicodeAgree = 0, Drifted = 0;
  int VerticalOurs = 0, VerticalMutool = 0;
  std::vector<std::pair<int64_t, std::string>> PageDifferences;
};

std::string MutoolStrippedCopy(const fs::path& AFile, const fs::path& ADir) {
  const TProgramResult copy = RunReferenceTool({"/usr/bin/python3", "-c", StripAnnotsScript, AFile.string()}, AFile);
  if (copy.ExitCode != 0 || copy.Output.empty()) return {};
  const fs::path target = ADir / (AFile.stem().string() + ".pdf");
  std::ofstream(target, std::ios::binary) << DecodeHexToBin(copy.Output);
  return target.string();
}

void CompareWithMutool(const std::string& ACopy, const std::string& AName, TMutoolTally& ATally) {
  const TProgramResult trace = RunReferenceTool({"mutool", "trace", ACopy}, ACopy);
  if (trace.ExitCode != 0) return;
  const std::vector<TPageGlyphs> theirs = MutoolGlyphs(trace.Output, ATally.VerticalMutool, ATally.Drifted);
  TPdfDocument document;
  if (!document.OpenDocument(UTF8ToString(ACopy), true)) {
    ADD_FAILURE() << AName << ": mutool traces it, we do not open it";
    return;
  }
  TGlyphCollector collector;
  TPdfRenderer renderer(&collector, document.GetPdfObjectManager(), document.GetPdfFontManager());
  for (int32_t page = 0; page < document.GetPageCount() && static_cast<size_t>(page) < theirs.size(); ++page) {
    const size_t before = collector.Pages.size();
    RenderPdfPage(document, page, renderer, collector);
    if (collector.Pages.size() == before) collector.Pages.emplace_back();
    const TPageGlyphs& ours = collector.Pages.back();
    const TPageGlyphs& reference = theirs[static_cast<size_t>(page)];
    const auto pairs = MatchGlyphs(reference, ours);
    ATally.Glyphs += static_cast<int64_t>(reference.size());
    ATally.Agree += static_cast<int64_t>(pairs.size());
    for (auto [i, j] : pairs)
      if (reference[i].Unicode >= 0 && reference[i].Unicode != 0xFFFD) {
        ++ATally.UnicodeCompared;
        if (reference[i].Unicode == ours[j].Unicode) ++ATally.UnicodeAgree;
      }
    const int64_t differences = static_cast<int64_t>(reference.size() + ours.size() - 2 * pairs.size());
    if (differences > 0) ATally.PageDifferences.emplace_back(differences, AName + " page " + std::to_string(page + 1));
  }
  ATally.VerticalOurs += collector.Vertical;
}

class RendererMutool : public ::testing::TestWithParam<int> {};

TEST_P(RendererMutool, corpus_glyph_positions_agree_with_mutool_trace) {
  VL_SKIP_WITHOUT_CORPUS();
  if (RunProgram({"mutool", "-v"}, true).ExitCode < 0) GTEST_SKIP() << "no mutool";
  if (RunProgram({"/usr/bin/python3", "-c", "import pikepdf"}).ExitCode != 0) GTEST_SKIP() << "no pikepdf";
  const std::vector<fs::path> files = CorpusShard(GetParam(), MutoolShards);
  const fs::path dir = ScratchDir("render_mutool_" + std::to_string(GetParam()));
  const TTimedOutFiles left_out;
  std::vector<std::string> copies(files.size());
  std::vector<std::future<void>> workers;
  std::atomic<size_t> next{0};
  for (int w = 0; w < 3; ++w)
    workers.push_back(std::async(std::launch::async, [&] {
      for (size_t i; (i = next++) < files.size();) {
        copies[i] = MutoolStrippedCopy(files[i], dir);
        if (!copies[i].empty()) RunReferenceTool({"mutool", "trace", copies[i]}, copies[i]);
      }
    }));
  for (auto& worker : workers) worker.get();
  TMutoolTally tally;
  for (size_t i = 0; i < files.size(); ++i)
    if (!copies[i].empty()) CompareWithMutool(copies[i], files[i].filename().string(), tally);
  std::printf("glyphs: %lld of %lld agree\n", static_cast<long long>(tally.Agree), static_cast<long long>(tally.Glyphs));
  std::printf("unicode: %lld of %lld agree\n", static_cast<long long>(tally.UnicodeAgree),
              static_cast<long long>(tally.UnicodeCompared));
  std::printf("vertical glyphs left out: ours %d, mutool %d\n", tally.VerticalOurs, tally.VerticalMutool);
  std::printf("glyphs compared within mutool's single-precision drift: %lld\n", static_cast<long long>(tally.Drifted));
  std::printf("%s\n", left_out.Line().c_str());
  std::sort(tally.PageDifferences.rbegin(), tally.PageDifferences.rend());
  for (size_t i = 0; i < tally.PageDifferences.size() && i < 10; ++i)
    std::printf("  %lld differences: %s\n", static_cast<long long>(tally.PageDifferences[i].first),
                tally.PageDifferences[i].second.c_str());
  const auto sums = SummedShardFigures("renderer-mutool", GetParam(), MutoolShards,
                                       {tally.Agree, tally.Glyphs, tally.UnicodeAgree, tally.UnicodeCompared});
  if (!sums) return;
  const std::vector<int64_t>& s = *sums;
  std::printf("all shards: glyphs: %lld of %lld agree; unicode: %lld of %lld agree\n", (long long)s[0],
              (long long)s[1], (long long)s[2], (long long)s[3]);
  ASSERT_GT(s[1], 0);
  EXPECT_GE(s[0], s[1] * 98 / 100);
  EXPECT_GE(s[2], s[3] * 97 / 100);
}

INSTANTIATE_TEST_SUITE_P(Shards, RendererMutool, ::testing::Range(0, MutoolShards));

// One string of 40,000 glyphs: mutool's x drifts by up to 2.5 points past the 10,000th. Compared within
// the drift its single precision allows, every glyph agrees.
TEST(RendererMutoolPrecision, GlyphsFarAlongALongStringAgreeWithinTheDrift) {
  if (RunProgram({"mutool", "-v"}, true).ExitCode < 0) GTEST_SKIP() << "no mutool";
  const fs::path file = ScratchDir("render_mutool_long_string") / "long.pdf";
  std::ofstream(file, std::ios::binary) << OnePagePdf("BT /F1 1 Tf 10 50 Td (" + std::string(40000, 'i') + ") Tj ET",
                                                      "<< /Font << /F1 5 0 R >> >>",
                                                      {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  TMutoolTally tally;
  CompareWithMutool(file.string(), "long.pdf", tally);
  EXPECT_GT(tally.Drifted, 0);
  EXPECT_EQ(tally.Glyphs, 40000);
  EXPECT_EQ(tally.Agree, tally.Glyphs);
}

}  // namespace
}  // namespace vl::test
