/*
 * Reads, writes and pools FONT records. A stored body is parsed through TFontDat into a TWbFont,
 * and saving builds the bytes again from that font and the reserved bits kept from reading. The
 * list hands out font indexes that skip 4. Its lookup from font to index is built by the first
 * AddFont, and the add and delete hooks then update or drop it. Code that changes a listed font in
 * place has to drop the lookup too, which is why the colour and scheme setters take the list.
 */
#include "FontRecords.h"

#include "BitOps.h"
#include "ExcelString.h"
#include "HashCoder.h"
#include "StrOps.h"

namespace vl::xls {

namespace {

// Bits of the word at offset 2. Bold, underline and super- or subscript are absent because they
// are read from fields of their own.
constexpr std::pair<TWbFontStyle, uint16_t> kGrBits[] = {
    {TWbFontStyle::Italic, 0x02},  {TWbFontStyle::StrikeOut, 0x08}, {TWbFontStyle::Outline, 0x10},
    {TWbFontStyle::Shadow, 0x20},  {TWbFontStyle::Condense, 0x40},  {TWbFontStyle::Extend, 0x80}};

constexpr std::pair<TWbUnderline, uint8_t> kUnderlines[] = {{TWbUnderline::Single, 1},
                                                           {TWbUnderline::Double, 2},
                                                           {TWbUnderline::SingleAccounting, 0x21},
                                                           {TWbUnderline::DoubleAccounting, 0x22}};

// A 1-byte length and forced 16-bit characters; the size count and the saved bytes both come
// through here, so they agree.
TExcelString FontName(const UnicodeString& name) { return TExcelString::Create(nullptr, 1, name, true); }

}  // namespace

uint16_t TFontDat::Get_Height() const { return BitOps::GetWord(data_, 0); }
void TFontDat::Set_Height(int32_t height) { BitOps::SetWord(data_, 0, static_cast<uint16_t>(height)); }
void TFontDat::Set_GrBit(uint16_t bits) { BitOps::SetWord(data_, 2, bits); }
uint16_t TFontDat::Get_ColorIndex() const { return BitOps::GetWord(data_, 4); }
void TFontDat::Set_ColorIndex(int32_t index) { BitOps::SetWord(data_, 4, static_cast<uint16_t>(index)); }
void TFontDat::Set_BoldStyle(uint16_t weight) { BitOps::SetWord(data_, 6, weight); }
void TFontDat::Set_SuperSub(uint16_t value) { BitOps::SetWord(data_, 8, value); }
void TFontDat::Set_Underline(uint8_t value) { data_[10] = value; }
bool TFontDat::Get_Reserved1() const { return BitOps::GetWord(data_, 2) & 1; }

TWbFontStyles TFontDat::GetStyle() const {
  TWbFontStyles style;
  // Bold is a weight of exactly 700, the value SaveToBiff8 writes for it; a body with 600 reads as
  // not bold and is saved again with 400.
  if (BitOps::GetWord(data_, 6) == 700) style.Include(TWbFontStyle::Bold);
  const uint16_t bits = BitOps::GetWord(data_, 2);
  for (const auto& [member, bit] : kGrBits)
    if (bits & bit) style.Include(member);
  const uint16_t sss = BitOps::GetWord(data_, 8);
  if (sss == 1) style.Include(TWbFontStyle::Superscript);
  if (sss == 2) style.Include(TWbFontStyle::Subscript);
  return style;
}

TWbUnderline TFontDat::GetUnderline() const {
  for (const auto& [underline, value] : kUnderlines)
    if (data_[10] == value) return underline;
  // A value outside the table, 0 included, reads as no underline.
  return TWbUnderline::None;
}

UnicodeString TFontDat::GetName() const { return StrOps::GetSimpleString(false, data_, Get_StaticLength(), false, 0).first; }

TFontRecord::TFontRecord(int32_t id, const TBytes& data, const StrOps::TBiff5Encoding* encoding) {
  Init(id);
  const size_t name_at = TFontDat::Get_StaticLength();
  // The name has to lie inside the body before it is read. With a code page, its length byte is at
  // offset 14 and the characters follow, so a length of 5 needs 20 bytes. Without one, two bytes
  // must be present after the fixed part before GetStrLen may look at them.
  const bool fits = encoding ? data.size() > name_at && data[name_at] <= data.size() - name_at - 1
                             : data.size() >= name_at + 2 &&
                                   StrOps::GetStrLen(false, data, name_at, false, 0) <=
                                       static_cast<int64_t>(data.size() - name_at);
  if (!fits) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  // TFontDat holds a non-const reference, so it needs a copy of the const record data.
  TBytes body = data;
  const TFontDat dat(body);
  font_.Name = encoding ? StrOps::GetBiff5String(false, data, name_at, encoding).first : dat.GetName();
  font_.Size = dat.Get_Height();
  font_.Color = TExcelColor::FromBiff8ColorIndex(dat.Get_ColorIndex());
  font_.Style = dat.GetStyle();
  font_.Underline = dat.GetUnderline();
  font_.Family = dat.Get_Family();
  font_.CharSet = dat.Get_CharSet();
  reserved1_ = dat.Get_Reserved1();
  reserved_ = dat.Get_Reserved();
}

TFontRecord::TFontRecord(const TWbFont& font, bool reusable) : font_(font) {
  Init(kId);
  reusable_ = reusable;
}

// DoCopyTo calls this after copying the members, so its copy is reusable and has no copied index
// again, whereas MemberwiseClone keeps both as they were.
void TFontRecord::Init(int32_t id) {
  id_ = id;
  reusable_ = true;
  copied_font_index_ = -1;
}

bool TFontRecord::Equals(const TBaseRecord& other) const {
  const auto* font = dynamic_cast<const TFontRecord*>(&other);
  return font && SameFont(*font);
}

// Rests on the font alone, as Equals does; the record id and the reserved bits count in neither.
int32_t TFontRecord::GetHashCode() const { return static_cast<int32_t>(TWbFontHash()(font_)); }

void TFontRecord::SetColor(TFontRecordList* list, const TExcelColor& color) {
  // The lookup is keyed by the font's value, so it is dropped before the value changes. A record
  // that is in no list passes null.
  if (list) list->InvalidateCache();
  font_.Color = color;
}

void TFontRecord::SetScheme(TFontRecordList* list, TFontScheme scheme) {
  if (list) list->InvalidateCache();
  font_.Scheme = scheme;
}

TBytes TFontRecord::SaveToBiff8(const IWorkbookColors* workbook) const {
  const TExcelString name = FontName(font_.Name);
  TBytes body(TFontDat::Get_StaticLength() + static_cast<size_t>(name.TotalSize()));
  TFontDat dat(body);
  dat.Set_Height(font_.Size);
  uint16_t bits = reserved1_ ? 0x01 : 0;
  for (const auto& [member, bit] : kGrBits)
    if (font_.Style.Contains(member)) bits |= bit;
  // Single underline is marked twice, by this bit and by the underline byte below; GetUnderline
  // looks at the byte.
  if (font_.Underline == TWbUnderline::Single) bits |= 0x04;
  dat.Set_GrBit(bits);
  dat.Set_ColorIndex(font_.Color.GetBiff8ColorIndex(workbook, TAutomaticColor::Font, color_cache_));
  dat.Set_BoldStyle(font_.Style.Contains(TWbFontStyle::Bold) ? 700 : 400);
  // Subscript wins when the style holds both, since the field has room for one value.
  dat.Set_SuperSub(font_.Style.Contains(TWbFontStyle::Subscript) ? 2
                   : font_.Style.Contains(TWbFontStyle::Superscript) ? 1
                                                                     : 0);
  uint8_t underline = 0;
  for (const auto& [kind, value] : kUnderlines)
    if (font_.Underline == kind) underline = value;
  dat.Set_Underline(underline);
  dat.Set_Family(font_.Family);
  dat.Set_CharSet(font_.CharSet);
  dat.Set_Reserved(reserved_);
  name.CopyToPtr(body, TFontDat::Get_StaticLength());
  return body;
}

std::unique_ptr<TBaseRecord> TFontRecord::DoCopyTo(const TSheetInfo*) const {
  auto copy = std::make_unique<TFontRecord>(*this);
  copy->Init(id_);
  return copy;
}

void TFontRecord::SaveToStream(IDataStream& stream, TSaveData& save, int32_t) const {
  const TBytes body = SaveToBiff8(save.Xls);
  stream.WriteHeader(static_cast<uint16_t>(id_), static_cast<uint16_t>(body.size()));
  stream.Write(body, 0, body.size());
}

void TFontRecord::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData& save) const {
  TBytes body = SaveToBiff8(save.Workbook);
  // The fixed part is the same as in BIFF8 except for the colour, which is replaced by its Pxl
  // index with a zero high byte.
  BitOps::SetWord(body, 4, static_cast<uint8_t>(font_.Color.GetPxlColorIndex(save.Workbook)));
  stream.WriteByte(0x31);
  for (size_t i = 0; i < TFontDat::Get_StaticLength(); ++i) stream.WriteByte(body[i]);
  // SaveToBiff8 has already thrown for a name of 256 characters or more, so the length fits in the
  // byte. Unlike the BIFF8 name, no options byte follows it.
  stream.WriteByte(static_cast<uint8_t>(font_.Name.size()));
  for (char16_t c : font_.Name) stream.Write16(c);
}

int32_t TFontRecord::TotalSizeNoHeaders() const {
  return static_cast<int32_t>(TFontDat::Get_StaticLength() + FontName(font_.Name).TotalSize());
}

size_t TWbFontHash::operator()(const TWbFont& font) const {
  // The cast to 32 bits unsigned keeps a negative hash from being sign-extended in a wider size_t.
  return static_cast<uint32_t>(THashCoder::Combine(
      {THashCoder::Of(std::u16string_view(font.Name)), font.Size, font.Color.GetHashCode(), font.Style.Bits,
       static_cast<int32_t>(font.Underline), font.Family, font.CharSet, static_cast<int32_t>(font.Scheme)}));
}

// The inverse of FontIndexOf, with index 4 read as position 0. In a list of five records, index 3
// is position 3, index 5 is position 4, and index 6 gives -1.
int32_t TFontRecordList::PositionOf(int32_t index) const {
  if (index == 4) index = 0;
  if (index > 4) --index;
  return index >= 0 && index < Get_Count() ? index : -1;
}

void TFontRecordList::CacheFonts() {
  cache_.emplace();
  cache_->reserve(static_cast<size_t>(Get_Count()) + 8);
  // Walks from the last position down so that the lowest index remains among equal fonts: with
  // equal fonts at positions 2 and 6, the entry for index 7 is overwritten by 2.
  for (int32_t p = Get_Count(); p-- > 0;) {
    const TFontRecord* record = Get_Item(p);
    if (record && record->Reusable()) cache_->insert_or_assign(record->WbFont(), FontIndexOf(p));
  }
}

int32_t TFontRecordList::AddFont(const TWbFont& font) {
  if (!cache_) CacheFonts();
  if (auto found = cache_->find(font); found != cache_->end()) return found->second;
  const int32_t position = Get_Count();
  Add(std::make_unique<TFontRecord>(font));
  return FontIndexOf(position);
}

// Looks for no equal font and leaves the record's Reusable flag as it is; that flag decides
// whether the lookup may offer the record to later AddFont calls.
int32_t TFontRecordList::AddNotReusableFont(std::unique_ptr<TFontRecord> record) {
  const int32_t position = Get_Count();
  Add(std::move(record));
  return FontIndexOf(position);
}

TWbFont TFontRecordList::GetFont(int32_t index) const {
  if (Get_Count() == 0) return TWbFont::Create();
  const TFontRecord* record = GetFontRecord(index);
  return record ? record->WbFont() : TWbFont::Create();
}

TFontRecord* TFontRecordList::GetFontRecord(int32_t index) const {
  const int32_t position = PositionOf(index);
  // An index outside the list falls back to the first record, so null has to be expected for an
  // empty list or an empty slot.
  return Get_Count() == 0 ? nullptr : Get_Item(position < 0 ? 0 : position);
}

void TFontRecordList::SetFont(int32_t index, const TWbFont& font) {
  // Writing has no fallback to position 0 as reading has: index 4 and indexes outside the list are
  // ignored, so the first font is not overwritten through them.
  if (index == 4) return;
  const int32_t position = PositionOf(index);
  if (position < 0) return;
  const TFontRecord* old = Get_Item(position);
  Set_Item(position, std::make_unique<TFontRecord>(font, old ? old->Reusable() : true));
}

void TFontRecordList::MergeFromPxlFont(TFontRecordList& other) {
  for (int32_t i = 0; i < other.Get_Count(); ++i) {
    // The loop counts on the slot staying in place when its record is taken, so the other list is
    // cleared after the last one. Equal fonts are not merged, which keeps the order: one record
    // here and three there give positions 0 to 2 as in the other list.
    std::unique_ptr<TFontRecord> record = other.NilRecord(i);
    if (i == 0 && Get_Count() > 0)
      Set_Item(0, std::move(record));
    else
      Add(std::move(record));
  }
  other.Clear();
}

std::unique_ptr<TFontRecord> TFontRecordList::NilRecord(int32_t index) {
  InvalidateCache();
  return TBaseRecordList::NilRecord(index);
}

void TFontRecordList::OnAdd(TFontRecord* record, int32_t position) {
  // Without a lookup there is nothing to update, as CacheFonts scans the whole list when it is
  // next needed.
  if (!cache_ || !record->Reusable()) return;
  const int32_t index = FontIndexOf(position);
  auto found = cache_->find(record->WbFont());
  if (found == cache_->end())
    cache_->emplace(record->WbFont(), index);
  else if (found->second > index)
    found->second = index;
}

void TFontRecordList::OnDelete(TFontRecord* record, int32_t position) {
  if (!cache_ || !record->Reusable()) return;
  auto found = cache_->find(record->WbFont());
  // An equal font may remain at another position, and a new scan is what finds it, so the whole
  // lookup goes and not just this entry.
  if (found != cache_->end() && found->second == FontIndexOf(position)) InvalidateCache();
}

}  // namespace vl::xls
