#include "WordML.Properties.h"

#include <tuple>

namespace vl {

void TWordMLColumnList::Assign(const TWordMLColumnList& ASource) {
  Clear();
  for (int32_t i = 0; i < ASource.GetCount(); ++i) {
    const TWordMLColElement* source = ASource.GetColumn(i);
    TWordMLColElement* column = AddColumn();
    column->FColWidth = source->FColWidth;
    column->FColSpace = source->FColSpace;
  }
}

void TWordMLSectionProperties::Assign(const TWordMLSectionProperties& ASource) {
  FSectionType = ASource.FSectionType;
  FPageWidth = ASource.FPageWidth;
  FPageHeight = ASource.FPageHeight;
  FOrientation = ASource.FOrientation;
  FMarginLeft = ASource.FMarginLeft;
  FMarginTop = ASource.FMarginTop;
  FMarginRight = ASource.FMarginRight;
  FMarginBottom = ASource.FMarginBottom;
  FHeader = ASource.FHeader;
  FFooter = ASource.FFooter;
  FGutter = ASource.FGutter;
  FColsNum = ASource.FColsNum;
  FColsSpace = ASource.FColsSpace;
  FColsEqualWidth = ASource.FColsEqualWidth;
  FColumnSeparator = ASource.FColumnSeparator;
  FDocGridLinePitch = ASource.FDocGridLinePitch;
  FColumnList.Assign(ASource.FColumnList);
}

void TWordMLListProperties::Initialize() {
  FNestingLevel = -1;
  FReferenceId = -1;
  FFontName.clear();
  FItemCharacter.clear();
  FBulletUnicode = 0;
}

bool TWordMLRunProperties::HasEqualProperties(const TWordMLRunProperties& AOther) const {
  const auto fields = [](const TWordMLRunProperties& p) {
    return std::tie(p.FItalic, p.FBold, p.FStrike, p.FStrikeDouble, p.FShadow, p.FColor, p.FSpacing, p.FPosition,
                    p.FHorzScaling, p.FUnderlineStyle, p.FUnderlineColor, p.FFont, p.FFontAscii, p.FFontHAnsi,
                    p.FFontFarEast, p.FFontCS, p.FFontSize, p.FStyle, p.FSuperSubscript, p.FHighLightColor,
                    p.FShadingColor);
  };
  return fields(*this) == fields(AOther);
}

void TWordMLParagraphProperties::Assign(const TWordMLParagraphProperties& ASource) {
  FSpacing.Assign(ASource.FSpacing);
  FAlignment = ASource.FAlignment;
  FBold = ASource.FBold;
  FIndentLeft = ASource.FIndentLeft;
  FIndentRight = ASource.FIndentRight;
  FIndentFirstLine = ASource.FIndentFirstLine;
  FShadingColor = ASource.FShadingColor;
}

void TWordMLShadingProperties::Assign(const TWordMLShadingProperties& ASource) {
  FShadingType = ASource.FShadingType;
  FFillColor = ASource.FFillColor;
  FAutoLineColor = ASource.FAutoLineColor;
  FLineColor = ASource.FLineColor;
}

void TWordMLDocumentProperties::Initialize() {
  FViewStyle = TWMLWordViewStyle::wmlViewStyle_Print;
  FZoom = 100;
  FProofState = {};
  FDefaultTabStop = 708;
  FDisplayBackGroundShape = false;
  FDisplayPageBoundaries = true;
  FShadeFormData = true;
  FProtection.Initialize();
}

void TWordMLExtendedProperties::Initialize() {
  FCharacterCount = 0;
  FCharactersWithSpacesCount = 0;
  FLineCount = 0;
  FPageCount = 0;
  FParagraphCount = 0;
  FWordCount = 0;
  FTotalEditingTime = 0;
  FApplication = u"Microsoft Office Word";
  FAppVersion = u"12.0000";
}

}  // namespace vl
