// The predefined CMaps of Debian's poppler-data, copied beside the test program by the build:
// every file parses, and the Unicode CMaps of the four collections return through the
// collections' UCS2 maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <iostream>

#include "CMapFixtures.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/fonts/PDF.ExternalCMaps.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_System.Platform.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Reads real CMap files from a folder beside the program through a store of external CMaps, and
// parses the decoded stream of each. One test, split into shards by file index, wants a code space
// from each file and the same result from two kinds of stream. The other chains two maps per
// collection, from Unicode code to CID and back to Unicode, and measures how many codes survive
// the trip. The fixture must point its store at the folder before a test asks for a map by name.
fs::path CMapFolder() { return fs::path(StringToUTF8(SystemPlatform().GetProgramPath())) / "resources" / "CMap"; }

class AllInstalledCMaps : public ::testing::Test {
 protected:
  // A skip here returns before the store gets its folder, and gtest then leaves out the test body.
  void SetUp() override {
    if (!fs::is_directory(CMapFolder())) GTEST_SKIP() << "no CMap folder beside the program";
    FStore.SetCMapDirectory(UTF8ToString(CMapFolder().string()));
  }

  // A name the store does not know gives an empty map instead of a failure.
  TCMap Load(const UnicodeString& name) {
    TPdfStream* stream = FStore.GetCMapByName(name);
    return stream ? test::ParseCMapText(stream->GetDecodedStream()->Data()) : TCMap();
  }

  TPdfExternalCMaps FStore;
};

// Sharded so that ctest runs the shards in parallel.
constexpr int kCMapDataShards = 8;

// TEST_P needs both the fixture and the parameter interface; the int is the shard number.
class AllInstalledCMapsShard : public AllInstalledCMaps, public ::testing::WithParamInterface<int> {};

TEST_P(AllInstalledCMapsShard, EveryFileParses) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(CMapFolder()))
    if (entry.is_regular_file() && !entry.path().has_extension()) files.push_back(entry.path());
  // Directory order is unspecified, so without sorting the shards could overlap or leave files
  // out.
  std::sort(files.begin(), files.end());
  int tried = 0, parsed = 0;
  // With 8 shards, shard 3 takes the files at 3, 11, 19 and so on.
  for (size_t i = static_cast<size_t>(GetParam()); i < files.size(); i += kCMapDataShards) {
    ++tried;
    const UnicodeString name = UTF8ToString(files[i].filename().string());
    try {
      TPdfStream* stream = FStore.GetCMapByName(name);
      ASSERT_NE(stream, nullptr) << files[i];
      const std::string& text = stream->GetDecodedStream()->Data();
      TCMap map = test::ParseCMapText(text);
      // Only a map with a code space counts, so a file that is read without error but yields none
      // still fails the comparison below.
      parsed += map.GetCodeSpaceRanges().Count() > 0;
      TMemoryStream memory(text);
      test::TOtherStream other(text);
      EXPECT_EQ(test::ParsedCMapText(memory), test::ParsedCMapText(other)) << files[i];
    } catch (const Exception& error) {
      ADD_FAILURE() << files[i] << ": " << StringToUTF8(error.Message());
    }
  }
  std::cout << parsed << " of " << tried << " CMap files parse (shard " << GetParam() << " of " << files.size()
            << " files)\n";
  EXPECT_EQ(parsed, tried);
  // This counts the files of the whole folder, not those of the shard.
  EXPECT_GE(files.size(), 200u);
}

INSTANTIATE_TEST_SUITE_P(Shards, AllInstalledCMapsShard, ::testing::Range(0, kCMapDataShards));

TEST_F(AllInstalledCMaps, UnicodeCodesReturnThroughTheCollections) {
  const struct {
    const char16_t* unicode_map;
    const char16_t* ucs2_map;
    // The share of codes that must come back, between 0 and 1.
    double minimum;
  // poppler-data 0.4.12 gives 9237 of 9772 Japan1 codes (94.5%); the rest go to compatibility forms.
  } collections[] = {{u"UniJIS-UCS2-H", u"Adobe-Japan1-UCS2", 0.94},
                     {u"UniGB-UCS2-H", u"Adobe-GB1-UCS2", 0.95},
                     {u"UniCNS-UCS2-H", u"Adobe-CNS1-UCS2", 0.89},
                     {u"UniKS-UCS2-H", u"Adobe-Korea1-UCS2", 0.95}};
  for (const auto& collection : collections) {
    const TCMap to_cid = Load(collection.unicode_map);
    const TCMap to_unicode = Load(collection.ucs2_map);
    int64_t codes = 0, returned = 0;
    for (const TCodeRangeEntry& range : to_cid.GetCodeRanges().GetRanges()) {
      // The 64-bit counter can step past an EndCode of 0x7FFFFFFF without wrapping.
      for (int64_t code = range.StartCode; code <= range.EndCode; ++code) {
        ++codes;
        // Two codes that share a CID cannot both return, because the CID maps back to one value;
        // hence floors below 1.
        returned += to_unicode.GetMappedCharCode(range.TargetOf(code)) == code;
      }
    }
    std::cout << StringToUTF8(collection.ucs2_map) << ": " << returned << " of " << codes
              << " codes return to themselves\n";
    EXPECT_GE(static_cast<double>(returned), collection.minimum * static_cast<double>(codes))
        << StringToUTF8(collection.unicode_map);
  }
}

}  // namespace
}  // namespace vl
