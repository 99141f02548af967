#pragma once
// The SpreadsheetML content of colours, fonts, fills and borders, written at the current place of the
// Open XML writer inside an element the caller opened; a differential format writes only what its apply
// mask marks.
#include <optional>
#include <vector>

#include "FutureStorage.h"
#include "WbApplyFormat.h"
#include "WbFormat.h"

namespace vl::xls {

class TOpenXmlWriter;

// The fill members a differential format applies.
struct TCondFmtApplyFill {
  bool Pattern = false, FgColor = false, BgColor = false;
  static TCondFmtApplyFill All() { return {true, true, true}; }
};

// The inner lines of a differential border.
struct TInnerBorderLines {
  TWbOneBorder Vertical, Horizontal;
  bool ApplyVertical = false, ApplyHorizontal = false;
};

// A differential format of conditional formats and tables: each group is written as far as its mask or
// apply flags mark it.
struct TDXFRecord {
  struct TNumberFormat {
    int32_t Id = 0;
    UnicodeString Code;
  };
  TWbFont Font;  // written when it has a name
  TWbApplyFont FontMask;
  std::optional<TNumberFormat> NumberFormat;
  TWbFillPattern Fill;
  TCondFmtApplyFill FillMask;
  TWbCellAlignment Alignment{.VAlignment = TVWbAlignment::Bottom};
  TWbApplyCellAlignment AlignmentMask;
  TWbBorders Borders;  // written when present and its mask has a value
  TWbApplyBorders BordersMask;
  std::optional<TInnerBorderLines> InnerBorders;
  TWbProtection Protection{.Locked = true, .Hidden = false};
  bool ApplyLocked = false, ApplyHidden = false;
  std::vector<TFutureStorageRecord> FutureStorage;
};

class TXlsxColorReaderWriter {
 public:
  static void WriteColor(TOpenXmlWriter& writer, const TExcelColor& color);
};

class TXlsxFontReaderWriter {
 public:
  // The name goes into "name" (styles) or "rFont" (run properties); a null mask stands for the whole font.
  static void WriteFont(TOpenXmlWriter& writer, const TWbFont& font, bool name_form, const TWbApplyFont& mask);
  static void WriteFontUnderline(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask);
  static void WriteFontVertAlign(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask);
  static void WriteFontSize(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask);
  static void WriteFontColor(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask);
  static void WriteFontName(TOpenXmlWriter& writer, const TWbFont& font, bool name_form, const TWbApplyFont& mask);
  static void WriteFontFamily(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask);
  static void WriteFontCharSet(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask);
  static void WriteFontScheme(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask);
};

class TXlsxFillReaderWriter {
 public:
  static void SaveToXml(TOpenXmlWriter& writer, const TWbFillPattern& fill, bool differential,
                        const TCondFmtApplyFill& mask);
  static void WritePattern(TOpenXmlWriter& writer, const TWbFillPattern& fill, bool differential,
                           const TCondFmtApplyFill& mask);
  static void WriteGradient(TOpenXmlWriter& writer, const IExcelGradient& gradient, bool differential);
  static void WriteStops(TOpenXmlWriter& writer, const IExcelGradient& gradient);
  static const char16_t* GetStyleString(TWbPatternStyle style);
  // An automatic colour of automatic type 0, which a cell fill leaves out.
  static bool Automatic0(const TExcelColor& color);
};

class TXlsxBorderReaderWriter {
 public:
  static void SaveToXml(TOpenXmlWriter& writer, const TWbBorders& borders, const TWbApplyBorders& mask,
                        bool differential, const TInnerBorderLines* inner);
  static void WriteBorder(TOpenXmlWriter& writer, std::u16string_view name, const TWbOneBorder& line,
                          bool differential, bool applied);
  static const char16_t* GetBorderString(TWbBorderStyle style);
};

}  // namespace vl::xls
