#pragma once
// The ".ppt" filer: a compound file with the streams "Current User", "PowerPoint Document", the two
// summary property sets and, only with pictures, "Pictures".
#include "PPT.Presentation.h"

namespace vl::ppt {

class TPowerPointPPTFiler : public TCustomPresentationFiler {
 public:
  using TCustomPresentationFiler::TCustomPresentationFiler;
  // Reads a presentation of one user edit.
  void LoadFromFile(const UnicodeString& AFileName) override;
  // Raises "Document atom not found" without one; an existing file of the name is replaced.
  void SaveToFile(const UnicodeString& AFileName, bool AEmbedFonts) override;
};

}  // namespace vl::ppt
