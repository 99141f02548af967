/*
 * Checks how extended graphics states are compared and copied. The first test changes one
 * parameter of a default state at a time and puts it through both equality checks, the default
 * check and the visibility check. The second fills a full graphics state, assigns it to an
 * extended record and assigns that record to another, so both sources of Assign are covered.
 */
#include "pdf/core/PDF.ExtGState.h"

#include <gtest/gtest.h>

#include <functional>

#include "render/PS.GraphicState.h"

namespace vl {
namespace {

// One changed parameter and the answers expected after it. In this table a state unequal by the
// extended check is also unequal by the full one, but not the reverse.
struct TCase {
  const char* name;
  std::function<void(TPSExtendedGraphicState&)> change;
  // Runs on a fresh default state, so the rows do not affect each other.
  bool equal_extended;
  // Expected from both IsEqual against the defaults and IsDefault, which must agree.
  bool equal;
  // Independent of equality: a fill alpha of 0.995 lies within the tolerance of 0.01 and compares
  // equal, yet counts as output eminent.
  bool output_eminent;
};

TEST(ExtGState, ComparisonTolerancesAndVisibility) {
  // Flatness 1.002 and a changed rendering intent pass the extended check and fail only the full
  // one. Setting text knockout to true makes the state unequal, so false is the default here.
  const TCase cases[] = {
      {"fill alpha within 0.01", [](auto& s) { s.SetConstantAlphaFill(0.995); }, true, true, true},
      {"fill alpha beyond 0.01", [](auto& s) { s.SetConstantAlphaFill(0.98); }, false, false, true},
      {"stroke alpha within 0.01", [](auto& s) { s.SetConstantAlphaStroke(0.992); }, true, true, true},
      {"flatness within 0.001", [](auto& s) { s.SetFlatnessTolerance(1.0005); }, true, true, false},
      {"flatness beyond 0.001", [](auto& s) { s.SetFlatnessTolerance(1.002); }, true, false, false},
      {"smoothness beyond 0.001", [](auto& s) { s.SetSmoothnessTolerance(0.012); }, false, false, false},
      {"rendering intent", [](auto& s) { s.SetRenderingIntent(TPsRenderingIntent::riPerceptual); }, true, false,
       true},
      {"overprint mode", [](auto& s) { s.SetOverPrintMode(1); }, false, false, false},
      {"blend mode", [](auto& s) { s.SetBlendMode(TPdfBlendMode::bmMultiply); }, false, false, true},
      {"soft mask", [](auto& s) { s.SetSoftmaskResourceID(4); }, false, false, true},
      {"halftone", [](auto& s) { s.SetHalftoneResourceID(2); }, false, false, false},
      {"text knockout", [](auto& s) { s.SetTextKnockout(true); }, false, false, false},
  };
  const TPSExtendedGraphicState defaults;
  EXPECT_TRUE(defaults.IsDefault());
  EXPECT_FALSE(defaults.IsOutputEminent());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPSExtendedGraphicState changed;
    c.change(changed);
    EXPECT_EQ(changed.IsEqualExtended(defaults), c.equal_extended);
    // Asked in both directions, since the result must not depend on which state is the argument.
    EXPECT_EQ(defaults.IsEqualExtended(changed), c.equal_extended);
    EXPECT_EQ(changed.IsEqual(defaults), c.equal);
    EXPECT_EQ(changed.IsDefault(), c.equal);
    EXPECT_EQ(changed.IsOutputEminent(), c.output_eminent);
  }
}

// The resource IDs all differ, so a parameter copied into the wrong field shows up.
TEST(ExtGState, AssignFromGraphicsStateCopiesEveryParameter) {
  TPsGraphicStateBase state;
  state.SetConstantAlphaFill(0.25);
  state.SetConstantAlphaStroke(0.5);
  state.SetAlphaIsShape(true);
  state.SetFillOverprint(true);
  state.SetStrokeOverprint(true);
  state.SetOverPrintMode(1);
  state.SetSoftmaskResourceID(3);
  state.SetAutoStrokeAdjustment(true);
  state.SetBlendMode(TPdfBlendMode::bmLuminosity);
  state.SetRenderingIntent(TPsRenderingIntent::riSaturation);
  state.SetBlackGenerationFunctionResourceID(5);
  state.SetUnderColorRemovalResourceID(6);
  state.SetTransferFunctionResourceID(7);
  state.SetHalftoneResourceID(8);
  state.SetFlatnessTolerance(2.5);
  state.SetSmoothnessTolerance(0.2);
  state.SetTextKnockout(true);

  TPSExtendedGraphicState record;
  record.Assign(state);
  EXPECT_EQ(record.GetConstantAlphaFill(), 0.25);
  EXPECT_EQ(record.GetConstantAlphaStroke(), 0.5);
  EXPECT_TRUE(record.GetAlphaIsShape());
  EXPECT_TRUE(record.GetFillOverprint());
  EXPECT_TRUE(record.GetStrokeOverprint());
  EXPECT_EQ(record.GetOverPrintMode(), 1);
  EXPECT_EQ(record.GetSoftmaskResourceID(), 3);
  // Set as SetAutoStrokeAdjustment on the source and read here under another name.
  EXPECT_TRUE(record.GetStrokeAdjustment());
  EXPECT_EQ(record.GetBlendMode(), TPdfBlendMode::bmLuminosity);
  EXPECT_EQ(record.GetRenderingIntent(), TPsRenderingIntent::riSaturation);
  EXPECT_EQ(record.GetBlackGenerationFunctionResourceID(), 5);
  EXPECT_EQ(record.GetUnderColorRemovalResourceID(), 6);
  EXPECT_EQ(record.GetTransferFunctionResourceID(), 7);
  EXPECT_EQ(record.GetHalftoneResourceID(), 8);
  EXPECT_EQ(record.GetFlatnessTolerance(), 2.5);
  // Exact comparison works for 0.2 because the same double is passed through without arithmetic.
  EXPECT_EQ(record.GetSmoothnessTolerance(), 0.2);
  EXPECT_TRUE(record.GetTextKnockout());

  TPSExtendedGraphicState copy;
  copy.Assign(record);
  EXPECT_TRUE(copy.IsEqual(record));
  // Rules out that the two records agree merely because both hold defaults.
  EXPECT_FALSE(copy.IsDefault());
}

}  // namespace
}  // namespace vl
