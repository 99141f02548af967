/*
 * Checks the list of XF records: its lookup cache, the order and numbering it gives XFs when it
 * writes a BIFF8 format block, and the reverse mapping when one is read. Styles and cell formats
 * live in two lists but share one number sequence in the file, with outline styles in fixed slots
 * between them, so a list position and a file number are different things. Saving fills the maps
 * in TSaveData, which then translate one into the other. The remaining tests cover changes that
 * reach records already in the list, such as a changed style, palette work and the merging of
 * Pocket Excel formats.
 */
#include <gtest/gtest.h>

#include <random>

#include "BitOps.h"
#include "DataStream.h"
#include "FormatGlobalsDouble.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::TFormatGlobalsDouble;
using vl::xls::fixture::TWrittenRecord;
using vl::xls::fixture::WrittenRecords;

namespace {

// An XF that differs from the others of its value only by its font index.
std::unique_ptr<TXFRecord> FontXF(int32_t font) {
  return std::make_unique<TXFRecord>(font, 0, 0, 0, false, 0, THWbAlignment::General, TVWbAlignment::Bottom, true,
                                     false, false, false, false, 0, 0, 0, false, TLinkedStyle::Create());
}

int32_t Find(const TXFRecordList& list, int32_t font) {
  // The result stays -1 when no record in the list equals the probe.
  int32_t position = -1;
  list.FindFormat(*FontXF(font), position);
  return position;
}

// Writes the format block and returns its records.
std::vector<TWrittenRecord> SaveAll(TFormatGlobalsDouble& globals, TSaveData& save, int64_t* written = nullptr) {
  TMemoryDataStream stream;
  globals.StyleXF().SaveAllToStream(stream, save, globals.CellXF());
  // The byte count is compared with SizeWithXFExt, which must predict the same size without
  // writing.
  if (written) *written = static_cast<int64_t>(stream.Bytes().size());
  return WrittenRecords(stream.Bytes());
}

TWbFormat Indented(uint8_t indent) {
  TWbFormat format = TWbFormat::CreateStandard2007();
  format.Indent = indent;
  return format;
}

}  // namespace

TEST(XFRecordList, CacheFollowsAddsReplacementsAndDeletes) {
  TXFRecordList list;
  // Font 2 is there twice, at positions 1 and 3, so the cache has to choose between equal records.
  for (int32_t font : {1, 2, 3, 2}) list.Add(FontXF(font));
  EXPECT_EQ(Find(list, 3), 2);
  EXPECT_EQ(Find(list, 2), 3);  // the last one added
  EXPECT_EQ(Find(list, 9), -1);
  // Deleting the first record leaves fonts 2, 3, 2, and every cached position behind it has to
  // move down by one.
  list.Delete(0);
  EXPECT_EQ(Find(list, 3), 1);
  EXPECT_EQ(Find(list, 2), 2);
  list.Delete(2);  // the cached one: the first equal one left takes over
  EXPECT_EQ(Find(list, 2), 0);

  // The list is now 2, 3. Replacing the last record must drop the old key 3 as well as add the new
  // key 7.
  list.Set_Item(list.Get_Count() - 1, FontXF(7));
  EXPECT_EQ(Find(list, 7), 1);
  EXPECT_EQ(Find(list, 3), -1);
  // Inserting in front gives 8, 2, 7, so cached positions move up by one.
  list.Insert(0, FontXF(8));
  EXPECT_EQ(Find(list, 7), 2);
  EXPECT_EQ(Find(list, 8), 0);

  // A record changed in place is found under its new content.
  list.InvalidateCache(1, [](TXFRecord& xf) { xf.FontIndex = 5; });
  EXPECT_EQ(Find(list, 5), 1);
  EXPECT_EQ(Find(list, 2), -1);
  list.Clear();
  EXPECT_EQ(Find(list, 8), -1);
  // The list has no size or output of its own: both depend on the globals and the other list, so
  // SizeWithXFExt and SaveAllToStream are the calls to use.
  ExpectRaised([&] { list.Get_TotalSize(); }, 0);
  TMemoryDataStream stream;
  TSaveData save;
  ExpectRaised([&] { list.SaveToStream(stream, save, 0); }, 0);
}

TEST(XFRecordList, RandomChangesKeepTheCacheRight) {
  // The engine's sequence is fixed by the C++ standard and no distribution class is used, so a
  // failure can be repeated with this seed on any platform.
  std::mt19937 random(20261217);
  TXFRecordList list;
  // Eight values over a list of dozens of records make duplicates the normal case, which is where
  // a cached position goes wrong most easily.
  constexpr int32_t kValues = 8;
  std::vector<std::unique_ptr<TXFRecord>> probes;
  for (int32_t value = 0; value < kValues; ++value) probes.push_back(FontXF(value));
  int32_t wrong = 0;
  for (int step = 0; step < 100000; ++step) {
    const int32_t count = list.Get_Count();
    const uint32_t op = random() % 3;
    const int32_t font = static_cast<int32_t>(random() % kValues);
    if (op == 0 || count < 2) {
      list.Add(FontXF(font));
    } else if (op == 1) {
      list.Set_Item(static_cast<int32_t>(random() % static_cast<uint32_t>(count)), FontXF(font));
    } else if (count > 40 || random() % 2) {
      list.Delete(static_cast<int32_t>(random() % static_cast<uint32_t>(count)));
    } else {
      list.Add(FontXF(font));
    }
    for (const auto& probe : probes) {
      int32_t position = -1;
      const bool found = list.FindFormat(*probe, position);
      bool any = false;
      // A plain search through the list tells whether any equal record exists. The cache may name
      // any of several equal ones, but it must find one if there is one, and report none if there
      // is none.
      for (int32_t p = 0; p < list.Get_Count() && !any; ++p) any = list.Get_Item(p)->Equals(*probe);
      const bool right = found ? position >= 0 && position < list.Get_Count() && list.Get_Item(position)->Equals(*probe)
                               : !any;
      if (!right) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(XFRecordList, WritesOnlyNormalWithStandardOutlines) {
  TFormatGlobalsDouble globals;
  globals.AddNormal();
  globals.AddFormat(Indented(2));
  TSaveData save = globals.SaveData();
  int64_t written = 0;
  const auto records = SaveAll(globals, save, &written);
  // The 17 XFs are the Normal style, 14 default outline styles and two cell formats; one check
  // record and three extensions follow.
  ASSERT_EQ(records.size(), 17u + 1 + 3);
  for (size_t n = 0; n < 17; ++n) EXPECT_EQ(records[n].Id, TXFRecord::kId);
  TMemoryDataStream outline;
  // SaveDefaultOutline also updates a running check value, which is of no interest here.
  uint32_t unused = 0;
  TXFRecord::SaveDefaultOutline(outline, unused);
  for (size_t n = 1; n <= 14; ++n) EXPECT_EQ(records[n].Body, WrittenRecords(outline.Bytes())[0].Body) << n;
  EXPECT_EQ(save.CellXFOffset, std::vector<int32_t>{14});
  // Cell format 1 has number 16 because 1 style, 14 default outlines and cell format 0 come before
  // it.
  EXPECT_EQ(save.GetBiff8FromCellXF(1), 16);
  // The parent in a cell XF is written as a file number, so the expected body needs the style map
  // that the save has just filled.
  EXPECT_EQ(records[16].Body, globals.CellXF().Get_Item(1)->SaveToBiff8(save, &save.StyleXFMap));
  EXPECT_EQ(BitOps::GetWord(records[16].Body, 8) & 0x0F, 2);
  // The standard font's theme colour and scheme give every XF an extension record.
  EXPECT_EQ(records[17].Id, TXFCRCRecord::kId);
  EXPECT_EQ(BitOps::GetWord(records[17].Body, 14), 17);
  std::vector<int32_t> numbers;
  for (size_t n = 18; n < records.size(); ++n) numbers.push_back(BitOps::GetWord(records[n].Body, 14));
  // The default outlines 1 to 14 have no extension, so the numbers jump from 0 to 15.
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 15, 16}));
  EXPECT_EQ(globals.StyleXF().SizeWithXFExt(globals, globals.CellXF()), written);
}

TEST(XFRecordList, NumbersStylesOutlinesAndCellsInExcelsOrder) {
  TFormatGlobalsDouble globals;
  globals.AddNormal();
  TWbFormat row_level = TBuiltInStyles::GetDefaultStyle(1, 0);
  // The alignment makes this style differ from the default outline that would otherwise fill slot
  // 1.
  row_level.HAlignment = THWbAlignment::Right;
  globals.Styles().SetStyle(u"RowLevel_1", globals.AddStyleFormat(row_level, u"RowLevel_1"));
  TWbFormat third = TBuiltInStyles::GetDefaultStyle(0, 0);
  third.HAlignment = THWbAlignment::Center;
  globals.Styles().SetStyle(u"Third", globals.AddStyleFormat(third, u"Third"));
  TWbFormat cell = TWbFormat::CreateStandard2007();
  cell.ParentStyle = u"Third";
  cell.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
  cell.FillPattern.FgColor = TExcelColor::FromArgb(0xFF123456);
  ASSERT_EQ(globals.AddFormat(cell), 1);

  TSaveData save = globals.SaveData();
  int64_t written = 0;
  const auto records = SaveAll(globals, save, &written);
  // Normal stays at 0 and RowLevel_1 takes its outline slot 1. The third style belongs to no slot,
  // so it comes after the outlines and the standard cell XF at 15, and gets 16.
  EXPECT_EQ(save.StyleXFMap, (std::vector<int32_t>{0, 1, 16}));
  // One of the 14 outline slots holds a real style, which leaves 13 defaults. Before cell format 1
  // there are 13 defaults, 3 styles and cell format 0, hence number 17.
  EXPECT_EQ(save.CellXFOffset, std::vector<int32_t>{13});
  EXPECT_EQ(save.GetBiff8FromCellXF(1), 17);
  ASSERT_GE(records.size(), 18u);
  EXPECT_EQ(records[1].Body, globals.StyleXF().Get_Item(1)->SaveToBiff8(save, nullptr));
  EXPECT_EQ(records[16].Body, globals.StyleXF().Get_Item(2)->SaveToBiff8(save, nullptr));
  EXPECT_EQ(BitOps::GetWord(records[17].Body, 4) >> 4, 16);  // its parent is the third style

  // The check record counts and covers every XF body; the extensions follow the same numbers.
  ASSERT_EQ(records.size(), 18u + 1 + 5);
  EXPECT_EQ(records[18].Id, TXFCRCRecord::kId);
  uint32_t check = 0;
  // The check value runs over the bodies in the order written, without their headers.
  for (size_t n = 0; n < 18; ++n) TXFCRCRecord::UpdateCRC(records[n].Body, check);
  EXPECT_EQ(BitOps::GetWord(records[18].Body, 14), 18);
  EXPECT_EQ(BitOps::GetCardinal(records[18].Body, 16), check);
  std::vector<int32_t> numbers;
  for (size_t n = 19; n < records.size(); ++n) {
    EXPECT_EQ(records[n].Id, TXFExtRecord::kId);
    numbers.push_back(BitOps::GetWord(records[n].Body, 14));
  }
  // Extensions come list by list, first the styles and then the cells, so the third style's 16
  // stands before the standard cell's 15.
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 16, 15, 17}));
  EXPECT_EQ(BitOps::GetWord(records.back().Body, 18), 3);  // fill colour, font colour, font scheme
  EXPECT_EQ(BitOps::GetWord(records.back().Body, 20), 4);
  EXPECT_EQ(globals.StyleXF().SizeWithXFExt(globals, globals.CellXF()), written);

  // Without extension records for Excel 2003.
  globals.biff_version = 1;
  // The save data is taken again after the version change, and the predicted size has to leave out
  // the check and extension records too.
  TSaveData old = globals.SaveData();
  EXPECT_EQ(SaveAll(globals, old, &written).size(), 18u);
  EXPECT_EQ(globals.StyleXF().SizeWithXFExt(globals, globals.CellXF()), written);
}

TEST(XFRecordList, RefusesTooManyXFsAndSharedOutlines) {
  TFormatGlobalsDouble globals;
  globals.AddNormal();
  // One style and 3999 cell formats make 4000 XFs, and with the 14 default outlines 4014 are
  // written. That is the largest number accepted: the next one is refused.
  for (int32_t i = 1; globals.StyleXF().Get_Count() + globals.CellXF().Get_Count() < 4000; ++i)
    globals.CellXF().Add(FontXF(i));
  TSaveData save = globals.SaveData();
  int64_t written = 0;
  size_t xfs = 0;
  // Records are counted by id, because the stream may hold check and extension records as well.
  for (const auto& record : SaveAll(globals, save, &written)) xfs += record.Id == TXFRecord::kId;
  EXPECT_EQ(xfs, 4014u);
  EXPECT_EQ(globals.StyleXF().SizeWithXFExt(globals, globals.CellXF()), written);
  globals.CellXF().Add(FontXF(9999));
  TMemoryDataStream stream;
  ExpectRaised([&] { globals.StyleXF().SaveAllToStream(stream, save, globals.CellXF()); }, 72,
               {"There are too many cell formats in this file. "});
  // The count is tested before the first byte goes out, so a refused save leaves the stream empty.
  EXPECT_TRUE(stream.Bytes().empty());

  TFormatGlobalsDouble shared;
  shared.AddNormal();
  shared.Styles().SetStyle(u"RowLevel_1", shared.AddStyleFormat(TBuiltInStyles::GetDefaultStyle(1, 0), u"RowLevel_1"));
  // Both names now point at style 1, but each outline slot needs an XF of its own, so the save is
  // refused.
  shared.Styles().SetStyle(u"ColLevel_1", 1);
  TSaveData shared_save = shared.SaveData();
  ExpectRaised([&] { SaveAll(shared, shared_save); }, 4);
}

TEST(XFRecordList, CellFormatsFollowAChangedStyle) {
  TFormatGlobalsDouble globals;
  globals.AddNormal();
  TWbFormat format = TWbFormat::CreateStandard2007();
  // A size that differs from Normal's unlinks the font, while the alignment stays linked to the
  // style.
  format.Font.Size = 300;
  const int32_t cell = globals.AddFormat(format);
  TXFRecord changed = *globals.StyleXF().Get_Item(0);
  changed.Set_HAlignment(THWbAlignment::Right);
  globals.CellXF().UpdateChangedStyleInCellXF(0, &changed, false);
  const TXFRecord& xf = *globals.CellXF().Get_Item(cell);
  EXPECT_EQ(xf.Get_HAlignment(), THWbAlignment::Right);
  EXPECT_NE(xf.FontIndex, changed.FontIndex);  // not linked: kept
  int32_t found = -1;
  TXFRecord probe = xf;
  // A copy may carry the hash worked out for the original. Clearing it makes the lookup use the
  // hash of the present content.
  probe.InvalidateCachedHashCode();
  EXPECT_TRUE(globals.CellXF().FindFormat(probe, found));
  EXPECT_EQ(found, cell);

  TStyleRecordList styles;
  // An empty style list gets Normal, at position 0.
  TXFRecordList::EnsureMinimumStyles(styles);
  EXPECT_EQ(styles.GetStyle(u"Normal"), 0);
}

TEST(XFRecordList, MapsBiff8Numbers) {
  TFormatGlobalsDouble globals;
  TBiff8XFMap map(globals.StyleXF(), globals.CellXF());
  TWbFormat style = TWbFormat::CreateStandard2007();
  style.IsStyle = true;
  // The order added is style, style, style, cell, style, cell. Each kind is counted in its own
  // list, so number 4 is style 3 and number 5 is cell 1.
  for (int i = 0; i < 3; ++i) map.Add(std::make_unique<TXFRecord>(style, false, globals, false));
  map.Add(std::make_unique<TXFRecord>(TWbFormat::CreateStandard2007(), false, globals, false));
  map.Add(std::make_unique<TXFRecord>(style, false, globals, false));
  map.Add(std::make_unique<TXFRecord>(Indented(1), false, globals, false));
  EXPECT_EQ(map.Get_Count(), 6);
  const struct {
    int32_t biff8, cell, style;
    bool is_style;
  } cases[] = {{0, 0, 0, true}, {2, 0, 2, true}, {3, 0, 0, false}, {4, 0, 3, true}, {5, 1, 0, false},
               {6, 0, 0, false}, {-1, 0, 0, false}};
  for (const auto& c : cases) {
    // Starting with the opposite answer shows a call that leaves the argument unset.
    bool is_style = !c.is_style;
    EXPECT_EQ(map.GetCellXF2007(c.biff8), c.cell) << c.biff8;
    EXPECT_EQ(map.GetStyleXF2007(c.biff8), c.style) << c.biff8;
    map.GetXF2007(c.biff8, is_style);
    EXPECT_EQ(is_style, c.is_style) << c.biff8;
  }

  // Extension records reach the XF their number names; others are dropped.
  TBytes ext(20, 0);
  // The XF number is at offset 14 and names the last XF added, cell format 1. The property is an
  // indent, type 15, with the value 40.
  ext[14] = 5, ext[18] = 1;
  const TBytes indent = {15, 0, 6, 0, 40, 0};
  ext.insert(ext.end(), indent.begin(), indent.end());
  TXFExtRecordList extensions;
  extensions.push_back(std::make_unique<TXFExtRecord>(TXFExtRecord::kId, ext));
  // Number 6 is one past the last XF, so this second extension must reach nothing.
  ext[14] = 6;
  extensions.push_back(std::make_unique<TXFExtRecord>(TXFExtRecord::kId, ext));
  map.AddExt(extensions, globals);
  EXPECT_EQ(globals.CellXF().Get_Item(1)->Get_Indent(), 40);
  EXPECT_EQ(globals.CellXF().Get_Item(0)->Get_Indent(), 0);
  int32_t found = -1;
  EXPECT_TRUE(globals.CellXF().FindFormat(*globals.CellXF().Get_Item(1), found));
  EXPECT_EQ(found, 1);
}

TEST(XFRecordList, UsedColorsAndPaletteOptimizing) {
  TFormatGlobalsDouble globals;
  globals.AddNormal();
  TWbFormat format = TWbFormat::CreateStandard2007();
  format.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
  format.FillPattern.FgColor = TExcelColor::FromIndex(4);
  format.FillPattern.BgColor = TExcelColor::FromIndex(9);  // a solid fill shows no background
  format.Borders.Top = TWbOneBorder::Create(TWbBorderStyle::None, TExcelColor::FromIndex(11));
  format.Borders.Left = TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromArgb(0xFF0A0B0C));
  globals.AddFormat(format);
  // 57 marks cover palette indexes 0 to 56. The RGB line on the left is no palette colour and
  // marks nothing.
  const std::vector<bool> marks =
      globals.CellXF().GetUsedColors(57, globals.Fonts(), globals.Patterns(), globals.Borders());
  std::vector<int32_t> used;
  for (int32_t i = 0; i < 57; ++i)
    if (marks[static_cast<size_t>(i)]) used.push_back(i);
  EXPECT_EQ(used, std::vector<int32_t>{4});

  // The colours that are no palette colours, in the order met (the standard font's theme colour first), go to
  // the entries from the fourth on that no XF uses: entry 3, palette index 4, is taken.
  const TUIColor standard_4 = globals.colors_.GetColorPalette(4);
  const TUIColor theme = TExcelColor::FromTheme(TThemeColor::Foreground1).ToColor(&globals.colors_);
  globals.CellXF().OptimizeColorPalette(56, globals);
  EXPECT_EQ(globals.colors_.GetColorPalette(4).ToArgb(), standard_4.ToArgb());
  EXPECT_EQ(globals.colors_.GetColorPalette(5).ToArgb(), theme.ToArgb());
  EXPECT_EQ(globals.colors_.GetColorPalette(6).ToArgb(), static_cast<int32_t>(0xFF0A0B0C));
}

TEST(XFRecordList, MergesPocketExcelXFs) {
  TFormatGlobalsDouble source, target;
  source.AddNormal();
  target.AddNormal();
  TWbBorders lines = TWbBorders::Create();
  lines.SetAllBorders(TWbBorderStyle::Dotted, TExcelColor::FromIndex(5));
  const int32_t border = source.Borders().Add(lines);
  TXFRecordList pocket;
  // The first XF uses font 0, number format 1 and the dotted border; the second uses font 2 and
  // the custom number format 233.
  pocket.Add(std::make_unique<TXFRecord>(0, 1, 0, border, false, 0, THWbAlignment::Left, TVWbAlignment::Top, true, false,
                                         false, false, false, 0, 0, 0, false, TLinkedStyle::Create()));
  pocket.Add(std::make_unique<TXFRecord>(2, 233, 0, 0, false, 0, THWbAlignment::Left, TVWbAlignment::Top, true, false,
                                         false, false, false, 0, 0, 0, false, TLinkedStyle::Create()));
  source.NumberFormats().SetBucket(std::make_unique<TFormatRecord>(u"0.0##", 233));
  const int32_t before = target.CellXF().Get_Count();
  // The second argument is added to font indexes other than 0, while font 0 stays 0. Number
  // formats and borders are carried over by content, as their indexes mean something only in the
  // source's tables.
  target.CellXF().MergeFromPxlXF(pocket, 2, source, target);
  // The records move to the target list, so the source list ends up empty.
  EXPECT_EQ(pocket.Get_Count(), 0);
  ASSERT_EQ(target.CellXF().Get_Count(), before + 2);
  const TXFRecord& first = *target.CellXF().Get_Item(before);
  const TXFRecord& second = *target.CellXF().Get_Item(before + 1);
  EXPECT_EQ(first.FontIndex, 0);
  EXPECT_EQ(second.FontIndex, 5);  // 2 + 2 is above 3: one more for the missing font index 4
  EXPECT_EQ(target.NumberFormats().Format(first.FormatIndex), u"0.00");
  EXPECT_EQ(target.NumberFormats().Format(second.FormatIndex), u"0.0##");
  EXPECT_TRUE(target.Borders().Get_Item(first.BorderIndex).Equals(lines));
  TXFRecord probe = second;
  probe.InvalidateCachedHashCode();
  int32_t found = -1;
  EXPECT_TRUE(target.CellXF().FindFormat(probe, found));
  EXPECT_EQ(found, before + 1);
}
