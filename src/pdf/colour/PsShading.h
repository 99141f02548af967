#pragma once
// Shadings: the common part, axial, radial and function-based shadings, and the factory.
#include <vector>

#include "pdf/core/PDF.ColorServices.h"
#include "platform/KV_GraphicTypes.h"

namespace vl {

using TShadingCoords = std::vector<float>;
using TDomainArray = std::array<double, 4>;

class TPSAxialShading : public TPsCustomShading {
 public:
  TPSAxialShading() : TPSAxialShading(TPsShadingType::stAxial) {}
  ~TPSAxialShading() override;

  TShadingCoords FCoords;
  double FDomain0 = 0, FDomain1 = 1;
  bool FExtend0 = false, FExtend1 = false;
  std::unique_ptr<TPdfCustomFunction> FFunction;

 protected:
  explicit TPSAxialShading(TPsShadingType AType) : TPsCustomShading(AType) {}
  void DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  void DoGetColor(TPsColor& AColor, float t) override;
  std::unique_ptr<TPsCustomShading> DoCopy() override;
  // The function's byte path on one input byte.
  void ColorOfByte(TPsColor& AColor, uint8_t AInput);
  void CopyAxialInto(TPSAxialShading& ATarget) const;
};

class TPSRadialShading : public TPSAxialShading {
 public:
  TPSRadialShading() : TPSAxialShading(TPsShadingType::stRadial) {}

 protected:
  void DoGetColor(TPsColor& AColor, float t) override;
  std::unique_ptr<TPsCustomShading> DoCopy() override;
  bool DoGetShadingGeometryBBox(TBounds& ABounds) override;
};

class TPSFunctionShading : public TPsCustomShading {
 public:
  TPSFunctionShading() : TPsCustomShading(TPsShadingType::stFunction) {}
  ~TPSFunctionShading() override;
  const TDomainArray& GetDomain() const { return FDomain; }
  TPsColor GetColor(double X, double Y);
  using TPsCustomShading::GetColor;

  std::vector<std::unique_ptr<TPdfCustomFunction>> FFunctionList;
  TDomainArray FDomain{0, 1, 0, 1};
  TCTM FMatrix{1, 0, 0, 1, 0, 0};

 protected:
  void DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  void DoGetColor(TPsColor& AColor, float) override { AColor = TPsColor{}; }
  std::unique_ptr<TPsCustomShading> DoCopy() override;
};

// The union of two boxes.
void GetMaximumBounds(const TBounds& A, const TBounds& B, TBounds& AResult);
// The dictionary of a shading dictionary or stream.
TPdfDictionary* ShadingDictionary(TPdfBaseObject* AShadingObj);
// The usable functions of a "Function" entry: a single one, or those of an array in order.
std::vector<std::unique_ptr<TPdfCustomFunction>> UsableFunctions(TPdfBaseObject* AFunctionObj);
// The factory behind CreateShading.
std::unique_ptr<TPsCustomShading> CreatePsShading(TPdfBaseObject* AObject,
                                                  const TAddColorSpaceResourceCB& AddColorSpaceResourceCB);

}  // namespace vl
