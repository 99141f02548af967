#pragma once
// The abstract workbook every caller works through: the settings all implementations share, the
// operations the workbook object implements, and the conveniences built on them.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CellValue.h"
#include "DocumentProperties.h"
#include "KV_Classes.h"
#include "KV_Strings.h"
#include "UIColor.h"
#include "WbConsts.h"
#include "WbFormat.h"

namespace vl::xls {

class TImageProperties;
enum class TXlsImgType : int32_t;

// The workbook's encryption request: an open password asks for an encrypted file.
class TProtection {
 public:
  const UnicodeString& Get_OpenPassword() const { return open_password_; }
  void Set_OpenPassword(const UnicodeString& password) { open_password_ = password; }
  int32_t Get_EncryptionType() const { return encryption_type_; }
  void Set_EncryptionType(int32_t type) { encryption_type_ = type; }

 private:
  UnicodeString open_password_;
  int32_t encryption_type_ = 0;
};

class TExcelFile;
class TUnsupportedFormulaList;

// The standard and custom document properties of a workbook object, shared with the copies made of it.
class TDocumentProperties {
 public:
  explicit TDocumentProperties(TExcelFile& file) : file_(file) {}
  UnicodeString GetStandardProperty(TPropertyId id) const;
  void SetStandardProperty(TPropertyId id, const UnicodeString& value);
  std::vector<TPropertyId> GetUsedStandardProperties(bool only_settable) const;
  std::vector<UnicodeString> GetAllCustomProperties() const;
  TDocumentCustomProperty GetCustomProperty(const UnicodeString& name) const;
  void SetCustomProperty(const UnicodeString& name, TDocumentCustomPropertyType kind, const UnicodeString& value);
  void RemoveAllProperties();

 private:
  TExcelFile& file_;
};

// Workbooks whose formulas refer to one another and are calculated as one; a workbook object knows the
// workspace it was added to.
class TWorkspace {
 public:
  virtual ~TWorkspace() = default;
  // None when no member has the name.
  virtual TExcelFile* Member(const UnicodeString& name) const = 0;
  // The file linked to a name that no member has, or none.
  virtual TExcelFile* LinkedFile(const UnicodeString& name) const = 0;
  virtual void Recalc(bool forced) = 0;
  virtual std::unique_ptr<TUnsupportedFormulaList> RecalcAndVerify() = 0;
};

// Values the calculation keeps between evaluations, under keys of its own.
class TCalcCache {
 public:
  const TCellValue* Find(const UnicodeString& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
  }
  void Store(const UnicodeString& key, TCellValue value) { values_.insert_or_assign(key, std::move(value)); }
  int32_t Count() const { return static_cast<int32_t>(values_.size()); }
  void Clear() { values_.clear(); }

 private:
  std::unordered_map<UnicodeString, TCellValue> values_;
};
using TAggregateCache = TCalcCache;

// What the virtual-cell events receive while a file is read in virtual mode: each cell instead of being
// stored, with the number of sheets read so far.
struct TVirtualCellReadEventArgs {
  int32_t Sheet = 0, Row = 0, Col = 0;
  TCellValue Value;
  int32_t XF = -1;
  int32_t SheetsRead = 0;
};
struct TVirtualCellStartReadingEventArgs {
  std::vector<UnicodeString> SheetNames;
};
struct TVirtualCellEndReadingEventArgs {};
using TVirtualCellReadEvent = std::function<void(TExcelFile& sender, TVirtualCellReadEventArgs& args)>;
using TVirtualCellStartReadingEvent = std::function<void(TExcelFile& sender, TVirtualCellStartReadingEventArgs& args)>;
using TVirtualCellEndReadingEvent = std::function<void(TExcelFile& sender, TVirtualCellEndReadingEventArgs& args)>;

class TExcelFile {
 public:
  static constexpr int32_t kDefaultFormatId = 0;
  static constexpr int32_t kColorPaletteCount = 56;

  TExcelFile() = default;
  explicit TExcelFile(bool allow_overwriting_files) : allow_overwriting_files_(allow_overwriting_files) {}
  virtual ~TExcelFile() = default;
  TExcelFile(const TExcelFile&) = delete;
  TExcelFile& operator=(const TExcelFile&) = delete;

  // feParamEmptyList when the maximum is below the minimum, else feParamOutOfRange outside the bounds.
  static void CheckRange(int32_t value, int32_t minimum, int32_t maximum, WbParam param);
  // A path beginning with "\", "@" or "|" names the object itself and skips the index check.
  static void CheckRangeObjPath(const UnicodeString& path, int32_t value, int32_t minimum, int32_t maximum, WbParam param);

  // Each calls its event when one is set.
  void OnVirtualCellRead(TExcelFile& sender, TVirtualCellReadEventArgs& args) {
    if (virtual_cell_read_) virtual_cell_read_(sender, args);
  }
  void OnVirtualCellStartReading(TExcelFile& sender, TVirtualCellStartReadingEventArgs& args) {
    if (virtual_cell_start_reading_) virtual_cell_start_reading_(sender, args);
  }
  void OnVirtualCellEndReading(TExcelFile& sender, TVirtualCellEndReadingEventArgs& args) {
    if (virtual_cell_end_reading_) virtual_cell_end_reading_(sender, args);
  }
  void Set_VirtualCellRead(TVirtualCellReadEvent event) { virtual_cell_read_ = std::move(event); }
  void Set_VirtualCellStartReading(TVirtualCellStartReadingEvent event) { virtual_cell_start_reading_ = std::move(event); }
  void Set_VirtualCellEndReading(TVirtualCellEndReadingEvent event) { virtual_cell_end_reading_ = std::move(event); }

  // A new object of the same class with this one's settings, events and workspace; it shares the
  // protection and the document properties, and starts with empty caches.
  virtual std::unique_ptr<TExcelFile> MemberwiseClone() const = 0;
  bool Get_IsLightClone() const { return light_clone_; }

  TProtection& Protection() { return *protection_; }
  const TProtection& Protection() const { return *protection_; }
  TDocumentProperties& DocumentProperties() { return *document_properties_; }
  // None unless a workspace added the file.
  TWorkspace* Get_Workspace() const { return workspace_; }
  void Set_Workspace(TWorkspace* workspace) { workspace_ = workspace; }
  // Made when the calculation first needs it.
  TCalcCache& LookupCache();
  bool HasLookupCache() const { return lookup_cache_ != nullptr; }
  TAggregateCache& AggregateCache() { return aggregate_cache_; }
  bool Get_AllowOverwritingFiles() const { return allow_overwriting_files_; }
  void Set_AllowOverwritingFiles(bool value) { allow_overwriting_files_ = value; }
  TFileFormats Get_DefaultFileFormat() const { return default_file_format_; }
  void Set_DefaultFileFormat(TFileFormats format) { default_file_format_ = format; }
  uint8_t Get_ErrorActions() const { return error_actions_off_ ? 0 : error_actions_; }
  void Set_ErrorActions(uint8_t actions) { error_actions_ = actions; }
  void Set_ErrorActionsOff(bool off) { error_actions_off_ = off; }
  // Passed through to range copies and to the loaders.
  uint8_t Get_CopyOptions() const { return copy_options_; }
  void Set_CopyOptions(uint8_t options) { copy_options_ = options; }
  int32_t Get_ReaderOptions() const { return reader_options_; }
  void Set_ReaderOptions(int32_t options) { reader_options_ = options; }
  bool Get_VirtualMode() const { return virtual_mode_; }
  void Set_VirtualMode(bool value) { virtual_mode_ = value; }
  int32_t Get_FormulaReferenceStyle() const { return formula_reference_style_; }
  void Set_FormulaReferenceStyle(int32_t style) { formula_reference_style_ = style; }
  bool Get_IgnoreFormulaText() const { return ignore_formula_text_; }
  void Set_IgnoreFormulaText(bool value) { ignore_formula_text_ = value; }
  static double Get_DpiForImages() { return TWbConsts::Get_DpiForImages(); }
  static int32_t Get_DefaultFormatId() { return kDefaultFormatId; }
  static int32_t Get_ColorPaletteCount() { return kColorPaletteCount; }
  static void Set_ExcelVersion(TExcelVersion version) { SetExcelVersion(version); }

  // Files.
  virtual void NewFile(int32_t sheet_count, TExcelFileFormat generation) = 0;
  void NewFile() { NewFile(3, TExcelFileFormat::v2003); }
  void NewFile(int32_t sheet_count) { NewFile(sheet_count, TExcelFileFormat::v2003); }
  virtual void Open(TStream& stream, TFileFormats format) = 0;
  virtual void Open(const UnicodeString& file_name, TFileFormats format) = 0;
  void Open(const UnicodeString& file_name) { Open(file_name, TFileFormats::ffAutomatic); }
  virtual void Save(const UnicodeString& file_name, TFileFormats format) = 0;
  virtual void Save(TStream& stream, TFileFormats format) = 0;
  void Save(const UnicodeString& file_name) { Save(file_name, TFileFormats::ffAutomatic); }

  // Sheets.
  virtual int32_t GetSheetIndex(const UnicodeString& name, bool raise_when_missing) const = 0;
  int32_t GetSheetIndex(const UnicodeString& name) const { return GetSheetIndex(name, true); }
  virtual UnicodeString GetSheetName(int32_t sheet) const = 0;
  virtual TXlsSheetVisible GetSheetVisible(int32_t sheet) const = 0;
  virtual void InsertAndCopySheets(int32_t copy_from, int32_t insert_before, int32_t count, TExcelFile* source) = 0;
  void InsertAndCopySheets(int32_t copy_from, int32_t insert_before, int32_t count) {
    InsertAndCopySheets(copy_from, insert_before, count, nullptr);
  }
  virtual void ClearSheet() = 0;
  virtual void DeleteSheet(int32_t count) = 0;
  virtual bool GetSheetSelected(int32_t sheet) const = 0;
  virtual void SetSheetSelected(int32_t sheet, bool selected) = 0;
  virtual TSheetType GetSheetType(int32_t sheet) const = 0;

  // Document properties.
  virtual UnicodeString GetStandardProperty(TPropertyId id) const = 0;
  virtual void SetStandardProperty(TPropertyId id, const UnicodeString& value) = 0;
  virtual std::vector<TPropertyId> GetUsedStandardProperties(bool only_settable) const = 0;
  virtual std::vector<UnicodeString> GetAllCustomProperties() const = 0;
  virtual TDocumentCustomProperty GetCustomProperty(const UnicodeString& name) const = 0;
  virtual void SetCustomProperty(const UnicodeString& name, TDocumentCustomPropertyType kind,
                                 const UnicodeString& value) = 0;
  virtual void RemoveAllProperties() = 0;

  // Cell values.
  virtual TCellValue GetCellValue(int32_t row, int32_t col, int32_t& xf) const = 0;
  TCellValue GetCellValue(int32_t row, int32_t col) const {
    int32_t xf = -1;
    return GetCellValue(row, col, xf);
  }
  virtual TCellValue GetCellValue(int32_t sheet, int32_t row, int32_t col, int32_t& xf) const = 0;
  virtual void SetCellValue(int32_t row, int32_t col, const TCellValue& value, int32_t xf) = 0;
  virtual void SetCellValue(int32_t sheet, int32_t row, int32_t col, const TCellValue& value, int32_t xf) = 0;
  void SetCellValue(int32_t row, int32_t col, const TCellValue& value) { SetCellValue(row, col, value, -1); }

  virtual TRichString GetStringFromCell(int32_t row, int32_t col, int32_t& xf, TUIColor& color) const = 0;
  TRichString GetStringFromCell(int32_t row, int32_t col) const {
    int32_t xf = -1;
    TUIColor color = TUIColor::Empty();
    return GetStringFromCell(row, col, xf, color);
  }

  // Formats.
  virtual TWbFormat GetFormat(int32_t xf) const = 0;
  virtual int32_t AddFormat(const TWbFormat& format) = 0;
  virtual int32_t GetCellFormat(int32_t row, int32_t col) const = 0;
  virtual int32_t GetCellFormat(int32_t sheet, int32_t row, int32_t col) const = 0;
  virtual int32_t GetRowFormat(int32_t row) const = 0;
  virtual int32_t GetColFormat(int32_t col) const = 0;
  virtual TUIColor GetColorPalette(int32_t index) const = 0;
  TUIColor GetColorPalette(int32_t index, TUIColor default_color) const {
    return index >= 1 && index <= kColorPaletteCount ? GetColorPalette(index) : default_color;
  }

  // Pictures on the active sheet, 1-based anchors. Without a type the bytes lose an OLE wrapper and the
  // type comes from their signature; what cannot be made a picture raises feInvalidImage.
  virtual void AddImage(const TBytes& data, TXlsImgType type, const TImageProperties& properties) = 0;
  void AddImage(const TBytes& data, const TImageProperties& properties);
  // A memory stream gives all its bytes, any other stream those from its position on.
  void AddImage(TStream& stream, const TImageProperties& properties);
  void AddImage(TStream& stream, TXlsImgType type, const TImageProperties& properties);
  // Regular files only, and at most kMaxImageFileSize bytes.
  void AddImage(const UnicodeString& file_name, const TImageProperties& properties);
  static constexpr int64_t kMaxImageFileSize = int64_t(256) << 20;

  // The cell's own format, else its row's, else its column's, else the default.
  int32_t GetCellVisibleFormat(int32_t row, int32_t col) const;
  TWbFormat GetCellVisibleFormatDef(int32_t row, int32_t col) const { return GetFormat(GetCellVisibleFormat(row, col)); }
  TWbFormat Get_GetDefaultFormat() const { return GetFormat(kDefaultFormatId); }

 protected:
  // The base settings, events and shared protection into a copy.
  void CopyBaseTo(TExcelFile& copy) const;
  void MarkLightClone() { light_clone_ = true; }

 private:
  std::shared_ptr<TProtection> protection_ = std::make_shared<TProtection>();
  std::shared_ptr<TDocumentProperties> document_properties_ = std::make_shared<TDocumentProperties>(*this);
  TWorkspace* workspace_ = nullptr;
  std::unique_ptr<TCalcCache> lookup_cache_;
  TAggregateCache aggregate_cache_;
  uint8_t error_actions_ = 16;
  bool error_actions_off_ = false;
  uint8_t copy_options_ = 0;
  int32_t reader_options_ = 0;
  bool virtual_mode_ = false;
  bool light_clone_ = false;
  TVirtualCellReadEvent virtual_cell_read_;
  TVirtualCellStartReadingEvent virtual_cell_start_reading_;
  TVirtualCellEndReadingEvent virtual_cell_end_reading_;
  TFileFormats default_file_format_ = TFileFormats::ffAutomatic;
  bool allow_overwriting_files_ = false;
  int32_t formula_reference_style_ = 0;
  bool ignore_formula_text_ = false;
};

}  // namespace vl::xls
