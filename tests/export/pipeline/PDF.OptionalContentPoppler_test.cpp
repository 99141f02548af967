// Words in optional content of written PDFs: our text export, pdftotext and the model itself
// agree on which are visible.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "RecordingExporter.h"
#include "TestSupport.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/interactive/PDF.OptionalContent.h"
#include "platform/PdfUtils.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// One word to look for and the place of its optional content in the first page's resources: Kind
// is the resource category and Key the entry in it. File is opened as it stands, so it must be a
// usable path.
struct TWordCase {
  std::string File, Word, Kind, Key;
};

// The script writes the PDFs into ADir and prints four fields for each word, parted by white
// space, so no field may contain a space. A failed run gives an empty list, which the test takes
// as a reason to skip.
std::vector<TWordCase> WriteFixtures(const fs::path& ADir) {
  const fs::path script = fs::path(test::SourceDir()) / "tests" / "pdf" / "interactive" / "oc_fixtures.py";
  const test::TProgramResult run = test::RunProgram({"/usr/bin/python3", script.string(), ADir.string()});
  std::vector<TWordCase> cases;
  if (run.ExitCode != 0) return cases;
  std::istringstream lines(run.Output);
  TWordCase c;
  while (lines >> c.File >> c.Word >> c.Kind >> c.Key) cases.push_back(c);
  return cases;
}

// Whether the page's /Properties entry or the form's /OC is visible for the model.
bool ModelVisible(TPdfDocument& ADocument, const TWordCase& ACase) {
  TPdfOptionalContent* model = ADocument.GetCatalog()->GetOCProperties();
  TPdfDictionary* resources = ADocument.GetPages()->GetPageAttributes(0)->LookupDictionary(u"Resources");
  TPdfDictionary* kind = resources ? resources->LookupDictionary(UTF8ToString(ACase.Kind)) : nullptr;
  // Without optional content properties or the resource category nothing can hide the word, so it
  // counts as visible.
  if (!model || !kind) return true;
  // A /Properties entry is itself the optional content object, while for other kinds the entry is
  // a form stream that refers to one through its /OC key.
  if (ACase.Kind == "Properties") return model->IsOptionalContentVisible(kind->LookupAndResolve(UTF8ToString(ACase.Key)));
  TPdfStream* form = nullptr;
  if (!kind->LookupStream(UTF8ToString(ACase.Key), form)) return true;
  return model->IsOptionalContentVisible(form->GetDictionary()->LookupAndResolve(u"OC"));
}

std::string OurText(const fs::path& AFile, const fs::path& AOut) {
  // Another test in this program may have registered a different text device. The scope has to
  // stay alive through Execute, so that the producer finds this one.
  const test::TTextDeviceScope textDevice(CreateOutputDevice<TTxtOutputDevice>);
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  producer.GetInputFiles().Add(UTF8ToString(AFile.string()), u"", 0, true);
  producer.OnError = [](TObject*, const UnicodeString& AMessage) { ADD_FAILURE() << StringToUTF8(AMessage); };
  producer.OnSetDeviceOptions = [](TObject*, TCustomOutputDevice&) { return true; };
  producer.Execute();
  const fs::path text = AOut / (AFile.stem().string() + ".txt");
  // A missing output file reads as empty text, so its words count as not exported and the
  // comparison reports them.
  if (!fs::exists(text)) return {};
  // UTF-16 with a byte order mark; the page layout spaces the letters of a word out, and every
  // word has a line of its own.
  std::string result = StringToUTF8(DecodePdfUnicodeString(ReadFileBytes(UTF8ToString(text.string()))));
  std::erase(result, ' ');
  return result;
}

// Finds AWord only as a whole word: "abc" is not found in "abcd" or "xabc". The search goes on one
// character after a rejected hit, so a later whole match still counts.
bool HasWord(const std::string& AText, const std::string& AWord) {
  for (size_t at = AText.find(AWord); at != std::string::npos; at = AText.find(AWord, at + 1)) {
    const size_t end = at + AWord.size();
    // The cast matters because isalnum is undefined for negative values, which bytes of UTF-8 text
    // can be where char is signed.
    if ((at == 0 || !std::isalnum(static_cast<unsigned char>(AText[at - 1]))) &&
        (end >= AText.size() || !std::isalnum(static_cast<unsigned char>(AText[end]))))
      return true;
  }
  return false;
}

TEST(OptionalContent, WordsAgreeWithPoppler) {
  if (test::RunProgram({"pdftotext", "-v"}, true).ExitCode != 0) GTEST_SKIP() << "pdftotext absent";
  const fs::path dir = test::ScratchDir("oc_poppler");
  const std::vector<TWordCase> cases = WriteFixtures(dir);
  if (cases.empty()) GTEST_SKIP() << "python3-pikepdf absent";
  std::map<std::string, std::string> ours, poppler;
  std::map<std::string, std::unique_ptr<TPdfDocument>> documents;
  int agree = 0;
  for (const TWordCase& c : cases) {
    // Several words can share a file, so the export, the pdftotext run and the opened document are
    // made once for each file and kept.
    if (!ours.contains(c.File)) {
      ours[c.File] = OurText(c.File, dir / "out");
      poppler[c.File] = test::RunReferenceTool({"pdftotext", c.File, "-"}, c.File).Output;
      documents[c.File] = std::make_unique<TPdfDocument>();
      EXPECT_TRUE(documents[c.File]->OpenDocument(UTF8ToString(c.File), true));
    }
    // What pdftotext prints is the reference; the export and the model are each compared with it,
    // not with each other, so a failure names the side that differs.
    const bool expected = HasWord(poppler[c.File], c.Word);
    const bool exported = HasWord(ours[c.File], c.Word);
    const bool model = ModelVisible(*documents[c.File], c);
    EXPECT_EQ(exported, expected) << c.Word << " in the text export";
    EXPECT_EQ(model, expected) << c.Word << " for IsOptionalContentVisible";
    if (exported == expected && model == expected) ++agree;
  }
  std::printf("optional content: %d of %zu words agree\n", agree, cases.size());
  EXPECT_EQ(agree, static_cast<int>(cases.size()));
}

}  // namespace
}  // namespace vl
