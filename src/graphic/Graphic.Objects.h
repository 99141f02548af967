#pragma once
// Every item the output device collected on one page, each kind in a list of its own, and the
// preprocessing that prepares them for the layout analysis at the end of the page: geometric
// forms, rotation info, invisible and double-clipped content, character processing, annotations
// on texts, the phrase list and automatic hyperlinks.
#include <cstdint>
#include <functional>
#include <memory>

#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ClipPath.h"
#include "graphic/Graphic.Elements.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.PathList.h"
#include "graphic/Graphic.TextList.h"
#include "graphic/GroupRegions.h"
#include "platform/ExportTypes.h"
#include "platform/PdfProgress.h"

namespace vl {

class TGraphicZOrderGrid;
class TLinkPattern;
struct TTextLetters;

// Called for each automatic hyperlink with the new link annotation as sender.
using TCreateLinkAnnotationActionEvent = std::function<void(TObject* Sender, const UnicodeString& AActionString)>;

// Overlap of two rectangles, each axis widened by its own tolerance (a negative one demands an
// overlap of more than its size).
bool RectsOverlap(const TPdfRect& A, const TPdfRect& B, double ToleranceX, double ToleranceY);
inline bool RectsOverlap(const TPdfRect& A, const TPdfRect& B, double Tolerance) {
  return RectsOverlap(A, B, Tolerance, Tolerance);
}
// The larger Left and Top, the smaller Right and Bottom.
TPdfRect IntersectPdfRect(const TPdfRect& A, const TPdfRect& B);

class TGraphicObjects : public TObject {
 public:
  TGraphicObjects();
  ~TGraphicObjects() override;
  TGraphicObjects(const TGraphicObjects&) = delete;
  TGraphicObjects& operator=(const TGraphicObjects&) = delete;

  // Never raises.
  void Clear();
  void PageRotationToLists(int32_t APageRotation);
  void SetProgress(std::shared_ptr<IPdfProgress> Value);
  // False: the page has no items, a list process failed or the conversion was stopped.
  bool PreprocessLists(TPdfOutputFormat AFormat, const TPdfRect& APageRect);
  void InsertTextAnnotations();
  void DiscardedItemEvent(TObject* Sender, TCustomGraphic* Item);
  void CharlistMergeBaselineOffsetItemsEvent(TObject* Sender, TCustomGraphic* CurItem, TCustomGraphic* NextItem,
                                             bool& CanMerge);

  // Annotations and links.
  void AssignAnnotations(TPdfOutputFormat AFormat);
  void AssignLinksToList(const TAnnotationPositionFinder& AAnnotations, TCustomGraphicList& List, int32_t ATolerance);
  void AssignAnnotationsToTexts(const TAnnotationPositionFinder& AAnnotations, TPdfOutputFormat AFormat);
  void AutoAddHyperlinksToTexts();
  // Paths drawn as underlines, strike-outs and highlights become attributes of their texts.
  void AssignPathsToTexts(TPdfOutputFormat AFormat);
  // Texts that are only a run of dashes or underscores become line paths.
  void CreatePathsForDotTextLines();

  // Invisible and double-clipped content.
  void OptimizeGraphicItems(TPdfOutputFormat AFormat, const TPdfRect& APageRect);
  bool HasClippedText() const;
  void DiscardInvisibleTexts(const TPdfRect& APageRect);
  void DiscardInvisibleGraphics(TCustomGraphicList& List, const TPdfRect& APageRect);
  bool IsDoubleClippedText(TPdfText* A, TPdfText* B);
  void CombineDoubleClippedText(TGraphicZOrderGrid& Grid, TPdfOutputFormat AFormat);
  void ClipText(TGraphicZOrderGrid& Grid);

  std::unique_ptr<TPdfTextList> FTextList;
  std::unique_ptr<TPdfTextList> FCharList;
  std::unique_ptr<TPdfTextList> FDuplicatedTextList;
  std::unique_ptr<TPdfPathList> FPathList;
  std::unique_ptr<TPdfPathList> FDuplicatedPathList;
  std::unique_ptr<TPdfImageList> FImageList;
  std::unique_ptr<TGraphicAnnotationList> FAnnotationList;
  std::unique_ptr<TPdfGroupList> FGroupList;
  std::unique_ptr<TCustomGraphicRegionList> FRegionList;
  std::unique_ptr<TMarkedContentList> FMarkedContentList;
  std::unique_ptr<TPdfClipPathList> FClipPathList;
  std::unique_ptr<TPdfClipPathCmdList> FClipPathCmdList;
  std::unique_ptr<TPdfObjectClipPathList> FObjectClipPathList;
  std::unique_ptr<TCustomGraphicList> FInvisibleObjectsList;
  TListProcesses FListProcesses;
  TCreateLinkAnnotationActionEvent FOnCreateLinkAction;
  std::shared_ptr<IPdfProgress> FProgress;

 private:
  // The union of the four lists' rectangles after the path forms are known; false when stopped.
  bool ForceDimRectCalculation(TPdfRect& AUnion);
  // The phrase list made from the characters, then the list processes of every list.
  bool RunListProcesses();
  void ConnectDiscardEvents(bool AConnect);
  bool IsVisible(TCustomGraphic& Item, const TPdfRect& APageRect);
  bool ProcessURLHyperlink(TLinkPattern& APattern, TPdfText& Text, const TTextLetters& ALetters);
  void ProcessMailtoHyperlink(TLinkPattern& APattern, TPdfText& Text, const TTextLetters& ALetters);
  // A link to ATarget over the codes AAnnotationText of the text.
  void AddHyperlinksForText(const UnicodeString& AAnnotationText, const UnicodeString& ATarget, TPdfText& Text);
};

}  // namespace vl
