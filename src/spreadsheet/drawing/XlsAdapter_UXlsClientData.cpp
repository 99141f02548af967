#include "XlsAdapter_UXlsClientData.h"

#include <algorithm>
#include <cmath>

#include "KV_SysExceptions.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

[[noreturn]] void RaiseObjInvalid() { XlsMessages::ThrowException(XlsErr::xeExcelInvalid); }

void Require(uint64_t end, size_t size) {
  if (end > size) RaiseObjInvalid();
}

// The place of each code in an OBJ record; -1 for codes that take the order they come in.
int32_t Rank(uint16_t code) {
  static const int8_t ranks[] = {-1, -1, -1, -1, 8, -1, 1, 2, 3, 9, 4, 5, 6, 7, 11, 17, 15, 14, 12, 16, 10, 0};
  return code < std::size(ranks) ? ranks[code] : -1;
}

bool GoesAfter(uint16_t added, uint16_t existing) {
  if (added == ft::ftEnd) return true;
  if (existing == ft::ftEnd) return false;
  if (Rank(added) < 0) return false;
  if (Rank(existing) < 0) return true;
  return Rank(existing) < Rank(added);
}

void AppendWord(TBytes& out, int64_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void SetBool(TBytes& bytes, size_t offset, uint16_t mask, bool on) {
  const uint16_t value = BitOps::GetWord(bytes, offset);
  BitOps::SetWord(bytes, offset, on ? value | mask : value & ~mask);
}

TBytes Hex(std::initializer_list<uint8_t> bytes) { return TBytes(bytes); }

// ftCmo of a template: type, id 1, flags and 12 zero bytes.
TBytes Cmo(uint16_t type, uint16_t flags) {
  TBytes bytes = {0x15, 0x00, 0x12, 0x00};
  AppendWord(bytes, type);
  AppendWord(bytes, 1);
  AppendWord(bytes, flags);
  bytes.resize(bytes.size() + 12, 0);
  return bytes;
}

TBytes Sub(uint16_t code, const TBytes& data) {
  TBytes bytes;
  AppendWord(bytes, code);
  AppendWord(bytes, int64_t(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

TBytes Template(uint16_t type, uint16_t flags, std::initializer_list<TBytes> rest) {
  TBytes bytes = Cmo(type, flags);
  for (const TBytes& part : rest) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

const TBytes kEnd = {0, 0, 0, 0};

TBytes SpinnerSbs() { return Sub(ft::ftSbs, Hex({0, 0, 0, 0, 0, 0, 0, 0, 0x64, 0, 1, 0, 1, 0, 0, 0, 0x10, 0, 1, 0})); }
TBytes ListSbs() { return Sub(ft::ftSbs, Hex({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0x10, 0, 1, 0})); }
TBytes Lbs(std::initializer_list<uint8_t> rest) {
  TBytes bytes = {0x13, 0x00, 0xEE, 0x1F};
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

}  // namespace

// TxObjSubrecord

void TxObjSubrecord::SetBoolWord(size_t offset, uint16_t mask, bool on) { SetBool(Bytes, offset, mask, on); }

void TxObjSubrecord::FixValues(double list_box_height) {
  if (Get_SubrecordType() != ft::ftSbs || Bytes.size() < 24) return;
  if (GetWord(10) > 0x7FFF) SetWord(10, 0);
  const int32_t minimum = GetWord(10);
  if (GetWord(12) < minimum) SetWord(12, minimum);
  if (GetWord(12) > 0x7FFF) SetWord(12, 0x7FFF);
  const int32_t maximum = GetWord(12);
  if (GetWord(8) < minimum) SetWord(8, minimum);
  if (GetWord(8) > maximum) SetWord(8, maximum);
  if (list_box_height > 0) SetWord(16, static_cast<int64_t>(std::floor(list_box_height / 193)) & 0xFFFF);
}

void TxObjSubrecord::SaveTo(TBytes& out, const TSaveData& save, int32_t) const {
  if (Get_SubrecordType() == ft::ftSbs) {
    TxObjSubrecord fixed(Bytes);
    fixed.FixValues(save.ListBoxHeight);
    out.insert(out.end(), fixed.Bytes.begin(), fixed.Bytes.end());
    return;
  }
  out.insert(out.end(), Bytes.begin(), Bytes.end());
}

// TFmlaObjSubrecord

TBytes TFmlaObjSubrecord::BeforeAt(int32_t) const { return Before; }

void TFmlaObjSubrecord::WriteFormulas(TBytes& out) const {
  Formula.WriteTo(out);
  out.insert(out.end(), After.begin(), After.end());
}

void TFmlaObjSubrecord::SaveTo(TBytes& out, const TSaveData&, int32_t offset) const {
  AppendWord(out, Code);
  const TBytes before = BeforeAt(offset);
  out.insert(out.end(), before.begin(), before.end());
  WriteFormulas(out);
}

int32_t TFmlaObjSubrecord::TotalSize() const {
  TBytes out;
  SaveTo(out, TSaveData(), 0);
  return static_cast<int32_t>(out.size());
}

void TFmlaObjSubrecord::InsertRows(int32_t first, int32_t count, int32_t left, int32_t right) {
  Formula.Tokens.InsertRows(first, count, left, right);
}
void TFmlaObjSubrecord::InsertColumns(int32_t first, int32_t count, int32_t top, int32_t bottom) {
  Formula.Tokens.InsertColumns(first, count, top, bottom);
}
void TFmlaObjSubrecord::MoveRange(const TXlsCellRange& range, int32_t row_offset, int32_t col_offset) {
  Formula.Tokens.MoveRange(range, row_offset, col_offset);
}

TCellAddress TFmlaObjSubrecord::Address(const IDrawingWorkbook* workbook) const { return Formula.Address(workbook); }
TObjCellRange TFmlaObjSubrecord::Range(const IDrawingWorkbook* workbook) const { return Formula.Range(workbook); }

void TFmlaObjSubrecord::SetAfterWord(size_t offset, int64_t value) {
  BitOps::SetWord(After, offset, value);
}
void TFmlaObjSubrecord::SetAfterBoolWord(size_t offset, uint16_t mask, bool on) {
  SetBool(After, offset, mask, on);
}

bool TFmlaObjSubrecord::IsAutoFilter() const {
  return Code == ft::ftLbsData && After.size() > 5 && (After[4] & 1) && After[5] == 3;
}
bool TFmlaObjSubrecord::IsSpecialDropdown() const {
  return Code == ft::ftLbsData && After.size() > 5 && (After[4] & 1) && After[5] != 0;
}

TBytes TLbsDataSubrecord::BeforeAt(int32_t offset) const {
  TBytes before = Before;
  if (before.size() >= 2) BitOps::SetWord(before, 0, (0x201C - offset) & 0xFFFF);
  return before;
}

// TPicFmlaObjSubrecord

void TPicFmlaObjSubrecord::WriteFormulas(TBytes& out) const {
  Formula.WriteTo(out);
  out.insert(out.end(), After.begin(), After.end());
  if (LinkedCell) LinkedCell->WriteTo(out);
  if (ListFill) ListFill->WriteTo(out);
}

TBytes TPicFmlaObjSubrecord::BeforeAt(int32_t) const {
  TBytes before = Before;
  TBytes formulas;
  WriteFormulas(formulas);
  if (before.size() >= 2) BitOps::SetWord(before, 0, int64_t(formulas.size()) & 0xFFFF);
  return before;
}

int32_t TPicFmlaObjSubrecord::TotalSize() const {
  TBytes formulas;
  WriteFormulas(formulas);
  return static_cast<int32_t>(2 + Before.size() + formulas.size());
}

bool TPicFmlaObjSubrecord::HasExternRefs(const IDrawingWorkbook* workbook) const {
  return TFmlaObjSubrecord::HasExternRefs(workbook) || (LinkedCell && LinkedCell->Tokens.HasExternRefs(workbook)) ||
         (ListFill && ListFill->Tokens.HasExternRefs(workbook));
}

void TPicFmlaObjSubrecord::VisitNames(const TObjNameVisitor& visitor) {
  TFmlaObjSubrecord::VisitNames(visitor);
  if (LinkedCell) LinkedCell->Tokens.VisitNames(visitor);
  if (ListFill) ListFill->Tokens.VisitNames(visitor);
}

bool TPicFmlaObjSubrecord::IsCamera() const {
  const TObjTokenList& tokens = Formula.Tokens;
  return !tokens.IsRaw() && tokens.Tokens().size() == 1 && tokens.Tokens()[0].Kind != TObjTokenKind::Table;
}

TCellAddress TPicFmlaObjSubrecord::Address(const IDrawingWorkbook* workbook) const {
  return LinkedCell ? LinkedCell->Address(workbook) : TCellAddress::Empty();
}

TObjCellRange TPicFmlaObjSubrecord::Range(const IDrawingWorkbook* workbook) const {
  if (IsCamera()) return Formula.Range(workbook);
  return ListFill ? ListFill->Range(workbook) : TObjCellRange();
}

// TObjRecord

TObjRecord::TObjRecord(const TBytes& data) {
  const size_t size = data.size();
  for (size_t a = 0; a < size;) {
    Require(uint64_t{a} + 2, size);
    const uint16_t code = BitOps::GetWord(data, a);
    if (code == ft::ftEnd) {
      Add(std::make_unique<TxObjSubrecord>(TBytes(data.begin() + ptrdiff_t(a), data.end())));
      return;
    }
    Require(uint64_t{a} + 4, size);
    const uint16_t cb = BitOps::GetWord(data, a + 2);
    const uint64_t end = uint64_t{a} + cb + 4;
    if (code == ft::ftMacro || code == ft::ftSbsFmla || code == ft::ftCblsFmla) {
      size_t pos = a + 2;
      Add(std::make_unique<TFmlaObjSubrecord>(code, TObjFormula::Read(data, pos)));
      a = pos;
      continue;
    }
    if (code == ft::ftPictFmla) {
      size_t pos = a + 4;
      auto picture = std::make_unique<TPicFmlaObjSubrecord>(code, TObjFormula::Read(data, pos),
                                                            TBytes(data.begin() + ptrdiff_t(a + 2), data.begin() + ptrdiff_t(a + 4)));
      uint64_t rest = picture->Formula.IsTable() ? 4 : 0;
      const TxObjSubrecord* pio = recx(ft::ftPioGrbit);
      const uint16_t flags = pio && pio->Bytes.size() >= 6 ? pio->GetWord(4) : 0;
      if (flags & 0x20) rest += 4;
      if (flags & 0x10) {
        Require(uint64_t{pos} + rest + 4, size);
        rest += 4 + uint64_t{BitOps::GetCardinal(data, pos + rest)};
      }
      Require(uint64_t{pos} + rest, size);
      picture->After = TBytes(data.begin() + ptrdiff_t(pos), data.begin() + ptrdiff_t(pos + rest));
      pos += rest;
      if (flags & 0x10) {
        picture->LinkedCell = TObjFormula::Read(data, pos);
        picture->ListFill = TObjFormula::Read(data, pos);
      }
      Require(end, size);
      Require(pos, size_t(end));
      Add(std::move(picture));
      a = size_t(end);
      continue;
    }
    if (code == ft::ftLbsData) {
      size_t pos = a + 4;
      TObjFormula formula = TObjFormula::Read(data, pos);
      auto list = std::make_unique<TLbsDataSubrecord>(code, std::move(formula),
                                                      TBytes(data.begin() + ptrdiff_t(a + 2), data.begin() + ptrdiff_t(a + 4)),
                                                      TBytes(data.begin() + ptrdiff_t(pos), data.end()));
      Add(std::move(list));
      return;
    }
    Require(end, size);
    TBytes bytes(data.begin() + ptrdiff_t(a), data.begin() + ptrdiff_t(end));
    // Reserved bytes after type, id and flags.
    if (code == ft::ftCmo && cb > 6) std::fill(bytes.begin() + 10, bytes.end(), 0);
    Add(std::make_unique<TxObjSubrecord>(std::move(bytes)));
    a = size_t(end);
  }
}

int32_t TObjRecord::IndexOf(uint16_t code) const {
  for (size_t i = 0; i < subrecords_.size(); ++i)
    if (subrecords_[i]->Get_SubrecordType() == code) return static_cast<int32_t>(i);
  return -1;
}

TObjSubrecord* TObjRecord::rec(uint16_t code) const {
  const int32_t index = IndexOf(code);
  return index < 0 ? nullptr : subrecords_[size_t(index)].get();
}

void TObjRecord::Add(std::unique_ptr<TObjSubrecord> subrecord) {
  const uint16_t code = subrecord->Get_SubrecordType();
  if (IndexOf(code) >= 0) throw EAssertionFailed(u"Assertion failure (XlsAdapter_UXlsClientData.TObjRecord, line 523)");
  size_t index = 0;
  while (index < subrecords_.size() && GoesAfter(code, subrecords_[index]->Get_SubrecordType())) ++index;
  subrecords_.insert(subrecords_.begin() + ptrdiff_t(index), std::move(subrecord));
}

TxObjSubrecord& TObjRecord::Cmo() const {
  TxObjSubrecord* cmo = Get_cmo();
  if (!cmo) XlsMessages::ThrowException(XlsErr::xeInternalError);
  return *cmo;
}

std::unique_ptr<TBaseRecord> TObjRecord::DoCopyTo(const TSheetInfo*) const {
  auto copy = std::make_unique<TObjRecord>();
  for (const auto& subrecord : subrecords_) copy->subrecords_.push_back(subrecord->Clone());
  return copy;
}

TBytes TObjRecord::SaveData(const TSaveData& save) const {
  TBytes data;
  for (const auto& subrecord : subrecords_) subrecord->SaveTo(data, save, static_cast<int32_t>(data.size()));
  return data;
}

int32_t TObjRecord::TotalSizeNoHeaders() const {
  int64_t size = 0;
  for (const auto& subrecord : subrecords_) size += subrecord->TotalSize();
  return static_cast<int32_t>(size);
}

void TObjRecord::SaveToStream(IDataStream& stream, TSaveData& save, int32_t) const {
  const TBytes data = SaveData(save);
  if (data.size() > 0xFFFF) XlsMessages::ThrowException(XlsErr::xeInternalError);
  stream.WriteHeader(ObjRecordId, static_cast<uint16_t>(data.size()));
  stream.Write(data, 0, data.size());
}

bool TObjRecord::Get_IsActiveX() const {
  const TxObjSubrecord* pio = recx(ft::ftPioGrbit);
  return Get_HasPictFormula() && pio && (pio->GetWord(4) & 0x10);
}

bool TObjRecord::Get_IsAutoPic() const {
  if (!Get_HasPictFormula()) return true;
  const TxObjSubrecord* pio = recx(ft::ftPioGrbit);
  return pio && (pio->GetWord(4) & 0x01);
}

bool TObjRecord::Get_IsCamera() const {
  const TxObjSubrecord* pio = recx(ft::ftPioGrbit);
  const TPicFmlaObjSubrecord* picture = recpf();
  return pio && (pio->GetWord(4) & 0x12) == 0 && picture && picture->IsCamera();
}

bool TObjRecord::IsAutoFilter() const {
  const TFmlaObjSubrecord* list = recf(ft::ftLbsData);
  return list && list->IsAutoFilter();
}

bool TObjRecord::IsSpecialDropdown() const {
  const TFmlaObjSubrecord* list = recf(ft::ftLbsData);
  return list && list->IsSpecialDropdown();
}

int32_t TObjRecord::GetCheckbox() const {
  const TxObjSubrecord* data = recx(ft::ftCblsData);
  if (!data) return 2;
  const uint16_t value = data->GetWord(4);
  return value <= 1 ? value : 2;
}

bool TObjRecord::SetCheckbox(int32_t state) {
  TxObjSubrecord* data = recx(ft::ftCblsData);
  if (!data) return false;
  const uint16_t value = state == 0 || state == 1 ? uint16_t(state) : 2;
  const bool changed = data->GetWord(4) != value;
  data->SetWord(4, value);
  return changed;
}

bool TObjRecord::Get_Obj3D() const {
  if (const TxObjSubrecord* cbls = recx(ft::ftCblsData)) return !(cbls->GetWord(10) & 0x01);
  if (const TxObjSubrecord* gbo = recx(ft::ftGboData)) return !(gbo->GetWord(8) & 0x01);
  if (const TFmlaObjSubrecord* lbs = recf(ft::ftLbsData)) return !(lbs->GetAfterWord(4) & 0x08);
  if (const TxObjSubrecord* sbs = recx(ft::ftSbs)) return !(sbs->Bytes.at(22) & 0x08);
  return true;
}

void TObjRecord::Set_Obj3D(bool value) {
  if (TxObjSubrecord* cbls = recx(ft::ftCblsData)) cbls->SetBoolWord(10, 0x01, !value);
  if (TxObjSubrecord* gbo = recx(ft::ftGboData)) gbo->SetBoolWord(8, 0x01, !value);
  if (TFmlaObjSubrecord* lbs = recf(ft::ftLbsData)) lbs->SetAfterBoolWord(4, 0x08, !value);
  if (TxObjSubrecord* sbs = recx(ft::ftSbs)) sbs->SetBoolWord(22, 0x08, !value);
}

void TObjRecord::SetObjectFormula(uint16_t code, TObjTokenList tokens) {
  if (TFmlaObjSubrecord* existing = recf(code)) {
    existing->Formula.Tokens = std::move(tokens);
    return;
  }
  TObjFormula formula(std::move(tokens));
  if (code == ft::ftPictFmla)
    Add(std::make_unique<TPicFmlaObjSubrecord>(code, std::move(formula), TBytes{0, 0}));
  else if (code == ft::ftLbsData)
    Add(std::make_unique<TLbsDataSubrecord>(code, std::move(formula), TBytes{0xEE, 0x1F},
                                            TBytes{0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 8, 0, 0, 0}));
  else
    Add(std::make_unique<TFmlaObjSubrecord>(code, std::move(formula)));
}

void TObjRecord::RemoveFmla(uint16_t code) {
  const int32_t index = IndexOf(code);
  auto* formula = index < 0 ? nullptr : dynamic_cast<TFmlaObjSubrecord*>(subrecords_[size_t(index)].get());
  if (!formula) return;
  if (formula->Before.empty() && formula->After.empty()) subrecords_.erase(subrecords_.begin() + index);
  else formula->Formula = TObjFormula();
}

void TObjRecord::SetPictFormula(TObjTokenList tokens, bool is_range) {
  TPicFmlaObjSubrecord* picture = recpf();
  if (!picture) return;
  std::optional<TObjFormula>& target = is_range ? picture->ListFill : picture->LinkedCell;
  if (target) target->Tokens = std::move(tokens);
}

void TObjRecord::RemovePictFmla(bool is_range) { SetPictFormula(TObjTokenList(), is_range); }

void TObjRecord::AddPicFmla(const UnicodeString& class_name, std::optional<TObjFormula> list_fill,
                            std::optional<TObjFormula> linked_cell) {
  TBytes extra;
  if (!class_name.empty()) {
    if (class_name.size() >= 256) XlsMessages::ThrowException(XlsErr::xeInvalidString);
    const bool wide = std::any_of(class_name.begin(), class_name.end(), [](char16_t c) { return c > 0xFF; });
    const size_t s = 2 + class_name.size() * (wide ? 2 : 1);
    if (s >= 256) XlsMessages::ThrowException(XlsErr::xeInternalError);
    extra = {0x03, uint8_t(s), 0x00, uint8_t(wide ? 1 : 0)};
    for (char16_t c : class_name) {
      extra.push_back(uint8_t(c));
      if (wide) extra.push_back(uint8_t(c >> 8));
    }
    extra.resize((s + 3) % 2 ? s + 4 : s + 3, 0);
  }
  auto picture = std::make_unique<TPicFmlaObjSubrecord>(
      ft::ftPictFmla, TObjFormula(TObjTokenList({TObjToken::TableRef(0, 0)}), std::move(extra)), TBytes{0, 0}, TBytes(12));
  picture->LinkedCell = linked_cell ? std::move(linked_cell) : TObjFormula();
  picture->ListFill = list_fill ? std::move(list_fill) : TObjFormula();
  Add(std::move(picture));
}

void TObjRecord::AddPicFmlaCamera(TObjFormula formula) {
  Add(std::make_unique<TPicFmlaObjSubrecord>(ft::ftPictFmla, std::move(formula), TBytes{0, 0}));
}

bool TObjRecord::ObjsHaveExternRefs(const IDrawingWorkbook* workbook) const {
  return std::any_of(subrecords_.begin(), subrecords_.end(), [&](const auto& s) { return s->HasExternRefs(workbook); });
}

void TObjRecord::InsertRows(int32_t first, int32_t count, int32_t left, int32_t right) {
  for (const auto& subrecord : subrecords_) subrecord->InsertRows(first, count, left, right);
}
void TObjRecord::InsertColumns(int32_t first, int32_t count, int32_t top, int32_t bottom) {
  for (const auto& subrecord : subrecords_) subrecord->InsertColumns(first, count, top, bottom);
}
void TObjRecord::MoveRange(const TXlsCellRange& range, int32_t row_offset, int32_t col_offset) {
  for (const auto& subrecord : subrecords_) subrecord->MoveRange(range, row_offset, col_offset);
}
void TObjRecord::VisitNames(const TObjNameVisitor& visitor) {
  for (const auto& subrecord : subrecords_) subrecord->VisitNames(visitor);
}

// TObjChart

std::unique_ptr<TObjChart> TObjChart::Load(IObjRecordLoader& loader) {
  constexpr int32_t Bof = 0x0809, Eof = 0x000A;
  auto chart = std::make_unique<TObjChart>();
  int32_t depth = 0;
  do {
    TRawRecord record{};
    if (!loader.NextRecord(record.Id, record.Data)) RaiseObjInvalid();
    if (record.Id == Bof) ++depth;
    else if (record.Id == Eof) --depth;
    if (chart->records_.empty() && record.Id != Bof) RaiseObjInvalid();
    chart->records_.push_back(std::move(record));
  } while (depth > 0);
  return chart;
}

std::unique_ptr<TObjChart> TObjChart::FromXlsx(std::shared_ptr<void> chart_space) {
  auto chart = std::make_unique<TObjChart>();
  chart->xlsx_ = chart_space ? std::move(chart_space) : std::make_shared<int>(0);
  return chart;
}

void TObjChart::SaveToStream(IDataStream& stream) const {
  for (const TRawRecord& record : records_) {
    stream.WriteHeader(static_cast<uint16_t>(record.Id), static_cast<uint16_t>(record.Data.size()));
    stream.Write(record.Data, 0, record.Data.size());
  }
}

int64_t TObjChart::TotalSize() const {
  int64_t size = 0;
  for (const TRawRecord& record : records_) size += 4 + int64_t(record.Data.size());
  return size;
}

// TMsObj

std::unique_ptr<TMsObj> TMsObj::CreateEmpty(int32_t& id_counter, const TBytes& template_bytes, const TMsObjFlags* flags,
                                            bool with_fill_and_line) {
  TBytes bytes = template_bytes;
  if (flags) {
    SetBool(bytes, 8, 0x0001, flags->Lock);
    SetBool(bytes, 8, 0x0004, flags->DefaultSize);
    SetBool(bytes, 8, 0x0008, flags->Published);
    SetBool(bytes, 8, 0x0010, flags->Print);
    SetBool(bytes, 8, 0x0080, flags->Disabled);
    if (with_fill_and_line) {
      SetBool(bytes, 8, 0x2000, flags->AutoFill);
      SetBool(bytes, 8, 0x4000, flags->AutoLine);
    }
  }
  auto object = std::make_unique<TMsObj>();
  object->obj_ = std::make_unique<TObjRecord>(bytes);
  object->ArrangeId(id_counter);
  return object;
}

std::unique_ptr<TMsObj> TMsObj::CreateEmptyImg(int32_t& id_counter, const TMsObjFlags* flags) {
  return CreateEmpty(id_counter, Template(0x08, 0x6011, {Sub(ft::ftCf, {0xFF, 0xFF}), Sub(ft::ftPioGrbit, {1, 0}), kEnd}),
                     flags, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyShape(int32_t& id_counter, const TMsObjFlags* flags, bool with_fill_and_line) {
  return CreateEmpty(id_counter, Template(0x1E, 0x6011, {kEnd}), flags, with_fill_and_line);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyGroup(int32_t& id_counter, const TMsObjFlags* flags, bool with_fill_and_line) {
  return CreateEmpty(id_counter, Template(0x00, 0x6011, {Sub(ft::ftGmo, {0, 0}), kEnd}), flags, with_fill_and_line);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyNote(int32_t& id_counter, const TMsObjFlags* flags, bool with_fill_and_line) {
  return CreateEmpty(id_counter,
                     Template(0x19, 0x4011,
                              {Sub(ft::ftNts, {0x00, 0x12, 0x23, 0x8C, 0x6C, 0x50, 0x8B, 0x4D, 0xA8, 0xC5, 0x7B, 0x64, 0xFF,
                                               0xA8, 0xC5, 0xA3, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}),
                               kEnd}),
                     flags, with_fill_and_line);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyChart(int32_t& id_counter, const TMsObjFlags* flags, bool with_fill_and_line,
                                                 std::shared_ptr<void> chart_space) {
  std::unique_ptr<TMsObj> object = CreateEmpty(id_counter, Template(0x05, 0x4011, {kEnd}), flags, with_fill_and_line);
  object->chart_ = TObjChart::FromXlsx(std::move(chart_space));
  return object;
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyAutoFilter(int32_t& id_counter) {
  return CreateEmpty(id_counter,
                     Template(0x14, 0x2101,
                              {Sub(ft::ftSbs, {0, 0, 0, 0, 0, 0, 0, 0, 0x64, 0, 1, 0, 0x0A, 0, 0, 0, 0x10, 0, 1, 0}),
                               Lbs({0, 0, 0, 0, 4, 0, 1, 3, 0, 0, 2, 0, 8, 0, 0x6C, 0, 0, 0, 0, 0})}),
                     nullptr, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyCheckbox(int32_t& id_counter, const TMsObjFlags* flags) {
  return CreateEmpty(id_counter,
                     Template(0x0B, 0x0011, {Sub(ft::ftCbls, TBytes(12)), Sub(ft::ftCblsData, {0, 0, 0, 0, 0, 0, 3, 0}), kEnd}),
                     flags, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyRadioButton(int32_t& id_counter, const TMsObjFlags* flags) {
  return CreateEmpty(id_counter,
                     Template(0x0C, 0x0011,
                              {Sub(ft::ftCbls, TBytes(12)), Sub(ft::ftRbo, TBytes(6)),
                               Sub(ft::ftCblsData, {0, 0, 0, 0, 0, 0, 3, 0}), Sub(ft::ftRboData, TBytes(4)), kEnd}),
                     flags, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyGroupBox(int32_t& id_counter, const TMsObjFlags* flags) {
  return CreateEmpty(id_counter, Template(0x13, 0x0011, {Sub(ft::ftGboData, TBytes(6)), kEnd}), flags, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyButton(int32_t& id_counter, const TMsObjFlags* flags) {
  return CreateEmpty(id_counter, Template(0x07, 0x4001, {kEnd}), flags, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyComboBox(int32_t& id_counter, const TMsObjFlags* flags) {
  return CreateEmpty(id_counter,
                     Template(0x14, 0x0011, {ListSbs(), Lbs({0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0})}),
                     flags, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyListBox(int32_t& id_counter, const TMsObjFlags* flags) {
  return CreateEmpty(id_counter, Template(0x12, 0x0011, {ListSbs(), Lbs({0, 0, 0, 0, 0, 0, 8, 0, 0, 0})}), flags, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyLabel(int32_t& id_counter, const TMsObjFlags* flags) {
  return CreateEmpty(id_counter, Template(0x0E, 0x0011, {kEnd}), flags, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptySpinner(int32_t& id_counter, const TMsObjFlags* flags) {
  return CreateEmpty(id_counter, Template(0x10, 0x0011, {SpinnerSbs(), kEnd}), flags, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyScrollBar(int32_t& id_counter, const TMsObjFlags* flags) {
  return CreateEmpty(id_counter, Template(0x11, 0x0011, {SpinnerSbs(), kEnd}), flags, false);
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyActiveX(int32_t& id_counter, const TMsObjFlags* flags,
                                                   const UnicodeString& class_name, std::optional<TObjFormula> list_fill,
                                                   std::optional<TObjFormula> linked_cell) {
  std::unique_ptr<TMsObj> object = CreateEmpty(
      id_counter, Template(0x08, 0x2015, {Sub(ft::ftCf, {2, 0}), Sub(ft::ftPioGrbit, {0x31, 0}), kEnd}), flags, false);
  object->obj_->AddPicFmla(class_name, std::move(list_fill), std::move(linked_cell));
  return object;
}
std::unique_ptr<TMsObj> TMsObj::CreateEmptyCamera(int32_t& id_counter, const TMsObjFlags* flags, TObjFormula range) {
  std::unique_ptr<TMsObj> object = CreateEmpty(
      id_counter, Template(0x08, 0x6011, {Sub(ft::ftCf, {0xFF, 0xFF}), Sub(ft::ftPioGrbit, {0, 0}), kEnd}), flags, false);
  object->obj_->AddPicFmlaCamera(std::move(range));
  return object;
}

void TMsObj::ArrangeId(int32_t& id_counter) {
  if (id_counter == INT32_MAX) throw EIntOverflow(u"Arithmetic overflow");
  ++id_counter;
  SetId(id_counter);
}

void TMsObj::Clear() {
  Continuations.reset();
  obj_.reset();
  chart_.reset();
  extra_.reset();
}

std::unique_ptr<TBaseClientData> TMsObj::DoCopyTo(const TSheetInfo* info) const {
  if (Get_HasPictFormula()) XlsMessages::ThrowException(XlsErr::xeCopyOleObject);
  auto copy = std::make_unique<TMsObj>();
  if (obj_) copy->obj_.reset(static_cast<TObjRecord*>(obj_->DoCopyTo(info).release()));
  if (chart_) copy->chart_ = chart_->Clone();
  if (extra_) copy->extra_.reset(static_cast<TxBaseRecord*>(extra_->DoCopyTo(info).release()));
  copy->ExtensionText = ExtensionText;
  copy->ExtensionKind = ExtensionKind;
  return copy;
}

void TMsObj::LoadFromStream(IObjRecordLoader& loader, std::unique_ptr<TObjRecord> record) {
  constexpr int32_t ImData = 0x7F;
  Clear();
  if (record->Get_cmo() && record->Get_ObjType() == 0x05) {
    if (loader.PeekRecordId() < 0) RaiseObjInvalid();
    chart_ = TObjChart::Load(loader);
  } else if (record->Get_cmo() && record->Get_ObjType() == 0x08 && loader.PeekRecordId() == ImData) {
    int32_t id = 0;
    TBytes data;
    loader.NextRecord(id, data);
    extra_ = std::make_unique<TxBaseRecord>(id, std::move(data));
  }
  Continuations = std::move(record->Continuations);
  obj_ = std::move(record);
}

void TMsObj::SaveToStream(IDataStream& stream, TSaveData& save) const {
  if (!obj_) RaiseObjInvalid();
  obj_->SaveToStream(stream, save, 0);
  if (extra_) extra_->SaveToStream(stream, save, 0);
  if (chart_) chart_->SaveToStream(stream);
}

int64_t TMsObj::TotalSize() const {
  if (!obj_) RaiseObjInvalid();
  return obj_->TotalSize() + (extra_ ? extra_->TotalSize() : 0) + (chart_ ? chart_->TotalSize() : 0);
}

bool TMsObj::HasExternRefs(const IDrawingWorkbook* workbook) const {
  return obj_ && obj_->ObjsHaveExternRefs(workbook);
}

bool TMsObj::Get_IsFormControl() const {
  switch (Get_ObjType()) {
    case 0x07: case 0x0B: case 0x0C: case 0x0E: case 0x10: case 0x11: case 0x12: case 0x13: return true;
    case 0x14: return !Get_IsSpecialDropdown();
    default: return false;
  }
}

bool TMsObj::GetRbFirstInGroup() const {
  const TxObjSubrecord* data = obj_ ? obj_->recx(ft::ftRboData) : nullptr;
  return data && (data->GetWord(6) & 0x0001);
}
void TMsObj::SetRbFirstInGroup(bool value) {
  if (TxObjSubrecord* data = obj_ ? obj_->recx(ft::ftRboData) : nullptr) data->SetBoolWord(6, 0x0001, value);
}
int32_t TMsObj::GetRbNextId() const {
  const TxObjSubrecord* data = obj_ ? obj_->recx(ft::ftRboData) : nullptr;
  return data ? data->GetWord(4) : 0;
}
void TMsObj::SetRbNextId(int32_t id) {
  if (TxObjSubrecord* data = obj_ ? obj_->recx(ft::ftRboData) : nullptr) data->SetWord(4, id & 0xFFFF);
}

TSpinProperties TMsObj::GetSpinProps() const {
  const TxObjSubrecord* sbs = obj_ ? obj_->recx(ft::ftSbs) : nullptr;
  if (!sbs) return {};
  return {sbs->GetWord(10), sbs->GetWord(12), sbs->GetWord(14), sbs->GetWord(16), sbs->GetWord(20), sbs->GetWord(18) != 0};
}

void TMsObj::SetSpinProps(const TSpinProperties& value) {
  TxObjSubrecord* sbs = obj_ ? obj_->recx(ft::ftSbs) : nullptr;
  if (value.IsNull() || !sbs) return;
  sbs->SetWord(14, value.Incr & 0xFFFF);
  sbs->SetWord(16, value.Page & 0xFFFF);
  sbs->SetWord(18, value.Horizontal ? 1 : 0);
  sbs->SetWord(20, value.Width & 0xFFFF);
  if (Get_ObjType() == 0x10 || Get_ObjType() == 0x11) {
    sbs->SetWord(10, value.Min & 0xFFFF);
    sbs->SetWord(12, value.Max & 0xFFFF);
  }
}

int32_t TMsObj::GetObjectSpinValue(bool fix, double height) {
  TxObjSubrecord* sbs = obj_ ? obj_->recx(ft::ftSbs) : nullptr;
  if (!sbs) return 0;
  if (fix) sbs->FixValues(Get_ObjType() == 0x12 ? height : 0);
  return sbs->GetWord(8);
}

void TMsObj::SetObjectSpinValue(int32_t value) {
  if (TxObjSubrecord* sbs = obj_ ? obj_->recx(ft::ftSbs) : nullptr) sbs->SetWord(8, value & 0xFFFF);
}

int32_t TMsObj::GetObjectSelection() const {
  const TFmlaObjSubrecord* list = obj_ ? obj_->recf(ft::ftLbsData) : nullptr;
  return list ? list->GetAfterWord(2) : 0;
}
void TMsObj::SetObjectSelection(int32_t value) {
  if (TFmlaObjSubrecord* list = obj_ ? obj_->recf(ft::ftLbsData) : nullptr) list->SetAfterWord(2, value & 0xFFFF);
}
int32_t TMsObj::Get_SelectionType() const {
  const TFmlaObjSubrecord* list = obj_ ? obj_->recf(ft::ftLbsData) : nullptr;
  return list ? (list->GetAfterWord(4) >> 4) & 3 : 0;
}
void TMsObj::Set_SelectionType(int32_t value) {
  TFmlaObjSubrecord* list = obj_ ? obj_->recf(ft::ftLbsData) : nullptr;
  if (!list) return;
  list->SetAfterBoolWord(4, 0x10, value & 1);
  list->SetAfterBoolWord(4, 0x20, value & 2);
}
int32_t TMsObj::GetDropDownLines() const {
  const TFmlaObjSubrecord* list = obj_ ? obj_->recf(ft::ftLbsData) : nullptr;
  return list && Get_ObjType() == 0x14 ? list->GetAfterWord(10) : 0;
}
void TMsObj::SetDropDownLines(int32_t lines) {
  TFmlaObjSubrecord* list = obj_ ? obj_->recf(ft::ftLbsData) : nullptr;
  if (list && Get_ObjType() == 0x14) list->SetAfterWord(10, lines & 0xFFFF);
}

void TMsObj::SetComboProps(const TComboBoxProperties* properties) {
  auto* list = properties && obj_ ? dynamic_cast<TLbsDataSubrecord*>(obj_->recf(ft::ftLbsData)) : nullptr;
  if (!list) return;
  SetDropDownLines(properties->DropLines);
  Set_SelectionType(properties->SelectionType);
  SetObjectSelection(properties->Selected);
  list->Selection = properties->MultiSelection;
}

uint16_t TMsObj::GetFmlaLinkId() const {
  switch (Get_ObjType()) {
    case 0x08: return ft::ftPictFmla;
    case 0x10: case 0x11: case 0x12: case 0x14: return ft::ftSbsFmla;
    default: return ft::ftCblsFmla;
  }
}

UnicodeString TMsObj::GetObjFmlaXlsx(const IDrawingWorkbook* workbook, uint16_t code) const {
  const TFmlaObjSubrecord* formula = obj_ ? obj_->recf(code) : nullptr;
  return formula ? formula->Formula.Tokens.ToText(workbook) : UnicodeString();
}

UnicodeString TMsObj::GetObjPicFmlaXlsx(const IDrawingWorkbook* workbook, bool is_range) const {
  const TPicFmlaObjSubrecord* picture = obj_ ? obj_->recpf() : nullptr;
  if (!picture) return {};
  const std::optional<TObjFormula>& formula = is_range ? picture->ListFill : picture->LinkedCell;
  return formula ? formula->Tokens.ToText(workbook) : UnicodeString();
}

UnicodeString TMsObj::GetFmlaLinkXlsx(const IDrawingWorkbook* workbook) const {
  if (!Get_HasPictFormula() || Get_IsCamera()) return GetObjFmlaXlsx(workbook, GetFmlaLinkId());
  return Get_IsActiveX() ? GetObjPicFmlaXlsx(workbook, false) : UnicodeString();
}

UnicodeString TMsObj::GetFmlaRangeXlsx(const IDrawingWorkbook* workbook) const {
  return Get_IsActiveX() ? GetObjPicFmlaXlsx(workbook, true) : GetObjFmlaXlsx(workbook, ft::ftLbsData);
}

TCellAddress TMsObj::GetObjectLink(const IDrawingWorkbook* workbook) const {
  const TFmlaObjSubrecord* formula = obj_ ? obj_->recf(GetFmlaLinkId()) : nullptr;
  return formula ? formula->Address(workbook) : TCellAddress::Empty();
}

TObjCellRange TMsObj::GetObjectInputRange(const IDrawingWorkbook* workbook) const {
  const TFmlaObjSubrecord* formula = obj_ ? obj_->recf(Get_HasPictFormula() ? ft::ftPictFmla : ft::ftLbsData) : nullptr;
  return formula ? formula->Range(workbook) : TObjCellRange();
}

void TMsObj::SetObjFormula(uint16_t code, std::optional<TObjTokenList> tokens, bool is_range) {
  if (!obj_) return;
  if (tokens && code == ft::ftPictFmla) {
    if (TPicFmlaObjSubrecord* picture = obj_->recpf()) {
      obj_->SetPictFormula(*tokens, is_range);
      picture->Formula.Tokens = std::move(*tokens);
    }
  } else if (tokens) {
    obj_->SetObjectFormula(code, std::move(*tokens));
  } else if (code == ft::ftPictFmla) {
    obj_->RemovePictFmla(is_range);
  } else {
    RemoveObjectFmlas(code, nullptr);
  }
}

TObjTokenList TMsObj::GetTokensFromAddress(IDrawingWorkbook* workbook, const TCellAddress& address) {
  if (address.Sheet().empty())
    return TObjTokenList({TObjToken::CellRef(address.Row() - 1, address.Col() - 1, address.RowAbsolute(), address.ColAbsolute())});
  const int32_t extern_sheet = workbook ? workbook->GetExternSheet(address.Sheet()) : 0;
  return TObjTokenList({TObjToken::CellRef3d(extern_sheet, address.Row() - 1, address.Col() - 1, address.RowAbsolute(),
                                             address.ColAbsolute())});
}

TObjTokenList TMsObj::GetTokensFromRange(IDrawingWorkbook* workbook, const TObjCellRange& range) {
  const TCellAddress& a = range.TopLeft;
  const TCellAddress& b = range.BottomRight;
  if (a.Sheet() != b.Sheet()) XlsMessages::ThrowException(XlsErr::xeRangeSpansSheets, {a.Sheet(), b.Sheet()});
  const bool three_d = !a.Sheet().empty();
  const int32_t extern_sheet = three_d && workbook ? workbook->GetExternSheet(a.Sheet()) : 0;
  TObjToken token = TObjToken::AreaRef(a.Row() - 1, a.Col() - 1, b.Row() - 1, b.Col() - 1, false, false, extern_sheet, three_d);
  token.RowAbs1 = a.RowAbsolute(), token.ColAbs1 = a.ColAbsolute();
  token.RowAbs2 = b.RowAbsolute(), token.ColAbs2 = b.ColAbsolute();
  return TObjTokenList({token});
}

void TMsObj::SetObjFormulaLink(IDrawingWorkbook* workbook, const TCellAddress& address,
                               std::optional<TObjTokenList> tokens) {
  if (!tokens && address.HasValue()) tokens = GetTokensFromAddress(workbook, address);
  SetObjFormula(GetFmlaLinkId(), std::move(tokens), false);
}

void TMsObj::SetObjFormulaRange(IDrawingWorkbook* workbook, const TObjCellRange& range, bool is_picture,
                                std::optional<TObjTokenList> tokens) {
  if (!tokens && range.HasValue) tokens = GetTokensFromRange(workbook, range);
  SetObjFormula(is_picture ? ft::ftPictFmla : ft::ftLbsData, std::move(tokens), true);
}

void TMsObj::RemoveObjectFmlas(uint16_t code, TMsObj* target) {
  if (!obj_) return;
  TFmlaObjSubrecord* formula = obj_->recf(code);
  if (target && formula) {
    target->SetObjFormula(code, std::move(formula->Formula.Tokens), false);
    formula->Formula.Tokens = TObjTokenList();
  }
  obj_->RemoveFmla(code);
}

}  // namespace vl::xls
