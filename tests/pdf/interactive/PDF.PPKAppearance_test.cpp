// Signature appearances: the numbers and operators of each layer, the layers that are written,
// and a written appearance that pdftotext and qpdf read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/interactive/PDF.PPKAppearance.h"
#include "raster/RasterLib_PngChunks.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// A layer written into a stream of a fresh store: its content and its stream.
struct TWrittenLayer {
  // Rectangles are given as left, top, right, bottom in PDF coordinates, so the top of a layer's
  // box is the larger number.
  explicit TWrittenLayer(TPdfAnnotationLayer& ALayer, const TRect& ABox = {0, 100, 100, 0}) {
    // The store needs a document before the layer is saved, since fonts and images are written as
    // objects of that store.
    Manager->NewDocument();
    ALayer.SaveToPdfStream(Stream, ABox, *Manager);
    Content = Stream.DecodedStreamAsString();
  }
  // Declared before Stream, so it is destroyed after it.
  std::unique_ptr<TPdfObjectManager> Manager = CreatePdfObjectManager();
  TPdfStream Stream;
  std::string Content;
};

TEST(PPKAppearance, NumbersForContentStreams) {
  // PDF has no exponent form, so 0.00005 must not come out as 5e-05, and values beyond the 32-bit
  // range are held at plus or minus 2147483647.
  const std::pair<double, const char*> cases[] = {{0, "0.0"},      {1e10, "2147483647"}, {-1e10, "-2147483647"},
                                                  {12.5, "12.5"},  {0.00005, "0.0000500000"}, {-3, "-3.0000000000"},
                                                  {1.0 / 3, "0.333333333333333"}};
  for (auto [value, text] : cases) EXPECT_EQ(TPdfFormXObject::DoubleToStr(value), text) << value;
  {
    // Under a locale with a decimal comma, plain C formatting would give "12,5", which is not a
    // PDF number. The block ends the locale before the rest of the test.
    test::ScopedCommaLocale comma;
    EXPECT_EQ(TPdfFormXObject::DoubleToStr(12.5), "12.5") << comma.Active();
  }
  // Left and right are swapped, top and bottom are in order already. The smaller number ends up in
  // Top, unlike in the boxes of the layers.
  TRect box{10, 5, 2, 20};
  NormalizeRect(box);
  EXPECT_EQ(box.Left, 2);
  EXPECT_EQ(box.Top, 5);
  EXPECT_EQ(box.Right, 10);
  EXPECT_EQ(box.Bottom, 20);
}

// The size is the smaller of two limits, the box height shared by the lines and the box width over
// the widest line; each half of the test lets one of them decide.
TEST(PPKAppearance, TextSizeFromHeightOrWidth) {
  TPdfAnnotationLayer shortLines;
  shortLines.AddText({u"a", u"b", u"c"}, {0, 30, 100, 0}, u"Helvetica");
  const TWrittenLayer small(shortLines);
  // Three lines in a height of 30 give size 10, and the first baseline is at 30 - 10 = 20. The
  // matrix carries the size and the font is set at 1, so "0 -1 Td" moves down by one whole line.
  EXPECT_NE(small.Content.find("q 10 0 0 10 0.0 20 cm BT /F1 1 Tf \r\n(a) Tj 0 -1 Td \r\n"), std::string::npos)
      << small.Content;
  EXPECT_NE(small.Content.find("ET Q "), std::string::npos);
  TPdfDictionary* font = small.Stream.GetDictionary()->LookupDictionary(u"Resources")->LookupDictionary(u"Font");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->LookupDictionary(u"F1")->LookupNameDef(u"BaseFont", u""), u"Helvetica");

  // "Unterschrieben (digital)" is 10.336 text units wide in Helvetica (Arial is its other name),
  // so the width gives the size.
  TPdfAnnotationLayer longLine;
  // The height alone would allow 30 / 3 = 10, but the second line fits only at about 8.82.
  // Brackets and the backslash have a meaning in PDF strings and must be escaped.
  longLine.AddText({u"x", u"Unterschrieben (digital)", u"y\\"}, {0, 30, 100, 0}, u"Arial");
  const TWrittenLayer wide(longLine);
  const size_t at = wide.Content.find("q ");
  ASSERT_EQ(at, 0u) << wide.Content;
  EXPECT_NE(wide.Content.find("(Unterschrieben \\(digital\\)) Tj"), std::string::npos);
  EXPECT_NE(wide.Content.find("(y\\\\) Tj"), std::string::npos);
  // Centred: moved down by round((30 - 3 * size) / 2) = 3 below the top, then one size.
  double shown = 0, top = 0;
  // The starred fields are read but not stored, so sscanf counts two values: the size and the
  // vertical offset.
  ASSERT_EQ(std::sscanf(wide.Content.c_str() + at, "q %lf 0 0 %*f %*f %lf cm", &shown, &top), 2);
  // With a size of about 8.82 the three lines take 26.46 of 30; half of the remaining 3.54 rounds
  // to 2, so the first baseline is near 30 - 2 - 8.82 = 19.18.
  EXPECT_NEAR(top, 30 - std::nearbyint((30 - 3 * shown) / 2) - shown, 1e-9);
  EXPECT_NEAR(shown, 100 / (10.336 + 1), 0.001) << "width / (text width + 1)";
}

TEST(PPKAppearance, ImageBackgroundBorderAndLogo) {
  TPdfAnnotationLayer image;
  TPdfImageData data;
  data.SetWidth(200);
  data.SetHeight(100);
  data.SetImageFilter(TStreamFilter::sfFlate);
  // Three bytes for each of the 200 by 100 pixels, then compressed, since the data has to match
  // the Flate filter set above.
  const std::string samples(200 * 100 * 3, '\x7f');
  ZCompress(samples.data(), samples.size(), *data.GetImageData(), 9);
  image.AddImage(data, {0, 100, 100, 0});
  const TWrittenLayer drawn(image);
  // The picture keeps its proportions: 200 by 100 fits the square box as 100 by 50 and is centred
  // with (100 - 50) / 2 = 25 below it.
  EXPECT_EQ(drawn.Content, "q 100 0 0 50 0.0 25 cm /IM1 Do Q ");
  TPdfDictionary* forms = drawn.Stream.GetDictionary()->LookupDictionary(u"Resources")->LookupDictionary(u"XObject");
  ASSERT_NE(forms, nullptr);
  TPdfStream* picture = nullptr;
  ASSERT_TRUE(forms->LookupStream(u"IM1", picture));
  EXPECT_EQ(picture->GetDictionary()->LookupIntegerDef(u"Width", 0), 200);

  TPdfAnnotationLayer nothing;
  nothing.SetBorder({1, 1, 149, 71});
  EXPECT_EQ(TWrittenLayer(nothing).Content, "") << "no background, and a border whose top is not above its bottom";

  TPdfAnnotationLayer framed;
  framed.SetBorder({1, 71, 149, 1});
  // The low byte of the colour is red, so 0x0000FF gives "1 0 0 rg". The fill reaches one unit
  // past the box on each side: 20 by 10 becomes 22 by 12, starting at -1 -1.
  framed.SetBackground({0, 10, 20, 0}, 0x0000FF);
  framed.AddPostscript("0 0 1 1 re f", {0, 100, 50, 0}, 1.0);
  // Background, border and drawing come in this order although the border was set first; otherwise
  // the fill could cover the frame. The drawing is scaled to 50 by 50 and centred in the height of
  // 100. Each part has its own q and Q, so colours and matrices do not leak.
  EXPECT_EQ(TWrittenLayer(framed).Content,
            "q 1.0000 0.0000 0.0000 rg -1 -1 22 12 re f Q "
            "q 0.7529 0.7529 0.7529 rg 0.3 G 0.5 w 1 1 148 70 re s Q "
            "q 50 0 0 50 0.0 25 cm 0 0 1 1 re f Q ");
}

TEST(PPKAppearance, OnlyUsedLayersAreWrittenAndTurned) {
  std::unique_ptr<TPdfObjectManager> manager = CreatePdfObjectManager();
  manager->NewDocument();
  TPdfAppearance appearance;
  EXPECT_TRUE(appearance.GetIsEmpty());
  appearance.AddText(4, {u"Erika"}, {0, 40, 100, 0}, u"Helvetica");
  // Layer 7 is dropped without an error; the frame below holds n4 alone.
  appearance.AddText(7, {u"ignored"}, {0, 40, 100, 0}, u"Helvetica");
  EXPECT_FALSE(appearance.GetIsEmpty());
  TPdfStream normal;
  // The box is 100 by 40, and turned by 90 degrees it needs 40 by 100. The matrix maps (x, y) to
  // (40 - y, x): the corner (0, 0) goes to (40, 0) and (100, 40) to (0, 100), so everything stays
  // inside the new box.
  appearance.SaveToPdfStream(normal, {10, 50, 110, 10}, *manager, 90, {0, 0, 40, 100});
  // The appearance keeps the address of the caller's stream, not a copy.
  EXPECT_EQ(appearance.GetAppearanceStream(), &normal);
  EXPECT_EQ(normal.DecodedStreamAsString(), "q\r\n0 1 -1 0 40 0 cm\r\n/FRM Do\r\nQ\r\n");
  EXPECT_EQ(normal.GetDictionary()->LookupArray(u"BBox")->GetAsString(), u"[0 0 40 100]");
  // The forms are nested: the normal stream draws /FRM, and the frame draws the layers as /n0, /n4
  // and so on.
  TPdfStream* frame = nullptr;
  ASSERT_TRUE(normal.GetDictionary()->LookupDictionary(u"Resources")->LookupDictionary(u"XObject")->LookupStream(u"FRM", frame));
  EXPECT_EQ(frame->DecodedStreamAsString(), "q /n4 Do Q ");
  TPdfDictionary* layers = frame->GetDictionary()->LookupDictionary(u"Resources")->LookupDictionary(u"XObject");
  EXPECT_EQ(layers->GetCount(), 1);

  appearance.SetBorder(0, {0, 40, 100, 0});
  TPdfStream again;
  appearance.SaveToPdfStream(again, {0, 40, 100, 0}, *manager, 0, {0, 40, 100, 0});
  // Without a rotation the matrix and its q and Q are left out.
  EXPECT_EQ(again.DecodedStreamAsString(), "/FRM Do\r\n");
  ASSERT_TRUE(again.GetDictionary()->LookupDictionary(u"Resources")->LookupDictionary(u"XObject")->LookupStream(u"FRM", frame));
  // Layers are drawn by rising number, not in the order they were added, so the text of layer 4
  // lies over the border of layer 0.
  EXPECT_EQ(frame->DecodedStreamAsString(), "q /n0 Do Q q /n4 Do Q ");
  appearance.ClearAppearance();
  EXPECT_FALSE(appearance.GetLayers().HasLayer(4));
  // GetIsEmpty does not tell whether layers are present: it stays false here although layer 4 is
  // gone.
  EXPECT_FALSE(appearance.GetIsEmpty());
}

// A written document whose widget shows the appearance: pdftotext reads the text on the turned
// page as well, and qpdf finds the file sound.
TEST(PPKAppearance, WrittenAppearanceReadsBack) {
  if (test::RunProgram({"pdftotext", "-v"}, true).ExitCode != 0) GTEST_SKIP() << "pdftotext absent";
  const fs::path dir = test::ScratchDir("ppk_appearance");
  for (int rotate : {0, 90}) {
    TPdfDocument document;
    document.NewDocument();
    document.NewPage(300, 300);
    TPdfObjectManager& manager = *document.GetPdfObjectManager();
    TPdfAppearance appearance;
    appearance.AddText(4, {u"Signiert von", u"Erika Mustermann"}, {0, 60, 150, 0}, u"Helvetica");
    appearance.SetBorder(0, {1, 59, 149, 1});
    auto normal = std::make_unique<TPdfStream>();
    normal->GetFilterList()->Add(TStreamFilter::sfFlate);
    // At 90 degrees the shown box has width and height swapped, 60 by 150 instead of 150 by 60.
    const TRect shown = rotate ? TRect{0, 150, 60, 0} : TRect{0, 60, 150, 0};
    appearance.SaveToPdfStream(*normal, {0, 60, 150, 0}, manager, rotate, shown);
    // release() gives the stream up to the manager; normal is null from here on.
    std::unique_ptr<TPdfReference> stream = manager.AddObjectRef(normal.release());
    auto widget = std::make_unique<TPdfDictionary>();
    widget->AddName(u"Type", u"Annot");
    widget->AddName(u"Subtype", u"Widget");
    widget->AddName(u"FT", u"Sig");
    widget->AddUnicodeString(u"T", u"Signatur");
    widget->AddInteger(u"F", 4);
    // The rectangle is as large as the shown box, so a viewer places the form without scaling it:
    // 50 160 200 100 unturned, 50 250 110 100 turned.
    widget->AddRect(u"Rect", TPdfRect{50, 100 + static_cast<double>(shown.Top), 50 + static_cast<double>(shown.Right), 100});
    widget->AddDictionary(u"AP")->Add(u"N", std::move(stream));
    TPdfObjPageAttributes* page = document.GetPages()->GetPageAttributes(0);
    auto annots = std::make_unique<TPdfArray>();
    annots->Add(manager.AddObjectRef(widget.release()));
    page->Add(u"Annots", std::move(annots));
    // The page is turned clockwise and the appearance counter-clockwise, so the text stands
    // upright for the reader.
    if (rotate) page->AddInteger(u"Rotate", rotate);
    page->SetModified(true);
    const fs::path target = dir / ("signed" + std::to_string(rotate) + ".pdf");
    document.SaveToFile(UTF8ToString(target.string()), {});
    // qpdf ends with a code other than 0 for warnings too, so this is stricter than being able to
    // open the file.
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", target.string()}, true).ExitCode, 0) << rotate;
    const test::TProgramResult text = test::RunProgram({"pdftotext", "-layout", target.string(), "-"});
    EXPECT_NE(text.Output.find("Erika Mustermann"), std::string::npos) << rotate << ": " << text.Output;
  }
}

}  // namespace
}  // namespace vl
