/*
 * Turns the bytes of a drawing record into a map of shape options, lets callers read and edit it,
 * and rebuilds the bytes on saving. AfterCreate parses Data into properties_ and then empties
 * Data, so the map is the source for later reads, copies and output. Store and RemoveProperty go
 * through Resize, which keeps DataSize and the count in Pre in step with the map; GetBiff8Data
 * relies on that and raises an error on a mismatch. Picture options point at reference-counted
 * entries of the group's blip store and are also listed in blip_options_. The destructor gives
 * those references back and takes the record out of the drawing caches that point to it.
 */
#include "UEscherOPTRecord.h"

#include <algorithm>
#include <stdexcept>

#include "KV_SysExceptions.h"
#include "RowColSize.h"
#include "UEscherDwgRecords.h"
#include "UEscherShapeRecords.h"
#include "UXlsBlipStore.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Goes in the low four bits of Pre; the number of properties sits in the bits above it.
constexpr int32_t OptVersion = 3;
// The two top bits of an option's 16-bit word. The other 14 bits (0x3FFF) are the option number.
constexpr uint16_t BlipFlag = 0x4000, ComplexFlag = 0x8000;
// With the palette flag, the low 16 bits of a colour are a palette position. CloneProp sets the
// explicit flag on a colour it has resolved to plain RGB.
constexpr uint32_t PaletteColorFlag = 0x08000000, ExplicitColorFlag = 0x01000000;

[[noreturn]] void RaiseLoad() { XlsMessages::ThrowException(XlsErr::xeEscherLoad); }

// Options whose number is a colour and may need translating when a shape goes to another workbook.
// CloneProp copies the number of an option not listed here unchanged.
bool IsColorOption(TShapeOption option) {
  switch (option) {
    case 385: case 387: case 407: case 448: case 450: case 513: case 647: return true;
    default: return false;
  }
}

// Sizes are summed in 64 bits and narrowed here, so a negative or too large total throws instead
// of wrapping round to a small buffer size.
uint32_t Checked32(int64_t value) {
  if (value < 0 || value > UINT32_MAX) throw EIntOverflow(u"Arithmetic overflow");
  return static_cast<uint32_t>(value);
}

}  // namespace

TEscherOPTRecord::TEscherOPTRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                   TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherDataRecord(header, parent, dwg_cache, group_cache) {
  // Init leaves picture_default_ at false, and the reset that follows turns it into "not set".
  // AfterCreate or SetBlipProperty makes it true once a picture option turns up.
  Init();
  picture_default_.reset();
  AddShapeId();
}

// Also run by DoCopyTo on a fresh copy, where it drops the duplicated options so that they can be
// added again with blip references of their own.
void TEscherOPTRecord::Init() {
  LinkToParent();
  properties_.clear();
  blip_options_.clear();
  picture_default_ = false;
  shape_fill_.reset();
  shape_line_.reset();
  geometry_.reset();
}

// Gives the shape container a direct pointer to its option record. A null parent or another kind
// of container fails the cast and is left alone.
void TEscherOPTRecord::LinkToParent() {
  if (auto* container = dynamic_cast<TEscherSpContainerRecord*>(Get_Parent())) container->Opt = this;
}

void TEscherOPTRecord::Set_Parent(TEscherContainerRecord* parent) {
  // The base call must come first, because LinkToParent looks at the new parent through
  // Get_Parent.
  TEscherDataRecord::Set_Parent(parent);
  LinkToParent();
}

TEscherOPTRecord::~TEscherOPTRecord() {
  // While the whole drawing cache is being torn down, neither the blip entries nor the caches are
  // touched.
  if (dwg_cache_ && !dwg_cache_->Destroying) {
    if (!blip_options_.empty()) {
      // Gives back the references taken on loading, copying or setting a blip. The lookup and type
      // test skip an option that has since been removed or now holds another kind of value.
      for (TShapeOption option : blip_options_)
        if (auto it = properties_.find(option); it != properties_.end() && it->second.Get_IsBSE())
          it->second.Get_AsBSE()->Release();
      if (dwg_cache_->OptCache) dwg_cache_->OptCache->Remove(this);
    }
    if (dwg_cache_->NameCache) dwg_cache_->NameCache->Remove(this);
  }
  // Opt is cleared only if it still points here, so a newer option record in the same container
  // stays linked.
  if (auto* container = dynamic_cast<TEscherSpContainerRecord*>(Get_Parent()); container && container->Opt == this)
    container->Opt = nullptr;
}

// Construction

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateEmpty(const TBytes& data, TEscherDwgGroupCache* group_cache,
                                                                TEscherDwgCache* dwg_cache,
                                                                TEscherContainerRecord* parent) {
  // Dividing by 6 is right only for data made of fixed entries with no complex payload behind
  // them. For example, 54 bytes give 9 entries and a Pre of 9 << 4 | 3 = 0x93.
  const int64_t count = static_cast<int64_t>(data.size()) / 6;
  auto record = std::make_unique<TEscherOPTRecord>(
      TEscherRecordHeader::Create(count << 4 | OptVersion, Type, static_cast<int64_t>(data.size())), parent, dwg_cache,
      group_cache);
  record->Data = data;
  // The data is complete already, so the record is marked as fully loaded before AfterCreate
  // parses it.
  record->LoadedSize = record->DataSize;
  record->AfterCreate();
  return record;
}

// Lays out each pair as a 2-byte option word and a 4-byte value, the form AfterCreate reads. The
// option goes in without flag bits, so the templates can hold plain numbers only, not pictures or
// complex data.
std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::FromTemplate(
    std::initializer_list<std::pair<int32_t, uint32_t>> options, TEscherDwgGroupCache* group_cache,
    TEscherDwgCache* dwg_cache, TEscherContainerRecord* parent) {
  TBytes data(6 * options.size());
  size_t at = 0;
  for (const auto& [option, value] : options) {
    BitOps::SetWord(data, at, option);
    BitOps::SetCardinal(data, at + 2, value);
    at += 6;
  }
  return CreateEmpty(data, group_cache, dwg_cache, parent);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataNote(TEscherDwgGroupCache* g, TEscherDwgCache* d,
                                                                       TEscherContainerRecord* p) {
  // In the boolean options the high half says which bits are declared and the low half gives their
  // state, as GetBool reads them. So 447 with 0x00110010 declares bits 4 and 0, with bit 4 on and
  // bit 0 off. Option 959 is 0x03BF, and its value here includes 0x00020002, the bits that
  // Set_Visible(false) sets: the note starts hidden.
  return FromTemplate({{128, 0}, {191, 0x00080008}, {344, 0}, {385, 0x08000050}, {387, 0x08000050},
                       {447, 0x00110010}, {513, 0}, {575, 0x00030003}, {959, 0x000A0002}},
                      g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataShape(TEscherDwgGroupCache* g, TEscherDwgCache* d,
                                                                        TEscherContainerRecord* p) {
  return FromTemplate(
      {{191, 0x00080008}, {385, 0x08000050}, {387, 0x08000050}, {447, 0x00110010}, {448, 0}, {513, 0}}, g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataGroup(TEscherDwgGroupCache* g, TEscherDwgCache* d,
                                                                        TEscherContainerRecord* p) {
  return FromTemplate({{4, 0}, {127, 0x00040004}, {959, 0}}, g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataGlobalGroup(TEscherDwgGroupCache* g,
                                                                              TEscherDwgCache* d,
                                                                              TEscherContainerRecord* p) {
  return FromTemplate({{191, 0x00080008}, {385, 0x08000009}, {448, 0x08000040}}, g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataAutoFilter(TEscherDwgGroupCache* g,
                                                                             TEscherDwgCache* d,
                                                                             TEscherContainerRecord* p) {
  // 959 with 0x00020000 declares the hidden bit and leaves it off, which is the state
  // Set_Visible(true) produces from a hidden shape.
  return FromTemplate({{127, 0x01040104}, {191, 0x00080008}, {511, 0x00080000}, {959, 0x00020000}}, g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataRadioOrCheckbox(TEscherDwgGroupCache* g,
                                                                                  TEscherDwgCache* d,
                                                                                  TEscherContainerRecord* p) {
  return FromTemplate({{127, 0x01000100}, {128, 0}, {133, 1}, {139, 2}, {191, 0x001A0008}, {383, 0x00290029},
                       {385, 0x08000041}, {447, 0x00100000}, {448, 0x08000040}, {511, 0x00080000}},
                      g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataButton(TEscherDwgGroupCache* g, TEscherDwgCache* d,
                                                                         TEscherContainerRecord* p) {
  return FromTemplate({{127, 0x01000100}, {128, 0}, {133, 1}, {139, 2}, {191, 0x001A0008}, {385, 0x08000043},
                       {387, 0x08000043}, {447, 0x00110011}, {448, 0x08000040}, {959, 0x00080008}},
                      g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataGroupBox(TEscherDwgGroupCache* g,
                                                                           TEscherDwgCache* d,
                                                                           TEscherContainerRecord* p) {
  return FromTemplate({{127, 0x01000100}, {128, 0}, {133, 1}, {139, 2}, {191, 0x001A0008}, {447, 0x00100000},
                       {448, 0x08000040}, {511, 0x00080008}},
                      g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataComboBox(TEscherDwgGroupCache* g,
                                                                           TEscherDwgCache* d,
                                                                           TEscherContainerRecord* p) {
  return FromTemplate({{127, 0x01000100}, {133, 1}, {191, 0x00080008}, {448, 0x08000040}, {511, 0x00080000}}, g, d,
                      p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataListBox(TEscherDwgGroupCache* g,
                                                                          TEscherDwgCache* d,
                                                                          TEscherContainerRecord* p) {
  return FromTemplate({{127, 0x01000100}, {191, 0x00080008}, {448, 0x08000040}, {511, 0x00080000}}, g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataLabel(TEscherDwgGroupCache* g, TEscherDwgCache* d,
                                                                        TEscherContainerRecord* p) {
  return FromTemplate({{127, 0x01000100}, {128, 0}, {133, 1}, {139, 2}, {191, 0x001A0008}, {385, 0x08000041},
                       {447, 0x00100000}, {448, 0x08000040}, {511, 0x00080000}},
                      g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataSpinScroll(TEscherDwgGroupCache* g,
                                                                             TEscherDwgCache* d,
                                                                             TEscherContainerRecord* p) {
  return FromTemplate({{127, 0x01040104}, {191, 0x00080008}, {448, 0x08000040}}, g, d, p);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataChart(TEscherDwgGroupCache* g, TEscherDwgCache* d,
                                                                        TEscherContainerRecord* p) {
  return FromTemplate({{127, 0x01040104}, {191, 0x00080008}, {385, 0x0800004E}, {447, 0x00100010}, {959, 0x00020000}},
                      g, d, p);
}

// Loading and saving

bool TEscherOPTRecord::IsIMSOArray(TShapeOption option) {
  // The complex data of these options is an array with a 6-byte header, from which GetComplexLen
  // works out the length.
  switch (option) {
    case 325: case 326: case 337: case 338: case 341: case 343: case 407: case 463: case 899: case 928:
    case 1284: case 1288: case 1359: case 1423: case 1487: case 1551: return true;
    default: return false;
  }
}

// For ordinary complex options the fixed value is the payload length in bytes. For arrays the
// length is computed from the element count and element size in the payload's own header, and the
// fixed value matters only when it is zero, meaning no payload.
uint32_t TEscherOPTRecord::GetComplexLen(TShapeOption option, const TBytes& data, size_t value_position,
                                         size_t complex_position) {
  const uint32_t fixed = BitOps::GetCardinal(data, value_position);
  if (!IsIMSOArray(option) || fixed == 0) return fixed;
  // The 6-byte array header must lie inside the data before its fields are read.
  if (complex_position + 6 > data.size()) RaiseLoad();
  const uint16_t size_field = BitOps::GetWord(data, complex_position + 4);
  // A size with the top bit set is a negative number that stands for four times the real size:
  // 0xFFF0 is -16, so an element takes 4 bytes. With 3 elements the payload is 3 * 4 + 6 = 18
  // bytes.
  const int64_t element_size =
      (size_field & 0x8000) ? -int64_t{static_cast<int16_t>(size_field)} / 4 : int64_t{size_field};
  const int64_t length = int64_t{BitOps::GetWord(data, complex_position)} * element_size + 6;
  return Checked32(length);
}

// Data holds a table of 6-byte entries followed by the complex payloads in the same order as their
// entries. The loop therefore keeps two positions: one steps through the table, the other moves on
// by the length of each payload. With 3 entries the first payload starts at byte 18.
void TEscherOPTRecord::AfterCreate() {
  const int32_t count = Instance();
  int64_t complex_position = 6 * int64_t{count};
  for (int32_t k = 0; k < count; ++k) {
    const size_t at = 6 * static_cast<size_t>(k);
    if (at + 6 > Data.size()) RaiseLoad();
    const uint16_t word = BitOps::GetWord(Data, at);
    const TShapeOption option = word & 0x3FFF;
    if (word & ComplexFlag) {
      const uint32_t length = GetComplexLen(option, Data, at + 2, static_cast<size_t>(complex_position));
      // Added up in 64 bits and checked before the copy, so a huge length field ends in a load
      // error and not in a read past the buffer.
      if (complex_position + int64_t{length} > static_cast<int64_t>(Data.size())) RaiseLoad();
      // A repeated option with complex data is refused, while a repeated plain number simply
      // replaces the earlier value.
      if (properties_.count(option)) RaiseLoad();
      TBytes bytes(Data.begin() + complex_position, Data.begin() + complex_position + length);
      complex_position += length;
      properties_[option] = TEscherSubRecordValue::Create((word & BlipFlag) != 0, std::move(bytes));
    } else if (word & BlipFlag) {
      // Set even when the position is zero: an empty picture option still counts as a picture
      // here.
      picture_default_ = true;
      const uint32_t position = BitOps::GetCardinal(Data, at + 2);
      // Zero means that no picture is attached, so there is no reference to count and nothing to
      // add to blip_options_.
      if (position == 0) {
        properties_[option] = TEscherSubRecordValue::Get_EmptyBlip();
        continue;
      }
      TEscherBStoreRecord* store = group_cache_ ? group_cache_->BStore : nullptr;
      if (!store) RaiseLoad();
      // Positions in the file start at 1 and the store's list at 0, so position 1 is item 0 and a
      // position equal to the count is still valid.
      if (int64_t{position} > store->Get_Count()) throw std::out_of_range("blip store position out of range");
      auto* bse = dynamic_cast<TEscherBSERecord*>(store->FRecords.Get_Item(static_cast<int32_t>(position - 1)));
      if (!bse) RaiseLoad();
      // Matched by the Release in the destructor.
      bse->AddLoadedReference();
      // Keeps an option listed once even if the data repeats it, since the destructor releases one
      // reference per listed option.
      if (std::find(blip_options_.begin(), blip_options_.end(), option) == blip_options_.end())
        blip_options_.push_back(option);
      properties_[option] = TEscherSubRecordValue::Create(bse);
      if (blip_options_.size() == 1) RegisterWithBlip();
    } else {
      properties_[option] = TEscherSubRecordValue::Create(BitOps::GetCardinal(Data, at + 2));
    }
  }
  // Has to wait until the loop is done, because the shape's name is itself one of the options.
  if (dwg_cache_ && dwg_cache_->NameCache) dwg_cache_->NameCache->AddShapeName(this);
  // From here on the map is the only copy of the options, and the sizes below are taken from it.
  Data.clear();
  // Sorted, with the lengths computed: what the record now writes.
  int64_t size = 0;
  for (const auto& [option, value] : properties_) size += PropLen(option);
  DataSize = LoadedSize = Checked32(size);
  // The count is taken from the map because repeated options have collapsed into one. The low four
  // bits keep the version.
  Pre = static_cast<int32_t>(properties_.size()) << 4 | (Pre & 0xF);
}

// Adds the record to the cache of records with blips, once at most, however many pictures it has.
void TEscherOPTRecord::RegisterWithBlip() {
  if (dwg_cache_ && dwg_cache_->OptCache && dwg_cache_->OptCache->IndexOf(this) < 0) dwg_cache_->OptCache->Add(this);
}

// Builds the record body in the layout AfterCreate reads: fixed entries in ascending option order,
// then the complex payloads in that same order.
TBytes TEscherOPTRecord::GetBiff8Data(IRowColSize* sizes) const {
  // The entries' Position values are written out below, so they must be brought up to date first.
  if (group_cache_ && group_cache_->BStore && !blip_options_.empty()) group_cache_->BStore->FixBSEPositions();
  // Arrow values that depend on row and column sizes are swapped in for the output only; the map
  // keeps its own numbers.
  const std::map<TShapeOption, uint32_t> replaced = Is2007() && IsArrow() ? GetArrowExtra(sizes)
                                                                          : std::map<TShapeOption, uint32_t>();
  TBytes data(DataSize);
  // Two write positions in one buffer. With 3 properties, one of them holding 10 payload bytes,
  // DataSize is 28: entries fill bytes 0 to 17 and the payload starts at 18.
  size_t fixed = 0, complex = 6 * properties_.size();
  for (const auto& [option, value] : properties_) {
    uint16_t word = static_cast<uint16_t>(option & 0x3FFF);
    uint32_t number = 0;
    switch (value.Get_Type()) {
      case TEscherSubRecordValueType::Number: {
        auto replacement = replaced.find(option);
        number = replacement == replaced.end() ? value.Get_AsNumber() : replacement->second;
        break;
      }
      case TEscherSubRecordValueType::BSE:
        word |= BlipFlag;
        number = static_cast<uint32_t>(value.Get_AsBSE()->Position);
        break;
      // The number stays 0, which AfterCreate turns back into an empty blip.
      case TEscherSubRecordValueType::EmptyBlip: word |= BlipFlag; break;
      case TEscherSubRecordValueType::ComplexData: {
        const TBytes& bytes = value.Get_AsComplexDataArray();
        word |= ComplexFlag | (value.Get_AsComplexDataSetBlip() ? BlipFlag : 0);
        number = static_cast<uint32_t>(bytes.size());
        // Checked before the copy, so a DataSize that has fallen behind the map raises an error
        // instead of writing past the buffer.
        if (complex + bytes.size() > data.size()) XlsMessages::ThrowException(XlsErr::xeInternalError);
        std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<ptrdiff_t>(complex));
        complex += bytes.size();
        break;
      }
      default: break;
    }
    if (fixed + 6 > data.size()) XlsMessages::ThrowException(XlsErr::xeInternalError);
    BitOps::SetWord(data, fixed, word);
    BitOps::SetCardinal(data, fixed + 2, number);
    fixed += 6;
  }
  // The payloads must end exactly at the end of the buffer; a shorter result would leave stray
  // zero bytes in the file.
  if (complex != data.size()) XlsMessages::ThrowException(XlsErr::xeInternalError);
  return data;
}

void TEscherOPTRecord::SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const {
  // Calls the TEscherRecord version for the header part and then writes a body built from the map,
  // since AfterCreate has emptied Data.
  TEscherRecord::SaveToStream(stream, save, breaks);
  std::optional<RowColSize> sizes;
  // Row and column sizes exist only when a sheet is being saved; otherwise GetBiff8Data gets a
  // null pointer.
  if (save.SavingSheet) sizes.emplace(100, *const_cast<TSheet*>(static_cast<const TSheet*>(save.SavingSheet)), 1.0, 1.0);
  const TBytes data = GetBiff8Data(sizes ? &*sizes : nullptr);
  if (!data.empty()) WriteSplit(stream, breaks, data.data(), static_cast<int64_t>(data.size()));
}

// Copies

std::unique_ptr<TEscherRecord> TEscherOPTRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherOPTRecord(*this));
}

// Keeps a shape's colours looking the same in a workbook with another palette. A palette colour
// that differs between the two workbooks becomes an explicit RGB value; other values are cloned as
// they are.
TEscherSubRecordValue TEscherOPTRecord::CloneProp(TEscherDwgGroupCache* dest_group, TShapeOption option,
                                                  const TEscherSubRecordValue& value) const {
  if (dest_group == group_cache_ || !IsColorOption(option) || !value.Get_IsNumber()) return value.Clone();
  const uint32_t color = value.Get_AsNumber();
  // Values from 0xF0000000 up are passed through before the palette bit is tested, because that
  // bit can be set in them too.
  if (color >= 0xF0000000u || !(color & PaletteColorFlag)) return value.Clone();
  // Palette positions in the file are 8 higher than the index the workbook takes: 0x08000050 holds
  // 80, which is index 72.
  const int32_t index = static_cast<int32_t>(color & 0xFFFF) - 8;
  const IDrawingWorkbook* source = group_cache_ ? group_cache_->Workbook : nullptr;
  const IDrawingWorkbook* dest = dest_group ? dest_group->Workbook : nullptr;
  if (!source || !dest) return value.Clone();
  const uint32_t source_color = source->GetLongColorPalette(index, 0);
  if (source_color == dest->GetLongColorPalette(index, 0)) return value.Clone();
  // The top byte of the source colour is replaced by the flag, so 0xFF336699 is stored as
  // 0x01336699.
  return TEscherSubRecordValue::Create((source_color & 0xFFFFFF) | ExplicitColorFlag);
}

std::unique_ptr<TEscherRecord> TEscherOPTRecord::DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                                          TEscherDwgGroupCache* group_cache,
                                                          TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone = TEscherDataRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  auto& copy = static_cast<TEscherOPTRecord&>(*clone);
  // Clears what the clone took over from this record. The members set below must come after it, as
  // Init would reset them.
  copy.Init();
  if (dwg_cache_ && dwg_cache_->OptCache && !blip_options_.empty() && dwg_cache && dwg_cache->OptCache)
    dwg_cache->OptCache->Add(&copy);
  copy.picture_default_ = picture_default_;
  copy.Row = Row;
  // Copies picture options too, but only for the moment: the loop over blip_options_ replaces them
  // with references that are properly counted.
  for (const auto& [option, value] : properties_) copy.properties_[option] = CloneProp(group_cache, option, value);
  const bool other_workbook = group_cache != group_cache_;
  for (TShapeOption option : blip_options_) {
    TEscherBSERecord* entry = properties_.at(option).Get_AsBSE();
    // A blip entry belongs to the store of one workbook. For another workbook the entry is copied
    // into the destination store, and the entry AddEntry returns is the one used; within the same
    // workbook the entry is shared and gains a reference.
    if (other_workbook) {
      if (!group_cache || !group_cache->BStore) XlsMessages::ThrowException(XlsErr::xeInternalError);  // BStore can't be null
      std::unique_ptr<TEscherRecord> entry_copy = entry->DoCopyTo(0, 0, info, group_cache, nullptr);
      std::unique_ptr<TEscherBSERecord> bse(static_cast<TEscherBSERecord*>(entry_copy.release()));
      entry = group_cache->BStore->AddEntry(std::move(bse));
    } else {
      entry->AddRef();
    }
    copy.properties_[option] = TEscherSubRecordValue::Create(entry);
    copy.blip_options_.push_back(option);
  }
  // The caches are told last, when the copy already has its name among its options.
  if (dwg_cache && dwg_cache->NameCache) {
    dwg_cache->NameCache->AddShapeName(&copy);
    dwg_cache->NameCache->AddShapeId(&copy);
  }
  if (shape_line_) copy.shape_line_ = shape_line_->Clone();
  if (shape_fill_) copy.shape_fill_ = shape_fill_->Clone();
  if (geometry_) copy.geometry_ = geometry_->Clone();
  if (shape_font_) copy.shape_font_ = shape_font_->Clone();
  if (shape_effects_) copy.shape_effects_ = shape_effects_->Clone();
  return clone;
}

// Option access

const TEscherSubRecordValue* TEscherOPTRecord::GetProperty(TShapeOption option) const {
  auto it = properties_.find(option);
  return it == properties_.end() ? nullptr : &it->second;
}

int32_t TEscherOPTRecord::GetInt(TShapeOption option, int32_t default_value) const {
  const TEscherSubRecordValue* value = GetProperty(option);
  // Numbers are stored unsigned and reinterpreted here, so 0xFFFFFFFF comes back as -1.
  return value ? static_cast<int32_t>(value->Get_AsNumber()) : default_value;
}

uint32_t TEscherOPTRecord::GetUInt(TShapeOption option, uint32_t default_value) const {
  const TEscherSubRecordValue* value = GetProperty(option);
  return value ? value->Get_AsNumber() : default_value;
}

double TEscherOPTRecord::Get1616(TShapeOption option, double default_value) const {
  const TEscherSubRecordValue* value = GetProperty(option);
  return value ? TShapeOptionList_Get1616(value->Get_AsNumber()) : default_value;
}

// Reads a flag with three states. For mask 0x0010, 0x00100010 gives true, 0x00100000 gives false,
// and 0x00000010 gives the default because the high half does not declare the bit. An option that
// is not set also gives the default.
bool TEscherOPTRecord::GetBool(TShapeOption option, uint16_t mask, std::optional<bool> default_value) const {
  const uint32_t bits = GetUInt(option, 0);
  if (bits & (uint32_t{mask} << 16)) return (bits & mask) == mask;
  return default_value.value_or(false);
}

// Takes a full 32-bit mask and has no notion of a default: the result is true only if every bit of
// the mask is set. A mask of 0x00020002 thus asks for both the declared bit and its state.
bool TEscherOPTRecord::GetBool(TShapeOption option, uint32_t mask) const { return (GetUInt(option, 0) & mask) == mask; }

UnicodeString TEscherOPTRecord::GetString(TShapeOption option) const {
  const TEscherSubRecordValue* value = GetProperty(option);
  // A missing option and one holding a plain number both read as empty text.
  if (!value || !value->Get_IsComplexData()) return u"";
  return DecodeOptionText(option, value->Get_AsComplexDataArray());
}

TBytes TEscherOPTRecord::GetByteArrayProp(TShapeOption option) const {
  const TEscherSubRecordValue* value = GetProperty(option);
  return value && value->Get_IsComplexData() ? value->Get_AsComplexDataArray() : TBytes();
}

// Size of the option in the saved record: 6 bytes for the fixed entry plus any payload. A present
// option has at least 6, so Store and RemoveProperty use 0 as the sign that it is not there.
uint32_t TEscherOPTRecord::PropLen(TShapeOption option) const {
  const TEscherSubRecordValue* value = GetProperty(option);
  if (!value) return 0;
  return value->Get_IsComplexData() ? Checked32(6 + static_cast<int64_t>(value->Get_AsComplexDataArray().size())) : 6;
}

// The option must be present: at() throws std::out_of_range if it is not.
TEscherBSERecord* TEscherOPTRecord::GetBlip(TShapeOption option) const { return properties_.at(option).Get_AsBSE(); }

// Applies a change in bytes and in number of options to the header fields. Adding one number to 9
// options raises DataSize by 6 and turns Pre from 0x93 into 0xA3.
void TEscherOPTRecord::Resize(int64_t data_delta, int32_t count_delta) {
  DataSize = LoadedSize = Checked32(int64_t{DataSize} + data_delta);
  const int64_t count = int64_t{Instance()} + count_delta;
  // The count has only the 12 bits above the version in a 16-bit field, so 4095 options is the
  // limit.
  if (count < 0 || count > 0xFFF) throw EIntOverflow(u"Arithmetic overflow");
  Pre = static_cast<int32_t>(count << 4) | (Pre & 0xF);
}

void TEscherOPTRecord::Store(TShapeOption option, TEscherSubRecordValue value) {
  // Measured before the value is overwritten. Replacing a 10-byte payload with a number goes from
  // 16 bytes to 6, a change of -10 with no new entry.
  const int64_t old_length = PropLen(option);
  const int32_t added = old_length == 0 ? 1 : 0;
  properties_[option] = std::move(value);
  Resize(int64_t{PropLen(option)} - old_length, added);
}

// A value equal to the given default is not stored; the option is removed, so a reader using the
// same default still gets that value.
void TEscherOPTRecord::SetIntProperty(TShapeOption option, int32_t value, std::optional<int32_t> default_value) {
  if (default_value && *default_value == value) {
    RemoveProperty(option);
    return;
  }
  Store(option, TEscherSubRecordValue::Create(static_cast<uint32_t>(value)));
}

void TEscherOPTRecord::SetUIntProperty(TShapeOption option, uint32_t value, std::optional<uint32_t> default_value) {
  std::optional<int32_t> signed_default;
  if (default_value) signed_default = static_cast<int32_t>(*default_value);
  SetIntProperty(option, static_cast<int32_t>(value), signed_default);
}

// The default is converted too, so the comparison is between fixed-point numbers and not between
// doubles that may differ by less than one step.
void TEscherOPTRecord::SetInt1616Property(TShapeOption option, std::optional<double> default_value, double value) {
  std::optional<uint32_t> fixed_default;
  if (default_value) fixed_default = To1616(*default_value);
  SetUIntProperty(option, To1616(value), fixed_default);
}

void TEscherOPTRecord::SetBoolProperty(TShapeOption option, uint32_t bits, bool or_with_current,
                                       bool and_with_current) {
  // A missing option, or one that is not a number, counts as 0.
  const uint32_t current = GetProperty(option) && GetProperty(option)->Get_IsNumber() ? GetUInt(option, 0) : 0;
  uint32_t result = bits;
  // With the AND, bits is the set of flags to keep; with the OR, it is the set to switch on.
  if (and_with_current) result &= current;
  if (or_with_current) result |= current;
  SetLongProperty(option, result);
}

void TEscherOPTRecord::SetByteArrayProperty(TShapeOption option, const TBytes& bytes) {
  const TEscherSubRecordValue* current = GetProperty(option);
  // Must be read before RemoveProperty, which destroys the value current points to. An option
  // without complex data so far gets the blip flag.
  const bool blip = current && current->Get_IsComplexData() ? current->Get_AsComplexDataSetBlip() : true;
  RemoveProperty(option);
  // Empty data leaves the option removed instead of storing an entry with no payload.
  if (!bytes.empty()) Store(option, TEscherSubRecordValue::Create(blip, bytes));
}

void TEscherOPTRecord::SetStringProperty(TShapeOption option, const UnicodeString& text) {
  if (text.empty()) {
    RemoveProperty(option);
    return;
  }
  SetByteArrayProperty(option, EncodeOptionText(option, text));
}

// Takes no reference on bse itself, yet the destructor will release one, so the caller hands a
// reference over with the pointer.
void TEscherOPTRecord::StoreBlip(TShapeOption option, TEscherBSERecord* bse) {
  const TEscherSubRecordValue* current = GetProperty(option);
  // The entry being replaced has to give up its reference here, because Store overwrites the only
  // pointer to it under this option.
  if (current && current->Get_IsBSE()) current->Get_AsBSE()->Release();
  Store(option, TEscherSubRecordValue::Create(bse));
  if (std::find(blip_options_.begin(), blip_options_.end(), option) == blip_options_.end())
    blip_options_.push_back(option);
  RegisterWithBlip();
}

void TEscherOPTRecord::SetBlipProperty(TShapeOption option, TEscherBSERecord* bse) {
  StoreBlip(option, bse);
  picture_default_ = true;
}

void TEscherOPTRecord::RemoveProperty(TShapeOption option) {
  // The length must be known before the erase, as PropLen gives 0 afterwards.
  const uint32_t length = PropLen(option);
  if (length == 0) return;
  properties_.erase(option);
  Resize(-int64_t{length}, -1);
}

// Removes the options from first to last, both included, working down from the highest.
// RemoveProperty erases the element under the iterator, so the position is looked up again with
// upper_bound after each removal.
void TEscherOPTRecord::RemoveProperties(TShapeOption first, TShapeOption last) {
  auto it = properties_.upper_bound(last);
  while (it != properties_.begin()) {
    --it;
    if (it->first < first) break;
    const TShapeOption option = it->first;
    RemoveProperty(option);
    it = properties_.upper_bound(option);
  }
}

IShapeOptionListPtr TEscherOPTRecord::ShapeOptions() const {
  // BlipPosition is put in the list below, so the positions are refreshed first.
  if (dwg_cache_ && dwg_cache_->OptCache) dwg_cache_->OptCache->FixOPTPositions();
  IShapeOptionListPtr list = TShapeOptionList_Create();
  for (const auto& [option, value] : properties_) {
    switch (value.Get_Type()) {
      case TEscherSubRecordValueType::BSE: list->Add(option, TShapeOptionValue::Create(BlipPosition)); break;
      case TEscherSubRecordValueType::EmptyBlip: list->Add(option, TShapeOptionValue::Create(int64_t{0})); break;
      case TEscherSubRecordValueType::ComplexData:
        list->Add(option, TShapeOptionValue::Create(std::make_shared<const TBytes>(value.Get_AsComplexDataArray())));
        if (option == kOptShapeHyperlink) list->SetDrawingHyperLink(hlink_click_.Clone());
        break;
      default:
        // The transparent colour goes through its accessor so that "none" appears as -1 and not as
        // 0xFFFFFFFF.
        list->Add(option, TShapeOptionValue::Create(option == 0x0107 ? Get_TransparentColor()
                                                                      : int64_t{value.Get_AsNumber()}));
    }
  }
  return list;
}

// Named accessors

int64_t TEscherOPTRecord::ShapeId() const {
  const auto* container = dynamic_cast<const TEscherSpContainerRecord*>(Get_Parent());
  // -1 means that the record has no shape container, or that the container has no SP record yet.
  return container && container->SP ? int64_t{container->SP->Get_ShapeId()} : -1;
}

int32_t TEscherOPTRecord::Get_Row() const {
  // A row set on the record itself wins over the one from the container.
  if (Row) return *Row;
  const auto* container = dynamic_cast<const TEscherSpContainerRecord*>(Get_Parent());
  return container ? container->Get_Row() : 0;
}

void TEscherOPTRecord::AddShapeId() {
  if (dwg_cache_ && dwg_cache_->NameCache) dwg_cache_->NameCache->AddShapeId(this);
}

void TEscherOPTRecord::Set_ShapeName(const UnicodeString& name) {
  if (name == Get_ShapeName()) return;
  TEscherOptByNameCache* cache = dwg_cache_ ? dwg_cache_->NameCache.get() : nullptr;
  // The record leaves the cache while its old name is still stored and returns once the new one is
  // in place, so the cache does not hold it under an outdated name.
  if (cache) cache->Remove(this);
  SetStringProperty(kOptShapeName, name);
  if (cache) cache->AddShapeName(this);
}

// The bit means hidden, so it is cleared to show the shape. Only the low half is changed:
// 0x00020002 becomes 0x00020000, still declared but off.
void TEscherOPTRecord::Set_Visible(bool visible) {
  if (visible)
    SetBoolProperty(0x03BF, 0xFFFFFFFD, false, true);
  else
    SetBoolProperty(0x03BF, 0x00020002, true, false);
}

void TEscherOPTRecord::Set_PreferRelativeSize(bool value) {
  if (value) {
    SetBoolProperty(0x033F, 0x00100010, true, false);
  } else {
    // Turning the flag off takes two steps: clear the bit in both halves, then declare it again.
    // 0x00100010 becomes 0 and then 0x00100000, which GetBool reads as an explicit false and not
    // as the default.
    SetBoolProperty(0x033F, 0xFFEFFFEF, false, true);
    SetBoolProperty(0x033F, 0x00100000, true, false);
  }
}

void TEscherOPTRecord::Set_LockAspectRatio(bool value) {
  if (value) {
    SetBoolProperty(kOptProtectionBooleans, 0x00800080, true, false);
  } else {
    // Works as in Set_PreferRelativeSize, here with bit 7: the end result 0x00800000 is an
    // explicit "off".
    SetBoolProperty(kOptProtectionBooleans, 0xFF7FFF7F, false, true);
    SetBoolProperty(kOptProtectionBooleans, 0x00800000, true, false);
  }
}

// Switching off clears both halves, so the flag goes back to undeclared instead of to an explicit
// false.
void TEscherOPTRecord::Set_Grayscale(bool value) {
  if (value)
    SetBoolProperty(0x013F, 0x00040004, true, false);
  else
    SetBoolProperty(0x013F, 0xFFFBFFFB, false, true);
}

// Uses bit 1 of the option that Set_Grayscale also writes. The masks leave the other flag alone,
// so with both on those bits read 0x00060006.
void TEscherOPTRecord::Set_BiLevel(bool value) {
  if (value)
    SetBoolProperty(0x013F, 0x00020002, true, false);
  else
    SetBoolProperty(0x013F, 0xFFFDFFFD, false, true);
}

int64_t TEscherOPTRecord::Get_TransparentColor() const {
  const uint32_t color = GetUInt(0x0107, 0xFFFFFFFFu);
  // The 64-bit result keeps -1 apart from real colours, which stay positive even with the top bit
  // set.
  return color == 0xFFFFFFFFu ? -1 : int64_t{color};
}

TCropArea TEscherOPTRecord::Get_CropArea() const {
  TCropArea crop = TCropArea::Create();
  crop.CropFromTop = GetInt(0x0100, 0);
  crop.CropFromBottom = GetInt(0x0101, 0);
  crop.CropFromLeft = GetInt(0x0102, 0);
  crop.CropFromRight = GetInt(0x0103, 0);
  return crop;
}

void TEscherOPTRecord::Set_CropArea(const TCropArea& crop) {
  // With no cropping the four options are dropped together. Otherwise a side that is zero is
  // removed on its own, as 0 is the default passed below and the one Get_CropArea assumes.
  if (crop.IsNull()) {
    RemoveProperties(0x0100, 0x0103);
    return;
  }
  SetIntProperty(0x0100, crop.CropFromTop, 0);
  SetIntProperty(0x0101, crop.CropFromBottom, 0);
  SetIntProperty(0x0102, crop.CropFromLeft, 0);
  SetIntProperty(0x0103, crop.CropFromRight, 0);
}

}  // namespace vl::xls
