/*
 * Declares the two pattern kinds and the colour space that lets a pattern be used as a colour.
 * Both pattern classes plug into TPSCustomPattern by overriding DoParse and DoCopy, and keep what
 * they read in public fields. The raw pointers in these classes do not own their targets;
 * ownership, where there is any, sits in a private unique_ptr beside them. Code that replaces such
 * a pointer must therefore keep its target alive by other means.
 */
#pragma once
// Tiling and shading patterns, and the Pattern colour space.
#include "pdf/colour/PsColorSpace.h"

namespace vl {

class TPdfStream;

enum class TPsPaintType : uint8_t { ptColoredPattern, PtUncoloredPattern };

class TPSTilingPattern : public TPSCustomPattern {
 public:
  TPSTilingPattern() : TPSCustomPattern(TPsPatternType::ptTilingPattern) {}
  const TCTM& GetMatrix() const { return FMatrix; }

  TPsPaintType FPaintType = TPsPaintType::ptColoredPattern;
  int32_t FTilingType = 0;
  // Set from the "BBox" array only when that has four elements, so FBBoxArray can be non-null
  // while this still holds its default.
  TBounds FBBox;
  TPdfArray* FBBoxArray = nullptr;
  // Both stay 0 when the dictionary gives no usable step, so code that divides by them has to test
  // for 0.
  double FXStep = 0, FYStep = 0;
  TPdfDictionary* FResources = nullptr;
  // The identity, which also stands in when "Matrix" is missing or does not have six elements.
  TCTM FMatrix{1, 0, 0, 1, 0, 0};
  TPdfStream* FContentStream = nullptr;

 protected:
  void DoParse(TPdfBaseObject* APatternObj, const TAddShadingResourceCB& AddShadingResourceCB,
               const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  std::unique_ptr<TPSCustomPattern> DoCopy() const override;
};

class TPSShadingPattern : public TPSCustomPattern {
 public:
  TPSShadingPattern() : TPSCustomPattern(TPsPatternType::ptShadingPattern) {}
  const TCTM& GetMatrix() const { return FMatrix; }
  TColor GetBackgroundColor() const { return FBackgroundColor; }
  TPsCustomShading* GetShading() const { return FShading; }

  TPsCustomColorSpace* FColorSpace = nullptr;
  TColor FBackgroundColor = clNone;
  TCTM FMatrix{1, 0, 0, 1, 0, 0};
  // Belongs to the resource manager, or to this pattern when it is a copy.
  TPsCustomShading* FShading = nullptr;

 protected:
  void DoParse(TPdfBaseObject* APatternObj, const TAddShadingResourceCB& AddShadingResourceCB,
               const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  std::unique_ptr<TPSCustomPattern> DoCopy() const override;

 private:
  // Filled by DoCopy only. FShading then points to this object, so the two must change together.
  std::unique_ptr<TPsCustomShading> FOwnedShading;
};

class TPsColorSpacePattern : public TPsSpecialColorSpace {
 public:
  TPsColorSpacePattern() : TPsSpecialColorSpace(TPsColorSpaceType::cstPattern) {}
  TColor RenderColor(const TPsColor& InputColor) override;
  // Image samples take the same path as single colours.
  TColor RenderColorImage(const TPsColor& InputColor) override { return RenderColor(InputColor); }
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;
  TPsCustomColorSpace* GetUnderlyingColorSpace() const { return FUnderlyingColorSpace; }
  void SetUnderlyingColorSpace(TPsCustomColorSpace* Value);

  // Writing this field directly leaves the component count unchanged; SetUnderlyingColorSpace
  // updates both.
  TPsCustomColorSpace* FUnderlyingColorSpace = nullptr;

 protected:
  void AssignTo(TPsCustomColorSpace* Target) override;
  int32_t DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  bool DoIsEqual(const TPsCustomColorSpace* Other) override;
  void DoGetDefaultColor(TPsColor& AColor) override;
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
  TPsCustomColorSpace* DoGetBaseColorSpace() override {
    // Asks the underlying space for its own base, so nested spaces are followed down and not just
    // one level.
    return FUnderlyingColorSpace ? FUnderlyingColorSpace->GetBaseColorSpace() : nullptr;
  }

 private:
  // Given to NestedColorSpace by DoParse. When it holds a space, FUnderlyingColorSpace is only a
  // view of it.
  std::unique_ptr<TPsCustomColorSpace> FOwnedUnderlying;
};

// The factory behind CreatePattern: PatternType 1 or 2, else nothing.
std::unique_ptr<TPSCustomPattern> CreatePsPattern(TPdfBaseObject* AObject, const TAddShadingResourceCB& AddShadingResourceCB,
                                                  const TAddColorSpaceResourceCB& AddColorSpaceResourceCB);

}  // namespace vl
