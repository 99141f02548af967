#pragma once
// Small documents rendered into bitmaps, and pixel access for the checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "export/image/PDF.PageRender.h"
#include "platform/PdfProgress.h"
#include "render/RenderPage.h"

namespace vl::test {

inline int Red(TColor32 c) { return (c >> 16) & 0xFF; }
inline int Green(TColor32 c) { return (c >> 8) & 0xFF; }
inline int Blue(TColor32 c) { return c & 0xFF; }
inline int Alpha(TColor32 c) { return c >> 24; }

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
    TPdfPageRender(document.get()).Render(0, *bitmap, ATransparent, ADpi);
    return bitmap;
  }

  std::unique_ptr<TBitmap32> RenderContent(const std::string& AContent, const std::string& AResources = "<< >>",
                          const std::vector<std::string>& AMore = {}, bool ATransparent = false) {
    return Render(BoxPagePdf(AContent, AResources, AMore), 72, ATransparent);
  }
};

}  // namespace vl::test
