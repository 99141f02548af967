/*
 * Turns the text operators of a content stream into objects that take their operands from the
 * stack in ReadFromStack, offer them through getters and setters, and write the operator text
 * again in DoGetAsString. Operators whose operands are plain numbers only fix a count and give
 * names to the slots of TPSNumbersCommand. Those that show one string share FText, and the array
 * operator keeps a list of number and string pairs. A fresh object holds defaults until
 * ReadFromStack has run.
 */
#pragma once
// The command objects of the text operators: text objects, text state, positioning and showing.
#include <memory>
#include <vector>

#include "render/PS.OperatorCommands.h"

namespace vl {

// A string operand text as bytes: a literal string with its escapes resolved, a hexadecimal
// string decoded.
RawByteString PsStringOperand(std::string_view AText);

// "BT" drops every operand left on the stack.
class TPSBeginText : public TPSOperatorOnlyCommand {
 public:
  TPSBeginText() : TPSOperatorOnlyCommand(TPostScriptCommand::psBeginText) {}
  void ReadFromStack(TPSStack& AStack) override { AStack.Clear(); }
};

class TPSEndText : public TPSOperatorOnlyCommand {
 public:
  TPSEndText() : TPSOperatorOnlyCommand(TPostScriptCommand::psEndText) {}
};

class TPSTextNewLine : public TPSOperatorOnlyCommand {
 public:
  TPSTextNewLine() : TPSOperatorOnlyCommand(TPostScriptCommand::psLineFeed) {}
};

// Like the four number commands after it, this one has a single operand, so slot 0 is the whole
// value.
class TPSCharacterSpacing : public TPSNumbersCommand {
 public:
  TPSCharacterSpacing() : TPSNumbersCommand(TPostScriptCommand::psCharacterSpacing, 1, 5) {}
  double GetCharacterSpacing() const { return GetValue(0); }
};

class TPSTextSetWordSpacing : public TPSNumbersCommand {
 public:
  TPSTextSetWordSpacing() : TPSNumbersCommand(TPostScriptCommand::psWordSpacing, 1, 5) {}
  double GetWordSpacing() const { return GetValue(0); }
};

class TPSTextSetScaling : public TPSNumbersCommand {
 public:
  TPSTextSetScaling() : TPSNumbersCommand(TPostScriptCommand::psHorizontalScaling, 1, 5) {}
  double GetHorizontalScaling() const { return GetValue(0); }
};

class TPSTextSetLeading : public TPSNumbersCommand {
 public:
  TPSTextSetLeading() : TPSNumbersCommand(TPostScriptCommand::psTextLeading, 1, 5) {}
  double GetTextLeading() const { return GetValue(0); }
};

class TPSTextSetRise : public TPSNumbersCommand {
 public:
  TPSTextSetRise() : TPSNumbersCommand(TPostScriptCommand::psTextRise, 1, 5) {}
  double GetTextRise() const { return GetValue(0); }
};

// Not a number command, since its first operand is a name; the size is 0 until operands are read.
class TPSTextSetFont : public TPSObjectWrapper {
 public:
  TPSTextSetFont() : TPSObjectWrapper(TPostScriptCommand::psFontNameSize) {}
  void ReadFromStack(TPSStack& AStack) override;
  // The resource name with its slash.
  const RawByteString& GetFontName() const { return FName; }
  double GetFontSize() const { return FSize; }

 protected:
  RawByteString DoGetAsString() const override;

 private:
  RawByteString FName;
  double FSize = 0;
};

class TPSTextSetRenderingMode : public TPSObjectWrapper {
 public:
  TPSTextSetRenderingMode() : TPSObjectWrapper(TPostScriptCommand::psTextRendering) {}
  void ReadFromStack(TPSStack& AStack) override;
  int32_t GetTextRendering() const { return FTextRendering; }

 protected:
  RawByteString DoGetAsString() const override { return std::to_string(FTextRendering) + " Tr"; }

 private:
  int32_t FTextRendering = 0;
};

// Common base of the two operators that move to a next line by an x and a y operand. Slot 0 is x
// and slot 1 is y, and the setters change the same slots the getters read.
class TPSOffsetCommand : public TPSNumbersCommand {
 public:
  explicit TPSOffsetCommand(TPostScriptCommand AKind) : TPSNumbersCommand(AKind, 2, 5) {}
  TPsPoint GetOffset() const { return {GetValue(0), GetValue(1)}; }
  double GetXValue() const { return GetValue(0); }
  void SetXValue(double Value) { SetValue(0, Value); }
  double GetYValue() const { return GetValue(1); }
  void SetYValue(double Value) { SetValue(1, Value); }
};

class TPSTextMovePosition : public TPSOffsetCommand {
 public:
  TPSTextMovePosition() : TPSOffsetCommand(TPostScriptCommand::psNextLine) {}
};

class TPSNextLineLeading : public TPSOffsetCommand {
 public:
  TPSNextLineLeading() : TPSOffsetCommand(TPostScriptCommand::psNextLineLeading) {}
};

// The six matrix numbers lie in slots 0 to 5 in operand order: 0 and 1 are the first row, 2 and 3
// the second, 4 and 5 the translation.
class TPSTextSetMatrix : public TPSNumbersCommand {
 public:
  TPSTextSetMatrix() : TPSNumbersCommand(TPostScriptCommand::psTextMatrix, 6, 5) {
    // Slots 0 and 3 are the diagonal, so a command built in code starts with unit scale instead of
    // a matrix that collapses the text.
    SetValue(0, 1);
    SetValue(3, 1);
  }
  TPsPoint GetFirstLine() const { return {GetValue(0), GetValue(1)}; }
  TPsPoint GetSecondLine() const { return {GetValue(2), GetValue(3)}; }
  TPsPoint GetOffset() const { return {GetValue(4), GetValue(5)}; }
  void Assign(const TPSTextSetMatrix& ASource) {
    for (int32_t i = 0; i < 6; ++i) SetValue(i, ASource.GetValue(i));
  }
};

// "Tj" and "'": the string is the top operand.
class TPSStringCommand : public TPSObjectWrapper {
 public:
  using TPSObjectWrapper::TPSObjectWrapper;
  // Takes one operand. A subclass with more operands has to override this and fill FText itself,
  // as the double-quote command does.
  void ReadFromStack(TPSStack& AStack) override { FText = PsStringOperand(AStack.Pop()); }
  const RawByteString& GetText() const { return FText; }
  void SetText(const RawByteString& Value) { FText = Value; }

 protected:
  RawByteString DoGetAsString() const override;
  RawByteString FText;
};

class TPSTextShowPosition : public TPSStringCommand {
 public:
  TPSTextShowPosition() : TPSStringCommand(TPostScriptCommand::psText) {}
};

class TPSTextNextLine : public TPSStringCommand {
 public:
  TPSTextNextLine() : TPSStringCommand(TPostScriptCommand::psTextNextLine) {}
};

// The double-quote operator: word spacing, character spacing, string.
class TPSTextNextLineShowSpacing : public TPSStringCommand {
 public:
  TPSTextNextLineShowSpacing() : TPSStringCommand(TPostScriptCommand::psTextSpacing) {}
  void ReadFromStack(TPSStack& AStack) override;
  double GetWordSpacing() const { return FWordSpacing; }
  double GetCharacterSpacing() const { return FCharacterSpacing; }

 protected:
  RawByteString DoGetAsString() const override;

 private:
  double FWordSpacing = 0;
  double FCharacterSpacing = 0;
};

// One element of a "TJ" array: the number before a string, and the string.
struct TPSTextItem {
  RawByteString Text;
  // Applies before Text; 0 when the array has no number there. Numbers in a row are held as their
  // sum.
  double GlyphOffset = 0;
};

class TPSTextExt : public TPSObjectWrapper {
 public:
  TPSTextExt() : TPSObjectWrapper(TPostScriptCommand::psTextExt) {}
  // Takes the texts down to the array's "[".
  void ReadFromStack(TPSStack& AStack) override;

  // Appends an empty item and returns its index, for the caller to fill through GetItem.
  int32_t Add();
  // AIndex must lie in 0 to GetCount(); GetCount() itself appends.
  void Insert(int32_t AIndex, TPSTextItem AItem);
  // AIndex must be below GetCount(); the items after it move down by one, so indexes held for them
  // change.
  void Delete(int32_t AIndex);
  void Clear() { FList.clear(); }
  // Copies the items of another "TJ" command; any other command changes nothing.
  void Assign(const TPSObjectWrapper& ASource);
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  // Raises for an index outside the list. The items live in the vector itself, so do not keep the
  // pointer across a call that adds, inserts, deletes or assigns items.
  const TPSTextItem* GetItem(int32_t AIndex) const { return &FList.at(static_cast<size_t>(AIndex)); }
  TPSTextItem* GetItem(int32_t AIndex) { return &FList.at(static_cast<size_t>(AIndex)); }

 protected:
  RawByteString DoGetAsString() const override;

 private:
  // Appends to the items already there; ReadFromStack does not empty the list first.
  void ReadElements(const TPSStack& AStack, int32_t AFirst);

  std::vector<TPSTextItem> FList;
};

}  // namespace vl
