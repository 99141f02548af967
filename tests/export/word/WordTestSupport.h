#pragma once
// Builders for the Word export's tests: a font whose glyphs are all AvgWidth of the size wide and
// which records the sizes it was measured at, and texts and text regions placed by hand.
#include <memory>
#include <string>
#include <vector>

#include "graphic/GraphicTestSupport.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TextRegions.h"

namespace vl::test {

class TWordTestFont : public TTestFontItem {
 public:
  TWordTestFont() {
    AvgWidth = 0.5;
    Ascender = 0.75;
    Descender = 0.25;
    WinName = u"Liberation Serif";
  }
  bool GetTextWidth(const UnicodeString& AText, double AFontSize, double& ATextWidth) override {
    MeasuredSizes.push_back(AFontSize);
    ATextWidth = static_cast<double>(AText.size()) * AvgWidth * AFontSize;
    return Measures;
  }
  bool GetIsTrueTypeFont() override { return true; }
  bool GetIsSystemFont() override { return SystemFont; }
  int32_t GetFontID() override { return ID; }

  std::vector<double> MeasuredSizes;
  bool Measures = true;
  bool SystemFont = true;
  int32_t ID = 7;
};

// A text of one run at (ALeft, ABaseline), as wide as the test font sets it.
inline std::unique_ptr<TPdfText> WordText(const std::u16string& AText, double ALeft, double ABaseline,
                                          const std::shared_ptr<IFontItem>& AFont, double ASize = 10,
                                          int32_t AZOrder = 1) {
  auto text = std::make_unique<TPdfText>();
  text->FText = AText;
  text->FFontSize = ASize;
  text->FRealWidth = static_cast<double>(AText.size()) * 0.5 * ASize;
  text->FBounds = TBounds(ALeft, ABaseline - 0.75 * ASize, text->FRealWidth, ASize);
  text->FBaseLine = {ALeft, ABaseline};
  text->FFontInfo.FFont = AFont;
  text->FFontInfo.FWinFontname = TFontName(u"Liberation Serif");
  text->FFontInfo.FFillOpacity = text->FFontInfo.FStrokeOpacity = 1;
  text->FZOrder = AZOrder;
  return text;
}

// Texts, text lines and blocks that a test lays out; the holder owns them all.
struct TWordPageBuilder {
  std::shared_ptr<TWordTestFont> Font = std::make_shared<TWordTestFont>();
  std::vector<std::unique_ptr<TPdfText>> Texts;
  std::vector<std::unique_ptr<TCustomGraphicRegion>> Regions;

  TPdfText* Text(const std::u16string& AText, double ALeft, double ABaseline, double ASize = 10, int32_t AZOrder = 1) {
    return Texts.emplace_back(WordText(AText, ALeft, ABaseline, Font, ASize, AZOrder)).get();
  }
  TPdfTextLineRegion* Line(std::vector<TPdfText*> ATexts) {
    auto line = std::make_unique<TPdfTextLineRegion>();
    for (TPdfText* text : ATexts) line->Add(text);
    TPdfTextLineRegion* result = line.get();
    Regions.push_back(std::move(line));
    return result;
  }
  // A block of the lines, which it then owns.
  TPdfTextBlockRegion* Block(const std::vector<TPdfTextLineRegion*>& ALines,
                             TGraphicHorzAlign AAlign = TGraphicHorzAlign::ghaLeft) {
    auto block = std::make_unique<TPdfTextBlockRegion>();
    for (TPdfTextLineRegion* line : ALines) {
      block->Add(line);
      // The block frees its lines.
      for (auto& region : Regions)
        if (region.get() == line) (void)region.release();
    }
    block->FHorzAlign = AAlign;
    TPdfTextBlockRegion* result = block.get();
    Regions.push_back(std::move(block));
    return result;
  }
};

}  // namespace vl::test
