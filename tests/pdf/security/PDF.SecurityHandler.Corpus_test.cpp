// Encrypted copies of corpus files made with qpdf, opened by the standard handler: the decrypted
// strings and decoded streams must equal those of the unencrypted file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "TestSupport.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "SecurityTestSupport.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using P = TPdfUserAccessPrivilege;
using test::CollectStrings;
using test::ContentOf;
using test::LoadHandler;
using test::TAnsweringHub;
using test::TContent;
using test::TScannedFile;

constexpr auto kOpenMode = TAuthentificationMode::amOpenDocument;

// The handler must be authenticated already. The copy is scanned twice, with the handler and
// without it, and the scan without it serves as the control.
void ExpectSameContent(const fs::path& plain, const fs::path& encrypted, TPdfCustomSecurityHandler& handler) {
  TScannedFile plain_file(plain);
  TScannedFile decrypted_file(encrypted, &handler);
  const TContent expected = ContentOf(plain_file);
  const TContent got = ContentOf(decrypted_file);
  // Two files without streams would compare as equal and prove nothing.
  EXPECT_FALSE(expected.Streams.empty());
  TScannedFile undecrypted_file(encrypted);
  // If the raw streams already equal the source, the copy was never encrypted and the comparisons
  // below would pass without any decryption.
  EXPECT_FALSE(ContentOf(undecrypted_file).Streams == expected.Streams) << "the copy is not encrypted";
  EXPECT_TRUE(got.Streams == expected.Streams) << encrypted.filename() << ": decoded streams differ";
  EXPECT_TRUE(got.Strings == expected.Strings) << encrypted.filename() << ": strings differ";
}

// One way of encrypting with qpdf. Arguments has to end with "--", which closes the encryption
// options, because the output path is appended right after it. Revision is what the handler must
// report for the copy.
struct TEncryption {
  const char* Name;
  std::vector<std::string> Arguments;  // after --encrypt user owner
  int32_t Revision;
};

// Each entry withholds some privilege, since the user's rights are expected to differ from the
// full set. The order matters as well: the test of repeated wrong answers picks its entry by
// index.
const TEncryption kEncryptions[] = {
    {"rc4-40", {"40", "--print=n", "--modify=n", "--"}, 2},
    {"rc4-128", {"128", "--use-aes=n", "--print=none", "--modify=none", "--"}, 3},
    {"aes-128", {"128", "--use-aes=y", "--extract=n", "--"}, 4},
    {"aes-256", {"256", "--print=low", "--"}, 6},
    {"aes-256-r5", {"256", "--force-R5", "--modify=none", "--"}, 5},
    {"aes-256-clear-metadata", {"256", "--cleartext-metadata", "--print=none", "--"}, 6},
};

// A failing qpdf is recorded as a test failure, but the path is still returned, so later steps may
// meet a missing file.
fs::path Qpdf(const fs::path& scratch, const std::string& name, std::vector<std::string> args) {
  const fs::path out = scratch / name;
  // qpdf may refuse to write the RC4 forms without the first option. Plain and encrypted files
  // both pass through here and so are written with the same settings.
  args.insert(args.begin(), {"--allow-weak-crypto", "--object-streams=disable"});
  args.push_back(out.string());
  // Inserted last so that it ends up in front: program, common options, the caller's arguments,
  // output path.
  args.insert(args.begin(), "qpdf");
  EXPECT_EQ(test::RunProgram(args).ExitCode, 0) << name;
  return out;
}

fs::path EncryptedCopy(const fs::path& scratch, const fs::path& plain, const TEncryption& encryption,
                       const std::string& user, const std::string& owner) {
  std::vector<std::string> args = {plain.string(), "--encrypt", user, owner};
  args.insert(args.end(), encryption.Arguments.begin(), encryption.Arguments.end());
  // The suffix "-open" keeps a copy with an empty user password apart from the one with a
  // password, for example "plain-x-rc4-40-open.pdf" beside "plain-x-rc4-40.pdf".
  return Qpdf(scratch, plain.stem().string() + "-" + encryption.Name + (user.empty() ? "-open" : "") + ".pdf",
              args);
}

TPdfUserAccessPrivileges AllPrivileges(int32_t revision) {
  // Revision 2 knows fewer privileges than the later ones, so the full set depends on the revision
  // too.
  return PrivilegesFromPermissionWord(0xFFFFFFFF, revision >= 3);
}

TPdfUserAccessPrivileges PrivilegesOfP(const fs::path& pdf, int32_t revision) {
  TScannedFile file(pdf);
  auto* encrypt = dynamic_cast<TPdfDictionary*>(file.Objects[file.EncryptNumber()].get());
  // /P is a 32-bit word whether it is written signed or unsigned.
  double word = 0;
  encrypt->LookupReal(u"P", word);
  // The step through int64_t is needed because converting a negative double straight to an
  // unsigned type is undefined. Both -4 and 4294967292 end as 0xFFFFFFFC.
  return PrivilegesFromPermissionWord(static_cast<uint32_t>(static_cast<int64_t>(word)), revision >= 3);
}

class StandardHandler_corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    VL_SKIP_WITHOUT_CORPUS();
    // The directory carries the test's name, so the tests of this fixture do not write over each
    // other's copies.
    scratch = test::ScratchDir(std::string("security_corpus_") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const fs::path samples = test::CorpusDir() / "py-pdf-sample-files";
    for (const char* name : {"002-trivial-libre-office-writer_002-trivial-libre-office-writer.pdf",
                             "003-pdflatex-image_pdflatex-image.pdf",
                             "020-xmp_output_with_metadata_pymupdf.pdf"}) {
      if (!fs::exists(samples / name)) continue;
      // The tests compare against qpdf's rewriting of the sample, not the sample itself, so source
      // and encrypted copy differ by the encryption and not by how qpdf writes a file.
      sources.push_back(Qpdf(scratch, std::string("plain-") + name, {(samples / name).string()}));
    }
    // A skip in SetUp keeps the test body from running, so the tests can rely on sources.front()
    // being there.
    if (sources.empty()) GTEST_SKIP() << "sample files absent";
  }

  fs::path scratch;
  std::vector<fs::path> sources;
};

TEST_F(StandardHandler_corpus, QpdfCopiesOpenWithEachPasswordAndDecryptToTheSource) {
  for (const fs::path& plain : sources) {
    for (const TEncryption& encryption : kEncryptions) {
      SCOPED_TRACE(plain.filename().string() + " " + encryption.Name);
      const fs::path copy = EncryptedCopy(scratch, plain, encryption, "user-pw", "owner-pw");

      auto silent = LoadHandler(copy);
      ASSERT_TRUE(silent);
      // A hub without answers is asked once, and then authentication gives up and leaves an error
      // text.
      TAnsweringHub nobody({});
      EXPECT_FALSE(silent->AuthenticateWithPermissions(&nobody, kOpenMode, {}));
      EXPECT_EQ(nobody.Requests, 1);
      EXPECT_FALSE(silent->FLastError.empty());

      auto user = LoadHandler(copy);
      // The wrong answer comes first: the handler has to ask again and accept the second one,
      // hence two requests.
      TAnsweringHub user_hub({u"not-it", u"user-pw"});
      ASSERT_TRUE(user->AuthenticateWithPermissions(&user_hub, kOpenMode, {}));
      EXPECT_EQ(user_hub.Requests, 2);
      EXPECT_EQ(dynamic_cast<TPdfStandardSecurityHandler&>(*user).GetRevision(), encryption.Revision);
      // The user gets what /P in the copy grants. The next check makes sure that this is less than
      // everything, so a handler that ignores /P fails.
      EXPECT_EQ(user->GetPermissions(), PrivilegesOfP(copy, encryption.Revision));
      EXPECT_NE(user->GetPermissions(), AllPrivileges(encryption.Revision));
      ExpectSameContent(plain, copy, *user);

      auto owner = LoadHandler(copy);
      TAnsweringHub owner_hub({u"owner-pw"});
      // Asks for owner access explicitly. The owner password gives the full set of privileges
      // whatever /P says.
      ASSERT_TRUE(owner->AuthenticateWithPermissions(&owner_hub, kOpenMode, {P::uaOwnerAccessOnly}));
      EXPECT_EQ(owner->GetPermissions(), AllPrivileges(encryption.Revision));
      ExpectSameContent(plain, copy, *owner);
    }
  }
}

// The decoded streams of a document opened through the document core, found by the numbers the
// scan of its file gives.
std::multiset<std::string> DocumentStreams(TPdfDocument& document, const fs::path& pdf) {
  TScannedFile file(pdf);
  std::multiset<std::string> streams;
  for (auto& [number, object] : file.Objects) {
    auto* scanned = dynamic_cast<TPdfStream*>(object.get());
    // Cross-reference streams describe the layout of the file and are not encrypted, so they are
    // no part of the content compared.
    if (!scanned || test::IsXRefStream(scanned)) continue;
    auto* stream = dynamic_cast<TPdfStream*>(document.GetPdfObjectManager()->GetObjectByID(number, 0));
    // A stream that the document does not deliver is left out here and then shows as a difference
    // from the expected set.
    if (!stream) continue;
    stream->DecodeStream(true);
    streams.insert(stream->GetDecodedStream()->Data());
  }
  return streams;
}

TEST_F(StandardHandler_corpus, DocumentsOpenOnlyWithAPassword) {
  const fs::path& plain = sources.front();
  TScannedFile plain_file(plain);
  const std::multiset<std::string> expected = ContentOf(plain_file).Streams;
  for (const TEncryption& encryption : kEncryptions) {
    SCOPED_TRACE(encryption.Name);
    const fs::path copy = EncryptedCopy(scratch, plain, encryption, "user-pw", "owner-pw");
    // Read before the document is opened and compared again after it is closed, to show that
    // opening leaves the file alone.
    const std::string bytes = ReadFileBytes(UTF8ToString(copy.string()));

    TPdfDocument refused;
    TAnsweringHub cancel({});
    refused.SetPasswordHandler(cancel);
    EXPECT_FALSE(refused.OpenDocument(UTF8ToString(copy.string()), true));
    EXPECT_EQ(refused.GetLastError(), u"Geschütztes PDF Dokument: Authentifizierung fehlgeschlagen");
    EXPECT_EQ(cancel.Requests, 1);
    // Each password used in this test contains "pw", so this one search shows that none of them
    // gets into the error text.
    EXPECT_EQ(refused.GetLastError().find(u"pw"), UnicodeString::npos);

    TPdfDocument opened;
    TAnsweringHub user({u"wrong-pw", u"user-pw"});
    opened.SetPasswordHandler(user);
    ASSERT_TRUE(opened.OpenDocument(UTF8ToString(copy.string()), true)) << StringToUTF8(opened.GetLastError());
    EXPECT_EQ(user.Requests, 2);
    EXPECT_TRUE(opened.GetIsAuthenticated());
    // The settings read back carry /P; they do not look at the revision.
    EXPECT_EQ(opened.GetPermissions(), PrivilegesOfP(copy, 3));
    EXPECT_TRUE(DocumentStreams(opened, copy) == expected) << "decoded streams differ";
    opened.CloseDocument();
    EXPECT_EQ(ReadFileBytes(UTF8ToString(copy.string())), bytes) << "the file was touched";
  }
}

// The catalog and the Info dictionary are read while opening, before the key is known.
TEST_F(StandardHandler_corpus, CatalogAndInfoStringsAreDecrypted) {
  const fs::path& plain = sources.front();
  TPdfDocument source;
  ASSERT_TRUE(source.OpenDocument(UTF8ToString(plain.string()), true));
  std::multiset<std::string> expected;
  CollectStrings(source.GetCatalog(), expected);
  CollectStrings(source.GetPdfObjectManager()->GetInfoObject(true), expected);
  // Without strings in the source, an empty result from the encrypted copy would count as
  // agreement.
  ASSERT_FALSE(expected.empty());
  for (const TEncryption& encryption : kEncryptions) {
    SCOPED_TRACE(encryption.Name);
    const fs::path copy = EncryptedCopy(scratch, plain, encryption, "user-pw", "owner-pw");
    TPdfDocument opened;
    TAnsweringHub user({u"user-pw"});
    opened.SetPasswordHandler(user);
    ASSERT_TRUE(opened.OpenDocument(UTF8ToString(copy.string()), true)) << StringToUTF8(opened.GetLastError());
    std::multiset<std::string> got;
    // Both dictionaries are collected into one set, as for the source, so a string left encrypted
    // in either breaks the equality.
    CollectStrings(opened.GetCatalog(), got);
    CollectStrings(opened.GetPdfObjectManager()->GetInfoObject(true), got);
    EXPECT_TRUE(got == expected);
  }
}

TEST_F(StandardHandler_corpus, QpdfCopiesWithAnEmptyUserPasswordOpenAtOnce) {
  const fs::path& plain = sources.front();
  for (const TEncryption& encryption : kEncryptions) {
    SCOPED_TRACE(encryption.Name);
    const fs::path copy = EncryptedCopy(scratch, plain, encryption, "", "owner-pw");
    auto handler = LoadHandler(copy);
    ASSERT_TRUE(handler);
    // The empty password has to be tried before anyone is asked: the hub has no answer to give,
    // and the count of requests must stay 0.
    TAnsweringHub nobody({});
    ASSERT_TRUE(handler->AuthenticateWithPermissions(&nobody, kOpenMode, {}));
    EXPECT_EQ(nobody.Requests, 0);
    ExpectSameContent(plain, copy, *handler);
  }
}

TEST_F(StandardHandler_corpus, RepeatedWrongAnswersEndWithAClearError) {
  const fs::path copy = EncryptedCopy(scratch, sources.front(), kEncryptions[1], "user-pw", "owner-pw");
  auto handler = LoadHandler(copy);
  // The hub holds one answer, yet it is asked 1026 times, so the flag makes it repeat that answer.
  // The handler itself must end the loop; without its limit the test would not finish.
  TAnsweringHub wrong({u"wrong"}, true);
  EXPECT_FALSE(handler->AuthenticateWithPermissions(&wrong, kOpenMode, {}));
  EXPECT_EQ(wrong.Requests, 1026);
  EXPECT_EQ(handler->FLastError, u"Ungültiges Passwort");
}

TEST(StandardHandlerFile_corpus, LibreOfficePasswordFileOpensWithBothPasswords) {
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path pdf =
      test::CorpusDir() / "py-pdf-sample-files" / "005-libreoffice-writer-password_libreoffice-writer-password.pdf";
  if (!fs::exists(pdf)) GTEST_SKIP() << "sample file absent";
  const fs::path scratch = test::ScratchDir("security_corpus_file");
  // qpdf's own decryption of the same file is the reference, so both passwords are measured
  // against one source.
  const fs::path plain = Qpdf(scratch, "plain.pdf", {"--password=openpassword", "--decrypt", pdf.string()});
  for (UnicodeString password : {u"openpassword", u"permissionpassword"}) {
    auto handler = LoadHandler(pdf);
    ASSERT_TRUE(handler);
    // Each password is the hub's only answer, so it must be accepted on its own merit, without
    // help from the other one.
    TAnsweringHub hub({password});
    ASSERT_TRUE(handler->AuthenticateWithPermissions(&hub, kOpenMode, {})) << StringToUTF8(password);
    // Both passwords decrypt to the same content; only "permissionpassword" may be recognised as
    // the owner's.
    EXPECT_EQ(dynamic_cast<TPdfStandardSecurityHandler&>(*handler).IsOwner(), password == u"permissionpassword");
    ExpectSameContent(plain, pdf, *handler);
  }
}

}  // namespace
}  // namespace vl
