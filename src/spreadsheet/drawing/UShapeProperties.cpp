/*
 * Treats a drawing object as a tree: each object holds a list of children, and copying, nested
 * options and nested anchors all follow that list. Clone recurses through the list's own Clone, so
 * a whole group is copied in one call. The getters for alternate text and texture pictures report
 * absent data as an empty result or null, whereas a bad list index throws.
 */
#include "UShapeProperties.h"

#include "KV_SysExceptions.h"
#include "UDrawingValuesWorkbook.h"
#include "WbConvert.h"

namespace vl::xls {

namespace {

// The picture kind of an Office Drawing picture record's instance: EMF, WMF, JPEG, PNG, DIB.
int32_t PictureKindOfInstance(uint16_t instance) {
  switch (instance) {
    case 0x3D4: return 0;
    case 0x216: return 1;
    case 0x46A: return 2;
    case 0x6E0: return 3;
    case 0x7A8: return 4;
    default: return -1;
  }
}

bool GetEmbeddedBlip(IDrawingValuesWorkbook& workbook, const TBytes& bytes, TStream& stream) {
  if (bytes.size() < 4) return false;
  // The first two bytes are little-endian and hold the instance in their upper 12 bits: 00 6E
  // reads as 0x6E00, and shifting by 4 gives 0x6E0, a PNG.
  const int32_t kind = PictureKindOfInstance(static_cast<uint16_t>((bytes[0] | (bytes[1] << 8)) >> 4));
  if (kind < 0) return false;
  workbook.SaveGraphicToStream(bytes, 0, kind, stream);
  return true;
}

}  // namespace

TRichString TShapeProperties::TextAsRichString(const IDrawingValuesWorkbook* workbook) const {
  return Text.IsNull() ? TRichString() : Text.ToRichString(workbook, ShapeThemeFont.get());
}

void TShapePropertiesList::Insert(int32_t index, const IShapePropertiesPtr& item) {
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > Get_Count()) throw ERangeError(u"Argument out of range");
  items_.insert(items_.begin() + index, item);
}

const IShapePropertiesPtr& TShapePropertiesList::Get_Item(int32_t index) const {
  if (index < 0 || index >= Get_Count()) throw ERangeError(u"Argument out of range");
  return items_[static_cast<size_t>(index)];
}

TShapePropertiesList TShapePropertiesList::Clone() const {
  TShapePropertiesList copy;
  for (const IShapePropertiesPtr& item : items_) copy.Add(item->Clone());
  return copy;
}

IShapePropertiesPtr TShapeProperties::Clone() const {
  // The copy constructor copies shared pointers, so at this point both objects share children,
  // options, geometry and font. The lines below replace each; a new member held by shared pointer
  // needs its own line here.
  auto copy = std::make_shared<TShapeProperties>(*this);
  copy->children_ = children_.Clone();
  if (ShapeOptions) copy->ShapeOptions = ShapeOptions->Clone();
  if (ShapeGeom) copy->ShapeGeom = ShapeGeom->Clone();
  if (ShapeThemeFont) copy->ShapeThemeFont = ShapeThemeFont->Clone();
  return copy;
}

UnicodeString TShapeProperties::GetAlternateText() const {
  const IShapeOptionListPtr options = Get_NestedOptions();
  if (!options) return {};
  // An empty text counts as missing and the search moves on; the shape name is the default of the
  // last option tried.
  for (TShapeOption option : {kOptAlternativeText, kOptWordArtText}) {
    UnicodeString text = options->AsUnicodeString(option, u"");
    if (!text.empty()) return text;
  }
  return options->AsUnicodeString(kOptWordArtRtfText, ShapeName);
}

std::unique_ptr<TMemoryStream> TShapeProperties::GetTextureImageStream(IDrawingValuesWorkbook& workbook, double& width,
                                                                       double& height) const {
  // Cleared first, so each null return leaves both sizes at 0.
  width = height = 0;
  if (!ShapeOptions) return nullptr;
  // The option holds either the picture record itself or a positive number that the workbook
  // resolves to an image.
  const TShapeOptionValue blip = ShapeOptions->Get_Item(kOptFillBlip);
  auto stream = std::make_unique<TMemoryStream>();
  if (blip.Get_IsByteArray()) {
    if (!GetEmbeddedBlip(workbook, *blip.SharedBytes(), *stream)) return nullptr;
  } else if (blip.Get_IsNumber() && blip.Get_AsNumber() > 0 && blip.Get_AsNumber() <= INT32_MAX) {
    workbook.GetImage(static_cast<int32_t>(blip.Get_AsNumber()), Get_ObjectPath(), *stream);
  } else {
    return nullptr;
  }
  if (stream->GetSize() == 0) return nullptr;
  // Rewinds after writing, so the caller reads from the first byte.
  stream->SetPosition(0);
  // 12700 EMU make one point: 1270000 gives 100.
  width = static_cast<double>(ShapeOptions->AsLong(kOptFillWidth, 0)) / 12700;
  height = static_cast<double>(ShapeOptions->AsLong(kOptFillHeight, 0)) / 12700;
  return stream;
}

UnicodeString TShapeProperties::Get_ObjectPath() const {
  if (!ObjectPathAbsolute.starts_with(u'\\')) return {};
  const std::u16string_view rest = std::u16string_view(ObjectPathAbsolute).substr(1);
  const size_t next = rest.find(u'\\');
  if (next == std::u16string_view::npos || next == 0) return {};
  return UnicodeString(rest.substr(next + 1));
}

UnicodeString TShapeProperties::Get_ObjectPathShapeId() const { return u"|" + Convert::ToString(ShapeId); }

IShapeOptionListPtr TShapeProperties::Get_NestedOptions() const {
  // Descends through first children until an object has an anchor or no children; the result may
  // be null.
  if (Anchor.HasValue() || children_.Get_Count() == 0) return ShapeOptions;
  return children_.Get_Item(0)->Get_NestedOptions();
}

TClientAnchor TShapeProperties::Get_NestedAnchor() const {
  // Looks one level down, without the recursion used for options, and needs a second child beside
  // the not-primitive first.
  if (Anchor.IsNull() && children_.Get_Count() >= 2 && children_.Get_Item(0)->ShapeType == kShapeNotPrimitive)
    return children_.Get_Item(0)->Anchor;
  return Anchor;
}

IShapePropertiesPtr TShapeProperties_Create() { return std::make_shared<TShapeProperties>(); }

}  // namespace vl::xls
