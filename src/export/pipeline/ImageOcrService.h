#pragma once
// What the export driver uses of the OCR engine. The engine lives with the image export, above this
// folder, and registers itself here when the program starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Object.h"

namespace vl {

class IPdfProgress;
class TBitmap32;
class TMarkedContent;
class TPdfCustomGroupRegion;
class TPdfTextList;

// Where recognised words go and how they are numbered.
struct TImageOcrTarget {
  std::shared_ptr<IPdfProgress> Progress;
  int32_t Language = 0;                          // the OCR language id; 0 for the user-interface language
  TPdfTextList* TextList = nullptr;              // not owned
  TMarkedContent* MarkedContent = nullptr;       // not owned
  TPdfCustomGroupRegion* GroupRegion = nullptr;  // not owned
  int32_t SideRotation = 0;                      // the page's rotation
  std::function<void(TObject* Sender, int32_t& Value)> OnGetZOrder;
};

class TImageOcrService {
 public:
  virtual ~TImageOcrService() = default;
  // The engine's library loads.
  virtual bool IsInstalled() = 0;
  // The language id of an engine language code ("eng", "deu"); 0 for a code the engine does not know.
  virtual int32_t LanguageOfCode(const std::string& ACode) = 0;
  // Recognises the bitmap's words into the target's text list, placed within ADestinationBounds
  // (left, top, right, bottom on the page); sets AOcrLangFail when the language data is missing.
  // True when text was added.
  virtual bool Execute(const TImageOcrTarget& ATarget, TBitmap32& ABitmap, const TBounds& ADestinationBounds,
                       bool& AOcrLangFail) = 0;
};

// Installs the engine and returns the one it replaces (tests put a stand-in in its place).
std::shared_ptr<TImageOcrService> SetImageOcrService(std::shared_ptr<TImageOcrService> AService);
// The installed engine, or none.
std::shared_ptr<TImageOcrService> ImageOcrService();
// An engine is installed and its library loads.
bool ImageOcrInstalled();

}  // namespace vl
