#pragma once
// The OCR engine over Tesseract's C interface: the prepared 1-bit image is recognised on a thread
// of its own while the calling thread polls it every 200 ms, forwards its progress and passes a
// cancel request on; the words, lines and regions then go to the framework.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "CustomImageOcr.h"
#include "TesseractLibrary.h"

namespace vl {

// What one recognition found, in image pixels.
struct TOcrResult {
  struct TWord {
    UnicodeString Text;
    TFloatRect Location;
    bool Bold = false;
    bool Italic = false;
    int32_t PointSize = 0;
  };
  std::string Text;  // the page in hOCR form
  int32_t Confidence = 0;
  std::vector<TWord> Words;
  std::vector<TFloatRect> Lines, Regions;
};

class TOcrThread {
 public:
  TOcrThread(const TTesseractFunctions& AFunctions, TessBaseAPI* AOcr);
  ~TOcrThread();
  TOcrThread(const TOcrThread&) = delete;
  TOcrThread& operator=(const TOcrThread&) = delete;

  void Start();

  std::string FOcrText;  // read only once FTerminated is seen
  std::atomic<bool> FCancelOcr{false};
  std::atomic<int32_t> FProgress{0};
  std::atomic<bool> FFailed{false};
  std::atomic<bool> FTerminated{false};

 private:
  void Execute();
  static bool OcrProgressEvent(void* AThis, int AWords);

  const TTesseractFunctions& FFunctions;
  TessBaseAPI* FOcr;  // not owned
  ETEXT_DESC* FMonitor = nullptr;
  std::thread FThread;
};

class TImageOcrTesseract3 : public TCustomImageOcr {
 public:
  TImageOcrTesseract3();

  // The blank test, then the words (blank ones skipped, bold kept as the only style), lines and
  // regions; false for a blank text.
  bool ProcessResult(const TOcrResult& AResult);
  // False, with the language-failure flag set, when the language's data is missing.
  bool CheckOcrLanguageInstalled(bool& AOcrLangFail);

 protected:
  bool DoExecute(TBitmap32& ABitmap, int32_t ADpi, bool& AOcrLangFail, bool& AHasRotatedOCRImages) override;
  bool DoExecute(const UnicodeString& AImageFile, int32_t ADpi, bool& AOcrLangFail,
                 bool& AHasRotatedOCRImages) override;

 private:
  // Rows of packed bits, 1 for white, most significant bit first.
  bool ProcessOcr(const std::vector<uint8_t>& ARows, int32_t AWidth, int32_t AHeight, int32_t AResolution);
  bool WaitForThread(TOcrThread& AThread);
};

}  // namespace vl
