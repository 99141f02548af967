#pragma once
// Test doubles and builders for the page model tests: a font item with fixed answers, a plain
// page item with a rectangle, and characters added to a text list as the device adds them.
#include <memory>
#include <string>

#include "graphic/Graphic.TextList.h"

namespace vl::test {

class TTestFontItem : public IFontItem {
 public:
  explicit TTestFontItem(UnicodeString baseName = u"Helvetica") : BaseName(std::move(baseName)) {}
  double GetAscender() override { return Ascender; }
  double GetDescender() override { return Descender; }
  UnicodeString GetBasefontname() override { return BaseName; }
  UnicodeString GetWinFontName() override { return WinName; }
  bool GetIsSubset() override { return IsSubset; }
  TFontStyles GetFontStyles() override { return Styles; }
  bool GetIsFixedPitch() override { return false; }
  double GetAvgWidth() override { return AvgWidth; }
  double GetSpaceCharWidth() override { return SpaceWidth; }
  bool GetHasSpaceChar() override { return HasSpace; }
  int32_t GetFontID() override { return 1; }
  UnicodeString MappedCodeStringToUnicodeString(const UnicodeString& MappedString,
                                                TCmapToUnicodeMapOptions) override {
    return MappedString;
  }
  TPdfFontType GetFonttype() override { return TPdfFontType{}; }
  TWritingMode GetWritingMode() override { return TWritingMode::wmHorizontal; }
  void GetCharacterInfo(const RawByteString&, int32_t&, int32_t&, int32_t&, int32_t&, double&, double&) override {}
  void GetVerticalDisplacement(int32_t, double&, double&, double&) override {}
  void RememberUsedMapping(int32_t, int32_t, int32_t, double, double) override {}
  void SetSpaceCharInfo(int32_t, int32_t, double, double) override {}
  bool GetIsSystemFont() override { return false; }
  std::shared_ptr<IFontItem> GetOriginalFont() override { return nullptr; }
  TType3GlyphCache* GetType3GlyphCache() override { return nullptr; }

  UnicodeString BaseName;
  UnicodeString WinName = u"Arial";
  double Ascender = 718;
  double Descender = -207;
  double AvgWidth = 0.5;
  double SpaceWidth = 0.278;
  bool HasSpace = true;
  bool IsSubset = false;
  TFontStyles Styles;
};

// A page item that is only a rectangle and a z-order.
class TTestItem : public TCustomGraphic {
 public:
  TTestItem(TPdfRect rect, int32_t z, TGraphicType type = TGraphicType::gtPath) : Rect(rect) {
    FZOrder = z;
    FGraphicType = type;
  }
  TPdfRect GetDimRect() override { return Rect; }
  std::unique_ptr<TCustomGraphic> Clone() override {
    auto copy = std::make_unique<TTestItem>(Rect, FZOrder, FGraphicType);
    copy->Assign(*this);
    return copy;
  }
  TPdfRect Rect;
};

// One drawn character or string as the device gives it: box, baseline and size.
struct TCharSpec {
  std::u16string Text;
  double Left = 0;
  double Width = 6;
  double FontSize = 12;
  double BaseLine = 100;
  int32_t ZOrder = 0;
  double Rotation = 0;  // degrees
};

// Adds characters as the device does: box top 0.75 of the size above the baseline, height the size.
class TTextListBuilder {
 public:
  TTextListBuilder() : Font(std::make_shared<TTestFontItem>()) { State.FFont = Font; }

  TPdfText* Add(const TCharSpec& c) {
    TPdfTransformParams transform;
    transform.SetRotation(c.Rotation);
    const TBounds bounds(c.Left, c.BaseLine - 0.75 * c.FontSize, c.Width, c.FontSize);
    return List.AddText(c.Text, State, bounds, TPdfPoint{c.Left, c.BaseLine}, c.FontSize, c.Width, c.ZOrder, nullptr,
                        nullptr, transform);
  }
  // Characters of text, each width wide, gap apart, with consecutive z-orders from z.
  void AddWord(const std::u16string& text, double left, double width, double gap, int32_t& z, double size = 12,
               double baseLine = 100) {
    for (char16_t ch : text) {
      Add({std::u16string(1, ch), left, width, size, baseLine, z++});
      left += width + gap;
    }
  }

  std::shared_ptr<TTestFontItem> Font;
  TTextState State;
  TPdfTextList List;
};

inline std::string Utf8(const UnicodeString& text) { return StringToUTF8(text); }

}  // namespace vl::test
