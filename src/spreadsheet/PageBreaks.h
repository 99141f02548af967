#pragma once
// The manual page breaks of a sheet: HORIZONTALPAGEBREAKS (before a row) and VERTICALPAGEBREAKS (before a
// column), each break spanning the other direction from a first to a last cell.
#include <cstdint>
#include <vector>

#include "CellAddress.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

struct TPageBreak {
  int32_t Position = 0;  // the row (column) the break comes before
  int32_t First = 0, Last = 0;  // the columns (rows) it spans
  bool Flag = false;  // kept for the caller, written nowhere
  bool operator==(const TPageBreak&) const = default;
};

class TBasePageBreakList {
 public:
  static constexpr int32_t kMaxBreaks = 1026;  // that one record holds in BIFF8

  virtual ~TBasePageBreakList() = default;
  int32_t Get_Count() const { return static_cast<int32_t>(breaks_.size()); }
  const TPageBreak& Get_Item(int32_t index) const { return breaks_.at(static_cast<size_t>(index)); }
  // Kept sorted by position; a break at a position already held replaces it.
  void AddBreak(int32_t position, int32_t first, int32_t last, bool flag = false);
  void DeleteBreak(int32_t position);
  bool HasBreak(int32_t position) const;
  void Clear() { breaks_.clear(); }
  void CopyFrom(const TBasePageBreakList& other) { breaks_ = other.breaks_; }
  // Breaks at or after `from` move by `count`; with a negative count the breaks in the removed part go.
  void InsertRows(int32_t from, int32_t count);
  void DeleteRows(int32_t from, int32_t count);

  // The breaks whose position lies in the range (all for the null range), at most kMaxBreaks of them;
  // more raise xeTooManyPageBreaks when the save asks for it.
  void SaveToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const;
  int64_t TotalSize(const TXlsCellRange& range) const;

 protected:
  virtual int32_t Id() const = 0;
  // The position and the span of a break within the range's rows (columns).
  virtual bool InRange(const TPageBreak& item, const TXlsCellRange& range) const = 0;
  virtual int32_t ContractPosition(int32_t position) const = 0;
  virtual int32_t ContractSpan(int32_t index) const = 0;

 private:
  size_t MatchingCount(const TXlsCellRange& range) const;
  int32_t SavedCount(const TXlsCellRange& range) const;
  std::vector<TPageBreak> breaks_;
};

class THPageBreakList : public TBasePageBreakList {
 public:
  static constexpr int32_t kId = 0x001B;

 protected:
  int32_t Id() const override { return kId; }
  bool InRange(const TPageBreak& item, const TXlsCellRange& range) const override;
  int32_t ContractPosition(int32_t position) const override;
  int32_t ContractSpan(int32_t index) const override;
};

class TVPageBreakList : public TBasePageBreakList {
 public:
  static constexpr int32_t kId = 0x001A;

 protected:
  int32_t Id() const override { return kId; }
  bool InRange(const TPageBreak& item, const TXlsCellRange& range) const override;
  int32_t ContractPosition(int32_t position) const override;
  int32_t ContractSpan(int32_t index) const override;
};

}  // namespace vl::xls
