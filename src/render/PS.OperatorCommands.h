/*
 * Defines command objects that hold the operands of one content-stream operator each. A command
 * gets its kind at construction, fills itself from the stack through ReadFromStack where it has
 * operands, and gives its text through DoGetAsString. The shared base classes do the reading and
 * writing, and most concrete classes only fix the kind, the operand count and the decimals, and
 * name the slots. Values are kept as read or set and are rounded only in the written text. Nothing
 * here tracks the current point, the matrix or the nesting of saved states.
 */
#pragma once
// The command objects of the path, painting, clipping, graphics-state and colour operators, and
// the shared shapes of commands: operator alone, numbers, one name.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/KV_GraphicTypes.h"
#include "render/PS.CommandList.h"

namespace vl {

// Passed by value: changing a point obtained from a command leaves the command alone until it is
// handed to a setter.
struct TPsPoint {
  double X = 0;
  double Y = 0;
};

// Not normalized: "10 20 -5 8 re" gives X 10 and Width -5, so code that needs the left edge must
// allow for negative sizes.
struct TPsRect {
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
};

// The operator text of a command kind ("" for psNone, psBeginImage and psEndImage).
const char* PsOperatorText(TPostScriptCommand AKind);

// A command written as its operator alone.
class TPSOperatorOnlyCommand : public TPSObjectWrapper {
 public:
  using TPSObjectWrapper::TPSObjectWrapper;

 protected:
  RawByteString DoGetAsString() const override { return PsOperatorText(GetPostScriptType()); }
};

// A command of up to six numbers, read with PsStrToFloat and written with fixed decimals.
class TPSNumbersCommand : public TPSObjectWrapper {
 public:
  // ACount must be 0 to 6, because reading and writing run up to it over six slots without a
  // check. ADecimals affects the written text alone.
  TPSNumbersCommand(TPostScriptCommand AKind, int32_t ACount, int32_t ADecimals)
      : TPSObjectWrapper(AKind), FCount(ACount), FDecimals(ADecimals) {}
  void ReadFromStack(TPSStack& AStack) override;
  // AIndex must be 0 to 5. A slot at or beyond FCount exists but is neither read from the stack
  // nor written out.
  double GetValue(int32_t AIndex) const { return FValues[static_cast<size_t>(AIndex)]; }
  // Stores the value unrounded and without a range check; limits apply when PsFloatToStr writes
  // it.
  void SetValue(int32_t AIndex, double AValue) { FValues[static_cast<size_t>(AIndex)] = AValue; }

 protected:
  RawByteString DoGetAsString() const override;

 private:
  // Zeroed at the start, so a command that was not read yet writes zeros unless its constructor
  // sets something else.
  std::array<double, 6> FValues{};
  // Constant for the life of the object, which also rules out assigning one command of this family
  // to another.
  const int32_t FCount;
  const int32_t FDecimals;
};

// A command whose one operand is kept as its text and written back unchanged.
class TPSNameCommand : public TPSObjectWrapper {
 public:
  using TPSObjectWrapper::TPSObjectWrapper;
  // A slash stays part of the text, unlike in TPSPaintFill, which strips it.
  void ReadFromStack(TPSStack& AStack) override { FName = AStack.Pop(); }
  const RawByteString& GetName() const { return FName; }
  // The text must already be in content-stream form, with its slash and escapes, since writing
  // adds neither.
  void SetName(const RawByteString& Value) { FName = Value; }

 protected:
  RawByteString DoGetAsString() const override { return FName + " " + PsOperatorText(GetPostScriptType()); }

 private:
  RawByteString FName;
};

// "m" and "l" read their two numbers only when both are on the stack.
class TPSPointCommand : public TPSObjectWrapper {
 public:
  using TPSObjectWrapper::TPSObjectWrapper;
  void ReadFromStack(TPSStack& AStack) override;
  // Public and kept at full precision; the five decimals apply to the written text.
  double X = 0;
  double Y = 0;

 protected:
  RawByteString DoGetAsString() const override;
};

// The coordinates are the operands as they stand, with no transformation matrix applied.
class TPSMoveTo : public TPSPointCommand {
 public:
  TPSMoveTo() : TPSPointCommand(TPostScriptCommand::psMoveTo) {}
  TPsPoint GetPoint() const { return {X, Y}; }
  void SetPoint(const TPsPoint& Value) { X = Value.X, Y = Value.Y; }
};

// Holds the end alone; the line starts at the current point, which the caller has to follow
// through the preceding path commands.
class TPSLineTo : public TPSPointCommand {
 public:
  TPSLineTo() : TPSPointCommand(TPostScriptCommand::psLineTo) {}
  TPsPoint GetEndingPoint() const { return {X, Y}; }
  void SetEndingPoint(const TPsPoint& Value) { X = Value.X, Y = Value.Y; }
};

// "c": x1 y1 x2 y2 x3 y3.
class TPSCurveToFinal : public TPSNumbersCommand {
 public:
  // Uses all six slots of the base: "1 2 3 4 5 6 c" gives the control points (1, 2) and (3, 4) and
  // the end point (5, 6).
  TPSCurveToFinal() : TPSNumbersCommand(TPostScriptCommand::psCurveFromTo, 6, 5) {}
  TPsPoint GetBezierPointFrom() const { return {GetValue(0), GetValue(1)}; }
  TPsPoint GetBezierPointTo() const { return {GetValue(2), GetValue(3)}; }
  TPsPoint GetPointTo() const { return {GetValue(4), GetValue(5)}; }
};

// "v": x2 y2 x3 y3, the first control point being the current point.
class TPSCurveToInitial : public TPSNumbersCommand {
 public:
  // With no first control point stored, the slots shift by two against TPSCurveToFinal: the second
  // control point is in 0 and 1 here, in 2 and 3 there.
  TPSCurveToInitial() : TPSNumbersCommand(TPostScriptCommand::psCurveTo, 4, 5) {}
  TPsPoint GetBezierPointTo() const { return {GetValue(0), GetValue(1)}; }
  TPsPoint GetPointTo() const { return {GetValue(2), GetValue(3)}; }
};

// "y": x1 y1 x3 y3, the second control point being the end point.
class TPSCurveFrom : public TPSNumbersCommand {
 public:
  // A caller drawing the full curve has to use GetPointTo twice, as second control point and as
  // end.
  TPSCurveFrom() : TPSNumbersCommand(TPostScriptCommand::psCurveFrom, 4, 5) {}
  TPsPoint GetBezierPointFrom() const { return {GetValue(0), GetValue(1)}; }
  TPsPoint GetPointTo() const { return {GetValue(2), GetValue(3)}; }
};

class TPSAppendRectangleToPath : public TPSNumbersCommand {
 public:
  TPSAppendRectangleToPath() : TPSNumbersCommand(TPostScriptCommand::psRectangle, 4, 5) {}
  TPsRect GetRectangle() const { return {GetValue(0), GetValue(1), GetValue(2), GetValue(3)}; }
  // 0 to 3: X, Y, Width, Height; any other index reads 0 and writes nothing.
  double GetRect(int32_t AIndex) const { return AIndex >= 0 && AIndex < 4 ? GetValue(AIndex) : 0; }
  // Indices 4 and 5 would still fit the base's six slots but belong to no part of the rectangle,
  // hence the bound of 4.
  void SetRect(int32_t AIndex, double AValue) {
    if (AIndex >= 0 && AIndex < 4) SetValue(AIndex, AValue);
  }
};

class TPSCloseSubPath : public TPSOperatorOnlyCommand {
 public:
  TPSCloseSubPath() : TPSOperatorOnlyCommand(TPostScriptCommand::psClosePath) {}
};
class TPSStrokePath : public TPSOperatorOnlyCommand {
 public:
  TPSStrokePath() : TPSOperatorOnlyCommand(TPostScriptCommand::psStroke) {}
};
// Stands for closing the subpath and then stroking it, so no separate TPSCloseSubPath is needed
// before it.
class TPSStrokePathClose : public TPSOperatorOnlyCommand {
 public:
  TPSStrokePathClose() : TPSOperatorOnlyCommand(TPostScriptCommand::psCloseStroke) {}
};
class TPSFill : public TPSOperatorOnlyCommand {
 public:
  TPSFill() : TPSOperatorOnlyCommand(TPostScriptCommand::psFill) {}
};
// Paints like TPSFill, but has its own kind so that the obsolete operator is written back as it
// was read.
class TPSFillObsolete : public TPSOperatorOnlyCommand {
 public:
  TPSFillObsolete() : TPSOperatorOnlyCommand(TPostScriptCommand::psFillObsolete) {}
};
class TPSFillEvenOdd : public TPSOperatorOnlyCommand {
 public:
  TPSFillEvenOdd() : TPSOperatorOnlyCommand(TPostScriptCommand::psFillEvenOdd) {}
};
class TPSFillStroke : public TPSOperatorOnlyCommand {
 public:
  TPSFillStroke() : TPSOperatorOnlyCommand(TPostScriptCommand::psFillStroke) {}
};
class TPSEOFillStrokeEvenOdd : public TPSOperatorOnlyCommand {
 public:
  TPSEOFillStrokeEvenOdd() : TPSOperatorOnlyCommand(TPostScriptCommand::psFillEvenOddStroke) {}
};
class TPSClosepathFillStroke : public TPSOperatorOnlyCommand {
 public:
  TPSClosepathFillStroke() : TPSOperatorOnlyCommand(TPostScriptCommand::psCloseFillStroke) {}
};
class TPSCloseFillEvenOddStroke : public TPSOperatorOnlyCommand {
 public:
  TPSCloseFillEvenOddStroke() : TPSOperatorOnlyCommand(TPostScriptCommand::psCloseFillEvenOddStroke) {}
};
// Ends the path without painting it; after a clipping operator this is what lets the new clip take
// effect without a mark on the page.
class TPSEndPathNoFillAndStroke : public TPSOperatorOnlyCommand {
 public:
  TPSEndPathNoFillAndStroke() : TPSOperatorOnlyCommand(TPostScriptCommand::psNewPath) {}
};
// The clip applies only once the next painting or path-ending operator has run, so the order of
// the two commands must be kept.
class TPSSetClipPath : public TPSOperatorOnlyCommand {
 public:
  TPSSetClipPath() : TPSOperatorOnlyCommand(TPostScriptCommand::psClip) {}
};
class TPSSetClipPathEvenOdd : public TPSOperatorOnlyCommand {
 public:
  TPSSetClipPathEvenOdd() : TPSOperatorOnlyCommand(TPostScriptCommand::psClipEvenOdd) {}
};
// Saves and restores must pair up in the stream; these objects carry no depth, so whoever runs or
// edits the list has to count.
class TPSGraphicStateSave : public TPSOperatorOnlyCommand {
 public:
  TPSGraphicStateSave() : TPSOperatorOnlyCommand(TPostScriptCommand::psGraphicStateSave) {}
};
class TPSGraphicStateRestore : public TPSOperatorOnlyCommand {
 public:
  TPSGraphicStateRestore() : TPSOperatorOnlyCommand(TPostScriptCommand::psGraphicStateRestore) {}
};

// "sh": the shading name is kept without its slash.
class TPSPaintFill : public TPSObjectWrapper {
 public:
  TPSPaintFill() : TPSObjectWrapper(TPostScriptCommand::psSmoothShading) {}
  void ReadFromStack(TPSStack& AStack) override;
  const RawByteString& GetName() const { return FName; }
  // Expects the name without a slash, as writing puts one in front: "/Sh1" would come out as
  // "//Sh1".
  void SetName(const RawByteString& Value) { FName = Value; }

 protected:
  RawByteString DoGetAsString() const override { return "/" + FName + " sh"; }

 private:
  RawByteString FName;
};

class TPSConcatCTM : public TPSNumbersCommand {
 public:
  TPSConcatCTM() : TPSNumbersCommand(TPostScriptCommand::psTransformMatrix, 6, 5) {}
  // The slots follow the operand order of "cm", and SetMatrix uses the same order, so the two must
  // change together.
  TCTM GetMatrix() const { return {GetValue(0), GetValue(1), GetValue(2), GetValue(3), GetValue(4), GetValue(5)}; }
  void SetMatrix(const TCTM& Value) {
    for (int32_t i = 0; i < 6; ++i) SetValue(i, Value[static_cast<size_t>(i)]);
  }
};

class TPSSetLineWidth : public TPSNumbersCommand {
 public:
  // The base starts its slots at 0, so the initial line width of PDF, 1, is set here.
  TPSSetLineWidth() : TPSNumbersCommand(TPostScriptCommand::psLineWidth, 1, 3) { SetValue(0, 1.0); }
  double GetLineWidth() const { return GetValue(0); }
  void SetLineWidth(double Value) { SetValue(0, Value); }
};

// "J" and "j" keep the low eight bits of their whole-number operand.
class TPSByteCommand : public TPSObjectWrapper {
 public:
  using TPSObjectWrapper::TPSObjectWrapper;

 protected:
  // Writes the reduced value, not the operand text: an operand 257 was stored as 1 and is written
  // as 1.
  RawByteString DoGetAsString() const override;
  // Stays 0 until read or set.
  uint8_t FValue = 0;
};

// Takes whole-number text only, so "1.0" reads as 0, whereas TPSSetLineJoinStyle cuts off the
// fraction and gets 1.
class TPSSetLineCapStyle : public TPSByteCommand {
 public:
  TPSSetLineCapStyle() : TPSByteCommand(TPostScriptCommand::psLineCap) {}
  void ReadFromStack(TPSStack& AStack) override;
  // Can be anything from 0 to 255, not just the styles 0 to 2 that PDF defines: "-1" is stored as
  // 255.
  uint8_t GetLineCap() const { return FValue; }
  void SetLineCap(uint8_t Value) { FValue = Value; }
};

class TPSSetLineJoinStyle : public TPSByteCommand {
 public:
  TPSSetLineJoinStyle() : TPSByteCommand(TPostScriptCommand::psLineJoin) {}
  void ReadFromStack(TPSStack& AStack) override;
  uint8_t GetLineJoin() const { return FValue; }
  void SetLineJoin(uint8_t Value) { FValue = Value; }
};

class TPSMiterLimit : public TPSNumbersCommand {
 public:
  // The initial miter limit of PDF, 10, replaces the zero of the base.
  TPSMiterLimit() : TPSNumbersCommand(TPostScriptCommand::psMiterLimit, 1, 2) { SetValue(0, 10.0); }
  // The lower bound of 1 belongs to SetMiterLimit; an operand read from the stack is stored
  // without that test.
  double GetMiterLimit() const { return GetValue(0); }
  // A value below 1 (or no number) is ignored.
  void SetMiterLimit(double Value) {
    if (Value >= 1.0) SetValue(0, Value);
  }
};

// "d": the dash elements stay texts; the renderer converts them.
class TPSSetDash : public TPSObjectWrapper {
 public:
  TPSSetDash() : TPSObjectWrapper(TPostScriptCommand::psDash_) {}
  void ReadFromStack(TPSStack& AStack) override;
  // In source order and without the brackets; an empty list means a solid line. The texts are not
  // checked to be numbers.
  const std::vector<RawByteString>& GetDashGap() const { return FDashGap; }
  int32_t GetCount() const { return static_cast<int32_t>(FDashGap.size()); }
  double GetPhase() const { return FPhase; }
  void SetPhase(double Value) { FPhase = Value; }

 protected:
  RawByteString DoGetAsString() const override;

 private:
  std::vector<RawByteString> FDashGap;
  // Keeps this value until the command is read or SetPhase is called.
  double FPhase = 1.0;
};

class TPSSetColorRenderingIntent : public TPSNameCommand {
 public:
  TPSSetColorRenderingIntent() : TPSNameCommand(TPostScriptCommand::psRenderingIntent) {}
  // The operand text with its slash, for example "/Perceptual", which a comparison has to allow
  // for.
  const RawByteString& GetIntent() const { return GetName(); }
};

class TPSSetFlatness : public TPSNumbersCommand {
 public:
  TPSSetFlatness() : TPSNumbersCommand(TPostScriptCommand::psFlat, 1, 2) {}
  double GetFlatness() const { return GetValue(0); }
};

// The name comes with its slash and with escapes unresolved, so a resource lookup must deal with
// both.
class TPSSetGraphicStateParam : public TPSNameCommand {
 public:
  TPSSetGraphicStateParam() : TPSNameCommand(TPostScriptCommand::psGraphicState) {}
};

// "CS" and "cs".
class TPSSetColorSpace : public TPSNameCommand {
 public:
  // AType alone tells stroking from nonstroking, and it also selects the operator text.
  explicit TPSSetColorSpace(TPostScriptCommand AType) : TPSNameCommand(AType) {}
  TPostScriptCommand GetColorSpaceType() const { return GetPostScriptType(); }
};

// "SC" and "sc": as many components as the parser counted.
class TPSSetCIEBasedColor : public TPSObjectWrapper {
 public:
  // The count must be known before reading, because it decides how many operands are popped; with
  // 0 none are.
  TPSSetCIEBasedColor(TPostScriptCommand AType, int32_t AArgumentCount)
      : TPSObjectWrapper(AType), FArgumentCount(AArgumentCount) {}
  void ReadFromStack(TPSStack& AStack) override;
  const std::vector<RawByteString>& GetArguments() const { return FArguments; }
  // For "SCN" and "scn" it can exceed the count given to the constructor, as each name split off
  // adds one.
  int32_t GetArgumentCount() const { return FArgumentCount; }
  TPostScriptCommand GetColorSpaceType() const { return GetPostScriptType(); }

 protected:
  // Gives an empty text, without the operator, when there are no arguments or they are all blank.
  RawByteString DoGetAsString() const override;
  // Pops from the last component to the first and inserts each at the front, which restores the
  // source order.
  void TakeArguments(TPSStack& AStack);

  std::vector<RawByteString> FArguments;
  // Not constant, because TPSSetICCBasedColor raises it to keep it in step with the list.
  int32_t FArgumentCount;
};

// "SCN" and "scn": the same, and a pattern name written against a number is split off.
class TPSSetICCBasedColor : public TPSSetCIEBasedColor {
 public:
  using TPSSetCIEBasedColor::TPSSetCIEBasedColor;
  // Empties the list first, so reading again does not mix old and new components. The split turns
  // "0.5/P1" into two arguments.
  void ReadFromStack(TPSStack& AStack) override;
};

class TPSSetGrayStroking : public TPSNumbersCommand {
 public:
  TPSSetGrayStroking() : TPSNumbersCommand(TPostScriptCommand::psGrayStroke, 1, 3) {}
  // Not limited to 0 to 1; a caller needing that range has to clamp.
  double GetGray() const { return GetValue(0); }
};

class TPSGrayFill : public TPSNumbersCommand {
 public:
  TPSGrayFill() : TPSNumbersCommand(TPostScriptCommand::psGrayFill, 1, 3) {}
  double GetGray() const { return GetValue(0); }
};

// Components are written with three decimals, so 0.12345 comes out as 0.123 while the getters
// still return the full value.
class TPSRGBCommand : public TPSNumbersCommand {
 public:
  explicit TPSRGBCommand(TPostScriptCommand AKind) : TPSNumbersCommand(AKind, 3, 3) {}
  double GetRed() const { return GetValue(0); }
  double GetGreen() const { return GetValue(1); }
  double GetBlue() const { return GetValue(2); }
};

// Differs from TPSSetRGBNonStroking in its kind alone, which decides between "RG" and "rg".
class TPSSetRGBStroking : public TPSRGBCommand {
 public:
  TPSSetRGBStroking() : TPSRGBCommand(TPostScriptCommand::psRgbColorStroke) {}
};

class TPSSetRGBNonStroking : public TPSRGBCommand {
 public:
  TPSSetRGBNonStroking() : TPSRGBCommand(TPostScriptCommand::psRgbColorFill) {}
};

class TPSCMYKCommand : public TPSNumbersCommand {
 public:
  // Four slots in operand order; a missing operand shifts the rest toward black, as the base
  // aligns operands to the top.
  explicit TPSCMYKCommand(TPostScriptCommand AKind) : TPSNumbersCommand(AKind, 4, 3) {}
  double GetCyan() const { return GetValue(0); }
  double GetMagenta() const { return GetValue(1); }
  double GetYellow() const { return GetValue(2); }
  double GetBlack() const { return GetValue(3); }
};

class TPSSetCMYKStroking : public TPSCMYKCommand {
 public:
  TPSSetCMYKStroking() : TPSCMYKCommand(TPostScriptCommand::psCmykColorStroke) {}
};

// Sets the fill colour; the stroking colour is a separate part of the graphics state and stays as
// it is.
class TPSSetCMYKNonStroking : public TPSCMYKCommand {
 public:
  TPSSetCMYKNonStroking() : TPSCMYKCommand(TPostScriptCommand::psCmykColorFill) {}
};

}  // namespace vl
