/*
 * Writes the drawing content that needs more than a plain shape: graphic frames for charts and
 * slicers, and markup-compatibility blocks that pair a newer form with an ordinary shape.
 * WriteOfficeDrawing picks the form, WriteAlternateShape builds the block around a callback, and
 * WriteChartOrExtension writes the frame down to its payload. Charts go through charts_, which is
 * handed sheet_and_id_ and last_rel_id_, so WriteDrawing or WriteObject has to set the current
 * sheet first.
 */
#include "OpenXmlWriter.h"
#include "Sheet.h"
#include "WbMessages.h"
#include "XlsxDrawingWriter.h"

namespace vl::xls {

namespace {

constexpr const char16_t* kSlicerNamespace = u"http://schemas.microsoft.com/office/drawing/2010/slicer";
constexpr const char16_t* kTimelineSlicerNamespace = u"http://schemas.microsoft.com/office/drawing/2012/timeslicer";

const char16_t* GraphicDataUri(const IXlsxDrawingObject& object) {
  if (!object.IsExtension()) return TXlsxChartParts::kChartNamespace;
  return object.ExtensionKind() == kExtensionTimelineSlicer ? kTimelineSlicerNamespace : kSlicerNamespace;
}

// The shapes of a chart drawing count as objects of the chart's sheet.
TSheetType SheetKindOf(const TSheetAndId& sheet_and_id) {
  // Without a sheet the answer is a worksheet, so DrawingMustBeSaved keeps a rectangle (kind 2)
  // that it would drop for any other sheet type.
  return sheet_and_id.Sheet ? sheet_and_id.Sheet->Get_SheetType() : TSheetType::stWorksheet;
}

}  // namespace

void TXlsxDrawingWriter::WriteOfficeDrawing(const IXlsxDrawingObject& object) {
  if (object.IsExtension()) {
    const bool timeline = object.ExtensionKind() == kExtensionTimelineSlicer;
    WriteAlternateShape(object, timeline ? u"tsle" : u"a14",
                        timeline ? kTimelineSlicerNamespace : OpenXmlNamespaces::kDrawingML2010,
                        [&] { WriteChartOrExtension(object); });
  } else if (object.KeepsUnknownTextXml()) {
    // The flag goes to the Choice branch alone; the Fallback calls WriteShape without it.
    WriteAlternateShape(object, u"a14", OpenXmlNamespaces::kDrawingML2010, [&] { WriteShape(object, true); });
  } else {
    WriteShape(object);
  }
}

void TXlsxDrawingWriter::WriteAlternateShape(const IXlsxDrawingObject& object, const char16_t* prefix,
                                             std::u16string_view name_space, const std::function<void()>& write_choice) {
  writer_.WriteStartElement(u"AlternateContent", false, u"mc", OpenXmlNamespaces::kMarkupCompatibility);
  writer_.WriteStartElement(u"Choice", false, u"mc", {});
  // Requires refers to a namespace through its prefix, so that prefix has to be bound on this
  // element or an enclosing one. Both attributes take it from the same argument and cannot drift
  // apart.
  writer_.WriteAttNs(u"xmlns", prefix, {}, name_space);
  writer_.WriteAtt(u"Requires", prefix);
  write_choice();
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"Fallback", false, u"mc", {});
  WriteShape(object);
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteChartOrExtension(const IXlsxDrawingObject& object) {
  writer_.WriteStartElement(u"graphicFrame");
  WriteMacroAndPublished(object);
  WriteNvGraphicFramePr(object);
  writer_.WriteStartElement(u"xfrm", false);
  {
    // The xfrm element keeps the drawing's own prefix while its children belong to the main
    // DrawingML namespace, so the scope opens only after the element has been started.
    const TXlsxPrefixScope prefix(writer_, u"a");
    WriteXfrmContent(object, std::nullopt);
  }
  writer_.WriteEndElement();
  WriteGraphic(object);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteNvGraphicFramePr(const IXlsxDrawingObject& object) {
  writer_.WriteStartElement(u"nvGraphicFramePr");
  WriteCNvPr(object);
  writer_.WriteStartElement(u"cNvGraphicFramePr", false);
  {
    const TXlsxPrefixScope prefix(writer_, u"a");
    writer_.WriteStartElement(u"graphicFrameLocks");
    writer_.WriteAtt(u"noChangeAspect", object.LockAspectRatio(), false);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteGraphic(const IXlsxDrawingObject& object) {
  const TXlsxPrefixScope prefix(writer_, u"a");
  writer_.WriteStartElement(u"graphic", false);
  writer_.WriteStartElement(u"graphicData", false);
  writer_.WriteAtt(u"uri", GraphicDataUri(object));
  // Extension XML is copied as it is, so the prefixes it uses must be declared inside it or by an
  // enclosing element.
  if (object.IsExtension())
    writer_.WriteRaw(object.ExtensionXml());
  else
    WriteChartDef(object);
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

// A frame whose chart is not at hand would point at no part.
void TXlsxDrawingWriter::WriteChartDef(const IXlsxDrawingObject& object) {
  std::shared_ptr<const IXlsxChart> chart = object.XlsxChart();
  if (!chart) XlsMessages::ThrowException(XlsErr::xeInternalError);
  charts_.WriteChartDef(sheet_and_id_, std::move(chart), last_rel_id_);
}

void TXlsxDrawingWriter::WritePendingCharts(IXlsxChartWriter* charts) {
  // A null chart writer is accepted as long as no chart is pending; with pending charts it is an
  // internal error.
  if (charts_.PendingCharts.empty()) return;
  if (!charts) XlsMessages::ThrowException(XlsErr::xeInternalError);
  charts_.WritePendingCharts(*charts, *this, last_rel_id_);
}

bool TXlsxDrawingWriter::DrawingMustBeSaved(const TSheetAndId& sheet_and_id, const IXlsxDrawingObject& shape) const {
  return DrawingMustBeSaved(SheetKindOf(sheet_and_id), shape);
}

void TXlsxDrawingWriter::WriteObject(const TSheetAndId& sheet_and_id, const IXlsxDrawingObject& shape) {
  // The sheet stays current after the call. sizes_ is not set here, which is why this entry goes
  // straight to the object and bypasses the anchor methods that dereference it.
  sheet_and_id_ = sheet_and_id;
  WriteEG_ObjectChoices(SheetKindOf(sheet_and_id), shape);
}

}  // namespace vl::xls
