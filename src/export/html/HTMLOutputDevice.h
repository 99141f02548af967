#pragma once
// The HTML exporter: every page becomes one HTML file whose content is positioned absolutely in CSS
// pixels, with its texts as positioned runs, its lines and images in a background bitmap (or drawn by
// a canvas script in HTML 5), and at the document's end a navigation file with a frameset index.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HTML5Canvas.h"
#include "HTMLFonts.h"
#include "HTMLOutlines.h"
#include "HTMLTypes.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "export/pipeline/Output.RunFonts.h"

namespace vl {

class TPdfText;
class TPdfTextLineRegion;
class TPdfTextRunPropertiesList;
class TPdfTextRunProperties;
class TPdfImage;
class TPdfPath;
class TTableElement;
class TTableRow;
class TTableCell;
class TPdfCustomAction;
class TEBookDocument;
class TCustomGraphicAnnotation;
class TPdfDictionary;

// The page's style list: the font classes its body refers to.
class THTMLStyles {
 public:
  void Clear() { FFonts.Clear(); }
  std::string AsHTML() const;
  THtmlFontList FFonts;
};

class THTMLOutputDevice : public TCustomOutputDevice {
 public:
  THTMLOutputDevice();
  ~THTMLOutputDevice() override;

  THTMLStandard GetHTMLStandard() const { return FHTMLStandard; }
  void SetHTMLStandard(THTMLStandard Value);
  THTMLLayout GetLayout() const { return FLayout; }
  void SetLayout(THTMLLayout Value) { FLayout = Value; }
  THtmlOutlineMode GetOutlineMode() const { return FOutlineMode; }
  void SetOutlineMode(THtmlOutlineMode Value) { FOutlineMode = Value; }
  THTMLImageFormat GetImageFormat() const { return FImageFormat; }
  void SetImageFormat(THTMLImageFormat Value) { FImageFormat = Value; }
  double GetScale() const { return FScale; }
  void SetScale(double Value) { FScale = Value; }
  bool GetFontEmbedding() const { return FFontEmbedding; }
  void SetFontEmbedding(bool Value) { FFontEmbedding = Value; }
  bool GetPageBorder() const { return FPageBorder; }
  void SetPageBorder(bool Value) { FPageBorder = Value; }
  const UnicodeString& GetFilename() const { return FFilename; }
  const UnicodeString& GetHTMLOutputDir() const { return FHTMLOutputDir; }
  const std::string& GetPageContent() const { return FPageContent; }
  std::string GetHTMLHeader() const;
  const THTMLOutlineNode& GetOutlineRoot() const { return FOutlineRoot; }
  TEBookDocument& GetEBookDocument() const { return *FEBookDocument; }

  UnicodeString GetOutputFileExtension() override;
  // The index file (the first page file without navigation) for the page, navigation and index files.
  UnicodeString GetReplaceQuestionFile(const UnicodeString& AOutputFile, const UnicodeString& ADocumentFile,
                                       const std::vector<int32_t>& APages, bool& AExists) override;
  void DoUpdateRenderOptions() override;
  // Lines, fills, shadings and images in one bitmap at the page's scale; not in HTML 5.
  bool DoPaintBackgroundImage(TBackgroundImageRenderOptions& ARenderOptions, float& AScaleFactor) override;
  void DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) override;
  void DoBeginDocument() override;
  void DoEndDocument() override;
  void DoBeginPage(int32_t APageNo) override;
  void DoEndPage(int32_t APageNo) override;
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override;
  void DoWriteRegion(TCustomGraphicRegion& ARegion) override;
  void DoWriteAnnotation(TCustomGraphic& AAnnotation) override;

  // The link target of an action and its follow-ups; empty when none fits or the target runs a script.
  UnicodeString GetURIAction(const TPdfCustomAction* AAction);
  // The base name of the output files from the input's file name.
  static UnicodeString BaseFileName(const UnicodeString& AOriginalFileName);

  // Writers of the page body.
  void WriteElements(TCustomGraphicRegion& ARegion);
  void WriteBackground(TCustomGraphicRegion& ARegion);
  void WriteTextBlockFixed(TCustomGraphicRegion& ABlock);
  void WriteTextLineFixed(TPdfTextLineRegion& ALine);
  void WriteTextLineDiv(TPdfTextLineRegion& ALine);
  void WriteTextFixed(TPdfText& AText);
  // Texts that go on each other's baseline in one box.
  void WriteTextsFixed(const std::vector<TPdfText*>& ATexts);
  // AGluedRuns: the gap runs that separate no words, written as a shift instead of a blank.
  void WriteTextrunsFixed(const TPdfTextRunPropertiesList& ARuns, const UnicodeString& AText,
                          const std::vector<int32_t>& AGluedRuns = {});
  std::string GetChangedStyle(const TPdfTextRunProperties& ARun);
  // A raised or lowered run (superscripts, subscripts) stands off the baseline of the span it is in by
  // AOffset points, positive downwards.
  std::string BaseLineShift(double AOffset) const;
  std::string OutlineStyle(const TPdfTextRunProperties& ARun) const;
  // The run's characters as the text export reads them, noting for an extracted program which
  // character each code shows.
  UnicodeString ShownText(const TPdfTextRunProperties& ARun, const UnicodeString& ACodes);
  int32_t RunFontClass(const TPdfTextRunProperties& ARun);
  // Where a reader sets the run in another font than the PDF's: the spacing per letter, in points, that
  // lets the run end where the PDF's ends.
  double ReaderSpacingFit(const TPdfTextRunProperties& ARun, const UnicodeString& AShown);
  // The span of text runs that the next run may join; no font class when none may.
  struct TExtendableSpan {
    int32_t FontClass = -1;
    double LetterSpacing = 0;  // in pixels
    double Drift = 0;          // in pixels: how far the joined letters stand off their own spacing
    double BaseLineOffset = 0;
  };
  TExtendableSpan ExtendableSpan(const TPdfTextRunProperties& ARun, int32_t AFontClass,
                                 const UnicodeString& AText) const;
  bool ExtendsSpan(TExtendableSpan& ASpan, const TPdfTextRunProperties& ARun, int32_t AFontClass,
                   const UnicodeString& AText) const;
  double LetterSpacing(const TPdfTextRunProperties& ARun) const;
  // The width in points a reader gives the run's blank.
  double SpaceWidth(const TPdfTextRunProperties& ARun);
  void WriteTable(TTableElement& ATable);
  void WriteImage(TPdfImage& AImage);
  void WritePath(TPdfPath& APath);
  // Saves the bitmap as Images/ + base + the pattern filled with the number and extension; the
  // saved file's name, or empty when nothing was written.
  UnicodeString SaveBitmap(TBitmap32& ABitmap, const char* APattern, int32_t ANumber);
  UnicodeString SaveImage(TPdfImage& AImage, const char* APattern, int32_t ANumber);

 protected:
  bool IsXml() const { return !FShortEndTag.empty(); }
  bool IsEBook() const { return FHTMLStandard == THTMLStandard::dtEPUB; }
  std::string Encode(std::u16string_view AText) const;
  // The page file of page k, relative to the page; empty for a page the export leaves out.
  UnicodeString PageLink(int32_t APageNo) const;
  void RecordFile(const UnicodeString& AFile, const UnicodeString& AEBookFolder);
  UnicodeString LinkOfAnnotation(TCustomGraphic* AAnnotation);

  std::string PageFileText(int32_t APageNo, int32_t AWidth, int32_t AHeight);
  std::string PageDivStyle() const;
  std::string EmbeddedFontRules();
  // Annotations and form fields: appearance kinds 0 normal, 1 rollover, 2 down.
  TPdfDictionary* AnnotationDictionary(TCustomGraphicAnnotation& AAnnotation) const;
  bool HasAnnotationDefaultAppearance(TCustomGraphicAnnotation& AAnnotation, int32_t AKind) const;
  // The saved image's file name, or empty.
  UnicodeString SaveAnnotationAppearance(TCustomGraphicAnnotation& AAnnotation, int32_t AKind);
  std::string AnnotationDiv(TCustomGraphicAnnotation& AAnnotation, bool AZOrder) const;
  std::string ImageTag(TCustomGraphicAnnotation& AAnnotation, const UnicodeString& AName, const std::string& AExtra) const;
  std::string ImageInput(TCustomGraphicAnnotation& AAnnotation);
  void WriteStamp(TCustomGraphicAnnotation& AAnnotation);
  void WriteAppearanceImage(TCustomGraphicAnnotation& AAnnotation);
  void WriteMovie(TCustomGraphicAnnotation& AAnnotation);
  void WriteScreen(TCustomGraphicAnnotation& AAnnotation);
  // The clip's file beside the input PDF, by the clip name's last path component; empty when there is none.
  UnicodeString ClipBesideDocument(const UnicodeString& AClip) const;
  void WriteRichMedia(TCustomGraphicAnnotation& AAnnotation);
  void WriteFormField(TCustomGraphicAnnotation& AAnnotation);
  void WriteNavigationFiles();
  // Writes the rendition's embedded data beside the pages; the link to it, or empty.
  UnicodeString WriteRenditionData(const TPdfCustomAction& AAction);
  // A file the PDF names, written under its last path component into the output folder; an existing
  // file that this export did not write is kept and the new one numbered. The name written, or empty.
  UnicodeString WriteNamedFile(const UnicodeString& AName, std::string_view ABytes);
  // The e-book's share: nothing outside dtEPUB.
  void BeginEBookDocument();
  void EndEBookDocument();
  void AddEBookPage(const UnicodeString& APageFile, int32_t APageNo);
  void AddEBookResource(const UnicodeString& AFile, const UnicodeString& AFolder);
  void SaveEBook(const UnicodeString& AFilename, const UnicodeString& ATargetName);
  void WriteCover();
  void BuildEBookTableOfContents();
  // Empties the book, deleting its files, and removes the export's private folder.
  void ClearEBook();
  std::vector<UnicodeString> WriteThumbnails();
  THtmlNaming Naming() const;
  void WriteTableRow(TTableRow& ARow);
  void WriteTableCellText(TTableCell& ACell);
  std::string BorderStyleToStr(TTableCell& ACell, TTableRow& ARow, int32_t ASide) const;
  bool ScaleBackgroundBitmap(TPdfImage& AImage, TBitmap32& AScaled);

  THTMLStyles FStyles;
  THtmlOutlineMode FOutlineMode = THtmlOutlineMode::omPDF;
  THTMLStandard FHTMLStandard = THTMLStandard::dtHTML401;
  THTMLImageFormat FImageFormat = THTMLImageFormat::himPNG;
  THTMLLayout FLayout = THTMLLayout::hlFixed;
  std::string FPageContent;
  int32_t FImageCounter = 1;
  int32_t FAnnotCounter = 1;
  double FScale = 1.2;
  bool FFontEmbedding = false;
  bool FPageBorder = true;
  bool FCoverWritten = false;
  std::vector<UnicodeString> FWrittenNamedFiles;
  std::map<UnicodeString, bool> FWrittenWoffs;
  TRunFonts FRunFonts;
  std::map<UnicodeString, std::map<uint32_t, uint32_t>> FFontUnicodes;
  std::map<UnicodeString, int64_t> FWrittenWebFonts;
  THTMLOutlineNode FOutlineRoot;
  UnicodeString FFilename;
  TColor FBackgroundColor = 0x1FFFFFFF;
  UnicodeString FBackgroundImgFileName;
  std::string FShortEndTag;
  UnicodeString FHTMLExtension = u".html";
  UnicodeString FHTMLOutputDir;
  std::unique_ptr<TEBookDocument> FEBookDocument;
  UnicodeString FEBookFolder;  // the export's private folder of the book's files, with a delimiter
  THTML5Canvas FHTML5Canvas;
  TTableElement* FCurrentTable = nullptr;
  // The run writer's styles and scaling written last, for one text item or line.
  TFontStyles FLastFontStyles;
  float FLastHorizScaling = 1.0f;
  double FSpacingFit = 0;  // ReaderSpacingFit of the run being written
};

// Makes the HTML device the one of the HTML format; the program calls it once at its start.
void RegisterHTMLOutputDevice();

}  // namespace vl
