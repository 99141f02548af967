/*
 * Writes a sheet's conditional formats and data validations, once into the main sheet markup and
 * once into its x14 extension list. The extension_list flag is handed down through the writers and
 * selects the pass, while NeedsToBeSaved decides what belongs to it; a rule can belong to both.
 * The main pass has to run first, because a data bar saved in both passes gets its linking id
 * there and the extension pass reuses it. Without sheet_periphery_ nothing is written.
 */
#include "XlsxRecordWriter.h"

#include <algorithm>

#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "Sheet.h"
#include "WbConsts.h"
#include "WbMessages.h"
#include "WbStrings.h"
#include "WbUtils.h"
#include "XlsxFormatElements.h"
#include "platform/KV_Guid.h"
#include "XlsxPrefixScope.h"

namespace vl::xls {

namespace {

// These numbers are places in the type table of GetCFType; kLastKind is its last valid index, so a
// new kind must change both.
constexpr int32_t kColorScale = 2, kDataBar = 3, kIconSet = 4, kContainsText = 8, kEndsWith = 11, kContainsBlanks = 12,
                  kNotContainsBlanks = 13, kContainsErrors = 14, kNotContainsErrors = 15, kTimePeriod = 16, kLastKind = 17;

[[noreturn]] void ThrowCfInternalError() { XlsMessages::ThrowException(XlsErr::xeInternalError); }

UnicodeString GetCFType(int32_t kind) {
  static constexpr const char16_t* kTypes[] = {u"expression",     u"cellIs",
                                               u"colorScale",     u"dataBar",
                                               u"iconSet",        u"top10",
                                               u"uniqueValues",   u"duplicateValues",
                                               u"containsText",   u"notContainsText",
                                               u"beginsWith",     u"endsWith",
                                               u"containsBlanks", u"notContainsBlanks",
                                               u"containsErrors", u"notContainsErrors",
                                               u"timePeriod",     u"aboveAverage"};
  // The check comes before the lookup, so a kind outside 0 to 17 ends in an exception and not in a
  // read past the table.
  if (kind < 0 || kind > kLastKind) ThrowCfInternalError();
  return kTypes[kind];
}

// Operators count from 1: 1 gives "between" and 8 "lessThanOrEqual". Anything else gives an empty
// text and does not throw.
UnicodeString GetCFConditionTypeForCellIs(int32_t op) {
  static constexpr const char16_t* kOperators[] = {
      u"between", u"notBetween", u"equal", u"notEqual", u"greaterThan", u"lessThan", u"greaterThanOrEqual", u"lessThanOrEqual"};
  return op >= 1 && op <= 8 ? kOperators[op - 1] : u"";
}

// Kinds 6 and 7 are the automatic bounds, which have names only in the extension. The main markup
// gets the nearest plain kind, so 6 becomes "autoMin" or "min" depending on the pass.
UnicodeString GetCfvo(int32_t kind, bool extension_list) {
  static constexpr const char16_t* kKinds[] = {u"num", u"percent", u"max", u"min", u"formula", u"percentile"};
  if (kind < 0 || kind > 7) ThrowCfInternalError();
  if (kind == 6) return extension_list ? u"autoMin" : u"min";
  if (kind == 7) return extension_list ? u"autoMax" : u"max";
  return kKinds[kind];
}

// The minimum and maximum kinds, plain (2, 3) and automatic (6, 7), find their own value, so they
// carry none.
bool HasVal(int32_t kind) { return kind == 0 || kind == 1 || kind == 4 || kind == 5; }

// Icon sets count from 1. A number outside 1 to 20 falls back to "3TrafficLights1", the name that
// WriteIconSet treats as the default and leaves out.
UnicodeString GetIconSet(int32_t icon_set) {
  static constexpr const char16_t* kSets[] = {
      u"3Arrows",     u"3ArrowsGray", u"3Flags",      u"3TrafficLights1", u"3TrafficLights2", u"3Signs",         u"3Symbols",
      u"3Symbols2",   u"4Arrows",     u"4ArrowsGray", u"4RedToBlack",     u"4Rating",         u"4TrafficLights", u"5Arrows",
      u"5ArrowsGray", u"5Rating",     u"5Quarters",   u"3Triangles",      u"3Stars",          u"5Boxes"};
  return icon_set >= 1 && icon_set <= 20 ? kSets[icon_set - 1] : u"3TrafficLights1";
}

UnicodeString GetDataBarDirection(int32_t direction) {
  return direction == 1 ? u"leftToRight" : direction == 2 ? u"rightToLeft" : u"context";
}

UnicodeString GetDataBarAxisPosition(int32_t position) {
  return position == 1 ? u"middle" : position == 2 ? u"none" : u"automatic";
}

// Looks up a name by a number that counts from 1. Zero and numbers past the end give an empty
// text, so a list passed here starts with the name for value 1, not 0.
UnicodeString DvNameOf(int32_t value, std::initializer_list<const char16_t*> names) {
  return value >= 1 && value <= static_cast<int32_t>(names.size()) ? names.begin()[value - 1] : u"";
}

UnicodeString GetDataValidationType(int32_t type) {
  return DvNameOf(type, {u"whole", u"decimal", u"list", u"date", u"time", u"textLength", u"custom"});
}

// The list has no "between", because that is value 0 here and also the schema's default. Value 1
// is therefore "notBetween", unlike GetCFConditionTypeForCellIs, where 1 is "between".
UnicodeString GetDataValidationOperator(int32_t op) {
  return DvNameOf(op,
                  {u"notBetween", u"equal", u"notEqual", u"greaterThan", u"lessThan", u"greaterThanOrEqual", u"lessThanOrEqual"});
}

UnicodeString GetDataValidationIcon(int32_t icon) { return DvNameOf(icon, {u"warning", u"information"}); }

UnicodeString GetDataValidationImeMode(int32_t mode) {
  return DvNameOf(mode, {u"off", u"on", u"disabled", u"hiragana", u"fullKatakana", u"halfKatakana", u"fullAlpha", u"halfAlpha",
                         u"fullHangul", u"halfHangul"});
}

// The first characters of the text, never half a surrogate pair.
UnicodeString TruncStr(const UnicodeString& text, int32_t length) {
  if (static_cast<int32_t>(text.size()) <= length) return text;
  size_t cut = static_cast<size_t>(length);
  // A high surrogate in the last kept place would lose its partner and make the text invalid. For
  // "ab" followed by a pair, a length of 3 is cut to 2.
  if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
  return text.substr(0, cut);
}

// Formulas stand in the markup without the leading equals sign, so "=A1>0" becomes "A1>0". Just
// one sign is removed, and a text without it is returned as it is.
UnicodeString SupressStartFmla(const UnicodeString& formula) {
  return !formula.empty() && formula[0] == u'=' ? formula.substr(1) : formula;
}

// Items of an explicit list are separated by null characters, which XML cannot hold, so they
// become commas. The parameter is a copy, and the stored formula keeps its nulls.
UnicodeString MakeDvExplicit(UnicodeString formula) {
  for (char16_t& c : formula)
    if (c == u'\0') c = u',';
  return formula;
}

// The ranges joined by blanks, as in "sqref" attributes.
UnicodeString CfSeriesOfRanges(const std::vector<TXlsCellRange>& ranges) {
  UnicodeString text;
  for (const TXlsCellRange& range : ranges) {
    // Null ranges are passed over before the separator is added, so they leave no double blank. If
    // no range is left, the result is empty.
    if (range.IsNull()) continue;
    if (!text.empty()) text += u' ';
    text += TOpenXmlWriter::RangeText(range, false);
  }
  return text;
}

// The kinds that draw over a range of values instead of applying a format; WriteCfRule writes no
// stopIfTrue for them.
bool IsRangeFormat(int32_t kind) { return kind == kColorScale || kind == kDataBar || kind == kIconSet; }

// The address counts from 1 and the formula writer is given positions from 0, so a top cell of A1
// is passed as 0, 0. A rule without a formula gives an empty text, which callers take to mean that
// there is none.
UnicodeString CfFormulaText(const IXlsxFormulaText* formula, const TCellAddress& top) {
  return formula ? formula->FormulaText(top.Row() - 1, top.Col() - 1, TWbConsts::Max_FormulaStringConstant) : UnicodeString();
}

}  // namespace

// Asks the same question as the filter in WriteConditionalFormatting, so that the ext element is
// not opened when no format would go into it. Change the two together.
bool TXlsxRecordWriter::HasConditionalFormats2010() const {
  if (!sheet_periphery_) return false;
  for (const IXlsxConditionalFormat* format : sheet_periphery_->ConditionalFormats)
    if (format->NeedsToBeSaved(true)) return true;
  return false;
}

// The counterpart for validations, which must agree with the filter in WriteDataValidations. A
// missing validation list counts as having none.
bool TXlsxRecordWriter::HasDataValidations2010() const {
  const IXlsxDataValidations* validations = sheet_periphery_ ? sheet_periphery_->DataValidations : nullptr;
  if (!validations) return false;
  for (int32_t i = 0; i < validations->Count(); ++i)
    if (validations->NeedsToBeSaved(i, true)) return true;
  return false;
}

void TXlsxRecordWriter::WriteConditionalFormatting(bool extension_list) {
  if (!sheet_periphery_) return;
  for (IXlsxConditionalFormat* format : sheet_periphery_->ConditionalFormats)
    if (format->NeedsToBeSaved(extension_list)) WriteOneConditionalFormatting(*format, extension_list);
}

void TXlsxRecordWriter::WriteConditionalFormats2010() {
  if (!HasConditionalFormats2010()) return;
  writer_.WriteStartElement(u"ext", false);
  // The prefix has to be declared on this element, because the content below is written with it.
  writer_.WriteAttNs(u"xmlns", u"x14", {}, OpenXmlNamespaces::kSpreadsheetML2009);
  // The uri tells a reader which kind of extension this element holds, so it belongs to the
  // element written inside.
  writer_.WriteAtt(u"uri", u"{78C0D931-6437-407d-A8EE-F0AAD7539E65}");
  {
    // The inner block ends the scope before ext is closed, so whatever is written afterwards gets
    // the former prefix again.
    TXlsxPrefixScope scope(writer_, u"x14");
    writer_.WriteStartElement(u"conditionalFormattings");
    WriteConditionalFormatting(true);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteDataValidations2010() {
  if (!HasDataValidations2010()) return;
  writer_.WriteStartElement(u"ext", false);
  writer_.WriteAttNs(u"xmlns", u"x14", {}, OpenXmlNamespaces::kSpreadsheetML2009);
  writer_.WriteAtt(u"uri", u"{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}");
  {
    TXlsxPrefixScope scope(writer_, u"x14");
    // WriteDataValidations opens its own outer element, so none is added here, unlike for the
    // conditional formats.
    WriteDataValidations(true);
  }
  writer_.WriteEndElement();
}

// The two passes store the ranges differently: the main markup has them as an attribute, written
// before the rules, and the extension as an xm:sqref element after them. Swapping either order
// would break the schema.
void TXlsxRecordWriter::WriteOneConditionalFormatting(IXlsxConditionalFormat& format, bool extension_list) {
  writer_.WriteStartElement(u"conditionalFormatting");
  if (extension_list) writer_.WriteAttNs(u"xmlns", u"xm", {}, OpenXmlNamespaces::kExcelMain);
  writer_.WriteAtt(u"pivot", format.Pivot(), false);
  if (!extension_list) writer_.WriteAttAsSeriesOfRanges(u"sqref", &format.Ranges(), false);
  // The top cell of the ranges is the base for the rules' formulas, and its reference is also put
  // into the formulas generated for text, blank, error and date rules.
  const TCellAddress top = TXlsCellRange::CalcTopCell(format.Ranges(), true);
  for (int32_t i = 0; i < format.RuleCount(); ++i) WriteCfRule(format.Rule(i), top, extension_list);
  if (extension_list) writer_.WriteElement(u"sqref", CfSeriesOfRanges(format.Ranges()), {}, u"xm");
  writer_.WriteEndElement();
}

// Writes one rule: common attributes, then the part that depends on the kind, then an inline
// format in the extension. Several of the kind writers still add attributes to cfRule, so no child
// element may be written before the switch.
void TXlsxRecordWriter::WriteCfRule(IXlsxCfRule& rule, const TCellAddress& top, bool extension_list) {
  // A format can be due in a pass while some of its rules are not, so the rules are filtered again
  // here.
  if (!rule.NeedsToBeSaved(extension_list)) return;
  const int32_t kind = rule.Kind();
  writer_.WriteStartElement(u"cfRule");
  writer_.WriteAtt(u"type", GetCFType(kind));
  // The main markup refers to the format by its index, while the extension writes the format
  // itself at the end of the rule. A negative index means that the rule has no format.
  if (!extension_list && rule.DxfId() >= 0) writer_.WriteAtt(u"dxfId", rule.DxfId());
  // A rule saved in both passes has its priority in the main markup only; one that exists just in
  // the extension must carry it there.
  if (!extension_list || !rule.NeedsToBeSaved(false)) writer_.WriteAtt(u"priority", rule.Priority(), 0);
  if (!IsRangeFormat(kind)) writer_.WriteAtt(u"stopIfTrue", rule.StopIfTrue(), false);
  // Data bars are left out because their id must match the one in the main markup;
  // WriteCfRuleDataBar writes it. The other kinds have nothing to match, so a fresh id will do.
  if (extension_list && kind != kDataBar) writer_.WriteAtt(u"id", NewBracedGuid());
  switch (kind) {
    case 0:
      WriteCFFormula1(rule, top, extension_list);
      break;
    case 1:
      WriteCfCellIs(rule, top, extension_list);
      break;
    case kColorScale:
      WriteCfColorScale(rule, top, extension_list);
      break;
    case kDataBar:
      WriteCfRuleDataBar(rule, top, extension_list);
      break;
    case kIconSet:
      WriteCfRuleIconSet(rule, top, extension_list);
      break;
    case 5:
      WriteCfTopN(rule);
      break;
    // Unique and duplicate values are fully described by the type attribute.
    case 6:
    case 7:
      break;
    case kContainsBlanks:
    case kNotContainsBlanks:
      WriteCFBlanks(kind == kContainsBlanks, top);
      break;
    case kContainsErrors:
    case kNotContainsErrors:
      WriteCFErrors(kind == kContainsErrors, top);
      break;
    case kTimePeriod:
      WriteCFTimePeriod(rule, top);
      break;
    case kLastKind:
      WriteCFAboveAverage(rule);
      break;
    // Kinds 8 to 11, the text rules, arrive here. Numbers outside the table have already thrown in
    // GetCFType.
    default:
      WriteCfText(rule, kind, top, extension_list);
      break;
  }
  if (extension_list && rule.DxfId() >= 0) WriteDXF(DifferentialFormat(rule.DxfId()));
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteCFFormula1(const IXlsxCfRule& rule, const TCellAddress& top, bool extension_list) {
  WriteCfFormula(CfFormulaText(rule.Formula1(), top), extension_list);
}

void TXlsxRecordWriter::WriteCFFormula2(const IXlsxCfRule& rule, const TCellAddress& top, bool extension_list) {
  WriteCfFormula(CfFormulaText(rule.Formula2(), top), extension_list);
}

// An empty text writes no element, which lets callers pass the second formula without checking
// whether the operator needs one.
void TXlsxRecordWriter::WriteCfFormula(const UnicodeString& text, bool extension_list) {
  if (text.empty()) return;
  if (extension_list)
    writer_.WriteElement(u"f", text, {}, u"xm");
  else
    writer_.WriteElement(u"formula", text);
}

void TXlsxRecordWriter::WriteCfCellIs(const IXlsxCfRule& rule, const TCellAddress& top, bool extension_list) {
  // As an attribute of the open cfRule element, the operator has to precede the formulas.
  writer_.WriteAtt(u"operator", GetCFConditionTypeForCellIs(rule.Operator()));
  WriteCFFormula1(rule, top, extension_list);
  WriteCFFormula2(rule, top, extension_list);
}

void TXlsxRecordWriter::WriteCfColorScale(const IXlsxCfRule& rule, const TCellAddress& top, bool extension_list) {
  WriteCFFormula1(rule, top, extension_list);
  const TXlsxColorScale* scale = rule.ColorScale();
  if (!scale) return;
  writer_.WriteStartElement(u"colorScale");
  // The schema wants the thresholds first and then the colors, matched by position: the second
  // color belongs to the second threshold.
  WriteCfvo(scale->Values, extension_list);
  WriteColorScaleColors(*scale);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteColorScaleColors(const TXlsxColorScale& scale) {
  for (const TExcelColor& color : scale.Colors) WriteCfColor(u"color", color);
}

void TXlsxRecordWriter::WriteCfColor(std::u16string_view name, const TExcelColor& color) {
  writer_.WriteStartElement(name, false);
  TXlsxColorReaderWriter::WriteColor(writer_, color);
  writer_.WriteEndElement();
}

// Adds an attribute to the open cfRule when the rule has a formula, so it has to be called before
// WriteCFFormula1 writes that formula as a child.
void TXlsxRecordWriter::WriteActivePresent(const IXlsxCfRule& rule, const TCellAddress& top) {
  if (!CfFormulaText(rule.Formula1(), top).empty()) writer_.WriteAtt(u"activePresent", true);
}

void TXlsxRecordWriter::WriteCfRuleDataBar(IXlsxCfRule& rule, const TCellAddress& top, bool extension_list) {
  // The id ties the main half of a data bar to its extension half. It is made in the main pass and
  // stored in the rule; the extension pass makes a new one only if the rule has no main half.
  // Making one in both passes would break the link.
  if (!extension_list || !rule.NeedsToBeSaved(false)) rule.SetId(NewBracedGuid());
  if (extension_list) {
    writer_.WriteAtt(u"id", rule.Id());
    WriteActivePresent(rule, top);
  }
  WriteCFFormula1(rule, top, extension_list);
  if (const TXlsxDataBar* bar = rule.DataBar()) WriteDataBar(rule, *bar, extension_list);
  // The rest is the main half's own small extension list, which holds nothing but the id of the
  // extension half.
  if (extension_list) return;
  writer_.WriteStartElement(u"extLst", false);
  writer_.WriteStartElement(u"ext", false);
  writer_.WriteAttNs(u"xmlns", u"x14", {}, OpenXmlNamespaces::kSpreadsheetML2009);
  writer_.WriteAtt(u"uri", u"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}");
  writer_.WriteElement(u"id", rule.Id(), {}, u"x14");
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteDataBar(const IXlsxCfRule& rule, const TXlsxDataBar& bar, bool extension_list) {
  writer_.WriteStartElement(u"dataBar");
  // In the main pass a bar from 0 to 100 gets no lengths, but 0 to 90 passes both on. The
  // extension pass hands them over whatever their values; 10 and 90 are the schema's defaults.
  if (extension_list || bar.MinLength != 0 || bar.MaxLength != 100) {
    writer_.WriteAtt(u"minLength", bar.MinLength, 10);
    writer_.WriteAtt(u"maxLength", bar.MaxLength, 90);
  }
  writer_.WriteAtt(u"showValue", bar.ShowValue, true);
  if (extension_list) {
    writer_.WriteAtt(u"border", bar.Border, false);
    writer_.WriteAtt(u"gradient", bar.Gradient, true);
    // Direction 0 means that the context decides, which is the default, so the attribute is left
    // out. Axis position 0, automatic, is treated the same way below.
    if (bar.Direction != 0) writer_.WriteAtt(u"direction", GetDataBarDirection(bar.Direction));
    writer_.WriteAtt(u"negativeBarColorSameAsPositive", bar.NegativeBarColorSameAsPositive, false);
    writer_.WriteAtt(u"negativeBarBorderColorSameAsPositive", bar.NegativeBarBorderColorSameAsPositive, true);
    if (bar.AxisPosition != 0) writer_.WriteAtt(u"axisPosition", GetDataBarAxisPosition(bar.AxisPosition));
  }
  WriteCfvo(bar.Values, extension_list);
  if (extension_list)
    WriteDataBarColors2010(rule, bar);
  else
    WriteDataBarColors(bar);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteDataBarColors(const TXlsxDataBar& bar) { WriteCfColor(u"color", bar.FillColor); }

void TXlsxRecordWriter::WriteDataBarColors2010(const IXlsxCfRule& rule, const TXlsxDataBar& bar) {
  // A rule that is also in the main markup already has its fill color there.
  if (!rule.NeedsToBeSaved(false)) WriteCfColor(u"fillColor", bar.FillColor);
  if (bar.Border) WriteCfColor(u"borderColor", bar.BorderColor);
  if (!bar.NegativeBarColorSameAsPositive) WriteCfColor(u"negativeFillColor", bar.NegativeFillColor);
  // A negative border color needs both a border and a color that differs from the positive one.
  // With a border and both "same" flags off, the order is border, negative fill, negative border,
  // then axis, as the schema demands.
  if (bar.Border && !bar.NegativeBarBorderColorSameAsPositive) WriteCfColor(u"negativeBorderColor", bar.NegativeBorderColor);
  // Position 2 is "none", and a bar without an axis has no axis color.
  if (bar.AxisPosition != 2) WriteCfColor(u"axisColor", bar.AxisColor);
}

// The value of a threshold is an attribute in the main markup and an xm:f child in the extension.
// A kind 1 threshold of 50 is type "percent" with val 50 in the first and with the child 50 in the
// second.
void TXlsxRecordWriter::WriteCfvo(const std::vector<TXlsxCfValue>& values, bool extension_list) {
  for (const TXlsxCfValue& value : values) {
    writer_.WriteStartElement(u"cfvo", false);
    writer_.WriteAtt(u"type", GetCfvo(value.Kind, extension_list));
    if (!extension_list && HasVal(value.Kind)) writer_.WriteAtt(u"val", value.ValueText, false);
    // This attribute has to stay ahead of the xm:f child, which ends the attributes of cfvo.
    writer_.WriteAtt(u"gte", value.Gte, true);
    if (extension_list && HasVal(value.Kind)) writer_.WriteElement(u"f", value.ValueText, {}, u"xm");
    writer_.WriteEndElement();
  }
}

void TXlsxRecordWriter::WriteCfRuleIconSet(const IXlsxCfRule& rule, const TCellAddress& top, bool extension_list) {
  if (extension_list) WriteActivePresent(rule, top);
  WriteCFFormula1(rule, top, extension_list);
  if (const TXlsxIconSet* icons = rule.IconSet()) WriteIconSet(*icons, extension_list);
}

void TXlsxRecordWriter::WriteIconSet(const TXlsxIconSet& icons, bool extension_list) {
  writer_.WriteStartElement(u"iconSet");
  const UnicodeString name = GetIconSet(icons.IconSet);
  // The schema assumes this set when the attribute is missing, so unknown numbers, which get the
  // same name, also write nothing.
  if (name != u"3TrafficLights1") writer_.WriteAtt(u"iconSet", name);
  writer_.WriteAtt(u"showValue", icons.ShowValue, true);
  writer_.WriteAtt(u"reverse", icons.Reverse, false);
  // The flag announces the cfIcon elements that follow the thresholds. The main markup has no
  // place for single icons, so there the set is written without them.
  if (extension_list) writer_.WriteAtt(u"custom", !icons.CustomIcons.empty(), false);
  WriteCfvo(icons.Values, extension_list);
  if (extension_list) WriteIconSetCustomValues(icons);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteIconSetCustomValues(const TXlsxIconSet& icons) {
  for (const TXlsxIconSet::TCustomIcon& icon : icons.CustomIcons) {
    writer_.WriteStartElement(u"cfIcon", false);
    // The set name is written here even if it is the default, because cfIcon requires it.
    writer_.WriteAtt(u"iconSet", GetIconSet(icon.IconSet));
    writer_.WriteAtt(u"iconId", icon.IconId);
    writer_.WriteEndElement();
  }
}

void TXlsxRecordWriter::WriteCfTopN(const IXlsxCfRule& rule) {
  writer_.WriteAtt(u"percent", rule.TopPercent(), false);
  writer_.WriteAtt(u"bottom", rule.TopBottom(), false);
  writer_.WriteAtt(u"rank", rule.TopRank());
}

void TXlsxRecordWriter::WriteCfText(const IXlsxCfRule& rule, int32_t kind, const TCellAddress& top, bool extension_list) {
  struct TTextRule {
    const char16_t* Operator;
    const char16_t* Pattern;
  };
  // In the patterns {0} is the searched text and {1} the top cell. Kind 8 with the text "ab" on B2
  // gives NOT(ISERROR(SEARCH("ab",B2))). The order follows kinds 8 to 11, and the operator of the
  // second entry differs from its type name, "notContainsText".
  static constexpr TTextRule kRules[] = {{u"containsText", u"NOT(ISERROR(SEARCH({0},{1})))"},
                                         {u"notContains", u"ISERROR(SEARCH({0},{1}))"},
                                         {u"beginsWith", u"LEFT({1},LEN({0}))={0}"},
                                         {u"endsWith", u"RIGHT({1},LEN({0}))={0}"}};
  if (kind < kContainsText || kind > kEndsWith) ThrowCfInternalError();
  const TTextRule& text_rule = kRules[kind - kContainsText];
  UnicodeString text = CfFormulaText(rule.Formula1(), top);
  // A missing text becomes an empty string literal, so that the functions in the pattern still
  // receive an argument.
  if (text.empty()) text = u"\"\"";
  writer_.WriteAtt(u"operator", text_rule.Operator);
  if (!extension_list) {
    // The text attribute can hold a constant but not a formula. When the text comes from something
    // like a cell reference, the attribute is written empty and the generated formula carries the
    // condition.
    const std::optional<UnicodeString> constant = rule.Formula1() ? rule.Formula1()->TextConstant() : std::nullopt;
    if (constant)
      writer_.WriteAtt(u"text", *constant, false);
    else
      writer_.WriteEmptyAtt(u"text");
  }
  WriteCfFormula(String_Replace(String_Replace(text_rule.Pattern, u"{0}", text), u"{1}", top.CellRef()), extension_list);
  // The extension has no text attribute, so the searched text follows as a second formula.
  if (extension_list) writer_.WriteElement(u"f", text, {}, u"xm");
}

// TRIM makes a cell that holds nothing but blanks count as blank. For A1 the formulas are
// LEN(TRIM(A1))=0 and LEN(TRIM(A1))>0.
void TXlsxRecordWriter::WriteCFBlanks(bool contains, const TCellAddress& top) {
  writer_.WriteElement(u"formula", u"LEN(TRIM(" + top.CellRef() + (contains ? u"))=0" : u"))>0"), {}, u"");
}

void TXlsxRecordWriter::WriteCFErrors(bool contains, const TCellAddress& top) {
  const UnicodeString test = u"ISERROR(" + top.CellRef() + u")";
  writer_.WriteElement(u"formula", contains ? test : u"NOT(" + test + u")", {}, u"");
}

void TXlsxRecordWriter::WriteCFTimePeriod(const IXlsxCfRule& rule, const TCellAddress& top) {
  struct TPeriod {
    const char16_t* Name;
    const char16_t* Formula;
  };
  // The period number is the index here, so the order is fixed. FLOOR and ROUNDDOWN drop the time
  // of day, and "last7Days" includes today and the six days before. Weeks run from Sunday to
  // Saturday: on a Wednesday WEEKDAY is 4, so this week reaches 3 days back and 3 ahead, last week
  // covers 4 to 10 days back and next week 4 to 10 days ahead.
  static constexpr TPeriod kPeriods[] = {
      {u"today", u"FLOOR(C,1)=TODAY()"},
      {u"yesterday", u"FLOOR(C,1)=TODAY()-1"},
      {u"tomorrow", u"FLOOR(C,1)=TODAY()+1"},
      {u"last7Days", u"AND(TODAY()-FLOOR(C,1)<=6,FLOOR(C,1)<=TODAY())"},
      {u"thisMonth", u"AND(MONTH(C)=MONTH(TODAY()),YEAR(C)=YEAR(TODAY()))"},
      {u"lastMonth", u"AND(MONTH(C)=MONTH(EDATE(TODAY(),0-1)),YEAR(C)=YEAR(EDATE(TODAY(),0-1)))"},
      {u"nextMonth", u"AND(MONTH(C)=MONTH(EDATE(TODAY(),0+1)),YEAR(C)=YEAR(EDATE(TODAY(),0+1)))"},
      {u"thisWeek", u"AND(TODAY()-ROUNDDOWN(C,0)<=WEEKDAY(TODAY())-1,ROUNDDOWN(C,0)-TODAY()<=7-WEEKDAY(TODAY()))"},
      {u"lastWeek", u"AND(TODAY()-ROUNDDOWN(C,0)>=(WEEKDAY(TODAY())),TODAY()-ROUNDDOWN(C,0)<(WEEKDAY(TODAY())+7))"},
      {u"nextWeek", u"AND(ROUNDDOWN(C,0)-TODAY()>(7-WEEKDAY(TODAY())),ROUNDDOWN(C,0)-TODAY()<(15-WEEKDAY(TODAY())))"}};
  const int32_t period = rule.TimePeriod();
  if (period < 0 || period > 9) ThrowCfInternalError();
  writer_.WriteAtt(u"timePeriod", kPeriods[period].Name);
  // "C" stands for the cell; no other capital C occurs in the patterns.
  writer_.WriteElement(u"formula", String_Replace(kPeriods[period].Formula, u"C", top.CellRef()), {}, u"");
}

void TXlsxRecordWriter::WriteCFAboveAverage(const IXlsxCfRule& rule) {
  // The rule stores the opposite of what the attribute says, hence the negation.
  writer_.WriteAtt(u"aboveAverage", !rule.BelowAverage(), true);
  writer_.WriteAtt(u"equalAverage", rule.EqualAverage(), false);
  writer_.WriteAtt(u"stdDev", rule.StdDev(), 0);
}

void TXlsxRecordWriter::WriteDataValidations(bool extension_list) {
  const IXlsxDataValidations* validations = sheet_periphery_ ? sheet_periphery_->DataValidations : nullptr;
  if (!validations) return;
  int32_t count = 0;
  // The count is an attribute and must be known before the first child is written. Both loops use
  // the same test, so of three validations with two due in this pass, the count is 2 and two
  // follow.
  for (int32_t i = 0; i < validations->Count(); ++i) count += validations->NeedsToBeSaved(i, extension_list) ? 1 : 0;
  if (count == 0) return;
  writer_.WriteStartElement(u"dataValidations");
  if (extension_list) writer_.WriteAttNs(u"xmlns", u"xm", {}, OpenXmlNamespaces::kExcelMain);
  writer_.WriteAtt(u"xWindow", validations->XWindow(), 0);
  writer_.WriteAtt(u"yWindow", validations->YWindow(), 0);
  writer_.WriteAtt(u"disablePrompts", validations->DisablePrompts(), false);
  writer_.WriteAtt(u"count", count);
  for (int32_t i = 0; i < validations->Count(); ++i)
    if (validations->NeedsToBeSaved(i, extension_list))
      WriteDataValidation(validations->Ranges(i), validations->GetDataValidation(i), extension_list);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteDataValidation(const std::vector<TXlsCellRange>& ranges, const TXlsxDataValidationInfo& info,
                                            bool extension_list) {
  writer_.WriteStartElement(u"dataValidation", false);
  writer_.WriteAtt(u"type", GetDataValidationType(info.ValidationType));
  writer_.WriteAtt(u"errorStyle", GetDataValidationIcon(info.ErrorIcon));
  writer_.WriteAtt(u"imeMode", GetDataValidationImeMode(info.ImeMode));
  writer_.WriteAtt(u"operator", GetDataValidationOperator(info.Condition));
  writer_.WriteAtt(u"allowBlank", info.IgnoreEmptyCells, false);
  // The attribute means the reverse of its name: when it is true, the drop-down arrow in the cell
  // is hidden.
  writer_.WriteAtt(u"showDropDown", !info.InCellDropDown, false);
  writer_.WriteAtt(u"showInputMessage", info.ShowInputBox, false);
  writer_.WriteAtt(u"showErrorMessage", info.ShowErrorBox, false);
  // The texts are cut to the length limits of the format, counted in UTF-16 units.
  writer_.WriteAtt(u"errorTitle", TruncStr(info.ErrorBoxCaption, TWbConsts::Max_DvErrorTitleLen));
  writer_.WriteAtt(u"error", TruncStr(info.ErrorBoxText, TWbConsts::Max_DvErrorTextLen));
  writer_.WriteAtt(u"promptTitle", TruncStr(info.InputBoxCaption, TWbConsts::Max_DvInputTitleLen));
  writer_.WriteAtt(u"prompt", TruncStr(info.InputBoxText, TWbConsts::Max_DvInputTextLen));
  if (!extension_list) writer_.WriteAttAsSeriesOfRanges(u"sqref", &ranges, false);
  const UnicodeString first = SupressStartFmla(info.FirstFormula);
  // Only an explicit list has its nulls turned into commas; other formulas are passed on unchanged
  // apart from the equals sign.
  WriteDvFormula(u"formula1", info.ExplicitList ? MakeDvExplicit(first) : first, extension_list);
  WriteDvFormula(u"formula2", SupressStartFmla(info.SecondFormula), extension_list);
  if (extension_list) writer_.WriteElement(u"sqref", CfSeriesOfRanges(ranges), {}, u"xm");
  writer_.WriteEndElement();
}

// The main markup holds the formula as the text of the element, and the extension wraps it in an
// xm:f child. An empty formula writes nothing, so a validation with one operand has no formula2.
void TXlsxRecordWriter::WriteDvFormula(std::u16string_view name, const UnicodeString& text, bool extension_list) {
  if (text.empty()) return;
  if (!extension_list) return writer_.WriteElement(name, text);
  writer_.WriteStartElement(name, false);
  writer_.WriteElement(u"f", text, {}, u"xm");
  writer_.WriteEndElement();
}

}  // namespace vl::xls
