/*
 * Runs short content streams through the parser and checks the resulting commands, both as the
 * text GetAsString writes back and through their typed fields. ExpectCases covers the text for
 * whole tables; other tests take an item from the object list and cast it to the class its
 * operator must have produced. GetHasError reports operands that were left over. Two tests also
 * parse the written form again, since it has to read back unchanged.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "render/PS.ObjectCommands.h"
#include "render/PS.Numbers.h"
#include "render/PS.TextCommands.h"

namespace vl {
namespace {

// A stream text, the written form of its commands (each followed by LF) and whether operands were
// left on the stack.
struct TCommandCase {
  const char* Input;
  const char* Written;
  bool LeftOver;
};

// A command's text ends with LF, so the last one is added here and the tables hold only those in
// between.
void ExpectCases(const std::vector<TCommandCase>& ACases) {
  for (const TCommandCase& c : ACases) {
    auto parser = test::Parse(c.Input);
    EXPECT_EQ(parser->GetObjectList().GetAsString(), std::string(c.Written) + "\n") << c.Input;
    EXPECT_EQ(parser->GetObjectList().GetHasError(), c.LeftOver) << c.Input;
  }
}

TEST(OperatorCommands, StoredAndWritten) {
  // Operands come from the top of the stack: 0 0 1 l uses 0 and 1 and leaves the first 0, while 5
  // l has too few, leaves the 5 and stores the point 0 0. Unreadable numbers become 0, and a width
  // that is too large stops at 2147483647. The integer operators differ: j cuts 1.9 to 1 and turns
  // -1 into the byte 255, but J makes 0 of both 1.9 and 256. Dash lengths and the operands of sc
  // stay text, so 3.0 and 0.50 keep their zeros.
  ExpectCases({
      {"0 0 1 l", "0 1 l", true},        {"5 l", "0 0 l", true},
      {"w", "0 w", false},                {"--3 w", "-3 w", false},
      {"abc w", "0 w", false},            {"1,5 w", "0 w", false},
      {"1e39 w", "2147483647 w", false},  {"1e400 w", "2147483647 w", false},
      {"1e400 0 m", "2147483647 0 m", false}, {"1.9 j", "1 j", false},
      {"-1 j", "255 j", false},           {"1e400 j", "0 j", false},
      {"99999999999999999999 j", "0 j", false}, {"1.9 J", "0 J", false},
      {"256 J", "0 J", false},            {"0.5 M", "0.5 M", false},
      {"[3 2] 0 d", "[3 2]0 d", false},   {"[3.0] 0.25 d", "[3.0]0.25 d", false},
      {"[] 0 d", "[]0 d", false},         {"4 d", "[]4 d", false},
      {"0 0 1/P0 scn", "0 0 1 /P0 scn", false}, {"0.50 sc", "0.50 sc", false},
      {"0.2 scn", "0.2 scn", false},      {"/Sh0 sh", "/Sh0 sh", false},
      {"/CS0 cs", "/CS0 cs", false},      {"/GS1 gs", "/GS1 gs", false},
      {"1 0 0 1 10 20 cm", "1 0 0 1 10 20 cm", false}, {"0 0 10 20 re", "0 0 10 20 re", false},
      {"1 2 3 4 5 6 c", "1 2 3 4 5 6 c", false}, {"0.5 0.25 0 rg", "0.5 0.25 0 rg", false},
      {"0 0 0 1 K", "0 0 0 1 K", false},  {"f* W n", "f*\nW\nn", false},
  });
}

TEST(OperatorCommands, StoredValues) {
  auto width = test::Parse("1e39 w");
  EXPECT_EQ(static_cast<TPSSetLineWidth*>(width->GetObjectList().GetItem(0))->GetLineWidth(), PsMaxNumber);
  // A command built in code starts at width 1, unlike w without an operand, which is written as 0.
  EXPECT_EQ(TPSSetLineWidth().GetLineWidth(), 1.0);

  auto line = test::Parse("0 0 1 l");
  auto* lineTo = static_cast<TPSLineTo*>(line->GetObjectList().GetItem(0));
  EXPECT_EQ(lineTo->X, 0);
  EXPECT_EQ(lineTo->Y, 1);

  auto color = test::Parse("0 0 1/P0 scn");
  auto* scn = static_cast<TPSSetICCBasedColor*>(color->GetObjectList().GetItem(0));
  EXPECT_EQ(scn->GetArgumentCount(), 4);
  EXPECT_EQ(scn->GetArguments(), (std::vector<RawByteString>{"0", "0", "1", "/P0"}));

  auto dash = test::Parse("[3 2] 0 d");
  EXPECT_EQ(static_cast<TPSSetDash*>(dash->GetObjectList().GetItem(0))->GetDashGap(),
            (std::vector<RawByteString>{"3", "2"}));

  TPSMiterLimit miter;
  // The setter does not take 0.5 and the limit reads 10, whereas 0.5 M from a stream keeps its
  // value.
  miter.SetMiterLimit(0.5);
  EXPECT_EQ(miter.GetMiterLimit(), 10.0);
  TPSAppendRectangleToPath rect;
  rect.SetRect(2, 10);
  EXPECT_EQ(rect.GetRectangle().Width, 10);
  EXPECT_EQ(rect.GetRect(7), 0);
}

TEST(TextCommands, StoredAndWritten) {
  // An item is a glyph offset with the text that follows it. Neighbouring numbers are summed, -500
  // -500 to -1000, and neighbouring texts get 0 between them. A number with no text after it gets
  // an empty one, and x acts as an empty text: 7 x (C) gives 7()0(C). BT drops the stray 5, unlike
  // Tj and TJ.
  ExpectCases({
      {"[(Hello) -250 (World)] TJ", "[(Hello)-250(World)]TJ", false},
      {"[(A) (B)] TJ", "[(A)0(B)]TJ", false},
      {"[-100 (A)] TJ", "[-100(A)]TJ", false},
      {"[(A) 1 2 (B)] TJ", "[(A)3(B)]TJ", false},
      {"[(A) -500 -500 (B) 7 x (C)] TJ", "[(A)-1000(B)7()0(C)]TJ", false},
      {"[(A) -50] TJ", "[(A)-50()]TJ", false},
      {"[<4142>] TJ", "[(AB)]TJ", false},
      {"(a\\(b) Tj", "(a\\(b)Tj", false},
      {"<48656C6C6F> Tj", "(Hello)Tj", false},
      {"(x) '", "(x)'", false},
      {"1 2 (x) \"", "1 2 (x) \"", false},
      {"/F1 12 Tf", "/F1 12 Tf", false},
      {"12 Tf", " 12 Tf", false},
      {"1.0 Tr", "0 Tr", false},
      {"5 BT", "BT", false},
      {"1 0 0 1 72 720 Tm", "1 0 0 1 72 720 Tm", false},
      {"1 2 Td 3 4 TD 5 TL T*", "1 2 Td\n3 4 TD\n5 TL\nT*", false},
      // Commands take only their own operands: the 5 stays on the stack.
      {"5 (x) Tj", "(x)Tj", true},
      {"5 [(x)] TJ", "[(x)]TJ", true},
  });
  EXPECT_EQ(TPSTextSetMatrix().GetAsString(), "1 0 0 1 0 0 Tm");
}

TEST(TextCommands, ArrayItemsAndAssign) {
  auto parser = test::Parse("[(A) 1 x (B)] TJ");
  auto* tj = static_cast<TPSTextExt*>(parser->GetObjectList().GetItem(0));
  ASSERT_EQ(tj->GetCount(), 3);
  EXPECT_EQ(tj->GetItem(1)->Text, "");
  EXPECT_EQ(tj->GetItem(1)->GlyphOffset, 1);
  TPSTextExt copy;
  copy.Assign(*tj);
  // Assigning a command of another class changes nothing, so the items copied just before remain.
  copy.Assign(TPSEndText());
  EXPECT_EQ(copy.GetAsString(), "[(A)1()0(B)]TJ");
  copy.Delete(1);
  EXPECT_EQ(copy.GetAsString(), "[(A)0(B)]TJ");
}

TEST(ObjectCommands, StoredAndWritten) {
  // A # is an escape only with two hex digits after it: #2f is written as #2F. In A#2 and A#zz it
  // is an ordinary character and is itself written as #23, giving A#232 and A#23zz.
  ExpectCases({
      {"/Im1 Do", "/Im1 Do", false},     {"/Im#201 Do", "/Im#201 Do", false},
      {"/A#2fB Do", "/A#2FB Do", false}, {"/A#20 Do", "/A#20 Do", false},
      {"/A#2 Do", "/A#232 Do", false},   {"/A#zz Do", "/A#23zz Do", false},
      {"/Span BMC", "/Span BMC", false}, {"/P MP", "/P MP", false},
      {"/OC /OC1 BDC", "/OC /OC1 BDC", false}, {"/Span BDC", "/Span BDC", false},
      {"EMC BX EX", "EMC\nBX\nEX", false}, {"100 0 d0", "100 0 d0", false},
      {"1000 0 0 -200 800 700 d1", "1000 0 0 -200 800 700 d1", false},
      {"(gsave) PS", "(gsave) PS", false},
  });
  EXPECT_EQ(DecodeName("/Im#201"), "/Im 1");
  EXPECT_EQ(DecodeName("/A#2fB"), "/A/B");
  // The first slash marks the name and stays, while delimiters, the percent sign and the byte 0x80
  // are escaped.
  EXPECT_EQ(EncodeName("/a(b)<c>[d]{e}%f\x80"), "/a#28b#29#3Cc#3E#5Bd#5D#7Be#7D#25f#80");
}

TEST(ObjectCommands, PropertiesTakeOnlyTheirTwoOperands) {
  auto parser = test::Parse("7 /Span <</MCID 0>> BDC");
  ASSERT_EQ(parser->GetObjectList().GetCount(), 1);
  auto* bdc = static_cast<TPSMarkedContentPropBegin*>(parser->GetObjectList().GetItem(0));
  EXPECT_EQ(bdc->GetTagName(), "Span");
  auto* properties = dynamic_cast<TPdfDictionary*>(bdc->GetTagProperties());
  ASSERT_NE(properties, nullptr);
  // The fallback -1 tells a missing MCID from the stored 0.
  EXPECT_EQ(properties->LookupIntegerDef(u"MCID", -1), 0);
  EXPECT_TRUE(parser->GetObjectList().GetHasError());
  // The written form reads back as the same command.
  const std::string written = parser->GetObjectList().GetAsString();
  EXPECT_EQ(test::Written(written), written);
}

TEST(ObjectCommands, PropertyTagsPlainOrEscaped) {
  const struct {
    const char* Content;
    const char* Tag;
    int32_t Mcid;
  } cases[] = {
      {"/Span <</MCID 3>> BDC", "Span", 3},
      {"/A#20B <</MCID 4>> BDC", "A B", 4},
      {"/P <</MCID 5>> DP", "P", 5},
      {"/ <</MCID 6>> BDC", "", 6},
  };
  for (const auto& c : cases) {
    auto parser = test::Parse(c.Content);
    ASSERT_EQ(parser->GetObjectList().GetCount(), 1) << c.Content;
    auto* command = static_cast<TPSMarkedContentPropsCommand*>(parser->GetObjectList().GetItem(0));
    EXPECT_EQ(command->GetTagName(), c.Tag) << c.Content;
    auto* properties = dynamic_cast<TPdfDictionary*>(command->GetTagProperties());
    ASSERT_NE(properties, nullptr) << c.Content;
    EXPECT_EQ(properties->LookupIntegerDef(u"MCID", -1), c.Mcid) << c.Content;
  }
  auto named = test::Parse("/OC /L1 BDC");
  auto* command = static_cast<TPSMarkedContentPropsCommand*>(named->GetObjectList().GetItem(0));
  // The second operand may be a name in place of a dictionary, so its type has to be tested.
  auto* name = dynamic_cast<TPdfName*>(command->GetTagProperties());
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetName(), u"L1");
}

TEST(ObjectCommands, PropertyStringsWithAngleBracketsReadBack) {
  // The bytes 3C and 3E are the angle brackets. Once written, they must not be taken for the start
  // or end of a hex string or dictionary, or the second reading would differ.
  for (const char* content : {"% snap --> 0\n", "/Span <</Alt <3C3E>>> BDC"}) {
    const std::string written = test::Written(content);
    EXPECT_EQ(test::Written(written), written) << content;
    EXPECT_FALSE(test::Parse(written)->GetObjectList().GetHasError()) << written;
  }
}

}  // namespace
}  // namespace vl
