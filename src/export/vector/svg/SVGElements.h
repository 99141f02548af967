/*
 * Elements share the base TCustomSVGElement, and containers own their children, so a whole drawing
 * hangs from one TSVGRootContainer. Callers build it with AddEntity or Add, fill in the public
 * fields and styles, and then call one of the root's save methods. Saving is const and runs
 * depth-first through the virtual DoSaveToStream, so the order of the children is the order in the
 * file and, for drawn elements, the painting order. Pointers and references to elements stay valid
 * until their container is cleared or destroyed.
 */
#pragma once
// An in-memory tree of SVG 1.1 elements that writes itself as the text of one SVG file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ExportTypes.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"

namespace vl {

// Raised by the root's load methods.
class ESVGException : public Exception {
 public:
  using Exception::Exception;
};

struct TSVGFloatPoint {
  float X = 0, Y = 0;
};
using TSVGFloatPointArray = std::vector<TSVGFloatPoint>;

// The values index the unit suffixes in SVGValueToStr; a new unit needs an entry at the same place
// there.
enum class TSVGUnit : uint8_t { suNone, suPixel, suPoint, suMillimeter, suCentimeter, suInch, suPercent };

struct TSVGValue {
  float Value = 0;
  TSVGUnit Unit_ = TSVGUnit::suNone;
};

enum class TSVGPathCommand : uint8_t { pcMoveTo, pcLineTo, pcHLineTo, pcVLineTo, pcCurveTo, pcClosePath };

// Moves and lines use EndPoint alone, curves use both control points as well, and a close uses no
// point. StartPoint is not read when the path is written.
struct TSVGPathItem {
  TSVGPathCommand Command = TSVGPathCommand::pcMoveTo;
  TSVGFloatPoint StartPoint, StartCtrlPoint, EndPoint, EndCtrlPoint;
};

// The values index the mode names in TSVGBlendmodeFilter::DoSaveToStream.
enum class TSvgBlendMode : uint8_t { sbmNormal, sbmMultiply, sbmScreen, sbmDarken, sbmLighten };

// The presentation attributes of an element in the order they were set.
class TSVGStyles {
 public:
  // An empty value removes the name; names are compared without regard to case.
  void SetValues(const std::string& AName, const std::string& AValue);
  std::string GetValues(const std::string& AName) const;
  void SetFillColor(TColor AColor);
  void SetStrokeColor(TColor AColor);
  void SetStrokeWidth(float AWidth);
  void Clear() { FStyles.clear(); }
  std::string AsString() const;

 private:
  // A vector keeps the order of setting, which a map would lose; lookups are linear.
  std::vector<std::pair<std::string, std::string>> FStyles;
};

// Three ready-made pieces of text, joined as translation, scale, rotation whatever the order of
// the calls. SVG applies such a list from the right, so a point is scaled before it is translated.
class TSVGTransform {
 public:
  void Translate(float X, float Y);
  void Scale(float X, float Y);
  void SetAsString(const std::string& AValue);
  std::string AsString() const;

  std::string FTranslate, FScale, FRotate;
};

// Base of everything in the tree. Styles and transform are allocated on first use, so plain
// elements carry two null pointers only.
class TCustomSVGElement {
 public:
  // Containers delete their children through pointers to this class, so the destructor must be
  // virtual.
  virtual ~TCustomSVGElement() = default;
  TSVGStyles& Styles();
  // Among the elements here, TSVGText is the one that writes this transform; TSVGImage builds its
  // own from its rotation and flips.
  TSVGTransform& Transform();
  bool HasStyles() const { return FStyles != nullptr; }
  bool HasTransform() const { return FTransform != nullptr; }
  const TSVGTransform* GetTransform() const { return FTransform.get(); }
  void SaveToStream(std::string& AOut) const { DoSaveToStream(AOut); }

  // Used by IndexOf for lookup and written as the id attribute by TSVGFilters.
  std::string FID;
  // Not owning. Add and Insert set it; it is null for an element outside a container.
  TCustomSVGElement* FParent = nullptr;

 protected:
  virtual void DoSaveToStream(std::string& AOut) const = 0;
  // Empty when Styles was never called, so a tag can append it unconditionally.
  std::string StyleString() const { return FStyles ? FStyles->AsString() : std::string(); }

 private:
  std::unique_ptr<TSVGStyles> FStyles;
  std::unique_ptr<TSVGTransform> FTransform;
};

class TCustomSVGContainer : public TCustomSVGElement {
 public:
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  // The range is checked by at(): a bad index throws std::out_of_range, and so does a negative
  // one, which the cast turns into a huge number.
  TCustomSVGElement& GetItem(int32_t AIndex) const { return *FList.at(static_cast<size_t>(AIndex)); }
  int32_t Add(std::unique_ptr<TCustomSVGElement> AElement);
  void Insert(int32_t AIndex, std::unique_ptr<TCustomSVGElement> AElement);
  int32_t IndexOf(const std::string& AID) const;
  // The reference is taken before ownership moves into the list. It survives later growth of the
  // list, because the vector moves pointers and not the elements.
  template <typename T>
  T& AddEntity() {
    auto element = std::make_unique<T>();
    T& added = *element;
    Add(std::move(element));
    return added;
  }
  // Destroys the children, which ends the life of references obtained from AddEntity or GetItem.
  void Clear() { FList.clear(); }

 protected:
  void SaveChildren(std::string& AOut) const;

 private:
  std::vector<std::unique_ptr<TCustomSVGElement>> FList;
};

class TSVGDefs : public TCustomSVGContainer {
 public:
  // Five blend-mode filters: Normal, Multiply, Screen, Darken, Lighten.
  void Initialize();

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

class TSVGRootContainer : public TCustomSVGContainer {
 public:
  void SetSize(int32_t AWidth, int32_t AHeight);
  // Returns the defs element at the front, adding it when it is not there yet.
  TSVGDefs& Defs();
  std::string SaveToString() const;
  // This overload hides the base class's SaveToStream for strings when called on the root itself;
  // SaveToString serves that case.
  void SaveToStream(TStream& AStream) const;
  // Plain SVG text whatever the extension.
  void SaveToFile(const UnicodeString& AFileName) const;
  void LoadFromStream(TStream& AStream);
  void LoadFromFile(const UnicodeString& AFileName);

  const std::string FVersion = "1.1";
  // SetSize gives only the values; a unit other than none is set directly on these fields.
  TSVGValue FWidth, FHeight;

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

class TSVGGroup : public TCustomSVGContainer {
 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

class TSVGFilters : public TCustomSVGContainer {
 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

class TSVGBlendmodeFilter : public TCustomSVGElement {
 public:
  TSvgBlendMode FBlendMode = TSvgBlendMode::sbmNormal;

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

class TSVGLine : public TCustomSVGElement {
 public:
  TSVGFloatPoint FStartPoint, FEndPoint;

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

class TSVGRectangle : public TCustomSVGElement {
 public:
  float FX = 0, FY = 0, FRX = 0, FRY = 0, FWidth = 0, FHeight = 0;

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

class TSVGCircle : public TCustomSVGElement {
 public:
  TSVGFloatPoint FCenterPoint;
  float FRadius = 0;

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

class TSVGEllipse : public TCustomSVGElement {
 public:
  TSVGFloatPoint FCenterPoint;
  float FRadiusX = 0, FRadiusY = 0;

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

class TSVGPolyline : public TCustomSVGElement {
 public:
  void Add(const TSVGFloatPoint& APoint) { FPoints.push_back(APoint); }
  void Clear() { FPoints.clear(); }
  // Each pair is written in this order; unlike an empty path, an empty list still writes its
  // element.
  TSVGFloatPointArray FPoints;

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

// Records commands in call order and writes them into one path element. Coordinates are absolute,
// as the output uses the uppercase command letters.
class TSVGPath : public TCustomSVGElement {
 public:
  void MoveTo(const TSVGFloatPoint& APoint);
  void LineTo(const TSVGFloatPoint& APoint);
  void CurveTo(const TSVGFloatPoint& ACtrl1, const TSVGFloatPoint& ACtrl2, const TSVGFloatPoint& AEnd);
  void ClosePath();
  // Counts commands, not points: a curve with its three points is one item.
  int32_t Count() const { return static_cast<int32_t>(FPath.size()); }
  const TSVGPathItem& GetItem(int32_t AIndex) const { return FPath.at(static_cast<size_t>(AIndex)); }
  void Clear() { FPath.clear(); }
  std::vector<TSVGPathItem> FPath;

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

// A piece of a text set in a face of its own.
struct TSVGTextSpan {
  UnicodeString Text;
  // These attributes go on the tspan; what they leave out is inherited from the text element where
  // SVG lets the property inherit.
  TSVGStyles Styles;
};

class TSVGText : public TCustomSVGElement {
 public:
  float FX = 0, FY = 0;
  UnicodeString FText;
  std::vector<TSVGTextSpan> FSpans;  // when given, FText in pieces, each written as a tspan

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

// A PNG, embedded as base64 when its bytes were loaded, or else linked by file name. Without
// either, nothing is written.
class TSVGImage : public TCustomSVGElement {
 public:
  void LoadPNGFromStream(TStream& AStream);
  void LoadPNGFromFile(const UnicodeString& AFileName);

  float FX = 0, FY = 0, FWidth = 0, FHeight = 0;
  // Whole degrees about the centre of the image, clockwise for positive values, since y points
  // down in SVG.
  int32_t FRotation = 0;
  bool FFlipX = false, FFlipY = false;
  UnicodeString FFileName;
  // Null until an image is loaded; each load replaces it.
  std::unique_ptr<TMemoryStream> FStream;

 protected:
  void DoSaveToStream(std::string& AOut) const override;
};

// The writer's text helpers; namesakes of the HTML export's live apart.
namespace svg {

// Coordinates and lengths: "0.0" for zero, ten decimals below 0.0001, else ADecimals, trailing zeros cut.
std::string SingleToStr(float AValue, int32_t ADecimals = 2);
std::string SVGValueToStr(const TSVGValue& AValue);
// A keyword where the colour has one, else "#RRGGBB"; "none" for 0x1FFFFFFF.
std::string SVGColorToStr(TColor AColor);
std::string HtmlEncode(std::u16string_view AText);
// Standard alphabet with '=' padding and no line breaks, so the result fits into a data URI.
std::string BinToBase64(std::string_view ABytes);

}  // namespace svg

}  // namespace vl
