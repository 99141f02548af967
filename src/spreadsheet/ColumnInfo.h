#pragma once
// Column properties kept as runs of equal columns: widths, formats and options, autofit marks and
// keep-together levels, with the COLINFO records they are read from and written as.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CellAddress.h"
#include "CellRecords.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

class TGutsRecord;

// A run of columns, first and last inclusive.
class TRleItem {
 public:
  TRleItem(int32_t first, int32_t last) : First(first), Last(last) {}
  virtual ~TRleItem() = default;
  // Equal properties (not columns) of a run of the same class.
  virtual bool IsEqual(const TRleItem& other) const = 0;
  virtual std::unique_ptr<TRleItem> Clone() const = 0;

  int32_t First, Last;
};

// Runs sorted by first column, never overlapping; equal touching runs are one.
class TRleList {
 public:
  using TCreator = std::function<std::unique_ptr<TRleItem>(int32_t first, int32_t last)>;
  using TModifier = std::function<void(TRleItem&)>;

  explicit TRleList(int32_t limit) : limit_(limit) { items_.reserve(4); }
  TRleList(const TRleList&) = delete;
  TRleList& operator=(const TRleList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t Limit() const { return limit_; }
  TRleItem& AtPos(int32_t position) const;  // ERangeError outside the list
  TRleItem* AtCol(int32_t col) const {
    int32_t position = 0;
    return GetItem(col, position);
  }
  // The run holding the column; without one, none and the position of the last run before it.
  TRleItem* GetItem(int32_t col, int32_t& position) const;
  // The position of the run starting at the column, else the complement of where it would go.
  int32_t ColBinarySearch(int32_t col) const;
  void Add(std::unique_ptr<TRleItem> item);
  // Changes the runs over the columns through the modifier; gaps get what the creator makes.
  void SetProp(int32_t first, int32_t last, const TCreator& creator, const TModifier& modifier);
  void SetNull(int32_t first, int32_t last);
  void InsertRange(int32_t first, int32_t count);
  void DeleteRange(int32_t first, int32_t count);
  void MoveCol(int32_t from, int32_t to);
  void CopyCol(int32_t from, int32_t to);
  void CopyFrom(const TRleList& other);
  void Clear() { items_.clear(); }

 private:
  // Takes the columns first..last out of the run at the position, which holds first; the position of
  // the last run that now lies before first.
  int32_t CutAround(int32_t position, int32_t first, int32_t last);
  void Insert(int32_t position, std::unique_ptr<TRleItem> item) {
    items_.insert(items_.begin() + position, std::move(item));
  }
  void Delete(int32_t position) { items_.erase(items_.begin() + position); }
  TRleItem& Item(int32_t position) const { return *items_[static_cast<size_t>(position)]; }

  std::vector<std::unique_ptr<TRleItem>> items_;
  int32_t limit_;
};

// Width in 1/256 of a "0", cell XF and the COLINFO option bits.
class TColInfo : public TRleItem {
 public:
  static constexpr int32_t kHidden = 0x0001, kCustomWidth = 0x0002, kDefaultWidth = 2340;
  // Without `options_as_given` the custom-width bit is added.
  TColInfo(int32_t first, int32_t last, int32_t width, int32_t xf, int32_t options, bool options_as_given)
      : TRleItem(first, last), Width(width), XF(xf), Options(options_as_given ? options : options | kCustomWidth) {}
  bool IsEqual(const TRleItem& other) const override;
  std::unique_ptr<TRleItem> Clone() const override { return std::make_unique<TColInfo>(*this); }

  bool Get_IsHidden() const { return Options & kHidden; }
  void SetColOutlineLevel(int32_t level) { Options = (Options & ~0x0700) | ((level & 7) << 8); }
  int32_t GetColOutlineLevel() const { return (Options >> 8) & 7; }
  bool IsDefW() const { return !(Options & kCustomWidth) && Width == kDefaultWidth; }
  void ChangeStandardWidth(int32_t width, bool take_new_width);

  int32_t Width, XF, Options;
};

class TColAutofitInfo : public TRleItem {
 public:
  TColAutofitInfo(int32_t col, bool autofit, bool merged, double adjustment, int32_t fixed, int32_t min_width,
                  int32_t max_width)
      : TRleItem(col, col), Autofit(autofit), Merged(merged), Adjustment(adjustment), AdjustmentFixed(fixed),
        MinWidth(min_width), MaxWidth(max_width) {}
  bool IsEqual(const TRleItem& other) const override;
  std::unique_ptr<TRleItem> Clone() const override { return std::make_unique<TColAutofitInfo>(*this); }

  bool Autofit, Merged;
  double Adjustment;
  int32_t AdjustmentFixed, MinWidth, MaxWidth;
};

class TKeepTogetherInfo : public TRleItem {
 public:
  TKeepTogetherInfo(int32_t first, int32_t last, int32_t level) : TRleItem(first, last), Level(level) {}
  bool IsEqual(const TRleItem& other) const override;
  std::unique_ptr<TRleItem> Clone() const override { return std::make_unique<TKeepTogetherInfo>(*this); }

  int32_t Level;
};

// COLINFO as read; the XF goes through the map of the file being read.
class TColInfoRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x007D;
  // xeExcelInvalid for a body shorter than 10 bytes.
  TColInfoRecord(TBytes data, const IBiff8XFNumbers* xf_map);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TColInfoRecord>(*this); }
  int32_t FirstColumn() const { return GetWord(0); }
  int32_t LastColumn() const { return GetWord(2); }
  int32_t Width() const { return GetWord(4); }
  int32_t XF() const { return xf_map_ ? xf_map_->GetCellXF2007(GetWord(6)) : GetWord(6); }
  int32_t Options() const { return GetWord(8); }
  int32_t Get_Length() const { return 12; }

 private:
  const IBiff8XFNumbers* xf_map_;
};

// The column information of one sheet.
class TColInfoList {
 public:
  explicit TColInfoList(bool uses_standard_width = false);

  void Clear();
  void CopyFrom(const TColInfoList& other);  // the internal error for the list itself

  // In 1/256 of a character.
  int32_t Get_DefColWidth() const;
  void Set_DefColWidth(int32_t width);
  int32_t DefaultWidthChars() const { return default_width_; }
  // DEFCOLWIDTH as read or as a template holds it.
  void Set_DefaultWidthChars(int32_t chars) { default_width_ = chars; }
  bool UsesStdWidth256() const;
  void Set_StandardWidth(int32_t width) { standard_width_ = width; }
  void Set_DialogSheet(bool dialog) { dialog_sheet_ = dialog; }

  TColInfo* ColumnAtCol(int32_t col) const { return static_cast<TColInfo*>(columns_.AtCol(col)); }
  TColInfo& ColumnAtPos(int32_t position) const { return static_cast<TColInfo&>(columns_.AtPos(position)); }
  bool HasCol(int32_t col) const { return ColumnAtCol(col) != nullptr; }
  int32_t GetXF(int32_t col) const;
  // Sets the XF only where the column has information.
  void GetXF(int32_t col, int32_t& xf) const;
  int32_t GetColOptions(int32_t col) const;
  int32_t Get_Count() const { return columns_.Count(); }
  int32_t Get_LastCol() const;
  int32_t Get_ColCount() const;
  int32_t CalcLastXF() const;
  int32_t MaxFormattedCol() const;
  int32_t MinFormattedCol() const;
  std::vector<TColumnBlock> GetColumnBlocks(int32_t first, int32_t last) const;
  const TRleList& Columns() const { return columns_; }

  void SetColWidth(int32_t first, int32_t last, int32_t width);
  void SetColHidden(int32_t first, int32_t last, bool hidden);
  void SetColOutlineLevel(int32_t first, int32_t last, int32_t level);
  void SetColFormat(int32_t first, int32_t last, int32_t xf);
  void SetColOptions(int32_t col, int32_t options);
  void AddCol(std::unique_ptr<TColInfo> column) { columns_.Add(std::move(column)); }
  void AddBiff8Record(const TColInfoRecord& record);

  void MarkColForAutofit(int32_t col, bool autofit, double adjustment, int32_t fixed, int32_t min_width,
                         int32_t max_width, bool merged);
  bool IsColMarkedForAutofit(int32_t col) const;
  bool MarkedOrMerged(int32_t col) const;
  bool ColNeedsAutofit(int32_t col) const;
  void GetAutofitInfo(int32_t col, double& adjustment, int32_t& fixed, int32_t& min_width, int32_t& max_width) const;
  void KeepColsTogether(int32_t first, int32_t last, int32_t level, bool replace);
  int32_t GetKeepColsTogether(int32_t col) const;
  bool HasKeepColsTogether() const;

  void InsertColumns(int32_t col, int32_t count);
  void DeleteColumns(int32_t col, int32_t count);
  void MoveColumns(int32_t from, int32_t to);
  void CopyColumns(int32_t from, int32_t to);
  // Shift the columns of a whole-column insertion (count blocks of the range, negative deletes) or move,
  // when the sheet being arranged is the sheet changed; xeTooManyColumns past the last column.
  void ArrangeInsertCols(const TXlsCellRange& range, int32_t count, const TSheetInfo& info);
  void ArrangeMoveCols(const TXlsCellRange& range, int32_t dest_col, const TSheetInfo& info);
  void CopyCols(const TXlsCellRange& range, int32_t dest_col, int32_t count);
  void CalcGuts(TGutsRecord& guts) const;
  void ChangeStandardWidth(int32_t width, bool take_new_width);

  void SaveDefColWidth(IDataStream& stream) const;
  void SaveStandardWidth(IDataStream& stream) const;
  int32_t StandardWidthSize() const { return uses_standard_width_ && standard_width_ >= 0 ? 6 : 0; }
  // DEFCOLWIDTH and one COLINFO per run inside the columns of the range; the bytes written.
  int64_t SaveToStream(IDataStream* stream, TSaveData& save, const TXlsCellRange& range) const;
  int64_t TotalSizeNoStdWidth(const TXlsCellRange& range) const;

 private:
  static int32_t Limit();
  const TColAutofitInfo* AutofitAt(int32_t col) const {
    return static_cast<const TColAutofitInfo*>(autofit_.AtCol(col));
  }

  TRleList columns_;
  TRleList autofit_;
  TRleList keep_together_;
  int32_t default_width_ = 8;    // DEFCOLWIDTH in characters
  int32_t standard_width_ = -1;  // STANDARDWIDTH in 1/256 of a character
  bool uses_standard_width_;
  bool dialog_sheet_ = false;
};

}  // namespace vl::xls
