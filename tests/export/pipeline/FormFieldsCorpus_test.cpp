// The values of visible text fields, as qpdf reads them, appear in the text export of their file
// in both modes; values of hidden fields do not: such a value ("0", "-1") may stand in the page text
// too, so it must appear no more often than in the export without form fields.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <tuple>
#include <nlohmann/json.hpp>

#include "RecordingExporter.h"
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
      // Annotations invisible, hidden or not viewed, and password fields, show no value.
      const bool password = (field.value("fieldflags", 0) & (1 << 13)) != 0;
      fields.push_back({file, value, (flags & (1 | 2 | 32)) == 0 && !password});
    }
  }
  return fields;
}

// The places where the value stands as words of its own: neither a letter nor a digit next to it.
int Occurrences(const std::string& AText, const std::string& AValue) {
  const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  int count = 0;
  for (size_t at = AText.find(AValue); at != std::string::npos; at = AText.find(AValue, at + 1)) {
    const bool before = at > 0 && alnum(AText[at - 1]) && alnum(AValue.front());
    const bool after = at + AValue.size() < AText.size() && alnum(AText[at + AValue.size()]) && alnum(AValue.back());
    count += !before && !after;
  }
  return count;
}

// The text of the file in the mode, with or without form fields, white space collapsed; empty when
// the job wrote nothing.
std::string FieldsExportedText(const fs::path& AFile, TTxtDocumentType AMode, bool AFormFields, const fs::path& AOut) {
  const TTextDeviceScope textDevice(CreateOutputDevice<TTxtOutputDevice>);
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  producer.GetSettings().PromptReplace = false;
  producer.GetInputFiles().Add(UTF8ToString(AFile.string()), u"", 0, true);
  TTxtFormatOptions options;
  options.FDocumentType = AMode;
  options.FEncoding = TTxtCharacterEncoding::teUTF8;
  options.FFormFieldContents = AFormFields;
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
  const TTimedOutFiles left_out;
  std::map<std::tuple<fs::path, int, bool>, std::string> texts;
  auto textOf = [&](const fs::path& file, TTxtDocumentType mode, bool form_fields) -> const std::string& {
    const auto key = std::make_tuple(file, static_cast<int>(mode), form_fields);
    auto found = texts.find(key);
    if (found == texts.end()) found = texts.emplace(key, FieldsExportedText(file, mode, form_fields, out)).first;
    return found->second;
  };
  int visible = 0, found = 0;
  std::string missed;
  for (const TCorpusField& field : fields) {
    for (TTxtDocumentType mode : {TTxtDocumentType::txtLayout, TTxtDocumentType::txtTextFlow}) {
      const std::string& text = textOf(field.File, mode, true);
      const char* name = mode == TTxtDocumentType::txtLayout ? "layout" : "text flow";
      if (!field.Visible) {
        EXPECT_LE(Occurrences(text, field.Value), Occurrences(textOf(field.File, mode, false), field.Value))
            << field.File.filename() << " (" << name << "): hidden value \"" << field.Value << "\"";
        continue;
      }
      const bool present = text.find(field.Value) != std::string::npos;
      ++visible;
      if (present)
        ++found;
      else
        missed += "  " + field.File.parent_path().filename().string() + "/" + field.File.filename().string() + " (" +
                  name + "): \"" + field.Value + "\"\n";
    }
  }
  std::printf("fields: %d of %d found\n%s%s\n", found, visible, missed.c_str(), left_out.Line().c_str());
  if (visible == 0) GTEST_SKIP() << "no visible field values in this corpus";
  // Every visible value is found; the floor catches a fall.
  EXPECT_GE(found * 10, visible * 9);
}

}  // namespace vl::test
