// The texts and tables of an HTML page: one div per text item or line, holding a span per run of
// equal font, colour and style, and one table per table region.
#include <algorithm>
#include <cmath>

#include "HTMLOutputDevice.h"
#include "HTMLTextUtils.h"
#include "analysis/Graphic.Page.h"
#include "export/pipeline/Output.TurnedTexts.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ReadingOrder.h"
#include "graphic/Graphic.Text.h"
#include "graphic/Graphic.TextRuns.h"
#include "graphic/TableRegion.h"
#include "graphic/TextRegions.h"
#include "platform/Vellicor.ExportUtils.h"

namespace vl {

namespace {

std::string OpacityStyle(double AOpacity) {
  if (AOpacity == 1) return {};
  return "opacity:" + StringToUTF8(DoubleToStr(AOpacity)) +
         ";filter:alpha(opacity=" + std::to_string(static_cast<int64_t>(std::nearbyint(AOpacity * 100))) + ");";
}

std::string RotationStyle(double AAngle) {
  double whole = std::trunc(AAngle + 0.5);
  if (!std::isfinite(whole)) return {};
  whole = std::fmod(whole, 360.0);
  if (whole < 0) whole += 360;
  const auto a = static_cast<int32_t>(whole);
  if (a == 0) return {};
  const std::string r = std::to_string(360 - a);
  std::string style;
  for (const char* prefix : {"-moz-", "-webkit-", "-ms-"})
    style += std::string(prefix) + "transform: rotate(" + r + "deg);" + prefix + "transform-origin:top left;";
  return style;
}

const char* FontStretch(float AScaling) {
  const double k = std::nearbyint(static_cast<double>(AScaling) * 10);
  if (k < 1 || k >= 20) return nullptr;
  static const char* const stretches[] = {
      nullptr,          "ultra-condensed", "ultra-condensed", "extra-condensed", "extra-condensed",
      "condensed",      "condensed",       "semi-condensed",  "semi-condensed",  "semi-condensed",
      "normal",         "semi-expanded",   "semi-expanded",   "semi-expanded",   "expanded",
      "expanded",       "extra-expanded",  "extra-expanded",  "ultra-expanded",  "ultra-expanded"};
  return stretches[static_cast<int32_t>(k)];
}

constexpr int32_t kInvisibleRenderMode = 3;

bool IsInvisibleRun(const TPdfTextRunProperties& ARun) { return ARun.FRenderMode == kInvisibleRenderMode; }

// Fake bold asks for the bold weight, which a browser takes from the family or thickens the glyphs for.
bool IsFakeBoldRun(const TPdfTextRunProperties& ARun) { return IsFakeBold(ARun.FRenderMode, ARun.FOutlineWidth); }

// Every run that shows its glyphs is written, a text only stroked too, as a heading in outline letters is.
// Invisible text reaches the device only when the user asked for it, as the text layer of a scanned page:
// it is written transparent, to be found and copied over the page's picture as in the PDF. Text that only
// clips is never shown.
bool IsWrittenRun(const TPdfTextRunProperties& ARun) { return (ARun.FRenderMode & 7) != 7; }

bool IsStrokedRun(const TPdfTextRunProperties& ARun) {
  const int32_t mode = ARun.FRenderMode & 7;
  return mode == 1 || mode == 2 || mode == 5 || mode == 6;
}

bool IsStrokedOnlyRun(const TPdfTextRunProperties& ARun) {
  const int32_t mode = ARun.FRenderMode & 7;
  return mode == 1 || mode == 5;
}

// The parts of an unturned line that gaps wider than those between the words of a phrase separate, such as
// the cells of a table row or two columns drawn row by row: each gets a div of its own, so that it stands
// where the PDF has it, whatever widths the browser's font gives the words before it.
std::vector<std::vector<TPdfText*>> LinePieces(TPdfTextLineRegion& ALine) {
  std::vector<std::vector<TPdfText*>> pieces;
  if (ALine.IsRotated()) return pieces;
  TPdfText* previous = nullptr;
  for (int32_t i = 0; i < ALine.GetCount(); ++i) {
    TPdfText* text = ALine.GetList(i);
    if (!previous || text->GetDimRect().Left - previous->GetDimRect().Right >= kPhraseWordGap * previous->FFontSize)
      pieces.emplace_back();
    pieces.back().push_back(text);
    previous = text;
  }
  return pieces;
}

// Right-to-left text is laid out within its own span, so that the spans of a line keep their order.
std::string BidiStyle(const UnicodeString& AText) { return MayHoldRightToLeft(AText) ? "unicode-bidi:isolate;" : ""; }

std::string Px(double AValue) { return std::to_string(static_cast<int64_t>(std::nearbyint(AValue))) + "px"; }

// Runs stand on a baseline at a fixed depth below their box's top, whatever the reader's font metrics and
// whether it lays the page out in quirks or standards mode: the box's own text is of no size and height,
// and an empty inline block as deep as the baseline lies sets where the line's baseline stands.
constexpr char kTextBoxStyle[] = "white-space:nowrap;font-size:0;line-height:0;";

std::string BaselineStrut(double ADepth) {
  return "<span style=\"display:inline-block;height:" + DoubleToHTML(static_cast<float>(std::max(ADepth, 0.0))) +
         "\"></span>";
}

}  // namespace

void THTMLOutputDevice::WriteTextBlockFixed(TCustomGraphicRegion& ABlock) {
  std::vector<TPdfText*> texts;
  const auto write = [this](const std::vector<TPdfText*>& ARun) { WriteTextsFixed(ARun); };
  for (int32_t i = 0; i < ABlock.GetCount(); ++i) {
    TCustomGraphic* item = ABlock.GetList(i);
    if (!item) continue;
    if (item->FGraphicType == TGraphicType::gtText) {
      AddToTurnedRun(texts, static_cast<TPdfText&>(*item), FPage->GetRotation(), write);
      continue;
    }
    WriteTurnedRun(texts, write);
    if (auto* line = dynamic_cast<TPdfTextLineRegion*>(item)) WriteTextLineFixed(*line);
  }
  WriteTurnedRun(texts, write);
}

void THTMLOutputDevice::WriteTextLineFixed(TPdfTextLineRegion& ALine) {
  const std::vector<std::vector<TPdfText*>> pieces = LinePieces(ALine);
  if (pieces.size() < 2) return WriteTextLineDiv(ALine);
  for (const std::vector<TPdfText*>& piece : pieces) {
    // The piece borrows the line's texts.
    TPdfTextLineRegion part;
    part.FFreeObjects = false;
    part.Initialize(ALine.FRotation, ALine.FPageScale, ALine.FPageRotation, ALine.FIsOutputRegion);
    part.FBaseLine = ALine.GetBaseline();
    for (TPdfText* text : piece) part.Add(text);
    WriteTextLineDiv(part);
  }
}

void THTMLOutputDevice::WriteTextLineDiv(TPdfTextLineRegion& ALine) {
  std::string extra;
  if (ALine.GetCount() > 0) extra = OpacityStyle(ALine.GetList(0)->FFontInfo.FFillOpacity);
  const TPdfRect rect = ALine.GetDimRect();
  UnicodeString text;
  TPdfTextRunPropertiesList runs;
  std::vector<int32_t> glued;
  ALine.GetFormattedText(text, runs, GetDefaultFont(), &glued);
  FPageContent += "<div style=\"position:absolute;left:" + DoubleToHTML(static_cast<float>(rect.Left * FScale)) +
                  ";top:" + DoubleToHTML(static_cast<float>(rect.Top * FScale)) +
                  ";width:" + DoubleToHTML(static_cast<float>((rect.Right - rect.Left) * FScale)) +
                  ";height:" + DoubleToHTML(static_cast<float>((rect.Bottom - rect.Top) * FScale)) + ";" +
                  kTextBoxStyle + extra + "\">\r\n" + BaselineStrut((ALine.GetBaseline().Y - rect.Top) * FScale);
  WriteTextrunsFixed(runs, text, glued);
  FPageContent += "</div>\r\n";
}

void THTMLOutputDevice::WriteTextFixed(TPdfText& AText) { WriteTextsFixed({&AText}); }

void THTMLOutputDevice::WriteTextsFixed(const std::vector<TPdfText*>& ATexts) {
  TPdfText& first = *ATexts.front();
  // Vertical writing keeps its glyphs upright in a column where the box stands.
  const bool upright = first.FFontInfo.FUpright;
  std::string extra = upright ? std::string("writing-mode:vertical-rl;text-orientation:upright;")
                              : RotationStyle(FPage->GetRotation() + first.FFontInfo.FAngle);
  extra += OpacityStyle(first.FFontInfo.FFillOpacity);
  const UnicodeString target = first.FLinkAnnotation ? LinkOfAnnotation(first.FLinkAnnotation) : UnicodeString();
  const std::string href = target.empty() ? std::string() : "<a href=\"" + Encode(target) + "\">";
  // An XHTML 1.1 book allows no div inside a link, so there the link goes inside the div.
  const bool linkInside = IsEBook();
  if (!href.empty() && !linkInside) FPageContent += href;
  const TPdfRect column = first.GetDimRect();
  TBounds b = upright ? TBounds{column.Left, column.Top, column.Right - column.Left, column.Bottom - column.Top}
                      : first.FBounds;
  for (size_t k = 1; k < ATexts.size(); ++k) b.Width += ATexts[k]->FBounds.Width;
  FPageContent += "<div style=\"position:absolute;top:" + DoubleToHTML(static_cast<float>(b.Top * FScale)) +
                  ";left:" + DoubleToHTML(static_cast<float>(b.Left * FScale)) +
                  ";width:" + DoubleToHTML(static_cast<float>(b.Width * FScale)) +
                  ";height:" + DoubleToHTML(static_cast<float>(b.Height * FScale)) + ";" +
                  (upright ? std::string("white-space:nowrap;") : kTextBoxStyle) + extra + "\">\r\n";
  // The box's top left corner stands above the baseline's start, across the baseline whichever way it turns.
  if (!upright)
    FPageContent += BaselineStrut(std::hypot(first.FBaseLine.X - b.Left, first.FBaseLine.Y - b.Top) * FScale);
  if (!href.empty() && linkInside) FPageContent += href;
  for (TPdfText* text : ATexts) {
    TPdfTextRunPropertiesList runs;
    text->FillRunPropertiesList(&runs);
    WriteTextrunsFixed(runs, text->FText);
  }
  if (!href.empty() && linkInside) FPageContent += "</a>";
  FPageContent += "</div>\r\n";
  if (!href.empty() && !linkInside) FPageContent += "</a>\r\n";
}

void THTMLOutputDevice::WriteTextrunsFixed(const TPdfTextRunPropertiesList& ARuns, const UnicodeString& AText,
                                           const std::vector<int32_t>& AGluedRuns) {
  if (ARuns.GetCount() == 0 || !IsWrittenRun(*ARuns.GetList(0))) return;
  FLastFontStyles = TFontStyles();
  FLastHorizScaling = 1.0f;
  auto runText = [this, &AText](const TPdfTextRunProperties& ARun) -> UnicodeString {
    FSpacingFit = 0;
    if (ARun.FIsWordSpacing) return u" ";
    const auto first = static_cast<size_t>(std::max(ARun.FFirstChar, 0));
    if (first >= AText.size() || ARun.FLastChar < ARun.FFirstChar) return {};
    return ShownText(ARun, AText.substr(first, static_cast<size_t>(ARun.FLastChar - ARun.FFirstChar + 1)));
  };
  auto fontClass = [this](const TPdfTextRunProperties& ARun) { return RunFontClass(ARun); };
  const TPdfTextRunProperties& first = *ARuns.GetList(0);
  const UnicodeString firstText = runText(first);
  const int32_t firstClass = fontClass(first);
  FPageContent += "<span class=\"ft" + std::to_string(firstClass) + "\" style=\"" + GetChangedStyle(first) +
                  BaseLineShift(first.FBaseLineOffset) + BidiStyle(firstText) + "\">" + Encode(firstText);
  TExtendableSpan open = ExtendableSpan(first, firstClass, firstText);
  // The inner span written last stays open while the next runs may extend it.
  std::string innerClose;
  for (int32_t i = 1; i < ARuns.GetCount(); ++i) {
    const TPdfTextRunProperties& run = *ARuns.GetList(i);
    if (!IsWrittenRun(run)) continue;
    UnicodeString target;
    if (run.FAttributes.FAnnotation && run.FAttributes.FAnnotationType == TGraphicAnnotationType::gatLink)
      target = LinkOfAnnotation(run.FAttributes.FAnnotation);
    const bool glued = std::find(AGluedRuns.begin(), AGluedRuns.end(), i) != AGluedRuns.end();
    const UnicodeString text = glued ? UnicodeString() : runText(run);
    const int32_t runClass = glued ? -1 : fontClass(run);
    if (!glued && target.empty() && ExtendsSpan(open, run, runClass, text)) {
      FPageContent += Encode(text);
      continue;
    }
    FPageContent += innerClose;
    innerClose.clear();
    open = TExtendableSpan();
    std::string span;
    if (glued) {
      // Items that touch, such as the halves of a kerned word, keep their distance without a blank between them;
      // the blank would have taken the gap and the outer span's letter spacing.
      const double shift = run.FCharacterSpacing + first.FCharacterSpacing * first.FHorizScaling;
      span = "<span style=\"margin-left:" + DoubleToHTML(static_cast<float>(shift * FScale)) + ";\"></span>";
    } else {
      const std::string style =
          GetChangedStyle(run) + BaseLineShift(run.FBaseLineOffset - first.FBaseLineOffset) + BidiStyle(text);
      span = "<span class=\"ft" + std::to_string(runClass) + "\"";
      if (!style.empty()) span += " style=\"" + style + "\"";
      span += ">" + Encode(text);
      innerClose = "</span>";
      if (target.empty()) open = ExtendableSpan(run, runClass, text);
    }
    if (!target.empty()) {
      span = "<a href=\"" + Encode(target) + "\">" + span + innerClose + "</a>";
      innerClose.clear();
    }
    FPageContent += span;
  }
  FPageContent += innerClose + "</span>";
}

UnicodeString THTMLOutputDevice::ShownText(const TPdfTextRunProperties& ARun, const UnicodeString& ACodes) {
  if (!ARun.FFontItem || ACodes.empty()) return ACodes;
  const UnicodeString file = ARun.FFontItem->GetFontfilename();
  const bool embedded = FFontEmbedding && CopiesFontProgram(ARun.FWinFontname.Get(), file);
  UnicodeString text = embedded ? CodesToDrawnText(*ARun.FFontItem, ACodes) : CodesToUnicodeText(*ARun.FFontItem, ACodes);
  if (embedded) NoteCodeCharacters(*ARun.FFontItem, ACodes, FFontUnicodes[file]);
  text = InDrawnPlace(text);
  FSpacingFit = ReaderSpacingFit(ARun, text);
  return text;
}

double THTMLOutputDevice::ReaderSpacingFit(const TPdfTextRunProperties& ARun, const UnicodeString& AShown) {
  if (FFontEmbedding && CopiesFontProgram(ARun.FWinFontname.Get(), ARun.FFontItem->GetFontfilename())) return 0;
  const TRunFont& font = FRunFonts.Describe(ARun.FFontItem.get(), ARun.FWinFontname.Get(), ARun.FFontStyles);
  return FRunFonts.ReaderSpacingFit(font, *ARun.FFontItem, AShown, ARun.FFontsize);
}

// An extracted program that the page embeds is named by its own family; every class names the PDF's
// family and the families a reader has after it.
int32_t THTMLOutputDevice::RunFontClass(const TPdfTextRunProperties& ARun) {
  const UnicodeString& name = ARun.FWinFontname.Get();
  const UnicodeString file = ARun.FFontItem ? ARun.FFontItem->GetFontfilename() : UnicodeString();
  const TRunFont& font = FRunFonts.Describe(ARun.FFontItem.get(), name, ARun.FFontStyles);
  THtmlFace face;
  face.Fallbacks = {font.ReaderFamily(), font.FallbackAlias};
  face.Generic = font.GenericName();
  face.Weight = font.Weight;
  face.Italic = font.Italic;
  const bool embedded = FFontEmbedding && CopiesFontProgram(name, file);
  return FStyles.FFonts
      .GetFont(embedded ? name : font.Family, font.Family, ARun.FColor.RGB,
               static_cast<float>(ARun.FFontsize * ARun.FHorizScaling * FScale), FFontEmbedding, file, face)
      .Index;
}

THTMLOutputDevice::TExtendableSpan THTMLOutputDevice::ExtendableSpan(const TPdfTextRunProperties& ARun,
                                                                     int32_t AFontClass,
                                                                     const UnicodeString& AText) const {
  if (ARun.FIsWordSpacing || IsInvisibleRun(ARun) || IsStrokedRun(ARun) || MayHoldRightToLeft(AText)) return {};
  return {AFontClass, LetterSpacing(ARun), 0, ARun.FBaseLineOffset};
}

// A run that differs from the open span only by a letter spacing that moves its letters by less than
// half a pixel in all joins the span, as the letters a PDF places one by one do.
bool THTMLOutputDevice::ExtendsSpan(TExtendableSpan& ASpan, const TPdfTextRunProperties& ARun, int32_t AFontClass,
                                    const UnicodeString& AText) const {
  if (ASpan.FontClass < 0 || AText.empty() || ExtendableSpan(ARun, AFontClass, AText).FontClass != ASpan.FontClass)
    return false;
  if (!(ARun.FFontStyles == FLastFontStyles) || ARun.FHorizScaling != FLastHorizScaling ||
      std::fabs(ARun.FBaseLineOffset - ASpan.BaseLineOffset) > kShownBaseLineOffset)
    return false;
  const double drift = ASpan.Drift + (LetterSpacing(ARun) - ASpan.LetterSpacing) * static_cast<double>(AText.size());
  if (std::fabs(drift) > 0.5) return false;
  ASpan.Drift = drift;
  return true;
}

// A font without a space of its own, as most that TeX embeds, is shown with the reader's.
double THTMLOutputDevice::SpaceWidth(const TPdfTextRunProperties& ARun) {
  const double own = ARun.GetSpaceCharWidth() * ARun.FFontsize;
  if (own > 0 || !ARun.FFontItem) return own;
  const TRunFont& font = FRunFonts.Describe(ARun.FFontItem.get(), ARun.FWinFontname.Get(), ARun.FFontStyles);
  return FRunFonts.ReaderTextWidth(font, u" ", ARun.FFontsize);
}

double THTMLOutputDevice::LetterSpacing(const TPdfTextRunProperties& ARun) const {
  return (ARun.FCharacterSpacing + FSpacingFit) * ARun.FHorizScaling * FScale;
}

std::string THTMLOutputDevice::GetChangedStyle(const TPdfTextRunProperties& ARun) {
  std::string style;
  // Weight and slant are the font class's.
  if (!(ARun.FFontStyles == FLastFontStyles)) {
    if (ARun.FFontStyles.Contains(TFontStyle::fsUnderline)) style += "text-decoration:underline;";
    if (ARun.FFontStyles.Contains(TFontStyle::fsStrikeOut)) style += "text-decoration:line-through;";
    FLastFontStyles = ARun.FFontStyles;
  }
  if (!ARun.FIsWordSpacing) {
    style += "letter-spacing:" + SpacingToHTML(static_cast<float>(LetterSpacing(ARun))) + ";";
  } else {
    const double space = SpaceWidth(ARun) * ARun.FHorizScaling;
    style += "word-spacing:" + SpacingToHTML(static_cast<float>((ARun.FCharacterSpacing - space) * FScale)) + ";";
  }
  if (ARun.FHorizScaling != FLastHorizScaling) {
    if (const char* stretch = FontStretch(ARun.FHorizScaling)) style += std::string("font-stretch: ") + stretch + ";";
    FLastHorizScaling = ARun.FHorizScaling;
  }
  if (IsInvisibleRun(ARun)) style += "color:transparent;";
  if (IsFakeBoldRun(ARun))
    style += "font-weight:700;";
  else if (IsStrokedRun(ARun))
    style += OutlineStyle(ARun);
  return style;
}

// A page with a background has the outlines of its stroked texts in its picture: a text only stroked lies over
// it transparent, to be found and copied. The canvas of an HTML 5 page draws no text: there the reader strokes
// it, with a zero width as the thinnest line, as a PDF reader does.
std::string THTMLOutputDevice::OutlineStyle(const TPdfTextRunProperties& ARun) const {
  if (FHTMLStandard != THTMLStandard::dtHTML5) return IsStrokedOnlyRun(ARun) ? "color:transparent;" : "";
  const double width = ARun.FOutlineWidth > 0 ? ARun.FOutlineWidth * FScale : 0.5;
  // Without a colour of its own the outline takes the text's.
  const TColor color = ARun.FOutlineColor.RGB;
  return std::string(IsStrokedOnlyRun(ARun) ? "-webkit-text-fill-color:transparent;" : "") +
         "-webkit-text-stroke:" + SpacingToHTML(static_cast<float>(width)) +
         (color == 0x1FFFFFFF ? std::string() : " " + ColorToHtml(color)) + ";";
}

std::string THTMLOutputDevice::BaseLineShift(double AOffset) const {
  if (std::fabs(AOffset) <= kShownBaseLineOffset) return {};
  // Without a height of its own the shifted run leaves the line's box, and so its other texts, in place.
  return "vertical-align:" + SpacingToHTML(static_cast<float>(-AOffset * FScale)) + ";line-height:0;";
}

void THTMLOutputDevice::WriteTable(TTableElement& ATable) {
  const TPdfRect rect = ATable.GetDimRect();
  FPageContent += "<div style=\"position:absolute; top:" + Px(rect.Top * FScale) + "; left:" + Px(rect.Left * FScale) +
                  "; z-index: " + std::to_string(ATable.GetZOrder()) + "\">\r\n";
  FPageContent += "<table width=\"" + Px((rect.Right - rect.Left) * FScale) + "\" border=\"1\" style=\"height:" +
                  Px((rect.Bottom - rect.Top) * FScale) + ";background-color: " + ColorToHtml(ATable.FBackgroundColor) +
                  "; border-style:none; border-spacing: 0; cell-spacing: 0; margin: 0; padding: 0\">\r\n";
  FCurrentTable = &ATable;
  try {
    for (auto& row : ATable.FRowList) WriteTableRow(*row);
  } catch (...) {
    FCurrentTable = nullptr;
    throw;
  }
  FCurrentTable = nullptr;
  FPageContent += "</table>\r\n</div>\r\n";
}

std::string THTMLOutputDevice::BorderStyleToStr(TTableCell& ACell, TTableRow& ARow, int32_t ASide) const {
  const auto anchor = static_cast<TBorderAnchor>(ASide);
  const TTableBorderStyle style =
      ACell.IsBorderedOverRow(anchor) ? ARow.GetRowBorder(anchor).FStyle : ACell.GetCellBorder(anchor).FStyle;
  switch (style) {
    case TTableBorderStyle::tbsSingle: return "solid";
    case TTableBorderStyle::tbsDot: return "dotted";
    case TTableBorderStyle::tbsDash: return "dashed";
    default: return "none";
  }
}

void THTMLOutputDevice::WriteTableRow(TTableRow& ARow) {
  FPageContent += "<tr>\r\n";
  for (auto& cellPointer : ARow.FCellList) {
    TTableCell& cell = *cellPointer;
    auto border = [&cell](TBorderAnchor AAnchor) { return cell.GetCellBorder(AAnchor).FWidth; };
    const std::string width = std::to_string(static_cast<int64_t>(
        std::nearbyint((cell.FCellWidth - border(TBorderAnchor::baLeft) - border(TBorderAnchor::baRight)) * FScale)));
    const std::string height = std::to_string(static_cast<int64_t>(std::nearbyint(
        (cell.GetCellHeight() - border(TBorderAnchor::baTop) - border(TBorderAnchor::baBottom)) * FScale)));
    std::string tag = "<td";
    if (!IsEBook()) tag += " width=\"" + width + "\" height=\"" + height + "\"";
    if (cell.GetColSpan() > 1) tag += " colspan=\"" + std::to_string(cell.GetColSpan()) + "\"";
    if (cell.GetRowSpan() > 1) tag += " rowspan=\"" + std::to_string(cell.GetRowSpan()) + "\"";
    tag += " style=\"";
    if (IsEBook()) tag += "width:" + width + "px; height:" + height + "px; ";
    // Sides in the order top, right, bottom, left.
    const int32_t sides[] = {1, 2, 3, 0};
    tag += "border-style:";
    for (int32_t side : sides) tag += (side == 1 ? "" : " ") + BorderStyleToStr(cell, ARow, side);
    tag += "; border-color:";
    for (int32_t side : sides)
      tag += (side == 1 ? "" : " ") + ColorToHtml(cell.GetCellBorder(static_cast<TBorderAnchor>(side)).FColor);
    tag += "; background-color: " + ColorToHtml(cell.FBackgroundColor) + " ; border-spacing: 0";
    const auto half = [](float AMargin) { return std::to_string(static_cast<int64_t>(std::nearbyint(AMargin * 0.5))); };
    tag += "; padding-left:" + half(cell.FMargin.Left) + "px; padding-top:" + half(cell.FMargin.Top) +
           "px; padding-right:" + half(cell.FMargin.Right) + "px; padding-bottom:" + half(cell.FMargin.Bottom) + "px";
    switch (cell.FAlignment.HorzAlign) {
      case THorizontalAlign::haLeft: tag += "; text-align: left"; break;
      case THorizontalAlign::haRight: tag += "; text-align: right"; break;
      case THorizontalAlign::haCenter: tag += "; text-align: center"; break;
      case THorizontalAlign::haJustify: tag += "; text-align: justify"; break;
      case THorizontalAlign::haNone: break;
    }
    switch (cell.FAlignment.VertAlign) {
      case TVerticalAlign::vaTop: tag += "; vertical-align: top"; break;
      case TVerticalAlign::vaBottom: tag += "; vertical-align: bottom"; break;
      case TVerticalAlign::vaCenter: tag += "; vertical-align: middle"; break;
      case TVerticalAlign::vaNone: break;
    }
    FPageContent += tag + "\">\r\n";
    WriteTableCellText(cell);
    FPageContent += "</td>\r\n";
  }
  FPageContent += "</tr>\r\n";
}

void THTMLOutputDevice::WriteTableCellText(TTableCell& ACell) {
  bool written = false;
  if (ACell.FContent)
    for (int32_t i = 0; i < ACell.FContent->GetCount(); ++i) {
      auto* region = dynamic_cast<TCustomGraphicRegion*>(ACell.FContent->GetList(i));
      if (region && region->FRegionType == TRegionType::rtTextBlock) {
        WriteTextBlockFixed(*region);
        written = true;
      }
    }
  if (!written) FPageContent += "&#160;";
}

}  // namespace vl
