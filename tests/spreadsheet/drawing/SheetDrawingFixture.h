#pragma once
// Sheet drawings of a workbook filled the way the Excel export fills them: pictures of one colour each,
// rectangles and ellipses with a solid fill, a group with a picture inside, a text box and a check box.
// The drawing records of a saved workbook stream load back into another workbook.
#include <memory>
#include <string>
#include <vector>

#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "UXlsEscher.h"
#include "Workbook.h"
#include "spreadsheet/drawing/RecordStreamLoader.h"

namespace vl::xls::fixture {

// A 24-bit bitmap file of one colour.
inline TBytes SolidBmp(int32_t width, int32_t height, uint8_t red, uint8_t green, uint8_t blue) {
  const int32_t row = (width * 3 + 3) / 4 * 4;
  TBytes file(54 + size_t(row) * size_t(height));
  file[0] = 'B', file[1] = 'M';
  BitOps::SetCardinal(file, 2, uint32_t(file.size()));
  BitOps::SetCardinal(file, 10, 54);
  BitOps::SetCardinal(file, 14, 40);
  BitOps::SetCardinal(file, 18, uint32_t(width));
  BitOps::SetCardinal(file, 22, uint32_t(height));
  BitOps::SetWord(file, 26, 1);
  BitOps::SetWord(file, 28, 24);
  BitOps::SetCardinal(file, 34, uint32_t(row * height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = 54 + size_t(y) * size_t(row) + size_t(x) * 3;
      file[at] = blue, file[at + 1] = green, file[at + 2] = red;
    }
  return file;
}

// A two-cell anchor, 0-based.
inline TClientAnchor CellAnchor(int32_t row1, int32_t col1, int32_t row2, int32_t col2, int32_t dx1 = 0,
                                int32_t dy1 = 0, int32_t dx2 = 0, int32_t dy2 = 0) {
  return TClientAnchor::Create(TWbAnchorType::MoveAndResize, row1, dy1, col1, dx1, row2, dy2, col2, dx2);
}

// A shape of the type with a solid fill of the colour (0xBBGGRR) and a black outline.
inline IObjectPropertiesPtr FilledShape(TShapeType type, const TClientAnchor& anchor, uint32_t colour,
                                        const UnicodeString& name) {
  IObjectPropertiesPtr properties = TObjectProperties_Create(anchor, name);
  properties->ShapeProperties = TShapeProperties_Create();
  properties->ShapeProperties->ShapeType = type;
  auto options = std::make_shared<TShapeOptionList>();
  options->Add(kOptFillColor, TShapeOptionValue::Create(colour));
  options->Add(0x01BF, TShapeOptionValue::Create(0x00110010));  // filled
  options->Add(0x01C0, TShapeOptionValue::Create(0));           // black line
  properties->ShapeProperties->ShapeOptions = options;
  return properties;
}

struct TPlacedObject {
  int32_t Sheet;
  TClientAnchor Anchor;
  uint32_t Colour;  // 0xRRGGBB as drawn
  bool Picture;
  UnicodeString Name;
  UnicodeString Text;
};

inline constexpr const char16_t* kTextBoxText = u"Drawn words";
inline const TClientAnchor kCheckBoxAnchor = CellAnchor(24, 1, 25, 3);

// Two sheets with column widths and row heights; each picture and shape has a colour of its own. A text
// box of its own colour holds text; a check box and a comment's shape have no colour.
inline std::vector<TPlacedObject> FillDrawings(TWorkbook& workbook) {
  std::vector<TPlacedObject> placed;
  for (int32_t s = 0; s < workbook.Sheets().Get_Count(); ++s) {
    TSheet& sheet = *workbook.Sheets().Get_Item(s);
    for (int32_t col = 0; col < 12; ++col) sheet.SetColWidth(col, 256 * (8 + (col * 3 + s) % 7));
    for (int32_t row = 0; row < 40; ++row) sheet.SetRowHeight(row, 15 * (16 + (row * 5 + s) % 9));
  }
  const auto picture = [&](int32_t s, TClientAnchor anchor, uint8_t r, uint8_t g, uint8_t b, const char16_t* name) {
    TSheet& sheet = *workbook.Sheets().Get_Item(s);
    const TSheetAnchorGrid grid(sheet);
    TImageProperties properties(anchor, u"", name);
    sheet.ObjectDrawing().AddImage(SolidBmp(24, 16, r, g, b), TXlsImgType::Bmp, properties, nullptr, &grid);
    placed.push_back({s, anchor, uint32_t(r) << 16 | uint32_t(g) << 8 | b, true, name, {}});
  };
  const auto shape = [&](int32_t s, TShapeType type, TClientAnchor anchor, uint32_t rgb, const char16_t* name) {
    TSheet& sheet = *workbook.Sheets().Get_Item(s);
    const TSheetAnchorGrid grid(sheet);
    const uint32_t bgr = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16;
    TEscherClientDataRecord* client =
        sheet.ObjectDrawing().AddObject(*FilledShape(type, anchor, bgr, name), nullptr, &grid);
    placed.push_back({s, anchor, rgb, false, name, {}});
    return client;
  };
  picture(0, CellAnchor(1, 1, 4, 3), 220, 30, 30, u"Red");
  picture(0, CellAnchor(6, 1, 9, 2, 300, 100, 700, 50), 30, 160, 40, u"Green");
  picture(0, CellAnchor(12, 4, 16, 6), 40, 40, 210, u"Blue");
  picture(0, CellAnchor(1, 7, 3, 9, 0, 0, 512, 128), 40, 40, 210, u"Blue again");
  shape(0, kShapeRectangle, CellAnchor(18, 1, 21, 3), 0xF0C020, u"Rectangle");
  shape(0, kShapeEllipse, CellAnchor(18, 5, 22, 7, 200, 0, 800, 0), 0xA020C0, u"Ellipse");
  picture(1, CellAnchor(2, 2, 5, 4), 250, 140, 0, u"Orange");
  picture(1, CellAnchor(8, 6, 11, 8, 512, 128, 0, 0), 0, 180, 180, u"Teal");
  shape(1, kShapeRectangle, CellAnchor(14, 1, 16, 4), 0x80C0F0, u"Sky");
  TFontRecordList& fonts = workbook.Globals().Fonts();
  TEscherClientDataRecord* box = shape(1, kShapeTextBox, CellAnchor(20, 2, 24, 6), 0xE8E070, u"Text box");
  TWbFont large = TWbFont::Create(), small = TWbFont::Create();
  large.Size = 280;
  const TRichString text(kTextBoxText, {TRTFRun::Create(0, large), TRTFRun::Create(6, small)});
  workbook.Sheets().Get_Item(1)->ObjectDrawing().SetObjectText(*box->Get_Parent(), text, nullptr, fonts);
  placed.back().Text = kTextBoxText;
  TSheet& first = *workbook.Sheets().Get_Item(0);
  const TSheetAnchorGrid grid(first);
  TFormControl check;
  check.Anchor = kCheckBoxAnchor;
  check.Text = TRichString(u"Tick", {});
  TEscherClientDataRecord* client = nullptr;
  first.ObjectDrawing().AddFormControl(check, &grid, fonts, client);
  first.ObjectDrawing().AddNewComment(TObjectProperties(CellAnchor(26, 4, 30, 7), u""), &grid, fonts);
  return placed;
}

// The drawing group and drawing records of a workbook stream loaded into the workbook's drawings:
// the globals' group, then one drawing per sheet in order.
inline void LoadDrawings(const TBytes& stream, TWorkbook& workbook) {
  TRecordStreamLoader loader(stream);
  int32_t id = 0, sheet = -1;
  TBytes data;
  while (loader.NextRecord(id, data)) {
    if (id == 0x0809) ++sheet;  // BOF
    if (id == MsoDrawingGroupRecordId)
      workbook.Globals().DrawingGroup(false)->LoadFromStream(loader, ReadWithContinues(loader, id, std::move(data)),
                                                              int64_t(stream.size()));
    if (id == MsoDrawingRecordId)
      workbook.Sheets().Get_Item(sheet - 1)->ObjectDrawing().LoadFromStream(
          loader, ReadWithContinues(loader, id, std::move(data)), int64_t(stream.size()));
  }
}

inline TBytes SaveWorkbook(TWorkbook& workbook) {
  TMemoryDataStream stream;
  TWorkbookGlobals& globals = workbook.Globals();
  TSaveData save(&globals.WorkbookColors(), &globals.Borders(), &globals, 0, globals.BiffVersion());
  workbook.SaveToStream(stream, save);
  return stream.Bytes();
}

}  // namespace vl::xls::fixture
