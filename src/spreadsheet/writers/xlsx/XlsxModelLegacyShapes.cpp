/*
 * Converts a model sheet's drawing records into the plain shape and comment structures that the
 * legacy VML and control writers use. ModelLegacyShapes and ModelComments find the containers and
 * hand them to TLegacyShapeBuilder, whose Build fills in identity, anchor, paints, text and
 * picture, then calls itself for the members of a group. A group's anchor has to be known before
 * its members are built, because a member's position is worked out inside the group's box. The
 * results keep pointers into the drawing's option and object records.
 */
#include "XlsxModelLegacyShapes.h"

#include <array>
#include <optional>
#include <unordered_map>

#include "Sheet.h"
#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "UShapeFill.h"
#include "UXlsEscher.h"
#include "UXlsTxo.h"
#include "XlsxDrawingWriter.h"
#include "XlsxSheetSizes.h"

namespace vl::xls {

namespace {

std::optional<TDrawingColor> SolidColorOf(const IFillStylePtr& fill) {
  // A missing fill and one that is not solid, such as a gradient, both give no colour; callers
  // therefore report separately whether there is a fill at all.
  const auto* solid = dynamic_cast<const TSolidFill*>(fill.get());
  return solid ? std::optional<TDrawingColor>(solid->Get_Color()) : std::nullopt;
}

// The workbook's horizontal alignments: 1 left, 2 centre, 3 right, 5 justify, 7 distributed.
int32_t WorkbookHAlign(int32_t txo_align) {
  switch (txo_align) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 5;
    case 7: return 7;
    default: return 1;
  }
}

// The workbook's vertical alignments: 0 top, 1 centre, 2 bottom, 3 justify, 4 distributed.
int32_t WorkbookVAlign(int32_t txo_align) {
  switch (txo_align) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 7: return 4;
    default: return 0;
  }
}

// The VML text direction of the text object's orientation: 1 upwards, 2 stacked, 3 downwards.
int32_t TextDirection(int32_t rotation) {
  // Codes 1 and 2 trade places between the two numberings: stacked is 1 in the record and 2 in
  // VML, upwards is the reverse.
  switch (rotation) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

TXlsxTextBox TextBoxOf(const TTXO& txo, const IWorkbookFonts& fonts) {
  TXlsxTextBox box;
  box.TextDirection = TextDirection(txo.Rotation);
  // Set whenever a text object exists, even if its text turns out empty.
  box.HasText = true;
  box.Text = txo.GetText(fonts);
  box.HAlign = WorkbookHAlign(txo.HAlign);
  box.VAlign = WorkbookVAlign(txo.VAlign);
  box.Locked = txo.Locked;
  return box;
}

class TLegacyShapeBuilder {
 public:
  TLegacyShapeBuilder(TSheet& sheet, const IDrawingValuesWorkbook& values, const IWorkbookFonts& fonts)
      : sizes_(sheet), values_(values), fonts_(fonts) {}

  // `group` is the anchor and child space of the group holding the container, none at the top.
  TXlsxLegacyShape Build(const TEscherContainerRecord& root, const TClientAnchor* group_anchor,
                         const std::optional<std::array<int64_t, 4>>& group_space) {
    TXlsxLegacyShape shape;
    const bool group = root.RecordType == TEscherSpgrContainerRecord::Type;
    // For a group the descriptive data sits in its first record, otherwise in the container
    // itself. If that is not a shape container, the shape is returned with its defaults and any
    // members are dropped.
    const auto* own = dynamic_cast<const TEscherSpContainerRecord*>(
        group ? (root.FRecords.Get_Count() > 0 ? root.FRecords.Get_Item(0) : nullptr) : &root);
    if (!own) return shape;
    if (own->SP) shape.ShapeId = own->SP->Get_ShapeId();
    // Must precede the loop below, which passes the address of this anchor to the members.
    shape.Anchor = AnchorOf(*own, group_anchor, group_space);
    if (const TEscherOPTRecord* options = own->Opt) Describe(*options, shape);
    // Without its coordinate space a group cannot place its members, so it is returned without
    // them; a plain shape leaves here too.
    const auto* space = group ? own->FindRec<TEscherSpgrRecord>() : nullptr;
    if (!space) return shape;
    // Record 0 is the group's own shape, described above. The anchor pointer refers to this call's
    // local shape, which stays alive for the whole recursion beneath it.
    for (int32_t i = 1; i < root.FRecords.Get_Count(); ++i)
      if (const auto* child = dynamic_cast<const TEscherContainerRecord*>(root.FRecords.Get_Item(i)))
        shape.Members.push_back(Build(*child, &shape.Anchor, space->Get_Bounds64()));
    return shape;
  }

 private:
  // The cell anchor, or the child anchor's place in the group's box on the sheet.
  TClientAnchor AnchorOf(const TEscherSpContainerRecord& own, const TClientAnchor* group_anchor,
                         const std::optional<std::array<int64_t, 4>>& group_space) {
    // A cell anchor wins even inside a group. Failing that, a shape outside a group gets the
    // default anchor, and a member whose child anchor is missing or unusable takes the whole box
    // of its group.
    if (const auto* anchor = dynamic_cast<const TEscherImageAnchorRecord*>(own.ClientAnchor)) return anchor->GetAnchor();
    if (!group_anchor || !own.ChildAnchor) return group_anchor ? *group_anchor : TClientAnchor::Create();
    const TChildAnchor child = TEscherOPTRecord::CalcChildCoords(group_space, *own.ChildAnchor).ChildAnchor;
    if (!child.HasValue()) return *group_anchor;
    double top = 0, left = 0, width = 0, height = 0;
    // Child coordinates are fractions of the group's box. With left 100, width 200 and a child
    // from 0.25 to 0.75, the child spans 150 to 250. Inc here and Dec on the result belong
    // together: positions are measured from row 1 and column 1 in between, and dropping one of
    // them would shift members by a cell.
    group_anchor->Inc().CalcImageCoords(sizes_, top, left, width, height);
    return TClientAnchor::Create(group_anchor->AnchorType, 1, top + child.Y1 * height, 1, left + child.X1 * width, 1,
                                 top + child.Y2 * height, 1, left + child.X2 * width, &sizes_, true)
        .Dec();
  }

  void Describe(const TEscherOPTRecord& options, TXlsxLegacyShape& shape) const {
    shape.Options = &options;
    shape.ClientData = options.GetObj();
    // Picture frames get no default fill or line, so a plain picture does not gain a background or
    // border it never had.
    const bool defaults = options.Get_ShapeType() != kShapePictureFrame;
    // Whether there is a fill and its colour are kept apart: a gradient is recorded as filled, but
    // without a colour. When no fill is found at all, the paint is left untouched.
    if (const IShapeFillPtr fill = options.GetFillColor(values_, defaults))
      shape.Fill = TXlsxShapePaint{fill->Get_HasFill(), SolidColorOf(fill->GetFill(values_))};
    if (const IShapeLinePtr line = options.GetLine(values_, false, defaults, false, 0))
      shape.Line = TXlsxShapePaint{line->Get_HasLine(), SolidColorOf(line->GetLineFill(values_))};
    if (const TTXO* txo = options.GetTXO()) shape.TextBox = TextBoxOf(*txo, fonts_);
    // All three conditions are needed: a picture, a position above 0 in the picture store, and a
    // type from which a content type and extension can be derived.
    if (options.HasBlip() && options.BStorePos() > 0 && options.ImageType() != TXlsImgType::Unrecognised) {
      const UnicodeString extension = TXlsxDrawingWriter::GetDefaultExt(
          TXlsxDrawingWriter::GetContentType(static_cast<int32_t>(options.ImageType())));
      // Drops the leading dot, so ".png" becomes "png"; an empty extension has no character to
      // drop and is passed on as it is.
      shape.Picture = TXlsxMediaPicture{options.BStorePos(), extension.empty() ? extension : extension.substr(1)};
    }
  }

  TXlsxSheetSizes sizes_;
  const IDrawingValuesWorkbook& values_;
  const IWorkbookFonts& fonts_;
};

}  // namespace

std::vector<TXlsxLegacyShape> ModelLegacyShapes(TSheet& sheet, const IDrawingValuesWorkbook& values,
                                                const IWorkbookFonts& fonts) {
  TLegacyShapeBuilder builder(sheet, values, fonts);
  std::vector<TXlsxLegacyShape> shapes;
  const TDrawing& drawing = sheet.ObjectDrawing();
  // Top-level objects have no group, so they are built with neither a group anchor nor a space.
  for (int32_t i = 0; i < drawing.Get_ObjectCount(); ++i)
    if (const TEscherContainerRecord* root = drawing.Navigate(i, u"")) shapes.push_back(builder.Build(*root, nullptr, std::nullopt));
  return shapes;
}

std::vector<TXlsxComment> ModelComments(TSheet& sheet, const IDrawingValuesWorkbook& values, const IWorkbookFonts& fonts) {
  if (!sheet.NoteList) return {};
  const TDrawing& drawing = sheet.ObjectDrawing();
  std::unordered_map<int32_t, const TEscherContainerRecord*> boxes;
  // Indexes the boxes by object id, so that each note finds its box without another walk over the
  // drawing. Objects without client data are skipped, and if an id occurs twice, emplace keeps the
  // first.
  for (int32_t i = 0; i < drawing.Get_ObjectCount(); ++i)
    if (const TEscherClientDataRecord* client = drawing.GetDwg(i)) boxes.emplace(client->Get_ObjId(), drawing.Navigate(i, u""));
  TLegacyShapeBuilder builder(sheet, values, fonts);
  std::vector<TXlsxComment> comments;
  const TNoteList& notes = *sheet.NoteList;
  for (int32_t row = 0; row < notes.RowCount(); ++row)
    for (int32_t i = 0; i < notes.CountInRow(row); ++i) {
      const TNoteRecord& note = notes.Note(row, i);
      TXlsxComment comment{row, notes.NoteCol(row, i), note.Author(), note.Text(), {}};
      // A note whose box is not found is still added, with a default shape, so its author and text
      // are not lost.
      if (const auto box = boxes.find(note.ObjectId()); box != boxes.end() && box->second)
        comment.Shape = builder.Build(*box->second, nullptr, std::nullopt);
      comments.push_back(std::move(comment));
    }
  return comments;
}

}  // namespace vl::xls
