/*
 * The doubles answer the writers' interfaces from values a test sets beforehand, so a test fills
 * them, saves a workbook and compares the package text. TPeripherySourceDouble is the entry point:
 * for a zero-based sheet index it hands out a TXlsxSheetPeriphery, whose lists point to the
 * conditional format, validation and pivot table doubles. Those lists hold plain pointers, so the
 * doubles must live until the save ends. Charts take another way in: the writer double records
 * which charts it was asked for and emits a small fixed chart.
 */
#pragma once
// Test doubles of the stores the periphery writers read: conditional formats, validations, tables, pivot
// tables, external links, connections and macros, over a model workbook.
#include <map>
#include <memory>
#include <vector>

#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "XlsxChartParts.h"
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

// The optional parts are returned as pointers into the rule itself, null while unset. They stay
// valid as long as the rule lives and the optional is not reset.
class TCfRuleDouble : public IXlsxCfRule {
 public:
  // The two flags are independent, so one rule can go to the main list, the 2010 list, both or
  // neither.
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
  // Storing the text lets a later Id() return the same identifier, which is how the entries of one
  // rule in two lists can match.
  void SetId(const UnicodeString& text) override { id = text; }

  bool in_main = true, in_2010 = false;
  // A dxf_id of -1 means no differential format; 0 is already the first entry of the workbook's
  // list.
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
    // One rule that belongs to the asked list is enough. A format without rules is saved in
    // neither list.
    for (const auto& rule : rules)
      if (rule->NeedsToBeSaved(extension_list)) return true;
    return false;
  }
  const std::vector<TXlsCellRange>& Ranges() const override { return ranges; }
  int32_t RuleCount() const override { return static_cast<int32_t>(rules.size()); }
  // at() throws for an index past the end, and for a negative one too, because the cast turns it
  // into a huge value. The reference is not const, so a caller can set the rule's identifier.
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
    // An entry belongs to exactly one list: In2010 false matches extension_list false, the main
    // list. Unlike a conditional format rule, it cannot be in both.
    return entries.at(static_cast<size_t>(index)).In2010 == extension_list;
  }
  const std::vector<TXlsCellRange>& Ranges(int32_t index) const override { return entries.at(static_cast<size_t>(index)).Ranges; }
  TXlsxDataValidationInfo GetDataValidation(int32_t index) const override { return entries.at(static_cast<size_t>(index)).Info; }

  std::vector<TEntry> entries;
};

class TPivotTableDouble : public IXlsxPivotTable {
 public:
  explicit TPivotTableDouble(UnicodeString cache) : cache_(std::move(cache)) {}
  // An empty part name is the double's way of having no cache.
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

class TChartDouble : public IXlsxChart {
 public:
  const std::vector<TChartShapeProps>& UserShapes() const override { return shapes; }
  std::vector<TChartShapeProps> shapes;
};

// A column chart of B2:B4 of the first sheet, related to its chart drawing when the chart has shapes.
class TChartWriterDouble : public IXlsxChartWriter {
 public:
  void WriteChartPart(TOpenXmlWriter& writer, const TSheetAndId& sheet_and_id, const IXlsxChart& chart, int32_t m) override {
    // Packs both numbers into one: sheet id 2 and m 6 give 206. The pair can be read back while m
    // stays below 100.
    written.push_back(sheet_and_id.Id * 100 + m);
    writer.WriteStartDocument(u"chartSpace", u"c", TXlsxChartParts::kChartNamespace);
    writer.WriteAttNs(u"xmlns", u"a", {}, u"http://schemas.openxmlformats.org/drawingml/2006/main");
    writer.WriteAttNs(u"xmlns", u"r", {}, OpenXmlNamespaces::kRelationships);
    // The raw text uses the prefix c, so it relies on the root element above declaring it. The two
    // axis ids, 1 and 2, must agree between the bar chart and the axes that cross each other.
    writer.WriteRaw(
        u"<c:chart><c:plotArea><c:layout/><c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>"
        u"<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:val><c:numRef><c:f>Sheet1!$B$2:$B$4</c:f></c:numRef></c:val>"
        u"</c:ser><c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart><c:catAx><c:axId val=\"1\"/><c:scaling>"
        u"<c:orientation val=\"minMax\"/></c:scaling><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx>"
        u"<c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:axPos val=\"l\"/>"
        u"<c:crossAx val=\"1\"/></c:valAx></c:plotArea></c:chart>");
    // The test is whether the list is empty, not whether a shape in it will be written, so a chart
    // whose shapes are all left out still refers to a drawing.
    if (!chart.UserShapes().empty()) {
      writer.WriteStartElement(u"userShapes", false, u"c", {});
      writer.WriteRelationship(u"id", 1);
      writer.WriteEndElement();
      // The id here must be that of the userShapes element above, both made from 1. For m 5 the
      // target is ../drawings/chartdrawing5.xml, relative to the chart's folder.
      writer.CreateRelationshipToUri(u"../drawings/chartdrawing" + IntToStr(m) + u".xml", 0,
                                     u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartUserShapes",
                                     writer.GetRId(1));
    }
    writer.WriteEndDocument();
  }
  std::vector<int32_t> written;
};

class TPeripherySourceDouble : public TXlsxModelSourceDouble {
 public:
  using TXlsxModelSourceDouble::TXlsxModelSourceDouble;
  const TXlsxSheetPeriphery* SheetPeriphery(int32_t sheet) const override {
    // A lookup with find leaves the map unchanged and reports a sheet without an entry as null.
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

// Cell text counts rows and columns from 1, the model from 0, so B2:B4 becomes rows 1 to 3 of
// column 1.
inline TXlsCellRange Range(std::u16string_view text) {
  const TXlsCellRange one_based = TXlsCellRange::Create(text);
  return TXlsCellRange::Create(one_based.Top - 1, one_based.Left - 1, one_based.Bottom - 1, one_based.Right - 1);
}

}  // namespace vl::xls::fixture
