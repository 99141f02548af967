#include "SheetList.h"

#include "BitOps.h"
#include "ExcelString.h"
#include "StrOps.h"
#include "WbMessages.h"
#include "WbStrings.h"

namespace vl::xls {

TBoundSheetRecord::TBoundSheetRecord(int32_t options, int64_t offset, const UnicodeString& name)
    : TxBaseRecord(kId, TBytes(6, 0)) {
  SetOffset(offset);
  SetWord(4, options);
  Set_SheetName(name);
}

UnicodeString TBoundSheetRecord::Get_SheetName() const {
  // An 8-bit character count, the options byte, then the characters, which may go on into CONTINUE records.
  TxBaseRecord* record = const_cast<TBoundSheetRecord*>(this);
  int32_t position = 8;
  uint8_t options = Data().at(7), current = options;
  UnicodeString name;
  StrOps::ReadStr(record, position, name, Data().at(6), options, current);
  return name;
}

void TBoundSheetRecord::Set_SheetName(const UnicodeString& name) {
  const TExcelString text = TExcelString::Create(nullptr, 1, name);
  TBytes body(Data().begin(), Data().begin() + 6);
  body.resize(6 + static_cast<size_t>(text.TotalSize()));
  text.CopyToPtr(body, 6);
  Data() = std::move(body);
}

void TBoundSheetRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const {
  stream.WriteHeader(static_cast<uint16_t>(Id), static_cast<uint16_t>(Get_DataSize()));
  stream.WriteRaw(Data(), 0, 4);
  stream.Write(Data(), 4, Data().size() - 4);
}

void TBoundSheetRecord::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const {
  if (Get_OptionFlags2() != 0) return;
  stream.WriteByte(0x85);
  stream.WriteByte(0);
  stream.WriteString8(Get_SheetName());
}

TXlsSheetVisible TBoundSheetRecordList::GetSheetVisible(int32_t index) const {
  switch (Get_Item(index)->Get_OptionFlags1() & 3) {
    case 1: return TXlsSheetVisible::svHidden;
    case 2: return TXlsSheetVisible::svVeryHidden;
    default: return TXlsSheetVisible::svVisible;
  }
}

void TBoundSheetRecordList::SetSheetVisible(int32_t index, TXlsSheetVisible visible) {
  TBoundSheetRecord* record = Get_Item(index);
  const uint8_t bits = visible == TXlsSheetVisible::svHidden ? 1 : visible == TXlsSheetVisible::svVeryHidden ? 2 : 0;
  record->Set_OptionFlags1(static_cast<uint8_t>((record->Get_OptionFlags1() & ~3) | bits));
}

UnicodeString TSheetNameList::Key(const UnicodeString& name) { return String_ToUpper(name, false); }

void TSheetNameList::Add(const TBoundSheetRecordList* list, int32_t first, const UnicodeString& name,
                         int32_t position) {
  if (names_.count(Key(name))) XlsMessages::ThrowException(XlsErr::xeDuplicateSheetName, {name});
  FixSheetPos(list, first, 1);
  names_[Key(name)] = position;
}

UnicodeString TSheetNameList::MakeValidSheetName(const UnicodeString& text) {
  UnicodeString name = text.substr(0, 31);
  for (char16_t& c : name) {
    if (c == u'/' || c == u'\\' || c == u'?' || c == u'[' || c == u']' || c == u'*') c = u'_';
    else if (c == u':') c = u'.';
  }
  if (name.empty()) return u" ";
  if (name.back() == u'\'') name.back() = u'_';
  return name;
}

UnicodeString TSheetNameList::AddUniqueName(const TBoundSheetRecordList* list, int32_t index,
                                            const UnicodeString& base, int32_t position) {
  int64_t n = Count() + 1;
  UnicodeString candidate;
  do candidate = base + UTF8ToString(std::to_string(n++));
  while (names_.count(Key(candidate)));
  Add(list, index, candidate, position);
  return candidate;
}

void TSheetNameList::DeleteSheet(const UnicodeString& name, const TBoundSheetRecordList* list, int32_t index) {
  names_.erase(Key(name));
  FixSheetPos(list, index + 1, -1);
}

void TSheetNameList::FixSheetPos(const TBoundSheetRecordList* list, int32_t first, int32_t delta) {
  if (!list) return;
  for (int32_t i = first; i < list->Get_Count(); ++i) {
    const auto found = names_.find(Key(list->GetSheetName(i)));
    if (found != names_.end()) found->second += delta;
  }
}

void TSheetNameList::Rename(const UnicodeString& old_name, const UnicodeString& new_name) {
  if (old_name == new_name) return;
  const auto old_entry = names_.find(Key(old_name));
  if (old_entry == names_.end()) XlsMessages::ThrowException(XlsErr::xeInternalError);
  if (names_.count(Key(new_name))) XlsMessages::ThrowException(XlsErr::xeDuplicateSheetName, {new_name});
  const int32_t position = old_entry->second;
  names_.erase(old_entry);
  names_[Key(new_name)] = position;
}

int32_t TSheetNameList::GetSheet(const UnicodeString& name) const {
  const int32_t position = Get_Item(name);
  if (position < 0) TWbMessages::ThrowException(WbErr::feSheetNotFound, {name});
  return position;
}

int32_t TSheetNameList::Get_Item(const UnicodeString& name) const {
  const auto found = names_.find(Key(name));
  return found == names_.end() ? -1 : found->second;
}

void TBoundSheetList::AddFromFile(std::unique_ptr<TBoundSheetRecord> entry) {
  Names.Add(&Sheets, Get_Count(), entry->Get_SheetName(), Get_Count());
  Sheets.Add(std::move(entry));
}

void TBoundSheetList::InsertSheet(int32_t index, int32_t option_flags, const UnicodeString& base_name) {
  CheckTabId();
  if (!tab_ids_.empty()) {
    tab_ids_.insert(tab_ids_.begin() + index, ++highest_tab_id_);
    if (tab_ids_.size() > kMaxTabIds || highest_tab_id_ > kMaxTabId) {
      tab_ids_.clear();
      highest_tab_id_ = 0;
    }
  }
  const UnicodeString name = Names.AddUniqueName(&Sheets, index, base_name, index);
  Sheets.Insert(index, std::make_unique<TBoundSheetRecord>(option_flags, 0, name));
}

void TBoundSheetList::DeleteSheet(int32_t index) {
  CheckTabId();
  if (!tab_ids_.empty()) tab_ids_.erase(tab_ids_.begin() + index);
  Names.DeleteSheet(Sheets.GetSheetName(index), &Sheets, index);
  Sheets.Delete(index);
}

void TBoundSheetList::SetSheetName(int32_t index, const UnicodeString& name) {
  const UnicodeString valid = TSheetNameList::MakeValidSheetName(name);
  Names.Rename(Sheets.GetSheetName(index), valid);
  Sheets.SetSheetName(index, valid);
}

void TBoundSheetList::AddTabIdFromFile(const TBytes& body) {
  if (body.size() % 2 != 0) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  highest_tab_id_ = 0;
  tab_ids_.reserve(tab_ids_.size() + body.size() / 2);
  for (size_t at = 0; at < body.size(); at += 2) {
    const uint32_t id = BitOps::GetWord(body, at);
    if (id == 0) {
      tab_ids_.clear();
      highest_tab_id_ = 0;
      return;
    }
    tab_ids_.push_back(id);
    highest_tab_id_ = std::max(highest_tab_id_, id);
  }
}

void TBoundSheetList::AddTabIdFromFile(uint32_t id) {
  tab_ids_.push_back(id);
  highest_tab_id_ = std::max(highest_tab_id_, id);
}

void TBoundSheetList::CheckTabId() {
  if (tab_ids_.size() != static_cast<size_t>(Get_Count())) tab_ids_.clear();
}

uint32_t TBoundSheetList::GetTabId(int32_t index) {
  CheckTabId();
  return static_cast<size_t>(index) < tab_ids_.size() ? tab_ids_[static_cast<size_t>(index)]
                                                       : static_cast<uint32_t>(index) + 1;
}

bool TBoundSheetList::TabIdsSaved() const {
  return !tab_ids_.empty() && tab_ids_.size() <= kMaxTabIds && tab_ids_.size() == static_cast<size_t>(Get_Count());
}

int64_t TBoundSheetList::TabIdsTotalSize() const {
  return TabIdsSaved() ? 4 + 2 * static_cast<int64_t>(tab_ids_.size()) : 0;
}

void TBoundSheetList::SaveTabIds(IDataStream& stream) const {
  if (!TabIdsSaved()) return;
  stream.WriteHeader(kTabIdId, static_cast<uint16_t>(2 * tab_ids_.size()));
  for (const uint32_t id : tab_ids_) stream.Write16(static_cast<uint16_t>(id));
}

void TBoundSheetList::CheckSheet(int32_t sheet) const {
  if (sheet < 0 || sheet >= Get_Count())
    XlsMessages::ThrowException(XlsErr::xeInvalidSheetNumber, {sheet, 0, Get_Count() - 1});
}

int64_t TBoundSheetList::TotalRangeSize(int32_t sheet) const {
  CheckSheet(sheet);
  return Sheets.Get_Item(sheet)->TotalSize();
}

void TBoundSheetList::SaveRangeToStream(IDataStream& stream, TSaveData& save, int32_t sheet) const {
  CheckSheet(sheet);
  Sheets.Get_Item(sheet)->SaveToStream(stream, save, 0);
}

}  // namespace vl::xls
