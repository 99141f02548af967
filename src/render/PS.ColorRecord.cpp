#include "render/PS.ColorRecord.h"

#include <algorithm>

#include "pdf/colour/PsColorRender.h"

namespace vl {

namespace {

const TPdfTransferFunctions kNoTransferFunctions{};

}  // namespace

void ConvertPsColorToPostscriptColor(TColorRenderer* AColorRenderer, const TPsColor& AColor,
                                     TPsCustomColorSpace* AColorSpace, TPostscriptColor& AResult,
                                     int32_t AResourceID) {
  AResult = TPostscriptColor{};
  AResult.ColorSpaceType = TColorSpaceType::csDeviceRgb;
  AResult.ResourceID = AResourceID;
  // The exported record keeps the first components only; its RGB value stands for the whole colour.
  std::copy_n(AColor.Values.begin(), std::size(AResult.ColorValues), AResult.ColorValues);
  if (!AColorSpace) return;
  AResult.RGB = AColorRenderer ? AColorRenderer->RenderColor(AColorSpace, AColor) : AColorSpace->RenderColor(AColor);
  // The two enumerations list the same kinds in the same order.
  AResult.ColorSpaceType = static_cast<TColorSpaceType>(AColorSpace->GetColorSpaceType());
  AResult.ColorComponents = AColorSpace->GetColorComponents();
}

const TPostscriptColor& TPostscriptColorCache::Convert(TColorRenderer* AColorRenderer, const TPsColor& AColor,
                                                       TPsCustomColorSpace* AColorSpace, int32_t AResourceID) {
  const TPdfTransferFunctions& transferFuncs = AColorRenderer ? AColorRenderer->FTransferFuncs : kNoTransferFunctions;
  const bool grayScale = AColorRenderer && AColorRenderer->GetGrayScale();
  if (FRenderer != AColorRenderer || FGrayScale != grayScale || FTransferFuncs != transferFuncs) {
    Clear();
    FRenderer = AColorRenderer;
    FGrayScale = grayScale;
    FTransferFuncs = transferFuncs;
  }
  const auto matches = [&](const TEntry& entry) {
    return entry.Color == AColor && entry.Space == AColorSpace && entry.ResourceID == AResourceID && entry.Valid;
  };
  if (matches(FEntries[FLastFound])) return FEntries[FLastFound].Result;
  for (size_t i = 0; i < kEntries; ++i)
    if (matches(FEntries[i])) {
      FLastFound = i;
      return FEntries[i].Result;
    }
  FLastFound = FNextReplaced;
  FNextReplaced = (FNextReplaced + 1) % kEntries;
  TEntry& entry = FEntries[FLastFound];
  entry = {true, AColor, AColorSpace, AResourceID, {}};
  ConvertPsColorToPostscriptColor(AColorRenderer, AColor, AColorSpace, entry.Result, AResourceID);
  return entry.Result;
}

}  // namespace vl
