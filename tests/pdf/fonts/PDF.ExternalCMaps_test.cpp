// The store of predefined CMaps: folder, archive, built-in CMaps and collection names.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

#include "CMapFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/fonts/PDF.CMap.h"
#include "pdf/fonts/PDF.ExternalCMaps.h"
#include "platform/KV_SysUtils.h"
#include "platform/ZipFixture.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

UnicodeString Path(const fs::path& path) { return UTF8ToString(path.string()); }

std::string Text(TPdfStream* stream) { return stream ? stream->GetDecodedStream()->Data() : "<none>"; }

TEST(ExternalCMaps, FolderTreeAndArchive) {
  const fs::path dir = test::ScratchDir("cmap_store");
  fs::create_directories(dir / "CMap" / "Adobe-Japan1");
  WriteFileBytes(Path(dir / "CMap" / "Adobe-Japan1" / "UniJIS-UCS2-H"), "folder");
  WriteFileBytes(Path(dir / "CMap" / "Adobe-Japan1" / "Notes.txt"), "text");
  WriteFileBytes(Path(dir / "CMap" / "Both"), "from folder");
  ASSERT_TRUE(test::WriteZip((dir / "CMAPs.zip").string(),
                             {{"Both", "from archive"},
                              {"Zipped", "zipped"},
                              {"Empty", ""},
                              {"../Outside", "x"},
                              {"Lying", "short", false, uint32_t{1} << 30}}));
  WriteFileBytes(Path(dir / "Outside"), "outside");

  TPdfExternalCMaps store;
  store.SetCMapArchive(Path(dir / "CMAPs.zip"));
  store.SetCMapDirectory(Path(dir / "CMap"));
  EXPECT_EQ(Text(store.GetCMapByName(u"UniJIS-UCS2-H")), "folder");
  EXPECT_EQ(Text(store.GetCMapByName(u"unijis-ucs2-h")), "folder");
  EXPECT_EQ(store.GetCMapByName(u"Notes.txt"), nullptr);
  EXPECT_EQ(store.GetCMapByName(u"Notes"), nullptr);
  EXPECT_EQ(Text(store.GetCMapByName(u"Both")), "from folder");
  EXPECT_EQ(Text(store.GetCMapByName(u"Zipped")), "zipped");
  EXPECT_EQ(store.GetCMapByName(u"Empty"), nullptr);
  EXPECT_EQ(Text(store.GetCMapByName(u"../Outside")), "x");  // never read as a path
  EXPECT_EQ(store.GetCMapByName(u"Outside"), nullptr);
  EXPECT_EQ(store.GetCMapByName(u"Lying"), nullptr);
}

// The folder and the archive are listed on the first look-up that needs them; their names still go
// before the built-in ones, whichever name is asked for first. The folder never lists Identity-H, but
// once the archive does, the text is looked for in the folder first, as for any listed name.
TEST(ExternalCMaps, ListedNamesGoBeforeBuiltInOnes) {
  const fs::path dir = test::ScratchDir("cmap_store_listed");
  fs::create_directories(dir / "CMap");
  WriteFileBytes(Path(dir / "CMap" / "Adobe-Identity-UCS2"), "folder ucs2");
  WriteFileBytes(Path(dir / "CMap" / "Identity-H"), "folder identity");
  ASSERT_TRUE(test::WriteZip((dir / "CMAPs.zip").string(), {{"Identity-H", "archive"}}));
  for (const bool archive : {false, true}) {
    TPdfExternalCMaps store;
    if (archive) store.SetCMapArchive(Path(dir / "CMAPs.zip"));
    store.SetCMapDirectory(Path(dir / "CMap"));
    EXPECT_EQ(Text(store.GetCMapByName(u"Identity-H")).substr(0, 8), archive ? "folder i" : "/CIDInit") << archive;
    EXPECT_EQ(Text(store.GetCMapByName(u"Adobe-Identity-UCS2")), "folder ucs2") << archive;
  }
}

TEST(ExternalCMaps, ThreadsShareTheStore) {
  const fs::path dir = test::ScratchDir("cmap_store_threads");
  for (int i = 0; i < 8; ++i) WriteFileBytes(Path(dir / ("Map" + std::to_string(i))), "text " + std::to_string(i));
  TPdfExternalCMaps store;
  store.SetCMapDirectory(Path(dir));
  std::vector<std::thread> threads;
  std::atomic<int> found{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 8; ++i) {
          RawByteString text;
          found += store.GetCMapText(u"Map" + IntToStr(i), text) && text == "text " + std::to_string(i);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(found, 4 * 20 * 8);
}

std::string OneCharCMap(const std::string& ATarget) {
  return "begincmap\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n1 beginbfchar\n<41> <" + ATarget +
         ">\nendbfchar\nendcmap\n";
}

// Parsed once per folder: every request shares the one map, the reversed one maps back in horizontal
// writing mode, a map handed out stays valid when the folder changes, and a new folder parses its own
// text again.
TEST(ExternalCMaps, ParsedMapsAreSharedAndFollowTheFolder) {
  const fs::path first = test::ScratchDir("cmap_store_parsed_1"), second = test::ScratchDir("cmap_store_parsed_2");
  WriteFileBytes(Path(first / "Map"), "/WMode 1 def\n" + OneCharCMap("0042"));
  WriteFileBytes(Path(second / "Map"), OneCharCMap("0045"));
  TPdfExternalCMaps store;
  store.SetCMapDirectory(Path(first));
  const std::shared_ptr<const TCMap> map = store.GetParsedCMap(u"Map");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetMappedCharCode(0x41), 0x42);
  EXPECT_EQ(map->GetWritingMode(), TWritingMode::wmVertical);
  EXPECT_EQ(store.GetParsedCMap(u"Map"), map);
  const std::shared_ptr<const TCMap> reversed = store.GetParsedCMap(u"Map", true);
  ASSERT_NE(reversed, nullptr);
  EXPECT_EQ(reversed->GetMappedCharCode(0x42), 0x41);
  EXPECT_EQ(reversed->GetWritingMode(), TWritingMode::wmHorizontal);
  EXPECT_EQ(store.GetParsedCMap(u"Map", true), reversed);
  EXPECT_EQ(store.GetParsedCMap(u"Missing"), nullptr);
  EXPECT_EQ(store.GetParsedCMap(u"Missing", true), nullptr);
  store.SetCMapDirectory(Path(second));
  EXPECT_EQ(store.GetParsedCMap(u"Map")->GetMappedCharCode(0x41), 0x45);
  EXPECT_EQ(map->GetMappedCharCode(0x41), 0x42);
}

TEST(ExternalCMaps, BuiltInCMapsWithoutFolderOrArchive) {
  TPdfExternalCMaps store;
  store.SetCMapDirectory(u"");
  TPdfStream* identity = store.GetCMapByName(u"Identity-H");
  ASSERT_NE(identity, nullptr);
  const std::string text = identity->GetDecodedStream()->Data();
  EXPECT_NE(text.find("56 begincidrange\n<C800> <C8FF> 51200\n"), std::string::npos);
  TCMap map = test::ParseCMapText(text);
  EXPECT_EQ(map.GetCodeRanges().Count(), 256);
  EXPECT_EQ(map.GetMappedCharCode(0x1234), 0x1234);
  EXPECT_EQ(map.GetCodeSpaceRanges().GetItem(0).NumCodeBytes, 2);
  ASSERT_NE(store.GetCMapByName(u"Adobe-Identity-UCS2"), nullptr);
  EXPECT_EQ(test::ParseCMapText(Text(store.GetCMapByName(u"Adobe-Identity-UCS2"))).GetCodeRanges().Count(), 0);
  EXPECT_EQ(store.GetCMapByName(u"UniJIS-UCS2-H"), nullptr);
}

void ExpectSameMap(const TCMap& AActual, const TCMap& AExpected) {
  EXPECT_EQ(AActual.GetWritingMode(), AExpected.GetWritingMode());
  ASSERT_EQ(AActual.GetCodeSpaceRanges().Count(), AExpected.GetCodeSpaceRanges().Count());
  for (int32_t i = 0; i < AActual.GetCodeSpaceRanges().Count(); ++i) {
    const TCodeSpaceRangeEntry &got = AActual.GetCodeSpaceRanges().GetItem(i),
                               &want = AExpected.GetCodeSpaceRanges().GetItem(i);
    EXPECT_EQ(std::tie(got.StartCode, got.EndCode, got.NumCodeBytes),
              std::tie(want.StartCode, want.EndCode, want.NumCodeBytes));
  }
  ASSERT_EQ(AActual.GetCodeRanges().Count(), AExpected.GetCodeRanges().Count());
  for (int32_t i = 0; i < AActual.GetCodeRanges().Count(); ++i) {
    const TCodeRangeEntry &got = AActual.GetCodeRanges().GetItem(i), &want = AExpected.GetCodeRanges().GetItem(i);
    EXPECT_EQ(std::tie(got.StartCode, got.EndCode, got.NumEncodingBytes, got.MapCode, got.MapLigature),
              std::tie(want.StartCode, want.EndCode, want.NumEncodingBytes, want.MapCode, want.MapLigature));
  }
}

// The built-in map is made without parsing: it must be what its text parses to, alone, reversed,
// and under a CMap that uses it.
TEST(ExternalCMaps, BuiltInMapMatchesItsText) {
  TPdfExternalCMaps store;
  store.SetCMapDirectory(u"");
  const TCMap parsed = test::ParseCMapText(Text(store.GetCMapByName(u"Identity-H")));
  ExpectSameMap(*store.GetParsedCMap(u"Identity-H"), parsed);
  ExpectSameMap(*store.GetParsedCMap(u"identity-h"), parsed);
  TCMap reversed = parsed;
  reversed.ReverseMapping();
  ExpectSameMap(*store.GetParsedCMap(u"Identity-H", true), reversed);
  EXPECT_EQ(store.GetBuiltInMap(u"Adobe-Identity-UCS2"), nullptr);
  EXPECT_EQ(store.GetBuiltInMap(u"Missing"), nullptr);

  TCMap vertical;
  vertical.AssignCodeSpaceRanges(parsed);
  vertical.MergeCmap(parsed);
  vertical.SetWritingMode(TWritingMode::wmVertical);
  ExpectSameMap(test::ParseCMapText("begincmap\n/WMode 1 def\n/Identity-H usecmap\nendcmap\n"), vertical);
}

TEST(ExternalCMaps, CollectionCMapNames) {
  const struct {
    const char16_t* registry;
    const char16_t* ordering;
    int32_t supplement;
    TWritingMode mode;
    const char16_t* name;
  } cases[] = {
      {u"Adobe", u"Japan1", 2, TWritingMode::wmHorizontal, u"UniJIS-UTF16-H"},
      {u"adobe", u"japan1", 0, TWritingMode::wmVertical, u"UniJIS-UTF16-V"},
      {u"Adobe", u"Japan1", 6, TWritingMode::wmHorizontal, u""},
      {u"Adobe", u"Identity", 0, TWritingMode::wmHorizontal, u"Identity-H"},
      {u"Adobe", u"Identity", 1, TWritingMode::wmHorizontal, u""},
      {u"Adobe", u"GB1", 4, TWritingMode::wmHorizontal, u"UniGB-UTF16-H"},
      {u"Adobe", u"Korea1", 3, TWritingMode::wmHorizontal, u""},
      {u"Adobe", u"Other", 0, TWritingMode::wmHorizontal, u""},
      {u"Other", u"Japan1", 0, TWritingMode::wmHorizontal, u""},
  };
  for (const auto& c : cases) {
    TWritingMode mode = c.mode;
    UnicodeString name = u"stale";
    TPdfExternalCMaps::GetCMapName(mode, c.registry, c.ordering, name, c.supplement);
    EXPECT_EQ(name, c.name) << StringToUTF8(c.ordering) << " " << c.supplement;
  }
}

}  // namespace
}  // namespace vl
