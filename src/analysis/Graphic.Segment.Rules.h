#pragma once
// The rules that score an untagged segment: each sees the segment's texts, text lines and images
// and adds points to the output types it judges (table of contents, text, list, index, header and
// footer).
#include <cstdint>
#include <vector>

#include "analysis/Graphic.Segment.h"
#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Strings.h"

namespace vl {

class TPdfText;
class TPdfUntaggedSegment;
class TGraphicPage;

// White, or no colour of its own: a segment without background lies on the white page.
bool IsWhiteBackground(TColor Color);

// What a rule learns about one text.
struct TTextInfo {
  TPdfText* PdfText = nullptr;
  bool IsFirstOfLine = false;
  bool IsNumber = false;
  bool IsListBullet = false;
};

// What a rule learns about one text line.
struct TTextLineInfo {
  UnicodeString LineText;
  TOutputType OutputType = TOutputType::otNone;
  int32_t WordCount = 0;
  int32_t TextsCount = 0;
  int32_t TabCount = 0;
  int32_t ColCount = 0;
  TPdfRect DimRect;
};

class TCustomSegmentRule {
 public:
  explicit TCustomSegmentRule(TOutputType ACheckedType) : FCheckedType(ACheckedType) {}
  virtual ~TCustomSegmentRule() = default;
  TCustomSegmentRule(const TCustomSegmentRule&) = delete;
  TCustomSegmentRule& operator=(const TCustomSegmentRule&) = delete;

  void Initialize(TGraphicPage* AGraphicPage, TOutputTypes OutputTypes);
  void Execute() { DoExecute(); }
  void AnalyzeText(const TTextInfo& TextInfo);
  void AnalyzeTextLine(const TTextLineInfo& TextlineInfo);
  void AnalyzeImageDimRect(const TPdfRect& DimRect) { DoAnalyzeImageDimRect(DimRect); }
  void SetTextProperties(int32_t AIsNumberCount, int32_t AIsRotatedCount, int32_t ALinesOverlapCount);
  void ResetTextProperties();
  bool CheckIndicator(bool Status, int16_t AValue);
  bool SegmentHasGroups();

  TPdfUntaggedSegment* FSegment = nullptr;
  TGraphicPage* FPage = nullptr;
  double FHalfPageWidth = 0;
  TOutputTypes FRuleRegions;
  TOutputType FCheckedType;
  int32_t FWordCount = 0;
  int32_t FTextCount = 0;
  int32_t FTextLineCount = 0;
  int32_t FTextIsNumberCount = 0;
  int32_t FTextIsRotatedCount = 0;
  int32_t FTextLinesOverlapCount = 0;
  int32_t FTextRuleCount = 0;
  int32_t FTextlineRuleCount = 0;

 protected:
  virtual void DoResetTextProperties() {}
  virtual void DoExecute() = 0;
  virtual void DoAnalyzeText(const TTextInfo&) {}
  virtual void DoAnalyzeTextLine(const TTextLineInfo&) {}
  virtual void DoAnalyzeImageDimRect(const TPdfRect&) {}

  TPagePosition PagePos() const;
  bool InHeaderOrFooter() const;
  bool HasWhiteBackground() const;
  int32_t Absolut(TGraphicType AGraphicType, int32_t Index) const;
  double Proportion(TGraphicType AGraphicType, int32_t Index) const;
  // The page's document page number and page count.
  int32_t DocPageNmb() const;
  int32_t DocPageCount() const;
};

class TTOCSegmentRule : public TCustomSegmentRule {
 public:
  TTOCSegmentRule() : TCustomSegmentRule(TOutputType::otTOC) {}

 protected:
  void DoExecute() override;
  void DoAnalyzeText(const TTextInfo& TextInfo) override;
  void DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) override;

 private:
  bool FIsEnumerationLineStart = false;
};

class TTextSegmentRule : public TCustomSegmentRule {
 public:
  TTextSegmentRule() : TCustomSegmentRule(TOutputType::otText) {}

 protected:
  void DoExecute() override;
  void DoAnalyzeText(const TTextInfo& TextInfo) override;
  void DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) override;
};

class TListSegmentRule : public TCustomSegmentRule {
 public:
  TListSegmentRule() : TCustomSegmentRule(TOutputType::otList) {}

 protected:
  void DoResetTextProperties() override;
  void DoExecute() override;
  void DoAnalyzeText(const TTextInfo& TextInfo) override;
  void DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) override;

 private:
  int32_t PathsListTextsOverlap();

  TPdfText* FFirstBulletText = nullptr;
  TPdfRect FListTextsRect;
};

class TIndexSegmentRule : public TCustomSegmentRule {
 public:
  TIndexSegmentRule() : TCustomSegmentRule(TOutputType::otIndex) {}

 protected:
  void DoExecute() override;
  void DoAnalyzeText(const TTextInfo& TextInfo) override;
  void DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) override;
};

// Many short aligned texts, numbers, tab gaps and rulings spread over the area make a table; long
// running lines, big fonts, bullets, big images and sparse areas speak against it.
class TTableSegmentRule : public TCustomSegmentRule {
 public:
  TTableSegmentRule() : TCustomSegmentRule(TOutputType::otTable) {}

  // Every 200 x 200 cell of the segment holds a ruling, a shape or an image.
  bool ClusteredContent();
  bool GraphicInCluster(TCustomGraphic* Graphic, const TPdfRect& Cell);

 protected:
  void DoResetTextProperties() override;
  void DoExecute() override;
  void DoAnalyzeText(const TTextInfo& TextInfo) override;
  void DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) override;
  void DoAnalyzeImageDimRect(const TPdfRect& DimRect) override;

 private:
  bool IsFramed() const;
  // Over a thousand words are running text, unless they stand a word or two to a text, as the
  // figures of a dense statistics table do.
  bool HasTooManyWordsForATable() const;
  // A line whose texts lie in the columns of the last row line, with a ruling across above that
  // row and one below the line and none between them: the wrapped rest of the row's cells.
  bool ContinuesRuledRow(const std::vector<TPdfRect>& ATexts, const TPdfRect& ALine);
  // A horizontal rule, or the top or bottom edge of a rectangle, between AFrom and ATo that reaches
  // over the whole line.
  bool RulingAcross(const TPdfRect& ALine, double AFrom, double ATo);
  void RemoveTableScore();
  bool ExecutePathlessRules();
  bool ExecutePathRules();
  void ExecuteTextRules();
  void ExecuteImageRules();

  std::vector<TPdfRect> FLineTexts;  // of the line being read
  std::vector<TPdfRect> FRowTexts;   // of the last row line, by left edge; empty after a non-row line
  TPdfRect FRow;                     // the last row line
  double FRowEnd = 0;                // the middle of the row's last continuation line
  // Finds the rulings once: horizontal rules and the top and bottom edges of rectangles, vertical
  // rules and the sides of rectangles.
  void FindRulings();
  // The lines that stand in a ruled cell beside another ruled cell holding text: a vertical rule
  // next to the line parts it from the other cell's text, and rulings across both lie above and below.
  int32_t LinesInRuledCells();

  struct TRuling {
    double Y, Left, Right;  // for a vertical ruling: its x, top and bottom
  };
  std::vector<TRuling> FRulings;      // by height; found when first asked for
  std::vector<TRuling> FVertRulings;  // by x
  bool FRulingsFound = false;
  int32_t FRowLineCount = 0;  // lines of more than one text
  std::vector<TPdfRect> FLines;  // every line read, in order
};

// Scores header and footer candidates alike: every change of the header score is added to the
// footer score too.
class THeaderFooterSegmentRule : public TCustomSegmentRule {
 public:
  THeaderFooterSegmentRule() : TCustomSegmentRule(TOutputType::otHeader) {}

  bool FHasPageLabel = false;
  bool FHasDateTime = false;

 protected:
  void DoExecute() override;
  void DoAnalyzeText(const TTextInfo& TextInfo) override;
  void DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) override;

 private:
  void AddPagePosProbabilties(int16_t AHeaderValue, int16_t AFooterValue);
  void ScoreCandidate();
  void CheckLogo();
  bool CheckTextPageLabel(const UnicodeString& Text, int32_t WordCount);
  void CheckTextDateTime(const UnicodeString& Text, int32_t WordCount);
  bool IsDateTimeValue(const UnicodeString& Word, char16_t Separator);
};

// Tells headers from footers by the segment's border lines: a rule under a header, above a footer.
class THeaderOrFooterSegmentRule : public TCustomSegmentRule {
 public:
  explicit THeaderOrFooterSegmentRule(TOutputType ACheckedType) : TCustomSegmentRule(ACheckedType) {}

 protected:
  void DoExecute() override;
};

class THeaderSegmentRule : public THeaderOrFooterSegmentRule {
 public:
  THeaderSegmentRule() : THeaderOrFooterSegmentRule(TOutputType::otHeader) {}
};

class TFooterSegmentRule : public THeaderOrFooterSegmentRule {
 public:
  TFooterSegmentRule() : THeaderOrFooterSegmentRule(TOutputType::otFooter) {}
};

}  // namespace vl
