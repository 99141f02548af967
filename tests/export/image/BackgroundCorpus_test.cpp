// The page background an exporter asks for, over the first pages of the corpus: each comes in the
// page's size, and on pages without words it looks as pdftoppm draws the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PageComparison.h"
#include "TestSupport.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "export/pipeline/WordCompare.h"
#include "pdf/core/PDF.Document.h"
#include "render/PdfImageParams.h"
#include "render/PdfRender.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

constexpr int CorpusBackgroundShards = 8;
constexpr int32_t BackgroundPagesPerFile = 3;

// Asks for the background with images at scale 1 and keeps it; collects nothing else.
class TBackgroundDevice : public TCustomOutputDevice {
 public:
  TBackgroundDevice() {
    // The page itself is only interpreted: the background's own device draws it.
    FFillObjectLists = false;
    FProcessText = false;
    FProcessImages = false;
    FRenderImages = false;
    RenderShadings = TPdfShadingRenderType::srtNone;
    RenderPatterns = TPdfPatternRenderType::prtNone;
  }
  int32_t Backgrounds = 0;
  TBitmap32 Background;

  bool DoPaintBackgroundImage(TBackgroundImageRenderOptions& ARenderOptions, float& AScaleFactor) override {
    ARenderOptions = {TBackgroundImageRenderOption::brImages};
    AScaleFactor = 1.0f;
    return true;
  }
  void DrawBitmap(TPSGraphicState&, TBitmap32& Image, const TPdfImageParams& ImageParams) override {
    if (!ImageParams.GetIsBackground()) return;
    ++Backgrounds;
    Background.Assign(Image);
  }
  UnicodeString GetOutputFileExtension() override { return u".none"; }
};

// pdftotext's words per page (from 1), of all pages at once.
std::vector<size_t> WordsPerPage(const std::filesystem::path& AFile) {
  const TProgramResult text =
      RunReferenceTool({"pdftotext", "-cropbox", "-enc", "UTF-8", AFile.string(), "-"}, AFile);
  std::vector<size_t> counts;
  if (text.ExitCode != 0) return counts;
  for (const std::string& page : SplitPages(text.Output)) counts.push_back(Words(page).size());
  return counts;
}

class BackgroundCorpus : public ::testing::TestWithParam<int> {};

TEST_P(BackgroundCorpus, corpus_backgrounds_agree_with_pdftoppm) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  int64_t compared = 0, agree = 0, backgrounds = 0, sized = 0, zero_boxes = 0;
  for (const std::filesystem::path& file : CorpusShard(GetParam(), CorpusBackgroundShards)) {
    TPdfDocument document;
    if (!document.OpenDocument(UTF8ToString(file.string()), true)) continue;
    const std::vector<size_t> words = WordsPerPage(file);
    const int32_t pages = std::min(document.GetPageCount(), BackgroundPagesPerFile);
    for (int32_t page = 0; page < pages; ++page) {
      TBackgroundDevice device;
      TPdfRenderer renderer(&device, document.GetPdfObjectManager(), document.GetPdfFontManager());
      RenderPdfPage(document, page, renderer, device);
      TRgbImage reference;
      // A single pixel is what pdftoppm draws of a page whose box it could not read.
      if (!PdftoppmPage(file, page + 1, 72, reference) || (reference.Width == 1 && reference.Height == 1)) continue;
      const TPageDifference difference = ComparePages(RgbOfBitmap(device.Background), reference);
      // A page without content gets no background; every other one gets one, in the page's size.
      if (device.Backgrounds == 0) continue;
      ++backgrounds;
      // Such a page is 3 by 3 units; its pixels have no reference.
      const bool zero_box = !difference.SizeAgrees && ReferenceOfAZeroBox(reference, file, page + 1, 72);
      zero_boxes += zero_box;
      const bool in_size = zero_box ? std::abs(device.Background.GetWidth() - 3) <= 1 &&
                                          std::abs(device.Background.GetHeight() - 3) <= 1
                                    : difference.SizeAgrees;
      if (device.Backgrounds == 1 && in_size)
        ++sized;
      else
        std::printf("  %s page %d: %d background(s) of %d x %d, pdftoppm's %d x %d\n", file.filename().string().c_str(),
                    page + 1, device.Backgrounds, device.Background.GetWidth(), device.Background.GetHeight(),
                    reference.Width, reference.Height);
      if (zero_box || static_cast<size_t>(page) >= words.size() || words[static_cast<size_t>(page)] > 0) continue;
      ++compared;
      if (difference.SizeAgrees && difference.Pixels > 0 && difference.Mean <= 6)
        ++agree;
      else if (std::getenv("VELLICOR_RENDER_REPORT"))
        std::printf("  %s page %d: %s\n", file.filename().string().c_str(), page + 1,
                    DescribeDifference(difference).c_str());
    }
  }
  std::printf("shard %d: backgrounds: %lld of %lld agree; in the page's size: %lld of %lld\n%s\n", GetParam(),
              static_cast<long long>(agree), static_cast<long long>(compared), static_cast<long long>(sized),
              static_cast<long long>(backgrounds), left_out.Line().c_str());
  std::printf("pages whose media box is four zeros, held to 3 by 3 (pdftoppm draws Letter): %lld\n",
              static_cast<long long>(zero_boxes));
  const auto sums =
      SummedShardFigures("background_corpus", GetParam(), CorpusBackgroundShards, {agree, compared, sized, backgrounds});
  if (!sums) return;
  std::printf("backgrounds: %lld of %lld agree\nbackgrounds in the page's size: %lld of %lld\n",
              static_cast<long long>((*sums)[0]), static_cast<long long>((*sums)[1]),
              static_cast<long long>((*sums)[2]), static_cast<long long>((*sums)[3]));
  // The bar of the page renderer itself on the same kind of pages; the share has 23 of 38.
  const int floor = WalkFloor(65, 58);
  EXPECT_GE((*sums)[0] * 100, (*sums)[1] * floor) << "fewer than " << floor << " % of the backgrounds agree";
  EXPECT_EQ((*sums)[2], (*sums)[3]) << "backgrounds not in the page's size";
}

INSTANTIATE_TEST_SUITE_P(Shards, BackgroundCorpus, ::testing::Range(0, CorpusBackgroundShards));

}  // namespace
}  // namespace vl::test
