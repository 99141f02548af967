#pragma once
// The Office Drawing shape types, the BIFF8 object types, and the fill-kind and black-and-white
// enumerations that shape options hold.
#include <cstdint>

#include "KV_Strings.h"

namespace vl::xls {

// The instance number of a shape record: 0 to 202, 1000 to 1047 (without 1005) and 4095.
using TShapeType = int32_t;
inline constexpr TShapeType kShapeNotPrimitive = 0, kShapeRectangle = 1, kShapeRoundRectangle = 2,
                            kShapeEllipse = 3, kShapeArrow = 13, kShapeThickArrow = 14, kShapeLine = 20,
                            kShapeLeftArrow = 66, kShapeDownArrow = 67, kShapeUpArrow = 68, kShapeLeftRightArrow = 69,
                            kShapeUpDownArrow = 70, kShapePictureFrame = 75, kShapeLeftArrowCallout = 77,
                            kShapeUpArrowCallout = 79, kShapeDownArrowCallout = 80, kShapeUpDownArrowCallout = 82,
                            kShapeStripedRightArrow = 93, kShapeNotchedRightArrow = 94, kShapeHostControl = 201,
                            kShapeTextBox = 202, kShapeRightArrow = 1021, kShapeNil = 4095;
// The name of a shape type; empty for a number that is no type.
UnicodeString TShapeTypeRTTI(TShapeType value);

enum class TObjectType : int32_t {
  Undefined = -1, Group = 0, Line = 1, Rectangle = 2, Oval = 3, Arc = 4, Chart = 5, Text = 6, Button = 7,
  Picture = 8, Polygon = 9, CheckBox = 11, OptionButton = 12, EditBox = 13, Label = 14, DialogBox = 15,
  Spinner = 16, ScrollBar = 17, ListBox = 18, GroupBox = 19, ComboBox = 20, Comment = 25,
  MicrosoftOfficeDrawing = 30
};
UnicodeString TObjectTypeRTTI(int32_t value);

// Office Drawing fill kinds: 0 solid, 1 pattern, 2 tiled texture, 3 stretched picture, 4 to 8 shaded.
using TFillType = int32_t;

enum class TBwMode : int32_t {
  Color = 0, Automatic = 1, Gray = 2, LightGray = 3, InverseGray = 4, GrayWhite = 5, BlackGray = 6,
  BlackWhite = 7, Black = 8, White = 9, Hidden = 10
};
// The DrawingML "bwMode" text; empty where no attribute is written.
UnicodeString BwModeXlsxName(int32_t value);

// The kind name of an object in XLSX: its shape type's name for drawn shapes, else its object type's.
UnicodeString ObjectKindName(int32_t object_type, TShapeType shape_type);

}  // namespace vl::xls
