#pragma once
// The data validations of a sheet: rules with their 0-based ranges, kept as one record of the sheet's
// validation list. The formulas are texts while no formula parser exists, so BIFF8 saves only rules
// without formulas.
#include <cstdint>
#include <functional>
#include <vector>

#include "XlsBaseRecord.h"
#include "WbConsts.h"

namespace vl::xls {

class TRangeValuesList;
class TSheet;

// Kinds 0 any to 7 custom, operators 0 between to 7, error icons 0 stop to 2, IME modes 0 to 10.
struct TDataValidationInfo {
  static constexpr size_t kMaxFormulaLength = 255;
  int32_t ValidationType = 0, Condition = 0, ErrorIcon = 0, ImeMode = 0;
  UnicodeString FirstFormula, SecondFormula;
  bool ExplicitList = false, IgnoreEmptyCells = false, InCellDropDown = true, ShowInputBox = false,
       ShowErrorBox = false;
  UnicodeString ErrorBoxCaption, ErrorBoxText, InputBoxCaption, InputBoxText;
  bool operator==(const TDataValidationInfo&) const = default;
};

class TDataValidationList : public TBaseRecord {
 public:
  static constexpr int32_t kDvalId = 0x01B2, kDvId = 0x01BE;
  struct TRule {
    TDataValidationInfo Info;
    std::vector<TXlsCellRange> Ranges;  // 0-based
  };

  // The sheet's list, added to it when missing.
  static TDataValidationList& Of(TSheet& sheet);
  // None when the sheet has no list.
  static const TDataValidationList* Find(const TSheet& sheet);

  int32_t Count() const { return static_cast<int32_t>(rules_.size()); }
  const TRule& Rule(int32_t index) const { return rules_.at(static_cast<size_t>(index)); }
  // xeDvFormula1TooLong or xeDvFormula2TooLong for a formula over 255 characters.
  void Add(const TXlsCellRange& range, const TDataValidationInfo& info);
  void Clear() { rules_.clear(); }
  // Removes the cells of the range from every rule; a rule left without cells goes.
  void Clear(const TXlsCellRange& range);
  // The rule holding the cell and the range of it that does; -1 when none.
  int32_t Find(int32_t row, int32_t col, TXlsCellRange& range) const;

  // The rules follow the sheet's cells as its other range lists do: shifted by inserted space and
  // copied into the copies of the source (0-based), shifted back over deleted space, moved with a block.
  void InsertAndCopyRange(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col, int32_t row_count,
                          int32_t col_count, int32_t copy_mode, int32_t insert_mode);
  void DeleteRange(const TXlsCellRange& block, int32_t row_count, int32_t col_count);
  void MoveRange(const TXlsCellRange& block, int32_t new_row, int32_t new_col);
  // The rules of the source's cells in the range, moved by the offsets, replace those of the cells they
  // land on; the source may be this list.
  void CopyRange(const TDataValidationList& source, const TXlsCellRange& range, int32_t row_offset, int32_t col_offset);

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo*) const override { return MemberwiseClone(); }
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TDataValidationList>(*this); }
  int32_t Get_GetId() const override { return kDvalId; }
  // DVAL and one DV a rule; xeFormulaNotSupported for a rule with a formula.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t TotalSize() const override;
  int32_t TotalSizeNoHeaders() const override;

 private:
  std::vector<TxBaseRecord> Records() const;
  // Each rule's ranges changed as one range list; rules left without cells go.
  void ChangeRanges(const std::function<void(TRangeValuesList&)>& change);
  std::vector<TRule> rules_;
};

}  // namespace vl::xls
