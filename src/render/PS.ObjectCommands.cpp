/*
 * Escapes and unescapes PDF names, and reads and writes the marked-content commands that carry a
 * tag. ReadFromStack moves the operands from the stack into the command, and DoGetAsString later
 * turns them back into content-stream text. A lone tag is handled as plain text, while a tag with
 * properties can go through the PDF tokenizer, whose failure is logged and leaves the operands on
 * the stack. Tags are held without their slash, which the writing side puts back.
 */
#include "render/PS.ObjectCommands.h"

#include <algorithm>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.Tokenizer.h"
#include "platform/KV_SysUtils.h"
#include "platform/PDF.Platform.h"

namespace vl {

namespace {

// The result -1 marks a character that is no hexadecimal digit; DecodeName tests for it before
// computing a code.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character comes in unsigned, so bytes from 128 up meet the >= 127 test instead of turning
// negative. AIsLeadingSlash tells only that the position is the first: a "(" there is still
// escaped.
bool NeedsNameEscape(unsigned char c, bool AIsLeadingSlash) {
  if (c <= 32 || c >= 127 || c == '#') return true;
  if (c == '/') return !AIsLeadingSlash;
  static constexpr std::string_view delimiters = "()<>[]{}%";
  return delimiters.find(static_cast<char>(c)) != std::string_view::npos;
}

// Strings holding an angle bracket are written in hexadecimal: the parser finds the end of a
// property dictionary by counting brackets, inside strings too.
void HexEncodeBracketStrings(TPdfBaseObject& AObject) {
  switch (AObject.GetObjectType()) {
    case TPdfObjectType::otString: {
      auto& text = static_cast<TPdfString&>(AObject);
      // Only the written form changes: in hexadecimal a "<" inside the text becomes 3C, so the
      // brackets left over are the balanced pair around the string.
      if (text.GetTextAsByteString().find_first_of("<>") != RawByteString::npos) text.SetIsHexEncoded(true);
      break;
    }
    case TPdfObjectType::otArray: {
      auto& array = static_cast<TPdfArray&>(AObject);
      for (int32_t i = 0; i < array.GetCount(); ++i)
        if (TPdfBaseObject* item = array.GetItem(i)) HexEncodeBracketStrings(*item);
      break;
    }
    case TPdfObjectType::otDictionary:
      for (const auto& [key, value] : static_cast<TPdfDictionary&>(AObject).GetDictionary())
        if (value) HexEncodeBracketStrings(*value);
      break;
    default:
      break;
  }
}

}  // namespace

RawByteString DecodeName(std::string_view AText) {
  RawByteString result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    // Both digits must lie inside the text, otherwise the "#" is copied as it is. In "/A#20B" they
    // give 2 * 16 + 0 = 32, a blank.
    if (AText[i] == '#' && i + 2 < AText.size() && HexValue(AText[i + 1]) >= 0 && HexValue(AText[i + 2]) >= 0) {
      result += static_cast<char>(HexValue(AText[i + 1]) * 16 + HexValue(AText[i + 2]));
      // Stepping over the digits keeps a decoded "#" from starting a new escape: "#2341" gives
      // "#41".
      i += 2;
    } else {
      result += AText[i];
    }
  }
  return result;
}

RawByteString EncodeName(std::string_view AText) {
  static constexpr char digits[] = "0123456789ABCDEF";
  RawByteString result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const auto c = static_cast<unsigned char>(AText[i]);
    if (!NeedsNameEscape(c, i == 0)) {
      result += static_cast<char>(c);
      continue;
    }
    result += '#';
    result += digits[c >> 4];
    result += digits[c & 15];
  }
  return result;
}

void TPSTagCommand::ReadFromStack(TPSStack& AStack) {
  FTagName = AStack.Pop();
  const size_t slash = FTagName.find('/');
  if (slash != RawByteString::npos) FTagName.erase(slash, 1);
}

TPSMarkedContentPropsCommand::TPSMarkedContentPropsCommand(TPostScriptCommand AKind,
                                                           TPdfObjectManager* APdfObjectManager)
    : TPSObjectWrapper(AKind), FPdfObjectManager(APdfObjectManager) {}

// Defined here, where TPdfBaseObject is a complete type, because the unique_ptr member has to
// delete it; the header only declares that class.
TPSMarkedContentPropsCommand::~TPSMarkedContentPropsCommand() = default;

void TPSMarkedContentPropsCommand::ReadFromStack(TPSStack& AStack) {
  // The tag below and the properties on top; what earlier commands left stays on the stack.
  const int32_t taken = std::min(2, AStack.GetCount());
  try {
    // Reads without popping, so that after an exception the message can still quote the operands.
    ReadOperands(AStack, taken);
  } catch (const std::exception& e) {
    const char16_t* message = GetPostScriptType() == TPostScriptCommand::psMarkedContentPropsBegin
                                  ? u"error parsing begin marked content sequence (BDC): %s (%s)"
                                  : u"Error parsing marked content point (DP): %s (%s)";
    PDFPlatform().DebugPrint(message, {ExceptionMessage(e), BytesToWide(OperandText(AStack, taken))});
    return;
  }
  for (int32_t i = 0; i < taken; ++i) AStack.Pop();
}

RawByteString TPSMarkedContentPropsCommand::OperandText(const TPSStack& AStack, int32_t ATaken) {
  RawByteString text;
  // The line ends keep neighbouring operands apart, so the tokenizer can't join two of them into
  // one token.
  for (int32_t i = AStack.GetCount() - ATaken; i < AStack.GetCount(); ++i) text += AStack.Get(i) + "\r\n";
  return text;
}

// A name without escapes and delimiters reads as its bytes; the tokenizer is kept for the rest.
bool TPSMarkedContentPropsCommand::IsPlainName(std::string_view AText) {
  if (AText.empty() || AText[0] != '/') return false;
  return std::all_of(AText.begin() + 1, AText.end(), [](char c) {
    // A byte above 127 fails whether char is signed or not: it is either negative or not below
    // 127.
    return c > ' ' && c < 127 && std::string_view("#%()/<>[]{}").find(c) == std::string_view::npos;
  });
}

void TPSMarkedContentPropsCommand::ReadOperands(const TPSStack& AStack, int32_t ATaken) {
  const int32_t count = AStack.GetCount();
  const bool plainTag = ATaken == 2 && IsPlainName(AStack.Get(count - 2));
  // With a plain tag the stream holds the properties alone; otherwise it holds the tag too, which
  // must then be loaded first.
  TMemoryStream stream(plainTag ? AStack.Get(count - 1) + "\r\n" : OperandText(AStack, ATaken));
  TPdfTokenizer tokenizer(&stream, nullptr, FPdfObjectManager, nullptr);
  if (plainTag) {
    FTagName = AStack.Get(count - 2).substr(1);
  } else {
    std::unique_ptr<TPdfBaseObject> first = tokenizer.LoadCurrentObject();
    // Without a first object the tag and the properties keep their earlier values, and the caller
    // still pops the operands.
    if (!first) return;
    if (first->GetObjectType() == TPdfObjectType::otName)
      FTagName = WideToBytes(static_cast<TPdfName&>(*first).GetName());
  }
  FTagProperties = tokenizer.LoadCurrentObject();
}

RawByteString TPSMarkedContentPropsCommand::DoGetAsString() const {
  RawByteString text = EncodeName("/" + FTagName) + " ";
  if (FTagProperties) {
    // The clone takes the switch to hexadecimal strings, so writing a command does not alter the
    // properties it holds.
    std::unique_ptr<TPdfBaseObject> written = FTagProperties->Clone();
    HexEncodeBracketStrings(*written);
    text += WideToBytes(written->GetAsString()) + " ";
  }
  return text + PsOperatorText(GetPostScriptType());
}

void TPSMarkedContentPointProps::SetTagProperties(std::unique_ptr<TPdfBaseObject> Value) {
  FTagProperties = std::move(Value);
}

}  // namespace vl
