#pragma once
// The options of the PowerPoint export as plain data: the command line and the options frame set
// them, and OptionsToDevice hands them to the PowerPoint device of a conversion.
#include "export/pipeline/FormatOptions.h"
#include "platform/ExportTypes.h"

namespace vl::ppt {

class TPptOutputDevice;

class TPPTFormatOptions : public TCustomFormatOptions {
 public:
  TPptFileType FFileType = TPptFileType::pptNative;
  bool FExportImages = true;
  bool FDrawingsAsImage = false;
  int32_t FImageResolution = 100;
  bool FFontEmbedding = false;
  bool FGrayScale = false;

 protected:
  void DoInitialize() override { *this = TPPTFormatOptions(); }
};

// Sets the device from the two choices of the options frame; the file type, font embedding and grey
// scale are fixed whatever an option set says. AUseTagInfo: the settings' choice to follow the tags.
bool OptionsToDevice(bool AExportImages, bool ADrawingsAsImage, bool AUseTagInfo, TPptOutputDevice& ADevice);

// The "ppt" row of the table of output formats.
void RegisterPptExportFormat();

}  // namespace vl::ppt
