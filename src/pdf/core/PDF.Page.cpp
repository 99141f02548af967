/*
 * Turns parsed page dictionaries into usable pages: it reads and stores boxes, rotation and user
 * unit, and builds resources and content on demand. The page dictionary holds the stored state,
 * while the resource object and the joined content stream are caches made from it by InitResources
 * and InitContent, dropped by Close and rebuilt by the next getter. Damaged boxes or rotation
 * values fall back to defaults instead of raising. Asking for resources or content can itself
 * change a page, because a page without them is given empty ones. Thumbnail, pagination and
 * annotation checks work on top of these parts.
 */
#include "pdf/core/PDF.Page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.ContentStreamInterface.h"
#include "pdf/core/PDF.ImageData.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"

namespace vl {

namespace {

// LimitExtent stretches or cuts a media box to these limits; a box outside them is not rejected.
constexpr double MinPageExtent = 3;
constexpr double MaxPageExtent = 14400;
constexpr double MinVisibleExtent = 1;
constexpr double MaxUserUnit = 75000;
// Concatenated page content stops growing here: a /Contents array may name one large stream many times.
constexpr int64_t MaxContentSize = int64_t{512} << 20;

// The type is checked before the cast, so a missing element or one that is not a number gives
// null. Resolving may still raise, which ReadBox catches.
TPdfNumber* ResolvedNumber(TPdfArray& array, int32_t index) {
  TPdfBaseObject* item = array.GetResolvedItem(index);
  return item && item->GetObjectType() == TPdfObjectType::otNumber ? static_cast<TPdfNumber*>(item) : nullptr;
}

// Four numbers as x1 y1 x2 y2, each pair put in ascending order.
bool ReadBoxNumbers(TPdfDictionary& page, std::u16string_view key, TBounds& box) {
  TPdfArray* array = page.LookupArray(key);
  if (!array || array->GetCount() != 4) return false;
  std::array<double, 4> v{};
  for (int32_t i = 0; i < 4; ++i) {
    TPdfNumber* number = ResolvedNumber(*array, i);
    if (!number || !std::isfinite(number->GetAsSingle())) return false;
    v[i] = number->GetAsSingle();
  }
  // The box is written only here, after all four numbers have passed, so on failure the caller
  // keeps the default it put in beforehand. An array of 612 792 0 0 is read as 0 0 612 792.
  box = TBounds(std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3]));
  return true;
}

// A box whose objects cannot be read counts as malformed.
bool ReadBox(TPdfDictionary& page, std::u16string_view key, TBounds& box) {
  try {
    return ReadBoxNumbers(page, key, box);
  } catch (const Exception&) {
    return false;
  }
}

// The lower edge stays fixed and only the upper one moves: 100 to 101 becomes 100 to 103, and 0 to
// 20000 becomes 0 to 14400.
void LimitExtent(double lower, double& upper) {
  if (upper - lower < MinPageExtent) upper = lower + MinPageExtent;
  if (upper - lower > MaxPageExtent) upper = lower + MaxPageExtent;
}

// The remainder in C++ keeps the sign of the angle, so negative results are lifted by one turn:
// -90 gives 270, 450 gives 90 and -360 gives 0.
int32_t NormalizedAngle(int32_t angle) {
  angle %= 360;
  return angle < 0 ? angle + 360 : angle;
}

// The size test must come first, since back() on an empty string is undefined.
bool EndsWithLineBreak(TMemoryStream& data) {
  if (data.GetSize() == 0) return false;
  const char last = data.Data().back();
  return last == '\n' || last == '\r';
}

}  // namespace

// ---- page node -------------------------------------------------------------------------------

TPdfDictPageNode::TPdfDictPageNode() : FProgress(std::make_shared<TPdfProgressObject>()) { DoInitialize(); }

// Defined here and not in the header, where the progress type is only declared.
TPdfDictPageNode::~TPdfDictPageNode() = default;

void TPdfDictPageNode::SetProgress(std::shared_ptr<IPdfProgress> Value) { FProgress = std::move(Value); }

TPdfBaseObject* TPdfDictPageNode::GetKid(int32_t AIndex) {
  TPdfArray* kids = LookupArray(u"Kids");
  if (!kids || AIndex < 0 || AIndex >= kids->GetCount()) return nullptr;
  return kids->GetResolvedItem(AIndex);
}

int32_t TPdfDictPageNode::GetKidCount() {
  TPdfArray* kids = LookupArray(u"Kids");
  return kids ? kids->GetCount() : 0;
}

double TPdfDictPageNode::GetUserUnit() {
  double value = 1;
  return LookupReal(u"UserUnit", value) ? value : 1.0;
}

std::unique_ptr<TPdfBaseObject> TPdfDictPageNode::DoGetClassInstance() { return std::make_unique<TPdfDictPageNode>(); }

// Parent and inherited rotation are members, not dictionary entries, so the base assignment does
// not carry them. A source that is a plain dictionary leaves both as they were.
void TPdfDictPageNode::DoAssign(TPdfBaseObject* source) {
  TPdfDictionary::DoAssign(source);
  if (auto* node = dynamic_cast<TPdfDictPageNode*>(source)) {
    FParentNode = node->FParentNode;
    FCurrentRotation = node->FCurrentRotation;
  }
}

// The position in this list is the property index used by the header's getters: GetPageCount asks
// for 3, which is "Count". Reordering the keys would silently redirect those getters.
UnicodeString TPdfDictPageNode::DoGetKeyString(int32_t index) {
  static constexpr std::array<const char16_t*, 6> keys{u"Group", u"Type", u"Kids", u"Count", u"Parent", u"UserUnit"};
  return index >= 0 && index < static_cast<int32_t>(keys.size()) ? keys[index] : u"";
}

// ---- page ------------------------------------------------------------------------------------

TPdfObjPageAttributes::TPdfObjPageAttributes(TPdfObjectManager* APdfObjectManager,
                                             std::shared_ptr<IFontManager> APdfFontManager)
    : FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(std::move(APdfFontManager)),
      FAnnotations(std::make_unique<TPdfAnnotations>(this)) {
  // While the base constructor runs, its virtual call reaches only the base version and marks the
  // object as a page node. This second call sets the page type.
  DoInitialize();
}

// The unique pointers to content, resources and annotations need complete types to be destroyed;
// the header only declares those types.
TPdfObjPageAttributes::~TPdfObjPageAttributes() = default;

// The content stream gets its copy first, because the last line moves the pointer away. A stream
// built later receives the progress object in InitContent.
void TPdfObjPageAttributes::SetProgress(std::shared_ptr<IPdfProgress> Value) {
  if (FContentStream) FContentStream->SetProgress(Value);
  TPdfDictPageNode::SetProgress(std::move(Value));
}

// The new page shares the object manager, font manager and progress object, but starts without
// built content or resources and without page event handlers.
std::unique_ptr<TPdfBaseObject> TPdfObjPageAttributes::DoGetClassInstance() {
  auto page = std::make_unique<TPdfObjPageAttributes>(FPdfObjectManager, FPdfFontManager);
  page->SetProgress(FProgress);
  return page;
}

UnicodeString TPdfObjPageAttributes::DoGetKeyString(int32_t index) {
  // Positions again serve as property indexes, for example 5 for "BleedBox" and 22 for "Group".
  // "Unused" holds place 14 so that "AA" stays at 15.
  static constexpr std::array<const char16_t*, 23> keys{
      u"Properties", u"Parent",  u"Resources",    u"MediaBox",      u"CropBox",        u"BleedBox",
      u"TrimBox",    u"ArtBox",  u"Contents",     u"Rotate",        u"Thumb",          u"B",
      u"Dur",        u"Trans",   u"Unused",       u"AA",            u"PieceInfo",      u"LastModified",
      u"StructParents", u"ID",   u"PZ",           u"SeparationInfo", u"Group"};
  return index >= 0 && index < static_cast<int32_t>(keys.size()) ? keys[index] : u"";
}

// The default is set before reading, so a missing or malformed entry leaves 612 by 792. The limits
// are then applied to whichever box resulted.
void TPdfObjPageAttributes::GetMediaBox(TBounds& ABox) {
  ABox = TBounds(0, 0, 612, 792);
  ReadBox(*this, u"MediaBox", ABox);
  LimitExtent(ABox.Left, ABox.Right);
  LimitExtent(ABox.Top, ABox.Bottom);
}

void TPdfObjPageAttributes::GetCropBox(TBounds& ABox) {
  TBounds crop(0, 0, 0, 0);
  ReadBox(*this, u"CropBox", crop);
  GetMediaBox(ABox);
  // A crop box that is missing, malformed or all zeros ends here, with the media box already in
  // the result.
  const bool unset = std::fabs(crop.Left) < 0.01 && std::fabs(crop.Top) < 0.01 && std::fabs(crop.Right) < 0.01 &&
                     std::fabs(crop.Bottom) < 0.01;
  if (unset) return;
  // The crop box is cut to the media box. With a media box of 0 0 612 792, a crop box of -10 -10
  // 300 400 becomes 0 0 300 400, while 700 0 800 100 gives a width of 612 - 700 = -88 and is
  // dropped.
  const TBounds inside(std::max(crop.Left, ABox.Left), std::max(crop.Top, ABox.Top), std::min(crop.Right, ABox.Right),
                       std::min(crop.Bottom, ABox.Bottom));
  // A crop box that leaves less than one unit of the media box shows nothing: the media box stands.
  if (inside.Right - inside.Left >= MinVisibleExtent && inside.Bottom - inside.Top >= MinVisibleExtent) ABox = inside;
}

namespace {

// The order left, top, right, bottom matches the x1 y1 x2 y2 order that ReadBoxNumbers expects.
// Values are narrowed to float.
void StoreBox(TPdfArray& array, const TBounds& box) {
  array.AddNumber(static_cast<float>(box.Left));
  array.AddNumber(static_cast<float>(box.Top));
  array.AddNumber(static_cast<float>(box.Right));
  array.AddNumber(static_cast<float>(box.Bottom));
}

}  // namespace

// A four-element array keeps its object; its elements are replaced by the new numbers.
void TPdfObjPageAttributes::SetMediaBox(const TBounds& ABox) {
  TPdfArray* array = LookupArray(u"MediaBox");
  if (!array || array->GetCount() != 4) {
    auto fresh = std::make_unique<TPdfArray>();
    // The plain pointer is taken before ownership moves into the dictionary, so the array can
    // still be filled below.
    array = fresh.get();
    Add(u"MediaBox", std::move(fresh));
  }
  array->Clear();
  StoreBox(*array, ABox);
  array->SetModified(true);
}

// An existing array is reused whatever its length, since it is emptied first. The box is stored as
// given; clipping to the media box happens in GetCropBox.
void TPdfObjPageAttributes::SetCropBox(const TBounds& ABox) {
  TPdfArray* array = LookupArray(u"CropBox");
  if (!array) {
    auto fresh = std::make_unique<TPdfArray>();
    array = fresh.get();
    Add(u"CropBox", std::move(fresh));
  }
  array->Clear();
  StoreBox(*array, ABox);
  array->SetModified(true);
}

namespace {

double TinyAsZero(double value) { return std::fabs(value) < 0.000001 ? 0 : value; }

}  // namespace

// Top holds the lower y and Bottom the upper one, so the height is Bottom minus Top. A 612 by 792
// page turned by 90 has a width of 792; angles other than 90 and 270 count as unturned.
double TPdfObjPageAttributes::GetPageWidth(bool AUseCropBox) {
  TBounds box;
  AUseCropBox ? GetCropBox(box) : GetMediaBox(box);
  const int32_t rotation = getPageRotate();
  const bool turned = rotation == 90 || rotation == 270;
  return TinyAsZero(turned ? box.Bottom - box.Top : box.Right - box.Left);
}

double TPdfObjPageAttributes::GetPageHeight(bool AUseCropBox) {
  TBounds box;
  AUseCropBox ? GetCropBox(box) : GetMediaBox(box);
  const int32_t rotation = getPageRotate();
  const bool turned = rotation == 90 || rotation == 270;
  return TinyAsZero(turned ? box.Right - box.Left : box.Bottom - box.Top);
}

// The page's own entry wins over the inherited rotation, which also serves when the entry cannot
// be read. The result is not rounded to quarter turns: a stored 45 is returned as 45.
int32_t TPdfObjPageAttributes::getPageRotate() {
  int32_t own = 0;
  bool found = false;
  try {
    found = LookupInteger(u"Rotate", own);
  } catch (const Exception&) {
    found = false;
  }
  return NormalizedAngle(found ? own : GetCurrentRotation());
}

void TPdfObjPageAttributes::SetPageRotate(int32_t AAngle) {
  // Normalizing comes before the test for quarter turns, so -90 is kept as 270 and 450 as 90,
  // while 45 becomes 0.
  int32_t angle = NormalizedAngle(AAngle);
  if (angle != 90 && angle != 180 && angle != 270) angle = 0;
  TPdfBaseObject* current = LookupAndResolve(u"Rotate");
  if (current && current->GetObjectType() == TPdfObjectType::otNumber) {
    auto* number = static_cast<TPdfNumber*>(current);
    // An unchanged angle returns before the thumbnail is deleted and before anything is marked
    // modified.
    if (number->GetAsInteger() == angle) return;
    number->SetAsInteger(angle);
    number->SetModified(true);
  } else if (angle == 0) {
    return;
  } else {
    AddInteger(u"Rotate", angle);
  }
  DeleteKey(u"Thumb");
  SetModified(true);
  if (FPdfObjectManager) FPdfObjectManager->SetModified();
}

void TPdfObjPageAttributes::SetUserUnit(double Value) {
  // Written as a negated comparison so that NaN also becomes 1. 0.5 gives 1 and 100000 gives
  // 75000.
  if (!(Value >= 1)) Value = 1;
  if (Value > MaxUserUnit) Value = MaxUserUnit;
  AddNumber(u"UserUnit", Value);
}

// ---- resources and content -------------------------------------------------------------------

void TPdfObjPageAttributes::InitResources() {
  if (FResources) return;
  FResources = std::make_unique<TPdfObjResourceDictionary>(FPdfObjectManager, FPdfFontManager);
  // The search climbs through "Parent", so a page may use resources of a node above it. They are
  // assigned to the page's own resource object.
  if (TPdfDictionary* found = LookupDictionaryInheritable(u"Resources", u"Parent")) {
    FResources->Assign(found);
    return;
  }
  // Nothing was found on the page or above it: the page gets an empty dictionary and counts as
  // modified, even if the caller only wanted to read.
  AddDictionary(u"Resources");
  SetModified(true);
}

TPdfObjResourceDictionary* TPdfObjPageAttributes::GetResources() {
  InitResources();
  return FResources.get();
}

TPdfFonts* TPdfObjPageAttributes::GetFonts() {
  TPdfObjResourceDictionary* resources = GetResources();
  return resources ? resources->GetFonts() : nullptr;
}

// Does nothing while a stream is held, so code that replaces "Contents" must reset FContentStream
// first, as InitEmptyPage does.
void TPdfObjPageAttributes::InitContent(bool /*AForce*/) {
  if (FContentStream) return;
  std::unique_ptr<TPdfCustomContentStream> content = CreateContentStream(FPdfObjectManager, FPdfFontManager);
  content->SetProgress(FProgress);
  std::unique_ptr<TPdfStream> source = ContentsCopy();
  // There is no source when "Contents" is neither a stream nor an array, or when it is absent and
  // there is no object manager; the content then stays as created.
  if (source) content->Assign(source.get());
  // Stored last, so an exception while copying leaves no half-filled stream behind and the next
  // request starts again.
  FContentStream = std::move(content);
}

// A private copy of the page's content: the stream, the parts of an array joined, or a new empty
// stream stored on a page that has none.
std::unique_ptr<TPdfStream> TPdfObjPageAttributes::ContentsCopy() {
  TPdfBaseObject* stored = LookupAndResolve(u"Contents");
  if (!stored) return NewContentsStream();
  // Working on a clone keeps later changes to the content away from the stored object.
  std::unique_ptr<TPdfBaseObject> contents = stored->Clone();
  if (contents->GetObjectType() == TPdfObjectType::otStream)
    return std::unique_ptr<TPdfStream>(static_cast<TPdfStream*>(contents.release()));
  if (contents->GetObjectType() == TPdfObjectType::otArray) return ConcatenatedContents(static_cast<TPdfArray&>(*contents));
  return nullptr;
}

std::unique_ptr<TPdfStream> TPdfObjPageAttributes::NewContentsStream() {
  if (!FPdfObjectManager) return nullptr;
  auto stream = std::make_unique<TPdfStream>();
  stream->GetFilterList()->Add(TStreamFilter::sfFlate);
  // The pointer is kept because release() gives the stream to the object manager. The page stores
  // a reference to it, and the caller receives a separate clone that it owns.
  TPdfStream* stored = stream.get();
  Add(u"Contents", FPdfObjectManager->AddObjectRef(stream.release()));
  SetModified(true);
  return std::unique_ptr<TPdfStream>(static_cast<TPdfStream*>(stored->Clone().release()));
}

std::unique_ptr<TPdfStream> TPdfObjPageAttributes::ConcatenatedContents(TPdfArray& AParts) {
  auto joined = std::make_unique<TPdfStream>();
  TMemoryStream& out = *joined->GetDecodedStream();
  const int32_t count = AParts.GetCount();
  for (int32_t i = 0; i < count && out.GetSize() < MaxContentSize; ++i) {
    TPdfBaseObject* part = AParts.GetResolvedItem(i);
    // Parts that are missing or are not streams are skipped, and the rest are still joined.
    if (!part || part->GetObjectType() != TPdfObjectType::otStream) continue;
    TMemoryStream* data = nullptr;
    try {
      data = static_cast<TPdfStream*>(part)->GetDecodedStream();
    } catch (const Exception&) {
      // A damaged part keeps what could be decoded of it.
      data = static_cast<TPdfStream*>(part)->GetDecodedStream();
    }
    if (!data) continue;
    // The part that reaches the limit is cut to the room left, and the loop condition then ends
    // the joining.
    const int64_t room = MaxContentSize - out.GetSize();
    out.Data().append(data->Data(), 0, static_cast<size_t>(std::min<int64_t>(data->GetSize(), room)));
    // Without a separator the last token of one part could run into the first of the next: "q" and
    // "BT" would read as "qBT". The last array element gets none.
    if (i < count - 1 && !EndsWithLineBreak(*data)) out.Data().push_back('\n');
  }
  joined->SetDecoded(true);
  return joined;
}

TPdfCustomContentStream* TPdfObjPageAttributes::GetPdfContentStream() {
  InitContent();
  return FContentStream.get();
}

// Needs no null check, because InitContent either stores a stream or raises.
TMemoryStream* TPdfObjPageAttributes::GetContentStream() { return GetPdfContentStream()->GetDecodedStream(); }

// Counts decoded bytes, so content made only of white space is not empty. On a page without
// "Contents" the question itself stores a new empty stream, provided there is an object manager.
bool TPdfObjPageAttributes::GetIsPageEmty() { return GetContentStream()->GetSize() == 0; }

void TPdfObjPageAttributes::InitEmptyPage(int32_t AWidth, int32_t AHeight) {
  if (!ContainsKey(u"Type")) AddName(u"Type", u"Page");
  auto media = std::make_unique<TPdfArray>();
  for (int32_t value : {0, 0, AWidth, AHeight}) media->AddInteger(value);
  Add(u"MediaBox", std::move(media));
  // An explicit 0 is needed, since without an own entry getPageRotate would return the inherited
  // rotation.
  AddInteger(u"Rotate", 0);
  // Both the held stream and the key must go before InitContent: with the stream still held it
  // would return at once, and with the key present it would copy the old content.
  FContentStream.reset();
  DeleteKey(u"Contents");
  InitContent();
  auto resources = std::make_unique<TPdfObjResourceDictionary>(FPdfObjectManager, FPdfFontManager);
  auto procSet = std::make_unique<TPdfArray>();
  procSet->AddName(u"PDF");
  resources->Add(u"ProcSet", std::move(procSet));
  resources->AddDictionary(u"Font");
  // Requires an object manager, unlike the content step above, which copes without one.
  Add(u"Resources", FPdfObjectManager->AddObjectRef(resources.release()));
  // Drops resources built from the old dictionary, so that the next request reads the new one.
  FResources.reset();
  SetModified(true);
}

void TPdfObjPageAttributes::ClearContent() {
  if (FContentStream) FContentStream->ClearContent();
  FContentStream.reset();
}

// The action is only reported to the handler, not carried out here. Without an "AA" entry for the
// key, or without a handler, nothing happens.
void TPdfObjPageAttributes::RunPageAction(const char16_t* AKey, const TPageActionEvent& AEvent) {
  TPdfDictionary* actions = LookupDictionary(u"AA");
  TPdfDictionary* action = actions ? actions->LookupDictionary(AKey) : nullptr;
  if (action && AEvent) AEvent(this, action);
}

void TPdfObjPageAttributes::Open() {
  // The flag stays set after Close, so opening again only runs the action; content and resources
  // are then rebuilt by their getters when asked for.
  if (!FInitialized) {
    InitResources();
    InitContent();
    FInitialized = true;
  }
  RunPageAction(u"O", FOnOpenPageAction);
}

void TPdfObjPageAttributes::Close() {
  FContentStream.reset();
  FResources.reset();
  // Runs after the caches are freed, so a handler that asks for content or resources has them
  // built anew.
  RunPageAction(u"C", FOnClosePageAction);
}

// ---- annotations and tests -------------------------------------------------------------------

int32_t TPdfObjPageAttributes::AnnotationCount() { return FAnnotations->GetCount(); }

// Reads the stored dictionary directly, so counting fonts neither builds the resource object nor
// adds an empty "Resources" entry.
int32_t TPdfObjPageAttributes::FontCount() {
  TPdfDictionary* resources = LookupDictionary(u"Resources");
  TPdfDictionary* fonts = resources ? resources->LookupDictionary(u"Font") : nullptr;
  return fonts ? fonts->GetCount() : 0;
}

void TPdfObjPageAttributes::EmbedThumbnail(const TPdfImageData& AImageData) {
  if (LookupAndResolve(u"Thumb") || !FPdfObjectManager) return;
  auto* thumbnail = new TPdfStream();
  AImageData.StoreEncoded(*thumbnail);
  // The object manager receives the new stream and the page keeps only a reference to it.
  Add(u"Thumb", FPdfObjectManager->AddObjectRef(thumbnail));
  SetModified(true);
  FPdfObjectManager->SetModified();
}

void TPdfObjPageAttributes::RemoveThumbnail() {
  // Leaving early keeps a page without a thumbnail from being marked modified.
  if (!ContainsKey(u"Thumb")) return;
  DeleteKey(u"Thumb");
  SetModified(true);
  if (FPdfObjectManager) FPdfObjectManager->SetModified();
}

// An annotation of that subtype with a "Rect" and not marked removed.
bool TPdfObjPageAttributes::IsLiveAnnotation(int32_t AIndex, const UnicodeString& ASubtype) {
  TPdfDictionary* annotation = FAnnotations->GetAnnotationDict(AIndex);
  if (!annotation) return false;
  UnicodeString subtype;
  // The spelling "SubType" is tried only when "Subtype" gives no name. The comparison below is
  // exact, including case.
  if (!annotation->LookupName(u"Subtype", subtype)) annotation->LookupName(u"SubType", subtype);
  bool removed = false;
  annotation->LookupBoolean(u"removed", removed);
  return subtype == ASubtype && annotation->ContainsKey(u"Rect") && !removed;
}

namespace {

// "PieceInfo" / "ADBE_CompoundType" / "Private" of an XObject's dictionary.
UnicodeString CompoundType(TPdfReference* AReference) {
  // The dictionary is owned by this function, and the two pointers below point into it. The result
  // is therefore returned as a string and not as a pointer.
  std::unique_ptr<TPdfDictionary> dictionary = AReference ? AReference->ResolveStreamDictionary() : nullptr;
  TPdfDictionary* pieceInfo = dictionary ? dictionary->LookupDictionary(u"PieceInfo") : nullptr;
  TPdfDictionary* compound = pieceInfo ? pieceInfo->LookupDictionary(u"ADBE_CompoundType") : nullptr;
  return compound ? compound->LookupNameDef(u"Private", u"") : UnicodeString();
}

bool IsPagination(const UnicodeString& AType, const UnicodeString* ADescription) {
  // An XObject without the mark must not match, even when the description asked for is itself
  // empty.
  if (AType.empty()) return false;
  if (ADescription) return SameText(AType, *ADescription);
  return SameText(AType, u"Header") || SameText(AType, u"Footer") || SameText(AType, u"Watermark");
}

}  // namespace

bool TPdfObjPageAttributes::HasPaginations(const UnicodeString* ADescription) {
  TPdfObjResourceDictionary* resources = GetResources();
  TPdfDictionary* xobjects = resources ? resources->LookupDictionary(u"XObject") : nullptr;
  if (xobjects)
    for (const auto& [name, value] : xobjects->GetDictionary()) {
      // Only referenced XObjects are looked into; a direct value gives null, which CompoundType
      // turns into an empty type.
      auto* reference = value->GetObjectType() == TPdfObjectType::otReference
                            ? static_cast<TPdfReference*>(value.get())
                            : nullptr;
      if (IsPagination(CompoundType(reference), ADescription)) return true;
    }
  // The content is requested only when no XObject matched, which spares decoding it on pages
  // already recognized by their resources.
  TPdfCustomContentStream* content = GetPdfContentStream();
  if (!content) return false;
  if (ADescription) return content->HasMarkedContentSequence(u"Artifact", u"Pagination", *ADescription);
  for (const char16_t* subtype : {u"Header", u"Footer", u"Watermark"})
    if (content->HasMarkedContentSequence(u"Artifact", u"Pagination", subtype)) return true;
  return false;
}

bool TPdfObjPageAttributes::HasRedaction() {
  for (int32_t i = 0; i < FAnnotations->GetCount(); ++i)
    if (IsLiveAnnotation(i, u"Redact")) return true;
  return false;
}

// Goes from the last annotation to the first, because a removal shifts those behind it: going
// upwards, removing 1 would move 2 to 1 and skip it. Only removals that succeed are counted.
int32_t TPdfObjPageAttributes::DeleteTextCommentAnnotations() {
  int32_t removed = 0;
  for (int32_t i = FAnnotations->GetCount() - 1; i >= 0; --i)
    if (IsLiveAnnotation(i, u"Text") && FAnnotations->RemoveAnnotation(i)) ++removed;
  return removed;
}

}  // namespace vl
