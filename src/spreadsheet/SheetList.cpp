#include "SheetList.h"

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

}  // namespace vl::xls
