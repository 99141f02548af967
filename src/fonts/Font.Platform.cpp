/*
 * Holds the process-wide font platform and the paths registered through it. FontPlatform calls the
 * factory in ActualFontFilePlatformClass on its first use, so a different factory has to be set
 * before that. The public registration methods leave the work to the virtual Do methods and change
 * FRegisteredFonts after these report success.
 */
#include "Font.Platform.h"

#include <algorithm>

#include "Font.Platform.Linux.h"

namespace vl {

namespace {

std::unique_ptr<TFontPlatform> MakeLinuxFontPlatform() { return std::make_unique<TFontPlatformLinux>(); }

}  // namespace

TFontPlatformClass ActualFontFilePlatformClass = MakeLinuxFontPlatform;

TFontPlatform& FontPlatform() {
  static const std::unique_ptr<TFontPlatform> platform = ActualFontFilePlatformClass();
  return *platform;
}

bool TFontPlatform::RegisterFont(const UnicodeString& AURI, TFontScope AScope) {
  const bool done = DoRegisterFont(AURI, AScope);
  if (done) FRegisteredFonts.push_back(AURI);
  return done;
}

bool TFontPlatform::UnRegisterFont(const UnicodeString& AURI, TFontScope AScope) {
  const bool done = DoUnRegisterFont(AURI, AScope);
  if (done) {
    // A path registered twice is listed twice, and one removal takes out a single entry.
    auto it = std::find(FRegisteredFonts.begin(), FRegisteredFonts.end(), AURI);
    if (it != FRegisteredFonts.end()) FRegisteredFonts.erase(it);
  }
  return done;
}

bool TFontPlatform::RegisterFonts(const TFontNameList& AURIList, TFontScope AScope) {
  bool all = true;
  // The call stands before "&& all" so that an earlier failure does not skip the remaining paths.
  for (const UnicodeString& uri : AURIList) all = RegisterFont(uri, AScope) && all;
  return all;
}

bool TFontPlatform::UnRegisterFonts(const TFontNameList& AURIList, TFontScope AScope) {
  bool all = true;
  for (const UnicodeString& uri : AURIList) all = UnRegisterFont(uri, AScope) && all;
  return all;
}

void TFontPlatform::GetRegisterFontUrls(TFontNameList& ADstList) const {
  ADstList.insert(ADstList.end(), FRegisteredFonts.begin(), FRegisteredFonts.end());
}

void TFontPlatform::GetFontMetrics(const UnicodeString& AFontname, TFontStyles AFontStyles, TFontMetrics& AMetrics) {
  const TFontMetrics metrics = GetFontMetrics(AFontname, AFontStyles);
  // An em square of 0 marks an unknown font.
  if (metrics.fomEMSquare != 0) AMetrics = metrics;
}

}  // namespace vl
