/*
 * Checks how function objects are parsed and evaluated: the common entries first, then the
 * sampled, exponential and stitching kinds. Functions are mostly built from PDF text through
 * ParseFunction and evaluated through ByteOf or FloatOf, which return the first output. Two kinds
 * of failure are kept apart: an object that names no supported function makes ParseFunction throw,
 * while a supported type with faulty entries comes back with FIsOK false. Where the reason for
 * such a fault matters, the tests call Initialize directly, since there the exception still
 * reaches the caller.
 */
#include "pdf/colour/PdfFunction.h"

#include <gtest/gtest.h>

#include "ColourTestSupport.h"
#include "pdf/colour/PdfFunction.Exponential.h"
#include "pdf/colour/PdfFunction.Sampled.h"
#include "pdf/core/TestObjectManager.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

using test::Obj;
using test::StreamObj;

// Gives an empty string when the action throws nothing, so a missing exception shows up as a
// mismatch with the expected text.
std::string Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

// The inputs after the first are zero. Bytes stand for a scaled range, so 255 is the upper end of
// a domain from 0 to 1, whereas FloatOf passes values in the function's own units.
uint8_t ByteOf(TPdfCustomFunction& function, uint8_t input) {
  const uint8_t in[8] = {input};
  uint8_t out[8] = {};
  function.Transform(in, out);
  return out[0];
}

float FloatOf(TPdfCustomFunction& function, float input) {
  const float in[8] = {input};
  float out[8] = {};
  function.TransformF(in, out);
  return out[0];
}

TEST(PdfFunction, FactoryNamesKindsAndErrors) {
  auto identity_name = Obj("/Identity");
  auto identity = ParseFunction(identity_name.get());
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->FM, MaxFunctionValues);
  EXPECT_EQ(identity->FN, MaxFunctionValues);
  EXPECT_EQ(ByteOf(*identity, 77), 77);
  // No object gives no function and does not throw, unlike the objects in the table below.
  EXPECT_EQ(ParseFunction(nullptr), nullptr);

  struct {
    const char* text;
    const char* message;
  } const cases[] = {{"[1 2]", "Funktionsverzeichnis oder Stream erwartet."},
                     {"5", "Funktionsverzeichnis oder Stream erwartet."},
                     {"<< /Domain [0 1] >>", "Fehlender oder falscher Funktionstyp"},
                     {"<< /FunctionType 1 /Domain [0 1] >>", "Nicht unterstützter Funktionstyp (1)."}};
  for (const auto& c : cases) {
    auto object = Obj(c.text);
    EXPECT_EQ(Message([&] { ParseFunction(object.get()); }), c.message) << c.text;
  }
}

TEST(PdfFunction, CommonReadingMarksFaultyFunctionsUnusable) {
  std::string pairs;
  // The loop runs one step past the limit on purpose, so the list holds one pair too many for a
  // domain or a range.
  for (int i = 0; i <= MaxFunctionValues; ++i) pairs += " 0 1";
  struct {
    std::string text;
    bool ok;
    int32_t m, n;
  } const cases[] = {
      {"<< /FunctionType 2 /Domain [0 1 0] /C1 [1] >>", true, 1, 1},
      {"<< /FunctionType 2 /C1 [1] >>", false, 0, 0},
      {"<< /FunctionType 2 /Domain [" + pairs + "] >>", false, MaxFunctionValues + 1, 0},
      {"<< /FunctionType 2 /Domain [0 /x] >>", false, 1, 0},
      {"<< /FunctionType 2 /Domain [0 1] /Range [" + pairs + "] >>", false, 1, MaxFunctionValues + 1},
  };
  // A lone third number in Domain is ignored, and without a Range the output count comes from C1.
  // FM and FN can hold the refused count, one above the limit, so they are no loop bounds unless
  // FIsOK is true.
  for (const auto& c : cases) {
    auto object = Obj(c.text);
    auto function = ParseFunction(object.get());
    ASSERT_TRUE(function) << c.text;
    EXPECT_EQ(function->FIsOK, c.ok) << c.text;
    EXPECT_EQ(function->FM, c.m) << c.text;
    EXPECT_EQ(function->FN, c.n) << c.text;
  }
}

TEST(PdfFunction, EqualityToleranceAndCopies) {
  auto a = Obj("<< /FunctionType 2 /Domain [0 1 0 1 0 1 0 1 0 1 0 1] >>");
  auto b = Obj("<< /FunctionType 2 /Domain [0.0005 1 0 1 0 1 0 1 0 1 0 1] >>");
  auto c = Obj("<< /FunctionType 2 /Domain [0.002 1 0 1 0 1 0 1 0 1 0 1] >>");
  // Only the first number differs: by 0.0005, which still counts as equal, and by 0.002, which
  // does not.
  auto fa = ParseFunction(a.get()), fb = ParseFunction(b.get()), fc = ParseFunction(c.get());
  EXPECT_EQ(fa->FM, 6);
  EXPECT_TRUE(fa->IsEqual(fb.get()));
  EXPECT_FALSE(fa->IsEqual(fc.get()));
  auto copy = fa->Copy();
  EXPECT_EQ(copy->FM, 6);
  EXPECT_TRUE(copy->IsEqual(fa.get()));
  // With six inputs and no Range the output count stays 0, whereas the one-input function without
  // C0 and C1 in the exponential test gets 1. The range entries still hold 1.0 as their upper end.
  EXPECT_EQ(fa->FN, 0);
  EXPECT_EQ(fa->FRange[0][1], 1.0);
}

// ---- sampled ---------------------------------------------------------------------------------

std::unique_ptr<TPdfCustomFunction> Sampled(const std::string& dict, const std::string& data) {
  auto stream = StreamObj(dict, data);
  return ParseFunction(stream.get());
}

TEST(SampledFunction, InterpolatesAndClips) {
  // The length is given with the data because the first sample is a zero byte, which would
  // otherwise end the string. The samples become 0 and 1, so 0.5 lies halfway, and inputs outside
  // the domain are clipped to its ends.
  auto f = Sampled("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>",
                   std::string("\x00\xFF", 2));
  ASSERT_TRUE(f->FIsOK);
  EXPECT_FLOAT_EQ(FloatOf(*f, 0.5f), 0.5f);
  EXPECT_EQ(ByteOf(*f, 128), 128);
  EXPECT_FLOAT_EQ(FloatOf(*f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(FloatOf(*f, -1.0f), 0.0f);
  auto copy = f->Copy();
  EXPECT_TRUE(copy->IsEqual(f.get()));
}

TEST(SampledFunction, SampleWidths) {
  struct {
    int bits;
    std::string data;
    std::vector<double> samples;
  } const cases[] = {
      {4, std::string("\xA5", 1), {10 / 15.0, 5 / 15.0}},
      {12, std::string("\xAB\xCD\xEF", 3), {0xABC / 4095.0, 0xDEF / 4095.0}},
      {16, std::string("\xFF\xFF\x00\x01", 4), {1.0, 1 / 65535.0}},
      {1, std::string("\x80", 1), {1.0, 0.0}},
  };
  // Samples are packed from the high bit down without regard to byte borders, and divided by the
  // largest value of their width: at 12 bits, AB CD EF holds ABC and DEF, each over 4095.
  for (const auto& c : cases) {
    auto f = Sampled("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample " +
                         std::to_string(c.bits) + " >>",
                     c.data);
    ASSERT_TRUE(f->FIsOK) << c.bits;
    const auto& samples = static_cast<TPdfSampledFunction&>(*f).FSamples;
    ASSERT_EQ(samples.size(), c.samples.size());
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_DOUBLE_EQ(samples[i], c.samples[i]) << c.bits << " " << i;
  }
}

TEST(SampledFunction, BoundsOnTableAndBits) {
  struct {
    const char* dict;
    const char* message;
  } const cases[] = {
      {"<< /FunctionType 0 /Domain [0 1 0 1 0 1] /Range [0 1] /Size [65535 65535 65535] /BitsPerSample 8 >>",
       "Funktion Grösse des Arrays hat ungültigen Wert."},
      {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 7 >>",
       "Function has missing or invalid BitsPerSample"},
      {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8 >>",
       "Funktion Grösse des Arrays hat keinen oder ungültigen Wert."},
      {"<< /FunctionType 0 /Domain [0 1] /Size [2] /BitsPerSample 8 >>", "Fehlender Bereich in Type0 - Funktion."},
      {"<< /FunctionType 0 /Domain [0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1] /Range [0 1] "
       "/Size [2 2 2 2 2 2 2 2 2 2 2 2 2] /BitsPerSample 8 >>",
       "Funktionen mit mehr als 12 Eingabeparametern werden nicht unterstützt: 13 Parameter"},
  };
  // The first table would need about 2.8e14 samples, so its size has to be refused before memory
  // is taken. Each case runs twice: Initialize shows the message, and ParseFunction turns the same
  // fault into an unusable function.
  for (const auto& c : cases) {
    auto stream = StreamObj(c.dict, "0123456789");
    auto function = std::make_unique<TPdfSampledFunction>();
    EXPECT_EQ(Message([&] { function->Initialize(stream.get(), stream->GetDictionary()); }), c.message) << c.dict;
    auto parsed = ParseFunction(stream.get());
    EXPECT_FALSE(parsed->FIsOK) << c.dict;
  }
}

TEST(SampledFunction, SizeOneAndEncodeOfWrongLength) {
  // The first input has a single sample and so cannot change the result, whatever its value.
  // Encode has two numbers where two inputs need four and is not applied; the second input, 0.5,
  // lies halfway between samples 0 and 1.
  auto f = Sampled(
      "<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [1 2] /Encode [0 5] /BitsPerSample 8 >>",
      std::string("\x00\xFF", 2));
  ASSERT_TRUE(f->FIsOK);
  const float in[2] = {0.9f, 0.5f};
  float out[8] = {};
  f->TransformF(in, out);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
}

// ---- exponential and stitching ---------------------------------------------------------------

TEST(ExponentialFunction, Evaluation) {
  auto linear = Obj("<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>");
  auto f = ParseFunction(linear.get());
  // With exponent 1 the byte path must return its input exactly, including both ends and their
  // neighbours.
  for (int b : {0, 1, 128, 254, 255}) EXPECT_EQ(ByteOf(*f, static_cast<uint8_t>(b)), b);
  auto square = Obj("<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>");
  EXPECT_FLOAT_EQ(FloatOf(*ParseFunction(square.get()), 0.5f), 0.25f);
  auto bare = Obj("<< /FunctionType 2 /Domain [0 1] >>");
  auto g = ParseFunction(bare.get());
  EXPECT_EQ(g->FN, 1);
  EXPECT_FLOAT_EQ(FloatOf(*g, 1.0f), 1.0f);
  // The output 100 under a range of 0 to 100 comes out as byte 100, not as 255.
  auto wide = Obj("<< /FunctionType 2 /Domain [0 1] /Range [0 100] /C1 [100] >>");
  EXPECT_EQ(ByteOf(*ParseFunction(wide.get()), 255), 100);
  // The range asks for two outputs but C0 lists three values.
  auto wrong = Obj("<< /FunctionType 2 /Domain [0 1] /Range [0 1 0 1] /C0 [0 0 0] >>");
  auto h = std::make_unique<TPdfExponentialFunction>();
  EXPECT_EQ(Message([&] { h->Initialize(nullptr, static_cast<TPdfDictionary*>(wrong.get())); }),
            "Function's C0 array is wrong length");
}

TEST(StitchingFunction, SegmentsAndFailingSubFunctions) {
  auto two = Obj(
      "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
      "<< /FunctionType 2 /Domain [0 1] /C0 [0.2] /C1 [0.2] >> << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] >>] >>");
  // A bound belongs to the segment that starts at it. Input 0.75 is halfway through the second
  // segment, so Encode hands 0.5 to its linear function.
  auto f = ParseFunction(two.get());
  ASSERT_TRUE(f->FIsOK);
  EXPECT_FLOAT_EQ(FloatOf(*f, 0.5f), 0.0f);   // second function at t = 0
  EXPECT_FLOAT_EQ(FloatOf(*f, 0.25f), 0.2f);
  EXPECT_FLOAT_EQ(FloatOf(*f, 0.75f), 0.5f);
  auto copy = f->Copy();
  EXPECT_TRUE(copy->IsEqual(f.get()));

  // The second sub-function has no Domain: the third takes its place, the third segment gives x.
  auto three = Obj(
      "<< /FunctionType 3 /Domain [0 1] /Bounds [0.3 0.6] /Encode [0 1 0 1 0 1] /Functions ["
      "<< /FunctionType 2 /Domain [0 1] /C0 [0.1] /C1 [0.1] >> << /FunctionType 2 /C0 [0] >> "
      "<< /FunctionType 2 /Domain [0 1] /C0 [0.9] /C1 [0.9] >>] >>");
  auto g = ParseFunction(three.get());
  ASSERT_TRUE(g->FIsOK);
  // A failing sub-function is dropped without making the whole unusable, so later ones move up:
  // 0.4 lies between 0.3 and 0.6 and gets 0.9 from the function listed third.
  EXPECT_EQ(static_cast<TPdfStitchingFunction&>(*g).FunctionCount(), 2);
  EXPECT_FLOAT_EQ(FloatOf(*g, 0.4f), 0.9f);
  EXPECT_FLOAT_EQ(FloatOf(*g, 0.8f), 0.8f);

  // The bound equals the end of the domain, so the last segment has no width to interpolate over.
  // Input 2 is clipped to 1, falls into that segment and takes the lower Encode value, 0.3, which
  // the linear function returns unchanged.
  auto equal_bounds = Obj(
      "<< /FunctionType 3 /Domain [0 1] /Bounds [1] /Encode [0 1 0.3 1] /Functions ["
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] >> << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] >>] >>");
  EXPECT_FLOAT_EQ(FloatOf(*ParseFunction(equal_bounds.get()), 2.0f), 0.3f);
}

// Object 4 names itself, while 5 and 6 name each other. Parsing has to end in both cases instead
// of following the references forever. The manager is given to each object so that its references
// can be resolved.
TEST(StitchingFunction, SelfReferenceIsUnusable) {
  test::TTestObjectManager objects;
  objects.Put(4, Obj("<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [4 0 R] >>", &objects));
  objects.Put(5, Obj("<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [6 0 R] >>", &objects));
  objects.Put(6, Obj("<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [5 0 R] >>", &objects));
  for (int id : {4, 5}) {
    auto reference = objects.Ref(id);
    auto function = ParseFunction(reference.get());
    ASSERT_TRUE(function);
    EXPECT_FALSE(function->FIsOK) << id;
  }
}

}  // namespace
}  // namespace vl
