/*
 * Holds where drawing objects stand, as bounds inside a group, as a header or footer size, or as
 * two cells with fractional offsets, and loads, saves, copies and compares these records. Cell
 * anchors also follow inserted, deleted and moved cells. The grid helpers turn a cell and offset
 * into a distance and back. Objects that must not resize depend on them: SaveObjectCoords stores
 * distances before the grid changes, and RestoreObjectCoords finds the cells again afterwards.
 * Child and client anchors register with their shape container when built or copied, and their
 * destructors undo that.
 */
#include "UEscherAnchorRecords.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "KV_SysExceptions.h"
#include "Sheet.h"
#include "UEscherDwgRecords.h"
#include "UEscherShapeRecords.h"
#include "WbConsts.h"
#include "WbConvert.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

constexpr int32_t ChildAnchorData = 16;
constexpr int32_t ClientAnchorData = 18;
constexpr int32_t ChartGridLimit = 4000;
constexpr int32_t CommentObjType = 25;


int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t Limit(int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(value, high)); }

// A column c spans W(c) × 1024 units, a row r spans H(r) × 255.
int64_t ColUnits(const IAnchorGrid& sheet, int32_t col) { return int64_t{sheet.GetColWidth(col, true)} * 1024; }
int64_t RowUnits(const IAnchorGrid& sheet, int32_t row) { return int64_t{sheet.GetRowHeight(row, true)} * 255; }

using TSpan = int64_t (*)(const IAnchorGrid&, int32_t);

// Signed distance from the start of one cell to a point inside another. At most one loop runs: the
// first adds spans going forward, the second subtracts them going back. With columns of width 100
// (span 102400), from 2, to 4 and offset 512 give 2 * 102400 + 512 * 100 = 256000. Hidden cells
// add nothing.
int64_t AbsPosition(const IAnchorGrid& sheet, TSpan span, int32_t cell_size_scale, int32_t from, int32_t to,
                    int32_t offset) {
  int64_t sum = 0;
  for (int32_t i = from; i < to; ++i) sum = BitOps::CheckedSum(sum, span(sheet, i));
  for (int32_t i = to; i < from; ++i) sum = BitOps::CheckedSum(sum, -span(sheet, i));
  return BitOps::CheckedSum(sum, BitOps::CheckedProduct(offset, span(sheet, to) / cell_size_scale));
}

// Inverse of AbsPosition: finds the cell and offset at a distance from the start of the cell given
// as from, and returns in edge where the found cell starts, on the same scale. With fixed set, the
// cell stays and just the offset is worked out. Over columns of span 102400, from 0 and position
// 256000 give edge 204800, cell 2 and offset (256000 - 204800) / 100 = 512.
void PositionToCell(const IAnchorGrid& sheet, TSpan span, int32_t cell_size_scale, int32_t max_cell,
                    int32_t max_offset, int32_t from, int64_t position, bool fixed, int32_t& cell, int32_t& offset,
                    int64_t& edge) {
  cell = from;
  edge = 0;
  if (!fixed) {
    if (position < 0) {
      // Walks back until a cell starts at or before the position. At cell 0 it stops, and a
      // remainder still negative becomes offset 0 below.
      while (cell > 0 && edge > position) {
        --cell;
        edge = BitOps::CheckedSum(edge, -span(sheet, cell));
      }
    } else {
      int64_t end = 0;
      // A position exactly on a border belongs to the next cell, and cells of zero size are passed
      // over because they leave end unchanged. The loop steps one cell too far, which the
      // decrement after it takes back.
      while (cell <= max_cell && position >= end) {
        edge = end;
        end = BitOps::CheckedSum(end, span(sheet, cell));
        ++cell;
      }
      --cell;
    }
  }
  if (cell < 0) {
    cell = 0;
    offset = 0;
    return;
  }
  // One offset step is the span divided by the scale: the plain width for columns, the plain
  // height for rows. A hidden cell takes offset 0 instead of a division by zero. The limits are
  // applied to the double, before the cast, so a huge quotient cannot overflow it.
  const int64_t size = span(sheet, cell) / cell_size_scale;
  const double rounded = size == 0 ? 0 : WbMath::Round(static_cast<double>(position - edge) / static_cast<double>(size));
  offset = rounded <= 0 ? 0 : rounded >= max_offset ? max_offset : static_cast<int32_t>(rounded);
}

}  // namespace

int32_t TSheetAnchorGrid::GetRowHeight(int32_t row, bool hidden_is_zero) const {
  return sheet_.GetRowHeight(row, hidden_is_zero);
}

int32_t TSheetAnchorGrid::GetColWidth(int32_t col, bool hidden_is_zero) const {
  return sheet_.GetColWidth(col, hidden_is_zero);
}

int64_t AnchorGrid::AbsCol(const IAnchorGrid& sheet, int32_t from, int32_t to, int32_t dx) {
  return AbsPosition(sheet, ColUnits, 1024, from, to, dx);
}

int64_t AnchorGrid::AbsRow(const IAnchorGrid& sheet, int32_t from, int32_t to, int32_t dy) {
  return AbsPosition(sheet, RowUnits, 255, from, to, dy);
}

// The edge returned is measured from the start of the column given as from, not from column 0; a
// caller going on from the found column must subtract it first.
void AnchorGrid::PositionToCol(const IAnchorGrid& sheet, int32_t from, int64_t position, bool fixed, int32_t& col,
                               int32_t& dx, int64_t& edge) {
  PositionToCell(sheet, ColUnits, 1024, TWbConsts::Get_Max_Columns(), 1024, from, position, fixed, col, dx, edge);
}

void AnchorGrid::PositionToRow(const IAnchorGrid& sheet, int32_t from, int64_t position, bool fixed, int32_t& row,
                               int32_t& dy, int64_t& edge) {
  PositionToCell(sheet, RowUnits, 255, TWbConsts::Get_Max_Rows(), 255, from, position, fixed, row, dy, edge);
}

// TEscherBaseChildAnchorRecord

TEscherBaseChildAnchorRecord::TEscherBaseChildAnchorRecord(const TEscherRecordHeader& header,
                                                           TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                                                           TEscherDwgGroupCache* group_cache)
    : TEscherRecord(header, parent, dwg_cache, group_cache) {}

TEscherBaseChildAnchorRecord::TEscherBaseChildAnchorRecord(int32_t pre, int32_t record_type, int64_t x, int64_t y,
                                                           int64_t width, int64_t height,
                                                           TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                                                           TEscherDwgGroupCache* group_cache)
    : TEscherRecord(TEscherRecordHeader::Create(pre, record_type, ChildAnchorData), parent, dwg_cache, group_cache),
      X1(x),
      Y1(y),
      X2(BitOps::CheckedSum(x, width)),
      Y2(BitOps::CheckedSum(y, height)) {
  LoadedSize = DataSize;
}

std::unique_ptr<TEscherRecord> TEscherBaseChildAnchorRecord::DoCopyTo(int32_t row_offset, int32_t col_offset,
                                                                      TSheetInfo& info,
                                                                      TEscherDwgGroupCache* group_cache,
                                                                      TEscherDwgCache* dwg_cache) const {
  return TEscherRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
}

void TEscherBaseChildAnchorRecord::Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source, bool,
                                        bool) {
  if (DataSize != ChildAnchorData) XlsMessages::ThrowException(XlsErr::xeEscherLoad);
  loaded_.resize(ChildAnchorData);
  LoadBytes(loaded_.data(), record, position, source);
  // Until the data is complete the bytes stay in loaded_ and the edges keep their old values, so a
  // later call can go on filling the same buffer.
  if (!Loaded()) return;
  X1 = BitOps::GetInt32(loaded_, 0);
  Y1 = BitOps::GetInt32(loaded_, 4);
  X2 = BitOps::GetInt32(loaded_, 8);
  Y2 = BitOps::GetInt32(loaded_, 12);
  loaded_.clear();
}

void TEscherBaseChildAnchorRecord::SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const {
  TEscherRecord::SaveToStream(stream, save, breaks);
  TBytes data(ChildAnchorData);
  const int64_t bounds[] = {X1, Y1, X2, Y2};
  // Edges are kept in 64 bits but written in 32; one of 3000000000 is saved as 2147483647 instead
  // of wrapping to a negative number.
  for (size_t i = 0; i < 4; ++i) BitOps::SetCardinal(data, 4 * i, static_cast<uint32_t>(Clamp32(bounds[i])));
  WriteSplit(stream, breaks, data.data(), ChildAnchorData);
}

void TEscherBaseChildAnchorRecord::SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len,
                                                int32_t continue_id, TBreakList* breaks, int32_t& pending_id,
                                                int64_t& real_size) const {
  TEscherRecord::SplitRecords(save, next_pos, extra_len, continue_id, breaks, pending_id, real_size);
  IncNextPos(next_pos, ChildAnchorData, real_size, extra_len, continue_id, breaks);
}

int32_t TEscherBaseChildAnchorRecord::CompareRec(const TEscherRecord& other) const {
  const auto* anchor = dynamic_cast<const TEscherBaseChildAnchorRecord*>(&other);
  if (!anchor) return -1;
  if (int32_t c = TEscherRecord::CompareRec(other)) return c;
  const int64_t mine[] = {X1, Y1, X2, Y2}, theirs[] = {anchor->X1, anchor->Y1, anchor->X2, anchor->Y2};
  for (size_t i = 0; i < 4; ++i)
    if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
  return 0;
}

// TEscherChildAnchorRecord

TEscherChildAnchorRecord::TEscherChildAnchorRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                                   TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherBaseChildAnchorRecord(header, parent, dwg_cache, group_cache) {
  Register();
}

TEscherChildAnchorRecord::TEscherChildAnchorRecord(int64_t x, int64_t y, int64_t width, int64_t height,
                                                   TEscherSpContainerRecord* parent, TEscherDwgCache* dwg_cache,
                                                   TEscherDwgGroupCache* group_cache)
    : TEscherBaseChildAnchorRecord(0, Type, x, y, width, height, parent, dwg_cache, group_cache) {
  Register();
}

std::unique_ptr<TEscherChildAnchorRecord> TEscherChildAnchorRecord::CreateFromData(
    int64_t x, int64_t y, int64_t width, int64_t height, TEscherDwgGroupCache* group_cache,
    TEscherDwgCache* dwg_cache, TEscherSpContainerRecord* parent) {
  return std::unique_ptr<TEscherChildAnchorRecord>(
      new TEscherChildAnchorRecord(x, y, width, height, parent, dwg_cache, group_cache));
}

// Points the shape container at this record. A newer anchor may replace it there, so the
// destructor clears the pointer only while it still names this record.
void TEscherChildAnchorRecord::Register() {
  if (Get_Parent()) ShapeContainerOf(Get_Parent())->ChildAnchor = this;
}

TEscherChildAnchorRecord::~TEscherChildAnchorRecord() {
  if (auto* parent = static_cast<TEscherSpContainerRecord*>(Get_Parent()); parent && parent->ChildAnchor == this)
    parent->ChildAnchor = nullptr;
}

std::unique_ptr<TEscherRecord> TEscherChildAnchorRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherChildAnchorRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherChildAnchorRecord::DoCopyTo(int32_t row_offset, int32_t col_offset,
                                                                  TSheetInfo& info, TEscherDwgGroupCache* group_cache,
                                                                  TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone =
      TEscherBaseChildAnchorRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  // Cloning the fields does not tell any container about the clone, so it is registered here,
  // through the parent the base copy left it with.
  static_cast<TEscherChildAnchorRecord&>(*clone).Register();
  return clone;
}

// TEscherSpgrRecord

std::unique_ptr<TEscherSpgrRecord> TEscherSpgrRecord::Create(TEscherDwgGroupCache* group_cache, int64_t width,
                                                             int64_t height, int64_t x, int64_t y,
                                                             TEscherContainerRecord* parent,
                                                             TEscherDwgCache* dwg_cache) {
  // Create takes width and height before x and y, the constructor after them, so the arguments
  // change order here.
  return std::make_unique<TEscherSpgrRecord>(1, Type, x, y, width, height, parent, dwg_cache, group_cache);
}

std::unique_ptr<TEscherRecord> TEscherSpgrRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherSpgrRecord(*this));
}

// TEscherBaseClientAnchorRecord

TEscherBaseClientAnchorRecord::TEscherBaseClientAnchorRecord(const TEscherRecordHeader& header,
                                                             TEscherContainerRecord* parent,
                                                             TEscherDwgCache* dwg_cache,
                                                             TEscherDwgGroupCache* group_cache)
    : TEscherRecord(header, parent, dwg_cache, group_cache) {
  Register();
}

// Enters the record in two places: the anchor list of the drawing cache, if there is one, and the
// shape container's ClientAnchor. The constructor calls it for new records; for a clone the
// DoCopyTo of its class does so.
void TEscherBaseClientAnchorRecord::Register() {
  if (dwg_cache_ && dwg_cache_->AnchorCache) dwg_cache_->AnchorCache->Add(this);
  if (Get_Parent()) ShapeContainerOf(Get_Parent())->ClientAnchor = this;
}

TEscherBaseClientAnchorRecord::~TEscherBaseClientAnchorRecord() {
  // Removal is skipped while the drawing cache is being destroyed, when its list can no longer be
  // relied on. The container's pointer is cleared only if it still names this record, so a
  // replacement stays in place.
  if (dwg_cache_ && !dwg_cache_->Destroying && dwg_cache_->AnchorCache) dwg_cache_->AnchorCache->Remove(this);
  if (auto* parent = static_cast<TEscherSpContainerRecord*>(Get_Parent()); parent && parent->ClientAnchor == this)
    parent->ClientAnchor = nullptr;
}

void TEscherBaseClientAnchorRecord::SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const {
  TEscherRecord::SaveToStream(stream, save, breaks);
  // Declared outside the if so that the grid outlives the GetBiff8Data call that is given a
  // pointer to it. With no sheet being saved, that pointer is null.
  std::optional<TSheetAnchorGrid> grid;
  if (save.SavingSheet) grid.emplace(*static_cast<const TSheet*>(save.SavingSheet));
  const TBytes data = GetBiff8Data(grid ? &*grid : nullptr);
  WriteSplit(stream, breaks, data.data(), static_cast<int64_t>(data.size()));
}

void TEscherBaseClientAnchorRecord::SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len,
                                                 int32_t continue_id, TBreakList* breaks, int32_t& pending_id,
                                                 int64_t& real_size) const {
  TEscherRecord::SplitRecords(save, next_pos, extra_len, continue_id, breaks, pending_id, real_size);
  IncNextPos(next_pos, DataSize, real_size, extra_len, continue_id, breaks);
}

bool TEscherBaseClientAnchorRecord::AllowCopy(bool, int32_t, int32_t, int32_t, int32_t, bool& inside) const {
  inside = false;
  return false;
}

bool TEscherBaseClientAnchorRecord::AllowDelete(int32_t, int32_t, int32_t, int32_t) const { return false; }

// TEscherHeaderAnchorRecord

std::unique_ptr<TEscherHeaderAnchorRecord> TEscherHeaderAnchorRecord::CreateFromData(
    const THeaderOrFooterAnchor& anchor, TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache,
    TEscherContainerRecord* parent) {
  auto record = std::make_unique<TEscherHeaderAnchorRecord>(TEscherRecordHeader::Create(0, Type, DataLength), parent,
                                                            dwg_cache, group_cache);
  record->anchor_ = anchor;
  record->LoadedSize = record->DataSize;
  return record;
}

std::unique_ptr<TEscherRecord> TEscherHeaderAnchorRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherHeaderAnchorRecord(*this));
}

// The row and column offsets go to the base copy but leave anchor_ alone, which holds a size and
// no cells.
std::unique_ptr<TEscherRecord> TEscherHeaderAnchorRecord::DoCopyTo(int32_t row_offset, int32_t col_offset,
                                                                   TSheetInfo& info, TEscherDwgGroupCache* group_cache,
                                                                   TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone = TEscherRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  static_cast<TEscherHeaderAnchorRecord&>(*clone).Register();
  return clone;
}

void TEscherHeaderAnchorRecord::Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source, bool, bool) {
  if (DataSize != DataLength) XlsMessages::ThrowException(XlsErr::xeEscherLoad);
  loaded_.resize(DataLength);
  LoadBytes(loaded_.data(), record, position, source);
  if (!Loaded()) return;
  anchor_ = {BitOps::GetInt32(loaded_, 0), BitOps::GetInt32(loaded_, 4)};
  loaded_.clear();
}

TBytes TEscherHeaderAnchorRecord::GetBiff8Data(const IAnchorGrid*) const {
  TBytes data(DataLength);
  BitOps::SetCardinal(data, 0, static_cast<uint32_t>(anchor_.Width));
  BitOps::SetCardinal(data, 4, static_cast<uint32_t>(anchor_.Height));
  return data;
}

// TEscherImageAnchorRecord

TEscherImageAnchorRecord::TEscherImageAnchorRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                                   TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherBaseClientAnchorRecord(header, parent, dwg_cache, group_cache) {}

std::unique_ptr<TEscherImageAnchorRecord> TEscherImageAnchorRecord::CreateFromData(
    const TClientAnchor& anchor, const TEscherRecordHeader& header, TEscherDwgGroupCache* group_cache,
    TEscherDwgCache* dwg_cache, TEscherContainerRecord* parent, const IAnchorGrid* sheet, bool save_coords) {
  auto record = std::make_unique<TEscherImageAnchorRecord>(header, parent, dwg_cache, group_cache);
  // The null sheet keeps SetAnchor from storing distances; save_coords below decides that.
  // CellAnchorType is copied separately because SetAnchor leaves it alone.
  record->SetAnchor(anchor, nullptr);
  record->CellAnchorType = anchor.CellAnchorType;
  record->LoadedSize = record->DataSize;
  if (save_coords) record->SaveObjectCoords(sheet);
  return record;
}

std::unique_ptr<TEscherRecord> TEscherImageAnchorRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherImageAnchorRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherImageAnchorRecord::DoCopyTo(int32_t row_offset, int32_t col_offset,
                                                                  TSheetInfo& info, TEscherDwgGroupCache* group_cache,
                                                                  TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone = TEscherRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  auto& copy = static_cast<TEscherImageAnchorRecord&>(*clone);
  copy.Register();
  // Chart coordinates are not sheet cells, so the offsets do not apply to them. No limit is
  // applied to the others here; GetBiff8Data checks or fits them on saving.
  if (!ChartCoords) {
    copy.Row1 += row_offset, copy.Row2 += row_offset;
    copy.Col1 += col_offset, copy.Col2 += col_offset;
  }
  // Comes after the shift, because an object that moves without resizing is rebuilt from its new
  // first cell, keeping its width even where the destination columns differ. One that does not
  // move returns to its stored position, which undoes the shift.
  if (!copy.IsThisComment() && info.DestSheet) {
    const TSheetAnchorGrid grid(*info.DestSheet);
    copy.RestoreObjectCoords(&grid);
  }
  return clone;
}

void TEscherImageAnchorRecord::Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source,
                                    bool pass_through, bool) {
  if (DataSize == 0) return;
  if (DataSize != ClientAnchorData) XlsMessages::ThrowException(XlsErr::xeEscherLoad);
  loaded_.resize(ClientAnchorData);
  LoadBytes(loaded_.data(), record, position, source);
  if (!Loaded()) return;
  // Set before the cells are read, since the cell lambda consults it: with chart coordinates a
  // word of 0xFFFF is -1, otherwise 65535.
  ChartCoords = pass_through;
  auto word = [&](size_t at, int32_t limit) { return std::min<int32_t>(BitOps::GetWord(loaded_, at), limit); };
  auto cell = [&](size_t at) {
    return ChartCoords ? int32_t{static_cast<int16_t>(BitOps::GetWord(loaded_, at))} : word(at, 65535);
  };
  Flags = word(0, 65535);
  Col1 = cell(2), Dx1 = word(4, 1024), Row1 = cell(6), Dy1 = word(8, 255);
  Col2 = cell(10), Dx2 = word(12, 1024), Row2 = cell(14), Dy2 = word(16, 255);
  loaded_.clear();
}

int32_t TEscherImageAnchorRecord::CompareRec(const TEscherRecord& other) const {
  const auto* anchor = dynamic_cast<const TEscherImageAnchorRecord*>(&other);
  if (!anchor) return -1;
  if (int32_t c = TEscherRecord::CompareRec(other)) return c;
  const int32_t mine[] = {Flags, Row1, Col1, Row2, Col2, Dx1, Dy1, Dx2, Dy2, ChartCoords};
  const int32_t theirs[] = {anchor->Flags, anchor->Row1, anchor->Col1, anchor->Row2, anchor->Col2,
                            anchor->Dx1,   anchor->Dy1,  anchor->Dx2,  anchor->Dy2,  anchor->ChartCoords};
  for (size_t i = 0; i < std::size(mine); ++i)
    if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
  return 0;
}

// Bit 1 means no resizing, and bit 0 counts only together with it. Flags 0 and 1 give
// MoveAndResize, 2 gives MoveAndDontResize and 3 gives DontMoveAndDontResize; higher bits are
// ignored.
TWbAnchorType TEscherImageAnchorRecord::Get_AnchorType() const {
  if ((Flags & 2) == 0) return TWbAnchorType::MoveAndResize;
  if ((Flags & 3) == 3) return TWbAnchorType::DontMoveAndDontResize;
  return TWbAnchorType::MoveAndDontResize;
}

// Reads the object type from the client data record beside this anchor, so the answer is false
// until the anchor sits in a shape container that has that record and its object.
bool TEscherImageAnchorRecord::IsThisComment() const {
  const auto* container = dynamic_cast<const TEscherSpContainerRecord*>(Get_Parent());
  if (!container) return false;
  const auto* client = container->FindRec<TEscherClientDataRecord>();
  return client && client->Obj() && client->Obj()->Get_ObjType() == CommentObjType;
}

TClientAnchor TEscherImageAnchorRecord::GetAnchor() const {
  TClientAnchor anchor = TClientAnchor::Create(ChartCoords, static_cast<TWbAnchorType>(Flags), Row1, Dy1, Col1, Dx1,
                                               Row2, Dy2, Col2, Dx2);
  anchor.CellAnchorType = CellAnchorType;
  return anchor;
}

void TEscherImageAnchorRecord::SetAnchor(const TClientAnchor& anchor, const IAnchorGrid* sheet) {
  Flags = static_cast<int32_t>(anchor.AnchorType);
  Row1 = anchor.Row1, Col1 = anchor.Col1, Row2 = anchor.Row2, Col2 = anchor.Col2;
  Dx1 = anchor.Get_Dx1(), Dy1 = anchor.Get_Dy1(), Dx2 = anchor.Get_Dx2(), Dy2 = anchor.Get_Dy2();
  ChartCoords = anchor.ChartCoords;
  // Comes last because SaveObjectCoords works from the new flags, cells and ChartCoords. Comments
  // are left out; SaveCommentCoords measures them from a cell instead.
  if (sheet && !IsThisComment()) SaveObjectCoords(sheet);
}

void TEscherImageAnchorRecord::CheckNotChart() const {
  assert(!ChartCoords && "XlsAdapter_UEscherRecords.TEscherImageAnchorRecord");
  if (ChartCoords) XlsMessages::ThrowException(XlsErr::xeInternalError);
}

// Produces the 18 bytes for a grid of 65536 rows and 256 columns. It works on copies of the
// fields, so an anchor reaching past that grid is fitted for saving while the record keeps its
// full position.
TBytes TEscherImageAnchorRecord::GetBiff8Data(const IAnchorGrid* sheet) const {
  TBytes data(ClientAnchorData);
  BitOps::SetWord(data, 0, Flags & 0xFFFF);
  int32_t row1 = Row1, col1 = Col1, row2 = Row2, col2 = Col2;
  int32_t dx1 = Dx1, dy1 = Dy1, dx2 = Dx2, dy2 = Dy2;
  if (ChartCoords) {
    auto limit = [](int32_t& cell, int32_t& offset) {
      // A chart cell outside 0 to 4000 goes to the nearer end and loses its offset: 4100 with
      // offset 30 becomes 4000 with 0.
      if (cell < 0 || cell > ChartGridLimit) cell = Limit(cell, 0, ChartGridLimit), offset = 0;
    };
    limit(row1, dy1), limit(col1, dx1), limit(row2, dy2), limit(col2, dx2);
  } else {
    auto check = [](int32_t row, int32_t col) {
      if (row < 0 || row > 65535) XlsMessages::ThrowException(XlsErr::xeTooManyRows, {row + 1, int32_t{65536}});
      if (col < 0 || col > 256) XlsMessages::ThrowException(XlsErr::xeTooManyColumns, {col + 1, int32_t{256}});
    };
    // The start is checked before any fitting, because only an overhanging end is repaired; a
    // first row of 70000 throws.
    check(row1, col1);
    if (row2 >= 65536) {
      if (sheet) {
        // Takes the object's height and walks back that far from row 65536, the end of the grid,
        // to find a new top. With rows of height 20 (span 5100) and offsets 0, an object from row
        // 65534 to 65537 is 15300 high, so it moves up to row 65533 and keeps its height.
        const int64_t h = AnchorGrid::AbsRow(*sheet, row1, row2, dy2) - AnchorGrid::AbsRow(*sheet, row1, row1, dy1);
        int64_t edge = 0;
        AnchorGrid::PositionToRow(*sheet, 65536, -h, false, row1, dy1, edge);
      }
      // Row 65535 with offset 255 is the very bottom of the grid. Without a sheet this line alone
      // applies, so the object is cut short instead of moved up.
      row2 = 65535, dy2 = 255;
    }
    if (col2 >= 256) {
      if (sheet) {
        // The same for columns: the object keeps its width by starting further left of column 256,
        // the end of the grid.
        const int64_t w = AnchorGrid::AbsCol(*sheet, col1, col2, dx2) - AnchorGrid::AbsCol(*sheet, col1, col1, dx1);
        int64_t edge = 0;
        AnchorGrid::PositionToCol(*sheet, 256, -w, false, col1, dx1, edge);
      }
      col2 = 255, dx2 = 1024;
    }
    check(row2, col2);
  }
  // Columns go before rows, following the flags word at byte 0: col1 lands at byte 2, row1 at 6,
  // col2 at 10 and row2 at 14, where Load reads them.
  const int32_t words[] = {col1, dx1, row1, dy1, col2, dx2, row2, dy2};
  for (size_t i = 0; i < std::size(words); ++i) BitOps::SetWord(data, 2 + 2 * i, words[i] & 0xFFFF);
  return data;
}

// Must run while the grid still has the sizes the anchor was set for, since the distances come
// from the current widths and heights. MoveAndResize stores nothing, because its size follows its
// cells.
void TEscherImageAnchorRecord::SaveObjectCoords(const IAnchorGrid* sheet) {
  if (ChartCoords || !sheet) return;
  using namespace AnchorGrid;
  const TWbAnchorType type = Get_AnchorType();
  if (type == TWbAnchorType::MoveAndDontResize) {
    // Measured from the start of the first cell, so X1 is just the offset part and X2 - X1 the
    // width, wherever that cell later moves.
    absolute_ = TAbsoluteAnchorRect::Create(type, AbsCol(*sheet, Col1, Col1, Dx1), AbsRow(*sheet, Row1, Row1, Dy1),
                                            AbsCol(*sheet, Col1, Col2, Dx2), AbsRow(*sheet, Row1, Row2, Dy2));
  } else if (type == TWbAnchorType::DontMoveAndDontResize) {
    const int64_t x1 = AbsCol(*sheet, 0, Col1, Dx1), y1 = AbsRow(*sheet, 0, Row1, Dy1);
    // x1 less its offset part is the start of Col1, from which the right edge is measured without
    // walking from column 0 again. Over columns of span 102400, Col1 2, Dx1 512, Col2 3 and Dx2
    // 256 give x1 256000 and x2 204800 + 128000 = 332800.
    const int64_t x2 = BitOps::CheckedSum(x1 - AbsCol(*sheet, Col1, Col1, Dx1), AbsCol(*sheet, Col1, Col2, Dx2));
    const int64_t y2 = BitOps::CheckedSum(y1 - AbsRow(*sheet, Row1, Row1, Dy1), AbsRow(*sheet, Row1, Row2, Dy2));
    absolute_ = TAbsoluteAnchorRect::Create(type, x1, y1, x2, y2);
  }
}

void TEscherImageAnchorRecord::RestoreObjectCoords(const IAnchorGrid* sheet) {
  if (ChartCoords || !sheet || !absolute_) return;
  using namespace AnchorGrid;
  const TAbsoluteAnchorRect rect = *absolute_;
  int64_t edge = 0;
  switch (Get_AnchorType()) {
    case TWbAnchorType::MoveAndDontResize: {
      int32_t cell = 0;
      // The first cell is fixed and only its offset is worked out anew. In a hidden column that
      // would give 0 and lose the offset, so Dx1 is then kept.
      if (sheet->GetColWidth(Col1, true) > 0) PositionToCol(*sheet, Col1, rect.X1, true, cell, Dx1, edge);
      if (sheet->GetRowHeight(Row1, true) > 0) PositionToRow(*sheet, Row1, rect.Y1, true, cell, Dy1, edge);
      // Starts from the Dx1 just computed, not the stored X1, so the width holds even when a
      // narrower column capped the offset.
      PositionToCol(*sheet, Col1, BitOps::CheckedSum(AbsCol(*sheet, Col1, Col1, Dx1), rect.X2 - rect.X1), false, Col2, Dx2, edge);
      PositionToRow(*sheet, Row1, BitOps::CheckedSum(AbsRow(*sheet, Row1, Row1, Dy1), rect.Y2 - rect.Y1), false, Row2, Dy2, edge);
      // Stores the rectangle afresh, so the next restore starts from the offsets as rounded and
      // capped here.
      SaveObjectCoords(sheet);
      break;
    }
    case TWbAnchorType::DontMoveAndDontResize: {
      int64_t left = 0, top = 0;
      PositionToCol(*sheet, 0, rect.X1, false, Col1, Dx1, left);
      // X2 - left is the distance from the start of Col1. With X1 256000 and X2 332800 over
      // columns of span 102400, left is 204800, and the remaining 128000 ends in column 3 at
      // offset 256. The stored rectangle is not rewritten, so repeated restores do not drift.
      PositionToCol(*sheet, Col1, rect.X2 - left, false, Col2, Dx2, edge);
      PositionToRow(*sheet, 0, rect.Y1, false, Row1, Dy1, top);
      PositionToRow(*sheet, Row1, rect.Y2 - top, false, Row2, Dy2, edge);
      break;
    }
    default: break;
  }
}

// Measures the box from the column after the given cell and from the top of its row, so
// RestoreCommentCoords can put it at the same distance from another cell. Distances are negative
// for a box left of or above that point.
TAbsoluteAnchorRect TEscherImageAnchorRecord::SaveCommentCoords(const IAnchorGrid& sheet, int32_t row,
                                                                int32_t col) const {
  if (ChartCoords) return TAbsoluteAnchorRect::Create(Get_AnchorType(), Col1, Row1, Col2, Row2);
  using namespace AnchorGrid;
  return TAbsoluteAnchorRect::Create(Get_AnchorType(), AbsCol(sheet, col + 1, Col1, Dx1), AbsRow(sheet, row, Row1, Dy1),
                                     AbsCol(sheet, col + 1, Col2, Dx2), AbsRow(sheet, row, Row2, Dy2));
}

void TEscherImageAnchorRecord::RestoreCommentCoords(const TAbsoluteAnchorRect& rect, const IAnchorGrid& sheet,
                                                    int32_t row, int32_t col) {
  if (ChartCoords) return;
  using namespace AnchorGrid;
  int64_t edge = 0;
  PositionToCol(sheet, col + 1, rect.X1, false, Col1, Dx1, edge);
  PositionToCol(sheet, col + 1, rect.X2, false, Col2, Dx2, edge);
  PositionToRow(sheet, row, rect.Y1, false, Row1, Dy1, edge);
  PositionToRow(sheet, row, rect.Y2, false, Row2, Dy2, edge);
}

// For objects that resize with their cells. Rows inserted between the edges move just the lower
// one: for rows 5 to 8, a range of row 6 with row_count 2 takes Row2 to 10 and leaves Row1,
// provided the range's columns hold Col1.
void TEscherImageAnchorRecord::ShiftEdges(const TXlsCellRange& range, int32_t row_count, int32_t col_count) {
  const int32_t max_rows = TWbConsts::Get_Max_Rows(), max_cols = TWbConsts::Get_Max_Columns();
  auto shift = [](int32_t& value, int32_t& offset, int64_t delta, int32_t first, int32_t max) {
    const int64_t moved = int64_t{value} + delta;
    // An edge that would move above the range lands on its first cell with offset 0. Removing rows
    // 4 to 6 (delta -3) takes Row1 from 5 to 2, which becomes 4, and Row2 from 8 to 5.
    if (first > moved) offset = 0;
    value = static_cast<int32_t>(std::clamp<int64_t>(moved, first, max));
  };
  auto cols_hold_col1 = [&] { return range.Left <= Col1 && range.Right >= Col1; };
  auto rows_hold_row1 = [&] { return range.Top <= Row1 && range.Bottom >= Row1; };
  const int64_t rows = int64_t{row_count} * range.RowCount(), cols = int64_t{col_count} * range.ColCount();
  // Each edge in turn, seeing the edges moved before it.
  if (range.Top <= Row1 && cols_hold_col1()) shift(Row1, Dy1, rows, range.Top, max_rows);
  // Row2 needs no test against range.Top, as ArrangeInsertRange has already returned when the
  // range starts below the object.
  if (cols_hold_col1()) shift(Row2, Dy2, rows, range.Top, max_rows);
  if (range.Left <= Col1 && rows_hold_row1()) shift(Col1, Dx1, cols, range.Left, max_cols);
  if (rows_hold_row1()) shift(Col2, Dx2, cols, range.Left, max_cols);
}

void TEscherImageAnchorRecord::MoveWithoutResize(const TXlsCellRange& range, int32_t row_count, int32_t col_count,
                                                 bool force) {
  auto move = [](int32_t& first, int32_t& last, int64_t delta, int32_t low, int32_t max) {
    const int32_t moved = static_cast<int32_t>(std::clamp<int64_t>(int64_t{first} + delta, low, max));
    // The last edge follows by what the first really moved after clamping, which keeps the number
    // of cells between them. A delta of -3 with low 4 takes 5 and 8 to 4 and 7.
    const int64_t change = int64_t{moved} - first;
    first = moved;
    last = static_cast<int32_t>(std::clamp<int64_t>(int64_t{last} + change, first, max));
  };
  if ((range.Top <= Row1 && range.Left <= Col1 && range.Right >= Col1) || force)
    move(Row1, Row2, int64_t{row_count} * range.RowCount(), range.Top, TWbConsts::Get_Max_Rows());
  if ((range.Left <= Col1 && range.Top <= Row1 && range.Bottom >= Row1) || force)
    move(Col1, Col2, int64_t{col_count} * range.ColCount(), range.Left, TWbConsts::Get_Max_Columns());
}

// Called after MoveWithoutResize, so it tests the edges as moved, and tells whether the object's
// end must be found again from the stored distances.
bool TEscherImageAnchorRecord::NeedsRestore(const TXlsCellRange& range, int32_t row_count) const {
  const int32_t max_rows = TWbConsts::Get_Max_Rows(), max_cols = TWbConsts::Get_Max_Columns();
  const bool whole = (range.Left <= 0 && range.Right >= max_cols) || (range.Top <= 0 && range.Bottom >= max_rows);
  const bool inside = range.Top <= Row1 && range.Bottom >= Row2 && range.Left <= Col1 && range.Right >= Col2;
  // An end standing on the last row may have been clamped there, which shortens the object, so it
  // does not qualify for the shortcut. The next line does the same for columns.
  const bool above = range.Bottom < Row1 && Row2 < max_rows;
  const bool left = range.Right < Col1 && Col2 < max_cols;
  const bool rows = row_count != 0;
  if (whole && (inside || left || above)) return false;
  if (!whole && rows && left) return false;
  if (!rows && above) return false;
  return !IsThisComment();
}

void TEscherImageAnchorRecord::ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count,
                                                  TSheetInfo& info, bool force) {
  if (ChartCoords || range.Top > Row2 || range.Left > Col2) return;
  if (info.InsSheet != info.FormulaSheet) return;
  // These are the raw bits: a value of 1 takes the last branch along with 2, but
  // RestoreObjectCoords then changes nothing, because Get_AnchorType reports MoveAndResize for it.
  const int32_t kind = force ? 2 : (Flags & 3);
  std::optional<TSheetAnchorGrid> grid;
  if (info.DestSheet) grid.emplace(*info.DestSheet);
  const IAnchorGrid* sheet = grid ? &*grid : nullptr;
  if (kind == 0) {
    ShiftEdges(range, row_count, col_count);
  } else if (kind == 3) {
    if (!IsThisComment()) RestoreObjectCoords(sheet);
  } else {
    MoveWithoutResize(range, row_count, col_count, force);
    if (NeedsRestore(range, row_count)) RestoreObjectCoords(sheet);
  }
}

void TEscherImageAnchorRecord::ArrangeMoveRange(int32_t row_offset, int32_t col_offset, TSheetInfo& info) {
  if (ChartCoords || info.InsSheet != info.FormulaSheet) return;
  if (Get_AnchorType() == TWbAnchorType::DontMoveAndDontResize) return;
  const int32_t max_rows = TWbConsts::Get_Max_Rows(), max_cols = TWbConsts::Get_Max_Columns();
  // Each edge is limited by itself, so an object pushed against the sheet's border loses cells:
  // rows 1 and 4 moved by -3 become 0 and 1.
  auto add = [](int32_t value, int32_t offset, int32_t max) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + offset, 0, max));
  };
  Row1 = add(Row1, row_offset, max_rows), Row2 = add(Row2, row_offset, max_rows);
  Col1 = add(Col1, col_offset, max_cols), Col2 = add(Col2, col_offset, max_cols);
}

bool TEscherImageAnchorRecord::AllowCopy(bool include_fixed, int32_t first_row, int32_t last_row, int32_t first_col,
                                         int32_t last_col, bool& inside) const {
  if (ChartCoords) {
    inside = true;
    return false;
  }
  // Set before the NoteOwned test, so the caller learns whether the object lies in the range even
  // when it may not be copied.
  inside = Row1 >= first_row && Row2 <= last_row && Col1 >= first_col && Col2 <= last_col;
  if (NoteOwned) return false;
  switch (Flags & 3) {
    case 0:
    case 2: return inside;
    // An object that does not move goes along only when include_fixed asks for it; a flag value of
    // 1 is refused below.
    case 3: return include_fixed && inside;
    default: return false;
  }
}

bool TEscherImageAnchorRecord::AllowDelete(int32_t first_row, int32_t last_row, int32_t first_col,
                                           int32_t last_col) const {
  // An object that the range covers only in part is kept, since both its first and last cell must
  // lie inside.
  if (ChartCoords || NoteOwned || Get_AnchorType() == TWbAnchorType::DontMoveAndDontResize) return false;
  return Row1 >= first_row && Row2 <= last_row && Col1 >= first_col && Col2 <= last_col;
}

}  // namespace vl::xls
