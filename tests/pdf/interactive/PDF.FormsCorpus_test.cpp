// The forms of the corpus against qpdf and pdftk: every widget qpdf lists leads to the field of the
// same full name, kind, flags and value, and that name finds the field again; the document's answers
// on appearances and XFA agree with qpdf and pdfinfo.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

#include "TestSupport.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/interactive/PDF.AcroFormHandler.h"

namespace vl {
namespace {

using nlohmann::json;

constexpr int kFormShards = 3;

int32_t ObjectNumber(const json& AReference) {
  return AReference.is_string() ? std::atoi(AReference.get<std::string>().c_str()) : -1;
}

// qpdf's kind of a field in our terms.
std::string QpdfKind(const json& AField) {
  if (AField.value("istext", false)) return "text";
  if (AField.value("ischeckbox", false)) return "check box";
  if (AField.value("isradiobutton", false)) return "radio button";
  if (AField.value("ischoice", false)) return "choice";
  return "other";
}

std::string OurKind(TFormFieldType AType) {
  switch (AType) {
    case TFormFieldType::fftText: case TFormFieldType::fftPassword: case TFormFieldType::fftRichText:
    case TFormFieldType::fftFileSelect: case TFormFieldType::fftBarcode:
      return "text";
    case TFormFieldType::fftCheckBox:
      return "check box";
    case TFormFieldType::fftRadioButton: case TFormFieldType::fftRadioGroup:
      return "radio button";
    case TFormFieldType::fftComboBox: case TFormFieldType::fftListBox:
      return "choice";
    default:
      return "other";
  }
}

// The partial names from the field up, joined by dots.
UnicodeString DottedName(TPdfDictionary* AField) {
  UnicodeString name;
  for (int depth = 0; AField && depth < 100; ++depth, AField = AsDictionary(AField->LookupAndResolve(u"Parent"))) {
    UnicodeString partial;
    if (!AField->LookupUnicodeString(u"T", partial)) continue;
    name = name.empty() ? partial : partial + u"." + name;
  }
  return name;
}


std::string Hex(const RawByteString& ABytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : ABytes) hex += {kDigits[c >> 4], kDigits[c & 15]};
  return hex;
}

// Whether our value equals qpdf's JSON form of it: "u:" text or "b:" hex for strings, names with
// their slash, null, numbers and arrays element by element. A reference (signature values) is
// compared by object number.
bool SameValue(const json& AQpdf, TPdfBaseObject* AOurs, int ADepth = 0) {
  if (ADepth > 10) return false;
  if (AQpdf.is_string()) {
    const std::string text = AQpdf.get<std::string>();
    if (auto* reference = dynamic_cast<TPdfReference*>(AOurs))
      return text == std::to_string(reference->GetObjectID()) + " " + std::to_string(reference->GetGenerationID()) + " R";
    AOurs = Resolved(AOurs);
    if (auto* string = dynamic_cast<TPdfString*>(AOurs)) {
      if (text.rfind("u:", 0) == 0) return StringToUTF8(string->GetTextAsUnicode()) == text.substr(2);
      return text.rfind("b:", 0) == 0 && Hex(string->GetTextAsByteString()) == text.substr(2);
    }
    auto* name = dynamic_cast<TPdfName*>(AOurs);
    return name && "/" + StringToUTF8(name->GetName()) == text;
  }
  AOurs = Resolved(AOurs);
  if (AQpdf.is_null()) return !AOurs || dynamic_cast<TPdfNull*>(AOurs);
  if (AQpdf.is_number()) {
    auto* number = dynamic_cast<TPdfNumber*>(AOurs);
    return number && std::abs(number->GetAsSingle() - AQpdf.get<double>()) < 1e-4;
  }
  if (AQpdf.is_boolean()) {
    auto* boolean = dynamic_cast<TPdfBoolean*>(AOurs);
    return boolean && boolean->GetValue() == AQpdf.get<bool>();
  }
  auto* array = dynamic_cast<TPdfArray*>(AOurs);
  if (!AQpdf.is_array() || !array || array->GetCount() != static_cast<int32_t>(AQpdf.size())) return false;
  for (int32_t i = 0; i < array->GetCount(); ++i)
    if (!SameValue(AQpdf[i], array->GetItem(i), ADepth + 1)) return false;
  return true;
}

std::string FieldTypeName(TPdfDictionary* AField) {
  UnicodeString type;
  return AField && AField->LookupNameInheritable(u"FT", u"Parent", type) ? "/" + StringToUTF8(type) : "";
}

// The differences between our field on a widget and qpdf's entry for it; empty when they agree.
std::string FieldDifferences(TPdfAcroFormHandler& AHandler, TPdfObjectManager& AObjects, const json& AEntry) {
  TPdfDictionary* object = AsDictionary(Resolved(AObjects.GetObjectByID(ObjectNumber(AEntry["object"]), 0)));
  TPdfDictionary* widget =
      AsDictionary(Resolved(AObjects.GetObjectByID(ObjectNumber(AEntry["annotation"]["object"]), 0)));
  TPdfDictionary* terminal = AHandler.GetTerminalFieldDictionary(object);
  if (!terminal || !widget) return "no field";
  std::ostringstream differences;
  const UnicodeString name = DottedName(terminal);
  if (StringToUTF8(name) != AEntry.value("fullname", ""))
    differences << " name \"" << StringToUTF8(name) << "\" for \"" << AEntry.value("fullname", "") << "\"";
  if (!AHandler.GetFieldDictByName(name)) differences << " not found by its name";
  if (OurKind(AHandler.GetFieldType(terminal)) != QpdfKind(AEntry))
    differences << " kind " << OurKind(AHandler.GetFieldType(terminal)) << " for " << QpdfKind(AEntry);
  if (FieldTypeName(terminal) != AEntry.value("fieldtype", ""))
    differences << " type " << FieldTypeName(terminal) << " for " << AEntry.value("fieldtype", "");
  const int32_t flags = terminal->LookupIntegerInheritableDef(u"Ff", u"Parent", 0);
  if (flags != AEntry.value("fieldflags", 0)) differences << " flags " << flags << " for " << AEntry["fieldflags"];
  // qpdf starts the value's inheritance at a widget that carries a stray /V of its own.
  const bool strayValue = object != terminal && object->ContainsKey(u"V");
  if (!strayValue && !SameValue(AEntry["value"], terminal->LookupInheritable(u"V")))
    differences << " value for " << AEntry["value"];
  const int32_t annotationFlags = widget->LookupIntegerDef(u"F", 0);
  if (annotationFlags != AEntry["annotation"].value("annotationflags", 0))
    differences << " widget flags " << annotationFlags << " for " << AEntry["annotation"]["annotationflags"];
  return differences.str();
}

std::set<std::string> PdftkFieldNames(const std::string& ADump) {
  std::set<std::string> names;
  std::istringstream lines(ADump);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("FieldName: ", 0) == 0) names.insert(line.substr(11));
  return names;
}

// The kind that pdfinfo's "Form:" line names ("AcroForm", "XFA" or "none").
std::string PdfinfoForm(const std::filesystem::path& AFile) {
  std::istringstream lines(test::RunReferenceTool({"pdfinfo", AFile.string()}, AFile).Output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Form:", 0) == 0) return StringToUTF8(Trim(UTF8ToString(line.substr(5))));
  return {};
}

bool HavePdftk() {
  static const bool have = test::RunProgram({"pdftk", "--version"}).ExitCode == 0;
  return have;
}

// A corpus file with a form that qpdf and pdftk both read: the open document and their answers.
struct TFormFile {
  std::filesystem::path FFile;
  TPdfDocument FDocument;
  TPdfAcroFormHandler* FHandler = nullptr;
  json FQpdf;
  std::string FPdftkDump;
};

// Calls AVisit for each form file of the shard.
void ForEachFormFile(int AShard, const std::function<void(TFormFile&)>& AVisit) {
  for (const auto& file : test::CorpusShard(AShard, kFormShards)) {
    TFormFile form;
    form.FFile = file;
    if (!form.FDocument.OpenDocument(UTF8ToString(file.string()), true) || !form.FDocument.GetIsAuthenticated()) continue;
    if (!form.FDocument.GetCatalog()->GetAcroForm()) continue;
    const test::TProgramResult qpdf =
        test::RunReferenceTool({"qpdf", "--json=2", "--json-key=acroform", file.string()}, file);
    if (qpdf.ExitCode != 0) continue;
    form.FQpdf = json::parse(qpdf.Output, nullptr, false);
    if (!form.FQpdf.is_object() || !form.FQpdf["acroform"].value("hasacroform", false)) continue;
    const test::TProgramResult pdftk = test::RunReferenceTool({"pdftk", file.string(), "dump_data_fields_utf8"}, file);
    if (pdftk.ExitCode != 0) continue;
    form.FPdftkDump = pdftk.Output;
    form.FHandler = dynamic_cast<TPdfAcroFormHandler*>(form.FDocument.GetFormHandler());
    if (!form.FHandler) continue;
    SCOPED_TRACE(file.string());
    AVisit(form);
  }
}

class Forms_corpus : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    VL_SKIP_WITHOUT_CORPUS();
    if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0 || !HavePdftk()) GTEST_SKIP() << "qpdf or pdftk absent";
  }
};

TEST_P(Forms_corpus, FieldsAgreeWithQpdf) {
  int64_t agree = 0, total = 0, files = 0, documentAnswers = 0, documentAgree = 0;
  ForEachFormFile(GetParam(), [&](TFormFile& AForm) {
    ++files;
    const json& fields = AForm.FQpdf["acroform"]["fields"];
    const bool xfa = PdfinfoForm(AForm.FFile) == "XFA";
    documentAnswers += 2;
    documentAgree += (AForm.FHandler->GetNeedAppearances() == AForm.FQpdf["acroform"].value("needappearances", false)) +
                     (AForm.FHandler->GetHasXFAFormFields() == xfa);
    EXPECT_EQ(AForm.FHandler->GetNeedAppearances(), AForm.FQpdf["acroform"].value("needappearances", false));
    EXPECT_EQ(AForm.FHandler->GetHasXFAFormFields(), xfa);
    std::set<std::string> qpdfNames;
    for (const json& field : fields) qpdfNames.insert(field.value("fullname", ""));
    const bool counted = qpdfNames == PdftkFieldNames(AForm.FPdftkDump);
    if (!counted) std::printf("%s: qpdf and pdftk name other fields; not counted\n", AForm.FFile.filename().c_str());
    std::set<std::string> seen;
    for (const json& field : fields) {
      if (!seen.insert(field.value("object", "")).second) continue;
      const std::string differences = FieldDifferences(*AForm.FHandler, *AForm.FDocument.GetPdfObjectManager(), field);
      if (!differences.empty())
        std::printf("%s %s:%s\n", AForm.FFile.filename().c_str(), field.value("object", "").c_str(), differences.c_str());
      if (!counted) continue;
      ++total;
      agree += differences.empty();
    }
  });
  if (const auto all = test::SummedShardFigures("forms-fields", GetParam(), kFormShards,
                                                {agree, total, files, documentAgree, documentAnswers})) {
    std::printf("form fields: %lld of %lld agree (%lld files; document answers %lld of %lld)\n",
                static_cast<long long>((*all)[0]), static_cast<long long>((*all)[1]),
                static_cast<long long>((*all)[2]), static_cast<long long>((*all)[3]),
                static_cast<long long>((*all)[4]));
    EXPECT_GT((*all)[1], 0);
    EXPECT_EQ((*all)[0], (*all)[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, Forms_corpus, testing::Range(0, kFormShards));

}  // namespace
}  // namespace vl
