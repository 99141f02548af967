/*
 * Feeds hand-assembled Type 1 charstrings to the reader and checks validity, width, the space test
 * and the errors raised. A byte from 32 to 246 stands for itself less 139, so 139 is 0 and 189 is
 * 50; 247 to 250 open a two-byte number, so 0xFA 0x7C is 3 * 256 + 124 + 108 = 1000. Arguments
 * precede their operator: 13 is hsbw, 10 callsubr, 11 return, 14 endchar, and 12 opens a two-byte
 * operator. The fixture supplies the glyphs, names and subroutines that seac and callsubr refer
 * to.
 */
#include "Font.Type1Charstring.h"

#include <gtest/gtest.h>

#include "CffTestSupport.h"

using namespace vl;
using vl::test::Bytes;

namespace {

// Index i means the same glyph in glyphs, charstrings and names, so they must grow together, as
// AddGlyph does. The streams are owned through pointers, so their addresses in charstrings stay
// valid when glyphs reallocates.
struct TType1Fixture {
  std::vector<std::unique_ptr<TMemoryStream>> glyphs;
  std::vector<TMemoryStream*> charstrings;
  std::vector<UnicodeString> names;
  TStreamArray subrs;
  TType1Charstring charstring;

  void AddGlyph(const UnicodeString& name, const std::string& bytes) {
    glyphs.push_back(std::make_unique<TMemoryStream>(bytes));
    charstrings.push_back(glyphs.back().get());
    names.push_back(name);
  }
  // The stream ends with this call, so getters used afterwards must rest on what the charstring
  // itself holds. Clear comes first because one object reads many charstrings in turn. An
  // exception from the load reaches the caller.
  bool Load(const std::string& bytes) {
    TMemoryStream stream(bytes);
    charstring.Clear();
    charstring.LoadFromStream(&stream, charstrings, names, subrs);
    return charstring.GetIsValid();
  }
  bool LoadGlyph(size_t i) {
    charstring.Clear();
    charstring.LoadFromStream(charstrings[i], charstrings, names, subrs);
    return charstring.GetIsValid();
  }
};

TEST(Type1Charstring, WidthAndSpace) {
  TType1Fixture f;
  ASSERT_TRUE(f.Load(Bytes({139, 189, 13, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), 50);
  EXPECT_TRUE(f.charstring.IsSpaceCharacter());
  // 0 0 50 0 sbw: the third argument is the horizontal width. Unlike the hsbw glyph above, this
  // one does not count as a space.
  ASSERT_TRUE(f.Load(Bytes({139, 139, 189, 139, 12, 7, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), 50);
  EXPECT_FALSE(f.charstring.IsSpaceCharacter());
  ASSERT_TRUE(f.Load(Bytes({14})));
  EXPECT_TRUE(f.charstring.IsSpaceCharacter());
  // 0 1000 3 div hsbw: 333; with the divisor 0 the width is 0.
  ASSERT_TRUE(f.Load(Bytes({139, 0xFA, 0x7C, 142, 12, 12, 13, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), 333);
  ASSERT_TRUE(f.Load(Bytes({139, 0xFA, 0x7C, 139, 12, 12, 13, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), 0);
}

TEST(Type1Charstring, NumbersAndOperators) {
  const std::pair<std::string, bool> cases[] = {
      {Bytes({255, 0xFF, 0xFF, 0xFF, 0xFE, 139, 13, 14}), true},
      {Bytes({255, 0xFF, 0xFF, 0xFF}), false},
      {Bytes({139, 139, 2, 14}), true},  // an operator without meaning is skipped
      {Bytes({0, 14}), false},
      {Bytes({15, 14}), false},
      {Bytes({139, 13}), false},  // too few arguments
      {Bytes({139, 139, 21, 12}), false}};
  TType1Fixture f;
  for (const auto& [bytes, ok] : cases) EXPECT_EQ(f.Load(bytes), ok) << ::testing::PrintToString(bytes);
  // 255 opens a signed four-byte number, high byte first, so FF FF FF FE is -2. Here it is the
  // side bearing and the width is 0; below the two are swapped.
  ASSERT_TRUE(f.Load(Bytes({255, 0xFF, 0xFF, 0xFF, 0xFE, 139, 13, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), 0);
  ASSERT_TRUE(f.Load(Bytes({139, 255, 0xFF, 0xFF, 0xFF, 0xFE, 13, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), -2);
}

TEST(Type1Charstring, StackLimits) {
  TType1Fixture f;
  // 24 numbers fit on the stack; the 25th raises an exception instead of merely making the
  // charstring invalid.
  EXPECT_TRUE(f.Load(std::string(24, static_cast<char>(139)) + Bytes({14})));
  try {
    f.Load(std::string(25, static_cast<char>(139)));
    FAIL();
  } catch (const TType1CharstringException& e) {
    EXPECT_EQ(e.Message(), u"Type1 Charstring Argumentstacküberlauf");
  }
  try {
    // callothersubr on an empty stack raises too, whereas hsbw with a single number only gives an
    // invalid result.
    f.Load(Bytes({12, 16}));
    FAIL();
  } catch (const TType1CharstringException& e) {
    EXPECT_EQ(e.Message(), u"Type1 Charstring Argumentstackunterlauf");
  }
}

TEST(Type1Charstring, HintReplacementCallsSubroutine3) {
  TType1Fixture f;
  f.subrs.SetCount(4);
  f.subrs.GetItem(3)->Data() = Bytes({139, 189, 13, 11});  // sets the width 50
  // 5 1 3 callothersubr pop callsubr: the pop must yield 3, not the argument 5, since only
  // subroutine 3 sets a width and there is no subroutine 5.
  ASSERT_TRUE(f.Load(Bytes({144, 140, 142, 12, 16, 12, 17, 10, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), 50);
  // pop without an othersubr value
  EXPECT_FALSE(f.Load(Bytes({12, 17, 14})));
}

TEST(Type1Charstring, SubroutineNesting) {
  for (const int depth : {10, 11}) {
    TType1Fixture f;
    f.subrs.SetCount(depth);
    // Type 1 subroutine numbers carry no bias, so 139 + i + 1 pushes i + 1 itself. The last
    // subroutine only returns, which makes the chain exactly depth calls deep.
    for (int i = 0; i + 1 < depth; ++i) f.subrs.GetItem(i)->Data() = Bytes({139 + i + 1, 10, 11});
    f.subrs.GetItem(depth - 1)->Data() = Bytes({11});
    EXPECT_EQ(f.Load(Bytes({139, 10, 14})), depth == 10) << depth;
  }
}

TEST(Type1Charstring, ExpansionThroughSubroutinesIsBounded) {
  // Each of nine subroutines calls the next 30 times: 30^9 calls, which no read may take.
  TType1Fixture f;
  f.subrs.SetCount(10);
  for (int i = 0; i < 9; ++i) {
    std::string calls;
    for (int k = 0; k < 30; ++k) calls += Bytes({139 + i + 1, 10});
    f.subrs.GetItem(i)->Data() = calls + Bytes({11});
  }
  f.subrs.GetItem(9)->Data() = Bytes({11});
  // The chain is ten deep, which the nesting test accepts, so the refusal has to come from a bound
  // on the total work.
  EXPECT_FALSE(f.Load(Bytes({139, 189, 13, 139, 10, 14})));
  EXPECT_EQ(f.charstring.GetWidth(), 50);  // read as far as it went
  // Entering at subroutine 7 leaves two levels of fan-out: 1 + 30 + 900 = 931 calls, which must
  // still be read in full.
  EXPECT_TRUE(f.Load(Bytes({139, 189, 13, 139 + 7, 10, 14})));
}

TEST(Type1Charstring, Seac) {
  TType1Fixture f;
  f.AddGlyph(u".notdef", Bytes({14}));
  f.AddGlyph(u"A", Bytes({139, 0xF8, 0xEC, 13, 14}));  // 0 600 hsbw endchar
  f.AddGlyph(u"acute", Bytes({139, 139, 13, 14}));
  // asb adx ady bchar achar seac: "A" (65) with "acute" (194)
  f.AddGlyph(u"Aacute", Bytes({139, 139, 139, 204, 0xF7, 0x56, 12, 6}));
  // The codes select glyphs by their standard encoding names, and 0xF7 0x56 is 86 + 108 = 194. No
  // endchar follows, as seac ends the charstring itself.
  EXPECT_TRUE(f.LoadGlyph(3));

  // The base at position 0 of the name list gives an empty base list.
  TType1Fixture first;
  first.AddGlyph(u"A", Bytes({14}));
  first.AddGlyph(u"acute", Bytes({14}));
  first.AddGlyph(u"Aacute", Bytes({139, 139, 139, 204, 0xF7, 0x56, 12, 6}));
  EXPECT_TRUE(first.LoadGlyph(2));

  // An accent that is itself a seac, or a component that is the glyph itself, is invalid.
  TType1Fixture nested;
  nested.AddGlyph(u".notdef", Bytes({14}));
  nested.AddGlyph(u"A", Bytes({14}));
  nested.AddGlyph(u"acute", Bytes({139, 139, 139, 204, 0xF7, 0x56, 12, 6}));
  nested.AddGlyph(u"Aacute", Bytes({139, 139, 139, 204, 0xF7, 0x56, 12, 6}));
  EXPECT_FALSE(nested.LoadGlyph(3));
  // Glyph 2 is "acute" and asks for code 194, which is itself.
  EXPECT_FALSE(nested.LoadGlyph(2));

  // 0xF7 0xC0 is 192 + 108 = 300, beyond the 0 to 255 that a character code can take.
  EXPECT_FALSE(f.Load(Bytes({139, 139, 139, 204, 0xF7, 0xC0, 12, 6})));  // accent code 300
  EXPECT_FALSE(f.Load(Bytes({139, 139, 204, 0xF7, 0x56, 12, 6})));  // four arguments
}

// The read without operators answers as the full read does, also where either raises.
TEST(Type1Charstring, MetricsReadAgreesWithTheFullRead) {
  TType1Fixture f;
  f.AddGlyph(u".notdef", Bytes({14}));
  f.AddGlyph(u"A", Bytes({139, 0xF8, 0xEC, 13, 14}));
  f.AddGlyph(u"acute", Bytes({139, 139, 13, 14}));
  f.subrs.SetCount(4);
  f.subrs.GetItem(0)->Data() = Bytes({139, 189, 13, 11});
  // This one sets the width 61 and subroutine 0 sets 50, so the width shows which of them ran.
  f.subrs.GetItem(3)->Data() = Bytes({139, 200, 13, 11});
  const std::string cases[] = {
      Bytes({139, 189, 13, 14}),                                  // hsbw endchar: a space
      Bytes({139, 139, 189, 139, 12, 7, 14}),                      // sbw
      Bytes({14}),                                                 // endchar alone
      Bytes({139, 0xFA, 0x7C, 142, 12, 12, 13, 14}),               // div gives the width
      Bytes({139, 0xFA, 0x7C, 139, 12, 12, 13, 14}),               // div by 0
      Bytes({139, 10, 14}),                                        // width from a subroutine
      Bytes({144, 140, 142, 12, 16, 12, 17, 10, 14}),              // hint replacement
      Bytes({139, 139, 140, 12, 16, 12, 17, 12, 17, 13, 14}),      // othersubr values popped back
      Bytes({139, 139, 139, 204, 0xF7, 0x56, 12, 6}),              // seac
      Bytes({139, 139, 204, 0xF7, 0x56, 12, 6}),                   // seac short of arguments
      Bytes({139, 189, 13, 139, 139, 5, 14}),                      // a path: no space
      Bytes({139, 139, 2, 14}), Bytes({0, 14}), Bytes({139, 13}), Bytes({255, 0xFF, 0xFF}),
      std::string(25, static_cast<char>(139)), Bytes({12, 16}), Bytes({12, 17, 14})};
  for (const std::string& bytes : cases) {
    // Both reads get this stream with no rewind in between, so they agree only if the second also
    // starts at the first byte.
    TMemoryStream stream(bytes);
    // A text stays empty when nothing is raised, so comparing the two also catches a case where
    // just one reader throws. The getters are compared after an exception as well, which holds
    // both readers to the same state at the point of failure.
    std::string full_error, metrics_error;
    TType1Charstring full, metrics;
    try {
      full.LoadFromStream(&stream, f.charstrings, f.names, f.subrs);
    } catch (const TType1CharstringException& e) {
      full_error = StringToUTF8(e.Message());
    }
    try {
      metrics.LoadMetricsFromStream(&stream, f.charstrings, f.names, f.subrs);
    } catch (const TType1CharstringException& e) {
      metrics_error = StringToUTF8(e.Message());
    }
    const std::string label = ::testing::PrintToString(bytes);
    EXPECT_EQ(metrics_error, full_error) << label;
    EXPECT_EQ(metrics.GetIsValid(), full.GetIsValid()) << label;
    EXPECT_EQ(metrics.GetWidth(), full.GetWidth()) << label;
    EXPECT_EQ(metrics.IsSpaceCharacter(), full.IsSpaceCharacter()) << label;
    EXPECT_EQ(metrics.GetBytesRead(), full.GetBytesRead()) << label;
  }
}

}  // namespace
