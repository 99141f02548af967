/*
 * Takes the operands of the text operators off the parser's stack into command fields and writes
 * the commands back as content text. The font and spacing commands pop in reverse of the written
 * order, since the last operand lies on top, and DoGetAsString puts the operands back in written
 * order. Strings are held decoded: PsStringOperand resolves them on the way in and EncodeText
 * builds the literal form on the way out, so a hexadecimal operand comes back in parentheses.
 */
#include "render/PS.TextCommands.h"

#include <algorithm>

#include "platform/PDF.Platform.h"
#include "platform/PdfUtils.h"
#include "render/PS.Numbers.h"

namespace vl {

RawByteString PsStringOperand(std::string_view AText) {
  const std::string_view text = PsTrim(AText);
  if (text.empty()) return {};
  if (text[0] == '<') return PsHexDecode(text);
  // Cuts the first and last character, the parentheses, so "(AB)" hands on AB; a lone character
  // gives an empty string.
  return PsWinAnsiDecode(text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view());
}

void TPSTextSetFont::ReadFromStack(TPSStack& AStack) {
  FSize = PsStrToFloat(AStack.Pop());
  FName = AStack.Pop();
}

RawByteString TPSTextSetFont::DoGetAsString() const { return FName + " " + PsFloatToStr(FSize, 3) + " Tf"; }

void TPSTextSetRenderingMode::ReadFromStack(TPSStack& AStack) {
  int64_t value = 0;
  const bool isInteger = PsTryReadInteger(AStack.Pop(), value);
  // An operand that is no integer or does not fit 32 bits falls back to mode 0.
  FTextRendering = isInteger && value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

RawByteString TPSStringCommand::DoGetAsString() const {
  return "(" + EncodeText(FText) + ")" + PsOperatorText(GetPostScriptType());
}

void TPSTextNextLineShowSpacing::ReadFromStack(TPSStack& AStack) {
  FText = PsStringOperand(AStack.Pop());
  FCharacterSpacing = PsStrToFloat(AStack.Pop());
  FWordSpacing = PsStrToFloat(AStack.Pop());
}

RawByteString TPSTextNextLineShowSpacing::DoGetAsString() const {
  return PsFloatToStr(FWordSpacing, 5) + " " + PsFloatToStr(FCharacterSpacing, 5) + " (" + EncodeText(FText) +
         ") \"";
}

void TPSTextExt::ReadFromStack(TPSStack& AStack) {
  const int32_t open = AStack.FindFromTop("[");
  // The elements are read in place, in written order, and only then dropped together with the
  // bracket.
  ReadElements(AStack, open + 1);
  AStack.DropFrom(open);
}

namespace {
bool StartsNumber(char AFirst) { return (AFirst >= '0' && AFirst <= '9') || AFirst == '-' || AFirst == '.' || AFirst == '+'; }
}  // namespace

// The stack's texts from AFirst up are the array's elements.
void TPSTextExt::ReadElements(const TPSStack& AStack, int32_t AFirst) {
  const int32_t count = AStack.GetCount();
  FList.reserve(FList.size() + static_cast<size_t>(std::max(count - AFirst, 0)));
  for (int32_t i = AFirst; i < count; ++i) {
    const std::string_view text = PsTrim(AStack.Get(i));
    if (text.empty()) continue;
    const char first = text[0];
    if (first == '(' || first == '<') {
      FList.push_back({PsStringOperand(text), 0});
      continue;
    }
    if (!StartsNumber(first)) continue;
    // A number is paired with the string after it: "[(A) -20 -30 (B)]" yields {A, 0} and {B, -50}.
    // A number with no string after it still makes an item, with empty text.
    TPSTextItem item{{}, PsStrToFloat(text)};
    // Numbers in a row add up, as readers take them.
    while (i + 1 < count && !AStack.Get(i + 1).empty() && StartsNumber(AStack.Get(i + 1)[0]))
      item.GlyphOffset += PsStrToFloat(AStack.Get(++i));
    if (i + 1 < count) {
      const RawByteString& next = AStack.Get(++i);
      if (!next.empty() && (next[0] == '(' || next[0] == '<'))
        item.Text = PsStringOperand(next);
      else if (!next.empty() && next != "]")
        PDFPlatform().DebugPrint(u"parsing-error in TextExt: \"%s\"", {BytesToWide(next)});
    }
    FList.push_back(std::move(item));
  }
}

int32_t TPSTextExt::Add() {
  FList.emplace_back();
  return GetCount() - 1;
}

void TPSTextExt::Insert(int32_t AIndex, TPSTextItem AItem) {
  FList.insert(FList.begin() + AIndex, std::move(AItem));
}

void TPSTextExt::Delete(int32_t AIndex) { FList.erase(FList.begin() + AIndex); }

void TPSTextExt::Assign(const TPSObjectWrapper& ASource) {
  const auto* source = dynamic_cast<const TPSTextExt*>(&ASource);
  if (!source) return;
  FList = source->FList;
}

RawByteString TPSTextExt::DoGetAsString() const {
  RawByteString text = "[";
  for (size_t i = 0; i < FList.size(); ++i) {
    // Only a zero before the first string is left out; a zero between two strings is written.
    if (i > 0 || FList[i].GlyphOffset != 0) text += PsFloatToStr(FList[i].GlyphOffset, 3);
    text += "(" + EncodeText(FList[i].Text) + ")";
  }
  return text + "]TJ";
}

}  // namespace vl
