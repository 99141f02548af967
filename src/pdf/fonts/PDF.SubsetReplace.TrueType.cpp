#include "PDF.SubsetReplace.TrueType.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

#include "PDF.CIDWidths.h"
#include "PDF.CMap.h"
#include "PDF.Font.Type0.h"
#include "PDF.GlyphNames.h"
#include "PDF.StandardFonts.h"
#include "fonts/Font.InstalledFontCache.h"
#include "fonts/Font.Platform.h"
#include "fonts/Font.System.h"
#include "fonts/TTFsfnt.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

// An installed program, kept for later subsets, with what comparisons worked out about its glyphs.
struct TInstalledFont {
  TTrueTypeSfntWrapper Program;
  TInstalledGlyphs Glyphs;
};

namespace {

constexpr int32_t kPollMask = 0xFF;

int32_t AdvanceOf(TTrueTypeSfntWrapper& AFont, int32_t AGlyph) { return AFont.GetHmtx()->GetMetric(AGlyph) & 0xFFFF; }

int32_t GlyphCountOf(TTrueTypeSfntWrapper& AFont) { return AFont.GetGlyf()->FGlyphCount; }

// (advance, glyph) of the first glyphs, ordered by advance and then glyph. The advances span a narrow range,
// so each glyph is counted into its place rather than sorted.
std::vector<std::pair<int32_t, int32_t>> GlyphsByAdvance(TTrueTypeSfntWrapper& AFont, int32_t ACount) {
  std::vector<int32_t> advances(static_cast<size_t>(std::max(ACount, 0)));
  for (size_t h = 0; h < advances.size(); ++h) advances[h] = AdvanceOf(AFont, static_cast<int32_t>(h));
  if (advances.empty()) return {};
  const auto [least, most] = std::minmax_element(advances.begin(), advances.end());
  const int32_t lowest = *least;
  std::vector<size_t> placeOf(static_cast<size_t>(*most - lowest) + 2, 0);
  for (int32_t advance : advances) ++placeOf[static_cast<size_t>(advance - lowest) + 1];
  std::partial_sum(placeOf.begin(), placeOf.end(), placeOf.begin());
  std::vector<std::pair<int32_t, int32_t>> sorted(advances.size());
  for (size_t h = 0; h < advances.size(); ++h)
    sorted[placeOf[static_cast<size_t>(advances[h] - lowest)]++] = {advances[h], static_cast<int32_t>(h)};
  return sorted;
}

TCustomCMapItem* FindFirst(TttCmap& ACmap, std::initializer_list<std::pair<int32_t, int32_t>> APairs,
                           std::pair<int32_t, int32_t>* AFound = nullptr) {
  for (const auto& pair : APairs)
    if (TCustomCMapItem* item = ACmap.FindCmap(pair.first, pair.second)) {
      if (AFound) *AFound = pair;
      return item;
    }
  return nullptr;
}

TGlyphToCmapCodesMapping ExportAll(TCustomCMapItem* ASubtable, int32_t AGlyphCount) {
  TGlyphToCmapCodesMapping mapping;
  if (ASubtable && AGlyphCount > 0) ASubtable->ExportMapping(mapping, 0, AGlyphCount - 1);
  mapping.resize(static_cast<size_t>(std::max(AGlyphCount, 0)));
  return mapping;
}

bool IsType0TrueType(TPdfDictBaseFont& ABaseFont) {
  auto* type0 = dynamic_cast<TPdfDictFontType0*>(&ABaseFont);
  return type0 && dynamic_cast<TCIDFontType2*>(type0->GetDescendantFont());
}

int32_t TruncScaled(double AValue) { return AValue > -2147483648.0 && AValue < 2147483648.0 ? static_cast<int32_t>(std::trunc(AValue)) : 0; }

using TMappingSource = std::function<const TGlyphToCmapCodesMapping&()>;

// The Unicode of each simple-font code whose PDF width is not 0, for the embedded subtable kind.
std::array<int32_t, 256> CodeUnicodes(TPdfDictBaseFont& ABaseFont, TTrueTypeSfntWrapper& AEmbedded,
                                      TCustomCMapItem* ASubtable, std::pair<int32_t, int32_t> AKind,
                                      const TMappingSource& AEmbeddedMapping) {
  std::array<int32_t, 256> unicodes{};
  TPdfEncoding& encoding = ABaseFont.GetFontEncoding();
  TStringArray& names = encoding.GetEncodingArray();
  const bool unicodeKind = AKind == std::pair<int32_t, int32_t>{3, 1} || AKind == std::pair<int32_t, int32_t>{0, 3};
  const bool macKind = AKind == std::pair<int32_t, int32_t>{1, 0};
  for (int32_t code = 0; code < 256 && code < names.GetCount(); ++code) {
    const UnicodeString& name = names.GetItem(code);
    int32_t value = 0;
    if (unicodeKind) {
      value = NameUnicodeMapper().GetUnicode(name);
      if ((value <= 0 || ASubtable->CharacterCodeToGlyphIndex(value) <= 0) && name != u".notdef" && !name.empty()) {
        const int32_t glyph = AEmbedded.GetPost()->GetGlyphIndex(name);
        if (glyph >= 0) {
          const TGlyphToCmapCodesMapping& mapping = AEmbeddedMapping();
          if (static_cast<size_t>(glyph) < mapping.size() && !mapping[static_cast<size_t>(glyph)].empty())
            value = mapping[static_cast<size_t>(glyph)].front();
        }
      }
    } else if (macKind) {
      value = GetMacRomanCode(name);
    }
    if (encoding.GetWidths().GetItem(code) == 0) value = 0;
    unicodes[static_cast<size_t>(code)] = value > 0 ? value : 0;
  }
  return unicodes;
}

// The codes of each glyph of a simple font whose codes reach glyphs through their Unicode.
TGlyphToCmapCodesMapping CodesOfGlyph(TPdfDictBaseFont& ABaseFont, TTrueTypeSfntWrapper& AEmbedded,
                                      TCustomCMapItem* ASubtable, std::pair<int32_t, int32_t> AKind,
                                      const TMappingSource& AEmbeddedMapping, int32_t AGlyphCount) {
  TGlyphToCmapCodesMapping codesOfGlyph(static_cast<size_t>(std::max(AGlyphCount, 0)));
  const std::array<int32_t, 256> unicodes = CodeUnicodes(ABaseFont, AEmbedded, ASubtable, AKind, AEmbeddedMapping);
  for (int32_t code = 1; code < 256; ++code) {
    const int32_t value = unicodes[static_cast<size_t>(code)];
    if (value == 0) continue;
    const int32_t glyph = ASubtable->CharacterCodeToGlyphIndex(value);
    if (glyph >= 0 && glyph < AGlyphCount) codesOfGlyph[static_cast<size_t>(glyph)].push_back(code);
  }
  return codesOfGlyph;
}

// Whether the document's ToUnicode map reads the code as several characters (a ligature, or a cluster
// of a shaped script): one Unicode of the installed glyph cannot stand for them.
bool ReadsAsSeveralCharacters(TPdfDictBaseFont& ABaseFont, int32_t ACode) {
  const TCMap* map = ABaseFont.GetFontEncoding().GetToUnicodeCmap();
  return map && !map->GetLigature(ACode).empty();
}

// The first entry of each code (a CID) up to ALargestCid among entries sorted by code; nothing where
// none has it. The table is no longer than the CIDs looked up need: a CID map may be long.
std::vector<const TCharcodeMappingData*> FirstCodesByCid(const std::vector<TCharcodeMappingData>& ACodes,
                                                         int32_t ALargestCid) {
  const int32_t last = ACodes.empty() ? -1 : std::min(ACodes.back().CharCode, ALargestCid);
  std::vector<const TCharcodeMappingData*> byCid(static_cast<size_t>(std::max<int64_t>(int64_t{last} + 1, 0)));
  for (const TCharcodeMappingData& code : ACodes) {
    if (code.CharCode < 0 || code.CharCode > last) continue;
    const TCharcodeMappingData*& first = byCid[static_cast<size_t>(code.CharCode)];
    if (!first) first = &code;
  }
  return byCid;
}

// A family without the styles serves the same program again, whose comparison would give the same answer.
TInstalledProgram InstalledProgram(const UnicodeString& AFamily, TFontStyles AStyles) {
  TFontNameList files;
  FontPlatform().GetFontUrls(AFamily, AStyles, files);
  const UnicodeString file = files.empty() ? UnicodeString() : files.front();
  return {file, FontPlatform().GetFontIndexInTTC(AFamily, AStyles),
          LowerCase(file).ends_with(u".dfont") ? static_cast<int32_t>(AStyles.Bits()) : -1};
}

// Installed programs are loaded once and kept for later subsets, which a document often cuts from the same
// few fonts and compares with the same candidates; the last used are kept up to a total of file bytes, and
// a file whose stamp changed is loaded again. Comparisons hold the lock while they read one.
constexpr uint64_t kKeptInstalledBytes = uint64_t{32} << 20;

std::recursive_mutex& InstalledProgramsLock() {
  static std::recursive_mutex lock;
  return lock;
}

// The program that the family serves for the styles, under InstalledProgramsLock; none when the family
// gives none.
std::shared_ptr<TInstalledFont> LoadedInstalledProgram(const UnicodeString& AFamily, TFontStyles AStyles,
                                                       const TInstalledProgram& AProgram) {
  struct TKept {
    TInstalledProgram Program;
    TFileStamp Stamp;
    std::shared_ptr<TInstalledFont> Font;
  };
  // The last used first; never destroyed, as freeing the programs at exit would be work for nothing.
  static std::list<TKept>& kept = *new std::list<TKept>;
  TFileStamp stamp = TFileStamp::Of(StringToUTF8(std::get<0>(AProgram)));
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->Program == AProgram && it->Stamp == stamp) {
      kept.splice(kept.begin(), kept, it);
      return kept.front().Font;
    }
  auto font = std::make_shared<TInstalledFont>();
  // Comparisons read the codes, metrics and outlines only.
  font->Program.SetTablesToLoad({MakeTag("cmap"), MakeTag("hmtx"), MakeTag("loca"), MakeTag("glyf")});
  if (!font->Program.LoadFromSystem(AFamily, AStyles)) return nullptr;
  kept.push_front({AProgram, std::move(stamp), font});
  uint64_t bytes = kept.front().Stamp.Size;
  for (auto it = std::next(kept.begin()); it != kept.end(); ++it)
    if ((bytes += it->Stamp.Size) > kKeptInstalledBytes) {
      kept.erase(it, kept.end());
      break;
    }
  return font;
}

// The codes that reach each embedded glyph: those of a simple font through its own subtable (the first,
// and code 0 for glyph 0, in a symbolic font) or through its encoding's Unicodes, a composite font's CIDs.
struct TCodesOfGlyphs {
  const TGlyphToCmapCodesMapping* Symbolic = nullptr;
  const TGlyphToCmapCodesMapping* ByUnicode = nullptr;
  const std::vector<TGidToCidMapping>* Cids = nullptr;

  bool Any(int32_t AGlyph) const {
    const auto g = static_cast<size_t>(AGlyph);
    if (Symbolic) return !(*Symbolic)[g].empty() || AGlyph == 0;
    if (ByUnicode) return !(*ByUnicode)[g].empty();
    return Cids && ((*Cids)[g].Cid >= 0 || !(*Cids)[g].SupplementalCIDs.empty());
  }
  void Give(int32_t AGlyph, std::vector<int32_t>& ACodes) const {
    const auto g = static_cast<size_t>(AGlyph);
    if (Symbolic) {
      if (!(*Symbolic)[g].empty()) ACodes.push_back((*Symbolic)[g].front() & 0xFF);
      else if (AGlyph == 0) ACodes.push_back(0);
    } else if (ByUnicode) {
      if (!(*ByUnicode)[g].empty()) ACodes = (*ByUnicode)[g];
    } else if (Cids) {
      const TGidToCidMapping& entry = (*Cids)[g];
      if (entry.Cid >= 0) ACodes.push_back(entry.Cid);
      ACodes.insert(ACodes.end(), entry.SupplementalCIDs.begin(), entry.SupplementalCIDs.end());
    }
  }
};

// Finds embedded glyphs among the installed ones: the glyph of the same number first, then one of the same
// advance that is binary equal, else one of equal contours, else one of similar contours.
class TGlyphFinder {
 public:
  static constexpr int32_t kNone = -1, kCancelled = -2, kBeyond = -3;  // kBeyond: past the installed glyphs

  TGlyphFinder(TTrueTypeSfntWrapper& AEmbedded, TTrueTypeSfntWrapper& AInstalled, TInstalledGlyphs& AKept,
               const TSubsetReplaceContext& AContext)
      : FEmbedded(AEmbedded), FInstalled(AInstalled), FKept(AKept), FContext(AContext),
        FContours(*AEmbedded.GetGlyf(), *AInstalled.GetGlyf()) {}

  // The installed glyph showing the embedded one (below the installed count), or kNone.
  int32_t Find(int32_t AGlyph) {
    const TttGlyf& mine = *FEmbedded.GetGlyf();
    const TttGlyf& theirs = *FInstalled.GetGlyf();
    const int32_t advance = AdvanceOf(FEmbedded, AGlyph);
    if (advance == AdvanceOf(FInstalled, AGlyph) &&
        (mine.CompareGlyphsBinary(AGlyph, theirs, AGlyph) || FContours.Equal(AGlyph, AGlyph)))
      return AGlyph;
    const std::vector<std::pair<int32_t, int32_t>>& sorted = SortedByAdvance();
    const auto first = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(advance, -1));
    const auto last = std::upper_bound(sorted.begin(), sorted.end(), std::make_pair(advance, INT32_MAX));
    for (int pass = 0; pass < 3; ++pass)
      for (auto it = first; it != last; ++it) {
        if (((it - sorted.begin()) & kPollMask) == 0 && FContext.Aborted()) return kCancelled;
        const int32_t h = it->second;
        const bool equal = pass == 0   ? mine.CompareGlyphsBinary(AGlyph, theirs, h)
                           : pass == 1 ? FContours.Equal(AGlyph, h)
                                       : FContours.Similar(AGlyph, h);
        if (equal) return h;
      }
    return kNone;
  }

 private:
  // Made when a glyph first has to be searched for, as a subset that kept the glyph numbers never needs it.
  const std::vector<std::pair<int32_t, int32_t>>& SortedByAdvance() {
    if (FKept.ByAdvance.empty()) FKept.ByAdvance = GlyphsByAdvance(FInstalled, GlyphCountOf(FInstalled));
    return FKept.ByAdvance;
  }

  TTrueTypeSfntWrapper& FEmbedded;
  TTrueTypeSfntWrapper& FInstalled;
  TInstalledGlyphs& FKept;
  const TSubsetReplaceContext& FContext;
  TGlyphComparer FContours;
};

// The codes of a few installed glyphs are listed one glyph at a time: listing those of every glyph costs
// as much as many single lists, and a failing candidate often matches a glyph or two only.
constexpr size_t kSingleGlyphCodeLists = 8;

// Gives each matched record the codes of its installed glyph, or the no-Unicode mark where it has none,
// which turns AKeepOriginal true. After a failed comparison only AKeepOriginal is left to work out.
// Listed codes reach as far as the last glyph matched: a subset's glyphs are mostly the font's first ones.
void GiveInstalledCodes(TCustomCMapItem& ATheirs, TInstalledGlyphs& AKept,
                        const std::vector<std::pair<int32_t, int32_t>>& AMatched, bool ACompared,
                        std::vector<TGlyphMappingData>& AMapping, bool& AKeepOriginal) {
  if (AMatched.empty() || (!ACompared && AKeepOriginal)) return;
  int32_t last = 0;
  for (const auto& pair : AMatched) last = std::max(last, pair.second);
  const bool listed = AKept.CodesFrom == &ATheirs && static_cast<size_t>(last) < AKept.Codes.size();
  const bool single = !listed && AMatched.size() <= kSingleGlyphCodeLists;
  if (!single && !listed) {
    AKept.Codes = ExportAll(&ATheirs, last + 1);
    AKept.CodesFrom = &ATheirs;
  }
  TGlyphToCmapCodesMapping one;
  for (const auto& [g, h] : AMatched) {
    if (single) {
      one.clear();
      ATheirs.ExportMapping(one, h, h);
      one.resize(1);
    }
    const std::vector<int32_t>& codes = single ? one.front() : AKept.Codes[static_cast<size_t>(h)];
    if (codes.empty()) AKeepOriginal = true;
    if (!ACompared) {
      if (AKeepOriginal) return;
      continue;
    }
    std::vector<int32_t>& unicodes = AMapping[static_cast<size_t>(g)].Unicodes;
    unicodes = codes.empty() ? std::vector<int32_t>{kUnmappedReplacementUnicode} : codes;
  }
}

// The record of every embedded glyph after a comparison that found them all: its codes, and the installed
// glyph and advance that show it (the space for an empty glyph, glyph 0 for one that no code reaches).
void FillRecords(TTrueTypeSfntWrapper& AEmbedded, TTrueTypeSfntWrapper& AInstalled, const TCodesOfGlyphs& ACodes,
                 const std::vector<std::pair<int32_t, int32_t>>& AMatched, std::vector<TGlyphMappingData>& AMapping) {
  const int32_t installedCount = GlyphCountOf(AInstalled);
  int32_t space = AInstalled.GetCmap()->GetGlyphIndex(32);
  if (space < 0 || space >= installedCount) space = 0;
  const int32_t spaceAdvance = AdvanceOf(AInstalled, space);
  const TttGlyf& ownGlyf = *AEmbedded.GetGlyf();
  // The records of an earlier comparison are emptied in place, so that their buffers serve again.
  AMapping.resize(static_cast<size_t>(std::max(GlyphCountOf(AEmbedded), 0)));
  auto match = AMatched.begin();
  for (size_t g = 0; g < AMapping.size(); ++g) {
    TGlyphMappingData& record = AMapping[g];
    record.GlyphIndex = record.GlyphWidth = -1;
    record.CharCodes.clear();
    record.Unicodes.clear();
    ACodes.Give(static_cast<int32_t>(g), record.CharCodes);
    if (ownGlyf.IsEmptyGlyph(static_cast<int32_t>(g))) {
      record.GlyphIndex = space;
      record.GlyphWidth = spaceAdvance;
      if (!record.CharCodes.empty()) record.Unicodes = {32};  // only coded glyphs reach the text
    } else if (record.CharCodes.empty()) {
      record.GlyphIndex = 0;
      record.GlyphWidth = 0;
    } else if (match != AMatched.end() && match->first == static_cast<int32_t>(g)) {
      record.GlyphIndex = match->second;
      record.GlyphWidth = AdvanceOf(AInstalled, match->second);
      ++match;
    }
  }
}

}  // namespace

bool CreateTrueTypeCmapTableFromPostTable(TTrueTypeSfntWrapper& AFont, TStringArray& AEncodingArray) {
  TttPost& post = *AFont.GetPost();
  if (post.FVersion != 0x00020000 || post.GetNameCount() == 0) return false;
  std::map<UnicodeString, int32_t> lastCode;
  for (int32_t code = 1; code < AEncodingArray.GetCount(); ++code)
    if (!AEncodingArray.GetItem(code).empty()) lastCode[AEncodingArray.GetItem(code)] = code;
  TCharCodeGlyphIndexList pairs, small;
  for (int32_t glyph = 0; glyph < post.GetNameCount(); ++glyph) {
    const auto found = lastCode.find(post.GetGlyphname(glyph));
    if (found == lastCode.end()) continue;
    pairs.Add(found->second, glyph, 0);
    if (glyph < 256) small.Add(found->second, glyph, 0);
  }
  if (pairs.GetCount() == 0) return false;
  TttCmap& cmap = *AFont.GetCmap();
  cmap.Clear();
  cmap.Add_3_1_Map(pairs);
  cmap.Add_1_0_Map(small);
  return true;
}

std::vector<TGidToCidMapping> TTrueTypeSubsetReplacer::LoadGidToCidMapping(TPdfDictBaseFont& ABaseFont,
                                                                            int32_t AGlyphCount) {
  std::vector<TGidToCidMapping> map(static_cast<size_t>(std::max(AGlyphCount, 0)));
  auto* type0 = static_cast<TPdfDictFontType0*>(&ABaseFont);
  auto* cid = static_cast<TCIDFontType2*>(type0->GetDescendantFont());
  if (TMemoryStream* stream = cid->GetCidToGidStream()) {
    const std::string& data = stream->Data();
    for (size_t c = 0; c + 1 < data.size(); c += 2) {
      const int32_t glyph = (static_cast<uint8_t>(data[c]) << 8) | static_cast<uint8_t>(data[c + 1]);
      if (glyph == 0 || glyph >= AGlyphCount) continue;
      TGidToCidMapping& entry = map[static_cast<size_t>(glyph)];
      if (entry.Cid < 0)
        entry.Cid = static_cast<int32_t>(c / 2);
      else
        entry.SupplementalCIDs.push_back(static_cast<int32_t>(c / 2));
    }
  } else {
    for (int32_t g = 0; g < AGlyphCount; ++g) map[static_cast<size_t>(g)].Cid = g;
  }
  if (const TCMap* reverse = ABaseFont.GetFontEncoding().GetReverseCmap())
    for (TGidToCidMapping& entry : map)
      if (entry.Cid >= 0 && reverse->GetMappedCharCode(entry.Cid) < 0) entry.Cid = -1;
  return map;
}

bool TTrueTypeSubsetReplacer::CanReplace(TPdfDictBaseFont& ABaseFont, std::unique_ptr<TPdfDictBaseFont>& ANewFont,
                                         bool& AKeepOriginal) {
  ANewFont.reset();
  try {
    return ReplaceSubset(ABaseFont, ANewFont, AKeepOriginal);
  } catch (const std::exception&) {
    ANewFont.reset();
    return false;
  }
}

bool TTrueTypeSubsetReplacer::ReplaceSubset(TPdfDictBaseFont& ABaseFont, std::unique_ptr<TPdfDictBaseFont>& ANewFont,
                                            bool& AKeepOriginal) {
  const bool type0 = ABaseFont.GetFontType() == TPdfFontType::ftType0;
  if (!ABaseFont.GetFontFile() || (!type0 && ABaseFont.GetFontType() != TPdfFontType::ftTrueType)) return false;
  TTrueTypeSfntWrapper embedded;
  embedded.GetCmap()->FIgnoreErrors = type0;
  // The comparisons read none of the other tables.
  embedded.SetTablesToLoad({MakeTag("cmap"), MakeTag("name"), MakeTag("OS/2"), MakeTag("post"), MakeTag("hmtx"),
                            MakeTag("loca"), MakeTag("glyf"), MakeTag("CFF ")});
  TMemoryStream* program = ABaseFont.GetFontFile()->GetDecodedStream();
  program->SetPosition(0);
  embedded.LoadFromStream(*program);
  std::vector<UnicodeString> names;
  const auto addName = [&](const UnicodeString& AName) {
    const UnicodeString name = RemoveSubsetTag(AName);
    if (name.empty()) return;
    for (const UnicodeString& known : names)
      if (SameText(known, name)) return;
    names.push_back(name);
  };
  addName(embedded.GetName()->GetName(TNameType::ntFullFontName));
  addName(embedded.GetName()->GetName(TNameType::ntPostscriptName));
  addName(ABaseFont.GetFontName());
  addName(ABaseFont.GetFontFamily());
  TSystemFontList candidates;
  GetSystemFonts().FindTrueTypeFonts(names, embedded.GetOS2()->FPanose, embedded.GetHhea()->FAscender,
                                     embedded.GetHhea()->FDescender, embedded.GetHead()->FUnitsPerEm, candidates);
  TEmbeddedGlyphs own;
  bool found = false;
  for (size_t i = 0; i < candidates.size() && !found; ++i) {
    TSystemFont& candidate = *candidates[i];
    FContext.Progress->RaiseStatusDetailEvent(
        TranslateFormat(u"Vergleiche %s mit %s", {ABaseFont.GetFontName(), candidate.GetName()}) + u" ...");
    if (FContext.SubProgress) FContext.SubProgress(static_cast<int32_t>(candidates.size()), static_cast<int32_t>(i) + 1);
    std::set<TInstalledProgram> tried;
    for (TFontStyles styles : {TFontStyles{}, TFontStyles{TFontStyle::fsBold}, TFontStyles{TFontStyle::fsItalic},
                               TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}}) {
      const TInstalledProgram program = InstalledProgram(candidate.GetName(), styles);
      if (tried.insert(program).second &&
          IsSubsetOfSystemFont(ABaseFont, embedded, own, candidate, styles, program, ANewFont, AKeepOriginal)) {
        found = true;
        break;
      }
    }
  }
  FContext.Progress->RaiseStatusDetailEvent(u"");
  return found;
}

bool TTrueTypeSubsetReplacer::IsSubsetOfSystemFont(TPdfDictBaseFont& ABaseFont, TTrueTypeSfntWrapper& AEmbedded,
                                                   TEmbeddedGlyphs& AOwnKept, TSystemFont& ACandidate,
                                                   TFontStyles AStyles, const TInstalledProgram& AProgram,
                                                   std::unique_ptr<TPdfDictBaseFont>& ANewFont, bool& AKeepOriginal) {
  std::lock_guard<std::recursive_mutex> guard(InstalledProgramsLock());
  const std::shared_ptr<TInstalledFont> installed = LoadedInstalledProgram(ACandidate.GetName(), AStyles, AProgram);
  if (!installed) return false;
  if (!CompareGlyphs(ABaseFont, AEmbedded, installed->Program, FMapping, AKeepOriginal, &installed->Glyphs, &AOwnKept))
    return false;
  ANewFont = CreateType0Font(ABaseFont, ACandidate, AStyles, installed->Program, FMapping, AKeepOriginal);
  return true;
}

bool TTrueTypeSubsetReplacer::CompareGlyphs(TPdfDictBaseFont& ABaseFont, TTrueTypeSfntWrapper& AEmbedded,
                                            TTrueTypeSfntWrapper& AInstalled, std::vector<TGlyphMappingData>& AMapping,
                                            bool& AKeepOriginal, TInstalledGlyphs* AKept, TEmbeddedGlyphs* AOwnKept) {
  const int32_t embeddedCount = GlyphCountOf(AEmbedded), installedCount = GlyphCountOf(AInstalled);
  if (AEmbedded.GetHmtx()->GetNumGlyphs() < embeddedCount || AInstalled.GetHmtx()->GetNumGlyphs() < installedCount)
    return false;
  const bool simple = ABaseFont.GetFontEncoding().GetEncodingType() == TEncodingType::etSimpleFontEncoding;
  bool symbolic = ABaseFont.GetFontFlags().Contains(TFontDescriptorFlag::ffSymbolic);
  TttCmap& cmap = *AEmbedded.GetCmap();
  std::pair<int32_t, int32_t> kind{-1, -1};
  TCustomCMapItem* own = symbolic ? FindFirst(cmap, {{3, 0}}, &kind) : nullptr;
  if (!own && (own = FindFirst(cmap, {{3, 1}, {0, 3}, {0, 1}}, &kind))) symbolic = false;
  if (!own) own = FindFirst(cmap, {{1, 0}}, &kind);
  if (!own && simple) {
    if (!CreateTrueTypeCmapTableFromPostTable(AEmbedded, ABaseFont.GetFontEncoding().GetEncodingArray())) return false;
    own = FindFirst(cmap, {{3, 1}}, &kind);
    if (!own) return false;
  }
  FSymbolic = symbolic;
  TEmbeddedGlyphs unkeptOwn;
  TEmbeddedGlyphs& ownKept = AOwnKept ? *AOwnKept : unkeptOwn;
  if (ownKept.CodesFrom != own || ownKept.Kind != kind) {
    ownKept.CodesFrom = own;
    ownKept.Kind = kind;
    ownKept.Listed.reset();
    ownKept.CodesOfGlyph.reset();
  }
  // Listed when first read: a composite font's comparison never reads it.
  const TMappingSource ownMapping = [&]() -> const TGlyphToCmapCodesMapping& {
    if (!ownKept.Listed) ownKept.Listed = ExportAll(own, embeddedCount);
    return *ownKept.Listed;
  };
  TttCmap& installedCmap = *AInstalled.GetCmap();
  TCustomCMapItem* theirs = symbolic ? FindFirst(installedCmap, {{3, 0}}) : nullptr;
  if (!theirs) theirs = FindFirst(installedCmap, {{3, 1}, {0, 3}, {0, 1}, {3, 0}});
  if (!theirs) return false;
  TInstalledGlyphs unkept;
  TInstalledGlyphs& kept = AKept ? *AKept : unkept;

  TCodesOfGlyphs codes;
  if (simple && symbolic) {
    codes.Symbolic = &ownMapping();
  } else if (simple) {
    if (!ownKept.CodesOfGlyph)
      ownKept.CodesOfGlyph = CodesOfGlyph(ABaseFont, AEmbedded, own, kind, ownMapping, embeddedCount);
    codes.ByUnicode = &*ownKept.CodesOfGlyph;
  } else if (IsType0TrueType(ABaseFont)) {
    if (!ownKept.Cids) ownKept.Cids = LoadGidToCidMapping(ABaseFont, embeddedCount);
    if (!ownKept.Cids->empty()) codes.Cids = &*ownKept.Cids;
  }

  // Only glyphs that codes reach and that are not empty are searched for; the records follow once all are found.
  const TttGlyf& ownGlyf = *AEmbedded.GetGlyf();
  TGlyphFinder finder(AEmbedded, AInstalled, kept, FContext);
  std::vector<std::pair<int32_t, int32_t>> matched;  // (embedded, installed) glyphs, by embedded glyph
  bool compared = true;
  for (int32_t g = 0; g < embeddedCount && compared; ++g) {
    if ((g & kPollMask) == 0 && FContext.Aborted()) compared = false;
    if (!compared || !codes.Any(g) || ownGlyf.IsEmptyGlyph(g)) continue;
    const int32_t match = g < installedCount ? finder.Find(g) : TGlyphFinder::kBeyond;
    if (match >= 0) matched.emplace_back(g, match);
    else if (match != TGlyphFinder::kNone || g != 0) compared = false;
  }
  if (compared) FillRecords(AEmbedded, AInstalled, codes, matched, AMapping);
  GiveInstalledCodes(*theirs, kept, matched, compared, AMapping, AKeepOriginal);
  return compared && !matched.empty();  // a font none of whose codes reach a glyph would lose its text
}

std::unique_ptr<TPdfDictBaseFont> TTrueTypeSubsetReplacer::CreateType0Font(TPdfDictBaseFont& ABaseFont,
                                                                          TSystemFont& ACandidate, TFontStyles AStyles,
                                                                          TTrueTypeSfntWrapper& AInstalled,
                                                                          const std::vector<TGlyphMappingData>& AMapping,
                                                                          bool& AKeepOriginal) {
  std::vector<TCharcodeMappingData> codes;
  for (const TGlyphMappingData& glyph : AMapping)
    for (int32_t code : glyph.CharCodes) codes.push_back({glyph.GlyphIndex, glyph.GlyphWidth, code, glyph.Unicodes});
  std::stable_sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) { return a.CharCode < b.CharCode; });
  const TttHead& head = *AInstalled.GetHead();
  const double s = head.FUnitsPerEm > 0 ? 1000.0 / head.FUnitsPerEm : 1.0;
  const int32_t u = head.FUnitsPerEm > 0 ? head.FUnitsPerEm : 1000;

  auto descriptor = std::make_unique<TPdfDictionary>();
  descriptor->AddName(u"Type", u"FontDescriptor");
  descriptor->AddName(u"FontName", ACandidate.GetName());
  descriptor->AddInteger(u"Flags", DescriptorStyleFlags(AStyles));
  descriptor->AddRect(u"FontBBox", TRect{TruncScaled(head.FXMin * s + 0.5), TruncScaled(head.FYMax * s + 0.5),
                                         TruncScaled(head.FXMax * s + 0.5), TruncScaled(head.FYMin * s + 0.5)});
  descriptor->AddInteger(u"Ascent", TruncScaled(ACandidate.FAscent * s));
  descriptor->AddInteger(u"Descent", TruncScaled(ACandidate.FDescent * s));
  const int32_t metrics = std::min(AInstalled.GetHmtx()->GetNumHorizMetrics(), AInstalled.GetHmtx()->GetNumGlyphs());
  double sum = 0;
  for (int32_t i = 0; i < metrics; ++i) sum += AdvanceOf(AInstalled, i);
  descriptor->AddInteger(u"AvgWidth", metrics > 0 ? TruncScaled(sum / metrics * s + 0.5) : 0);

  // The most frequent width is the default; the smaller of equally frequent ones wins.
  std::map<int32_t, int32_t> frequency;
  for (const TGlyphMappingData& glyph : AMapping)
    if (glyph.GlyphWidth != -1) ++frequency[glyph.GlyphWidth];
  int32_t fallback = 0, best = 0;
  for (const auto& [width, count] : frequency)
    if (count > best) best = count, fallback = width;
  const auto pdfWidth = [u](int32_t AWidth) { return static_cast<int32_t>(std::ceil(static_cast<double>(AWidth) / u * 1000)); };
  TCIDWidths widths;
  for (const TCharcodeMappingData& code : codes)
    if (code.CharCode != -1 && code.GlyphWidth != -1 && code.GlyphWidth != fallback)
      widths.Add(code.CharCode, code.CharCode, pdfWidth(code.GlyphWidth));
  auto w = std::make_unique<TPdfArray>();
  widths.SaveToPdfArray(*w, pdfWidth(fallback));

  auto descendant = std::make_unique<TPdfDictionary>();
  descendant->AddName(u"Type", u"Font");
  descendant->AddName(u"Subtype", u"CIDFontType2");
  descendant->AddName(u"BaseFont", ACandidate.GetName());
  descendant->Add(u"CIDSystemInfo", IdentitySystemInfo());
  descendant->Add(u"FontDescriptor", std::move(descriptor));
  descendant->AddInteger(u"DW", pdfWidth(fallback));
  if (w->GetCount() > 0) descendant->Add(u"W", std::move(w));

  auto type0 = std::make_unique<TPdfDictionary>();
  type0->AddName(u"Type", u"Font");
  type0->AddName(u"Subtype", u"Type0");
  type0->AddName(u"BaseFont", ACandidate.GetName());
  // Codes that the original font reads as several characters keep its text.
  const auto unicodeOf = [&](int32_t ACode, int32_t AInstalledUnicode) {
    if (!ReadsAsSeveralCharacters(ABaseFont, ACode)) return AInstalledUnicode;
    AKeepOriginal = true;
    return kUnmappedReplacementUnicode;
  };
  TCMap toUnicode;
  if (auto* composite = dynamic_cast<TPdfDictFontType0*>(&ABaseFont)) {
    if (!composite->GetCmapName().empty())
      type0->AddName(u"Encoding", composite->GetCmapName());
    else if (TPdfStream* stream = composite->GetCmapStream()) {
      auto copy = std::make_unique<TPdfStream>();
      copy->GetDecodedStream()->Data() = stream->GetDecodedStream()->Data();
      copy->SetDecoded(true);
      type0->Add(u"Encoding", std::move(copy));
    } else {
      type0->AddName(u"Encoding", u"Identity-H");
    }
    toUnicode.AddCodeSpaceRange(0, 0xFFFF, 2);
    if (const TCMap* encoding = ABaseFont.GetFontEncoding().GetCmap()) {
      const std::vector<int32_t> cidOfCode = encoding->FillMappingToArray();
      const int32_t largestCid = cidOfCode.empty() ? -1 : *std::max_element(cidOfCode.begin(), cidOfCode.end());
      const std::vector<const TCharcodeMappingData*> byCid = FirstCodesByCid(codes, largestCid);
      for (size_t code = 0; code < cidOfCode.size(); ++code) {
        const int32_t cid = cidOfCode[code];
        const bool listed = cid >= 0 && static_cast<size_t>(cid) < byCid.size();
        const TCharcodeMappingData* found = listed ? byCid[static_cast<size_t>(cid)] : nullptr;
        if (!found || found->Unicodes.empty()) continue;
        toUnicode.AddCodeRange(static_cast<int32_t>(code), static_cast<int32_t>(code), 2,
                               unicodeOf(static_cast<int32_t>(code), found->Unicodes.front()));
      }
      toUnicode.Optimize();
    }
  } else {
    TCMap identity = OneByteIdentityCMap();
    type0->Add(u"Encoding", CMapStream(identity));
    toUnicode.AddCodeSpaceRange(0, 0xFF, 1);
    TStringArray& names = ABaseFont.GetFontEncoding().GetEncodingArray();
    for (const TCharcodeMappingData& code : codes) {
      if (code.CharCode < 0 || code.CharCode > 255 || code.Unicodes.empty()) continue;
      int32_t value = code.Unicodes.front();
      if (!FSymbolic && code.Unicodes.size() > 1 && code.CharCode > 0) {
        const int32_t named = NameUnicodeMapper().GetUnicode(names.GetItem(code.CharCode));
        if (std::find(code.Unicodes.begin(), code.Unicodes.end(), named) != code.Unicodes.end()) value = named;
      }
      toUnicode.AddCodeRange(code.CharCode, code.CharCode, 1, unicodeOf(code.CharCode, value));
    }
  }
  return LoadReplacementFont(FContext, std::move(type0), std::move(descendant), toUnicode);
}

}  // namespace vl
