/*
 * Writes the analysed regions and annotations of PDF pages as slides, by calls to a PowerPoint
 * adapter. The adapter is created and connected when the document begins, gets one slide per page
 * and is saved and disconnected at the end; without an adapter the writing steps return early.
 * Before a page's regions are written, raised or lowered lines are paired with the wider line they
 * belong to. Each region then goes to the text, list, background or element writer, and nested
 * regions come back through the same dispatch. Text is written by opening a text box, setting its
 * tab stops and then adding its texts.
 */
#include "PPT.OutputDevice.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "PPT.Adapter.Native.h"
#include "analysis/Graphic.Page.h"
#include "analysis/ListRegion.h"
#include "export/pipeline/Output.TurnedTexts.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/TextRegions.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/interactive/PDF.Actions.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl::ppt {

namespace {

namespace fs = std::filesystem;

// The limit is in points, 72 to the inch: 56 * 72 = 4032.
constexpr double kLargestSlide = 4032;  // 56 inches
constexpr int32_t kMaxNumberedNames = 1000;

TTabType TabTypeOf(TGraphicHorzAlign AAlign) {
  switch (AAlign) {
    case TGraphicHorzAlign::ghaCenter: return TTabType::ttCenter;
    case TGraphicHorzAlign::ghaRight: return TTabType::ttRight;
    default: return TTabType::ttLeft;
  }
}

// A gap between two texts of a line takes a tab where it parts words, and a tab would part a kerned word or
// a letter from the italic correction TeX sets after it. A thin space, as before a French colon, parts
// words although narrower than a word gap: before a punctuation mark, a gap wider than a tenth of an em.
bool GapBefore(TPdfText& previous, TPdfText& text) {
  const double gap = text.FBounds.Left - previous.GetDimRect().Right;
  // Overlapping texts give a negative gap, and they leave here together with those that merely
  // touch.
  if (gap <= 0.1) return false;
  const UnicodeString shown = text.GetAsUnicodeText();
  constexpr std::u16string_view kAfterThinSpace = u":;!?%\u00BB\u203A";
  const bool punctuation = !shown.empty() && kAfterThinSpace.find(shown[0]) != std::u16string_view::npos;
  // After 10-point text, a gap of 1.5 before a colon exceeds 1.0 and counts. Before a letter the
  // same gap is left to IsWordGap.
  return (punctuation && gap > 0.1 * previous.FFontSize) || TPdfTextLineRegion::IsWordGap(previous, text, false);
}

// Where a line of its own stands raised or lowered within a wider line of text, as the letters of TeX's
// logo do, its texts are written in that line, the widest such: the line is no taller than its letters
// (a formula's tall signs and stacked fractions are not), and the other's middle lies in its middle half.
// -1 for a line that stands on its own.
std::vector<int32_t> HostLines(const std::vector<TPdfTextLineRegion*>& ALines) {
  std::vector<TPdfRect> rects;
  std::vector<double> sizes;
  for (TPdfTextLineRegion* line : ALines) {
    rects.push_back(line->GetDimRect());
    double size = 0;
    // The largest font size in the line serves as its em in the height and overhang tests below.
    for (int32_t k = 0; k < line->GetCount(); ++k) size = std::max(size, line->GetList(k)->FFontSize);
    sizes.push_back(size);
  }
  std::vector<int32_t> hosts(ALines.size(), -1);
  for (size_t i = 0; i < ALines.size(); ++i) {
    if (ALines[i]->GetCount() == 0) continue;
    const TPdfRect& inner = rects[i];
    const double middle = (inner.Top + inner.Bottom) / 2;
    // Starting from the line's own width means that a host must be strictly wider. This keeps a
    // line from hosting itself and rules out cycles, so the loop that follows hosts to the
    // outermost one ends.
    double widest = inner.Right - inner.Left;
    for (size_t j = 0; j < ALines.size(); ++j) {
      const TPdfRect& outer = rects[j];
      const double height = outer.Bottom - outer.Top, em = sizes[j];
      // Take an outer line from 100 to 112 with an em of 10. Its height of 12 is within the limit
      // of 15, and the inner middle must lie between 103 and 109. A smaller line from 101 to 109
      // has its middle at 105 and passes. The inner line may overhang on the right by up to one
      // em, but not on the left.
      if (ALines[j]->GetCount() > 0 && outer.Right - outer.Left > widest &&
          height >= inner.Bottom - inner.Top - 0.01 && height <= 1.5 * em && sizes[i] <= em &&
          middle > outer.Top + height / 4 && middle < outer.Bottom - height / 4 && inner.Left >= outer.Left &&
          inner.Right <= outer.Right + em) {
        hosts[i] = static_cast<int32_t>(j);
        widest = outer.Right - outer.Left;
      }
    }
  }
  // A host that stands within a wider line passes its guests on.
  for (int32_t& host : hosts)
    while (host >= 0 && hosts[static_cast<size_t>(host)] >= 0) host = hosts[static_cast<size_t>(host)];
  return hosts;
}

// The unrotated text lines of the region's text blocks and of those of the regions it holds.
void CollectTextLines(TCustomGraphicRegion& ARegion, std::vector<TPdfTextLineRegion*>& ALines) {
  // Lines inside lists and backgrounds are not collected, so they neither become guests nor take
  // any in.
  if (ARegion.FRegionType == TRegionType::rtList || ARegion.FRegionType == TRegionType::rtBackground) return;
  for (int32_t i = 0; i < ARegion.GetCount(); ++i) {
    TCustomGraphic* item = ARegion.GetList(i);
    if (auto* line = dynamic_cast<TPdfTextLineRegion*>(item); line && ARegion.FRegionType == TRegionType::rtTextBlock)
      ALines.push_back(line);
    else if (item->FGraphicType == TGraphicType::gtRegion && !TCustomOutputDevice::IsSoftmaskRegion(item))
      CollectTextLines(static_cast<TCustomGraphicRegion&>(*item), ALines);
  }
}

// "x.wav", then "x (2).wav", "x (3).wav" and so on.
fs::path NumberedName(const fs::path& AFolder, const fs::path& AName, int32_t ANumber) {
  if (ANumber == 1) return AFolder / AName;
  return AFolder / (AName.stem().string() + " (" + std::to_string(ANumber) + ")" + AName.extension().string());
}

std::string FileBytes(const fs::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsHidden(const TCustomGraphicAnnotation& AAnnotation) {
  const TGraphicAnnotationFlags& flags = AAnnotation.FFlags;
  return flags.Contains(TGraphicAnnotationFlag::gafInvisible) || flags.Contains(TGraphicAnnotationFlag::gafHidden) ||
         flags.Contains(TGraphicAnnotationFlag::gafNoView);
}

}  // namespace

// Keeps the part after the last slash or backslash, so that the name joined to a folder stays an
// entry of that folder: "a/b\c.wav" gives "c.wav". A name ending in a separator, "." and ".." give
// an empty text, which callers must treat as no file.
UnicodeString MediaFileName(const UnicodeString& AName) {
  const size_t cut = AName.find_last_of(u"/\\");
  const UnicodeString name = cut == UnicodeString::npos ? AName : AName.substr(cut + 1);
  return name == u"." || name == u".." ? UnicodeString() : name;
}

TPptOutputDevice::TPptOutputDevice() { FOutputFormat = TPdfOutputFormat::ofPPT; }

TPptOutputDevice::~TPptOutputDevice() = default;

UnicodeString TPptOutputDevice::GetOutputFileExtension() {
  switch (FFileType) {
    case TPptFileType::pptHTML: return u".htm";
    case TPptFileType::pptShow: return u".pps";
    default: return u".ppt";
  }
}

// Strokes and fills follow the drawings switch. Switching drawings off also turns off shadings and
// patterns, but switching them on leaves those two settings as they are. Rotation is reported as
// supported for the native file type only.
void TPptOutputDevice::DoUpdateRenderOptions() {
  FProcessImages = FExportImages;
  FProcessStrokes = FProcessDrawings;
  FProcessFills = FProcessDrawings;
  if (!FProcessDrawings) {
    RenderShadings = TPdfShadingRenderType::srtNone;
    RenderPatterns = TPdfPatternRenderType::prtNone;
  }
  FSupportsRotation = FFileType == TPptFileType::pptNative;
}

void TPptOutputDevice::DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) {
  FPage->SetOutputFormat(TPdfOutputFormat::ofPPT);
  FPage->SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
  AListProcesses.Include(TListProcess::lpTextConcatWords);
  AListProcesses.Include(TListProcess::lpTextDecorateHyperlinks);
  AOutputTypes.Include(TOutputType::otText);
  AOutputTypes.Include(TOutputType::otList);
  AOutputTypes.Include(TOutputType::otBackground);
}

// Returns true only when drawings are not processed. The options and the scale factor are reset in
// either case.
bool TPptOutputDevice::DoPaintBackgroundImage(TBackgroundImageRenderOptions& ARenderOptions, float& AScaleFactor) {
  ARenderOptions = {};
  AScaleFactor = 1.0f;
  return !FProcessDrawings;
}

void TPptOutputDevice::DoBeginDocument() {
  if (FColorRenderer) FColorRenderer->SetGrayScale(FGrayScale);
  // An existing adapter is kept for the next document. For the other file types none is created
  // here.
  if (!FPowerPoint && FFileType == TPptFileType::pptNative) {
    FPowerPoint = std::make_unique<TNativePowerPointAdapter>(FDocument);
    // The callback holds this device and looks at FProgress when a message arrives, so progress
    // may be absent or set later.
    FPowerPoint->FOnStatus = [this](TObject*, const UnicodeString& AMessage) {
      if (FProgress) FProgress->RaiseStatusDetailEvent(AMessage);
    };
  }
  if (!FPowerPoint) return;
  // The adapter gets a pointer to this device's parameters, not a copy, so they must outlive its
  // use of them.
  FPowerPoint->FDeviceTransformParams = &GetDeviceTransformParams();
  FPowerPoint->Connect();
  FPowerPoint->NewPresentation();
  FPowerPoint->SetDocumentInfo(FDocument ? FDocument->GetDocumentInfo() : nullptr, GetOriginalFileName());
}

void TPptOutputDevice::DoBeginPage(int32_t) {
  if (!FPowerPoint) return;
  FPowerPoint->AddSlide();
  FPowerPoint->SetPageDimensions(FPage->GetDimRect(), FPage->GetRotation());
}

// Only shrinks: a page of 8064 by 4032 points gets min(0.5, 1, 1) = 0.5, and a smaller page keeps
// 1. The negated comparisons also catch a size that is not a number, besides zero and negative
// ones.
double TPptOutputDevice::DoGetPageScaleFactor(double AWidth, double AHeight) {
  if (!(AWidth > 0) || !(AHeight > 0)) return 1.0;
  return std::min({kLargestSlide / AWidth, kLargestSlide / AHeight, 1.0});
}

void TPptOutputDevice::DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) {
  // The name is the temporary file beside the target, which a failed save leaves untouched.
  const fs::path file(StringToUTF8(AFilename));
  // symlink_status looks at a link itself, so a dangling link counts as existing too, and remove
  // deletes the link rather than what it points to. The error code keeps both calls from throwing,
  // which leaves the message below as the one reported.
  std::error_code error;
  if (fs::exists(fs::symlink_status(file, error)) && !fs::remove(file, error))
    throw Exception(TranslateFormat(u"Die PowerPoint Präsentation konnte nicht gelöscht werden.\r\nDatei: %s",
                                    {AFilename}));
  if (!FPowerPoint) return;
  FPowerPoint->SaveToFile(AFilename, ATargetName.empty() ? AFilename : ATargetName, FFontEmbedding, FFileType);
  FPowerPoint->Disconnect();
}

void TPptOutputDevice::DoWriteRegion(TCustomGraphicRegion& ARegion) {
  if (!FPowerPoint) return;
  switch (ARegion.FRegionType) {
    case TRegionType::rtTextBlock: WriteTextBlock(static_cast<TPdfTextBlockRegion*>(&ARegion)); break;
    case TRegionType::rtList: {
      auto& list = static_cast<TPdfListRegion&>(ARegion);
      // A list that the adapter does not take is written as ordinary text, provided it can be
      // turned into a text block.
      if (!FPowerPoint->InsertList(list))
        if (TPdfTextBlockRegion* block = list.GetAsTextBlock()) DoWriteRegion(*block);
      break;
    }
    case TRegionType::rtBackground: {
      auto& background = static_cast<TPdfBackgroundRegion&>(ARegion);
      // A background with an image is written like any other region's elements; a plain one only
      // sets the slide's colour.
      if (background.FImage)
        WriteRegionElements(ARegion);
      else
        FPowerPoint->SetBackground(background.FColor.RGB);
      break;
    }
    default: WriteRegionElements(ARegion); break;
  }
}

// Elements go out in list order. Texts standing directly in such a region are passed over, as are
// soft masks. FPowerPoint must exist, which DoWriteRegion has checked.
void TPptOutputDevice::WriteRegionElements(TCustomGraphicRegion& ARegion) {
  for (int32_t i = 0; i < ARegion.GetCount(); ++i) {
    TCustomGraphic* item = ARegion.GetList(i);
    switch (item->FGraphicType) {
      case TGraphicType::gtPath: FPowerPoint->InsertPath(static_cast<TPdfPath&>(*item)); break;
      case TGraphicType::gtImage: FPowerPoint->InsertPicture(static_cast<TPdfImage&>(*item)); break;
      case TGraphicType::gtRegion:
        if (!IsSoftmaskRegion(item)) DoWriteRegion(static_cast<TCustomGraphicRegion&>(*item));
        break;
      default: break;
    }
  }
}

void TPptOutputDevice::WriteTextBlock(TPdfTextBlockRegion* ABlock) {
  if (!ABlock || ABlock->GetCount() == 0) return;
  // The first item decides for the whole block: a text line means unrotated text, anything else is
  // handled as loose, turned texts.
  if (dynamic_cast<TPdfTextLineRegion*>(ABlock->GetList(0)))
    WriteUnrotatedTextBlock(*ABlock);
  else
    WriteRotatedTextBlock(*ABlock);
}

// Has to run before the page's regions are written, because the text writer relies on the pairing
// to skip guest lines and to merge them into their hosts.
void TPptOutputDevice::DoWriteRegionListBefore() {
  std::vector<TCustomGraphicRegion*> regions;
  TCustomGraphicRegionList& list = *FPage->GetGraphicObjects()->FRegionList;
  for (int32_t i = 0; i < list.GetCount(); ++i) regions.push_back(list.GetList(i));
  NoteLineHosts(regions);
}

void TPptOutputDevice::NoteLineHosts(const std::vector<TCustomGraphicRegion*>& ARegions) {
  // Both containers hold pointers to lines of the page noted last, so they are emptied before the
  // new page's lines are entered.
  FLineGuests.clear();
  FGuestLines.clear();
  std::vector<TPdfTextLineRegion*> lines;
  for (TCustomGraphicRegion* region : ARegions)
    if (!IsSoftmaskRegion(region)) CollectTextLines(*region, lines);
  const std::vector<int32_t> hosts = HostLines(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (hosts[i] < 0) continue;
    // FLineGuests leads from a host to its guests for merging. FGuestLines holds the guests alone,
    // so that a block can skip them when their turn comes.
    FLineGuests[lines[static_cast<size_t>(hosts[i])]].push_back(lines[i]);
    FGuestLines.insert(lines[i]);
  }
}

// Returns the line's own texts together with those of its guests, from left to right. ARect is
// widened sideways to hold the guests, while its top and bottom stay those of the host. A line
// without guests keeps its order and its rectangle.
std::vector<TPdfText*> TPptOutputDevice::TextsOfLine(TPdfTextLineRegion& ALine, TPdfRect& ARect) const {
  std::vector<TPdfText*> texts;
  for (int32_t k = 0; k < ALine.GetCount(); ++k) texts.push_back(ALine.GetList(k));
  const auto guests = FLineGuests.find(&ALine);
  if (guests == FLineGuests.end()) return texts;
  for (TPdfTextLineRegion* guest : guests->second) {
    for (int32_t k = 0; k < guest->GetCount(); ++k) texts.push_back(guest->GetList(k));
    ARect.Left = std::min(ARect.Left, guest->GetDimRect().Left);
    ARect.Right = std::max(ARect.Right, guest->GetDimRect().Right);
  }
  // A stable sort keeps the host's text ahead of a guest's when both start at the same position.
  std::stable_sort(texts.begin(), texts.end(),
                   [](const TPdfText* a, const TPdfText* b) { return a->FBounds.Left < b->FBounds.Left; });
  return texts;
}

void TPptOutputDevice::WriteUnrotatedTextBlock(TPdfTextBlockRegion& ABlock) {
  const TPdfRect block = ABlock.GetDimRect();
  for (int32_t i = 0; i < ABlock.GetCount(); ++i) {
    auto* line = dynamic_cast<TPdfTextLineRegion*>(ABlock.GetList(i));
    if (!line || FGuestLines.count(line) > 0) continue;
    TPdfRect rect = line->GetDimRect();
    const std::vector<TPdfText*> texts = TextsOfLine(*line, rect);
    // Moves the box up until its bottom lies on the baseline, with its height unchanged: a box
    // from 100 to 112 with a baseline at 110 becomes 98 to 110. A baseline of 0 counts as unknown
    // and leaves the box in place.
    if (const double baseline = texts.empty() ? 0 : line->GetList(0)->FBaseLine.Y; baseline != 0) {
      const double up = rect.Bottom - baseline;
      rect.Top -= up;
      rect.Bottom -= up;
    }
    TTabArray tabs;
    for (size_t k = 1; k < texts.size(); ++k) {
      TPdfText& text = *texts[k];
      // A text without anchor position (-1) is anchored at its left edge.
      if (GapBefore(*texts[k - 1], text))
        TPdfTextLineRegion::AddTab(tabs, text.FAnchorPosition >= 0 ? text.FAnchorPosition : text.FBounds.Left,
                                   TabTypeOf(text.GetHorzAlign()));
    }
    TPdfTextLineRegion::SortTabs(tabs);
    FPowerPoint->InsertTextbox(rect);
    for (const TTab& tab : tabs.Tabs) {
      // Stops are measured from the box's left edge, so a tab at 144 in a box starting at 72 is
      // set at 72. A stop on or left of the edge is dropped.
      const auto distance = static_cast<float>(tab.Position - rect.Left);
      if (distance > 0) FPowerPoint->InsertTabstop(tab.TabType, distance);
    }
    // The top and bottom of the whole block are passed, not those of the line, since raised and
    // lowered text is judged against the block.
    WriteLineTexts(texts, block.Top, block.Bottom);
  }
}

void TPptOutputDevice::WriteLineTexts(const std::vector<TPdfText*>& ATexts, double ABlockTop, double ABlockBottom) {
  // The state carries over from the text written last, even across lines, because leaving a raised
  // or lowered run depends on what came before.
  TSubSuperScriptType state = FCurrentSubSuperScript;
  for (size_t k = 0; k < ATexts.size(); ++k) {
    TPdfText& text = *ATexts[k];
    // Fake bold is a bold run of the text box.
    if (text.FTextRender != 0 && !IsFakeBold(text.FTextRender, text.FFontInfo.FOutlineWidth)) {
      // Text with another render mode becomes an object of its own and leaves the script state
      // untouched.
      FPowerPoint->InsertWordArt(text);
      continue;
    }
    // In a block from 100 to 120, a text at 100 with height 8 is raised, as 117.6 > 108. One at
    // 111 is lowered, as 102.4 < 111. A text at 101 with height 18 meets neither test: it gets
    // ssNormal right after a raised or lowered text, and ssNone otherwise.
    const double t = text.FBounds.Top, h = text.FBounds.Height;
    if (!FUseSubSuperScript)
      state = TSubSuperScriptType::ssNone;
    else if (ABlockBottom - 0.3 * h > t + h)
      state = TSubSuperScriptType::ssSuper;
    else if (ABlockTop + 0.3 * h < t)
      state = TSubSuperScriptType::ssSub;
    else
      state = state == TSubSuperScriptType::ssSub || state == TSubSuperScriptType::ssSuper ? TSubSuperScriptType::ssNormal
                                                                                           : TSubSuperScriptType::ssNone;
    FCurrentSubSuperScript = state;
    // The same gap test chose the tab stops, so the two places must stay in step or the texts
    // would miss their stops.
    FPowerPoint->InsertTextboxText(text, k > 0 && GapBefore(*ATexts[k - 1], text), 0, state);
  }
}

void TPptOutputDevice::WriteRotatedTextBlock(TPdfTextBlockRegion& ABlock) {
  std::vector<TPdfText*> texts;
  const auto write = [this](const std::vector<TPdfText*>& ARun) { WriteTurnedTexts(ARun); };
  for (int32_t i = 0; i < ABlock.GetCount(); ++i)
    if (auto* text = dynamic_cast<TPdfText*>(ABlock.GetList(i))) AddToTurnedRun(texts, *text, FPage->GetRotation(), write);
  // Writes the run still open after the last text, which would otherwise be lost.
  WriteTurnedRun(texts, write);
}

void TPptOutputDevice::WriteTurnedTexts(const std::vector<TPdfText*>& ATexts) {
  // Needs at least one text. The first one supplies the angle, the starting corner and the height
  // for the whole run.
  TPdfText& first = *ATexts.front();
  if (first.FFontInfo.FUpright) {
    // A column of vertical writing flows down its box with upright glyphs.
    FPowerPoint->InsertTextbox(first.GetDimRect());
    FPowerPoint->InsertTextboxText(first, false, 0, TSubSuperScriptType::ssNone);
    return;
  }
  // The page's rotation is added to the font's angle, and the sum is rounded to whole degrees for
  // placing the box, so 89.6 becomes 90.
  const double angle = FPage->GetRotation() + first.FFontInfo.FAngle;
  int32_t n = static_cast<int32_t>(std::trunc(angle + 0.5));
  while (n < 0) n += 360;
  while (n >= 360) n -= 360;
  double l = first.FBounds.Left, t = first.FBounds.Top, w = 0, h = first.FBounds.Height;
  for (const TPdfText* text : ATexts) w += text->FRealWidth;
  const float r = static_cast<float>(n * M_PI / 180);
  // Finds the centre of the turned run and lays an unturned box around it. With n = 90, w = 100, h
  // = 10 and a corner at (200, 300), the left edge becomes 200 + 5 - 50 = 155 and the top 300 - 50
  // - 5 = 245, which puts the centre at (205, 250).
  l = l + (std::cos(r) * w / 2 + std::sin(r) * h / 2) - w / 2;
  t = t + (-std::sin(r) * w / 2 + std::cos(r) * h / 2) - h / 2;
  // Angles from 46 to 135 give 90 and those from 226 to 315 give 270. There the box is stood
  // upright about its centre: the example above becomes 200 to 210 across and 200 to 300 down.
  const int32_t quadrant = ((n + 44) % 360) / 90 * 90;
  if (quadrant == 90 || quadrant == 270) {
    const double cx = l + w / 2, cy = t + h / 2;
    l = cx - h / 2;
    t = cy - w / 2;
    std::swap(w, h);
  }
  FPowerPoint->InsertTextbox({l, t, l + w, t + h});
  double a = angle;
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  // The angle is handed over in the opposite direction, so 90 is passed as 270 and 0 as 360. The
  // tiny addition keeps an angle a hair below 90 from being cut to 89.
  for (TPdfText* text : ATexts)
    FPowerPoint->InsertTextboxText(*text, false, static_cast<float>(360 - std::trunc(a + 0.000001)),
                                   TSubSuperScriptType::ssNone);
}

void TPptOutputDevice::DoWriteAnnotation(TCustomGraphic& AAnnotation) {
  auto* annotation = dynamic_cast<TCustomGraphicAnnotation*>(&AAnnotation);
  if (!annotation || !FPowerPoint || IsHidden(*annotation)) return;
  switch (annotation->FAnnotationType) {
    case TGraphicAnnotationType::gatLine:
    case TGraphicAnnotationType::gatSquare:
    case TGraphicAnnotationType::gatCircle:
    case TGraphicAnnotationType::gatPolyLine:
    case TGraphicAnnotationType::gatPolygon:
    case TGraphicAnnotationType::gatInk:
      // An annotation of these types may lack a path, in which case nothing is drawn.
      if (auto* path = dynamic_cast<TCustomPathAnnotation*>(annotation); path && path->FPath)
        FPowerPoint->InsertPath(*path->FPath);
      break;
    case TGraphicAnnotationType::gatSoundAnnot:
    case TGraphicAnnotationType::gatMovieAnnot:
    case TGraphicAnnotationType::gatScreen:
    case TGraphicAnnotationType::gatRichMedia: WriteMediaAnnotation(*annotation); break;
    default: break;
  }
}

void TPptOutputDevice::WriteMediaAnnotation(TCustomGraphicAnnotation& AAnnotation) {
  const TPdfRect rect = AAnnotation.GetDimRect();
  if (auto* sound = dynamic_cast<TSoundAnnotation*>(&AAnnotation)) {
    const UnicodeString name = MediaFileName(sound->FName);
    if (!sound->FSoundAction || name.empty()) return;
    // The extension is always appended, so a sound named "ding" is saved as "ding.wav". The
    // returned name may carry a number, which is why the clip uses it and not the original.
    const UnicodeString file = SaveMediaFile(name + u".wav", sound->FSoundAction->FDataStream.Data());
    if (!file.empty()) FPowerPoint->InsertMediaClip(file, rect);
  } else if (auto* movie = dynamic_cast<TMovieAnnotation*>(&AAnnotation)) {
    // A movie's clip name is passed on as it stands, and no file is written for it.
    FPowerPoint->InsertMediaClip(movie->FMediaClipName, rect);
  } else if (auto* rich = dynamic_cast<TRichMediaAnnotation*>(&AAnnotation)) {
    // Embedded files are only saved to the output folder; no clip is placed on the slide for them.
    for (int32_t i = 0; i < rich->FRichMediaContent.Count(); ++i) {
      TRichMediaFile* content = rich->FRichMediaContent.GetItem(i);
      SaveMediaFile(content->FName, content->FDataStream.Data());
    }
  } else if (auto* rendition = dynamic_cast<TPdfRenditionAction*>(AAnnotation.FAction.get())) {
    const UnicodeString name = MediaFileName(rendition->FRendition.FMediaClipName);
    if (name.empty()) return;
    UnicodeString file;
    // Data embedded in the rendition comes first, and only without it is a file beside the PDF
    // looked for.
    if (rendition->FRendition.FStream) {
      file = SaveMediaFile(name, rendition->FRendition.FStream->Data());
    } else if (FDocument) {
      // A clip beside the PDF is copied along; a failing copy leaves the clip pointing at the name.
      const fs::path source = fs::path(StringToUTF8(FDocument->GetFileName())).parent_path() / StringToUTF8(name);
      std::error_code error;
      if (fs::is_regular_file(source, error)) {
        try {
          file = SaveMediaFile(name, FileBytes(source));
        } catch (const std::exception&) {
        }
      }
    }
    // With nothing saved, the clip still points at the plain name in the output folder.
    if (file.empty()) file = UTF8ToString((fs::path(StringToUTF8(GetOutputDirectory())) / StringToUTF8(name)).string());
    FPowerPoint->InsertMediaClip(file, rect);
  }
}

UnicodeString TPptOutputDevice::SaveMediaFile(const UnicodeString& AName, const std::string& AData) {
  const UnicodeString name = MediaFileName(AName);
  if (name.empty()) return {};
  const fs::path folder(StringToUTF8(GetOutputDirectory()));
  for (int32_t number = 1; number <= kMaxNumberedNames; ++number) {
    const UnicodeString target = UTF8ToString(NumberedName(folder, fs::path(StringToUTF8(name)), number).string());
    // Every attempt writes the data to a new replacing file. When the commit is refused, the next
    // number is tried, so "x.wav" is followed by "x (2).wav". The name is listed as an additional
    // export file only after a commit succeeded.
    TReplacingFile file(target);
    file.Stream().WriteString(AData);
    if (file.Commit(false)) {
      AddAdditionalExportFile(target);
      return target;
    }
  }
  // Reached after 1000 refused names; an empty name has returned an empty text long before.
  throw EFCreateError(TranslateFormat(u"Die Datei \"%s\" konnte nicht angelegt werden.", {name}));
}

// One registration serves the native, show and HTML file types, which FFileType tells apart within
// the device.
void RegisterPptOutputDevice() {
  RegisterOutputDeviceOnce<TPptOutputDevice>(TPdfOutputFormat::ofPPT);
}

}  // namespace vl::ppt
