/*
 * Reads the bytes of a content stream in one pass, turns them into command objects and writes such
 * a list back as text. LoadFromStream hands the stream to a tokenizer, which pushes operands on a
 * stack until an operator turns up; the operator's command then reads its operands from that stack
 * and joins the parser's object list. Two roads share the position, the begun token and the string
 * and hex flags: a quick one for whole words and simple strings, and a byte-wise one for what the
 * quick one leaves. Inline image data is the exception, read straight from the stream at the
 * current position.
 */
#include "render/PS.Parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"
#include "platform/PdfProgress.h"
#include "render/PS.InlineImage.h"
#include "render/PS.ObjectCommands.h"
#include "render/PS.TextCommands.h"

namespace vl {

namespace {

using enum TPostScriptCommand;

struct TOperatorEntry {
  std::string_view Text;
  TPostScriptCommand Kind;
  // Consulted in ApplyNameRule alone, when a slash follows the operator directly; RunOperator does
  // not compare it with the stack.
  int32_t Operands;
  bool AtLeast;  // Operands or more
};

// The row count in the type has to follow the rows: too many rows do not compile, too few leave
// blank entries. Each kind except psBeginImage and psImageData also needs a case in CreateCommand.
// The order of the rows does not matter to the lookup.
constexpr std::array<TOperatorEntry, 73> OperatorTable{{
    {"\"", psTextSpacing, 3, false},        {"'", psTextNextLine, 1, false},
    {"B", psFillStroke, 0, false},          {"B*", psFillEvenOddStroke, 0, false},
    {"BDC", psMarkedContentPropsBegin, 2, false}, {"BI", psBeginImage, 0, false},
    {"BMC", psMarkedContentBegin, 1, false}, {"BT", psBeginText, 0, false},
    {"BX", psBeginCompatibilitySection, 0, false}, {"CS", psColorSpaceStroking, 1, false},
    {"DP", psMarkedContentPointProps, 2, false}, {"Do", psInvokeXObject, 1, false},
    {"EMC", psMarkedContentEnd, 0, false},  {"ET", psEndText, 0, false},
    {"EX", psEndCompatibilitySection, 0, false}, {"F", psFillObsolete, 0, false},
    {"G", psGrayStroke, 1, false},          {"ID", psImageData, 0, false},
    {"J", psLineCap, 1, false},             {"K", psCmykColorStroke, 4, false},
    {"M", psMiterLimit, 1, false},          {"MP", psMarkedContentPoint, 1, false},
    {"PS", psInlineObject, 0, false},       {"Q", psGraphicStateRestore, 0, false},
    {"RG", psRgbColorStroke, 3, false},     {"S", psStroke, 0, false},
    {"SC", psColorStroking, 1, true},       {"SCN", psColorStrokingICC, 1, true},
    {"T*", psLineFeed, 0, false},           {"TD", psNextLineLeading, 2, false},
    {"TJ", psTextExt, 1, true},             {"TL", psTextLeading, 1, false},
    {"Tc", psCharacterSpacing, 1, false},   {"Td", psNextLine, 2, false},
    {"Tf", psFontNameSize, 2, false},       {"Tj", psText, 1, false},
    {"Tm", psTextMatrix, 6, false},         {"Tr", psTextRendering, 1, false},
    {"Ts", psTextRise, 1, false},           {"Tw", psWordSpacing, 1, false},
    {"Tz", psHorizontalScaling, 1, false},  {"W", psClip, 0, false},
    {"W*", psClipEvenOdd, 0, false},        {"b", psCloseFillStroke, 0, false},
    {"b*", psCloseFillEvenOddStroke, 0, false}, {"c", psCurveFromTo, 6, false},
    {"cm", psTransformMatrix, 6, false},    {"cs", psColorSpaceNonStroking, 1, false},
    {"d", psDash_, 2, false},               {"d0", psCharWidthType3, 2, false},
    {"d1", psSetCacheDeviceType3, 6, false}, {"f", psFill, 0, false},
    {"f*", psFillEvenOdd, 0, false},        {"g", psGrayFill, 1, false},
    {"gs", psGraphicState, 1, false},       {"h", psClosePath, 0, false},
    {"i", psFlat, 1, false},                {"j", psLineJoin, 1, false},
    {"k", psCmykColorFill, 4, false},       {"l", psLineTo, 2, false},
    {"m", psMoveTo, 2, false},              {"n", psNewPath, 0, false},
    {"q", psGraphicStateSave, 0, false},    {"re", psRectangle, 4, false},
    {"rg", psRgbColorFill, 3, false},       {"ri", psRenderingIntent, 1, false},
    {"s", psCloseStroke, 0, false},         {"sc", psColorNonStroking, 1, true},
    {"scn", psColorNonStrokingICC, 1, true}, {"sh", psSmoothShading, 1, false},
    {"v", psCurveTo, 4, false},             {"w", psLineWidth, 1, false},
    {"y", psCurveFrom, 4, false},
}};

// Operators are one to three bytes; their bytes and length packed into a number key a table of 256
// slots with linear probing, built at compile time, whose slots hold the keys themselves.
constexpr uint32_t OperatorKey(std::string_view AText) {
  // The length goes into the top byte, so "BT" gives 0x02005442: length 2, then 'T' (0x54) and 'B'
  // (0x42). A fourth character would be shifted into the length's place, so callers keep to three.
  uint32_t key = static_cast<uint32_t>(AText.size()) << 24;
  // The cast through uint8_t keeps a byte above 0x7F from being sign-extended over the other bytes
  // where char is signed.
  for (size_t i = 0; i < AText.size(); ++i) key |= static_cast<uint32_t>(static_cast<uint8_t>(AText[i])) << (8 * i);
  return key;
}

// The product wraps modulo 2^32 and its top eight bits remain, which gives 0 to 255 and needs no
// further modulo. A slot table of another size needs another shift.
constexpr size_t OperatorSlot(uint32_t AKey) { return (AKey * 2654435761u) >> 24; }

struct TOperatorSlot {
  uint32_t Key = 0;
  // Index into OperatorTable; -1 marks a free slot and ends a search. An int8_t reaches 127, which
  // bounds the size of the table.
  int8_t Entry = -1;
};

constexpr std::array<TOperatorSlot, 256> BuildOperatorSlots() {
  std::array<TOperatorSlot, 256> slots{};
  for (size_t i = 0; i < OperatorTable.size(); ++i) {
    const uint32_t key = OperatorKey(OperatorTable[i].Text);
    // A key whose slot is taken moves on to the next free one, wrapping from 255 to 0. With 73
    // entries in 256 slots a free one always turns up, both here and in FindOperator.
    size_t at = OperatorSlot(key);
    while (slots[at].Entry >= 0) at = (at + 1) % slots.size();
    slots[at] = {key, static_cast<int8_t>(i)};
  }
  return slots;
}

constexpr std::array<TOperatorSlot, 256> OperatorSlots = BuildOperatorSlots();

const TOperatorEntry* FindOperator(std::string_view AText) {
  if (AText.empty() || AText.size() > 3) return nullptr;
  const uint32_t key = OperatorKey(AText);
  // The search may stop at the first free slot because building filled the slots by the same
  // steps. Equal keys mean equal text, as length and bytes are all in the key.
  for (size_t at = OperatorSlot(key); OperatorSlots[at].Entry >= 0; at = (at + 1) % OperatorSlots.size())
    if (OperatorSlots[at].Key == key) return &OperatorTable[static_cast<size_t>(OperatorSlots[at].Entry)];
  return nullptr;
}

// A token that begins like this skips the operator lookup; no row of the table starts with these
// characters. Other operands, such as .5 or true, go through the lookup, miss and become operands
// too.
bool StartsOperand(char c) { return (c >= '0' && c <= '9') || c == '/' || c == '-'; }

// The white space that ends a token; form feeds and NUL bytes belong to tokens.
bool EndsToken(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::unique_ptr<TPSObjectWrapper> CreateCommand(TPostScriptCommand AKind, int32_t AArgumentCount,
                                                TPdfObjectManager* AObjectManager) {
  // The two inline image operators have no case and would give null, but RunOperator handles them
  // before it gets here. It calls through the result unchecked, so a new operator needs its case.
  switch (AKind) {
    case psTextSpacing: return std::make_unique<TPSTextNextLineShowSpacing>();
    case psTextNextLine: return std::make_unique<TPSTextNextLine>();
    case psFillStroke: return std::make_unique<TPSFillStroke>();
    case psFillEvenOddStroke: return std::make_unique<TPSEOFillStrokeEvenOdd>();
    case psMarkedContentPropsBegin: return std::make_unique<TPSMarkedContentPropBegin>(AObjectManager);
    case psMarkedContentBegin: return std::make_unique<TPSMarkedContentBegin>();
    case psBeginText: return std::make_unique<TPSBeginText>();
    case psBeginCompatibilitySection: return std::make_unique<TPSBeginCompatibilitySection>();
    // One class serves both operators, and the kind passed along tells stroking from non-stroking.
    case psColorSpaceStroking:
    case psColorSpaceNonStroking: return std::make_unique<TPSSetColorSpace>(AKind);
    case psMarkedContentPointProps: return std::make_unique<TPSMarkedContentPointProps>();
    case psInvokeXObject: return std::make_unique<TPSInvokeXObject>();
    case psMarkedContentEnd: return std::make_unique<TPSMarkedContentEnd>();
    case psEndText: return std::make_unique<TPSEndText>();
    case psEndCompatibilitySection: return std::make_unique<TPSEndCompatibilitySection>();
    case psFillObsolete: return std::make_unique<TPSFillObsolete>();
    case psGrayStroke: return std::make_unique<TPSSetGrayStroking>();
    case psLineCap: return std::make_unique<TPSSetLineCapStyle>();
    case psCmykColorStroke: return std::make_unique<TPSSetCMYKStroking>();
    case psMiterLimit: return std::make_unique<TPSMiterLimit>();
    case psMarkedContentPoint: return std::make_unique<TPSMarkedContentPoint>();
    case psInlineObject: return std::make_unique<TPSInlineObject>();
    case psGraphicStateRestore: return std::make_unique<TPSGraphicStateRestore>();
    case psRgbColorStroke: return std::make_unique<TPSSetRGBStroking>();
    case psStroke: return std::make_unique<TPSStrokePath>();
    // The number of colour components varies, so the command is told how many operands came before
    // it.
    case psColorStroking:
    case psColorNonStroking: return std::make_unique<TPSSetCIEBasedColor>(AKind, AArgumentCount);
    case psColorStrokingICC:
    case psColorNonStrokingICC: return std::make_unique<TPSSetICCBasedColor>(AKind, AArgumentCount);
    case psLineFeed: return std::make_unique<TPSTextNewLine>();
    case psNextLineLeading: return std::make_unique<TPSNextLineLeading>();
    case psTextExt: return std::make_unique<TPSTextExt>();
    case psTextLeading: return std::make_unique<TPSTextSetLeading>();
    case psCharacterSpacing: return std::make_unique<TPSCharacterSpacing>();
    case psNextLine: return std::make_unique<TPSTextMovePosition>();
    case psFontNameSize: return std::make_unique<TPSTextSetFont>();
    case psText: return std::make_unique<TPSTextShowPosition>();
    case psTextMatrix: return std::make_unique<TPSTextSetMatrix>();
    case psTextRendering: return std::make_unique<TPSTextSetRenderingMode>();
    case psTextRise: return std::make_unique<TPSTextSetRise>();
    case psWordSpacing: return std::make_unique<TPSTextSetWordSpacing>();
    case psHorizontalScaling: return std::make_unique<TPSTextSetScaling>();
    case psClip: return std::make_unique<TPSSetClipPath>();
    case psClipEvenOdd: return std::make_unique<TPSSetClipPathEvenOdd>();
    case psCloseFillStroke: return std::make_unique<TPSClosepathFillStroke>();
    case psCloseFillEvenOddStroke: return std::make_unique<TPSCloseFillEvenOddStroke>();
    case psCurveFromTo: return std::make_unique<TPSCurveToFinal>();
    case psTransformMatrix: return std::make_unique<TPSConcatCTM>();
    case psDash_: return std::make_unique<TPSSetDash>();
    case psCharWidthType3: return std::make_unique<TPSSetCharWidthType3>();
    case psSetCacheDeviceType3: return std::make_unique<TPSSetGlypWidthType3>();
    case psFill: return std::make_unique<TPSFill>();
    case psFillEvenOdd: return std::make_unique<TPSFillEvenOdd>();
    case psGrayFill: return std::make_unique<TPSGrayFill>();
    case psGraphicState: return std::make_unique<TPSSetGraphicStateParam>();
    case psClosePath: return std::make_unique<TPSCloseSubPath>();
    case psFlat: return std::make_unique<TPSSetFlatness>();
    case psLineJoin: return std::make_unique<TPSSetLineJoinStyle>();
    case psCmykColorFill: return std::make_unique<TPSSetCMYKNonStroking>();
    case psLineTo: return std::make_unique<TPSLineTo>();
    case psMoveTo: return std::make_unique<TPSMoveTo>();
    case psNewPath: return std::make_unique<TPSEndPathNoFillAndStroke>();
    case psGraphicStateSave: return std::make_unique<TPSGraphicStateSave>();
    case psRectangle: return std::make_unique<TPSAppendRectangleToPath>();
    case psRgbColorFill: return std::make_unique<TPSSetRGBNonStroking>();
    case psRenderingIntent: return std::make_unique<TPSSetColorRenderingIntent>();
    case psCloseStroke: return std::make_unique<TPSStrokePathClose>();
    case psSmoothShading: return std::make_unique<TPSPaintFill>();
    case psCurveTo: return std::make_unique<TPSCurveToInitial>();
    case psLineWidth: return std::make_unique<TPSSetLineWidth>();
    case psCurveFrom: return std::make_unique<TPSCurveFrom>();
    default: return nullptr;
  }
}

// The body between its brackets, built in one buffer.
RawByteString Enclosed(std::string_view AOpen, std::string_view ABody, char AClose) {
  RawByteString text;
  text.reserve(AOpen.size() + ABody.size() + 1);
  text.append(AOpen).append(ABody).push_back(AClose);
  return text;
}

}  // namespace

// One pass over the bytes of a content stream.
class TContentTokenizer {
 public:
  // Takes a view of the stream's memory and no copy, so the stream must outlive the tokenizer and
  // its buffer must not change during Run.
  TContentTokenizer(TPostScriptParser& AParser, TMemoryStream& AStream)
      : FParser(AParser), FStream(AStream), FData(AStream.Data()) {}

  // Stops early when the progress channel reports an abort.
  void Run();

 private:
  // Outside strings and with no token begun, the usual tokens are taken straight from the data: words
  // and names with the white space or bracket after them, strings without parentheses or escapes
  // inside, white space and brackets. Anything else is left to the byte-wise road, a token that runs on
  // begun. False on an abort.
  bool TakePlainTokens();
  // Taken: the token is done and the quick road goes on. Left: a token or string has begun, or the
  // word's end needs a closer look, and the byte-wise loop in Run continues from FPos. Aborted:
  // the progress channel asked to stop.
  enum class TFastStep { Taken, Left, Aborted };
  // Inlined into the loop above: most tokens pass here, and a call of its own would cost them a frame.
  [[gnu::always_inline]] inline TFastStep TakeWord(size_t AStart);
  // After the opening parenthesis, which has been passed.
  TFastStep TakeLiteral(size_t AOpen);
  TFastStep BeginLiteral();
  // Steps onto the position, telling the progress channel at its points; false on an abort.
  bool Reached(size_t APos);
  void Dispatch(char b);
  void DispatchInLiteral(char b);
  void BeginAngle();
  void ReadDictionary();
  void ApplyNameRule();
  void ReadComment();
  void EndToken();
  // A token as a command's operator or as an operand on the stack. Inlined, and the command kept out
  // of line, so that an operand costs no call.
  [[gnu::always_inline]] inline void TakeToken(std::string_view AToken);
  [[gnu::noinline]] void RunOperator(const TOperatorEntry& AEntry);
  bool ReportProgress();

  // The parser's private members are reached through its friend declaration, which names this
  // class in namespace vl; moved into an unnamed namespace, the class would lose that access.
  TPostScriptParser& FParser;
  TMemoryStream& FStream;
  const std::string_view FData;
  // The next unread byte. Besides the ordinary steps, the ID operator moves it past the image
  // data.
  size_t FPos = 0;
  // The bytes of an unfinished word, or the inside of an open string or hex string without its
  // outer brackets. The quick road is taken only while it is empty.
  RawByteString FToken;
  TPSStack FStack;
  // Operands pushed by TakeToken since the last operator. Strings, dictionaries, brackets and a
  // word right before ']' go straight to the stack and are not counted.
  int32_t FNumArguments = 0;
  bool FDroppedCommand = false;
  // Open parentheses of the current string, its own included.
  int32_t FDepth = 0;
  // The byte handled last. BeginAngle needs it to tell "<<" from a '<' that comes later in a hex
  // string.
  char FPrevious = 0;
  bool FInLiteral = false;
  // Set by a single '<', and so also for the moment between the two brackets of "<<".
  bool FInHex = false;
  bool FEscape = false;
  // True from BI to ID, while each slash starts a new token in ApplyNameRule.
  bool FInImageDictionary = false;
};

bool TContentTokenizer::ReportProgress() {
  IPdfProgress* progress = FParser.FProgress.get();
  // Without a channel nobody can abort, so the parse simply goes on.
  if (!progress) return true;
  // Position 65536 of 131072 bytes is reported as 50. The division is sound because this runs only
  // after a step onto a byte, when the data cannot be empty.
  progress->RaiseProgressDetailEvent(
      static_cast<int32_t>(std::nearbyint(static_cast<double>(FPos) / static_cast<double>(FData.size()) * 100)));
  return !progress->GetAborted();
}

// Bytes that only extend the current token: outside strings all but white space and delimiters, inside
// strings all but parentheses and the backslash.
constexpr std::array<bool, 256> TokenBytes(std::string_view AStops) {
  std::array<bool, 256> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = AStops.find(static_cast<char>(i)) == std::string_view::npos;
  return bytes;
}
constexpr std::array<bool, 256> kPlainBytes = TokenBytes(" \t\n\r%([]<>/");
constexpr std::array<bool, 256> kLiteralBytes = TokenBytes("()\\");

namespace {

// The progress channel hears of every 64 KiB the tokenizer steps onto.
constexpr size_t kProgressStep = 65536;
bool AtProgressPoint(size_t APos) { return APos % kProgressStep == 0; }
// Where the run of such bytes from AFrom on ends, looked at up to the next progress point. Inlined:
// it is the inner loop of every token.
[[gnu::always_inline]] inline size_t RunEnd(std::string_view AData, const std::array<bool, 256>& ABytes, size_t AFrom) {
  const size_t size = AData.size();
  if (AFrom == size || !ABytes[static_cast<uint8_t>(AData[AFrom])]) return AFrom;
  // Stopping at the next progress point lets the caller report there. From 100 the limit is 65536;
  // from 65535 it is 131072, because the caller already reports 65536 when it steps past the first
  // byte. A longer run is then taken in several pieces.
  const size_t limit = std::min(size, ((AFrom + 1) / kProgressStep + 1) * kProgressStep);
  size_t end = AFrom + 1;
  while (end < limit && ABytes[static_cast<uint8_t>(AData[end])]) ++end;
  return end;
}

// What a word takes with it when it stands against it.
bool TakenAfterWord(char c) { return EndsToken(c) || c == '(' || c == '[' || c == ']'; }

}  // namespace

void TContentTokenizer::Run() {
  while (FPos < FData.size()) {
    // The quick road assumes no state is pending; entered inside a string or with a begun token,
    // it would cut that token in two.
    if (!FInLiteral && !FInHex && FToken.empty()) {
      if (!TakePlainTokens()) return;
      if (FPos == FData.size()) break;
    }
    const char b = FData[FPos++];
    if (AtProgressPoint(FPos) && !ReportProgress()) return;
    const std::array<bool, 256>& run = FInLiteral ? kLiteralBytes : kPlainBytes;
    if (run[static_cast<uint8_t>(b)]) {
      // The token takes the whole run at once.
      const size_t start = FPos - 1;
      FPos = RunEnd(FData, run, start);
      const std::string_view bytes = FData.substr(start, FPos - start);
      if (FInLiteral && bytes.find_first_not_of('<') != std::string_view::npos) FEscape = false;
      FPrevious = bytes.back();
      // The first byte's step was checked above, so only a longer run can end on a further
      // progress point.
      if (FPos > start + 1 && AtProgressPoint(FPos) && !ReportProgress()) return;
      FToken += bytes;
      continue;
    }
    Dispatch(b);
    FPrevious = b;
  }
  // A last word with nothing after it is still in FToken; a closing "Q" at the very end of the
  // data runs here.
  EndToken();
  // Operands that no command has read, or a command that was dropped, mark the list as faulty. An
  // abort returns before this point.
  FParser.FObjectList.SetHasError(!FStack.IsEmpty() || FDroppedCommand);
}

bool TContentTokenizer::Reached(size_t APos) {
  // Set before the report, which works out its percentage from FPos.
  FPos = APos;
  return !AtProgressPoint(APos) || ReportProgress();
}

bool TContentTokenizer::TakePlainTokens() {
  for (TFastStep step = TFastStep::Taken; step == TFastStep::Taken && FPos < FData.size();) {
    const size_t start = FPos;
    const char first = FData[start];
    if (EndsToken(first) || first == '[' || first == ']') {
      if (!Reached(start + 1)) return false;
      if (first == '[') FStack.Push("[");
      if (first == ']') FStack.Push("]");
      if (first != '[') FEscape = false;
      FPrevious = first;
      continue;
    }
    if (first == '(') {
      if (!Reached(start + 1)) return false;
      step = TakeLiteral(start);
    } else if (first == '/' || kPlainBytes[static_cast<uint8_t>(first)]) {
      step = TakeWord(start);
    } else {
      // With no token begun, the bytes that arrive here are '%', '<' and '>'.
      return true;
    }
    if (step == TFastStep::Aborted) return false;
  }
  return true;
}

TContentTokenizer::TFastStep TContentTokenizer::TakeWord(size_t AStart) {
  // The slash of a name is itself a stop byte, so the run has to begin behind it; a slash with
  // nothing after it is still a word.
  const size_t runStart = FData[AStart] == '/' ? AStart + 1 : AStart;
  const size_t end = RunEnd(FData, kPlainBytes, runStart);
  // These steps are split so that no progress point is jumped over: RunEnd stops at the next one,
  // so checking the first byte and the end of the run is enough.
  if (runStart > AStart && !Reached(AStart + 1)) return TFastStep::Aborted;
  if (end > runStart && !Reached(runStart + 1)) return TFastStep::Aborted;
  if (end > runStart + 1 && !Reached(end)) return TFastStep::Aborted;
  const std::string_view word = FData.substr(AStart, end - AStart);
  // The word may go on after a progress point, or a byte such as '/' follows that needs
  // ApplyNameRule. It becomes the begun token, and Run finishes it.
  if (end == FData.size() || !TakenAfterWord(FData[end])) {
    FPrevious = word.back();
    FToken.assign(word);
    return TFastStep::Left;
  }
  const char stop = FData[end];
  // The stop byte must be passed before TakeToken runs: after ID, FPos is taken as the first byte
  // of the image data, and the white space behind ID does not belong to it.
  if (!Reached(end + 1)) return TFastStep::Aborted;
  FPrevious = stop;
  FEscape = false;
  if (stop == ']') {
    // A word right before ']' is an array element and is not looked up as an operator. The ']'
    // case in Dispatch does the same.
    FStack.PushCopy(word);
    FStack.Push("]");
    return TFastStep::Taken;
  }
  TakeToken(word);
  if (stop == '[') FStack.Push("[");
  // An inline image moves on past its data, where the string begins as it stands.
  if (stop == '(') return FPos == end + 1 ? TakeLiteral(end) : BeginLiteral();
  return TFastStep::Taken;
}

TContentTokenizer::TFastStep TContentTokenizer::TakeLiteral(size_t AOpen) {
  const size_t end = RunEnd(FData, kLiteralBytes, AOpen + 1);
  // A nested parenthesis, a backslash, a progress point or the end of the data stops the run
  // early. Nothing has been consumed beyond the opening parenthesis, so the byte-wise road starts
  // with the first byte inside.
  if (end == FData.size() || FData[end] != ')') return BeginLiteral();
  if (end > AOpen + 1 && !Reached(AOpen + 2)) return TFastStep::Aborted;
  if (end > AOpen + 2 && !Reached(end)) return TFastStep::Aborted;
  if (!Reached(end + 1)) return TFastStep::Aborted;
  // The view covers both parentheses, so "(Hi)" is stored in the same form that Enclosed builds on
  // the byte-wise road.
  FStack.PushCopy(FData.substr(AOpen, end + 1 - AOpen));
  FPrevious = ')';
  return TFastStep::Taken;
}

TContentTokenizer::TFastStep TContentTokenizer::BeginLiteral() {
  FDepth = 1;
  FInLiteral = true;
  FPrevious = '(';
  return TFastStep::Left;
}

void TContentTokenizer::DispatchInLiteral(char b) {
  switch (b) {
    case '(':
      // Inner parentheses are kept in the token. In "(a(b)c)" the depth goes 1, 2, 1, 0, and only
      // the last ')' ends the string, with "a(b)c" collected.
      if (!FEscape) ++FDepth;
      FEscape = false;
      FToken += b;
      return;
    case ')':
      if (FEscape) {
        FEscape = false;
        FToken += b;
        return;
      }
      if (--FDepth > 0) {
        FToken += b;
        return;
      }
      FStack.Push(Enclosed("(", FToken, ')'));
      FToken.clear();
      FInLiteral = false;
      return;
    case '\\':
      // Toggled, not set: in "(a\\)" the second backslash cancels the first, so the ')' after it
      // closes the string. Escapes stay in the token undecoded.
      FEscape = !FEscape;
      FToken += b;
      return;
    case '<':
      FToken += b;
      return;
    default:
      FEscape = false;
      FToken += b;
  }
}

void TContentTokenizer::Dispatch(char b) {
  if (FInLiteral) return DispatchInLiteral(b);
  switch (b) {
    case ' ': case '\t': case '\n': case '\r':
      // Inside a hex string white space is left out and ends nothing, so "<48 65>" is pushed as
      // "<4865>".
      if (!FInHex) EndToken();
      return;
    case '%':
      return ReadComment();
    case '(':
      if (!FToken.empty()) EndToken();
      FDepth = 1;
      FInLiteral = true;
      return;
    case '[':
      if (!FToken.empty()) EndToken();
      FStack.Push("[");
      return;
    case ']':
      if (!FToken.empty()) FStack.Push(std::move(FToken));
      // A moved-from string has unspecified content, and Run relies on an empty FToken to return
      // to the quick road.
      FToken.clear();
      FStack.Push("]");
      FEscape = false;
      return;
    case '<':
      return BeginAngle();
    case '>':
      if (FInHex) {
        FStack.Push(Enclosed("<", FToken, '>'));
        FToken.clear();
        FInHex = false;
      } else {
        FToken += b;
      }
      FEscape = false;
      return;
    case '/':
      ApplyNameRule();
      FToken += b;
      return;
    default:
      FToken += b;
  }
}

void TContentTokenizer::BeginAngle() {
  // Only a second '<' directly behind the first opens a dictionary. At that moment FInHex is set
  // and nothing has been collected yet.
  if (FInHex && FPrevious == '<' && FToken.empty()) return ReadDictionary();
  EndToken();
  FInHex = true;
}

void TContentTokenizer::ReadDictionary() {
  // Both opening brackets are already consumed. For "<</A 1>>" the count falls to 0 at the last
  // '>', "/A 1>" is collected, and the brackets added below restore the full text. Nested
  // dictionaries and hex strings balance themselves out.
  int32_t depth = 2;
  const size_t start = FPos;
  while (FPos < FData.size()) {
    const char b = FData[FPos];
    if (b == '<') ++depth;
    if (b == '>' && --depth == 0) break;
    ++FPos;
  }
  const std::string_view collected = FData.substr(start, FPos - start);
  if (FPos < FData.size()) ++FPos;
  FStack.Push(Enclosed("<<", collected, '>'));
  FInHex = false;
}

void TContentTokenizer::ApplyNameRule() {
  if (FInHex) return;
  // Image dictionaries are often written without spaces: in "/W 8/H 8" the slash ends the 8, so
  // that key and value reach the stack as separate items.
  if (FInImageDictionary) return EndToken();
  if (FToken.empty() || StartsOperand(FToken[0])) return;
  const TOperatorEntry* entry = FindOperator(FToken);
  if (!entry) return;
  const int32_t count = FStack.GetCount();
  // An operator written against a name, as in "q/GS0 gs", is run only when the stack holds what
  // the table asks for; q needs 0 items, so an empty stack lets it run. Otherwise the slash joins
  // the token.
  if (count == entry->Operands || (entry->AtLeast && count > entry->Operands)) EndToken();
}

void TContentTokenizer::ReadComment() {
  const size_t lineEnd = FData.find('\n', FPos);
  // A comment without a line feed runs to the end of the data and leaves no command.
  if (lineEnd == std::string_view::npos) {
    FPos = FData.size();
    return;
  }
  const std::string_view bytes = FData.substr(FPos, lineEnd - FPos);
  FPos = lineEnd + 1;
  if (bytes.empty()) return;
  auto properties = std::make_unique<TPdfDictionary>();
  properties->Add(u"Content", std::make_unique<TPdfString>(Trim(Win1252ToString(bytes))));
  // The text is kept as a marked-content point, so it holds its place among the commands and is
  // written out with them. Operands already on the stack stay there for the next operator.
  auto comment = std::make_unique<TPSMarkedContentPointProps>();
  comment->SetTagName("PSComment");
  comment->SetTagProperties(std::move(properties));
  FParser.FObjectList.Add(std::move(comment));
}

void TContentTokenizer::EndToken() {
  FEscape = false;
  if (FToken.empty()) return;
  TakeToken(FToken);
  FToken.clear();
}

namespace {
bool IsColourOperator(TPostScriptCommand AKind) {
  using enum TPostScriptCommand;
  return AKind == psColorStroking || AKind == psColorNonStroking || AKind == psColorStrokingICC ||
         AKind == psColorNonStrokingICC;
}
}  // namespace

void TContentTokenizer::TakeToken(std::string_view AToken) {
  // TakeWord and EndToken pass no empty token, so the first character can be read unchecked.
  const TOperatorEntry* entry = StartsOperand(AToken[0]) ? nullptr : FindOperator(AToken);
  if (!entry) {
    FStack.PushCopy(AToken);
    ++FNumArguments;
    return;
  }
  RunOperator(*entry);
  // Reset only after the operator has run, since RunOperator uses the count for colour operators
  // and for dropping operands.
  FNumArguments = 0;
}

void TContentTokenizer::RunOperator(const TOperatorEntry& AEntry) {
  if (AEntry.Kind == psBeginImage) {
    FInImageDictionary = true;
    return;
  }
  if (AEntry.Kind == psImageData) {
    FInImageDictionary = false;
    auto image = std::make_unique<TPSInLineImage>(FParser.FPdfObjectManager, FParser.FPdfFontManager);
    // The entries pushed since BI are taken off the stack first; then the stream is set to FPos,
    // the image reads its data, and FPos follows the stream. Without that last step the image
    // bytes would be parsed as tokens.
    image->ReadFromStack(FStack);
    FStream.SetPosition(static_cast<int64_t>(FPos));
    image->LoadImage(FStream);
    FPos = static_cast<size_t>(FStream.GetPosition());
    FParser.FObjectList.Add(std::move(image));
    return;
  }
  // A colour operator without operands sets nothing and is written as nothing: it is dropped here
  // already, so that reading and writing agree.
  if (FNumArguments == 0 && IsColourOperator(AEntry.Kind)) return;
  std::unique_ptr<TPSObjectWrapper> command = CreateCommand(AEntry.Kind, FNumArguments, FParser.FPdfObjectManager);
  // Worked out before ReadFromStack can change the stack; after a failed read the count would no
  // longer lead to the first operand.
  const int32_t firstOperand = FStack.GetCount() - FNumArguments;
  try {
    command->ReadFromStack(FStack);
  } catch (const Exception&) {
    // An operand that cannot be read (a number of more digits than any reader takes) drops its
    // operator with all its operands; the rest of the page stays.
    FStack.DropFrom(firstOperand);
    FDroppedCommand = true;
    return;
  }
  FParser.FObjectList.Add(std::move(command));
}

// The object manager is held as a plain pointer that the parser does not delete, so it must
// outlive the parsing. A progress object is there from the start, but SetProgress may replace it
// with null, which is why its uses are guarded.
TPostScriptParser::TPostScriptParser(TPdfObjectManager* APdfObjectManager,
                                     std::shared_ptr<IFontManager> APdfFontManager)
    : FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(std::move(APdfFontManager)),
      FProgress(std::make_shared<TPdfProgressObject>()) {}

TPostScriptParser::~TPostScriptParser() = default;

void TPostScriptParser::Clear() {
  FObjectList.ClearList();
  FObjectList.SetHasError(false);
}

void TPostScriptParser::LoadFromStream(TMemoryStream& AStream) {
  Clear();
  if (FProgress) FProgress->RaiseStatusDetailEvent(u"Postscript wird gelesen....");
  // Runs on success and on failure alike, so the channel does not keep showing a stale status. The
  // list is emptied only on an abort; after an exception the commands read so far remain.
  auto finish = [this] {
    if (!FProgress) return;
    if (FProgress->GetAborted()) Clear();
    FProgress->RaiseStatusDetailEvent(u"");
    FProgress->RaiseProgressDetailEvent(0);
  };
  try {
    TContentTokenizer(*this, AStream).Run();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TPostScriptParser::LoadFromFile(const UnicodeString& AFileName) {
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  TMemoryStream memory;
  // The tokenizer needs the whole content as one block of memory, so the file is loaded completely
  // before parsing.
  memory.LoadFromStream(file);
  LoadFromStream(memory);
}

// The text is built anew from the commands, so the white space and line layout of the source are
// not kept.
void TPostScriptParser::SaveToStream(TStream& AStream) const {
  const char* lineEnd = FDebugOutput ? "\r\n" : "\n";
  for (int32_t i = 0; i < FObjectList.GetCount(); ++i)
    AStream.WriteString(FObjectList.GetItem(i)->GetAsString() + lineEnd);
}

void TPostScriptParser::SaveToFile(const UnicodeString& AFileName) const {
  TFileStream file(AFileName, TFileMode::fmCreate);
  SaveToStream(file);
}

}  // namespace vl
