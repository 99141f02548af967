// ICC conversions against transicc of liblcms2-utils (a black box, floating point), and the
// renderer's output intent taken from a corpus file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

#include "ColourCorpus.h"
#include "ColourTestSupport.h"
#include "TestSupport.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

const fs::path kIntentFile = "pdfjs/test_pdfs_bug886717.pdf";

// The components of an ICC profile's colour space: 1, 3 or 4 for gray, RGB and CMYK, else 0.
int ProfileComponents(const std::string& profile) {
  // The header keeps the colour space signature in bytes 16 to 19, so data shorter than 20 bytes
  // has none and gives 0. Signatures are four characters long, which is why RGB is compared with a
  // trailing space.
  if (profile.size() < 20) return 0;
  const std::string space = profile.substr(16, 4);
  return space == "GRAY" ? 1 : space == "RGB " ? 3 : space == "CMYK" ? 4 : 0;
}

// Sample colours of n components: a grid over the given steps.
std::vector<TPsColor> Samples(int n, std::initializer_list<int> steps) {
  // The list starts with one default colour because each pass replaces a colour by one copy per
  // step; an empty start would stay empty. The result holds the number of steps to the power n:
  // three components with four steps give 64 colours, four components with five steps give 625.
  std::vector<TPsColor> colors(1);
  for (int c = 0; c < n; ++c) {
    std::vector<TPsColor> next;
    for (const TPsColor& color : colors)
      for (int step : steps) {
        TPsColor extended = color;
        extended.Values[static_cast<size_t>(c)] = static_cast<uint8_t>(step);
        next.push_back(extended);
      }
    colors = next;
  }
  return colors;
}

struct TIccTally {
  int Total = 0, Agree = 0;
  std::ostringstream Differences;
};

// Runs transicc over the colours and compares its rounded output with ours.
void CompareWithTransicc(const fs::path& folder, const std::string& profile, int n, const std::vector<TPsColor>& colors,
                         const std::vector<std::string>& options, const std::function<TColor(const TPsColor&)>& ours,
                         TIccTally& tally) {
  const fs::path icc = folder / "input.icc", input = folder / "colours.txt";
  std::ofstream(icc, std::ios::binary) << profile;
  {
    // The block ends the stream's life, so the lines are written out before transicc is started.
    std::ofstream lines(input);
    for (const TPsColor& color : colors) {
      // CMYK is written in percent of ink, so 51 becomes 20, while gray and RGB keep 0 to 255. The
      // conditional has type double in both cases, so a uint8_t component prints as a number and
      // not as a character.
      for (int c = 0; c < n; ++c) lines << (n == 4 ? color.Values[c] * 100.0 / 255 : color.Values[c]) << " ";
      lines << "\n";
    }
  }
  std::vector<std::string> args = {"transicc", "-n", "-s", "-i" + icc.string(), "-o*sRGB"};
  args.insert(args.end(), options.begin(), options.end());
  const test::TProgramResult run = test::RunProgram(args, false, input.string());
  if (run.TimedOut) return;  // left out, and counted by the walk
  std::istringstream output(run.Output);
  // The answers come back in the order of the lines written above, three numbers to a colour, so
  // both loops have to walk the same list.
  for (const TPsColor& color : colors) {
    double r = -1, g = -1, b = -1;
    output >> r >> g >> b;
    const TColor mine = ours(color);
    // TColor keeps red in its lowest byte and blue in the third, so 0x00FF0000 is pure blue.
    const int channel[3] = {static_cast<int>(mine & 0xFF), static_cast<int>((mine >> 8) & 0xFF),
                            static_cast<int>((mine >> 16) & 0xFF)};
    const double theirs[3] = {r, g, b};
    bool same = true;
    // Their value is rounded to a whole level first, then each channel may be two levels off:
    // 127.6 becomes 128 and accepts 126 to 130.
    for (int c = 0; c < 3; ++c) same = same && std::abs(channel[c] - std::lround(theirs[c])) <= 2;
    ++tally.Total;
    tally.Agree += same;
    if (!same)
      tally.Differences << "  " << int{color.Values[0]} << " " << int{color.Values[1]} << " " << int{color.Values[2]}
                        << " " << int{color.Values[3]} << ": ours " << channel[0] << "," << channel[1] << ","
                        << channel[2] << " transicc " << r << "," << g << "," << b << "\n";
  }
}

void Report(const TIccTally& tally, const test::TTimedOutFiles& left_out) {
  std::cout << "ICC: " << tally.Agree << " of " << tally.Total << " colours agree\n" << tally.Differences.str()
            << left_out.Line() << "\n";
  // Without any colours the ratio below would compare 0 with 0 and pass, so an empty run has to
  // fail here. Of 625 colours at least 619 must agree.
  EXPECT_GT(tally.Total, 0);
  EXPECT_GE(tally.Agree, 0.99 * tally.Total);
}

TEST(ColourIcc, corpus_icc_based_spaces_agree_with_transicc) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  const fs::path folder = test::ScratchDir("colour_icc_corpus");
  TColorRenderer renderer;
  ASSERT_TRUE(renderer.Initialize(u"sRGB", nullptr));
  TCmsProfile output = renderer.GetCmsOutputProfile();
  TIccTally tally;
  std::set<std::string> profiles;
  test::ForEachCorpusColorSpaceArray([&](TPdfArray* array, const UnicodeString& family) {
    if (array->GetCount() != 2 || family != u"ICCBased") return;
    auto* stream = ObjectAs<TPdfStream>(Resolved(array->GetList(1)), TPdfObjectType::otStream);
    if (!stream) return;
    const std::string profile = stream->GetDecodedStream()->Data();
    const int n = ProfileComponents(profile);
    // The component test comes first, so profiles of other colour spaces do not enter the set or
    // the printed count. A profile that several arrays share is compared once.
    if (n == 0 || !profiles.insert(profile).second) return;
    std::unique_ptr<TPsCustomColorSpace> space = ParseColorSpace(array, &output, {});
    // The parsed space can report another count than the profile's header. The samples are built
    // for n components, so such a pair is passed over.
    if (space->GetColorComponents() != n) return;
    // The grid gets coarser as components are added, which keeps the runs short: 6 grays, 64 RGB
    // colours or 81 CMYK colours per profile.
    const std::vector<TPsColor> colors = n == 1 ? Samples(1, {0, 51, 102, 153, 204, 255})
                                                : Samples(n, n == 3 ? std::initializer_list<int>{0, 100, 200, 255}
                                                                    : std::initializer_list<int>{0, 128, 255});
    CompareWithTransicc(folder, profile, n, colors, {"-t1"},
                        [&](const TPsColor& color) { return renderer.RenderColor(space.get(), color); }, tally);
  });
  std::cout << profiles.size() << " distinct profiles\n";
  Report(tally, left_out);
}

// Whether the corpus holds the file of the output intent.
bool HaveIntentFile() { return !test::CorpusDir().empty() && fs::exists(test::CorpusDir() / kIntentFile); }

// The CMYK printer profile of the corpus file, and the file's own output intent (an RGB profile
// that claims four components).
std::string IntentFileProfile(int object_number) {
  // The profile is returned as a copy because the object manager ends with this call. A file that
  // does not open, or an object that is not a stream, gives an empty string, for which
  // ProfileComponents answers 0.
  std::unique_ptr<TPdfObjectManager> objects = CreatePdfObjectManager();
  if (!objects->OpenDocument(UTF8ToString((test::CorpusDir() / kIntentFile).string()), true)) return {};
  auto* stream = ObjectAs<TPdfStream>(Resolved(objects->GetObjectByID(object_number, 0)), TPdfObjectType::otStream);
  return stream ? stream->GetDecodedStream()->Data() : std::string();
}

TEST(ColourIcc, corpus_device_cmyk_under_a_cmyk_output_intent_agrees_with_transicc) {
  if (!HaveIntentFile()) GTEST_SKIP() << kIntentFile << " absent";
  const test::TTimedOutFiles left_out;
  const std::string profile = IntentFileProfile(109);
  ASSERT_EQ(ProfileComponents(profile), 4);
  TMemoryStream intent(profile);
  TColorRenderer renderer;
  ASSERT_TRUE(renderer.Initialize(u"sRGB", &intent));
  // Four channels show that the transform takes CMYK input; otherwise the comparison below would
  // measure a different conversion.
  ASSERT_EQ(renderer.GetNumChannels(), 4);
  TPsColorSpaceDevCmyk cmyk;
  TIccTally tally;
  CompareWithTransicc(test::ScratchDir("colour_icc_cmyk"), profile, 4, Samples(4, {0, 64, 128, 191, 255}),
                      {"-t1", "-b"}, [&](const TPsColor& color) { return renderer.RenderColor(&cmyk, color); }, tally);
  Report(tally, left_out);

  // A Separation with a CMYK alternate goes through the same transform with four values.
  auto separation = test::Obj(
      "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0.2 0.4 0.6 0.1] >>]");
  auto spot = ParseColorSpace(separation.get(), nullptr, {});
  TPsColor full, inks;
  // Tint 255 stands for 1.0 and selects C1, whose 0.2, 0.4, 0.6 and 0.1 times 255 are 51, 102, 153
  // and 25.5, the last rounded to 26.
  full.Values[0] = 255;
  inks.Values = {51, 102, 153, 26};
  EXPECT_EQ(renderer.RenderColor(spot.get(), full), renderer.RenderColor(&cmyk, inks));
}

// The expected three channels follow the profile's real colour space, not the claimed component
// count. The document is opened as a whole so that the renderer under test is the one it sets up
// itself.
TEST(ColourIcc, corpus_output_intent_marked_cmyk_but_rgb_gives_a_three_channel_transform) {
  if (!HaveIntentFile()) GTEST_SKIP() << kIntentFile << " absent";
  TPdfDocument document;
  document.SetDisplayProfileFilename(u"sRGB");
  ASSERT_TRUE(document.OpenDocument(UTF8ToString((test::CorpusDir() / kIntentFile).string()), true));
  auto* renderer = dynamic_cast<TColorRenderer*>(document.GetColorRenderer());
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->GetNumChannels(), 3);
}

}  // namespace
}  // namespace vl
