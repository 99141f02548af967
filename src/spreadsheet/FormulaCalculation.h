#pragma once
// The workbook side of formula calculation: the evaluator the workbook hands formulas to (a stand-in
// until an engine registers), user-defined functions, the calculation-state stack and the unsupported
// formulas a verifying recalculation collects.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "CellAddress.h"
#include "CellValue.h"
#include "FormulaEngine.h"

namespace vl::xls {

class TXlsFile;

// What the workbook asks of a formula engine. The stand-in raises "Formula evaluation is not available."
class IFormulaEvaluator {
 public:
  virtual ~IFormulaEvaluator() = default;
  // Every formula of the workbook; unsupported formulas go into the list when there is one.
  virtual void RecalcWorkbook(TXlsFile& workbook, class TUnsupportedFormulaList* unsupported) const = 0;
  // The tokens of a name in the context of the 1-based sheet.
  virtual TCellValue EvaluateTokens(TXlsFile& workbook, const TFormulaTokens& tokens, int32_t sheet) const = 0;
  // The formula of a cell, 1-based.
  virtual TCellValue RecalcCell(TXlsFile& workbook, int32_t sheet, int32_t row, int32_t col) const = 0;
  // An expression or range text in the context of the 1-based sheet at its first cell.
  virtual TCellValue RecalcExpression(TXlsFile& workbook, const UnicodeString& expression, int32_t sheet) const = 0;
  // A formula whose relative references start at the 1-based cell of the sheet.
  virtual TCellValue RecalcRelativeFormula(TXlsFile& workbook, const UnicodeString& formula, int32_t sheet, int32_t row,
                                           int32_t col) const = 0;
  // The formula with its relative references moved by the offsets.
  virtual UnicodeString OffsetRelativeFormula(TXlsFile& workbook, const UnicodeString& formula, int32_t row_offset,
                                              int32_t col_offset) const = 0;
};

// The registered evaluator, or the stand-in.
const IFormulaEvaluator& FormulaEvaluator();
// None restores the stand-in.
void RegisterFormulaEvaluator(std::shared_ptr<const IFormulaEvaluator> evaluator);

// A function the caller adds to the formula language.
class TUserDefinedFunction {
 public:
  TUserDefinedFunction(UnicodeString name, UnicodeString display_name)
      : name_(std::move(name)), display_name_(std::move(display_name)) {}
  virtual ~TUserDefinedFunction() = default;
  const UnicodeString& Name() const { return name_; }
  const UnicodeString& DisplayName() const { return display_name_; }
  virtual TCellValue Evaluate(const std::vector<TCellValue>& arguments) const = 0;

 private:
  UnicodeString name_, display_name_;
};

struct TUserDefinedFunctionContainer {
  std::shared_ptr<const TUserDefinedFunction> Function;
  int32_t Flag = 0;  // the caller's, reported by IsDefinedFunction
};
using TUserDefinedFunctionList = std::vector<TUserDefinedFunctionContainer>;

// The process-wide lists: the global one guarded by its lock, the built-in one fixed at start.
class TGlobalUserDefinedFunctions {
 public:
  static void Add(TUserDefinedFunctionContainer container);
  static void Clear();
  static bool Remove(const UnicodeString& name);
  // Names compare ignoring case; display names too.
  static const TUserDefinedFunctionContainer* FindBuiltIn(const UnicodeString& name, bool by_display_name);
  static std::optional<TUserDefinedFunctionContainer> Find(const UnicodeString& name, bool by_display_name);
};
// The first function of the list with the name; none when no function has it.
const TUserDefinedFunctionContainer* FindUserDefinedFunction(const TUserDefinedFunctionList& list,
                                                             const UnicodeString& name, bool by_display_name);
bool RemoveUserDefinedFunction(TUserDefinedFunctionList& list, const UnicodeString& name);

// The engine's state while it evaluates, with its evaluation stack.
struct TCalcState {
  int32_t Flags = 0;
};
struct TCalcStateAndStack {
  TCalcState State;
  bool Flag = false;
  std::shared_ptr<std::vector<TCellValue>> Stack = std::make_shared<std::vector<TCellValue>>();
};

struct TUnsupportedFormula {
  int32_t Kind = 0;
  UnicodeString FileName, Text;
  TCellAddress Cell;
};
class TUnsupportedFormulaList {
 public:
  void Add(TUnsupportedFormula formula) { items_.push_back(std::move(formula)); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const TUnsupportedFormula& Item(int32_t index) const { return items_.at(static_cast<size_t>(index)); }
  const TCellAddress& CellAddress() const { return cell_; }
  void SetCellAddress(const TCellAddress& cell) { cell_ = cell; }

 private:
  std::vector<TUnsupportedFormula> items_;
  TCellAddress cell_;
};

}  // namespace vl::xls
