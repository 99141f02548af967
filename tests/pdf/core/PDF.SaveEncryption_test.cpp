// Encryption put on a document when it is saved, checked with qpdf and pdftotext, and read back
// with either password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManagerImpl.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "platform/KV_Classes.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// The saved bytes are searched for both passwords literally and EncPasswordFile puts them into
// file names, so they must stay distinctive ASCII text without path separators.
const char kEncUser[] = "benutzer-7Qx";
const char kEncOwner[] = "eigner-9Zk";

// A file that cannot be opened gives an empty string, in which no password would be found; call
// this only after another check has shown that the file exists.
std::string EncSavedBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// qpdf reads the password from a file of mode 0600, never from its command line.
fs::path EncPasswordFile(const fs::path& dir, const std::string& password) {
  const fs::path file = dir / ("password-" + password);
  // The temporary stream is destroyed at the end of the statement, so the password is on disk
  // before the mode changes and before qpdf reads it. No newline follows the password.
  std::ofstream(file) << password;
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  return file;
}

std::string EncPageText(const fs::path& file) { return test::RunProgram({"pdftotext", file.string(), "-"}).Output; }

// The default permission word has bits 3, 7, 8 and 13 to 32 set: 0xC4 is 4 + 64 + 128, and the
// zero in F0C4 leaves bits 9 to 12 clear. Bit 3 grants printing. A compatibility test relies on
// bits 9 to 12 being clear.
void EncEncrypt(TPdfDocument& document, TEncryptionMethod method, uint32_t permissions = 0xFFFFF0C4u) {
  TSecurityParams params;
  params.SetFilter(u"Standard");
  params.SetEncryptionMethod(method);
  params.SetUserPassword(UTF8ToString(kEncUser));
  params.SetOwnerPassword(UTF8ToString(kEncOwner));
  params.SetPermissions(permissions);
  // A new TSecurityParams has this flag off, so it must be set for the later read-back to find it
  // true.
  params.SetEncryptMetadata(true);
  document.AddSecurity(&params);
}

// True needs both a successful open and at least one page, so a document whose page tree cannot be
// read does not count as opened. Exceptions from the open are not caught and fail the calling
// test.
bool EncOpensWith(const fs::path& file, const char* password) {
  TPdfDocument document;
  TPasswordHandler answers;
  answers.SetOnPassword([password](TObject*, UnicodeString& given, bool& cancel) {
    given = UTF8ToString(password);
    cancel = false;
  });
  // The handler must be in place before OpenDocument, because the password is needed during the
  // open.
  document.SetPasswordHandler(answers);
  return document.OpenDocument(UTF8ToString(file.string()), true) && document.GetPageCount() > 0;
}

// Each corpus file is saved once per method, then judged from outside and inside: qpdf names the
// revision using the owner password and decrypts using the user password, and the library reopens
// the file with each. Swapping or losing one of the two passwords therefore fails at least one
// check.
TEST(SaveEncryptionTest, CorpusFilesSavedWithEachMethodDecryptToTheirText) {
  VL_SKIP_WITHOUT_CORPUS();
  struct TMethod {
    TEncryptionMethod method;
    const char* name;
    const char* revision;
  };
  const TMethod methods[] = {
      {TEncryptionMethod::emRC4_40, "rc4-40", "R = 2"},
      {TEncryptionMethod::emRC4_128, "rc4-128", "R = 3"},
      {TEncryptionMethod::emAES_128, "aes-128", "R = 4"},
      {TEncryptionMethod::emAES_256, "aes-256", "R = 6"},
  };
  const fs::path corpus = test::CorpusDir();
  const fs::path sources[] = {corpus / "py-pdf-sample-files/004-pdflatex-4-pages_pdflatex-4-pages.pdf",
                              corpus / "py-pdf-sample-files/025-attachment_with-attachment.pdf",
                              corpus / "pdfjs/test_pdfs_attachment.pdf"};
  const fs::path dir = test::ScratchDir("save-encryption");
  const fs::path userFile = EncPasswordFile(dir, kEncUser), ownerFile = EncPasswordFile(dir, kEncOwner);
  for (const fs::path& source : sources) {
    if (!fs::exists(source)) continue;
    // Taken from the untouched source, this is the reference that the decrypted copy must match
    // exactly.
    const std::string text = EncPageText(source);
    for (const TMethod& m : methods) {
      SCOPED_TRACE(source.filename().string() + " " + m.name);
      TPdfDocument document;
      ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string()), true));
      EncEncrypt(document, m.method);
      // Method and source name together keep the outputs apart, as in "aes-128-" plus the file
      // name, and the save never writes into the corpus.
      const fs::path target = dir / (std::string(m.name) + "-" + source.filename().string());
      document.SaveToFile(UTF8ToString(target.string()), {});
      const std::string shown =
          test::RunProgram({"qpdf", "--show-encryption", "--password-file=" + ownerFile.string(), target.string()}).Output;
      EXPECT_NE(shown.find(m.revision), std::string::npos) << shown;
      EXPECT_NE(shown.find("P = "), std::string::npos) << shown;
      const fs::path plain = dir / ("plain-" + target.filename().string());
      const test::TProgramResult decrypted = test::RunProgram(
          {"qpdf", "--decrypt", "--password-file=" + userFile.string(), target.string(), plain.string()}, true);
      EXPECT_EQ(decrypted.ExitCode, 0) << decrypted.Output;
      EXPECT_EQ(EncPageText(plain), text);
      EXPECT_TRUE(EncOpensWith(target, kEncUser));
      EXPECT_TRUE(EncOpensWith(target, kEncOwner));
      const std::string bytes = EncSavedBytes(target);
      EXPECT_EQ(bytes.find(kEncUser), std::string::npos);
      EXPECT_EQ(bytes.find(kEncOwner), std::string::npos);
    }
  }
}

// With emDocCompatible the caller names no cipher and the header version decides: 1.3 must end up
// at revision 2 and 2.0 at revision 6.
TEST(SaveEncryptionTest, DocumentCompatibleMethodFollowsTheVersion) {
  struct TCase {
    const char* header;
    const char* revision;
  };
  const fs::path dir = test::ScratchDir("save-encryption-compatible");
  const fs::path ownerFile = EncPasswordFile(dir, kEncOwner);
  for (const TCase& c : {TCase{"%PDF-1.3\n", "R = 2"}, TCase{"%PDF-2.0\n", "R = 6"}}) {
    SCOPED_TRACE(c.header);
    std::string bytes = test::DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                             {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
                                             {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>"}});
    // Both headers are exactly 9 bytes, newline included, like the text they replace, so the
    // offsets in the cross-reference table stay right.
    bytes.replace(0, 9, c.header);
    auto opened = test::OpenBytes(bytes);
    ASSERT_TRUE(opened->Opened);
    EncEncrypt(*opened->Document, TEncryptionMethod::emDocCompatible);
    TSecurityParams params;
    opened->Document->GetSecurityParams(&params);
    EXPECT_TRUE(params.GetEncryptMetadata());
    // Three characters from index 5 are the version, so "%PDF-1.3\n" is saved as "1.3.pdf".
    const fs::path target = dir / (std::string(c.header + 5, 3) + ".pdf");
    opened->Document->SaveToFile(UTF8ToString(target.string()), {});
    const std::string shown =
        test::RunProgram({"qpdf", "--show-encryption", "--password-file=" + ownerFile.string(), target.string()}).Output;
    EXPECT_NE(shown.find(c.revision), std::string::npos) << shown;
    // Index 5 holds the major version, so this applies to the 1.3 case. The mask covers bits 9 to
    // 12, which have no meaning in revision 2; they were clear in the word passed in and must
    // still be clear when read back.
    if (c.header[5] == '1') {
      EXPECT_EQ(params.GetPermissions() & 0xF00u, 0u);
    }
  }
}

TEST(SaveEncryptionTest, StandardAes256RaisesA14DocumentTo17) {
  auto opened = test::OpenBytes(test::DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                                     {2, "<</Type/Pages/Kids[]/Count 0>>"}}));
  ASSERT_TRUE(opened->Opened);
  EncEncrypt(*opened->Document, TEncryptionMethod::emAES_256);
  // The version is read right after AddSecurity, with no save in between: adding the security
  // alone has to raise it.
  EXPECT_EQ(opened->Document->GetVersion()->GetMajor(), 1);
  EXPECT_EQ(opened->Document->GetVersion()->GetMinor(), 7);
}

// PDF 1.0 has no encryption, so emDocCompatible finds no method to choose. AddSecurity must throw
// and leave no handler behind, otherwise a later save could write a readable file that the caller
// believes is protected.
TEST(SaveEncryptionTest, EncryptionWithoutAMethodIsRefusedInsteadOfSavedInClear) {
  std::string bytes = test::DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"}, {2, "<</Type/Pages/Kids[]/Count 0>>"}});
  bytes.replace(0, 9, "%PDF-1.0\n");
  // Declared before the manager and so destroyed after it; keep this order, as the manager is
  // opened on this stream.
  TMemoryStream source(bytes);
  TPdfObjectManagerImpl manager;
  ASSERT_TRUE(manager.OpenDocument(&source, {}, nullptr));
  TSecurityParams params;
  params.SetFilter(u"Standard");
  params.SetEncryptionMethod(TEncryptionMethod::emDocCompatible);
  params.SetOwnerPassword(UTF8ToString(kEncOwner));
  EXPECT_THROW(manager.AddSecurity(&params, nullptr), Exception);
  // A fresh object, so that the null handler comes from the manager and not from the parameters
  // prepared above.
  TSecurityParams after;
  manager.GetSecurityParams(&after);
  EXPECT_EQ(after.GetSecurityHandler(), nullptr);
}

// The encrypted file is a real round trip: one document writes it, a second opens it with the
// owner password, drops the encryption and saves under another name.
TEST(SaveEncryptionTest, DecryptedDocumentIsSavedInClear) {
  const fs::path dir = test::ScratchDir("save-decrypt");
  auto opened = test::OpenBytes(test::DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                                     {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
                                                     {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>"}}));
  ASSERT_TRUE(opened->Opened);
  EncEncrypt(*opened->Document, TEncryptionMethod::emAES_128);
  const fs::path encrypted = dir / "encrypted.pdf";
  opened->Document->SaveToFile(UTF8ToString(encrypted.string()), {});
  TPdfDocument document;
  TPasswordHandler answers;
  answers.SetOnPassword([](TObject*, UnicodeString& given, bool&) { given = UTF8ToString(kEncOwner); });
  document.SetPasswordHandler(answers);
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(encrypted.string())));
  document.Decrypt();
  const fs::path plain = dir / "plain.pdf";
  document.SaveToFile(UTF8ToString(plain.string()), {});
  // No password file is passed here, since a file in clear must be readable without one.
  EXPECT_NE(test::RunProgram({"qpdf", "--show-encryption", plain.string()}).Output.find("File is not encrypted"),
            std::string::npos);
}

// Revision 2 (40-bit RC4) with the empty passwords and no /ID: the keys are made with an empty
// identifier. /P is written as given: -60 or its unsigned form 4294967236 hash the same bytes.
std::string EncWithoutIdentifier(const std::string& permissionsText = "-60") {
  // An empty password is padded to exactly these 32 bytes. The length is given explicitly because
  // the zero bytes inside would otherwise end the string early.
  const std::string padding("\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
                            "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A", 32);
  // -60 is 0xFFFFFFC4, hashed low byte first. These bytes are fixed, so permissionsText may only
  // be another spelling of the same 32 bits, or the key no longer matches /P.
  const std::string permissions("\xC4\xFF\xFF\xFF", 4);  // /P -60
  // The owner entry is the padded user password encrypted with a key from the padded owner
  // password; both are empty, so padding serves twice. Five bytes make the 40-bit key.
  const std::string owner = crypto::Rc4(crypto::Md5(padding).substr(0, 5), padding);
  // The order of the hashed parts is fixed: padded password, owner entry, permissions, then the
  // identifier, which adds nothing here.
  const std::string key = crypto::Md5(padding + owner + permissions).substr(0, 5);
  const std::string user = crypto::Rc4(key, padding);
  const auto encrypt = [&key](int number, const std::string& data) {
    // The object key appends three bytes of object number and two of generation, low byte first.
    // Only the first byte is filled, so this works for object numbers below 256 in generation 0.
    // Five key bytes plus these five give the 10 kept from the hash.
    const std::string salt{static_cast<char>(number), 0, 0, 0, 0};
    return crypto::Rc4(crypto::Md5(key + salt).substr(0, 10), data);
  };
  const auto hex = [](const std::string& bytes) {
    std::string out = "<";
    // The unsigned type keeps the shift within 0 to 15: 0xC4 gives index 12 and then 4, written
    // "C4".
    for (unsigned char c : bytes) out += "0123456789ABCDEF"[c >> 4], out += "0123456789ABCDEF"[c & 15];
    return out + ">";
  };
  // The 4 must equal the number given to StreamObj below, because it is part of the key.
  const std::string content = encrypt(4, "BT /F1 24 Tf 72 700 Td (Kept secret) Tj ET");
  test::PdfBuilder b;
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R/Resources<</Font<</F1 5 0 R>>>>>>")
      .StreamObj(4, "", content)
      .Obj(5, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>")
      .Obj(6, "<</Filter/Standard/V 1/R 2/Length 40/P " + permissionsText + "/O" + hex(owner) + "/U" + hex(user) + ">>");
  const int64_t at = b.XRefTable();
  // The trailer carries no /ID, which is what the key above assumes. /Size is the highest object
  // number, 6, plus one.
  b.Trailer("<</Size 7/Root 1 0 R/Encrypt 6 0 R>>").StartXRef(at);
  return b.Data();
}

TEST(SaveEncryptionTest, UnsignedPermissionWordOpensWithTheEmptyPassword) {
  const fs::path dir = test::ScratchDir("save-encryption-unsigned-p");
  for (const char* permissions : {"-60", "4294967236"}) {
    SCOPED_TRACE(permissions);
    const fs::path file = dir / (std::string(permissions) + ".pdf");
    std::ofstream(file, std::ios::binary) << EncWithoutIdentifier(permissions);
    EXPECT_TRUE(EncOpensWith(file, ""));
  }
}

// Every mode saves over the very file the document was opened from, and the result must open again
// with the empty password, pass qpdf without warnings and still show its text.
TEST(SaveEncryptionTest, EncryptedFileWithoutIdentifierReopensAfterEverySave) {
  const fs::path dir = test::ScratchDir("save-encryption-no-id");
  const fs::path source = dir / "source.pdf";
  std::ofstream(source, std::ios::binary) << EncWithoutIdentifier();
  ASSERT_TRUE(EncOpensWith(source, ""));
  const std::pair<const char*, TPdfSaveOptions> modes[] = {
      {"full", {}},
      {"incremental", {TPdfSaveOption::soIncrementalUpdate}},
      {"object streams", {TPdfSaveOption::soCompressObjectStreams, TPdfSaveOption::soCompressXRef}},
      {"compressed streams", {TPdfSaveOption::soCompressStreams}},
      {"linearized", {TPdfSaveOption::soLinearize}},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.first);
    const fs::path target = dir / (std::string(mode.first) + ".pdf");
    // Each mode starts from a fresh copy, so that one save cannot influence the next.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    TPdfDocument document;
    ASSERT_TRUE(document.OpenDocument(UTF8ToString(target.string()), true));
    document.SaveToFile(UTF8ToString(target.string()), mode.second);
    EXPECT_TRUE(EncOpensWith(target, ""));
    const test::TProgramResult check = test::RunProgram({"qpdf", "--check", target.string()}, true);
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
    EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
    // The phrase is encrypted in the source, so finding it shows that the saved stream and the key
    // still belong together; a wrong key would give noise.
    EXPECT_NE(EncPageText(target).find("Kept secret"), std::string::npos);
  }
}

}  // namespace
}  // namespace vl
