#pragma once
// A colour of the content as the record devices receive: its RGB value, the kind of its colour
// space and its raw components.
#include <cstdint>

#include "pdf/core/PDF.ColorServices.h"
#include "platform/ExportTypes.h"

namespace vl {

class TColorRenderer;

// The renderer (may be nil) applies the document's colour management; without it the space
// renders the colour itself. Without a space the record is black DeviceRGB.
void ConvertPsColorToPostscriptColor(TColorRenderer* AColorRenderer, const TPsColor& AColor,
                                     TPsCustomColorSpace* AColorSpace, TPostscriptColor& AResult,
                                     int32_t AResourceID);

}  // namespace vl
