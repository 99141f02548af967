#pragma once
// The single door to the installed fonts: families, files, tables, metrics and font registration.
#include <cstdint>
#include <memory>
#include <vector>

#include "KV_Classes.h"
#include "KV_GraphicTypes.h"

namespace vl {

enum class TFontScope { fsGlobal, fsPrivate, fsUser };

struct TFontMetrics {
  int32_t fomEMSquare = 0;
  int32_t fomAscent = 0;
  int32_t fomDescent = 0;
  int32_t fomLineGap = 0;
  int32_t fomMacAscent = 0;
  int32_t fomMacDescent = 0;
  int32_t fomMacLineGap = 0;
  int32_t fomItalicAngle = 0;
  int32_t fomCapEmHeight = 0;
  int32_t fomXHeight = 0;
  TRect fomBBox;
  int32_t fomUnderlinePosition = 0;
  int32_t fomUnderlineThickness = 0;
  int32_t fomAvgCharWidth = 0;
  int32_t fomFirstChar = 0;
  int32_t fomLastChar = 0;
};

using TFontNameList = std::vector<UnicodeString>;

class TFontPlatform {
 public:
  TFontPlatform() = default;
  virtual ~TFontPlatform() = default;
  TFontPlatform(const TFontPlatform&) = delete;
  TFontPlatform& operator=(const TFontPlatform&) = delete;

  // A path is recorded when the platform registered it.
  bool RegisterFont(const UnicodeString& AURI, TFontScope AScope);
  // A path is forgotten only when the platform really unregistered it.
  bool UnRegisterFont(const UnicodeString& AURI, TFontScope AScope);
  // Every path is tried; true only when all succeeded. An exception ends the loop.
  bool RegisterFonts(const TFontNameList& AURIList, TFontScope AScope);
  bool UnRegisterFonts(const TFontNameList& AURIList, TFontScope AScope);
  void GetRegisterFontUrls(TFontNameList& ADstList) const;

  // Owned by the platform object.
  virtual const TFontNameList& ScreenFonts() = 0;
  virtual int32_t ScreenPixelsPerInch() = 0;
  virtual int32_t GetFontIndexInTTC(const UnicodeString& AFontname, TFontStyles AFontStyles) = 0;
  virtual bool GetFontUrls(const UnicodeString& AFontname, TFontStyles AFontStyles, TFontNameList& FontUrls) = 0;
  // New streams positioned at 0 that the caller frees, or none.
  virtual std::unique_ptr<TStream> LoadFontFromSystem(const UnicodeString& AFontname, TFontStyles AFontStyles) = 0;
  virtual std::unique_ptr<TStream> LoadTTCFontFromSystem(const UnicodeString& AFontname, TFontStyles AFontStyles) = 0;
  virtual std::unique_ptr<TStream> LoadFontTableFromSystem(const UnicodeString& AFontname, TFontStyles AFontStyles,
                                                           uint32_t ATableTag) = 0;
  virtual UnicodeString GetFontFolder() = 0;
  virtual uint32_t RegisterFontFromMemory(TMemoryStream& AStream) = 0;
  virtual bool UnRegisterFontFromMemory(uint32_t AHandle) = 0;
  // Ascent and descent (positive) in thousandths of the em.
  virtual bool GetAscentDescentEM(const UnicodeString& AFontname, TFontStyles AFontStyles, double& Ascent,
                                  double& Descent, int32_t& UnitsEM) = 0;
  // Zeros for an unknown font.
  virtual TFontMetrics GetFontMetrics(const UnicodeString& AFontname, TFontStyles AFontStyles) = 0;
  // Leaves the record unchanged for an unknown font.
  void GetFontMetrics(const UnicodeString& AFontname, TFontStyles AFontStyles, TFontMetrics& AMetrics);
  virtual bool GetCharacterWidths(const UnicodeString& AFontname, TFontStyles AFontStyles, int32_t AFirstChar,
                                  int32_t ALastChar, std::vector<int32_t>& Widths) = 0;
  virtual bool IsTrueTypeFont(const UnicodeString& AFontname) = 0;
  virtual bool IsOpenTypeFont(const UnicodeString& AFontname) = 0;
  // The installed family that the platform's font configuration serves in place of a family it lacks
  // (a metric-compatible alias), or empty.
  virtual UnicodeString ConfiguredFamily(const UnicodeString&) { return {}; }

 protected:
  virtual bool DoRegisterFont(const UnicodeString& AURI, TFontScope AScope) = 0;
  virtual bool DoUnRegisterFont(const UnicodeString& AURI, TFontScope AScope) = 0;

 private:
  TFontNameList FRegisteredFonts;
};

// Makes the platform object of this system.
using TFontPlatformClass = std::unique_ptr<TFontPlatform> (*)();
extern TFontPlatformClass ActualFontFilePlatformClass;

// The process-wide font platform, created once on first use.
TFontPlatform& FontPlatform();

}  // namespace vl
