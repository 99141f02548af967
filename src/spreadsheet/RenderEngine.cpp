#include "RenderEngine.h"

#include <algorithm>

#include "ExcelMetrics.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

constexpr double kPointsPerInch = 72;

[[noreturn]] void NotAvailable(const char16_t* what) {
  throw EDudiDurException(UnicodeString(u"Rendering of ") + what + u" is not available.");
}

// The render engine of this system, registered when the library loads.
const bool kRegistered = [] {
  TRenderFactory::AssignFactory(std::make_unique<TTextRenderFactory>());
  return true;
}();

// Where the characters from `start` stop fitting the width; `end` when all fit.
int32_t FitEnd(const std::vector<double>& advances, int32_t start, int32_t end, double wrap_width) {
  double width = 0;
  int32_t fit = start;
  while (fit < end && width + advances[static_cast<size_t>(fit)] <= wrap_width) width += advances[static_cast<size_t>(fit++)];
  return fit;
}

}  // namespace

const TPlatformFont& TFontCanvas::GetFont(const TWbFont& font, double zoom) {
  const TFontStyles styles = TExcelFont::ConvertFontStyle(font);
  auto key = std::make_tuple(font.Name, static_cast<int32_t>(styles.Bits()), font.Size * zoom);
  std::unique_ptr<TPlatformFont>& entry = fonts_[key];
  if (!entry) entry = std::make_unique<TPlatformFont>(TExcelFont::CreateFont(font.Name, styles, font.Size * zoom / 20.0));
  return *entry;
}

void TTextRenderFactory::AutoPageBreaks() { NotAvailable(u"page breaks"); }
void TTextRenderFactory::RenderObject() { NotAvailable(u"objects"); }
void TTextRenderFactory::RenderCells() { NotAvailable(u"cells"); }
void TTextRenderFactory::RenderObjectAsSVG() { NotAvailable(u"objects as SVG"); }
void TTextRenderFactory::CalcCellRangeSize() { NotAvailable(u"cell ranges"); }
void TTextRenderFactory::ExportToHTmlClipboard() { NotAvailable(u"cells as HTML"); }

double TTextRenderFactory::CalcAngle(int32_t rotation, bool& vertical) {
  vertical = rotation == 255;
  if (rotation >= 0 && rotation <= 90) return rotation;
  if (rotation > 90 && rotation <= 180) return -(rotation - 90);
  return 0;
}

void TTextRenderFactory::SplitText(TCoreGraphicCanvas&, const TRichString& rich, std::vector<int32_t>& line_offsets,
                                   bool vertical, TTextSize& size, TCoreXRichStringList& list, double wrap_width,
                                   const TPlatformFont& font, double) {
  TLineList& lines = dynamic_cast<TLineList&>(list);
  lines.Clear();
  line_offsets.clear();
  size = {};
  const UnicodeString& text = rich.Text();
  const double line_height = font.LineHeight(kPointsPerInch);
  auto add = [&](int32_t start, int32_t end) {
    while (end > start && (text[static_cast<size_t>(end - 1)] == u'\r')) --end;
    const std::u16string_view piece(text.data() + start, static_cast<size_t>(end - start));
    const TLineList::TLine line{start, end - start, font.TextWidth(piece, kPointsPerInch), line_height};
    lines.Add(line);
    line_offsets.push_back(start);
    size.Width = std::max(size.Width, line.Width);
    size.Height += line.Height;
  };
  const int32_t length = static_cast<int32_t>(text.size());
  if (vertical) {
    for (int32_t i = 0; i < length; ++i)
      if (text[static_cast<size_t>(i)] != u'\n' && text[static_cast<size_t>(i)] != u'\r') add(i, i + 1);
    return;
  }
  std::vector<double> advances(text.size());
  for (size_t i = 0; i < text.size(); ++i) advances[i] = font.TextWidth(std::u16string_view(&text[i], 1), kPointsPerInch);
  int32_t start = 0;
  while (start <= length) {
    int32_t end = start;
    while (end < length && text[static_cast<size_t>(end)] != u'\n') ++end;
    // One paragraph: broken after its last blank that fits, or where it stops fitting.
    int32_t from = start;
    while (true) {
      int32_t cut = FitEnd(advances, from, end, wrap_width);
      if (cut == end) break;
      int32_t blank = cut;
      while (blank > from && text[static_cast<size_t>(blank - 1)] != u' ') --blank;
      cut = blank > from ? blank : std::max(cut, from + 1);
      add(from, cut);
      from = cut;
      if (from >= end) break;
    }
    if (from < end || from == start) add(from, end);
    start = end + 1;
  }
}

}  // namespace vl::xls
