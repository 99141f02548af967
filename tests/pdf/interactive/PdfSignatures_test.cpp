// PDF signatures against pdfsig as a black box: the digest of the signed byte ranges, then
// VerifyPkcs7 with it, must decide integrity as pdfsig -nocert does, for a document signed here
// (by openssl and by our signer), for the signed corpus files pdfsig decides, for corpus files
// pdfsig signs itself, and for corpus files signed through a new signature field when saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <regex>

#include "TestSupport.h"
#include "pdf/security/PkiImpl.h"
#include "pdf/security/SoftHsmToken.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/Pkcs11Tokens.h"
#include "pdf/security/pki/SignatureValidationInfo.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "pdf/core/PDF.Tokenizer.h"
#include "pdf/interactive/SignatureCollection.h"
#include "platform/ErrorCodes.h"
#include "platform/KV_Classes.h"
#include "platform/PDF.Crypto.h"

namespace vl::pdf_signatures_test {
namespace {

namespace fs = std::filesystem;

// Room for the signature in bytes; in the file it takes twice as many hex digits. A signature put
// into TSignedDocument has to fit in it.
constexpr size_t kContentsBytes = 8192;

RawByteString Bytes(const fs::path& file) { return test::TestPkiFileBytes(file); }
// The temporary stream is closed at the end of the statement, so the file is complete before
// another program reads it.
void WriteFile(const fs::path& file, const RawByteString& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
std::string Pki(const std::string& name) { return (test::TestPkiDir() / name).string(); }

// Ranges stays empty when pdfsig reports no signed ranges, so callers check for two entries before
// they use it.
struct TPdfsigVerdict {
  std::string Validation;  // the text after "Signature Validation: "
  std::string Type;        // the sub-filter
  TByteRanges Ranges;
};

// pdfsig -nocert -no-ocsp on the first signature of a file.
TPdfsigVerdict Pdfsig(const fs::path& pdf) {
  // Without certificate and OCSP checks the verdict is about the integrity of the signed bytes
  // alone, which is what OurCheck is compared with. run has to outlive match, which keeps
  // iterators into its output.
  const auto run = test::RunProgram({"pdfsig", "-nocert", "-no-ocsp", pdf.string()}, true);
  TPdfsigVerdict verdict;
  std::smatch match;
  // The search stops at the first hit, hence the first signature, and the lazy pattern ends at the
  // first full stop, which stays part of the text that Agree compares.
  if (std::regex_search(run.Output, match, std::regex("Signature Validation: ([^\n]*?\\.)"))) verdict.Validation = match[1];
  if (std::regex_search(run.Output, match, std::regex("Signature Type: ([^\n]*)"))) verdict.Type = match[1];
  if (std::regex_search(run.Output, match, std::regex("Signed Ranges: \\[(\\d+) - (\\d+)\\], \\[(\\d+) - (\\d+)\\]"))) {
    const auto at = [&](int i) { return std::stoll(match[i].str()); };
    // pdfsig prints start and end, TByteRanges holds offset and length: [0 - 100], [300 - 450]
    // becomes {0, 100} and {300, 150}.
    verdict.Ranges = {{at(1), at(2) - at(1)}, {at(3), at(4) - at(3)}};
  }
  return verdict;
}

// The /Contents of the signature dictionary whose /ByteRange pdfsig reports; objects are found by
// scanning, since signed files are often updated or damaged.
RawByteString SignatureContents(const RawByteString& APdf, const TByteRanges& ARanges) {
  TMemoryStream data(APdf);
  TPdfTokenizer tokenizer(&data);
  int32_t number = 0, generation = 0, start = 0;
  // Each object belongs to its round of the loop, so the result is returned as bytes and not as a
  // pointer into it.
  while (auto object = tokenizer.FindNextIndirectObject(number, generation, start)) {
    auto* dictionary = dynamic_cast<TPdfDictionary*>(object.get());
    auto* ranges = dictionary ? dynamic_cast<TPdfArray*>(dictionary->Lookup(u"ByteRange")) : nullptr;
    auto* contents = dictionary ? dynamic_cast<TPdfString*>(dictionary->Lookup(u"Contents")) : nullptr;
    if (!ranges || !contents || ranges->GetCount() != 4) continue;
    int32_t values[4] = {};
    bool same = true;
    // i / 2 picks the range and i % 2 its offset or length, so i = 3 is the length of the second
    // range. A failed GetIntValue ends the chain before values[i] is compared.
    for (int32_t i = 0; i < 4; ++i)
      same = same && ranges->GetIntValue(i, values[i]) &&
             values[i] == (i % 2 ? ARanges.at(i / 2).Length : ARanges.at(i / 2).Offset);
    // A file may hold several signatures; only the four equal numbers tie this dictionary to the
    // one pdfsig reported.
    if (same) return contents->GetTextAsByteString();
  }
  // Empty when no dictionary matches, which OurCheck hands on as an empty signature.
  return {};
}

// Our integrity verdict. adbe.pkcs7.sha1 signs the SHA-1 digest of the ranges as its content; the
// other forms are detached.
TKVError OurCheck(TPki& APki, const RawByteString& APdf, const TPdfsigVerdict& AVerdict,
                  TSignatureValidationInfo* ARecord = nullptr) {
  // ARanges has to hold two ranges here, since the comparison inside reads both with at().
  const RawByteString signature = SignatureContents(APdf, AVerdict.Ranges);
  const bool sha1 = AVerdict.Type == "adbe.pkcs7.sha1";
  TMemoryStream stream(APdf);
  TPkcs7VerifyConfig config;
  config.FDetached = !sha1;
  // The callback captures locals by reference, which works because it is needed only while
  // VerifyPkcs7 runs. The verifier names the digest algorithm it wants; for adbe.pkcs7.sha1 that
  // request is set aside and the SHA-1 identifier used.
  config.FOnDigestNeeded = [&](const RawByteString& AOid, RawByteString& ADigest) {
    return APki.ComputeHashOverByteRanges(stream, AVerdict.Ranges, sha1 ? "\x2B\x0E\x03\x02\x1A" : AOid, ADigest);
  };
  // Takes the details when the caller passed no record of its own.
  TSignatureValidationInfo record;
  return APki.VerifyPkcs7(signature, config, ARecord ? *ARecord : record);
}

// Only these two pairs count as agreement. A different error code, such as ceUnknownError, agrees
// with nothing, even where pdfsig rejects the file as well.
bool Agree(TKVError AOurs, const std::string& APdfsig) {
  return (AOurs == TKVError::ceOK && APdfsig == "Signature is Valid.") ||
         (AOurs == TKVError::ceInvalidSignature && APdfsig == "Digest Mismatch.");
}

// A one-page document with one signature field whose /Contents is left for the signature.
struct TSignedDocument {
  // The file is put together by hand so that each byte position is known. Object numbers follow
  // from the place in the list, so the references inside the texts depend on its order.
  TSignedDocument() {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /SigFlags 3 >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>",
        "<< /FT /Sig /T (Signature1) /V 5 0 R /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /F 132 /P 3 0 R >>",
        "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /M (D:20260101000000Z) "
        "/ByteRange [0 0000000000 0000000000 0000000000] /Contents <" + std::string(2 * kContentsBytes, '0') + "> >>"};
    // Bytes above 127 in a comment on the second line are the usual sign for other programs that
    // the file is binary.
    Pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
      // Taken before the object is appended, so it is the position of its "N 0 obj", which the
      // cross-reference table needs.
      offsets.push_back(Pdf.size());
      Pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = Pdf.size();
    // Entry 0 heads the list of free objects and has no object of its own, hence the count of
    // objects plus one.
    Pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
      char line[24];
      // Each entry has to be exactly 20 bytes, since readers find entry N by multiplying: ten
      // digits, then " 00000 n " and the line end.
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      Pdf += line;
    }
    Pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    // "/Contents " has 10 characters, so this is the position of the opening bracket. after lies
    // behind the closing one: 16384 digits and two brackets further on. The brackets are therefore
    // outside the signed ranges.
    const size_t contents = Pdf.find("/Contents <") + 10;
    const size_t after = contents + 2 * kContentsBytes + 2;
    char ranges[64];
    // The ten-digit fields make the text as long as the placeholder. A different length would
    // shift the following bytes and spoil the ranges, the cross-reference table and startxref.
    std::snprintf(ranges, sizeof ranges, "[0 %010zu %010zu %010zu]", contents, after, Pdf.size() - after);
    Pdf.replace(Pdf.find("[0 0000000000"), std::strlen(ranges), ranges);
    Contents = contents;
    After = after;
  }
  // Just the bytes that /ByteRange covers: all of the file except the bracketed /Contents value.
  RawByteString SignedBytes() const { return Pdf.substr(0, Contents) + Pdf.substr(After); }
  // Writes into a copy, so one document can carry several signatures in turn. The digits start
  // behind the bracket and replace as many zeros; the zeros left over are padding after the DER
  // data, which states its own length.
  RawByteString With(const RawByteString& ASignature) const {
    std::string hex;
    // The unsigned type matters: a negative char would be widened before printing, so that A0
    // became ffffffa0 and was cut to "ff".
    for (const unsigned char c : ASignature) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", c);
      hex += pair;
    }
    RawByteString pdf = Pdf;
    pdf.replace(Contents + 1, hex.size(), hex);
    return pdf;
  }
  RawByteString Pdf;
  // Contents is the index of the opening bracket, After that of the first byte behind the closing
  // one.
  size_t Contents = 0, After = 0;
};

TEST(PdfSignatures, DocumentSignedHereAgreesWithPdfsig) {
  VL_REQUIRE_TEST_PKI();
  const fs::path dir = test::ScratchDir("pdf-signatures");
  TSignedDocument document;
  WriteFile(dir / "ranges.bin", document.SignedBytes());
  // openssl makes a detached signature unless told otherwise, and -binary keeps it from changing
  // line ends, which would alter the digest.
  const auto made = test::RunProgram({"openssl", "cms", "-sign", "-binary", "-outform", "DER", "-md", "sha256", "-signer",
                                      Pki("alice.pem"), "-inkey", Pki("alice.key"), "-certfile", Pki("inter.pem"),
                                      "-in", (dir / "ranges.bin").string(), "-out", (dir / "openssl.p7s").string()},
                                     true);
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  TPki signer;
  // The PKCS#12 file brings the private key; the DER certificate passed below tells the signer
  // which entry to use.
  signer.GetCertStorageManager()->AddCertificateFromFile(test::TestPkiFile("alice.p12"), test::TestPkiPassword());
  RawByteString ours;
  // The document itself is not passed, just its finished digest, so the algorithm identifier has
  // to name SHA-256, the function that made it.
  ASSERT_EQ(signer.SignPkcs7Detached(Bytes(test::TestPkiDir() / "alice.der"), "2.16.840.1.101.3.4.2.1",
                                     crypto::Sha256(document.SignedBytes()), ours),
            TKVError::ceOK);

  struct TCase {
    const char* what;
    RawByteString pdf;
    TKVError expected;
  };
  const RawByteString by_openssl = document.With(Bytes(dir / "openssl.p7s"));
  RawByteString changed = by_openssl;
  // Index 15 of the searched text is the 2 of 200, so the page becomes 300 wide. The file keeps
  // its length and stays readable, and just the digest is wrong.
  changed[changed.find("/MediaBox [0 0 200") + 15] = '3';  // one byte of the first range
  const TCase cases[] = {{"signed by openssl", by_openssl, TKVError::ceOK},
                         {"signed by us", document.With(ours), TKVError::ceOK},
                         {"one byte changed", changed, TKVError::ceInvalidSignature}};
  int agree = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "signed.pdf", c.pdf);
    const TPdfsigVerdict verdict = Pdfsig(dir / "signed.pdf");
    // OurCheck reads both ranges, so the test has to stop here without them.
    ASSERT_EQ(verdict.Ranges.size(), 2u) << "pdfsig finds the signature";
    // A new service for each case: nothing loaded for signing above can influence the check.
    TPki verifier;
    const TKVError code = OurCheck(verifier, c.pdf, verdict);
    EXPECT_EQ(code, c.expected);
    EXPECT_TRUE(Agree(code, verdict.Validation)) << verdict.Validation;
    agree += code == c.expected && Agree(code, verdict.Validation);
  }
  std::printf("pdf signatures: %d of %zu agree\n", agree, std::size(cases));
  EXPECT_EQ(agree, static_cast<int>(std::size(cases)));
}

TEST(PdfSignatures, CorpusSignaturesAgreeWithPdfsig) {
  if (test::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  int decided = 0, agree = 0;
  for (const fs::path& pdf : test::CorpusPdfFiles()) {
    const RawByteString bytes = Bytes(pdf);
    // A plain text search spares starting pdfsig for files without a signature.
    if (bytes.find("/ByteRange") == RawByteString::npos) continue;
    const TPdfsigVerdict verdict = Pdfsig(pdf);
    // With other answers pdfsig has not decided integrity, so there is nothing to compare and the
    // file is not counted.
    if (verdict.Validation != "Signature is Valid." && verdict.Validation != "Digest Mismatch.") continue;
    ASSERT_EQ(verdict.Ranges.size(), 2u) << pdf;
    ++decided;
    TPki verifier;
    // If the check throws, this value stays and agrees with no verdict, so the file counts as a
    // disagreement while the loop goes on.
    TKVError code = TKVError::ceUnknownError;
    try {
      code = OurCheck(verifier, bytes, verdict);
    } catch (const Exception& error) {
      ADD_FAILURE() << pdf << ": " << StringToUTF8(error.Message());
    }
    const bool same = Agree(code, verdict.Validation);
    EXPECT_TRUE(same) << pdf << ": pdfsig " << verdict.Validation << ", ours " << static_cast<int>(code);
    agree += same;
  }
  std::printf("corpus pdf signatures: %d of %d that pdfsig decides agree\n", agree, decided);
  // With no file decided, 0 of 0 would pass as agreement; the skip makes that visible.
  if (decided == 0) GTEST_SKIP() << "no signature in this corpus that pdfsig decides";
  EXPECT_EQ(agree, decided);
}

// The signed file and a copy with one byte of the first range changed (the header's minor
// version): pdfsig finds the first valid and the copy's digest wrong, our check agrees, and the
// ranges reach the end of the file. AIntact gets the verifier and the record of the intact file's
// check. Answers how many of the two agree.
int AgreeIntactAndChanged(const fs::path& ASigned, const fs::path& ADir,
                          const std::function<void(TPki&, const TSignatureValidationInfo&)>& AIntact = {}) {
  RawByteString changed = Bytes(ASigned);
  // Index 7 of "%PDF-1.7" is the last digit. A 4 becomes 5 and anything else becomes 4, so the
  // byte changes whatever it was and the file keeps its length.
  changed[7] = changed[7] == '4' ? '5' : '4';
  WriteFile(ADir / "changed.pdf", changed);
  int agree = 0;
  for (const fs::path& pdf : {ASigned, ADir / "changed.pdf"}) {
    const TPdfsigVerdict verdict = Pdfsig(pdf);
    // This function returns a number, so the fatal ASSERT_ macros cannot be used; the failure is
    // recorded and the file left out of the count.
    if (verdict.Ranges.size() != 2u) {
      ADD_FAILURE() << "pdfsig finds no signature in " << pdf;
      continue;
    }
    const bool intact = pdf == ASigned;
    EXPECT_EQ(verdict.Validation, intact ? "Signature is Valid." : "Digest Mismatch.");
    // Both files have the same size, so one number serves for both. If the second range ended
    // earlier, bytes behind it could change without being noticed.
    EXPECT_EQ(verdict.Ranges[1].Offset + verdict.Ranges[1].Length, static_cast<int64_t>(changed.size()));
    TPki verifier;
    TSignatureValidationInfo record;
    const TKVError code = OurCheck(verifier, Bytes(pdf), verdict, &record);
    EXPECT_EQ(code, intact ? TKVError::ceOK : TKVError::ceInvalidSignature);
    agree += Agree(code, verdict.Validation);
    // The caller's function may be empty, and it runs only after a successful check of the intact
    // file.
    if (intact && code == TKVError::ceOK && AIntact) AIntact(verifier, record);
  }
  return agree;
}

// An NSS database holding alice and a signer that the intermediate's CRL in STATES/lookup revokes.
fs::path NssDatabase(const fs::path& ADir, const fs::path& AStates) {
  const fs::path db = ADir / "nss";
  // A database from an earlier run has to go first, so that certutil creates a new one and no old
  // certificates remain.
  fs::remove_all(db);
  fs::create_directories(db);
  const std::string password = StringToUTF8(test::TestPkiPassword());
  // The order matters: the database must exist before the imports, and the revoked signer has to
  // be exported as PKCS#12 before pk12util can read it. The name given there is the nickname by
  // which pdfsig later finds the signer.
  const std::vector<std::vector<std::string>> steps = {
      {"certutil", "-N", "-d", "sql:" + db.string(), "--empty-password"},
      {"pk12util", "-i", Pki("alice.p12"), "-d", "sql:" + db.string(), "-W", password},
      {"openssl", "pkcs12", "-export", "-in", (AStates / "revoked.pem").string(), "-inkey",
       (AStates / "revoked.key").string(), "-name", "revoked", "-passout", "pass:" + password, "-out",
       (ADir / "revoked.p12").string()},
      {"pk12util", "-i", (ADir / "revoked.p12").string(), "-d", "sql:" + db.string(), "-W", password}};
  for (const auto& step : steps) {
    const auto run = test::RunProgram(step, true);
    EXPECT_EQ(run.ExitCode, 0) << step[0] << ": " << run.Output;
  }
  return db;
}

// Corpus files signed by pdfsig through NSS: the same integrity verdict as pdfsig, before and after
// one changed byte, and the signer's path and revocation status with the test root trusted.
TEST(PdfSignatures, CorpusFilesSignedByPdfsigAgree) {
  VL_REQUIRE_TEST_PKI();
  if (test::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  // Only a negative code is taken as absent, so a certutil that prints its help and ends with a
  // positive code still counts as present.
  if (test::RunProgram({"certutil", "-H"}, true).ExitCode < 0) GTEST_SKIP() << "certutil absent (libnss3-tools)";
  const fs::path dir = test::ScratchDir("pdf-signatures-pdfsig");
  // The script has to run first: NssDatabase reads the revoked signer's certificate and key from
  // its output, and the revocation check below reads the lookup folder.
  const auto states = test::RunProgram({"/usr/bin/python3", test::SourceDir() + "/tests/pdf/security/pki/make-signer-states.py",
                                        test::TestPkiDir().string(), (dir / "states").string()},
                                       true);
  ASSERT_EQ(states.ExitCode, 0) << states.Output;
  const fs::path db = NssDatabase(dir, dir / "states");
  const fs::path samples = test::CorpusDir() / "py-pdf-sample-files";
  // The last two cases sign the same file and differ in the signer alone: integrity is the same
  // for both, the certificate status is not.
  const struct {
    const char* file;
    const char* nick;
  } cases[] = {{"002-trivial-libre-office-writer_002-trivial-libre-office-writer.pdf", "alice"},
               {"016-libre-office-link_libre-office-link.pdf", "alice"},
               {"024-annotations_annotated_pdf.pdf", "alice"},
               {"024-annotations_annotated_pdf.pdf", "revoked"}};
  int agree = 0, checked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " by " + c.nick);
    if (!fs::exists(samples / c.file)) GTEST_SKIP() << "corpus file missing";
    // The nickname in the name keeps the two cases with the same source from overwriting each
    // other.
    const fs::path signed_file = dir / (std::string(c.nick) + "-" + c.file);
    const auto signing = test::RunProgram({"pdfsig", "-nssdir", "sql:" + db.string(), "-add-signature", "-nick", c.nick,
                                           "-digest", "SHA256", (samples / c.file).string(), signed_file.string()},
                                          true);
    ASSERT_EQ(signing.ExitCode, 0) << signing.Output;
    agree += AgreeIntactAndChanged(signed_file, dir, [&](TPki& AVerifier, const TSignatureValidationInfo& ARecord) {
      TCertificateStorageManager& manager = *AVerifier.GetCertStorageManager();
      // The defaults are set first; set later, they could undo the choices made below.
      manager.UseDefaultPathValidationSettings();
      manager.SetUseOcsp(false);
      // Cache and revocation lists lie in the scratch directory and OCSP is off, so the result
      // does not hang on the user's cache or an online responder.
      manager.GetCrlCache().SetCrlCachePath(UTF8ToString((dir / "cache").string()));
      manager.GetCrlCache().AddCrlLookupPath(UTF8ToString((dir / "states" / "lookup").string()));
      // The root alone is made a trust anchor. The intermediate goes into the temporary storage,
      // where it can serve as a link of the path.
      manager.GetTrustedRoots().AddCertificate(*TX509Certificate::FromDER(Bytes(test::TestPkiDir() / "root.der")));
      manager.AddCertToStorage(*TX509Certificate::FromDER(Bytes(test::TestPkiDir() / "inter.der")),
                               manager.GetTemporaryStorage());
      // Issuer and serial number, as recorded by the check, identify the signer's certificate.
      const auto signer = manager.LookupCertificate(TPkcs7Issuer{ARecord.FIssuer, ARecord.FSerialNumber}, false);
      // Inside a lambda a failed ASSERT_ leaves just the lambda; the loop over the cases goes on.
      ASSERT_NE(signer, nullptr);
      TCertificateChainValidationInfo chain;
      const bool good = std::string(c.nick) == "alice";
      // The revoked signer has a path to the trusted root as well, but the check must fail because
      // of its status.
      EXPECT_EQ(manager.ValidateCertificatePathAndStatusCheck(*signer, TCertValidityModel::cvmShellModel, chain, 0), good);
      EXPECT_EQ(chain.RevocationStatus, good ? TRevocationStatus::rsCertGood : TRevocationStatus::rsCertRevoked);
    });
    // AgreeIntactAndChanged checks two files for each case, so four cases make eight.
    checked += 2;
  }
  std::printf("pdfsig-signed pdf signatures: %d of %d agree\n", agree, checked);
  EXPECT_EQ(agree, checked);
}

// SignThroughField takes its paths as parameters and does not read file, so it may be empty when
// the caller has the path already.
struct TFieldCase {
  const char* what;
  const char* file;
  bool visible;
  bool certification;
  TPdfSaveOptions options;
  bool encrypted = false;  // AES-256 without a user password
};

// Opens the corpus file, adds a field signed with the PFX and saves it to ATarget.
void SignThroughField(const fs::path& ASource, const fs::path& ATarget, const TFieldCase& ACase,
                      const std::string& APfx = "alice.p12") {
  TPdfDocument document;
  // A failed ASSERT_ returns from this helper only; the calling test runs on.
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(ASource.string()), true));
  TSignatureCollection& signatures = *document.GetSignatures();
  TSignatureItem& item = ACase.certification ? signatures.AddNewMDP()
                                             : signatures.AddNew(TSignatureHandlerType::shtX509,
                                                                 TSignatureHandlerSubtype::shsDetached);
  if (ACase.visible) {
    item.SetVisibility(TSignatureVisibility::svPage);
    item.SetXOffset(40);
    item.SetYOffset(40);
    item.SetSigningReason(u"Freigabe");
  }
  // The PKCS#12 file supplies the certificate together with its private key. The signature itself
  // is made in SaveToFile.
  item.AddCertificateFromFile(test::TestPkiFile(APfx), test::TestPkiPassword());
  // Encryption is set before the save, so one save both encrypts and signs. Without a user
  // password the other programs can open the file as it is.
  if (ACase.encrypted) {
    TSecurityParams params;
    params.SetFilter(u"Standard");
    params.SetEncryptionMethod(TEncryptionMethod::emAES_256);
    params.SetOwnerPassword(u"Eigent\u00FCmer");
    params.SetPermissions(0xFFFFF0C4u);
    document.AddSecurity(&params);
  }
  document.SaveToFile(UTF8ToString(ATarget.string()), ACase.options);
}

// True means that Python opened the file and ran the check without an uncaught exception.
bool PikepdfReads(const fs::path& APdf) {
  return test::RunProgram({"/usr/bin/python3", "-c", "import sys, pikepdf; pikepdf.open(sys.argv[1]).check()",
                           APdf.string()},
                          true)
             .ExitCode == 0;
}

// Corpus files signed here through a new field: pdfsig and our check find the signature valid,
// one changed byte in the signed range breaks it for both, qpdf and pikepdf read the file, and
// the signer's name is the certificate's.
TEST(PdfSignatures, CorpusFilesSignedThroughFieldsAgreeWithPdfsig) {
  VL_REQUIRE_TEST_PKI();
  if (test::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  const fs::path dir = test::ScratchDir("pdf-signatures-fields");
  const fs::path samples = test::CorpusDir() / "py-pdf-sample-files";
  const TFieldCase cases[] = {
      {"invisible", "001-trivial_minimal-document.pdf", false, false, {}},
      {"visible", "002-trivial-libre-office-writer_002-trivial-libre-office-writer.pdf", true, false, {}},
      {"certification in object streams", "024-annotations_annotated_pdf.pdf", true, true,
       {TPdfSaveOption::soCompressObjectStreams}},
      {"encrypted", "016-libre-office-link_libre-office-link.pdf", true, false, {}, true},
  };
  int agree = 0, checked = 0;
  for (const TFieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (!fs::exists(samples / c.file)) GTEST_SKIP() << "corpus file missing";
    const fs::path signed_file = dir / c.file;
    SignThroughField(samples / c.file, signed_file, c);
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", signed_file.string()}, true).ExitCode, 0);
    EXPECT_TRUE(PikepdfReads(signed_file));
    // -nocert leaves out the validation of the certificate, but its common name is still printed.
    const std::string report = test::RunProgram({"pdfsig", "-nocert", "-no-ocsp", signed_file.string()}, true).Output;
    EXPECT_NE(report.find("Signer Certificate Common Name: alice"), std::string::npos) << report;
    agree += AgreeIntactAndChanged(signed_file, dir);
    checked += 2;
  }
  std::printf("field-signed pdf signatures: %d of %d agree\n", agree, checked);
  EXPECT_EQ(agree, checked);
}

// A second field on a signed file saved in place: the save is an update, both signatures stay valid.
TEST(PdfSignatures, CorpusFileSignedAsAnUpdateKeepsTheFirstSignature) {
  VL_REQUIRE_TEST_PKI();
  const fs::path source = test::CorpusDir() / "py-pdf-sample-files" / "001-trivial_minimal-document.pdf";
  if (!fs::exists(source)) GTEST_SKIP() << "corpus file missing";
  const fs::path signed_file = test::ScratchDir("pdf-signatures-update") / "twice.pdf";
  SignThroughField(source, signed_file, {"first", "", false, false, {}});
  // Source and target are the same path. The first signature covers fixed byte ranges, so it
  // survives only if the old bytes stay where they are and the new ones are added behind them.
  SignThroughField(signed_file, signed_file, {"second", "", true, false, {}}, "bob.p12");
  const std::string report = test::RunProgram({"pdfsig", "-nocert", "-no-ocsp", signed_file.string()}, true).Output;
  size_t valid = 0;
  // Counts the hits in the report; starting one character further on makes sure the search moves
  // ahead.
  for (size_t at = report.find("Signature is Valid."); at != std::string::npos; at = report.find("Signature is Valid.", at + 1))
    ++valid;
  EXPECT_EQ(valid, 2u) << report;
  EXPECT_NE(report.find("Common Name: alice"), std::string::npos) << report;
  EXPECT_NE(report.find("Common Name: bob"), std::string::npos) << report;
}

// A certificate whose private key is in no storage fails the save before anything is written.
TEST(PdfSignatures, SigningWithoutThePrivateKeyWritesNothing) {
  VL_REQUIRE_TEST_PKI();
  const fs::path target = test::ScratchDir("pdf-signatures-nokey") / "unsigned.pdf";
  // A file left by an earlier run would make the last check fail.
  fs::remove(target);
  TPdfDocument document;
  document.NewDocument();
  document.NewPage(200, 200);
  TSignatureItem& item =
      document.GetSignatures()->AddNew(TSignatureHandlerType::shtX509, TSignatureHandlerSubtype::shsDetached);
  // This is the certificate alone. Adding it succeeds, and the missing key shows only when
  // SaveToFile has to sign.
  item.AddCertificate(Bytes(test::TestPkiDir() / "carol.der"));
  try {
    document.SaveToFile(UTF8ToString(target.string()), {});
    // Reached only when the save did not throw, which is the failure here.
    ADD_FAILURE() << "saved";
  } catch (const EKVException& error) {
    EXPECT_EQ(error.GetErrorCode(), TKVError::ceNoPrivateKey);
    // The message has to name the certificate, so that the user can tell which key is missing.
    EXPECT_NE(error.Message().find(u"carol"), UnicodeString::npos);
  }
  EXPECT_FALSE(fs::exists(target));
}

// The process-wide service knows the token's certificates afresh (not logged in), and its hub
// answers the login with the PIN or a cancel, counting the requests.
struct TTokenLogin {
  TTokenLogin(const UnicodeString& APin, bool ACancel) {
    const test::TSoftHsmToken& token = test::TSoftHsmToken::Get();
    GlobalPki()->GetCertStorageManager()->SetPkcs11ModuleFile(token.Module());
    std::vector<TPkcs11TokenCertificate> certificates;
    EXPECT_EQ(GlobalPki()->GetPkcs11Certificates(certificates), TKVError::ceOK);
    // The handler keeps this pointer, so the object must stay in place while it is set; the PIN is
    // held as a copy.
    GlobalPki()->GetPasswordHandler().SetOnPKCS11Login(
        [this, APin, ACancel](TObject*, uint32_t, const RawByteString&, bool, UnicodeString& APassword, bool& ACancelled) {
          ++Requests;
          APassword = APin;
          ACancelled = ACancel;
        });
  }
  // The service outlives this object, so a handler left behind would write to a destroyed counter
  // at the next login.
  ~TTokenLogin() { GlobalPki()->GetPasswordHandler().SetOnPKCS11Login(nullptr); }
  int Requests = 0;
};

// Opens the file, adds an invisible field signed with the token's certificate and saves it to ATarget.
void SignThroughTokenField(const fs::path& ASource, const fs::path& ATarget) {
  TPdfDocument document;
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(ASource.string()), true));
  // Just the certificate is handed over. The private key stays on the token, so saving needs the
  // login that TTokenLogin answers.
  document.GetSignatures()
      ->AddNew(TSignatureHandlerType::shtX509, TSignatureHandlerSubtype::shsDetached)
      .AddCertificate(test::TSoftHsmToken::Get().CertificateDER());
  document.SaveToFile(UTF8ToString(ATarget.string()), {});
}

fs::path UnsignedDocument(const fs::path& ADir) {
  TPdfDocument document;
  document.NewDocument();
  document.NewPage(200, 200);
  const fs::path file = ADir / "unsigned.pdf";
  document.SaveToFile(UTF8ToString(file.string()), {});
  return file;
}

// A cancelled login and a wrong PIN fail the save in place with their messages and leave the file
// as it was.
TEST(PdfTokenSignatures, RefusedLoginLeavesTheDocumentUnchanged) {
  VL_REQUIRE_SOFTHSM_TOKEN();
  const fs::path document = UnsignedDocument(test::ScratchDir("pdf-token-refused"));
  // Kept for a comparison byte by byte, since the document is signed onto its own path.
  const RawByteString before = Bytes(document);
  struct TCase {
    const char* what;
    const char16_t* pin;
    bool cancel;
    const char16_t* message;
  };
  for (const TCase& c : {TCase{"cancelled", u"", true, u"Abbruch durch Benutzer"},
                         TCase{"wrong PIN", u"1111", false,
                               u"Fehler beim Signieren (Fehlermeldung: Signiervorgang fehlgeschlagen)."}}) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so the count starts at 0 and the handler of the case before is
    // gone.
    TTokenLogin login(c.pin, c.cancel);
    try {
      SignThroughTokenField(document, document);
      ADD_FAILURE() << "saved";
    } catch (const EKVException& error) {
      EXPECT_EQ(error.Message(), c.message);
      std::printf("pdf token signature, %s: %s\n", c.what, StringToUTF8(error.Message()).c_str());
    }
    // One request means that a wrong PIN is not tried again by itself, which matters because
    // tokens can lock after several wrong attempts.
    EXPECT_EQ(login.Requests, 1);
    EXPECT_EQ(Bytes(document), before);
    EXPECT_EQ(Pdfsig(document).Ranges.size(), 0u) << "no signature";
  }
}

// Signed on the token after one login: pdfsig and our check find the signature valid.
TEST(PdfTokenSignatures, DocumentSignedOnTheTokenIsValid) {
  VL_REQUIRE_SOFTHSM_TOKEN();
  const fs::path dir = test::ScratchDir("pdf-token-signed");
  const fs::path signed_file = dir / "signed.pdf";
  // Must exist before the signing, since its handler supplies the PIN.
  TTokenLogin login(test::TSoftHsmToken::Get().Pin(), false);
  SignThroughTokenField(UnsignedDocument(dir), signed_file);
  EXPECT_EQ(login.Requests, 1);
  const TPdfsigVerdict verdict = Pdfsig(signed_file);
  std::printf("pdf token signature: pdfsig says \"%s\"\n", verdict.Validation.c_str());
  EXPECT_EQ(verdict.Validation, "Signature is Valid.");
  // A service of its own, apart from the process-wide one: checking the signature needs neither
  // the token nor a login.
  TPki verifier;
  EXPECT_EQ(OurCheck(verifier, Bytes(signed_file), verdict), TKVError::ceOK);
  // pdfsig runs a second time because TPdfsigVerdict does not keep the signer's name.
  const std::string report = test::RunProgram({"pdfsig", "-nocert", "-no-ocsp", signed_file.string()}, true).Output;
  EXPECT_NE(report.find("Signer Certificate Common Name: Token Signer"), std::string::npos) << report;
}

}  // namespace
}  // namespace vl::pdf_signatures_test
