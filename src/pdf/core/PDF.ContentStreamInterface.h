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
  // The managers serve the renderer's parser, which this stand-in does not have.
  TPdfObjContentStream(TPdfObjectManager* /*APdfObjectManager*/, std::shared_ptr<IFontManager> /*APdfFontManager*/) {}

  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) { FProgress = std::move(AProgress); }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  // Drops the decoded data; it is decoded again on the next request.
  void ClearContent() {
    GetDecodedStream()->Clear();
    SetDecoded(false);
  }

 private:
  std::shared_ptr<IPdfProgress> FProgress;
};

}  // namespace vl
