// The renderer core and the graphics-state, path and colour operators on fixture pages.
#include <gtest/gtest.h>

#include <thread>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "render/PS.Parser.h"
#include "render/RenderFixture.h"

namespace vl::test {
namespace {

// An empty subclass gives the suite its own name while the tests share the members of
// TRenderFixture: Render, device, renderer, document and errors. Render returns a failure text,
// and an empty one means success. Lines recorded by the device pile up, so a test that counts or
// indexes the lines of a second Render clears device.Lines first.
class RendererCore : public TRenderFixture {};

TEST_F(RendererCore, progress_is_reported_every_256_commands) {
  // 300 one-operator commands give exactly one step past the start: command 256 reports 256 * 100
  // / 300 = 85, and 512 lies beyond the list.
  std::string content;
  for (int i = 0; i < 300; ++i) content += "1 w\n";
  ASSERT_TRUE(Open(content));
  // The command list is requested before the recorder is installed, so the recorded percentages
  // come from RenderOpened alone.
  document->GetPages()->GetPageAttributes(0)->GetPdfContentStream()->GetPostScriptList();
  struct TRecorder : TPdfProgressObject {
    std::vector<int32_t> Percents;
    bool RaiseProgressDetailEvent(int32_t APercent) override {
      Percents.push_back(APercent);
      // Forwarding to the base class keeps its return value, so the recorder observes the run
      // without changing its outcome.
      return TPdfProgressObject::RaiseProgressDetailEvent(APercent);
    }
  };
  auto recorder = std::make_shared<TRecorder>();
  progress = recorder;
  ASSERT_EQ(RenderOpened(), "");
  const std::vector<int32_t>& percents = recorder->Percents;
  // Page set-up, start of the list, commands 0 and 256, end of the page.
  EXPECT_EQ(percents, (std::vector<int32_t>{0, 0, 0, 85, 0}));
}

TEST_F(RendererCore, an_abort_while_another_thread_holds_the_lock_executes_nothing) {
  // This mutex works as a gate: it is locked here first, so the holder thread takes the renderer
  // lock and then blocks on the gate until the main thread opens it.
  std::mutex ready;
  ready.lock();
  std::thread holder([&] {
    std::lock_guard<std::recursive_mutex> hold(RendererLock());
    ready.lock();
  });
  bool aborted = false;
  // The first poll answers false and every later one true, because the flag is copied out before
  // it is set. The run therefore gets past its first check and is stopped at a later one.
  progress->SetOnCheckAbort([&](TObject*, bool& AAbort) {
    AAbort = aborted;
    aborted = true;
  });
  // Spins until try_lock fails, which shows that the holder owns the renderer lock. Each
  // successful try must be undone at once, or the holder could never get the lock.
  while (RendererLock().try_lock()) {
    RendererLock().unlock();
    std::this_thread::yield();
  }
  const std::string failure = Render("0 0 5 5 re f");
  // The gate may open only after Render has returned, since the lock has to stay taken for the
  // whole call. The join then comes before the checks, because destroying a joinable std::thread
  // ends the program.
  ready.unlock();
  holder.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(Count("Fill"), 0u);
  // The page was begun although no command ran, so the abort took effect between page set-up and
  // the first fill.
  EXPECT_EQ(Count("BeginPage"), 1u);
}

TEST_F(RendererCore, rotation_is_normalised) {
  // Whole turns are added or removed until the angle is within one turn: -90 + 360 = 270 and 450 -
  // 360 = 90, while 180 stays.
  for (auto [rotate, stored] : {std::pair{-90, 270}, {450, 90}, {180, 180}}) {
    ASSERT_EQ(Render("", "<< >>", {}, "/Rotate " + std::to_string(rotate)), "");
    EXPECT_EQ(renderer->GetPageRotation(), stored) << rotate;
  }
}

TEST_F(RendererCore, page_box_and_page_group) {
  const std::string entries = "/CropBox [10 10 110 60] /Group << /S /Transparency /I true >>";
  // 144 dpi against 72 units per inch gives the scale of 2, so the crop box 10 10 110 60 becomes
  // 20 20 220 120 in the BeginPage line. The group bounds stay in unscaled page units.
  device.SetdpiX(144);
  device.SetdpiY(144);
  ASSERT_EQ(Render("", "<< >>", {}, entries), "");
  EXPECT_EQ(device.With("BeginPage")[0], "BeginPage 20 20 220 120 rotate 0 scale 2 2");
  EXPECT_EQ(device.With("BeginTransparencyGroup")[0], "BeginTransparencyGroup 10 10 110 60 page isolated");
  EXPECT_LT(IndexOf("EndTransparencyGroup"), IndexOf("EndPage"));
  // Without this, index 0 below would still find the lines of the first run.
  device.Lines.clear();
  device.RenderToMediaBox = true;
  ASSERT_EQ(Render("", "<< >>", {}, entries), "");
  EXPECT_EQ(device.With("BeginPage")[0], "BeginPage 0 0 400 200 rotate 0 scale 2 2");
  // Rendering to the media box changes the page bounds only; the group keeps the crop box.
  EXPECT_EQ(device.With("BeginTransparencyGroup")[0], "BeginTransparencyGroup 10 10 110 60 page isolated");
}

TEST_F(RendererCore, a_page_group_without_isolation_or_knockout_begins_no_group) {
  // A transparency group that is neither isolated nor knockout is not passed on to the device at
  // page level.
  ASSERT_EQ(Render("", "<< >>", {}, "/Group << /S /Transparency /I false /K false >>"), "");
  EXPECT_EQ(Count("BeginTransparencyGroup"), 0u);
}

TEST_F(RendererCore, annotations_reach_the_device_when_they_have_a_subtype_and_a_rect) {
  // Four annotations, two of which survive. The first is accepted with the key spelled /SubType,
  // the second is dropped for lack of a /Rect, the third because of /removed, and the fourth is an
  // ordinary widget.
  const std::string annots =
      "/Annots [<< /SubType /Link /Rect [10 10 20 30] >> << /Subtype /Square >> "
      "<< /Subtype /Text /Rect [0 0 5 5] /removed true >> << /Subtype /Widget /Rect [30 40 50 60] >>]";
  ASSERT_EQ(Render("", "<< >>", {}, annots), "");
  // The y values are flipped against the page height of 100: the bottom edge 10 becomes 90 and the
  // top edge 30 becomes 70. The number before the bounds is the annotation type as an integer.
  EXPECT_EQ(device.With("DrawAnnotation"),
            (std::vector<std::string>{"DrawAnnotation 2 10 90 20 70", "DrawAnnotation 20 30 60 50 40"}));
}

TEST_F(RendererCore, a_resource_is_found_in_the_parent_resources) {
  // /G1 exists only in the page resources, while the form brings an empty dictionary of its own,
  // so the lookup has to go on past the form. The first extra object passed to Render is number 5,
  // hence 5 0 R.
  const std::string resources = "<< /ExtGState << /G1 << /CA 0.5 >> >> /XObject << /X1 5 0 R >> >>";
  const std::string form = StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << >>", "/G1 gs");
  ASSERT_EQ(Render("/X1 Do", resources, {form}), "");
  EXPECT_EQ(Count("UpdateStrokeOpacity 0.5"), 1u);
}

TEST(RendererArrays, ConvertArrayObjToCTM_needs_six_numbers) {
  TPdfArray array;
  for (int v : {2, 0, 0, 2, 5}) array.AddInteger(v);
  // Starting from all zeros shows that the identity checked below was written by the function and
  // not left over.
  TCTM matrix{};
  ConvertArrayObjToCTM(&array, matrix);
  EXPECT_EQ(matrix, (TCTM{1, 0, 0, 1, 0, 0}));
  // Six entries are not enough when one of them is a name; the result is again the identity and
  // not a partly filled matrix.
  array.AddName(u"x");
  ConvertArrayObjToCTM(&array, matrix);
  EXPECT_EQ(matrix, (TCTM{1, 0, 0, 1, 0, 0}));
  array.Delete(5);
  array.AddInteger(7);
  ConvertArrayObjToCTM(&array, matrix);
  EXPECT_EQ(matrix, (TCTM{2, 0, 0, 2, 5, 7}));
}

TEST_F(RendererCore, PS_is_skipped_inside_compatibility_sections_and_reported_outside) {
  // The fill after EX shows that normal execution resumes once the section is closed.
  ASSERT_EQ(Render("BX (x) PS EX 0 0 5 5 re f"), "");
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Count("Fill"), 1u);
  device.Lines.clear();
  ASSERT_EQ(Render("(x) PS 0 0 5 5 re f"), "");
  ASSERT_EQ(errors.size(), 1u);
  // The message carries the operand as well as the operator. The fill that follows is still
  // painted, so an unknown operator does not end the page.
  EXPECT_EQ(errors[0], "Unbekannter Postscript-Befehl: (x) PS");
  EXPECT_EQ(Count("Fill"), 1u);
}

TEST_F(RendererCore, compatibility_depth_never_goes_below_zero) {
  // Two BX and three EX: the surplus EX has to leave the counter at 0, since from -1 the next BX
  // would only bring it back to 0.
  ASSERT_EQ(Render("BX BX EX EX EX"), "");
  EXPECT_EQ(renderer->GetIgnoreUndef(), 0);
}

class GraphicsStateOperators : public TRenderFixture {};

TEST_F(GraphicsStateOperators, unknown_cap_and_join_keep_the_styles_but_update) {
  // 1 J and 2 j are valid, while 3 J and 7 j are outside the range 0 to 2. The device hears of all
  // four, but the round cap and bevel join remain.
  ASSERT_EQ(Render("1 J 2 j 3 J 7 j"), "");
  EXPECT_EQ(Count("UpdateLineCap"), 2u);
  EXPECT_EQ(Count("UpdateLineJoin"), 2u);
  EXPECT_EQ(State().GetLineCapStyle(), TPdfLineCapStyle::bsRoundCap);
  EXPECT_EQ(State().GetLineJoinStyle(), TPdfLineJoinStyle::ljBevelJoin);
}

TEST_F(GraphicsStateOperators, flatness_and_intent_register_an_extended_state) {
  // An ID of -1 means that no extended state was registered. RelativeColorimetric is the initial
  // intent in PDF, so choosing it changes nothing, and 1.0005 does not register a state either.
  for (auto [content, registered] : {std::pair{"0.5 i", true}, {"1.0005 i", false}, {"/Perceptual ri", true},
                                     {"/RelativeColorimetric ri", false}}) {
    ASSERT_EQ(Render(content), "");
    EXPECT_EQ(State().GetExtendedGraphicStateID() != -1, registered) << content;
  }
}

TEST_F(GraphicsStateOperators, a_huge_single_dash_at_phase_zero_is_ignored) {
  // The dash is dropped only when both conditions hold. A phase of 1, or a second array element,
  // is enough for the same huge length to be applied.
  for (auto [content, applied] : {std::pair{"[3e9] 0 d", false}, {"[3e9] 1 d", true}, {"[3e9 1] 0 d", true}}) {
    device.Lines.clear();
    ASSERT_EQ(Render(content), "");
    EXPECT_EQ(Count("UpdateLineDash"), applied ? 1u : 0u) << content;
  }
}

TEST_F(GraphicsStateOperators, extended_state_values_are_clamped) {
  // /CA 1.7 becomes 1, /ca -0.2 becomes 0 and /FL 50 becomes 1, while /LW 3 is taken as it is. The
  // unknown cap 5 sends no update here, unlike the J operator, which sends one even for an unknown
  // style.
  ASSERT_EQ(Render("/G gs", "<< /ExtGState << /G << /CA 1.7 /ca -0.2 /FL 50 /LW 3 /LC 5 >> >> >>"), "");
  EXPECT_EQ(State().GetConstantAlphaStroke(), 1);
  EXPECT_EQ(State().GetConstantAlphaFill(), 0);
  EXPECT_EQ(State().GetFlatnessTolerance(), 1);
  EXPECT_EQ(State().GetLineWidth(), 3);
  EXPECT_EQ(Count("UpdateLineCap"), 0u);
  EXPECT_NE(State().GetExtendedGraphicStateID(), -1);
}

TEST_F(GraphicsStateOperators, stroke_overprint_sets_the_fill_overprint_only_without_op) {
  struct TCase {
    const char* Entries;
    bool Stroke, Fill;
  };
  // The three cases cover /op absent, where the fill follows /OP, and /op present with the
  // opposite value, where each keeps its own.
  for (const TCase& c : {TCase{"/OP true", true, true}, TCase{"/OP true /op false", true, false},
                         TCase{"/OP false /op true", false, true}}) {
    ASSERT_EQ(Render("/G gs", std::string("<< /ExtGState << /G << ") + c.Entries + " >> >> >>"), "");
    EXPECT_EQ(State().GetStrokeOverprint(), c.Stroke) << c.Entries;
    EXPECT_EQ(State().GetFillOverprint(), c.Fill) << c.Entries;
  }
}

TEST_F(GraphicsStateOperators, black_generation_takes_BG2_when_it_parses) {
  const std::string function = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
  ASSERT_EQ(Render("/G gs", "<< /ExtGState << /G << /BG " + function + " /BG2 " + function + " >> >> >>"), "");
  EXPECT_NE(State().GetBlackGenerationFunctionResourceID(), -1);
  EXPECT_NE(State().GetBlackGenerationFunction(), nullptr);
  // /Default is a name and not a function, so no resource ID is kept, yet a black generation
  // function is still set.
  ASSERT_EQ(Render("/G gs", "<< /ExtGState << /G << /BG " + function + " /BG2 /Default >> >> >>"), "");
  EXPECT_EQ(State().GetBlackGenerationFunctionResourceID(), -1);
  EXPECT_NE(State().GetBlackGenerationFunction(), nullptr);
}

TEST_F(GraphicsStateOperators, a_lower_case_none_soft_mask_clears_the_mask) {
  // PDF names are case-sensitive and the standard value is /None; the lower-case spelling is
  // accepted too.
  ASSERT_EQ(Render("/G gs", "<< /ExtGState << /G << /SMask /none >> >> >>"), "");
  EXPECT_EQ(Count("ClearSoftMask"), 1u);
  EXPECT_EQ(Count("UpdateSoftmask"), 1u);
}

class PathOperators : public TRenderFixture {};

TEST_F(PathOperators, a_degenerate_curve_adds_a_line) {
  // The first control point equals the current point and the second equals the end point, so the
  // curve is a straight line and is stored as one segment.
  ASSERT_EQ(Render("10 10 m 10 10 20 20 20 20 c S"), "");
  ASSERT_EQ(Count("Stroke"), 1u);
  EXPECT_NE(device.With("Stroke")[0].find("path m 10 10 l 20 20"), std::string::npos) << device.With("Stroke")[0];
}

TEST_F(PathOperators, a_lone_move_strokes_nothing_and_clears_a_pending_clip) {
  // S finds no segment to stroke but still ends the path, and the clip requested by W goes with
  // it. The later rectangle is therefore filled without any Clip call.
  ASSERT_EQ(Render("10 10 m W S 0 0 5 5 re f"), "");
  EXPECT_EQ(Count("Stroke"), 0u);
  EXPECT_EQ(Count("Fill"), 1u);
  EXPECT_EQ(Count("Clip"), 0u);
}

TEST_F(PathOperators, a_clip_before_a_fill_without_path_stays_pending) {
  // In contrast to S after a lone move, f with no path at all leaves W pending. It takes effect
  // with the next path, after that path has been painted.
  ASSERT_EQ(Render("W f 0 0 5 5 re f"), "");
  EXPECT_EQ(Count("Fill"), 1u);
  EXPECT_EQ(Count("Clip"), 1u);
  EXPECT_LT(IndexOf("Fill"), IndexOf("Clip"));
}

TEST_F(PathOperators, fill_closes_open_subpaths_and_fill_stroke_does_not) {
  ASSERT_EQ(Render("0 0 m 10 0 l 10 10 l f 0 0 m 10 0 l 10 10 l B"), "");
  // The trailing space keeps the FillStroke lines out of the match. A closed subpath ends its text
  // with " h", so the last two characters tell whether it was closed.
  EXPECT_EQ(device.With("Fill ")[0].substr(device.With("Fill ")[0].size() - 2), " h");
  EXPECT_NE(device.With("FillStroke")[0].substr(device.With("FillStroke")[0].size() - 2), " h");
}

TEST_F(PathOperators, a_semi_transparent_stroke_brackets_fill_stroke_on_the_bitmap_device) {
  device.SetOutputFormat(TPdfOutputFormat::ofBitmap32);
  // The first B is opaque and painted directly. The second has a stroke alpha of 0.5 and is
  // wrapped in a knockout group, in which the stroke replaces the fill beneath it instead of
  // blending with it.
  ASSERT_EQ(Render("0 0 5 5 re B /G gs 0 0 5 5 re B", "<< /ExtGState << /G << /CA 0.5 >> >> >>"), "");
  const std::vector<std::string> painting = [&] {
    std::vector<std::string> found;
    // Keeps only the lines that matter for the order and cuts paint lines at " ctm". Group lines
    // have no such part; find then returns npos and substr keeps the whole line.
    for (const std::string& line : device.Lines)
      if (line.rfind("FillStroke", 0) == 0 || line.rfind("BeginTransparencyGroup", 0) == 0 ||
          line.rfind("EndTransparencyGroup", 0) == 0)
        found.push_back(line.substr(0, line.find(" ctm")));
    return found;
  }();
  ASSERT_EQ(painting.size(), 4u);
  EXPECT_EQ(painting[0], "FillStroke");
  EXPECT_EQ(painting[1].find("BeginTransparencyGroup"), 0u);
  EXPECT_NE(painting[1].find("knockout"), std::string::npos);
  EXPECT_EQ(painting[1].find("isolated"), std::string::npos);
  EXPECT_EQ(painting[2], "FillStroke");
  EXPECT_EQ(painting[3], "EndTransparencyGroup");
}

TEST(PathOutline, a_zero_length_segment_gives_two_points_apart) {
  TPSPath path;
  path.MoveTo(5, 5);
  path.LineTo(5, 5);
  path.LineTo(5, 5);
  // Three equal points collapse into one outline of two points, the second moved by 0.005 on both
  // axes.
  const TArrayOfArrayOfFloatPoint points = ConvertPsPathToFloatPointArray(path, {1, 0, 0, 1, 0, 0});
  ASSERT_EQ(points.size(), 1u);
  ASSERT_EQ(points[0].size(), 2u);
  EXPECT_NEAR(points[0][1].X - points[0][0].X, 0.005, 1e-6);
  EXPECT_NEAR(points[0][1].Y - points[0][0].Y, 0.005, 1e-6);
}

TEST(PathOutline, curves_are_flattened_with_adjusted_ends) {
  TPSPath path;
  path.MoveTo(0, 0);
  // The curve leaves (0, 0) upwards and reaches (10, 0) downwards, so lengthening it at both ends
  // puts both end points below y = 0. More than four points show that it was subdivided and not
  // copied as control points.
  path.CurveTo(0, 10, 10, 10, 10, 0);
  const TArrayOfArrayOfFloatPoint points = ConvertPsPathToFloatPointArray(path, {1, 0, 0, 1, 0, 0});
  ASSERT_EQ(points.size(), 1u);
  ASSERT_GT(points[0].size(), 4u);
  // The start moves back against its tangent (downwards here), as does the end.
  EXPECT_LT(points[0].front().Y, 0);
  EXPECT_LT(points[0].back().Y, 0);
}

class ColorOperators : public TRenderFixture {};

TEST_F(ColorOperators, gray_components_are_clamped_and_rounded_to_even) {
  // 0.5 * 255 = 127.5 rounds to the even 128; 1.7 and -3 are limited to 255 and 0.
  ASSERT_EQ(Render("0.5 g 1.7 g -3 g"), "");
  EXPECT_EQ(device.With("UpdateFillColor"),
            (std::vector<std::string>{"UpdateFillColor 128 0 0 0", "UpdateFillColor 255 0 0 0",
                                      "UpdateFillColor 0 0 0 0"}));
}

TEST_F(ColorOperators, sc_components_are_fractions_or_bytes) {
  // 256 palette entries of three bytes, each written as two hex digits, make 768 * 2 characters.
  const std::string resources = "<< /ColorSpace << /I [/Indexed /DeviceRGB 255 <" + std::string(768 * 2, '0') + ">] >> >>";
  ASSERT_EQ(Render("/DeviceRGB cs 0.2 0.4 0.6 sc /I cs 5 sc 300 sc", resources), "");
  const std::vector<std::string> fills = device.With("UpdateFillColor");
  // Both cs operators send an update as well, so the sc results are at 1, 3 and 4. For RGB 0.2 is
  // scaled to 51; for the indexed space 5 is stored directly, and 300, above the highest index
  // 255, becomes 0.
  ASSERT_EQ(fills.size(), 5u);
  EXPECT_EQ(fills[1], "UpdateFillColor 51 102 153 0");
  EXPECT_EQ(fills[3], "UpdateFillColor 5 0 0 0");
  EXPECT_EQ(fills[4], "UpdateFillColor 0 0 0 0");
}

TEST_F(ColorOperators, a_device_space_name_without_resource_selects_the_shared_space) {
  // RG and the first CS give the two updates, the second resetting the colour to black. The
  // unknown name sends none and leaves DeviceRGB selected, but it is noted as a used resource.
  ASSERT_EQ(Render("1 0 0 RG /DeviceRGB CS /Unknown CS"), "");
  EXPECT_EQ(State().GetStrokeColorSpace(), document->GetPdfResourceManager()->GetColorSpaceByType(TPsColorSpaceType::cstDeviceRgb));
  EXPECT_EQ(State().GetStrokeColorSpaceResourceID(), -1);
  EXPECT_EQ(device.With("UpdateStrokeColor"),
            (std::vector<std::string>{"UpdateStrokeColor 255 0 0 0", "UpdateStrokeColor 0 0 0 0"}));
  EXPECT_TRUE(renderer->GetUsedLocalResources().count(u"ColorSpace.Unknown"));
  EXPECT_FALSE(renderer->GetUsedLocalResources().count(u"ColorSpace.DeviceRGB"));
}

TEST_F(ColorOperators, a_deviceN_colour_of_nine_colorants_reaches_its_tint_transform) {
  // The transform keeps the first tint as cyan and drops the other eight.
  const std::string transform = StreamObject("/FunctionType 4 /Domain [0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1] "
                                             "/Range [0 1 0 1 0 1 0 1]",
                                             "{pop pop pop pop pop pop pop pop 0 0 0}");
  const std::string resources = "<< /ColorSpace << /N [/DeviceN [/A /B /C /D /E /F /G /H /I] /DeviceCMYK 5 0 R] >> >>";
  ASSERT_EQ(Render("/N cs 1 0 0 0 0 0 0 0 0.5 scn", resources, {transform}), "");
  EXPECT_EQ(State().GetFillColorSpace()->GetColorComponents(), 9);
  // The device writes only four colour values, so the ninth component is read from the state: 0.5
  // becomes 128. It does not affect the rendered colour, because the transform drops it and passes
  // on pure cyan.
  EXPECT_EQ(State().GetFillColor().Values[8], 128);
  EXPECT_EQ(State().GetFillColorSpace()->RenderColor(State().GetFillColor()), RGB(0, 173, 239));
}

TEST_F(ColorOperators, scn_with_a_pattern_name_selects_the_pattern) {
  const std::string pattern =
      StreamObject("/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 5 5] /XStep 5 /YStep 5 /Resources << >>",
                   "0 0 5 5 re f");
  const std::string resources =
      "<< /Pattern << /P1 5 0 R >> /ColorSpace << /U [/Pattern /DeviceGray] >> >>";
  // The plain /Pattern space has no underlying colour, so all recorded components are 0. With /U
  // the number before the name is a gray level for the uncoloured pattern: 0.5 becomes 128.
  ASSERT_EQ(Render("/Pattern cs /P1 scn", resources, {pattern}), "");
  EXPECT_NE(State().GetFillPattern(), nullptr);
  EXPECT_EQ(device.With("UpdateFillColor").back(), "UpdateFillColor 0 0 0 0");
  ASSERT_EQ(Render("/U cs 0.5 /P1 scn", resources, {pattern}), "");
  EXPECT_NE(State().GetFillPattern(), nullptr);
  EXPECT_EQ(State().GetFillColor().Values[0], 128);
  // An scn with numbers only drops the pattern chosen before it.
  ASSERT_EQ(Render("/U cs 0.5 /P1 scn 0.2 scn", resources, {pattern}), "");
  EXPECT_EQ(State().GetFillPattern(), nullptr);
}

}  // namespace
}  // namespace vl::test
