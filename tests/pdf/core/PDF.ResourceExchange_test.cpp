// Images, shading patterns and shadings exported into a second document and imported back, and the
// structural comparison that lets a repeated import reuse the first copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.SaveContext.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Page 1 draws an image on an indexed space, a shading pattern and a radial shading whose function
// stitches two exponential ones. Objects from 20 on are only there to be copied or compared.
std::string ExchangeSource() {
  // The resources reach their parts through references, so a copy has to follow them: the image to
  // its palette in 13, P1 to the function in 14, Sh1 to 14 and 15. Two entries are there to be
  // changed or dropped: the /BBox of Sh1 has its corners swapped, and P1 carries an /ExtGState.
  return test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources<</XObject<</Im1 10 0 R>>"
          "/Pattern<</P1 11 0 R>>/Shading<</Sh1 12 0 R>>>>>>"},
      {10, "<</Type/XObject/Subtype/Image/Width 2/Height 2/BitsPerComponent 8/ColorSpace 13 0 R"
           "/Interpolate true/Length 4>>stream\n\x01\x01\x01\x01\nendstream"},
      {11, "<</Type/Pattern/PatternType 2/Matrix[1 0 0 1 5 5]/Shading<</ShadingType 2/ColorSpace/DeviceRGB"
           "/Coords[0 0 100 0]/Function 14 0 R/Extend[true true]>>/ExtGState<</CA 0.5>>>>"},
      {12, "<</ShadingType 3/ColorSpace/DeviceGray/Coords[50 50 0 50 50 40]/BBox[100 100 0 0]/Function"
           "<</FunctionType 3/Domain[0 1]/Bounds[0.5]/Encode[0 1 0 1]/Functions[14 0 R 15 0 R]>>>>"},
      {13, "[/Indexed/DeviceRGB 1<000000FFFFFF>]"},
      {14, "<</FunctionType 2/Domain[0 1]/C0[0 0 0]/C1[1 1 1]/N 1>>"},
      {15, "<</FunctionType 2/Domain[0 1]/N 2>>"},
  });
}

// The page attributes are used without a check, so the document must already have a first page.
TPdfObjResourceDictionary* FirstPageResources(TPdfDocument& ADocument) {
  return ADocument.GetPages()->GetPageAttributes(0)->GetResources();
}

// Resolving the entry lets a category given as a reference work like a direct dictionary. The
// callers use the result without a null check, so the category must exist by then; in an export
// document that means calling it after the export that fills it.
TPdfDictionary* Category(TPdfDocument& ADocument, const char16_t* AName) {
  return AsDictionary(FirstPageResources(ADocument)->LookupAndResolve(AName));
}

// Calls run in the order a user of the exchange needs: create the export document, export, draw,
// save through the source document. The copies are first looked at in memory, then the saved file
// is judged by qpdf, pdfimages and pdftoppm.
TEST(ResourceExchangeTest, ExportedResourcesStandAloneInTheExportFile) {
  auto source = test::OpenBytes(ExchangeSource());
  ASSERT_TRUE(source->Opened);
  TPdfDocument& document = *source->Document;
  EXPECT_EQ(document.ExportImageResource(10, 0), u"") << "no export document yet";
  TPdfDocument* exported = document.CreateExportPdfFile();
  EXPECT_EQ(document.ExportImageResource(10, 0), u"Im1");
  // Exporting does not look for an earlier copy: object 10 gets a second name. The reuse of a
  // first copy is tested on the import side.
  EXPECT_EQ(document.ExportImageResource(10, 0), u"Im2");
  // Lookup hands over the entry as it stands in the dictionary, here the reference 11 0 R, so the
  // export has to resolve it. Names count per category, which is why the pattern is P1 although
  // two images went before.
  EXPECT_EQ(document.ExportPatternResource(Category(document, u"Pattern")->Lookup(u"P1")), u"P1");
  EXPECT_EQ(document.ExportShadingResource(Category(document, u"Shading")->Lookup(u"Sh1")), u"Sh1");

  TPdfDictionary* pattern = AsDictionary(Category(*exported, u"Pattern")->LookupAndResolve(u"P1"));
  ASSERT_NE(pattern, nullptr);
  // The copy drops /ExtGState but has to keep /Matrix, without which the gradient would move by 5
  // units in x and y.
  EXPECT_FALSE(pattern->ContainsKey(u"ExtGState"));
  EXPECT_NE(pattern->LookupArray(u"Matrix"), nullptr);
  TPdfDictionary* shading = AsDictionary(Category(*exported, u"Shading")->LookupAndResolve(u"Sh1"));
  ASSERT_NE(shading, nullptr);
  TPdfRect box;
  // The source gives [100 100 0 0]. Left must read 0, the smaller x, and not the 100 that comes
  // first in the array.
  ASSERT_TRUE(shading->LookupRect(u"BBox", box));
  EXPECT_EQ(box.Left, 0);

  // The exchange writes no content; the test draws what was exported so that readers show it.
  const std::string content = "q 100 0 0 100 0 0 cm /Im1 Do Q /Pattern cs /P1 scn 0 100 100 100 re f /Sh1 sh";
  // The export document has its page from the start, so index 0 exists. The content has to be in
  // place before SaveExportFile, or pdfimages would find no drawn image to list.
  TMemoryStream* page_content = exported->GetPages()->GetPageAttributes(0)->GetContentStream();
  page_content->Clear();
  page_content->Write(content.data(), static_cast<int64_t>(content.size()));
  const fs::path dir = test::ScratchDir("resource-exchange");
  const std::string file = (dir / "export.pdf").string();
  ASSERT_TRUE(document.SaveExportFile(UTF8ToString(file)));
  const test::TProgramResult check = test::RunProgram({"qpdf", "--check", file}, true);
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  // A warning counts as a failure too, so the text is searched besides the exit code.
  EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
  // The first listed image: page num type width height color comp bpc enc interp.
  const std::string images = test::RunProgram({"pdfimages", "-list", file}).Output;
  std::istringstream rows(images);
  std::string header, rule, page, num, type, width, height, color, comp, bpc, enc, interp;
  // A heading and a rule of dashes come before the rows and must be read off first, since the
  // fields are then taken by position.
  std::getline(rows, header);
  std::getline(rows, rule);
  rows >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp;
  // "index" shows that the palette space of object 13 came along, 8 is /BitsPerComponent and "yes"
  // is /Interpolate true.
  EXPECT_EQ(type + " " + width + "x" + height + " " + color + " " + bpc + " " + interp, "image 2x2 index 8 yes") << images;
  EXPECT_EQ(test::RunProgram({"pdftoppm", "-r", "10", "-png", file, (dir / "page").string()}).ExitCode, 0);
}

// The source document is both the import document and the owner of itself: target only gets a
// pointer to it, so source has to live longer than the imports.
TEST(ResourceExchangeTest, AnImageImportedTwiceIsStoredOnce) {
  auto source = test::OpenBytes(ExchangeSource());
  ASSERT_TRUE(source->Opened);
  TPdfDocument target;
  target.NewDocument();
  target.NewPage(100, 100);
  int32_t number = -1, generation = -1;
  EXPECT_FALSE(target.ImportImageResource(u"Im1", number, generation)) << "no import document yet";
  target.CreateImportPdfFile(source->Document.get());
  ASSERT_TRUE(target.ImportImageResource(u"Im1", number, generation));
  EXPECT_GT(number, 0);
  int32_t again = -1, again_generation = -1;
  ASSERT_TRUE(target.ImportImageResource(u"Im1", again, again_generation));
  EXPECT_EQ(again, number);
  EXPECT_EQ(again_generation, generation);
  EXPECT_FALSE(target.ImportImageResource(u"Im9", again, again_generation));
  // A name that is not found sets the number to 0. Until then the variable held the valid number
  // of Im1, which a caller could otherwise take for the result.
  EXPECT_EQ(again, 0);

  // Patterns and shadings come back as dictionaries instead of object numbers, so reuse shows as
  // the same pointer twice.
  TPdfDictionary *first = nullptr, *second = nullptr;
  ASSERT_TRUE(target.ImportPatternResource(u"P1", first));
  ASSERT_TRUE(target.ImportPatternResource(u"P1", second));
  EXPECT_EQ(first, second);
  ASSERT_TRUE(target.ImportShadingResource(u"Sh1", first));
  ASSERT_TRUE(target.ImportShadingResource(u"Sh1", second));
  EXPECT_EQ(first, second);
  target.ReleaseImportPdfFile();
  EXPECT_TRUE(source->Document->GetIsOpen()) << "a shared import document stays with its owner";
}

// Each object from 20 on is exported as an image; the copy's dictionary shows what the rules kept.
struct TCopyCase {
  // Used in failure messages, but "indexed 255" is also compared in the test, so renaming that
  // case changes what is checked.
  const char* Name;
  // The dictionary only; the loop adds the one-byte stream body that /Length 1 announces.
  std::string Image;
  // False when the image as a whole must be refused. Key and Expected are then not read.
  bool Copied;
  const char16_t* Key;      // entry of the copy to look at
  // Empty means that the entry must be missing from the copy, except for "indexed 255", where it
  // only has to be present.
  std::string Expected;     // its written form
};

// Goes through the same SaveToStream as a saved object, so key order and spacing are part of what
// the expected strings compare.
std::string WrittenForm(TPdfBaseObject* AObject) {
  TMemoryStream out;
  TPdfSaveContext context;
  AObject->SaveToStream(out, context);
  return out.Data();
}

TEST(ResourceExchangeTest, CopyRulesKeepOnlyWhatTheyKnow) {
  const std::string image = "/Type/XObject/Subtype/Image/Width 1/Height 1/BitsPerComponent 8";
  // 255 is the highest index an Indexed space may have, so 256 is refused, while a lookup stream
  // of only 3 bytes does not stop the copy. An exponential function without /N breaks its
  // Separation space and with it the image. In the parameters, missing values are written out with
  // their defaults, such as /Colors 1 beside /Predictor 12, an array of nulls is dropped, and the
  // unknown key /Odd is not followed to stream 30.
  const std::vector<TCopyCase> cases = {
      {"indexed 255", "<<" + image + "/ColorSpace[/Indexed/DeviceGray 255 30 0 R]/Length 1>>", true, u"ColorSpace", ""},
      {"indexed 256", "<<" + image + "/ColorSpace[/Indexed/DeviceGray 256 30 0 R]/Length 1>>", false, nullptr, ""},
      {"pattern base", "<<" + image + "/ColorSpace[/Indexed/Pattern 1<0001>]/Length 1>>", false, nullptr, ""},
      {"broken tint", "<<" + image + "/ColorSpace[/Separation/Spot/DeviceCMYK<</FunctionType 2/Domain[0 1]>>]"
                      "/Length 1>>", false, nullptr, ""},
      {"null parameters", "<<" + image + "/ColorSpace/DeviceGray/Filter[/FlateDecode/DCTDecode]"
                          "/DecodeParms[null null]/Length 1>>", true, u"DecodeParms", ""},
      {"predictor", "<<" + image + "/ColorSpace/DeviceGray/Filter[/FlateDecode/DCTDecode]"
                    "/DecodeParms[<</Predictor 12/Columns 3>> null]/Length 1>>",
       true, u"DecodeParms", "[<</Predictor 12/Colors 1/BitsPerComponent 8/Columns 3>> null]"},
      {"fax defaults", "<<" + image + "/ColorSpace/DeviceGray/Filter/CCITTFaxDecode/DecodeParms<</K -1>>/Length 1>>",
       true, u"DecodeParms",
       "<</K -1/EndOfLine false/EncodedByteAlign false/Columns 1728/Rows 0/EndOfBlock true/BlackIs1 false>>"},
      {"no reference back", "<<" + image + "/ColorSpace/DeviceGray/Filter/DCTDecode"
                            "/DecodeParms<</ColorTransform 0/Odd 30 0 R>>/Length 1>>",
       true, u"DecodeParms", "<</ColorTransform 0>>"},
  };
  for (const TCopyCase& c : cases) {
    // Each case opens a document of its own, so that no copy from an earlier case is in the
    // export.
    auto source = test::OpenBytes(test::DocumentBytes({
        {1, "<</Type/Catalog/Pages 2 0 R>>"},
        {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
        {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>"},
        {20, c.Image + "stream\n\x7f\nendstream"},
        {30, "<</Length 3>>stream\nabc\nendstream"},
    }));
    ASSERT_TRUE(source->Opened) << c.Name;
    TPdfDocument* exported = source->Document->CreateExportPdfFile();
    const UnicodeString name = source->Document->ExportImageResource(20, 0);
    EXPECT_EQ(!name.empty(), c.Copied) << c.Name;
    if (name.empty() || !c.Key) continue;
    auto* copy = ObjectAs<TPdfStream>(Category(*exported, u"XObject")->LookupAndResolve(name), TPdfObjectType::otStream);
    ASSERT_NE(copy, nullptr) << c.Name;
    TPdfBaseObject* entry = copy->GetDictionary()->LookupAndResolve(c.Key);
    if (c.Expected.empty()) {
      // Two cases get here: "indexed 255" must still have its /ColorSpace, "null parameters" must
      // have lost its /DecodeParms.
      EXPECT_EQ(entry != nullptr, std::string(c.Name) == "indexed 255") << c.Name;
    } else {
      ASSERT_NE(entry, nullptr) << c.Name;
      EXPECT_EQ(WrittenForm(entry), c.Expected) << c.Name;
    }
  }
}

struct TCompareCase {
  const char* Name;
  // Written into the test document as objects 20 and 21. For images the dictionary is left open,
  // as the loop appends /Length and the data.
  std::string A, B;
  bool Equal;
};

// Equality has to be shown. A false for equal resources costs only a second copy, but a wrong true
// would put another resource in place of the imported one. That is why some cases expect false for
// identical input.
TEST(ResourceExchangeTest, ComparisonShowsEqualityOrAnswersFalse) {
  // Objects 40 and 41 differ in number but hold the same bytes, so profiles compare by content.
  // Missing entries count as their defaults: a Lab range of -100 to 100, a gamma of 1. The gamma
  // cases enclose the tolerance: 1.00002 is off by 0.00002 and differs, 1.000005 is off by
  // 0.000005 and passes.
  const std::vector<TCompareCase> spaces = {
      {"same ICC profile", "[/ICCBased 40 0 R]", "[/ICCBased 41 0 R]", true},
      {"ICC with Range", "[/ICCBased 42 0 R]", "[/ICCBased 42 0 R]", false},
      {"Lab default range", "[/Lab<</WhitePoint[0.95 1 1.09]>>]",
       "[/Lab<</WhitePoint[0.95 1 1.09]/Range[-100 100 -100 100]>>]", true},
      {"Lab other range", "[/Lab<</WhitePoint[0.95 1 1.09]>>]", "[/Lab<</WhitePoint[0.95 1 1.09]/Range[0 100 0 100]>>]",
       false},
      {"CalRGB gamma beyond tolerance", "[/CalRGB<</WhitePoint[0.95 1 1.09]>>]",
       "[/CalRGB<</WhitePoint[0.95 1 1.09]/Gamma[1 1 1.00002]>>]", false},
      {"CalRGB gamma within tolerance", "[/CalRGB<</WhitePoint[0.95 1 1.09]>>]",
       "[/CalRGB<</WhitePoint[0.95 1 1.09]/Gamma[1 1 1.000005]>>]", true},
      {"names", "/DeviceRGB", "/DeviceRGB", true},
      {"indexed lookups", "[/Indexed/DeviceRGB 0<FF0000>]", "[/Indexed/DeviceRGB 0<00FF00>]", false},
  };
  // Missing bits count as 8. The soft masks 43 and 44 have the same dictionary and differ only in
  // their data byte, so the comparison has to look into the mask's stream.
  const std::vector<TCompareCase> images = {
      {"DCT with parameters", "<</Subtype/Image/Width 1/Height 1/Filter/DCTDecode/DecodeParms<</ColorTransform 0>>",
       "<</Subtype/Image/Width 1/Height 1/Filter/DCTDecode/DecodeParms<</ColorTransform 0>>", false},
      {"DCT without parameters", "<</Subtype/Image/Width 1/Height 1/Filter/DCTDecode",
       "<</Subtype/Image/Width 1/Height 1/Filter/DCTDecode", true},
      {"other soft masks", "<</Subtype/Image/Width 1/Height 1/SMask 43 0 R", "<</Subtype/Image/Width 1/Height 1/SMask 44 0 R",
       false},
      {"default bits", "<</Subtype/Image/Width 1/Height 1", "<</Subtype/Image/Width 1/Height 1/BitsPerComponent 8", true},
  };
  const std::string profile = "<</N 1/Length 4>>stream\nICC1\nendstream";
  const std::string mask = "<</Subtype/Image/Width 1/Height 1/Length 1>>stream\n";
  auto document_with = [&](const std::string& a, const std::string& b) {
    return test::OpenBytes(test::DocumentBytes({
        {1, "<</Type/Catalog/Pages 2 0 R>>"},
        {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
        {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>"},
        {20, a},
        {21, b},
        {40, profile},
        {41, profile},
        {42, "<</N 1/Range[0 1]/Length 4>>stream\nICC1\nendstream"},
        {43, mask + "\x01\nendstream"},
        {44, mask + "\x02\nendstream"},
    }));
  };
  // The pointers lead into the document's own objects, so the opened document must stay alive
  // until the comparison is done.
  auto objects = [](test::TOpenedDocument& d) {
    TPdfObjectManager* manager = d.Document->GetPdfObjectManager();
    return std::pair{manager->GetResolvedObjectByID(20, 0), manager->GetResolvedObjectByID(21, 0)};
  };
  for (const TCompareCase& c : spaces) {
    auto d = document_with(c.A, c.B);
    ASSERT_TRUE(d->Opened) << c.Name;
    auto [a, b] = objects(*d);
    EXPECT_EQ(TPdfResourceManager::CompareColorSpace(a, b), c.Equal) << c.Name;
  }
  for (const TCompareCase& c : images) {
    // Both images get the same data byte, so a false can come only from the dictionaries or from
    // what they refer to.
    auto d = document_with(c.A + "/Length 1>>stream\n\x05\nendstream", c.B + "/Length 1>>stream\n\x05\nendstream");
    ASSERT_TRUE(d->Opened) << c.Name;
    auto [a, b] = objects(*d);
    auto* sa = ObjectAs<TPdfStream>(a, TPdfObjectType::otStream);
    auto* sb = ObjectAs<TPdfStream>(b, TPdfObjectType::otStream);
    EXPECT_EQ(TPdfResourceManager::CompareImages(sa, sb), c.Equal) << c.Name;
  }
  auto tiling = document_with("<</PatternType 1/PaintType 1/TilingType 1/BBox[0 0 1 1]/XStep 1/YStep 1/Length 0>>"
                              "stream\n\nendstream",
                              "<</PatternType 1>>");
  // The second object is compared with itself, so even the same pointer on both sides must not be
  // enough for a true.
  auto* pattern = AsDictionary(objects(*tiling).second);
  EXPECT_FALSE(TPdfResourceManager::ComparePatterns(pattern, pattern)) << "a tiling pattern is never equal";
}

// Function 5 names itself as its only part, so a copy or comparison that followed /Functions
// without a limit would never return. Reaching the end of the test is half of what it checks.
TEST(ResourceExchangeTest, CyclicStitchingFunctionsEndTheCopyAndTheComparison) {
  auto source = test::OpenBytes(test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]/Resources<</Shading<</Sh1 4 0 R>>>>>>"},
      {4, "<</ShadingType 2/ColorSpace/DeviceGray/Coords[0 0 1 0]/Function 5 0 R>>"},
      {5, "<</FunctionType 3/Domain[0 1]/Bounds[]/Encode[0 1]/Functions[5 0 R]>>"},
  }));
  ASSERT_TRUE(source->Opened);
  source->Document->CreateExportPdfFile();
  TPdfBaseObject* shading = source->Document->GetPdfObjectManager()->GetResolvedObjectByID(4, 0);
  EXPECT_EQ(source->Document->ExportShadingResource(shading), u"Sh1");
  TPdfBaseObject* function = source->Document->GetPdfObjectManager()->GetResolvedObjectByID(5, 0);
  // The function cannot be followed to its end, so equality cannot be shown and the answer is
  // false, even against itself.
  EXPECT_FALSE(TPdfResourceManager::ComparePdfFunction(function, function));
}

}  // namespace
}  // namespace vl
