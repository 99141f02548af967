/*
 * Turns a document into HTML page by page. DoBeginDocument resets the counters and the outline and
 * settles the output folder, and DoBeginPage empties the per-page buffers. The region writers then
 * work on the page, and DoEndPage wraps the collected FPageContent in head, styles and page box
 * and writes the page file. DoEndDocument has to come last, because the outline it hands on is
 * built from entries that the pages added. With dtEPUB the page files go into an e-book instead,
 * which DoSaveToFile saves.
 */
#include "HTMLOutputDevice.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ctime>

#include "HTMLFiles.h"
#include "HTMLTextUtils.h"
#include "ebook/EBookDocument.h"
#include "analysis/Graphic.Page.h"
#include "export/pipeline/Output.Links.h"
#include "export/pipeline/Output.Markup.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.Elements.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "graphic/TableRegion.h"
#include "graphic/TextRegions.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.DictInfo.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Outline.h"
#include "pdf/interactive/PDF.Actions.h"
#include "platform/KV_SystemUtils.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl {

namespace {

constexpr char kXhtmlNamespace[] = "http://www.w3.org/1999/xhtml";

// An empty folder stays empty: a lone slash would turn a relative path into one at the file
// system's root.
UnicodeString WithDelimiter(UnicodeString AFolder) {
  if (!AFolder.empty() && AFolder.back() != u'/') AFolder += u'/';
  return AFolder;
}

// An empty text counts as blank too, since the search then also ends in npos.
bool IsBlank(const UnicodeString& AText) { return AText.find_first_not_of(u" \t") == UnicodeString::npos; }

// "YYYY-MM-DD HH:MM:SS" of a day count from 1899-12-30.
std::string DateTimeText(TDateTime ADate) {
  // 25569 is the number of days from 1899-12-30 to 1970-01-01, so 25569.5 becomes 43200 seconds
  // and prints as "1970-01-01 12:00:00". Rounding matters because a day fraction is seldom exact
  // in binary, and truncating could lose a second.
  const double seconds = std::round((ADate - 25569.0) * 86400.0);
  // Converting a double outside the integer's range is undefined, so huge and infinite values are
  // limited first. A NaN ends at the upper limit, as fmin and fmax return the operand that is a
  // number.
  std::time_t time = static_cast<std::time_t>(std::fmax(-2.2e12, std::fmin(2.5e11, seconds)));
  std::tm parts{};
  // UTC keeps the text independent of the machine's time zone.
  if (!gmtime_r(&time, &parts)) return "1899-12-30 00:00:00";
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

}  // namespace

// Trailing breaks and blanks are cut and one line break is put back, so the closing style tag
// starts on its own line however the font rules end.
std::string THTMLStyles::AsHTML() const {
  std::string rules = FFonts.AsHTML();
  while (!rules.empty() && (rules.back() == '\r' || rules.back() == '\n' || rules.back() == ' ')) rules.pop_back();
  return rules + "\r\n";
}

THTMLOutputDevice::THTMLOutputDevice() : FEBookDocument(std::make_unique<TEBookDocument>()) {
  FOutputFormat = TPdfOutputFormat::ofHTML;
  FHTML5Canvas.FName = "pdf";
  FEBookDocument->FFixedLayout = true;
  // FProgress is read when the callback runs, so it may be set after construction. A total of 0
  // reports 0 percent instead of dividing by it; 1 of 3 reports 33.
  FEBookDocument->FOnProgress = [this](TEBookDocument&, int32_t ADone, int32_t ATotal) {
    if (FProgress)
      FProgress->RaiseProgressDetailEvent(
          ATotal == 0 ? 0 : static_cast<int32_t>(std::nearbyint(100.0 * ADone / ATotal)));
  };
}

THTMLOutputDevice::~THTMLOutputDevice() {
  ClearEBook();
  std::error_code ignored;
  // Only an empty folder can be removed this way. One that still holds files, or does not exist,
  // just fills the error code, and nothing is thrown out of the destructor for it.
  for (const char16_t* folder : {u"Images", u"Fonts"})
    std::filesystem::remove(std::filesystem::path(StringToUTF8(FHTMLOutputDir + folder)), ignored);
}

// Extension and end tag follow from the standard, and IsXml reads the end tag, so the standard
// must be changed through here and not by setting FHTMLStandard alone. The members' initial values
// already fit dtHTML401.
void THTMLOutputDevice::SetHTMLStandard(THTMLStandard Value) {
  FHTMLStandard = Value;
  const bool html = Value == THTMLStandard::dtHTML401 || Value == THTMLStandard::dtHTML5;
  FHTMLExtension = html ? u".html" : u".xhtml";
  FShortEndTag = html ? "" : "/";
}

std::string THTMLOutputDevice::GetHTMLHeader() const {
  const std::string ns = std::string("<html xmlns=\"") + kXhtmlNamespace + "\">\r\n";
  switch (FHTMLStandard) {
    case THTMLStandard::dtHTML401:
      return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n";
    case THTMLStandard::dtXHTML:
      return "<?xml version=\"1.0\" ?>\r\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\r\n"
             "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n" +
             ns;
    case THTMLStandard::dtHTML5: return "<!DOCTYPE html>\r\n<html>";
    // Both take the XHTML 1.1 header after the switch, as e-book pages are XHTML too.
    case THTMLStandard::dtXHTML11:
    case THTMLStandard::dtEPUB: break;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
         "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n" +
         ns;
}

UnicodeString THTMLOutputDevice::GetOutputFileExtension() {
  // Tested first because FHTMLExtension holds ".xhtml" for an e-book, which is the extension of
  // the pages inside it and not of the book.
  if (IsEBook()) return u".epub";
  return FHTMLExtension;
}

UnicodeString THTMLOutputDevice::GetReplaceQuestionFile(const UnicodeString& AOutputFile,
                                                        const UnicodeString& ADocumentFile,
                                                        const std::vector<int32_t>& APages, bool& AExists) {
  if (IsEBook()) return TCustomOutputDevice::GetReplaceQuestionFile(AOutputFile, ADocumentFile, APages, AExists);
  // For a name without a slash, npos + 1 wraps to 0 and the folder is empty.
  const UnicodeString folder = AOutputFile.substr(0, AOutputFile.find_last_of(u'/') + 1);
  // These names must be built just as DoEndPage and WriteNavigationFiles build them, or the
  // question would miss files about to be replaced.
  const UnicodeString base = folder + BaseFileName(ADocumentFile);
  std::vector<UnicodeString> files = {base + u"_Index" + FHTMLExtension, base + u"_Outlines" + FHTMLExtension};
  for (int32_t page : APages) files.push_back(base + Format(u"_Page_%d", {page}) + FHTMLExtension);
  // One existing file is enough to ask, even if it is not the file whose name is returned.
  AExists = std::any_of(files.begin(), files.end(), FileExistsUTF);
  // Entries 0 and 1 are the index and the outlines, so entry 2 is the first page's file.
  if (FOutlineMode == THtmlOutlineMode::omNone && !APages.empty()) return files[2];
  return files[0];
}

std::string THTMLOutputDevice::Encode(std::u16string_view AText) const { return MarkupEncode(AText, !IsXml()); }

// The whole stem, as the other exports keep it: "report.2023.pdf" and "report.2024.pdf" write apart.
UnicodeString THTMLOutputDevice::BaseFileName(const UnicodeString& AOriginalFileName) {
  UnicodeString name = AOriginalFileName.substr(AOriginalFileName.find_last_of(u'/') + 1);
  // A dot at position 0 is part of the name, so ".pdf" keeps its whole text.
  if (const size_t dot = name.rfind(u'.'); dot != UnicodeString::npos && dot > 0) name.resize(dot);
  UnicodeString clean = CleanFileBase(name);
  // Puts the inner dots back at their old positions: "report.2023.pdf" has the stem "report.2023"
  // and gets its dot back at index 6. The index is shared, so CleanFileBase must not shorten the
  // name. A leading dot is left as cleaned.
  for (size_t i = 1; i < name.size(); ++i)
    if (name[i] == u'.') clean[i] = u'.';
  return clean;
}

void THTMLOutputDevice::DoUpdateRenderOptions() {
  FProcessText = true;
  FProcessStrokes = true;
  FProcessFills = true;
  FProcessImages = true;
}

bool THTMLOutputDevice::DoPaintBackgroundImage(TBackgroundImageRenderOptions& ARenderOptions, float& AScaleFactor) {
  ARenderOptions.Include(TBackgroundImageRenderOption::brImages);
  // The same factor scales the page box in PageDivStyle, so the bitmap and the positioned texts
  // coincide.
  AScaleFactor = static_cast<float>(FScale);
  return FHTMLStandard != THTMLStandard::dtHTML5;
}

void THTMLOutputDevice::DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) {
  FPage->SetOutputFormat(TPdfOutputFormat::ofHTML);
  FPage->SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
  AListProcesses.Include(TListProcess::lpTextConcatWords);
  AListProcesses.Include(TListProcess::lpTextDecorateHyperlinks);
  AOutputTypes.Include(TOutputType::otText);
  // Has to agree with the result of DoPaintBackgroundImage: HTML 5 draws on its canvas and needs
  // no background.
  if (FHTMLStandard != THTMLStandard::dtHTML5) AOutputTypes.Include(TOutputType::otBackground);
}

void THTMLOutputDevice::DoBeginDocument() {
  FImageCounter = 1;
  FAnnotCounter = 1;
  // A scale of 0 would shrink the page to nothing. At 1.2 a page 595 points wide becomes 714
  // pixels.
  if (FScale == 0) FScale = 1.2;
  FOutlineRoot.Clear();
  // Kept across the pages of one document and emptied only here, unlike the styles, which start
  // anew on each page.
  FWrittenWoffs.clear();
  FFilename = BaseFileName(GetOriginalFileName());
  UnicodeString output = GetOutputDirectory();
  if (IsBlank(output)) output = GetTempFileManager().GetTempPath();
  FHTMLOutputDir = WithDelimiter(output);
  // Comes last so that the base name and the output folder are already set.
  BeginEBookDocument();
}

void THTMLOutputDevice::DoBeginPage(int32_t) {
  FStyles.Clear();
  FCurrentTable = nullptr;
  // This value stands for no background colour; PageDivStyle compares with it and then leaves the
  // colour out.
  FBackgroundColor = 0x1FFFFFFF;
  FBackgroundImgFileName.clear();
  FPageContent.clear();
  FHTML5Canvas.Clear();
}

void THTMLOutputDevice::DoWriteRegion(TCustomGraphicRegion& ARegion) {
  switch (ARegion.FRegionType) {
    case TRegionType::rtTable: WriteTable(static_cast<TTableElement&>(ARegion)); break;
    case TRegionType::rtTextBlock: WriteTextBlockFixed(ARegion); break;
    case TRegionType::rtBackground: WriteBackground(ARegion); break;
    default: WriteElements(ARegion); break;
  }
}

// Nested regions go back through DoWriteRegion, so a table or text block inside another region
// still gets its own writer. The abort is checked before each item, which may leave the page's
// content incomplete.
void THTMLOutputDevice::WriteElements(TCustomGraphicRegion& ARegion) {
  for (int32_t i = 0; i < ARegion.GetCount(); ++i) {
    if (FProgress && FProgress->CheckAbort()) return;
    TCustomGraphic* item = ARegion.GetList(i);
    if (!item) continue;
    switch (item->FGraphicType) {
      case TGraphicType::gtText: WriteTextFixed(static_cast<TPdfText&>(*item)); break;
      case TGraphicType::gtPath: WritePath(static_cast<TPdfPath&>(*item)); break;
      case TGraphicType::gtImage: WriteImage(static_cast<TPdfImage&>(*item)); break;
      case TGraphicType::gtRegion:
        // A soft mask only controls the transparency of other content; written out, it would
        // appear as content of its own.
        if (!IsSoftmaskRegion(item)) DoWriteRegion(static_cast<TCustomGraphicRegion&>(*item));
        break;
      default: break;
    }
  }
}

std::string THTMLOutputDevice::PageDivStyle() const {
  const TPdfRect& box = FPage->GetDimRect();
  const float border = FPageBorder ? 1 : 0;
  const auto S = [this](double AValue) { return DoubleToHTML(static_cast<float>(AValue * FScale)); };
  std::string style;
  // Colour and image belong to the current page, so this must run after the page's regions and
  // before the next DoBeginPage resets them.
  if (FBackgroundColor != 0x1FFFFFFF) style += "background-color:" + ColorToHtml(FBackgroundColor) + ";";
  if (!FBackgroundImgFileName.empty()) style += "background-image:url(" + StringToUTF8(FBackgroundImgFileName) + ");";
  // CSS expects the clip edges as top, right, bottom, left. With the border on, top and bottom
  // move down by one pixel: a box from 0 to 842 at scale 1.2 is clipped from 1 to 1011.4.
  const float top = static_cast<float>(box.Top * FScale), bottom = static_cast<float>(box.Bottom * FScale);
  return "<div style=\"position:absolute;top:" + S(box.Top) + ";left:" + S(box.Left) + ";width:" +
         S(box.Right - box.Left) + ";height:" + S(box.Bottom - box.Top) + ";" + style + "clip:rect(" +
         DoubleToHTML(top + border) + ", " + S(box.Right) + ", " + DoubleToHTML(bottom + border) + ", " + S(box.Left) +
         ")\">\r\n";
}

std::string THTMLOutputDevice::PageFileText(int32_t APageNo, int32_t AWidth, int32_t AHeight) {
  // Holds "/" in the XML dialects, where elements such as meta must be closed, and nothing in
  // HTML.
  const std::string& E = FShortEndTag;
  const std::string width = std::to_string(AWidth), height = std::to_string(AHeight);
  std::string text = GetHTMLHeader();
  // The title is a text of the document: it follows the reader's language.
  const UnicodeString title = GetOriginalFileName() + u" - " + TranslateFormat(u"Seite %d", {APageNo});
  text += "<head>\r\n<title>" + Encode(title) + "</title>\r\n";
  text += "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\"" + E + ">\r\n";
  text += "<meta name=\"generator\" content=\"Vellicor V" + StringToUTF8(GetBuildInfo(UnicodeString())) + "\"" + E +
          ">\r\n";
  text += "<meta name=\"viewport\" content=\"width=" + width + ", height=" + height + "\"" + E + ">\r\n";
  text += "<style type=\"text/css\">\r\n";
  if (IsEBook()) text += "body {width: " + width + "px;\r\nheight: " + height + "px\r\n}\r\n";
  if (FFontEmbedding) text += EmbeddedFontRules();
  text += FStyles.AsHTML() + "</style>\r\n";
  // The function name must match the onload call in the body tag below, or the canvas stays blank.
  if (FHTMLStandard == THTMLStandard::dtHTML5)
    text += "<script type=\"application/javascript\">\r\n" + FHTML5Canvas.GetScript("drawPDF") + "</script>\r\n";
  text += "</head>\r\n";
  std::string bodyStyle = "width:" + width + "px;height:" + height + "px;margin:0px;";
  if (FPageBorder) bodyStyle += "border:1px solid;";
  text += "<body style=\"" + bodyStyle + "\"" +
          (FHTMLStandard == THTMLStandard::dtHTML5 ? " onload=\"drawPDF();\"" : "") + ">\r\n";
  text += PageDivStyle();
  // Placed before the content, so the texts lie over the drawing.
  if (FHTMLStandard == THTMLStandard::dtHTML5)
    text += "<canvas id=\"" + FHTML5Canvas.FName + "\" width=\"" + std::to_string(FHTML5Canvas.FWidth) +
            "\" height=\"" + std::to_string(FHTML5Canvas.FHeight) + "\"></canvas>\r\n";
  text += FPageContent;
  text += "</div>\r\n</body>\r\n</html>";
  return text;
}

// The sink points into members of the device, so what one page's fonts record is still known when
// the next page is written.
std::string THTMLOutputDevice::EmbeddedFontRules() {
  THtmlFontSink sink;
  sink.FontsFolder = FHTMLOutputDir + u"Fonts";
  sink.EBook = IsEBook();
  sink.AddFile = [this](const UnicodeString& AFile) { RecordFile(AFile, u"Fonts"); };
  sink.WrittenWoffs = &FWrittenWoffs;
  sink.Unicodes = &FFontUnicodes;
  sink.WrittenWebFonts = &FWrittenWebFonts;
  return FStyles.FFonts.AsEmbeddedFonts(sink);
}

void THTMLOutputDevice::DoEndPage(int32_t) {
  // FPageIndex counts from 0 while file names and links count from 1. The name built next must
  // equal the one PageLink returns, or links between pages break.
  const int32_t n = FPageIndex + 1;
  const UnicodeString pageFile = FHTMLOutputDir + FFilename + Format(u"_Page_%d", {n}) + FHTMLExtension;
  const TPdfRect& box = FPage->GetDimRect();
  const auto width = static_cast<int32_t>(std::nearbyint((box.Right - box.Left) * FScale));
  const auto height = static_cast<int32_t>(std::nearbyint((box.Bottom - box.Top) * FScale));
  // Must precede PageFileText, which prints the canvas size. A page of 595 by 842 points at 1.2
  // gives 714 by 1010 pixels and a canvas of 715 by 1011.
  FHTML5Canvas.SetSize(width + 1, height + 1);
  WriteFileReplacing(pageFile, PageFileText(n, width, height));
  FPageContent.clear();
  // Without navigation each page is reported as a result; otherwise WriteNavigationFiles reports
  // the index alone.
  if (FOutlineMode == THtmlOutlineMode::omNone && !IsEBook()) RaiseProcessedFileEvent(pageFile);
  // Added in every outline mode, since this list of pages is what remains when the PDF has no
  // outline.
  FOutlineRoot.Add(TranslateFormat(u"Seite %d", {n}), n);
  if (IsEBook())
    AddEBookPage(pageFile, n);
  else
    AddAdditionalExportFile(pageFile);
}

void THTMLOutputDevice::DoEndDocument() {
  if (FProgress && FProgress->GetAborted()) return;
  if (FOutlineMode == THtmlOutlineMode::omPDF) {
    TPdfOutlineTree* outlines = FDocument && FDocument->GetCatalog() ? FDocument->GetCatalog()->GetOutlines() : nullptr;
    if (outlines && outlines->HasNodes() && outlines->GetRootNode()) {
      // The PDF's own outline replaces the page entries. If there is none, they stay and the mode
      // becomes omSimple to match them.
      FOutlineRoot.Clear();
      AddPdfOutlineNodes(FOutlineRoot, *outlines->GetRootNode(), GetActionHandler());
    } else {
      FOutlineMode = THtmlOutlineMode::omSimple;
    }
  }
  if (IsEBook()) {
    EndEBookDocument();
    return;
  }
  if (FOutlineMode != THtmlOutlineMode::omNone) WriteNavigationFiles();
}

// Filled by position, so the order has to follow the members of THtmlNaming.
THtmlNaming THTMLOutputDevice::Naming() const { return {FFilename, FHTMLExtension, FShortEndTag, GetHTMLHeader()}; }

void THTMLOutputDevice::WriteNavigationFiles() {
  const THtmlNaming naming = Naming();
  std::vector<UnicodeString> thumbs;
  if (FOutlineMode == THtmlOutlineMode::omThumbs) thumbs = WriteThumbnails();
  const UnicodeString outlineFile = FHTMLOutputDir + FFilename + u"_Outlines" + FHTMLExtension;
  WriteFileReplacing(outlineFile, NavigationFileText(FOutlineRoot, GetOriginalFileName(), FOutlineMode, naming, thumbs));
  AddAdditionalExportFile(outlineFile);
  THtmlIndexInfo info;
  if (TPdfDictInfo* dictInfo = FDocument ? FDocument->GetDocumentInfo() : nullptr) {
    info.Title = dictInfo->GetTitle();
    info.Author = dictInfo->GetAuthor();
    info.Subject = dictInfo->GetSubject();
    info.Keywords = dictInfo->GetKeywords();
    info.Date = DateTimeText(dictInfo->GetCreationDate());
  } else {
    // Day 0 prints as "1899-12-30 00:00:00".
    info.Date = DateTimeText(0);
  }
  // Covers both an empty title and a document without an info dictionary.
  if (info.Title.empty()) info.Title = GetOriginalFileName();
  const UnicodeString indexFile = FHTMLOutputDir + FFilename + u"_Index" + FHTMLExtension;
  WriteFileReplacing(indexFile, IndexFileText(FOutlineRoot, info, naming));
  AddAdditionalExportFile(indexFile);
  RaiseProcessedFileEvent(indexFile);
}

void THTMLOutputDevice::DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) {
  // In the other standards nothing is left to do here, as the files were written during the
  // export.
  if (IsEBook()) SaveEBook(AFilename, ATargetName);
}

void THTMLOutputDevice::RecordFile(const UnicodeString& AFile, const UnicodeString& AEBookFolder) {
  if (IsEBook())
    AddEBookResource(AFile, AEBookFolder);
  else
    AddAdditionalExportFile(AFile);
}

UnicodeString THTMLOutputDevice::PageLink(int32_t APageNo) const {
  const int32_t count = FDocument ? FDocument->GetPageCount() : 0;
  // A page count of 0 means the upper limit is unknown and goes unchecked. With 12 pages, 0 and 13
  // both give an empty link.
  if (APageNo < 1 || (count > 0 && APageNo > count)) return {};
  if (!IsExportedPage(APageNo)) return {};
  return FFilename + Format(u"_Page_%d", {APageNo}) + FHTMLExtension;
}

UnicodeString THTMLOutputDevice::GetURIAction(const TPdfCustomAction* AAction) {
  if (!AAction) return {};
  UnicodeString target;
  const int32_t count = FDocument ? FDocument->GetPageCount() : 0;
  // Counts from 0, while PageLink takes numbers from 1. On page 3 the index is 2, so the previous
  // page is index and the next is index + 2. At either end of the document the link leads to the
  // page itself.
  const int32_t index = FPageIndex;
  switch (AAction->FActionType) {
    case TPdfActionType::atGoTo:
      target = PageLink(static_cast<const TPdfCustomDestinationAction*>(AAction)->FDestination.PageNo);
      break;
    case TPdfActionType::atGoToR:
      // Links to local files are left out of e-books.
      if (!IsEBook()) target = u"file:///" + static_cast<const TPdfGotoRemoteAction*>(AAction)->FFileName;
      break;
    case TPdfActionType::atLaunch:
      if (!IsEBook()) target = u"file:///" + static_cast<const TPdfLaunchAction*>(AAction)->FFileName;
      break;
    case TPdfActionType::atURI: {
      const UnicodeString base = FDocument && FDocument->GetCatalog() ? FDocument->GetCatalog()->GetBaseURI() : u"";
      target = static_cast<const TPdfURIAction*>(AAction)->CombinedURL(base);
      break;
    }
    case TPdfActionType::atNamed:
      switch (static_cast<const TPdfNamedAction*>(AAction)->GetNamedActionType()) {
        case TPdfNamedActionType::naFirstPage: target = PageLink(1); break;
        case TPdfNamedActionType::naPreviousPage: target = PageLink(index > 0 ? index : index + 1); break;
        case TPdfNamedActionType::naNextPage: target = PageLink(index < count - 1 ? index + 2 : index + 1); break;
        case TPdfNamedActionType::naLastPage: target = PageLink(count); break;
        // Returned at once, past the target check and the follow-up actions below.
        case TPdfNamedActionType::naGoBack: return u"javascript:history.back();";
        case TPdfNamedActionType::naGoForward: return u"javascript:history.forward();";
        default: break;
      }
      break;
    case TPdfActionType::atSubmitForm: target = static_cast<const TPdfSubmitFormAction*>(AAction)->FURI; break;
    case TPdfActionType::atRendition:
      // Has a side effect: asking for the link writes the embedded data to a file.
      if (!IsEBook()) target = WriteRenditionData(*AAction);
      break;
    default: break;
  }
  // Clearing a refused target lets the follow-up actions have their turn.
  if (!target.empty() && !IsSafeLinkTarget(target)) target.clear();
  // Goes depth first and stops at the first action that yields a target; each call also searches
  // that action's own follow-ups.
  for (int32_t i = 0; target.empty() && i < AAction->FNext.GetCount(); ++i)
    target = GetURIAction(AAction->FNext.GetAction(i));
  return target;
}

UnicodeString THTMLOutputDevice::LinkOfAnnotation(TCustomGraphic* AAnnotation) {
  auto* annotation = dynamic_cast<TCustomGraphicAnnotation*>(AAnnotation);
  if (!annotation) return {};
  // An action takes precedence over a destination, even when it yields no link.
  if (annotation->FAction) return GetURIAction(annotation->FAction.get());
  auto* link = dynamic_cast<TLinkAnnotation*>(annotation);
  // A page number of -1 marks a destination without a page.
  if (link && link->FDestination && link->FDestination->PageNo != -1) return PageLink(link->FDestination->PageNo);
  return {};
}

void RegisterHTMLOutputDevice() {
  RegisterOutputDeviceOnce<THTMLOutputDevice>(TPdfOutputFormat::ofHTML);
}

}  // namespace vl
