#pragma once
// Where a shape sits: the client anchor record that places a top-level object on the cell grid and
// follows inserted, deleted and moved cells by its anchor type; the child anchor of a shape inside a
// group and the group's own coordinate space.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "CellAddress.h"
#include "UClientAnchor.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

class TEscherSpContainerRecord;
class TSheet;

// Row heights (twips) and column widths (1/256 character) of a sheet, 0-based.
class IAnchorGrid {
 public:
  virtual ~IAnchorGrid() = default;
  virtual int32_t GetRowHeight(int32_t row, bool hidden_is_zero) const = 0;
  virtual int32_t GetColWidth(int32_t col, bool hidden_is_zero) const = 0;
};

class TSheetAnchorGrid : public IAnchorGrid {
 public:
  explicit TSheetAnchorGrid(const TSheet& sheet) : sheet_(sheet) {}
  int32_t GetRowHeight(int32_t row, bool hidden_is_zero) const override;
  int32_t GetColWidth(int32_t col, bool hidden_is_zero) const override;

 private:
  const TSheet& sheet_;
};

class TEscherBaseChildAnchorRecord : public TEscherRecord {
 public:
  TEscherBaseChildAnchorRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                               TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache);
  // A loaded record of the type and version, from an origin and a size; EIntOverflow past 64 bits.
  TEscherBaseChildAnchorRecord(int32_t pre, int32_t record_type, int64_t x, int64_t y, int64_t width, int64_t height,
                               TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                               TEscherDwgGroupCache* group_cache);

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  void Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source, bool pass_through,
            bool header_picture) override;
  void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const override;
  int64_t TotalSizeNoSplit() const override { return TEscherRecordHeader::Length + 16; }
  void SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len, int32_t continue_id, TBreakList* breaks,
                    int32_t& pending_id, int64_t& real_size) const override;
  int32_t CompareRec(const TEscherRecord& other) const override;

  std::array<int64_t, 4> Get_Bounds64() const { return {X1, Y1, X2, Y2}; }

  int64_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

 protected:
  TEscherBaseChildAnchorRecord(const TEscherBaseChildAnchorRecord& other) = default;

 private:
  TBytes loaded_;  // the bytes of a record that arrives in pieces
};

class TEscherChildAnchorRecord : public TEscherBaseChildAnchorRecord {
 public:
  static constexpr int32_t Type = 0xF00F;
  TEscherChildAnchorRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                           TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache);
  static std::unique_ptr<TEscherChildAnchorRecord> CreateFromData(int64_t x, int64_t y, int64_t width, int64_t height,
                                                                  TEscherDwgGroupCache* group_cache,
                                                                  TEscherDwgCache* dwg_cache,
                                                                  TEscherSpContainerRecord* parent);
  ~TEscherChildAnchorRecord() override;

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

 private:
  TEscherChildAnchorRecord(int64_t x, int64_t y, int64_t width, int64_t height, TEscherSpContainerRecord* parent,
                           TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache);
  TEscherChildAnchorRecord(const TEscherChildAnchorRecord& other) = default;
  void Register();
};

// The coordinate space of a group.
class TEscherSpgrRecord : public TEscherBaseChildAnchorRecord {
 public:
  static constexpr int32_t Type = 0xF009;
  using TEscherBaseChildAnchorRecord::TEscherBaseChildAnchorRecord;
  static std::unique_ptr<TEscherSpgrRecord> Create(TEscherDwgGroupCache* group_cache, int64_t width, int64_t height,
                                                   int64_t x, int64_t y, TEscherContainerRecord* parent,
                                                   TEscherDwgCache* dwg_cache);
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

 private:
  TEscherSpgrRecord(const TEscherSpgrRecord& other) = default;
};

class TEscherBaseClientAnchorRecord : public TEscherRecord {
 public:
  static constexpr int32_t Type = 0xF010;
  TEscherBaseClientAnchorRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache);
  ~TEscherBaseClientAnchorRecord() override;

  void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const override;
  int64_t TotalSizeNoSplit() const override { return TEscherRecordHeader::Length + int64_t{DataSize}; }
  void SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len, int32_t continue_id, TBreakList* breaks,
                    int32_t& pending_id, int64_t& real_size) const override;

  virtual bool AllowCopy(bool include_fixed, int32_t first_row, int32_t last_row, int32_t first_col,
                         int32_t last_col, bool& inside) const;
  virtual bool AllowDelete(int32_t first_row, int32_t last_row, int32_t first_col, int32_t last_col) const;
  virtual void SaveObjectCoords(const IAnchorGrid* sheet) { (void)sheet; }
  virtual void RestoreObjectCoords(const IAnchorGrid* sheet) { (void)sheet; }
  virtual TBytes GetBiff8Data(const IAnchorGrid* sheet) const = 0;
  virtual bool IsThisComment() const { return false; }
  virtual void ArrangeInsertRange(const TXlsCellRange&, int32_t, int32_t, TSheetInfo&, bool) {}
  virtual void ArrangeMoveRange(int32_t, int32_t, TSheetInfo&) {}

  int32_t Row1 = 0;
  int32_t Col1 = 0;

 protected:
  TEscherBaseClientAnchorRecord(const TEscherBaseClientAnchorRecord& other) = default;
  // Into the destination anchor cache and the parent's link; after construction and every copy.
  void Register();
};

// The anchor of a header or footer picture: its size only, as eight bytes of width and height. It takes no
// part in range operations.
class TEscherHeaderAnchorRecord : public TEscherBaseClientAnchorRecord {
 public:
  static constexpr int32_t DataLength = 8;
  TEscherHeaderAnchorRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                            TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
      : TEscherBaseClientAnchorRecord(header, parent, dwg_cache, group_cache) {}
  static std::unique_ptr<TEscherHeaderAnchorRecord> CreateFromData(const THeaderOrFooterAnchor& anchor,
                                                                   TEscherDwgGroupCache* group_cache,
                                                                   TEscherDwgCache* dwg_cache,
                                                                   TEscherContainerRecord* parent);

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  // xeEscherLoad for data of another length.
  void Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source, bool pass_through,
            bool header_picture) override;
  TBytes GetBiff8Data(const IAnchorGrid* sheet) const override;

  THeaderOrFooterAnchor GetHeaderAnchor() const { return anchor_; }
  void SetAnchor(const THeaderOrFooterAnchor& anchor) { anchor_ = anchor; }

 private:
  TEscherHeaderAnchorRecord(const TEscherHeaderAnchorRecord& other) = default;
  THeaderOrFooterAnchor anchor_;
  TBytes loaded_;
};

class TEscherImageAnchorRecord : public TEscherBaseClientAnchorRecord {
 public:
  TEscherImageAnchorRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                           TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache);
  static std::unique_ptr<TEscherImageAnchorRecord> CreateFromData(const TClientAnchor& anchor,
                                                                  const TEscherRecordHeader& header,
                                                                  TEscherDwgGroupCache* group_cache,
                                                                  TEscherDwgCache* dwg_cache,
                                                                  TEscherContainerRecord* parent,
                                                                  const IAnchorGrid* sheet, bool save_coords);

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  void Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source, bool pass_through,
            bool header_picture) override;
  int32_t CompareRec(const TEscherRecord& other) const override;

  bool AllowCopy(bool include_fixed, int32_t first_row, int32_t last_row, int32_t first_col, int32_t last_col,
                 bool& inside) const override;
  bool AllowDelete(int32_t first_row, int32_t last_row, int32_t first_col, int32_t last_col) const override;
  void SaveObjectCoords(const IAnchorGrid* sheet) override;
  void RestoreObjectCoords(const IAnchorGrid* sheet) override;
  TBytes GetBiff8Data(const IAnchorGrid* sheet) const override;
  bool IsThisComment() const override;
  void ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, TSheetInfo& info,
                          bool force) override;
  void ArrangeMoveRange(int32_t row_offset, int32_t col_offset, TSheetInfo& info) override;
  TAbsoluteAnchorRect SaveCommentCoords(const IAnchorGrid& sheet, int32_t row, int32_t col) const;
  void RestoreCommentCoords(const TAbsoluteAnchorRect& rect, const IAnchorGrid& sheet, int32_t row, int32_t col);

  TClientAnchor GetAnchor() const;
  void SetAnchor(const TClientAnchor& anchor, const IAnchorGrid* sheet);
  TWbAnchorType Get_AnchorType() const;
  const std::optional<TAbsoluteAnchorRect>& Get_AbsoluteRect() const { return absolute_; }

  int32_t Flags = 0;
  int32_t Row2 = 0, Col2 = 0;
  int32_t Dx1 = 0, Dy1 = 0, Dx2 = 0, Dy2 = 0;
  bool ChartCoords = false;
  TCellAnchorType CellAnchorType = TCellAnchorType::TwoCell;
  bool NoteOwned = false;  // a comment took the anchor over: never copied or deleted with cells

 private:
  TEscherImageAnchorRecord(const TEscherImageAnchorRecord& other) = default;
  void CheckNotChart() const;
  void ShiftEdges(const TXlsCellRange& range, int32_t row_count, int32_t col_count);
  void MoveWithoutResize(const TXlsCellRange& range, int32_t row_count, int32_t col_count, bool force);
  bool NeedsRestore(const TXlsCellRange& range, int32_t row_count) const;

  std::optional<TAbsoluteAnchorRect> absolute_;
  TBytes loaded_;
};

// The 18 bytes of the BIFF8 anchor; the row and column limits of the sheet layer.
namespace AnchorGrid {
int64_t AbsCol(const IAnchorGrid& sheet, int32_t from, int32_t to, int32_t dx);
int64_t AbsRow(const IAnchorGrid& sheet, int32_t from, int32_t to, int32_t dy);
// The column whose span holds the position (relative to the left edge of `from`), its offset and left edge.
void PositionToCol(const IAnchorGrid& sheet, int32_t from, int64_t position, bool fixed, int32_t& col, int32_t& dx,
                   int64_t& edge);
void PositionToRow(const IAnchorGrid& sheet, int32_t from, int64_t position, bool fixed, int32_t& row, int32_t& dy,
                   int64_t& edge);
}  // namespace AnchorGrid

}  // namespace vl::xls
