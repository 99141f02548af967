/*
 * Checks the head, hhea, maxp, hmtx, loca, glyf, name, OS/2 and post tables, mostly by saving a
 * table, loading the bytes into a new object and comparing fields or bytes. Saved and Load do this
 * for tables derived from TttCustomTable; tests patch single bytes in between to reach values a
 * writer would not produce. The glyf tests rest on GlyfFixture, which lays encoded glyphs end to
 * end and links the glyph table to the matching loca offsets. Tables whose layout depends on other
 * tables, such as hmtx and loca, need their counts or offset type set before Load.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TTFGlyf.h"
#include "TTFName.h"
#include "TTFOS2.h"
#include "TTFPost.h"
#include "TTFTables.h"

namespace vl {
namespace {

std::string Saved(TttCustomTable& table) {
  TMemoryStream out;
  table.SaveToStream(out);
  return out.Data();
}

void Load(TttCustomTable& table, const std::string& bytes) {
  TMemoryStream in(bytes);
  // The length has to be set before loading, because the readers use it to judge or limit what
  // they take in, as the head and hhea tests show.
  table.FLength = static_cast<int32_t>(bytes.size());
  table.LoadFromStream(in);
}

uint16_t U16At(const std::string& s, size_t at) { return GetU16(reinterpret_cast<const uint8_t*>(s.data() + at)); }

std::string HeadBytes() {
  TttHead head;
  head.Initialize(TOTFOutlineType::otfTrueType);
  return Saved(head);
}

TEST(HeadTable, FlagsDirectionAndUnitsRoundTrip) {
  std::string bytes = HeadBytes();
  // Flags are the big-endian word at byte 16, so bit 11 sits in the first byte and bit 6 in the
  // second.
  bytes[16] = 0x08;  // flags bit 11
  bytes[17] = 0x40;  // flags bit 6 is dropped
  bytes[48] = '\xFF';
  bytes[49] = '\xFF';  // fontDirectionHint -1
  TttHead head;
  Load(head, bytes);
  EXPECT_TRUE(head.FFlags.Contains(TTrueTypeHeaderFlag::hfLossless));
  EXPECT_EQ(head.FFontDirectionHint, TFontDirectionHint::fdhRightToLeft);
  const std::string again = Saved(head);
  EXPECT_EQ(U16At(again, 16), 0x0800);
  // The hint is written as 2 even though -1 was loaded.
  EXPECT_EQ(U16At(again, 48), 2);
  // Units per em are held within 16 to 16384, and saving also writes the limited value back to the
  // field: 8 becomes 16, 20000 becomes 16384.
  for (const auto& [units, written] : {std::pair{8, 16}, {20000, 16384}, {1000, 1000}}) {
    head.FUnitsPerEm = units;
    EXPECT_EQ(U16At(Saved(head), 18), written);
    EXPECT_EQ(head.FUnitsPerEm, written);
  }
}

TEST(HeadTable, DatesRoundTripAndBadHeadersRaise) {
  TttHead head;
  head.Initialize(TOTFOutlineType::otfTrueType);
  // The fraction makes sure that more than the whole part of the date survives.
  head.FCreationDate = kHeadDateEpoch + 12345.5;
  TttHead back;
  Load(back, Saved(head));
  EXPECT_NEAR(back.FCreationDate, head.FCreationDate, 1e-6);
  std::string bytes = HeadBytes();
  TttHead shortHead;
  try {
    // A head table has 54 bytes; one fewer raises, and the message names the length found.
    Load(shortHead, bytes.substr(0, 53));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Ungültige Länge im TrueType Header (53 Bytes).");
  }
  // Bytes 12 to 15 hold the magic number 0x5F0F3CF5, so clearing the first makes the header
  // invalid.
  bytes[12] = 0;
  EXPECT_THROW(Load(shortHead, bytes), Exception);
}

TEST(HheaTable, OnlyThirtySixBytesAreRead) {
  TttHhea hhea;
  hhea.Initialize(TOTFOutlineType::otfTrueType);
  hhea.FAscender = 900;
  hhea.FNumberOfHMetrics = 7;
  std::string bytes = Saved(hhea);
  ASSERT_EQ(bytes.size(), 36u);
  TttHhea other;
  // 38 bytes are the wrong length. Unlike head, this table does not raise but leaves its fields
  // untouched, so the ascender is still 0.
  Load(other, bytes + "xx");
  EXPECT_EQ(other.FAscender, 0);
  // A differing minor version does not stop the load, though the field ends up as plain 1.0.
  bytes[3] = 1;  // version 0x00010001
  Load(other, bytes);
  EXPECT_EQ(other.FAscender, 900);
  EXPECT_EQ(other.FNumberOfHMetrics, 7);
  EXPECT_EQ(other.FVersion, 0x00010000);
}

TEST(MaxpTable, VersionDecidesTheLayout) {
  TttMaxp maxp;
  maxp.Initialize(TOTFOutlineType::otfPostscript);
  maxp.FNumGlyphs = 3;
  // The PostScript form holds just the version and the glyph count, 4 + 2 bytes; the TrueType form
  // adds thirteen more words for 32.
  EXPECT_EQ(Saved(maxp).size(), 6u);
  maxp.Initialize(TOTFOutlineType::otfTrueType);
  maxp.FMaxFunctionDefs = 0;
  TttMaxp back;
  Load(back, Saved(maxp));
  EXPECT_EQ(Saved(maxp).size(), 32u);
  // The 0 set above does not come back as 0: after the round trip the field holds 64.
  EXPECT_EQ(back.FMaxFunctionDefs, 64);
  EXPECT_EQ(back.FMaxComponentElements, 16);
}

TEST(HmtxTable, FullMetricsAndBearings) {
  TttHmtx hmtx;
  hmtx.SetNumGlyphs(3);
  hmtx.SetMetric(0, PackMetric(500, 10));
  hmtx.SetMetric(1, PackMetric(600, -20));
  hmtx.SetMetric(2, PackMetric(600, 30));
  // Trailing glyphs with the same advance share one full metric. Glyphs 1 and 2 both advance 600,
  // so two metrics of 4 bytes and one bearing of 2 make the 10 bytes below.
  EXPECT_EQ(hmtx.GetNumHorizMetrics(), 2);
  const std::string bytes = Saved(hmtx);
  EXPECT_EQ(bytes.size(), 10u);
  TttHmtx back;
  // The bytes carry neither count, so 2 metrics and 3 glyphs must be given first; loading without
  // them raises, as the unset table shows.
  back.SetLoadParams(2, 3);
  Load(back, bytes);
  EXPECT_EQ(back.GetMetric(2), PackMetric(600, 30));
  // An index past the end gives the last glyph's metric, a negative one gives 0.
  EXPECT_EQ(back.GetMetric(99), PackMetric(600, 30));
  EXPECT_EQ(back.GetMetric(-1), 0);
  TttHmtx unset;
  EXPECT_THROW(Load(unset, bytes), Exception);
  TttHmtx clamped;
  // Five metrics are announced, but 8 bytes hold just two, so the count is lowered to 2.
  clamped.SetLoadParams(5, 5);
  Load(clamped, bytes.substr(0, 8));
  EXPECT_EQ(clamped.GetLoadParamNumHorizMetrics(), 2);
}

TEST(HmtxTable, BytesBeyondTheStreamReadAsZero) {
  TttHmtx hmtx;
  hmtx.SetLoadParams(2, 4);
  // The explicit length keeps the zero bytes in the literal. The data stops after the advance 600,
  // so the bearing of glyph 1 and those of glyphs 2 and 3 read as 0, though FLength announces 12
  // bytes.
  TMemoryStream in(std::string("\x01\xF4\x00\x0A\x02\x58", 6));
  hmtx.FLength = 12;
  hmtx.LoadFromStream(in);
  const int32_t expected[] = {PackMetric(500, 10), PackMetric(600, 0), PackMetric(600, 0), PackMetric(600, 0)};
  for (int32_t g = 0; g < 4; ++g) EXPECT_EQ(hmtx.GetMetric(g), expected[g]) << g;
}

TEST(LocaTable, ShortOffsetsAreDoubled) {
  TttLoca loca;
  // The type decides the entry width, so it is set before loading. Short entries hold half the
  // offset: 0x1234 stands for 0x2468.
  loca.FOffsetType = TOffsetType::otSmall;
  loca.SetOffsetCount(2);
  Load(loca, std::string("\x12\x34\x00\x00", 4));
  EXPECT_EQ(loca.GetOffset(0), 0x2468u);
  loca.SetOffset(1, 7);
  // Halving drops the odd bit: 7 is stored as 3, which would read back as 6.
  EXPECT_EQ(U16At(Saved(loca), 2), 3);
  loca.SetOffsetCount(4);
  // Equal neighbours such as 10 and 10 are allowed; the drop from 10 to 4 breaks the order.
  for (int i = 0; i < 4; ++i) loca.SetOffset(i, std::array<uint32_t, 4>{0, 10, 10, 4}[i]);
  EXPECT_FALSE(loca.GetIsWellOrdered());
}

TEST(LocaTable, OrderFoundInALoadFollowsLaterChanges) {
  const auto loaded = [](const std::string& ABytes) {
    auto loca = std::make_unique<TttLoca>();
    loca->FOffsetType = TOffsetType::otLong;
    loca->SetOffsetCount(static_cast<int32_t>(ABytes.size() / 4));
    Load(*loca, ABytes);
    return loca;
  };
  // The entries are 0, 0x10, 0x10, 0x20 here and 0, 0x20, 0x10, 0x30 in the next string.
  const std::string ascending("\0\0\0\0\0\0\0\x10\0\0\0\x10\0\0\0\x20", 16);
  const std::string falling("\0\0\0\0\0\0\0\x20\0\0\0\x10\0\0\0\x30", 16);
  EXPECT_TRUE(loaded(ascending)->GetIsWellOrdered());
  EXPECT_FALSE(loaded(falling)->GetIsWellOrdered());
  auto changed = loaded(ascending);
  // An order found while loading must not outlive an edit: 0, 0x30, 0x10, 0x20 falls. In the other
  // direction, 0, 0x20, 0x20, 0x30 is ordered again.
  changed->SetOffset(1, 0x30);
  EXPECT_FALSE(changed->GetIsWellOrdered());
  auto repaired = loaded(falling);
  repaired->SetOffset(2, 0x20);
  EXPECT_TRUE(repaired->GetIsWellOrdered());
  auto grown = loaded(ascending);
  // A fifth entry that has not been given an offset does not continue the ascending run.
  grown->SetOffsetCount(5);
  EXPECT_FALSE(grown->GetIsWellOrdered());
}

// A stream that holds its bytes elsewhere than in memory the table readers can see.
class TOpaqueStream : public TStream {
 public:
  explicit TOpaqueStream(std::string ABytes) : FMemory(std::move(ABytes)) {}
  // Reads, writes, seeks and size changes go to the inner stream, so positions and short reads
  // match those of a TMemoryStream while the type differs.
  int64_t Read(void* ABuffer, int64_t ACount) override { return FMemory.Read(ABuffer, ACount); }
  int64_t Write(const void* ABuffer, int64_t ACount) override { return FMemory.Write(ABuffer, ACount); }
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override { return FMemory.Seek(AOffset, AOrigin); }
  void SetSize(int64_t ASize) override { FMemory.SetSize(ASize); }

 private:
  TMemoryStream FMemory;
};

TEST(TableBase, TableBytesAsAReadGivesThem) {
  struct TCase {
    int64_t Position;
    size_t Count;
    std::string_view Bytes;
    int64_t After;
  };
  // The cases cover a full read, one cut at the end, one at the end, one starting past it and one
  // of no bytes. Position 9 stays 9: a read past the end does not pull the position back.
  const TCase cases[] = {{0, 3, "abc", 3}, {4, 10, "ef", 6}, {6, 2, "", 6}, {9, 2, "", 9}, {2, 0, "", 2}};
  for (const TCase& c : cases) {
    TMemoryStream memory(std::string("abcdef"));
    TOpaqueStream opaque("abcdef");
    for (TStream* stream : {static_cast<TStream*>(&memory), static_cast<TStream*>(&opaque)}) {
      // The returned view may point into this buffer or into the stream, so both have to live
      // until the comparison is done.
      std::string scratch;
      stream->SetPosition(c.Position);
      EXPECT_EQ(ReadTableBytes(*stream, c.Count, scratch), c.Bytes) << c.Position << " " << c.Count;
      EXPECT_EQ(stream->GetPosition(), c.After) << c.Position << " " << c.Count;
      std::string padded(c.Bytes);
      // Padding fills the result but does not move the stream: reading 10 bytes from position 4
      // gives "ef" and eight zeros, and the position is 6.
      padded.resize(c.Count, '\0');
      stream->SetPosition(c.Position);
      EXPECT_EQ(ReadPaddedTableBytes(*stream, c.Count, scratch), padded) << c.Position << " " << c.Count;
      EXPECT_EQ(stream->GetPosition(), c.After) << c.Position << " " << c.Count;
    }
  }
  TMemoryStream memory(std::string("abcdef"));
  memory.SetPosition(1);
  std::string scratch;
  // For a memory stream the view points straight into its data at position 1, and the scratch
  // string stays unused.
  EXPECT_EQ(ReadTableBytes(memory, 2, scratch).data(), memory.Data().data() + 1);
  EXPECT_TRUE(scratch.empty());
}

TEST(TableBase, ChecksumAndVersionText) {
  TMemoryStream padded(std::string("\x00\x00\x00\x01\x00\x00\x00\x02", 8));
  TttUnknownTable table;
  // The checksum adds big-endian 32-bit words, here 1 + 2.
  EXPECT_EQ(table.CalcCheckSum(padded), 3u);
  table.SetTableVersion(0x00010000);
  // The high word is printed before the dot and the low word after it, two digits each.
  EXPECT_EQ(table.FTableVersion, u"01.00");
  table.SetTableVersion(3);
  EXPECT_EQ(table.FTableVersion, u"00.03");
}

// A simple glyph: one contour of the given points (absolute), flags on curve.
std::string SimpleGlyph(const std::vector<std::pair<int16_t, int16_t>>& points, int16_t xMin) {
  TSimpleGlyphData glyph;
  glyph.FNumberOfContours = 1;
  glyph.SetNumberOfContours(1);
  // The left bound is set by hand and not derived from the points, so a test can make the two
  // disagree.
  glyph.FxMin = xMin;
  for (auto [x, y] : points) glyph.GetItem(0)->FPoints.push_back({1, x, y});
  TMemoryStream out;
  glyph.SaveToStream(out);
  return out.Data();
}

// A glyf table over the glyphs, each padded to 4 bytes.
struct GlyfFixture {
  TttLoca loca;
  TttGlyf glyf;
  explicit GlyfFixture(const std::vector<std::string>& glyphs) {
    std::string data;
    // One offset more than glyphs: the last marks the end of the data, so a glyph's range is the
    // gap between its entry and the next.
    loca.SetOffsetCount(static_cast<int32_t>(glyphs.size()) + 1);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      loca.SetOffset(static_cast<int32_t>(i), static_cast<uint32_t>(data.size()));
      data += glyphs[i];
      // Rounds up to a multiple of 4, for example 21 to 24, and leaves 20 as it is.
      data.resize((data.size() + 3) & ~size_t{3}, '\0');
    }
    loca.SetOffset(static_cast<int32_t>(glyphs.size()), static_cast<uint32_t>(data.size()));
    TMemoryStream stream(data);
    glyf.LoadGlyphDataFromStream(stream);
    // The pointer refers to the loca member of this same object, so a fixture is built in place
    // and not copied.
    glyf.FLoca = &loca;
    glyf.FGlyphCount = static_cast<int32_t>(glyphs.size());
  }
};

TEST(GlyfTable, SimpleGlyphCodingRoundTrip) {
  // The first 14 bytes are the 10-byte header, one end point and the instruction length. Flag 0x37
  // marks one-byte positive deltas for x and y; 0x21 marks a two-byte x and an unchanged y.
  const std::string bytes = SimpleGlyph({{100, 100}, {400, 100}}, 100);
  // x: byte 100, then the word 300; y: byte 100, the second unchanged.
  EXPECT_EQ(bytes.substr(14), std::string("\x37\x21" "\x64\x01\x2C" "\x64", 6));
  GlyfFixture f({bytes});
  auto glyph = f.glyf.CreateContours(0);
  ASSERT_EQ(glyph->FGlyphType, TGlyphType::gtSimpleGlyph);
  TMemoryStream again;
  glyph->SaveToStream(again);
  EXPECT_EQ(again.Data(), bytes);
  // The encoding takes 14 + 2 + 3 + 1 = 20 bytes, a multiple of 4, so no padding enters the
  // length.
  EXPECT_EQ(glyph->FGlyphLength, bytes.size());
}

TEST(GlyfTable, RepeatCountOf255StandsFor256Points) {
  std::string g("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00", 10);
  g += std::string("\x00\xFF\x00\x00", 4);  // end point 255, no instructions
  g += std::string("\x39\xFF", 2);          // on curve, x and y unchanged, repeated 255 times
  GlyfFixture f({g});
  auto glyph = f.glyf.CreateContours(0);
  auto* simple = dynamic_cast<TSimpleGlyphData*>(glyph.get());
  ASSERT_NE(simple, nullptr);
  // One point for the flag itself and 255 repeats. The sum 256 does not fit in a byte, so the run
  // length needs a wider counter.
  EXPECT_EQ(simple->GetPointCount(), 256);
}

TEST(GlyfTable, ShiftedGlyphEqualityAndEmptyGlyphs) {
  const std::vector<std::pair<int16_t, int16_t>> pts = {{10, 0}, {50, 80}, {90, 0}};
  std::vector<std::pair<int16_t, int16_t>> shifted;
  for (auto [x, y] : pts) shifted.emplace_back(x + 7, y);
  // Glyph 1 moves its bound along with its points, which lie 0, 40 and 80 from xMin as in glyph 0.
  // Glyph 2 has the same points but bound 16, giving 1, 41 and 81, so it does not match.
  GlyfFixture f({SimpleGlyph(pts, 10), SimpleGlyph(shifted, 17), SimpleGlyph(shifted, 16),
                 std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12)});
  EXPECT_TRUE(f.glyf.EqualContours(0, f.glyf, 1));
  EXPECT_FALSE(f.glyf.EqualContours(0, f.glyf, 2));
  // Zero contours make an empty glyph of length 0 despite its 12 stored bytes, and an index past
  // the table gives an empty glyph instead of raising.
  EXPECT_EQ(f.glyf.CreateContours(3)->FGlyphType, TGlyphType::gtEmptyGlyph);
  EXPECT_EQ(f.glyf.CreateContours(3)->FGlyphLength, 0u);
  EXPECT_EQ(f.glyf.CreateContours(9)->FGlyphType, TGlyphType::gtEmptyGlyph);
  EXPECT_TRUE(f.glyf.CompareGlyphsBinary(0, f.glyf, 0));
}

std::string Composite(std::initializer_list<uint16_t> components) {
  std::string g("\xFF\xFF\x00\x00\x00\x00\x00\x00\x00\x00", 10);
  // The count falls before it is tested, so bit 0x20, which announces a further component, is set
  // on every component but the last. The offsets are the signed bytes 5 and -5.
  size_t left = components.size();
  for (uint16_t c : components) {
    PutU16(g, static_cast<uint16_t>(0x0802 | (--left ? 0x20 : 0)));  // offsets as values, scaled offsets
    PutU16(g, c);
    g += std::string("\x05\xFB", 2);
  }
  return g;
}

// Contour counts rule a match out only for a glyph that parses: glyphs cut short are empty
// whatever their headers claim, and match each other.
TEST(GlyfTable, HeaderCountsRuleOutMatchesOnlyForParsedGlyphs) {
  const std::string one = SimpleGlyph({{0, 0}, {10, 10}}, 0);
  const std::string cutOne("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00", 10);
  const std::string cutThree("\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00", 10);
  GlyfFixture mine({one, cutThree});
  GlyfFixture theirs({one, Composite({0}), cutOne});
  ASSERT_EQ(theirs.glyf.CreateContours(2)->FGlyphType, TGlyphType::gtEmptyGlyph);
  EXPECT_TRUE(mine.glyf.EqualContours(0, theirs.glyf, 0));
  EXPECT_FALSE(mine.glyf.SimilarContours(0, theirs.glyf, 1));
  // Both headers state one contour, but the second glyph is cut short and counts as empty, so the
  // match fails.
  EXPECT_FALSE(mine.glyf.SimilarContours(0, theirs.glyf, 2));
  // The headers state three contours and one, yet both glyphs parse as empty and are therefore
  // equal.
  EXPECT_TRUE(mine.glyf.EqualContours(1, theirs.glyf, 2));
  EXPECT_FALSE(theirs.glyf.EqualContours(1, mine.glyf, 0));
}

TEST(GlyfTable, CyclicCompositesEndAndKeepFlagBits) {
  const std::string simple = SimpleGlyph({{0, 0}, {10, 10}}, 0);
  // Glyphs 0 and 1 contain each other, and glyph 3 contains itself.
  GlyfFixture f({Composite({1}), Composite({0, 2}), simple, Composite({3})});
  // 0 leads to 1, whose way back to 0 adds nothing, and whose glyph 2 adds its two points.
  EXPECT_EQ(f.glyf.ComputeNumberOfPoints(0), 2);
  EXPECT_EQ(f.glyf.ComputeComponentDepth(3), 1);
  // A composite adds one level, while a simple glyph or a repeated ancestor adds none: 0 over 1
  // gives 2, and glyph 3 gives 1.
  EXPECT_EQ(f.glyf.ComputeComponentDepth(0), 2);
  EXPECT_FALSE(f.glyf.EqualContours(3, f.glyf, 2));
  auto glyph = f.glyf.CreateContours(1);
  TMemoryStream out;
  glyph->SaveToStream(out);
  EXPECT_EQ(out.Data(), Composite({0, 2}));
}

// A comparer that keeps its parsed glyphs answers every pair as a fresh one does, composites included.
TEST(GlyfTable, ComparerKeepingParsedGlyphsAnswersAsFreshOnes) {
  const std::vector<std::pair<int16_t, int16_t>> pts = {{10, 0}, {50, 80}, {90, 0}};
  std::vector<std::pair<int16_t, int16_t>> shifted, near;
  for (auto [x, y] : pts) shifted.emplace_back(x + 7, y);
  for (auto [x, y] : pts) near.emplace_back(x, y + 1);
  GlyfFixture f({Composite({1}), Composite({0, 2}), SimpleGlyph(pts, 10), Composite({3}), SimpleGlyph(shifted, 17),
                 SimpleGlyph(near, 10), Composite({4}), Composite({2})});
  TGlyphComparer kept(f.glyf, f.glyf);
  // The second pass meets a comparer that has already seen these glyphs, so stale state would show
  // up there. Index 8 lies one past the last glyph.
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t i = 0; i < 9; ++i)
      for (int32_t j = 0; j < 9; ++j) {
        EXPECT_EQ(kept.Equal(i, j), TGlyphComparer(f.glyf, f.glyf).Equal(i, j)) << i << " " << j;
        EXPECT_EQ(kept.Similar(i, j), TGlyphComparer(f.glyf, f.glyf).Similar(i, j)) << i << " " << j;
      }
  // The components 4 and 2 differ by a sideways shift that their bounds share. Glyph 5 differs
  // from 2 in height, which does count.
  EXPECT_TRUE(kept.Equal(6, 7));
  EXPECT_FALSE(kept.Equal(2, 5));
  EXPECT_FALSE(kept.Equal(3, 2));
}

TEST(GlyfTable, ResortKeepsLongGlyphs) {
  std::vector<std::pair<int16_t, int16_t>> many;
  // x steps of 300 and y steps of 600 are too large for one-byte deltas, which pushes the glyph
  // past 4000 bytes. From i = 110 the product 33000 exceeds int16_t and wraps.
  for (int i = 0; i < 1500; ++i) many.emplace_back(static_cast<int16_t>(i * 300), static_cast<int16_t>(i % 2 ? 300 : -300));
  const std::string big = SimpleGlyph(many, 0);
  ASSERT_GT(big.size(), 4000u);
  GlyfFixture f({big, SimpleGlyph({{1, 1}}, 1)});
  // Taken before the entries are overwritten, since it is the one record of where the short glyph
  // starts.
  const uint32_t second = f.loca.GetOffset(1);
  f.loca.SetOffset(0, second);  // glyph 0 is now the short glyph, glyph 1 the long one before it
  f.loca.SetOffset(1, 0);
  f.loca.SetOffset(2, static_cast<uint32_t>(f.glyf.GetGlyphdata().size()));
  f.glyf.ResortGlyphTable();
  EXPECT_TRUE(f.loca.GetIsWellOrdered());
  // Before sorting, the range of glyph 1 ran to the end of the data and covered the short glyph
  // too; its length must still be that of the long glyph alone.
  EXPECT_EQ(f.glyf.CreateContours(1)->FGlyphLength, big.size());
}

TEST(NameTable, DecodingSharedStorageAndCuts) {
  TttName name;
  // Names are added to and looked up in the platform and encoding selected last, so the selection
  // has to come before each group of calls.
  name.SelectPlatformAndEncoding(1, 0);
  name.AddName(TNameType::ntFamilyName, u"\u00A9\u2122");
  name.SelectPlatformAndEncoding(3, 1);
  name.AddName(TNameType::ntFamilyName, u"Sans");
  name.AddName(TNameType::ntFullFontName, u"Sans Bold");
  // A name of blanks is not kept, which leaves the three records counted below.
  name.AddName(TNameType::ntSubFamilyName, u"  ");
  const std::string bytes = Saved(name);
  TttName back;
  Load(back, bytes);
  EXPECT_EQ(back.GetNameList().GetCount(), 3);
  back.SelectPlatformAndEncoding(1, 0);
  // Mac strings take one byte per character, and U+2122 comes back as 0x22, its low byte.
  EXPECT_EQ(back.GetName(TNameType::ntFamilyName), (UnicodeString{u'\u00A9', u'\x22'}));
  back.SelectPlatformAndEncoding(3, 1);
  EXPECT_EQ(back.GetName(TNameType::ntFamilyName), u"Sans");
  // "Sans" lies inside the stored "Sans Bold": storage holds "Sans Bold" (18 bytes) and one Mac string (2).
  EXPECT_EQ(bytes.size(), 6 + 12 * 3 + 18 + 2u);
  TttName huge;
  huge.SelectPlatformAndEncoding(3, 1);
  // Each text needs 80000 bytes, but lengths and offsets are 16 bits wide. Together the two are
  // cut to 0xFFFE bytes, the largest even size that fits, or 32767 characters.
  huge.AddName(TNameType::ntDescription, UnicodeString(40000, u'x'));
  huge.AddName(TNameType::ntLicenseDescription, UnicodeString(40000, u'y'));
  TttName hugeBack;
  Load(hugeBack, Saved(huge));
  hugeBack.SelectPlatformAndEncoding(3, 1);
  EXPECT_EQ(hugeBack.GetName(TNameType::ntDescription).size() + hugeBack.GetName(TNameType::ntLicenseDescription).size(),
            0xFFFEu / 2);
}

TEST(NameTable, AutomaticSelection) {
  TttName name;
  name.SelectPlatformAndEncoding(3, 1);
  for (TNameType t : {TNameType::ntFamilyName, TNameType::ntSubFamilyName, TNameType::ntFullFontName})
    name.AddName(t, u"x");
  TttName fresh;
  fresh.Assign(name);
  // No selection was made on this object, so the lookup has to find a platform and encoding by
  // itself.
  EXPECT_EQ(fresh.GetName(TNameType::ntFamilyName), u"x");
  // Once a language is selected there is no fallback: 1031 is German, for which no name exists, so
  // the result is empty.
  fresh.SelectEncodingAndLanguageWindows(1, 1031);
  EXPECT_EQ(fresh.GetName(TNameType::ntFamilyName), u"");
}

TEST(OS2Table, EmbeddingRightsAndVersionSizes) {
  // Input bits, the right they mean and the bits written for it. Restricted (0x0002) wins over no
  // subsetting (0x0100), which wins over bitmap only (0x0200). One bit is written back, so 0x0104
  // returns as 0x0100.
  const std::tuple<uint16_t, TEmbeddingRights, uint16_t> rights[] = {
      {0x0104, TEmbeddingRights::erNoSubsetting, 0x0100},
      {0x0102, TEmbeddingRights::erRestrictedLicenseEmbedding, 0x0002},
      {0x0200, TEmbeddingRights::erBitmapEmbeddingOnly, 0x0200},
      {0x0300, TEmbeddingRights::erNoSubsetting, 0x0100},
      {0x0202, TEmbeddingRights::erRestrictedLicenseEmbedding, 0x0002}};
  for (const auto& [bits, value, written] : rights) {
    EXPECT_EQ(BitsToEmbeddingRights(bits), value) << bits;
    EXPECT_EQ(EmbeddingRightsToBits(value), written);
  }
  // Version 1 adds two 32-bit code page fields to the 78 bytes, version 2 five more words, and
  // version 4 keeps that size.
  for (const auto& [version, size] : {std::pair{0, 78u}, {1, 86u}, {2, 96u}, {4, 96u}}) {
    TttOS_2 os2;
    os2.FVersion = static_cast<uint16_t>(version);
    // The descent is written without its sign, as 250 at byte 76.
    os2.FusWinDescent = -250;
    const std::string bytes = Saved(os2);
    EXPECT_EQ(bytes.size(), size);
    EXPECT_EQ(U16At(bytes, 76), 250);
    TttOS_2 back;
    Load(back, bytes);
    EXPECT_EQ(Saved(back), bytes);
  }
}

TEST(PostTable, StandardAndOwnNames) {
  TttPost post;
  post.FVersion = 0x00020000;
  for (const char16_t* n : {u"CR", u"a.alt", u"nonmarkingreturn", u"a.alt", u"", u"caf\u00e9", u"CR"}) post.AddGlyphName(n);
  post.AddGlyphName(UnicodeString(300, u'q'));
  const std::string bytes = Saved(post);
  TttPost back;
  Load(back, bytes);
  EXPECT_EQ(back.GetGlyphname(0), u"CR");
  // "CR" is stored as standard index 2, so "nonmarkingreturn" has to be kept as an own name to
  // read back as itself. Own names start at 258, and both uses of "a.alt" share one entry.
  EXPECT_EQ(back.GetEntry(0).Index, 2);
  EXPECT_EQ(back.GetEntry(1).Index, 258);
  EXPECT_EQ(back.GetEntry(3).Index, 258);
  EXPECT_GE(back.GetEntry(2).Index, 258);
  EXPECT_EQ(back.GetEntry(4).Index, 0);
  // A stored name has a single length byte, so 300 characters are cut to 255.
  EXPECT_EQ(back.GetGlyphname(7).size(), 255u);
  EXPECT_EQ(back.GetGlyphname(5), u"caf\u00e9");
  EXPECT_EQ(back.GetGlyphname(6), u"CR");
  // Glyphs 1 and 3 bear this name, and the first is returned. "A" is a standard name, but no glyph
  // here uses it, so it gives -1.
  EXPECT_EQ(back.GetGlyphIndex(u"a.alt"), 1);
  EXPECT_EQ(back.GetGlyphIndex(u"A"), -1);
  TttPost other;
  std::string header = bytes.substr(0, 32);
  // These bytes make the version 0x00025000. With nothing behind the 32-byte header, the table
  // loads without names and saves as the header alone.
  header[1] = 0x02;
  header[2] = 0x50;
  Load(other, header);
  EXPECT_EQ(other.GetNameCount(), 0);
  EXPECT_EQ(Saved(other).size(), 32u);
}

}  // namespace
}  // namespace vl
