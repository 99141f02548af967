#pragma once
// Text regions of the page model: lines of texts on one baseline in reading order, blocks of lines
// with their alignment and their split into paragraphs, and the header, footer and background
// region kinds.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "graphic/Graphic.Text.h"
#include "platform/Recycler.h"

namespace vl {

class TPdfImage;

using TPdfTextArray = std::vector<TPdfText*>;

// The largest baseline difference, in page units divided by the page scale, at which two texts
// still share a line; every AddTexts sets it.
extern thread_local double BaselineTolerance;

class TPdfCustomTextRegion : public TCustomGraphicRegion {
 public:
  void Initialize(double ATextRotation, double APageScale, int32_t APageRotation, bool IsOutputRegion);
  using TCustomGraphicRegion::Assign;
  void Assign(TPdfCustomTextRegion& ASource);
  std::unique_ptr<TCustomGraphic> Clone() override { return DoClone(); }

  double GetRotation() const { return FRotation; }
  void SetRotation(double Value) { FRotation = Value; }
  double GetPageScale() const { return FPageScale; }
  void SetPageScale(double Value) { FPageScale = Value; }

  double FRotation = 0;
  double FPageScale = 1;
  bool FIsOutputRegion = false;
  bool FInitialized = false;

 protected:
  virtual void DoAssign(TPdfCustomTextRegion& ASource) = 0;
  virtual std::unique_ptr<TCustomGraphic> DoClone() = 0;
  // The page rotation plus the rotation of the text's transform, in [0, 360).
  double TextAngle(const TPdfText& AText) const;
};

// Lines are made by the thousand on every page, and made again where texts are regrouped.
class TPdfTextLineRegion : public TPdfCustomTextRegion, public TRecycled<TPdfTextLineRegion> {
 public:
  TPdfTextLineRegion() { FRegionType = TRegionType::rtTextLine; }

  TPdfRect GetDimRect() override;
  // Raises std::out_of_range for a bad index.
  TPdfText* GetItem(int32_t Index) const { return static_cast<TPdfText*>(TCustomGraphicList::GetItem(Index)); }
  TPdfText* GetList(int32_t Index) const { return static_cast<TPdfText*>(TCustomGraphicList::GetList(Index)); }

  TPdfPoint GetBaseline();
  void ComputeLineHeightAndAscent(float& ALineHeight, float& AAscent);
  double GetLineHeight();
  double GetAscent();
  TPdfRect ComputeUnrotatedBoundsBaseline();
  TPdfRect ComputeUnrotatedBounds(const TPdfPoint& AOrigin);
  double ComputeRealWidth();
  UnicodeString GetAsText() { return LineText(false); }
  // The line's text in reading order.
  UnicodeString GetAsUnicodeText() { return LineText(true); }
  // The same from the Unicode texts of the line's text items, in their order.
  UnicodeString GetAsUnicodeText(const std::vector<UnicodeString>& AItemTexts);
  // The line reads along a turned baseline.
  bool IsRotated() const { return NormalizeAngle(FPageRotation + FRotation) > 1; }
  // The gap between two neighbouring items of a line separates words.
  static bool IsWordGap(TPdfText& APrevious, TPdfText& ACurrent, bool ARotated);
  // AGluedRuns, when given, receives the indexes of the gap runs between items that no word gap separates.
  void GetFormattedText(UnicodeString& TextWithTabs, TPdfTextRunPropertiesList& RunPropertiesList,
                        const std::shared_ptr<IFontItem>& ASpaceCharFont, std::vector<int32_t>* AGluedRuns = nullptr);
  void SortListLeftTop();
  static void AddTab(TTabArray& TabList, double Position, TTabType TabType);
  static void SortTabs(TTabArray& TabList);
  int32_t GetInsertIndexZOrder(TPdfText* AText);
  bool InsertTextToLine(TPdfText* AText, int32_t AIndex);

  TPdfPoint FBaseLine;

 protected:
  void DoAssign(TPdfCustomTextRegion& ASource) override;
  std::unique_ptr<TCustomGraphic> DoClone() override;

 private:
  UnicodeString LineText(bool AUnicode);
  // The gap between two neighbouring texts along the line.
  static double TextGap(TPdfText& APrevious, TPdfText& ACurrent, bool ARotated);
};

// Blocks, too, are made again and again: for the analysis of columns and by splits.
class TPdfTextBlockRegion : public TPdfCustomTextRegion, public TRecycled<TPdfTextBlockRegion> {
 public:
  TPdfTextBlockRegion() { FRegionType = TRegionType::rtTextBlock; }

  TGraphicHorzAlign GetHorzAlign() override;
  void AddTexts(const TPdfTextArray& ATextArray, double ABaselineTolerance);
  void AddTextsRotatedLines(TPdfTextArray& ATextArray, bool ZOrderSort);
  TPdfTextLineRegion* GetTextLine(int32_t Index) const {
    return static_cast<TPdfTextLineRegion*>(TCustomGraphicList::GetItem(Index));
  }
  TPdfTextLineRegion* GetTextLineList(int32_t Index) const {
    return static_cast<TPdfTextLineRegion*>(TCustomGraphicList::GetList(Index));
  }
  UnicodeString GetAsText();
  TGraphicHorzAlign GetLineAlign(const TPdfRect& ABlockRect, const TPdfRect& ALineRect) const;
  // Blocks cut off go to ParentRegion, which owns them.
  void SplitTextBlockRec(TGraphicHorzAlign SplitAlign, TCustomGraphicRegion* ParentRegion);

 protected:
  void DoAssign(TPdfCustomTextRegion&) override {}
  std::unique_ptr<TCustomGraphic> DoClone() override;

 private:
  struct TLineCounts;
  class TLinesByZOrder;

  void SetAnchorPosAndAlign(const TPdfTextArray& ATextArray);
  void BuildTextLineRegions(const TPdfTextArray& ATextArray);
  // Per text: 0 in a line, -1 a loose character, else the number of its loose run.
  std::vector<int32_t> ConcatTextsToLines(const TPdfTextArray& ATextArray);
  static bool IsLooseRun(const TPdfTextArray& ATextArray, size_t First, size_t End);
  bool EndsLineRun(const TPdfTextArray& ATextArray, size_t First, size_t Previous, size_t Next, double EndX) const;
  bool IsMarkWithinRun(const TPdfTextArray& ATextArray, size_t First, size_t Previous, size_t Next,
                       double EndX) const;
  void InsertLooseWordsToLines(const TPdfTextArray& ATextArray, const std::vector<int32_t>& SetAside,
                               int32_t FirstLine, TLinesByZOrder& ALines);
  void InsertCharTextsToLines(const TPdfTextArray& ATextArray, const std::vector<int32_t>& SetAside,
                              int32_t FirstLine, TLinesByZOrder& ALines);
  // The first line of this build that the text may join, with the place in it; -1 when none.
  int32_t LineToJoin(TPdfText* AText, int32_t FirstLine, bool ALoose, int32_t& AIndex,
                     const TLinesByZOrder& ALines) const;
  void InsertIntoLine(TPdfTextLineRegion& ALine, TPdfText* AText, int32_t AIndex, TLinesByZOrder& ALines);
  // Adds the line and enters it in ALines.
  void AddLineRegion(const TPdfTextArray& ATextArray, int32_t First, int32_t Last, TLinesByZOrder& ALines);
  void MergeContinuedLines(int32_t FirstLine);
  // AExtent and BExtent: the top and bottom of all texts of A and of B.
  bool ContinuesLine(TPdfTextLineRegion& A, TPdfTextLineRegion& B, std::pair<double, double> AExtent,
                     std::pair<double, double> BExtent) const;
  void MergeLines(int32_t A, int32_t B);
  void AddLineRegion(const TPdfTextArray& ATextArray, int32_t First, int32_t Last);
  void SplitTextline(int32_t ALineIndex, int32_t ACount);
  void SortBaselineLeft();
  bool TextLinesAligned(const TPdfRect& ABlockRect, TLineCounts& Counts);
  TGraphicHorzAlign EvaluateAligns(const TLineCounts& Counts, double AMid) const;

  // Splitting
  int32_t GetSplitIndexPosition();
  int32_t GetSplitIndexAlign(TGraphicHorzAlign SplitAlign, bool& Single);
  bool CanBeSplit() const;
  std::unique_ptr<TPdfTextBlockRegion> SplitAtIndex(int32_t AFirst, int32_t ALast);
  struct TSplitLines;
  void FillArraysAndGetIndent(TGraphicHorzAlign SplitAlign, TSplitLines& Lines);
  int32_t CheckLineLeftAlign(int32_t I, const TSplitLines& Lines, bool& Single);
  int32_t CheckLineCenterAlign(int32_t I, const TSplitLines& Lines, bool& Single);
  bool IsHeadingAboveBodyText(int32_t I, const TSplitLines& Lines, TPdfText* T1, TPdfText* T2);
};

// One of two texts, the second drawn after the first, is a mark of the other: one word in type
// below 85 % of the other's but not below half, set against it and within its height, such as an
// ordinal's letters, an index or a raised footnote or citation mark. Such a mark reads within the
// line of the text it stands against though its baseline lies off it; the callers ask that
// nothing but a stroke was drawn between them.
bool IsMarkBeside(TPdfText& APrevious, TPdfText& ANext, double AScale);
// The first text of the line without bullet and with several words, else the first without bullet.
TPdfText* GetLineText(TPdfTextLineRegion& ALine);
bool CanInsertTextToRegion(TPdfText* AText, TCustomGraphicRegion* ARegion);

class TPdfHeaderRegion : public TCustomGraphicRegion {
 public:
  TPdfHeaderRegion() { FRegionType = TRegionType::rtHeader; }
};

class TPdfFooterRegion : public TCustomGraphicRegion {
 public:
  TPdfFooterRegion() { FRegionType = TRegionType::rtFooter; }
};

class TPdfBackgroundRegion : public TCustomGraphicRegion {
 public:
  TPdfBackgroundRegion();
  using TCustomGraphicRegion::Assign;
  void Assign(TPdfBackgroundRegion& ASource);
  // Owns clones of the paths and images; the background image is shared.
  std::unique_ptr<TCustomGraphic> Clone() override;

  TPostscriptColor FColor;
  TPdfImage* FImage = nullptr;  // not owned
};

}  // namespace vl
