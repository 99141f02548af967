#pragma once
// What the comment, legacy drawing and control writers read of a sheet: its comments, the objects of its
// drawing and the pictures of its headers and footers, each with the records the drawing layer keeps.
#include <cstdint>
#include <optional>
#include <vector>

#include "DrawingColor.h"
#include "FutureStorage.h"
#include "KV_Strings.h"
#include "RichString.h"
#include "UClientAnchor.h"

namespace vl::xls {

class IDrawingWorkbook;
class TEscherOPTRecord;
class TMsObj;
struct TPartsAndRelationships;

// A shape's fill or line as its options give it; only a solid one has a colour.
struct TXlsxShapePaint {
  bool On = true;
  std::optional<TDrawingColor> SolidColor;
};

// The client text box of a shape; its text object's values when it carries one.
struct TXlsxTextBox {
  int32_t TextDirection = 0;
  bool HasText = false;
  TRichString Text;
  // The workbook's alignment values: 2 centre, 3 right, 5 justify, 7 distributed; 1 centre, 2 bottom,
  // 3 justify, 4 distributed.
  int32_t HAlign = 1, VAlign = 0;
  bool Locked = true;
  UnicodeString LinkFormula;  // the cell its text shows, in XLSX text form
};

// A picture of the workbook's media parts, named "image" number "." extension.
struct TXlsxMediaPicture {
  int32_t Number = 0;
  UnicodeString Extension;
};

// One object of the sheet drawing, or a comment's shape.
struct TXlsxLegacyShape {
  int64_t ShapeId = 0;
  const TEscherOPTRecord* Options = nullptr;
  std::optional<TXlsxShapePaint> Fill, Line;
  TClientAnchor Anchor;          // absolute on the sheet, 0-based
  TMsObj* ClientData = nullptr;  // the scroll value is brought into line while it is written
  std::optional<TXlsxTextBox> TextBox;
  std::optional<TXlsxMediaPicture> Picture;
  std::vector<TXlsxLegacyShape> Members;  // a group's shapes in order, its own shape left out
  const TPartsAndRelationships* ActiveXParts = nullptr;
};

struct TXlsxComment {
  int32_t Row = 0, Col = 0;  // 0-based
  UnicodeString Author;
  TRichString Text;
  TXlsxLegacyShape Shape;  // without options the comment has no shape
};

// A header or footer picture; without options it has no picture record.
struct TXlsxHeaderFooterPicture {
  const TEscherOPTRecord* Options = nullptr;
  int64_t ShapeId = 0;
  double Width = 0, Height = 0;  // pixels of 96 per inch, as the anchor stores them
  TXlsxMediaPicture Picture;
};

struct TXlsxSheetLegacy {
  std::vector<TXlsxComment> Comments;  // by row, then in the row's order
  std::vector<TFutureStorageRecord> CommentsExtension;
  std::vector<TXlsxLegacyShape> Objects;  // in drawing order
  std::vector<TXlsxHeaderFooterPicture> HeaderFooterPictures;
  const IDrawingWorkbook* Formulas = nullptr;  // the workbook the object formulas are read with
};

// A control written into the sheet part, whose own part follows among the related parts.
struct TControlSaveInfo {
  int32_t RelationshipNumber = 0;  // the sheet's number after the control
  const TXlsxLegacyShape* Shape = nullptr;
  const TPartsAndRelationships* StoredParts = nullptr;  // none for a form control
};

}  // namespace vl::xls
