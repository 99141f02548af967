// The media parts of the pictures in the workbook's two picture stores, and the media names and picture
// relationships of the parts that show them.
#include <gtest/gtest.h>

#include "BitOps.h"
#include "OpenXmlWriter.h"
#include "ThemeRecord.h"
#include "WbMessages.h"
#include "XlsxDrawingWriter.h"
#include "spreadsheet/writers/xlsx/DrawingObjectDouble.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Checks which pictures become media parts, how those parts are named and how drawing parts relate
// to them. One test fills the main and the header store and compares the saved package with names
// worked out from the store entries. The other drives the drawing writer directly, where
// InitImages has to come before each part so that its relationships start afresh. In both, the
// media number belongs to the picture and not to the place where it is shown. The bytes made here
// are a signature and a run of 40 values, so the seed decides whether two pictures are the same.
TBytes PictureBytes(TXlsImgType kind, uint8_t seed) {
  const std::string start = kind == TXlsImgType::Png ? std::string("\x89PNG\r\n\x1a\n", 8) : std::string("\xFF\xD8\xFF\xE0", 4);
  TBytes bytes(start.begin(), start.end());
  for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<uint8_t>(seed + i));
  return bytes;
}

// Keeps the order of the package, so callers that compare whole lists sort them first.
std::vector<std::string> MediaParts(const TEntries& entries) {
  std::vector<std::string> media;
  for (const auto& [name, bytes] : entries)
    if (name.starts_with("xl/media/")) media.push_back(name);
  return media;
}

}  // namespace

// Four pictures go into the main store but the repeated one shares an entry, which leaves three.
// One of these loses its references and must not be written, yet its number is not reused: the
// header store still starts after 3, at image4.
TEST(XlsxMediaParts, referenced_entries_of_both_stores_numbered_across_them) {
  TPictureStore main, header;
  const TEscherBSERecord* first = main.Add(PictureBytes(TXlsImgType::Png, 1), TXlsImgType::Png);
  // Not const, unlike the first entry, because its data is changed below.
  TEscherBSERecord* unused = main.Add(PictureBytes(TXlsImgType::Png, 2), TXlsImgType::Png);
  main.Add(PictureBytes(TXlsImgType::Jpeg, 3), TXlsImgType::Jpeg);
  main.Add(PictureBytes(TXlsImgType::Png, 1), TXlsImgType::Png);  // the first picture again: one entry, two references
  // Clears the four-byte reference count at offset 24 of the entry, as if no shape showed the
  // picture any more.
  BitOps::SetCardinal(unused->Data, 24, 0);
  header.Add(PictureBytes(TXlsImgType::Jpeg, 4), TXlsImgType::Jpeg);
  ASSERT_EQ(main.store->Get_Count(), 3);

  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  source.main_store = main.store.get();
  source.header_store = header.store.get();
  const TEntries entries = SaveEntries(source);
  // The number is the entry's own position, so the test reads it back and does not assume the
  // order in which the store keeps its entries.
  const std::string first_name = "xl/media/image" + std::to_string(first->Position) + ".png";
  std::vector<std::string> expected{first_name};
  for (const TPictureStore* store : {&main, &header})
    for (int32_t i = 0; i < store->store->FRecords.Get_Count(); ++i) {
      const auto* entry = static_cast<const TEscherBSERecord*>(store->store->FRecords.Get_Item(i));
      if (entry == first || entry == unused) continue;
      // Header pictures are shifted by the three entries of the main store, the unused one
      // included: position 1 there gives image4.jpeg.
      expected.push_back("xl/media/image" + std::to_string((store == &header ? 3 : 0) + entry->Position) + ".jpeg");
    }
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> written = MediaParts(entries);
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, expected);
  EXPECT_EQ(std::find(written.begin(), written.end(), "xl/media/image" + std::to_string(unused->Position) + ".png"),
            written.end());
  EXPECT_NE(std::find(written.begin(), written.end(), "xl/media/image4.jpeg"), written.end());
  // The picture is 48 bytes long, 8 of signature and 40 of content, and must be stored unchanged.
  for (const auto& [name, bytes] : entries)
    if (name == first_name) EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(PictureBytes(TXlsImgType::Png, 1).data()), 48));
  EXPECT_NE(PartText(entries, "[Content_Types].xml").find("image/jpeg"), std::string::npos);

  // Without stores there are no media parts at all.
  source.main_store = source.header_store = nullptr;
  EXPECT_TRUE(MediaParts(SaveEntries(source)).empty());
}

TEST(XlsxMediaParts, media_names_and_picture_relationships) {
  // The type number runs from 0 to 7 and passes through its content type to reach the extension,
  // so both mappings are tested together.
  const struct {
    int32_t Type;
    const char* Name;
  } names[] = {{0, "image7.emf"}, {1, "image7.wmf"}, {2, "image7.jpeg"}, {3, "image7.png"},
               {4, "image7.bmp"}, {5, "image7.pic"}, {6, "image7.tiff"}, {7, "image7.gif"}};
  for (const auto& item : names)
    EXPECT_EQ(StringToUTF8(TXlsxDrawingWriter::GetMediaFileName(TXlsxDrawingWriter::GetContentType(item.Type), 7)), item.Name);
  // An unknown content type gives a name without an extension, whereas an unknown type number
  // throws.
  EXPECT_EQ(TXlsxDrawingWriter::GetMediaFileName(u"image/x-unknown", 2), u"image2");
  EXPECT_THROW(TXlsxDrawingWriter::GetContentType(8), Exception);
  // The last argument is the step from the part's folder up to xl, so a drawing needs ../ and the
  // workbook part nothing to reach the same media folder.
  EXPECT_EQ(TXlsxDrawingWriter::GetMediaUri(u"/xl/drawings/drawing1.xml", u"image3.png", u"../"), u"/xl/media/image3.png");
  EXPECT_EQ(TXlsxDrawingWriter::GetMediaUri(u"/xl/workbook.xml", u"image3.png", u""), u"/xl/media/image3.png");

  // Two stored pictures shown twice in one part give one relationship each; a picture given as bytes takes
  // the number after the stored ones and its media part follows its part; the next part relates again.
  const TThemeRecord theme;
  TMemoryStream stream;
  {
    TOpenXmlWriter writer(stream, false);
    TXlsxDrawingWriter drawing(writer, theme, 1, 2);
    for (const char16_t* part : {u"/xl/drawings/drawing1.xml", u"/xl/drawings/drawing2.xml"}) {
      // Forgets the relationships of the previous part; drawing2 has to list image1 and image2
      // again in its own .rels part.
      drawing.InitImages();
      writer.CreatePart(part, u"application/vnd.openxmlformats-officedocument.drawing+xml");
      writer.WriteStartDocument(u"wsDr", true);
      // Picture 1 is shown twice and must reuse flId1, so that picture 2 gets flId2.
      for (int32_t picture : {1, 1, 2}) {
        writer.WriteStartElement(u"blip", false);
        drawing.WriteBlipData(u"image/png", -1, true, {}, picture);
        writer.WriteEndElement();
      }
      if (std::u16string_view(part).ends_with(u"1.xml")) {
        writer.WriteStartElement(u"blip", false);
        // Picture number -1 means that the bytes are given here instead of being taken from a
        // store. They become image3.gif, related as flId3.
        drawing.WriteBlipData(u"image/gif", -1, true, {'G', 'I', 'F'}, -1);
        writer.WriteEndElement();
      }
      writer.WriteEndDocument();
    }
    writer.Close();
  }
  const TEntries entries = PackageEntries(stream.Data());
  const std::string first = PartText(entries, "xl/drawings/_rels/drawing1.xml.rels");
  for (const char* target : {"Id=\"flId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                             "Target=\"../media/image1.png\"",
                             "Id=\"flId2\"", "Id=\"flId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                             "relationships/image\" Target=\"../media/image3.gif\""})
    EXPECT_NE(first.find(target), std::string::npos) << first;
  // Four blips in drawing1 need only three relationships.
  EXPECT_EQ(first.find("flId4"), std::string::npos);
  const std::string second = PartText(entries, "xl/drawings/_rels/drawing2.xml.rels");
  EXPECT_NE(second.find("Target=\"../media/image1.png\""), std::string::npos) << second;
  EXPECT_NE(second.find("Target=\"../media/image2.png\""), std::string::npos) << second;
  EXPECT_NE(PartText(entries, "xl/drawings/drawing1.xml").find("<blip r:embed=\"flId3\" />"), std::string::npos);
  std::vector<std::string> order;
  for (const auto& [name, bytes] : entries) order.push_back(name);
  // The order of the entries is checked here: the media part of the given bytes comes straight
  // after drawing1 and before drawing2. The stored pictures appear only as targets, since their
  // parts are not written by this writer.
  EXPECT_EQ(order[0], "xl/drawings/drawing1.xml");
  EXPECT_EQ(order[1], "xl/media/image3.gif");
  EXPECT_EQ(entries[1].second, "GIF");
}
