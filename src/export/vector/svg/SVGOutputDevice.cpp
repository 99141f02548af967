/*
 * Turns the analysed regions of a page into SVG elements collected in FSVG, which DoBeginPage
 * empties and sizes and DoSaveToFile writes out. WriteRegion walks the region tree and sends each
 * graphic to the writer for its kind; nested regions come back to WriteRegion, and annotations go
 * straight into the root. Coordinates and sizes are multiplied by FScale on their way into an
 * element. Texts take the longest path: WriteTextLine groups neighbours, WriteTexts builds one
 * element from a group, and WriteTextSpans adds pieces where runs look different. An element is
 * added only once its content is known to exist, so a failed picture leaves nothing behind.
 */
#include "SVGOutputDevice.h"

#include <cmath>

#include "analysis/Graphic.Page.h"
#include "export/pipeline/PageImageSource.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.ReadingOrder.h"
#include "graphic/TextRegions.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "platform/Vellicor.ExportUtils.h"
#include "raster/Bitmap32ImageConv.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl {

namespace {

std::string NumberText(double AValue) { return StringToUTF8(DoubleToStr(AValue)); }

// Brings an angle into the range from 0 up to but not including 360 by whole turns: -90 becomes
// 270, and 720 becomes 0.
double Normalized360(double AAngle) {
  while (AAngle < 0) AAngle += 360;
  while (AAngle >= 360) AAngle -= 360;
  return AAngle;
}

// A drawing carries no fonts: the PDF's family, then families every reader has of the same kind.
std::string FontFamilies(const TRunFont& AFace) {
  // Quotes and control characters are removed because each name is put between single quotes in
  // the list. The search for a duplicate includes those quotes, so a name that is merely part of a
  // longer one is still added. With the families A, A and B and the generic name serif, the result
  // is 'A', 'B', serif. The generic name stays unquoted, as a quoted one would be read as the name
  // of a font.
  std::string families;
  for (UnicodeString family : {AFace.Family, AFace.ReaderFamily(), AFace.FallbackAlias}) {
    std::erase_if(family, [](char16_t c) { return c == u'\'' || c == u'"' || c < 0x20; });
    if (!family.empty() && families.find("'" + StringToUTF8(family) + "'") == std::string::npos)
      families += "'" + StringToUTF8(family) + "', ";
  }
  return families + AFace.GenericName();
}

// The two weights with a keyword of their own are written as words, the others as numbers: 600
// gives "600".
std::string WeightText(int32_t AWeight) {
  return AWeight == 400 ? "normal" : AWeight == 700 ? "bold" : std::to_string(AWeight);
}

// For the element as a whole: a normal weight or an upright slant is passed as an empty value,
// since there is no outer face to undo. SetPieceFace has to spell "normal" out instead.
void SetWeightAndSlant(const TRunFont& AFace, TSVGStyles& AStyles) {
  AStyles.SetValues("font-weight", AFace.Weight == 400 ? "" : WeightText(AFace.Weight));
  AStyles.SetValues("font-style", AFace.Italic ? "italic" : "");
}

// A piece inherits the element's weight, slant and fill: it states those it has apart, normal ones too.
void SetPieceFace(const TRunFont& AFace, const TRunFont& AElementFace, TSVGStyles& AStyles) {
  // In an element of weight 700, a run of weight 400 gets "normal" here; without it the run would
  // inherit the bold of the element.
  if (AFace.Weight != AElementFace.Weight) AStyles.SetValues("font-weight", WeightText(AFace.Weight));
  if (AFace.Italic != AElementFace.Italic) AStyles.SetValues("font-style", AFace.Italic ? "italic" : "normal");
}

}  // namespace

TSVGOutputDevice::TSVGOutputDevice() {
  // The base class sees the format under which RegisterSVGOutputDevice registers this device.
  // Rotation is declared as supported because WriteTexts and WriteImage work the page's rotation
  // into the elements themselves.
  FOutputFormat = TPdfOutputFormat::ofSVG;
  FSupportsRotation = true;
}

// All four kinds of content are requested here whatever the FDraw switches say; those switches act
// later, in the single writers. Shadings and patterns are asked for as images, as no writer here
// produces SVG gradients or patterns.
void TSVGOutputDevice::DoUpdateRenderOptions() {
  FProcessText = true;
  FProcessStrokes = true;
  FProcessFills = true;
  FProcessImages = true;
  RenderShadings = TPdfShadingRenderType::srtImage;
  RenderPatterns = TPdfPatternRenderType::prtImage;
  // This overrides an earlier SetCompress(true), so from here on GetOutputFileExtension answers
  // ".svg" until SetCompress is called again.
  FCompress = false;
}

void TSVGOutputDevice::DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) {
  // The page is analysed under a different format than the FOutputFormat of this device, so the
  // two must not be assumed equal when the page's settings are read.
  FPage->SetOutputFormat(TPdfOutputFormat::ofThumbVector);
  FPage->SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
  // Words are joined into the texts of a line once the page's columns are known (WriteTextLine): joined
  // before, the lines of two columns at one height became one.
  AListProcesses.Include(TListProcess::lpTextBuildWords);
  AListProcesses.Include(TListProcess::lpTextDecorateHyperlinks);
  AOutputTypes.Include(TOutputType::otText);
}

void TSVGOutputDevice::DoBeginPage(int32_t) {
  // The same container serves page after page, so it must be emptied before the first region of a
  // page arrives. The size is rounded to whole units: at a scale of 1, a page of 595.28 by 841.89
  // becomes 595 by 842.
  FSVG.Clear();
  const TPdfRect& box = FPage->GetDimRect();
  FSVG.SetSize(static_cast<int32_t>(std::nearbyint((box.Right - box.Left) * FScale)),
               static_cast<int32_t>(std::nearbyint((box.Bottom - box.Top) * FScale)));
}

void TSVGOutputDevice::DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) {
  FSVG.SaveToFile(AFilename);
  // The drawing is written to AFilename, but the event reports the target name if there is one.
  // Listeners may therefore be given a name other than the path written here.
  RaiseProcessedFileEvent(ATargetName.empty() ? AFilename : ATargetName);
}

// Multiplies in double and narrows to float last, so equal page points give equal floats.
// WritePathData relies on this when it compares points exactly.
TSVGFloatPoint TSVGOutputDevice::Scaled(const TPdfPoint& APoint) const {
  return {static_cast<float>(APoint.X * FScale), static_cast<float>(APoint.Y * FScale)};
}

void TSVGOutputDevice::WriteRegion(TCustomGraphicRegion& ARegion, TCustomSVGContainer& AContainer) {
  // Each region gets a group of its own, and a region of type rtGroup a second one inside it. The
  // casts below trust FRegionType, so a region that states rtTextLine must really be a
  // TPdfTextLineRegion.
  auto& group = AContainer.AddEntity<TSVGGroup>();
  switch (ARegion.FRegionType) {
    case TRegionType::rtTextLine: WriteTextLine(static_cast<TPdfTextLineRegion&>(ARegion), group); break;
    case TRegionType::rtTextBlock: WriteTextBlock(ARegion, group); break;
    case TRegionType::rtGroup: WriteElements(ARegion, group.AddEntity<TSVGGroup>()); break;
    default: WriteElements(ARegion, group); break;
  }
}

void TSVGOutputDevice::WriteElements(TCustomGraphicRegion& ARegion, TCustomSVGContainer& AContainer) {
  // The order of the list is kept, because SVG paints later elements over earlier ones. Empty
  // entries are passed over, and a nested region goes back through WriteRegion, which makes the
  // walk recursive.
  for (int32_t i = 0; i < ARegion.GetCount(); ++i) {
    TCustomGraphic* item = ARegion.GetList(i);
    if (!item) continue;
    switch (item->FGraphicType) {
      case TGraphicType::gtText: WriteText(static_cast<TPdfText&>(*item), AContainer); break;
      case TGraphicType::gtPath: WritePath(static_cast<TPdfPath&>(*item), AContainer); break;
      case TGraphicType::gtImage: WriteImage(static_cast<TPdfImage&>(*item), AContainer); break;
      case TGraphicType::gtRegion: WriteRegion(static_cast<TCustomGraphicRegion&>(*item), AContainer); break;
      default: break;
    }
  }
}

namespace {

// Neighbours of a line that one element can show, their faces, sizes, fill colours and heights its pieces': drawn
// alike, upright on the line, in one scaling, and as near as the words of a phrase.
bool SetTogether(TPdfText& A, TPdfText& B) {
  // What is compared here are the properties that WriteTexts states once for the whole element and
  // that no piece can override, such as opacity, outline, decoration and horizontal scaling.
  // Family, size, weight, slant, fill colour and baseline may differ, as WriteTextSpans handles
  // them. The gap is measured against the font size of the left text; overlapping texts have a
  // negative gap and pass that test.
  const TPdfFontInfo& a = A.FFontInfo;
  const TPdfFontInfo& b = B.FFontInfo;
  return !a.FUpright && !b.FUpright && a.FAngle == b.FAngle && (A.FTextRender & 7) == (B.FTextRender & 7) &&
         A.FHorizScaling == B.FHorizScaling && a.FFillOpacity == b.FFillOpacity &&
         a.FStrokeOpacity == b.FStrokeOpacity && a.FOutlineColor.RGB == b.FOutlineColor.RGB &&
         a.FOutlineWidth == b.FOutlineWidth &&
         a.FFontStyles.Contains(TFontStyle::fsUnderline) == b.FFontStyles.Contains(TFontStyle::fsUnderline) &&
         a.FFontStyles.Contains(TFontStyle::fsStrikeOut) == b.FFontStyles.Contains(TFontStyle::fsStrikeOut) &&
         B.GetDimRect().Left - A.GetDimRect().Right < kPhraseWordGap * A.FFontSize;
}

// The characters that the run's codes stand for.
UnicodeString RunText(const TPdfText& AText, const TPdfTextRunProperties& ARun) {
  // A negative first index counts as 0; a start beyond the text or a reversed range gives an empty
  // string. Without a font item there is nothing to map the codes with, so they are taken as the
  // text itself.
  const auto first = static_cast<size_t>(std::max(ARun.FFirstChar, 0));
  if (first >= AText.FText.size() || ARun.FLastChar < ARun.FFirstChar) return {};
  const UnicodeString codes = AText.FText.substr(first, static_cast<size_t>(ARun.GetLength()));
  return ARun.FFontItem ? CodesToUnicodeText(*ARun.FFontItem, codes) : codes;
}

// The texts' runs one after the other, a blank where a word gap parts two texts.
UnicodeString RunsText(std::span<TPdfText* const> ATexts) {
  // This must place its blanks by the same IsWordGap test as WriteTexts, since the two strings are
  // compared to decide whether pieces can be used.
  UnicodeString joined;
  TPdfTextRunPropertiesList runs;
  for (size_t k = 0; k < ATexts.size(); ++k) {
    if (k > 0 && TPdfTextLineRegion::IsWordGap(*ATexts[k - 1], *ATexts[k], false)) joined += u' ';
    ATexts[k]->FillRunPropertiesList(&runs);
    for (int32_t i = 0; i < runs.GetCount(); ++i) joined += RunText(*ATexts[k], *runs.GetList(i));
  }
  return joined;
}

}  // namespace

// The words of an unturned line, which the page's analysis parts by its columns, join into elements as
// SetTogether allows; the texts of a turned line stand one by one.
void TSVGOutputDevice::WriteTextLine(TPdfTextLineRegion& ALine, TCustomSVGContainer& AContainer) {
  std::vector<TPdfText*> texts;
  for (int32_t i = 0; i < ALine.GetCount(); ++i)
    if (TPdfText* text = ALine.GetList(i)) texts.push_back(text);
  const bool turned = ALine.IsRotated();
  // The loop runs one step past the last text so that the final group is written too. With three
  // texts of which only the first two fit together, i = 2 writes texts 0 and 1 and moves first to
  // 2, then i = 3 writes text 2. An empty line never enters the loop.
  size_t first = 0;
  for (size_t i = 1; i <= texts.size(); ++i)
    if (i == texts.size() || turned || !SetTogether(*texts[i - 1], *texts[i])) {
      WriteTexts({texts.data() + first, i - first}, AContainer);
      first = i;
    }
}

void TSVGOutputDevice::WriteTextBlock(TCustomGraphicRegion& ABlock, TCustomSVGContainer& AContainer) {
  // Only texts and text lines of a block are written; other items are passed over. The lines go
  // directly into the group of the block, without the extra group that WriteRegion would open for
  // them.
  for (int32_t i = 0; i < ABlock.GetCount(); ++i) {
    TCustomGraphic* item = ABlock.GetList(i);
    if (!item) continue;
    if (item->FGraphicType == TGraphicType::gtText)
      WriteText(static_cast<TPdfText&>(*item), AContainer);
    else if (auto* line = dynamic_cast<TPdfTextLineRegion*>(item))
      WriteTextLine(*line, AContainer);
  }
}

void TSVGOutputDevice::WriteText(TPdfText& AText, TCustomSVGContainer& AContainer) {
  TPdfText* const texts[] = {&AText};
  WriteTexts(texts, AContainer);
}

// Texts that SetTogether lets stand in one element: at the first's place and in its formatting, spread over
// the width from the first's start to the last's end, a blank where a word gap parts two.
void TSVGOutputDevice::WriteTexts(std::span<TPdfText* const> ATexts, TCustomSVGContainer& AContainer) {
  // Leaving on an empty span is what allows the calls of front() and back() further down.
  if (!FDrawTexts || ATexts.empty()) return;
  // A drawing carries none of the PDF's fonts, so it holds the text that the codes stand for, in reading order,
  // for the viewer's fonts to show.
  UnicodeString shown;
  for (size_t i = 0; i < ATexts.size(); ++i) {
    if (i > 0 && TPdfTextLineRegion::IsWordGap(*ATexts[i - 1], *ATexts[i], false)) shown += u' ';
    shown += ATexts[i]->GetAsUnicodeText();
  }
  // The reordering is applied to the joined string, not to each text, so the order is settled
  // across the whole element.
  ToReadingOrder(shown);
  // Texts whose runs do not spell that text in its order, as right-to-left ones, get no pieces: each keeps its
  // own formatting in an element of its own.
  if (ATexts.size() > 1 && RunsText(ATexts) != shown) {
    // WriteText comes back into this method with a span of one, for which the size test above
    // fails, so the recursion ends after one level.
    for (TPdfText* text : ATexts) WriteText(*text, AContainer);
    return;
  }
  TPdfText& AText = *ATexts.front();
  const TPdfFontInfo& font = AText.FFontInfo;
  // The angle is rounded after it is normalized, so 359.7 becomes 360, and the final remainder
  // turns that into 0. Without it, such a text would count as turned and get a needless rotation.
  // SVG counts positive angles clockwise, hence the minus sign where the turn is written below.
  const auto turn = static_cast<int32_t>(std::nearbyint(Normalized360(font.FAngle + FPage->GetRotation()))) % 360;
  // An unturned line's text starts where its box does, also where a mark drawn before the baseline's start, such
  // as a footnote's number, joined it.
  const bool unturned = turn == 0 && !font.FUpright;
  const TSVGFloatPoint base = {static_cast<float>(unturned ? AText.GetDimRect().Left : AText.FBaseLine.X),
                               static_cast<float>(AText.FBaseLine.Y)};
  auto& text = AContainer.AddEntity<TSVGText>();
  text.FX = base.X;
  text.FY = base.Y;
  text.FText = shown;
  // A single text brings its own measured width; a group is measured between the outer edges of
  // its boxes, so the gaps between its words are included.
  const double width =
      ATexts.size() == 1 ? AText.FRealWidth : ATexts.back()->GetDimRect().Right - AText.GetDimRect().Left;
  // Horizontal scaling becomes a transform. The position moves into a translation and x and y
  // become 0, because a scale multiplies them too: x = 100 under a scale of 0.5 would land at 50.
  // The transform also squeezes textLength, which is therefore divided by the scaling at the end:
  // a width of 80 at 0.5 is stated as 160 and shown as 80.
  const double scaling = AText.FHorizScaling;
  if (scaling != 1) {
    text.FX = 0;
    text.FY = 0;
    text.Transform().Translate(base.X, base.Y);
    text.Transform().Scale(static_cast<float>(scaling), 1);
  }
  if (font.FUpright) {
    // Vertical writing: the glyphs stand upright down the column from its top.
    text.Styles().SetValues("writing-mode", "tb");
    text.Styles().SetValues("glyph-orientation-vertical", "0");
  } else if (turn != 0) {
    // A turned page turns its texts too, whatever their own angle.
    // With scaling too, the turn stands before it about the base line point, which x = y = 0 keeps.
    if (scaling != 1)
      text.Transform().SetAsString("translate(" + svg::SingleToStr(base.X) + ", " + svg::SingleToStr(base.Y) +
                                   ") rotate(" + std::to_string(-turn) + ") scale(" +
                                   svg::SingleToStr(static_cast<float>(scaling)) + ", 1)");
    else
      text.Transform().SetAsString("rotate(" + std::to_string(-turn) + "," + NumberText(text.FX) + "," +
                                   NumberText(text.FY) + ")");
  }
  TSVGStyles& styles = text.Styles();
  // Without a font name there is no face to describe, so the text gets only its size and a black
  // fill: no family, no pieces and no outline.
  if (font.GetWinFontName().empty()) {
    styles.SetValues("font-size", NumberText(AText.FFontSize * FScale));
    styles.SetFillColor(0);
  } else {
    const TRunFont& face = FRunFonts.Describe(font.FFont.get(), font.GetWinFontName(), font.FFontStyles);
    styles.SetValues("font-family", FontFamilies(face));
    styles.SetValues("font-size", NumberText(AText.FFontSize * FScale));
    SetWeightAndSlant(face, styles);
    // The low three bits hold the PDF text rendering mode; 4 to 6 paint like 0 to 2 and add
    // clipping, which is not carried over. Modes 3 and 7 neither fill nor stroke: their text is
    // still written, with the fill "none", so it is present in the drawing but not visible.
    const int32_t mode = AText.FTextRender & 7;
    const bool fills = mode == 0 || mode == 4 || mode == 2 || mode == 6;
    const bool strokes = mode == 1 || mode == 5 || mode == 2 || mode == 6;
    // Must come after text.FText is set, as the pieces are checked against it. The face of the
    // element is passed along so that pieces state just what differs from it.
    WriteTextSpans(ATexts, text, face, fills);
    if (font.FFontStyles.Contains(TFontStyle::fsUnderline)) styles.SetValues("text-decoration", "underline");
    if (font.FFontStyles.Contains(TFontStyle::fsStrikeOut)) styles.SetValues("text-decoration", "line-through");
    if (fills) {
      styles.SetFillColor(font.FColor.RGB);
      styles.SetValues("fill-opacity", NumberText(font.FFillOpacity));
    } else {
      styles.SetValues("fill", "none");
    }
    if (strokes) {
      styles.SetStrokeColor(font.FOutlineColor.RGB);
      // A zero width is the thinnest line a reader draws, as for paths.
      styles.SetStrokeWidth(font.FOutlineWidth == 0 ? 0.5f : static_cast<float>(font.FOutlineWidth * FScale));
      styles.SetValues("stroke-opacity", NumberText(font.FStrokeOpacity));
    }
  }
  styles.SetValues("letter-spacing", NumberText(AText.FCharSpacing * FScale));
  // The reader's font has other widths than the PDF's: the text is spaced to end where the PDF's ends.
  if (text.FText.size() > 1 && width > 0 && scaling > 0)
    styles.SetValues("textLength", NumberText(width * FScale / scaling));
}

// Runs in other faces, colours, sizes or heights than the element's become pieces with their own family,
// weight, slant, colour, size and shift off the element's baseline (a subscript inside a word, a bold word in
// a line), where the pieces give the element's text in its order.
void TSVGOutputDevice::WriteTextSpans(std::span<TPdfText* const> ATexts, TSVGText& AElement, const TRunFont& AFace,
                                      bool AFills) {
  const TPdfText& element = *ATexts.front();
  std::vector<TSVGTextSpan> spans;
  constexpr double kSameSize = 0.01;  // points
  bool differs = false;
  const TRunFont* previous = nullptr;
  const TPdfTextRunProperties* previousRun = nullptr;
  double previousShift = 0;
  // There is one list per text, and all of them live until the end of the method, because
  // previousRun may point into the list of an earlier text. Refilling a single list would leave
  // that pointer hanging.
  std::vector<TPdfTextRunPropertiesList> runLists(ATexts.size());
  for (size_t k = 0; k < ATexts.size(); ++k) {
    TPdfText& item = *ATexts[k];
    // A gap between words goes with the piece before it: a piece of blanks alone a viewer drops.
    if (k > 0 && TPdfTextLineRegion::IsWordGap(*ATexts[k - 1], item, false) && !spans.empty())
      spans.back().Text += u' ';
    TPdfTextRunPropertiesList& runs = runLists[k];
    item.FillRunPropertiesList(&runs);
    for (int32_t i = 0; i < runs.GetCount(); ++i) {
      const TPdfTextRunProperties& run = *runs.GetList(i);
      const UnicodeString text = RunText(item, run);
      if (text.empty()) continue;
      // Word spacing joins the piece before it, whatever face or size its own run has, so it
      // neither opens a piece nor counts as a difference.
      if (run.FIsWordSpacing && !spans.empty()) {
        spans.back().Text += text;
        continue;
      }
      const TRunFont& face = FRunFonts.Describe(run.FFontItem.get(), run.FWinFontname.Get(), run.FFontStyles);
      const auto sameFace = [&face](const TRunFont& AOther) {
        return face.Family == AOther.Family && face.Weight == AOther.Weight && face.Italic == AOther.Italic;
      };
      // Downwards from the element's baseline: the item's own, then the run's within the item.
      const double shift = item.FBaseLine.Y - element.FBaseLine.Y + run.FBaseLineOffset - item.FBaseLineOffset;
      const bool otherSize = std::fabs(run.FFontsize - element.FFontSize) > kSameSize;
      const bool shifted = std::fabs(shift) > kShownBaseLineOffset;
      const bool otherColor = run.FColor.RGB != element.FFontInfo.FColor.RGB;
      differs = differs || !sameFace(AFace) || otherSize || shifted || otherColor;
      // The run is compared with the one that opened the current piece, not with its direct
      // neighbour, as previousRun changes only when a piece begins. Small steps in size or height
      // therefore cannot add up unnoticed within one piece. The face pointers are held across
      // further calls of Describe, so the faces it returns must keep their address.
      if (previous && sameFace(*previous) && std::fabs(previousRun->FFontsize - run.FFontsize) <= kSameSize &&
          std::fabs(previousShift - shift) <= kShownBaseLineOffset && previousRun->FColor.RGB == run.FColor.RGB) {
        spans.back().Text += text;
        continue;
      }
      previous = &face;
      previousRun = &run;
      previousShift = shift;
      spans.push_back({text, {}});
      TSVGStyles& styles = spans.back().Styles;
      styles.SetValues("font-family", FontFamilies(face));
      SetPieceFace(face, AFace, styles);
      // An element that is only stroked has the fill "none"; a colour on one of its pieces would
      // fill the glyphs there.
      if (otherColor && AFills) styles.SetFillColor(run.FColor.RGB);
      if (otherSize) styles.SetValues("font-size", NumberText(run.FFontsize * FScale));
      if (shifted) {
        // Two decimals for a lowered piece too, which the number form would give ten.
        const auto up = static_cast<float>(-shift * FScale);
        styles.SetValues("baseline-shift", up < 0 ? "-" + svg::SingleToStr(-up) : svg::SingleToStr(up));
      }
    }
  }
  // The pieces are dropped if every run looks like the element, or if the runs do not spell its
  // text in order, as may happen with a single right-to-left text. The element then shows its
  // plain FText in the formatting of the first text.
  if (!differs || RunsText(ATexts) != AElement.FText) return;
  AElement.FSpans = std::move(spans);
  // Blanks at the ends of pieces are the gaps between their words.
  AElement.Styles().SetValues("xml:space", "preserve");
}

void TSVGOutputDevice::SetStrokeProperties(TPdfPath& APath, TSVGStyles& AStyles) const {
  const TPathOutline& outline = APath.FOutline;
  // A width of 0 becomes 0.5 drawing units whatever the scale is, since SVG draws no stroke at all
  // for a width of 0.
  AStyles.SetStrokeWidth(outline.LineWidth == 0 ? 0.5f : static_cast<float>(outline.LineWidth * FScale));
  AStyles.SetStrokeColor(outline.Color.RGB);
}

namespace {

void SetDash(const TPathOutline& AOutline, TSVGStyles& AStyles) {
  // Without a pattern neither dash attribute is written, and the line stays solid.
  if (AOutline.FDash.Pattern.empty()) return;
  AStyles.SetValues("stroke-dashoffset", StringToUTF8(DoubleToStr(AOutline.FDash.Phase)));
  std::string elements;
  for (float element : AOutline.FDash.Pattern) elements += (elements.empty() ? "" : " ") + StringToUTF8(DoubleToStr(element));
  AStyles.SetValues("stroke-dasharray", elements);
}

void SetCap(const TPathOutline& AOutline, TSVGStyles& AStyles) {
  // The table is indexed by the value of the enumeration, so its order must follow that of the cap
  // styles; the same holds for the joins in SetJoinAndCap.
  static const char* const caps[] = {"butt", "round", "square"};
  AStyles.SetValues("stroke-linecap", caps[static_cast<size_t>(AOutline.LineCapStyle)]);
}

void SetJoinAndCap(const TPathOutline& AOutline, TSVGStyles& AStyles) {
  static const char* const joins[] = {"miter", "round", "bevel"};
  AStyles.SetValues("stroke-linejoin", joins[static_cast<size_t>(AOutline.LineJoinStyle)]);
  // The limit has a meaning for mitered corners only, so the other joins go without it.
  if (AOutline.LineJoinStyle == TOutlineJoinStyle::ojsMiterJoin)
    AStyles.SetValues("stroke-miterlimit", StringToUTF8(DoubleToStr(AOutline.MiterLimit)));
  SetCap(AOutline, AStyles);
}

}  // namespace

void TSVGOutputDevice::SetCommonProperties(TPdfPath& APath, TSVGStyles& AStyles) const {
  // Whatever is not a pure stroke is filled, and whatever is not a pure fill is stroked, so a path
  // of both kinds passes through both halves. The fill "none" has to be written out, because SVG
  // fills a shape black by default.
  const bool fills = APath.FPathType != TPathType::ptStroke;
  if (fills) {
    AStyles.SetFillColor(APath.FFill.FColor.RGB);
    AStyles.SetValues("fill-opacity", NumberText(APath.FFill.FOpacity));
    if (APath.FFill.FFillRule == TPathFillRule::pfrWinding) AStyles.SetValues("fill-rule", "nonzero");
    if (APath.FFill.FFillRule == TPathFillRule::pfrEvenOdd) AStyles.SetValues("fill-rule", "evenodd");
  } else {
    AStyles.SetValues("fill", "none");
  }
  if (APath.FPathType == TPathType::ptFill) {
    AStyles.SetValues("stroke", "none");
    return;
  }
  SetStrokeProperties(APath, AStyles);
  AStyles.SetValues("stroke-opacity", NumberText(APath.FOutline.Opacity));
  SetDash(APath.FOutline, AStyles);
}

void TSVGOutputDevice::WritePathData(TPdfPath& APath, TSVGPath& AElement) const {
  for (const TPdfShapesSubPath& sub : APath.FShapesList) {
    if (sub.Shapes.empty()) continue;
    // The remembered point starts one unit to the left of the first start, so the comparison below
    // sees a jump and the subpath opens with a move. For a start at x = 10 it is 9. After that, a
    // move is written only where a shape does not begin at the end of the one before.
    TSVGFloatPoint last = {static_cast<float>(sub.Shapes.front().StartPoint.X * FScale) - 1, 0};
    for (const TPdfShape& shape : sub.Shapes) {
      const TSVGFloatPoint start = Scaled(shape.StartPoint);
      if (start.X != last.X || start.Y != last.Y) AElement.MoveTo(start);
      last = Scaled(shape.EndPoint);
      if (shape.LineType == TPdfLineType::ltBezier)
        AElement.CurveTo(Scaled(shape.StartCtrlPoint), Scaled(shape.EndCtrlPoint), last);
      else
        AElement.LineTo(last);
    }
    if (sub.IsClosed) AElement.ClosePath();
  }
}

void TSVGOutputDevice::WritePolylines(TPdfPath& APath, TCustomSVGContainer& AContainer) const {
  // Only a pure stroke is broken into several polylines at its gaps. A filled subpath stays in one
  // element even across a gap, as its area would otherwise fall apart.
  const bool split = APath.FPathType == TPathType::ptStroke;
  for (const TPdfShapesSubPath& sub : APath.FShapesList) {
    TSVGPolyline* line = nullptr;
    const TPdfShape* previous = nullptr;
    for (const TPdfShape& shape : sub.Shapes) {
      // Ends that lie within a millionth of a page unit of each other count as joined, so rounding
      // in the coordinates does not split a line.
      const bool gap = previous && (std::fabs(shape.StartPoint.X - previous->EndPoint.X) > 0.000001 ||
                                    std::fabs(shape.StartPoint.Y - previous->EndPoint.Y) > 0.000001);
      if (!line || (split && gap)) {
        line = &AContainer.AddEntity<TSVGPolyline>();
        SetCommonProperties(APath, line->Styles());
        SetJoinAndCap(APath.FOutline, line->Styles());
        line->Add(Scaled(shape.StartPoint));
      }
      line->Add(Scaled(shape.EndPoint));
      previous = &shape;
    }
  }
}

void TSVGOutputDevice::WritePath(TPdfPath& APath, TCustomSVGContainer& AContainer) {
  // Paths without shapes end here, which the line case below needs for its calls of front().
  if (!FDrawPaths || APath.GetShapes().empty()) return;
  const TPdfRect rect = APath.GetDimRect();
  auto rectangle = [&]() -> TSVGRectangle& {
    auto& element = AContainer.AddEntity<TSVGRectangle>();
    element.FX = static_cast<float>(rect.Left * FScale);
    element.FY = static_cast<float>(rect.Top * FScale);
    element.FWidth = static_cast<float>((rect.Right - rect.Left) * FScale);
    element.FHeight = static_cast<float>((rect.Bottom - rect.Top) * FScale);
    SetCommonProperties(APath, element.Styles());
    return element;
  };
  // Tested before the geometric form, so a rounded rectangle is written as one whatever
  // GetGeometricForm would answer for it.
  if (APath.GetVisualForm() == TVisualForm::vfRoundedRect) {
    TSVGRectangle& element = rectangle();
    element.FRX = element.FRY = static_cast<float>(APath.RoundingRadiusAbsolut());
    return;
  }
  const TGeometricForm form = APath.GetGeometricForm();
  // The centre is already in drawing units, so it must not be passed through Scaled again.
  const TPdfPoint center = {(rect.Left + rect.Right) / 2 * FScale, (rect.Top + rect.Bottom) / 2 * FScale};
  switch (form) {
    case TGeometricForm::gfHorzLine:
    case TGeometricForm::gfVertLine:
    case TGeometricForm::gfSlantLine:
    case TGeometricForm::gfPointLine:
      // A horizontal or vertical line that is filled is really a thin area, so its box is drawn as
      // a rectangle. A slanting one is drawn as a line in any case, because its box would cover
      // far more than the line does.
      if (APath.FPathType == TPathType::ptStroke || form == TGeometricForm::gfSlantLine) {
        auto& line = AContainer.AddEntity<TSVGLine>();
        line.FStartPoint = Scaled(APath.GetShapes().front().StartPoint);
        line.FEndPoint = Scaled(APath.GetShapes().front().EndPoint);
        TSVGStyles& styles = line.Styles();
        SetStrokeProperties(APath, styles);
        SetCap(APath.FOutline, styles);
        styles.SetValues("stroke-opacity", NumberText(APath.FOutline.Opacity));
        SetDash(APath.FOutline, styles);
      } else {
        rectangle();
      }
      break;
    case TGeometricForm::gfRect: rectangle(); break;
    case TGeometricForm::gfCircle: {
      auto& circle = AContainer.AddEntity<TSVGCircle>();
      circle.FCenterPoint = {static_cast<float>(center.X), static_cast<float>(center.Y)};
      // The radius comes from the width of the box alone, so this branch depends on the form test
      // having found width and height alike; the ellipse takes both.
      circle.FRadius = static_cast<float>((rect.Right - rect.Left) / 2 * FScale);
      SetCommonProperties(APath, circle.Styles());
      break;
    }
    case TGeometricForm::gfEllipse: {
      auto& ellipse = AContainer.AddEntity<TSVGEllipse>();
      ellipse.FCenterPoint = {static_cast<float>(center.X), static_cast<float>(center.Y)};
      ellipse.FRadiusX = static_cast<float>((rect.Right - rect.Left) / 2 * FScale);
      ellipse.FRadiusY = static_cast<float>((rect.Bottom - rect.Top) / 2 * FScale);
      SetCommonProperties(APath, ellipse.Styles());
      break;
    }
    case TGeometricForm::gfBezier:
    case TGeometricForm::gfFreeForm: {
      auto& path = AContainer.AddEntity<TSVGPath>();
      SetCommonProperties(APath, path.Styles());
      SetJoinAndCap(APath.FOutline, path.Styles());
      WritePathData(APath, path);
      break;
    }
    case TGeometricForm::gfPolyLine: WritePolylines(APath, AContainer); break;
    default: break;
  }
}

void TSVGOutputDevice::WriteImage(TPdfImage& AImage, TCustomSVGContainer& AContainer) {
  if (!FDrawImages) return;
  const TBounds& b = AImage.FBounds;
  // Bounds are rounded before scaling: a picture 0.4 units wide counts as 0 and is skipped, while
  // one of 0.6 counts as 1 and is written.
  if (std::nearbyint(b.Right - b.Left) == 0 || std::nearbyint(b.Bottom - b.Top) == 0) return;
  TMemoryStream png;
  // The PNG is made before the element is added, so a picture that cannot be encoded adds no empty
  // image to the drawing.
  if (!AImage.SavePNGToStream(png)) return;
  auto& image = AContainer.AddEntity<TSVGImage>();
  image.LoadPNGFromStream(png);
  TPdfRect box = {b.Left, b.Top, b.Right, b.Bottom};
  const TPdfTransformParams& transform = AImage.GetImageParams().GetTransformParams();
  // For a simple transform, the element itself carries the rotation and the flips, and the box is
  // recomputed to match, so box and rotation must be changed together. Other images are placed by
  // their bounds as they stand.
  if (transform.GetTransformType() == TTransformParamsType::ttSimpleTransform) {
    const TPdfDeviceTransformParams& device = GetDeviceTransformParams();
    const int32_t pageRotation = device.GetRotation();
    const TBounds& bounds = AImage.GetImageParams().GetBounds();
    box = AdjustBoundsForCenterRotation(&device, pageRotation, transform,
                                        {bounds.Left, bounds.Top, bounds.Right, bounds.Bottom}, false);
    // A page turned by 90 with an unturned image gives 360 - 90 - 0 = 270. A page turned by 270
    // with an image turned by 180 gives -90, which becomes 270 as well.
    image.FRotation = static_cast<int32_t>(Normalized360(360 - pageRotation - std::nearbyint(transform.GetRotation())));
    image.FFlipX = transform.GetFlipX();
    image.FFlipY = transform.GetFlipY();
  }
  image.FX = static_cast<float>(box.Left * FScale);
  image.FY = static_cast<float>(box.Top * FScale);
  image.FWidth = static_cast<float>((box.Right - box.Left) * FScale);
  image.FHeight = static_cast<float>((box.Bottom - box.Top) * FScale);
}

void TSVGOutputDevice::DoWriteAnnotation(TCustomGraphic& AAnnotation) {
  auto* annotation = dynamic_cast<TCustomGraphicAnnotation*>(&AAnnotation);
  if (!FDrawAnnotations || !annotation || !FDocument) return;
  const TGraphicAnnotationFlags& flags = annotation->FFlags;
  if (flags.Contains(TGraphicAnnotationFlag::gafInvisible) || flags.Contains(TGraphicAnnotationFlag::gafHidden) ||
      flags.Contains(TGraphicAnnotationFlag::gafNoView) ||
      annotation->FAnnotationType == TGraphicAnnotationType::gatTextComment ||
      annotation->FAnnotationType == TGraphicAnnotationType::gatPopup)
    return;
  // Each step of this chain may yield null, and the next one tests for it. An annotation without a
  // normal appearance (N in its AP dictionary) is not drawn, as no substitute look is made up for
  // it here.
  TPdfResourceManager* resources = FDocument->GetPdfResourceManager();
  TPdfDictionary* dictionary = resources ? resources->GetPdfAnnotationDictionaryByID(annotation->FResourceID) : nullptr;
  auto* appearances = dictionary ? dynamic_cast<TPdfDictionary*>(dictionary->Lookup(u"AP")) : nullptr;
  if (!appearances || !appearances->Lookup(u"N")) return;
  const TPdfRect rect = annotation->GetDimRect();
  // The bitmap gets one pixel per drawing unit. The product is formed in double and checked
  // against the limit before the sizes are cast to int32_t, so a huge rectangle neither overflows
  // nor allocates a huge bitmap.
  const double width = std::nearbyint((rect.Right - rect.Left) * FScale);
  const double height = std::nearbyint((rect.Bottom - rect.Top) * FScale);
  TPageImageSource* source = PageImageSource();
  if (!source || width < 1 || height < 1 || width * height > static_cast<double>(kMaxPageBitmapPixels)) return;
  TBitmap32 bitmap;
  bitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  // Starting from 0 and blending leaves the pixels that the appearance does not paint at 0,
  // instead of giving the picture a filled background.
  bitmap.Clear(0);
  bitmap.SetDrawMode(TDrawMode::dmBlend);
  if (!source->RenderAppearance(*FDocument, TPdfAppearanceState::asNormal, dictionary, FPage->GetRotation(),
                                {0, 0, static_cast<float>(width), static_cast<float>(height)}, bitmap))
    return;
  TMemoryStream png;
  TBitmap32ImageConv converter;
  converter.FConvConfig.ImageFormat = TImageFormat::ifPng;
  if (!converter.SaveToStream(bitmap, png)) return;
  // The picture goes into the root after rendering and encoding have both succeeded. Its width and
  // height are the rounded ones of the bitmap, so pixels and drawing units match, while the
  // position keeps its fractions.
  auto& image = FSVG.AddEntity<TSVGImage>();
  image.LoadPNGFromStream(png);
  image.FX = static_cast<float>(rect.Left * FScale);
  image.FY = static_cast<float>(rect.Top * FScale);
  image.FWidth = static_cast<float>(width);
  image.FHeight = static_cast<float>(height);
  // The opaque picture of a highlighter's mark would hide the words below it.
  if (annotation->FMultiplies) image.Styles().SetValues("style", "mix-blend-mode:multiply");
}

void RegisterSVGOutputDevice() {
  RegisterOutputDeviceOnce<TSVGOutputDevice>(TPdfOutputFormat::ofSVG);
}

}  // namespace vl
