#pragma once
// What the cell-grid device hands a spreadsheet writer: a book per document, a sheet per page, column
// widths, row heights and merged cell texts with their font, alignment, background and borders, all at
// columns and rows counted from 0.
#include "export/excel/ExcelLimits.h"
#include <cstdint>
#include <functional>

#include "platform/ExportTypes.h"
#include "platform/KV_Classes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Strings.h"

namespace vl::excel {

enum class TXlsHorzAlign : uint8_t { xhaNone, xhaLeft, xhaCenter, xhaRight };
enum class TXlsVertAlign : uint8_t { xvaNone, xvaTop, xvaCenter, xvaBottom };

// The background of a cell that has none.
inline constexpr TColor XlsNoColor = 0x1FFFFFFF;

}  // namespace vl::excel

// The writer's own names: the Excel export's adapter bears the same class name.
namespace vl::excel::xlswriter {

enum class TXLSPenStyle : uint8_t {
  xpsSolid, xpsDash, xpsDot, xpsDashDot, xpsDashDotDot, xpsClear, xpsInsideFrame, xpsUserStyle, xpsAlternate
};

struct TXlsBorder {
  TXLSPenStyle Style = TXLSPenStyle::xpsSolid;
  TColor Color = 0;
  int32_t Weight = 0;  // tenths: 10 is 1.0
  bool operator==(const TXlsBorder&) const = default;
};

struct TXlsBorders {
  TXlsBorder Left, Top, Right, Bottom;
  bool operator==(const TXlsBorders&) const = default;
};

struct TXLSFont {
  UnicodeString Name;
  float Size = 0;
  TColor Color = 0;
  TFontStyles Styles;
};

using TExcelStatusEvent = std::function<void(TObject* Sender, const UnicodeString& AMessage)>;

inline TXlsBorder XlsBorder(TXLSPenStyle AStyle, TColor AColor, int32_t AWeight) { return {AStyle, AColor, AWeight}; }
inline TXlsBorder XlsBorderLine() { return XlsBorder(TXLSPenStyle::xpsSolid, 0, 10); }
inline TXlsBorders XlsBorders(const TXlsBorder& ALeft, const TXlsBorder& ATop, const TXlsBorder& ARight,
                              const TXlsBorder& ABottom) {
  return {ALeft, ATop, ARight, ABottom};
}
inline TXlsBorders XlsBordersEmpty() {
  const TXlsBorder clear = XlsBorder(TXLSPenStyle::xpsClear, 0, -1);
  return XlsBorders(clear, clear, clear, clear);
}

class TCustomExcelAdapter {
 public:
  TCustomExcelAdapter() = default;
  virtual ~TCustomExcelAdapter() = default;
  TCustomExcelAdapter(const TCustomExcelAdapter&) = delete;
  TCustomExcelAdapter& operator=(const TCustomExcelAdapter&) = delete;

  virtual bool Connect() { return true; }
  virtual void Disconnect() {}
  virtual void AddBook(const UnicodeString& /*ABookName*/) {}
  virtual void AddSheet(int32_t /*APageNumber*/, bool /*bIsFirstSheet*/) {}
  // Writes AFileName; the file kind follows the extension of AKindName, the name the user asked for.
  virtual void SaveAs(const UnicodeString& /*AFileName*/, const UnicodeString& /*AKindName*/) {}
  virtual void SetColWidth(int32_t /*ACol*/, double /*AWidth*/) {}
  virtual void SetRowHeight(int32_t /*ARow*/, double /*AHeight*/) {}
  virtual void SetCellText(const TRect& /*APosition*/, const UnicodeString& /*AText*/, double /*ARotation*/,
                           const TXLSFont& /*AFont*/, TXlsHorzAlign /*AHorzAlign*/, TXlsVertAlign /*AVertAlign*/,
                           TColor /*ABackgroundColor*/, const TXlsBorders& /*ABorders*/) {}
  virtual void InsertPicture(const UnicodeString& /*AFileName*/, const TRect& /*NativeRect*/,
                             const TRect& /*ColRowRect*/) {}
  virtual void SetAuthor(const UnicodeString& /*Author*/) {}
  virtual void BeginPage(int32_t /*Cols*/, int32_t /*Rows*/) {}
  // A new sheet after the active one, where the rows of a sheet that is full go on.
  virtual void ContinueSheet() {}
  virtual void EndPage() {}

  TExcelStatusEvent FOnStatus;
  TLimitWarnings FWarnings;  // what did not fit a sheet as it stands
  bool FIsNative = true;
  bool FFormatCells = true;
  TExcelOutputFormat FOutputFormat = TExcelOutputFormat::ffXLS97;
};

}  // namespace vl::excel::xlswriter
