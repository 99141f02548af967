// The page-image export of the corpus through the program: the first three pages of every file as
// PNG at 72 dpi, each checked by pngcheck, equal to the page renderer's bitmap where the page has no
// annotations, and compared with pdftoppm.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "CorpusPageGroups.h"
#include "PageComparison.h"
#include "TestSupport.h"
#include "export/image/PDF.PageRender.h"
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "raster/Bitmap32ImageConv.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// The number of test instances the corpus is divided among. It is used for the shard selection,
// the summing and the instantiation, which have to agree.
constexpr int PageImageShards = 8;
constexpr int PageImagePagesPerFile = 3;

// The sizes are compared first because the pixel count is taken from A alone and then used to read
// both buffers. The match is exact, alpha included.
bool SamePagePixels(TBitmap32& A, TBitmap32& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return false;
  const size_t n = static_cast<size_t>(A.GetWidth()) * static_cast<size_t>(A.GetHeight());
  return std::equal(A.GetBits(), A.GetBits() + n, B.GetBits());
}

// A page with no annotation list and one with an empty list both count as unannotated.
bool HasAnnotations(TPdfObjPageAttributes& APage) {
  IAnnotations* annotations = APage.GetAnnotations();
  return annotations && annotations->GetCount() > 0;
}

class PageImagesCorpus : public ::testing::TestWithParam<int> {};

TEST_P(PageImagesCorpus, corpus_page_images_agree_with_the_renderer_and_pdftoppm) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  // Each shard has a directory of its own, since the loop below empties it for every file and
  // would otherwise delete the output of a shard running at the same time.
  const fs::path out = ScratchDir("page_images_corpus_" + std::to_string(GetParam()));
  // Pages with annotations, images, patterns or shadings are counted apart; only the plain group
  // has to meet a limit against pdftoppm.
  TGroupFigures plain, apart;
  int64_t files = 0, agreeing = 0;
  for (const fs::path& file : CorpusShard(GetParam(), PageImageShards)) {
    // Opened as the export job opens it for page images.
    TPdfDocument document;
    TFontManagerConfig fonts;
    fonts.ExtractSubsets = fonts.InstallFonts = true;
    document.SetFontManagerConfig(fonts);
    document.SetDisplayProfileFilename(u"sRGB");
    if (!document.OpenDocument(UTF8ToString(file.string()), true)) continue;
    document.GetPages()->InitPageTree();
    const int32_t count = document.GetPageCount(), pages = std::min(count, PageImagePagesPerFile);
    // Without this, a page image left by the previous file could be taken for one of this file.
    fs::remove_all(out);
    const TProgramResult exported =
        RunProgram({VELLICOR_PROGRAM, "--export", "--format", "thumb", "--tiff-density", "72", "--pages",
                    "1-" + std::to_string(PageImagePagesPerFile), "--overwrite", "yes", "--quiet", "-o", out.string(),
                    file.string()},
                   true, "/dev/null");
    // A document whose permissions forbid copying its content is not exported at all.
    if (exported.Output.find("Kennwort ungültig oder Zugriff nicht erlaubt.") != std::string::npos) continue;
    for (int32_t page = 0; page < pages; ++page) {
      TRgbImage reference;
      // A page for which there is no reference picture drops out of both comparisons.
      if (!PdftoppmPage(file, page + 1, 72, reference)) continue;
      const std::string stem = file.stem().string();
      // The suffix depends on the page count of the whole document, not on how many pages are
      // exported: a one-page file gives name.png, the first page of a longer one name_SEITE1.png.
      const fs::path png = out / (count == 1 ? stem + ".png" : stem + "_SEITE" + std::to_string(page + 1) + ".png");
      TBitmap32 ours;
      // Evaluated left to right, so a file is loaded only if it exists and pngcheck accepts it.
      // Otherwise the bitmap stays empty.
      const bool written = fs::exists(png) && RunProgram({"pngcheck", "-q", png.string()}).ExitCode == 0 &&
                           TBitmap32ImageConv().LoadFromFile(UTF8ToString(png.string()), ours);
      TPdfObjPageAttributes& attributes = *document.GetPages()->GetPageAttributes(page);
      std::set<TPdfBaseObject*> visited;
      const bool annotated = HasAnnotations(attributes);
      const std::optional<bool> images = ListsImages(file, page + 1);
      if (!images) continue;
      const bool special =
          annotated || *images ||
          UsesPatternsOrShadings(dynamic_cast<TPdfDictionary*>(attributes.LookupInheritableAndResolve(u"Resources")),
                                 visited, 0);
      if (!annotated) {
        TBitmap32 rendered;
        TPdfPageRender render(&document);
        render.FShadingRenderType = TPdfShadingRenderType::srtImage;
        render.FPatternRenderType = TPdfPatternRenderType::prtImage;
        try {
          render.Render(page, rendered, false, 72);
        } catch (const std::exception&) {
        }
        ++files;
        // Where no usable image was written, the page still agrees if the renderer left its bitmap
        // empty too, as it does when it refuses a page for its size. This is why the exception
        // above is swallowed.
        const bool same = written ? SamePagePixels(ours, rendered) : rendered.Empty();
        agreeing += same;
        if (!same) std::printf("  %s page %d differs from the renderer\n", file.filename().string().c_str(), page + 1);
        // The renderer's bitmap beside the page file, to look at.
        if (const char* dump = std::getenv("VELLICOR_RENDER_DUMP"); !same && dump) {
          TBitmap32ImageConv conv;
          conv.FConvConfig.ImageFormat = TImageFormat::ifPng;
          conv.SaveToFile(rendered, UTF8ToString((fs::path(dump) / (png.stem().string() + "-renderer.png")).string()));
          if (written) fs::copy_file(png, fs::path(dump) / png.filename(), fs::copy_options::overwrite_existing);
        }
      }
      // A page without a usable image is compared as an empty bitmap; a size mismatch or zero
      // pixels enters the statistics as 255, the worst mean, so failed pages are not left out.
      const TPageDifference difference = ComparePages(RgbOfBitmap(ours), reference);
      (special ? apart : plain).Add(difference.SizeAgrees && difference.Pixels > 0 ? difference.Mean : 255);
    }
  }
  std::printf("%s\n", left_out.Line().c_str());
  // The order is fixed by the reading side below: the two file counts at 0 and 1, then the plain
  // group from 2, then the other group, MeanBins + 2 places further on.
  std::vector<int64_t> figures{files, agreeing};
  plain.AppendTo(figures);
  apart.AppendTo(figures);
  const auto sums = SummedShardFigures("page_images_corpus", GetParam(), PageImageShards, figures);
  // The limits apply to the summed figures and not to one shard's share, so without sums there is
  // nothing to judge.
  if (!sums) return;
  std::printf("page files: %lld of %lld files agree\n", static_cast<long long>((*sums)[1]),
              static_cast<long long>((*sums)[0]));
  const TGroupFigures allPlain = TGroupFigures::From(*sums, 2), allApart = TGroupFigures::From(*sums, 2 + MeanBins + 2);
  std::printf("page images: ");
  allPlain.Print("without annotations, images, patterns or shadings:");
  std::printf("page images: ");
  allApart.Print("with annotations, images, patterns or shadings:");
  // A page whose ICC image the page renderer's own road draws black, where the export draws it as
  // pdftoppm does, differs; so, once in a full parallel run, did a page that agreed when run alone.
  EXPECT_GE((*sums)[1] * 200, (*sums)[0] * 199) << "more than one page file in 200 differs from the renderer's bitmap";
  // Both limits multiply instead of dividing, which keeps them in integers and lets them hold for
  // zero pages: of 200 plain pages 130 must be within, and of 1000 page files 995 must agree.
  EXPECT_GE(allPlain.Within * 100, allPlain.Pages * 65) << "fewer than 65 % of the pages agree with pdftoppm";
}

// The end of Range is exclusive, so the parameters run from 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shards, PageImagesCorpus, ::testing::Range(0, PageImageShards));

// The 14 pages of tracemonkey in one TIFF: 14 directories of a multi-page document, each equal to the
// page's own PNG.
TEST(MultiPageTiffCorpus, corpus_tracemonkey_gives_one_tiff_of_fourteen_pages) {
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path file = CorpusDir() / "pdfjs" / "test_pdfs_tracemonkey.pdf";
  if (!fs::exists(file)) GTEST_SKIP() << "tracemonkey absent";
  const fs::path out = ScratchDir("multipage_tiff_corpus");
  // Both formats go into the same directory and differ by extension. A failed run ends the test at
  // once, as the checks below need the output of both.
  for (const char* format : {"tiff", "png"})
    ASSERT_EQ(RunProgram({VELLICOR_PROGRAM, "--export", "--format", "thumb", "--image-format", format, "--tiff-density",
                          "72", "--overwrite", "yes", "--quiet", "-o", out.string(), file.string()},
                         false, "/dev/null")
                  .ExitCode,
              0);
  const fs::path tiff = out / "test_pdfs_tracemonkey.tif";
  const std::string info = RunProgram({"tiffinfo", tiff.string()}).Output;
  int directories = 0;
  // The search resumes one character after each hit, so it moves on to the next heading and ends
  // at npos.
  for (size_t at = info.find("TIFF Directory"); at != std::string::npos; at = info.find("TIFF Directory", at + 1)) ++directories;
  EXPECT_EQ(directories, 14);
  for (int page = 0; page < 14; ++page) {
    // Page numbers inside the TIFF count from 0 but the PNG names count from 1, so directory 0
    // belongs to _SEITE1.
    EXPECT_NE(info.find("Page Number: " + std::to_string(page) + "-14"), std::string::npos) << page;
    const fs::path png = out / ("test_pdfs_tracemonkey_SEITE" + std::to_string(page + 1) + ".png");
    // The AE metric is the number of differing pixels, so "0" means identical pictures; null:
    // discards the difference image, and the bracketed index selects one page of the TIFF.
    const TProgramResult compared = RunProgram(
        {"compare", "-metric", "AE", tiff.string() + "[" + std::to_string(page) + "]", png.string(), "null:"}, true);
    EXPECT_EQ(compared.Output, "0") << page;
  }
  EXPECT_NE(info.find("Subfile Type: multi-page document"), std::string::npos);
  EXPECT_NE(info.find("Compression Scheme: LZW"), std::string::npos);
}

}  // namespace
}  // namespace vl::test
