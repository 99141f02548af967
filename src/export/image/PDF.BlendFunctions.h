#pragma once
// Compositing of row spans onto 32-bit pixels by the PDF transparency model: opacity and shape per
// pixel, a constant alpha, the sixteen blend modes, groups (isolated, knockout), backdrop removal
// and compositing onto an opaque colour. All in 16.16 fixed point.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/PdfTypes.h"
#include "raster/RasterLib.h"

namespace vl {

struct TColor32Fixed {
  TFixed R = 0;
  TFixed G = 0;
  TFixed B = 0;
  TFixed A = 0;
};

// Writes the blend of the source and the backdrop colour.
using TBlendFunction = void (*)(const TColor32Fixed& ColorS, const TColor32Fixed& ColorB, TColor32Fixed& ColorResult);

// The blend function of a mode.
TBlendFunction BlendFunctionOf(TPdfBlendMode AMode);

class TPdfBlendFunctions2 {
 public:
  TPdfBlendFunctions2();

  void SetMaxLineLength(int32_t ALength);
  int32_t GetMaxLineLength() const { return FMaxLineLength; }
  void SetBlendMode(TPdfBlendMode AMode);
  TPdfBlendMode GetBlendMode() const { return FBlendmode; }
  void SetConstantAlpha(TFixed AValue) { FConstantAlpha = AValue; }
  TFixed GetConstantAlpha() const { return FConstantAlpha; }
  void SetIsolated(bool AValue) { FIsolated = AValue; }
  bool GetIsolated() const { return FIsolated; }
  void SetKnockout(bool AValue) { FKnockout = AValue; }
  bool GetKnockout() const { return FKnockout; }

  // The first call of a kind for a span replaces its values, later ones multiply into them.
  void SetOpacityValues(const TFixed* AValues, int32_t ALength);
  void SetShapeValues(const TFixed* AValues, int32_t ALength);
  // The same with 32-bit values whose lowest byte times 256 is the value.
  void SetRasterLibOpacityValues(const uint32_t* AValues, int32_t ALength);
  void SetRasterLibShapeValues(const uint32_t* AValues, int32_t ALength);

  // Each composite consumes the values set for its span.
  void CompositeBasic(TColor32* DstLine, int32_t DstLength, TColor32 Color);
  void CompositeBasic(TColor32* DstLine, int32_t DstLength, const TColor32* SrcLine);
  void CompositeGroup(TColor32* DstLine, int32_t DstLength, TFixed* GroupAlpha, TFixed* GroupShape,
                      const TColor32* GroupBackDrop, TColor32 Color);
  void CompositeGroup(TColor32* DstLine, int32_t DstLength, TFixed* GroupAlpha, TFixed* GroupShape,
                      const TColor32* GroupBackDrop, const TColor32* SrcLine);
  void BackDropRemoval(TColor32* DstLine, int32_t DstLength, TFixed* GroupAlpha, const TColor32* GroupBackDrop);
  void CompositeGroupWithBackground(TColor32* DstLine, int32_t DstLength, TColor32 BackdropColor);

 private:
  // The pixel count of the span within the arrays, after folding in the constant alpha and shape.
  int32_t PrepareSpan(int32_t ALength, bool AKeepShape = true);
  void SetValues(std::vector<TFixed>& ATarget, bool& AHas, const TFixed* AValues, const uint32_t* ARasterValues,
                 int32_t ALength);
  TColor32Fixed Blend(const TColor32Fixed& S, const TColor32Fixed& B, TFixed AlphaB) const;
  std::pair<TColor32Fixed, TFixed> SourceWithOpacity(TColor32 Source, int32_t Index) const;
  template <typename TSource>
  void CompositeBasicSpan(TColor32* DstLine, int32_t DstLength, TSource Source);
  template <typename TSource>
  void CompositeGroupSpan(TColor32* DstLine, int32_t DstLength, TFixed* GroupAlpha, TFixed* GroupShape,
                          const TColor32* GroupBackDrop, TSource Source);
  void CompositeGroupKnockout(TColor32* DstLine, int32_t ALength, TFixed* GroupAlpha, TFixed* GroupShape,
                              const TColor32* GroupBackDrop, TColor32 Color);

  TFixed FConstantAlpha = 65536;
  std::vector<TFixed> FShapeValues;
  std::vector<TFixed> FAlphaValues;
  bool FHasAlpha = false;
  bool FHasShape = false;
  TPdfBlendMode FBlendmode = TPdfBlendMode::bmNormal;
  TBlendFunction FBlendFunction;
  bool FIsolated = false;
  bool FKnockout = false;
  int32_t FMaxLineLength = 0;
};

}  // namespace vl
