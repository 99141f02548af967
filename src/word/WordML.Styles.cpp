/*
 * Builds list numbering: definitions that hold levels, and references that point to a definition
 * by id. AddList creates one of each and hands back the reference's index, which
 * GetDefinitionLevel later resolves through the definition id to a level. FullFillLevels derives
 * the missing levels from those already there, so it must run after the first level has been set
 * up.
 */
#include "WordML.Styles.h"

#include "platform/KV_SysUtils.h"
#include "platform/PDF.Crypto.h"

namespace vl {

namespace {

constexpr int32_t kListLevelCount = 9;
constexpr int32_t kListLevelIndent = 720;
constexpr uint32_t kFirstListIdRTF = 100000000;
constexpr uint32_t kListIdRTFRange = 999999998 - kFirstListIdRTF + 1;

// Uniform over the range, from the system's random generator: ids drawn in the same moment differ.
uint32_t RandomListIdRTF() {
  // The largest multiple of the range that fits 32 bits, 4 * 899999999 = 3599999996. Larger draws
  // are thrown away, since the remainder would otherwise favour the low ids.
  const uint64_t limit = (uint64_t{1} << 32) / kListIdRTFRange * kListIdRTFRange;
  for (;;) {
    const RawByteString bytes = crypto::RandomBytes(4);
    uint32_t value = 0;
    for (char c : bytes) value = value << 8 | static_cast<uint8_t>(c);
    if (value < limit) return kFirstListIdRTF + value % kListIdRTFRange;
  }
}

void CopyBulletOf(TWordMLListDefLevel& ALevel, const TWordMLListDefLevel& ASource) {
  ALevel.FRunProperties.FFont = ASource.FRunProperties.FFont;
  ALevel.FText = ASource.FText;
}

}  // namespace

// Also resets the level index to 0 and leaves paragraph and run properties alone, so on a later
// level the index has to be set again.
void TWordMLListDefLevel::Initialize() {
  FLevelIndex = 0;
  FStartValue = 1;
  FNumberFormat = TWMLNumberingFormat::wmlNumberFormat_Decimal;
  FText = u"%1.";
  FAlign = TWMLJcValueType::wmlJcValueType_Left;
}

TWordMLListDefLevel* TWordMLListDefLevels::AddLevel() {
  // Read before the insertion, so the first level gets 0.
  const int32_t index = GetCount();
  TWordMLListDefLevel* level = AddNew<TWordMLListDefLevel>();
  level->FLevelIndex = index;
  return level;
}

TWordMLListDefinition::TWordMLListDefinition()
    : TCustomOfficeML(TOfficeMLType::mltListDef), FListIdRTF(RandomListIdRTF()) {}

void TWordMLListDefinition::FullFillLevels() {
  const int32_t count = FDefLevels.GetCount();
  // With no level there is nothing to follow; nine or more are left as they are.
  if (count == 0 || count >= kListLevelCount) return;
  const TWordMLListDefLevel& first = *FDefLevels.GetLevel(0);
  const bool bullet = first.FNumberFormat == TWMLNumberingFormat::wmlNumberFormat_Bullet;
  for (int32_t i = count; i < kListLevelCount; ++i) {
    TWordMLListDefLevel& level = *FDefLevels.AddLevel();
    // Counts from level 0, not from the level before: a first indent of 720 gives level 2 720 + 2
    // * 720 = 2160.
    level.FParagraphProperties.FIndentLeft = first.FParagraphProperties.FIndentLeft + i * kListLevelIndent;
    level.FParagraphProperties.FIndentFirstLine = first.FParagraphProperties.FIndentFirstLine;
    level.FRunProperties.FFontSize = first.FRunProperties.FFontSize;
    level.FRunProperties.FColor = first.FRunProperties.FColor;
    if (bullet) {
      level.FNumberFormat = TWMLNumberingFormat::wmlNumberFormat_Bullet;
      level.FAlign = first.FAlign;
      if (i == 1) {
        level.FRunProperties.FFont = u"Courier New";
        level.FText = u"o";
      } else if (i == 2) {
        level.FRunProperties.FFont = u"Wingdings";
        level.FText = u"\u00A7";
      } else {
        // Repeats the bullets in threes: level 3 takes that of level 0, level 4 that of level 1.
        // Levels 1 and 2 are handled above, so i - 3 is never negative. Levels the caller supplied
        // serve as models too.
        CopyBulletOf(level, *FDefLevels.GetLevel(i - 3));
      }
      continue;
    }
    // The level's own number plus the closing character of the first text: "%1)" gives "2)" for
    // level 1. An empty first text leaves just the number.
    level.FText = IntToStr(i + 1) + (first.FText.empty() ? UnicodeString() : first.FText.substr(first.FText.size() - 1));
    level.FRunProperties.FFont = first.FRunProperties.FFont;
    if (i == 1) {
      level.FNumberFormat = TWMLNumberingFormat::wmlNumberFormat_LowerLetter;
      level.FAlign = first.FAlign;
    } else if (i == 2) {
      level.FNumberFormat = TWMLNumberingFormat::wmlNumberFormat_LowerRoman;
      level.FAlign = TWMLJcValueType::wmlJcValueType_Right;
    } else {
      // The same cycle of three for format and alignment; a lone decimal level yields decimal,
      // letter, roman, then decimal again.
      const TWordMLListDefLevel& model = *FDefLevels.GetLevel(i - 3);
      level.FNumberFormat = model.FNumberFormat;
      level.FAlign = model.FAlign;
    }
  }
}

TWordMLListDefinition* TWordMLListDefinitions::AddListDef() {
  const int32_t index = GetCount();
  TWordMLListDefinition* definition = AddNew<TWordMLListDefinition>();
  definition->FDefId = index;
  return definition;
}

TWordMLListReference* TWordMLListReferences::AddListRef() {
  TWordMLListReference* reference = AddNew<TWordMLListReference>();
  // Counted after the insertion, so references start at 1 while definition ids start at 0.
  reference->FReferenceIndex = GetCount();
  return reference;
}

void TWordMLLists::AddList(TWordMLListDefinition*& AListDefObj, int32_t& AListRefIndex) {
  AListDefObj = FListDefs.AddListDef();
  TWordMLListReference* reference = FListRefs.AddListRef();
  reference->FListDefId = AListDefObj->FDefId;
  AListRefIndex = reference->FReferenceIndex;
}

TWordMLListDefLevel* TWordMLLists::GetDefinitionLevel(int32_t AReferenceID, int32_t ALevelIndex) const {
  for (int32_t r = 0; r < FListRefs.GetCount(); ++r) {
    const TWordMLListReference* reference = FListRefs.GetListRef(r);
    // Matches the stored index, not the position in the list, which is one lower.
    if (reference->FReferenceIndex != AReferenceID) continue;
    for (int32_t d = 0; d < FListDefs.GetCount(); ++d) {
      TWordMLListDefinition* definition = FListDefs.GetListDef(d);
      if (definition->FDefId == reference->FListDefId) return definition->FDefLevels.GetLevel(ALevelIndex);
    }
    return nullptr;
  }
  return nullptr;
}

// Both lists go together: definition ids restart at 0, so a reference left behind would come to
// name an unrelated new definition.
void TWordMLLists::Clear() {
  FListDefs.Clear();
  FListRefs.Clear();
}

}  // namespace vl
