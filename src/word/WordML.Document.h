#pragma once
// The Word document model: the root with its shared data, the body, sections, positioned frames,
// paragraphs, runs, texts and run contents. Nodes created by an Add operation carry their parent's
// document-data link where stated; the link is borrowed.
#include <cstdint>
#include <memory>

#include "Office.ML.h"
#include "WordML.Properties.h"
#include "WordML.ZOrder.h"

namespace vl {

class TWordMLBinaryDataStorage;
class TWordMLStyles;
class TWordMLLists;
class TWordMLTable;
class TWordMLShape;
class TWordMLPicture;
class TWordMLTextBox;
class TWordMLTextPath;
class TWordMLWordArt;
class TWordMLLine;
class TWordMLRect;
class TWordMLRoundRect;
class TWordMLEllipse;
class TWordMLPath;
class TWordMLShapeGroup;
class TWordMLHyperLink;
class TWordMLComplexTextField;
class TWordMLCheckBoxFormField;
class TWordMLAnnotationBookmarkStart;
class TWordMLAnnotationBookmarkEnd;
class TWordMLAnnotationCommentStart;
class TWordMLAnnotationCommentEnd;
class TWordMLAnnotationComment;
class TWordMLComplexFieldBeginTag;
class TWordMLComplexFieldSeparateTag;
class TWordMLComplexFieldEndTag;
class TWordMLComplexFieldInstructionTag;
class TWordMLParagraph;
class TWordMLPositionFrame;

// Data shared by all nodes of one document.
class TWordMLDocumentData {
 public:
  TWordMLDocumentData();
  ~TWordMLDocumentData();
  TWordMLDocumentData(const TWordMLDocumentData&) = delete;
  TWordMLDocumentData& operator=(const TWordMLDocumentData&) = delete;

  std::unique_ptr<TWordMLBinaryDataStorage> FDataStorage;
  int32_t FCurrentCommentNumber = 0;  // of the next comment
};

// "Comment_%d" with the document's next number, or "Comment0" without document data.
UnicodeString GetUniqueCommentName(TWordMLDocumentData* AData);

class TWordMLText : public TCustomOfficeML {
 public:
  TWordMLText() : TCustomOfficeML(TOfficeMLType::mltText) {}

  UnicodeString Text;
};

enum class TWMLRunContentType : uint8_t {
  wmlRunContentType_Unknown,
  wmlRunContentType_Break,
  wmlRunContentType_AnnotRef,
};
enum class TWMLBreakKind : uint8_t {
  wmlBreakKind_CRLF,
  wmlBreakKind_Page,
  wmlBreakKind_Column,
  wmlBreakKind_TextWrapping,
  wmlBreakKind_Tab,
};

class TWordMLRunContent : public TCustomOfficeML {
 public:
  explicit TWordMLRunContent(TWMLRunContentType AType = TWMLRunContentType::wmlRunContentType_Unknown)
      : TCustomOfficeML(TOfficeMLType::mltRunContent), FRunContentType(AType) {}

  const TWMLRunContentType FRunContentType;
};

class TWordMLRunContentBreak : public TWordMLRunContent {
 public:
  explicit TWordMLRunContentBreak(TWMLBreakKind AKind)
      : TWordMLRunContent(TWMLRunContentType::wmlRunContentType_Break), FBreakKind(AKind) {}

  TWMLBreakKind FBreakKind;
};

// The mark in the text that a comment refers to.
class TWordMLRunContentAnnotationRef : public TWordMLRunContent {
 public:
  TWordMLRunContentAnnotationRef() : TWordMLRunContent(TWMLRunContentType::wmlRunContentType_AnnotRef) {}
};

// Content with one set of character properties.
class TWordMLRun : public TCustomOfficeMLList {
 public:
  TWordMLRun() : TCustomOfficeMLList(TOfficeMLType::mltRun) {}

  TWordMLText* AddText();
  TWordMLTextBox* AddTextBox();
  TWordMLWordArt* AddWordArt();
  TWordMLRect* AddRect();
  TWordMLRoundRect* AddRoundRect();
  TWordMLLine* AddLine();
  TWordMLEllipse* AddEllipse();
  TWordMLPath* AddPath();
  TWordMLTextPath* AddTextPath();
  TWordMLPicture* AddPicture();
  TWordMLShapeGroup* AddGroup();
  TWordMLComplexFieldBeginTag* AddComplexFieldBeginTag();
  TWordMLComplexFieldSeparateTag* AddComplexFieldSeparateTag();
  TWordMLComplexFieldEndTag* AddComplexFieldEndTag();
  TWordMLComplexFieldInstructionTag* AddComplexFieldInstrTextTag();
  TWordMLAnnotationComment* AddCommentAnnotation();
  void AddBreak(TWMLBreakKind ABreakKind);
  void AddAnnotionReference();
  // Joins adjacent texts.
  void Optimize();
  bool ContainsPageBreak() const;

  TWordMLDocumentData* FInternalDocumentData = nullptr;
  TWordMLRunProperties FProperties;
};

enum class TWMLParagraphContenType : uint8_t { wmlParagraphContenType_Hyperlink };

// A container of runs inside a paragraph.
class TWordMLParagraphContent : public TCustomOfficeMLList {
 public:
  explicit TWordMLParagraphContent(TWMLParagraphContenType AType)
      : TCustomOfficeMLList(TOfficeMLType::mltParagraphContent), FParagraphContentType(AType) {}

  const TWMLParagraphContenType FParagraphContentType;
};

class TWordMLParagraph : public TCustomOfficeMLList {
 public:
  TWordMLParagraph() : TCustomOfficeMLList(TOfficeMLType::mltParagraph) {}

  TWordMLRun* AddRun();
  // Null when the index is below 0 or above the child count; the count appends.
  TWordMLRun* InsertRun(int32_t AIndex);
  // Each shape in a new run of its own.
  TWordMLPicture* AddPicture();
  TWordMLTextBox* AddTextBox();
  TWordMLTextPath* AddTextPath();
  TWordMLWordArt* AddWordArt();
  TWordMLLine* AddLine();
  TWordMLRect* AddRect();
  TWordMLRoundRect* AddRoundRect();
  TWordMLEllipse* AddEllipse();
  TWordMLPath* AddPath();
  TWordMLShapeGroup* AddShapeGroup();
  TWordMLHyperLink* AddHyperLink();
  TWordMLComplexTextField* AddComplexTextField();
  TWordMLCheckBoxFormField* AddCheckBoxFormField();
  // A start and an end, both of that name.
  void AddBookmark(const UnicodeString& ABookmark);
  TWordMLAnnotationBookmarkStart* AddBookmarkStart(const UnicodeString& AName);
  TWordMLAnnotationBookmarkEnd* AddBookmarkEnd(const UnicodeString& AName);
  TWordMLAnnotationCommentStart* AddCommentStart();
  TWordMLAnnotationCommentEnd* AddCommentEnd(const UnicodeString& AName);
  // A tab stop of the paragraph's properties; no content.
  TWordMLTabItem* AddTab();
  // Merges adjacent runs of equal properties, then optimises every run.
  void Optimize();
  // Runs inside hyperlinks are not examined.
  bool ContainsPageBreak() const;

  TWordMLParagraphProperties FProperties;
  TWordMLDocumentData* FInternalDocumentData = nullptr;
};

// A block of paragraphs and tables placed by frame properties.
class TWordMLPositionFrame : public TCustomOfficeMLList {
 public:
  TWordMLPositionFrame() : TCustomOfficeMLList(TOfficeMLType::mltPositionFrame) {}
  TWordMLParagraph* AddParagraph();
  TWordMLTable* AddTable();

  TWordMLFrameProperties FFrameProperties;
  TWordMLDocumentData* FInternalDocumentData = nullptr;
};

class TWordMLSection : public TCustomOfficeMLList {
 public:
  TWordMLSection() : TCustomOfficeMLList(TOfficeMLType::mltSection) {}

  TWordMLParagraph* AddParagraph();
  TWordMLTable* AddTable();
  TWordMLPositionFrame* AddPositionFrame();
  void AddBookmark(const UnicodeString& ABookmark);
  TWordMLAnnotationBookmarkStart* AddBookmarkStart(const UnicodeString& AName);
  TWordMLAnnotationBookmarkEnd* AddBookmarkEnd(const UnicodeString& AName);
  TWordMLAnnotationCommentStart* AddCommentStart();
  TWordMLAnnotationCommentEnd* AddCommentEnd(const UnicodeString& AName);
  // A page-type section, or one whose direct paragraphs hold a page break.
  bool ContainsPageBreak() const;
  // The written stacking value of a shape's FZIndex, once the document computed its map.
  int32_t MapZorder(int32_t AZOrder) { return FZOrderMap.MapZorder(AZOrder); }
  int32_t GetNumShapesBehindText() const { return FZOrderMap.FBehindTextCount; }

  TWordMLSectionProperties FProperties;
  TWordMLDocumentData* FInternalDocumentData = nullptr;
  TZOrderMap FZOrderMap;
};

class TWordMLBody : public TCustomOfficeMLList {
 public:
  TWordMLBody() : TCustomOfficeMLList(TOfficeMLType::mltBody) {}

  void Initialize();
  // A new section copies the page set-up of the current one, with a single column.
  TWordMLSection* AddSection(TWMLSectionType ASectionType = TWMLSectionType::wmlSectionType_Page);
  // In the current section, a page section first when there is none.
  TWordMLParagraph* AddParagraph();
  TWordMLTable* AddTable();
  TWordMLPositionFrame* AddPositionFrame();
  TWordMLAnnotationBookmarkStart* AddBookmarkStart(const UnicodeString& AName);
  TWordMLAnnotationBookmarkEnd* AddBookmarkEnd(const UnicodeString& AName);
  int32_t ComputeSectionCount() const;

  TWordMLSectionProperties FSectionProperties;  // the final section's, as a reader found them
  TWordMLSection* FCurrentSection = nullptr;
  TWordMLDocumentData* FInternalDocumentData = nullptr;
};

class TWordMLDocument : public TCustomOfficeML {
 public:
  TWordMLDocument();
  ~TWordMLDocument() override;

  // Empties fonts, styles and lists, the body and the summary and document properties; the
  // background colour and the stored pictures stay.
  void Clear();
  void Initialize() { Clear(); }
  // The passes that prepare the shapes for writing, run before every save.
  void ComputeZOrderMap();
  void PrepareGroupedShapes();
  TWordMLCoreProperties& GetCoreProperties() { return FOfficeProperties->FCoreProperties; }
  TWordMLExtendedProperties& GetExtendedProperties() { return FOfficeProperties->FExtendedProperties; }

  std::unique_ptr<TWordMLDocumentData> FInternalData;
  std::unique_ptr<TOfficeMLFontCollection> FFonts;
  std::unique_ptr<TWordMLOfficeProperties> FOfficeProperties;
  std::unique_ptr<TWordMLDocumentProperties> FDocumentProperties;
  std::unique_ptr<TWordMLDocumentBackGroundProperties> FBackGroundProperties;
  std::unique_ptr<TWordMLBody> FBody;
  std::unique_ptr<TWordMLStyles> FStyles;
  std::unique_ptr<TWordMLLists> FLists;
};

}  // namespace vl
