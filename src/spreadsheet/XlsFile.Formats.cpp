#include "CellList.h"
#include "PaletteRecord.h"
#include "StyleRecords.h"
#include "WbMessages.h"
#include "XFRecords.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

// An automatic colour takes the automatic kind of its place; colours of other types stay.
void FixAutomatic(TExcelColor& color, TAutomaticColor kind) {
  if (color.Get_IsAutomatic() && color.Get_AutomaticFillType() != kind) color = TExcelColor::FromAutomatic(kind);
}

void FixColors(TWbFormat& format) {
  FixAutomatic(format.Font.Color, TAutomaticColor::Font);
  for (TWbOneBorder* border : {&format.Borders.Left, &format.Borders.Right, &format.Borders.Top,
                               &format.Borders.Bottom, &format.Borders.Diagonal})
    FixAutomatic(border->Color, TAutomaticColor::DefaultForeground);
  TWbFillPattern& fill = format.FillPattern;
  if (fill.Pattern == TWbPatternStyle::Gradient) {
    fill.BgColor = TExcelColor::FromAutomatic(TXFRecord::GetDefaultBgAutoColor(fill.Pattern));
    if (const auto gradient = fill.Get_Gradient(); gradient && gradient->Get_Stops().size() > 0)
      fill.FgColor = gradient->Get_Stops()[0].Color;
  }
  FixAutomatic(fill.BgColor, TXFRecord::GetDefaultBgAutoColor(fill.Pattern));
  FixAutomatic(fill.FgColor, TXFRecord::GetDefaultFgAutoColor(fill.Pattern));
}

}  // namespace

TWbFormat TXlsFile::GetFormat(int32_t xf) const { return workbook_->Globals().GetCellFormat(xf); }

int32_t TXlsFile::AddFormat(const TWbFormat& format) {
  CheckLoaded();
  if (format.IsStyle) TWbMessages::ThrowException(WbErr::feStyleViaAddFormat);
  TWbFormat fixed = format.Clone();
  FixColors(fixed);
  TWorkbookGlobals& globals = workbook_->Globals();
  auto record = std::make_unique<TXFRecord>(fixed, false, globals, false);
  int32_t position = -1;
  if (globals.CellXF().FindFormat(*record, position)) return position;
  globals.CellXF().Add(std::move(record));
  return globals.CellXF().Get_Count() - 1;
}

void TXlsFile::SetFormat(int32_t index, const TWbFormat& format) {
  CheckLoaded();
  TWorkbookGlobals& globals = workbook_->Globals();
  TXFRecordList& list = format.IsStyle ? globals.StyleXF() : globals.CellXF();
  TExcelFile::CheckRange(index, 0, list.Get_Count() - 1, WbParam::FormatIndex);
  if (list.Get_Item(index)->IsStyle != format.IsStyle) TWbMessages::ThrowException(WbErr::feStyleCellMix);
  TWbFormat fixed = format.Clone();
  FixColors(fixed);
  // The Normal style's font is font 0 itself.
  const bool normal_style = format.IsStyle && index == 0;
  list.Set_Item(index, std::make_unique<TXFRecord>(fixed, normal_style, globals, false));
  if (format.IsStyle) globals.CellXF().UpdateChangedStyleInCellXF(index, list.Get_Item(index), false);
}

int32_t TXlsFile::GetCellFormat(int32_t row, int32_t col) const {
  CheckRowAndCol(row, col);
  return current_sheet_->Cells->GetXFFormat(row - 1, col - 1);
}

int32_t TXlsFile::GetCellFormat(int32_t sheet, int32_t row, int32_t col) const {
  CheckRowAndCol(row, col);
  return SheetAt(sheet).Cells->GetXFFormat(row - 1, col - 1);
}

void TXlsFile::SetCellFormat(int32_t row, int32_t col, int32_t xf) {
  CheckRowAndCol(row, col);
  current_sheet_->Cells->SetFormat(row - 1, col - 1, xf);
}

void TXlsFile::SetCellFormat(int32_t row1, int32_t col1, int32_t row2, int32_t col2, int32_t xf) {
  CheckRowAndCol(row1, col1);
  CheckRowAndCol(row2, col2);
  for (int32_t row = row1; row <= row2; ++row)
    for (int32_t col = col1; col <= col2; ++col) current_sheet_->Cells->SetFormat(row - 1, col - 1, xf);
}

void TXlsFile::FormatOneCell(int32_t row, int32_t col, const TWbFormat& format, const TWbApplyFormat& apply) {
  const int32_t xf = current_sheet_->Cells->GetXFFormat(row - 1, col - 1);
  if (xf != apply_cache_.LastXF) {
    TWbFormat current = GetFormat(std::max(xf, 0));
    apply_cache_.Changed = apply.Apply(current, format);
    apply_cache_.ResultXF = apply_cache_.Changed ? AddFormat(current) : xf;
    apply_cache_.LastXF = xf;
  }
  if (apply_cache_.Changed) current_sheet_->Cells->SetFormat(row - 1, col - 1, apply_cache_.ResultXF);
}

void TXlsFile::SetCellFormat(int32_t row1, int32_t col1, int32_t row2, int32_t col2, const TWbFormat& format,
                             const TWbApplyFormat& apply, bool exterior_borders) {
  CheckRowAndCol(row1, col1);
  CheckRowAndCol(row2, col2);
  apply_cache_ = {};
  if (!exterior_borders) {
    for (int32_t row = row1; row <= row2; ++row)
      for (int32_t col = col1; col <= col2; ++col) FormatOneCell(row, col, format, apply);
    return;
  }
  TWbApplyFormat working = apply.Clone();
  const auto format_with = [&](int32_t row, int32_t col, const TWbApplyFormat& cell_apply) {
    apply_cache_ = {};
    FormatOneCell(row, col, format, cell_apply);
  };
  if (apply.Get_HasOnlyBorders()) {
    working.Borders.SetAllMembers(false);
    const auto only = [&](bool TWbApplyBorders::*member) {
      TWbApplyFormat one = working;
      one.Borders.HasValue = true;
      one.Borders.*member = apply.Borders.*member;
      return one;
    };
    for (int32_t col = col1; col <= col2; ++col) {
      format_with(row1, col, only(&TWbApplyBorders::Top));
      format_with(row2, col, only(&TWbApplyBorders::Bottom));
    }
    for (int32_t row = row1; row <= row2; ++row) {
      format_with(row, col1, only(&TWbApplyBorders::Left));
      format_with(row, col2, only(&TWbApplyBorders::Right));
    }
    return;
  }
  for (int32_t row = row1; row <= row2; ++row)
    for (int32_t col = col1; col <= col2; ++col) {
      TWbApplyFormat by_position = working;
      by_position.Borders.HasValue = true;
      by_position.Borders.Top = row == row1;
      by_position.Borders.Bottom = row == row2;
      by_position.Borders.Left = col == col1;
      by_position.Borders.Right = col == col2;
      format_with(row, col, by_position);
    }
}

int32_t TXlsFile::GetRowFormat(int32_t row) const {
  CheckOpen();
  TWbConsts::CheckRow(row);
  return current_sheet_->GetRowFormat(row - 1);
}

int32_t TXlsFile::GetColFormat(int32_t col) const {
  CheckOpen();
  TWbConsts::CheckCol(col);
  return current_sheet_->GetColFormat(col - 1);
}

TWbFont TXlsFile::GetFont(int32_t index) const { return workbook_->Globals().Fonts().GetFont(index); }

void TXlsFile::SetFont(int32_t index, const TWbFont& font) {
  CheckLoaded();
  TFontRecordList& fonts = workbook_->Globals().Fonts();
  if (index == 4 || fonts.PositionOf(index) < 0) return;
  fonts.SetFont(index, font);
}

int32_t TXlsFile::AddFont(const TWbFont& font) { return workbook_->Globals().Fonts().AddFont(font); }

UnicodeString TXlsFile::GetStyleName(int32_t number) const {
  return workbook_->Globals().Styles().GetStyleName(number - 1);
}

TWbFormat TXlsFile::GetStyle(int32_t number) const {
  const TWorkbookGlobals& globals = workbook_->Globals();
  return globals.GetStyleFormat(globals.Styles().GetStyle(number - 1));
}

TWbFormat TXlsFile::GetStyle(const UnicodeString& name, bool as_cell_format) const {
  const TWorkbookGlobals& globals = workbook_->Globals();
  TWbFormat format;
  if (const int32_t xf = globals.Styles().GetStyle(name); xf >= 0) {
    format = globals.GetStyleFormat(xf);
  } else {
    int32_t level = 0;
    const int32_t id = TBuiltInStyles::GetIdAndLevel(name, level);
    if (id < 0) TWbMessages::ThrowException(WbErr::feStyleNotFound, {name});
    format = TBuiltInStyles::GetDefaultStyle(id, level);
  }
  if (as_cell_format) {
    format.IsStyle = false;
    format.ParentStyle = name;
  }
  return format;
}

void TXlsFile::SetStyle(const UnicodeString& name, const TWbFormat& format) {
  TWorkbookGlobals& globals = workbook_->Globals();
  globals.Styles().SetStyle(name, globals.AddStyleFormat(format, name));
}

void TXlsFile::RenameStyle(const UnicodeString& old_name, const UnicodeString& new_name) {
  workbook_->Globals().Styles().RenameStyle(old_name, new_name);
}

void TXlsFile::DeleteStyle(const UnicodeString& name) {
  TWorkbookGlobals& globals = workbook_->Globals();
  globals.Styles().DeleteStyle(name, globals.CellXF());
}

int32_t TXlsFile::GetColorPaletteVersion() const { return workbook_->Globals().WorkbookColors().GetColorPaletteVersion(); }

TUIColor TXlsFile::GetColorPalette(int32_t index) const {
  return workbook_->Globals().WorkbookColors().GetColorPalette(index);
}

void TXlsFile::SetColorPalette(int32_t index, TUIColor color) {
  CheckOpen();
  if (index < 1 || index > kColorPaletteCount)
    XlsMessages::ThrowException(XlsErr::xeTooManyEntries, {index - 1, kColorPaletteCount - 1});
  workbook_->Globals().WorkbookColors().SetColorPalette(index, color);
}

int32_t TXlsFile::NearestColorIndex(TUIColor color) {
  return vl::xls::NearestColorIndex(workbook_->Globals().WorkbookColors().Palette(), color);
}

int32_t TXlsFile::NearestColorIndex(TUIColor color, std::vector<bool>& used) {
  const TPaletteRecord& palette = workbook_->Globals().WorkbookColors().Palette();
  const TLabColor lab = TLabColor::Create(color);
  const auto mark = [&](int32_t entry) {
    if (entry < static_cast<int32_t>(used.size())) used[static_cast<size_t>(entry)] = true;
  };
  // The nearest entry, among the free ones when asked; 0 when none qualifies; an exact match at once.
  const auto nearest = [&](bool only_free, bool& exact) {
    int32_t best = 0;
    double best_distance = 0;
    exact = false;
    for (int32_t entry = 1; entry <= kColorPaletteCount; ++entry) {
      if (only_free && (entry >= static_cast<int32_t>(used.size()) || used[static_cast<size_t>(entry)])) continue;
      const double distance = lab.DistanceSquared(palette.GetLabColor(entry - 1));
      if (distance == 0) {
        exact = true;
        return entry;
      }
      if (best == 0 || distance < best_distance) {
        best = entry;
        best_distance = distance;
      }
    }
    return best;
  };
  bool exact = false;
  const int32_t winner = nearest(false, exact);
  if (exact) {
    mark(winner);
    return winner;
  }
  for (int32_t entry = 0; entry <= 2; ++entry) mark(entry);
  const int32_t free_entry = nearest(true, exact);
  if (exact) {
    mark(free_entry);
    return free_entry;
  }
  if (free_entry == 0) {
    mark(winner);
    return winner;
  }
  SetColorPalette(free_entry, color);
  mark(free_entry);
  return free_entry;
}

}  // namespace vl::xls

namespace vl::xls {

UnicodeString TXlsFile::GetFormatString(int32_t xf) const { return GetFormat(xf).Format; }

TWbFormat TXlsFile::CellXFFormat(int32_t row, int32_t col, bool& valid) const {
  const int32_t xf = GetCellFormat(row, col);
  valid = xf >= 0 && xf < workbook_->Globals().CellXF().Get_Count();
  return valid ? GetFormat(xf) : TWbFormat();
}

THWbAlignment TXlsFile::GetFormatHorizontalAlign(int32_t row, int32_t col) const {
  bool valid = false;
  const TWbFormat format = CellXFFormat(row, col, valid);
  return valid ? format.HAlignment : THWbAlignment::General;
}

bool TXlsFile::GetFormatWraps(int32_t row, int32_t col, THWbAlignment alignment) const {
  const int32_t xf = GetCellFormat(row, col);
  const TXFRecordList& list = workbook_->Globals().CellXF();
  return xf >= 0 && xf < list.Get_Count() && list.Get_Item(xf)->Wraps(alignment);
}

UnicodeString TXlsFile::GetBuiltInStyleName(int32_t kind, int32_t level) {
  return TBuiltInStyles::GetName(kind, kind == 1 || kind == 2 ? level - 1 : level);
}

bool TXlsFile::TryGetBuiltInStyleType(const UnicodeString& name, int32_t& kind, int32_t& level) {
  level = 0;
  kind = TBuiltInStyles::GetIdAndLevel(name, level);
  if (kind < 0) {
    kind = 0;
    return false;
  }
  if (kind == 1 || kind == 2) ++level;
  return true;
}

bool TXlsFile::PaletteContainsColor(const TExcelColor& color) const {
  const TWorkbookColors& colors = workbook_->Globals().WorkbookColors();
  return colors.Palette().ContainsColor(color.ToColor(&colors));
}

void TXlsFile::OptimizeColorPalette() {
  TWorkbookGlobals& globals = workbook_->Globals();
  globals.CellXF().OptimizeColorPalette(kColorPaletteCount, globals);
}

TDrawingColor TXlsFile::GetColorTheme(TThemeColor index) const {
  return workbook_->Globals().Get_Theme()->Get_Elements()->Get_ColorScheme()->Get_Item(index);
}

// The palette of cell colours follows the theme's colour scheme, and the theme is written again.
void TXlsFile::ThemeChanged() {
  TWorkbookGlobals& globals = workbook_->Globals();
  globals.WorkbookColors().Scheme().Set_Colors(globals.Get_Theme()->Get_Elements()->Get_ColorScheme()->Get_Colors());
  globals.Theme.InvalidateData();
}

void TXlsFile::SetColorTheme(TThemeColor index, const TDrawingColor& color) {
  CheckLoaded();
  workbook_->Globals().Get_Theme()->Get_Elements()->Get_ColorScheme()->Set_Item(index, color);
  ThemeChanged();
}

TThemeColor TXlsFile::NearestColorTheme(TUIColor color, double& tint) const {
  CheckLoaded();
  const THSLColor wanted = THSLColor::Create(color);
  const IWorkbookColors& colors = workbook_->Globals().WorkbookColors();
  int32_t best = -1;
  double best_distance = 0, best_tint = 0;
  for (int32_t index = 0; index <= static_cast<int32_t>(TThemeColor::FollowedHyperLink); ++index) {
    const THSLColor scheme = THSLColor::Create(GetColorTheme(static_cast<TThemeColor>(index)).ToColor(&colors));
    const double distance = THSLColor::DistanceSquared(scheme.Hue, scheme.Sat, wanted.Hue, wanted.Sat);
    const double candidate_tint = best >= 0 && distance > best_distance ? 0 : THSLColor::GetTint(scheme.Lum, wanted.Lum);
    if (best < 0 || distance < best_distance ||
        (distance == best_distance && std::abs(candidate_tint) < std::abs(best >= 0 ? best_tint : 2.0))) {
      best = index;
      best_distance = distance;
      best_tint = candidate_tint;
    }
    if (distance == 0 && candidate_tint == 0) break;
  }
  tint = best_tint;
  return static_cast<TThemeColor>(std::max(best, 0));
}

const TThemeFont* TXlsFile::GetThemeFont(TFontScheme kind) const {
  const IThemeFontScheme& fonts = *workbook_->Globals().Get_Theme()->Get_Elements()->Get_FontScheme();
  if (kind == TFontScheme::Major) return &fonts.Get_MajorFont();
  if (kind == TFontScheme::Minor) return &fonts.Get_MinorFont();
  return nullptr;
}

void TXlsFile::SetThemeFont(TFontScheme kind, const TThemeFont& font) {
  if (kind != TFontScheme::Major && kind != TFontScheme::Minor) return;
  TWorkbookGlobals& globals = workbook_->Globals();
  IThemeFontScheme& fonts = *globals.Get_Theme()->Get_Elements()->Get_FontScheme();
  if (kind == TFontScheme::Major)
    fonts.Set_MajorFont(font.Clone());
  else
    fonts.Set_MinorFont(font.Clone());
  globals.Theme.InvalidateData();
}

IThemePtr TXlsFile::GetTheme() const { return workbook_->Globals().Get_Theme()->Clone(); }

const IThemePtr& TXlsFile::GetThemeNoClone() const { return workbook_->Globals().Get_Theme(); }

void TXlsFile::SetTheme(const IThemePtr& theme) {
  workbook_->Globals().Theme.Set_Theme(theme);
  ThemeChanged();
}

namespace {

constexpr int32_t kCondFmtId = 0x01B0, kCondFmt12Id = 0x0879;

[[noreturn]] void ConditionalFormatsNotAvailable() {
  throw EDudiDurException(u"Conditional formats are not available.");
}

}  // namespace

std::vector<int32_t> TXlsFile::ConditionalFormatStarts() const {
  std::vector<int32_t> starts;
  const TMiscRecordList* list = CurrentSheet().ConditionalFormats.get();
  for (int32_t i = 0; list && i < list->Get_Count(); ++i)
    if (const TBaseRecord* record = list->Get_Item(i);
        record && (record->Get_GetId() == kCondFmtId || record->Get_GetId() == kCondFmt12Id))
      starts.push_back(i);
  return starts;
}

int32_t TXlsFile::Get_ConditionalFormatCount() const { return static_cast<int32_t>(ConditionalFormatStarts().size()); }

void TXlsFile::CheckConditionalFormatIndex(int32_t index) const {
  CheckOpen();
  TExcelFile::CheckRange(index, 1, Get_ConditionalFormatCount(), WbParam::ConditionalFormatIndex);
}

TXlsFile::TConditionalFormat TXlsFile::GetConditionalFormat(int32_t index) const {
  CheckConditionalFormatIndex(index);
  ConditionalFormatsNotAvailable();
}

void TXlsFile::SetConditionalFormat(int32_t index, const TConditionalFormat& format) {
  CheckConditionalFormatIndex(index);
  CheckRanges(format.Ranges);
  ConditionalFormatsNotAvailable();
}

int32_t TXlsFile::AddConditionalFormat(const TConditionalFormat& format) {
  CheckRanges(format.Ranges);
  ConditionalFormatsNotAvailable();
}

// A conditional format is its header record and the rule records up to the next header.
void TXlsFile::RemoveConditionalFormat(int32_t index) {
  CheckOpen();
  const std::vector<int32_t> starts = ConditionalFormatStarts();
  if (index < 1 || index > static_cast<int32_t>(starts.size())) return;
  TMiscRecordList& list = *current_sheet_->ConditionalFormats;
  const int32_t first = starts[static_cast<size_t>(index - 1)];
  const int32_t end = index < static_cast<int32_t>(starts.size()) ? starts[static_cast<size_t>(index)] : list.Get_Count();
  for (int32_t i = end; i-- > first;) list.Delete(i);
}

void TXlsFile::ClearConditionalFormatsInSheet() {
  if (TMiscRecordList* list = CurrentSheet().ConditionalFormats.get()) list->Clear();
}

TWbFormat TXlsFile::ConditionallyModifyFormat(const TWbFormat& format, int32_t row, int32_t col) const {
  CheckRowAndCol(row, col);
  if (Get_ConditionalFormatCount() > 0) ConditionalFormatsNotAvailable();
  return format;
}

void TXlsFile::CheckRanges(const std::vector<TXlsCellRange>& ranges) const {
  CheckOpen();
  for (const TXlsCellRange& range : ranges) {
    if (range.IsNull()) TWbMessages::ThrowException(WbErr::feInvalidRange, {u"nil"});
    TWbConsts::CheckRow(range.Top);
    TWbConsts::CheckRow(range.Bottom);
    TWbConsts::CheckCol(range.Left);
    TWbConsts::CheckCol(range.Right);
  }
}

}  // namespace vl::xls
