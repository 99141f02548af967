#pragma once
// A one-page data sheet of the kind desktop-publishing programs write for pages full of effects: the
// page draws one transparency-group form; inside it a curved outline clips everything, and every
// picture on a grid sets an ExtGState whose soft mask is a luminosity group holding forms of curved
// shapes, under a clip of its own. A few lines of text stand above the grid; one stroked path of long
// curves may sweep across it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/RenderPage.h"

namespace vl::test {

struct THeavyPageSize {
  int Pictures = 3600;      // soft-masked pictures on the grid
  int OutlineCurves = 4096;  // curves of the outline that clips the grid
  int Sweeps = 0;           // curves of one stroked path across the grid, in a form
};

// The words the page shows, in reading order.
inline const std::vector<std::string>& HeavyPageWords() {
  static const std::vector<std::string> words = {"Produktdatenblatt", "Gehäuse", "Serie", "Vierzig",
                                                 "Abmessungen",       "und",     "Werkstoffe"};
  return words;
}

namespace heavy {

inline std::string Num(double AValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", AValue);
  return text;
}

inline std::string Xy(double AX, double AY) { return Num(AX) + " " + Num(AY); }

// A closed wavy ring of ACurves curves around (ACx, ACy): radius AR, waves of AWave.
inline std::string WavyOutline(double ACx, double ACy, double ARx, double ARy, double AWave, int ACurves) {
  const double step = 2 * M_PI / ACurves;
  auto at = [&](double a) {
    const double r = 1 + AWave * std::sin(7 * a);
    return std::pair{ACx + ARx * r * std::cos(a), ACy + ARy * r * std::sin(a)};
  };
  auto [x0, y0] = at(0);
  std::string path = Xy(x0, y0) + " m\n";
  for (int i = 0; i < ACurves; ++i) {
    const double a = i * step, b = (i + 1) * step;
    // Control points along the tangent of the unwaved ellipse: a smooth enough curve.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto [xa, ya] = at(a);
    auto [xb, yb] = at(b);
    const double c1x = xa - k * ARx * std::sin(a), c1y = ya + k * ARy * std::cos(a);
    const double c2x = xb + k * ARx * std::sin(b), c2y = yb - k * ARy * std::cos(b);
    path += Xy(c1x, c1y) + " " + Xy(c2x, c2y) + " " + Xy(xb, yb) + " c\n";
  }
  return path + "h\n";
}

}  // namespace heavy

inline std::string HeavySoftMaskPagePdf(const THeavyPageSize& ASize = {}) {
  using heavy::Num;
  using heavy::Xy;
  const double left = 40, bottom = 40, width = 532, height = 600;
  const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(ASize.Pictures * width / height))));
  const int rows = (ASize.Pictures + columns - 1) / columns;
  const double cellW = width / columns, cellH = height / rows;
  // Objects: 1 catalog, 2 pages, 3 page, 4 page content, 5 the group form, 6 the font, 7 the picture,
  // then per picture its ExtGState, mask group and mask shape form.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Fm0 5 0 R >> >> "
      "/Group << /S /Transparency /CS /DeviceRGB >> /Contents 4 0 R >>",
      StreamObject("", "q /Fm0 Do Q\n"), "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                   std::string("\xC0\x40\x20\x20\x80\xC0\xE0\xE0\x40\x60\x60\x60", 12))};
  std::string content =
      "BT /F1 20 Tf 40 740 Td (Produktdatenblatt) Tj 0 -26 Td /F1 14 Tf (Geh\344use Serie Vierzig) Tj ET\n"
      "BT /F1 11 Tf 40 668 Td (Abmessungen und Werkstoffe) Tj ET\n";
  content += "q\n" + heavy::WavyOutline(left + width / 2, bottom + height / 2, width / 2, height / 2, 0.02,
                                         ASize.OutlineCurves) + "W n\n";
  std::string states, masks;
  for (int i = 0; i < ASize.Pictures; ++i) {
    const double x = left + (i % columns) * cellW, y = bottom + (i / columns) * cellH;
    const double cx = x + cellW / 2, cy = y + cellH / 2;
    const size_t state = objects.size() + 1, group = state + 1, shape = state + 2;
    const std::string name = "/G" + std::to_string(i), cell = Xy(x, y) + " " + Xy(cellW, cellH);
    content += "q " + cell + " re W n " + name + " gs " + Xy(cellW, 0) + " 0 " + Num(cellH) + " " +
               Xy(x, y) + " cm /Im0 Do Q\n";
    states += name + " " + std::to_string(state) + " 0 R ";
    const std::string box = "/BBox [" + Xy(x, y) + " " + Xy(x + cellW, y + cellH) + "]";
    objects.push_back("<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G " + std::to_string(group) +
                      " 0 R >> >>");
    objects.push_back(StreamObject("/Type /XObject /Subtype /Form " + box +
                                       " /Group << /S /Transparency /CS /DeviceGray >> /Resources << /XObject << "
                                       "/S0 " + std::to_string(shape) + " 0 R >> >>",
                                   "q /S0 Do Q\n"));
    objects.push_back(StreamObject("/Type /XObject /Subtype /Form " + box,
                                   "1 g\n" + heavy::WavyOutline(cx, cy, cellW * 0.45, cellH * 0.45, 0.1, 4) +
                                       "f\n0.5 g\n" +
                                       heavy::WavyOutline(cx, cy, cellW * 0.3, cellH * 0.3, 0.1, 4) + "f\n"));
  }
  std::string sweepsForm;
  if (ASize.Sweeps > 0) {
    std::string sweeps = "0.2 w\n" + Xy(left, bottom) + " m\n";
    for (int i = 0; i < ASize.Sweeps; ++i) {
      const double from = i % 2 ? left + width : left, to = i % 2 ? left : left + width;
      const double y = bottom + height * (i + 1) / ASize.Sweeps;
      sweeps += Xy(from, y - height / 2) + " " + Xy(to, y + height / 2) + " " + Xy(to, y) + " c\n";
    }
    objects.push_back(StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 612 792]", sweeps + "S\n"));
    sweepsForm = " /Sweeps " + std::to_string(objects.size()) + " 0 R";
    content += "/Sweeps Do\n";
  }
  content += "Q\n";
  objects[4] = StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency /CS "
                            "/DeviceRGB >> /Resources << /Font << /F1 6 0 R >> /XObject << /Im0 7 0 R" + sweepsForm + " >> "
                            "/ExtGState << " + states + ">> >>",
                            content);
  return BuildPdf(objects);
}

}  // namespace vl::test
