/*
 * Carries a document into a workbook through the adapter in FExcel: connect and add a book at the
 * start, gather and write page by page, then save and disconnect. Regions arriving during a page
 * leave lines and backgrounds in member lists, and the end of the page writes the grid in the way
 * FMode selects and empties those lists. Precision and MultiPage both set FMode, so the later one
 * decides. Multi-page mode takes two passes, keeps its section definitions through the first and
 * saves only after it.
 */
#include "XlsOutputDevice.h"

#include <cmath>
#include <stdexcept>

#include "XlsWriter.DudiDur.h"
#include "analysis/Graphic.Page.h"
#include "export/excel/ExcelUtils.h"
#include "graphic/Graphic.Objects.h"
#include "pdf/colour/PsColorRender.h"
#include "platform/PdfProgress.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl::excel {

namespace {

// Level n of the Precision property is entry n - 1.
constexpr double PrecisionLevels[] = {0.1, 0.25, 0.5, 0.75, 1.0, 2.5, 5.0, 7.5, 10.0, 20.0};

}  // namespace

TXlsOutputDevice::TXlsOutputDevice() { FOutputFormat = TPdfOutputFormat::ofXLS; }

TXlsOutputDevice::~TXlsOutputDevice() {
  ResetPageObjects(true);
  // An exception leaving a destructor would end the program, so one raised while releasing the
  // adapter stops here.
  try {
    FExcel.reset();
  } catch (...) {
  }
}

UnicodeString TXlsOutputDevice::GetOutputFileExtension() {
  switch (FExcelOutputFormat) {
    case TExcelOutputFormat::ffCSV: return u".csv";
    case TExcelOutputFormat::ffHTM: return u".html";
    case TExcelOutputFormat::ffDBF: return u".dbf";
    case TExcelOutputFormat::ffXLSX: return u".xlsx";
    default: return u".xls";
  }
}

// Level 11 stands for cell mode. Otherwise the level is the one whose value lies within 0.01 of
// FPrecision, and 1 if none does.
int32_t TXlsOutputDevice::GetPrecision() const {
  if (FMode == TXlsMode::xmCell) return 11;
  for (int32_t level = 1; level <= 10; ++level)
    if (std::abs(PrecisionLevels[level - 1] - FPrecision) <= 0.01) return level;
  return 1;
}

void TXlsOutputDevice::SetPrecision(int32_t Value) {
  if (Value > 10) {
    FMode = TXlsMode::xmCell;
    FPrecision = 100.0;
    return;
  }
  // Choosing a level also selects edit mode, even after multi-page mode was set. Level 5 gives
  // 1.0; zero and negative values count as level 1.
  FMode = TXlsMode::xmBestEdit;
  FPrecision = PrecisionLevels[std::max(Value, 1) - 1];
}

void TXlsOutputDevice::SetMultiPage(bool Value) {
  // False changes nothing; the way back from multi-page mode is SetPrecision.
  if (Value) FMode = TXlsMode::xmMultiPage;
}

const TPropertyTable* TXlsOutputDevice::GetPropertyTable() const {
  using D = TXlsOutputDevice;
  static const TPropertyTable table = TPropertyTableOf<D>()
                                          .Add(u"GrayScale", &D::GetGrayScale, &D::SetGrayScale)
                                          .Add(u"ExportImages", &D::GetExportImages, &D::SetExportImages)
                                          .Add(u"Native", &D::GetNative, &D::SetNative)
                                          .Add(u"ExcelOutputFormat", &D::GetExcelOutputFormat, &D::SetExcelOutputFormat)
                                          .Add(u"FormatCells", &D::GetFormatCells, &D::SetFormatCells)
                                          .Add(u"Precision", &D::GetPrecision, &D::SetPrecision)
                                          .Add(u"MultiPage", &D::GetMultiPage, &D::SetMultiPage);
  return &table;
}

void TXlsOutputDevice::DoUpdateRenderOptions() {
  FProcessText = true;
  FProcessStrokes = true;
  FProcessFills = true;
  FProcessImages = FExportImages;
  // The second pass relies on the sections kept from the first.
  if (FMode == TXlsMode::xmMultiPage) SetTwoPass(true);
}

void TXlsOutputDevice::DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& /*AOutputTypes*/) {
  FPage->SetOutputFormat(TPdfOutputFormat::ofXLS);
  AListProcesses.Include(TListProcess::lpTextBuildWords);
  FPage->SetTextRegionMerge(TTextRegionMerge::trmNone);
}

void TXlsOutputDevice::DoBeginDocument() {
  if (FColorRenderer) FColorRenderer->SetGrayScale(FGrayScale);
  // The adapter is created once and takes the format settings at that moment; later documents only
  // connect it again. Its callbacks capture this, which is sound because the device owns the
  // adapter.
  if (!FExcel) {
    FExcel = std::make_unique<xlswriter::TNativeExcelAdapter>();
    FExcel->FOutputFormat = FExcelOutputFormat;
    FExcel->FFormatCells = FFormatCells;
    FExcel->FOnStatus = [this](TObject*, const UnicodeString& AText) {
      if (FProgress) FProgress->RaiseStatusDetailEvent(AText);
    };
    FExcel->FWarnings.OnWarning = [this](const UnicodeString& AText) { AddDeviceMessage(AText); };
  }
  if (!FExcel->Connect()) {
    // Without an adapter, the page, pass and save steps below do nothing.
    FExcel.reset();
    throw std::runtime_error("Excel konnte nicht initialisiert werden.");
  }
  UnicodeString book = GetOriginalFileName();
  // Only the last extension is cut: a.b.pdf becomes a.b.xls.
  if (const size_t dot = book.find_last_of(u'.'); dot != UnicodeString::npos) book.resize(dot);
  FExcel->AddBook(book + GetOutputFileExtension());
  // Separators learnt from one document must not decide how numbers in the next are read.
  ResetDocumentSeparators();
  ResetPageObjects(true);
}

void TXlsOutputDevice::DoBeginPage(int32_t APageNo) {
  // Multi-page mode adds no sheet per page here.
  if (FMode != TXlsMode::xmMultiPage && FExcel) FExcel->AddSheet(APageNo, IsFirstOutputPage());
}

void TXlsOutputDevice::DoEndPage(int32_t /*APageNo*/) {
  // The grid can be built only now, when the page's texts, lines and backgrounds are complete.
  if (FExcel) WritePageGrid(*FPage->GetGraphicObjects()->FTextList);
  ResetPageObjects(!(FMode == TXlsMode::xmMultiPage && GetPassNo() == TRenderPass::rpFirstPass));
}

void TXlsOutputDevice::WritePageGrid(TPdfTextList& ATexts) {
  switch (FMode) {
    case TXlsMode::xmBestEdit:
      WriteEditPage(ATexts);
      break;
    case TXlsMode::xmCell:
      WriteCellPage(ATexts);
      break;
    case TXlsMode::xmMultiPage:
      WriteMultiPage(ATexts);
      break;
  }
}

void TXlsOutputDevice::DoBeginPass(TRenderPass APassNo) {
  if (FMode != TXlsMode::xmMultiPage || APassNo != TRenderPass::rpSecondPass || !FExcel) return;
  BeginMultiSecondPass();
}

void TXlsOutputDevice::DoEndPass(TRenderPass APassNo) {
  if (FMode == TXlsMode::xmMultiPage && APassNo == TRenderPass::rpSecondPass) FMultiMainSectionDef.clear();
}

void TXlsOutputDevice::DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) {
  // Nothing is ready to save until the second pass has run.
  if (FMode == TXlsMode::xmMultiPage && GetPassNo() == TRenderPass::rpFirstPass) return;
  if (!FExcel) return;
  // The device base writes a temporary file and replaces the target only after a complete save.
  FExcel->SaveAs(AFilename, ATargetName);
  // The adapter object stays, so the next DoBeginDocument can connect it again.
  FExcel->Disconnect();
}

void TXlsOutputDevice::DoWriteRegion(TCustomGraphicRegion& ARegion) { WriteElements(ARegion); }

// The lists refer to texts and paths of the current page, so they must be emptied before the next
// one is gathered. ASections is false only after a page of the first multi-page pass.
void TXlsOutputDevice::ResetPageObjects(bool ASections) {
  FWrittenPaths.clear();
  FLineInfos.clear();
  FBackgrounds.clear();
  FEditTextInfos.clear();
  FEditColInfos.clear();
  FEditRowInfos.clear();
  FEditOccupyInfosArray.clear();
  FCellTextInfos.clear();
  FCellInfos.clear();
  FCellColInfos.clear();
  FCellRowInfos.clear();
  FCellMainSections.clear();
  FCellMatrix = {};
  if (ASections) FCellSectionDefs.clear();
}

void RegisterXlsOutputDevice() {
  RegisterOutputDeviceOnce<TXlsOutputDevice>(TPdfOutputFormat::ofXLS);
}

}  // namespace vl::excel
