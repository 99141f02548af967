#pragma once
// The plain-text exporter: the regions of every page become text, either on a grid of characters
// that follows the page's arrangement (layout) or as running text in reading order (text flow).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CustomOutputDevice.h"

namespace vl {

class TPdfTextLineRegion;
class TPdfTextBlockRegion;
class TPdfColumnRegion;
class TPdfText;

class TTxtOutputDevice : public TCustomOutputDevice {
 public:
  TTxtOutputDevice();

  TTxtDocumentType GetDocumentType() const { return FDocumentType; }
  void SetDocumentType(TTxtDocumentType Value) { FDocumentType = Value; }
  int32_t GetCharsPerRow() const { return FCharsPerRow; }
  void SetCharsPerRow(int32_t Value);
  int32_t GetRowsPerPage() const { return FRowsPerPage; }
  void SetRowsPerPage(int32_t Value);
  bool GetFormFieldContents() const { return FFormFieldContents; }
  void SetFormFieldContents(bool Value) { FFormFieldContents = Value; }
  bool GetStripEmptyLines() const { return FStripEmptyLines; }
  void SetStripEmptyLines(bool Value) { FStripEmptyLines = Value; }
  bool GetTextFlowCrLf() const { return FTextFlowCrLf; }
  void SetTextFlowCrLf(bool Value) { FTextFlowCrLf = Value; }
  bool GetDeHyphenate() const { return FDeHyphenate; }
  void SetDeHyphenate(bool Value) { FDeHyphenate = Value; }
  TTxtCharacterEncoding GetEncoding() const { return FEncoding; }
  void SetEncoding(TTxtCharacterEncoding Value) { FEncoding = Value; }
  bool GetScannedPageOCR() const override { return FScannedPageOCR; }
  void SetScannedPageOCR(bool Value) override { FScannedPageOCR = Value; }
  // The finished text of the document, encoded.
  const std::string& GetOutputStream() const { return FOutputStream; }
  // What the pages wrote so far, encoded; the text of pages made elsewhere is appended to it.
  std::string& GetPageStream() { return FPageStream; }

  UnicodeString GetOutputFileExtension() override { return u".txt"; }
  bool GetUsesImagePixels() const override { return GetUseOCR() || GetOnProcessImage(); }
  void DoUpdateRenderOptions() override;
  void DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) override;
  void DoBeginDocument() override;
  void DoEndDocument() override;
  void DoBeginPage(int32_t APageNo) override;
  void DoEndPage(int32_t APageNo) override;
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override;
  void DoWriteMargin() override;
  void DoWriteRegion(TCustomGraphicRegion& ARegion) override;

  static UnicodeString ProcessSpecialChars(UnicodeString AText);
  static bool IsDotLine(TPdfTextLineRegion& ALine);

 private:
  bool IsLayout() const { return FDocumentType == TTxtDocumentType::txtLayout; }
  void WriteStr(std::u16string_view AText);
  void AppendUTF16(std::u16string_view AText);
  std::u16string_view LineBreak() const;
  void WriteLineBreaks(int32_t ACount);
  void DeleteLastSpace();
  UnicodeString ExtendDotTextLayout(const UnicodeString& AText, const TPdfRect& ARect) const;
  // A dot line (leaders only) is drawn out to the items' widths.
  void WriteLayoutItems(const std::vector<TPdfText*>& AItems, double ATop, bool ARotated);
  void MoveToLayoutRow(double ATop, bool AStripOneBreak);
  void WriteTextLinePageLayout(TPdfTextLineRegion& ALine);
  void WriteTextLineTextFlow(TPdfTextLineRegion& ALine);
  void WriteRebuildLinesLayout(TPdfTextBlockRegion& ABlock);
  void WriteTextBlock(TPdfTextBlockRegion& ABlock);
  void WriteDeHyphenatedBlock(TPdfTextBlockRegion& ABlock);
  void WriteColumns(TCustomGraphicRegion& AColumns);
  void WriteColumnItems(TPdfColumnRegion& AColumns);
  void WriteAnnotation(TCustomGraphic& AAnnotation);
  void WriteElements(TCustomGraphicList& AList);
  void WriteRegion(TCustomGraphicRegion& ARegion);

  TTxtDocumentType FDocumentType = TTxtDocumentType::txtLayout;
  int32_t FCharsPerRow = 136;
  int32_t FRowsPerPage = 65;
  bool FFormFieldContents = true;
  bool FStripEmptyLines = true;
  bool FTextFlowCrLf = false;
  bool FDeHyphenate = false;
  TTxtCharacterEncoding FEncoding = TTxtCharacterEncoding::teUnicode;
  bool FScannedPageOCR = false;
  std::string FOutputStream;
  std::string FPageStream;
  struct {
    int32_t X = 0;
    int32_t Y = 0;
  } FCurrentPos;  // layout: grid column and row of the write position
  double FFactorX = 0;
  double FFactorY = 0;
  double FLineFactor = 0;
  int32_t FLastTextMaxZOrder = 0;
  // The items, their texts and the layout row of the line being written, kept for their room.
  std::vector<TPdfText*> FLineItems;
  std::vector<UnicodeString> FItemTexts;
  UnicodeString FLine;
};

// Makes the text device the one of the text format; the program calls it once at its start.
void RegisterTxtOutputDevice();

}  // namespace vl
