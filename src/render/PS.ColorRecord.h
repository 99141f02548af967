#pragma once
// A colour of the content as the record devices receive: its RGB value, the kind of its colour
// space and its raw components.
#include <array>
#include <cstdint>

#include "pdf/core/PDF.ColorRendererInterface.h"
#include "pdf/core/PDF.ColorServices.h"
#include "platform/ExportTypes.h"

namespace vl {

class TColorRenderer;

// The renderer (may be nil) applies the document's colour management; without it the space
// renders the colour itself. Without a space the record is black DeviceRGB.
void ConvertPsColorToPostscriptColor(TColorRenderer* AColorRenderer, const TPsColor& AColor,
                                     TPsCustomColorSpace* AColorSpace, TPostscriptColor& AResult,
                                     int32_t AResourceID);

// The last conversions, given again while renderer, its transfer functions and gray switch, colour,
// space and resource stay the same: a device converts its state colours for every piece of text, and
// text and rules often take turns between a few colours.
class TPostscriptColorCache {
 public:
  const TPostscriptColor& Convert(TColorRenderer* AColorRenderer, const TPsColor& AColor,
                                  TPsCustomColorSpace* AColorSpace, int32_t AResourceID);
  // Spaces may be freed and others made at their address.
  void Clear() { FEntries = {}; }

 private:
  struct TEntry {
    bool Valid = false;
    TPsColor Color;
    TPsCustomColorSpace* Space = nullptr;
    int32_t ResourceID = 0;
    TPostscriptColor Result;
  };
  static constexpr size_t kEntries = 8;
  // What the entries were converted with.
  TColorRenderer* FRenderer = nullptr;
  TPdfTransferFunctions FTransferFuncs{};
  bool FGrayScale = false;
  std::array<TEntry, kEntries> FEntries{};
  size_t FLastFound = 0;
  size_t FNextReplaced = 0;
};

}  // namespace vl
