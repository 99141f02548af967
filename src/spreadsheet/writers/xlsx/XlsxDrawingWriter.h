#pragma once
// The DrawingML writer of one XLSX save: the drawing parts of the sheets, shape properties and geometry,
// colours, fills and lines, the theme part, and the media names and picture relationships of the parts
// that show pictures. Its writers are split over source files: .Drawing, .Geometry, .Text, .Colors,
// .Fills, .Theme and .Media.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "DrawingColor.h"
#include "KV_Strings.h"
#include "UFillStyles.h"
#include "ULineStyles.h"
#include "WbConsts.h"
#include "XlsxChartParts.h"
#include "XlsxDrawingObjects.h"
#include "XlsxPrefixScope.h"

namespace vl::xls {

class TOpenXmlWriter;
class TThemeRecord;
class TThemeFont;
struct TThemeTextFont;
class IThemeFontScheme;
class IThemeFormatScheme;
class IThemeColorScheme;
class TFillStyleList;
class TSheet;
class IRowColSize;

class TXlsxDrawingWriter : public IXlsxChartShapeWriter {
 public:
  // The theme and the sheet count give the theme part; the stored pictures number below every other
  // relationship of drawing parts.
  TXlsxDrawingWriter(TOpenXmlWriter& writer, const TThemeRecord& theme, int32_t sheet_count,
                     int32_t full_drawing_count = 0);

  // Forgets the pictures related from the previous part.
  void InitImages() override { written_images_.clear(); }
  // Relates media file "../media/" file_name from the current part under number, once per part.
  void RelateImage(int32_t number, const UnicodeString& file_name);

  // "/xl/drawings/drawing" n ".xml" with the objects of sheet n, related from the sheet part.
  void WriteDrawing(int32_t rel_number, const TSheet& sheet, const UnicodeString& sheet_part, int32_t n,
                    const std::vector<const IXlsxDrawingObject*>& objects);
  // Whether an object goes into a drawing part.
  static bool DrawingMustBeSaved(TSheetType sheet_kind, const IXlsxDrawingObject& object);
  static UnicodeString GetObjName(const IXlsxDrawingObject& object);
  // ActiveX and form controls: their drawing shape is hidden and points at their VML shape.
  static bool IsControl(const IXlsxDrawingObject& object);
  static UnicodeString DefaultObjName(int32_t kind);

  // The chart parts the frames of the drawings queued, after all sheets; the internal error when charts
  // are queued and no chart writer is given.
  void WritePendingCharts(IXlsxChartWriter* charts);
  const std::vector<TXlsxChartAndUri>& PendingCharts() const { return charts_.PendingCharts; }
  // The shapes of a chart drawing, judged and written as objects of the chart's sheet.
  bool DrawingMustBeSaved(const TSheetAndId& sheet_and_id, const IXlsxDrawingObject& shape) const override;
  void WriteObject(const TSheetAndId& sheet_and_id, const IXlsxDrawingObject& shape) override;

  // "/xl/theme/theme1.xml", related from the workbook, or from the theme manager in its variant.
  void WriteTheme(bool theme_manager_variant);
  // "/xl/theme/theme/themeManager.xml", the package's document in the theme record's package.
  void WriteThemeManager();
  void WriteActualTheme();
  void WriteThemeElements();
  void WriteClrScheme(const IThemeColorScheme& scheme);
  void WriteColorDef(int32_t theme_index, std::u16string_view name);
  void WriteFontScheme(const IThemeFontScheme& scheme);
  void WriteFontDef(std::u16string_view name, const TThemeFont& font, const IThemeFontScheme& scheme);
  void WriteThemeTextFont(std::u16string_view name, const TThemeTextFont& font);
  void WriteFmtScheme(const IThemeFormatScheme& scheme);
  void WriteGenericFillStyle(std::u16string_view name, const TFillStyleList& list, bool background);
  void WriteLnStyleLst(const IThemeFormatScheme& scheme);
  void WriteEffectStyleLst(const IThemeFormatScheme& scheme);
  // The effect styles of a theme that keeps none.
  static const char16_t* const kBuiltInEffectStyleList;

  // Shape properties and geometry.
  void WriteSpPr(const IXlsxDrawingObject& object);
  void WriteXfrm(const IXlsxDrawingObject& object, const std::optional<TDrawingBounds>& group_bounds, bool deferred);
  // The attributes and children of "xfrm", in the current prefix.
  void WriteXfrmContent(const IXlsxDrawingObject& object, const std::optional<TDrawingBounds>& group_bounds);
  void WriteOffs(std::u16string_view name, int64_t y, int64_t x);
  void WriteExt(std::u16string_view name, int64_t cy, int64_t cx);
  void WriteGeom(const IShapeGeomPtr& geometry);
  void WritePrstGeom(IShapeGeom& geometry);
  void WriteCustGeom(IShapeGeom& geometry);
  void WriteGuides(std::u16string_view name, const TShapeGuideList& guides);
  void WriteAdjustHandle(const TShapeAdjustHandle& handle);
  void WriteCxn(const TShapeConnection& connection);
  void WriteRect(const TShapeTextRect& rect);
  void WritePath(const TShapePath& path);
  void WritePt(std::u16string_view name, const TShapePoint& point);
  static UnicodeString GetPathFill(TShapePathFillMode fill);
  static UnicodeString GetBWMode(int32_t mode);

  // Text bodies.
  // With kept fragments, paragraphs holding XML the text model does not are written as that XML.
  void WriteTxBody(const IXlsxDrawingObject& object, bool keep_fragments);
  void WriteStyle(const IXlsxDrawingObject& object);
  void WriteStyleRef(std::u16string_view name, const UnicodeString& idx, const TDrawingColor* color);
  static UnicodeString GetFontIdx(TFontScheme scheme);
  static TDrawingRichString GetTextWithHAlign(const TDrawingRichString& text, TDrawingAlignment alignment);
  void WriteBodyPr(const IXlsxDrawingObject& object);
  static UnicodeString GetTextAnchor(int32_t option);
  static UnicodeString GetAnchorFromVAlign(int32_t alignment);
  void WritePs(const TDrawingRichString& text, bool keep_fragments);
  // The field paragraph of a text linked to a cell, with a new id on every write.
  void WriteLinkedText(const TDrawingRichString& text);
  void WritePpr(const TDrawingParagraphProperties& properties);
  void WriteR(const TDrawingTextRun& run);
  void WriteRpr(std::u16string_view name, const TDrawingTextProperties& properties);
  void WriteRprAtts(const TDrawingTextAttributes& attributes);
  void WriteRprElements(const TDrawingTextProperties& properties);
  void WriteDrawingHLink(std::u16string_view name, const TDrawingHyperlink& link);

  // One colour with its transforms.
  void WriteColorDef(const TDrawingColor& color);
  void WriteColorTransform(const std::vector<TColorTransform>& transforms);
  static UnicodeString GetSysColor(TSystemColor system);
  static UnicodeString GetThemeColor(int32_t theme_index);
  static UnicodeString GetPresetColor(TPresetColor preset);

  // The fill choice; an unfilled style is "noFill" whatever its kind.
  void WriteFill(const IFillStylePtr& fill, bool filled);
  void WritePatternFill(const TPatternFill& fill);
  static UnicodeString GetDrawingPattern(int32_t pattern);
  void WriteGradientFill(const TGradientFill& fill);
  void WriteGsLst(const std::vector<TDrawingGradientStop>& stops);
  void WriteLinGrad(const TDrawingLinearGradient& gradient);
  void WritePathGrad(const TDrawingPathGradient& gradient);
  static UnicodeString GetPathShadeType(TPathShadeType path);
  void WriteBlipFill(const TBlipFill& fill);
  void WriteBlip(const TBlip& blip);
  void WriteRelativeRect(std::u16string_view name, const TDrawingRelativeRect& rect);
  void WriteTile(const TBlipFillTile& tile);
  void WriteStretch(const TBlipFillStretch& stretch);
  static UnicodeString GetAlign(TDrawingRectAlign align);
  static UnicodeString GetFlip(TFlipMode flip);
  static UnicodeString GetCompressionState(TBlipCompression state);
  void WriteLn(const ILineStylePtr& line);
  void WriteArrow(std::u16string_view name, const TLineArrow& arrow);
  static UnicodeString GetArrowType(TArrowStyle style);
  static UnicodeString GetArrowWidth(TArrowWidth width);
  static UnicodeString GetArrowLen(TArrowLen len);
  static UnicodeString GetDashing(TLineDashing dashing);
  static UnicodeString GetLineCap(TLineCap cap);
  static UnicodeString GetCompoundLineStyle(TCompoundLineType compound);
  static UnicodeString GetPenAlign(TPenAlignment align);

  // Relates a picture from the current part: a stored picture under its store position, a picture given
  // as bytes (picture number below 0) under the next free number, with its media part queued.
  void WriteBlipData(const UnicodeString& content_type, int32_t fixed_number, bool write_embed, const TBytes& bytes,
                     int32_t picture_number);
  // Media names: xeExcelInvalid for an unknown image type.
  static UnicodeString GetContentType(int32_t image_type);
  static UnicodeString GetDefaultExt(std::u16string_view content_type);
  static UnicodeString GetMediaFileName(std::u16string_view content_type, int32_t number);
  static UnicodeString GetMediaUri(const UnicodeString& base, const UnicodeString& file_name, std::u16string_view prefix);

 private:
  void WriteActualDrawing(TSheetType sheet_kind, const std::vector<const IXlsxDrawingObject*>& objects);
  bool WriteStartAlternateContent(TSheetType sheet_kind, const IXlsxDrawingObject& object);
  void WriteEndAlternateContent(bool alternate);
  void WriteAbsoluteAnchor(TSheetType sheet_kind, const IXlsxDrawingObject& object);
  void WriteOneCellAnchor(TSheetType sheet_kind, const IXlsxDrawingObject& object);
  void WriteTwoCellAnchor(TSheetType sheet_kind, const IXlsxDrawingObject& object);
  void WriteMarker(std::u16string_view name, int32_t dx_pixels, int32_t dy_pixels, int32_t col, int32_t row);
  void WriteClientData(const IXlsxDrawingObject& object);
  void WriteEG_ObjectChoices(TSheetType sheet_kind, const IXlsxDrawingObject& object);
  // A shape, or a slicer's frame or a shape with kept paragraph XML in alternate content with the plain
  // shape as its fallback.
  void WriteOfficeDrawing(const IXlsxDrawingObject& object);
  void WriteAlternateShape(const IXlsxDrawingObject& object, const char16_t* prefix, std::u16string_view name_space,
                           const std::function<void()>& write_choice);
  // The "graphicFrame" of a chart, slicer or timeline slicer.
  void WriteChartOrExtension(const IXlsxDrawingObject& object);
  void WriteNvGraphicFramePr(const IXlsxDrawingObject& object);
  void WriteGraphic(const IXlsxDrawingObject& object);
  void WriteChartDef(const IXlsxDrawingObject& object);
  void WriteShape(const IXlsxDrawingObject& object, bool keep_fragments = false);
  void WriteGroup(TSheetType sheet_kind, const IXlsxDrawingObject& object);
  void WritePic(const IXlsxDrawingObject& object);
  void WriteCNvPr(const IXlsxDrawingObject& object);
  void WriteMacroAndPublished(const IXlsxDrawingObject& object);
  void WriteControlShapeId(const IXlsxDrawingObject& object);
  static UnicodeString VmlShapeId(const IXlsxDrawingObject& object);
  void WriteCameraTool(const IXlsxDrawingObject& object);
  void WriteDrawingBlipFill(const IXlsxDrawingObject& object);

  TOpenXmlWriter& writer_;
  const TThemeRecord& theme_;
  int32_t sheet_count_;
  int32_t last_rel_id_;
  std::set<int32_t> written_images_;
  IRowColSize* sizes_ = nullptr;  // of the sheet whose drawing is being written
  TSheetAndId sheet_and_id_;      // of the drawing or chart drawing being written
  TXlsxChartParts charts_;
};

}  // namespace vl::xls
