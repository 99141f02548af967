/*
 * Keeps one entry per distinct string, finds it through a hash index and writes the table as SST
 * records. Cells get entries from AddString, or from AttachToSST after a Load; both raise the
 * reference count, and FixRefs frees entries left without references. PrepareToSave numbers the
 * entries and a cell record writes just that number, so numbering has to come before the cells are
 * written. Layout also runs without a stream, so the size is measured by the code that saves.
 */
#include "SharedStrings.h"

#include <algorithm>
#include <array>

#include "BitOps.h"
#include "WbMessages.h"

namespace vl::xls {

std::unique_ptr<TBaseRecord> TSSTEntry::DoCopyTo(const TSheetInfo*) const {
  auto* self = const_cast<TSSTEntry*>(this);
  self->AddRef();
  return std::unique_ptr<TBaseRecord>(self);  // the cell slot takes the pointer, never deletes it
}

void TSSTEntry::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const {
  stream.Write32(static_cast<uint32_t>(save_index_));
}

void TSSTEntry::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const {
  const UnicodeString& text = string_.Text();
  stream.WriteString16(std::u16string_view(text).substr(0, 255));
}

TCellValue TSSTEntry::GetValue(const IWorkbookFonts* workbook) const {
  // Runs refer to fonts of a workbook, so without one the text comes back plain even when the
  // entry has runs.
  if (string_.Get_HasRichText() && workbook)
    return TRichString::Create(string_.Text(), string_.RunBytes(), *workbook);
  return string_.Text();
}

double TSSTEntry::GetNumericValue(TCellType& kind, uint8_t& error) const {
  kind = TCellType::StringValue;
  error = 255;
  return string_.Text().empty() ? 0 : 1;
}

void TSSTEntry::SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts*) const {
  writer.WriteAtt(u"t", u"s");
  writer.WriteElement(u"v", UTF8ToString(std::to_string(save_index_)));
}

// Compares options, text, run bytes and phonetic bytes in that order; 0 means that all four agree.
// The sorted save uses this order.
int32_t TSSTEntry::CompareTo(const TBaseRecord& other) const {
  const auto* entry = dynamic_cast<const TSSTEntry*>(&other);
  if (!entry) return 1;
  const TExcelString& a = string_;
  const TExcelString& b = entry->string_;
  if (a.Options() != b.Options()) return a.Options() < b.Options() ? -1 : 1;
  if (const int c = a.Text().compare(b.Text()); c != 0) return c < 0 ? -1 : 1;
  if (const int32_t c = BitOps::CompareMemOrdinal(a.RunBytes().data(), a.RunBytes().size(), b.RunBytes().data(),
                                                  b.RunBytes().size());
      c != 0)
    return c;
  return BitOps::CompareMemOrdinal(a.PhoneticBytes().data(), a.PhoneticBytes().size(), b.PhoneticBytes().data(),
                                   b.PhoneticBytes().size());
}

TSSTEntry* TSST::AddString(const TRichString& text, IWorkbookFonts* workbook) {
  return AddString(workbook, text.Text(), text.RTFRunCount() ? &text.GetRuns() : nullptr);
}

TSSTEntry* TSST::AddString(IWorkbookFonts* workbook, const UnicodeString& text, const TRTFRunList* runs) {
  // Built in full because Find compares complete strings, and dropped when an equal entry exists.
  // Adding a text twice gives one entry with two references.
  auto candidate = std::make_unique<TSSTEntry>(workbook, text, runs);
  TSSTEntry* entry = Find(*candidate);
  if (!entry) entry = Insert(std::move(candidate));
  entry->AddRef();
  return entry;
}

TSSTEntry* TSST::CreateEntryFromOtherString(IWorkbookFonts* workbook, const TCellValue& value) {
  if (value.IsString() && value.AsString().RTFRunCount() > 0) return AddString(value.AsString(), workbook);
  return AddString(workbook, value.ToSimpleString(), nullptr);
}

TSSTEntry* TSST::Find(const TSSTEntry& candidate) const {
  const auto [first, last] = by_hash_.equal_range(candidate.String().GetHashCode());
  for (auto at = first; at != last; ++at) {
    TSSTEntry* entry = slots_[static_cast<size_t>(at->second)].get();
    if (entry->String() == candidate.String()) return entry;
  }
  return nullptr;
}

TSSTEntry* TSST::Insert(std::unique_ptr<TSSTEntry> entry) {
  int32_t slot = 0;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
    slots_[static_cast<size_t>(slot)] = std::move(entry);
  } else {
    slot = static_cast<int32_t>(slots_.size());
    slots_.push_back(std::move(entry));
  }
  TSSTEntry* placed = slots_[static_cast<size_t>(slot)].get();
  by_hash_.emplace(placed->String().GetHashCode(), slot);
  ++count_;
  return placed;
}

void TSST::Load(const TxBaseRecord& sst) {
  int64_t bytes = sst.Get_DataSize() - 8;
  for (const TxBaseRecord* next = sst.Continue(); next; next = next->Continue()) bytes += next->Get_DataSize();
  if (sst.Get_DataSize() < 8) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  const int64_t unique = sst.GetCardinal(4);
  // The count comes from the file and sizes the reservations below, so it is bounded first: 30
  // bytes of strings allow at most 10.
  if (unique > bytes / 3) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);  // 3 bytes at least a string
  index_.clear();
  index_.reserve(static_cast<size_t>(unique));
  by_hash_.reserve(static_cast<size_t>(unique));
  auto* record = const_cast<TxBaseRecord*>(&sst);
  int32_t position = 8;
  auto exhausted = [&] {
    // A loop and not an if, since a CONTINUE record may be empty.
    while (position >= record->Get_DataSize() && record->Continue()) {
      record = record->Continue();
      position = 0;
    }
    return position >= record->Get_DataSize();
  };
  // Runs until the data ends, not until the stated count is reached.
  while (!exhausted()) {
    auto candidate = std::make_unique<TSSTEntry>(TExcelString::Create(record, position, true));
    TSSTEntry* entry = Find(*candidate);
    // A string repeated in the file pushes the same entry again, so positions in index_ still
    // match the indexes the cells hold.
    index_.push_back(entry ? entry : Insert(std::move(candidate)));
  }
}

TSSTEntry* TSST::AttachToSST(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= index_.size()) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  TSSTEntry* entry = index_[static_cast<size_t>(index)];
  entry->AddRef();
  return entry;
}

// Call it once the cells hold their references and the load index is no longer needed: freshly
// loaded entries stand at zero and would go, and index_ keeps plain pointers that are not updated
// here.
void TSST::FixRefs() {
  for (size_t slot = 0; slot < slots_.size(); ++slot) {
    TSSTEntry* entry = slots_[slot].get();
    if (!entry || entry->References() > 0) continue;
    // Entries with the same hash share this range, so the one to erase is told by its slot number.
    // This must precede the reset of the slot, because the hash is taken from the entry's text.
    const auto [first, last] = by_hash_.equal_range(entry->String().GetHashCode());
    for (auto at = first; at != last; ++at)
      if (static_cast<size_t>(at->second) == slot) {
        by_hash_.erase(at);
        break;
      }
    slots_[slot].reset();
    free_.push_back(static_cast<int32_t>(slot));
    --count_;
  }
}

std::vector<TSSTEntry*> TSST::PrepareToSave(bool sorted, int64_t& total) {
  std::vector<TSSTEntry*> order;
  order.reserve(static_cast<size_t>(count_));
  total = 0;
  for (const auto& entry : slots_)
    if (entry) {
      order.push_back(entry.get());
      total += entry->References();
    }
  // Slot order depends on which freed places were reused; sorting by content removes that
  // dependence.
  if (sorted)
    std::stable_sort(order.begin(), order.end(), [](const TSSTEntry* a, const TSSTEntry* b) { return a->CompareTo(*b) < 0; });
  for (size_t i = 0; i < order.size(); ++i) order[i]->save_index_ = static_cast<int32_t>(i);
  return order;
}

namespace {

constexpr uint16_t kSstId = 0x00FC, kContinueId = 0x003C, kExtSstId = 0x00FF;
constexpr int32_t kBufferSize = 8227;  // 4 header bytes and at most 8223 of data
// An entry header takes 2 + 1 + 2 + 4 = 9 bytes at most, so with this much room it stays in one
// record.
constexpr int32_t kMinRoom = 32;

// One record buffer, flushed into the stream (or only counted) as it fills.
class TSSTBuffer {
 public:
  explicit TSSTBuffer(IDataStream* stream) : stream_(stream), record_start_(stream ? stream->Get_Position() : 0) {}

  int32_t Room() const { return kBufferSize - position_; }
  int32_t Position() const { return position_; }
  int64_t StreamPosition() const { return record_start_ + position_; }
  void Begin(uint16_t id) {
    id_ = id;
    position_ = 4;
  }
  void Put(uint64_t value, int32_t size) {
    for (int32_t i = 0; i < size; ++i) buffer_[static_cast<size_t>(position_++)] = static_cast<uint8_t>(value >> (8 * i));
  }
  uint8_t& At(int32_t position) { return buffer_[static_cast<size_t>(position)]; }
  // Writes the record and begins a CONTINUE record.
  void Flush() {
    End();
    Begin(kContinueId);
  }
  void End() {
    const int32_t size = position_ - 4;
    // position_ includes the 4 header bytes that WriteHeader puts out, so both totals advance by
    // the whole record, with or without a stream.
    written_ += position_;
    record_start_ += position_;
    if (!stream_) return;
    stream_->WriteHeader(id_, static_cast<uint16_t>(size));
    stream_->Write(buffer_.data() + 4, static_cast<size_t>(size));
  }
  int64_t Written() const { return written_; }

 private:
  IDataStream* stream_;
  int64_t record_start_;
  std::array<uint8_t, kBufferSize> buffer_{};
  uint16_t id_ = kSstId;
  int32_t position_ = 4;
  int64_t written_ = 0;
};

// Writes the text in pieces, one per record, choosing one or two bytes a character for each piece.
// The option byte already in the buffer is patched to tell which, and that has to happen before
// Flush sends the buffer out.
void PutCharacters(TSSTBuffer& out, const UnicodeString& text, bool wide, int32_t options_at) {
  size_t next = 0;
  while (true) {
    const auto left = static_cast<int32_t>(text.size() - next);
    const int32_t room = out.Room();
    const int32_t narrow_room = std::min(left, room);
    const int32_t wide_room = std::min(left, room / 2);
    int32_t count = narrow_room;
    bool as_wide = false;
    if (wide) {
      // Takes the choice that carries more text. With 100 characters left, 41 bytes of room and 25
      // leading characters up to 255, two bytes each would carry 20, so 25 go out narrow.
      count = 0;
      while (count < narrow_room && text[next + static_cast<size_t>(count)] <= 255) ++count;
      as_wide = count < wide_room;
      if (as_wide) count = wide_room;
      out.At(options_at) = static_cast<uint8_t>(as_wide ? out.At(options_at) | 1 : out.At(options_at) & ~1);
    }
    for (int32_t i = 0; i < count; ++i) out.Put(text[next++], as_wide ? 2 : 1);
    if (next >= text.size()) return;
    out.Flush();
    // A string continued in the next record starts there with its own option byte; the next round
    // patches it when the text is wide.
    options_at = out.Position();
    out.Put(0, 1);
  }
}

// Whole 4-byte units that fit, a CONTINUE record between pieces.
void PutBlock(TSSTBuffer& out, const TBytes& block) {
  size_t next = 0;
  while (next < block.size()) {
    // With 10 bytes of room 8 are used; below 4 the record is flushed and the loop tries again.
    // Unlike text, a continued block gets no option byte.
    size_t piece = std::min(block.size() - next, static_cast<size_t>(out.Room() / 4 * 4));
    if (piece == 0) {
      out.Flush();
      continue;
    }
    for (size_t i = 0; i < piece; ++i) out.Put(block[next++], 1);
  }
}

}  // namespace

int64_t TSST::Layout(const std::vector<TSSTEntry*>& order, int64_t total, IDataStream* stream) {
  TSSTBuffer out(stream);
  out.Begin(kSstId);
  out.Put(static_cast<uint64_t>(total), 4);
  out.Put(order.size(), 4);
  for (TSSTEntry* entry : order) {
    if (out.Room() < kMinRoom) out.Flush();
    if (stream) {
      entry->stream_position_ = out.StreamPosition();
      entry->record_offset_ = out.Position();
    }
    const TExcelString& text = entry->String();
    if (text.Text().size() > 32767)
      XlsMessages::ThrowException(XlsErr::xeStringTooLong, {text.Text(), 32767});
    out.Put(text.Text().size(), 2);
    const int32_t options_at = out.Position();
    out.Put(text.Options(), 1);
    if (text.Get_HasRichText()) out.Put(text.RunBytes().size() / 4, 2);
    if (text.Get_HasFarInfo()) out.Put(text.PhoneticBytes().size(), 4);
    PutCharacters(out, text.Text(), text.Get_CharSize() == 2, options_at);
    if (text.Get_HasRichText()) PutBlock(out, text.RunBytes());
    if (text.Get_HasFarInfo()) PutBlock(out, text.PhoneticBytes());
  }
  out.End();
  return out.Written();
}

void TSST::SaveToStream(IDataStream& stream, TSaveData& save) {
  int64_t total = 0;
  const std::vector<TSSTEntry*> order = PrepareToSave(save.Repeatable, total);
  Layout(order, total, &stream);
  // With 2000 entries there are 2000 / 128 + 1 = 16 strings a bucket and 1999 / 16 + 1 = 125
  // buckets, so the record takes 6 + 8 * 125 = 1006 bytes, 1002 without its header.
  const int32_t per_bucket = StringsPerBucket();
  stream.WriteHeader(kExtSstId, static_cast<uint16_t>(ExtSSTRecordSize() - 4));
  stream.Write16(static_cast<uint16_t>(per_bucket));
  for (size_t i = 0; i < order.size(); i += static_cast<size_t>(per_bucket)) {
    stream.Write32(static_cast<uint32_t>(order[i]->stream_position_));
    stream.Write32(static_cast<uint16_t>(order[i]->record_offset_));
  }
}

int64_t TSST::SSTRecordSize(bool sorted) {
  int64_t total = 0;
  // Sorting can move the record breaks, so pass the flag the save will use. The total takes 4
  // bytes whatever its value, so its evaluation before or after PrepareToSave does not change the
  // size.
  return Layout(PrepareToSave(sorted, total), total, nullptr);
}

}  // namespace vl::xls
