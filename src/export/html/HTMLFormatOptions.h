#pragma once
// The options of the HTML and e-book exports as plain data, shared by both formats: the option
// frames edit them, the command line sets them, and OptionsToDevice hands them to a device.
#include <cstdint>

#include "HTMLTypes.h"
#include "export/pipeline/FormatOptions.h"

namespace vl {

class THTMLOutputDevice;

class THTMLFormatOptions : public TCustomFormatOptions {
 public:
  THTMLStandard FStandard = THTMLStandard::dtHTML401;
  THTMLImageFormat FImageFormat = THTMLImageFormat::himPNG;
  THtmlOutlineMode FOutlineMode = THtmlOutlineMode::omThumbs;
  bool FFontEmbedding = true;
  bool FPageBorder = true;
  int32_t FPageDPI = 72;

 protected:
  void DoInitialize() override { *this = THTMLFormatOptions(); }
};

// The resolutions the frames offer.
inline constexpr int32_t kHTMLPageResolutions[] = {72, 96, 100, 300, 600};

// The frames' set-up of a device: the standard for HTML only (AHTMLFrame; a stored e-book or unknown
// standard gives HTML 4.01), the image format, navigation, font embedding, the page border always on,
// the scale of the resolution (72 dpi for one the frames do not offer) and the structure analysis.
bool OptionsToDevice(const THTMLFormatOptions& AOptions, bool AHTMLFrame, bool AUseTagInfo,
                     THTMLOutputDevice& ADevice);

// The rows "html" and "epub" of the table of output formats.
void RegisterHTMLExportFormats();

}  // namespace vl
