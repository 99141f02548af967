#pragma once
// The height a row and the width a column need for one cell's text, measured by the registered render
// engine; texts of merged ranges are collected for the caller to spread over their rows or columns.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "CellAddress.h"
#include "ExcelMetrics.h"
#include "PlatformFont.h"
#include "RichString.h"
#include "UClientAnchor.h"
#include "WbFormat.h"

namespace vl::xls {

class IXlsFormatGlobals;

// A measuring surface; it keeps the fonts it hands out.
class TCoreGraphicCanvas {
 public:
  virtual ~TCoreGraphicCanvas() = default;
  virtual const TPlatformFont& GetFont(const TWbFont& font, double zoom) = 0;
};

// Lines of a laid-out text, their extents in points.
class TCoreXRichStringList {
 public:
  virtual ~TCoreXRichStringList() = default;
  virtual int32_t GetCount() const = 0;
  virtual double XExtent(int32_t index) const = 0;
  virtual double YExtent(int32_t index) const = 0;
};

struct TTextSize {
  double Width = 0, Height = 0;  // points
};

class TRenderFactory {
 public:
  virtual ~TRenderFactory() = default;
  virtual void AutoPageBreaks() = 0;
  virtual void RenderObject() = 0;
  virtual void RenderCells() = 0;
  virtual void RenderObjectAsSVG() = 0;
  virtual void CalcCellRangeSize() = 0;
  virtual std::unique_ptr<TCoreGraphicCanvas> CreateGraphicCanvas() = 0;
  virtual std::unique_ptr<TCoreXRichStringList> CreateTXRichStringList() = 0;
  // Degrees of an XF rotation byte; 255 is upright letters stacked vertically.
  virtual double CalcAngle(int32_t rotation, bool& vertical) = 0;
  // Fills the lines of the text broken at line feeds and, past the wrap width, after blanks.
  virtual void SplitText(TCoreGraphicCanvas& canvas, const TRichString& text, std::vector<int32_t>& line_offsets,
                         bool vertical, TTextSize& size, TCoreXRichStringList& lines, double wrap_width,
                         const TPlatformFont& font, double zoom) = 0;
  virtual void ExportToHTmlClipboard() = 0;

  // The registered factory; EDudiDurException when the render engine has not started.
  static TRenderFactory& Get();
  static void AssignFactory(std::unique_ptr<TRenderFactory> factory);
  static void ReleaseFactory();
};
inline TRenderFactory& RenderFactory() { return TRenderFactory::Get(); }

// What autofit asks of the workbook; rows and columns 1-based, heights in twips, widths in 1/256 of a
// character.
class IAutofitWorkbook : public IRowColSize {
 public:
  // The merged range holding the cell, else the cell alone.
  virtual TXlsCellRange CellMergedBounds(int32_t row, int32_t col) const = 0;
  virtual double Get_CellMarginFactor() const = 0;
  // The text as shown.
  virtual TRichString GetStringFromCell(int32_t row, int32_t col) const = 0;
  // The XF that applies, from the cell, its row or its column.
  virtual int32_t GetCellVisibleFormat(int32_t row, int32_t col) const = 0;
  virtual void SetColWidthInternal(int32_t col, int32_t width) = 0;
  virtual int32_t Get_RowCount() const = 0;
};

// The size a merged range's text needs (1-based range).
struct TMultipleCellAutofit {
  TXlsCellRange Range;
  int32_t Size = 0;
};
using TMultipleCellAutofitList = std::vector<TMultipleCellAutofit>;

// Reads the cell XFs once; it must not outlive changes of the XF or font lists.
class TRowHeightCalc {
 public:
  explicit TRowHeightCalc(const IXlsFormatGlobals& globals);
  void InitXF();
  // Twips; col_mult in width units and row_mult in twips per point.
  int32_t CalcCellHeight(int32_t row, int32_t col, TMultipleCellAutofitList* merged, double col_mult,
                         double row_mult, const IAutofitWorkbook& workbook, int32_t xf, const TRichString& text);
  // The comment box (a 1-based anchor) sized for its text in the font of cell XF 0; a positive
  // width_to_height reshapes it towards that ratio of width to height.
  TClientAnchor CalcCommentHeight(IAutofitWorkbook& workbook, const TRichString& text, const TClientAnchor& anchor,
                                  double extra_pixels, double height_factor, bool keep_minimum,
                                  double width_to_height);

 private:
  TClientAnchor FitCommentHeight(IAutofitWorkbook& workbook, const TRichString& text, const TClientAnchor& anchor,
                                 double width, double extra_pixels, double height_factor,
                                 std::optional<double> minimum_height);

  std::vector<int32_t> heights_;
  std::vector<TWbFont> fonts_;
  const IXlsFormatGlobals& globals_;
  std::unique_ptr<TCoreGraphicCanvas> canvas_;
};

class TColWidthCalc {
 public:
  explicit TColWidthCalc(const IXlsFormatGlobals& globals);
  void InitXF();
  // 1/256 of a character.
  int32_t CalcCellWidth(int32_t row, int32_t col, TMultipleCellAutofitList* merged, double col_mult,
                        double row_mult, const IAutofitWorkbook& workbook, int32_t xf, const TRichString& text);

 private:
  std::vector<TWbFont> fonts_;
  const IXlsFormatGlobals& globals_;
  std::unique_ptr<TCoreGraphicCanvas> canvas_;
};

}  // namespace vl::xls
