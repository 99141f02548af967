// The e-book model and its EPUB filer: resources, pages, the table of contents, the package's
// entries and reading a written book back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "export/html/ebook/EBookDocument.h"
#include "export/html/ebook/EPubFiler.h"
#include "export/pipeline/TextPdfs.h"
#include "platform/KV_Classes.h"
#include "word/ZIPPackage.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Tests an e-book document on small files in a scratch directory and checks what it stores,
// refuses, writes and reads back. Pages and images enter the document as paths, so the fixture
// writes a file before it adds the resource. Resources get the identifiers id_1, id_2 and so on in
// the order they are added, pages included, and expectations such as id_3 for a cover depend on
// that order. A saved book is then examined as raw bytes, through the ZIP reader or through a
// second document, while single package parts are taken as text straight from the filer.
struct BookFixture {
  explicit BookFixture(const std::string& AName) : Dir(test::ScratchDir("ebook_" + AName)) {}

  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before its path is handed out. Binary mode keeps the bytes as given.
  UnicodeString File(const std::string& AName, const std::string& AContent = "<html/>") {
    std::ofstream(Dir / AName, std::ios::binary) << AContent;
    return UTF8ToString((Dir / AName).string());
  }
  // A book of the pages, each a page file of its own.
  void AddPages(int32_t ACount) {
    // File names, page numbers and titles count from 1, while GetPage counts from 0: GetPage(0) is
    // p1.xhtml with the title "Seite 1".
    for (int32_t i = 1; i <= ACount; ++i)
      Book.FPages.AddXHTMLFromFile(File("p" + std::to_string(i) + ".xhtml"), i, u"Seite " + IntToStr(i));
  }

  fs::path Dir;
  TEBookDocument Book;
};

TEST(EBookDocument, ResourcesAndPages) {
  BookFixture book("resources");
  const UnicodeString image = book.File("a.png", "png");
  TEBookResource& first = book.Book.FResources.AddResourceFromFile(image, u"Images");
  // The addresses are compared: the same file in a folder differing only in case must give back
  // the existing resource, not an equal copy.
  EXPECT_EQ(&book.Book.FResources.AddResourceFromFile(image, u"images"), &first);
  EXPECT_EQ(first.FID, u"id_1");
  // Another folder makes a second resource of the same file. Its number is id_2, so the repeated
  // call before it used none up.
  EXPECT_EQ(book.Book.FResources.AddResourceFromFile(image, u"Other").FID, u"id_2");
  EXPECT_EQ(first.GetMimeType(), u"image/png");
  book.AddPages(3);
  // With three pages the indexes run from 0 to 2. The message gives the index asked for, then the
  // page count.
  try {
    book.Book.FPages.GetPage(5);
    FAIL() << "no error";
  } catch (const EEBookException& error) {
    EXPECT_STREQ(error.what(), "Ungültige EBook-Seite (5; 3)");
  }
  EXPECT_THROW(book.Book.FResources.AddResourceFromFile(UTF8ToString((book.Dir / "none.png").string()), u""),
               EEBookException);
  // FindPage goes by the page number given when the page was added, not by the index that GetPage
  // takes.
  EXPECT_EQ(book.Book.FPages.FindPage(2)->FTitle, u"Seite 2");
}

TEST(EBookDocument, FilerByExtension) {
  BookFixture book("filer");
  book.AddPages(1);
  const UnicodeString zip = UTF8ToString((book.Dir / "a.zip").string());
  try {
    book.Book.SaveToFile(zip);
    FAIL() << "no error";
  } catch (const EEBookException& error) {
    EXPECT_STREQ(error.what(), "Unbekannte EBook-Dateierweiterung (.zip)");
  }
  // The part file of the save step is written; the target's name titles the book.
  const UnicodeString part = UTF8ToString((book.Dir / ".a.EPUB.part").string());
  // The first path is the file written, the second supplies the extension and the title. Judged by
  // its own name the part file would end in ".part", which names no book format. The capitals show
  // that the extension's case does not matter.
  book.Book.SaveToFile(part, UTF8ToString((book.Dir / "a.EPUB").string()));
  EXPECT_EQ(book.Book.FMetaData.Title, u"a.EPUB");
  // No entry was added by the test, so the save itself puts one into the empty table of contents.
  ASSERT_EQ(book.Book.FTableOfContents.Count(), 1);
  EXPECT_EQ(book.Book.FTableOfContents.GetChild(0).FCaption, u"Start");
  EXPECT_TRUE(fs::exists(book.Dir / ".a.EPUB.part"));
}

TEST(EBookDocument, PackageEntriesAndNavPoints) {
  BookFixture book("package");
  book.AddPages(2);
  book.Book.FFixedLayout = true;
  book.Book.FMetaData.Publisher = u"A & <B>";
  TEBookTOCNode& entry = book.Book.FTableOfContents.AddChild();
  entry.FCaption = u"One";
  entry.FDestination = book.Book.FPages.GetPage(0).FResource;
  TEBookTOCNode& child = entry.AddChild();
  child.FCaption = u"One.1";
  // The child leads to the same page as its parent, so it shares play order 1 but still gets an id
  // of its own.
  child.FDestination = book.Book.FPages.GetPage(0).FResource;
  TEBookTOCNode& second = book.Book.FTableOfContents.AddChild();
  second.FCaption = u"Two";
  second.FDestination = book.Book.FPages.GetPage(1).FResource;
  const std::string ncx = TEPubFiler(book.Book).NCXPart();
  size_t at = 0;
  // Each search starts where the last match was found, so the order is checked too: parent, child,
  // then the second entry. Play order advances with the destination, giving 1, 1, 2.
  for (const char* point : {"id=\"navPoint-1\" playOrder=\"1\"", "id=\"navPoint-2\" playOrder=\"1\"",
                            "id=\"navPoint-3\" playOrder=\"2\""}) {
    at = ncx.find(point, at);
    EXPECT_NE(at, std::string::npos) << point << ncx;
  }
  EXPECT_NE(TEPubFiler(book.Book).ContentPart().find("<dc:publisher>A &amp; &lt;B&gt;</dc:publisher>"),
            std::string::npos);

  const UnicodeString file = UTF8ToString((book.Dir / "a.epub").string());
  book.Book.SaveToFile(file);
  const std::string bytes = test::ReadFileBytes(book.Dir / "a.epub");
  // The first local header: stored (method 0), name "mimetype", then exactly the media type.
  ASSERT_GT(bytes.size(), 58u);
  // A local header has 30 fixed bytes with the method at offset 8. The 8 letters of the name
  // follow, so without an extra field the content runs from 38 to 58. The explicit length 2 is
  // needed because a plain literal would end at its first zero byte.
  EXPECT_EQ(bytes.substr(8, 2), std::string("\0\0", 2));
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  EXPECT_EQ(bytes.substr(38, 20), "application/epub+zip");
  TZIPPackage package;
  package.LoadFromFile(file);
  EXPECT_EQ(package.GetName(0), u"mimetype");
  EXPECT_EQ(package.GetSize(0), 20u);
  EXPECT_EQ(package.GetName(2), u"META-INF/com.apple.ibooks.display-options.xml");
  EXPECT_GE(package.Find(u"OEBPS/p2.xhtml"), 0);
}

TEST(EBookDocument, ReadsBackWhatItWrote) {
  BookFixture book("readback");
  book.AddPages(2);
  // Added after the two pages, the image becomes id_3, the identifier used as cover name below.
  book.Book.FResources.AddResourceFromFile(book.File("c.jpg", "jpg"), u"Images");
  book.Book.FMetaData.Title = u"Über";
  book.Book.FMetaData.CoverName = u"id_3";
  const UnicodeString file = UTF8ToString((book.Dir / "a.epub").string());
  book.Book.SaveToFile(file);
  TEBookDocument read;
  read.LoadFromFile(file);
  EXPECT_EQ(read.FMetaData.Title, u"Über");
  // The test sets no identifier, so the comparison is with what the saved document holds, not with
  // a literal.
  EXPECT_EQ(read.FMetaData.Identifier, book.Book.FMetaData.Identifier);
  EXPECT_EQ(read.FMetaData.CoverName, u"id_3");
  // The manifest's NCX item comes first.
  ASSERT_EQ(read.FResources.Count(), 4);
  EXPECT_EQ(read.FResources.GetResource(0).FID, u"ncx");
  EXPECT_EQ(read.FResources.GetResource(3).FFolder, u"Images");
  EXPECT_EQ(read.FResources.GetResource(3).GetMimeType(), u"image/jpeg");
  ASSERT_EQ(read.FPages.Count(), 2);
  // The second page must lead back to the resource that p2.xhtml had when written.
  EXPECT_EQ(read.FPages.GetPage(1).FResource->FID, u"id_2");
}

TEST(EBookDocument, MissingResourceEndsTheSave) {
  BookFixture book("missing");
  book.AddPages(2);
  // The file was there when the page was added, which adding requires, so the error can come only
  // from the save.
  fs::remove(book.Dir / "p2.xhtml");
  try {
    book.Book.SaveToFile(UTF8ToString((book.Dir / "a.epub").string()));
    FAIL() << "no error";
  } catch (const EEBookException& error) {
    EXPECT_EQ(std::string(error.what()), "EPUB-Resource nicht gefunden: \"" + (book.Dir / "p2.xhtml").string() + "\"");
  }
}

TEST(EBookDocument, HostileEntriesStayInTheFolder) {
  BookFixture book("hostile");
  const fs::path epub = book.Dir / "bad.epub";
  // Python's zipfile stores names such as "../x" and "/etc/x" as given. The package has a spine
  // without items, so the book has no pages.
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
      "z.writestr('META-INF/container.xml', '<container><rootfiles><rootfile full-path=\"content.opf\"/>"
      "</rootfiles></container>')\n"
      "z.writestr('content.opf', '<package><spine toc=\"ncx\"/></package>')\n"
      "z.writestr(zipfile.ZipInfo('../x'), 'outside')\n"
      "z.writestr(zipfile.ZipInfo('/etc/x'), 'outside')\n"
      "z.close()\n";
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c", script, epub.string()}, true).ExitCode, 0);
  TEBookDocument read;
  // Such entries must not end the loading: any exception fails the test, and the ordinary
  // content.opf must still be unpacked.
  try {
    read.LoadFromFile(UTF8ToString(epub.string()));
  } catch (const std::exception& error) {
    FAIL() << error.what();
  }
  const fs::path temp = StringToUTF8(read.GetTempPath());
  EXPECT_TRUE(fs::exists(temp / "content.opf"));
  EXPECT_FALSE(fs::exists(temp.parent_path().parent_path() / "x"));
  EXPECT_FALSE(fs::exists("/etc/x"));
  EXPECT_EQ(read.FPages.Count(), 0);
}

}  // namespace
}  // namespace vl
