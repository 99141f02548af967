/*
 * Edits and reads a property table held in Data: 6-byte entries (a 16-bit id with flags, then a
 * 32-bit value) followed by the variable-length bytes of the flagged entries, in entry order.
 * SetProp walks the entries while summing those lengths, then passes both offsets to the add,
 * replace or remove step. Each successful edit ends in Changed, which brings the header in line
 * with Data and drops the cached hint. The getters parse the table again on the first read after
 * that.
 */
#include "UEscherXlsxShapeRecord.h"

#include <optional>

#include "KV_SysExceptions.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// The low 14 bits of an entry's first word are the id. New entries get both top bits, but only
// 0x8000 is tested to tell whether the value is a byte length.
constexpr uint16_t kComplexFlags = 0xC000, kComplexFlag = 0x8000;

[[noreturn]] void RaiseXlsxShapeLoad() { XlsMessages::ThrowException(XlsErr::xeEscherLoad); }

// Two bytes per UTF-16 unit with no terminator; callers add the two zero bytes themselves.
TBytes Utf16Bytes(const UnicodeString& text) {
  TBytes bytes(2 * text.size());
  for (size_t i = 0; i < text.size(); ++i) BitOps::SetWord(bytes, 2 * i, text[i]);
  return bytes;
}

uint32_t CheckedSize32(size_t value) {
  if (value > UINT32_MAX) throw EIntOverflow(u"Arithmetic overflow");
  return static_cast<uint32_t>(value);
}

}  // namespace

// The text "Hi" gives 4 text bytes, a stored length of 6 with the terminator, and 12 bytes in all.
// Header word 0x13 holds an entry count of 1 above the low four bits.
std::unique_ptr<TEscherXlsxShapeRecord> TEscherXlsxShapeRecord::FromHyperlinkHint(const UnicodeString& text,
                                                                                  TEscherDwgGroupCache* group_cache,
                                                                                  TEscherDwgCache* dwg_cache,
                                                                                  TEscherContainerRecord* parent) {
  const TBytes bytes = Utf16Bytes(text);
  TBytes data(bytes.size() + 8);
  BitOps::SetWord(data, 0, HintId | kComplexFlags);
  BitOps::SetCardinal(data, 2, CheckedSize32(bytes.size() + 2));
  std::copy(bytes.begin(), bytes.end(), data.begin() + 6);
  auto record = std::make_unique<TEscherXlsxShapeRecord>(TEscherRecordHeader::Create(0x13, Type, 0), parent,
                                                         dwg_cache, group_cache);
  record->SetData(std::move(data));
  return record;
}

std::unique_ptr<TEscherRecord> TEscherXlsxShapeRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherXlsxShapeRecord(*this));
}

void TEscherXlsxShapeRecord::SetHint(const UnicodeString& text) {
  if (text.empty()) {
    SetProp(HintId, nullptr, 2);
    return;
  }
  const TBytes bytes = Utf16Bytes(text);
  SetProp(HintId, &bytes, 2);
}

void TEscherXlsxShapeRecord::SetProp(int32_t id, const TBytes* bytes, int32_t extra) {
  const size_t count = static_cast<size_t>(Instance());
  // Variable data starts right after the entry table, so with two entries the first payload is at
  // offset 12.
  size_t complex = 6 * count;
  std::optional<size_t> insert_entry, insert_complex;
  for (size_t entry = 0; entry < 6 * count; entry += 6) {
    if (entry + 6 > Data.size()) RaiseXlsxShapeLoad();
    const uint16_t word = BitOps::GetWord(Data, entry);
    if ((word & 0x3FFF) == id) {
      if (bytes)
        ReplaceProp(entry, extra, complex, *bytes);
      else
        RemoveProp(entry, complex);
      return;
    }
    // The first larger id marks where a new entry goes, which keeps ids ascending. The payload
    // offset is saved with it because payloads must follow the order of their entries.
    if (!insert_entry && (word & 0x3FFF) > id) insert_entry = entry, insert_complex = complex;
    if (word & kComplexFlag) complex += BitOps::GetCardinal(Data, entry + 2);
  }
  if (!bytes) return;
  // With no larger id, the entry goes to the end of the table and its payload to the end of Data.
  AddProp(id, insert_entry.value_or(6 * count), extra, insert_complex.value_or(Data.size()), *bytes);
}

// Both offsets refer to Data before the insertion, so the new buffer is put together in pieces:
// earlier entries, the new entry, later entries with earlier payloads, the new payload with its
// zeros, then the rest.
void TEscherXlsxShapeRecord::AddProp(int32_t id, size_t entry, int32_t extra, size_t complex, const TBytes& bytes) {
  if (complex > Data.size() || entry > complex) RaiseXlsxShapeLoad();
  TBytes fixed(6);
  BitOps::SetWord(fixed, 0, static_cast<uint16_t>(id | kComplexFlags));
  BitOps::SetCardinal(fixed, 2, CheckedSize32(bytes.size() + static_cast<size_t>(extra)));
  TBytes data(Data.begin(), Data.begin() + static_cast<ptrdiff_t>(entry));
  data.insert(data.end(), fixed.begin(), fixed.end());
  data.insert(data.end(), Data.begin() + static_cast<ptrdiff_t>(entry), Data.begin() + static_cast<ptrdiff_t>(complex));
  data.insert(data.end(), bytes.begin(), bytes.end());
  data.insert(data.end(), static_cast<size_t>(extra), 0);
  data.insert(data.end(), Data.begin() + static_cast<ptrdiff_t>(complex), Data.end());
  Data = std::move(data);
  Changed(1);
}

void TEscherXlsxShapeRecord::ReplaceProp(size_t entry, int32_t extra, size_t complex, const TBytes& bytes) {
  const size_t old_length = BitOps::GetCardinal(Data, entry + 2);
  // Subtracting after the first test avoids the wraparound that adding the two lengths could
  // cause.
  if (complex > Data.size() || old_length > Data.size() - complex) RaiseXlsxShapeLoad();
  TBytes replacement = bytes;
  replacement.insert(replacement.end(), static_cast<size_t>(extra), 0);
  const auto at = Data.begin() + static_cast<ptrdiff_t>(complex);
  Data.insert(Data.erase(at, at + static_cast<ptrdiff_t>(old_length)), replacement.begin(), replacement.end());
  // The entry lies before the payload, so its offset still holds after the splice.
  BitOps::SetCardinal(Data, entry + 2, CheckedSize32(replacement.size()));
  Changed(0);
}

void TEscherXlsxShapeRecord::RemoveProp(size_t entry, size_t complex) {
  const uint32_t value = BitOps::GetCardinal(Data, entry + 2);
  if (value < 2) return;
  const size_t length = BitOps::GetWord(Data, entry) & kComplexFlag ? value : 0;
  if (complex > Data.size() || length > Data.size() - complex) RaiseXlsxShapeLoad();
  // The payload goes first; erasing the entry before it would shift the payload offset by 6.
  const auto at = Data.begin() + static_cast<ptrdiff_t>(complex);
  Data.erase(at, at + static_cast<ptrdiff_t>(length));
  Data.erase(Data.begin() + static_cast<ptrdiff_t>(entry), Data.begin() + static_cast<ptrdiff_t>(entry + 6));
  Changed(-1);
}

// The entry count sits in the upper 12 bits of the 16-bit header word, hence the 0xFFF limit.
// Adding one entry turns 0x13 into 0x23, with the low four bits kept.
void TEscherXlsxShapeRecord::Changed(int32_t count_delta) {
  DataSize = LoadedSize = CheckedSize32(Data.size());
  const int32_t count = Instance() + count_delta;
  if (count < 0 || count > 0xFFF) throw EIntOverflow(u"Arithmetic overflow");
  Pre = (count << 4) | (Pre & 0xF);
  calculated_ = false;
}

void TEscherXlsxShapeRecord::CalcExtraShapeOptions() {
  hint_.clear();
  geometry_.reset();
  rotate_text_ = false;
  const size_t count = static_cast<size_t>(Instance());
  size_t complex = 6 * count;
  for (size_t entry = 0; entry < 6 * count; entry += 6) {
    if (entry + 6 > Data.size()) RaiseXlsxShapeLoad();
    const uint16_t word = BitOps::GetWord(Data, entry);
    const uint32_t value = BitOps::GetCardinal(Data, entry + 2);
    if ((word & 0x3FFF) == HintId && value > 2) {
      if (complex > Data.size() || value - 2 > Data.size() - complex) RaiseXlsxShapeLoad();
      // The last two bytes counted by the value are the terminator and stay out of the hint: a
      // value of 6 yields two characters.
      for (size_t at = complex; at + 1 < complex + value - 2; at += 2) hint_ += BitOps::GetWord(Data, at);
    }
    // With ids ascending, the hint (909) has already been passed when 937 is reached.
    if ((word & 0x3FFF) == ShapePropertiesId) break;
    if (word & kComplexFlag) complex += value;
  }
  calculated_ = true;
}

UnicodeString TEscherXlsxShapeRecord::HLinkHint() {
  if (!calculated_) CalcExtraShapeOptions();
  return hint_;
}

IShapeGeomPtr TEscherXlsxShapeRecord::ShapeGeom() {
  if (!calculated_) CalcExtraShapeOptions();
  return geometry_;
}

bool TEscherXlsxShapeRecord::RotateTextWithShape() {
  if (!calculated_) CalcExtraShapeOptions();
  return rotate_text_;
}

}  // namespace vl::xls
