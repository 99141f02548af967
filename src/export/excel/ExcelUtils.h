#pragma once
// Recognition of numbers, currency amounts and percentages in cell texts: the value as text the
// program can read, and a number format that shows it as it was written. Also the separators of the
// user's number style and of the document, the number formats issued per workbook, the Excel
// rotation of a text angle, and a figure's cell that shrinks it to fit. The state is process-wide;
// exports run one at a time.
#include <cstdint>

#include "platform/KV_Strings.h"

namespace vl::xls {
class TCellValue;
struct TWbFormat;
}  // namespace vl::xls

namespace vl::excel {

enum class TCellContentKind : uint8_t { ckEmpty, ckInteger, ckNumber, ckText, ckCurrency, ckPercent };
enum class TCellFormat : uint8_t { cfNone, cfNumber, cfCurrency, cfPercent, cfScience };

// A backslash marks a separator that is not known.
inline constexpr char16_t UnknownSeparator = u'\\';

struct TCellInfo {
  UnicodeString CellText;
  char16_t CellDecSep = UnknownSeparator;
  char16_t CellThdSep = UnknownSeparator;
  UnicodeString CellNmbStr;   // digits, separators, a trailing minus, blanks
  UnicodeString CellTxtStr;   // currency symbol or code, or "%"
  UnicodeString CellSignStr;  // a sign outside the digits
  UnicodeString CellSortStr;  // "SIGN", "NUMBER" and "TEXT" in the order the parts appeared
  TCellFormat CellFormat = TCellFormat::cfNone;
};

TCellInfo InitCellInfo(const UnicodeString& AText);

// Rewrites AText into the value text when a number is recognised; AFormat is "@" for text.
void BuildFormatString(UnicodeString& AText, TCellContentKind& AKind, UnicodeString& AFormat);

// Reads the user's separators and region; the environment's culture, never the process locale.
void GetSystemSeparators();
// The same from given values; ARegionCode as the platform gives it ("de_DE").
void SetSystemSeparators(char16_t ADecimal, char16_t AThousands, const UnicodeString& ALangCode);
// True when all system separators are known; starts the issued formats of a new workbook.
bool SystemSeparatorsAvaiable();
char16_t SystemDecimalSeparator();

void ResetDocumentSeparators();
// Learns the document's separators from a sample cell text.
void GetDocumentSeparators(const UnicodeString& ASample);
bool DocumentSeparatorsAvaiable(TCellInfo& AInfo);

int32_t IssuedFormatCount();

// To the nearest integer, halves to the even neighbour.
int32_t RoundHalfEven(double AValue);

// Degrees, counter-clockwise, to the rotation of a cell format.
int32_t AngleToExcelRotation(double AAngle);

// A value text of the kinds ckNumber, ckCurrency and ckPercent, read with the system separators;
// 0 when unreadable.
double ReadCellNumber(const UnicodeString& AValue);
int64_t ReadCellInteger(const UnicodeString& AValue);

// A figure never runs over into the next cell: one wider than its cell, as where a reader's font is
// wider than the page's, shows as "###" unless it shrinks to the cell.
void ShrinkFigureToItsCell(const xls::TCellValue& AValue, xls::TWbFormat& AFormat);

}  // namespace vl::excel
