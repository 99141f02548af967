// Shape options records: loading with checked lengths, the BIFF8 form with picture positions, size and
// instance bookkeeping, copies between workbooks, option access with defaults, and the name cache.
#include <gtest/gtest.h>

#include "UEscherOPTRecord.h"
#include "UXlsBlipStore.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingDoubles.h"
#include "spreadsheet/drawing/EscherTreeFixture.h"
#include "spreadsheet/drawing/PictureBookFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Checks how options records are loaded, written, copied and looked up by name. The helper below
// builds raw input: an 8-byte header whose low four bits are 3 and whose instance is the number of
// options, then the body. A body is a run of 6-byte entries, a 2-byte id and a 4-byte value,
// followed by the data of complex options in entry order. The tests load such bytes or edit a
// template record, then compare the written form, the size and the instance. Picture options also
// hold references in the blip store, which have to balance when shapes are added, cloned or
// removed.
TBytes OptRecord(int32_t instance, const TBytes& body) {
  TBytes bytes(8);
  TEscherRecordHeader::Create(instance << 4 | 3, TEscherOPTRecord::Type, int64_t(body.size())).ToBytes(bytes.data());
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

TEST(OptRecord, LoadsNumbersAndEmptyPictures) {
  std::unique_ptr<TEscherRecord> loaded =
      LoadTree(OptRecord(3, {0x04, 0x41, 0, 0, 0, 0, 0xBF, 0x01, 0, 0, 1, 0, 0xBF, 0x03, 0, 0, 8, 0}));
  auto& opt = dynamic_cast<TEscherOPTRecord&>(*loaded);
  EXPECT_TRUE(opt.GetProperty(260)->Get_IsEmptyBlip());
  EXPECT_EQ(opt.GetUInt(447, 0), 0x00010000u);
  EXPECT_EQ(opt.GetUInt(959, 0), 0x00080000u);
  // A picture option with value 0 refers to no store entry, so it is not listed here, yet it still
  // makes the record count as a picture for the defaults below.
  EXPECT_TRUE(opt.BlipOptions().empty());
  EXPECT_EQ(opt.PictureDefault(), std::optional<bool>(true));
  EXPECT_TRUE(opt.Get_LockAspectRatio());
  // The raw bytes are not kept once parsed; saving rebuilds them from the options.
  EXPECT_TRUE(opt.Data.empty());
  EXPECT_EQ(SaveTree(opt).Escher, OptRecord(3, {0x04, 0x41, 0, 0, 0, 0, 0xBF, 0x01, 0, 0, 1, 0, 0xBF, 0x03, 0, 0, 8, 0}));
}

TEST(OptRecord, LengthsAreCheckedAgainstTheData) {
  // Two entries need 12 bytes and only 10 are there.
  ExpectRaised([] { LoadTree(OptRecord(2, TBytes(10))); }, 20);
  // A complex length past the data, and an array header that promises more than is left.
  ExpectRaised([] { LoadTree(OptRecord(1, Join({Entry(0x8000 | 896, 100), TBytes(4)}))); }, 20);
  // The array header announces 0xFFFF elements of 8 bytes, while the data ends right after the
  // 6-byte header.
  ExpectRaised([] { LoadTree(OptRecord(1, Join({Entry(0x8000 | 407, 6), {0xFF, 0xFF, 0, 0, 8, 0}}))); }, 20);
  // A picture reference without a blip store.
  ExpectRaised([] { LoadTree(OptRecord(1, Entry(0x4104, 1))); }, 20);
  // A complex option given twice.
  ExpectRaised([] { LoadTree(OptRecord(2, Join({Entry(0x8000 | 896, 2), Entry(0x8000 | 896, 2), TBytes(4)}))); }, 20);
}

TEST(OptRecord, ArrayLengthsComeFromTheirHeaders) {
  // The 6-byte header holds two counts and the element size, so this array takes 6 + 3 × 8 = 30
  // bytes and the next one 6 + 2 × 4 = 14.
  const TBytes array3x8 = Join({{3, 0, 3, 0, 8, 0}, TBytes(24, 7)});
  const TBytes array2x4 = Join({{2, 0, 2, 0, 0xF0, 0xFF}, TBytes(8, 9)});  // size 0xFFF0: 4 bytes each
  const TBytes name = {u'A', 0, 0, 0};
  // The lengths 100 and 50 are deliberately wrong. If they were believed, the second array and the
  // name would be read from the wrong place. The name is no array, so its stated length of 4 is
  // used.
  const TBytes body = Join({Entry(0x8000 | 407, 100), Entry(0x8000 | 0x0145, 50), Entry(0xC380, 4), array3x8,
                            array2x4, name});
  std::unique_ptr<TEscherRecord> loaded = LoadTree(OptRecord(3, body));
  auto& opt = dynamic_cast<TEscherOPTRecord&>(*loaded);
  EXPECT_EQ(opt.GetByteArrayProp(407), array3x8);
  EXPECT_EQ(opt.GetByteArrayProp(0x0145), array2x4);
  EXPECT_EQ(opt.Get_ShapeName(), u"A");
  // Written back sorted, with the computed lengths.
  const TBytes expected = Join({Entry(0x8000 | 0x0145, 14), Entry(0x8000 | 407, 30), Entry(0xC380, 4), array2x4,
                                array3x8, name});
  EXPECT_EQ(SaveTree(opt).Escher, OptRecord(3, expected));
}

TEST(OptRecord, PicturesAreWrittenWithTheirStorePosition) {
  TPictureBook book;
  TEscherBSERecord* a = book.Add(Picture(1, 10));
  TEscherBSERecord* b = book.Add(Picture(2, 20));
  TEscherBSERecord* c = book.Add(Picture(3, 30));
  TEscherOPTRecord& opt = book.AddPictureShape(c);
  auto written_position = [&] {
    const TBytes data = opt.GetBiff8Data();
    // Offset 2 skips the id of the first entry, so this reads the picture only as long as its
    // option sorts first.
    return BitOps::GetCardinal(data, 2);
  };
  // The file counts store positions from 1, the list from 0.
  EXPECT_EQ(written_position(), uint32_t(book.store->FRecords.IndexOf(c) + 1));
  EXPECT_EQ(book.tree.cache->OptCache->Get_Count(), 1);
  EXPECT_EQ(c->Get_References(), 1u);
  const uint32_t before = written_position();
  (book.store->FRecords.IndexOf(a) < book.store->FRecords.IndexOf(c) ? a : b)->Release();
  // An entry in front of c has left the store, so c moved down by one. The position has to be
  // looked up on each write, not remembered from when the picture was set.
  EXPECT_EQ(written_position(), before - 1);
  EXPECT_EQ(opt.ShapeOptions()->AsLong(0x0104, -1), 1);  // its place among the sheet's pictures

  book.tree.patriarch->FRecords.Remove(opt.Get_Parent());
  // The entry is gone by now; c serves only as an address to search for and must not be
  // dereferenced.
  EXPECT_EQ(book.store->FRecords.IndexOf(c), -1);  // the last reference went with the shape
  EXPECT_EQ(book.tree.cache->OptCache->Get_Count(), 0);
}

TEST(OptRecord, LoadedPicturesCountAtLeastTheShapesThatShowThem) {
  TPictureBook book;
  TEscherBSERecord* entry = book.Add(Picture(1, 10));  // the file says 1 reference
  std::vector<TEscherContainerRecord*> shapes;
  for (int i = 0; i < 2; ++i) {
    TEscherSpContainerRecord& shape = book.tree.AddShape(*book.tree.patriarch, 75);
    // Value 1 refers to the first store entry, counted from 1.
    shape.FRecords.Insert(1, TEscherOPTRecord::CreateEmpty(Entry(0x4104, 1), &book.tree.group, book.tree.cache.get(),
                                                           &shape));
    shapes.push_back(&shape);
  }
  // The file's single reference covers the first shape, and the second shape raises the count to
  // 2. Without that, removing one shape would drop a picture the other still shows.
  EXPECT_EQ(entry->Get_References(), 2u);
  book.tree.patriarch->FRecords.Remove(shapes[0]);
  EXPECT_EQ(book.store->Get_Count(), 1);
  book.tree.patriarch->FRecords.Remove(shapes[1]);
  EXPECT_EQ(book.store->Get_Count(), 0);
}

TEST(OptRecord, CopiesToAnotherWorkbookShareEqualPicturesAndPaletteColours) {
  TDrawingWorkbookDouble source_book, dest_book;
  struct TPalette : TDrawingWorkbookDouble {
    uint32_t GetLongColorPalette(int32_t index, uint32_t) const override { return index == 2 ? 0x00123456 : 0; }
  } changed_palette;
  TPictureBook source, dest;
  // The two groups need workbooks with different palettes, otherwise the clone has no reason to
  // convert colours.
  source.tree.group.Workbook = &changed_palette;
  dest.tree.group.Workbook = &dest_book;
  TEscherOPTRecord& opt = source.AddPictureShape(source.Add(Picture(5, 40)));
  // The low byte is a palette index offset by 8: 0x0A is entry 2, which only the source palette
  // changes, and 0x40 is entry 56.
  opt.SetLongProperty(385, 0x0800000A);
  opt.SetLongProperty(448, 0x08000040);
  TEscherBSERecord* existing = dest.Add(Picture(5, 40));

  TSheetInfo info;
  std::unique_ptr<TEscherRecord> copy = TEscherRecord::Clone(&opt, 0, 0, info, &dest.tree.group, dest.tree.cache.get());
  auto& copied = static_cast<TEscherOPTRecord&>(*copy);
  EXPECT_EQ(dest.store->Get_Count(), 1);
  EXPECT_EQ(copied.GetBlip(0x0104), existing);
  // The clone finds the equal picture already in the destination and adds its reference to the one
  // from Add.
  EXPECT_EQ(existing->Get_References(), 2u);
  // Entry 2 differs between the workbooks, so the index is replaced by the source's actual colour
  // with 0x01 in the top byte. Keeping the index would show another colour in the destination.
  EXPECT_EQ(copied.GetUInt(385, 0), 0x01123456u);
  EXPECT_EQ(copied.GetUInt(448, 0), 0x08000040u);  // entry 56 is the same in both
  EXPECT_EQ(copied.DataSize, opt.DataSize);
  copy.reset();
  // Destroying a clone that was never put into a shape still gives its reference back.
  EXPECT_EQ(existing->Get_References(), 1u);

  // Now both workbooks use the same palette, so the index can be carried over unchanged.
  source.tree.group.Workbook = &source_book;
  std::unique_ptr<TEscherRecord> same = TEscherRecord::Clone(&opt, 0, 0, info, &dest.tree.group, dest.tree.cache.get());
  EXPECT_EQ(static_cast<TEscherOPTRecord&>(*same).GetUInt(385, 0), 0x0800000Au);
}

TEST(OptRecord, WritesKeepSizeAndInstance) {
  auto opt = TEscherOPTRecord::CreateFromDataShape(nullptr, nullptr, nullptr);
  EXPECT_EQ(opt->Instance(), 6);
  // Six simple options of 6 bytes each.
  EXPECT_EQ(opt->DataSize, 36u);
  // The instance must follow the number of options and DataSize the bytes really written, after
  // every edit. Either one going stale would give a header that does not match its body.
  auto check = [&](int32_t count, uint32_t size) {
    EXPECT_EQ(opt->Instance(), count);
    EXPECT_EQ(opt->DataSize, size);
    EXPECT_TRUE(opt->Loaded());
    EXPECT_EQ(opt->GetBiff8Data().size(), size);
  };
  opt->Set_Brightness(5);
  check(7, 42);
  // Overwriting an existing option must not count it again.
  opt->Set_Brightness(6);
  check(7, 42);
  // Zero is the default brightness, so setting it removes the entry.
  opt->Set_Brightness(0);
  check(6, 36);
  opt->Set_ShapeName(u"Shape");
  // A complex option costs its 6-byte entry plus its data: five characters and a terminator of 2
  // bytes each make 12.
  check(7, 36 + 6 + 12);
  const TBytes data = opt->GetBiff8Data();
  // The name has the highest id, so its entry comes seventh, at 6 × 6 = 36.
  EXPECT_EQ(BitOps::GetWord(data, 36), 0xC380);
  EXPECT_EQ(opt->Get_ShapeName(), u"Shape");
  opt->SetStringProperty(kOptShapeName, u"");
  check(6, 36);
  opt->SetByteArrayProperty(kOptShapeName, {u'x', 0, 0, 0, 0, 0});
  // The name ends at the first null character, although two more bytes follow.
  EXPECT_EQ(opt->Get_ShapeName(), u"x");
  opt->RemoveProperties(128, 191);
  EXPECT_EQ(opt->GetProperty(191), nullptr);
  EXPECT_NE(opt->GetProperty(385), nullptr);
  EXPECT_NE(opt->GetProperty(kOptShapeName), nullptr);
  // One template option, 191, fell into the removed range: five remain with 30 bytes, and the name
  // adds 6 for its entry and 6 of data.
  check(6, 36 + 6);
}

TEST(OptRecord, NamedAccessorsAndTheirDefaults) {
  auto shape = TEscherOPTRecord::CreateFromDataShape(nullptr, nullptr, nullptr);
  EXPECT_TRUE(shape->Get_Visible());
  shape->Set_Visible(false);
  EXPECT_FALSE(shape->Get_Visible());
  shape->Set_Visible(true);
  EXPECT_TRUE(shape->Get_Visible());
  // The stored flag means hidden: showing the shape again clears bit 1 but leaves its use bit 17
  // set.
  EXPECT_EQ(shape->GetUInt(0x03BF, 0), 0x00020000u);
  EXPECT_FALSE(shape->Get_LockAspectRatio());
  EXPECT_TRUE(shape->HasFill(false));

  // A picture option is enough to switch the defaults to those of a picture, even with value 0 and
  // no caches or parent. The shape above answers false for the same aspect-ratio question.
  auto picture = TEscherOPTRecord::CreateEmpty(Entry(0x4104, 0), nullptr, nullptr, nullptr);
  EXPECT_TRUE(picture->Get_LockAspectRatio());
  EXPECT_TRUE(picture->Get_PreferRelativeSize());
  picture->Set_PreferRelativeSize(false);
  EXPECT_FALSE(picture->Get_PreferRelativeSize());
  EXPECT_EQ(picture->Get_TransparentColor(), -1);
  picture->Set_TransparentColor(0x00FF00);
  EXPECT_EQ(picture->Get_TransparentColor(), 0x00FF00);
  // -1 stands for no transparent colour in both directions, so setting it removes the option.
  picture->Set_TransparentColor(-1);
  EXPECT_EQ(picture->GetProperty(0x0107), nullptr);
  picture->Set_CropArea(TCropArea::Create(1, 2, 3, 4));
  EXPECT_TRUE(picture->Get_CropArea().EqualValues(TCropArea::Create(1, 2, 3, 4)));
  picture->Set_CropArea(TCropArea::Null());
  EXPECT_EQ(picture->GetProperty(0x0100), nullptr);
  picture->SetInt1616Property(kOptRotation, 0.0, -0.25);
  // Fixed point with 16 fraction bits: -0.25 × 65536 = -16384, which is 0xFFFFC000 in two's
  // complement.
  EXPECT_EQ(picture->GetUInt(kOptRotation, 0), 0xFFFFC000u);
  EXPECT_EQ(picture->Get_Rotation(), -0.25);
  EXPECT_EQ(To1616(1.5), 0x00018000u);
  EXPECT_EQ(To1616(-1.5), 0xFFFE8000u);

  // Reading an option as the wrong kind raises error 185, with both kinds named in the message.
  ExpectRaised([&] { picture->GetBlip(0x0104); }, 185, {"EmptyBlip", "BSE"});
  ExpectRaised([&] { shape->SetByteArrayProperty(0x0181, {1, 2}), shape->GetInt(0x0181, 0); }, 185,
               {"ComplexData", "Number"});
}

TEST(NameCache, NamesIgnoreLetterCaseAndStayFindable) {
  TDrawingTree tree;
  auto named = [&](const UnicodeString& name) -> TEscherOPTRecord& {
    TEscherSpContainerRecord& shape = tree.AddShape(*tree.patriarch, 1);
    auto opt = TEscherOPTRecord::CreateFromDataShape(&tree.group, tree.cache.get(), &shape);
    opt->Set_ShapeName(name);
    TEscherOPTRecord& added = *opt;
    shape.FRecords.Insert(1, std::move(opt));
    return added;
  };
  TEscherOPTRecord& first = named(u"Logo");
  TEscherOptByNameCache& cache = *tree.cache->NameCache;
  // The cache answers with its own key, the upper-case name behind an @, whichever letter case was
  // asked for.
  EXPECT_EQ(cache.Find(u"LOGO"), u"@LOGO");
  TEscherOPTRecord& second = named(u"logo");
  // Two shapes now share the name, so it identifies neither: the answer is empty instead of the
  // first match.
  EXPECT_EQ(cache.Find(u"Logo"), u"");
  EXPECT_EQ(cache.FindObj(u"logo"), nullptr);
  tree.patriarch->FRecords.Remove(second.Get_Parent());
  // With the duplicate gone the name is unique again, so the cache must have kept the first record
  // while the name was ambiguous.
  EXPECT_EQ(cache.FindObj(u"LoGo"), &first);

  named(u"Chain"), named(u"chain"), named(u"CHAIN");
  TEscherOPTRecord* head = nullptr;
  for (int32_t i = 0; i < tree.patriarch->FRecords.Get_Count(); ++i)
    if (auto* shape = dynamic_cast<TEscherSpContainerRecord*>(tree.patriarch->FRecords.Get_Item(i)))
      if (shape->Opt && shape->Opt->Get_ShapeName() == u"Chain") head = shape->Opt;
  // Removing the first holder of a shared name must leave the other two registered.
  tree.patriarch->FRecords.Remove(head->Get_Parent());
  EXPECT_EQ(cache.Find(u"chain"), u"");  // two are left
  EXPECT_EQ(cache.FindObjByShapeId(int64_t(first.ShapeId())), &first);
  EXPECT_EQ(cache.FindObjByShapeId(UnicodeString(u"1026")), nullptr);  // the removed "logo"
  // Text that is not a number finds nothing and does not raise.
  EXPECT_EQ(cache.FindObjByShapeId(UnicodeString(u"x")), nullptr);
}

}  // namespace
