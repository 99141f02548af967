/*
 * Checks how PDF bytes become tokens, then objects, then indirect objects found by number. The
 * token tests turn each result into a short text and run the same input through three kinds of
 * stream, which must agree. The object tests cover damaged dictionaries, wrong or cyclic stream
 * lengths, nesting limits and string decryption. For references, a small object manager reads
 * further objects from the same bytes by starting a new tokenizer, so parsing and resolving call
 * each other. The last tests run over a corpus of files, one of them comparing stream data with
 * qpdf.
 */
#include "pdf/core/PDF.Tokenizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "PdfFixtures.h"
#include "TestObjectManager.h"
#include "TestSupport.h"
#include "platform/BufferedStream.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectStream.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/PDF.XRef.h"
#include "platform/KV_Classes.h"
#include "PassThroughSecurityHandler.h"

namespace vl {
namespace {

using test::Utf8;

// A short, readable description of one token or object.
std::string Describe(TPdfObjectType kind, TPdfBaseObject* object) {
  // The tokenizer returns no object for closers and for "endobj"; the kind is then the only way to
  // tell them apart, with otString standing for "endobj".
  if (!object) return kind == TPdfObjectType::otString ? "endobj" : "close";
  switch (object->GetObjectType()) {
    case TPdfObjectType::otNull:
      return "null";
    case TPdfObjectType::otBoolean:
      return static_cast<TPdfBoolean*>(object)->GetValue() ? "bool:true" : "bool:false";
    case TPdfObjectType::otNumber: {
      auto* number = static_cast<TPdfNumber*>(object);
      if (number->GetIsInteger()) return "int:" + std::to_string(number->GetAsInteger());
      char buf[32];
      // %g keeps six significant digits, so 12345678901234567.5 reads as "real:1.23457e+16" in the
      // expected texts.
      std::snprintf(buf, sizeof buf, "real:%g", number->GetAsSingle());
      return buf;
    }
    case TPdfObjectType::otString:
      // A string object reported under another kind comes out as "?:", so a mismatch between the
      // kind and the object fails the comparison.
      return (kind == TPdfObjectType::otString ? "str:" : "?:") +
             static_cast<TPdfString*>(object)->GetTextAsByteString();
    case TPdfObjectType::otName:
      return "name:" + Utf8(static_cast<TPdfName*>(object)->GetName());
    case TPdfObjectType::otReference:
      return "ref:" + std::to_string(object->GetObjectID()) + "/" + std::to_string(object->GetGenerationID());
    case TPdfObjectType::otArray:
      return "[";
    case TPdfObjectType::otDictionary:
      return "<<";
    case TPdfObjectType::otStream:
      return "stream";
    default:
      return "?";
  }
}

// Reads through to another stream without being a memory stream, as a file does.
class TForwardingStream : public TStream {
 public:
  // Keeps a reference only, so the inner stream must outlive this one. Both share one position.
  explicit TForwardingStream(TStream& inner) : inner_(inner) {}
  int64_t Read(void* buffer, int64_t count) override { return inner_.Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override { return inner_.Write(buffer, count); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return inner_.Seek(offset, origin); }
  void SetSize(int64_t size) override { inner_.SetSize(size); }

 private:
  TStream& inner_;
};

// The values serve as indexes into the array in TSources::Get, so the two orders must match.
enum class TSource { Memory, Forwarding, Buffered };

// The data in memory, behind a stream that only forwards to it, as a file is read, and behind a
// buffer so small that tokens cross its windows (the size takes effect with the stream set after it).
class TSources {
 public:
  // Members are built in the order of their declaration: memory_ before the stream that forwards
  // to it, and none_ before buffered_, which starts on that empty stream until the small buffer
  // size is set.
  explicit TSources(const std::string& data) : memory_(data), forwarding_(memory_), buffered_(&none_, false) {
    buffered_.SetBufferSize(80);
    buffered_.SetStream(&memory_);
  }
  TStream* Get(TSource source) {
    TStream* const streams[] = {&memory_, &forwarding_, &buffered_};
    return streams[static_cast<int>(source)];
  }

 private:
  TMemoryStream memory_;
  TForwardingStream forwarding_;
  TMemoryStream none_;
  TBufferedStream buffered_;
};

// Every token of the data, joined by "|"; "EOD" marks a token cut off by the end of the data.
std::string Tokens(const std::string& data, int* damaged = nullptr, int32_t minorVersion = 2,
                   TSource source = TSource::Memory) {
  TSources sources(data);
  TPdfTokenizer tokenizer(sources.Get(source));
  tokenizer.SetMinorPdfVersion(minorVersion);
  // Counts just the reports with the repaired flag set, and does nothing when the caller passed no
  // counter.
  tokenizer.SetOnObjectDamaged([damaged](TObject*, bool repaired) {
    if (damaged && repaired) ++*damaged;
  });
  std::string out;
  for (;;) {
    TPdfObjectType kind;
    bool endOfData = false;
    std::unique_ptr<TPdfBaseObject> object = tokenizer.InternalGetNextObject(kind, endOfData, 0, 0, false);
    // The end flag without an object means that nothing was left to read. With an object it marks
    // a token that was cut off, as "(open" gives "str:open|EOD", while a complete last token such
    // as "7" comes without the flag.
    if (endOfData && !object) break;
    if (!out.empty()) out += "|";
    out += Describe(kind, object.get());
    if (endOfData) {
      out += "|EOD";
      break;
    }
  }
  return out;
}

struct TokenCase {
  const char* input;
  const char* expected;
};

TEST(PdfTokenizer, TokensOfTheLexicalRules) {
  // A reference needs look-ahead: "12 0 R" is one token, but in "12 0R " the look-ahead fails and
  // the numbers must be delivered again one by one. An odd last hexadecimal digit is filled up
  // with 0, so "<4>" is the byte 40 hex, and the octal escape \101 is 65, the letter A. Inputs
  // that end in an ordinary word carry a trailing space, because such a word cut off by the end of
  // the data raises an error.
  const TokenCase cases[] = {
      // references and their look-ahead
      {"12 0 R", "ref:12/0"},
      {"12 0 r", "ref:12/0"},
      {"12\n\r 7 \r\nR", "ref:12/7"},
      {"12 0R ", "int:12|int:0|str:R"},
      {"12 R ", "int:12|str:R"},
      {"-1 0 R ", "int:-1|int:0|str:R"},
      {"1 \t0 R ", "int:1|int:0|str:R"},
      {"[12] 0 R ", "[|int:12|close|int:0|str:R"},
      {"5 0 obj ", "int:5|int:0|str:obj"},
      {"12 0", "int:12|int:0"},
      {"3 99999999999 R", "ref:3/0"},
      {"3 0.5 R", "ref:3/5"},
      {"12 0 ", "int:12|int:0"},
      // numbers
      {"3.5 -.5 .25", "real:3.5|real:-0.5|real:0.25"},
      {"--5 1.2.3", "int:0|real:0"},
      {"+5 ", "str:+5"},
      {"7", "int:7"},
      {"1/A", "int:1|name:A"},
      {"2147483647 -2147483647", "int:2147483647|int:-2147483647"},
      // names
      {"/A#20B", "name:A B"},
      {"/A#2", "name:A"},
      {"/A#zzB", "name:A"},
      {"/A\fX", "name:A\fX"},
      {"/A/B(c)/D%x\n", "name:A|name:B|str:c|name:D"},
      {"/ 1", "name:|int:1"},
      // literal strings
      {"(a(b)c)", "str:a(b)c"},
      {"(a\\\\)", "str:a\\"},
      {"(a\\(b)", "str:a(b"},
      {"(x\\101y\\n)", "str:xAy\n"},
      {"(a\\\\\r\nb)", "str:a\\\nb"},
      {"(open", "str:open|EOD"},
      // hexadecimal strings
      {"<4>", "str:\x40"},
      {"<>", "str:"},
      {"<z1>", "str:\x01"},
      {"<41 42\n43>", "str:ABC"},
      {"< 4142>", "str:AB"},
      // keywords, booleans, null, closers
      {"TRUE False ", "bool:true|bool:false"},
      {"nullx ", "null|str:x"},
      {"endobj", "endobj"},
      {"[ ] >> <<", "[|close|close|<<"},
      {"{ } ) ", "str:{|str:}|str:)"},
      {"% comment\n42 % more\r43", "int:42|int:43"},
      {"true", "bool:true"},
  };
  // The expected text is the same for all three sources, so a difference points to the reading of
  // the stream and not to the lexical rules.
  for (const TokenCase& c : cases) {
    EXPECT_EQ(Tokens(c.input), c.expected) << "input: " << c.input;
    EXPECT_EQ(Tokens(c.input, nullptr, 2, TSource::Forwarding), c.expected) << "not in memory: " << c.input;
    EXPECT_EQ(Tokens(c.input, nullptr, 2, TSource::Buffered), c.expected) << "buffered: " << c.input;
  }
  // White space, digits and names longer than one look-ahead read of a stream not in memory.
  const std::string spaces(100, ' ');
  // The runs of 100 spaces and 150 letters are longer than the 80-byte buffer. Seventy ones exceed
  // the integer range and are clamped, while seventy zeros before a 4 are leading zeros and still
  // give generation 4.
  std::vector<std::pair<std::string, std::string>> spread = {
      {"12" + spaces + "0" + spaces + "R", "ref:12/0"},
      {"12 0 R" + spaces, "ref:12/0"},
      {"/Name" + spaces + "/B", "name:Name|name:B"},
      {"12 " + spaces + "0" + spaces + "x ", "int:12|int:0|str:x"},
      {"7" + spaces, "int:7"},
      {std::string(70, '1') + " ", "int:2147483647"},
      {"3 " + std::string(70, '0') + "4 R", "ref:3/4"},
      {"/" + std::string(150, 'N') + " 1", "name:" + std::string(150, 'N') + "|int:1"},
      {"/" + std::string(150, 'N'), "name:" + std::string(150, 'N')},
  };
  // Tokens in the middle of windows, on their edges and across them.
  std::string tokens, described;
  // One piece is 21 bytes long, so eight make 168 bytes, more than two buffers of 80. As 80 is no
  // multiple of 21, the window edges meet different places of the piece.
  for (int i = 0; i < 8; ++i) {
    tokens += "/Key 12 0 R 7 (x)% c\n";
    described += std::string(i ? "|" : "") + "name:Key|ref:12/0|int:7|str:x";
  }
  spread.emplace_back(tokens, described);
  for (const auto& [input, expected] : spread) {
    EXPECT_EQ(Tokens(input), expected) << "input: " << input;
    EXPECT_EQ(Tokens(input, nullptr, 2, TSource::Forwarding), expected) << "not in memory: " << input;
    EXPECT_EQ(Tokens(input, nullptr, 2, TSource::Buffered), expected) << "buffered: " << input;
  }
  // A hexadecimal string may hold all six white-space characters.
  EXPECT_EQ(Tokens(std::string("<\t41\f42\0" "43\r\n44 >", 16)), "str:ABCD");
}

TEST(PdfTokenizer, OutOfRangeNumbersAreClampedAndReported) {
  // The clamped range is symmetric: -2147483648 would fit into 32 bits but becomes -2147483647 and
  // is reported. A real number with 22 digits before the point is not clamped but becomes the
  // integer 0.
  const TokenCase cases[] = {
      {"4294967296", "int:2147483647"},
      {"-2147483648", "int:-2147483647"},
      {"99999999999999999999999", "int:2147483647"},
      {"1234567890123456789012.5", "int:0"},
  };
  for (const TokenCase& c : cases) {
    int damaged = 0;
    EXPECT_EQ(Tokens(c.input, &damaged), c.expected) << c.input;
    // One report per number, neither none nor one for each surplus digit.
    EXPECT_EQ(damaged, 1) << c.input;
  }
  int damaged = 0;
  // Here nothing is reported: 4294965460 is clamped to the same limit as the values above, but
  // silently, and 17 digits before the point still make a real number.
  EXPECT_EQ(Tokens("3.14 2147483647 4294965460 12345678901234567.5", &damaged),
            "real:3.14|int:2147483647|int:2147483647|real:1.23457e+16");
  EXPECT_EQ(damaged, 0);
}

TEST(PdfTokenizer, NameEscapesStayForVersionOnePointOne) {
  // Version 1.1 has no "#" escapes in names, so the four characters after the A stay as they are;
  // with the default of 2 the same input gives "A B".
  EXPECT_EQ(Tokens("/A#20B", nullptr, 1), "name:A#20B");
}

TEST(PdfTokenizer, SyntaxErrorsRaiseTheParserError) {
  // The whole message is compared, including its line break. For "<4G>" it names the offending G
  // and lists what had been read before it, "<4".
  const TokenCase cases[] = {
      {"<4G>", "Ungültiges Zeichen im hexadizimal kodierten String oder Stream: \"G\" (x47h)\r\nStackwerte: <4"},
      {"<41", "Unerwartetes Dateiende"},
      {"<", "Unerwartetes Dateiende"},
      {"abc", "Unerwartetes Dateiende"},
  };
  for (const TokenCase& c : cases) {
    try {
      Tokens(c.input);
      // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
      ADD_FAILURE() << "no error for " << c.input;
    } catch (const EParserError& e) {
      EXPECT_EQ(Utf8(e.Message()), c.expected) << c.input;
    }
  }
}

// The data has to begin right after the line end, whether that is LF, CR LF or a lone CR. Blanks
// or stray characters between the keyword and the line end are skipped too.
TEST(PdfTokenizer, StreamKeywordConsumesItsLineEnd) {
  const std::pair<const char*, char> cases[] = {
      {"stream\nD", 'D'}, {"stream\r\nD", 'D'}, {"stream\rD", 'D'}, {"stream \r\nD", 'D'}, {"stream  x\nD", 'D'}};
  for (const auto& [input, next] : cases) {
    TMemoryStream stream{std::string(input)};
    TPdfTokenizer tokenizer(&stream);
    TPdfObjectType kind;
    bool endOfData;
    auto object = tokenizer.InternalGetNextObject(kind, endOfData, 0, 0, false);
    ASSERT_EQ(kind, TPdfObjectType::otStream) << input;
    char byte = 0;
    // Reads from the stream itself, not through the tokenizer, so any look-ahead must have been
    // given back by then.
    stream.Read(&byte, 1);
    EXPECT_EQ(byte, next) << input;
  }
}

// ---------------------------------------------------------------- objects

std::unique_ptr<TPdfBaseObject> Parse(const std::string& data, TLoadContext context = TLoadContext::lcNormal,
                                      TSource source = TSource::Memory) {
  // The sources are gone when the function returns, so the object must hold its own copy of
  // everything, stream data included.
  TSources sources(data);
  TPdfTokenizer tokenizer(sources.Get(source));
  // The object is read as number 1, generation 0, which makes "1 0 R" inside the data a reference
  // to itself.
  return tokenizer.LoadCurrentObject(1, 0, context);
}

TPdfDictionary& AsDictionary(const std::unique_ptr<TPdfBaseObject>& object) {
  // An ASSERT macro returns without a value and cannot be used in a function that returns a
  // reference, so the check only records the failure. Callers pass an object they expect to be a
  // dictionary.
  EXPECT_TRUE(object && object->GetObjectType() == TPdfObjectType::otDictionary);
  return static_cast<TPdfDictionary&>(*object);
}

TEST(PdfObjectParser, ArraysEndAfterDictionariesTheyCannotFollow) {
  auto array = Parse("[1 2 <</A 1>> 3]");
  ASSERT_EQ(array->GetObjectType(), TPdfObjectType::otArray);
  EXPECT_EQ(static_cast<TPdfArray&>(*array).GetCount(), 4);
  array = Parse("[<<>> 1]");
  EXPECT_EQ(static_cast<TPdfArray&>(*array).GetCount(), 2);
  // The inner array, the string, the name and the reference count as one element each, so "3 0 R"
  // must not add three.
  array = Parse("[[1 2] (x) /N 3 0 R]");
  EXPECT_EQ(static_cast<TPdfArray&>(*array).GetCount(), 4);
  array = Parse("[<</A 1 5 /B 2>> 7]");  // an irregular dictionary ends the array too
  EXPECT_EQ(static_cast<TPdfArray&>(*array).GetCount(), 1);
}

TEST(PdfObjectParser, DictionariesEndAtJunkButNestedOnesReadOn) {
  TMemoryStream stream(std::string("<</A 1 5 /B 2>>"));
  TPdfTokenizer tokenizer(&stream);
  auto object = tokenizer.LoadCurrentObject();
  TPdfDictionary& flat = AsDictionary(object);
  // The 5 stands where a key should be and ends a dictionary at the top level, so /B is not read.
  // In the nested case below the same 5 is passed over.
  EXPECT_EQ(flat.GetCount(), 1);
  EXPECT_TRUE(flat.ContainsKey(u"A"));

  auto nested = Parse("<</Sub <</A 1 5 /B 2>> /C 3>>");
  TPdfDictionary& outer = AsDictionary(nested);
  EXPECT_TRUE(outer.ContainsKey(u"C"));
  TPdfDictionary* sub = outer.LookupDictionary(u"Sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->ContainsKey(u"A"));
  EXPECT_TRUE(sub->ContainsKey(u"B"));

  // The words "def" stand where keys should be. Unlike a stray number they do not end the
  // dictionary, so both entries survive.
  auto postScript = Parse("<</A 1 def /B (x) def >>");
  EXPECT_EQ(AsDictionary(postScript).GetCount(), 2);

  // A stray word is passed over at the top level too; an unclosed dictionary still ends at "obj".
  auto font = Parse("<</Type/Font Arial /Subtype/Type0 /ToUnicode 9 0 R>>");
  EXPECT_EQ(AsDictionary(font).GetCount(), 3);
  TMemoryStream unclosed(std::string("<</A 1 endobj 5 0 obj <</B 2>>"));
  TPdfTokenizer unclosedTokenizer(&unclosed);
  auto first = unclosedTokenizer.LoadCurrentObject();
  // The first dictionary is never closed and must stop at the header of object 5; otherwise it
  // would take over the /B of that object.
  EXPECT_FALSE(AsDictionary(first).ContainsKey(u"B"));

  auto closerAsValue = Parse("<</A >> /B 2>>");  // a ">>" in place of a value does not close
  EXPECT_TRUE(AsDictionary(closerAsValue).ContainsKey(u"B"));
}

TEST(PdfObjectParser, DataEndingInsideObjects) {
  // Neither dictionary is closed, yet both are kept with what was read so far.
  auto cut = Parse("<</Sub <</A 1");
  TPdfDictionary* sub = AsDictionary(cut).LookupDictionary(u"Sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->ContainsKey(u"A"));

  auto info = Parse("<</Producer (x) /Title (never closed");
  UnicodeString creator;
  // The data has no /Creator; the parser adds one with this text when the /Title string is never
  // closed. The open string under /Foo below raises an error instead.
  EXPECT_TRUE(AsDictionary(info).LookupUnicodeString(u"Creator", creator));
  EXPECT_EQ(creator, u"Syntax error");

  // The point where the data ends decides: "<</A 1" above is accepted, but the same text followed
  // by an open comment raises an error.
  const TokenCase errors[] = {
      {"<</Foo (never closed", "Nicht abgeschlossener String (\"Foo\")"},
      {"<</A 1 %", "Unerwartetes Dateiende"},
      {"[[1 (x", "Unerwartetes Dateiende"},
      {"[[1 %", "Unerwartetes Dateiende"},
  };
  for (const TokenCase& c : errors) {
    try {
      Parse(c.input);
      ADD_FAILURE() << "no error for " << c.input;
    } catch (const EParserError& e) {
      EXPECT_EQ(Utf8(e.Message()), c.expected) << c.input;
    }
  }
}

// The parser has to stop with its own error at some depth, since 100000 levels of recursion could
// exhaust the stack, which no handler can catch. A depth of 100 must still work.
TEST(PdfObjectParser, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  for (const std::string& opener : {std::string("["), std::string("<</A ")}) {
    std::string data;
    for (int i = 0; i < 100000; ++i) data += opener;
    EXPECT_THROW(Parse(data), EParserError) << opener;
  }
  std::string fine;
  for (int i = 0; i < 100; ++i) fine += "[";
  // The 100 arrays are never closed either, so this also shows that open arrays at the end of the
  // data are accepted.
  EXPECT_NE(Parse(fine), nullptr);
}

std::string StreamData(const std::unique_ptr<TPdfBaseObject>& object) {
  EXPECT_TRUE(object && object->GetObjectType() == TPdfObjectType::otStream);
  // The check above does not leave the function, so a wrong type has to be caught here before the
  // cast.
  if (!object || object->GetObjectType() != TPdfObjectType::otStream) return "<none>";
  return static_cast<TPdfStream&>(*object).GetPdfStream()->Data();
}

TEST(PdfObjectParser, StreamDataWithRightAndWrongLengths) {
  // A length counts when "endstream" follows it, with white space allowed between; otherwise the
  // end is searched for. Length 12 ends inside "endstream", so the search gives "HELLO" and must
  // not run on into object 2. The search drops a CR LF before "endstream" but keeps a lone LF:
  // length 99 gives "HELLO\n", while the correct length 5 gives "HELLO". When the data ends at
  // "endobj" instead, the LF before it is dropped.
  const TokenCase cases[] = {
      {"<</Length 5>>stream\r\nHELLO\r\nendstream", "HELLO"},
      {"<</Length 5>>stream\nHELLOendstream", "HELLO"},
      {"<</Length 3>>stream\r\nHELLO\r\nendstream", "HELLO"},
      {"<</Length 12>>stream\r\nHELLO\r\nendstream\r\nendobj\r\n2 0 obj<</Length 3>>stream\r\nABC\r\nendstream",
       "HELLO"},
      {"<</Length 8>>stream\r\nHELLO\r\nendstream", "HELLO"},
      {"<</Length 6>>stream\nHELLO\nendstream\nendobj\n", "HELLO\n"},
      {"<</Length 99>>stream\nHELLO\nendstream", "HELLO\n"},
      {"<<>>stream\nHELLO\nendstream", "HELLO\n"},
      {"<</Length /Bad>>stream\nHELLO\nendstream", "HELLO\n"},
      {"<<>>stream\r\nendstream", ""},
      {"<</Length 0>>stream\n\nendstream", ""},
      {"<</Length 0>>stream\r\n\r\nendstream", ""},
      {"<<>>stream\n\nendstream", "\n"},
      {"<</Length 0>>stream\nHELLO\nendstream", "HELLO\n"},
      {"<</Length 2>>stream \r\nAB\nendstream", "AB"},
      {"<</Length 5>>stream\nHELLO\n endstream", "HELLO"},
      {"<</Length 5>>stream\nHELLO\r\n\t endstream", "HELLO"},
      {"<<>>stream\nno end", "no end"},
      // without "endstream" the data ends with its object
      {"<<>>stream\nHELLO\nendobj\n2 0 obj<<>>stream\nX\nendstream", "HELLO"},
      {"<</Length 5>>stream\nHELLOendobj\n2 0 obj<<>>stream\nX\nendstream", "HELLO"},
      {"<</Length 1 0 R>>stream\nHELLO\nendstream", "HELLO\n"},  // its own number: not followed
  };
  for (const TokenCase& c : cases) {
    EXPECT_EQ(StreamData(Parse(c.input)), c.expected) << c.input;
    EXPECT_EQ(StreamData(Parse(c.input, TLoadContext::lcNormal, TSource::Buffered)), c.expected)
        << "buffered: " << c.input;
  }
  // Data longer than a window of the buffer.
  const std::string data(200, 'x');
  // The stated length is right here, so all 200 bytes must be gathered across several windows of
  // 80.
  const std::string object = "<</Length 200>>stream\n" + data + "\nendstream";
  EXPECT_EQ(StreamData(Parse(object, TLoadContext::lcNormal, TSource::Buffered)), data);
}

TEST(PdfObjectParser, StreamDataWithTheRightLengthKeepsEmbeddedKeywords) {
  // The text is 13 bytes long: x, LF, the nine letters of "endstream", LF and y. A search would
  // end at the inner keyword, so only the stated length can give the full data.
  const std::string inner = "x\nendstream\ny";
  auto object = Parse("<</Length 13>>stream\r\n" + inner + "\r\nendstream");
  EXPECT_EQ(StreamData(object), inner);
}

TEST(PdfObjectParser, PositionAfterAStreamIsAfterEndstream) {
  // The length of 3 is wrong on purpose: the position afterwards must follow the "endstream" that
  // was found, not the stated length.
  TMemoryStream stream(std::string("<</Length 3>>stream\r\nHELLO\r\nendstream\r\nendobj 42"));
  TPdfTokenizer tokenizer(&stream);
  auto object = tokenizer.LoadCurrentObject();
  EXPECT_EQ(StreamData(object), "HELLO");
  EXPECT_EQ(tokenizer.LoadCurrentObject(), nullptr);  // endobj
  auto number = tokenizer.LoadCurrentObject();
  ASSERT_TRUE(number && number->GetObjectType() == TPdfObjectType::otNumber);

  TMemoryStream unended(std::string("<<>>stream\nHELLO\nendobj 42"));
  TPdfTokenizer unendedTokenizer(&unended);
  EXPECT_EQ(StreamData(unendedTokenizer.LoadCurrentObject()), "HELLO");
  // Without "endstream" the data stops before "endobj", which is left unread and comes as the
  // next, empty result.
  EXPECT_EQ(unendedTokenizer.LoadCurrentObject(), nullptr);  // endobj
}

// A tokenizer kept over data in memory reads what the data holds when it reads, as an object
// stream's reader does after the data was decoded again.
TEST(PdfObjectParser, DataInMemoryIsReadAsItIsNow) {
  TMemoryStream stream(std::string("1"));
  TPdfTokenizer tokenizer(&stream);
  // Replaces the "1" before anything was read. The new text is longer, so a size or address
  // remembered when the tokenizer was built would no longer fit.
  stream.Data() = "[2 0 R]<</Length 4>>stream\nDATA\nendstream";
  stream.SetPosition(0);
  EXPECT_EQ(tokenizer.LoadCurrentObject()->GetAsString(), u"[2 0 R]");
  EXPECT_EQ(StreamData(tokenizer.LoadCurrentObject()), "DATA");
  stream.Data() = "7";
  stream.SetPosition(0);
  EXPECT_EQ(tokenizer.LoadCurrentObject()->GetAsString(), u"7");
  EXPECT_EQ(tokenizer.LoadCurrentObject(), nullptr);
}

TEST(PdfObjectParser, StreamTypesAndLoadContexts) {
  const std::string data = "<</Type/XRef/Length 2>>stream\nAB\nendstream";
  auto xref = Parse(data);
  // The class of the stream object is chosen by /Type: XRef here and ObjStm below each have their
  // own.
  ASSERT_NE(dynamic_cast<TPdfXRefStream*>(xref.get()), nullptr);
  EXPECT_EQ(static_cast<TPdfStream&>(*xref).GetDictionary()->GetType(), u"XRef");
  EXPECT_EQ(xref->GetObjectID(), 1);

  auto objStm = Parse("<</Type/ObjStm/N 0/Length 2>>stream\nAB\nendstream");
  EXPECT_NE(dynamic_cast<TPdfObjectStream*>(objStm.get()), nullptr);

  // In this context the same data gives the bare dictionary instead of a stream object.
  auto dictionaryOnly = Parse(data, TLoadContext::lcStreamDictionary);
  EXPECT_EQ(AsDictionary(dictionaryOnly).GetType(), u"XRef");

  TMemoryStream stream(data + " 9");
  TPdfTokenizer tokenizer(&stream);
  tokenizer.SetDisableStreamObjectLoading(true);
  EXPECT_EQ(tokenizer.LoadCurrentObject(), nullptr);
  // With stream loading disabled the keyword is not consumed: the position is at its first letter,
  // so a caller can go on from there.
  EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(data.find("stream")));
}


// ---------------------------------------------------------------- indirect objects

TEST(PdfObjectParser, IndirectObjectHeaderAtItsPositionOrFoundBySearch) {
  // The third and fourth cases limit the search: "5 0 obj" after other text on its line is not
  // taken, and number 12 must not match the end of "112". The fourth also has a lone CR as its
  // line end.
  struct Case {
    const char* data;
    int32_t number;
    const char* expected;  // the string object read, or "" when not found
  } cases[] = {
      {"4 0 obj\n(here)\nendobj", 4, "here"},
      {"%junk\n 4  0  obj (spaced) endobj", 4, "spaced"},
      {"x 5 0 obj (first) endobj\n5 0 obj (second) endobj", 5, "second"},
      {"%PDF-1.4\r112 0 obj (wrong) endobj\r12 0 obj (right) endobj\r", 12, "right"},
      {"1 0 obj (one) endobj", 2, ""},
  };
  for (const Case& c : cases) {
    TMemoryStream stream{std::string(c.data)};
    TPdfTokenizer tokenizer(&stream);
    bool valid = false;
    auto object = tokenizer.LoadCurrentIndirectObject(c.number, 0, nullptr, TLoadContext::lcNormal, valid);
    // An empty expected text means that the object is not found; valid has to be false then and
    // the result empty.
    EXPECT_EQ(valid, *c.expected != 0) << c.data;
    EXPECT_EQ(object ? Describe(TPdfObjectType::otString, object.get()) : "", *c.expected ? std::string("str:") + c.expected : "")
        << c.data;
  }
}

TEST(PdfObjectParser, FindNextIndirectObjectSkipsToTheFirstHeader) {
  TMemoryStream stream(std::string("%PDF-1.7\n%\xE2\xE3\n7 0 obj\n<</Linearized 1>>\nendobj\n8 0 obj 5 endobj"));
  TPdfTokenizer tokenizer(&stream);
  // The start values differ from the expected results, so an output that is never written shows
  // up.
  int32_t number = 0, generation = -1, start = -1;
  auto object = tokenizer.FindNextIndirectObject(number, generation, start);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(generation, 0);
  EXPECT_EQ(start, 0);
  EXPECT_TRUE(AsDictionary(object).ContainsKey(u"Linearized"));
  // Goes on behind the first object and has to pass over its "endobj" to reach the next header.
  object = tokenizer.FindNextIndirectObject(number, generation, start);
  EXPECT_EQ(number, 8);
  object = tokenizer.FindNextIndirectObject(number, generation, start);
  EXPECT_EQ(object, nullptr);

  // The 116 is a number on a line of its own before the header and must not be taken for the
  // object number.
  TMemoryStream update(std::string("startxref\r\n116\r\n%%EOF\r\n3 0 obj (x) endobj"));
  TPdfTokenizer afterUpdate(&update);
  object = afterUpdate.FindNextIndirectObject(number, generation, start);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(Describe(TPdfObjectType::otString, object.get()), "str:x");
}

// Resolves references by reading the objects from the same bytes as the tokenizer under test.
class TFileObjectManager : public test::TTestObjectManager {
 public:
  explicit TFileObjectManager(const std::string& data) : FSource(data) {}
  TMemoryStream& Source() { return FSource; }

  // Parsing an object may need another one, such as its /Length, and then comes back here through
  // the tokenizer that was given this manager. An object is stored only after it has been read, so
  // the map does not stop a cycle; that is left to the parser under test.
  TPdfBaseObject* LoadIndirectObject(TPdfReference* IndirectObject, TLoadContext, void*) override {
    const int32_t number = IndirectObject->GetObjectID();
    if (const auto found = FLoaded.find(number); found != FLoaded.end()) return found->second.get();
    // A nested call moves the same stream while an outer tokenizer is still reading from it, so
    // the position has to be put back afterwards.
    const int64_t saved = FSource.GetPosition();
    // The search for the header runs forward, and the object may lie before the current position.
    FSource.SetPosition(0);
    TPdfTokenizer tokenizer(&FSource, nullptr, this);
    bool valid = false;
    auto object = tokenizer.LoadCurrentIndirectObject(number, IndirectObject->GetGenerationID(), nullptr,
                                                      TLoadContext::lcNormal, valid);
    FSource.SetPosition(saved);
    auto& stored = FLoaded[number];
    // A nested call may already have stored this number and handed out its pointer; replacing that
    // object would leave the pointer dangling. A number not found stays in the map as null and is
    // not searched for again.
    if (!stored) stored = std::move(object);
    return stored.get();
  }

 private:
  TMemoryStream FSource;
  std::map<int32_t, std::unique_ptr<TPdfBaseObject>> FLoaded;
};

// Returns a copy, since the manager and the objects it owns are destroyed at the end of the
// function.
std::string StreamDataThroughManager(const std::string& data, int32_t number) {
  TFileObjectManager manager(data);
  auto reference = manager.Ref(number);
  TPdfBaseObject* object = reference->GetAsObject();
  if (!object || object->GetObjectType() != TPdfObjectType::otStream) return "<none>";
  return static_cast<TPdfStream*>(object)->GetPdfStream()->Data();
}

TEST(PdfObjectParser, IndirectLengthIsFollowedButCyclesAreNot) {
  // Object 2 holds 15, the length of "AB", LF, "endstream", LF and "CD". A search would end at the
  // first "endstream", so the full text proves that the reference was followed.
  const std::string followed =
      "1 0 obj\n<</Length 2 0 R>>stream\nAB\nendstream\nCD\nendstream\nendobj\n2 0 obj\n15\nendobj\n";
  EXPECT_EQ(StreamDataThroughManager(followed, 1), "AB\nendstream\nCD");

  // Each length refers to the other stream instead of a number. Both fall back to the search,
  // which shows in the LF kept at the end of the data.
  const std::string mutual =
      "1 0 obj\n<</Length 2 0 R>>stream\nAAA\nendstream\nendobj\n"
      "2 0 obj\n<</Length 1 0 R>>stream\nBB\nendstream\nendobj\n";
  EXPECT_EQ(StreamDataThroughManager(mutual, 1), "AAA\n");
  EXPECT_EQ(StreamDataThroughManager(mutual, 2), "BB\n");

  const std::string self = "1 0 obj\n<</Length 1 0 R>>stream\nAAA\nendstream\nendobj\n";
  EXPECT_EQ(StreamDataThroughManager(self, 1), "AAA\n");

  // Here the cycle lies between two plain references, 2 to 3 and back, without passing through the
  // stream again.
  const std::string chain =
      "1 0 obj\n<</Length 2 0 R>>stream\nAAA\nendstream\nendobj\n2 0 obj 3 0 R endobj 3 0 obj 2 0 R endobj\n";
  EXPECT_EQ(StreamDataThroughManager(chain, 1), "AAA\n");

  const std::string missing = "1 0 obj\n<</Length 9 0 R>>stream\nAAA\nendstream\nendobj\n";
  EXPECT_EQ(StreamDataThroughManager(missing, 1), "AAA\n");
}

// The same cases as above, but with objects located through a cross-reference table and resolved
// by the real object manager.
TEST(PdfObjectParser, IndirectLengthsOfAnOpenedDocument) {
  test::PdfBuilder builder;
  test::AddMinimalDocument(builder)
      .Obj(5, "<</Length 6 0 R>>\nstream\nAB\nendstream\nCD\nendstream")
      .Obj(6, "15")
      .Obj(7, "<</Length 8 0 R>>\nstream\nAAA\nendstream")
      .Obj(8, "<</Length 7 0 R>>\nstream\nBB\nendstream")
      .Obj(9, "<</Length 9 0 R>>\nstream\nS\nendstream");
  // The table must be written before the trailer, and its offset is needed for the startxref entry
  // at the end.
  const int64_t xref = builder.XRefTable();
  builder.Trailer("<</Size 10/Root 1 0 R/Info 4 0 R>>").StartXRef(xref);
  // Declared before the manager that reads from it, so it is destroyed after it.
  TMemoryStream source(builder.Data());
  std::unique_ptr<TPdfObjectManager> manager = CreatePdfObjectManager();
  ASSERT_TRUE(manager->OpenDocument(&source, {}, nullptr));
  const auto data = [&](int32_t number) -> std::string {
    auto* stream = dynamic_cast<TPdfStream*>(manager->GetResolvedObjectByID(number, 0));
    return stream ? stream->GetPdfStream()->Data() : "<none>";
  };
  EXPECT_EQ(data(5), "AB\nendstream\nCD");
  EXPECT_EQ(data(7), "AAA\n");
  EXPECT_EQ(data(8), "BB\n");
  EXPECT_EQ(data(9), "S\n");
}

TEST(PdfObjectParser, LongChainsOfStreamLengthsStayBounded) {
  // Each stream's /Length refers to the next stream: resolving them nests one level per stream.
  std::string data;
  const int count = 200;
  for (int i = 1; i <= count; ++i)
    data += std::to_string(i) + " 0 obj\n<</Length " + std::to_string(i + 1) + " 0 R>>stream\nX\nendstream\nendobj\n";
  // Stream 200 refers to object 201, which does not exist, so no stream has a usable length and
  // the first one falls back to the search.
  EXPECT_EQ(StreamDataThroughManager(data, 1), "X\n");
}

// Marks decrypted strings by a prefix.
class TMarkingSecurityHandler : public test::TPassThroughSecurityHandler {
 public:
  // Puts both numbers into the result, so "D7.2:a" shows that the string was decrypted once and as
  // part of object 7, generation 2.
  RawByteString DecryptString(const RawByteString& bytes, int32_t object_id, int32_t generation_id) override {
    return "D" + std::to_string(object_id) + "." + std::to_string(generation_id) + ":" + bytes;
  }
};

TEST(PdfObjectParser, StringsAreDecryptedExceptSignatureValues) {
  TMarkingSecurityHandler handler;
  const std::string data = "<</T (a) /H <62> /X <819D> /Contents <63> /DigestValue (d) /K [(e)]>>";
  const auto parse = [&](TLoadContext context) {
    // The stream and the tokenizer end with the call; the handler lives outside and outlasts the
    // objects.
    TMemoryStream stream(data);
    TPdfTokenizer tokenizer(&stream, nullptr, nullptr, &handler);
    return tokenizer.LoadCurrentObject(7, 2, context);
  };
  const auto bytes = [](TPdfDictionary& dictionary, const char16_t* key) {
    RawByteString value;
    dictionary.LookupByteString(key, value);
    return value;
  };
  auto normal = parse(TLoadContext::lcNormal);
  TPdfDictionary& plain = AsDictionary(normal);
  EXPECT_EQ(bytes(plain, u"T"), "D7.2:a");
  EXPECT_EQ(bytes(plain, u"H"), "D7.2:b");
  // Bytes outside ASCII have to arrive unchanged behind the prefix.
  EXPECT_EQ(bytes(plain, u"X"), "D7.2:\x81\x9D");
  EXPECT_EQ(static_cast<TPdfString*>(plain.Lookup(u"X"))->GetStringType(), TPdfStringType::stEncoded);
  EXPECT_EQ(bytes(plain, u"Contents"), "D7.2:c");
  auto signature = parse(TLoadContext::lcSignatureDict);
  TPdfDictionary& signed_ = AsDictionary(signature);
  EXPECT_EQ(bytes(signed_, u"T"), "D7.2:a");
  // The same key is decrypted in the normal context above, so the context decides together with
  // the key. Within a signature dictionary, /T and the string inside the /K array are still
  // decrypted.
  EXPECT_EQ(bytes(signed_, u"Contents"), "c");
  EXPECT_EQ(bytes(signed_, u"DigestValue"), "d");
  RawByteString element;
  ASSERT_NE(signed_.LookupArray(u"K"), nullptr);
  signed_.LookupArray(u"K")->GetByteStringValue(0, element);
  EXPECT_EQ(element, "D7.2:e");
}

TEST(PdfObjectParser, corpus_FilesParseWithoutCrashing) {
  VL_SKIP_WITHOUT_CORPUS();
  int files = 0;
  for (const auto& path : test::CorpusPdfFiles()) {
    if (std::filesystem::file_size(path) > 64 * 1024) continue;
    TMemoryStream stream(ReadFileBytes(UTF8ToString(path.string())));
    TPdfTokenizer tokenizer(&stream);
    int32_t number, generation, start;
    try {
      // Starting at -1 lets the first pass run at position 0. The loop ends once a call no longer
      // advances, whether or not it found an object.
      int64_t reached = -1;
      while (stream.GetPosition() > reached) {  // each call moves on
        reached = stream.GetPosition();
        tokenizer.FindNextIndirectObject(number, generation, start);
      }
    } catch (const EParserError&) {
      // damaged syntax is reported, not crashed on
    }
    ++files;
  }
  // Keeps the test from passing when no file was small enough to be read.
  EXPECT_GT(files, 0);
}

// The raw data of one stream as qpdf reads it, or nothing when qpdf fails or warns.
bool QpdfRawStreamData(const std::string& file, int32_t number, int32_t generation, std::string& data) {
  test::TProgramResult run = test::RunProgram(
      {"qpdf", "--show-object=" + std::to_string(number) + "," + std::to_string(generation), "--raw-stream-data", file});
  data = std::move(run.Output);
  // qpdf exits with a code other than 0 for warnings too. The output is handed over in either
  // case, so callers must look at the result first.
  return run.ExitCode == 0;
}

TEST(PdfObjectParser, corpus_StreamDataMatchesQpdf) {
  const test::TTimedOutFiles left_out;
  VL_SKIP_WITHOUT_CORPUS();
  if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf absent";
  int files = 0, compared = 0;
  for (const auto& path : test::CorpusPdfFiles()) {
    const std::string file = path.string();
    // Only files that are really used count towards the 60, as larger and encrypted ones are
    // skipped before the counter goes up.
    if (files == 60 || std::filesystem::file_size(path) > 48 * 1024) continue;
    const std::string bytes = ReadFileBytes(UTF8ToString(file));
    if (bytes.find("/Encrypt") != std::string::npos) continue;
    ++files;
    // The manager and the scan below have separate streams over the same bytes, so resolving a
    // /Length does not move the scan.
    TFileObjectManager manager(bytes);
    TMemoryStream stream(bytes);
    TPdfTokenizer tokenizer(&stream, nullptr, &manager);
    std::map<std::pair<int32_t, int32_t>, int> seen;
    std::map<std::pair<int32_t, int32_t>, std::string> streams;
    try {
      int64_t reached = -1;
      while (stream.GetPosition() > reached) {
        reached = stream.GetPosition();
        int32_t number = 0, generation = 0, start;
        auto object = tokenizer.FindNextIndirectObject(number, generation, start);
        // Goes back to the loop condition, which ends the scan if the position has not advanced.
        if (!object) continue;
        ++seen[{number, generation}];
        if (object->GetObjectType() == TPdfObjectType::otStream)
          streams[{number, generation}] = static_cast<TPdfStream&>(*object).GetPdfStream()->Data();
      }
    } catch (const EParserError&) {
      // Leaves the whole file out, including streams already collected from it.
      continue;
    }
    for (const auto& [id, data] : streams) {
      std::string expected;
      // A number found more than once has several versions in the file, and qpdf shows just one of
      // them, so there is no telling which to compare. This check comes first and saves starting
      // qpdf for such objects.
      if (seen[id] != 1 || !QpdfRawStreamData(file, id.first, id.second, expected)) continue;
      EXPECT_EQ(data, expected) << file << " object " << id.first;
      ++compared;
    }
  }
  // Without this the test would pass even if every stream had been skipped.
  EXPECT_GT(compared, 0);
  std::printf("%s\n", left_out.Line().c_str());
}

}  // namespace
}  // namespace vl
