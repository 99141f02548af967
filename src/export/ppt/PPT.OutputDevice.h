#pragma once
// The export device of the PowerPoint format: one slide per page, one text box per text line,
// pictures, shapes for paths, the background colour and media clips, handed to the presentation
// adapter in the order of the page.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "PPT.Adapter.h"
#include "export/pipeline/CustomOutputDevice.h"

namespace vl {
class TPdfTextBlockRegion;
class TPdfTextLineRegion;
class TCustomGraphicAnnotation;
}  // namespace vl

namespace vl::ppt {

class TPptOutputDevice : public TCustomOutputDevice {
 public:
  TPptOutputDevice();
  ~TPptOutputDevice() override;

  TCustomPowerPointAdapter* GetAdapter() const { return FPowerPoint.get(); }
  // Gives the device another adapter; for tests.
  void SetAdapter(std::unique_ptr<TCustomPowerPointAdapter> AAdapter) { FPowerPoint = std::move(AAdapter); }

  void DoUpdateRenderOptions() override;
  void DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) override;
  void DoBeginDocument() override;
  void DoBeginPage(int32_t APageNo) override;
  double DoGetPageScaleFactor(double AWidth, double AHeight) override;
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override;
  void DoWriteRegionListBefore() override;
  void DoWriteRegion(TCustomGraphicRegion& ARegion) override;
  // Notes the lines of the regions' text blocks that stand raised or lowered within a wider line, as the
  // letters of TeX's logo do: they are written in that line's text box.
  void NoteLineHosts(const std::vector<TCustomGraphicRegion*>& ARegions);
  void DoWriteAnnotation(TCustomGraphic& AAnnotation) override;
  bool DoPaintBackgroundImage(TBackgroundImageRenderOptions& ARenderOptions, float& AScaleFactor) override;
  UnicodeString GetOutputFileExtension() override;

  // The options, set by the options function before the document starts.
  TSubSuperScriptType FCurrentSubSuperScript = TSubSuperScriptType::ssNone;
  bool FProcessDrawings = true;
  bool FFontEmbedding = false;
  TPptFileType FFileType = TPptFileType::pptNative;
  bool FGrayScale = false;
  bool FUseSubSuperScript = false;
  bool FExportImages = true;

 private:
  void WriteRegionElements(TCustomGraphicRegion& ARegion);
  void WriteTextBlock(TPdfTextBlockRegion* ABlock);
  void WriteUnrotatedTextBlock(TPdfTextBlockRegion& ABlock);
  void WriteRotatedTextBlock(TPdfTextBlockRegion& ABlock);
  // Turned texts that go on each other's baseline, in one text box.
  void WriteTurnedTexts(const std::vector<TPdfText*>& ATexts);
  // The line's texts with those of the lines it hosts, from left to right; ARect widened to theirs.
  std::vector<TPdfText*> TextsOfLine(TPdfTextLineRegion& ALine, TPdfRect& ARect) const;
  void WriteLineTexts(const std::vector<TPdfText*>& ATexts, double ABlockTop, double ABlockBottom);
  void WriteMediaAnnotation(TCustomGraphicAnnotation& AAnnotation);
  // The data under the name's last path component in the output folder, never replacing a file; a
  // taken name gets a number. The file's name, empty when nothing was written.
  UnicodeString SaveMediaFile(const UnicodeString& AName, const std::string& AData);
  std::unique_ptr<TCustomPowerPointAdapter> FPowerPoint;
  std::unordered_map<const TPdfTextLineRegion*, std::vector<TPdfTextLineRegion*>> FLineGuests;
  std::unordered_set<const TPdfTextLineRegion*> FGuestLines;
};

// The last path component of a name from the PDF; empty for "." and "..".
UnicodeString MediaFileName(const UnicodeString& AName);

// Makes the PowerPoint device the one of its format; the program calls it once at its start.
void RegisterPptOutputDevice();

}  // namespace vl::ppt
