#pragma once
// What the pages use of the content-stream object of the renderer: a stream holding the page's
// raw content. Until the renderer exists it parses nothing; the renderer's class replaces it.
#include <memory>

#include "pdf/core/PDF.Stream.h"

namespace vl {

class TPdfObjectManager;
class IFontManager;
class IPdfProgress;

class TPdfObjContentStream : public TPdfStream {
 public:
  TPdfObjContentStream(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
      : FPdfObjectManager(APdfObjectManager), FPdfFontManager(std::move(APdfFontManager)) {}

  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) { FProgress = std::move(AProgress); }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  // Drops the decoded data; it is decoded again on the next request.
  void ClearContent() {
    GetDecodedStream()->Clear();
    SetDecoded(false);
  }

 private:
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  std::shared_ptr<IPdfProgress> FProgress;
};

}  // namespace vl
