// The forms of the corpus against qpdf and pdftk: every widget qpdf lists leads to the field of the
// same full name, kind, flags and value, and that name finds the field again; the document's answers
// on appearances and XFA agree with qpdf and pdfinfo; the exported form data agree with pdftk's and
// read back from CSV, and pdftk reads them after filling the file with our FDF and XFDF; imported
// values are saved so that pdftk reads them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/interactive/FDFDocument.h"
#include "pdf/interactive/PDF.AcroFormHandler.h"

namespace vl {
namespace {

using nlohmann::json;

// The corpus is split into this many parts, one per test parameter. The same number goes to
// CorpusShard, to SummedShardFigures and to the instantiation at the end, and all of them have to
// agree for the sums to cover the whole corpus.
constexpr int kFormShards = 3;

int32_t ObjectNumber(const json& AReference) {
  // A reference is text such as "12 0 R", and atoi stops at the first blank, giving 12. The
  // generation is dropped, and callers look the object up with generation 0. Anything but text
  // gives -1.
  return AReference.is_string() ? std::atoi(AReference.get<std::string>().c_str()) : -1;
}

// qpdf's kind of a field in our terms.
std::string QpdfKind(const json& AField) {
  // A missing key counts as false. Push buttons and signatures match none of the four questions
  // and end as "other", which is also where OurKind puts them.
  if (AField.value("istext", false)) return "text";
  if (AField.value("ischeckbox", false)) return "check box";
  if (AField.value("isradiobutton", false)) return "radio button";
  if (AField.value("ischoice", false)) return "choice";
  return "other";
}

std::string OurKind(TFormFieldType AType) {
  // Our kinds are finer than qpdf's, so several fall together: a password or barcode field is
  // still a text field to qpdf. A new kind lands in "other" until it is listed here.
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
  // The limit of 100 steps ends the climb when /Parent entries form a ring.
  for (int depth = 0; AField && depth < 100; ++depth, AField = AsDictionary(AField->LookupAndResolve(u"Parent"))) {
    UnicodeString partial;
    // A node without /T, such as a bare widget below its field, adds no part and no dot. The
    // continue still runs the step to the parent, so the climb goes on.
    if (!AField->LookupUnicodeString(u"T", partial)) continue;
    name = name.empty() ? partial : partial + u"." + name;
  }
  return name;
}


std::string Hex(const RawByteString& ABytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // The bytes are taken as unsigned, since a negative char would index before the digits. A byte
  // of 0xAF gives "af", in lower case as qpdf writes it.
  for (unsigned char c : ABytes) hex += {kDigits[c >> 4], kDigits[c & 15]};
  return hex;
}

// Whether our value equals qpdf's JSON form of it: "u:" text or "b:" hex for strings, names with
// their slash, null, numbers and arrays element by element. A reference (signature values) is
// compared by object number.
bool SameValue(const json& AQpdf, TPdfBaseObject* AOurs, int ADepth = 0) {
  // Nested arrays are followed to a limited depth, so an array that contains itself ends as a
  // difference and not as endless recursion.
  if (ADepth > 10) return false;
  if (AQpdf.is_string()) {
    const std::string text = AQpdf.get<std::string>();
    // This has to come before Resolved, which replaces the reference by its target and so loses
    // the object number that is compared here.
    if (auto* reference = dynamic_cast<TPdfReference*>(AOurs))
      return text == std::to_string(reference->GetObjectID()) + " " + std::to_string(reference->GetGenerationID()) + " R";
    AOurs = Resolved(AOurs);
    if (auto* string = dynamic_cast<TPdfString*>(AOurs)) {
      // Searching backwards from position 0 asks whether the text starts with the prefix. "u:" is
      // compared as decoded text, "b:" as the raw bytes of the string.
      if (text.rfind("u:", 0) == 0) return StringToUTF8(string->GetTextAsUnicode()) == text.substr(2);
      return text.rfind("b:", 0) == 0 && Hex(string->GetTextAsByteString()) == text.substr(2);
    }
    auto* name = dynamic_cast<TPdfName*>(AOurs);
    return name && "/" + StringToUTF8(name->GetName()) == text;
  }
  AOurs = Resolved(AOurs);
  // A missing value and an explicit null count as equal.
  if (AQpdf.is_null()) return !AOurs || dynamic_cast<TPdfNull*>(AOurs);
  if (AQpdf.is_number()) {
    auto* number = dynamic_cast<TPdfNumber*>(AOurs);
    // The tolerance takes up rounding: 0.1 in single precision differs from the double 0.1 in the
    // ninth decimal.
    return number && std::abs(number->GetAsSingle() - AQpdf.get<double>()) < 1e-4;
  }
  if (AQpdf.is_boolean()) {
    auto* boolean = dynamic_cast<TPdfBoolean*>(AOurs);
    return boolean && boolean->GetValue() == AQpdf.get<bool>();
  }
  auto* array = dynamic_cast<TPdfArray*>(AOurs);
  // The lengths are compared before the loop indexes both sides. Kinds not handled above, such as
  // dictionaries, end here as different.
  if (!AQpdf.is_array() || !array || array->GetCount() != static_cast<int32_t>(AQpdf.size())) return false;
  for (int32_t i = 0; i < array->GetCount(); ++i)
    if (!SameValue(AQpdf[i], array->GetItem(i), ADepth + 1)) return false;
  return true;
}

std::string FieldTypeName(TPdfDictionary* AField) {
  UnicodeString type;
  // /FT may sit on any ancestor. Without one the result is empty, which equals the default used
  // for a missing "fieldtype" of qpdf.
  return AField && AField->LookupNameInheritable(u"FT", u"Parent", type) ? "/" + StringToUTF8(type) : "";
}

// The differences between our field on a widget and qpdf's entry for it; empty when they agree.
std::string FieldDifferences(TPdfAcroFormHandler& AHandler, TPdfObjectManager& AObjects, const json& AEntry) {
  // qpdf names the field object and its widget separately. They may be one and the same object or
  // a field with a widget below it, so each is looked up by its own number.
  TPdfDictionary* object = AsDictionary(Resolved(AObjects.GetObjectByID(ObjectNumber(AEntry["object"]), 0)));
  TPdfDictionary* widget =
      AsDictionary(Resolved(AObjects.GetObjectByID(ObjectNumber(AEntry["annotation"]["object"]), 0)));
  // The name, kind, flags and value are read from the terminal field, which need not be the object
  // that qpdf lists.
  TPdfDictionary* terminal = AHandler.GetTerminalFieldDictionary(object);
  if (!terminal || !widget) return "no field";
  std::ostringstream differences;
  const UnicodeString name = DottedName(terminal);
  if (StringToUTF8(name) != AEntry.value("fullname", ""))
    differences << " name \"" << StringToUTF8(name) << "\" for \"" << AEntry.value("fullname", "") << "\"";
  // This checks the way back: the name put together from the partial names must lead to a field
  // again.
  if (!AHandler.GetFieldDictByName(name)) differences << " not found by its name";
  if (OurKind(AHandler.GetFieldType(terminal)) != QpdfKind(AEntry))
    differences << " kind " << OurKind(AHandler.GetFieldType(terminal)) << " for " << QpdfKind(AEntry);
  if (FieldTypeName(terminal) != AEntry.value("fieldtype", ""))
    differences << " type " << FieldTypeName(terminal) << " for " << AEntry.value("fieldtype", "");
  // Field flags are inherited from the parents, while the widget flags below are read from the
  // widget alone.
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
  // The prefix "FieldName: " has 11 characters, and the rest of the line is the name. The set
  // folds repeated names, as the set of qpdf's names in the test does.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("FieldName: ", 0) == 0) names.insert(line.substr(11));
  return names;
}

// The kind that pdfinfo's "Form:" line names ("AcroForm", "XFA" or "none").
std::string PdfinfoForm(const std::filesystem::path& AFile) {
  const test::TProgramResult info = test::RunReferenceTool({"pdfinfo", AFile.string()}, AFile);
  // A failure of the tool gives empty text, which differs from all three kinds and so does not
  // pass for "none".
  if (info.ExitCode != 0) return {};
  std::istringstream lines(info.Output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Form:", 0) == 0) return StringToUTF8(Trim(UTF8ToString(line.substr(5))));
  return {};
}

bool HavePdftk() {
  // The static keeps the answer, so the tool is started once per process however often the fixture
  // asks.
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
  // A file that fails one of the conditions is passed over without a failure. Our own checks come
  // first, which spares starting the tools for files without a form.
  for (const auto& file : test::CorpusShard(AShard, kFormShards)) {
    TFormFile form;
    form.FFile = file;
    if (!form.FDocument.OpenDocument(UTF8ToString(file.string()), true) || !form.FDocument.GetIsAuthenticated()) continue;
    if (!form.FDocument.GetCatalog()->GetAcroForm()) continue;
    const test::TProgramResult qpdf =
        test::RunReferenceTool({"qpdf", "--json=2", "--json-key=acroform", file.string()}, file);
    if (qpdf.ExitCode != 0) continue;
    // With exceptions turned off, bad output gives a discarded value. It is not an object, so the
    // next test drops the file before anything is looked up in it.
    form.FQpdf = json::parse(qpdf.Output, nullptr, false);
    if (!form.FQpdf.is_object() || !form.FQpdf["acroform"].value("hasacroform", false)) continue;
    const test::TProgramResult pdftk = test::RunReferenceTool({"pdftk", file.string(), "dump_data_fields_utf8"}, file);
    if (pdftk.ExitCode != 0) continue;
    form.FPdftkDump = pdftk.Output;
    form.FHandler = dynamic_cast<TPdfAcroFormHandler*>(form.FDocument.GetFormHandler());
    if (!form.FHandler) continue;
    // The trace adds the file name to each failure raised inside the visitor, which would
    // otherwise not tell the file.
    SCOPED_TRACE(file.string());
    // A return inside the visitor ends the work on this file, and the loop goes on with the next.
    AVisit(form);
  }
}

class Forms_corpus : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies can take the corpus and both
    // tools for granted.
    VL_SKIP_WITHOUT_CORPUS();
    if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0 || !HavePdftk()) GTEST_SKIP() << "qpdf or pdftk absent";
  }
  void TearDown() override { std::printf("%s\n", left_out_.Line().c_str()); }

 private:
  // The member is built together with the fixture, before SetUp, and is read in TearDown once the
  // body has run.
  const test::TTimedOutFiles left_out_;
};

TEST_P(Forms_corpus, FieldsAgreeWithQpdf) {
  int64_t agree = 0, total = 0, files = 0, documentAnswers = 0, documentAgree = 0;
  ForEachFormFile(GetParam(), [&](TFormFile& AForm) {
    ++files;
    const json& fields = AForm.FQpdf["acroform"]["fields"];
    const bool xfa = PdfinfoForm(AForm.FFile) == "XFA";
    // Each file gives two answers, and the two comparisons add 0, 1 or 2 to the agreeing ones. The
    // EXPECTs below repeat them so that a failure names its file.
    documentAnswers += 2;
    documentAgree += (AForm.FHandler->GetNeedAppearances() == AForm.FQpdf["acroform"].value("needappearances", false)) +
                     (AForm.FHandler->GetHasXFAFormFields() == xfa);
    EXPECT_EQ(AForm.FHandler->GetNeedAppearances(), AForm.FQpdf["acroform"].value("needappearances", false));
    EXPECT_EQ(AForm.FHandler->GetHasXFAFormFields(), xfa);
    std::set<std::string> qpdfNames;
    for (const json& field : fields) qpdfNames.insert(field.value("fullname", ""));
    // Fields count towards the result just in files where qpdf and pdftk see the same names. In
    // the others the differences are still printed, but neither figure moves.
    const bool counted = qpdfNames == PdftkFieldNames(AForm.FPdftkDump);
    if (!counted) std::printf("%s: qpdf and pdftk name other fields; not counted\n", AForm.FFile.filename().c_str());
    std::set<std::string> seen;
    for (const json& field : fields) {
      // One field object can stand behind several entries, and it is judged once, by its first
      // entry.
      if (!seen.insert(field.value("object", "")).second) continue;
      const std::string differences = FieldDifferences(*AForm.FHandler, *AForm.FDocument.GetPdfObjectManager(), field);
      if (!differences.empty())
        std::printf("%s %s:%s\n", AForm.FFile.filename().c_str(), field.value("object", "").c_str(), differences.c_str());
      if (!counted) continue;
      ++total;
      agree += differences.empty();
    }
  });
  // The sums come back by position in the list given here, so the indexes below depend on its
  // order: 3 is documentAgree and 4 is documentAnswers. A shard that gets no sums has nothing
  // further to check.
  if (const auto all = test::SummedShardFigures("forms-fields", GetParam(), kFormShards,
                                                {agree, total, files, documentAgree, documentAnswers})) {
    std::printf("form fields: %lld of %lld agree (%lld files; document answers %lld of %lld)\n",
                static_cast<long long>((*all)[0]), static_cast<long long>((*all)[1]),
                static_cast<long long>((*all)[2]), static_cast<long long>((*all)[3]),
                static_cast<long long>((*all)[4]));
    // Without this, a corpus that has no fields would pass as 0 equal to 0.
    if ((*all)[1] == 0) GTEST_SKIP() << "no form fields in this corpus";
    EXPECT_EQ((*all)[0], (*all)[1]);
    EXPECT_EQ((*all)[3], (*all)[4]);
  }
}

using TPairs = std::multiset<std::pair<std::string, std::string>>;

// The text of a string or name value; none for other kinds.
std::optional<std::string> ValueText(TPdfBaseObject* AValue) {
  // Two kinds of nothing are kept apart: a missing or null value gives empty text, while an array,
  // a number or another kind gives no text at all. CsvDifferences relies on this to check just the
  // name for the latter.
  AValue = Resolved(AValue);
  if (auto* string = dynamic_cast<TPdfString*>(AValue)) return StringToUTF8(string->GetTextAsUnicode());
  if (auto* name = dynamic_cast<TPdfName*>(AValue)) return StringToUTF8(name->GetName());
  if (!AValue || dynamic_cast<TPdfNull*>(AValue)) return std::string();
  return std::nullopt;
}

// The pairs both exports can be held to: not empty, no multiple selection, no signature, and no
// radio button whose field has /Opt (pdftk writes the option's text for those).
TPairs ComparablePairs(TFDFDocument& AData, TPdfAcroFormHandler& AHandler) {
  TPairs pairs;
  // The same filter is applied to both exports, with the kind of each field taken from our
  // handler, so a pair is not left out on one side alone.
  for (const TFDFField& item : AData.GetCatalog().FFields.FList) {
    const std::optional<std::string> value = ValueText(item.FFieldValue);
    if (!value || value->empty()) continue;
    TPdfDictionary* field = AHandler.GetFieldDictByName(item.FFieldName);
    const TFormFieldType type = AHandler.GetFieldType(field);
    if (type == TFormFieldType::fftSignature) continue;
    const bool radio = type == TFormFieldType::fftRadioButton || type == TFormFieldType::fftRadioGroup;
    if (radio && field->LookupInheritable(u"Opt")) continue;
    pairs.emplace(StringToUTF8(item.FFieldName), *value);
  }
  return pairs;
}

TPairs Missing(const TPairs& AFrom, const TPairs& AIn) {
  TPairs missing;
  // Both sets are sorted, as set_difference needs. Repeated pairs count by number: two equal pairs
  // against one leave one missing.
  std::set_difference(AFrom.begin(), AFrom.end(), AIn.begin(), AIn.end(), std::inserter(missing, missing.end()));
  return missing;
}

void LoadFile(TFDFDocument& AData, const std::filesystem::path& AFile) {
  AData.LoadFromFile(UTF8ToString(AFile.string()));
}

// The rows of a CSV file as the csv module of Python reads them with our separator and quote.
json PythonCsvRows(const std::filesystem::path& AFile) {
  // The encoding "utf-8-sig" drops a byte order mark that would otherwise stick to the first
  // header cell. The empty newline setting passes line breaks inside quoted cells through
  // unchanged.
  const test::TProgramResult run = test::RunProgram(
      {"/usr/bin/python3", "-c",
       "import csv, json, sys\n"
       "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline=''), delimiter=';', quotechar=\"'\"))\n"
       "print(json.dumps(rows))\n",
       AFile.string()});
  return json::parse(run.Output, nullptr, false);
}

// Our CSV against the exported pairs; values that open with a quote and hold no separator are left
// out, since a CSV reader takes that quote as the start of a quoted cell.
std::vector<std::string> CsvDifferences(TFDFDocument& AData, const std::filesystem::path& AFile) {
  std::vector<std::string> differences;
  const json rows = PythonCsvRows(AFile);
  // Output that could not be parsed is not an array, so a failed run of Python is reported here as
  // well.
  if (!rows.is_array() || rows.empty() || rows[0] != json::array({"Name", "Value"})) return {"no header"};
  // Row 0 is the header. From here on each exported field takes exactly one row, in the order of
  // the list.
  size_t row = 1;
  for (const TFDFField& item : AData.GetCatalog().FFields.FList) {
    const std::optional<std::string> value = ValueText(item.FFieldValue);
    // The comparison of this file ends here with what was found so far. The quoted cell may
    // swallow the line end and the rows after it, so the later rows no longer line up with the
    // fields.
    if (value && !value->empty() && (*value)[0] == '\'' && value->find(';') == std::string::npos) return differences;
    if (row >= rows.size()) return {"rows missing"};
    const json& cells = rows[row++];
    const std::string name = StringToUTF8(item.FFieldName);
    // A value without a text form, such as an array, is checked by its name alone.
    if (cells.size() != 2 || cells[0] != name || (value && cells[1] != *value))
      differences.push_back(cells.dump() + " for " + name + "=" + value.value_or("?"));
  }
  if (row != rows.size()) differences.push_back("rows left over");
  return differences;
}

TEST_P(Forms_corpus, FormDataAgreeWithPdftk) {
  // Each shard has a directory of its own, so shards that run side by side do not overwrite each
  // other's files.
  const std::filesystem::path dir = test::ScratchDir("forms_data_" + std::to_string(GetParam()));
  int64_t agree = 0, total = 0, csvFiles = 0, csvAgree = 0;
  ForEachFormFile(GetParam(), [&](TFormFile& AForm) {
    TFDFDocument exported;
    AForm.FHandler->ExportToFDF(&exported);
    // The file name decides the format: the same call writes FDF here and CSV on the next line.
    exported.SaveToFile(UTF8ToString((dir / "ours.fdf").string()), TAcrobatProcessingOption::poDoNotDelete);
    exported.SaveToFile(UTF8ToString((dir / "ours.csv").string()), TAcrobatProcessingOption::poDoNotDelete);
    const test::TProgramResult pdftk =
        test::RunReferenceTool({"pdftk", AForm.FFile.string(), "generate_fdf", "output", "-"}, AForm.FFile);
    if (pdftk.ExitCode != 0) return;
    std::ofstream(dir / "pdftk.fdf", std::ios::binary) << pdftk.Output;
    TFDFDocument ours, theirs;
    // Our file is read back by the same reader as pdftk's, so the writer is tested along with the
    // export, and both sides pass through the same decoding.
    LoadFile(ours, dir / "ours.fdf");
    LoadFile(theirs, dir / "pdftk.fdf");
    const TPairs our = ComparablePairs(ours, *AForm.FHandler), their = ComparablePairs(theirs, *AForm.FHandler);
    const TPairs missing = Missing(their, our), extra = Missing(our, their);
    // The measure is pdftk's pairs: if it has 10 and one of them is missing in ours, 9 of 10
    // agree. Pairs that only we have are printed but do not lower the figure.
    total += static_cast<int64_t>(their.size());
    agree += static_cast<int64_t>(their.size() - missing.size());
    for (const auto& [name, value] : missing)
      std::printf("%s: pdftk %s=%s\n", AForm.FFile.filename().c_str(), name.c_str(), value.c_str());
    for (const auto& [name, value] : extra)
      std::printf("%s: ours %s=%s\n", AForm.FFile.filename().c_str(), name.c_str(), value.c_str());

    // The CSV is held against the export in memory and not against the FDF that was read back.
    const std::vector<std::string> csv = CsvDifferences(exported, dir / "ours.csv");
    ++csvFiles;
    csvAgree += csv.empty();
    for (const std::string& difference : csv)
      std::printf("%s: CSV %s\n", AForm.FFile.filename().c_str(), difference.c_str());
  });
  if (const auto all = test::SummedShardFigures("forms-data", GetParam(), kFormShards,
                                                {agree, total, csvAgree, csvFiles})) {
    std::printf("form data: %lld of %lld pairs agree; CSV read back on %lld of %lld files\n",
                static_cast<long long>((*all)[0]), static_cast<long long>((*all)[1]),
                static_cast<long long>((*all)[2]), static_cast<long long>((*all)[3]));
    if ((*all)[1] == 0) GTEST_SKIP() << "no form fields in this corpus";
    // Multiplying both sides avoids the rounding of a division: 19 of 20 gives 1900 against 1900
    // and passes, 18 of 20 does not. The CSV figure has no such margin.
    EXPECT_GE((*all)[0] * 100, (*all)[1] * 95) << "at least 95 in 100";
    EXPECT_EQ((*all)[2], (*all)[3]);
  }
}

// pdftk's FieldValue entries by FieldName; the lines of a value that spans several are joined.
std::map<std::string, std::vector<std::string>> PdftkValueLists(const std::string& ADump) {
  std::map<std::string, std::vector<std::string>> values;
  std::istringstream lines(ADump);
  // A line starts a new entry when it is the "---" between fields or begins with a Field key. Any
  // other line belongs to the value before it.
  const std::regex entry("^(---|Field[A-Za-z]*: ?)");
  std::string name;
  std::string* value = nullptr;
  for (std::string line; std::getline(lines, line);) {
    // A value "a" followed by a line "b" becomes "a\nb". A text line that itself looks like a
    // Field key would be taken for a new entry.
    if (value && !std::regex_search(line, entry)) {
      *value += "\n" + line;
      continue;
    }
    // An entry line closes the open value. The pointer leads into a vector that may move when it
    // grows, but it is set anew whenever an element is added.
    value = nullptr;
    if (line.rfind("FieldName: ", 0) == 0) name = line.substr(11);
    else if (line.rfind("FieldValue: ", 0) == 0) value = &values[name].emplace_back(line.substr(12));
  }
  return values;
}

// pdftk's FieldName and FieldValue pairs, the last value of each.
std::map<std::string, std::string> PdftkValues(const std::string& ADump) {
  std::map<std::string, std::string> values;
  // The list is created together with its first element, so back() has something to return.
  for (const auto& [name, lines] : PdftkValueLists(ADump)) values[name] = lines.back();
  return values;
}

// The first state of a widget's normal appearance other than Off.
std::string OnState(TPdfDictionary* AWidget) {
  // Each step may be missing, and a widget without a normal appearance gives empty text.
  TPdfDictionary* appearance = AWidget ? AWidget->LookupDictionary(u"AP") : nullptr;
  TPdfDictionary* normal = appearance ? appearance->LookupDictionary(u"N") : nullptr;
  if (!normal) return {};
  // The name of the on state is chosen by whoever made the form, so it has to be found here and
  // cannot be assumed to be "Yes".
  for (const auto& [key, value] : normal->GetDictionary())
    if (key != u"Off") return StringToUTF8(key);
  return {};
}

// New values for every text field and check box, imported from form data and saved in full: qpdf
// finds the file sound, pdftk reads the new values and pdfinfo still sees the form.
TEST_P(Forms_corpus, ImportedValuesAreSaved) {
  const std::filesystem::path dir = test::ScratchDir("forms_import_" + std::to_string(GetParam()));
  int64_t agree = 0, total = 0;
  ForEachFormFile(GetParam(), [&](TFormFile& AForm) {
    TFDFDocument data;
    data.New();
    std::map<std::string, std::string> expected;
    TPdfObjectManager& objects = *AForm.FDocument.GetPdfObjectManager();
    for (const json& entry : AForm.FQpdf["acroform"]["fields"]) {
      const std::string name = entry.value("fullname", "");
      // Several widgets can share a name, and the first one settles the value. Bit 1 of the field
      // flags marks a field as read-only.
      if (expected.count(name) || (entry.value("fieldflags", 0) & 1)) continue;  // read-only
      if (entry.value("istext", false)) {
        // The right side is evaluated before the name is entered, so the first value is "Wert 1".
        // The running number makes the texts differ, and a value that lands in the wrong field is
        // noticed.
        expected[name] = "Wert " + std::to_string(expected.size() + 1);
        data.GetCatalog().FFields.Add(UTF8ToString(name), new TPdfString(UTF8ToString(expected[name])), true);
      } else if (entry.value("ischeckbox", false)) {
        const std::string on =
            OnState(AsDictionary(Resolved(objects.GetObjectByID(ObjectNumber(entry["annotation"]["object"]), 0))));
        // Without an on state there is no value that would tick the box, so the field is not
        // counted.
        if (on.empty()) continue;
        expected[name] = on;
        data.GetCatalog().FFields.Add(UTF8ToString(name), new TPdfName(UTF8ToString(on)), true);
      }
    }
    if (expected.empty()) return;
    const std::filesystem::path values = dir / "values.fdf", saved = dir / "saved.pdf";
    data.SaveToFile(UTF8ToString(values.string()), TAcrobatProcessingOption::poDoNotDelete);
    EXPECT_GT(AForm.FHandler->ImportData(UTF8ToString(values.string())), 0);
    AForm.FDocument.SaveToFile(UTF8ToString(saved.string()), {});
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", saved.string()}, true).ExitCode, 0);
    // The kind of form is compared with that of the source file, so a lost form or a lost XFA part
    // shows up.
    EXPECT_EQ(PdfinfoForm(saved), PdfinfoForm(AForm.FFile));
    const std::map<std::string, std::string> read =
        PdftkValues(test::RunProgram({"pdftk", saved.string(), "dump_data_fields_utf8"}).Output);
    for (const auto& [name, value] : expected) {
      ++total;
      const auto found = read.find(name);
      // Both a field that pdftk does not list and one with another value count against us. The
      // first is printed as "-".
      if (found != read.end() && found->second == value) ++agree;
      else std::printf("%s %s: %s for %s\n", AForm.FFile.filename().c_str(), name.c_str(),
                       found == read.end() ? "-" : found->second.c_str(), value.c_str());
    }
  });
  if (const auto all = test::SummedShardFigures("forms-import", GetParam(), kFormShards, {agree, total})) {
    std::printf("imported values: %lld of %lld read back by pdftk\n", static_cast<long long>((*all)[0]),
                static_cast<long long>((*all)[1]));
    if ((*all)[1] == 0) GTEST_SKIP() << "no form fields in this corpus";
    EXPECT_GE((*all)[0] * 100, (*all)[1] * 95) << "at least 95 in 100";
  }
}

// The exported values of the text, check-box and choice fields, by name; an array gives its elements.
std::map<std::string, std::vector<std::string>> FillableValues(TFDFDocument& AData, TPdfAcroFormHandler& AHandler) {
  std::map<std::string, std::vector<std::string>> values;
  for (const TFDFField& item : AData.GetCatalog().FFields.FList) {
    const std::string kind = OurKind(AHandler.GetFieldType(AHandler.GetFieldDictByName(item.FFieldName)));
    if (kind != "text" && kind != "check box" && kind != "choice") continue;
    // The entry is created even if nothing is added to it: an empty array expects an empty list,
    // while a missing value expects one empty text.
    std::vector<std::string>& value = values[StringToUTF8(item.FFieldName)];
    if (auto* array = dynamic_cast<TPdfArray*>(Resolved(item.FFieldValue))) {
      for (int32_t i = 0; i < array->GetCount(); ++i)
        if (const std::optional<std::string> element = ValueText(array->GetItem(i))) value.push_back(*element);
    } else if (const std::optional<std::string> text = ValueText(item.FFieldValue)) {
      value.push_back(*text);
    }
  }
  return values;
}

// Our FDF with the date of writing and the new instance identifier pinned, so that the same export
// gives the same bytes and pdftk's cached answer is found again.
void PinVolatileBytes(const std::filesystem::path& AFile) {
  std::ifstream input(AFile, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(input), {});
  // The same path is written below, so the reading stream is closed first.
  input.close();
  for (const char* pattern : {R"(/M\s*\(D:(\d{14}))", R"(/ID\s*\[\s*<[0-9A-Fa-f]*>\s*<([0-9A-Fa-f]*)>)"}) {
    std::smatch match;
    // Just the captured group is replaced, by as many ones as it had characters: fourteen digits
    // become fourteen ones. The length stays the same, so no byte offset in the file shifts. A
    // pattern that is not found changes nothing.
    if (std::regex_search(bytes, match, std::regex(pattern)))
      bytes.replace(static_cast<size_t>(match.position(1)), static_cast<size_t>(match.length(1)),
                    std::string(static_cast<size_t>(match.length(1)), '1'));
  }
  std::ofstream(AFile, std::ios::binary) << bytes;
}

// pdftk's values after it filled the file with the form data; none when it refused.
std::optional<std::map<std::string, std::vector<std::string>>> PdftkFilledValues(const std::filesystem::path& APdf,
                                                                                 const std::filesystem::path& AData) {
  const test::TProgramResult filled =
      test::RunReferenceTool({"pdftk", APdf.string(), "fill_form", AData.string(), "output", "-"}, AData);
  if (filled.ExitCode != 0) return std::nullopt;
  // The name is built on the full data file name, so the results for "x.fdf" and "x.xfdf" are
  // "x.fdf.pdf" and "x.xfdf.pdf" and do not overwrite each other.
  const std::filesystem::path output = AData.string() + ".pdf";
  std::ofstream(output, std::ios::binary) << filled.Output;
  const test::TProgramResult dump = test::RunReferenceTool({"pdftk", output.string(), "dump_data_fields_utf8"}, output);
  if (dump.ExitCode != 0) return std::nullopt;
  return PdftkValueLists(dump.Output);
}

// Whether pdftk fills the file with the form data it generates itself.
bool PdftkFillsOwnData(const std::filesystem::path& APdf, const std::filesystem::path& ADir) {
  const test::TProgramResult generated =
      test::RunReferenceTool({"pdftk", APdf.string(), "generate_fdf", "output", "-"}, APdf);
  if (generated.ExitCode != 0) return false;
  // The ending ".pdftk.fdf" keeps this file apart from our own "x.fdf" in the same directory.
  const std::filesystem::path data = ADir / (APdf.stem().string() + ".pdftk.fdf");
  std::ofstream(data, std::ios::binary) << generated.Output;
  return PdftkFilledValues(APdf, data).has_value();
}

// pdftk fills each file with our FDF and with our XFDF and must then read our exported values.
TEST_P(Forms_corpus, FilledValuesAgreeWithPdftk) {
  const std::filesystem::path dir = test::ScratchDir("forms_fill_" + std::to_string(GetParam()));
  int64_t agree = 0, total = 0;
  ForEachFormFile(GetParam(), [&](TFormFile& AForm) {
    TFDFDocument exported;
    AForm.FHandler->ExportToFDF(&exported);
    const auto expected = FillableValues(exported, *AForm.FHandler);
    if (expected.empty()) return;
    for (const char* format : {"fdf", "xfdf"}) {
      const std::filesystem::path data = dir / (AForm.FFile.stem().string() + "." + format);
      exported.SaveToFile(UTF8ToString(data.string()), TAcrobatProcessingOption::poDoNotDelete);
      // This must come after the saving and before pdftk is asked, since the answer is looked up
      // by the bytes of the data.
      PinVolatileBytes(data);
      const auto read = PdftkFilledValues(AForm.FFile, data);
      // The second question is asked just when pdftk refused our data. If it also refuses its own,
      // the fault is not in our file and the values are not counted.
      if (!read && !PdftkFillsOwnData(AForm.FFile, dir)) {
        std::printf("%s %s: pdftk fails on its own form data too; not counted\n", AForm.FFile.filename().c_str(),
                    format);
        continue;
      }
      // From here a refusal is ours: there is nothing to read, so each expected value is counted
      // in the total and none agrees.
      if (!read) std::printf("%s %s: pdftk fails\n", AForm.FFile.filename().c_str(), format);
      for (const auto& [name, values] : expected) {
        ++total;
        const std::vector<std::string>* got = nullptr;
        if (read)
          if (const auto found = read->find(name); found != read->end()) got = &found->second;
        // The lists must be equal in number and order, so a multiple selection with one entry
        // missing counts as a difference.
        if (got && *got == values) {
          ++agree;
          continue;
        }
        std::printf("%s %s %s: %s for %s\n", AForm.FFile.filename().c_str(), format, name.c_str(),
                    got ? json(*got).dump().c_str() : "-", json(values).dump().c_str());
      }
    }
  });
  if (const auto all = test::SummedShardFigures("forms-fill", GetParam(), kFormShards, {agree, total})) {
    std::printf("filled: %lld of %lld values agree\n", static_cast<long long>((*all)[0]),
                static_cast<long long>((*all)[1]));
    if ((*all)[1] == 0) GTEST_SKIP() << "no form fields in this corpus";
    EXPECT_GE((*all)[0] * 100, (*all)[1] * 95) << "at least 95 in 100";
  }
}

// Range leaves out its upper end and gives 0, 1 and 2, one parameter for each shard.
INSTANTIATE_TEST_SUITE_P(Shards, Forms_corpus, testing::Range(0, kFormShards));

}  // namespace
}  // namespace vl
