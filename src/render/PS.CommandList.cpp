#include "render/PS.CommandList.h"

#include "pdf/core/PDF.Collections.h"
#include "platform/KV_Utils.h"
#include "platform/PdfUtils.h"
#include "render/PS.ObjectCommands.h"

namespace vl {

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// The kinds a pagination sequence loses: what paints.
bool IsPaintingCommand(TPostScriptCommand AKind) {
  using enum TPostScriptCommand;
  switch (AKind) {
    case psText: case psTextExt: case psTextNextLine: case psTextSpacing: case psFill: case psFillObsolete:
    case psFillEvenOdd: case psCloseStroke: case psStroke: case psCloseFillStroke: case psCloseFillEvenOddStroke:
    case psFillStroke: case psFillEvenOddStroke: case psSmoothShading: case psInvokeXObject: case psInlineObject:
      return true;
    default:
      return false;
  }
}

// Header-like or footer-like by the "Attached" array: true when the edges decide.
bool AttachedMatches(TPdfDictionary& AProperties, const UnicodeString& ASubType) {
  bool headerLike = true;
  bool footerLike = true;
  if (TPdfArray* attached = AProperties.LookupArray(u"Attached")) {
    for (int32_t i = 0; i < attached->GetCount(); ++i) {
      UnicodeString edge;
      if (!attached->GetNameValue(i, edge)) continue;
      edge = Trim(edge);
      if (SameText(edge, u"Left") || SameText(edge, u"Right")) {
        headerLike = footerLike = false;
        break;
      }
      if (SameText(edge, u"Top")) footerLike = false;
      if (SameText(edge, u"Bottom")) headerLike = false;
    }
  }
  if (headerLike == footerLike) return false;
  return (headerLike && ASubType == u"Header") || (footerLike && ASubType == u"Footer");
}

}  // namespace

RawByteString TPSStack::Pop() {
  if (FItems.empty()) return {};
  RawByteString top = std::move(FItems.back());
  FItems.pop_back();
  return top;
}

int32_t TPSStack::FindFromTop(std::string_view AText) const {
  for (size_t i = FItems.size(); i-- > 0;)
    if (FItems[i] == AText) return static_cast<int32_t>(i);
  return -1;
}

RawByteString TPSStack::GetText() const {
  RawByteString text;
  for (const RawByteString& item : FItems) text += item + "\r\n";
  while (!text.empty() && IsBlankOrControl(text.back())) text.pop_back();
  return text;
}

RawByteString TPSObjectList::GetAsString() const {
  RawByteString text;
  for (const auto& command : FItems) text += command->GetAsString() + "\n";
  return text;
}

void TPSObjectList::SaveToStream(TStream& AStream) const {
  for (const auto& command : FItems) AStream.WriteString(command->GetAsString() + "\n");
}

void TPSObjectList::SaveToFile(const UnicodeString& AFileName) const {
  TFileStream file(AFileName, TFileMode::fmCreate);
  SaveToStream(file);
}

bool TPSObjectList::HasMarkedContentSequence(std::string_view ATagName, const UnicodeString& AType,
                                             const UnicodeString& ASubType) const {
  for (const auto& command : FItems) {
    if (command->GetPostScriptType() != TPostScriptCommand::psMarkedContentPropsBegin) continue;
    const auto& begin = static_cast<const TPSMarkedContentPropBegin&>(*command);
    auto* properties = dynamic_cast<TPdfDictionary*>(begin.GetTagProperties());
    UnicodeString type, subtype;
    if (begin.GetTagName() == ATagName && properties && properties->LookupName(u"Type", type) && type == AType &&
        properties->LookupName(u"Subtype", subtype) && subtype == ASubType)
      return true;
  }
  return false;
}

bool TPSObjectList::GetNextSequence(int32_t AStart, std::string_view ATagName, const UnicodeString& AType,
                                    const UnicodeString& ASubType, int32_t& ASequenceStart,
                                    int32_t& ASequenceEnd) const {
  ASequenceStart = -1;
  for (int32_t i = AStart; i < GetCount(); ++i) {
    const TPSObjectWrapper& command = *FItems[static_cast<size_t>(i)];
    if (command.GetPostScriptType() == TPostScriptCommand::psMarkedContentEnd && ASequenceStart >= 0) {
      ASequenceEnd = i;
      return true;
    }
    if (command.GetPostScriptType() != TPostScriptCommand::psMarkedContentPropsBegin) continue;
    const auto& begin = static_cast<const TPSMarkedContentPropBegin&>(command);
    auto* properties = dynamic_cast<TPdfDictionary*>(begin.GetTagProperties());
    UnicodeString type;
    if (begin.GetTagName() != ATagName || !properties || !properties->LookupName(u"Type", type) || type != AType)
      continue;
    UnicodeString subtype;
    const bool hasSubtype = properties->LookupName(u"Subtype", subtype);
    if (hasSubtype && subtype == ASubType) {
      ASequenceStart = i;
      continue;
    }
    const bool considered = (ASubType == u"Header" && subtype != u"Footer") ||
                            (ASubType == u"Footer" && subtype != u"Header");
    if (considered && AttachedMatches(*properties, ASubType)) ASequenceStart = i;
  }
  return false;
}

int32_t TPSObjectList::DeleteNextSequence(int32_t AStart, int32_t AEnd) {
  int32_t removed = 0;
  for (int32_t i = AEnd; i >= AStart; --i) {
    const TPostScriptCommand kind = FItems[static_cast<size_t>(i)]->GetPostScriptType();
    if (i == AStart || i == AEnd || IsPaintingCommand(kind)) {
      FItems.erase(FItems.begin() + i);
      ++removed;
    }
  }
  return AEnd + 1 - removed;
}

int32_t TPSObjectList::DeleteMarkedContentSequence(std::string_view ATagName, const UnicodeString& AType,
                                                   const UnicodeString& ASubType) {
  int32_t count = 0;
  int32_t index = 0;
  int32_t start = 0, end = 0;
  while (GetNextSequence(index, ATagName, AType, ASubType, start, end)) {
    index = DeleteNextSequence(start, end);
    ++count;
  }
  return count;
}

std::string_view PsTrim(std::string_view AText) {
  while (!AText.empty() && IsBlankOrControl(AText.front())) AText.remove_prefix(1);
  while (!AText.empty() && IsBlankOrControl(AText.back())) AText.remove_suffix(1);
  return AText;
}

RawByteString PsWinAnsiDecode(std::string_view AText) { return WinAnsiDecode(AText); }

RawByteString PsHexDecode(std::string_view AText) {
  if (AText.size() < 2) return {};
  if (AText.back() != '>') return PsWinAnsiDecode(AText);
  const std::string_view digits = AText.substr(1, AText.size() - 2);
  if (digits.size() % 2 == 0) return DecodeHexToBin(digits);
  // A missing final digit counts as 0; dropping it would lose the string's last character.
  return DecodeHexToBin(std::string(digits) + '0');
}

}  // namespace vl
