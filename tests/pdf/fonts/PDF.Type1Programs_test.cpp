// The built-in encoding of a Type 1 program, read from its clear text or by running it.
#include <gtest/gtest.h>

#include "../../fonts/Type1TestSupport.h"
#include "fonts/Font.Type1Program.h"
#include "pdf/fonts/PDF.Type1Programs.h"

namespace vl {
namespace {

// The names the whole program defines, ".notdef" left empty.
TStringArray EncodingOfRunProgram(const std::string& AProgram) {
  TType1FontProgram program;
  TMemoryStream data{AProgram};
  EXPECT_TRUE(IsType1FontProgram(program, data));
  EXPECT_EQ(program.FEncondingType, TType1EncodingType::type1Encoding_EncodingArray);
  TStringArray names(256);
  for (int32_t code = 0; code < 256; ++code)
    if (program.FEncoding.GetItem(code) != u".notdef") names.SetItem(code, program.FEncoding.GetItem(code));
  return names;
}

TEST(Type1Programs, EncodingAsTheWholeProgramDefinesIt) {
  const char* encodings[] = {
      "/Encoding StandardEncoding def\n",
      ("/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\ndup 65 /A put\ndup 66/B put\ndup 65 /Alpha put\n"
       "readonly def\n"),
      "/Encoding 256 array dup 32 /space put def\n",
      // Read by running: the array is filled after its definition.
      "/Encoding 256 array def Encoding 65 /A put\n",
      "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n65 1 67 {1 index exch /A put} for readonly def\n",
  };
  for (const char* encoding : encodings) {
    test::Type1FontSource source;
    source.encoding = encoding;
    source.font_info = "/FontInfo 1 dict dup begin /Notice (not /Encoding \\) here) def end readonly def\n";
    for (const std::string& program : {source.Plain(), source.Hex()}) {
      TStringArray read;
      ASSERT_TRUE(Type1FontProgramEncoding(program, read)) << encoding;
      const TStringArray run = EncodingOfRunProgram(program);
      for (int32_t code = 0; code < 256; ++code) EXPECT_EQ(read.GetItem(code), run.GetItem(code)) << encoding << code;
    }
  }
}

TEST(Type1Programs, EncodingOfProgramsThatDefineNoFont) {
  test::Type1FontSource source;
  source.encoding = "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\ndup 65 /A put\nreadonly def\n";
  // The clear text still names the glyphs when the encrypted part is cut short.
  const std::string cut = source.ClearText() + "\x01\x02\x03";
  TStringArray names;
  ASSERT_TRUE(Type1FontProgramEncoding(cut, names));
  EXPECT_EQ(names.GetItem(65), u"A");
  EXPECT_EQ(names.GetItem(66), u"");
  // Without eexec the program runs; this one stops before it defines a font.
  EXPECT_FALSE(Type1FontProgramEncoding("%!PS-AdobeFont-1.0: T\n/Encoding StandardEncoding def\n", names));
}

}  // namespace
}  // namespace vl
