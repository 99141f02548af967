// Signature fields: those a document has, with what their dictionaries say, and new ones placed,
// drawn and written so that qpdf and pdftotext read them and the scan finds them again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>

#include "TestSupport.h"
#include "pdf/core/DocumentFixtures.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/interactive/PdfSignature.h"
#include "pdf/interactive/SignatureCollection.h"
#include "raster/RasterLib_PngChunks.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Objects 1 and 2 are fixed here, so the catalog points at object 4 as the form and the page tree
// at object 3 as its one page. A caller has to supply both 3 and 4 and number its own objects
// around them.
std::unique_ptr<test::TOpenedDocument> Document(const std::vector<std::pair<int, std::string>>& AObjects) {
  std::vector<std::pair<int, std::string>> objects = {{1, "<</Type/Catalog/Pages 2 0 R/AcroForm 4 0 R>>"},
                                                      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"}};
  objects.insert(objects.end(), AObjects.begin(), AObjects.end());
  std::unique_ptr<test::TOpenedDocument> opened = test::OpenBytes(test::DocumentBytes(objects));
  EXPECT_TRUE(opened->Opened);
  return opened;
}

// The list is built on the document's own object manager, font manager and form, and Initialize
// then runs the scan. The callers keep the document alive for as long as they use the list.
std::unique_ptr<TSignatureCollection> Scanned(TPdfDocument& ADocument) {
  auto signatures = std::make_unique<TSignatureCollection>(ADocument.GetPdfObjectManager(),
                                                           ADocument.GetPdfFontManager(), ADocument.GetCatalog()->GetAcroForm());
  signatures->Initialize(ADocument);
  return signatures;
}

// Widgets on pages come first, in /Annots order, then form fields that no page led to. So
// annotations 10 and 15 take indexes 0 and 1, and 13 takes index 2. Text field 17 is skipped, and
// field 11 gets no item of its own because its kid 10 stands for it.
TEST(SignatureCollection, ScanFindsFieldsOnPagesAndInTheForm) {
  std::unique_ptr<test::TOpenedDocument> opened = Document(
      {{3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Annots[10 0 R 15 0 R 17 0 R]>>"},
       {4, "<</Fields[11 0 R 13 0 R 15 0 R]>>"},
       {10, "<</Type/Annot/Subtype/Widget/Parent 11 0 R/Rect[100 200 250 272]/F 2>>"},
       {11, "<</FT/Sig/T(Erste)/Kids[10 0 R]/V 12 0 R>>"},
       {12, "<</Type/Sig/Name(Erika Muster)/Reason(Freigabe)/M(D:20240102030405Z)"
            "/Reference[<</Type/SigRef/TransformMethod/DocMDP/DigestMethod/SHA1/TransformParams<</P 1/V/1.2>>>>]>>"},
       {13, "<</Type/Annot/Subtype/Widget/FT/Sig/T(Zweite)/F 1/V<</Type/DocTimeStamp/SubFilter/ETSI.RFC3161>>>>"},
       {15, "<</Type/Annot/Subtype/Widget/FT/Sig/T(Dritte)>>"},
       {17, "<</Type/Annot/Subtype/Widget/FT/Tx/T(Text)>>"}});
  std::unique_ptr<TSignatureCollection> signatures = Scanned(*opened->Document);
  ASSERT_EQ(signatures->GetCount(), 3);
  EXPECT_TRUE(signatures->GetInitialized());

  const TSignatureItem& first = signatures->GetItem(0);
  // The ID is the object number of the widget, 10, and not that of the parent field 11 that holds
  // /FT, /T and /V.
  EXPECT_EQ(first.GetAnnotID(), 10);
  EXPECT_EQ(first.GetPageNumber(), 1);
  EXPECT_EQ(first.GetSignername(), u"Erika Muster") << "the parent's /V";
  EXPECT_EQ(first.GetSigningReason(), u"Freigabe");
  EXPECT_EQ(first.GetTitle(), u"Signature1") << "the widget has no /T";
  // /Rect[100 200 250 272] becomes an offset and a size: 250 - 100 is the width 150, 272 - 200 the
  // height 72.
  EXPECT_EQ(first.GetXOffset(), 100);
  EXPECT_EQ(first.GetYOffset(), 200);
  EXPECT_EQ(first.GetWidth(), 150);
  EXPECT_EQ(first.GetHeight(), 72);
  // /F 2 sets the hidden flag, while the invisible flag is /F 1, as on object 13.
  EXPECT_EQ(first.GetVisibility(), TSignatureVisibility::svPage) << "hidden is not invisible";
  // The type follows from the /DocMDP transform in /Reference, and /P 1 in its parameters is the
  // level that permits no changes.
  EXPECT_EQ(first.GetSignaturType(), TPdfSignaturType::stMDP);
  EXPECT_EQ(first.GetDocMdpAccessPermission(), TPdfDocMdpAccessPermission::docMdpApNoChanges);
  // Times are days since 1899-12-30: 2 January 2024 is day 45293, and 03:04:05 is 11045 of 86400
  // seconds, or 0.127836. The tolerance of 1e-6 days is under a tenth of a second.
  EXPECT_NEAR(first.GetSigningTimeUTC(), 45293.127835648, 1e-6);
  EXPECT_FALSE(first.GetIsNew());

  const TSignatureItem& onPageAndInForm = signatures->GetItem(1);
  EXPECT_EQ(onPageAndInForm.GetTitle(), u"Dritte");
  EXPECT_EQ(onPageAndInForm.GetPageNumber(), 1) << "listed twice, found once";
  // Object 15 has no /V, and a field without a value counts as empty.
  EXPECT_TRUE(onPageAndInForm.GetIsEmpty());

  const TSignatureItem& formOnly = signatures->GetItem(2);
  EXPECT_EQ(formOnly.GetTitle(), u"Zweite");
  // Page numbers start at 1, and -1 marks a field that no page lists.
  EXPECT_EQ(formOnly.GetPageNumber(), -1);
  EXPECT_EQ(formOnly.GetVisibility(), TSignatureVisibility::svInvisible);
  EXPECT_EQ(formOnly.GetSignaturType(), TPdfSignaturType::stDocTimeStamp);
  EXPECT_TRUE(signatures->HasDocMDPSignature());
  EXPECT_TRUE(signatures->HasDocTimeStampSignature());
  EXPECT_TRUE(signatures->HasEmptySignature());
  // Find goes by annotation ID, not by index, and hands back the list's own item, hence the
  // comparison of addresses. An unknown ID gives null.
  EXPECT_EQ(signatures->Find(13), &formOnly);
  EXPECT_EQ(signatures->Find(99), nullptr);

  // Items read from a file are closed to change: setting a value or deleting one throws. AddNewMDP
  // throws as well, since item 0 already carries a DocMDP reference.
  EXPECT_THROW(signatures->GetItem(0).SetSignername(u"x"), Exception) << "existing signatures stay";
  EXPECT_THROW(signatures->DeleteSignature(0), Exception);
  EXPECT_THROW(signatures->AddNewMDP(), Exception) << "one certification only";
  EXPECT_EQ(opened->Document->GetCatalog()->GetAcroForm()->LookupArray(u"Fields")->GetCount(), 3);
  // The list is freed before the form is counted again, so its destructor must leave the three
  // entries 11, 13 and 15 in /Fields.
  signatures.reset();
  EXPECT_EQ(opened->Document->GetCatalog()->GetAcroForm()->LookupArray(u"Fields")->GetCount(), 3)
      << "freeing the list keeps the form";
}

TEST(SignatureCollection, NewItemsNamesPositionsAndTypes) {
  // With no managers and no form there is nothing to scan, yet naming, references and types have
  // to work on the bare list.
  TSignatureCollection signatures(nullptr, nullptr, nullptr);
  // The lower-case title still keeps "Signature1" from being handed out, so the next generated
  // name is "Signature2".
  signatures.Add().SetTitle(u"signature1");
  // This reference is used again after a further item is added and one is deleted, so the list has
  // to keep its items at fixed addresses.
  TSignatureItem& second = signatures.AddNew(TSignatureHandlerType::shtX509, TSignatureHandlerSubtype::shsDetached);
  EXPECT_EQ(second.GetTitle(), u"Signature2");
  EXPECT_EQ(signatures.NewSignaturesCount(), 2);
  TSignatureItem& certification = signatures.AddNewMDP();
  // A new certification starts with two references: index 0 carries the DocMDP transform, index 1
  // the field lock with its include action.
  EXPECT_EQ(certification.GetSigRefList().GetCount(), 2);
  EXPECT_EQ(certification.GetSigRefList().GetItem(1).FAction, TPDFFieldMDPAction::faInclude);
  EXPECT_THROW(signatures.AddNewMDP(), Exception);
  EXPECT_THROW(second.GetDocMdpAccessPermission(), Exception) << "no DocMDP reference";
  // Changing the type rewrites the reference at index 0, here from DocMDP to the identity
  // transform.
  certification.SetSignaturType(TPdfSignaturType::stObject);
  EXPECT_EQ(certification.GetSigRefList().GetItem(0).FTransformMethod, TPdfTransformMethod::tmIdentity);
  // Index 2 is the certification. Being new, it may be deleted, unlike the items from a file in
  // the test above. The reference to it must not be used from here on.
  signatures.DeleteSignature(2);
  EXPECT_EQ(signatures.GetCount(), 2);

  second.AddText(u"eins  \n  zwei\n drei \n");
  second.SetFontName(u"Courier");
  EXPECT_EQ(second.GetFontName(), u"Courier");

  TPdfDocument document;
  document.NewDocument();
  document.NewPage(595, 842);
  // The position depends on the page size, so the item needs its page before
  // ComputeSignaturePosition is called.
  second.SetPage(document.GetPages()->GetPageAttributes(0));
  // The numbers fit a box of 150 by 72 with a margin of 29, measured from the lower-left corner of
  // a 595 by 842 page: 595 - 150 - 29 = 416 and 842 - 72 - 29 = 741. Centred, (595 - 150) / 2 is
  // 222.5, cut to 222. The user position gives 0, 0, as no offset was set.
  const std::pair<TSignaturePosition, std::pair<int32_t, int32_t>> cases[] = {
      {TSignaturePosition::spBottomRight, {416, 29}}, {TSignaturePosition::spTopLeft, {29, 741}},
      {TSignaturePosition::spCenter, {222, 385}},     {TSignaturePosition::spUserCoords, {0, 0}}};
  for (const auto& [position, expected] : cases) {
    second.SetSignaturePosition(position);
    // Starting at -1 shows that both values are written, even when the result is 0.
    int32_t x = -1, y = -1;
    second.ComputeSignaturePosition(x, y);
    EXPECT_EQ(std::make_pair(x, y), expected) << static_cast<int>(position);
  }

  EXPECT_EQ(NormalizeAngle(-90), 270);
  EXPECT_EQ(NormalizeAngle(450), 90);
  TRect turned{-1, -1, -1, -1};
  // A half turn on a 100 by 200 page mirrors both axes and swaps the edges: left is 100 - 60 = 40,
  // right 100 - 10 = 90, top 200 - 40 = 160 and bottom 200 - 20 = 180.
  RotateRect({10, 20, 60, 40}, 180, 100, 200, turned);
  EXPECT_EQ(std::vector<int32_t>({turned.Left, turned.Top, turned.Right, turned.Bottom}),
            std::vector<int32_t>({40, 160, 90, 180}));
  // The result still holds the values of the half turn, so an unchanged 40 shows that nothing was
  // written.
  RotateRect({10, 20, 60, 40}, 45, 100, 200, turned);
  EXPECT_EQ(turned.Left, 40) << "other angles leave the result";
}

TEST(SignatureCollection, ReferencePlaceholdersAreRecorded) {
  TSignatureCollection signatures(nullptr, nullptr, nullptr);
  TSignatureItem& item = signatures.Add();
  // The reference takes its owning item along, because saving depends on whether that item is new.
  TPdfDictSignatureRef reference(&item);
  reference.AddName(u"Type", u"SigRef");
  reference.AddName(u"DigestMethod", u"SHA1");
  auto location = std::make_unique<TPdfArray>();
  location->AddInteger(0);
  location->AddInteger(0);
  reference.Add(u"DigestLocation", std::move(location));
  // The digest is left empty on purpose: saving has to widen it to the length that /DigestMethod
  // calls for.
  reference.AddHexString(u"DigestValue", u"");
  TMemoryStream stream;
  // Two bytes ahead of the dictionary show that the recorded positions count from the start of the
  // stream, not from the start of the dictionary.
  stream.Write("xx", 2);
  TPdfSaveContext context;
  reference.SaveToStream(stream, context);
  const std::string& bytes = stream.Data();
  ASSERT_EQ(context.GetCount(), 1);
  const TPdfSignatureData& record = *context.GetItem(0);
  EXPECT_EQ(record.HashAlgorithm, TPdfHashAlgorithm::htSHA1);
  EXPECT_EQ(record.DigestType, TDigestType::dtDocMDP);
  // SHA-1 has 20 bytes, so 40 hex digits, and the two angle brackets make 42.
  EXPECT_EQ(record.DigestLength, 42u);
  // The 43rd character is the first one after the digest: it belongs to the ">>" that closes the
  // dictionary.
  EXPECT_EQ(bytes.substr(record.DigestPosition, 43), "<" + std::string(40, '0') + ">>") << "a zero SHA-1 digest";
  // The array is padded to 31 bytes, which leaves room for longer numbers in the same place
  // without moving the bytes behind it.
  EXPECT_EQ(bytes.substr(record.Byterangeposition, 31), "[0 0]" + std::string(26, ' '));
  EXPECT_EQ(bytes.substr(0, 4), "xx<<");
  EXPECT_EQ(bytes.substr(bytes.size() - 3), ">>\n");

  // The same dictionary is saved again with its item no longer new, and no placeholder is
  // recorded.
  item.SetIsNew(false);
  TMemoryStream plain;
  TPdfSaveContext other;
  reference.SaveToStream(plain, other);
  EXPECT_EQ(other.GetCount(), 0) << "an existing signature writes its dictionary as it is";
}

TEST(SignatureCollection, SignedVersionIsTheByteRange) {
  // The padding makes the file longer than the 1200 bytes that the range covers, so returning the
  // whole file would not pass.
  std::string padding(1300, ' ');
  std::unique_ptr<test::TOpenedDocument> opened = Document(
      {{3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Annots[10 0 R]>>"},
       {4, "<</Fields[10 0 R]>>"},
       {10, "<</Type/Annot/Subtype/Widget/FT/Sig/T(s)/V<</ByteRange[0 840 960 240]/Contents<00>>>/Pad(" + padding + ")>>"}});
  std::unique_ptr<TSignatureCollection> signatures = Scanned(*opened->Document);
  ASSERT_EQ(signatures->GetCount(), 1);
  TMemoryStream signedPart;
  EXPECT_TRUE(signatures->GetItem(0).SaveSignedVersion(signedPart));
  // The range names bytes 0 to 839 and 960 to 1199. The signed version runs to the end of the
  // second part, 960 + 240 = 1200, and includes the gap between them, where a signature's
  // /Contents belongs.
  EXPECT_EQ(signedPart.Data(), opened->Source->Data().substr(0, 1200));
}

// A visible certification written on a page reads back in qpdf, pdftotext and the scan.
TEST(SignatureCollection, WrittenFieldReadsBack) {
  const fs::path target = test::ScratchDir("signature_written") / "signed.pdf";
  {
    // The block ends the writing document before other programs and the second document read the
    // file.
    TPdfDocument document;
    document.NewDocument();
    document.NewPage(595, 842);
    TPdfObjectManager& manager = *document.GetPdfObjectManager();
    // The list gets no form, so this test builds the widget entry, /Annots and /AcroForm by hand.
    TSignatureCollection signatures(&manager, document.GetPdfFontManager(), nullptr);
    TSignatureItem& item = signatures.AddNewMDP();
    item.SetPage(document.GetPages()->GetPageAttributes(0));
    item.SetVisibility(TSignatureVisibility::svPage);
    item.SetSignaturePosition(TSignaturePosition::spBottomRight);
    item.SetSignername(u"Erika Mustermann");
    item.SetSigningReason(u"Freigabe");
    item.FSetBorder = true;
    // The manager takes over the new dictionary and returns a reference to it. Clones of that
    // reference go into /Annots and /Fields, so both lists name one and the same object.
    std::unique_ptr<TPdfReference> widget = manager.AddObjectRef(new TPdfDictionary());
    TPdfDictionary* annotation = AsDictionary(Resolved(widget.get()));
    // The catalog is passed along because a certification also needs an entry there: the /Perms
    // looked up at the end is not added by any line of this test.
    item.SaveToDictionary(*annotation, *document.GetCatalog());
    TPdfObjPageAttributes* page = document.GetPages()->GetPageAttributes(0);
    auto annots = std::make_unique<TPdfArray>();
    annots->Add(widget->Clone());
    page->Add(u"Annots", std::move(annots));
    page->SetModified(true);
    auto form = std::make_unique<TPdfDictionary>();
    auto fields = std::make_unique<TPdfArray>();
    fields->Add(widget->Clone());
    form->Add(u"Fields", std::move(fields));
    // 3 is the sum of 1, signatures exist, and 2, append only.
    form->AddInteger(u"SigFlags", 3);
    document.GetCatalog()->Add(u"AcroForm", manager.AddObjectRef(form.release()));
    document.GetCatalog()->SetModified(true);
    document.SaveToFile(UTF8ToString(target.string()), {});
  }
  // The checks by outside programs run if the program starts. The scan at the end runs in any
  // case.
  if (test::RunProgram({"qpdf", "--version"}).ExitCode == 0) {
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", target.string()}, true).ExitCode, 0);
    const std::string json = test::RunProgram({"qpdf", "--json", "--json-key=acroform", target.string()}).Output;
    EXPECT_NE(json.find("\"fieldtype\": \"/Sig\""), std::string::npos) << json;
  }
  if (test::RunProgram({"pdftotext", "-v"}, true).ExitCode == 0) {
    const std::string text = test::RunProgram({"pdftotext", target.string(), "-"}).Output;
    EXPECT_NE(text.find("Digital unterschrieben von"), std::string::npos) << text;
    EXPECT_NE(text.find("Grund: Freigabe"), std::string::npos) << text;
  }
  TPdfDocument reread;
  ASSERT_TRUE(reread.OpenDocument(UTF8ToString(target.string()), true));
  std::unique_ptr<TSignatureCollection> signatures = Scanned(reread);
  ASSERT_EQ(signatures->GetCount(), 1);
  const TSignatureItem& item = signatures->GetItem(0);
  EXPECT_EQ(item.GetSignername(), u"Erika Mustermann");
  EXPECT_EQ(item.GetSignaturType(), TPdfSignaturType::stMDP);
  // 416 and 29 are the bottom right position for a page of this size, the same pair as in the
  // table of positions above.
  EXPECT_EQ(item.GetXOffset(), 416);
  EXPECT_EQ(item.GetYOffset(), 29);
  EXPECT_NE(reread.GetCatalog()->LookupDictionary(u"Perms"), nullptr);
}

// The document's own list: a new field added to it is written by the save, once, and the saved file
// lists it again.
TEST(SignatureCollection, DocumentWritesItsNewFields) {
  const fs::path dir = test::ScratchDir("signature_document");
  TPdfDocument document;
  document.NewDocument();
  for (int i = 0; i < 3; ++i) document.NewPage(300, 300);
  // The list belongs to the document. A document without signatures gives an empty list, not null.
  TSignatureCollection* signatures = document.GetSignatures();
  ASSERT_NE(signatures, nullptr);
  EXPECT_EQ(signatures->GetCount(), 0);
  TSignatureItem& visible = signatures->AddNew(TSignatureHandlerType::shtX509, TSignatureHandlerSubtype::shsDetached);
  // With three pages the last page is number 3, which the reread file has to show.
  visible.SetVisibility(TSignatureVisibility::svLastPage);
  visible.SetSignername(u"Erika");
  // This field keeps its defaults: it is invisible and its signer reads "Nicht zugewiesen".
  signatures->AddNew(TSignatureHandlerType::shtX509, TSignatureHandlerSubtype::shsDetached);
  document.SaveToFile(UTF8ToString((dir / "first.pdf").string()), {});
  // The second save of the same document is the one examined. If the first save left the fields
  // marked as unwritten, four would be found instead of two.
  document.SaveToFile(UTF8ToString((dir / "second.pdf").string()), {});
  TPdfDocument saved;
  ASSERT_TRUE(saved.OpenDocument(UTF8ToString((dir / "second.pdf").string()), true));
  TSignatureCollection* found = saved.GetSignatures();
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(found->GetCount(), 2) << "written once";
  EXPECT_EQ(found->GetItem(0).GetPageNumber(), 3);
  EXPECT_EQ(found->GetItem(0).GetSignername(), u"Erika");
  EXPECT_EQ(found->GetItem(1).GetPageNumber(), -1) << "invisible: in the form only";
  EXPECT_EQ(found->GetItem(1).GetSignername(), u"Nicht zugewiesen");
}

// The normalised box of the first annotation of the first page, and the page's height.
std::pair<TPdfRect, double> WidgetBox(const fs::path& AFile) {
  TPdfDocument document;
  TPdfRect box{}, page{};
  // A file that does not open gives an empty box and height 0, which then fails the callers'
  // comparisons.
  if (!document.OpenDocument(UTF8ToString(AFile.string()), true)) return {box, 0};
  TPdfObjPageAttributes* attributes = document.GetPages()->GetPageAttributes(0);
  attributes->LookupRect(u"MediaBox", page);
  TPdfArray* annots = attributes->LookupArray(u"Annots");
  if (TPdfDictionary* widget = annots ? AsDictionary(annots->GetResolvedItem(0)) : nullptr) widget->LookupRect(u"Rect", box);
  // /Rect may name any two opposite corners. Sorted, Top is the larger y, since y grows upwards in
  // page space.
  return {TPdfRect{std::min(box.Left, box.Right), std::max(box.Top, box.Bottom), std::max(box.Left, box.Right),
                   std::min(box.Top, box.Bottom)},
          std::abs(page.Top - page.Bottom)};
}

// The pixel of pdftoppm at 72 dpi at a point of the displayed page, from a one-pixel PPM.
std::array<int, 3> PopplerPixel(const fs::path& AFile, int AX, int AY) {
  // At 72 dpi one pixel is one point, so page coordinates serve as pixel coordinates. With no
  // output name, pdftoppm writes the image to standard output.
  const std::string ppm = test::RunProgram({"pdftoppm", "-r", "72", "-x", std::to_string(AX), "-y", std::to_string(AY),
                                            "-W", "1", "-H", "1", AFile.string()}).Output;
  if (ppm.size() < 3) return {-1, -1, -1};
  // The header comes first, so the last three bytes are red, green and blue of the single pixel.
  const std::string_view pixel = std::string_view(ppm).substr(ppm.size() - 3);
  // char may be signed, and 255 would then turn into -1, the value that stands for a failed run.
  return {static_cast<unsigned char>(pixel[0]), static_cast<unsigned char>(pixel[1]),
          static_cast<unsigned char>(pixel[2])};
}

// A certification with signer, reason, image, border and background saved into a corpus file
// without a form: qpdf finds the field, its lock and the catalog's permissions; poppler reads its
// text inside the box and paints its background.
TEST(SignatureCollection, NewCertificationInACorpusFile) {
  const fs::path source = test::CorpusDir() / "py-pdf-sample-files" / "001-trivial_minimal-document.pdf";
  if (!fs::exists(source)) GTEST_SKIP() << "corpus file absent";
  if (test::RunProgram({"pdftoppm", "-v"}, true).ExitCode < 0) GTEST_SKIP() << "poppler absent";
  const fs::path target = test::ScratchDir("signature_corpus") / "certified.pdf";
  {
    TPdfDocument document;
    ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string()), true));
    // The source must have no form, so that the save has to create one.
    ASSERT_EQ(document.GetCatalog()->GetAcroForm(), nullptr);
    TSignatureItem& item = document.GetSignatures()->AddNewMDP();
    item.SetVisibility(TSignatureVisibility::svPage);
    item.SetPageNumber(1);
    item.SetXOffset(100);
    item.SetYOffset(100);
    item.SetWidth(240);
    item.SetHeight(80);
    item.SetSignername(u"Erika Mustermann");
    item.SetSigningReason(u"Freigabe");
    item.SetBackgroundColor(0x00C0E0FF);  // red 255, green 224, blue 192
    item.SetGraphicAlignLeft(false);
    item.FSetBorder = true;
    TPdfImageData image;
    image.SetWidth(2);
    image.SetHeight(2);
    image.SetImageFilter(TStreamFilter::sfFlate);
    // Two by two pixels with three bytes each make 12 bytes. They are compressed because the image
    // is declared as Flate.
    const std::string samples(12, '\x40');
    ZCompress(samples.data(), samples.size(), *image.GetImageData(), 9);
    item.AddImage(image);
    document.SaveToFile(UTF8ToString(target.string()), {});
  }
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", target.string()}, true).ExitCode, 0);
  EXPECT_NE(test::RunProgram({"pdfinfo", target.string()}).Output.find("Form:            AcroForm"), std::string::npos);

  // In this JSON version "qpdf" is an array of two: general data first, then the map of objects,
  // keyed like "obj:12 0 R".
  const nlohmann::json qpdf =
      nlohmann::json::parse(test::RunProgram({"qpdf", "--json=2", "--json-key=qpdf", target.string()}).Output)["qpdf"][1];
  // Follows a reference: the string "12 0 R" leads to the "value" of the entry "obj:12 0 R". A
  // direct value comes back as it is, and an object that is absent gives null.
  const auto object = [&](const nlohmann::json& AValue) -> nlohmann::json {
    if (!AValue.is_string() || AValue.get<std::string>().find(" R") == std::string::npos) return AValue;
    return qpdf.value("obj:" + AValue.get<std::string>(), nlohmann::json::object()).value("value", nlohmann::json());
  };
  nlohmann::json widget, catalog;
  for (const auto& [key, entry] : qpdf.items()) {
    // Streams have no "value" member, so they come out as null and are skipped.
    const nlohmann::json& value = entry.value("value", nlohmann::json());
    if (!value.is_object()) continue;
    if (value.value("/FT", "") == "/Sig") widget = value;
    if (value.value("/Type", "") == "/Catalog") catalog = value;
  }
  ASSERT_TRUE(widget.is_object());
  // qpdf writes text strings with the prefix "u:".
  EXPECT_EQ(widget.value("/T", ""), "u:Signature1");
  // 132 is 4, print, plus 128, locked.
  EXPECT_EQ(widget.value("/F", 0), 132);
  const nlohmann::json signature = object(widget["/V"]);
  ASSERT_TRUE(signature.is_object() && signature["/Reference"].is_array());
  EXPECT_EQ(object(signature["/Reference"][0]).value("/TransformMethod", ""), "/DocMDP");
  const nlohmann::json lock = object(widget["/Lock"]);
  EXPECT_EQ(lock.value("/Type", ""), "/SigFieldLock");
  EXPECT_EQ(lock.value("/Action", ""), "/Include");
  // The lock covers the signature's own field and no other.
  EXPECT_EQ(lock["/Fields"], nlohmann::json::array({"u:Signature1"}));
  // Both sides are compared unresolved, so /Perms has to name the same object as the widget's /V.
  EXPECT_EQ(object(catalog["/Perms"]).value("/DocMDP", nlohmann::json()), widget["/V"]);

  const auto [box, pageHeight] = WidgetBox(target);
  // pdftotext measures from the top of the page, while the box counts from the bottom. With a page
  // 842 high and a box top at 180, the search starts at 662.
  const int left = static_cast<int>(box.Left), top = static_cast<int>(pageHeight - box.Top);
  const std::string text =
      test::RunProgram({"pdftotext", "-x", std::to_string(left), "-y", std::to_string(top), "-W",
                        std::to_string(static_cast<int>(box.Right - box.Left)), "-H",
                        std::to_string(static_cast<int>(box.Top - box.Bottom)), target.string(), "-"})
          .Output;
  EXPECT_NE(text.find("Digital unterschrieben von"), std::string::npos) << text;
  EXPECT_NE(text.find("Erika Mustermann"), std::string::npos) << text;
  // Two pixels in from the lower-left corner lies past the border line, on the plain background.
  const std::array<int, 3> pixel = PopplerPixel(target, static_cast<int>(box.Left) + 2,
                                                static_cast<int>(pageHeight - box.Bottom) - 2);
  const std::array<int, 3> background{255, 224, 192};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], background[c], 2) << "channel " << c;
}

// On turned pages the widget lies where it was placed on the page as shown, and the words of its
// appearance lie inside its box.
TEST(SignatureCollection, AppearanceStaysInsideTheBoxOnTurnedPages) {
  if (test::RunProgram({"pdftotext", "-v"}, true).ExitCode < 0) GTEST_SKIP() << "pdftotext absent";
  const fs::path dir = test::ScratchDir("signature_turned");
  constexpr double kWidth = 300, kHeight = 400;
  for (int rotate : {0, 90, 180, 270}) {
    SCOPED_TRACE(rotate);
    const fs::path target = dir / ("turned" + std::to_string(rotate) + ".pdf");
    {
      TPdfDocument document;
      document.NewDocument();
      document.NewPage(kWidth, kHeight);
      if (rotate) document.GetPages()->GetPageAttributes(0)->AddInteger(u"Rotate", rotate);
      TSignatureItem& item = document.GetSignatures()->AddNewMDP();
      item.SetVisibility(TSignatureVisibility::svPage);
      item.SetPageNumber(1);
      // The offset counts from the lower-left corner of the page as shown, so x runs from 40 to
      // 220 and y from 60 to 130 at each rotation.
      item.SetXOffset(40);
      item.SetYOffset(60);
      item.SetWidth(180);
      item.SetHeight(70);
      item.SetSignername(u"Erika Mustermann");
      document.SaveToFile(UTF8ToString(target.string()), {});
    }
    const TPdfRect box = WidgetBox(target).first;
    // The box's corners on the shown page, whose origin is its upper-left corner.
    const auto shown = [&](double AX, double AY) -> std::pair<double, double> {
      // /Rect is in the coordinates of the unturned page, and /Rotate turns clockwise. At 90 the
      // origin moves to the upper-left corner, so x and y swap: a box from 170 to 240 in x and 40
      // to 220 in y shows at 40 to 220 across and 170 to 240 down.
      switch (rotate) {
        case 0: return {AX, kHeight - AY};
        case 90: return {AY, AX};
        case 180: return {kWidth - AX, AY};
        default: return {kHeight - AY, kWidth - AX};
      }
    };
    const auto [x1, y1] = shown(box.Left, box.Bottom);
    const auto [x2, y2] = shown(box.Right, box.Top);
    // A turn changes which corner is the upper-left one, so the edges are sorted again.
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2), minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // A quarter turn swaps the sides, so the shown height is then 300 instead of 400.
    const double shownHeight = rotate == 90 || rotate == 270 ? kWidth : kHeight;
    EXPECT_NEAR(minX, 40, 1) << "placed where asked on the page as shown";
    EXPECT_NEAR(maxX, 220, 1);
    EXPECT_NEAR(maxY, shownHeight - 60, 1);
    EXPECT_NEAR(minY, shownHeight - 130, 1);
    const std::string html = test::RunProgram({"pdftotext", "-bbox", target.string(), "-"}).Output;
    // The pattern contains a bracket followed by a quote, which would end a plain raw string,
    // hence the delimiter "re".
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    int words = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it, ++words) {
      const double wx1 = std::stod((*it)[1]), wy1 = std::stod((*it)[2]), wx2 = std::stod((*it)[3]), wy2 = std::stod((*it)[4]);
      EXPECT_TRUE(wx1 >= minX - 1 && wx2 <= maxX + 1 && wy1 >= minY - 1 && wy2 <= maxY + 1)
          << (*it)[5] << " at " << wx1 << "," << wy1 << "-" << wx2 << "," << wy2 << " outside " << minX << "," << minY
          << "-" << maxX << "," << maxY;
    }
    // Without this the loop would also pass when no word was found. The fixed text "Digital
    // unterschrieben von" alone has three.
    EXPECT_GT(words, 2) << html;
  }
}

}  // namespace
}  // namespace vl
