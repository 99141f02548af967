#include "PPT.Adapter.Native.h"

#include <algorithm>
#include <cmath>

#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Text.h"
#include "export/pipeline/Output.Conversion.h"
#include "pdf/core/PDF.DictInfo.h"
#include "pdf/fonts/PDF.FontItem.h"
#include "platform/KV_System.Platform.h"
#include "platform/Vellicor.ExportUtils.h"
#include "raster/Bitmap32ImageConv.h"
#include "render/PdfImageParams.h"

namespace vl::ppt {

namespace {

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
  return {std::min(ARect.Left, ARect.Right), std::min(ARect.Top, ARect.Bottom), std::max(ARect.Left, ARect.Right),
          std::max(ARect.Top, ARect.Bottom)};
}

}  // namespace

TNativePowerPointAdapter::TNativePowerPointAdapter(TPdfDocument* ADocument)
    : TCustomPowerPointAdapter(ADocument), FNativePowerPoint(std::make_unique<TOfficePresentation>()) {}

TNativePowerPointAdapter::~TNativePowerPointAdapter() = default;

bool TNativePowerPointAdapter::NewPresentation() {
  FNativePowerPoint->NewPresentation();
  FCurrentSlide = nullptr;
  FTextShape = nullptr;
  return true;
}

void TNativePowerPointAdapter::SetDocumentInfo(TPdfDictInfo* PdfInfo, const UnicodeString& OriginalFileName) {
  TSummaryInformation& summary = FNativePowerPoint->SummaryInformation();
  summary.Title = PdfInfo ? PdfInfo->GetTitle() : UnicodeString();
  summary.Subject = PdfInfo ? PdfInfo->GetSubject() : UnicodeString();
  summary.Author = PdfInfo ? PdfInfo->GetAuthor() : UnicodeString();
  summary.KeyWords = PdfInfo ? PdfInfo->GetKeywords() : UnicodeString();
  summary.Comments = ExportComment(OriginalFileName);
}

void TNativePowerPointAdapter::SetPageDimensions(const TPdfRect& APageDim, int32_t APageRotation) {
  TCustomPowerPointAdapter::SetPageDimensions(APageDim, APageRotation);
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
  return FNativePowerPoint->Slides().Count() - 1;
}

void TNativePowerPointAdapter::InsertTextbox(const TPdfRect& ARect) {
  if (!FCurrentSlide) return;
  const TPdfRect rect = Normalized(ARect);
  const float w = static_cast<float>((rect.Right - rect.Left) * 1.1);
  const float h = static_cast<float>((rect.Bottom - rect.Top) * 1.1);
  const float left = static_cast<float>(rect.Left), top = static_cast<float>(rect.Top);
  FTextShape = FCurrentSlide->GetShapes().AddTextBox(u"", left, top, left + w, top + h);
  FTextBoxWidth = w;
  FTextShape->SetWrapMode(TTextWrapMode::wmNone);
  FTextShape->SetFitTextToShape(true);
  FTextShape->SetAnchorMode(TTextAnchorMode::amTopBaseLine);
  for (int32_t margin = 1; margin <= 4; ++margin) FTextShape->SetMargin(margin, 0);
}

void TNativePowerPointAdapter::InsertTabstop(TTabType TabType, float Position) {
  if (!FTextShape) return;
  try {
    TTextRulerAtom* ruler = FTextShape->Ruler();
    if (!ruler || ruler->TabStops().Count() >= kMaxTabStops) return;
    ruler->TabStops().Add(AlignmentOf(TabType), Position);
    // A stop beyond the box's right edge widens the box to the stop and a tenth of its width.
    float left = 0, top = 0, right = 0, bottom = 0;
    FTextShape->GetBounds(left, top, right, bottom);
    if (left + Position > right) FTextShape->SetBounds(left, top, left + Position + FTextBoxWidth * 0.1f, bottom);
  } catch (const std::exception&) {
  }
}

void TNativePowerPointAdapter::InsertTextboxText(TPdfText& AText, bool ATabBefore, float ARotation,
                                                 TSubSuperScriptType) {
  if (!FTextShape) return;
  const UnicodeString current = FTextShape->GetText();
  TTextRange* range = FTextShape->TextRange();
  if (!current.empty() && current.back() != u'\r' && current.back() != u'\n') {
    auto* ruler = FTextShape->TextboxRecord()->FindAs<TTextRulerAtom>(rtTextRulerAtom);
    const bool tab = ATabBefore && !AText.FText.empty() && ruler && ruler->TabStops().Count() > 0;
    range = FTextShape->TextRanges().Add();
    // Without a tab stop to go to, the gap is kept as a space, so that the words stay apart.
    const bool space = ATabBefore && !tab && !AText.FText.empty();
    range->SetText(tab ? u"\t" + AText.FText : (space ? u" " + AText.FText : AText.FText));
  } else if (range) {
    range->SetText(range->GetText() + AText.FText);
  }
  if (!range) return;
  TTextShapeFont& font = range->Font();
  const UnicodeString name = ReaderFontName(AText.FFontInfo);
  if (!name.empty()) {
    font.SetColor(AText.FFontInfo.FColor.RGB);
    font.SetName(name);
    font.SetSize(static_cast<int32_t>(std::trunc(AText.FFontSize + 0.5)));
    font.SetStyle(AText.FFontInfo.FFontStyles);
  } else {
    font.SetColor(0);
    font.SetName(u"Arial");
    font.SetSize(12);
    font.SetStyle({});
  }
  if (ARotation != 0) FTextShape->SetRotation(static_cast<int32_t>(std::trunc(ARotation + 0.5f)));
  if (AText.FFontInfo.FUpright) FTextShape->SetTextFlow(1);
}

// A subset's platform name is that of its extracted copy, which the presentation does not carry: a
// reader would set the text in a default font of other widths. It gets the installed font's name.
UnicodeString TNativePowerPointAdapter::ReaderFontName(const TPdfFontInfo& AFontInfo) {
  const UnicodeString& name = AFontInfo.GetWinFontName();
  if (name.empty() || !AFontInfo.GetIsSubSet()) return name;
  TPdfFontItem* item = AFontInfo.FFont->GetPdfFontItem();
  if (!item || !item->GetBaseFont()) return name;
  auto known = FReaderFontNames.find(name);
  if (known == FReaderFontNames.end())
    known = FReaderFontNames.emplace(name, InstalledFontName(*AFontInfo.FFont, item->GetBaseFont()->GetRawBaseFontname(), true))
                .first;
  return known->second;
}

void TNativePowerPointAdapter::InsertWordArt(TPdfText& AText) {
  if (!FCurrentSlide) return;
  const TPdfRect rect = Normalized(AText.GetDimRect());
  const float left = static_cast<float>(rect.Left), top = static_cast<float>(rect.Top);
  const float w = static_cast<float>(rect.Right - rect.Left), h = static_cast<float>(rect.Bottom - rect.Top);
  const int32_t mode = AText.FTextRender % 8;
  const bool filled = mode == 0 || mode == 4 || mode == 2 || mode == 6;
  const bool stroked = mode == 1 || mode == 5 || mode == 2 || mode == 6;
  const TPdfFontInfo& info = AText.FFontInfo;
  TWordArtShape* shape = FCurrentSlide->GetShapes().AddWordArt(AText.FText, info.GetWinFontName(), AText.FFontSize,
                                                               left, top, left + w, top + h);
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
  if (transform.GetFlipX() || transform.GetFlipY()) n = -n;
  n = Degrees0To359(n);
  const bool simple = transform.GetTransformType() == TTransformParamsType::ttSimpleTransform;
  TPdfRect bounds;
  if (params.GetIsBackground() || !simple) {
    bounds = {AImage.FBounds.Left, AImage.FBounds.Top, AImage.FBounds.Right, AImage.FBounds.Bottom};
  } else {
    const bool exchanged = (n >= 46 && n <= 135) || (n >= 226 && n <= 315);
    const int32_t device_rotation = FDeviceTransformParams ? FDeviceTransformParams->GetRotation() : 0;
    bounds = AdjustBoundsForCenterRotation(FDeviceTransformParams, device_rotation, transform, AImage.GetDimRect(),
                                           exchanged);
  }
  const bool jpeg = params.GetImageFormat() == TPdfImageFormat::pifJPEG &&
                    !SystemPlatform().IsLargeSize(bitmap.GetWidth(), bitmap.GetHeight()) && !AlphaChannelUsed(&bitmap);
  TShapes& shapes = FCurrentSlide->GetShapes();
  const auto l = static_cast<float>(bounds.Left), t = static_cast<float>(bounds.Top);
  const auto r = static_cast<float>(bounds.Right), b = static_cast<float>(bounds.Bottom);
  TPictureShape* picture = jpeg ? shapes.AddJPEGFromBitmap(&bitmap, l, t, r, b) : shapes.AddPNGFromBitmap(&bitmap, l, t, r, b);
  if (!simple) return;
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
