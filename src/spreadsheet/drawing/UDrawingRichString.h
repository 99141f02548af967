#pragma once
// The text body of a shape as DrawingML paragraphs, and its conversion from and to cell rich text.
#include <cstdint>
#include <optional>
#include <vector>

#include "RichString.h"
#include "UDrawingText.h"

namespace vl::xls {

class IDrawingValuesWorkbook;

class TDrawingRichString {
 public:
  TDrawingRichString() = default;
  explicit TDrawingRichString(std::vector<TDrawingTextParagraph> paragraphs) : paragraphs_(std::move(paragraphs)) {}
  static TDrawingRichString Null() { return {}; }
  // One paragraph of one run holding the whole text, line feeds included.
  static TDrawingRichString Create(const UnicodeString& text,
                                   TDrawingAlignment alignment = TDrawingAlignment::Left);
  static TDrawingRichString Create(const std::vector<TDrawingTextParagraph>& paragraphs) {
    return TDrawingRichString(paragraphs);
  }

  TDrawingTextParagraph Paragraph(int32_t index) const;  // ERangeError outside the paragraphs
  const std::vector<TDrawingTextParagraph>& Paragraphs() const { return paragraphs_; }
  int32_t Get_ParagraphCount() const { return static_cast<int32_t>(paragraphs_.size()); }
  bool IsNull() const { return paragraphs_.empty(); }
  bool HasValue() const { return !IsNull(); }
  // The paragraph texts joined by line feeds.
  const UnicodeString& Get_Value() const;
  UnicodeString ToString() const { return Get_Value(); }
  bool HasUnknownXml() const;
  int32_t CompareTo(const TDrawingRichString& other) const;
  bool Equals(const TDrawingRichString& other) const { return CompareTo(other) == 0; }
  bool operator==(const TDrawingRichString& other) const { return Equals(other); }

  // A paragraph per line of the cell text, runs cut at the formatting runs. The template's first
  // paragraph, when there is one, lends its formatting.
  static TDrawingRichString FromRichString(const TRichString& text, const IDrawingValuesWorkbook* workbook,
                                           const TDrawingRichString& template_text, TDrawingAlignment alignment);
  static TDrawingRichString FromRichString(const TRichString& text, const IDrawingValuesWorkbook* workbook,
                                           TDrawingAlignment alignment) {
    return FromRichString(text, workbook, Null(), alignment);
  }
  TDrawingRichString ReplaceText(const TRichString& text, const IDrawingValuesWorkbook* workbook) const {
    return FromRichString(text, workbook, *this, TDrawingAlignment::Left);
  }
  TRichString ToRichString(const IDrawingValuesWorkbook* workbook, const IShapeFont* shape_font) const;
  // The run of the first character; first character -1 and the null font when there is none.
  TRTFRun FirstRun(const IDrawingValuesWorkbook* workbook, const IShapeFont* shape_font) const;

  static TDrawingTextProperties GetTextProps(const TWbFont& font, const IDrawingValuesWorkbook* workbook,
                                             const TDrawingTextProperties& defaults);
  static TRTFRun GetRTFRun(int32_t position, const TDrawingTextProperties& properties, const IShapeFont* shape_font,
                           const IDrawingValuesWorkbook* workbook);
  static uint8_t GetFontFamily(TPitchFamily pitch_family);

 private:
  std::vector<TDrawingTextParagraph> paragraphs_;
  mutable std::optional<UnicodeString> value_;
};

TDrawingAlignment DrawingHAlignFromAlign(THWbAlignment alignment);

}  // namespace vl::xls
