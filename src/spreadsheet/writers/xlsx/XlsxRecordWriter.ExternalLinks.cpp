/*
 * Writes the workbook parts that point outside the cell data: links to other books, DDE and OLE
 * sources, data connections, query tables, pivot tables and the macro project. The pattern is to
 * create a part, relate it from the workbook or sheet that owns it, then fill it. For an external
 * link, the link text and then the first external name pick between a book, DDE or OLE body.
 * Workbook-level relationship numbers are computed from counts, while sheet-level ones come from
 * counters passed by reference, so both depend on the numbering used by the rest of the writer.
 */
#include "XlsxRecordWriter.h"

#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "WbUtils.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace R = XlsxRelationshipTypes;

namespace {

constexpr int32_t kExternalTarget = 1, kInternalTarget = 0;
// Stands between the two halves of a DDE or OLE link text; SplitLinkText cuts at its first
// occurrence.
constexpr char16_t kLinkSeparator = u'\x0003';
constexpr const char16_t* kReferenceError = u"#REF!";

// Service or program id, then topic or link target.
std::pair<UnicodeString, UnicodeString> SplitLinkText(const UnicodeString& text) {
  // Without a separator the whole text becomes the second half and the first is empty. With one,
  // "Excel", separator, "Book1" gives the pair "Excel" and "Book1"; later separators stay in the
  // second half.
  const size_t separator = text.find(kLinkSeparator);
  if (separator == UnicodeString::npos) return {UnicodeString(), text};
  return {text.substr(0, separator), text.substr(separator + 1)};
}

// Accepts a network path starting with two backslashes, or a name whose second character is a
// colon, as in "C:\a.xls".
bool IsAbsolutePath(const UnicodeString& name) { return name.starts_with(u"\\\\") || (name.size() >= 2 && name[1] == u':'); }

UnicodeString ExternalBookTarget(const UnicodeString& name) {
  const bool absolute = IsAbsolutePath(name);
  UnicodeString target = absolute ? u"file:///" : u"";
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  for (const char16_t c : name) {
    if (c == u' ' || c == u'#' || c == u'%' || c == u'^' || c == u'`' || c == u'{' || c == u'}') {
      target += u'%';
      // The two digits hold one byte. The characters tested above are ASCII, so the high index is
      // at most 7; adding one above 0xFF would index past kHex.
      target += kHex[c >> 4];
      target += kHex[c & 0x0F];
    } else if (c == u'\\' && !absolute) {
      target += u'/';
    } else {
      target += c;
    }
  }
  return target;
}

// The shift binds tighter than the mask, so this reads the bit counted from 0. Options of 6 have
// bits 1 and 2 set and bit 3 clear.
bool OptionBit(int32_t options, int32_t bit) { return (options >> bit & 1) != 0; }

}  // namespace

bool TXlsxRecordWriter::SupBookNeedsSaving(const TXlsxSupBook& record) { return record.NeedsSavingXlsx; }

void TXlsxRecordWriter::WriteExternalLinks() {
  const std::vector<TXlsxSupBook>* records = workbook_.ExternalReferences();
  if (!records) return;
  // The index counts skipped records too, so part numbers follow the position in the list and may
  // have gaps: saving records 0 and 2 gives externalLink1 and externalLink3.
  for (size_t i = 0; i < records->size(); ++i) WriteExternalLink(static_cast<int32_t>(i), (*records)[i]);
}

void TXlsxRecordWriter::WriteExternalLink(int32_t i, const TXlsxSupBook& record) {
  if (!SupBookNeedsSaving(record)) return;
  writer_.CreatePart(u"/xl/externalLinks/externalLink" + IntToStr(i + 1) + u".xml",
                     u"application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml");
  // The number depends on the sheet count and the record's index, not on how many links were
  // written, so a skipped record does not shift the ids of later ones.
  writer_.CreateRelationshipFromUri(TOpenXmlWriter::kWorkbookUri, R::Ecma(u"externalLink"),
                                    RelationshipNumber(RelationshipNumber(workbook_.SheetCount(), i), 4));
  writer_.WriteStartDocument(u"externalLink", true);
  WriteActualExternalLink(record);
  // Stored extension content goes after the link body and before the root element closes.
  writer_.WriteFutureStorage(&record.ExtensionContent);
  writer_.WriteEndDocument();
}

void TXlsxRecordWriter::WriteActualExternalLink(const TXlsxSupBook& record) {
  // Non-empty link text marks a DDE or OLE source; otherwise the record describes a book, by
  // BookName.
  if (!record.LinkText.empty())
    WriteOleOrDDELink(record.LinkText, record);
  else
    WriteExternalBooks(record);
}

void TXlsxRecordWriter::WriteExternalBooks(const TXlsxSupBook& record) {
  writer_.WriteStartElement(u"externalBook");
  // The attribute and the relationship created next must both use number 1, or the element would
  // point at nothing.
  writer_.WriteRelationship(u"id", 1);
  // A lost book keeps its error text as the target and gets a relationship type of its own.
  // Passing it through ExternalBookTarget would turn the leading # into %23.
  if (record.BookName == kReferenceError)
    writer_.CreateRelationshipToUri(record.BookName, kExternalTarget, R::Microsoft(u"2006", u"xlExternalLinkPath/xlPathMissing"),
                                    writer_.GetRId(1));
  else
    writer_.CreateRelationshipToUri(ExternalBookTarget(record.BookName), kExternalTarget, R::Ecma(u"externalLinkPath"),
                                    writer_.GetRId(1));
  // An add-in record has no sheet list, but its function names are still written as defined names.
  if (!record.IsAddIn) WriteExternalSheetNames(record);
  WriteExternalDefinedNames(record);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteExternalSheetNames(const TXlsxSupBook& record) {
  writer_.WriteStartElement(u"sheetNames");
  for (const UnicodeString& name : record.SheetNames) {
    writer_.WriteStartElement(u"sheetName");
    writer_.WriteAtt(u"val", name);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteExternalDefinedNames(const TXlsxSupBook& record) {
  writer_.WriteStartElement(u"definedNames");
  for (const TXlsxExternalName& name : record.ExternalNames) {
    writer_.WriteStartElement(u"definedName");
    writer_.WriteAtt(u"name", name.Name);
    // SheetIndex is one-based with 0 for a name that belongs to no single sheet, while sheetId is
    // zero-based: 3 is written as 2, and 0 leaves the attribute out.
    if (name.SheetIndex > 0) writer_.WriteAtt(u"sheetId", name.SheetIndex - 1);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteOleOrDDELink(const UnicodeString& link_text, const TXlsxSupBook& record) {
  // The first name decides the kind for the whole record, so a record must not mix DDE and OLE
  // names. With no names there is nothing to decide from and no body is written.
  if (record.ExternalNames.empty()) return;
  if (record.ExternalNames.front().IsDdeLink)
    WriteDdeLink(link_text, record);
  else
    WriteOleLink(link_text, record);
}

void TXlsxRecordWriter::WriteDdeLink(const UnicodeString& link_text, const TXlsxSupBook& record) {
  const auto [service, topic] = SplitLinkText(link_text);
  writer_.WriteStartElement(u"ddeLink");
  writer_.WriteAtt(u"ddeTopic", topic);
  writer_.WriteAtt(u"ddeService", service);
  writer_.WriteStartElement(u"ddeItems");
  for (const TXlsxExternalName& name : record.ExternalNames) {
    writer_.WriteStartElement(u"ddeItem");
    writer_.WriteAtt(u"name", name.Name);
    // The option bits map to attributes by position; false is the format's default for these
    // three, handed over with the value.
    writer_.WriteAtt(u"advise", OptionBit(name.Options, 1), false);
    writer_.WriteAtt(u"preferPic", OptionBit(name.Options, 2), false);
    writer_.WriteAtt(u"ole", OptionBit(name.Options, 3), false);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteOleLink(const UnicodeString& link_text, const TXlsxSupBook& record) {
  writer_.WriteStartElement(u"oleLink");
  // Must come before oleItems is opened, because it adds attributes to the oleLink element that is
  // still open.
  WriteOleOrDdeRelationship(link_text, u"id");
  writer_.WriteStartElement(u"oleItems");
  for (const TXlsxExternalName& name : record.ExternalNames) {
    writer_.WriteStartElement(u"oleItem");
    writer_.WriteAtt(u"name", name.Name);
    writer_.WriteAtt(u"advise", OptionBit(name.Options, 1), false);
    writer_.WriteAtt(u"preferPic", OptionBit(name.Options, 2), false);
    // The icon flag sits in bit 15, apart from the two bits shared with DDE items.
    writer_.WriteAtt(u"icon", OptionBit(name.Options, 15), false);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteOleOrDdeRelationship(const UnicodeString& link_text, std::u16string_view attribute) {
  const auto [program, target] = SplitLinkText(link_text);
  writer_.WriteRelationship(attribute, 1);
  // The half after the separator becomes the external target and the half before it the progId.
  // Number 1 ties the attribute to this relationship.
  writer_.CreateRelationshipToUri(target, kExternalTarget, R::Ecma(u"oleObject"), writer_.GetRId(1));
  writer_.WriteAtt(u"progId", program);
}

void TXlsxRecordWriter::WriteConnections() {
  const UnicodeString xml = workbook_.Connections();
  // Checked before the part is created, so a workbook without connections gets neither part nor
  // relationship.
  if (xml.empty()) return;
  writer_.CreatePart(TOpenXmlWriter::kConnectionsUri,
                     u"application/vnd.openxmlformats-officedocument.spreadsheetml.connections+xml");
  writer_.CreateRelationshipFromUri(TOpenXmlWriter::kWorkbookUri, R::Ecma(u"connections"),
                                    RelationshipNumber(RelationshipNumber(PivotCacheBase(), workbook_.PivotCacheCount()), 1));
  // The stored text is the complete part, which is why no document start or end is written around
  // it.
  writer_.WriteRaw(xml);
}

void TXlsxRecordWriter::WriteQueryTableParts(int32_t& query_tables, int32_t& relationship, const UnicodeString& sheet_part) {
  if (!sheet_periphery_) return;
  for (const UnicodeString& query_table : sheet_periphery_->QueryTables) {
    // Both counters hold the last number used, so they are raised first: query_tables at 2 on
    // entry makes the next part number 3. One numbers parts, the other the sheet's relationships.
    ++relationship;
    ++query_tables;
    writer_.CreatePart(UnicodeString(TOpenXmlWriter::kQueryTablesUri) + IntToStr(query_tables) + u".xml",
                       u"application/vnd.openxmlformats-officedocument.spreadsheetml.queryTable+xml");
    writer_.CreateRelationshipFromUri(sheet_part, R::Ecma(u"queryTable"), relationship);
    WriteQueryTablePart(query_table);
  }
}

void TXlsxRecordWriter::WriteQueryTablePart(const UnicodeString& query_table) { writer_.WriteRaw(query_table); }

void TXlsxRecordWriter::WritePivotTableParts(int32_t& pivot_tables, int32_t& relationship, const UnicodeString& sheet_part) {
  if (!sheet_periphery_) return;
  for (const IXlsxPivotTable* pivot : sheet_periphery_->PivotTables) {
    // Skipped before the counters move, so a pivot table without a cache leaves no gap in part or
    // relationship numbers.
    if (!pivot->HasPivotCache()) continue;
    ++relationship;
    ++pivot_tables;
    const UnicodeString name = u"/xl/pivotTables/pivotTable" + IntToStr(pivot_tables) + u".xml";
    writer_.CreatePart(name, u"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml");
    writer_.CreateRelationshipFromUri(sheet_part, R::Ecma(u"pivotTable"), relationship);
    // The target must be relative to the pivot table part: from /xl/pivotTables/pivotTable1.xml, a
    // cache at /xl/pivotCache/x.xml becomes ../pivotCache/x.xml.
    const TUri cache =
        TUri::MakeRelativeUri(TUri(name, TUriKind::Absolute), TUri(pivot->PivotCachePartName(), TUriKind::Absolute));
    writer_.CreateRelationshipToUri(cache.Text, kInternalTarget, R::Ecma(u"pivotCacheDefinition"), writer_.GetRId(1));
    pivot->WriteXml(writer_);
  }
}

void TXlsxRecordWriter::WriteMacros(bool is_macro_enabled) {
  // Macro data goes only into a macro-enabled file; a plain workbook type must not carry a macro
  // project.
  if (!is_macro_enabled || !workbook_.HasMacros()) return;
  const RawByteString bytes = workbook_.MacroData();
  if (bytes.empty()) return;
  TStream& stream = writer_.CreateBinPart(TOpenXmlWriter::kMacrosUri, u"application/vnd.ms-office.vbaProject");
  writer_.CreateRelationshipFromUri(TOpenXmlWriter::kWorkbookUri, R::Microsoft(u"2006", u"vbaProject"),
                                    RelationshipNumber(RelationshipNumber(workbook_.SheetCount(), SupBookCount()), 5));
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace vl::xls
