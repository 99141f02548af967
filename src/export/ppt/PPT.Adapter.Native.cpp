/*
 * Turns the positioned text, pictures, media clips and background colours of PDF pages into shapes
 * of a presentation held in memory, which reaches the disk in SaveToFile. AddSlide sets the
 * current slide that shapes go onto; InsertTextbox sets the current text box that tab stops and
 * text runs go into. Content that arrives before its slide or box exists is dropped silently. Text
 * runs get a font that readers have, at a size fitted to the width the text takes in the PDF.
 */
#include "PPT.Adapter.Native.h"

#include <algorithm>
#include <cmath>

#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.ReadingOrder.h"
#include "graphic/Graphic.Text.h"
#include "pdf/core/PDF.DictInfo.h"
#include "platform/KV_System.Platform.h"
#include "platform/Vellicor.ExportUtils.h"
#include "raster/Bitmap32ImageConv.h"
#include "render/PdfImageParams.h"

namespace vl::ppt {

namespace {

// The C++ remainder keeps the sign of the dividend, so negative angles need the added turn: -90
// gives 270, -360 gives 0 and 725 gives 5.
int32_t Degrees0To359(int32_t AValue) {
  AValue %= 360;
  return AValue < 0 ? AValue + 360 : AValue;
}

TTabAlignment AlignmentOf(TTabType AType) {
  switch (AType) {
    case TTabType::ttRight: return TTabAlignment::taRight;
    case TTabType::ttCenter: return TTabAlignment::taCenter;
    default: return TTabAlignment::taLeft;
  }
}

// The rectangle with its edges in order.
TPdfRect Normalized(const TPdfRect& ARect) {
  // Edges may come in either order, and the widths and heights computed from the result must not
  // be negative: left 10, top 50, right 5, bottom 20 becomes 5, 20, 10, 50.
  return {std::min(ARect.Left, ARect.Right), std::min(ARect.Top, ARect.Bottom), std::max(ARect.Left, ARect.Right),
          std::max(ARect.Top, ARect.Bottom)};
}

}  // namespace

TNativePowerPointAdapter::TNativePowerPointAdapter(TPdfDocument* ADocument)
    : TCustomPowerPointAdapter(ADocument), FNativePowerPoint(std::make_unique<TOfficePresentation>()) {}

TNativePowerPointAdapter::~TNativePowerPointAdapter() = default;

bool TNativePowerPointAdapter::NewPresentation() {
  FNativePowerPoint->NewPresentation();
  // Both pointers refer to objects of the presentation, not owned here. Clearing them makes the
  // insert methods do nothing until AddSlide and InsertTextbox are called again.
  FCurrentSlide = nullptr;
  FTextShape = nullptr;
  return true;
}

void TNativePowerPointAdapter::SetDocumentInfo(TPdfDictInfo* PdfInfo, const UnicodeString& OriginalFileName) {
  TSummaryInformation& summary = FNativePowerPoint->SummaryInformation();
  // Without document info the four fields are emptied rather than left alone; the comment depends
  // on the file name only.
  summary.Title = PdfInfo ? PdfInfo->GetTitle() : UnicodeString();
  summary.Subject = PdfInfo ? PdfInfo->GetSubject() : UnicodeString();
  summary.Author = PdfInfo ? PdfInfo->GetAuthor() : UnicodeString();
  summary.KeyWords = PdfInfo ? PdfInfo->GetKeywords() : UnicodeString();
  summary.Comments = ExportComment(OriginalFileName);
}

void TNativePowerPointAdapter::SetPageDimensions(const TPdfRect& APageDim, int32_t APageRotation) {
  TCustomPowerPointAdapter::SetPageDimensions(APageDim, APageRotation);
  // The page setup holds one slide size for the whole presentation, so it only grows, each side by
  // itself: a page of 600 x 800 followed by one of 800 x 600 gives slides of 800 x 800.
  FMaxWidth = std::max(FMaxWidth, static_cast<float>(APageDim.Right - APageDim.Left));
  FMaxHeight = std::max(FMaxHeight, static_cast<float>(APageDim.Bottom - APageDim.Top));
  FNativePowerPoint->PageSetup().SetSlideWidth(FMaxWidth);
  FNativePowerPoint->PageSetup().SetSlideHeight(FMaxHeight);
}

void TNativePowerPointAdapter::SaveToFile(const UnicodeString& AFilename, const UnicodeString& AFormatName,
                                          bool bEmbedFonts, TPptFileType) {
  FNativePowerPoint->SaveToFileAs(AFilename, AFormatName, bEmbedFonts);
}

int32_t TNativePowerPointAdapter::AddSlide() {
  FCurrentSlide = FNativePowerPoint->Slides().Add();
  // The zero-based index of the slide just added. FTextShape still points to the box of the slide
  // before, so InsertTextbox has to come before the new slide's text.
  return FNativePowerPoint->Slides().Count() - 1;
}

void TNativePowerPointAdapter::InsertTextbox(const TPdfRect& ARect) {
  if (!FCurrentSlide) return;
  const TPdfRect rect = Normalized(ARect);
  const float w = static_cast<float>((rect.Right - rect.Left) * 1.1);
  const float h = static_cast<float>((rect.Bottom - rect.Top) * 1.1);
  const float left = static_cast<float>(rect.Left), top = static_cast<float>(rect.Top);
  FTextShape = FCurrentSlide->GetShapes().AddTextBox(u"", left, top, left + w, top + h);
  // InsertTabstop widens by a share of this first width, which stays as it is when the box grows.
  FTextBoxWidth = w;
  FLastFontSize = 0;
  FTextShape->SetWrapMode(TTextWrapMode::wmNone);
  // Not fitted: a reader shrinks a fitted box to its text about the box's centre, moving the line off its start.
  FTextShape->SetAnchorMode(TTextAnchorMode::amTopBaseLine);
  // With margins of zero the text starts at the box's edge, where the PDF has it.
  for (int32_t margin = 1; margin <= 4; ++margin) FTextShape->SetMargin(margin, 0);
}

void TNativePowerPointAdapter::InsertTabstop(TTabType TabType, float Position) {
  if (!FTextShape) return;
  // An exception here costs at most the tab stop or the widening; the export goes on.
  try {
    TTextRulerAtom* ruler = FTextShape->Ruler();
    // Stops beyond the limit are dropped, and the box is not widened for them.
    if (!ruler || ruler->TabStops().Count() >= kMaxTabStops) return;
    ruler->TabStops().Add(AlignmentOf(TabType), Position);
    ruler->DefaultTabSize = kDefaultTabMasterUnits;
    // A stop beyond the box's right edge widens the box to the stop and a tenth of its width.
    float left = 0, top = 0, right = 0, bottom = 0;
    FTextShape->GetBounds(left, top, right, bottom);
    // With left 100, width 220 and so right 320, a stop at 250 lies at 350, and the right edge
    // moves to 100 + 250 + 22 = 372.
    if (left + Position > right) FTextShape->SetBounds(left, top, left + Position + FTextBoxWidth * 0.1f, bottom);
  } catch (const std::exception&) {
  }
}

void TNativePowerPointAdapter::InsertTextboxText(TPdfText& AText, bool ATabBefore, float ARotation,
                                                 TSubSuperScriptType) {
  if (!FTextShape) return;
  // A presentation carries none of the PDF's fonts: it holds the characters the codes stand for.
  const UnicodeString shown = InDrawnPlace(AText.GetAsUnicodeText());
  const UnicodeString current = FTextShape->GetText();
  TTextRange* range = FTextShape->TextRange();
  // Text that follows other text on its line gets a range of its own, so that its font can differ.
  // Text that starts the box or follows a line break joins the shape's range, where ATabBefore has
  // no effect.
  const bool follows = !current.empty() && current.back() != u'\r' && current.back() != u'\n';
  if (follows) {
    auto* ruler = FTextShape->TextboxRecord()->FindAs<TTextRulerAtom>(rtTextRulerAtom);
    const bool tab = ATabBefore && !shown.empty() && ruler && ruler->TabStops().Count() > 0;
    range = FTextShape->TextRanges().Add();
    // Without a tab stop to go to, the gap is kept as a space, so that the words stay apart.
    const bool space = ATabBefore && !tab && !shown.empty();
    range->SetText(tab ? u"\t" + shown : (space ? u" " + shown : shown));
  } else if (range) {
    range->SetText(range->GetText() + shown);
  }
  if (!range) return;
  // The text is passed without the tab or space put before it, since its width is compared with
  // the PDF's width of the text alone.
  SetRunFont(range->Font(), AText, shown);
  // Runs after SetRunFont, whose name and size it compares, and before FLastFontSize is
  // overwritten with this run's size. A gap before the run means a new word, which may have its
  // own size.
  if (follows && !ATabBefore) KeepWordSize(*range, AText);
  FLastFontSize = AText.FFontSize;
  // Rotation belongs to the whole shape, so the last rotated run decides it; a run with angle 0
  // leaves it unchanged.
  if (ARotation != 0) FTextShape->SetRotation(static_cast<int32_t>(std::trunc(ARotation + 0.5f)));
  if (AText.FFontInfo.FUpright) FTextShape->SetTextFlow(1);
}

// The family a reader has with the run's weight and slant, at a size at which the reader's widths
// keep the text within the PDF's: a line set wider would run into the next column.
void TNativePowerPointAdapter::SetRunFont(TTextShapeFont& AFont, TPdfText& AText, const UnicodeString& AShown) {
  const TPdfFontInfo& info = AText.FFontInfo;
  // Without a font name there is nothing to look up or measure, so the run gets fixed values and
  // its width is not fitted.
  if (info.GetWinFontName().empty()) {
    AFont.SetColor(0);
    AFont.SetName(u"Arial");
    AFont.SetSize(12);
    AFont.SetStyle({});
    return;
  }
  const TRunFont& font = FRunFonts.Describe(info.FFont.get(), info.GetWinFontName(), info.FFontStyles);
  // Bold and italic are decided anew below, from the described font and from text drawn to look
  // bold; the other styles are kept.
  TFontStyles styles = info.FFontStyles;
  styles.Exclude(TFontStyle::fsBold);
  styles.Exclude(TFontStyle::fsItalic);
  if (font.Bold() || IsFakeBold(AText.FTextRender, info.FOutlineWidth)) styles.Include(TFontStyle::fsBold);
  if (font.Italic) styles.Include(TFontStyle::fsItalic);
  double size = std::trunc(AText.FFontSize + 0.5);
  const double width = FRunFonts.ReaderTextWidth(font, AShown, size);
  // Up to 2 % too wide is accepted. At size 12, a reader's width of 110 against 100 in the PDF
  // gives 12 * 100 / 110 = 10.9, cut to 10; rounding up could overrun again. A PDF width of zero
  // leaves the size alone.
  if (width > AText.FRealWidth * 1.02 && AText.FRealWidth > 0)
    size = std::max(1.0, std::floor(size * AText.FRealWidth / width));
  AFont.SetColor(info.FColor.RGB);
  AFont.SetName(font.ReaderFamily());
  AFont.SetSize(static_cast<int32_t>(size));
  AFont.SetStyle(styles);
}

// The pieces of one word, as a kerned pair parts it, keep one size where the PDF gives them one: a reader
// parts a word where its size changes.
void TNativePowerPointAdapter::KeepWordSize(TTextRange& ARange, TPdfText& AText) {
  const TTextRanges& ranges = FTextShape->TextRanges();
  // Compares the sizes the PDF gives, not the fitted ones, which may differ between pieces of one
  // word.
  if (ranges.Count() < 2 || std::fabs(AText.FFontSize - FLastFontSize) > 0.01) return;
  TTextShapeFont& before = ranges.GetItem(ranges.Count() - 2)->Font();
  if (before.GetName() != ARange.Font().GetName()) return;
  // The smaller size wins, as the larger could make its neighbour too wide: pieces fitted to 11
  // and 10 both get 10.
  const int32_t size = std::min(before.GetSize(), ARange.Font().GetSize());
  before.SetSize(size);
  ARange.Font().SetSize(size);
}

void TNativePowerPointAdapter::InsertWordArt(TPdfText& AText) {
  if (!FCurrentSlide) return;
  const TPdfRect rect = Normalized(AText.GetDimRect());
  const float left = static_cast<float>(rect.Left), top = static_cast<float>(rect.Top);
  const float w = static_cast<float>(rect.Right - rect.Left), h = static_cast<float>(rect.Bottom - rect.Top);
  // PDF text render modes 4 to 7 repeat 0 to 3 with clipping added. Modes 3 and 7 neither fill nor
  // stroke, so the shape gets no colour for either.
  const int32_t mode = AText.FTextRender % 8;
  const bool filled = mode == 0 || mode == 4 || mode == 2 || mode == 6;
  const bool stroked = mode == 1 || mode == 5 || mode == 2 || mode == 6;
  const TPdfFontInfo& info = AText.FFontInfo;
  // Right-to-left words read as the shape draws them, which it lays out from left to right.
  UnicodeString shown = AText.GetAsUnicodeText();
  ToDrawingOrder(shown);
  const UnicodeString family =
      info.GetWinFontName().empty()
          ? UnicodeString()
          : FRunFonts.Describe(info.FFont.get(), info.GetWinFontName(), info.FFontStyles).ReaderFamily();
  TWordArtShape* shape =
      FCurrentSlide->GetShapes().AddWordArt(shown, family, AText.FFontSize, left, top, left + w, top + h);
  if (filled) {
    shape->Fill().SetForegroundColor(info.FColor.RGB);
    if (info.FFillOpacity != 1.0) shape->Fill().SetOpacity(info.FFillOpacity);
  } else {
    shape->Fill().SetForegroundColor(clNone);
  }
  if (stroked) {
    shape->SetLineWidth(info.FOutlineWidth);
    shape->SetLineColor(info.FOutlineColor.RGB);
    if (info.FStrokeOpacity != 1.0) shape->SetLineOpacity(info.FStrokeOpacity);
  } else {
    shape->SetLineColor(clNone);
  }
}

void TNativePowerPointAdapter::InsertPicture(TPdfImage& AImage) {
  if (!FCurrentSlide) return;
  TBitmap32 bitmap;
  if (!AImage.GetBitmap(bitmap)) return;
  const TPdfImageParams& params = AImage.GetImageParams();
  const TPdfTransformParams& transform = params.GetTransformParams();
  int32_t n = static_cast<int32_t>(std::trunc(FPageRotation + transform.GetRotation() + 0.5));
  // A mirrored image turns the other way: 30 degrees becomes -30, then 330.
  if (transform.GetFlipX() || transform.GetFlipY()) n = -n;
  n = Degrees0To359(n);
  const bool simple = transform.GetTransformType() == TTransformParamsType::ttSimpleTransform;
  TPdfRect bounds;
  if (params.GetIsBackground() || !simple) {
    bounds = {AImage.FBounds.Left, AImage.FBounds.Top, AImage.FBounds.Right, AImage.FBounds.Bottom};
  } else {
    // Nearer to a quarter turn than to upright, width and height change places: 90 and 270 do, 45
    // and 180 do not.
    const bool exchanged = (n >= 46 && n <= 135) || (n >= 226 && n <= 315);
    const int32_t device_rotation = FDeviceTransformParams ? FDeviceTransformParams->GetRotation() : 0;
    bounds = AdjustBoundsForCenterRotation(FDeviceTransformParams, device_rotation, transform, AImage.GetDimRect(),
                                           exchanged);
  }
  // JPEG has no alpha channel, so a bitmap that uses one goes in as PNG, as do very large ones and
  // those that were not JPEG in the PDF.
  const bool jpeg = params.GetImageFormat() == TPdfImageFormat::pifJPEG &&
                    !SystemPlatform().IsLargeSize(bitmap.GetWidth(), bitmap.GetHeight()) && !AlphaChannelUsed(&bitmap);
  TShapes& shapes = FCurrentSlide->GetShapes();
  const auto l = static_cast<float>(bounds.Left), t = static_cast<float>(bounds.Top);
  const auto r = static_cast<float>(bounds.Right), b = static_cast<float>(bounds.Bottom);
  TPictureShape* picture = jpeg ? shapes.AddJPEGFromBitmap(&bitmap, l, t, r, b) : shapes.AddPNGFromBitmap(&bitmap, l, t, r, b);
  // Other transforms keep the image's own bounds and get neither rotation nor flips.
  if (!simple) return;
  // The shape's angle runs opposite to n: 90 becomes 270, and 0 gives 360, which wraps back to 0.
  picture->SetRotation(Degrees0To359(360 - n));
  picture->SetFlipVertical(transform.GetFlipY());
  picture->SetFlipHorizontal(transform.GetFlipX());
}

void TNativePowerPointAdapter::InsertMediaClip(const UnicodeString& AFileName, const TPdfRect& ARect) {
  if (!FCurrentSlide) return;
  const TPdfRect rect = Normalized(ARect);
  TPictureShape* clip = FCurrentSlide->GetShapes().AddMediaObject(
      AFileName, static_cast<float>(rect.Left), static_cast<float>(rect.Top), static_cast<float>(rect.Right - rect.Left),
      static_cast<float>(rect.Bottom - rect.Top));
  clip->SetAlternativeText(AFileName);
}

void TNativePowerPointAdapter::SetBackground(TColor AColor) {
  if (FCurrentSlide) FCurrentSlide->SetBackgroundColor(AColor);
}

}  // namespace vl::ppt
