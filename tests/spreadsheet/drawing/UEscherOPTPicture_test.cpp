// Pictures, neighbouring records, anchors and kept DrawingML values of shape options records.
#include <gtest/gtest.h>

#include "KV_SysExceptions.h"
#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherXlsxShapeRecord.h"
#include "UXlsTxo.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/OptRecordFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Exercises shape options records through the other records around them: picture entries in the
// blip store, the Obj and TXO neighbours, anchors, text bodies and hyperlinks. The helper below
// puts an options record at index 1 of a shape container and returns a reference that stays valid
// as long as the container keeps the record. Pictures live in a store shared by the workbook, so
// the picture tests follow reference counts as well as option values. The later tests compare what
// a setter keeps as a DrawingML value with the numeric options it writes beside it.
TEscherOPTRecord& AddOpt(TOptShapes& shapes, TEscherSpContainerRecord& container) {
  auto opt = TEscherOPTRecord::CreateFromDataShape(&shapes.book.tree.group, shapes.book.tree.cache.get(), &container);
  TEscherOPTRecord& added = *opt;
  container.FRecords.Insert(1, std::move(opt));
  return added;
}

// AddImg returns an index into the store and takes one reference per call. Equal bytes are found
// again rather than stored twice, so three calls with two different pictures leave two entries,
// and the repeated one counts 2.
TEST(OptPicture, PicturesAreStoredOnceAndCounted) {
  TPictureBook book;
  TEscherDwgGroupCache* group = &book.tree.group;
  const TBytes png = Picture(1, 30);
  const int32_t first = TEscherOPTRecord::AddImg(group, nullptr, png, TXlsImgType::Png);
  EXPECT_EQ(TEscherOPTRecord::AddImg(group, nullptr, Picture(2, 30), TXlsImgType::Png), first == 0 ? 1 : 0);
  EXPECT_EQ(TEscherOPTRecord::AddImg(group, nullptr, png, TXlsImgType::Png), first);
  EXPECT_EQ(book.store->Get_Count(), 2);
  EXPECT_EQ(static_cast<TEscherBSERecord*>(book.store->FRecords.Get_Item(first))->Get_References(), 2u);
  // A default cache has no blip store, and AddImg must raise on it instead of returning an index.
  TEscherDwgGroupCache no_store;
  EXPECT_THROW(TEscherOPTRecord::AddImg(&no_store, nullptr, png, TXlsImgType::Png), EAssertionFailed);
}

TEST(OptPicture, PictureRecordsComeFromTheirTemplate) {
  TOptShapes shapes;
  TEscherSpContainerRecord& shape = shapes.book.tree.AddShape(*shapes.book.tree.patriarch, kShapePictureFrame);
  TImageProperties properties;
  properties.FileName = u"logo.png";
  properties.LockAspectRatio = false;
  properties.Grayscale = true;
  properties.Set_CropArea(TCropArea::Create(100, 0, 0, 0));
  auto opt = TEscherOPTRecord::CreateFromDataImg(Picture(3, 20), TXlsImgType::Png, properties, &shape,
                                                 shapes.book.tree.cache.get(), &shapes.book.tree.group, u"Logo");
  // The new record takes exactly one reference on the entry it points to; the counts below build
  // on that.
  EXPECT_EQ(opt->GetBlip(0x0104), shapes.book.store->FRecords.Get_Item(0));
  EXPECT_EQ(opt->GetBlip(0x0104)->Get_References(), 1u);
  EXPECT_EQ(opt->GetUInt(447, 0), 0x00010000u);
  EXPECT_EQ(opt->Get_FileName(), u"logo.png");
  EXPECT_EQ(opt->Get_ShapeName(), u"Logo");
  EXPECT_FALSE(opt->Get_LockAspectRatio());
  EXPECT_TRUE(opt->Get_PreferRelativeSize());  // the picture default
  EXPECT_TRUE(opt->Get_Grayscale());
  EXPECT_EQ(opt->Get_CropArea().CropFromTop, 100);
  EXPECT_EQ(opt->ImageType(), TXlsImgType::Png);
  TMemoryStream stream;
  TXlsImgType kind = TXlsImgType::Unrecognised;
  opt->GetImageFromStream(stream, kind);
  EXPECT_EQ(kind, TXlsImgType::Png);
  // The stream holds 28 bytes, so the 20 passed to Picture is not the length of the whole image.
  EXPECT_EQ(stream.GetSize(), 28);
  // The shape owns the record from here on, so opt must not be used again. Its reference on the
  // picture still stands when the next record is made from the same bytes.
  shape.FRecords.Insert(1, std::move(opt));

  auto activex = TEscherOPTRecord::CreateFromDataActiveX(Picture(3, 20), TXlsImgType::Png, properties, &shape,
                                                         shapes.book.tree.cache.get(), &shapes.book.tree.group, u"");
  EXPECT_EQ(activex->GetUInt(385, 0), 0x08000009u);
  // Equal bytes lead to the entry the first record uses, so its count goes from 1 to 2.
  EXPECT_EQ(activex->GetBlip(0x0104)->Get_References(), 2u);
}

TEST(OptPicture, ReplacingAPictureMovesItsReference) {
  TPictureBook book;
  TEscherBSERecord* old_entry = book.Add(Picture(1, 30));
  TEscherOPTRecord& opt = book.AddPictureShape(old_entry);
  // One reference belongs to the shape's option and this one stands in for another shape, giving
  // 2.
  old_entry->AddRef();  // a second shape shows it too
  // Replacing a picture with equal bytes must come out even: no reference lost or gained, no
  // second entry.
  opt.ReplaceImg(Picture(1, 30), TXlsImgType::Png);
  EXPECT_EQ(old_entry->Get_References(), 2u);
  EXPECT_EQ(book.store->Get_Count(), 1);
  // Different bytes move this shape's reference: the old entry drops from 2 to 1 and stays for the
  // other user, while the new entry starts at 1.
  opt.ReplaceImg(Picture(5, 30), TXlsImgType::Png);
  EXPECT_EQ(old_entry->Get_References(), 1u);
  EXPECT_EQ(book.store->Get_Count(), 2);
  EXPECT_EQ(opt.GetBlip(0x0104)->Get_References(), 1u);
  // Releasing the last reference takes the entry out of the store, so old_entry must not be
  // touched afterwards.
  old_entry->Release();
  EXPECT_EQ(book.store->Get_Count(), 1);
}

TEST(OptPicture, OnePictureAnswersAndTwoRaise) {
  TPictureBook book;
  TOptShapes shapes;
  TEscherOPTRecord& plain = shapes.Add(1);
  // Without a picture the queries give neutral answers, whereas the calls that would change a
  // picture raise error 25.
  EXPECT_EQ(plain.BStorePos(), -1);
  EXPECT_EQ(plain.ImageType(), TXlsImgType::Unrecognised);
  EXPECT_FALSE(plain.HasBlip());
  ExpectRaised([&] { plain.ChangeRef(nullptr); }, 25);
  ExpectRaised([&] { plain.ReplaceImg(Picture(1, 30), TXlsImgType::Png); }, 25);
  // The failed replacement must not leave its picture behind in the store.
  EXPECT_EQ(shapes.book.store->Get_Count(), 0);

  TEscherBSERecord* entry = book.Add(Picture(1, 30));
  TEscherOPTRecord& both = book.AddPictureShape(entry);
  entry->AddRef();
  // Two options naming the same entry still count as two pictures. Questions that expect a single
  // picture then raise, although both answers would be equal; HasBlip alone still answers.
  both.SetBlipProperty(0x0186, entry);
  EXPECT_TRUE(both.HasBlip());
  ExpectRaised([&] { both.BStorePos(); }, 25);
  ExpectRaised([&] { both.ImageType(); }, 25);
  TMemoryStream stream;
  TXlsImgType kind;
  ExpectRaised([&] { both.GetImageFromStream(stream, kind); }, 25);
}

TEST(OptPicture, NeighbouringRecordsOrEmptyAnswers) {
  TOptShapes shapes;
  TEscherOPTRecord& opt = shapes.Add(kShapeEllipse);
  EXPECT_EQ(opt.GetObj(), nullptr);
  EXPECT_EQ(opt.GetTXO(), nullptr);
  EXPECT_FALSE(opt.Get_IsActiveX());
  EXPECT_FALSE(opt.GetImageLink(nullptr).HasValue);
  EXPECT_EQ(opt.Get_ShapeType(), kShapeEllipse);
  EXPECT_GT(opt.ShapeId(), 0);

  auto& container = static_cast<TEscherSpContainerRecord&>(*opt.Get_Parent());
  shapes.book.tree.AttachObj(container, std::make_unique<TMsObj>());
  auto text_box = TEscherClientTextBoxRecord::Create(&shapes.book.tree.group, &container, shapes.book.tree.cache.get());
  // Declared with the base type because it is passed on as an lvalue, and an lvalue
  // unique_ptr<TTXO> would not convert to it.
  std::unique_ptr<TBaseClientData> txo = std::make_unique<TTXO>();
  text_box->AssignClientData(txo, false);
  container.FRecords.Add(std::move(text_box));
  // The same record answered null before the neighbours were added, so an empty answer must not be
  // remembered.
  EXPECT_NE(opt.GetObj(), nullptr);
  EXPECT_NE(opt.GetTXO(), nullptr);

  auto loose = TEscherOPTRecord::CreateFromDataShape(nullptr, nullptr, nullptr);
  EXPECT_EQ(loose->ShapeId(), -1);
  EXPECT_EQ(loose->Get_ShapeType(), kShapeNil);
  EXPECT_EQ(loose->GetObj(), nullptr);
  std::optional<std::array<int64_t, 4>> bounds;
  // A record without a parent answers with a default anchor, not with a null one.
  EXPECT_TRUE(loose->GetAnchor(bounds).IsNull() == false && loose->GetAnchor(bounds) == TClientAnchor::Create());
}

TEST(OptPicture, AnchorsInsideGroupsAreFractionsOfTheGroup) {
  TOptShapes shapes;
  TDrawingTree& tree = shapes.book.tree;
  TEscherSpgrContainerRecord& group = tree.AddGroup(*tree.patriarch);
  // The group's first child is its own shape, which carries the coordinate space that the members
  // are measured in.
  auto& own = static_cast<TEscherSpContainerRecord&>(*group.FRecords.Get_Item(0));
  TEscherSpgrRecord* space = own.FindRec<TEscherSpgrRecord>();
  space->X2 = space->Y2 = 400;
  TEscherOPTRecord& group_opt = AddOpt(shapes, own);
  TEscherOPTRecord& member = AddOpt(shapes, tree.AddChild(group, kShapeRectangle, 100, 100, 200, 100));

  std::optional<std::array<int64_t, 4>> bounds;
  // Bounds is an output here and an input for the member below, so the group has to be asked
  // first.
  const TClientAnchor group_anchor = group_opt.GetAnchor(bounds);
  EXPECT_EQ(group_anchor, static_cast<TEscherImageAnchorRecord*>(own.ClientAnchor)->GetAnchor());
  ASSERT_TRUE(bounds.has_value());
  EXPECT_EQ(*bounds, (std::array<int64_t, 4>{0, 0, 400, 400}));
  const TChildAnchor child = member.GetAnchor(bounds).ChildAnchor;
  // The child spans 100 to 300 across and 100 to 200 down in a space of 400, hence 0.25, 0.25,
  // 0.75 and 0.5.
  EXPECT_EQ(child, TChildAnchor::Create(0.25, 0.25, 0.75, 0.5));

  // Without bounds, or with an empty group, members have no place.
  std::optional<std::array<int64_t, 4>> none;
  EXPECT_TRUE(member.GetAnchor(none).ChildAnchor.IsNull());
  // A width of zero alone is enough to leave the member without a place, even though the height is
  // 400.
  std::optional<std::array<int64_t, 4>> flat = std::array<int64_t, 4>{0, 0, 0, 400};
  EXPECT_TRUE(member.GetAnchor(flat).ChildAnchor.IsNull());
  // Bounds whose extent leaves 64 bits still divide.
  std::optional<std::array<int64_t, 4>> huge = std::array<int64_t, 4>{INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX};
  // The extent is 2^64 - 1, too large for int64_t. X1 = 100 lies about 2^63 from the left edge,
  // which is half of it.
  EXPECT_NEAR(member.GetAnchor(huge).ChildAnchor.X1, 0.5, 1e-9);

  // A new anchor goes to the anchor record.
  TEscherOPTRecord& top = shapes.Add(1);
  top.SetAnchor(TClientAnchor::Create(TWbAnchorType::MoveAndResize, 2, 0, 2, 0, 3, 0, 3, 0), nullptr);
  EXPECT_EQ(top.GetAnchor(none).Row2, 3);
}

TEST(OptPicture, BodyPropertiesSetTheTextOptions) {
  TOptShapes shapes;
  TEscherOPTRecord& plain = shapes.Add(1, {Entry(0x00BF, 0x000A000A)});
  auto wrapped = std::make_unique<TBodyPr>();
  wrapped->WrapText = true;
  plain.SetBodyPr(std::move(wrapped));
  // Wrapping is what an absent option already means, and unset insets and alignment are not
  // written either.
  for (TShapeOption option : {0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0087})
    EXPECT_EQ(plain.GetProperty(option), nullptr) << option;
  EXPECT_EQ(plain.GetUInt(0x00BF, 0), 0u);  // bits 1, 3, 17 and 19 cleared
  ASSERT_NE(plain.GetRawBodyPr(), nullptr);

  TEscherOPTRecord& fitted = shapes.Add(1);
  auto body = std::make_unique<TBodyPr>();
  body->LeftInset = TDrawingCoordinate::Create(0);
  body->VerticalAnchor = TVWbAlignment::Center;
  body->AutoFit = true;
  fitted.SetBodyPr(std::move(body));
  // The fallback 9 tells a stored zero from a missing option: an inset of 0 is a real value and
  // has to be written.
  EXPECT_EQ(fitted.GetUInt(0x0081, 9), 0u);
  EXPECT_EQ(fitted.GetUInt(0x0087, 0), 1u);
  // Bit 1 is the auto-fit value and bit 17 marks it as used.
  EXPECT_EQ(fitted.GetUInt(0x00BF, 0), 0x00020002u);
  // This body does not ask for wrapping, so the option that was absent above is written as 2.
  EXPECT_EQ(fitted.GetUInt(0x0085, 0), 2u);

  // Copies take their own body and their own kept values.
  fitted.SetFillColor(shapes.workbook, TShapeFill_Create(true, TSolidFill_Create(TDrawingColor::FromRgb(1, 1, 1))),
                      kDefaultSystem);
  fitted.SetLstStyle(u"<a:lstStyle/>");
  TSheetInfo info;
  std::unique_ptr<TEscherRecord> copy_record =
      fitted.DoCopyTo(0, 0, info, &shapes.book.tree.group, shapes.book.tree.cache.get());
  auto& copy = static_cast<TEscherOPTRecord&>(*copy_record);
  ASSERT_NE(copy.GetRawBodyPr(), nullptr);
  // Each record needs a body of its own; the fill is also a separate object, but equal in value.
  EXPECT_NE(copy.GetRawBodyPr(), fitted.GetRawBodyPr());
  EXPECT_TRUE(copy.GetRawBodyPr()->AutoFit);
  EXPECT_NE(copy.GetRawShapeFill(), fitted.GetRawShapeFill());
  EXPECT_TRUE(copy.GetRawShapeFill()->Equals(*fitted.GetRawShapeFill()));
  EXPECT_EQ(copy.GetRawLstStyle(), u"<a:lstStyle/>");
  // The copy goes while the original and its caches still exist. The reference copy dangles after
  // this.
  copy_record.reset();
}

TEST(OptPicture, ClickHyperlinksAreKeptAndDecodedFromTheirOption) {
  TOptShapes shapes;
  TDrawingHyperlink link;
  link.Target = u"http://example.com/a";
  link.Tooltip = u"Open it";
  TEscherOPTRecord& opt = shapes.Add(1);
  opt.SetHlinkClick(link);
  EXPECT_EQ(opt.GetRawHLinkClick(), link);
  auto* xlsx = opt.Get_Parent()->FindRec<TEscherXlsxShapeRecord>();
  ASSERT_NE(xlsx, nullptr);
  // The hint has its own record, placed directly behind the options, because the option's bytes do
  // not supply the tooltip in this test's loaded case.
  EXPECT_EQ(opt.Get_Parent()->FRecords.IndexOf(xlsx), opt.Get_Parent()->FRecords.IndexOf(&opt) + 1);
  EXPECT_EQ(xlsx->HLinkHint(), u"Open it");

  // As loaded from BIFF8: the option's bytes and the hint record only.
  TEscherOPTRecord& loaded = shapes.Add(1);
  // Only the encoded bytes are set, so no link object is kept and GetRawHLinkClick has to decode
  // the target from them and fetch the tooltip from the hint record.
  loaded.SetByteArrayProperty(kOptShapeHyperlink, opt.GetByteArrayProp(kOptShapeHyperlink));
  loaded.Get_Parent()->FRecords.Add(TEscherXlsxShapeRecord::FromHyperlinkHint(
      u"Open it", &shapes.book.tree.group, shapes.book.tree.cache.get(), loaded.Get_Parent()));
  const TDrawingHyperlink decoded = loaded.GetRawHLinkClick();
  EXPECT_EQ(decoded.Target, link.Target);
  EXPECT_EQ(decoded.Tooltip, u"Open it");

  opt.SetHlinkClick(TDrawingHyperlink::Null());
  EXPECT_TRUE(opt.GetRawHLinkClick().IsNull());
  EXPECT_EQ(opt.GetProperty(kOptShapeHyperlink), nullptr);
  // Clearing the link removes the option but only empties the hint; the record itself stays in the
  // container.
  EXPECT_EQ(xlsx->HLinkHint(), u"");
  EXPECT_TRUE(shapes.Add(1).GetRawHLinkClick().IsNull());
}

}  // namespace
