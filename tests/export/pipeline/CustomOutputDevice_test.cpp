#include "DeviceFixture.h"

namespace vl::test {

class DeviceLifeCycle : public DeviceFixture {
 protected:
  // Starts the output document and the page as the export driver does.
  void StartPage(int32_t APageNo = 1) {
    Device.GetPage().NextPage(APageNo, 3, false);
    BeginPage();
  }
  std::vector<std::string> CallsAfterSetUp() {
    return std::vector<std::string>(Device.Calls.begin() + 1, Device.Calls.end());
  }
};

TEST_F(DeviceLifeCycle, APageWithNothingDrawnIsWrittenWithoutRegions) {
  Device.StartDocument();
  StartPage();
  Device.EndPage(0);
  Device.EndDocument();
  EXPECT_EQ(CallsAfterSetUp(), (std::vector<std::string>{"BeginDocument", "BeginPage 1", "Margin", "RegionListBefore",
                                                         "RegionListAfter", "EndPage 1", "EndDocument"}));
}

TEST_F(DeviceLifeCycle, AnnotationsAreHandedOverInZOrder) {
  StartPage();
  for (int32_t z : {5, 2, 9})
    Objects().FAnnotationList->AddAnnotation(TGraphicAnnotationType::gatSquare, TWidgetFieldType{}, {10, 10, 20, 20},
                                             z, nullptr, nullptr);
  Device.EndPage(0);
  EXPECT_EQ(Device.AnnotationZOrders, (std::vector<int32_t>{2, 5, 9}));
}

TEST_F(DeviceLifeCycle, NestedWriterSectionsSubdivideTheCurrentStep) {
  std::vector<int32_t> reported;
  auto progress = std::make_shared<TPdfProgressObject>();
  progress->SetOnProgressDetail([&](TObject*, int32_t Percent, bool&) { reported.push_back(Percent); });
  Device.SetProgress(progress);
  Device.WriterProgressInitialize(4);
  Device.WriterProgressSectionStep();
  Device.WriterProgressSectionStep();
  Device.WriterProgressSectionBegin(10);
  for (int i = 0; i < 6; ++i) Device.WriterProgressSectionStep();
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front(), 0);
  EXPECT_EQ(reported.back(), 37);
  Device.WriterProgressSectionEnd();
  Device.WriterProgressSectionStep();
  EXPECT_EQ(reported.back(), 50);
  progress->SetAbortFlag();
  EXPECT_FALSE(Device.WriterProgressSectionStep());
}

TEST_F(DeviceLifeCycle, PreprocessingAlwaysDiscardsDuplicatesAndBuildsWordsOfProcessedText) {
  Device.InitPreprocessing(TStructureAnalyze::saNone, {TOutputType::otText}, true, true);
  const TListProcesses flags = Objects().FListProcesses;
  EXPECT_TRUE(flags.Contains(TListProcess::lpTextDiscardDuplicated));
  EXPECT_TRUE(flags.Contains(TListProcess::lpPathDiscardDuplicated));
  EXPECT_TRUE(flags.Contains(TListProcess::lpTextBuildWords));
  EXPECT_TRUE(flags.Contains(TListProcess::lpTextCheckRotation));
  EXPECT_TRUE(flags.Contains(TListProcess::lpImageConcat));
  EXPECT_TRUE(Device.GetPage().GetOutputTypes().Contains(TOutputType::otGroup));
  EXPECT_TRUE(Device.GetPage().GetOutputTypes().Contains(TOutputType::otText));
  EXPECT_EQ(Device.GetPage().GetStructureAnalyze(), TStructureAnalyze::saNone);
  Device.SetRenderText(false);
  Device.InitPreprocessing(TStructureAnalyze::saNone, {}, false, true);
  EXPECT_FALSE(Objects().FListProcesses.Contains(TListProcess::lpTextBuildWords));
  EXPECT_FALSE(Objects().FListProcesses.Contains(TListProcess::lpTextCheckRotation));
  EXPECT_TRUE(Objects().FListProcesses.Contains(TListProcess::lpTextDiscardDuplicated));
}

TEST_F(DeviceLifeCycle, AScannedPageTakenForOcrIsBegunOnceAndEndedOnce) {
  std::vector<int32_t> asked;
  Device.SetOnScannedPage([&](TObject*, int32_t APageIndex, bool& Aborted) {
    asked.push_back(APageIndex);
    Aborted = true;
  });
  Device.BeginPass(TRenderPass::rpFirstPass);
  StartPage(2);
  Device.EndPage(1);
  EXPECT_EQ(Device.GetPassNo(), TRenderPass::rpScannedPage);
  StartPage(2);
  Device.EndPage(1);
  EXPECT_EQ(asked, (std::vector<int32_t>{2}));
  EXPECT_EQ(CallsAfterSetUp(), (std::vector<std::string>{"BeginPass 0", "BeginPage 1", "Margin", "RegionListBefore",
                                                         "RegionListAfter", "EndPage 1"}));
}

// Neither recognition nor tracing finds anything on a page without an image.
TEST_F(DeviceLifeCycle, APageWithoutAnImageIsNotTakenForAScan) {
  bool asked = false;
  Device.SetOnScannedPage([&](TObject*, int32_t, bool& Aborted) { asked = Aborted = true; });
  Device.BeginPass(TRenderPass::rpFirstPass);
  StartPage(1);
  Device.EndPage(0);
  EXPECT_FALSE(asked);
  EXPECT_EQ(Device.GetPassNo(), TRenderPass::rpFirstPass);
}

TEST_F(DeviceLifeCycle, EveryPageStartsWithTheExportersStructureAnalysis) {
  Device.InitPreprocessing(TStructureAnalyze::saTaggedPdf, {}, false, false);
  StartPage(1);
  Device.GetPage().SetStructureAnalyze(TStructureAnalyze::saNone);  // as a page made one segment does
  Device.EndPage(0);
  StartPage(2);
  EXPECT_EQ(Device.GetPage().GetStructureAnalyze(), TStructureAnalyze::saTaggedPdf);
}

TEST_F(DeviceLifeCycle, ACancelledPageIsNeitherWrittenNorEnded) {
  StartPage();
  Device.GetProgress()->SetAbortFlag();
  Device.EndPage(0);
  EXPECT_EQ(CallsAfterSetUp(), (std::vector<std::string>{"BeginPage 1"}));
}

TEST_F(DeviceLifeCycle, DeviceMessagesNameTheDocument) {
  Device.SetOriginalFileName(u"a.pdf");
  Device.AddDeviceMessage(u"Seite 1 enthält nur ein Bild");
  ASSERT_EQ(Device.GetDeviceMessages().size(), 1u);
  EXPECT_EQ(Device.GetDeviceMessages()[0], u"Datei 'a.pdf':\r\nSeite 1 enthält nur ein Bild");
}

TEST_F(DeviceLifeCycle, FontOptionsChangeNothingWhenTextIsNotProcessed) {
  const UnicodeString before = Device.TextState().GetDefaultFont();
  Device.SetRenderText(false);
  Device.SetTextFontOptions(false, u"Courier");
  EXPECT_EQ(Device.TextState().GetDefaultFont(), before);
  Device.SetRenderText(true);
  Device.SetTextFontOptions(false, u"Courier");
  EXPECT_EQ(Device.TextState().GetDefaultFont(), u"Courier");
  EXPECT_FALSE(Device.TextState().GetUseOrginalFontName());
}

}  // namespace vl::test
