/*
 * Exercises ICCBased colour spaces and the colour renderer with real Little CMS profiles, and once
 * more with the library hidden. The renderer fills an output profile record, the spaces are parsed
 * with a pointer to that record, and a colour conversion reads the rendering intent from it, so a
 * change to the record reaches existing spaces. LittleCmsTransformCount is the probe for caching:
 * a test notes it, repeats a conversion and compares. Because spaces keep using the record, it is
 * declared before them in a test and so destroyed after them.
 */
#include "pdf/colour/PsColorSpace.Icc.h"

#include <gtest/gtest.h>

#include <vector>

#include "ColourTestSupport.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/colour/PsLittleCms.h"
#include "pdf/core/PDF.ColorRendererInterface.h"

namespace vl {
namespace {

// Hides the library for the lifetime of a scope. The destructor sets the flag to false instead of
// restoring an earlier value, so an inner guard would end the hiding of an outer one.
class HiddenLittleCms {
 public:
  HiddenLittleCms() { SetLittleCmsHiddenForTesting(true); }
  ~HiddenLittleCms() { SetLittleCmsHiddenForTesting(false); }
};

// An ICCBased space over the profile bytes.
std::unique_ptr<TPsCustomColorSpace> IccSpace(const std::string& profile, const std::string& extra,
                                              TCmsProfile* output) {
  // The profile goes in as a stream object appended to the parsed array, since its raw bytes have
  // no place in the PDF text.
  auto array = test::ObjAs<TPdfArray>("[/ICCBased]");
  array->Add(test::StreamObj("<< " + extra + " >>", profile));
  return ParseColorSpace(array.get(), output, {});
}

// A renderer shown on sRGB without an output intent, with the output profile record it gives spaces.
struct SrgbOutput {
  SrgbOutput() {
    // EXPECT is needed here: the fatal ASSERT macros return from the function, which a constructor
    // does not allow.
    EXPECT_TRUE(renderer.Initialize(u"sRGB", nullptr));
    profile = renderer.GetCmsOutputProfile();
  }
  TColorRenderer renderer;
  TCmsProfile profile;
};

TEST(IccColorSpace, FallsBackToDeviceRulesWithoutLittleCms) {
  const std::string srgb = test::LittleCmsProfileBytes(false);
  SrgbOutput srgb_output;
  TCmsProfile& output = srgb_output.profile;
  // The space is built while the library is still visible and rendered after it is hidden, so the
  // fallback has to be chosen at rendering time. The guard comes last and is undone first, before
  // the space is destroyed.
  auto space = IccSpace(srgb, "/N 3", &output);
  HiddenLittleCms hidden;
  TPsColorSpaceDevRgb device;
  for (const TPsColor& color : {test::Color({10, 200, 30}), test::Color({255, 0, 128})})
    EXPECT_EQ(space->RenderColor(color), device.RenderColor(color));
}

TEST(IccColorSpace, DefaultColoursFromRange) {
  EXPECT_EQ(IccSpace("", "/N 3 /Range [0 1 0 1 0 1]", nullptr)->GetDefaultColor(), test::Color({0, 0, 0}));
  // The default is 0 moved into the range: a minimum of 0.2 gives 0.2 * 255 = 51.
  EXPECT_EQ(IccSpace("", "/N 3 /Range [0.2 1 0 1 0 1]", nullptr)->GetDefaultColor(), test::Color({51, 0, 0}));
  // An Indexed alternate is not taken as the base. The component count decides instead, and /N 4
  // leads to DeviceCMYK.
  auto indexed_alternate = IccSpace("", "/N 4 /Alternate [/Indexed /DeviceRGB 0 <000000>]", nullptr);
  EXPECT_EQ(indexed_alternate->GetBaseColorSpace()->GetColorSpaceType(), TPsColorSpaceType::cstDeviceCmyk);
  EXPECT_EQ(indexed_alternate->GetColorComponents(), 4);
}

TEST(IccColorSpace, TransformIsCachedAndFollowsTheIntent) {
  const std::string gray = test::LittleCmsProfileBytes(true);
  SrgbOutput srgb_output;
  TCmsProfile& output = srgb_output.profile;
  auto space = IccSpace(gray, "/N 1", &output);
  auto& icc = static_cast<TPsColorSpaceIccBased&>(*space);
  TColorValues first{}, second{};
  // The result is the number of output channels, 3 for the sRGB display, although the gray input
  // has one component.
  EXPECT_EQ(space->TransformColor(test::Color({128}), first), 3);
  // Counted after the first conversion, so the same colour asked again must leave the number
  // unchanged.
  const long calls = LittleCmsTransformCount();
  EXPECT_EQ(space->TransformColor(test::Color({128}), second), 3);
  EXPECT_EQ(LittleCmsTransformCount(), calls);
  EXPECT_EQ(first, second);
  void* transform = icc.FIccTransform;
  // The intent changes in the shared record, not in the space. The next TransformColor has to
  // notice it, which FRenderingIntent then shows.
  output.IccRenderingIntent = TPsRenderingIntent::riPerceptual;
  space->TransformColor(test::Color({60}), second);
  EXPECT_EQ(icc.FRenderingIntent, TPsRenderingIntent::riPerceptual);
  EXPECT_TRUE(icc.GetColorProfileValid());
  EXPECT_NE(LittleCmsTransformCount(), calls);
  (void)transform;
}

TEST(IccColorSpace, SpacesOfOneProfileShareTheTransform) {
  const std::string gray = test::LittleCmsProfileBytes(true);
  SrgbOutput srgb_output;
  TCmsProfile& output = srgb_output.profile;
  // Both spaces are parsed separately from equal bytes, so sharing depends on the profile and not
  // on a common object.
  auto maker = IccSpace(gray, "/N 1", &output);
  auto sharer = IccSpace(gray, "/N 1", &output);
  TColorValues made{}, shared{};
  EXPECT_EQ(maker->TransformColor(test::Color({100}), made), 3);
  EXPECT_EQ(sharer->TransformColor(test::Color({100}), shared), 3);
  EXPECT_EQ(made, shared);
  auto& sharer_icc = static_cast<TPsColorSpaceIccBased&>(*sharer);
  EXPECT_EQ(static_cast<TPsColorSpaceIccBased&>(*maker).FIccTransform, sharer_icc.FIccTransform);
  // The transform lives on with the space that took it.
  maker.reset();
  // Asks for 200, not the earlier 100, so that a remembered result cannot stand in for a working
  // transform.
  EXPECT_EQ(sharer->TransformColor(test::Color({200}), shared), 3);
  output.IccRenderingIntent = TPsRenderingIntent::riPerceptual;
  // The same bytes under another intent need their own transform. The sharer still holds the old
  // one, so its address cannot have been reused and the comparison means something.
  auto perceptual = IccSpace(gray, "/N 1", &output);
  perceptual->TransformColor(test::Color({100}), made);
  EXPECT_NE(static_cast<TPsColorSpaceIccBased&>(*perceptual).FIccTransform, sharer_icc.FIccTransform);
}

TEST(ColorRenderer, DeviceRulesAndTransforms) {
  TColorRenderer plain;
  // With an empty name there is no display profile: the channel count is 0 and colours follow the
  // device rules.
  ASSERT_TRUE(plain.Initialize(u"", nullptr));
  TPsColorSpaceDevCmyk cmyk;
  TPsColorSpaceDevRgb rgb;
  TPsColorSpaceDevGray gray;
  EXPECT_EQ(plain.RenderColor(&cmyk, test::Color({255, 0, 0, 0})), RGB(0, 173, 239));
  EXPECT_EQ(plain.RenderColor(&rgb, test::Color({1, 2, 3})), RGB(1, 2, 3));
  EXPECT_EQ(plain.GetNumChannels(), 0);

  TColorRenderer srgb;
  ASSERT_TRUE(srgb.Initialize(u"sRGB", nullptr));
  EXPECT_TRUE(srgb.GetDisplayProfileName().empty());
  EXPECT_EQ(srgb.GetNumChannels(), 3);
  // Device RGB and gray shown on sRGB must come out unchanged without a transform being run.
  const long calls = LittleCmsTransformCount();
  EXPECT_EQ(srgb.RenderColor(&rgb, test::Color({1, 2, 3})), RGB(1, 2, 3));
  EXPECT_EQ(srgb.RenderColor(&gray, test::Color({128})), 0x808080u);
  EXPECT_EQ(LittleCmsTransformCount(), calls);

  // Nine bytes are no profile, and GetICCInfo reports that by returning false.
  TMemoryStream nine(std::string(9, 'x'));
  TICCInfo info;
  EXPECT_FALSE(srgb.GetICCInfo(&nine, info));
  TMemoryStream profile(test::LittleCmsProfileBytes(true));
  ASSERT_TRUE(srgb.GetICCInfo(&profile, info));
  EXPECT_EQ(info.ColorSpace, TDeviceColorSpace::dcsGray);
  TColorRenderer gray_intent;
  // The output intent decides the channel count: 1 for the gray profile, against 3 for the same
  // display name without one.
  ASSERT_TRUE(gray_intent.Initialize(u"sRGB", &profile));
  EXPECT_EQ(gray_intent.GetNumChannels(), 1);
}

// The renderer takes the library's sRGB shown on its sRGB for a transform that keeps every value.
TEST(ColorRenderer, SrgbOnSrgbTransformKeepsEveryValue) {
  const TLittleCms* cms = LittleCms();
  ASSERT_NE(cms, nullptr);
  // Covers every 8-bit RGB triple, 16,777,216 of them at 3 bytes each. The index itself is the
  // colour: 0x0102FF becomes 1, 2, 255.
  constexpr uint32_t kColours = 1u << 24;
  std::vector<uint8_t> input(3 * size_t{kColours}), output(input.size());
  for (uint32_t i = 0; i < kColours; ++i) {
    input[3 * i] = static_cast<uint8_t>(i >> 16);
    input[3 * i + 1] = static_cast<uint8_t>(i >> 8);
    input[3 * i + 2] = static_cast<uint8_t>(i);
  }
  void* intent = cms->Create_sRGBProfile();
  void* display = cms->Create_sRGBProfile();
  for (const cmsUInt32Number flags : {cmsUInt32Number{0}, cmsUInt32Number{cmsFLAGS_BLACKPOINTCOMPENSATION}}) {
    void* transform =
        cms->CreateTransformTHR(nullptr, intent, TYPE_RGB_8, display, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, flags);
    ASSERT_NE(transform, nullptr);
    cms->DoTransform(transform, input.data(), output.data(), kColours);
    cms->DeleteTransform(transform);
    EXPECT_TRUE(input == output) << "flags " << flags;
  }
  cms->CloseProfile(intent);
  cms->CloseProfile(display);
}

TEST(ColorRenderer, TransferFunctionsAndGray) {
  // A function from 1 down to 0, so an input of 10 becomes 255 - 10 = 245.
  auto invert_object = test::Obj("<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] >>");
  auto invert = ParseFunction(invert_object.get());
  TColorRenderer renderer;
  renderer.Initialize(u"", nullptr);
  TPsColorSpaceDevRgb rgb;
  // The renderer gets bare pointers, so the function is declared before it and outlives it. Set in
  // the fourth place alone, the function leaves RGB colours untouched; in the first place it
  // changes red.
  renderer.SetTransferFunctions({nullptr, nullptr, nullptr, invert.get()});
  EXPECT_EQ(renderer.RenderColor(&rgb, test::Color({10, 20, 30})), RGB(10, 20, 30));
  renderer.SetTransferFunctions({invert.get(), nullptr, nullptr, nullptr});
  EXPECT_EQ(renderer.RenderColor(&rgb, test::Color({10, 20, 30})), RGB(245, 20, 30));
  renderer.SetGrayScale(true);
  // Cleared before the gray check, or red would still be inverted, from 100 to 155.
  renderer.SetTransferFunctions({});
  EXPECT_EQ(renderer.RenderColor(&rgb, test::Color({100, 100, 100})), RGB(100, 100, 100));
}

TEST(ColorRenderer, WithoutLittleCmsOnlyTheEmptyNameSucceeds) {
  HiddenLittleCms hidden;
  TColorRenderer renderer;
  EXPECT_TRUE(renderer.Initialize(u"", nullptr));
  EXPECT_FALSE(renderer.Initialize(u"sRGB", nullptr));
}

}  // namespace
}  // namespace vl
