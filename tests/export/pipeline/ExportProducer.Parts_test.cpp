// The text of a long document made in parts by processes of their own is the text made in one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "RecordingExporter.h"
#include "TestSupport.h"
#include "TextPdfs.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "pdf/core/PDF.Document.h"
#include "platform/KV_Strings.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// How one export is made; an empty Range takes the whole document.
struct TPartsCase {
  TTxtDocumentType Mode;
  TTxtCharacterEncoding Encoding;
  std::string Range;
};

// What a run leaves behind to be compared: the bytes of the text file and the messages in the
// order they came.
struct TPartsRun {
  std::string Text;
  std::vector<std::string> Statuses, Errors;
};

TPartsRun PartsExport(const fs::path& AFile, const fs::path& AOut, int32_t AWorkers, const TPartsCase& ACase) {
  // Has to live until the job is done, as it makes the producer work with the text device that
  // OnSetDeviceOptions casts to.
  const TTextDeviceScope textDevice(CreateOutputDevice<TTxtOutputDevice>);
  TPartsRun run;
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  producer.SetPageWorkers(AWorkers);
  producer.GetInputFiles().Add(UTF8ToString(AFile.string()), UTF8ToString(ACase.Range), 0, true);
  producer.OnError = [&run](TObject*, const UnicodeString& AMsg) { run.Errors.push_back(StringToUTF8(AMsg)); };
  producer.OnForcedStatusTotal = [&run](TObject*, const UnicodeString& AMsg) {
    run.Statuses.push_back(StringToUTF8(AMsg));
  };
  // Both status events share one handler, so their messages land in one list and their order among
  // each other is compared too.
  producer.OnStatusTotal = producer.OnForcedStatusTotal;
  producer.OnSetDeviceOptions = [&ACase](TObject*, TCustomOutputDevice& ADevice) {
    auto& text = dynamic_cast<TTxtOutputDevice&>(ADevice);
    text.SetDocumentType(ACase.Mode);
    text.SetEncoding(ACase.Encoding);
    return true;
  };
  producer.Execute();
  run.Text = ReadFileBytes(AOut / (AFile.stem().string() + ".txt"));
  // The text is in memory by now. Removing the folder lets the next case write the same file name
  // without meeting an old output.
  fs::remove_all(AOut);
  return run;
}

void ExpectSameInParts(const fs::path& AFile, const fs::path& ADir, const TPartsCase& ACase) {
  const TPartsRun alone = PartsExport(AFile, ADir / "alone", 1, ACase);
  const TPartsRun parts = PartsExport(AFile, ADir / "parts", 6, ACase);
  // Two runs that both produced nothing would be equal, so an empty text ends the comparison.
  ASSERT_FALSE(alone.Text.empty()) << AFile;
  // Compared as a condition so that a difference prints the file and range and not two whole
  // texts.
  EXPECT_TRUE(alone.Text == parts.Text) << AFile << " range '" << ACase.Range << "'";
  EXPECT_EQ(alone.Statuses, parts.Statuses) << AFile;
  EXPECT_EQ(alone.Errors, parts.Errors) << AFile;
}

TEST(ExportParts, ALongDocumentInPartsGivesTheTextAndStatusesOfOneProcess) {
  const fs::path dir = ScratchDir("export_parts");
  const fs::path file = dir / "numbered.pdf";
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the first export opens it.
  std::ofstream(file, std::ios::binary) << NumberedPdf(70, 4);
  // A range that skips pages and lists one twice across where the parts meet.
  const std::string range = "1-20,22-35,35,35-60,64-70";
  // Both document types run once over all pages and once over the range, which comes to 20 + 14 +
  // 1 + 26 + 7 = 68 pages, each time in a different encoding.
  const TPartsCase cases[] = {
      {TTxtDocumentType::txtLayout, TTxtCharacterEncoding::teUnicode, ""},
      {TTxtDocumentType::txtTextFlow, TTxtCharacterEncoding::teUTF8, ""},
      {TTxtDocumentType::txtLayout, TTxtCharacterEncoding::teUnicodeBigEndian, range},
      {TTxtDocumentType::txtTextFlow, TTxtCharacterEncoding::teANSI, range},
  };
  for (const TPartsCase& c : cases) ExpectSameInParts(file, dir, c);
  // The UTF-8 case is used because the checks below search the bytes for plain characters.
  const std::string text = PartsExport(file, dir / "parts", 6, cases[1]).Text;
  // Form feeds stand between the pages here, so 70 pages have 69; a part that ended with one too
  // many or too few would change the count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 69);
  EXPECT_NE(text.find("Seite 70 Zeile 4"), std::string::npos);
}

TEST(ExportParts, corpus_long_documents_give_the_text_of_one_process) {
  const fs::path dir = ScratchDir("export_parts_corpus");
  size_t long_documents = 0;
  for (const fs::path& file : WalkShare(CorpusPdfFiles())) {
    TPdfDocument document;
    // Files that do not open or have fewer than 8 pages are passed over; if that leaves none, the
    // test is skipped at the end.
    if (!document.OpenDocument(UTF8ToString(file.string()), true) || document.GetPageCount() < 8) continue;
    ++long_documents;
    for (TTxtDocumentType mode : {TTxtDocumentType::txtLayout, TTxtDocumentType::txtTextFlow})
      ExpectSameInParts(file, dir, {mode, TTxtCharacterEncoding::teUTF8, ""});
  }
  std::printf("long documents made in parts: %zu\n", long_documents);
  if (long_documents == 0) GTEST_SKIP() << "no corpus";
}

}  // namespace
}  // namespace vl::test
