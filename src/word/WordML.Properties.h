#pragma once
// The formatting of the Word model: section, paragraph and run properties with their parts, and
// the document-wide properties. The writers emit only what differs from these defaults.
// Lengths are twips, font sizes half-points, scales percent.
#include <cstdint>

#include "Office.ML.h"
#include "platform/ExportTypes.h"

namespace vl {

enum class TWMLSectionType : uint8_t {
  wmlSectionType_Page,
  wmlSectionType_Continuous,
  wmlSectionType_EvenPage,
  wmlSectionType_OddPage,
};
enum class TWMLPageOrientation : uint8_t { wmlPageOrientationPortrait, wmlPageOrientationLandscape };
enum class TWMLJcValueType : uint8_t {
  wmlJcValueType_Left,
  wmlJcValueType_Center,
  wmlJcValueType_Right,
  wmlJcValueType_Both,
};
enum class TWMLLineSpacingRule : uint8_t {
  wmlLineSpacingRule_Auto,
  wmlLineSpacingRule_Exact,
  wmlLineSpacingRule_AtLeast,
};
enum class TWMLUnderlineStyle : uint8_t {
  wmlULStyle_None,
  wmlULStyle_WordsOnly,
  wmlULStyle_Single,
  wmlULStyle_Double,
  wmlULStyle_Thick,
  wmlULStyle_Dotted,
  wmlULStyle_DottedHeavy,
  wmlULStyle_Dash,
  wmlULStyle_DashedHeavy,
  wmlULStyle_DashLong,
  wmlULStyle_DashLongHeavy,
  wmlULStyle_DotDash,
  wmlULStyle_DashDotHeavy,
  wmlULStyle_DotDotDash,
  wmlULStyle_DashDotDotHeavy,
  wmlULStyle_Wave,
  wmlULStyle_WavyHeavy,
  wmlULStyle_WavyDouble,
};
enum class TWMLVerticalAlignRunType : uint8_t {
  wmlVerticalAlignRunType_Baseline,
  wmlVerticalAlignRunType_Superscript,
  wmlVerticalAlignRunType_Subscript,
};
enum class TWMLTabJcValue : uint8_t {
  wmlTabJcValue_Left,
  wmlTabJcValue_Center,
  wmlTabJcValue_Right,
  wmlTabJcValue_Decimal,
  wmlTabJcValue_Bar,
  wmlTabJcValue_Clear,
  wmlTabJcValue_List,
};
enum class TWMLHAnchorValue : uint8_t { wmlHAnchorValue_Page, wmlHAnchorValue_Margin, wmlHAnchorValue_Text };
enum class TWMLVAnchorValue : uint8_t { wmlVAnchorValue_Page, wmlVAnchorValue_Margin, wmlVAnchorValue_Text };
enum class TWMLFrameWrap : uint8_t { wmlFrameWrap_Around, wmlFrameWrap_NotBeside, wmlFrameWrap_None };
enum class TWMLHeightRuleType : uint8_t {
  wmlHeightRuleType_AtLeast,
  wmlHeightRuleType_Exact,
  wmlHeightRuleType_Auto,
};
enum class TWMLFrameWRule : uint8_t { wmlFrameWRule_Auto, wmlFrameWRule_Exact };
enum class TWMLYAlginType : uint8_t {
  wmlYAlginType_None,
  wmlYAlginType_Inline,
  wmlYAlginType_Top,
  wmlYAlginType_Center,
  wmlYAlginType_Bottom,
  wmlYAlginType_Inside,
  wmlYAlginType_Outside,
};
enum class TWMLXAlginType : uint8_t {
  wmlXAlginType_None,
  wmlXAlginType_Left,
  wmlXAlginType_Center,
  wmlXAlginType_Right,
  wmlXAlginType_Inside,
  wmlXAlginType_Outside,
};
enum class TWMLShadingType : uint8_t { wmlShadingType_None, wmlShadingType_Clear };
enum class TWMLWordViewStyle : uint8_t {
  wmlViewStyle_Normal,
  wmlViewStyle_Web,
  wmlViewStyle_Print,
  wmlViewStyle_Outline,
  wmlViewStyle_MasterPages,
};

class TWordMLColElement : public TCustomOfficeML {
 public:
  int32_t FColWidth = 0;
  int32_t FColSpace = 0;  // after the column
};

// The individual columns when they are not of equal width.
class TWordMLColumnList : public TCustomOfficeMLList {
 public:
  TWordMLColElement* AddColumn() { return AddNew<TWordMLColElement>(); }
  TWordMLColElement* GetColumn(int32_t AIndex) const { return static_cast<TWordMLColElement*>(GetItem(AIndex)); }
  // Copies of the source's columns in place of this list's.
  void Assign(const TWordMLColumnList& ASource);
};

// An A4 portrait page at construction.
class TWordMLSectionProperties : public TCustomOfficeMLList {
 public:
  TWordMLSectionProperties() : TCustomOfficeMLList(TOfficeMLType::mltSectionProperties) {}
  void Assign(const TWordMLSectionProperties& ASource);

  TWMLSectionType FSectionType = TWMLSectionType::wmlSectionType_Page;
  int32_t FPageWidth = 11906;
  int32_t FPageHeight = 16838;
  int32_t FMarginLeft = 1417;
  int32_t FMarginTop = 1417;
  int32_t FMarginRight = 1417;
  int32_t FMarginBottom = 1134;
  int32_t FHeader = 708;
  int32_t FFooter = 708;
  int32_t FGutter = 0;
  TWMLPageOrientation FOrientation = TWMLPageOrientation::wmlPageOrientationPortrait;
  int32_t FColsNum = 1;
  int32_t FColsSpace = 708;
  bool FColsEqualWidth = true;
  bool FColumnSeparator = false;
  TWordMLColumnList FColumnList;
  int32_t FDocGridLinePitch = 360;
};

struct TWordMLSpacingProperties {
  void Assign(const TWordMLSpacingProperties& ASource) { *this = ASource; }

  int32_t FBefore = 0;
  bool FBeforeAuto = false;
  int32_t FAfter = 0;
  bool FAfterAuto = false;
  int32_t FLine = 240;  // 240ths of a line under rule Auto, twips otherwise
  TWMLLineSpacingRule FLineRule = TWMLLineSpacingRule::wmlLineSpacingRule_Auto;
};

// List membership of a paragraph.
class TWordMLListProperties : public TCustomOfficeML {
 public:
  TWordMLListProperties() : TCustomOfficeML(TOfficeMLType::mltListProperties) {}
  void Initialize();

  int32_t FNestingLevel = -1;  // not in a list
  int32_t FReferenceId = -1;   // the list reference's index
  UnicodeString FFontName;
  UnicodeString FItemCharacter;  // bullet or number as shown
  uint32_t FBulletUnicode = 0;
};

class TWordMLTabItem : public TCustomOfficeML {
 public:
  TWordMLTabItem() : TCustomOfficeML(TOfficeMLType::mltTab) {}

  TWMLTabJcValue FTabType = TWMLTabJcValue::wmlTabJcValue_Left;
  int32_t FPosition = 0;
  UnicodeString FLeader;  // empty for no leader
};

class TWordMLTabList : public TCustomOfficeMLList {
 public:
  TWordMLTabList() : TCustomOfficeMLList(TOfficeMLType::mltTabs) {}
  TWordMLTabItem* AddTab() { return AddNew<TWordMLTabItem>(); }
  TWordMLTabItem* GetTabItem(int32_t AIndex) const { return static_cast<TWordMLTabItem*>(GetItem(AIndex)); }
};

struct TWordMLFrameProperties {
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FPositionX = 0;
  int32_t FPositionY = 0;
  TWMLHAnchorValue FAnchorH = TWMLHAnchorValue::wmlHAnchorValue_Page;
  TWMLVAnchorValue FAnchorV = TWMLVAnchorValue::wmlVAnchorValue_Page;
  TWMLFrameWrap FTextWrap = TWMLFrameWrap::wmlFrameWrap_Around;
  TWMLHeightRuleType FHrule = TWMLHeightRuleType::wmlHeightRuleType_AtLeast;
  TWMLFrameWRule FWRule = TWMLFrameWRule::wmlFrameWRule_Exact;
  int32_t FHSpace = 0;
  int32_t FVSpace = 0;
  TWMLYAlginType FYAlign = TWMLYAlginType::wmlYAlginType_None;
  TWMLXAlginType FXAlign = TWMLXAlginType::wmlXAlginType_None;
  bool FUseFrame = false;
};

class TWordMLRunProperties : public TCustomOfficeMLList {
 public:
  TWordMLRunProperties() : TCustomOfficeMLList(TOfficeMLType::mltRunProperties) {}
  // All 21 fields equal; font names compared exactly.
  bool HasEqualProperties(const TWordMLRunProperties& AOther) const;

  bool FItalic = false;
  bool FBold = false;
  bool FStrike = false;
  bool FStrikeDouble = false;
  bool FShadow = false;
  TColor FColor = 0;
  int32_t FSpacing = 0;
  int32_t FPosition = 0;  // half-points, raised when positive
  int32_t FHorzScaling = 100;
  TWMLUnderlineStyle FUnderlineStyle = TWMLUnderlineStyle::wmlULStyle_None;
  TColor FUnderlineColor = 0;
  UnicodeString FFont;  // when set, in place of the ASCII and high-ANSI fonts
  UnicodeString FFontAscii;
  UnicodeString FFontHAnsi;
  UnicodeString FFontFarEast;
  UnicodeString FFontCS;
  int32_t FFontSize = 0;  // half-points; 0 is not set
  UnicodeString FStyle;
  TWMLVerticalAlignRunType FSuperSubscript = TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Baseline;
  TColor FHighLightColor = clNone;
  TColor FShadingColor = clNone;
};

class TWordMLParagraphProperties : public TCustomOfficeMLList {
 public:
  TWordMLParagraphProperties() : TCustomOfficeMLList(TOfficeMLType::mltParagraphProperties) {}
  // Spacing, alignment, bold, indents and shading; not run, list, tab or frame properties, the style
  // or the page break.
  void Assign(const TWordMLParagraphProperties& ASource);

  bool FBold = false;
  bool FPageBreakBefore = false;
  TWMLJcValueType FAlignment = TWMLJcValueType::wmlJcValueType_Left;
  TWordMLRunProperties FRunProperties;  // of the paragraph mark
  TWordMLListProperties FListProperties;
  TWordMLTabList FTabList;
  UnicodeString FStyle;
  TWordMLSpacingProperties FSpacing;
  int32_t FIndentLeft = 0;
  int32_t FIndentRight = 0;
  int32_t FIndentFirstLine = 0;
  TWordMLFrameProperties FPositionFrame;  // in force when FUseFrame is set
  TColor FShadingColor = clNone;
};

class TWordMLShadingProperties : public TCustomOfficeML {
 public:
  void Assign(const TWordMLShadingProperties& ASource);

  TWMLShadingType FShadingType = TWMLShadingType::wmlShadingType_None;
  TColor FFillColor = 0;
  bool FAutoLineColor = true;
  TColor FLineColor = 0;
};

struct TWMLProofState {
  bool Grammar = false;  // false: not yet checked
  bool Spelling = false;
};

struct TWMLProtection {
  void Initialize() { *this = TWMLProtection(); }

  bool FEnabled = false;
  UnicodeString FPassword = u"5F2A9C7E";  // eight hexadecimal digits, written when enabled
};

class TWordMLDocumentProperties : public TCustomOfficeML {
 public:
  TWordMLDocumentProperties() : TCustomOfficeML(TOfficeMLType::mltDocumentProperties) {}
  void Initialize();

  TWMLWordViewStyle FViewStyle = TWMLWordViewStyle::wmlViewStyle_Print;
  int32_t FZoom = 100;
  TWMLProofState FProofState;
  int32_t FDefaultTabStop = 708;
  bool FDisplayBackGroundShape = false;
  bool FDisplayPageBoundaries = true;
  bool FShadeFormData = true;
  TWMLProtection FProtection;
};

class TWordMLCoreProperties : public TOfficeMLProperties {
 public:
  TWordMLCoreProperties() : TOfficeMLProperties(TOfficeMLType::mltCoreProperties) {}
};

class TWordMLExtendedProperties : public TCustomOfficeML {
 public:
  TWordMLExtendedProperties() : TCustomOfficeML(TOfficeMLType::mltExtendedProperties) {}
  // Counts zeroed, application and version back to their defaults; the company stays.
  void Initialize();

  int32_t FCharacterCount = 0;
  int32_t FCharactersWithSpacesCount = 0;
  int32_t FLineCount = 0;
  int32_t FPageCount = 0;
  int32_t FParagraphCount = 0;
  int32_t FWordCount = 0;
  int32_t FTotalEditingTime = 0;  // minutes
  UnicodeString FApplication = u"Microsoft Office Word";
  UnicodeString FAppVersion = u"12.0000";
  UnicodeString FCompany;
};

class TWordMLOfficeProperties : public TCustomOfficeML {
 public:
  TWordMLOfficeProperties() : TCustomOfficeML(TOfficeMLType::mltOfficeProperties) {}

  TWordMLCoreProperties FCoreProperties;
  TWordMLExtendedProperties FExtendedProperties;
};

struct TWordMLDocumentBackGroundProperties {
  TColor FColor = 0;  // page background
};

}  // namespace vl
