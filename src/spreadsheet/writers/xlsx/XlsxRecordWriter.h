#pragma once
// The XLSX part writer of one save. Its part writers are operations of this class, split over source
// files by part: XlsxRecordWriter.SharedStrings.cpp, XlsxRecordWriter.Styles.cpp.
#include <cstdint>
#include <vector>

#include "FutureStorage.h"
#include "WbFormat.h"
#include "WorkbookGlobals.h"

namespace vl::xls {

class TOpenXmlWriter;
class TXFRecord;
class TStyleRecord;

// Content kept from a loaded file that the shared-strings and styles parts write back.
enum class TXlsxStoredContent : int32_t { SharedStringsExtension, TableStyles, MruColors, StylesExtensionList };

// What the part writers read of the workbook being saved.
class IXlsxWorkbookSource {
 public:
  virtual ~IXlsxWorkbookSource() = default;
  // The format lists, the shared strings and the colours; its Fonts() give the run fonts by index.
  virtual IWorkbookGlobals& Globals() const = 0;
  virtual int32_t SheetCount() const = 0;
  // None when the workbook keeps none of that content.
  virtual const std::vector<TFutureStorageRecord>* StoredContent(TXlsxStoredContent kind) const = 0;
};

class TXlsxRecordWriter {
 public:
  TXlsxRecordWriter(TOpenXmlWriter& writer, const IXlsxWorkbookSource& workbook) : writer_(writer), workbook_(workbook) {}

  // Relationship number `base + offset` of the workbook part; EIntOverflow outside 32 bits.
  static int32_t RelationshipNumber(int32_t base, int32_t offset);

  // "/xl/sharedStrings.xml", or nothing for an empty table.
  void WriteSST();
  // "/xl/styles.xml".
  void WriteStyles();

  void WriteNumFmts();
  void WriteNumFmt(int32_t id, const UnicodeString& code);
  void WriteFonts();
  void WriteFills();
  void WriteBorders();
  void WriteCellStyleXfs();
  void WriteCellXfs();
  void WriteXFS(std::u16string_view name, const TXFRecordList& list, bool style_form);
  void WriteXF(const TXFRecord& xf, bool style_form);
  void WriteXFAttrs(const TXFRecord& xf, bool style_form);
  void WriteLinkedStyle(const TLinkedStyle& linked, bool style_form);
  int32_t FixFont4(int32_t font_index) const;
  void WriteAlignment(const TWbCellAlignment& alignment);
  void WriteProtection(const TWbProtection& protection);
  void WriteCellStyles();
  void WriteStyle(const TStyleRecord& style);
  void WriteDxfs();
  void WriteTableStyles();
  void WriteColors();
  void WriteIndexedColors();
  void WriteIndexedColor(TUIColor color);
  void WriteMRUColors();
  void WriteStyles_ExtLst();

 private:
  IWorkbookGlobals& Globals() const { return workbook_.Globals(); }

  TOpenXmlWriter& writer_;
  const IXlsxWorkbookSource& workbook_;
};

}  // namespace vl::xls
