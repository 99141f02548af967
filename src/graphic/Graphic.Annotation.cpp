/*
 * Copies annotation objects field by field, turns names from a document into enum values, and
 * creates, holds and finds the annotations of a list. AddAnnotation asks GetAnnotationClass for a
 * maker function and falls back to a text comment where there is none. Searching by position
 * expects the list in the top-left order that ProcessList produces, and works on a block index
 * built beforehand. The last part runs a default appearance string through the PostScript parser
 * and derives font, size and colour for a form field, with fallbacks for what the string leaves
 * open.
 */
#include "Graphic.Annotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "platform/KV_Strings.h"
#include "render/PS.OperatorCommands.h"
#include "render/PS.Parser.h"
#include "render/PS.TextCommands.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// The lengths are compared first, because std::equal with one end iterator would otherwise read
// past a shorter second text.
bool SameTextIgnoringCase(const UnicodeString& a, const UnicodeString& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           // Folds only A to Z, so "DRAFT" equals "Draft" but letters such as Ä and ä stay
           // different. The names in the tables of this code are plain ASCII.
           const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The position of AText in the table, compared without regard to case; -1 when absent.
template <size_t N>
int32_t FindNameIgnoringCase(const std::array<const char16_t*, N>& table, const UnicodeString& AText) {
  for (size_t i = 0; i < N; ++i)
    if (SameTextIgnoringCase(AText, table[i])) return static_cast<int32_t>(i);
  return -1;
}

// Each instantiation is an ordinary function with the same signature and the base class as its
// result, so GetAnnotationClass can hand out any of them as one type.
template <typename T>
std::unique_ptr<TCustomGraphicAnnotation> MakeAnnotation() {
  return std::make_unique<T>();
}

}  // namespace

const UnicodeString& GetAnnotationSubtypeName(TGraphicAnnotationType AType) {
  // Indexed by the enum's numeric value, so the order here must follow the enum's and a new type
  // needs its name at the same position. The array is static, which keeps the returned reference
  // valid after the call.
  static const std::array<UnicodeString, 29> kNames = {
      u"", u"Text", u"Link", u"FreeText", u"Line", u"Square", u"Circle", u"PolyLine", u"Polygon", u"Highlight",
      u"Underline", u"Squiggly", u"StrikeOut", u"Stamp", u"Caret", u"Ink", u"Popup", u"FileAttachment", u"Sound",
      u"Movie", u"Widget", u"Screen", u"PrinterMark", u"TrapNet", u"Watermark", u"3D", u"Projection", u"RichMedia",
      u"Redact"};
  return kNames[static_cast<size_t>(AType)];
}

TPostscriptColor TWidgetFieldProperties::NoBorderColor() {
  TPostscriptColor color;
  // clNone as the RGB value tells "no border" apart from a real colour such as black.
  color.RGB = clNone;
  color.ColorSpaceType = TColorSpaceType::csDeviceRgb;
  return color;
}

void TWidgetPaperMetaData::Assign(const TWidgetPaperMetaData& Source) {
  // The change handler belongs to whoever listens to this object. It is set aside because the copy
  // of the whole object would replace it with the source's handler, and it is put back afterwards.
  auto handler = std::move(FOnChanged);
  *this = Source;
  FOnChanged = std::move(handler);
}

// Rich media

TRichMediaInstance* TRichMediaInstances::Add() {
  // The list holds pointers to separately allocated entries, so a pointer returned here stays
  // valid when later additions make the vector grow.
  FList.push_back(std::make_unique<TRichMediaInstance>());
  return FList.back().get();
}

TRichMediaInstance* TRichMediaInstances::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("list index out of bounds");
  return FList[static_cast<size_t>(Index)].get();
}

void TRichMediaInstances::Assign(const TRichMediaInstances& Source) {
  Clear();
  // Every entry is copied into a newly allocated one, so the two lists share no entry. Source must
  // be a different list, because this one is emptied first.
  for (const auto& item : Source.FList) *Add() = *item;
}

void TRichMediaActivation::Assign(const TRichMediaActivation& Source) {
  FCondition = Source.FCondition;
  FInstances.Assign(Source.FInstances);
  FPresentation = Source.FPresentation;
}

void TRichMediaSettings::Assign(const TRichMediaSettings& Source) {
  FActivation.Assign(Source.FActivation);
  FDeactivation = Source.FDeactivation;
}

void TRichMediaFile::Assign(const TRichMediaFile& Source) {
  FName = Source.FName;
  FDataStream.Data() = Source.FDataStream.Data();
  // The copied bytes are to be read from the start, wherever the stream stood before. The source's
  // position is not touched.
  FDataStream.SetPosition(0);
  FParams = Source.FParams;
}

TRichMediaFile* TRichMediaContent::Add() {
  FFiles.push_back(std::make_unique<TRichMediaFile>());
  return FFiles.back().get();
}

TRichMediaFile* TRichMediaContent::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("list index out of bounds");
  return FFiles[static_cast<size_t>(Index)].get();
}

void TRichMediaContent::Assign(const TRichMediaContent& Source) {
  Clear();
  // Goes through the file's own Assign, which copies the bytes and rewinds the stream.
  for (const auto& file : Source.FFiles) Add()->Assign(*file);
  FInstances.Assign(Source.FInstances);
}

// The annotation classes

void TCustomGraphicAnnotation::Assign(TCustomGraphicAnnotation& Source) {
  // This pattern runs through the whole family: the direct base copies its part first, then the
  // class copies its own fields. Each Assign takes its own class as the parameter, so these are
  // overloads and not overrides, and the static types at the call decide how much is copied. A new
  // field has to be added to the Assign of its class.
  TCustomGraphic::Assign(Source);
  FAnnotationType = Source.FAnnotationType;
  FObjectID = Source.FObjectID;
  FResourceID = Source.FResourceID;
  FName = Source.FName;
  FContents = Source.FContents;
  FAppearanceState = Source.FAppearanceState;
  FFlags = Source.FFlags;
  FBorderStyle = Source.FBorderStyle;
  FMultiplies = Source.FMultiplies;
}

void TCustomMarkupAnnotation::Assign(TCustomMarkupAnnotation& Source) {
  TCustomGraphicAnnotation::Assign(Source);
  FTitle = Source.FTitle;
  FOpacity = Source.FOpacity;
  FRichText = Source.FRichText;
  FSubject = Source.FSubject;
  FCreationDate = Source.FCreationDate;
  // The object number is copied as it is, so the copy refers to the same popup as the source.
  FPopupObjectID = Source.FPopupObjectID;
}

void TTextCommentAnnotation::Assign(TTextCommentAnnotation& Source) {
  TCustomMarkupAnnotation::Assign(Source);
  FOpen = Source.FOpen;
  FIconName = Source.FIconName;
  FState = Source.FState;
  FStateModel = Source.FStateModel;
}

TCustomPathAnnotation::TCustomPathAnnotation() : FPath(std::make_unique<TPdfPath>(TPathType::ptStroke)) {
  // The path exists from construction on, which lets Assign dereference it on both sides without a
  // test.
  FPath->Initialize(TPdfPathState(), -1, nullptr, nullptr, nullptr, false);
}

void TCustomPathAnnotation::Assign(TCustomPathAnnotation& Source) {
  TCustomMarkupAnnotation::Assign(Source);
  // Copies into the existing path object, so pointers to this annotation's path stay valid.
  FPath->Assign(*Source.FPath);
}

void TLineAnnotation::Assign(TLineAnnotation& Source) {
  TCustomPathAnnotation::Assign(Source);
  FArrowStart = Source.FArrowStart;
  FArrowEnd = Source.FArrowEnd;
  FInteriorColor = Source.FInteriorColor;
}

void TCustomWidgetAnnotation::Assign(TCustomWidgetAnnotation& Source) {
  TCustomGraphicAnnotation::Assign(Source);
  FWidgetFieldType = Source.FWidgetFieldType;
  FFieldProperties = Source.FFieldProperties;
  FDefaultAppearance = Source.FDefaultAppearance;
  // Copied only when both sides have such data. If just one has it, the target stays as it was:
  // nothing is created and nothing is removed.
  if (FPaperMetaData && Source.FPaperMetaData) FPaperMetaData->Assign(*Source.FPaperMetaData);
}

void TButtonFieldAnnotation::Assign(TButtonFieldAnnotation& Source) {
  TCustomWidgetAnnotation::Assign(Source);
  FButtonType = Source.FButtonType;
  FNormalCaption = Source.FNormalCaption;
  FRolloverCaption = Source.FRolloverCaption;
  FDownCaption = Source.FDownCaption;
}

void TTextFieldAnnotation::Assign(TTextFieldAnnotation& Source) {
  TCustomWidgetAnnotation::Assign(Source);
  FTextFieldTypes = Source.FTextFieldTypes;
  FMaxLen = Source.FMaxLen;
}

void TChoiceFieldAnnotation::Assign(TChoiceFieldAnnotation& Source) {
  TCustomWidgetAnnotation::Assign(Source);
  FChoiceFieldTypes = Source.FChoiceFieldTypes;
  FNamesValues = Source.FNamesValues;
}

void TSignatureFieldAnnotation::Assign(TSignatureFieldAnnotation& Source) {
  TCustomWidgetAnnotation::Assign(Source);
  FSignatureObjectId = Source.FSignatureObjectId;
}

void TFreeTextAnnotation::Assign(TFreeTextAnnotation& Source) {
  TCustomMarkupAnnotation::Assign(Source);
  // Assigns into the text object this annotation already holds, so both annotations keep separate
  // ones.
  FText->Assign(*Source.FText);
  FDefaultAppearance = Source.FDefaultAppearance;
  FAlignment = Source.FAlignment;
}

void TCustomTextMarkupAnnotation::Assign(TCustomTextMarkupAnnotation& Source) {
  TCustomMarkupAnnotation::Assign(Source);
  QuadPoints = Source.QuadPoints;
}

void TCaretAnnotation::Assign(TCaretAnnotation& Source) {
  TCustomMarkupAnnotation::Assign(Source);
  SymbolName = Source.SymbolName;
}

void TRubberStampAnnotation::Assign(TRubberStampAnnotation& Source) {
  TCustomMarkupAnnotation::Assign(Source);
  // The name is set directly, because SetName would clear the bitmap whenever the name differs.
  FName = Source.FName;
  // The size must be set first, since it provides the memory that the copy below fills with width
  // times height pixels in one run.
  FBitmap.SetSize(Source.FBitmap.GetWidth(), Source.FBitmap.GetHeight());
  if (!Source.FBitmap.Empty())
    std::memcpy(FBitmap.GetBits(), Source.FBitmap.GetBits(),
                sizeof(TColor32) * static_cast<size_t>(FBitmap.GetWidth()) * static_cast<size_t>(FBitmap.GetHeight()));
}

void TRubberStampAnnotation::SetName(const UnicodeString& Value) {
  if (Value == FName) return;
  FName = Value;
  // The picture belongs to the old name and is dropped with it. Setting an equal name returns
  // early above and keeps the picture.
  FBitmap.Clear();
}

TRubberstampType TRubberStampAnnotation::GetRubberStampType() const {
  static const std::array<const char16_t*, 15> kStampNames = {
      u"", u"Approved", u"Experimental", u"NotApproved", u"AsIs", u"Expired", u"NotForPublicRelease",
      u"Confidential", u"Final", u"Sold", u"Departmental", u"ForComment", u"TopSecret", u"Draft",
      u"ForPublicRelease"};
  // The position in the table is the enum value, so the table's order must match the enum: "final"
  // in any case is found at 8. A name outside the table makes the stamp a user-defined one.
  const int32_t index = FindNameIgnoringCase(kStampNames, FName);
  return index < 0 ? TRubberstampType::rstUserDefined : static_cast<TRubberstampType>(index);
}

void TPopupAnnotation::Assign(TPopupAnnotation& Source) {
  TCustomMarkupAnnotation::Assign(Source);
  FOpen = Source.FOpen;
  FParentObjectID = Source.FParentObjectID;
}

void TFileAttachmentAnnotation::Assign(TFileAttachmentAnnotation& Source) {
  TCustomMarkupAnnotation::Assign(Source);
  FIconName = Source.FIconName;
  FFileObjectID = Source.FFileObjectID;
}

void TScreenAnnotation::Assign(TScreenAnnotation& Source) {
  TCustomGraphicAnnotation::Assign(Source);
  FTitle = Source.FTitle;
}

void TMovieAnnotation::Assign(TMovieAnnotation& Source) {
  TCustomGraphicAnnotation::Assign(Source);
  FMovieWidth = Source.FMovieWidth;
  FMovieHeight = Source.FMovieHeight;
  FRotation = Source.FRotation;
  FMediaClipName = Source.FMediaClipName;
  // The old stream goes in any case, so a source without movie data leaves the target without any.
  // Otherwise the target gets a stream of its own, built from the source's data.
  FDataStream.reset();
  if (Source.FDataStream) FDataStream = std::make_unique<TMemoryStream>(Source.FDataStream->Data());
}

void TRichMediaAnnotation::Assign(TRichMediaAnnotation& Source) {
  TCustomGraphicAnnotation::Assign(Source);
  FRichMediaSettings.Assign(Source.FRichMediaSettings);
  FRichMediaContent.Assign(Source.FRichMediaContent);
}

void TSoundAnnotation::Assign(TSoundAnnotation& Source) {
  TCustomMarkupAnnotation::Assign(Source);
  FSoundID = Source.FSoundID;
  FIconName = Source.FIconName;
}

void TRedactAnnotation::Assign(TRedactAnnotation& Source) {
  TCustomMarkupAnnotation::Assign(Source);
  QuadPoints = Source.QuadPoints;
  InteriorColor = Source.InteriorColor;
  OverlayText = Source.OverlayText;
  RepeatOverlayText = Source.RepeatOverlayText;
  OverlayTextAppearance = Source.OverlayTextAppearance;
  Alignment = Source.Alignment;
}

// Lookups

TGraphicAnnotationClass GetAnnotationClass(TGraphicAnnotationType AAnnotType, TWidgetFieldType AFieldType) {
  using T = TGraphicAnnotationType;
  // The enum values are listed without a default label, so a compiler can warn when a new one is
  // not handled. The return after the switch covers numbers outside the enum.
  switch (AAnnotType) {
    case T::gatTextComment: return MakeAnnotation<TTextCommentAnnotation>;
    case T::gatLink: return MakeAnnotation<TLinkAnnotation>;
    case T::gatFreeText: return MakeAnnotation<TFreeTextAnnotation>;
    case T::gatLine: return MakeAnnotation<TLineAnnotation>;
    case T::gatSquare: return MakeAnnotation<TSquareAnnotation>;
    case T::gatCircle: return MakeAnnotation<TCircleAnnotation>;
    case T::gatPolyLine: return MakeAnnotation<TPolyLineAnnotation>;
    case T::gatPolygon: return MakeAnnotation<TPolygonAnnotation>;
    case T::gatHighlight: return MakeAnnotation<TTextMarkupHighlightAnnotation>;
    case T::gatUnderline: return MakeAnnotation<TTextMarkupUnderlineAnnotation>;
    case T::gatSquiggly: return MakeAnnotation<TTextMarkupSquigglyAnnotation>;
    case T::gatStrikeOut: return MakeAnnotation<TTextMarkupStrikeoutAnnotation>;
    case T::gatStamp: return MakeAnnotation<TRubberStampAnnotation>;
    case T::gatCaret: return MakeAnnotation<TCaretAnnotation>;
    case T::gatInk: return MakeAnnotation<TInkAnnotation>;
    case T::gatPopup: return MakeAnnotation<TPopupAnnotation>;
    case T::gatFileAttachment: return MakeAnnotation<TFileAttachmentAnnotation>;
    case T::gatSoundAnnot: return MakeAnnotation<TSoundAnnotation>;
    case T::gatMovieAnnot: return MakeAnnotation<TMovieAnnotation>;
    case T::gatScreen: return MakeAnnotation<TScreenAnnotation>;
    case T::gatPrinterMark: return MakeAnnotation<TPrinterMarkAnnotation>;
    case T::gatTrapNet: return MakeAnnotation<TTrapNetAnnotation>;
    case T::gatWatermark: return MakeAnnotation<TWatermarkAnnotation>;
    case T::gat3D: return MakeAnnotation<T3DAnnotation>;
    case T::gatRichMedia: return MakeAnnotation<TRichMediaAnnotation>;
    case T::gatRedact: return MakeAnnotation<TRedactAnnotation>;
    case T::gatWidget:
      // The field type matters for widgets only and is ignored for every other annotation type.
      switch (AFieldType) {
        case TWidgetFieldType::wftButton: return MakeAnnotation<TButtonFieldAnnotation>;
        case TWidgetFieldType::wftText: return MakeAnnotation<TTextFieldAnnotation>;
        case TWidgetFieldType::wftChoice: return MakeAnnotation<TChoiceFieldAnnotation>;
        case TWidgetFieldType::wftSignature: return MakeAnnotation<TSignatureFieldAnnotation>;
        case TWidgetFieldType::wft3D: return MakeAnnotation<T3DFieldAnnotation>;
        case TWidgetFieldType::wftUnknown: return nullptr;
      }
      return nullptr;
    case T::gatUnknown:
    case T::gatProjection:
      // A null maker means there is no class for the type. AddAnnotation tests for it and puts a
      // text comment in its place.
      return nullptr;
  }
  return nullptr;
}

bool IsMarkupAnnotation(TGraphicAnnotationType AAnnotType) {
  using T = TGraphicAnnotationType;
  // Whatever is not listed counts as markup, gatUnknown and any type added later included. The
  // answer is not the C++ class hierarchy: a popup gives false here although its class derives
  // from TCustomMarkupAnnotation, so it should not be used to decide on a cast.
  switch (AAnnotType) {
    case T::gatLink: case T::gatPopup: case T::gatMovieAnnot: case T::gatWidget: case T::gatScreen:
    case T::gatPrinterMark: case T::gatTrapNet: case T::gatWatermark: case T::gat3D: case T::gatRichMedia:
      return false;
    default:
      return true;
  }
}

TLinkHighLightMode StrToHighlightMode(const UnicodeString& AText) {
  static const std::array<const char16_t*, 3> kModes = {u"I", u"O", u"P"};
  const int32_t index = FindNameIgnoringCase(kModes, AText);
  // The enum has hmNone before the modes in the table, hence the shift by one: "O" is found at 1
  // and becomes the value 2. Any text outside the table gives hmNone.
  return index < 0 ? TLinkHighLightMode::hmNone : static_cast<TLinkHighLightMode>(index + 1);
}

TLineAnnotEndStyle StrToLineEndStyle(const UnicodeString& AText) {
  static const std::array<const char16_t*, 10> kEndings = {u"None", u"Square", u"Circle", u"Diamond", u"OpenArrow",
                                                          u"ClosedArrow", u"Butt", u"ROpenArrow", u"RClosedArrow",
                                                          u"Slash"};
  const int32_t index = FindNameIgnoringCase(kEndings, AText);
  // Here "None" itself is the first entry, so the position is the enum value without a shift:
  // "Butt" gives 6. An unknown name and "None" have the same result.
  return index < 0 ? TLineAnnotEndStyle::lesNone : static_cast<TLineAnnotEndStyle>(index);
}

// TGraphicAnnotationList

std::unique_ptr<TCustomGraphic> TGraphicAnnotationList::Clone() {
  auto copy = std::make_unique<TGraphicAnnotationList>();
  // The filter accepts every item, so the copy is complete.
  copy->CloneItemsFrom(*this, [](TCustomGraphic*) { return true; });
  return copy;
}

// Creates the annotation, or a text comment naming the subtype where no class exists, so that the
// caller gets an object for every type. The returned pointer is the one stored in the list.
TCustomGraphicAnnotation* TGraphicAnnotationList::AddAnnotation(TGraphicAnnotationType AAnnotType,
                                                                TWidgetFieldType AFieldType, const TBounds& ADestRect,
                                                                int32_t AZOrder, TMarkedContent* AMarkedContent,
                                                                TPdfCustomGroupRegion* AGroupRegion) {
  std::unique_ptr<TCustomGraphicAnnotation> item;
  if (const TGraphicAnnotationClass make = GetAnnotationClass(AAnnotType, AFieldType)) {
    item = make();
  } else {
    auto note = std::make_unique<TTextCommentAnnotation>();
    note->FTitle = TranslateFormat(u"Nicht unterstützter Anmerkungstyp (%s)", {GetAnnotationSubtypeName(AAnnotType)});
    item = std::move(note);
  }
  item->FZOrder = AZOrder;
  item->FMarkedContent = AMarkedContent;
  item->FGroupRegion = AGroupRegion;
  // The given corners may come in any order. Sorting them ensures Left <= Right and Top <= Bottom,
  // which the containment tests in Find depend on: Left 200 and Right 100 become 100 and 200.
  item->FDimRect = {std::min(ADestRect.Left, ADestRect.Right), std::min(ADestRect.Top, ADestRect.Bottom),
                    std::max(ADestRect.Left, ADestRect.Right), std::max(ADestRect.Top, ADestRect.Bottom)};
  Add(item.get());
  // Ownership is given up only after Add has returned, so an exception there still frees the item.
  return item.release();
}

bool TGraphicAnnotationList::ProcessList(TListProcesses) {
  // Find stops early on the strength of this order, so the sort has to come before a
  // TAnnotationPositionFinder is built.
  if (!FList.empty()) SortTopLeft();
  return true;
}

// Takes a snapshot of the item pointers and summarises each run of kBlockSize items by its outer
// bounds. Items added, removed, moved or sorted later are not noticed, so the finder must be built
// again after such a change.
TAnnotationPositionFinder::TAnnotationPositionFinder(const TGraphicAnnotationList& AList) {
  FItems.reserve(AList.FList.size());
  for (TCustomGraphic* item : AList.FList) FItems.push_back(static_cast<TCustomGraphicAnnotation*>(item));
  for (size_t first = 0; first < FItems.size(); first += kBlockSize) {
    const TPdfRect r0 = FItems[first]->GetDimRect();
    // The first item of the block supplies the start values, so no artificial limits are needed.
    // The top appears twice, as the smallest and the largest so far.
    TBlock block{r0.Left, r0.Right, r0.Top, r0.Top, r0.Bottom, false};
    for (size_t i = first; i < std::min(first + kBlockSize, FItems.size()); ++i) {
      const TPdfRect r = FItems[i]->GetDimRect();
      // Comparisons with NaN are false, so std::min and std::max would not show such a coordinate
      // in the bounds. A block containing one is marked and then searched item by item.
      block.Exact = block.Exact || std::isnan(r.Left) || std::isnan(r.Right) || std::isnan(r.Top) || std::isnan(r.Bottom);
      block.MinLeft = std::min(block.MinLeft, r.Left);
      block.MaxRight = std::max(block.MaxRight, r.Right);
      block.MinTop = std::min(block.MinTop, r.Top);
      block.MaxTop = std::max(block.MaxTop, r.Top);
      block.MaxBottom = std::max(block.MaxBottom, r.Bottom);
    }
    FBlocks.push_back(block);
  }
}

// False only where no rectangle of the block can hold the position's top-left and bottom-right.
bool TAnnotationPositionFinder::MayHold(const TBlock& ABlock, const TPdfRect& PosRect, double ATolerance) {
  // The differences are formed just as in the item test of Find, so rounding cannot reject a block
  // that holds a match. With a tolerance of 2 and MinLeft 100, a Left of 98.5 passes (-1.5) and 97
  // does not (-3).
  return PosRect.Left - ABlock.MinLeft >= -ATolerance && PosRect.Right - ABlock.MaxRight <= ATolerance &&
         PosRect.Top - ABlock.MinTop >= -ATolerance && PosRect.Bottom - ABlock.MaxBottom <= ATolerance;
}

// Gives the first annotation in list order that has a wanted type and holds all four corners of
// the position within the tolerance, or null. The blocks only save work: the result is that of a
// plain walk over all items.
TCustomGraphicAnnotation* TAnnotationPositionFinder::Find(TGraphicAnnotationTypes AAnnotTypes, const TPdfRect& PosRect,
                                                          int32_t ATolerance) const {
  const double t = ATolerance;
  const TPdfPoint corners[4] = {{PosRect.Left, PosRect.Top}, {PosRect.Right, PosRect.Top},
                                {PosRect.Left, PosRect.Bottom}, {PosRect.Right, PosRect.Bottom}};
  for (size_t b = 0; b < FBlocks.size(); ++b) {
    const TBlock& block = FBlocks[b];
    // In top-left order nothing further down can hold the position.
    const bool mayEnd = block.Exact || block.MaxTop - PosRect.Top > t + 0.01;
    // A block may be skipped only if none of its items could end the search. One that could is
    // walked even when it cannot hold the position, so that the return below happens.
    if (!mayEnd && !MayHold(block, PosRect, t)) continue;
    for (size_t i = b * kBlockSize; i < std::min((b + 1) * kBlockSize, FItems.size()); ++i) {
      TCustomGraphicAnnotation* annotation = FItems[i];
      const TPdfRect r = annotation->GetDimRect();
      // Comes before the type test, so an item of an unwanted type ends the search too. With a
      // tolerance of 2 and a position at Top 100, an item at 102.02 ends it and one at 102.005
      // does not.
      if (r.Top - PosRect.Top > t + 0.01) return nullptr;
      if (!AAnnotTypes.Contains(annotation->FAnnotationType)) continue;
      const bool inside = std::all_of(std::begin(corners), std::end(corners), [&](const TPdfPoint& c) {
        return c.X - r.Left >= -t && c.X - r.Right <= t && c.Y - r.Top >= -t && c.Y - r.Bottom <= t;
      });
      if (inside) return annotation;
    }
  }
  return nullptr;
}

TCustomGraphicAnnotation* TGraphicAnnotationList::FindAnnotByObjectID(int32_t AObjectID) const {
  // Several items with the same number are possible as far as this list is concerned, and the
  // first one wins.
  for (TCustomGraphic* item : FList)
    if (static_cast<TCustomGraphicAnnotation*>(item)->FObjectID == AObjectID)
      return static_cast<TCustomGraphicAnnotation*>(item);
  return nullptr;
}

// Default appearance

namespace {

// Turns a colour component into a byte by cutting off the fraction: 0.5 gives 127 and 1.0 gives
// 255. Values outside 0 to 1 are not limited but keep their low eight bits, so 2.0 becomes 510 and
// then 254.
uint8_t ColourByte(double value) {
  const double scaled = std::trunc(value * 255);
  // Written as a negation so that NaN, for which every comparison is false, also gives 0. The
  // limit lies just below 2^63, which keeps the conversion to int64_t defined.
  if (!(std::fabs(scaled) < 9.2e18)) return 0;
  return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(scaled)) & 0xFFu);
}

// Red sits in the lowest byte: 255, 128, 0 gives 0x0080FF.
TColor RgbColour(uint8_t r, uint8_t g, uint8_t b) { return TColor{r} | (TColor{g} << 8) | (TColor{b} << 16); }

struct TStandardFont {
  const char16_t* ResourceName;
  const char16_t* FontName;
  bool Bold, Italic;
};

// Short resource names as they appear in default appearance strings, with the font and style each
// stands for. Whole names are compared without regard to case, so "He" does not match "Helv".
const TStandardFont kStandardFonts[] = {
    {u"Helv", u"Helvetica", false, false},     {u"HeBo", u"Helvetica,Bold", true, false},
    {u"TiRo", u"Times New Roman", false, false}, {u"TiIt", u"Times New Roman", false, true},
    {u"He", u"Helvetica", false, false},       {u"Cour", u"Courier New", false, false},
    {u"CoBo", u"Courier New", true, false},    {u"ZaDb", u"ZapfDingbats", false, false},
    {u"Symb", u"Symbol", false, false}};

// Single bits of the field's Ff entry: bit 12, 15 and 16 counted from 0.
constexpr int32_t kFieldMultiline = 4096;
constexpr int32_t kFieldRadio = 32768;
constexpr int32_t kFieldPushButton = 65536;

// The size of a field whose appearance asks for automatic sizing; 0 when its rectangle does not tell.
int32_t AutomaticFieldFontSize(TPdfDictionary* AField) {
  TPdfRect rect;
  // Without a field or a rectangle there is nothing to measure, and 0 sends the caller on to its
  // fixed size.
  if (!AField || !AField->LookupRect(u"Rect", rect)) return 0;
  // The rectangle's corners may be given in either vertical order.
  const double height = std::fabs(rect.Bottom - rect.Top);
  const int32_t flags = GetFieldFlags(AField);
  UnicodeString type;
  AField->LookupNameInheritable(u"FT", u"Parent", type);
  const auto sized = [height](double factor) {
    const double v = std::trunc(height * factor);
    // The comparison fails for NaN and for heights too large for an int32_t, and both give 0.
    return v < 2147483647.0 ? static_cast<int32_t>(v) : 0;
  };
  // A single-line text field 20 high gets size 15. Multi-line text, choice fields and push buttons
  // reach the end and give 0, because their height says little about the size of one line.
  if (type == u"Tx" && !(flags & kFieldMultiline)) return sized(0.75);
  // A radio button 20 high gets 5, while a button that is neither radio nor push button gets 15
  // from the next line.
  if (type == u"Btn" && (flags & kFieldRadio) && !(flags & kFieldPushButton)) return sized(0.25);
  if (type == u"Btn" && !(flags & kFieldRadio) && !(flags & kFieldPushButton)) return sized(0.75);
  return 0;
}

}  // namespace

void ParseDefaultAppeareance(TPdfDocument* ADocument, const RawByteString& DA, TDA_Params& Params) {
  // Clears results of an earlier call, so the Has flags tell what this string contains.
  Params = TDA_Params();
  // A null document is allowed here and gives the parser null managers.
  TPostScriptParser parser(ADocument ? ADocument->GetPdfObjectManager() : nullptr,
                           ADocument ? ADocument->GetPdfFontManager() : nullptr);
  TMemoryStream stream(DA);
  parser.LoadFromStream(stream);
  TPSObjectList& commands = parser.GetObjectList();
  // The commands are evaluated in order and each overwrites what an earlier one of its kind set,
  // so the last font and the last fill colour win. Grey, RGB and CMYK all end in the same
  // FontColor.
  for (int32_t i = 0; i < commands.GetCount(); ++i) {
    TPSObjectWrapper* command = commands.GetItem(i);
    switch (command->GetPostScriptType()) {
      case TPostScriptCommand::psFontNameSize: {
        auto* font = static_cast<TPSTextSetFont*>(command);
        RawByteString name = font->GetFontName();
        // The operand may carry the slash of a PDF name, whereas the font table holds names
        // without it.
        if (!name.empty() && name[0] == '/') name.erase(0, 1);
        Params.HasFont = true;
        Params.FontPsName = UTF8ToString(name);
        Params.FontSize = font->GetFontSize();
        break;
      }
      case TPostScriptCommand::psGrayFill: {
        const uint8_t grey = ColourByte(static_cast<TPSGrayFill*>(command)->GetGray());
        Params.HasColor = true;
        Params.FontColor = RgbColour(grey, grey, grey);
        break;
      }
      case TPostScriptCommand::psRgbColorFill: {
        auto* rgb = static_cast<TPSRGBCommand*>(command);
        Params.HasColor = true;
        Params.FontColor = RgbColour(ColourByte(rgb->GetRed()), ColourByte(rgb->GetGreen()), ColourByte(rgb->GetBlue()));
        break;
      }
      case TPostScriptCommand::psCmykColorFill: {
        auto* cmyk = static_cast<TPSCMYKCommand*>(command);
        TPsColor colour;
        colour.Cyan() = ColourByte(cmyk->GetCyan());
        colour.Magenta() = ColourByte(cmyk->GetMagenta());
        colour.Yellow() = ColourByte(cmyk->GetYellow());
        colour.Black() = ColourByte(cmyk->GetBlack());
        TPsColorSpaceDevCmyk space;
        Params.HasColor = true;
        // The four inks are converted to the RGB value that FontColor holds by the device colour
        // space and not by a formula of its own.
        Params.FontColor = space.RenderColor(colour);
        break;
      }
      case TPostScriptCommand::psTextMatrix: {
        auto* matrix = static_cast<TPSNumbersCommand*>(command);
        Params.HasTextMatrix = true;
        // The matrix operator has six operands, stored in the order of the string.
        for (int32_t k = 0; k < 6; ++k) Params.TextMatrix[static_cast<size_t>(k)] = matrix->GetValue(k);
        break;
      }
      default:
        break;
    }
  }
}

bool AssignDefaultAppeareance(TPdfDocument* ADocument, const RawByteString& DA, TPdfDictionary* AField,
                              TDefaultAppearance& Appearance) {
  UnicodeString fontName = u"Helvetica";
  TFontStyles style;
  TDA_Params params;
  ParseDefaultAppeareance(ADocument, DA, params);
  const double whole = std::trunc(params.FontSize);
  // Only whole sizes are kept: 9.7 becomes 9, and 0.5 becomes 0, which then counts as automatic.
  // NaN and values beyond the int32_t range also give 0.
  int32_t size = std::fabs(whole) < 2147483647.0 ? static_cast<int32_t>(whole) : 0;
  // Must be noted before the next lines replace the 0, as afterwards an automatic size looks like
  // a given one.
  Appearance.AutofontSize = size == 0;
  if (size == 0) size = AutomaticFieldFontSize(AField);
  // Last resort when neither the string nor the field's rectangle gives a size, for example for a
  // text field only 1 high, where 0.75 is cut to 0.
  if (size == 0) size = 10;
  for (const TStandardFont& font : kStandardFonts) {
    // A name outside the table leaves the Helvetica set above, without bold or italic.
    if (!SameTextIgnoringCase(params.FontPsName, font.ResourceName)) continue;
    fontName = font.FontName;
    if (font.Bold) style.Include(TFontStyle::fsBold);
    if (font.Italic) style.Include(TFontStyle::fsItalic);
    break;
  }
  Appearance.Fontname = fontName;
  Appearance.FontStlye = style;
  Appearance.FontSize = size;
  // Where the string sets no fill colour, this is the default value of TDA_Params.
  Appearance.FontColor = params.FontColor;
  return true;
}

int32_t GetFieldFlags(TPdfDictionary* AField) {
  int32_t flags = 0;
  // The flags may stand in an ancestor, so the lookup follows Parent. A null field and a missing
  // entry both read as no flags set.
  if (AField && AField->LookupIntegerInheritable(u"Ff", u"Parent", flags)) return flags;
  return 0;
}

}  // namespace vl
