// Every embedded TrueType and OpenType font program of the corpus: found as pdffonts lists them,
// loaded, compared with FreeType, written back, repaired as the export installs it and made into the web
// font an HTML page embeds, each checked by ots-sanitize. qpdf takes the streams out of the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "fonts/WrittenFonts.h"
#include "fonts/Font.WebFont.h"
#include "pdf/fonts/PDF.FontRepair.h"

namespace vl {
namespace {

// Finds each corpus file's fonts twice, by walking the object graph that qpdf dumps as JSON and by
// reading pdffonts' table, and fails where a pdffonts row has no match in the walk. Each program
// found is loaded and compared with FreeType, and the verdict of ots-sanitize on its raw bytes
// then picks the checks: an accepted program must survive saving, repair and subsetting, another
// must keep glyphs and advances through the repair. Counters run per shard, and the bars for the
// corpus apply once the figures of all shards are summed. The shard count below feeds the file
// split, the suite's range and that sum alike.
constexpr int kEmbeddedShards = 16;

struct EmbeddedFont {
  int streamObject;
  std::string bytes;
};

// The two lists can differ in length: fonts sharing one stream give several numbers but one
// program, and a font whose stream stayed encoded gives a number without a program.
struct PdfFonts {
  std::string unread;  // why qpdf could not take the streams out, empty where it did
  std::set<int> fontObjects;  // font dictionaries whose descriptor holds a program of these kinds
  std::vector<EmbeddedFont> programs;
};

// The explicit length 4 in the first comparison is needed because the signature starts with a zero
// byte, at which a plain C string would end. Empty bytes, as an undecoded stream gives, fail the
// size test.
bool IsSfntProgram(const std::string& bytes) {
  return bytes.size() >= 4 && (bytes.compare(0, 4, std::string("\0\1\0\0", 4)) == 0 || bytes.compare(0, 4, "OTTO") == 0 ||
                               bytes.compare(0, 4, "true") == 0 || bytes.compare(0, 4, "ttcf") == 0);
}

// qpdf's JSON writes a reference as a string, so "12 0 R" gives 12. Anything else gives -1, which
// finds nothing in the object map.
int ObjectNumber(const nlohmann::json& value) {
  int number = 0, generation = 0;
  return value.is_string() && std::sscanf(value.get<std::string>().c_str(), "%d %d R", &number, &generation) == 2 ? number : -1;
}

// The scratch directory is emptied first because the caller passes the same one for each file, and
// a stream left from an earlier PDF could otherwise stand in for one of this PDF. The bytes are
// read into the result, so it does not depend on the directory afterwards.
PdfFonts FontsOf(const std::filesystem::path& pdf, const std::filesystem::path& scratch) {
  PdfFonts found;
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  const test::TProgramResult run = test::RunProgram({"qpdf", "--json=2", "--json-stream-data=file", "--json-stream-prefix=" +
                                                     (scratch / "s").string(), "--decode-level=generalized", pdf.string()});
  // qpdf passes names that are not UTF-8 through as bytes, which the JSON reader refuses.
  const auto json = nlohmann::json::parse(StringToUTF8(UTF8ToString(run.Output)), nullptr, false);
  if (run.ExitCode != 0 && run.ExitCode != 3) {  // 3: read with warnings
    found.unread = "qpdf ends with " + std::to_string(run.ExitCode);
    return found;
  }
  // The parser was called with exceptions off, so malformed text arrives here as a discarded
  // value.
  if (json.is_discarded() || !json.contains("qpdf")) {
    found.unread = "qpdf gives no objects";
    return found;
  }
  // The pointers lead into json, which must therefore stay alive and unchanged until the walk is
  // done.
  std::map<int, const nlohmann::json*> objects;
  // The second element of the "qpdf" array maps keys such as "obj:12 0 R" to objects; a key
  // without that form, such as the trailer's, is passed over.
  for (const auto& [key, value] : json["qpdf"][1].items()) {
    int number = 0, generation = 0;
    if (std::sscanf(key.c_str(), "obj:%d %d R", &number, &generation) == 2) objects[number] = &value;
  }
  // Follows one reference at most: a direct value comes back as it is, a reference to a stream
  // gives the stream's dictionary, and one to an absent object gives null, which callers must
  // check.
  const auto resolve = [&objects](const nlohmann::json& v) -> const nlohmann::json* {
    if (!v.is_string()) return &v;
    auto it = objects.find(ObjectNumber(v));
    if (it == objects.end()) return nullptr;
    if (it->second->contains("value")) return &(*it->second)["value"];
    return it->second->contains("stream") ? &(*it->second)["stream"]["dict"] : nullptr;
  };
  // Streams already taken, so that a program shared by several fonts is tested once while each of
  // those fonts is still recorded.
  std::set<int> programs;
  // A font dictionary, indirect (its number) or inside another object (number 0, as pdffonts shows it).
  const auto visitFont = [&](const nlohmann::json& font, int number) {
    const nlohmann::json* descendant = &font;
    // A Type 0 font has no descriptor of its own; it sits in the first descendant font. The number
    // recorded stays that of the parent, which is the one pdffonts lists.
    if (font.value("/Subtype", "") == "/Type0" && font.contains("/DescendantFonts")) {
      const nlohmann::json* list = resolve(font["/DescendantFonts"]);
      descendant = list && list->is_array() && !list->empty() ? resolve((*list)[0]) : nullptr;
    } else if (font.value("/Subtype", "") == "/CIDFontType2" || font.value("/Subtype", "") == "/CIDFontType0") {
      return;  // listed under its Type 0 parent
    }
    const nlohmann::json* descriptor =
        descendant && descendant->is_object() && descendant->contains("/FontDescriptor") ? resolve((*descendant)["/FontDescriptor"]) : nullptr;
    if (!descriptor || !descriptor->is_object()) return;
    // pdffonts tells TrueType and OpenType programs by their bytes, whatever the FontFile3 subtype says.
    for (const char* key : {"/FontFile2", "/FontFile3", "/FontFile"}) {
      if (!descriptor->contains(key)) continue;
      const int stream = ObjectNumber((*descriptor)[key]);
      auto it = objects.find(stream);
      const nlohmann::json* s = it != objects.end() && it->second->contains("stream") ? &(*it->second)["stream"] : nullptr;
      // A /Filter still in the dictionary means the data is still encoded. Its bytes are left
      // empty, and the font can then count only by its key or subtype.
      const bool decoded = s && s->contains("datafile") && !(*s)["dict"].contains("/Filter");
      const std::string bytes = decoded ? ReadFileBytes(UTF8ToString((*s)["datafile"].get<std::string>())) : std::string();
      const bool openType = s && (*s)["dict"].value("/Subtype", "") == "/OpenType";
      // FontFile2 counts whatever its bytes are; the other keys need the OpenType subtype or an
      // sfnt signature. A bare CFF or Type 1 program ends the visit here without being recorded.
      if (std::string(key) != "/FontFile2" && !openType && !IsSfntProgram(bytes)) return;
      // Recorded even if the stream could not be decoded, since pdffonts lists such a font too and
      // its row would otherwise count as missed.
      found.fontObjects.insert(number);
      if (decoded && programs.insert(stream).second) found.programs.push_back({stream, bytes});
      return;
    }
  };
  // A std::function because the lambda calls itself. References are plain strings in the JSON and
  // are not followed, so the walk cannot run in a circle; the loop below starts it once for each
  // object that holds a value. Nested items get number 0, as they have no object number of their
  // own.
  std::function<void(const nlohmann::json&, int, int)> walk = [&](const nlohmann::json& v, int number, int depth) {
    if (depth > 32) return;
    if (v.is_object()) {
      if (v.value("/Type", "") == "/Font") visitFont(v, number);
      for (const auto& [key, item] : v.items()) walk(item, 0, depth + 1);
    } else if (v.is_array()) {
      for (const auto& item : v) walk(item, 0, depth + 1);
    }
  };
  for (const auto& [number, object] : objects)
    if (object->contains("value")) walk((*object)["value"], number, 0);
  return found;
}

// pdffonts' embedded TrueType and OpenType rows by object number.
std::set<int> PdffontsTrueType(const std::filesystem::path& pdf) {
  std::set<int> rows;
  const test::TProgramResult listed = test::RunReferenceTool({"pdffonts", pdf.string()}, pdf);
  if (listed.ExitCode != 0) return {};  // failed or ran out of time: nothing to miss
  std::istringstream lines(listed.Output);
  std::string header, dashes, line;
  std::getline(lines, header);
  std::getline(lines, dashes);
  std::vector<std::pair<size_t, size_t>> columns;
  // Each run of dashes under the header gives a column's start and width: "---- --" yields (0, 4)
  // and (5, 2).
  for (size_t at = 0; (at = dashes.find('-', at)) != std::string::npos;) {
    const size_t end = dashes.find(' ', at);
    columns.emplace_back(at, (end == std::string::npos ? dashes.size() : end) - at);
    at = end == std::string::npos ? dashes.size() : end;
  }
  // The object number is read from the seventh column below, so output without a full table gives
  // no rows.
  if (columns.size() < 7) return rows;
  // A line that ends before the column gives an empty string. In an all-blank cell the first erase
  // clears everything, and the second then gets position 0, as npos + 1 wraps round.
  const auto column = [&columns](const std::string& l, size_t i) {
    if (columns[i].first >= l.size()) return std::string();
    std::string v = l.substr(columns[i].first, columns[i].second);
    v.erase(0, v.find_first_not_of(' '));
    v.erase(v.find_last_not_of(' ') + 1);
    return v;
  };
  while (std::getline(lines, line)) {
    const std::string type = column(line, 1), emb = column(line, 3);
    // These are the kinds the walk records; rows of other types would be reported as missed.
    const bool trueType = type == "TrueType" || type == "CID TrueType" || type.find("(OT)") != std::string::npos;
    if (!trueType || emb != "yes") continue;
    // Only the object number is read, the generation after it is ignored. Text that is no number
    // stores 0, the same number the walk gives a font inside another object.
    std::istringstream id(line.substr(columns[6].first));
    int number = -1;
    id >> number;
    rows.insert(number);
  }
  return rows;
}

// The program as the export repairs and installs it; empty where the repair refuses it.
std::string AsInstalled(const std::string& AProgram) {
  // The repair works on the stream in place, so the result is read back from it. An exception
  // becomes the empty string that callers test for.
  try {
    TMemoryStream stream(AProgram);
    TFontRepair repair;
    repair.SetRepairOptions(TFontRepair::AllOptions());
    repair.RepairTrueTypeFont(stream);
    return stream.Data();
  } catch (const Exception&) {
    return {};
  }
}

class EmbeddedFontsCorpus : public ::testing::TestWithParam<int> {};

TEST_P(EmbeddedFontsCorpus, LoadAgreeAndWriteBack) {
  if (test::CorpusDir().empty()) GTEST_SKIP() << "corpus absent";
  const test::TTimedOutFiles left_out;
  test::FreeTypeLibrary freetype;
  test::RenderingCache renderings;
  // The shard number in the name keeps shards that run at the same time from overwriting each
  // other's files.
  const std::filesystem::path dir = test::ScratchDir("embedded_fonts_" + std::to_string(GetParam()));
  int streams = 0, missed = 0, opened = 0, agreed = 0, accepted = 0, acceptedAgreed = 0;
  int written = 0, writtenPassed = 0, repairedOthers = 0, repairedOthersOk = 0, repairedOthersOts = 0;
  int webFonts = 0, webRefused = 0, webPassed = 0;
  std::vector<std::string> others, unread;
  for (const std::filesystem::path& file : test::CorpusShard(GetParam(), kEmbeddedShards)) {
    const PdfFonts fonts = FontsOf(file, dir / "streams");
    // Without qpdf's streams there is nothing to compare pdffonts' rows with.
    if (!fonts.unread.empty()) {
      unread.push_back(file.filename().string() + ": " + fonts.unread);
      continue;
    }
    // Checked in one direction only: a font the walk finds and pdffonts does not list is no
    // failure.
    for (int row : PdffontsTrueType(file))
      if (!fonts.fontObjects.count(row)) {
        ++missed;
        ADD_FAILURE() << file << ": font " << row << " not found";
      }
    for (const EmbeddedFont& program : fonts.programs) {
      ++streams;
      const std::string where = file.filename().string() + " obj " + std::to_string(program.streamObject);
      TTrueTypeSfntWrapper font;
      bool loaded = true;
      try {
        TMemoryStream in(program.bytes);
        font.LoadFromStream(in);
      } catch (const Exception&) {
        loaded = false;  // a message of the font readers
      }
      FT_Face face = freetype.Open(program.bytes, 0);
      // Without a FreeType face there is no reference to compare with, so the program counts as a
      // stream but not as opened.
      if (!face) continue;
      ++opened;
      const std::filesystem::path raw = dir / "raw.ttf";
      WriteFileBytes(UTF8ToString(raw.string()), program.bytes);
      // The verdict must be taken now: the same file is overwritten below with the web font or the
      // repaired font.
      const bool ots = test::OtsAccepts(raw);
      accepted += ots;
      // A program that did not load gets a fault of its own, so it lowers the share that agrees.
      std::vector<std::string> faults = loaded ? test::CompareWithFreeType(font, face) : std::vector<std::string>{"not loaded"};
      FT_Done_Face(face);
      if (faults.empty()) {
        ++agreed;
        acceptedAgreed += ots;
      } else {
        others.push_back(where + ": " + faults[0]);
        // A difference fails at once only for a program ots-sanitize accepts. The others are
        // listed and weighed against the bar for the whole corpus.
        if (ots) ADD_FAILURE() << where << " (accepted by ots-sanitize): " << faults[0];
      }
      // The steps below load the program again without catching, so one that failed to load must
      // stop here.
      if (!loaded) continue;
      // What a web page embeds: the program as the export installs it, made into a web font.
      const std::string installed = AsInstalled(program.bytes);
      // An empty string from either step counts as refused, which is no failure here; the sum over
      // the shards limits how many there may be.
      const std::string web = installed.empty() ? std::string() : MakeWebFont(installed, {});
      ++webFonts;
      if (web.empty()) {
        ++webRefused;
      } else {
        WriteFileBytes(UTF8ToString(raw.string()), web);
        if (test::OtsAccepts(raw))
          ++webPassed;
        else
          ADD_FAILURE() << where << ": ots-sanitize rejects the web font";
      }
      // Loads a fresh copy for each form, so that the repair and the subset each start from the
      // original bytes.
      const auto save = [&](auto change) {
        TTrueTypeSfntWrapper copy;
        TMemoryStream in(program.bytes);
        copy.LoadFromStream(in);
        change(copy);
        TMemoryStream out;
        copy.SaveToStream(out);
        return out.Data();
      };
      const auto repair = [](TTrueTypeSfntWrapper& f) { f.ValidateTables({}); };
      if (ots) {
        const auto check = [&](const std::string& bytes, const std::set<FT_ULong>* kept, const char* form) {
          ++written;
          const auto writtenFaults = test::WrittenFontFaults(freetype, renderings, program.bytes, 0, bytes, dir / "font.ttf", kept);
          if (writtenFaults.empty())
            ++writtenPassed;
          else
            ADD_FAILURE() << where << " " << form << ": " << writtenFaults[0];
        };
        check(save([](TTrueTypeSfntWrapper&) {}), nullptr, "as is");
        check(save(repair), nullptr, "repaired");
        if (font.GetOutlineType() == TOTFOutlineType::otfTrueType) {
          std::set<FT_ULong> letters;
          // This call also fills letters, which the check needs afterwards as the set the subset
          // was asked to keep.
          const TTrueTypeSubsetFontData subset = test::AsciiLetters(letters);
          check(save([&subset](TTrueTypeSfntWrapper& f) { f.CreateSubset(subset); }), &letters, "subset");
        }
      } else {
        // The program writes these as its font repair makes them; one the repair refuses it writes not.
        if (installed.empty()) continue;
        ++repairedOthers;
        const std::string& bytes = installed;
        FT_Face a = freetype.Open(program.bytes, 0), b = freetype.Open(bytes, 0);
        // The repair may add glyphs (a bullet, copies of the empty glyph) behind the program's own.
        bool same = a && b && a->num_glyphs <= b->num_glyphs;
        FT_UInt gid = 0;
        FT_Fixed x = 0, y = 0;
        // Compares glyphs by index over the original's count only. A glyph whose advance FreeType
        // cannot read in the original passes, as there is nothing to keep.
        for (; same && gid < static_cast<FT_UInt>(a->num_glyphs); ++gid)
          same = FT_Get_Advance(a, gid, FT_LOAD_NO_SCALE, &x) != 0 || (FT_Get_Advance(b, gid, FT_LOAD_NO_SCALE, &y) == 0 && x == y);
        // The loop steps gid once more before it sees that same is false: a difference at glyph 4
        // ends with gid 5, hence the minus one. x and y still hold that glyph's advances.
        const std::string counts = a && b ? " (" + std::to_string(a->num_glyphs) + " glyphs, repaired " +
                                                std::to_string(b->num_glyphs) + "; glyph " + std::to_string(gid - 1) +
                                                " advances " + std::to_string(x) + " and " + std::to_string(y) + ")"
                                          : std::string();
        if (a) FT_Done_Face(a);
        if (b) FT_Done_Face(b);
        if (same)
          ++repairedOthersOk;
        else
          ADD_FAILURE() << where << ": repaired font differs in glyphs or advances" << counts;
        WriteFileBytes(UTF8ToString(raw.string()), bytes);
        // Rejection is only printed here, since the original was rejected as well; the summed
        // figures set the limit.
        if (test::OtsAccepts(raw))
          ++repairedOthersOts;
        else
          std::printf("  %s: ots-sanitize rejects the repaired font\n", where.c_str());
      }
    }
  }
  std::printf("embedded TrueType (shard %d): %d streams, %d opened by FreeType, %d of %d agree; "
              "ots-sanitize accepts %d, %d of them agree; missed fonts: %d\n",
              GetParam(), streams, opened, agreed, opened, accepted, acceptedAgreed, missed);
  std::printf("written fonts (corpus, shard %d): %d of %d pass; other fonts repaired: %d of %d keep glyphs and "
              "advances, ots-sanitize accepts %d; web fonts: %d of %d pass, %d left out\n",
              GetParam(), writtenPassed, written, repairedOthersOk, repairedOthers, repairedOthersOts, webPassed,
              webFonts - webRefused, webRefused);
  for (const std::string& o : others) std::printf("  not agreeing: %s\n", o.c_str());
  std::printf("left out: %zu files (qpdf cannot take their streams out)\n", unread.size());
  for (const std::string& u : unread) std::printf("  left out: %s\n", u.c_str());
  std::printf("%s\n", left_out.Line().c_str());
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(acceptedAgreed, accepted);
  EXPECT_EQ(writtenPassed, written);
  EXPECT_EQ(webPassed, webFonts - webRefused);
  // The 99 % bar holds for the whole corpus, which the last shard to finish sees.
  const auto total = test::SummedShardFigures("embedded-truetype", GetParam(), kEmbeddedShards,
                                              {streams, missed, opened, agreed, accepted, acceptedAgreed, written,
                                               writtenPassed, repairedOthers, repairedOthersOk, repairedOthersOts,
                                               webFonts, webRefused, webPassed});
  if (!total) return;
  // The indexes follow the order of the list passed above, so t[2] is opened, t[3] agreed and t[8]
  // repairedOthers. A figure inserted in the middle would shift those behind it.
  const std::vector<int64_t>& t = *total;
  std::printf("embedded TrueType: %lld of %lld agree (%lld streams; ots-sanitize accepts %lld, %lld of them agree); "
              "missed pdffonts rows: %lld\n",
              static_cast<long long>(t[3]), static_cast<long long>(t[2]), static_cast<long long>(t[0]),
              static_cast<long long>(t[4]), static_cast<long long>(t[5]), static_cast<long long>(t[1]));
  std::printf("written fonts (corpus): %lld of %lld pass; other fonts repaired: %lld of %lld keep glyphs and advances, "
              "ots-sanitize accepts %lld\n",
              static_cast<long long>(t[7]), static_cast<long long>(t[6]), static_cast<long long>(t[9]),
              static_cast<long long>(t[8]), static_cast<long long>(t[10]));
  std::printf("web fonts (corpus): %lld of %lld pass ots-sanitize, %lld left out\n", static_cast<long long>(t[13]),
              static_cast<long long>(t[11] - t[12]), static_cast<long long>(t[12]));
  // Multiplying instead of dividing avoids rounding and holds for zero programs: 990 of 1000 gives
  // 99000 on both sides and passes, 989 does not.
  EXPECT_GE(t[3] * 100, t[2] * 99);
  // 336 of 337 when this bar was set: one OpenType program's CFF, which the CFF repair reads, still fails.
  EXPECT_GE(t[10] * 1000, t[8] * 995);
  // A program left out sets its text in the fallback family: few may be.
  EXPECT_LE(t[12] * 100, t[11] * 2);
}

// Range leaves out its end, so the shards are 0 to 15.
INSTANTIATE_TEST_SUITE_P(Shards, EmbeddedFontsCorpus, ::testing::Range(0, kEmbeddedShards));

// A file qpdf cannot recover gives no streams to compare: it is left out with the reason.
TEST(EmbeddedFontsReference, AFileQpdfCannotReadIsLeftOutWithTheReason) {
  // The file has a header and no objects, so FontsOf returns on qpdf's exit code before it looks
  // at the JSON. The expected text pins that code as well.
  const std::filesystem::path dir = test::ScratchDir("embedded_fonts_unread");
  WriteFileBytes(UTF8ToString((dir / "unread.pdf").string()), "%PDF-1.4\n%\xE2\xE3 nothing more\n");
  EXPECT_EQ(FontsOf(dir / "unread.pdf", dir / "streams").unread, "qpdf ends with 2");
}

}  // namespace
}  // namespace vl
