#pragma once
// The workbook globals: every record of a workbook that belongs to no sheet (fonts, number formats,
// cell and style formats, styles, palette, theme, window, options, defined names and shared strings)
// and the globals substream they are written as.
#include <cstdint>
#include <memory>
#include <vector>

#include "CalcOptions.h"
#include "CopiedGen.h"
#include "CustomXmlParts.h"
#include "FontRecords.h"
#include "FormatLists.h"
#include "FormatRecords.h"
#include "NameList.h"
#include "SharedStrings.h"
#include "Sheet.h"
#include "SheetList.h"
#include "SheetSection.h"
#include "StyleRecords.h"
#include "ThemeRecord.h"
#include "WorkbookColors.h"
#include "WorkbookGlobals.h"
#include "WorkbookRecords.h"
#include "WorkbookReferences.h"
#include "XFRecordList.h"
#include "XlsxTables.h"

namespace vl::xls {

class IRecordLoader;
class TDrawingGroup;

// What the globals ask of the workbook file object that owns them.
struct TWorkbookFileSettings {
  int32_t RecalcVersion = 0;   // 0: no RECALCID, 1: the stored one, else a new one with this version
  bool MacrosInXlsx = false;   // the BIFF8 save then leaves OBPROJ and OBNOMACROS out
  bool AllowEnteringEmptyStrings = false;
  int32_t BiffVersion = 0;     // 1: Excel 2003, no XF extensions
  TExcelFileFormat FileFormat = TExcelFileFormat::v2003;  // the generation of new sheets
};

// WRITEPROT, the interface records as read, WRITEACCESS and FILESHARING.
struct TFileEncryption {
  std::unique_ptr<TBaseRecord> WriteProt, WriteAccess, FileSharing;
  TMiscRecordList Interface;  // INTERFACEHDR, the records after it and INTERFACEEND
  int64_t TotalSize() const;
  void SaveToStream(IDataStream& stream, TSaveData& save) const;
};

// WINDOWPROTECT, PROTECT, PASSWORD, PROT4REV, PROT4REVPASS, each when present.
struct TWorkbookProtection {
  std::unique_ptr<TBaseRecord> WindowProtect, Protect, Password, Prot4Rev, Prot4RevPass;
  int64_t TotalSize() const;
  void SaveToStream(IDataStream& stream, TSaveData& save) const;
};

class TWorkbookGlobals : public TBaseSection, public ISheetGlobals {
 public:
  static constexpr int32_t kCodePageId = 0x0042, kCountryId = 0x008C, kObProjId = 0x00D3, kObNoMacrosId = 0x01AF;

  explicit TWorkbookGlobals(const TWorkbookFileSettings* settings = nullptr);
  ~TWorkbookGlobals() override;

  // The records of the section up to its EOF; XFs are then made unique.
  void LoadFromStream(IRecordLoader& loader, std::unique_ptr<TBOFRecord> bof);
  void EnsureRequiredRecords();
  void MakeXFUnique();

  // IXlsFormatGlobals, IWorkbookGlobals
  TFontRecordList& Fonts() const override { return *fonts_; }
  TFormatRecordList& NumberFormats() const override { return *formats_; }
  TStyleRecordList& Styles() const override { return *styles_; }
  TXFRecordList& StyleXF() const override { return *style_xf_; }
  TXFRecordList& CellXF() const override { return *cell_xf_; }
  TBorderList& Borders() const override { return *borders_; }
  TPatternList& Patterns() const override { return *patterns_; }
  const IWorkbookColors* Colors() const override { return colors_.get(); }
  void SetColorPalette(int32_t entry, TUIColor color) override { colors_->SetColorPalette(entry + 1, color); }
  int32_t BiffVersion() const override { return settings_ ? settings_->BiffVersion : 0; }
  // The style XF named by the style list is replaced (its cell XFs follow it), else one is appended.
  int32_t AddStyleFormat(const TWbFormat& format, const UnicodeString& name) override;
  TSST& SST() const override { return *sst_; }
  bool Dates1904() const override { return Is1904; }
  bool AllowEnteringEmptyStrings() const override;
  // The picture store and shape ids of the sheets' drawings: 235 for objects, 2150 for header and footer pictures.
  TDrawingGroup* DrawingGroup(bool header_footer) const override;
  TWorkbookColors& WorkbookColors() const { return *colors_; }
  // ISheetGlobals
  void SaveCalcOptions(IDataStream& stream) const override { CalcOptions.SaveToStream(stream); }
  int64_t CalcOptionsSize() const override { return TCalcOptions::TotalSize(); }
  TWbFont GetDefaultFont() const override;
  TCachedFontWidth GetCachedFont0() const override { return cached_font0_; }
  void SetCachedFont0(const TCachedFontWidth& widths) override { cached_font0_ = widths; }

  // Formats; an index outside the list reads XF 0.
  TWbFormat GetCellFormat(int32_t index) const;
  TWbFormat GetStyleFormat(int32_t index) const;

  // Sheets
  TBoundSheetList& BoundSheets() { return bound_sheets_; }
  const TBoundSheetList& BoundSheets() const { return bound_sheets_; }
  int32_t Get_SheetCount() const { return bound_sheets_.Get_Count(); }
  UnicodeString GetSheetName(int32_t index) const { return bound_sheets_.Sheets.GetSheetName(index); }
  void SetSheetName(int32_t index, const UnicodeString& name) { bound_sheets_.SetSheetName(index, name); }
  TXlsSheetVisible GetSheetVisible(int32_t index) const { return bound_sheets_.Sheets.GetSheetVisible(index); }
  void SetSheetVisible(int32_t index, TXlsSheetVisible visible) { bound_sheets_.Sheets.SetSheetVisible(index, visible); }
  int32_t SheetOptionFlags(int32_t index) const { return bound_sheets_.Sheets.Get_Item(index)->Get_OptionFlags(); }
  void SheetSetOffset(int32_t index, int64_t offset);
  // The extern-sheet entries and the names follow the sheets.
  void InsertSheets(int32_t position, int32_t option_flags, int32_t count, const UnicodeString& base_name);
  // xeDeleteSheetWithMacros when the workbook holds a VBA project. The 0-based indexes of the names local
  // to the deleted sheets, which the workbook deletes.
  std::vector<int32_t> DeleteSheets(int32_t index, int32_t count);

  // Window settings, on the first WINDOW1; ERangeError without one.
  int32_t Get_ActiveSheet() const { return Window1(0).Get_ActiveSheet(); }
  void Set_ActiveSheet(int32_t index) { Window1(0).Set_ActiveSheet(index); }
  int32_t GetFirstSheetVisible() const { return Window1(0).Get_FirstSheetVisible(); }
  void SetFirstSheetVisible(int32_t index) { Window1(0).Set_FirstSheetVisible(index); }
  int32_t Get_WindowOptions() const { return Window1(0).Get_Options() & kWindowOptionsMask; }
  void Set_WindowOptions(int32_t options);
  TWindow1Record& Window1(int32_t index) const;
  int32_t Window1Count() const { return static_cast<int32_t>(window1_.size()); }
  void AddNewWindow1(std::unique_ptr<TWindow1Record> window) { window1_.push_back(std::move(window)); }

  // Options backed by optional records.
  const IThemePtr& Get_Theme() const { return Theme.Get_Theme(); }
  bool Get_HasMacro() const { return ObProj != nullptr; }
  void Set_HasMacro(bool value);
  UnicodeString Get_CodeName() const;
  void Set_CodeName(const UnicodeString& name);
  bool Get_SaveExternalLinkValues() const { return !BookBool || BookBool->Get_SaveExternalLinkValues(); }
  void Set_SaveExternalLinkValues(bool value) { EnsureBookBool().Set_SaveExternalLinkValues(value); }
  bool Get_HideBorderUnselLists() const;
  void Set_HideBorderUnselLists(bool value);
  int32_t Get_UpdateLinks() const { return BookBool ? BookBool->Get_UpdateLinks() : 0; }
  void Set_UpdateLinks(int32_t value) { EnsureBookBool().Set_UpdateLinks(value); }
  int32_t Get_MultithreadRecalc() const { return MtrSettings ? MtrSettings->Get_NumberOfThreads() : -1; }
  void Set_MultithreadRecalc(int32_t value);
  bool Get_ForceFullRecalc() const { return ForceFullCalculation && ForceFullCalculation->Get_FullRecalc(); }
  void Set_ForceFullRecalc(bool value);
  bool Get_AutoCompressPictures() const { return CompressPictures && CompressPictures->Get_Compression(); }
  void Set_AutoCompressPictures(bool value);
  bool Get_CheckCompatibility() const { return !Compat12 || Compat12->Get_CompatCheck(); }
  void Set_CheckCompatibility(bool value);
  TBookBoolRecord& EnsureBookBool();
  void DeleteCountry() { Country.reset(); }
  // The country codes of the stored record, else the default 1 and 1.
  void GetCountry(int32_t& default_country, int32_t& windows_country) const;
  void SetCountry(int32_t default_country, int32_t windows_country);
  // None when macros travel in XLSX form.
  const TBaseRecord* GetMacroRec(const TBaseRecord* record) const;
  int64_t GetRecalcIdSize() const;

  // The full save with every bound sheet and WINDOW1; the one-sheet save (clipboard) with that sheet's
  // entry and one default WINDOW1. xeSectionNotLoaded without BOF or EOF.
  int64_t TotalSize() const override;
  int64_t TotalSheetSize(int32_t sheet) const;
  void SaveToStream(IDataStream& stream, TSaveData& save) const override;
  void SaveSheetToStream(IDataStream& stream, TSaveData& save, int32_t sheet) const;
  // The globals have no range of their own: a range save writes them whole (SaveSheetToStream is the
  // one-sheet form).
  void SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange&) const override {
    SaveToStream(stream, save);
  }
  void SaveToPxl(TPxlStream& stream, TPxlSaveData& save) const override;

  // Settings of the globals substream.
  bool IsTemplate = false;
  bool Backup = false;
  int32_t HideObj = 0;  // 0 all shown, 1 placeholders, 2 none
  bool Is1904 = false;
  bool PrecisionAsDisplayed = false;
  bool RefreshAll = false;
  bool UsesExternalFunctions = false;
  bool FullCalcOnLoad = false;  // set by a loader from "fullCalcOnLoad"
  int32_t FullCalcOnLoadMode = 0;
  TCalcOptions CalcOptions;
  TThemeRecord Theme;
  TCopiedGen CopiedGen;

  TFileEncryption FileEncryption;
  TWorkbookProtection Protection;
  TXlsxTableCache TableCache;
  std::vector<TCustomDataStorage> CustomXmlParts;
  TMiscRecordList Lel, FunctionGroups, Dxf, TableStyles, PivotCache, Routing, CustomViews, Metadata, References,
      Names, Rtd, WebPub, FeatHdr, DConn, OtherRecords;
  // The defined names and external books set through the workbook API, saved after the kept records.
  TReferences BookReferences;
  TNameRecordList DefinedNames;
  std::unique_ptr<TBaseRecord> CodePage, Excel9File, ObProj, ObNoMacros, OleSize, ClrtClient, Country, RecalcId, Wopt,
      GuidTypeLib;
  std::unique_ptr<TCodeNameRecord> CodeName;
  std::unique_ptr<TBookBoolRecord> BookBool;
  std::unique_ptr<TMTRSettingsRecord> MtrSettings;
  std::unique_ptr<TForceFullCalculationRecord> ForceFullCalculation;
  std::unique_ptr<TBookExtRecord> BookExt;
  std::unique_ptr<TCompressPicturesRecord> CompressPictures;
  std::unique_ptr<TCompat12Record> Compat12;

 private:
  static constexpr int32_t kWindowOptionsMask = 0x3B;
  static constexpr int64_t kDefaultWindow1Size = 22, kDefaultCountrySize = 8;
  // What both saves share; the parts that differ come from the callers.
  int64_t CommonSize(const TSaveData* save) const;
  void SaveHead(IDataStream& stream, TSaveData& save, bool full) const;
  void SaveTail(IDataStream& stream, TSaveData& save, bool full, int32_t sheet) const;
  void SaveRecord(IDataStream& stream, TSaveData& save, const TBaseRecord* record) const;

  const TWorkbookFileSettings* settings_;
  std::unique_ptr<TFontRecordList> fonts_;
  std::unique_ptr<TFormatRecordList> formats_;
  std::unique_ptr<TStyleRecordList> styles_;
  std::unique_ptr<TXFRecordList> style_xf_, cell_xf_;
  std::unique_ptr<TBorderList> borders_;
  std::unique_ptr<TPatternList> patterns_;
  std::unique_ptr<TWorkbookColors> colors_;
  std::unique_ptr<TSST> sst_;
  std::unique_ptr<TDrawingGroup> drawing_group_, header_drawing_group_;
  TBoundSheetList bound_sheets_;
  std::vector<std::unique_ptr<TWindow1Record>> window1_;
  TCachedFontWidth cached_font0_;
};

}  // namespace vl::xls
