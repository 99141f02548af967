/*
 * Builds and edits the tree of body, sections, paragraphs, runs and their contents. A parent's
 * list owns its nodes, and the Add functions return borrowed pointers into it. Sections,
 * paragraphs, runs, tables, frames and hyperlinks also take over the parent's pointer to the
 * document data, through which pictures reach their store and comments get their numbers. The tree
 * is therefore built from the document's body downwards, and the document releases that data after
 * the tree.
 */
#include "WordML.Document.h"

#include "WordML.BinaryData.h"
#include "WordML.Fields.h"
#include "WordML.Shapes.h"
#include "WordML.Styles.h"
#include "WordML.Tables.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// The pointer is copied once, when the node is created, so a parent has to be linked before
// children are added to it; a later change in the parent does not reach them.
template <typename T>
T* AddLinked(TCustomOfficeMLList& AList, TWordMLDocumentData* AData) {
  T* node = AList.AddNew<T>();
  node->FInternalDocumentData = AData;
  return node;
}

// The start and the end of a range are separate nodes tied together by this name alone, so both
// need exactly the same one.
template <typename T>
T* AddNamed(TCustomOfficeMLList& AList, const UnicodeString& AName) {
  T* marker = AList.AddNew<T>();
  marker->FName = AName;
  return marker;
}

// The name is generated here, not passed in. The caller takes FName from the returned start and
// gives it to AddCommentEnd.
TWordMLAnnotationCommentStart* AddCommentStartTo(TCustomOfficeMLList& AList, TWordMLDocumentData* AData) {
  TWordMLAnnotationCommentStart* start = AddLinked<TWordMLAnnotationCommentStart>(AList, AData);
  start->FName = GetUniqueCommentName(AData);
  return start;
}

}  // namespace

TWordMLDocumentData::TWordMLDocumentData() : FDataStorage(std::make_unique<TWordMLBinaryDataStorage>()) {}

// Defined where the storage class is complete, which the unique_ptr needs in order to delete it.
TWordMLDocumentData::~TWordMLDocumentData() = default;

// The counter belongs to the document data, so numbering runs through the whole document: at 4 the
// result is Comment_4 and the counter becomes 5. The name used without data has no underscore and
// so never equals a numbered one.
UnicodeString GetUniqueCommentName(TWordMLDocumentData* AData) {
  if (!AData) return u"Comment0";
  return Format(u"Comment_%d", {AData->FCurrentCommentNumber++});
}

// Run.

TWordMLText* TWordMLRun::AddText() { return AddNew<TWordMLText>(); }
TWordMLTextBox* TWordMLRun::AddTextBox() { return AddNew<TWordMLTextBox>(); }
TWordMLWordArt* TWordMLRun::AddWordArt() { return AddNew<TWordMLWordArt>(); }
TWordMLRect* TWordMLRun::AddRect() { return AddNew<TWordMLRect>(); }
TWordMLRoundRect* TWordMLRun::AddRoundRect() { return AddNew<TWordMLRoundRect>(); }
TWordMLLine* TWordMLRun::AddLine() { return AddNew<TWordMLLine>(); }
TWordMLEllipse* TWordMLRun::AddEllipse() { return AddNew<TWordMLEllipse>(); }
TWordMLPath* TWordMLRun::AddPath() { return AddNew<TWordMLPath>(); }
TWordMLTextPath* TWordMLRun::AddTextPath() { return AddNew<TWordMLTextPath>(); }

TWordMLPicture* TWordMLRun::AddPicture() {
  TWordMLPicture* picture = AddNew<TWordMLPicture>();
  // Without the document data the picture's bytes can be neither stored nor read: WriteDataStream
  // and ReadDataStream would return false.
  picture->SetInternalDocumentData(FInternalDocumentData);
  return picture;
}

TWordMLShapeGroup* TWordMLRun::AddGroup() { return AddLinked<TWordMLShapeGroup>(*this, FInternalDocumentData); }

// A Word field is made of a begin tag, the instruction, a separate tag, the result and an end tag,
// in that order. The caller has to add them so; nothing here checks it.
TWordMLComplexFieldBeginTag* TWordMLRun::AddComplexFieldBeginTag() { return AddNew<TWordMLComplexFieldBeginTag>(); }
TWordMLComplexFieldSeparateTag* TWordMLRun::AddComplexFieldSeparateTag() {
  return AddNew<TWordMLComplexFieldSeparateTag>();
}
TWordMLComplexFieldEndTag* TWordMLRun::AddComplexFieldEndTag() { return AddNew<TWordMLComplexFieldEndTag>(); }
TWordMLComplexFieldInstructionTag* TWordMLRun::AddComplexFieldInstrTextTag() {
  return AddNew<TWordMLComplexFieldInstructionTag>();
}
TWordMLAnnotationComment* TWordMLRun::AddCommentAnnotation() { return AddNew<TWordMLAnnotationComment>(); }

void TWordMLRun::AddBreak(TWMLBreakKind ABreakKind) { AddNew<TWordMLRunContentBreak>(ABreakKind); }

void TWordMLRun::AddAnnotionReference() { AddNew<TWordMLRunContentAnnotationRef>(); }

// Joins neighbouring texts into the first of them: "Hel", "lo", a break and "x" become "Hello",
// the break and "x". Anything that is not text stays in place and ends the series.
void TWordMLRun::Optimize() {
  std::vector<std::unique_ptr<TCustomOfficeML>> kept;
  kept.reserve(FList.size());
  for (auto& child : FList) {
    auto* text = As<TWordMLText>(child.get());
    // Looks at the last node kept, not at the previous child, so three or more texts in a row end
    // up in one.
    auto* last = kept.empty() ? nullptr : As<TWordMLText>(kept.back().get());
    if (text && last)
      last->Text += text->Text;
    else
      kept.push_back(std::move(child));
  }
  // Destroys the texts that were joined to another; pointers to them from AddText are invalid
  // afterwards.
  FList = std::move(kept);
}

// Counts only breaks of the page kind that are direct children of the run.
bool TWordMLRun::ContainsPageBreak() const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const auto* content = As<TWordMLRunContentBreak>(GetList(i));
    if (content && content->FBreakKind == TWMLBreakKind::wmlBreakKind_Page) return true;
  }
  return false;
}

// Paragraph.

TWordMLRun* TWordMLParagraph::AddRun() { return AddLinked<TWordMLRun>(*this, FInternalDocumentData); }

TWordMLRun* TWordMLParagraph::InsertRun(int32_t AIndex) {
  // An index equal to the count appends. With three children 0 to 3 are valid, while 4 gives
  // nullptr and leaves the paragraph as it was.
  if (AIndex < 0 || AIndex > GetCount()) return nullptr;
  auto run = std::make_unique<TWordMLRun>();
  // This run does not come from AddLinked, so it has to be linked by hand before anyone adds a
  // picture to it.
  run->FInternalDocumentData = FInternalDocumentData;
  TWordMLRun* inserted = run.get();
  Insert(AIndex, std::move(run));
  return inserted;
}

// Each of these shortcuts puts its shape into a new run of its own, behind the existing content.
// Only the shape is returned; the run is reached through the paragraph's list.
TWordMLPicture* TWordMLParagraph::AddPicture() { return AddRun()->AddPicture(); }
TWordMLTextBox* TWordMLParagraph::AddTextBox() { return AddRun()->AddTextBox(); }
TWordMLTextPath* TWordMLParagraph::AddTextPath() { return AddRun()->AddTextPath(); }
TWordMLWordArt* TWordMLParagraph::AddWordArt() { return AddRun()->AddWordArt(); }
TWordMLLine* TWordMLParagraph::AddLine() { return AddRun()->AddLine(); }
TWordMLRect* TWordMLParagraph::AddRect() { return AddRun()->AddRect(); }
TWordMLRoundRect* TWordMLParagraph::AddRoundRect() { return AddRun()->AddRoundRect(); }
TWordMLEllipse* TWordMLParagraph::AddEllipse() { return AddRun()->AddEllipse(); }
TWordMLPath* TWordMLParagraph::AddPath() { return AddRun()->AddPath(); }
TWordMLShapeGroup* TWordMLParagraph::AddShapeGroup() { return AddRun()->AddGroup(); }

TWordMLHyperLink* TWordMLParagraph::AddHyperLink() {
  return AddLinked<TWordMLHyperLink>(*this, FInternalDocumentData);
}

TWordMLComplexTextField* TWordMLParagraph::AddComplexTextField() {
  TWordMLComplexTextField* field = AddNew<TWordMLComplexTextField>();
  field->SetInternalDocumentData(FInternalDocumentData);
  return field;
}

TWordMLCheckBoxFormField* TWordMLParagraph::AddCheckBoxFormField() { return AddNew<TWordMLCheckBoxFormField>(); }

// The end directly follows the start, so the bookmark marks a place and encloses no text.
void TWordMLParagraph::AddBookmark(const UnicodeString& ABookmark) {
  AddBookmarkStart(ABookmark);
  AddBookmarkEnd(ABookmark);
}

TWordMLAnnotationBookmarkStart* TWordMLParagraph::AddBookmarkStart(const UnicodeString& AName) {
  return AddNamed<TWordMLAnnotationBookmarkStart>(*this, AName);
}

TWordMLAnnotationBookmarkEnd* TWordMLParagraph::AddBookmarkEnd(const UnicodeString& AName) {
  return AddNamed<TWordMLAnnotationBookmarkEnd>(*this, AName);
}

TWordMLAnnotationCommentStart* TWordMLParagraph::AddCommentStart() {
  return AddCommentStartTo(*this, FInternalDocumentData);
}

TWordMLAnnotationCommentEnd* TWordMLParagraph::AddCommentEnd(const UnicodeString& AName) {
  return AddNamed<TWordMLAnnotationCommentEnd>(*this, AName);
}

// Adds a tab stop to the paragraph's properties; the list of children, and with it the text, does
// not change.
TWordMLTabItem* TWordMLParagraph::AddTab() { return FProperties.FTabList.AddTab(); }

// Merges neighbouring runs of equal properties and then the texts inside each run. A bold "a", a
// bold "b" and a plain "c" give a bold run "ab" and a plain run "c". Pointers to runs and texts
// that were merged away become invalid.
void TWordMLParagraph::Optimize() {
  std::vector<std::unique_ptr<TCustomOfficeML>> kept;
  kept.reserve(FList.size());
  for (auto& child : FList) {
    auto* run = As<TWordMLRun>(child.get());
    auto* last = kept.empty() ? nullptr : As<TWordMLRun>(kept.back().get());
    // Only direct neighbours may merge. A bookmark start between two equal runs keeps them apart,
    // or the bookmark would move within the text.
    if (run && last && last->FProperties.HasEqualProperties(run->FProperties))
      last->TakeChildrenOf(*run);
    else
      kept.push_back(std::move(child));
  }
  FList = std::move(kept);
  // Has to follow the merging of runs, which is what brings the texts of different runs next to
  // each other.
  for (auto& child : FList)
    if (auto* run = As<TWordMLRun>(child.get())) run->Optimize();
}

// Searches the runs that are direct children of the paragraph, and stops at the first page break.
bool TWordMLParagraph::ContainsPageBreak() const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const auto* run = As<TWordMLRun>(GetList(i));
    if (run && run->ContainsPageBreak()) return true;
  }
  return false;
}

// Positioned frame.

TWordMLParagraph* TWordMLPositionFrame::AddParagraph() {
  return AddLinked<TWordMLParagraph>(*this, FInternalDocumentData);
}

TWordMLTable* TWordMLPositionFrame::AddTable() { return AddLinked<TWordMLTable>(*this, FInternalDocumentData); }

// Section.

TWordMLParagraph* TWordMLSection::AddParagraph() {
  return AddLinked<TWordMLParagraph>(*this, FInternalDocumentData);
}

TWordMLTable* TWordMLSection::AddTable() { return AddLinked<TWordMLTable>(*this, FInternalDocumentData); }

TWordMLPositionFrame* TWordMLSection::AddPositionFrame() {
  return AddLinked<TWordMLPositionFrame>(*this, FInternalDocumentData);
}

void TWordMLSection::AddBookmark(const UnicodeString& ABookmark) {
  AddBookmarkStart(ABookmark);
  AddBookmarkEnd(ABookmark);
}

TWordMLAnnotationBookmarkStart* TWordMLSection::AddBookmarkStart(const UnicodeString& AName) {
  return AddNamed<TWordMLAnnotationBookmarkStart>(*this, AName);
}

TWordMLAnnotationBookmarkEnd* TWordMLSection::AddBookmarkEnd(const UnicodeString& AName) {
  return AddNamed<TWordMLAnnotationBookmarkEnd>(*this, AName);
}

TWordMLAnnotationCommentStart* TWordMLSection::AddCommentStart() {
  return AddCommentStartTo(*this, FInternalDocumentData);
}

TWordMLAnnotationCommentEnd* TWordMLSection::AddCommentEnd(const UnicodeString& AName) {
  return AddNamed<TWordMLAnnotationCommentEnd>(*this, AName);
}

bool TWordMLSection::ContainsPageBreak() const {
  // A section that starts on a new page counts even when it is empty. Otherwise only its direct
  // paragraphs are searched, not its tables or frames.
  if (FProperties.FSectionType == TWMLSectionType::wmlSectionType_Page) return true;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const auto* paragraph = As<TWordMLParagraph>(GetList(i));
    if (paragraph && paragraph->ContainsPageBreak()) return true;
  }
  return false;
}

// Body.

void TWordMLBody::Initialize() {
  Clear();
  // Pointed into the list just cleared. Reset to null, it makes the next AddParagraph, AddTable or
  // AddPositionFrame start a new section instead of using a destroyed one.
  FCurrentSection = nullptr;
}

// The new section takes over the properties of the current one, except for its type and columns,
// and becomes the section to which the body's other Add functions append.
TWordMLSection* TWordMLBody::AddSection(TWMLSectionType ASectionType) {
  auto section = std::make_unique<TWordMLSection>();
  if (FCurrentSection) {
    TWordMLSectionProperties& properties = section->FProperties;
    properties.Assign(FCurrentSection->FProperties);
    // Columns are not inherited: after a section of three columns the new one has a single column
    // again. The column list is cleared too, or its entries would contradict the count of 1.
    properties.FColsNum = 1;
    properties.FColsSpace = 0;
    properties.FColumnList.Clear();
    properties.FColsEqualWidth = true;
    properties.FColumnSeparator = false;
  }
  // Set after Assign, which could otherwise replace it with the type of the section before.
  section->FProperties.FSectionType = ASectionType;
  section->FInternalDocumentData = FInternalDocumentData;
  // Taken before the move below, which leaves the local pointer empty.
  FCurrentSection = section.get();
  Add(std::move(section));
  return FCurrentSection;
}

TWordMLParagraph* TWordMLBody::AddParagraph() {
  // A body without sections gets its first one on demand, so callers may add content straight
  // away.
  if (!FCurrentSection) AddSection();
  TWordMLParagraph* paragraph = FCurrentSection->AddParagraph();
  paragraph->FInternalDocumentData = FInternalDocumentData;
  return paragraph;
}

TWordMLTable* TWordMLBody::AddTable() {
  if (!FCurrentSection) AddSection();
  return FCurrentSection->AddTable();
}

TWordMLPositionFrame* TWordMLBody::AddPositionFrame() {
  if (!FCurrentSection) AddSection();
  return FCurrentSection->AddPositionFrame();
}

// The marker becomes a child of the body itself, beside the sections, and does not need a current
// section.
TWordMLAnnotationBookmarkStart* TWordMLBody::AddBookmarkStart(const UnicodeString& AName) {
  return AddNamed<TWordMLAnnotationBookmarkStart>(*this, AName);
}

TWordMLAnnotationBookmarkEnd* TWordMLBody::AddBookmarkEnd(const UnicodeString& AName) {
  return AddNamed<TWordMLAnnotationBookmarkEnd>(*this, AName);
}

// The body's list also holds bookmark markers, so its length is not the answer: two sections and
// one bookmark start give 2.
int32_t TWordMLBody::ComputeSectionCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetList(i)->FMLType == TOfficeMLType::mltSection) ++count;
  return count;
}

// Document.

TWordMLDocument::TWordMLDocument()
    : TCustomOfficeML(TOfficeMLType::mltDocument),
      FInternalData(std::make_unique<TWordMLDocumentData>()),
      FFonts(std::make_unique<TOfficeMLFontCollection>()),
      FOfficeProperties(std::make_unique<TWordMLOfficeProperties>()),
      FDocumentProperties(std::make_unique<TWordMLDocumentProperties>()),
      FBackGroundProperties(std::make_unique<TWordMLDocumentBackGroundProperties>()),
      FBody(std::make_unique<TWordMLBody>()),
      FStyles(std::make_unique<TWordMLStyles>()),
      FLists(std::make_unique<TWordMLLists>()) {
  // The root of the chain: AddSection copies this pointer into each section, which passes it on to
  // the nodes added there.
  FBody->FInternalDocumentData = FInternalData.get();
}

TWordMLDocument::~TWordMLDocument() {
  // The picture store goes last: every node that refers to it is gone by then.
  FFonts.reset();
  FOfficeProperties.reset();
  FDocumentProperties.reset();
  FBackGroundProperties.reset();
  FBody.reset();
  FStyles.reset();
  FLists.reset();
  FInternalData.reset();
}

// FInternalData is kept, so pointers to it remain valid, stored picture bytes stay in the file and
// comment numbers go on from where they were.
void TWordMLDocument::Clear() {
  FFonts->Clear();
  FStyles->Clear();
  FLists->Clear();
  // Initialize instead of Clear, because the body's pointer to its current section must be reset
  // along with the list.
  FBody->Initialize();
  GetCoreProperties().Initialize();
  GetExtendedProperties().Initialize();
  FDocumentProperties->Initialize();
}

void TWordMLDocument::ComputeZOrderMap() { ComputeDocumentZOrderMap(*this); }

void TWordMLDocument::PrepareGroupedShapes() { PrepareDocumentGroupedShapes(*this); }

}  // namespace vl
