// The form fields of the corpus against qpdf's view of them: every widget qpdf lists leads to the
// field of the same full name and kind, and that name finds the field again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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

class Forms_corpus : public testing::TestWithParam<int> {};

TEST_P(Forms_corpus, WidgetsLeadToTheFieldsQpdfFinds) {
  VL_SKIP_WITHOUT_CORPUS();
  if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf absent";
  int64_t agree = 0, total = 0;
  for (const auto& file : test::CorpusShard(GetParam(), kFormShards)) {
    TPdfDocument document;
    if (!document.OpenDocument(UTF8ToString(file.string()), true) || !document.GetIsAuthenticated()) continue;
    TPdfDictionary* form = document.GetCatalog()->GetAcroForm();
    if (!form || !form->LookupArray(u"Fields")) continue;
    const test::TProgramResult run =
        test::RunReferenceTool({"qpdf", "--json", "--json-key=acroform", file.string()}, file);
    const json qpdf = json::parse(run.Output, nullptr, false);
    if (!qpdf.is_object() || !qpdf.contains("acroform")) continue;
    SCOPED_TRACE(file.string());
    auto* handler = dynamic_cast<TPdfAcroFormHandler*>(document.GetFormHandler());
    ASSERT_NE(handler, nullptr);
    TPdfObjectManager& objects = *document.GetPdfObjectManager();
    for (const json& field : qpdf["acroform"]["fields"]) {
      ++total;
      const int32_t widgetNumber = ObjectNumber(field["annotation"]["object"]);
      TPdfDictionary* widget = AsDictionary(Resolved(objects.GetObjectByID(widgetNumber, 0)));
      TPdfDictionary* terminal = handler->GetTerminalFieldDictionary(widget);
      const std::string kind = terminal ? OurKind(handler->GetFieldType(terminal)) : "none";
      const UnicodeString expected = UTF8ToString(field.value("fullname", ""));
      const UnicodeString name = DottedName(terminal);
      const bool found = handler->GetFieldDictByName(name) != nullptr;
      if (name == expected && kind == QpdfKind(field) && found) {
        ++agree;
      } else {
        std::printf("%s widget %d: \"%s\" (%s, found %d), qpdf \"%s\" (%s)\n", file.filename().c_str(), widgetNumber,
                    StringToUTF8(name).c_str(), kind.c_str(), found, StringToUTF8(expected).c_str(),
                    QpdfKind(field).c_str());
      }
    }
  }
  if (const auto all = test::SummedShardFigures("forms-widgets", GetParam(), kFormShards, {agree, total})) {
    std::printf("form widgets: %lld of %lld agree\n", static_cast<long long>((*all)[0]),
                static_cast<long long>((*all)[1]));
    EXPECT_GT((*all)[1], 0);
    EXPECT_GE((*all)[0] * 100, (*all)[1] * 98) << "at least 98 in 100";
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, Forms_corpus, testing::Range(0, kFormShards));

}  // namespace
}  // namespace vl
