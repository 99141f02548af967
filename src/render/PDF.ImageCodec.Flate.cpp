/*
 * Draws images whose data are plain samples. DoDecodeImage first asks StreamedSamples for a reader
 * that inflates while the rows are drawn; when it gets none, it has the stream decode its whole
 * data and draws from the result. Both ways end in RenderSamples, which draws either a stencil
 * mask or an image in its colour space. A predictor is undone by the streamed reader, or is handed
 * to the image stream when the whole-data way left it over.
 */
#include "render/PDF.ImageCodec.Flate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Filters.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib.h"
#include "render/PDF.ImageStream.h"

namespace vl {

namespace {

// Runs during static initialisation, so the codec can be found without an explicit set-up call.
const bool FlateImageCodecRegistered = [] {
  RegisterImageCodec(TStreamFilter::sfFlate, CreateImageCodec<TPdfFlateImageCodec>);
  return true;
}();

// Images of rows up to this long are inflated as they are drawn; others from the whole data.
constexpr int64_t MaxStreamedRowBytes = int64_t{16} << 20;

// A failure of the streamed samples, kept apart from those of drawing them.
struct TSampleFailure {
  UnicodeString Message;
};

// The encoded bytes inflated, and predicted where the filter says so, as they are read.
class TStreamedSamples : public TByteReader {
 public:
  TStreamedSamples(const std::string& ARaw, const TPredictorParams* APredictor)
      : FInflater(reinterpret_cast<const uint8_t*>(ARaw.data()), ARaw.size()) {
    // FPredicted reads from FInflater, which is therefore declared before it and destroyed after
    // it.
    if (APredictor) FPredicted.emplace(FInflater, *APredictor);
  }
  size_t Read(uint8_t* ABytes, size_t ACount) override {
    try {
      return FPredicted ? FPredicted->Read(ABytes, ACount) : FInflater.Read(ABytes, ACount);
    } catch (const Exception& error) {
      // TSampleFailure is not an Exception, so DoDecodeImage catches bad data here while an
      // Exception raised by the drawing passes on to its caller.
      throw TSampleFailure{error.Message()};
    }
  }

 private:
  TFlateReader FInflater;
  std::optional<TPredictorReader> FPredicted;
};

bool IsNumber(TPdfArray& AArray, int32_t AIndex, double AValue) {
  double value = 0;
  return NumberAt(&AArray, AIndex, value) && value == AValue;
}

}  // namespace

void TPdfFlateImageCodec::FlateDecodeProgress(TStream* ASender) {
  if (!ASender || !FProgress) return;
  const int64_t size = ASender->GetSize();
  // An empty stream would make the division below divide by zero.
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
  // A Predictor of 15 gives 15 for an inline image and 0 for an XObject; 2 gives 2 for both.
  return FIsInline || predictor == 2 ? predictor : 0;
}

bool TPdfFlateImageCodec::DoDecodeImage() {
  if (std::unique_ptr<TByteReader> samples = StreamedSamples()) {
    try {
      // No predictor value is set on this way, since TStreamedSamples has applied it already.
      TPdfImageStream image(*samples, FBitmap->GetWidth());
      return RenderSamples(image);
    } catch (const TSampleFailure& failure) {
      ReportDecodeFailure(failure.Message);
      return false;
    }
  }
  TPdfStreamFilterList* filters = FPdfStream->GetFilterList();
  TStreamProgressEvent progress;
  if (filters && filters->HasFilter(TStreamFilter::sfFlate))
    progress = [this](TStream* ASender) { FlateDecodeProgress(ASender); };
  try {
    FPdfStream->DecodeStream(true, progress);
    // A failure can arrive as a last error or as an exception. The first is raised as an error
    // event, the second only as a status.
    if (!FPdfStream->GetLastError().empty()) {
      CodecError(Format(u"Fehler beim Anzeigen einer Grafik (%s).", {FPdfStream->GetLastError()}), TStreamFilter::sfFlate);
      return false;
    }
  } catch (const Exception& error) {
    ReportDecodeFailure(error.Message());
    return false;
  }
  TPdfImageStream image(*FPdfStream->GetDecodedStream(), FBitmap->GetWidth());
  image.SetPredictorValue(RemainingPredictor());
  return RenderSamples(image);
}

void TPdfFlateImageCodec::ReportDecodeFailure(const UnicodeString& AMessage) {
  FProgress->RaiseStatusDetailEvent(TranslateFormat(u"Fehler beim Anzeigen einer Grafik (%s).", {AMessage}));
}

std::unique_ptr<TByteReader> TPdfFlateImageCodec::StreamedSamples() {
  if (FIsInline || !FColorSpace || FPdfStream->GetDecoded() || FPdfStream->GetLength() == 0) return nullptr;
  // The raw bytes go straight to the inflater below, so they have to be decrypted before.
  FPdfStream->DecryptStream();
  TPdfStreamFilterList* filters = FPdfStream->GetFilterList();
  if (!filters || filters->GetCount() != 1 || filters->GetFilter(0)->GetFilterType() != TStreamFilter::sfFlate)
    return nullptr;
  const TPredictorParams predictor = TPdfStream::PredictorParams(filters->GetFilter(0)->GetDecodeParams());
  // At least one component and one bit are assumed, so the row length is not zero for a missing
  // value.
  const int32_t n = std::max(ImageComponents(FColorSpace), 1), bits = std::max(FBitsPerComponent, 1);
  // Rounded up to whole bytes, in 64 bits: 10 pixels of one 1-bit component give (10 + 7) / 8 = 2
  // bytes.
  const int64_t rowBytes = (int64_t{FBitmap->GetWidth()} * n * bits + 7) / 8;
  if (rowBytes > MaxStreamedRowBytes) return nullptr;
  // Predictor 1 means no prediction, so the inflated bytes are then used directly.
  return std::make_unique<TStreamedSamples>(FPdfStream->GetPdfStream()->Data(),
                                            predictor.Predictor != 1 ? &predictor : nullptr);
}

bool TPdfFlateImageCodec::RenderSamples(TPdfImageStream& AImage) {
  PrepareImageStream(AImage);
  if (FMaskType == TMaskType::mtStencil && FBitsPerComponent == 1 && FColorSpace &&
      FColorSpace->GetColorSpaceType() == TPsColorSpaceType::cstDeviceGray) {
    TPdfArray* decode = ImageDecodeArray();
    // Only a Decode array beginning with exactly 1 and 0 inverts the mask; a missing, short or
    // different one leaves it as it is.
    const bool inverted = decode && decode->GetCount() >= 2 && IsNumber(*decode, 0, 1) && IsNumber(*decode, 1, 0);
    return CheckRenderedRows(AImage.RenderImageStencilMask(*FBitmap, inverted), TStreamFilter::sfFlate);
  }
  // Only the whole-data way can get here without a space, as StreamedSamples refuses such an
  // image.
  if (!FColorSpace)
    throw Exception(TranslateText(u"Farbraum nicht zugewiesen: \r\nDictionary-Daten:\r\n") +
                    FPdfStream->GetDictionary()->GetAsString());
  return RenderImageStream(AImage, FColorSpace, FBitsPerComponent, TStreamFilter::sfFlate);
}

}  // namespace vl
