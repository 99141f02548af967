/*
 * Writes the shared string table as a package part of its own and links it from the workbook part.
 * WriteSST takes the entries from the global string table and emits one si element per entry,
 * followed by the stored extension content. RelationshipNumber is the overflow-checked addition
 * that the class also uses for its other relationship ids.
 */
#include "FontRecords.h"
#include "KV_SysExceptions.h"
#include "OpenXmlWriter.h"
#include "SharedStrings.h"
#include "WbMessages.h"
#include "XlsxRecordWriter.h"
#include "XlsxRichStringWriter.h"

namespace vl::xls {

namespace {
constexpr int32_t kMaxSharedStringLength = 32767;
}  // namespace

int32_t TXlsxRecordWriter::RelationshipNumber(int32_t base, int32_t offset) {
  int32_t number = 0;
  if (__builtin_add_overflow(base, offset, &number)) throw EIntOverflow(u"Integer overflow");
  return number;
}

void TXlsxRecordWriter::WriteSST() {
  TSST& sst = Globals().SST();
  if (sst.Get_Count() == 0) return;
  writer_.CreatePart(TOpenXmlWriter::kSharedStringsUri,
                     u"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
  // Sheets hold numbers 1 to SheetCount, so with 3 sheets this part gets 4 and the styles part
  // gets 5.
  writer_.CreateRelationshipFromUri(
      TOpenXmlWriter::kWorkbookUri, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings",
      RelationshipNumber(workbook_.SheetCount(), 1));
  int64_t total = 0;
  // Has to run before the attributes are written, because it fills total for count; uniqueCount is
  // the number of entries returned.
  const std::vector<TSSTEntry*> entries = sst.PrepareToSave(false, total);
  writer_.WriteStartDocument(u"sst", false);
  writer_.WriteAtt(u"count", total);
  writer_.WriteAtt(u"uniqueCount", static_cast<int64_t>(entries.size()));
  const IWorkbookFonts* fonts = &Globals().Fonts();
  for (const TSSTEntry* entry : entries) {
    const UnicodeString& text = entry->String().Text();
    if (text.size() > kMaxSharedStringLength)
      XlsMessages::ThrowException(XlsErr::xeStringTooLong, {text, kMaxSharedStringLength});
    writer_.WriteStartElement(u"si", false);
    TXlsxRichStringWriter::WriteRichOrPlainText(writer_, fonts, entry->String());
    writer_.WriteEndElement();
  }
  writer_.WriteFutureStorage(workbook_.StoredContent(TXlsxStoredContent::SharedStringsExtension));
  writer_.WriteEndDocument();
}

}  // namespace vl::xls
