/*
 * Recognises text with Tesseract and hands the words, lines and regions to the base class. Both
 * DoExecute variants check the language, pack the image to one bit per pixel and enter ProcessOcr,
 * which sets up an API handle and starts a TOcrThread on it. While that thread runs, the two sides
 * talk only through the thread object's atomic fields. The calling thread reads results from the
 * handle only after FTerminated is set, since the worker uses the same handle until then.
 */
#include "ImageOcr.Tesseract.h"

#include <chrono>
#include <memory>

#include "TesseractUtils.h"
#include "platform/IncrementalWindowsBitmap.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_System.Platform.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Also the longest pause before a cancel request or the end of the worker is noticed.
constexpr auto kPollInterval = std::chrono::milliseconds(200);

// Takes the red byte as the brightness, which is enough for a grey or black-and-white image; 128
// and above sets the bit. A width of 10 gives 2 bytes per row, and a white pixel at x = 9 sets
// 0x40 in the second byte. The padding bits stay 0.
std::vector<uint8_t> PackedRows(const TColor32* APixels, int32_t AWidth, int32_t AHeight) {
  const size_t rowBytes = (static_cast<size_t>(AWidth) + 7) / 8;
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(AHeight), 0);
  for (int32_t y = 0; y < AHeight; ++y)
    for (int32_t x = 0; x < AWidth; ++x)
      if (((APixels[static_cast<size_t>(y) * AWidth + x] >> 16) & 0xFF) >= 128)
        rows[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return rows;
}

// The API handle, ended and deleted on every way out.
struct TApi {
  const TTesseractFunctions& F;
  TessBaseAPI* Handle;
  explicit TApi(const TTesseractFunctions& AFunctions) : F(AFunctions), Handle(AFunctions.Create()) {}
  ~TApi() {
    F.End(Handle);
    F.Delete(Handle);
  }
};

// The library allocated the string, so it must also free it; the copy is made before that. Null
// gives an empty text.
std::string TakeText(const TTesseractFunctions& F, char* AText) {
  std::string text = AText ? AText : "";
  if (AText) F.DeleteText(AText);
  return text;
}

// The coordinates start at zero, so a call that writes nothing yields an empty box rather than
// random values.
TFloatRect Box(const TTesseractFunctions& F, const TessResultIterator* AIterator, TessPageIteratorLevel ALevel) {
  int l = 0, t = 0, r = 0, b = 0;
  F.PageIteratorBoundingBox(F.ResultIteratorGetPageIteratorConst(AIterator), ALevel, &l, &t, &r, &b);
  return {float(l), float(t), float(r), float(b)};
}

// Every element of the level, in reading order, handed to AVisit.
template <typename Visit>
void EachElement(const TTesseractFunctions& F, TessBaseAPI* AApi, TessPageIteratorLevel ALevel, Visit AVisit) {
  TessResultIterator* it = F.GetIterator(AApi);
  if (!it) return;
  // The iterator already stands on the first element when it is created, so the visit comes before
  // the first step. Stepping first would skip that element.
  do AVisit(it);
  while (F.ResultIteratorNext(it, ALevel));
  F.ResultIteratorDelete(it);
}

// Needs a handle whose recognition has finished and which has not been ended yet. Each level gets
// an iterator of its own, because one pass uses its iterator up.
TOcrResult CollectResult(const TTesseractFunctions& F, TessBaseAPI* AApi, std::string AText) {
  TOcrResult result;
  result.Text = std::move(AText);
  result.Confidence = F.MeanTextConf(AApi);
  EachElement(F, AApi, tesseract::RIL_WORD, [&](TessResultIterator* it) {
    TOcrResult::TWord word;
    word.Text = UTF8ToString(TakeText(F, F.ResultIteratorGetUTF8Text(it, tesseract::RIL_WORD)));
    word.Location = Box(F, it, tesseract::RIL_WORD);
    // The call fills in all attributes at once; only bold, italic and the point size are kept.
    BOOL bold = 0, italic = 0, underlined = 0, monospace = 0, serif = 0, smallcaps = 0;
    int pointsize = 0, font = 0;
    F.ResultIteratorWordFontAttributes(it, &bold, &italic, &underlined, &monospace, &serif, &smallcaps, &pointsize,
                                       &font);
    word.Bold = bold != 0, word.Italic = italic != 0, word.PointSize = pointsize;
    result.Words.push_back(std::move(word));
  });
  EachElement(F, AApi, tesseract::RIL_TEXTLINE, [&](TessResultIterator* it) { result.Lines.push_back(Box(F, it, tesseract::RIL_TEXTLINE)); });
  EachElement(F, AApi, tesseract::RIL_BLOCK, [&](TessResultIterator* it) { result.Regions.push_back(Box(F, it, tesseract::RIL_BLOCK)); });
  return result;
}

}  // namespace

TOcrThread::TOcrThread(const TTesseractFunctions& AFunctions, TessBaseAPI* AOcr) : FFunctions(AFunctions), FOcr(AOcr) {}

// A std::thread destroyed while joinable ends the program. The join blocks until recognition
// returns, and it does not request a cancel itself.
TOcrThread::~TOcrThread() {
  if (FThread.joinable()) FThread.join();
}

void TOcrThread::Start() { FThread = std::thread([this] { Execute(); }); }

// Runs on the worker thread, called by Tesseract during recognition. It publishes the progress,
// and returning true asks the engine to stop.
bool TOcrThread::OcrProgressEvent(void* AThis, int) {
  auto* self = static_cast<TOcrThread*>(AThis);
  self->FProgress = self->FFunctions.MonitorGetProgress(self->FMonitor);
  return self->FCancelOcr;
}

void TOcrThread::Execute() {
  const TTesseractFunctions& F = FFunctions;
  try {
    FMonitor = F.MonitorCreate();
    F.MonitorSetCancelFunc(FMonitor, OcrProgressEvent);
    F.MonitorSetCancelThis(FMonitor, this);
    // Tesseract reports success as 0. A cancelled run sets neither the text nor FFailed, so it can
    // be told apart from a failure.
    const bool recognised = F.Recognize(FOcr, FMonitor) == 0;
    if (recognised && !FCancelOcr) {
      FOcrText = TakeText(F, F.GetHOCRText(FOcr, 0));
      FProgress = 100;
    } else if (!FCancelOcr) {
      FFailed = true;
    }
  } catch (...) {
    // An exception leaving a thread's function would end the program, so it is turned into a flag
    // for the waiting thread.
    FProgress = 0;
    FFailed = true;
  }
  if (FMonitor) F.MonitorDelete(FMonitor);
  FMonitor = nullptr;
  // Must stay the last step: this atomic store is what makes the plain string FOcrText readable by
  // the other thread, and from here on the caller may use the handle.
  FTerminated = true;
}

TImageOcrTesseract3::TImageOcrTesseract3() { FUpsamplingDPI = 300; }

bool TImageOcrTesseract3::CheckOcrLanguageInstalled(bool& AOcrLangFail) {
  AOcrLangFail = false;
  // Without a set language the user's interface language is taken, reduced to its primary part:
  // 0x0407 becomes 0x07, dropping the regional variant.
  if (FLanguage == 0) FLanguage = SystemPlatform().GetUserUILanguage() & 0xFF;
  if (TTesseract3Utils::IsLanguageInstalled(FLanguage)) return true;
  // The language data comes from Debian's packages: nothing is asked for or downloaded.
  AOcrLangFail = true;
  RaiseStatusEvent(TranslateFormat(u"OCR-Sprachpaket \"%s\" konnte nicht geladen werden.",
                                   {TTesseract3Utils::LanguageCodeToLocale(FLanguage)}));
  return false;
}

bool TImageOcrTesseract3::DoExecute(TBitmap32& ABitmap, int32_t ADpi, bool& AOcrLangFail, bool&) {
  if (!CheckOcrLanguageInstalled(AOcrLangFail)) return false;
  return ProcessOcr(PackedRows(ABitmap.GetBits(), ABitmap.GetWidth(), ABitmap.GetHeight()), ABitmap.GetWidth(),
                    ABitmap.GetHeight(), ADpi);
}

bool TImageOcrTesseract3::DoExecute(const UnicodeString& AImageFile, int32_t ADpi, bool& AOcrLangFail, bool&) {
  if (!CheckOcrLanguageInstalled(AOcrLangFail)) return false;
  TFileStream stream(AImageFile, TFileMode::fmOpenRead);
  TIncrementalWindowsBitmap reader;
  // Top-down order makes row y of the reader row y of the buffer.
  if (!reader.InitializeRead(&stream, TIncrementalWindowsBitmapRowOrder::roTopDown)) return false;
  const int32_t width = reader.GetBitmapWidth(), height = reader.GetBitmapHeight();
  // The limit of 2^28 pixels means 1 GiB at four bytes each; 16384 x 16384 just passes. The
  // product is formed in 64 bits because it could overflow 32.
  if (width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 28)) return false;
  std::vector<TColor32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    if (!reader.Read(pixels.data() + static_cast<size_t>(y) * width, width)) return false;
  return ProcessOcr(PackedRows(pixels.data(), width, height), width, height, ADpi);
}

bool TImageOcrTesseract3::ProcessOcr(const std::vector<uint8_t>& ARows, int32_t AWidth, int32_t AHeight,
                                     int32_t AResolution) {
  if (!RaiseProgressEvent()) return false;
  const TTesseractFunctions* functions = TesseractLibrary();
  if (!functions) throw Exception(TranslateText(u"libtesseract.so.5 kann nicht geladen werden"));
  const TTesseractFunctions& F = *functions;
  const UnicodeString code = TTesseract3Utils::LanguageCodeToStr(FLanguage);
  const UnicodeString name = TTesseract3Utils::LanguageCodeToLocale(FLanguage);
  RaiseStatusEvent(TranslateFormat(u"Texterkennung mit OCR (%s) wird durchgeführt...", {name}));
  // From here on, every return or exception releases the handle through the destructor.
  TApi api(F);
  const std::string path = StringToUTF8(TTesseract3Utils::GetDataPathForLanguage(FLanguage));
  if (F.Init3(api.Handle, path.c_str(), StringToUTF8(code).c_str()) != 0)
    throw Exception(TranslateFormat(u"OCR-Sprachpaket \"%s\" konnte nicht geladen werden.", {name}));
  // The engine's diagnostics ("Detected 145 diacritics") would otherwise go to the program's stderr.
  F.SetVariable(api.Handle, "debug_file", "/dev/null");
  F.SetPageSegMode(api.Handle, tesseract::PSM_AUTO);
  // Zero bytes per pixel announces packed 1-bit data, and the row length must equal the one
  // computed in PackedRows. The resolution is set afterwards because it applies to the image just
  // given.
  F.SetImage(api.Handle, ARows.data(), AWidth, AHeight, 0, (AWidth + 7) / 8);
  F.SetSourceResolution(api.Handle, AResolution);
  RaiseStatusEvent(TranslateFormat(u"Texterkennung mit OCR (%s) wird durchgeführt...",
                                   {u"Version " + UTF8ToString(F.Version()) + u", " + name}));
  TOcrResult result;
  {
    // Declared after the API object and in an inner block, so the worker is joined before the
    // handle can be ended, on early returns as well.
    TOcrThread thread(F, api.Handle);
    thread.Start();
    if (!WaitForThread(thread)) {
      FOCRConfidence = 0;
      return false;
    }
    if (!RaiseProgressEvent()) return false;
    result = CollectResult(F, api.Handle, thread.FOcrText);
  }
  return ProcessResult(result);
}

// After a cancel the loop keeps waiting until the worker has stopped, because it may still be
// using the handle. The FCancelOcr test comes first, so the progress event and the cancel message
// are not repeated.
bool TImageOcrTesseract3::WaitForThread(TOcrThread& AThread) {
  while (!AThread.FTerminated) {
    std::this_thread::sleep_for(kPollInterval);
    if (!AThread.FCancelOcr && !RaiseProgressEvent(AThread.FProgress)) {
      RaiseStatusEvent(TranslateText(u"Warten auf Abbruch von Tesseract..."));
      AThread.FCancelOcr = true;
    }
  }
  return !AThread.FFailed && !AThread.FCancelOcr;
}

bool TImageOcrTesseract3::ProcessResult(const TOcrResult& AResult) {
  // Stored before the text is tested, so the confidence is available even when the result is
  // rejected.
  FOCRConfidence = AResult.Confidence;
  if (Trim(UTF8ToString(AResult.Text)).empty()) {
    RaiseStatusEvent(TranslateText(u"Texterkennung fehlgeschlagen: Es wurde kein Text erkannt"));
    return false;
  }
  RaiseStatusEvent(TranslateText(u"Erkannte Texte werden verarbeitet..."));
  for (const TOcrResult::TWord& word : AResult.Words) {
    if (Trim(word.Text).empty()) continue;
    TFontStyles styles;
    if (word.Bold) styles.Include(TFontStyle::fsBold);
    // The font name is fixed; only bold and the point size come from the recognition.
    RecognizedText(word.Text, word.Location, styles, word.PointSize, u"Helvetica");
  }
  for (const TFloatRect& line : AResult.Lines) AddLineBounds(line);
  for (const TFloatRect& region : AResult.Regions) AddRegionBounds(region);
  RaiseStatusEvent(TranslateText(u"Texterkennung mit OCR durchgeführt"));
  return RaiseProgressEvent();
}

}  // namespace vl
