#pragma once
// The one writer of an XLSX package: XML and binary parts, relationship ids and part names, and typed
// elements and attributes whose start tags wait until something is written into them.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "CellAddress.h"
#include "FutureStorage.h"
#include "KV_Classes.h"
#include "KV_Strings.h"
#include "PackageWriter.h"
#include "XmlWriter.h"

namespace vl::xls {

class IWorkbookFonts;
class TExcelString;
class TRichString;

namespace OpenXmlNamespaces {
inline constexpr const char16_t* kMain = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char16_t* kRelationships = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char16_t* kMarkupCompatibility = u"http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr const char16_t* kSpreadsheetML2009 = u"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
inline constexpr const char16_t* kSpreadsheetML2010 = u"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main";
inline constexpr const char16_t* kExcelMain = u"http://schemas.microsoft.com/office/excel/2006/main";
inline constexpr const char16_t* kDrawingML2010 = u"http://schemas.microsoft.com/office/drawing/2010/main";
inline constexpr const char16_t* kDrawingMain = u"http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char16_t* kSpreadsheetDrawing = u"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
}  // namespace OpenXmlNamespaces

// A part kept from a loaded file with the parts it relates to.
struct TPartsAndRelationships {
  struct TChild {
    UnicodeString Id;
    std::unique_ptr<TPartsAndRelationships> Node;
  };
  RawByteString Bytes;
  UnicodeString ContentType;
  UnicodeString Target;  // as stored, possibly relative
  UnicodeString RelationshipType;
  int32_t TargetMode = 0;
  std::vector<TChild> Children;
};

class TOpenXmlManager {
 public:
  static constexpr const char16_t* kWorkbookUri = u"/xl/workbook.xml";
  static constexpr const char16_t* kSharedStringsUri = u"/xl/sharedStrings.xml";
  static constexpr const char16_t* kConnectionsUri = u"/xl/connections.xml";
  static constexpr const char16_t* kQueryTablesUri = u"/xl/queryTables/queryTable";
  static constexpr const char16_t* kStylesUri = u"/xl/styles.xml";
  static constexpr const char16_t* kThemeUri = u"/xl/theme/theme1.xml";
  static constexpr const char16_t* kMacrosUri = u"/xl/vbaProject.bin";
  static constexpr const char16_t* kCorePropertiesUri = u"/docProps/core.xml";
  static constexpr const char16_t* kExtendedPropertiesUri = u"/docProps/app.xml";
  static constexpr const char16_t* kCustomPropertiesUri = u"/docProps/custom.xml";
  static constexpr const char16_t* kThemeManagerUri = u"/xl/theme/theme/themeManager.xml";

  // The absolute part name of a target relative to the source.
  static UnicodeString ResolvePartUri(const UnicodeString& source, const UnicodeString& target);
};

struct TSheetRelationship {
  UnicodeString PartName;
  UnicodeString ContentType;
  UnicodeString RootElement;
  UnicodeString RelationshipType;
};

class TOpenXmlWriter : public TOpenXmlManager {
 public:
  // The compatibility switch makes ids "rId" + number, else "flId" + number.
  TOpenXmlWriter(TStream& stream, bool compatibility);
  // Finishes a package that Close did not, unless an exception is under way.
  ~TOpenXmlWriter();
  TOpenXmlWriter(const TOpenXmlWriter&) = delete;
  TOpenXmlWriter& operator=(const TOpenXmlWriter&) = delete;

  // Ends the current part, writes the pending parts, the relationship parts, the content types and the
  // ZIP directory.
  void Close();

  // Parts and relationships.
  void CreatePart(const UnicodeString& part_name, const UnicodeString& content_type);
  TStream& CreateBinPart(const UnicodeString& part_name, const UnicodeString& content_type);
  void WritePart(const UnicodeString& part_name, const UnicodeString& content_type, std::string_view bytes,
                 size_t start = 0);
  void PushWritePart(const UnicodeString& part_name, const UnicodeString& content_type, RawByteString bytes);
  void FlushPendingParts();
  UnicodeString GetRId(int32_t number) const;
  // From the source (empty: the package) to the current part, the target relative to the source.
  void CreateRelationshipFromUri(const UnicodeString& source, const UnicodeString& type, int32_t id);
  void CreateRelationshipFromUri(const UnicodeString& source, const UnicodeString& type, const UnicodeString& id);
  // From the current part, or the given source, to a target stored as passed.
  void CreateRelationshipToUri(const UnicodeString& target, int32_t target_mode, const UnicodeString& type,
                               const UnicodeString& id);
  void CreateRelationshipToUri(const UnicodeString& source, const UnicodeString& target, int32_t target_mode,
                               const UnicodeString& type, const UnicodeString& id);
  const UnicodeString& Get_CurrentUri() const { return current_uri_; }
  // Kinds 0 worksheet, 1 chart sheet, 2 dialog sheet, 3 macro sheet; any other raises the internal error.
  TSheetRelationship GetSheetRelationship(int32_t kind, bool international);
  UnicodeString GetSheetFile(const UnicodeString& prefix);
  void WriteAllParts(const UnicodeString& id, const UnicodeString& source, const TPartsAndRelationships& tree);

  // Documents and elements.
  void WriteStartDocument(std::u16string_view root, bool with_relationships);
  void WriteStartDocument(std::u16string_view root, std::u16string_view prefix, std::u16string_view ns);
  void WriteEndDocument();
  void WriteStartElement(std::u16string_view local_name, bool deferred = true);
  void WriteStartElement(std::u16string_view local_name, bool deferred, std::u16string_view prefix,
                         std::u16string_view ns);
  void WriteEndElement();
  void WriteElement(std::u16string_view name, std::u16string_view text, bool detect_space = true);
  void WriteElement(std::u16string_view name, const char16_t* text, bool detect_space = true) {
    WriteElement(name, std::u16string_view(text), detect_space);
  }
  void WriteElement(std::u16string_view name, std::u16string_view text, std::u16string_view ns,
                    std::u16string_view prefix, bool detect_space = true);
  void WriteElement(std::u16string_view name, int32_t value);
  void WriteElement(std::u16string_view name, uint32_t value);
  void WriteElement(std::u16string_view name, bool value);
  void WriteElement(std::u16string_view name, double value);
  void WriteOptionalElement(std::u16string_view name, bool write_always, bool value);
  void WriteVal(std::u16string_view name, bool value, bool omit_true);
  void WriteString(std::u16string_view text, bool detect_space = true);
  void WriteRaw(std::u16string_view text);
  void WriteRichText(const TRichString& text, const IWorkbookFonts* fonts);
  void WriteRichText(const TExcelString& text, const IWorkbookFonts* fonts);
  void WriteStartAlternateContent();
  // Branches 0 and 1 open a fallback, 2 a choice; any other raises the internal error.
  void WriteChoice(int32_t branch, bool drawing);
  void WriteChoice(std::u16string_view prefix, std::u16string_view ns);
  void WriteFutureStorage(const std::vector<TFutureStorageRecord>* storage, std::u16string_view ext_uri = {},
                          const std::vector<UnicodeString>& excluded = {});

  // Attributes; a skipped one leaves the pending start tags pending.
  void WriteAtt(std::u16string_view name, bool value);
  void WriteAtt(std::u16string_view name, bool value, bool default_value);
  void WriteAtt(std::u16string_view name, bool value, bool default_value, bool write_always);
  void WriteAtt(std::u16string_view name, int32_t value);
  void WriteAtt(std::u16string_view name, int32_t value, int32_t default_value);
  void WriteAtt(std::u16string_view name, uint32_t value);
  void WriteAtt(std::u16string_view name, int64_t value);
  void WriteAtt(std::u16string_view name, int64_t value, int64_t default_value);
  void WriteAtt(std::u16string_view name, double value);
  void WriteAtt(std::u16string_view name, std::u16string_view text);
  void WriteAtt(std::u16string_view name, const char16_t* text) { WriteAtt(name, std::u16string_view(text)); }
  void WriteAtt(std::u16string_view name, const UnicodeString& text) { WriteAtt(name, std::u16string_view(text)); }
  void WriteAtt(std::u16string_view name, std::u16string_view text, bool omit_empty);
  void WriteAtt(std::u16string_view name, const char16_t* text, bool omit_empty) {
    WriteAtt(name, std::u16string_view(text), omit_empty);
  }
  void WriteEmptyAtt(std::u16string_view name);
  // The attribute takes the prefix in scope for the namespace; the prefix "xmlns" declares the text as a
  // namespace under the local name.
  void WriteAttNs(std::u16string_view local_name, std::u16string_view ns, std::u16string_view text);
  void WriteAttNs(std::u16string_view prefix, std::u16string_view local_name, std::u16string_view ns,
                  std::u16string_view text);
  void WriteAttRaw(std::u16string_view prefix, std::u16string_view ns, std::u16string_view local_name,
                   std::u16string_view text);
  void WriteAttHex(std::u16string_view name, uint64_t value, int32_t digits);
  void WriteAttHexColor(std::u16string_view name, uint32_t color, bool with_alpha);
  void WriteAttPercent(std::u16string_view name, double value);
  void WriteAttAsAngle(std::u16string_view name, double value);
  void WriteAttAsAngle(std::u16string_view name, double value, double default_value);
  void WriteAttAsAddress(std::u16string_view name, const TCellAddress& address);
  void WriteAttAsRange(std::u16string_view name, const TXlsCellRange& range, bool one_based);
  void WriteAttAsSeriesOfRanges(std::u16string_view name, const std::vector<TXlsCellRange>* ranges, bool one_based);
  void WriteRelationship(std::u16string_view name, int32_t id);
  static UnicodeString ConvertFromDrawingCoord(int64_t coordinate);

  // Number texts: attributes in the short general form, elements in the round-trip form.
  static UnicodeString AttributeNumber(double value);
  static UnicodeString ElementNumber(double value);
  static UnicodeString RangeText(const TXlsCellRange& range, bool one_based);

  UnicodeString DefaultPrefix;

 private:
  struct TTagDef {
    UnicodeString Prefix, LocalName, Namespace;
    bool Written = false;
  };
  struct TPendingPart {
    UnicodeString PartName, ContentType;
    RawByteString Bytes;
  };

  TXmlWriter& Xml();
  void WritePendingTags();
  void EndCurrentPart();
  void WriteAttText(std::u16string_view name, std::u16string_view text);

  std::unique_ptr<TPackageWriter> package_;
  std::unique_ptr<TXmlWriter> xml_;
  std::unique_ptr<TPackagePartWriter> part_;
  UnicodeString current_uri_;
  std::vector<TTagDef> pending_tags_;
  size_t written_tags_ = 0;  // the tags before this position have been written
  std::vector<TPendingPart> pending_parts_;
  std::unordered_map<UnicodeString, int32_t> sheet_files_;
  UnicodeString id_prefix_;
  bool closed_ = false;
};

}  // namespace vl::xls
