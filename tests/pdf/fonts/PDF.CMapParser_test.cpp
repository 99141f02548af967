// The CMap parser: blocks, odd input, usecmap and hostile ranges.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>

#include "CMapFixtures.h"
#include "TestSupport.h"
#include "pdf/fonts/PDF.ExternalCMaps.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

using test::CMapText;
using test::ParseCMapText;

// Feeds small CMap texts to the parser and checks the resulting map through its ranges, numeric
// targets and ligatures. A destination of one character becomes a numeric target, while one of
// several characters is kept as a ligature with the target -1: <0042> gives 0x42, but <00660069>
// gives "fi". Most texts go through the shared wrapper, and the tests for damaged input hand the
// parser a bare stream instead. The usecmap tests also depend on the shared store of external
// CMaps, whose folder one of them changes for a while and must put back.
TEST(CMapParser, CharacterBlock) {
  TCMap map = ParseCMapText(CMapText("1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
                                     "2 beginbfchar\n<41> <0042>\n<42> <00660069>\nendbfchar"));
  ASSERT_EQ(map.GetCodeSpaceRanges().Count(), 1);
  EXPECT_EQ(map.GetCodeSpaceRanges().GetItem(0).NumCodeBytes, 1);
  EXPECT_EQ(map.GetCodeSpaceRanges().GetItem(0).EndCode, 0xFFu);
  ASSERT_EQ(map.GetCodeRanges().Count(), 2);
  EXPECT_EQ(map.GetMappedCharCode(0x41), 0x42);
  EXPECT_EQ(map.GetCodeRanges().GetItem(0).NumEncodingBytes, 1);
  EXPECT_EQ(map.GetMappedCharCode(0x42), -1);
  EXPECT_EQ(map.GetLigature(0x42), u"fi");
}

// Hexadecimal strings and integers read straight from a memory stream give what the tokenizer gives for
// any other stream, also where the fast reading has to leave them to it.
TEST(CMapParser, StringsFromMemoryReadAsFromOtherStreams) {
  // The blocks mix spaces and comments in or next to strings, odd digit counts, wrong operand
  // types, references such as "5 6 R", long integers and data that ends early.
  const char* blocks[] = {
      "1 begincodespacerange\n<00> <FFFF>\nendcodespacerange\n3 beginbfchar\n<41> <0042>\n<0043>\t<00660069>\n<ABC> <1>\nendbfchar",
      "2 beginbfchar\n<4 1> <00 42>\n<42>%comment\n<0061>\nendbfchar",
      "2 beginbfchar\n<41> 66\n<656E646266636861 72> <0041>\n<43> <0044>\nendbfchar",
      "1 beginbfrange\n<00> <05> [<0041> <0042>]\n<10> <12> <D835DC00>\nendbfrange",
      "2 begincidchar\n<41> 7\n<42> <<>> \nendcidchar",
      "1 beginbfchar\n<41> <00G2>\nendbfchar",
      "1 beginbfchar\n<41> <0042",
      "1 beginbfchar\n<41> <>\n<> <0041>\nendbfchar",
      "3 begincidchar\n<41> 5 6 R\n<42> 5\t\t6 R\n<43> 5\n\n 6 R\nendcidchar",
      "4 begincidrange\n<00> <05> 0012\n<06> <07> 12.5\n<08> <09> 1234567890\n<0A> <0B> 99999999999\nendcidrange",
      "4 begincidchar\n<41> 5%c\n<42> 7<43> 8\n<44> -3\n<45> 123456789 endcidchar",
      "1 begincidchar\n<41> 5",
  };
  for (const char* block : blocks) {
    const std::string text = test::CMapText(block);
    TMemoryStream memory(text);
    test::TOtherStream other(text);
    // No expected map is spelled out; the two ways of reading only have to agree with each other.
    EXPECT_EQ(test::ParsedCMapText(memory), test::ParsedCMapText(other)) << block;
  }
}

TEST(CMapParser, RangeBlockDestinations) {
  TCMap map = ParseCMapText(CMapText(
      "6 beginbfrange\n<01> <01> <00660069>\n<20> <21> <D835DC00>\n<0A> <14> [<0041> <0042> <0043>]\n"
      "<30> <32> <0061>\n<40> <40> <006600660069>\n<50> <51> <616263>\nendbfrange\n"
      "1 begincidrange\n<0100> <01FF> 500\nendcidrange"));
  EXPECT_EQ(map.GetLigature(1), u"fi");
  EXPECT_EQ(map.GetMappedCharCode(1), -1);
  // The pair D835 DC00 is the single character U+1D400, so the range counts on by code point and
  // 0x21 gives U+1D401.
  EXPECT_EQ(map.GetMappedCharCode(0x20), 0x1D400);
  EXPECT_EQ(map.GetMappedCharCode(0x21), 0x1D401);
  EXPECT_EQ(map.GetLigature(0x21), u"");
  // The array has three entries for the codes 0x0A to 0x14, so 0x0C gets the last one and 0x0D
  // onward stay undefined.
  EXPECT_EQ(map.GetMappedCharCode(0x0C), 0x43);
  EXPECT_EQ(map.GetMappedCharCode(0x0D), -1);
  EXPECT_EQ(map.GetMappedCharCode(0x32), 0x63);
  EXPECT_EQ(map.GetLigature(0x40), u"ffi");
  EXPECT_EQ(map.GetMappedCharCode(0x51), 0x616264);  // three bytes are no text but a value
  // The offset into the range is added to its first CID: 500 + 0xFF = 755.
  EXPECT_EQ(map.GetMappedCharCode(0x01FF), 755);
  // The array range counts only its three filled codes, not the eleven it names.
  EXPECT_EQ(map.NumDefinedCharCodes(), 1 + 2 + 3 + 3 + 1 + 2 + 256);
}

// A surrogate pair is one character, in every kind of destination; several characters are text.
TEST(CMapParser, SurrogatePairDestinationIsOneCharacter) {
  const struct {
    const char* block;
    // A target of -1 marks a destination that is kept as text in the ligature. In the third case
    // D835 DFFF is U+1D7FF, and two codes further is U+1D801, which needs a new high surrogate, so
    // adding to the low half alone would not do.
    int32_t code, target;
    std::u16string ligature;
  } cases[] = {
      {"1 beginbfchar\n<41> <D835DC00>\nendbfchar", 0x41, 0x1D400, u""},
      {"1 beginbfchar\n<0041> <DBFFDFFF>\nendbfchar", 0x41, 0x10FFFF, u""},
      {"1 beginbfrange\n<41> <43> <D835DFFF>\nendbfrange", 0x43, 0x1D801, u""},
      {"1 beginbfrange\n<41> <42> [<0041> <D83DDE00>]\nendbfrange", 0x42, 0x1F600, u""},
      {"1 beginbfchar\n<41> <D835DC00D835DC01>\nendbfchar", 0x41, -1, u"\U0001D400\U0001D401"},
      {"1 beginbfchar\n<41> <0041D835DC00>\nendbfchar", 0x41, -1, u"A\U0001D400"},
      {"1 beginbfchar\n<41> <DC00D835>\nendbfchar", 0x41, -1, u"\xDC00\xD835"},
  };
  for (const auto& c : cases) {
    TCMap map = ParseCMapText(CMapText(c.block));
    EXPECT_EQ(map.GetUniCode(c.code), c.target) << c.block;
    EXPECT_EQ(map.GetLigature(c.code), c.ligature) << c.block;
  }
}

// After the empty array the rest of that block is dropped, so <05> stays unmapped, but reading
// goes on and the next block still defines <07>.
TEST(CMapParser, EmptyArrayEndsTheRangeBlock) {
  TCMap map = ParseCMapText(CMapText("2 beginbfrange\n<01> <02> []\n<05> <05> <0041>\nendbfrange\n"
                                     "1 beginbfchar\n<07> <0047>\nendbfchar"));
  EXPECT_EQ(map.GetMappedCharCode(5), -1);
  EXPECT_EQ(map.GetMappedCharCode(7), 0x47);
}

TEST(CMapParser, WritingModeAndKeywordCase) {
  EXPECT_EQ(ParseCMapText(CMapText("/WMode 1 def")).GetWritingMode(), TWritingMode::wmVertical);
  // Only 1 selects vertical writing; another number leaves the mode horizontal.
  EXPECT_EQ(ParseCMapText(CMapText("/WMode 2 def")).GetWritingMode(), TWritingMode::wmHorizontal);
  EXPECT_EQ(ParseCMapText(CMapText("1 BeginBFChar\n<41> <0061>\nEndBFChar")).GetMappedCharCode(0x41), 0x61);
  // A code of five bytes is too long, and a name is no code at all; both still make an entry, with
  // the start -1.
  EXPECT_EQ(ParseCMapText(CMapText("1 beginbfchar\n<0102030405> <0061>\nendbfchar")).GetCodeRanges().GetItem(0).StartCode,
            -1);
  EXPECT_EQ(ParseCMapText(CMapText("1 beginbfchar\n/notacode <0061>\nendbfchar")).GetCodeRanges().GetItem(0).StartCode,
            -1);
}

TEST(CMapParser, StreamsThatAreNoCMapText) {
  EXPECT_EQ(ParseCMapText("<>").GetCodeRanges().Count(), 0);
  const std::string text = CMapText("1 beginbfchar\n<41> <0042>\nendbfchar");
  std::string utf16;
  // A zero byte after each character turns the ASCII text into little-endian UTF-16, in which the
  // parser finds no ranges.
  for (char c : text) utf16 += std::string{c, '\0'};
  EXPECT_EQ(ParseCMapText(utf16).GetCodeRanges().Count(), 0);
  EXPECT_EQ(ParseCMapText("").GetCodeRanges().Count(), 0);
  EXPECT_EQ(ParseCMapText("begincmap").GetCodeRanges().Count(), 0);  // a word cut by the end
}

// A missing operand raises an error whose text depends on the kind of block; character blocks
// share one message for bf and cid, and a range that lacks its second or third operand gives the
// same message. Other tests compare against these exact texts, so a new wording has to be changed
// there too.
TEST(CMapParser, LinesCutShortRaise) {
  const struct {
    const char* body;
    const char* message;
  } cases[] = {
      {"1 begincodespacerange\n<00> endcodespacerange", "invalid CMAP codespace range"},
      {"1 beginbfchar\n<41> endbfchar", "invalid unicode CMAP-block"},
      {"1 beginbfrange\n<41> <42> endbfrange", "invalid unicode CMAP-range"},
      {"1 beginbfrange\n<41> endbfrange", "invalid unicode CMAP-range"},
      {"1 begincidchar\n<41>", "invalid unicode CMAP-block"},
  };
  for (const auto& c : cases) {
    // The stream is built by hand so that the last case really ends right after its only operand.
    TMemoryStream stream(std::string("begincmap\n") + c.body + "\n");
    TCMap map;
    try {
      TCMapParser::ParseCMapStream(&stream, map);
      ADD_FAILURE() << c.body;
    } catch (const EParserError& error) {
      EXPECT_EQ(StringToUTF8(error.Message()), c.message);
    }
  }
}

TEST(CMapParser, UsecmapMergesUnderOwnRanges) {
  TCMap map = ParseCMapText(CMapText("/Identity-H usecmap\n1 begincodespacerange\n<00> <7F>\nendcodespacerange\n"
                                     "1 begincidrange\n<0041> <0042> 5\nendcidrange"));
  // Identity-H maps each two-byte code to itself. The map's own range wins for 0x41 and 0x42, and
  // 0x1234 still comes from the base.
  EXPECT_EQ(map.GetMappedCharCode(0x41), 5);
  EXPECT_EQ(map.GetMappedCharCode(0x42), 6);
  EXPECT_EQ(map.GetMappedCharCode(0x1234), 0x1234);
  ASSERT_EQ(map.GetCodeSpaceRanges().Count(), 2);
  // The code space of the base map comes first, before the map's own.
  EXPECT_EQ(map.GetCodeSpaceRanges().GetItem(0).EndCode, 0xFFFFu);
  EXPECT_EQ(map.GetCodeSpaceRanges().GetItem(1).EndCode, 0x7Fu);
}

TEST(CMapParser, UnknownUsecmapIsIgnored) {
  TCMap map = ParseCMapText(CMapText("1 begincodespacerange\n<00> <FF>\nendcodespacerange\n/NoSuchCMap usecmap"));
  EXPECT_EQ(map.GetCodeSpaceRanges().Count(), 1);
}

// Two files that name each other must not recurse without end, and the ranges of both still have
// to arrive. The parser looks names up in the shared store, so that store's folder is what the
// test swaps.
TEST(CMapParser, UsecmapCycleEnds) {
  const auto dir = test::ScratchDir("cmap_cycle");
  WriteFileBytes(UTF8ToString((dir / "CycleA").string()),
                 CMapText("/CycleB usecmap\n1 begincidrange\n<01> <01> 10\nendcidrange"));
  WriteFileBytes(UTF8ToString((dir / "CycleB").string()),
                 CMapText("/CycleA usecmap\n1 begincidrange\n<02> <02> 20\nendcidrange"));
  const UnicodeString shared_folder = ExternalCMaps().GetCMapDirectory();  // restored for later tests
  ExternalCMaps().SetCMapDirectory(UTF8ToString(dir.string()));
  TCMap map = ParseCMapText(CMapText("/CycleA usecmap"));
  // Restored before the checks, so a failed expectation cannot leave the scratch folder set.
  ExternalCMaps().SetCMapDirectory(shared_folder);
  EXPECT_EQ(map.GetMappedCharCode(1), 10);
  EXPECT_EQ(map.GetMappedCharCode(2), 20);
}

// On Linux ru_maxrss is in kilobytes. It is a high-water mark that never falls, so a difference
// shows only growth beyond the earlier peak.
long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The range holds 2^31 codes, and one 32-bit value for each would take 8 GiB. The limit of 64 MiB
// on the growth of the peak therefore shows that the range is handled as one entry in parsing,
// reversing and optimizing.
TEST(CMapParser, HugeRangeIsParsedAndReversedWhole) {
  const long before = PeakResidentKilobytes();
  TCMap map = ParseCMapText(CMapText("1 beginbfrange\n<00000000> <7FFFFFFF> <0000>\nendbfrange"));
  TCMap reversed;
  reversed.Assign(map);
  reversed.ReverseMapping();
  map.Optimize();
  ASSERT_EQ(reversed.GetCodeRanges().Count(), 1);
  EXPECT_EQ(reversed.GetCodeRanges().GetItem(0).EndCode, 0x7FFFFFFF);
  EXPECT_EQ(map.GetCodeRanges().Count(), 1);
  EXPECT_LT(PeakResidentKilobytes() - before, 64 * 1024);
}

}  // namespace
}  // namespace vl
