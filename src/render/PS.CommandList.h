#pragma once
// A content stream held as a list of command objects: the command kinds, the base of every
// command, the operand stack the parser fills and the commands empty, and the owning list.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/KV_Classes.h"
#include "platform/KV_Strings.h"
#include "platform/Recycler.h"

namespace vl {

enum class TPostScriptCommand : uint8_t {
  psNone, psDash_, psGraphicState, psFlat, psLineJoin, psLineCap, psMiterLimit, psRenderingIntent, psLineWidth,
  psGraphicStateSave, psGraphicStateRestore, psTransformMatrix, psGrayFill, psGrayStroke, psCmykColorFill,
  psCmykColorStroke, psRgbColorFill, psRgbColorStroke, psColorSpaceStroking, psColorSpaceNonStroking,
  psColorNonStroking, psColorStroking, psColorNonStrokingICC, psColorStrokingICC, psCharacterSpacing,
  psFontNameSize, psTextLeading, psTextRendering, psTextRise, psWordSpacing, psHorizontalScaling, psText,
  psTextExt, psTextNextLine, psTextSpacing, psNextLine, psNextLineLeading, psTextMatrix, psLineFeed,
  psCurveFromTo, psClosePath, psLineTo, psMoveTo, psRectangle, psCurveTo, psCurveFrom, psFill, psFillObsolete,
  psFillEvenOdd, psNewPath, psCloseStroke, psStroke, psCloseFillStroke, psCloseFillEvenOddStroke, psFillStroke,
  psFillEvenOddStroke, psClip, psClipEvenOdd, psSmoothShading, psInvokeXObject, psInlineObject, psBeginImage,
  psImageData, psEndImage, psBeginText, psEndText, psBeginCompatibilitySection, psEndCompatibilitySection,
  psCharWidthType3, psSetCacheDeviceType3, psMarkedContentBegin, psMarkedContentPropsBegin, psMarkedContentEnd,
  psMarkedContentPoint, psMarkedContentPointProps
};

// Operand texts as they stand in the source, the top being the last entry.
class TPSStack {
 public:
  void Push(RawByteString AText) { FItems.push_back(std::move(AText)); }
  void PushCopy(std::string_view AText) { FItems.emplace_back(AText); }
  // The top text, removed; the empty text when the stack is empty.
  RawByteString Pop();
  bool IsEmpty() const { return FItems.empty(); }
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // Index 0 is the bottom.
  const RawByteString& Get(int32_t AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
  void Clear() { FItems.clear(); }
  // Index of the topmost text equal to AText, -1 when there is none.
  int32_t FindFromTop(std::string_view AText) const;
  // Removes the texts from AIndex up.
  void DropFrom(int32_t AIndex) { FItems.resize(static_cast<size_t>(std::max(AIndex, 0))); }
  // Every text followed by CR LF, with the trailing blanks and control characters removed.
  RawByteString GetText() const;

 private:
  std::vector<RawByteString> FItems;
};

// Commands are made and dropped by the thousand on every page.
class TPSObjectWrapper : public TRecycled<TPSObjectWrapper> {
 public:
  explicit TPSObjectWrapper(TPostScriptCommand APostScriptCommand) : FPostScriptType(APostScriptCommand) {}
  virtual ~TPSObjectWrapper() = default;
  TPSObjectWrapper(const TPSObjectWrapper&) = delete;
  TPSObjectWrapper& operator=(const TPSObjectWrapper&) = delete;

  TPostScriptCommand GetPostScriptType() const { return FPostScriptType; }
  // The command as content-stream text, without a line end.
  RawByteString GetAsString() const { return DoGetAsString(); }
  // Takes the command's operands from the stack; commands without operands take nothing.
  virtual void ReadFromStack(TPSStack& /*AStack*/) {}

 protected:
  virtual RawByteString DoGetAsString() const = 0;

 private:
  const TPostScriptCommand FPostScriptType;
};

class TPSObjectList {
 public:
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  TPSObjectWrapper* GetItem(int32_t AIndex) const { return FItems[static_cast<size_t>(AIndex)].get(); }
  void Add(std::unique_ptr<TPSObjectWrapper> ACommand) { FItems.push_back(std::move(ACommand)); }
  // Frees every command; HasError keeps its value.
  void ClearList() { FItems.clear(); }
  // Operands were left on the stack at the end of the parsed stream.
  bool GetHasError() const { return FHasError; }
  void SetHasError(bool Value) { FHasError = Value; }

  // Every command followed by LF.
  RawByteString GetAsString() const;
  void SaveToStream(TStream& AStream) const;
  void SaveToFile(const UnicodeString& AFileName) const;

  // A "BDC" with that tag whose property dictionary has that Type and Subtype.
  bool HasMarkedContentSequence(std::string_view ATagName, const UnicodeString& AType,
                                const UnicodeString& ASubType) const;
  // Removes what the matching sequences paint; answers how many were processed.
  int32_t DeleteMarkedContentSequence(std::string_view ATagName, const UnicodeString& AType,
                                      const UnicodeString& ASubType);

 private:
  bool GetNextSequence(int32_t AStart, std::string_view ATagName, const UnicodeString& AType,
                       const UnicodeString& ASubType, int32_t& ASequenceStart, int32_t& ASequenceEnd) const;
  int32_t DeleteNextSequence(int32_t AStart, int32_t AEnd);

  std::vector<std::unique_ptr<TPSObjectWrapper>> FItems;
  bool FHasError = false;
};

// The body of a literal string (without its parentheses) with its escapes resolved.
RawByteString PsWinAnsiDecode(std::string_view AText);
// "<...>" as hexadecimal digits; any other text as a literal string body.
RawByteString PsHexDecode(std::string_view AText);
// Trims blanks and control characters at both ends.
std::string_view PsTrim(std::string_view AText);

}  // namespace vl
