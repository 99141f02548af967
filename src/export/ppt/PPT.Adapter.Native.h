#pragma once
// The adapter that builds the presentation itself: one slide per page, filled through the slide's
// shapes with text boxes, runs, WordArt, pictures, media clips and the shapes of paths, saved as ".ppt".
#include <map>
#include <memory>

#include "PPT.Adapter.h"
#include "PPT.Presentation.h"
#include "PPT.Shapes.TextBox.h"
#include "export/pipeline/Output.RunFonts.h"

namespace vl {
class TPdfFontInfo;
}  // namespace vl

namespace vl::ppt {

// A text box holds at most this many tab stops.
constexpr int32_t kMaxTabStops = 20;
// The default tab distance of a box with stops, six points in master units (576 to the inch): a tab whose
// stop the reader's wider text has passed goes on to within a word gap, not to the next inch.
constexpr int32_t kDefaultTabMasterUnits = 48;

class TNativePowerPointAdapter : public TCustomPowerPointAdapter {
 public:
  explicit TNativePowerPointAdapter(TPdfDocument* ADocument);
  ~TNativePowerPointAdapter() override;

  bool NewPresentation() override;
  void SetDocumentInfo(TPdfDictInfo* PdfInfo, const UnicodeString& OriginalFileName) override;
  void SetPageDimensions(const TPdfRect& APageDim, int32_t APageRotation) override;
  void SaveToFile(const UnicodeString& AFilename, const UnicodeString& AFormatName, bool bEmbedFonts,
                  TPptFileType AFileType) override;
  int32_t AddSlide() override;
  void InsertPicture(TPdfImage& AImage) override;
  void InsertTextbox(const TPdfRect& ARect) override;
  void InsertWordArt(TPdfText& AText) override;
  void InsertTabstop(TTabType TabType, float Position) override;
  void InsertTextboxText(TPdfText& AText, bool ATabBefore, float ARotation,
                         TSubSuperScriptType ASubSuperScript) override;
  void InsertPath(TPdfPath& APath) override;
  void InsertMediaClip(const UnicodeString& AFileName, const TPdfRect& ARect) override;
  void SetBackground(TColor AColor) override;
  bool InsertList(TPdfListRegion&) override { return false; }

  TOfficePresentation& Presentation() { return *FNativePowerPoint; }
  TSlideItem* CurrentSlide() const { return FCurrentSlide; }
  TTextBoxShape* TextShape() const { return FTextShape; }

 private:
  void SetLineAndFill(TPdfPath& APath, TCustomSimpleShape& AShape);
  void InsertPolygons(TPdfPath& APath, TShapes& AShapes);
  void InsertFreeForm(TPdfPath& APath, TShapes& AShapes);
  std::unique_ptr<TOfficePresentation> FNativePowerPoint;
  TSlideItem* FCurrentSlide = nullptr;
  TTextBoxShape* FTextShape = nullptr;
  float FTextBoxWidth = 0;  // of the latest text box, before any widening for a tab stop
  double FLastFontSize = 0;  // the PDF's size of the text inserted last into the text box, 0 before the first
  TRunFonts FRunFonts;

  void SetRunFont(TTextShapeFont& AFont, TPdfText& AText, const UnicodeString& AShown);
  void KeepWordSize(TTextRange& ARange, TPdfText& AText);
};

}  // namespace vl::ppt
