/*
 * Records drawing calls as lines of JavaScript and wraps them into a function that a browser runs
 * on a canvas element. DrawPath translates a path into context calls, which append their lines, so
 * the order of the calls is the order of drawing. GetScript joins the lines, and Flush puts the
 * script and its canvas into a document, so the size and the paths have to be set before. The dash
 * pattern set last is remembered between paths and is cleared together with the lines.
 */
#include "HTML5Canvas.h"

#include <cmath>

#include "HTMLDocument.h"
#include "HTMLTextUtils.h"
#include "graphic/Graphic.Path.h"

namespace vl {

namespace {

std::string S(double AValue) { return HtmlNumberText(static_cast<float>(AValue)); }

}  // namespace

std::string THtmlContext2D::GetAsString() const {
  std::string text;
  for (const std::string& line : FLines) text += line + "\n";
  return text;
}

void THtmlContext2D::MoveTo(float X, float Y) { Line("moveTo(" + S(X) + "," + S(Y) + ");"); }

void THtmlContext2D::LineTo(float X, float Y) { Line("lineTo(" + S(X) + "," + S(Y) + ");"); }

void THtmlContext2D::BezierCurveTo(const TPdfPoint& AStartCtrl, const TPdfPoint& AEndCtrl, const TPdfPoint& AEnd) {
  Line("bezierCurveTo(" + S(AStartCtrl.X) + "," + S(AStartCtrl.Y) + "," + S(AEndCtrl.X) + "," + S(AEndCtrl.Y) + "," +
       S(AEnd.X) + "," + S(AEnd.Y) + ");");
}

void THtmlContext2D::Rect(float X, float Y, float W, float H) {
  Line("rect(" + S(X) + "," + S(Y) + "," + S(W) + "," + S(H) + ");");
}

void THtmlContext2D::DrawImage(const std::string& AId, float X, float Y, float W, float H) {
  Line("drawImage(document.getElementById(\"" + AId + "\")," + S(X) + "," + S(Y) + "," + S(W) + ", " + S(H) + ");");
}

void THtmlContext2D::LineWidth(float AWidth) { Line("lineWidth=" + S(AWidth) + ";"); }

void THtmlContext2D::LineCap(int32_t ACap) {
  // 0 is butt, 1 round and 2 square; a number out of range gives butt, so the index stays within
  // the array.
  static const char* const caps[] = {"butt", "round", "square"};
  Line(std::string("lineCap=\"") + caps[ACap < 0 || ACap > 2 ? 0 : ACap] + "\";");
}

void THtmlContext2D::LineJoin(int32_t AJoin) {
  // DrawPath passes 2 for a miter, 1 for a round and 0 for a bevel join, so this order and its
  // switch must change together.
  static const char* const joins[] = {"bevel", "round", "miter"};
  Line(std::string("lineJoin=\"") + joins[AJoin < 0 || AJoin > 2 ? 0 : AJoin] + "\";");
}

void THtmlContext2D::MiterLimit(float ALimit) { Line("miterLimit=" + S(ALimit) + ";"); }

void THtmlContext2D::LineDash(const std::vector<float>& APattern, float AOffset) {
  std::string pattern;
  for (float length : APattern) pattern += (pattern.empty() ? "" : ",") + S(length);
  Line("setLineDash([" + pattern + "]);");
  Line("lineDashOffset=" + S(AOffset) + ";");
}

std::string THtmlContext2D::ColorStyle(TColor AColor, float AAlpha) const {
  // Only the exact value 255 takes the short form; an alpha of 1 is written as rgba, though it is
  // opaque too.
  if (AAlpha == 255.0f) return ColorToHtml(AColor);
  // The lowest byte of the colour is red: 0x00FF8000 gives red 0, green 128 and blue 255.
  return "rgba(" + std::to_string(AColor & 0xFF) + "," + std::to_string((AColor >> 8) & 0xFF) + "," +
         std::to_string((AColor >> 16) & 0xFF) + "," + S(AAlpha) + ")";
}

void THtmlContext2D::FillStyle(TColor AColor, float AAlpha) {
  Line("fillStyle = \"" + ColorStyle(AColor, AAlpha) + "\";");
}

void THtmlContext2D::StrokeStyle(TColor AColor, float AAlpha) {
  Line("strokeStyle = \"" + ColorStyle(AColor, AAlpha) + "\";");
}

// The canvas holds a device pixel for each of the reader's: its bitmap is the ratio times its size, which CSS keeps,
// and the drawing is scaled by the ratio. A zoom changes the ratio: the page is drawn again when it has.
std::string THTML5Canvas::GetScript(const std::string& AFunctionName) const {
  const std::string width = std::to_string(FWidth), height = std::to_string(FHeight);
  // Setting the bitmap size resets the whole context, so each redraw starts from the default state
  // and the scale does not pile up. At a width of 800 and a ratio of 1.5 the bitmap is 1200 pixels
  // wide and is shown at 800. The check at the top lets a resize that keeps the ratio return at
  // once.
  return "function " + AFunctionName + "() {\r\nvar canvas = document.getElementById('" + FName +
         "');\r\nif (canvas.getContext){\r\nvar ratio = window.devicePixelRatio || 1;\r\n"
         "if (canvas.drawnRatio === ratio) return;\r\ncanvas.drawnRatio = ratio;\r\n"
         "canvas.style.width = '" + width + "px';\r\ncanvas.style.height = '" + height + "px';\r\n"
         "canvas.width = Math.round(" + width + " * ratio);\r\ncanvas.height = Math.round(" + height +
         " * ratio);\r\nvar ctx = canvas.getContext('2d');\r\nctx.scale(ratio, ratio);\r\n" +
         FContext2D.GetAsString() + "window.onresize = " + AFunctionName +
         ";\r\n} else {\r\nalert(\"HTML 5 Canvas is not supported by your browser.\");\r\n}\r\n}\r\n";
}

void THTML5Canvas::Flush(hdm::THTMLDocument& ADocument) const {
  ADocument.FDocType = hdm::THTMLDocType::dtHTML5;
  // The name given here must be the one that the onload attribute calls. Each call of Flush adds
  // one more script and canvas.
  ADocument.FHeader.FScripts.push_back(UTF8ToString(GetScript("draw")));
  hdm::TCustomHTMLElement& canvas = ADocument.FBody.Items().Add(u"canvas", false);
  canvas.Attributes().Add(u"id", UTF8ToString(FName));
  canvas.Attributes().Add(u"width", UTF8ToString(HtmlNumberText(static_cast<float>(FWidth))));
  canvas.Attributes().Add(u"height", UTF8ToString(HtmlNumberText(static_cast<float>(FHeight))));
  ADocument.FBody.Attributes().SetAttribute(u"onload", u"draw();");
}

void THTML5Canvas::DrawPath(TPdfPath& APath, double AScale) {
  if (APath.GetShapes().empty()) return;
  THtmlContext2D& ctx = FContext2D;
  const bool fills = APath.FPathType == TPathType::ptFill || APath.FPathType == TPathType::ptFillStroke;
  const bool strokes = APath.FPathType == TPathType::ptStroke || APath.FPathType == TPathType::ptFillStroke;
  if (fills) ctx.FillStyle(APath.FFill.FColor.RGB, static_cast<float>(APath.FFill.FOpacity));
  if (strokes) {
    const double width = APath.FOutline.LineWidth;
    // A width of 0 is drawn 0.5 wide whatever the scale, since a canvas ignores a lineWidth of 0.
    ctx.LineWidth(width == 0 ? 0.5f : static_cast<float>(width * AScale));
    ctx.StrokeStyle(APath.FOutline.Color.RGB, static_cast<float>(APath.FOutline.Opacity));
    SetDash(APath.FOutline.FDash, AScale);
  }
  ctx.LineCap(static_cast<int32_t>(APath.FOutline.LineCapStyle));
  switch (APath.FOutline.LineJoinStyle) {
    case TOutlineJoinStyle::ojsMiterJoin:
      ctx.LineJoin(2);
      ctx.MiterLimit(static_cast<float>(APath.FOutline.MiterLimit));
      break;
    case TOutlineJoinStyle::ojsRoundJoin: ctx.LineJoin(1); break;
    case TOutlineJoinStyle::ojsBevelJoin: ctx.LineJoin(0); break;
  }
  for (const TPdfShapesSubPath& sub : APath.FShapesList) {
    if (sub.Shapes.empty()) continue;
    ctx.BeginPath();
    auto scaled = [AScale](const TPdfPoint& P) {
      return TPdfPoint{static_cast<float>(P.X * AScale), static_cast<float>(P.Y * AScale)};
    };
    // Lies one unit left of the scaled first point, so that the first shape finds a difference and
    // begins with moveTo: at X 10 and a scale of 2 it holds 19 against 20.
    TPdfPoint last{static_cast<float>(sub.Shapes.front().StartPoint.X * AScale) - 1, 0};
    for (const TPdfShape& shape : sub.Shapes) {
      const TPdfPoint start = scaled(shape.StartPoint);
      // A shape that starts where the last one ended goes on without moveTo, which keeps the line
      // joined at the corner; a gap starts a new piece.
      if (start.X != last.X || start.Y != last.Y) ctx.MoveTo(static_cast<float>(start.X), static_cast<float>(start.Y));
      last = scaled(shape.EndPoint);
      if (shape.LineType == TPdfLineType::ltBezier)
        ctx.BezierCurveTo(scaled(shape.StartCtrlPoint), scaled(shape.EndCtrlPoint), last);
      else
        ctx.LineTo(static_cast<float>(last.X), static_cast<float>(last.Y));
    }
    if (sub.IsClosed) ctx.ClosePath();
  }
  if (fills) ctx.Fill();
  if (strokes) ctx.Stroke();
}

// The context keeps its pattern from path to path: it is set where it changes. A pattern the canvas would refuse,
// one with a negative or an endless length or of no length in all, is drawn solid, as a PDF reader draws it.
void THTML5Canvas::SetDash(const TDash& ADash, double AScale) {
  std::vector<float> pattern;
  double total = 0;
  for (float length : ADash.Pattern) {
    const double scaled = length * AScale;
    // The call with an empty dash ends at once, as it has no lengths to refuse, and makes the line
    // solid.
    if (!std::isfinite(scaled) || scaled < 0) return SetDash(TDash(), AScale);
    pattern.push_back(static_cast<float>(scaled));
    total += scaled;
  }
  if (total <= 0) pattern.clear();
  if (pattern == FDash) return;
  FDash = pattern;
  const double offset = ADash.Phase * AScale;
  // An endless phase becomes 0, as does that of a solid line.
  FContext2D.LineDash(FDash, pattern.empty() || !std::isfinite(offset) ? 0.0f : static_cast<float>(offset));
}

}  // namespace vl
