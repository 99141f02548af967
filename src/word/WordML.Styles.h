#pragma once
// The style sheet (paragraph, character and table styles referred to by id) and the numbering:
// list definitions of up to nine levels, and the references through which paragraphs join them.
#include <cstdint>

#include "Office.ML.h"
#include "WordML.Properties.h"
#include "WordML.Tables.h"

namespace vl {

enum class TWMLStyleType : uint8_t {
  wmlStyleType_Unknown,
  wmlStyleType_Paragraph,
  wmlStyleType_Character,
  wmlStyleType_Table,
};
enum class TWMLNumberingFormat : uint8_t {
  wmlNumberFormat_Bullet,
  wmlNumberFormat_Decimal,
  wmlNumberFormat_UpperRoman,
  wmlNumberFormat_LowerRoman,
  wmlNumberFormat_UpperLetter,
  wmlNumberFormat_LowerLetter,
};

class TWordMLStyle : public TCustomOfficeML {
 public:
  explicit TWordMLStyle(TWMLStyleType AType = TWMLStyleType::wmlStyleType_Unknown)
      : TCustomOfficeML(TOfficeMLType::mltStyle), FStyleType(AType) {}

  UnicodeString FName;
  UnicodeString FUIName;  // shown to the user
  TWMLStyleType FStyleType;
  bool FDefaultStyle = false;  // the default of its type
  UnicodeString FStyleID;      // what FStyle of paragraph and run properties names
};

class TWordMLParagraphStyle : public TWordMLStyle {
 public:
  TWordMLParagraphStyle() : TWordMLStyle(TWMLStyleType::wmlStyleType_Paragraph) {}

  TWordMLParagraphProperties FParagraphProperties;
  TWordMLRunProperties FRunProperties;
};

class TWordMLCharacterStyle : public TWordMLStyle {
 public:
  TWordMLCharacterStyle() : TWordMLStyle(TWMLStyleType::wmlStyleType_Character) {}

  TWordMLRunProperties FRunProperties;
};

class TWordMLTableStyle : public TWordMLStyle {
 public:
  TWordMLTableStyle() : TWordMLStyle(TWMLStyleType::wmlStyleType_Table) {}

  TWordMLRunProperties FRunProperties;
  TWordMLTableProperties FTableProperties;
};

class TWordMLStyles : public TCustomOfficeMLList {
 public:
  TWordMLStyles() : TCustomOfficeMLList(TOfficeMLType::mltStyles) {}
  TWordMLParagraphStyle* AddParagraphStyle() { return AddNew<TWordMLParagraphStyle>(); }
  TWordMLCharacterStyle* AddCharacterStyle() { return AddNew<TWordMLCharacterStyle>(); }
  TWordMLTableStyle* AddTableStyle() { return AddNew<TWordMLTableStyle>(); }
  TWordMLStyle* GetStyle(int32_t AIndex) const { return static_cast<TWordMLStyle*>(GetItem(AIndex)); }
};

// For a bullet level FText is the bullet and the run font its font; a numbered level shows its own
// number followed by the last character of FText.
class TWordMLListDefLevel : public TCustomOfficeML {
 public:
  TWordMLListDefLevel() : TCustomOfficeML(TOfficeMLType::mltListDefLevel) {}
  void Initialize();

  int32_t FLevelIndex = 0;
  int32_t FStartValue = 1;
  TWMLNumberingFormat FNumberFormat = TWMLNumberingFormat::wmlNumberFormat_Decimal;
  UnicodeString FText = u"%1.";
  TWMLJcValueType FAlign = TWMLJcValueType::wmlJcValueType_Left;
  TWordMLParagraphProperties FParagraphProperties;  // the level's indents
  TWordMLRunProperties FRunProperties;              // font, size and colour of the number or bullet
};

class TWordMLListDefLevels : public TCustomOfficeMLList {
 public:
  TWordMLListDefLevels() : TCustomOfficeMLList(TOfficeMLType::mltListDefLevels) {}
  TWordMLListDefLevel* AddLevel();
  TWordMLListDefLevel* GetLevel(int32_t AIndex) const { return static_cast<TWordMLListDefLevel*>(GetItem(AIndex)); }
};

class TWordMLListDefinition : public TCustomOfficeML {
 public:
  // Draws a random id for the RTF list table.
  TWordMLListDefinition();
  // Completes a definition of 1 to 8 levels to nine, following its first level.
  void FullFillLevels();

  int32_t FDefId = 0;  // index in the definition table
  uint32_t FListIdRTF = 0;
  TWordMLListDefLevels FDefLevels;
};

class TWordMLListDefinitions : public TCustomOfficeMLList {
 public:
  TWordMLListDefinitions() : TCustomOfficeMLList(TOfficeMLType::mltListDefs) {}
  TWordMLListDefinition* AddListDef();
  TWordMLListDefinition* GetListDef(int32_t AIndex) const {
    return static_cast<TWordMLListDefinition*>(GetItem(AIndex));
  }
};

class TWordMLListReference : public TCustomOfficeML {
 public:
  TWordMLListReference() : TCustomOfficeML(TOfficeMLType::mltListRef) {}

  int32_t FReferenceIndex = 0;  // from 1
  int32_t FListDefId = 0;
};

class TWordMLListReferences : public TCustomOfficeMLList {
 public:
  TWordMLListReferences() : TCustomOfficeMLList(TOfficeMLType::mltListRefs) {}
  TWordMLListReference* AddListRef();
  TWordMLListReference* GetListRef(int32_t AIndex) const {
    return static_cast<TWordMLListReference*>(GetItem(AIndex));
  }
};

class TWordMLLists : public TCustomOfficeML {
 public:
  TWordMLLists() : TCustomOfficeML(TOfficeMLType::mltLists) {}
  // A new definition and a reference to it.
  void AddList(TWordMLListDefinition*& AListDefObj, int32_t& AListRefIndex);
  // The level of the definition that the reference names; null when either is missing.
  TWordMLListDefLevel* GetDefinitionLevel(int32_t AReferenceID, int32_t ALevelIndex) const;
  void Clear();

  TWordMLListDefinitions FListDefs;
  TWordMLListReferences FListRefs;
};

}  // namespace vl
