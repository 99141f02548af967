#pragma once
// What the format records reach of the workbook globals: the lists that XFs index, the palette and the
// BIFF version setting.
#include <cstdint>

#include "KV_Strings.h"
#include "UIColor.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

class TFontRecordList;
class TFormatRecordList;
class TStyleRecordList;
class TXFRecordList;
class TBorderList;
class TPatternList;
class IWorkbookColors;
struct TWbFormat;

class IXlsFormatGlobals : public ISaveGlobals {
 public:
  virtual TFontRecordList& Fonts() const = 0;
  virtual TFormatRecordList& NumberFormats() const = 0;
  virtual TStyleRecordList& Styles() const = 0;
  virtual TXFRecordList& StyleXF() const = 0;
  virtual TXFRecordList& CellXF() const = 0;
  virtual TBorderList& Borders() const = 0;
  virtual TPatternList& Patterns() const = 0;
  // The palette and theme colours; none resolves against the standard ones.
  virtual const IWorkbookColors* Colors() const = 0;
  // Replaces a 0-based palette entry, making the workbook's own palette first when it has none.
  virtual void SetColorPalette(int32_t entry, TUIColor color) = 0;
  // 1 for Excel 2003 (no XF extension records), 0 by default.
  virtual int32_t BiffVersion() const = 0;
  // Adds or replaces the style XF of a named style built from the format; its style XF position.
  virtual int32_t AddStyleFormat(const TWbFormat& format, const UnicodeString& name) = 0;

  int32_t StyleXFCount() const override;
  const IXlsFormatGlobals* Get_FormatGlobals() const override { return this; }
};

}  // namespace vl::xls
