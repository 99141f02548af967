#pragma once
// Text boxes on a slide: a shape whose client text box record holds the text, its style runs and its tab
// ruler. The text is appended range by range, each range with a font of its own.
#include <memory>
#include <vector>

#include "PPT.Records.Text.h"
#include "PPT.Shapes.h"

namespace vl::ppt {

enum class TTextAnchorMode : uint8_t {
  amTop, amMiddle, amBottom, amTopCentered, amMiddleCentered, amBottomCentered, amTopBaseLine, amBottomBaseline,
  amTopCenteredBaseLine, amBottomCenteredBaseline
};
enum class TTextWrapMode : uint8_t { wmSquare, wmByPoints, wmNone, wmTopBottom, wmThrough };

// The font of one range: character format FFormatIndex of the text's style atom.
class TTextShapeFont {
 public:
  TTextShapeFont(TCustomShape& AShape, int32_t AFormatIndex);
  UnicodeString GetName();
  // Enters the font into the presentation's font list when it is not there.
  void SetName(const UnicodeString& Value);
  int32_t GetSize();
  void SetSize(int32_t Value);
  TFontStyles GetStyle();
  void SetStyle(TFontStyles Value);
  TColor GetColor();
  void SetColor(TColor Value);
  // Character formats are appended until the index exists; nullptr without a style atom.
  TCharacterFormat* GetCharacterFormat();

 private:
  TCustomShape& FShape;
  int32_t FFormatIndex;
  TEscherTextboxRecord* FTextboxRecord;
};

class TTextRange {
 public:
  TTextRange(TCustomShape& AShape, int32_t AFormatIndex);
  ~TTextRange();
  UnicodeString GetText();
  // Replaces the range's characters in the text box's text.
  void SetText(const UnicodeString& Value);
  int32_t GetSelStart();
  int32_t GetSelLength();
  void SetSelLength(int32_t Value);
  TParagraphFormat* ParagraphFormat();
  TTextShapeFont& Font();

 private:
  TStyleTextPropAtom* StyleAtom();
  TCustomShape& FShape;
  TEscherTextboxRecord* FTextboxRecord;
  std::unique_ptr<TTextShapeFont> FFont;
  int32_t FFormatIndex;
};

class TTextRanges {
 public:
  explicit TTextRanges(TCustomShape& AShape) : FShape(AShape) {}
  TTextRange* Add();
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  TTextRange* Current() const { return FList.empty() ? nullptr : FList.back().get(); }
  TTextRange* GetItem(int32_t Index) const;  // raises EListError out of range
  void Clear() { FList.clear(); }

 private:
  TCustomShape& FShape;
  std::vector<std::unique_ptr<TTextRange>> FList;
};

class TTextBoxShape : public TCustomSimpleShape {
 public:
  TTextBoxShape(TShapes& AOwner, TCustomShape* AParent);
  void Initialize(TEscherShapesContainer* AContainer) override;

  TTextRanges& TextRanges() { return FTextRanges; }
  TTextRange* TextRange() { return FTextRanges.Current(); }
  TTextShapeFont* Font();
  UnicodeString GetText();
  // Sets the text of the current range.
  void SetText(const UnicodeString& Value);
  // Appended on first use; nullptr without a client text box.
  TTextRulerAtom* Ruler();
  TEscherTextboxRecord* TextboxRecord();

  int32_t GetTextID() { return static_cast<int32_t>(GetProperty(0x0080, 0)); }
  void SetTextID(int32_t Value) { SetProperty(0x0080, static_cast<uint32_t>(Value)); }
  TTextWrapMode GetWrapMode() { return static_cast<TTextWrapMode>(GetProperty(0x0085, 0) & 0xFF); }
  void SetWrapMode(TTextWrapMode Value) { SetProperty(0x0085, static_cast<uint32_t>(Value)); }
  // 1: top to bottom with East Asian glyphs upright, as vertical writing runs.
  void SetTextFlow(uint32_t Value) { SetProperty(0x0088, Value); }
  TTextAnchorMode GetAnchorMode() { return static_cast<TTextAnchorMode>(GetProperty(0x0087, 0) & 0xFF); }
  void SetAnchorMode(TTextAnchorMode Value) { SetProperty(0x0087, static_cast<uint32_t>(Value)); }
  bool GetFitShapeToText() { return GetProperty(0x00BE, 0) != 0; }
  void SetFitShapeToText(bool Value);
  bool GetFitTextToShape() { return GetProperty(0x00BF, 0) != 0; }
  void SetFitTextToShape(bool Value);
  // Index 1 to 4: left, top, right, bottom; points.
  float GetMargin(int32_t AIndex);
  void SetMargin(int32_t AIndex, float Value);
  // AStartPos counts from 1; -1 for either covers the whole text.
  void SetHyperlink(const UnicodeString& AURI, int32_t AStartPos, int32_t ALength);

 private:
  TTextRanges FTextRanges;
};

}  // namespace vl::ppt
