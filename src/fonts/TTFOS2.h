/*
 * Declares the OS/2 table as a class of public fields, together with the functions that translate
 * its embedding bits. Callers set and read the fields directly, and the overridden methods of
 * TttCustomTable turn them into stream bytes and back. FVersion decides which of the later fields
 * take part in that.
 */
#pragma once
// The OS/2 table: weight and width classes, embedding rights, ranges and vertical metrics.
#include <array>

#include "TTFTables.h"

namespace vl {

enum class TEmbeddingRights {
  erInstallableEmbedding,
  erRestrictedLicenseEmbedding,
  erPreviewAndPrintEmbedding,
  erEditableEmbedding,
  erNoSubsetting,
  erBitmapEmbeddingOnly
};

// Member order is file order: loading and saving copy these ten bytes as one block, so nothing may
// be added or reordered.
struct tagPANOSE {
  uint8_t bFamilyType = 0, bSerifStyle = 0, bWeight = 0, bProportion = 0, bContrast = 0;
  uint8_t bStrokeVariation = 0, bArmStyle = 0, bLetterform = 0, bMidline = 0, bXHeight = 0;
};
using TVendorID = std::array<uint8_t, 4>;

TEmbeddingRights BitsToEmbeddingRights(uint16_t AFsType);
uint16_t EmbeddingRightsToBits(TEmbeddingRights ARights);

class TttOS_2 : public TttCustomTable {
 public:
  TttOS_2() { FTableTag = MakeTag("OS/2"); }

  uint16_t FVersion = 0;
  // Held in 32 bits although the file has 16; saving keeps the low 16 bits.
  int32_t FXAvgCharWidth = 0, FusWeightClass = 0, FusWidthClass = 0;
  TEmbeddingRights FEmbeddingRights = TEmbeddingRights::erInstallableEmbedding;
  int32_t FySubscriptXSize = 0, FySubscriptYSize = 0, FySubscriptXOffset = 0, FySubscriptYOffset = 0;
  int32_t FySuperscriptXSize = 0, FySuperscriptYSize = 0, FySuperscriptXOffset = 0, FySuperscriptYOffset = 0;
  int32_t FyStrikeoutSize = 0, FyStrikeoutPosition = 0, FsFamilyClass = 0;
  tagPANOSE FPanose;
  uint32_t FulUnicodeRange1 = 0, FulUnicodeRange2 = 0, FulUnicodeRange3 = 0, FulUnicodeRange4 = 0;
  TVendorID FachVendID{};
  int32_t FfsSelection = 0, FusFirstCharIndex = 0, FusLastCharIndex = 0;
  int32_t FsTypoAscender = 0, FsTypoDescender = 0, FsTypoLineGap = 0, FusWinAscent = 0, FusWinDescent = 0;
  // Read and written only when FVersion is not 0.
  uint32_t FulCodePageRange1 = 0, FulCodePageRange2 = 0;
  // Read and written only from FVersion 2 on.
  int32_t FsxHeight = 0, FsCapHeight = 0, FusDefaultChar = 0, FusBreakChar = 0, FusMaxContext = 0;

 protected:
  void DoInitialize(TOTFOutlineType) override;
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  void DoAssign(TttCustomTable& ATable) override;
};

}  // namespace vl
