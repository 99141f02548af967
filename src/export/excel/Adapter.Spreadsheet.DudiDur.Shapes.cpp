// Paths as autoshapes with a custom geometry, images as PNG pictures, each anchored to its cells.
#include <cmath>

#include "Adapter.Spreadsheet.DudiDur.h"
#include "ExcelUtils.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "platform/KV_Classes.h"
#include "platform/PdfGraphic.h"
#include "raster/Bitmap32ImageConv.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_PngBitmap32.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/XlsFile.h"
#include "spreadsheet/drawing/UEscherAnchorRecords.h"
#include "spreadsheet/drawing/UImageProperties.h"
#include "spreadsheet/drawing/UObjectProperties.h"
#include "spreadsheet/drawing/UShapeDef.h"
#include "spreadsheet/drawing/UShapeFill.h"
#include "spreadsheet/drawing/UShapeOptions.h"
#include "spreadsheet/drawing/UShapeProperties.h"
#include "spreadsheet/drawing/UShapeTypes.h"
#include "spreadsheet/drawing/UXlsEscher.h"
#include "spreadsheet/drawing/XlsAdapter_UEscherRecords.h"
#include "spreadsheet/writers/xlsx/XlsxModelDrawingObjects.h"

namespace vl::excel {

namespace {

// Draws paths and images onto the active sheet, each anchored to the cells its placement names.
// The public writers look a graphic up by z-order and skip it if it has no placement, while an
// annotation's path gets a placement made on the spot. InternalWritePath first offers the path to
// FillCellsUnderText and builds an autoshape only if that declines; InternalWriteImage encodes the
// picture as PNG and adds it. The helpers above them translate colour, line, fill and geometry,
// taking red from the lowest byte of a colour.
xls::TDrawingColor DrawingColor(TColor AColor) {
  return xls::TDrawingColor::FromRgb(static_cast<uint8_t>(AColor & 0xFF), static_cast<uint8_t>((AColor >> 8) & 0xFF),
                                     static_cast<uint8_t>((AColor >> 16) & 0xFF));
}

// This names only the nearest preset. The outline itself comes from the geometry InternalWritePath
// adds, whatever the type.
xls::TShapeType GetPathShapeType(TPdfPath& APath) {
  switch (APath.GetVisualForm()) {
    case TVisualForm::vfBezier:
    case TVisualForm::vfPolyLine:
    case TVisualForm::vfFreeForm:
      return xls::kShapeNotPrimitive;
    case TVisualForm::vfRect:
      return xls::kShapeRectangle;
    case TVisualForm::vfCircle:
    case TVisualForm::vfEllipse:
      return xls::kShapeEllipse;
    case TVisualForm::vfRoundedRect:
      return xls::kShapeRoundRectangle;
    default:
      return xls::kShapeLine;
  }
}

xls::TLineJoin LineJoin(TOutlineJoinStyle AStyle) {
  switch (AStyle) {
    case TOutlineJoinStyle::ojsRoundJoin: return xls::TLineJoin::Round;
    case TOutlineJoinStyle::ojsBevelJoin: return xls::TLineJoin::Bevel;
    default: return xls::TLineJoin::Miter;
  }
}

xls::TLineCap LineCap(TOutlineCapStyle AStyle) {
  switch (AStyle) {
    case TOutlineCapStyle::ocsRoundCap: return xls::TLineCap::Round;
    case TOutlineCapStyle::ocsSquareCap: return xls::TLineCap::Square;
    default: return xls::TLineCap::Flat;
  }
}

}  // namespace

// Picks the nearest preset from the scaled length of the first dash and the number of entries. A
// pattern of 4 and 2 at scale 1 gives DashSys, and at scale 2 the dash is 8 long and gives
// LongDashGEL. Up to two entries make plain dashes or dots, four make dash-dot, and any other
// count, three included, makes dash-dot-dot. The shortest class differs from the middle one only
// for plain patterns.
xls::TLineDashing GetLineDash(const TDash& ADash, double AScaleX) {
  if (ADash.Pattern.empty()) return xls::TLineDashing::Solid;
  const double d = ADash.Pattern.front() * AScaleX;
  const size_t n = ADash.Pattern.size();
  const int32_t size = d >= 8 ? 0 : d >= 3 ? 1 : 2;
  using D = xls::TLineDashing;
  if (n <= 2) return size == 0 ? D::LongDashGEL : size == 1 ? D::DashSys : D::DotSys;
  if (n == 4) return size == 0 ? D::LongDashDotGEL : D::DashDotSys;
  return size == 0 ? D::LongDashDotDotGEL : D::DashDotDotSys;
}

// Null means no outline, for a path that is only filled. A width of 2 or of -2 becomes 2 * 0.75 *
// 12700 = 19050.
xls::IShapeLinePtr GetPathLineProperties(TPdfPath& APath, double AScaleX) {
  if (APath.FPathType == TPathType::ptFill) return nullptr;
  const TPathOutline& outline = APath.FOutline;
  // A negative width in the content draws as its size; a drawing part holds none below 0.
  auto style = std::make_shared<xls::TLineStyle>(
      std::make_shared<xls::TSolidFill>(DrawingColor(outline.Color.RGB)), RoundHalfEven(std::abs(outline.LineWidth) * 0.75 * 12700),
      xls::TPenAlignment::Center, LineCap(outline.LineCapStyle), xls::TCompoundLineType::Single,
      GetLineDash(outline.FDash, AScaleX), LineJoin(outline.LineJoinStyle), xls::TLineArrow::GetNone(),
      xls::TLineArrow::GetNone());
  return xls::TShapeLine_Create(true, style);
}

// Null means no fill, for a path that is only stroked.
xls::IShapeFillPtr GetPathFillProperties(TPdfPath& APath) {
  if (APath.FPathType == TPathType::ptStroke) return nullptr;
  return xls::TShapeFill_Create(true, std::make_shared<xls::TSolidFill>(DrawingColor(APath.FFill.FColor.RGB)));
}

// Points are measured from the frame's top left corner and scaled by the same factors as the
// path's width and height, so the two must change together. With a frame starting at 100 and a
// column factor of 20, an X of 130 becomes 600.
std::unique_ptr<xls::TShapePath> CreateShapePath(TPdfPath& APath, const TPdfRect& AFrame, double AFactorCol,
                                                 double AFactorRow) {
  auto path = std::make_unique<xls::TShapePath>();
  path->Width = RoundHalfEven((AFrame.Right - AFrame.Left) * AFactorCol);
  path->Height = RoundHalfEven((AFrame.Bottom - AFrame.Top) * AFactorRow);
  // A path that is neither fill only nor stroke only gets both.
  path->Fill = APath.FPathType == TPathType::ptStroke ? xls::TShapePathFillMode::None : xls::TShapePathFillMode::Norm;
  path->Stroke = APath.FPathType != TPathType::ptFill;
  const auto point = [&](const TPdfPoint& APoint) {
    return xls::TShapePoint::Create(xls::TShapeGuide_Const(RoundHalfEven((APoint.X - AFrame.Left) * AFactorCol)),
                                    xls::TShapeGuide_Const(RoundHalfEven((APoint.Y - AFrame.Top) * AFactorRow)));
  };
  const TPdfShapes shapes = PathSegments(APath);
  for (size_t i = 0; i < shapes.size(); ++i) {
    const TPdfShape& shape = shapes[i];
    // A move starts a new subpath, so it is written only for the first segment or after a gap.
    // Repeating it between joined segments would break the outline into pieces, with no line joins
    // and no common area to fill.
    if (i == 0 || !IsSamePoint(shape.StartPoint, shapes[i - 1].EndPoint, 1e-6))
      path->Actions.push_back(std::make_unique<xls::TShapeActionMoveTo>(point(shape.StartPoint)));
    if (shape.LineType == TPdfLineType::ltBezier)
      path->Actions.push_back(std::make_unique<xls::TShapeActionCubicBezierTo>(
          std::vector<xls::TShapePoint>{point(shape.StartCtrlPoint), point(shape.EndCtrlPoint), point(shape.EndPoint)}));
    else
      path->Actions.push_back(std::make_unique<xls::TShapeActionLineTo>(point(shape.EndPoint)));
  }
  if (APath.FClosed) path->Actions.push_back(std::make_unique<xls::TShapeActionClose>());
  return path;
}

void TDudiDurAdapter::WriteImage(TPdfImage& AImage) {
  if (!FDrawImages) return;
  if (const TExcelGraphic* placed = FExcelGraphicList->GetItemByZOrder(AImage.GetZOrder())) InternalWriteImage(AImage, *placed);
}

void TDudiDurAdapter::WriteShapePath(TPdfPath& APath) {
  if (const TExcelGraphic* placed = FExcelGraphicList->GetItemByZOrder(APath.GetZOrder())) InternalWritePath(APath, *placed);
}

// Only annotations that hold a path are drawn. The placement is worked out here from the path's
// own rectangle, not looked up in the list.
void TDudiDurAdapter::WriteAnnotation(TCustomGraphicAnnotation& AAnotation) {
  auto* annotation = dynamic_cast<TCustomPathAnnotation*>(&AAnotation);
  if (!annotation || !FDrawShapes || !annotation->FPath) return;
  TPdfPath& path = *annotation->FPath;
  const auto shape = GetShapeRect(path);
  if (!shape) return;
  const TExcelGraphic placed(DimRectToExcelRect(*shape), *shape, TGraphicType::gtPath, path.GetZOrder());
  InternalWritePath(path, placed);
}

namespace {

// The image as PNG, cut to what its transparent border leaves (which the page's image keeps too).
// Decoded once, and each buffer freed before the next is made: a page's picture may be large.
std::optional<TBytes> VisiblePng(TPdfImage& AImage) {
  TMemoryStream stream;
  {
    TPortableNetworkGraphic32 png;
    png.SetCompressionLevel(kExportPngCompressionLevel);
    {
      TBitmap32 bitmap;
      if (!AImage.GetBitmap(bitmap)) return std::nullopt;
      TRect visible;
      // Only a result of 1 leads to a cut. The cut bitmap goes back into the image, so its source
      // size must be updated with it, or the two would disagree.
      if (GetTransparentImageBorder(bitmap, visible) == 1) {
        CutBitmap(bitmap, visible);
        AImage.SaveBitmap(bitmap);
        AImage.FSourceWidth = bitmap.GetWidth();
        AImage.FSourceHeight = bitmap.GetHeight();
      }
      png.Assign(bitmap);
    }
    png.SaveToStream(stream);
  }
  // The bytes are copied out because the stream ends with this function.
  return TBytes(stream.Data().begin(), stream.Data().end());
}

}  // namespace

// The switch is tested here too, since table cells come straight to this method and not through
// WriteImage. An image that yields no bitmap is left out.
void TDudiDurAdapter::InternalWriteImage(TPdfImage& AImage, const TExcelGraphic& APlaced) {
  if (!FDrawImages) return;
  const std::optional<TBytes> png = VisiblePng(AImage);
  if (!png) return;
  const xls::TImageProperties properties(ExcelRectToAnchor(APlaced.GetExcelRect()), UnicodeString());
  FExcel->AddImage(*png, xls::TXlsImgType::Png, properties);
}

// The switch is tested before the fill is tried, so with shapes turned off no cell is coloured
// from a path either. Once the cells have taken the fill, drawing the shape as well would cover
// their text.
void TDudiDurAdapter::InternalWritePath(TPdfPath& APath, const TExcelGraphic& APlaced) {
  if (!FDrawShapes || FillCellsUnderText(APath, APlaced)) return;
  // A copy, because the ranges are shifted below and the placement must stay as it is.
  TExcelRect cells = APlaced.GetExcelRect();
  // The shape's anchor counts rows and columns from 0, one lower than the placement: column 3
  // becomes 2. InternalWriteImage passes its ranges unshifted, so the two anchors must not be made
  // alike.
  for (TExcelRange* range : {&cells.ColRange, &cells.RowRange}) {
    --range->First;
    --range->Last;
  }
  xls::IObjectPropertiesPtr properties = xls::TObjectProperties_Create(ExcelRectToAnchor(cells), UnicodeString());
  properties->ShapeProperties = xls::TShapeProperties_Create();
  properties->ShapeProperties->ShapeType = GetPathShapeType(APath);
  properties->ShapeProperties->ShapeOptions = std::make_shared<xls::TShapeOptionList>();
  // Without a page the dash lengths are taken unscaled.
  const double scaleX = FGraphicPage ? FGraphicPage->GetScaleX() : 1.0;
  properties->ShapeBorder = GetPathLineProperties(APath, scaleX);
  properties->ShapeFill = GetPathFillProperties(APath);
  xls::IShapeGeomPtr geometry = xls::TShapeGeom_Create(UnicodeString());
  geometry->PathList().push_back(CreateShapePath(APath, APlaced.GetGraphicRect(), FFactorCol, FFactorRow));
  properties->ShapeProperties->ShapeGeom = geometry;
  try {
    xls::TWorkbook& workbook = FExcel->Workbook();
    // The active sheet is numbered from 1, the workbook's list from 0.
    xls::TSheet& sheet = *workbook.Sheets().Get_Item(FExcel->Get_ActiveSheet() - 1);
    const xls::TSheetAnchorGrid grid(sheet);
    xls::TXlsxModelDrawingValues values(workbook);
    sheet.ObjectDrawing().AddObject(*properties, nullptr, &grid, &values);
  } catch (const std::exception&) {
    // The shape is left out; the export goes on.
  }
}

}  // namespace vl::excel
