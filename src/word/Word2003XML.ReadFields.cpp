// The readers of field characters with their form-field data, instruction texts, bookmarks and comments.
#include "Word2003XML.h"
#include "Word2003XML.Reading.h"
#include "WordML.Fields.h"
#include "platform/KV_Classes.h"

namespace vl {

namespace {

// A little-endian reader over the form-field record; every read fails softly at the record's end.
class TFieldDataReader {
 public:
  explicit TFieldDataReader(const std::string& AData) : FData(AData) {}
  bool Has(size_t ACount) const { return FPosition + ACount <= FData.size(); }
  uint8_t Byte(size_t AOffset) const { return static_cast<uint8_t>(FData[AOffset]); }
  size_t Position() const { return FPosition; }
  void Skip(size_t ACount) { FPosition += ACount; }
  // Two zero bytes at the position, stepped over.
  bool Terminator() {
    if (!Has(2) || Byte(FPosition) != 0 || Byte(FPosition + 1) != 0) return false;
    FPosition += 2;
    return true;
  }
  // A counted UTF-16 string; false when the count itself is missing.
  bool String(UnicodeString& AText) {
    if (!Has(2)) return false;
    const size_t count = Byte(FPosition) | (Byte(FPosition + 1) << 8);
    FPosition += 2;
    if (count == 0 || !Has(2 * count)) return true;
    AText.clear();
    for (size_t i = 0; i < count; ++i, FPosition += 2)
      AText += static_cast<char16_t>(Byte(FPosition) | (Byte(FPosition + 1) << 8));
    return true;
  }

 private:
  const std::string& FData;
  size_t FPosition = 0;
};

void ParseComplexTextFieldData(TWordMLComplexFieldBeginTag& ATag, const std::string& AData) {
  ATag.FBeginTagType = TWMLFieldBeginTagType::wmlBeginTagType_TextField;
  ATag.FTextFormat = TWMLComplexFieldTextFormat::wmlComplexFieldTextFormat_None;
  TFieldDataReader reader(AData);
  if (!reader.Has(35) || reader.Byte(0) != 0xFF || reader.Byte(1) != 0x00) return;
  ATag.FEnabled = (reader.Byte(2) & 0x02) == 0;
  ATag.FReCompute = (reader.Byte(2) & 0x40) != 0;
  ATag.FMaxLength = reader.Byte(3) | (reader.Byte(4) << 8);
  if (reader.Byte(5) != 0 || reader.Byte(6) != 0) return;
  reader.Skip(7);
  if (!reader.String(ATag.FFieldname) || !reader.Terminator()) return;
  if (!reader.String(ATag.FStandardText) || !reader.Terminator()) return;
  UnicodeString format;
  if (reader.String(format) && format == u"GROSSBUCHSTABEN")
    ATag.FTextFormat = TWMLComplexFieldTextFormat::wmlComplexFieldTextFormat_UpperCase;
}

void ParseCheckBoxFieldData(TWordMLComplexFieldBeginTag& ATag, const std::string& AData) {
  ATag.FBeginTagType = TWMLFieldBeginTagType::wmlBeginTagType_CheckBox;
  TFieldDataReader reader(AData);
  if (!reader.Has(7) || reader.Byte(0) != 0xFF || reader.Byte(1) != 0x65) return;
  ATag.FEnabled = (reader.Byte(2) & 0x02) == 0;
  ATag.FUseAutoSize = (reader.Byte(2) & 0x04) == 0;
  ATag.FReCompute = (reader.Byte(2) & 0x40) != 0;
  if (reader.Byte(3) != 0 || reader.Byte(4) != 0) return;
  ATag.FCheckBoxSize = reader.Byte(5) | (reader.Byte(6) << 8);
  reader.Skip(7);
  if (!reader.String(ATag.FFieldname) || !reader.Terminator()) return;
  if (reader.Has(1)) ATag.FChecked = reader.Byte(reader.Position()) == 1;
}

void ReadComplexFieldData(TWordMLComplexFieldBeginTag& ATag, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (!child.IsText()) continue;
    std::string_view text = child.RawValue();
    if (text.substr(0, 4) == "////") text.remove_prefix(4);
    const std::string data = Base64DecodeString(text);
    if (data.size() < 2 || static_cast<uint8_t>(data[0]) != 0xFF) continue;
    if (data[1] == 0x00) ParseComplexTextFieldData(ATag, data);
    else if (static_cast<uint8_t>(data[1]) == 0x65) ParseCheckBoxFieldData(ATag, data);
  }
}

void RegisterName(std::unordered_map<UnicodeString, int32_t>& ANameIds, std::unordered_map<int32_t, UnicodeString>& AIdNames,
                  const UnicodeString& AName, int32_t AID) {
  if (!ANameIds.emplace(AName, AID).second || !AIdNames.emplace(AID, AName).second)
    throw EListError(u"Duplicates not allowed");
}

}  // namespace

void TWord2003XMLFiler::ReadAnnotation(TWordMLAnnotation& AAnnotation, const TXMLNode& ANode) {
  const bool bookmark = AAnnotation.FAnnotationType == TWMLAnnotationType::wmlAnnotationType_BookmarkStart ||
                        AAnnotation.FAnnotationType == TWMLAnnotationType::wmlAnnotationType_BookmarkEnd;
  TAnnotationNames& names = bookmark ? FBookmarkNames : FCommentNames;
  switch (AAnnotation.FAnnotationType) {
    case TWMLAnnotationType::wmlAnnotationType_BookmarkStart:
    case TWMLAnnotationType::wmlAnnotationType_CommentStart: {
      // The file's name, not the one the model made up: unnamed ranges of one id share the empty name.
      AAnnotation.FName.clear();
      int32_t id = -1;
      for (const TXMLNode& attribute : ANode.AttributeNodes()) {
        if (attribute.Is(FWordMLPrefix, "name")) AAnnotation.FName = attribute.Text();
        else if (attribute.Is(FWordAMLPrefix, "id")) ReadIntegerInto(id, attribute);
      }
      if (id != -1) RegisterName(names.NameIds, names.IdNames, AAnnotation.FName, id);
      break;
    }
    case TWMLAnnotationType::wmlAnnotationType_BookmarkEnd:
    case TWMLAnnotationType::wmlAnnotationType_CommentEnd: {
      int32_t id = -1;
      for (const TXMLNode& attribute : ANode.AttributeNodes())
        if (attribute.Is(FWordAMLPrefix, "id")) ReadIntegerInto(id, attribute);
      if (id != -1) AAnnotation.FName = GetAnnotationNameById(names, id);
      break;
    }
    case TWMLAnnotationType::wmlAnnotationType_Comment:
      ReadAnnotComment(static_cast<TWordMLAnnotationComment&>(AAnnotation), ANode);
      break;
    default: break;
  }
}

void TWord2003XMLFiler::ReadAnnotComment(TWordMLAnnotationComment& AComment, const TXMLNode& ANode) {
  int32_t id = -1;
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (attribute.Is(FWordMLPrefix, "initials")) AComment.FInitials = attribute.Text();
    else if (attribute.Is(FWordAMLPrefix, "id")) ReadIntegerInto(id, attribute);
    else if (attribute.Is(FWordAMLPrefix, "author")) AComment.FAuthor = attribute.Text();
    // LibreOffice writes an empty date for a comment without one.
    else if (attribute.Is(FWordAMLPrefix, "createdate") && !attribute.RawValue().empty())
      AComment.FCreateDate = ConvertWordMLDateTimeStrToDateTime(attribute.Text());
  }
  if (id != -1) AComment.FName = GetAnnotationNameById(FCommentNames, id);
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (!child.Is(FWordAMLPrefix, "content")) continue;
    for (const TXMLNode& item : child.ChildNodes())
      if (item.Is(FWordMLPrefix, "p")) ReadParagraph(*AComment.FContent.AddParagraph(), item);
  }
}

void TWord2003XMLFiler::ReadComplexField(TWordMLRun& ARun, const TXMLNode& ANode) {
  TWordMLComplexFieldBeginTag* begin = nullptr;
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (!attribute.Is(FWordMLPrefix, "fldCharType")) continue;
    const std::string_view value = attribute.RawValue();
    if (value == "begin") begin = ARun.AddComplexFieldBeginTag();
    else if (value == "separate") ARun.AddComplexFieldSeparateTag();
    else if (value == "end") ARun.AddComplexFieldEndTag();
  }
  if (!begin) return;
  for (const TXMLNode& child : ANode.ChildNodes())
    if (child.Is(FWordMLPrefix, "fldData")) ReadComplexFieldData(*begin, child);
}

void TWord2003XMLFiler::ReadInstructionText(TWordMLRun& ARun, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes())
    if (child.IsText()) ARun.AddComplexFieldInstrTextTag()->FInstruction = child.Text();
}

}  // namespace vl
