/*
 * Declares the mesh shadings as a layered family: a stream base with the bit reader and the common
 * dictionary values, then triangle and patch classes that read their records through it. Parsing
 * fills vertex or patch arrays once, and the getters afterwards work on those arrays and no longer
 * on the stream. The bit reader has state, so its methods cannot be shared between threads or
 * called out of order.
 */
#pragma once
// Mesh shadings (types 4 to 7): the bit reader, free-form triangles and Coons / tensor patches.
#include <string>
#include <vector>

#include "pdf/colour/PsShading.h"

namespace vl {

class TPSCustomStreamShading : public TPsCustomShading {
 public:
  using TPsCustomShading::TPsCustomShading;
  ~TPSCustomStreamShading() override;
  int32_t GetBitsPerCoordinate() const { return FBitsPerCoordinate; }
  // Every read advances FStreamPos or the bit buffer, so two calls in one expression would depend
  // on evaluation order.
  int32_t GetBitsPerComponent() const { return FBitsPerComponent; }
  // The next n bits (1 to 32), most significant first; 0xFFFFFFFF when no bit is left.
  uint32_t ReadBits(int32_t n);
  // Discards the waiting bits but leaves FStreamPos alone, so reading goes on at the next byte not
  // yet loaded.
  void FlushBits() { FInputBuf = 0, FInputBits = 0; }
  // Tests and callers: the data to read from.
  void SetData(std::string AData);

  // Both widths must lie between 1 and 32 for a mesh to be parsed; the default of 1 is kept when
  // the dictionary has no entry.
  int32_t FBitsPerCoordinate = 1;
  int32_t FBitsPerComponent = 1;
  TPdfArray* FDecode = nullptr;
  std::vector<std::unique_ptr<TPdfCustomFunction>> FFunctions;
  // The low FInputBits bits are the ones still unread, and the bits above them are not part of the
  // data.
  uint64_t FInputBuf = 0;
  int32_t FInputBits = 0;
  std::string FStream;
  size_t FStreamPos = 0;

 protected:
  void DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  void DoGetColor(TPsColor& AColor, float t) override;
  // Looks at whole bytes only. The last byte may already be loaded with some of its bits still
  // waiting in FInputBuf.
  bool AtEnd() const { return FStreamPos >= FStream.size(); }
  void CopyStreamInto(TPSCustomStreamShading& ATarget) const;
};

// Position after the Decode scale has been applied. With a function in the shading, Color holds
// the parameter in its first value and not a finished colour.
struct TGouraudVertexData {
  long double X = 0, Y = 0;
  TPsColor Color;
};
using TGouraudVertexDataArray = std::vector<TGouraudVertexData>;

// Indexes into FVertexDataArray, so neighbouring triangles share vertices and the two arrays must
// be cleared together.
struct TTriangle {
  int32_t Index1 = 0, Index2 = 0, Index3 = 0;
};
using TTriangles = std::vector<TTriangle>;

class TPsFreeFormTriangleShading : public TPSCustomStreamShading {
 public:
  static constexpr size_t MaxVertices = 1000000;
  TPsFreeFormTriangleShading() : TPSCustomStreamShading(TPsShadingType::stFreeForm) {}
  const TGouraudVertexDataArray& GetVertexDataArray() const { return FVertexDataArray; }
  int32_t GetTriangleCount() const { return static_cast<int32_t>(FTriangles.size()); }
  void GetTriangle(int32_t Index, double& x0, double& y0, TPsColor& color0, double& x1, double& y1, TPsColor& color1,
                   double& x2, double& y2, TPsColor& color2);

  // 0 is not a readable width, so a shading without "BitsPerFlag" gives no triangles.
  int32_t FBitsPerFlag = 0;
  int32_t FVerticesPerRow = 1;
  TGouraudVertexDataArray FVertexDataArray;
  TTriangles FTriangles;

 protected:
  void DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  std::unique_ptr<TPsCustomShading> DoCopy() override;
};

class TPsLatticeFormTriangleShading : public TPSCustomStreamShading {
 public:
  TPsLatticeFormTriangleShading() : TPSCustomStreamShading(TPsShadingType::stLatticeForm) {}
  int32_t GetTriangleCount() const { return 0; }

  int32_t FVerticesPerRow = 0;

 protected:
  void DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  std::unique_ptr<TPsCustomShading> DoCopy() override;
};

struct TCoonsPoint {
  double X = 0, Y = 0;
};

// One patch record with its points in stream order, running around the boundary. Type 6 fills the
// first 12 Coords and leaves the last 4 at zero.
struct TCoonsVertexData {
  uint8_t EdgeFlag = 0;
  std::array<TCoonsPoint, 16> Coords{};
  std::array<TPsColor, 4> Colors{};
};
using TCoonsVertexDataArray = std::vector<TCoonsVertexData>;

// The same patch as a grid: the point in row r and column c is at 4 * r + c, and the corner
// colours are at 0, 1, 2 and 3 row by row.
struct TPSPatch {
  std::array<double, 16> X{};
  std::array<double, 16> Y{};
  std::array<TPsColor, 4> Color{};
};

class TPSCustomPatchShading : public TPSCustomStreamShading {
 public:
  static constexpr size_t MaxPatches = 1000000;
  explicit TPSCustomPatchShading(TPsShadingType AType = TPsShadingType::stCoonPatch) : TPSCustomStreamShading(AType) {}
  const TCoonsVertexDataArray& GetVertexDataArray() const { return FVertexDataArray; }
  int32_t GetPatchCount() const { return static_cast<int32_t>(FPatches.size()); }
  // at() throws std::out_of_range for a bad index. A negative one becomes a huge size_t and is
  // caught the same way.
  const TPSPatch& GetPatch(int32_t Index) const { return FPatches.at(static_cast<size_t>(Index)); }
  bool GetIsParameterized() const { return !FFunctions.empty(); }
  double GetParameterDomainMin(int32_t I) const;
  double GetParameterDomainMax(int32_t I) const;
  TPsColor GetParameterizedColor(uint8_t t) const;

  TCoonsVertexDataArray FVertexDataArray;
  int32_t FBitsPerFlag = 0;
  // Built from FVertexDataArray with one entry per record in the same order, so an index means the
  // same patch in both.
  std::vector<TPSPatch> FPatches;

 protected:
  void ParsePatchMeshes(TPdfBaseObject* AShadingObj, int32_t AShadingType,
                        const TAddColorSpaceResourceCB& AddColorSpaceResourceCB);
  void CopyPatchesInto(TPSCustomPatchShading& ATarget) const;
};

class TPsCoonsPatchShading : public TPSCustomPatchShading {
 public:
  TPsCoonsPatchShading() : TPSCustomPatchShading(TPsShadingType::stCoonPatch) {}

 protected:
  void DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override {
    // The 6 selects 12 stored points per patch and the computation of the inner ones.
    ParsePatchMeshes(AShadingObj, 6, AddColorSpaceResourceCB);
  }
  std::unique_ptr<TPsCustomShading> DoCopy() override;
};

class TPsTensorProductShading : public TPSCustomPatchShading {
 public:
  TPsTensorProductShading() : TPSCustomPatchShading(TPsShadingType::stTensor) {}

 protected:
  void DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override {
    // The 7 selects 16 stored points, inner ones included, so nothing is computed.
    ParsePatchMeshes(AShadingObj, 7, AddColorSpaceResourceCB);
  }
  std::unique_ptr<TPsCustomShading> DoCopy() override;
};

}  // namespace vl
