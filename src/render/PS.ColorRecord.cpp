#include "render/PS.ColorRecord.h"

#include <algorithm>

#include "pdf/colour/PsColorRender.h"

namespace vl {

void ConvertPsColorToPostscriptColor(TColorRenderer* AColorRenderer, const TPsColor& AColor,
                                     TPsCustomColorSpace* AColorSpace, TPostscriptColor& AResult,
                                     int32_t AResourceID) {
  AResult = TPostscriptColor{};
  AResult.ColorSpaceType = TColorSpaceType::csDeviceRgb;
  AResult.ResourceID = AResourceID;
  std::copy(AColor.Values.begin(), AColor.Values.end(), AResult.ColorValues);
  if (!AColorSpace) return;
  AResult.RGB = AColorRenderer ? AColorRenderer->RenderColor(AColorSpace, AColor) : AColorSpace->RenderColor(AColor);
  // The two enumerations list the same kinds in the same order.
  AResult.ColorSpaceType = static_cast<TColorSpaceType>(AColorSpace->GetColorSpaceType());
  AResult.ColorComponents = AColorSpace->GetColorComponents();
}

}  // namespace vl
