// Form data files: FDF read and written back, XFDF with its PDF found by identifier, CSV, and
// the address book of public-key settings.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <fstream>

#include "TestSupport.h"
#include "pdf/core/PdfFixtures.h"
#include "pdf/core/PDF.Filters.h"
#include "pdf/interactive/FDFDocument.h"
#include "platform/KV_Utils.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Exercises TFDFDocument through files in a scratch folder: each test writes or builds its input,
// loads it, checks the catalog and mostly saves and loads again to see what survives. Inputs are
// small PDF and FDF files assembled from object bodies, XFDF text, or files made by qpdf. The
// format written follows from the file extension, so the tests choose it by name alone. Several
// tests reuse one document for more than one save or load, and their expectations depend on that
// order.
std::string FileBytes(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// next line reads them. The folder must exist already.
void WriteFile(const fs::path& APath, const std::string& ABytes) { std::ofstream(APath, std::ios::binary) << ABytes; }

// Object 1 must be the catalog, and object numbers must stay below 20 because the trailer has a
// fixed Size and Root. The header decides between FDF and PDF, and the extra text lands inside the
// trailer dictionary, for instance an ID array.
std::string Objects(const std::string& AHeader, const std::vector<std::pair<int, std::string>>& AObjects,
                    const std::string& ATrailerExtra = "") {
  test::PdfBuilder builder(AHeader);
  for (const auto& [number, body] : AObjects) builder.Obj(number, body);
  const int64_t xref = builder.XRefTable();
  builder.Trailer("<</Size 20/Root 1 0 R" + ATrailerExtra + ">>").StartXRef(xref);
  return builder.Data();
}

UnicodeString Name(const fs::path& APath) { return UTF8ToString(APath.string()); }

std::vector<UnicodeString> FieldNames(TFDFDocument& AData) {
  std::vector<UnicodeString> names;
  for (const TFDFField& field : AData.GetCatalog().FFields.FList) names.push_back(field.FFieldName);
  return names;
}

// The "-" marks a value that is not a string, so it can be told from an empty string.
UnicodeString FieldText(const TFDFField& AField) {
  auto* text = dynamic_cast<TPdfString*>(Resolved(AField.FFieldValue));
  return text ? text->GetTextAsUnicode() : u"-";
}

// A self-signed certificate with the given subject, as DER.
std::string Certificate(const char* ACommonName, const char* AOrganization) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
  X509_set_pubkey(certificate, key);
  // The name still belongs to the certificate: entries added to it change the subject directly,
  // and it must not be freed here.
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(ACommonName), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(AOrganization), -1, -1, 0);
  // Has to follow the two entries, because the issuer receives a copy of the name as it is now;
  // equal names make the certificate self-issued.
  X509_set_issuer_name(certificate, name);
  // Comes last, since the signature covers all the fields set before it.
  X509_sign(certificate, key, EVP_sha256());
  // A null pointer makes i2d_X509 allocate the buffer, which is why it is released with
  // OPENSSL_free once the bytes have been copied.
  unsigned char* der = nullptr;
  const int length = i2d_X509(certificate, &der);
  std::string bytes(reinterpret_cast<char*>(der), length);
  OPENSSL_free(der);
  X509_free(certificate);
  EVP_PKEY_free(key);
  return bytes;
}

TEST(FDFDocument, NestedFieldsLoadDottedAndSaveFlat) {
  const fs::path dir = test::ScratchDir("fdf_fields");
  // The kid without a name adds no part of its own, so its child becomes a.d. Object 4 lists
  // itself three times as a kid and has no name: loading must come to an end and yield no field
  // for it. The file name reaches the PDF string as an escaped backslash.
  WriteFile(dir / "in.fdf",
            Objects("%FDF-1.2\n", {{1, "<</FDF<</F(sub\\\\form.pdf)/ID[<0A0B><0C0D>]/Fields[2 0 R 4 0 R]>>>>"},
                                   {2, "<</T(a)/Kids[<</T(b)/V(one)>> <</T(c)/V/Two>> <</Kids[<</T(d)/V(three)>>]>>]>>"},
                                   {4, "<</V(lost)/Kids[4 0 R 4 0 R 4 0 R]>>"}}));
  TFDFDocument data;
  data.LoadFromFile(Name(dir / "in.fdf"));
  EXPECT_EQ(FieldNames(data), (std::vector<UnicodeString>{u"a.b", u"a.c", u"a.d"}));
  EXPECT_EQ(FieldText(data.GetCatalog().FFields.GetItem(0)), u"one");
  EXPECT_EQ(data.GetCatalog().FFileName, Name(fs::absolute(dir / "sub" / "form.pdf"))) << "backslash and relative name";
  // Only the first of the two identifiers is kept, the one that stays the same when a PDF is saved
  // again.
  EXPECT_EQ(data.GetCatalog().FFileID, (TBytes{0x0A, 0x0B}));

  data.SaveToFile(Name(dir / "out.fdf"), TAcrobatProcessingOption::poPrompt);
  TFDFDocument back;
  back.LoadFromFile(Name(dir / "out.fdf"));
  EXPECT_EQ(FieldNames(back), FieldNames(data));
  EXPECT_EQ(FieldText(back.GetCatalog().FFields.GetItem(2)), u"three");
  TPdfDictionary* fdf = back.GetCatalog().LookupDictionary(u"FDF");
  ASSERT_NE(fdf, nullptr);
  TPdfArray* fields = fdf->LookupArray(u"Fields");
  ASSERT_NE(fields, nullptr);
  // The hierarchy is not rebuilt on saving: a.b is written as one field with a dotted name.
  for (int32_t i = 0; i < fields->GetCount(); ++i) EXPECT_FALSE(fields->GetDictionaryValue(i)->ContainsKey(u"Kids"));
  // This array belongs to back, which has to stay alive until the identifiers are compared further
  // down.
  TPdfArray* ids = fdf->LookupArray(u"ID");
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids->GetCount(), 2);
  // Saves the same data a second time, so any difference between the two files comes from the
  // saving itself. The second identifier must change, while the first remains that of the PDF.
  data.SaveToFile(Name(dir / "again.fdf"), TAcrobatProcessingOption::poPrompt);
  TFDFDocument again;
  again.LoadFromFile(Name(dir / "again.fdf"));
  TPdfArray* againIds = again.GetCatalog().LookupDictionary(u"FDF")->LookupArray(u"ID");
  ASSERT_NE(againIds, nullptr);
  RawByteString first, second;
  ASSERT_TRUE(ids->GetByteStringValue(1, first) && againIds->GetByteStringValue(1, second));
  EXPECT_NE(first, second) << "a new identifier for each file";
  EXPECT_EQ(second.size(), 16u);
  EXPECT_EQ(back.GetCatalog().FFileID, (TBytes{0x0A, 0x0B}));
  EXPECT_EQ(back.GetCatalog().LookupIntegerDef(u"Ff", 0), 2) << "prompt";
  EXPECT_EQ(FileBytes(dir / "out.fdf").substr(0, 8), "%FDF-1.2");

  EXPECT_THROW(data.LoadFromFile(Name(dir / "in.pdf")), Exception);
  EXPECT_THROW(data.LoadFromFile(Name(dir / "missing.fdf")), std::exception);
}

TEST(FDFDocument, SaveFormatByExtension) {
  const fs::path dir = test::ScratchDir("fdf_formats");
  TFDFDocument data;
  data.New();
  // Each field is one case for the text format: a separator in the value, a quote that needs no
  // quoting, a separator in the name, a PDF name as value, no value at all, and a line break.
  data.GetCatalog().FFields.Add(u"first", new TPdfString(UnicodeString(u"x;y")), true);
  data.GetCatalog().FFields.Add(u"it's", new TPdfString(UnicodeString(u"Grüße 'n")), true);
  data.GetCatalog().FFields.Add(u"n;ame", new TPdfName(u"On"), true);
  data.GetCatalog().FFields.Add(u"empty", nullptr, false);
  data.GetCatalog().FFields.Add(u"lines", new TPdfString(UnicodeString(u"a\rb")), true);
  data.SaveToFile(Name(dir / "values.TXT"), TAcrobatProcessingOption::poDoNotDelete);
  // The upper-case extension selects the text format just as a lower-case one would. Single quotes
  // surround only a cell with a semicolon or a carriage return, so it's stays bare. The PDF name
  // is written without its slash and the missing value as an empty cell.
  EXPECT_EQ(FileBytes(dir / "values.TXT"), "\xEF\xBB\xBFName;Value\nfirst;'x;y'\nit's;Gr\xC3\xBC\xC3\x9F"
                                           "e 'n\n'n;ame';On\nempty;\nlines;'a\rb'\n");
  // Drops the field with the line break; the remaining four are what the XFDF check below counts.
  data.GetCatalog().FFields.FList.pop_back();
  // Neither a .pdf extension nor none at all selects another format, so both give an FDF.
  for (const char* name : {"plain.pdf", "noextension"}) {
    data.SaveToFile(Name(dir / "deeper" / name), TAcrobatProcessingOption::poDoNotDelete);
    EXPECT_EQ(FileBytes(dir / "deeper" / name).substr(0, 5), "%FDF-") << name << ": the folder is made";
  }
  data.SaveToFile(Name(dir / "values.xfdf"), TAcrobatProcessingOption::poDoNotDelete);
  TFDFDocument xml;
  xml.LoadFromFile(Name(dir / "values.xfdf"));
  ASSERT_EQ(xml.GetCatalog().FFields.GetCount(), 4);
  EXPECT_EQ(FieldText(xml.GetCatalog().FFields.GetItem(1)), u"Grüße 'n");
  // XFDF carries values as text, so the PDF name comes back as a string.
  EXPECT_EQ(FieldText(xml.GetCatalog().FFields.GetItem(2)), u"On");
  // A field saved without a value reads back as an empty string; a missing one would show as "-".
  EXPECT_EQ(FieldText(xml.GetCatalog().FFields.GetItem(3)), u"");
  // An ordinary file stands where a folder is needed, so creating the path fails whatever rights
  // the test runs with.
  const fs::path unwritable = dir / "file";
  WriteFile(unwritable, "x");
  EXPECT_THROW(data.SaveToFile(Name(unwritable / "sub" / "a.fdf"), TAcrobatProcessingOption::poDelete), Exception);
}

TEST(FDFDocument, AFileThatNeedsAPasswordDoesNotSaveAsAnEmptyFdf) {
  const fs::path dir = test::ScratchDir("fdf_locked");
  // qpdf makes an encrypted document with a user password, under an .fdf name. The password is
  // never supplied to the document loaded from it.
  ASSERT_EQ(test::RunProgram({"qpdf", "--empty", "--encrypt", "user", "owner", "256", "--", (dir / "locked.fdf").string()})
                .ExitCode,
            0);
  TFDFDocument data;
  // Loading is expected to pass without an exception; only the save has to refuse, so that no file
  // without the locked content is produced.
  data.LoadFromFile(Name(dir / "locked.fdf"));
  EXPECT_THROW(data.SaveToFile(Name(dir / "saved.fdf"), TAcrobatProcessingOption::poDelete), Exception);
}

// Objects of an object stream are written whole: the FDF save writes no object stream.
TEST(FDFDocument, ObjectsReadFromAnObjectStreamSaveAsObjects) {
  const fs::path dir = test::ScratchDir("fdf_object_streams");
  // Object streams exist from PDF 1.5 on, hence the forced version along with the option that
  // generates them.
  ASSERT_EQ(test::RunProgram({"qpdf", "--empty", "--object-streams=generate", "--force-version=1.5",
                              (dir / "packed.fdf").string()})
                .ExitCode,
            0);
  TFDFDocument data;
  data.LoadFromFile(Name(dir / "packed.fdf"));
  data.SaveToFile(Name(dir / "saved.fdf"), TAcrobatProcessingOption::poDelete);
  const std::string written = FileBytes(dir / "saved.fdf");
  EXPECT_EQ(written.find("/ObjStm"), std::string::npos);
  TFDFDocument back;
  EXPECT_NO_THROW(back.LoadFromFile(Name(dir / "saved.fdf")));
  // The packed file is an empty PDF without an FDF dictionary, so the one found here was added by
  // the save.
  EXPECT_NE(back.GetCatalog().LookupDictionary(u"FDF"), nullptr);
}

// XML readers turn a raw carriage return into a line feed, and a multiple selection needs one value
// element per item: both must read back as they were.
TEST(FDFDocument, XfdfKeepsCarriageReturnsAndSelections) {
  const fs::path dir = test::ScratchDir("fdf_xfdf_values");
  TFDFDocument data;
  data.New();
  data.GetCatalog().FFields.Add(u"lines", new TPdfString(UnicodeString(u"a\rb\r\nc")), true);
  auto* selection = new TPdfArray();
  selection->AddString(UnicodeString(u"oracle"));
  selection->AddString(UnicodeString(u"db2"));
  data.GetCatalog().FFields.Add(u"picked", selection, true);
  data.SaveToFile(Name(dir / "values.xfdf"), TAcrobatProcessingOption::poDoNotDelete);
  const std::string written = FileBytes(dir / "values.xfdf");
  // Only the carriage returns become character references. The line feed stays raw, because a
  // parser leaves it alone, whereas a raw \r\n would be read as a single \n.
  EXPECT_NE(written.find("<value>a&#13;b&#13;\nc</value>"), std::string::npos) << written;
  EXPECT_NE(written.find("<value>oracle</value>"), std::string::npos) << written;

  TFDFDocument back;
  back.LoadFromFile(Name(dir / "values.xfdf"));
  ASSERT_EQ(back.GetCatalog().FFields.GetCount(), 2);
  EXPECT_EQ(FieldText(back.GetCatalog().FFields.GetItem(0)), u"a\rb\r\nc");
  // Two value elements in one field must come back as an array; a single one reads as a string, as
  // the field before it shows.
  auto* picked = dynamic_cast<TPdfArray*>(back.GetCatalog().FFields.GetItem(1).FFieldValue);
  ASSERT_NE(picked, nullptr);
  ASSERT_EQ(picked->GetCount(), 2);
  UnicodeString second;
  ASSERT_TRUE(picked->GetUnicodeStringValue(1, second));
  EXPECT_EQ(second, u"db2");
}

TEST(FDFDocument, XfdfFindsItsPdfByIdentifierAndReadsAnnotations) {
  const fs::path dir = test::ScratchDir("fdf_xfdf");
  // The PDFs need no pages, as they differ only in the identifier of their trailers.
  const std::vector<std::pair<int, std::string>> pdf = {{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                                        {2, "<</Type/Pages/Kids[]/Count 0>>"}};
  WriteFile(dir / "other.pdf", Objects("%PDF-1.4\n", pdf, "/ID[<FFFF><FFFF>]"));
  WriteFile(dir / "target.pdf", Objects("%PDF-1.4\n", pdf, "/ID[<C0FFEE01><C0FFEE02>]"));
  // Has no objects and no trailer. The search through the folder must get past such a file without
  // failing.
  WriteFile(dir / "broken.pdf", "%PDF-1.4\nnothing");
  // The appearance travels as Flate data in hexadecimal between two marker words, and the load
  // must undo both steps to get back the drawing operators.
  TMemoryStream plain(std::string("0 0 m 10 10 l S")), packed;
  FlateEncode(plain, packed);
  // Mixes good and bad input. The href names a file that does not exist, so only the identifier
  // can lead to the PDF. A field with a blank name is dropped, one without a value is kept, and
  // the unknown annotation element is ignored.
  const std::string xfdf =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfdf xmlns=\"http://ns.adobe.com/xfdf/\">"
      "<f href=\"gone/absent.pdf\"/><ids original=\"C0FFEE01\" modified=\"00\"/>"
      "<fields><field name=\"Name\"><value>Erika</value></field><field name=\" \"><value>x</value></field>"
      "<field name=\"Leer\"/></fields>"
      "<annots><text page=\"2\" rect=\"30,40,10,20\" name=\"n1\" title=\"T\" subject=\"S\" width=\"x\" "
      "justification=\"Center\" icon=\"#DComment#A\"><contents>Hallo</contents>"
      "<appearance>appearance=" + std::string(EncodeBinToHex(packed.Data())) + "=appearance</appearance></text>"
      "<nosuch page=\"1\"/><square rect=\"1,2,3\"/></annots></xfdf>";
  WriteFile(dir / "data.xfdf", xfdf);
  TFDFDocument data;
  data.LoadFromFile(Name(dir / "data.xfdf"));
  TFDFCatalog& catalog = data.GetCatalog();
  EXPECT_EQ(catalog.FFileName, Name(dir / "target.pdf"));
  EXPECT_EQ(catalog.FFileID, (TBytes{0xC0, 0xFF, 0xEE, 0x01}));
  EXPECT_TRUE(data.IsAssociatedPDF(Name(dir / "target.pdf")));
  EXPECT_FALSE(data.IsAssociatedPDF(Name(dir / "other.pdf")));
  EXPECT_FALSE(data.IsAssociatedPDF(Name(dir / "broken.pdf")));
  EXPECT_EQ(FieldNames(data), (std::vector<UnicodeString>{u"Name", u"Leer"}));
  EXPECT_EQ(FieldText(catalog.FFields.GetItem(0)), u"Erika");

  ASSERT_EQ(catalog.FAnnotations.size(), 2u);
  const TFDFAnnotation& text = catalog.FAnnotations[0];
  EXPECT_EQ(text.FAnnotType, TPdfAnnotationType::atTextComment);
  // The page attribute is taken over unchanged, without subtracting one.
  EXPECT_EQ(text.FPageIndex, 2);
  // The corners are given in the wrong order, 30,40,10,20, and are sorted: the smaller x becomes
  // Left, the smaller y Top.
  EXPECT_EQ(text.FRect.Left, 10);
  EXPECT_EQ(text.FRect.Top, 20);
  EXPECT_EQ(text.FRect.Right, 30);
  EXPECT_EQ(text.FRect.Bottom, 40);
  EXPECT_EQ(text.FName, u"n1");
  // The width "x" is not a number and falls back to 1.
  EXPECT_EQ(text.FWidth, 1.0f);
  EXPECT_EQ(text.FAlignment, TAlignment::taCenter);
  // The marks before and after the word in the icon attribute are removed.
  EXPECT_EQ(text.FIconName, u"Comment");
  EXPECT_EQ(text.FContents, u"Hallo");
  EXPECT_EQ(text.FAppearanceStream, "0 0 m 10 10 l S");
  EXPECT_EQ(catalog.FAnnotations[1].FRect.Right, 0) << "three numbers are no rectangle";

  // Crosses the formats: what was read from XFDF is written as FDF, and the fields, the PDF's path
  // and its identifier must all come through.
  data.SaveToFile(Name(dir / "data.fdf"), TAcrobatProcessingOption::poDoNotDelete);
  TFDFDocument fdf;
  fdf.LoadFromFile(Name(dir / "data.fdf"));
  EXPECT_EQ(FieldNames(fdf), FieldNames(data)) << "XFDF values written as FDF";
  EXPECT_EQ(fdf.GetCatalog().FFileName, Name(dir / "target.pdf"));
  EXPECT_EQ(fdf.GetCatalog().FFileID, catalog.FFileID);

  // Without an ids element only the href is left to go by, and its folder does not exist, so just
  // the last part of the path is used. Loading into the same document also shows that target.pdf
  // from the earlier load gives way.
  WriteFile(dir / "href.xfdf", "<xfdf><f href=\"/nowhere/other.pdf\"/></xfdf>");
  data.LoadFromFile(Name(dir / "href.xfdf"));
  EXPECT_EQ(data.GetCatalog().FFileName, Name(dir / "other.pdf")) << "the href's file name in the folder";
}

TEST(FDFDocument, AddressBookAndProcessingOption) {
  const fs::path dir = test::ScratchDir("fdf_ppk");
  const std::string certificate = Certificate("Erika Muster", "Firma");
  const std::string hex = std::string(EncodeBinToHex(certificate));
  // The imported certificate comes with a blank organization, so that name has to be taken from
  // the certificate itself. Of the two time stamp entries one has an unknown SubType. The fields
  // lie inside the PPK dictionary, not beside it.
  WriteFile(dir / "book.fdf",
            Objects("%FDF-1.2\n",
                    {{1, "<</FDF<</PPK 2 0 R>>>>"},
                     {2, "<</Name(Sender)/EMail(s@example.org)/Import[3 0 R]/Entries[<</ID 7/Contact(c)/Trust 2>>]"
                         "/TimeStamp[<</Type/DirSettings/SubType/Adobe.Timestamp.v0/Name(TSA)/Attr<</URL(http://t)"
                         "/Auth/http/Userid(u)/Password(p)>>>> <</SubType/Other>>]"
                         "/DirSettings[<</SubType/adobe.ppkms.ldap.v0/Name(LDAP)/Attr<</IPAddress(10.0.0.1)/Port 389>>>>]"
                         "/Fields[<</T(f)/V(1)>>]>>"},
                     {3, "<</Type/Import/Certs[<" + hex + ">]/o( )>>"}}));
  TFDFDocument data;
  data.LoadFromFile(Name(dir / "book.fdf"));
  TFDFCatalog& catalog = data.GetCatalog();
  // One entry comes from the import and one from Entries; the imported one stands first in the
  // list.
  ASSERT_EQ(catalog.FAddressEntries.GetCount(), 2);
  EXPECT_EQ(catalog.FAddressEntries.FSenderName, u"Sender");
  const TPPKAddressEntry& fromCertificate = catalog.FAddressEntries.FList[0];
  EXPECT_EQ(fromCertificate.FCommonName, u"Erika Muster");
  EXPECT_EQ(fromCertificate.FOrganization, u"Firma") << "blank after trimming";
  // The import gives no ID, so this entry is numbered 1, while the plain entry keeps its 7.
  EXPECT_EQ(fromCertificate.FID, 1);
  EXPECT_EQ(fromCertificate.FTrust.Contains(TFDFTrustState::tsSigning), true) << "no Trust: everything";
  const TPPKAddressEntry& plain = catalog.FAddressEntries.FList[1];
  EXPECT_EQ(plain.FID, 7);
  // Trust 2 grants authentic documents and brings identity with it, but not signing. The imported
  // entry without a Trust value does allow signing.
  EXPECT_TRUE(plain.FTrust.Contains(TFDFTrustState::tsAuthenticDocuments));
  EXPECT_TRUE(plain.FTrust.Contains(TFDFTrustState::tsIdentity)) << "identity comes with any trust";
  EXPECT_FALSE(plain.FTrust.Contains(TFDFTrustState::tsSigning));
  // The entry with the other SubType is left out.
  ASSERT_EQ(catalog.FTimeStamps.size(), 1u);
  // Follows from the Auth entry in the server's attributes.
  EXPECT_TRUE(catalog.FTimeStamps[0].FAuthRequired);
  EXPECT_EQ(catalog.FTimeStamps[0].FURL, u"http://t");
  ASSERT_EQ(catalog.FDirSettings.size(), 1u);
  EXPECT_EQ(catalog.FDirSettings[0].FPort, 389);
  EXPECT_EQ(FieldNames(data), (std::vector<UnicodeString>{u"f"})) << "fields of the PPK dictionary";

  data.SaveToFile(Name(dir / "saved.fdf"), TAcrobatProcessingOption::poDelete);
  TFDFDocument back;
  back.LoadFromFile(Name(dir / "saved.fdf"));
  TPdfDictionary* ppk = back.GetCatalog().LookupDictionary(u"FDF")->LookupDictionary(u"PPK");
  ASSERT_NE(ppk, nullptr);
  EXPECT_EQ(ppk->LookupIntegerDef(u"Ff", -1), 0);
  EXPECT_EQ(ppk->LookupIntegerDef(u"V", -1), 131080);
  // The option passed to the save ends up in the catalog's Ff: poDelete gives 1 here, as poPrompt
  // gives 2 in the first test.
  EXPECT_EQ(back.GetCatalog().LookupIntegerDef(u"Ff", -1), 1);
  ASSERT_EQ(back.GetCatalog().FAddressEntries.GetCount(), 2);
  // The certificate itself is written with the address entry, not just the names read from it.
  EXPECT_EQ(back.GetCatalog().FAddressEntries.FList[0].FCertificates.size(), 1u);
  EXPECT_EQ(back.GetCatalog().FAddressEntries.FList[0].FCommonName, u"Erika Muster");
  EXPECT_EQ(back.GetCatalog().FTimeStamps.size(), 1u);
}

}  // namespace
}  // namespace vl
