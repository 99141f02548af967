/*
 * Presents the drawing records of a model sheet as read-only objects that answer an XLSX writer's
 * questions about shapes, pictures, controls and groups. ModelDrawingObjects walks the sheet's
 * top-level containers; the constructor looks up the shape container, its options and its object
 * record once, then builds a group's children recursively. The shape getters read those three
 * pointers on demand. The pointers form a chain, so a missing link leaves the later ones null, and
 * a getter then answers with a default. TXlsxModelDrawingValues supplies the palette, theme,
 * default font and names through which colours and formulas are resolved.
 */
#include "XlsxModelDrawingObjects.h"

#include "RowColSize.h"
#include "Sheet.h"
#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "UShapeFill.h"
#include "UXlsEscher.h"
#include "UXlsTxo.h"
#include "Workbook.h"

namespace vl::xls {

namespace {

// Bit 0: the shadow is obscured.
constexpr TShapeOption kShadowBooleans = 0x023F;

// The shape container of a group is its first record.
const TEscherSpContainerRecord* OwnShapeOf(const TEscherContainerRecord& root) {
  // A group with no records, or whose first record is of another class, gives null; the getters of
  // its object then fall back to their defaults.
  if (root.RecordType == TEscherSpgrContainerRecord::Type)
    return root.FRecords.Get_Count() > 0 ? dynamic_cast<const TEscherSpContainerRecord*>(root.FRecords.Get_Item(0))
                                         : nullptr;
  return dynamic_cast<const TEscherSpContainerRecord*>(&root);
}

TDrawingAlignment HAlignOfTxo(int32_t align) {
  // Code 1 and unlisted codes fall to Left, so an unexpected value still gives a usable alignment.
  switch (align) {
    case 2: return TDrawingAlignment::Center;
    case 3: return TDrawingAlignment::Right;
    case 4: return TDrawingAlignment::Justify;
    case 7: return TDrawingAlignment::Distributed;
    default: return TDrawingAlignment::Left;
  }
}

// 0 top, 1 centre, 2 bottom, 3 justified, 4 distributed.
int32_t VAlignOfTxo(int32_t align) {
  // The record counts from 1 and the result from 0, so 2 (centre) becomes 1. Distributed breaks
  // the pattern, going from 7 to 4, which is why a plain subtraction would not do.
  switch (align) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 7: return 4;
    default: return 0;
  }
}

// Child anchors and group coordinate spaces both derive from this record, so the two come out in
// the same order and can be compared directly.
TDrawingBounds BoundsOf(const TEscherBaseChildAnchorRecord& record) {
  return {record.X1, record.Y1, record.X2, record.Y2};
}

}  // namespace

// Keeps a reference to the workbook and builds the formula side on its globals, so the workbook
// must outlive this object.
TXlsxModelDrawingValues::TXlsxModelDrawingValues(TWorkbook& workbook)
    : workbook_(workbook), formulas_(workbook.Globals()) {}

std::shared_ptr<ITheme> TXlsxModelDrawingValues::GetThemeNoClone() const { return workbook_.Globals().Get_Theme(); }

TWbFont TXlsxModelDrawingValues::Get_GetDefaultFont() const { return workbook_.Globals().GetDefaultFont(); }

const IWorkbookColors* TXlsxModelDrawingValues::Colors() const { return workbook_.Globals().Colors(); }

void TXlsxModelDrawingValues::SaveGraphicToStream(const TBytes& data, size_t offset, int32_t, TStream& stream) {
  // An offset at or past the end writes nothing. The test also keeps the unsigned subtraction from
  // wrapping round; 10 bytes with offset 4 write the last 6.
  if (offset < data.size()) stream.WriteBuffer(data.data() + offset, static_cast<int64_t>(data.size() - offset));
}

TXlsxModelDrawingObject::TXlsxModelDrawingObject(const TEscherContainerRecord& root, TSheet& sheet,
                                                 const IDrawingValuesWorkbook& values, const IWorkbookFonts& fonts)
    : shape_(OwnShapeOf(root)), sheet_(sheet), values_(values), fonts_(fonts) {
  // Each pointer is taken from the one before it, so the order of these steps matters. All three
  // point into the drawing's records and are not owned.
  options_ = shape_ ? shape_->Opt : nullptr;
  obj_ = options_ ? options_->GetObj() : nullptr;
  if (root.RecordType != TEscherSpgrContainerRecord::Type) return;
  // Starts at 1 because record 0 is the group's own shape, already held in shape_. A nested group
  // comes through the same constructor and collects its own children; records that are not
  // containers are skipped, so child indexes can differ from record indexes.
  for (int32_t i = 1; i < root.FRecords.Get_Count(); ++i)
    if (const auto* child = dynamic_cast<const TEscherContainerRecord*>(root.FRecords.Get_Item(i)))
      children_.push_back(std::make_unique<TXlsxModelDrawingObject>(*child, sheet, values, fonts));
}

std::optional<int32_t> TXlsxModelDrawingObject::ObjType() const {
  // No value means there is no object record to ask, which stays distinct from a stored type of 0.
  if (!obj_ || !obj_->Obj()) return std::nullopt;
  return static_cast<int32_t>(obj_->Get_ObjType());
}

bool TXlsxModelDrawingObject::IsXlsxChart() const { return shape_ && shape_->IsXlsxChart(); }

int32_t TXlsxModelDrawingObject::ExtensionKind() const { return obj_ ? obj_->ExtensionKind : 0; }

UnicodeString TXlsxModelDrawingObject::ExtensionXml() const { return obj_ ? obj_->ExtensionText : u""; }

bool TXlsxModelDrawingObject::IsActiveX() const { return obj_ && obj_->Get_IsActiveX(); }

bool TXlsxModelDrawingObject::IsActiveXOrFormControlOrCamera() const {
  return obj_ && obj_->Get_IsActiveXOrFormControlOrCamera();
}

bool TXlsxModelDrawingObject::IsCamera() const { return obj_ && obj_->Get_IsCamera(); }

UnicodeString TXlsxModelDrawingObject::CameraRange() const {
  // Tests for a camera first, so that the linked formula of another kind of object is not reported
  // as a camera range.
  return obj_ && obj_->Get_IsCamera() ? obj_->GetFmlaLinkXlsx(&values_) : UnicodeString();
}

UnicodeString TXlsxModelDrawingObject::MacroFormula() const {
  return obj_ ? obj_->GetFmlaMacroXlsx(&values_) : UnicodeString();
}

bool TXlsxModelDrawingObject::IsFilterOrValidationDropDown() const { return obj_ && obj_->Get_IsSpecialDropdown(); }

TClientAnchor TXlsxModelDrawingObject::Anchor() const {
  // A shape placed only by a child anchor has no cell anchor here and gets the default one; its
  // place comes from ChildAnchor and the GroupBounds of its parent.
  const auto* anchor = shape_ ? dynamic_cast<const TEscherImageAnchorRecord*>(shape_->ClientAnchor) : nullptr;
  return anchor ? anchor->GetAnchor() : TClientAnchor::Create();
}

int64_t TXlsxModelDrawingObject::ShapeId() const { return shape_ && shape_->SP ? shape_->SP->Get_ShapeId() : 0; }

UnicodeString TXlsxModelDrawingObject::ShapeName() const { return options_ ? options_->Get_ShapeName() : u""; }

UnicodeString TXlsxModelDrawingObject::ShapeTypeName() const {
  return options_ ? TShapeTypeRTTI(options_->Get_ShapeType()) : u"";
}

UnicodeString TXlsxModelDrawingObject::AltText() const { return options_ ? options_->Get_AltText() : u""; }

// Shapes without options count as visible, just as those without an object record count as locked
// and printable below.
bool TXlsxModelDrawingObject::Visible() const { return !options_ || options_->Get_Visible(); }

bool TXlsxModelDrawingObject::Locked() const { return !obj_ || obj_->Get_IsLocked(); }

bool TXlsxModelDrawingObject::Printable() const { return !obj_ || obj_->Get_IsPrintable(); }

uint32_t TXlsxModelDrawingObject::ShapeFlags() const { return shape_ && shape_->SP ? shape_->SP->Get_Flags() : 0; }

double TXlsxModelDrawingObject::Rotation() const { return options_ ? options_->Get_Rotation() : 0; }

int32_t TXlsxModelDrawingObject::BwMode() const { return options_ ? options_->Get_BwMode() : 0; }

bool TXlsxModelDrawingObject::ShadowObscured() const { return options_ && (options_->GetUInt(kShadowBooleans, 0) & 1); }

TDrawingHyperlink TXlsxModelDrawingObject::ClickLink() const {
  return options_ ? options_->GetRawHLinkClick() : TDrawingHyperlink();
}

TDrawingHyperlink TXlsxModelDrawingObject::HoverLink() const {
  return options_ ? options_->GetRawHLinkHover() : TDrawingHyperlink();
}

bool TXlsxModelDrawingObject::UseDefaults() const {
  // A shape without options also answers false, but Fill, Filled and Line return before that
  // matters.
  return options_ && options_->Get_ShapeType() != kShapePictureFrame;
}

IShapeGeomPtr TXlsxModelDrawingObject::Geometry() const {
  if (!options_) return nullptr;
  // This size helper is a local that dies on return, so the geometry handed back must not hold on
  // to its pointer.
  RowColSize sizes(100, sheet_, 1.0, 1.0);
  return options_->GetGeom(&sizes);
}

IFillStylePtr TXlsxModelDrawingObject::Fill() const {
  if (!options_) return nullptr;
  // Null means that no fill is known, not that the shape is unfilled; Filled answers that question
  // and gives true in the same case.
  const IShapeFillPtr fill = options_->GetFillColor(values_, UseDefaults());
  return fill ? fill->GetFill(values_) : nullptr;
}

bool TXlsxModelDrawingObject::Filled() const {
  if (!options_) return true;
  const IShapeFillPtr fill = options_->GetFillColor(values_, UseDefaults());
  return !fill || fill->Get_HasFill();
}

ILineStylePtr TXlsxModelDrawingObject::Line() const {
  // The result has three meanings: null for no line information, a style with TNoFill for a line
  // that is switched off, and otherwise the line to draw.
  const IShapeLinePtr line = options_ ? options_->GetLine(values_, false, UseDefaults(), false, 0) : nullptr;
  if (!line) return nullptr;
  // Comes before the style test, so a line that is switched off but still carries a style is
  // reported as having no line.
  if (!line->Get_HasLine()) return TLineStyle_Create(TNoFill_Create());
  if (line->Get_LineStyle()) return line->Get_LineStyle();
  // A line of the theme's styles, taken apart member by member.
  return std::make_shared<const TLineStyle>(line->GetLineFill(values_), line->GetWidth(values_, TLineStyle_DefaultWidth),
                                            std::nullopt, std::nullopt, std::nullopt, line->GetDashing(values_),
                                            line->GetJoin(values_), line->GetHeadArrow(values_),
                                            line->GetTailArrow(values_));
}

bool TXlsxModelDrawingObject::HasTextObject() const {
  // Either source is enough. With DrawingML text alone there is no TTXO, and TextHAlign and
  // TextVAlign then answer left and top.
  return options_ && (options_->GetTXO() || options_->GetRawTextExt().HasValue());
}

// The DrawingML text the shape keeps, else (and always for linked text) its text object's.
TDrawingRichString TXlsxModelDrawingObject::Text() const {
  // TextLink reads the link from the text object, so a linked shape that skips this return is sure
  // to have a TTXO below.
  if (options_ && options_->GetRawTextExt().HasValue() && TextLink().empty()) return options_->GetRawTextExt();
  const TTXO* txo = options_ ? options_->GetTXO() : nullptr;
  if (!txo) return {};
  // The text object holds one horizontal alignment for the whole text, so it is passed along with
  // the converted string.
  return TDrawingRichString::FromRichString(txo->GetText(fonts_), &values_, HAlignOfTxo(txo->HAlign));
}

TDrawingAlignment TXlsxModelDrawingObject::TextHAlign() const {
  const TTXO* txo = options_ ? options_->GetTXO() : nullptr;
  return txo ? HAlignOfTxo(txo->HAlign) : TDrawingAlignment::Left;
}

int32_t TXlsxModelDrawingObject::TextVAlign() const {
  const TTXO* txo = options_ ? options_->GetTXO() : nullptr;
  return txo ? VAlignOfTxo(txo->VAlign) : 0;
}

UnicodeString TXlsxModelDrawingObject::TextLink() const {
  const TTXO* txo = options_ ? options_->GetTXO() : nullptr;
  // An empty result stands for unlinked text, and Text relies on that when it chooses its source.
  const std::optional<TObjFormula> link = txo ? txo->LinkedCell() : std::nullopt;
  return link ? link->Tokens.ToText(&values_) : UnicodeString();
}

UnicodeString TXlsxModelDrawingObject::ListStyle() const { return options_ ? options_->GetRawLstStyle() : UnicodeString(); }

bool TXlsxModelDrawingObject::KeepsUnknownTextXml() const {
  return options_ && options_->GetRawTextExt().HasValue() && options_->GetRawTextExt().HasUnknownXml();
}

UnicodeString TXlsxModelDrawingObject::BodyPropertiesXml() const {
  const TBodyPr* body = options_ ? options_->GetRawBodyPr() : nullptr;
  return body ? body->Xml : UnicodeString();
}

TShapeStyleReferences TXlsxModelDrawingObject::StyleReferences() const {
  if (!options_) return {};
  // Filled by position: line, fill, effects, font. The order has to match TShapeStyleReferences.
  return {options_->GetRawShapeLine(), options_->GetRawShapeFill(), options_->GetRawShapeEffects(),
          options_->GetRawShapeFont()};
}

std::optional<int32_t> TXlsxModelDrawingObject::ShapeOption(int32_t option) const {
  const auto id = static_cast<TShapeOption>(option);
  // Presence is tested first because GetInt answers its default of 0 for a missing option, which
  // could not be told from a stored 0.
  if (!options_ || !options_->GetProperty(id)) return std::nullopt;
  return options_->GetInt(id, 0);
}

bool TXlsxModelDrawingObject::UseTextMargins() const { return options_ && options_->UseTextMargins(); }

bool TXlsxModelDrawingObject::HasBlip() const { return options_ && options_->HasBlip(); }

// Without options the position is -1, so 0 is not mistaken for an answer read from the records.
int32_t TXlsxModelDrawingObject::BStorePos() const { return options_ ? options_->BStorePos() : -1; }

int32_t TXlsxModelDrawingObject::ImageType() const {
  return options_ ? static_cast<int32_t>(options_->ImageType()) : static_cast<int32_t>(TXlsImgType::Unrecognised);
}

UnicodeString TXlsxModelDrawingObject::LinkedFileName() const { return options_ ? options_->Get_FileName() : u""; }

TCropArea TXlsxModelDrawingObject::CropArea() const {
  return options_ ? options_->Get_CropArea() : TCropArea::Create();
}

bool TXlsxModelDrawingObject::PreferRelativeSize() const { return !options_ || options_->Get_PreferRelativeSize(); }

bool TXlsxModelDrawingObject::LockAspectRatio() const { return options_ && options_->Get_LockAspectRatio(); }

std::optional<TDrawingBounds> TXlsxModelDrawingObject::ChildAnchor() const {
  // These bounds are in the coordinate space of the enclosing group, which the parent's
  // GroupBounds gives, not in cells of the sheet.
  if (!shape_ || !shape_->ChildAnchor) return std::nullopt;
  return BoundsOf(*shape_->ChildAnchor);
}

TDrawingBounds TXlsxModelDrawingObject::GroupBounds() const {
  // Only a shape container holding a TEscherSpgrRecord has a space of its own; others give
  // value-initialised bounds.
  const auto* space = shape_ ? shape_->FindRec<TEscherSpgrRecord>() : nullptr;
  return space ? BoundsOf(*space) : TDrawingBounds{};
}

const IXlsxDrawingObject* TXlsxModelDrawingObject::Child(int32_t index) const {
  // The range test runs before the cast to size_t, where -1 would become a huge index. With 3
  // children, 0 to 2 are valid and 3 gives null.
  return index >= 0 && index < ChildCount() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

std::vector<std::unique_ptr<TXlsxModelDrawingObject>> ModelDrawingObjects(TSheet& sheet,
                                                                          const IDrawingValuesWorkbook& values,
                                                                          const IWorkbookFonts& fonts) {
  std::vector<std::unique_ptr<TXlsxModelDrawingObject>> objects;
  const TDrawing& drawing = sheet.ObjectDrawing();
  // Objects without a container are left out, so a position in the result can be lower than the
  // object's index in the drawing.
  for (int32_t i = 0; i < drawing.Get_ObjectCount(); ++i)
    if (const TEscherContainerRecord* root = drawing.Navigate(i, u""))
      objects.push_back(std::make_unique<TXlsxModelDrawingObject>(*root, sheet, values, fonts));
  return objects;
}

}  // namespace vl::xls
