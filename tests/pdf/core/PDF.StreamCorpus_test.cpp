// Every file of the corpus is opened through the object manager, every object and every stream
// of it is read, and each stream qpdf decodes with the general filters is compared with what
// qpdf gives. Sharded so that ctest runs the shards in parallel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "PdfFixtures.h"
#include "ReaderWalk.h"
#include "TestSupport.h"
#include "platform/KV_Strings.h"

namespace vl {
namespace {

constexpr int kStreamShards = 16;

test::TProgramResult RunQpdf(std::vector<std::string> args) {
  args.insert(args.begin(), "qpdf");
  return test::RunProgram(std::move(args));  // exit code 0 clean, 2 errors, 3 warnings only
}

std::string Base64Decode(const std::string& text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else continue;
    acc = acc << 6 | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(acc >> bits);
    }
  }
  return out;
}

struct TQpdfStream {
  std::string data;
  bool isXRefStream = false;
};

// What qpdf makes of one file: its exit code, whether it is encrypted, and the data of every
// stream it could decode completely (its dictionary then names no filter), by object number.
struct TQpdfView {
  int exitCode = -1;
  bool encrypted = false;
  std::map<std::pair<int32_t, int32_t>, TQpdfStream> decodedStreams;
};

TQpdfView QpdfView(const std::filesystem::path& pdf) {
  TQpdfView view;
  const test::TProgramResult run = test::RunReferenceTool(
      {"qpdf", "--json=2", "--json-stream-data=inline", "--decode-level=generalized", pdf.string()}, pdf);
  view.exitCode = run.ExitCode;
  if (run.ExitCode != 0 && run.ExitCode != 3) return view;
  const auto json = nlohmann::json::parse(run.Output, nullptr, false);
  if (json.is_discarded()) {
    view.exitCode = -1;
    return view;
  }
  view.encrypted = json.value(nlohmann::json::json_pointer("/encrypt/encrypted"), false);
  // qpdf lists an object that an update replaced under a later generation ("40 0", then "40 1")
  // with both: only the latest is the file's object.
  std::map<int32_t, int32_t> latest;
  for (const auto& [key, value] : json.at("qpdf").at(1).items()) {
    int number = 0, generation = 0;
    if (std::sscanf(key.c_str(), "obj:%d %d R", &number, &generation) == 2)
      latest[number] = std::max(latest[number], generation);
  }
  for (const auto& [key, value] : json.at("qpdf").at(1).items()) {
    int number = 0, generation = 0;
    if (std::sscanf(key.c_str(), "obj:%d %d R", &number, &generation) != 2 || !value.contains("stream")) continue;
    if (generation < latest[number]) continue;
    const auto& stream = value["stream"];
    if (!stream.contains("data") || stream["dict"].contains("/Filter")) continue;
    view.decodedStreams[{number, generation}] = {Base64Decode(stream["data"].get<std::string>()),
                                                 stream["dict"].value("/Type", "") == "/XRef"};
  }
  return view;
}

// The texts an open may fail with.
bool IsOpenFailureText(const std::string& message) {
  static const char* const kTexts[] = {
      "Datei ist beschädigt und kann nicht repariert werden", "Datei ist leer", "Benutzerabbruch",
      "Verschlüsseltes Dokument konnte nicht geöffnet werden.", "Nicht unterstützte Verschlüsselungsmethode",
      "Keine ausreichende Berechtigung.", "Fehler beim Einlesen eines Objekt", "error decompressing object stream: "};
  return std::any_of(std::begin(kTexts), std::end(kTexts),
                     [&](const char* text) { return message.rfind(text, 0) == 0; });
}

bool OnlyGeneralFilters(TPdfStream& stream) {
  TPdfStreamFilterList* list = stream.GetFilterList();
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    switch (list->GetFilter(i)->GetFilterType()) {
      case TStreamFilter::sfASCIIHex:
      case TStreamFilter::sfRunLength:
      case TStreamFilter::sfASCII85:
      case TStreamFilter::sfLZW:
      case TStreamFilter::sfFlate: break;
      default: return false;
    }
  }
  return true;
}

struct TTally {
  int files = 0, opened = 0, cleanFiles = 0;
  int equal = 0, compared = 0;
  std::vector<std::string> differences;  // in files qpdf reads without warnings
  std::vector<std::string> otherDifferences;
};

class TCorpusFile {
 public:
  TCorpusFile(const std::filesystem::path& pdf, TTally& tally, std::string name = {}, bool linearized = false)
      : FPdf(pdf), FName(name.empty() ? pdf.filename().string() : name), FLinearized(linearized), FTally(tally) {}

  bool IsClean() const { return FClean; }

  void Check() {
    const TQpdfView qpdf = QpdfView(FPdf);
    // Files qpdf reads without a warning (exit code 0) must agree in full; where it warned
    // (exit code 3) it repaired something its own way, so differences are listed only.
    FClean = qpdf.exitCode == 0 && !qpdf.encrypted;
    ++FTally.files;
    if (FClean) ++FTally.cleanFiles;
    TPdfObjectManagerImpl manager;
    if (!Open(manager)) return;
    ++FTally.opened;
    if (FLinearized && !manager.IsLinearized()) Differ("not seen as linearized");
    try {
      test::ReadEveryObject(manager);
    } catch (const std::exception& e) {
      ADD_FAILURE() << FPdf << ": reading the objects raised a foreign exception: " << e.what();
    }
    if (!qpdf.encrypted) CompareStreams(manager, qpdf);
  }

  // A download cut off halfway, the commonest damage.
  void CheckTruncated() {
    const RawByteString bytes = ReadFileBytes(UTF8ToString(FPdf.string()));
    TMemoryStream source(bytes.substr(0, bytes.size() / 2));
    TPdfObjectManagerImpl manager;
    try {
      if (manager.OpenDocument(&source, {}, nullptr)) test::ReadEveryObject(manager);
    } catch (const Exception& e) {
      if (!IsOpenFailureText(e.what())) ADD_FAILURE() << FPdf << " cut in half: unknown failure text: " << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << FPdf << " cut in half: foreign exception: " << e.what();
    }
  }

 private:
  bool Open(TPdfObjectManager& manager) {
    try {
      if (manager.OpenDocument(UTF8ToString(FPdf.string()), true)) return true;
      Differ("open answered false: " + StringToUTF8(manager.GetLastError()));
    } catch (const Exception& e) {
      if (!IsOpenFailureText(e.what())) ADD_FAILURE() << FPdf << ": open failed with an unknown text: " << e.what();
      Differ(std::string("open failed: ") + e.what());
    } catch (const std::exception& e) {
      ADD_FAILURE() << FPdf << ": open raised a foreign exception: " << e.what();
    }
    return false;
  }

  void CompareStreams(TPdfObjectManager& manager, const TQpdfView& qpdf) {
    for (const auto& [id, expected] : qpdf.decodedStreams) {
      const std::string label = "object " + std::to_string(id.first) + " " + std::to_string(id.second) + ": ";
      TPdfBaseObject* object = nullptr;
      try {
        object = manager.GetObjectByID(id.first, static_cast<uint16_t>(id.second));
      } catch (const Exception& e) {
        ++FTally.compared;
        Differ(label + e.what());
        continue;
      }
      // qpdf lists cross-reference streams that their own table leaves out or frees.
      if (!object && expected.isXRefStream) continue;
      ++FTally.compared;
      auto* stream = dynamic_cast<TPdfStream*>(object);
      if (!stream) {
        Differ(label + "no stream here");
      } else if (!OnlyGeneralFilters(*stream)) {
        Differ(label + "filters other than the general ones");
      } else if (const std::optional<std::string> got = test::DecodeStreamData(*stream); !got) {
        Differ(label + "does not decode: " + StringToUTF8(stream->GetLastError()));
      } else if (*got != expected.data) {
        Differ(label + std::to_string(got->size()) + " bytes, qpdf " + std::to_string(expected.data.size()));
      } else {
        ++FTally.equal;
      }
    }
  }

  void Differ(const std::string& what) {
    (FClean ? FTally.differences : FTally.otherDifferences).push_back(FName + ": " + what);
  }

  std::filesystem::path FPdf;
  std::string FName;
  bool FLinearized;
  TTally& FTally;
  bool FClean = false;
};

// Every difference in a file qpdf reads cleanly fails; the streams that differ elsewhere stand in
// files qpdf repairs with warnings, each reader its own way (98.7 % to 100 % equal by shard).
void Report(const TTally& tally, const char* prefix) {
  std::printf("%s%d of %d files opened (%d read by qpdf without warnings); %d of %d streams equal\n", prefix,
              tally.opened, tally.files, tally.cleanFiles, tally.equal, tally.compared);
  for (const auto& line : tally.otherDifferences) std::printf("  (qpdf warned, failed or decrypted) %s\n", line.c_str());
  for (const auto& line : tally.differences) ADD_FAILURE() << line;
  EXPECT_GE(tally.opened, tally.cleanFiles);
}

// The streams of all shards, of the files and of their rewritten copies, held to the floor.
void ExpectStreamsEqual(int shard, const TTally& tally, const TTally& rewritten) {
  const auto sums = test::SummedShardFigures("reader-corpus", shard, kStreamShards,
                                             {tally.equal, tally.compared, rewritten.equal, rewritten.compared});
  if (!sums) return;
  const std::vector<int64_t>& s = *sums;
  std::printf("streams: %lld of %lld equal; rewritten by qpdf: %lld of %lld\n", (long long)s[0], (long long)s[1],
              (long long)s[2], (long long)s[3]);
  EXPECT_GE(s[0], 0.98 * static_cast<double>(s[1]));
  EXPECT_GE(s[2], 0.98 * static_cast<double>(s[3]));
}

class PdfReaderCorpus : public testing::TestWithParam<int> {};

TEST_P(PdfReaderCorpus, OpensEveryFileAndDecodesStreamsAsQpdf) {
  VL_SKIP_WITHOUT_CORPUS();
  if (RunQpdf({"--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf absent";
  const std::filesystem::path rewritten = test::ScratchDir("reader_corpus_" + std::to_string(GetParam())) / "copy.pdf";
  const test::TTimedOutFiles left_out;
  TTally tally, rewrittenTally;
  for (const auto& pdf : test::CorpusShard(GetParam(), kStreamShards)) {
    TCorpusFile file(pdf, tally);
    file.Check();
    file.CheckTruncated();
    // The same content once more as a linearized file with cross-reference and object streams; its
    // identifier comes from the content, so that qpdf's answer on the copy is kept too.
    if (file.IsClean() &&
        RunQpdf({"--linearize", "--object-streams=generate", "--deterministic-id", pdf.string(), rewritten.string()})
                .ExitCode == 0)
      TCorpusFile(rewritten, rewrittenTally, pdf.filename().string() + " rewritten", true).Check();
  }
  Report(tally, "");
  Report(rewrittenTally, "rewritten by qpdf: ");
  ExpectStreamsEqual(GetParam(), tally, rewrittenTally);
  std::printf("%s\n", left_out.Line().c_str());
}

INSTANTIATE_TEST_SUITE_P(corpus, PdfReaderCorpus, testing::Range(0, kStreamShards));

// An update replaces the content stream "4 0" by "4 1": the stream compared is the latest.
TEST(PdfReaderReference, ASupersededGenerationIsNotCompared) {
  if (RunQpdf({"--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf absent";
  test::PdfBuilder pdf;
  pdf.Obj(1, "<</Type/Catalog/Pages 2 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R>>")
      .StreamObj(4, "", "first");
  const int64_t first = pdf.XRefTable();
  pdf.Trailer("<</Size 5/Root 1 0 R>>").StartXRef(first);
  pdf.Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 1 R>>")
      .Obj(4, "<</Length 6>>\nstream\nsecond\nendstream", 1);
  const int64_t update = pdf.XRefTableOf({3, 4});
  pdf.Trailer("<</Size 5/Root 1 0 R/Prev " + std::to_string(first) + ">>").StartXRef(update);
  const std::filesystem::path file = test::ScratchDir("reader_superseded_generation") / "update.pdf";
  std::ofstream(file, std::ios::binary) << pdf.Data();
  TTally tally;
  TCorpusFile(file, tally).Check();
  EXPECT_EQ(tally.cleanFiles, 1);
  EXPECT_EQ(tally.compared, 1);
  EXPECT_EQ(tally.equal, 1);
  EXPECT_TRUE(tally.differences.empty()) << tally.differences.front();
}

}  // namespace
}  // namespace vl
