/*
 * Checks how page content is split into tokens and gathered into commands, and how the resulting
 * list is written back as text. Operands collect until an operator takes them; operands that none
 * takes set the error flag of the list, while the commands already read stay. Most tests parse a
 * short string and compare the kinds of the commands, the error flag or the written text. The ones
 * about progress and overlong numbers drive the parser directly, and there the progress object has
 * to be set before loading starts.
 */
#include "render/PS.Parser.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"
#include "platform/PdfProgress.h"
#include "render/PS.ObjectCommands.h"
#include "render/PS.OperatorCommands.h"
#include "render/PS.TextCommands.h"

namespace vl {
namespace {

// Keeps only the kinds in list order, so that one comparison covers both the number and the order
// of the commands.
std::vector<TPostScriptCommand> Kinds(const TPSObjectList& AList) {
  std::vector<TPostScriptCommand> kinds;
  for (int32_t i = 0; i < AList.GetCount(); ++i) kinds.push_back(AList.GetItem(i)->GetPostScriptType());
  return kinds;
}

using enum TPostScriptCommand;

TEST(PostScriptParser, CommandsWithTheirOperands) {
  auto parser = test::Parse("q 1 0 0 1 10 20 cm BT /F1 12 Tf (Hi) Tj ET Q");
  const TPSObjectList& list = parser->GetObjectList();
  EXPECT_EQ(Kinds(list), (std::vector{psGraphicStateSave, psTransformMatrix, psBeginText, psFontNameSize, psText,
                                      psEndText, psGraphicStateRestore}));
  EXPECT_FALSE(list.GetHasError());
  // These casts are unchecked and rely on the order of kinds compared above.
  EXPECT_EQ(static_cast<TPSConcatCTM*>(list.GetItem(1))->GetMatrix(), (TCTM{1, 0, 0, 1, 10, 20}));
  // A font name keeps its slash, while the text of a string comes without its parentheses.
  EXPECT_EQ(static_cast<TPSTextSetFont*>(list.GetItem(3))->GetFontName(), "/F1");
  EXPECT_EQ(static_cast<TPSTextShowPosition*>(list.GetItem(4))->GetText(), "Hi");
}

TEST(PostScriptParser, EveryOperatorTextAndNoLookAlike) {
  // Each text gives its operator just the operands it takes. One command and no error flag
  // therefore show both that the operator was recognised and that nothing was left over.
  const std::vector<std::pair<const char*, TPostScriptCommand>> operators{
      {"1 2 3 \"", psTextSpacing}, {"(a) '", psTextNextLine}, {"B", psFillStroke}, {"B*", psFillEvenOddStroke},
      {"/P <</MCID 1>> BDC", psMarkedContentPropsBegin}, {"/P BMC", psMarkedContentBegin}, {"BT", psBeginText},
      {"BX", psBeginCompatibilitySection}, {"/CS0 CS", psColorSpaceStroking}, {"/P <<>> DP", psMarkedContentPointProps},
      {"/X Do", psInvokeXObject}, {"EMC", psMarkedContentEnd}, {"ET", psEndText}, {"EX", psEndCompatibilitySection},
      {"F", psFillObsolete}, {"0.5 G", psGrayStroke}, {"1 J", psLineCap}, {"0 0 0 1 K", psCmykColorStroke},
      {"4 M", psMiterLimit}, {"/P MP", psMarkedContentPoint}, {"Q", psGraphicStateRestore},
      {"1 0 0 RG", psRgbColorStroke}, {"S", psStroke}, {"1 SC", psColorStroking}, {"1 /P SCN", psColorStrokingICC},
      {"T*", psLineFeed}, {"1 2 TD", psNextLineLeading}, {"[(a) 2 (b)] TJ", psTextExt}, {"9 TL", psTextLeading},
      {"1 Tc", psCharacterSpacing}, {"1 2 Td", psNextLine}, {"/F1 12 Tf", psFontNameSize}, {"(a) Tj", psText},
      {"1 0 0 1 0 0 Tm", psTextMatrix}, {"3 Tr", psTextRendering}, {"2 Ts", psTextRise}, {"1 Tw", psWordSpacing},
      {"90 Tz", psHorizontalScaling}, {"W", psClip}, {"W*", psClipEvenOdd}, {"b", psCloseFillStroke},
      {"b*", psCloseFillEvenOddStroke}, {"1 2 3 4 5 6 c", psCurveFromTo}, {"1 0 0 1 5 5 cm", psTransformMatrix},
      {"/CS0 cs", psColorSpaceNonStroking}, {"[1 2] 0 d", psDash_}, {"500 0 d0", psCharWidthType3},
      {"500 0 0 0 9 9 d1", psSetCacheDeviceType3}, {"f", psFill}, {"f*", psFillEvenOdd}, {"0 g", psGrayFill},
      {"/GS0 gs", psGraphicState}, {"h", psClosePath}, {"1 i", psFlat}, {"1 j", psLineJoin},
      {"0 0 0 1 k", psCmykColorFill}, {"1 2 l", psLineTo}, {"1 2 m", psMoveTo}, {"n", psNewPath},
      {"q", psGraphicStateSave}, {"0 0 9 9 re", psRectangle}, {"1 0 0 rg", psRgbColorFill},
      {"/Perceptual ri", psRenderingIntent}, {"s", psCloseStroke}, {"1 sc", psColorNonStroking},
      {"1 /P scn", psColorNonStrokingICC}, {"/Sh0 sh", psSmoothShading}, {"1 2 3 4 v", psCurveTo},
      {"2 w", psLineWidth}, {"1 2 3 4 y", psCurveFrom}};
  for (const auto& [text, kind] : operators) {
    auto parser = test::Parse(text);
    EXPECT_EQ(Kinds(parser->GetObjectList()), std::vector{kind}) << text;
    EXPECT_FALSE(parser->GetObjectList().GetHasError()) << text;
  }
  // Tokens that only resemble operators stay operands.
  for (const char* text : {"Tjj", "qq", "BDCX", "Q*", "TJ*", "sh2", "Do1"}) {
    auto parser = test::Parse(text);
    EXPECT_EQ(parser->GetObjectList().GetCount(), 0) << text;
    // The token waits as an operand for an operator that never comes, which sets the flag.
    EXPECT_TRUE(parser->GetObjectList().GetHasError()) << text;
  }
}

TEST(PostScriptParser, TokenBoundaries) {
  // At the slash the operator token ends when its operands are complete.
  EXPECT_EQ(Kinds(test::Parse("BT/F1 12 Tf ET")->GetObjectList()),
            (std::vector{psBeginText, psFontNameSize, psEndText}));
  // Two names without a blank are one operand.
  auto names = test::Parse("/A/B Do");
  EXPECT_EQ(static_cast<TPSInvokeXObject*>(names->GetObjectList().GetItem(0))->GetXObject(), "/A/B");
  // Nested and escaped parentheses stay one operand, as in the source.
  auto literal = test::Parse("(a(b)\\)c) Tj");
  // The text has the escape resolved: the backslash is gone and the parenthesis it protected
  // remains.
  EXPECT_EQ(static_cast<TPSTextShowPosition*>(literal->GetObjectList().GetItem(0))->GetText(), "a(b))c");
  EXPECT_FALSE(literal->GetObjectList().GetHasError());
  // A blank inside a hexadecimal string is dropped.
  EXPECT_EQ(test::Written("<48 65> Tj"), "(He)Tj\n");
  // A dictionary operand runs to its closing brackets.
  auto bdc = test::Parse("/Span <</MCID 0 /D <</X 1>>>> BDC");
  ASSERT_EQ(bdc->GetObjectList().GetCount(), 1);
  EXPECT_FALSE(bdc->GetObjectList().GetHasError());
}

// Tokens against brackets and parentheses end where the delimiter begins; the one before "]" stays
// an operand even when it reads as an operator.
TEST(PostScriptParser, TokensAgainstDelimiters) {
  // In the second case the Tj inside the array is dropped and makes no command. In the third, an
  // array that ends in a number is written with an empty string after it. In the last, the name /A
  // is left over because Tj takes only the string before it.
  const std::vector<std::pair<const char*, const char*>> cases{
      {"[(A)-250(B)]TJ", "[(A)-250(B)]TJ\n"},
      {"[(a)Tj]TJ", "[(a)]TJ\n"},
      {"BT/F1 12 Tf[(x)2]TJ ET", "BT\n/F1 12 Tf\n[(x)2()]TJ\nET\n"},
      {"1 0 0 1 5 5 cm(a)Tj()Tj", "1 0 0 1 5 5 cm\n(a)Tj\n()Tj\n"},
      {"0 g[(x)]TJ", "0 g\n[(x)]TJ\n"},
      {"/A(b)Tj", "(b)Tj\n"},
  };
  for (const auto& [text, written] : cases) EXPECT_EQ(test::Written(text), written) << text;
}

TEST(PostScriptParser, Comments) {
  // A comment is kept as a marked-content point with the tag PSComment, its text under Content
  // without the blank after the percent sign. That way it survives in a list that holds only
  // commands.
  auto note = test::Parse("% note\nq");
  ASSERT_EQ(note->GetObjectList().GetCount(), 2);
  auto* comment = static_cast<TPSMarkedContentPointProps*>(note->GetObjectList().GetItem(0));
  EXPECT_EQ(comment->GetPostScriptType(), psMarkedContentPointProps);
  EXPECT_EQ(comment->GetTagName(), "PSComment");
  UnicodeString content;
  ASSERT_TRUE(static_cast<TPdfDictionary*>(comment->GetTagProperties())->LookupString(u"Content", content));
  EXPECT_EQ(content, u"note");

  // A comment without text makes no command.
  EXPECT_EQ(Kinds(test::Parse("%\nq")->GetObjectList()), (std::vector{psGraphicStateSave}));
  // CR does not end a comment: the q after it is part of the comment.
  EXPECT_EQ(Kinds(test::Parse("% a\rq\nQ")->GetObjectList()), (std::vector{psMarkedContentPointProps, psGraphicStateRestore}));
  // Without a closing LF the comment makes nothing.
  EXPECT_EQ(test::Parse("q % open")->GetObjectList().GetCount(), 1);
}

TEST(PostScriptParser, LeftOverOperands) {
  // An operator takes its operands from the end: m uses 2 and 3, and the 1 before them is left
  // over. The command is still made, with the error flag set.
  auto move = test::Parse("1 2 3 m");
  ASSERT_EQ(move->GetObjectList().GetCount(), 1);
  auto* m = static_cast<TPSMoveTo*>(move->GetObjectList().GetItem(0));
  EXPECT_EQ(m->X, 2);
  EXPECT_EQ(m->Y, 3);
  EXPECT_TRUE(move->GetObjectList().GetHasError());

  // Text that ends without an operator makes no command, but it does set the flag.
  auto word = test::Parse("lonely");
  EXPECT_EQ(word->GetObjectList().GetCount(), 0);
  EXPECT_TRUE(word->GetObjectList().GetHasError());

  // A colour operator without operands is dropped when read, as it would be when written.
  auto bare = test::Parse("SCN q scn");
  EXPECT_EQ(Kinds(bare->GetObjectList()), (std::vector{psGraphicStateSave}));
  // SCN takes the 0.5, which leaves nothing for the SC after it, so that one is dropped.
  EXPECT_EQ(test::Written("0.5 SCN SC"), "0.5 SCN\n");

  // Empty content is valid and no error.
  auto empty = test::Parse("");
  EXPECT_EQ(empty->GetObjectList().GetCount(), 0);
  EXPECT_FALSE(empty->GetObjectList().GetHasError());
}

TEST(PostScriptParser, AbortAtTheProgressStepLeavesAnEmptyList) {
  TPostScriptParser parser(nullptr, nullptr);
  auto progress = std::make_shared<TPdfProgressObject>();
  progress->ShowProgress(true);
  // Reports of 0 percent are ignored. Only the first positive report asks for the abort, so a
  // count of 1 at the end shows that the parser stopped there: the content is longer than three
  // steps of 65536 bytes and would have brought further reports.
  int reports = 0;
  progress->SetOnProgressDetail([&](TObject*, int32_t percent, bool& abort) {
    if (percent > 0) abort = ++reports == 1;
  });
  parser.SetProgress(progress);
  std::string content;
  while (content.size() < 200000) content += "q Q ";
  TMemoryStream data(content);
  parser.LoadFromStream(data);
  EXPECT_EQ(reports, 1);
  // An abort throws away the commands read so far, and it is not flagged as an error.
  EXPECT_EQ(parser.GetObjectList().GetCount(), 0);
  EXPECT_FALSE(parser.GetObjectList().GetHasError());
}

// Progress comes every 65536 bytes also inside a long name, string or word, which stays one operand,
// and once where a token ends on such a step.
TEST(PostScriptParser, ProgressInsideLongTokens) {
  // Reports lists the percentages in the order they arrive, and LeftOver tells whether an operand
  // remains that Tj does not take.
  struct TCase {
    std::string Content;
    std::vector<int32_t> Reports;
    bool LeftOver;
  };
  // With " Tj" added the first content has 140005 bytes, so 65536 and 131072 bytes are 46.8 and
  // 93.6 percent, rounded to 47 and 94; the closing 0 comes at the end. The later cases put the
  // end of a token just before, on or just after byte 65536, where a step could be reported twice
  // or missed. In the last one the long word is left over, because Tj takes only the string.
  const std::vector<TCase> cases{
      {"(" + std::string(140000, 'a') + ")", {47, 94, 0}, false},
      {"/" + std::string(140000, 'b'), {47, 94, 0}, false},
      {std::string(140000, 'c'), {47, 94, 0}, false},
      {std::string(65536, 'd'), {100, 0}, false},
      {"q " + std::string(65533, 'e'), {100, 0}, false},
      {"(" + std::string(65534, 'f') + ")", {100, 0}, false},
      {"(" + std::string(65535, 'g') + ")", {100, 0}, false},
      {std::string(65535, 'h') + "(x)", {100, 0}, true},
  };
  for (const TCase& c : cases) {
    TPostScriptParser parser(nullptr, nullptr);
    auto progress = std::make_shared<TPdfProgressObject>();
    progress->ShowProgress(true);
    std::vector<int32_t> reports;
    progress->SetOnProgressDetail([&](TObject*, int32_t percent, bool&) { reports.push_back(percent); });
    parser.SetProgress(progress);
    // The operator at the end takes the long token, so a token cut in two at a step would leave a
    // part behind and set the error flag.
    TMemoryStream data(c.Content + " Tj");
    parser.LoadFromStream(data);
    // The first three characters identify the case without filling the message with the whole
    // token.
    const std::string start = c.Content.substr(0, 3);
    EXPECT_EQ(reports, c.Reports) << start;
    EXPECT_EQ(Kinds(parser.GetObjectList()).back(), psText) << start;
    EXPECT_EQ(parser.GetObjectList().GetHasError(), c.LeftOver) << start;
  }
}

TEST(PostScriptParser, LineEndsOfTheWrittenList) {
  // The same list is written twice: the setting affects only the output, so nothing has to be read
  // again.
  auto parser = test::Parse("q Q");
  TMemoryStream plain;
  parser->SaveToStream(plain);
  EXPECT_EQ(plain.Data(), "q\nQ\n");
  parser->SetDebugOutput(true);
  TMemoryStream debug;
  parser->SaveToStream(debug);
  EXPECT_EQ(debug.Data(), "q\r\nQ\r\n");
}

// The number has 70000 digits, more than PsStrToFloat accepts. The failure costs only the command
// that uses it: q before it and the text and Q after it stay, and the error flag records the loss.
TEST(PostScriptParser, OverlongNumberDropsItsOperatorOnly) {
  TPostScriptParser parser(nullptr, nullptr);
  TMemoryStream data("q 2 " + std::string(70000, '1') + " d (after) Tj Q");
  parser.LoadFromStream(data);
  EXPECT_EQ(Kinds(parser.GetObjectList()), (std::vector{psGraphicStateSave, psText, psGraphicStateRestore}));
  EXPECT_TRUE(parser.GetObjectList().GetHasError());
}

}  // namespace
}  // namespace vl
