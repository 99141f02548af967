/*
 * Pins down, byte for byte, what the XML writer puts into a stream. The helpers run a piece of
 * writing code against a writer on a memory stream and hand back the bytes once that writer is
 * gone; element tests cut off the leading byte order mark, the others compare it too. The tests
 * cover the document frame, escaping, surrogates, attributes, namespace scope, long texts and the
 * messages raised for misuse. Expected texts are spelled out in full, so a change of spacing,
 * order or escaping shows up as a failure.
 */
#include "XmlWriter.h"

#include <gtest/gtest.h>

#include <functional>

#include "KV_SysUtils.h"

using namespace vl;
using namespace vl::xls;

namespace {

// The UTF-8 form of U+FEFF, three bytes long. The calls of substr(3) in these tests rely on that
// length.
constexpr const char* kBom = "\xEF\xBB\xBF";

// The stream is taken by value so that a caller can move in one that already holds data. The inner
// block ends the writer's life before the data is read, so nothing the writer still holds back is
// missing from the result.
std::string Written(const std::function<void(TXmlWriter&)>& write, TMemoryStream stream = TMemoryStream()) {
  {
    TXmlWriter xml(stream);
    write(xml);
  }
  return stream.Data();
}

// The element "e" holding the text.
std::string ElementWithText(std::u16string_view text, bool detect_space) {
  // The text is written inside an open element because the space marking is an attribute of that
  // element: it can still be added while the start tag is unfinished. The three bytes cut off at
  // the end are the mark from kBom.
  return Written([&](TXmlWriter& xml) {
           xml.WriteStartElement(u"e");
           xml.WriteString(text, detect_space);
           xml.WriteEndElement();
         })
      .substr(3);
}

// The fallback text makes a call that raises nothing fail the comparison with a readable value. An
// exception of a type not derived from Exception passes through to the test framework.
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return StringToUTF8(e.Message());
  }
  return "(nothing raised)";
}

}  // namespace

TEST(XmlWriter, a_part_begins_with_the_mark_and_the_declaration_directly_followed_by_its_root) {
  const std::string text = Written([](TXmlWriter& xml) {
    xml.WriteStartDocument(true, u"utf-8");
    xml.WriteStartElement(u"Types", u"http://schemas.openxmlformats.org/package/2006/content-types");
    // The child has no namespace argument and is expected without an xmlns of its own, since the
    // default namespace of the root covers it.
    xml.WriteStartElement(u"Default");
    xml.WriteEndElement();
    xml.WriteEndElement();
    xml.WriteEndDocument();
  });
  const std::string declaration = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)";
  // Checks the expected text itself: 5 for the opening, 14 for the version, 17 each for encoding
  // and standalone, and 2 for the end make 55.
  EXPECT_EQ(declaration.size(), 55u);
  EXPECT_EQ(text, kBom + declaration +
                      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default /></Types>)");
}

TEST(XmlWriter, text_is_escaped_and_marked_for_preserved_space) {
  // Three rules meet in this table. Markup characters become entities, but an apostrophe stays. A
  // character that XML cannot carry becomes _xHHHH_, as U+0001 gives _x0001_. Text that already
  // looks like such an escape has its first underscore written as _x005F_, so a reader does not
  // decode it: this needs four hex digits and the closing underscore, which _x004G_ and _x0041
  // lack.
  const struct {
    std::u16string text;
    // With detection on, a leading or trailing blank, two blanks in a row or a lone tab bring
    // xml:space, while a single inner blank or line feed does not. With it off, even " a" is
    // written without the attribute.
    bool detect_space;
    // Writing an empty string leaves the element without content, so the short form "<e />" is
    // expected and not a pair of tags.
    std::string expected;
  } cases[] = {
      {u"a&b>c'd<\"", false, "<e>a&amp;b&gt;c'd&lt;&quot;</e>"},
      {u"_x0041_ and _x004G_ and _y", false, "<e>_x005F_x0041_ and _x004G_ and _y</e>"},
      {u"x_x00aF_", false, "<e>x_x005F_x00aF_</e>"},
      {u"_x0041", false, "<e>_x0041</e>"},
      {u"\x01|\r|\t|\n", false, "<e>_x0001_|_x000D_|\t|\n</e>"},
      {u"\uFFFE\uFFFD", false, "<e>_xFFFE_\xEF\xBF\xBD</e>"},
      {u"", true, "<e />"},
      {u" a", true, "<e xml:space=\"preserve\"> a</e>"},
      {u"a ", true, "<e xml:space=\"preserve\">a </e>"},
      {u"a  b", true, "<e xml:space=\"preserve\">a  b</e>"},
      {u"\t", true, "<e xml:space=\"preserve\">\t</e>"},
      {u"a\nb", true, "<e>a\nb</e>"},
      {u"a b", true, "<e>a b</e>"},
      {u" a", false, "<e> a</e>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ElementWithText(c.text, c.detect_space), c.expected) << StringToUTF8(c.text);
}

TEST(XmlWriter, surrogates_are_encoded_in_pairs_and_an_unpaired_one_as_the_replacement_character) {
  // U+1F600 is the pair D83D DE00 in UTF-16. The two halves have to be joined before encoding to
  // give one sequence of four bytes; encoded separately they would give two invalid ones.
  EXPECT_EQ(ElementWithText(u"\U0001F600", false), "<e>\xF0\x9F\x98\x80</e>");
  // The high half is followed by an ordinary letter and the low half has nothing before it, so
  // each becomes U+FFFD and the letters survive. The expected literal is split before "b" because
  // a hex escape would take that letter as another hex digit.
  EXPECT_EQ(ElementWithText(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}, false),
            "<e>a\xEF\xBF\xBD" "b\xEF\xBF\xBD</e>");
  // A pair split across the character buffer's boundary stays a pair.
  std::u16string long_text(4095, u'a');
  // After 4095 letters the high half is the 4096th unit of the text and the low half the 4097th.
  long_text += u"\U0001F600";
  const std::string written = ElementWithText(long_text, false);
  // The last 8 bytes are the four of the character and the four of the closing tag.
  EXPECT_EQ(written.substr(written.size() - 8), "\xF0\x9F\x98\x80</e>");
  // A high surrogate at the very end.
  EXPECT_EQ(Written([](TXmlWriter& xml) { xml.WriteRaw(std::u16string(1, char16_t(0xD83D))); }), std::string(kBom) + "\xEF\xBF\xBD");
}

// The value begins with a blank and holds a line feed, and both are written as they are, without
// an xml:space attribute. Quotes and the ampersand are still escaped, and an empty value is
// written as b="" instead of being dropped.
TEST(XmlWriter, attributes_close_as_empty_elements_and_never_preserve_space) {
  EXPECT_EQ(Written([](TXmlWriter& xml) {
              xml.WriteStartElement(u"e");
              xml.WriteAttributeString(u"a", u" x\ny \"q\"&");
              xml.WriteAttributeString(u"b", u"");
              xml.WriteEndElement();
            }),
            std::string(kBom) + "<e a=\" x\ny &quot;q&quot;&amp;\" b=\"\" />");
}

TEST(XmlWriter, namespaces_are_declared_once_in_scope_and_again_after_their_element_closed) {
  constexpr const char16_t* kMc = u"http://schemas.openxmlformats.org/markup-compatibility/2006";
  constexpr const char16_t* kX14 = u"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
  const std::string text = Written([&](TXmlWriter& xml) {
    xml.WriteStartElement(u"mc", u"root", kMc);
    // The prefix is already bound to this address by the open root, so no second declaration is
    // expected here.
    xml.WriteStartElement(u"mc", u"Choice", kMc);
    // The declaration of x14 belongs to this element and ends with it, which is why the later
    // element "c" has to declare the prefix again.
    xml.WriteStartElement(u"x14", u"a", kX14);
    xml.WriteEndElement();
    xml.WriteStartElement(u"b", kX14);  // no prefix: the one declared is gone, so a default namespace
    // An attribute with the prefix xmlns is itself a declaration. It binds p on this element, and
    // the next call, which names only the address urn:p, finds that prefix and comes out as p:v.
    xml.WriteAttributeString(u"xmlns", u"p", {}, u"urn:p");
    xml.WriteAttributeString(u"v", u"urn:p", u"1");
    xml.WriteEndElement();
    xml.WriteStartElement(u"x14", u"c", kX14);
    // Nothing has declared urn:q, so the writer adds xmlns:q by itself, just before the attribute
    // that uses it.
    xml.WriteAttributeString(u"q", u"w", u"urn:q", u"2");
    xml.WriteEndElement();
    xml.WriteEndElement();
    xml.WriteEndElement();
  });
  EXPECT_EQ(text, std::string(kBom) +
                      "<mc:root xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><mc:Choice>"
                      "<x14:a xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" />"
                      "<b xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" xmlns:p=\"urn:p\" p:v=\"1\" />"
                      "<x14:c xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" "
                      "xmlns:q=\"urn:q\" q:w=\"2\" /></mc:Choice></mc:root>");
}

TEST(XmlWriter, long_texts_and_texts_in_pieces_give_the_same_bytes) {
  std::u16string text;
  // Mixes characters that grow when written: every index divisible by 7 gives an ampersand, which
  // becomes five bytes, and other indexes divisible by 11 give a letter of two bytes in UTF-8.
  // Input and output positions therefore drift apart.
  for (int i = 0; i < 5000; ++i) text += static_cast<char16_t>(i % 7 == 0 ? u'&' : i % 11 == 0 ? u'\u00E4' : u'a' + i % 26);
  const std::string whole = ElementWithText(text, false);
  const std::string pieces = Written([&](TXmlWriter& xml) {
                               xml.WriteStartElement(u"e");
                               // Pieces of 333 units make 16 calls, the last with 5 units. Their
                               // edges fall at varied places in the pattern.
                               for (size_t at = 0; at < text.size(); at += 333)
                                 xml.WriteString(std::u16string_view(text).substr(at, 333), false);
                               xml.WriteEndElement();
                             }).substr(3);
  EXPECT_EQ(whole, pieces);
  // Rules out that two empty or truncated results merely agree with each other.
  EXPECT_GT(whole.size(), 5000u);
}

TEST(XmlWriter, a_stream_not_at_its_start_gets_no_byte_order_mark) {
  TMemoryStream stream;
  // Leaves the stream at position 2, and the move carries that state into the helper. The mark
  // belongs only at the very start, since in the middle of the data it would be read as a
  // character.
  stream.WriteString("xy");
  EXPECT_EQ(Written([](TXmlWriter& xml) { xml.WriteRaw(u"<r/>"); }, std::move(stream)), "xy<r/>");
}

TEST(XmlWriter, misuse_and_unsupported_overloads_raise_their_messages) {
  TMemoryStream stream;
  TXmlStreamWriter text(stream, true);
  EXPECT_EQ(MessageOf([&] { text.Write(1.5); }), "Not implemented.");
  EXPECT_EQ(MessageOf([&] { text.Write(u"abc", 0, 2); }), "Not implemented.");
  EXPECT_EQ(MessageOf([&] { text.WriteFormat(u"{0}", {u"a"}); }), "Not implemented.");
  // The number is written without a line end, so the next one follows directly: "-12" and "7" with
  // its line feed read as "-127".
  text.Write(int64_t{-12});
  text.WriteLine(uint32_t{7});
  // The writer is still alive when the data is read, so it has to be flushed by hand here. The
  // comparison also shows that the three refused calls left nothing in the output.
  text.Flush();
  EXPECT_EQ(stream.Data(), std::string(kBom) + "-127\n");

  TMemoryStream other;
  TXmlWriter xml(other);
  xml.WriteStartElement(u"open");
  // The element "open" has not been closed, and ending the document in that state is refused
  // instead of closing it silently.
  EXPECT_EQ(MessageOf([&] { xml.WriteEndDocument(); }), "Internal error in xml writer.");
}
