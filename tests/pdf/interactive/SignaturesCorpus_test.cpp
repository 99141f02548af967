// The signature fields of the corpus against pdfsig and qpdf: as many signed fields of the same
// names as pdfsig lists, with signer, reason, location, contact and signing time as the field's
// /V holds them in qpdf's view of the objects.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "pdf/core/PdfFixtures.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/interactive/SignatureCollection.h"

namespace vl {
namespace {

using nlohmann::json;

// Used in three places that must agree: the range the suite is instantiated over, the split of the
// corpus and the summing of the shards' figures.
constexpr int kSignatureShards = 2;

// The names of the signed fields pdfsig lists; it lists unsigned signature fields too, each with
// "The signature form field is not signed." under its name.
std::multiset<std::string> PdfsigFieldNames(const std::string& AOutput) {
  // A multiset, so two signed fields of one name count twice and losing one of them shows in the
  // comparison.
  std::multiset<std::string> names;
  std::istringstream lines(AOutput);
  const std::string key = "  - Signature Field Name: ";
  // The name read last, held back because the note that the field is unsigned comes on a later
  // line. With "A", then "B" and the note, then the end of the output, A is kept when B's line
  // arrives, B is dropped by the note, and the result is {A}.
  std::optional<std::string> pending;
  const auto keep = [&] {
    if (pending) names.insert(*pending);
    pending.reset();
  };
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key, 0) == 0) {
      keep();
      pending = line.substr(key.size());
    } else if (line.find("The signature form field is not signed.") != std::string::npos) {
      pending.reset();
    }
  }
  // No further name line follows the last field, so it is kept here; without this call the last
  // signed field would be lost.
  keep();
  return names;
}

// An object of qpdf's JSON, following a reference.
const json& QpdfObject(const json& AObjects, const json& AValue) {
  // Returned by reference when the object is unknown, hence static. The other results refer into
  // AObjects or to AValue itself, so a caller passing a temporary may keep the result only if that
  // temporary is a reference string.
  static const json kNull;
  if (AValue.is_string() && AValue.get<std::string>().find(" R") != std::string::npos) {
    // "12 0 R" is looked up under the key "obj:12 0 R". If AObjects is not a JSON object, find
    // gives end() and the result is null.
    const auto found = AObjects.find("obj:" + AValue.get<std::string>());
    return found != AObjects.end() ? (*found)["value"] : kNull;
  }
  return AValue;
}

// A PDF date in UTC seconds; -1 when unreadable.
int64_t PdfDateSeconds(std::string AText) {
  if (AText.rfind("D:", 0) == 0) AText = AText.substr(2);
  std::tm time{};
  time.tm_mday = 1;
  // Reads a part of the date only if the text reaches its end, otherwise takes the default, so
  // "D:2020" becomes midnight on 1 January 2020.
  const auto field = [&](size_t AAt, size_t ALength, int ADefault) {
    return AText.size() >= AAt + ALength ? std::atoi(AText.substr(AAt, ALength).c_str()) : ADefault;
  };
  if (AText.size() < 4) return -1;
  time.tm_year = field(0, 4, 1900) - 1900;
  time.tm_mon = field(4, 2, 1) - 1;
  time.tm_mday = field(6, 2, 1);
  time.tm_hour = field(8, 2, 0);
  time.tm_min = field(10, 2, 0);
  time.tm_sec = field(12, 2, 0);
  // timegm reads the fields as UTC whatever the machine's time zone is; the zone written in the
  // date is applied afterwards.
  int64_t seconds = timegm(&time);
  // The sign stands at 14, the hours at 15 and the minutes at 18, after an apostrophe.
  // 20240102030405+01'30' is ahead of UTC by 5400 seconds, which are subtracted to give 01:34:05.
  // A date with "Z" or no zone stays as it is.
  if (AText.size() > 14 && (AText[14] == '+' || AText[14] == '-')) {
    const int offset = field(15, 2, 0) * 3600 + field(18, 2, 0) * 60;
    seconds += AText[14] == '+' ? -offset : offset;
  }
  return seconds;
}

// qpdf's JSON marks a text string with the prefix "u:". Anything else, including a null passed for
// a missing key, gives the empty string.
std::string QpdfText(const json& AValue) {
  const std::string text = AValue.is_string() ? AValue.get<std::string>() : "";
  return text.rfind("u:", 0) == 0 ? text.substr(2) : "";
}

// The partial names from the widget up, joined by dots, as pdfsig names a field.
std::string FullName(TPdfDocument& ADocument, const TSignatureItem& AItem) {
  std::string name;
  TPdfDictionary* node = AsDictionary(Resolved(ADocument.GetPdfObjectManager()->GetObjectByID(AItem.GetAnnotID(), 0)));
  // The limit of 100 levels ends the walk when the /Parent links form a loop.
  for (int depth = 0; node && depth < 100; ++depth, node = AsDictionary(node->LookupAndResolve(u"Parent"))) {
    UnicodeString partial;
    // A node without /T adds nothing to the name. A widget named "Sig" below a field named "Form"
    // gives "Form.Sig", since each parent is put in front.
    if (node->LookupUnicodeString(u"T", partial)) name = name.empty() ? StringToUTF8(partial) : StringToUTF8(partial) + "." + name;
  }
  return name;
}

// The differences between our item and the /V dictionary of its field in qpdf's objects.
std::string ItemDifferences(const TSignatureItem& AItem, const json& AObjects) {
  // The temporary passed here is a reference string, so the result is an entry of AObjects or the
  // static null and outlives it.
  const json& widget = QpdfObject(AObjects, json(std::to_string(AItem.GetAnnotID()) + " 0 R"));
  json value = widget.is_object() && widget.contains("/V") ? widget["/V"] : json();
  // A widget that is only a kid of its field has no /V of its own; the value is then taken from
  // its direct parent.
  if (value.is_null() && widget.is_object() && widget.contains("/Parent"))
    value = QpdfObject(AObjects, widget["/Parent"]).value("/V", json());
  const json& signature = QpdfObject(AObjects, value);
  if (!signature.is_object()) return " no /V in qpdf";
  std::ostringstream differences;
  const std::pair<const char*, const UnicodeString&> texts[] = {{"/Name", AItem.GetSignername()},
                                                                {"/Reason", AItem.GetSigningReason()},
                                                                {"/Location", AItem.GetSigningLocation()},
                                                                {"/ContactInfo", AItem.GetContactInfo()}};
  // A key missing from the signature dictionary reads as empty, so our item must be empty there
  // too.
  for (const auto& [key, ours] : texts)
    if (StringToUTF8(ours) != QpdfText(signature.value(key, json())))
      differences << " " << key << " \"" << StringToUTF8(ours) << "\"";
  if (signature.contains("/M")) {
    // Our time counts days and PdfDateSeconds counts seconds from 1 January 1970, which is day
    // 25569: 25569.5 becomes 43200. Rounding is needed because most seconds have no exact fraction
    // of a day in a double.
    const int64_t ours = std::llround((AItem.GetSigningTimeUTC() - 25569.0) * 86400.0);
    if (ours != PdfDateSeconds(QpdfText(signature["/M"]))) differences << " /M " << ours;
  }
  return differences.str();
}

class Signatures_corpus : public testing::TestWithParam<int> {};

TEST_P(Signatures_corpus, SignedFieldsAgreeWithPdfsigAndQpdf) {
  VL_SKIP_WITHOUT_CORPUS();
  // A negative exit code is taken to mean that the program could not be started.
  if (test::RunProgram({"pdfsig", "-v"}, true).ExitCode < 0) GTEST_SKIP() << "pdfsig absent";
  const test::TTimedOutFiles left_out;
  int64_t files = 0, agreeFiles = 0, items = 0, agreeItems = 0;
  for (const auto& file : test::CorpusShard(GetParam(), kSignatureShards)) {
    const std::multiset<std::string> expected =
        PdfsigFieldNames(test::RunReferenceTool({"pdfsig", file.string()}, file).Output);
    // Files without a signed field in pdfsig's list enter none of the four figures.
    if (expected.empty()) continue;
    TPdfDocument document;
    SCOPED_TRACE(file.string());
    const bool opened = document.OpenDocument(UTF8ToString(file.string()), true) && document.GetIsAuthenticated();
    // Counted before the check that it opened, so a file we cannot open lowers the agreement
    // instead of dropping out of it.
    ++files;
    if (!opened) {
      std::printf("%s: pdfsig lists its fields, we do not open it\n", file.filename().c_str());
      continue;
    }
    TSignatureCollection* signatures = document.GetSignatures();
    ASSERT_NE(signatures, nullptr);
    // The last argument turns exceptions off: output that is no JSON gives a discarded value,
    // which is no object. The objects are then null, and each item of the file is reported as
    // having no /V.
    const json qpdf =
        json::parse(test::RunReferenceTool({"qpdf", "--json=2", "--json-key=qpdf", file.string()}, file).Output, nullptr,
                    false);
    // The "qpdf" entry is an array whose second element maps the object keys to the objects.
    const json objects = qpdf.is_object() && qpdf["qpdf"].is_array() && qpdf["qpdf"].size() > 1 ? qpdf["qpdf"][1] : json();
    std::multiset<std::string> names;
    for (int32_t i = 0; i < signatures->GetCount(); ++i) {
      const TSignatureItem& item = signatures->GetItem(i);
      if (item.GetIsEmpty()) continue;
      names.insert(FullName(document, item));
      ++items;
      const std::string differences = ItemDifferences(item, objects);
      agreeItems += differences.empty();
      if (!differences.empty())
        std::printf("%s %s:%s\n", file.filename().c_str(), StringToUTF8(item.GetTitle()).c_str(), differences.c_str());
    }
    agreeFiles += names == expected;
    if (names != expected)
      std::printf("%s: %zu signed fields, pdfsig %zu\n", file.filename().c_str(), names.size(), expected.size());
  }
  std::printf("%s\n", left_out.Line().c_str());
  // The expectations apply to the sums over the shards and run only where those sums are returned.
  // The indices below follow the order of this list: agreeing files, files, agreeing items, items.
  if (const auto all = test::SummedShardFigures("signatures", GetParam(), kSignatureShards,
                                                {agreeFiles, files, agreeItems, items})) {
    std::printf("signatures: fields agree with pdfsig on %lld of %lld files; %lld of %lld agree with qpdf\n",
                static_cast<long long>((*all)[0]), static_cast<long long>((*all)[1]),
                static_cast<long long>((*all)[2]), static_cast<long long>((*all)[3]));
    if ((*all)[1] == 0) GTEST_SKIP() << "no signed files in this corpus";
    EXPECT_EQ((*all)[0], (*all)[1]);
    EXPECT_EQ((*all)[2], (*all)[3]);
  }
}

// Range leaves out its end, so the parameters are 0 and 1.
INSTANTIATE_TEST_SUITE_P(Shards, Signatures_corpus, testing::Range(0, kSignatureShards));

// A signature field without a value: pdfsig lists it, and the walk counts no signed field.
TEST(Signatures_reference, AnUnsignedFieldIsNoSignedField) {
  if (test::RunProgram({"pdfsig", "-v"}, true).ExitCode < 0) GTEST_SKIP() << "pdfsig absent";
  const std::filesystem::path file = test::ScratchDir("signatures_unsigned_field") / "unsigned.pdf";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // pdfsig reads it. Object 4 is field and widget in one dictionary.
  std::ofstream(file, std::ios::binary) << test::PdfOfObjects(
      {"<</Type/Catalog/Pages 2 0 R/AcroForm<</Fields[4 0 R]/SigFlags 1>>>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
       "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Annots[4 0 R]>>",
       "<</Type/Annot/Subtype/Widget/FT/Sig/T(Unsigned)/Rect[0 0 0 0]/P 3 0 R/F 132>>"});
  const std::string report = test::RunProgram({"pdfsig", file.string()}, true).Output;
  // Checked first, so that the empty set below comes from the note dropping the name and not from
  // pdfsig failing to list the field.
  ASSERT_NE(report.find("Signature Field Name: Unsigned"), std::string::npos) << report;
  EXPECT_TRUE(PdfsigFieldNames(report).empty());
}

}  // namespace
}  // namespace vl
