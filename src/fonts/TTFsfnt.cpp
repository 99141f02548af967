/*
 * Reads TrueType and CFF-based fonts, single or out of a collection, into table objects and writes
 * them back with new offsets and checksums. Loading turns the font's directory into records, and
 * LoadTable uses these to find each table's bytes. FTableList points to the tables in use without
 * owning them: the fixed ones are members, the others belong to FUnkownTableList. Loading order
 * matters, because head, hhea and maxp supply the counts and formats that hmtx, loca and glyf
 * need. Saving first brings dependent fields into line, then serializes each table, and patches
 * the checksum in head last. The free functions at the end test a stream's directory or wrap load,
 * edit and save in one call.
 */
#include "TTFsfnt.h"

#include <algorithm>
#include <exception>
#include <map>

#include "Font.Cff.h"
#include "Font.Platform.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr uint32_t kTrueTypeVersion = 0x00010000;
constexpr uint32_t kOTTO = MakeTag("OTTO");
constexpr uint32_t kTrue = MakeTag("true");
constexpr uint32_t kTtcf = MakeTag("ttcf");

// A tag's position is its rank when the table data is written; the directory itself is sorted by
// tag.
const std::vector<uint32_t> kTrueTypeRanks = {
    MakeTag("head"), MakeTag("hhea"), MakeTag("maxp"), MakeTag("OS/2"), MakeTag("hmtx"), MakeTag("LTSH"),
    MakeTag("VDMX"), MakeTag("hdmx"), MakeTag("cmap"), MakeTag("fpgm"), MakeTag("prep"), MakeTag("cvt "),
    MakeTag("loca"), MakeTag("glyf"), MakeTag("kern"), MakeTag("name"), MakeTag("post"), MakeTag("gasp"),
    MakeTag("PCLT")};
const std::vector<uint32_t> kCffRanks = {
    MakeTag("head"), MakeTag("hhea"), MakeTag("maxp"), MakeTag("OS/2"), MakeTag("gasp"), MakeTag("name"),
    MakeTag("cmap"), MakeTag("post"), MakeTag("CFF "), MakeTag("loca"), MakeTag("LTSH"), MakeTag("VDMX"),
    MakeTag("prep"), MakeTag("fpgm"), MakeTag("cvt "), MakeTag("hmtx"), MakeTag("hdmx"), MakeTag("glyf"),
    MakeTag("kern"), MakeTag("edt0"), MakeTag("PCLT"), MakeTag("EBDT"), MakeTag("EBLC"), MakeTag("BASE"),
    MakeTag("GDEF"), MakeTag("GPOS"), MakeTag("GSUB"), MakeTag("JSTF"), MakeTag("bdat"), MakeTag("bloc"),
    MakeTag("MTfn")};

// The first record wins if a tag occurs twice. The pointer is valid only while the vector stays
// unchanged.
const TTablesRec* FindRecord(const std::vector<TTablesRec>& ARecords, uint32_t ATag) {
  for (const TTablesRec& r : ARecords)
    if (r.Tag == ATag) return &r;
  return nullptr;
}

// Each record takes 16 bytes: tag, checksum, offset and length, big-endian. A short read leaves
// zeros in the rest, and DoLoadFromStream drops records whose tag is zero.
std::vector<TTablesRec> ReadRecords(TStream& AStream, uint32_t ACount) {
  std::vector<TTablesRec> records;
  std::string block(size_t{ACount} * 16, '\0');
  AStream.Read(block.data(), static_cast<int64_t>(block.size()));
  const auto* p = reinterpret_cast<const uint8_t*>(block.data());
  for (uint32_t i = 0; i < ACount; ++i, p += 16) records.push_back({GetU32(p), GetU32(p + 4), GetU32(p + 8), GetU32(p + 12)});
  return records;
}

}  // namespace

// Stable, so tables with the same index, such as those without a rank, keep their order.
void TFontTableList::SortByTableIndex() {
  std::stable_sort(begin(), end(), [](auto* a, auto* b) { return a->FTableIndex < b->FTableIndex; });
}

void TFontTableList::SortByTableTag() {
  std::stable_sort(begin(), end(), [](auto* a, auto* b) { return a->FTableTag < b->FTableTag; });
}

// Value must point to 8192 bytes, one bit for each of the 65536 codes.
void TTrueTypeSubsetFontData::SetUsedUnicodes(const uint8_t* Value) { FUsedUnicodes.assign(Value, Value + 8192); }

TTrueTypeSfntWrapper::TTrueTypeSfntWrapper()
    : FHeadTable(std::make_unique<TttHead>()),
      FName(std::make_unique<TttName>()),
      FCmap(std::make_unique<TttCmap>()),
      FOs_2(std::make_unique<TttOS_2>()),
      FPost(std::make_unique<TttPost>()),
      FHhea(std::make_unique<TttHhea>()),
      FHmtx(std::make_unique<TttHmtx>()),
      FMaxp(std::make_unique<TttMaxp>()),
      FLoca(std::make_unique<TttLoca>()),
      FGlyph(std::make_unique<TttGlyf>()),
      FCFF(std::make_unique<TttCFF>()) {}

TTrueTypeSfntWrapper::~TTrueTypeSfntWrapper() = default;

// Lists the fixed tables with one kind of outlines: CFF for PostScript, otherwise loca and glyf.
// The list only points to the members, so clearing it frees nothing.
void TTrueTypeSfntWrapper::InitTableList() {
  FTableList.clear();
  for (TttCustomTable* t : std::initializer_list<TttCustomTable*>{FHeadTable.get(), FName.get(), FCmap.get(), FOs_2.get(),
                                                                  FPost.get(), FHhea.get(), FHmtx.get(), FMaxp.get()})
    FTableList.push_back(t);
  if (FOutlineType == TOTFOutlineType::otfPostscript) {
    FTableList.push_back(FCFF.get());
  } else {
    FTableList.push_back(FLoca.get());
    FTableList.push_back(FGlyph.get());
  }
}

// Tags that have a member of their own; tables with other tags are loaded as TttUnknownTable.
bool TTrueTypeSfntWrapper::IsCoreTag(uint32_t ATag) const {
  static const uint32_t core[] = {MakeTag("head"), MakeTag("cmap"), MakeTag("name"), MakeTag("OS/2"),
                                  MakeTag("post"), MakeTag("hhea"), MakeTag("maxp"), MakeTag("loca"),
                                  MakeTag("glyf"), MakeTag("CFF "), MakeTag("hmtx")};
  return std::find(std::begin(core), std::end(core), ATag) != std::end(core);
}

// An empty FTablesToLoad means that every table is wanted.
bool TTrueTypeSfntWrapper::IsToLoad(uint32_t ATag) const {
  return FTablesToLoad.empty() || std::find(FTablesToLoad.begin(), FTablesToLoad.end(), ATag) != FTablesToLoad.end();
}

void TTrueTypeSfntWrapper::Initialize(TOTFOutlineType OutlineType) {
  FOutlineType = OutlineType;
  InitTableList();
}

// Every version but 0x00010000 counts as PostScript outlines here. Only tables already listed are
// initialized, so Initialize has to come first.
void TTrueTypeSfntWrapper::SetSfntVersion(uint32_t Value) {
  FSfntVersion = Value;
  const TOTFOutlineType type = Value != kTrueTypeVersion ? TOTFOutlineType::otfPostscript : TOTFOutlineType::otfTrueType;
  for (TttCustomTable* t : FTableList) t->Initialize(type);
}

// The list is emptied before the unknown tables are freed, as it points to them. Fixed tables
// other than name and cmap keep their values.
void TTrueTypeSfntWrapper::Clear() {
  FTableList.clear();
  ClearUnknownTableList();
  FName->Clear();
  FCmap->Clear();
}

void TTrueTypeSfntWrapper::ClearUnknownTableList() { FUnkownTableList.clear(); }

void TTrueTypeSfntWrapper::Assign(TTrueTypeSfntWrapper& TTFont) {
  FSfntVersion = TTFont.FSfntVersion;
  for (TttCustomTable* source : TTFont.FTableList) {
    TttCustomTable* own = GetTableByTag(source->FTableTag);
    // A source table missing from the own list is taken over as an unknown table, even with a core
    // tag such as glyf. Own tables that the source lacks stay.
    if (!own) {
      FUnkownTableList.push_back(std::make_unique<TttUnknownTable>(source->FTableTag));
      own = FUnkownTableList.back().get();
      FTableList.push_back(own);
    }
    own->Assign(*source);
  }
}

TttCustomTable* TTrueTypeSfntWrapper::GetTableByTag(uint32_t TableTag) const {
  for (TttCustomTable* t : FTableList)
    if (t->FTableTag == TableTag) return t;
  return nullptr;
}

// A fixed table only leaves the list, while an unknown one is also destroyed, so pointers to it
// from GetTableByTag end here.
void TTrueTypeSfntWrapper::RemoveTable(uint32_t TableTag) {
  auto it = std::find_if(FTableList.begin(), FTableList.end(), [TableTag](auto* t) { return t->FTableTag == TableTag; });
  if (it == FTableList.end()) return;
  TttCustomTable* table = *it;
  FTableList.erase(it);
  std::erase_if(FUnkownTableList, [table](const auto& u) { return u.get() == table; });
}

bool TTrueTypeSfntWrapper::LoadFromSystem(const UnicodeString& AFontname, TFontStyles AFontStyles) {
  std::unique_ptr<TStream> stream = FontPlatform().LoadFontFromSystem(AFontname, AFontStyles);
  if (!stream || stream->GetSize() == 0) return false;
  stream->SetPosition(0);
  // Has to be set before loading, since DoLoadFromStream picks the font of a collection by it. A
  // negative result falls back to the first font.
  FFontIndex = static_cast<uint32_t>(std::max(0, FontPlatform().GetFontIndexInTTC(AFontname, AFontStyles)));
  LoadFromStream(*stream);
  return true;
}

bool TTrueTypeSfntWrapper::LoadTablesFromSystem(const UnicodeString& AFontname, TFontStyles AFontStyles,
                                                const std::vector<uint32_t>& ATableTags) {
  std::unique_ptr<TStream> stream = FontPlatform().LoadFontFromSystem(AFontname, AFontStyles);
  if (!stream || stream->GetSize() == 0) return false;
  stream->SetPosition(0);
  return LoadTablesFromStream(*stream, ATableTags);
}

int32_t TTrueTypeSfntWrapper::GetFontIndexInTTC(const UnicodeString& AFontname, TFontStyles AFontStyles) {
  return FontPlatform().GetFontIndexInTTC(AFontname, AFontStyles);
}

// Unlike LoadFromSystem, this leaves FFontIndex as it was set before the call.
bool TTrueTypeSfntWrapper::LoadTTC_Font(const UnicodeString& AFontname, TFontStyles AFontStyles) {
  std::unique_ptr<TStream> stream = FontPlatform().LoadTTCFontFromSystem(AFontname, AFontStyles);
  if (!stream || stream->GetSize() == 0) return false;
  stream->SetPosition(0);
  LoadFromStream(*stream);
  return true;
}

// Without a record the table keeps its present content. ABase is added to the record's offset, so
// FOffset is a position in the stream.
void TTrueTypeSfntWrapper::LoadTable(TStream& AStream, TttCustomTable& ATable, const std::vector<TTablesRec>& ARecords,
                                     int64_t ABase) {
  const TTablesRec* record = FindRecord(ARecords, ATable.FTableTag);
  if (!record) return;
  AStream.SetPosition(ABase + record->Offset);
  ATable.FOffset = static_cast<uint32_t>(ABase + record->Offset);
  ATable.FLength = static_cast<int32_t>(std::min<uint32_t>(record->Length, INT32_MAX));
  ATable.LoadFromStream(AStream);
}

void TTrueTypeSfntWrapper::LoadMetricTables(TStream& AStream, const std::vector<TTablesRec>& ARecords, int64_t ABase,
                                            bool AHmtx) {
  LoadTable(AStream, *FHhea, ARecords, ABase);
  LoadTable(AStream, *FMaxp, ARecords, ABase);
  // In hmtx a full metric takes 4 bytes and each further glyph 2. With 100 glyphs and 320 bytes,
  // the fallback gives (320 - 200) / 2 = 60 full metrics: 60 * 4 + 40 * 2 = 320. The result is
  // kept between 1 and the glyph count.
  int32_t numberOfHMetrics = FHhea->FNumberOfHMetrics;
  // Without a usable hhea the count of full metrics follows from the size of hmtx.
  if (const TTablesRec* hmtx = FindRecord(ARecords, FHmtx->FTableTag); hmtx && numberOfHMetrics == 0)
    numberOfHMetrics = static_cast<int32_t>(std::clamp<int64_t>((int64_t{hmtx->Length} - 2 * int64_t{FMaxp->FNumGlyphs}) / 2, 1, std::max(1, FMaxp->FNumGlyphs)));
  if (FMaxp->FNumGlyphs < numberOfHMetrics) FHhea->FNumberOfHMetrics = FMaxp->FNumGlyphs;
  FHmtx->SetLoadParams(numberOfHMetrics, FMaxp->FNumGlyphs);
  if (AHmtx) LoadTable(AStream, *FHmtx, ARecords, ABase);
}

// Loads the font chosen by FFontIndex, or the sole font of a plain file. An invalid header or
// directory throws, while single records that point outside the stream are dropped or shortened.
void TTrueTypeSfntWrapper::DoLoadFromStream(TStream& AStream) {
  FStream = &AStream;
  Clear();
  FFontCount = 1;
  int64_t fontStart = 0;
  const int64_t position = AStream.GetPosition();
  uint8_t tag[4] = {0, 0, 0, 0};
  if (AStream.Read(tag, 4) == 4 && GetU32(tag) == kTtcf) {
    const uint32_t version = ReadU32(AStream);
    if (version < 0x1000) throw Exception(Format(u"TrueType collection has invalid version: %d", {version}));
    FFontCount = ReadU32(AStream);
    // A collection without fonts is no error: the wrapper stays without tables and the stream goes
    // back to where it was.
    if (FFontCount == 0) {
      AStream.SetPosition(position);
      return;
    }
    if (FFontIndex >= FFontCount) throw Exception(Format(u"Invalid font index in TrueType collection: %d", {FFontIndex}));
    // The font offsets follow the count, 4 bytes each, so index 2 skips 8 bytes.
    AStream.Seek(int64_t{4} * FFontIndex, TSeekOrigin::soCurrent);
    fontStart = ReadU32(AStream);
  }
  // Counted from the start of the stream: a plain font is read from position 0, wherever the
  // stream stood before.
  AStream.SetPosition(fontStart);
  FSfntVersion = ReadU32(AStream);
  // Both tags mean TrueType outlines; with one value the later comparisons stay simple, and saving
  // writes 0x00010000.
  if (FSfntVersion == kTrue) FSfntVersion = kTrueTypeVersion;
  if (FSfntVersion != kTrueTypeVersion && FSfntVersion != kOTTO)
    throw Exception(TranslateText(u"Ungültiges TrueType-Format") +
                    Format(u" (SFNT-Version: %d)", {static_cast<int32_t>(FSfntVersion)}));
  FOutlineType = FSfntVersion == kTrueTypeVersion ? TOTFOutlineType::otfTrueType : TOTFOutlineType::otfPostscript;
  InitTableList();
  ClearUnknownTableList();
  const uint16_t numTables = ReadU16(AStream);
  const int64_t size = AStream.GetSize();
  if (numTables == 0 || size < AStream.GetPosition() + 12 + 16 * int64_t{numTables})
    throw Exception(TranslateText(u"Ungültiges TrueType-Format"));
  // Skips the three search fields, which DoSaveToStream computes anew.
  AStream.Seek(6, TSeekOrigin::soCurrent);
  std::vector<TTablesRec> records = ReadRecords(AStream, numTables);
  std::erase_if(records, [](const TTablesRec& r) { return r.Tag == kTrueTypeVersion || r.Tag == 0 || r.Length == 0; });
  // Must come before the shortening below: with the offset inside the stream, size - Offset is
  // positive and cannot wrap. At size 1000, a table at 900 with length 200 is cut to 100.
  std::erase_if(records, [size](const TTablesRec& r) { return size <= int64_t{r.Offset}; });
  for (TTablesRec& r : records)
    if (int64_t{r.Offset} + r.Length > size) r.Length = static_cast<uint32_t>(size - r.Offset);
  // Objects are made even for tables that are not wanted. These stay empty, and saving leaves them
  // out.
  for (const TTablesRec& r : records) {
    if (IsCoreTag(r.Tag)) continue;
    FUnkownTableList.push_back(std::make_unique<TttUnknownTable>(r.Tag));
    FTableList.push_back(FUnkownTableList.back().get());
  }
  // The first glyf or CFF table found decides the outline type, over what the version suggested.
  for (const TTablesRec& r : records) {
    if (r.Tag == MakeTag("glyf") || r.Tag == MakeTag("CFF ")) {
      FOutlineType = r.Tag == MakeTag("glyf") ? TOTFOutlineType::otfTrueType : TOTFOutlineType::otfPostscript;
      break;
    }
  }
  for (TttCustomTable* t : FTableList)
    if (!IsCoreTag(t->FTableTag)) t->Initialize(FOutlineType);
  const auto load = [&](TttCustomTable& table) {
    if (IsTablePresent(table.FTableTag) && IsToLoad(table.FTableTag)) LoadTable(AStream, table, records, 0);
  };
  // Loaded whether wanted or not, because loca needs the offset type from head. LoadMetricTables
  // does the same for hhea and maxp.
  LoadTable(AStream, *FHeadTable, records, 0);
  load(*FCmap);
  load(*FName);
  load(*FOs_2);
  // A post table that throws an Exception does not stop the font from loading.
  try {
    load(*FPost);
  } catch (const Exception&) {
  }
  LoadMetricTables(AStream, records, 0, IsToLoad(FHmtx->FTableTag));
  if (FLoadGlyphs) {
    // loca has one offset more than there are glyphs. Count and offset width must be set before it
    // is read.
    FLoca->SetOffsetCount(FMaxp->FNumGlyphs + 1);
    FLoca->FOffsetType = FHeadTable->FOffsetType;
    load(*FLoca);
    // A loca that turns out shorter decides the glyph count: 101 offsets leave 100 glyphs, even if
    // maxp says 200. This has to precede the next lines, which hand the count to glyf.
    if (IsTablePresent(FLoca->FTableTag) && FLoca->GetOffsetCount() < FMaxp->FNumGlyphs + 1) LimitGlyphCount(std::max(0, FLoca->GetOffsetCount() - 1));
    FGlyph->FLoca = FLoca.get();
    FGlyph->FGlyphCount = FMaxp->FNumGlyphs;
    load(*FGlyph);
    load(*FCFF);
  }
  for (const auto& unknown : FUnkownTableList)
    if (IsToLoad(unknown->FTableTag)) LoadTable(AStream, *unknown, records, 0);
  // Sorting moves glyph bytes, so it is done only when glyf itself was loaded.
  if (FLoadGlyphs && IsTablePresent(FGlyph->FTableTag) && IsToLoad(FGlyph->FTableTag) && !FLoca->GetIsWellOrdered())
    FGlyph->ResortGlyphTable();
  FStream = nullptr;
}

// The first pass loads the wanted tables. If loca is out of order, a second pass from the same
// position adds glyf, without which DoLoadFromStream cannot sort the outlines.
void TTrueTypeSfntWrapper::LoadTablesSortingOutlines(TStream& AStream, std::vector<uint32_t> ATags) {
  const int64_t start = AStream.GetPosition();
  SetTablesToLoad(ATags);
  LoadFromStream(AStream);
  if (FLoca->GetIsWellOrdered()) return;
  ATags.push_back(FGlyph->FTableTag);
  SetTablesToLoad(std::move(ATags));
  AStream.SetPosition(start);
  LoadFromStream(AStream);
}

// Reads single tables of a font that begins at the current position, with offsets counted from
// there. It accepts version 0x00010000 alone and returns false for others, collections included.
// maxp is always read; tags other than the six tested below have no effect.
bool TTrueTypeSfntWrapper::LoadTablesFromStream(TStream& AStream, const std::vector<uint32_t>& ATableTags) {
  FStream = &AStream;
  const int64_t base = AStream.GetPosition();
  if (ReadU32(AStream) != kTrueTypeVersion) return false;
  // A count beyond what the rest of the stream could hold is cut down, which also bounds the block
  // that ReadRecords allocates.
  const uint32_t numTables = std::min<int64_t>(ReadU16(AStream), RemainingBytes(AStream) / 16);
  AStream.Seek(6, TSeekOrigin::soCurrent);
  const std::vector<TTablesRec> records = ReadRecords(AStream, numTables);
  const auto wanted = [&ATableTags](const char (&tag)[5]) {
    return std::find(ATableTags.begin(), ATableTags.end(), MakeTag(tag)) != ATableTags.end();
  };
  LoadTable(AStream, *FMaxp, records, base);
  if (wanted("head")) LoadTable(AStream, *FHeadTable, records, base);
  if (wanted("cmap")) LoadTable(AStream, *FCmap, records, base);
  if (wanted("name")) LoadTable(AStream, *FName, records, base);
  if (wanted("OS/2")) LoadTable(AStream, *FOs_2, records, base);
  if (wanted("hhea") || wanted("hmtx")) LoadMetricTables(AStream, records, base, wanted("hmtx"));
  FStream = nullptr;
  return true;
}

// The ranks of both lists stay below 90, so unlisted tables follow the listed ones and DSIG comes
// last.
void TTrueTypeSfntWrapper::PrepareSortTables() {
  const std::vector<uint32_t>& ranks = FSfntVersion == kOTTO ? kCffRanks : kTrueTypeRanks;
  for (TttCustomTable* t : FTableList) {
    const auto it = std::find(ranks.begin(), ranks.end(), t->FTableTag);
    t->FTableIndex = it != ranks.end() ? static_cast<int32_t>(it - ranks.begin()) : t->FTableTag == MakeTag("DSIG") ? 100 : 90;
  }
}

void TTrueTypeSfntWrapper::DoSaveToStream(TStream& AStream) {
  if (FTableList.empty()) return;
  // Runs backwards because RemoveTable erases from the list. Empty unknown tables go now, or they
  // would be written as 100 zero bytes further down.
  for (size_t i = FTableList.size(); i-- > 0;) {
    auto* unknown = dynamic_cast<TttUnknownTable*>(FTableList[i]);
    if (unknown && !IsCoreTag(unknown->FTableTag) && unknown->GetDataStream().GetSize() == 0)
      RemoveTable(unknown->FTableTag);
  }
  const auto numTables = static_cast<uint32_t>(FTableList.size());
  // The largest power of two not above numTables, times 16. For 10 tables the loop ends at 16,
  // giving 128; entrySelector becomes 3 and the last field 160 - 128 = 32.
  uint32_t searchRange = 1;
  while (searchRange <= numTables) searchRange *= 2;
  searchRange *= 8;
  uint16_t entrySelector = 0;
  for (uint32_t v = searchRange / 16; v > 1; v /= 2) ++entrySelector;
  WriteU32(AStream, FSfntVersion);
  WriteU16(AStream, static_cast<uint16_t>(numTables));
  WriteU16(AStream, static_cast<uint16_t>(searchRange));
  WriteU16(AStream, entrySelector);
  WriteU16(AStream, static_cast<uint16_t>(16 * numTables - searchRange));
  // Short offsets hold even values below 2^17 only.
  for (int32_t i = 0; i < FLoca->GetOffsetCount() && FHeadTable->FOffsetType == TOffsetType::otSmall; ++i)
    if (FLoca->GetOffset(i) >= 0x20000 || FLoca->GetOffset(i) % 2) FHeadTable->FOffsetType = TOffsetType::otLong;
  // Readers learn the width of loca's entries from head, so the two must agree. This and the
  // following assignments have to be done before any table is serialized.
  FLoca->FOffsetType = FHeadTable->FOffsetType;
  FGlyph->FLoca = FLoca.get();
  FGlyph->CalcLocaValues();
  FHhea->FNumberOfHMetrics = FHmtx->GetNumHorizMetrics();
  PrepareSortTables();
  FTableList.SortByTableIndex();
  // Each table in its own buffer, written after the records without being gathered first: fonts of
  // many megabytes are copied as few times as possible.
  std::vector<TMemoryStream> buffers(FTableList.size());
  uint32_t gathered = 0;
  for (size_t i = 0; i < FTableList.size(); ++i) {
    TttCustomTable* t = FTableList[i];
    TMemoryStream& buffer = buffers[i];
    t->SaveToStream(buffer);
    t->FLength = static_cast<int32_t>(buffer.GetSize());
    // A table without content still gets a record, backed by 100 zero bytes.
    if (t->FLength == 0) {
      t->FLength = 100;
      buffer.Data().assign(100, '\0');
    }
    // Padded after FLength is taken: a table of 54 bytes is recorded with 54 but fills 56, and the
    // next one starts 56 further on. The checksum covers the padded bytes.
    buffer.Data().resize((buffer.Data().size() + 3) & ~size_t{3}, '\0');
    t->FCheckSum = t->CalcCheckSum(buffer);
    t->FOffset = gathered;
    gathered += static_cast<uint32_t>(buffer.GetSize());
  }
  // Only the records are sorted by tag. The buffers stay in rank order, which the offsets set
  // above already describe.
  FTableList.SortByTableTag();
  // The stream stands behind the 12 header bytes, so in an empty stream 10 tables put the data at
  // 12 + 160 = 172.
  const int64_t dataStart = AStream.GetPosition() + 16 * int64_t{numTables};
  std::string records;
  for (TttCustomTable* t : FTableList) {
    t->FOffset = static_cast<uint32_t>(dataStart + t->FOffset);
    PutU32(records, t->FTableTag);
    PutU32(records, t->FCheckSum);
    PutU32(records, t->FOffset);
    PutU32(records, static_cast<uint32_t>(t->FLength));
  }
  const int64_t end = dataStart + gathered;
  AStream.SetSize(end);  // one allocation for a stream in memory
  AStream.WriteString(records);
  // Each buffer is released once written, so the font is not held twice for longer than needed.
  for (TMemoryStream& buffer : buffers) {
    AStream.WriteString(buffer.Data());
    buffer.Clear();
  }
  WriteFontCheckSum(AStream);
}

// Sums the whole stream from position 0, so the font must be alone in it, starting at its
// beginning.
void TTrueTypeSfntWrapper::WriteFontCheckSum(TStream& AStream) {
  const int64_t size = AStream.GetSize();
  AStream.SetPosition(size);
  const char zeros[4] = {0, 0, 0, 0};
  if (size % 4) AStream.WriteBuffer(zeros, 4 - size % 4);
  AStream.SetPosition(0);
  uint32_t sum = 0;
  // The block size is a multiple of 4, so no 32-bit word is split between two full blocks.
  std::string block(262144, '\0');
  for (int64_t got; (got = AStream.Read(block.data(), static_cast<int64_t>(block.size()))) > 0;)
    for (int64_t i = 0; i + 4 <= got; i += 4) sum += GetU32(reinterpret_cast<const uint8_t*>(block.data()) + i);
  if (!IsTablePresent(MakeTag("head"))) return;
  AStream.SetPosition(int64_t{FHeadTable->FOffset} + 8);
  // Stored 8 bytes into head, this brings the sum of the whole font to 0xB1B0AFBA. The subtraction
  // wraps: a sum of 0xB1B0AFBB gives 0xFFFFFFFF.
  WriteU32(AStream, 0xB1B0AFBA - sum);
  AStream.SetPosition(AStream.GetSize());
}

// Keeps maxp, loca, hmtx and hhea on the same count. glyf has a count of its own, which
// DoLoadFromStream sets afterwards.
void TTrueTypeSfntWrapper::LimitGlyphCount(int32_t ACount) {
  FMaxp->FNumGlyphs = ACount;
  FLoca->SetOffsetCount(ACount + 1);
  FHmtx->SetNumGlyphs(ACount);
  FHhea->FNumberOfHMetrics = std::min(FHhea->FNumberOfHMetrics, ACount);
}

bool TTrueTypeSfntWrapper::ContainsType1Charstrings() const {
  if (FOutlineType == TOTFOutlineType::otfTrueType || !IsTablePresent(MakeTag("CFF "))) return false;
  return CffTableContainsType1Charstrings(FCFF->GetDataStream().Data());
}

namespace {

// The table records of the stream's font, the first one of a collection; false when it holds none.
bool ReadFontDirectory(TStream& AStream, std::vector<TTablesRec>& ARecords) {
  AStream.SetPosition(0);
  const int64_t size = AStream.GetSize();
  if (size < 4) return false;
  int64_t fontStart = 0;
  if (ReadU32(AStream) == kTtcf) {
    // Skips the collection's version; the count and the first font's offset follow.
    ReadU32(AStream);
    if (ReadU32(AStream) < 1) return false;
    fontStart = ReadU32(AStream);
  }
  if (fontStart + 4 >= size) return false;
  AStream.SetPosition(fontStart);
  uint32_t version = ReadU32(AStream);
  if (version == kTrue) version = kTrueTypeVersion;
  if (version != kTrueTypeVersion && version != kOTTO) return false;
  const uint16_t numTables = ReadU16(AStream);
  // Besides a directory that does not fit, more than 100 tables are refused here, a limit that
  // DoLoadFromStream does not have.
  if (numTables == 0 || numTables > 100 || size < AStream.GetPosition() + 12 + 16 * int64_t{numTables}) return false;
  AStream.Seek(6, TSeekOrigin::soCurrent);
  ARecords = ReadRecords(AStream, numTables);
  return true;
}

}  // namespace

// Accepts fonts with CFF outlines as well. The stream is read from its start and its position is
// not restored.
bool IsTrueTypeFont(TStream& AStream) {
  std::vector<TTablesRec> records;
  return ReadFontDirectory(AStream, records) && FindRecord(records, MakeTag("head")) != nullptr;
}

// An empty ATags checks every table. A tag without a record does not make the result false.
bool SfntTablesWithinData(TStream& AStream, const std::vector<uint32_t>& ATags) {
  std::vector<TTablesRec> records;
  if (!ReadFontDirectory(AStream, records) || !FindRecord(records, MakeTag("head"))) return false;
  // Writers pad the last table to 4 bytes and some leave that padding out of the file.
  const int64_t size = AStream.GetSize() + 3;
  // In a stream of 1000 bytes, a table at 900 may have length 103, but not 104. The 64-bit sum
  // cannot overflow.
  return std::all_of(records.begin(), records.end(), [&](const TTablesRec& r) {
    const bool asked = ATags.empty() || std::find(ATags.begin(), ATags.end(), r.Tag) != ATags.end();
    return !asked || r.Length == 0 || int64_t{r.Offset} + r.Length <= size;
  });
}

// Returns the saved font, or an empty string if AEdit returns false or a std::exception is thrown
// on the way, so callers have to check for empty.
std::string RewriteFontProgram(const std::string& AProgram, const std::function<bool(TTrueTypeSfntWrapper&)>& AEdit) {
  try {
    TTrueTypeSfntWrapper font;
    // Set before loading, as the cmap is read during LoadFromStream.
    font.GetCmap()->FIgnoreErrors = true;
    TMemoryStream in(AProgram);
    font.LoadFromStream(in);
    if (!AEdit(font)) return {};
    TMemoryStream out;
    font.SaveToStream(out);
    return out.Data();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace vl
