#pragma once
// One-page fixture documents rendered on the recording device with the fake fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/PdfProgress.h"
#include "render/RecordingDevice.h"
#include "render/RenderPage.h"
#include "render/TestFonts.h"

namespace vl::test {

class TRenderFixture : public ::testing::Test {
 protected:
  TRecordingDevice device;
  std::shared_ptr<TFakeFontManager> fontManager = std::make_shared<TFakeFontManager>();
  std::shared_ptr<TPdfProgressObject> progress = std::make_shared<TPdfProgressObject>();
  std::vector<std::string> errors;
  std::unique_ptr<TPdfDocument> document;
  std::unique_ptr<TPdfRenderer> renderer;

  void SetUp() override {
    progress->SetOnError([this](TObject*, const UnicodeString& AText) { errors.push_back(StringToUTF8(AText)); });
  }

  // A one-byte font F1 and a two-byte font F2, both 500 units wide, in every resource dictionary.
  std::shared_ptr<TFakeFont> AddFonts() {
    fontManager->Fonts = std::make_shared<TFakeFonts>();
    auto one = std::make_shared<TFakeFont>();
    auto two = std::make_shared<TFakeFont>();
    two->CodeBytes = 2;
    fontManager->Fonts->Fonts[u"F1"] = one;
    fontManager->Fonts->Fonts[u"F2"] = two;
    return one;
  }

  // Renders the page; the message of the exception that ended it, else empty.
  std::string Render(const std::string& AContent, const std::string& AResources = "<< >>",
                     const std::vector<std::string>& AMore = {}, const std::string& APageEntries = "") {
    return Open(AContent, AResources, AMore, APageEntries) ? RenderOpened() : "not opened";
  }

  bool Open(const std::string& AContent, const std::string& AResources = "<< >>",
            const std::vector<std::string>& AMore = {}, const std::string& APageEntries = "") {
    static int counter = 0;
    const auto file = ScratchDir("render_fixture_" + std::to_string(getpid())) / ("page" + std::to_string(++counter) + ".pdf");
    document = OpenPdfText(OnePagePdf(AContent, AResources, AMore, APageEntries), file);
    return document != nullptr;
  }

  std::string RenderOpened() {
    renderer = std::make_unique<TPdfRenderer>(&device, document->GetPdfObjectManager(), fontManager);
    renderer->SetProgress(progress);
    return RenderPdfPage(*document, 0, *renderer, device);
  }

  size_t Count(const std::string& APrefix) const { return device.With(APrefix).size(); }

  // The index of the first line with the prefix, or the line count.
  size_t IndexOf(const std::string& APrefix) const {
    for (size_t i = 0; i < device.Lines.size(); ++i)
      if (device.Lines[i].compare(0, APrefix.size(), APrefix) == 0) return i;
    return device.Lines.size();
  }

  TPSGraphicState& State() { return *renderer->GetGraphicState(); }
};

}  // namespace vl::test
