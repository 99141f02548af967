/*
 * Maps number format texts to ids and writes them as records. Ids below 50 have built-in texts,
 * new texts get ids from 164 up, and a record stored under an id takes precedence over the
 * built-in text. The list is a vector indexed by id, with null gaps, beside a dictionary from text
 * to id; SetBucket changes both together. Pxl numbers the formats differently, so a second table
 * and a count of the stored records translate between the two.
 */
#include "FormatRecords.h"

#include <array>

#include "DataStream.h"
#include "ExcelString.h"
#include "HashCoder.h"
#include "KV_SysExceptions.h"
#include "PxlStream.h"
#include "StrOps.h"
#include "WbMessages.h"
#include "WbTrace.h"

namespace vl::xls {

namespace {

constexpr int32_t kFirstCustomFormat = 164;
// Checked on saving, not on adding, so the list can hold higher ids in memory. From 164 to 382
// there is room for 219 custom formats in a file.
constexpr int32_t kMaxSavedFormatId = 382;
// The Pxl index of the first stored record; the others count up from it in id order.
constexpr int32_t kFirstPxlCustomIndex = 233;

// Ids 14 and 22 are filled in from the culture.
const std::array<const char16_t*, 50> kBuiltInFormats = {
    u"",         u"0",        u"0.00",        u"#,##0",         u"#,##0.00",   u"",          u"",
    u"",         u"",         u"0%",          u"0.00%",         u"0.00E+00",   u"# ?/?",     u"# ?\?/?\?",
    nullptr,     u"DD-MMM-YY", u"DD-MMM",     u"MMM-YY",        u"h:mm AM/PM", u"h:mm:ss AM/PM",
    u"h:mm",     u"h:mm:ss",  nullptr,        u"",              u"",           u"",          u"",
    u"",         u"",         u"",            u"",              u"",           u"",          u"",
    u"",         u"",         u"",            u"#,##0 _$;-#,##0 _$", u"#,##0 _$;[Red]-#,##0 _$",
    u"#,##0.00 _$;-#,##0.00 _$", u"#,##0.00 _$;[Red]-#,##0.00 _$", u"", u"", u"", u"",
    u"mm:ss",    u"[h]:mm:ss", u"mm:ss.0",    u"##0.0E+0",      u"@"};

// Ids 19 and 27 are filled in from the culture.
const std::array<const char16_t*, 32> kDxfBuiltInFormats = {
    u"",
    u"0",
    u"0.00",
    u"#,##0",
    u"#,##0.00",
    u"#,##0_);\\(#,##0\\)",
    u"#,##0_);[Red]\\(#,##0\\)",
    u"#,##0.00_);\\(#,##0.00\\)",
    u"#,##0.00_);[Red]\\(#,##0.00\\)",
    u"$#,##0_);\\($#,##0\\)",
    u"$#,##0_);[Red]\\($#,##0\\)",
    u"$#,##0.00_);\\($#,##0.00\\)",
    u"$#,##0.00_);[Red]\\$(#,##0.00\\)",
    u"0%",
    u"0.00%",
    u"0.00E+00",
    u"##0.0E+0",
    u"# ?/?",
    u"# ?\?/?\?",
    nullptr,
    u"DD-MMM-YY",
    u"DD-MMM",
    u"MMM-YY",
    u"h:mm AM/PM",
    u"h:mm:ss AM/PM",
    u"h:mm",
    u"h:mm:ss",
    nullptr,
    u"mm:ss",
    u"mm:ss.0",
    u"@",
    u"[h]:mm:ss",
};

// The indexes have gaps, 41 being followed by 50, so the table is searched by Index and not
// subscripted.
struct TPxlFormat {
  int32_t Index;
  const char16_t* Text;
};

const TPxlFormat kPxlFormats[] = {
    {1, u"0.00"},
    {2, u"0.00_);(0.00)"},
    {3, u"#,##0.00"},
    {4, u"#,##0.00_);(#,##0.00)"},
    {5, u"#,##0"},
    {6, u"#,##0_);(#,##0)"},
    {7, u"0"},
    {8, u"0);(0)"},
    {9, u"$#,##0.00"},
    {10, u"$#,##0.00_);($#,##0.00)"},
    {11, u"$#,##0"},
    {12, u"$#,##0_);($#,##0)"},
    {13, u"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"?\?_);_(@_)"},
    {14, u"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)"},
    {15, u"_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)"},
    {16, u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
    {17, u"m/d"},
    {18, u"m/d/yy"},
    {19, u"mm/dd/yy"},
    {20, u"d-mmm"},
    {21, u"d-mmm-yy"},
    {22, u"dd-mmm-yy"},
    {23, u"mmm-yy"},
    {24, u"mmmm-yy"},
    {25, u"mmmm d\\, yyyy"},
    {26, u"m/d/yy h:mm AM/PM"},
    {27, u"m/d/yy h:mm"},
    {28, u"h:mm AM/PM"},
    {29, u"h:mm"},
    {30, u"h:mm:ss AM/PM"},
    {31, u"h:mm:ss"},
    {32, u"0.00%"},
    {33, u"0%"},
    {34, u"?/?"},
    {35, u"# ?\?/?\?"},
    {36, u"# ?\?\?/?\?\?"},
    {37, u"0.00E+00"},
    {38, u"0.E+00"},
    {39, u"@"},
    {40, u"mm:ss.0"},
    {41, u"[hh]:mm:ss"},
    {50, u"yyyy/m/d"},
    {51, u"yyyy/m/d h:mm AM/PM"},
    {52, u"yy-mm-dd"},
    {53, u"d\\.m"},
    {54, u"d\\.m\\.yy"},
    {58, u"d\\. mmm"},
    {59, u"d\\. mmm yy"},
    {60, u"mmmm yy"},
    {61, u"d\\. mmmm yyyy"},
    {62, u"d\\.m\\.yy h:mm AM/PM"},
    {63, u"d\\.m\\.yy h:mm"},
    {64, u"dd mm yy"},
    {65, u"d/m"},
    {66, u"d/m/yy"},
    {67, u"dd/mm/yy"},
    {68, u"d mmmm yyyy"},
    {69, u"d/m/yy h:mm AM/PM"},
    {70, u"d/m/yy h:mm"},
    {71, u"d \\d\\e mmmm \\d\\e yyyy"},
    {155, u"mmmm"},
    {156, u"m/d/yyyy"},
    {157, u"m/d/yyyy h:mm AM/PM"},
};

TExcelString FormatString(const UnicodeString& text) { return TExcelString::Create(nullptr, 2, text); }

void CheckSavedId(int32_t id) {
  if (id < 0 || id > kMaxSavedFormatId) XlsMessages::ThrowException(XlsErr::xeTooManyNumberFormats);
}

}  // namespace

// The first d, m or y in the culture's short date pattern picks one of three orders; the rest of
// the pattern is not looked at. Without time, M/d/yyyy gives mm/dd/YYYY, dd.MM.yyyy gives
// dd/mm/YYYY and yyyy-MM-dd gives YYYY/mm/dd.
UnicodeString RegionalDateFormat(const TRegionalSettings& culture, bool with_time) {
  const char16_t* parts[3] = {u"mm", u"dd", u"YYYY"};
  for (char16_t c : culture.ShortDateFormat) {
    const char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    if (lower == u'd') {
      parts[0] = u"dd", parts[1] = u"mm";
      break;
    }
    // Month first is the order that parts starts with, so it can stop here; a pattern with none of
    // the three letters ends with the same order.
    if (lower == u'm') break;
    if (lower == u'y') {
      parts[0] = u"YYYY", parts[1] = u"mm", parts[2] = u"dd";
      break;
    }
  }
  // A date alone has slashes in every culture, while a date with time takes the culture's
  // separators, for example dd.mm.YYYY hh:mm.
  const UnicodeString separator = with_time ? culture.DateSeparator : UnicodeString(u"/");
  UnicodeString text = UnicodeString(parts[0]) + separator + parts[1] + separator + parts[2];
  if (with_time) text += u" hh" + culture.TimeSeparator + u"mm";
  return text;
}

TFormatRecord::TFormatRecord(int32_t, const TBytes& data) {
  // The size test comes first because GetStrLen reads the text's length at offset 2.
  if (data.size() < 4 || StrOps::GetStrLen(true, data, 2, false, 0) > static_cast<int64_t>(data.size() - 2))
    XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  // The low byte comes first: A4 00 is id 164. The record id passed to the constructor is not
  // used.
  format_id_ = data[0] | (data[1] << 8);
  text_ = StrOps::GetSimpleString(true, data, 2, false, 0).first;
}

TFormatRecord::TFormatRecord(const UnicodeString& text, int32_t format_id, bool ignore_errors,
                             const UnicodeString& file_name) {
  // A text of 256 characters or more throws, unless errors are ignored: then it is reported to the
  // trace listeners, if there are any, and still kept in full.
  if (text.size() >= 256) {
    if (!ignore_errors) XlsMessages::ThrowException(XlsErr::xeFormatStringTooLong, {text});
    if (TDudiDurTrace::Get_HasListeners())
      TDudiDurTrace::Write(
          std::make_unique<TRecoveryInvalidFormat>(XlsMessages::GetString(XlsErr::xeInvalidFormat), text, file_name));
  }
  if (format_id < 0) XlsMessages::ThrowException(XlsErr::xeTooManyNumberFormats);
  format_id_ = format_id;
  text_ = text;
}

bool TFormatRecord::Equals(const TBaseRecord& other) const {
  const auto* format = dynamic_cast<const TFormatRecord*>(&other);
  return format && format->format_id_ == format_id_ && format->text_ == text_;
}

int32_t TFormatRecord::GetHashCode() const {
  return THashCoder::Combine({format_id_, THashCoder::Of(std::u16string_view(text_))});
}

std::unique_ptr<TBaseRecord> TFormatRecord::DoCopyTo(const TSheetInfo*) const {
  return std::make_unique<TFormatRecord>(text_, format_id_);
}

int32_t TFormatRecord::TotalSizeNoHeaders() const { return static_cast<int32_t>(2 + FormatString(text_).TotalSize()); }

void TFormatRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const {
  // Checked before the header goes out, so an id that is too high leaves no partial record in the
  // stream.
  CheckSavedId(format_id_);
  const TExcelString text = FormatString(text_);
  TBytes bytes(static_cast<size_t>(text.TotalSize()));
  text.CopyToPtr(bytes, 0);
  // The 2 added bytes are the format id; TotalSizeNoHeaders has to count them the same way.
  stream.WriteHeader(static_cast<uint16_t>(kId), static_cast<uint16_t>(bytes.size() + 2));
  stream.Write16(static_cast<uint16_t>(format_id_));
  stream.Write(bytes, 0, bytes.size());
}

void TFormatRecord::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const {
  // The id is checked but not written. What identifies a format in Pxl is its place among the
  // records, which GetPxlIndex counts.
  CheckSavedId(format_id_);
  stream.WriteByte(30);
  stream.WriteString8(text_);
}

UnicodeString TFormatRecordList::XlsBuiltInFormats(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(kBuiltInFormats.size())) throw ERangeError(u"Range check error");
  // The table holds null for these two ids, so they must be answered before the lookup, which
  // would otherwise build a string from a null pointer.
  if (id == 14) return RegionalDateFormat(TRegionalSettings::CurrentCulture(), false);
  if (id == 22) return RegionalDateFormat(TRegionalSettings::CurrentCulture(), true);
  return kBuiltInFormats[static_cast<size_t>(id)];
}

// This table has its own numbering: the regional date is 19 here and 14 in XlsBuiltInFormats, and
// the text format @ is 30 here and 49 there.
UnicodeString TFormatRecordList::XlsDxfBuiltInFormats(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(kDxfBuiltInFormats.size())) throw ERangeError(u"Range check error");
  if (id == 19) return RegionalDateFormat(TRegionalSettings::CurrentCulture(), false);
  if (id == 27) return RegionalDateFormat(TRegionalSettings::CurrentCulture(), true);
  return kDxfBuiltInFormats[static_cast<size_t>(id)];
}

UnicodeString TFormatRecordList::PxlBuiltInFormat(int32_t index) {
  for (const TPxlFormat& format : kPxlFormats)
    if (format.Index == index) return format.Text;
  return {};
}

UnicodeString TFormatRecordList::Format(int32_t id) const {
  if (id >= 0 && id < Get_Count() && formats_[static_cast<size_t>(id)])
    return formats_[static_cast<size_t>(id)]->FormatText();
  // The range test keeps XlsBuiltInFormats from throwing; an id such as 60 with no record gives an
  // empty text.
  if (id >= 0 && id < static_cast<int32_t>(kBuiltInFormats.size())) return XlsBuiltInFormats(id);
  return {};
}

const std::unordered_map<UnicodeString, int32_t>& TFormatRecordList::Get_BuiltInDictionary() const {
  // Built at the first call and then kept, so the two regional date texts stay those of the
  // culture current at that moment.
  if (!built_in_) {
    built_in_.emplace();
    // Runs from the highest id down so that the lowest one remains for a repeated text: the empty
    // text stands at 0, 5 and further ids, and maps to 0.
    for (int32_t id = static_cast<int32_t>(kBuiltInFormats.size()); id-- > 0;)
      built_in_->insert_or_assign(XlsBuiltInFormats(id), id);
  }
  return *built_in_;
}

int32_t TFormatRecordList::AddFormat(const UnicodeString& text) {
  // Stored records are asked before the built-in texts, so a text that a record holds under an id
  // of its own keeps that id.
  if (auto found = formats_by_text_.find(text); found != formats_by_text_.end()) return found->second;
  const auto& built_in = Get_BuiltInDictionary();
  if (auto found = built_in.find(text); found != built_in.end()) return found->second;
  // Get_Count is one past the highest slot, so the new id is unused. With the last record at 165
  // it is 166; while the list has fewer than 164 slots it is 164.
  const int32_t id = std::max(kFirstCustomFormat, Get_Count());
  SetBucket(std::make_unique<TFormatRecord>(text, id));
  return id;
}

void TFormatRecordList::SetBucket(std::unique_ptr<TFormatRecord> record) {
  const int32_t id = record->FormatId();
  // Every filled slot has an id of at least min_format_id_, which lets the loops that save and
  // measure start there.
  if (formats_.empty() || id < min_format_id_) min_format_id_ = id;
  if (id >= Get_Count()) formats_.resize(static_cast<size_t>(id) + 1);
  // The reference is taken after the resize, which can move the slots.
  auto& slot = formats_[static_cast<size_t>(id)];
  if (slot) {
    auto found = formats_by_text_.find(slot->FormatText());
    // The old text is unmapped only while the dictionary still points at this id, since the same
    // text may have been stored later under another one. This has to happen before the slot is
    // overwritten.
    if (found != formats_by_text_.end() && found->second == id) formats_by_text_.erase(found);
  }
  slot = std::move(record);
  formats_by_text_.insert_or_assign(slot->FormatText(), id);
}

// Throws for an id outside the list, but returns null for a gap inside it, so callers have to test
// the result.
const TFormatRecord* TFormatRecordList::Get_Item(int32_t id) const {
  if (id < 0 || id >= Get_Count()) throw ERangeError(u"Argument out of range");
  return formats_[static_cast<size_t>(id)].get();
}

int64_t TFormatRecordList::Get_TotalSize() const {
  int64_t total = 0;
  // Visits the same slots as SaveToStream, gaps skipped, so that the total matches what is
  // written.
  for (int32_t id = min_format_id_; id < Get_Count(); ++id)
    if (const TFormatRecord* record = formats_[static_cast<size_t>(id)].get()) total += record->TotalSize();
  return total;
}

void TFormatRecordList::SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const {
  for (int32_t id = min_format_id_; id < Get_Count(); ++id)
    if (const TFormatRecord* record = formats_[static_cast<size_t>(id)].get()) record->SaveToStream(stream, save, row);
}

void TFormatRecordList::SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const {
  for (int32_t id = min_format_id_; id < Get_Count(); ++id)
    if (const TFormatRecord* record = formats_[static_cast<size_t>(id)].get()) record->SaveToPxl(stream, row, save);
}

UnicodeString TFormatRecordList::FormatFromPxl(int32_t index) const {
  // A record stored under the index itself comes before the fixed Pxl table.
  if (index >= 0 && index < Get_Count() && formats_[static_cast<size_t>(index)])
    return formats_[static_cast<size_t>(index)]->FormatText();
  return PxlBuiltInFormat(index);
}

int32_t TFormatRecordList::GetPxlIndex(const UnicodeString& text) const {
  // Index 0 stands for the empty text and, below, for a text that is neither in the table nor
  // stored.
  if (text.empty()) return 0;
  for (const TPxlFormat& format : kPxlFormats)
    if (text == format.Text) return format.Index;
  auto found = formats_by_text_.find(text);
  if (found == formats_by_text_.end()) return 0;
  int32_t index = kFirstPxlCustomIndex;
  // Counts the filled slots before the text's own, because SaveToPxl writes each of them, even one
  // whose text is in the fixed table. With records at 164, 170 and 171, the text at 171 has two
  // before it and gets 235.
  for (int32_t id = min_format_id_; id < found->second; ++id)
    if (formats_[static_cast<size_t>(id)]) ++index;
  return index;
}

}  // namespace vl::xls
