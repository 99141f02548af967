#pragma once
// What a sheet of the workbook's format holds, and how a page that needs more is written within it:
// grid lines beyond the limit folded onto the lines there are, texts too long for one cell cut into
// pieces at blanks, sheet names kept unique and short. Each adjustment is reported once per sheet.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "platform/ExportTypes.h"
#include "platform/KV_Strings.h"

namespace vl::xls {
class TXlsFile;
}

namespace vl::excel {

// The characters a cell holds in both formats.
inline constexpr size_t MaxCellTextLength = 32767;
// The characters of a sheet name.
inline constexpr size_t MaxSheetNameLength = 31;
// The tallest row in twips and the widest column in 1/256 characters.
inline constexpr int32_t MaxRowHeight = 8180;
inline constexpr int32_t MaxColumnWidth = 65280;

// The number of columns and rows of a sheet of the workbook kind: 256 and 65536 for .xls, 16384 and
// 1048576 for .xlsx.
int32_t SheetColumnCount(TExcelOutputFormat AFormat);
int32_t SheetRowCount(TExcelOutputFormat AFormat);

// ACount grid lines laid in order onto at most AAvailable sheet lines: line i goes to the sheet line
// i × AAvailable / ACount, so neighbouring lines share a sheet line only where they must.
class TLineFold {
 public:
  TLineFold() = default;
  TLineFold(int32_t ACount, int32_t AAvailable);
  // The sheet line (from 0) of grid line AIndex (from 0); lines past the count go to the last one.
  int32_t At(int32_t AIndex) const;
  bool Folded() const { return FCount > FAvailable; }
  // The grid lines, and the sheet lines they take.
  int32_t Count() const { return FCount; }
  int32_t SheetLines() const { return std::min(FCount, FAvailable); }

 private:
  int32_t FCount = 0;
  int32_t FAvailable = 0;
};

// ABase when no sheet of the book but AOwnSheet (from 1; 0 for none) bears that name, else ABase with
// " (2)", " (3)", ...; never longer than a sheet name may be.
UnicodeString UniqueSheetName(const xls::TXlsFile& ABook, const UnicodeString& ABase, int32_t AOwnSheet);

// The text in pieces of at most AMax characters, each cut after the last blank or line break that
// fits, or at AMax where the piece has none. One piece for a text that fits.
std::vector<UnicodeString> CellSizedPieces(const UnicodeString& AText, size_t AMax = MaxCellTextLength);

// Writes the pieces into the first empty cells of the column from row AFromRow down to ALastRow (all
// from 1) of the active sheet; answers the last row written, AFromRow - 1 when none.
int32_t WritePiecesBelow(xls::TXlsFile& ABook, const std::vector<UnicodeString>& APieces, int32_t AFromRow,
                         int32_t ACol, int32_t ALastRow);

// The limits a sheet ran into, each told once per sheet through the handler, after the sheet's name.
enum class TSheetLimit : uint8_t { slColumns, slRows, slCellText, slSheetName, slContinued };

class TLimitWarnings {
 public:
  std::function<void(const UnicodeString&)> OnWarning;
  // Starts a sheet: every limit may be told again.
  void BeginSheet(const UnicodeString& ASheetName);
  // ANeeded: what the page needed; AAvailable: what the sheet holds; AName: the other sheet's name.
  void Warn(TSheetLimit ALimit, int64_t ANeeded = 0, int64_t AAvailable = 0, const UnicodeString& AName = {});

 private:
  UnicodeString FSheetName;
  std::set<TSheetLimit> FTold;
};

}  // namespace vl::excel
