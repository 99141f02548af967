#pragma once
// The process-wide store of predefined CMaps: the names in the program's CMap folder and CMap
// archive, each CMap's text loaded on its first request, and the built-in "Identity-H" and
// "Adobe-Identity-UCS2". Guarded by a lock: documents on several threads share it.
#include <map>
#include <memory>
#include <mutex>

#include "pdf/core/PDF.FontInterface.h"
#include "platform/KV_Strings.h"

namespace vl {

class TCMap;
class TPdfStream;

class TPdfExternalCMaps {
 public:
  TPdfExternalCMaps();
  ~TPdfExternalCMaps();
  TPdfExternalCMaps(const TPdfExternalCMaps&) = delete;
  TPdfExternalCMaps& operator=(const TPdfExternalCMaps&) = delete;

  void Clear();
  UnicodeString GetCMapDirectory() const;
  // Clears the store and registers the CMaps of the folder tree and of the archive, listed on the
  // first look-up that needs them.
  void SetCMapDirectory(const UnicodeString& Value);
  // The archive registered by the next SetCMapDirectory.
  void SetCMapArchive(const UnicodeString& Value);

  // The CMap's stream (decoded data holds its text), owned by the store; nothing when the name was
  // not registered or its text cannot be read. Names are compared ignoring ASCII case.
  TPdfStream* GetCMapByName(const UnicodeString& ACMapName);
  // A copy of the CMap's text, taken under the lock; false when there is none.
  bool GetCMapText(const UnicodeString& ACMapName, RawByteString& AText);
  // The parsed CMap, or its reversed mapping in horizontal writing mode, shared by every font that
  // asks; nothing when there is no text. The store parses and reverses each name once: a
  // collection's CMap takes long to parse and much memory to copy. The parser's EParserError
  // leaves this.
  std::shared_ptr<const TCMap> GetParsedCMap(const UnicodeString& ACMapName, bool AReversed = false);
  // The map of a built-in CMap, made without parsing its text; nothing for any other name.
  std::unique_ptr<TCMap> GetBuiltInMap(const UnicodeString& ACMapName);

  // The predefined Unicode CMap of a character collection; empty when there is none.
  static void GetCMapName(TWritingMode& WritingMode, const UnicodeString& Registry, const UnicodeString& Ordering,
                          UnicodeString& Name, int32_t Supplement);

 private:
  struct TEntry {
    UnicodeString Name;  // as registered
    std::unique_ptr<TPdfStream> Stream;
    RawByteString (*Text)() = nullptr;  // for a built-in CMap, its text
    TCMap (*Map)() = nullptr;  // for a built-in CMap, its map
  };

  // Registers the names of the folder tree and then of the archive, once after SetCMapDirectory.
  void ListLocked();
  void RegisterDirectory(const UnicodeString& ADirectory, int32_t ADepth);
  void RegisterArchive(const UnicodeString& AArchive);
  void Register(const UnicodeString& AName);
  // Registers the text that AText makes, and the map that AMap makes directly, unless the name is
  // registered; both are made on request.
  void AddBuiltIn(const UnicodeString& AName, RawByteString (*AText)(), TCMap (*AMap)());
  std::unique_ptr<TPdfStream> LoadCMap(const UnicodeString& AName) const;
  TEntry* FindEntryLocked(const UnicodeString& ACMapName);
  TPdfStream* FindLocked(const UnicodeString& ACMapName);
  // The map, nothing when there is no text.
  std::unique_ptr<TCMap> ParseLocked(const UnicodeString& ACMapName);

  mutable std::recursive_mutex FLock;
  std::map<UnicodeString, TEntry> FCmapList;  // by lower-case name
  struct TParsed {
    std::shared_ptr<const TCMap> Map;  // nothing for no text
    std::shared_ptr<const TCMap> Reversed;  // made on the first request
  };
  std::map<UnicodeString, TParsed> FParsedCMaps;  // by requested name
  UnicodeString FCMapDir;
  UnicodeString FCMapArchive;
  bool FListPending = false;
  UnicodeString FListedArchive;  // the archive at SetCMapDirectory; empty when missing or empty
};

// The shared store on the folder "resources/CMap" and the archive "resources/CMAPs.zip" beside
// the program, made on first use.
TPdfExternalCMaps& ExternalCMaps();

}  // namespace vl
