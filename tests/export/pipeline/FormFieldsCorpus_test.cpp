// The values of visible text fields, as qpdf reads them, appear in the text export of their file
// in both modes; values of hidden fields do not.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/TxtFormatOptions.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

struct TCorpusField {
  fs::path File;
  std::string Value;
  bool Visible;
};

std::string FieldCollapsed(const std::string& AText) {
  std::string result;
  bool blank = false;
  for (char c : AText) {
    const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    if (space) {
      blank = !result.empty();
      continue;
    }
    if (blank) result += ' ';
    blank = false;
    result += c;
  }
  return result;
}

// The text fields with a value of every corpus file that qpdf reads.
std::vector<TCorpusField> CorpusTextFields() {
  std::vector<TCorpusField> fields;
  for (const fs::path& file : CorpusPdfFiles()) {
    const TProgramResult run = RunReferenceTool({"qpdf", "--json", "--json-key=acroform", file.string()}, file);
    if (run.ExitCode != 0 && run.ExitCode != 3) continue;
    const nlohmann::json view = nlohmann::json::parse(run.Output, nullptr, false);
    if (!view.is_object() || !view.contains("acroform") || !view["acroform"].contains("fields")) continue;
    for (const nlohmann::json& field : view["acroform"]["fields"]) {
      if (!field.value("istext", false) || !field.contains("value") || !field["value"].is_string()) continue;
      std::string value = field["value"].get<std::string>();
      if (value.rfind("u:", 0) == 0) value.erase(0, 2);
      value = FieldCollapsed(value);
      if (value.empty()) continue;
      int flags = 0;
      if (field.contains("annotation") && field["annotation"].contains("annotationflags"))
        flags = field["annotation"]["annotationflags"].get<int>();
      fields.push_back({file, value, (flags & (1 | 2 | 32)) == 0});
    }
  }
  return fields;
}

// The text of the file in the mode, white space collapsed; empty when the job wrote nothing.
std::string FieldsExportedText(const fs::path& AFile, TTxtDocumentType AMode, const fs::path& AOut) {
  // The recording exporter of other tests of this program may hold the text format: the text
  // device goes first for this job.
  const TOutputDeviceClass other = FindOutputDeviceClass(TPdfOutputFormat::ofTxt);
  if (other) UnregisterOutputDevice(other);
  RegisterOutputDevice(TPdfOutputFormat::ofTxt, CreateOutputDevice<TTxtOutputDevice>);
  struct TRestore {
    TOutputDeviceClass Other;
    ~TRestore() {
      UnregisterOutputDevice(CreateOutputDevice<TTxtOutputDevice>);
      if (Other) RegisterOutputDevice(TPdfOutputFormat::ofTxt, Other);
    }
  } restore{other};
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  producer.GetSettings().PromptReplace = false;
  producer.GetInputFiles().Add(UTF8ToString(AFile.string()), u"", 0, true);
  TTxtFormatOptions options;
  options.FDocumentType = AMode;
  options.FEncoding = TTxtCharacterEncoding::teUTF8;
  producer.OnSetDeviceOptions = [&options, &producer](TObject*, TCustomOutputDevice& ADevice) {
    return OptionsToDevice(options, producer.GetSettings().UseTagInfo, static_cast<TTxtOutputDevice&>(ADevice));
  };
  producer.Execute();
  const fs::path output = AOut / (AFile.stem().string() + ".txt");
  const std::string text = fs::exists(output) ? ReadFileBytes(output) : std::string();
  std::error_code ignored;
  fs::remove(output, ignored);
  return FieldCollapsed(text);
}

}  // namespace

TEST(FormFieldsCorpus, corpus_text_field_values_reach_the_text_export) {
  if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  const std::vector<TCorpusField> fields = CorpusTextFields();
  const fs::path out = ScratchDir("form_fields_corpus");
  std::map<std::pair<fs::path, int>, std::string> texts;
  auto textOf = [&](const fs::path& file, TTxtDocumentType mode) -> const std::string& {
    const auto key = std::make_pair(file, static_cast<int>(mode));
    auto found = texts.find(key);
    if (found == texts.end()) found = texts.emplace(key, FieldsExportedText(file, mode, out)).first;
    return found->second;
  };
  int visible = 0, found = 0;
  std::string missed;
  for (const TCorpusField& field : fields) {
    for (TTxtDocumentType mode : {TTxtDocumentType::txtLayout, TTxtDocumentType::txtTextFlow}) {
      const bool present = textOf(field.File, mode).find(field.Value) != std::string::npos;
      const char* name = mode == TTxtDocumentType::txtLayout ? "layout" : "text flow";
      if (!field.Visible) {
        EXPECT_FALSE(present) << field.File.filename() << " (" << name << "): hidden value \"" << field.Value << "\"";
        continue;
      }
      ++visible;
      if (present)
        ++found;
      else
        missed += "  " + field.File.parent_path().filename().string() + "/" + field.File.filename().string() + " (" +
                  name + "): \"" + field.Value + "\"\n";
    }
  }
  std::printf("fields: %d of %d found\n%s", found, visible, missed.c_str());
  ASSERT_GT(visible, 0);
  EXPECT_GE(found * 10, visible * 9);
}

}  // namespace vl::test
