// Recognised lists become list definitions, one level per nesting depth, referenced by the entry
// paragraphs; multi-column stretches become continuous sections whose columns end in column breaks.
#include <algorithm>
#include <cmath>

#include "Word.Adapter.h"
#include "analysis/ListRegion.h"
#include "graphic/Graphic.Text.h"
#include "graphic/Graphic.TextRuns.h"
#include "pdf/core/PDF.FontInterface.h"
#include "word/WordML.Document.h"
#include "word/WordML.Shapes.h"
#include "word/WordML.Styles.h"

namespace vl {

namespace {

// A list definition holds nine levels; deeper entries stay on the last one.
constexpr int32_t kListLevelCount = 9;

// Bullet types without a case of their own count in decimal, so a new type exports as 1, 2, 3
// until it gets a case here.
TWMLNumberingFormat NumberFormat(TBulletType AType) {
  switch (AType) {
    case TBulletType::btUnnumbered: return TWMLNumberingFormat::wmlNumberFormat_Bullet;
    case TBulletType::btUpperRoman: return TWMLNumberingFormat::wmlNumberFormat_UpperRoman;
    case TBulletType::btLowerRoman: return TWMLNumberingFormat::wmlNumberFormat_LowerRoman;
    case TBulletType::btUpperLetter: return TWMLNumberingFormat::wmlNumberFormat_UpperLetter;
    case TBulletType::btLowerLetter: return TWMLNumberingFormat::wmlNumberFormat_LowerLetter;
    default: return TWMLNumberingFormat::wmlNumberFormat_Decimal;
  }
}

}  // namespace

// Lists nest by recursion: an entry paragraph may hold a numbering item of its own, and
// WriteTextline then calls back here. The definition, reference and level saved at the top are put
// back at the end, so text after an inner list goes on at the outer level.
void TNativeWordAdapter::WriteNumbering(TWordNumberingItem& AItem) {
  TWordMLListDefinition* definition = FCurrentListDefinition;
  const int32_t reference = FCurrentListReferenceID;
  TWordMLListDefLevel* level = FCurrentListLevel;
  // The outermost list creates the definition; a nested one finds it set, keeps its reference
  // number and adds a level to it.
  if (!FCurrentListDefinition) FDocument->FDocument->FLists->AddList(FCurrentListDefinition, FCurrentListReferenceID);
  FCurrentPdfListItems = AItem.FListItems;
  TWordMLListDefLevels& levels = FCurrentListDefinition->FDefLevels;
  // The first list gets index 0 and a list inside it index 1. Once nine levels exist, a further
  // list takes index 8 and leaves that level's format as it stands.
  if (levels.GetCount() < kListLevelCount) {
    FCurrentListLevel = levels.AddLevel();
    FCurrentListLevel->FLevelIndex = levels.GetCount() - 1;
    if (AItem.FListItems) FillListDefLevel(*FCurrentListLevel, *AItem.FListItems);
  } else {
    FCurrentListLevel = levels.GetLevel(kListLevelCount - 1);
  }
  GetParagraph();
  for (const auto& paragraph : AItem.GetParagraphList().FParagraphList) WriteParagraph(*paragraph);
  FCurrentListDefinition = definition;
  FCurrentListReferenceID = reference;
  FCurrentListLevel = level;
}

void TNativeWordAdapter::FillListDefLevel(TWordMLListDefLevel& ALevel, TListItems& AItems) {
  ALevel.FStartValue = AItems.FLevelStartAt;
  ALevel.FNumberFormat = NumberFormat(AItems.FBulletType);
  if (AItems.GetCount() == 0 || !AItems.GetItem(0)->FBulletText) return;
  TPdfText& bullet = *AItems.GetItem(0)->FBulletText;
  // A private-use code shows its glyph in its own font alone, so text and font are both replaced,
  // here and at the end of the method. The two must change together.
  const bool privateUse = ALevel.FNumberFormat == TWMLNumberingFormat::wmlNumberFormat_Bullet && IsPrivateUseBullet(bullet.FText);
  ALevel.FText = privateUse ? UnicodeString(1, kBulletCharacter) : bullet.GetAsUnicodeText();
  const double origin = FCurrentTextBox ? FCurrentTextBox->FLeft + FCurrentTextBox->FLeftMargin : FPageLeftMargin;
  // Page positions become indents counted from the margin or the text box's inner edge. With a
  // margin of 72 points, entry text at 90 and the bullet at 72, the left indent is 18 points or
  // 360 twips and the first line hangs by -360.
  ALevel.FParagraphProperties.FIndentLeft = RoundPointToTwip(AItems.FListTextIndent - origin);
  ALevel.FParagraphProperties.FIndentFirstLine = RoundPointToTwip(bullet.GetDimRect().Left - AItems.FListTextIndent);
  TPdfTextRunPropertiesList runs;
  bullet.FillRunPropertiesList(&runs);
  if (runs.GetCount() == 0) return;
  const TPdfTextRunProperties& run = *runs.GetList(0);
  const double half = std::nearbyint(run.FFontsize * run.FHorizScaling * 2);
  // The range check guards the cast: a value that is not a number, or is too large, becomes 0. 12
  // points at a scaling of 1 give 24.
  ALevel.FRunProperties.FFontSize = half > 0 && half < 1e6 ? static_cast<int32_t>(half) : 0;
  ALevel.FRunProperties.FColor = run.FColor.RGB;
  ALevel.FRunProperties.FFont =
      privateUse ? UnicodeString(u"Arial") : ReaderFontName(run.FFontItem.get(), run.FWinFontname.Get(), run.FFontStyles);
}

void TNativeWordAdapter::WriteNumberingBulletItem(TWordNumberingBulletItem& AItem) {
  if (!FCurrentParagraph || !FCurrentListDefinition) return;
  TWordMLListProperties& list = FCurrentParagraph->FProperties.FListProperties;
  list.FItemCharacter = AItem.FItemCharacter;
  if (AItem.FBulletFont) {
    list.FFontName = ReaderFontName(AItem.FBulletFont.get(), AItem.FBulletFont->GetWinFontName(), {});
    if (IFontItem* font = FCurrentPdfListItems ? FCurrentPdfListItems->FBulletFont.get() : nullptr)
      AddFont(font, ReaderFontName(font, font->GetWinFontName(), {}));
  } else {
    list.FFontName = u"Arial";
  }
  if (AItem.FBulletType == TBulletType::btUnnumbered) list.FBulletUnicode = AItem.FBulletUnicode;
}

TWordTextLineItem* TNativeWordAdapter::LoneItem(TWordParagraph& AParagraph, TWordTextLineItemType AType) {
  if (AParagraph.GetCount() != 1) return nullptr;
  TWordTextLine& line = AParagraph.GetTextline(0);
  if (line.GetCount() != 1 || !line.GetTextLineList(0)->Is(AType)) return nullptr;
  return line.GetTextLineList(0);
}

// Column settings hold for a whole section, so one that already has a paragraph cannot take them
// without setting that earlier text in columns too.
bool TNativeWordAdapter::NeedNewSection() const {
  if (!FCurrentSection) return true;
  for (int32_t i = 0; i < FCurrentSection->GetCount(); ++i)
    if (FCurrentSection->GetList(i)->FMLType == TOfficeMLType::mltParagraph) return true;
  return false;
}

void TNativeWordAdapter::WriteColumnSection(TWordColumnSectionItem& AItem) {
  if (AItem.GetCount() == 0) return;
  double width = 0;
  if (FCurrentSection) {
    const TWordMLSectionProperties& page = FCurrentSection->FProperties;
    width = page.FPageWidth - page.FMarginLeft - page.FMarginRight;
  }
  if (NeedNewSection()) {
    if (FCurrentSection) FCurrentSection->AddParagraph();
    FCurrentSection = FDocument->FDocument->FBody->AddSection(TWMLSectionType::wmlSectionType_Continuous);
  }
  TWordMLSectionProperties& properties = FCurrentSection->FProperties;
  properties.FSectionType = TWMLSectionType::wmlSectionType_Continuous;
  properties.FColsNum = AItem.GetCount();
  properties.FColumnList.Clear();
  properties.FColsEqualWidth = AItem.HaveColumnsEqualWidth(width);
  if (properties.FColsEqualWidth) {
    properties.FColsSpace = RoundPointToTwip(AItem.GetColumn(0).ColumnSpace);
  } else {
    for (int32_t i = 0; i < AItem.GetCount(); ++i) {
      TWordMLColElement& column = *properties.FColumnList.AddColumn();
      column.FColWidth = RoundPointToTwip(AItem.GetColumn(i).ColumnWidth);
      column.FColSpace = i + 1 < AItem.GetCount() ? RoundPointToTwip(AItem.GetColumn(i).ColumnSpace) : 0;
    }
  }
  FNeedParagraph = true;
  TWordMLParagraph* before = FCurrentParagraph;
  for (int32_t i = 0; i < AItem.GetCount(); ++i) {
    WriteParagraphList(*AItem.GetColumn(i).Content);
    // The break asked for after one column is normally written by the first paragraph of the next.
    // If it is still pending here, this column wrote nothing, and the break is added so that later
    // columns keep their places: with the middle of three columns empty, one break comes from here
    // and one from the third column's text.
    if (FNeedSectionBreak) {
      // While nothing has been written in the columns, the current paragraph still belongs to the
      // text before them, and a break there would land in the wrong section.
      if (FCurrentParagraph == before) FNeedParagraph = true;
      GetParagraph()->AddRun()->AddBreak(TWMLBreakKind::wmlBreakKind_Column);
    }
    FNeedSectionBreak = i + 1 < AItem.GetCount() && !AItem.GetColumn(i).FlowsOn;
  }
  // Cleared so that what follows does not land in the columns. Without a last flow paragraph,
  // ContinueLastParagraph also refuses to join the next page's text to a column's.
  FCurrentSection = nullptr;
  FNeedParagraph = true;
  FLastFlowParagraph = nullptr;
  // Text that flows on from column to column breaks where the reader balances the columns: the section
  // ends in a section of its own, as the page set them side by side.
  bool flows = false;
  for (int32_t i = 0; i < AItem.GetCount(); ++i) flows = flows || AItem.GetColumn(i).FlowsOn;
  if (flows) MakeOnePointHigh(*CurrentSection().AddParagraph());
}

}  // namespace vl
