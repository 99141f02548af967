#pragma once
// Test doubles of the stores the periphery writers read: conditional formats, validations, tables, pivot
// tables, external links, connections and macros, over a model workbook.
#include <map>
#include <memory>
#include <vector>

#include "OpenXmlWriter.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

namespace vl::xls::fixture {

// A formula whose text is the same at every cell.
class TFormulaDouble : public IXlsxFormulaText {
 public:
  explicit TFormulaDouble(UnicodeString text, std::optional<UnicodeString> constant = std::nullopt)
      : text_(std::move(text)), constant_(std::move(constant)) {}
  UnicodeString FormulaText(int32_t, int32_t, int32_t) const override { return text_; }
  std::optional<UnicodeString> TextConstant() const override { return constant_; }

 private:
  UnicodeString text_;
  std::optional<UnicodeString> constant_;
};

class TCfRuleDouble : public IXlsxCfRule {
 public:
  bool NeedsToBeSaved(bool extension_list) const override { return extension_list ? in_2010 : in_main; }
  int32_t Kind() const override { return kind; }
  int32_t DxfId() const override { return dxf_id; }
  int32_t Priority() const override { return priority; }
  const IXlsxFormulaText* Formula1() const override { return formula1.get(); }
  const IXlsxFormulaText* Formula2() const override { return formula2.get(); }
  int32_t Operator() const override { return op; }
  int32_t TopRank() const override { return rank; }
  int32_t TimePeriod() const override { return time_period; }
  const TXlsxColorScale* ColorScale() const override { return color_scale ? &*color_scale : nullptr; }
  const TXlsxDataBar* DataBar() const override { return data_bar ? &*data_bar : nullptr; }
  const TXlsxIconSet* IconSet() const override { return icon_set ? &*icon_set : nullptr; }
  UnicodeString Id() const override { return id; }
  void SetId(const UnicodeString& text) override { id = text; }

  bool in_main = true, in_2010 = false;
  int32_t kind = 0, dxf_id = -1, priority = 1, op = 0, rank = 0, time_period = 0;
  std::shared_ptr<IXlsxFormulaText> formula1, formula2;
  std::optional<TXlsxColorScale> color_scale;
  std::optional<TXlsxDataBar> data_bar;
  std::optional<TXlsxIconSet> icon_set;
  UnicodeString id;
};

class TConditionalFormatDouble : public IXlsxConditionalFormat {
 public:
  bool NeedsToBeSaved(bool extension_list) const override {
    for (const auto& rule : rules)
      if (rule->NeedsToBeSaved(extension_list)) return true;
    return false;
  }
  const std::vector<TXlsCellRange>& Ranges() const override { return ranges; }
  int32_t RuleCount() const override { return static_cast<int32_t>(rules.size()); }
  IXlsxCfRule& Rule(int32_t index) const override { return *rules.at(static_cast<size_t>(index)); }

  std::vector<TXlsCellRange> ranges;
  std::vector<std::shared_ptr<TCfRuleDouble>> rules;
};

class TDataValidationsDouble : public IXlsxDataValidations {
 public:
  struct TEntry {
    std::vector<TXlsCellRange> Ranges;
    TXlsxDataValidationInfo Info;
    bool In2010 = false;
  };
  int32_t Count() const override { return static_cast<int32_t>(entries.size()); }
  bool NeedsToBeSaved(int32_t index, bool extension_list) const override {
    return entries.at(static_cast<size_t>(index)).In2010 == extension_list;
  }
  const std::vector<TXlsCellRange>& Ranges(int32_t index) const override { return entries.at(static_cast<size_t>(index)).Ranges; }
  TXlsxDataValidationInfo GetDataValidation(int32_t index) const override { return entries.at(static_cast<size_t>(index)).Info; }

  std::vector<TEntry> entries;
};

class TPivotTableDouble : public IXlsxPivotTable {
 public:
  explicit TPivotTableDouble(UnicodeString cache) : cache_(std::move(cache)) {}
  bool HasPivotCache() const override { return !cache_.empty(); }
  UnicodeString PivotCachePartName() const override { return cache_; }
  void WriteXml(TOpenXmlWriter& writer) const override {
    writer.WriteStartDocument(u"pivotTableDefinition", false);
    writer.WriteAtt(u"name", u"Pivot");
    writer.WriteEndDocument();
  }

 private:
  UnicodeString cache_;
};

class TPeripherySourceDouble : public TXlsxModelSourceDouble {
 public:
  using TXlsxModelSourceDouble::TXlsxModelSourceDouble;
  const TXlsxSheetPeriphery* SheetPeriphery(int32_t sheet) const override {
    const auto found = sheets.find(sheet);
    return found == sheets.end() ? nullptr : &found->second;
  }
  UnicodeString Connections() const override { return connections; }
  RawByteString MacroData() const override { return macros; }
  bool HasMacros() const override { return !macros.empty(); }

  std::map<int32_t, TXlsxSheetPeriphery> sheets;
  UnicodeString connections;
  RawByteString macros;
};

inline TXlsCellRange Range(std::u16string_view text) {
  const TXlsCellRange one_based = TXlsCellRange::Create(text);
  return TXlsCellRange::Create(one_based.Top - 1, one_based.Left - 1, one_based.Bottom - 1, one_based.Right - 1);
}

}  // namespace vl::xls::fixture
