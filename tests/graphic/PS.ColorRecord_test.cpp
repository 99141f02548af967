// Colour records and the cache of the last conversions a device makes of its state colours.
#include <gtest/gtest.h>

#include "graphic/Graphic.TextRuns.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/colour/PsColorSpace.Device.h"
#include "render/PS.ColorRecord.h"

namespace vl {
namespace {

// DeviceRGB that counts its conversions.
class TCountingRgb : public TPsColorSpaceDevRgb {
 public:
  // Counts the call and leaves the result to the base class. A test can thus tell a cache hit from
  // a conversion by whether the count moved, while the colours stay those of plain DeviceRGB.
  TColor RenderColor(const TPsColor& InputColor) override {
    ++Conversions;
    return TPsColorSpaceDevRgb::RenderColor(InputColor);
  }
  int32_t Conversions = 0;
};

TPsColor Rgb(uint8_t R, uint8_t G, uint8_t B) {
  TPsColor color;
  color.Values = {R, G, B};
  return color;
}

// The conversion without a cache, used as the expected value for what the cache returns.
TPostscriptColor Direct(TColorRenderer* ARenderer, const TPsColor& AColor, TPsCustomColorSpace* ASpace, int32_t AId) {
  TPostscriptColor result;
  ConvertPsColorToPostscriptColor(ARenderer, AColor, ASpace, result, AId);
  return result;
}

void ExpectSameRecord(const TPostscriptColor& A, const TPostscriptColor& B) {
  EXPECT_TRUE(SamePostscriptColor(A, B, true));
  EXPECT_EQ(A.ColorComponents, B.ColorComponents);
}

TEST(ColorRecord, AnAbsentSpaceGivesBlackDeviceRgbWithTheComponents) {
  const TPostscriptColor record = Direct(nullptr, Rgb(1, 2, 3), nullptr, 7);
  EXPECT_EQ(record.RGB, 0u);
  EXPECT_EQ(record.ColorSpaceType, TColorSpaceType::csDeviceRgb);
  const int32_t id = record.ResourceID;  // a packed field: copied, not bound
  EXPECT_EQ(id, 7);
  EXPECT_EQ(record.ColorValues[2], 3);
}

TEST(ColorCache, ConvertsOnlyWhatItHasNotConvertedLately) {
  // Two spaces of the same class show that a cached record belongs to one space object and not to
  // the kind of space.
  TCountingRgb space, other;
  TPsColorSpaceDevRgb reference;  // the records the conversions should give
  TColorRenderer renderer;
  TPostscriptColorCache cache;
  struct TCase {
    TCountingRgb* Space;
    TPsColor Color;
    int32_t Id;
    int32_t Conversions;  // of space and other after the call
  };
  // The counts are running totals. Row four returns to 20, 30 in the last two components after 31
  // was converted and still costs nothing, so more than one record is kept. The same colour with
  // id 4, and then with the other space, costs one conversion each.
  const TCase cases[] = {
      {&space, Rgb(10, 20, 30), -1, 1}, {&space, Rgb(10, 20, 30), -1, 1}, {&space, Rgb(10, 20, 31), -1, 2},
      {&space, Rgb(10, 20, 30), -1, 2},  // the one before is still at hand
      {&space, Rgb(10, 20, 30), 4, 3},   {&other, Rgb(10, 20, 30), -1, 4},
  };
  for (const TCase& c : cases) {
    // The expected record is made with a separate space, so making it does not move the counters
    // checked next.
    ExpectSameRecord(cache.Convert(&renderer, c.Color, c.Space, c.Id), Direct(&renderer, c.Color, &reference, c.Id));
    EXPECT_EQ(space.Conversions + other.Conversions, c.Conversions);
  }
}

TEST(ColorCache, ManyColoursInTurnAndRendererChangesKeepEveryRecordRight) {
  TCountingRgb space;
  TPsColorSpaceDevRgb reference;
  TColorRenderer renderer;
  TPostscriptColorCache cache;
  // In the second round each colour comes back after eleven others. Its record must be right
  // whether it was kept or converted again; the number of conversions is left open here.
  for (int round = 0; round < 2; ++round)
    for (uint8_t i = 0; i < 12; ++i)
      ExpectSameRecord(cache.Convert(&renderer, Rgb(i, 0, 0), &space, -1),
                       Direct(&renderer, Rgb(i, 0, 0), &reference, -1));
  const TPsColor red = Rgb(200, 0, 0);
  const TColor colour = cache.Convert(&renderer, red, &space, -1).RGB;
  // The renderer keeps its address but now converts differently, so the record of red made before
  // must not be handed out again.
  renderer.SetGrayScale(true);
  EXPECT_NE(cache.Convert(&renderer, red, &space, -1).RGB, colour);
  EXPECT_EQ(cache.Convert(&renderer, red, &space, -1).RGB, Direct(&renderer, red, &reference, -1).RGB);
  // A null renderer must not get the grey record either; it gives the colour that was found before
  // the switch to grey.
  EXPECT_EQ(cache.Convert(nullptr, red, &space, -1).RGB, colour);
  // Taken after a call with the same arguments, so the next call is a hit. After Clear the same
  // call has to convert again, which makes exactly one more.
  const int32_t before = space.Conversions;
  cache.Convert(nullptr, red, &space, -1);
  cache.Clear();
  cache.Convert(nullptr, red, &space, -1);
  EXPECT_EQ(space.Conversions, before + 1);
}

}  // namespace
}  // namespace vl
