/*
 * Checks the Linux font platform, its answer cache on disk, the data-fork font reader and the WOFF
 * encoder against independent answers. A test asks the code a question by family name, style or
 * file, and compares the reply with fc-list, fc-match or woff2sfnt run as programs, or with
 * fontconfig and FreeType called in this process. FontPlatform() and fontconfig's current
 * configuration are shared by the whole process, so a test that registers fonts there has to
 * unregister them before it ends. The cache tests build platform objects of their own over a
 * scratch cache folder. Expected names and numbers assume that fonts such as DejaVu Sans,
 * Liberation and Noto Sans CJK are installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "Font.DFont.h"
#include "Font.Platform.Linux.h"
#include "Font.System.h"
#include "Font.WOFF.h"
#include "FontFixtures.h"
#include "TestSupport.h"
#include "TTFsfnt.h"

namespace vl {
namespace {

// Line ends are cut from the end of the text alone, so that a tool's output can serve as a path.
// The test for empty comes first because back() on an empty string is undefined.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The program runs in a process of its own and so does not see fonts registered by this one. It
// names the nearest font even for an unknown family, so an answer does not prove that the family
// exists.
std::string FcMatch(const std::string& pattern, const std::string& format = "%{file}") {
  return Trimmed(test::RunProgram({"fc-match", "-f", format, pattern}).Output);
}

// Rewinds first, so the result does not depend on where the stream stood. A test that checks the
// initial position must do so before this call.
std::string StreamBytes(TStream& stream) {
  stream.SetPosition(0);
  return stream.ReadAll();
}

TEST(FontPlatformLinux, ScreenFontsAndSystemFontsMatchFontconfigFamilies) {
  // fc-list prints one line per face, so a family with a regular and a bold face appears twice.
  // The set folds these into one entry, which makes its size comparable with the family count
  // below.
  std::set<std::string> families;
  std::istringstream lines(test::RunProgram({"fc-list", "-f", "%{family[0]}\n"}).Output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) families.insert(line);
  const TFontNameList& screen = FontPlatform().ScreenFonts();
  // Both calls must return the same object: the list is held by the platform and not rebuilt for
  // each caller.
  EXPECT_EQ(&screen, &FontPlatform().ScreenFonts());
  EXPECT_NE(std::find(screen.begin(), screen.end(), u"DejaVu Sans"), screen.end());
  TSystemFonts& system = GetSystemFonts();
  ASSERT_EQ(static_cast<size_t>(system.GetCount()), families.size());
  for (const std::string& family : families) EXPECT_NE(system.GetFontByName(UTF8ToString(family)), nullptr) << family;
  EXPECT_EQ(system.GetFontType(u"DejaVu Sans"), TSystemFontType::sftTrueType);
  EXPECT_EQ(system.GetFontType(u"Noto Sans CJK JP"), TSystemFontType::sftPostscriptOpenType);
  // This lookup is case-sensitive: the lower-case spelling of a family that was found two lines
  // earlier is unknown.
  EXPECT_EQ(system.GetFontType(u"dejavu sans"), TSystemFontType::sftUnknown);
  EXPECT_TRUE(system.GetAvailableFontStyles(u"DejaVu Sans").Contains(TFontStyle::fsBold));
  // Underline has no face of its own, so bold with underline must lead to the very same metrics
  // object as bold alone.
  TSystemFont::TOpenTypeFontMetrics* metrics = system.GetOpenTypeFontMetrics(u"DejaVu Sans", {TFontStyle::fsBold, TFontStyle::fsUnderline});
  ASSERT_NE(metrics, nullptr);
  EXPECT_EQ(metrics, system.GetOpenTypeFontMetrics(u"DejaVu Sans", {TFontStyle::fsBold}));
  EXPECT_EQ(metrics->UnitsPerEm, 2048);
  EXPECT_GT(metrics->SpaceFontCharWidth, 0);
  EXPECT_EQ(system.GetOpenTypeFontMetrics(u"No Such Font", {}), nullptr);
}

// The installed fonts' metrics are read from their table directories; they must be FreeType's.
TEST(FontPlatformLinux, SystemFontMetricsAgreeWithFreeType) {
  // A cast to a reference throws when the platform is of another class, so the test ends here
  // instead of going on with a null pointer.
  auto& platform = dynamic_cast<TFontPlatformLinux&>(FontPlatform());
  TSystemFonts& system = GetSystemFonts();
  int compared = 0;
  for (int32_t i = 0; i < system.GetCount(); ++i) {
    const TSystemFont& font = *system.GetFont(i);
    FT_Face face = platform.GetReferenceForFont(font.FName, {}, 1000);
    // Families without a FreeType face are passed over. The count checked after the loop keeps the
    // test from succeeding when nothing was compared.
    if (!face) continue;
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // A font may lack an hhea table, and a bitmap font has no units per em, by which the lines
    // below divide.
    if (hhea && face->units_per_EM > 0) {
      ++compared;
      EXPECT_EQ(font.FUnitsPerEM, face->units_per_EM) << StringToUTF8(font.FName);
      EXPECT_EQ(font.FHHeaAscent, hhea->Ascender) << StringToUTF8(font.FName);
      EXPECT_EQ(font.FHHeaDescent, hhea->Descender) << StringToUTF8(font.FName);
      // Ascent and descent are kept on a scale of 1000 per em, the descent as a positive number.
      // With 2048 units, an ascender of 1901 gives 928.2 and so 928; a descender of -483 gives
      // 235.8 and so 236.
      EXPECT_EQ(font.FAscent, static_cast<int32_t>(std::nearbyint(face->ascender * 1000.0 / face->units_per_EM))) << StringToUTF8(font.FName);
      EXPECT_EQ(font.FDescent, static_cast<int32_t>(std::nearbyint(-face->descender * 1000.0 / face->units_per_EM))) << StringToUTF8(font.FName);
    }
    // The face belongs to this loop. The checks above are EXPECT and not ASSERT, so a mismatch
    // does not leave the function before the face is released.
    FT_Done_Face(face);
  }
  EXPECT_GT(compared, 0);
}

TEST(FontPlatformLinux, WholeFilesByNameAndStyle) {
  // Row i here and pattern i below state the same request in two notations. A new case needs an
  // entry in both and a higher loop bound.
  const std::pair<const char16_t*, TFontStyles> cases[] = {
      {u"DejaVu Sans", {}}, {u"DejaVu Sans", {TFontStyle::fsBold}}, {u"Arial", {}}, {u"Helvetica", {}}};
  const std::string patterns[] = {"DejaVu Sans", "DejaVu Sans:bold", "Arial", "Helvetica"};
  for (size_t i = 0; i < 4; ++i) {
    std::unique_ptr<TStream> stream = FontPlatform().LoadFontFromSystem(cases[i].first, cases[i].second);
    ASSERT_NE(stream, nullptr) << patterns[i];
    EXPECT_EQ(stream->GetPosition(), 0);
    EXPECT_EQ(StreamBytes(*stream), ReadFileBytes(UTF8ToString(FcMatch(patterns[i])))) << patterns[i];
  }
  // These two pin down the reference itself: Arial and Helvetica are served by substitutes here,
  // so the loop above did compare aliased names and not just literal ones.
  EXPECT_NE(FcMatch("Arial").find("LiberationSans"), std::string::npos);
  EXPECT_NE(FcMatch("Helvetica").find("NimbusSans-Regular"), std::string::npos);
  // fc-match offers a fallback for this name, while the platform must report that it found
  // nothing: an empty family, a null stream, no URLs and an em square of 0.
  EXPECT_FALSE(FcMatch("No Such Font").empty());
  EXPECT_EQ(FontPlatform().ConfiguredFamily(u"timesnewroman"), u"Liberation Serif");
  EXPECT_EQ(FontPlatform().ConfiguredFamily(u"No Such Font"), u"");
  EXPECT_EQ(FontPlatform().LoadFontFromSystem(u"No Such Font", {}), nullptr);
  TFontNameList urls;
  EXPECT_FALSE(FontPlatform().GetFontUrls(u"No Such Font", {}, urls));
  EXPECT_EQ(FontPlatform().GetFontMetrics(u"No Such Font", {}).fomEMSquare, 0);
}

TEST(FontPlatformLinux, TablesMetricsAndCollections) {
  std::unique_ptr<TStream> maxp = FontPlatform().LoadFontTableFromSystem(u"DejaVu Sans", {}, MakeTag("maxp"));
  ASSERT_NE(maxp, nullptr);
  EXPECT_EQ(maxp->GetPosition(), 0);
  TTrueTypeSfntWrapper file;
  file.LoadFromFile(UTF8ToString(FcMatch("DejaVu Sans")));
  const std::string bytes = ReadFileBytes(UTF8ToString(FcMatch("DejaVu Sans")));
  // A maxp table of version 1.0, as TrueType outlines need, is 32 bytes long. The platform must
  // hand out exactly that slice of the file, without padding.
  EXPECT_EQ(StreamBytes(*maxp), bytes.substr(file.GetMaxp()->FOffset, 32));
  const TFontMetrics m = FontPlatform().GetFontMetrics(u"DejaVu Sans", {});
  EXPECT_EQ(m.fomEMSquare, 2048);
  EXPECT_EQ(m.fomAscent, 928);
  EXPECT_EQ(m.fomDescent, 236);
  // This overload leaves the caller's record as it was when the family is not found; the 7 is
  // there to show that.
  TFontMetrics untouched;
  untouched.fomAscent = 7;
  FontPlatform().GetFontMetrics(u"No Such Font", {}, untouched);
  EXPECT_EQ(untouched.fomAscent, 7);
  // File and index come back joined by a bar, and the number after it is parsed: "a.ttc|1" gives
  // 1.
  const std::string kr = FcMatch("Noto Sans CJK KR", "%{file}|%{index}");
  EXPECT_EQ(FontPlatform().GetFontIndexInTTC(u"Noto Sans CJK KR", {}), std::stoi(kr.substr(kr.find('|') + 1)));
  TTrueTypeSfntWrapper cjk;
  cjk.SetLoadGlyphs(false);
  ASSERT_TRUE(cjk.LoadFromSystem(u"Noto Sans CJK KR", {}));
  EXPECT_EQ(cjk.GetFontIndex(), 1u);
  cjk.GetName()->SelectPlatformAndEncoding(3, 1);
  EXPECT_EQ(cjk.GetName()->GetName(TNameType::ntFamilyName), u"Noto Sans CJK KR");
  EXPECT_TRUE(FontPlatform().IsTrueTypeFont(u"DejaVu Sans"));
  EXPECT_FALSE(FontPlatform().IsTrueTypeFont(u"Noto Sans CJK JP"));
  EXPECT_TRUE(FontPlatform().IsOpenTypeFont(u"Noto Sans CJK JP"));
  EXPECT_EQ(FontPlatform().ScreenPixelsPerInch(), 96);
  EXPECT_EQ(FontPlatform().GetFontFolder(), u"/usr/share/fonts/truetype/msttcorefonts");
}

// fontconfig's full match in this process: the file, index and first family, empty when the font found carries
// neither the name nor an alias that the configuration binds strongly to it.
std::string FullMatch(const std::string& family, bool bold, bool italic) {
  // The order of the calls matters. The configuration's substitution adds aliases to the asked
  // name, the strongly bound names are then read from the pattern, and after that the match runs.
  // Reading them before the substitution would miss the aliases, and "Arial" would be refused its
  // substitute.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  std::set<UnicodeString> strong;
  FcValue value;
  FcValueBinding binding;
  // The string in value belongs to the pattern, so it is copied into the set before the pattern is
  // destroyed. Weakly bound names are left out, since they are general fallbacks: that is why "No
  // Such Font" ends with an empty answer although fontconfig returns some font.
  for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
    if (binding != FcValueBindingWeak) strong.insert(LowerCase(UTF8ToString(reinterpret_cast<const char*>(value.u.s))));
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string answer;
  FcChar8 *file = nullptr, *name = nullptr, *first = nullptr;
  int index = 0;
  bool carries = false;
  // A font can carry several family names, for instance one per language, and it is enough that
  // one of them is in the set. Both sides are put in lower case, so case does not decide.
  for (int i = 0; match && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    carries = carries || strong.count(LowerCase(UTF8ToString(reinterpret_cast<const char*>(name))));
  if (carries && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &first) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The low 16 bits are the face's place in its file; the high bits select a named instance of a
    // variable font. An index of 0x20001 therefore gives 1. The text is built before the match is
    // destroyed, because file and first point into it.
    answer = std::string(reinterpret_cast<const char*>(file)) + "|" + std::to_string(index & 0xFFFF) + "|" +
             reinterpret_cast<const char*>(first);
  }
  if (match) FcPatternDestroy(match);
  return answer;
}

TEST(FontPlatformLinux, EveryFamilyAndStyleFindsTheFileOfAFullMatch) {
  // Besides plain families and aliases, the list has spellings that differ in case and spaces, an
  // unknown name and one that starts with U+00DC in UTF-8. That escape ends properly because the
  // "n" after it is not a hex digit.
  std::set<std::string> names = {"Arial", "Helvetica", "Times New Roman", "Courier", "Symbol", "sans-serif",
                                 "monospace", "dejavu sans", "DejaVuSans", "DEJAVU  SANS", "No Such Font",
                                 "\xc3\x9cnicode Sans"};
  // An empty pattern selects all fonts, and the object set asks for their family names, without
  // which the inner loop would find none. The names are copied into the set before the font set
  // that owns them is destroyed.
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, all, objects);
  FcChar8* family = nullptr;
  for (int i = 0; fonts && i < fonts->nfont; ++i)
    for (int j = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, j, &family) == FcResultMatch; ++j)
      names.insert(reinterpret_cast<const char*>(family));
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  ASSERT_GT(names.size(), 50u);
  TFontPlatformLinux& platform = dynamic_cast<TFontPlatformLinux&>(FontPlatform());
  int found = 0;
  for (const std::string& name : names)
    for (const int styles : {0, 1, 2, 3}) {
      // The number is a bit mask: 1 is bold, 2 is italic, so 3 asks for both and 0 for neither.
      TFontStyles fontStyles;
      if (styles & 1) fontStyles.Include(TFontStyle::fsBold);
      if (styles & 2) fontStyles.Include(TFontStyle::fsItalic);
      const auto file = platform.FindFontFile(UTF8ToString(name), fontStyles);
      // No file becomes an empty string, the form in which FullMatch reports no match, so unknown
      // names compare equal. The count after the loops makes sure that the two sides do not agree
      // merely by both finding nothing.
      const std::string ours =
          file ? StringToUTF8(file->FileName) + "|" + std::to_string(file->Index) + "|" + StringToUTF8(file->Family) : "";
      EXPECT_EQ(ours, FullMatch(name, styles & 1, styles & 2)) << name << " styles " << styles;
      found += file.has_value();
    }
  EXPECT_GT(found, 200);
}

// One platform object's questions; a later object under the same cache folder gives the same answers.
std::string PlatformAnswers(TFontPlatformLinux& APlatform) {
  // Family list, files, styles and face metrics are joined into one text, so that two platform
  // objects can be compared with a single equality. Names not found are written as "none" and thus
  // take part in the comparison.
  std::string answers;
  for (const UnicodeString& family : APlatform.ScreenFonts()) answers += StringToUTF8(family) + ";";
  for (const char16_t* name : {u"DejaVu Sans", u"Arial", u"Helvetica", u"No Such Font"})
    for (const TFontStyles styles : {TFontStyles{}, TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}}) {
      const auto file = APlatform.FindFontFile(name, styles);
      answers += file ? StringToUTF8(file->FileName + u"|" + file->Family + u"|" + file->PostscriptName + u"|" +
                                     file->FullName + u"|" + file->Format) + "|" + std::to_string(file->Index)
                      : "none";
      answers += "\n";
    }
  answers += std::to_string(APlatform.GetFamilyStyles(u"DejaVu Sans").Bits());
  for (const char16_t* name : {u"DejaVu Sans", u"Nimbus Sans Narrow"})
    if (const auto file = APlatform.FindFontFile(name, {}))
      if (const auto face = APlatform.GetFaceMetrics(*file))
        answers += ";" + std::to_string(face->UnitsPerEm) + " " + std::to_string(face->Ascender) + " " +
                   std::to_string(face->Descender) + " " + std::to_string(face->HasHhea);
  return answers;
}

TEST(InstalledFontCache, AnswersOfAnEarlierProcessAreTakenWithoutStartingFontconfig) {
  const std::filesystem::path dir = test::ScratchDir("installed_font_cache");
  // The variable has to be set before a platform object is built, so that the objects below work
  // in the scratch folder and not in the user's cache.
  test::ScopedEnv cache("XDG_CACHE_HOME", dir.c_str());
  std::string first;
  {
    // The block ends this object's life before the cache folder is inspected; the next object then
    // plays the part of a later process.
    TFontPlatformLinux platform;
    first = PlatformAnswers(platform);
    EXPECT_TRUE(platform.GetFontconfigStarted());
  }
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir / "vellicor"), {}), 1);
  {
    TFontPlatformLinux platform;
    EXPECT_EQ(PlatformAnswers(platform), first);
    EXPECT_FALSE(platform.GetFontconfigStarted());
    // A name no earlier process asked for is matched by fontconfig and kept too.
    EXPECT_EQ(platform.FindFontFile(u"Liberation Serif", {})->Family, u"Liberation Serif");
    EXPECT_TRUE(platform.GetFontconfigStarted());
  }
  // The third object shows that the answer added by the second was stored beside the earlier ones,
  // since fontconfig stays unstarted.
  TFontPlatformLinux platform;
  EXPECT_EQ(platform.FindFontFile(u"Liberation Serif", {})->Family, u"Liberation Serif");
  EXPECT_FALSE(platform.GetFontconfigStarted());
}

TEST(InstalledFontCache, AnswersWithApplicationFontsAreNotKept) {
  const std::filesystem::path dir = test::ScratchDir("installed_font_cache_application");
  test::ScopedEnv cache("XDG_CACHE_HOME", dir.c_str());
  const std::filesystem::path font = dir / "Copy.ttf";
  std::filesystem::copy_file(FcMatch("DejaVu Sans"), font);
  {
    TFontPlatformLinux platform;
    // This question comes before the registration, yet nothing at all may be written: an
    // application font was in use during the object's life, even though it is unregistered again
    // before the end.
    platform.ScreenFonts();
    EXPECT_TRUE(platform.RegisterFont(UTF8ToString(font.string()), TFontScope::fsGlobal));
    EXPECT_TRUE(platform.FindFontFile(u"DejaVu Sans", {}).has_value());
    EXPECT_TRUE(platform.UnRegisterFont(UTF8ToString(font.string()), TFontScope::fsGlobal));
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "vellicor"));
}

TEST(InstalledFontCache, HoldsWhileEveryStampedPathStaysAsItWas) {
  const std::filesystem::path dir = test::ScratchDir("installed_font_cache_stamps");
  const std::string config = (dir / "fonts.conf").string(), missing = (dir / "local.conf").string(),
                    cacheFile = (dir / "cache.txt").string();
  WriteFileBytes(UTF8ToString(config), "<fontconfig/>");
  TInstalledFontCache cache;
  // The second path does not exist yet. Its stamp records that absence, so the later appearance of
  // the file counts as a change.
  cache.ConfigStamps = {TFileStamp::Of(config), TFileStamp::Of(missing)};
  // Tabs and line ends separate the fields and records of the saved file, so names that contain
  // them, or a backslash, must come back unchanged from a save and a load.
  cache.Families = std::vector<UnicodeString>{u"Tab\tFamily", u"Back\\slash\nLine", u"\u00DCnicode"};
  cache.Files[{u"Name\tWith Tab", 3}] =
      TFileAnswer(TInstalledFontFile{u"/fonts/a b.ttc", 2, u"Family", u"Post\\Script", u"Full\nName", u"TrueType"});
  // An empty optional is an answer too: this name was asked for and has no font. It must survive
  // saving as an entry, distinct from a name that was not asked for. The broken face below is the
  // same case for metrics.
  cache.Files[{u"No Such Font", 0}] = TFileAnswer(std::nullopt);
  cache.FamilyStyles[u"Family"] = 3;
  cache.Faces[{u"/fonts/a b.ttc", 2}] = TFaceMetrics{2048, 1901, -483, true, 1901, -483};
  cache.Faces[{u"/fonts/c.pfb", 0}] = TFaceMetrics{1000, 1072, -285};
  cache.Faces[{u"/fonts/broken.ttf", 0}] = std::nullopt;
  ASSERT_TRUE(cache.Save(cacheFile, "fingerprint\nwith lines"));
  TInstalledFontCache loaded;
  ASSERT_TRUE(loaded.Load(cacheFile, "fingerprint\nwith lines"));
  EXPECT_EQ(loaded.ConfigStamps, cache.ConfigStamps);
  EXPECT_EQ(loaded.Families, cache.Families);
  EXPECT_EQ(loaded.Files, cache.Files);
  EXPECT_EQ(loaded.FamilyStyles, cache.FamilyStyles);
  EXPECT_EQ(loaded.Faces, cache.Faces);
  EXPECT_FALSE(loaded.Load(cacheFile, "another fingerprint"));
  // The object was filled by the successful load above, so a refused load must also clear what it
  // held before.
  EXPECT_FALSE(loaded.Families.has_value());
  const std::string bytes = ReadFileBytes(UTF8ToString(cacheFile));
  // A file that lost its last four bytes is refused as a whole, not read up to the cut.
  WriteFileBytes(UTF8ToString(cacheFile), bytes.substr(0, bytes.size() - 4));
  EXPECT_FALSE(loaded.Load(cacheFile, "fingerprint\nwith lines"));
  std::string extraField = bytes;
  // The offset 9 covers the tab and the eight letters of "TrueType", so the insertion lands just
  // before the line end and gives that record one field too many.
  extraField.insert(extraField.find("\tTrueType\n") + 9, "\tmore");
  WriteFileBytes(UTF8ToString(cacheFile), extraField);
  EXPECT_FALSE(loaded.Load(cacheFile, "fingerprint\nwith lines"));
  // A path that appears, or a file that changes, ends the answers.
  for (const std::string& changed : {missing, config}) {
    // Saving and loading first proves that the cache is valid under the current stamps, so the
    // refusal after the write can be put down to the changed path alone.
    ASSERT_TRUE(cache.Save(cacheFile, "f"));
    ASSERT_TRUE(loaded.Load(cacheFile, "f"));
    WriteFileBytes(UTF8ToString(changed), "<fontconfig><dir>/x</dir></fontconfig>");
    EXPECT_FALSE(loaded.Load(cacheFile, "f")) << changed;
    // Taken anew because the file just written no longer fits the old stamps; without this the
    // load at the start of the second turn would fail.
    cache.ConfigStamps = {TFileStamp::Of(config), TFileStamp::Of(missing)};
  }
}

// A fontconfig lookup of this process, independent of the platform's own answers.
bool ProcessFindsFile(const std::string& path) {
  // Running fc-list would not do here, as fonts registered by this process are unknown to another
  // one. A null configuration means the current one of this process, and the path must match
  // exactly.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  bool found = false;
  for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
    FcChar8* file = nullptr;
    found = FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            path == reinterpret_cast<const char*>(file);
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

TEST(FontPlatformLinux, RegistrationForThisProcessOnly) {
  const std::filesystem::path dir = test::ScratchDir("font_registration");
  const std::filesystem::path font = dir / "Copy.ttf", text = dir / "notes.txt", missing = dir / "missing.ttf";
  std::filesystem::copy_file(FcMatch("DejaVu Sans"), font);
  WriteFileBytes(UTF8ToString(text.string()), "not a font");
  TFontPlatform& platform = FontPlatform();
  const UnicodeString fontPath = UTF8ToString(font.string());
  EXPECT_TRUE(platform.RegisterFont(fontPath, TFontScope::fsGlobal));
  EXPECT_TRUE(ProcessFindsFile(font.string()));
  try {
    platform.RegisterFont(fontPath, TFontScope::fsGlobal);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Font file already registered: \"Copy.ttf\"");
  }
  // Failures differ in kind: a file that exists but is no font gives false, while a second
  // registration and a missing file throw.
  EXPECT_FALSE(platform.RegisterFont(UTF8ToString(text.string()), TFontScope::fsPrivate));
  try {
    platform.RegisterFont(UTF8ToString(missing.string()), TFontScope::fsPrivate);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Font file not found: \"" + UTF8ToString(missing.string()) + u"\"");
  }
  TFontNameList registered;
  platform.GetRegisterFontUrls(registered);
  // The refused second registration must not have left a second entry in the list.
  EXPECT_EQ(std::count(registered.begin(), registered.end(), fontPath), 1);
  // The second path fails; the third is still tried.
  const std::filesystem::path first = dir / "First.ttf", second = dir / "Second.ttf";
  std::filesystem::copy_file(FcMatch("DejaVu Sans:italic"), first);
  std::filesystem::copy_file(FcMatch("DejaVu Sans:bold"), second);
  EXPECT_FALSE(platform.RegisterFonts(
      {UTF8ToString(first.string()), UTF8ToString(text.string()), UTF8ToString(second.string())}, TFontScope::fsGlobal));
  EXPECT_TRUE(ProcessFindsFile(second.string()));
  // fontconfig can clear an application's fonts only all together, so taking one away must still
  // leave the others findable, which the check on the second file covers.
  EXPECT_TRUE(platform.UnRegisterFont(fontPath, TFontScope::fsGlobal));
  EXPECT_FALSE(ProcessFindsFile(font.string()));
  EXPECT_TRUE(ProcessFindsFile(second.string()));
  EXPECT_THROW(platform.UnRegisterFont(fontPath, TFontScope::fsGlobal), Exception);
  EXPECT_TRUE(platform.UnRegisterFonts({UTF8ToString(first.string()), UTF8ToString(second.string())}, TFontScope::fsGlobal));
  registered.clear();
  platform.GetRegisterFontUrls(registered);
  EXPECT_TRUE(registered.empty());
}

// A data-fork resource file holding the font as its only "sfnt" resource, its type in lower case.
std::string DFontOf(const std::string& font) {
  // The data block is a four-byte length followed by the font itself. The resource's data offset
  // of 0 in the map refers to the start of this block.
  std::string data;
  PutU32(data, static_cast<uint32_t>(font.size()));
  data += font;
  // These 16 zero bytes and the next 8 form the fixed start of the map. The two list offsets bring
  // it to 28 bytes, which is where the type list begins.
  std::string map(16, '\0');
  PutU32(map, 0);
  PutU16(map, 0);
  PutU16(map, 0);
  PutU16(map, 28);                   // type list
  // From 28 the type list takes 2 bytes for its count, 8 for its one type and 12 for its one
  // reference. The sum of 50 is also the map's full size, so the name list is empty.
  PutU16(map, 28 + 2 + 8 + 12);      // name list
  // Counts in the map are stored less one, so 0 stands for one type here and for one resource
  // below.
  PutU16(map, 0);                    // one type
  map += "sfnt";
  PutU16(map, 0);                    // one resource
  PutU16(map, 10);                   // reference list from the type list
  PutU16(map, 128);
  // This name offset means that the resource has no name, so the name the container test expects
  // must come from the font's own data.
  PutU16(map, 0xFFFF);
  PutU32(map, 0);                    // attributes and data offset 0
  PutU32(map, 0);
  std::string file;
  // The header holds the data and map offsets, then their lengths. A font of 1000 bytes gives 1004
  // bytes of data, a map at 1260 and a map length of 50. The resize below fills the header up to
  // 256, where the data starts.
  PutU32(file, 256);
  PutU32(file, static_cast<uint32_t>(256 + data.size()));
  PutU32(file, static_cast<uint32_t>(data.size()));
  PutU32(file, static_cast<uint32_t>(map.size()));
  file.resize(256, '\0');
  return file + data + map;
}

TEST(DFontContainer, ListsTheFontResourceAndItsBytes) {
  const std::string font = ReadFileBytes(UTF8ToString(FcMatch("DejaVu Sans")));
  const std::string dfont = DFontOf(font);
  TDFontContainer container;
  ASSERT_TRUE(container.Open(dfont.data(), static_cast<int64_t>(dfont.size())));
  ASSERT_EQ(container.GetFonts().GetCount(), 1);
  TDFontResource* resource = container.GetFonts().GetItem(0);
  EXPECT_EQ(resource->GetResourceType(), TDFontResourceType::rtTrueType);
  EXPECT_EQ(resource->GetName(), u"DejaVu Sans");
  EXPECT_EQ(&resource->GetStream(), &resource->GetStream());
  EXPECT_EQ(resource->GetStream().Data(), font);
  EXPECT_EQ(container.GetFonts().Find(TDFontResourceType::rtTrueType, {TFontStyle::fsBold}), nullptr);
  // 15 bytes are one short of the header; 200 bytes hold the header but end before the data at
  // 256. Both must be refused.
  EXPECT_FALSE(container.Open(dfont.data(), 15));
  EXPECT_FALSE(container.Open(dfont.data(), 200));
}

TEST(WoffConverter, EncodesAnInstalledFont) {
  const std::filesystem::path dir = test::ScratchDir("woff");
  const std::filesystem::path woff = dir / "DejaVu Sans.woff", sfnt = dir / "back.ttf";
  TWOFFConverter converter;
  ASSERT_TRUE(converter.EncodeTTF(u"DejaVu Sans", UTF8ToString(woff.string())));
  const std::string bytes = ReadFileBytes(UTF8ToString(woff.string()));
  EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(bytes.data()) + 8), bytes.size());
  const test::TProgramResult decoded = test::RunProgram({"woff2sfnt", woff.string()});
  ASSERT_EQ(decoded.ExitCode, 0);
  // Every table of the decoded font equals that table of the installed file.
  TTrueTypeSfntWrapper source, back;
  source.LoadFromFile(UTF8ToString(FcMatch("DejaVu Sans")));
  const std::string original = ReadFileBytes(UTF8ToString(FcMatch("DejaVu Sans")));
  TMemoryStream decodedStream(decoded.Output);
  back.LoadFromStream(decodedStream);
  ASSERT_EQ(back.GetTableCount(), source.GetTableCount());
  for (int i = 0; i < back.GetTableCount(); ++i) {
    TttCustomTable* mine = back.GetTable(i);
    // Tables are paired by tag, not by position, and each offset is applied to the bytes its own
    // wrapper was loaded from. Together with the equal counts this shows that no table was lost.
    TttCustomTable* theirs = source.GetTableByTag(mine->FTableTag);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(decoded.Output.substr(mine->FOffset, static_cast<size_t>(mine->FLength)),
              original.substr(theirs->FOffset, static_cast<size_t>(theirs->FLength)))
        << StringToUTF8(mine->GetTableName());
  }
  const std::filesystem::path none = dir / "none.woff";
  EXPECT_FALSE(converter.EncodeTTF(u"No Such Font", UTF8ToString(none.string())));
  EXPECT_FALSE(std::filesystem::exists(none));
  // The one entry is the file of the successful call, so the failed call left nothing behind, not
  // even under another name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

// The directory and data area of a font registered for this process, which holds a table of one byte.
TEST(WoffConverter, StoresShortTablesPaddedAfterTheDirectory) {
  const std::filesystem::path dir = test::ScratchDir("woff_layout");
  const std::filesystem::path fontFile = dir / "WoffFixture.ttf", woff = dir / "fixture.woff";
  TTrueTypeSfntWrapper built, font;
  test::BuildFont(built, {test::SimpleGlyphBytes({{0, 0}, {500, 700}, {500, 0}})}, {'A'});
  // A family name of its own, set after BuildFont has written its default, lets the lookup by name
  // find this font and no installed one.
  built.GetName()->SetName(TNameType::ntFamilyName, u"VellicorWoffFixture");
  const std::string bytes = test::SavedFont(built);
  const test::TSfntTable post = test::FindSfntTable(bytes, 0, "post");
  test::LoadFont(font, test::WithTableLast(bytes, "post", bytes.substr(post.Offset, post.Length), "x"));
  WriteFileBytes(UTF8ToString(fontFile.string()), test::SavedFont(font));
  ASSERT_TRUE(FontPlatform().RegisterFont(UTF8ToString(fontFile.string()), TFontScope::fsPrivate));
  const bool encoded = TWOFFConverter().EncodeTTF(u"VellicorWoffFixture", UTF8ToString(woff.string()));
  // Unregistering comes before the check of the result, because a failing ASSERT leaves the
  // function at once and the font would stay registered for later tests.
  FontPlatform().UnRegisterFont(UTF8ToString(fontFile.string()), TFontScope::fsPrivate);
  ASSERT_TRUE(encoded);
  const std::string written = ReadFileBytes(UTF8ToString(woff.string()));
  const auto* p = reinterpret_cast<const uint8_t*>(written.data());
  // A WOFF header is 44 bytes long with the table count at offset 12, and each directory entry
  // takes 20 bytes: tag, offset, stored length, original length and checksum. With 10 tables the
  // first one starts at 244.
  const uint16_t count = GetU16(p + 12);
  EXPECT_EQ(GetU32(p + 8), written.size());
  EXPECT_EQ(GetU32(p + 44 + 4), 44u + 20u * count);  // the first table right after the directory
  const uint8_t* last = p + 44 + 20 * (count - 1);
  ASSERT_EQ(GetU32(last), MakeTag("zzzz"));
  // Equal stored and original lengths mark a table kept uncompressed, as the format demands when
  // compression saves nothing. The length stays 1 and leaves out the padding.
  EXPECT_EQ(GetU32(last + 8), 1u);
  EXPECT_EQ(GetU32(last + 12), 1u);
  // The slice runs to the end of the file, so it proves both the three padding zeros and that
  // nothing follows them. The explicit length of 4 is needed because the literal would otherwise
  // end at its first zero.
  EXPECT_EQ(written.substr(GetU32(last + 4)), std::string("x\0\0\0", 4));
}

}  // namespace
}  // namespace vl
