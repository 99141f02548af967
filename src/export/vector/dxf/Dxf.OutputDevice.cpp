/*
 * Translates the graphic objects of a page into calls of the DXF writer. DoBeginPage starts a new
 * drawing, DoWriteMargin sets its size, and regions and annotations are then walked recursively
 * down to texts, paths and images. Before an entity is written, the writer's style, line type and
 * layer are updated, since these calls carry what the entity call itself leaves out. State shared
 * along the way is the current font name, the fill mode, which a vectorized image replaces for its
 * duration, and the list of coloured areas that decides whether white paths show.
 */
#include "Dxf.OutputDevice.h"

#include <cmath>
#include <cwctype>
#include <filesystem>
#include <fstream>

#include "DxfUtils.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.Hollowspaces.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.PathList.h"
#include "graphic/GroupRegions.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.Tokenizer.h"
#include "pdf/interactive/PDF.OptionalContent.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/KV_Strings.h"
#include "platform/TranslateFmtStr.h"
#include "raster/Bitmap32ImageConv.h"
#include "raster/RasterLib.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Brings an angle into the range from 0 up to but not including 360: -90 becomes 270, 720 becomes
// 0. The last test is needed because a tiny negative value plus 360 can round to exactly 360.
double NormalizedAngle(double AAngle) {
  double angle = std::fmod(AAngle, 360.0);
  if (angle < 0) angle += 360;
  return angle >= 360 ? 0 : angle;
}

// Near-white counts too: each of the three low bytes has to be at least 254, so 0xFEFEFE is white
// and 0xFDFFFF is not. The top byte is ignored.
bool IsWhite(TColor AColor) {
  const auto channel = [AColor](int shift) { return static_cast<int32_t>((AColor >> shift) & 0xFF) >= 254; };
  return channel(0) && channel(8) && channel(16);
}

// Umlauts and control characters such as tabs count as well, not just characters beyond Latin-1.
bool TextHasUnicode(const UnicodeString& AText) {
  return std::any_of(AText.begin(), AText.end(), [](char16_t c) { return c < 32 || c > 128; });
}

// Converts unit by unit, so the length stays the same and a letter whose capital form takes two
// characters is not expanded.
UnicodeString Capitals(const UnicodeString& AText) {
  UnicodeString text = AText;
  for (char16_t& c : text) c = static_cast<char16_t>(std::towupper(c));
  return text;
}

// The document name for image files: up to ".pdf", with the characters file names cannot hold replaced.
UnicodeString ImageDocumentName(const UnicodeString& AOriginalFileName) {
  // Without ".pdf" in the name the result is empty, and the image files then begin with "_Seite_".
  const size_t pdf = AOriginalFileName.find(u".pdf");
  UnicodeString name = pdf == UnicodeString::npos ? UnicodeString() : AOriginalFileName.substr(0, pdf);
  // Slashes and the colon are in the list, so a folder in the name becomes part of the file name
  // instead of a path: "a/b" gives "a_b".
  static constexpr std::u16string_view kInvalid = u" \"*,./:;<>?\\|";
  for (char16_t& c : name)
    if (kInvalid.find(c) != std::u16string_view::npos || c < 32) c = u'_';
  return name;
}

// Letters, digits and the German umlauts stay; everything else becomes "_".
UnicodeString LayerNameCharacters(const UnicodeString& AName) {
  static constexpr std::u16string_view kKept = u"ÄÖÜßäöü";
  UnicodeString name = AName;
  // Replacing keeps the length: "Wände 1.OG" gives "Wände_1_OG". Names that differ just in
  // replaced characters fall together, as "A-1" and "A 1" both give "A_1".
  for (char16_t& c : name) {
    const bool kept = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                      kKept.find(c) != std::u16string_view::npos;
    if (!kept) c = u'_';
  }
  return name;
}

// Searches from the innermost marked content outwards, so the nearest OC entry wins; null when
// there is none or nothing was passed.
TMarkedContent* OCGMarkedContent(TMarkedContent* AMarkedContent) {
  for (TMarkedContent* item = AMarkedContent; item; item = item->FParent)
    if (item->Name == u"OC") return item;
  return nullptr;
}

}  // namespace

TDxfOutputDevice::TDxfOutputDevice() : FDxfWriter(std::make_unique<TDxfWriter>()) {
  FOutputFormat = TPdfOutputFormat::ofDXF;
  // Both callbacks hold a plain pointer to this device, so the destructor has to detach them.
  FDxfWriter->SetOnProgress([this](TObject*, int32_t APercent, bool& AAbort) {
    // Without a progress object AAbort keeps the value the writer gave it.
    if (!FProgress) return;
    AAbort = !FProgress->RaiseProgressDetailEvent(APercent) || FProgress->GetAborted();
  });
  FDxfWriter->SetOnStatus([this](TObject*, const UnicodeString& AText) {
    if (FProgress) FProgress->RaiseStatusDetailEvent(AText);
  });
}

// The callbacks are detached before the members are destroyed, so the writer cannot call into a
// half-destroyed device.
TDxfOutputDevice::~TDxfOutputDevice() {
  FDxfWriter->ClearEntitiesSection();
  FDxfWriter->SetOnProgress(nullptr);
  FDxfWriter->SetOnStatus(nullptr);
}

void TDxfOutputDevice::InitializeDxfWriter(TDxfSpecification ASpec, TDxfLayerBase ALayerBase, bool bGrayScale,
                                           bool bDisplayLineWidths) {
  FDxfWriter->Initialize(ASpec, ALayerBase, bGrayScale, bDisplayLineWidths);
}

// Flips heights: page coordinates grow downwards, those of the drawing upwards. On a page with
// Bottom 842, a point at 100 lands at 742.
double TDxfOutputDevice::PageBottom() const { return FPage->GetDimRect().Bottom; }

// Derives the processing switches from the export options and turns off shading and pattern modes
// the drawing cannot take. It lowers these modes but does not raise them, so a mode set to none
// here stays so when fuller options are chosen later.
void TDxfOutputDevice::DoUpdateRenderOptions() {
  FProcessText = FExportTexts;
  FProcessFills = FFillDraw != TDxfFillDraw::fdNone;
  // Outline mode still processes fills, yet shadings and patterns drawn as fills need real areas
  // and are dropped.
  if (FFillDraw != TDxfFillDraw::fdFull) {
    if (RenderShadings == TPdfShadingRenderType::srtFill) RenderShadings = TPdfShadingRenderType::srtNone;
    if (RenderPatterns == TPdfPatternRenderType::prtFill) RenderPatterns = TPdfPatternRenderType::prtNone;
  }
  FProcessImages = FImageOutput != TDxfImageOutput::ioNone;
  if (FImageOutput == TDxfImageOutput::ioNone) {
    if (RenderShadings == TPdfShadingRenderType::srtImage) RenderShadings = TPdfShadingRenderType::srtNone;
    if (RenderPatterns == TPdfPatternRenderType::prtImage) RenderPatterns = TPdfPatternRenderType::prtNone;
  }
}

void TDxfOutputDevice::DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) {
  FPage->SetOutputFormat(TPdfOutputFormat::ofDXF);
  // Words are joined and text blocks merged just for exported texts; otherwise merging is switched
  // off.
  if (FExportTexts) {
    AListProcesses.Include(TListProcess::lpTextConcatWords);
    AOutputTypes.Include(TOutputType::otText);
    FPage->SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
  } else {
    FPage->SetTextRegionMerge(TTextRegionMerge::trmNone);
  }
}

void TDxfOutputDevice::DoBeginPage(int32_t /*APageNo*/) {
  FTextFailedCount = 0;
  FImageCount = 0;
  // A new drawing starts without the styles of the last one. If the name stayed, CanUpdateStyle
  // would take the font as already set and skip UpdateStyle.
  FCurrentFontName.clear();
  FDxfWriter->NewDocument();
}

void TDxfOutputDevice::DoWriteMargin() {
  FDxfWriter->SetPageDimension(FPage->GetDimRect());
  // One slot for each path of the page, as a path's fill is tested once and adds at most one
  // rectangle. The index counts the slots in use, so it restarts with the array.
  FarrFillRects.assign(static_cast<size_t>(std::max(0, FPage->GetGraphicObjects()->FPathList->GetCount())), {});
  FarrFillRectsIndex = 0;
}

void TDxfOutputDevice::DoWriteRegion(TCustomGraphicRegion& ARegion) { WriteElements(ARegion); }

void TDxfOutputDevice::DoWriteAnnotation(TCustomGraphic& AAnnotation) {
  auto& annotation = static_cast<TCustomGraphicAnnotation&>(AAnnotation);
  // Any one of the three flags keeps the annotation out of the drawing.
  if (annotation.FFlags.Contains(TGraphicAnnotationFlag::gafInvisible) ||
      annotation.FFlags.Contains(TGraphicAnnotationFlag::gafHidden) ||
      annotation.FFlags.Contains(TGraphicAnnotationFlag::gafNoView))
    return;
  switch (annotation.FAnnotationType) {
    case TGraphicAnnotationType::gatFreeText:
      WriteFreeTextAnnotation(static_cast<TFreeTextAnnotation&>(annotation));
      break;
    case TGraphicAnnotationType::gatLine:
    case TGraphicAnnotationType::gatSquare:
    case TGraphicAnnotationType::gatCircle:
    case TGraphicAnnotationType::gatPolyLine:
    case TGraphicAnnotationType::gatPolygon:
    case TGraphicAnnotationType::gatInk:
      // An annotation of these types without a path writes nothing, and types not listed here are
      // left out silently.
      if (auto* paths = dynamic_cast<TCustomPathAnnotation*>(&annotation); paths && paths->FPath)
        WritePath(*paths->FPath);
      break;
    default:
      break;
  }
}

void TDxfOutputDevice::DoEndPage(int32_t APageNo) {
  // APageNo counts from 0, hence the +1, while GetDocPageNmb in the messages below already counts
  // from 1.
  if (FTextFailedCount > 0)
    AddDeviceMessage(TranslateText(u"Seite ") + IntToStr(APageNo + 1) + u" " +
                     TranslateFormat(u"%d Textelement(e) aus PDF nicht darstellbar", {FTextFailedCount}));
  if (FDxfWriter->GetOutlinedFillCount() > 0)
    AddDeviceMessage(TranslateFormat(u"Seite %d: Füllflächen mit mehr als 1000 Punkten als Umriss ausgegeben",
                                     {FPage->GetDocPageNmb()}));
}

void TDxfOutputDevice::DoEndDocument() {
  if (FDxfWriter->IsPageEmpty())
    AddDeviceMessage(TranslateText(u"Seite ") + IntToStr(FPage->GetDocPageNmb()) + u": " +
                     TranslateText(u"Seite enthält keine zu exportierenden Grafikobjekte."));
}

// AFilename is the file written, ATargetName the one reported, and the report follows only a
// successful save.
void TDxfOutputDevice::DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) {
  if (FProgress && FProgress->GetAborted()) return;
  if (SaveDxfToFile(AFilename)) RaiseProcessedFileEvent(ATargetName);
}

// Returns false for an empty page, a failed write or a cancelled run; an empty page creates no
// file at all.
bool TDxfOutputDevice::SaveDxfToFile(const UnicodeString& AFileName) {
  if (FDxfWriter->IsPageEmpty()) return false;
  const std::filesystem::path path(StringToUTF8(AFileName));
  // Opened outside the try block, so a failure to open does not lead to the removal below.
  std::unique_ptr<TFileStream> stream = std::make_unique<TFileStream>(AFileName, TFileMode::fmCreate);
  try {
    FDxfWriter->SaveToStream(*stream);
    // Closes the file before the result is judged, so that errors on closing, if thrown, also
    // reach the handler.
    stream.reset();
    // Thrown just to share the cleanup of a failed write; it does not leave this function.
    if (FProgress && FProgress->GetAborted()) throw EDxfError(u"cancelled");
    return true;
  } catch (...) {
    // Closed before removal, because Windows refuses to delete an open file. An error while
    // removing is ignored.
    stream.reset();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
  }
}

// With layers the hidden content is written as well, and UpdateLayerFor passes its disabled state
// to the writer.
bool TDxfOutputDevice::DoIsSuppressedContent() {
  // Without layers nothing can be switched off: hidden content stays out of the drawing.
  return FDxfWriter->GetLayerBase() == TDxfLayerBase::lbNone && TCustomOutputDevice::DoIsSuppressedContent();
}

bool TDxfOutputDevice::DoWriteSubPaths() { return FDxfWriter->GetSpec() != TDxfSpecification::dxfR12; }

// Calls itself through WriteRegion for nested regions, each list with its own progress section.
// The section is ended on every way out, by exception too, so that the nesting stays balanced.
void TDxfOutputDevice::WriteElements(TCustomGraphicList& AList) {
  WriterProgressSectionBegin(AList.GetCount());
  try {
    for (int32_t i = 0; i < AList.GetCount(); ++i) {
      // A refused step stops this list; enclosing lists ask again at their own next step.
      if (!WriterProgressSectionStep()) break;
      TCustomGraphic* item = AList.GetList(i);
      // The type field decides the static casts below, so it has to match the real class of the
      // object.
      switch (item->FGraphicType) {
        case TGraphicType::gtText:
          WriteText(static_cast<TPdfText&>(*item));
          break;
        case TGraphicType::gtPath:
          WritePath(static_cast<TPdfPath&>(*item));
          break;
        case TGraphicType::gtImage:
          WriteImage(static_cast<TPdfImage&>(*item));
          break;
        case TGraphicType::gtRegion:
          WriteRegion(static_cast<TCustomGraphicRegion&>(*item));
          break;
        default:
          break;
      }
    }
  } catch (...) {
    WriterProgressSectionEnd();
    throw;
  }
  WriterProgressSectionEnd();
}

void TDxfOutputDevice::WriteRegion(TCustomGraphicRegion& ARegion) {
  // Regions that serve as soft masks shape other content and are not drawn themselves.
  if (IsSoftmaskRegion(&ARegion)) return;
  auto* group = dynamic_cast<TPdfVectorGroupRegion*>(&ARegion);
  if (!group || !group->FIsVectorizedImage) {
    WriteElements(ARegion);
    return;
  }
  // Vectorized images follow the image option, not the fill option, and scanned pages have an
  // image option of their own.
  const TDxfImageOutput mode = GetPassNo() == TRenderPass::rpScannedPage ? FImageOutputScan : FImageOutput;
  const TDxfFillDraw saved = FFillDraw;
  // Set in the member rather than passed down, because IsVisiblePath, WritePath and UpdateLayerFor
  // read it there, also for nested regions. Modes other than these two leave the fill mode as it
  // is.
  if (mode == TDxfImageOutput::ioPathsFill) FFillDraw = TDxfFillDraw::fdFull;
  if (mode == TDxfImageOutput::ioPathsOutline) FFillDraw = TDxfFillDraw::fdOutline;
  try {
    WriteElements(ARegion);
  } catch (...) {
    // Restored on an exception too, or the rest of the page would keep the image's fill mode.
    FFillDraw = saved;
    throw;
  }
  FFillDraw = saved;
}

// Finds the layer name of an OC entry by parsing its property text, which may hold a reference, a
// resource name or a dictionary. Each failure on the way gives an empty name, so a damaged entry
// does not stop the export.
UnicodeString TDxfOutputDevice::GetOCLayerName(TMarkedContent* AMarkedContent) {
  if (!AMarkedContent || !FDocument || !FDocument->GetCatalog()) return {};
  TPdfOptionalContent* content = FDocument->GetCatalog()->GetOCProperties();
  if (!content) return {};
  TMemoryStream stream(StringToUTF8(AMarkedContent->Properties));
  TPdfTokenizer tokenizer(&stream, nullptr, FDocument->GetPdfObjectManager());
  std::unique_ptr<TPdfBaseObject> parsed;
  try {
    parsed = tokenizer.LoadCurrentObject();
  } catch (const std::exception&) {
    return {};
  }
  if (!parsed) return {};
  UnicodeString name;
  if (auto* reference = dynamic_cast<TPdfReference*>(parsed.get())) {
    // Takes just the two numbers from the parsed reference and looks up a new one bound to the
    // document's object manager.
    TPdfReference bound(FDocument->GetPdfObjectManager());
    bound.SetObjectId(reference->GetObjectID());
    bound.SetGenerationId(reference->GetGenerationID());
    name = content->GetOCGLayerName(&bound);
  } else if (auto* pdfName = dynamic_cast<TPdfName*>(parsed.get())) {
    // The name is a key in the page's property resources. Page attributes are indexed from 0, the
    // page number counts from 1.
    TPdfObjPageAttributes* page = FDocument->GetPages()->GetPageAttributes(FPage->GetDocPageNmb() - 1);
    TPdfObjResourceDictionary* resources = page ? page->GetResources() : nullptr;
    TPdfDictionary* properties = resources ? resources->GetProperties() : nullptr;
    if (properties)
      if (TPdfBaseObject* group = properties->Lookup(pdfName->GetName())) name = content->GetOCGLayerName(group);
  } else if (auto* dictionary = dynamic_cast<TPdfDictionary*>(parsed.get())) {
    if (TPdfBaseObject* group = dictionary->Lookup(u"OC")) name = content->GetOCGLayerName(group);
  }
  return LayerNameCharacters(name);
}

// Without optional content the layer name is empty and the layer counts as enabled. A fill drawn
// as an outline is announced as a line, since the last argument also requires full fill mode.
void TDxfOutputDevice::UpdateLayerFor(TMarkedContent* AMarkedContent, TColor AColor, TGraphicType AType, double AWidth,
                                      bool AIsFill) {
  TMarkedContent* oc = OCGMarkedContent(AMarkedContent);
  const UnicodeString layer = oc ? GetOCLayerName(oc) : UnicodeString();
  FDxfWriter->UpdateLayer(layer, oc && oc->OCGDisabled, AColor, AType, AWidth,
                          AIsFill && FFillDraw == TDxfFillDraw::fdFull);
}

// Sets line type and layer for the entity written next, so it has to run directly before the
// writer call. Fills, texts and images use the line type call without a dash pattern; strokes pass
// their own.
void TDxfOutputDevice::UpdateTableItems(TCustomGraphic& AItem, bool AIsFill) {
  TColor color = 0;
  double width = 0;
  switch (AItem.FGraphicType) {
    case TGraphicType::gtText:
      color = static_cast<TPdfText&>(AItem).FFontInfo.FColor.RGB;
      FDxfWriter->UpdateLineType();
      break;
    case TGraphicType::gtPath: {
      auto& path = static_cast<TPdfPath&>(AItem);
      if (AIsFill) {
        color = path.FFill.FColor.RGB;
        // A fill has no line width of its own, so a fixed 1.0 goes to the layer update.
        width = 1.0;
        FDxfWriter->UpdateLineType();
      } else {
        color = path.FOutline.Color.RGB;
        width = path.FOutline.LineWidth;
        FDxfWriter->UpdateLinetype(path.FOutline.FDash);
      }
      break;
    }
    case TGraphicType::gtImage:
      FDxfWriter->UpdateLineType();
      break;
    default:
      break;
  }
  UpdateLayerFor(AItem.FMarkedContent, color, AItem.FGraphicType, width, AIsFill);
}

// Tells whether a path would be seen: white on bare paper is dropped, white on an earlier coloured
// fill is kept. It also records coloured fills, so the result depends on the paths being tested in
// drawing order.
bool TDxfOutputDevice::IsVisiblePath(TPdfPath& APath, bool AIsFill) {
  // In outline mode fills are refused here; WritePath then draws pure fills through its stroke
  // branch.
  if (AIsFill && FFillDraw != TDxfFillDraw::fdFull) return false;
  const TColor color = AIsFill ? APath.FFill.FColor.RGB : APath.FOutline.Color.RGB;
  const TPdfRect bounds = APath.GetDimRect();
  if (!IsWhite(color)) {
    // Small fills are not remembered as background, and the index test covers paths beyond the
    // count taken in DoWriteMargin.
    if (AIsFill && APath.GetDiameter() > 20 && FarrFillRectsIndex < FarrFillRects.size())
      FarrFillRects[FarrFillRectsIndex++] = bounds;
    return true;
  }
  // All four corners of the path's bounding box must lie in the rectangle, with 2 units of
  // tolerance: a fill from 100 to 200 also carries a white path from 98 to 202. Boxes are
  // compared, not the true shapes.
  const auto inside = [&bounds](const TPdfRect& r) {
    const auto holds = [&r](double x, double y) {
      return r.Left - 2 <= x && x <= r.Right + 2 && r.Top - 2 <= y && y <= r.Bottom + 2;
    };
    return holds(bounds.Left, bounds.Top) && holds(bounds.Right, bounds.Top) && holds(bounds.Left, bounds.Bottom) &&
           holds(bounds.Right, bounds.Bottom);
  };
  // Runs to the index, not to the array size, because the slots behind it are still unset.
  for (size_t i = 0; i < FarrFillRectsIndex; ++i)
    if (inside(FarrFillRects[i])) return true;
  return false;
}

void TDxfOutputDevice::WritePathToDxf(TPdfPath& APath, bool AIsFill) {
  // A fill in outline mode keeps the fill's colour and line type in the tables but is written as a
  // stroke.
  const bool asStroke = AIsFill && FFillDraw == TDxfFillDraw::fdOutline;
  UpdateTableItems(APath, AIsFill);
  if (AIsFill && !asStroke)
    FDxfWriter->WriteFill(APath);
  else
    FDxfWriter->WriteStroke(APath);
}

// Splits a fill into areas, each an outer path joined with its holes, so that the holes stay open
// and separate areas become separate entities.
void TDxfOutputDevice::WriteFillPart(TPdfPath& APath) {
  if (APath.FShapesList.size() < 2) {
    WritePathToDxf(APath, true);
    return;
  }
  // The shapes are replaced in a clone, which keeps the colour and other attributes while the
  // page's own path stays unchanged.
  std::unique_ptr<TCustomGraphic> cloned = APath.Clone();
  auto& clone = static_cast<TPdfPath&>(*cloned);
  const TPdfShapesList subPaths = APath.FShapesList;
  THollowspaceRecs records;
  GetHollowspacePaths(subPaths, APath.FFill.FFillRule, records, FProgress.get());
  // After an abort the records may be incomplete, so nothing is written from them.
  if (FProgress && FProgress->GetAborted()) return;
  // With four sub-paths and the records (out 0, in 1) and (out 0, in 2), path 0 is written
  // together with 1 and 2, paths 1 and 2 are skipped at their own turn, and path 3 is written
  // alone.
  for (size_t i = 0; i < subPaths.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    const auto named = std::find_if(records.begin(), records.end(), [index](const THollowspaceRec& r) {
      return r.InPathIndex == index || r.OutPathIndex == index;
    });
    if (named == records.end()) {
      clone.UpdateShapes(subPaths[i].Shapes, subPaths[i].IsClosed);
      WritePathToDxf(clone, true);
      continue;
    }
    // The first record naming the path decides; if it names it as a hole, the path is left to its
    // outer path.
    if (named->OutPathIndex != index) continue;
    TPdfShapesList joined{subPaths[i]};
    // Indices outside the list are passed over, so such a record adds no hole.
    for (const THollowspaceRec& record : records)
      if (record.OutPathIndex == index && record.InPathIndex >= 0 &&
          static_cast<size_t>(record.InPathIndex) < subPaths.size())
        joined.push_back(subPaths[static_cast<size_t>(record.InPathIndex)]);
    clone.UpdateShapesList(joined);
    WritePathToDxf(clone, true);
  }
}

// The fill is written before the stroke, so the outline follows its area in the drawing. In
// outline mode a filled and stroked path gives just its stroke, while a pure fill is drawn as a
// line in its fill colour.
void TDxfOutputDevice::WritePath(TPdfPath& APath) {
  const bool fills = APath.FPathType == TPathType::ptFill || APath.FPathType == TPathType::ptFillStroke;
  if (fills && IsVisiblePath(APath, true)) WriteFillPart(APath);
  const bool pureFill = APath.FPathType == TPathType::ptFill;
  if (pureFill && FFillDraw != TDxfFillDraw::fdOutline) return;
  const TPostscriptColor outline = APath.FOutline.Color;
  // Both the visibility test and the stroke read the outline colour, so it is lent the fill colour
  // for the call and put back afterwards, on an exception too, as the path belongs to the page.
  if (pureFill) APath.FOutline.Color = APath.FFill.FColor;
  try {
    if (IsVisiblePath(APath, false)) WritePathToDxf(APath, pureFill);
  } catch (...) {
    APath.FOutline.Color = outline;
    throw;
  }
  APath.FOutline.Color = outline;
}

// Selects the text style for a font and returns false when the text cannot be shown. The same font
// as last time, or a mode without adaptation, needs no new style.
bool TDxfOutputDevice::CanUpdateStyle(TPdfText& AText) {
  const UnicodeString fontName = AText.FFontInfo.GetFontName();
  if (fontName == FCurrentFontName || FFontAdapt == TDxfFontAdapt::faNone || FFontAdapt == TDxfFontAdapt::faStandard)
    return true;
  UnicodeString file, style;
  bool found = false;
  if (FFontAdapt == TDxfFontAdapt::faAdaptTTF) found = GetTrueTypeFontFile(AText.FFontInfo, file, style);
  // CAD fonts are the fallback for a TrueType font without a file and the first choice in CAD
  // mode.
  if (!found) found = GetCadFontFile(AText.FFontInfo, file, style);
  if (!found) {
    // The current font name is not changed, so each further text in this font is tried and counted
    // again.
    ++FTextFailedCount;
    return false;
  }
  // A symbol font names no file: its texts keep the standard style, as a style without a name is no valid entry.
  if (file.empty())
    FDxfWriter->UpdateStyle(u"TXT", u"STANDARD");
  else
    FDxfWriter->UpdateStyle(file, style);
  FCurrentFontName = fontName;
  return true;
}

// The part of the box height above the baseline, from the font's ascender and descender. Height 12
// with 0.9 and -0.2 gives 12 * 0.9 / 1.1 = 9.82; without a font the full height is returned.
double TDxfOutputDevice::GetTextAscent(TPdfText& AText) const {
  const double h = AText.FBounds.Height;
  if (!AText.FFontInfo.FFont) return h;
  const double a = AText.FFontInfo.FFont->GetAscender();
  double d = AText.FFontInfo.FFont->GetDescender();
  // Some fonts give the descender as a positive number; the formula needs it negative.
  if (d > 0) d = -d;
  // A deep descender is shortened by 0.2: -0.4 counts as -0.2.
  if (std::fabs(d) > 0.3) d += 0.2;
  // The test on a - d avoids a division by zero.
  if (a - d != 0 && h != 0) return std::fabs(h * a / (a - d));
  return h;
}

// Chooses between two entities: the multi-line one starts at the top left corner of the box, the
// single-line one at the baseline.
void TDxfOutputDevice::WriteText(TPdfText& AText) {
  if (!CanUpdateStyle(AText)) return;
  UnicodeString text = AText.GetAsUnicodeText();
  if (AText.FFontInfo.FFont && AText.FFontInfo.FFont->GetFontFlags().Contains(TFontDescriptorFlag::ffAllCap))
    text = Capitals(text);
  // Leaves before the tables are updated, so an empty text creates no layer.
  if (text.empty()) return;
  UpdateTableItems(AText, false);
  const double angle = NormalizedAngle(FPage->GetRotation() + AText.FFontInfo.FAngle);
  TFontStyles styles = AText.FFontInfo.FFontStyles;
  LookupFontStyles(AText.FFontInfo.GetFontName(), styles);
  // The text height is 0.67 of the box height, 12 giving 8.04.
  const double height = 0.67 * AText.FBounds.Height;
  const double radians = angle * kPi / 180;
  const TPdfPoint corner{AText.FBounds.Left, PageBottom() - AText.FBounds.Top};
  // The end lies one text width along the writing direction: at 90 degrees and width 50 it is 50
  // above the start.
  const auto endOf = [&](const TPdfPoint& AStart) {
    return TPdfPoint{AStart.X + AText.FRealWidth * std::cos(radians), AStart.Y + AText.FRealWidth * std::sin(radians)};
  };
  // R12 texts take the single-line entity whatever they contain; later releases use it just for
  // plain characters without underline.
  const bool multiLine = FDxfWriter->GetSpec() != TDxfSpecification::dxfR12 &&
                         (TextHasUnicode(text) || styles.Contains(TFontStyle::fsUnderline));
  if (multiLine) {
    FDxfWriter->WriteUnicodeText(text, FRunFonts.Describe(AText.FFontInfo).ReaderFamily(), angle, height,
                                 AText.FRealWidth, corner, endOf(corner), styles);
    return;
  }
  const double ascent = GetTextAscent(AText);
  TPdfPoint start{corner.X, corner.Y - ascent};
  if (angle != 0) {
    // Turning the angle by -90 degrees gives the direction from the top edge to the baseline. At
    // 90 degrees phi is 0 and the start moves to the right by the ascent; at 0 degrees it would
    // point straight down, which is the unrotated case above.
    const double phi = (angle - 90) * kPi / 180;
    start = {corner.X + ascent * std::cos(phi), corner.Y + ascent * std::sin(phi)};
  }
  FDxfWriter->WriteText(text, angle, height, AText.FHorizScaling, start, endOf(start), styles);
}

// The counterpart of CanUpdateStyle for annotations, which bring a font name and styles but no
// font object. Both share FCurrentFontName, so either spares the other a repeated update.
bool TDxfOutputDevice::FreeTextAnnotUpdateStyle(const UnicodeString& AFontName, const TFontStyles& AStyles) {
  if (AFontName == FCurrentFontName || FFontAdapt == TDxfFontAdapt::faNone || FFontAdapt == TDxfFontAdapt::faStandard)
    return true;
  // The lookup works on a copy, so that the comparison above keeps using the annotation's own
  // name.
  UnicodeString name = AFontName, file;
  const bool found = FFontAdapt == TDxfFontAdapt::faAdaptCAD ? GetAnnotCadFont(name, AStyles, file)
                                                             : GetAnnotTrueTypeFont(name, AStyles, file);
  if (!found) {
    ++FTextFailedCount;
    return false;
  }
  FDxfWriter->UpdateStyle(file, name);
  FCurrentFontName = AFontName;
  return true;
}

void TDxfOutputDevice::WriteFreeTextAnnotation(TFreeTextAnnotation& AAnnotation) {
  const UnicodeString text = AAnnotation.FText ? AAnnotation.FText->FText : UnicodeString();
  // Also catches an annotation without a text object, which is dereferenced for its box below.
  if (text.empty()) return;
  const TDefaultAppearance& appearance = AAnnotation.FDefaultAppearance;
  const double angle = NormalizedAngle(FPage->GetRotation());
  if (!FreeTextAnnotUpdateStyle(appearance.Fontname, appearance.FontStlye)) return;
  UpdateLayerFor(AAnnotation.FMarkedContent, AAnnotation.FColor.RGB, TGraphicType::gtText, 0, false);
  const TPdfRect box = AAnnotation.FText->GetDimRect();
  const double w = box.Right - box.Left, h = box.Bottom - box.Top;
  std::vector<UnicodeString> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    // A line ends at CR or CR LF. A lone LF stays within its line, and a CR at the very end adds
    // an empty last line.
    if (text[i] != u'\r') {
      lines.back() += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    lines.emplace_back();
  }
  const auto n = static_cast<double>(lines.size());
  // The text height starts as 0.67 of the box's share per line; with several lines, half the free
  // space of one gap is added. Box height 28, two lines and font size 12 give 9.38, f = (28 - 24)
  // / 1 * 0.5 = 2 and a height of 11.38.
  double e = 0.67 * h / n, f = 0;
  if (lines.size() > 1) {
    f = (h - n * appearance.FontSize) / (n - 1) * 0.5;
    e += f;
  }
  const double radians = angle * kPi / 180;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The first line lies one font size below the top edge and each further one e + f lower, 13.38
    // with the numbers above.
    const double y = PageBottom() - (box.Top + appearance.FontSize + i * e + i * f);
    const TPdfPoint start{box.Left, y};
    const TPdfPoint end{box.Left + w * std::cos(radians), y + w * std::sin(radians)};
    FDxfWriter->WriteUnicodeText(lines[i], appearance.Fontname, angle, e, w, start, end, appearance.FontStlye);
  }
}

void TDxfOutputDevice::WriteImage(TPdfImage& AImage) {
  // Counted before any exit, so the number in the file name is the image's place on the page and
  // skipped images leave gaps.
  ++FImageCount;
  if (FImageOutput != TDxfImageOutput::ioImage) return;
  {
    // The block frees the bitmap before the PNG is written. If no bitmap can be had, the image
    // goes on uncut.
    TBitmap32 bitmap;
    if (AImage.GetBitmap(bitmap)) {
      TRect border;
      const int32_t kind = GetTransparentImageBorder(bitmap, border);
      // A result of 2 leaves the image out without a message, 1 cuts it to the border found, and
      // other results keep it as it is.
      if (kind == 2) return;
      if (kind == 1) {
        CutBitmap(bitmap, border);
        // The cut bitmap goes back into the image, and the source size has to follow, as both the
        // PNG and the writer call below use it.
        AImage.SaveBitmap(bitmap);
        AImage.FSourceWidth = bitmap.GetWidth();
        AImage.FSourceHeight = bitmap.GetHeight();
      }
    }
  }
  // Reached just for an image to be written, so a page without any creates no folder. A file is
  // named like "Plan_Seite_3_Bild_2.png".
  const UnicodeString folder = GetOutputDirectory() + u"/Images";
  ForceOutputFolder(folder);
  const UnicodeString path = folder + u"/" + ImageDocumentName(GetOriginalFileName()) + u"_" +
                             Format(u"Seite_%s_Bild_%s", {IntToStr(FPage->GetDocPageNmb()), IntToStr(FImageCount)}) +
                             u".png";
  // The entity is written only after the file, so a failed export leaves no reference to a missing
  // image in the drawing.
  if (!WriteReplacing(path, [&AImage](TStream& AStream) { return AImage.SavePNGToStream(AStream); })) {
    const UnicodeString message =
        TranslateFormat(u"Seite %d: Bild %d konnte nicht exportiert werden", {FPage->GetDocPageNmb(), FImageCount});
    if (FProgress) FProgress->RaiseStatusDetailEvent(message);
    AddDeviceMessage(message);
    return;
  }
  UpdateTableItems(AImage, false);
  FDxfWriter->WriteImage(path, AImage.FClippedBounds, AImage.FSourceWidth, AImage.FSourceHeight);
  AddAdditionalExportFile(path);
}

void RegisterDxfOutputDevice() {
  RegisterOutputDeviceOnce<TDxfOutputDevice>(TPdfOutputFormat::ofDXF);
}

}  // namespace vl
