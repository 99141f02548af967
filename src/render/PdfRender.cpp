/*
 * Runs a list of PostScript-style commands against an output device, with one handler call per
 * command, while FGraphicState carries the drawing state from one command to the next.
 * PaintContent is the way in for a page: it checks the page index, builds state and fonts through
 * SetUpPage, opens a page transparency group where needed and passes the list to Display, which
 * holds the process-wide lock while it calls Execute. RenderAnnotation works on the state a page
 * run has set up, whereas RenderAnnotationAppearance makes one if there is none. The resource
 * lookups walk from FResources up through its parents.
 */
#include "render/PdfRender.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_ThreadHooks.h"
#include "platform/PdfProgress.h"
#include "platform/PdfTypes.h"
#include "platform/PdfUtils.h"
#include "platform/TransformUtils.h"
#include "platform/TranslateFmtStr.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"

namespace vl {

// Created on the first call and shared by all renderers. It has to be recursive: a Display entered
// again on the thread that already holds the lock gets it at once.
std::recursive_mutex& RendererLock() {
  static std::recursive_mutex lock;
  return lock;
}

void ConvertArrayObjToCTM(TPdfArray* AArray, TCTM& ACTM) {
  ACTM = {1, 0, 0, 1, 0, 0};
  if (!AArray || AArray->GetCount() != 6) return;
  // The numbers are collected here first, so an array whose fifth element is not a number leaves
  // ACTM as the identity and not as a half-filled matrix.
  TCTM values{};
  for (int32_t i = 0; i < 6; ++i)
    if (!AArray->GetDoubleValue(i, values[static_cast<size_t>(i)])) return;
  ACTM = values;
}

// The device and the object manager are held as plain pointers and not deleted here, so they must
// outlive the renderer. FGraphicState stays null until SetUpPage, Assign or
// RenderAnnotationAppearance creates it.
TPdfRenderer::TPdfRenderer(TPdfOutputDevice* ADevice, TPdfObjectManager* APdfObjectManager,
                           std::shared_ptr<IFontManager> APdfFontManager)
    : FOutputDev(ADevice),
      FProgress(std::make_shared<TPdfProgressObject>()),
      FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(std::move(APdfFontManager)) {}

TPdfRenderer::~TPdfRenderer() { FOnUpdateDisplay = nullptr; }

// The parent must already have a graphics state, since it is dereferenced at once. The child gets
// a state object of its own, so its changes don't reach the parent, but shares the progress object
// and the fonts.
void TPdfRenderer::Assign(TPdfRenderer& AParent) {
  const TPSGraphicState& parentState = *AParent.FGraphicState;
  FGraphicState = std::make_unique<TPSGraphicState>(parentState.GetPageBounds(), 0, 1.0, 1.0);
  FGraphicState->Assign(parentState);
  if (AParent.FInitialContentStreamGraphicState) SetInitialContentStreamGraphicState(*AParent.FInitialContentStreamGraphicState);
  FBaseMatrix = AParent.FBaseMatrix;
  FProgress = AParent.FProgress;
  FOnUpdateDisplay = AParent.FOnUpdateDisplay;
  FImageResolution = AParent.FImageResolution;
  FPdfResourceManager = AParent.FPdfResourceManager;
  FMediaBoxOffset = AParent.FMediaBoxOffset;
  FPaintOptions = AParent.FPaintOptions;
  FFontResources = AParent.FFontResources;
  // Parent and child point at the same list of running forms, which lives on the stack of the
  // parent's paint call. The child must therefore not be used after that call has returned.
  FFormExecutionStack = AParent.FFormExecutionStack;
  FRenderType3Char = AParent.FRenderType3Char;
  FHasFontInstallError = AParent.FHasFontInstallError;
  FNestingDepth = AParent.FNestingDepth + 1;
}

// The font error is the one result that travels back from a child. It is only ever set here, so a
// later child without an error does not clear it.
void TPdfRenderer::AssignToParentRenderer(TPdfRenderer& AChild) {
  if (AChild.FHasFontInstallError) FHasFontInstallError = true;
}

bool TPdfRenderer::CheckNestingDepth() {
  // With a limit of 64, a renderer at depth 63 may still start a child; that child has depth 64
  // and is refused a further level.
  if (FNestingDepth < MaxNestingDepth) return true;
  FProgress->RaiseErrorEvent(TranslateFormat(u"Verschachtelung zu tief (%d Ebenen): Inhalt übersprungen.",
                                             {MaxNestingDepth}));
  return false;
}

void TPdfRenderer::SetInitialContentStreamGraphicState(const TPsGraphicStateBase& AState) {
  // The object is created once and then reused; a later call assigns over what it held.
  if (!FInitialContentStreamGraphicState)
    FInitialContentStreamGraphicState = std::make_unique<TPSGraphicState>(TBounds(0, 0, 0, 0), 0, 1.0, 1.0);
  FInitialContentStreamGraphicState->Assign(AState);
}

// Calls must be paired with RestoreInitialContentGraphicState. Without an initial state both do
// nothing.
void TPdfRenderer::SaveInitalContentGraphicState() {
  if (FInitialContentStreamGraphicState) FInitialContentStreamGraphicState->Save();
}

void TPdfRenderer::RestoreInitialContentGraphicState() {
  if (FInitialContentStreamGraphicState) FInitialContentStreamGraphicState->Restore();
}

// The lock and the dispatch loop.

bool TPdfRenderer::EnterLock(std::unique_lock<std::recursive_mutex>& ALock) {
  // Polls instead of blocking, so a waiting thread still notices an abort. The main thread also
  // serves calls queued for it by other threads; if it simply blocked, a lock holder waiting for
  // such a call would never finish. After a false result the lock is not held.
  while (!ALock.try_lock()) {
    if (FProgress->CheckAbort()) return false;
    if (IsMainThread()) CheckSynchronize(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// False means that the user's abort was seen and the caller has to stop. ACount must not be zero;
// Display calls this from inside its loop, where there is at least one command.
bool TPdfRenderer::ReportProgress(int32_t AIndex, int32_t ACount) {
  if (FProgress->CheckAbort()) return false;
  const float p = static_cast<float>(AIndex) / static_cast<float>(ACount);
  // Clamped to 0 to 100 and rounded to the nearest whole number: command 256 of 1000 gives 0.256
  // and so reports 26.
  const int32_t percent = p < 0 ? 0 : p >= 1 ? 100 : static_cast<int32_t>(std::nearbyint(p * 100.0f));
  FProgress->RaiseProgressDetailEvent(percent);
  // A forced report counts once; after it the next one comes at a multiple of 256 again.
  FForceProgress = false;
  return true;
}

void TPdfRenderer::Display(TPSObjectList* AList) {
  if (!AList) return;
  std::unique_lock<std::recursive_mutex> lock(RendererLock(), std::defer_lock);
  // An abort during the wait ends the run before anything is drawn or reported.
  if (!EnterLock(lock)) return;
  FProgress->RaiseStatusDetailEvent(u"Seite wird analysiert...");
  FProgress->RaiseProgressDetailEvent(0);
  // Flags left from an earlier run must not lead to end calls in this one.
  FMarkedContentSent.clear();
  const int32_t count = AList->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    // Abort and progress are checked at commands 0, 256, 512 and so on, which keeps their cost
    // small. An abort leaves the loop and not the method, so the marked content opened so far is
    // still closed below.
    if ((i % 256 == 0 || FForceProgress) && !ReportProgress(i, count)) break;
    Execute(*AList->GetItem(i));
  }
  CloseOpenMarkedContent();
}

// Works from the innermost sequence outwards. A sequence whose opening was not sent to the device
// is dropped silently, so the device gets no end without a begin.
void TPdfRenderer::CloseOpenMarkedContent() {
  for (; !FMarkedContentSent.empty(); FMarkedContentSent.pop_back())
    if (FMarkedContentSent.back()) FOutputDev->EndMarkedContentSequence(*FGraphicState);
}

void TPdfRenderer::Execute(TPSObjectWrapper& ACommand) {
  // The kind serves directly as the table index. A value outside the table, 80 for instance, falls
  // back to entry 0; a negative one turns into a huge unsigned number and does the same.
  const auto kind = static_cast<size_t>(ACommand.GetPostScriptType());
  const std::array<THandler, 75>& table = DispatchTable();
  (this->*table[kind < table.size() ? kind : 0])(ACommand);
}

// "PS" and the kinds without a handler: skipped inside a compatibility section, else reported
// once per command and skipped, so the rest of the page is still drawn.
void TPdfRenderer::Undefined(TPSObjectWrapper& ACommand) {
  if (FIgnoreUndef > 0) return;
  FProgress->RaiseErrorEvent(Format(u"Unbekannter Postscript-Befehl: %s", {BytesToWide(ACommand.GetAsString())}));
}

// Ties the table size to the enumeration: a kind inserted before the last one moves that to 75 and
// stops the build until the array sizes are adapted.
static_assert(static_cast<size_t>(TPostScriptCommand::psMarkedContentPointProps) == 74, "one handler per kind");

// The table is built on the first call and shared by all renderers, as member pointers are not
// bound to an object. Several kinds may share a handler; the two Type 3 width commands go to an
// empty one, so they are accepted without an error report.
const std::array<TPdfRenderer::THandler, 75>& TPdfRenderer::DispatchTable() {
  using P = TPostScriptCommand;
  static const std::array<THandler, 75> table = [] {
    std::array<THandler, 75> t{};
    // Must come before the entries are set. Without it a kind that has no handler would keep a
    // null member pointer, and Execute would call through it.
    t.fill(&TPdfRenderer::Undefined);
    auto set = [&t](P kind, THandler handler) { t[static_cast<size_t>(kind)] = handler; };
    set(P::psDash_, &TPdfRenderer::SetDash);
    set(P::psGraphicState, &TPdfRenderer::SetExtGraphicState);
    set(P::psFlat, &TPdfRenderer::SetFlatness);
    set(P::psLineJoin, &TPdfRenderer::SetLineJoin);
    set(P::psLineCap, &TPdfRenderer::SetLineCap);
    set(P::psMiterLimit, &TPdfRenderer::SetMiterLimit);
    set(P::psRenderingIntent, &TPdfRenderer::SetRenderIntent);
    set(P::psLineWidth, &TPdfRenderer::SetLineWidth);
    set(P::psGraphicStateSave, &TPdfRenderer::SaveCommand);
    set(P::psGraphicStateRestore, &TPdfRenderer::RestoreCommand);
    set(P::psTransformMatrix, &TPdfRenderer::ConcatCTM);
    set(P::psGrayFill, &TPdfRenderer::SetFillGray);
    set(P::psGrayStroke, &TPdfRenderer::SetStrokeGray);
    set(P::psCmykColorFill, &TPdfRenderer::SetFillCMYKColor);
    set(P::psCmykColorStroke, &TPdfRenderer::SetStrokeCMYKColor);
    set(P::psRgbColorFill, &TPdfRenderer::SetFillRGBColor);
    set(P::psRgbColorStroke, &TPdfRenderer::SetStrokeRGBColor);
    set(P::psColorSpaceStroking, &TPdfRenderer::SetStrokeColorSpace);
    set(P::psColorSpaceNonStroking, &TPdfRenderer::SetFillColorSpace);
    set(P::psColorNonStroking, &TPdfRenderer::SetFillColor);
    set(P::psColorStroking, &TPdfRenderer::SetStrokeColor);
    set(P::psColorNonStrokingICC, &TPdfRenderer::SetICCColorSpace);
    set(P::psColorStrokingICC, &TPdfRenderer::SetICCColorSpace);
    set(P::psCharacterSpacing, &TPdfRenderer::SetCharSpacing);
    set(P::psFontNameSize, &TPdfRenderer::SetFont);
    set(P::psTextLeading, &TPdfRenderer::SetTextLeading);
    set(P::psTextRendering, &TPdfRenderer::SetTextRender);
    set(P::psTextRise, &TPdfRenderer::SetTextRise);
    set(P::psWordSpacing, &TPdfRenderer::SetWordSpacing);
    set(P::psHorizontalScaling, &TPdfRenderer::SetHorizScaling);
    set(P::psText, &TPdfRenderer::ShowText);
    set(P::psTextExt, &TPdfRenderer::ShowSpaceText);
    set(P::psTextNextLine, &TPdfRenderer::MoveShowText);
    set(P::psTextSpacing, &TPdfRenderer::MoveSetShowText);
    set(P::psNextLine, &TPdfRenderer::TextMove);
    set(P::psNextLineLeading, &TPdfRenderer::TextMoveSet);
    set(P::psTextMatrix, &TPdfRenderer::SetTextMatrix);
    set(P::psLineFeed, &TPdfRenderer::TextNextLine);
    set(P::psBeginText, &TPdfRenderer::BeginText);
    set(P::psEndText, &TPdfRenderer::EndText);
    set(P::psCurveFromTo, &TPdfRenderer::CurveTo);
    set(P::psCurveTo, &TPdfRenderer::CurveTo1);
    set(P::psCurveFrom, &TPdfRenderer::CurveTo2);
    set(P::psClosePath, &TPdfRenderer::ClosePath);
    set(P::psLineTo, &TPdfRenderer::LineTo);
    set(P::psMoveTo, &TPdfRenderer::MoveTo);
    set(P::psRectangle, &TPdfRenderer::Rectangle);
    set(P::psFill, &TPdfRenderer::Fill);
    set(P::psFillObsolete, &TPdfRenderer::Fill);
    set(P::psFillEvenOdd, &TPdfRenderer::EOFill);
    set(P::psNewPath, &TPdfRenderer::EndPath);
    set(P::psCloseStroke, &TPdfRenderer::CloseStroke);
    set(P::psStroke, &TPdfRenderer::Stroke);
    set(P::psCloseFillStroke, &TPdfRenderer::CloseFillStroke);
    set(P::psCloseFillEvenOddStroke, &TPdfRenderer::CloseEOFillStroke);
    set(P::psFillStroke, &TPdfRenderer::FillStroke);
    set(P::psFillEvenOddStroke, &TPdfRenderer::EOFillStroke);
    set(P::psClip, &TPdfRenderer::Clip);
    set(P::psClipEvenOdd, &TPdfRenderer::EOClip);
    set(P::psSmoothShading, &TPdfRenderer::ShFill);
    set(P::psInvokeXObject, &TPdfRenderer::InvokeXObject);
    set(P::psImageData, &TPdfRenderer::InlineImage);
    set(P::psBeginCompatibilitySection, &TPdfRenderer::BeginIgnoreUndef);
    set(P::psEndCompatibilitySection, &TPdfRenderer::EndIgnoreUndef);
    set(P::psCharWidthType3, &TPdfRenderer::Type3Metrics);
    set(P::psSetCacheDeviceType3, &TPdfRenderer::Type3Metrics);
    set(P::psMarkedContentBegin, &TPdfRenderer::BeginMarkedContentSequence);
    set(P::psMarkedContentPropsBegin, &TPdfRenderer::BeginMarkedContentSequenceProps);
    set(P::psMarkedContentEnd, &TPdfRenderer::EndMarkedContent);
    set(P::psMarkedContentPoint, &TPdfRenderer::MarkedContentPoint);
    set(P::psMarkedContentPointProps, &TPdfRenderer::MarkedContentPointProps);
    return t;
  }();
  return table;
}

// Page set-up.

namespace {

TPdfRect RenderScaledRect(const TPdfRect& ARect, double sx, double sy) {
  return {ARect.Left * sx, ARect.Top * sy, ARect.Right * sx, ARect.Bottom * sy};
}

// Without a document any index from 0 up passes; with a document of five pages only 0 to 4 do.
bool RenderPageIndexValid(TPdfOutputDevice& ADevice) {
  if (ADevice.GetPageIndex() < 0) return false;
  return !ADevice.GetDocument() || ADevice.GetPageIndex() < ADevice.GetDocument()->GetPageCount();
}

}  // namespace

void TPdfRenderer::SetUpPage(const TPdfRect& AMediaBox, const TPdfRect& ACropBox, int32_t Rotate) {
  // Brings the angle into 0 to 359, also for negative input: -90 becomes 270 and 450 becomes 90.
  FPageRotation = ((Rotate % 360) + 360) % 360;
  // The cache is keyed by the address of the mask stream, and on another page the same address
  // could belong to a different stream.
  FShrunkMasks.clear();
  // Fonts are loaded only for a device that renders text. The page number passed on counts from 1,
  // while the device's index counts from 0.
  if (FOutputDev->GetRenderText())
    InitFonts(FResources, FOutputDev->GetPageIndex() + 1, nullptr);
  // A point is 1/72 inch, so this is device units per point: 144 dpi with FScaleX 1.5 gives 144 /
  // 72 * 1.5 = 3.
  const double sx = FOutputDev->GetdpiX() / 72.0 * FScaleX;
  const double sy = FOutputDev->GetdpiY() / 72.0 * FScaleY;
  FMediaBoxOffset = {static_cast<float>(AMediaBox.Left), static_cast<float>(AMediaBox.Top)};
  const TPdfRect pageBox = FOutputDev->RenderToMediaBox ? AMediaBox : ACropBox;
  // Four zeros stand for "no clip chosen" and select the whole page box.
  if (FPageClipRect.Left == 0 && FPageClipRect.Top == 0 && FPageClipRect.Right == 0 && FPageClipRect.Bottom == 0)
    FPageClipRect = pageBox;
  const TPdfRect scaled = RenderScaledRect(pageBox, sx, sy);
  const TBounds scaledBounds(scaled.Left, scaled.Top, scaled.Right, scaled.Bottom);
  FGraphicState = std::make_unique<TPSGraphicState>(scaledBounds, Rotate, sx, sy);
  // Needs the CTM of the state created just above. The rectangle changes from page to device
  // coordinates here, so GetPageClipRect returns device values afterwards.
  FPageClipRect = TransformPdfRect(FPageClipRect, FGraphicState->GetCTM());
  FOutputDev->SetPageClipRect(FPageClipRect);
  FOutputDev->SetApplySelectionRect(FApplySelectionRect);
  if (!FInitialContentStreamGraphicState)
    FInitialContentStreamGraphicState = std::make_unique<TPSGraphicState>(
        TBounds(ACropBox.Left, ACropBox.Top, ACropBox.Right, ACropBox.Bottom), 0, 1.0, 1.0);
  // Copied before any command has run, so it keeps the starting matrix of the page.
  // PatternToDeviceMatrix relies on that matrix, which later changes to the CTM must not affect.
  FInitialContentStreamGraphicState->Assign(static_cast<const TPsGraphicStateBase&>(*FGraphicState));
  FIgnoreUndef = 0;
  FFontChanged = false;
  FOutputDev->SetFontResources(FFontResources);
  FOutputDev->BeginPage(*FGraphicState, scaledBounds, Rotate, sx, sy);
  FOutputDev->UpdateAll(*FGraphicState);
  FBaseMatrix = FGraphicState->GetCTM();
  FImageOnSideCounter = 0;
}

// Decides whether the page group needs a real transparency group on the device. A fill alpha other
// than 1 or a special blend mode does; otherwise only an isolated ("I") or knockout ("K") group
// does, and a plain one is painted directly. AGroup must not be null.
bool TPdfRenderer::AdaptPageTransparency(TPdfDictionary* AGroup) {
  if (std::fabs(FGraphicState->GetConstantAlphaFill() - 1.0) > 0 || FGraphicState->GetBlendMode() != TPdfBlendMode::bmNormal)
    return true;
  return AGroup->LookupBooleanDef(u"I", false) || AGroup->LookupBooleanDef(u"K", false);
}

void TPdfRenderer::PaintContent(TPSObjectList* AContent, const TPdfRect& AMediaBox, const TPdfRect& ACropBox,
                                int32_t Rotate, TPdfBaseObject* APageGroupObj) {
  if (!RenderPageIndexValid(*FOutputDev)) return;
  FHasFontInstallError = false;
  FMarkedContentRenderMode = TMarkedContentRenderMode::mcrUnknown;
  std::vector<TPdfObjectID> formStack;
  // Points at a local vector, so each way out of this method, the early return and the exception
  // included, has to set it back to null.
  FFormExecutionStack = &formStack;
  // Remembers whether a group was begun, so that the normal and the exception path end it exactly
  // when there is one to end.
  bool pageGroup = false;
  try {
    if (!FProgress->RaiseProgressDetailEvent(0)) {
      FFormExecutionStack = nullptr;
      return;
    }
    FProgress->RaiseStatusDetailEvent(u"Seite wird analysiert...");
    // Must precede the group test, which reads alpha and blend mode from the state created here.
    SetUpPage(AMediaBox, ACropBox, Rotate);
    auto* group = dynamic_cast<TPdfDictionary*>(Resolved(APageGroupObj));
    if (group && AdaptPageTransparency(group)) {
      FOutputDev->BeginTransparencyGroup(*FGraphicState,
                                         TBounds(ACropBox.Left, ACropBox.Top, ACropBox.Right, ACropBox.Bottom),
                                         group, -1, true);
      pageGroup = true;
    }
    FOutputDev->UpdateTransparency(*FGraphicState, false, false, false, nullptr);
    Display(AContent);
    FOutputDev->SetFontResources(FFontResources);
    FProgress->RaiseStatusDetailEvent(u"");
    FProgress->RaiseProgressDetailEvent(0);
  } catch (...) {
    if (pageGroup) FOutputDev->EndTransparencyGroup(*FGraphicState);
    FFormExecutionStack = nullptr;
    throw;
  }
  if (pageGroup) FOutputDev->EndTransparencyGroup(*FGraphicState);
  FFormExecutionStack = nullptr;
}

void TPdfRenderer::RenderAnnotation(TPdfBaseObject* AObj) {
  auto* annotation = dynamic_cast<TPdfDictionary*>(Resolved(AObj));
  // Needs the graphics state of an earlier set-up; before that, and for entries marked "removed",
  // nothing is drawn.
  if (!annotation || !FGraphicState || annotation->LookupBooleanDef(u"removed", false)) return;
  UnicodeString subtype;
  // Both spellings of the key are accepted, the standard "Subtype" first.
  if (!annotation->LookupName(u"Subtype", subtype) && !annotation->LookupName(u"SubType", subtype)) return;
  TPdfRect rect;
  if (!annotation->LookupRect(u"Rect", rect)) return;
  const TPdfAnnotationType type = GetAnnotationType(subtype);
  // Page content may have left its own matrix behind, while "Rect" is given in the page's default
  // space. The CTM stays reset after the call.
  FGraphicState->SetCTM(FGraphicState->InitCtm);
  double left = 0, bottom = 0, right = 0, top = 0;
  FGraphicState->Transform(rect.Left, rect.Bottom, left, bottom);
  FGraphicState->Transform(rect.Right, rect.Top, right, top);
  if (!FOutputDev->IsSuppressedContent())
    FOutputDev->DrawAnnotation(*FGraphicState, type, TBounds(left, top, right, bottom), annotation);
}

void TPdfRenderer::RenderAnnotationAppearance(TPdfStream* AAppearance, const TCTM& ACTM) {
  // Bounds for use without a page, so large that they don't limit the appearance to a page size.
  const TBounds everything(0, 0, 2147483647.0, 2147483647.0);
  if (!FGraphicState) FGraphicState = std::make_unique<TPSGraphicState>(everything, 0, 1.0, 1.0);
  if (!FInitialContentStreamGraphicState)
    FInitialContentStreamGraphicState = std::make_unique<TPSGraphicState>(everything, 0, 1.0, 1.0);
  // Taken before ACTM is set, so the initial state holds the surrounding matrix and not that of
  // the appearance.
  FInitialContentStreamGraphicState->Assign(static_cast<const TPsGraphicStateBase&>(*FGraphicState));
  // Must come before SetCTM. The matching Restore on both the normal and the exception path brings
  // the caller's matrix back.
  FGraphicState->Save();
  std::vector<TPdfObjectID> formStack;
  FFormExecutionStack = &formStack;
  try {
    FGraphicState->SetCTM(ACTM);
    if (AAppearance) doForm(*AAppearance);
  } catch (...) {
    FFormExecutionStack = nullptr;
    FGraphicState->Restore();
    throw;
  }
  FFormExecutionStack = nullptr;
  FGraphicState->Restore();
}

void TPdfRenderer::EndPage() { FOutputDev->EndPage(FImageOnSideCounter); }

// Resources.

// Content streams may write resource names with #XX escapes, which the resource keys have decoded.
UnicodeString TPdfRenderer::DecodedResourceName(const UnicodeString& AName) {
  // Names without an escape, the usual case, skip the two conversions. "A#20B" would become "A B".
  if (AName.find(u'#') == UnicodeString::npos) return AName;
  return BytesToWide(DecodeNameEscapes(WideToBytes(AName)));
}

TPdfBaseObject* TPdfRenderer::GetResourceObj(const UnicodeString& AName, const UnicodeString& ACategory,
                                            bool AResolve) {
  // The name as written goes first, so a key that really contains a '#' is still found. The second
  // search is left out when decoding changed nothing.
  if (TPdfBaseObject* found = FindResourceObj(AName, ACategory, AResolve)) return found;
  const UnicodeString decoded = DecodedResourceName(AName);
  return decoded == AName ? nullptr : FindResourceObj(decoded, ACategory, AResolve);
}

TPdfBaseObject* TPdfRenderer::FindResourceObj(const UnicodeString& AName, const UnicodeString& ACategory,
                                             bool AResolve) {
  // Goes from the innermost resources outwards, so a form's own entry hides one of the same name
  // in its parents.
  for (TPdfObjResourceDictionary* resources = FResources; resources; resources = resources->GetParentResources()) {
    TPdfDictionary* category = nullptr;
    if (ACategory == u"XObject")
      category = resources->GetXObject();
    else if (ACategory == u"Font")
      category = resources->GetFont();
    else
      category = dynamic_cast<TPdfDictionary*>(Resolved(resources->Lookup(ACategory)));
    // A missing category does not end the search, and neither does a category without the name;
    // the parents are still asked.
    if (!category) continue;
    if (TPdfBaseObject* found = AResolve ? category->LookupAndResolve(AName) : category->Lookup(AName)) return found;
  }
  return nullptr;
}

// The lookup must not resolve here, or the reference itself would be lost. The result is null for
// an entry that is stored directly.
TPdfReference* TPdfRenderer::GetResourceObjRef(const UnicodeString& AName, const UnicodeString& ACategory) {
  return dynamic_cast<TPdfReference*>(GetResourceObj(AName, ACategory, false));
}

// Returns the base type because a colour space may be a name or an array; shadings and patterns
// likewise come as dictionaries or streams. Callers have to check the type, whereas the ExtGState
// and XObject lookups return null for a wrong one.
TPdfBaseObject* TPdfRenderer::GetColorSpaceResourceObj(const UnicodeString& AName) {
  return GetResourceObj(AName, u"ColorSpace", true);
}

TPdfDictionary* TPdfRenderer::GetExtGStateResourceObj(const UnicodeString& AName) {
  return dynamic_cast<TPdfDictionary*>(GetResourceObj(AName, u"ExtGState", true));
}

TPdfBaseObject* TPdfRenderer::GetShadingResourceObj(const UnicodeString& AName) {
  return GetResourceObj(AName, u"Shading", true);
}

TPdfBaseObject* TPdfRenderer::GetPatternResourceObj(const UnicodeString& AName) {
  return GetResourceObj(AName, u"Pattern", true);
}

TPdfStream* TPdfRenderer::GetXObjectResourceObj(const UnicodeString& AName) {
  return dynamic_cast<TPdfStream*>(GetResourceObj(AName, u"XObject", true));
}

TPdfBaseObject* TPdfRenderer::GetPropertiesResourceObj(const UnicodeString& AName) {
  return GetResourceObj(AName, u"Properties", true);
}

// Records a name as "category.name": "ColorSpace" with "/CS0" is stored as "ColorSpace.CS0". The
// set drops repeated uses.
void TPdfRenderer::AddToLocalResources(const UnicodeString& ACategory, UnicodeString AName) {
  if (!AName.empty() && AName[0] == u'/') AName.erase(0, 1);
  if (AName.empty()) return;
  // The device colour spaces are built in and need no resource entry to copy.
  if (ACategory == u"ColorSpace" && (AName == u"DeviceRGB" || AName == u"DeviceCMYK" || AName == u"DeviceGray"))
    return;
  FUsedLocalResources.insert(ACategory + u"." + AName);
}

void TPdfRenderer::CopyLocalUsedResourcesToLocalResourceDict(const std::set<UnicodeString>& AUsed,
                                                             TPdfObjResourceDictionary* ASource,
                                                             TPdfDictionary* ADest) {
  if (!ASource || !ADest) return;
  for (const UnicodeString& entry : AUsed) {
    // Splits at the first dot, so a name may contain dots itself: "Font.F1.2" gives "Font" and
    // "F1.2".
    const size_t dot = entry.find(u'.');
    if (dot == UnicodeString::npos) continue;
    const UnicodeString category = entry.substr(0, dot), name = entry.substr(dot + 1);
    auto* source = dynamic_cast<TPdfDictionary*>(Resolved(ASource->Lookup(category)));
    if (!source) continue;
    auto* dest = dynamic_cast<TPdfDictionary*>(Resolved(ADest->Lookup(category)));
    if (!dest) {
      ADest->Add(category, std::make_unique<TPdfDictionary>());
      // Looked up again because ownership of the new dictionary has passed to ADest.
      dest = dynamic_cast<TPdfDictionary*>(ADest->Lookup(category));
    }
    TPdfBaseObject* object = source->Lookup(name);
    // An entry already in the destination wins over the source. The clone gives the destination an
    // object of its own, independent of the source dictionary.
    if (object && !dest->Lookup(name)) dest->Add(name, object->Clone());
  }
  if (!AUsed.empty()) ADest->SetModified(true);
}

// Geometry.

TPdfRect TPdfRenderer::GetBoundsFromXObject(TPdfStream* AStream) {
  TPdfArray* bbox = AStream ? AStream->GetDictionary()->LookupArray(u"BBox") : nullptr;
  // Without a "BBox" of four elements the result is an empty rectangle, and the graphics state is
  // not touched.
  if (!bbox || bbox->GetCount() != 4) return {};
  TPdfRect rect;
  bbox->GetDoubleValue(0, rect.Left);
  bbox->GetDoubleValue(1, rect.Top);
  bbox->GetDoubleValue(2, rect.Right);
  bbox->GetDoubleValue(3, rect.Bottom);
  TCTM matrix{1, 0, 0, 1, 0, 0};
  if (TPdfArray* m = AStream->GetDictionary()->LookupArray(u"Matrix"); m && m->GetCount() == 6)
    for (int32_t i = 0; i < 6; ++i) m->GetDoubleValue(i, matrix[static_cast<size_t>(i)]);
  // The stream's own matrix applies first, then the CTM: a box from 0 to 10 with a "Matrix"
  // scaling by 2 and a CTM shifting by 5 ends up from 5 to 25.
  return TransformPdfRect(rect, MultiplyCTM(matrix, FGraphicState->GetCTM()));
}

// PDF images fill the unit square, so its image under the CTM is their place on the device: [200 0
// 0 100 50 60] gives (50, 60) to (250, 160).
TBounds TPdfRenderer::GetTransformedBoundsRect() {
  return TransformBounds(TBounds(0, 0, 1, 1), FGraphicState->GetCTM());
}

}  // namespace vl
