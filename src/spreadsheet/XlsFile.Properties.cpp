#include <algorithm>

#include "BitOps.h"
#include "PageSetup.h"
#include "WbMessages.h"
#include "WorkbookRecords.h"
#include "XlsFile.h"

namespace vl::xls {

bool TXlsFile::Get_IsXltTemplate() const {
  CheckLoaded();
  return workbook_->Get_IsXltTemplate();
}

void TXlsFile::Set_IsXltTemplate(bool value) {
  CheckLoaded();
  workbook_->Set_IsXltTemplate(value);
}

void TXlsFile::Set_ActiveSheet(int32_t sheet) {
  CheckOpen();
  TExcelFile::CheckRange(sheet, 1, Get_SheetCount(), WbParam::ActiveSheet);
  if (!Get_IsLightClone()) workbook_->Set_ActiveSheet(sheet - 1);
  SetActiveSheetNumber(sheet);
}

int32_t TXlsFile::Get_SheetCount() const { return workbook_->Globals().Get_SheetCount(); }

int32_t TXlsFile::Get_SheetCountVisible() const {
  int32_t visible = 0;
  for (int32_t i = 0; i < Get_SheetCount(); ++i)
    if (workbook_->Globals().GetSheetVisible(i) == TXlsSheetVisible::svVisible) ++visible;
  return visible;
}

UnicodeString TXlsFile::Get_SheetName() const {
  CheckLoaded();
  return workbook_->Globals().GetSheetName(active_sheet_ - 1);
}

void TXlsFile::Set_SheetName(const UnicodeString& name) {
  CheckLoaded();
  workbook_->Globals().SetSheetName(active_sheet_ - 1, name);
}

TXlsSheetVisible TXlsFile::Get_SheetVisible() const {
  CheckOpen();
  return workbook_->Globals().GetSheetVisible(active_sheet_ - 1);
}

void TXlsFile::Set_SheetVisible(TXlsSheetVisible visible) {
  CheckOpen();
  workbook_->Globals().SetSheetVisible(active_sheet_ - 1, visible);
}

int32_t TXlsFile::Get_SheetZoom() const { return CurrentSheet().Get_Zoom(); }

void TXlsFile::Set_SheetZoom(int32_t zoom) { CurrentSheet().Set_Zoom(zoom); }

int32_t TXlsFile::Get_FirstSheetVisible() const {
  CheckLoaded();
  return workbook_->Globals().GetFirstSheetVisible() + 1;
}

void TXlsFile::Set_FirstSheetVisible(int32_t sheet) {
  CheckLoaded();
  TExcelFile::CheckRange(sheet, 1, Get_SheetCount(), WbParam::FirstSheetVisible);
  workbook_->Globals().SetFirstSheetVisible(sheet - 1);
}

bool TXlsFile::Get_ShowGridLines() const { return CurrentSheet().Window->Window2().Get_ShowGridLines(); }

void TXlsFile::Set_ShowGridLines(bool value) { CurrentSheet().Window->Window2().Set_ShowGridLines(value); }

int32_t TXlsFile::Get_FormatCount() const {
  CheckLoaded();
  return workbook_->Globals().CellXF().Get_Count();
}

int32_t TXlsFile::Get_FontCount() const { return workbook_->Globals().Fonts().Get_Count(); }

TWbFont TXlsFile::Get_GetDefaultFont() const { return workbook_->Globals().GetDefaultFont(); }

int32_t TXlsFile::Get_StyleCount() const { return workbook_->Globals().Styles().Count(); }

int32_t TXlsFile::Get_RowCount() const { return CurrentSheet().Cells->Get_Count(); }

int32_t TXlsFile::Get_ColCount() const {
  const TSheet& sheet = CurrentSheet();
  return std::max(sheet.Cells->Get_ColCount(), sheet.ColInfo->Get_ColCount());
}

int32_t TXlsFile::Get_DefaultRowHeight() const { return CurrentSheet().Get_DefRowHeight(); }

void TXlsFile::Set_DefaultRowHeight(int32_t height) { CurrentSheet().Set_DefRowHeight(height); }

int32_t TXlsFile::Get_DefaultColWidth() const { return CurrentSheet().ColInfo->Get_DefColWidth(); }

void TXlsFile::Set_DefaultColWidth(int32_t width) { CurrentSheet().ColInfo->Set_DefColWidth(width); }

int32_t TXlsFile::Get_PrintScale() const {
  const int32_t scale = CurrentSheet().PageSetup->Setup->Get_Scale();
  return scale <= 0 ? 100 : scale;
}

void TXlsFile::Set_PrintScale(int32_t scale) { CurrentSheet().PageSetup->Setup->Set_Scale(scale); }

bool TXlsFile::Get_OptionsDates1904() const { return workbook_->Globals().Is1904; }

void TXlsFile::Set_OptionsDates1904(bool value) { OpenGlobals().Is1904 = value; }

bool TXlsFile::Get_OptionsR1C1() const {
  CheckOpen();
  return workbook_->Get_R1C1();
}

void TXlsFile::Set_OptionsR1C1(bool value) {
  CheckOpen();
  workbook_->Set_R1C1(value);
}

void TXlsFile::Set_RecalcMode(int32_t mode) {
  if (workbook_->Sheets().Get_Count() > 0) TWbMessages::ThrowException(WbErr::feRecalcModeAfterOpen);
  recalc_mode_ = mode;
}

void TXlsFile::Set_NeedsRecalc(bool value) {
  needs_recalc_ = value;
  if (recalc_mode_ == 3 && value) Recalc();
}

void TXlsFile::Set_WidthCorrection(double value) {
  if (value > 0 && value < 2) width_correction_ = value;
}

void TXlsFile::Set_HeightCorrection(double value) {
  if (value > 0 && value < 2) height_correction_ = value;
}

void TXlsFile::Set_ScreenScaling(int32_t value) {
  TExcelFile::CheckRange(value, 100, 500, WbParam::ScreenScaling);
  screen_scaling_ = value;
}

TExcelFileFormat TXlsFile::Get_ExcelFileFormat() const {
  CheckLoaded();
  const TBOFRecord* bof = workbook_->Globals().Get_sBOF();
  return bof ? bof->BiffFileFormat() : settings_->FileFormat;
}

UnicodeString TXlsFile::Get_SheetCodeName() const { return CurrentSheet().Get_CodeName(); }

void TXlsFile::Set_SheetCodeName(const UnicodeString& name) {
  if (HasMacros()) XlsMessages::ThrowException(XlsErr::xeRenameCodeNameWithMacros);
  CurrentSheet().Set_CodeName(name);
}

TSheet::TGuid TXlsFile::Get_SheetID() const { return CurrentSheet().Guid(); }

TExcelColor TXlsFile::Get_SheetTabColor() const { return CurrentSheet().GetSheetTabColor(); }

void TXlsFile::Set_SheetTabColor(const TExcelColor& color) { CurrentSheet().SetSheetTabColor(color); }

TSheetView TXlsFile::Get_SheetView() const { return CurrentSheet().GetSheetView(); }

void TXlsFile::Set_SheetView(const TSheetView& view) { CurrentSheet().SetSheetView(view); }

TWindow2Record& TXlsFile::ActiveWindow2() const { return CurrentSheet().Window->Window2(); }

bool TXlsFile::Get_ShowGridHeadings() const { return ActiveWindow2().Get_ShowGridHeadings(); }

void TXlsFile::Set_ShowGridHeadings(bool value) { ActiveWindow2().Set_ShowGridHeadings(value); }

bool TXlsFile::Get_ShowFormulaText() const { return ActiveWindow2().Get_ShowFormulaText(); }

void TXlsFile::Set_ShowFormulaText(bool value) { ActiveWindow2().Set_ShowFormulaText(value); }

TExcelColor TXlsFile::Get_GridLinesColor() const { return ActiveWindow2().GetGridLinesColor(); }

void TXlsFile::Set_GridLinesColor(const TExcelColor& color) { ActiveWindow2().SetGridLinesColor(color); }

bool TXlsFile::Get_HideZeroValues() const { return current_sheet_ && ActiveWindow2().Get_HideZeroValues(); }

void TXlsFile::Set_HideZeroValues(bool value) { ActiveWindow2().Set_HideZeroValues(value); }

TSheetType TXlsFile::Get_SheetType() const { return CurrentSheet().Get_SheetType(); }

int32_t TXlsFile::Get_SheetOptions() const { return ActiveWindow2().Get_Options(); }

void TXlsFile::Set_SheetOptions(int32_t options) { ActiveWindow2().Set_Options(options); }

int32_t TXlsFile::Get_SheetWindowOptions() const {
  CheckLoaded();
  return workbook_->Globals().Get_WindowOptions();
}

void TXlsFile::Set_SheetWindowOptions(int32_t options) {
  CheckLoaded();
  workbook_->Globals().Set_WindowOptions(options);
}

int32_t TXlsFile::Get_HPageBreakCount() const { return CurrentSheet().SheetGlobals->HPageBreaks.Get_Count(); }

int32_t TXlsFile::Get_VPageBreakCount() const { return CurrentSheet().SheetGlobals->VPageBreaks.Get_Count(); }

TWbFont TXlsFile::Get_GetDefaultFontNormalStyle() const {
  CheckLoaded();
  return workbook_->Globals().GetStyleFormat(0).Font;
}

int32_t TXlsFile::Get_ColFormatCount() const { return CurrentSheet().ColInfo->Get_ColCount(); }

int32_t TXlsFile::Get_ColCountOnlyData() const { return CurrentSheet().Cells->Get_ColCount(); }

bool TXlsFile::Get_DefaultRowHeightAutomatic() const {
  return (CurrentSheet().Get_DefRowFlags() & TDefaultRowHeightRecord::kCustomHeight) == 0;
}

void TXlsFile::Set_DefaultRowHeightAutomatic(bool value) {
  TSheet& sheet = CurrentSheet();
  const int32_t flags = sheet.Get_DefRowFlags();
  sheet.Set_DefRowFlags(value ? flags & ~TDefaultRowHeightRecord::kCustomHeight
                              : flags | TDefaultRowHeightRecord::kCustomHeight);
}

bool TXlsFile::Get_DefaultRowHidden() const {
  return (CurrentSheet().Get_DefRowFlags() & TDefaultRowHeightRecord::kZeroHeight) != 0;
}

void TXlsFile::Set_DefaultRowHidden(bool value) {
  TSheet& sheet = CurrentSheet();
  const int32_t flags = sheet.Get_DefRowFlags();
  sheet.Set_DefRowFlags(value ? flags | TDefaultRowHeightRecord::kZeroHeight
                              : flags & ~TDefaultRowHeightRecord::kZeroHeight);
}

std::vector<bool> TXlsFile::Get_GetUsedPaletteColors() const {
  const TWorkbookGlobals& globals = workbook_->Globals();
  return globals.CellXF().GetUsedColors(kColorPaletteCount + 1, globals.Fonts(), globals.Patterns(), globals.Borders());
}

UnicodeString TXlsFile::Get_PageHeader() const { return CurrentSheet().PageSetup->HeaderAndFooter.DefaultHeader; }

void TXlsFile::Set_PageHeader(const UnicodeString& text) {
  THeaderAndFooter& texts = CurrentSheet().PageSetup->HeaderAndFooter;
  texts.DefaultHeader = texts.EvenHeader = texts.FirstHeader = text;
}

UnicodeString TXlsFile::Get_PageFooter() const { return CurrentSheet().PageSetup->HeaderAndFooter.DefaultFooter; }

void TXlsFile::Set_PageFooter(const UnicodeString& text) {
  THeaderAndFooter& texts = CurrentSheet().PageSetup->HeaderAndFooter;
  texts.DefaultFooter = texts.EvenFooter = texts.FirstFooter = text;
}

bool TXlsFile::Get_PrintGridLines() const { return CurrentSheet().SheetGlobals->PrintGridLines; }

void TXlsFile::Set_PrintGridLines(bool value) { CurrentSheet().SheetGlobals->PrintGridLines = value; }

bool TXlsFile::Get_PrintHeadings() const { return CurrentSheet().SheetGlobals->PrintHeaders; }

void TXlsFile::Set_PrintHeadings(bool value) { CurrentSheet().SheetGlobals->PrintHeaders = value; }

bool TXlsFile::Get_PrintHCentered() const { return CurrentSheet().PageSetup->HCenter; }

void TXlsFile::Set_PrintHCentered(bool value) { CurrentSheet().PageSetup->HCenter = value; }

bool TXlsFile::Get_PrintVCentered() const { return CurrentSheet().PageSetup->VCenter; }

void TXlsFile::Set_PrintVCentered(bool value) { CurrentSheet().PageSetup->VCenter = value; }

bool TXlsFile::Get_PrintToFit() const { return CurrentSheet().SheetGlobals->WsBool.FitToPage; }

void TXlsFile::Set_PrintToFit(bool value) { CurrentSheet().SheetGlobals->WsBool.FitToPage = value; }

TSetupRecord& TXlsFile::ActiveSetup() const { return CurrentSheet().Setup(); }

int32_t TXlsFile::Get_PrintCopies() const { return ActiveSetup().Get_Copies(); }

void TXlsFile::Set_PrintCopies(int32_t copies) { ActiveSetup().Set_Copies(copies); }

int32_t TXlsFile::Get_PrintXResolution() const { return ActiveSetup().Get_HPrintRes(); }

void TXlsFile::Set_PrintXResolution(int32_t dpi) { ActiveSetup().Set_HPrintRes(dpi); }

int32_t TXlsFile::Get_PrintYResolution() const { return ActiveSetup().Get_VPrintRes(); }

void TXlsFile::Set_PrintYResolution(int32_t dpi) { ActiveSetup().Set_VPrintRes(dpi); }

int32_t TXlsFile::Get_PrintPaperSize() const { return ActiveSetup().Get_PaperSize(); }

void TXlsFile::Set_PrintPaperSize(int32_t paper) { ActiveSetup().Set_PaperSize(paper); }

int32_t TXlsFile::Get_PrintOptions() const { return CurrentSheet().Get_PrintOptions(); }

void TXlsFile::Set_PrintOptions(int32_t options) { CurrentSheet().Set_PrintOptions(options); }

bool TXlsFile::Get_PrintLandscape() const { return CurrentSheet().Get_PrintLandscape(); }

void TXlsFile::Set_PrintLandscape(bool value) { CurrentSheet().Set_PrintLandscape(value); }

std::optional<int32_t> TXlsFile::Get_PrintFirstPageNumber() const { return ActiveSetup().Get_PageStart(); }

void TXlsFile::Set_PrintFirstPageNumber(std::optional<int32_t> page) {
  ActiveSetup().Set_PageStart(page ? std::optional<int64_t>(*page) : std::nullopt);
}

int32_t TXlsFile::Get_PrintNumberOfHorizontalPages() const { return ActiveSetup().Get_FitWidth(); }

void TXlsFile::Set_PrintNumberOfHorizontalPages(int32_t pages) { ActiveSetup().Set_FitWidth(pages); }

int32_t TXlsFile::Get_PrintNumberOfVerticalPages() const { return ActiveSetup().Get_FitHeight(); }

void TXlsFile::Set_PrintNumberOfVerticalPages(int32_t pages) { ActiveSetup().Set_FitHeight(pages); }

namespace {

// Paper size, length and width as flagged in a Windows device mode; cleared when they give no size.
TPaperDimensions DeviceModePaper(const TBytes& mode) {
  if (mode.size() <= 86 || mode[0] != 0 || mode[1] != 0) return {};
  const int64_t fields = BitOps::GetCardinal(mode, 74);
  TPaperDimensions paper;
  if (fields & 2) {
    paper = TPaperDimensions::FromPaperSize(static_cast<int16_t>(BitOps::GetWord(mode, 80)));
    if (paper.Width <= 0) return {};
  }
  if (fields & 8) {
    paper.PaperName = TWbMessages::GetString(WbMessage::fmCustom);
    paper.Width = BitOps::GetWord(mode, 84) / 10.0;
  }
  if (fields & 4) {
    paper.PaperName = TWbMessages::GetString(WbMessage::fmCustom);
    paper.Height = BitOps::GetWord(mode, 82) / 10.0;
  }
  return paper.Width > 0 && paper.Height > 0 ? paper : TPaperDimensions();
}

}  // namespace

TPaperDimensions TXlsFile::Get_PrintPaperDimensions() const {
  const TPaperDimensions paper = TPaperDimensions::FromPaperSize(Get_PrintPaperSize());
  return paper.Width > 0 ? paper : DeviceModePaper(GetPrinterDriverSettings());
}

bool TXlsFile::Get_OutlineSummaryRowsBelowDetail() const { return CurrentSheet().SheetGlobals->WsBool.RowSumsBelow; }

void TXlsFile::Set_OutlineSummaryRowsBelowDetail(bool value) { CurrentSheet().SheetGlobals->WsBool.RowSumsBelow = value; }

bool TXlsFile::Get_OutlineSummaryColsRightToDetail() const { return CurrentSheet().SheetGlobals->WsBool.ColSumsRight; }

void TXlsFile::Set_OutlineSummaryColsRightToDetail(bool value) {
  CurrentSheet().SheetGlobals->WsBool.ColSumsRight = value;
}

bool TXlsFile::Get_OutlineAutomaticStyles() const { return CurrentSheet().SheetGlobals->WsBool.ApplyStyles; }

void TXlsFile::Set_OutlineAutomaticStyles(bool value) { CurrentSheet().SheetGlobals->WsBool.ApplyStyles = value; }

namespace {

// WRITEACCESS: the user name as a BIFF8 string padded with blanks to 112 bytes.
constexpr size_t kWriteAccessSize = 112, kWriteAccessHeader = 3;

UnicodeString WriteAccessName(const TBytes& body) {
  if (body.size() < kWriteAccessHeader) return {};
  const size_t count = BitOps::GetWord(body, 0);
  const bool wide = body[2] & 1;
  UnicodeString name;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kWriteAccessHeader + (wide ? 2 * i : i);
    if (at + (wide ? 2 : 1) > body.size()) break;
    name += wide ? static_cast<char16_t>(BitOps::GetWord(body, at)) : static_cast<char16_t>(body[at]);
  }
  return name;
}

// A name too long for the record is cut.
TBytes WriteAccessBody(const UnicodeString& name) {
  const bool wide = std::any_of(name.begin(), name.end(), [](char16_t c) { return c > 0xFF; });
  const size_t room = (kWriteAccessSize - kWriteAccessHeader) / (wide ? 2 : 1);
  const size_t count = std::min(name.size(), room);
  TBytes body(kWriteAccessSize, ' ');
  BitOps::SetWord(body, 0, static_cast<uint16_t>(count));
  body[2] = wide ? 1 : 0;
  for (size_t i = 0; i < count; ++i) {
    if (wide)
      BitOps::SetWord(body, kWriteAccessHeader + 2 * i, name[i]);
    else
      body[kWriteAccessHeader + i] = static_cast<uint8_t>(name[i]);
  }
  return body;
}

}  // namespace

UnicodeString TXlsFile::Get_WriteAccess() const {
  const auto* record = dynamic_cast<const TxBaseRecord*>(OpenGlobals().FileEncryption.WriteAccess.get());
  return record ? WriteAccessName(record->Data()) : UnicodeString();
}

void TXlsFile::Set_WriteAccess(const UnicodeString& name) {
  auto* record = dynamic_cast<TxBaseRecord*>(OpenGlobals().FileEncryption.WriteAccess.get());
  if (record) record->Data() = WriteAccessBody(name);
}

TWorkbookGlobals& TXlsFile::OpenGlobals() const {
  CheckOpen();
  return workbook_->Globals();
}

TCoreFileProps& TXlsFile::EnsureCoreProps() {
  if (!file_props_->CoreProps)
    file_props_->EnsureGroups([this](TPropertyId id) { return GetStandardOLEProperty(id); });
  return *file_props_->CoreProps;
}

bool TXlsFile::Get_PreserveCreationDate() const {
  return file_props_->CoreProps && file_props_->CoreProps->PreserveCreationDate;
}

void TXlsFile::Set_PreserveCreationDate(bool value) { EnsureCoreProps().PreserveCreationDate = value; }

bool TXlsFile::Get_PreserveModifiedDate() const {
  return file_props_->CoreProps && file_props_->CoreProps->PreserveModifiedDate;
}

void TXlsFile::Set_PreserveModifiedDate(bool value) { EnsureCoreProps().PreserveModifiedDate = value; }

int32_t TXlsFile::Get_ChartCount() const { return CurrentSheet().Get_ChartCount(); }

bool TXlsFile::Get_OptionsSaveExternalLinkValues() const { return OpenGlobals().Get_SaveExternalLinkValues(); }

void TXlsFile::Set_OptionsSaveExternalLinkValues(bool value) { OpenGlobals().Set_SaveExternalLinkValues(value); }

bool TXlsFile::Get_OptionsPrecisionAsDisplayed() const { return OpenGlobals().PrecisionAsDisplayed; }

void TXlsFile::Set_OptionsPrecisionAsDisplayed(bool value) { OpenGlobals().PrecisionAsDisplayed = value; }

bool TXlsFile::Get_OptionsForceFullRecalc() const { return OpenGlobals().Get_ForceFullRecalc(); }

void TXlsFile::Set_OptionsForceFullRecalc(bool value) { OpenGlobals().Set_ForceFullRecalc(value); }

bool TXlsFile::Get_OptionsAutoCompressPictures() const { return OpenGlobals().Get_AutoCompressPictures(); }

void TXlsFile::Set_OptionsAutoCompressPictures(bool value) { OpenGlobals().Set_AutoCompressPictures(value); }

bool TXlsFile::Get_OptionsCheckCompatibility() const { return OpenGlobals().Get_CheckCompatibility(); }

void TXlsFile::Set_OptionsCheckCompatibility(bool value) { OpenGlobals().Set_CheckCompatibility(value); }

bool TXlsFile::Get_OptionsBackup() const { return OpenGlobals().Backup; }

void TXlsFile::Set_OptionsBackup(bool value) { OpenGlobals().Backup = value; }

int32_t TXlsFile::Get_OptionsMultithreadRecalc() const { return OpenGlobals().Get_MultithreadRecalc(); }

void TXlsFile::Set_OptionsMultithreadRecalc(int32_t threads) { OpenGlobals().Set_MultithreadRecalc(threads); }

bool TXlsFile::Get_OptionsFullRecalcOnLoad() const { return OpenGlobals().FullCalcOnLoad; }

int32_t TXlsFile::Get_OptionsFullRecalcOnLoadMode() const { return OpenGlobals().FullCalcOnLoadMode; }

void TXlsFile::Set_OptionsFullRecalcOnLoadMode(int32_t mode) { OpenGlobals().FullCalcOnLoadMode = mode; }

bool TXlsFile::Get_OptionsRecalcCircularReferences() const { return OpenGlobals().CalcOptions.Iterate; }

void TXlsFile::Set_OptionsRecalcCircularReferences(bool value) { OpenGlobals().CalcOptions.Iterate = value; }

int32_t TXlsFile::Get_OptionsRecalcMaxIterations() const { return OpenGlobals().CalcOptions.CalcCount; }

void TXlsFile::Set_OptionsRecalcMaxIterations(int32_t count) { OpenGlobals().CalcOptions.CalcCount = count; }

double TXlsFile::Get_OptionsRecalcMaxChange() const { return OpenGlobals().CalcOptions.Delta; }

void TXlsFile::Set_OptionsRecalcMaxChange(double change) { OpenGlobals().CalcOptions.Delta = change; }

int32_t TXlsFile::Get_OptionsRecalcMode() const { return OpenGlobals().CalcOptions.CalcMode; }

void TXlsFile::Set_OptionsRecalcMode(int32_t mode) { OpenGlobals().CalcOptions.CalcMode = mode; }

}  // namespace vl::xls
