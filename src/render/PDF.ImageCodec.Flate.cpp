#include "render/PDF.ImageCodec.Flate.h"

#include <algorithm>
#include <cmath>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/colour/PsColorSpace.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "raster/RasterLib.h"
#include "render/PDF.ImageStream.h"

namespace vl {

namespace {

const bool FlateImageCodecRegistered = [] {
  RegisterImageCodec(TStreamFilter::sfFlate, CreateImageCodec<TPdfFlateImageCodec>);
  return true;
}();

bool IsNumber(TPdfArray& AArray, int32_t AIndex, double AValue) {
  double value = 0;
  return NumberAt(&AArray, AIndex, value) && value == AValue;
}

}  // namespace

void TPdfFlateImageCodec::FlateDecodeProgress(TStream* ASender) {
  if (!ASender || !FProgress) return;
  const int64_t size = ASender->GetSize();
  if (size <= 0) return;
  const double percent = std::nearbyint(static_cast<double>(ASender->GetPosition()) / static_cast<double>(size) * 100);
  FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(std::min(percent, 100.0)));
}

int32_t TPdfFlateImageCodec::RemainingPredictor() {
  TPdfStreamFilterList* filters = FPdfStream->GetFilterList();
  if (!filters || (!filters->HasFilter(TStreamFilter::sfFlate) && !filters->HasFilter(TStreamFilter::sfLZW))) return 0;
  TPdfDictionary* params = ImageDecodeParams();
  int32_t predictor = 0;
  if (!params || !params->LookupInteger(u"Predictor", predictor)) return 0;
  return FIsInline || predictor == 2 ? predictor : 0;
}

bool TPdfFlateImageCodec::DoDecodeImage() {
  TPdfStreamFilterList* filters = FPdfStream->GetFilterList();
  TStreamProgressEvent progress;
  if (filters && filters->HasFilter(TStreamFilter::sfFlate))
    progress = [this](TStream* ASender) { FlateDecodeProgress(ASender); };
  try {
    FPdfStream->DecodeStream(true, progress);
    if (!FPdfStream->GetLastError().empty()) {
      CodecError(Format(u"Fehler beim Anzeigen einer Grafik (%s).", {FPdfStream->GetLastError()}), TStreamFilter::sfFlate);
      return false;
    }
  } catch (const Exception& error) {
    FProgress->RaiseStatusDetailEvent(Format(u"Fehler beim Anzeigen einer Grafik (%s).", {error.Message()}));
    return false;
  }
  TPdfImageStream image(*FPdfStream->GetDecodedStream(), FBitmap->GetWidth());
  PrepareImageStream(image);
  image.SetPredictorValue(RemainingPredictor());
  if (FMaskType == TMaskType::mtStencil && FBitsPerComponent == 1 && FColorSpace &&
      FColorSpace->GetColorSpaceType() == TPsColorSpaceType::cstDeviceGray) {
    TPdfArray* decode = ImageDecodeArray();
    const bool inverted = decode && decode->GetCount() >= 2 && IsNumber(*decode, 0, 1) && IsNumber(*decode, 1, 0);
    return CheckRenderedRows(image.RenderImageStencilMask(*FBitmap, inverted), TStreamFilter::sfFlate);
  }
  if (!FColorSpace)
    throw Exception(u"Farbraum nicht zugewiesen: \r\nDictionary-Daten:\r\n" + FPdfStream->GetDictionary()->GetAsString());
  return RenderImageStream(image, FColorSpace, FBitsPerComponent, TStreamFilter::sfFlate);
}

}  // namespace vl
