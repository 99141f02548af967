#pragma once
// The SpreadsheetML content of colours, fonts, fills and borders, written at the current place of the
// Open XML writer inside an element the caller opened; a differential format writes only what its apply
// mask marks.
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
