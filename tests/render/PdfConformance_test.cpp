// Conformance checks: the catalog repairs, the PDF/A problems with their codes, the object limits,
// header and trailer, output intents, the page checks of a checker that keeps them, and the
// repairs a save makes.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <lcms2.h>

#include <cstring>

#include "TestSupport.h"
#include "pdf/core/PdfFixtures.h"
#include "pdf/core/DocumentFixtures.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.Stream.h"
#include "render/PdfConformance.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Identifies a file as PDF/A-1b. PdfAObjects embeds it as the catalog's metadata, and the document
// derives its conformance level from it.
constexpr const char* kPdfAXmp =
    "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
    "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"><pdfaid:part>1</pdfaid:part>"
    "<pdfaid:conformance>B</pdfaid:conformance></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";

// A file of the objects with the header, an /ID unless told otherwise and bytes after %%EOF.
std::string FileBytes(const std::vector<std::pair<int, std::string>>& AObjects, const std::string& AHeader = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n",
                      bool AWithID = true, const std::string& AEnd = "\n") {
  test::PdfBuilder builder(AHeader);
  for (const auto& [number, body] : AObjects) builder.Obj(number, body);
  // The offset of the table has to be taken before the trailer is written, because startxref must
  // point back to it.
  const int64_t xref = builder.XRefTable();
  // Object 1 must be the catalog, and object numbers must stay below the fixed /Size of 30.
  builder.Trailer(std::string("<</Size 30/Root 1 0 R") + (AWithID ? "/ID[<01020304><01020304>]" : "") + ">>");
  builder.Raw("startxref\n" + std::to_string(xref) + "\n%%EOF" + AEnd);
  return builder.Data();
}

// Builds a one-page document. The order is relied on: tests overwrite index 2 to change the page
// and index 3 to change its content stream. Additional objects go to the end so that these two
// indices hold.
std::vector<std::pair<int, std::string>> Objects(const std::string& ACatalogExtra, const std::string& APageExtra = "",
                                                 std::vector<std::pair<int, std::string>> AMore = {}) {
  std::vector<std::pair<int, std::string>> objects = {
      {1, "<</Type/Catalog/Pages 2 0 R" + ACatalogExtra + ">>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Contents 4 0 R" + APageExtra + ">>"},
      {4, "<</Length 8>>stream\n0 0 m S\nendstream"}};
  objects.insert(objects.end(), AMore.begin(), AMore.end());
  return objects;
}

// The same document with the PDF/A metadata as object 20, a number that callers must therefore
// leave free in AMore. The list is taken by value, so the push does not reach the caller's copy.
std::vector<std::pair<int, std::string>> PdfAObjects(const std::string& ACatalogExtra,
                                                     std::vector<std::pair<int, std::string>> AMore = {}) {
  AMore.push_back({20, "<</Type/Metadata/Subtype/XML/Length " + std::to_string(std::strlen(kPdfAXmp)) + ">>stream\n" +
                           kPdfAXmp + "\nendstream"});
  return Objects("/Metadata 20 0 R" + ACatalogExtra, "", AMore);
}

// A checker that keeps the page checks of the base.
class TPageConformance : public TPdfSyntaxConformance {
 public:
  using TPdfSyntaxConformance::TPdfSyntaxConformance;
  // The qualified call skips virtual dispatch, so the page checks of TCustomPdfConformance run
  // whatever the class in between does with them.
  bool CheckPages() override { return TCustomPdfConformance::CheckPages(); }
};

TEST(PdfConformance, SyntaxCatalogChecks) {
  EXPECT_EQ(ConformanceErrorToStr(0), u"Erfolgreich");
  // Code 538 yields an empty text and not the unknown-error text that a negative code gets.
  EXPECT_EQ(ConformanceErrorToStr(538), u"");
  EXPECT_EQ(ConformanceErrorToStr(-1), u"Unbekannter Fehler");

  std::unique_ptr<test::TOpenedDocument> clean = test::OpenBytes(FileBytes(Objects("")));
  TPdfSyntaxConformance plain(clean->Document.get());
  EXPECT_EQ(plain.Validate(), 0);
  EXPECT_EQ(plain.GetErrorMessage(), u"Erfolgreich");

  std::unique_ptr<test::TOpenedDocument> opened = test::OpenBytes(
      FileBytes(Objects("/PageLayout(SinglePage)/PageMode/UseNone/Lang/de/ViewerPreferences<</PrintScaling/None>>")));
  TPdfCatalog& catalog = *opened->Document->GetCatalog();
  TPdfSyntaxConformance checker(opened->Document.get());
  std::vector<int32_t> asked;
  // Returning true accepts the problem. The list shows which codes were put to the handler, and it
  // is compared before Fix runs, so it covers Validate alone.
  checker.OnValidate = [&asked](TObject*, int32_t ACode) {
    asked.push_back(ACode);
    return true;
  };
  EXPECT_EQ(checker.Validate(), 0) << "a name for /Lang does not fail";
  // Several catalog entries are irregular here, yet only one question is asked. An accepted
  // question also leaves the result at 0.
  EXPECT_EQ(asked, std::vector<int32_t>{513});
  EXPECT_FALSE(catalog.ContainsKey(u"PageLayout")) << "dropped in validation too";
  EXPECT_TRUE(catalog.ContainsKey(u"PageMode"));
  EXPECT_NE(dynamic_cast<TPdfName*>(catalog.Lookup(u"Lang")), nullptr) << "validation repairs nothing";
  // Fix turns the name /de into a string, which LookupUnicodeStringDef can then read. It also
  // drops PrintScaling, an entry that came with PDF 1.6 and so is too new for this 1.4 header.
  EXPECT_TRUE(checker.Fix());
  EXPECT_EQ(catalog.LookupUnicodeStringDef(u"Lang", u""), u"de");
  EXPECT_FALSE(catalog.LookupDictionary(u"ViewerPreferences")->ContainsKey(u"PrintScaling")) << "version 1.4";
}

TEST(PdfConformance, PdfAProblemsAreAskedAndRepaired) {
  const std::string bytes = FileBytes(PdfAObjects(
      "/Names<</JavaScript<</Names[(a) 21 0 R]>>>>/OCProperties<</OCGs[]/D<<>>>>",
      {{21, "<</S/JavaScript/JS(app.alert\\(1\\))>>"}}));
  std::unique_ptr<test::TOpenedDocument> opened = test::OpenBytes(bytes);
  // Confirms that the metadata was recognised; without that, the checks below would not be run
  // against a PDF/A document.
  ASSERT_EQ(opened->Document->GetConformanceLevel(), TPdfConformanceLevel::clPDFA1b);
  TPdfAConformance checker(opened->Document.get());
  // The file has two problems, a JavaScript name tree and optional content, but Validate returns a
  // single code. With no handler set, the Fix that follows repairs both without asking, and a
  // second Validate gives 0.
  EXPECT_EQ(checker.Validate(), 519) << "the last problem";
  EXPECT_TRUE(checker.Fix());
  TPdfCatalog& catalog = *opened->Document->GetCatalog();
  EXPECT_FALSE(catalog.ContainsKey(u"OCProperties"));
  EXPECT_FALSE(catalog.LookupDictionary(u"Names")->ContainsKey(u"JavaScript"));
  EXPECT_EQ(checker.Validate(), 0);

  std::unique_ptr<test::TOpenedDocument> noID = test::OpenBytes(FileBytes(PdfAObjects(""), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", false));
  TPdfAConformance identity(noID->Document.get());
  // Answering false refuses the repair of the absent /ID, so Fix fails and code 521 remains
  // readable.
  identity.OnValidate = [](TObject*, int32_t) { return false; };
  EXPECT_FALSE(identity.Fix()) << "refused";
  EXPECT_EQ(identity.GetErrorCode(), 521);
  // The same checker is used again without a handler. Fix then goes ahead and gives the document a
  // file identifier.
  identity.OnValidate = nullptr;
  EXPECT_TRUE(identity.Fix());
  EXPECT_FALSE(noID->Document->GetFileID().empty());
}

// Integers beyond 32 bits are clamped when they are read, so the number limit shows on reals.
TEST(PdfConformance, ImplementationLimits) {
  const auto numbers = [](int ACount) {
    std::string array = "[";
    for (int i = 0; i < ACount; ++i) array += "0 ";
    return array + "]";
  };
  // The array and name cases come in pairs on either side of a limit: 8191 elements pass and 8192
  // give 528, a name of 127 characters passes and one of 128 gives 529.
  const std::pair<std::string, int32_t> cases[] = {
      {numbers(8191), 0},
      {numbers(8192), 528},
      {"/" + std::string(127, 'n'), 0},
      {"/" + std::string(128, 'n'), 529},
      {"-3000000000.0", 0},
      {"3000000000.0", 530},
  };
  for (const auto& [value, code] : cases) {
    // The value sits in object 22 under a catalog key with no standard meaning, so the limits have
    // to be checked on data that no page uses.
    std::unique_ptr<test::TOpenedDocument> opened = test::OpenBytes(FileBytes(PdfAObjects("/Extra 22 0 R", {{22, "<</V " + value + ">>"}})));
    TPdfAConformance checker(opened->Document.get());
    // Cuts the message short, since the array of 8192 zeros is 16386 characters long.
    EXPECT_EQ(checker.Validate(), code) << value.substr(0, 20);
  }
}

TEST(PdfConformance, HeaderAndTrailer) {
  struct TCase {
    std::string Header, End;
    int32_t Code;
  };
  // The first case is the regular one: the bytes E2 E3 CF D3 after the percent sign are all above
  // 127, and a line end may follow the end marker. In the second case the fourth byte is 41, plain
  // ASCII, which gives 532. The third has extra text after the version and no binary comment line.
  // The last leaves two stray characters after the end marker and gives 533.
  const TCase cases[] = {{"%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", "\r\n", 0},
                         {"%PDF-1.4\n%\xE2\xE3\xCF\x41\n", "\n", 532},
                         {"%PDF-1.4 " + std::string(60, 'x') + "\n", "\n", 532},
                         {"%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", "xx", 533}};
  for (const TCase& item : cases) {
    std::unique_ptr<test::TOpenedDocument> opened = test::OpenBytes(FileBytes(PdfAObjects(""), item.Header, true, item.End));
    // An irregular header or tail must not stop the file from opening, or there would be nothing
    // to validate.
    ASSERT_TRUE(opened->Opened);
    TPdfAConformance checker(opened->Document.get());
    EXPECT_EQ(checker.Validate(), item.Code) << item.Header.substr(0, 12) << item.End;
  }
}

// An sRGB or gray profile of Little CMS as version 2, for the output intent.
std::string ProfileBytes(bool AGray) {
  // Little CMS is loaded at run time, so the test program needs only its header, which supplies
  // the function types through decltype. An empty result tells the caller that the library is
  // absent.
  void* library = dlopen("liblcms2.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library) return {};
  auto srgb = reinterpret_cast<decltype(&cmsCreate_sRGBProfile)>(dlsym(library, "cmsCreate_sRGBProfile"));
  auto grayProfile = reinterpret_cast<decltype(&cmsCreateGrayProfile)>(dlsym(library, "cmsCreateGrayProfile"));
  auto gamma = reinterpret_cast<decltype(&cmsBuildGamma)>(dlsym(library, "cmsBuildGamma"));
  auto freeCurve = reinterpret_cast<decltype(&cmsFreeToneCurve)>(dlsym(library, "cmsFreeToneCurve"));
  auto d50 = reinterpret_cast<decltype(&cmsD50_xyY)>(dlsym(library, "cmsD50_xyY"));
  auto version = reinterpret_cast<decltype(&cmsSetProfileVersion)>(dlsym(library, "cmsSetProfileVersion"));
  auto save = reinterpret_cast<decltype(&cmsSaveProfileToMem)>(dlsym(library, "cmsSaveProfileToMem"));
  auto close = reinterpret_cast<decltype(&cmsCloseProfile)>(dlsym(library, "cmsCloseProfile"));
  // The curve is built for both kinds but used just for gray. It can be freed right after the
  // profile is made, because cmsCreateGrayProfile stores its own copy.
  cmsToneCurve* curve = gamma(nullptr, 2.2);
  cmsHPROFILE profile = AGray ? grayProfile(d50(), curve) : srgb();
  freeCurve(curve);
  // Little CMS creates version 4 profiles by default, so the version has to be lowered before
  // saving.
  version(profile, 2.1);
  cmsUInt32Number size = 0;
  // With a null buffer the call only reports the size needed; the second call fills the buffer,
  // which must happen before the profile is closed.
  save(profile, nullptr, &size);
  std::string bytes(size, '\0');
  save(profile, bytes.data(), &size);
  close(profile);
  return bytes;
}

TEST(PdfConformance, OutputIntentsAgainstDeviceColour) {
  const std::string rgb = ProfileBytes(false), gray = ProfileBytes(true);
  if (rgb.empty()) GTEST_SKIP() << "Little CMS absent";
  // The dictionary says /N 3 for the gray profile too, so the differing results 0 and 539 for the
  // same red fill come from the profile bytes themselves.
  const auto intent = [](const std::string& AProfile) {
    return std::vector<std::pair<int, std::string>>{
        {23, "<</N 3/Length " + std::to_string(AProfile.size()) + ">>stream\n" + AProfile + "\nendstream"}};
  };
  struct TCase {
    std::string Content, Profile;
    int32_t Code;
  };
  // A red fill gives 534 without an intent, passes with the sRGB profile and gives 539 with the
  // gray one. A CMYK fill against the sRGB profile gives 540.
  const TCase cases[] = {{"1 0 0 rg", "", 534}, {"1 0 0 rg", rgb, 0}, {"1 0 0 rg", gray, 539},
                         {"0 0 0 1 k", rgb, 540}, {"0 g", "", 0}};
  for (const TCase& item : cases) {
    std::vector<std::pair<int, std::string>> more = item.Profile.empty() ? std::vector<std::pair<int, std::string>>{} : intent(item.Profile);
    // The reference must match number 23, under which the intent lambda stores the profile stream.
    const std::string intents = item.Profile.empty() ? "" : "/OutputIntents[<</Type/OutputIntent/S/GTS_PDFA1/DestOutputProfile 23 0 R>>]";
    std::vector<std::pair<int, std::string>> objects = PdfAObjects(intents, more);
    // Index 3 is the content stream. Its length is computed from the content and leaves out the
    // line end before endstream.
    objects[3].second = "<</Length " + std::to_string(item.Content.size()) + ">>stream\n" + item.Content + "\nendstream";
    std::unique_ptr<test::TOpenedDocument> opened = test::OpenBytes(FileBytes(objects));
    // Device colours appear in the page content, so this test needs the checker that keeps the
    // page checks.
    TPageConformance checker(opened->Document.get());
    EXPECT_EQ(checker.Validate(), item.Code) << item.Content << " " << item.Profile.size();
  }
}

TEST(PdfConformance, PageChecksOfABaseChecker) {
  struct TCase {
    std::string Content, PageExtra;
    std::vector<std::pair<int, std::string>> More;
    int32_t Code;
  };
  // Some cases form contrasts: an opacity of 0.5 gives 547 while 1 passes, and an unknown
  // rendering intent gives 545 while Perceptual passes. In the last case the content never draws
  // X1, yet its resource entry, a string where a stream belongs, still gives 522.
  const TCase cases[] = {
      {"/G1 gs", "/Resources<</ExtGState<</G1<</ca 0.5>>>>>>", {}, 547},
      {"/G1 gs", "/Resources<</ExtGState<</G1<</TR/Identity>>>>>>", {}, 546},
      {"/G1 gs", "/Resources<</ExtGState<</G1<</CA 1>>>>>>", {}, 0},
      {"/Foo ri", "", {}, 545},
      {"/Perceptual ri", "", {}, 0},
      {"/X1 Do", "/Resources<</XObject<</X1 24 0 R>>>>", {{24, "<</Subtype/PS/Length 0>>stream\n\nendstream"}}, 549},
      {"/X1 Do", "/Resources<</XObject<</X1 24 0 R>>>>",
       {{24, "<</Subtype/Image/Width 1/Height 1/BitsPerComponent 8/ColorSpace/DeviceGray/Interpolate true/Length 1>>stream\nA\nendstream"}}, 0},
      {"/X1 Do", "/Resources<</XObject<</X1 24 0 R>>>>",
       {{24, "<</Subtype/Image/Width 1/Height 1/BitsPerComponent 8/ColorSpace/Foo/Length 1>>stream\nA\nendstream"}}, 541},
      {"0 0 m", "/Resources<</XObject<</X1 5 0 R>>>>", {{5, "(not a stream)"}}, 522},
  };
  for (const TCase& item : cases) {
    // These documents carry no PDF/A metadata, so the codes expected here apply to ordinary files
    // as well.
    std::vector<std::pair<int, std::string>> objects = Objects("", item.PageExtra, item.More);
    objects[3].second = "<</Length " + std::to_string(item.Content.size()) + ">>stream\n" + item.Content + "\nendstream";
    std::unique_ptr<test::TOpenedDocument> opened = test::OpenBytes(FileBytes(objects));
    TPageConformance checker(opened->Document.get());
    EXPECT_EQ(checker.Validate(), item.Code) << item.Content << " " << item.PageExtra;
  }

  // An interpolated image fails only under PDF/A.
  std::vector<std::pair<int, std::string>> pdfa = PdfAObjects("", {{24, "<</Subtype/Image/Width 1/Height 1/BitsPerComponent 8/ColorSpace/DeviceGray/Interpolate true/Length 1>>stream\nA\nendstream"}});
  // Replaces the page so that it offers X1. The image is the one that passed in the table above,
  // and the PDF/A metadata is what turns its result into 544.
  pdfa[2].second = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Contents 4 0 R/Resources<</XObject<</X1 24 0 R>>>>>>";
  pdfa[3].second = "<</Length 6>>stream\n/X1 Do\nendstream";
  std::unique_ptr<test::TOpenedDocument> interpolated = test::OpenBytes(FileBytes(pdfa));
  TPageConformance checker(interpolated->Document.get());
  EXPECT_EQ(checker.Validate(), 544);

  std::vector<std::pair<int, std::string>> boxless = Objects("");
  // Neither the page nor its parent node now has a MediaBox, so none can be inherited. Validate
  // reports 550, and Fix adds a box that can be read from the page attributes.
  boxless[2].second = "<</Type/Page/Parent 2 0 R/Contents 4 0 R>>";
  std::unique_ptr<test::TOpenedDocument> opened = test::OpenBytes(FileBytes(boxless));
  TPageConformance pages(opened->Document.get());
  EXPECT_EQ(pages.Validate(), 550);
  EXPECT_TRUE(pages.Fix());
  EXPECT_NE(opened->Document->GetPages()->GetPageAttributes(0)->LookupArray(u"MediaBox"), nullptr);
}

TEST(PdfConformance, SaveRepairsTheCatalog) {
  const fs::path dir = test::ScratchDir("conformance_save");
  std::unique_ptr<test::TOpenedDocument> opened = test::OpenBytes(FileBytes(Objects("/PageLayout(OneColumn)/Lang/en")));
  const fs::path target = dir / "saved.pdf";
  // No checker is created in this test: saving with an empty option set must make the catalog
  // repairs by itself.
  opened->Document->SaveToFile(UTF8ToString(target.string()), {});
  TPdfDocument saved;
  // Reopens the written file, so the assertions below judge the bytes on disk and not the document
  // still in memory.
  ASSERT_TRUE(saved.OpenDocument(UTF8ToString(target.string()), true));
  EXPECT_FALSE(saved.GetCatalog()->ContainsKey(u"PageLayout"));
  EXPECT_EQ(saved.GetCatalog()->LookupUnicodeStringDef(u"Lang", u""), u"en");
  // Where qpdf is absent the test still passes without this check. Where it is present, exit code
  // 0 rules out warnings as well as errors.
  if (test::RunProgram({"qpdf", "--version"}).ExitCode == 0)
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", target.string()}, true).ExitCode, 0);
}

// A PDF/A-1b file given a JavaScript name tree and optional content, saved with the PDF/A option:
// the save drops both and keeps the file's PDF/A identification.
TEST(PdfConformance, PdfASaveDropsJavaScriptAndOptionalContent) {
  const fs::path source = test::CorpusDir() / "py-pdf-sample-files" / "021-pdfa_crazyones-pdfa.pdf";
  if (!fs::exists(source)) GTEST_SKIP() << "corpus file absent";
  // A negative exit code means that the program did not run; any other value counts as present.
  if (test::RunProgram({"pdfinfo", "-v"}, true).ExitCode < 0) GTEST_SKIP() << "pdfinfo absent";
  const fs::path dir = test::ScratchDir("conformance_pdfa_save");
  const fs::path prepared = dir / "prepared.pdf", saved = dir / "saved.pdf";
  // Adds the script and the layer with pikepdf, so the input does not depend on the writer under
  // test. Any failure of the script skips the test and shows its output.
  const test::TProgramResult pikepdf = test::RunProgram(
      {"/usr/bin/python3", "-c",
       "import sys, pikepdf\n"
       "p = pikepdf.open(sys.argv[1])\n"
       "js = p.make_indirect(pikepdf.Dictionary(S=pikepdf.Name.JavaScript, JS=pikepdf.String(\"app.alert(1);\")))\n"
       "p.Root.Names = pikepdf.Dictionary(JavaScript=pikepdf.Dictionary(Names=pikepdf.Array([pikepdf.String('a'), js])))\n"
       "g = p.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.OCG, Name=pikepdf.String('Layer')))\n"
       "p.Root.OCProperties = pikepdf.Dictionary(OCGs=[g], D=pikepdf.Dictionary(Order=[g]))\n"
       "p.save(sys.argv[2])\n",
       source.string(), prepared.string()},
      true);
  if (pikepdf.ExitCode != 0) GTEST_SKIP() << "pikepdf absent: " << pikepdf.Output;
  // Makes sure the script really is in the prepared file; otherwise finding none after the save
  // would prove nothing. The text must match pdfinfo's column spacing exactly.
  ASSERT_NE(test::RunProgram({"pdfinfo", prepared.string()}).Output.find("JavaScript:      yes"), std::string::npos);

  TPdfDocument document;
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(prepared.string()), true));
  document.SaveToFile(UTF8ToString(saved.string()), {TPdfSaveOption::soPDFA1BConform});

  EXPECT_NE(test::RunProgram({"pdfinfo", saved.string()}).Output.find("JavaScript:      no"), std::string::npos);
  const std::string meta = test::RunProgram({"pdfinfo", "-meta", saved.string()}).Output;
  // Looks for the attribute form of the identification. Metadata rewritten with child elements, as
  // in kPdfAXmp, would not match.
  EXPECT_NE(meta.find("pdfaid:part=\"1\""), std::string::npos);
  EXPECT_NE(meta.find("pdfaid:conformance=\"B\""), std::string::npos);
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", saved.string()}, true).ExitCode, 0);
  // Reads the catalog with a separate parser. The second value is False both when /Names is gone
  // and when it merely lacks /JavaScript, so either result of the save is accepted.
  const test::TProgramResult catalog = test::RunProgram(
      {"/usr/bin/python3", "-c",
       "import sys, pikepdf\n"
       "r = pikepdf.open(sys.argv[1]).Root\n"
       "print('/OCProperties' in r, '/Names' in r and '/JavaScript' in r.Names)\n",
       saved.string()});
  EXPECT_EQ(catalog.Output, "False False\n");
}

}  // namespace
}  // namespace vl
