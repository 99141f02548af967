#pragma once
// The installed font families with their formats and metrics, and lookups by name and similarity.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "KV_GraphicTypes.h"
#include "TTFOS2.h"

namespace vl {

enum class TSystemFontType { sftUnknown, sftTrueType, sftTrueTypeOpenType, sftPostscriptOpenType, sftType1 };
using TSystemFontTypes = TSet<TSystemFontType>;

class TSystemFonts;

class TSystemFont {
 public:
  struct TOpenTypeFontMetrics {
    int32_t usWinAscent = 0, usWinDescent = 0;
    int32_t hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;
    int32_t UnitsPerEm = 0;
    int32_t SpaceFontCharWidth = 0;
  };

  TSystemFont(TSystemFonts* AOwner, const UnicodeString& AName, const UnicodeString& APostscriptName)
      : FName(AName), FPostscriptName(APostscriptName), FOwner(AOwner) {}
  // Computed on first request and kept.
  TFontStyles GetAvailableStyles();
  // Loaded on first request per style and kept (also a failed load); none when the font cannot be read.
  TOpenTypeFontMetrics* GetOpenTypeFontMetrics(TFontStyles AKey);
  const UnicodeString& GetName() const { return FName; }
  const UnicodeString& GetPostscriptName() const { return FPostscriptName; }

  UnicodeString FName;
  UnicodeString FPostscriptName;
  UnicodeString FFullName;
  TSystemFontType FFontType = TSystemFontType::sftUnknown;
  bool FSymbolFont = false;
  int32_t FAscent = 0, FDescent = 0, FItalicAngle = 0, FCapHeight = 0;
  tagPANOSE FPanose;
  int32_t FHHeaAscent = 0, FHHeaDescent = 0, FUnitsPerEM = 0;

 private:
  friend class TSystemFonts;
  TSystemFonts* FOwner;
  std::once_flag FDetailsOnce;
  std::mutex FLock;
  bool FHasAvailableStyles = false;
  TFontStyles FAvailableStyles;
  std::map<uint64_t, std::unique_ptr<TOpenTypeFontMetrics>> FOpenTypeFontMetrics;
};

using TSystemFontList = std::vector<TSystemFont*>;

class TSystemFonts {
 public:
  virtual ~TSystemFonts() = default;
  virtual void Initialize() { Clear(); }
  void Clear() { FList.clear(); }
  TSystemFont* Add(const UnicodeString& AFamilyName, const UnicodeString& APostscriptName);
  TSystemFont* Add(const UnicodeString& AFamilyName, TSystemFontType AFontType, const UnicodeString& APostscriptName);
  TSystemFont* GetFont(int32_t Index) const;
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  TSystemFont* GetFontByName(const UnicodeString& AName) const;
  TFontStyles GetAvailableFontStyles(const UnicodeString& AFontname) const;
  // Every font's name with the font.
  void AssignTo(std::vector<std::pair<UnicodeString, TSystemFont*>>& ADest) const;
  static UnicodeString NormalizeFontName(const UnicodeString& AName);
  // Installed TrueType families that an embedded font may be cut from, best first; ANameList is normalised.
  void FindTrueTypeFonts(std::vector<UnicodeString>& ANameList, const tagPANOSE& APanose, int32_t AHHeaAscender,
                         int32_t AHHeaDescender, int32_t AUnitsPerEm, TSystemFontList& FontList) const;
  void FindType1Fonts(const UnicodeString& AName, TSystemFontList& FontList) const;
  void FillFontNames(std::vector<std::pair<UnicodeString, TSystemFont*>>& AFonts, TSystemFontTypes AFontTypes) const;
  UnicodeString FindFamilyName(const UnicodeString& AFontName) const;
  bool IsOpenTypeFont(const UnicodeString& AName) const;
  TSystemFontType GetFontType(const UnicodeString& AFontName) const;
  TSystemFont::TOpenTypeFontMetrics* GetOpenTypeFontMetrics(const UnicodeString& AFontname, TFontStyles AFontStyles) const;

  virtual void InitializeFont(TSystemFont& AFont) = 0;
  virtual TFontStyles GetAvailableStyles(TSystemFont& AFont) = 0;

  bool FInitialized = false;

 protected:
  // An entry whose details LoadDeferredFont gives when the entry is first handed out: most
  // conversions ask for a few families only.
  TSystemFont* AddDeferred(const UnicodeString& AFamilyName);
  virtual void LoadDeferredFont(TSystemFont& AFont) { InitializeFont(AFont); }

 private:
  TSystemFont* Ready(TSystemFont* AFont) const;
  void ReadyAll() const;
  void SortByName();
  std::vector<std::unique_ptr<TSystemFont>> FList;
};

using TSystemFontsClass = std::unique_ptr<TSystemFonts> (*)();
extern TSystemFontsClass ActualSystemFontsClass;

// The process-wide installed-font list, built once under a lock.
TSystemFonts& GetSystemFonts();

}  // namespace vl
