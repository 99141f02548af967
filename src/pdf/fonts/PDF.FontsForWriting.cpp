// New fonts for text the system writes into a document, built from installed fonts: a simple
// TrueType (or CFF) font, a composite font keyed by glyph index, or a simple Type 1 font. Every
// object is built before the first one is registered, so a request that fails leaves the document
// as it was.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "PDF.CIDWidths.h"
#include "PDF.CMap.h"
#include "PDF.Font.Simple.h"
#include "PDF.Font.Type0.h"
#include "PDF.FontManager.h"
#include "PDF.FontSubsetRequest.h"
#include "PDF.GlyphNames.h"
#include "PDF.StandardFonts.h"
#include "fonts/Font.Platform.h"
#include "Font.Type1Embedded.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/TranslateFmtStr.h"

namespace vl {
namespace {

enum class TNewFontForm { Simple, Composite };

struct TInstalledMetrics {
  double Scale = 1.0;
  bool Symbolic = false;
  std::array<int32_t, 4> BBox{};
  int32_t Ascent = 0, Descent = 0, CapHeight = 0, Weight = 0, StemV = 70;
  UnicodeString FullName, FamilyName;
  bool Embed = false;
};

bool EmbeddingAllowed(TEmbeddingRights ARights) {
  return ARights == TEmbeddingRights::erInstallableEmbedding || ARights == TEmbeddingRights::erPreviewAndPrintEmbedding ||
         ARights == TEmbeddingRights::erEditableEmbedding || ARights == TEmbeddingRights::erNoSubsetting;
}

void ReadNames(TttName& ANames, TNewFontForm AForm, UnicodeString& AFull, UnicodeString& AFamily) {
  if (AForm == TNewFontForm::Composite) {
    AFull = ANames.GetName(TNameType::ntFullFontName);
    AFamily = ANames.GetName(TNameType::ntFamilyName);
    return;
  }
  ANames.SelectPlatformAndEncoding(3, 1);
  AFull = ANames.GetName(TNameType::ntFullFontName);
  AFamily = ANames.GetName(TNameType::ntFamilyName);
  ANames.SelectPlatformAndEncoding(1, 0);
  if (AFull.empty()) AFull = ANames.GetName(TNameType::ntFullFontName);
  if (AFamily.empty()) AFamily = ANames.GetName(TNameType::ntFamilyName);
}

TInstalledMetrics InstalledMetrics(TPdfTrueTypeFontSubsetData& ARequest, TNewFontForm AForm) {
  TTrueTypeSfntWrapper& font = ARequest.GetOpenTypeFont();
  TInstalledMetrics m;
  const TttHead& head = *font.GetHead();
  if (head.FUnitsPerEm > 0) m.Scale = 1000.0 / head.FUnitsPerEm;
  const double s = m.Scale;
  m.Symbolic = font.ExistCmap(3, 0);
  const auto upper = [AForm](double AValue) {
    return static_cast<int32_t>(AForm == TNewFontForm::Simple ? std::floor(AValue) : std::ceil(AValue));
  };
  m.BBox = {static_cast<int32_t>(head.FXMin * s), static_cast<int32_t>(head.FYMin * s), upper(head.FXMax * s),
            upper(head.FYMax * s)};
  if (const TttOS_2* os2 = font.GetOS2()) {
    m.Ascent = std::abs(static_cast<int32_t>(os2->FusWinAscent * s));
    m.Descent = -std::abs(static_cast<int32_t>(os2->FusWinDescent * s));
    m.CapHeight = std::abs(static_cast<int32_t>(os2->FsCapHeight * s));
    m.Weight = os2->FusWeightClass;
    m.Embed = ARequest.GetFontEmbedding() && EmbeddingAllowed(os2->FEmbeddingRights);
  }
  if (m.CapHeight == 0) m.CapHeight = m.Ascent;
  m.StemV = m.Weight > 700 ? 105 : m.Weight < 400 ? 50 : 70;
  if (TttName* names = font.GetName()) ReadNames(*names, AForm, m.FullName, m.FamilyName);
  return m;
}

TCustomCMapItem* GlyphCodeSubtable(TTrueTypeSfntWrapper& AFont, bool ASymbolic, TNewFontForm AForm) {
  TttCmap& cmap = *AFont.GetCmap();
  TCustomCMapItem* found = ASymbolic ? cmap.FindCmap(3, 0) : nullptr;
  if (!found) found = cmap.FindCmap(3, 1);
  if (!found && AForm == TNewFontForm::Simple) found = cmap.FindCmap(0, 3);
  if (!found && AForm == TNewFontForm::Simple) found = cmap.FindCmap(0, 1);
  if (!found) found = cmap.FindCmap(1, 0);
  return found;
}

// Fills the Unicodes, glyph indexes and widths the request left at -1.
void CompleteGlyphEntries(TPdfTrueTypeFontSubsetData& ARequest, const TInstalledMetrics& AMetrics, TNewFontForm AForm) {
  TTrueTypeSfntWrapper& font = ARequest.GetOpenTypeFont();
  TCustomCMapItem* subtable = GlyphCodeSubtable(font, AMetrics.Symbolic, AForm);
  const int32_t glyphCount = font.GetHmtx()->GetNumGlyphs();
  TGlyphToCmapCodesMapping codesOfGlyph;
  if (subtable && glyphCount > 0) subtable->ExportMapping(codesOfGlyph, 0, glyphCount - 1);
  for (TPdfTrueTypeFontSubsetGlyphData& entry : ARequest.GetGlyphDataList()) {
    const auto glyph = static_cast<size_t>(entry.GetGlyphIndex());
    if (entry.GetUnicode() == -1 && entry.GetGlyphIndex() >= 0 && glyph < codesOfGlyph.size() &&
        !codesOfGlyph[glyph].empty())
      entry.SetUnicode(codesOfGlyph[glyph].front());
    if (entry.GetGlyphIndex() == -1 && subtable)
      entry.SetGlyphIndex(subtable->CharacterCodeToGlyphIndex(entry.GetUnicode()));
    if (entry.GetPdfCharWidth() == -1) {
      const int32_t advance = entry.GetGlyphIndex() >= 0 ? font.GetHmtx()->GetMetric(entry.GetGlyphIndex()) & 0xFFFF : 0;
      entry.SetPdfCharWidth(static_cast<int32_t>(advance * AMetrics.Scale + 0.5));
    }
  }
}

std::unique_ptr<TPdfStream> FlateStream(const std::string& ABytes) {
  auto stream = std::make_unique<TPdfStream>();
  stream->GetDecodedStream()->Write(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  stream->GetFilterList()->Add(TStreamFilter::sfFlate);
  stream->SetDecoded();
  stream->EncodeStream();
  stream->SetModified(true);
  return stream;
}

std::unique_ptr<TPdfStream> ToUnicodeStream(TCMap& AMap) {
  AMap.Optimize();
  TMemoryStream text;
  AMap.SaveToUnicodeToStream(text);
  return FlateStream(text.Data());
}

std::unique_ptr<TPdfArray> IntegerArray(const std::vector<int32_t>& AValues) {
  auto array = std::make_unique<TPdfArray>();
  for (int32_t value : AValues) array->AddInteger(value);
  return array;
}

std::unique_ptr<TPdfDictionary> FontDescriptor(const TInstalledMetrics& AMetrics, bool AAlwaysFamily) {
  auto descriptor = std::make_unique<TPdfDictionary>();
  descriptor->AddName(u"Type", u"FontDescriptor");
  descriptor->AddName(u"FontName", AMetrics.FullName);
  if (AAlwaysFamily || !AMetrics.FamilyName.empty()) descriptor->AddString(u"FontFamily", AMetrics.FamilyName);
  descriptor->AddInteger(u"FontWeight", AMetrics.Weight);
  descriptor->Add(u"FontBBox", IntegerArray(std::vector<int32_t>(AMetrics.BBox.begin(), AMetrics.BBox.end())));
  descriptor->AddInteger(u"ItalicAngle", 0);
  descriptor->AddInteger(u"Ascent", AMetrics.Ascent);
  descriptor->AddInteger(u"Descent", AMetrics.Descent);
  descriptor->AddInteger(u"CapHeight", AMetrics.CapHeight);
  descriptor->AddInteger(u"StemV", AMetrics.StemV);
  descriptor->AddInteger(u"Flags", AMetrics.Symbolic ? 4 : 34);
  return descriptor;
}

// Registers an object built here and gives the reference to it.
std::unique_ptr<TPdfReference> Register(TPdfObjectManager& AObjects, std::unique_ptr<TPdfBaseObject> AObject) {
  return AObjects.AddObjectRef(AObject.release());
}

UnicodeString WinAnsiName(int32_t ACode) { return WinAnsiEncodingNames[static_cast<size_t>(ACode)]; }

// The charset names of the CFF glyphs that show this Unicode.
std::vector<UnicodeString> CffNamesOf(TPdfTrueTypeFontSubsetData& ARequest, int32_t AUnicode) {
  std::vector<UnicodeString> names;
  const TCffTopDictData* top = ARequest.GetCffFont().GetTopDictData(0);
  for (const TPdfTrueTypeFontSubsetGlyphData& entry : ARequest.GetGlyphDataList())
    if (entry.GetUnicode() == AUnicode && entry.GetGlyphIndex() >= 0 && entry.GetGlyphIndex() < top->GetCharsetCount())
      names.push_back(top->GetCharsetEntry(entry.GetGlyphIndex())->GetCharname());
  return names;
}

bool CffReadable(TPdfTrueTypeFontSubsetData& ARequest) {
  return ARequest.LoadCffFont() && ARequest.GetCffFont().GetCount() == 1 && ARequest.GetCffFont().GetTopDictData(0);
}

bool IsMappingWinAnsiEncoded(TPdfTrueTypeFontSubsetData& ARequest, bool ACff, const std::array<int32_t, 256>& AUnicodes) {
  if (ACff && !CffReadable(ARequest)) return false;
  const TNameUnicodeMapper& mapper = NameUnicodeMapper();
  for (int32_t code = 0; code < 256; ++code) {
    const int32_t unicode = AUnicodes[static_cast<size_t>(code)];
    if (unicode == -1) continue;
    const UnicodeString winAnsi = WinAnsiName(code);
    if (ACff) {
      for (const UnicodeString& name : CffNamesOf(ARequest, unicode))
        if (name != winAnsi) return false;
      continue;
    }
    const UnicodeString name = mapper.GetGlyphName(unicode);
    if (name != winAnsi && mapper.GetUnicode(name) != mapper.GetUnicode(winAnsi)) return false;
  }
  return true;
}

std::unique_ptr<TPdfArray> Differences(TPdfTrueTypeFontSubsetData& ARequest, bool ACff,
                                       const std::array<int32_t, 256>& AUnicodes) {
  auto differences = std::make_unique<TPdfArray>();
  int32_t previous = -2;
  const auto add = [&](int32_t ACode, const UnicodeString& AName) {
    if (ACode != previous + 1) differences->AddInteger(ACode);
    differences->AddName(AName);
    previous = ACode;
  };
  for (int32_t code = 0; code < 256; ++code) {
    const int32_t unicode = AUnicodes[static_cast<size_t>(code)];
    if (unicode == -1) continue;
    const UnicodeString winAnsi = WinAnsiName(code);
    if (!ACff) {
      const UnicodeString name = NameUnicodeMapper().GetGlyphName(unicode);
      if (name != winAnsi) add(code, name);
      continue;
    }
    for (const UnicodeString& name : CffNamesOf(ARequest, unicode))
      if (name != winAnsi) add(code, name);
  }
  return differences;
}

// The most frequent width when more than ten glyphs share it (the smaller of equal runs), else 1000.
int32_t DefaultWidth(const TPdfTrueTypeFontSubsetGlyphDataList& AEntries) {
  std::vector<int32_t> widths;
  for (const TPdfTrueTypeFontSubsetGlyphData& entry : AEntries) widths.push_back(entry.GetPdfCharWidth());
  std::sort(widths.begin(), widths.end());
  int32_t result = 1000;
  size_t longest = 10;
  for (size_t start = 0; start < widths.size();) {
    size_t end = start;
    while (end < widths.size() && widths[end] == widths[start]) ++end;
    if (end - start > longest) longest = end - start, result = widths[start];
    start = end;
  }
  return result;
}

int32_t RoundEven(double AValue) { return static_cast<int32_t>(std::nearbyint(AValue)); }

}  // namespace

bool TPdfFontManager::CreateFontFile2(TPdfTrueTypeFontSubsetData& ASubsetData, TMemoryStream& AStream) {
  TTrueTypeSfntWrapper& font = ASubsetData.GetOpenTypeFont();
  if (font.GetOS2() && font.GetOS2()->FEmbeddingRights == TEmbeddingRights::erNoSubsetting)
    ASubsetData.SetCreateSubset(false);
  if (ASubsetData.GetCreateSubset()) {
    OptimizeTablesForPdf(font);
    std::vector<uint8_t> used(8192, 0);
    for (const TPdfTrueTypeFontSubsetGlyphData& entry : ASubsetData.GetGlyphDataList())
      if (entry.GetUnicode() >= 0 && entry.GetUnicode() <= 0xFFFF)
        used[static_cast<size_t>(entry.GetUnicode()) >> 3] |= static_cast<uint8_t>(1u << (entry.GetUnicode() & 7));
    TTrueTypeSubsetFontData subset;
    subset.SetUsedUnicodes(used.data());
    font.CreateSubset(subset);
  }
  font.SaveToStream(AStream);
  return AStream.GetSize() > 0;
}

void TPdfFontManager::CreateFontFile3(TPdfTrueTypeFontSubsetData& ASubsetData, TMemoryStream& AStream) {
  if (!ASubsetData.GetOpenTypeFontLoaded() || !ASubsetData.GetOpenTypeFont().GetCFF()) return;
  const std::string& data = ASubsetData.GetOpenTypeFont().GetCFF()->GetDataStream().Data();
  if (!data.empty()) AStream.Write(data.data(), static_cast<int64_t>(data.size()));
}

void TPdfFontManager::OptimizeTablesForPdf(TTrueTypeSfntWrapper& AFont) {
  static const std::array<uint32_t, 13> kKept = {
      MakeTag("head"), MakeTag("hhea"), MakeTag("hmtx"), MakeTag("loca"), MakeTag("maxp"), MakeTag("name"), MakeTag("prep"),
      MakeTag("cvt "), MakeTag("fpgm"), MakeTag("glyf"), MakeTag("CFF "), MakeTag("OS/2"), MakeTag("cmap")};
  for (int32_t i = AFont.GetTableCount(); i-- > 0;) {
    const uint32_t tag = AFont.GetTable(i)->FTableTag;
    if (std::find(kKept.begin(), kKept.end(), tag) == kKept.end()) AFont.RemoveTable(tag);
  }
}

std::shared_ptr<IFontItem> TPdfFontManager::CreateTrueTypeSubset(TPdfTrueTypeFontSubsetData& ASubsetData) {
  if (!ASubsetData.LoadOpenTypeFont()) return nullptr;
  const bool trueTypeOutlines = ASubsetData.GetOpenTypeFont().GetOutlineType() == TOTFOutlineType::otfTrueType;
  std::array<int32_t, 256> slots{};
  for (const TPdfTrueTypeFontSubsetGlyphData& entry : ASubsetData.GetGlyphDataList()) {
    const int32_t code = entry.GetCharcode();
    const bool composite =
        code < 0 || code > 255 || slots[static_cast<size_t>(code)] != 0 ||
        (!ASubsetData.GetIsSymbolFont() && trueTypeOutlines &&
         NameUnicodeMapper().GetGlyphName(entry.GetUnicode()) == u".notdef");
    if (composite) return CreateType0TrueTypeSubset(ASubsetData);
    slots[static_cast<size_t>(code)] = entry.GetUnicode();
  }
  return CreateSimpleTrueTypeSubset(ASubsetData);
}

std::shared_ptr<IFontItem> TPdfFontManager::CreateSimpleTrueTypeSubset(TPdfTrueTypeFontSubsetData& ASubsetData) {
  if (!FPdfObjectManager || !ASubsetData.LoadOpenTypeFont()) return nullptr;
  TInstalledMetrics metrics = InstalledMetrics(ASubsetData, TNewFontForm::Simple);
  CompleteGlyphEntries(ASubsetData, metrics, TNewFontForm::Simple);
  std::array<int32_t, 256> widths{}, unicodes;
  unicodes.fill(-1);
  int32_t spaceWidth = 0;
  for (const TPdfTrueTypeFontSubsetGlyphData& entry : ASubsetData.GetGlyphDataList()) {
    const int32_t code = entry.GetCharcode();
    if (code < 0 || code > 255) continue;
    unicodes[static_cast<size_t>(code)] = entry.GetUnicode();
    widths[static_cast<size_t>(code)] = entry.GetPdfCharWidth();
    if (entry.GetUnicode() == 32) spaceWidth = entry.GetPdfCharWidth();
  }
  const auto first = std::find_if(unicodes.begin(), unicodes.end(), [](int32_t u) { return u != -1; });
  if (first == unicodes.end()) return nullptr;
  const auto firstChar = static_cast<int32_t>(first - unicodes.begin());
  const auto lastChar =
      static_cast<int32_t>(std::find_if(unicodes.rbegin(), unicodes.rend(), [](int32_t u) { return u != -1; }).base() -
                           unicodes.begin()) - 1;

  const bool cff = ASubsetData.GetOpenTypeFont().GetOutlineType() == TOTFOutlineType::otfPostscript;
  std::unique_ptr<TPdfStream> program;
  if (metrics.Embed) {
    TMemoryStream bytes;
    if (cff) {
      CreateFontFile3(ASubsetData, bytes);
    } else {
      CreateFontFile2(ASubsetData, bytes);
    }
    program = FlateStream(bytes.Data());
    if (cff)
      program->GetDictionary()->AddName(u"Subtype", u"Type1C");
    else
      program->GetDictionary()->AddInteger(u"Length1", static_cast<int32_t>(bytes.GetSize()));
  }
  const bool winAnsi = IsMappingWinAnsiEncoded(ASubsetData, cff, unicodes);
  std::unique_ptr<TPdfDictionary> encoding;
  std::unique_ptr<TPdfStream> toUnicode;
  if (!winAnsi && !metrics.Symbolic) {
    encoding = std::make_unique<TPdfDictionary>();
    encoding->AddName(u"Type", u"Encoding");
    encoding->AddName(u"BaseEncoding", u"WinAnsiEncoding");
    encoding->Add(u"Differences", Differences(ASubsetData, cff, unicodes));
    TCMap map;
    map.AddCodeSpaceRange(0, 0xFF, 1);
    for (int32_t code = 0; code < 256; ++code)
      if (unicodes[static_cast<size_t>(code)] > 0) map.AddCodeRange(code, code, 1, unicodes[static_cast<size_t>(code)]);
    toUnicode = ToUnicodeStream(map);
  }

  auto descriptor = FontDescriptor(metrics, false);
  if (program) descriptor->Add(cff ? u"FontFile3" : u"FontFile2", Register(*FPdfObjectManager, std::move(program)));
  auto dict = std::make_unique<TPdfDictionary>();
  dict->AddName(u"Type", u"Font");
  dict->AddName(u"Subtype", cff ? u"Type1" : u"TrueType");
  dict->AddName(u"BaseFont", CreateBaseFontname(metrics.FullName, ASubsetData.GetFontEmbedding()));
  dict->AddInteger(u"FirstChar", firstChar);
  dict->AddInteger(u"LastChar", lastChar);
  if (lastChar > 0)
    dict->Add(u"Widths", Register(*FPdfObjectManager, IntegerArray(std::vector<int32_t>(widths.begin() + firstChar, widths.begin() + lastChar + 1))));
  dict->Add(u"FontDescriptor", Register(*FPdfObjectManager, std::move(descriptor)));
  if (!metrics.Symbolic) {
    if (encoding)
      dict->Add(u"Encoding", Register(*FPdfObjectManager, std::move(encoding)));
    else
      dict->AddName(u"Encoding", u"WinAnsiEncoding");
    if (toUnicode) dict->Add(u"ToUnicode", Register(*FPdfObjectManager, std::move(toUnicode)));
  }
  std::unique_ptr<TPdfDictBaseFont> font;
  if (cff)
    font = std::make_unique<TPdfDictFontType1>(FPdfObjectManager, weak_from_this().lock());
  else
    font = std::make_unique<TPdfDictFontTrueType>(FPdfObjectManager, weak_from_this().lock());
  std::shared_ptr<IFontItem> item = RegisterFontForWriting(std::move(dict), std::move(font));
  if (item) item->SetSpaceCharInfo(32, 1, spaceWidth, spaceWidth);
  return item;
}

std::shared_ptr<IFontItem> TPdfFontManager::CreateType0TrueTypeSubset(TPdfTrueTypeFontSubsetData& ASubsetData) {
  TPdfTrueTypeFontSubsetGlyphDataList& entries = ASubsetData.GetGlyphDataList();
  if (!FPdfObjectManager || entries.Count() == 0 || !ASubsetData.LoadOpenTypeFont()) return nullptr;
  TInstalledMetrics metrics = InstalledMetrics(ASubsetData, TNewFontForm::Composite);
  CompleteGlyphEntries(ASubsetData, metrics, TNewFontForm::Composite);
  int32_t spaceWidth = 0, spaceGlyph = 0;
  for (TPdfTrueTypeFontSubsetGlyphData& entry : entries) {
    entry.SetCharcode(entry.GetUnicode());
    if (entry.GetUnicode() == 32) spaceWidth = entry.GetPdfCharWidth(), spaceGlyph = entry.GetGlyphIndex();
  }

  // An OpenType program with CFF outlines is no TrueType program: it is embedded whole as OpenType,
  // whose glyph indexes are the CIDs as well.
  const bool cff = ASubsetData.GetOpenTypeFont().GetOutlineType() == TOTFOutlineType::otfPostscript;
  auto descriptor = FontDescriptor(metrics, true);
  if (metrics.Embed) {
    TMemoryStream bytes;
    if (cff) ASubsetData.SetCreateSubset(false);
    CreateFontFile2(ASubsetData, bytes);
    std::unique_ptr<TPdfStream> program = FlateStream(bytes.Data());
    if (cff)
      program->GetDictionary()->AddName(u"Subtype", u"OpenType");
    else
      program->GetDictionary()->AddInteger(u"Length1", static_cast<int32_t>(bytes.GetSize()));
    descriptor->Add(cff ? u"FontFile3" : u"FontFile2", Register(*FPdfObjectManager, std::move(program)));
  }
  const UnicodeString baseFont = CreateBaseFontname(metrics.FullName, ASubsetData.GetFontEmbedding());
  auto descendant = std::make_unique<TPdfDictionary>();
  descendant->AddName(u"Type", u"Font");
  descendant->AddName(u"Subtype", cff ? u"CIDFontType0" : u"CIDFontType2");
  descendant->AddName(u"BaseFont", baseFont);
  auto systemInfo = std::make_unique<TPdfDictionary>();
  systemInfo->AddString(u"Registry", u"Adobe");
  systemInfo->AddString(u"Ordering", u"Identity");
  systemInfo->AddInteger(u"Supplement", 0);
  descendant->Add(u"CIDSystemInfo", Register(*FPdfObjectManager, std::move(systemInfo)));
  descendant->Add(u"FontDescriptor", Register(*FPdfObjectManager, std::move(descriptor)));
  TCIDWidths cidWidths;
  for (const TPdfTrueTypeFontSubsetGlyphData& entry : entries)
    if (entry.GetGlyphIndex() != -1) cidWidths.Add(entry.GetGlyphIndex(), entry.GetGlyphIndex(), entry.GetPdfCharWidth());
  cidWidths.SortByEntry();
  const int32_t defaultWidth = DefaultWidth(entries);
  auto w = std::make_unique<TPdfArray>();
  cidWidths.SaveToPdfArray(*w, defaultWidth);
  if (defaultWidth != 1000) descendant->AddInteger(u"DW", defaultWidth);
  if (w->GetCount() > 0) descendant->Add(u"W", Register(*FPdfObjectManager, std::move(w)));

  auto dict = std::make_unique<TPdfDictionary>();
  dict->AddName(u"Type", u"Font");
  dict->AddName(u"Subtype", u"Type0");
  dict->AddName(u"BaseFont", baseFont);
  auto descendants = std::make_unique<TPdfArray>();
  descendants->Add(Register(*FPdfObjectManager, std::move(descendant)));
  dict->Add(u"DescendantFonts", Register(*FPdfObjectManager, std::move(descendants)));
  dict->AddName(u"Encoding", u"Identity-H");
  if (metrics.Embed) {
    TCMap map;
    map.AddCodeSpaceRange(0, 0xFFFF, 2);
    for (const TPdfTrueTypeFontSubsetGlyphData& entry : entries)
      if (entry.GetGlyphIndex() != -1) map.AddCodeRange(entry.GetGlyphIndex(), entry.GetGlyphIndex(), 2, entry.GetUnicode());
    dict->Add(u"ToUnicode", Register(*FPdfObjectManager, ToUnicodeStream(map)));
  } else {
    dict->AddName(u"ToUnicode", u"Identity-H");
  }
  std::shared_ptr<IFontItem> item = RegisterFontForWriting(
      std::move(dict), std::make_unique<TPdfDictFontType0>(FPdfObjectManager, weak_from_this().lock()));
  if (item && spaceWidth != 0) item->SetSpaceCharInfo(spaceGlyph, 2, spaceWidth, spaceWidth);
  return item;
}

std::shared_ptr<IFontItem> TPdfFontManager::CreateType1Subset(TPdfType1FontSubsetData& ASubsetData) {
  const TPdfTrueTypeFontSubsetGlyphDataList& entries = ASubsetData.GetGlyphDataList();
  if (!FPdfObjectManager || entries.Count() == 0) return nullptr;
  int32_t firstChar = INT32_MAX, lastChar = INT32_MIN;
  for (const TPdfTrueTypeFontSubsetGlyphData& entry : entries) {
    firstChar = std::min(firstChar, std::min(entry.GetCharcode(), 255));
    lastChar = std::max(lastChar, std::min(entry.GetCharcode(), 255));
  }
  TType1EmbeddedFont program;
  const UnicodeString& name = ASubsetData.GetFontname();
  if (!program.LoadFromSystem(name, ASubsetData.GetFontStyles())) return nullptr;
  TFontPlatform& platform = FontPlatform();
  const TFontMetrics fontMetrics = platform.GetFontMetrics(name, ASubsetData.GetFontStyles());
  std::vector<int32_t> platformWidths(static_cast<size_t>(std::max(0, lastChar - firstChar + 1)), 0);
  if (!platform.GetCharacterWidths(name, ASubsetData.GetFontStyles(), firstChar, lastChar, platformWidths))
    throw Exception(Format(u"Font widths for \"%s\" not obtainable (%s)", {name, UTF8ToString(std::strerror(errno))}));
  auto file = std::make_unique<TPdfStream>();
  if (!program.SaveToPDFStream(name, ASubsetData.GetFontStyles(), *file)) return nullptr;

  const float s = fontMetrics.fomEMSquare != 0 ? 1000.0f / static_cast<float>(fontMetrics.fomEMSquare) : 1.0f;
  const TIntArray box = program.GetFontBBox();
  const auto boxValue = [&box](int32_t i) { return i < box.GetCount() ? static_cast<double>(box.GetItem(i)) : 0.0; };
  auto descriptor = std::make_unique<TPdfDictionary>();
  descriptor->AddName(u"Type", u"FontDescriptor");
  descriptor->AddName(u"FontName", name);
  descriptor->AddString(u"FontFamily", name);
  descriptor->Add(u"FontBBox", IntegerArray(std::vector<int32_t>{
                                   static_cast<int32_t>(boxValue(0) * s), static_cast<int32_t>(boxValue(1) * s),
                                   static_cast<int32_t>(std::ceil(boxValue(2) * s)), static_cast<int32_t>(std::ceil(boxValue(3) * s))}));
  descriptor->AddInteger(u"Flags", ASubsetData.GetIsSymbolFont() ? 4 : 34);
  descriptor->AddInteger(u"ItalicAngle", RoundEven(fontMetrics.fomItalicAngle * s));
  descriptor->AddInteger(u"Ascent", static_cast<int32_t>(std::ceil(boxValue(3) * s)));
  descriptor->AddInteger(u"Descent", static_cast<int32_t>(boxValue(1) * s));
  descriptor->AddInteger(u"CapHeight", RoundEven(fontMetrics.fomCapEmHeight * s));
  descriptor->AddInteger(u"StemV", RoundEven(fontMetrics.fomDescent * s));
  descriptor->Add(u"FontFile", Register(*FPdfObjectManager, std::move(file)));

  const float toPoints = 72.0f / static_cast<float>(platform.ScreenPixelsPerInch());
  std::vector<int32_t> widths;
  for (int32_t width : platformWidths) widths.push_back(RoundEven(width * toPoints));
  auto dict = std::make_unique<TPdfDictionary>();
  dict->AddName(u"Type", u"Font");
  dict->AddName(u"Subtype", u"Type1");
  dict->AddName(u"BaseFont", name);
  dict->AddInteger(u"FirstChar", firstChar);
  dict->AddInteger(u"LastChar", lastChar);
  dict->AddName(u"Encoding", u"WinAnsiEncoding");
  dict->Add(u"Widths", Register(*FPdfObjectManager, IntegerArray(widths)));
  dict->Add(u"FontDescriptor", Register(*FPdfObjectManager, std::move(descriptor)));
  std::shared_ptr<IFontItem> item = RegisterFontForWriting(
      std::move(dict), std::make_unique<TPdfDictFontType1>(FPdfObjectManager, weak_from_this().lock()));
  if (item)
    for (int32_t code = firstChar; code <= lastChar; ++code)
      item->RememberUsedMapping(code, 1, code, widths[static_cast<size_t>(code - firstChar)],
                                widths[static_cast<size_t>(code - firstChar)]);
  return item;
}

std::shared_ptr<IFontItem> TPdfFontManager::RegisterFontForWriting(std::unique_ptr<TPdfDictionary> AFontDict,
                                                                   std::unique_ptr<TPdfDictBaseFont> AFont) {
  TPdfDictionary* dict = AFontDict.get();
  Register(*FPdfObjectManager, std::move(AFontDict)).reset();
  AFont->SetFontNameParam(IntToStr(dict->GetObjectID()) + u"_" + IntToStr(dict->GetGenerationID()));
  AFont->LoadFont(dict);
  AFont->PrepareEncoding();
  AFont->GetFontEncoding().InitEncoding(true);
  AFont->GetFontEncoding().InitReverseMapping();
  AFont->SetIsSystemFont(true);
  return AddFont(u"", dict->GetObjectID(), dict->GetGenerationID(), std::move(AFont));
}

}  // namespace vl
