/*
 * Steers the export of a document into a workbook through an adapter that lives from
 * DoBeginDocument on. Before a page's regions are written, they are walked once to copy the tables
 * and list the other content, so that the adapter knows the grid and the objects; a second walk
 * writes them. With a sheet per page the tables are finished and dropped after each page. With
 * FOneSheet they gather in one table across the pages and are written in DoEndDocument.
 */
#include "ExcelOutputDevice.h"

#include <stdexcept>

#include "Adapter.Spreadsheet.DudiDur.h"
#include "analysis/Graphic.Page.h"
#include "analysis/ListRegion.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/TextRegions.h"
#include "pdf/core/PDF.Document.h"
#include "platform/PdfProgress.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl::excel {

namespace {

// A list goes to the sheet as the text block its items make; without it the list's text was lost.
TPdfTextBlockRegion* TextBlockOf(TCustomGraphicRegion& ARegion) {
  if (ARegion.FRegionType == TRegionType::rtTextBlock) return static_cast<TPdfTextBlockRegion*>(&ARegion);
  if (ARegion.FRegionType == TRegionType::rtList) return static_cast<TPdfListRegion&>(ARegion).GetAsTextBlock();
  // Null tells the callers that the region is no text, so they go into its items instead.
  return nullptr;
}

}  // namespace

TExcelOutputDevice::TExcelOutputDevice() { FOutputFormat = TPdfOutputFormat::ofExcel; }

TExcelOutputDevice::~TExcelOutputDevice() = default;

UnicodeString TExcelOutputDevice::GetOutputFileExtension() {
  switch (FExcelOutputFormat) {
    case TExcelOutputFormat::ffCSV: return u".csv";
    case TExcelOutputFormat::ffHTM: return u".html";
    case TExcelOutputFormat::ffDBF: return u".dbf";
    case TExcelOutputFormat::ffXLSX: return u".xlsx";
    default: return u".xls";
  }
}

void TExcelOutputDevice::DoUpdateRenderOptions() {
  FProcessText = true;
  FProcessStrokes = true;
  FProcessFills = true;
  FProcessImages = true;
}

void TExcelOutputDevice::DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) {
  FPage->SetOutputFormat(TPdfOutputFormat::ofExcel);
  FPage->SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
  AListProcesses.Include(TListProcess::lpTextConcatWords);
  AListProcesses.Include(TListProcess::lpTextDecorateHyperlinks);
  for (TOutputType type : {TOutputType::otTOC, TOutputType::otHeader, TOutputType::otFooter, TOutputType::otTable,
                           TOutputType::otText, TOutputType::otList, TOutputType::otBackground})
    AOutputTypes.Include(type);
}

void TExcelOutputDevice::DoBeginDocument() {
  if (FProgress) FProgress->RaiseStatusDetailEvent(u"Excel wird gestartet...");
  const UnicodeString bookName = GetOriginalFileName() + GetOutputFileExtension();
  if (!FExcelAdapter) FExcelAdapter = std::make_unique<TDudiDurAdapter>();
  FExcelAdapter->FExcelOutputFormat = FExcelOutputFormat;
  if (!FExcelAdapter->Connect()) {
    // Without an adapter the later page, write and save steps return at once, so a failed start
    // leaves nothing half open.
    FExcelAdapter.reset();
    throw std::runtime_error("Excel konnte nicht initialisiert werden.");
  }
  FExcelAdapter->FFormatCells = FFormatCells;
  FExcelAdapter->FDrawShapes = FDrawShapes;
  FExcelAdapter->FDrawTextboxes = FDrawTextboxes;
  FExcelAdapter->FDrawImages = FDrawImages;
  FExcelAdapter->FOneSheet = FOneSheet;
  // The handler holds this device, which also owns the adapter. It is set before the workbook is
  // added, so limits met from then on reach the device's messages.
  FExcelAdapter->FWarnings.OnWarning = [this](const UnicodeString& AText) { AddDeviceMessage(AText); };
  FExcelAdapter->AddWorkBook(bookName);
  FExcelAdapter->SetDocumentInfo(FDocument ? FDocument->GetDocumentInfo() : nullptr, GetOriginalFileName());
  FExcelAdapter->FPdfDocument = FDocument;
  FExcelAdapter->FDefaultFont = GetDefaultFont();
  // The adapter gets a plain pointer; the page stays the device's.
  FExcelAdapter->FGraphicPage = FPage.get();
  // Tables and flag are reset here because the device can be used for more than one document.
  FTables.Clear();
  FHasTables = false;
}

void TExcelOutputDevice::DoEndDocument() {
  if (!FExcelAdapter || !FOneSheet) return;
  // The single sheet is made only now, and also when no table was found.
  FExcelAdapter->AddWorkSheet(1, true);
  // This has to be noted before the list is cleared, since DoSaveToFile goes by the flag.
  if (FTables.GetCount() > 0) FHasTables = true;
  FExcelAdapter->WriteTableList(FTables);
  FTables.Clear();
}

void TExcelOutputDevice::DoBeginPage(int32_t APageNo) {
  if (!FExcelAdapter) return;
  if (!FOneSheet) FExcelAdapter->AddWorkSheet(APageNo, IsFirstOutputPage());
  FExcelAdapter->SetPageDimensions();
  // In one-sheet mode the tables of earlier pages must survive the page change.
  if (!FOneSheet) FTables.Clear();
  // The list points to items of the previous page, so it is emptied for every page in both modes.
  FContentList.Clear();
}

void TExcelOutputDevice::DoEndPage(int32_t /*APageNo*/) {
  if (FExcelAdapter) FExcelAdapter->EndWorkSheet();
}

void TExcelOutputDevice::DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) {
  if (!FExcelAdapter) return;
  FExcelAdapter->SaveToFile(AFilename, ATargetName);
  // The adapter object itself is kept, and the next DoBeginDocument connects it again.
  FExcelAdapter->Disconnect();
  if (!FHasTables) AddDeviceMessage(u"Es wurden keine Tabellen erkannt.");
}

void TExcelOutputDevice::CollectRegion(TCustomGraphicRegion& ARegion, int32_t ADepth) {
  // The depth limit ends the recursion on deeply nested regions; WriteRegion applies the same
  // test, so both walks skip the same regions.
  if (ADepth > MaxRegionDepth || IsSoftmaskRegion(&ARegion)) return;
  if (ARegion.FRegionType == TRegionType::rtTable) {
    auto& table = static_cast<TTableElement&>(ARegion);
    if (FOneSheet && FTables.GetCount() > 0) {
      // In one-sheet mode the first table found is the collector: three tables on three pages
      // leave one entry in FTables.
      FTables.GetItem(0)->AppendTable(table);
    } else {
      // A copy is needed because appending changes the collector, which also has to outlast its
      // page. release() hands the copy over to the list.
      std::unique_ptr<TCustomGraphic> copy = table.Clone();
      FTables.Add(copy.release());
    }
    return;
  }
  if (TPdfTextBlockRegion* block = TextBlockOf(ARegion)) {
    if (FDrawTextboxes) FContentList.Add(block);
    // The return stands outside the test, so with text boxes switched off the block's items are
    // not picked up one by one either.
    return;
  }
  for (TCustomGraphic* item : ARegion.FList) {
    if (item->FGraphicType == TGraphicType::gtPath && FDrawShapes) FContentList.Add(item);
    if (item->FGraphicType == TGraphicType::gtImage && FDrawImages) FContentList.Add(item);
    // Nested regions are opened whatever is switched off, as they may hold tables.
    if (item->FGraphicType == TGraphicType::gtRegion) CollectRegion(static_cast<TCustomGraphicRegion&>(*item), ADepth + 1);
  }
}

void TExcelOutputDevice::DoWriteRegionListBefore() {
  if (!FExcelAdapter) return;
  FContentList.Clear();
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  for (int32_t i = 0; i < regions.GetCount(); ++i) CollectRegion(*regions.GetList(i), 0);
  // In one-sheet mode the walk above was needed for the tables alone; there is no page sheet to
  // prepare.
  if (FOneSheet) return;
  // The table grid is handed over before the other objects, and both before any region is written.
  if (FTables.GetCount() > 0) FExcelAdapter->TableGridToSheet(FTables);
  if (FContentList.GetCount() > 0) FExcelAdapter->FillObjectList(FContentList);
}

void TExcelOutputDevice::DoWriteRegionListAfter() {
  if (!FExcelAdapter || FOneSheet || FTables.GetCount() == 0) return;
  FHasTables = true;
  FExcelAdapter->WriteTableList(FTables);
  // Dropped once written, so that the tables cannot be written a second time.
  FTables.Clear();
}

void TExcelOutputDevice::WriteRegion(TCustomGraphicRegion& ARegion, int32_t ADepth) {
  if (ADepth > MaxRegionDepth || IsSoftmaskRegion(&ARegion)) return;
  if (ARegion.FRegionType == TRegionType::rtTable) {
    // In one-sheet mode the table is already part of the collected one.
    if (!FOneSheet) FExcelAdapter->WriteTable(&static_cast<TTableElement&>(ARegion));
    return;
  }
  if (TPdfTextBlockRegion* block = TextBlockOf(ARegion)) {
    if (FDrawTextboxes) FExcelAdapter->WriteTextBlock(*block);
    return;
  }
  // Sorting first makes the loop write paths, images and nested regions in their z-order.
  ARegion.SortZOrder();
  for (TCustomGraphic* item : ARegion.FList) {
    if (item->FGraphicType == TGraphicType::gtPath && FDrawShapes) FExcelAdapter->WriteShapePath(static_cast<TPdfPath&>(*item));
    if (item->FGraphicType == TGraphicType::gtImage && FDrawImages) FExcelAdapter->WriteImage(static_cast<TPdfImage&>(*item));
    if (item->FGraphicType == TGraphicType::gtRegion) WriteRegion(static_cast<TCustomGraphicRegion&>(*item), ADepth + 1);
  }
}

void TExcelOutputDevice::DoWriteRegion(TCustomGraphicRegion& ARegion) {
  if (FExcelAdapter) WriteRegion(ARegion, 0);
}

void TExcelOutputDevice::DoWriteAnnotation(TCustomGraphic& AAnnotation) {
  // The cast is not checked: the caller must pass an annotation.
  if (FExcelAdapter) FExcelAdapter->WriteAnnotation(static_cast<TCustomGraphicAnnotation&>(AAnnotation));
}

void RegisterExcelOutputDevice() {
  RegisterOutputDeviceOnce<TExcelOutputDevice>(TPdfOutputFormat::ofExcel);
}

}  // namespace vl::excel
