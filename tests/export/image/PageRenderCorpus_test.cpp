// The first pages of the corpus rendered at 72 dpi against pdftoppm. Pages with images, patterns or
// shadings are counted apart, under a bar of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>

#include "CorpusPageGroups.h"
#include "PageComparison.h"
#include "TestSupport.h"
#include "export/image/PDF.PageRender.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.Stream.h"

namespace vl::test {
namespace {

// Renders the first pages of the corpus files in a shard and adds each page's mean difference from
// pdftoppm to one of two groups, plain or apart. Files that do not open, pages pdftoppm cannot
// draw and pages whose images cannot be listed enter neither. After the walk the shard flattens
// both groups into one row of numbers for SummedShardFigures, and the bars are checked on the sums
// that come back, not on the shard's own pages.
constexpr int CorpusRenderShards = 8;
constexpr int PagesPerFile = 3;

class PageRenderCorpus : public ::testing::TestWithParam<int> {};

TEST_P(PageRenderCorpus, corpus_pages_agree_with_pdftoppm) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  TGroupFigures plain, apart;
  for (const std::filesystem::path& file : CorpusShard(GetParam(), CorpusRenderShards)) {
    TPdfDocument document;
    if (!document.OpenDocument(UTF8ToString(file.string()), true)) continue;
    const int32_t pages = std::min(document.GetPageCount(), PagesPerFile);
    for (int32_t page = 0; page < pages; ++page) {
      TRgbImage reference;
      if (!PdftoppmPage(file, page + 1, 72, reference)) continue;
      const std::optional<bool> images = ListsImages(file, page + 1);
      if (!images) continue;
      TPdfPageRender render(&document);
      render.FShadingRenderType = TPdfShadingRenderType::srtImage;
      render.FPatternRenderType = TPdfPatternRenderType::prtImage;
      TBitmap32 ours;
      // Set before the try, so a page whose resources cannot be read or whose rendering throws
      // still has a group. Such a page is compared with whatever the bitmap holds and is not
      // dropped.
      bool special = *images;
      try {
        std::set<TPdfBaseObject*> visited;
        TPdfObjPageAttributes* attributes = document.GetPages()->GetPageAttributes(page);
        special = special ||
                  UsesPatternsOrShadings(dynamic_cast<TPdfDictionary*>(attributes->LookupInheritableAndResolve(u"Resources")),
                                         visited, 0);
        render.Render(page, ours, false, 72);
      } catch (const std::exception&) {
      }
      const TRgbImage rgb = RgbOfBitmap(ours);
      const TPageDifference difference = ComparePages(rgb, reference);
      // 255 is the largest difference an 8-bit channel can show, so a page of the wrong size, or
      // with nothing to compare, counts as the worst case.
      const double mean = difference.SizeAgrees && difference.Pixels > 0 ? difference.Mean : 255;
      (special ? apart : plain).Add(mean);
      if (mean > 6 && std::getenv("VELLICOR_RENDER_REPORT"))
        std::printf("  %s page %d: %s%s\n", file.filename().string().c_str(), page + 1,
                    DescribeDifference(difference).c_str(), special ? " (apart)" : "");
      // Both renderings of each such page, to look at.
      if (const char* dump = std::getenv("VELLICOR_RENDER_DUMP"); mean > 6 && dump) {
        const std::string stem = file.stem().string() + "-" + std::to_string(page + 1);
        WritePpm(std::filesystem::path(dump) / (stem + "-ours.ppm"), rgb);
        WritePpm(std::filesystem::path(dump) / (stem + "-reference.ppm"), reference);
      }
    }
  }
  std::printf("%s\n", left_out.Line().c_str());
  std::vector<int64_t> figures;
  plain.AppendTo(figures);
  apart.AppendTo(figures);
  const auto sums = SummedShardFigures("page_render_corpus", GetParam(), CorpusRenderShards, figures);
  if (!sums) return;
  // Each group fills MeanBins + 2 numbers and plain was appended first, so apart starts at that
  // offset; the reads must keep the order of the AppendTo calls.
  const TGroupFigures allPlain = TGroupFigures::From(*sums, 0), allApart = TGroupFigures::From(*sums, MeanBins + 2);
  allPlain.Print("without images, patterns or shadings:");
  allApart.Print("with images, patterns or shadings:");
  // 67 % and 64 % of the pages of the whole corpus agree, 65 % and 54 % of the share's; the bars catch
  // a fall.
  const int plainFloor = WalkFloor(65, 60), apartFloor = WalkFloor(60, 50);
  // Cross-multiplied to stay in whole numbers: with a floor of 65, 130 of 200 pages pass and 129
  // fail. With no pages both sides are 0 and the bar holds.
  EXPECT_GE(allPlain.Within * 100, allPlain.Pages * plainFloor) << "fewer than " << plainFloor << " % of the pages agree";
  EXPECT_GE(allApart.Within * 100, allApart.Pages * apartFloor)
      << "fewer than " << apartFloor << " % of the pages with images, patterns or shadings agree";
}

INSTANTIATE_TEST_SUITE_P(Shards, PageRenderCorpus, ::testing::Range(0, CorpusRenderShards));

}  // namespace
}  // namespace vl::test
