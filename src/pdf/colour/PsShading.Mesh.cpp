/*
 * Parses mesh shadings from a packed bit stream into triangles or patches. The common DoParse
 * loads bit widths, Decode array and functions from the dictionary, decodes the stream and hands
 * the bytes to SetData; the derived parsers then pull flags, coordinates and colours through
 * ReadBits. They share one read position, so the order of the reads is the file format itself.
 * Records can reuse points of the record before them, which is why they must be read in sequence.
 * Patch records are converted in a second step to a 4 x 4 grid of control points.
 */
#include "pdf/colour/PsShading.Mesh.h"

#include <cmath>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// Marks the end of the data; the mesh loops stop when a flag read returns it.
constexpr uint32_t kNoBits = 0xFFFFFFFF;

// Bit widths a reader can take.
bool ReadableWidth(int32_t ABits) { return ABits >= 1 && ABits <= 32; }

// Computed in double, because a 32-bit shift by 32 would be undefined. 8 bits give 255 and 32 bits
// give 4294967295.
double LargestOfBits(int32_t ABits) { return std::ldexp(1.0, ABits) - 1; }

// The coordinate and colour scales of a "Decode" array.
struct TMeshDecode {
  // With these defaults a raw coordinate passes through unchanged, which is what a mesh without a
  // Decode array gets.
  double XMin = 0, XScale = 1, YMin = 0, YScale = 1;
  std::array<double, 8> CMin{}, CScale{};
  int32_t ColorPairs = 0;
};

// ADecode must not be null and both widths must be at least 1, since a width of 0 would divide by
// zero; the callers check this first. Example: 8-bit coordinates with the range 10 to 520 give a
// scale of 510 / 255 = 2, so raw 100 becomes 10 + 100 * 2 = 210.
TMeshDecode ReadMeshDecode(TPdfArray* ADecode, int32_t ABitsPerCoordinate, int32_t ABitsPerComponent) {
  TMeshDecode decode;
  double xmax = 0, ymax = 0;
  NumberAt(ADecode, 0, decode.XMin);
  NumberAt(ADecode, 1, xmax);
  NumberAt(ADecode, 2, decode.YMin);
  NumberAt(ADecode, 3, ymax);
  decode.XScale = (xmax - decode.XMin) / LargestOfBits(ABitsPerCoordinate);
  decode.YScale = (ymax - decode.YMin) / LargestOfBits(ABitsPerCoordinate);
  // The colour ranges start at element 4, two numbers each. The test on 5 + 2 * i drops a half
  // pair at the end: seven elements give one pair, not two. Eight pairs fill CMin and CScale.
  for (int32_t i = 0; i < 8 && 5 + 2 * i < ADecode->GetCount(); ++i) {
    double cmax = 0;
    NumberAt(ADecode, 4 + 2 * i, decode.CMin[static_cast<size_t>(i)]);
    NumberAt(ADecode, 5 + 2 * i, cmax);
    decode.CScale[static_cast<size_t>(i)] = (cmax - decode.CMin[static_cast<size_t>(i)]) / LargestOfBits(ABitsPerComponent);
    decode.ColorPairs = i + 1;
  }
  return decode;
}

// Stream point k of a patch goes to this index of the 4 x 4 grid.
constexpr int kPatchGridIndex[16] = {0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9};
// The corner colours run around the patch in the stream but row by row in the grid, so the last
// two change places.
constexpr int kPatchColorIndex[4] = {0, 1, 3, 2};

// A Coons patch gives its boundary only; the inner points of the equivalent tensor-product patch
// follow from it, so that a split patch keeps the Coons surface.
void SetCoonsInnerPoints(std::array<double, 16>& P) {
  // Reads the grid by row and column. The formulas use only boundary points, so the order in which
  // the four inner points are written does not matter. Check with a flat patch where each value
  // equals its column: P[5] = (0 + 6 * 1 - 2 * 3 + 3 * 4 - 3) / 9 = 1, which is the column of
  // P[5].
  auto p = [&](int r, int c) { return P[static_cast<size_t>(4 * r + c)]; };
  P[5] = (-4 * p(0, 0) + 6 * (p(0, 1) + p(1, 0)) - 2 * (p(0, 3) + p(3, 0)) + 3 * (p(3, 1) + p(1, 3)) - p(3, 3)) / 9;
  P[6] = (-4 * p(0, 3) + 6 * (p(0, 2) + p(1, 3)) - 2 * (p(0, 0) + p(3, 3)) + 3 * (p(3, 2) + p(1, 0)) - p(3, 0)) / 9;
  P[9] = (-4 * p(3, 0) + 6 * (p(3, 1) + p(2, 0)) - 2 * (p(3, 3) + p(0, 0)) + 3 * (p(0, 1) + p(2, 3)) - p(0, 3)) / 9;
  P[10] = (-4 * p(3, 3) + 6 * (p(3, 2) + p(2, 3)) - 2 * (p(3, 0) + p(0, 3)) + 3 * (p(0, 2) + p(2, 0)) - p(0, 0)) / 9;
}

}  // namespace

// ---- common stream part ----------------------------------------------------------------------

TPSCustomStreamShading::~TPSCustomStreamShading() = default;

void TPSCustomStreamShading::SetData(std::string AData) {
  // Position and bit buffer restart together, otherwise bits left from the old data would come out
  // in front of the new.
  FStream = std::move(AData);
  FStreamPos = 0;
  FlushBits();
}

uint32_t TPSCustomStreamShading::ReadBits(int32_t n) {
  // A width outside 1 to 32 returns the end mark without consuming anything.
  if (!ReadableWidth(n)) return kNoBits;
  // Takes in whole bytes only until n bits are there. At most 31 bits are waiting when a byte is
  // added, so the buffer holds no more than 39 and fits in 64.
  while (FInputBits < n && !AtEnd()) {
    FInputBuf = (FInputBuf << 8) | static_cast<uint8_t>(FStream[FStreamPos++]);
    FInputBits += 8;
  }
  if (FInputBits == 0) return kNoBits;
  // The data ended inside this value. The bits that are left become the top bits and zeros fill
  // the rest: 101 left over for an 8-bit read gives 10100000, or 160. The flush makes the next
  // read report the end.
  if (FInputBits < n) {
    const auto value = static_cast<uint32_t>((FInputBuf & ((uint64_t{1} << FInputBits) - 1)) << (n - FInputBits));
    FlushBits();
    return value;
  }
  // Takes the value from the top of the waiting bits. Reading 3 bits of 10110100 gives 101, or 5,
  // and leaves the five bits 10100 for the next read.
  FInputBits -= n;
  const auto value = static_cast<uint32_t>((FInputBuf >> FInputBits) & ((uint64_t{1} << n) - 1));
  // Clears the bits already handed out, so the buffer holds nothing but unread bits.
  FInputBuf &= (uint64_t{1} << FInputBits) - 1;
  return value;
}

void TPSCustomStreamShading::DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  // The derived parsers test that the object is a stream before they come here; the stream is used
  // below without another check.
  TPsCustomShading::DoParse(AShadingObj, AddColorSpaceResourceCB);
  auto* stream = ObjectAs<TPdfStream>(Resolved(AShadingObj), TPdfObjectType::otStream);
  TPdfDictionary* dict = stream->GetDictionary();
  FBitsPerCoordinate = dict->LookupIntegerDef(u"BitsPerCoordinate", FBitsPerCoordinate);
  FBitsPerComponent = dict->LookupIntegerDef(u"BitsPerComponent", FBitsPerComponent);
  FDecode = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"Decode"), TPdfObjectType::otArray);
  FFunctions = UsableFunctions(dict->Lookup(u"Function"));
  // Decoding has to come before GetDecodedStream, whose bytes are then copied into FStream for the
  // bit reader.
  stream->DecodeStream(false);
  SetData(stream->GetDecodedStream()->Data());
  // The derived parsers stop on this flag before they compute Decode scales, where a width of 0
  // would divide by zero.
  if (!ReadableWidth(FBitsPerCoordinate) || !ReadableWidth(FBitsPerComponent)) FIsValid = false;
}

void TPSCustomStreamShading::DoGetColor(TPsColor& AColor, float t) {
  AColor = TPsColor{};
  if (FFunctions.empty() || !FFunctions[0]->FIsOK) return;
  // The function takes a byte, so t from 0 to 1 is spread over 0 to 255; t = 0.2 becomes 51. Only
  // the first function is used.
  const uint8_t input[1] = {RoundedByte(t * 255.0)};
  FFunctions[0]->Transform(input, AColor.Values);
}

void TPSCustomStreamShading::CopyStreamInto(TPSCustomStreamShading& ATarget) const {
  ATarget.FBitsPerCoordinate = FBitsPerCoordinate;
  ATarget.FBitsPerComponent = FBitsPerComponent;
  ATarget.FDecode = FDecode;
  // Functions are cloned because each shading owns its own, while the Decode array is shared by
  // pointer. The clones are appended, so the target should start without functions.
  for (const auto& function : FFunctions) ATarget.FFunctions.push_back(function->Copy());
}

// ---- free-form triangles ---------------------------------------------------------------------

void TPsFreeFormTriangleShading::DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  auto* stream = ObjectAs<TPdfStream>(Resolved(AShadingObj), TPdfObjectType::otStream);
  if (!stream) return;
  TPSCustomStreamShading::DoParse(AShadingObj, AddColorSpaceResourceCB);
  TPdfDictionary* dict = stream->GetDictionary();
  FVerticesPerRow = dict->LookupIntegerDef(u"VerticesPerRow", 1);
  FBitsPerFlag = dict->LookupIntegerDef(u"BitsPerFlag", FBitsPerFlag);
  // Clearing before the validity test means that an unusable stream leaves an empty mesh, not the
  // triangles of an earlier parse.
  FTriangles.clear();
  FVertexDataArray.clear();
  if (!FIsValid || !ReadableWidth(FBitsPerFlag)) return;
  // The number of colour values stored with each vertex: the function's FM if there is a function,
  // else the components of the colour space. The clamp keeps the index inside the eight slots of
  // CMin and CScale.
  const int32_t values = std::clamp<int32_t>(
      FFunctions.empty() ? (FColorSpace ? FColorSpace->GetColorComponents() : 0) : FFunctions[0]->FM, 0, 8);
  // Six elements are the least that hold both coordinate ranges and one colour range.
  const bool decoded = FDecode && FDecode->GetCount() > 5;
  const TMeshDecode decode = decoded ? ReadMeshDecode(FDecode, FBitsPerCoordinate, FBitsPerComponent) : TMeshDecode{};
  auto read_vertex = [&] {
    TGouraudVertexData vertex;
    // X, Y and the colour values must be read in this order, in separate statements, because each
    // read moves the stream on.
    vertex.X = decode.XMin + ReadBits(FBitsPerCoordinate) * decode.XScale;
    vertex.Y = decode.YMin + ReadBits(FBitsPerCoordinate) * decode.YScale;
    for (int32_t i = 0; i < values; ++i) {
      // The bits are consumed even when there is no Decode array and the value becomes 0, so that
      // the next vertex starts at the right place.
      const uint32_t bits = ReadBits(FBitsPerComponent);
      vertex.Color.Values[static_cast<size_t>(i)] =
          decoded ? RoundedByte((decode.CMin[static_cast<size_t>(i)] + bits * decode.CScale[static_cast<size_t>(i)]) * 255)
                  : 0;
    }
    FVertexDataArray.push_back(vertex);
    return static_cast<int32_t>(FVertexDataArray.size()) - 1;
  };
  // The limit is tested between records, and one record can add three vertices, so the array can
  // end slightly above MaxVertices.
  while (FVertexDataArray.size() <= MaxVertices) {
    const uint32_t flag = ReadBits(FBitsPerFlag);
    if (flag == kNoBits) break;
    // The first record always starts a new triangle, whatever its flag says, since there is no
    // earlier edge to share.
    const uint32_t edge = FTriangles.empty() ? 0 : (flag & 3);
    if (edge == 0) {
      TTriangle triangle;
      triangle.Index1 = read_vertex();
      // The second and third vertex carry flags of their own, which are read only to step over
      // them.
      ReadBits(FBitsPerFlag);
      triangle.Index2 = read_vertex();
      ReadBits(FBitsPerFlag);
      triangle.Index3 = read_vertex();
      FTriangles.push_back(triangle);
    } else if (edge == 1 || edge == 2) {
      const TTriangle previous = FTriangles.back();
      const int32_t vertex = read_vertex();
      // The new triangle reuses one edge of the last one. After a triangle (0, 1, 2), a new vertex
      // 3 gives (1, 2, 3) for edge 1 and (0, 2, 3) for edge 2.
      FTriangles.push_back(edge == 1 ? TTriangle{previous.Index2, previous.Index3, vertex}
                                     : TTriangle{previous.Index1, previous.Index3, vertex});
    }
    // Drops the padding up to the next byte. After a successful read fewer than eight bits are
    // waiting, so no whole byte is lost.
    FlushBits();
    if (AtEnd()) break;
  }
}

void TPsFreeFormTriangleShading::GetTriangle(int32_t Index, double& x0, double& y0, TPsColor& color0, double& x1,
                                             double& y1, TPsColor& color1, double& x2, double& y2, TPsColor& color2) {
  // With an index out of range the output arguments keep the values the caller gave them.
  if (Index < 0 || Index >= GetTriangleCount()) return;
  const TTriangle& triangle = FTriangles[static_cast<size_t>(Index)];
  auto take = [this](int32_t vertex_index, double& x, double& y, TPsColor& color) {
    const TGouraudVertexData& vertex = FVertexDataArray[static_cast<size_t>(vertex_index)];
    x = static_cast<double>(vertex.X);
    y = static_cast<double>(vertex.Y);
    color = vertex.Color;
    // With a function, the vertex stores only a parameter in its first value. It is turned into a
    // colour here, at each call, and not while parsing.
    if (!FFunctions.empty()) {
      const uint8_t input[1] = {vertex.Color.Values[0]};
      color = TPsColor{};
      FFunctions[0]->Transform(input, color.Values);
    }
  };
  take(triangle.Index1, x0, y0, color0);
  take(triangle.Index2, x1, y1, color1);
  take(triangle.Index3, x2, y2, color2);
}

std::unique_ptr<TPsCustomShading> TPsFreeFormTriangleShading::DoCopy() {
  auto copy = std::make_unique<TPsFreeFormTriangleShading>();
  CopyStreamInto(*copy);
  copy->FBitsPerFlag = FBitsPerFlag;
  copy->FVerticesPerRow = FVerticesPerRow;
  return copy;
}

// ---- lattice-form triangles ------------------------------------------------------------------

void TPsLatticeFormTriangleShading::DoParse(TPdfBaseObject* AShadingObj,
                                            const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  auto* stream = ObjectAs<TPdfStream>(Resolved(AShadingObj), TPdfObjectType::otStream);
  if (!stream) return;
  TPSCustomStreamShading::DoParse(AShadingObj, AddColorSpaceResourceCB);
  FVerticesPerRow = stream->GetDictionary()->LookupIntegerDef(u"VerticesPerRow", FVerticesPerRow);
}

std::unique_ptr<TPsCustomShading> TPsLatticeFormTriangleShading::DoCopy() {
  auto copy = std::make_unique<TPsLatticeFormTriangleShading>();
  CopyStreamInto(*copy);
  copy->FVerticesPerRow = FVerticesPerRow;
  return copy;
}

// ---- patch meshes ----------------------------------------------------------------------------

void TPSCustomPatchShading::ParsePatchMeshes(TPdfBaseObject* AShadingObj, int32_t AShadingType,
                                             const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  auto* stream = ObjectAs<TPdfStream>(Resolved(AShadingObj), TPdfObjectType::otStream);
  if (!stream) return;
  // The common part runs first, as it provides the widths, the Decode array and the data that the
  // rest needs.
  TPSCustomStreamShading::DoParse(AShadingObj, AddColorSpaceResourceCB);
  FBitsPerFlag = stream->GetDictionary()->LookupIntegerDef(u"BitsPerFlag", FBitsPerFlag);
  // Unlike the free-form parser, this one cannot go on without a Decode array, and it throws
  // before the old patches are cleared.
  if (!FDecode || FDecode->GetCount() < 6) throw Exception(u"Missing or invalid Decode array in shading dictionary");
  FVertexDataArray.clear();
  FPatches.clear();
  if (!FIsValid || !ReadableWidth(FBitsPerFlag)) return;
  const TMeshDecode decode = ReadMeshDecode(FDecode, FBitsPerCoordinate, FBitsPerComponent);
  const double largest_component = LargestOfBits(FBitsPerComponent);
  // Type 6 stores the 12 boundary points; otherwise the 4 inner points follow them.
  const int points = AShadingType == 6 ? 12 : 16;
  auto read_point = [&](TCoonsPoint& point) {
    point.X = decode.XMin + ReadBits(FBitsPerCoordinate) * decode.XScale;
    point.Y = decode.YMin + ReadBits(FBitsPerCoordinate) * decode.YScale;
  };
  auto read_color = [&](TPsColor& color) {
    // The Decode array decides how many components each colour has. With 4-bit components a raw 3
    // becomes 3 / 15 * 255 = 51.
    for (int32_t i = 0; i < decode.ColorPairs; ++i)
      color.Values[static_cast<size_t>(i)] = RoundedByte(ReadBits(FBitsPerComponent) / largest_component * 255);
  };
  while (FVertexDataArray.size() <= MaxPatches) {
    const uint32_t flag = ReadBits(FBitsPerFlag);
    if (flag == kNoBits) break;
    TCoonsVertexData patch;
    // As with triangles, the first record has no predecessor, so its flag is taken as 0 and all
    // its points are read.
    patch.EdgeFlag = FVertexDataArray.empty() ? 0 : static_cast<uint8_t>(flag & 3);
    int first_point = 0, first_color = 0;
    if (patch.EdgeFlag != 0) {
      // Rows are edge flags, and entries are point or colour numbers of the previous patch in
      // stream order. Flag 1 takes points 3 to 6 with colours 1 and 2 as the new patch's points 0
      // to 3 and colours 0 and 1. Row 0 is not used.
      static constexpr int kSharedPoints[4][4] = {{0, 0, 0, 0}, {3, 4, 5, 6}, {6, 7, 8, 9}, {9, 10, 11, 0}};
      static constexpr int kSharedColors[4][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 0}};
      // This reference is valid only until the push_back below, which may move the array.
      const TCoonsVertexData& previous = FVertexDataArray.back();
      for (int k = 0; k < 4; ++k) patch.Coords[static_cast<size_t>(k)] = previous.Coords[kSharedPoints[patch.EdgeFlag][k]];
      for (int k = 0; k < 2; ++k) patch.Colors[static_cast<size_t>(k)] = previous.Colors[kSharedColors[patch.EdgeFlag][k]];
      // One side with its two corner colours is already in place, so a type 6 record reads 8 more
      // points instead of 12, and 2 colours instead of 4.
      first_point = 4;
      first_color = 2;
    }
    for (int k = first_point; k < points; ++k) read_point(patch.Coords[static_cast<size_t>(k)]);
    for (int k = first_color; k < 4; ++k) read_color(patch.Colors[static_cast<size_t>(k)]);
    FVertexDataArray.push_back(patch);
    if (AtEnd()) break;
  }
  // The grid is built from the finished records and not during reading, because edge sharing needs
  // the points in stream order.
  for (const TCoonsVertexData& record : FVertexDataArray) {
    TPSPatch patch;
    for (int k = 0; k < points; ++k) {
      patch.X[static_cast<size_t>(kPatchGridIndex[k])] = record.Coords[static_cast<size_t>(k)].X;
      patch.Y[static_cast<size_t>(kPatchGridIndex[k])] = record.Coords[static_cast<size_t>(k)].Y;
    }
    for (int k = 0; k < 4; ++k) patch.Color[static_cast<size_t>(kPatchColorIndex[k])] = record.Colors[static_cast<size_t>(k)];
    // Type 6 leaves grid places 5, 6, 9 and 10 at zero, so they are computed here, after the
    // boundary is complete. X and Y are independent.
    if (points == 12) {
      SetCoonsInnerPoints(patch.X);
      SetCoonsInnerPoints(patch.Y);
    }
    FPatches.push_back(patch);
  }
}

double TPSCustomPatchShading::GetParameterDomainMin(int32_t I) const {
  // Without a function, or with an index outside the table, the domain is taken as 0 to 1, split
  // between this method and GetParameterDomainMax.
  return FFunctions.empty() || I < 0 || I >= MaxFunctionValues ? 0 : FFunctions[0]->FDomain[static_cast<size_t>(I)][0];
}

double TPSCustomPatchShading::GetParameterDomainMax(int32_t I) const {
  return FFunctions.empty() || I < 0 || I >= MaxFunctionValues ? 1 : FFunctions[0]->FDomain[static_cast<size_t>(I)][1];
}

TPsColor TPSCustomPatchShading::GetParameterizedColor(uint8_t t) const {
  TPsColor color;
  const uint8_t input[1] = {t};
  // The functions run in list order on the same input byte and share one output array. Without
  // functions the default colour is returned.
  for (const auto& function : FFunctions) function->Transform(input, color.Values);
  return color;
}

void TPSCustomPatchShading::CopyPatchesInto(TPSCustomPatchShading& ATarget) const {
  CopyStreamInto(ATarget);
  ATarget.FBitsPerFlag = FBitsPerFlag;
  // The decoded records and patches are copied, since CopyStreamInto does not pass on the stream
  // bytes they were read from.
  ATarget.FVertexDataArray = FVertexDataArray;
  ATarget.FPatches = FPatches;
}

std::unique_ptr<TPsCustomShading> TPsCoonsPatchShading::DoCopy() {
  auto copy = std::make_unique<TPsCoonsPatchShading>();
  CopyPatchesInto(*copy);
  return copy;
}

std::unique_ptr<TPsCustomShading> TPsTensorProductShading::DoCopy() {
  auto copy = std::make_unique<TPsTensorProductShading>();
  CopyPatchesInto(*copy);
  return copy;
}

}  // namespace vl
