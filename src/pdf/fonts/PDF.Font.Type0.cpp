/*
 * Loads composite fonts, where a CMap turns codes into CIDs and a single descendant font turns
 * CIDs into glyphs. DoLoadFont builds the descendant, which holds the program, the CID widths and
 * the character collection, and then gives the encoding its CMap and any /ToUnicode.
 * DoPrepareEncoding passes the widths on, finds a Unicode map where the document's own is missing
 * or not enough, and lets the descendant add its glyphs. Compact and TrueType descendants differ
 * in how they tie glyphs to CIDs. Characters added later end up in the descendant's /W array.
 */
#include "PDF.Font.Type0.h"

#include <cmath>
#include <unordered_map>

#include "PDF.CMap.h"
#include "PDF.ExternalCMaps.h"
#include "fonts/Font.FindFont.h"
#include "fonts/Font.Platform.h"
#include "fonts/Font.Utils.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// Both parts must match exactly, so a font with the ordering Identity does not count as standard.
bool Type0IsStandardCollection(const UnicodeString& ARegistry, const UnicodeString& AOrdering) {
  return ARegistry == u"Adobe" && (AOrdering == u"Japan1" || AOrdering == u"Korea1" || AOrdering == u"GB1" ||
                                   AOrdering == u"CNS1");
}

// Packs four characters with the first in the highest byte, so "cmap" gives 0x636D6170. The casts
// to uint8_t keep a negative char from spreading its sign bits over the others.
uint32_t Type0Tag(const char* ATag) {
  return static_cast<uint32_t>(static_cast<uint8_t>(ATag[0])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(ATag[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(ATag[2])) << 8 | static_cast<uint8_t>(ATag[3]);
}

// The glyph of a CID through a CIDToGIDMap, the CID itself without one.
int32_t Type0GlyphOfCid(const TMemoryStream* AMap, int32_t ACid) {
  // The map holds two bytes per CID, high byte first: CID 3 reads bytes 6 and 7, and 0x01 0x2C
  // there give glyph 300. A CID beyond the end of the map stands for itself.
  if (!AMap) return ACid;
  const std::string& data = AMap->Data();
  const size_t at = static_cast<size_t>(ACid) * 2;
  if (at + 2 > data.size()) return ACid;
  return static_cast<uint8_t>(data[at]) << 8 | static_cast<uint8_t>(data[at + 1]);
}

[[noreturn]] void Type0WidthsError() { throw Exception(u"Error parsing widths array (Type0 font)"); }

}  // namespace

// Reads the two forms of entries, a CID with a list of widths and a CID range with one width. [10
// [500 600] 20 25 700] gives 500 for CID 10, 600 for CID 11 and 700 for CIDs 20 to 25. Any other
// shape throws, and entries added before that stay in AWidths.
void InitializeWidths(TPdfArray* AArray, TCIDWidths& AWidths) {
  AWidths.Clear();
  const int32_t count = AArray->GetCount();
  // The clamp keeps the cast within int32_t: 1e12 becomes 2000000000. The static_cast checks
  // nothing, so callers test for a number first.
  const auto whole = [](TPdfBaseObject* number) {
    const double value = static_cast<TPdfNumber*>(number)->GetAsSingle();
    return static_cast<int32_t>(std::clamp(std::round(value), -2e9, 2e9));
  };
  // A single element left over at the end is ignored.
  for (int32_t i = 0; count - i >= 2;) {
    TPdfBaseObject* first = Resolved(AArray->GetList(i));
    TPdfBaseObject* second = Resolved(AArray->GetList(i + 1));
    const bool first_number = ObjectAs<TPdfNumber>(first, TPdfObjectType::otNumber) != nullptr;
    // Two numbers with nothing after them are no range; they fall through to the list test and
    // raise the error there.
    if (first_number && ObjectAs<TPdfNumber>(second, TPdfObjectType::otNumber) && i + 2 < count) {
      TPdfBaseObject* third = AArray->GetList(i + 2);
      if (!ObjectAs<TPdfNumber>(third, TPdfObjectType::otNumber)) Type0WidthsError();
      AWidths.Add(whole(first), whole(second), whole(third));
      i += 3;
      continue;
    }
    auto* list = ObjectAs<TPdfArray>(second, TPdfObjectType::otArray);
    if (!first_number || !list) Type0WidthsError();
    // Counts in 64 bits, since a large first CID plus a long list can pass INT32_MAX. Widths
    // beyond that limit are checked but not stored.
    int64_t cid = whole(first);
    for (int32_t k = 0; k < list->GetCount(); ++k, ++cid) {
      TPdfBaseObject* width = list->GetList(k);
      if (!ObjectAs<TPdfNumber>(width, TPdfObjectType::otNumber)) Type0WidthsError();
      if (cid <= INT32_MAX) AWidths.Add(static_cast<int32_t>(cid), static_cast<int32_t>(cid), whole(width));
    }
    i += 2;
  }
  // The array may list its CIDs in any order.
  AWidths.SortByEntry();
}

// ---------------------------------------------------------------- CIDFonts

void TCustomCIDFont::SetWritingMode(TWritingMode Value) {
  // The mode is kept here and in the widths; setting both together keeps them in step.
  FWritingMode = Value;
  FWidths.SetWritigMode(Value);
}

// Defaults go in first, so /DW and /DW2 replace only what they give. The collection is read
// afterwards, because the CMap name is derived from it.
void TCustomCIDFont::DoLoadCidFontDict(TPdfDictionary* ADict) {
  FWidths.SetDefaultWidth(1000);
  FWidths.SetDefaultHeight(-1.0);
  FWidths.SetDefaultVY(0.88);
  int32_t dw = 0;
  if (ADict->LookupInteger(u"DW", dw)) FWidths.SetDefaultWidth(dw);
  TPdfArray* dw2 = ADict->LookupArray(u"DW2");
  // A /DW2 that does not hold exactly two elements is ignored and the defaults above stay.
  if (dw2 && dw2->GetCount() == 2) {
    FWidths.DefaultVerticalMetrics.Vector = static_cast<int32_t>(std::round(PdfNumberValue(dw2->GetList(0))));
    FWidths.DefaultVerticalMetrics.VerticalDisplacement = static_cast<int32_t>(std::round(PdfNumberValue(dw2->GetList(1))));
  }
  bool vertical = false;
  // Widths that damage left unreadable are none: the default width places the glyphs.
  const auto readable_array = [ADict](std::u16string_view AKey) {
    return ObjectAs<TPdfArray>(ADict->LookupReadable(AKey), TPdfObjectType::otArray);
  };
  // /W2 is read only when there is no readable /W, and only then is the font taken as vertical.
  if (TPdfArray* w = readable_array(u"W")) {
    InitializeWidths(w, FWidths);
  } else if (TPdfArray* w2 = readable_array(u"W2")) {
    InitializeWidths(w2, FWidths);
    vertical = true;
  }
  // A first guess from the widths; TPdfDictFontType0::DoPrepareEncoding replaces it with the
  // writing mode of the encoding.
  FWritingMode = vertical ? TWritingMode::wmVertical : TWritingMode::wmHorizontal;
  FExistsUnicodemap = ADict->ContainsKey(u"ToUnicode");
  const auto read_info = [this](TPdfDictionary* info) {
    info->LookupString(u"Registry", FRegistry);
    info->LookupString(u"Ordering", FOrdering);
    info->LookupInteger(u"Supplement", FSupplement);
  };
  TPdfBaseObject* info = ADict->LookupAndResolve(u"CIDSystemInfo");
  if (auto* dict = ObjectAs<TPdfDictionary>(info, TPdfObjectType::otDictionary)) {
    read_info(dict);
  } else if (auto* array = ObjectAs<TPdfArray>(info, TPdfObjectType::otArray)) {
    // All dictionaries of the array are read into the same fields, so values of a later one
    // replace those of an earlier one.
    for (int32_t i = 0; i < array->GetCount(); ++i)
      if (TPdfDictionary* element = array->GetDictionaryValue(i)) read_info(element);
  }
  TWritingMode mode = TWritingMode::wmHorizontal;
  TPdfExternalCMaps::GetCMapName(mode, FRegistry, FOrdering, FCMapName, FSupplement);
  FWidths.SetWritigMode(FWritingMode);
}

// Names the map that leads to Unicode, but does not check that it exists; DoPrepareEncoding does
// that before using it. The fixed table wins over the font's own collection.
UnicodeString TCustomCIDFont::GetUnicodeMapname(const UnicodeString& ACMapName) const {
  static const std::pair<const char16_t*, const char16_t*> table[] = {
      {u"90ms-RKSJ-H", u"Adobe-Japan1-UCS2"},  {u"90ms-RKSJ-V", u"Adobe-Japan1-UCS2"},
      {u"90msp-RKSJ-H", u"Adobe-Japan1-UCS2"}, {u"UniJIS-UCS2-H", u"Adobe-Japan1-UCS2"},
      {u"UniJIS-UTF16-H", u"Adobe-Japan1-UCS2"}, {u"UniJIS-UCS2-V", u"Adobe-Japan1-UCS2"},
      {u"ETen-B5-H", u"Adobe-CNS1-UCS2"},      {u"ETenms-B5-H", u"Adobe-CNS1-UCS2"},
      {u"UniCNS-UCS2-H", u"Adobe-CNS1-UCS2"},  {u"GBK-EUC-H", u"Adobe-GB1-UCS2"},
      {u"UniGB-UCS2-H", u"Adobe-GB1-UCS2"},    {u"UniGB-UTF16-H", u"Adobe-GB1-UCS2"},
      {u"KSC-EUC-H", u"Adobe-Korea1-UCS2"},    {u"UniKS-UCS2-H", u"Adobe-Korea1-UCS2"}};
  for (const auto& [name, map] : table)
    if (ACMapName == name) return map;
  // With Adobe and Japan1 this gives "Adobe-Japan1-UCS2". For Identity-H it is the answer unless
  // the collection is Adobe-UCS, where the name Identity-H itself is returned.
  const UnicodeString collection = FRegistry + u"-" + FOrdering + u"-UCS2";
  if (ACMapName == u"Identity-H") return FRegistry == u"Adobe" && FOrdering == u"UCS" ? ACMapName : collection;
  // Any other encoding CMap maps codes, not CIDs, to its targets: the collection's map serves.
  if (ACMapName.empty() || !FRegistry.empty()) return collection;
  // Reached only with a CMap name but no registry, when no collection name can be formed.
  return ACMapName;
}

// FFontFile is set as soon as a stream is found, even if it does not load; FIsValidFont and
// FProgramDamaged tell how the load went. If both keys are present, /FontFile3 is handled last and
// its stream stays.
TCIDFontType0::TCIDFontType0(TPdfDictionary* AFontDescriptor) : FType1EmbeddedFont(std::make_unique<TPdfEmbeddedProgram>()) {
  if (!AFontDescriptor) return;
  TPdfStream* stream = nullptr;
  if (AFontDescriptor->LookupStream(u"FontFile", stream)) {
    FFontFile = stream;
    FIsValidFont = FType1EmbeddedFont->LoadEmbeddedFontFile(TPdfFontType::ftType1, stream);
    FIsCidKeyed = FType1EmbeddedFont->GetIsCidKeyed();
  }
  if (AFontDescriptor->LookupStream(u"FontFile3", stream)) {
    FFontFile = stream;
    UnicodeString subtype;
    // Accepts the key in either spelling. Without one the stream is kept but not loaded, and the
    // method ends before the damage test.
    if (!stream->GetDictionary()->LookupName(u"Subtype", subtype) && !stream->GetDictionary()->LookupName(u"SubType", subtype))
      return;
    const std::string& data = stream->GetDecodedStream()->Data();
    // A CFF header alone takes four bytes, so less cannot be a program. One to three bytes count
    // as damage, none as an empty program.
    if (data.size() < 4) {
      FIsValidFont = false;
      FProgramDamaged = !data.empty();
      return;
    }
    try {
      FIsValidFont = FType1EmbeddedFont->LoadEmbeddedFontFile(TPdfFontType::ftType1C, stream);
    } catch (const std::exception&) {
      FIsValidFont = false;
    }
    FIsCidKeyed = FType1EmbeddedFont->GetIsCidKeyed();
    // The type comes from what was loaded, not from what was asked for; DoAddCharSetToEncoding
    // tells bare CFF from an OpenType wrapper by it.
    FFontType = FType1EmbeddedFont->GetEmbeddedFontType();
  }
  // A program that loads still counts as damaged if part of its stream data was lost.
  FProgramDamaged = FFontFile && (FFontFile->GetDataLost() || !FIsValidFont);
}

void TCIDFontType0::DoAddCharSetToEncoding(TPdfEncoding& AEncoding) {
  if (!FFontFile) return;
  TCffFont* cff = FType1EmbeddedFont->GetCffFont();
  // Declared outside the branch because cff may point into it until the last glyph has been added.
  TPdfEmbeddedProgram unwrapped;
  if (FFontType == TPdfFontType::ftOpenType) {
    TTrueTypeSfntWrapper* font = FType1EmbeddedFont->GetOpenTypeFont();
    if (!font || !font->GetCFF()) return;
    TMemoryStream data(font->GetCFF()->GetDataStream().Data());
    if (!unwrapped.LoadCff(data)) return;
    cff = unwrapped.GetCffFont();
  } else if (FFontType != TPdfFontType::ftType1C) {
    return;
  }
  if (!cff || cff->GetCount() == 0 || cff->GetTopDictIndex().GetCount() == 0) return;
  cff->ComputeCharacterWidths();
  TCffTopDictData* top = cff->GetTopDictData(0);
  AEncoding.SetEncodingMapType(TEncodingMapType::emtCharName);
  AEncoding.SetIsCidKeyedFont(top->GetIsCidKeyed());
  for (int32_t g = 0; g < top->GetCharsetCount(); ++g) {
    TCffCharSetEntry* entry = top->GetCharsetEntry(g);
    // In a CID-keyed program FSID is the CID; in any other the glyph index takes its place. Glyph
    // 5 with FSID 120 gets code 120 in the first case and 5 in the second. Glyph 0 stays at 0 in
    // both.
    const int32_t code = g > 0 && top->GetIsCidKeyed() ? entry->FSID : g;
    AEncoding.AddCffCharsetEntry(entry->GetCharname(), {code}, g, static_cast<int32_t>(std::trunc(entry->FCharWidth)),
                                 entry->FIsSpaceChar);
  }
}

namespace {

// Glyphs chosen by CID need neither codes nor names of the font.
std::vector<uint32_t> CidProgramTableTags() { return {MakeTag("post"), MakeTag("hmtx"), MakeTag("loca")}; }

}  // namespace

TCIDFontType2::TCIDFontType2(TPdfDictionary* AFontDescriptor) {
  TPdfStream* stream = nullptr;
  // /FontFile is tried only when /FontFile2 is missing. Without a descriptor or a stream the font
  // simply has no program.
  if (!AFontDescriptor ||
      (!AFontDescriptor->LookupStream(u"FontFile2", stream) && !AFontDescriptor->LookupStream(u"FontFile", stream)))
    return;
  // Glyphs chosen by CID take their text from the tables that survive damage; a program none of
  // whose tables can be read leaves the font without one, as an empty one does.
  if (stream->GetDecodedStream()->GetSize() == 0) {
    FProgramDamaged = stream->GetDataLost();
    return;
  }
  FProgramDamaged = EmbeddedSfntDamaged(*stream, CidProgramTableTags());
  FProgramTables = LoadSfntTables(*stream, CidProgramTableTags());
  if (!FProgramTables) {
    FProgramDamaged = true;
    return;
  }
  // Set last, so a non-null FFontFile means that tables could be read from it. Empty and
  // unreadable programs have returned before.
  FFontFile = stream;
}

// Only a stream is taken as a map. With the name /Identity, or no entry at all, FCidToGidStream is
// not set here, and CIDs are then glyph indexes.
void TCIDFontType2::DoLoadCidFontDict(TPdfDictionary* ADict) {
  TCustomCIDFont::DoLoadCidFontDict(ADict);
  TPdfStream* map = nullptr;
  if (ADict->LookupStream(u"CIDToGIDMap", map)) FCidToGidStream = map->GetDecodedStream();
}

// Gives every glyph the CIDs that select it. The dictionary's map runs from CID to glyph, so it is
// turned round first with a counting sort, in time proportional to the map and the glyph count.
void TCIDFontType2::DoAddCharSetToEncoding(TPdfEncoding& AEncoding) {
  if (!FFontFile) return;
  AEncoding.SetEncodingMapType(TEncodingMapType::emtUnicode);
  // Takes the tables the constructor has read and leaves the member empty; a second call reads
  // them again from the stream.
  std::unique_ptr<TTrueTypeSfntWrapper> tables = std::move(FProgramTables);
  if (!tables && FFontFile->GetDecodedStream()->GetSize() > 0) tables = LoadSfntTables(*FFontFile, CidProgramTableTags());
  if (!tables) return;
  TTrueTypeSfntWrapper& font = *tables;
  const int32_t glyphs = font.GetMaxp() ? font.GetMaxp()->FNumGlyphs : 0;
  if (glyphs <= 0) return;
  AEncoding.ReserveCharset(static_cast<size_t>(glyphs));
  // The CIDs of every glyph, in CID order: glyph g owns cids[first[g]] up to cids[first[g + 1]].
  std::vector<int32_t> first;
  std::vector<int32_t> cids;
  bool cid0Selects = false;
  if (FCidToGidStream) {
    const std::string& map = FCidToGidStream->Data();
    auto glyph_at = [&map](size_t c) { return static_cast<uint8_t>(map[c]) << 8 | static_cast<uint8_t>(map[c + 1]); };
    // Counts for glyph g go to first[g + 1], so the running sum turns them into start positions.
    // If CIDs 0 to 3 select glyphs 0, 2, 1, 2 of three, first becomes 0, 0, 1, 3 and cids 2, 1, 3:
    // glyph 1 owns CID 2, glyph 2 owns CIDs 1 and 3.
    first.assign(static_cast<size_t>(glyphs) + 1, 0);
    // An odd last byte is left out, and writing the test as c + 1 < size keeps an empty map from
    // wrapping round.
    for (size_t c = 0; c + 1 < map.size(); c += 2) {
      const int32_t glyph = glyph_at(c);
      if (glyph != 0 && glyph < glyphs) ++first[static_cast<size_t>(glyph) + 1];
    }
    cid0Selects = map.size() >= 2 && glyph_at(0) != 0 && glyph_at(0) < glyphs;
    for (size_t g = 1; g < first.size(); ++g) first[g] += first[g - 1];
    cids.resize(static_cast<size_t>(first.back()));
    // Holds the next position to write for each glyph, while first keeps the bounds for the lookup
    // below.
    std::vector<int32_t> next(first.begin(), first.end() - 1);
    for (size_t c = 0; c + 1 < map.size(); c += 2) {
      const int32_t glyph = glyph_at(c);
      // Must skip exactly what the counting loop skipped; otherwise the slots would not match the
      // counts and writes would leave a glyph's own stretch.
      if (glyph == 0 || glyph >= glyphs) continue;
      int32_t& slot = next[static_cast<size_t>(glyph)];
      // c is a byte offset, two bytes to a CID.
      cids[static_cast<size_t>(slot++)] = static_cast<int32_t>(c / 2);
    }
  }
  // A glyph no CID selects takes CID 0, that of .notdef, unless CID 0 selects a glyph of its own, whose
  // text the others would take.
  std::vector<int32_t> codes(1, 0);
  VisitGlyphs(font, [&](const TSfntGlyph& e) {
    const auto g = static_cast<size_t>(e.Index);
    // codes keeps its single element on this path, so writing to index 0 is within bounds.
    if (!FCidToGidStream) {
      codes[0] = e.Index;
    } else {
      const auto begin = cids.begin() + first[g];
      const auto end = cids.begin() + first[g + 1];
      if (begin != end) codes.assign(begin, end);
      else if (cid0Selects) codes.clear();
      else codes.assign(1, 0);
    }
    // The locations of a damaged program may be garbage: its glyphs are taken as drawing.
    AEncoding.AddTrueTypeCharsetEntry(e.Name, codes, e.Index, e.HasContours || FProgramDamaged, e.Width, e.IsSpace);
  });
}

// ---------------------------------------------------------------- Type 0

TPdfDictFontType0::~TPdfDictFontType0() = default;

// Anything but exactly one descendant gives null, which makes the load fail.
TPdfDictionary* TPdfDictFontType0::GetDescendentFontDict(TPdfDictionary* AFontDict) const {
  TPdfArray* descendants = AFontDict->LookupArray(u"DescendantFonts");
  if (!descendants || descendants->GetCount() != 1) return nullptr;
  return descendants->GetDictionaryValue(0);
}

// Corrects a font declared as CIDFontType2 whose /FontFile2 is really bare CFF data, and changes
// the document's dictionaries to match. In all other cases the subtype comes back unchanged.
UnicodeString TPdfDictFontType0::ValidateSubtype(const UnicodeString& ASubtype, TPdfDictionary* ACidFontDict,
                                                 TPdfDictionary* ADescriptor) const {
  TPdfStream* program = nullptr;
  if (ASubtype != u"CIDFontType2" || !ADescriptor->LookupStream(u"FontFile2", program)) return ASubtype;
  TMemoryStream* data = program->GetDecodedStream();
  // The format is recognised by the first bytes, so reading has to start at the beginning.
  data->SetPosition(0);
  if (IsTrueTypeFont(*data)) return ASubtype;
  bool cff = false;
  try {
    // Data that makes the test throw counts as not being CFF, and the declared subtype stays.
    cff = IsCffFont(*data);
  } catch (const std::exception&) {
  }
  if (!cff) return ASubtype;
  // The three changes belong together: TCIDFontType0 looks for the program under /FontFile3 and
  // does not load it unless its stream has a /Subtype.
  ACidFontDict->AddName(u"Subtype", u"CIDFontType0");
  ADescriptor->RenameKey(u"FontFile2", u"FontFile3");
  program->GetDictionary()->AddName(u"Subtype", u"CIDFontType0C");
  return u"CIDFontType0";
}

bool TPdfDictFontType0::LoadDescendantFont(TPdfDictionary* AFontDict) {
  TPdfDictionary* cid_dict = GetDescendentFontDict(AFontDict);
  if (!cid_dict) return false;
  TPdfDictionary* descriptor = nullptr;
  // Lookup returns the entry unresolved, which tells a descriptor written in place from a
  // reference to one.
  if (TPdfBaseObject* raw = cid_dict->Lookup(u"FontDescriptor")) {
    if (auto* direct = ObjectAs<TPdfDictionary>(raw, TPdfObjectType::otDictionary)) {
      // A descriptor written in place becomes an object of its own, with a reference in the
      // dictionary. It is looked up again afterwards, so the code below works with the new object
      // rather than the old one.
      std::unique_ptr<TPdfBaseObject> copy = direct->Clone();
      std::unique_ptr<TPdfReference> reference = FPdfObjectManager->AddObjectRef(copy.release());
      cid_dict->Add(u"FontDescriptor", std::move(reference));
      cid_dict->SetModified(true);
    }
    descriptor = cid_dict->LookupDictionary(u"FontDescriptor");
    if (descriptor) LoadFontDescriptor(descriptor);
  }
  UnicodeString subtype = ReadSubtype(cid_dict);
  // Must come before the descendant is created, as it can change both the subtype and the key of
  // the program.
  if (descriptor) subtype = ValidateSubtype(subtype, cid_dict, descriptor);
  if (subtype == u"CIDFontType0") {
    auto font = std::make_unique<TCIDFontType0>(descriptor);
    FIsCidKeyed = font->GetIsCidKeyed();
    FDescendantFont = std::move(font);
  } else if (subtype == u"CIDFontType2") {
    FDescendantFont = std::make_unique<TCIDFontType2>(descriptor);
  }
  if (FDescendantFont) FDescendantFont->LoadCidFontDict(cid_dict);
  TPdfBaseObject* encoding = AFontDict->LookupAndResolve(u"Encoding");
  // Only one of FCmapStream and FCmapName is set here; DoLoadFont takes the stream when the name
  // is empty. An /Encoding that is missing or of another kind is read as Identity-H.
  if (auto* stream = ObjectAs<TPdfStream>(encoding, TPdfObjectType::otStream)) {
    FCmapStream = stream;
  } else if (auto* name = ObjectAs<TPdfName>(encoding, TPdfObjectType::otName)) {
    FCmapName = name->GetName();
  } else {
    FCmapName = u"Identity-H";
  }
  if (!FDescendantFont) return false;
  FFontFile = FDescendantFont->GetFontFile();
  return true;
}

// Fails without a usable descendant or with an empty program. The descendant has to be loaded
// first, since writing mode, program and font kind are all taken from it.
bool TPdfDictFontType0::DoLoadFont(TPdfDictionary* AFontDict) {
  FSubType = ReadSubtype(AFontDict);
  if (TPdfDictionary* descriptor = AFontDict->LookupDictionary(u"FontDescriptor")) LoadFontDescriptor(descriptor);
  bool result = LoadDescendantFont(AFontDict);
  if (!result) return false;
  // Only a compact descendant can get here with an empty program, because TCIDFontType2 leaves its
  // FFontFile null for one.
  if (FFontFile && FFontFile->GetDecodedStream()->GetSize() == 0) return false;
  if (FDescendantFont->GetProgramDamaged()) {
    UnicodeString name;
    AFontDict->LookupName(u"BaseFont", name);
    ReportDamagedProgram(name);
  }
  FWritingMode = FDescendantFont->GetWritingMode();
  // Tells the kind of descendant, not of outlines, so it is true for a CIDFontType2 without a
  // program too.
  FIsTrueTypeFont = dynamic_cast<TCIDFontType2*>(FDescendantFont.get()) != nullptr;
  FFontType = TPdfFontType::ftType0;
  UnicodeString base_font;
  AFontDict->LookupName(u"BaseFont", base_font);
  if (FFontFile) {
    // Object and generation number identify the program: object 12, generation 0 gives "12_0".
    FFontFileID = IntToStr(FFontFile->GetObjectID()) + u"_" + IntToStr(FFontFile->GetGenerationID());
    if (AFontDict->ContainsKey(u"BaseFont")) SetBaseFontname(base_font);
  } else {
    FBaseFontName = FFontName.empty() ? base_font : FFontName;
  }
  TPdfEncoding& encoding = GetFontEncoding();
  encoding.SetEncodingType(TEncodingType::etCIDFontEncoding);
  encoding.SetIsCidKeyedFont(true);
  // Set whatever the program itself says, because codes of a composite font reach their glyphs
  // through CIDs.
  FIsCidKeyed = true;
  encoding.SetIsSymbolFontEncoding(FFdFlags.Contains(TFontDescriptorFlag::ffSymbolic));
  if (!FCmapName.empty()) {
    encoding.SetCMap(FCmapName);
  } else {
    encoding.SetCMap(FCmapStream);
  }
  TPdfStream* to_unicode = nullptr;
  if (AFontDict->LookupStream(u"ToUnicode", to_unicode)) FUnicodeMap = to_unicode;
  encoding.ReadToUnicodeCMap(FUnicodeMap);
  UnicodeString to_unicode_name;
  // The name is considered only when no stream was found, so a real map is not replaced by the
  // identity.
  if (!FUnicodeMap && AFontDict->LookupName(u"ToUnicode", to_unicode_name) &&
      (to_unicode_name == u"Identity-H" || to_unicode_name == u"Identity-V"))
    ReadIdentityUnicodeMap();
  return true;
}

// Producers that name /ToUnicode /Identity-H instead of giving a stream mean two-byte codes that are
// their own Unicode values.
void TPdfDictFontType0::ReadIdentityUnicodeMap() {
  TCMap map;
  map.AddCodeSpaceRange(0, 0xFFFF, 2);
  // One range covers all two-byte codes from 0: code 0x0041 reads as U+0041.
  map.AddCodeRange(0, 0xFFFF, 2, 0);
  UseUnicodeMap(map);
  FIdentityUnicodeMap = true;
}

// Writes the map out as a CMap stream and reads it back, so maps built here enter the encoding the
// same way as a /ToUnicode of the document. Optimize changes the caller's map.
void TPdfDictFontType0::UseUnicodeMap(TCMap& AMap) {
  AMap.Optimize();
  TPdfStream stream;
  AMap.SaveToStream(*stream.GetDecodedStream());
  GetFontEncoding().ReadToUnicodeCMap(&stream);
}

// Does more than answer: on the way it may install a Unicode map built from the embedded or the
// installed font, and record differing widths. True asks DoPrepareEncoding to look for a named
// map.
bool TPdfDictFontType0::WantsNamedUnicodeMap() {
  const bool identity = FCmapName == u"Identity-H" || FCmapName == u"Identity-V";
  if (FDescendantFont->GetFontFile()) {
    // Under an identity CMap the codes are CIDs, so the program's own cmap can name them. A named
    // map is wanted only if that yields nothing.
    if (identity && FIsTrueTypeFont && !HasDocumentUnicodeMap()) return !CreateCmapFromEmbeddedFont();
    return !HasDocumentUnicodeMap();
  }
  bool wanted = false;
  if (!FSystemFont) {
    // Without an embedded or system font, a standard collection wants its named map even if the
    // document has one. Otherwise it is wanted only for a CMap other than identity in a document
    // without its own map.
    const bool standard = Type0IsStandardCollection(FDescendantFont->GetRegistry(), FDescendantFont->GetOrdering());
    // A collection of no standard map cannot improve on the document's own map.
    wanted = standard || (!identity && !HasDocumentUnicodeMap());
    // The document's own map names the characters; the installed font's glyph order only guesses.
    if (identity && !standard && !HasDocumentUnicodeMap()) {
      UnicodeString family;
      TFontStyles styles;
      if (FindWinFont(FBaseFontName, family, styles)) CreateCmapFromFontmapping();
    }
  }
  if (FIsTrueTypeFont) CheckForDifferentPdfFontWidth();
  return wanted;
}

// Empty for a TrueType descendant or a missing one: the cast gives null in both cases.
UnicodeString TPdfDictFontType0::ProgramWeightWord() const {
  const auto* compact = dynamic_cast<const TCIDFontType0*>(FDescendantFont.get());
  const TCffFont* cff = compact ? compact->GetCffFont() : nullptr;
  return cff ? cff->WeightWord() : UnicodeString();
}

bool TPdfDictFontType0::DoPrepareEncoding() {
  TPdfEncoding& encoding = GetFontEncoding();
  // Both tables start with the same widths; CheckForDifferentPdfFontWidth may record where an
  // installed font departs from them.
  encoding.SetPdfCIDCharacterWidths(FDescendantFont->GetCIDWidths());
  encoding.SetFontCIDCharacterWidths(FDescendantFont->GetCIDWidths());
  FDescendantFont->SetWritingMode(encoding.GetWritingMode());
  FWritingMode = encoding.GetWritingMode();
  if (WantsNamedUnicodeMap()) {
    const UnicodeString name = FDescendantFont->GetUnicodeMapname(FCmapName);
    // The name may have been put together from the collection, so an unknown one leaves the
    // encoding as it is. Both directions are set together to keep them consistent.
    if (ExternalCMaps().GetCMapByName(name)) {
      encoding.SetToUnicodeMap(name);
      encoding.SetReverseUnicodeMap(name);
    }
  }
  FDescendantFont->AddCharSetToEncoding(encoding);
  return true;
}

// Names CIDs by the glyph order of the installed font that matches the name. Only two tables of it
// are loaded; if one is missing, no map is made.
void TPdfDictFontType0::CreateCmapFromFontmapping() {
  UnicodeString family;
  TFontStyles styles;
  if (!FindWinFont(FBaseFontName, family, styles)) return;
  std::unique_ptr<TStream> maxp = FontPlatform().LoadFontTableFromSystem(family, styles, Type0Tag("maxp"));
  std::unique_ptr<TStream> cmap_table = FontPlatform().LoadFontTableFromSystem(family, styles, Type0Tag("cmap"));
  if (!maxp || !cmap_table) return;
  TttMaxp maxp_data;
  TttCmap cmap;
  cmap.FIgnoreErrors = true;
  maxp->SetPosition(0);
  maxp_data.LoadFromStream(*maxp);
  cmap_table->SetPosition(0);
  cmap.LoadFromStream(*cmap_table);
  // The symbol subtable serves only when there is no Unicode one. If both are missing,
  // UseGlyphUnicodes accepts the null and does nothing.
  TCustomCMapItem* sub = cmap.FindCmap(3, 1);
  if (!sub) sub = cmap.FindCmap(3, 0);
  UseGlyphUnicodes(sub, maxp_data.FNumGlyphs);
}

// Without a /ToUnicode the embedded TrueType program's Unicode cmap, read from glyph to code point,
// names the characters, as other readers take it.
bool TPdfDictFontType0::CreateCmapFromEmbeddedFont() {
  // Called only when the descendant has a program. Every failure, exceptions included, returns
  // false, so that the caller can turn to a named map.
  TMemoryStream* data = FDescendantFont->GetFontFile()->GetDecodedStream();
  if (!data || data->GetSize() == 0) return false;
  TTrueTypeSfntWrapper font;
  font.SetLoadGlyphs(false);
  try {
    data->SetPosition(0);
    if (!font.LoadTablesFromStream(*data, {MakeTag("cmap")})) return false;
  } catch (const std::exception&) {
    return false;
  }
  // Here the symbol subtable does not stand in; without (3,1) the result is false.
  TCustomCMapItem* sub = font.GetCmap() ? font.GetCmap()->FindCmap(3, 1) : nullptr;
  return UseGlyphUnicodes(sub, font.GetMaxp() ? font.GetMaxp()->FNumGlyphs : 0);
}

// The CIDs of the glyphs that the cmap gives code points become those characters.
bool TPdfDictFontType0::UseGlyphUnicodes(TCustomCMapItem* ASub, int32_t AGlyphs) {
  // The CIDs are entered as two-byte codes, which holds only where code and CID are the same.
  // WantsNamedUnicodeMap calls both routes to this method only for the identity CMaps.
  if (!ASub || AGlyphs <= 0) return false;
  const int32_t glyphs = AGlyphs;
  TGlyphToCmapCodesMapping mapping;
  ASub->ExportMapping(mapping, 0, glyphs - 1);
  TCMap map;
  map.AddCodeSpaceRange(0, 0xFFFF, 2);
  auto* type2 = dynamic_cast<TCIDFontType2*>(FDescendantFont.get());
  bool any = false;
  for (int32_t c = 0; c < glyphs; ++c) {
    const int32_t g = Type0GlyphOfCid(type2 ? type2->GetCidToGidStream() : nullptr, c);
    // A CIDToGIDMap can point past the last glyph, and the mapping can be shorter than the glyph
    // count, so both limits are tested before indexing.
    if (g < glyphs && static_cast<size_t>(g) < mapping.size() && !mapping[static_cast<size_t>(g)].empty()) {
      // Of several code points the first is used: if CID 7 selects glyph 12 with 0x41 and 0x391,
      // in that order, code 7 becomes 0x41.
      map.AddCodeRange(c, c, 2, mapping[static_cast<size_t>(g)].front());
      any = true;
    }
  }
  if (any) UseUnicodeMap(map);
  return any;
}

// Compares the widths of the installed font with those in the document and records the CIDs where
// they differ. It needs both the CMap and the reverse Unicode map, and without either it does
// nothing.
void TPdfDictFontType0::CheckForDifferentPdfFontWidth() {
  TPdfEncoding& encoding = GetFontEncoding();
  const TCMap* reverse = encoding.GetReverseToUnicodeCmap();
  const TCMap* cmap = encoding.GetCmap();
  if (!reverse || !cmap) return;
  UnicodeString family;
  TFontStyles styles;
  if (!FindWinFont(FBaseFontName, family, styles)) return;
  TTrueTypeSfntWrapper font;
  font.SetLoadGlyphs(false);
  font.SetTablesToLoad({MakeTag("cmap"), MakeTag("hmtx")});
  if (!font.LoadFromSystem(family, styles)) return;
  TCustomCMapItem* sub = font.GetCmap()->FindCmap(3, 1);
  const int32_t glyphs = font.GetMaxp() ? font.GetMaxp()->FNumGlyphs : 0;
  if (!sub || glyphs <= 0) return;
  // Scales advances to thousandths of the em: with 2048 units, 1139 gives 556.15, rounded to 556.
  // A zero value would divide by zero, so the scale is 1 then.
  const int32_t upem = font.GetHead()->FUnitsPerEm;
  const double scale = upem != 0 ? 1000.0 / upem : 1.0;
  TGlyphToCmapCodesMapping mapping;
  sub->ExportMapping(mapping, 0, glyphs - 1);
  TCIDWidths adjust;
  const TCIDWidths& pdf = FDescendantFont->GetCIDWidths();
  for (size_t g = 0; g < mapping.size(); ++g) {
    for (int32_t u : mapping[g]) {
      // Goes from glyph to code point, to code, to CID; -1 at either step means that the document
      // cannot show the character.
      const int32_t code = reverse->GetMappedCharCode(u);
      const int32_t cid = code == -1 ? -1 : cmap->GetMappedCharCode(code);
      if (cid == -1) continue;
      const int32_t width =
          static_cast<int32_t>(std::trunc(scale * (font.GetHmtx()->GetMetric(static_cast<int32_t>(g)) & 0xFFFF) + 0.5));
      // A difference of 1 is put down to rounding: against 556, a width of 557 passes and 558 is
      // recorded.
      if (std::abs(pdf.GetCharWidth(cid) - width) > 1) adjust.Add(cid, cid, width);
    }
  }
  if (adjust.Count() > 0) encoding.SetFontAdjustCIDCharacterWidths(adjust);
}

// Gives widths to characters that the CMap can already encode. All codes are collected first, so
// one character without a code fails the call before a width or /W is changed.
bool TPdfDictFontType0::DoAddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& AUnicodes) {
  TPdfEncoding& encoding = GetFontEncoding();
  TPdfDictionary* cid_dict = FFontDict ? GetDescendentFontDict(FFontDict) : nullptr;
  if (!encoding.GetCmap() || AUnicodes.empty() || !cid_dict || !FDescendantFont) return false;
  struct TCoded {
    int32_t Code, Unicode, Width;
  };
  std::vector<TCoded> coded;
  for (const TUnicodeWithEntry& entry : AUnicodes) {
    int32_t code = -1, bytes = 1, pdf = 0, font = 0;
    encoding.GetCharacterEncoding(entry.Unicode, entry.Width, code, bytes, pdf, font);
    if (code == -1) return false;
    coded.push_back({code, entry.Unicode, entry.Width});
  }
  const int32_t default_width = FDescendantFont->GetCIDWidths().GetDefaultWidth();
  for (const TCoded& c : coded) {
    const int32_t pdf = encoding.GetPdfCharacterWidth(encoding.GetCmap()->GetMappedCharCode(c.Code));
    // A width other than 0 and the default was set by the document and stays. With a default of
    // 1000, a CID at 500 is skipped, while one at 0 or 1000 gets the new width.
    if (pdf != 0 && pdf != default_width) continue;
    const int32_t cid = encoding.GetCmap()->GetMappedCharCode(c.Code);
    // Both tables receive the entry, so the document's widths and the font's agree for the added
    // character.
    encoding.GetPdfCidWidths().Add(cid, cid, c.Width);
    encoding.GetFontCidWidths().Add(cid, cid, c.Width);
    encoding.MapCharcodeToUnicode(c.Code, c.Unicode, c.Width);
  }
  // New entries were added out of order, so the tables are sorted again before the first is
  // written out.
  encoding.GetPdfCidWidths().SortByEntry();
  encoding.GetFontCidWidths().SortByEntry();
  auto widths = std::make_unique<TPdfArray>();
  // The whole table is written, old widths and new, because the array takes the place of the
  // existing /W.
  encoding.GetPdfCidWidths().SaveToPdfArray(*widths, default_width);
  cid_dict->Add(u"W", std::move(widths));
  return true;
}

}  // namespace vl
