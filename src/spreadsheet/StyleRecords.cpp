/*
 * Holds the cell styles of a workbook: the built-in names and looks, the STYLE record with its
 * extended companion, and the list that owns them. A STYLE record is parsed first, and an extended
 * record then refines the one already listed under its name. The list finds records through a name
 * map and through binary search, and both ignore case, so names and XF values must change through
 * its methods. Saving writes the STYLE record, followed where needed by the extended one.
 */
#include "StyleRecords.h"

#include <array>
#include <string>

#include "Biff8Utils.h"
#include "BitOps.h"
#include "DataStream.h"
#include "ExcelString.h"
#include "StrOps.h"
#include "WbMessages.h"
#include "XFRecordList.h"

namespace vl::xls {

namespace {

constexpr size_t kMaxStyleName = 255;

// The position in this table is the built-in id, and the id ranges in GetCategory and
// GetDefaultStyle depend on it, so entries must not be moved. Entries 1 and 2 are only prefixes,
// completed by a level digit.
const std::array<const char16_t*, 54> kStyleNames = {
    u"Normal",        u"RowLevel_",     u"ColLevel_",     u"Comma",         u"Currency",
    u"Percent",       u"Comma [0]",     u"Currency [0]",  u"Hyperlink",     u"Followed Hyperlink",
    u"Note",          u"Warning Text",  u"Emphasis 1 (obsolete)", u"Emphasis 2 (obsolete)",
    u"Emphasis 3 (obsolete)", u"Title", u"Heading 1",     u"Heading 2",     u"Heading 3",
    u"Heading 4",     u"Input",         u"Output",        u"Calculation",   u"Check Cell",
    u"Linked Cell",   u"Total",         u"Good",          u"Bad",           u"Neutral",
    u"Accent1",       u"20% - Accent1", u"40% - Accent1", u"60% - Accent1", u"Accent2",
    u"20% - Accent2", u"40% - Accent2", u"60% - Accent2", u"Accent3",       u"20% - Accent3",
    u"40% - Accent3", u"60% - Accent3", u"Accent4",       u"20% - Accent4", u"40% - Accent4",
    u"60% - Accent4", u"Accent5",       u"20% - Accent5", u"40% - Accent5", u"60% - Accent5",
    u"Accent6",       u"20% - Accent6", u"40% - Accent6", u"60% - Accent6", u"Explanatory Text"};

UnicodeString Decimal(int32_t value) {
  const std::string digits = std::to_string(value);
  return UnicodeString(digits.begin(), digits.end());
}

// Both the map keys and the sort order go through this folding. Changing it for one alone would
// let Find and Search disagree about which names are equal.
UnicodeString FoldName(const UnicodeString& name) { return UpperCase(name); }

int32_t CompareNames(const UnicodeString& a, const UnicodeString& b) {
  const int32_t c = FoldName(a).compare(FoldName(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

TExcelColor Theme(int32_t index, double tint = 0) { return TExcelColor::FromTheme(static_cast<TThemeColor>(index), tint); }
TExcelColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return TExcelColor::FromArgb(r, g, b, 0); }

void SolidFill(TWbFormat& format, const TExcelColor& color) {
  format.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
  format.FillPattern.FgColor = color;
}

void FourBorders(TWbFormat& format, TWbBorderStyle style, const TExcelColor& color) {
  for (TWbOneBorder* one : {&format.Borders.Left, &format.Borders.Right, &format.Borders.Top, &format.Borders.Bottom})
    *one = TWbOneBorder::Create(style, color);
}

// A size of 0 and a false `bold` leave what the format already has; neither resets anything.
void FontLook(TWbFormat& format, const TExcelColor& color, bool bold = false, int32_t size = 0) {
  format.Font.Color = color;
  if (bold) format.Font.Style.Include(TWbFontStyle::Bold);
  if (size) format.Font.Size = size;
}

void StyleExOut(IDataStream& stream, const TBytes& bytes) { stream.Write(bytes, 0, bytes.size()); }

}  // namespace

// Levels count from 0 but are shown from 1, so id 1 with level 0 gives "RowLevel_1". Ids above the
// table up to 255 get a generated name, which keeps such records from being nameless; other ids
// give an empty string.
UnicodeString TBuiltInStyles::GetName(int32_t id, int32_t level) {
  if (id == 1 || id == 2) return UnicodeString(kStyleNames[static_cast<size_t>(id)]) + Decimal(level + 1);
  if (id > kLastId && id <= 255) return u"INTERNAL__" + Decimal(id);
  if (id < 0 || id > kLastId) return {};
  return kStyleNames[static_cast<size_t>(id)];
}

// An empty name counts as the first style, id 0. Any other name is trimmed and compared without
// case, and -1 means that it is not built in.
int32_t TBuiltInStyles::GetIdAndLevel(const UnicodeString& name, int32_t& level) {
  level = 0;
  if (name.empty()) return 0;
  const UnicodeString trimmed = Trim(name);
  if (SameText(trimmed, kStyleNames[0])) return 0;
  // Ids 1 and 2 are left out because their table entries are bare prefixes, which are no style
  // names by themselves.
  for (int32_t id = 3; id <= kLastId; ++id)
    if (SameText(trimmed, kStyleNames[static_cast<size_t>(id)])) return id;
  for (int32_t id : {1, 2}) {
    const std::u16string_view prefix = kStyleNames[static_cast<size_t>(id)];
    // Exactly one digit from 1 to 9 must follow the prefix: "ColLevel_3" gives id 2 and level 2,
    // while "ColLevel_" and "ColLevel_10" are not recognised.
    if (trimmed.size() == prefix.size() + 1 && SameText(std::u16string_view(trimmed).substr(0, prefix.size()), prefix)) {
      const char16_t digit = trimmed.back();
      if (digit >= u'1' && digit <= u'9') {
        level = digit - u'1';
        return id;
      }
    }
  }
  return -1;
}

// Ids that match none of the ranges, namely 1, 2, 8 to 11, 20 to 24 and 53, end at the final 2. An
// id outside the table gives 0, the same category that user-defined styles get.
int32_t TBuiltInStyles::GetCategory(int32_t id) {
  if (id < 0 || id > kLastId) return 0;
  if (id == 0 || (id >= 26 && id <= 28)) return 1;
  if ((id >= 3 && id <= 7)) return 5;
  if (id >= 12 && id <= 14) return 4;
  if ((id >= 15 && id <= 19) || id == 25) return 3;
  if (id >= 29 && id <= 52) return 4;
  return 2;
}

// Starts from the standard 2007 format and changes only what the style sets. The level is ignored,
// so all outline levels of a row or column style look alike. A negative id yields the null format.
TWbFormat TBuiltInStyles::GetDefaultStyle(int32_t id, int32_t) {
  if (id < 0) return TWbFormat::Null();
  TWbFormat format = TWbFormat::CreateStandard2007();
  format.IsStyle = true;
  switch (id) {
    // The \? escape stands for a plain question mark, so the format holds two in a row without the
    // source containing the pair that opens a trigraph.
    case 3: format.Format = u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"?\?_);_(@_)"; break;
    case 4: format.Format = u"_(\"$\"\\ * #,##0.00_);_(\"$\"\\ * \\(#,##0.00\\);_(\"$\"\\ * \"-\"?\?_);_(@_)"; break;
    case 6: format.Format = u"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"; break;
    case 7: format.Format = u"_(\"$\"\\ * #,##0_);_(\"$\"\\ * \\(#,##0\\);_(\"$\"\\ * \"-\"_);_(@_)"; break;
    case 8:
    case 9:
      format.Font.Color = Theme(id == 8 ? 10 : 11);
      format.Font.Underline = TWbUnderline::Single;
      format.VAlignment = TVWbAlignment::Top;
      format.Locked = false;
      break;
    case 10:
      FourBorders(format, TWbBorderStyle::Thin, Rgb(178, 178, 178));
      SolidFill(format, Rgb(255, 255, 204));
      break;
    case 11: format.Font.Color = Rgb(255, 0, 0); break;
    case 15:
      format.Font.Name = u"Cambria";
      FontLook(format, Theme(3), true, 360);
      format.Font.Scheme = TFontScheme::Major;
      break;
    case 16:
      FontLook(format, Theme(3), true, 300);
      format.Borders.Bottom = TWbOneBorder::Create(TWbBorderStyle::Thick, Theme(4));
      break;
    case 17:
      FontLook(format, Theme(3), true, 260);
      format.Borders.Bottom = TWbOneBorder::Create(TWbBorderStyle::Thick, Theme(4, 0.499984740745262));
      break;
    case 18:
      FontLook(format, Theme(3), true);
      format.Borders.Bottom = TWbOneBorder::Create(TWbBorderStyle::Medium, Theme(4, 0.399975585192419));
      break;
    case 19: FontLook(format, Theme(3), true); break;
    case 20:
      FontLook(format, Rgb(63, 63, 118));
      FourBorders(format, TWbBorderStyle::Thin, Rgb(127, 127, 127));
      SolidFill(format, Rgb(255, 204, 153));
      break;
    case 21:
      FontLook(format, Rgb(63, 63, 63), true);
      FourBorders(format, TWbBorderStyle::Thin, Rgb(63, 63, 63));
      SolidFill(format, Rgb(242, 242, 242));
      break;
    case 22:
      FontLook(format, Rgb(250, 125, 0), true);
      FourBorders(format, TWbBorderStyle::Thin, Rgb(127, 127, 127));
      SolidFill(format, Rgb(242, 242, 242));
      break;
    case 23:
      FontLook(format, Theme(0), true);
      FourBorders(format, TWbBorderStyle::Double, Rgb(63, 63, 63));
      SolidFill(format, Rgb(165, 165, 165));
      break;
    case 24:
      FontLook(format, Rgb(250, 125, 0));
      format.Borders.Bottom = TWbOneBorder::Create(TWbBorderStyle::Double, Rgb(255, 128, 1));
      break;
    case 25:
      format.Font.Style.Include(TWbFontStyle::Bold);
      format.Borders.Top = TWbOneBorder::Create(TWbBorderStyle::Thin, Theme(4));
      format.Borders.Bottom = TWbOneBorder::Create(TWbBorderStyle::Double, Theme(4));
      break;
    case 26: FontLook(format, Rgb(0, 97, 0)), SolidFill(format, Rgb(198, 239, 206)); break;
    case 27: FontLook(format, Rgb(156, 0, 6)), SolidFill(format, Rgb(255, 199, 206)); break;
    case 28: FontLook(format, Rgb(156, 101, 0)), SolidFill(format, Rgb(255, 235, 156)); break;
    case 53:
      FontLook(format, Rgb(127, 127, 127));
      format.Font.Style.Include(TWbFontStyle::Italic);
      break;
    default:
      if (id >= 29 && id <= 52) {
        // The accent styles come in groups of four: the plain colour, then the 20%, 40% and 60%
        // variants. Id 34 gives 5 / 4 + 1 = accent 2 and shade 1, "20% - Accent2", filled with
        // theme colour 5 at the first tint.
        const int32_t accent = (id - 29) / 4 + 1, shade = (id - 29) % 4;
        static constexpr double kTints[] = {0, 0.799981688894314, 0.599993896298105, 0.399975585192419};
        SolidFill(format, Theme(3 + accent, kTints[shade]));
        // The plain and 60% fills are the stronger ones and take theme colour 0 for the text; the
        // two paler shades keep the default font colour.
        if (shade == 0 || shade == 3) format.Font.Color = Theme(0);
      }
      break;
  }
  return format;
}

TStyleExRecord::TStyleExRecord(int32_t id, TBytes data) : TxBaseRecord(id, std::move(data)) {
  // The fixed part is 18 bytes, and a user-defined name of 16-bit characters must fit behind it: 5
  // characters need 28 bytes. For a built-in style the name length is not tested here, because
  // Get_Name takes that name from the table.
  const size_t size = Data().size();
  if (size < 18 || (!(Data()[12] & 1) && 18 + 2 * static_cast<size_t>(GetWord(16)) > size))
    XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
}

uint8_t TStyleExRecord::Byte(size_t offset) const {
  if (offset >= Data().size()) throw ERangeError(u"Range check error");
  return Data()[offset];
}

// A built-in style is named by its id and level bytes, whatever text the record stores, so the
// result matches the spelling that TStyleRecord gives itself.
UnicodeString TStyleExRecord::Get_Name() const {
  if (Get_IsBuiltIn()) return TBuiltInStyles::GetName(Get_BuiltInId(), Byte(15));
  const size_t count = GetWord(16);
  if (18 + 2 * count > Data().size()) throw ERangeError(u"Range check error");
  UnicodeString name;
  for (size_t i = 0; i < count; ++i) name += static_cast<char16_t>(GetWord(18 + 2 * i));
  return name;
}

// The properties start behind the stored name, at offset 30 for 6 characters, and run to the end
// of the body. A missing block and one of 7000 bytes or more both give an empty result.
TBytes TStyleExRecord::Get_XFProps() const {
  const size_t start = 18 + 2 * static_cast<size_t>(GetWord(16));
  const size_t size = Data().size();
  if (start >= size || size - start >= 7000) return {};
  return TBytes(Data().begin() + static_cast<ptrdiff_t>(start), Data().end());
}

// The name is validated on construction, so an empty one or one above 255 characters raises before
// the record exists.
TStyleRecord::TStyleRecord(const UnicodeString& name, int32_t xf, int32_t built_in_id, int32_t level, bool hidden,
                           bool custom_built_in, int32_t category)
    : Category(category), XF(xf), BuiltInId(built_in_id), Level(level), Hidden(hidden), CustomBuiltIn(custom_built_in),
      name_(ValidateName(name, true)) {}

TStyleRecord::TStyleRecord(int32_t, const TBytes& data, const TBiff8XFMap* map,
                           const StrOps::TBiff5Encoding* encoding) {
  if (data.size() < 4) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  const uint16_t word = BitOps::GetWord(data, 0);
  // The low 12 bits are the format number and the top bit marks a built-in style: 0x8003 is
  // built-in with XF 3. With a map, the number is translated to the workbook's own numbering.
  XF = word & 0x0FFF;
  if (map) XF = map->GetStyleXF2007(XF);
  if (word & 0x8000) {
    BuiltInId = data[2];
    // 255 in the file stands for "no level" and is held as -1; SaveToStream writes 0xFF again for
    // styles without levels.
    Level = data[3] == 255 ? -1 : data[3];
    name_ = TBuiltInStyles::GetName(BuiltInId, data[3]);
  } else if (encoding) {
    // The 8-bit count sits at offset 2, so the name may use what is left after 3 bytes, at most 7
    // in a body of 10. GetBiff5String would silently cut a longer one.
    if (data[2] > data.size() - 3) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
    name_ = StrOps::GetBiff5String(false, data, 2, encoding).first;
  } else {
    // Five bytes cover the XF word, the 16-bit count and the flags byte. The size test must come
    // first, or GetStrLen would raise its own range error for a shorter body instead of
    // xeExcelInvalid.
    if (data.size() < 5 || StrOps::GetStrLen(true, data, 2, false, 0) > static_cast<int64_t>(data.size() - 2))
      XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
    name_ = StrOps::GetSimpleString(true, data, 2, false, 0).first;
  }
}

std::unique_ptr<TStyleRecord> TStyleRecord::CreateBuiltIn(int32_t id, int32_t xf, int32_t level) {
  return std::make_unique<TStyleRecord>(TBuiltInStyles::GetName(id, level), xf, id, level, false, false,
                                        TBuiltInStyles::GetCategory(id));
}

// The -1 for id and level marks the style as not built in.
std::unique_ptr<TStyleRecord> TStyleRecord::CreateUserDefined(const UnicodeString& name, int32_t xf, bool hidden) {
  return std::make_unique<TStyleRecord>(name, xf, -1, -1, hidden, false, 0);
}

std::unique_ptr<TStyleRecord> TStyleRecord::CreateFromXlsx(const UnicodeString& name, int32_t xf, int32_t built_in_id,
                                                           int32_t level, bool hidden, bool custom_built_in) {
  return std::make_unique<TStyleRecord>(NormalizedName(built_in_id, name, level), xf, built_in_id, level, hidden,
                                        custom_built_in, TBuiltInStyles::GetCategory(built_in_id));
}

// For a built-in id the table's name replaces the given one; only a negative id keeps the caller's
// text.
UnicodeString TStyleRecord::NormalizedName(int32_t id, const UnicodeString& name, int32_t level) {
  return id < 0 ? name : TBuiltInStyles::GetName(id, level);
}

// With `raise` false an unusable name comes back empty, which GetStyle uses as its test. A name of
// 255 characters is accepted, one of 256 is not.
UnicodeString TStyleRecord::ValidateName(const UnicodeString& name, bool raise) {
  if (!name.empty() && name.size() <= kMaxStyleName) return name;
  if (!raise) return {};
  if (name.empty()) TWbMessages::ThrowException(WbErr::feNameEmpty);
  TWbMessages::ThrowException(WbErr::feNameTooLong, {static_cast<int32_t>(kMaxStyleName)});
}

void TStyleRecord::AddStyleEx(const TStyleExRecord& record) {
  // The comparison is exact, although the list finds the record without regard to case. A record
  // that does not match changes nothing.
  if (record.Get_Name() != name_) return;
  Hidden = record.Get_Hidden();
  CustomBuiltIn = record.Get_CustomBuitIn();
  Category = record.Get_Category();
  // Level is not taken over and keeps the value from the STYLE record.
  BuiltInId = record.Get_IsBuiltIn() ? record.Get_BuiltInId() : -1;
  XFProps = record.Get_XFProps();
}

// Must order names just as Search does, since its binary search runs over a list sorted with this.
int32_t TStyleRecord::CompareTo(const TBaseRecord& other) const {
  const auto* style = dynamic_cast<const TStyleRecord*>(&other);
  return style ? CompareNames(name_, style->name_) : 1;
}

// A built-in body is the XF word, the id byte and the level byte. Otherwise it is the XF word and
// a string with a 16-bit count. SaveToStream puts this number in the header, so both must change
// together.
int32_t TStyleRecord::StyleSize() const {
  if (Get_IsBiff8BuiltIn()) return 4;
  return static_cast<int32_t>(2 + TExcelString::Create(nullptr, 2, name_).TotalSize());
}

// Must equal the body that WriteStyleEx builds, including the 4 zero bytes it writes when there
// are no properties: "Normal" without properties takes 18 + 12 + 4 = 34.
int32_t TStyleRecord::Get_SizeExNoHeaders() const {
  return static_cast<int32_t>(18 + 2 * name_.size() + (XFProps.empty() ? 4 : XFProps.size()));
}

int32_t TStyleRecord::TotalSize() const {
  // An implicit outline style is not written, so it must count as zero bytes here too, or the
  // computed size would differ from the output.
  if (ImplicitOutline) return 0;
  return StyleSize() + 4 + (Get_NeedsStyleEx() ? Get_SizeEx() : 0);
}

int32_t TStyleRecord::TotalSizeNoHeaders() const {
  if (ImplicitOutline) return 0;
  return StyleSize() + (Get_NeedsStyleEx() ? Get_SizeEx() : 0);
}

void TStyleRecord::SaveToStream(IDataStream& stream, TSaveData& save, int32_t) const {
  if (ImplicitOutline) return;
  int32_t number = XF;
  // XF is an index into the numbering in memory, and the map gives the number used in the file. An
  // index outside the map is written as it is.
  if (XF >= 0 && XF < static_cast<int32_t>(save.StyleXFMap.size())) number = save.StyleXFMap[static_cast<size_t>(XF)];
  // The check has to see the full number: the 12-bit mask below would turn 4096 into 0 and point
  // the style at another format.
  Biff8Utils::CheckXF(number);
  const uint16_t word = static_cast<uint16_t>((number & 0x0FFF) | (Get_IsBiff8BuiltIn() ? 0x8000 : 0));
  stream.WriteHeader(kId, static_cast<uint16_t>(StyleSize()));
  stream.Write16(word);
  if (Get_IsBiff8BuiltIn()) {
    const uint8_t tail[2] = {static_cast<uint8_t>(BuiltInId),
                             static_cast<uint8_t>(BuiltInId == 1 || BuiltInId == 2 ? Level : 0xFF)};
    stream.Write(tail, 2);
  } else {
    const TExcelString name = TExcelString::Create(nullptr, 2, name_);
    TBytes bytes(static_cast<size_t>(name.TotalSize()));
    name.CopyToPtr(bytes, 0);
    StyleExOut(stream, bytes);
  }
  if (Get_NeedsStyleEx()) WriteStyleEx(stream);
}

void TStyleRecord::WriteStyleEx(IDataStream& stream) const {
  TBytes body(18, 0);
  // The id is repeated at the start of the body, besides its place in the record header. Bytes 2
  // to 11 stay zero.
  BitOps::SetWord(body, 0, kExId);
  // The bits are 1 for built-in, 2 for hidden and 4 for customised, so a hidden built-in style
  // gives 3. Get_Name and the constructor of TStyleExRecord test the first one.
  body[12] = static_cast<uint8_t>((IsBuiltInStyle() ? 1 : 0) | (Hidden ? 2 : 0) | (CustomBuiltIn ? 4 : 0));
  body[13] = static_cast<uint8_t>(Category);
  body[14] = static_cast<uint8_t>(IsBuiltInStyle() ? BuiltInId : 0xFF);
  body[15] = static_cast<uint8_t>(Get_iLevelBiff8());
  BitOps::SetWord(body, 16, static_cast<uint16_t>(name_.size()));
  // The name is stored as little-endian 16-bit characters without a flags byte, unlike the string
  // in the STYLE record.
  for (char16_t c : name_) body.push_back(static_cast<uint8_t>(c)), body.push_back(static_cast<uint8_t>(c >> 8));
  // Read back, these zeros become a 4-byte XFProps, so the size stays the same on the next save.
  if (XFProps.empty())
    body.insert(body.end(), 4, 0);
  else
    body.insert(body.end(), XFProps.begin(), XFProps.end());
  stream.WriteHeader(kExId, static_cast<uint16_t>(body.size()));
  StyleExOut(stream, body);
}

TStyleRecordList::TStyleRecordList()
    : TBaseRecordList([](const TStyleRecord& a, const TStyleRecord& b) { return a.CompareTo(b); }) {}

// The map and xf0_ hold plain pointers to records that the list owns. When two records share a
// folded name, the later one takes over the key; likewise the last one added with XF 0 becomes
// xf0_.
void TStyleRecordList::OnAdd(TStyleRecord* record, int32_t) {
  by_name_.insert_or_assign(FoldName(record->Name()), record);
  if (record->XF == 0) xf0_ = record;
}

void TStyleRecordList::OnDelete(TStyleRecord* record, int32_t) {
  auto found = by_name_.find(FoldName(record->Name()));
  // The key may by now belong to a later record of the same name, so it is erased only if it still
  // points at this one.
  if (found != by_name_.end() && found->second == record) by_name_.erase(found);
  if (xf0_ == record) xf0_ = nullptr;
}

bool TStyleRecordList::Find(const UnicodeString& name, TStyleRecord*& record) const {
  auto found = by_name_.find(FoldName(name));
  record = found == by_name_.end() ? nullptr : found->second;
  return record != nullptr;
}

bool TStyleRecordList::HasStyle(const UnicodeString& name) const {
  TStyleRecord* record = nullptr;
  return Find(name, record);
}

int32_t TStyleRecordList::GetStyle(int32_t position) const {
  if (position < 0 || position >= Count()) TWbMessages::ThrowException(WbErr::feStyleNotFound, {position});
  return GetItem(position)->XF;
}

UnicodeString TStyleRecordList::GetStyleName(int32_t position) const {
  if (position < 0 || position >= Count()) TWbMessages::ThrowException(WbErr::feStyleNotFound, {position});
  return GetItem(position)->Name();
}

// An invalid name and an unknown one both give -1. 0 is a valid XF, so callers must test for a
// negative result.
int32_t TStyleRecordList::GetStyle(const UnicodeString& name) const {
  if (TStyleRecord::ValidateName(name, false).empty()) return -1;
  TStyleRecord* record = nullptr;
  return Find(name, record) ? record->XF : -1;
}

// Several styles may share an XF: the scan runs backwards, so the last in the list wins. For XF 0
// the remembered record is preferred, and the scan steps in when there is none.
UnicodeString TStyleRecordList::GetStyleNameFromXF(int32_t xf) const {
  if (xf == 0 && xf0_) return xf0_->Name();
  for (int32_t p = Count(); p-- > 0;)
    if (const TStyleRecord* record = GetItem(p); record && record->XF == xf) return record->Name();
  return {};
}

// Returns the position of the match, or else the position where the name has to be inserted: with
// "A" and "C" listed, "B" gives 1 and `found` false. Sorting can reorder the list, so positions
// obtained earlier may no longer hold.
int32_t TStyleRecordList::Search(const UnicodeString& name, bool& found) {
  if (!Sorted()) Sort();
  int32_t low = 0, high = Count() - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const int32_t c = CompareNames(GetItem(mid)->Name(), name);
    if (c == 0) {
      found = true;
      return mid;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  found = false;
  return low;
}

void TStyleRecordList::SetStyle(const UnicodeString& name, int32_t xf) {
  TStyleRecord::ValidateName(name, true);
  bool found = false;
  const int32_t position = Search(name, found);
  if (found) {
    TStyleRecord* record = GetItem(position);
    // XF changes in place without a new OnAdd, so xf0_ has to be kept in step by hand; otherwise
    // GetStyleNameFromXF(0) would name a style that has moved to another format.
    if (record->XF == 0 && xf0_ == record && xf != 0) xf0_ = nullptr;
    record->XF = xf;
    if (xf == 0) xf0_ = record;
    // The stored properties belong to the previous format. Clearing the outline mark makes the
    // style count in the size and be written from now on.
    record->XFProps.clear();
    record->ImplicitOutline = false;
    return;
  }
  int32_t level = 0;
  const int32_t id = TBuiltInStyles::GetIdAndLevel(name, level);
  if (id >= 0) {
    // Built-in records take the table's spelling, which may sort elsewhere.
    auto record = TStyleRecord::CreateBuiltIn(id, xf, level);
    bool same = false;
    const int32_t at = Search(record->Name(), same);
    Insert(at, std::move(record));
  } else {
    Insert(position, TStyleRecord::CreateUserDefined(name, xf, false));
  }
}

void TStyleRecordList::DeleteStyle(const UnicodeString& name, TXFRecordList& cell_xfs) {
  TStyleRecord::ValidateName(name, true);
  bool found = false;
  const int32_t position = Search(name, found);
  if (!found) TWbMessages::ThrowException(WbErr::feStyleNotFound, {name});
  const TStyleRecord* record = GetItem(position);
  if (record->IsBuiltInStyle()) TWbMessages::ThrowException(WbErr::feStyleBuiltInDelete, {name});
  // The number is copied before Delete removes the record, because the cell formats that refer to
  // it are updated afterwards.
  const int32_t xf = record->XF;
  Delete(position);
  cell_xfs.UpdateChangedStyleInCellXF(xf, nullptr, true);
}

// All checks come before the first change, so a refused rename leaves the records and their names
// as they were. HasStyle ignores case, so a new name differing from the old one only in capitals
// is refused as existing.
void TStyleRecordList::RenameStyle(const UnicodeString& old_name, const UnicodeString& new_name) {
  TStyleRecord::ValidateName(old_name, true);
  TStyleRecord::ValidateName(new_name, true);
  if (HasStyle(new_name)) TWbMessages::ThrowException(WbErr::feStyleExists, {new_name});
  bool found = false;
  const int32_t position = Search(old_name, found);
  if (!found) TWbMessages::ThrowException(WbErr::feStyleNotFound, {old_name});
  int32_t level = 0;
  if (TBuiltInStyles::GetIdAndLevel(new_name, level) >= 0)
    TWbMessages::ThrowException(WbErr::feStyleBuiltInRename, {new_name});
  if (GetItem(position)->IsBuiltInStyle()) TWbMessages::ThrowException(WbErr::feStyleBuiltInRename, {old_name});
  // The name decides both the map key and the sort position, so the record is taken out, renamed
  // and inserted again. OnDelete must run while it still has the old name, or that key would stay
  // in the map.
  std::unique_ptr<TStyleRecord> record = NilRecord(position);
  OnDelete(record.get(), position);
  TBaseRecordList::Delete(position);
  record->Set_Name(new_name);
  bool same = false;
  // The emptied slot must be gone before this search, which reads the name of each record it
  // visits.
  const int32_t at = Search(new_name, same);
  Insert(at, std::move(record));
}

// The STYLE record must already be in the list; an extended record without a partner is ignored.
void TStyleRecordList::AddStyleEx(const TStyleExRecord& record) {
  TStyleRecord* style = nullptr;
  if (Find(record.Get_Name(), style)) style->AddStyleEx(record);
}

// Odd numbers become row styles and even ones column styles, with XF equal to the number: 1 is
// "RowLevel_1", 2 is "ColLevel_1" and 14 is "ColLevel_7". Styles that are already present keep
// their own XF.
void TStyleRecordList::AddBiff8Outlines() {
  for (int32_t i = 1; i <= 14; ++i) {
    const int32_t id = i % 2 == 1 ? 1 : 2, level = (i - 1) / 2;
    if (HasStyle(TBuiltInStyles::GetName(id, level))) continue;
    auto record = TStyleRecord::CreateBuiltIn(id, i, level);
    // Marked before it is added, so the style can be found by name but takes no room in the file
    // until SetStyle gives it a format.
    record->ImplicitOutline = true;
    Add(std::move(record));
  }
}

}  // namespace vl::xls
