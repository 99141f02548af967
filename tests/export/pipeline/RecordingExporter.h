#pragma once
// A test exporter on the device base in the page-layout configuration of the text export (no
// structure analysis, text lines, top-left order, white text made black, words joined): it
// records every hook call and the text lines of each page, and its file is a dump of those lines.
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "graphic/TextRegions.h"
#include "platform/KV_Strings.h"

namespace vl::test {

// The calls of every recording exporter a job freed, in order.
inline std::vector<std::string>& RecordedJobCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// The document page numbers begun by recording exporters, in order.
inline std::vector<int32_t>& RecordedDocPages() {
  static std::vector<int32_t> pages;
  return pages;
}

class TRecordingExporter : public TCustomOutputDevice {
 public:
  TRecordingExporter() { FOutputFormat = TPdfOutputFormat::ofTxt; }
  ~TRecordingExporter() override {
    RecordedJobCalls().insert(RecordedJobCalls().end(), Calls.begin(), Calls.end());
  }

  // Every hook call in order, with its argument.
  std::vector<std::string> Calls;
  // The text lines of each written page, in region order.
  std::vector<std::vector<UnicodeString>> PageLines;
  std::vector<int32_t> AnnotationZOrders;
  bool PerPage = false;
  // Raised inside DoSaveToFile after a part of the file is written.
  bool FailOnSave = false;
  // A device message added while the file is saved.
  UnicodeString SaveMessage;
  // The 1-based document page whose characters raise while it is rendered; 0 for none.
  int32_t ThrowOnPage = 0;
  // Called at each page end, before the page is analysed.
  std::function<void(TRecordingExporter&)> OnPageEnd;
  // Called with every region written, after its lines are recorded.
  std::function<void(TCustomGraphicRegion&)> OnRegion;

  void DrawChars(TPSGraphicState& AGraphicState, std::span<const TShownGlyph> AGlyphs) override {
    if (FPageIndex + 1 == ThrowOnPage) throw std::runtime_error("broken glyph");
    TCustomOutputDevice::DrawChars(AGraphicState, AGlyphs);
  }
  void EndPage(int32_t AImageCount) override {
    if (OnPageEnd) OnPageEnd(*this);
    TCustomOutputDevice::EndPage(AImageCount);
  }

  void DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& /*AOutputTypes*/) override {
    AListProcesses.Include(TListProcess::lpTextWhiteToBlack);
    AListProcesses.Include(TListProcess::lpTextConcatWords);
    FPage->SetOutputFormat(TPdfOutputFormat::ofTxt);
    FPage->SetOutputSort(TItemSort::isTopLeft);
    FPage->SetTextRegionMerge(TTextRegionMerge::trmBlocksTab);
    Calls.push_back("InitPreprocessing");
  }
  void DoBeginDocument() override { Calls.push_back("BeginDocument"); }
  void DoEndDocument() override { Calls.push_back("EndDocument"); }
  void DoBeginPage(int32_t APageNo) override {
    Calls.push_back("BeginPage " + std::to_string(APageNo));
    RecordedDocPages().push_back(FPageIndex + 1);
  }
  void DoEndPage(int32_t APageNo) override { Calls.push_back("EndPage " + std::to_string(APageNo)); }
  void DoBeginPass(TRenderPass APassNo) override {
    Calls.push_back("BeginPass " + std::to_string(int(APassNo)));
    if (APassNo == TRenderPass::rpSecondPass) PageLines.clear();  // the file holds the last pass
  }
  void DoEndPass(TRenderPass APassNo) override { Calls.push_back("EndPass " + std::to_string(int(APassNo))); }
  void DoWriteMargin() override {
    Calls.push_back("Margin");
    PageLines.emplace_back();
  }
  void DoWriteSoftmaskRegion(TCustomGraphicRegion&) override { Calls.push_back("SoftmaskRegion"); }
  void DoWriteRegionListBefore() override { Calls.push_back("RegionListBefore"); }
  void DoWriteRegionListAfter() override { Calls.push_back("RegionListAfter"); }
  void DoWriteRegion(TCustomGraphicRegion& ARegion) override {
    Calls.push_back("Region " + std::to_string(int(ARegion.FRegionType)));
    CollectLines(ARegion, PageLines.back());
    if (OnRegion) OnRegion(ARegion);
  }
  void DoWriteAnnotation(TCustomGraphic& AAnnotation) override {
    Calls.push_back("Annotation");
    AnnotationZOrders.push_back(AAnnotation.GetZOrder());
  }
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override {
    Calls.push_back("SaveToFile");
    // The staged name's owner mark and number differ from run to run.
    const std::string staged = std::regex_replace(BaseName(AFilename), std::regex("[0-9A-F]{12}-[0-9A-F]{8}"), "MARK");
    Calls.push_back("Writes " + staged + " for " + BaseName(ATargetName));
    if (!SaveMessage.empty()) AddDeviceMessage(SaveMessage);
    std::ofstream out(StringToUTF8(AFilename), std::ios::binary);
    out << Dump();
    if (FailOnSave) throw std::runtime_error("disk full");
  }
  UnicodeString GetOutputFileExtension() override { return u".dump"; }
  bool SavePerPage() override { return PerPage; }
  const TPdfPathState& PathState() const { return FPathState; }
  const TTextState& TextState() const { return FTextState; }
  using TCustomOutputDevice::SetClipPathForGraphicItem;

  // The pages' lines, one a line, each page ended by a form feed.
  std::string Dump() const {
    std::string text;
    for (const std::vector<UnicodeString>& page : PageLines) {
      for (const UnicodeString& line : page) text += StringToUTF8(line) + "\n";
      text += '\f';
    }
    return text;
  }

  static std::string BaseName(const UnicodeString& APath) {
    return std::filesystem::path(StringToUTF8(APath)).filename().string();
  }

  static void CollectLines(TCustomGraphicRegion& ARegion, std::vector<UnicodeString>& ALines) {
    if (ARegion.FRegionType == TRegionType::rtTextLine) {
      ALines.push_back(static_cast<TPdfTextLineRegion&>(ARegion).GetAsUnicodeText());
      return;
    }
    for (TCustomGraphic* item : ARegion.FList)
      if (item->FGraphicType == TGraphicType::gtRegion) CollectLines(static_cast<TCustomGraphicRegion&>(*item), ALines);
  }
};

// Makes AClass the only device of the text format while it lives; the classes registered before come
// back after, so tests of one program that need different text devices can run in any order.
class TTextDeviceScope {
 public:
  explicit TTextDeviceScope(TOutputDeviceClass AClass) : FClass(AClass) {
    while (TOutputDeviceClass other = FindOutputDeviceClass(TPdfOutputFormat::ofTxt)) {
      FPrevious.push_back(other);
      UnregisterOutputDevice(other);
    }
    RegisterOutputDevice(TPdfOutputFormat::ofTxt, AClass);
  }
  TTextDeviceScope(const TTextDeviceScope&) = delete;
  TTextDeviceScope& operator=(const TTextDeviceScope&) = delete;
  ~TTextDeviceScope() {
    UnregisterOutputDevice(FClass);
    for (TOutputDeviceClass other : FPrevious) RegisterOutputDevice(TPdfOutputFormat::ofTxt, other);
  }

 private:
  TOutputDeviceClass FClass;
  std::vector<TOutputDeviceClass> FPrevious;
};

// The recording exporter as the device of the text format, configured by the options event as the
// text option frame would.
inline void UseRecordingExporter(TExportProducer& AProducer, bool AInvisibleTexts = false,
                                 std::function<void(TRecordingExporter&)> AConfigure = nullptr) {
  static const bool registered = [] {
    RegisterOutputDevice(TPdfOutputFormat::ofTxt, CreateOutputDevice<TRecordingExporter>);
    return true;
  }();
  (void)registered;
  AProducer.SetOutputFormat(TPdfOutputFormat::ofTxt);
  AProducer.SetOptions({TExportProducerOption::epoIgnorePermissions});
  AProducer.GetSettings().ProcessInvisibleTexts = AInvisibleTexts;
  AProducer.OnSetDeviceOptions = [AConfigure](TObject*, TCustomOutputDevice& ADevice) {
    ADevice.InitPreprocessing(TStructureAnalyze::saNone, {TOutputType::otText}, false, false);
    if (AConfigure) AConfigure(static_cast<TRecordingExporter&>(ADevice));
    return true;
  };
}

}  // namespace vl::test
