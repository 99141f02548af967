/*
 * Queues charts while drawings are written and later turns the queue into parts. WriteChartDef
 * writes the reference, relates the current part to the chart's future part and appends to
 * PendingCharts; WritePendingCharts then creates the parts in queue order. A chart with user
 * shapes also gets a drawing, whose shapes may queue further charts. The index in writing_ and the
 * links in parents_ record which chart queued which, so that a cycle is caught.
 */
#include "XlsxChartParts.h"

#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "WbMessages.h"
#include "XlsxPrefixScope.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace {

constexpr const char16_t* kDrawingMainNamespace = u"http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char16_t* kChartDrawingNamespace = u"http://schemas.openxmlformats.org/drawingml/2006/chartDrawing";

}  // namespace

// A chart drawing that shows a chart of its own line would queue it again without end.
void TXlsxChartParts::WriteChartDef(const TSheetAndId& sheet_and_id, std::shared_ptr<const IXlsxChart> chart,
                                    int32_t& last_rel_id) {
  // Walks from the chart being written up through those that queued it. If chart 0's drawing
  // queued chart 1, a frame in chart 1's drawing that shows chart 0 is caught at the second step.
  // Outside WritePendingCharts writing_ is -1 and the loop is skipped, so two sheets may show one
  // chart.
  for (int32_t line = writing_; line >= 0; line = parents_[static_cast<size_t>(line)])
    if (PendingCharts[static_cast<size_t>(line)].Chart == chart) XlsMessages::ThrowException(XlsErr::xeInternalError);
  // Pushed in step with PendingCharts below, so that one index serves both vectors.
  parents_.push_back(writing_);
  writer_.WriteStartElement(u"chart", false, u"c", kChartNamespace);
  // The number is taken before the push: an empty queue gives chart1.xml.
  const UnicodeString target = u"../charts/chart" + IntToStr(static_cast<int64_t>(PendingCharts.size()) + 1) + u".xml";
  PendingCharts.push_back(TXlsxChartAndUri::Create(TOpenXmlManager::ResolvePartUri(writer_.Get_CurrentUri(), target),
                                                   std::move(chart), sheet_and_id));
  ++last_rel_id;
  writer_.CreateRelationshipToUri(target, 0, XlsxRelationshipTypes::Ecma(u"chart"), writer_.GetRId(last_rel_id));
  writer_.WriteRelationship(u"id", last_rel_id);
  writer_.WriteEndElement();
}

void TXlsxChartParts::WritePendingCharts(IXlsxChartWriter& charts, IXlsxChartShapeWriter& shapes, int32_t& last_rel_id) {
  // The size is read again on each pass because writing a chart drawing can append to the queue.
  for (size_t i = 0; i < PendingCharts.size(); ++i) {
    writing_ = static_cast<int32_t>(i);
    // A copy, since an append may reallocate the vector and leave a reference dangling.
    const TXlsxChartAndUri pending = PendingCharts[i];
    shapes.InitImages();
    writer_.CreatePart(pending.Uri, u"application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
    // The same m goes to the chart writer and to CharDrawingName, so the relationship and the
    // drawing part agree on the name.
    const int32_t m = ++last_rel_id;
    charts.WriteChartPart(writer_, pending.SheetAndId, *pending.Chart, m);
    if (!pending.Chart->UserShapes().empty()) WriteChartDrawing(pending.SheetAndId, m, pending.Chart->UserShapes(), shapes);
  }
  writing_ = -1;
}

UnicodeString TXlsxChartParts::CharDrawingName(int32_t m) { return u"/xl/drawings/chartdrawing" + IntToStr(m) + u".xml"; }

// A part of its own, so the pictures its shapes show are related from it anew.
void TXlsxChartParts::WriteChartDrawing(const TSheetAndId& sheet_and_id, int32_t m,
                                        const std::vector<TChartShapeProps>& user_shapes, IXlsxChartShapeWriter& shapes) {
  shapes.InitImages();
  writer_.CreatePart(CharDrawingName(m), u"application/vnd.openxmlformats-officedocument.drawingml.chartshapes+xml");
  writer_.WriteStartDocument(u"userShapes", u"c", kChartNamespace);
  writer_.WriteAttNs(u"xmlns", u"a", {}, kDrawingMainNamespace);
  TXlsxPrefixScope scope(writer_, u"cdr");
  for (const TChartShapeProps& shape : user_shapes)
    if (shape.Written) WriteActualChartDrawing(sheet_and_id, shape, shapes);
  writer_.WriteEndDocument();
}

void TXlsxChartParts::WriteActualChartDrawing(const TSheetAndId& sheet_and_id, const TChartShapeProps& shape,
                                              IXlsxChartShapeWriter& shapes) {
  // Checked before the anchor opens, so a skipped shape leaves no empty anchor element.
  if (!shape.OptRec || !shapes.DrawingMustBeSaved(sheet_and_id, *shape.OptRec)) return;
  writer_.WriteStartElement(shape.AbsoluteSize ? u"absSizeAnchor" : u"relSizeAnchor", false, u"cdr", kChartDrawingNamespace);
  WriteChartAnchorCoord(u"from", shape.FromX, shape.FromY);
  if (shape.AbsoluteSize) {
    writer_.WriteStartElement(u"ext", false);
    writer_.WriteAtt(u"cx", TOpenXmlWriter::AttributeNumber(shape.Width));
    writer_.WriteAtt(u"cy", TOpenXmlWriter::AttributeNumber(shape.Height));
    writer_.WriteEndElement();
  } else {
    WriteChartAnchorCoord(u"to", shape.ToX, shape.ToY);
  }
  shapes.WriteObject(sheet_and_id, *shape.OptRec);
  writer_.WriteEndElement();
}

void TXlsxChartParts::WriteChartAnchorCoord(std::u16string_view name, double x, double y) {
  writer_.WriteStartElement(name, false);
  writer_.WriteElement(u"x", TOpenXmlWriter::AttributeNumber(x), false);
  writer_.WriteElement(u"y", TOpenXmlWriter::AttributeNumber(y), false);
  writer_.WriteEndElement();
}

}  // namespace vl::xls
