#pragma once
// The engine-independent half of text recognition on page images: the image is prepared, an engine
// recognises words with their pixel rectangles, and the words become positioned text objects of the
// page, their vertical metrics evened out along each line; or, in the region mode, words grouped
// into the engine's regions and lines.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Strings.h"
#include "raster/RasterLib.h"

namespace vl {

class IPdfProgress;
class TMarkedContent;
class TPdfCustomGroupRegion;
class TPdfTextList;

enum class TBaseProcess : uint8_t { bpUnknown, bpRender, bpEditorOCR, bpTesterOCR };
enum class TTextPosition : uint8_t { tpAscent, tpDescent, tpCenter, tpBaseline };
using TTextPositions = TSet<TTextPosition>;

// One recognised word; Bounds are left, top, right, bottom in image pixels while collected, and
// left, top, width, height in page units once mapped.
struct TTextInfo {
  UnicodeString Text;
  UnicodeString FontName;
  TFontStyles FontStyles;
  double FontSize = 0;
  TBounds Bounds;
  double HorzScaling = 1.0;
  int32_t ZOrder = 0;
  TTextPositions Positions;
};

// The reference lines the characters of a word touch.
TTextPositions GetTextPositions(const UnicodeString& AText);
// The ascent over the em of a font by its name, for the baseline of a word.
double GetAscEmRatio(const UnicodeString& AFontName);

class TCustomImageOcr {
 public:
  struct TOcrWord {
    TFloatRect FBounds;
    UnicodeString FText;
    UnicodeString FFontname;
    double FFontsize = 0;
  };
  struct TOcrTextLine {
    TFloatRect FBounds;
    std::vector<TOcrWord> FWords;
  };
  struct TOcrTextRegion {
    TFloatRect FBounds;
    std::vector<TOcrTextLine> FTextLines;
  };

  TCustomImageOcr();
  virtual ~TCustomImageOcr();

  // ADestinationBounds: the page rectangle (left, top, right, bottom) the bitmap fills. True when
  // text objects were added.
  bool Execute(TBitmap32& ABitmap, const TBounds& ADestinationBounds, bool& AOcrLangFail);
  // A prepared BMP file of ASrcImageSize pixels, upsampled by AUpSamplingScale.
  bool Execute(const UnicodeString& AImageFile, TSize ASrcImageSize, double AUpSamplingScale,
               const TBounds& ADestinationBounds, bool& AOcrLangFail);

  // For engines.
  void RecognizedText(const UnicodeString& AText, const TFloatRect& ARect, TFontStyles AFontStyles, double AFontSize,
                      const UnicodeString& AFontName);
  void AddRegionBounds(const TFloatRect& ARect) { FRegionBounds.push_back(ARect); }
  void AddLineBounds(const TFloatRect& ARect) { FLineBounds.push_back(ARect); }
  void RaiseStatusEvent(const UnicodeString& AText);
  void RaiseErrorEvent(const UnicodeString& AText);
  // False when the run is to stop; the position counts the calls, wrapping after 100.
  bool RaiseProgressEvent(int32_t APosition = 0);

  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) { FProgress = std::move(AProgress); }
  const std::vector<TTextInfo>& GetTextInfos() const { return FTextInfos; }
  const std::vector<TOcrTextRegion>& GetRegionList() const { return FRegionList; }
  int32_t GetOCRConfidence() const { return FOCRConfidence; }
  int32_t GetOcrProgressPos() const { return FOcrProgressPos; }

  TPdfTextList* FTextList = nullptr;  // not owned
  int32_t FLanguage = 0;              // 0: the user-interface language
  bool FAutoDeskew = true;
  bool FAbort = false;
  TMarkedContent* FMarkedContent = nullptr;         // not owned
  TPdfCustomGroupRegion* FGroupRegion = nullptr;  // not owned
  bool FUseRegionList = false;
  TBaseProcess FBaseProcess = TBaseProcess::bpUnknown;
  bool FComputeFontSize = false;
  bool FUseFontScaling = false;
  int32_t FSideRotation = 0;
  std::function<void(TObject* Sender, const UnicodeString& AText)> FOnStatus, FOnError;
  std::function<void(TObject* Sender, int32_t APercent, bool& Abort)> FOnProgress;
  std::function<void(TObject* Sender, int32_t& Value)> FOnGetZOrder;

 protected:
  virtual bool DoExecute(TBitmap32& ABitmap, int32_t ADpi, bool& AOcrLangFail, bool& AHasRotatedOCRImages) = 0;
  virtual bool DoExecute(const UnicodeString& AImageFile, int32_t ADpi, bool& AOcrLangFail,
                         bool& AHasRotatedOCRImages);

  int32_t FUpsamplingDPI = 0;
  int32_t FOCRConfidence = 0;
  double FOffsetX = 0, FOffsetY = 0;
  double FRatioX = 1.0, FRatioY = 1.0;
  bool FHasRotatedOCRImages = false;

 private:
  bool IsSmall(double AWidth, double AHeight) const { return AWidth * FRatioX < 10 || AHeight * FRatioY < 10; }
  void ResetRun(int32_t& ADpi);
  bool AfterOCRTextProcessing();
  void ComputeBoundsAndFontSize();
  double ComputeFontsizeByWidth(const TTextInfo& AInfo, int32_t ADpi) const;
  void CalculateTextPositions();
  void SmoothTexts();
  void AddTextsToList();
  void AddTextToRegionList();
  TFloatRect ScaleBounds(const TFloatRect& ARect) const;

  std::vector<TTextInfo> FTextInfos;
  int32_t FOcrProgressPos = 0;
  int32_t FZOrder = 0;
  std::vector<TOcrTextRegion> FRegionList;
  std::vector<TFloatRect> FRegionBounds, FLineBounds;
  std::shared_ptr<IPdfProgress> FProgress;
};

}  // namespace vl
