// Action dictionaries and destinations of a small document parsed, executed and written back.
#include <gtest/gtest.h>

#include "pdf/core/DocumentFixtures.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Tokenizer.h"
#include "pdf/interactive/PDF.ActionHandler.h"

namespace vl {
namespace {

// Three pages (objects 3, 4 and 5), named destinations in /Names and in the old /Dests, and the
// action dictionaries from object 10 on.
std::unique_ptr<test::TOpenedDocument> ActionDocument(const std::vector<std::pair<int, std::string>>& AExtra = {}) {
  // The names cover the ways a lookup can go. "intro" leads straight to page 2, "chapter" gets
  // there through a dictionary whose /D names "intro", "loop" names itself, and "ping" and "pong"
  // name each other. "old" is found in the catalog's /Dests. Of the two optional content groups,
  // 31 starts switched off.
  std::vector<std::pair<int, std::string>> objects = {
      {1, "<</Type/Catalog/Pages 2 0 R/Names<</Dests<</Names[(intro)[4 0 R/Fit](chapter)<</D(intro)>>"
          "(loop)(loop)(ping)(pong)(pong)(ping)]>>>>/Dests<</old[5 0 R/FitH 500]>>"
          "/OCProperties<</OCGs[30 0 R 31 0 R]/D<</OFF[31 0 R]>>>>>>"},
      {2, "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
      {4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
      {5, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
      {30, "<</Type/OCG/Name(One)>>"},
      {31, "<</Type/OCG/Name(Two)>>"},
  };
  // Extra objects are appended to the fixed ones, so their numbers must stay clear of 1 to 5, 30
  // and 31, or an object would be defined twice.
  objects.insert(objects.end(), AExtra.begin(), AExtra.end());
  auto opened = test::OpenBytes(test::DocumentBytes(objects));
  EXPECT_TRUE(opened->Opened) << StringToUTF8(opened->Document->GetLastError());
  return opened;
}

// A direct object parsed from PDF syntax, owned by the test.
std::unique_ptr<TPdfBaseObject> Parse(TPdfDocument& ADocument, const std::string& AText) {
  // The document's object manager is passed along so that references in the text, such as 4 0 R,
  // lead to objects of that document. Stream and tokenizer end with this function, so the returned
  // object must not need them.
  TMemoryStream stream(AText);
  TPdfTokenizer tokenizer(&stream, nullptr, ADocument.GetPdfObjectManager());
  return tokenizer.LoadCurrentObject();
}

TPdfActionHandler& Handler(test::TOpenedDocument& AOpened) { return *AOpened.Document->GetActionHandler(); }

TEST(ActionHandler, EveryDocumentHasOne) {
  auto opened = ActionDocument();
  ASSERT_NE(opened->Document->GetActionHandler(), nullptr);
  EXPECT_EQ(opened->Document->GetActionHandler()->GetDocument(), opened->Document.get());
  // A missing object and an unknown /S, such as Jump below, both give a null action and no
  // exception, so callers have to check the result.
  EXPECT_EQ(Handler(*opened).ParseActionObject(nullptr), nullptr);
  auto stream = Parse(*opened->Document, "<</S/Jump>>");
  EXPECT_EQ(Handler(*opened).ParseActionObject(stream.get()), nullptr);
}

TEST(ActionHandler, NextChainsEnd) {
  // Object 10 follows itself directly and 11 through an array, 12 and 13 follow each other, and 14
  // lists 15 twice. Object 99 does not exist.
  auto opened = ActionDocument({{10, "<</S/URI/URI(a)/Next 10 0 R>>"},
                                {11, "<</S/URI/URI(a)/Next[11 0 R]>>"},
                                {12, "<</S/URI/URI(A)/Next 13 0 R>>"},
                                {13, "<</S/URI/URI(B)/Next[12 0 R 99 0 R]>>"},
                                {14, "<</S/Named/N/NextPage/Next[15 0 R 15 0 R]>>"},
                                {15, "<</S/GoTo/D[3 0 R/Fit]>>"}});
  TPdfObjectManager& manager = *opened->Document->GetPdfObjectManager();
  // The actions are parsed from references because a loop in /Next needs indirect objects; a
  // direct dictionary cannot contain itself.
  auto reference = [&](int AObject) { return TPdfReference::CreateReference(AObject, nullptr, &manager, 0); };
  for (int self : {10, 11}) {
    auto action = Handler(*opened).ParseActionObject(reference(self).get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->FObjectID, self);
    // The action itself is parsed once, and its way back to itself is dropped without leaving an
    // empty entry.
    EXPECT_EQ(action->FNext.GetCount(), 0) << self;
  }
  // A -> B -> A ends with two actions; an entry that resolves to nothing stays an empty entry.
  auto loop = Handler(*opened).ParseActionObject(reference(12).get());
  ASSERT_EQ(loop->FNext.GetCount(), 1);
  TPdfCustomAction* second = loop->FNext.GetAction(0);
  EXPECT_EQ(static_cast<TPdfURIAction*>(second)->FURI, u"B");
  // The /Next of B has two entries. The one leading back to A is dropped, and the one to object 99
  // remains as null, so the count is 1. Code that walks FNext must therefore expect null entries.
  ASSERT_EQ(second->FNext.GetCount(), 1);
  EXPECT_EQ(second->FNext.GetAction(0), nullptr);
  // The same action twice in one /Next is parsed once.
  auto repeated = Handler(*opened).ParseActionObject(reference(14).get());
  EXPECT_EQ(repeated->FNext.GetCount(), 1);
}

TEST(ActionHandler, SubmitAndResetFlags) {
  auto opened = ActionDocument();
  struct TCase {
    const char* Text;
    TFormsExportFormat Format;
    TFieldMethod Method;
    std::vector<UnicodeString> Fields;
    bool NoValueFields;
  };
  // The bits of /Flags combine. 36 is 32 + 4 and gives XFDF. 292 is 256 + 32 + 4, where PDF wins
  // over the other formats. 6 is 4 + 2, HTML with fields that have no value included. Bit 1 turns
  // the field list into an exclusion, but without /Fields the method is exclusion even when that
  // bit is clear. In a list, a string counts as a name, a dictionary gives its /T, and the number
  // 7 is skipped.
  for (const TCase& c : {
           TCase{"<</S/SubmitForm/F<</FS/URL/F(http://x)>>/Flags 36>>", TFormsExportFormat::fefXFDF,
                 TFieldMethod::fmExclude, {}, false},
           TCase{"<</S/SubmitForm/Flags 292>>", TFormsExportFormat::fefPDF, TFieldMethod::fmExclude, {}, false},
           TCase{"<</S/SubmitForm/Flags 0/Fields[(a)(b)]>>", TFormsExportFormat::fefFDF, TFieldMethod::fmInclude,
                 {u"a", u"b"}, false},
           TCase{"<</S/SubmitForm/Flags 1/Fields[(a)<</T(b)>> 7]>>", TFormsExportFormat::fefFDF,
                 TFieldMethod::fmExclude, {u"a", u"b"}, false},
           TCase{"<</S/SubmitForm/Flags 6>>", TFormsExportFormat::fefHTML, TFieldMethod::fmExclude, {}, true},
       }) {
    auto object = Parse(*opened->Document, c.Text);
    auto action = Handler(*opened).ParseActionObject(object.get());
    auto* submit = dynamic_cast<TPdfSubmitFormAction*>(action.get());
    ASSERT_NE(submit, nullptr) << c.Text;
    EXPECT_EQ(submit->FExportFormat, c.Format) << c.Text;
    EXPECT_EQ(submit->FFieldMethod, c.Method) << c.Text;
    EXPECT_EQ(submit->FFields, c.Fields) << c.Text;
    EXPECT_EQ(submit->FIncludeNoValueFields, c.NoValueFields) << c.Text;
  }
  auto object = Parse(*opened->Document, "<</S/SubmitForm/F<</FS/URL/F(http://x)>>/Flags 36>>");
  // The parsed action is a temporary that lives until the end of the full expression, so FURI can
  // still be compared here. The address comes from the /F inside the file specification.
  EXPECT_EQ(static_cast<TPdfSubmitFormAction*>(Handler(*opened).ParseActionObject(object.get()).get())->FURI,
            u"http://x");
  auto reset = Parse(*opened->Document, "<</S/ResetForm/Fields[(a)]>>");
  auto parsed = Handler(*opened).ParseActionObject(reset.get());
  // With /Fields present and /Flags missing, the flags count as 0, so the listed fields are the
  // ones to reset.
  EXPECT_EQ(static_cast<TPdfResetFormAction*>(parsed.get())->FFieldMethod, TFieldMethod::fmInclude);
}

TPdfDestination Destination(test::TOpenedDocument& AOpened, const std::string& AText) {
  // The parsed object is gone when this function returns, so the destination has to hold its
  // values itself. When nothing is found, it keeps its start values: page -1 and dtXYZ.
  TPdfDestination destination;
  auto object = Parse(*AOpened.Document, AText);
  Handler(AOpened).ParseDestination(destination, object.get());
  return destination;
}

TEST(ActionHandler, Destinations) {
  auto opened = ActionDocument();
  TPdfDestination xyz = Destination(*opened, "[4 0 R/XYZ null 700 0]");
  // PageNo counts from 1, and object 4 is the second page. The null for the left edge is read as
  // 0.
  EXPECT_EQ(xyz.PageNo, 2);
  EXPECT_EQ(xyz.Location, TDestinationType::dtXYZ);
  EXPECT_EQ(xyz.Left, 0);
  EXPECT_EQ(xyz.Top, 700);
  EXPECT_EQ(xyz.ZoomFactor, 0);
  // /XYZ needs three numbers. With just two, the page is kept, but the position is dropped as a
  // whole, so Left is 0 and not 10.
  TPdfDestination short_xyz = Destination(*opened, "[4 0 R/XYZ 10 20]");
  EXPECT_EQ(short_xyz.PageNo, 2);
  EXPECT_EQ(short_xyz.Left, 0);
  EXPECT_EQ(short_xyz.Top, 0);
  // A page given as a number counts from 0, so 3 becomes page 4. It is not checked against the
  // document, which has three pages.
  EXPECT_EQ(Destination(*opened, "[3 /Fit]").PageNo, 4);
  EXPECT_EQ(Destination(*opened, "[3 /Fit]").Location, TDestinationType::dtFit);
  // Object 2 is the root of the page tree. A reference to something that is no page gives 0, which
  // differs from the -1 of a name that was not found.
  EXPECT_EQ(Destination(*opened, "[2 0 R /Fit]").PageNo, 0) << "not a page";
  // The fit names are matched without regard to case.
  EXPECT_EQ(Destination(*opened, "[5 0 R /fitbh 30]").Location, TDestinationType::dtFitBH);

  struct TNamed {
    const char* Text;
    int32_t Page;
    TDestinationType Fit;
  };
  // A name may lead to another name, which is followed until an explicit array is reached. Names
  // that run in a circle have to end like a missing one. The old /Dests is searched for a string
  // as well as for a name.
  for (const TNamed& c : {TNamed{"(intro)", 2, TDestinationType::dtFit}, TNamed{"(chapter)", 2, TDestinationType::dtFit},
                          TNamed{"/old", 3, TDestinationType::dtFitH}, TNamed{"(old)", 3, TDestinationType::dtFitH},
                          TNamed{"(missing)", -1, TDestinationType::dtXYZ}, TNamed{"(loop)", -1, TDestinationType::dtXYZ},
                          TNamed{"(ping)", -1, TDestinationType::dtXYZ}}) {
    TPdfDestination named = Destination(*opened, c.Text);
    EXPECT_EQ(named.PageNo, c.Page) << c.Text;
    EXPECT_EQ(named.Location, c.Fit) << c.Text;
  }

  // FitR reads and writes back left, bottom, right and top.
  TPdfDestination fitr = Destination(*opened, "[4 0 R/FitR 10 20 300 400]");
  EXPECT_EQ(fitr.GetDestRectF().Left, 10);
  EXPECT_EQ(fitr.Bottom, 20);
  EXPECT_EQ(fitr.Right, 300);
  EXPECT_EQ(fitr.Top, 400);
  // With false, the page is written as a reference to its object. With true, it becomes an index
  // counted from 0, so page 2 is written as 1.
  auto written = Handler(*opened).CreateDestinationObj(fitr, false);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->GetAsString(), u"[4 0 R /FitR 10.0 20.0 300.0 400.0]");
  EXPECT_EQ(Handler(*opened).CreateDestinationObj(fitr, true)->GetAsString(), u"[1 /FitR 10.0 20.0 300.0 400.0]");
  // A zoom of 0 is written as null. The left edge, which was null when read, comes back as 0.0,
  // since the parsed destination no longer knows the difference.
  EXPECT_EQ(Handler(*opened).CreateDestinationObj(xyz, false)->GetAsString(), u"[4 0 R /XYZ 0.0 700.0 null]");
}

TEST(ActionHandler, KindsAndFileNames) {
  auto opened = ActionDocument();
  // The parsed dictionary ends with each call, so the returned action must have copied what it
  // needs.
  auto parse = [&](const std::string& AText) {
    auto object = Parse(*opened->Document, AText);
    return Handler(*opened).ParseActionObject(object.get());
  };
  // The entries under /Win take precedence over the outer /F, and the quotes around the file name
  // and the parameters are removed.
  auto launch = parse(R"(<</S/Launch/F(C:\\\\\\\\dir\\\\file.pdf)/Win<</F("\"x.pdf\"")/O(Print)/P('-q')>>>>)");
  auto* l = static_cast<TPdfLaunchAction*>(launch.get());
  EXPECT_EQ(l->FFileName, u"x.pdf");
  EXPECT_EQ(l->FOperation, TPdfLaunchOperation::loPrint);
  EXPECT_EQ(l->FParameters, u"-q");
  // The raw literal passes the backslashes on unchanged. PDF string syntax halves the eight to
  // four, and the handler reduces the remaining run to a single one. The remote page index 2
  // becomes page 3.
  auto remote = parse(R"(<</S/GoToR/F<</Type/Filespec/UF(C:\\\\\\\\a.pdf)>>/D[2/Fit]/NewWindow true>>)");
  auto* r = static_cast<TPdfGotoRemoteAction*>(remote.get());
  EXPECT_EQ(r->FFileName, u"C:\\a.pdf");
  EXPECT_EQ(r->FDestination.PageNo, 3);
  EXPECT_TRUE(r->FNewWindow);

  auto hide = parse("<</S/Hide/T[(f)(f)(g) 3 0 R <</T(x)>>]/H false>>");
  auto* h = static_cast<TPdfHideAnnotAction*>(hide.get());
  EXPECT_FALSE(h->FHide);
  // Of the five entries in /T, three remain, as the repeated "f" counts once. A reference is kept
  // as its object number in text form, here "3".
  ASSERT_EQ(h->FAnnots.size(), 3u);
  EXPECT_TRUE(h->FAnnots.contains(u"3"));

  // The doubled backslashes leave octal escapes for the PDF parser. \376\377 is the byte order
  // mark of UTF-16 with the high byte first, so \000a and \000b become "a" and "b".
  auto script = parse("<</S/JavaScript/JS(\\376\\377\\000a\\000b)>>");
  EXPECT_EQ(static_cast<TPdfJavaScriptAction*>(script.get())->FJavaScript, u"ab");

  auto embedded = parse("<</S/GoToE/T<</R/C/N(att.pdf)>>/D[0/Fit]>>");
  auto* e = static_cast<TPdfGotoEmbeddedAction*>(embedded.get());
  EXPECT_EQ(e->FTarget.FTargetRelation, TPdfGotoEmbeddedTarget::TTargetRelation::Child);
  EXPECT_EQ(e->FTarget.FEmbeddedFileKey, "att.pdf");
  // The /D of this action belongs to the embedded file, so it goes into FOwnDestination, while
  // FDestination stays unset at -1.
  EXPECT_EQ(e->FOwnDestination.PageNo, 1);
  EXPECT_EQ(e->FDestination.PageNo, -1);

  // Groups of the document's optional content, in the state the array sets.
  auto ocg = parse("<</S/SetOCGState/State[/OFF 30 0 R /Toggle 31 0 R 99 0 R]>>");
  auto* o = static_cast<TPdfSetOCGAction*>(ocg.get());
  // A name in the array sets the state for the groups after it, so 30 is switched off and 31
  // toggled. Object 99 does not exist and adds no entry. PreserveRB is true although the
  // dictionary does not mention it.
  ASSERT_EQ(o->States.size(), 2u);
  EXPECT_EQ(o->States[0].Action, TOCGStateAction::saOFF);
  EXPECT_EQ(o->States[0].Name, u"One");
  EXPECT_EQ(o->States[1].Action, TOCGStateAction::saToggle);
  EXPECT_TRUE(o->PreserveRB);

  auto rendition = parse("<</S/Rendition/OP 2/R<</S/MR/C<</CT(video/mp4)/D<</F(clip.mp4)>>>>>>>>");
  // The media data lies deep: /R leads to the clip in /C, whose /CT gives the type and whose /D
  // holds the file name.
  auto* rd = static_cast<TPdfRenditionAction*>(rendition.get());
  EXPECT_EQ(rd->FOperation, TPdfRenditionOperation::roPause);
  EXPECT_EQ(rd->FRendition.FMimeType, u"video/mp4");
  EXPECT_EQ(rd->FRendition.FMediaClipName, u"clip.mp4");
}

TEST(ActionHandler, Sounds) {
  auto opened = ActionDocument();
  TPdfActionHandler& handler = Handler(*opened);
  auto sound = [&](const std::string& AKeys, const std::string& AData) {
    auto stream = std::make_unique<TPdfStream>();
    auto keys = Parse(*opened->Document, AKeys);
    stream->GetDictionary()->Assign(keys.get());
    // The data is put straight into the decoded stream and marked as decoded, so it reaches the
    // handler exactly as given, without passing through a filter.
    stream->GetDecodedStream()->Data() = AData;
    stream->SetDecoded();
    TPdfSoundAction action;
    handler.ParseSoundAction(action, stream.get());
    // The lambda returns the bytes by value, which it must, since the action ends here.
    return action.FDataStream.Data();
  };
  // 63 bytes are too few to count as sound, so the result stays empty.
  EXPECT_TRUE(sound("<</R 22050>>", std::string(63, 'x')).empty());
  const std::string riff = "RIFF" + std::string(80, 'r');
  // Data that already begins with RIFF has its own header, so it passes unchanged and the keys are
  // ignored.
  EXPECT_EQ(sound("<</R 22050>>", riff), riff);
  const std::string wav = sound("<</R 22050/B 8/C 1>>", std::string(100, '\x10'));
  // 48 bytes of header and 100 bytes of samples make 148. The size at offset 4 leaves out the
  // first 8 bytes, hence 140.
  ASSERT_EQ(wav.size(), 148u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  auto u32 = [&wav](size_t AAt) {
    // The lowest byte comes first. Each byte is cast to unsigned before it is widened, because 140
    // is 0x8C and would turn negative where char is signed, setting all the higher bits.
    return static_cast<uint32_t>(static_cast<uint8_t>(wav[AAt]) | static_cast<uint8_t>(wav[AAt + 1]) << 8 |
                                 static_cast<uint8_t>(wav[AAt + 2]) << 16 | static_cast<uint8_t>(wav[AAt + 3]) << 24);
  };
  EXPECT_EQ(u32(4), 140u);
  EXPECT_EQ(u32(24), 22050u);       // samples per second
  // 22050 samples times 1 channel times 1 byte.
  EXPECT_EQ(u32(28), 22050u);       // bytes per second
  EXPECT_EQ(wav[32], 1);            // block align
  EXPECT_EQ(u32(44), 100u);         // sample data size
  const std::string quiet = sound("<</R 8000/Volume 0.5>>", std::string(100, '\x10'));
  // The samples start at offset 48. The volume of 0.5 is applied to the samples themselves, so
  // 0x10 becomes 0x08.
  EXPECT_EQ(quiet[48], '\x08');
}

TEST(ActionHandler, WritesActionsBack) {
  auto opened = ActionDocument();
  TPdfActionHandler& handler = Handler(*opened);
  TPdfGotoAction go;
  // The document has pages 1 to 3, so 0 and 4 lie just outside on either side. The action is still
  // written with its /S, but without a destination.
  for (int32_t page : {0, 4}) {
    go.FDestination.PageNo = page;
    TPdfDictionary written;
    handler.SaveActionDictionary(&go, &written);
    EXPECT_FALSE(written.ContainsKey(u"D")) << page;
    EXPECT_EQ(written.LookupNameDef(u"S", u""), u"GoTo");
  }
  TPdfSubmitFormAction submit;
  submit.FURI = u"http://x";
  submit.FFieldMethod = TFieldMethod::fmInclude;
  submit.FFields = {u"a"};
  submit.FExportFormat = TFormsExportFormat::fefXFDF;
  // FNext takes ownership of the following action.
  submit.FNext.Add(std::make_unique<TPdfURIAction>());
  TPdfDictionary written;
  handler.SaveActionDictionary(&submit, &written);
  // 34 is 32 for XFDF plus 2 for fields without a value, which a new action thus includes by
  // default. Bit 1 stays clear because the method is fmInclude.
  EXPECT_EQ(written.LookupIntegerDef(u"Flags", -1), 34);
  ASSERT_NE(written.LookupArray(u"Fields"), nullptr);
  EXPECT_EQ(written.LookupArray(u"Fields")->GetCount(), 1);
  // /Next is written as an array even for a single action.
  ASSERT_NE(written.LookupArray(u"Next"), nullptr);
  auto reparsed = handler.ParseActionObject(&written);
  auto* again = dynamic_cast<TPdfSubmitFormAction*>(reparsed.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->FURI, u"http://x");
  EXPECT_EQ(again->FFields, submit.FFields);
  EXPECT_EQ(again->FExportFormat, TFormsExportFormat::fefXFDF);
  ASSERT_EQ(again->FNext.GetCount(), 1);
  EXPECT_NE(dynamic_cast<TPdfURIAction*>(again->FNext.GetAction(0)), nullptr);
}

TEST(ActionHandler, ExecutionGoesThroughTheEventAndSkipsTheActionItself) {
  auto opened = ActionDocument({{10, "<</S/Named/N/NextPage/Next[11 0 R]>>"}, {11, "<</S/Trans>>"}});
  TPdfActionHandler& handler = Handler(*opened);
  std::vector<TPdfActionType> seen;
  // Setting AHandled tells the handler that the event took care of the action. It does not end the
  // chain, so the action in /Next still arrives.
  handler.SetOnAction([&](TObject*, TPdfCustomAction* AAction, bool& AHandled) {
    seen.push_back(AAction->FActionType);
    AHandled = true;
  });
  auto reference = TPdfReference::CreateReference(10, nullptr, opened->Document->GetPdfObjectManager(), 0);
  handler.Execute(reference.get());
  EXPECT_EQ(seen, (std::vector<TPdfActionType>{TPdfActionType::atNamed, TPdfActionType::atTrans}));
  seen.clear();
  auto destination = Parse(*opened->Document, "[3 0 R /Fit]");
  // A bare destination has no action of its own, so it is reported to the same event as a GoTo
  // action.
  handler.ExecuteDestination(destination.get());
  EXPECT_EQ(seen, std::vector<TPdfActionType>{TPdfActionType::atGoTo});
  // The event refers to the local variable seen, which is destroyed before the document is, so it
  // is detached first.
  handler.SetOnAction(nullptr);
}

}  // namespace
}  // namespace vl
