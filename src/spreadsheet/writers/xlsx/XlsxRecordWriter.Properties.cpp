/*
 * Writes the document property parts of the package: core, extended and custom. All three take
 * their data from DocumentProperties, and the first two fill in a missing property set from the
 * empty workbook image and store it there. The core part has to be written first, because the
 * extended part reads the application name from the core set. The custom part is written only if
 * there are custom properties.
 */
#include <algorithm>

#include "EmptyWorkbook.h"
#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "WbDateTime.h"
#include "WbMessages.h"
#include "Workbook.h"
#include "XlsxDocumentProperties.h"
#include "XlsxRecordWriter.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace R = XlsxRelationshipTypes;

namespace {

constexpr const char16_t* kCorePropertiesNs = u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char16_t* kCorePropertiesType =
    u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr const char16_t* kExtendedPropertiesNs = u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char16_t* kCustomPropertiesNs = u"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
constexpr const char16_t* kVariantTypesNs = u"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
constexpr const char16_t* kUserDefinedFmtId = u"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";
// These number relationships of the package root, whose source is the empty string, so they must
// differ from each other and from the other root numbers used when saving, such as 5 for the user
// customization.
constexpr int32_t kCoreNumber = 2, kExtendedNumber = 3, kCustomNumber = 4;

// Gives a piece of exactly the asked width: short text gets zeros on the left and long text loses
// its end. With width 4, "7" becomes "0007" and "12345" becomes "1234". The comparison comes
// before the subtraction because size_t would wrap around.
UnicodeString PaddedPiece(std::u16string_view piece, size_t width) {
  UnicodeString text = UnicodeString(width > piece.size() ? width - piece.size() : 0, u'0') + UnicodeString(piece);
  return text.substr(0, width);
}

// Picks the vt element name for a property value. Raw properties carry their own name in VtName,
// and the returned view then points into prop, so prop must outlive it.
std::u16string_view ValueElement(const TDocumentCustomProperty& prop) {
  switch (prop.PropType) {
    case TDocumentCustomPropertyType::cptText: return u"lpwstr";
    case TDocumentCustomPropertyType::cptNumber: return u"r8";
    case TDocumentCustomPropertyType::cptInteger: return u"i4";
    case TDocumentCustomPropertyType::cptBoolean: return u"bool";
    case TDocumentCustomPropertyType::cptDate: return u"filetime";
    case TDocumentCustomPropertyType::cptRaw: break;
  }
  return prop.VtName;
}

}  // namespace

// The workbook's own properties win. Without them one fallback object is created on first use and
// kept, so that a set filled in by one part writer is still there for the next.
TFileProps& TXlsxRecordWriter::DocumentProperties() {
  if (TFileProps* props = workbook_.FileProps()) return *props;
  if (!own_file_props_) own_file_props_ = std::make_unique<TFileProps>();
  return *own_file_props_;
}

// FileTimeClock, when set, replaces the current time.
TDateTime TXlsxRecordWriter::GetUtcCreationTime() const {
  return TWbDateTime::FromFileTimeUtc(FileTimeClock ? FileTimeClock() : CurrentFileTime());
}

void TXlsxRecordWriter::WriteElementNotNull(std::u16string_view name, std::u16string_view text) {
  WriteElementNotNull(name, writer_.DefaultPrefix, text);
}

// Despite the name, the test is for empty text: an empty value leaves out the element altogether.
void TXlsxRecordWriter::WriteElementNotNull(std::u16string_view name, std::u16string_view prefix, std::u16string_view text) {
  if (!text.empty()) writer_.WriteElement(name, text, {}, prefix, false);
}

// The type attribute has to be written before the text, while the start tag is still open. Its
// value uses the dcterms prefix, so the root element must declare that namespace, as
// WriteCoreFileProperties does.
void TXlsxRecordWriter::WriteElementDate(std::u16string_view name, std::u16string_view prefix, std::u16string_view text) {
  writer_.WriteStartElement(name, false, prefix, {});
  writer_.WriteAttRaw(u"xsi", {}, u"type", u"dcterms:W3CDTF");
  writer_.WriteString(text, false);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteCoreFileProperties() {
  TFileProps& props = DocumentProperties();
  // The set read from the image is stored in props, so if these are the workbook's own properties,
  // the workbook keeps it after saving.
  if (!props.CoreProps) props.CoreProps = TCoreFileProps::FromOle2(TImagePropertyReader(workbook_.EmptyWorkbookImage()).Reader());
  writer_.CreatePart(TOpenXmlWriter::kCorePropertiesUri, u"application/vnd.openxmlformats-package.core-properties+xml");
  writer_.CreateRelationshipFromUri(u"", kCorePropertiesType, kCoreNumber);
  writer_.WriteStartDocument(u"coreProperties", u"cp", kCorePropertiesNs);
  writer_.WriteAttNs(u"xmlns", u"dc", {}, u"http://purl.org/dc/elements/1.1/");
  writer_.WriteAttNs(u"xmlns", u"dcmitype", {}, u"http://purl.org/dc/dcmitype/");
  writer_.WriteAttNs(u"xmlns", u"dcterms", {}, u"http://purl.org/dc/terms/");
  writer_.WriteAttNs(u"xmlns", u"xsi", {}, u"http://www.w3.org/2001/XMLSchema-instance");
  WriteActualCoreFileProperties(*props.CoreProps);
  writer_.WriteEndDocument();
}

void TXlsxRecordWriter::WriteActualCoreFileProperties(const TCoreFileProps& core) {
  WriteElementNotNull(u"title", u"dc", core.Title);
  WriteElementNotNull(u"subject", u"dc", core.Subject);
  WriteElementNotNull(u"creator", u"dc", core.Creator);
  WriteElementNotNull(u"keywords", u"cp", core.Keywords);
  // The creator stands in only when LastModifiedBySet is false. A name that is set but empty
  // leaves the element out.
  WriteElementNotNull(u"lastModifiedBy", u"cp", core.LastModifiedBySet ? core.LastModifiedBy : core.Creator);
  // The time is read once, so created and modified are identical when both fall back to it. A
  // stored date is used only if its preserve flag is set and its text is not empty.
  const UnicodeString now = TWbDateTime::ToISO8601(GetUtcCreationTime());
  WriteElementDate(u"created", u"dcterms", core.PreserveCreationDate && !core.Created.empty() ? core.Created : now);
  WriteElementDate(u"modified", u"dcterms", core.PreserveModifiedDate && !core.Modified.empty() ? core.Modified : now);
  WriteElementNotNull(u"version", u"cp", core.Version);
  WriteElementNotNull(u"description", u"dc", core.Description);
  WriteElementNotNull(u"category", u"cp", core.Category);
  WriteElementNotNull(u"contentStatus", u"cp", core.ContentStatus);
}

void TXlsxRecordWriter::WriteExtendedFileProperties() {
  TFileProps& props = DocumentProperties();
  if (!props.ExtendedProps)
    props.ExtendedProps = TExtendedFileProps::FromOle2(TImagePropertyReader(workbook_.EmptyWorkbookImage()).Reader());
  writer_.CreatePart(TOpenXmlWriter::kExtendedPropertiesUri,
                     u"application/vnd.openxmlformats-officedocument.extended-properties+xml");
  writer_.CreateRelationshipFromUri(u"", R::Ecma(u"extended-properties"), kExtendedNumber);
  writer_.WriteStartDocument(u"Properties", {}, kExtendedPropertiesNs);
  writer_.WriteAttNs(u"xmlns", u"vt", {}, kVariantTypesNs);
  WriteActualExtendedFileProperties();
  writer_.WriteEndDocument();
}

// ExtendedProps is dereferenced here unchecked, so WriteExtendedFileProperties must have filled it
// in before the call. CoreProps may be missing, in which case the default application name is
// used.
void TXlsxRecordWriter::WriteActualExtendedFileProperties() {
  const TFileProps& props = DocumentProperties();
  const TCoreFileProps* core = props.CoreProps.get();
  const bool own_name = core && core->ApplicationSet && !core->Application.empty();
  writer_.WriteElement(u"Application", own_name ? std::u16string_view(core->Application) : kApplicationName, true);
  writer_.WriteElement(u"DocSecurity", GetDocSecurity(), true);
  WriteHeadingPairs();
  WriteTitlesOfParts();
  const TExtendedFileProps& extended = *props.ExtendedProps;
  WriteElementNotNull(u"Manager", extended.Manager);
  WriteElementNotNull(u"Company", extended.Company);
  WriteElementNotNull(u"Template", extended.Template);
  WriteElementNotNull(u"AppVersion", GetAppVersion());
}

// The low two bits of the option flags hold the hidden state, and only 0 means visible: flags of
// 0x0100 pass, while 0x0001 and 0x0002 do not. Callers loop over Model().Sheets(), so that list
// and the bound sheets must run in parallel.
bool TXlsxRecordWriter::SheetIsVisible(int32_t index) const {
  return (ModelGlobals().BoundSheets().Sheets.Get_Item(index)->Get_OptionFlags() & 0x03) == 0;
}

int32_t TXlsxRecordWriter::VisibleSheetCount() const {
  int32_t visible = 0;
  for (int32_t i = 0; i < Model().Sheets().Get_Count(); ++i) visible += SheetIsVisible(i) ? 1 : 0;
  return visible;
}

// The vector holds a single pair, a heading and its count, each wrapped in its own variant, hence
// the size of 2. The count must equal the number of titles that WriteTitlesOfParts lists.
void TXlsxRecordWriter::WriteHeadingPairs() {
  writer_.WriteStartElement(u"HeadingPairs", false);
  writer_.WriteStartElement(u"vector", false, u"vt", {});
  writer_.WriteAtt(u"baseType", u"variant");
  writer_.WriteAtt(u"size", u"2");
  writer_.WriteStartElement(u"variant", false, u"vt", {});
  writer_.WriteElement(u"lpstr", u"Worksheets", {}, u"vt", false);
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"variant", false, u"vt", {});
  writer_.WriteElement(u"i4", IntToStr(VisibleSheetCount()), {}, u"vt", false);
  writer_.WriteEndElement();
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteTitlesOfParts() {
  writer_.WriteStartElement(u"TitlesOfParts", false);
  writer_.WriteStartElement(u"vector", false, u"vt", {});
  writer_.WriteAtt(u"baseType", u"lpstr");
  // The size and the loop below use the same visibility test, so with four sheets of which one is
  // hidden, the size is 3 and three names follow.
  writer_.WriteAtt(u"size", IntToStr(VisibleSheetCount()));
  for (int32_t i = 0; i < Model().Sheets().Get_Count(); ++i)
    if (SheetIsVisible(i)) writer_.WriteElement(u"lpstr", ModelGlobals().BoundSheets().Sheets.GetSheetName(i), {}, u"vt", false);
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

// Builds the two-digit, dot, four-digit form that AppVersion requires. "5.7.3" gives "05.0007":
// the first piece is padded to two digits, the second to four, and anything after a second dot is
// dropped. Text without a dot gives "00.0000".
UnicodeString TXlsxRecordWriter::GetAppVersion(std::u16string_view version) {
  const size_t dot = version.find(u'.');
  if (dot == std::u16string_view::npos) return u"00.0000";
  std::u16string_view second = version.substr(dot + 1);
  second = second.substr(0, second.find(u'.'));
  return PaddedPiece(version.substr(0, dot), 2) + u"." + PaddedPiece(second, 4);
}

void TXlsxRecordWriter::WriteCustomFileProperties() {
  const TCustomFileProps* custom = DocumentProperties().CustomProps.get();
  // Returning before CreatePart keeps an empty part and its relationship out of the package.
  if (!custom || !custom->HasProps()) return;
  writer_.CreatePart(TOpenXmlWriter::kCustomPropertiesUri, u"application/vnd.openxmlformats-officedocument.custom-properties+xml");
  writer_.CreateRelationshipFromUri(u"", R::Ecma(u"custom-properties"), kCustomNumber);
  writer_.WriteStartDocument(u"Properties", {}, kCustomPropertiesNs);
  writer_.WriteAttNs(u"xmlns", u"vt", {}, kVariantTypesNs);
  custom->Save(writer_);
  writer_.WriteEndDocument();
}

void TCustomFileProps::Save(TOpenXmlWriter& writer) const {
  const std::vector<TDocumentCustomProperty> sorted = GetSortedProps();
  for (size_t i = 0; i < sorted.size(); ++i) {
    const TDocumentCustomProperty& prop = sorted[i];
    // Ids below 2 are reserved in property sets, so custom properties start at 2.
    if (prop.PId < 2) XlsMessages::ThrowException(XlsErr::xeInvalidCustomPropertyId, {prop.PId, prop.Name});
    // Only neighbours are compared, so finding duplicates depends on GetSortedProps ordering by
    // PId.
    if (i > 0 && prop.PId == sorted[i - 1].PId)
      XlsMessages::ThrowException(XlsErr::xeDuplicateCustomProperty, {prop.PId});
    writer.WriteStartElement(u"property");
    writer.WriteAtt(u"name", prop.Name);
    writer.WriteAtt(u"pid", prop.PId);
    writer.WriteAtt(u"fmtid", prop.FmtId.empty() ? UnicodeString(kUserDefinedFmtId) : prop.FmtId);
    writer.WriteAtt(u"linkTarget", prop.LinkTarget);
    writer.WriteElement(ValueElement(prop), prop.Value, {}, u"vt", false);
    writer.WriteEndElement();
  }
}

}  // namespace vl::xls
