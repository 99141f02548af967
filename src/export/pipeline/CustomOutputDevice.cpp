/*
 * Drives an export from the start of the document to the finished file, leaving the format's own
 * work to the Do... hooks. BeginPage resets the collected objects and sets up the page and its
 * transforms, drawing then fills the object lists, and EndPage tests for a scan, analyses and
 * writes the page. The page object is shared by all these steps, and FZOrder tells whether
 * anything was drawn. Cancelling travels through the progress object, whose aborted state is read
 * between the steps. Writing reports to a stack of progress ranges, so a step can be divided
 * further.
 */
#include "CustomOutputDevice.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "analysis/Graphic.Page.h"
#include "graphic/GroupRegions.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// For these formats WritePage returns at once, and InitPreprocessing chooses a fixed way to treat
// the text.
bool DeviceWritesNothing(TPdfOutputFormat AFormat) {
  return AFormat == TPdfOutputFormat::ofWin || AFormat == TPdfOutputFormat::ofBitmap32;
}

bool DeviceWarnsScannedPage(TPdfOutputFormat AFormat) {
  switch (AFormat) {
    case TPdfOutputFormat::ofDXF:
    case TPdfOutputFormat::ofXML:
    case TPdfOutputFormat::ofPPT:
    case TPdfOutputFormat::ofHTML:
    case TPdfOutputFormat::ofWord:
    case TPdfOutputFormat::ofExcel:
      return true;
    default:
      return false;
  }
}

}  // namespace

TPdfObjectClipPath* TPdfObjectClipPathStack::Pop() {
  // An empty stack yields null, so the caller has to test the result.
  if (FList.empty()) return nullptr;
  TPdfObjectClipPath* top = FList.back().FPdfObjectClipPath;
  FList.pop_back();
  return top;
}

TCustomOutputDevice::TCustomOutputDevice()
    : FPage(std::make_unique<TGraphicPage>()),
      FCurrentClippingText(std::make_unique<TPdfTextList>()),
      FBitmapClipper(vl::GetBitmapClipper()) {
  // Must follow the creation of FPage, to which SetProgress hands the object on.
  SetProgress(std::make_shared<TPdfProgressObject>());
  // The callback keeps a plain pointer to the device, which owns the page it is set on.
  FPage->GetGraphicObjects()->FOnCreateLinkAction = [this](TObject* Sender, const UnicodeString& AActionString) {
    CreateLinkAnnotationAction(Sender, AActionString);
  };
}

TCustomOutputDevice::~TCustomOutputDevice() = default;

void TCustomOutputDevice::SetProgress(std::shared_ptr<IPdfProgress> AProgress) {
  TPdfOutputDevice::SetProgress(AProgress);
  FPage->SetProgress(std::move(AProgress));
}

void TCustomOutputDevice::UpdateRenderOptions() {
  DoUpdateRenderOptions();
  // Read after the hook, so that a change it makes to FProcessImages counts. A handler for images
  // is enough by itself to have them rendered.
  FRenderImages = FProcessImages || static_cast<bool>(FOnProcessImage);
}

void TCustomOutputDevice::InitPreprocessing(TStructureAnalyze StructAnalyze, TOutputTypes StructTypes,
                                            bool ConcatImages, bool AlignTexts) {
  if (!FFillObjectLists) return;
  TListProcesses flags;
  TOutputTypes types = StructTypes;
  // The hook fills both sets first. What is included afterwards is present whatever the hook
  // chose.
  DoInitPreprocessing(flags, types);
  types.Include(TOutputType::otGroup);
  flags.Include(TListProcess::lpTextDiscardDuplicated);
  flags.Include(TListProcess::lpPathDiscardDuplicated);
  if (DeviceWritesNothing(FPage->GetOutputFormat())) {
    flags.Include(TListProcess::lpTextBuildWords);
  } else {
    if (FProcessText) {
      // This flag is also what switches on GetPageTextRotation, and with it the power to stop a
      // page whose main text is turned.
      if (AlignTexts) flags.Include(TListProcess::lpTextCheckRotation);
      flags.Include(TListProcess::lpTextBuildWords);
    }
    if (FProcessImages && ConcatImages) flags.Include(TListProcess::lpImageConcat);
  }
  FPage->GetGraphicObjects()->FListProcesses = flags;
  FPage->SetOutputTypes(types);
  FStructureAnalyze = StructAnalyze;
  FPage->SetStructureAnalyze(StructAnalyze);
}

void TCustomOutputDevice::SetTextFontOptions(bool UseOrgFont, const UnicodeString& AFont) {
  if (FFillObjectLists && FProcessText) FTextState.SetFontInfoOptions(UseOrgFont, AFont);
}

const std::shared_ptr<IFontItem>& TCustomOutputDevice::GetDefaultFont() {
  // Created at the first request that has a document. If there is no font manager or the creation
  // fails, the result stays null and the next request tries again.
  if (FDocument && !FDefaultFontItem) {
    if (auto manager = PdfFontManagerOf(FDocument->GetPdfFontManager()))
      FDefaultFontItem = manager->CreateStandardFontItem(u"DefaultFontRes", u"Arial");
  }
  return FDefaultFontItem;
}

void TCustomOutputDevice::StartDocument() {
  DoBeginDocument();
  FPage->ResetOutputPageNo();
}

void TCustomOutputDevice::EndDocument() { DoEndDocument(); }

UnicodeString TCustomOutputDevice::GetReplaceQuestionFile(const UnicodeString& AOutputFile, const UnicodeString&,
                                                          const std::vector<int32_t>&, bool& AExists) {
  // With the error code the check does not throw; a path that cannot be examined is reported as
  // not existing.
  std::error_code ignored;
  AExists = std::filesystem::exists(std::filesystem::path(StringToUTF8(AOutputFile)), ignored);
  return AOutputFile;
}

bool TCustomOutputDevice::IsExportedPage(int32_t APageNo) const {
  // An empty list means that all pages are exported. Otherwise the list must be sorted in
  // ascending order, as the binary search relies on it.
  return FExportedPages.empty() || std::binary_search(FExportedPages.begin(), FExportedPages.end(), APageNo);
}

bool TCustomOutputDevice::SaveToFile(const UnicodeString& AFilename) {
  // The staged name lies in the target's folder, so that the final rename stays within one file system.
  TReplacingFile staged(AFilename, TReplacingFile::TStaging::tmNameOnly);
  TakeFileWriteFailure();
  try {
    // The hook writes to the staged name and also receives the final one.
    DoSaveToFile(staged.GetFileName(), AFilename);
  } catch (...) {
    // Whatever the exporter wrote, a refused write is told for the file the user asked for.
    RethrowForTarget(AFilename);
  }
  // A refused write need not have thrown, so it is checked again before the target is replaced.
  CheckWritesForTarget(AFilename);
  // A job cancelled while it saved keeps the older file.
  if (FProgress->GetAborted() || !staged.Exists()) return false;
  // Reached only when the job was not cancelled and the exporter really left a file; until here
  // the target is untouched.
  staged.Complete();
  return true;
}

void TCustomOutputDevice::BeginPass(TRenderPass PassNo) {
  FPassNo = PassNo;
  DoBeginPass(PassNo);
}

// Order matters here: old objects are cleared before the page is initialised, and the device
// transform is filled before the clipper and the background use the page. Without a document
// nothing is done.
void TCustomOutputDevice::BeginPage(TPSGraphicState& AGraphicState, const TBounds& APageBounds, int32_t Rotate,
                                    double AScaleX, double AScaleY) {
  if (!FDocument) return;
  ResetObjectClipState();
  ClearPageObjects();
  FStateColors.Clear();
  TBounds pageBox;
  TPdfObjPageAttributes* attributes = FDocument->GetPages()->GetPageAttributes(FPageIndex);
  if (RenderToMediaBox)
    attributes->GetMediaBox(pageBox);
  else
    attributes->GetCropBox(pageBox);
  FPage->SetStructureAnalyze(FStructureAnalyze);
  FPage->InitPage(pageBox, {FPageClipRect.Left, FPageClipRect.Top, FPageClipRect.Right, FPageClipRect.Bottom},
                  RenderToMediaBox, Rotate, AScaleX, AScaleY);
  // On the pass for scanned pages the hook for the start of a page is left out, though the page
  // itself is still set up.
  bool skip = FPassNo == TRenderPass::rpScannedPage;
  if (FFillObjectLists) {
    skip = skip || GetPageTextRotation() != 0;
    FillPageStructTree();
    FPathState.Initialize();
    // Comes before the default font item, whose deferred creation copies the font name and option
    // from the text state.
    FTextState.Initialize();
    CreateCharListDefaultFontItem();
  }
  FDeviceTransformParams.FillTransformParams(
      {APageBounds.Left, APageBounds.Top, APageBounds.Right, APageBounds.Bottom}, Rotate, AScaleX, AScaleY, {0, 0},
      AGraphicState.InitCtm);
  if (FBitmapClipper) {
    // The clipper gets the address of a member, which keeps its place for the life of the device.
    FBitmapClipper->SetDeviceTransformParams(&FDeviceTransformParams);
    FBitmapClipper->SetPageClipRect(FPage->GetPageClipRect());
    FBitmapClipper->SetApplySelectionRect(FApplySelectionRect);
  }
  TBackgroundImageRenderOptions backgroundOptions;
  float backgroundScale = 1.0f;
  if (DoPaintBackgroundImage(backgroundOptions, backgroundScale))
    PaintBackgroundImage(Rotate, backgroundOptions, backgroundScale);
  if (!skip) DoBeginPage(FPage->GetOutputPageNmb());
}

void TCustomOutputDevice::EndPage(int32_t AImageCount) {
  while (FCurrGroupRegion) EndOfGroupRegion();
  bool stop = FProgress->GetAborted();
  if (!stop && FFillObjectLists) {
    // A thumbnail with content needs no analysis. This return skips ClearPageObjects, so the
    // objects stay until the next BeginPage clears them.
    if (FPage->GetOutputFormat() == TPdfOutputFormat::ofThumb && FZOrder > 0) {
      DoEndPage(FPage->GetOutputPageNmb());
      return;
    }
    stop = EndPageCollected(AImageCount);
  }
  // A stopped page gets no DoEndPage, but its objects are still cleared below.
  if (!stop) DoEndPage(FPage->GetOutputPageNmb());
  ClearPageObjects();
}

// The scanned-page test, the analysis and the writing of a page; true stops the page.
bool TCustomOutputDevice::EndPageCollected(int32_t AImageCount) {
  // A page without an image has nothing to recognise or trace: only one of one image is a scan.
  if (FPassNo != TRenderPass::rpScannedPage && AImageCount == 1 && FPage->GetLooksScanned()) {
    if (FOnScannedPage) {
      bool aborted = false;
      // The copy keeps the function object alive while it runs, even if the handler resets
      // FOnScannedPage.
      const TScannedPageEvent handler = FOnScannedPage;  // it may detach itself
      handler(this, FPage->GetDocPageNmb(), aborted);
      if (aborted) {
        // With this pass set, the scan test is not repeated for later pages, and BeginPage leaves
        // out DoBeginPage, until BeginPass sets another.
        FPassNo = TRenderPass::rpScannedPage;
        return true;
      }
    }
    // Also when the handler detached itself, having nothing to do with the page.
    if (!FOnScannedPage && DeviceWarnsScannedPage(FPage->GetOutputFormat())) {
      AddDeviceMessage(TranslateFormat(u"Seite %d enthält nur ein Bild und scheint gescannt zu sein",
                                       {FPage->GetOutputPageNmb()}));
    }
  }
  // A page on which nothing was drawn skips the analysis but is still written, so it keeps its
  // place in the output.
  if (FZOrder > 0) {
    FPage->Analyze();
    if (FProgress->GetAborted() || GetPageTextRotation() != 0) return true;
  }
  WritePage();
  return FProgress->GetAborted();
}

void TCustomOutputDevice::ClearPageObjects() {
  // EndPage and EndPageCollected take 0 to mean that nothing was drawn.
  FZOrder = 0;
  FLastSpaceGlyph.Pending = false;
  FGroupStack.clear();
  FCurrGroupRegion = nullptr;
  FPage->ClearContent();
}

// Soft masks are written in a first round over all regions, ahead of the regions themselves, and
// annotations come last. Cancelling in the first round returns before the region hooks are called.
void TCustomOutputDevice::WritePage() {
  if (DeviceWritesNothing(FPage->GetOutputFormat())) return;
  FProgress->RaiseStatusDetailEvent(u"Seite wird geschrieben...");
  FProgress->RaiseProgressDetailEvent(0);
  DoWriteMargin();
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  WriterProgressInitialize(regions.GetCount());
  for (int32_t i = 0; i < regions.GetCount(); ++i) {
    if (!WriterProgressSectionStep()) return;
    WriteSoftmaskRegions(*regions.GetList(i));
  }
  DoWriteRegionListBefore();
  // The closing hook runs after an error as well, so that it always pairs with
  // DoWriteRegionListBefore; the error then travels on. A cancelled WriteRegionList returns
  // normally and reaches the hook below.
  try {
    WriteRegionList();
  } catch (...) {
    DoWriteRegionListAfter();
    throw;
  }
  DoWriteRegionListAfter();
  if (!FProgress->GetAborted()) WriteAnnotations();
}

// Searches the tree of regions depth first. A soft mask is handed over whole and not searched
// further, and a background region is passed over with all it contains.
void TCustomOutputDevice::WriteSoftmaskRegions(TCustomGraphicRegion& ARegion) {
  if (ARegion.FRegionType == TRegionType::rtBackground) return;
  if (IsSoftmaskRegion(&ARegion)) {
    DoWriteSoftmaskRegion(ARegion);
    return;
  }
  for (TCustomGraphic* item : ARegion.FList)
    if (item->FGraphicType == TGraphicType::gtRegion) WriteSoftmaskRegions(static_cast<TCustomGraphicRegion&>(*item));
}

void TCustomOutputDevice::WriteRegionList() {
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  WriterProgressInitialize(regions.GetCount());
  for (int32_t i = 0; i < regions.GetCount(); ++i) {
    if (!WriterProgressSectionStep()) return;
    TCustomGraphicRegion* region = regions.GetList(i);
    // Top-level soft masks were already written by WriteSoftmaskRegions, so writing them here
    // would give them twice.
    if (!IsSoftmaskRegion(region)) DoWriteRegion(*region);
  }
}

void TCustomOutputDevice::WriteAnnotations() {
  TCustomGraphicList& annotations = *FPage->GetGraphicObjects()->FAnnotationList;
  // Sorted by stacking order before writing, so the order in which the annotations were collected
  // does not matter.
  annotations.SortZOrder();
  WriterProgressInitialize(annotations.GetCount());
  for (int32_t i = 0; i < annotations.GetCount(); ++i) {
    if (!WriterProgressSectionStep()) return;
    DoWriteAnnotation(*annotations.GetList(i));
  }
  WriterProgressFinalize();
}

// The graphic type is tested before the first cast and the region type before the second, as each
// static_cast relies on the test before it.
bool TCustomOutputDevice::IsSoftmaskRegion(TCustomGraphic* AItem) {
  if (AItem->FGraphicType != TGraphicType::gtRegion) return false;
  auto* region = static_cast<TCustomGraphicRegion*>(AItem);
  return region->FRegionType == TRegionType::rtGroup &&
         static_cast<TPdfCustomGroupRegion*>(region)->FGroupType == TPdfGroupType::grtSoftmask;
}

int32_t TCustomOutputDevice::GetPageTextRotation() {
  TGraphicObjects& objects = *FPage->GetGraphicObjects();
  // Without this flag the answer is 0, which both callers take as a page to go on with.
  if (!objects.FListProcesses.Contains(TListProcess::lpTextCheckRotation)) return 0;
  return objects.FCharList->GetMainTextRotationValue();
}

bool TCustomOutputDevice::IsFirstOutputPage() { return FPage->GetOutputPageNmb() == 1; }

void TCustomOutputDevice::AddDeviceMessage(const UnicodeString& AText) {
  FDeviceMessages.push_back(TranslateFormat(u"Datei '%s'", {FOriginalFileName}) + u":\r\n" + TranslateText(AText));
}

void TCustomOutputDevice::RaiseProcessedFileEvent(const UnicodeString& AFileName) {
  if (FOnProcessedFile) FOnProcessedFile(this, AFileName, FAdditionalExportedFiles);
}

// Starts afresh with a single range of 0 to 100; sections left open by an earlier round are
// dropped.
void TCustomOutputDevice::WriterProgressInitialize(int32_t ASteps) {
  WriterProgressFinalize();
  FWriterProgressStack.push_back({0, 100, 0, ASteps});
}

void TCustomOutputDevice::WriterProgressFinalize() { FWriterProgressStack.clear(); }

// Opens a section inside the parent's current step. WriterProgressSectionStep must have been
// called for that step, as it raises CurrentStep first: in step 2 of 4 over 0 to 100, CurrentStep
// is 2 and the section covers 25 to 50.
void TCustomOutputDevice::WriterProgressSectionBegin(int32_t ASteps) {
  if (FWriterProgressStack.empty()) return;
  // A copy, because the push_back below may move the elements of the stack.
  const TRangeProgress parent = FWriterProgressStack.back();
  TRangeProgress range{parent.SectionMin, parent.SectionMax, 0, ASteps};
  if (ASteps > 1 && parent.StepCount > 0) {
    const double span = parent.SectionMax - parent.SectionMin;
    range.SectionMin = parent.SectionMin +
                       static_cast<int32_t>(std::nearbyint(span / parent.StepCount * (parent.CurrentStep - 1)));
    range.SectionMax =
        parent.SectionMin + static_cast<int32_t>(std::nearbyint(span / parent.StepCount * parent.CurrentStep));
  }
  FWriterProgressStack.push_back(range);
}

// Reports the share done before this step and then counts it, so four steps over 0 to 100 report
// 0, 25, 50 and 75. In a section from 25 to 50 with five steps the third reports 2/5 * 25 + 25 =
// 35. The result is that of the progress event, and callers stop on false; with no range open it
// is true.
bool TCustomOutputDevice::WriterProgressSectionStep() {
  if (FWriterProgressStack.empty()) return true;
  TRangeProgress& range = FWriterProgressStack.back();
  const double share = range.StepCount > 0 ? static_cast<double>(range.CurrentStep) / range.StepCount : 0;
  const int32_t percent =
      static_cast<int32_t>(std::nearbyint(share * (range.SectionMax - range.SectionMin))) + range.SectionMin;
  ++range.CurrentStep;
  return FProgress->RaiseProgressDetailEvent(percent);
}

void TCustomOutputDevice::WriterProgressSectionEnd() {
  if (!FWriterProgressStack.empty()) FWriterProgressStack.pop_back();
}

bool TCustomOutputDevice::DoIsSuppressedContent() {
  // Content in a disabled optional group is suppressed only while objects are being collected.
  return FFillObjectLists && FPage->GetGraphicObjects()->FMarkedContentList->IsDisabledOCGContent();
}

bool TCustomOutputDevice::DoWriteSubPaths() {
  const TPdfOutputFormat format = FPage->GetOutputFormat();
  return format == TPdfOutputFormat::ofPdf || format == TPdfOutputFormat::ofThumbVector ||
         format == TPdfOutputFormat::ofSVG;
}

}  // namespace vl
