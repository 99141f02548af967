/*
 * Answers font queries on Linux: fontconfig picks the file for a name and styles, and FreeType or
 * a direct look at the tables gives its measures. Queries by name and styles go through
 * FindFontFile, which answers from FCache or runs MatchFontFile and stores the result, misses
 * included. The constructor loads the cache and the destructor saves it; fontconfig starts only
 * when the cache cannot answer or a font is registered. FLock is recursive because methods that
 * hold it call others that take it. Registering a font stops the cache from being saved.
 */
#include "Font.Platform.Linux.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BufferedStream.h"
#include "Font.DFont.h"
#include "Font.MappedFile.h"

namespace vl {

namespace {

// The pattern keeps ownership of the value, so it is converted and not freed. A missing property
// gives an empty string, which is also what ends the loop over the families in MatchFontFile.
UnicodeString FcString(FcPattern* APattern, const char* AObject, int AIndex = 0) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(APattern, AObject, AIndex, &value) != FcResultMatch || !value) return {};
  return UTF8ToString(reinterpret_cast<const char*>(value));
}

// The families the pattern binds strongly: the name itself and configured aliases, not the weak defaults.
std::set<UnicodeString> StronglyBoundFamilies(FcPattern* APattern) {
  std::set<UnicodeString> families;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(APattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
    if (binding != FcValueBindingWeak && value.type == FcTypeString)
      families.insert(LowerCase(UTF8ToString(reinterpret_cast<const char*>(value.u.s))));
  return families;
}

// Turns font units into thousandths of the em: 1434 units at 2048 per em are 700.2 and give 700.
// An em of zero gives 0 instead of a division by zero.
int32_t Thousandths(double AValue, int32_t AUnitsPerEm) {
  if (AUnitsPerEm <= 0) return 0;
  return static_cast<int32_t>(std::nearbyint(AValue * 1000.0 / AUnitsPerEm));
}

UnicodeString Quoted(const std::filesystem::path& APath) { return u"\"" + UTF8ToString(APath.string()) + u"\""; }

// fontconfig compares families without blanks and case; none when the name holds more than ASCII, whose
// case folding is fontconfig's own.
std::optional<std::string> FamilyKey(std::string_view AFamily) {
  // "Noto Sans" and "notosans" share the key "notosans". Hyphens stay, unlike in the key that
  // TFontSubstitution uses. Installed names and requested names both pass through here, so the two
  // sides agree.
  std::string key;
  for (const char c : AFamily) {
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    if (c != ' ' && c != '\t') key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return key;
}

// Matching weighs these before the family. For the family alone to decide between the fonts that carry it and
// all others, the pattern names none of the first kind and at most one value of each flag, and some candidate
// agrees with every flag it names.
constexpr const char* KOutrankingObjects[] = {FC_FILE, FC_FONTFORMAT, FC_FOUNDRY, FC_CHARSET};
constexpr const char* KOutrankingFlags[] = {FC_VARIABLE, FC_SCALABLE, FC_COLOR, FC_SYMBOL};

// A flag that the pattern does not name rules no font out, while a font that lacks a named flag
// disagrees. Looking at the first value is enough because IndexCanDecide has refused patterns with
// a second one.
bool AgreesOnFlags(FcPattern* APattern, FcPattern* AFont) {
  for (const char* object : KOutrankingFlags) {
    FcBool wanted = FcFalse, has = FcFalse;
    if (FcPatternGetBool(APattern, object, 0, &wanted) != FcResultMatch) continue;
    if (FcPatternGetBool(AFont, object, 0, &has) != FcResultMatch || has != wanted) return false;
  }
  return true;
}

// Index 0 asks whether the object is named at all, index 1 whether a flag has a second value.
// False sends the caller to a match over all fonts.
bool IndexCanDecide(FcPattern* APattern) {
  FcValue value;
  for (const char* object : KOutrankingObjects)
    if (FcPatternGet(APattern, object, 0, &value) == FcResultMatch) return false;
  for (const char* object : KOutrankingFlags)
    if (FcPatternGet(APattern, object, 1, &value) == FcResultMatch) return false;
  return true;
}

TFontStyles StylesOf(int ABits) {
  TFontStyles styles;
  if (ABits & 1) styles.Include(TFontStyle::fsBold);
  if (ABits & 2) styles.Include(TFontStyle::fsItalic);
  return styles;
}

// Bold is 1, italic 2 and both 3. These numbers are written to the cache file, so another meaning
// would need a new header line there.
int BitsOf(TFontStyles AStyles) {
  return (AStyles.Contains(TFontStyle::fsBold) ? 1 : 0) | (AStyles.Contains(TFontStyle::fsItalic) ? 2 : 0);
}

// Everything fontconfig's answers depend on besides the files it reads, and the rule the face metrics
// were read by.
std::string CacheFingerprint() {
  // An empty variable gives "LANG=" and an absent one "LANG unset", so the two lead to different
  // fingerprints. The program name counts because fontconfig's rules can test for it. The cache
  // file's name is derived from this text, so differing environments normally use separate files.
  std::string text = "fontconfig " + std::to_string(FcGetVersion()) + "\nmetrics typo-aware\nprogram " +
                     program_invocation_short_name;
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL", "LC_CTYPE",
                           "LANG", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"}) {
    const char* value = std::getenv(name);
    text += std::string("\n") + name + (value ? "=" + std::string(value) : " unset");
  }
  return text;
}

// The first character is dropped as the tilde, so APath must not be empty. With HOME set to
// "/home/u", "~/.config" gives "/home/u/.config".
std::string HomeRelative(std::string_view APath) {
  const char* home = std::getenv("HOME");
  return (home ? std::string(home) : std::string()) + std::string(APath.substr(1));
}

// The files a configuration file includes, also those that are missing now and would count once created.
std::vector<std::string> IncludedPaths(const std::string& AConfigFile) {
  // The tags are found by plain search, not by parsing XML, so an include inside an XML comment is
  // picked up too and merely adds a path to watch. A file that cannot be read gives no paths.
  std::ifstream in(AConfigFile, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string folder = std::filesystem::path(AConfigFile).parent_path().string();
  std::vector<std::string> paths;
  for (size_t at = 0; (at = text.find("<include", at)) != std::string::npos;) {
    const size_t open = text.find('>', at), close = text.find("</include>", at);
    if (open == std::string::npos || close == std::string::npos || close < open) break;
    const std::string_view attributes(text.data() + at, open - at);
    std::string_view path(text.data() + open + 1, close - open - 1);
    while (!path.empty() && std::isspace(static_cast<unsigned char>(path.front()))) path.remove_prefix(1);
    while (!path.empty() && std::isspace(static_cast<unsigned char>(path.back()))) path.remove_suffix(1);
    at = close;
    if (path.empty()) continue;
    // Without a usable XDG_CONFIG_HOME, "fontconfig/conf.d" with this prefix ends up under
    // ".config" in the home folder. Other relative paths count from the folder of the
    // configuration file that names them.
    if (attributes.find("prefix=\"xdg\"") != std::string_view::npos) {
      const char* config = std::getenv("XDG_CONFIG_HOME");
      paths.push_back((config && config[0] == '/' ? std::string(config) : HomeRelative("~/.config")) + "/" +
                      std::string(path));
    } else if (path.front() == '~') {
      paths.push_back(HomeRelative(path));
    } else {
      paths.push_back(path.front() == '/' ? std::string(path) : folder + "/" + std::string(path));
    }
  }
  return paths;
}

// What the current configuration read: its files and folders, the files they include and the font folders.
std::vector<TFileStamp> ConfigStamps() {
  FcConfig* config = FcConfigGetCurrent();
  std::set<std::string> paths;
  // The set drops duplicates and sorts, so lists of stamps from two runs can be compared element
  // by element in StartFontconfig.
  for (FcStrList* list : {FcConfigGetConfigFiles(config), FcConfigGetConfigDirs(config), FcConfigGetFontDirs(config)}) {
    for (FcChar8* path; list && (path = FcStrListNext(list));) paths.insert(reinterpret_cast<const char*>(path));
    if (list) FcStrListDone(list);
  }
  // The loop runs over a copy because it inserts into paths. A path added here is stamped but not
  // opened for includes of its own.
  for (const std::string& path : std::vector<std::string>(paths.begin(), paths.end())) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
      for (std::string& included : IncludedPaths(path)) paths.insert(std::move(included));
  }
  std::vector<TFileStamp> stamps;
  for (const std::string& path : paths) stamps.push_back(TFileStamp::Of(path));
  return stamps;
}

// units per em (head) and the hhea ascender and descender, read from the table directory alone: opening
// every installed font through FreeType for these costs more than the rest of a small conversion. None
// when the file is no sfnt or lacks the tables; FreeType's ascender then stands in.
std::optional<TFaceMetrics> ReadSfntMetrics(const std::string& APath, int32_t AIndex) {
  const int descriptor = open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  // Closes the descriptor on each of the returns below.
  const std::unique_ptr<const int, void (*)(const int*)> closer(&descriptor, [](const int* d) { close(*d); });
  // True only when all the bytes arrived, so a table that reaches past the end of the file counts
  // as unreadable. ACount must not exceed the 16 bytes of the buffer.
  auto read = [descriptor](uint64_t AOffset, size_t ACount, std::array<uint8_t, 16>& ABytes) {
    return AOffset <= static_cast<uint64_t>(std::numeric_limits<off_t>::max()) &&
           pread(descriptor, ABytes.data(), ACount, static_cast<off_t>(AOffset)) == static_cast<ssize_t>(ACount);
  };
  auto u32 = [](const std::array<uint8_t, 16>& b, size_t i) {
    return uint32_t{b[i]} << 24 | uint32_t{b[i + 1]} << 16 | uint32_t{b[i + 2]} << 8 | b[i + 3];
  };
  auto u16 = [](const std::array<uint8_t, 16>& b, size_t i) { return static_cast<uint16_t>(b[i] << 8 | b[i + 1]); };
  std::array<uint8_t, 16> b{};
  uint64_t base = 0;
  if (!read(0, 12, b)) return std::nullopt;
  if (u32(b, 0) == 0x74746366) {  // 'ttcf'
    // The member count has to be tested first, because the read overwrites b. Member offsets start
    // at byte 12 and take 4 bytes each, so the one for member 2 is at byte 20.
    if (AIndex < 0 || static_cast<uint32_t>(AIndex) >= u32(b, 8) || !read(12 + 4 * static_cast<uint64_t>(AIndex), 4, b))
      return std::nullopt;
    base = u32(b, 0);
    if (!read(base, 12, b)) return std::nullopt;
  }
  const uint32_t version = u32(b, 0);
  // Any other leading value ends the attempt, and GetFaceMetrics turns to FreeType.
  if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565) return std::nullopt;
  const uint16_t tables = u16(b, 4);
  std::optional<TFaceMetrics> metrics = TFaceMetrics{};
  bool head = false, hhea = false, typo = false;
  int16_t typoAscender = 0, typoDescender = 0;
  for (uint16_t t = 0; t < tables && t < 1024; ++t) {
    // Records of 16 bytes follow a header of 12, so in a single font the second record is at byte
    // 28. The limit of 1024 bounds the work when the count in the file is wrong.
    if (!read(base + 12 + 16 * uint64_t{t}, 16, b)) return std::nullopt;
    const uint32_t tag = u32(b, 0), offset = u32(b, 8), length = u32(b, 12);
    std::array<uint8_t, 16> table{};
    // Table offsets count from the start of the file, in a collection too, so base is not added
    // here.
    if (tag == 0x68656164 && length >= 54 && read(offset + 18, 2, table)) {  // 'head'
      metrics->UnitsPerEm = u16(table, 0);
      head = true;
    } else if (tag == 0x68686561 && length >= 36 && read(offset + 4, 4, table)) {  // 'hhea'
      metrics->Ascender = static_cast<int16_t>(u16(table, 0));
      metrics->Descender = static_cast<int16_t>(u16(table, 2));
      hhea = true;
    } else if (tag == 0x4F532F32 && length >= 72 && read(offset + 62, 10, table)) {  // 'OS/2'
      // USE_TYPO_METRICS: the typographic values stand for the face's ascender and descender.
      typo = (u16(table, 0) & 0x80) != 0;
      // These wait in variables of their own because an hhea record that comes later in the
      // directory would overwrite them in metrics.
      typoAscender = static_cast<int16_t>(u16(table, 6));
      typoDescender = static_cast<int16_t>(u16(table, 8));
    }
  }
  // A face whose hhea values are both zero is left to FreeType as well, even when OS/2 has
  // typographic ones.
  if (!head || !hhea || (metrics->Ascender == 0 && metrics->Descender == 0)) return std::nullopt;
  // The hhea values are copied before the typographic ones may replace the main pair: with 1900 in
  // hhea and 1500 in OS/2, HheaAscender is 1900 and Ascender 1500.
  metrics->HasHhea = true;
  metrics->HheaAscender = metrics->Ascender;
  metrics->HheaDescender = metrics->Descender;
  if (typo) {
    metrics->Ascender = typoAscender;
    metrics->Descender = typoDescender;
  }
  return metrics;
}

// Beyond this many answers only those for installed families, which every subset replacement asks, are kept.
constexpr size_t kMaxCachedFiles = 4096;

}  // namespace

// The installed fonts by family key, in fontconfig's order (system fonts, then application fonts), so that
// matching a name scores only the fonts that carry it instead of every installed font.
struct TFontPlatformLinux::TFamilyIndex {
  // A null argument means the current configuration. The reference keeps it alive while the index
  // points into it: the patterns in Fonts are borrowed and never destroyed here. A change of
  // application fonts makes them stale, so ForgetInstalledFonts drops the whole index.
  FcConfig* Config = FcConfigReference(nullptr);
  std::vector<FcPattern*> Fonts;
  std::unordered_map<std::string, std::vector<size_t>> ByFamily;  // positions in Fonts, rising

  TFamilyIndex() {
    for (const FcSetName name : {FcSetSystem, FcSetApplication}) {
      FcFontSet* fonts = Config ? FcConfigGetFonts(Config, name) : nullptr;
      for (int i = 0; fonts && i < fonts->nfont; ++i) Add(fonts->fonts[i]);
    }
  }
  ~TFamilyIndex() {
    if (Config) FcConfigDestroy(Config);
  }
  TFamilyIndex(const TFamilyIndex&) = delete;
  TFamilyIndex& operator=(const TFamilyIndex&) = delete;

  // A font can list several family names, and two of them can share a key; the set records the
  // font once under each key. Its position is the size of Fonts before it is added, so adding it
  // comes last.
  void Add(FcPattern* AFont) {
    std::set<std::string> keys;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(AFont, FC_FAMILY, i, &family) == FcResultMatch; ++i)
      if (const auto key = FamilyKey(reinterpret_cast<const char*>(family))) keys.insert(*key);
    for (const std::string& key : keys) ByFamily[key].push_back(Fonts.size());
    Fonts.push_back(AFont);
  }

  // The fonts that carry one of the strongly bound families, in fontconfig's order; none when only a full
  // match can tell.
  std::optional<std::vector<FcPattern*>> Candidates(FcPattern* APattern) const {
    if (!Config || !IndexCanDecide(APattern)) return std::nullopt;
    // Positions from several families merge in sorted order, which restores fontconfig's order and
    // drops doubles, so equal scores are settled as they would be over all fonts.
    std::set<size_t> found;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(APattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
      if (binding == FcValueBindingWeak || value.type != FcTypeString) continue;
      const auto key = FamilyKey(reinterpret_cast<const char*>(value.u.s));
      // One strongly bound name beyond ASCII is enough to hand the whole pattern to the full
      // match, since the index has no key for it.
      if (!key) return std::nullopt;
      if (auto it = ByFamily.find(*key); it != ByFamily.end()) found.insert(it->second.begin(), it->second.end());
    }
    std::vector<FcPattern*> candidates;
    for (const size_t position : found) candidates.push_back(Fonts[position]);
    if (!candidates.empty() &&
        std::none_of(candidates.begin(), candidates.end(), [&](FcPattern* f) { return AgreesOnFlags(APattern, f); }))
      return std::nullopt;
    return candidates;
  }

  // Without a candidate list the full match decides. An empty list gives null: no font carries the
  // names, and MatchFontFile would turn down whatever else a full match offered. Otherwise only
  // the candidates are scored. The caller destroys the pattern returned.
  FcPattern* Match(FcPattern* APattern) const {
    const auto candidates = Candidates(APattern);
    FcResult result = FcResultNoMatch;
    if (!candidates) return FcFontMatch(Config, APattern, &result);
    if (candidates->empty()) return nullptr;
    // This set lives on the stack and borrows the vector's array, so it must not be passed to
    // FcFontSetDestroy.
    FcFontSet set{static_cast<int>(candidates->size()), static_cast<int>(candidates->size()),
                  const_cast<FcPattern**>(candidates->data())};
    FcFontSet* sets[] = {&set};
    return FcFontSetMatch(Config, sets, 1, APattern, &result);
  }
};

TFontPlatformLinux::TFontPlatformLinux() {
  FT_Init_FreeType(&FLibrary);
  LoadCache();
}

TFontPlatformLinux::~TFontPlatformLinux() {
  // Saving goes first because it may still list the families through fontconfig. The index holds a
  // reference to the configuration and has to go before FcFini, which runs only if StartFontconfig
  // did its work.
  SaveCache();
  FFamilyIndex.reset();
  if (FLibrary) FT_Done_FreeType(FLibrary);
  if (FFontconfigStarted) FcFini();
}

void TFontPlatformLinux::StartFontconfig() {
  if (FFontconfigStarted) return;
  FcInit();
  FFontconfigStarted = true;
  if (!FCacheUsable) return;
  // The stamps can be taken only after FcInit, because the list of files comes from the
  // configuration that it loads.
  std::vector<TFileStamp> stamps = ConfigStamps();
  // Answers loaded a moment ago came from another configuration: keep none of this process's.
  if (!FCache.ConfigStamps.empty() && stamps != FCache.ConfigStamps) FCacheUsable = false;
  // The loaded stamps are replaced only after the comparison. When nothing was loaded, these are
  // the ones that SaveCache writes.
  FCache.ConfigStamps = std::move(stamps);
}

void TFontPlatformLinux::LoadCache() {
  FCacheFingerprint = CacheFingerprint();
  FCacheFile = TInstalledFontCache::FileNameFor(FCacheFingerprint);
  FCacheUsable = !FCacheFile.empty();
  // The result is not needed: after a failed load the cache is empty and the queries fill it.
  if (FCacheUsable) FCache.Load(FCacheFile, FCacheFingerprint);
}

void TFontPlatformLinux::SaveCache() {
  // A run whose questions were all answered by the loaded cache writes nothing, and neither does
  // one that only added face metrics without starting fontconfig.
  if (!FCacheUsable || !FCacheChanged || !FFontconfigStarted) return;
  // Save refuses a cache without families, so the list is made now if nobody has asked for it.
  if (!FCache.Families) ScreenFonts();
  if (FCache.Files.size() > kMaxCachedFiles) {
    const std::set<UnicodeString> families(FCache.Families->begin(), FCache.Families->end());
    // Only names spelled exactly like an installed family stay. With 4096 answers nothing is
    // dropped; with 4097 the other names all go.
    std::erase_if(FCache.Files, [&](const auto& AEntry) { return !families.count(AEntry.first.first); });
  }
  std::set<std::string> files;
  for (const auto& [key, answer] : FCache.Files)
    if (const std::optional<TInstalledFontFile>& file = answer.File()) files.insert(StringToUTF8(file->FileName));
  for (const auto& [key, face] : FCache.Faces) files.insert(StringToUTF8(key.first));
  // The stamps loaded earlier do not cover fonts that this process found, so the list is made
  // anew. The set gives one stamp per file, however many names lead to it.
  FCache.FontStamps.clear();
  for (const std::string& file : files) FCache.FontStamps.push_back(TFileStamp::Of(file));
  FCache.Save(FCacheFile, FCacheFingerprint);
}

const TFontNameList& TFontPlatformLinux::ScreenFonts() {
  std::call_once(FScreenFontsOnce, [this] {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // A loaded list is taken as it is, which spares starting fontconfig.
    if (FCacheUsable && FCache.Families) {
      FFonts = *FCache.Families;
      return;
    }
    StartFontconfig();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::set<UnicodeString> families;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
      // Only the first family name of a font is listed. The empty pattern above puts no condition
      // on the fonts.
      const UnicodeString family = FcString(fonts->fonts[i], FC_FAMILY);
      if (!Trim(family).empty()) families.insert(family);
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FFonts.assign(families.begin(), families.end());
    // Names that differ only in case are ordered by their exact spelling, so the order does not
    // depend on how the fonts were listed.
    std::sort(FFonts.begin(), FFonts.end(), [](const UnicodeString& a, const UnicodeString& b) {
      const UnicodeString la = LowerCase(a), lb = LowerCase(b);
      return la != lb ? la < lb : a < b;
    });
    if (FCacheUsable) {
      FCache.Families = FFonts;
      FCacheChanged = true;
    }
  });
  return FFonts;
}

std::optional<TInstalledFontFile> TFontPlatformLinux::FindFontFile(const UnicodeString& AFontname,
                                                                   TFontStyles AFontStyles) {
  if (Trim(AFontname).empty()) return std::nullopt;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // The name is kept as given: "Arial" and "arial" get separate entries, although fontconfig
  // treats them alike.
  const auto key = std::make_pair(AFontname, BitsOf(AFontStyles));
  // File() may decode the entry and so change it, which is why even a hit needs the lock.
  if (auto it = FCache.Files.find(key); it != FCache.Files.end()) return it->second.File();
  FCacheChanged = true;
  // A miss is stored as an empty answer, so an unknown name costs one match.
  return (FCache.Files[key] = MatchFontFile(AFontname, AFontStyles)).File();
}

std::optional<TInstalledFontFile> TFontPlatformLinux::MatchFontFile(const UnicodeString& AFontname,
                                                                    TFontStyles AFontStyles) {
  FcPattern* pattern = FcPatternCreate();
  const std::string name = StringToUTF8(AFontname);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      AFontStyles.Contains(TFontStyle::fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, AFontStyles.Contains(TFontStyle::fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // This call starts fontconfig where needed. Substitution and matching then use the same
  // configuration as the index.
  const TFamilyIndex& families = FamilyIndex();
  FcConfigSubstitute(families.Config, pattern, FcMatchPattern);
  // Has to run after the configured aliases have been added, or a name served by an alias would be
  // refused below.
  const std::set<UnicodeString> strong = StronglyBoundFamilies(pattern);
  FcDefaultSubstitute(pattern);
  FcPattern* match = families.Match(pattern);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<TInstalledFontFile> found;
  // A full match can offer a default font for a name that no font carries. The match therefore
  // counts only if one of its family names was bound strongly in the pattern; otherwise the answer
  // is none.
  for (int i = 0;; ++i) {
    const UnicodeString family = FcString(match, FC_FAMILY, i);
    if (family.empty()) break;
    if (strong.count(LowerCase(family))) {
      found = TInstalledFontFile{};
      // The first family name is reported even when a later one matched.
      found->Family = FcString(match, FC_FAMILY);
      break;
    }
  }
  int index = 0;
  // The upper 16 bits hold the named instance of a variable font, so 0x20001 is cut to member 1 of
  // the file.
  if (found && FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found->Index = index & 0xFFFF;
  if (found) {
    found->FileName = FcString(match, FC_FILE);
    found->PostscriptName = FcString(match, FC_POSTSCRIPT_NAME);
    found->FullName = FcString(match, FC_FULLNAME);
    found->Format = FcString(match, FC_FONTFORMAT);
    // An answer without a path is of no use to the callers, which open the file by it.
    if (found->FileName.empty()) found.reset();
  }
  FcPatternDestroy(match);
  return found;
}

const TFontPlatformLinux::TFamilyIndex& TFontPlatformLinux::FamilyIndex() {
  StartFontconfig();
  // Built again on the first use after ForgetInstalledFonts; references handed out earlier end
  // with the old index.
  if (!FFamilyIndex) FFamilyIndex = std::make_unique<TFamilyIndex>();
  return *FFamilyIndex;
}

// Answers by name, misses among them, may change when fonts come or go. Faces stays, because it is
// keyed by file and member and not by name.
void TFontPlatformLinux::ForgetInstalledFonts() {
  FCache.Files.clear();
  FCache.FamilyStyles.clear();
  FFamilyIndex.reset();
}

TFontStyles TFontPlatformLinux::GetFamilyStyles(const UnicodeString& AFamily) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (auto it = FCache.FamilyStyles.find(AFamily); it != FCache.FamilyStyles.end()) return StylesOf(it->second);
  const TFontStyles styles = ListFamilyStyles(AFamily);
  FCache.FamilyStyles[AFamily] = BitsOf(styles);
  FCacheChanged = true;
  return styles;
}

std::optional<TFaceMetrics> TFontPlatformLinux::GetFaceMetrics(const TInstalledFontFile& AFile) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  const TInstalledFontCache::TFaceKey key{AFile.FileName, AFile.Index};
  if (auto it = FCache.Faces.find(key); it != FCache.Faces.end()) return it->second;
  // FreeType is asked only when the direct read gives nothing. If both fail, the empty answer is
  // stored too, so the file is not tried again.
  std::optional<TFaceMetrics> metrics = ReadSfntMetrics(StringToUTF8(AFile.FileName), AFile.Index);
  if (!metrics) {
    if (FT_Face face = OpenFace(AFile)) {
      metrics = TFaceMetrics{face->units_per_EM, face->ascender, face->descender};
      // The table belongs to the face, so its values are copied before FT_Done_Face. A face
      // without it gives null and leaves HasHhea false.
      if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        metrics->HasHhea = true;
        metrics->HheaAscender = hhea->Ascender;
        metrics->HheaDescender = hhea->Descender;
      }
      FT_Done_Face(face);
    }
  }
  FCacheChanged = true;
  return FCache.Faces[key] = metrics;
}

TFontStyles TFontPlatformLinux::ListFamilyStyles(const UnicodeString& AFamily) {
  StartFontconfig();
  TFontStyles styles;
  FcPattern* pattern = FcPatternCreate();
  const std::string name = StringToUTF8(AFamily);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    // These values remain when a font names no weight or slant, so it counts as regular and
    // upright.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
    const bool bold = weight >= FC_WEIGHT_BOLD, italic = slant != FC_SLANT_ROMAN;
    // A face that is both bold and italic adds nothing: a family of regular and bold italic gives
    // no styles, and a result with both means that a bold face and an italic face exist
    // separately.
    if (bold && !italic) styles.Include(TFontStyle::fsBold);
    if (italic && !bold) styles.Include(TFontStyle::fsItalic);
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return styles;
}

// The caller owns the face and has to release it with FT_Done_Face before the destructor shuts the
// library down.
FT_Face TFontPlatformLinux::OpenFace(const TInstalledFontFile& AFile) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FT_Face face = nullptr;
  if (!FLibrary || FT_New_Face(FLibrary, StringToUTF8(AFile.FileName).c_str(), AFile.Index, &face) != 0) return nullptr;
  return face;
}

int32_t TFontPlatformLinux::GetFontIndexInTTC(const UnicodeString& AFontname, TFontStyles AFontStyles) {
  const auto file = FindFontFile(AFontname, AFontStyles);
  // 0 stands for an unknown font as well as for the first or only member of a file.
  return file ? file->Index : 0;
}

bool TFontPlatformLinux::GetFontUrls(const UnicodeString& AFontname, TFontStyles AFontStyles, TFontNameList& FontUrls) {
  const auto file = FindFontFile(AFontname, AFontStyles);
  if (!file) return false;
  // The path is appended, so entries already in the list stay; on false the list is unchanged.
  FontUrls.push_back(file->FileName);
  return true;
}

// For a collection the stream holds the whole file, and GetFontIndexInTTC tells which member is
// meant. Null covers an unknown font as well as a file that is missing, empty or unreadable.
std::unique_ptr<TStream> TFontPlatformLinux::LoadFontFromSystem(const UnicodeString& AFontname,
                                                                TFontStyles AFontStyles) {
  const auto file = FindFontFile(AFontname, AFontStyles);
  if (!file) return nullptr;
  const std::filesystem::path path(StringToUTF8(file->FileName));
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  if (LowerCase(UTF8ToString(path.extension().string())) == u".dfont") {
    TDFontContainer container;
    if (!container.Open(file->FileName)) return nullptr;
    TDFontResource* resource = container.GetFonts().Find(TDFontResourceType::rtTrueType, AFontStyles);
    if (!resource) resource = container.GetFonts().Find(TDFontResourceType::rtPostScript, AFontStyles);
    if (!resource) return nullptr;
    // The bytes are copied because container is local and ends with this call.
    auto copy = std::make_unique<TMemoryStream>(resource->GetStream().Data());
    return copy;
  }
  // A file that cannot be mapped is tried once more through a buffered stream.
  if (std::unique_ptr<TMappedFileStream> mapped = TMappedFileStream::Open(path.string())) return mapped;
  try {
    auto stream = std::make_unique<TBufferedStream>(std::make_unique<TFileStream>(file->FileName, TFileMode::fmOpenRead));
    if (stream->GetSize() == 0) return nullptr;
    stream->SetPosition(0);
    return stream;
  } catch (const EStreamError&) {
    return nullptr;
  }
}

std::unique_ptr<TStream> TFontPlatformLinux::LoadTTCFontFromSystem(const UnicodeString& AFontname,
                                                                   TFontStyles AFontStyles) {
  return LoadFontFromSystem(AFontname, AFontStyles);
}

std::unique_ptr<TStream> TFontPlatformLinux::LoadFontTableFromSystem(const UnicodeString& AFontname,
                                                                     TFontStyles AFontStyles, uint32_t ATableTag) {
  const auto file = FindFontFile(AFontname, AFontStyles);
  if (!file) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FT_Face face = OpenFace(*file);
  if (!face) return nullptr;
  FT_ULong length = 0;
  std::unique_ptr<TMemoryStream> table;
  // The first call has no buffer and only asks for the length, the second fills the bytes. A
  // missing or empty table gives null.
  if (FT_Load_Sfnt_Table(face, ATableTag, 0, nullptr, &length) == 0 && length > 0) {
    std::string bytes(length, '\0');
    if (FT_Load_Sfnt_Table(face, ATableTag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length) == 0)
      table = std::make_unique<TMemoryStream>(std::move(bytes));
  }
  FT_Done_Face(face);
  return table;
}

bool TFontPlatformLinux::GetAscentDescentEM(const UnicodeString& AFontname, TFontStyles AFontStyles, double& Ascent,
                                            double& Descent, int32_t& UnitsEM) {
  FT_Face face = GetReferenceForFont(AFontname, AFontStyles, 1000);
  if (!face) return false;
  UnitsEM = face->units_per_EM;
  Ascent = UnitsEM > 0 ? face->ascender * 1000.0 / UnitsEM : 0;
  // FreeType's descender is negative below the baseline, so the sign is turned: at 2048 units per
  // em an ascender of 1854 gives 905.3 and a descender of -434 gives 211.9.
  Descent = UnitsEM > 0 ? -face->descender * 1000.0 / UnitsEM : 0;
  FT_Done_Face(face);
  return true;
}

bool TFontPlatformLinux::GetCharacterWidths(const UnicodeString& AFontname, TFontStyles AFontStyles,
                                            int32_t AFirstChar, int32_t ALastChar, std::vector<int32_t>& Widths) {
  Widths.clear();
  // The range may span at most 65537 codes. Both ends are known not to be negative when they are
  // subtracted, so the difference cannot overflow.
  if (AFirstChar < 0 || ALastChar < AFirstChar || ALastChar - AFirstChar > 0x10000) return false;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FT_Face face = GetReferenceForFont(AFontname, AFontStyles, 1000);
  if (!face) return false;
  const int32_t em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  for (int32_t c = AFirstChar; c <= ALastChar; ++c) {
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
    FT_Fixed advance = 0;
    // A missing glyph gets width 0 and is not skipped, so that Widths[i] stays the width of
    // AFirstChar + i. An advance of 1139 at 2048 units per em gives 556.
    if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) advance = 0;
    Widths.push_back(Thousandths(static_cast<FT_Pos>(advance), em));
  }
  FT_Done_Face(face);
  return true;
}

TFontMetrics TFontPlatformLinux::GetFontMetrics(const UnicodeString& AFontname, TFontStyles AFontStyles) {
  // The styles become part of the key: "Arial" with both is stored as "Arial,bold,italic".
  UnicodeString key = AFontname;
  if (AFontStyles.Contains(TFontStyle::fsBold)) key += u",bold";
  if (AFontStyles.Contains(TFontStyle::fsItalic)) key += u",italic";
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (auto it = FMetricsDictionary.find(key); it != FMetricsDictionary.end()) return it->second;
  FT_Face face = GetReferenceForFont(AFontname, AFontStyles, 1000);
  // An unknown font gives default metrics that are not stored here.
  if (!face) return {};
  const int32_t em = face->units_per_EM;
  TFontMetrics m;
  m.fomEMSquare = em;
  m.fomAscent = m.fomMacAscent = Thousandths(face->ascender, em);
  m.fomDescent = m.fomMacDescent = Thousandths(-face->descender, em);
  // The gap is what the line height adds to the extent of the glyphs: 2355 - (1854 + 434) leaves
  // 67 units, or 33 thousandths at 2048 per em.
  m.fomLineGap = m.fomMacLineGap = Thousandths(face->height - (face->ascender - face->descender), em);
  m.fomUnderlinePosition = Thousandths(face->underline_position, em);
  m.fomUnderlineThickness = Thousandths(face->underline_thickness, em);
  // The table has these two heights only from version 2 on; for older ones the fields keep their
  // defaults.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version >= 2) {
    m.fomCapEmHeight = Thousandths(os2->sCapHeight, em);
    m.fomXHeight = Thousandths(os2->sxHeight, em);
  }
  // The angle is a 16.16 fixed-point number: -786432 divided by 65536 is -12 degrees.
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
    m.fomItalicAngle = static_cast<int32_t>(std::nearbyint(post->italicAngle / 65536.0));
  m.fomFirstChar = 32;
  m.fomLastChar = 65535;
  m.fomBBox = {Thousandths(face->bbox.xMin, em), Thousandths(face->bbox.yMin, em), Thousandths(face->bbox.xMax, em),
               Thousandths(face->bbox.yMax, em)};
  FT_Done_Face(face);
  FMetricsDictionary[key] = m;
  return m;
}

// Decided by the format that fontconfig reported for the regular face, so the font file is not
// opened.
bool TFontPlatformLinux::IsTrueTypeFont(const UnicodeString& AFontname) {
  const auto file = FindFontFile(AFontname, {});
  return file && file->Format == u"TrueType";
}

bool TFontPlatformLinux::IsOpenTypeFont(const UnicodeString& AFontname) {
  const auto file = FindFontFile(AFontname, {});
  return file && (file->Format == u"TrueType" || file->Format == u"CFF");
}

// TFontSubstitution asks here for names that its own lists lack. The test for strong binding in
// MatchFontFile makes an unknown name come back empty and not as some default family.
UnicodeString TFontPlatformLinux::ConfiguredFamily(const UnicodeString& AFamily) {
  const auto file = FindFontFile(AFamily, {});
  return file ? file->Family : UnicodeString();
}

UnicodeString TFontPlatformLinux::GetPostscriptName(const UnicodeString& AFontname) {
  const auto file = FindFontFile(AFontname, {});
  return file ? file->PostscriptName : UnicodeString();
}

// The size argument is ignored: the face stays unscaled and callers convert font units themselves.
// They also have to release the face.
FT_Face TFontPlatformLinux::GetReferenceForFont(const UnicodeString& AFontname, TFontStyles AFontStyles, int32_t) {
  const auto file = FindFontFile(AFontname, AFontStyles);
  return file ? OpenFace(*file) : nullptr;
}

bool TFontPlatformLinux::DoRegisterFont(const UnicodeString& AURI, TFontScope) {
  const std::filesystem::path path(StringToUTF8(AURI));
  std::error_code error;
  // Both file checks throw before any state changes. Past them the cache is no longer saved, even
  // if the registration then fails.
  if (!std::filesystem::is_regular_file(path, error)) throw Exception(u"Font file not found: " + Quoted(path));
  if (access(path.c_str(), R_OK) != 0)
    throw Exception(u"Insufficient permissions to install Font file " + Quoted(path.filename()));
  std::lock_guard<std::recursive_mutex> guard(FLock);
  StartFontconfig();
  // Answers with application fonts are this process's own.
  FCacheUsable = false;
  // Paths are compared as given, so two spellings of one file count as two.
  if (FApplicationFonts.count(path.string()))
    throw Exception(u"Font file already registered: " + Quoted(path.filename()));
  FT_Face face = nullptr;
  // Opening the first face only tests whether FreeType can read the file; if it cannot, the result
  // is false and not an exception.
  if (!FLibrary || FT_New_Face(FLibrary, path.c_str(), 0, &face) != 0) return false;
  FT_Done_Face(face);
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str()))) return false;
  FApplicationFonts.insert(path.string());
  // Names stored as misses may be found now, and the index does not hold the new font yet.
  ForgetInstalledFonts();
  return true;
}

bool TFontPlatformLinux::DoUnRegisterFont(const UnicodeString& AURI, TFontScope) {
  const std::filesystem::path path(StringToUTF8(AURI));
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // Test and removal are one step, so the set then holds just the fonts that are to be added back.
  if (!FApplicationFonts.erase(path.string()))
    throw Exception(u"The font file is not registered in the specified scope: " + Quoted(path));
  // fontconfig forgets application fonts only all at once: add back the ones that stay.
  FcConfigAppFontClear(nullptr);
  // The index may point to patterns that fontconfig has just dropped. FLock is held to the end, so
  // no query can rebuild it before the remaining fonts are back.
  ForgetInstalledFonts();
  for (const std::string& other : FApplicationFonts)
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(other.c_str()));
  return true;
}

}  // namespace vl
