#pragma once
// The glyf table and its glyphs: empty, simple (contours and points) and composite (components).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TTFTables.h"

namespace vl {

enum class TGlyphType { gtUnknownGlyphType, gtEmptyGlyph, gtSimpleGlyph, gtCompositeGlyph };

struct TttGlyphMetric {
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  int32_t NumberOfSimpleContours = 0, NumberOfSimplePoints = 0;
  int32_t NumberOfCompositeContours = 0, NumberOfCompositePoints = 0;
  int32_t NumberOfComponentElements = 0, ComponentDepth = 0, InstructionSize = 0;
  int32_t AdvanceWidthMax = 0, MinLeftSideBearing = 0, MinRightSideBearing = 0, xMaxExtent = 0, xAvgCharWidth = 0;
};

class TGlyphData {
 public:
  virtual ~TGlyphData() = default;
  bool LoadFromGlyphData(const uint8_t* AGlyphDataPtr, uint32_t AGlyphDataLength) {
    return DoLoadFromGlyphData(AGlyphDataPtr, AGlyphDataLength);
  }
  void SaveToStream(TStream& AStream) { DoSaveToStream(AStream); }
  int32_t GetSize() { return DoGetSize(); }
  bool GetIsSpace() { return DoGetIsSpace(); }
  bool HasEqualContours(TGlyphData& GlyphData) { return DoHasEqualContours(GlyphData); }
  bool HasSimilarContours(TGlyphData& GlyphData) { return DoHasSimilarContours(GlyphData); }

  TGlyphType FGlyphType = TGlyphType::gtUnknownGlyphType;
  uint32_t FGlyphLength = 0;
  int16_t FNumberOfContours = 0, FxMin = 0, FyMin = 0, FxMax = 0, FyMax = 0;

 protected:
  virtual bool DoLoadFromGlyphData(const uint8_t* AGlyphDataPtr, uint32_t AGlyphDataLength);
  virtual void DoSaveToStream(TStream& AStream);
  virtual int32_t DoGetSize() { return 10; }
  virtual bool DoGetIsSpace() { return false; }
  virtual bool DoHasEqualContours(TGlyphData&) { return false; }
  virtual bool DoHasSimilarContours(TGlyphData&) { return false; }
};

class TEmptyGlyphData : public TGlyphData {
 public:
  TEmptyGlyphData() { FGlyphType = TGlyphType::gtEmptyGlyph; }

 protected:
  bool DoLoadFromGlyphData(const uint8_t*, uint32_t) override {
    FGlyphLength = 0;
    return true;
  }
  void DoSaveToStream(TStream&) override {}
  int32_t DoGetSize() override { return 0; }
  bool DoGetIsSpace() override { return true; }
  bool DoHasEqualContours(TGlyphData& GlyphData) override { return GlyphData.FNumberOfContours == 0; }
  bool DoHasSimilarContours(TGlyphData& GlyphData) override { return GlyphData.FNumberOfContours == 0; }
};

struct TSimpleGlyphDataPoint {
  uint8_t FFlag = 0;
  int16_t xCoord = 0;
  int16_t yCoord = 0;
  int32_t GetSize() const;
  bool IsEqual(const TSimpleGlyphDataPoint& APoint) const {
    return FFlag == APoint.FFlag && xCoord == APoint.xCoord && yCoord == APoint.yCoord;
  }
  // The file flag of the point (on-curve bit and coordinate forms); stored in the point as well.
  uint8_t GetFlag();
};

class TSimpleGlyphContour {
 public:
  TSimpleGlyphDataPoint GetItem(int32_t i) const { return FPoints[static_cast<size_t>(i)]; }
  void SetItem(int32_t i, const TSimpleGlyphDataPoint& APoint) { FPoints[static_cast<size_t>(i)] = APoint; }
  int32_t GetPointCount() const { return static_cast<int32_t>(FPoints.size()); }
  void SetPointCount(int32_t ACount) { FPoints.resize(static_cast<size_t>(ACount > 0 ? ACount : 0)); }
  void Clear() { FPoints.clear(); }
  int32_t GetSize() const;
  bool IsEqual(const TSimpleGlyphContour& Contour, int32_t XDiff) const;

  std::vector<TSimpleGlyphDataPoint> FPoints;
};

class TSimpleGlyphData : public TGlyphData {
 public:
  TSimpleGlyphData() { FGlyphType = TGlyphType::gtSimpleGlyph; }
  TSimpleGlyphContour* GetItem(int32_t i) const { return FContours[static_cast<size_t>(i)].get(); }
  int32_t GetContourCount() const { return static_cast<int32_t>(FContours.size()); }
  void SetNumberOfContours(int32_t n);
  void Clear() { FContours.clear(); }
  int32_t GetPointCount() const;

  std::vector<std::unique_ptr<TSimpleGlyphContour>> FContours;
  std::string FInstructions;
  bool FHasReservedFlags = false;  // a loaded point flag has its reserved bit set

 protected:
  bool DoLoadFromGlyphData(const uint8_t* AGlyphDataPtr, uint32_t AGlyphDataLength) override;
  void DoSaveToStream(TStream& AStream) override;
  int32_t DoGetSize() override;
  bool DoGetIsSpace() override;
  bool DoHasEqualContours(TGlyphData& GlyphData) override;
  bool DoHasSimilarContours(TGlyphData& GlyphData) override;

 private:
  std::vector<TSimpleGlyphDataPoint> AllPoints() const;
};

struct TCompositeGlyphData {
  uint16_t FFlags = 0;
  uint16_t FGlyphIndex = 0;
  int16_t FXOffset = 0, FYOffset = 0;
  double FScale = 0, FXScale = 0, FYScale = 0, FScale01 = 0, FScale10 = 0;
  int32_t GetSize() const;
  bool ArgumentsFitBytes() const;
};

class TCompositeGlyphList : public TGlyphData {
 public:
  TCompositeGlyphList() { FGlyphType = TGlyphType::gtCompositeGlyph; }
  TCompositeGlyphData* GetItem(int32_t i) const { return FGlyphList[static_cast<size_t>(i)].get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FGlyphList.size()); }
  void Clear() { FGlyphList.clear(); }

  std::vector<std::unique_ptr<TCompositeGlyphData>> FGlyphList;
  std::string FInstructions;

 protected:
  bool DoLoadFromGlyphData(const uint8_t* AGlyphDataPtr, uint32_t AGlyphDataLength) override;
  void DoSaveToStream(TStream& AStream) override;
  int32_t DoGetSize() override;
};

// Composite glyphs are followed to this depth at most; deeper or cyclic references count as empty.
constexpr int32_t kMaxComponentDepth = 32;

class TttGlyf : public TttCustomTable {
 public:
  TttGlyf() { FTableTag = MakeTag("glyf"); }
  void Clear() { Own({}); }
  std::unique_ptr<TGlyphData> CreateContours(int32_t i) const;
  // The contour count in the glyph's header; 0 where CreateContours finds no header.
  int32_t HeaderContourCount(int32_t i) const;
  bool IsEmptyGlyph(int32_t i) const;
  bool IsCompositeGlyph(int32_t i) const;
  int32_t GetNumberOfContours(int32_t i) const;
  void GetCompositeGlyph(int32_t i, TCompositeGlyphList& CompositeGlyph) const;
  bool GetGlyphData(int32_t i, uint8_t* Buffer, uint32_t ABufferSize) const;
  bool GetGlyphLength(int32_t i, uint32_t& AGlyphLength) const;
  bool GetGlyphMetrics(int32_t i, TttGlyphMetric& GlyphMetrics) const;
  bool GetMaxBBox(TRect& BBox) const;
  int32_t ComputeNumberOfPoints(int32_t i) const;
  int32_t ComputeNumberOfContours(int32_t i) const;
  int32_t ComputeComponentDepth(int32_t i) const;
  static int32_t ComputeNumberOfComponentElements(TGlyphData& AGlyph);
  bool CompareGlyphsBinary(int32_t GlyphIndex, const TttGlyf& OtherGlyphTable, int32_t OtherGlyphIndex) const;
  bool EqualContours(int32_t GlyphIndex, const TttGlyf& OtherGlyphTable, int32_t OtherGlyphIndex) const;
  bool SimilarContours(int32_t GlyphIndex, const TttGlyf& OtherGlyphTable, int32_t OtherGlyphIndex) const;
  bool IsSpace(int32_t GlyphIndex) const { return CreateContours(GlyphIndex)->GetIsSpace(); }
  void ResortGlyphTable();
  void SaveGlyphDataToStream(TStream& AStream) const { AStream.WriteString(FGlyphdata); }
  void LoadGlyphDataFromStream(TStream& AStream);
  void CalcLocaValues() {}
  std::string_view GetGlyphdata() const { return FGlyphdata; }

  TttLoca* FLoca = nullptr;
  int32_t FGlyphCount = 0;

 protected:
  void DoInitialize(TOTFOutlineType) override { Clear(); }
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override { SaveGlyphDataToStream(AStream); }

 private:
  // Loca range of the glyph, false when there is none.
  bool GlyphRange(int32_t i, uint32_t& AStart, uint32_t& AEnd) const;
  // Where the glyph's header starts, false when the glyph has no room for one.
  bool HeaderStart(int32_t i, uint32_t& AStart) const;
  // Points, contours or depth of the glyph; a glyph met again on its own path counts 0.
  int32_t CountRecursively(int32_t i, int AWhat) const;
  int32_t CountWithMemo(int32_t i, int AWhat, std::set<int32_t>& APath, std::map<int32_t, int32_t>& AKnown) const;
  void Own(std::string AData);

  std::string FOwned;
  std::shared_ptr<const void> FLender;  // holds the bytes of a mapped file that FGlyphdata views instead
  std::string_view FGlyphdata;          // FOwned or lent bytes
};

// Compares glyphs of two tables that stay unchanged meanwhile, parsing each glyph once however often it is
// compared.
class TGlyphComparer {
 public:
  TGlyphComparer(const TttGlyf& AMine, const TttGlyf& ATheirs) : FMine(AMine), FTheirs(ATheirs) {}
  // Equal or similar contours, composite glyphs component by component.
  bool Equal(int32_t AMine, int32_t ATheirs) { return Compare(AMine, ATheirs, false, 0); }
  bool Similar(int32_t AMine, int32_t ATheirs) { return Compare(AMine, ATheirs, true, 0); }

 private:
  using TParsed = std::unordered_map<int32_t, std::unique_ptr<TGlyphData>>;
  static TGlyphData& Parsed(const TttGlyf& ATable, TParsed& AGlyphs, int32_t AIndex);
  static bool CannotMatch(TGlyphData& AMine, int32_t ATheirContours);
  bool Compare(int32_t AMine, int32_t ATheirs, bool ASimilar, int32_t ADepth);

  const TttGlyf& FMine;
  const TttGlyf& FTheirs;
  TParsed FMineGlyphs, FTheirGlyphs;
};

}  // namespace vl
