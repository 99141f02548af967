/*
 * Models each kind of action as a class below TPdfCustomAction, with public fields for its data
 * and virtual methods for running, hint text and copying. An action is made by CreateAction or its
 * constructor, then filled from outside, and only after that run, described or copied. Follow-up
 * actions sit in the list FNext inside the action, which makes a chain a tree of owned objects.
 * GetHintText and Assign walk that tree, but Execute runs a single action and leaves the
 * follow-ups to its caller. The kind and named-action enums double as indexes into the name tables
 * of the implementation.
 */
#pragma once
// Actions (what a link, an outline item, a form field or a page event does) and destinations (a page
// and a view of it) as objects. Nothing here reads PDF objects: the action handler fills them.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "pdf/core/PDF.Destination.h"
#include "platform/KV_Classes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Object.h"
#include "platform/KV_Strings.h"

namespace vl {

class TPdfBaseObject;

// The values are indexes into kActionNames, so the order here must match that table. atUnknown has
// to stay 0, the position of the placeholder.
enum class TPdfActionType : uint8_t {
  atUnknown, atGoTo, atGoToR, atGoToE, atLaunch, atThread, atURI, atSound, atMovie, atHide, atNamed,
  atSubmitForm, atResetForm, atImportData, atJavaScript, atSetOCGState, atRendition, atTrans, atGoTo3DView,
  atRichMediaExecute
};

// The values are indexes into kNamedActions. Inserting one in the middle shifts all later ones, so
// the table needs its new entry at the same place.
enum class TPdfNamedActionType : uint8_t {
  naUnknown, naFirstPage, naPreviousPage, naNextPage, naLastPage, naGotoPage, naGoBack, naGoForward, naQuit,
  naFullScreen, naGeneralInfo, naSecurityInfo, naRotateCW, naRotateCCW, naShowHideToolBar, naShowHideBookmarks,
  naFind, naPrint, naPrintDialog, naPrintPreview, naClose, naShowHideAttachments, naImportFDF, naExportFDF,
  naResetFDF, naScan, naSaveAs, naImportImage, naFontsInfo, naSelectAll, naCropPages, naDeletePages,
  naNewBookmark, naFitWidth, naFitHeight, naFitPage, naZoomTo, naAcroSrchQuery, naAbout, naHelpContents,
  naHomepage, naSupportpage, naEmail, naRotatePageAsk
};

TPdfActionType StrToActionType(std::u16string_view AText);
UnicodeString GetActionName(TPdfActionType AType);
// Accepts the names of the table and, failing that, names that contain "sendmail" or "findsearch";
// anything else is naUnknown.
TPdfNamedActionType StrToNamedActionType(std::u16string_view AText);
UnicodeString GetNamedActionName(TPdfNamedActionType AType);
// The German description, as stored; "??" for an unknown action.
UnicodeString NamedActionTypeToStrDesc(TPdfNamedActionType AType);
// The PDF name of a fit type ("XYZ", "Fit", ...).
UnicodeString GetDestinationTypeName(TDestinationType AType);

class TPdfCustomAction;

// Owns its actions; entries may be empty and every user skips them.
class TPdfActionList {
 public:
  int32_t Add(std::unique_ptr<TPdfCustomAction> AAction);
  int32_t IndexOf(const TPdfCustomAction* AAction) const;
  // The list keeps ownership. A bad index throws std::out_of_range, also the -1 of a failed
  // IndexOf, because it turns into a huge unsigned number. The result is null for an empty entry.
  TPdfCustomAction* GetAction(int32_t AIndex) const { return FList.at(AIndex).get(); }
  // Counts empty entries too, so it can be larger than the number of actions.
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  // Destroys the actions with all their follow-ups; pointers obtained from GetAction are invalid
  // afterwards.
  void Clear();
  // A deep copy of every non-empty entry.
  void Assign(const TPdfActionList& ASource);

  std::vector<std::unique_ptr<TPdfCustomAction>> FList;
};

// Base of all kinds. It can be created directly, but then has no effect when run and no hint, and
// as atUnknown it is left out when a list is copied.
class TPdfCustomAction : public TObject {
 public:
  explicit TPdfCustomAction(TPdfActionType AType = TPdfActionType::atUnknown) : FActionType(AType) {}
  // Copying by value is ruled out, since it would cut a derived action down to its base part and
  // the follow-ups have a single owner. Use CreateAction and then Assign.
  TPdfCustomAction(const TPdfCustomAction&) = delete;
  TPdfCustomAction& operator=(const TPdfCustomAction&) = delete;

  // Does not touch FNext, so whoever runs a chain has to walk the list and call this for each
  // entry.
  void Execute() { DoExecute(); }
  // This action's text, then one line per action of the chain, depth first.
  void GetHintText(UnicodeString& AText) const;
  // Leaves out the follow-ups and does not trim the text.
  void GetHintTextFirstAction(UnicodeString& AText) const { AText = DoGetHintText(); }
  // Copies the chain always, the kind's fields only from a source of the same kind.
  virtual void Assign(const TPdfCustomAction& ASource);
  TPdfActionType GetActionType() const { return FActionType; }

  // The actions that follow this one, owned by it and destroyed with it.
  TPdfActionList FNext;
  // Must fit the class of the object: TPdfActionList::Assign chooses the class of a copy by this
  // value, and a wrong one would lose the fields of the kind.
  TPdfActionType FActionType;
  int32_t FObjectID = -1;

 protected:
  // Empty by default, so a kind that only the host program can carry out, such as a page jump,
  // needs no override.
  virtual void DoExecute() {}
  virtual UnicodeString DoGetHintText() const { return {}; }
};

// A new action of the kind's class; none for an unknown kind.
std::unique_ptr<TPdfCustomAction> CreateAction(TPdfActionType AType);

// Common base of the three kinds that lead to a page. Its Assign lets them hand the destination to
// one another.
class TPdfCustomDestinationAction : public TPdfCustomAction {
 public:
  using TPdfCustomAction::TPdfCustomAction;
  void Assign(const TPdfCustomAction& ASource) override;
  TPdfDestination FDestination;
};

// A jump within the document. Its only data is the inherited destination, so the inherited Assign
// is enough.
class TPdfGotoAction : public TPdfCustomDestinationAction {
 public:
  TPdfGotoAction() : TPdfCustomDestinationAction(TPdfActionType::atGoTo) {}

 protected:
  UnicodeString DoGetHintText() const override;
};

// A jump into another file. The destination belongs to the document named by FFileName, not to the
// current one.
class TPdfGotoRemoteAction : public TPdfCustomDestinationAction {
 public:
  TPdfGotoRemoteAction() : TPdfCustomDestinationAction(TPdfActionType::atGoToR) {}
  void Assign(const TPdfCustomAction& ASource) override;
  UnicodeString FFileName;
  bool FNewWindow = false;

 protected:
  UnicodeString DoGetHintText() const override;
};

// Says where the embedded document is found, seen from the current one. A plain value type, so
// copying and resetting work by assignment of the whole object.
class TPdfGotoEmbeddedTarget {
 public:
  enum class TTargetRelation : uint8_t { None, Parent, Child };
  enum class TTargetType : uint8_t { Unknown, NamedEmbedded, FileAnnotation };
  // Assigns a fresh object, so a field added later is reset to its default without any change
  // here.
  void ResetTarget() { *this = TPdfGotoEmbeddedTarget(); }
  void SetEmbeddedFileChildTarget(const RawByteString& AName);
  void Assign(const TPdfGotoEmbeddedTarget& ASource) { *this = ASource; }

  TTargetRelation FTargetRelation = TTargetRelation::None;
  TTargetType FTargetType = TTargetType::Unknown;
  // A raw byte string, not Unicode text: it is a key to look up and not a name to display.
  RawByteString FEmbeddedFileKey;
};

class TPdfGotoEmbeddedAction : public TPdfCustomDestinationAction {
 public:
  TPdfGotoEmbeddedAction() : TPdfCustomDestinationAction(TPdfActionType::atGoToE) {}
  void Assign(const TPdfCustomAction& ASource) override;
  UnicodeString FFileName;
  bool FNewWindow = false;
  // The embedded document's own destination; the inherited one stays empty.
  TPdfDestination FOwnDestination;
  TPdfGotoEmbeddedTarget FTarget;
  // Stays -1 as long as no file specification is set.
  int32_t FFileSpecID = -1;

 protected:
  UnicodeString DoGetHintText() const override;
};

enum class TPdfLaunchOperation : uint8_t { loOpen, loPrint };

// Running it opens FFileName if it is an openable document. The other fields are kept and copied
// but play no part in that.
class TPdfLaunchAction : public TPdfCustomAction {
 public:
  TPdfLaunchAction() : TPdfCustomAction(TPdfActionType::atLaunch) {}
  void Assign(const TPdfCustomAction& ASource) override;
  UnicodeString FFileName;
  UnicodeString FDirectory;
  TPdfLaunchOperation FOperation = TPdfLaunchOperation::loOpen;
  UnicodeString FParameters;

 protected:
  void DoExecute() override;
  UnicodeString DoGetHintText() const override;
};

class TPdfThreadAction : public TPdfCustomAction {
 public:
  TPdfThreadAction() : TPdfCustomAction(TPdfActionType::atThread) {}
  void Assign(const TPdfCustomAction& ASource) override;
  UnicodeString FFileName;

 protected:
  UnicodeString DoGetHintText() const override;
};

// Running it uses FURI alone. A caller that has a base address gets the full one from CombinedURL.
class TPdfURIAction : public TPdfCustomAction {
 public:
  TPdfURIAction() : TPdfCustomAction(TPdfActionType::atURI) {}
  void Assign(const TPdfCustomAction& ASource) override;
  // The base joined with the URI; "http://" before a result that begins with "www.".
  UnicodeString CombinedURL(const UnicodeString& ABaseUrl) const;
  UnicodeString FURI;

 protected:
  void DoExecute() override;
  UnicodeString DoGetHintText() const override;
};

enum class TSoundEncoding : uint8_t { seRaw, seSigned, semuLaw, seALaw };

// The format of the samples. The defaults are mono with 8 bits; a rate of 0 means that none has
// been set.
class TPdfSound {
 public:
  void Assign(const TPdfSound& ASource) { *this = ASource; }
  int32_t SamplesPerSecond = 0;
  int32_t Channels = 1;
  int32_t BitsPerSample = 8;
  TSoundEncoding Encoding = TSoundEncoding::seRaw;
};

// The data must be a playable WAV image before Execute is called, because raw samples are not
// converted there. FSound only records the format.
class TPdfSoundAction : public TPdfCustomAction {
 public:
  TPdfSoundAction() : TPdfCustomAction(TPdfActionType::atSound) {}
  void Assign(const TPdfCustomAction& ASource) override;
  TPdfSound FSound;
  TMemoryStream FDataStream;  // a complete WAV file image
  double Volume = 1.0;
  // The default lets the call return while the sound plays; it adds 1 to the flags in DoExecute.
  bool Synchronous = false;
  bool RepeatSound = false;
  bool Mix = false;

 protected:
  void DoExecute() override;
  UnicodeString DoGetHintText() const override;
};

// Has no fields of its own, so the inherited Assign copies it completely.
class TPdfMovieAction : public TPdfCustomAction {
 public:
  TPdfMovieAction() : TPdfCustomAction(TPdfActionType::atMovie) {}

 protected:
  UnicodeString DoGetHintText() const override;
};

class TPdfHideAnnotAction : public TPdfCustomAction {
 public:
  TPdfHideAnnotAction() : TPdfCustomAction(TPdfActionType::atHide) {}
  void Assign(const TPdfCustomAction& ASource) override;
  // True hides the listed annotations, false shows them again.
  bool FHide = true;
  // Field names or object numbers; the objects belong to the document.
  std::map<UnicodeString, TPdfBaseObject*> FAnnots;

 protected:
  UnicodeString DoGetHintText() const override;
};

// Stores the name and not the type, so a name that is not in the table is kept and can still be
// shown in the hint.
class TPdfNamedAction : public TPdfCustomAction {
 public:
  TPdfNamedAction() : TPdfCustomAction(TPdfActionType::atNamed) {}
  void Assign(const TPdfCustomAction& ASource) override;
  // Worked out from the name on each call, so it cannot disagree with FNamedAction after the name
  // has been changed.
  TPdfNamedActionType GetNamedActionType() const { return StrToNamedActionType(FNamedAction); }
  // Replaces the stored name with the spelling of the table; a different spelling read earlier is
  // lost.
  void SetNamedActionType(TPdfNamedActionType AValue) { FNamedAction = GetNamedActionName(AValue); }
  UnicodeString FNamedAction;  // the /N name as read

 protected:
  UnicodeString DoGetHintText() const override;
};

// Tells how a field list is meant: fmInclude takes just the listed fields, fmExclude all but
// those. With the fields a, b, c and the list {a}, that is a in one case and b, c in the other.
enum class TFieldMethod : uint8_t { fmInclude, fmExclude };
enum class TSubmitMethod : uint8_t { smPOST, smGET };
enum class TFormsExportFormat : uint8_t { fefFDF, fefHTML, fefXFDF, fefPDF };

// Holds the options of a form submission and its hint text. There is no DoExecute, so calling
// Execute sends nothing.
class TPdfSubmitFormAction : public TPdfCustomAction {
 public:
  TPdfSubmitFormAction() : TPdfCustomAction(TPdfActionType::atSubmitForm) {}
  void Assign(const TPdfCustomAction& ASource) override;
  UnicodeString FURI;
  std::vector<UnicodeString> FFields;
  TFieldMethod FFieldMethod = TFieldMethod::fmExclude;  // with no fields: all of them
  TSubmitMethod FSubmitMethod = TSubmitMethod::smPOST;
  bool FIncludeNoValueFields = true;
  bool FSubmitCoordinates = false;
  bool FIncludeAppendSaves = false;
  bool FIncludeAnnotations = false;
  bool FCanonicalFormat = false;
  TFormsExportFormat FExportFormat = TFormsExportFormat::fefFDF;
  bool FExclNonUserAnnots = false;
  bool FExclFKey = false;
  bool FEmbedForm = false;

 protected:
  UnicodeString DoGetHintText() const override;
};

class TPdfResetFormAction : public TPdfCustomAction {
 public:
  TPdfResetFormAction() : TPdfCustomAction(TPdfActionType::atResetForm) {}
  void Assign(const TPdfCustomAction& ASource) override;
  std::vector<UnicodeString> FFields;
  // As with submitting, the default together with an empty list means all fields.
  TFieldMethod FFieldMethod = TFieldMethod::fmExclude;

 protected:
  UnicodeString DoGetHintText() const override;
};

class TPdfImportDataAction : public TPdfCustomAction {
 public:
  TPdfImportDataAction() : TPdfCustomAction(TPdfActionType::atImportData) {}
  void Assign(const TPdfCustomAction& ASource) override;
  UnicodeString FFileName;

 protected:
  UnicodeString DoGetHintText() const override;
};

// Running it only logs the script; the text is kept as read, and line ends are unified just for
// output.
class TPdfJavaScriptAction : public TPdfCustomAction {
 public:
  TPdfJavaScriptAction() : TPdfCustomAction(TPdfActionType::atJavaScript) {}
  void Assign(const TPdfCustomAction& ASource) override;
  UnicodeString FJavaScript;

 protected:
  void DoExecute() override;
  UnicodeString DoGetHintText() const override;
};

enum class TOCGStateAction : uint8_t { saON, saOFF, saToggle };

// One step of a layer change: what to do and with which group. Action defaults to switching on.
struct TOCGStateItem {
  TOCGStateAction Action = TOCGStateAction::saON;
  UnicodeString Name;
  void* OCGItem = nullptr;  // the optional content group; not owned
};
using TOCGStates = std::vector<TOCGStateItem>;

class TPdfSetOCGAction : public TPdfCustomAction {
 public:
  TPdfSetOCGAction() : TPdfCustomAction(TPdfActionType::atSetOCGState) {}
  void Assign(const TPdfCustomAction& ASource) override;
  // Kept in order, since with saToggle or repeated groups the result depends on the sequence.
  TOCGStates States;
  bool PreserveRB = false;

 protected:
  UnicodeString DoGetHintText() const override;
};

enum class TPdfRenditionOperation : uint8_t { roPlayDefault, roStop, roPause, roResume, roPlayResume };
enum class TPdfRenditionType : uint8_t { rtMedia, rtSelector };

// A piece of media, given either as data in FStream or by the name of a clip.
class TPdfRendition {
 public:
  // Copies the MIME type, the clip name and the data; not the type and the name.
  void Assign(const TPdfRendition& ASource);
  UnicodeString FMimeType;
  UnicodeString FMediaClipName;
  // Null if the rendition carries no data. For types other than WAV, running the action then falls
  // back on FMediaClipName.
  std::unique_ptr<TMemoryStream> FStream;
  // Only rtMedia is played by TPdfRenditionAction.
  TPdfRenditionType RenditionType = TPdfRenditionType::rtMedia;
  UnicodeString Name;
};

// Running it plays WAV data directly and opens other media in an external program, chosen by way
// of FMimeType. FJavaScript is kept and copied, but not run.
class TPdfRenditionAction : public TPdfCustomAction {
 public:
  TPdfRenditionAction() : TPdfCustomAction(TPdfActionType::atRendition) {}
  void Assign(const TPdfCustomAction& ASource) override;
  TPdfRenditionOperation FOperation = TPdfRenditionOperation::roPlayDefault;
  TPdfRendition FRendition;
  UnicodeString FJavaScript;

 protected:
  void DoExecute() override;
  UnicodeString DoGetHintText() const override;
};

// This kind and the two below add only their kind and a hint; they rely on the inherited Assign
// and do nothing in Execute.
class TPdfTransitionAction : public TPdfCustomAction {
 public:
  TPdfTransitionAction() : TPdfCustomAction(TPdfActionType::atTrans) {}

 protected:
  UnicodeString DoGetHintText() const override;
};

class TPdfGoto3DViewAction : public TPdfCustomAction {
 public:
  TPdfGoto3DViewAction() : TPdfCustomAction(TPdfActionType::atGoTo3DView) {}

 protected:
  UnicodeString DoGetHintText() const override;
};

class TPdfRichMediaExecuteAction : public TPdfCustomAction {
 public:
  TPdfRichMediaExecuteAction() : TPdfCustomAction(TPdfActionType::atRichMediaExecute) {}

 protected:
  UnicodeString DoGetHintText() const override;
};

}  // namespace vl
