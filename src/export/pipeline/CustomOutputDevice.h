#pragma once
// The base of every export device: it turns what the renderer draws into the page model of the
// page under analysis, analyses the page at its end and hands the regions and annotations to the
// exporter's hooks (the virtual operations beginning with Do).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "graphic/Graphic.BitmapClipper.h"
#include "graphic/Graphic.Path.h"
#include "render/PdfImageParams.h"
#include "pdf/interactive/PDF.ActionHandler.h"
#include "graphic/Graphic.Text.h"
#include "platform/ExportTypes.h"
#include "platform/TempFileManager.h"
#include "raster/TransformParams.h"
#include "platform/Vellicor.ExportUtils.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.ColorRecord.h"

namespace vl {

class TGraphicPage;
class TPdfTextList;
class TMarkedContent;
class TPdfObjectClipPath;
class TPdfCustomGroupRegion;
class TCustomGraphic;
class TCustomGraphicRegion;
class TBitmap32;
class TBitmap32OutputDeviceBase;
class TPdfImageParams;
class TPdfDictionary;
class TPdfArray;
class TPdfCustomAction;
class TPdfDestination;
class TPdfSoundAction;
class TCustomGraphicAnnotation;
class TCustomWidgetAnnotation;
enum class TPaginationSubType : uint8_t;

// (Sender, the written file, the further files written with it)
using TFileProcessedEvent =
    std::function<void(TObject* Sender, const UnicodeString& AFileName, const TStringVector& AdditionalFiles)>;
// (Sender, state, image, parameters, Handled in and out)
using TImageProcessingEvent = std::function<void(TObject* Sender, TPSGraphicState& AGraphicState, TBitmap32& AImage,
                                                 TPdfImageParams& AImageParams, bool& Handled)>;
// (Sender, 1-based document page number, Aborted out: render the page again for OCR or tracing)
using TScannedPageEvent = std::function<void(TObject* Sender, int32_t APageIndex, bool& Aborted)>;

struct TRangeProgress {
  int32_t SectionMin = 0;
  int32_t SectionMax = 100;
  int32_t CurrentStep = 0;
  int32_t StepCount = 0;
};

// The clips of the open graphics-state levels.
class TPdfObjectClipPathStack {
 public:
  void Clear() { FList.clear(); }
  bool IsEmpty() const { return FList.empty(); }
  void Push(TPdfObjectClipPath* APdfObjectClipPath, int32_t ALayer) { FList.push_back({APdfObjectClipPath, ALayer}); }
  TPdfObjectClipPath* Pop();
  TPdfObjectClipPath* Top() const { return FList.empty() ? nullptr : FList.back().FPdfObjectClipPath; }
  int32_t GetTopLayer() const { return FList.empty() ? -1 : FList.back().FLayer; }

 private:
  struct TPdfObjectClipPathStackItem {
    TPdfObjectClipPath* FPdfObjectClipPath;  // not owned
    int32_t FLayer;
  };
  std::vector<TPdfObjectClipPathStackItem> FList;
};

// The on-page test of paths and images: both spans overlap, widened by 0.0001.
bool RectOnClipRange(const TPdfRect& ARect, const TPdfRect& AClip);

class TCustomOutputDevice : public TPdfOutputDevice, public TObject {
 public:
  TCustomOutputDevice();
  ~TCustomOutputDevice() override;

  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) override;
  void UpdateRenderOptions();
  void InitPreprocessing(TStructureAnalyze StructAnalyze, TOutputTypes StructTypes, bool ConcatImages,
                         bool AlignTexts);
  void SetTextFontOptions(bool UseOrgFont, const UnicodeString& AFont);
  void StartDocument() override;
  void EndDocument() override;
  // The exporter writes a temporary file beside the target, which replaces the target only when
  // the exporter returned normally; a failure leaves the old file as it was and raises, for a write
  // the system refused, EFileWriteError naming the target. The exporter never touches the target
  // itself. False when the exporter wrote nothing (or the job was cancelled).
  bool SaveToFile(const UnicodeString& AFilename);
  void BeginPage(TPSGraphicState& AGraphicState, const TBounds& APageBounds, int32_t Rotate, double AScaleX,
                 double AScaleY) override;
  void EndPage(int32_t AImageCount) override;
  void BeginPass(TRenderPass PassNo);
  void EndPass() { DoEndPass(FPassNo); }
  double GetPageScaleFactor(double APageWidth, double APageHeight) {
    return DoGetPageScaleFactor(APageWidth, APageHeight);
  }
  // Renders the page without its text into a bitmap and collects it as the page's background image.
  void PaintBackgroundImage(int32_t APageRotation, TBackgroundImageRenderOptions ARenderOptions, float AScaleFactor);
  void ClearPageObjects();
  void WritePage();
  int32_t GetPageTextRotation();
  void SetTempFilePath(const UnicodeString& APath) { FTempFileManager.CreateTempPath(APath); }
  void UpdateTextTransformParams(const TPSGraphicState& AGraphicState);
  bool IsFirstOutputPage();
  void AddDeviceMessage(const UnicodeString& AText);
  void AddAdditionalExportFile(const UnicodeString& AFileName) { FAdditionalExportedFiles.push_back(AFileName); }
  void RaiseProcessedFileEvent(const UnicodeString& AFileName);
  void WriterProgressInitialize(int32_t ASteps);
  void WriterProgressFinalize();
  void WriterProgressSectionBegin(int32_t ASteps);
  bool WriterProgressSectionStep();
  void WriterProgressSectionEnd();
  static bool IsSoftmaskRegion(TCustomGraphic* AItem);
  void GetNextZOrderOCR(TObject* /*Sender*/, int32_t& Value) { Value = GetZOrder(); }

  // Graphics state and text collection.
  void SaveState(TPSGraphicState& AGraphicState) override;
  void RestoreState(TPSGraphicState& AGraphicState) override;
  void UpdateCTM(TPSGraphicState& AGraphicState, double m11, double m12, double m21, double m22, double m31,
                 double m32) override;
  void UpdateLineDash(TPSGraphicState& AGraphicState) override;
  void UpdateLineJoin(TPSGraphicState& AGraphicState) override;
  void UpdateLineCap(TPSGraphicState& AGraphicState) override;
  void UpdateMiterLimit(TPSGraphicState& AGraphicState) override;
  void UpdateLineWidth(TPSGraphicState& AGraphicState) override;
  void UpdateFillColor(TPSGraphicState& AGraphicState) override;
  void UpdateStrokeColor(TPSGraphicState& AGraphicState) override;
  void UpdateBlendMode(TPSGraphicState& AGraphicState) override;
  void UpdateTransferFunctions(TPSGraphicState& AGraphicState) override;
  void EndText(TPSGraphicState& AGraphicState) override;
  void UpdateFont(TPSGraphicState& AGraphicState) override;
  void UpdateTextMat(TPSGraphicState& AGraphicState) override;
  void UpdateTextPos(TPSGraphicState& AGraphicState) override;
  void UpdateHorizScaling(TPSGraphicState& AGraphicState) override;
  void BeginString(TPSGraphicState& /*AGraphicState*/) override { FStringCheck = {.InString = true}; }
  void EndString(TPSGraphicState& /*AGraphicState*/) override { FStringCheck = {}; }
  void DrawChar(TPSGraphicState& AGraphicState, double X, double Y, int32_t CharCode, int32_t NumCharcodeBytes,
                int32_t Unicode, int32_t CharWidth) override;
  void DrawChars(TPSGraphicState& AGraphicState, std::span<const TShownGlyph> AGlyphs) override;
  void Clip(TPSGraphicState& AGraphicState) override { SetClipPath(AGraphicState, TGraphicClipMode::gcmWinding); }
  void EoClip(TPSGraphicState& AGraphicState) override { SetClipPath(AGraphicState, TGraphicClipMode::gcmEvenOdd); }

  // Marked content.
  void MarkedContentPoint(TPSGraphicState& AGraphicState, const RawByteString& ATagName) override;
  void MarkedContentPointProps(TPSGraphicState& AGraphicState, const RawByteString& ATagName,
                               TPdfBaseObject* AProperties) override;
  void BeginMarkedContentSequence(TPSGraphicState& AGraphicState, const RawByteString& ATagName) override;
  void BeginMarkedContentSequenceProps(TPSGraphicState& AGraphicState, const RawByteString& ATagName,
                                       TPdfBaseObject* AProperties, bool AContentDisabled) override;
  void EndMarkedContentSequence(TPSGraphicState& AGraphicState) override;
  bool IsSuppressedContent() override { return DoIsSuppressedContent(); }
  bool IncludeMarkedContent() override;

  // Paths.
  void Stroke(TPSGraphicState& AGraphicState) override;
  void Fill(TPSGraphicState& AGraphicState) override { FillOrStroke(AGraphicState, 1); }
  void EoFill(TPSGraphicState& AGraphicState) override { FillOrStroke(AGraphicState, 2); }
  void FillStroke(TPSGraphicState& AGraphicState) override { FillAndStroke(AGraphicState, 1); }
  void EoFillStroke(TPSGraphicState& AGraphicState) override { FillAndStroke(AGraphicState, 2); }

  // Images.
  void DrawBitmap(TPSGraphicState& GraphicState, TBitmap32& Image, const TPdfImageParams& ImageParams) override;
  // Pixels of the key colour become fully transparent; their colour stays.
  static void ChromaKey(TBitmap32& ABitmap, TColor32 AKey);
  TCustomDeviceClipper* GetBitmapClipper() const { return FBitmapClipper.get(); }

  // Group regions.
  void BeginShadingGroup(TPsCustomShading* AShading, const TBounds& ShadingBounds, int32_t AResourceID,
                         const TPdfTransformParams& TransformParams) override;
  void EndShadingGroup() override { EndOfGroupRegion(); }
  void BeginTilingPatternGroup(TPSGraphicState& AGraphicState, TPSTilingPattern* APattern,
                               const TBounds& PatternBounds, const TPostscriptColor& PatternFillColor,
                               int32_t AResourceID, const TPdfTransformParams& TransformParams) override;
  void BeginShadingPatternGroup(TPSGraphicState& AGraphicState, TPSShadingPattern* APattern,
                                const TBounds& PatternBounds, int32_t AResourceID,
                                const TPdfTransformParams& TransformParams) override;
  void EndPatternGroup() override { EndOfGroupRegion(); }
  void BeginTransparencyGroup(TPSGraphicState& AGraphicState, const TBounds& ABounds, TPdfDictionary* AGroupDict,
                              int32_t AExtGraphicStateID, bool IsPageGroup) override;
  void EndTransparencyGroup(TPSGraphicState& AGraphicState) override;
  void BeginSoftmaskGroup(TPSGraphicState& AGraphicState, const TBounds& ABounds, bool Alpha,
                          int32_t TransferFunctionResourceID, const TPostscriptColor& ABackdropColor,
                          int32_t AResourceId) override;
  void EndSoftmaskGroup(TPSGraphicState& /*AGraphicState*/) override { EndOfGroupRegion(); }
  void BeginType3Group(TPSGraphicState& AGraphicState, const TBounds& ABounds) override;
  void EndType3Group() override;
  void BeginType3CharGroup(TPSGraphicState& AGraphicState, IFontItem* AType3Font, int32_t ACharCode, double ALeft,
                           double ABaseLine) override;
  void EndType3CharGroup() override { EndType3Group(); }
  void BeginFormXObject(TPSGraphicState& AGraphicState, int32_t AOCGID, int32_t APieceInfoID) override;
  void EndFormXObject(TPSGraphicState& AGraphicState) override;
  void BeginVectorGroup(const TBounds& ABounds);
  void EndVectorGroup() { EndOfGroupRegion(); }
  void BeginPaginationGroup(TPSGraphicState& AGraphicState, TPdfDictionary* Obj);
  void EndPaginationGroup(TPSGraphicState& AGraphicState);
  static TPaginationSubType StringToPaginationSubType(const UnicodeString& AName);

  // Annotations and form fields.
  void DrawAnnotation(TPSGraphicState& AGraphicState, TPdfAnnotationType AnnotType, const TBounds& ADestRect,
                      TPdfDictionary* Obj) override;
  void CreateLinkAnnotationAction(TObject* Sender, const UnicodeString& AActionString);
  // The document's action and form handler; not owned. Without one every answer is none.
  void SetActionHandler(TPdfActionHandler* Value) { FActionHandler = Value; }
  TPdfActionHandler& GetActionHandler() const;

  TGraphicPage& GetPage() const { return *FPage; }
  bool GetFillObjectLists() const { return FFillObjectLists; }
  void SetFillObjectLists(bool Value) { FFillObjectLists = Value; }
  const UnicodeString& GetOriginalFileName() const { return FOriginalFileName; }
  void SetOriginalFileName(const UnicodeString& Value) { FOriginalFileName = Value; }
  const UnicodeString& GetOutputDirectory() const { return FOutputDirectory; }
  void SetOutputDirectory(const UnicodeString& Value) { FOutputDirectory = Value; }
  const TStringVector& GetAdditionalExportedFiles() const { return FAdditionalExportedFiles; }
  const TStringVector& GetDeviceMessages() const { return FDeviceMessages; }
  // The 1-based pages the export writes, in order; empty while unknown, which counts as all.
  void SetExportedPages(std::vector<int32_t> APages) { FExportedPages = std::move(APages); }
  bool IsExportedPage(int32_t APageNo) const;
  bool GetTwoPass() const { return FTwoPass; }
  void SetTwoPass(bool Value) { FTwoPass = Value; }
  TRenderPass GetPassNo() const { return FPassNo; }
  TPdfCustomGroupRegion* GetCurrGroupRegion() const { return FCurrGroupRegion; }
  const TPdfDeviceTransformParams& GetDeviceTransformParams() const { return FDeviceTransformParams; }
  // The document's "Arial" item, made when first asked: it looks the installed fonts up, which costs
  // more than many a whole page.
  const std::shared_ptr<IFontItem>& GetDefaultFont();
  TPdfObjectClipPath* GetPdfObjectClipPath() const { return FPdfObjectClipPath; }
  void SetOnProcessedFile(TFileProcessedEvent Value) { FOnProcessedFile = std::move(Value); }
  const TImageProcessingEvent& GetOnProcessImage() const { return FOnProcessImage; }
  void SetOnProcessImage(TImageProcessingEvent Value) { FOnProcessImage = std::move(Value); }
  // Whether a page that looks scanned is rendered again through OCR; the text and Word exports keep it.
  // How images and scanned pages are traced; only the DXF export traces.
  virtual TDxfImageOutput GetImageOutput() const { return TDxfImageOutput::ioNone; }
  virtual TDxfImageOutput GetImageOutputScan() const { return TDxfImageOutput::ioNone; }
  virtual void SetImageOutputScan(TDxfImageOutput /*Value*/) {}
  virtual bool GetScannedPageOCR() const { return false; }
  virtual void SetScannedPageOCR(bool /*Value*/) {}
  const TScannedPageEvent& GetOnScannedPage() const { return FOnScannedPage; }
  void SetOnScannedPage(TScannedPageEvent Value) { FOnScannedPage = std::move(Value); }

  // Hooks of the exporters.
  virtual void DoUpdateRenderOptions() {}
  virtual void DoInitPreprocessing(TListProcesses& /*AListProcesses*/, TOutputTypes& /*AOutputTypes*/) {}
  virtual void DoBeginDocument() {}
  virtual void DoEndDocument() {}
  virtual void DoBeginPage(int32_t /*APageNo*/) {}
  virtual void DoEndPage(int32_t /*APageNo*/) {}
  virtual double DoGetPageScaleFactor(double /*APageWidth*/, double /*APageHeight*/) { return 1.0; }
  virtual void DoBeginPass(TRenderPass /*APassNo*/) {}
  virtual void DoEndPass(TRenderPass /*APassNo*/) {}
  // Writes AFilename, the temporary file; ATargetName is the file the user asked for, whose
  // extension or name the exporter may go by.
  virtual void DoSaveToFile(const UnicodeString& /*AFilename*/, const UnicodeString& /*ATargetName*/) {}
  virtual void DoWriteMargin() {}
  virtual void DoWriteSoftmaskRegion(TCustomGraphicRegion& /*ARegion*/) {}
  virtual void DoWriteRegionListBefore() {}
  virtual void DoWriteRegionListAfter() {}
  virtual void DoWriteRegion(TCustomGraphicRegion& /*ARegion*/) {}
  virtual void DoWriteAnnotation(TCustomGraphic& /*AAnnotation*/) {}
  virtual bool DoIsSuppressedContent();
  // True asks for a background image of each page, drawn with the options and at the scale chosen.
  virtual bool DoPaintBackgroundImage(TBackgroundImageRenderOptions& /*ARenderOptions*/, float& /*AScaleFactor*/) {
    return false;
  }
  virtual bool DoWriteSubPaths();
  virtual UnicodeString GetOutputFileExtension() = 0;
  // The file the user is asked about before the document ADocumentFile is written into its output file
  // AOutputFile, with APages the pages it writes; AExists tells whether any file it would replace exists.
  // An exporter that writes files of its own beside the output file names them here.
  virtual UnicodeString GetReplaceQuestionFile(const UnicodeString& AOutputFile, const UnicodeString& ADocumentFile,
                                               const std::vector<int32_t>& APages, bool& AExists);
  virtual bool SavePerPage() { return false; }

 protected:
  int32_t GetZOrder() { return FZOrder++; }
  TTempFileManager& GetTempFileManager() { return FTempFileManager; }
  // The extended state's id and weight as items record them: only PDF output keeps them.
  void PdfExtendedState(const TPSGraphicState& AGraphicState, int32_t& AId, bool& AEminent) const;
  TMarkedContent* GetMarkedContent();
  void SetClipPathForGraphicItem(TCustomGraphic& AItem);

  std::unique_ptr<TGraphicPage> FPage;
  bool FFillObjectLists = true;
  int32_t FZOrder = 0;
  TPdfPathState FPathState;
  TTextState FTextState;
  TPdfCustomGroupRegion* FCurrGroupRegion = nullptr;
  bool FSupportsSkewing = false;
  TPdfTransformParams FTextTransformParams;

 private:
  struct TSpaceGlyph {
    TPdfPoint Origin;
    double Angle = 0;
    bool Pending = false;  // no glyph was drawn since
  };
  TSpaceGlyph FLastSpaceGlyph;
  bool FTextPositionSet = false;  // set anew, and no glyph drawn since
  TPostscriptColorCache FStateColors;
  // What FTextTransformParams was last made of: the renderer updates the text state for every piece
  // of text.
  struct TTextTransformInputs {
    TCTM TextMatrix, UserCTM;
    double ScaleX = 0, ScaleY = 0;
    bool NegativeSize = false, NegativeScaling = false;
    bool Equal(const TCTM& ATextMatrix, const TCTM& AUserCTM, double AScaleX, double AScaleY, bool ANegativeSize,
               bool ANegativeScaling) const;
  };
  std::optional<TTextTransformInputs> FTextTransformInputs;
  bool FTextFontNamed = false;  // the text state's font has a known platform name
  // The word spacing and outline width last made, with the bits of what they were made of: the
  // text state is updated for every glyph.
  struct TTextSpacing {
    std::array<uint64_t, 11> Inputs;
    double WordSpacing = 0, OutlineWidth = 0;
  };
  std::optional<TTextSpacing> FTextSpacing;
  uint64_t FTextTransformStamp = 0;  // counts the changes of FTextTransformParams beyond its origin
  // What a glyph's size, box and turn take from the state, with the bits of what they were made of:
  // made again when the transform, the font size or metrics or the page rotation changed.
  struct TGlyphFrame {
    struct TInputs {
      uint64_t TransformStamp = 0, FontSize = 0, Ascender = 0, Descender = 0;
      int32_t PageRotation = 0;
      bool HasFont = false;
      bool operator==(const TInputs&) const = default;
    };
    TInputs Inputs;
    bool Kept = false;  // not under a complex transform, whose matrices the ascender depends on
    double FontSize = 0, WidthScale = 0, Alpha = 0, Sin = 0, Cos = 1;
    // From the glyph's baseline origin to its box's corner; +0 where the box does not reach above the
    // baseline, so that taking it away leaves the origin as it is.
    double AboveSin = 0, AboveCos = 0;
  };
  TGlyphFrame FGlyphFrame;
  // Within a string only the origin moves, and for a stand-in font or type 3 text the font or its
  // size: the spacing, the frame and the text state are made again only when these change.
  struct TStringCheck {
    bool InString = false;
    bool Valid = false;  // checked in the string for the font, size and transform below
    bool RouteKept = false;  // the render mode's decision below, which holds for the string
    bool ToList = false, ToClip = false;
    const IFontItem* Font = nullptr;
    uint64_t FontSize = 0, TransformStamp = 0;
    bool TextStateMade = false;  // with a named font
    bool MarkedContentKept = false;
    TMarkedContent* MarkedContent = nullptr;
  };
  TStringCheck FStringCheck;
  UnicodeString FGlyphText;  // the text of the glyph drawn last
  // What the glyphs of a string handed at once share besides their route, made at the first glyph drawn.
  struct TRunValues {
    bool Made = false;
    const TGlyphFrame* Frame = nullptr;
    double HorizScaling = 0;  // its size
    const TPdfRect* ClipRange = nullptr;
    TPdfTextList* Chars = nullptr;
    bool ClipPathPerItem = false;
    bool Unskew = false, Italic = false;  // without skewing, a skew to the side shows as italic
  };
  TRunValues FRunValues;  // of the string in hand: kept here, as making them anew costs a short string much

  void UpdateTextState(const TPSGraphicState& AGraphicState);
  void MakeTextSpacing(const TPSGraphicState& AGraphicState);
  const TGlyphFrame& GlyphFrame(const TPSGraphicState& AGraphicState);
  const TGlyphFrame& CheckedTextInputs(const TPSGraphicState& AGraphicState);
  TMarkedContent* StringMarkedContent();
  void MakeRunValues(const TPSGraphicState& AGraphicState, TRunValues& ARun);
  void AddGlyph(const TPSGraphicState& AGraphicState, const TShownGlyph& AGlyph, const TRunValues& ARun);
  // Whether the glyphs go to the page's text list and to the text clip.
  const TStringCheck& StringRoute(const TPSGraphicState& AGraphicState);
  void MakeGlyphFrame(const TPSGraphicState& AGraphicState, const TGlyphFrame::TInputs& AInputs, double AAscender,
                      double ADescender);
  // Gives the unnamed font its platform name and makes it the text state's font; true when named.
  bool NameTextFont(const std::shared_ptr<IFontItem>& AFont);
  void CreateCharListDefaultFontItem();
  void RenderBackground(TBitmap32OutputDeviceBase& ADevice, TBitmap32& ABitmap, int32_t AWidth, int32_t AHeight,
                        int32_t APageRotation, TBackgroundImageRenderOptions ARenderOptions, float AScaleFactor);
  TPostscriptColor StateColor(const TPSGraphicState& AGraphicState, bool AFill);
  void UpdateTextColors(TPSGraphicState& AGraphicState, const TPostscriptColor* AFill, const TPostscriptColor* AStroke);
  // A space glyph draws nothing, but it separates the glyphs before and after it into words.
  void NoteSpaceGlyph(const TPSGraphicState& AGraphicState, double X, double Y);
  bool FollowsSpaceGlyph(const TPdfPoint& ABaseLine, const TGlyphFrame& AFrame, bool ARepositioned) const;
  void ResetObjectClipState();
  TPdfObjectClipPath* GetObjectClipPath();
  void SetClipPath(TPSGraphicState& AGraphicState, TGraphicClipMode AClipMode);
  void SetTextClipPath();
  void FillPageStructTree();
  bool EndPageCollected(int32_t AImageCount);
  // Paths.
  void FillOrStroke(TPSGraphicState& AGraphicState, int32_t AFillRule);
  void FillAndStroke(TPSGraphicState& AGraphicState, int32_t AFillRule);
  bool PathOnPage(const TPdfShapesList& AShapes) const;
  void UpdatePathState(const TPSGraphicState& AGraphicState);
  void ProcessFill(TPdfShapesList& AShapes, TPathType APathType, int32_t AFillRule);
  void ProcessPath(TPdfShapesList& AShapes, TPathType APathType, int32_t AFillRule);
  void ProcessPathWithPathType(TPdfShapesList& AShapes, TPathType APathType, const TMeasuredClip* AClip);
  void ClipPathShapesList(TPdfShapesList& AShapes, const TMeasuredClip& AClipShapes, bool ARange);
  // Images.
  bool ImageOnPage(const TPdfRect& ABounds) const;
  TPdfRect ClippedImageRect(const TPdfRect& ABounds) const;
  bool RunImageEvent(TPSGraphicState& AGraphicState, TBitmap32& AImage, const TPdfImageParams& AImageParams);
  static bool MaskBitmap(TBitmap32& ABitmap, TMaskType AMaskType, const TPdfRect& ABounds);
  // Groups.
  void OpenGroup(std::unique_ptr<TPdfCustomGroupRegion> AGroup, const TPdfRect& ARect);
  void EndOfGroupRegion();
  TPdfRect GroupClipBox(TPSGraphicState& AGraphicState) const;
  bool ExtStateSignificant(int32_t AExtStateID) const;
  bool TransparencyGroupNeeded(TPdfCustomGroupRegion& AGroup);
  void DissolveTransparencyGroup();
  bool ReopenType3Group(const TPdfRect& AClipBox);
  TPdfCustomGroupRegion* InnermostPaginationGroup() const;
  // Annotations.
  void ReadAnnotationProperties(TCustomGraphicAnnotation& AItem, TPdfDictionary& Obj);
  void ReadKindProperties(TCustomGraphicAnnotation& AItem, TPdfAnnotationType AnnotType, const TBounds& ADestRect,
                          TPdfDictionary& Obj, TPSGraphicState& AGraphicState);
  void ReadPathAnnotation(TCustomGraphicAnnotation& AItem, TPdfAnnotationType AnnotType, const TBounds& ADestRect,
                          TPdfDictionary& Obj);
  void ReadWidget(TCustomWidgetAnnotation& AItem, TPdfDictionary& Obj);
  void ReadMedia(TCustomGraphicAnnotation& AItem, TPdfDictionary& Obj);
  void WriteRegionList();
  void WriteSoftmaskRegions(TCustomGraphicRegion& ARegion);
  void WriteAnnotations();
  TMarkedContent* BeginMarkedContent(const RawByteString& ATagName, bool ADisabled, TPdfBaseObject* AProperties,
                                     bool ASequence);

  UnicodeString FOriginalFileName;
  UnicodeString FOutputDirectory;
  TStringVector FAdditionalExportedFiles;
  TStringVector FDeviceMessages;
  std::vector<int32_t> FExportedPages;
  std::unique_ptr<TPdfTextList> FCurrentClippingText;
  bool FTwoPass = false;
  TRenderPass FPassNo = TRenderPass::rpFirstPass;
  TPdfDeviceTransformParams FDeviceTransformParams;
  std::vector<TRangeProgress> FWriterProgressStack;  // the current range last
  int32_t FPdfObjectClipPathLayer = 0;
  std::shared_ptr<IFontItem> FDefaultFontItem;
  // The exporter's choice, given to the page again at every page start: the analysis of a page may
  // switch its own off.
  TStructureAnalyze FStructureAnalyze = TStructureAnalyze::saAnalyzePP;
  TFileProcessedEvent FOnProcessedFile;
  TImageProcessingEvent FOnProcessImage;
  TScannedPageEvent FOnScannedPage;
  TTempFileManager FTempFileManager;
  TPdfObjectClipPath* FPdfObjectClipPath = nullptr;  // owned by the page's object clip path list
  // Whether a clip the items took is a rectangle: a clip is made whole and then only taken, and lives
  // as long as its page.
  struct TObjectClipRect {
    const TPdfObjectClipPath* Clip = nullptr;
    bool IsRect = false;
    TPdfRect Rect;
  };
  TObjectClipRect FObjectClipRect;
  TPdfObjectClipPathStack FObjectClipPathStack;
  std::unique_ptr<TCustomDeviceClipper> FBitmapClipper;
  // The open groups, outermost first; owned while open.
  std::vector<std::unique_ptr<TPdfCustomGroupRegion>> FGroupStack;
  // The popups drawn for the annotation in hand, so that a /Parent chain cannot recurse without end.
  std::vector<TPdfDictionary*> FPopupChain;
  TPdfActionHandler* FActionHandler = nullptr;
};

}  // namespace vl
