#pragma once
// The base of every sfnt table, the raw-data tables and the header and horizontal metric tables.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Font.Types.h"
#include "Font.Utils.h"
#include "KV_DateUtils.h"
#include "KV_GraphicTypes.h"

namespace vl {

enum class TOTFOutlineType { otfTrueType, otfPostscript };

// The head table's dates count seconds from 1904-01-01 02:00:00, this date-time value.
constexpr TDateTime kHeadDateEpoch = 1462.0 + 2.0 / 24.0;

// Up to ACount bytes from the stream's position, which moves past them; fewer at the end of the stream.
// A stream in memory or a mapped file gives them without a copy, any other fills AScratch.
std::string_view ReadTableBytes(TStream& AStream, size_t ACount, std::string& AScratch);
// ACount bytes as ReadTableBytes gives them, those the stream lacks read as 0.
std::string_view ReadPaddedTableBytes(TStream& AStream, size_t ACount, std::string& AScratch);

class TttCustomTable {
 public:
  TttCustomTable() = default;
  virtual ~TttCustomTable() = default;
  TttCustomTable(const TttCustomTable&) = delete;
  TttCustomTable& operator=(const TttCustomTable&) = delete;

  void Initialize(TOTFOutlineType AOutlineType) { DoInitialize(AOutlineType); }
  void LoadFromStream(TStream& AStream) { DoLoadFromStream(AStream); }
  void SaveToStream(TStream& AStream) { DoSaveToStream(AStream); }
  void FillMissingData() { DoFillMissingData(); }
  void Assign(TttCustomTable& ATable) { DoAssign(ATable); }
  // Loads this table of an installed font through the font platform.
  bool LoadFromSystem(const UnicodeString& AFontName, TFontStyles AFontStyles);
  // Sum of the big-endian words of the stream, which holds the table padded to 4 bytes.
  virtual uint32_t CalcCheckSum(TStream& AStream);
  bool ValidateCheckSum(TStream& AStream);
  void SetTableVersion(uint32_t Value);
  UnicodeString GetTableName() const { return TagToString(FTableTag); }

  uint32_t FTableTag = 0;
  uint32_t FCheckSum = 0;
  uint32_t FOffset = 0;
  int32_t FLength = 0;
  int32_t FTableIndex = 0;
  UnicodeString FTableVersion;

 protected:
  virtual void DoInitialize(TOTFOutlineType) {}
  virtual void DoLoadFromStream(TStream&) {}
  virtual void DoSaveToStream(TStream&) {}
  virtual void DoFillMissingData() {}
  virtual void DoAssign(TttCustomTable& ATable);
};

class TttUnknownTable : public TttCustomTable {
 public:
  explicit TttUnknownTable(uint32_t ATag = 0) { FTableTag = ATag; }
  void SetTableTag(uint32_t ATag) { FTableTag = ATag; }
  TMemoryStream& GetDataStream() { return FDataStream; }
  const TMemoryStream& GetDataStream() const { return FDataStream; }

 protected:
  void DoInitialize(TOTFOutlineType) override { FDataStream.Clear(); }
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  void DoAssign(TttCustomTable& ATable) override;

  TMemoryStream FDataStream;
};

class TttCFF : public TttUnknownTable {
 public:
  TttCFF() : TttUnknownTable(MakeTag("CFF ")) {}
};

class TttHead : public TttCustomTable {
 public:
  TttHead() { FTableTag = MakeTag("head"); }
  uint32_t CalcCheckSum(TStream& AStream) override;

  uint32_t FVersion = 0x00010000;
  uint32_t FFontRevision = 0x00010000;
  TTrueTypeHeaderFlags FFlags;
  int32_t FUnitsPerEm = 2048;
  int16_t FXMin = 0, FYMin = 0, FXMax = 0, FYMax = 0;
  TMacStyles FMacStyles;
  TDateTime FCreationDate = 0;
  TDateTime FModificationDate = 0;
  int32_t FLowestRecPPEM = 0;
  TFontDirectionHint FFontDirectionHint = TFontDirectionHint::fdhLeftToRight;
  TOffsetType FOffsetType = TOffsetType::otLong;
  int32_t FGlyphDataFormat = 0;

 protected:
  void DoInitialize(TOTFOutlineType) override;
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  void DoAssign(TttCustomTable& ATable) override;
};

class TttHhea : public TttCustomTable {
 public:
  TttHhea() { FTableTag = MakeTag("hhea"); }

  int32_t FVersion = 0x00010000;
  int32_t FAscender = 0, FDescender = 0, FLineGap = 0, FAdvanceWidthMax = 0;
  int32_t FMinLeftSideBearing = 0, FMinRightSideBearing = 0, FXMaxExtent = 0;
  int32_t FCaretSlopeRise = 0, FCaretSlopeRun = 0, FCaretOffset = 0;
  int32_t FMetricDataFormat = 0, FNumberOfHMetrics = 0;

 protected:
  void DoInitialize(TOTFOutlineType) override;
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  void DoAssign(TttCustomTable& ATable) override;
};

class TttMaxp : public TttCustomTable {
 public:
  TttMaxp() { FTableTag = MakeTag("maxp"); }

  int32_t FVersion = 0;
  int32_t FNumGlyphs = 0;
  int32_t FMaxPoints = 0, FMaxContours = 0, FMaxCompositePoints = 0, FMaxCompositeContours = 0;
  int32_t FMaxZones = 0, FMaxTwilightPoints = 0, FMaxStorage = 0, FMaxFunctionDefs = 0;
  int32_t FMaxInstructionDefs = 0, FMaxStackElements = 0, FMaxSizeOfInstructions = 0;
  int32_t FMaxComponentElements = 0, FMaxComponentDepth = 0;

 protected:
  void DoInitialize(TOTFOutlineType AOutlineType) override;
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  void DoAssign(TttCustomTable& ATable) override;

 private:
  int32_t* Maxima(int i);
};

struct TLongHorMetric {
  uint16_t advanceWidth = 0;
  int16_t lsb = 0;
};

// A packed metric: advance width in the low 16 bits, left side bearing in the high 16 bits.
inline int32_t PackMetric(uint16_t AAdvance, int16_t ALsb) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(ALsb)) << 16) | AAdvance);
}

class TttHmtx : public TttCustomTable {
 public:
  TttHmtx() { FTableTag = MakeTag("hmtx"); }
  void SetLoadParams(int32_t NumHorizMetrics, int32_t NumGlyphs) {
    FLoadParamNumHorizMetrics = NumHorizMetrics;
    FLoadParamNumGlyphs = NumGlyphs;
  }
  int32_t GetLoadParamNumHorizMetrics() const { return FLoadParamNumHorizMetrics; }
  int32_t GetLoadParamNumGlyphs() const { return FLoadParamNumGlyphs; }
  int32_t GetNumGlyphs() const { return static_cast<int32_t>(FMetrics.size()); }
  // Glyphs added take the last advance, as readers gave them before.
  void SetNumGlyphs(int32_t AValue) {
    const TLongHorMetric added{FMetrics.empty() ? uint16_t{0} : FMetrics.back().advanceWidth, 0};
    FMetrics.resize(static_cast<size_t>(AValue > 0 ? AValue : 0), added);
  }
  // Glyphs beyond the metrics take the last one.
  int32_t GetMetric(int32_t i) const {
    if (i < 0 || FMetrics.empty()) return 0;
    const TLongHorMetric& m = FMetrics[std::min(static_cast<size_t>(i), FMetrics.size() - 1)];
    return PackMetric(m.advanceWidth, m.lsb);
  }
  void SetMetric(int32_t i, int32_t Value);
  int32_t GetNumHorizMetrics() const;
  void ComputeMetrics(int32_t AGlyphIndex, int32_t XMin, int32_t XMax, int32_t& AAdvanceWidth,
                      int32_t& ALeftSideBearing, int32_t& ARightSideBearing, int32_t& AExtent) const;

 protected:
  void DoInitialize(TOTFOutlineType) override { FMetrics.clear(); }
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;

 private:
  int32_t FLoadParamNumHorizMetrics = -1;
  int32_t FLoadParamNumGlyphs = -1;
  std::vector<TLongHorMetric> FMetrics;
};

class TttLoca : public TttCustomTable {
 public:
  TttLoca() { FTableTag = MakeTag("loca"); }
  int32_t GetOffsetCount() const { return static_cast<int32_t>(FOffsets.size()); }
  void SetOffsetCount(int32_t AValue) {
    FOffsets.resize(static_cast<size_t>(AValue > 0 ? AValue : 0));
    FOrdered = -1;
  }
  uint32_t GetOffset(int32_t i) const {
    return i >= 0 && i < GetOffsetCount() ? FOffsets[static_cast<size_t>(i)] : 0;
  }
  void SetOffset(int32_t i, uint32_t AOffset);
  bool GetIsWellOrdered() const;

  TOffsetType FOffsetType = TOffsetType::otLong;

 protected:
  void DoInitialize(TOTFOutlineType) override { SetOffsetCount(0); }
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;

 private:
  std::vector<uint32_t> FOffsets;
  int FOrdered = -1;  // whether the offsets ascend, -1 when unknown; a load finds it on the way
};

}  // namespace vl
