/*
 * Lets cell storage be tested without a real formula parser. Creating a TRegisteredFormulaEngine
 * registers an engine, which hands out tokens, records and caches. The caches of one engine share
 * its set of known records, which a test can read through the registration object. That set holds
 * plain pointers and owns no record.
 */
#pragma once
// A formula engine for the cell-store tests: every text parses to one token holding the text, except
// "=BAD", and its cache counts the formula cells it knows.
#include <set>

#include "FormulaEngine.h"
#include "WbMessages.h"

namespace vl::xls::fixture {

class TFormulaRecordDouble : public TFormulaRecord {
 public:
  using TFormulaRecord::TFormulaRecord;
  // The copy is not in the known set until a cache adds it.
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override {
    return std::make_unique<TFormulaRecordDouble>(*this);
  }
  int32_t Get_GetId() const override { return 0x0006; }
  void SaveToStream(IDataStream&, TSaveData&, int32_t) const override {}
  int32_t GetPxlId() const override { return 6; }
  // Any cached value other than a number is reported as Empty, and the error is 255 in both cases.
  double GetNumericValue(TCellType& kind, uint8_t& error) const override {
    kind = CachedValue().Type == TFormulaValueType::Number ? TCellType::Number : TCellType::Empty;
    error = 255;
    return CachedValue().Number;
  }
  void SaveToXlsx(TOpenXmlWriter&, const IWorkbookFonts*) const override {}
};

class TFormulaCacheDouble : public IFormulaCache {
 public:
  // Keeps a reference to the engine's set, so a cache must not outlive its engine.
  explicit TFormulaCacheDouble(std::set<TFormulaRecord*>& known) : known_(known) {}
  void Add(TFormulaRecord* record) override { known_.insert(record); }
  void Remove(TFormulaRecord* record) override { known_.erase(record); }
  // Empties the shared set, including records added through other caches.
  void Clear() override { known_.clear(); }

 private:
  std::set<TFormulaRecord*>& known_;
};

class TFormulaEngineDouble : public IFormulaEngine {
 public:
  std::unique_ptr<IFormulaCache> CreateFormulaCache() const override {
    return std::make_unique<TFormulaCacheDouble>(known);
  }
  TFormulaTokens Parse(const UnicodeString& text, int32_t, int32_t) const override {
    if (text == u"=BAD") XlsMessages::ThrowException(XlsErr::xeInvalidFormula, {text});
    return {TFormulaToken{TTokenKind::Other, 0, 0, text}};
  }
  std::unique_ptr<TFormulaRecord> CreateFormulaRecord(int32_t, int32_t, TFormulaTokens tokens,
                                                      const TSingleFormulaValue& cached,
                                                      bool dates1904) const override {
    return std::make_unique<TFormulaRecordDouble>(std::move(tokens), cached, dates1904);
  }
  // Mutable because the const CreateFormulaCache passes it on for writing.
  mutable std::set<TFormulaRecord*> known;
};

// Registers the double for the lifetime of the object.
class TRegisteredFormulaEngine {
 public:
  // The engine is built before the body registers it, and it is still alive when the destructor
  // unregisters it.
  TRegisteredFormulaEngine() : engine_(std::make_shared<TFormulaEngineDouble>()) { RegisterFormulaEngine(engine_); }
  ~TRegisteredFormulaEngine() { RegisterFormulaEngine(nullptr); }
  TFormulaEngineDouble& operator*() const { return *engine_; }
  TFormulaEngineDouble* operator->() const { return engine_.get(); }

 private:
  std::shared_ptr<TFormulaEngineDouble> engine_;
};

}  // namespace vl::xls::fixture
