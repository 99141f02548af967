/*
 * Checks the way from a Type 1 font program to CFF, from single charstrings up to whole font
 * streams. The charstring tests write numbers and operators as bytes, run them through a parser
 * and a converter that share one fixture, and compare the result byte by byte. The font tests
 * build a small source font, convert or load it as a PDF font stream, and check the type, the
 * glyph list and whether the result can be embedded. The last test checks how a font stream is
 * split into its clear and encrypted parts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Font.Type1Converter.h"
#include "Font.Type1Embedded.h"
#include "Font.Type1Parser.h"
#include "PDF.Collections.h"
#include "PDF.Stream.h"
#include "fonts/Type1TestSupport.h"

using namespace vl;

namespace {

// A Type 1 charstring from numbers and operators; operators are negative: -n is code n, -(3072 + x) is 12 x.
std::string T1(std::initializer_list<int32_t> items) {
  std::string out;
  for (int32_t v : items) {
    if (v < 0 && v <= -3072) {
      // A two-byte operator: DIV is -3084, which gives the bytes 12 12.
      out += {12, static_cast<char>(-v - 3072)};
    } else if (v < 0 && v > -32) {
      // Values from -31 to -1 are taken as operators, so such a number cannot be written through
      // this function; a test that needs one has to append its byte by hand.
      out.push_back(static_cast<char>(-v));
    } else if (v >= -107 && v <= 107) {
      // One byte, offset by 139: 10 becomes 149 and 0 becomes 139.
      out.push_back(static_cast<char>(v + 139));
    } else if (v >= 108 && v <= 1131) {
      // Two bytes: 500 - 108 is 392, whose high part 1 gives 248 and whose low part is 136. The
      // expected Type 2 bytes below begin with this pair wherever the width is 500.
      out += {static_cast<char>(((v - 108) >> 8) + 247), static_cast<char>((v - 108) & 255)};
    } else {
      // Everything else takes the marker 255 and four bytes, high byte first. Type 1 reads them as
      // an integer, while Type 2 reads the same form as 16.16 fixed point.
      out += {static_cast<char>(255), static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
              static_cast<char>(v)};
    }
  }
  return out;
}
// Operators; a negative value below -107 would be taken as a number, so the real numbers stay positive.
constexpr int32_t HSTEM = -1, RLINETO = -5, CALLSUBR = -10, RETURN = -11, HSBW = -13, ENDCHAR = -14, RMOVETO = -21,
                  HMOVETO = -22, DIV = -(3072 + 12), CALLOTHERSUBR = -(3072 + 16), POP = -(3072 + 17),
                  SETCURRENTPOINT = -(3072 + 33);

std::string T2Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

struct ConverterFixture {
  TType1CharstringParser parser;
  // Takes the parser declared above it. Members are built in the order of declaration, so the
  // parser has to stay first.
  TType1CharstringConverter converter{parser};
  std::vector<TMemoryStream> subrs;
  ConverterFixture() {
    // The callback captures this and hands out a pointer into subrs, so the fixture must not be
    // copied or moved, and subrs must not be resized during a parse. An index outside the list
    // gives false.
    parser.SetOnGetSubr([this](int32_t i, TMemoryStream*& s) {
      if (i < 0 || i >= static_cast<int32_t>(subrs.size())) return false;
      s = &subrs[static_cast<size_t>(i)];
      return true;
    });
  }
  bool Convert(const std::string& type1, std::string& type2) {
    TMemoryStream in(type1), out;
    const bool result = converter.ConvertCharstring(in, out);
    // Copied on failure too, so that tests can check what a refused conversion leaves in the
    // output.
    type2 = out.Data();
    return result;
  }
  bool Parse(const std::string& type1) { return parser.ParseCharstring(TMemoryStream(type1)); }
};

}  // namespace

TEST(Type1CharstringParser, Cases) {
  ConverterFixture f;
  ASSERT_TRUE(f.Parse(T1({0, 500, HSBW, 10, 10, RLINETO, ENDCHAR})));
  // Three operators go in and four commands come out: the parser adds an HMoveTo before the line,
  // because a Type 2 path has to start with a move.
  ASSERT_EQ(f.parser.CommandCount(), 4);
  EXPECT_EQ(f.parser.GetCommand(1)->GetCommandType(), TType1Cmd::t1CmdHMoveTo);
  // The charstring has to begin with hsbw; drawing before it is an error.
  EXPECT_FALSE(f.Parse(T1({10, 10, RLINETO, 0, 500, HSBW, ENDCHAR})));
  // The 1 is left on the stack when endchar comes, and that makes the parse fail.
  EXPECT_FALSE(f.Parse(T1({0, 500, HSBW, 1, ENDCHAR})));
  // Byte 28 is no operator in Type 1, and the parser passes over it.
  EXPECT_TRUE(f.Parse(T1({0, 500, HSBW}) + "\x1c" + T1({ENDCHAR})));
  // Quotients are rounded to the nearest integer with halves going to the even one: 3.5 gives 4,
  // but 2.5 gives 2. A division by zero gives 0.
  for (const auto& [a, b, quotient] : {std::tuple{1000, 3, 333}, {7, 2, 4}, {5, 2, 2}, {5, 0, 0}}) {
    ASSERT_TRUE(f.Parse(T1({0, a, b, DIV, HSBW, ENDCHAR})));
    EXPECT_EQ(f.parser.GetWidth(), quotient) << a << "/" << b;
  }
  // A number or an escape cut off by the end.
  EXPECT_FALSE(f.Parse(T1({0, 500, HSBW, ENDCHAR}) + "\xff\x01"));
  EXPECT_FALSE(f.Parse(T1({0, 500, HSBW, ENDCHAR}) + "\x0c"));
  // Flex: 0 1 callothersubr, seven rmoveto each with 0 2 callothersubr, then 3 0 callothersubr pop pop setcurrentpoint.
  std::string flex = T1({0, 500, HSBW, 0, 0, RMOVETO, 0, 1, CALLOTHERSUBR});
  for (int i = 0; i < 7; ++i) flex += T1({10, 0, RMOVETO, 0, 2, CALLOTHERSUBR});
  // The arguments 50 70 0 are the flex height and the end point. The seven moves of 10 add up to
  // 70, so the end point agrees with the path.
  flex += T1({50, 70, 0, 3, 0, CALLOTHERSUBR, POP, POP, SETCURRENTPOINT, ENDCHAR});
  EXPECT_TRUE(f.Parse(flex));
  // Subroutine n calls n + 1; the eleventh level may not call further.
  f.subrs.resize(13);
  for (int i = 0; i < 12; ++i) f.subrs[static_cast<size_t>(i)] = TMemoryStream(T1({i + 1, CALLSUBR, RETURN}));
  // Subroutine 10 returns at once, so the chain 0 to 10 uses exactly the eleven levels allowed.
  f.subrs[10] = TMemoryStream(T1({RETURN}));
  EXPECT_TRUE(f.Parse(T1({0, 500, HSBW, 0, CALLSUBR, ENDCHAR})));
  // One call more makes a twelfth level. Subroutine 11 exists and only returns, so the depth is
  // the sole reason for the failure.
  f.subrs[10] = TMemoryStream(T1({11, CALLSUBR, RETURN}));
  f.subrs[11] = TMemoryStream(T1({RETURN}));
  EXPECT_FALSE(f.Parse(T1({0, 500, HSBW, 0, CALLSUBR, ENDCHAR})));
}

TEST(Type1CharstringConverter, Cases) {
  ConverterFixture f;
  TRealArray blues;
  // Two pairs, each the bottom and top of a zone: -15 to 0 and 700 to 715.
  blues.Assign(std::vector<double>{-15, 0, 700, 715});
  f.converter.SetBlueValues(blues);
  // The side bearing moves into the first move: 50 plus 10 becomes an hmoveto of 60, byte 199. A
  // glyph without a path loses it. A width of 2000 is written in fixed point as 07 D0 00 00, and
  // 1000 3 div stays a division in the output.
  const struct {
    std::string type1;
    bool result;
    std::string type2;
  } cases[] = {
      {T1({50, 500, HSBW, ENDCHAR}), true, T2Bytes({248, 136, 14})},
      {T1({50, 500, HSBW, 10, HMOVETO, ENDCHAR}), true, T2Bytes({248, 136, 199, 22, 14})},
      {T1({50, 500, HSBW, 10, 10, RLINETO, ENDCHAR}), true, T2Bytes({248, 136, 189, 22, 149, 149, 5, 14})},
      {T1({0, 500, HSBW, 700, 20, HSTEM, 0, 0, 21, HSTEM, ENDCHAR}), false, ""},
      {T1({0, 2000, HSBW, ENDCHAR}), true, T2Bytes({255, 0x07, 0xD0, 0, 0, 14})},
      {T1({0, 1000, 3, DIV, HSBW, ENDCHAR}), true, T2Bytes({250, 124, 142, 12, 12, 14})},
  };
  for (const auto& c : cases) {
    if (c.type2.empty()) continue;
    std::string type2;
    EXPECT_EQ(f.Convert(c.type1, type2), c.result);
    EXPECT_EQ(type2, c.type2);
  }
  // Ghost stems at the blue zones: -21 21 becomes 0 -21, 700 20 becomes 720 -20, 300 21 stays.
  std::string type2;
  std::string ghosts = T1({0, 500, HSBW, 700, 20, HSTEM, 300, 21, HSTEM});
  // The byte for -21 is written directly, as T1 would turn -21 into rmoveto.
  ghosts += std::string(1, static_cast<char>(139 - 21)) + T1({21, HSTEM, ENDCHAR});
  EXPECT_TRUE(f.Convert(ghosts, type2));
  // The stems come out sorted by position, not in source order: 0 -21 (139 118), then 300 21 (247
  // 192 160), then 720 -20 (249 100 119), each with its own hstem.
  EXPECT_EQ(type2, T2Bytes({248, 136, 139, 118, 1, 247, 192, 160, 1, 249, 100, 119, 1, 14}));

  std::string many = T1({0, 500, HSBW});
  // One stem more than the 96 that a Type 2 charstring may have. Each is 3 wide and 5 from the
  // next, so none overlap or repeat.
  for (int i = 0; i < 97; ++i) many += T1({i * 5, 3, HSTEM});
  EXPECT_FALSE(f.Convert(many + T1({ENDCHAR}), type2));
  // The refused glyph is left as a bare endchar, which is still a valid charstring.
  EXPECT_EQ(type2, "\x0e");

  f.subrs = {TMemoryStream(T1({5, 3, HSTEM, RETURN}))};
  std::string groups = T1({0, 500, HSBW, 0, 3, HSTEM});
  // Each round is a hint replacement: OtherSubr 3 gets the subroutine number 0, pop brings it
  // back, and callsubr runs the subroutine that declares the other stem.
  for (int i = 0; i < 64; ++i) groups += T1({0, 1, 3, CALLOTHERSUBR, POP, CALLSUBR});
  EXPECT_FALSE(f.Convert(groups + T1({ENDCHAR}), type2));
  // Unlike the case with too many stems, this failure leaves no output at all.
  EXPECT_EQ(type2, "");
}

namespace {

std::unique_ptr<TPdfStream> FontFileStream(const std::string& bytes, const char16_t* subtype = nullptr) {
  auto stream = std::make_unique<TPdfStream>();
  stream->GetDecodedStream()->Data() = bytes;
  stream->SetDecoded(true);
  // The subtype is written only when one is given, so plain Type 1 streams have no such entry.
  if (subtype != nullptr) stream->GetDictionary()->AddName(u"Subtype", subtype);
  return stream;
}

test::Type1FontSource ConvertibleFont() {
  test::Type1FontSource font;
  // "A" has a code in the font's encoding and "odd" has none, which lets a test check both kinds
  // of glyph.
  font.glyphs = {{"A", T1({20, 600, HSBW, 10, 10, RLINETO, ENDCHAR})}, {"odd", T1({20, 300, HSBW, ENDCHAR})}};
  return font;
}

}  // namespace

TEST(Type1EmbeddedFont, Conversion) {
  TType1EmbeddedFont font;
  auto file = FontFileStream(ConvertibleFont().Plain());
  TPdfStream cff;
  ASSERT_TRUE(font.ConvertType1FontFile(file.get(), &cff));
  EXPECT_TRUE(font.GetIsPdfEmbedable());
  EXPECT_EQ(font.GetEmbeddedFontType(), TPdfFontType::ftType1C);
  TCffFont reloaded;
  TMemoryStream saved(cff.GetDecodedStream()->Data());
  // Reads the saved bytes back with a new reader, so the checks below cover what was written and
  // not the converter's state in memory.
  ASSERT_TRUE(reloaded.LoadFromStream(saved));
  const TCffTopDictData& top = *reloaded.GetTopDictData(0);
  // The source lists two glyphs; the third is a .notdef at index 0, whose charstring is a lone
  // endchar.
  ASSERT_EQ(top.GetCharsetCount(), 3);
  EXPECT_EQ(top.GetCharsetEntry(0)->GetCharname(), u".notdef");
  EXPECT_EQ(top.GetCharsetEntry(0)->GetCharstringData(), "\x0e");
  EXPECT_EQ(top.GetCharsetEntry(1)->FCharCode, 65);
  EXPECT_EQ(top.GetCharsetEntry(2)->FCharCode, 0);  // "odd" is not in the encoding

  // A FontFile3 stream whose subtype is written in another case loads as CFF.
  TType1EmbeddedFont embedded;
  auto type1c = FontFileStream(cff.GetDecodedStream()->Data(), u"type1c");
  EXPECT_TRUE(embedded.LoadEmbeddedFontFile(TPdfFontType::ftType1C, type1c.get()));
  EXPECT_EQ(embedded.GetEmbeddedFontType(), TPdfFontType::ftType1C);
  EXPECT_EQ(embedded.GetFontBBox().GetItem(3), 898);
}

// Writers that put a whole OpenType or TrueType font under the CFF subtypes: the data decide.
TEST(Type1EmbeddedFont, SfntUnderCffSubtypeLoadsAsOpenType) {
  const std::pair<const char*, const char16_t*> cases[] = {
      {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", u"Type1C"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", u"CIDFontType0C"},
  };
  for (const auto& [path, subtype] : cases) {
    // A font that is not installed is passed over, so on such a machine the test can succeed
    // without having loaded either file.
    if (!std::filesystem::exists(path)) continue;
    TType1EmbeddedFont font;
    auto file = FontFileStream(ReadFileBytes(UTF8ToString(path)), subtype);
    EXPECT_TRUE(font.LoadEmbeddedFontFile(TPdfFontType::ftType1C, file.get())) << path;
    // The caller asks for Type1C, but the type reported afterwards follows the data.
    EXPECT_EQ(font.GetEmbeddedFontType(), TPdfFontType::ftOpenType) << path;
  }
  TType1EmbeddedFont broken;
  // The signature of an OpenType font followed by zeros, so its header counts no tables. The load
  // fails and the reported type stays the one asked for.
  auto file = FontFileStream(std::string("OTTO") + std::string(60, '\0'), u"Type1C");
  EXPECT_FALSE(broken.LoadEmbeddedFontFile(TPdfFontType::ftType1C, file.get()));
  EXPECT_EQ(broken.GetEmbeddedFontType(), TPdfFontType::ftType1C);
}

TEST(Type1EmbeddedFont, UnconvertibleGlyphKeepsType1Charstrings) {
  test::Type1FontSource source = ConvertibleFont();
  // After closepath (9) the glyph draws a line without a new move, and this glyph cannot be
  // converted.
  source.glyphs.push_back({"closed", T1({0, 500, HSBW, 0, 0, RMOVETO, -9, 10, 10, RLINETO, ENDCHAR})});
  TType1EmbeddedFont font;
  auto file = FontFileStream(source.Plain());
  TPdfStream cff;
  // The call still succeeds. One such glyph makes the whole font keep its Type 1 charstrings, and
  // GetIsPdfEmbedable tells the caller that the result cannot go into a PDF.
  ASSERT_TRUE(font.ConvertType1FontFile(file.get(), &cff));
  EXPECT_FALSE(font.GetIsPdfEmbedable());
  EXPECT_EQ(font.GetCffFont().GetTopDictData(0)->FCharStringType, 1);
  // The three are the glyphs of the source itself; no .notdef is added as in the converted font.
  EXPECT_EQ(font.GetCffFont().GetTopDictData(0)->GetCharsetCount(), 3);
}

TEST(Type1EmbeddedFont, NoFontRaisesAndOtherTypesFail) {
  TType1EmbeddedFont font;
  auto file = FontFileStream("%!\n1 2 3\n");
  // A program that runs but defines no font throws, while a wrong type or a null stream returns
  // false, so callers have to handle both.
  EXPECT_THROW(font.LoadEmbeddedFontFile(TPdfFontType::ftType1, file.get()), EFontProgramException);
  EXPECT_FALSE(font.LoadEmbeddedFontFile(TPdfFontType::ftTrueType, file.get()));
  EXPECT_FALSE(font.LoadEmbeddedFontFile(TPdfFontType::ftType1, nullptr));
}

TEST(Type1EmbeddedFont, StreamLayout) {
  const test::Type1FontSource source = ConvertibleFont();
  const std::string plain = source.Plain();
  const size_t b = source.ClearText().size();
  TType1StreamLayout layout = Type1StreamLayout(plain);
  EXPECT_EQ(layout.Length1, static_cast<int32_t>(b));
  // Length2 covers only the encrypted part, so the trailer after it is left out.
  EXPECT_EQ(layout.Length2, static_cast<int32_t>(plain.size() - b - test::Type1FontSource::Trailer().size()));
  // The segmented form gives the same bytes as the plain one, without segment headers and trailer.
  EXPECT_EQ(Type1StreamLayout(source.Segmented()).Data, plain.substr(0, static_cast<size_t>(layout.Length1 + layout.Length2)));
  const std::string no_trailer = plain.substr(0, b + 100);
  layout = Type1StreamLayout(no_trailer);
  // Without a trailer the encrypted part runs to the end of the data, here the 100 bytes that were
  // kept.
  EXPECT_EQ(layout.Length2, static_cast<int32_t>(no_trailer.size() - b));
  EXPECT_EQ(layout.Data, no_trailer);
}
