#pragma once
// One font in use, as the page model sees it: metrics, names and the mapping of its character
// codes to Unicode. Items compare fonts by identity of the shared object.
#include <cstdint>

#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Set.h"
#include "platform/KV_Strings.h"

namespace vl {

enum class TCmapToUnicodeMapOption : uint8_t { umoReplaceAllLigatures, umoReplaceNonUnicodeLigatures };
using TCmapToUnicodeMapOptions = TSet<TCmapToUnicodeMapOption>;

class IFontItem {
 public:
  virtual ~IFontItem() = default;
  virtual double GetAscender() = 0;
  virtual double GetDescender() = 0;
  virtual UnicodeString GetBasefontname() = 0;  // the PDF base font name
  virtual UnicodeString GetWinFontName() = 0;   // the platform font name
  virtual bool GetIsSubset() = 0;
  virtual TFontStyles GetFontStyles() = 0;
  virtual bool GetIsFixedPitch() = 0;
  virtual double GetAvgWidth() = 0;
  // Per unit of font size.
  virtual double GetSpaceCharWidth() = 0;
  virtual bool GetHasSpaceChar() = 0;
  virtual int32_t GetFontID() = 0;
  virtual UnicodeString MappedCodeStringToUnicodeString(const UnicodeString& MappedString,
                                                        TCmapToUnicodeMapOptions MapOptions) = 0;
};

}  // namespace vl
