/*
 * Reads, writes and copies the OS/2 table, field by field in file order. The version, read first,
 * decides how much follows: the basic fields come in every version, the code page ranges from
 * version 1 on, and five more values from version 2 on. Loading and saving test FVersion in the
 * same way, so their field lists must be changed together. The embedding permission bits become a
 * single TEmbeddingRights value on the way in and turn back into bits on the way out.
 */
#include "TTFOS2.h"

#include <cstdlib>

namespace vl {

// Reduces the permission bits to one value. The mildest of the three license bits wins, so 0x0006
// gives preview and print rather than restricted.
TEmbeddingRights BitsToEmbeddingRights(uint16_t AFsType) {
  TEmbeddingRights rights = TEmbeddingRights::erInstallableEmbedding;
  if (AFsType & 0x0008)
    rights = TEmbeddingRights::erEditableEmbedding;
  else if (AFsType & 0x0004)
    rights = TEmbeddingRights::erPreviewAndPrintEmbedding;
  else if (AFsType & 0x0002)
    rights = TEmbeddingRights::erRestrictedLicenseEmbedding;
  // The no-subsetting and bitmap-only bits replace the value found above, but not a restriction:
  // 0x0108 gives erNoSubsetting, while 0x0102 stays restricted.
  if (rights != TEmbeddingRights::erRestrictedLicenseEmbedding) {
    if (AFsType & 0x0100)
      rights = TEmbeddingRights::erNoSubsetting;
    else if (AFsType & 0x0200)
      rights = TEmbeddingRights::erBitmapEmbeddingOnly;
  }
  return rights;
}

// Gives a single bit per value, and 0 for installable embedding through the default. Bits merged
// on loading do not come back: 0x0108 is read as erNoSubsetting and written as 0x0100.
uint16_t EmbeddingRightsToBits(TEmbeddingRights ARights) {
  switch (ARights) {
    case TEmbeddingRights::erRestrictedLicenseEmbedding: return 0x0002;
    case TEmbeddingRights::erPreviewAndPrintEmbedding: return 0x0004;
    case TEmbeddingRights::erEditableEmbedding: return 0x0008;
    case TEmbeddingRights::erNoSubsetting: return 0x0100;
    case TEmbeddingRights::erBitmapEmbeddingOnly: return 0x0200;
    default: return 0;
  }
}

void TttOS_2::DoInitialize(TOTFOutlineType) {
  // Version 2 makes a new table save with the code page ranges and the five last values. The
  // fields not named here keep what they hold.
  FVersion = 2;
  FulCodePageRange1 = FulCodePageRange2 = 0;
  FsxHeight = FsCapHeight = FusDefaultChar = FusBreakChar = FusMaxContext = 0;
}

void TttOS_2::DoLoadFromStream(TStream& AStream) {
  FVersion = ReadU16(AStream);
  FXAvgCharWidth = ReadI16(AStream);
  FusWeightClass = ReadU16(AStream);
  FusWidthClass = ReadU16(AStream);
  FEmbeddingRights = BitsToEmbeddingRights(ReadU16(AStream));
  // Eleven signed 16-bit numbers follow each other in the file, so the order of these pointers is
  // the file layout.
  for (int32_t* f : {&FySubscriptXSize, &FySubscriptYSize, &FySubscriptXOffset, &FySubscriptYOffset,
                     &FySuperscriptXSize, &FySuperscriptYSize, &FySuperscriptXOffset, &FySuperscriptYOffset,
                     &FyStrikeoutSize, &FyStrikeoutPosition, &FsFamilyClass})
    *f = ReadI16(AStream);
  // The bytes go straight into the struct, which works because tagPANOSE is ten uint8_t members
  // without padding.
  AStream.Read(&FPanose, 10);
  FulUnicodeRange1 = ReadU32(AStream);
  FulUnicodeRange2 = ReadU32(AStream);
  FulUnicodeRange3 = ReadU32(AStream);
  FulUnicodeRange4 = ReadU32(AStream);
  AStream.Read(FachVendID.data(), 4);
  FfsSelection = ReadU16(AStream);
  FusFirstCharIndex = ReadU16(AStream);
  FusLastCharIndex = ReadU16(AStream);
  FsTypoAscender = ReadI16(AStream);
  FsTypoDescender = ReadI16(AStream);
  FsTypoLineGap = ReadI16(AStream);
  FusWinAscent = ReadU16(AStream);
  FusWinDescent = ReadU16(AStream);
  // A version 0 table ends here, after 78 bytes, and the code page ranges keep their earlier
  // values.
  if (FVersion != 0) {
    FulCodePageRange1 = ReadU32(AStream);
    FulCodePageRange2 = ReadU32(AStream);
  }
  if (FVersion >= 2) {
    FsxHeight = ReadI16(AStream);
    FsCapHeight = ReadI16(AStream);
    FusDefaultChar = ReadU16(AStream);
    FusBreakChar = ReadU16(AStream);
    FusMaxContext = ReadU16(AStream);
  }
  SetTableVersion(FVersion);
}

void TttOS_2::DoSaveToStream(TStream& AStream) {
  std::string out;
  // Narrowing to 16 bits keeps the two's complement form: -100 is written as 0xFF9C, which ReadI16
  // turns back into -100.
  const auto put = [&out](int32_t v) { PutU16(out, static_cast<uint16_t>(v)); };
  put(FVersion);
  put(FXAvgCharWidth);
  put(FusWeightClass);
  put(FusWidthClass);
  put(EmbeddingRightsToBits(FEmbeddingRights));
  for (int32_t v : {FySubscriptXSize, FySubscriptYSize, FySubscriptXOffset, FySubscriptYOffset, FySuperscriptXSize,
                    FySuperscriptYSize, FySuperscriptXOffset, FySuperscriptYOffset, FyStrikeoutSize,
                    FyStrikeoutPosition, FsFamilyClass})
    put(v);
  out.append(reinterpret_cast<const char*>(&FPanose), 10);
  for (uint32_t v : {FulUnicodeRange1, FulUnicodeRange2, FulUnicodeRange3, FulUnicodeRange4}) PutU32(out, v);
  out.append(reinterpret_cast<const char*>(FachVendID.data()), 4);
  // The two Windows metrics are unsigned in the file, so a descent held as -200 is written as 200.
  for (int32_t v : {FfsSelection, FusFirstCharIndex, FusLastCharIndex, FsTypoAscender, FsTypoDescender, FsTypoLineGap,
                    std::abs(FusWinAscent), std::abs(FusWinDescent)})
    put(v);
  if (FVersion != 0) {
    PutU32(out, FulCodePageRange1);
    PutU32(out, FulCodePageRange2);
  }
  if (FVersion >= 2)
    for (int32_t v : {FsxHeight, FsCapHeight, FusDefaultChar, FusBreakChar, FusMaxContext}) put(v);
  AStream.WriteString(out);
}

void TttOS_2::DoAssign(TttCustomTable& ATable) {
  TttCustomTable::DoAssign(ATable);
  // A source of another table type passes on only the base fields. The fields below are listed by
  // hand, so a new one has to be added here too.
  auto* o = dynamic_cast<TttOS_2*>(&ATable);
  if (!o) return;
  FVersion = o->FVersion;
  FXAvgCharWidth = o->FXAvgCharWidth;
  FusWeightClass = o->FusWeightClass;
  FusWidthClass = o->FusWidthClass;
  FEmbeddingRights = o->FEmbeddingRights;
  FySubscriptXSize = o->FySubscriptXSize;
  FySubscriptYSize = o->FySubscriptYSize;
  FySubscriptXOffset = o->FySubscriptXOffset;
  FySubscriptYOffset = o->FySubscriptYOffset;
  FySuperscriptXSize = o->FySuperscriptXSize;
  FySuperscriptYSize = o->FySuperscriptYSize;
  FySuperscriptXOffset = o->FySuperscriptXOffset;
  FySuperscriptYOffset = o->FySuperscriptYOffset;
  FyStrikeoutSize = o->FyStrikeoutSize;
  FyStrikeoutPosition = o->FyStrikeoutPosition;
  FsFamilyClass = o->FsFamilyClass;
  FPanose = o->FPanose;
  FulUnicodeRange1 = o->FulUnicodeRange1;
  FulUnicodeRange2 = o->FulUnicodeRange2;
  FulUnicodeRange3 = o->FulUnicodeRange3;
  FulUnicodeRange4 = o->FulUnicodeRange4;
  FachVendID = o->FachVendID;
  FfsSelection = o->FfsSelection;
  FusFirstCharIndex = o->FusFirstCharIndex;
  FusLastCharIndex = o->FusLastCharIndex;
  FsTypoAscender = o->FsTypoAscender;
  FsTypoDescender = o->FsTypoDescender;
  FsTypoLineGap = o->FsTypoLineGap;
  FusWinAscent = o->FusWinAscent;
  FusWinDescent = o->FusWinDescent;
  FulCodePageRange1 = o->FulCodePageRange1;
  FulCodePageRange2 = o->FulCodePageRange2;
  FsxHeight = o->FsxHeight;
  FsCapHeight = o->FsCapHeight;
  FusDefaultChar = o->FusDefaultChar;
  FusBreakChar = o->FusBreakChar;
  FusMaxContext = o->FusMaxContext;
}

}  // namespace vl
