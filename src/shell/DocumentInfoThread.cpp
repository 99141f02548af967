/*
 * Finds page counts by file kind and carries them back to the list. The constructor copies the
 * names into records, Execute passes them one by one to FetchDocumentInfo on the worker, and the
 * end callback receives the records, which MergeDocumentInfo can then fit to the list by name. No
 * lock guards the records, so other threads must leave them alone until the callback runs.
 */
#include "DocumentInfoThread.h"

#include "DocumentCollection.h"
#include "MSDocProperties.h"
#include "pdf/core/PDF.Document.h"
#include "platform/KV_SysUtils.h"
#include "platform/SecurityBookmark.h"

namespace vl {

namespace {

constexpr std::u16string_view kImageExtensions =
    u".bmp;.png;.gif;.tiff;.tif;.jpg;.jpeg;.jpe;.jfif;.jif;.jpeg;.jp2;.j2k;.jb2;.psd;.pdd;.svg;.pgm;.pbm;.ppm;.xpm;.pcx;"
    u".tga;.targa;.ico;.icns";
// Office documents, counted by their stored properties.
constexpr std::u16string_view kOfficeExtensions =
    u";.doc;.dot;.docx;.docm;.dotx;.dotm;.xls;.xlsx;.xlsm;.xlsb;.xltx;.xltm;.ppt;.pps;.pptx;.pptm;.potx;.potm;.ppsx;"
    u".ppsm;.xml;";

int32_t PdfPageCount(const UnicodeString& AFileName, UnicodeString& AWarnings) {
  TPdfDocument document;
  if (!document.OpenDocument(AFileName, true)) {
    AWarnings = document.GetLastError();
    return -1;
  }
  return document.GetPageCount();
}

// The extension with its dot in lower case: "/in/Scan.PDF" gives ".pdf". A dot before the last
// slash belongs to a folder, so "/a.b/readme" gives an empty text.
UnicodeString LowerExtension(const UnicodeString& AFileName) {
  const size_t dot = AFileName.rfind(u'.');
  const size_t slash = AFileName.rfind(u'/');
  if (dot == UnicodeString::npos || (slash != UnicodeString::npos && dot < slash)) return {};
  return LowerCase(std::u16string_view(AFileName).substr(dot));
}

}  // namespace

bool IsImageFileName(const UnicodeString& AFileName) {
  const UnicodeString extension = LowerExtension(AFileName);
  return !extension.empty() && kImageExtensions.find(extension) != std::u16string_view::npos;
}

TDocumentInfoThread::TDocumentInfoThread(const std::vector<UnicodeString>& AFileNames, TOnTerminate AOnTerminate)
    : FOnTerminate(std::move(AOnTerminate)) {
  for (const UnicodeString& name : AFileNames) {
    TInfoThreadDocument document;
    document.FDocumentfilename = name;
    FDocuments.push_back(std::move(document));
  }
}

TDocumentInfoThread::~TDocumentInfoThread() {
  Terminate();
  WaitFor();
}

// May run once per object: assigning to a thread that is still joinable ends the program.
void TDocumentInfoThread::Start() { FThread = std::thread([this] { Execute(); }); }

void TDocumentInfoThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
}

void TDocumentInfoThread::FetchDocumentInfo(TInfoThreadDocument& ADocument) {
  const UnicodeString& name = ADocument.FDocumentfilename;
  SecurityBookmark().BeginAccess(name, true);
  const UnicodeString extension = LowerExtension(name);
  try {
    if (extension == u".pdf")
      ADocument.FPageCount = PdfPageCount(name, ADocument.FWarnings);
    else if (IsImageFileName(name))
      ADocument.FPageCount = 1;
    else if (!extension.empty() && kOfficeExtensions.find(u";" + extension + u";") != std::u16string_view::npos)
      ADocument.FPageCount = GetMSOfficePageCount(name);
  } catch (const std::exception& error) {
    // Catching here keeps one bad file from ending the worker and lets control reach EndAccess
    // below.
    ADocument.FPageCount = -1;
    ADocument.FWarnings = ExceptionMessage(error);
  }
  SecurityBookmark().EndAccess(name);
}

// An unreadable document shows an unknown count; the documents after it are counted all the same.
void TDocumentInfoThread::Execute() {
  for (TInfoThreadDocument& document : FDocuments) {
    // The flag is looked at between documents only, so a stop, and with it the destructor, waits
    // for the document in progress.
    if (FTerminated) break;
    FetchDocumentInfo(document);
  }
  // The callback gets the thread's own vector by reference; a handler that queues work for later
  // must copy or move the records.
  if (!FTerminated && FOnTerminate) FOnTerminate(FDocuments);
  // Set last, so true means that the callback has returned, or that the worker stopped early.
  FFinished = true;
}

// Matches by name because items may have been moved or removed while the worker ran. It takes no
// lock, so call it where the collection is not in use elsewhere.
void MergeDocumentInfo(TDocumentCollection& ADocuments, const std::vector<TInfoThreadDocument>& ARecords) {
  for (const TInfoThreadDocument& record : ARecords) {
    for (int32_t i = 0; i < ADocuments.GetCount(); ++i) {
      TDocumentCollectionItem& item = *ADocuments.GetItem(i);
      if (item.GetFileName() != record.FDocumentfilename) continue;
      item.SetPageCount(record.FPageCount);
      item.SetWarnings(record.FWarnings);
      break;
    }
  }
}

}  // namespace vl
