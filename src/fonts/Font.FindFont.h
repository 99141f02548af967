#pragma once
// PDF base font names mapped to installed fonts and the styles the names imply.
#include <map>
#include <mutex>

#include "Font.Platform.h"

namespace vl {

class TFontSubstitution {
 public:
  // The installed families are read from the platform's screen fonts on first use.
  explicit TFontSubstitution(TFontPlatform& APlatform) : FPlatform(APlatform) {}
  bool FindWinFont(const UnicodeString& AFontName, const UnicodeString& AEncodingName, UnicodeString& AResult,
                   TFontStyles& AStyles);

 private:
  const std::map<UnicodeString, UnicodeString>& Families();
  UnicodeString ConfiguredFamily(const UnicodeString& AKey);

  TFontPlatform& FPlatform;
  std::once_flag FBuilt;
  std::map<UnicodeString, UnicodeString> FFamilies;
  std::mutex FConfiguredLock;
  std::map<UnicodeString, UnicodeString> FConfigured;
};

// Through the process-wide font platform.
bool FindWinFont(const UnicodeString& AFontName, const UnicodeString& AEncodingName, UnicodeString& AResult,
                 TFontStyles& AStyles);
bool FindWinFont(const UnicodeString& AFontName, UnicodeString& AResult, TFontStyles& AStyles);

}  // namespace vl
