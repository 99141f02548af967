#include "FormulaEngine.h"

#include <unordered_set>

#include "TextFormulaRecord.h"
#include "WbMessages.h"

namespace vl::xls {

TFormulaRecord::TFormulaRecord(const TFormulaRecord& other)
    : TCellRecord(other), tokens_(other.tokens_), cached_(other.cached_), dates1904_(other.dates1904_),
      array_(other.array_ ? std::make_unique<TArrayRecord>(*other.array_) : nullptr),
      table_(other.table_ ? std::make_unique<TTableRecord>(*other.table_) : nullptr) {}

namespace {

class TFormulaSet : public IFormulaCache {
 public:
  void Add(TFormulaRecord* record) override { records_.insert(record); }
  void Remove(TFormulaRecord* record) override { records_.erase(record); }
  void Clear() override { records_.clear(); }

 private:
  std::unordered_set<TFormulaRecord*> records_;
};

class TNoFormulaEngine : public IFormulaEngine {
 public:
  std::unique_ptr<IFormulaCache> CreateFormulaCache() const override { return std::make_unique<TFormulaSet>(); }
  TFormulaTokens Parse(const UnicodeString& text, int32_t, int32_t) const override {
    XlsMessages::ThrowException(XlsErr::xeInvalidFormula, {text});
  }
  // Only the texts the workbook object writes itself.
  std::unique_ptr<TFormulaRecord> CreateFormulaRecord(int32_t, int32_t, TFormulaTokens tokens,
                                                      const TSingleFormulaValue&, bool dates1904) const override {
    if (TTextFormulaRecord::IsTextFormula(tokens))
      return std::make_unique<TTextFormulaRecord>(tokens.front().Text, dates1904);
    XlsMessages::ThrowException(XlsErr::xeInvalidFormula, {UnicodeString()});
  }
};

std::shared_ptr<const IFormulaEngine>& RegisteredEngine() {
  static std::shared_ptr<const IFormulaEngine> engine = std::make_shared<TNoFormulaEngine>();
  return engine;
}

}  // namespace

const IFormulaEngine& FormulaEngine() { return *RegisteredEngine(); }

void RegisterFormulaEngine(std::shared_ptr<const IFormulaEngine> engine) {
  RegisteredEngine() = engine ? std::move(engine) : std::make_shared<TNoFormulaEngine>();
}

}  // namespace vl::xls
