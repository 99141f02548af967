#pragma once
// The font platform on Linux: fontconfig finds the installed fonts, FreeType reads them.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "Font.InstalledFontCache.h"
#include "Font.Platform.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace vl {

class TFontPlatformLinux : public TFontPlatform {
 public:
  TFontPlatformLinux();
  ~TFontPlatformLinux() override;

  const TFontNameList& ScreenFonts() override;
  int32_t ScreenPixelsPerInch() override { return 96; }
  int32_t GetFontIndexInTTC(const UnicodeString& AFontname, TFontStyles AFontStyles) override;
  bool GetFontUrls(const UnicodeString& AFontname, TFontStyles AFontStyles, TFontNameList& FontUrls) override;
  std::unique_ptr<TStream> LoadFontFromSystem(const UnicodeString& AFontname, TFontStyles AFontStyles) override;
  std::unique_ptr<TStream> LoadTTCFontFromSystem(const UnicodeString& AFontname, TFontStyles AFontStyles) override;
  std::unique_ptr<TStream> LoadFontTableFromSystem(const UnicodeString& AFontname, TFontStyles AFontStyles,
                                                   uint32_t ATableTag) override;
  UnicodeString GetFontFolder() override { return FFontFolder; }
  void SetFontFolder(const UnicodeString& AValue) { FFontFolder = AValue; }
  uint32_t RegisterFontFromMemory(TMemoryStream&) override { return 0; }
  bool UnRegisterFontFromMemory(uint32_t) override { return false; }
  bool GetAscentDescentEM(const UnicodeString& AFontname, TFontStyles AFontStyles, double& Ascent, double& Descent,
                          int32_t& UnitsEM) override;
  using TFontPlatform::GetFontMetrics;
  TFontMetrics GetFontMetrics(const UnicodeString& AFontname, TFontStyles AFontStyles) override;
  // Advances of the Unicode characters in thousandths of the em, 0 for a character the font lacks.
  bool GetCharacterWidths(const UnicodeString& AFontname, TFontStyles AFontStyles, int32_t AFirstChar, int32_t ALastChar,
                          std::vector<int32_t>& Widths) override;
  bool IsTrueTypeFont(const UnicodeString& AFontname) override;
  bool IsOpenTypeFont(const UnicodeString& AFontname) override;
  UnicodeString ConfiguredFamily(const UnicodeString& AFamily) override;

  // The PostScript name of the installed font, empty when the name is not installed.
  UnicodeString GetPostscriptName(const UnicodeString& AFontname);
  // A FreeType face that the caller releases with FT_Done_Face, or none. The size has no effect.
  FT_Face GetReferenceForFont(const UnicodeString& AFontname, TFontStyles AFontStyles, int32_t ASize);
  // The installed file of the name and styles; an unknown name and fontconfig's last-resort default give none.
  // Answers are kept until the application fonts change, and between processes while no application font
  // is registered (TInstalledFontCache).
  std::optional<TInstalledFontFile> FindFontFile(const UnicodeString& AFontname, TFontStyles AFontStyles);
  // Styles other than regular that the family has: bold, italic (a bold italic member adds neither).
  TFontStyles GetFamilyStyles(const UnicodeString& AFamily);
  // Units per em, ascender and descender of the installed face, from its table directory or else from
  // FreeType; none when FreeType cannot open it. Kept as the file answers are.
  std::optional<TFaceMetrics> GetFaceMetrics(const TInstalledFontFile& AFile);
  // Whether this object has started fontconfig; answers from the cache of earlier processes need it not.
  bool GetFontconfigStarted() const { return FFontconfigStarted; }

 protected:
  bool DoRegisterFont(const UnicodeString& AURI, TFontScope AScope) override;
  bool DoUnRegisterFont(const UnicodeString& AURI, TFontScope AScope) override;

 private:
  struct TFamilyIndex;

  FT_Face OpenFace(const TInstalledFontFile& AFile);
  std::optional<TInstalledFontFile> MatchFontFile(const UnicodeString& AFontname, TFontStyles AFontStyles);
  TFontStyles ListFamilyStyles(const UnicodeString& AFamily);
  const TFamilyIndex& FamilyIndex();
  void ForgetInstalledFonts();
  void StartFontconfig();
  void LoadCache();
  void SaveCache();

  std::recursive_mutex FLock;
  FT_Library FLibrary = nullptr;
  std::once_flag FScreenFontsOnce;
  TFontNameList FFonts;
  std::map<UnicodeString, TFontMetrics> FMetricsDictionary;
  std::unique_ptr<TFamilyIndex> FFamilyIndex;
  std::set<std::string> FApplicationFonts;
  bool FFontconfigStarted = false;
  // Answers of earlier processes and of this one; saved while only the system's fonts were asked.
  TInstalledFontCache FCache;
  std::string FCacheFingerprint, FCacheFile;
  bool FCacheUsable = false, FCacheChanged = false;
  UnicodeString FFontFolder = u"/usr/share/fonts/truetype/msttcorefonts";
};

}  // namespace vl
