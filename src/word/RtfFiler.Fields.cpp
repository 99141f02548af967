// Form fields, the tags of complex fields, bookmarks and comments. The tags of a complex field stand
// in runs of their own, so a tag closes and reopens the groups around it; every way through a field
// leaves the braces balanced.
#include "RtfFiler.h"
#include "WordML.Fields.h"

namespace vl {

namespace {

RawByteString Destination(const char* AName, const UnicodeString& AValue) {
  return RawByteString("{\\*\\") + AName + " " + TRtfFiler::EncodeText(AValue) + "}";
}

RawByteString HelpAndStatusText(const UnicodeString& AHelp, const UnicodeString& AStatus) {
  RawByteString text;
  if (!AHelp.empty()) text += "\\ffownhelp 1" + Destination("ffhelptext", AHelp);
  if (!AStatus.empty()) text += "\\ffownstat 1" + Destination("ffstattext", AStatus);
  return text;
}

// Minutes, hours, day, month and year since 1900 in the bits of an RTF date-time; "-(" up to 1900.
RawByteString AnnotationDate(TDateTime AValue) {
  if (!IsValidDateTime(AValue)) return "-(";
  const TDateTimeParts parts = DecodeDateTime(AValue);
  if (parts.Year <= 1900) return "-(";
  const int64_t value = parts.Minute + parts.Hour * 64 + parts.Day * 2048 + parts.Month * 65536 +
                        static_cast<int64_t>(parts.Year - 1900) * 1048576;
  return std::to_string(value);
}

}  // namespace

void TRtfFiler::WriteComplexTextField(TWordMLComplexTextField& AField, TStream& AStream) {
  if (AField.FMaxLength > kMaxFieldLength) AField.FMaxLength = 0;
  // The instruction needs a blank of its own after the run keywords.
  WriteString("{\\field{\\*\\fldinst{\\ltrchr" + RunProperties(AField.FRunProperties) + " FORMTEXT }", AStream);
  WriteString("{\\ltrchr" + RunProperties(AField.FRunProperties) + "{\\*\\datafield 0000}", AStream);
  RawByteString text = "{\\*\\formfield{\\fftype0";
  if (!AField.FEnabled) text += "\\ffprot";
  text += "\\fftypetxt0";
  if (AField.FReCompute) text += "\\ffrecalc";
  if (AField.FMaxLength != 0) text += RtfKeyword("\\ffmaxlen", AField.FMaxLength);
  if (!AField.FFieldname.empty()) text += Destination("ffname", AField.FFieldname);
  if (!AField.FStandardText.empty()) text += Destination("ffdeftext", AField.FStandardText);
  WriteString(text + HelpAndStatusText(AField.FHelpText, AField.FStatusbarText) + "}}}}", AStream);
  WriteString("{\\fldrslt", AStream);
  WriteMLChildItems(AField.FFieldContent, AStream);
  WriteString("}}", AStream);
}

void TRtfFiler::WriteCheckBoxFormField(TWordMLCheckBoxFormField& AField, TStream& AStream) {
  WriteString("{\\field\\fldpriv{\\*\\fldinst{\\ltrch FORMCHECKBOX }", AStream);
  RawByteString text = "{\\ltrch{\\*\\datafield 0000}{\\*\\formfield{\\fftype1";
  if (!AField.FEnabled) text += "\\ffprot";
  if (AField.FReCompute) text += "\\ffrecalc";
  if (!AField.FFieldname.empty()) text += Destination("ffname", AField.FFieldname);
  if (!AField.FUseAutoSize) text += "\\ffsize1";
  if (AField.FSize != 0) text += RtfKeyword("\\ffhps", AField.FSize);
  text += AField.FChecked ? "\\ffdefres1" : "\\ffdefres0";
  WriteString(text + "\\ffres25" + HelpAndStatusText(AField.FHelpText, AField.FStatusbarText) + "}}}}", AStream);
  WriteString("{\\fldrslt }}", AStream);
}

// The tags stand inside runs: at a tag, the run's own group is open, and its closing brace follows.
void TRtfFiler::WriteFieldTag(TWordMLFieldTag& ATag, TStream& AStream) {
  switch (ATag.FFieldTagType) {
    case TWMLFieldTagType::wmlFieldTagType_ComplexFieldBeginTag: {
      const auto& begin = static_cast<const TWordMLComplexFieldBeginTag&>(ATag);
      FOpenComplexFields.push_back({&begin, false});
      FCurrentComplexFieldBeginTag = &begin;
      const bool check_box = begin.FBeginTagType == TWMLFieldBeginTagType::wmlBeginTagType_CheckBox;
      WriteString(check_box ? "}{\\field\\fldpriv{\\*\\fldinst{\\ltrch" : "}{\\field{\\*\\fldinst{\\ltrch", AStream);
      break;
    }
    case TWMLFieldTagType::wmlFieldTagType_ComplexFieldInstrTextTag:
      WriteString(EncodeText(static_cast<TWordMLComplexFieldInstructionTag&>(ATag).FInstruction), AStream);
      break;
    case TWMLFieldTagType::wmlFieldTagType_ComplexFieldSeparateTag: {
      if (FOpenComplexFields.empty() || FOpenComplexFields.back().InResult) return;
      const TWordMLComplexFieldBeginTag& begin = *FCurrentComplexFieldBeginTag;
      // The form-field data closes the run and the instruction; without it two braces do.
      const bool data = begin.FBeginTagType == TWMLFieldBeginTagType::wmlBeginTagType_TextField ||
                        begin.FBeginTagType == TWMLFieldBeginTagType::wmlBeginTagType_CheckBox;
      WriteString((data ? BeginTagFormFieldData(begin) : RawByteString("}}")) + "{\\fldrslt{\\ltrch", AStream);
      FOpenComplexFields.back().InResult = true;
      break;
    }
    case TWMLFieldTagType::wmlFieldTagType_ComplexFieldEndTag: {
      if (FOpenComplexFields.empty()) return;
      const TOpenComplexField field = FOpenComplexFields.back();
      FOpenComplexFields.pop_back();
      FCurrentComplexFieldBeginTag = FOpenComplexFields.empty() ? nullptr : FOpenComplexFields.back().BeginTag;
      if (!field.InResult && field.BeginTag->FBeginTagType == TWMLFieldBeginTagType::wmlBeginTagType_CheckBox)
        WriteString(BeginTagFormFieldData(*field.BeginTag) + "{\\fldrslt}}{\\ltrch", AStream);
      else
        WriteString("}}", AStream);
      break;
    }
  }
}

RawByteString TRtfFiler::BeginTagFormFieldData(const TWordMLComplexFieldBeginTag& ATag) const {
  const bool text_field = ATag.FBeginTagType == TWMLFieldBeginTagType::wmlBeginTagType_TextField;
  RawByteString text = "{\\*\\datafield 0000}{\\*\\formfield{";
  text += text_field ? "\\fftype0" : "\\fftype1";
  text += "\\fftypetxt0";
  if (!ATag.FEnabled) text += "\\ffprot";
  if (ATag.FReCompute) text += "\\ffrecalc";
  if (!ATag.FFieldname.empty()) text += Destination("ffname", ATag.FFieldname);
  if (text_field) {
    if (ATag.FMaxLength != 0) text += RtfKeyword("\\ffmaxlen", ATag.FMaxLength);
    if (!ATag.FStandardText.empty()) text += Destination("ffdeftext", ATag.FStandardText);
    if (ATag.FTextFormat == TWMLComplexFieldTextFormat::wmlComplexFieldTextFormat_UpperCase)
      text += "{\\*\\ffformat GROSSBUCHSTABEN}";
  } else {
    if (!ATag.FUseAutoSize) text += "\\ffsize1";
    if (ATag.FCheckBoxSize != 0) text += RtfKeyword("\\ffhps", ATag.FCheckBoxSize);
    text += ATag.FChecked ? "\\ffdefres1" : "\\ffdefres0";
  }
  return text + "}}}}";
}

void TRtfFiler::WriteAnnotation(TWordMLAnnotation& AAnnotation, TStream& AStream) {
  switch (AAnnotation.FAnnotationType) {
    case TWMLAnnotationType::wmlAnnotationType_BookmarkStart:
      WriteString(Destination("bkmkstart", AAnnotation.FName), AStream);
      break;
    case TWMLAnnotationType::wmlAnnotationType_BookmarkEnd:
      WriteString(Destination("bkmkend", AAnnotation.FName), AStream);
      break;
    case TWMLAnnotationType::wmlAnnotationType_CommentStart:
      WriteString(Destination("atrfstart", AAnnotation.FName), AStream);
      break;
    case TWMLAnnotationType::wmlAnnotationType_CommentEnd:
      WriteString(Destination("atrfend", AAnnotation.FName), AStream);
      break;
    case TWMLAnnotationType::wmlAnnotationType_Comment:
      WriteAnnotationComment(static_cast<TWordMLAnnotationComment&>(AAnnotation), AStream);
      break;
    case TWMLAnnotationType::wmlAnnotationType_Unknown: break;
  }
}

void TRtfFiler::WriteAnnotationComment(TWordMLAnnotationComment& AComment, TStream& AStream) {
  RawByteString text;
  if (!AComment.FInitials.empty()) text += Destination("atnid", AComment.FInitials);
  if (!AComment.FAuthor.empty()) text += Destination("atnauthor", AComment.FAuthor);
  text += "{\\*\\atndate " + AnnotationDate(AComment.FCreateDate) + "}\\chatn{\\*\\annotation" +
          Destination("atnref", AComment.FName);
  WriteString(text, AStream);
  WriteContainerItems(AComment.FContent, AStream);
  WriteString("}", AStream);
}

}  // namespace vl
