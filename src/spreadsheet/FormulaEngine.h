#pragma once
// What the cell store needs of the formula engine: parsed tokens, formula records with their ARRAY and
// TABLE parts, and the sheet's formula cache. The engine registers itself; until one does, a stand-in
// rejects every formula text.
#include <cstdint>
#include <memory>
#include <vector>

#include "CellAddress.h"
#include "CellRecords.h"

namespace vl::xls {

// The tokens the store itself makes point at the cell that holds the real formula.
enum class TTokenKind : uint8_t { Other, Exp, Table };

struct TFormulaToken {
  TTokenKind Kind = TTokenKind::Other;
  int32_t Row = 0, Col = 0;  // 0-based, the cell an exp or table token points at
  UnicodeString Text;        // the engine's own
  bool operator==(const TFormulaToken& other) const = default;
};
using TFormulaTokens = std::vector<TFormulaToken>;

// ARRAY: the formula of an array span, on its top-left cell.
struct TArrayRecord {
  static constexpr int32_t kId = 0x0221;
  TXlsCellRange Range;  // 0-based
  TFormulaTokens Tokens;
};

// TABLE: a what-if table on its top-left cell.
struct TTableRecord {
  static constexpr int32_t kId = 0x0236;
  TXlsCellRange Range;  // 0-based
  int32_t Flags = 0;
  int32_t FirstRow = 0, FirstCol = 0, SecondRow = 0, SecondCol = 0;  // -1 for an input that is none
};

// A formula cell. The engine derives its records from this and writes them.
class TFormulaRecord : public TCellRecord {
 public:
  TFormulaRecord(TFormulaTokens tokens, TSingleFormulaValue cached, bool dates1904)
      : tokens_(std::move(tokens)), cached_(std::move(cached)), dates1904_(dates1904) {}
  TFormulaRecord(const TFormulaRecord& other);
  int32_t CellType() const override { return 6; }
  bool Get_AllowCopyOnOnlyFormula() const override { return true; }
  const TFormulaTokens& Tokens() const { return tokens_; }
  const TSingleFormulaValue& CachedValue() const { return cached_; }
  void SetCachedValue(const TSingleFormulaValue& value) { cached_ = value; }
  bool Dates1904() const { return dates1904_; }
  const TArrayRecord* ArrayRecord() const { return array_.get(); }
  void SetArrayRecord(std::unique_ptr<TArrayRecord> record) { array_ = std::move(record); }
  const TTableRecord* TableRecord() const { return table_.get(); }
  void SetTableRecord(std::unique_ptr<TTableRecord> record) { table_ = std::move(record); }

 private:
  TFormulaTokens tokens_;
  TSingleFormulaValue cached_;
  bool dates1904_;
  std::unique_ptr<TArrayRecord> array_;
  std::unique_ptr<TTableRecord> table_;
};

// The formula cells of one sheet, as the engine keeps them for recalculation.
class IFormulaCache {
 public:
  virtual ~IFormulaCache() = default;
  virtual void Add(TFormulaRecord* record) = 0;
  virtual void Remove(TFormulaRecord* record) = 0;
  virtual void Clear() = 0;
};

class IFormulaEngine {
 public:
  virtual ~IFormulaEngine() = default;
  virtual std::unique_ptr<IFormulaCache> CreateFormulaCache() const = 0;
  // Relative references start at the 0-based cell; a text that does not parse raises.
  virtual TFormulaTokens Parse(const UnicodeString& text, int32_t row, int32_t col) const = 0;
  virtual std::unique_ptr<TFormulaRecord> CreateFormulaRecord(int32_t row, int32_t col, TFormulaTokens tokens,
                                                              const TSingleFormulaValue& cached,
                                                              bool dates1904) const = 0;
};

// The registered engine, or the stand-in.
const IFormulaEngine& FormulaEngine();
// None restores the stand-in.
void RegisterFormulaEngine(std::shared_ptr<const IFormulaEngine> engine);

}  // namespace vl::xls
