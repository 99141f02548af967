#pragma once
// A minimal XLSX package around parts under test: a workbook part with one sheet, the shared strings and
// styles of the test globals, written by the system's own writers.
#include <functional>
#include <map>
#include <string>

#include "CellAddress.h"
#include "CellList.h"
#include "KV_Classes.h"
#include "OpenXmlWriter.h"
#include "WorkbookGlobals.h"
#include "XlsxRecordWriter.h"

namespace vl::xls::fixture {

class TXlsxSourceDouble : public IXlsxWorkbookSource {
 public:
  explicit TXlsxSourceDouble(IWorkbookGlobals& globals) : globals_(globals) {}
  IWorkbookGlobals& Globals() const override { return globals_; }
  int32_t SheetCount() const override { return sheet_count; }
  const std::vector<TFutureStorageRecord>* StoredContent(TXlsxStoredContent kind) const override {
    const auto found = stored.find(kind);
    return found == stored.end() ? nullptr : &found->second;
  }

  int32_t sheet_count = 1;
  std::map<TXlsxStoredContent, std::vector<TFutureStorageRecord>> stored;

 private:
  IWorkbookGlobals& globals_;
};

// The rows and cells of the store, each cell through its own SaveToXlsx; `styled` writes each
// cell's XF, for packages that have a styles part.
inline void WriteSheetData(TOpenXmlWriter& writer, const TCellList& cells, const IWorkbookGlobals& globals, bool styled) {
  for (int32_t row = 0; row < cells.Get_Count(); ++row) {
    if (!cells.HasRow(row)) continue;
    writer.WriteStartElement(u"row", false);
    writer.WriteAtt(u"r", row + 1);
    const TCellAndRowRecordList* list = cells.Cells(row);
    for (int32_t i = 0; i < list->Get_Count(); ++i) {
      const TCell& cell = list->Get_Item(i);
      writer.WriteStartElement(u"c", false);
      writer.WriteAtt(u"r", TCellAddress::Create(row + 1, cell.Get_Col() + 1).CellRef());
      if (styled) writer.WriteAtt(u"s", cell.Get_XF(), 0);
      cell.SaveToXlsx(writer, &globals.Fonts());
      writer.WriteEndElement();
    }
    writer.WriteEndElement();
  }
}

// The package bytes; `sheet_data` writes the children of <sheetData>.
inline std::string MinimalPackage(const TXlsxSourceDouble& source, const std::function<void(TOpenXmlWriter&)>& sheet_data) {
  TMemoryStream stream;
  TOpenXmlWriter writer(stream, false);
  writer.CreatePart(TOpenXmlWriter::kWorkbookUri, u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
  writer.CreateRelationshipFromUri(u"", u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument", 1);
  writer.WriteStartDocument(u"workbook", true);
  writer.WriteStartElement(u"sheets", false);
  writer.WriteStartElement(u"sheet", false);
  writer.WriteAtt(u"name", u"Sheet1");
  writer.WriteAtt(u"sheetId", 1);
  writer.WriteRelationship(u"id", 1);
  writer.WriteEndElement();
  writer.WriteEndElement();
  writer.WriteEndDocument();
  TXlsxRecordWriter parts(writer, source);
  parts.WriteSST();
  parts.WriteStyles();
  const TSheetRelationship sheet = writer.GetSheetRelationship(0, false);
  writer.CreatePart(sheet.PartName, sheet.ContentType);
  writer.CreateRelationshipFromUri(TOpenXmlWriter::kWorkbookUri, sheet.RelationshipType, 1);
  writer.WriteStartDocument(sheet.RootElement, false);
  writer.WriteStartElement(u"sheetData", false);
  sheet_data(writer);
  writer.WriteEndElement();
  writer.WriteEndDocument();
  writer.Close();
  return stream.Data();
}

}  // namespace vl::xls::fixture
