/*
 * Checks how the parser turns an inline image, from BI through its dictionary and ID to EI, into
 * one command of the list. Each test parses a short piece of content, picks the image out of the
 * list and compares its properties and bytes. Much of it concerns where the data begins and ends,
 * since binary data may itself contain the letters EI. Short names in the dictionary, such as /G
 * or /RGB, come out as their full names.
 */
#include "render/PS.InlineImage.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"

namespace vl {
namespace {

using enum TPostScriptCommand;

// The reference points into the parser's own list, so the parser must outlive it; the tests
// therefore keep the parser in a variable. A list without an image throws, which fails the test
// before anything is read from it.
const TPSInLineImage& FirstImage(const TPostScriptParser& AParser) {
  const TPSObjectList& list = const_cast<TPostScriptParser&>(AParser).GetObjectList();
  for (int32_t i = 0; i < list.GetCount(); ++i)
    if (list.GetItem(i)->GetPostScriptType() == psImageData) return static_cast<const TPSInLineImage&>(*list.GetItem(i));
  throw std::runtime_error("no inline image");
}

TEST(InlineImage, DictionaryDataAndTheCommandAfter) {
  // The literal is split so that the hexadecimal escapes do not swallow the E that follows, and
  // the length 8 is given because of the zero byte. The EI inside is followed by that zero byte
  // and so does not end the data.
  const std::string bytes("\x01\x02" "EI\x00\xFF" "EE", 8);
  auto parser = test::Parse("BI /W 4 /H 2 /BPC 8 /CS /G ID " + bytes + "\nEI\nQ");
  const TPSInLineImage& image = FirstImage(*parser);
  EXPECT_EQ(image.GetWidth(), 4);
  EXPECT_EQ(image.GetHeight(), 2);
  EXPECT_EQ(image.GetBitsPerComponent(), 8);
  EXPECT_EQ(image.GetColorSpaceName(), "DeviceGray");
  // The line feed before EI counts as image data.
  EXPECT_EQ(image.GetImageData(), bytes + "\n");
  // BI, ID and EI make no commands of their own: the list holds the image and the Q.
  ASSERT_EQ(parser->GetObjectList().GetCount(), 2);
  EXPECT_EQ(parser->GetObjectList().GetItem(1)->GetPostScriptType(), psGraphicStateRestore);
  EXPECT_FALSE(parser->GetObjectList().GetHasError());
  // Written back and read again, the image keeps its bytes.
  const std::string written = parser->GetObjectList().GetAsString();
  EXPECT_EQ(test::Written(written), written);
}

TEST(InlineImage, EndOfTheData) {
  struct TCase {
    std::string Data;  // after "ID "
    std::string Image;
  };
  const TCase cases[] = {
      // "EI" followed by a blank and a byte 0 is image data.
      {std::string("abEI \x00xyz\nEI\nq Q q Q q", 22), std::string("abEI \x00xyz\n", 10)},
      // "EI" and a blank at the very end ends the data; "EI" alone at the end does not.
      {"abcEI ", "abc"},
      {"abcEI", "abcEI"},
      {"EI Q Q Q Q Q", ""},
  };
  for (const TCase& c : cases) {
    auto parser = test::Parse("BI /W 1 /H 1 ID " + c.Data);
    EXPECT_EQ(FirstImage(*parser).GetImageData(), c.Image) << c.Data;
  }
}

TEST(InlineImage, Ascii85DataEndsAtItsMarker) {
  // Blanks before the first character are skipped, and then only "~>" ends the data, so the EI in
  // the middle stays. The marker belongs to the data, and the closing EI may follow it without a
  // blank.
  auto parser = test::Parse("BI /W 1 /H 1 /F /A85 ID \n  9jqo^EI~>EI Q");
  const TPSInLineImage& image = FirstImage(*parser);
  EXPECT_EQ(image.GetImageData(), "9jqo^EI~>");
  EXPECT_EQ(parser->GetObjectList().GetCount(), 2);
  // Named as ASCII85 but hexadecimal, without "~>": the data ends at "EI" and the page goes on.
  auto hex = test::Parse("BI /W 1 /H 1 /F [/AHx] /Filter [/A85] ID\nff00ff>\nEI\nQ\nBT (5) Tj ET");
  EXPECT_EQ(FirstImage(*hex).GetImageData(), "ff00ff>\n");
  // The five are the image, Q, BT, Tj and ET, which shows that parsing resumed right after the
  // image.
  EXPECT_EQ(hex->GetObjectList().GetCount(), 5);
}

TEST(InlineImage, JpegDataStartsAtItsFirstByteAfterBlankLines) {
  const std::string jpeg("\xFF\xD8\xFF\xE0 JFIF \xFF\xD9", 12);
  auto parser = test::Parse("BI /W 1 /H 1 /CS /RGB /BPC 8 /F [/DCT] ID\n\r\n" + jpeg + "\r\nEI\nQ");
  EXPECT_EQ(FirstImage(*parser).GetImageData(), jpeg + "\r\n");
  // Other data keeps its first bytes, blank or not.
  auto raw = test::Parse("BI /W 3 /H 1 /CS /G /BPC 8 ID \n\x20\x09\nEI\nQ");
  EXPECT_EQ(FirstImage(*raw).GetImageData(), "\n\x20\x09\n");
}

TEST(InlineImage, DictionaryValues) {
  // An image mask that gives neither depth nor colour space reads as one bit of DeviceGray.
  auto mask = test::Parse("BI /W 1 /H 1 /IM true ID x EI ");
  EXPECT_EQ(FirstImage(*mask).GetBitsPerComponent(), 1);
  EXPECT_EQ(FirstImage(*mask).GetColorSpaceName(), "DeviceGray");
  EXPECT_TRUE(FirstImage(*mask).GetIsImageMask());

  // A name that is no known short form is kept as written.
  auto named = test::Parse("BI /W 1 /H 1 /CS /CS0 ID x EI ");
  EXPECT_EQ(FirstImage(*named).GetColorSpaceName(), "CS0");

  // Repeated values stay and the filters keep their order.
  auto arrays = test::Parse("BI /W 1 /H 1 /D [0 0 1 1] /F [/A85 /RL] ID x~>EI ");
  EXPECT_EQ(FirstImage(*arrays).GetDecodeArray(), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(FirstImage(*arrays).GetFilterList(),
            (std::vector<TStreamFilter>{TStreamFilter::sfASCII85, TStreamFilter::sfRunLength}));
  EXPECT_EQ(FirstImage(*arrays).GetDecodeParams(), nullptr);

  // The caller owns the dictionary it gets; without /DP the result is null, as above.
  auto params = test::Parse("BI /W 1 /H 1 /F /Fl /DP <</Predictor 15 /Columns 3>> ID x EI ");
  std::unique_ptr<TPdfDictionary> decodeParams = FirstImage(*params).GetDecodeParams();
  ASSERT_NE(decodeParams, nullptr);
  EXPECT_EQ(decodeParams->LookupIntegerDef(u"Columns", 0), 3);
}

TEST(InlineImage, IndexedColourSpace) {
  // Two RGB entries of three bytes, FF0000 and 00FF00, make six bytes in the table, so the highest
  // index is 1.
  auto parser = test::Parse("BI /W 1 /H 1 /BPC 8 /CS [/I /RGB 1 <FF000000FF00>] ID x EI ");
  const TPSInLineImage& image = FirstImage(*parser);
  EXPECT_EQ(image.GetColorSpaceName(), "Indexed");
  // The call fills the caller's array with four items in fixed order: Indexed, the base space, the
  // highest index and the table.
  TPdfArray space;
  image.ParseIndexColorSpace(space);
  ASSERT_EQ(space.GetCount(), 4);
  UnicodeString name;
  ASSERT_TRUE(space.GetNameValue(0, name));
  EXPECT_EQ(name, u"Indexed");
  ASSERT_TRUE(space.GetNameValue(1, name));
  EXPECT_EQ(name, u"DeviceRGB");
  double highest = 0;
  ASSERT_TRUE(space.GetDoubleValue(2, highest));
  EXPECT_EQ(highest, 1);
  auto* lookup = dynamic_cast<TPdfString*>(space.GetItem(3));
  ASSERT_NE(lookup, nullptr);
  EXPECT_TRUE(lookup->GetIsHexEncoded());
  // The table keeps its hexadecimal source form. Thirteen characters are the opening bracket and
  // twelve digits; what follows them is left out of the comparison.
  EXPECT_EQ(lookup->GetTextAsByteString().substr(0, 13), "<FF000000FF00");
}

}  // namespace
}  // namespace vl
