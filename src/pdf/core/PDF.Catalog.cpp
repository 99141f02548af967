/*
 * Gives typed access to the entries of the PDF catalog dictionary. Simple settings such as page
 * layout, language and viewer preferences are read from and written to the dictionary at each
 * call. Names, page labels, outlines, extensions and collection are companion objects that point
 * into the entries, so they are emptied before the entries are replaced or cleared, and Initialize
 * rebuilds them afterwards. Optional content, output intents, metadata and the security store are
 * created on first request. The last methods drop references to a page from the open action and
 * the article threads.
 */
#include "PDF.Catalog.h"

#include <array>

#include "PDF.Document.h"
#include "PDF.NameTree.h"
#include "PDF.NumberTree.h"
#include "PDF.OptionalContentInterface.h"
#include "PDF.Outline.h"
#include "PDF.OutputIntents.h"
#include "PDF.PageTree.h"
#include "PDF.StructTree.h"
#include "PDF.StructTreeLoad.h"

namespace vl {

namespace {

// DoGetKeyString uses the key number as the index, so the order must follow the ck constants.
const std::array<const char16_t*, 15> kCatalogKeys = {
    u"", u"Pages", u"PageLabels", u"Names", u"Dest", u"ViewerPreferences", u"PageLayout", u"PageMode",
    u"Outlines", u"Threads", u"OpenAction", u"Uri", u"AcroForm", u"StructTreeRoot", u"SpiderInfo"};

// Indexed directly by TKey, so a new key has to be placed here and in the enumeration at the same
// position; the mark info table below follows the same rule.
const std::array<const char16_t*, 17> kViewerPreferenceKeys = {
    u"HideToolbar", u"HideMenubar", u"HideWindowUI", u"FitWindow", u"CenterWindow", u"DisplayDocTitle",
    u"NonFullScreenPageMode", u"Direction", u"ViewArea", u"ViewClip", u"PrintArea", u"PrintClip",
    u"PrintScaling", u"Duplex", u"PickTrayByPDFSize", u"PrintPageRange", u"NumCopies"};

const std::array<const char16_t*, 3> kMarkInfoKeys = {u"Marked", u"UserProperties", u"Suspects"};

// In the order of the enumeration, plNotSpecified having no name.
const std::array<const char16_t*, 7> kPageLayoutNames = {
    u"", u"SinglePage", u"OneColumn", u"TwoColumnLeft", u"TwoColumnRight", u"TwoPageLeft", u"TwoPageRight"};
// The position equals the enumeration value in both directions: GetPageMode casts the index and
// SetPageMode indexes by the value.
const std::array<const char16_t*, 6> kPageModeNames = {
    u"UseNone", u"UseOutlines", u"UseThumbs", u"FullScreen", u"UseOC", u"UseAttachments"};

struct TLanguageCode {
  const char16_t* Code;
  int32_t ID;
};
// Codes and IDs each occur once, so the table serves both directions: GetLanguageID searches by
// code and SetLanguageID by ID.
const std::array<TLanguageCode, 16> kLanguages = {{{u"de", 7}, {u"en", 9}, {u"fr", 12}, {u"it", 16},
                                                   {u"nl", 19}, {u"es", 10}, {u"dk", 6}, {u"pt", 22},
                                                   {u"fi", 11}, {u"gr", 8}, {u"id", 15}, {u"ko", 18},
                                                   {u"nb", 20}, {u"pl", 21}, {u"ru", 25},
                                                   {u"sv", 29}}};

// Beads looked at in one thread before the ring counts as endless.
constexpr int32_t MaxThreadBeads = 1001;

// Two different pointers can still stand for one indirect object, so the unique IDs are compared
// as well. The number must be positive because direct objects have no identity of their own to
// compare.
bool IsSameObject(TPdfBaseObject* candidate, TPdfBaseObject* page) {
  if (!candidate || !page) return false;
  if (candidate == page) return true;
  return candidate->GetObjectID() > 0 && candidate->GetUniqueObjID() == page->GetUniqueObjID();
}

// The dictionary the first element of the array resolves to.
TPdfDictionary* FirstDictionary(TPdfArray* array) {
  return array && array->GetCount() > 0 ? array->GetDictionaryValue(0) : nullptr;
}

// Follows the next-bead links under N and compares the page under P of each bead. The walk ends at
// a missing link or on return to the first bead. The limit is needed for a damaged chain such as
// A, B, C, B, which circles without ever coming back to A.
bool BeadRingHoldsPage(TPdfDictionary* firstBead, TPdfBaseObject* page) {
  TPdfDictionary* bead = firstBead;
  for (int32_t looked = 0; bead && looked < MaxThreadBeads; ++looked) {
    if (IsSameObject(bead->LookupDictionary(u"P"), page)) return true;
    bead = bead->LookupDictionary(u"N");
    if (bead == firstBead) return false;
  }
  return false;
}

}  // namespace

// ---- viewer preferences -------------------------------------------------------------------------

bool TPdfViewerPreferences::GetBoolean(TKey AKey) {
  TPdfDictionary* preferences = FCatalog->LookupDictionary(u"ViewerPreferences");
  bool value = false;
  // A missing dictionary, a missing key and a stored false all give false, so a caller cannot tell
  // them apart.
  return preferences && preferences->LookupBoolean(kViewerPreferenceKeys[AKey], value) && value;
}

UnicodeString TPdfViewerPreferences::GetName(TKey AKey) {
  TPdfDictionary* preferences = FCatalog->LookupDictionary(u"ViewerPreferences");
  UnicodeString value;
  if (preferences) preferences->LookupName(kViewerPreferenceKeys[AKey], value);
  return value;
}

// Used by the setters only, so that reading a preference never adds an entry to the catalog.
TPdfDictionary* TPdfViewerPreferences::WritableDictionary() {
  if (TPdfDictionary* preferences = FCatalog->LookupDictionary(u"ViewerPreferences")) return preferences;
  return FCatalog->AddDictionary(u"ViewerPreferences");
}

void TPdfViewerPreferences::SetBoolean(TKey AKey, bool Value) {
  TPdfDictionary* preferences = WritableDictionary();
  bool stored = false;
  // Writing an equal value returns early and does not mark anything as modified. The lookup must
  // succeed too: an absent key is written even when Value is false.
  if (preferences->LookupBoolean(kViewerPreferenceKeys[AKey], stored) && stored == Value) return;
  preferences->AddBoolean(kViewerPreferenceKeys[AKey], Value);
  preferences->SetModified(true);
  FCatalog->SetModified(true);
}

void TPdfViewerPreferences::SetName(TKey AKey, const UnicodeString& Value) {
  TPdfDictionary* preferences = WritableDictionary();
  UnicodeString stored;
  if (preferences->LookupName(kViewerPreferenceKeys[AKey], stored) && stored == Value) return;
  preferences->AddName(kViewerPreferenceKeys[AKey], Value);
  FCatalog->SetModified(true);
}

// ---- mark info ----------------------------------------------------------------------------------

bool TPdfMarkInfo::GetBoolean(TKey AKey) {
  TPdfDictionary* markInfo = FCatalog->LookupDictionary(u"MarkInfo");
  bool value = false;
  return markInfo && markInfo->LookupBoolean(kMarkInfoKeys[AKey], value) && value;
}

void TPdfMarkInfo::SetBoolean(TKey AKey, bool Value) {
  TPdfDictionary* markInfo = FCatalog->LookupDictionary(u"MarkInfo");
  if (!markInfo) markInfo = FCatalog->AddDictionary(u"MarkInfo");
  markInfo->AddBoolean(kMarkInfoKeys[AKey], Value);
}

// ---- extensions, navigator, collection, security store ------------------------------------------

void TPdfExtensions::Clear() {
  FAdobeBaseVersion.clear();
  // A level of -1 stands for none given, which keeps it distinct from a stored 0.
  FAdobeExtensionLevel = -1;
}

void TPdfExtensions::Initialize(TPdfDictionary* AExtensions) {
  // Clearing first means that a null dictionary, or one without the ADBE entry, leaves no values
  // from an earlier call.
  Clear();
  TPdfDictionary* adobe = AExtensions ? AExtensions->LookupDictionary(u"ADBE") : nullptr;
  if (!adobe) return;
  adobe->LookupName(u"BaseVersion", FAdobeBaseVersion);
  if (!adobe->LookupInteger(u"ExtensionLevel", FAdobeExtensionLevel)) FAdobeExtensionLevel = -1;
}

void TPdfNavigator::Clear() {
  FName.clear();
  FDescription.clear();
  FVersion.clear();
  FNames.clear();
  FSWF.clear();
}

void TPdfNavigator::Initialize(TPdfDictionary* ANavigator) {
  // The reset is also needed because the names below are appended; a second call would otherwise
  // add to the old list.
  Clear();
  if (!ANavigator) return;
  ANavigator->LookupUnicodeString(u"Name", FName);
  ANavigator->LookupUnicodeString(u"Description", FDescription);
  ANavigator->LookupUnicodeString(u"Version", FVersion);
  if (TPdfArray* names = ANavigator->LookupArray(u"Names")) {
    for (int32_t i = 0; i < names->GetCount(); ++i) {
      UnicodeString name;
      // Elements without a text value are skipped, so the list may be shorter than the array.
      if (names->GetUnicodeStringValue(i, name)) FNames.push_back(name);
    }
  }
  ANavigator->LookupUnicodeString(u"SWF", FSWF);
}

void TPdfCollection::Clear() {
  FView = TPdfCollectionView::cvNoCollection;
  FNavigator.Clear();
  FDictionary = nullptr;
}

void TPdfCollection::Initialize(TPdfDictionary* ACollection) {
  Clear();
  // The dictionary is borrowed from the catalog's entries, which is why the catalog clears the
  // collection before those entries change.
  FDictionary = ACollection;
  if (!ACollection) return;
  UnicodeString view;
  // Details is the default view, so an absent name counts like D. A name outside the four known
  // ones keeps cvNoCollection from Clear, even though a collection dictionary is present.
  if (!ACollection->LookupName(u"View", view) || view == u"D")
    FView = TPdfCollectionView::cvDetails;
  else if (view == u"T")
    FView = TPdfCollectionView::cvTile;
  else if (view == u"H")
    FView = TPdfCollectionView::cvHidden;
  else if (view == u"C")
    FView = TPdfCollectionView::cvCustom;
  FNavigator.Initialize(ACollection->LookupDictionary(u"Navigator"));
}

// The store is looked up at each call, so no pointer goes stale when the entry is replaced.
TPdfDictionary* TPdfDocumentSecurityStore::GetDictionary() { return FCatalog->LookupDictionary(u"DSS"); }

TPdfArray* TPdfDocumentSecurityStore::GetCerts() {
  TPdfDictionary* store = GetDictionary();
  return store ? store->LookupArray(u"Certs") : nullptr;
}

// ---- catalog ------------------------------------------------------------------------------------

TPdfCatalog::TPdfCatalog()
    : FOutlineTree(std::make_unique<TPdfOutlineTree>()),
      FNames(std::make_unique<TPdfNamesDictionary>()),
      FPageLabels(std::make_unique<TPdfPageLabels>()),
      FMarkInfo(std::make_unique<TPdfMarkInfo>(this)),
      FExtensions(std::make_unique<TPdfExtensions>()),
      FViewerPreferences(std::make_unique<TPdfViewerPreferences>(this)),
      FCollection(std::make_unique<TPdfCollection>()),
      FStructTree(std::make_unique<TPdfStructTree>()) {
  // The companions must already exist here, because Initialize clears them without testing for
  // null.
  DoInitialize();
}

// The members, which point into the entries, go before the entries.
TPdfCatalog::~TPdfCatalog() = default;

std::unique_ptr<TPdfBaseObject> TPdfCatalog::DoGetClassInstance() { return std::make_unique<TPdfCatalog>(); }

void TPdfCatalog::DoAssign(TPdfBaseObject* source) {
  if (source == this) return;
  // The companions point into the entries that the copy replaces.
  ClearCompanions();
  // Optional content is not rebuilt at once; GetOCProperties makes it again from the new entries
  // when asked.
  FOptionalContent.reset();
  TPdfDictionary::DoAssign(source);
  Initialize();
}

void TPdfCatalog::DoInitialize() {
  FDictType = TPdfDictType::dtCatalog;
  Initialize();
}

UnicodeString TPdfCatalog::DoGetKeyString(int32_t AIndex) {
  // The range test keeps the table index in bounds; a number outside it gives an empty string.
  return AIndex >= ckPages && AIndex <= ckSpiderInfo ? UnicodeString(kCatalogKeys[AIndex]) : UnicodeString();
}

// Mark info and viewer preferences are not touched because they hold only the catalog and look up
// their dictionaries at each call.
void TPdfCatalog::ClearCompanions() {
  FNames->Clear();
  FPageLabels->Clear();
  FOutlineTree->Clear();
  FExtensions->Clear();
  FCollection->Clear();
}

// Companions of entries that are gone are emptied, not left pointing at them.
void TPdfCatalog::Initialize() {
  ClearCompanions();
  if (TPdfBaseObject* outlines = LookupReadable(u"Outlines")) FOutlineTree->Initialize(outlines);
  if (TPdfDictionary* names = AsDictionary(LookupReadable(u"Names"))) FNames->Initialize(names);
  // Two entries feed the same names object: the name trees under Names and the direct dictionary
  // of destinations under Dests.
  if (TPdfDictionary* dests = AsDictionary(LookupReadable(u"Dests"))) FNames->InitializeDestsDirect(dests);
  if (TPdfDictionary* labels = AsDictionary(LookupReadable(u"PageLabels"))) FPageLabels->Initialize(labels);
  if (TPdfDictionary* extensions = AsDictionary(LookupReadable(u"Extensions"))) FExtensions->Initialize(extensions);
  if (TPdfDictionary* collection = AsDictionary(LookupReadable(u"Collection"))) FCollection->Initialize(collection);
}

// The base class clears the entries last, since the companions and the optional content are based
// on them.
void TPdfCatalog::Clear() {
  ClearCompanions();
  FStructTree->Clear();
  FOptionalContent.reset();
  FStructTreePageIndex = -1;
  ForgetStructTreePages();
  TPdfDictionary::Clear();
}

// Leaves a catalog with the Type entry alone; pages and other entries have to be added afterwards.
void TPdfCatalog::New() {
  Clear();
  AddName(u"Type", u"Catalog");
}

TPdfPageLayout TPdfCatalog::GetPageLayout() {
  UnicodeString name;
  if (!LookupName(u"PageLayout", name)) return TPdfPageLayout::plNotSpecified;
  // The search starts at 1 because slot 0 is the empty name of plNotSpecified. TwoColumnLeft is
  // found at index 3, which is then cast to the enumeration. An unknown name counts as not
  // specified.
  for (size_t i = 1; i < kPageLayoutNames.size(); ++i) {
    if (SameText(name, kPageLayoutNames[i])) return static_cast<TPdfPageLayout>(i);
  }
  return TPdfPageLayout::plNotSpecified;
}

void TPdfCatalog::SetPageLayout(TPdfPageLayout Value) {
  // The unspecified layout has no name to write, so it is expressed by removing the key.
  if (Value == TPdfPageLayout::plNotSpecified)
    DeleteKey(u"PageLayout");
  else
    AddName(u"PageLayout", kPageLayoutNames[static_cast<size_t>(Value)]);
  SetModified(true);
}

TPdfPageMode TPdfCatalog::GetPageMode() {
  UnicodeString name;
  if (!LookupName(u"PageMode", name)) return TPdfPageMode::pmUseNone;
  // Slot 0, UseNone, needs no comparison because it is also the result for an absent or unknown
  // name.
  for (size_t i = 1; i < kPageModeNames.size(); ++i) {
    if (SameText(name, kPageModeNames[i])) return static_cast<TPdfPageMode>(i);
  }
  return TPdfPageMode::pmUseNone;
}

void TPdfCatalog::SetPageMode(TPdfPageMode Value) {
  AddName(u"PageMode", kPageModeNames[static_cast<size_t>(Value)]);
  SetModified(true);
}

TPdfOptionalContent* TPdfCatalog::GetOCProperties() {
  // Built only when the entry is a dictionary. Without one the result is null and nothing is
  // cached, so an entry added later is noticed. Clear and DoAssign drop the object, so a pointer
  // taken from here must not be kept across them.
  if (!FOptionalContent && LookupDictionary(u"OCProperties")) {
    FOptionalContent = CreateOptionalContent(Lookup(u"OCProperties"), TApplicationUsage::auViewOC);
  }
  return FOptionalContent.get();
}

UnicodeString TPdfCatalog::GetBaseURI() {
  TPdfDictionary* uri = LookupDictionary(u"URI");
  UnicodeString base;
  if (uri) uri->LookupUnicodeString(u"Base", base);
  return base;
}

// The URI dictionary is created on the first write, while GetBaseURI returns an empty string
// without adding one.
void TPdfCatalog::SetBaseURI(const UnicodeString& Value) {
  TPdfDictionary* uri = LookupDictionary(u"URI");
  if (!uri) uri = AddDictionary(u"URI");
  uri->AddUnicodeString(u"Base", Value);
  SetModified(true);
}

int32_t TPdfCatalog::GetLanguageID() {
  UnicodeString lang;
  if (!LookupUnicodeString(u"Lang", lang)) return 0;
  // Only the first two characters count, so " en-US" is trimmed, cut to "en" and gives 9. An
  // absent or unknown language gives 0.
  const UnicodeString code = Trim(lang).substr(0, 2);
  for (const TLanguageCode& language : kLanguages) {
    if (SameText(code, language.Code)) return language.ID;
  }
  return 0;
}

// The code is stored twice with a hyphen, so ID 7 becomes "de-de", and GetLanguageID turns its
// first two letters back into 7. An ID that is not in the table leaves the entry as it was.
void TPdfCatalog::SetLanguageID(int32_t Value) {
  for (const TLanguageCode& language : kLanguages) {
    if (language.ID != Value) continue;
    AddString(u"Lang", UnicodeString(language.Code) + u"-" + language.Code);
    SetModified(true);
    return;
  }
}

UnicodeString TPdfCatalog::GetLanguage() {
  UnicodeString lang;
  LookupUnicodeString(u"Lang", lang);
  return lang;
}

void TPdfCatalog::SetLanguage(const UnicodeString& Value) {
  // A blank value removes the key instead of storing an empty language. Trimming serves this test
  // alone; other values are stored as given.
  if (Trim(Value).empty())
    DeleteKey(u"Lang");
  else
    AddUnicodeString(u"Lang", Value);
  SetModified(true);
}

TPdfOutputIntents* TPdfCatalog::GetOutputIntents() {
  // Made once and kept, so repeated calls return the same object, which the catalog owns.
  // GetMetaData and GetDSS work the same way.
  if (!FOutputIntents) FOutputIntents = std::make_unique<TPdfOutputIntents>(this);
  return FOutputIntents.get();
}

TPdfMetaData* TPdfCatalog::GetMetaData() {
  if (!FMetaData) FMetaData = std::make_unique<TPdfMetaData>(this);
  return FMetaData.get();
}

TPdfDocumentSecurityStore* TPdfCatalog::GetDSS() {
  if (!FDSS) FDSS = std::make_unique<TPdfDocumentSecurityStore>(this);
  return FDSS.get();
}

void TPdfCatalog::DeleteStructureTree() {
  DeleteKey(u"StructTreeRoot");
  SetModified(true);
  // The cached page data of the structure tree describes the entry just deleted, so it is
  // discarded too.
  ForgetStructTreePages();
}

void TPdfCatalog::ForgetStructTreePages() { FStructTreePages.reset(); }

void TPdfCatalog::RemoveOpenAction(TPdfDocument* ADocument, int32_t APageIndex) {
  // The page is found by its index, so this has to run while the page is still in the page tree.
  // If no page is found, IsSameObject is false and the open action stays.
  TPdfObjPageAttributes* page = ADocument->GetPages()->GetPageAttributes(APageIndex);
  // The open action can be a destination array, whose first element is the target page.
  if (IsSameObject(FirstDictionary(LookupArray(u"OpenAction")), page)) {
    DeleteKey(u"OpenAction");
    SetModified(true);
  }
  // It can also be an action dictionary that holds the destination array under D. After a deletion
  // above, this lookup finds nothing and the step has no effect.
  TPdfDictionary* action = LookupDictionary(u"OpenAction");
  if (action && IsSameObject(FirstDictionary(action->LookupArray(u"D")), page)) {
    DeleteKey(u"OpenAction");
    SetModified(true);
  }
}

void TPdfCatalog::RemovePageFromThreadBeads(TPdfDocument* ADocument, int32_t APageIndex) {
  TPdfArray* threads = LookupArray(u"Threads");
  if (!threads) return;
  TPdfObjPageAttributes* page = ADocument->GetPages()->GetPageAttributes(APageIndex);
  // The index advances only when nothing is deleted, since the next thread moves into the freed
  // place: if the second of three threads goes, the third is examined at index 1 next. One bead on
  // the page is enough to remove the whole thread.
  for (int32_t i = 0; i < threads->GetCount();) {
    TPdfDictionary* thread = threads->GetDictionaryValue(i);
    if (thread && BeadRingHoldsPage(thread->LookupDictionary(u"F"), page))
      threads->Delete(i);
    else
      ++i;
  }
}

void TPdfCatalog::RemovePageFromDests(TPdfDocument*, int32_t) {}

}  // namespace vl
