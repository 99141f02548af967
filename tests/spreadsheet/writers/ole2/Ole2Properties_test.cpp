/*
 * Checks how TOle2Properties reads property sets, refuses damaged ones and patches file times. The
 * small helpers put together the bytes of typed values, PropertySet arranges them into a stream
 * with one section, and TOpened wraps that stream in a compound file and selects it, ready for
 * Load. The last test does the same reading on the image that CompoundFileWithWorkbook produces.
 */
#include "Ole2Properties.h"

#include <gtest/gtest.h>

#include "EmptyWorkbook.h"
#include "Ole2File.h"
#include "WbDateTime.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/writers/ole2/CompoundFileFixture.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::TCfbBuilder;

namespace {

constexpr const char16_t* kSummary = u"\x0005SummaryInformation";

// Value needs no padding and no offset of its own; PropertySet adds both.
struct TProp {
  uint32_t Id;
  std::string Value;  // type and data, or the dictionary's data
};

std::string U32(int64_t v) {
  std::string s;
  TCfbBuilder::Put32(s, v);
  return s;
}
std::string U16(int v) {
  std::string s;
  TCfbBuilder::Put16(s, v);
  return s;
}
// The length counts the terminating NUL, so "Report" is stored with 7.
std::string Lpstr(const std::string& text) { return U32(30) + U32(static_cast<int64_t>(text.size()) + 1) + text + '\0'; }
// The 64-bit tick count is stored with its low half first.
std::string FileTime(int64_t ticks) { return U32(64) + U32(ticks & 0xFFFFFFFF) + U32(ticks >> 32); }
// The type is a parameter because a plain number (5) and a date (7) share the same eight bytes.
// They are copied in host order, which fits the format on little-endian machines.
std::string Double(uint32_t type, double value) {
  std::string s = U32(type);
  s.append(reinterpret_cast<const char*>(&value), 8);
  return s;
}

// A property-set stream with one section holding the properties in their order.
std::string PropertySet(const std::vector<TProp>& props, const std::string& bom = "\xFE\xFF") {
  std::string section;
  std::string values;
  // Offsets count from the start of the section: 8 bytes for size and count, then 8 for each
  // property. With two properties the first value is at 24; if that is Lpstr("Report"), 15 bytes
  // padded to 16, the second is at 40.
  const size_t table = 8 + 8 * props.size();
  for (const TProp& p : props) {
    section += U32(p.Id) + U32(static_cast<int64_t>(table + values.size()));
    values += p.Value;
    while (values.size() % 4 != 0) values.push_back('\0');
  }
  section = U32(static_cast<int64_t>(table + values.size())) + U32(static_cast<int64_t>(props.size())) + section + values;
  std::string header = bom + U16(0) + U32(0x00020006) + std::string(16, '\0') + U32(1);
  // The section begins at 48: 28 bytes of header, 16 of format identifier and 4 for this offset.
  return header + std::string(16, '\x11') + U32(48) + section;
}

struct TOpened {
  explicit TOpened(const std::string& stream_bytes, const std::u16string& name = kSummary)
      : stream(TCfbBuilder().Build({{name, stream_bytes}}).File), file(stream) {
    file.SelectStream(name);
  }
  // Has to be declared before file, since members are constructed in declaration order and file
  // opens over it.
  TMemoryStream stream;
  TOle2File file;
};

std::string Loaded(const std::vector<TProp>& props, uint32_t id, bool skip = false) {
  TOpened opened(PropertySet(props));
  TOle2Properties properties;
  properties.Load(opened.file, skip);
  return StringToUTF8(properties.GetValueAsString(id));
}

}  // namespace

TEST(Ole2Properties, values_of_each_type_read_as_text) {
  // Listed after the text in the cases below, so the code page must reach strings that stand
  // before it in the section.
  const TProp cp1252{1, U32(2) + U16(1252)};
  struct TCase {
    const char* What;
    std::vector<TProp> Props;
    uint32_t Id;
    std::string Expected;
  };
  // Some expected values follow from the raw bytes. E9 FD is 0xFDE9, 65001 unsigned but -535
  // signed. Type 0x101E is the vector flag 0x1000 on LPSTR (0x1E), its elements carrying no type
  // and here no padding. Currency is scaled by 10000. LPSTR lengths count bytes, hence 8 for "abc"
  // in UTF-16, while wide text counts characters, 3 for two letters and the NUL. A date loses its
  // time of day, so .75 shows as midnight.
  const std::vector<TCase> cases{
      {"title", {{2, Lpstr("Report")}, cp1252}, 2, "Report"},
      {"code page read unsigned", {{1, U32(2) + "\xE9\xFD"}}, 1, "65001"},
      {"LPSTR of length 1", {{2, U32(30) + U32(1) + '\0'}}, 2, ""},
      {"LPSTR of length 0", {{2, U32(30) + U32(0)}}, 2, ""},
      {"vector", {{2, U32(0x101E) + U32(3) + Lpstr("a").substr(4) + Lpstr("b").substr(4) + Lpstr("c").substr(4)}}, 2, "a;b;c"},
      {"date part only", {{2, Double(7, 41401.75)}}, 2, "2013-05-07T00:00:00Z"},
      {"currency", {{2, U32(6) + U32(12345678) + U32(0)}}, 2, "1234.5678"},
      {"small number", {{2, Double(5, 0.0001)}}, 2, "1E-04"},
      {"file time", {{12, FileTime(130123957090000000)}}, 12, "2013-05-07T10:21:49Z"},
      {"boolean", {{2, U32(11) + U16(1)}}, 2, "TRUE"},
      {"wide text", {{2, U32(31) + U32(3) + std::string("\xC4\0b\0\0\0", 6)}}, 2, "\xC3\x84" "b"},
      {"1252 text", {{2, Lpstr("\xC4rger")}, cp1252}, 2, "\xC3\x84rger"},
      {"UTF-8 text", {{1, U32(2) + "\xE9\xFD"}, {2, Lpstr("\xC3\x84rger")}}, 2, "\xC3\x84rger"},
      {"UTF-16 section", {{1, U32(2) + U16(1200)}, {2, U32(30) + U32(8) + std::string("a\0b\0c\0\0\0", 8)}}, 2, "abc"},
      {"unknown type", {{2, U32(19) + U32(7)}, {3, Lpstr("next")}}, 3, "next"},
      {"absent", {{2, Lpstr("Report")}}, 5, ""},
      {"dictionary ignored as text", {{0, U32(1) + U32(5) + U32(4) + "Name" + '\0'}, {2, Lpstr("x")}}, 2, "x"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Loaded(c.Props, c.Id), c.Expected) << c.What;
  // With skip set, properties 12 and 13 are left out while the others still load.
  EXPECT_EQ(Loaded({{12, FileTime(1)}, {13, FileTime(1)}, {2, Lpstr("kept")}}, 12, true), "");
  EXPECT_EQ(Loaded({{12, FileTime(1)}, {13, FileTime(1)}, {2, Lpstr("kept")}}, 2, true), "kept");
}

TEST(Ole2Properties, damaged_property_sets_are_refused) {
  struct TCase {
    const char* What;
    std::string Stream;
    int Error;
  };
  std::string no_section = PropertySet({{2, Lpstr("x")}});
  // Offset 24 of the header holds the number of sections.
  TCfbBuilder::Set32(no_section, 24, 0);
  std::string huge_count = PropertySet({{2, Lpstr("x")}});
  // The property count follows the section's four-byte size.
  TCfbBuilder::Set32(huge_count, 48 + 4, 0xFFFF);
  // Error 13 belongs to counts and lengths that ask for more than the stream holds, 65 to a
  // structure that is refused as such. A huge count must fail as a read past the end, not as an
  // attempt to allocate for it.
  const std::vector<TCase> cases{
      {"byte-order mark", PropertySet({{2, Lpstr("x")}}, "\xFF\xFE"), 65},
      {"no section", no_section, 65},
      {"property count", huge_count, 13},
      {"vector count", PropertySet({{2, U32(0x1002) + U32(0x7FFFFFFF)}}), 13},
      {"dictionary count", PropertySet({{0, U32(0x10000000)}}), 13},
      {"text length", PropertySet({{2, U32(30) + U32(0x7FFFFFFF)}}), 13},
      {"nested variants", PropertySet({{2, [] {
                                           std::string s;
                                           // Each round adds a vector with one variant, whose
                                           // value is the next vector, and the innermost is a
                                           // plain integer. No length is wrong here; only the
                                           // depth of 20 is refused.
                                           for (int i = 0; i < 20; ++i) s += U32(0x100C) + U32(1);
                                           return s + U32(3) + U32(1);
                                         }()}}),
       65},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TOpened opened(c.Stream);
    TOle2Properties properties;
    ExpectRaised([&] { properties.Load(opened.file, false); }, c.Error);
  }
}

TEST(Ole2Properties, file_times_are_patched_in_place_where_they_are_file_times) {
  const int64_t old_ticks = 125000000000000000;
  const TDateTime created = TWbDateTime::FromFileTimeUtc(132224078450000000);  // 2020-01-02 03:04:05
  const TDateTime saved = TWbDateTime::FromFileTimeUtc(132675269500000000);    // 2021-06-07 08:09:10
  struct TCase {
    const char* What;
    std::vector<TProp> Props;
    std::string Created, Saved;
  };
  // Patching changes existing values only: a missing creation time stays missing, and one stored
  // as text keeps its text. Listing 13 before 12 shows that the order in the section does not
  // matter.
  const std::vector<TCase> cases{
      {"both, saved first", {{13, FileTime(old_ticks)}, {12, FileTime(old_ticks)}}, "2020-01-02T03:04:05Z", "2021-06-07T08:09:10Z"},
      {"no creation time", {{13, FileTime(old_ticks)}}, "", "2021-06-07T08:09:10Z"},
      {"creation time not a file time", {{12, Lpstr("text")}, {13, FileTime(old_ticks)}}, "text", "2021-06-07T08:09:10Z"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TOpened opened(PropertySet(c.Props));
    TOle2Properties properties;
    properties.SetFileTimes(opened.file, true, created, saved, true);
    opened.stream.SetPosition(0);
    // A second reader over the same stream shows that the times reached the file's bytes, not just
    // the objects that set them.
    TOle2File reread(opened.stream);
    reread.SelectStream(kSummary);
    properties.Load(reread, false);
    EXPECT_EQ(StringToUTF8(properties.GetValueAsString(12)), c.Created);
    EXPECT_EQ(StringToUTF8(properties.GetValueAsString(13)), c.Saved);
  }
}

TEST(Ole2Properties, the_empty_workbook_image_lists_its_streams_and_reads_its_property_sets) {
  const int64_t ticks = 132224078450000000;  // 2020-01-02 03:04:05
  TMemoryStream stream(CompoundFileWithWorkbook(GenericOtherStreams(ticks), std::string(5000, 'w')));
  TOle2File file(stream);
  // The leading NUL is added as a character because a string built from a literal would end at it.
  const std::u16string root = std::u16string(1, u'\0') + u"Root Entry" + u'\0';
  std::vector<std::u16string> streams = file.ListStreams();
  // Sorted so that the check does not depend on the directory's order.
  std::sort(streams.begin(), streams.end());
  // The literal is split after \x0005 because D is a hexadecimal digit and would become part of
  // the escape. S is not, so the summary name needs no split.
  EXPECT_EQ(streams, (std::vector<std::u16string>{root + u"\x0005" u"DocumentSummaryInformation",
                                                  root + u"\x0005SummaryInformation", root + u"Workbook"}));
  TOle2Properties summary;
  ASSERT_TRUE(file.SelectStream(kSummary, true));
  summary.Load(file, false);
  EXPECT_EQ(summary.GetValueAsString(1), u"1200");
  EXPECT_EQ(summary.GetValueAsString(12), u"2020-01-02T03:04:05Z");
  EXPECT_EQ(summary.GetValueAsString(13), u"2020-01-02T03:04:05Z");
  TOle2Properties document;
  ASSERT_TRUE(file.SelectStream(u"\x0005" u"DocumentSummaryInformation", true));
  document.Load(file, true);
  // In this stream the format gives 12 and 13 to heading pairs and part titles instead of times,
  // and with skip set they have to be empty all the same.
  EXPECT_TRUE(document.GetValue(12).empty());
  EXPECT_TRUE(document.GetValue(13).empty());
}
