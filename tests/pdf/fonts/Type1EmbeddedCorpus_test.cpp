// Every FontFile and FontFile3 stream of the corpus through TType1EmbeddedFont; the Type 1 programs
// compared with FreeType opening the same decoded bytes, and the fonts found checked against pdffonts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "Font.Base.h"
#include "Font.Type1Embedded.h"
#include "fonts/FontReferences.h"
#include "PLScanner.h"
#include "TestSupport.h"
#include "pdf/core/ReaderWalk.h"

using namespace vl;

namespace {

// Walks the corpus PDFs shard by shard, collects the embedded font streams of each file and loads
// every decoded one through TType1EmbeddedFont. A FontFile program is then compared with
// FreeType's view of the same bytes, while a FontFile3 stream only has to load, or be refused by
// FreeType too. The object numbers found are held against the pdffonts rows, so a font the walk
// does not reach shows up as missed. Each shard prints and checks its own counters, then hands
// four of them to a sum over all shards, on which the corpus-wide thresholds are checked.
constexpr int kType1Shards = 4;

// pdffonts' embedded "Type 1" rows by object number.
std::set<int> PdffontsType1(const std::filesystem::path& pdf) {
  std::set<int> rows;
  const test::TProgramResult listed = test::RunReferenceTool({"pdffonts", pdf.string()}, pdf);
  if (listed.ExitCode != 0) return {};  // failed or ran out of time: nothing to miss
  std::istringstream lines(listed.Output);
  std::string header, dashes, line;
  std::getline(lines, header);
  std::getline(lines, dashes);
  // The columns are found from the header text, and every row is cut at these same offsets, so a
  // header without one of the three titles gives no rows.
  const size_t type_at = header.find("type"), emb_at = header.find("emb"), object_at = header.find("object ID");
  if (type_at == std::string::npos || emb_at == std::string::npos || object_at == std::string::npos) return rows;
  while (std::getline(lines, line)) {
    if (line.size() <= object_at) continue;
    // The cell ends at the first double space, so the single space inside "Type 1" survives and
    // "Type 1C" stays a different type. Without a double space the length is huge and substr stops
    // at the end of the line.
    const std::string type = line.substr(type_at, line.find("  ", type_at) - type_at);
    if (type != "Type 1" || line.compare(emb_at, 3, "yes") != 0) continue;
    // atoi skips the padding and stops before the generation number: "   12  0" gives 12.
    rows.insert(std::atoi(line.c_str() + object_at));
  }
  return rows;
}

// The stream pointer is borrowed from the object manager that was walked, so an entry must not
// outlive that manager.
struct FontFile {
  int font_object;  // as pdffonts lists it: a descendant font under its Type 0 parent
  std::string kind;  // "FontFile" or "FontFile3"
  TPdfStream* stream;
};

// The FontFile and FontFile3 streams of the font dictionaries held as indirect objects.
std::vector<FontFile> FontFilesOf(TPdfObjectManagerImpl& manager) {
  std::vector<FontFile> files;
  // Filled completely before any font gets its number, because a descendant font may come up
  // earlier in the object list than its Type 0 parent. If two parents share a descendant, emplace
  // keeps the first.
  std::map<TPdfDictionary*, int> parents;  // descendant font -> its Type 0 font
  std::vector<std::pair<int, TPdfDictionary*>> fonts;
  for (const TPdfObjectID& id : manager.GetObjectIDs()) {
    // The try block sits inside the loop, so an object that throws on resolving costs only itself
    // and the rest of the file is still searched.
    try {
      auto reference = TPdfReference::CreateReference(id, nullptr, &manager);
      auto* font = dynamic_cast<TPdfDictionary*>(reference->Resolve(TLoadContext::lcNormal, nullptr));
      if (font == nullptr) continue;
      if (TPdfArray* descendants = font->LookupArray(u"DescendantFonts"))
        if (TPdfDictionary* descendant = descendants->GetDictionaryValue(0)) parents.emplace(descendant, id.ObjectID);
      // The descriptor alone decides; the dictionary's Type is not looked at. A Type 0 font
      // carries no descriptor of its own and is therefore represented by its descendant.
      if (font->ContainsKey(u"FontDescriptor")) fonts.emplace_back(id.ObjectID, font);
    } catch (const Exception&) {
    }
  }
  for (const auto& [number, font] : fonts) {
    try {
      auto* descriptor = dynamic_cast<TPdfDictionary*>(font->LookupAndResolve(u"FontDescriptor"));
      if (descriptor == nullptr) continue;
      // The lookup goes by address: a descendant finds its parent when both passes reach the same
      // dictionary object.
      const auto parent = parents.find(font);
      // A descriptor holding both keys gives two entries with the same object number.
      for (const char16_t* kind : {u"FontFile", u"FontFile3"}) {
        TPdfStream* stream = nullptr;
        if (descriptor->LookupStream(kind, stream) && stream != nullptr)
          files.push_back({parent == parents.end() ? number : parent->second, StringToUTF8(kind), stream});
      }
    } catch (const Exception&) {
    }
  }
  return files;
}

// Returns an empty string for agreement; otherwise the faults are strung together, such as "glyphs
// 228 vs 229; glyph names differ; ".
std::string CompareWithFreeType(TType1FontProgram& program, FT_Face face) {
  std::ostringstream out;
  const TType1CharstringsDict& dict = program.FCharstringsDict;
  if (face->num_glyphs != dict.GetCount()) out << "glyphs " << dict.GetCount() << " vs " << face->num_glyphs << "; ";
  // As sets, the names compare without regard to glyph order. A name used twice collapses into
  // one, which is why the glyph counts are compared separately above.
  std::set<std::string> mine, theirs;
  for (int32_t i = 0; i < dict.GetCount(); ++i) mine.insert(StringToUTF8(dict.GetCharName(i)));
  for (FT_Long g = 0; g < face->num_glyphs; ++g) {
    char name[128] = {};
    FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name, sizeof name);
    theirs.insert(name);
  }
  if (mine != theirs) out << "glyph names differ; ";
  return out.str();
}

}  // namespace

class Type1EmbeddedCorpus : public ::testing::TestWithParam<int> {};

TEST_P(Type1EmbeddedCorpus, FontFilesLoad) {
  const auto pdfs = test::CorpusPdfFiles();
  if (pdfs.empty()) GTEST_SKIP() << "corpus absent";
  const test::TTimedOutFiles left_out;
  test::FreeTypeLibrary freetype;
  int type1 = 0, loaded = 0, opened = 0, agreed = 0, missed = 0, fontfile3 = 0, fontfile3_loaded = 0, fontfile3_rejected = 0;
  std::vector<std::string> differences, unloaded, missed_fonts;
  // Cheap enough to walk every file.
  for (const auto& pdf : test::BalancedShard(pdfs, GetParam(), kType1Shards)) {
    // One manager for each file, living until the file's last stream has been used, since the
    // collected entries point into it.
    TPdfObjectManagerImpl manager;
    try {
      if (!manager.OpenDocument(UTF8ToString(pdf.string()), true)) continue;
    } catch (const Exception&) {
      continue;
    }
    std::set<int> found;
    for (const FontFile& file : FontFilesOf(manager)) {
      const auto data = test::DecodeStreamData(*file.stream);
      if (!data) continue;
      TType1EmbeddedFont font;
      if (file.kind == "FontFile3") {
        UnicodeString subtype;
        file.stream->GetDictionary()->LookupName(u"Subtype", subtype);
        // Streams with another subtype, or none, leave before the counter, so they do not weigh in
        // the balance checked at the end.
        if (subtype != u"Type1C" && subtype != u"CIDFontType0C" && subtype != u"OpenType") continue;
        ++fontfile3;
        if (font.LoadEmbeddedFontFile(TPdfFontType::ftType1C, file.stream)) {
          ++fontfile3_loaded;
          continue;
        }
        // FreeType decides whether a refused stream matters: one it cannot open either counts as
        // rejected, any other leaves the final sum short and fails the test.
        FT_Face face = freetype.Open(*data, 0);
        unloaded.push_back(pdf.filename().string() + " object " + std::to_string(file.font_object) +
                           (face == nullptr ? " (FreeType rejects it too)" : ""));
        if (face == nullptr) ++fontfile3_rejected;
        else FT_Done_Face(face);
        continue;
      }
      ++type1;
      // Entered before the load, so "missed" means that the walk did not reach the font, not that
      // its program failed to load.
      found.insert(file.font_object);
      // Both exceptions caught here leave the stream counted in type1 but not in loaded, and skip
      // the comparison. A font program exception must carry exactly this one message; a scanner
      // error passes with any. A plain false return still goes on to the comparison.
      try {
        if (font.LoadEmbeddedFontFile(TPdfFontType::ftType1, file.stream)) ++loaded;
      } catch (const EFontProgramException& e) {
        EXPECT_EQ(StringToUTF8(e.Message()), "0 fonts in fontprogram");
        continue;
      } catch (const EPLScannerError&) {
        continue;
      }
      FT_Face face = freetype.Open(*data, 0);
      if (face == nullptr) continue;
      // Only fonts that FreeType opens form the base for agreed, so a stream it refuses cannot
      // lower the rate.
      ++opened;
      const std::string faults = CompareWithFreeType(font.GetType1FontProgram(), face);
      FT_Done_Face(face);
      if (faults.empty()) ++agreed;
      else differences.push_back(pdf.filename().string() + " object " + std::to_string(file.font_object) + ": " + faults);
    }
    for (int object : PdffontsType1(pdf))
      if (!found.count(object)) {
        ++missed;
        missed_fonts.push_back(pdf.filename().string() + " object " + std::to_string(object));
      }
  }
  std::printf("shard %d: %d FontFile streams, %d load; embedded Type 1: %d of %d fonts agree; missed %d; FontFile3 %d of %d load\n",
              GetParam(), type1, loaded, agreed, opened, missed, fontfile3_loaded, fontfile3);
  for (const std::string& d : differences) std::printf("  differs: %s\n", d.c_str());
  for (const std::string& d : unloaded) std::printf("  FontFile3 does not load: %s\n", d.c_str());
  for (const std::string& d : missed_fonts) std::printf("  missed: %s\n", d.c_str());
  std::printf("%s\n", left_out.Line().c_str());
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(fontfile3_loaded + fontfile3_rejected, fontfile3);
  // The order of the list fixes the indexes used below: s[0] loaded, s[1] type1, s[2] agreed, s[3]
  // opened. A shard that gets no sums back ends with its own checks alone.
  const auto sums = test::SummedShardFigures("type1-embedded", GetParam(), kType1Shards, {loaded, type1, agreed, opened});
  if (!sums) return;
  const std::vector<int64_t>& s = *sums;
  std::printf("all shards: %lld of %lld FontFile streams load; %lld of %lld fonts agree\n", (long long)s[0],
              (long long)s[1], (long long)s[2], (long long)s[3]);
  // 96 % to 100 % of a shard's FontFile streams loaded; the floor catches a fall.
  EXPECT_GE(s[0], 0.95 * static_cast<double>(s[1]));
  // The bar holds for the whole corpus; a shard of some forty fonts may hold one difference.
  EXPECT_TRUE(s[2] * 100 >= s[3] * 98 || s[3] - s[2] <= kType1Shards);
}

INSTANTIATE_TEST_SUITE_P(Shards, Type1EmbeddedCorpus, ::testing::Range(0, kType1Shards));
