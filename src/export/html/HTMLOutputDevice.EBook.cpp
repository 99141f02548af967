// The e-book standard of the HTML device: the pages, images, fonts and a cover are written into a
// private folder of the export and handed to the e-book model, which the EPUB filer saves.
#include <cmath>

#include "HTMLFiles.h"
#include "HTMLOutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "ebook/EBookDocument.h"
#include "export/pipeline/PageImageSource.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.DictInfo.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Outline.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/TranslateFmtStr.h"
#include "raster/Bitmap32ImageConv.h"

namespace vl {

// Collects one book in FEBookDocument while the export's files go to a temporary folder.
// BeginEBookDocument makes that folder and points FHTMLOutputDir at it, AddEBookPage and
// AddEBookResource register finished files, EndEBookDocument adds metadata and contents, and
// SaveEBook saves the book and drops the folder. The pages have to be added before
// EndEBookDocument, because the contents link to the resources of pages already registered.
void THTMLOutputDevice::ClearEBook() {
  FEBookDocument->Clear(true);
  if (!FEBookFolder.empty()) RemoveFolderTree(FEBookFolder);
  FEBookFolder.clear();
}

void THTMLOutputDevice::BeginEBookDocument() {
  FCoverWritten = false;
  if (!IsEBook()) return;
  // Drops what an earlier export left behind if it never reached SaveEBook.
  ClearEBook();
  FEBookDocument->FFixedLayout = FLayout == THTMLLayout::hlFixed;
  FEBookFolder = MakePrivateTempFolder("EBook.");
  if (FEBookFolder.empty()) throw EEBookException(TranslateText(u"Verzeichnis konnte nicht erzeugt werden: EBook"));
  // The cover and the Images folder are built from this path, so it has to be set before the first
  // file is written.
  FHTMLOutputDir = FEBookFolder;
}

void THTMLOutputDevice::AddEBookResource(const UnicodeString& AFile, const UnicodeString& AFolder) {
  FEBookDocument->FResources.AddResourceFromFile(AFile, AFolder);
}

// Uses the current FPage and FPageIndex. A cover that cannot be drawn, encoded or committed leaves
// CoverName unset here, and the export goes on without one.
void THTMLOutputDevice::WriteCover() {
  const TPdfRect& box = FPage->GetDimRect();
  const double width = std::nearbyint((box.Right - box.Left) * FScale);
  const double height = std::nearbyint((box.Bottom - box.Top) * FScale);
  TPageImageSource* source = PageImageSource();
  // The product is formed in double, so a huge page cannot overflow an integer before it is
  // compared with the bound.
  if (!source || !FDocument || width < 1 || height < 1 || width * height > static_cast<double>(kMaxPageBitmapPixels)) {
    if (FProgress) FProgress->RaiseErrorEvent(u"Bild konnte nicht abgespeichert werden.");
    return;
  }
  TBitmap32 bitmap;
  bitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  if (!source->RenderPage(*FDocument, FPageIndex, bitmap, 72)) return;
  const UnicodeString cover = FHTMLOutputDir + FFilename + u"_Cover.jpg";
  TBitmap32ImageConv converter;
  converter.FConvConfig.ImageFormat = TImageFormat::ifJpeg;
  TReplacingFile file(cover);
  if (!converter.SaveToStream(bitmap, file.Stream()) || !file.Commit()) return;
  FEBookDocument->FMetaData.CoverName = FEBookDocument->FResources.AddResourceFromFile(cover, {}).FID;
}

void THTMLOutputDevice::AddEBookPage(const UnicodeString& APageFile, int32_t APageNo) {
  // The flag is set before the attempt, so a cover that fails on the first page is not tried again
  // from a later one.
  if (!FCoverWritten) {
    FCoverWritten = true;
    WriteCover();
  }
  FEBookDocument->FPages.AddXHTMLFromFile(APageFile, APageNo, TranslateFormat(u"Seite %d", {APageNo}));
}

void THTMLOutputDevice::EndEBookDocument() {
  TEBookMetadata& meta = FEBookDocument->FMetaData;
  // Without an info dictionary these four fields keep the values they had.
  if (TPdfDictInfo* info = FDocument ? FDocument->GetDocumentInfo() : nullptr) {
    meta.Title = info->GetTitle();
    meta.Creator = info->GetAuthor();
    meta.Subject = info->GetSubject();
    meta.Description = info->GetKeywords();
  }
  // A reader hyphenates and reads aloud in the book's language: the document's own, where it names one.
  if (TPdfCatalog* catalog = FDocument ? FDocument->GetCatalog() : nullptr)
    if (const UnicodeString language = Trim(catalog->GetLanguage()); !language.empty()) meta.Language = language;
  BuildEBookTableOfContents();
}

namespace {

// The entries with a caption whose page is in the book, nested as the navigation tree is; an entry
// left out takes its children with it.
void AddEBookTOCNodes(const THTMLOutlineNode& ANode, const TEBookPages& APages, TEBookTOCNode& toc) {
  for (int32_t i = 0; i < ANode.Count(); ++i) {
    const THTMLOutlineNode& child = ANode.GetChildNode(i);
    if (child.Caption.empty() || child.PageNo <= 0) continue;
    TEBookPage* page = APages.FindPage(child.PageNo);
    // With pages 1 to 5 in the book, an entry for page 7 ends here.
    if (!page || !page->FResource) continue;
    TEBookTOCNode& entry = toc.AddChild();
    // Trims blanks at both ends: "  Intro " gives first 2 and last 6, so 5 characters are kept. A
    // caption of blanks alone gives npos, which must not reach substr as a start position.
    const size_t first = child.Caption.find_first_not_of(u' ');
    entry.FCaption = first == UnicodeString::npos
                         ? UnicodeString()
                         : child.Caption.substr(first, child.Caption.find_last_not_of(u' ') - first + 1);
    entry.FDestination = page->FResource;
    AddEBookTOCNodes(child, APages, entry);
  }
}

}  // namespace

void THTMLOutputDevice::BuildEBookTableOfContents() {
  TEBookDocument& book = *FEBookDocument;
  book.FTableOfContents.Clear();
  // The omNone case reads page 0 and relies on this check.
  if (book.FPages.Count() == 0) return;
  switch (FOutlineMode) {
    case THtmlOutlineMode::omPDF: AddEBookTOCNodes(FOutlineRoot, book.FPages, book.FTableOfContents); break;
    case THtmlOutlineMode::omSimple:
      for (int32_t i = 0; i < book.FPages.Count(); ++i) {
        TEBookTOCNode& entry = book.FTableOfContents.AddChild();
        entry.FCaption = book.FPages.GetPage(i).FTitle;
        entry.FDestination = book.FPages.GetPage(i).FResource;
      }
      break;
    case THtmlOutlineMode::omNone: {
      TEBookTOCNode& entry = book.FTableOfContents.AddChild();
      entry.FCaption = u"Start..";
      entry.FDestination = book.FPages.GetPage(0).FResource;
      break;
    }
    case THtmlOutlineMode::omThumbs: break;
  }
}

// The folder is removed whether saving succeeds or throws, and the caller still gets the original
// exception. Another save needs the book built anew from BeginEBookDocument.
void THTMLOutputDevice::SaveEBook(const UnicodeString& AFilename, const UnicodeString& ATargetName) {
  try {
    FEBookDocument->SaveToFile(AFilename, ATargetName);
  } catch (...) {
    ClearEBook();
    throw;
  }
  ClearEBook();
}

}  // namespace vl
