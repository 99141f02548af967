#pragma once
// The non-text content of paragraphs and runs: hyperlinks, legacy form fields, the markers of
// complex fields, bookmark and comment ranges, and comments. Kept as the builder wrote them; nothing
// checks that markers pair up.
#include <cstdint>

#include "WordML.Document.h"

namespace vl {

class TWordMLHyperLink : public TWordMLParagraphContent {
 public:
  TWordMLHyperLink() : TWordMLParagraphContent(TWMLParagraphContenType::wmlParagraphContenType_Hyperlink) {}
  TWordMLRun* AddRun();

  TWordMLDocumentData* FInternalDocumentData = nullptr;
  UnicodeString FDestination;  // external target
  UnicodeString FBookmark;     // or a bookmark of the document
  UnicodeString FScreenTip;
};

enum class TWMLFieldType : uint8_t {
  wmlFieldType_SimpleTextField,
  wmlFieldType_ComplexTextField,
  wmlFieldType_CheckBox,
  wmlFieldType_ComboBox,
  wmlFieldType_FieldTag,
};
enum class TWMLFieldTagType : uint8_t {
  wmlFieldTagType_ComplexFieldBeginTag,
  wmlFieldTagType_ComplexFieldSeparateTag,
  wmlFieldTagType_ComplexFieldEndTag,
  wmlFieldTagType_ComplexFieldInstrTextTag,
};
enum class TWMLFieldBeginTagType : uint8_t {
  wmlBeginTagType_None,
  wmlBeginTagType_TextField,
  wmlBeginTagType_CheckBox,
  wmlBeginTagType_ComboBox,
};
enum class TWMLComplexFieldTextFormat : uint8_t { wmlComplexFieldTextFormat_None, wmlComplexFieldTextFormat_UpperCase };

// The longest text a text form field takes; a longer maximum is none.
constexpr int32_t kMaxFieldLength = 32767;

class TWordMLFormField : public TCustomOfficeML {
 public:
  explicit TWordMLFormField(TWMLFieldType AType = TWMLFieldType::wmlFieldType_SimpleTextField)
      : TCustomOfficeML(TOfficeMLType::mltFormField), FFieldType(AType) {}

  const TWMLFieldType FFieldType;
};

// The runs shown as a text field's result.
class TWordMLComplexTextFieldContent : public TCustomOfficeMLList {
 public:
  TWordMLRun* AddRun();

  TWordMLDocumentData* FInternalDocumentData = nullptr;
};

class TWordMLComplexTextField : public TWordMLFormField {
 public:
  TWordMLComplexTextField() : TWordMLFormField(TWMLFieldType::wmlFieldType_ComplexTextField) {}
  // On the field and on its content.
  void SetInternalDocumentData(TWordMLDocumentData* AData);

  TWordMLDocumentData* FInternalDocumentData = nullptr;
  TWordMLRunProperties FRunProperties;
  TWordMLComplexTextFieldContent FFieldContent;
  int32_t FMaxLength = 0;  // no limit
  bool FEnabled = true;
  bool FReCompute = false;  // on exit
  UnicodeString FFieldname;
  UnicodeString FStandardText;
  UnicodeString FHelpText;
  UnicodeString FStatusbarText;
};

class TWordMLCheckBoxFormField : public TWordMLFormField {
 public:
  TWordMLCheckBoxFormField() : TWordMLFormField(TWMLFieldType::wmlFieldType_CheckBox) {}

  bool FEnabled = true;
  bool FReCompute = false;
  UnicodeString FFieldname;
  bool FUseAutoSize = true;
  int32_t FSize = 20;  // half-points, when not automatic
  bool FChecked = false;
  UnicodeString FHelpText;
  UnicodeString FStatusbarText;
};

// The markers of a complex field: begin, instruction, separate, result runs, end.
class TWordMLFieldTag : public TWordMLFormField {
 public:
  explicit TWordMLFieldTag(TWMLFieldTagType ATagType)
      : TWordMLFormField(TWMLFieldType::wmlFieldType_FieldTag), FFieldTagType(ATagType) {}

  const TWMLFieldTagType FFieldTagType;
};

// Carries the form-field data of its field.
class TWordMLComplexFieldBeginTag : public TWordMLFieldTag {
 public:
  TWordMLComplexFieldBeginTag() : TWordMLFieldTag(TWMLFieldTagType::wmlFieldTagType_ComplexFieldBeginTag) {}

  TWMLFieldBeginTagType FBeginTagType = TWMLFieldBeginTagType::wmlBeginTagType_None;
  bool FEnabled = true;
  bool FReCompute = false;
  UnicodeString FFieldname;
  int32_t FMaxLength = 0;
  UnicodeString FStandardText;
  UnicodeString FHelpText;
  UnicodeString FStatusbarText;
  TWMLComplexFieldTextFormat FTextFormat = TWMLComplexFieldTextFormat::wmlComplexFieldTextFormat_None;
  bool FUseAutoSize = true;
  int32_t FCheckBoxSize = 20;
  bool FChecked = false;
};

class TWordMLComplexFieldSeparateTag : public TWordMLFieldTag {
 public:
  TWordMLComplexFieldSeparateTag() : TWordMLFieldTag(TWMLFieldTagType::wmlFieldTagType_ComplexFieldSeparateTag) {}
};

class TWordMLComplexFieldEndTag : public TWordMLFieldTag {
 public:
  TWordMLComplexFieldEndTag() : TWordMLFieldTag(TWMLFieldTagType::wmlFieldTagType_ComplexFieldEndTag) {}
};

class TWordMLComplexFieldInstructionTag : public TWordMLFieldTag {
 public:
  TWordMLComplexFieldInstructionTag()
      : TWordMLFieldTag(TWMLFieldTagType::wmlFieldTagType_ComplexFieldInstrTextTag) {}

  UnicodeString FInstruction;  // the field code
};

enum class TWMLAnnotationType : uint8_t {
  wmlAnnotationType_Unknown,
  wmlAnnotationType_BookmarkStart,
  wmlAnnotationType_BookmarkEnd,
  wmlAnnotationType_CommentStart,
  wmlAnnotationType_CommentEnd,
  wmlAnnotationType_Comment,
};

class TWordMLAnnotation : public TCustomOfficeMLList {
 public:
  explicit TWordMLAnnotation(TWMLAnnotationType AType = TWMLAnnotationType::wmlAnnotationType_Unknown)
      : TCustomOfficeMLList(TOfficeMLType::mltAnnotation), FAnnotationType(AType) {}

  UnicodeString FName;
  const TWMLAnnotationType FAnnotationType;
};

// A start and an end of one name enclose the bookmarked range.
class TWordMLAnnotationBookmarkStart : public TWordMLAnnotation {
 public:
  TWordMLAnnotationBookmarkStart() : TWordMLAnnotation(TWMLAnnotationType::wmlAnnotationType_BookmarkStart) {}
};

class TWordMLAnnotationBookmarkEnd : public TWordMLAnnotation {
 public:
  TWordMLAnnotationBookmarkEnd() : TWordMLAnnotation(TWMLAnnotationType::wmlAnnotationType_BookmarkEnd) {}
};

class TWordMLAnnotationCommentStart : public TWordMLAnnotation {
 public:
  TWordMLAnnotationCommentStart() : TWordMLAnnotation(TWMLAnnotationType::wmlAnnotationType_CommentStart) {}

  TWordMLDocumentData* FInternalDocumentData = nullptr;
};

class TWordMLAnnotationCommentEnd : public TWordMLAnnotation {
 public:
  TWordMLAnnotationCommentEnd() : TWordMLAnnotation(TWMLAnnotationType::wmlAnnotationType_CommentEnd) {}
};

// The paragraphs of a comment's text.
class TWordMLAnnotationCommentContent : public TCustomOfficeMLList {
 public:
  TWordMLParagraph* AddParagraph() { return AddNew<TWordMLParagraph>(); }
};

// The comment itself, in a run beside its annotation reference.
class TWordMLAnnotationComment : public TWordMLAnnotation {
 public:
  TWordMLAnnotationComment() : TWordMLAnnotation(TWMLAnnotationType::wmlAnnotationType_Comment) {}

  UnicodeString FAuthor;
  TDateTime FCreateDate = 0;
  UnicodeString FInitials;
  TWordMLAnnotationCommentContent FContent;
};

}  // namespace vl
