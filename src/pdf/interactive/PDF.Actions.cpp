/*
 * Provides the behaviour behind the action objects: name tables tied to the enums, a factory that
 * picks the class for a kind, deep copies, German hint texts, and the few actions that run by
 * themselves. Copying is a recursion: an action's Assign copies its follow-up list, and the list
 * builds a new entry with CreateAction and calls Assign on it in turn. Execute reaches only the
 * DoExecute of one action, which here opens a document or an address, plays sound or logs a
 * script. Kinds without a DoExecute of their own do nothing when run.
 */
#include "pdf/interactive/PDF.Actions.h"

#include <array>
#include <cmath>
#include <mutex>

#include "pdf/interactive/PDF.OpenableFiles.h"
#include "platform/KV_System.Platform.h"
#include "platform/PDF.Platform.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Indexed by the numeric value of TPdfActionType: entry 6 is "URI" and atURI is 6. A new kind
// needs its name at the matching position and a case in CreateAction; a name out of place would
// shift the later kinds to a neighbour's name.
constexpr std::array<const char16_t*, 20> kActionNames = {
    u"??",     u"GoTo",       u"GoToR",     u"GoToE",      u"Launch",     u"Thread",      u"URI",
    u"Sound",  u"Movie",      u"Hide",      u"Named",      u"SubmitForm", u"ResetForm",   u"ImportData",
    u"JavaScript", u"SetOCGState", u"Rendition", u"Trans", u"GoTo3DView", u"RichMediaExecute"};

// Pairs the name of a named action, as it stands in a document, with the German text shown for it.
struct TNamedActionEntry {
  const char16_t* Name;
  const char16_t* Description;
};

// The position is the value of TPdfNamedActionType, for example "FitWidth" at 33 for naFitWidth,
// so table and enum must change together. A declared size larger than the list would leave null
// names at the end for the lookup to read. Descriptions are not unique: "Find" and
// "AcroSrch:Query" both give "Textsuche", so a text cannot be mapped back to a type.
constexpr std::array<TNamedActionEntry, 44> kNamedActions = {{
    {u"", u"??"},
    {u"FirstPage", u"Sprung zur ersten Seite"},
    {u"PrevPage", u"Sprung zur vorherigen Seite"},
    {u"NextPage", u"Sprung zur nächsten Seite"},
    {u"LastPage", u"Sprung zur letzten Seite"},
    {u"GotoPage", u"Seitendialog"},
    {u"GoBack", u"Zurück"},
    {u"GoForward", u"Vorwärts"},
    {u"Quit", u"Beenden"},
    {u"FullScreen", u"Vollbildmodus"},
    {u"GeneralInfo", u"Dokumenteigenschaften"},
    {u"SecurityInfo", u"Sicherheitsinformationen"},
    {u"WebBuy:RotateCW", u"Seite drehen 90° im Uhrzeigersinn"},
    {u"WebBuy:RotateCCW", u"Seite drehen 90° gegen Uhrzeigersinn"},
    {u"ShowHideToolBar", u"Werkzeugleiste ein-/ausblenden"},
    {u"ShowHideBookmarks", u"Lesezeichen ein-/ausblenden"},
    {u"Find", u"Textsuche"},
    {u"Print", u"Drucken"},
    {u"PrintDialog", u"Druckdialog"},
    {u"PrintPreview", u"Druckvorschau"},
    {u"Close", u"Programm beenden"},
    {u"ShowHideAttachments", u"Dateianhänge ein-/ausblenden"},
    {u"Acroform:ImportFDF", u"Formulardaten importieren"},
    {u"Acroform:ExportFDF", u"Formulardaten exportieren"},
    {u"Acroform:ResetFDF", u"Formulardaten zurücksetzen"},
    {u"Scan", u"Neue Seite vom Scanner"},
    {u"SaveAs", u"Speichern unter"},
    {u"ImportImage", u"Bild importieren"},
    {u"FontsInfo", u"Schriftinformationen"},
    {u"SelectAll", u"Alles markieren"},
    {u"CropPages", u"Beschnittwerkzeug"},
    {u"DeletePages", u"Seiten löschen"},
    {u"NewBookmark", u"Lesezeichen hinzufügen"},
    {u"FitWidth", u"Zoom: Seitenbreite"},
    {u"FitHeight", u"Zoom: Seitenhöhe"},
    {u"FitPage", u"Zoom: Ganze Seite"},
    {u"ZoomTo", u"Zoom-Dialog"},
    {u"AcroSrch:Query", u"Textsuche"},
    {u"About", u"Info-Dialog"},
    {u"HelpCatalog", u"Hilfe aufrufen"},
    {u"Weblink:Home", u"Homepage aufrufen"},
    {u"Weblink:Support", u"Supportseite aufrufen"},
    {u"EMail", u"EMail Dialog"},
    {u"RotatePages", u"Seiten drehen"},
}};

// Indexed by TDestinationType, so the order has to follow that enum.
constexpr std::array<const char16_t*, 8> kDestinationNames = {u"XYZ", u"Fit",  u"FitH",  u"FitV",
                                                               u"FitR", u"FitB", u"FitBH", u"FitBV"};

// The last path component, after "/" or "\".
UnicodeString FileNameOnly(const UnicodeString& APath) {
  // Both separators count, whatever the platform: "docs/a\b.pdf" gives "b.pdf". A path without one
  // comes back whole, and a path that ends in one gives an empty name.
  const size_t slash = APath.find_last_of(u"/\\");
  return slash == UnicodeString::npos ? APath : APath.substr(slash + 1);
}

// The length is tested first because size() is unsigned: for "ab", 2 - 4 would wrap to a huge
// offset and substr would throw.
bool HasPdfExtension(const UnicodeString& AFileName) {
  return AFileName.size() >= 4 && SameText(std::u16string_view(AFileName).substr(AFileName.size() - 4), u".pdf");
}

// Chooses the wording by the extension alone, without looking at the file. The name is shown as
// passed, so a caller that wants no folder in the hint cuts it off first, as TPdfLaunchAction
// does.
UnicodeString OpenFileHint(const UnicodeString& AFileName) {
  return TranslateFormat(HasPdfExtension(AFileName) ? u"PDF-Dokument öffnen: '%s'" : u"Externe Datei ausführen: '%s'",
                         {AFileName});
}

// CR LF and lone CR become LF.
UnicodeString LineFeedsOnly(const UnicodeString& AText) {
  UnicodeString result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    // A CR before an LF is dropped because the LF is copied in the next round; other CRs turn into
    // an LF, also at the very end of the text. So "a\r\nb\rc" becomes "a\nb\nc", and "\r\r\n"
    // becomes two line feeds.
    if (AText[i] != u'\r') result += AText[i];
    else if (i + 1 >= AText.size() || AText[i + 1] != u'\n') result += u'\n';
  }
  return result;
}

// Opens the file only when it is a document; a program, a script or a desktop entry never runs.
void OpenDocumentFile(const UnicodeString& AFileName) {
  // Launch actions and renditions both open their files through this test, so a new way to open a
  // file belongs here too. A refused name is dropped without a message.
  if (IsOpenableDocument(AFileName)) SystemPlatform().OpenURI(AFileName);
}

// Rendition data goes to a new file of the private temporary folder, created exclusively.
void OpenRenditionData(const TMemoryStream& AData, const UnicodeString& AExtension) {
  // Static, so that one manager serves all calls and lives on after the viewer has been started,
  // not just until this function returns.
  static TTempFileManager manager;
  static std::mutex lock;
  UnicodeString name;
  {
    // Guards the shared manager only while it makes the name. The writing below needs no lock,
    // since it works on this call's own file.
    std::lock_guard guard(lock);
    name = manager.CreateTempFile(AExtension);
  }
  // An empty name means that no file could be made; nothing is opened then.
  if (name.empty()) return;
  try {
    // The stream lives only inside the try block, so it is destroyed before OpenDocumentFile hands
    // the name to another program.
    TFileStream file(name, TFileMode::fmOpenReadWrite);
    file.WriteString(AData.Data());
  } catch (const EStreamError&) {
    // After a failed open or write the viewer is not started, so it never gets a half-written
    // file.
    return;
  }
  OpenDocumentFile(name);
}

// Null when the source is of another class. Classes derived from T match as well, which lets
// destination actions of different kinds share a destination through
// TPdfCustomDestinationAction::Assign.
template <class T>
const T* SameKind(const TPdfCustomAction& ASource) {
  return dynamic_cast<const T*>(&ASource);
}

}  // namespace

TPdfActionType StrToActionType(std::u16string_view AText) {
  // The index found is the enum value: "GoToR" stands at 2, which is atGoToR. Text that matches no
  // entry ends as atUnknown, so callers need no separate error path.
  for (size_t i = 0; i < kActionNames.size(); ++i)
    if (SameText(AText, kActionNames[i])) return i == 0 ? TPdfActionType::atUnknown : static_cast<TPdfActionType>(i);
  return TPdfActionType::atUnknown;
}

UnicodeString GetActionName(TPdfActionType AType) { return kActionNames[static_cast<size_t>(AType)]; }

TPdfNamedActionType StrToNamedActionType(std::u16string_view AText) {
  // Full names are compared first, so the looser search below can never override an entry of the
  // table.
  for (size_t i = 0; i < kNamedActions.size(); ++i)
    if (SameText(AText, kNamedActions[i].Name)) return static_cast<TPdfNamedActionType>(i);
  // Catches longer names that merely contain a known word, in any case: "XYSendMailZ" is taken as
  // naEmail. If both words occur, "sendmail" wins because it is tested first.
  const UnicodeString lower = LowerCase(AText);
  if (lower.find(u"sendmail") != UnicodeString::npos) return TPdfNamedActionType::naEmail;
  if (lower.find(u"findsearch") != UnicodeString::npos) return TPdfNamedActionType::naFind;
  return TPdfNamedActionType::naUnknown;
}

// Gives the one spelling in the table. A name that was recognised only by a contained word, such
// as "sendmail", therefore comes back as "EMail".
UnicodeString GetNamedActionName(TPdfNamedActionType AType) { return kNamedActions[static_cast<size_t>(AType)].Name; }

UnicodeString NamedActionTypeToStrDesc(TPdfNamedActionType AType) {
  return kNamedActions[static_cast<size_t>(AType)].Description;
}

UnicodeString GetDestinationTypeName(TDestinationType AType) { return kDestinationNames[static_cast<size_t>(AType)]; }

// Takes ownership and returns the index of the new entry, which is the last one. An empty pointer
// is stored too and uses up an index.
int32_t TPdfActionList::Add(std::unique_ptr<TPdfCustomAction> AAction) {
  FList.push_back(std::move(AAction));
  return GetCount() - 1;
}

// Compares addresses, not contents, so a copy of an action is not found. Returns -1 if there is no
// match; a null argument finds the first empty entry.
int32_t TPdfActionList::IndexOf(const TPdfCustomAction* AAction) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].get() == AAction) return static_cast<int32_t>(i);
  return -1;
}

void TPdfActionList::Clear() { FList.clear(); }

void TPdfActionList::Assign(const TPdfActionList& ASource) {
  // Without this test, Clear would destroy the entries that are about to be copied. For the same
  // reason the source must not be the list of an action that this list owns.
  if (&ASource == this) return;
  Clear();
  for (const auto& entry : ASource.FList) {
    if (!entry) continue;
    // The kind stored in the source picks the class of the copy. Entries of kind atUnknown yield
    // no object and are left out like empty ones, so indexes can move: from [A, empty, B] the copy
    // is [A, B].
    std::unique_ptr<TPdfCustomAction> copy = CreateAction(entry->FActionType);
    if (!copy) continue;
    // The virtual call copies the fields of the kind and, through the base class, the entry's own
    // follow-ups, so the whole tree below is duplicated.
    copy->Assign(*entry);
    FList.push_back(std::move(copy));
  }
}

void TPdfCustomAction::GetHintText(UnicodeString& AText) const {
  AText = DoGetHintText();
  // Recursion ends because every action is owned by one list, which makes the chain a tree. An
  // action A followed by B and D, where B is followed by C, gives the lines A, B, C, D.
  for (const auto& next : FNext.FList) {
    if (!next) continue;
    UnicodeString line;
    next->GetHintText(line);
    // Trimming what is there before the break is added keeps an action without text from leaving a
    // blank line in the middle.
    AText = Trim(AText) + u"\r\n" + line;
  }
  AText = Trim(AText);
}

// Overrides call this first for the shared part. It also takes over the kind and the object
// number, so the target should be of the source's class, as it is when TPdfActionList::Assign has
// created it.
void TPdfCustomAction::Assign(const TPdfCustomAction& ASource) {
  if (&ASource == this) return;
  FActionType = ASource.FActionType;
  FObjectID = ASource.FObjectID;
  FNext.Assign(ASource.FNext);
}

// There is no default case, so a compiler with switch warnings can point out an enumerator that
// was added without a class. The caller must expect a null result.
std::unique_ptr<TPdfCustomAction> CreateAction(TPdfActionType AType) {
  switch (AType) {
    case TPdfActionType::atUnknown: return nullptr;
    case TPdfActionType::atGoTo: return std::make_unique<TPdfGotoAction>();
    case TPdfActionType::atGoToR: return std::make_unique<TPdfGotoRemoteAction>();
    case TPdfActionType::atGoToE: return std::make_unique<TPdfGotoEmbeddedAction>();
    case TPdfActionType::atLaunch: return std::make_unique<TPdfLaunchAction>();
    case TPdfActionType::atThread: return std::make_unique<TPdfThreadAction>();
    case TPdfActionType::atURI: return std::make_unique<TPdfURIAction>();
    case TPdfActionType::atSound: return std::make_unique<TPdfSoundAction>();
    case TPdfActionType::atMovie: return std::make_unique<TPdfMovieAction>();
    case TPdfActionType::atHide: return std::make_unique<TPdfHideAnnotAction>();
    case TPdfActionType::atNamed: return std::make_unique<TPdfNamedAction>();
    case TPdfActionType::atSubmitForm: return std::make_unique<TPdfSubmitFormAction>();
    case TPdfActionType::atResetForm: return std::make_unique<TPdfResetFormAction>();
    case TPdfActionType::atImportData: return std::make_unique<TPdfImportDataAction>();
    case TPdfActionType::atJavaScript: return std::make_unique<TPdfJavaScriptAction>();
    case TPdfActionType::atSetOCGState: return std::make_unique<TPdfSetOCGAction>();
    case TPdfActionType::atRendition: return std::make_unique<TPdfRenditionAction>();
    case TPdfActionType::atTrans: return std::make_unique<TPdfTransitionAction>();
    case TPdfActionType::atGoTo3DView: return std::make_unique<TPdfGoto3DViewAction>();
    case TPdfActionType::atRichMediaExecute: return std::make_unique<TPdfRichMediaExecuteAction>();
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

void TPdfCustomDestinationAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  // Any destination action will do as source: a TPdfGotoAction assigned from a
  // TPdfGotoRemoteAction gets its destination, though not its file name.
  if (const auto* source = SameKind<TPdfCustomDestinationAction>(ASource)) FDestination.Assign(source->FDestination);
}

UnicodeString TPdfGotoAction::DoGetHintText() const {
  // A PageNo of -1 means that no page is known. Other numbers are shown unchanged, so 3 gives
  // "Sprung zu Seite 3".
  UnicodeString text = FDestination.PageNo == -1 ? TranslateText(u"Sprung zu einer Seite")
                                                 : TranslateFormat(u"Sprung zu Seite %d", {FDestination.PageNo});
  switch (FDestination.Location) {
    case TDestinationType::dtFit:
      return text + u"; " + TranslateText(u"Zoom: Ganze Seite");
    case TDestinationType::dtFitH:
    case TDestinationType::dtFitBH:
      return text + u"; " + TranslateText(u"Zoom: Seitenbreite");
    case TDestinationType::dtFitV:
    case TDestinationType::dtFitBV:
      return text + u"; " + TranslateText(u"Zoom: Seitenhöhe");
    default:
      // A zoom factor of 0 means that none is given, and the hint then names only the page.
      if (FDestination.ZoomFactor != 0) {
        // The factor is a fraction and is rounded to whole percent: 1.5 becomes 150 and the text
        // ends in "Zoom: 150%". The percent sign is added after formatting so that it cannot be
        // taken for a placeholder.
        const auto percent = static_cast<int64_t>(std::nearbyint(static_cast<double>(FDestination.ZoomFactor) * 100));
        text += u"; " + TranslateFormat(u"Zoom: %d", {percent}) + u"%";
      }
      return text;
  }
}

void TPdfGotoRemoteAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomDestinationAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfGotoRemoteAction>(ASource)) {
    FFileName = source->FFileName;
    FNewWindow = source->FNewWindow;
  }
}

UnicodeString TPdfGotoRemoteAction::DoGetHintText() const { return OpenFileHint(FFileName); }

// Describes a file embedded in the current document, found by its name. All three fields are set
// together, so nothing of an earlier target is left.
void TPdfGotoEmbeddedTarget::SetEmbeddedFileChildTarget(const RawByteString& AName) {
  FTargetRelation = TTargetRelation::Child;
  FTargetType = TTargetType::NamedEmbedded;
  FEmbeddedFileKey = AName;
}

void TPdfGotoEmbeddedAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomDestinationAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfGotoEmbeddedAction>(ASource)) {
    FFileName = source->FFileName;
    FNewWindow = source->FNewWindow;
    // The base class has copied the inherited destination already; this is the second one, for the
    // embedded document.
    FOwnDestination.Assign(source->FOwnDestination);
    FFileSpecID = source->FFileSpecID;
    FTarget.Assign(source->FTarget);
  }
}

UnicodeString TPdfGotoEmbeddedAction::DoGetHintText() const {
  return TranslateFormat(u"Eingebettete Datei ausführen: '%s'", {FFileName});
}

// Each field of a kind has to be listed in its Assign. A new field left out here would keep its
// default in copies made by TPdfActionList::Assign, with no error from the compiler.
void TPdfLaunchAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfLaunchAction>(ASource)) {
    FFileName = source->FFileName;
    FOperation = source->FOperation;
    FDirectory = source->FDirectory;
    FParameters = source->FParameters;
  }
}

void TPdfLaunchAction::DoExecute() {
  // Only the file name reaches the platform; FOperation, FDirectory and FParameters have no effect
  // on what is opened.
  if (!FFileName.empty()) OpenDocumentFile(FFileName);
}

UnicodeString TPdfLaunchAction::DoGetHintText() const { return OpenFileHint(FileNameOnly(FFileName)); }

void TPdfThreadAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfThreadAction>(ASource)) FFileName = source->FFileName;
}

UnicodeString TPdfThreadAction::DoGetHintText() const { return TranslateText(u"Artikel lesen"); }

void TPdfURIAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfURIAction>(ASource)) FURI = source->FURI;
}

UnicodeString TPdfURIAction::CombinedURL(const UnicodeString& ABaseUrl) const {
  UnicodeString result = FURI;
  // Exactly one slash is added if the base lacks it: "base" and "base/" with the URI "page" both
  // give "base/page". An empty base leaves the URI as it is.
  if (!ABaseUrl.empty()) result = ABaseUrl + (ABaseUrl.ends_with(u'/') ? u"" : u"/") + FURI;
  if (result.starts_with(u"www.")) result = u"http://" + result;
  return result;
}

void TPdfURIAction::DoExecute() {
  // Opens the URI as stored, without a base and without the prefix that CombinedURL adds. An
  // address that does not pass the test is ignored silently.
  if (IsOpenableAddress(FURI)) PDFPlatform().LaunchURI(FURI);
}

UnicodeString TPdfURIAction::DoGetHintText() const { return TranslateFormat(u"Hyperlink: '%s'", {FURI}); }

void TPdfSoundAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfSoundAction>(ASource)) {
    FDataStream.Clear();
    FDataStream.Data() = source->FDataStream.Data();
    FSound.Assign(source->FSound);
    Volume = source->Volume;
    Synchronous = source->Synchronous;
    RepeatSound = source->RepeatSound;
    Mix = source->Mix;
  }
}

void TPdfSoundAction::DoExecute() {
  const std::string& data = FDataStream.Data();
  // Without data there is nothing to play, and the platform is not called.
  if (data.empty()) return;
  // The flags are summed from 4, which is always set, plus 1 if not synchronous, 8 for repeat and
  // 16 for mix. With the default fields that is 4 + 1 = 5, with all three additions 29. The format
  // in FSound is not passed, since the data is a complete WAV image.
  uint32_t flags = 4;
  if (!Synchronous) flags += 1;
  if (RepeatSound) flags += 8;
  if (Mix) flags += 16;
  SystemPlatform().PlaySoundMem(data.data(), static_cast<int64_t>(data.size()), flags);
}

UnicodeString TPdfSoundAction::DoGetHintText() const { return TranslateText(u"Ton abspielen"); }

UnicodeString TPdfMovieAction::DoGetHintText() const { return TranslateText(u"Film abspielen"); }

void TPdfHideAnnotAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfHideAnnotAction>(ASource)) {
    FHide = source->FHide;
    // Copies the names and pointers, not the objects, so both actions refer to the same objects of
    // the document, which has to outlive them.
    FAnnots = source->FAnnots;
  }
}

UnicodeString TPdfHideAnnotAction::DoGetHintText() const { return TranslateText(u"Anmerkung ein-/ausblenden"); }

void TPdfNamedAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfNamedAction>(ASource)) FNamedAction = source->FNamedAction;
}

UnicodeString TPdfNamedAction::DoGetHintText() const {
  const TPdfNamedActionType type = GetNamedActionType();
  // A known name gives its description straight from the table. An unknown one is shown as written
  // and also goes to the debug output each time the hint is asked for.
  if (type != TPdfNamedActionType::naUnknown) return NamedActionTypeToStrDesc(type);
  const UnicodeString text = TranslateFormat(u"Unbekannte Aktion '%s'", {FNamedAction});
  PDFPlatform().DebugPrint(text);
  return text;
}

void TPdfSubmitFormAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfSubmitFormAction>(ASource)) {
    FURI = source->FURI;
    FFields = source->FFields;
    FFieldMethod = source->FFieldMethod;
    FSubmitMethod = source->FSubmitMethod;
    FIncludeNoValueFields = source->FIncludeNoValueFields;
    FSubmitCoordinates = source->FSubmitCoordinates;
    FIncludeAppendSaves = source->FIncludeAppendSaves;
    FIncludeAnnotations = source->FIncludeAnnotations;
    FCanonicalFormat = source->FCanonicalFormat;
    FExportFormat = source->FExportFormat;
    FExclNonUserAnnots = source->FExclNonUserAnnots;
    FExclFKey = source->FExclFKey;
    FEmbedForm = source->FEmbedForm;
  }
}

UnicodeString TPdfSubmitFormAction::DoGetHintText() const {
  return TranslateFormat(u"Formulardaten absenden an: '%s'", {FURI});
}

void TPdfResetFormAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfResetFormAction>(ASource)) {
    FFields = source->FFields;
    FFieldMethod = source->FFieldMethod;
  }
}

UnicodeString TPdfResetFormAction::DoGetHintText() const { return TranslateText(u"Formulardaten zurücksetzen"); }

void TPdfImportDataAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfImportDataAction>(ASource)) FFileName = source->FFileName;
}

// Shows only the last part of the path, or a text without a name if no file is set.
UnicodeString TPdfImportDataAction::DoGetHintText() const {
  if (FFileName.empty()) return TranslateText(u"Formulardaten importieren");
  return TranslateFormat(u"Formulardaten importieren aus \"%s\"", {FileNameOnly(FFileName)});
}

void TPdfJavaScriptAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfJavaScriptAction>(ASource)) FJavaScript = source->FJavaScript;
}

// No script is ever run.
void TPdfJavaScriptAction::DoExecute() {
  // Only the text goes to the debug output, with uniform line ends.
  PDFPlatform().DebugPrint(u"JavaScript action: %s", {LineFeedsOnly(FJavaScript)});
}

UnicodeString TPdfJavaScriptAction::DoGetHintText() const {
  // The whole script becomes part of the hint, so a script of several lines makes a hint of
  // several lines, with LF inside it and CR LF between the actions of a chain.
  return TranslateFormat(u"JavaScript ausführen: '%s'", {Trim(LineFeedsOnly(FJavaScript))});
}

void TPdfSetOCGAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfSetOCGAction>(ASource)) {
    // The OCGItem pointers are copied as they are, so both actions point to the same groups.
    States = source->States;
    PreserveRB = source->PreserveRB;
  }
}

UnicodeString TPdfSetOCGAction::DoGetHintText() const { return TranslateText(u"Ebene(n) ein-/ausschalten"); }

void TPdfRendition::Assign(const TPdfRendition& ASource) {
  if (&ASource == this) return;
  FMimeType = ASource.FMimeType;
  FMediaClipName = ASource.FMediaClipName;
  // The stream is held by a unique_ptr, so the copy needs one of its own. A source without data
  // clears the stream of the target, which keeps no old data.
  FStream = ASource.FStream ? std::make_unique<TMemoryStream>(ASource.FStream->Data()) : nullptr;
}

void TPdfRenditionAction::Assign(const TPdfCustomAction& ASource) {
  TPdfCustomAction::Assign(ASource);
  if (const auto* source = SameKind<TPdfRenditionAction>(ASource)) {
    FOperation = source->FOperation;
    FRendition.Assign(source->FRendition);
    FJavaScript = source->FJavaScript;
  }
}

void TPdfRenditionAction::DoExecute() {
  // Selector renditions are not played.
  if (FRendition.RenditionType != TPdfRenditionType::rtMedia) return;
  const TMemoryStream* data = FRendition.FStream.get();
  // WAV data is played from memory and never through a file. The return below applies even without
  // data, so the clip name is not tried for these two types.
  if (SameText(FRendition.FMimeType, u"audio/wav") || SameText(FRendition.FMimeType, u"audio/x-wav")) {
    // The flags 5 are the sum that TPdfSoundAction::DoExecute builds from its defaults: 4 plus 1
    // for not synchronous.
    if (data && !data->Data().empty())
      SystemPlatform().PlaySoundMem(data->Data().data(), static_cast<int64_t>(data->Data().size()), 5);
    return;
  }
  UnicodeString extension;
  // The extension comes from the MIME type, not from the clip name. A type without a known
  // extension ends the action.
  if (!GetFileExtForMimeType(FRendition.FMimeType, extension) || extension.empty()) return;
  // Embedded data takes precedence; only without it is the clip name used as the name of an
  // existing file. Both ways end in OpenDocumentFile and its test.
  if (data && !data->Data().empty()) OpenRenditionData(*data, extension);
  else OpenDocumentFile(FRendition.FMediaClipName);
}

UnicodeString TPdfRenditionAction::DoGetHintText() const { return TranslateText(u"Rendition"); }

// This kind and the two below have no fields of their own, so their hints are fixed texts.
UnicodeString TPdfTransitionAction::DoGetHintText() const { return TranslateText(u"Seitenübergang"); }

UnicodeString TPdfGoto3DViewAction::DoGetHintText() const { return TranslateText(u"In 3D-Ansicht wechseln"); }

UnicodeString TPdfRichMediaExecuteAction::DoGetHintText() const { return TranslateText(u"Multimedia abspielen"); }

}  // namespace vl
