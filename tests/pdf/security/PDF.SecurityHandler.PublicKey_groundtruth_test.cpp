// Certificate-encrypted documents both ways against PDFBox, through the small program
// PubSecPeer.java, since qpdf, poppler and mutool cannot open them. PDFBox's copies of corpus files
// for alice and bob open here with their keys into the strings and streams that qpdf reads from the
// source, and convert to the source's text; a corpus file saved here for them opens in PDFBox with
// each key, with that recipient's permission word, into the source's text and streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "PublicKeyTestSupport.h"
#include "SecurityTestSupport.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/security/PDF.SecurityHandler.PublicKey.h"
#include "platform/KV_Utils.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using P = TPdfUserAccessPrivilege;
using test::kEveryPrivilegeWord;
using test::kNoPrintingWord;
using test::kOpenDocument;

std::string Pki(const std::string& name) { return (test::TestPkiDir() / name).string(); }
std::string WordArgument(uint32_t AWord) { return std::to_string(static_cast<int32_t>(AWord)); }
std::string FileBytes(const fs::path& file) { return test::TestPkiFileBytes(file); }
void WriteFile(const fs::path& file, const std::string& bytes) { WriteFileBytes(UTF8ToString(file.string()), bytes); }

// The peer's command line. Its cached answers are kept by the digest of its class and of the test
// keys besides the arguments, since the build and the test PKI make them anew under the same paths.
std::vector<std::string> PeerCommand(const std::vector<std::string>& AArgs) {
  const fs::path classes = VELLICOR_PUBSEC_PEER_DIR;
  std::string read = FileBytes(classes / "PubSecPeer.class");
  for (const char* name : {"alice.der", "bob.der", "alice.p12", "bob.p12", "carol.p12"}) read += FileBytes(Pki(name));
  std::vector<std::string> args = {"java", "-Dvellicor.inputs=" + StringToUTF8(EncodeBinToHexStr(crypto::Sha256(read))),
                                   "-cp", classes.string() + ":" VELLICOR_PUBSEC_PEER_JARS, "PubSecPeer"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return args;
}

// What the peer found opening a file with one key.
struct TPeerOpening {
  bool Opened = false;
  int32_t Word = 0;
  std::string Copy;  // decrypted
};

// The peer's answer to "open": per key a line "WORD LENGTH" and the copy, or the line "refused".
std::vector<TPeerOpening> PeerOpenings(const std::string& AOutput) {
  std::vector<TPeerOpening> openings;
  for (size_t at = 0, end; (end = AOutput.find('\n', at)) != std::string::npos;) {
    std::istringstream line(AOutput.substr(at, end - at));
    at = end + 1;
    TPeerOpening opening;
    size_t length = 0;
    if (line >> opening.Word >> length && length <= AOutput.size() - at) {
      opening.Opened = true;
      opening.Copy = AOutput.substr(at, length);
      at += length;
    }
    openings.push_back(std::move(opening));
  }
  return openings;
}

// The strings and decoded streams of the source as qpdf writes it, every stream it can decode decoded.
test::TContent QpdfContent(const fs::path& ASource, const fs::path& AScratch) {
  const std::vector<std::string> args = {"qpdf", "--stream-data=uncompress", "--decode-level=generalized",
                                         "--object-streams=disable", ASource.string(), "-"};
  const test::TProgramResult run = test::RunReferenceTool(args, ASource);
  EXPECT_EQ(run.ExitCode, 0) << ASource;
  const fs::path copy = AScratch / ("qpdf-" + ASource.filename().string());
  WriteFile(copy, run.Output);
  test::TScannedFile file(copy);
  return test::ContentOf(file);
}

// Counts checks against the outside tools; the report is the line "LABEL: N of M agree".
class TAgreement {
 public:
  void Check(bool AAgrees, const std::string& AWhat) {
    ++FCases;
    FAgree += AAgrees;
    EXPECT_TRUE(AAgrees) << AWhat;
  }
  void Report(const char* ALabel) const {
    std::printf("%s: %d of %d agree\n", ALabel, FAgree, FCases);
    EXPECT_EQ(FAgree, FCases);
  }

 private:
  int FAgree = 0, FCases = 0;
};

// vellicor --export of the files, in UTF-8, with a holder's PFX; its exit status.
int Export(const std::vector<fs::path>& AFiles, const std::string& AHolder, const fs::path& AOut) {
  std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--encoding", "utf8", "-o", AOut.string(),
                                   "--certificate", Pki(AHolder + ".p12"), "--certificate-password-file",
                                   Pki("pfx-password")};
  for (const fs::path& file : AFiles) args.push_back(file.string());
  return test::RunProgram(args, true, "/dev/null").ExitCode;
}

class PublicKeyGroundTruth : public test::TPublicKeyFixture {
 protected:
  void SetUp() override {
    VL_SKIP_WITHOUT_CORPUS();
    test::TPublicKeyFixture::SetUp();
    Scratch = test::ScratchDir(std::string("public_key_groundtruth_") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  fs::path Scratch;
};

// The forms of PDFBox's public-key protection.
struct TPeerForm {
  const char* Name;
  const char* KeyBits;
  const char* Cipher;
  int32_t Version;
  const char16_t* SubFilter;
};

const TPeerForm kPeerForms[] = {{"rc4-40", "40", "rc4", 1, u"adbe.pkcs7.s4"},
                                {"rc4-128", "128", "rc4", 2, u"adbe.pkcs7.s4"},
                                {"aes-128", "128", "aes", 4, u"adbe.pkcs7.s5"},
                                {"aes-256", "256", "aes", 5, u"adbe.pkcs7.s5"}};

// PDFBox's copy of the source for alice (every privilege) and bob (no printing).
fs::path PeerCopy(const fs::path& ASource, const TPeerForm& AForm, const fs::path& AScratch) {
  const test::TProgramResult run = test::RunReferenceTool(
      PeerCommand({"protect", ASource.string(), AForm.KeyBits, AForm.Cipher, Pki("alice.der"),
                   WordArgument(kEveryPrivilegeWord), Pki("bob.der"), WordArgument(kNoPrintingWord)}),
      ASource);
  EXPECT_EQ(run.ExitCode, 0) << ASource << " " << AForm.Name;
  const fs::path copy = AScratch / (ASource.stem().string() + "-" + AForm.Name + ".pdf");
  WriteFile(copy, run.Output);
  return copy;
}

// The adbe.pkcs7.s3 form: an s4 copy with the name of its sub-filter changed, which keeps every offset.
fs::path S3Copy(const fs::path& AS4Copy) {
  std::string bytes = FileBytes(AS4Copy);
  const size_t at = bytes.find("adbe.pkcs7.s4");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) bytes[at + 12] = '3';
  const fs::path copy = AS4Copy.parent_path() / (AS4Copy.stem().string() + "-s3.pdf");
  WriteFile(copy, bytes);
  return copy;
}

TEST_F(PublicKeyGroundTruth, CorpusCopiesEncryptedByThePeerOpenWithEachKey) {
  const fs::path samples = test::CorpusDir() / "py-pdf-sample-files";
  std::vector<fs::path> sources;
  for (const char* name : {"002-trivial-libre-office-writer_002-trivial-libre-office-writer.pdf",
                           "003-pdflatex-image_pdflatex-image.pdf", "020-xmp_output_with_metadata_pymupdf.pdf"})
    if (fs::exists(samples / name)) sources.push_back(samples / name);
  if (sources.empty()) GTEST_SKIP() << "sample files absent";

  TAgreement agreement;
  std::vector<fs::path> copies;
  std::vector<fs::path> copy_sources;
  for (const fs::path& source : sources) {
    const test::TContent expected = QpdfContent(source, Scratch);
    ASSERT_FALSE(expected.Streams.empty()) << source;
    for (const TPeerForm& form : kPeerForms) {
      const fs::path copy = PeerCopy(source, form, Scratch);
      for (const fs::path& opened : form.Version == 2 ? std::vector{copy, S3Copy(copy)} : std::vector{copy}) {
        const std::string what = opened.filename().string();
        copies.push_back(opened);
        copy_sources.push_back(source);
        test::TScannedFile undecrypted(opened);
        agreement.Check(test::ContentOf(undecrypted).Streams != expected.Streams, what + " is encrypted");
        for (const char* holder : {"alice", "bob"}) {
          LoadOnlyKey(holder);
          const auto handler = test::LoadHandler(opened);
          ASSERT_TRUE(handler) << what;
          auto& public_key = dynamic_cast<TPdfPublicKeySecurityHandler&>(*handler);
          EXPECT_EQ(public_key.GetVersion(), form.Version) << what;
          EXPECT_EQ(public_key.GetSubFilter(), opened == copy ? form.SubFilter : u"adbe.pkcs7.s3") << what;
          TPasswordHandler nobody;
          const bool authenticated = handler->AuthenticateWithPermissions(&nobody, kOpenDocument, {});
          TPdfUserAccessPrivileges privileges = PrivilegesFromPermissionWord(0xFFFFFFFF, public_key.GetRevision() >= 3);
          if (std::string(holder) == "bob") privileges.Exclude(P::uaPrintDocument);
          agreement.Check(authenticated && handler->GetPermissions() == privileges,
                          what + ": " + holder + "'s key opens it with " + holder + "'s privileges");
          test::TScannedFile decrypted(opened, handler.get());
          const test::TContent content = test::ContentOf(decrypted);
          agreement.Check(content.Streams == expected.Streams, what + ": " + holder + " decodes qpdf's streams");
          agreement.Check(content.Strings == expected.Strings, what + ": " + holder + " decrypts qpdf's strings");
        }
        LoadOnlyKey("carol");
        const auto refused = test::LoadHandler(opened);
        ASSERT_TRUE(refused) << what;
        int questions = 0;
        TPasswordHandler hub;
        hub.SetOnRequestRecipientCertificate(
            [&questions](TObject*, const TRawByteStringList&, bool&, bool&) { ++questions; });
        agreement.Check(!refused->AuthenticateWithPermissions(&hub, kOpenDocument, {}) && questions == 1 &&
                            refused->FLastError == u"Kein Zertifikat gefunden",
                        what + ": carol's key is refused after one question: " + StringToUTF8(refused->FLastError));
      }
    }
  }

  // The program converts each copy with alice's PFX into its source's text, and none with carol's.
  const fs::path out = Scratch / "alice";
  std::vector<fs::path> everything = sources;
  everything.insert(everything.end(), copies.begin(), copies.end());
  agreement.Check(Export(everything, "alice", out) == 0, "vellicor converts every copy with alice's PFX");
  for (size_t i = 0; i < copies.size(); ++i) {
    const std::string text = FileBytes(out / (copies[i].stem().string() + ".txt"));
    agreement.Check(!text.empty() && text == FileBytes(out / (copy_sources[i].stem().string() + ".txt")),
                    copies[i].filename().string() + " converts into its source's text");
  }
  const fs::path refused = Scratch / "carol";
  agreement.Check(Export(copies, "carol", refused) == 1 && (!fs::exists(refused) || fs::is_empty(refused)),
                  "vellicor fails every copy with carol's PFX and writes nothing");
  agreement.Report("pdfbox copies");
}

// A corpus document saved for alice (every privilege) and bob (no printing) by each method.
TEST_F(PublicKeyGroundTruth, CorpusFileSavedForRecipientsOpensInThePeerWithEachKey) {
  const fs::path source = test::CorpusDir() / "py-pdf-sample-files/004-pdflatex-4-pages_pdflatex-4-pages.pdf";
  if (!fs::exists(source)) GTEST_SKIP() << "corpus file missing";
  const std::string text = test::RunReferenceTool({"pdftotext", source.string(), "-"}, source).Output;
  ASSERT_FALSE(text.empty());
  const test::TContent expected = QpdfContent(source, Scratch);
  struct TMethod {
    TEncryptionMethod method;
    bool metadata;
    const char* name;
  };
  struct THolder {
    const char* name;
    uint32_t word;
    const char* word_bytes;  // most significant first
  };
  const THolder holders[] = {{"alice", kEveryPrivilegeWord, "\xFF\xFF\xFF\xFC"},
                             {"bob", kNoPrintingWord, "\xFF\xFF\xFF\xF8"}};
  TAgreement agreement;
  for (const TMethod& m : {TMethod{TEncryptionMethod::emRC4_40, true, "rc4-40"},
                           TMethod{TEncryptionMethod::emRC4_128, true, "rc4-128"},
                           TMethod{TEncryptionMethod::emAES_128, true, "aes-128"},
                           TMethod{TEncryptionMethod::emAES_256, true, "aes-256"},
                           TMethod{TEncryptionMethod::emAES_256, false, "aes-256-plain-metadata"}}) {
    SCOPED_TRACE(m.name);
    const fs::path saved = Scratch / (std::string(m.name) + ".pdf");
    TRawByteStringList envelopes;
    {
      TPdfDocument document;
      ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string()), true));
      TSecurityParams params = test::PublicKeyParams(
          m.method, {{holders[0].name, holders[0].word}, {holders[1].name, holders[1].word}}, m.metadata);
      document.AddSecurity(&params);
      envelopes.Assign(dynamic_cast<TPdfPublicKeySecurityHandler*>(params.GetSecurityHandler())->GetEnvelopes());
      document.SaveToFile(UTF8ToString(saved.string()), {});
    }
    ASSERT_EQ(envelopes.GetCount(), 2);
    // Saved files are new every run: the tools run on them without the cache, which could not help.
    const test::TProgramResult peer =
        test::RunProgram(PeerCommand({"open", saved.string(), Pki("pfx-password"), Pki("alice.p12"), Pki("bob.p12"),
                                      Pki("carol.p12")}));
    const std::vector<TPeerOpening> openings = PeerOpenings(peer.Output);
    ASSERT_EQ(openings.size(), 3u) << "the peer answers for every key";
    agreement.Check(!openings[2].Opened, std::string(m.name) + ": the peer refuses carol's key");
    for (size_t i = 0; i < std::size(holders); ++i) {
      const std::string holder = holders[i].name, what = std::string(m.name) + ": " + holder;
      // openssl cms opens the recipient's envelope into the seed and its word.
      const fs::path envelope = Scratch / "envelope.der", content = Scratch / "content.bin";
      WriteFile(envelope, envelopes.GetItem(static_cast<int>(i)));
      fs::remove(content);
      test::RunProgram({"openssl", "cms", "-decrypt", "-inform", "DER", "-recip", Pki(holder + ".pem"), "-inkey",
                        Pki(holder + ".key"), "-in", envelope.string(), "-out", content.string()});
      const std::string opened = FileBytes(content);
      agreement.Check(opened.size() == 24 && opened.substr(20) == holders[i].word_bytes,
                      what + ": openssl cms opens the envelope into the seed and the word");

      // The peer opens it with the recipient's word into the source's text and streams.
      const TPeerOpening& peer_opening = openings[i];
      const uint32_t word = holders[i].word;
      agreement.Check(peer_opening.Opened && peer_opening.Word == static_cast<int32_t>(word),
                      what + ": the peer opens it with the word " + WordArgument(word) + ", not " +
                          std::to_string(peer_opening.Word));
      const fs::path peer_copy = Scratch / (holder + "-" + m.name + "-peer.pdf");
      WriteFile(peer_copy, peer_opening.Copy);
      agreement.Check(test::RunProgram({"pdftotext", peer_copy.string(), "-"}).Output == text,
                      what + ": the peer's decrypted copy has the source's text");
      test::TScannedFile peer_file(peer_copy);
      agreement.Check(test::ContentOf(peer_file).Streams == expected.Streams,
                      what + ": the peer's decrypted copy has qpdf's streams of the source");

      // Our handler opens it too, and so does a decrypted copy of ours.
      LoadOnlyKey(holder);
      TPdfDocument document;
      ASSERT_TRUE(document.OpenDocument(UTF8ToString(saved.string()), true)) << StringToUTF8(document.GetLastError());
      agreement.Check(document.GetPermissions().Contains(P::uaPrintDocument) == (holder == "alice"),
                      what + ": printing is " + (holder == "alice" ? "granted" : "refused"));
      const fs::path plain = Scratch / (holder + "-" + m.name + "-plain.pdf");
      TSecurityParams none;
      none.Clear();
      document.AddSecurity(&none);
      document.SaveToFile(UTF8ToString(plain.string()), {});
      agreement.Check(test::RunProgram({"pdftotext", plain.string(), "-"}).Output == text,
                      what + ": our decrypted copy has the source's text");
    }
    LoadOnlyKey("carol");
    TPdfDocument refused;
    int questions = 0;
    TPasswordHandler hub;
    hub.SetOnRequestRecipientCertificate([&questions](TObject*, const TRawByteStringList&, bool&, bool& cancel) {
      ++questions;
      cancel = true;
    });
    refused.SetPasswordHandler(hub);
    agreement.Check(!refused.OpenDocument(UTF8ToString(saved.string()), true) && questions == 1,
                    std::string(m.name) + ": carol's key is refused after one question");
  }
  agreement.Report("pdfbox peer");
}

}  // namespace
}  // namespace vl
