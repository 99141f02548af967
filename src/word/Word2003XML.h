#pragma once
// The writer of the Word model as one Word 2003 XML file, and the base of the DOCX writer, which
// switches the markup to the Word 2007 spellings. The value helpers below are shared with the readers.
// Markup is built as UTF-8 bytes; model text reaches it only through EncodeText.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Office.Document.h"
#include "Office.XMLDom.h"
#include "Office.Utils.h"
#include "WordML.Properties.h"
#include "WordML.Shapes.h"
#include "WordML.Tables.h"
#include "platform/KV_DateUtils.h"
#include "platform/TransformUtils.h"

namespace vl {

class TTempFileManager;
class TWordMLAnnotation;
class TWordMLAnnotationComment;
class TWordMLBody;
class TWordMLCustomTableBorderProperties;
class TWordMLFieldTag;
class TWordMLFormField;
class TWordMLHyperLink;
class TWordMLListDefLevel;
class TWordMLListDefinition;
class TWordMLListReference;
class TWordMLLists;
class TWordMLParagraph;
class TWordMLParagraphContent;
class TWordMLPositionFrame;
class TWordMLRun;
class TWordMLRunContent;
class TWordMLSection;
class TWordMLShapeGroup;
class TWordMLStyle;
class TWordMLStyles;
class TWordMLTable;
class TWordMLTableBorderProperties;
class TWordMLTableCell;
class TWordMLTableCellMarginProperties;
class TWordMLTableCellProperties;
class TWordMLTableProperties;
class TWordMLTableRow;
class TWordMLTableRowProperties;
class TWordMLShadingProperties;
class TWordMLComplexFieldBeginTag;
class TWordMLComplexTextField;
class TWordMLCheckBoxFormField;
class TOfficeMLFont;
class TOfficeMLFontCollection;
class TWordMLTabList;
class TWordMLTabItem;
class TWordMLTextBox;
class TWordMLOfficeProperties;
class TWordMLDocumentProperties;
class TOfficeMLProperties;
class TWordMLParagraphStyle;
class TWordMLCharacterStyle;
class TWordMLTableStyle;
enum class TWMLStyleType : uint8_t;

// Units and values.
inline double TwipToPoint(int32_t ATwips) { return ATwips / 20.0; }
int32_t PointToTwip(double APoints);
int32_t PointToHalfPoint(double APoints);
int32_t EighthPointToTwip(int32_t AValue);
int32_t TwipToEightPoint(int32_t AValue);
// Two decimals, "." whatever the locale: 0.75, 12.50.
RawByteString FormatDouble(double AValue);
// A trailing "f" divides by 65536; what is no number gives 0.
double GetDoubleValue(std::u16string_view AText);
double GetPercentOrDoubleValue(std::u16string_view AText);
// Points of "…pt", "…in", "…mm" or "0"; any other unit gives 0.
double GetMetricValue(std::u16string_view AText);
inline bool ConvertWordMLBoolToBool(std::u16string_view AText) { return AText == u"t"; }
inline bool ConvertWordMLOnOffToBool(std::u16string_view AText) { return AText == u"on"; }
inline const char* ConvertBoolToWordMLOnOff(bool AValue) { return AValue ? "on" : "off"; }
// "yyyy-mm-ddThh:nn:ssZ" as the value stands, without a time-zone shift.
RawByteString ConvertDateTimeToWordMLDateTimeStr(TDateTime AValue);
// Fields that are no number count as 0; a date or time that does not exist raises EConvertError.
TDateTime ConvertWordMLDateTimeStrToDateTime(std::u16string_view AText);
const char* ArrowTypeToString(TVMLStrokeArrowType AValue);
// Lines of 76 characters joined by a line feed.
RawByteString Base64EncodeString(std::string_view AData);
// Characters outside the alphabet (line breaks) are skipped.
RawByteString Base64DecodeString(std::string_view AText);
// The sixteen highlight colours by their names in Word 2003 XML (wofXml) or DOCX (woDocX).
TColor HighLightValueToColor(std::u16string_view AName, TOfficeOutputFormat AFormat);
RawByteString ColorToHighLightValue(TColor AColor, TOfficeOutputFormat AFormat);
// UTF-8 with the XML escapes; control characters other than tab, LF and CR are dropped, U+FFFE and
// U+FFFF become spaces and a lone surrogate U+FFFD.
RawByteString EncodeText(std::u16string_view AText);

// The VML path text: command letters, coordinates in twips, "e" at the end.
RawByteString GetPathStr(const TVMLPath& APath);
// Whether bytes were stored for the picture.
bool HasPictureBytes(const TWordMLPicture& APicture);

// A file of this user's private temporary folder, created exclusively with mode 0600 and removed
// with the object, whatever happened; markup too large to be held in memory goes there first.
class TPrivateTempFile {
 public:
  TPrivateTempFile();  // raises EFCreateError
  ~TPrivateTempFile();
  TPrivateTempFile(const TPrivateTempFile&) = delete;
  TPrivateTempFile& operator=(const TPrivateTempFile&) = delete;
  TStream& Stream() { return *FStream; }

 private:
  std::unique_ptr<TTempFileManager> FTempFiles;
  std::unique_ptr<TFileStream> FStream;
};

// The borders that apply to the table row or cell being written: references into the table's
// properties, owning nothing. Both the RTF and the XML writers keep them.
struct TTableBorderRefs {
  const TWordMLTableBorderProperties* LeftBorder = nullptr;
  const TWordMLTableBorderProperties* RightBorder = nullptr;
  const TWordMLTableBorderProperties* TopBorder = nullptr;
  const TWordMLTableBorderProperties* BottomBorder = nullptr;
  const TWordMLTableBorderProperties* InsideVBorder = nullptr;
};

enum class TMarkupCompatibility : uint8_t { mcWord2003, mcWord2007 };

// Change groups of the property writers: a writer emits one element per group that differs from the
// defaults, and nothing when none does.
enum TChangedParagraphGroup : uint32_t {
  cpgBold = 1u << 0,
  cpgSpacing = 1u << 1,
  cpgIndent = 1u << 2,
  cpgTabs = 1u << 3,
  cpgRunProperties = 1u << 4,
  cpgFrame = 1u << 5,
  cpgAlignment = 1u << 6,
  cpgList = 1u << 7,
  cpgShading = 1u << 8,
};
enum TChangedRunGroup : uint32_t {
  crgItalic = 1u << 0,
  crgBold = 1u << 1,
  crgStrike = 1u << 2,
  crgStrikeDouble = 1u << 3,
  crgShadow = 1u << 4,
  crgUnderline = 1u << 5,
  crgColor = 1u << 6,
  crgSpacing = 1u << 7,
  crgPosition = 1u << 8,
  crgFonts = 1u << 9,
  crgSize = 1u << 10,
  crgStyle = 1u << 11,
  crgVerticalAlign = 1u << 12,
  crgHorzScaling = 1u << 13,
  crgHighlight = 1u << 14,
  crgShading = 1u << 15,
};

class TWord2003XMLFiler : public TCustomWordFiler {
 public:
  TWord2003XMLFiler();
  ~TWord2003XMLFiler() override;

  // The 2003 spelling, or the 2007 one in DOCX markup.
  const char* WriteMarkup(const char* AWord2003Text, const char* AWord2007Text) const {
    return FMarkupCompatibility == TMarkupCompatibility::mcWord2003 ? AWord2003Text : AWord2007Text;
  }
  // Reading: the 2003 or the 2007 spelling, whatever the markup setting.
  static bool ReadMarkup(std::string_view AValue, std::string_view AWord2003Text, std::string_view AWord2007Text) {
    return AValue == AWord2003Text || AValue == AWord2007Text;
  }
  static constexpr std::string_view FWordMLPrefix = "w";
  static constexpr std::string_view FWordMLAuxPrefix = "wx";
  static constexpr std::string_view FWordMLOfficePrefix = "o";
  static constexpr std::string_view FWordVMLPrefix = "v";
  static constexpr std::string_view FWordAMLPrefix = "aml";
  static constexpr std::string_view FWord10Prefix = "w10";

  // The stacking value written for a shape: mapped through the current section's z-order map.
  int32_t GetZorder(int32_t AZOrder) const;
  // The "wordml://N" name of a picture data id; empty when its bytes were not written.
  RawByteString GetBinaryDataName(int32_t AID) const;
  RawByteString AddBinaryDataName(int32_t AID);

  uint32_t GetChangedParagraphProperties(const TWordMLParagraphProperties& AProperties) const;
  uint32_t GetChangedRunProperties(const TWordMLRunProperties& AProperties) const;
  bool GetChangedListProperties(const TWordMLListProperties& AProperties) const;
  bool GetChangedSectionColumns(const TWordMLSectionProperties& AProperties) const;

  TMarkupCompatibility FMarkupCompatibility = TMarkupCompatibility::mcWord2003;
  bool FNeedAuxNameSpace = false;
  bool FNeedOfficeNameSpace = false;
  bool FNeedVMLPrefix = false;
  bool FNeedAMLPrefix = false;

 protected:
  void DoWriteMLItem(TCustomOfficeML& AItem, TStream& AStream) override;
  template <class TFiler>
  friend struct TWordItemWriter;
  void DoLoadDocument(TWordMLDocument& ADocument, const UnicodeString& AFilename) override;
  virtual void WriteImageData(TWordMLPicture& APicture, TStream& AStream);
  virtual void WriteHyperLink(TWordMLHyperLink& AHyperLink, TStream& AStream);
  virtual void WriteAnnotationComment(TWordMLAnnotationComment& AComment, TStream& AStream);
  // What the 2007 markup keeps in other parts of a package; a Word 2003 XML file has no such parts.
  virtual void ReadPictureReference(TWordMLPicture&, const UnicodeString&) {}
  virtual void ReadCommentReference(TWordMLRun&, const TXMLNode&) {}

  // Resets the state of one document write.
  void BeginDocument(TWordMLDocument& ADocument);
  void WriteDocument(TWordMLDocument& ADocument, TStream& AStream);
  RawByteString DocumentHead() const;

  // Body, sections, paragraphs, runs.
  void WriteBody(TWordMLBody& ABody, TStream& AStream);
  void WriteSection(TWordMLSection& ASection, TStream& AStream);
  void WriteParagraph(TWordMLParagraph& AParagraph, TStream& AStream);
  void WriteParagraphContent(TWordMLParagraphContent& AContent, TStream& AStream);
  void WriteRun(TWordMLRun& ARun, TStream& AStream);
  void WriteRunContent(TWordMLRunContent& AContent, TStream& AStream);
  void WriteText(const UnicodeString& AText, TStream& AStream);
  void WritePositionFrame(TWordMLPositionFrame& AFrame, TStream& AStream);

  // Properties.
  void WriteSectionProperties(const TWordMLSectionProperties& AProperties, TStream& AStream);
  void WriteParagraphProperties(const TWordMLParagraphProperties& AProperties, TStream& AStream);
  void WriteRunProperties(const TWordMLRunProperties& AProperties, TStream& AStream);
  RawByteString ListProperties(const TWordMLListProperties& AProperties) const;
  RawByteString FrameProperties(const TWordMLFrameProperties& AFrame) const;
  void WriteTabList(TWordMLTabList& ATabs, TStream& AStream);
  void WriteTab(const TWordMLTabItem& ATab, TStream& AStream);

  // Tables.
  // AFloatAt, when given, places the table there as a floating table, whatever its own properties say.
  void WriteTable(TWordMLTable& ATable, TStream& AStream, const TWordMLTablePositionProperties* AFloatAt = nullptr);
  void WriteTableRow(TWordMLTableRow& ARow, TStream& AStream);
  void WriteTableCell(TWordMLTableCell& ACell, TStream& AStream);
  void WriteCustomTableProperties(TCustomOfficeML& AProperties, TStream& AStream);
  void WriteTableProperties(const TWordMLTableProperties& AProperties, TStream& AStream,
                            const TWordMLTablePositionProperties* AFloatAt = nullptr);
  void WriteTableRowProperties(const TWordMLTableRowProperties& AProperties, TStream& AStream);
  void WriteTableCellProperties(const TWordMLTableCellProperties& AProperties, TStream& AStream);
  RawByteString CustomTableBorderProperties(const TWordMLCustomTableBorderProperties& ABorder);
  RawByteString TableCellMarginProperties(const TWordMLTableCellMarginProperties& AMargin) const;
  RawByteString ShadingProperties(const TWordMLShadingProperties& AShading) const;
  RawByteString TablePosition(const TWordMLTablePositionProperties& APosition) const;

  // Shapes.
  void WriteShape(TWordMLShape& AShape, TStream& AStream);
  RawByteString ShapeStartTag(TWordMLShape& AShape);
  RawByteString ShapeStyle(const TWordMLShape& AShape) const;
  RawByteString FillProperties(const TWordMLShape& AShape);
  RawByteString StrokeProperties(const TWordMLShape& AShape) const;
  void WriteShapeGroup(TWordMLShapeGroup& AGroup, TStream& AStream);
  void WriteTextBox(TWordMLTextBox& ATextBox, TStream& AStream);
  void WriteVMLTextPathElement(const TVMLTextPath& ATextPath, TStream& AStream);
  void WritePictureData(TWordMLPicture& APicture, TStream& AStream);
  void WriteBinaryData(int32_t AID, TStream& AData, TStream& AStream);

  // Fields and annotations.
  void WriteAnnotation(TWordMLAnnotation& AAnnotation, TStream& AStream);
  void WriteAnnotationBookmarkStart(const TWordMLAnnotation& AAnnotation, TStream& AStream);
  void WriteAnnotationBookmarkEnd(const TWordMLAnnotation& AAnnotation, TStream& AStream);
  void WriteAnnotationCommentStart(const TWordMLAnnotation& AAnnotation, TStream& AStream);
  void WriteAnnotationCommentEnd(const TWordMLAnnotation& AAnnotation, TStream& AStream);
  // The id of the comment range of that name; -1 when none started.
  int32_t CommentID(const UnicodeString& AName) const;
  void WriteComplexTextField(TWordMLComplexTextField& AField, TStream& AStream);
  void WriteCheckBoxFormField(TWordMLCheckBoxFormField& AField, TStream& AStream);
  void WriteFieldTag(TWordMLFieldTag& ATag, TStream& AStream);

  void ReadDocument(TWordMLDocument& ADocument, const TXMLNode& ANode);
  void ReadFonts(TOfficeMLFontCollection& AFonts, const TXMLNode& ANode);
  void ReadLists(TWordMLLists& ALists, const TXMLNode& ANode);
  void ReadStyles(TWordMLStyles& AStyles, const TXMLNode& ANode);
  void ReadStyle(TWordMLStyle& AStyle, const TXMLNode& ANode);
  void ReadStyleContent(TWordMLStyle& AStyle, std::string_view AType, const TXMLNode& ANode);
  void ReadTabs(TWordMLTabList& ATabs, const TXMLNode& ANode);
  void ReadOfficeProperties(TWordMLOfficeProperties& AProperties, const TXMLNode& ANode);
  void ReadCoreProperties(TOfficeMLProperties& AProperties, const TXMLNode& ANode);
  void ReadWordDocumentProperties(TWordMLDocumentProperties& AProperties, const TXMLNode& ANode);
  void ReadSectionProperties(TWordMLSectionProperties& AProperties, const TXMLNode& ANode);
  void ReadParagraphProperties(TWordMLParagraphProperties& AProperties, const TXMLNode& ANode);
  void ReadRunProperties(TWordMLRunProperties& AProperties, const TXMLNode& ANode);
  void ReadListProperties(TWordMLListProperties& AProperties, const TXMLNode& ANode);
  void ReadTableProperties(TWordMLTableProperties& AProperties, const TXMLNode& ANode);
  void ReadTableRowProperties(TWordMLTableRowProperties& AProperties, const TXMLNode& ANode);
  void ReadTableCellProperties(TWordMLTableCellProperties& AProperties, const TXMLNode& ANode);
  void ReadCustomTableBorderProperties(TWordMLCustomTableBorderProperties& ABorder, const TXMLNode& ANode);
  void ReadTableCellMarginProperties(TWordMLTableCellMarginProperties& AMargin, const TXMLNode& ANode);
  void ReadShadingAttributes(TWordMLShadingProperties& AProperties, const TXMLNode& ANode);
  void ReadDocumentBackgroundProperties(TWordMLDocumentBackGroundProperties& AProperties, const TXMLNode& ANode);
  void ReadBinData(const TXMLNode& ANode);
  void ReadBody(TWordMLBody& ABody, const TXMLNode& ANode);
  void ReadSection(TWordMLSection& ASection, const TXMLNode& ANode);
  void ReadBodyParagraph(TWordMLBody& ABody, const TXMLNode& ANode);
  void StartSectionAfterBreak(TWordMLBody& ABody);
  void ReadHyperLink(TWordMLHyperLink& AHyperLink, const TXMLNode& ANode);
  void ReadPict(TWordMLRun& ARun, const TXMLNode& ANode);
  void ReadTableRow(TWordMLTableRow& ARow, const TXMLNode& ANode);
  void ReadParagraph(TWordMLParagraph& AParagraph, const TXMLNode& ANode);
  void ReadRun(TWordMLRun& ARun, const TXMLNode& ANode);
  void ReadNestedRun(TWordMLRun& ARun, const TXMLNode& ANode);
  void ReadTable(TWordMLTable& ATable, const TXMLNode& ANode);
  void ReadShape(TWordMLShape& AShape, const TXMLNode& ANode);
  void ReadShapeAttributes(TWordMLShape& AShape, const TXMLNode& ANode);
  void ReadShapeGroup(TWordMLShapeGroup& AGroup, const TXMLNode& ANode);
  void ReadTextBox(TWordMLShape& AShape, const TXMLNode& ANode);
  void ReadImageData(TWordMLShape& AShape, const TXMLNode& ANode);
  void ReadAnnotation(TWordMLAnnotation& AAnnotation, const TXMLNode& ANode);
  void ReadAnnotComment(TWordMLAnnotationComment& AComment, const TXMLNode& ANode);
  void ReadComplexField(TWordMLRun& ARun, const TXMLNode& ANode);
  void ReadInstructionText(TWordMLRun& ARun, const TXMLNode& ANode);
  TWordMLStyle* GetStyle(const UnicodeString& AName, TWMLStyleType AType) const;
  TWordMLStyle* GetParagraphStyle(const UnicodeString& AName) const;
  void ApplyDefaultParagraphStyle(TWordMLParagraphProperties& AProperties) const;
  TWordMLBinaryData* GetBinaryDataByID(int32_t AID) const;
  // Names and ids of one kind of range; bookmarks and comments number apart in real files.
  struct TAnnotationNames {
    std::unordered_map<UnicodeString, int32_t> NameIds;
    std::unordered_map<int32_t, UnicodeString> IdNames;
  };
  static UnicodeString GetAnnotationNameById(const TAnnotationNames& ANames, int32_t AID);


  // What precedes the body.
  void WriteOfficeProperties(const TWordMLOfficeProperties& AProperties, TStream& AStream);
  void WriteDocumentProperties(const TWordMLDocumentProperties& AProperties, TStream& AStream);
  void WriteDocumentBackgroundProperties(const TWordMLDocumentBackGroundProperties& ABackground,
                                         TStream& AStream);
  void WriteFonts(TOfficeMLFontCollection& AFonts, TStream& AStream);
  void WriteFont(const TOfficeMLFont& AFont, TStream& AStream);
  void WriteLists(TWordMLLists& ALists, TStream& AStream);
  // The definitions, then the references.
  void WriteListItems(TWordMLLists& ALists, TStream& AStream);
  void WriteListDefinition(TWordMLListDefinition& ADefinition, TStream& AStream);
  void WriteListReference(const TWordMLListReference& AReference, TStream& AStream);
  void WriteListDefLevel(TWordMLListDefLevel& ALevel, TStream& AStream);
  void WriteStyles(TWordMLStyles& AStyles, TStream& AStream);
  void WriteStyle(TWordMLStyle& AStyle, TStream& AStream);

  std::unordered_map<int32_t, RawByteString> FBinaryDataIDNameDict;  // picture data id -> name
  TWordMLSection* FCurrentSection = nullptr;  // borrowed, while a section is written
  bool FWriteSectionProperties = false;
  bool FIsLastSection = false;
  // Word 2003 XML: the next paragraph opens a page; readers that ignore section breaks keep the pages.
  bool FPageBreakBefore = false;
  bool FPageSectionWritten = false;
  TWordMLSectionProperties FDefaultSectionProperties;
  TWordMLSectionProperties FCurrentSectionProperties;
  int32_t FCurrentAnnotationID = 0;
  std::unordered_map<UnicodeString, int32_t> FBookmarkIDs;  // started bookmarks by name
  std::unordered_set<UnicodeString> FEndedBookmarks;
  std::unordered_map<UnicodeString, int32_t> FCommentIDs;  // the latest comment range of each name
  TTableBorderRefs FCurrentRowBorder;
  TTableBorderRefs FCurrentCellBorder;  // InsideVBorder unused
  const TWordMLFrameProperties* FCurrentPositionFrame = nullptr;  // borrowed, while a frame is written
  TWordMLShapeGroup* FCurrentShapeGroup = nullptr;                // borrowed, while its members are written

  // Reading state of one document.
  TAnnotationNames FBookmarkNames;
  TAnnotationNames FCommentNames;
  std::vector<std::unique_ptr<TWordMLBinaryData>> FBinaryDataList;
  // Read back: the latest picture data of each name; FBinaryDataIDNameDict the other way.
  std::unordered_map<UnicodeString, int32_t> FBinaryDataNameIDDict;
  int32_t FNestingDepth = 0;  // of paragraphs, text boxes and groups inside each other
  bool FSectionEnded = false;  // a paragraph's section properties closed the body's current section
};

}  // namespace vl
