/*
 * Sets up a Word document and its default style, opens a section per page, picks the paragraph
 * that text goes into, decides the font family each run names, and saves the result. NewDocument
 * comes first, since it clears the pointers and font records of the previous document; BeginPage
 * must run before SetPageSize and SetPageMargin, which do nothing without a current section. Font
 * naming rests on two shared records, the faces filled with extracted programs and the faces that
 * runs use without one. Each side consults the other's record, so the two kinds of run do not meet
 * in one face.
 */
#include "Word.Adapter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "graphic/Graphic.Text.h"
#include "pdf/core/PDF.DictInfo.h"
#include "pdf/core/PDF.FontInterface.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_SystemUtils.h"
#include "platform/TranslateFmtStr.h"
#include "platform/Vellicor.ExportUtils.h"
#include "word/WordML.Document.h"
#include "word/WordML.Shapes.h"
#include "word/WordML.Styles.h"
#include "word/WordML.Tables.h"

namespace vl {

namespace {

// 31500 twips are 1575 points, at 20 twips to the point; SetPageSize cuts longer sides to this.
constexpr int32_t kMaxPageTwips = 31500;

}  // namespace

TNativeWordAdapter::TNativeWordAdapter() : FDocument(std::make_unique<TWordDocument>()) {
  // The document's events go out again with the adapter as Sender. Each handler is looked up when
  // the event fires, so it may be assigned after construction or left empty.
  FDocument->FOnStatus = [this](TObject*, const UnicodeString& AStatus) {
    if (FOnStatus) FOnStatus(this, AStatus);
  };
  FDocument->FOnProgressBegin = [this](TObject*, int32_t ACount) {
    if (FOnProgressBegin) FOnProgressBegin(this, ACount);
  };
  FDocument->FOnProgressStep = [this](TObject*) {
    if (FOnProgressStep) FOnProgressStep(this);
  };
  FDocument->FOnProgressEnd = [this](TObject*) {
    if (FOnProgressEnd) FOnProgressEnd(this);
  };
}

TNativeWordAdapter::~TNativeWordAdapter() = default;

void TNativeWordAdapter::NewDocument() {
  FDocument->NewDocument();
  FCurrentPageNumber = 0;
  FPageCount = FParagraphCount = FLineCount = FCharacterCount = FCharacterWithSpacesCount = 0;
  // These pointers lead into the model of the document before, so they must not outlive the reset
  // above.
  FCurrentSection = nullptr;
  FCurrentParagraph = FShapeAnchorParagraph = FLastFlowParagraph = nullptr;
  FLastFlowSection = nullptr;
  // Both records describe entries of the old font table; kept, they would name families that the
  // new table lacks.
  FCarriedFaces.clear();
  FStandInFaces.clear();
  TWordMLDocument& document = *FDocument->FDocument;
  document.FDocumentProperties->FViewStyle = TWMLWordViewStyle::wmlViewStyle_Print;
  document.FDocumentProperties->FZoom = 100;
  TWordMLParagraphStyle& style = *document.FStyles->AddParagraphStyle();
  style.FStyleID = u"Standard";
  style.FName = u"Normal";
  style.FUIName = u"Standard";
  style.FDefaultStyle = true;
  // Spacing is in twips and automatic line height in 240ths of a line: 200 gives 10 points after a
  // paragraph, 276 gives 1.15 lines. The font size below is in half points, so 24 means 12 points.
  style.FParagraphProperties.FSpacing.FAfter = 200;
  style.FParagraphProperties.FSpacing.FAfterAuto = false;
  style.FParagraphProperties.FSpacing.FLineRule = TWMLLineSpacingRule::wmlLineSpacingRule_Auto;
  style.FParagraphProperties.FSpacing.FLine = 276;
  style.FRunProperties.FFont = FDefaultFontName;
  style.FRunProperties.FFontSize = 24;
  TOfficeMLFont& font = *document.FFonts->AddFont();
  font.FFontName = FDefaultFontName;
  document.FFonts->FDefaultFontAscii = document.FFonts->FDefaultFontHAnsi = FDefaultFontName;
  document.FFonts->FDefaultFontFarEast = document.FFonts->FDefaultFontCS = FDefaultFontName;
}

void TNativeWordAdapter::SetPageSize(double AWidth, double AHeight) {
  if (!FCurrentSection) return;
  TWordMLSectionProperties& properties = FCurrentSection->FProperties;
  properties.FPageWidth = std::min(RoundPointToTwip(AWidth), kMaxPageTwips);
  properties.FPageHeight = std::min(RoundPointToTwip(AHeight), kMaxPageTwips);
  // Compared after the cap; equal sides count as landscape.
  properties.FOrientation = properties.FPageWidth >= properties.FPageHeight
                                ? TWMLPageOrientation::wmlPageOrientationLandscape
                                : TWMLPageOrientation::wmlPageOrientationPortrait;
  // BeginPage zeroes FPageBottom, then this adds the height and SetPageMargin takes off the bottom
  // margin, in either order. A height of 842 with a margin of 50 leaves 792 points. A second call
  // for the same page would add the height again.
  FPageBottom += AHeight;
}

void TNativeWordAdapter::SetPageMargin(const TPdfRect& AMargin) {
  if (!FCurrentSection) return;
  TWordMLSectionProperties& properties = FCurrentSection->FProperties;
  properties.FMarginLeft = RoundPointToTwip(AMargin.Left);
  properties.FMarginRight = RoundPointToTwip(AMargin.Right);
  properties.FMarginTop = RoundPointToTwip(AMargin.Top);
  properties.FMarginBottom = RoundPointToTwip(AMargin.Bottom);
  FPageLeftMargin = AMargin.Left;
  FPageBottom -= AMargin.Bottom;
}

UnicodeString TNativeWordAdapter::DocumentDescription(const UnicodeString& AOriginalFileName) {
  return ExportComment(AOriginalFileName);
}

void TNativeWordAdapter::SetDocumentInfo(TPdfDictInfo* APdfInfo, const UnicodeString& AOriginalFileName) {
  TWordMLCoreProperties& core = FDocument->FDocument->GetCoreProperties();
  // Without an info dictionary the author, title and subject stay as they are.
  if (APdfInfo) {
    core.FAuthor = APdfInfo->GetAuthor();
    core.FTitle = APdfInfo->GetTitle();
    core.FSubject = APdfInfo->GetSubject();
  }
  core.FVersion = u"1";
  // A description that cannot be built is left empty, so that a standard exception here does not
  // stop the export.
  try {
    core.FDescription = DocumentDescription(AOriginalFileName);
  } catch (const std::exception&) {
    core.FDescription.clear();
  }
}

void TNativeWordAdapter::SaveToFile(const UnicodeString& AFilename, TWordOutputFormat AOutputFormat) {
  TWordMLExtendedProperties& extended = FDocument->FDocument->GetExtendedProperties();
  // The counters grow while pages are written, so they are copied just before saving.
  extended.FPageCount = FPageCount;
  extended.FParagraphCount = FParagraphCount;
  extended.FLineCount = FLineCount;
  extended.FCharacterCount = FCharacterCount;
  extended.FCharactersWithSpacesCount = FCharacterWithSpacesCount;
  switch (AOutputFormat) {
    case TWordOutputFormat::wofRTF: FDocument->SaveAsRtf(AFilename); break;
    case TWordOutputFormat::wofWord2003XML: FDocument->SaveAsXml(AFilename); break;
    case TWordOutputFormat::wofWord2007DocX: FDocument->SaveAsDocX(AFilename); break;
  }
}

void TNativeWordAdapter::BeginPage() {
  // The section must stand before GetParagraph runs below, which would otherwise open a continuous
  // one of its own.
  FCurrentSection = FDocument->AddPage();
  FCurrentParagraph = nullptr;
  FNeedParagraph = true;
  FShapeAnchorParagraph = nullptr;
  FPageBottom = 0;
  // A text box left over from the page before would draw the new page's first paragraph into
  // itself.
  FCurrentTextBox = nullptr;
  FCurrentShapeGroup = nullptr;
  FGroupShapeStack = TShapeGroupStack();
  FNeedSectionBreak = false;
  FCurrentListDefinition = nullptr;
  FCurrentListReferenceID = -1;
  FCurrentListLevel = nullptr;
  FCurrentPdfListItems = nullptr;
  ++FCurrentPageNumber;
  ++FPageCount;
  // The page's first paragraph is made at once to hold its bookmark, "page3" on the third page. It
  // stays the cursor, so the first text can go into it instead of a new paragraph.
  FCurrentParagraph = GetParagraph();
  FNeedParagraph = false;
  FCurrentParagraph->AddBookmark(u"page" + IntToStr(FCurrentPageNumber));
}

TWordMLSection& TNativeWordAdapter::CurrentSection() {
  if (!FCurrentSection)
    FCurrentSection = FDocument->FDocument->FBody->AddSection(TWMLSectionType::wmlSectionType_Continuous);
  return *FCurrentSection;
}

TWordMLParagraph* TNativeWordAdapter::GetParagraph() {
  CurrentSection();
  // A pending request drops the cursor once; later calls then return the same paragraph until the
  // cursor is cleared or another is requested.
  if (FNeedParagraph) {
    FCurrentParagraph = nullptr;
    FNeedParagraph = false;
  }
  if (FCurrentParagraph) return FCurrentParagraph;
  // The innermost target wins: an open text box before a table cell, and a cell before the
  // section.
  if (FCurrentTextBox) {
    FCurrentParagraph = FCurrentTextBox->AddParagraph();
  } else if (FCurrentTableCell) {
    FCurrentParagraph = FCurrentTableCell->AddParagraph();
  } else {
    FCurrentParagraph = FCurrentSection->AddParagraph();
    FParagraphContainsText = false;
  }
  return FCurrentParagraph;
}

TWordMLParagraph* TNativeWordAdapter::GetShapeParagraph() {
  // Once chosen, the anchor holds while the text cursor moves on, until BeginPage clears it.
  if (!FShapeAnchorParagraph) FShapeAnchorParagraph = GetParagraph();
  return FShapeAnchorParagraph;
}

bool TCustomWordAdapter::CarriesProgram(IFontItem* AFont) const {
  return FEmbeddFonts && AFont && !AFont->GetIsSystemFont() && !AFont->GetFontfilename().empty();
}

UnicodeString TNativeWordAdapter::ReaderFontName(IFontItem* AFont, const UnicodeString& AWinFontName,
                                                TFontStyles AStyles) {
  if (CarriesProgram(AFont)) return CarriedFace(*AFont).Family;
  return StandInFamily(FRunFonts.Describe(AFont, AWinFontName, AStyles));
}

namespace {

TOfficeMLFontFace FaceOf(const TRunFont& AFont) {
  if (AFont.Bold()) return AFont.Italic ? TOfficeMLFontFace::offBoldItalic : TOfficeMLFontFace::offBold;
  return AFont.Italic ? TOfficeMLFontFace::offItalic : TOfficeMLFontFace::offRegular;
}

}  // namespace

UnicodeString TNativeWordAdapter::StandInFamily(const TRunFont& AFont) {
  const TOfficeMLFontFace face = FaceOf(AFont);
  UnicodeString family = AFont.ReaderFamily();
  // Tries the alias, then the fallback, moving on only while the family held so far carries a
  // program in this face. If the reader's family carries a regular subset, a regular run takes the
  // alias, while a bold run keeps the family unless its bold face is carried too.
  for (const UnicodeString* other : {&AFont.FallbackAlias, &AFont.Fallback})
    if (CarriesFace(family, face) && !other->empty()) family = *other;
  // CarriedFace reads this record and keeps later programs out of the face.
  FStandInFaces.emplace(family, face);
  return family;
}

bool TNativeWordAdapter::CarriesFace(const UnicodeString& AFamily, TOfficeMLFontFace AFace) const {
  const TOfficeMLFont* font = FindFont(AFamily);
  return font && font->FEmbedded && !font->GetFace(AFace).FProgramName.empty();
}

const TNativeWordAdapter::TCarriedFace& TNativeWordAdapter::CarriedFace(IFontItem& AFont) {
  constexpr int32_t kMostFamiliesOfAName = 99;
  // A font item keeps its first answer for the whole document, so its runs agree on one family.
  if (const auto known = FCarriedFaces.find(&AFont); known != FCarriedFaces.end()) return known->second;
  const UnicodeString program = AFont.GetWinFontName();
  const TRunFont& described = FRunFonts.Describe(&AFont, program, {});
  // The family a reader without the program takes for it, as Times New Roman for TeX's math italic, is
  // another design: the program keeps the family its own name gives.
  const UnicodeString family = described.PdfFamily.empty() ? program : described.PdfFamily;
  TCarriedFace carried{family, FaceOf(described)};
  // A face is free when no run uses it without a program and its slot is empty or already holds
  // this very program. If "Garamond" regular is taken, the loop below tries "Garamond 2", then
  // "Garamond 3".
  const auto faceFree = [&] {
    if (FStandInFaces.count({carried.Family, carried.Face})) return false;
    const TOfficeMLFont* font = FindFont(carried.Family);
    const UnicodeString held = font ? font->GetFace(carried.Face).FProgramName : UnicodeString();
    return held.empty() || held == program;
  };
  // A second program of a face the family carries already, or of a face that runs without their
  // program name, is a family of its own.
  for (int32_t n = 2; n <= kMostFamiliesOfAName && !faceFree(); ++n) carried.Family = family + u" " + IntToStr(n);
  // AddFont returns the existing entry for a known name, so a regular and a bold program can share
  // one family.
  TOfficeMLFont& font = *AddFont(&AFont, carried.Family);
  font.FEmbedded = true;
  font.GetFace(carried.Face).FProgramName = program;
  // Map entries do not move when others are added, so the reference stays valid until NewDocument
  // clears the map.
  return FCarriedFaces.emplace(&AFont, carried).first->second;
}

TOfficeMLEmbeddedFace* TNativeWordAdapter::EmbeddedFace(IFontItem* AFont) {
  if (!CarriesProgram(AFont)) return nullptr;
  // This registers the font if no run has named it yet, so the slot is there for the lookup that
  // follows.
  const TCarriedFace& carried = CarriedFace(*AFont);
  TOfficeMLFont* font = FindFont(carried.Family);
  return font ? &font->GetFace(carried.Face) : nullptr;
}

TOfficeMLFont* TNativeWordAdapter::FindFont(const UnicodeString& AName) const {
  TOfficeMLFontCollection& fonts = *FDocument->FDocument->FFonts;
  for (int32_t i = 0; i < fonts.GetCount(); ++i)
    if (fonts.GetFont(i)->FFontName == AName) return fonts.GetFont(i);
  return nullptr;
}

UnicodeString TNativeWordAdapter::ReaderFontName(const TPdfFontInfo& AFont) {
  return ReaderFontName(AFont.FFont.get(), AFont.GetWinFontName(), AFont.FFontStyles);
}

TOfficeMLFont* TNativeWordAdapter::AddFont(IFontItem* AFont, const UnicodeString& AName) {
  if (!AFont) return nullptr;
  // The name falls back from the caller's to the platform's, then to the default font.
  UnicodeString name = AName.empty() ? AFont->GetWinFontName() : AName;
  if (name.empty()) name = FDefaultFontName;
  // A known family is returned unchanged: its type flag stays that of the font which created it.
  if (TOfficeMLFont* known = FindFont(name)) return known;
  TOfficeMLFont& font = *FDocument->FDocument->FFonts->AddFont();
  font.FFontName = name;
  font.FTrueType = AFont->GetIsTrueTypeFont();
  font.FCharset = 1;
  font.FPitch = u"variable";
  return &font;
}

}  // namespace vl
