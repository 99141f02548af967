/*
 * Values for header flags, styles, cmap formats and name records, with TSet aliases where several
 * can hold at once. No enumerator has an explicit number, so inserting or moving one shifts the
 * ordinals after it.
 */
#pragma once
// Enumerations shared by the font file modules.
#include <cstdint>

#include "KV_Set.h"

namespace vl {

enum class TFontType { fontType_Unknown, fontType_TrueType, fontType_OpenType, fontType_Type1 };

enum class TTrueTypeHeaderFlag {
  hfBaseLine,
  hfSideBearing,
  hfPointInstructions,
  hfForcePPEM,
  hfAdvanceWidths,
  hfAppleSpec,
  hfLossless,
  hfConverted,
  hfClearTypeOptimized
};
using TTrueTypeHeaderFlags = TSet<TTrueTypeHeaderFlag>;

enum class TMacStyle { msBold, msItalic, msUnderLine, msOutline, msShadow, msCondensed, msExtended };
using TMacStyles = TSet<TMacStyle>;

enum class TFontDirectionHint {
  fdhMixedDirectional,
  fdhLeftToRight,
  fdhLeftToRightNeutrals,
  fdhRightToLeft,
  fdhRightToLeftNeutrals
};

enum class TOffsetType { otSmall, otLong };

// Ordinals are not format numbers: cftFormat4 has the value 2 and cftFormat12 has 6, so a number
// read from a font needs a mapping, not a cast.
enum class TCmapFormatType {
  cftFormat0,
  cftFormat2,
  cftFormat4,
  cftFormat6,
  cftFormat8,
  cftFormat10,
  cftFormat12,
  cftFormat13,
  cftFormat14
};

enum class TTrueTypeEncodingType {
  etUnknown,
  etSymbol,
  etUnicode,
  etShiftJIS,
  etPRC,
  etBIG5,
  etWansung,
  etJohab,
  etReserved,
  etUCS4
};

// The order follows name IDs 0 to 22 of the name table, with ntReserved at 15.
enum class TNameType {
  ntCopyRight,
  ntFamilyName,
  ntSubFamilyName,
  ntFontIdentifier,
  ntFullFontName,
  ntVersionString,
  ntPostscriptName,
  ntTrademark,
  ntManufacturer,
  ntDesigner,
  ntDescription,
  ntURLVendor,
  ntURLDesigner,
  ntLicenseDescription,
  ntLicenseInfoURL,
  ntReserved,
  ntPreferredFamily,
  ntPreferredSubFamily,
  ntCompatibleFull,
  ntSampleText,
  ntPostScriptCID,
  ntWWSFamilyName,
  ntWWSSubfamilyName
};

}  // namespace vl
