/*
 * Checks the PostScript side of Type 1 fonts in layers: the scanner that cuts text into tokens,
 * the decryption, the interpreter that runs programs, and the font program object built from the
 * result. Scanner tests compare token lists, and interpreter tests run a short program and compare
 * the result code and a printed form of the operand stack. The reader tests run a program first
 * and then fetch its definitions by name from the same interpreter. The font tests build a small
 * font in several file forms, load each one and compare one-line descriptions.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Font.Base.h"
#include "Font.Type1Program.h"
#include "PLInterpreter.h"
#include "TestSupport.h"
#include "Type1TestSupport.h"

using namespace vl;

namespace {

std::vector<std::pair<int32_t, std::string>> ScanAll(const std::string& text) {
  TMemoryStream stream(text);
  TPLScanner scanner;
  scanner.SetInput(&stream);
  scanner.yySetInitialState();
  std::vector<std::pair<int32_t, std::string>> tokens;
  for (int32_t token = scanner.yylex(); token != plTokenEnd; token = scanner.yylex())
    tokens.emplace_back(token, scanner.GetText());
  return tokens;
}

// Declared ahead because arrays and their elements are described by two functions that call each
// other. The default depth stands only here, as C++ does not allow it to be repeated in the
// definition.
std::string Describe(const TPLObject& object, int depth = 0);

std::string DescribeArray(const TPLObjectArray& array, int depth) {
  std::string out = array.GetExecuteable() ? "{" : "[";
  for (int32_t i = 0; i < array.FCount; ++i) {
    TPLObject* element = nullptr;
    array.Get(i, element);
    // An array can contain itself, so the depth is bounded and deeper elements print as dots.
    // Without the bound, such an array would recurse until the stack ran out.
    out += (i ? " " : "") + (depth < 4 ? Describe(*element, depth + 1) : "...");
  }
  return out + (array.GetExecuteable() ? "}" : "]");
}

std::string Describe(const TPLObject& object, int depth) {
  switch (object.GetObjectType()) {
    case TPLObjectType::pltInteger: return std::to_string(static_cast<const TPLObjectInteger&>(object).FValue);
    case TPLObjectType::pltNumber: {
      std::ostringstream out;
      // The r tells a real from an integer: 1.0 prints as r1 and 1 as 1.
      out << "r" << static_cast<const TPLObjectNumber&>(object).FValue;
      return out.str();
    }
    case TPLObjectType::pltBoolean: return static_cast<const TPLObjectBoolean&>(object).FValue ? "true" : "false";
    case TPLObjectType::pltName:
      // Only a literal name gets the slash, so /a and an executable a stay distinct in the
      // expected stacks.
      return (object.GetExecuteable() ? "" : "/") + static_cast<const TPLObjectName&>(object).FValue;
    case TPLObjectType::pltString: return "(" + static_cast<const TPLObjectString&>(object).Bytes() + ")";
    case TPLObjectType::pltArray: return DescribeArray(static_cast<const TPLObjectArray&>(object), depth);
    case TPLObjectType::pltDictionary: return "dict";
    case TPLObjectType::pltMark: return "mark";
    case TPLObjectType::pltFile: return "file";
    case TPLObjectType::pltNull: return "null";
    case TPLObjectType::pltOperator: return "--op--";
    default: return "?";
  }
}

struct RunResult {
  TPLResult result;
  std::string stack;
};

// Runs the program as a file and describes the operand stack it leaves, bottom first.
RunResult RunProgramText(TPsInterpreter& ps, const std::string& program) {
  TMemoryStream stream(program);
  TPLObjectFile file(ps.CreateVMFile(&stream));
  // PostScript runs an executable file object, while a literal one is merely pushed as data.
  file.SetExecuteable(true);
  // The program must run before the stack is read. After an error the stack is still described, so
  // the tests can also check what a failed program leaves behind.
  RunResult run{ps.ExecuteObjectDirect(file), ""};
  TPLOperandStack& stack = ps.GetOperandStack();
  for (int32_t i = 0; i < stack.GetCount(); ++i) run.stack += (i ? " " : "") + Describe(*stack.GetItem(i));
  return run;
}

// Takes a new interpreter for each program, so definitions cannot leak from one case to the next.
// The other overload is for tests that read results from the interpreter afterwards.
RunResult RunProgramText(const std::string& program) {
  TPsInterpreter ps;
  return RunProgramText(ps, program);
}

}  // namespace

TEST(PLScanner, Tokens) {
  using Tokens = std::vector<std::pair<int32_t, std::string>>;
  const struct {
    // String tokens keep their parentheses and backslashes, as the scanner only finds where they
    // end. A comment token loses its leading %! but keeps the line end. An unclosed string yields
    // no token at all.
    std::string input;
    // Number forms are narrower than in standard PostScript: 1. and +5 and 16#FF come out as
    // names. A radix number needs plain digits after the #, so 8#17 is one. Angle brackets are
    // skipped, which makes <41> the integer 41.
    Tokens tokens;
  } cases[] = {
      {"(a(b)c)", {{plTokenString, "(a(b)c)"}}},
      {"(a\\)b)", {{plTokenString, "(a\\)b)"}}},
      {"(a\\\\) x)", {{plTokenString, "(a\\\\)"}, {plTokenName, "x"}}},
      {"0 1 255 -12", {{plTokenInteger, "0"}, {plTokenInteger, "1"}, {plTokenInteger, "255"}, {plTokenInteger, "-12"}}},
      {"1.5e-3 .5 -.5", {{plTokenReal, "1.5e-3"}, {plTokenReal, ".5"}, {plTokenReal, "-.5"}}},
      {"8#17 -8#7 16#FF", {{plTokenRadix, "8#17"}, {plTokenName, "-8#7"}, {plTokenName, "16#FF"}}},
      {"1. +5 - . 1# 1e", {{plTokenName, "1."}, {plTokenName, "+5"}, {plTokenName, "-"}, {plTokenName, "."},
                           {plTokenName, "1#"}, {plTokenName, "1e"}}},
      {"/ //name", {{plTokenLiteralName, "/"}, {plTokenLiteralName, "/"}, {plTokenLiteralName, "/name"}}},
      {"[{}]", {{plTokenArrayStart, "["}, {plTokenProcStart, "{"}, {plTokenProcEnd, "}"}, {plTokenArrayEnd, "]"}}},
      {"<41> a>b", {{plTokenInteger, "41"}, {plTokenName, "a"}, {plTokenName, "b"}}},
      {"%!PS-AdobeFont-1.0\r\nx", {{plTokenComment, "PS-AdobeFont-1.0\r\n"}, {plTokenName, "x"}}},
      {"(open", {}},
      {"last", {{plTokenName, "last"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanAll(c.input), c.tokens) << c.input;
}

TEST(PLScanner, LineEndsScanAlike) {
  const std::string lf = "/a 1 def\n% note\n(x\ny) [1 2]\n";
  std::string crlf;
  // Builds the same text with each line feed turned into a carriage return and line feed.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto strip = [](std::vector<std::pair<int32_t, std::string>> tokens) {
    // Comment tokens include their line end, so their text differs between the two inputs and is
    // dropped; the token itself still has to be there.
    for (auto& [code, text] : tokens)
      if (code == plTokenComment) text.clear();
    return tokens;
  };
  auto crlf_tokens = strip(ScanAll(crlf));
  for (auto& [code, text] : crlf_tokens)
    if (code == plTokenString) text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  EXPECT_EQ(strip(ScanAll(lf)), crlf_tokens);
}

TEST(PLScanner, RestartLineStandsOnBinaryData) {
  TMemoryStream stream(std::string("dup 5 3 RD \x01\x02\x03 NP\n", 19));
  TPLScanner scanner;
  scanner.SetInput(&stream);
  // Reads dup, 5, 3 and RD, which leaves the scanner just before the blank and the binary bytes.
  for (int i = 0; i < 4; ++i) scanner.yylex();
  ASSERT_EQ(scanner.GetText(), "RD");
  // Sets the scanner on the first byte after the single blank that follows RD. It must come
  // between the RD token and get_binary_data; the next yylex then goes on behind the bytes taken.
  scanner.yyRestartLine();
  std::string binary(3, '\0');
  EXPECT_EQ(scanner.get_binary_data(binary.data(), 3), 3);
  EXPECT_EQ(binary, std::string("\x01\x02\x03"));
  EXPECT_EQ(scanner.yylex(), plTokenName);
  EXPECT_EQ(scanner.GetText(), "NP");
}

// Long data are decrypted in segments side by side: every length, start key and skip gives the bytes
// of the plain byte-by-byte recurrence, in place and into another buffer.
TEST(Type1Decryption, SegmentedDecryptionGivesThePlainBytes) {
  struct TCase {
    size_t length;
    uint16_t key;
    size_t skip;
  };
  // Lengths of 127, 128 and 129 test both sides of a boundary. The first two rows have fewer bytes
  // than the skip of 4, so their output is empty.
  const TCase cases[] = {{0, 4330, 4}, {3, 4330, 4}, {127, 4330, 4}, {128, 4330, 0}, {129, 55665, 4},
                         {1000, 4330, 4}, {140007, 55665, 0}, {4099, 1, 200}};
  for (const TCase& c : cases) {
    std::string plain(c.length, '\0');
    // A fixed arithmetic pattern gives varied bytes that are the same in every run, so a failure
    // can be repeated.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string cipher = test::Type1Encrypt(plain, c.key);
    // The comparison comes first because substr throws when the start lies beyond the end, as with
    // length 3 and skip 4.
    const std::string expected = c.skip < plain.size() ? plain.substr(c.skip) : std::string();
    // Sized to the bytes left after the skip, which is what Type1Decrypt writes here.
    std::string out(expected.size(), '\0');
    Type1Decrypt(cipher, c.key, c.skip, out.data());
    EXPECT_EQ(out, expected) << c.length;
    // The in-place form has no skip argument, so it is compared only for rows that skip nothing.
    if (c.skip > 0) continue;
    std::string in_place = cipher;
    Type1Decrypt(in_place, c.key);
    EXPECT_EQ(in_place, plain) << c.length;
  }
}

TEST(PLScanner, LongTokensOverflowTheMatchStack) {
  // A token of 1100 characters raises an error and is not cut in two, while one of 1000 still
  // scans as a single token.
  EXPECT_THROW(ScanAll(std::string(1100, 'a')), EPLScannerError);
  EXPECT_EQ(ScanAll(std::string(1000, 'a')).size(), 1u);
}

TEST(PsInterpreter, Programs) {
  const struct {
    // The table records this interpreter's own answers, some of them stricter than standard
    // PostScript: 1 and 1.0 are not equal, and two strings with the same text are equal only if
    // they are the same object. Integer division cuts toward zero, so 7 -2 idiv is -3 and -7 2 mod
    // is -1. An interval of an interval adds its offsets: [1 2 3 4] 1 2 getinterval is [2 3], and
    // 1 1 getinterval of that is [3].
    std::string program;
    // Endless recursion and a loop of about two billion steps must end with plrLimitCheck and not
    // exhaust the native stack or run on. A loop up to 2147483647 must stop there and not wrap
    // around.
    TPLResult result;
    // The operands left, bottom first. In 1 2 undefinedname 3 the run stops at the unknown name,
    // so 1 and 2 remain and 3 is never pushed.
    std::string stack;
  } cases[] = {
      {"1 1.0 eq (a) (a) eq (a) dup eq", TPLResult::plrSuccess, "false false true"},
      {"(\\101\\\\) (\\n\\z\\\n)", TPLResult::plrSuccess, "(A\\) (\nz)"},
      {"256 array 0 1 255 {1 index exch /.notdef put} for dup 0 get exch 255 get", TPLResult::plrSuccess,
       "/.notdef /.notdef"},
      {"0 0.5 10 {} for", TPLResult::plrError, ""},
      {"10 -1 0 {} for", TPLResult::plrError, ""},
      {"2147483646 1 2147483647 {} for 7", TPLResult::plrSuccess, "2147483646 2147483647 7"},
      {"[1 2 3 4] 1 2 getinterval 1 1 getinterval 0 get", TPLResult::plrSuccess, "3"},
      {"{ { 1 } 2 }", TPLResult::plrSuccess, "{{1} 2}"},
      {"{dup} bind 0 get type [/a] bind", TPLResult::plrSuccess, "/operatortype [/a]"},
      {"FontDirectory /Foo known /Foo 1 dict definefont pop FontDirectory /Foo known", TPLResult::plrSuccess,
       "false true"},
      {"end end end 1", TPLResult::plrSuccess, "1"},
      {"8#17 36#10", TPLResult::plrSuccess, "15 36"},
      {"36#999999999", TPLResult::plrLimitCheck, ""},
      {"37#1", TPLResult::plrRangeCheck, ""},
      {"-2147483648 -1 idiv -2147483648 -1 mod 7 -2 idiv -7 2 mod", TPLResult::plrSuccess, "-2147483648 0 -3 -1"},
      {"1 0 idiv", TPLResult::plrUndefinedResult, ""},
      {"/a {a} def a", TPLResult::plrLimitCheck, ""},
      {"/a /b cvx def /b /a cvx def a", TPLResult::plrLimitCheck, ""},
      {"0 1 2147483646 {pop} for", TPLResult::plrLimitCheck, "*"},
      {"1 2 undefinedname 3", TPLResult::plrUndefined, "1 2"},
      {"currentfile 0 string readstring", TPLResult::plrRangeCheck, ""},
      {"/RD {string currentfile exch readstring} def 3 RD abc 7", TPLResult::plrSuccess, "(abc) true 7"},
      {"mark 1 2 cleartomark 3 [4 5] ]", TPLResult::plrUnmatchedmark, "3 [4 5]"},
      {"1 2 3 2 index count", TPLResult::plrSuccess, "1 2 3 1 4"},
      {"5 {1} {2} ifelse", TPLResult::plrTypeCheck, ""},
      {"true {1} if false {2} if true {3} {4} ifelse", TPLResult::plrSuccess, "1 3"},
      {"1 not", TPLResult::plrError, ""},
      {"1 2 or", TPLResult::plrError, ""},
      {"true false or false not", TPLResult::plrSuccess, "true true"},
      {"1 dict readonly /k 1 put", TPLResult::plrSuccess, ""},
      {"1 dict readonly begin /k 1 def", TPLResult::plrInvalidAccess, ""},
      {"1 dict readonly noaccess", TPLResult::plrInvalidAccess, ""},
      {"1 dict executeonly", TPLResult::plrTypeCheck, ""},
      {"(k) 1 def", TPLResult::plrError, ""},
      {"/x 1 def /x load /x where exch pop /nothing where", TPLResult::plrSuccess, "1 true false"},
      // A procedure run again finds what its names mean now: redefined, put, shadowed and uncovered.
      {"/f {1} def /g {f} def g /f {2} def g", TPLResult::plrSuccess, "1 2"},
      {"/x 1 def /p {x} def p currentdict /x 3 put p", TPLResult::plrSuccess, "1 3"},
      {"/x 1 def /p {x} def p 1 dict begin p /x 2 def p end p", TPLResult::plrSuccess, "1 1 2 1"},
      // So does a name outside procedures, though it keeps its value from one token of its text to the next.
      {"/x 1 def x /x 2 def x currentdict /x 4 put x 1 dict begin /x 3 def x end x", TPLResult::plrSuccess,
       "1 2 4 3 4"},
      {"[1 2 3] 1 [7 8] putinterval", TPLResult::plrSuccess, ""},
      {"3 array dup 1 [7 8] putinterval", TPLResult::plrSuccess, "[null 7 8]"},
      {"matrix 70000 string", TPLResult::plrLimitCheck, "[1 0 0 1 0 0]"},
      {"StandardEncoding dup 65 get exch 0 get", TPLResult::plrSuccess, "/A /.notdef"},
      {"(s) 0 get", TPLResult::plrError, ""},
      {"}", TPLResult::plrUnmatchedmark, ""},
  };
  for (const auto& c : cases) {
    const RunResult run = RunProgramText(c.program);
    EXPECT_EQ(run.result, c.result) << c.program;
    // A star means that the stack is not compared: the long loop is cut off by a limit, and where
    // exactly is not part of the test.
    if (c.stack != "*") {
      EXPECT_EQ(run.stack, c.stack) << c.program;
    }
  }
}

TEST(PsInterpreter, RealsConvertUnderACommaLocale) {
  // Must stay alive during the run. A conversion that follows the locale would expect a comma and
  // read 1.5 as 1.
  test::ScopedCommaLocale comma;
  EXPECT_EQ(RunProgramText("1.5 -2.25e1").stack, "r1.5 r-22.5");
}

TEST(PsInterpreter, ResultReaders) {
  TPsInterpreter ps;
  // The definitions stay in the interpreter after the run, where the readers look them up by name.
  RunProgramText(ps, "/FontBBox {-168 -218 1000 898} readonly def /StdHW [50] def /StdVW 50 def /Bad [1 /x] def /N /nm def");
  std::vector<int32_t> box;
  EXPECT_TRUE(ps.LoadIntegerArray(u"FontBBox", box));
  EXPECT_EQ(box, (std::vector<int32_t>{-168, -218, 1000, 898}));
  std::vector<double> numbers;
  EXPECT_TRUE(ps.LoadNumberArray(u"StdHW", numbers));
  EXPECT_EQ(numbers, std::vector<double>{50});
  // A single number is accepted where an array is expected and read as an array of one element, so
  // StdVW 50 gives the same as StdHW [50].
  EXPECT_TRUE(ps.LoadNumberArray(u"StdVW", numbers));
  EXPECT_EQ(numbers, std::vector<double>{50});
  EXPECT_FALSE(ps.LoadNumberArray(u"Bad", numbers));
  // The failed read empties the vector, so the 50 from the call before cannot be taken for its
  // result.
  EXPECT_TRUE(numbers.empty());
  UnicodeString name;
  EXPECT_TRUE(ps.GetNameValue(u"N", name, u""));
  EXPECT_EQ(name, u"nm");
  int32_t value = 5;
  // N holds a name, not an integer. The call returns false and stores the default 9 over the old
  // 5; a missing key is refused in the same way.
  EXPECT_FALSE(ps.GetIntegerValue(u"N", value, 9));
  EXPECT_EQ(value, 9);
  EXPECT_FALSE(ps.GetIntegerValue(u"Missing", value, 3));
}

// The readers hand a string over instead of copying it; one that a program keeps in several places
// still reaches every one of them.
TEST(PsInterpreter, SharedStringsReachEveryReader) {
  TPsInterpreter ps;
  // The string ab is one object held in three places: Subrs 0, Subrs 1 and the x entry of
  // CharStrings.
  RunProgramText(ps, "/Subrs 3 array def Subrs 0 (ab) put Subrs 1 Subrs 0 get put Subrs 2 (c) put "
                     "/CharStrings 2 dict def CharStrings /x Subrs 0 get put CharStrings /y (d) put");
  std::vector<std::string> subrs;
  EXPECT_TRUE(ps.LoadStringArray(u"Subrs", subrs));
  // If the first read took the string away without regard to the other holders, the second element
  // would be empty.
  EXPECT_EQ(subrs, (std::vector<std::string>{"ab", "ab", "c"}));
  std::vector<UnicodeString> names;
  std::vector<std::string> charstrings;
  // Runs after Subrs has been read, so x still has to find its text. Names and strings are
  // parallel lists, with the same index in both.
  EXPECT_TRUE(ps.LoadNameStringDictionary(u"CharStrings", names, charstrings));
  EXPECT_EQ(names, (std::vector<UnicodeString>{u"x", u"y"}));
  EXPECT_EQ(charstrings, (std::vector<std::string>{"ab", "d"}));
}

namespace {

TType1FontProgram LoadProgram(const std::string& bytes) {
  TType1FontProgram program;
  TMemoryStream stream(bytes);
  program.LoadFromStream(stream);
  // The stream ends with this function, so the returned program has to hold its own data.
  return program;
}

std::string DescribeProgram(const TType1FontProgram& p) {
  std::ostringstream out;
  out << StringToUTF8(p.FFontName) << " " << StringToUTF8(p.FFullName) << " " << p.FItalicAngle << " "
      << StringToUTF8(p.FFontMatrix.AsString()) << StringToUTF8(p.FFontBBox.AsString()) << " "
      << StringToUTF8(p.FEncoding.GetItem(65)) << " " << StringToUTF8(p.FPrivateDict.FBlueValues.AsString())
      << " lenIV " << p.FPrivateDict.FLenIV << " subrs " << p.FPrivateDict.FSubrs.GetCount() << " glyphs";
  for (int32_t i = 0; i < p.FCharstringsDict.GetCount(); ++i) {
    TMemoryStream plain;
    // The charstrings are still encrypted in the dictionary, and decoding needs the lenIV value of
    // the private dictionary to know how many leading bytes to drop.
    p.FCharstringsDict.DecodeCharstring(i, plain, p.FPrivateDict.FLenIV);
    // Two hexadecimal digits stand for one byte, so half the length is the byte count. Only the
    // length enters the description, not the content.
    out << " " << StringToUTF8(p.FCharstringsDict.GetCharName(i)) << ":" << EncodeBinToHexStr(plain.Data()).size() / 2;
  }
  return out.str();
}

test::Type1FontSource SampleFont() {
  test::Type1FontSource font;
  font.subrs = {"\x8b\x8b\x0b", "\x0b"};
  // The glyph named empty has no bytes at all; it decodes to the single byte 0x0e, hence empty:1
  // in the expected text.
  font.glyphs = {{".notdef", "\x8b\xf7\x8c\x0d\x0e"}, {"A", "\x8b\xf8\x88\x0d\x0e"}, {"empty", ""}};
  return font;
}

}  // namespace

TEST(Type1FontProgram, FormsGiveTheSameFont) {
  const test::Type1FontSource font = SampleFont();
  const std::string expected = DescribeProgram(LoadProgram(font.Plain()));
  // Pins the plain form to a literal text first. The other forms are compared only with that
  // description, so a mistake common to all of them would otherwise pass.
  EXPECT_EQ(expected,
            "TestFont Test Font -12 [0.001 0 0 0.001 0 0 ][-168 -218 1000 898 ] A [-15 0 700 715 ] lenIV 4 subrs 2 "
            "glyphs .notdef:5 A:5 empty:1");
  EXPECT_EQ(DescribeProgram(LoadProgram(font.Segmented())), expected);
  EXPECT_EQ(DescribeProgram(LoadProgram(font.Hex())), expected);
  test::Type1FontSource crlf = font;
  // Only the line end after eexec changes. A reader that skipped just the carriage return would
  // begin decrypting at the line feed and get garbage.
  crlf.eexec_end = "\r\n";
  EXPECT_EQ(DescribeProgram(LoadProgram(crlf.Plain())), expected);
}

TEST(Type1FontProgram, DefaultsAndPartialPrograms) {
  test::Type1FontSource font = SampleFont();
  font.font_info = "/FontInfo 3 dict dup begin /ItalicAngle -12.5 def /UnderlinePosition -15.5 def end readonly def\n";
  TType1FontProgram program = LoadProgram(font.Plain());
  // The fraction is cut toward zero, not rounded: -12.5 gives -12 and -15.5 gives -15.
  EXPECT_EQ(program.FItalicAngle, -12);
  EXPECT_EQ(program.FUnderlinePosition, -15);
  EXPECT_DOUBLE_EQ(program.FPrivateDict.FBlueScale, 0.039625);
  EXPECT_EQ(program.FPrivateDict.FOtherBlues.GetCount(), 0);
  TMemoryStream empty;
  // Index 2 is the glyph named empty, the third in the order of SampleFont.
  program.FCharstringsDict.DecodeCharstring(2, empty, 4);
  EXPECT_EQ(empty.Data(), "\x0e");

  font.with_private = false;
  // Without the private part, the name, box and encoding still load, and the glyph list is simply
  // empty.
  program = LoadProgram(font.Plain());
  EXPECT_EQ(program.FFontName, u"TestFont");
  EXPECT_EQ(program.FFontBBox.GetItem(3), 898);
  EXPECT_EQ(program.FEncoding.GetItem(65), u"A");
  EXPECT_EQ(program.FCharstringsDict.GetCount(), 0);

  // A run that stops at an undefined name after its definefont still gives the font.
  TMemoryStream stopped("%!\n/F 3 dict dup /FontName /F put dup /FontType 1 put dup /PaintType 0 put definefont pop boom");
  EXPECT_TRUE(program.LoadFromStream(stopped));
  // The program object is reused, so the new name has to replace TestFont from the load before.
  EXPECT_EQ(program.FFontName, u"F");
}

TEST(Type1FontProgram, NoFontRaises) {
  TType1FontProgram program;
  TMemoryStream stream("%!\n1 2 add\n");
  // The program runs without an error but defines no font, and that alone makes the load throw.
  EXPECT_THROW(program.LoadFromStream(stream), EFontProgramException);
  // The test function reports the same input by returning false and lets no exception out.
  EXPECT_FALSE(IsType1FontProgram(program, stream));
  // EXPECT_THROW does not hand over the exception, so the load is repeated to read its message. If
  // nothing were thrown here, the comparison would be skipped, which is why the check above is
  // needed too.
  try {
    program.LoadFromStream(stream);
  } catch (const EFontProgramException& e) {
    EXPECT_EQ(StringToUTF8(e.Message()), "0 fonts in fontprogram");
  }
}
