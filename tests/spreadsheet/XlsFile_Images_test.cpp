// Pictures and drawing objects through the workbook object.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "KV_SysExceptions.h"
#include "PngFixture.h"
#include "UEscherOPTRecord.h"
#include "UExcelObjectList.h"
#include "UXlsEscher.h"
#include "XlsFile.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_images_test {
namespace {

using fixture::ExpectRaised;
using fixture::SolidPng;

// The tests put generated PNG pictures on a sheet and work on them through the workbook, sometimes
// looking into the sheet's drawing to see what was really stored. The workbook counts pictures,
// objects, rows and columns from 1, while the drawing counts from 0. Most tests start from the
// same book with two named pictures and rely on their order. The error codes are kept as integers
// because ExpectRaised compares numbers.
constexpr int32_t kNoOpenFile = static_cast<int32_t>(WbErr::feNoOpenFile);
constexpr int32_t kOutOfRange = static_cast<int32_t>(WbErr::feParamOutOfRange);
constexpr int32_t kEmptyList = static_cast<int32_t>(WbErr::feParamEmptyList);
constexpr int32_t kInvalidImage = static_cast<int32_t>(WbErr::feInvalidImage);

// Builds an anchor from two cell corners counted from 1, with zero offsets inside the cells, so
// tests can compare anchors by row and column alone.
TImageProperties Placed(int32_t row1, int32_t col1, int32_t row2, int32_t col2, const UnicodeString& name) {
  return TImageProperties(TClientAnchor::Create(TWbAnchorType::MoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0),
                          u"", name);
}

// Uses two forms of AddImage, one without and one with the picture type. Red becomes picture 1 on
// rows 2 to 5 and Blue picture 2 on rows 7 to 9; the tests depend on these indexes and places.
std::unique_ptr<TXlsFile> BookWithTwoPictures() {
  auto book = std::make_unique<TXlsFile>(true);
  book->NewFile(1, TExcelFileFormat::v2010);
  book->AddImage(SolidPng(8, 6, 200, 30, 30), Placed(2, 3, 5, 5, u"Red"));
  book->AddImage(SolidPng(8, 6, 30, 30, 200), TXlsImgType::Png, Placed(7, 1, 9, 2, u"Blue"));
  return book;
}

TEST(XlsFileImages, PicturesAreAddedWithOneBasedAnchorsAndNamed) {
  auto book = BookWithTwoPictures();
  EXPECT_EQ(book->Get_ImageCount(), 2);
  EXPECT_EQ(book->Get_ObjectCount(), 2);
  EXPECT_EQ(book->GetImageName(2), u"Blue");
  const TClientAnchor anchor = book->GetObjectAnchor(1, u"");
  EXPECT_EQ(anchor.Row1, 2);
  EXPECT_EQ(anchor.Col1, 3);
  EXPECT_EQ(book->GetImageProperties(1)->Anchor.Row1, 2);
  // The drawing stores 0-based anchors.
  EXPECT_EQ(book->Workbook().Sheets().Get_Item(0)->ObjectDrawing().GetObjectAnchor(0, u"").Row1, 1);
  EXPECT_EQ(book->ImageIndexToObjectIndex(2), 2);
  EXPECT_EQ(book->ObjectIndexToImageIndex(1), 1);
  // A shape id leads back to the object index it came from. An id that no object has gives -1, not
  // an error.
  EXPECT_EQ(book->FindObjectByShapeId(book->GetObjectShapeId(2)), 2);
  EXPECT_EQ(book->FindObjectByShapeId(99999), -1);
  // The path picks the object here, so the index can be 0. A path that matches nothing raises an
  // error that names it.
  book->SetObjectName(0, u"@Blue", u"Navy");
  EXPECT_EQ(book->GetObjectName(2), u"Navy");
  ExpectRaised([&] { book->SetObjectName(0, u"@nobody", u"x"); }, static_cast<int32_t>(XlsErr::xeObjectPathNotFound),
               {"@nobody"});
  // The pictures behind a deleted one move up, so Navy, formerly picture 2, is now picture 1.
  book->DeleteImage(1);
  EXPECT_EQ(book->Get_ImageCount(), 1);
  EXPECT_EQ(book->GetImageName(1), u"Navy");
}

TEST(XlsFileImages, PicturesAreReplacedInPlaceAndFoundByName) {
  auto book = BookWithTwoPictures();
  const TBytes green = SolidPng(5, 5, 30, 200, 30);
  book->SetImage(2, green, TXlsImgType::Png, false, u"");
  TMemoryStream stream;
  EXPECT_EQ(book->GetImage(2, u"", stream, false), TXlsImgType::Png);
  EXPECT_EQ(stream.Data(), std::string(green.begin(), green.end()));
  // Empty bytes do not remove the picture but put the blank one in its place. The object stays and
  // can still be found by its name.
  book->SetImage(1, {}, TXlsImgType::Png, true, u"@Red");
  TMemoryStream blank;
  book->GetImage(1, u"@Red", blank, true);
  const TBytes& placeholder = book->Workbook().Sheets().Get_Item(0)->ObjectDrawing().BlankPicture();
  EXPECT_TRUE(blank.Data().ends_with(std::string(placeholder.begin(), placeholder.end())))
      << "empty bytes give the blank bitmap, read back with its file header";
  ExpectRaised([&] { book->SetImage(3, green, TXlsImgType::Png, false, u""); }, kOutOfRange, {"ImageIndex"});

  TImageProperties moved = Placed(4, 2, 6, 3, u"Grün");
  moved.AltText = u"Ein grünes Bild";
  // Replaces anchor, name and alternative text in one call. The non-ASCII letters also check that
  // the texts come back unharmed.
  book->SetImageProperties(2, moved);
  const IImagePropertiesPtr read = book->GetImageProperties(2);
  EXPECT_EQ(read->Anchor.Row1, 4);
  EXPECT_EQ(read->Anchor.Col2, 3);
  EXPECT_EQ(read->ShapeName, u"Grün");
  EXPECT_EQ(read->AltText, u"Ein grünes Bild");
  EXPECT_EQ(StringToUTF8(book->FindObjectPath(u"Grün")), "@Grün");
  EXPECT_TRUE(book->FindObjectPath(u"nobody").empty());

  book->SetObjectAnchor(1, u"", TClientAnchor::Create(TWbAnchorType::MoveAndResize, 10, 0, 1, 0, 12, 0, 2, 0));
  EXPECT_EQ(book->GetObjectAnchor(1, u"").Row1, 10);
  THyperLink link;
  link.Text = u"https://example.org/";
  // The link is read back from the drawing's own options, where object 1 of the workbook is entry
  // 0.
  book->SetObjectProperty(1, u"", kOptShapeHyperlink, link);
  EXPECT_EQ(book->Workbook().Sheets().Get_Item(0)->ObjectDrawing().GetOPT(0)->GetRawHLinkClick().Target,
            u"https://example.org/");
}

// The order of the checks matters: a closed workbook reports that no file is open even for index
// 0, which would be out of range anyway. A sheet without pictures has its own error, since it has
// no valid range to name.
TEST(XlsFileImages, IndexesAreCheckedAfterTheOpenFile) {
  auto book = BookWithTwoPictures();
  ExpectRaised([&] { book->GetImageName(0); }, kOutOfRange, {"ImageIndex", "1 - 2"});
  ExpectRaised([&] { book->GetObjectName(3); }, kOutOfRange, {"ObjectIndex"});
  auto empty = std::make_unique<TXlsFile>(true);
  empty->NewFile(1, TExcelFileFormat::v2010);
  ExpectRaised([&] { empty->GetImageName(1); }, kEmptyList, {"ImageIndex"});
  TXlsFile closed(true);
  ExpectRaised([&] { closed.GetImageName(0); }, kNoOpenFile);
  ExpectRaised([&] { closed.AddImage(SolidPng(2, 2, 0, 0, 0), Placed(1, 1, 2, 2, u"")); }, kNoOpenFile);
}

TEST(XlsFileImages, ObjectPropertiesInFixedPointAndBooleanBits) {
  auto book = BookWithTwoPictures();
  TEscherOPTRecord& options = *book->Workbook().Sheets().Get_Item(0)->ObjectDrawing().GetOPT(0);
  // Fractions are stored in 16.16 fixed point: 1.5 * 65536 = 98304.
  book->SetObjectProperty(1, u"", 0x0100, 1.5);
  EXPECT_EQ(options.GetUInt(0x0100, 0), 98304u);
  book->SetObjectProperty(1, u"", 0x0101, -2.25);
  EXPECT_EQ(options.GetUInt(0x0101, 0), 0xFFFEC000u);
  book->SetObjectProperty(1, u"", 0x0102, int64_t{4});
  // A boolean uses two bits, the value at its position and a mark 16 places higher that says it is
  // set. Position 2 with false clears bit 2 and sets bit 18, which is 262144. Position 0 with true
  // then adds bits 0 and 16, or 0x10001, and leaves the earlier ones.
  book->SetObjectProperty(1, u"", 0x0102, 2, false);
  EXPECT_EQ(options.GetUInt(0x0102, 0), 262144u);
  book->SetObjectProperty(1, u"", 0x0102, 0, true);
  EXPECT_EQ(options.GetUInt(0x0102, 0), 262144u | 0x10001u);
  book->SetObjectProperty(1, u"", 0x0380, UnicodeString(u"Shape name"));
  EXPECT_EQ(book->GetObjectName(1), u"Shape name");
  // The scaled number does not fit in 32 bits, so the call must raise and not store a wrapped
  // value.
  EXPECT_THROW(book->SetObjectProperty(1, u"", 0x0100, 1e12), ERangeError);
}

TEST(XlsFileImages, StoredPicturesPropertiesAndTheSheetBackground) {
  auto book = BookWithTwoPictures();
  TMemoryStream stream;
  EXPECT_EQ(book->GetImage(1, stream), TXlsImgType::Png);
  EXPECT_EQ(stream.GetSize(), static_cast<int64_t>(SolidPng(8, 6, 200, 30, 30).size()));
  const IShapePropertiesPtr properties = book->GetObjectProperties(2, u"", false);
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->Anchor.Row1, 7);
  EXPECT_EQ(properties->ShapeName, u"Blue");
  EXPECT_EQ(book->GetObjectPropertiesByShapeId(book->GetObjectShapeId(2), false)->ShapeName, u"Blue");
  EXPECT_EQ(book->GetObjectPropertiesByShapeId(99999, false), nullptr);
  TExcelObjectList inside;
  // Rows 1 to 6 hold Red completely, while Blue starts on row 7, so one object is found.
  book->GetObjectsInRange(TXlsCellRange::Create(1, 1, 6, 6), inside);
  ASSERT_EQ(inside.Items.size(), 1u);
  EXPECT_EQ(inside.Items[0].Id, 1);
  // Clearing swaps the picture's bytes but keeps the object and its name, unlike DeleteImage.
  book->ClearImage(1);
  TMemoryStream cleared;
  book->GetImage(1, cleared);
  EXPECT_NE(cleared.GetSize(), stream.GetSize());
  EXPECT_EQ(book->GetImageName(1), u"Red");

  // Starts as Png so that the check below proves the call reset it when the sheet has no
  // background. Setting empty bytes later removes the background again.
  TXlsImgType type = TXlsImgType::Png;
  EXPECT_TRUE(book->GetSheetBackground(type).empty());
  EXPECT_EQ(type, TXlsImgType::Unrecognised);
  book->SetSheetBackground(SolidPng(4, 4, 1, 2, 3));
  EXPECT_FALSE(book->GetSheetBackground(type).empty());
  EXPECT_EQ(type, TXlsImgType::Png);
  book->SetSheetBackground({});
  EXPECT_TRUE(book->GetSheetBackground(type).empty());
  EXPECT_EQ(type, TXlsImgType::Unrecognised);
}

TEST(XlsFileImages, PictureFilesMustBeRegularAndPictures) {
  auto book = BookWithTwoPictures();
  char folder[] = "/tmp/xlsfile_images_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string base = folder;
  const TBytes png = SolidPng(4, 4, 10, 200, 10);
  // The temporary stream is destroyed at the end of the statement, which closes the file, so its
  // bytes are on disk before AddImage reads them.
  std::ofstream(base + "/green.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  std::ofstream(base + "/text.png") << "no picture here";
  // Opening a pipe for reading waits until somebody writes to it. An import that did not look at
  // the kind of file first would hang here and not raise.
  ASSERT_EQ(mkfifo((base + "/pipe.png").c_str(), 0600), 0);
  book->AddImage(UTF8ToString(base + "/green.png"), Placed(12, 1, 14, 2, u"Green"));
  EXPECT_EQ(book->Get_ImageCount(), 3);
  // The extension says .png, but the content decides: plain text is refused as an invalid image.
  // None of the failed additions may change the picture count.
  ExpectRaised([&] { book->AddImage(UTF8ToString(base + "/text.png"), Placed(1, 1, 2, 2, u"")); }, kInvalidImage);
  EXPECT_THROW(book->AddImage(UTF8ToString(base + "/pipe.png"), Placed(1, 1, 2, 2, u"")), EFOpenError);
  EXPECT_THROW(book->AddImage(UTF8ToString(base + "/missing.png"), Placed(1, 1, 2, 2, u"")), EFOpenError);
  EXPECT_EQ(book->Get_ImageCount(), 3);
  // The files go first because rmdir only removes an empty folder.
  for (const char* name : {"/green.png", "/text.png", "/pipe.png"}) unlink((base + name).c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace vl::xls::xlsfile_images_test
