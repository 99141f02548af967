#pragma once
// What the conditional-format, validation, table, external-link, pivot and query-table writers read. The
// stores behind these come from loaded files; the writers only read them.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "CellAddress.h"
#include "ExcelColor.h"
#include "FutureStorage.h"
#include "KV_Strings.h"

namespace vl::xls {

class TOpenXmlWriter;

// A formula of the model, as text.
class IXlsxFormulaText {
 public:
  virtual ~IXlsxFormulaText() = default;
  // Relative to the 0-based cell; string constants up to the given length.
  virtual UnicodeString FormulaText(int32_t row, int32_t col, int32_t max_string_constant) const = 0;
  // The constant when the formula is one text-constant token.
  virtual std::optional<UnicodeString> TextConstant() const { return std::nullopt; }
};

// A "cfvo": kinds 0 num, 1 percent, 2 max, 3 min, 4 formula, 5 percentile, 6 auto-min, 7 auto-max.
struct TXlsxCfValue {
  int32_t Kind = 0;
  UnicodeString ValueText;
  bool Gte = true;
};

struct TXlsxColorScale {
  std::vector<TXlsxCfValue> Values;
  std::vector<TExcelColor> Colors;
};

// Lengths in percent of the cell; the 2010 options are written in the extension list only.
struct TXlsxDataBar {
  int32_t MinLength = 10, MaxLength = 90;
  bool ShowValue = true, Border = false, Gradient = true;
  int32_t Direction = 0, AxisPosition = 0;
  bool NegativeBarColorSameAsPositive = false, NegativeBarBorderColorSameAsPositive = true;
  std::vector<TXlsxCfValue> Values;
  TExcelColor FillColor, BorderColor, NegativeFillColor, NegativeBorderColor, AxisColor;
};

struct TXlsxIconSet {
  struct TCustomIcon {
    int32_t IconSet = 0, IconId = 0;
  };
  int32_t IconSet = 4;
  bool ShowValue = true, Reverse = false;
  std::vector<TXlsxCfValue> Values;
  std::vector<TCustomIcon> CustomIcons;
};

// One rule; kinds 0 expression to 17 above average as the "type" table numbers them.
class IXlsxCfRule {
 public:
  virtual ~IXlsxCfRule() = default;
  virtual bool NeedsToBeSaved(bool extension_list) const = 0;
  virtual int32_t Kind() const = 0;
  virtual int32_t DxfId() const { return -1; }
  virtual int32_t Priority() const { return 0; }
  virtual bool StopIfTrue() const { return false; }
  virtual const IXlsxFormulaText* Formula1() const { return nullptr; }
  virtual const IXlsxFormulaText* Formula2() const { return nullptr; }
  virtual int32_t Operator() const { return 0; }
  virtual bool TopPercent() const { return false; }
  virtual bool TopBottom() const { return false; }
  virtual int32_t TopRank() const { return 0; }
  virtual int32_t TimePeriod() const { return 0; }
  virtual bool BelowAverage() const { return false; }
  virtual bool EqualAverage() const { return false; }
  virtual int32_t StdDev() const { return 0; }
  virtual const TXlsxColorScale* ColorScale() const { return nullptr; }
  virtual const TXlsxDataBar* DataBar() const { return nullptr; }
  virtual const TXlsxIconSet* IconSet() const { return nullptr; }
  // Ties a data bar of both lists to its 2010 twin.
  virtual UnicodeString Id() const = 0;
  virtual void SetId(const UnicodeString& id) = 0;
};

class IXlsxConditionalFormat {
 public:
  virtual ~IXlsxConditionalFormat() = default;
  virtual bool NeedsToBeSaved(bool extension_list) const = 0;
  virtual bool Pivot() const { return false; }
  virtual const std::vector<TXlsCellRange>& Ranges() const = 0;  // 0-based
  virtual int32_t RuleCount() const = 0;
  virtual IXlsxCfRule& Rule(int32_t index) const = 0;
};

// Types 0 any to 7 custom, operators 0 between to 7, error icons 0 stop to 2, IME modes 0 to 10.
struct TXlsxDataValidationInfo {
  int32_t ValidationType = 0, Condition = 0, ErrorIcon = 0, ImeMode = 0;
  UnicodeString FirstFormula, SecondFormula;
  bool ExplicitList = false, IgnoreEmptyCells = false, InCellDropDown = true, ShowInputBox = false, ShowErrorBox = false;
  UnicodeString ErrorBoxCaption, ErrorBoxText, InputBoxCaption, InputBoxText;
};

class IXlsxDataValidations {
 public:
  virtual ~IXlsxDataValidations() = default;
  virtual int32_t XWindow() const { return 0; }
  virtual int32_t YWindow() const { return 0; }
  virtual bool DisablePrompts() const { return false; }
  virtual int32_t Count() const = 0;
  virtual bool NeedsToBeSaved(int32_t index, bool extension_list) const = 0;
  virtual const std::vector<TXlsCellRange>& Ranges(int32_t index) const = 0;  // 0-based
  virtual TXlsxDataValidationInfo GetDataValidation(int32_t index) const = 0;
};

struct TXlsxTableFormula {
  std::shared_ptr<const IXlsxFormulaText> Formula;
  bool Array = false;
};

struct TXlsxXmlColumnMapping {
  int32_t MapId = 0;
  UnicodeString XPath, XmlDataType;
  bool Denormalized = false;
  std::vector<TFutureStorageRecord> ExtraContent;
};

// Totals functions 0 none, 1 sum to 9 custom; format indices below 0 stand for none.
struct TXlsxTableColumn {
  int32_t Id = 0;
  UnicodeString UniqueName, Name, TotalsRowLabel;
  int32_t TotalsRowFunction = 0, QueryTableFieldId = -1;
  int32_t HeaderRowDxfId = -1, DataDxfId = -1, TotalsRowDxfId = -1;
  UnicodeString HeaderRowCellStyle, DataCellStyle, TotalsRowCellStyle;
  std::optional<TXlsxTableFormula> CalculatedColumnFormula, TotalsRowFormula;
  std::optional<TXlsxXmlColumnMapping> XmlColumnPr;
  std::vector<TFutureStorageRecord> ExtraContent;
};

struct TXlsxTableStyleInfo {
  UnicodeString Name;
  bool ShowFirstColumn = false, ShowLastColumn = false, ShowRowStripes = false, ShowColumnStripes = false;
};

struct TXlsxTableAutoFilter {
  TXlsCellRange Range;
  std::vector<TFutureStorageRecord> ExtraContent;
};

// Kinds 0 worksheet range, 1 XML mapping, 2 query table; ranges 0-based.
struct TXlsxTable {
  int32_t Id = -1;
  UnicodeString Name, DisplayName, Comment;
  TXlsCellRange Range = TXlsCellRange::Null();
  int32_t Kind = 0, HeaderRowCount = 1, TotalsRowCount = 0;
  bool InsertRow = false, InsertRowShift = false, TotalsRowShown = true, Published = false;
  int32_t HeaderRowDxfId = -1, DataDxfId = -1, TotalsRowDxfId = -1, HeaderRowBorderDxfId = -1, TableBorderDxfId = -1,
          TotalsRowBorderDxfId = -1;
  UnicodeString HeaderRowCellStyle, DataCellStyle, TotalsRowCellStyle;
  int32_t ConnectionId = -1;
  std::optional<TXlsxTableAutoFilter> AutoFilter;
  std::vector<TXlsxTableColumn> Columns;
  std::optional<TXlsxTableStyleInfo> StyleInfo;
  std::vector<TFutureStorageRecord> ExtraContent;
  std::optional<UnicodeString> QueryTable;  // its stored XML text
};

// A pivot table writes its own "pivotTableDefinition"; one without a cache is not saved.
class IXlsxPivotTable {
 public:
  virtual ~IXlsxPivotTable() = default;
  virtual bool HasPivotCache() const = 0;
  virtual UnicodeString PivotCachePartName() const = 0;
  virtual void WriteXml(TOpenXmlWriter& writer) const = 0;
};

// What a worksheet holds of these parts; a sheet without any gives none.
struct TXlsxSheetPeriphery {
  std::vector<IXlsxConditionalFormat*> ConditionalFormats;
  const IXlsxDataValidations* DataValidations = nullptr;
  std::vector<TXlsxTable> Tables;
  std::vector<const IXlsxPivotTable*> PivotTables;
  std::vector<UnicodeString> QueryTables;  // stored XML texts
  std::vector<TFutureStorageRecord> AutoFilterExtension;
};

// An external name: option bits 1 advise, 2 prefer picture, 3 OLE, 15 icon; a sheet index 1-based, 0 none.
struct TXlsxExternalName {
  UnicodeString Name;
  int32_t Options = 0;
  bool IsDdeLink = false;
  int32_t SheetIndex = 0;
};

// A SUPBOOK record; an OLE or DDE link has a link text, a book reference none.
struct TXlsxSupBook {
  bool NeedsSavingXlsx = false;
  UnicodeString BookName;
  bool IsAddIn = false;
  std::vector<UnicodeString> SheetNames;
  UnicodeString LinkText;
  std::vector<TXlsxExternalName> ExternalNames;
  std::vector<TFutureStorageRecord> ExtensionContent;
};

}  // namespace vl::xls
