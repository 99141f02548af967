// What the page places freely: text boxes, rotated text as text paths, outlined text as WordArt,
// pictures, vector paths as lines, rectangles, ellipses and polylines, and nested groups of these, all
// as floating shapes positioned on the page in points.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Word.Adapter.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.ReadingOrder.h"
#include "graphic/Graphic.Text.h"
#include "graphic/GroupRegions.h"
#include "graphic/TableRegion.h"
#include "graphic/TextRegions.h"
#include "raster/RasterLib_PngBitmap32.h"
#include "raster/TransformParams.h"
#include "word/WordML.Document.h"
#include "word/WordML.Shapes.h"

namespace vl {

namespace {

constexpr double kPointEpsilon = 0.000001;

// Brings an angle into one positive turn: -90 gives 270 and 450 gives 90. An angle that is not
// finite counts as 0.
double NormalizedDegrees(double AAngle) {
  if (!std::isfinite(AAngle)) return 0;
  const double angle = std::fmod(AAngle, 360.0);
  return angle < 0 ? angle + 360 : angle;
}

int32_t TruncDegrees(double AAngle) { return std::isfinite(AAngle) ? static_cast<int32_t>(std::trunc(AAngle)) : 0; }

// The whole degrees of a text's turn on the page, and the angle itself.
int32_t TextRotation(const TGraphicPage* APage, const TPdfText& AText, double& AAngle) {
  AAngle = NormalizedDegrees((APage ? APage->GetRotation() : 0) + AText.FFontInfo.FAngle);
  // The small addition keeps an angle of 89.9999999 from being cut to 89. The page's own turn is
  // already counted in, as 0 where there is no page.
  return TruncDegrees(AAngle + 0.000001);
}

// A shape rotated about its centre stands where the text's rotated box does.
void CorrectRotatedPosition(TWordMLShape& AShape, double AAngle) {
  const double r = AAngle * std::numbers::pi / 180, w = AShape.FWidth, h = AShape.FHeight;
  // At 90 degrees a box 100 wide and 20 high moves 40 left and 60 up: its centre goes from 50
  // right of and 10 below the old corner to 10 right of and 50 above it. Position and size must be
  // set before this.
  AShape.FLeft += std::cos(r) * w / 2 + std::sin(r) * h / 2 - w / 2;
  AShape.FTop += -std::sin(r) * w / 2 + std::cos(r) * h / 2 - h / 2;
}

void PlaceOnPage(TWordMLShape& AShape) {
  AShape.FLeftPosition = TCssLeftPosition::cssLeftPosition_Page;
  AShape.FTopPosition = TCssTopPosition::cssTopPosition_Page;
}

void SetTextShapeBox(TWordMLShape& AShape, const TPdfText& AText) {
  PlaceOnPage(AShape);
  AShape.FLeft = AText.FBounds.Left;
  AShape.FTop = AText.FBounds.Top;
  AShape.FWidth = AText.FRealWidth;
  AShape.FHeight = AText.FBounds.Height;
}

void SetTextStyle(TVMLTextPath& ATextPath, const TPdfText& AText) {
  if (AText.FFontInfo.FFontStyles.Contains(TFontStyle::fsBold)) ATextPath.FFontWeight = TCSS_FontWeight::cssFontWeight_Bold;
  if (AText.FFontInfo.FFontStyles.Contains(TFontStyle::fsItalic)) ATextPath.FFontStyle = TCSS_FontStyle::cssFontStyle_Italic;
}

void FillText(TWordMLShape& AShape, TColor AColor, double AOpacity) {
  AShape.SetFillColor(AColor);
  if (AOpacity != 1) AShape.FFillProperties.FOpacity = AOpacity;
}

void StrokeText(TWordMLShape& AShape, TColor AColor, double AOpacity) {
  AShape.SetStrokeColor(AColor);
  if (AOpacity != 1) AShape.FStrokeProperties.FOpacity = AOpacity;
}

TVMLStrokeArrowType ArrowType(TLineAnnotEndStyle AStyle) {
  switch (AStyle) {
    // VML has no square arrowhead, so square and diamond ends share one; end styles without a case
    // get an open arrow.
    case TLineAnnotEndStyle::lesSquare:
    case TLineAnnotEndStyle::lesDiamond: return TVMLStrokeArrowType::vmlStrokeArrowType_Diamond;
    case TLineAnnotEndStyle::lesCircle: return TVMLStrokeArrowType::vmlStrokeArrowType_Oval;
    case TLineAnnotEndStyle::lesOpenArrow: return TVMLStrokeArrowType::vmlStrokeArrowType_Classic;
    case TLineAnnotEndStyle::lesClosedArrow: return TVMLStrokeArrowType::vmlStrokeArrowType_Block;
    case TLineAnnotEndStyle::lesNone: return TVMLStrokeArrowType::vmlStrokeArrowType_None;
    default: return TVMLStrokeArrowType::vmlStrokeArrowType_Open;
  }
}

bool IsLineForm(TGeometricForm AForm) {
  return AForm == TGeometricForm::gfHorzLine || AForm == TGeometricForm::gfVertLine ||
         AForm == TGeometricForm::gfSlantLine;
}

void SetLineProperties(TWordMLShape& AShape, TPdfPath& APath) {
  // A point is drawn as a filled dot, and SetPathPropertiesToShape gives it the outline's colour
  // as its fill; a stroke around it would make it larger.
  if (APath.GetGeometricForm() == TGeometricForm::gfPointLine) return;
  const TPathOutline& outline = APath.FOutline;
  AShape.SetStrokeColor(outline.Color.RGB);
  AShape.FStrokeWeight = outline.LineWidth;
  AShape.FStrokeProperties.FOpacity = outline.Opacity;
  AShape.FStrokeProperties.FDashStyle =
      TNativeWordAdapter::GetLineDash(outline.FDash.Pattern, outline.LineWidth);
  switch (outline.LineCapStyle) {
    case TOutlineCapStyle::ocsButtCap: AShape.FStrokeProperties.FEndCap = TVMLStrokeEndCap::vmlStrokeEndCap_Flat; break;
    case TOutlineCapStyle::ocsRoundCap: AShape.FStrokeProperties.FEndCap = TVMLStrokeEndCap::vmlStrokeEndCap_Round; break;
    case TOutlineCapStyle::ocsSquareCap: AShape.FStrokeProperties.FEndCap = TVMLStrokeEndCap::vmlStrokeEndCap_Square; break;
  }
  switch (outline.LineJoinStyle) {
    case TOutlineJoinStyle::ojsRoundJoin: AShape.FStrokeProperties.FJoinStyle = TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Round; break;
    case TOutlineJoinStyle::ojsBevelJoin: AShape.FStrokeProperties.FJoinStyle = TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Bevel; break;
    case TOutlineJoinStyle::ojsMiterJoin:
      AShape.FStrokeProperties.FJoinStyle = TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Miter;
      AShape.FStrokeProperties.FMiterLimit = outline.MiterLimit;
      break;
  }
}

void SetFillProperties(TWordMLShape& AShape, const TPathFill& AFill, bool AWithStroke) {
  // For a path that is filled and not stroked the edge takes the fill's colour and opacity at
  // weight 0, so no edge in another colour shows.
  if (AWithStroke) {
    AShape.SetStrokeColor(AFill.FColor.RGB);
    AShape.FStrokeProperties.FOpacity = AFill.FOpacity;
    AShape.FStrokeWeight = 0;
  }
  // A line has no area to fill.
  if (AShape.FShapeType == TWMLShapeType::wmlShapeType_Line) return;
  AShape.SetFillColor(AFill.FColor.RGB);
  AShape.FFillProperties.FOpacity = AFill.FOpacity;
}

// Every segment of the path's subpaths, in order.
TPdfShapes PathSegments(const TPdfPath& APath) {
  TPdfShapes segments;
  for (const TPdfShapesSubPath& subpath : APath.FShapesList)
    segments.insert(segments.end(), subpath.Shapes.begin(), subpath.Shapes.end());
  return segments;
}

bool PointsDiffer(const TPdfPoint& A, const TPdfPoint& B, double ATolerance) {
  // The tolerance holds for each axis by itself, not for the distance.
  return std::fabs(A.X - B.X) > ATolerance || std::fabs(A.Y - B.Y) > ATolerance;
}

// A chain of segments and whether it closes: for a filled path the path's own flag says so, for a
// stroked one the meeting of its first and last points.
struct TPolylineShape {
  TPdfShapes Segments;
  bool Closed = false;
};

// A filled path is one shape; a stroked one splits where a segment starts away from the last end.
std::vector<TPolylineShape> GetPolylineShapes(TPdfPath& APath) {
  const TPdfShapes segments = PathSegments(APath);
  // Subpaths of a fill have to stay in one shape: an inner outline that cuts a hole would be
  // painted over as a shape of its own.
  if (APath.FPathType != TPathType::ptStroke) return {{segments, APath.FClosed}};
  std::vector<TPolylineShape> shapes;
  for (const TPdfShape& segment : segments) {
    // Segments A to B, B to C and D to E give two shapes, the first of two segments. Each shape
    // gets a segment as soon as it is added, so front and back below are valid.
    if (shapes.empty() || PointsDiffer(segment.StartPoint, shapes.back().Segments.back().EndPoint, kPointEpsilon))
      shapes.emplace_back();
    shapes.back().Segments.push_back(segment);
  }
  for (TPolylineShape& shape : shapes)
    shape.Closed = !PointsDiffer(shape.Segments.front().StartPoint, shape.Segments.back().EndPoint, kPointEpsilon);
  return shapes;
}

// A filled rectangle this thin and long is a rule: a line as wide as the rectangle is thin draws it as
// the page does, where a rectangle would be raised to a point.
bool IsFilledRule(const TPdfPath& APath, const TPdfRect& ABox) {
  constexpr double kThickestRule = 1.5, kRuleLengths = 3;
  const double width = ABox.Right - ABox.Left, height = ABox.Bottom - ABox.Top;
  const double thin = std::min(width, height);
  // A box 200 by 0.5 points is a rule; one 3 by 1.2 is not, as 3 is less than 3.6. A box without
  // thickness does not count as one.
  return APath.FPathType == TPathType::ptFill && thin > 0 && thin < kThickestRule &&
         std::max(width, height) >= kRuleLengths * thin;
}

// The opacity the transparency groups around the item lend it: the page composes each group with the
// alpha it was drawn with, and the shapes of a dissolved group carry it themselves.
double GroupOpacity(const TCustomGraphic& AItem, bool AFill) {
  // The limit ends the walk should the chain of groups be very long or lead back to itself.
  constexpr int32_t kMostNestedGroups = 256;
  // Opacities multiply from group to group: 0.5 within 0.8 gives 0.4. The page's own group is
  // passed over.
  double opacity = 1;
  int32_t depth = 0;
  for (const TPdfCustomGroupRegion* group = AItem.FGroupRegion; group && depth < kMostNestedGroups;
       group = group->FGroupRegion, ++depth)
    if (const auto* transparency = dynamic_cast<const TTransparencyGroupRegion*>(group);
        transparency && !transparency->FIsPageTransparencyGroup)
      opacity *= AFill ? transparency->FFillOpacity : transparency->FStrokeOpacity;
  return std::clamp(opacity, 0.0, 1.0);
}

void RaiseTo(TPdfRect& ABox, double AMinWidth, double AMinHeight) {
  if (ABox.Right - ABox.Left < AMinWidth) ABox.Right = ABox.Left + AMinWidth;
  if (ABox.Bottom - ABox.Top < AMinHeight) ABox.Bottom = ABox.Top + AMinHeight;
}

}  // namespace

// While a group is open a new shape becomes its child; otherwise it gets a run of its own in the
// anchor paragraph. The choice by type is made at compile time because pictures and groups have
// add functions of their own with their own result types.
template <typename T>
T* TNativeWordAdapter::AddShape() {
  if (FCurrentShapeGroup) {
    if constexpr (std::is_same_v<T, TWordMLPicture>) return FCurrentShapeGroup->AddPicture();
    else if constexpr (std::is_same_v<T, TWordMLShapeGroup>) return FCurrentShapeGroup->AddGroup();
    else return FCurrentShapeGroup->AddNew<T>();
  }
  TWordMLRun& run = *GetShapeParagraph()->AddRun();
  if constexpr (std::is_same_v<T, TWordMLPicture>) return run.AddPicture();
  else if constexpr (std::is_same_v<T, TWordMLShapeGroup>) return run.AddGroup();
  else return run.AddNew<T>();
}

void TNativeWordAdapter::SetShapePosition(TWordMLShape& AShape, const TPdfRect& ARect) {
  PlaceOnPage(AShape);
  AShape.FLeft = ARect.Left;
  AShape.FTop = ARect.Top;
  // Inside a table cell the shape stands in the cell.
  if (FCurrentTableCell && FCurrentPdfRow) {
    // Page positions become positions within the cell: a picture at 150 in a cell that begins at
    // 120 stands at 30.
    AShape.FLeft -= FCurrentPdfCellLeft;
    AShape.FTop -= FCurrentPdfRow->FRowTop;
  }
  AShape.FWidth = std::fabs(ARect.Right - ARect.Left);
  AShape.FHeight = std::fabs(ARect.Bottom - ARect.Top);
}

void TNativeWordAdapter::WriteTextBox(TWordTextboxItem& ATextBoxItem) {
  if (ATextBoxItem.ParagraphList.GetCount() == 0) return;
  // The box's paragraphs move the current paragraph, so the place in the body text is kept here
  // and put back afterwards.
  TWordMLParagraph* cursor = FCurrentParagraph;
  AddTextBox(ATextBoxItem.ZOrder, ATextBoxItem.ParagraphList.FBounds, ATextBoxItem.Alignment);
  TWordMLTextBox* box = FCurrentTextBox;
  // While the current text box is set, WriteParagraphList does not hand out tables and
  // WriteParagraph leaves the body's counts and anchor alone.
  WriteParagraphList(ATextBoxItem.ParagraphList);
  if (ATextBoxItem.LinkAnnotation) AddHyperlinkToShape(ATextBoxItem.LinkAnnotation, *box);
  FCurrentParagraph = cursor;
  FCurrentTextBox = nullptr;
  // Body text that follows starts a new paragraph if the current one already has text, and may go
  // on in it if it has none yet.
  FNeedParagraph = FParagraphContainsText;
}

void TNativeWordAdapter::AddTextBox(int32_t AZOrder, const TPdfRect& ABounds, TGraphicHorzAlign AAlignment) {
  TWordMLTextBox& box = *AddShape<TWordMLTextBox>();
  PlaceOnPage(box);
  box.FZIndex = AZOrder;
  box.FFitStyle = TVMLTextBoxFitStyle::vmlTextBoxFit_None;
  // Centred and right-aligned boxes are a tenth larger, with the text kept in place: a box 100
  // wide grows by 10, moved 5 left when centred and 10 left when right-aligned, so that its right
  // edge stays. Extra height is added below.
  const bool widened = AAlignment == TGraphicHorzAlign::ghaCenter || AAlignment == TGraphicHorzAlign::ghaRight;
  const double e = widened ? (ABounds.Right - ABounds.Left) * 0.1 : 0;
  const double f = widened ? (ABounds.Bottom - ABounds.Top) * 0.1 : 0;
  // The box starts a margin's width before the text and ends one after it, so that apart from the
  // widening the text itself stands at the bounds.
  box.FLeft = ABounds.Left - box.FLeftMargin;
  if (AAlignment == TGraphicHorzAlign::ghaCenter) box.FLeft -= e / 2;
  if (AAlignment == TGraphicHorzAlign::ghaRight) box.FLeft -= e;
  box.FTop = ABounds.Top - box.FTopMargin;
  box.FWidth = ABounds.Right - ABounds.Left + e + box.FLeftMargin + box.FRightMargin;
  box.FHeight = ABounds.Bottom - ABounds.Top + f + box.FTopMargin + box.FBottomMargin;
  FCurrentTextBox = &box;
  FNeedParagraph = true;
}

// A column of vertical writing: a text box whose text flows down with upright glyphs, growing with its
// text, as the reader's font may set the glyphs apart.
void TNativeWordAdapter::WriteVerticalColumn(TWordTextPathItem& AColumn) {
  const TPdfRect bounds = AColumn.Text->GetDimRect();
  TWordMLParagraph* cursor = FCurrentParagraph;
  AddTextBox(AColumn.ZOrder, bounds, TGraphicHorzAlign::ghaLeft);
  TWordMLTextBox& box = *FCurrentTextBox;
  box.FVerticalFlow = true;
  box.FFitStyle = TVMLTextBoxFitStyle::vmlTextBoxFit_ShapeToText;
  // AddTextBox has laid the box out with margins; they are cleared here, so position and size have
  // to be set again from the bare bounds.
  box.FLeftMargin = box.FRightMargin = box.FTopMargin = box.FBottomMargin = 0;
  box.FLeft = bounds.Left;
  box.FTop = bounds.Top;
  box.FWidth = bounds.Right - bounds.Left;
  box.FHeight = bounds.Bottom - bounds.Top;
  TWordTextItem item;
  item.FPdfText = AColumn.Text;
  // With the current text box set, the text is written as plain runs even where it is outlined.
  WriteTextToParagraph(*box.AddParagraph(), item);
  if (AColumn.LinkAnnotation) AddHyperlinkToShape(AColumn.LinkAnnotation, box);
  FCurrentParagraph = cursor;
  FCurrentTextBox = nullptr;
  FNeedParagraph = FParagraphContainsText;
}

void TNativeWordAdapter::WriteTextPath(TWordTextPathItem& ATextPathItem) {
  TPdfText& text = *ATextPathItem.Text;
  if (text.FFontInfo.FUpright) return WriteVerticalColumn(ATextPathItem);
  TWordMLTextPath& shape = *AddShape<TWordMLTextPath>();
  SetTextShapeBox(shape, text);
  shape.FZIndex = ATextPathItem.ZOrder;
  double angle = 0;
  // The text's angle runs against the shape's rotation: 30 degrees become 330. Text that is not
  // turned gives 360, which is brought back to 0.
  shape.FRotation = TruncDegrees(NormalizedDegrees(360 - TextRotation(FGraphicPage, text, angle)));
  if (ATextPathItem.LinkAnnotation) AddHyperlinkToShape(ATextPathItem.LinkAnnotation, shape);
  const TPdfFontInfo& info = text.FFontInfo;
  // Invisible text (modes 3 and 7) is neither filled nor stroked: a scan's text layer stays unseen.
  switch (text.FTextRender & 7) {
    case 1:
    case 5: StrokeText(shape, info.FOutlineColor.RGB, info.FStrokeOpacity); break;
    case 2:
    case 6:
      FillText(shape, info.FColor.RGB, info.FFillOpacity);
      StrokeText(shape, info.FOutlineColor.RGB, info.FStrokeOpacity);
      break;
    case 3:
    case 7: break;
    default: FillText(shape, info.FColor.RGB, info.FFillOpacity); break;
  }
  CorrectRotatedPosition(shape, angle);
  SetTextStyle(shape.FTextPath, text);
  // The letters the codes stand for, also of a ligature glyph; in the reader's family unless the codes
  // are no letters of their own.
  UnicodeString unicode = text.GetAsUnicodeText();
  const bool readerFamily = !info.FFont || info.FFont->GetIsTrueTypeFont() || text.FText == unicode;
  // Right-to-left words read as the path draws them, which it lays out from left to right.
  ToDrawingOrder(unicode);
  shape.FTextPath.FText = unicode;
  shape.FTextPath.FFontSize = text.FFontSize;
  shape.FTextPath.FFontName = readerFamily ? ReaderFontName(info) : UnicodeString(u"Arial Unicode MS");
}

void TNativeWordAdapter::WriteWordArt(TWordTextItem& AItem) {
  TPdfText& text = *AItem.FPdfText;
  // Goes straight to the anchor paragraph, without AddShape, so word art does not join an open
  // group.
  TWordMLWordArt& shape = *GetShapeParagraph()->AddWordArt();
  SetTextShapeBox(shape, text);
  shape.FZIndex = AItem.GetZOrder();
  double angle = 0;
  shape.FRotation = 360 - TextRotation(FGraphicPage, text, angle);
  if (text.FLinkAnnotation) AddHyperlinkToShape(text.FLinkAnnotation, shape);
  TPdfTextRunPropertiesList runs;
  text.FillRunPropertiesList(&runs);
  // One shape has one fill and one outline, so the first run decides for the whole text. Modes 3
  // and 7 get neither.
  if (runs.GetCount() > 0) {
    const TPdfTextRunProperties& first = *runs.GetList(0);
    const int32_t mode = first.FRenderMode;
    if (mode == 0 || mode == 4 || mode == 2 || mode == 6) FillText(shape, first.FColor.RGB, text.FFontInfo.FFillOpacity);
    if (mode == 1 || mode == 5 || mode == 2 || mode == 6)
      StrokeText(shape, first.FOutlineColor.RGB, text.FFontInfo.FStrokeOpacity);
  }
  CorrectRotatedPosition(shape, angle);
  SetTextStyle(shape.FTextPath, text);
  shape.FTextPath.FText = text.GetAsUnicodeText();
  shape.FTextPath.FFontSize = text.FFontSize;
  shape.FTextPath.FFontName = ReaderFontName(text.FFontInfo);
}

void TNativeWordAdapter::WriteImage(TWordImageItem& AImage) {
  if (!AImage.PdfImage) return;
  WriteImageToParagraph(*AddShape<TWordMLPicture>(), *AImage.PdfImage, true, AImage.ZOrder, AImage.Format);
}

void TNativeWordAdapter::WriteImageToParagraph(TWordMLPicture& APicture, TPdfImage& AImage, bool AFloating,
                                               int32_t AZOrder, TWordImageFormat AFormat) {
  APicture.FWrapType =
      AFloating ? TWMLShapeWrapType::wmlShapeWrapType_AboveText : TWMLShapeWrapType::wmlShapeWrapType_Wrap;
  const TPdfTransformParams& transform = AImage.GetImageParams().GetTransformParams();
  TPdfRect box;
  // A simple transform can be given to the shape as rotation and flips; with any other the picture
  // is set into the image's bounds without them.
  if (transform.GetTransformType() == TTransformParamsType::ttSimpleTransform) {
    const int32_t pageRotation = FDeviceTransformParams ? FDeviceTransformParams->GetRotation() : 0;
    box = AdjustBoundsForCenterRotation(FDeviceTransformParams, pageRotation, transform, AImage.GetDimRect(), false);
    // Adding 0.1 keeps a sum such as 269.95 from being cut to 269. An image turned by 90 degrees
    // gives 270; with a flip the sign changes, and -270 is normalised to 90.
    double rotation = std::trunc(360 - (pageRotation + transform.GetRotation()) + 0.1);
    if (transform.GetFlipX() || transform.GetFlipY()) rotation = -rotation;
    APicture.FRotation = TruncDegrees(NormalizedDegrees(rotation));
    APicture.FFlipX = transform.GetFlipX();
    APicture.FFlipY = transform.GetFlipY();
  } else {
    const TBounds& bounds = AImage.GetImageParams().GetBounds();
    box = {bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
  }
  SetShapePosition(APicture, box);
  APicture.FZIndex = AZOrder;
  // SetShapePosition has just tied the picture to the page; one that stands in the text is tied to
  // the text instead, so this has to come after it.
  if (!AFloating) {
    APicture.FLeftPosition = TCssLeftPosition::cssLeftPosition_Text;
    APicture.FTopPosition = TCssTopPosition::cssTopPosition_Text;
  }
  if (AImage.FLinkAnnotation) AddHyperlinkToShape(AImage.FLinkAnnotation, APicture);
  TMemoryStream data;
  if (AFormat == TWordImageFormat::wifBMP) {
    TBitmap32 bitmap;
    if (!AImage.GetBitmap(bitmap)) return;
    APicture.FPicWidth = bitmap.GetWidth();
    APicture.FPicHeight = bitmap.GetHeight();
    bitmap.SaveToStream(data);
    APicture.FPictureFormat = TWordMLPictureFormat::wpfBMP;
  } else {
    if (!AImage.SavePNGToStream(data)) return;
    APicture.FPictureFormat = TWordMLPictureFormat::wpfPNG;
  }
  // Saving leaves the stream at its end, so it is wound back before the picture reads it.
  data.SetPosition(0);
  APicture.LoadFromStream(data);
}

// Much the same steps as for an image, but the bitmap comes ready-made with its target rectangle,
// so neither rotation nor flips are set.
void TNativeWordAdapter::WriteBitmap(TWordBitmapItem& AImage) {
  if (!AImage.Bitmap) return;
  TWordMLPicture& picture = *AddShape<TWordMLPicture>();
  picture.FWrapType = TWMLShapeWrapType::wmlShapeWrapType_AboveText;
  const TPdfRect& rect = AImage.DestRect;
  SetShapePosition(picture, rect);
  picture.FZIndex = AImage.ZOrder;
  TMemoryStream data;
  if (AImage.Format == TWordImageFormat::wifBMP) {
    AImage.Bitmap->SaveToStream(data);
    picture.FPictureFormat = TWordMLPictureFormat::wpfBMP;
  } else {
    SaveExportPng(*AImage.Bitmap, data);
    picture.FPictureFormat = TWordMLPictureFormat::wpfPNG;
  }
  data.SetPosition(0);
  picture.LoadFromStream(data);
}

void TNativeWordAdapter::WriteBeginGroup(TWordGroupShapeItem& AGroupShapeItem) {
  TCustomGraphicRegion* region = AGroupShapeItem.Region;
  if (!region) return;
  TWordMLShapeGroup* group = AddShape<TWordMLShapeGroup>();
  // Set after the shape is added, so that a nested group becomes a child of the outer one and not
  // of itself.
  FCurrentShapeGroup = group;
  group->FZIndex = AGroupShapeItem.ZOrder;
  SetShapePosition(*group, region->GetDimRect());
  FGroupShapeStack.Push(group);
  if (auto* transparency = dynamic_cast<TTransparencyGroupRegion*>(region))
    group->FFillProperties.FOpacity = transparency->FFillOpacity;
}

void TNativeWordAdapter::WriteEndGroup(TWordGroupShapeItem&) { FCurrentShapeGroup = FGroupShapeStack.Pop(); }

void TNativeWordAdapter::WriteBackground(TPdfBackgroundRegion& ABackground) {
  TWordMLDocument& document = *FDocument->FDocument;
  // Word shows a page background only with this document setting on; the colour alone would not be
  // seen.
  document.FDocumentProperties->FDisplayBackGroundShape = true;
  document.FBackGroundProperties->FColor = ABackground.FColor.RGB;
}

void TNativeWordAdapter::WritePath(TWordPathItem& APathItem) {
  if (!APathItem.PdfPath) return;
  TPdfPath& path = *APathItem.PdfPath;
  const TPdfRect bounds = path.GetDimRect();
  // A path without extent both ways is dropped; a line that is flat in one direction passes.
  if (bounds.Right - bounds.Left < kPointEpsilon && bounds.Bottom - bounds.Top < kPointEpsilon) return;
  TPdfRect box = ComputePathDimRect(path);
  TWordMLShape* shape = nullptr;
  if (path.GetVisualForm() == TVisualForm::vfRoundedRect) {
    auto* round = AddShape<TWordMLRoundRect>();
    round->FArcSizePercent = path.RoundingRadiusPercent();
    RaiseTo(box, 1, 1);
    shape = round;
  } else {
    switch (path.GetGeometricForm()) {
      case TGeometricForm::gfHorzLine:
      case TGeometricForm::gfSlantLine:
        // 0.05 points are one twip, so neither side of the line's box is zero here; for a
        // horizontal line SetPathPropertiesToShape takes the height back to 0.
        if (box.Right == box.Left) box.Right += 0.05;
        if (box.Bottom == box.Top) box.Bottom += 0.05;
        shape = AddShape<TWordMLLine>();
        break;
      case TGeometricForm::gfVertLine:
        // A vertical line runs along the middle of its box; its thickness comes from the outline's
        // width.
        box.Left = box.Right = (box.Left + box.Right) / 2;
        shape = AddShape<TWordMLLine>();
        break;
      case TGeometricForm::gfPointLine: {
        // A point without extent at 100 becomes a dot from 99.875 to 100.125, as a quarter point
        // is the least size.
        const double w = std::max(box.Right - box.Left, 0.25), h = std::max(box.Bottom - box.Top, 0.25);
        box.Left -= w / 2;
        box.Right = box.Left + w;
        box.Top -= h / 2;
        box.Bottom = box.Top + h;
        shape = AddShape<TWordMLEllipse>();
        break;
      }
      case TGeometricForm::gfBezier:
      case TGeometricForm::gfPolyLine:
      // AddPolyLine sets position, order and colours itself, so the common steps at the end are
      // skipped.
      case TGeometricForm::gfFreeForm: AddPolyLine(APathItem, box); return;
      case TGeometricForm::gfRect:
        // Tested before the box is raised: otherwise a rule half a point thick would be drawn as a
        // rectangle of one point.
        if (IsFilledRule(path, box)) return WriteFilledRule(APathItem, box);
        RaiseTo(box, 1, 1);
        shape = AddShape<TWordMLRect>();
        break;
      case TGeometricForm::gfCircle:
      case TGeometricForm::gfEllipse: shape = AddShape<TWordMLEllipse>(); break;
      case TGeometricForm::gfUnknown: return;
    }
  }
  // The position comes first, as SetPathPropertiesToShape then sets the height or width of
  // straight lines to 0.
  SetShapePosition(*shape, box);
  shape->FZIndex = APathItem.ZOrder;
  SetPathPropertiesToShape(APathItem, shape);
}

void TNativeWordAdapter::WriteFilledRule(TWordPathItem& APathItem, TPdfRect ABox) {
  const TPathFill& fill = APathItem.PdfPath->FFill;
  const bool horizontal = ABox.Right - ABox.Left >= ABox.Bottom - ABox.Top;
  const double thickness = horizontal ? ABox.Bottom - ABox.Top : ABox.Right - ABox.Left;
  // A rule from 100 to 100.5 becomes a line at 100.25, half a point thick, covering the same
  // strip; the flat cap below adds nothing to its length.
  if (horizontal)
    ABox.Top = ABox.Bottom = (ABox.Top + ABox.Bottom) / 2;
  else
    ABox.Left = ABox.Right = (ABox.Left + ABox.Right) / 2;
  TWordMLLine& line = *AddShape<TWordMLLine>();
  SetShapePosition(line, ABox);
  line.FZIndex = APathItem.ZOrder;
  line.SetStrokeColor(fill.FColor.RGB);
  line.FStrokeProperties.FOpacity = fill.FOpacity * GroupOpacity(*APathItem.PdfPath, true);
  line.FStrokeWeight = thickness;
  line.FStrokeProperties.FEndCap = TVMLStrokeEndCap::vmlStrokeEndCap_Flat;
  if (APathItem.PdfPath->FLinkAnnotation) AddHyperlinkToShape(APathItem.PdfPath->FLinkAnnotation, line);
}

void TNativeWordAdapter::SetPathPropertiesToShape(TWordPathItem& AItem, TWordMLShape* AShape) {
  // A group takes no paint here; for a split polyline each part gets it through NewPolyline.
  if (!AShape || AShape->FShapeType == TWMLShapeType::wmlShapeType_Group) return;
  TPdfPath& path = *AItem.PdfPath;
  const TGeometricForm form = path.GetGeometricForm();
  if (form == TGeometricForm::gfHorzLine) AShape->FHeight = 0;
  if (form == TGeometricForm::gfVertLine) AShape->FWidth = 0;
  if (form == TGeometricForm::gfSlantLine) AShape->FFlipY = path.FlipVertical();
  switch (path.FPathType) {
    case TPathType::ptStroke: SetLineProperties(*AShape, path); break;
    case TPathType::ptFillStroke:
      SetFillProperties(*AShape, path.FFill, false);
      SetLineProperties(*AShape, path);
      break;
    case TPathType::ptFill:
      // A line encloses no area, so even a filled one takes colour and width from the outline; a
      // point is coloured further down.
      if (IsLineForm(form) || form == TGeometricForm::gfPointLine)
        SetLineProperties(*AShape, path);
      else
        SetFillProperties(*AShape, path.FFill, true);
      break;
  }
  if (IsLineForm(form)) {
    AShape->FStrokeProperties.FStartArrow = ArrowType(AItem.ArrowStart);
    AShape->FStrokeProperties.FEndArrow = ArrowType(AItem.ArrowEnd);
  }
  if (form == TGeometricForm::gfPointLine) {
    AShape->SetFillColor(path.FOutline.Color.RGB);
    AShape->FFillProperties.FOpacity = path.FOutline.Opacity;
  }
  // A filled shape's outline is its fill's edge; a stroked one's points are its stroke.
  const bool strokeOnly = path.FPathType == TPathType::ptStroke, fillOnly = path.FPathType == TPathType::ptFill;
  // These factors scale the opacities set above, so they come after them and once: a fill of 0.5
  // in a group of 0.5 ends at 0.25.
  AShape->FFillProperties.FOpacity *= GroupOpacity(path, !strokeOnly);
  AShape->FStrokeProperties.FOpacity *= GroupOpacity(path, fillOnly);
  if (path.FLinkAnnotation) AddHyperlinkToShape(path.FLinkAnnotation, *AShape);
}

TWordMLShape* TNativeWordAdapter::AddPolyLine(TWordPathItem& AItem, const TPdfRect& ABox) {
  // NewPolyline starts from the first segment, so a path without any leaves before a shape is
  // added.
  if (PathSegments(*AItem.PdfPath).empty()) return nullptr;
  const std::vector<TPolylineShape> shapes = GetPolylineShapes(*AItem.PdfPath);
  if (shapes.size() == 1) return NewPolyline(AItem, shapes[0].Segments, shapes[0].Closed, ABox);
  TWordMLShapeGroup* group = AddShape<TWordMLShapeGroup>();
  SetShapePosition(*group, ABox);
  group->FZIndex = AItem.ZOrder;
  // The group has been added as a child of the outer one and now takes its place while the parts
  // are written. Each part gets the same box, which keeps them in place against each other.
  TWordMLShapeGroup* outer = FCurrentShapeGroup;
  FGroupShapeStack.Push(group);
  FCurrentShapeGroup = group;
  for (const TPolylineShape& shape : shapes) NewPolyline(AItem, shape.Segments, shape.Closed, ABox);
  FGroupShapeStack.Pop();
  FCurrentShapeGroup = outer;
  return group;
}

TWordMLShape* TNativeWordAdapter::NewPolyline(TWordPathItem& AItem, const TPdfShapes& ASegments, bool AClosed,
                                              const TPdfRect& ABox) {
  TWordMLPath& shape = *AddShape<TWordMLPath>();
  SetShapePosition(shape, ABox);
  shape.FZIndex = AItem.ZOrder;
  shape.FCoordOriginX = shape.FCoordOriginY = 0;
  // 20 units make a point, so 72 points give 1440. At least 1 keeps a flat path from a zero
  // coordinate size, and the cap keeps the value within the integer's range.
  shape.FCoordSizeX = std::max(1, static_cast<int32_t>(std::nearbyint(std::min((ABox.Right - ABox.Left) * 20, 1e8))));
  shape.FCoordSizeY = std::max(1, static_cast<int32_t>(std::nearbyint(std::min((ABox.Bottom - ABox.Top) * 20, 1e8))));
  const auto x = [&ABox](double AX) { return AX - ABox.Left; };
  const auto y = [&ABox](double AY) { return AY - ABox.Top; };
  shape.FPath.MoveTo(x(ASegments.front().StartPoint.X), y(ASegments.front().StartPoint.Y));
  const TPdfPoint* last = &ASegments.front().StartPoint;
  for (const TPdfShape& segment : ASegments) {
    // A start within 0.05 points of the last end draws on without a break; a larger step begins a
    // new subpath, as between the outlines of one fill.
    if (std::fabs(segment.StartPoint.X - last->X) >= 0.05 || std::fabs(segment.StartPoint.Y - last->Y) >= 0.05)
      shape.FPath.MoveTo(x(segment.StartPoint.X), y(segment.StartPoint.Y));
    if (segment.LineType == TPdfLineType::ltBezier)
      shape.FPath.Bezier(x(segment.StartCtrlPoint.X), y(segment.StartCtrlPoint.Y), x(segment.EndCtrlPoint.X),
                         y(segment.EndCtrlPoint.Y), x(segment.EndPoint.X), y(segment.EndPoint.Y));
    else
      shape.FPath.LineTo(x(segment.EndPoint.X), y(segment.EndPoint.Y));
    last = &segment.EndPoint;
  }
  if (AClosed) shape.FPath.ClosePath();
  SetPathPropertiesToShape(AItem, &shape);
  return &shape;
}

void TNativeWordAdapter::AddHyperlinkToShape(TCustomGraphic* AAnnotation, TWordMLShape& AShape) {
  UnicodeString url, bookmark;
  auto* link = dynamic_cast<TCustomGraphicAnnotation*>(AAnnotation);
  if (!link || !link->FAction || !LinkTarget(AAnnotation, url, bookmark)) return;
  // LinkTarget fills one of the two, so an empty address means that the link goes to a bookmark.
  AShape.FHyperLink = url.empty() ? bookmark : url;
  AShape.FHyperlinkButton = true;
}

TVMLStrokeDashStyle TNativeWordAdapter::GetLineDash(const std::vector<float>& ADash, double ALineWidth) {
  using D = TVMLStrokeDashStyle;
  if (ADash.empty()) return D::vmlStrokeDashStyle_Solid;
  // Stands in for a width of 0, which would divide by zero.
  const double width = ALineWidth != 0 ? ALineWidth : 0.75;
  constexpr int kShort = 1, kMedium = 2, kLong = 3;
  std::vector<int> classes;
  // Entries alternate between dash and gap, so every second one is a dash. They are judged against
  // the line's width, and neighbours of one kind count once: 8, 2, 1, 2 at width 1 gives long and
  // short, drawn as a long dash and a dot.
  for (size_t i = 0; i < ADash.size() && classes.size() < 3; i += 2) {
    const double c = ADash[i] / width;
    const int kind = c >= 7 ? kLong : (c >= 3 ? kMedium : kShort);
    if (classes.empty() || classes.back() != kind) classes.push_back(kind);
  }
  // A pattern of 4, 2 at width 1 has one medium kind and becomes a plain dash; 1, 2 becomes dots.
  if (classes.size() == 1)
    return classes[0] == kShort ? D::vmlStrokeDashStyle_Dot
                                : (classes[0] == kMedium ? D::vmlStrokeDashStyle_Dash : D::vmlStrokeDashStyle_LongDash);
  if (classes.size() == 2)
    return classes[0] == kLong || classes[1] == kLong ? D::vmlStrokeDashStyle_LongDashDot : D::vmlStrokeDashStyle_DashDot;
  // Of three kinds only a long dash followed by two shorter ones has a style of its own; other
  // orders come out as dots.
  const bool longShortMedium = classes[0] == kLong && classes[1] != kLong && classes[2] != kLong;
  return longShortMedium ? D::vmlStrokeDashStyle_LongDashDotDot : D::vmlStrokeDashStyle_Dot;
}

}  // namespace vl
