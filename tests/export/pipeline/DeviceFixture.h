#pragma once
// A recording exporter on a begun page of a small document, driven call by call as the renderer
// would drive it.
#include <gtest/gtest.h>

#include <memory>

#include "RecordingExporter.h"
#include "TestSupport.h"
#include "render/PS.GraphicState.h"
#include "render/RenderPage.h"
#include "render/TestFonts.h"

namespace vl::test {

class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Document = OpenPdfText(OnePagePdf(""), ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) /
                                               "page.pdf");
    ASSERT_NE(Document, nullptr);
    Device.SetDocument(Document.get());
    Device.SetPageIndex(0);
    Device.InitPreprocessing(TStructureAnalyze::saNone, {TOutputType::otText}, false, false);
  }

  // Begins the page (200 x 100) with the given /Rotate.
  void BeginPage(int32_t ARotate = 0) {
    const TBounds box{0, 0, 200, 100};
    State = std::make_unique<TPSGraphicState>(box, ARotate, 1, 1);
    const bool turned = ARotate == 90 || ARotate == 270;
    Device.SetPageClipRect({0, 0, turned ? 100.0 : 200.0, turned ? 200.0 : 100.0});
    Device.BeginPage(*State, box, ARotate, 1, 1);
  }

  // The font (none for the default) at the size, as Tf sets it.
  void SetFont(std::shared_ptr<IFontItem> AFont, double ASize) {
    State->SetFont(std::move(AFont), ASize);
    Device.UpdateFont(*State);
    Device.UpdateTextMat(*State);
  }

  void Draw(double X, double Y, int32_t AUnicode, int32_t AWidth = 500) {
    Device.DrawChar(*State, X, Y, AUnicode, 1, AUnicode, AWidth);
  }

  TGraphicObjects& Objects() { return *Device.GetPage().GetGraphicObjects(); }
  TPdfTextList& Chars() { return *Objects().FCharList; }

  std::unique_ptr<TPdfDocument> Document;
  TRecordingExporter Device;
  std::unique_ptr<TPSGraphicState> State;
};

}  // namespace vl::test
