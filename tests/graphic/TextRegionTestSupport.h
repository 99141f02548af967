#pragma once
// Texts for the region tests: a word is a box whose top lies 0.75 of its size above its baseline.
#include <memory>
#include <vector>

#include "GraphicTestSupport.h"
#include "graphic/TextRegions.h"

namespace vl::test {

class TTextMaker {
 public:
  TTextMaker() : Font(std::make_shared<TTestFontItem>()) { State.FFont = Font; }

  TPdfText* Word(const UnicodeString& text, double left, double width, double baseLine, int32_t z,
                 double size = 10, int32_t words = 1) {
    auto item = std::make_unique<TPdfText>(FontInfos, text, TBounds(left, baseLine - 0.75 * size, width, size), State,
                                           TPdfPoint{left, baseLine}, size, width, z, nullptr, nullptr,
                                           TPdfTransformParams());
    item->FFontInfo.FFont = Font;
    item->FWordCount = words;
    Texts.push_back(std::move(item));
    return Texts.back().get();
  }

  std::shared_ptr<TTestFontItem> Font;
  TTextState State;
  TPdfFontInfoCache FontInfos;
  std::vector<std::unique_ptr<TPdfText>> Texts;
};

inline std::unique_ptr<TPdfTextBlockRegion> OutputBlock(double rotation = 0) {
  auto block = std::make_unique<TPdfTextBlockRegion>();
  block->Initialize(rotation, 1, 0, true);
  return block;
}

// Appends a line of the given texts to the block, as line building would.
inline TPdfTextLineRegion* AddLine(TPdfTextBlockRegion& block, std::initializer_list<TPdfText*> texts) {
  auto line = std::make_unique<TPdfTextLineRegion>();
  line->Initialize(0, 1, 0, true);
  for (TPdfText* t : texts) line->Add(t);
  line->FBaseLine = (*texts.begin())->FBaseLine;
  block.Add(line.get());
  return line.release();
}

}  // namespace vl::test
