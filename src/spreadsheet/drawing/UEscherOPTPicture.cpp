// What the rest of the system asks a shape's options record beyond its options: its pictures in the
// blip store, the records of its shape container, its anchor (also inside groups), its hyperlink and
// the DrawingML values kept for the XLSX writer.
#include "KV_SysExceptions.h"
#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "UEscherXlsxShapeRecord.h"
#include "UXlsBlipStore.h"
#include "UXlsTxo.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// A shape's options are connected here to the records around them. Pictures go into the drawing
// group's blip store, and the options that show them hold counted references to its entries. The
// object, text, shape type and anchor are found through the parent shape container, and without
// one the answer is null or a default. Anchors inside groups depend on bounds that the caller
// carries from the group's own shape to its members. Hyperlinks and body properties are kept as
// DrawingML values and also written as options.
constexpr TShapeOption kPictureBlip = 0x0104;

[[noreturn]] void RaiseProcess() { XlsMessages::ThrowException(XlsErr::xeEscherProcess); }

// Throws instead of returning null, and AddImg calls it before converting the picture, so a
// missing store fails with nothing added.
TEscherBStoreRecord& StoreOf(TEscherDwgGroupCache* group_cache) {
  if (!group_cache || !group_cache->BStore) throw EAssertionFailed(u"BStore can't be null");
  return *group_cache->BStore;
}

// Null for a record without a parent as well as for one whose parent is another kind of container.
const TEscherSpContainerRecord* ContainerOf(const TEscherRecord& record) {
  return dynamic_cast<const TEscherSpContainerRecord*>(record.Get_Parent());
}

}  // namespace

// Picture records

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::FromPictureTemplate(
    bool activex, const TBytes& picture, TXlsImgType kind, const TImageProperties& properties,
    TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache,
    const UnicodeString& shape_name) {
  // The option stores a position counted from 1, while AddImg returns an index counted from 0.
  const auto position = static_cast<uint32_t>(AddImg(group_cache, dwg_cache, picture, kind) + 1);
  // The 0x4000 bit marks the option's value as a reference to a blip, giving 0x4104.
  constexpr int32_t blip = kPictureBlip | 0x4000;
  std::unique_ptr<TEscherOPTRecord> record =
      activex ? FromTemplate({{191, 0x00080008}, {blip, position}, {267, 1}, {385, 0x08000009}, {387, 0x08000009},
                              {511, 0x00080000}},
                             group_cache, dwg_cache, parent)
              : FromTemplate({{blip, position}, {447, 0x00010000}, {959, 0x00080000}}, group_cache, dwg_cache, parent);
  record->picture_default_ = true;
  record->Set_FileName(properties.FileName);
  record->Set_ShapeName(shape_name);
  record->Set_TransparentColor(properties.TransparentColor);
  record->Set_Brightness(properties.Brightness);
  record->Set_Contrast(properties.Contrast);
  record->Set_Gamma(properties.Gamma);
  // These four are written just where they depart from the default: the first two are on by
  // default, the last two off.
  if (!properties.PreferRelativeSize) record->Set_PreferRelativeSize(false);
  if (!properties.LockAspectRatio) record->Set_LockAspectRatio(false);
  if (properties.BiLevel) record->Set_BiLevel(true);
  if (properties.Grayscale) record->Set_Grayscale(true);
  record->Set_CropArea(properties.Get_CropArea());
  return record;
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataImg(
    const TBytes& picture, TXlsImgType kind, const TImageProperties& properties, TEscherContainerRecord* parent,
    TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache, const UnicodeString& shape_name) {
  return FromPictureTemplate(false, picture, kind, properties, parent, dwg_cache, group_cache, shape_name);
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateFromDataActiveX(
    const TBytes& picture, TXlsImgType kind, const TImageProperties& properties, TEscherContainerRecord* parent,
    TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache, const UnicodeString& shape_name) {
  return FromPictureTemplate(true, picture, kind, properties, parent, dwg_cache, group_cache, shape_name);
}

// Pictures

int32_t TEscherOPTRecord::AddImg(TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache, const TBytes& picture,
                                 TXlsImgType kind) {
  TEscherBStoreRecord& store = StoreOf(group_cache);
  TEscherBSERecord* entry = store.AddEntry(EscherGraphToBSE::Convert(picture, kind, group_cache, dwg_cache));
  // The index is looked up from the entry the store returned, with no assumption that it was
  // appended last.
  return store.FRecords.IndexOf(entry);
}

void TEscherOPTRecord::ReplaceImg(const TBytes& picture, TXlsImgType kind) {
  if (blip_options_.empty()) RaiseProcess();  // before the store takes the picture
  TEscherBStoreRecord& store = StoreOf(group_cache_);
  // AddImg leaves one reference with the caller. It keeps the entry alive until ChangeRef has
  // given the options their own.
  auto* entry = static_cast<TEscherBSERecord*>(store.FRecords.Get_Item(AddImg(group_cache_, dwg_cache_, picture, kind)));
  ChangeRef(entry);
  entry->Release();  // the reference AddImg took; the options hold their own
}

// Points every blip option at the same entry, with one reference for each option.
void TEscherOPTRecord::ChangeRef(TEscherBSERecord* entry) {
  if (blip_options_.empty()) RaiseProcess();
  for (TShapeOption option : blip_options_) {
    TEscherBSERecord* old = properties_.at(option).Get_AsBSE();
    // An option already on this entry has its reference, so the counts must not change.
    if (old == entry) continue;
    // The new reference is taken first and the old one released last, once the map no longer
    // points at an entry that the release may free.
    entry->AddRef();
    properties_[option] = TEscherSubRecordValue::Create(entry);
    old->Release();
  }
}

// None gives null, but several blips raise an error because the callers could not tell which is
// meant.
TEscherBSERecord* TEscherOPTRecord::SingleBlip() const {
  if (blip_options_.size() > 1) RaiseProcess();
  return blip_options_.empty() ? nullptr : properties_.at(blip_options_.front()).Get_AsBSE();
}

int32_t TEscherOPTRecord::BStorePos() const {
  TEscherBSERecord* entry = SingleBlip();
  return entry ? entry->Position : -1;
}

TXlsImgType TEscherOPTRecord::ImageType() const {
  TEscherBSERecord* entry = SingleBlip();
  return entry ? entry->ImageType() : TXlsImgType::Unrecognised;
}

void TEscherOPTRecord::GetImageFromStream(TStream& stream, TXlsImgType& kind) const {
  // With no blip the stream and kind are left untouched.
  if (TEscherBSERecord* entry = SingleBlip()) entry->SaveGraphicToStream(&stream, kind);
}

// The records of the shape container

TMsObj* TEscherOPTRecord::GetObj() const {
  const TEscherSpContainerRecord* container = ContainerOf(*this);
  if (!container) return nullptr;
  for (int32_t i = 0; i < container->FRecords.Get_Count(); ++i) {
    auto* client = dynamic_cast<TEscherClientDataRecord*>(container->FRecords.Get_Item(i));
    // A text box record also passes the cast to client data, so it has to be excluded or its data
    // could be taken for the shape's object.
    if (client && !dynamic_cast<TEscherClientTextBoxRecord*>(client)) return client->Obj();
  }
  return nullptr;
}

TTXO* TEscherOPTRecord::GetTXO() const {
  const TEscherSpContainerRecord* container = ContainerOf(*this);
  const auto* text_box = container ? container->FindRec<TEscherClientTextBoxRecord>() : nullptr;
  // Null also when the text box holds client data of another kind.
  return text_box ? dynamic_cast<TTXO*>(text_box->Get_ClientData()) : nullptr;
}

TShapeType TEscherOPTRecord::Get_ShapeType() const {
  const TEscherSpContainerRecord* container = ContainerOf(*this);
  return container && container->SP ? container->SP->Get_ShapeType() : kShapeNil;
}

bool TEscherOPTRecord::Get_IsActiveX() const {
  const TMsObj* obj = GetObj();
  return obj && obj->Get_IsActiveX();
}

bool TEscherOPTRecord::Get_IsActiveXOrFormControl() const {
  const TMsObj* obj = GetObj();
  return obj && obj->Get_IsActiveXOrFormControl();
}

TObjCellRange TEscherOPTRecord::GetImageLink(const IDrawingWorkbook* workbook) const {
  const TMsObj* obj = GetObj();
  // A linked range is read for camera objects alone. Any other shape gives an empty range.
  return obj && obj->Get_IsCamera() ? obj->GetObjectInputRange(workbook) : TObjCellRange{};
}

// Anchors

TClientAnchor TEscherOPTRecord::GetAnchor(std::optional<std::array<int64_t, 4>>& group_bounds) const {
  const TEscherSpContainerRecord* container = ContainerOf(*this);
  if (!dwg_cache_ || !dwg_cache_->Patriarch || !container) return TClientAnchor::Create();
  const auto* anchor_record = dynamic_cast<const TEscherImageAnchorRecord*>(container->ClientAnchor);
  TClientAnchor anchor = anchor_record ? anchor_record->GetAnchor() : TClientAnchor::Create();
  const auto* group = dynamic_cast<const TEscherSpgrContainerRecord*>(container->Get_Parent());
  // Outside a group the shape's own anchor is the answer, and group_bounds is left as it came.
  if (!group || group->FRecords.Get_Count() == 0) return anchor;
  // The first record of a group is the group's own shape, so a caller must ask for its anchor
  // before those of the members.
  if (group->FRecords.Get_Item(0) == container) {
    if (const auto* space = container->FindRec<TEscherSpgrRecord>()) {
      // A nested group is placed within the outer bounds first. Replacing them with its own
      // coordinate space beforehand would measure it against itself.
      if (container->ChildAnchor) anchor = CalcChildCoords(group_bounds, *container->ChildAnchor);
      group_bounds = space->Get_Bounds64();
    }
  } else if (container->ChildAnchor) {
    anchor = CalcChildCoords(group_bounds, *container->ChildAnchor);
  }
  return anchor;
}

// Expresses the child as fractions of the group's extent: with a group from 0 to 200, an X1 of 50
// gives 0.25. Missing bounds give a default anchor.
TClientAnchor TEscherOPTRecord::CalcChildCoords(const std::optional<std::array<int64_t, 4>>& group_bounds,
                                                const TEscherBaseChildAnchorRecord& child) {
  TClientAnchor anchor = TClientAnchor::Create();
  if (!group_bounds) return anchor;
  const auto& [left, top, right, bottom] = *group_bounds;
  // Bounds come from the file: their differences may leave 64 bits.
  const long double width = static_cast<long double>(right) - left, height = static_cast<long double>(bottom) - top;
  // An empty or reversed group has no usable extent, and zero would be a division by zero.
  if (width <= 0 || height <= 0) return anchor;
  auto fraction = [](int64_t value, int64_t origin, long double extent) {
    return static_cast<double>((static_cast<long double>(value) - origin) / extent);
  };
  anchor.ChildAnchor = TChildAnchor::Create(fraction(child.X1, left, width), fraction(child.Y1, top, height),
                                            fraction(child.X2, left, width), fraction(child.Y2, top, height));
  return anchor;
}

// Does nothing when the patriarch, the container or an image anchor is missing. A child anchor is
// not changed here.
void TEscherOPTRecord::SetAnchor(const TClientAnchor& anchor, const IAnchorGrid* sheet) {
  const TEscherSpContainerRecord* container = ContainerOf(*this);
  if (!dwg_cache_ || !dwg_cache_->Patriarch || !container) return;
  if (auto* anchor_record = dynamic_cast<TEscherImageAnchorRecord*>(container->ClientAnchor))
    anchor_record->SetAnchor(anchor, sheet);
}

// Hyperlinks

void TEscherOPTRecord::SetHLinkProperty(TShapeOption option, const TDrawingHyperlink& link) {
  // Set before the null test so that removing the link also clears the kept copy, which
  // GetRawHLinkClick would otherwise go on returning.
  if (option == kOptShapeHyperlink) hlink_click_ = link;
  if (link.IsNull()) {
    RemoveProperty(option);
    if (option == kOptShapeHyperlink) SetHint(u"");
    return;
  }
  SetByteArrayProperty(option, THLinkRecord::CreateNew({}, link.ToHyperLink()).GetHLinkStream());
  // The tooltip goes into the XLSX shape record, where GetRawHLinkClick looks for it when it
  // rebuilds a link from the options.
  if (option == kOptShapeHyperlink) SetHint(link.Tooltip);
}

void TEscherOPTRecord::SetHint(const UnicodeString& text) {
  TEscherContainerRecord* parent = Get_Parent();
  if (!parent) return;
  if (auto* xlsx = parent->FindRec<TEscherXlsxShapeRecord>()) {
    // An existing record is updated even with empty text, which is how a hint is cleared. A new
    // one is created for non-empty text alone.
    xlsx->SetHint(text);
    return;
  }
  if (text.empty()) return;
  // The new record goes directly after this one in the container.
  parent->FRecords.Insert(parent->FRecords.IndexOf(this) + 1,
                          TEscherXlsxShapeRecord::FromHyperlinkHint(text, group_cache_, dwg_cache_, parent));
}

TDrawingHyperlink TEscherOPTRecord::GetRawHLinkClick() const {
  if (!hlink_click_.IsNull()) return hlink_click_.Clone();
  const TBytes bytes = GetByteArrayProp(kOptShapeHyperlink);
  if (bytes.empty()) return TDrawingHyperlink::Null();
  // A BIFF8 hyperlink record starts with 8 bytes of cell range that the option does not store, so
  // zeros take their place.
  TBytes record(8, 0);
  record.insert(record.end(), bytes.begin(), bytes.end());
  TDrawingHyperlink link = TDrawingHyperlink::FromHyperLink(THLinkRecord::CreateFromBiff8(record).GetProperties());
  if (TEscherContainerRecord* parent = Get_Parent())
    if (auto* xlsx = parent->FindRec<TEscherXlsxShapeRecord>()) link.Tooltip = xlsx->HLinkHint();
  return link;
}

// Body properties

void TEscherOPTRecord::SetBodyPr(std::unique_ptr<TBodyPr> body) {
  body_.Body = std::move(body);
  const TBodyPr* text = body_.Body.get();
  // A null body clears the kept one and leaves the options already written.
  if (!text) return;
  // The defaults are in EMU, 914400 to the inch: 0.1 inch at left and right, 0.05 inch at top and
  // bottom.
  SetIntProperty(kOptTextLeft, static_cast<int32_t>(text->LeftInset.Emu), 91440);
  SetIntProperty(kOptTextTop, static_cast<int32_t>(text->TopInset.Emu), 45720);
  SetIntProperty(kOptTextRight, static_cast<int32_t>(text->RightInset.Emu), 91440);
  SetIntProperty(kOptTextBottom, static_cast<int32_t>(text->BottomInset.Emu), 45720);
  SetIntProperty(kOptTextAnchor, text->Get_AnchorText(), 0);
  SetBoolProperty(kOptTextBooleans, 0xFFF7FFF7, false, true);
  // The masks are complements. 0x00020002 covers bit 1 and its partner 16 bits higher, the same
  // pairing SetBoolFillProp uses.
  if (text->AutoFit)
    SetBoolProperty(kOptTextBooleans, 0x00020002, true, false);
  else
    SetBoolProperty(kOptTextBooleans, 0xFFFDFFFD, false, true);
  if (!text->WrapText) SetIntProperty(kOptTextWrapMode, 2, 0);
}

}  // namespace vl::xls
