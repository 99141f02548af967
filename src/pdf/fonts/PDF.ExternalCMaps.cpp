/*
 * Finds character maps by name in a folder tree or a zip archive, supplies two from code, and
 * hands them out as text streams or parsed maps. Setting the folder only marks the listing as
 * pending; the first lookup that needs it registers the folder's names, then the archive's. An
 * entry's text is loaded on first use and kept in the entry, while parsed and reversed maps sit in
 * a second cache. One recursive lock guards this state, and methods ending in Locked expect the
 * caller to hold it. The archive must be set before the folder, because setting the folder fixes
 * which archive gets listed.
 */
#include "PDF.ExternalCMaps.h"

#include <filesystem>
#include <optional>

#include "PDF.CMap.h"
#include "PDF.CMapParser.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Classes.h"
#include "platform/KV_System.Platform.h"
#include "platform/KV_SystemUtils.h"
#include "platform/KV_Zip.h"

namespace vl {

namespace {

namespace fs = std::filesystem;

// The starting folder has depth 0, so folders down to 16 levels below it are visited. Both
// recursive walks use this limit.
constexpr int32_t kMaxFolderDepth = 16;

const char16_t kIdentityH[] = u"Identity-H";
const char16_t kIdentityUCS2[] = u"Adobe-Identity-UCS2";

RawByteString Lines(std::initializer_list<const char*> ALines) {
  RawByteString text;
  for (const char* line : ALines) text += std::string(line) + "\n";
  return text;
}

// Writes the two-byte identity map as 256 ranges, one per high byte: i = 1 gives "<0100> <01FF>
// 256" and i = 255 gives "<FF00> <FFFF> 65280". IdentityHMap must keep describing the same
// mapping, since callers get one or the other depending on whether they ask for text or for a
// parsed map.
RawByteString IdentityHText() {
  RawByteString text = Lines({"/CIDInit /ProcSet findresource begin", "12 dict begin", "begincmap",
                              "/CIDSystemInfo 3 dict dup begin", "  /Registry (Adobe) def", "  /Ordering (Identity) def",
                              "  /Supplement 0 def", "end def", "/CMapName /Identity-H def", "/CMapVersion 10.001 def",
                              "/CMapType 1 def", "/XUID [1 10 25404 9999] def", "/WMode 0 def", "1 begincodespacerange",
                              "<0000> <FFFF>", "endcodespacerange"});
  // A CMap block may hold at most 100 ranges, so the 256 are split into blocks of 100, 100 and 56.
  // Each header's count comes from the bounds, as in 255 - 200 + 1 = 56.
  for (const auto& [first, last] : {std::pair{0, 99}, {100, 199}, {200, 255}}) {
    text += std::to_string(last - first + 1) + " begincidrange\n";
    for (int i = first; i <= last; ++i)
      text += WideToBytes(Format(u"<%s> <%s> %d", {IntToHex(static_cast<uint64_t>(i) * 256, 4),
                                                   IntToHex(static_cast<uint64_t>(i) * 256 + 255, 4), i * 256})) + "\n";
    text += "endcidrange\n";
  }
  return text + Lines({"endcmap", "CMapName currentdict /CMap defineresource pop", "end", "end", "%%EndResource",
                       "%%EOF"});
}

// The map that IdentityHText describes, made without parsing it.
TCMap IdentityHMap() {
  TCMap map;
  map.AddCodeSpaceRange(0, 0xFFFF, 2);
  map.ReserveCodeRanges(256);
  for (int32_t i = 0; i < 256; ++i) map.AddCodeRange(i * 256, i * 256 + 255, 2, i * 256);
  map.Sort();
  return map;
}

RawByteString IdentityUCS2Text() {
  return Lines({"/CIDInit /ProcSet findresource begin", "12 dict begin", "begincmap", "/CIDSystemInfo 3 dict dup begin",
                "  /Registry (Adobe) def", "  /Ordering (UCS2) def", "  /Supplement 0 def", "end def",
                "/CMapName /Adobe-Identity-UCS2 def", "/CMapVersion 1.0 def", "/CMapType 2 def", "2 begincodespacerange",
                "<0000> <FFFF>", "endcodespacerange", "endcmap", "CMapName currentdict /CMap defineresource pop", "end",
                "end", "%%EndResource", "%%EOF"});
}

// The text goes straight into the decoded side and the stream is marked as decoded, because there
// is no encoded form behind it.
std::unique_ptr<TPdfStream> StreamOf(const RawByteString& AText) {
  auto stream = std::make_unique<TPdfStream>();
  stream->GetDecodedStream()->Data() = AText;
  stream->SetDecoded(true);
  return stream;
}

UnicodeString PathName(const fs::path& APath) { return UTF8ToString(APath.filename().string()); }

// Decides what the folder listing takes in. A name with a dot, such as "readme.txt", is passed
// over, and so is a whole subfolder with a dot in its name. Identity-H is left out because the
// built-in one serves it.
bool IsCandidate(const UnicodeString& AName) {
  return AName.find(u'.') == UnicodeString::npos && !SameText(AName, kIdentityH);
}

// A bare file name that can be looked for inside the folder tree.
bool IsBareName(const UnicodeString& AName) {
  return !AName.empty() && AName.find_first_of(u"/\\") == UnicodeString::npos && AName != u"." && AName != u"..";
}

// Depth first in enumeration order; a folder's own file is looked for when its first file is met.
std::optional<RawByteString> FindInFolder(const fs::path& ADirectory, const UnicodeString& AName, int32_t ADepth) {
  if (ADepth > kMaxFolderDepth) return std::nullopt;
  std::error_code error;
  bool looked_here = false;
  // A folder that can't be opened sets error and yields no entries. Inside the loop, increment
  // overwrites error before the condition is tested again, so a failed check on one entry doesn't
  // end the walk.
  for (fs::directory_iterator it(ADirectory, error), end; !error && it != end; it.increment(error)) {
    const UnicodeString name = PathName(it->path());
    if (name == u"." || name == u".." || SameText(name, kIdentityH)) continue;
    // Linked folders aren't entered, which keeps a link back to a parent from looping.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      if (auto found = FindInFolder(it->path(), AName, ADepth + 1)) return found;
    } else if (!looked_here) {
      // The candidate is tested by its full path, so one test per folder is enough and later files
      // need no comparison. A match in a subfolder enumerated before the first file is returned
      // ahead of this folder's own.
      looked_here = true;
      const fs::path candidate = ADirectory / StringToUTF8(AName);
      if (fs::is_regular_file(candidate, error)) {
        try {
          return ReadFileBytes(UTF8ToString(candidate.string()));
        } catch (const EStreamError&) {
          // A failed read gives up on this folder only: the calling level goes on with its next
          // entry, and LoadCMap finally turns to the archive.
          return std::nullopt;
        }
      }
    }
  }
  return std::nullopt;
}

// One predefined map name with its writing mode, the character collection it belongs to, and the
// supplement number that GetCMapName compares with the requested one.
struct TCMapNameRow {
  const char16_t* Name;
  TWritingMode Mode;
  const char16_t* Collection;
  int32_t Supplement;
};

constexpr TWritingMode kH = TWritingMode::wmHorizontal;
constexpr TWritingMode kV = TWritingMode::wmVertical;

// Row order matters: GetCMapName keeps the last row that fits, so the UTF16 rows standing last in
// their group win over the older encodings above them.
const TCMapNameRow kCMapNames[] = {
    {u"GB-EUC-H", kH, u"GB1", 0}, {u"GB-EUC-H", kH, u"GB1", 0}, {u"GBpc-EUC-H", kH, u"GB1", 0},
    {u"GBK-EUC-H", kH, u"GB1", 2}, {u"GBKp-EUC-H", kH, u"GB1", 2}, {u"GBK2K-H", kH, u"GB1", 4},
    {u"UniGB-UCS2-H", kH, u"GB1", 4}, {u"UniGB-UTF16-H", kH, u"GB1", 4},
    {u"GB-EUC-V", kV, u"GB1", 0}, {u"GBpc-EUC-V", kV, u"GB1", 0}, {u"GBK-EUC-V", kV, u"GB1", 2},
    {u"GBKp-EUC-V", kV, u"GB1", 2}, {u"GBK2K-V", kV, u"GB1", 4}, {u"UniGB-UCS2-V", kV, u"GB1", 4},
    {u"UniGB-UTF16-V", kV, u"GB1", 4},
    {u"B5pc-H", kH, u"CNS1", 0}, {u"HKscs-B5-H", kH, u"CNS1", 3}, {u"ETen-B5-H", kH, u"CNS1", 0},
    {u"ETenms-B5-H", kH, u"CNS1", 0}, {u"CNS-EUC-H", kH, u"CNS1", 0}, {u"UniCNS-UCS2-H", kH, u"CNS1", 3},
    {u"UniCNS-UTF16-H", kH, u"CNS1", 4},
    {u"B5pc-V", kV, u"CNS1", 0}, {u"HKscs-B5-V", kV, u"CNS1", 3}, {u"ETen-B5-V", kV, u"CNS1", 0},
    {u"ETenms-B5-V", kV, u"CNS1", 0}, {u"CNS-EUC-V", kV, u"CNS1", 0}, {u"UniCNS-UCS2-V", kV, u"CNS1", 3},
    {u"UniCNS-UTF16-V", kV, u"CNS1", 4},
    {u"83pv-RKSJ-H", kH, u"Japan1", 1}, {u"90ms-RKSJ-H", kH, u"Japan1", 2}, {u"90msp-RKSJ-H", kH, u"Japan1", 2},
    {u"90pv-RKSJ-H", kH, u"Japan1", 1}, {u"Add-RKSJ-H", kH, u"Japan1", 1}, {u"EUC-H", kH, u"Japan1", 1},
    {u"Ext-RKSJ-H", kH, u"Japan1", 2}, {u"H", kH, u"Japan1", 1}, {u"UniJIS-UCS2-H", kH, u"Japan1", 4},
    {u"UniJIS-UCS2-HW-H", kH, u"Japan1", 4}, {u"UniJIS-UTF16-H", kH, u"Japan1", 5},
    {u"90ms-RKSJ-V", kV, u"Japan1", 2}, {u"90msp-RKSJ-V", kV, u"Japan1", 2}, {u"Add-RKSJ-V", kV, u"Japan1", 1},
    {u"EUC-V", kV, u"Japan1", 1}, {u"Ext-RKSJ-V", kV, u"Japan1", 2}, {u"V", kV, u"Japan1", 1},
    {u"UniJIS-UCS2-V", kV, u"Japan1", 4}, {u"UniJIS-UCS2-HW-V", kV, u"Japan1", 4}, {u"UniJIS-UTF16-V", kV, u"Japan1", 5},
    {u"KSC-EUC-H", kH, u"Korea1", 0}, {u"KSCms-UHC-H", kH, u"Korea1", 1}, {u"KSCms-UHC-HW-H", kH, u"Korea1", 1},
    {u"KSCpc-EUC-H", kH, u"Korea1", 0}, {u"UniKS-UCS2-H", kH, u"Korea1", 1}, {u"UniKS-UTF16-H", kH, u"Korea1", 2},
    {u"KSC-EUC-V", kV, u"Korea1", 0}, {u"KSCms-UHC-V", kV, u"Korea1", 1}, {u"KSCms-UHC-HW-V", kV, u"Korea1", 1},
    {u"UniKS-UCS2-V", kV, u"Korea1", 1}, {u"UniKS-UTF16-V", kV, u"Korea1", 2},
    {u"Identity-H", kH, u"Identity", 0}, {u"Identity-V", kV, u"Identity", 0},
};

}  // namespace

TPdfExternalCMaps::TPdfExternalCMaps() = default;
TPdfExternalCMaps::~TPdfExternalCMaps() = default;

// Pointers from GetCMapByName die here, while maps from GetParsedCMap live on through their shared
// pointers. With the pending flag off, the folder and archive aren't listed again until
// SetCMapDirectory is called; until then lookups find just the built-in maps.
void TPdfExternalCMaps::Clear() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FCmapList.clear();
  FParsedCMaps.clear();
  FListPending = false;
}

UnicodeString TPdfExternalCMaps::GetCMapDirectory() const {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FCMapDir;
}

// Takes effect for listing only at the next SetCMapDirectory, which copies the path. LoadCMap
// reads the new value at once.
void TPdfExternalCMaps::SetCMapArchive(const UnicodeString& Value) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FCMapArchive = Value;
}

// Drops everything cached from the former folder, including streams already handed out as raw
// pointers. The folder itself isn't read here.
void TPdfExternalCMaps::SetCMapDirectory(const UnicodeString& Value) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FCmapList.clear();
  FParsedCMaps.clear();
  FCMapDir = Value;
  FListPending = true;
  // An archive of size zero counts as none, which also lets Identity-H be found without any
  // listing.
  FListedArchive = FCMapArchive.empty() || GetFileSize(FCMapArchive) == 0 ? UnicodeString() : FCMapArchive;
}

void TPdfExternalCMaps::ListLocked() {
  if (!FListPending) return;
  // Cleared before the work starts, so a listing that fails halfway isn't repeated on each lookup.
  FListPending = false;
  // The folder goes first because Register keeps the first entry for a name.
  if (!FCMapDir.empty()) RegisterDirectory(FCMapDir, 0);
  RegisterArchive(FListedArchive);
}

void TPdfExternalCMaps::Register(const UnicodeString& AName) {
  // The key is lower case so that lookups ignore case, while the entry keeps the original
  // spelling, which LoadCMap needs to open the file or archive entry. A name already present is
  // left alone, with its loaded stream.
  FCmapList.try_emplace(LowerCase(AName), TEntry{AName, nullptr});
}

void TPdfExternalCMaps::RegisterDirectory(const UnicodeString& ADirectory, int32_t ADepth) {
  if (ADepth > kMaxFolderDepth) return;
  std::error_code error;
  for (fs::directory_iterator it(fs::path(StringToUTF8(ADirectory)), error), end; !error && it != end;
       it.increment(error)) {
    const UnicodeString name = PathName(it->path());
    if (!IsCandidate(name)) continue;
    if (it->is_directory(error)) {
      if (!it->is_symlink(error)) RegisterDirectory(UTF8ToString(it->path().string()), ADepth + 1);
    } else {
      // Only the file name is kept, not its subfolder, so equal names in different subfolders
      // share one entry and FindInFolder searches the tree again on loading.
      Register(name);
    }
  }
}

void TPdfExternalCMaps::RegisterArchive(const UnicodeString& AArchive) {
  if (AArchive.empty()) return;
  try {
    TZippyReader archive;
    archive.Open(new TFileStream(AArchive, TFileMode::fmOpenRead), true);
    // Archive names skip the IsCandidate test, so an Identity-H in the archive is registered and
    // takes the place of the built-in one.
    for (int32_t i = 0; i < archive.GetFileList().Count(); ++i) Register(archive.GetFileList()[i].Name);
  } catch (const Exception&) {
  }
}

void TPdfExternalCMaps::AddBuiltIn(const UnicodeString& AName, RawByteString (*AText)(), TCMap (*AMap)()) {
  FCmapList.try_emplace(LowerCase(AName), TEntry{AName, nullptr, AText, AMap});
}

// Tries the folder first, even for a name that came from the archive. A name with a path separator
// goes to the archive alone. Null means that neither source gave usable text.
std::unique_ptr<TPdfStream> TPdfExternalCMaps::LoadCMap(const UnicodeString& AName) const {
  if (!FCMapDir.empty() && IsBareName(AName))
    if (auto text = FindInFolder(fs::path(StringToUTF8(FCMapDir)), AName, 0)) return StreamOf(*text);
  if (FCMapArchive.empty() || GetFileSize(FCMapArchive) == 0) return nullptr;
  try {
    TZippyReader archive;
    archive.Open(new TFileStream(FCMapArchive, TFileMode::fmOpenRead), true);
    const TZipFileInfo* entry = archive.GetFileList().Find(AName);
    if (!entry || entry->UncompressedSize == 0) return nullptr;
    RawByteString text = archive.GetFile(*entry)->ReadAll();
    // A damaged entry yields fewer bytes than its directory promises.
    if (text.size() == entry->UncompressedSize) return StreamOf(text);
  } catch (const Exception&) {
  }
  return nullptr;
}

TPdfExternalCMaps::TEntry* TPdfExternalCMaps::FindEntryLocked(const UnicodeString& ACMapName) {
  // No folder lists Identity-H, the name most fonts ask for: it needs the listing only for an archive.
  // A listed name goes before a built-in one, so Adobe-Identity-UCS2 waits for the listing.
  if (!SameText(ACMapName, kIdentityH) || !FListedArchive.empty()) ListLocked();
  // Repeated on each lookup, which brings the built-in maps back after a clear and changes nothing
  // when the name is already taken.
  AddBuiltIn(kIdentityH, IdentityHText, IdentityHMap);
  // Added while the listing is still pending, this entry would occupy the key and shut out a file
  // of the same name.
  if (!FListPending) AddBuiltIn(kIdentityUCS2, IdentityUCS2Text, nullptr);
  const auto found = FCmapList.find(LowerCase(ACMapName));
  return found == FCmapList.end() ? nullptr : &found->second;
}

TPdfStream* TPdfExternalCMaps::FindLocked(const UnicodeString& ACMapName) {
  TEntry* entry = FindEntryLocked(ACMapName);
  if (!entry) return nullptr;
  // A failed load leaves the stream null, so the next request tries again.
  if (!entry->Stream) entry->Stream = entry->Text ? StreamOf(entry->Text()) : LoadCMap(entry->Name);
  return entry->Stream.get();
}

// Builds a new map that the caller owns. Null means the name is unknown or its entry has text
// only, as with Adobe-Identity-UCS2 or a listed file.
std::unique_ptr<TCMap> TPdfExternalCMaps::GetBuiltInMap(const UnicodeString& ACMapName) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  TEntry* entry = FindEntryLocked(ACMapName);
  return entry && entry->Map ? std::make_unique<TCMap>(entry->Map()) : nullptr;
}

std::unique_ptr<TCMap> TPdfExternalCMaps::ParseLocked(const UnicodeString& ACMapName) {
  // This takes the lock a second time on the same thread, which is why the mutex has to be
  // recursive.
  if (std::unique_ptr<TCMap> built = GetBuiltInMap(ACMapName)) return built;
  TPdfStream* stream = FindLocked(ACMapName);
  if (!stream) return nullptr;
  TMemoryStream data(stream->GetDecodedStream()->Data());
  auto map = std::make_unique<TCMap>();
  TCMapParser::ParseCMapStream(&data, *map);
  return map;
}

// The stream still belongs to the store. The pointer is good until Clear or SetCMapDirectory runs,
// and the lock no longer protects it after the return.
TPdfStream* TPdfExternalCMaps::GetCMapByName(const UnicodeString& ACMapName) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FindLocked(ACMapName);
}

// Copies the text out under the lock, so the result outlives a later clear. AText is left
// untouched when the name isn't found.
bool TPdfExternalCMaps::GetCMapText(const UnicodeString& ACMapName, RawByteString& AText) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  TPdfStream* stream = FindLocked(ACMapName);
  if (!stream) return false;
  AText = stream->GetDecodedStream()->Data();
  return true;
}

std::shared_ptr<const TCMap> TPdfExternalCMaps::GetParsedCMap(const UnicodeString& ACMapName, bool AReversed) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  auto found = FParsedCMaps.find(ACMapName);
  if (found == FParsedCMaps.end()) {
    TParsed parsed;
    // A null result is stored too, so an unknown name isn't searched for again through this method
    // until the caches are cleared. If parsing throws, nothing is stored.
    parsed.Map = ParseLocked(ACMapName);
    found = FParsedCMaps.emplace(ACMapName, std::move(parsed)).first;
  }
  TParsed& parsed = found->second;
  if (!parsed.Map) return nullptr;
  if (!AReversed) return parsed.Map;
  // The reversed map is derived on first request and kept beside the forward one.
  if (!parsed.Reversed) parsed.Reversed = std::make_shared<const TCMap>(parsed.Map->Reversed());
  return parsed.Reversed;
}

// Picks a predefined map for a collection and writing mode whose supplement is at least the
// requested one. An empty Name means no match, as for any registry other than Adobe.
void TPdfExternalCMaps::GetCMapName(TWritingMode& WritingMode, const UnicodeString& Registry,
                                    const UnicodeString& Ordering, UnicodeString& Name, int32_t Supplement) {
  Name.clear();
  if (!SameText(Registry, u"Adobe")) return;
  const TWritingMode wanted = WritingMode;
  for (const TCMapNameRow& row : kCMapNames) {
    // There is no early exit, so later matches overwrite earlier ones. Japan1, horizontal,
    // supplement 2 first meets 90ms-RKSJ-H but ends with UniJIS-UTF16-H, whose supplement is 5;
    // Korea1 with supplement 3 matches nothing.
    if (SameText(Ordering, row.Collection) && row.Mode == wanted && row.Supplement >= Supplement) {
      Name = row.Name;
      WritingMode = row.Mode;
    }
  }
}

TPdfExternalCMaps& ExternalCMaps() {
  static TPdfExternalCMaps store;
  static std::once_flag configured;
  // Runs once even when several threads arrive together; the others wait until both paths are set.
  std::call_once(configured, [] {
    const UnicodeString resources = SystemPlatform().GetProgramPath() + u"resources/";
    store.SetCMapArchive(resources + u"CMAPs.zip");
    store.SetCMapDirectory(resources + u"CMap");
  });
  return store;
}

}  // namespace vl
