#pragma once
// The canvas script of an HTML 5 page: one script line per drawing call of a 2D context, wrapped
// into a function that the page's body starts when it loads.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"

namespace vl {

class TPdfPath;
namespace hdm {
class THTMLDocument;
}

class THtmlContext2D {
 public:
  explicit THtmlContext2D(std::string AContext) : FContext(std::move(AContext)) {}

  void Clear() { FLines.clear(); }
  // Every line followed by a line feed.
  std::string GetAsString() const;
  const std::vector<std::string>& GetLines() const { return FLines; }

  void BeginPath() { Line("beginPath();"); }
  void ClosePath() { Line("closePath();"); }
  void MoveTo(float X, float Y);
  void LineTo(float X, float Y);
  void BezierCurveTo(const TPdfPoint& AStartCtrl, const TPdfPoint& AEndCtrl, const TPdfPoint& AEnd);
  void Rect(float X, float Y, float W, float H);
  void DrawImage(const std::string& AId, float X, float Y, float W, float H);
  void LineWidth(float AWidth);
  void LineCap(int32_t ACap);
  void LineJoin(int32_t AJoin);
  void MiterLimit(float ALimit);
  // An empty pattern draws solid lines.
  void LineDash(const std::vector<float>& APattern, float AOffset);
  void Fill() { Line("fill();"); }
  void Stroke() { Line("stroke();"); }
  // Opaque colours as "#RRGGBB"; AAlpha (0 to 1, or 255 for opaque) otherwise as "rgba(r,g,b,a)".
  void FillStyle(TColor AColor, float AAlpha);
  void StrokeStyle(TColor AColor, float AAlpha);

 private:
  void Line(const std::string& ACall) { FLines.push_back(FContext + "." + ACall); }
  std::string ColorStyle(TColor AColor, float AAlpha) const;

  std::string FContext;
  std::vector<std::string> FLines;
};

class THTML5Canvas {
 public:
  THTML5Canvas() : FContext2D("ctx") {}

  void Clear() {
    FContext2D.Clear();
    FDash.clear();
  }
  void SetSize(int32_t AWidth, int32_t AHeight) {
    FWidth = AWidth;
    FHeight = AHeight;
  }
  std::string GetScript(const std::string& AFunctionName) const;
  // The script as the function "draw" in the document's head, a canvas element in its body started
  // by the body's onload.
  void Flush(hdm::THTMLDocument& ADocument) const;
  // The calls of a path item, its coordinates multiplied by AScale.
  void DrawPath(TPdfPath& APath, double AScale);

  std::string FName = "canvas";
  THtmlContext2D FContext2D;
  int32_t FWidth = 0;
  int32_t FHeight = 0;

 private:
  void SetDash(const TDash& ADash, double AScale);

  std::vector<float> FDash;  // the pattern the context strokes with, scaled; solid when empty
};

}  // namespace vl
