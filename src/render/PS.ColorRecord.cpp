#include "render/PS.ColorRecord.h"

#include <algorithm>
#include <bit>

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
  std::copy(AColor.Values.begin(), AColor.Values.end(), AResult.ColorValues);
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
  const auto color = std::bit_cast<uint64_t>(AColor.Values);
  const auto matches = [&](const TEntry& entry) {
    return entry.Color == color && entry.Space == AColorSpace && entry.ResourceID == AResourceID && entry.Valid;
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
  entry = {true, color, AColorSpace, AResourceID, {}};
  ConvertPsColorToPostscriptColor(AColorRenderer, AColor, AColorSpace, entry.Result, AResourceID);
  return entry.Result;
}

}  // namespace vl
