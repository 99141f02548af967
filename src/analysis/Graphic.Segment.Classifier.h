#pragma once
// The classifiers that give each segment of a page its output type: tagged segments by their
// structure type, untagged ones by the scores of the segment rules.
#include <memory>
#include <vector>

#include "analysis/Graphic.Segment.Rules.h"
#include "graphic/Graphic.TextList.h"
#include "platform/ExportTypes.h"
#include "platform/PdfProgress.h"

namespace vl {

class TGraphicPage;
class TPdfSegmentList;
class TPdfUntaggedSegment;

class TPdfCustomSegmentClassifier {
 public:
  virtual ~TPdfCustomSegmentClassifier() = default;
  TPdfCustomSegmentClassifier() = default;
  TPdfCustomSegmentClassifier(const TPdfCustomSegmentClassifier&) = delete;
  TPdfCustomSegmentClassifier& operator=(const TPdfCustomSegmentClassifier&) = delete;

  void Initialize(TGraphicPage* CurrentPage, TPdfSegmentList* ASegmentList);
  void Execute() { DoExecute(); }
  void Merge() { DoMerge(); }

  TPdfSegmentList* FSegmentList = nullptr;
  TOutputTypes FOutputTypes;
  std::shared_ptr<IPdfProgress> FProgress = std::make_shared<TPdfProgressObject>();

 protected:
  virtual void DoInitialize(TGraphicPage* Page) = 0;
  virtual void DoExecute() = 0;
  virtual void DoMerge() = 0;
};

class TPdfUntaggedSegmentClassifier : public TPdfCustomSegmentClassifier {
 public:
  TPdfUntaggedSegmentClassifier();
  ~TPdfUntaggedSegmentClassifier() override;

  // Texts and text lines of the segment being classified.
  // APage, when given, receives the line's page number part.
  bool IsTypicTOCTextline(const std::vector<TPdfText*>& Items, const UnicodeString& LineText,
                          UnicodeString* APage = nullptr);
  bool IsTypicIndexTextLine(const std::vector<TPdfText*>& Items);
  // Each gives APageText, the page number part of the line, when the line has its form.
  bool IsTOC_TextPathText(const UnicodeString& S, const TPdfRect& LR, UnicodeString& APageText);
  bool IsTOC_TextSpaceText(const std::vector<TPdfText*>& Items, UnicodeString& APageText);
  static bool IsRowOfFigures(const std::vector<TPdfText*>& Items);

  double FPageScaleY = 1;
  TOutputTypes FRuleTypes;
  std::vector<std::unique_ptr<TCustomSegmentRule>> FRuleList;
  TPdfUntaggedSegment* FSegment = nullptr;
  TPdfTextList FSegmentTexts;
  // The vertical lines of the segment being classified, for VertLineBetween.
  struct TVertLine {
    double X, Top, Bottom;
  };
  std::vector<TVertLine> FVertLines;
  // The rectangles of its horizontal lines, for IsTOC_TextPathText.
  std::vector<TPdfRect> FHorzLines;
  bool FPageNumbersAscend = true;  // of the segment being classified

 protected:
  void DoInitialize(TGraphicPage* Page) override;
  void DoExecute() override;
  void DoMerge() override;

 private:
  void FillRuleList(TGraphicPage* Page);
  void ClassifySegments();
  bool GetSegmentTextsAsList();
  void EliminateHiddenTexts();
  // Whether a fill of another colour than the text's, drawn before it, lies under it: a text in the
  // segment's background colour shows there.
  bool StandsOnColouredFill(TPdfText& AText) const;
  // A text of a line of the segment, with what its place in the line tells.
  struct TLineText {
    TPdfText* Text = nullptr;
    bool IsFirstOfLine = false;
    bool IsNumber = false;
  };
  using TLineTexts = std::vector<TLineText>;
  void ClassifySegmentTexts();
  // Whether the page numbers of the lines that look like contents entries run up: a column of
  // figures at the end of table rows does not.
  bool ContentsPageNumbersAscend(const std::vector<TLineTexts>& ALines);
  void CollectLines();
  // Whether a vertical line of the segment lies between the rectangles, beside the first one.
  bool VertLineBetween(const TPdfRect& RectA, const TPdfRect& RectB);
  void ClassifyTextLine(const std::vector<TPdfText*>& Items);
  void ClassifySegmentImages();
  // The best exported type of the segment, or otNone.
  void PruneToOutputTypes(TPdfUntaggedSegment& Segment);
};

class TPdfTaggedSegmentClassifier : public TPdfCustomSegmentClassifier {
 protected:
  void DoInitialize(TGraphicPage*) override {}
  void DoExecute() override;
  void DoMerge() override {}
};

std::unique_ptr<TPdfCustomSegmentClassifier> CreateClassifier(bool Tagged);

}  // namespace vl
