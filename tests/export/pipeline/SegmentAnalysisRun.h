#pragma once
// Runs documents through the export job with the recording exporter in the text-flow
// configuration of the text export, and at the end of each page analyses it as the page analyzer
// does: builder, merges, classifier. What each page's segments hold is recorded by word.
#include <cctype>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "analysis/Graphic.Segment.Classifier.h"
#include "analysis/Graphic.SegmentBuilder.Normal.h"
#include "analysis/Graphic.SegmentBuilder.Tagged.h"
#include "JobFixture.h"

namespace vl::test {

struct TAnalysedSegment {
  TOutputType OutputType = TOutputType::otNone;
  TPdfRect Rect;
  std::vector<std::string> Words;
  TSegmentExtractionType ExtractionType = TSegmentExtractionType::setNone;
  TColor BackgroundColor = clNone;
};
using TAnalysedPage = std::vector<TAnalysedSegment>;

inline const TOutputTypes kTextFlowTypes{TOutputType::otHeader, TOutputType::otFooter, TOutputType::otText,
                                         TOutputType::otBackground, TOutputType::otColumn, TOutputType::otGroup};

// The letters, digits and slashes of a text, cut at everything else.
inline std::vector<std::string> WordsOf(const UnicodeString& AText) {
  std::vector<std::string> words;
  std::string word;
  for (char c : StringToUTF8(AText) + " ") {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// The seconds spent building and merging segments and classifying them, summed over pages.
struct TAnalysisSeconds {
  double Segmentation = 0, Classification = 0;
};

// Adds the seconds since AStart to ASum and restarts the clock.
inline void AddSecondsSince(std::chrono::steady_clock::time_point& AStart, double& ASum) {
  const auto now = std::chrono::steady_clock::now();
  ASum += std::chrono::duration<double>(now - AStart).count();
  AStart = now;
}

// Builds, merges and classifies the page's segments as the page analyzer does; without AMerge the
// segments stay as the builder cut them. ASeconds, when given, receives the time of both steps.
inline TAnalysedPage AnalysePage(TGraphicPage& APage, bool AMerge, TAnalysisSeconds* ASeconds = nullptr) {
  TAnalysedPage result;
  if (!APage.GetGraphicObjects()->PreprocessLists(APage.GetOutputFormat(), APage.FPageRect)) return result;
  auto clock = std::chrono::steady_clock::now();
  double segmentation = 0, classification = 0;
  TPdfSegmentList segments;
  segments.SetGraphicPage(&APage);
  segments.SetPageRotation(APage.GetRotation());
  bool tagged = APage.FStructureAnalyze == TStructureAnalyze::saTaggedPdf && APage.FPageStructTree->GetCount() > 0;
  const auto build = [&](bool ATagged) {
    std::unique_ptr<TCustomSegmentBuilder> builder;
    if (ATagged)
      builder = std::make_unique<TTaggedPDFSegmentBuilder>();
    else
      builder = std::make_unique<TNormalSegmentBuilder>();
    builder->Initialize(&APage, &segments);
    builder->Execute();
    if (AMerge) builder->Merge();
  };
  build(tagged);
  if (tagged && APage.FStructureAnalyze == TStructureAnalyze::saNone) tagged = false;
  if (tagged && segments.GetCount() == 0) {
    tagged = false;
    build(false);
  }
  AddSecondsSince(clock, segmentation);
  if (AMerge && segments.GetCount() > 0 && APage.FStructureAnalyze != TStructureAnalyze::saNone) {
    auto classifier = CreateClassifier(tagged);
    classifier->Initialize(&APage, &segments);
    classifier->Execute();
    classifier->Merge();
  }
  AddSecondsSince(clock, classification);
  if (ASeconds) {
    ASeconds->Segmentation += segmentation;
    ASeconds->Classification += classification;
  }
  for (int32_t i = 0; i < segments.GetCount(); ++i) {
    TPdfCustomSegment& segment = *segments.GetList(i);
    TAnalysedSegment info{segment.GetOutputType(), segment.GetDimRect(), {}, segment.FExtractionType,
                          segment.FBackgroundColor};
    for (TCustomGraphic* item : segment.FList)
      if (item->FGraphicType == TGraphicType::gtText)
        for (const std::string& word : WordsOf(static_cast<TPdfText*>(item)->FText)) info.Words.push_back(word);
    result.push_back(std::move(info));
  }
  return result;
}

// The analysed pages of one document run through the export job with the structure analysis
// given; the exporter itself then has nothing left to write.
inline std::vector<TAnalysedPage> AnalyseDocument(const std::filesystem::path& APdf, TStructureAnalyze AAnalysis,
                                                  const std::filesystem::path& AOut, bool AMerge = true,
                                                  bool* ASucceeded = nullptr, TAnalysisSeconds* ASeconds = nullptr) {
  std::vector<TAnalysedPage> pages;
  TExportProducer producer;
  UseRecordingExporter(producer, false, [&pages, AAnalysis, AMerge, ASeconds](TRecordingExporter& ADevice) {
    ADevice.InitPreprocessing(AAnalysis, kTextFlowTypes, false, false);
    ADevice.OnPageEnd = [&pages, AMerge, ASeconds](TRecordingExporter& AExporter) {
      pages.push_back(AnalysePage(AExporter.GetPage(), AMerge, ASeconds));
      AExporter.GetPage().GetGraphicObjects()->Clear();
    };
  });
  producer.GetSettings().PromptReplace = false;
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  producer.GetInputFiles().Add(UTF8ToString(APdf.string()));
  const bool succeeded = producer.Execute();
  if (ASucceeded) *ASucceeded = succeeded;
  return pages;
}

}  // namespace vl::test
