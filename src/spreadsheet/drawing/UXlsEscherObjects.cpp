// Adding pictures, shapes, groups and text to a sheet drawing.
#include <cmath>

#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherRecordCaches.h"
#include "UEscherShapeRecords.h"
#include "UXlsBlipStore.h"
#include "UXlsEscher.h"
#include "UXlsTxo.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

constexpr TShapeOption kOptBlip = 0x0104;
// OBJ type number by which AddNewObject tells a comment from other objects when it creates the
// anchor.
constexpr int32_t kObjComment = 25;

}  // namespace

// Shared by pictures, shapes, groups, comments and form controls. The OBJ factories take a pointer
// to the result, so callers keep it in a local variable until the factory has run.
TMsObjFlags TDrawing::ObjFlags(const TBaseImageProperties& properties) {
  TMsObjFlags flags;
  flags.Lock = properties.Lock;
  flags.DefaultSize = properties.DefaultSize;
  flags.Published = properties.Published;
  flags.Print = properties.Print;
  flags.Disabled = properties.Disabled;
  flags.AutoFill = properties.AutoFill;
  flags.AutoLine = properties.AutoLine;
  return flags;
}

namespace {

// Returns a pointer into the properties, which must outlive its use. Null tells AddNewObject to
// place the object by offset and extent.
const TClientAnchor* CellAnchor(const TImageProperties& properties) {
  return properties.Anchor.IsNull() ? nullptr : &properties.Anchor;
}

}  // namespace

// Call it after AddNewObject, because the shape record whose flags it changes does not exist
// before that. Without shape properties it leaves everything as it is.
void TDrawing::SetShapeProps(const TShapeProperties* shape, TEscherOPTRecord& options,
                             TEscherSpContainerRecord& container) {
  if (!shape) return;
  if (TEscherSpRecord* sp = container.SP) {
    uint32_t flags = sp->Get_Flags();
    // The flip bits are cleared as well as set, so a false value removes a flip already there. The
    // other flag bits stay.
    flags = shape->FlipH ? flags | ShapeFlags::FlipH : flags & ~ShapeFlags::FlipH;
    flags = shape->FlipV ? flags | ShapeFlags::FlipV : flags & ~ShapeFlags::FlipV;
    sp->Set_Flags(flags);
  }
  if (!shape->ShapeOptions) return;
  // Copies number options and skips other kinds of value. It runs before SetExtendedProps, which
  // adds its bits to the booleans that these options may have set.
  for (const TShapeOption option : shape->ShapeOptions->Get_Keys()) {
    const TShapeOptionValue value = shape->ShapeOptions->Get_Item(option);
    if (value.Get_IsNumber()) options.SetLongProperty(option, static_cast<uint32_t>(value.Get_AsNumber()));
  }
}

namespace {

// A check box, option button or group box shows its text in Tahoma 8 pt unless a run starts it.
TRichString CheckObjectFont(const TRichString& text, const TEscherRecord& record) {
  // SetObjectText passes each record of the shape through here. Any record other than the client
  // data returns the text unchanged.
  const auto* client = dynamic_cast<const TEscherClientDataRecord*>(&record);
  const TMsObj* obj = client ? client->Obj() : nullptr;
  if (!obj) return text;
  const uint16_t type = obj->Get_ObjType();
  if (type != 11 && type != 12 && type != 19) return text;
  // A run at character 0 already gives the first font. If the first run starts later, say at 4,
  // the added run covers characters 0 to 3.
  if (text.RTFRunCount() > 0 && text.RTFRun(0).FirstChar == 0) return text;
  TWbFont font;
  font.Name = u"Tahoma";
  // Font sizes are in twentieths of a point: 160 / 20 = 8.
  font.Size = 160;
  TRTFRunList runs = text.GetRuns();
  // Goes in at the front to keep the runs ordered by first character.
  runs.insert(runs.begin(), TRTFRun::Create(0, font));
  return TRichString::Create(text.Text(), runs);
}

// The codes are those of the text record and jump from 4 to 7, so a cast of the enum would not do.
// Alignments without a case give 1, left.
int32_t TxoHAlign(THWbAlignment align) {
  switch (align) {
    case THWbAlignment::Center: return 2;
    case THWbAlignment::Right: return 3;
    case THWbAlignment::Justify: return 4;
    case THWbAlignment::Distributed: return 7;
    default: return 1;
  }
}

// Same codes as for the horizontal direction, with 1 for top. Alignments without a case also give
// 1.
int32_t TxoVAlign(TVWbAlignment align) {
  switch (align) {
    case TVWbAlignment::Center: return 2;
    case TVWbAlignment::Bottom: return 3;
    case TVWbAlignment::Justify: return 4;
    case TVWbAlignment::Distributed: return 7;
    default: return 1;
  }
}

// Without properties an existing text record keeps its settings, and a new one keeps its defaults.
void SetTextProps(TTXO& txo, const TObjectTextProperties* properties) {
  if (!properties) return;
  txo.Locked = properties->LockText;
  txo.HAlign = TxoHAlign(properties->HAlign);
  txo.VAlign = TxoVAlign(properties->VAlign);
  txo.Rotation = properties->TextRotation;
}

// Used when SetObjectTextExt has to rebuild the DrawingML text from the cell text, which is made
// without an alignment. Cases missing here are the ones that TxoHAlign turns into 1.
TDrawingAlignment DrawingAlignment(const TObjectTextProperties* properties) {
  if (!properties) return TDrawingAlignment::Left;
  switch (properties->HAlign) {
    case THWbAlignment::Center: return TDrawingAlignment::Center;
    case THWbAlignment::Right: return TDrawingAlignment::Right;
    case THWbAlignment::Justify: return TDrawingAlignment::Justify;
    case THWbAlignment::Distributed: return TDrawingAlignment::Distributed;
    default: return TDrawingAlignment::Left;
  }
}

// What a slicer or timeline shows where it cannot work: a white box with a note.
void ReplaceExtensionContent(TObjectProperties& properties) {
  static constexpr const char16_t* kSlicerNote =
      u"This shape represents a slicer. Slicers are supported in Excel 2010 or later. If the shape was modified in an "
      u"earlier version of Excel, or if the workbook was saved in Excel 2003 or earlier, the slicer cannot be used.";
  static constexpr const char16_t* kTimelineNote = u"Timeline: Works in Excel or higher. Do not move or resize.";
  // Overwrites the caller's text, fill and border. AddShape therefore calls it before it reads the
  // text and the fill, and only for types other than None, so whatever is not a slicer gets the
  // timeline note.
  properties.RichText = TDrawingRichString::Create(
      properties.ExtensionType == TExtensionType::Slicer ? kSlicerNote : kTimelineNote);
  properties.ShapeFill = TShapeFill_Create(true, TSolidFill_Create(TDrawingColor::FromRgb(255, 255, 255)));
  properties.ShapeBorder = TShapeLine_Create();
}

}  // namespace

// Completes the shape container in a fixed order: shape record, options, anchor, client data. It
// takes over the container and all that object owns, and options must be set, as they are used
// without a test. The result is null when object has no OBJ.
TEscherClientDataRecord* TDrawing::AddNewObject(std::unique_ptr<TEscherSpContainerRecord> container,
                                                TNewObject object) {
  TEscherDwgCache* cache = dwg_cache_.get();
  TEscherDwgGroupCache* group = group_->GroupCache();
  TEscherSpContainerRecord* shape = container.get();
  const uint32_t shape_id = cache->Dg->IncMaxShapeId();
  // The Patriarch is the top of the drawing and not a group, so a shape given it as parent is not
  // marked as a child.
  const bool child = object.ParentGroup && object.ParentGroup != cache->Patriarch;
  // The low four bits hold the record version 2 and the bits above them the shape type: type 5
  // gives 5 * 16 + 2 = 82, hex 52.
  shape->FRecords.Add(std::make_unique<TEscherSpRecord>(object.ShapeType * 16 + 2, shape_id, object.Group, child, false,
                                                        true, object.ShapeType != 0, shape, cache, group));
  // Kept because the next line moves the options into the container, while AddShapeId still needs
  // them.
  TEscherOPTRecord* options = object.Options.get();
  shape->FRecords.Add(std::move(object.Options));
  // Each shape gets one anchor. A header anchor comes first, then a cell anchor, and with neither
  // the shape gets a child anchor from Offset and Extent.
  if (object.HeaderAnchor) {
    shape->FRecords.Add(TEscherHeaderAnchorRecord::CreateFromData(*object.HeaderAnchor, group, cache, shape));
  } else if (object.Anchor) {
    // The type has to be read here, because the OBJ is moved out of object further down.
    const bool comment = object.Obj && object.Obj->Get_ObjType() == kObjComment;
    shape->FRecords.Add(TEscherImageAnchorRecord::CreateFromData(
        *object.Anchor,
        TEscherRecordHeader::Create(0, TEscherBaseClientAnchorRecord::Type, TClientAnchor::Get_Biff8Length()), group,
        cache, shape, object.Sheet, !comment));
  } else {
    // Extents can have a fraction and are cut towards zero, so 1270.9 becomes 1270. Offsets are
    // passed on in EMU as they are.
    shape->FRecords.Add(TEscherChildAnchorRecord::CreateFromData(
        object.Offset.X.Emu, object.Offset.Y.Emu, static_cast<int64_t>(std::trunc(object.Extent.Width)),
        static_cast<int64_t>(std::trunc(object.Extent.Height)), group, cache, shape));
  }
  TEscherClientDataRecord* client = nullptr;
  if (object.Obj) {
    auto record = TEscherClientDataRecord::Create(group, shape, cache);
    client = record.get();
    // AssignClientData takes a pointer to the base class by reference, so the OBJ first moves into
    // a variable of that type.
    std::unique_ptr<TBaseClientData> data = std::move(object.Obj);
    client->AssignClientData(data, false);
    shape->FRecords.Add(std::move(record));
  }
  // Waits until the options are in the container together with the shape record that has the id.
  options->AddShapeId();
  // With no receiver the shape goes to the top level. AddGroup passes its own new container here,
  // which is not yet part of the drawing.
  TEscherContainerRecord* receiver = object.Receiver ? object.Receiver : cache->Patriarch;
  receiver->FRecords.Add(std::move(container));
  return client;
}

// Name, alternative text and the arrow correction apply to every picture; the rest needs
// TObjectProperties and is skipped for other types. Without a workbook fill and line are left out,
// which AddFormControl and AddNewComment make use of.
void TDrawing::SetExtendedProps(const TImageProperties& properties, TEscherOPTRecord& options,
                                const IDrawingValuesWorkbook* workbook, TSystemColor fill_fallback) {
  if (!properties.ShapeName.empty()) options.Set_ShapeName(properties.ShapeName);
  if (!properties.AltText.empty()) options.SetStringProperty(kOptAlternativeText, properties.AltText);
  // GetUInt gives 0 for an absent value, so an arrow without this property is left alone.
  if (options.IsArrow() && options.GetUInt(kOptAdjustValue1, 0) == 10800) options.RemoveProperty(kOptAdjustValue1);
  const auto* object = dynamic_cast<const TObjectProperties*>(&properties);
  if (!object) return;
  // In the boolean properties the low 16 bits hold the values and the high 16 bits say which of
  // them are set. 0x20002 is therefore bit 0x2 with its mark, and 0x800080 below is bit 0x80 with
  // its mark. OR keeps the booleans already present.
  if (object->AutoSize) options.SetLongProperty(kOptTextBooleans, options.GetUInt(kOptTextBooleans, 0) | 0x20002);
  if (object->LockAspectRatio)
    options.SetLongProperty(kOptProtectionBooleans, options.GetUInt(kOptProtectionBooleans, 0) | 0x800080);
  if (object->TextProperties) {
    // Indexed by the rotation: 1 gives 2, 2 gives 3 and 3 gives 5. The first entry only fills
    // index 0, as the test below lets 1 to 3 through and ignores other rotations.
    static constexpr uint32_t kFlow[] = {0, 2, 3, 5};
    const int32_t rotation = object->TextProperties->TextRotation;
    if (rotation >= 1 && rotation <= 3)
      options.SetLongProperty(kOptTextFlow, options.GetUInt(kOptTextFlow, 0) | kFlow[rotation]);
  }
  if (workbook) {
    options.SetFillColor(*workbook, object->ShapeFill, fill_fallback);
    options.SetLineStyle(*workbook, object->ShapeBorder, kLineFallbackColor);
  }
  options.SetEffectProps(object->EffectProperties);
  options.SetShapeEffects(object->ShapeEffects);
  // The options are new and hold no links: only given ones go over.
  if (!object->HyperlinkClick.IsNull()) options.SetHlinkClick(object->HyperlinkClick);
  if (!object->HyperlinkHover.IsNull()) options.SetHlinkHover(object->HyperlinkHover);
  // The options get a copy of their own, so the properties can drop theirs later.
  if (object->BodyPr) options.SetBodyPr(object->BodyPr->Clone());
  options.SetLstStyle(object->LstStyle);
  options.Set_Visible(!object->Hidden);
  if (object->ShapeProperties) {
    options.SetShapeGeom(object->ShapeProperties->ShapeGeom);
    options.SetShapeFont(object->ShapeProperties->ShapeThemeFont);
  }
}

// The values the options took over leave the properties, as the caller hands them on.
void TDrawing::ReleaseExtendedProps(TObjectProperties& properties) {
  // AddShape calls this last, after SetExtendedProps has read these values. Adding a shape again
  // from the same properties would give it no fill, border, effects or links.
  properties.ShapeFill = nullptr;
  properties.ShapeBorder = nullptr;
  properties.ShapeEffects = nullptr;
  properties.EffectProperties = TEffectProperties();
  properties.HyperlinkClick = TDrawingHyperlink();
  properties.HyperlinkHover = TDrawingHyperlink();
  properties.BodyPr = nullptr;
}

// The default kind has neither ActiveX nor a camera formula, so this adds an ordinary picture.
TEscherOPTRecord* TDrawing::AddImage(const TBytes& data, TXlsImgType type, const TImageProperties& properties,
                                     TEscherContainerRecord* parent, const IAnchorGrid* sheet,
                                     IDrawingValuesWorkbook* workbook) {
  return AddPicture(data, type, properties, parent, sheet, workbook, TPictureKind());
}

// Shared path for pictures, camera objects, ActiveX controls and header pictures. The returned
// options belong to the drawing, so the caller must not delete them.
TEscherOPTRecord* TDrawing::AddPicture(const TBytes& data, TXlsImgType type, const TImageProperties& properties,
                                       TEscherContainerRecord* parent, const IAnchorGrid* sheet,
                                       IDrawingValuesWorkbook* workbook, const TPictureKind& kind) {
  // Empty data is replaced by the blank picture, and the type becomes Bmp whatever the caller
  // passed. This is how an ActiveX control without an image gets through.
  TBytes picture = data.empty() ? blank_picture_ : data;
  TXlsImgType image_type = data.empty() ? TXlsImgType::Bmp : type;
  // Works on the two local variables, and the options are built from these and not from the
  // arguments.
  TImageUtils::CheckImgValid(picture, image_type, true);
  // An ActiveX control gets no macro, so AssignMacro further down does nothing for it.
  std::optional<TObjTokenList> macro = kind.ActiveX ? std::nullopt : GetMacro(workbook, properties);
  auto container = CreateSPContainer(parent);
  const auto create = kind.ActiveX ? &TEscherOPTRecord::CreateFromDataActiveX : &TEscherOPTRecord::CreateFromDataImg;
  auto options = create(picture, image_type, properties, container.get(), dwg_cache_.get(), group_->GroupCache(),
                        properties.ShapeName);
  TEscherOPTRecord* added = options.get();
  TNewObject object;
  object.ParentGroup = parent;
  object.Receiver = parent;
  // Null for properties of a plain or header picture. Their offset and extent then stay at the
  // defaults.
  const auto* placed = dynamic_cast<const TObjectProperties*>(&properties);
  if (placed) {
    object.Offset = placed->Offset;
    object.Extent = placed->Extent;
  }
  // A header or footer picture has its size for an anchor and no OBJ record.
  if (const auto* header = dynamic_cast<const THeaderOrFooterImageProperties*>(&properties)) {
    // With no OBJ set, AddNewObject returns a null client, which AssignMacro accepts.
    object.HeaderAnchor = &header->HeaderAnchor;
  } else {
    const TMsObjFlags flags = ObjFlags(properties);
    // A reference to the drawing's own counter and not a copy. The factories take it by reference,
    // so pictures, shapes and controls draw their ids from the same count.
    int32_t& ids = dwg_cache_->HighestObjectId;
    // A camera needs both a formula in kind and the flag in the properties. If one is missing, the
    // object becomes an ordinary picture.
    if (kind.ActiveX)
      object.Obj = TMsObj::CreateEmptyActiveX(ids, &flags, kind.ClassName, kind.ListFill, kind.LinkedCell);
    else if (kind.Camera && placed && placed->IsCamera)
      object.Obj = TMsObj::CreateEmptyCamera(ids, &flags, *kind.Camera);
    else
      object.Obj = TMsObj::CreateEmptyImg(ids, &flags);
    object.Anchor = CellAnchor(properties);
  }
  object.Options = std::move(options);
  object.Sheet = sheet;
  object.ShapeType = kind.ActiveX ? kShapeHostControl : kShapePictureFrame;
  TEscherSpContainerRecord* shape = container.get();
  TEscherClientDataRecord* client = AddNewObject(std::move(container), std::move(object));
  SetShapeProps(properties.ShapeProperties.get(), *added, *shape);
  AssignMacro(client, std::move(macro));
  SetExtendedProps(properties, *added, workbook, kind.ActiveX ? kControlFallbackColor : kShapeFallbackColor);
  return added;
}

// Returns null and adds nothing when there is no picture, except for ActiveX, which goes on with
// empty data that AddPicture replaces.
TEscherOPTRecord* TDrawing::AddPictureFromBlipFill(TObjectProperties& properties, TEscherContainerRecord* parent,
                                                   const IAnchorGrid* sheet, IDrawingValuesWorkbook* workbook,
                                                   const TPictureKind& kind) {
  const TBlip* blip = properties.BlipFill ? properties.BlipFill->Get_Blip().get() : nullptr;
  if (!blip && !kind.ActiveX) return nullptr;
  const TBytes data = blip ? blip->Get_PictureData() : TBytes();
  return AddPicture(data, blip ? GetImageType(data, blip->Get_ContentType()) : TXlsImgType::Bmp, properties, parent,
                    sheet, workbook, kind);
}

// Picks the way an object is added: legacy entry, picture, shape or group. Only the shape path
// returns a client record, so null does not mean that nothing was added.
TEscherClientDataRecord* TDrawing::AddObject(TObjectProperties& properties, TEscherContainerRecord* parent,
                                             const IAnchorGrid* sheet, IDrawingValuesWorkbook* workbook,
                                             IWorkbookFonts* fonts, ILegacyInfo* legacy) {
  const TObjectType type = properties.ShapeProperties ? properties.ShapeProperties->ObjectType : TObjectType::Undefined;
  if (type != TObjectType::Group) {
    // Tested before the fill, so a shape with both a legacy id and a picture is built from its
    // legacy entry.
    if (legacy && !properties.LegacyShapeId.empty()) {
      AddFromLegacy(properties, *legacy, parent, sheet, workbook, fonts);
      return nullptr;
    }
    if (properties.BlipFill && properties.BlipFill->Get_Blip()) {
      AddPictureFromBlipFill(properties, parent, sheet, workbook, TPictureKind());
      return nullptr;
    }
    return AddShape(properties, parent, sheet, workbook, fonts);
  }
  // A group without children is left out altogether, with no empty container written.
  if (!properties.Children || properties.Children->empty()) return nullptr;
  TEscherContainerRecord* group = AddGroup(properties, parent, sheet, workbook);
  // The new group becomes the parent of each child, and a child that is a group goes through the
  // same steps, to any depth.
  for (const IObjectPropertiesPtr& child : *properties.Children) AddObject(*child, group, sheet, workbook, fonts, legacy);
  return nullptr;
}

// Needs shape properties and returns null without them. The properties are changed on the way: an
// extension shape gets substitute content, and the values handed to the options are released at
// the end.
TEscherClientDataRecord* TDrawing::AddShape(TObjectProperties& properties, TEscherContainerRecord* parent,
                                            const IAnchorGrid* sheet, IDrawingValuesWorkbook* workbook,
                                            IWorkbookFonts* fonts) {
  if (!properties.ShapeProperties) return nullptr;
  std::optional<TObjTokenList> macro = GetMacro(workbook, properties);
  auto container = CreateSPContainer(parent);
  auto options = TEscherOPTRecord::CreateFromDataShape(group_->GroupCache(), dwg_cache_.get(), container.get());
  TEscherOPTRecord* added = options.get();
  TNewObject object;
  object.ParentGroup = parent;
  object.Receiver = parent;
  object.Offset = properties.Offset;
  object.Extent = properties.Extent;
  const TMsObjFlags flags = ObjFlags(properties);
  object.Obj = TMsObj::CreateEmptyShape(dwg_cache_->HighestObjectId, &flags, true);
  // The extension's own text and kind are saved in the OBJ before the visible content is replaced
  // by a note. This has to stay above the text and fill calls, which should see the note.
  if (!properties.ExtensionName.empty() && properties.ExtensionType != TExtensionType::None) {
    object.Obj->ExtensionText = properties.ExtensionName;
    object.Obj->ExtensionKind = static_cast<int32_t>(properties.ExtensionType);
    ReplaceExtensionContent(properties);
  }
  object.Options = std::move(options);
  object.Sheet = sheet;
  object.Anchor = CellAnchor(properties);
  object.ShapeType = properties.ShapeProperties->ShapeType;
  TEscherSpContainerRecord* shape = container.get();
  TEscherClientDataRecord* client = AddNewObject(std::move(container), std::move(object));
  SetShapeProps(properties.ShapeProperties.get(), *added, *shape);
  // Without fonts the shape is still added, but with no text box.
  if (properties.RichText.HasValue() && fonts)
    SetObjectTextExt(*added, properties.RichText, properties.TextProperties.get(), workbook, *fonts);
  AssignMacro(client, std::move(macro));
  SetExtendedProps(properties, *added, workbook, kShapeFallbackColor);
  ReleaseExtendedProps(properties);
  return client;
}

// A group is a container whose first entry is a shape container describing the group itself; the
// members follow it. This adds the container with that first entry and returns it, and AddObject
// then fills in the members.
TEscherContainerRecord* TDrawing::AddGroup(TObjectProperties& properties, TEscherContainerRecord* parent,
                                           const IAnchorGrid* sheet, IDrawingWorkbook* workbook) {
  std::optional<TObjTokenList> macro = GetMacro(workbook, properties);
  auto group_container = CreateSPGrContainer(parent);
  auto own = TEscherSpContainerRecord::Create(group_container.get(), dwg_cache_.get(), group_->GroupCache());
  const TDrawingPoint offset = properties.GetChOffs();
  const TUISize extent = properties.GetChExt();
  // Gives the coordinate space in which the members' child anchors are measured. It is added
  // before AddNewObject runs, so it comes ahead of the shape record.
  own->FRecords.Add(TEscherSpgrRecord::Create(group_->GroupCache(), static_cast<int64_t>(std::trunc(extent.Width)),
                                              static_cast<int64_t>(std::trunc(extent.Height)), offset.X.Emu,
                                              offset.Y.Emu, own.get(), dwg_cache_.get()));
  auto options = TEscherOPTRecord::CreateFromDataGroup(group_->GroupCache(), dwg_cache_.get(), own.get());
  TEscherOPTRecord* added = options.get();
  TNewObject object;
  object.ParentGroup = parent;
  // Receiver and ParentGroup differ here. The describing shape goes into the new container, while
  // the outer parent decides whether the group counts as a child.
  object.Receiver = group_container.get();
  object.Group = true;
  object.Offset = properties.Offset;
  object.Extent = properties.Extent;
  const TMsObjFlags flags = ObjFlags(properties);
  object.Obj = TMsObj::CreateEmptyGroup(dwg_cache_->HighestObjectId, &flags, true);
  object.Options = std::move(options);
  object.Sheet = sheet;
  object.Anchor = CellAnchor(properties);
  object.ShapeType = properties.ShapeProperties ? properties.ShapeProperties->ShapeType : 0;
  TEscherSpContainerRecord* shape = own.get();
  TEscherClientDataRecord* client = AddNewObject(std::move(own), std::move(object));
  SetShapeProps(properties.ShapeProperties.get(), *added, *shape);
  AssignMacro(client, std::move(macro));
  // SetExtendedProps is not called for a group, so the name has to be set here.
  if (!properties.ShapeName.empty()) added->Set_ShapeName(properties.ShapeName);
  // Taken before the next line moves the container into its parent. The pointer stays valid
  // because the parent owns it from then on.
  TEscherContainerRecord* group = group_container.get();
  (parent ? parent : dwg_cache_->Patriarch)->FRecords.Add(std::move(group_container));
  return group;
}

// Replaces the text of an existing text box, deletes the box when the text is empty, or creates
// one if there is none. It returns the text as stored, which can have one more run at the start
// than the text given.
TRichString TDrawing::SetObjectText(TEscherContainerRecord& container, const TRichString& text,
                                    const TObjectTextProperties* properties, IWorkbookFonts& fonts) {
  TRichString current = text;
  TEscherOPTRecord* options = container.FindRec<TEscherOPTRecord>();
  if (options) options->SetTextExt(TDrawingRichString::Null());  // the cell text replaces any DrawingML text
  for (int32_t i = 0; i < container.FRecords.Get_Count(); ++i) {
    TEscherRecord* record = container.FRecords.Get_Item(i);
    // The client data record comes before the text box in a shape built by AddNewObject, so the
    // font is settled by the time the box is reached or created. A second pass changes nothing,
    // since the text then has a run at 0.
    current = CheckObjectFont(current, *record);
    auto* box = dynamic_cast<TEscherClientTextBoxRecord*>(record);
    auto* txo = box ? dynamic_cast<TTXO*>(box->Get_ClientData()) : nullptr;
    if (!txo) continue;
    // Removes the options from 128 to 255 together with the box. Returning at once matters,
    // because the deletion shifts the records that the loop counts over.
    if (current.Length() == 0) {
      if (options) options->RemoveProperties(128, 255);
      container.FRecords.Delete(i);
      return current;
    }
    txo->SetText(current, fonts);
    SetTextProps(*txo, properties);
    return current;
  }
  // Only a shape container may get a new box; for other containers the text is returned without
  // being stored. Empty text does create a box at this point.
  if (!dynamic_cast<TEscherSpContainerRecord*>(&container)) return current;
  auto box = TEscherClientTextBoxRecord::Create(group_->GroupCache(), &container, dwg_cache_.get());
  auto txo = std::make_unique<TTXO>();
  txo->SetText(current, fonts);
  SetTextProps(*txo, properties);
  std::unique_ptr<TBaseClientData> data = std::move(txo);
  box->AssignClientData(data, false);
  container.FRecords.Add(std::move(box));
  return current;
}

// Stores the text twice: as cell text in the text box and as DrawingML text in the options.
// SetObjectText clears the DrawingML text, so it has to run before SetTextExt.
void TDrawing::SetObjectTextExt(TEscherOPTRecord& options, const TDrawingRichString& text,
                                const TObjectTextProperties* properties, const IDrawingValuesWorkbook* workbook,
                                IWorkbookFonts& fonts) {
  // The options must already be inside a container, which is why AddShape calls this after
  // AddNewObject.
  auto* container = dynamic_cast<TEscherContainerRecord*>(options.Get_Parent());
  if (!container) return;
  const TRichString given = text.ToRichString(workbook, options.GetRawShapeFont().get());
  const TRichString stored = SetObjectText(*container, given, properties, fonts);
  // Text the box had to change (a control's first run) is the DrawingML text from then on.
  const bool changed = stored.Length() > 0 && stored.RTFRunCount() != given.RTFRunCount() &&
                       stored.RTFRunCount() > 0 && stored.RTFRun(0).FirstChar == 0;
  // If a check box text came in with 0 runs and was stored with 1 starting at character 0, the
  // counts differ and the DrawingML text is rebuilt from the stored one. Otherwise the given text
  // is kept as it is.
  options.SetTextExt(changed ? TDrawingRichString::FromRichString(stored, workbook, DrawingAlignment(properties)) : text);
}

TXlsImgType TDrawing::GetImageType(const TBytes& data, const UnicodeString& content_type) {
  // What the bytes show wins over the declared content type, which is used only if the data is not
  // recognised.
  const TXlsImgType detected = TImageUtils::GetImageType(data);
  if (detected != TXlsImgType::Unrecognised) return detected;
  static const std::pair<const char16_t*, TXlsImgType> kTypes[] = {
      {u"image/x-emf", TXlsImgType::Emf}, {u"image/x-wmf", TXlsImgType::Wmf}, {u"image/jpeg", TXlsImgType::Jpeg},
      {u"image/png", TXlsImgType::Png},   {u"image/bmp", TXlsImgType::Bmp},   {u"image/pict", TXlsImgType::Pict},
      {u"image/tiff", TXlsImgType::Tiff}, {u"image/gif", TXlsImgType::Gif}};
  // The comparison is with the whole name, so a variant such as image/jpg is not found and gives
  // Unrecognised.
  for (const auto& [name, type] : kTypes)
    if (content_type == name) return type;
  return TXlsImgType::Unrecognised;
}

}  // namespace vl::xls
