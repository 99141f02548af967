/*
 * Creates, loads and edits the shapes of one drawing, each a thin wrapper over a record container
 * whose property table holds nearly all of its settings. TShapes owns the wrappers: existing
 * containers are wrapped by Load, while new ones go through AddShape, which takes the next shape
 * ID, builds the wrapper and calls Initialize to fill the container. Initialize empties the
 * container first, so properties, bounds and text have to be set after it. Picture shapes hold an
 * index into a picture store belonging to the owner, and equal bitmaps share one entry there.
 */
#include "PPT.Shapes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "PPT.Shapes.Actions.h"
#include "PPT.Shapes.TextBox.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl::ppt {

namespace {

constexpr uint32_t kLineShapeType = 20;
constexpr uint32_t kRoundRectangleShapeType = 2;
constexpr uint32_t kPictureShapeType = 75;
constexpr uint32_t kWordArtShapeType = 136;
// Boolean properties pack several switches into one number: the low 16 bits hold the values and
// the high 16 bits say which of them count. Bit 14 is the value here and bit 30 (14 + 16) its use
// bit.
constexpr uint32_t kGeometryTextOn = (1u << 14) | (1u << 30);
constexpr uint32_t kTextBoxShapeType = 202;

// Both set use bit 20, so bit 4 counts in either case: clear for no fill, set for filled. Writing
// plain 0 would leave the choice to the reader's default.
constexpr uint32_t kNoFill = 0x00100000, kFilled = 0x00100010;
// Use bits 19 and 20 make bits 3 and 4 count. The two values differ in bit 3 alone, which turns
// the line on.
constexpr uint32_t kNoLine = 0x00180010, kLined = 0x00180018;

double Clamped(double AValue, double AMax) { return std::clamp(AValue, 0.0, AMax); }

TBlipType BlipTypeOf(TImageType AType) {
  switch (AType) {
    case TImageType::itEMF: return TBlipType::btEMF;
    case TImageType::itWMF: return TBlipType::btWMF;
    case TImageType::itPICT: return TBlipType::btPICT;
    case TImageType::itJPEG: return TBlipType::btJPEG;
    case TImageType::itPNG: return TBlipType::btPNG;
    case TImageType::itDIB: return TBlipType::btDIB;
    case TImageType::itTIFF: return TBlipType::btTIFF;
    case TImageType::itCMYKJPEG: return TBlipType::btCMYKJPEG;
    default: return TBlipType::btUnknown;
  }
}

// Copies size, type and offset from the image, so the image has to hold its data already. The
// offset also serves as the key by which AddBitmapPicture finds this entry again.
TEscherBStoreEntry* AddBlipEntry(TEscherBStoreContainer& AStore, const TPowerPointImage& AImage) {
  TEscherBStoreEntry* entry = AStore.AddBlip();
  entry->SetBlipType(BlipTypeOf(AImage.GetImageType()));
  entry->BlipSize = static_cast<uint32_t>(AImage.ImageData.size());
  entry->FileOffset = AImage.Offset;
  entry->RefCount = 1;
  return entry;
}

}  // namespace

// There are 576 master units and 72 points to the inch, so a point is 8 units: 10.1 points give
// 80.8, rounded to 81. The clamp works on the double, because casting one that is out of range for
// int32_t is undefined.
int32_t PointsToMaster(double APoints) {
  return static_cast<int32_t>(std::clamp(std::trunc(APoints * 576 / 72 + 0.5), -2147483648.0, 2147483647.0));
}

// Gives 16.16 fixed point, with the whole part in the upper 16 bits: 0.5 becomes 32768 and 1
// becomes 65536. The limits are up to the caller.
uint32_t ToFixed(double AValue) { return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(AValue * 65536 + 0.5))); }

// TCustomShape

TCustomShape::TCustomShape(TShapes& AOwner, TCustomShape* AParent) : FParent(AParent), FOwner(AOwner) {}

TCustomShape::~TCustomShape() = default;

// Sets up the records that the other methods expect: shape atom, property table and anchor. The
// shape ID is the last one TShapes has given out, so AddShape has to advance it before calling
// this.
void TCustomShape::Initialize(TEscherShapesContainer* AContainer) {
  FContainer = AContainer;
  // Also drops a shape type written to the container earlier, which is why the kinds, or AddShape,
  // set it after this call.
  FContainer->Clear();
  auto* atom = FContainer->AddNew<TEscherShape>();
  atom->ShapeID = FOwner.LastShapesID();
  atom->Flags.Include(TEscherShapeFlag::sfHaveAnchor);
  FContainer->AddNew<TEscherOPT>();
  FContainer->AddNew<TEscherClientAnchor>();
}

TActionSettings& TCustomShape::ActionSettings() {
  if (!FActionSettings) FActionSettings = std::make_unique<TActionSettings>(*this);
  return *FActionSettings;
}

TSoundFormat& TCustomShape::SoundFormat() {
  if (!FSoundFormat) FSoundFormat = std::make_unique<TSoundFormat>(*this);
  return *FSoundFormat;
}

UnicodeString TCustomShape::GetName() { return GetComplexText(0x0380); }

void TCustomShape::SetName(const UnicodeString& Value) { SetComplexText(0x0380, Value); }

// The default stands for an absent property and not for a stored 0, so each getter has to pass the
// value that absence means for its own property.
uint32_t TCustomShape::GetProperty(uint16_t AId, uint32_t ADefault) {
  const TCustomEscherProperty* property = FContainer->GetOPT()->GetProperty(AId);
  return property ? property->PropData : ADefault;
}

void TCustomShape::SetProperty(uint16_t AId, uint32_t AValue) { FContainer->GetOPT()->SetProperty(AId, AValue); }

// An absent property and one that holds a plain number both give an empty string, thanks to the
// checked cast.
UnicodeString TCustomShape::GetComplexText(uint16_t AId) {
  auto* property = dynamic_cast<TEscherComplexProperty*>(FContainer->GetOPT()->GetProperty(AId));
  if (!property) return {};
  UnicodeString text = BytesToUnicode(property->ComplexData);
  // Removes the terminator that SetComplexText appends; text stored without one is returned whole.
  if (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

void TCustomShape::SetComplexText(uint16_t AId, const UnicodeString& AText) {
  TEscherOPT* opt = FContainer->GetOPT();
  // A plain property under this ID is removed first, so that the next line obtains a complex one;
  // the cast would otherwise give null and the write below would fail.
  if (!dynamic_cast<TEscherComplexProperty*>(opt->GetProperty(AId))) opt->RemoveProperty(AId);
  auto* property = dynamic_cast<TEscherComplexProperty*>(opt->SetProperty(AId, 0u, true));
  // The terminator is part of the stored data, so "Hi" is written as three characters. Empty text
  // stores no bytes at all, not even a terminator.
  property->ComplexData = AText.empty() ? TBytes() : UnicodeToBytes(AText + u'\0');
  // For a complex property the number is the byte length of its data, so it has to be renewed
  // whenever the data changes.
  property->PropData = static_cast<uint32_t>(property->ComplexData.size());
}

// TShapesFill

TFillType TShapesFill::GetFillType() { return static_cast<TFillType>(FShape.GetProperty(0x0180, 0) & 0xFF); }

void TShapesFill::SetFillType(TFillType Value) { FShape.SetProperty(0x0180, static_cast<uint32_t>(Value)); }

TColor TShapesFill::GetForegroundColor() { return FShape.GetProperty(0x0181, clNone); }

// The colour alone does not make a shape filled, so the fill switch is written along with it.
// clNone is stored as a colour too, and the getter therefore gives it back.
void TShapesFill::SetForegroundColor(TColor Value) {
  FShape.SetProperty(0x0181, Value);
  FShape.SetProperty(0x01BF, Value == clNone ? kNoFill : kFilled);
}

TColor TShapesFill::GetBackgroundColor() { return FShape.GetProperty(0x0183, clNone); }

void TShapesFill::SetBackgroundColor(TColor Value) { FShape.SetProperty(0x0183, Value == clNone ? 0xFFFFFFFF : Value); }

// Opacity is 16.16 fixed point, and a shape without the property counts as fully opaque.
double TShapesFill::GetOpacity() { return FShape.GetProperty(0x0182, 65536) / 65536.0; }

// Values outside 0 to 1 stop at the nearest limit; 0.25 is stored as 16384.
void TShapesFill::SetOpacity(double Value) { FShape.SetProperty(0x0182, ToFixed(Clamped(Value, 1))); }

// TCustomSimpleShape

TCustomSimpleShape::~TCustomSimpleShape() = default;

void TCustomSimpleShape::Initialize(TEscherShapesContainer* AContainer) {
  TCustomShape::Initialize(AContainer);
  GetOrAddRecord<TEscherClientAnchor>(rtEscherClientAnchor);
  Container()->GetShapesAtom()->Flags.Include(TEscherShapeFlag::sfHaveAnchor);
}

void TCustomSimpleShape::SetBounds(float ALeft, float ATop, float ARight, float ABottom) {
  auto* anchor = Container()->FindAs<TEscherClientAnchor>(rtEscherClientAnchor);
  // The anchor holds 16-bit values: a coordinate beyond them stops at the edge instead of wrapping.
  const auto master = [](float AValue) { return std::clamp(PointsToMaster(AValue), -32768, 32767); };
  // At 8 units to the point the limits lie at -4096 and 4095.875 points. A shape without an anchor
  // is left unchanged.
  if (anchor) anchor->SetBounds(master(ALeft), master(ATop), master(ARight), master(ABottom));
}

// Reads back in steps of an eighth of a point, so an edge set to 10.1 returns as 10.125. Without
// an anchor the four arguments keep what the caller put in them, so they should be given values
// beforehand.
void TCustomSimpleShape::GetBounds(float& ALeft, float& ATop, float& ARight, float& ABottom) {
  auto* anchor = Container()->FindAs<TEscherClientAnchor>(rtEscherClientAnchor);
  if (!anchor) return;
  ALeft = anchor->Left / 8.0f;
  ATop = anchor->Top / 8.0f;
  ARight = anchor->Right / 8.0f;
  ABottom = anchor->Bottom / 8.0f;
}

TShapesFill& TCustomSimpleShape::Fill() {
  if (!FFill) FFill = std::make_unique<TShapesFill>(*this);
  return *FFill;
}

uint32_t TCustomSimpleShape::GetShapeType() {
  TEscherShape* atom = Container()->GetShapesAtom();
  // The type in the atom counts only while its flag is set; otherwise the shape reports 0, the
  // same number that custom geometry uses.
  return atom->Flags.Contains(TEscherShapeFlag::sfHasShapetype) ? atom->GetShapeType() : 0;
}

void TCustomSimpleShape::SetShapeType(uint32_t Value) { Container()->GetShapesAtom()->SetShapeType(Value); }

double TCustomSimpleShape::GetLineWidth() { return GetProperty(0x01CB, 0) / 12700.0; }

// Widths use 12700 units to the point, rounded to the nearest: 0.75 points are stored as 9525.
void TCustomSimpleShape::SetLineWidth(double Value) {
  SetProperty(0x01CB, static_cast<uint32_t>(static_cast<int64_t>(std::trunc(Value * 12700 + 0.5))));
}

TColor TCustomSimpleShape::GetLineColor() { return GetProperty(0x01C0, clNone); }

// clNone turns the line off but keeps the stored colour, so GetLineColor still returns the earlier
// one after the line has been hidden.
void TCustomSimpleShape::SetLineColor(TColor Value) {
  if (Value != clNone) SetProperty(0x01C0, Value);
  SetProperty(0x01FF, Value == clNone ? kNoLine : kLined);
}

// Fixed point again, with a limit of 8 when none is stored; the setter keeps values between 0 and
// 16.
double TCustomSimpleShape::GetMiterLimit() { return GetProperty(0x01CC, 8 * 65536) / 65536.0; }

void TCustomSimpleShape::SetMiterLimit(double Value) { SetProperty(0x01CC, ToFixed(Clamped(Value, 16))); }

double TCustomSimpleShape::GetLineOpacity() { return GetProperty(0x01C1, 65536) / 65536.0; }

void TCustomSimpleShape::SetLineOpacity(double Value) { SetProperty(0x01C1, ToFixed(Clamped(Value, 1))); }

void TCustomSimpleShape::SetFlag(TEscherShapeFlag AFlag, bool AValue) {
  // Has to be a reference, since the flags are changed in place inside the atom and a copy would
  // be lost.
  TEscherShapeFlags& flags = Container()->GetShapesAtom()->Flags;
  if (AValue)
    flags.Include(AFlag);
  else
    flags.Exclude(AFlag);
}

bool TCustomSimpleShape::GetFlipHorizontal() {
  return Container()->GetShapesAtom()->Flags.Contains(TEscherShapeFlag::sfFlipHorz);
}

void TCustomSimpleShape::SetFlipHorizontal(bool Value) { SetFlag(TEscherShapeFlag::sfFlipHorz, Value); }

bool TCustomSimpleShape::GetFlipVertical() {
  return Container()->GetShapesAtom()->Flags.Contains(TEscherShapeFlag::sfFlipVert);
}

void TCustomSimpleShape::SetFlipVertical(bool Value) { SetFlag(TEscherShapeFlag::sfFlipVert, Value); }

int32_t TCustomSimpleShape::GetRotation() { return static_cast<int32_t>(GetProperty(0x0004, 0) >> 16); }

void TCustomSimpleShape::SetRotation(int32_t Value) {
  // No rotation is expressed by leaving the property out, which GetRotation also reads as 0.
  if (Value == 0) {
    Container()->GetOPT()->RemoveProperty(0x0004);
    return;
  }
  while (Value < 0) Value += 360;
  while (Value >= 360) Value -= 360;
  // By now the angle lies between 0 and 359: -90 has become 270 and 450 has become 90. The shift
  // puts the whole degrees into the upper 16 bits.
  SetProperty(0x0004, static_cast<uint32_t>(Value) << 16);
}

// Kinds

void TLineShape::Initialize(TEscherShapesContainer* AContainer) {
  TCustomSimpleShape::Initialize(AContainer);
  // AddLine tells AddShape not to set a type, so this is where a new line gets its own.
  SetShapeType(kLineShapeType);
  // Value 2 is wmNone in TTextWrapMode.
  SetProperty(0x0085, 2);
  SetProperty(0x01BF, kNoFill);
  SetProperty(0x01C0, 0x08000001);
  // One point, on the scale that GetLineWidth uses.
  SetProperty(0x01CB, 12700);
  SetProperty(0x01FF, kLined);
  SetProperty(0x0201, 0x08000002);
}

void TRoundRectangle::Initialize(TEscherShapesContainer* AContainer) {
  TCustomSimpleShape::Initialize(AContainer);
  SetShapeType(kRoundRectangleShapeType);
  SetProperty(0x0147, 20);
}

// Leaves a complete shape with sample text, a black outline and a white fill. AddWordArt then
// replaces text and font and keeps the two colours.
void TWordArtShape::Initialize(TEscherShapesContainer* AContainer) {
  TCustomSimpleShape::Initialize(AContainer);
  SetShapeType(kWordArtShapeType);
  // The geometry text's effect is switched on (with its use bit), else readers draw only the shape's frame.
  Container()->GetOPT()->SetProperty(0x00FF, kGeometryTextOn);
  SetFontName(u"Arial");
  SetUnicodeText(u"New text");
  SetLineColor(0);
  Fill().SetForegroundColor(0x00FFFFFF);
}

// A shape that stores no size counts as 36 points.
double TWordArtShape::GetFontSize() { return GetProperty(0x00C3, 36 * 65536) / 65536.0; }

void TWordArtShape::SetFontSize(double Value) { SetProperty(0x00C3, ToFixed(Value)); }

// Type 0 means that the outline comes from the shape's own vertices. The coordinate space of 21600
// by 21600 is a starting value that SetPoints replaces, and the vertex list stays empty until
// then.
void TPolygonShape::Initialize(TEscherShapesContainer* AContainer) {
  TCustomSimpleShape::Initialize(AContainer);
  SetShapeType(0);
  SetProperty(0x0142, 21600);
  SetProperty(0x0143, 21600);
  SetProperty(0x0144, 1);
  Container()->GetOPT()->SetProperty(0x0145, 0u, true);
}

// Points are in a coordinate space of the polygon's own. The anchor given to AddPolygon decides
// where that space lies on the slide and how large it appears. An empty list leaves the earlier
// outline in place.
void TPolygonShape::SetPoints(const TPolygonPoints& APoints) {
  if (APoints.empty()) return;
  std::vector<TEscherPoint> points;
  for (const TFloatPoint& p : APoints) points.push_back({p.X, p.Y});
  // The cast is unchecked: it relies on the property table returning an array property for this ID
  // when asked for a complex one.
  auto* vertices = static_cast<TEscherArrayProperty*>(Container()->GetOPT()->SetProperty(0x0145, 0u, true));
  TEscherBounds bounds;
  vertices->SetVerticies(points, bounds);
  // The space is fitted to the points, so the outermost ones meet the right and bottom edges of
  // the anchor.
  SetProperty(0x0142, static_cast<uint32_t>(bounds.Right));
  SetProperty(0x0143, static_cast<uint32_t>(bounds.Bottom));
}

void TFreeFormShape::Initialize(TEscherShapesContainer* AContainer) {
  TCustomSimpleShape::Initialize(AContainer);
  SetShapeType(0);
  SetProperty(0x0142, 21600);
  SetProperty(0x0143, 21600);
  SetProperty(0x0144, 4);
  Container()->GetOPT()->SetProperty(0x0145, 0u, true);
  // A free form has a second list beside its vertices: the path codes, which say how the vertices
  // are joined.
  Container()->GetOPT()->SetProperty(0x0146, 0u, true);
  SetProperty(0x01BF, kNoFill);
}

// Translates the entries into two parallel lists. Vertices and codes must stay in step, because a
// reader takes as many vertices as each code asks for: one for a move or line, three for a curve.
// A move, two lines and a close give four vertices and the codes 4000, AC00 0001 twice, AC00 0001
// AC00 6001 and the final 8000.
void TFreeFormShape::SetSegments(const TFreeFormSegments& ASegments) {
  if (ASegments.empty()) return;
  std::vector<TEscherPoint> vertices;
  std::vector<uint16_t> codes;
  auto point = [](const TFreeFormSegment& s) { return TEscherPoint{static_cast<float>(s.X), static_cast<float>(s.Y)}; };
  for (size_t i = 0; i < ASegments.size(); ++i) {
    const TFreeFormSegment& segment = ASegments[i];
    switch (segment.LineType) {
      case 6:
        vertices.push_back(point(segment));
        codes.push_back(0x4000);
        break;
      case 2:
        vertices.push_back(point(segment));
        codes.insert(codes.end(), {0xAC00, 0x0001});
        break;
      case 4:
        // A curve takes this entry and the next two; a short tail is left out.
        if (i + 2 >= ASegments.size()) break;
        for (size_t k = 0; k < 3; ++k) vertices.push_back(point(ASegments[i + k]));
        codes.insert(codes.end(), {0xAD00, 0x2001});
        // Two steps here and one from the loop pass over the three points of the curve; otherwise
        // its second and third points would be read as entries of their own.
        i += 2;
        break;
      case 1:
        // Closing draws a line back to the start, and that line needs a vertex, so the first point
        // is repeated at the end.
        if (!vertices.empty()) vertices.push_back(vertices.front());
        codes.insert(codes.end(), {0xAC00, 0x0001, 0xAC00, 0x6001});
        break;
      default:
        break;  // other entries are skipped one at a time
    }
  }
  // Ends the path, and is written even if each entry was skipped.
  codes.push_back(0x8000);
  TEscherOPT* opt = Container()->GetOPT();
  TEscherBounds bounds;
  static_cast<TEscherArrayProperty*>(opt->SetProperty(0x0145, 0u, true))->SetVerticies(vertices, bounds);
  static_cast<TEscherArrayProperty*>(opt->SetProperty(0x0146, 0u, true))->SetSegments(codes);
  SetProperty(0x0142, static_cast<uint32_t>(bounds.Right));
  SetProperty(0x0143, static_cast<uint32_t>(bounds.Bottom));
}

void TPictureShape::Initialize(TEscherShapesContainer* AContainer) {
  TCustomSimpleShape::Initialize(AContainer);
  SetShapeType(kPictureShapeType);
  SetProperty(0x007F, 0x00800080);
  // A temporary index: AddPicture and AddBitmapPicture replace it with that of the real store
  // entry once the shape exists.
  SetBlipIndex(5);
}

void TPictureShape::SetBlipIndex(int32_t Value) {
  Container()->GetOPT()->SetProperty(0x0104, static_cast<uint32_t>(Value), false, true);
}

void TBackgroundShape::SetColor(TColor Value) {
  // Also switches the fill on, or off for clNone.
  Fill().SetForegroundColor(Value);
  SetLineColor(clNone);
  SetProperty(0x0304, 9);
  SetProperty(0x033F, 0x00010001);
}

// TShapes

TShapes::TShapes(TCustomRecordContainer* ADgContainer, TShapesOwner* AOwner) : FContainer(ADgContainer), FOwner(AOwner) {
  // Without a container the list stays empty and no drawing record is known, so such an object can
  // be queried but cannot take new shapes.
  if (!ADgContainer) return;
  FDrawingRecord = ADgContainer->FindAs<TEscherDrawingRecord>(rtEscherDrawingRecord);
  if (!FDrawingRecord) throw Exception(u"EscherDg not found");
  // Numbering goes on from the highest ID in the record, so that new shapes do not repeat the ID
  // of a loaded one.
  FLastShapesID = FDrawingRecord->LastShapeID;
  if (auto* group = ADgContainer->FindAs<TEscherGroupShapesContainer>(rtEscherGroupShapesContainer)) {
    TCustomShape* parent = nullptr;
    for (int32_t i = 0; i < group->Count(); ++i) {
      auto* container = dynamic_cast<TEscherShapesContainer*>(group->GetList(i));
      // Entries of another kind are passed over, so Count() can be smaller than the number of
      // entries in the group.
      if (!container) continue;
      std::unique_ptr<TCustomShape> shape = CreateShape(container->GetShapesAtom()->GetShapeType(), parent);
      // Load and not Initialize, which would empty the container that is being read.
      shape->Load(container);
      parent = shape.get();
      FList.push_back(std::move(shape));
    }
  }
  // The background lies beside the group and not in it, so it is looked up separately and ends up
  // last in the list.
  auto* outer = ADgContainer->FindAs<TEscherShapesContainer>(rtEscherShapesContainer);
  if (outer && outer->GetShapesAtom()->Flags.Contains(TEscherShapeFlag::sfBackground)) {
    auto background = std::make_unique<TBackgroundShape>(*this, nullptr);
    background->Load(outer);
    // The list owns the shape and this pointer merely refers to it. It has to be taken before the
    // move, which leaves the local variable empty.
    FBackgroundShape = background.get();
    FList.push_back(std::move(background));
  }
}

TShapes::~TShapes() = default;

TCustomShape* TShapes::GetShape(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
  return FList[static_cast<size_t>(Index)].get();
}

// Chooses the wrapper class and writes nothing to the records. A type without a class of its own
// becomes a TAutoFormShape.
std::unique_ptr<TCustomShape> TShapes::CreateShape(uint32_t AShapeType, TCustomShape* AParent) {
  switch (AShapeType) {
    case kRoundRectangleShapeType: return std::make_unique<TRoundRectangle>(*this, AParent);
    case kLineShapeType: return std::make_unique<TLineShape>(*this, AParent);
    case kPictureShapeType: return std::make_unique<TPictureShape>(*this, AParent);
    case kWordArtShapeType: return std::make_unique<TWordArtShape>(*this, AParent);
    case kTextBoxShapeType: return std::make_unique<TTextBoxShape>(*this, AParent);
    // This kind and the next serve to pick a class. AddShape writes them to the record as 0, so
    // such a shape loads again as a TAutoFormShape.
    case kPolygonShapeType: return std::make_unique<TPolygonShape>(*this, AParent);
    case kFreeFormShapeType: return std::make_unique<TFreeFormShape>(*this, AParent);
    default: return std::make_unique<TAutoFormShape>(*this, AParent);
  }
}

TEscherGroupShapesContainer* TShapes::GroupContainer() {
  if (auto* group = FContainer->FindAs<TEscherGroupShapesContainer>(rtEscherGroupShapesContainer)) return group;
  return FContainer->AddNew<TEscherGroupShapesContainer>();
}

// The common path of all the Add methods: it takes an ID, adds a container, wraps and initializes
// it, then sets type and bounds and updates the drawing's counts. The list owns the result, and
// the returned pointer stays valid while more shapes are added.
TCustomSimpleShape* TShapes::AddShape(uint32_t AShapeType, float BeginX, float BeginY, float EndX, float EndY,
                                      bool ASetType) {
  // Comes before Initialize, which reads this counter for the shape ID. After a last ID of 1025
  // the new shape becomes 1026.
  ++FLastShapesID;
  auto* container = GroupContainer()->AddNew<TEscherShapesContainer>();
  TEscherShape* atom = container->GetShapesAtom();
  atom->SetShapeType(AShapeType);
  atom->ShapeID = FLastShapesID;
  std::unique_ptr<TCustomShape> created = CreateShape(AShapeType, nullptr);
  // Unchecked, so each class that CreateShape can return has to derive from TCustomSimpleShape.
  auto* shape = static_cast<TCustomSimpleShape*>(created.get());
  FList.push_back(std::move(created));
  shape->Initialize(container);
  // Initialize has emptied the container, and with it the type set above. Kinds that do not set
  // one themselves get it here.
  if (ASetType) {
    if (AShapeType == kPolygonShapeType || AShapeType == kFreeFormShapeType) AShapeType = 0;
    shape->SetShapeType(AShapeType);
  }
  // Has to follow Initialize, which replaces the anchor.
  shape->SetBounds(BeginX, BeginY, EndX, EndY);
  if (FDrawingRecord) {
    // The drawing record carries its own shape count and highest ID, and both have to match the
    // containers in the group.
    ++FDrawingRecord->NumberOfShapes;
    FDrawingRecord->LastShapeID = FLastShapesID;
  }
  return shape;
}

TCustomSimpleShape* TShapes::AddAutoForm(uint32_t AShapeType, float BeginX, float BeginY, float EndX, float EndY) {
  return AddShape(AShapeType, BeginX, BeginY, EndX, EndY, true);
}

TLineShape* TShapes::AddLine(float BeginX, float BeginY, float EndX, float EndY) {
  return static_cast<TLineShape*>(AddShape(kLineShapeType, BeginX, BeginY, EndX, EndY, false));
}

TTextBoxShape* TShapes::AddTextBox(const UnicodeString& AText, float BeginX, float BeginY, float EndX, float EndY) {
  auto* box = static_cast<TTextBoxShape*>(AddAutoForm(kTextBoxShapeType, BeginX, BeginY, EndX, EndY));
  // Works because Initialize has already given the box its first range; the text goes into that
  // one.
  box->SetText(AText);
  return box;
}

TWordArtShape* TShapes::AddWordArt(const UnicodeString& AText, const UnicodeString& AFontname, double AFontSize,
                                   float BeginX, float BeginY, float EndX, float EndY) {
  auto* word_art = static_cast<TWordArtShape*>(AddAutoForm(kWordArtShapeType, BeginX, BeginY, EndX, EndY));
  word_art->SetUnicodeText(AText);
  word_art->SetFontName(AFontname);
  word_art->SetFontSize(AFontSize);
  return word_art;
}

TPolygonShape* TShapes::AddPolygon(const TPolygonPoints& APoints, float BeginX, float BeginY, float EndX, float EndY) {
  auto* polygon = static_cast<TPolygonShape*>(AddAutoForm(kPolygonShapeType, BeginX, BeginY, EndX, EndY));
  polygon->SetPoints(APoints);
  return polygon;
}

// The result has no path yet; the caller supplies one through SetSegments.
TFreeFormShape* TShapes::AddFreeForm(float BeginX, float BeginY, float EndX, float EndY) {
  return static_cast<TFreeFormShape*>(AddAutoForm(kFreeFormShapeType, BeginX, BeginY, EndX, EndY));
}

// Adds a new image on each call, even for a file used before; sharing happens for bitmaps alone,
// in AddBitmapPicture.
TPictureShape* TShapes::AddPicture(const UnicodeString& AFileName, float BeginX, float BeginY, float EndX,
                                   float EndY) {
  TPowerPointImage loaded;
  loaded.AddFromFile(AFileName);  // raises before anything is added for an unsupported file
  TPowerPointImage* image = FOwner->GetImages().Add();
  // The fields are taken over one by one, so the new image keeps the Offset it has in the
  // collection. That offset goes into the store entry below.
  image->FSignature = loaded.FSignature;
  image->FImageType = loaded.FImageType;
  // Has to come before AddBlipEntry, which records the size of this data.
  image->ImageData = std::move(loaded.ImageData);
  TEscherBStoreEntry* entry = AddBlipEntry(*FOwner->GetBStoreContainer(), *image);
  auto* picture = static_cast<TPictureShape*>(AddAutoForm(kPictureShapeType, BeginX, BeginY, EndX, EndY));
  picture->SetBlipIndex(entry->GetBlipIndex());
  // Keeps the last part of the path and drops the folders: "pics/logo.png" is stored as
  // "logo.png".
  picture->SetFileName(UTF8ToString(std::filesystem::path(StringToUTF8(AFileName)).filename().string()));
  return picture;
}

// Looks for an equal image of the same format first. On a match the shape refers to the existing
// entry and its count goes up, so a logo on ten slides is stored once with a count of 10. JPEG and
// PNG versions of one bitmap stay separate.
TPictureShape* TShapes::AddBitmapPicture(TBitmap32* ABitmap, bool AJpeg, float BeginX, float BeginY, float EndX,
                                         float EndY) {
  TPowerPointImages& images = FOwner->GetImages();
  TEscherBStoreContainer* store = FOwner->GetBStoreContainer();
  TEscherBStoreEntry* entry = nullptr;
  if (TPowerPointImage* equal = images.Find(ABitmap, AJpeg ? TImageType::itJPEG : TImageType::itPNG))
    entry = store->FindBlip(equal->Offset);
  // Still null when no equal image exists or when the one found has no store entry; both cases add
  // a new image.
  if (entry) {
    ++entry->RefCount;
  } else {
    TPowerPointImage* image = images.Add();
    if (ABitmap && AJpeg) image->AddJPEGFromBitmap(*ABitmap);
    if (ABitmap && !AJpeg) image->AddPNGFromBitmap(*ABitmap);
    entry = AddBlipEntry(*store, *image);
    // Sets the type by the requested format, so that an entry made for a null bitmap, for which
    // nothing was encoded, has one as well.
    entry->SetBlipType(AJpeg ? TBlipType::btJPEG : TBlipType::btPNG);
  }
  auto* picture = static_cast<TPictureShape*>(AddAutoForm(kPictureShapeType, BeginX, BeginY, EndX, EndY));
  picture->SetBlipIndex(entry->GetBlipIndex());
  return picture;
}

TPictureShape* TShapes::AddPNGFromBitmap(TBitmap32* ABitmap, float BeginX, float BeginY, float EndX, float EndY) {
  return AddBitmapPicture(ABitmap, false, BeginX, BeginY, EndX, EndY);
}

TPictureShape* TShapes::AddJPEGFromBitmap(TBitmap32* ABitmap, float BeginX, float BeginY, float EndX, float EndY) {
  return AddBitmapPicture(ABitmap, true, BeginX, BeginY, EndX, EndY);
}

}  // namespace vl::ppt
