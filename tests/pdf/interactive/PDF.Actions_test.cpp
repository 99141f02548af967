// Action kinds and named actions by name, hint texts, combined URLs and deep copies of chains.
#include <gtest/gtest.h>

#include "pdf/interactive/PDF.Actions.h"

namespace vl {
namespace {

// Text and kind are checked in both directions: names are turned into kinds, and kinds back into
// names and action objects. Text that names no kind gives atUnknown instead of an error.
TEST(Actions, KindsAndNamedActionsByName) {
  struct TCase {
    const char16_t* Text;
    TPdfActionType Expected;
  };
  for (const TCase& c : {TCase{u"goto", TPdfActionType::atGoTo}, TCase{u"GOTO", TPdfActionType::atGoTo},
                         TCase{u"RichMediaExecute", TPdfActionType::atRichMediaExecute},
                         TCase{u"??", TPdfActionType::atUnknown}, TCase{u"", TPdfActionType::atUnknown},
                         TCase{u"Jump", TPdfActionType::atUnknown}}) {
    EXPECT_EQ(StrToActionType(c.Text), c.Expected) << StringToUTF8(c.Text);
  }
  EXPECT_EQ(GetActionName(TPdfActionType::atSetOCGState), u"SetOCGState");
  EXPECT_EQ(CreateAction(TPdfActionType::atUnknown), nullptr);
  // Kinds 1 to 19 must each have a class of their own that carries its kind. CreateAction gives
  // null for atUnknown, so the ASSERT comes before the object is used. A kind added to the
  // enumeration needs this upper bound raised to be covered.
  for (int kind = 1; kind < 20; ++kind) {
    auto action = CreateAction(static_cast<TPdfActionType>(kind));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(static_cast<int>(action->FActionType), kind);
  }

  struct TNamedCase {
    const char16_t* Text;
    TPdfNamedActionType Expected;
  };
  // Key words are also found inside longer text: "x.FindSearch" gives naFind, and where both words
  // occur, as in "sendmail and findsearch", the mail action wins. The plain name has no such
  // freedom, since "/NextPage" with its slash stays unknown.
  for (const TNamedCase& c :
       {TNamedCase{u"nextpage", TPdfNamedActionType::naNextPage}, TNamedCase{u"/NextPage", TPdfNamedActionType::naUnknown},
        TNamedCase{u"", TPdfNamedActionType::naUnknown}, TNamedCase{u"AcroSendMail:SendMail", TPdfNamedActionType::naEmail},
        TNamedCase{u"x.FindSearch", TPdfNamedActionType::naFind},
        TNamedCase{u"sendmail and findsearch", TPdfNamedActionType::naEmail},
        TNamedCase{u"WebBuy:RotateCW", TPdfNamedActionType::naRotateCW}}) {
    EXPECT_EQ(StrToNamedActionType(c.Text), c.Expected) << StringToUTF8(c.Text);
  }
  EXPECT_EQ(NamedActionTypeToStrDesc(TPdfNamedActionType::naUnknown), u"??");
  TPdfNamedAction named;
  // The setter must keep the text in FNamedAction in step with the kind.
  named.SetNamedActionType(TPdfNamedActionType::naLastPage);
  EXPECT_EQ(named.FNamedAction, u"LastPage");
}

UnicodeString Hint(const TPdfCustomAction& AAction) {
  UnicodeString text;
  AAction.GetHintText(text);
  return text;
}

TEST(Actions, HintTexts) {
  struct TGoto {
    int32_t Page;
    TDestinationType Fit;
    float Zoom;
    const char16_t* Expected;
  };
  // ZoomFactor is a factor, so 1.5 is shown as 150%, while 0 leaves the zoom part out. A fit kind
  // puts words in place of the percentage. Page 3 is printed unchanged, and -1 stands for an
  // unknown page.
  for (const TGoto& c : {TGoto{3, TDestinationType::dtXYZ, 1.5f, u"Sprung zu Seite 3; Zoom: 150%"},
                         TGoto{3, TDestinationType::dtXYZ, 0, u"Sprung zu Seite 3"},
                         TGoto{3, TDestinationType::dtFitBH, 0, u"Sprung zu Seite 3; Zoom: Seitenbreite"},
                         TGoto{3, TDestinationType::dtFitV, 0, u"Sprung zu Seite 3; Zoom: Seitenhöhe"},
                         TGoto{-1, TDestinationType::dtFit, 0, u"Sprung zu einer Seite; Zoom: Ganze Seite"}}) {
    TPdfGotoAction go;
    go.FDestination.PageNo = c.Page;
    go.FDestination.Location = c.Fit;
    go.FDestination.ZoomFactor = c.Zoom;
    EXPECT_EQ(Hint(go), c.Expected);
  }
  TPdfGotoRemoteAction remote;
  // The extension decides the wording, and its case does not matter: "Plan.PDF" is opened as a PDF
  // document, "Plan.docx" is run as an outside file.
  remote.FFileName = u"Plan.PDF";
  EXPECT_EQ(Hint(remote), u"PDF-Dokument öffnen: 'Plan.PDF'");
  remote.FFileName = u"Plan.docx";
  EXPECT_EQ(Hint(remote), u"Externe Datei ausführen: 'Plan.docx'");
  TPdfLaunchAction launch;
  // Only the last part of the path is shown. The slash here and the backslashes in the import case
  // below must both be taken as separators.
  launch.FFileName = u"/home/x/Plan.pdf";
  EXPECT_EQ(Hint(launch), u"PDF-Dokument öffnen: 'Plan.pdf'");
  TPdfImportDataAction import;
  EXPECT_EQ(Hint(import), u"Formulardaten importieren");
  import.FFileName = u"C:\\forms\\data.fdf";
  EXPECT_EQ(Hint(import), u"Formulardaten importieren aus \"data.fdf\"");
  TPdfNamedAction named;
  named.FNamedAction = u"Spin";
  EXPECT_EQ(Hint(named), u"Unbekannte Aktion 'Spin'");

  // A chain is described one action per line.
  TPdfURIAction uri;
  uri.FURI = u"http://a";
  auto script = std::make_unique<TPdfJavaScriptAction>();
  // The line break at the end of the script must not reach the hint, where it would look like the
  // start of another action.
  script->FJavaScript = u"app.alert(1);\r\n";
  uri.FNext.Add(std::move(script));
  // An empty entry is accepted in the chain and adds neither text nor a line break.
  uri.FNext.Add(nullptr);
  EXPECT_EQ(Hint(uri), u"Hyperlink: 'http://a'\r\nJavaScript ausführen: 'app.alert(1);'");
  UnicodeString first;
  uri.GetHintTextFirstAction(first);
  EXPECT_EQ(first, u"Hyperlink: 'http://a'");
}

TEST(Actions, CombinedUrl) {
  struct TCase {
    const char16_t* Uri;
    const char16_t* Base;
    const char16_t* Expected;
  };
  for (const TCase& c : {TCase{u"c.html", u"docs", u"docs/c.html"}, TCase{u"c.html", u"docs/", u"docs/c.html"},
                         TCase{u"c.html", u"", u"c.html"}, TCase{u"www.x", u"", u"http://www.x"},
                         TCase{u"WWW.x", u"", u"WWW.x"}, TCase{u"a.html", u"www.site", u"http://www.site/a.html"}}) {
    TPdfURIAction action;
    action.FURI = c.Uri;
    EXPECT_EQ(action.CombinedURL(c.Base), c.Expected);
  }
}

TEST(Actions, AssignCopiesTheChainDeeplyAndDropsEmptyEntries) {
  TPdfSubmitFormAction source;
  source.FObjectID = 7;
  source.FURI = u"http://forms";
  source.FFields = {u"a", u"b"};
  source.FExportFormat = TFormsExportFormat::fefXFDF;
  // The empty entry comes first on purpose of position: the hide action is entry 1 in the source
  // but entry 0 in the copy, because Assign closes the gap.
  source.FNext.Add(nullptr);
  auto hide = std::make_unique<TPdfHideAnnotAction>();
  hide->FHide = false;
  source.FNext.Add(std::move(hide));

  TPdfSubmitFormAction copy;
  copy.Assign(source);
  EXPECT_EQ(copy.FObjectID, 7);
  EXPECT_EQ(copy.FURI, u"http://forms");
  EXPECT_EQ(copy.FFields, source.FFields);
  EXPECT_EQ(copy.FExportFormat, TFormsExportFormat::fefXFDF);
  ASSERT_EQ(copy.FNext.GetCount(), 1);
  auto* copied = dynamic_cast<TPdfHideAnnotAction*>(copy.FNext.GetAction(0));
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->FHide);
  // Different pointers show that the chained action was cloned. A shared one would be owned by two
  // chains.
  EXPECT_NE(copied, source.FNext.GetAction(1));

  // Another kind copies only the chain and the base fields.
  TPdfURIAction other;
  other.FURI = u"kept";
  other.Assign(source);
  EXPECT_EQ(other.FURI, u"kept");
  EXPECT_EQ(other.FNext.GetCount(), 1);

  TPdfRenditionAction rendition;
  rendition.FRendition.FMimeType = u"video/mp4";
  rendition.FRendition.FStream = std::make_unique<TMemoryStream>("data");
  // Assign takes over the type and the stream of the rendition but not its name. The stream must
  // be a second object with equal bytes, since each action holds its stream in a unique_ptr.
  rendition.FRendition.Name = u"not copied";
  TPdfRenditionAction renditionCopy;
  renditionCopy.Assign(rendition);
  ASSERT_NE(renditionCopy.FRendition.FStream, nullptr);
  EXPECT_EQ(renditionCopy.FRendition.FStream->Data(), "data");
  EXPECT_NE(renditionCopy.FRendition.FStream.get(), rendition.FRendition.FStream.get());
  EXPECT_TRUE(renditionCopy.FRendition.Name.empty());
}

}  // namespace
}  // namespace vl
