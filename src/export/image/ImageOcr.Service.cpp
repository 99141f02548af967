// The Tesseract engine as the OCR engine of exports.
#include "ImageOcr.Tesseract.h"
#include "TesseractUtils.h"
#include "export/pipeline/ImageOcrService.h"
#include "platform/KV_Strings.h"

namespace vl {

namespace {

// Adapts the engine to the interface the exports call. It has no fields, so nothing carries over
// from one call to the next.
class TTesseractOcrService : public TImageOcrService {
 public:
  bool IsInstalled() override { return TTesseract3Utils::IsTesseract3Installed(); }
  int32_t LanguageOfCode(const std::string& ACode) override {
    return TTesseract3Utils::LanguageOfCode(UTF8ToString(ACode));
  }
  bool Execute(const TImageOcrTarget& ATarget, TBitmap32& ABitmap, const TBounds& ADestinationBounds,
               bool& AOcrLangFail) override {
    // A new engine for each image: language, confidence and targets start fresh, and the target's
    // settings have to be in place before Execute.
    TImageOcrTesseract3 engine;
    engine.SetProgress(ATarget.Progress);
    engine.FBaseProcess = TBaseProcess::bpRender;
    engine.FLanguage = ATarget.Language;
    engine.FTextList = ATarget.TextList;
    engine.FMarkedContent = ATarget.MarkedContent;
    engine.FGroupRegion = ATarget.GroupRegion;
    engine.FSideRotation = ATarget.SideRotation;
    engine.FOnGetZOrder = ATarget.OnGetZOrder;
    return engine.Execute(ABitmap, ADestinationBounds, AOcrLangFail);
  }
};

// Registers the service during static initialisation, before anything calls it by name. The
// constant exists only so that its initialiser runs.
const bool TesseractOcrServiceInstalled = [] {
  SetImageOcrService(std::make_shared<TTesseractOcrService>());
  return true;
}();

}  // namespace

}  // namespace vl
