#pragma once
// The document's font manager as the PDF core sees it: held and passed on to the objects that
// need it. The font subsystem implements it; until then the stand-in below keeps nothing.
#include <memory>

namespace vl {

class TPdfObjectManager;
class IPdfProgress;

class IFontManager {
 public:
  virtual ~IFontManager() = default;
  virtual void SetPdfObjectManager(TPdfObjectManager* /*APdfObjectManager*/) {}
  virtual void SetProgress(std::shared_ptr<IPdfProgress> /*AProgress*/) {}
  // Drops the cached fonts of the document; may raise.
  virtual void ClearCache() {}
  // Whether display codes avoid the Unicode ranges that Word shows badly.
  virtual bool GetCheckMsWordUnicodeRanges() const { return false; }
};

inline std::shared_ptr<IFontManager> CreatePdfFontManager() { return std::make_shared<IFontManager>(); }

}  // namespace vl
