// Form fields, field characters, bookmarks and comments. Bookmark and comment starts draw their ids
// from one counter; a repeated bookmark keeps its first range, and comment ranges of one name are
// numbered on, so that no save fails on a name the model holds twice.
#include "Word2003XML.h"
#include "WordML.Fields.h"

namespace vl {

namespace {

// Appends the low 16 bits of AValue, low byte first: 0x1234 becomes 34 12.
void AppendWord(RawByteString& AData, uint32_t AValue) {
  AData += static_cast<char>(AValue & 0xFF);
  AData += static_cast<char>((AValue >> 8) & 0xFF);
}

// A counted UTF-16 string with its zero terminator.
void AppendFieldString(RawByteString& AData, const UnicodeString& AText) {
  // The count is a 16-bit word, so longer text is cut at 65535 units. It leaves out the
  // terminator: "AB" gives 02 00, 41 00, 42 00, 00 00.
  const size_t count = std::min<size_t>(AText.size(), 0xFFFF);
  AppendWord(AData, static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) AppendWord(AData, AText[i]);
  AppendWord(AData, 0);
}

// Packs a text field's settings in a fixed order: leading bytes, flags, maximum length, five
// counted strings, zero padding. Nothing in the data names its parts, so a string left out would
// shift those behind it.
RawByteString TextFieldData(TWordMLComplexFieldBeginTag& ATag) {
  // A length above kMaxFieldLength is reset to 0 in ATag itself, not only in the data.
  if (ATag.FMaxLength > kMaxFieldLength) ATag.FMaxLength = 0;
  // The explicit length keeps the zero byte; built from the bare literal, the string would end
  // after its first byte.
  RawByteString data("\xFF\x00", 2);
  // 0x02 marks a disabled field and 0x40 one that recomputes; both together give 0x42.
  data += static_cast<char>((ATag.FEnabled ? 0 : 0x02) | (ATag.FReCompute ? 0x40 : 0));
  AppendWord(data, static_cast<uint32_t>(std::max(ATag.FMaxLength, 0)));
  AppendWord(data, 0);
  AppendFieldString(data, ATag.FFieldname);
  AppendFieldString(data, ATag.FStandardText);
  // Only upper case passes a format name; other formats write an empty string, which still holds
  // the place.
  AppendFieldString(data, ATag.FTextFormat == TWMLComplexFieldTextFormat::wmlComplexFieldTextFormat_UpperCase
                              ? UnicodeString(u"GROSSBUCHSTABEN")
                              : UnicodeString());
  AppendFieldString(data, ATag.FHelpText);
  AppendFieldString(data, ATag.FStatusbarText);
  return data + RawByteString(18, '\0');
}

// Differs from the text field in its flags, where 0x04 marks a fixed size, and in what follows
// them. An enabled box of fixed size that doesn't recompute has the flags 0x04. The checked state
// is a word behind the name.
RawByteString CheckBoxFieldData(const TWordMLComplexFieldBeginTag& ATag) {
  RawByteString data("\xFF\x65", 2);
  data += static_cast<char>((ATag.FEnabled ? 0 : 0x02) | (ATag.FUseAutoSize ? 0 : 0x04) |
                            (ATag.FReCompute ? 0x40 : 0));
  AppendWord(data, 0);
  AppendWord(data, static_cast<uint32_t>(ATag.FCheckBoxSize) & 0xFFFF);
  AppendFieldString(data, ATag.FFieldname);
  AppendWord(data, ATag.FChecked ? 1 : 0);
  return data + RawByteString(20, '\0');
}

// Returns the tag unclosed, for the caller to end. An id of -1 or an empty name leaves its
// attribute out. AName must already be encoded.
RawByteString AnnotationTag(int32_t AID, const char* AType, const RawByteString& AName) {
  RawByteString tag = "<aml:annotation";
  if (AID != -1) tag += " aml:id=\"" + std::to_string(AID) + "\"";
  tag += RawByteString(" w:type=\"") + AType + "\"";
  if (!AName.empty()) tag += " w:name=\"" + AName + "\"";
  return tag;
}

// Gives -1 for a name not in the map, the value AnnotationTag takes as no id.
int32_t FindID(const std::unordered_map<UnicodeString, int32_t>& AIDs, const UnicodeString& AName) {
  const auto found = AIDs.find(AName);
  return found == AIDs.end() ? -1 : found->second;
}

}  // namespace

void TWord2003XMLFiler::WriteAnnotation(TWordMLAnnotation& AAnnotation, TStream& AStream) {
  switch (AAnnotation.FAnnotationType) {
    case TWMLAnnotationType::wmlAnnotationType_BookmarkStart: WriteAnnotationBookmarkStart(AAnnotation, AStream); break;
    case TWMLAnnotationType::wmlAnnotationType_BookmarkEnd: WriteAnnotationBookmarkEnd(AAnnotation, AStream); break;
    case TWMLAnnotationType::wmlAnnotationType_CommentStart: WriteAnnotationCommentStart(AAnnotation, AStream); break;
    case TWMLAnnotationType::wmlAnnotationType_CommentEnd: WriteAnnotationCommentEnd(AAnnotation, AStream); break;
    case TWMLAnnotationType::wmlAnnotationType_Comment:
      WriteAnnotationComment(static_cast<TWordMLAnnotationComment&>(AAnnotation), AStream);
      break;
    case TWMLAnnotationType::wmlAnnotationType_Unknown: break;
  }
}

void TWord2003XMLFiler::WriteAnnotationBookmarkStart(const TWordMLAnnotation& AAnnotation, TStream& AStream) {
  FNeedAMLPrefix = true;
  // A second start of a name is dropped before it takes an id. Unnamed bookmarks pass, each with
  // its own id.
  if (!AAnnotation.FName.empty() && FBookmarkIDs.count(AAnnotation.FName)) return;
  const int32_t id = FCurrentAnnotationID++;
  const RawByteString name = EncodeText(AAnnotation.FName);
  if (FMarkupCompatibility == TMarkupCompatibility::mcWord2007)
    WriteString("<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>", AStream);
  else
    WriteString(AnnotationTag(id, "Word.Bookmark.Start", name) + "/>", AStream);
  if (!AAnnotation.FName.empty()) FBookmarkIDs.emplace(AAnnotation.FName, id);
}

void TWord2003XMLFiler::WriteAnnotationBookmarkEnd(const TWordMLAnnotation& AAnnotation, TStream& AStream) {
  FNeedAMLPrefix = true;
  const int32_t id = FindID(FBookmarkIDs, AAnnotation.FName);
  // The first end of a started name is recorded and written, later ones are dropped, so starts A,
  // A and ends A, A leave one range. The id test comes first, so an end that precedes its start
  // isn't recorded as used.
  if (id != -1 && !FEndedBookmarks.insert(AAnnotation.FName).second) return;
  if (FMarkupCompatibility == TMarkupCompatibility::mcWord2007)
    WriteString("<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\" />", AStream);
  else
    WriteString(AnnotationTag(id, "Word.Bookmark.End", {}) + "/>", AStream);
}

void TWord2003XMLFiler::WriteAnnotationCommentStart(const TWordMLAnnotation& AAnnotation, TStream& AStream) {
  FNeedAMLPrefix = true;
  const int32_t id = FCurrentAnnotationID++;
  if (FMarkupCompatibility == TMarkupCompatibility::mcWord2007)
    WriteString("<w:commentRangeStart w:id=\"" + std::to_string(id) + "\"/>", AStream);
  else
    WriteString(AnnotationTag(id, "Word.Comment.Start", EncodeText(AAnnotation.FName)) + "/>", AStream);
  // Overwrites an earlier id of the same name, where bookmarks keep the first. After two starts of
  // one name with ids 5 and 6, the next end or comment text gets 6.
  FCommentIDs[AAnnotation.FName] = id;
}

// In Word 2007 markup the range end also brings the run that refers to the comment; otherwise a
// single annotation ends the range.
void TWord2003XMLFiler::WriteAnnotationCommentEnd(const TWordMLAnnotation& AAnnotation, TStream& AStream) {
  FNeedAMLPrefix = true;
  const RawByteString id = std::to_string(CommentID(AAnnotation.FName));
  if (FMarkupCompatibility == TMarkupCompatibility::mcWord2007)
    WriteString("<w:commentRangeEnd w:id=\"" + id + "\"/><w:r><w:commentReference w:id=\"" + id + "\"/></w:r>",
                AStream);
  else
    WriteString(AnnotationTag(CommentID(AAnnotation.FName), "Word.Comment.End", {}) + "/>", AStream);
}

int32_t TWord2003XMLFiler::CommentID(const UnicodeString& AName) const { return FindID(FCommentIDs, AName); }

// Looks up the id of the latest start with this name, so that start has to be written first. An
// empty author, empty initials or an invalid date are left out.
void TWord2003XMLFiler::WriteAnnotationComment(TWordMLAnnotationComment& AComment, TStream& AStream) {
  FNeedAMLPrefix = true;
  RawByteString tag = "<aml:annotation aml:id=\"" + std::to_string(CommentID(AComment.FName)) +
                      "\" w:type=\"Word.Comment\"";
  if (!AComment.FAuthor.empty()) tag += " aml:author=\"" + EncodeText(AComment.FAuthor) + "\"";
  if (IsValidDateTime(AComment.FCreateDate))
    tag += " aml:createdate=\"" + ConvertDateTimeToWordMLDateTimeStr(AComment.FCreateDate) + "\"";
  if (!AComment.FInitials.empty()) tag += " w:initials=\"" + EncodeText(AComment.FInitials) + "\"";
  WriteString(tag + ">", AStream);
  if (AComment.FContent.GetCount() > 0) {
    WriteString("<aml:content>", AStream);
    WriteMLChildItems(AComment.FContent, AStream);
    WriteString("</aml:content>", AStream);
  }
  WriteString("</aml:annotation>", AStream);
}

// Lays the field out as a chain of runs: begin with its data, the FORMTEXT instruction, separator,
// content, end. What stands between separator and end is the field's visible result.
void TWord2003XMLFiler::WriteComplexTextField(TWordMLComplexTextField& AField, TStream& AStream) {
  // A local tag takes the settings, so the reset of an over-long maximum in TextFieldData doesn't
  // reach AField.
  TWordMLComplexFieldBeginTag begin;
  begin.FBeginTagType = TWMLFieldBeginTagType::wmlBeginTagType_TextField;
  begin.FMaxLength = AField.FMaxLength;
  begin.FEnabled = AField.FEnabled;
  begin.FReCompute = AField.FReCompute;
  begin.FFieldname = AField.FFieldname;
  begin.FStandardText = AField.FStandardText;
  begin.FHelpText = AField.FHelpText;
  begin.FStatusbarText = AField.FStatusbarText;
  WriteString("<w:r>", AStream);
  WriteFieldTag(begin, AStream);
  WriteString("</w:r><w:r><w:instrText>FORMTEXT</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>",
              AStream);
  WriteMLChildItems(AField.FFieldContent, AStream);
  WriteString("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>", AStream);
}

// A check box has no separator and no result; its state goes out only in the field data, through
// FChecked.
void TWord2003XMLFiler::WriteCheckBoxFormField(TWordMLCheckBoxFormField& AField, TStream& AStream) {
  TWordMLComplexFieldBeginTag begin;
  begin.FBeginTagType = TWMLFieldBeginTagType::wmlBeginTagType_CheckBox;
  begin.FEnabled = AField.FEnabled;
  begin.FReCompute = AField.FReCompute;
  begin.FUseAutoSize = AField.FUseAutoSize;
  begin.FCheckBoxSize = AField.FSize;
  begin.FChecked = AField.FChecked;
  begin.FFieldname = AField.FFieldname;
  WriteString("<w:r>", AStream);
  WriteFieldTag(begin, AStream);
  WriteString("</w:r><w:r><w:instrText>FORMCHECKBOX</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>",
              AStream);
}

// Opens no run of its own, so the caller must have a w:r open, as the two form field writers do.
void TWord2003XMLFiler::WriteFieldTag(TWordMLFieldTag& ATag, TStream& AStream) {
  switch (ATag.FFieldTagType) {
    case TWMLFieldTagType::wmlFieldTagType_ComplexFieldBeginTag: {
      auto& begin = static_cast<TWordMLComplexFieldBeginTag&>(ATag);
      // Stays empty for other begin tags, which then write the prefix alone.
      RawByteString data;
      if (begin.FBeginTagType == TWMLFieldBeginTagType::wmlBeginTagType_TextField) data = TextFieldData(begin);
      if (begin.FBeginTagType == TWMLFieldBeginTagType::wmlBeginTagType_CheckBox) data = CheckBoxFieldData(begin);
      // The prefix is four characters, one whole Base64 group, so the groups of the encoded data
      // behind it aren't shifted.
      WriteString("<w:fldChar w:fldCharType=\"begin\"><w:fldData xml:space=\"preserve\">////" +
                      Base64EncodeString(data) + "</w:fldData></w:fldChar>",
                  AStream);
      break;
    }
    case TWMLFieldTagType::wmlFieldTagType_ComplexFieldSeparateTag:
      WriteString("<w:fldChar w:fldCharType=\"separate\"/>", AStream);
      break;
    case TWMLFieldTagType::wmlFieldTagType_ComplexFieldEndTag:
      WriteString("<w:fldChar w:fldCharType=\"end\"/>", AStream);
      break;
    case TWMLFieldTagType::wmlFieldTagType_ComplexFieldInstrTextTag:
      WriteString("<w:instrText>" +
                      EncodeText(static_cast<TWordMLComplexFieldInstructionTag&>(ATag).FInstruction) +
                      "</w:instrText>",
                  AStream);
      break;
  }
}

}  // namespace vl
