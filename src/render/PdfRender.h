#pragma once
// The interpreter: executes a command list against an output device, keeping the graphics state
// on the way. Forms, soft-mask groups and Type 3 glyph procedures run in child renderers.
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "pdf/core/PDF.ColorServices.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.Objects.h"
#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/PdfTypes.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_Lines.h"
#include "render/PS.CommandList.h"

namespace vl {

class IPdfProgress;
class TBitmap32;
class TPdfArray;
class TPdfBaseObject;
class TPdfDictionary;
class TPdfImageParams;
class TPdfObjectManager;
class TPdfObjResourceDictionary;
class TPdfOutputDevice;
class TPdfReference;
class TPdfResourceManager;
class TPdfStream;
class TPSAxialShading;
class TPsColorSpacePattern;
class TPSCustomPatchShading;
class TPsCustomColorSpace;
class TPsFreeFormTriangleShading;
class TPSFunctionShading;
class TPSRadialShading;
class TPSTilingPattern;
class TShownGlyphs;
struct TPSPatch;
struct TPostscriptColor;
class TPSGraphicState;
class TPsGraphicStateBase;
class TPSPath;
class TPSInLineImage;

enum class TMarkedContentRenderMode : uint8_t { mcrUnknown, mcrAbort, mcrRender };

// The identity unless the array holds exactly six numbers.
void ConvertArrayObjToCTM(TPdfArray* AArray, TCTM& ACTM);
// A value above 1 gives 1, below 0 gives 0.
double AdjustRange(double AValue);
// The "Matrix" of the soft mask's "G" stream, the identity without one.
TCTM GetSoftmaskCTM(TPdfDictionary* ASoftMask);
// One point array per subpath, curves flattened, in user space.
TArrayOfArrayOfFloatPoint ConvertPsPathToFloatPointArray(const TPSPath& APath, const TCTM& ACTM);
// The line stroker's join and end style for PDF's line join and cap.
TJoinStyle JoinStyleOf(TPdfLineJoinStyle AJoin);
TEndStyle EndStyleOf(TPdfLineCapStyle ACap);
// Adds the closed rectangle (X0, Y0)-(X1, Y1), mapped by the matrix, to the state's path.
void AddMappedRectangle(TPSGraphicState& AState, const TCTM& AMatrix, double X0, double Y0, double X1, double Y1);

// The process-wide lock of page interpretation.
std::recursive_mutex& RendererLock();

class TPdfRenderer {
 public:
  // Child renderers (forms, soft-mask groups, Type 3 glyphs) nest at most this deep.
  static constexpr int32_t MaxNestingDepth = 64;
  static constexpr int32_t MaxImagesPerPage = 10000;
  // A tiling pattern copies at most this many cells, a shading draws at most this many pieces.
  static constexpr int64_t MaxTilingCells = 10000000;
  static constexpr int64_t MaxShadingPieces = 4000000;

  TPdfRenderer(TPdfOutputDevice* ADevice, TPdfObjectManager* APdfObjectManager,
               std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfRenderer();
  TPdfRenderer(const TPdfRenderer&) = delete;
  TPdfRenderer& operator=(const TPdfRenderer&) = delete;

  void PaintContent(TPSObjectList* AContent, const TPdfRect& AMediaBox, const TPdfRect& ACropBox, int32_t Rotate,
                    TPdfBaseObject* APageGroupObj);
  void Display(TPSObjectList* AList);
  void RenderAnnotation(TPdfBaseObject* AObj);
  void RenderAnnotationAppearance(TPdfStream* AAppearance, const TCTM& ACTM);
  void EndPage();
  // Makes this new renderer a child of the given one.
  void Assign(TPdfRenderer& AParent);
  void AssignToParentRenderer(TPdfRenderer& AChild);
  void SetInitialContentStreamGraphicState(const TPsGraphicStateBase& AState);
  void SetTransparencyGroup(TPdfBaseObject* AGroup);
  void DoSoftMask(TPdfDictionary* ASoftMask);
  void InitFonts(TPdfObjResourceDictionary* AResources, int32_t APageNumber, std::shared_ptr<IFonts> AInherited);

  // Resource lookup along the FParentResources chain.
  TPdfBaseObject* GetResourceObj(const UnicodeString& AName, const UnicodeString& ACategory, bool AResolve);
  TPdfBaseObject* FindResourceObj(const UnicodeString& AName, const UnicodeString& ACategory, bool AResolve);
  static UnicodeString DecodedResourceName(const UnicodeString& AName);
  TPdfReference* GetResourceObjRef(const UnicodeString& AName, const UnicodeString& ACategory);
  TPdfBaseObject* GetColorSpaceResourceObj(const UnicodeString& AName);
  TPdfDictionary* GetExtGStateResourceObj(const UnicodeString& AName);
  TPdfBaseObject* GetShadingResourceObj(const UnicodeString& AName);
  TPdfBaseObject* GetPatternResourceObj(const UnicodeString& AName);
  TPdfStream* GetXObjectResourceObj(const UnicodeString& AName);
  TPdfBaseObject* GetPropertiesResourceObj(const UnicodeString& AName);
  void AddToLocalResources(const UnicodeString& ACategory, UnicodeString AName);
  static void CopyLocalUsedResourcesToLocalResourceDict(const std::set<UnicodeString>& AUsed,
                                                        TPdfObjResourceDictionary* ASource, TPdfDictionary* ADest);
  TPdfRect GetBoundsFromXObject(TPdfStream* AStream);
  TBounds GetTransformedBoundsRect();

  TPSGraphicState* GetGraphicState() const { return FGraphicState.get(); }
  TPdfOutputDevice* GetOutputDev() const { return FOutputDev; }
  void SetOutputDev(TPdfOutputDevice* Value) { FOutputDev = Value; }
  TPdfObjResourceDictionary* GetResources() const { return FResources; }
  void SetResources(TPdfObjResourceDictionary* Value) { FResources = Value; }
  const std::shared_ptr<IFonts>& GetFontResources() const { return FFontResources; }
  void SetFontResources(std::shared_ptr<IFonts> Value) { FFontResources = std::move(Value); }
  TPdfResourceManager* GetPdfResourceManager() const { return FPdfResourceManager; }
  void SetPdfResourceManager(TPdfResourceManager* Value) { FPdfResourceManager = Value; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> Value) { FProgress = std::move(Value); }
  double GetScaleX() const { return FScaleX; }
  void SetScaleX(double Value) { FScaleX = Value; }
  double GetScaleY() const { return FScaleY; }
  void SetScaleY(double Value) { FScaleY = Value; }
  const TPdfRect& GetPageClipRect() const { return FPageClipRect; }
  void SetPageClipRect(const TPdfRect& Value) { FPageClipRect = Value; }
  bool GetApplySelectionRect() const { return FApplySelectionRect; }
  void SetApplySelectionRect(bool Value) { FApplySelectionRect = Value; }
  int32_t GetPageRotation() const { return FPageRotation; }
  int32_t GetImageOnSideCounter() const { return FImageOnSideCounter; }
  int32_t GetIgnoreUndef() const { return FIgnoreUndef; }
  bool GetCancelOnMaxImageCount() const { return FCancelOnMaxImageCount; }
  void SetCancelOnMaxImageCount(bool Value) { FCancelOnMaxImageCount = Value; }
  int32_t GetImageResolution() const { return FImageResolution; }
  void SetImageResolution(int32_t Value) { FImageResolution = Value; }
  bool GetHasFontInstallError() const { return FHasFontInstallError; }
  const std::set<UnicodeString>& GetUsedLocalResources() const { return FUsedLocalResources; }
  const TCTM& GetBaseMatrix() const { return FBaseMatrix; }
  void SetOnUpdateDisplay(std::function<void(TPdfRenderer&)> Value) { FOnUpdateDisplay = std::move(Value); }
  void SetProgressiveDisplay(bool Value) { FProgressiveDisplay = Value; }
  TMarkedContentRenderMode GetMarkedContentRenderMode();

 private:
  using THandler = void (TPdfRenderer::*)(TPSObjectWrapper&);
  static const std::array<THandler, 75>& DispatchTable();
  void Execute(TPSObjectWrapper& ACommand);
  bool ReportProgress(int32_t AIndex, int32_t ACount);
  void CloseOpenMarkedContent();
  bool EnterLock(std::unique_lock<std::recursive_mutex>& ALock);
  void SetUpPage(const TPdfRect& AMediaBox, const TPdfRect& ACropBox, int32_t Rotate);
  bool AdaptPageTransparency(TPdfDictionary* AGroup);
  // True when the run may go one level deeper; else reports the skipped run.
  bool CheckNestingDepth();

  // Graphics state.
  void GraphicStateSave();
  void GraphicStateRestore();
  void SaveInitalContentGraphicState();
  void RestoreInitialContentGraphicState();
  void RegisterExtendedGraphicState();
  void ConcatCTM(TPSObjectWrapper& ACommand);
  void SetDash(TPSObjectWrapper& ACommand);
  void SetFlatness(TPSObjectWrapper& ACommand);
  void SetLineJoin(TPSObjectWrapper& ACommand);
  void SetLineCap(TPSObjectWrapper& ACommand);
  void SetMiterLimit(TPSObjectWrapper& ACommand);
  void SetLineWidth(TPSObjectWrapper& ACommand);
  void SetRenderIntent(TPSObjectWrapper& ACommand);
  void SetExtGraphicState(TPSObjectWrapper& ACommand);
  void SaveCommand(TPSObjectWrapper&) { GraphicStateSave(); }
  void RestoreCommand(TPSObjectWrapper&) { GraphicStateRestore(); }
  void ApplyExtGStateLines(TPdfDictionary& AExtGState);
  void ApplyExtGStateOverprint(TPdfDictionary& AExtGState);
  void ApplyExtGStateFunctions(TPdfDictionary& AExtGState);
  void ApplyExtGStateTransparency(TPdfDictionary& AExtGState);
  void ApplyExtGStateFont(TPdfDictionary& AExtGState);
  void ApplyExtGStateSoftMask(TPdfDictionary& AExtGState);

  // Paths.
  void MoveTo(TPSObjectWrapper& ACommand);
  void LineTo(TPSObjectWrapper& ACommand);
  void CurveTo(TPSObjectWrapper& ACommand);
  void CurveTo1(TPSObjectWrapper& ACommand);
  void CurveTo2(TPSObjectWrapper& ACommand);
  void ClosePath(TPSObjectWrapper& ACommand);
  void Rectangle(TPSObjectWrapper& ACommand);
  void EndPath(TPSObjectWrapper& ACommand);
  void Stroke(TPSObjectWrapper& ACommand);
  void CloseStroke(TPSObjectWrapper& ACommand);
  void Fill(TPSObjectWrapper& ACommand);
  void EOFill(TPSObjectWrapper& ACommand);
  void FillStroke(TPSObjectWrapper& ACommand);
  void EOFillStroke(TPSObjectWrapper& ACommand);
  void CloseFillStroke(TPSObjectWrapper& ACommand);
  void CloseEOFillStroke(TPSObjectWrapper& ACommand);
  void Clip(TPSObjectWrapper& ACommand);
  void EOClip(TPSObjectWrapper& ACommand);
  void ShFill(TPSObjectWrapper& ACommand);
  void PaintPath(bool AFill, bool AStroke, bool AEvenOdd, bool AClose);
  void PaintFill(bool AEvenOdd);
  void PaintStroke();
  void DoEndPath();
  bool BeginFillStrokeTransparencyGroup();
  void EndFillStrokeTransparencyGroup();
  void SetFillAlphaAndBlend(double AAlpha, TPdfBlendMode ABlendMode);
  void DoPatternFill(bool AEvenOdd);
  void DoPatternStroke();
  void DoRenderShading(TPsCustomShading* AShading, const TBounds& ABounds, const UnicodeString& AName);
  TBounds GetShadingBounds(TPsCustomShading* AShading, TPdfBaseObject* AShadingObj);
  // Replaces the current path by the outline of its stroke, in user space.
  void ReplacePathWithOutlinePath();

  // Tiling patterns.
  void DoTilingPatternFill(TPSCustomPattern* APattern, bool AStroke, bool AEvenOdd);
  void GetPatternColor(bool AStroke, TPostscriptColor& AColor);
  // The pattern matrix followed by the CTM of the initial content-stream graphics state.
  TCTM PatternToDeviceMatrix(const TCTM& APatternMatrix) const;
  TBounds ComputePatternBBox(const TCTM& APatternToDevice, const TBounds& AClip) const;
  // A stroke's cell takes the stroke colour.
  void DrawPatternToBitmap(TPSTilingPattern& APattern, TPsColorSpacePattern& ASpace, const TBounds& APatternRect,
                           const TBounds& AClip, bool AStroke);
  void DrawPatternCellToBitmap(TPSTilingPattern& APattern, TPsColorSpacePattern& ASpace, TBitmap32& ACell,
                               bool AStroke);
  TCTM ComputeUnrotatedUserCTMFromDeviceBounds(const TBounds& ABounds) const;

  // Shadings.
  void DoShadingPatternFill(TPSCustomPattern* APattern, bool AStroke, bool AEvenOdd);
  void DoShFillBitmap(TPsCustomShading* AShading, const UnicodeString& AName, TPdfImageParams& AParams,
                      TBounds& ABounds, TBitmap32& ABitmap);
  void DoShFillDrawToOutputDevice(TPsCustomShading* AShading, const UnicodeString& AName);
  // Clips the device to the shading's "BBox" and draws the shading on it in the shading's colour
  // space; without user bounds the clip box after that clip serves.
  void ClipAndShade(TPsCustomShading* AShading, const UnicodeString& AName, TPdfOutputDevice& ADevice,
                    const TBounds* AUserBounds);
  void DoShading(TPsCustomShading* AShading, const UnicodeString& AName, TPdfOutputDevice& ADevice,
                 const TBounds& AUserBounds);
  void doFunctionShFill(TPSFunctionShading& AShading, TPdfOutputDevice& ADevice);
  // The colours of the corners (xa, ya), (xa, yb), (xb, ya), (xb, yb) in this order.
  void doFunctionShFill1(TPSFunctionShading& AShading, const std::array<TPsColor, 4>& AColors,
                         TPdfOutputDevice& ADevice, int32_t ADepth, double xa, double ya, double xb, double yb);
  void doAxialShFill(TPSAxialShading& AShading, const TBounds& AUserBounds, TPdfOutputDevice& ADevice);
  void doRadialShFill(TPSRadialShading& AShading, const TBounds& AUserBounds, TPdfOutputDevice& ADevice);
  void doFreeFormTriangleShFill(TPsFreeFormTriangleShading& AShading, TPdfOutputDevice& ADevice);
  void GouraudFillTriangle(const TPsColor& cA, const TPsColor& cB, TPdfOutputDevice& ADevice, int32_t ADepth,
                           int32_t N, const TPsColor& cC, double xA, double yA, double xB, double yB, double xC,
                           double yC);
  void doPatchMeshShFill(TPSCustomPatchShading& AShading, TPdfOutputDevice& ADevice);
  void FillPatch(const TPSPatch& APatch, int32_t N, TPdfOutputDevice& ADevice, TPSCustomPatchShading& AShading,
                 double ATolerance, int32_t ADepth, int32_t K);
  void doCoonPatchShFillOld(TPSCustomPatchShading& AShading, TPdfOutputDevice& ADevice);
  // One solid piece of a shading: the current path filled in the colour, then cleared. False once
  // the shading has used up its pieces.
  bool FillShadingPiece(TPdfOutputDevice& ADevice, const TPsColor& AColor);

  // Text.
  void BeginText(TPSObjectWrapper& ACommand);
  void EndText(TPSObjectWrapper& ACommand);
  void SetCharSpacing(TPSObjectWrapper& ACommand);
  void SetWordSpacing(TPSObjectWrapper& ACommand);
  void SetHorizScaling(TPSObjectWrapper& ACommand);
  void SetTextLeading(TPSObjectWrapper& ACommand);
  void SetFont(TPSObjectWrapper& ACommand);
  void SetTextRender(TPSObjectWrapper& ACommand);
  void SetTextRise(TPSObjectWrapper& ACommand);
  void TextMove(TPSObjectWrapper& ACommand);
  void TextMoveSet(TPSObjectWrapper& ACommand);
  void SetTextMatrix(TPSObjectWrapper& ACommand);
  void TextNextLine(TPSObjectWrapper& ACommand);
  void ShowText(TPSObjectWrapper& ACommand);
  void MoveShowText(TPSObjectWrapper& ACommand);
  void MoveSetShowText(TPSObjectWrapper& ACommand);
  void ShowSpaceText(TPSObjectWrapper& ACommand);
  void DoTextMove(double tx, double ty);
  bool EnsureFont(const char16_t* AMessage);
  void DoShowText(const RawByteString& S);
  void ShowGlyphs(const RawByteString& S, IFontItem& AFont);
  void ReadGlyphs(const RawByteString& S, IFontItem& AFont, TShownGlyphs& AShown);
  void DrawGlyphOfOriginalFont(IFontItem& AFont, double X, double Y, int32_t ACode, int32_t ABytes, int32_t AUnicode,
                               int32_t AWidth);
  void ShowString(const RawByteString& S, IFontItem& AFont);
  void ShowPatternText(const RawByteString& S, IFontItem& AFont);
  void RenderType3Text(const RawByteString& S, const std::shared_ptr<IFontItem>& AFont);
  void DrawType3Char(const TCTM& ATextMatrix, int32_t ACode, int32_t AUnicode, double APdfWidth, double ASizeScale);
  void RenderType3Glyph(TPSObjectList* AList, TPdfDictionary* AResources, const TCTM& AGlyphMatrix,
                        const TBounds& ABox);

  // Colour.
  void SetFillGray(TPSObjectWrapper& ACommand);
  void SetStrokeGray(TPSObjectWrapper& ACommand);
  void SetFillRGBColor(TPSObjectWrapper& ACommand);
  void SetStrokeRGBColor(TPSObjectWrapper& ACommand);
  void SetFillCMYKColor(TPSObjectWrapper& ACommand);
  void SetStrokeCMYKColor(TPSObjectWrapper& ACommand);
  void SetFillColorSpace(TPSObjectWrapper& ACommand);
  void SetStrokeColorSpace(TPSObjectWrapper& ACommand);
  void SetFillColor(TPSObjectWrapper& ACommand);
  void SetStrokeColor(TPSObjectWrapper& ACommand);
  void SetICCColorSpace(TPSObjectWrapper& ACommand);
  void SetDeviceColor(bool AStroke, TPsColorSpaceType AType, std::initializer_list<double> AComponents);
  void SetColorSpaceByName(bool AStroke, const RawByteString& AOperand);
  void StoreColor(bool AStroke, const TPsColor& AColor);

  // Marked content and compatibility sections.
  void MarkedContentPoint(TPSObjectWrapper& ACommand);
  void MarkedContentPointProps(TPSObjectWrapper& ACommand);
  void BeginMarkedContentSequence(TPSObjectWrapper& ACommand);
  void BeginMarkedContentSequenceProps(TPSObjectWrapper& ACommand);
  void EndMarkedContent(TPSObjectWrapper& ACommand);
  void BeginIgnoreUndef(TPSObjectWrapper& ACommand);
  void EndIgnoreUndef(TPSObjectWrapper& ACommand);
  void Type3Metrics(TPSObjectWrapper&) {}
  void Undefined(TPSObjectWrapper& ACommand);
  bool IsContentDisabled(TPdfBaseObject* AOptionalContent);
  void OpenMarkedContent(bool ASent) { FMarkedContentSent.push_back(ASent); }

  // External objects and forms.
  void InvokeXObject(TPSObjectWrapper& ACommand);
  bool IsExecuting(const TPdfObjectID& AID) const;
  void DrawXObject(const UnicodeString& AName, TPdfStream& AStream, TPdfReference* AReference);
  void doForm(TPdfStream& AForm);
  void doForm1(TPdfStream& AForm, TPdfArray* AMatrix, TPdfArray* ABBox);
  void DoForm1(TPSObjectList& AList, TPdfDictionary* AResources, TPdfArray* AMatrix, TPdfArray* ABBox,
               TPdfDictionary* AGroup, TPdfDictionary* AOC, TPdfDictionary* APieceInfo);
  void RenderFormToImage(TPdfStream& AForm);
  void DoRenderPostscript(TPSObjectList* AList, TPdfDictionary* AResources, const TCTM& AMatrix,
                          const std::array<double, 4>& ARect, bool AClip);
  void InitChildFonts(TPdfRenderer& AChild, TPdfObjResourceDictionary* AResources);
  // Renders the stream into the bitmap, sized to the device box of the rectangle under the matrix.
  void DoRenderPostscriptStreamToBitmap(TPdfStream& AStream, TPdfDictionary* AResources, const TCTM& AMatrix,
                                        const TBounds& ARect, TBitmap32& ABitmap);
  void ClipToRectangle(TPSGraphicState& AState, double x0, double y0, double x1, double y1);
  // A child run: the child copies this renderer's state and uses a copy of the resources.
  void BeginNestedRun(TPdfRenderer& AChild, TPdfObjResourceDictionary& AResources, TPdfDictionary* ASource);
  void ResetGroupCompositing(TPdfRenderer& AChild);

  // Images.
  void InlineImage(TPSObjectWrapper& ACommand);
  void doImage(const UnicodeString& AName, TPdfStream& AStream);
  void RenderImage(TPdfStream& AStream, int32_t AWidth, int32_t AHeight, int32_t ABits,
                   TPsCustomColorSpace* AColorSpace, TMaskType AMaskType, bool AInterpolate, bool AIsInline,
                   const UnicodeString& AName, TPsRenderingIntent AIntent);
  void DrawImage(TPdfStream& AStream, int32_t AWidth, int32_t AHeight, int32_t ABits, TPsCustomColorSpace* AColorSpace,
                 TMaskType AMaskType, bool AInterpolate, bool AIsInline, const UnicodeString& AName,
                 TPsRenderingIntent AIntent);
  void FillImageParams(TPdfImageParams& AParams, TPdfStream& AStream, int32_t AWidth, int32_t AHeight,
                       TMaskType AMaskType, bool AInterpolate, const UnicodeString& AName, TPsRenderingIntent AIntent);
  // Decodes the explicit or soft mask; a mask without size turns the kind into mtNoMask. A mask larger
  // than its image comes at no more than the placement's device pixels (APlacement), from the cache
  // when the same mask was drawn at that size before.
  void FillMask(TPdfStream& AStream, TMaskType& AMaskType, int32_t& ABits, TBitmap32& AMask,
                const TBitmap32& AImage, const TBounds& APlacement);
  void DecodeMask(TPdfStream& AMask, TMaskType AMaskType, int32_t ABits, TBitmap32& ABitmap);
  void SizeUndecodedImage(TPdfStream& AStream, int32_t AWidth, int32_t AHeight, TPdfImageParams& AParams);
  void DoUpdateDisplay();

  int32_t FImageResolution = 100;
  std::unique_ptr<TPSGraphicState> FGraphicState;
  std::unique_ptr<TPsGraphicStateBase> FInitialContentStreamGraphicState;
  bool FFontChanged = false;
  std::unordered_set<RawByteString> FFontNamesInUsedResources;
  int32_t FIgnoreUndef = 0;
  TPdfOutputDevice* FOutputDev;
  TPdfObjResourceDictionary* FResources = nullptr;
  std::shared_ptr<IFonts> FFontResources;
  TPdfPaintOptions FPaintOptions{TPdfPaintOption::paShowWidgets};
  TCTM FBaseMatrix{1, 0, 0, 1, 0, 0};
  double FScaleX = 1.0;
  double FScaleY = 1.0;
  TPdfRect FPageClipRect;
  bool FApplySelectionRect = false;
  TFloatPoint FMediaBoxOffset{0, 0};
  int32_t FPageRotation = 0;
  bool FProgressiveDisplay = false;
  std::shared_ptr<IPdfProgress> FProgress;
  bool FForceProgress = true;
  int32_t FImageOnSideCounter = 0;
  bool FCancelOnMaxImageCount = true;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  TPdfResourceManager* FPdfResourceManager = nullptr;
  std::set<UnicodeString> FUsedLocalResources;
  std::function<void(TPdfRenderer&)> FOnUpdateDisplay;
  TMarkedContentRenderMode FMarkedContentRenderMode = TMarkedContentRenderMode::mcrUnknown;
  // One flag per open sequence of this run: whether its opening operator sent a Begin.
  std::vector<bool> FMarkedContentSent;
  std::vector<TPdfObjectID>* FFormExecutionStack = nullptr;
  int32_t FRenderType3Char = 0;
  bool FHasFontInstallError = false;
  int32_t FNestingDepth = 0;
  // The pieces of the shading being drawn, and whether its bound was reached.
  int64_t FShadingPieces = 0;
  bool FShadingStopped = false;
  // While a shading is drawn into its own bitmap, triangles stop dividing below a pixel.
  bool FShadingIntoBitmap = false;
  // Masks shrunk to a placement's size, by mask stream, kind and size.
  std::map<std::tuple<const TPdfStream*, TMaskType, int32_t, int32_t>, std::unique_ptr<TBitmap32>> FShrunkMasks;
};

}  // namespace vl
