/*
 * Checks the PostScript calculator at two levels: bare programs that are compiled and run on a
 * stack, and complete Type 4 functions built from a stream. The calculator tests go through
 * RunProgram, which hands back the final stack, and Failure turns an exception from either stage
 * into its text. Arithmetic cases check the type of the result as well as its value, because
 * integers and reals are kept apart on the stack. The function tests go through ParseFunction and
 * cover the byte and float paths, the cache of earlier results and definitions that lack a part.
 */
#include "pdf/colour/PdfFunction.PostScript.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ColourTestSupport.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

using psfn::TPSObjectType;
using psfn::TPSStack;

// Runs a program on an empty stack.
TPSStack RunProgram(const std::string& program) {
  // A program that is refused without an exception is recorded as a failure, but the run goes on;
  // exceptions pass through to the caller.
  TPdfPostScriptFunction function;
  EXPECT_TRUE(function.CompileProgram(program)) << program;
  TPSStack stack;
  function.Exec(stack, 0);
  return stack;
}

// An empty result means that nothing was thrown, which cannot match an expected message.
std::string Failure(const std::string& program) {
  try {
    RunProgram(program);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

TEST(PostScriptCalculator, RealResults) {
  struct {
    const char* program;
    double result;
  } const cases[] = {{"{1 0 atan}", 90},       {"{0 -1 atan}", 180},  {"{-1 0 atan}", 270}, {"{0 0 atan}", 0},
                     {"{30 sin}", 0.5},        {"{2.5 round}", 3},    {"{-2.5 round}", -3}, {"{2 0.5 exp}", std::sqrt(2.0)},
                     {"{2 3.5 add}", 5.5},     {"{add}", 0.0},        {"{99999999999.5 floor}", 2147483647.0},
                     {"{-99999999999.5 ceiling}", -2147483648.0}};
  // Angles run from 0 to 360, so atan of -1 and 0 is 270 and not -90. Halves round away from zero.
  // An add on an empty stack yields 0.0 and does not throw. Floor and ceiling saturate at the
  // 32-bit limits yet stay real.
  for (const auto& c : cases) {
    TPSStack stack = RunProgram(c.program);
    ASSERT_EQ(stack.Count(), 1) << c.program;
    ASSERT_FALSE(stack.TopIsInteger()) << c.program;
    EXPECT_NEAR(stack.PopReal(), c.result, 1e-9) << c.program;
  }
}

TEST(PostScriptCalculator, IntegerResults) {
  struct {
    const char* program;
    int32_t result;
  } const cases[] = {{"{2 3 add}", 5},           {"{2.5 cvi}", 2},          {"{3.5 cvi}", 4},
                     {"{7 -2 idiv}", -3},        {"{-7 2 mod}", -1},        {"{1 -1 bitshift}", 0},
                     {"{-1 -28 bitshift}", 15},  {"{1 33 bitshift}", 2},    {"{2.0}", 2},
                     {"{-2147483648 -1 idiv}", -2147483647 - 1},          {"{-2147483648 -1 mod}", 0},
                     {"{2147483647 1 add}", -2147483647 - 1},             {"{-2147483648 abs}", -2147483647 - 1},
                     {"{99999999999.5 cvi}", 2147483647}, {"{5 not}", -6},           {"{2 3 ADD}", 5}};
  // cvi rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Right shifts fill with
  // zeros, so -1 shifted by -28 leaves 15, and the shift count wraps at 32, so 33 shifts by one.
  // Overflow wraps around, except in cvi, which saturates.
  for (const auto& c : cases) {
    TPSStack stack = RunProgram(c.program);
    ASSERT_EQ(stack.Count(), 1) << c.program;
    ASSERT_TRUE(stack.TopIsInteger()) << c.program;
    EXPECT_EQ(stack.PopInt(), c.result) << c.program;
  }
}

TEST(PostScriptCalculator, StackOperators) {
  // Rolling 1 2 3 by one moves the top to the bottom and leaves 3 1 2; by minus one it leaves 2 3
  // 1. The pops below read from the top.
  TPSStack rolled = RunProgram("{1 2 3 3 1 roll}");
  EXPECT_EQ(rolled.PopInt(), 2);
  EXPECT_EQ(rolled.PopInt(), 1);
  EXPECT_EQ(rolled.PopInt(), 3);
  TPSStack back = RunProgram("{1 2 3 3 -1 roll}");
  EXPECT_EQ(back.PopInt(), 1);
  EXPECT_EQ(back.PopInt(), 3);
  // The copy gives 1 2 1 2, and index 0 then repeats the top, which makes five values.
  TPSStack copied = RunProgram("{1 2 2 copy 0 index}");
  EXPECT_EQ(copied.Count(), 5);
  EXPECT_EQ(copied.PopInt(), 2);
  TPSStack branch = RunProgram("{0.7 dup 0.5 gt {pop 1} {pop 0} ifelse 3 true {4} if}");
  EXPECT_EQ(branch.PopInt(), 4);
  EXPECT_EQ(branch.PopInt(), 3);
  EXPECT_EQ(branch.PopInt(), 1);
  EXPECT_TRUE(RunProgram("{5 cvr}").TopIsNumber());
  EXPECT_FALSE(RunProgram("{5 cvr}").TopIsInteger());
}

TEST(PostScriptCalculator, RuntimeErrors) {
  struct {
    const char* program;
    const char* message;
  } const cases[] = {
      {"{1 2 3 5 1 roll}", "Stack overflow in PostScript function (Type 4)."},
      {"{1 1 copy 2 copy 4 copy 8 copy 16 copy 32 copy 64 copy 128 copy 256 copy 512 copy 1024 copy}",
       "Stack overflow in PostScript function (Type 4)."},
      {"{true cvr}", "Typkonflikt in Postscript Funktion. Erwartet: Number; gefunden: Boolean"},
      {"{true 1 and}", "Typkonflikt in Postscript Funktion. Erwartet: Boolean; gefunden: Integer"},
      {"{1 0 idiv}", "Division durch Null"},
      {"{1 0 mod}", "Division durch Null"},
  };
  // Rolling five values with three on the stack reports the overflow message too. In the copy
  // chain each step doubles the stack, which would reach 2048 values if no limit stopped it.
  for (const auto& c : cases) EXPECT_EQ(Failure(c.program), c.message) << c.program;
}

TEST(PostScriptCalculator, CompileErrors) {
  struct {
    const char* program;
    const char* message;
  } const cases[] = {
      {"{1e3}", "Unbekannter Wert 'e3' in PostSkript Funktion."},
      {"1 2 add", "Expected '{' at start of PostScript function Type 4. Found \"1\""},
      {"{1 {2}}", "Expected if/ifelse operator in PostScript function, found: }"},
      {"{true {1} {2} if}", "Got 'if' operator with two blocks in PostScript function"},
      {"{true {1} ifelse}", "Got 'ifelse' operator with one blocks in PostScript function"},
      {"{1 2", "Unexpected end of PostScript function stream"},
  };
  // Messages are compared word for word. For 1e3 the number ends before the letter, so the rest is
  // reported as an unknown word.
  for (const auto& c : cases) {
    TPdfPostScriptFunction function;
    std::string message;
    try {
      function.CompileProgram(c.program);
    } catch (const std::exception& error) {
      message = error.what();
    }
    EXPECT_EQ(message, c.message) << c.program;
  }
  std::string deep(200, '{');
  TPdfPostScriptFunction nested;
  EXPECT_THROW(nested.CompileProgram("{" + deep), Exception);
  TPdfPostScriptFunction commented;
  EXPECT_TRUE(commented.CompileProgram("{ % comment\n\t1 }"));
  // Here the closing brace is the last byte of the data, with no white space after it to end the
  // token.
  TPdfPostScriptFunction last_byte;
  EXPECT_TRUE(last_byte.CompileProgram("{dup 0.5 gt {pop 1} {pop 0} ifelse}"));
}

// The stream ends with this call, so the returned function has to work without it.
std::unique_ptr<TPdfCustomFunction> Type4(const std::string& domain_range, const std::string& program) {
  auto stream = test::StreamObj("<< /FunctionType 4 " + domain_range + " >>", program);
  return ParseFunction(stream.get());
}

TEST(PostScriptFunction, BytePathAndCache) {
  // The program drops its input and pushes 1, the middle of the range 0 to 2. As a byte that is
  // 127.5, rounded to 128.
  auto f = Type4("/Domain [0 1] /Range [0 2]", "{pop 1}");
  ASSERT_TRUE(f->FIsOK);
  const uint8_t in[8] = {9};
  uint8_t out[8] = {};
  f->Transform(in, out);
  EXPECT_EQ(out[0], 128);
  // A range of zero width leaves nothing to scale by, and the byte is expected to be 0.
  auto flat = Type4("/Domain [0 1] /Range [0.5 0.5]", "{}");
  flat->Transform(in, out);
  EXPECT_EQ(out[0], 0);

  auto& g = static_cast<TPdfPostScriptFunction&>(*Type4("/Domain [0 1] /Range [0 1]", "{}").release());
  std::unique_ptr<TPdfCustomFunction> owner(&g);
  // The numbers fit a ring of 256 entries with an index that starts at -1: input 257 wraps to
  // entry 0 and replaces the first one, so 256 / 1000 = 0.256 is found there. A copy counts as
  // equal but starts with its own empty cache.
  for (int i = 0; i < 257; ++i) {
    const float x[1] = {i / 1000.0f};
    float y[8] = {};
    g.TransformF(x, y);
    EXPECT_FLOAT_EQ(y[0], x[0]);
  }
  EXPECT_EQ(g.FCacheIndex, 0);
  EXPECT_FLOAT_EQ(g.FCachedValuesF[0].Input[0], 0.256f);
  auto copy = g.Copy();
  EXPECT_TRUE(copy->IsEqual(&g));
  EXPECT_EQ(static_cast<TPdfPostScriptFunction&>(*copy).FCacheIndex, -1);
}

// A missing range, an unknown operator and a dictionary without a program each still give an
// object, so callers have to look at FIsOK and not just test for null.
TEST(PostScriptFunction, MissingPartsMakeItUnusable) {
  EXPECT_FALSE(Type4("/Domain [0 1]", "{}")->FIsOK);
  EXPECT_FALSE(Type4("/Domain [0 1] /Range [0 1]", "{foo}")->FIsOK);
  auto dict = test::Obj("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>");
  EXPECT_FALSE(ParseFunction(dict.get())->FIsOK);
}

}  // namespace
}  // namespace vl
