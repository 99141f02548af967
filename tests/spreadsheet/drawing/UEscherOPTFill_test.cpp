// Fills of shape options records: the DrawingML fill written as Office Drawing options, the options
// read back as a fill, and the decoding of Office Drawing colour values.
#include <gtest/gtest.h>

#include "UEscherOPTRecord.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/OptRecordFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {


// The alpha is a fraction, 1 being opaque.
TDrawingColor WithAlpha(TDrawingColor color, double alpha) {
  return color.AddTransform({TColorTransform::Create(TColorTransformType::Alpha, alpha)});
}

// With has_fill false the shape still carries a colour but is not filled, which is how the tests
// tell the colour option from the fill flag.
IShapeFillPtr Solid(const TDrawingColor& color, bool has_fill = true) {
  return TShapeFill_Create(has_fill, TSolidFill_Create(color));
}

// The reference points into the fill, so callers keep the fill in a variable for as long as they
// use the gradient. A fill of another style throws std::bad_cast.
const TGradientFill& GradientOf(const IShapeFillPtr& fill) {
  return dynamic_cast<const TGradientFill&>(*fill->Get_FillStyle());
}

// The colour as text, for readable failures.
std::string Text(const TDrawingColor& color) {
  // Two colours give the same text when their kind, their resolved ARGB value and their transforms
  // in order agree.
  std::string text = std::to_string(int(color.Get_ColorType())) + ":" + std::to_string(color.ToColor(nullptr).ToArgb());
  for (const TColorTransform& transform : color.GetColorTransform())
    text += " " + std::to_string(int(transform.ColorTransformType)) + "=" + std::to_string(transform.Value);
  return text;
}

// Returns a copy of the colour, so unlike GradientOf it can be given a temporary fill.
TDrawingColor SolidColorOf(const IShapeFillPtr& fill) {
  return dynamic_cast<const TSolidFill&>(*fill->Get_FillStyle()).Get_Color();
}

TEST(OptFill, SolidFillsWriteTheirColourOpacityAndFlag) {
  struct TCase {
    bool HasFill, StartsWithTemplate;
    uint32_t Booleans;
  };
  // The template holds 0x00110010: the flag reads true, so only has-fill false changes it.
  for (const TCase& c : {TCase{true, true, 0x00110010}, TCase{false, true, 0x00110000},
                         TCase{true, false, 0}, TCase{false, false, 0x00100000}}) {
    TOptShapes shapes;
    TEscherOPTRecord& opt = c.StartsWithTemplate ? shapes.Add(1) : shapes.Add(1, {Entry(0x0180, 0)});
    opt.SetFillColor(shapes.workbook, Solid(TDrawingColor::FromRgb(0x12, 0x34, 0x56), c.HasFill), kDefaultSystem);
    // The colour is stored with red in the lowest byte: 0x12, 0x34, 0x56 becomes 0x00563412.
    EXPECT_EQ(opt.GetUInt(0x0181, 0), 0x00563412u);
    // The low half of the value holds the flags and the high half tells which of them count.
    // Filled is 0x10, with 0x00100000 to make it count. Clearing it in the template gives
    // 0x00110000. Without the template a shape is filled by default, so true writes nothing and
    // false writes 0x00100000 alone.
    EXPECT_EQ(opt.GetUInt(0x01BF, 0), c.Booleans) << c.HasFill << c.StartsWithTemplate;
    // An opaque colour stores no opacity.
    EXPECT_EQ(opt.GetProperty(0x0182), nullptr);
  }
  TOptShapes shapes;
  TEscherOPTRecord& opt = shapes.Add(1);
  opt.SetFillColor(shapes.workbook, Solid(WithAlpha(TDrawingColor::FromRgb(0x12, 0x34, 0x56), 0.5)), kDefaultSystem);
  // Opacity is 16.16 fixed point: 0.5 * 65536 = 0x8000.
  EXPECT_EQ(opt.GetUInt(0x0182, 0), 0x00008000u);
  EXPECT_EQ(opt.GetUInt(0x0181, 0), 0x00563412u);
  // A system colour is stored as its BIFF8 palette index.
  opt.SetFillColor(shapes.workbook, Solid(TDrawingColor::FromSystem(kSystemColorWindowText)), kDefaultSystem);
  EXPECT_EQ(opt.GetUInt(0x0181, 0), 0x08000000u | uint32_t(TDrawingColor::SysColorToBiff8(kSystemColorWindowText)));
  // The kept fill is what reads back, as a copy.
  const IShapeFillPtr kept = Solid(TDrawingColor::FromRgb(1, 2, 3));
  opt.SetFillColor(shapes.workbook, kept, kDefaultSystem);
  const IShapeFillPtr read = opt.GetFillColor(shapes.workbook, true);
  // Reading gives a new object, so a caller cannot change the record's fill through it; the raw
  // getter below hands out the kept object itself.
  EXPECT_NE(read, kept);
  EXPECT_TRUE(read->Equals(*kept));
  EXPECT_EQ(opt.GetRawShapeFill(), kept);
}

TEST(OptFill, GradientsWriteTypeAngleEndColoursAndShades) {
  const std::vector<TDrawingGradientStop> stops = {{0, TDrawingColor::FromRgb(10, 0, 0)},
                                                   {0.25, TDrawingColor::FromRgb(20, 0, 0)},
                                                   {1, TDrawingColor::FromRgb(30, 0, 0)}};
  TOptShapes shapes;
  TEscherOPTRecord& linear = shapes.Add(1);
  linear.SetFillColor(shapes.workbook,
                      TShapeFill_Create(true, TGradientFill_Create({}, true, TFlipMode::None, stops,
                                                                   std::make_unique<TDrawingLinearGradient>(0, false))),
                      kDefaultSystem);
  EXPECT_EQ(linear.GetUInt(0x0180, 0), 7u);
  // An angle of 0 is stored as 90 degrees in 16.16 fixed point.
  EXPECT_EQ(linear.GetUInt(0x018B, 0), 90u * 65536);
  // A linear gradient is written back to front: the first stop becomes the back colour 0x0183 and
  // the last one the fill colour 0x0181. The path gradient below keeps the order of its stops.
  EXPECT_EQ(linear.GetUInt(0x0183, 0), 10u);
  EXPECT_EQ(linear.GetUInt(0x0181, 0), 30u);
  const TBytes shades = linear.GetByteArrayProp(0x0197);
  // A header of 6 bytes and three entries of 8. The header has the number of entries at 0 and the
  // size of an entry at 4.
  ASSERT_EQ(shades.size(), 30u);
  EXPECT_EQ(BitOps::GetWord(shades, 0), 3);
  EXPECT_EQ(BitOps::GetWord(shades, 4), 8);
  // The stops are reversed and their positions mirrored to match the swapped end colours: 0.25
  // becomes 1 - 0.25 = 0.75, which is 0xC000 in 16.16, and the first stop ends at 0x10000.
  const uint32_t expected[][2] = {{30, 0}, {20, 0xC000}, {10, 0x10000}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(BitOps::GetCardinal(shades, 6 + 8 * k), expected[k][0]);
    EXPECT_EQ(BitOps::GetCardinal(shades, 10 + 8 * k), expected[k][1]);
  }
  // An angle of 90 degrees stores no angle.
  TEscherOPTRecord& upright = shapes.Add(1);
  upright.SetFillColor(shapes.workbook,
                       TShapeFill_Create(true, TGradientFill_Create({}, true, TFlipMode::None, stops,
                                                                    std::make_unique<TDrawingLinearGradient>(90, false))),
                       kDefaultSystem);
  EXPECT_EQ(upright.GetProperty(0x018B), nullptr);

  TEscherOPTRecord& path = shapes.Add(1);
  // Two stops are fully described by the two end colours, so no shade array is written for them.
  const std::vector<TDrawingGradientStop> two = {stops.front(), stops.back()};
  path.SetFillColor(shapes.workbook,
                    TShapeFill_Create(true, TGradientFill_Create({}, true, TFlipMode::None, two,
                                                                 std::make_unique<TDrawingPathGradient>(
                                                                     TNullableRelativeRect(), TPathShadeType::Circle))),
                    kDefaultSystem);
  EXPECT_EQ(path.GetUInt(0x0180, 0), 5u);
  EXPECT_EQ(path.GetUInt(0x0181, 0), 10u);
  EXPECT_EQ(path.GetUInt(0x0183, 0), 30u);
  EXPECT_EQ(path.GetProperty(0x0197), nullptr);
}

TEST(OptFill, PictureFillsGoToTheBlipStore) {
  TOptShapes shapes;
  TEscherOPTRecord& opt = shapes.Add(1);
  const auto blip = TBlip_Create(TBlipCompression::None, Picture(9, 40), u"", u"image/png");
  auto fill = TBlipFill_Create(96, true, blip, {}, std::make_shared<TBlipFillStretch>(TDrawingRelativeRect()));
  // Taken before the fill is set, to measure what it adds to the record.
  const uint32_t size = opt.DataSize;
  const int32_t count = opt.Instance();
  opt.SetFillColor(shapes.workbook, TShapeFill_Create(true, fill), kDefaultSystem);
  EXPECT_EQ(opt.GetUInt(0x0180, 0), 3u);
  ASSERT_EQ(shapes.book.store->Get_Count(), 1);
  TEscherBSERecord* entry = opt.GetBlip(0x0186);
  // The picture is entered in the store once, with this record as its only user.
  EXPECT_EQ(entry->Get_References(), 1u);
  EXPECT_EQ(opt.BlipOptions(), std::vector<TShapeOption>{0x0186});
  EXPECT_EQ(opt.DataSize, size + 12);  // the fill type and the picture
  // The instance field of the header counts the options in the record and must grow with them.
  // Each option takes 6 bytes, so two of them make the 12 above.
  EXPECT_EQ(opt.Instance(), count + 2);
  // The bytes written must be exactly as many as DataSize announces, or the records after this one
  // would be read from the wrong place.
  EXPECT_EQ(opt.GetBiff8Data().size(), opt.DataSize);
  EXPECT_EQ(opt.BStorePos(), 1);  // as the save numbered it
}

TEST(OptFill, OptionsReadBackAsFills) {
  TOptShapes shapes;
  // Textures, patterns and pictures read as no fill, whatever the colours.
  EXPECT_FALSE(shapes.Add(1, {Entry(0x0180, 2), Entry(0x0181, 0xFF)}).GetFillColor(shapes.workbook, true)->Get_HasFill());
  EXPECT_EQ(shapes.Add(1, {Entry(0x0180, 2)}).GetFillColor(shapes.workbook, true)->Get_FillStyle()->Get_FillStyleType(),
            TFillStyleType::NoFill);

  struct TCase {
    uint32_t Value;
    TDrawingColor Expected;
  };
  // This is the colour that the option 0x0181 of the record below holds as 0x3364C8: 0xC8 is 200,
  // 0x64 is 100 and 0x33 is 51. The cases that start from the fill colour are computed from it.
  const TDrawingColor fill_color = TDrawingColor::FromRgb(200, 100, 51);
  // In the 0x10 values the low byte F0 names the fill colour as the start, the next byte selects
  // the change and the third is its parameter, here 16. Darkening gives 200 * 16 / 255 = 12,
  // lightening 255 - 55 * 16 / 255 = 252, and inverting 255 - 200 = 55, all in whole numbers.
  const TCase cases[] = {
      {0x00563412, TDrawingColor::FromRgb(0x12, 0x34, 0x56)},
      {0xFF563412, TDrawingColor::FromRgb(0x12, 0x34, 0x56)},  // a flag byte of 0xFF counts as 0
      {0x08000003, TDrawingColor::FromPreset(64)},
      {0x08000008, TDrawingColor::FromColor(TUIColor::FromArgb(1, 2, 3))},
      {0x08000009, TDrawingColor::FromColor(TUIColor::FromArgb(0x11, 0x22, 0x33))},
      {0x08000040, TDrawingColor::SysColorFromBiff8(64)},
      {0x08000051, TDrawingColor::FromRgb(255, 255, 255)},  // beyond the palette: white for fills
      // Fill colour darkened by 16/255, lightened, and inverted.
      {0x101001F0, TDrawingColor::FromRgb(200 * 16 / 255, 100 * 16 / 255, 51 * 16 / 255)},
      {0x101002F0, TDrawingColor::FromRgb(255 - 55 * 16 / 255, 255 - 155 * 16 / 255, 255 - 204 * 16 / 255)},
      {0x100020F0, TDrawingColor::FromRgb(55, 155, 204)},
      {0x100080F9, TDrawingColor::FromRgb(128, 128, 128)},  // gray start, unknown colour
  };
  TEscherOPTRecord& opt = shapes.Add(1, {Entry(0x0181, 0x3364C8)});
  for (const TCase& c : cases)
    EXPECT_EQ(Text(opt.ColorFromLong(c.Value, shapes.workbook, 0, true, 1.0)), Text(c.Expected)) << std::hex << c.Value;
  // This overload takes the id of an option and a default, and decodes the value that the record
  // holds for it.
  EXPECT_EQ(opt.ColorFromLong(0x0181, 0, shapes.workbook, 0, true, 1.0), fill_color);

  // A fill colour naming itself ends as transparent after 20 levels.
  EXPECT_EQ(shapes.Add(1, {Entry(0x0181, 0x100000F0)}).GetFillColor(shapes.workbook, true)->Get_FillStyle()->Equals(
                *TSolidFill_Create(TDrawingColor::Get_Transparent())),
            true);
  // No colour reads white; an opacity adds an alpha.
  EXPECT_EQ(SolidColorOf(shapes.Add(1, {Entry(0x0180, 0)}).GetFillColor(shapes.workbook, true)),
            TDrawingColor::FromRgb(255, 255, 255));
  // There is no fill type here, which reads as a solid fill. 0x10 is a red of 16, and 0x8000 is
  // half opaque.
  EXPECT_EQ(SolidColorOf(shapes.Add(1, {Entry(0x0181, 0x10), Entry(0x0182, 0x8000)}).GetFillColor(shapes.workbook, true)),
            WithAlpha(TDrawingColor::FromRgb(0x10, 0, 0), 0.5));
}

TEST(OptFill, GradientOptionsReadBackWithFocusAndAngle) {
  const TDrawingColor c1 = TDrawingColor::FromRgb(1, 0, 0), c2 = TDrawingColor::FromRgb(2, 0, 0);
  struct TCase {
    int32_t Focus, Angle;
    std::vector<TDrawingGradientStop> Stops;
    double ReadAngle;
  };
  // Except for the swapped case, the colour turns at 1 - focus / 100. Focus 0 runs from c1 to c2
  // over the whole length and returns to c1 with no width at 1; focus 50 turns in the middle;
  // focus 100 leaves only the way back from c2 to c1.
  const TCase cases[] = {
      {0, 0, {{0, c1}, {1, c2}, {1, c1}}, 0},
      {100, 0, {{0, c2}, {1, c1}}, 0},
      // Swapped and inverted, then focused at m = 0.5.
      {-50, 0, {{0, c1}, {0.5, c2}, {1, c1}}, 0},
      {50, -90, {{0, c1}, {0.5, c2}, {1, c1}}, 90},
  };
  for (const TCase& c : cases) {
    TOptShapes shapes;
    // The angle is 16.16 fixed point, so -90 is stored as 0xFFA60000, while the focus is a plain
    // signed number and -50 is stored as 0xFFFFFFCE.
    TEscherOPTRecord& opt = shapes.Add(1, {Entry(0x0180, 7), Entry(0x0181, 1), Entry(0x0183, 2),
                                           Entry(0x018B, uint32_t(c.Angle) << 16), Entry(0x018C, uint32_t(c.Focus))});
    // Held in a variable because the gradient below is a reference into it.
    const IShapeFillPtr fill = opt.GetFillColor(shapes.workbook, true);
    const TGradientFill& gradient = GradientOf(fill);
    ASSERT_EQ(gradient.Get_GradientStops().size(), c.Stops.size()) << c.Focus;
    for (size_t i = 0; i < c.Stops.size(); ++i) {
      EXPECT_DOUBLE_EQ(gradient.Get_GradientStops()[i].Position, c.Stops[i].Position) << c.Focus << " " << i;
      EXPECT_EQ(Text(gradient.Get_GradientStops()[i].Color), Text(c.Stops[i].Color)) << c.Focus << " " << i;
    }
    EXPECT_EQ(dynamic_cast<const TDrawingLinearGradient&>(*gradient.Get_GradientDef()).Angle, c.ReadAngle);
    // The flip is the same for every focus and angle in the table.
    EXPECT_EQ(gradient.Get_Flip(), TFlipMode::XY);
  }
  // Written shade colours come back in their order, with the end colours around them; one shade takes
  // the back opacity.
  TOptShapes shapes;
  TEscherOPTRecord& opt = shapes.Add(1);
  const std::vector<TDrawingGradientStop> stops = {{0, c1}, {0.25, TDrawingColor::FromRgb(3, 0, 0)}, {1, c2}};
  opt.SetByteArrayProperty(0x0197, TEscherOPTRecord::GetBiff8Blending(stops, shapes.workbook, true, kDefaultSystem));
  // Type 5 makes the options read as a path gradient, while the table above uses 7 for a linear
  // one.
  opt.SetLongProperty(0x0180, 5);
  opt.SetIntProperty(0x018C, 100, std::nullopt);
  const IShapeFillPtr path_fill = opt.GetFillColor(shapes.workbook, true);
  const TGradientFill& path = GradientOf(path_fill);
  ASSERT_EQ(path.Get_GradientStops().size(), 3u);
  // The position survives both conversions: what the writer stored for 0.25 is read as 0.25 again.
  EXPECT_DOUBLE_EQ(path.Get_GradientStops()[1].Position, 0.25);
  EXPECT_EQ(path.Get_GradientStops()[1].Color, TDrawingColor::FromRgb(3, 0, 0));
  EXPECT_NE(dynamic_cast<const TDrawingPathGradient*>(path.Get_GradientDef()), nullptr);
  TBytes one = TEscherOPTRecord::GetBiff8Blending({{0.5, c1}}, shapes.workbook, false, kDefaultSystem);
  opt.SetByteArrayProperty(0x0197, one);
  opt.SetInt1616Property(0x0184, std::nullopt, 0.25);
  const IShapeFillPtr single_fill = opt.GetFillColor(shapes.workbook, true);
  // Index 1 is the single shade, since an end colour stands before it. Its own colour was written
  // opaque, so the alpha of 0.25 can only come from the option 0x0184.
  EXPECT_EQ(Text(GradientOf(single_fill).Get_GradientStops()[1].Color), Text(WithAlpha(c1, 0.25)));
}

}  // namespace
