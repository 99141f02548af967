#pragma once
// What the XLSX part writers read of the workbook being saved, and its form over the workbook model.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "CellAddress.h"
#include "DocumentProperties.h"
#include "FutureStorage.h"
#include "KV_Strings.h"
#include "WorkbookGlobals.h"
#include "XlsxFormatElements.h"
#include "XlsxPeripherySource.h"

namespace vl::xls {

class TWorkbook;
class TSheet;
struct TWorkbookFileSettings;
class TEscherBStoreRecord;
class IXlsxDrawingObject;
class IXlsxChartWriter;
class TXlsxModelDrawingObject;
class TXlsxModelDrawingValues;
struct TPartsAndRelationships;
struct TXlsxHeaderFooterPicture;
struct TXlsxSheetLegacy;

// Content kept from a loaded file that the shared-strings and styles parts write back.
enum class TXlsxStoredContent : int32_t {
  SharedStringsExtension, TableStyles, MruColors, StylesExtensionList, WorkbookUnknown, WorkbookExtensionList
};

// Kinds 0 web address, 1 local file, 2 UNC path, 3 place in this workbook; the range 0-based.
struct TXlsxHyperlink {
  TXlsCellRange Range;
  int32_t Kind = 0;
  UnicodeString Target, TextMark, Tooltip, Description;
};

// A NAME record with its formula already as text; a local sheet below 0 for a workbook name.
struct TXlsxDefinedName {
  UnicodeString Name;
  int32_t Options = 0;
  int32_t LocalSheet = -1;
  UnicodeString Formula, ShortcutKey, CustomMenu, Description, Help, StatusBar, Comment;
};

// A part kept whole; an empty name takes the writer's.
struct TXlsxStoredPart {
  UnicodeString Name, ContentType;
  RawByteString Bytes;
};

struct TXlsxStoredItem {
  TXlsxStoredPart Part;
  std::vector<TXlsxStoredPart> Properties;
};

// A sheet's records the model keeps no reader for yet.
struct TXlsxSheetExtras {
  std::vector<TXlsxHyperlink> Hyperlinks;
  struct TProtectedRange {
    std::vector<TXlsCellRange> Ranges;
    UnicodeString Name, Password, SecurityDescriptor;
  };
  std::vector<TProtectedRange> ProtectedRanges;
  std::vector<TFutureStorageRecord> ExtensionList;
  std::vector<TFutureStorageRecord> TrailingContent;
};

class IXlsxWorkbookSource {
 public:
  virtual ~IXlsxWorkbookSource() = default;
  // The format lists, the shared strings and the colours; its Fonts() give the run fonts by index.
  virtual IWorkbookGlobals& Globals() const = 0;
  virtual int32_t SheetCount() const = 0;
  // None when the workbook keeps none of that content.
  virtual const std::vector<TFutureStorageRecord>* StoredContent(TXlsxStoredContent kind) const = 0;
  // The differential formats that conditional formats and tables refer to by position; none when empty.
  virtual const std::vector<TDXFRecord>* DifferentialFormats() const { return nullptr; }

  // The model the workbook and sheet parts are written from; none for a source of globals only.
  virtual TWorkbook* Model() const { return nullptr; }
  // 0 no calcId, 1 the stored RECALCID, else the build of that version.
  virtual int32_t RecalcVersion() const { return 0; }
  virtual bool NeedsRecalc() const { return false; }
  virtual bool HasMacros() const { return false; }
  virtual uint8_t ErrorActions() const { return 0; }
  virtual UnicodeString FileName() const { return {}; }
  virtual bool SheetHasAutoFilter(int32_t) const { return false; }
  virtual std::vector<TXlsxDefinedName> DefinedNames() const { return {}; }
  virtual const TXlsxSheetExtras* SheetExtras(int32_t) const { return nullptr; }
  // The sheet's comments, drawing objects and header/footer pictures; none when it has none.
  virtual const TXlsxSheetLegacy* SheetLegacy(int32_t) const { return nullptr; }
  // SUPBOOK records, each saved as an external link when it needs saving.
  virtual const std::vector<TXlsxSupBook>* ExternalReferences() const { return nullptr; }
  // The sheet's conditional formats, validations, tables, pivot and query tables.
  virtual const TXlsxSheetPeriphery* SheetPeriphery(int32_t) const { return nullptr; }
  virtual UnicodeString Connections() const { return {}; }
  virtual RawByteString MacroData() const { return {}; }
  virtual const std::vector<TXlsxStoredItem>* CustomXml() const { return nullptr; }
  virtual const std::vector<TXlsxStoredItem>* CustomData() const { return nullptr; }
  virtual int32_t PivotCacheCount() const { return 0; }
  virtual const std::vector<UnicodeString>* SlicerCaches() const { return nullptr; }
  virtual const std::vector<UnicodeString>* TimelineCaches() const { return nullptr; }
  virtual const RawByteString* UserCustomization() const { return nullptr; }
  virtual const std::vector<std::unique_ptr<TPartsAndRelationships>>* UnknownParts() const { return nullptr; }
  // The document properties; the writers build an absent core or extended group in it. None: the
  // writers use a holder of their own for the save.
  virtual TFileProps* FileProps() const { return nullptr; }
  // The compound file whose summary property sets fill absent groups; none reads every property as empty.
  virtual const RawByteString* EmptyWorkbookImage() const { return nullptr; }
  // The picture store of the sheet drawings, or of the header and footer pictures; none without pictures.
  virtual const TEscherBStoreRecord* PictureStore(bool /*header_footer*/) const { return nullptr; }
  // The objects of a sheet's drawing in z-order; none without a drawing.
  virtual std::vector<const IXlsxDrawingObject*> DrawingObjects(int32_t) const { return {}; }
  // Writes the content of the chart parts that chart frames queue; none where no chart can be written.
  virtual IXlsxChartWriter* ChartWriter() const { return nullptr; }
};

// The workbook model as the writers read it; what the model does not hold yet reads as absent.
class TXlsxWorkbookSource : public IXlsxWorkbookSource {
 public:
  TXlsxWorkbookSource(TWorkbook& workbook, const TWorkbookFileSettings* settings, uint8_t error_actions = 0,
                      UnicodeString file_name = {});
  ~TXlsxWorkbookSource() override;
  IWorkbookGlobals& Globals() const override;
  int32_t SheetCount() const override;
  const std::vector<TFutureStorageRecord>* StoredContent(TXlsxStoredContent) const override { return nullptr; }
  TWorkbook* Model() const override { return &workbook_; }
  int32_t RecalcVersion() const override;
  bool NeedsRecalc() const override { return needs_recalc_; }
  void Set_NeedsRecalc(bool value) { needs_recalc_ = value; }
  bool HasMacros() const override;
  uint8_t ErrorActions() const override { return error_actions_; }
  UnicodeString FileName() const override { return file_name_; }
  // A sheet whose auto-filter covers at least one column.
  bool SheetHasAutoFilter(int32_t sheet) const override;
  TFileProps* FileProps() const override { return props_ ? props_ : &file_props_; }
  // The image of a new workbook, made with the source, unless the workbook's own is used.
  const RawByteString* EmptyWorkbookImage() const override { return own_image_ ? own_image_ : &image_; }
  // The workbook's properties, image and macro project, which must outlive the source.
  void UseFileParts(TFileProps& props, const RawByteString& image, const RawByteString& macros) {
    props_ = &props;
    own_image_ = &image;
    macros_ = &macros;
  }
  RawByteString MacroData() const override { return macros_ ? *macros_ : RawByteString(); }
  // The globals' defined names, then the filter names of the sheets with an auto-filter.
  std::vector<TXlsxDefinedName> DefinedNames() const override;
  // Made anew on each call, valid until the next call for the sheet.
  const TXlsxSheetPeriphery* SheetPeriphery(int32_t sheet) const override;
  const std::vector<TXlsxStoredItem>* CustomXml() const override;
  // Builds both groups from the image when absent, then stores the value.
  void SetStandardProperty(TPropertyId id, const UnicodeString& value);
  // Numbers the store's pictures for the save.
  const TEscherBStoreRecord* PictureStore(bool header_footer) const override;
  // Made anew on each call; they stay valid until the next call for the sheet or the source's end.
  std::vector<const IXlsxDrawingObject*> DrawingObjects(int32_t sheet) const override;
  // The sheet drawing's objects, made anew on each call as the drawing objects are; none without objects.
  // Comments are not among them.
  const TXlsxSheetLegacy* SheetLegacy(int32_t sheet) const override;
  // Made anew on each call, valid until the next call for the sheet.
  const TXlsxSheetExtras* SheetExtras(int32_t sheet) const override;
  const std::vector<TXlsxSupBook>* ExternalReferences() const override;

 private:
  // The group's store with its pictures numbered for the save.
  const TEscherBStoreRecord* NumberedStore(bool header_footer) const;
  std::vector<TXlsxHeaderFooterPicture> HeaderFooterPictures(const TSheet& sheet) const;

  TWorkbook& workbook_;
  const TWorkbookFileSettings* settings_;
  uint8_t error_actions_;
  UnicodeString file_name_;
  bool needs_recalc_ = false;
  mutable TFileProps file_props_;
  RawByteString image_;
  TFileProps* props_ = nullptr;
  const RawByteString* own_image_ = nullptr;
  const RawByteString* macros_ = nullptr;
  mutable std::map<int32_t, TXlsxSheetPeriphery> periphery_;
  mutable std::vector<TXlsxStoredItem> custom_xml_;
  std::unique_ptr<TXlsxModelDrawingValues> drawing_values_;
  mutable std::map<int32_t, std::vector<std::unique_ptr<TXlsxModelDrawingObject>>> drawing_objects_;
  mutable std::map<int32_t, std::unique_ptr<TXlsxSheetLegacy>> legacy_;
  mutable std::map<int32_t, std::unique_ptr<IXlsxDataValidations>> validations_;
  mutable std::map<int32_t, TXlsxSheetExtras> extras_;
  mutable std::vector<TXlsxSupBook> supbooks_;
};

// The records of a model sheet that the sheet part writes from its extras.
TXlsxSheetExtras ModelSheetExtras(const TSheet& sheet);
// The built-in filter names of the sheets with an auto-filter.
std::vector<TXlsxDefinedName> ModelFilterNames(const TWorkbook& workbook);

}  // namespace vl::xls
