/*
 * Keeps the list of installed font families and answers lookups by name, type and similarity.
 * GetSystemFonts builds the list once; entries may start with a family name alone, and their
 * details are loaded through Ready when they are handed out. Searches that compare details over
 * the whole list call ReadyAll first, which costs a load for every entry not yet complete. Each
 * font guards its own styles and metrics caches with FLock, while FDetailsOnce makes sure its
 * details are filled in once.
 */
#include "Font.System.h"

#include <algorithm>

#include "Font.System.Linux.h"
#include "TTFsfnt.h"

namespace vl {

namespace {

std::unique_ptr<TSystemFonts> MakeLinuxSystemFonts() { return std::make_unique<TLinuxSystemFonts>(); }

bool ContainsText(const UnicodeString& AText, const UnicodeString& APart) {
  return AText.find(APart) != UnicodeString::npos;
}

}  // namespace

TSystemFontsClass ActualSystemFontsClass = MakeLinuxSystemFonts;

TSystemFonts& GetSystemFonts() {
  static std::mutex lock;
  static std::unique_ptr<TSystemFonts> list;
  std::lock_guard<std::mutex> guard(lock);
  if (!list) {
    list = ActualSystemFontsClass();
    // While this is false, Add and AddDeferred do not sort, so building the list avoids one sort
    // per family and keeps the order in which Initialize adds them.
    list->FInitialized = false;
    list->Initialize();
    list->FInitialized = true;
  }
  return *list;
}

TFontStyles TSystemFont::GetAvailableStyles() {
  std::lock_guard<std::mutex> guard(FLock);
  if (!FHasAvailableStyles) {
    FHasAvailableStyles = true;
    FAvailableStyles = FOwner ? FOwner->GetAvailableStyles(*this) : TFontStyles{};
  }
  return FAvailableStyles;
}

TSystemFont::TOpenTypeFontMetrics* TSystemFont::GetOpenTypeFontMetrics(TFontStyles AKey) {
  std::lock_guard<std::mutex> guard(FLock);
  if (auto it = FOpenTypeFontMetrics.find(AKey.Bits()); it != FOpenTypeFontMetrics.end()) return it->second.get();
  std::unique_ptr<TOpenTypeFontMetrics> metrics;
  TTrueTypeSfntWrapper font;
  font.SetLoadGlyphs(false);
  font.SetTablesToLoad({MakeTag("OS/2"), MakeTag("cmap"), MakeTag("hmtx")});
  // AKey is part of the load, so bold and regular faces of a family have separate entries in the
  // map.
  if (font.LoadFromSystem(FName, AKey)) {
    metrics = std::make_unique<TOpenTypeFontMetrics>();
    metrics->UnitsPerEm = font.GetHead()->FUnitsPerEm;
    metrics->hheaAscender = font.GetHhea()->FAscender;
    metrics->hheaDescender = font.GetHhea()->FDescender;
    metrics->hheaLineGap = font.GetHhea()->FLineGap;
    metrics->usWinAscent = font.GetOS2()->FusWinAscent;
    metrics->usWinDescent = font.GetOS2()->FusWinDescent;
    if (TCustomCMapItem* unicode = font.GetCmap()->FindCmap(3, 1)) {
      // Glyph 0 is the missing glyph, so a font that maps no space keeps a width of 0.
      const int32_t space = unicode->CharacterCodeToGlyphIndex(32);
      if (space > 0) metrics->SpaceFontCharWidth = font.GetHmtx()->GetMetric(space) & 0xFFFF;
    }
  }
  TOpenTypeFontMetrics* answer = metrics.get();
  // A null pointer is stored too: the find above then ends the next request early instead of
  // reading a bad font again.
  FOpenTypeFontMetrics[AKey.Bits()] = std::move(metrics);
  return answer;
}

TSystemFont* TSystemFonts::Add(const UnicodeString& AFamilyName, const UnicodeString& APostscriptName) {
  FList.push_back(std::make_unique<TSystemFont>(this, AFamilyName, APostscriptName));
  // The pointer is taken before sorting, since the last place may hold another font afterwards.
  // Sorting moves the owning pointers and not the fonts, so it stays valid.
  TSystemFont* font = FList.back().get();
  // Using up FDetailsOnce here keeps Ready from running LoadDeferredFont later, which could
  // replace the PostScript name passed by the caller.
  std::call_once(font->FDetailsOnce, [&] { InitializeFont(*font); });
  if (FInitialized) SortByName();
  return font;
}

TSystemFont* TSystemFonts::AddDeferred(const UnicodeString& AFamilyName) {
  FList.push_back(std::make_unique<TSystemFont>(this, AFamilyName, UnicodeString()));
  if (FInitialized) SortByName();
  return FList.back().get();
}

TSystemFont* TSystemFonts::Ready(TSystemFont* AFont) const {
  // Threads asking for the same font wait here until its details are complete. If the load throws,
  // the flag stays unset and the next request tries again. The cast is needed because const
  // lookups fill entries in late.
  if (AFont) std::call_once(AFont->FDetailsOnce, [&] { const_cast<TSystemFonts*>(this)->LoadDeferredFont(*AFont); });
  return AFont;
}

void TSystemFonts::ReadyAll() const {
  for (const auto& f : FList) Ready(f.get());
}

TSystemFont* TSystemFonts::Add(const UnicodeString& AFamilyName, TSystemFontType AFontType,
                               const UnicodeString& APostscriptName) {
  TSystemFont* font = Add(AFamilyName, APostscriptName);
  // The caller's type is a fallback; a type found by InitializeFont wins.
  if (font->FFontType == TSystemFontType::sftUnknown) font->FFontType = AFontType;
  return font;
}

void TSystemFonts::SortByName() {
  std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) {
    return LowerCase(a->FName) < LowerCase(b->FName);
  });
}

// Index must lie between 0 and GetCount() - 1, as nothing checks it here.
TSystemFont* TSystemFonts::GetFont(int32_t Index) const { return Ready(FList[static_cast<size_t>(Index)].get()); }

TSystemFont* TSystemFonts::GetFontByName(const UnicodeString& AName) const {
  // The comparison is exact, including case, and loads the details of the matching entry alone.
  for (const auto& f : FList)
    if (f->FName == AName) return Ready(f.get());
  return nullptr;
}

TFontStyles TSystemFonts::GetAvailableFontStyles(const UnicodeString& AFontname) const {
  TSystemFont* font = GetFontByName(AFontname);
  return font ? font->GetAvailableStyles() : TFontStyles{};
}

void TSystemFonts::AssignTo(std::vector<std::pair<UnicodeString, TSystemFont*>>& ADest) const {
  ADest.clear();
  ReadyAll();
  for (const auto& f : FList) ADest.emplace_back(f->FName, f.get());
}

UnicodeString TSystemFonts::NormalizeFontName(const UnicodeString& AName) {
  UnicodeString name = AName;
  // A subset prefix is six capitals and a plus: "ABCDEF+DejaVuSans-Bold" loses seven characters,
  // then its hyphen, and becomes "DejaVuSansBold". If the six characters are not all capitals, the
  // name is returned unchanged, separators included.
  if (name.find(u'+') == 6) {
    if (!std::all_of(name.begin(), name.begin() + 6, [](char16_t c) { return c >= u'A' && c <= u'Z'; })) return AName;
    name.erase(0, 7);
  }
  std::erase_if(name, [](char16_t c) { return c == u' ' || c == u'-' || c == u'+' || c == u','; });
  return name;
}

void TSystemFonts::FindTrueTypeFonts(std::vector<UnicodeString>& ANameList, const tagPANOSE&, int32_t AHHeaAscender,
                                     int32_t AHHeaDescender, int32_t AUnitsPerEm, TSystemFontList& FontList) const {
  FontList.clear();
  for (UnicodeString& e : ANameList) e = NormalizeFontName(e);
  ReadyAll();
  std::vector<std::pair<int32_t, TSystemFont*>> candidates;
  for (const auto& f : FList) {
    if (f->FFontType != TSystemFontType::sftTrueType && f->FFontType != TSystemFontType::sftTrueTypeOpenType) continue;
    int32_t score = 0;
    const UnicodeString n = NormalizeFontName(f->FName);
    // Points add up over the requested names. For the request "DejaVuSansBold", the family "DejaVu
    // Sans" is contained in it and gets 2; equal hhea values and em size raise that to 3.
    for (const UnicodeString& e : ANameList) score += e == n ? 3 : ContainsText(e, n) ? 2 : 0;
    const UnicodeString full = NormalizeFontName(f->FFullName);
    // The full name is a second chance for families without a point. An empty one is left out
    // because an empty string is found in every name and would score for each.
    if (score == 0 && !full.empty())
      for (const UnicodeString& e : ANameList) score += e == full ? 3 : (ContainsText(e, full) || ContainsText(full, e)) ? 2 : 0;
    // This point alone is enough to make a font a candidate, though it ranks below any name match.
    if (AHHeaAscender == f->FHHeaAscent && AHHeaDescender == f->FHHeaDescent && AUnitsPerEm == f->FUnitsPerEM) ++score;
    if (score > 0) candidates.emplace_back(score, f.get());
  }
  // Fonts with equal scores keep their order in the list.
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& c : candidates) FontList.push_back(c.second);
}

void TSystemFonts::FindType1Fonts(const UnicodeString& AName, TSystemFontList& FontList) const {
  FontList.clear();
  if (AName.empty()) return;
  const UnicodeString n = NormalizeFontName(AName);
  ReadyAll();
  for (const auto& f : FList) {
    if (f->FFontType != TSystemFontType::sftPostscriptOpenType && f->FFontType != TSystemFontType::sftType1) continue;
    // Unlike the TrueType search, a name that merely contains the other does not count. The
    // PostScript name is tried only where it differs from the family name.
    if (SameText(NormalizeFontName(f->FName), n) ||
        (f->FPostscriptName != f->FName && SameText(NormalizeFontName(f->FPostscriptName), n)))
      FontList.push_back(f.get());
  }
}

void TSystemFonts::FillFontNames(std::vector<std::pair<UnicodeString, TSystemFont*>>& AFonts,
                                 TSystemFontTypes AFontTypes) const {
  AFonts.clear();
  ReadyAll();
  for (const auto& f : FList)
    if (AFontTypes.Contains(f->FFontType)) AFonts.emplace_back(f->FName, f.get());
}

UnicodeString TSystemFonts::FindFamilyName(const UnicodeString& AFontName) const {
  // Deferred entries have no PostScript name until they are loaded. A name that matches none is
  // returned as it came.
  ReadyAll();
  for (const auto& f : FList)
    if (f->FPostscriptName == AFontName) return f->FName;
  return AFontName;
}

bool TSystemFonts::IsOpenTypeFont(const UnicodeString& AName) const {
  TSystemFont* font = GetFontByName(AName);
  // An sftPostscriptOpenType font gives false here.
  return font && (font->FFontType == TSystemFontType::sftTrueType || font->FFontType == TSystemFontType::sftTrueTypeOpenType);
}

TSystemFontType TSystemFonts::GetFontType(const UnicodeString& AFontName) const {
  TSystemFont* font = GetFontByName(AFontName);
  return font ? font->FFontType : TSystemFontType::sftUnknown;
}

TSystemFont::TOpenTypeFontMetrics* TSystemFonts::GetOpenTypeFontMetrics(const UnicodeString& AFontname,
                                                                        TFontStyles AFontStyles) const {
  TSystemFont* font = GetFontByName(AFontname);
  if (!font) return nullptr;
  // Underline and strikeout do not select a different font file. Without them, bold and bold
  // underlined share one cached entry.
  return font->GetOpenTypeFontMetrics(AFontStyles - TFontStyles{TFontStyle::fsUnderline, TFontStyle::fsStrikeOut});
}

}  // namespace vl
