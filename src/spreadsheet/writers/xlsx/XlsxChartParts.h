#pragma once
// Charts placed in a sheet's drawing: the reference in the drawing part, the queue of chart parts written
// after all sheets, and the chart drawing part of a chart that holds shapes of its own.
#include <cstdint>
#include <memory>
#include <vector>

#include "KV_Strings.h"

namespace vl::xls {

class TOpenXmlWriter;
class TSheet;
class IXlsxDrawingObject;

// The sheet whose drawing holds an object, and the sheet's 1-based number.
struct TSheetAndId {
  const TSheet* Sheet = nullptr;
  int32_t Id = 0;
};

// A shape of a chart; relative anchors in fractions of the chart area, absolute sizes in EMU.
struct TChartShapeProps {
  const IXlsxDrawingObject* OptRec = nullptr;  // the shape's object
  bool Written = true;
  bool AbsoluteSize = false;
  double FromX = 0, FromY = 0, ToX = 0, ToY = 0;
  double Width = 0, Height = 0;
};

// The chart's XLSX chart object.
class IXlsxChart {
 public:
  virtual ~IXlsxChart() = default;
  virtual const std::vector<TChartShapeProps>& UserShapes() const = 0;
};

// Writes a chart part's content; with user shapes it relates the part to the chart drawing CharDrawingName(m).
class IXlsxChartWriter {
 public:
  virtual ~IXlsxChartWriter() = default;
  virtual void WriteChartPart(TOpenXmlWriter& writer, const TSheetAndId& sheet_and_id, const IXlsxChart& chart, int32_t m) = 0;
};

// What the drawing writer does for the shapes of a chart drawing.
class IXlsxChartShapeWriter {
 public:
  virtual ~IXlsxChartShapeWriter() = default;
  virtual void InitImages() = 0;
  virtual bool DrawingMustBeSaved(const TSheetAndId& sheet_and_id, const IXlsxDrawingObject& shape) const = 0;
  virtual void WriteObject(const TSheetAndId& sheet_and_id, const IXlsxDrawingObject& shape) = 0;
};

struct TXlsxChartAndUri {
  UnicodeString Uri;
  std::shared_ptr<const IXlsxChart> Chart;
  TSheetAndId SheetAndId;

  static TXlsxChartAndUri Create(UnicodeString uri, std::shared_ptr<const IXlsxChart> chart, TSheetAndId sheet_and_id) {
    return {std::move(uri), std::move(chart), sheet_and_id};
  }
};

// The chart queue of one save; `last_rel_id` is the drawing writer's running relationship number.
class TXlsxChartParts {
 public:
  explicit TXlsxChartParts(TOpenXmlWriter& writer) : writer_(writer) {}
  static constexpr const char16_t* kChartNamespace = u"http://schemas.openxmlformats.org/drawingml/2006/chart";

  // The "c:chart" reference of a frame in the current drawing part; queues the chart. The internal error
  // for a frame in a chart drawing that shows that chart or one whose drawing holds it.
  void WriteChartDef(const TSheetAndId& sheet_and_id, std::shared_ptr<const IXlsxChart> chart, int32_t& last_rel_id);
  // Every queued chart part, with its chart drawing when it has user shapes; charts that these queue are
  // written too.
  void WritePendingCharts(IXlsxChartWriter& charts, IXlsxChartShapeWriter& shapes, int32_t& last_rel_id);
  void WriteChartDrawing(const TSheetAndId& sheet_and_id, int32_t m, const std::vector<TChartShapeProps>& user_shapes,
                         IXlsxChartShapeWriter& shapes);
  static UnicodeString CharDrawingName(int32_t m);

  std::vector<TXlsxChartAndUri> PendingCharts;

 private:
  void WriteActualChartDrawing(const TSheetAndId& sheet_and_id, const TChartShapeProps& shape,
                               IXlsxChartShapeWriter& shapes);
  void WriteChartAnchorCoord(std::u16string_view name, double x, double y);

  TOpenXmlWriter& writer_;
  int32_t writing_ = -1;          // the queued chart whose chart drawing is being written
  std::vector<int32_t> parents_;  // per queued chart, the one whose chart drawing queued it, or -1
};

}  // namespace vl::xls
