// The XLSX shape record: hyperlink hints kept in an options-style property table, entries in id order
// with their complex data, loaded and saved as record 0xF122.
#include <gtest/gtest.h>

#include "UEscherXlsxShapeRecord.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingDoubles.h"
#include "spreadsheet/drawing/PictureBookFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// A loaded record of the given entries followed by their complex data.
std::unique_ptr<TEscherXlsxShapeRecord> Loaded(int32_t count, const TBytes& data) {
  auto record = std::make_unique<TEscherXlsxShapeRecord>(
      TEscherRecordHeader::Create(count << 4 | 3, TEscherXlsxShapeRecord::Type, 0), nullptr, nullptr, nullptr);
  record->SetData(data);
  return record;
}

TBytes Text16(const std::u16string& text) {
  TBytes bytes;
  for (char16_t c : text) bytes.insert(bytes.end(), {uint8_t(c), uint8_t(c >> 8)});
  return bytes;
}

TEST(XlsxShapeRecord, HintsAreAddedReplacedAndRemovedInPlace) {
  auto record = TEscherXlsxShapeRecord::FromHyperlinkHint(u"Hello", nullptr, nullptr, nullptr);
  EXPECT_EQ(record->Pre, 0x13);
  EXPECT_EQ(record->DataSize, 18u);
  EXPECT_EQ(BitOps::GetWord(record->Data, 0), 0xC38D);
  EXPECT_EQ(BitOps::GetCardinal(record->Data, 2), 12u);
  EXPECT_EQ(record->HLinkHint(), u"Hello");

  // A hint goes before the shape properties, its data before theirs.
  const TBytes properties = {'<', 'x', '/', '>'};
  auto shaped = Loaded(1, Join({Entry(0xC000 | 937, 4), properties}));
  shaped->SetHint(u"");
  EXPECT_EQ(shaped->Instance(), 1);
  shaped->SetHint(u"Hi");
  EXPECT_EQ(shaped->Data, Join({Entry(0xC38D, 6), Entry(0xC000 | 937, 4), Text16(u"Hi"), {0, 0}, properties}));
  EXPECT_EQ(shaped->Instance(), 2);
  EXPECT_EQ(shaped->DataSize, shaped->Data.size());
  EXPECT_EQ(shaped->HLinkHint(), u"Hi");
  shaped->SetHint(u"Longer");
  EXPECT_EQ(shaped->Data, Join({Entry(0xC38D, 14), Entry(0xC000 | 937, 4), Text16(u"Longer"), {0, 0}, properties}));
  EXPECT_EQ(shaped->HLinkHint(), u"Longer");
  EXPECT_EQ(shaped->ShapeGeom(), nullptr);
  EXPECT_FALSE(shaped->RotateTextWithShape());
  shaped->SetHint(u"");
  EXPECT_EQ(shaped->Data, Join({Entry(0xC000 | 937, 4), properties}));
  EXPECT_EQ(shaped->Instance(), 1);
  EXPECT_EQ(shaped->HLinkHint(), u"");

  // A hint entry whose value is below 2 is never taken out.
  auto odd = Loaded(1, Entry(0xC38D, 1));
  odd->SetHint(u"");
  EXPECT_EQ(odd->Instance(), 1);
}

TEST(XlsxShapeRecord, EntriesPastTheDataRaise) {
  ExpectRaised([] { Loaded(2, Entry(0xC38D, 2))->HLinkHint(); }, 20);
  ExpectRaised([] { Loaded(1, Entry(0xC38D, 40))->HLinkHint(); }, 20);
  ExpectRaised([] { Loaded(1, Entry(0xC38D, 40))->SetHint(u"x"); }, 20);
  ExpectRaised([] { Loaded(2, Entry(0xC38D, 2))->SetHint(u"x"); }, 20);
}

TEST(XlsxShapeRecord, LoadsAsItsOwnClassAndSavesBack) {
  auto record = TEscherXlsxShapeRecord::FromHyperlinkHint(u"Tip", nullptr, nullptr, nullptr);
  const TBytes saved = SaveTree(*record).Escher;
  std::unique_ptr<TEscherRecord> loaded = LoadTree(saved);
  auto* xlsx = dynamic_cast<TEscherXlsxShapeRecord*>(loaded.get());
  ASSERT_NE(xlsx, nullptr);
  EXPECT_EQ(xlsx->HLinkHint(), u"Tip");
  EXPECT_EQ(SaveTree(*xlsx->MemberwiseClone()).Escher, saved);
}

}  // namespace
