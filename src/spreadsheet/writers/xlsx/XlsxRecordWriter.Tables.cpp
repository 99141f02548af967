/*
 * Writes the worksheet autofilter, the tablePart references inside a sheet, and the separate table
 * and query table parts behind them. The sheet autofilter gets its range from the hidden filter
 * name among the workbook's defined names, while a table carries its own filter. WriteTableParts
 * and WriteTablePartDefs each count relationship numbers forward, and both must start from the
 * same number and see the tables in the same order for the references to resolve. Sheet content
 * kept for replay comes from sheet_periphery_, which may be null.
 */
#include "XlsxRecordWriter.h"

#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "WbConsts.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace R = XlsxRelationshipTypes;

namespace {

// The filter range is stored under a built-in name that consists of this single character;
// BuiltInName turns the same code into _xlnm._FilterDatabase when names are written.
constexpr char16_t kFilterDatabaseNameChar = 13;

// Function codes count from 1: 1 is sum, 4 is average and 9 is custom. Code 0 and other values
// outside the table give an empty text.
UnicodeString GetTotalsRowFunction(int32_t function) {
  static constexpr const char16_t* kFunctions[] = {u"sum",       u"min",    u"max", u"average", u"count",
                                                   u"countNums", u"stdDev", u"var", u"custom"};
  return function >= 1 && function <= 9 ? kFunctions[function - 1] : u"";
}

UnicodeString GetTableType(int32_t kind) { return kind == 1 ? u"xml" : kind == 2 ? u"queryTable" : u""; }

// The 0-based range of a reference text such as Sheet1!$A$1:$C$9; null when it is no cell range.
TXlsCellRange ReferenceRange(const UnicodeString& formula) {
  // Searching from the right finds the separator even if a quoted sheet name itself contains an
  // exclamation mark. A reference without a sheet is used whole.
  const size_t bang = formula.rfind(u'!');
  UnicodeString reference = bang == UnicodeString::npos ? formula : formula.substr(bang + 1);
  std::erase(reference, u'$');
  try {
    // The parsed range counts from 1. Sheet1!$A$1:$C$9 is cut to A1:C9, parsed as rows 1 to 9 and
    // columns 1 to 3, and returned as rows 0 to 8 and columns 0 to 2.
    const TXlsCellRange range = TXlsCellRange::Create(reference);
    return TXlsCellRange::Create(range.Top - 1, range.Left - 1, range.Bottom - 1, range.Right - 1);
  } catch (const Exception&) {
    // A name may hold a formula that is no range, so a failed parse becomes a null range and the
    // caller simply writes no filter.
    return TXlsCellRange::Null();
  }
}

}  // namespace

// Takes a 0-based sheet index and returns the range of the first filter name local to that sheet.
// The result is null if the sheet has no active filter, even when a leftover name still exists.
TXlsCellRange TXlsxRecordWriter::GetAutoFilterRange(int32_t sheet) const {
  if (!HasAutoFilter(sheet)) return TXlsCellRange::Null();
  for (const TXlsxDefinedName& name : workbook_.DefinedNames())
    if (name.LocalSheet == sheet && name.Name.size() == 1 && name.Name[0] == kFilterDatabaseNameChar)
      return ReferenceRange(name.Formula);
  return TXlsCellRange::Null();
}

void TXlsxRecordWriter::WriteAutoFilter(int32_t sheet_number) {
  // The parameter counts sheets from 1, while defined names and HasAutoFilter count from 0.
  const TXlsCellRange range = GetAutoFilterRange(sheet_number - 1);
  // An unusable range ends the method before the start tag, so no half-written or empty autoFilter
  // element is left in the sheet.
  if (range.IsNull() || range.Top < 0 || range.Left < 0) return;
  if (range.Bottom > TWbConsts::Get_Max_Rows() || range.Right > TWbConsts::Get_Max_Columns()) return;
  if (range.Bottom < range.Top || range.Right < range.Left) return;
  writer_.WriteStartElement(u"autoFilter", false);
  writer_.WriteAttAsRange(u"ref", range, false);
  WriteAutoFilter_ExtLst();
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteAutoFilter_ExtLst() {
  if (sheet_periphery_ && !sheet_periphery_->AutoFilterExtension.empty())
    writer_.WriteFutureStorage(&sheet_periphery_->AutoFilterExtension);
}

void TXlsxRecordWriter::WriteAutoFilter(const TXlsxTableAutoFilter& filter) {
  writer_.WriteStartElement(u"autoFilter");
  writer_.WriteAttAsRange(u"ref", filter.Range, false);
  writer_.WriteFutureStorage(&filter.ExtraContent);
  writer_.WriteEndElement();
}

// Writes only the references; the parts come from WriteTablePartDefs. The counter is raised before
// use, so a value of 2 on entry with two tables writes 3 and 4 and leaves 4 for the caller.
void TXlsxRecordWriter::WriteTableParts(int32_t& relationship) {
  if (!sheet_periphery_ || sheet_periphery_->Tables.empty()) return;
  writer_.WriteStartElement(u"tableParts", false);
  writer_.WriteAtt(u"count", static_cast<int32_t>(sheet_periphery_->Tables.size()));
  for (size_t i = 0; i < sheet_periphery_->Tables.size(); ++i) {
    writer_.WriteStartElement(u"tablePart", false);
    writer_.WriteRelationship(u"id", ++relationship);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

// All three counters are references and keep running across calls. table_counter and query_tables
// form part names, which must be unique in the package, while relationship counts within the sheet
// part. The sheet is passed by name because the writer's current part changes with each table.
void TXlsxRecordWriter::WriteTablePartDefs(const std::vector<TXlsxTable>& tables, const UnicodeString& sheet_part,
                                           int32_t& query_tables, int32_t& table_counter, int32_t& relationship) {
  for (const TXlsxTable& table : tables) {
    ++relationship;
    ++table_counter;
    writer_.CreatePart(u"/xl/tables/table" + IntToStr(table_counter) + u".xml",
                       u"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml");
    writer_.CreateRelationshipFromUri(sheet_part, R::Ecma(u"table"), relationship);
    WriteTablePartDef(table);
    // Has to follow WriteTablePartDef directly, while the table is still the writer's current
    // part.
    if (table.QueryTable) WriteQueryTablePartsForTable(*table.QueryTable, query_tables);
  }
}

void TXlsxRecordWriter::WriteQueryTablePartsForTable(const UnicodeString& query_table, int32_t& query_tables) {
  ++query_tables;
  const UnicodeString name = UnicodeString(TOpenXmlWriter::kQueryTablesUri) + IntToStr(query_tables) + u".xml";
  // Read before CreatePart, which makes the query table the current part; afterwards the owning
  // table could no longer be found this way.
  const UnicodeString table_part = writer_.Get_CurrentUri();
  writer_.CreatePart(name, u"application/vnd.openxmlformats-officedocument.spreadsheetml.queryTable+xml");
  // Relationship numbers are local to their source part, and a table links at most one query
  // table, so 1 cannot collide.
  writer_.CreateRelationshipFromUri(table_part, R::Ecma(u"queryTable"), 1);
  WriteQueryTablePart(query_table);
}

void TXlsxRecordWriter::WriteTablePartDef(const TXlsxTable& table) {
  writer_.WriteStartDocument(u"table", false);
  // Here and below, the third argument of a numeric or boolean setting is its default, and -1
  // marks an id that is not set. The attributes must all precede the first child element.
  writer_.WriteAtt(u"id", table.Id, -1);
  writer_.WriteAtt(u"name", table.Name);
  writer_.WriteAtt(u"displayName", table.DisplayName, false);
  writer_.WriteAtt(u"comment", table.Comment);
  writer_.WriteAttAsRange(u"ref", table.Range, false);
  writer_.WriteAtt(u"tableType", GetTableType(table.Kind));
  writer_.WriteAtt(u"headerRowCount", table.HeaderRowCount, 1);
  writer_.WriteAtt(u"insertRow", table.InsertRow, false);
  writer_.WriteAtt(u"insertRowShift", table.InsertRowShift, false);
  writer_.WriteAtt(u"totalsRowCount", table.TotalsRowCount, 0);
  writer_.WriteAtt(u"totalsRowShown", table.TotalsRowShown, true);
  writer_.WriteAtt(u"published", table.Published, false);
  writer_.WriteAtt(u"headerRowDxfId", table.HeaderRowDxfId, -1);
  writer_.WriteAtt(u"dataDxfId", table.DataDxfId, -1);
  writer_.WriteAtt(u"totalsRowDxfId", table.TotalsRowDxfId, -1);
  writer_.WriteAtt(u"headerRowBorderDxfId", table.HeaderRowBorderDxfId, -1);
  writer_.WriteAtt(u"tableBorderDxfId", table.TableBorderDxfId, -1);
  writer_.WriteAtt(u"totalsRowBorderDxfId", table.TotalsRowBorderDxfId, -1);
  writer_.WriteAtt(u"headerRowCellStyle", table.HeaderRowCellStyle);
  writer_.WriteAtt(u"dataCellStyle", table.DataCellStyle);
  writer_.WriteAtt(u"totalsRowCellStyle", table.TotalsRowCellStyle);
  writer_.WriteAtt(u"connectionId", table.ConnectionId, -1);
  // The schema wants the filter, the columns, the style and then the extensions, in this order.
  if (table.AutoFilter) WriteAutoFilter(*table.AutoFilter);
  WriteTableColumns(table.Columns);
  if (table.StyleInfo) WriteTableStyleInfo(*table.StyleInfo);
  writer_.WriteFutureStorage(&table.ExtraContent);
  writer_.WriteEndDocument();
}

void TXlsxRecordWriter::WriteTableColumns(const std::vector<TXlsxTableColumn>& columns) {
  writer_.WriteStartElement(u"tableColumns", false);
  writer_.WriteAtt(u"count", static_cast<int32_t>(columns.size()));
  for (const TXlsxTableColumn& column : columns) WriteTableColumn(column);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteTableColumn(const TXlsxTableColumn& column) {
  writer_.WriteStartElement(u"tableColumn", false);
  writer_.WriteAtt(u"id", column.Id, 0);
  writer_.WriteAtt(u"uniqueName", column.UniqueName);
  writer_.WriteAtt(u"name", column.Name);
  writer_.WriteAtt(u"totalsRowFunction", GetTotalsRowFunction(column.TotalsRowFunction));
  writer_.WriteAtt(u"totalsRowLabel", column.TotalsRowLabel);
  writer_.WriteAtt(u"queryTableFieldId", column.QueryTableFieldId, -1);
  writer_.WriteAtt(u"headerRowDxfId", column.HeaderRowDxfId, -1);
  writer_.WriteAtt(u"dataDxfId", column.DataDxfId, -1);
  writer_.WriteAtt(u"totalsRowDxfId", column.TotalsRowDxfId, -1);
  writer_.WriteAtt(u"headerRowCellStyle", column.HeaderRowCellStyle);
  writer_.WriteAtt(u"dataCellStyle", column.DataCellStyle);
  writer_.WriteAtt(u"totalsRowCellStyle", column.TotalsRowCellStyle);
  // The child elements start here, also in schema order, so further attributes of the column
  // belong above this line.
  WriteTableFormula(u"calculatedColumnFormula", column.CalculatedColumnFormula);
  WriteTableFormula(u"totalsRowFormula", column.TotalsRowFormula);
  if (column.XmlColumnPr) WriteTableColumnXmlProp(*column.XmlColumnPr);
  writer_.WriteFutureStorage(&column.ExtraContent);
  writer_.WriteEndElement();
}

// Writes nothing when the column has no formula, no parsed formula object, or one whose text is
// empty. The text is produced relative to row 0, column 0, and is requested without going through
// a cell.
void TXlsxRecordWriter::WriteTableFormula(std::u16string_view name, const std::optional<TXlsxTableFormula>& formula) {
  if (!formula || !formula->Formula) return;
  const UnicodeString text = formula->Formula->FormulaText(0, 0, TWbConsts::Max_FormulaStringConstant);
  if (text.empty()) return;
  writer_.WriteStartElement(name);
  writer_.WriteAtt(u"array", formula->Array, false);
  writer_.WriteString(text);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteTableColumnXmlProp(const TXlsxXmlColumnMapping& mapping) {
  writer_.WriteStartElement(u"xmlColumnPr");
  writer_.WriteAtt(u"mapId", mapping.MapId, 0);
  writer_.WriteAtt(u"xpath", mapping.XPath);
  writer_.WriteAtt(u"denormalized", mapping.Denormalized, false);
  writer_.WriteAtt(u"xmlDataType", mapping.XmlDataType);
  writer_.WriteFutureStorage(&mapping.ExtraContent);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteTableStyleInfo(const TXlsxTableStyleInfo& style) {
  writer_.WriteStartElement(u"tableStyleInfo");
  writer_.WriteAtt(u"name", style.Name);
  // These four flags are passed without a default, unlike the table's other switches.
  writer_.WriteAtt(u"showFirstColumn", style.ShowFirstColumn);
  writer_.WriteAtt(u"showLastColumn", style.ShowLastColumn);
  writer_.WriteAtt(u"showRowStripes", style.ShowRowStripes);
  writer_.WriteAtt(u"showColumnStripes", style.ShowColumnStripes);
  writer_.WriteEndElement();
}

}  // namespace vl::xls
