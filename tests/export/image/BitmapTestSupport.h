#pragma once
// Small documents rendered into bitmaps, and pixel access for the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "export/image/PDF.Bitmap32OutputDevice.h"
#include "export/image/PDF.PageRender.h"
#include "platform/PdfProgress.h"
#include "render/RenderPage.h"

namespace vl::test {

inline int Red(TColor32 c) { return (c >> 16) & 0xFF; }
inline int Green(TColor32 c) { return (c >> 8) & 0xFF; }
inline int Blue(TColor32 c) { return c & 0xFF; }
inline int Alpha(TColor32 c) { return c >> 24; }
// Whether a pixel is white within two units in every channel.
inline bool IsWhite(TColor32 c) { return Red(c) >= 253 && Green(c) >= 253 && Blue(c) >= 253; }
// Painted: not white and not transparent.
inline bool Painted(TColor32 c) { return !IsWhite(c) && Alpha(c) > 0; }
// Painted pixels within the rectangle, right and bottom edges excluded.
inline int64_t PaintedIn(TBitmap32& B, TRect R) {
  int64_t n = 0;
  for (int32_t y = R.Top; y < R.Bottom; ++y)
    for (int32_t x = R.Left; x < R.Right; ++x) n += Painted(B.GetPixel(x, y)) ? 1 : 0;
  return n;
}
inline int MaxChannelDifference(TColor32 a, TColor32 b) {
  return std::max({std::abs(Red(a) - Red(b)), std::abs(Green(a) - Green(b)), std::abs(Blue(a) - Blue(b))});
}
// The largest channel difference between two bitmaps of one size; 256 when the sizes differ.
inline int MaxDifference(TBitmap32& A, TBitmap32& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return 256;
  int most = 0;
  for (int32_t y = 0; y < A.GetHeight(); ++y)
    for (int32_t x = 0; x < A.GetWidth(); ++x) most = std::max(most, MaxChannelDifference(A.GetPixel(x, y), B.GetPixel(x, y)));
  return most;
}

// A page of the given box, resources and content; the further objects from 5 on.
inline std::string BoxPagePdf(const std::string& AContent, const std::string& AResources = "<< >>",
                              const std::vector<std::string>& AMore = {}, const std::string& APageEntries = "",
                              const std::string& AMediaBox = "[0 0 200 100]") {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox " + AMediaBox + " /Resources " + AResources + " /Contents 4 0 R " +
          APageEntries + " >>",
      StreamObject("", AContent)};
  objects.insert(objects.end(), AMore.begin(), AMore.end());
  return BuildPdf(objects);
}

// An open document and what its progress channel reported.
class TBitmapFixture : public ::testing::Test {
 protected:
  std::unique_ptr<TPdfDocument> document;
  std::vector<std::string> errors;
  // Passed to the page renderer by Render.
  std::function<void(TBitmap32OutputDevice&)> onDeviceReady, onPageEnded;
  TPdfShadingRenderType shadingRenderType = TPdfShadingRenderType::srtNone;
  TPdfPatternRenderType patternRenderType = TPdfPatternRenderType::prtNone;

  bool Open(const std::string& APdf) {
    static int counter = 0;
    const auto file =
        ScratchDir("bitmap_fixture_" + std::to_string(getpid()) + "_" + std::to_string(++counter)) / "page.pdf";
    document = OpenPdfText(APdf, file);
    if (!document) return false;
    if (document->GetProgress())
      document->GetProgress()->SetOnError([this](TObject*, const UnicodeString& AText) {
        errors.push_back(StringToUTF8(AText));
      });
    return true;
  }

  // Page 0 at the resolution, opaque unless asked otherwise.
  std::unique_ptr<TBitmap32> Render(const std::string& APdf, int32_t ADpi = 72, bool ATransparent = false) {
    auto bitmap = std::make_unique<TBitmap32>();
    if (!Open(APdf)) {
      ADD_FAILURE() << "not opened";
      return bitmap;
    }
    TPdfPageRender render(document.get());
    render.FOnDeviceReady = onDeviceReady;
    render.FOnPageEnded = onPageEnded;
    render.FShadingRenderType = shadingRenderType;
    render.FPatternRenderType = patternRenderType;
    render.Render(0, *bitmap, ATransparent, ADpi);
    return bitmap;
  }

  std::unique_ptr<TBitmap32> RenderContent(const std::string& AContent, const std::string& AResources = "<< >>",
                          const std::vector<std::string>& AMore = {}, bool ATransparent = false) {
    return Render(BoxPagePdf(AContent, AResources, AMore), 72, ATransparent);
  }
};

}  // namespace vl::test
