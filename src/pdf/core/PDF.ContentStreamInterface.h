#pragma once
// What the pages use of the content-stream object of the renderer: a stream holding the page's
// content and, once the renderer has registered its factory, the commands parsed from it. Without
// a factory the stand-in below holds the raw content and parses nothing.
#include <functional>
#include <memory>
#include <vector>

#include "pdf/core/PDF.Stream.h"

namespace vl {

class TPdfObjectManager;
class IFontManager;
class IPdfProgress;
class TPSObjectList;

class TPdfCustomContentStream : public TPdfStream {
 public:
  virtual void SetProgress(std::shared_ptr<IPdfProgress> AProgress) { FProgress = std::move(AProgress); }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  // Drops the decoded data; it is decoded again on the next request.
  virtual void ClearContent() {
    GetDecodedStream()->Clear();
    SetDecoded(false);
  }
  // The parsed commands, parsed on the first request; nothing without a parser.
  virtual TPSObjectList* GetPostScriptList() { return nullptr; }
  // A "BDC" with that tag whose properties have that Type and Subtype (names compared exactly).
  virtual bool HasMarkedContentSequence(const UnicodeString& /*ATagName*/, const UnicodeString& /*AType*/,
                                        const UnicodeString& /*ASubType*/) {
    return false;
  }
  // The text of every parsed command, one entry per command.
  virtual std::vector<UnicodeString> GetCommandTexts() { return {}; }

 protected:
  std::shared_ptr<IPdfProgress> FProgress;
};

using TContentStreamFactory = std::function<std::unique_ptr<TPdfCustomContentStream>(
    TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)>;

inline TContentStreamFactory& ContentStreamFactory() {
  static TContentStreamFactory factory;
  return factory;
}

// Filled by the renderer at start-up.
inline void RegisterContentStreamFactory(TContentStreamFactory AFactory) {
  ContentStreamFactory() = std::move(AFactory);
}

// The registered class, else the stand-in.
inline std::unique_ptr<TPdfCustomContentStream> CreateContentStream(TPdfObjectManager* APdfObjectManager,
                                                                    std::shared_ptr<IFontManager> APdfFontManager) {
  if (const TContentStreamFactory& factory = ContentStreamFactory())
    return factory(APdfObjectManager, std::move(APdfFontManager));
  return std::make_unique<TPdfCustomContentStream>();
}

}  // namespace vl
