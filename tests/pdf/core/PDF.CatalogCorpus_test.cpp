// Every corpus file that opens: its catalog, structure tree (whole and page by page) and XMP
// packet load; the Tagged flag agrees with pdfinfo's, and the PDF/A identification with the one in
// the metadata stream as pikepdf reads it (pdfinfo -meta stops at the first NUL byte, so a packet in
// UTF-16 reads as "<").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "pdf/core/PdfFixtures.h"
#include "pdf/core/QpdfJson.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.OutputIntents.h"
#include "pdf/core/PDF.StructTree.h"
#include "platform/KV_Strings.h"

namespace vl {
namespace {

// The corpus is split into this many parts; the value is used for the split, the test parameters
// and the summed figures, which have to agree.
constexpr int kCatalogShards = 4;
const std::string kPdfAIdentification = "http://www.aiim.org/pdfa/ns/id/";
const std::string kPdfUAIdentification = "http://www.aiim.org/pdfua/ns/id/";

// What the outside tools say about one file. The defaults stay in place when pdfinfo fails, so
// Opened has to be checked before the rest is used.
struct TReference {
  bool Opened = false;
  bool Tagged = false;
  std::string Part;         // pdfaid:part, empty when none
  std::string Conformance;  // pdfaid:conformance
  bool Accessible = false;  // pdfuaid:part 1
};

// Returns the first capture group of the first match; a failed search and an empty group look
// alike to the caller.
std::string Captured(const std::string& text, const std::regex& pattern) {
  std::smatch match;
  return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
}

// The lead byte holds the top bits and each following byte six more. For 0xE9 the second branch
// writes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The catalog's metadata stream, decoded, in hexadecimal digits; nothing without one.
constexpr const char* kMetadataScript = R"(
import sys, pikepdf
try:
    with pikepdf.open(sys.argv[1]) as pdf:
        metadata = pdf.Root.get('/Metadata')
        if isinstance(metadata, pikepdf.Stream):
            sys.stdout.write(metadata.read_bytes().hex())
except Exception:
    pass
)";

// A packet in UTF-16 or UTF-32 (told by its byte-order mark or by how "<" is spelt) is turned into
// UTF-8 first.
std::string MetadataAsUtf8(const std::string& bytes) {
  struct TForm {
    int Width;
    bool BigEndian;
    std::string Less;  // "<" in the form
  };
  // The four-byte forms come first because "<" in UTF-32 contains the UTF-16 spelling as well. The
  // explicit lengths are needed, since a plain literal would end at its first NUL.
  const TForm forms[] = {{4, true, std::string("\0\0\0<", 4)},
                         {4, false, std::string("<\0\0\0", 4)},
                         {2, true, std::string("\0<", 2)},
                         {2, false, std::string("<\0", 2)}};
  for (const TForm& form : forms) {
    const size_t less = bytes.find(form.Less);
    // The match has to fall on a whole unit near the start. In little-endian UTF-16, ">" followed
    // by "<" contains the big-endian pattern at an odd position, and the remainder test rejects
    // it.
    if (less == std::string::npos || less % form.Width != 0 || less > 64) continue;
    std::string out;
    uint32_t high = 0;
    // A partial unit at the end of the data is left out.
    for (size_t at = 0; at + form.Width <= bytes.size(); at += form.Width) {
      uint32_t code = 0;
      for (int i = 0; i < form.Width; ++i) {
        // The most significant byte has to enter first: little-endian 3C 00 is read from the back,
        // as 00 and then 3C, giving 0x3C.
        const uint32_t byte = static_cast<uint8_t>(bytes[at + (form.BigEndian ? i : form.Width - 1 - i)]);
        code = code << 8 | byte;
      }
      // The first half of a surrogate pair is held until the next unit. D83D followed by DE00
      // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      if (code >= 0xD800 && code < 0xDC00) {
        high = code;
        continue;
      }
      if (code >= 0xDC00 && code < 0xE000 && high) code = 0x10000 + ((high - 0xD800) << 10) + (code - 0xDC00);
      high = 0;
      // Byte-order marks are dropped so that they do not end up in the text being searched.
      if (code != 0xFEFF) AppendUtf8(out, code);
    }
    return out;
  }
  return bytes;
}

// The value of an identification property, with whatever prefix the packet binds to the namespace,
// written as an attribute or as an element.
std::string IdentificationValue(const std::string& meta, const std::string& uri, const std::string& name,
                                const std::string& valuePattern) {
  // Dots and slashes in the address are escaped so that a dot matches just a dot. The first group
  // captures the prefix bound to the namespace.
  const std::regex binding("xmlns:([A-Za-z_][\\w.-]*)\\s*=\\s*['\"]" + std::regex_replace(uri, std::regex("[./]"), "\\$&") +
                           "['\"]");
  // A packet may bind the namespace more than once, so the prefixes are tried in order until one
  // yields a value.
  for (std::sregex_iterator it(meta.begin(), meta.end(), binding), end; it != end; ++it) {
    // Accepts both pdfaid:part='1' and <pdfaid:part>1. The alternatives do not capture, which
    // keeps the value in group 1, where Captured looks for it.
    const std::string found =
        Captured(meta, std::regex((*it)[1].str() + ":" + name + "(?:>|\\s*=\\s*['\"])\\s*(" + valuePattern + ")"));
    if (!found.empty()) return found;
  }
  return {};
}

// pdfinfo runs first, and a failing exit code returns the defaults without starting Python.
TReference ReadReference(const std::string& file) {
  TReference reference;
  const test::TProgramResult run = test::PdfInfoWithBoxes(file);
  if (run.ExitCode != 0) return reference;
  const std::string& info = run.Output;
  reference.Opened = info.find("\nPages:") != std::string::npos;
  reference.Tagged = std::regex_search(info, std::regex(R"(\nTagged:\s+yes)"));
  // The script prints hexadecimal digits so that NUL and other non-text bytes survive the trip
  // through captured output.
  const std::string meta =
      MetadataAsUtf8(DecodeHexToBin(test::RunReferenceTool({"/usr/bin/python3", "-c", kMetadataScript, file}, file).Output));
  reference.Part = IdentificationValue(meta, kPdfAIdentification, "part", "\\d+");
  reference.Conformance = IdentificationValue(meta, kPdfAIdentification, "conformance", "[A-Za-z]");
  reference.Accessible = IdentificationValue(meta, kPdfUAIdentification, "part", "\\d+") == "1";
  return reference;
}

// PDF/UA takes precedence, so a file that also declares PDF/A is expected as clPDFUA1. Conformance
// matters for part 1 alone, and there anything but a capital A or B gives clNotSpecified.
TPdfConformanceLevel ExpectedLevel(const TReference& reference) {
  using enum TPdfConformanceLevel;
  if (reference.Accessible) return clPDFUA1;
  if (reference.Part == "1")
    return reference.Conformance == "A" ? clPDFA1a : reference.Conformance == "B" ? clPDFA1b : clNotSpecified;
  if (reference.Part == "2") return clPdfA2;
  if (reference.Part == "3") return clPdfA3;
  return clNotSpecified;
}

// Counts descendants without the element passed in: two children, one of them with three of its
// own, make 2 + 3 = 5.
int32_t CountElements(const TPdfCustomStructElement& parent) {
  int32_t count = parent.GetCount();
  for (int32_t i = 0; i < parent.GetCount(); ++i) count += CountElements(*parent.GetElement(i));
  return count;
}

class CatalogCorpus : public testing::TestWithParam<int> {};

TEST_P(CatalogCorpus, corpus_catalog_structure_tree_and_metadata_load_and_agree_with_pdfinfo) {
  VL_SKIP_WITHOUT_CORPUS();
  const auto files = test::CorpusShard(GetParam(), kCatalogShards);
  const test::TTimedOutFiles left_out;
  int compared = 0;
  int64_t elements = 0;
  std::vector<std::string> failures;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].string();
    const TReference reference = ReadReference(name);
    TPdfDocument document;
    // Files that pdfinfo does not open are neither compared nor counted.
    if (!reference.Opened) continue;
    if (!document.OpenDocument(UTF8ToString(name), true)) {
      // A refusal is excused when qpdf needs a password for the file; any other refusal counts as
      // a compared file that failed.
      if (test::QpdfNeedsAPassword(name)) continue;  // pdfinfo opens some files qpdf needs a password for
      ++compared;
      failures.push_back(files[i].filename().string() + ": pdfinfo opens it, we do not");
      continue;
    }
    TPdfCatalog& catalog = *document.GetCatalog();
    // -1 loads the tree for the whole document. The total is taken before the call for page 0
    // loads the tree again, and that page may not have more elements than the document.
    catalog.InitStructTree(&document, -1);
    const int32_t whole = CountElements(*catalog.GetStructTree());
    elements += whole;
    if (document.GetPageCount() > 0) {
      catalog.InitStructTree(&document, 0);
      EXPECT_LE(CountElements(*catalog.GetStructTree()), whole) << name;
    }
    const TPdfConformanceLevel level = catalog.GetMetaData()->GetXMPPacket()->GetConformanceLevel();
    ++compared;
    // Both differences are collected into one entry, so a file adds at most one failure and the
    // subtraction in the printed summary gives the number of agreeing files.
    std::string diff;
    if (catalog.GetMarkInfo()->GetMarked() != reference.Tagged) diff += " tagged;";
    if (level != ExpectedLevel(reference)) diff += " conformance " + std::to_string(static_cast<int>(level)) + ";";
    if (!diff.empty()) failures.push_back(files[i].filename().string() + ":" + diff);
  }
  std::cout << "catalogs: " << compared - failures.size() << " of " << compared << " files agree; " << elements
            << " structure elements\n";
  for (const auto& failure : failures) std::cout << "  differs: " << failure << "\n";
  std::cout << left_out.Line() << "\n";
  EXPECT_TRUE(failures.empty());
  // Without a sum there is nothing more to check in this shard. The requirement that something was
  // compared applies to the total, so a single shard may end up with none.
  const auto sums = test::SummedShardFigures("catalog-corpus", GetParam(), kCatalogShards, {compared});
  if (!sums) return;
  std::cout << "all shards: catalogs of " << (*sums)[0] << " files compared\n";
  EXPECT_GT((*sums)[0], 0);
}

// A PDF/A-1b file whose packet is in UTF-16: the reference reads its identification as we do.
TEST(CatalogCorpusReference, AnIdentificationInAUtf16PacketIsRead) {
  std::string packet = "\xFF\xFE";  // little-endian
  // Each ASCII character is followed by a NUL byte, which is its little-endian UTF-16 form.
  for (const char c : std::string("<?xpacket begin=''?><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                                  "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                                  "xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/' pdfaid:part='1' "
                                  "pdfaid:conformance='B'/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>"))
    packet += std::string{c, '\0'};
  const std::filesystem::path file = test::ScratchDir("catalog_utf16_packet") / "packet.pdf";
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before the tools open it. /Length counts the encoded bytes, including the byte-order
  // mark.
  std::ofstream(file, std::ios::binary) << test::PdfOfObjects(
      {"<</Type/Catalog/Pages 2 0 R/Metadata 4 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
       "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>",
       "<</Type/Metadata/Subtype/XML/Length " + std::to_string(packet.size()) + ">>\nstream\n" + packet + "\nendstream"});
  const TReference reference = ReadReference(file.string());
  ASSERT_TRUE(reference.Opened);
  EXPECT_EQ(ExpectedLevel(reference), TPdfConformanceLevel::clPDFA1b);
}

// The end of the range is exclusive, giving shards 0 to 3.
INSTANTIATE_TEST_SUITE_P(Shards, CatalogCorpus, testing::Range(0, kCatalogShards));

// The PDF/A files of the corpus, by name.
TEST(PdfACorpus, corpus_pdfa_files_report_their_conformance_level) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::pair<const char*, TPdfConformanceLevel> cases[] = {
      {"021-pdfa_crazyones-pdfa.pdf", TPdfConformanceLevel::clPDFA1b},
      {"test_pdfs_bug886717.pdf", TPdfConformanceLevel::clPDFA1b},
      {"test_pdfs_issue19532.pdf", TPdfConformanceLevel::clPdfA2},
  };
  // Files that are absent are passed over; if none of the three is there, the test is reported as
  // skipped instead of passing without a check.
  int found = 0;
  for (const auto& file : test::CorpusPdfFiles()) {
    for (const auto& [name, level] : cases) {
      if (file.filename() != name) continue;
      ++found;
      TPdfDocument document;
      // Stops the test here, because the catalog is read on the next line.
      ASSERT_TRUE(document.OpenDocument(UTF8ToString(file.string()), true)) << name;
      EXPECT_EQ(document.GetCatalog()->GetMetaData()->GetXMPPacket()->GetConformanceLevel(), level) << name;
    }
  }
  if (found == 0) GTEST_SKIP() << "no PDF/A file in the corpus";
}

}  // namespace
}  // namespace vl
