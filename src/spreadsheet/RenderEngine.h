#pragma once
// The render engine as far as autofit needs it: fonts of the installed fonts at a zoom, and texts laid
// out into lines measured in points. It registers itself as the render factory when the library loads.
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "Autofit.h"

namespace vl::xls {

class TFontCanvas : public TCoreGraphicCanvas {
 public:
  const TPlatformFont& GetFont(const TWbFont& font, double zoom) override;

 private:
  std::map<std::tuple<UnicodeString, int32_t, double>, std::unique_ptr<TPlatformFont>> fonts_;
};

class TLineList : public TCoreXRichStringList {
 public:
  struct TLine {
    int32_t Start = 0, Length = 0;  // in the text
    double Width = 0, Height = 0;   // points
  };
  int32_t GetCount() const override { return static_cast<int32_t>(lines_.size()); }
  double XExtent(int32_t index) const override { return lines_.at(static_cast<size_t>(index)).Width; }
  double YExtent(int32_t index) const override { return lines_.at(static_cast<size_t>(index)).Height; }
  const TLine& Line(int32_t index) const { return lines_.at(static_cast<size_t>(index)); }
  void Clear() { lines_.clear(); }
  void Add(const TLine& line) { lines_.push_back(line); }

 private:
  std::vector<TLine> lines_;
};

class TTextRenderFactory : public TRenderFactory {
 public:
  // "Rendering of ... is not available." for what this engine does not do.
  void AutoPageBreaks() override;
  void RenderObject() override;
  void RenderCells() override;
  void RenderObjectAsSVG() override;
  void CalcCellRangeSize() override;
  void ExportToHTmlClipboard() override;
  std::unique_ptr<TCoreGraphicCanvas> CreateGraphicCanvas() override { return std::make_unique<TFontCanvas>(); }
  std::unique_ptr<TCoreXRichStringList> CreateTXRichStringList() override { return std::make_unique<TLineList>(); }
  double CalcAngle(int32_t rotation, bool& vertical) override;
  // The lines must be a TLineList. Every line keeps at least one character.
  void SplitText(TCoreGraphicCanvas& canvas, const TRichString& text, std::vector<int32_t>& line_offsets,
                 bool vertical, TTextSize& size, TCoreXRichStringList& lines, double wrap_width,
                 const TPlatformFont& font, double zoom) override;
};

}  // namespace vl::xls
