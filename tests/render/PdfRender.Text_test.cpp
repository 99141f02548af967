// Text showing, marked content, forms, Type 3 glyphs and soft masks on fixture pages.
#include <gtest/gtest.h>

#include "render/PS.Parser.h"
#include "render/RenderFixture.h"
#include "render/RenderTestSupport.h"

namespace vl::test {
namespace {

class TextShowing : public TRenderFixture {
 protected:
  // The device x and y of every DrawChar.
  std::vector<std::pair<double, double>> Positions() const {
    std::vector<std::pair<double, double>> positions;
    for (const std::string& line : device.With("DrawChar")) {
      double x = 0, y = 0;
      std::sscanf(line.c_str() + line.find(" at ") + 4, "%lf %lf", &x, &y);
      positions.emplace_back(x, y);
    }
    return positions;
  }
};

TEST_F(TextShowing, spacing_and_scaling_advance_one_byte_spaces_only_by_word_spacing) {
  AddFonts();
  ASSERT_EQ(Render("BT /F1 10 Tf 1 Tc 2 Tw 50 Tz ( ) Tj (A) Tj /F2 10 Tf 0 0 Td <0020> Tj <0041> Tj ET"), "");
  const auto positions = Positions();
  ASSERT_EQ(positions.size(), 4u);
  EXPECT_DOUBLE_EQ(positions[1].first - positions[0].first, 4);
  EXPECT_DOUBLE_EQ(positions[3].first - positions[2].first, 3);
}

TEST_F(TextShowing, a_TJ_number_moves_the_string_and_reports_the_shift) {
  AddFonts();
  ASSERT_EQ(Render("BT /F1 12 Tf 100 50 Td [1000 (A)] TJ ET"), "");
  ASSERT_EQ(Positions().size(), 1u);
  EXPECT_DOUBLE_EQ(Positions()[0].first, 88);
  EXPECT_EQ(Count("UpdateTextShift 1000"), 1u);
  // Two numbers in a row move by their sum.
  device.Lines.clear();
  ASSERT_EQ(Render("BT /F1 12 Tf 100 50 Td [-500 -500 (A)] TJ ET"), "");
  ASSERT_EQ(Positions().size(), 1u);
  EXPECT_DOUBLE_EQ(Positions()[0].first, 112);
}

TEST_F(TextShowing, vertical_writing_places_glyphs_by_the_position_vector) {
  AddFonts();
  auto& vertical = static_cast<TFakeFont&>(*fontManager->Fonts->Fonts[u"F2"]);
  vertical.WritingMode = TWritingMode::wmVertical;
  vertical.DefaultWidth = 1000;
  ASSERT_EQ(Render("BT /F2 10 Tf 100 50 Td <00010002> Tj ET"), "");
  const auto positions = Positions();
  ASSERT_EQ(positions.size(), 2u);
  // The page is 100 high: device y = 100 - user y.
  EXPECT_DOUBLE_EQ(positions[0].first, 95);
  EXPECT_NEAR(positions[0].second, 100 - (50 - 8.8), 1e-9);
  EXPECT_NEAR(positions[1].second - positions[0].second, 10, 1e-9);
  // Character spacing adds to the displacement, which points down: -4 spreads the glyphs, 4 closes them.
  for (int tc : {-4, 4}) {
    device.Lines.clear();
    ASSERT_EQ(Render("BT /F2 10 Tf " + std::to_string(tc) + " Tc 100 50 Td <00010002> Tj ET"), "");
    const auto spaced = Positions();
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_NEAR(spaced[1].second - spaced[0].second, 10 - tc, 1e-9) << tc;
  }
}

TEST_F(TextShowing, the_rise_raises_the_glyphs) {
  AddFonts();
  ASSERT_EQ(Render("BT /F1 10 Tf 2 0 0 2 0 0 Tm 5 Ts (A) Tj ET"), "");
  ASSERT_EQ(Positions().size(), 1u);
  EXPECT_DOUBLE_EQ(Positions()[0].second, 90);
}

TEST_F(TextShowing, fill_and_clip_modes_also_update_the_font) {
  AddFonts();
  ASSERT_EQ(Render("5 Tr"), "");
  EXPECT_EQ(Count("UpdateTextRender"), 1u);
  EXPECT_EQ(Count("UpdateFont"), 1u);
  device.Lines.clear();
  ASSERT_EQ(Render("3 Tr"), "");
  EXPECT_EQ(Count("UpdateTextRender"), 1u);
  EXPECT_EQ(Count("UpdateFont"), 0u);
}

TEST_F(TextShowing, a_glyph_without_unicode_is_not_drawn_but_takes_its_room) {
  AddFonts()->Glyphs[66] = {-1, 500};
  ASSERT_EQ(Render("BT /F1 10 Tf (ABA) Tj ET"), "");
  const auto positions = Positions();
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_DOUBLE_EQ(positions[1].first - positions[0].first, 10);
}

// The stand-in's reading still sets where the next glyph starts.
TEST_F(TextShowing, a_system_font_takes_a_glyph_without_unicode_from_the_original_font) {
  TFakeFont& standIn = *AddFonts();
  auto original = std::make_shared<TFakeFont>();
  original->CodeBytes = 2;
  original->Glyphs[0x4241] = {946, 1000};
  standIn.IsSystemFont = true;
  standIn.Original = original;
  standIn.Glyphs[66] = {16777215, 500};
  ASSERT_EQ(Render("BT /F1 10 Tf (ABA) Tj ET"), "");
  const auto positions = Positions();
  ASSERT_EQ(positions.size(), 3u);
  EXPECT_EQ(device.With("DrawChar")[1].substr(0, 25), "DrawChar 16961/2 U+946 at");
  EXPECT_DOUBLE_EQ(positions[1].first - positions[0].first, 5);
  EXPECT_DOUBLE_EQ(positions[2].first - positions[1].first, 10);
  EXPECT_EQ(State().GetFont().get(), &standIn);
}

// The glyphs reach the device in the order read, a glyph of the original font among them, and the
// state stands at every glyph while it is drawn and past the string after it.
TEST_F(TextShowing, a_long_string_reaches_the_device_glyph_by_glyph_in_order) {
  TFakeFont& standIn = *AddFonts();
  auto original = std::make_shared<TFakeFont>();
  original->Glyphs[66] = {946, 1000};
  standIn.IsSystemFont = true;
  standIn.Original = original;
  standIn.Glyphs[66] = {16777215, 500};
  ASSERT_EQ(Render("BT /F1 10 Tf 0 0 Td (" + std::string(99, 'A') + "B" + std::string(50, 'A') + ") Tj ET"), "");
  const std::vector<std::string> chars = device.With("DrawChar");
  ASSERT_EQ(chars.size(), 150u);
  EXPECT_EQ(chars[99].substr(0, 20), "DrawChar 66/1 U+946 ");
  ASSERT_EQ(device.GlyphTextX.size(), 150u);
  for (size_t i = 0; i < 150; ++i) {
    EXPECT_DOUBLE_EQ(device.GlyphTextX[i].first, i <= 99 ? 5.0 * i : 5.0 * i + 5) << i;
    EXPECT_EQ(device.GlyphTextX[i].second, device.GlyphTextX[i].first) << i;
  }
  EXPECT_DOUBLE_EQ(State().GetTextMatrix()[4], 755);
}

TEST_F(TextShowing, showing_text_without_any_font_ends_the_page) {
  EXPECT_EQ(Render("BT (A) Tj ET 0 0 5 5 re f"), "Keine Schrift für Textanzeige definiert.");
  EXPECT_EQ(Count("Fill"), 0u);
  EXPECT_EQ(Count("EndPage"), 1u);
}

TEST_F(TextShowing, the_fonts_of_the_resources_are_read_by_the_font_manager) {
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /Widths [600 700] >>";
  ASSERT_EQ(Render("BT /Fa 10 Tf (ABA) Tj ET", "<< /Font << /Fa 5 0 R >> >>", {font}), "");
  const auto positions = Positions();
  ASSERT_EQ(positions.size(), 3u);
  EXPECT_DOUBLE_EQ(positions[1].first, 6);
  EXPECT_DOUBLE_EQ(positions[2].first, 13);
  EXPECT_TRUE(renderer->GetUsedLocalResources().count(u"Font.Fa"));
}

class MarkedContent : public TRenderFixture {};

TEST_F(MarkedContent, a_device_without_marked_content_gets_only_property_sequences) {
  ASSERT_EQ(Render("/P BMC EMC /Span <</ActualText (x)>> BDC EMC /Artifact BMC"), "");
  EXPECT_EQ(device.With("BeginMarkedContent"), (std::vector<std::string>{"BeginMarkedContentSequenceProps Span"}));
  EXPECT_EQ(Count("EndMarkedContentSequence"), 1u);
}

TEST_F(MarkedContent, sequences_stay_balanced) {
  device.MarkedContent = true;
  ASSERT_EQ(Render("/P BMC /X BDC EMC EMC EMC /A BMC /B BMC /Span 5 BDC"), "");
  const std::vector<std::string> expected = {"BeginMarkedContentSequence P", "EndMarkedContentSequence",
                                             "BeginMarkedContentSequence A", "BeginMarkedContentSequence B",
                                             "EndMarkedContentSequence", "EndMarkedContentSequence"};
  std::vector<std::string> marked;
  for (const std::string& line : device.Lines)
    if (line.find("MarkedContent") != std::string::npos) marked.push_back(line);
  EXPECT_EQ(marked, expected);
}

TEST_F(MarkedContent, optional_content_switched_off_by_the_default_configuration_is_disabled) {
  const std::string catalog = "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] "
                              "/D << /OFF [5 0 R] >> >> >>";
  const std::string resources = "<< /Properties << /Off 5 0 R /On 6 0 R /M 7 0 R >> >>";
  const std::vector<std::string> objects = {
      catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + resources + " /Contents 4 0 R >>",
      StreamObject("", "/OC /Off BDC EMC /OC /On BDC EMC /OC <</Type /OCG>> BDC EMC /OC /M BDC EMC"),
      "<< /Type /OCG /Name (off) >>", "<< /Type /OCG /Name (on) >>",
      "<< /Type /OCMD /OCGs [5 0 R] /P /AllOn >>"};
  device.MarkedContent = true;
  const auto file = ScratchDir("render_oc_" + std::to_string(getpid())) / "oc.pdf";
  document = OpenPdfText(BuildPdf(objects), file);
  ASSERT_TRUE(document);
  ASSERT_EQ(RenderOpened(), "");
  EXPECT_EQ(device.With("BeginMarkedContentSequenceProps"),
            (std::vector<std::string>{"BeginMarkedContentSequenceProps OC disabled", "BeginMarkedContentSequenceProps OC",
                                      "BeginMarkedContentSequenceProps OC",
                                      "BeginMarkedContentSequenceProps OC disabled"}));
}

TEST_F(MarkedContent, a_comment_reaches_the_device_as_a_point_with_properties) {
  device.MarkedContent = true;
  ASSERT_EQ(Render("% a comment\n0 0 m /Tag MP /Tag /Missing DP"), "");
  EXPECT_EQ(device.With("MarkedContentPoint"),
            (std::vector<std::string>{"MarkedContentPointProps PSComment dict", "MarkedContentPoint Tag"}));
}

class Forms : public TRenderFixture {
 protected:
  static std::string Form(const std::string& AEntries, const std::string& AContent) {
    return StreamObject("/Type /XObject /Subtype /Form " + AEntries, AContent);
  }
};

TEST_F(Forms, do_needs_a_name_and_a_form_is_drawn_once_even_when_it_invokes_itself) {
  const std::string resources = "<< /XObject << /X 5 0 R >> >>";
  ASSERT_EQ(Render("X Do /X Do", resources,
                   {Form("/BBox [0 0 10 10] /OC 6 0 R /Resources << /XObject << /X 5 0 R >> >>", "0 0 1 1 re f /X Do"),
                    "<< /Type /OCG >>"}),
            "");
  EXPECT_EQ(Count("Fill"), 1u);
  EXPECT_EQ(Count("BeginMarkedContentSequenceProps OC"), 2u);
  EXPECT_EQ(Count("EndMarkedContentSequence"), 2u);
}

TEST_F(Forms, matrix_and_bounding_box) {
  const std::string resources = "<< /XObject << /A 5 0 R /B 6 0 R >> >>";
  ASSERT_EQ(Render("/A Do /B Do", resources,
                   {Form("/BBox [0 0 10 10] /Matrix [2 0 0 2 5 5]", "0 0 1 1 re f"), Form("", "0 0 1 1 re f")}),
            "");
  const std::vector<std::string> fills = device.With("Fill");
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_NE(fills[0].find("ctm 2 0 0 -2 5 95"), std::string::npos) << fills[0];
  EXPECT_NE(fills[1].find("ctm 1 0 0 -1 0 100"), std::string::npos) << fills[1];
  EXPECT_EQ(Count("Clip"), 1u);
  EXPECT_EQ(errors, (std::vector<std::string>{"Ungültige Form BBox."}));
}

// Records every switch of the progress display.
class TShowProgressRecorder : public TPdfProgressObject {
 public:
  std::vector<bool> Switches;
  void ShowProgress(bool Show) override {
    Switches.push_back(Show);
    TPdfProgressObject::ShowProgress(Show);
  }
};

TEST_F(Forms, form_fonts_load_with_the_font_managers_progress_display_off) {
  ASSERT_TRUE(Open("/A Do", "<< /XObject << /A 5 0 R >> >>",
                   {Form("/BBox [0 0 10 10] /Resources << /Font << >> >>", "0 0 1 1 re f")}));
  const std::shared_ptr<IFontManager> fonts = document->GetPdfFontManager();
  if (!HasRealFontLayer(fonts)) GTEST_SKIP() << "no font layer";
  auto recorder = std::make_shared<TShowProgressRecorder>();
  fonts->SetProgress(recorder);
  TPdfRenderer real(&device, document->GetPdfObjectManager(), fonts);
  real.SetProgress(progress);
  ASSERT_EQ(RenderPdfPage(*document, 0, real, device), "");
  EXPECT_EQ(recorder->Switches, (std::vector<bool>{false, true}));
  EXPECT_EQ(Count("Fill"), 1u);
}

TEST_F(Forms, an_unknown_form_type_ends_the_page) {
  const std::string message = Render("/A Do", "<< /XObject << /A 5 0 R >> >>", {Form("/FormType 2 /BBox [0 0 1 1]", "")});
  EXPECT_EQ(message.rfind("Unbekannter Formtyp 2: ", 0), 0u) << message;
}

TEST_F(Forms, a_group_form_draws_its_content_at_normal_and_full_alpha) {
  const std::string resources = "<< /XObject << /A 5 0 R >> /ExtGState << /G << /BM /Multiply /ca 0.5 >> >> >>";
  ASSERT_EQ(Render("/G gs /A Do", resources,
                   {Form("/BBox [0 0 10 10] /Group << /S /Transparency >>", "0 0 1 1 re f")}),
            "");
  const size_t group = IndexOf("BeginTransparencyGroup");
  ASSERT_LT(group, device.Lines.size());
  const std::vector<std::string> after(device.Lines.begin() + static_cast<long>(group), device.Lines.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "UpdateBlendMode 0"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "UpdateFillOpacity 1"), after.end());
  EXPECT_LT(IndexOf("Fill"), IndexOf("EndTransparencyGroup"));
}

TEST_F(Forms, a_chain_of_distinct_forms_stops_at_the_nesting_bound) {
  std::vector<std::string> forms;
  for (int i = 0; i < 100; ++i) {
    const int self = 5 + i, next = self + 1;
    forms.push_back(Form("/BBox [0 0 10 10] /Resources << /XObject << /N " + std::to_string(next) + " 0 R >> >>",
                         i == 99 ? "0 0 1 1 re f" : "0 0 1 1 re f /N Do"));
  }
  ASSERT_EQ(Render("/N Do", "<< /XObject << /N 5 0 R >> >>", forms), "");
  EXPECT_EQ(Count("Fill"), static_cast<size_t>(TPdfRenderer::MaxNestingDepth));
  EXPECT_EQ(errors.size(), 1u);
}

class Type3Text : public TRenderFixture {
 protected:
  TFakeType3Glyphs glyphs;
  std::unique_ptr<TPostScriptParser> square = Parse("0 0 1000 1000 re f");

  std::shared_ptr<TFakeFont> Type3Font() {
    AddFonts();
    auto font = std::make_shared<TFakeFont>();
    font->FontType = TPdfFontType::ftType3;
    font->Type3 = &glyphs;
    font->DefaultWidth = 1000;
    fontManager->Fonts->Fonts[u"T3"] = font;
    return font;
  }
};

TEST_F(Type3Text, text_mode_keeps_or_scales_the_size_by_the_glyph_height) {
  Type3Font();
  glyphs.Procedures[65] = &square->GetObjectList();
  device.RenderType3Options = {TRenderType3Option::roRenderAsText};
  ASSERT_EQ(Render("BT /T3 10 Tf (A) Tj ET"), "");
  EXPECT_EQ(device.With("DrawChar"), (std::vector<std::string>{"DrawChar 65/1 U+65 at 0 100 width 1000 size 10"}));
  device.Lines.clear();
  glyphs.FontMatrix = {1, 0, 0, 1, 0, 0};
  glyphs.MaxGlyphHeight = 8;
  ASSERT_EQ(Render("BT /T3 10 Tf (A) Tj ET"), "");
  EXPECT_EQ(device.With("DrawChar"), (std::vector<std::string>{"DrawChar 65/1 U+65 at 0 100 width 125 size 80"}));
}

TEST_F(Type3Text, small_glyphs_scale_the_size_down) {
  Type3Font();
  glyphs.Procedures[65] = &square->GetObjectList();
  glyphs.FontMatrix = {0.01, 0, 0, 0.01, 0, 0};
  glyphs.MaxGlyphHeight = 20;  // a fifth of the text space unit
  device.RenderType3Options = {TRenderType3Option::roRenderAsText};
  ASSERT_EQ(Render("BT /T3 10 Tf (A) Tj ET"), "");
  EXPECT_EQ(device.With("DrawChar"), (std::vector<std::string>{"DrawChar 65/1 U+65 at 0 100 width 5000 size 2"}));
}

// A device that takes text and glyphs gets a character for each glyph that names one, and the drawing of
// a glyph that names none, or names a blank for a glyph that draws; no Type 3 group holds either.
TEST_F(Type3Text, both_options_give_characters_and_draw_the_rest) {
  std::shared_ptr<TFakeFont> font = Type3Font();
  auto blank = Parse("250 0 0 0 0 0 d1");
  glyphs.Procedures[65] = &square->GetObjectList();
  glyphs.Procedures[66] = &square->GetObjectList();
  glyphs.Procedures[67] = &square->GetObjectList();
  glyphs.Procedures[32] = &blank->GetObjectList();
  font->Glyphs[66] = {-1, 1000};
  font->Glyphs[67] = {32, 1000};
  ASSERT_EQ(Render("BT /T3 10 Tf (A BC) Tj ET"), "");
  EXPECT_EQ(device.With("DrawChar"), (std::vector<std::string>{"DrawChar 65/1 U+65 at 0 100 width 1000 size 10",
                                                               "DrawChar 32/1 U+32 at 10 100 width 1000 size 10"}));
  EXPECT_EQ(Count("Fill"), 2u);
  EXPECT_EQ(Count("BeginType3Group"), 0u);
  EXPECT_EQ(Count("BeginType3CharGroup"), 0u);
}

TEST_F(Type3Text, glyph_procedures_run_as_graphics_and_a_missing_procedure_is_skipped) {
  Type3Font();
  glyphs.Procedures[65] = &square->GetObjectList();
  glyphs.Procedures[67] = nullptr;
  device.RenderType3Options = {TRenderType3Option::roRenderAsGlyph};
  ASSERT_EQ(Render("BT /T3 10 Tf (ACA) Tj ET"), "");
  EXPECT_EQ(device.With("BeginType3CharGroup"),
            (std::vector<std::string>{"BeginType3CharGroup 65 at 0 100", "BeginType3CharGroup 65 at 20 100"}));
  const std::vector<std::string> fills = device.With("Fill");
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_NE(fills[1].find("box 20 90 30 100"), std::string::npos) << fills[1];
}

TEST_F(Type3Text, type3_text_inside_a_glyph_procedure_draws_nothing) {
  Type3Font();
  auto inner = Parse("BT /T3 1 Tf (A) Tj ET 0 0 1000 1000 re f");
  glyphs.Procedures[66] = &inner->GetObjectList();
  glyphs.Procedures[65] = &square->GetObjectList();
  device.RenderType3Options = {TRenderType3Option::roRenderAsGlyph};
  ASSERT_EQ(Render("BT /T3 10 Tf (B) Tj ET"), "");
  EXPECT_EQ(Count("BeginType3CharGroup"), 1u);
  EXPECT_EQ(Count("Fill"), 1u);
}

class SoftMasks : public TRenderFixture {
 protected:
  std::string MaskPage(const std::string& AMask, const std::string& AGroupEntries, const std::string& AContent) {
    return Render("/G gs", "<< /ExtGState << /G << /SMask " + AMask + " >> >> >>",
                  {StreamObject("/Type /XObject /Subtype /Form /Group << /S /Transparency " + AGroupEntries + " >> " +
                                    "/BBox [20 0 60 40]",
                                AContent)});
  }
};

TEST_F(SoftMasks, alpha_and_luminosity_masks) {
  ASSERT_EQ(MaskPage("<< /S /alpha /G 5 0 R >>", "", "0 0 5 5 re f"), "");
  EXPECT_EQ(device.With("BeginSoftmaskGroup"), (std::vector<std::string>{"BeginSoftmaskGroup 20 60 60 100 alpha backdrop 0 0 0"}));
  device.Lines.clear();
  ASSERT_EQ(MaskPage("<< /S /Luminosity /G 5 0 R >>", "", "0 0 5 5 re f"), "");
  EXPECT_EQ(Count("BeginSoftmaskGroup"), 0u);
  ASSERT_EQ(MaskPage("<< /S /Luminosity /G 5 0 R /BC [1 0 0] >>", "/CS /DeviceRGB", "0 0 5 5 re f"), "");
  EXPECT_EQ(device.With("BeginSoftmaskGroup"),
            (std::vector<std::string>{"BeginSoftmaskGroup 20 60 60 100 luminosity backdrop 255 0 0"}));
}

TEST_F(SoftMasks, an_empty_mask_group_draws_a_square_beside_its_box) {
  ASSERT_EQ(MaskPage("<< /S /Alpha /G 5 0 R >>", "", ""), "");
  const std::vector<std::string> fills = device.With("Fill");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_NE(fills[0].find("path m 30 0 l 40 0 l 40 10 l 30 10 l 30 0 h"), std::string::npos) << fills[0];
  EXPECT_LT(IndexOf("BeginSoftmaskGroup"), IndexOf("Fill"));
  EXPECT_LT(IndexOf("Fill"), IndexOf("EndSoftmaskGroup"));
}

TEST_F(SoftMasks, a_form_under_a_soft_mask_is_drawn_as_an_image_on_a_device_without_soft_masks) {
  const std::string resources = "<< /ExtGState << /G << /SMask << /S /Alpha /G 5 0 R >> >> >> /XObject << /F 6 0 R >> >>";
  const std::string mask = StreamObject("/Subtype /Form /Group << /S /Transparency >> /BBox [0 0 50 50]", "0 0 5 5 re f");
  const std::string form = StreamObject("/Subtype /Form /BBox [0 0 20 20]", "0 0 20 20 re f");
  ASSERT_EQ(Render("/G gs /F Do", resources, {mask, form}), "");
  // The mask group itself reaches this device; the form goes to the bitmap device and arrives as
  // one image, trimmed to what the mask lets through.
  EXPECT_EQ(Count("Fill"), 1u);
  ASSERT_EQ(Count("DrawBitmap"), 1u);
  EXPECT_EQ(device.With("DrawBitmap")[0].rfind("DrawBitmap 5x5 ", 0), 0u) << device.With("DrawBitmap")[0];
  device.Lines.clear();
  device.SetSupportsSoftmask(true);
  ASSERT_EQ(Render("/G gs /F Do", resources, {mask, form}), "");
  EXPECT_EQ(Count("Fill"), 2u);
}

TEST_F(SoftMasks, a_box_of_five_numbers_makes_no_call) {
  ASSERT_EQ(Render("/G gs", "<< /ExtGState << /G << /SMask << /S /Alpha /G 5 0 R >> >> >> >>",
                   {StreamObject("/Subtype /Form /Group << /S /Transparency >> /BBox [0 0 1 1 1]", "0 0 1 1 re f")}),
            "");
  EXPECT_EQ(Count("BeginSoftmaskGroup"), 0u);
  EXPECT_EQ(Count("Fill"), 0u);
}

}  // namespace
}  // namespace vl::test
