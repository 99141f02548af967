/*
 * Declares what carries a parsed glyph over to Type 2 bytes. Stems are gathered in two lists,
 * horizontal and vertical, where an entry notes in a bit set which hint groups use it, so one stem
 * can serve several groups and a mask can be asked for by group. The converter borrows a parser
 * and shares the output, the current point and the flex points among its write methods.
 */
#pragma once
// One Type 1 charstring rewritten as a Type 2 charstring: width, every stem once and sorted, hint masks
// for hint replacement, the outline with subroutines inlined, flex as the flex operator, seac drawn out.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ArrayTypes.h"
#include "Font.Type1Parser.h"

namespace vl {

class TType2StemEntry {
 public:
  std::unique_ptr<TType1Command> FStemCommand;  // edge (with the group's offset) and width
  // A 64-bit set has room for 64 groups, the same figure as MaxHintGroups; raising that limit
  // needs a wider type here.
  uint64_t FBelongsToHintSets = 0;
};

class TType2StemList {
 public:
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  // An index out of range throws std::out_of_range here, while GetEntry does no check. The list
  // keeps ownership of the command.
  TType1Command* GetStemCommand(int32_t i) const { return FList.at(static_cast<size_t>(i))->FStemCommand.get(); }
  const TType2StemEntry& GetEntry(int32_t i) const { return *FList[static_cast<size_t>(i)]; }
  void Clear() { FList.clear(); }
  TType2StemEntry* FindEntry(const TType1Command& AStemCommand) const;
  void AddStemCommand(const TType1Command& AStemCommand, int32_t AHintSetIndex, TType1Point AOffset);
  void AddStem3Command(const TType1Command& AStem3Command, int32_t AHintSetIndex, TType1Point AOffset);
  void SortAscending();
  bool GetHintmask(int32_t AHintSetIndex, int32_t ABitStart, std::vector<uint8_t>& AMask) const;

 private:
  void AddStem(TType1Cmd kind, int32_t edge, int32_t width, int32_t AHintSetIndex);
  std::vector<std::unique_ptr<TType2StemEntry>> FList;
};

enum class TType2ConvertState { t2cvWidth, t2cvHstem, t2cvVStem, t2cvSubpath, t2cvEndchar };

class TType1CharstringConverter {
 public:
  static constexpr int32_t MaxHintGroups = 64;
  // A Type 2 hint mask holds one bit per stem, so 96 stems fill 12 mask bytes.
  static constexpr int32_t MaxStems = 96;
  // Stores a reference, so the parser must outlive the converter.
  explicit TType1CharstringConverter(TType1CharstringParser& ACharstringParser) : FCharstringParser(ACharstringParser) {}
  // Appends the Type 2 charstring; true when the conversion is complete.
  bool ConvertCharstring(const TMemoryStream& AType1Chartring, TMemoryStream& AType2Charstring);
  void SetBlueValues(const TRealArray& values) { FBlueValues.Assign(values); }
  void SetOtherBlues(const TRealArray& values) { FOtherBlues.Assign(values); }

 private:
  bool ConvertHinting();
  bool WriteNumber(int32_t v);
  bool WriteOperand(const TType1Operand& operand);
  void WriteOperator(uint16_t op);
  bool WriteHStem(const TType1Command& stem);
  bool WriteVStem(const TType1Command& stem);
  bool StemInBottomZone(int32_t y) const;
  bool StemInTopZone(int32_t y) const;
  bool WriteHintmask();
  bool WriteCommands(const TType1Commands& commands);
  bool WriteCommand(const TType1Command& command);
  bool WritePathCommand(const TType1Command& command);
  bool WriteMoveTo(const TType1Command& command);
  bool WriteOtherSubr(const TType1CallOtherSubrCommand& command);
  bool WriteSeac(const TType1SeacCommand& command);

  TType1Point FSidebearingPoint;
  TType1CharstringParser& FCharstringParser;
  bool FNeedsHintChanging = false;
  int32_t FActiveHintsetIndex = 0;
  TType2StemList FHStemList, FVStemList;
  bool FNeedMoveTo = true, FHasWidthOperand = false, FWriteEndChar = true;
  TType1Point FFirstMoveOffset, FCurrentPoint;
  TRealArray FBlueValues, FOtherBlues;
  TType2ConvertState FType2State = TType2ConvertState::t2cvWidth;
  // A Type 1 flex arrives as seven moves: a reference point, then the six points of two curves.
  std::array<TType1Point, 7> FFlexBezier{};
  int32_t FFlexBezierIndex = -1;
  std::string FOutput;
};

}  // namespace vl
