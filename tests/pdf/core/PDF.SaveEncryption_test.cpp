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

namespace vl {
namespace {

namespace fs = std::filesystem;

const char kEncUser[] = "benutzer-7Qx";
const char kEncOwner[] = "eigner-9Zk";

std::string EncSavedBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// qpdf reads the password from a file of mode 0600, never from its command line.
fs::path EncPasswordFile(const fs::path& dir, const std::string& password) {
  const fs::path file = dir / ("password-" + password);
  std::ofstream(file) << password;
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  return file;
}

std::string EncPageText(const fs::path& file) { return test::RunProgram({"pdftotext", file.string(), "-"}).Output; }

void EncEncrypt(TPdfDocument& document, TEncryptionMethod method, uint32_t permissions = 0xFFFFF0C4u) {
  TSecurityParams params;
  params.SetFilter(u"Standard");
  params.SetEncryptionMethod(method);
  params.SetUserPassword(UTF8ToString(kEncUser));
  params.SetOwnerPassword(UTF8ToString(kEncOwner));
  params.SetPermissions(permissions);
  params.SetEncryptMetadata(true);
  document.AddSecurity(&params);
}

bool EncOpensWith(const fs::path& file, const char* password) {
  TPdfDocument document;
  TPasswordHandler answers;
  answers.SetOnPassword([password](TObject*, UnicodeString& given, bool& cancel) {
    given = UTF8ToString(password);
    cancel = false;
  });
  document.SetPasswordHandler(answers);
  return document.OpenDocument(UTF8ToString(file.string()), true) && document.GetPageCount() > 0;
}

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
    const std::string text = EncPageText(source);
    for (const TMethod& m : methods) {
      SCOPED_TRACE(source.filename().string() + " " + m.name);
      TPdfDocument document;
      ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string()), true));
      EncEncrypt(document, m.method);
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
    bytes.replace(0, 9, c.header);
    auto opened = test::OpenBytes(bytes);
    ASSERT_TRUE(opened->Opened);
    EncEncrypt(*opened->Document, TEncryptionMethod::emDocCompatible);
    TSecurityParams params;
    opened->Document->GetSecurityParams(&params);
    EXPECT_TRUE(params.GetEncryptMetadata());
    const fs::path target = dir / (std::string(c.header + 5, 3) + ".pdf");
    opened->Document->SaveToFile(UTF8ToString(target.string()), {});
    const std::string shown =
        test::RunProgram({"qpdf", "--show-encryption", "--password-file=" + ownerFile.string(), target.string()}).Output;
    EXPECT_NE(shown.find(c.revision), std::string::npos) << shown;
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
  EXPECT_EQ(opened->Document->GetVersion()->GetMajor(), 1);
  EXPECT_EQ(opened->Document->GetVersion()->GetMinor(), 7);
}

TEST(SaveEncryptionTest, EncryptionWithoutAMethodIsRefusedInsteadOfSavedInClear) {
  std::string bytes = test::DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"}, {2, "<</Type/Pages/Kids[]/Count 0>>"}});
  bytes.replace(0, 9, "%PDF-1.0\n");
  TMemoryStream source(bytes);
  TPdfObjectManagerImpl manager;
  ASSERT_TRUE(manager.OpenDocument(&source, {}, nullptr));
  TSecurityParams params;
  params.SetFilter(u"Standard");
  params.SetEncryptionMethod(TEncryptionMethod::emDocCompatible);
  params.SetOwnerPassword(UTF8ToString(kEncOwner));
  EXPECT_THROW(manager.AddSecurity(&params, nullptr), Exception);
  TSecurityParams after;
  manager.GetSecurityParams(&after);
  EXPECT_EQ(after.GetSecurityHandler(), nullptr);
}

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
  EXPECT_NE(test::RunProgram({"qpdf", "--show-encryption", plain.string()}).Output.find("File is not encrypted"),
            std::string::npos);
}

}  // namespace
}  // namespace vl
