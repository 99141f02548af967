#include "Font.Type2Charstring.h"

#include <gtest/gtest.h>

#include "CffTestSupport.h"

using namespace vl;
using vl::test::Bytes;

namespace {

struct TType2Fixture {
  TStreamArray local, global;
  TType2Charstring charstring;
  bool Load(const std::string& bytes, int32_t default_width = 500, int32_t nominal_width = 600) {
    TMemoryStream stream(bytes);
    charstring.Clear();
    return charstring.LoadFromStream(&stream, default_width, nominal_width, &local, &global);
  }
};

TEST(Type2Charstring, WidthAndSpace) {
  TType2Fixture f;
  ASSERT_TRUE(f.Load(Bytes({14})));
  EXPECT_EQ(f.charstring.GetWidth(), 500);
  EXPECT_TRUE(f.charstring.IsSpaceCharacter());
  ASSERT_TRUE(f.Load(Bytes({150, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), 611);
  EXPECT_TRUE(f.charstring.IsSpaceCharacter());
  ASSERT_TRUE(f.Load(Bytes({139, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), 600);
  // 50 rmoveto 10 20, 30 hlineto, endchar: a width and an outline.
  ASSERT_TRUE(f.Load(Bytes({189, 149, 159, 21, 169, 6, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), 650);
  EXPECT_FALSE(f.charstring.IsSpaceCharacter());
}

TEST(Type2Charstring, ReadingRules) {
  const std::string n48 = std::string(48, static_cast<char>(139));
  const std::pair<std::string, bool> cases[] = {
      {Bytes({}), false},
      {Bytes({28, 0, 1}), false},                   // a number ending on the last byte
      {Bytes({28, 0, 1, 139, 21, 14}), true},
      {n48 + Bytes({8, 14}), false},                // rrcurveto outside the path
      {Bytes({139, 139, 21}) + n48 + Bytes({8, 14}), true},
      {Bytes({139, 139, 21}) + n48 + Bytes({139, 8, 14}), false},  // 49 numbers
      {Bytes({19, 0, 14}), false},                  // hintmask before any stem
      {Bytes({139, 149, 1, 19, 0x80, 14}), false},  // endchar after hintmask (cs_hintmask)
      {Bytes({139, 149, 1, 139, 139, 21, 19, 0x80, 14}), true},
      {Bytes({139, 149, 1, 20, 0x80, 139, 149, 19, 0x80, 14}), false},  // implicit stems after cntrmask
      {Bytes({139, 149, 20, 0x80, 14}), false},     // cntrmask as the first stack-clearing operator
      {Bytes({139, 149, 3, 14}), false},            // endchar right after vstem
      {Bytes({139, 149, 1, 14}), true},             // ... but after hstem
      {Bytes({139, 139, 21, 12, 0, 14}), true},     // dotsection in the path
      {Bytes({139, 12, 0, 14}), false},
      {Bytes({139, 140, 12, 12, 139, 139, 21, 14}), false},  // div
      {Bytes({139, 140, 2, 14}), false},            // reserved operator
      {Bytes({139, 139, 21, 12}), false},           // escape without its second byte
      {Bytes({139, 139, 139, 139, 14}), true},      // endchar with accent arguments
      {Bytes({139, 139, 139, 14}), false},
      // Faults after an outline has begun: the metrics are settled before the fault, and a width of
      // the glyph's own stands.
      {Bytes({150, 139, 139, 21, 139, 6, 139, 140, 2, 14}), false},
      {Bytes({139, 139, 21, 139, 6, 139, 140, 2, 14}), false},
      {Bytes({150, 139, 149, 1, 139, 139, 21, 139, 6, 14}), true},
      {Bytes({150, 139, 149, 1, 139, 139, 21, 139, 6}), false},
      // The same with the first stack-clearing operator in a local subroutine: 0 without a width, 1
      // with one.
      {Bytes({32, 10, 139, 140, 2, 14}), false},
      {Bytes({33, 10, 139, 140, 2, 14}), false},
      {Bytes({33, 10, 139, 6, 14}), true},
      {Bytes({139, 149, 1, 32, 10, 14}), true}};
  TType2Fixture f;
  f.local.SetCount(2);
  f.local.GetItem(0)->Data() = Bytes({139, 139, 21, 11});
  f.local.GetItem(1)->Data() = Bytes({150, 139, 139, 21, 11});
  TType2Charstring metrics;
  const TType2Subrs local(f.local), global(f.global);
  for (const auto& [bytes, ok] : cases) {
    EXPECT_EQ(f.Load(bytes), ok) << ::testing::PrintToString(bytes);
    // The reader that keeps no operators answers the same.
    TMemoryStream stream(bytes);
    metrics.Clear();
    EXPECT_EQ(metrics.LoadMetricsFromStream(&stream, 500, 600, &f.local, &f.global), ok);
    EXPECT_EQ(metrics.GetWidth(), f.charstring.GetWidth());
    EXPECT_EQ(metrics.IsSpaceCharacter(), f.charstring.IsSpaceCharacter()) << ::testing::PrintToString(bytes);
    // So does the read that stops once the metrics are settled, as the width computation takes them.
    int32_t width = 0;
    bool space = false;
    metrics.Clear();
    metrics.ReadMetrics(bytes, 500, 600, local, global, width, space);
    EXPECT_EQ(width, f.charstring.GetWidth()) << ::testing::PrintToString(bytes);
    EXPECT_EQ(space, ok && f.charstring.IsSpaceCharacter()) << ::testing::PrintToString(bytes);
  }
}

TEST(Type2Charstring, SizeLimit) {
  TType2Fixture f;
  // rmoveto, then "return" operators, which keep the state and may stand anywhere, then endchar.
  const auto charstring_of_size = [](size_t size) {
    std::string bytes = Bytes({139, 139, 21});
    bytes.resize(size - 1, static_cast<char>(11));
    return bytes + Bytes({14});
  };
  EXPECT_TRUE(f.Load(charstring_of_size(65535)));
  EXPECT_FALSE(f.Load(charstring_of_size(65536)));
}

TEST(Type2Charstring, SubroutinesAndNesting) {
  for (const int depth : {10, 11}) {
    TType2Fixture f;
    f.local.SetCount(depth);
    for (int i = 0; i + 1 < depth; ++i) f.local.GetItem(i)->Data() = Bytes({139 + i + 1 - 107, 10, 11});
    f.local.GetItem(depth - 1)->Data() = Bytes({139, 139, 21, 11});  // no further call
    EXPECT_EQ(f.Load(Bytes({139 - 107, 10, 14})), depth == 10) << depth;
  }
  TType2Fixture f;
  f.global.SetCount(1);
  f.global.GetItem(0)->Data() = Bytes({139, 139, 21});  // ends without return
  EXPECT_TRUE(f.Load(Bytes({139 - 107, 29, 14})));
  EXPECT_FALSE(f.Load(Bytes({139 - 108, 29, 14})));  // biased index -1
  EXPECT_FALSE(f.Load(Bytes({139 - 106, 29, 14})));  // index equal to the count
  EXPECT_FALSE(f.Load(Bytes({29, 14})));             // nothing to pop
}

TEST(Type2Charstring, ExpansionThroughSubroutinesIsBounded) {
  // Each of nine subroutines calls the next 30 times: 30^9 calls, which no read may take.
  TType2Fixture f;
  f.local.SetCount(10);
  for (int i = 0; i < 9; ++i) {
    std::string calls;
    for (int k = 0; k < 30; ++k) calls += Bytes({139 + i + 1 - 107, 10});
    f.local.GetItem(i)->Data() = calls + Bytes({11});
  }
  f.local.GetItem(9)->Data() = Bytes({11});
  EXPECT_FALSE(f.Load(Bytes({139, 139, 21, 139 - 107, 10, 14})));
  EXPECT_LE(f.charstring.GetBytesRead(), TType2Charstring::DefaultReadLimit + 64);
  // Two levels of it read well within the limit.
  EXPECT_TRUE(f.Load(Bytes({139, 139, 21, 139 + 7 - 107, 10, 14})));
}

TEST(Type2Charstring, WritingNumbers) {
  TType2Fixture f;
  const std::string fixed = Bytes({255, 0xFF, 0xFE, 0x80, 0x00, 139, 21, 14});
  ASSERT_TRUE(f.Load(fixed));
  const auto* moveto = dynamic_cast<const TType2Op*>(f.charstring.GetOpList().GetOperator(0));
  ASSERT_NE(moveto, nullptr);
  EXPECT_EQ(dynamic_cast<const TType2Arg&>(*moveto->GetArgs()[0]).Value, -1.5);
  TMemoryStream out;
  ASSERT_TRUE(f.charstring.WriteCharstring(f.charstring.GetOpList(), out));
  EXPECT_EQ(out.Data(), fixed);

  for (const auto& [value, bytes] : {std::pair<double, std::string>{1132, Bytes({28, 0x04, 0x6C, 139, 21})},
                                     {-1131, Bytes({0xFE, 0xFF, 139, 21})}, {32768, ""}}) {
    TType2OpList list;
    auto op = std::make_unique<TTypePathOperator>(21);
    op->AddArg(std::make_unique<TType2Arg>(value, true));
    op->AddArg(std::make_unique<TType2Arg>(0, true));
    list.AddOp(std::move(op));
    TMemoryStream written;
    EXPECT_EQ(TType2Charstring().WriteCharstring(list, written), !bytes.empty()) << value;
    if (!bytes.empty()) {
      EXPECT_EQ(written.Data(), bytes);
    }
  }
}

TEST(Type2Charstring, RepairRemovesDotsection) {
  TType2Fixture f;
  // width 11, rmoveto 0 0, dotsection, hlineto 5, endchar
  TMemoryStream glyph(Bytes({150, 139, 139, 21, 12, 0, 144, 6, 14}));
  ASSERT_TRUE(f.charstring.RepairCharstring(&glyph, 0, 100, &f.local, &f.global));
  EXPECT_EQ(glyph.Data(), Bytes({150, 139, 139, 21, 144, 6, 14}));
  EXPECT_EQ(f.charstring.GetWidth(), 111);

  // A dotsection reached through a subroutine cannot be rewritten: the charstring stays.
  f.local.SetCount(1);
  f.local.GetItem(0)->Data() = Bytes({12, 0, 11});
  const std::string with_call = Bytes({139, 139, 21, 32, 10, 14});
  TMemoryStream called(with_call);
  f.charstring.Clear();
  EXPECT_FALSE(f.charstring.RepairCharstring(&called, 0, 0, &f.local, &f.global));
  EXPECT_EQ(called.Data(), with_call);

  // A sound charstring is left alone.
  TMemoryStream sound(Bytes({139, 139, 21, 14}));
  f.charstring.Clear();
  EXPECT_TRUE(f.charstring.RepairCharstring(&sound, 0, 0, &f.local, &f.global));
  EXPECT_EQ(sound.Data(), Bytes({139, 139, 21, 14}));
}

TEST(Type2Charstring, TooManyHintsLoadButDoNotRewrite) {
  TType2Fixture f;
  std::string stems;
  for (int i = 0; i < 97; ++i) stems += Bytes({139, 140, 1});
  TMemoryStream glyph(stems + Bytes({139, 139, 21, 12, 0, 14}));
  EXPECT_TRUE(f.Load(glyph.Data()));
  f.charstring.Clear();
  EXPECT_FALSE(f.charstring.RepairCharstring(&glyph, 0, 0, &f.local, &f.global));
}

}  // namespace
