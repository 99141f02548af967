#pragma once
// The process-wide registry of font files that font managers registered with the font platform,
// shared by every manager of the process under one lock.
#include <map>
#include <mutex>
#include <vector>

#include "fonts/Font.Platform.h"

namespace vl {

struct TRegisteredFontData {
  UnicodeString FFontName;
  UnicodeString FFontFile;
  TFontScope FScope = TFontScope::fsPrivate;
  bool FCreated = false;  // the file was written by this process, so unregistering deletes it
};

class TFontRegistry {
 public:
  // Registers the file under a name not yet in the registry; platform failures answer false.
  bool RegisterFont(const UnicodeString& AFontName, const UnicodeString& AFileName, TFontScope AScope, bool ACreated);
  // False for a name not in the registry; the platform's answer otherwise.
  bool UnregisterFont(const UnicodeString& AFontName, TFontScope AScope);
  // Unregisters every entry, deletes the files this process wrote and empties the registry.
  bool UnregisterFonts(TFontScope AScope);
  // "name=file" lines.
  std::vector<UnicodeString> GetRegisteredFonts() const;
  // Whether a font was unregistered since the last call; resets the flag.
  bool RegisteredFontsChanged();
  bool Contains(const UnicodeString& AFontName) const;

 private:
  mutable std::mutex FLock;
  std::map<UnicodeString, TRegisteredFontData> FFonts;
  bool FChanged = false;
};

TFontRegistry& FontRegistry();

}  // namespace vl
