/*
 * Runs the whole save and writes the parts that are stored ready-made: custom XML, custom data,
 * slicer and timeline caches, user customization and unknown parts. Save calls the part writers in
 * a fixed order, and they share the package writer, the workbook source and the drawing writer
 * created at the start. Relationship numbers are not stored but derived from list sizes, each base
 * building on the one before, so the lists must not change during a save.
 */
#include <algorithm>

#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "WbMessages.h"
#include "Workbook.h"
#include "XlsxDrawingWriter.h"
#include "XlsxRecordWriter.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace R = XlsxRelationshipTypes;

namespace {

// Both number relationships of the package root. 5 comes after the 2 to 4 of the document
// properties, and the unknown parts start far above them.
constexpr int32_t kUserCustomizationNumber = 5, kUnknownPartsBase = 10000;

// A null list counts as 0, so loops bounded by this need no null check of their own.
int32_t CountOf(const auto* list) { return list ? static_cast<int32_t>(list->size()) : 0; }

// The highest n of the "/customXml/item" n ".xml" names in use, 0 for none.
int32_t HighestCustomXmlNumber(const std::vector<TXlsxStoredItem>& items) {
  constexpr std::u16string_view kPrefix = u"/customXml/item", kSuffix = u".xml";
  int32_t highest = 0;
  for (const TXlsxStoredItem& item : items) {
    std::u16string_view name = item.Part.Name;
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
    // The length cannot go negative: the prefix contains no dot, so prefix and suffix never
    // overlap.
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // Nine digits at most keep the number within int32_t, as 999999999 still fits.
    // "/customXml/item12.xml" yields 12, while "item.xml" and "itemA.xml" in that folder are
    // ignored.
    if (name.empty() || name.size() > 9 || !std::all_of(name.begin(), name.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
      continue;
    int32_t number = 0;
    for (const char16_t c : name) number = number * 10 + (c - u'0');
    highest = std::max(highest, number);
  }
  return highest;
}

// Creates a part, links it from source under the given number and fills it. Empty bytes still
// leave a part and its relationship, because only the write is skipped.
void WriteBinary(TOpenXmlWriter& writer, const UnicodeString& name, const UnicodeString& content_type,
                 const UnicodeString& source, const UnicodeString& type, int32_t number, const RawByteString& bytes) {
  TStream& stream = writer.CreateBinPart(name, content_type);
  writer.CreateRelationshipFromUri(source, type, number);
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace

TXlsxRecordWriter::TXlsxRecordWriter(TOpenXmlWriter& writer, const IXlsxWorkbookSource& workbook)
    : writer_(writer), workbook_(workbook) {}

TXlsxRecordWriter::~TXlsxRecordWriter() = default;

// Raises an internal error when the workbook has no model, so callers can use the result without a
// check.
TWorkbook& TXlsxRecordWriter::Model() const {
  TWorkbook* model = workbook_.Model();
  if (!model) XlsMessages::ThrowException(XlsErr::xeInternalError);
  return *model;
}

TWorkbookGlobals& TXlsxRecordWriter::ModelGlobals() const { return Model().Globals(); }

// Sheets and external references come first in the workbook's relationship numbering. A change
// here moves the custom data and pivot cache bases as well, since they build on this one.
int32_t TXlsxRecordWriter::CustomXmlBase() const {
  return RelationshipNumber(RelationshipNumber(workbook_.SheetCount(), SupBookCount()), 6);
}

int32_t TXlsxRecordWriter::SupBookCount() const { return CountOf(workbook_.ExternalReferences()); }

int32_t TXlsxRecordWriter::CustomDataBase() const {
  return RelationshipNumber(CustomXmlBase(), CountOf(workbook_.CustomXml()));
}

int32_t TXlsxRecordWriter::PivotCacheBase() const {
  return RelationshipNumber(CustomDataBase(), CountOf(workbook_.CustomData()));
}

// The model and the string table references are prepared before the first part is written. The
// drawing writer must exist before the theme and the pending charts, which go through it.
void TXlsxRecordWriter::Save(bool is_template, bool is_macro_enabled) {
  Model().PrepareToSave();
  Globals().SST().FixRefs();
  // The last argument covers both picture stores together, the same range that WriteMedia numbers.
  // A missing store counts as 0.
  drawing_ = std::make_unique<TXlsxDrawingWriter>(
      writer_, ModelGlobals().Theme, ModelGlobals().Get_SheetCount(),
      RelationshipNumber(StoreCount(workbook_.PictureStore(false)), StoreCount(workbook_.PictureStore(true))));
  WriteWorkbook(is_macro_enabled, is_template);
  WriteCustomXml();
  WriteCustomData();
  WriteSST();
  drawing_->WriteTheme(false);
  // The pivot cache definitions come with their writer; their relationship numbers are reserved already.
  WriteStyles();
  WriteSheets();
  WriteMedia();
  drawing_->WritePendingCharts(workbook_.ChartWriter());
  WriteExternalLinks();
  WriteConnections();
  WriteMacros(is_macro_enabled);
  // The core properties go first because the extended ones take the application name from the set
  // filled in here.
  WriteCoreFileProperties();
  WriteExtendedFileProperties();
  WriteCustomFileProperties();
  WriteSlicerCaches();
  WriteTimelineCaches();
  WriteUserCustomization();
  WriteUnknownParts();
}

void TXlsxRecordWriter::WriteCustomXml() {
  const std::vector<TXlsxStoredItem>* items = workbook_.CustomXml();
  if (!items) return;
  // -1 means that the stored names have not been scanned yet; the scan runs at the first item
  // without a name.
  int32_t item_number = -1, property_number = -1;
  for (size_t k = 0; k < items->size(); ++k) {
    const TXlsxStoredItem& item = (*items)[k];
    UnicodeString name = item.Part.Name;
    if (name.empty()) {
      // The scan covers the whole list, so a new name also avoids items that come later. With
      // item3.xml as the highest stored name, the first unnamed item becomes item4.xml.
      if (item_number < 0) item_number = property_number = HighestCustomXmlNumber(*items);
      name = u"/customXml/item" + IntToStr(++item_number) + u".xml";
    }
    WriteBinary(writer_, name, u"application/xml", TOpenXmlWriter::kWorkbookUri, R::Ecma(u"customXml"),
                RelationshipNumber(CustomXmlBase(), static_cast<int32_t>(k)), item.Part.Bytes);
    for (size_t q = 0; q < item.Properties.size(); ++q) {
      const TXlsxStoredPart& property = item.Properties[q];
      const UnicodeString property_name =
          property.Name.empty() ? u"/customXml/itemProps" + IntToStr(++property_number) + u".xml" : property.Name;
      // Properties are linked from their own item rather than from the workbook, so their numbers
      // start again at 1 for each item.
      WriteBinary(writer_, property_name, u"application/vnd.openxmlformats-officedocument.customXmlProperties+xml",
                  name, R::Ecma(u"customXmlProps"), static_cast<int32_t>(q) + 1, property.Bytes);
    }
  }
}

void TXlsxRecordWriter::WriteCustomData() {
  const std::vector<TXlsxStoredItem>* items = workbook_.CustomData();
  if (!items) return;
  for (size_t k = 0; k < items->size(); ++k) {
    const TXlsxStoredItem& item = (*items)[k];
    // Unlike custom XML, no names are made up here: the stored names are used as they are, also as
    // the source of the property relationships.
    WriteBinary(writer_, item.Part.Name, u"application/vnd.ms-excel.customDataProperties+xml", TOpenXmlWriter::kWorkbookUri,
                R::Microsoft(u"2007", u"customDataProps"), RelationshipNumber(CustomDataBase(), static_cast<int32_t>(k)),
                item.Part.Bytes);
    for (size_t q = 0; q < item.Properties.size(); ++q) {
      const TXlsxStoredPart& property = item.Properties[q];
      WriteBinary(writer_, property.Name, property.ContentType, item.Part.Name, R::Microsoft(u"2007", u"customData"),
                  static_cast<int32_t>(q) + 1, property.Bytes);
    }
  }
}

void TXlsxRecordWriter::WriteSlicerCaches() {
  const std::vector<UnicodeString>* caches = workbook_.SlicerCaches();
  for (int32_t j = 0; j < CountOf(caches); ++j) {
    writer_.CreatePart(u"/xl/slicerCaches/slicerCache" + IntToStr(j + 1) + u".xml", u"application/vnd.ms-excel.slicerCache+xml");
    writer_.CreateRelationshipFromUri(TOpenXmlWriter::kWorkbookUri, R::Microsoft(u"2007", u"slicerCache"),
                                      RelationshipNumber(CalcSlicerLastRel(), j + 1));
    // The stored text goes out unchanged with no document start written around it, so it must be
    // the complete XML of the part.
    writer_.WriteRaw((*caches)[static_cast<size_t>(j)]);
  }
}

void TXlsxRecordWriter::WriteTimelineCaches() {
  const std::vector<UnicodeString>* caches = workbook_.TimelineCaches();
  for (int32_t j = 0; j < CountOf(caches); ++j) {
    writer_.CreatePart(u"/xl/timelineCaches/timelineCache" + IntToStr(j + 1) + u".xml",
                       u"application/vnd.ms-excel.timelineCache+xml");
    writer_.CreateRelationshipFromUri(TOpenXmlWriter::kWorkbookUri, R::Microsoft(u"2011", u"timelineCache"),
                                      RelationshipNumber(CalcTimelineLastRel(), j + 1));
    writer_.WriteRaw((*caches)[static_cast<size_t>(j)]);
  }
}

void TXlsxRecordWriter::WriteUserCustomization() {
  const RawByteString* bytes = workbook_.UserCustomization();
  // Only a null pointer skips the part; an empty string still creates one.
  if (!bytes) return;
  WriteBinary(writer_, u"/userCustomization/customUI.xml", u"application/xml", u"",
              R::Microsoft(u"2006", u"ui/userCustomization"), kUserCustomizationNumber, *bytes);
}

void TXlsxRecordWriter::WriteUnknownParts() {
  // A null list writes nothing, but each entry is dereferenced and so must not be null.
  const auto* trees = workbook_.UnknownParts();
  for (int32_t i = 0; i < CountOf(trees); ++i)
    writer_.WriteAllParts(writer_.GetRId(RelationshipNumber(kUnknownPartsBase, i)), u"", *(*trees)[static_cast<size_t>(i)]);
}

}  // namespace vl::xls
