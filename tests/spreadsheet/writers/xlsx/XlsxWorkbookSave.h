#pragma once
// Whole-workbook saves through the XLSX writers, as the workbook file's save will do them: one package
// writer over the stream, one part writer, Save.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EmptyWorkbook.h"
#include "KV_Classes.h"
#include "OpenXmlWriter.h"
#include "Workbook.h"
#include "XlsxDrawingObjects.h"
#include "XlsxRecordWriter.h"
#include "XlsxWorkbookSource.h"
#include "spreadsheet/XlsTestSupport.h"

namespace vl::xls::fixture {

// The model's source with the records the model does not hold yet filled in by the test.
class TXlsxModelSourceDouble : public TXlsxWorkbookSource {
 public:
  using TXlsxWorkbookSource::TXlsxWorkbookSource;
  int32_t RecalcVersion() const override { return recalc_version; }
  bool SheetHasAutoFilter(int32_t sheet) const override { return auto_filter_sheet == sheet; }
  std::vector<TXlsxDefinedName> DefinedNames() const override { return names; }
  const TXlsxSheetExtras* SheetExtras(int32_t sheet) const override {
    const auto found = extras.find(sheet);
    return found == extras.end() ? nullptr : &found->second;
  }
  const std::vector<TXlsxSupBook>* ExternalReferences() const override {
    return external_references.empty() ? nullptr : &external_references;
  }
  const std::vector<TXlsxStoredItem>* CustomXml() const override { return custom_xml.empty() ? nullptr : &custom_xml; }
  const std::vector<UnicodeString>* SlicerCaches() const override { return slicers.empty() ? nullptr : &slicers; }
  uint8_t ErrorActions() const override { return error_actions; }
  const TEscherBStoreRecord* PictureStore(bool header_footer) const override {
    return header_footer ? header_store : main_store;
  }
  std::vector<const IXlsxDrawingObject*> DrawingObjects(int32_t sheet) const override {
    const auto found = drawings.find(sheet);
    return found == drawings.end() ? std::vector<const IXlsxDrawingObject*>{} : found->second;
  }
  IXlsxChartWriter* ChartWriter() const override { return chart_writer; }
  const std::vector<TDXFRecord>* DifferentialFormats() const override { return dxfs.empty() ? nullptr : &dxfs; }

  int32_t recalc_version = 0;
  int32_t auto_filter_sheet = -1;
  uint8_t error_actions = 0;
  std::vector<TXlsxDefinedName> names;
  std::map<int32_t, TXlsxSheetExtras> extras;
  std::vector<TXlsxSupBook> external_references;
  std::vector<TXlsxStoredItem> custom_xml;
  std::vector<UnicodeString> slicers;
  const TEscherBStoreRecord* main_store = nullptr;
  const TEscherBStoreRecord* header_store = nullptr;
  std::map<int32_t, std::vector<const IXlsxDrawingObject*>> drawings;
  IXlsxChartWriter* chart_writer = nullptr;
  std::vector<TDXFRecord> dxfs;
};

inline std::unique_ptr<TWorkbook> Empty() { return TWorkbook::CreateEmpty(TExcelFileFormat::v2010); }

// A sheet the writers do not support.
class TUnsupportedSheet : public TWorkSheet {
 public:
  using TWorkSheet::TWorkSheet;
  TSheetType Get_SheetType() const override { return TSheetType::stOther; }
};

using TEntries = std::vector<std::pair<std::string, std::string>>;

// The save time of every test save, 2026-12-14 20:41:17 UTC, so that two saves give the same bytes.
inline constexpr int64_t kSaveFileTime = 134417544770000000LL;

inline std::string SavePackage(const IXlsxWorkbookSource& source, bool is_template = false, bool macro_enabled = false) {
  TMemoryStream stream;
  {
    TOpenXmlWriter writer(stream, false);
    TXlsxRecordWriter parts(writer, source);
    parts.FileTimeClock = [] { return kSaveFileTime; };
    parts.Save(is_template, macro_enabled);
    writer.Close();
  }
  return stream.Data();
}

inline TEntries SaveEntries(const IXlsxWorkbookSource& source, bool is_template = false, bool macro_enabled = false) {
  return PackageEntries(SavePackage(source, is_template, macro_enabled));
}

// The part's text after its declaration; empty when it is absent.
inline std::string PartText(const TEntries& entries, const std::string& name) {
  for (const auto& [entry, bytes] : entries)
    if (entry == name) return bytes.substr(bytes.find("?>") + 2);
  return {};
}

inline bool HasPart(const TEntries& entries, const std::string& name) {
  for (const auto& entry : entries)
    if (entry.first == name) return true;
  return false;
}

}  // namespace vl::xls::fixture
