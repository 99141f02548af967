#pragma once
// The width rules of the Word export: space widths, word widths as Word lays them out in the font
// and size the document carries, the size of a gap that counts as more than spaces, character
// spacing quantised to twips, and the thinning of tab stops. Widths are points.
#include <cstdint>
#include <memory>

#include "platform/KV_Strings.h"

namespace vl {

class IFontItem;
class TPdfText;
class TPdfTextRunProperties;
class TWordTabList;

class TWordMetrics {
 public:
  const UnicodeString& GetDefaultSpaceCharFontname() const { return FDefaultSpaceCharFontname; }
  double GetDefaultSpaceCharFontsize() const { return FDefaultSpaceCharFontSize; }

  double GetSpaceCharWidth(const TPdfTextRunProperties& ARun) const;
  void GetSpaceCharFontAndWidth(const TPdfTextRunProperties& ARun, UnicodeString& AFontname,
                                double& ASpaceCharWidth) const;
  // Of the text's last run; "Arial" and the default width without runs.
  void GetSpaceCharFontAndWidth(TPdfText& AText, UnicodeString& AFontname, double& ASpaceWidth) const;
  double GetDefaultSpaceCharwidth() const { return FDefaultFontSpaceWidth * FDefaultSpaceCharFontSize; }
  double GetDefaultSpaceCharwidth(double AFontsize) const { return FDefaultFontSpaceWidth * AFontsize; }
  double GetLastRunSpaceCharWidth(TPdfText& AText) const;
  bool CanUseSingleSpaceWidth(const TPdfTextRunProperties& ARun, bool ABlockAlignWordSpacing) const;

  double GetSmallGapSize() const { return FSmallGapSpacesCount * GetDefaultSpaceCharwidth(); }
  double GetSmallGapSize(double ASpaceCharWidth) const { return FSmallGapSpacesCount * ASpaceCharWidth; }

  // Unrounded; 10 and no font without runs.
  double GetLastRunFontSize(TPdfText& AText) const;
  void GetLastRunFontAndFontsize(TPdfText& AText, std::shared_ptr<IFontItem>& AFont, double& AFontsize) const;

  static double GetCharspacingPoint(double ACharSpacing);
  static int32_t GetCharspacingTwips(double ACharSpacing);

  bool ComputeWordTextwidth(TPdfText& AText, bool ABlockAlignWordSpacing, double& ATextwidth) const;
  bool ComputeWordTextwidth(TPdfText& AText, double& ATextwidth) const {
    return ComputeWordTextwidth(AText, false, ATextwidth);
  }
  bool ComputeBlockAlignedWordTextwidth(TPdfText& AText, double& ATextwidth) const {
    return ComputeWordTextwidth(AText, true, ATextwidth);
  }
  // One run's characters; a word-spacing run adds its spacing to ATextwidth, a text run replaces it.
  bool ComputeWordTextwidth(const UnicodeString& AText, const TPdfTextRunProperties& ARun, double& ATextwidth) const;
  static int32_t GetWidthAdjustScalePercent(const UnicodeString& AText, IFontItem* AFont);
  // The width a run of text characters is set at, in percent: the font's width adjustment times the
  // horizontal scaling the page draws the run with.
  static int32_t GetRunScalePercent(const UnicodeString& AText, const TPdfTextRunProperties& ARun);

  void OptimizeTablist(TWordTabList& ATabList) const;

  // The size a document stores: halves of a point, halves to the even neighbour.
  static double HalfPointSize(double ASize);

 private:
  UnicodeString FDefaultSpaceCharFontname = u"Arial";
  double FDefaultFontSpaceWidth = 0.27783203125;  // 569/2048 of the size
  double FDefaultSpaceCharFontSize = 10;
  int32_t FSmallGapSpacesCount = 3;
  double FMinTabDistance = 1.15;
};

// Points as twips, to the nearest whole number, halves to the even neighbour.
int32_t RoundPointToTwip(double APoints);

// The characters of the run within the text.
UnicodeString RunCharacters(const UnicodeString& AText, const TPdfTextRunProperties& ARun);

}  // namespace vl
