// Finding, reordering and deleting the objects of a sheet drawing; their range maintenance and copies.
#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherRecordCaches.h"
#include "UEscherShapeRecords.h"
#include "UEscherSolverRecords.h"
#include "UExcelObjectList.h"
#include "UXlsTxo.h"
#include "UXlsEscher.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Marked noreturn, so callers can dereference straight after the check without a fallback return;
// ThrowException has to leave by throwing.
[[noreturn]] void RaiseIndexOutOfRange() { XlsMessages::ThrowException(XlsErr::xeInternalError); }

// Takes a non-null anchor. The result is null when the parent is missing or is some other kind of
// record, so callers test it before use.
TEscherSpContainerRecord* ContainerOf(const TEscherBaseClientAnchorRecord* anchor) {
  return dynamic_cast<TEscherSpContainerRecord*>(anchor->Get_Parent());
}

// The client data of the container itself, not a text box.
TEscherClientDataRecord* ClientDataOf(const TEscherContainerRecord* container) {
  // The null test sits in the loop condition, so a null container simply yields null. GetDwg and
  // ImageValuesOf rely on that and pass a failed cast straight in.
  for (int32_t i = 0; container && i < container->FRecords.Get_Count(); ++i)
    if (container->FRecords.Get_Item(i)->RecordType == TEscherClientDataRecord::Type)
      return static_cast<TEscherClientDataRecord*>(container->FRecords.Get_Item(i));
  return nullptr;
}

// The shape container of an object: a group's first child.
const TEscherSpContainerRecord* OwnShape(const TEscherRecord* root) {
  const auto* group = dynamic_cast<const TEscherSpgrContainerRecord*>(root);
  // An empty group is left as it is, and the cast below then turns it into null. Null input also
  // passes through both casts and comes back as null.
  if (group && group->FRecords.Get_Count() > 0) root = group->FRecords.Get_Item(0);
  return dynamic_cast<const TEscherSpContainerRecord*>(root);
}

// Accepts null so that it can be chained onto ClientDataOf; null here means either no client data
// or no object inside it.
TMsObj* ClientObj(const TEscherClientDataRecord* client) { return client ? client->Obj() : nullptr; }

}  // namespace

// Counts the cached options records, not top-level objects. Image indexes run over this list and
// object indexes over the visible anchors, so the two must not be mixed; ImageIndexToObjectIndex
// and ObjectIndexToImageIndex translate between them.
int32_t TDrawing::Get_DrawingCount() const { return dwg_cache_->OptCache ? dwg_cache_->OptCache->Get_Count() : 0; }

// The patriarch is the container whose record list holds the top-level objects. Callers that
// cannot work without one come through here and get a load error instead of a null pointer.
TEscherContainerRecord* TDrawing::RequirePatriarch() const {
  if (!dwg_cache_->Patriarch) XlsMessages::ThrowException(XlsErr::xeEscherLoad);
  return dwg_cache_->Patriarch;
}

// Goes from the visible anchor up to the record that stands for the whole object. For a grouped
// object that is the outer group, which is why deletion, copying and z-order work on roots and not
// on anchors.
TEscherRecord* TDrawing::RootOf(int32_t index) const {
  if (index < 0 || index >= Get_ObjectCount()) RaiseIndexOutOfRange();
  return dwg_cache_->AnchorCache->VisibleItem(index)->FindRoot();
}

// The record list owns its entries (CopyObjectsFrom hands it a unique_ptr), so treat the root
// pointer as dead after this call.
void TDrawing::RemoveRoot(TEscherRecord* root) { RequirePatriarch()->FRecords.Remove(root); }

// The patriarch is checked first, so a drawing without one raises a load error; a path that leads
// nowhere is left for the caller to detect as null.
TEscherContainerRecord* TDrawing::Navigate(int32_t index, const UnicodeString& path) const {
  RequirePatriarch();
  return TEscherContainerRecord::Navigate(dwg_cache_.get(), index, path);
}

// Has two distinct failures: an unresolved path throws, while a container that exists but carries
// no options record gives null. Callers have to handle the null.
TEscherOPTRecord* TDrawing::FindOpt(int32_t index, const UnicodeString& path) const {
  TEscherContainerRecord* container = Navigate(index, path);
  if (!container) XlsMessages::ThrowException(XlsErr::xeObjectPathNotFound, {path});
  // A group keeps its options in its first child, the group's own shape container, so the search
  // steps down one level before looking for the record.
  if (dynamic_cast<TEscherSpgrContainerRecord*>(container) && container->FRecords.Get_Count() > 0)
    container = dynamic_cast<TEscherContainerRecord*>(container->FRecords.Get_Item(0));
  return container ? container->FindRec<TEscherOPTRecord>() : nullptr;
}

// Reads the options from the container that holds the anchor, without resolving a path. A bad
// index throws; an anchor outside a shape container gives null.
TEscherOPTRecord* TDrawing::GetOPT(int32_t index) const {
  if (index < 0 || index >= Get_ObjectCount()) RaiseIndexOutOfRange();
  TEscherSpContainerRecord* container = ContainerOf(dwg_cache_->AnchorCache->VisibleItem(index));
  return container ? container->Opt : nullptr;
}

TEscherClientDataRecord* TDrawing::GetDwg(int32_t index) const {
  if (index < 0 || index >= Get_ObjectCount()) RaiseIndexOutOfRange();
  return ClientDataOf(ContainerOf(dwg_cache_->AnchorCache->VisibleItem(index)));
}

// An object without options is reported with an empty name, so the result alone does not tell it
// apart from an object that was never named.
UnicodeString TDrawing::ObjectName(int32_t index) const {
  const TEscherOPTRecord* options = GetOPT(index);
  return options ? options->Get_ShapeName() : UnicodeString();
}

// Takes the id from the options record and uses -1 for an object without one. FindShapeIdIndex
// compares against the id in the shape record instead.
int64_t TDrawing::ShapeId(int32_t index) const {
  const TEscherOPTRecord* options = GetOPT(index);
  return options ? options->ShapeId() : -1;
}

// Linear search over the visible objects that returns a zero-based index. Containers without a
// shape record are skipped.
int32_t TDrawing::FindShapeIdIndex(int64_t shape_id) const {
  for (int32_t i = 0; i < Get_ObjectCount(); ++i) {
    const TEscherSpContainerRecord* container = ContainerOf(dwg_cache_->AnchorCache->VisibleItem(i));
    // The shape's id is widened to 64 bits before comparing, so a negative or oversized argument
    // cannot match by truncation.
    if (container && container->SP && int64_t{container->SP->Get_ShapeId()} == shape_id) return i;
  }
  // The not-found value is -2, unlike the -1 of the index conversions below, so test for this
  // value or for a negative result.
  return -2;
}

// Climbs from the options record back to its shape container to reach the anchor. If the options,
// the container or an image anchor is missing, the caller gets a default anchor and no error; an
// unresolved path still throws, from FindOpt.
TClientAnchor TDrawing::GetObjectAnchor(int32_t index, const UnicodeString& path) const {
  const TEscherOPTRecord* options = FindOpt(index, path);
  const auto* container = options ? dynamic_cast<const TEscherSpContainerRecord*>(options->Get_Parent()) : nullptr;
  const auto* anchor =
      container ? dynamic_cast<const TEscherImageAnchorRecord*>(container->ClientAnchor) : nullptr;
  return anchor ? anchor->GetAnchor() : TClientAnchor::Create();
}

IShapePropertiesPtr TDrawing::GetObjectProperties(int32_t index, const UnicodeString& path, bool full) const {
  const TEscherContainerRecord* container = Navigate(index, path);
  if (!container) XlsMessages::ThrowException(XlsErr::xeObjectPathNotFound, {path});
  // Path steps are one-based for the object itself: index 2 with an empty path becomes "\3\". A
  // given path only gets its closing backslash, because FindProps appends child steps directly to
  // it.
  UnicodeString root = path.empty() ? u"\\" + IntToStr(int64_t{index} + 1) + u"\\" : path;
  if (root.back() != u'\\') root += u'\\';
  return FindProps(*container, root, full);
}

// Builds the property tree by recursion, one node for each container. The node is filled from
// whichever records are found, so a property whose record is absent keeps its default.
IShapePropertiesPtr TDrawing::FindProps(const TEscherContainerRecord& container, const UnicodeString& path,
                                        bool full) const {
  IShapePropertiesPtr properties = TShapeProperties_Create();
  properties->ObjectPathAbsolute = path;
  for (int32_t i = 0; i < container.FRecords.Get_Count(); ++i) {
    const TEscherRecord* record = container.FRecords.Get_Item(i);
    if (const auto* options = dynamic_cast<const TEscherOPTRecord*>(record)) {
      const auto* shape = dynamic_cast<const TEscherSpContainerRecord*>(&container);
      // Only a shape container has an anchor to read, and it is looked up when the options record
      // is met. A shape with options but without an image anchor gets the Null anchor, where
      // GetObjectAnchor would give the Create one.
      const auto* anchor = shape ? dynamic_cast<const TEscherImageAnchorRecord*>(shape->ClientAnchor) : nullptr;
      properties->Anchor = anchor ? anchor->GetAnchor() : TClientAnchor::Null();
      properties->ShapeName = options->Get_ShapeName();
      properties->Visible = options->Get_Visible();
      if (full) properties->ShapeOptions = options->ShapeOptions();
    } else if (const auto* sp = dynamic_cast<const TEscherSpRecord*>(record)) {
      properties->ShapeId = sp->Get_ShapeId();
      properties->ShapeType = sp->Instance();
      properties->FlipH = sp->Get_Flags() & ShapeFlags::FlipH;
      properties->FlipV = sp->Get_Flags() & ShapeFlags::FlipV;
    } else if (const auto* box = dynamic_cast<const TEscherClientTextBoxRecord*>(record)) {
      // Rotation comes from the text box's own client data; other kinds of content there are
      // ignored.
      if (const auto* txo = dynamic_cast<const TTXO*>(box->Get_ClientData())) properties->TextRotation = txo->Rotation;
    } else if (const auto* client = dynamic_cast<const TEscherClientDataRecord*>(record)) {
      if (const TMsObj* obj = client->Obj()) {
        properties->ObjectType = static_cast<TObjectType>(obj->Get_ObjType());
        properties->Print = obj->Get_IsPrintable();
        properties->IsActiveX = obj->Get_HasPictFormula();
        properties->IsInternal = obj->Get_IsAutoFilter() || obj->Get_ObjType() == 25;
      }
    } else if (const auto* child = dynamic_cast<const TEscherContainerRecord*>(record)) {
      // The child's step is its position among the container's records. Under "\3\", the record at
      // position 1 becomes "\3\1\". In a group, position 0 is the group's own shape container, so
      // it appears as a child too and the members start at 1.
      properties->AddChild(FindProps(*child, path + IntToStr(i) + u"\\", full));
    }
  }
  return properties;
}

// An object without an options record is silently left unnamed; no record is created for it.
void TDrawing::SetObjectName(int32_t index, const UnicodeString& path, const UnicodeString& name) {
  if (TEscherOPTRecord* options = FindOpt(index, path)) options->Set_ShapeName(name);
}

// Null when the drawing has no options cache. The index is passed on unchecked, so callers that
// need a range error compare with Get_DrawingCount first.
TEscherOPTRecord* TDrawing::GetBlip(int32_t image_index) const {
  return dwg_cache_->OptCache ? dwg_cache_->OptCache->Get_Item(image_index) : nullptr;
}

// Gathers a snapshot from three places: the anchor and the client object of the shape container,
// and the options record itself. It serves both sheet images and header pictures; a header anchor
// is not an image anchor, so those get the default anchor here.
TImagePropertiesValues TDrawing::ImageValuesOf(const TEscherOPTRecord& options) {
  const auto* container = dynamic_cast<const TEscherSpContainerRecord*>(options.Get_Parent());
  const auto* anchor = container ? dynamic_cast<const TEscherImageAnchorRecord*>(container->ClientAnchor) : nullptr;
  TImagePropertiesValues values;
  values.Anchor = anchor ? anchor->GetAnchor() : TClientAnchor::Create();
  values.FileName = options.Get_FileName();
  values.ShapeName = options.Get_ShapeName();
  values.CropArea = options.Get_CropArea();
  values.TransparentColor = options.Get_TransparentColor();
  values.Brightness = options.Get_Brightness();
  values.Contrast = options.Get_Contrast();
  values.Gamma = options.Get_Gamma();
  values.AltText = options.Get_AltText();
  values.PreferRelativeSize = options.Get_PreferRelativeSize();
  values.LockAspectRatio = options.Get_LockAspectRatio();
  values.BiLevel = options.Get_BiLevel();
  values.Grayscale = options.Get_Grayscale();
  // Without a client object the flags below keep the defaults of TImagePropertiesValues.
  // ClientDataOf also copes with a null container.
  if (const TMsObj* obj = ClientObj(ClientDataOf(container))) {
    values.Lock = obj->Get_IsLocked();
    values.Print = obj->Get_IsPrintable();
    values.Published = obj->Get_IsPublished();
    values.Disabled = obj->Get_IsDisabled();
    values.DefaultSize = obj->Get_IsDefaultSize();
    values.AutoFill = obj->Get_IsAutoFill();
    values.AutoLine = obj->Get_IsAutoLine();
    values.AutoPic = obj->Get_IsAutoPic();
  }
  return values;
}

IImagePropertiesPtr TDrawing::GetImageProperties(int32_t image_index) const {
  const TEscherOPTRecord* options = dwg_cache_->OptCache ? dwg_cache_->OptCache->Get_Item(image_index) : nullptr;
  if (!options) RaiseIndexOutOfRange();
  return TImageProperties_Create(ImageValuesOf(*options));
}

UnicodeString TDrawing::DrawingName(int32_t image_index) const {
  if (image_index < 0 || image_index >= Get_DrawingCount()) RaiseIndexOutOfRange();
  return GetBlip(image_index)->Get_ShapeName();
}

// Writes back just the anchor, the shape name and the alternative text. Changes to other fields,
// such as crop or brightness, are not applied by this method.
void TDrawing::SetImageProperties(int32_t image_index, const TImageProperties& properties, const IAnchorGrid* sheet) {
  TEscherOPTRecord* options = GetBlip(image_index);
  if (!options) RaiseIndexOutOfRange();
  options->SetAnchor(properties.Anchor, sheet);
  options->Set_ShapeName(properties.ShapeName);
  options->SetStringProperty(kOptAlternativeText, properties.AltText);
}

// The meaning of index depends on by_path: with a path it is an object index, without one it is an
// image index. Bad image indexes throw here, while FindOpt deals with bad paths and may return
// null.
TEscherOPTRecord* TDrawing::PictureOptions(int32_t index, const UnicodeString& path, bool by_path) const {
  if (by_path) return FindOpt(index, path);
  if (index < 0 || index >= Get_DrawingCount()) RaiseIndexOutOfRange();
  return GetBlip(index);
}

// The type stays Unrecognised when no options record is found, and the stream is then left
// untouched.
TXlsImgType TDrawing::GetDrawingFromStream(int32_t index, const UnicodeString& path, bool by_path,
                                           TStream& stream) const {
  TXlsImgType type = TXlsImgType::Unrecognised;
  if (const TEscherOPTRecord* options = PictureOptions(index, path, by_path)) options->GetImageFromStream(stream, type);
  return type;
}

TObjCellRange TDrawing::GetImageLink(int32_t index, const UnicodeString& path, const IDrawingWorkbook* workbook,
                                     bool by_path) const {
  const TEscherOPTRecord* options = PictureOptions(index, path, by_path);
  return options ? options->GetImageLink(workbook) : TObjCellRange();
}

// A path that resolves to nothing is ignored here, because OwnShape turns null into null; an image
// index out of range still throws. For a group, the picture goes to the group's own shape.
void TDrawing::AssignDrawing(int32_t index, const UnicodeString& path, bool by_path, const TBytes& data,
                             TXlsImgType type) {
  TEscherOPTRecord* options = nullptr;
  if (!by_path) options = PictureOptions(index, path, false);
  else if (const TEscherSpContainerRecord* shape = OwnShape(Navigate(index, path))) options = shape->Opt;
  if (options) ReplaceOrClear(*options, data, type);
}

// Empty data does not remove the picture: the blank one is put in its place and the record stays,
// so image indexes keep their meaning. The given type is ignored in that case, since the blank
// picture is a bitmap.
void TDrawing::ReplaceOrClear(TEscherOPTRecord& options, const TBytes& data, TXlsImgType type) const {
  if (data.empty()) options.ReplaceImg(blank_picture_, TXlsImgType::Bmp);
  else options.ReplaceImg(data, type);
}

void TDrawing::ClearImage(int32_t image_index) {
  TEscherOPTRecord* options = GetBlip(image_index);
  if (!options) RaiseIndexOutOfRange();
  ReplaceOrClear(*options, {}, TXlsImgType::Bmp);
}

// Header and footer pictures

UnicodeString TDrawing::HeaderOrFooterName(THeaderAndFooterKind kind, THeaderAndFooterPos place) {
  // The order of both tables must match the numeric values of the two enums, as these are used
  // directly as subscripts. Place 4 with kind 1 gives "CF" + "FIRST" = "CFFIRST"; kind 0 adds
  // nothing.
  static constexpr const char16_t* kPlaces[] = {u"LH", u"CH", u"RH", u"LF", u"CF", u"RF"};
  static constexpr const char16_t* kKinds[] = {u"", u"FIRST", u"EVEN"};
  const auto at = static_cast<size_t>(place);
  const auto which = static_cast<size_t>(kind);
  // The casts are to an unsigned type, so a negative enum value becomes huge and is caught by the
  // same upper-bound test.
  if (at >= std::size(kPlaces) || which >= std::size(kKinds)) XlsMessages::ThrowException(XlsErr::xeInternalError);
  return UnicodeString(kPlaces[at]) + kKinds[which];
}

// Header and footer pictures are found by shape name, not by index. Renaming such a shape would
// cut it off from its position.
TEscherOPTRecord* TDrawing::HeaderOrFooterOptions(THeaderAndFooterKind kind, THeaderAndFooterPos place) const {
  if (!dwg_cache_->OptCache || !dwg_cache_->NameCache) return nullptr;
  return dwg_cache_->NameCache->FindObj(HeaderOrFooterName(kind, place));
}

THeaderOrFooterAnchor TDrawing::HeaderAnchorOf(const TEscherOPTRecord& options) {
  const auto* container = dynamic_cast<const TEscherSpContainerRecord*>(options.Get_Parent());
  const auto* anchor = container ? dynamic_cast<const TEscherHeaderAnchorRecord*>(container->ClientAnchor) : nullptr;
  return anchor ? anchor->GetHeaderAnchor() : THeaderOrFooterAnchor();
}

// Returns null when that position has no picture. The common image values are assigned through the
// base class part, then the header anchor, which ImageValuesOf does not read, is added.
IHeaderOrFooterImagePropertiesPtr TDrawing::GetHeaderOrFooterImageProperties(THeaderAndFooterKind kind,
                                                                           THeaderAndFooterPos place) const {
  const TEscherOPTRecord* options = HeaderOrFooterOptions(kind, place);
  if (!options) return nullptr;
  auto properties = std::make_shared<THeaderOrFooterImageProperties>();
  static_cast<TImageProperties&>(*properties) = TImageProperties(ImageValuesOf(*options));
  properties->HeaderAnchor = HeaderAnchorOf(*options);
  return properties;
}

TXlsImgType TDrawing::GetDrawingFromStream(THeaderAndFooterKind kind, THeaderAndFooterPos place,
                                           TStream& stream) const {
  TXlsImgType type = TXlsImgType::Unrecognised;
  if (const TEscherOPTRecord* options = HeaderOrFooterOptions(kind, place)) options->GetImageFromStream(stream, type);
  return type;
}

void TDrawing::AssignHeaderOrFooterDrawing(THeaderAndFooterKind kind, THeaderAndFooterPos place,
                                           const THeaderOrFooterImageProperties& properties, TXlsImgType type,
                                           const TBytes& bytes) {
  TEscherOPTRecord* options = HeaderOrFooterOptions(kind, place);
  if (!options) {
    // The name is set on a clone because properties is const and belongs to the caller. It must be
    // the generated name, or later lookups through HeaderOrFooterOptions would not find the new
    // picture.
    auto named = std::static_pointer_cast<THeaderOrFooterImageProperties>(properties.Clone());
    named->ShapeName = HeaderOrFooterName(kind, place);
    AddImage(bytes, type, *named, nullptr, nullptr);
    return;
  }
  // An existing picture is changed in place: image data and header anchor are replaced, and the
  // other properties passed in are not applied.
  ReplaceOrClear(*options, bytes, type);
  auto* container = dynamic_cast<TEscherSpContainerRecord*>(options->Get_Parent());
  if (auto* anchor = container ? dynamic_cast<TEscherHeaderAnchorRecord*>(container->ClientAnchor) : nullptr)
    anchor->SetAnchor(properties.HeaderAnchor);
}

void TDrawing::DeleteHeaderOrFooterImage(THeaderAndFooterKind kind, THeaderAndFooterPos place) {
  if (TEscherOPTRecord* options = HeaderOrFooterOptions(kind, place))
    if (TEscherRecord* root = options->FindRoot()) RemoveRoot(root);
}

// The pointers are borrowed from the cache, in cache order, and must not be kept once pictures are
// deleted.
std::vector<const TEscherOPTRecord*> TDrawing::HeaderOrFooterPictures() const {
  std::vector<const TEscherOPTRecord*> pictures;
  const TEscherOPTCache* cache = dwg_cache_->OptCache.get();
  for (int32_t i = 0; cache && i < cache->Get_Count(); ++i) pictures.push_back(cache->Get_Item(i));
  return pictures;
}

// Decides by object type. Form controls qualify outright, a combo box unless it is a special
// dropdown, and a picture only when it is ActiveX or a camera object.
bool TDrawing::LegacyMustBeSaved(const TMsObj& obj) {
  switch (static_cast<TObjectType>(obj.Get_ObjType())) {
    case TObjectType::Button: case TObjectType::CheckBox: case TObjectType::OptionButton: case TObjectType::GroupBox:
    case TObjectType::Label: case TObjectType::Spinner: case TObjectType::ScrollBar: case TObjectType::ListBox:
      return true;
    case TObjectType::ComboBox: return !obj.Get_IsSpecialDropdown();
    case TObjectType::Picture: return obj.Get_IsActiveX() || obj.Get_IsCamera();
    default: return false;
  }
}

// Recurses through nested groups and stops at the first member that qualifies. A group holding
// nothing but its own shape container gives false, as does a shape without a client object.
bool TDrawing::LegacyMustBeSaved(const TEscherContainerRecord& container) const {
  // A group container is judged by its members after its own shape container.
  if (dynamic_cast<const TEscherSpgrContainerRecord*>(&container)) {
    for (int32_t i = 1; i < container.FRecords.Get_Count(); ++i)
      if (const auto* child = dynamic_cast<const TEscherContainerRecord*>(container.FRecords.Get_Item(i));
          child && LegacyMustBeSaved(*child))
        return true;
    return false;
  }
  const TMsObj* obj = ClientObj(ClientDataOf(&container));
  return obj && LegacyMustBeSaved(*obj);
}

bool TDrawing::Get_HasLegacy() const {
  for (int32_t i = 0; i < Get_ObjectCount(); ++i)
    if (const auto* root = dynamic_cast<const TEscherContainerRecord*>(RootOf(i)); root && LegacyMustBeSaved(*root))
      return true;
  return false;
}

// Comment anchors are skipped, here and in RestoreObjectCoords, so the two cover the same kind of
// objects. A drawing without a patriarch has nothing to save.
void TDrawing::SaveObjectCoords(const IAnchorGrid& sheet) {
  if (!dwg_cache_->Patriarch) return;
  for (int32_t i = Get_ObjectCount() - 1; i >= 0; --i)
    if (TEscherBaseClientAnchorRecord* anchor = dwg_cache_->AnchorCache->VisibleItem(i); !anchor->IsThisComment())
      anchor->SaveObjectCoords(&sheet);
}

void TDrawing::RestoreObjectCoords(const IAnchorGrid& sheet) {
  if (!dwg_cache_->Patriarch) return;
  for (int32_t i = Get_ObjectCount() - 1; i >= 0; --i)
    if (TEscherBaseClientAnchorRecord* anchor = dwg_cache_->AnchorCache->VisibleItem(i); !anchor->IsThisComment())
      anchor->RestoreObjectCoords(&sheet);
}

// Matches by root, so a picture inside a group maps to the index of the whole group. Gives -1 when
// there is no such object.
int32_t TDrawing::ImageIndexToObjectIndex(int32_t image_index) const {
  const TEscherOPTRecord* options = GetBlip(image_index);
  const TEscherRecord* root = options ? options->FindRoot() : nullptr;
  for (int32_t i = 0; root && i < Get_ObjectCount(); ++i)
    if (RootOf(i) == root) return i;
  return -1;
}

// The first options record under the object's root wins, so a group with several pictures yields
// the lowest image index. An invalid object index throws from RootOf, while an object without a
// picture gives -1.
int32_t TDrawing::ObjectIndexToImageIndex(int32_t index) const {
  const TEscherRecord* root = RootOf(index);
  for (int32_t i = 0; i < Get_DrawingCount(); ++i)
    if (GetBlip(i)->FindRoot() == root) return i;
  return -1;
}

// Z-order and deletion

void TDrawing::SwapObjects(int32_t a, int32_t b) {
  const int32_t count = Get_ObjectCount();
  if (a < 0 || b < 0 || a >= count || b >= count || a == b) return;
  TEscherContainerRecord* patriarch = RequirePatriarch();
  const int32_t at_a = patriarch->FRecords.IndexOf(RootOf(a)), at_b = patriarch->FRecords.IndexOf(RootOf(b));
  // The order is held twice, in the anchor cache and in the patriarch's record list. Both are
  // swapped together so that object indexes and the stored z-order stay in step.
  dwg_cache_->AnchorCache->Swap(a, b);
  if (at_a >= 0 && at_b >= 0) patriarch->FRecords.Swap(at_a, at_b);
}

// Moves by neighbouring swaps so that the others keep their relative order. With A B C D and index
// 3, the steps give A B D C, A D B C and D A B C; one swap of 3 and 0 would have left D B C A.
void TDrawing::SendToBack(int32_t index) {
  for (int32_t k = index; k > 0; --k) SwapObjects(k, k - 1);
}

// Mirror of SendToBack: the object climbs one place at a time to the last index. A negative index
// does nothing.
void TDrawing::BringToFront(int32_t index) {
  for (int32_t k = index; k >= 0 && k < Get_ObjectCount() - 1; ++k) SwapObjects(k, k + 1);
}

void TDrawing::DeleteObject(int32_t index) { RemoveRoot(RootOf(index)); }

// Removes the container from its direct parent, so a member can be taken out of a group while the
// rest of the group stays. A container without a parent is treated as an unresolved path.
void TDrawing::DeleteObject(int32_t index, const UnicodeString& path) {
  TEscherContainerRecord* container = Navigate(index, path);
  if (!container || !container->Get_Parent()) XlsMessages::ThrowException(XlsErr::xeObjectPathNotFound, {path});
  container->Get_Parent()->FRecords.Remove(container);
}

void TDrawing::DeleteImage(int32_t image_index) {
  if (!dwg_cache_->OptCache) return;
  if (TEscherRecord* root = dwg_cache_->OptCache->Get_Item(image_index)->FindRoot()) RemoveRoot(root);
}

// Range maintenance

void TDrawing::ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count,
                                  TSheetInfo& info) {
  if (container_ && dwg_cache_->AnchorCache)
    dwg_cache_->AnchorCache->ArrangeInsertRange(range, row_count, col_count, info, false);
  if (dwg_cache_->ObjCache) dwg_cache_->ObjCache->ArrangeInsertRange(range, row_count, col_count, info, false);
}

// Adjusts the client objects only. The anchors are moved one by one in MoveRange, so calling this
// alone leaves the shapes where they are.
void TDrawing::ArrangeMoveRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, TSheetInfo& info) {
  if (dwg_cache_->ObjCache) dwg_cache_->ObjCache->ArrangeMoveRange(range, dest_row, dest_col, info);
}

void TDrawing::ClearRange(const TXlsCellRange& range) {
  // Runs from the last index down, so a removal cannot shift the indexes still to be visited.
  for (int32_t i = Get_ObjectCount() - 1; i >= 0; --i)
    if (dwg_cache_->AnchorCache->VisibleItem(i)->AllowDelete(range.Top, range.Bottom, range.Left, range.Right))
      RemoveRoot(RootOf(i));
}

void TDrawing::DeleteRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, TSheetInfo& info) {
  // Objects must be cleared while the range still has its old coordinates; the negative insert
  // afterwards shifts what remains.
  ClearRange(range);
  ArrangeInsertRange(range, -row_count, -col_count, info);
}

void TDrawing::MoveRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, TSheetInfo& info) {
  // Offset takes the new top-left cell, not a distance. Moving rows 5 to 6 to row 10 gives a
  // destination of rows 10 to 11, while the anchors below are moved by 10 - 5 = 5 rows.
  const TXlsCellRange dest = range.Offset(dest_row, dest_col);
  for (int32_t i = Get_ObjectCount() - 1; i >= 0; --i) {
    TEscherBaseClientAnchorRecord* anchor = dwg_cache_->AnchorCache->VisibleItem(i);
    bool inside = false;
    // The destination test is made only for objects that are not moving. When source and
    // destination overlap, a moved object is thus not deleted for lying in the destination.
    if (anchor->AllowCopy(false, range.Top, range.Bottom, range.Left, range.Right, inside))
      anchor->ArrangeMoveRange(dest_row - range.Top, dest_col - range.Left, info);
    else if (anchor->AllowDelete(dest.Top, dest.Bottom, dest.Left, dest.Right))
      RemoveRoot(RootOf(i));
  }
  ArrangeMoveRange(range, dest_row, dest_col, info);
}

// Fills two results with different tests and orders: indexes gets the zero-based index of each
// copyable object, highest first, while objects gets one-based indexes with shape ids for those
// reported as inside, and is reversed at the end. InsertAndCopyRange depends on the descending
// order of indexes.
void TDrawing::GetObjectsInRange(bool include_fixed, const TXlsCellRange& range, std::vector<int32_t>& indexes,
                                 TExcelObjectList* objects) const {
  if (!dwg_cache_->AnchorCache) return;
  for (int32_t i = Get_ObjectCount() - 1; i >= 0; --i) {
    const TEscherBaseClientAnchorRecord* anchor = dwg_cache_->AnchorCache->VisibleItem(i);
    const TEscherSpContainerRecord* container = ContainerOf(anchor);
    if (!container || !container->SP) XlsMessages::ThrowException(XlsErr::xeInternalError);
    bool inside = false;
    if (anchor->AllowCopy(include_fixed, range.Top, range.Bottom, range.Left, range.Right, inside))
      indexes.push_back(i);
    if (inside && objects) objects->Add(i + 1, container->SP->Get_ShapeId());
  }
  if (objects) objects->Reverse();
}

void TDrawing::InsertAndCopyRange(bool include_fixed, const TXlsCellRange& source, int32_t dest_row, int32_t dest_col,
                                  int32_t row_copies, int32_t col_copies, TSheetInfo& info, int32_t insert_mode,
                                  TExcelObjectList* copies) {
  if (!container_ || !dwg_cache_->AnchorCache) return;
  // Inserting at or before the source pushes the source itself away, so its new place is worked
  // out first. With source rows 5 to 6, dest_row 2 and 3 copies, it moves by 3 * 2 = 6 to rows 11
  // to 12.
  TXlsCellRange shifted = source;
  if (source.Top >= dest_row) shifted = shifted.Offset(shifted.Top + row_copies * source.RowCount(), shifted.Left);
  if (source.Left >= dest_col) shifted = shifted.Offset(shifted.Top, shifted.Left + col_copies * source.ColCount());
  ArrangeInsertRange(source.OffsetForIns(dest_row, dest_col, insert_mode), row_copies, col_copies, info);
  // In these two modes the cells are inserted but no objects are copied.
  if (insert_mode == 2 || insert_mode == 3) return;
  std::vector<int32_t> collected;
  if (row_copies > 0 || col_copies > 0) GetObjectsInRange(include_fixed, shifted, collected, nullptr);
  // Indexes are turned into root pointers before the first copy, because copying adds objects and
  // the indexes could then refer to others.
  std::vector<TEscherRecord*> roots;
  for (const int32_t index : collected) roots.push_back(RootOf(index));
  TEscherSolverContainerRecord* solver = dynamic_cast<TEscherSolverContainerRecord*>(dwg_cache_->Solver);
  const auto copy_all = [&](int32_t copy, int32_t row_offset, int32_t col_offset) {
    // Raised once per copy, so the roots of one copy share a generation and the next copy gets its
    // own.
    info.IncCopiedGen();
    // The roots were collected from the highest index down; walking them backwards makes the
    // copies in the original z-order.
    for (auto at = roots.rbegin(); at != roots.rend(); ++at) {
      const TEscherSpContainerRecord* own = OwnShape((*at)->CopyDwg(row_offset, col_offset, info));
      if (copies && own && own->SP) copies->AddCopy(copy, own->SP->Get_ShapeId());
    }
    if (solver) solver->ArrangeCopyRange(dest_row - source.Top, dest_col - source.Left, info);
  };
  int32_t row = dest_row;
  // Offsets are measured from the shifted source. With the source now at row 11 and dest_row 2,
  // three two-row copies start at rows 2, 4 and 6, giving offsets of -9, -7 and -5.
  for (int32_t k = 0; k < row_copies; ++k, row += source.RowCount()) copy_all(k, row - shifted.Top, dest_col - source.Left);
  int32_t col = dest_col;
  for (int32_t k = 0; k < col_copies; ++k, col += source.ColCount()) copy_all(k, dest_row - source.Top, col - shifted.Left);
  dwg_cache_->ShapeCache->Sort();
}

// Copies

void TDrawing::CopyFrom(int32_t row_offset, int32_t col_offset, TSheetInfo& info, const TDrawing& source) {
  // The old content goes first, even when the source has no container; in that case the drawing
  // ends up empty apart from the header bytes copied below.
  Clear();
  if (source.container_) {
    if (!group_) XlsMessages::ThrowException(XlsErr::xeInternalError);  // DrawingGroup can't be null
    group_->EnsureDwgGroup();
    info.IncCopiedGen();
    std::unique_ptr<TEscherRecord> copy = TEscherRecord::Clone(source.container_.get(), row_offset, col_offset, info,
                                                               group_->GroupCache(), dwg_cache_.get());
    // The clone is registered in this drawing's caches while it is made, and container_ then takes
    // over its ownership.
    container_.reset(static_cast<TEscherContainerRecord*>(copy.release()));
    dwg_cache_->ShapeCache->Sort();
    auto* solver = dynamic_cast<TEscherSolverContainerRecord*>(dwg_cache_->Solver);
    if (const auto* source_solver = dynamic_cast<const TEscherSolverContainerRecord*>(source.dwg_cache_->Solver);
        solver && source_solver)
      solver->CheckMax(source_solver->Get_MaxRuleId());
  }
  // The smaller of the two sizes limits the copy, so neither buffer is overrun.
  std::copy_n(source.header_.begin(), std::min(header_.size(), source.header_.size()), header_.begin());
}

void TDrawing::CopyObjectsFrom(bool include_fixed, int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                               const TXlsCellRange& range, const TDrawing& source) {
  if (!source.dwg_cache_->AnchorCache || !source.container_) return;
  if (!group_) XlsMessages::ThrowException(XlsErr::xeInternalError);  // DrawingGroup can't be null
  group_->EnsureDwgGroup();
  // A target without a drawing gets a basic one first; otherwise there would be no patriarch to
  // attach the copies to.
  if (!container_ || !dwg_cache_->AnchorCache) CreateBasicDrawingInfo();
  TEscherContainerRecord* patriarch = RequirePatriarch();
  info.IncCopiedGen();
  // Collected first: the source may be this drawing.
  std::vector<const TEscherRecord*> roots;
  for (int32_t i = 0; i < source.Get_ObjectCount(); ++i) {
    const TEscherBaseClientAnchorRecord* anchor = source.dwg_cache_->AnchorCache->VisibleItem(i);
    bool inside = false;
    // Pointers are kept instead of indexes. Adding clones inside this loop would lengthen the list
    // being walked when source and target are the same drawing.
    if (anchor->AllowCopy(include_fixed, range.Top, range.Bottom, range.Left, range.Right, inside))
      roots.push_back(source.RootOf(i));
  }
  for (const TEscherRecord* root : roots) {
    std::unique_ptr<TEscherRecord> copy =
        TEscherRecord::Clone(root, row_offset, col_offset, info, group_->GroupCache(), dwg_cache_.get());
    // The parent is set before ownership passes to the list, as copy is empty after the move.
    copy->Set_Parent(patriarch);
    patriarch->FRecords.Add(std::move(copy));
  }
  // Sorted once after the whole batch, not after each clone.
  dwg_cache_->ShapeCache->Sort();
  if (auto* solver = dynamic_cast<TEscherSolverContainerRecord*>(dwg_cache_->Solver))
    solver->ArrangeCopyRange(row_offset, col_offset, info);
}

// Objects without a client object, or whose client object has no inner one, are skipped. The
// visitor therefore sees names from the remaining objects in cache order.
void TDrawing::VisitNames(const TObjNameVisitor& visitor) {
  const TEscherObjCache* objects = dwg_cache_->ObjCache.get();
  for (int32_t i = 0; objects && i < objects->Get_Count(); ++i) {
    const TMsObj* obj = objects->Get_Item(i)->Obj();
    if (obj && obj->Obj()) obj->Obj()->VisitNames(visitor);
  }
}

// Stops at the first object with an external reference; a drawing without an object cache has
// none.
bool TDrawing::HasExternRefs() const {
  const TEscherObjCache* objects = dwg_cache_->ObjCache.get();
  for (int32_t i = 0; objects && i < objects->Get_Count(); ++i)
    if (objects->Get_Item(i)->HasExternRefs()) return true;
  return false;
}

}  // namespace vl::xls
