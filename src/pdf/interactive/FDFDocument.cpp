/*
 * Reads form data from FDF and XFDF and writes it as FDF, XFDF or CSV, with one catalogue between
 * loaders and savers. The file extension picks the format. Fields read from an FDF borrow value
 * objects of the object manager's document, while fields read from XFDF own theirs. FStarted tells
 * whether the manager holds a document for the catalogue: XFDF loading clears it, so a later FDF
 * save first starts an empty one. The PDF that belongs to the data is found by name or by
 * comparing file IDs.
 */
#include "pdf/interactive/FDFDocument.h"

#include <filesystem>
#include <functional>
#include <sstream>
#include <unordered_set>

#include <pugixml.hpp>

#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Filters.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/interactive/PDF.CertificateNames.h"
#include "platform/KV_DateUtils.h"
#include "platform/KV_Strings.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_SystemUtils.h"
#include "platform/KV_Utils.h"
#include "platform/PDF.Crypto.h"
#include "platform/PdfProgress.h"
#include "platform/PdfUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace fs = std::filesystem;

namespace {

// Bounds the recursion through "Kids", so that a deeply nested file cannot exhaust the stack. The
// top level counts as depth 0.
constexpr int32_t kMaxFdfFieldDepth = 1001;
constexpr char kXfdfNamespace[] = "http://ns.adobe.com/xfdf/";

// PathOf and NameOf mirror each other through UTF-8; a name that passes through both must use the
// same encoding each way.
fs::path PathOf(const UnicodeString& AName) { return fs::path(StringToUTF8(AName)); }
UnicodeString NameOf(const fs::path& APath) { return UTF8ToString(APath.string()); }
UnicodeString FromXml(const char* AText) { return UTF8ToString(AText ? AText : ""); }

bool IsFile(const fs::path& APath) {
  // The overload with an error code makes a missing or unreadable path give false instead of an
  // exception.
  std::error_code error;
  return !APath.empty() && fs::is_regular_file(APath, error);
}

// Lower case lets callers compare with plain literals: "Form.XFDF" gives ".xfdf", and a name
// without an extension gives an empty text.
UnicodeString ExtensionOf(const UnicodeString& AFileName) { return LowerCase(NameOf(PathOf(AFileName).extension())); }

UnicodeString FdfText(TPdfDictionary& ADictionary, std::u16string_view AKey) {
  UnicodeString text;
  ADictionary.LookupUnicodeString(AKey, text);
  return text;
}

// The text a value stands for in XFDF and CSV.
UnicodeString ValueText(TPdfBaseObject* AValue) {
  // The value may be an indirect reference, so it is followed before its type is tested. A null or
  // unresolved value counts as empty text.
  TPdfBaseObject* value = Resolved(AValue);
  if (!value) return {};
  if (auto* text = dynamic_cast<TPdfString*>(value)) return text->GetTextAsUnicode();
  // Check boxes and radio buttons hold their state as a name object, not as a string.
  if (auto* name = dynamic_cast<TPdfName*>(value)) return name->GetName();
  return value->GetAsString();
}

// Loading and saving of address entries share this table, so both directions use the same bits. A
// state is included when its bit is set; 5 is 1 + 4 and stands for tsSigning and tsDynamicContent.
constexpr std::pair<TFDFTrustState, int32_t> kTrustBits[] = {
    {TFDFTrustState::tsSigning, 1},    {TFDFTrustState::tsAuthenticDocuments, 2},
    {TFDFTrustState::tsDynamicContent, 4}, {TFDFTrustState::tsJavaScript, 16},
    {TFDFTrustState::tsIdentity, 32},  {TFDFTrustState::tsAnchor, 64}};

void LoadTimeStamps(TPdfArray* AArray, std::vector<TFDFTimeStamp>& AList) {
  // Without an array the list stays as it is; it is cleared only when there is something to read
  // in its place.
  if (!AArray) return;
  AList.clear();
  for (int32_t i = 0; i < AArray->GetCount(); ++i) {
    TPdfDictionary* item = AsDictionary(AArray->GetResolvedItem(i));
    if (!item) continue;
    UnicodeString type, subtype;
    // A missing Type or SubType is accepted; an item is dropped only when the key is there with
    // another value. The entry is added after both tests, so a dropped item leaves no blank entry.
    if (item->LookupName(u"Type", type) && !SameText(type, u"DirSettings")) continue;
    if (item->LookupName(u"SubType", subtype) && !SameText(subtype, u"Adobe.Timestamp.v0")) continue;
    TFDFTimeStamp& stamp = AList.emplace_back();
    stamp.FName = FdfText(*item, u"Name");
    if (TPdfDictionary* attributes = item->LookupDictionary(u"Attr")) {
      attributes->LookupString(u"URL", stamp.FURL);
      UnicodeString auth;
      stamp.FAuthRequired = attributes->LookupName(u"Auth", auth) && SameText(auth, u"HTTP");
      attributes->LookupString(u"Userid", stamp.FUserID);
      attributes->LookupString(u"Password", stamp.FPassword);
    }
  }
}

void SaveTimeStamps(const std::vector<TFDFTimeStamp>& AList, TPdfDictionary& ADictionary) {
  if (AList.empty()) return;
  auto array = std::make_unique<TPdfArray>();
  for (const TFDFTimeStamp& stamp : AList) {
    auto item = std::make_unique<TPdfDictionary>();
    item->AddName(u"Type", u"DirSettings");
    item->AddName(u"SubType", u"Adobe.Timestamp.v0");
    item->AddUnicodeString(u"Name", stamp.FName);
    item->AddInteger(u"V", 0);
    item->AddDictionary(u"Attr")->AddString(u"URL", stamp.FURL);
    if (stamp.FAuthRequired) {
      item->AddName(u"Auth", u"HTTP");
      item->AddString(u"Userid", stamp.FUserID);
      item->AddString(u"Password", stamp.FPassword);
    }
    array->Add(std::move(item));
  }
  ADictionary.Add(u"TimeStamp", std::move(array));
}

void LoadDirSettings(TPdfArray* AArray, std::vector<TFDFDirSetting>& AList) {
  if (!AArray) return;
  AList.clear();
  for (int32_t i = 0; i < AArray->GetCount(); ++i) {
    TPdfDictionary* item = AsDictionary(AArray->GetResolvedItem(i));
    UnicodeString subtype;
    // Stricter than for time stamps: an item must name the LDAP subtype, as one without SubType
    // cannot be told from other directory settings.
    if (!item || !item->LookupName(u"SubType", subtype) || !SameText(subtype, u"Adobe.PPKMS.LDAP.v0")) continue;
    TFDFDirSetting& setting = AList.emplace_back();
    setting.FFriendlyName = FdfText(*item, u"Name");
    if (TPdfDictionary* attributes = item->LookupDictionary(u"Attr")) {
      attributes->LookupString(u"IPAddress", setting.FIPAddress);
      setting.FPort = attributes->LookupIntegerDef(u"Port", 0);
    }
  }
}

double NumberOr(const UnicodeString& AText, double AFallback) {
  double value = 0;
  // An absent XML attribute arrives as empty text, so it ends up as the fallback too.
  return TryStrToFloat(Trim(AText), value) ? value : AFallback;
}

// "left,top,right,bottom", normalised; anything else leaves the rectangle empty.
TPdfRect RectOf(const UnicodeString& AText) {
  std::vector<double> numbers;
  size_t start = 0;
  for (size_t comma = AText.find(u','); ; comma = AText.find(u',', start)) {
    // A part that is no number counts as 0 but still counts as a part, so only the number of
    // commas decides whether the rectangle is used.
    numbers.push_back(NumberOr(AText.substr(start, comma == UnicodeString::npos ? UnicodeString::npos : comma - start), 0));
    if (comma == UnicodeString::npos) break;
    start = comma + 1;
  }
  if (numbers.size() != 4) return {};
  // Corners may come in either order: "100,700,50,650" gives 50, 650, 100, 700.
  return {std::min(numbers[0], numbers[2]), std::min(numbers[1], numbers[3]), std::max(numbers[0], numbers[2]),
          std::max(numbers[1], numbers[3])};
}

UnicodeString RemoveAll(UnicodeString AText, std::u16string_view APart) {
  // The search resumes where the part was cut out, since the following text has moved to that
  // position.
  for (size_t at = AText.find(APart); at != UnicodeString::npos; at = AText.find(APart, at)) AText.erase(at, APart.size());
  return AText;
}

// The zlib data of "appearance=<hex>=appearance", inflated; empty when there is none.
std::string AppearanceOf(const UnicodeString& AText) {
  UnicodeString text = Trim(AText);
  constexpr std::u16string_view kPrefix = u"appearance=";
  if (text.compare(0, kPrefix.size(), kPrefix) != 0) return {};
  text.erase(0, kPrefix.size());
  // The 11 is the length of "=appearance". The closing mark may be missing; the rest of the text
  // is then taken as hex.
  if (const size_t end = text.find(u"=appearance"); end != UnicodeString::npos) text.erase(end, 11);
  TMemoryStream packed(DecodeHexStrToBin(text)), inflated;
  FlateDecode(packed, inflated);
  return inflated.Data();
}

// Reads the annotations one element at a time into a cleared list. An exception ends the reading
// without reaching the caller, so entries added up to then stay and the rest of the XFDF load goes
// on.
void LoadXmlAnnotations(pugi::xml_node AParent, std::vector<TFDFAnnotation>& AList) {
  AList.clear();
  try {
    for (pugi::xml_node element : AParent.children()) {
      if (element.type() != pugi::node_element) continue;
      const TPdfAnnotationType type = GetAnnotationType(FromXml(element.name()));
      // Elements whose name is no known annotation type are passed over before an entry is added.
      if (type == TPdfAnnotationType::atUnknown) continue;
      TFDFAnnotation& annotation = AList.emplace_back();
      annotation.FAnnotType = type;
      // A missing or unreadable page gives -1, which keeps it apart from the first page, index 0.
      annotation.FPageIndex = StrToIntDef(Trim(FromXml(element.attribute("page").value())), -1);
      annotation.FRect = RectOf(FromXml(element.attribute("rect").value()));
      annotation.FName = FromXml(element.attribute("name").value());
      annotation.FTitle = FromXml(element.attribute("title").value());
      annotation.FSubject = FromXml(element.attribute("subject").value());
      annotation.FWidth = static_cast<float>(NumberOr(FromXml(element.attribute("width").value()), 1));
      const UnicodeString justification = FromXml(element.attribute("justification").value());
      annotation.FAlignment = SameText(justification, u"right")    ? TAlignment::taRightJustify
                              : SameText(justification, u"center") ? TAlignment::taCenter
                                                                   : TAlignment::taLeftJustify;
      // The icon text can carry "#D" and "#A", the hex escapes of carriage return and line feed in
      // a PDF name; they are cut out.
      annotation.FIconName = RemoveAll(RemoveAll(Trim(FromXml(element.attribute("icon").value())), u"#D"), u"#A");
      for (pugi::xml_node child : element.children())
        if (SameText(FromXml(child.name()), u"contents")) annotation.FContents = FromXml(child.child_value());
      // The appearance is looked for in the second child node, whether element, text or CDATA. By
      // default pugixml drops text made only of white space, so indentation between elements does
      // not shift the count.
      pugi::xml_node second = element.first_child().next_sibling();
      if (second)
        annotation.FAppearanceStream =
            AppearanceOf(FromXml(second.type() == pugi::node_element ? second.child_value() : second.value()));
    }
  } catch (const std::exception&) {
  }
}

void WriteUtf8(TStream& AStream, const std::string& AText) {
  AStream.Write(AText.data(), static_cast<int64_t>(AText.size()));
}

// Quoted when it holds the separator or a line break, which would otherwise end the row.
UnicodeString CsvCell(const UnicodeString& AText, char16_t ASeparator) {
  // The closing zero makes the array a terminated string, as find_first_of expects; it is not
  // itself one of the characters searched for.
  const char16_t special[] = {ASeparator, u'\r', u'\n', u'\0'};
  if (AText.find_first_of(special) == UnicodeString::npos) return AText;
  UnicodeString quoted = u"'";
  for (char16_t c : AText) {
    // A quote inside a quoted cell is doubled: with ";" as separator, a;b'c becomes 'a;b''c'.
    if (c == u'\'') quoted += u'\'';
    quoted += c;
  }
  return quoted + u"'";
}

bool SameFileID(const TBytes& A, const TBytes& B) { return A == B; }

// Opens the PDF just to read its ID. A file that cannot be opened or raises an exception gives an
// empty ID, so one damaged PDF does not stop a search through a folder.
TBytes FileIDOf(const UnicodeString& APdfFileName) {
  try {
    TPdfDocument document;
    if (!document.OpenDocument(APdfFileName, true)) return {};
    TBytes id = document.GetFileID();
    document.CloseDocument();
    return id;
  } catch (const std::exception&) {
    return {};
  }
}

bool FindPdfInFolder(const fs::path& AFolder, const TBytes& AID, UnicodeString& AFileName) {
  std::vector<UnicodeString> files;
  GetFilesFromDirectory(NameOf(AFolder), files, u"*.pdf", false);
  // Opens the PDFs one after another until an ID agrees, so the time grows with the folder; the
  // first match in listing order wins.
  for (const UnicodeString& file : files) {
    if (SameFileID(FileIDOf(file), AID)) {
      AFileName = file;
      return true;
    }
  }
  return false;
}

}  // namespace

// Fields.

TFDFField::TFDFField(UnicodeString AName, TPdfBaseObject* AValue, bool AOwnsValue)
    : FFieldName(std::move(AName)), FFieldValue(AValue), FOwnsValue(AOwnsValue && AValue) {}

TFDFField::~TFDFField() {
  // A borrowed value belongs to the loaded document and must not be deleted here.
  if (FOwnsValue) delete FFieldValue;
}

// An owned value is cloned, so each field deletes its own object; a borrowed pointer is shared and
// stays tied to the life of its document. FOwnsValue is set only together with a value, so Clone
// has no null to meet.
TFDFField::TFDFField(const TFDFField& ASource)
    : FFieldName(ASource.FFieldName),
      FFieldValue(ASource.FOwnsValue ? ASource.FFieldValue->Clone().release() : ASource.FFieldValue),
      FOwnsValue(ASource.FOwnsValue) {}

TFDFField& TFDFField::operator=(const TFDFField& ASource) {
  // The copy is made first and then moved in, so a failing clone leaves this field unchanged.
  if (this != &ASource) *this = TFDFField(ASource);
  return *this;
}

TFDFField::TFDFField(TFDFField&& ASource) noexcept
    : FFieldName(std::move(ASource.FFieldName)), FFieldValue(ASource.FFieldValue), FOwnsValue(ASource.FOwnsValue) {
  // The source gives up both pointer and ownership; otherwise both destructors would delete the
  // same value.
  ASource.FFieldValue = nullptr;
  ASource.FOwnsValue = false;
}

TFDFField& TFDFField::operator=(TFDFField&& ASource) noexcept {
  // Without this test a self-move would delete the value and then keep the dangling pointer.
  if (this == &ASource) return *this;
  if (FOwnsValue) delete FFieldValue;
  FFieldName = std::move(ASource.FFieldName);
  FFieldValue = ASource.FFieldValue;
  FOwnsValue = ASource.FOwnsValue;
  ASource.FFieldValue = nullptr;
  ASource.FOwnsValue = false;
  return *this;
}

// Flattens the field tree into a list of full names and borrowed values. A field "a" with a kid
// "b" gives "a.b"; a parent that has a value of its own is listed as well, ahead of its kids.
void TFDFFields::LoadFromArray(TPdfArray* AArray) {
  Clear();
  std::unordered_set<const TPdfDictionary*> seen;
  std::function<void(TPdfArray*, const UnicodeString&, int32_t)> visit = [&](TPdfArray* AKids,
                                                                             const UnicodeString& AParent,
                                                                             int32_t ADepth) {
    if (!AKids || ADepth > kMaxFdfFieldDepth) return;
    for (int32_t i = 0; i < AKids->GetCount(); ++i) {
      TPdfDictionary* field = AsDictionary(AKids->GetResolvedItem(i));
      // Each dictionary is visited once, which ends cycles in "Kids" and keeps a field listed
      // twice from appearing twice. The first path that reaches it decides its name.
      if (!field || !seen.insert(field).second) continue;
      UnicodeString name = AParent;
      UnicodeString partial;
      const bool named = field->LookupUnicodeString(u"T", partial);
      if (named) name = name.empty() ? partial : name + u"." + partial;
      // A node without "T" adds no entry of its own but passes its parent's name on to its kids.
      // The value is added as not owned, since it remains part of the loaded document.
      if (named && field->ContainsKey(u"V")) Add(name, field->LookupAndResolve(u"V"), false);
      visit(field->LookupArray(u"Kids"), name, ADepth + 1);
    }
  };
  visit(AArray, u"", 0);
}

void TFDFFields::SaveToArray(TPdfArray& AArray) const {
  AArray.Clear();
  for (const TFDFField& field : FList) {
    // Fields are written flat: the full dotted name goes into "T", and no "Kids" are rebuilt. A
    // field without a name is left out.
    if (field.FFieldName.empty()) continue;
    auto item = std::make_unique<TPdfDictionary>();
    item->AddUnicodeString(u"T", field.FFieldName);
    // The array gets a clone, so the field keeps its own or borrowed value. A field without a
    // value is still written, with its name alone.
    if (TPdfBaseObject* value = Resolved(field.FFieldValue)) item->Add(u"V", value->Clone());
    AArray.Add(std::move(item));
  }
}

// Address book.

void TPPKAddressEntry::LoadFromDictionary(TPdfDictionary& ADictionary) {
  FContact = FdfText(ADictionary, u"Contact");
  FCommonName = FdfText(ADictionary, u"CN");
  FOrganization = FdfText(ADictionary, u"o");
  // The -1 marks an entry without a number; the list that loads it then assigns one.
  if (!ADictionary.LookupInteger(u"ID", FID)) FID = -1;
  FCertificates.clear();
  if (TPdfArray* certificates = ADictionary.LookupArray(u"Certs")) {
    for (int32_t i = 0; i < certificates->GetCount(); ++i) {
      RawByteString der;
      if (certificates->GetByteStringValue(i, der) && !der.empty()) FCertificates.push_back(der);
    }
    // Blank names are filled from the certificate's subject only when there is a single one,
    // because with several it would be unclear whose subject applies. The second test is needed as
    // the one item may have been no string or empty.
    if (certificates->GetCount() == 1 && !FCertificates.empty()) {
      const std::string& der = FCertificates[0];
      if (Trim(FCommonName).empty()) FCommonName = CertificateSubjectEntry(der, TCertificateName::cnCommonName);
      if (Trim(FContact).empty()) FContact = CertificateSubjectEntry(der, TCertificateName::cnEmailAddress);
      if (Trim(FOrganization).empty()) FOrganization = CertificateSubjectEntry(der, TCertificateName::cnOrganization);
    }
  }
  RawByteString single;
  // A certificate under "Cert" is added after those of "Certs", and its common name replaces the
  // contact even when the dictionary gave one.
  if (ADictionary.LookupByteString(u"Cert", single) && !single.empty()) {
    FCertificates.push_back(single);
    FContact = CertificateSubjectEntry(single, TCertificateName::cnCommonName);
  }
  // Without a readable "Trust" integer the entry has all six states.
  FTrust = TFDFTrustStates{TFDFTrustState::tsSigning, TFDFTrustState::tsAuthenticDocuments,
                           TFDFTrustState::tsDynamicContent, TFDFTrustState::tsJavaScript,
                           TFDFTrustState::tsIdentity, TFDFTrustState::tsAnchor};
  int32_t bits = 0;
  if (ADictionary.LookupInteger(u"Trust", bits)) {
    // A given number replaces the full set, so 0 leaves no trust at all. Otherwise tsIdentity is
    // added to whatever was found: 5 gives tsSigning, tsDynamicContent and tsIdentity.
    FTrust = {};
    for (auto [state, bit] : kTrustBits)
      if (bits & bit) FTrust.Include(state);
    if (!FTrust.Empty()) FTrust.Include(TFDFTrustState::tsIdentity);
  }
}

void TPPKAddressEntry::SaveToDictionary(TPdfDictionary& ADictionary) const {
  ADictionary.AddName(u"Type", u"Import");
  ADictionary.AddUnicodeString(u"Contact", FContact);
  if (!FCMS.empty()) ADictionary.AddByteString(u"CMS", FCMS);
  // Trust is written only beside certificates, so an entry without them ends here.
  if (FCertificates.empty()) return;
  TPdfArray* certificates = ADictionary.LookupArray(u"Certs");
  if (!certificates) {
    ADictionary.Add(u"Certs", std::make_unique<TPdfArray>());
    certificates = ADictionary.LookupArray(u"Certs");
  }
  int32_t bits = 0;
  for (auto [state, bit] : kTrustBits)
    if (FTrust.Contains(state)) bits |= bit;
  // Sets the bit of tsIdentity beside any other, matching the rule used on loading: tsSigning and
  // tsAnchor give 1 + 64 = 65, which becomes 97.
  if (bits) bits |= 32;
  auto trust = std::make_unique<TPdfArray>();
  for (const std::string& der : FCertificates) {
    certificates->AddString(der);
    trust->AddInteger(bits);
  }
  ADictionary.Add(u"Trust", std::move(trust));
}

void TPPKAddressEntries::LoadFromDictionary(TPdfDictionary& ADictionary) {
  FSenderName = FdfText(ADictionary, u"Name");
  FSenderEMail.clear();
  ADictionary.LookupString(u"EMail", FSenderEMail);
  Clear();
  // Both arrays feed one list, those of "Import" first.
  for (std::u16string_view key : {u"Import", u"Entries"}) {
    TPdfArray* entries = ADictionary.LookupArray(key);
    for (int32_t i = 0; entries && i < entries->GetCount(); ++i) {
      TPdfDictionary* item = AsDictionary(entries->GetResolvedItem(i));
      if (!item) continue;
      TPPKAddressEntry& entry = Add();
      entry.LoadFromDictionary(*item);
      // An entry without a usable number gets its position in its own array, counted from 1.
      // Skipped items count too, so the second item becomes 2 even when the first was no
      // dictionary.
      if (entry.FID < 1) entry.FID = i + 1;
    }
  }
}

void TPPKAddressEntries::SaveToDictionary(TPdfDictionary& ADictionary, TPdfObjectManager& AManager) const {
  ADictionary.AddUnicodeString(u"Name", FSenderName);
  ADictionary.AddString(u"EMail", FSenderEMail);
  if (FList.empty()) return;
  TPdfArray* import = ADictionary.LookupArray(u"Import");
  if (!import) {
    ADictionary.Add(u"Import", std::make_unique<TPdfArray>());
    import = ADictionary.LookupArray(u"Import");
  }
  import->Clear();
  // Loading put the entries of both arrays into the list; keeping "Entries" would double them.
  ADictionary.DeleteKey(u"Entries");
  for (const TPPKAddressEntry& entry : FList) {
    // Each entry becomes an indirect object: release() passes the dictionary to the manager, and
    // the array holds just a reference to it.
    auto item = std::make_unique<TPdfDictionary>();
    entry.SaveToDictionary(*item);
    import->Add(AManager.AddObjectRef(item.release()));
  }
}

// Catalog.

void TFDFCatalog::ClearCollections() {
  // Empties what was parsed into members. Loaders call this before they fill the catalogue, so
  // nothing of the previous file mixes with the next.
  FAddressEntries.Clear();
  FTimeStamps.clear();
  FDirSettings.clear();
  FFields.Clear();
  FAnnotations.clear();
  FFileName.clear();
  FFileID.clear();
}

void TFDFCatalog::AssignCatalog(TFDFCatalog& ASource) {
  Assign(&ASource, false);
  FFileName = ASource.FFileName;
  FFileID = ASource.FFileID;
  FTimeStamps = ASource.FTimeStamps;
  FDirSettings = ASource.FDirSettings;
  FAnnotations = ASource.FAnnotations;
  FFields.Clear();
  for (const TFDFField& field : ASource.FFields.FList) {
    // Each value is resolved and cloned into an owned one. A plain copy of the list would keep
    // pointers borrowed from the source's document, and these would dangle once that document is
    // closed.
    TPdfBaseObject* value = Resolved(field.FFieldValue);
    FFields.Add(field.FFieldName, value ? value->Clone().release() : nullptr, true);
  }
}

// Document.

TFDFDocument::TFDFDocument()
    : FCatalog(std::make_unique<TFDFCatalog>()),
      FProgress(std::make_shared<TPdfProgressObject>()),
      FPdfObjectManager(CreatePdfObjectManager()) {
  // The progress object is shared with the manager, so this class and the manager look at the same
  // abort state.
  FPdfObjectManager->SetProgress(FProgress);
}

TFDFDocument::~TFDFDocument() {
  try {
    // The catalogue goes first, because its fields may hold pointers into the document that the
    // next call closes. Nothing may leave a destructor as an exception, hence the catch of
    // everything.
    FCatalog.reset();
    FPdfObjectManager->CloseDocument();
  } catch (...) {
  }
}

void TFDFDocument::New() {
  FCatalog->ClearCollections();
  StartFDF();
}

// Starts an empty FDF in the manager and takes over its root. The parsed collections are left
// alone on purpose of SaveToStream, which calls this when the catalogue was filled from XFDF; New
// clears them itself.
void TFDFDocument::StartFDF() {
  FPdfObjectManager->NewFDFDocument();
  FPdfObjectManager->GetPdfVersion(FMajorVersion, FMinorVersion);
  FCatalog->Assign(FPdfObjectManager->GetRootObject(), false);
  FStarted = true;
}

void TFDFDocument::LoadFromFile(const UnicodeString& AFileName) {
  const UnicodeString extension = ExtensionOf(AFileName);
  // The extension alone decides; the content is not examined.
  if (extension == u".fdf") return LoadFDF(AFileName);
  if (extension == u".xfdf" || extension == u".xml") return LoadXFDF(AFileName);
  throw Exception(Format(u"Unknown file extension for forms-data-format: \"%s\"", {extension}));
}

void TFDFDocument::LoadFDF(const UnicodeString& AFileName) {
  // Cleared until the load has succeeded, so that after a failure a save starts a new document
  // instead of building on a closed one.
  FStarted = false;
  FPdfObjectManager->CloseDocument();
  FPdfObjectManager->LoadDocument(AFileName);
  if (!FPdfObjectManager->IsOpen()) {
    // The manager's own message is preferred; the general text is used only when it gives none.
    const UnicodeString reason = FPdfObjectManager->GetLastError();
    throw Exception(reason.empty() ? TranslateFormat(u"FDF-Datei \"%s\" konnte nicht gelesen werden", {AFileName})
                                   : reason);
  }
  // A cancelled load returns without an exception, and FStarted stays false.
  if (FProgress && FProgress->GetAborted()) return;
  FPdfObjectManager->GetPdfVersion(FMajorVersion, FMinorVersion);
  FCatalog->ClearCollections();
  if (TPdfDictionary* root = FPdfObjectManager->GetRootObject()) FCatalog->Assign(root, false);
  FStarted = true;
  // "FDF" takes precedence; "PPK" directly under the root is read only when there is no "FDF"
  // dictionary.
  if (TPdfDictionary* fdf = FCatalog->LookupDictionary(u"FDF")) return ReadFDFDictionary(*fdf, AFileName);
  if (TPdfDictionary* ppk = FCatalog->LookupDictionary(u"PPK")) {
    TPdfDictionary* book = ppk->LookupDictionary(u"AddressBook");
    if (book) FCatalog->FAddressEntries.LoadFromDictionary(*book);
    // Directory settings and time stamps are taken from the address book when there is one,
    // otherwise from the PPK dictionary itself.
    TPdfDictionary& settings = book ? *book : *ppk;
    LoadDirSettings(settings.LookupArray(u"DirSettings"), FCatalog->FDirSettings);
    LoadTimeStamps(settings.LookupArray(u"TimeStamp"), FCatalog->FTimeStamps);
  }
}

void TFDFDocument::ReadFDFDictionary(TPdfDictionary& AFDF, const UnicodeString& AFileName) {
  UnicodeString name;
  // The Unicode name in "UF" wins; "F" is read only when that is missing.
  if (!AFDF.LookupUnicodeString(u"UF", name)) AFDF.LookupString(u"F", name);
  // Backslashes become slashes so that the path is split into folders on systems other than
  // Windows too.
  for (char16_t& c : name)
    if (c == u'\\') c = u'/';
  fs::path path = PathOf(name);
  // A relative name counts from the folder of the FDF, not from the current directory:
  // "..\pdf\form.pdf" in /data/in/form.fdf ends as /data/pdf/form.pdf. Normalising works on the
  // text alone, so the PDF need not exist.
  if (path.is_relative()) path = PathOf(AFileName).parent_path() / path;
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  FCatalog->FFileName = NameOf((error ? path : absolute).lexically_normal());
  FCatalog->FFileID.clear();
  // A PDF file ID is a pair, and its first part stays the same when the PDF is updated; that part
  // is kept for comparison. An array of any other length is ignored.
  if (TPdfArray* ids = AFDF.LookupArray(u"ID"); ids && ids->GetCount() == 2) ids->GetByteStringValue(0, FCatalog->FFileID);
  FCatalog->FFields.LoadFromArray(AFDF.LookupArray(u"Fields"));
  if (TPdfDictionary* ppk = AFDF.LookupDictionary(u"PPK")) {
    FCatalog->FAddressEntries.LoadFromDictionary(*ppk);
    LoadDirSettings(ppk->LookupArray(u"DirSettings"), FCatalog->FDirSettings);
    LoadTimeStamps(ppk->LookupArray(u"TimeStamp"), FCatalog->FTimeStamps);
    // Loading clears the list first, so fields given under "PPK" replace those read from the FDF
    // dictionary just before.
    if (TPdfArray* fields = ppk->LookupArray(u"Fields")) FCatalog->FFields.LoadFromArray(fields);
  }
}

void TFDFDocument::LoadXFDF(const UnicodeString& AFileName) {
  pugi::xml_document xml;
  if (!xml.load_file(PathOf(AFileName).c_str()))
    throw Exception(TranslateFormat(u"XFDF-Datei \"%s\" ist kein XML", {AFileName}));
  pugi::xml_node root = xml.child("xfdf");
  // XML without an "xfdf" root is no error here; the catalogue keeps what it held.
  if (!root) return;
  TFDFCatalog& catalog = *FCatalog;
  catalog.ClearCollections();
  // The data no longer belongs to the manager's document, so the next FDF save has to start a new
  // one.
  FStarted = false;
  const fs::path own = PathOf(AFileName);
  const fs::path folder = own.parent_path();
  // The first guess is a PDF with the name of the XFDF beside it; an href that leads to an
  // existing file replaces it.
  catalog.FFileName = NameOf(fs::path(own).replace_extension(".pdf"));
  if (const fs::path href = PathOf(FromXml(root.child("f").attribute("href").value())); !href.empty()) {
    // Tried in order: the href as given, its bare file name in the XFDF's folder, then its
    // relative path below that folder. For "forms/a.pdf" in an XFDF under /data these are
    // forms/a.pdf from the current directory, /data/a.pdf and /data/forms/a.pdf.
    if (IsFile(href)) catalog.FFileName = NameOf(href);
    else if (IsFile(folder / href.filename())) catalog.FFileName = NameOf(folder / href.filename());
    else if (href.parent_path().is_relative() && IsFile(folder / href.parent_path() / href.filename()))
      catalog.FFileName = NameOf(folder / href.parent_path() / href.filename());
  }
  // Reached when neither the href nor the guessed name is an existing file; the PDF is then looked
  // for by its ID.
  if (catalog.FFileName.empty() || !IsFile(PathOf(catalog.FFileName))) {
    const std::string original = root.child("ids").attribute("original").value();
    const RawByteString decoded = DecodeHexToBin(original);
    catalog.FFileID.assign(decoded.begin(), decoded.end());
    UnicodeString found;
    // The ID is tried as hex first and then as the raw characters of the attribute. FFileID keeps
    // the decoded form either way, and the file name ends up empty when both searches fail.
    if (!FindPDFFileByID(AFileName, catalog.FFileID, found))
      FindPDFFileByID(AFileName, TBytes(original.begin(), original.end()), found);
    catalog.FFileName = found;
  }
  if (pugi::xml_node fields = root.child("fields"); fields.first_child()) {
    for (pugi::xml_node field : fields.children("field")) {
      const UnicodeString name = FromXml(field.attribute("name").value());
      // Trimming serves the test only; a name that is used keeps its spaces.
      if (Trim(name).empty()) continue;
      std::vector<UnicodeString> values;
      for (pugi::xml_node value : field.children("value")) values.push_back(FromXml(value.child_value()));
      // No value element and an empty one both give an empty string, and a single one gives a
      // string. Two or more are a multiple selection and become an array.
      if (values.size() < 2) {
        const UnicodeString value = values.empty() ? UnicodeString() : values[0];
        catalog.FFields.Add(name, new TPdfString(EncodePdfUnicodeString(value)), true);
        continue;
      }
      auto* selection = new TPdfArray();
      for (const UnicodeString& value : values)
        selection->Add(std::make_unique<TPdfString>(EncodePdfUnicodeString(value)));
      // The true makes the field the owner, as these objects belong to no document.
      catalog.FFields.Add(name, selection, true);
    }
  }
  if (pugi::xml_node annotations = root.child("annots"); annotations.first_child())
    LoadXmlAnnotations(annotations, catalog.FAnnotations);
}

void TFDFDocument::SaveToFile(const UnicodeString& AFileName, TAcrobatProcessingOption AOption) {
  const UnicodeString extension = ExtensionOf(AFileName);
  const bool xfdf = extension == u".xfdf" || extension == u".xml";
  // CSV is for output only: LoadFromFile refuses both extensions. Any extension not named here is
  // saved as FDF.
  const bool csv = extension == u".csv" || extension == u".txt";
  const fs::path folder = PathOf(AFileName).parent_path();
  std::error_code error;
  // Missing folders are created first, since opening the file stream does not create them. A name
  // without a folder skips the step.
  if (!folder.empty() && !fs::is_directory(folder, error) && !fs::create_directories(folder, error))
    throw Exception(Format(TranslateText(u"Verzeichnis konnte nicht erzeugt werden: %s"), {NameOf(folder)}));
  TFileStream file(AFileName, TFileMode::fmCreate);
  if (xfdf) SaveXFDF(file);
  else if (csv) SaveCSV(file);
  else SaveToStream(file, AOption);
}

// Brings the manager's document up to date with the catalogue's members and has it written. The
// "FDF" and "PPK" dictionaries of a loaded file are reused, so keys not set here are carried
// along.
void TFDFDocument::SaveToStream(TStream& AStream, TAcrobatProcessingOption AOption) {
  // Needed after an XFDF load or before any load; the fields gathered so far survive it.
  if (!FStarted) StartFDF();
  TFDFCatalog& catalog = *FCatalog;
  TPdfObjectManager& manager = *FPdfObjectManager;
  TPdfDictionary* fdf = catalog.LookupDictionary(u"FDF");
  if (!fdf) {
    std::unique_ptr<TPdfReference> reference = manager.AddObjectRef(new TPdfDictionary());
    fdf = AsDictionary(Resolved(reference.get()));
    // The catalogue receives the reference, and the dictionary itself stays with the manager, so
    // the local reference object may go at the end of the block.
    catalog.AddRefString(u"FDF", reference.get());
  }
  if (!catalog.FFileName.empty()) {
    // The name is written both as a byte string and as Unicode text; reading prefers the latter.
    fdf->AddString(u"F", catalog.FFileName);
    fdf->AddUnicodeString(u"UF", catalog.FFileName);
  }
  if (!catalog.FFileID.empty()) {
    auto ids = std::make_unique<TPdfArray>();
    // The first part repeats the ID of the PDF, by which loading recognises it, while the second
    // is random and so differs from save to save.
    for (const TBytes& id : {catalog.FFileID, CreateNewFileID()}) {
      auto text = std::make_unique<TPdfString>(id);
      // Hex form keeps the binary ID readable and free of bytes that would need escaping in a
      // literal string.
      text->EncodeHex();
      ids->Add(std::move(text));
    }
    fdf->Add(u"ID", std::move(ids));
  }
  const bool withPPK = catalog.FAddressEntries.GetCount() > 0 || !catalog.FTimeStamps.empty();
  if (withPPK) {
    TPdfDictionary* ppk = fdf->LookupDictionary(u"PPK");
    if (!ppk) {
      std::unique_ptr<TPdfReference> reference = manager.AddObjectRef(new TPdfDictionary());
      ppk = AsDictionary(Resolved(reference.get()));
      fdf->AddRefString(u"PPK", reference.get());
    }
    ppk->AddName(u"Type", u"PPK");
    ppk->AddInteger(u"V", 131080);
    ppk->AddInteger(u"Ff", AOption == TAcrobatProcessingOption::poDelete ? 0 : 1);
    if (catalog.FAddressEntries.GetCount() > 0) catalog.FAddressEntries.SaveToDictionary(*ppk, manager);
    SaveTimeStamps(catalog.FTimeStamps, *ppk);
  }
  // poDelete gives 1 and poPrompt gives 2; for other options no Ff is added to the catalogue here.
  if (AOption == TAcrobatProcessingOption::poDelete) catalog.AddInteger(u"Ff", 1);
  if (AOption == TAcrobatProcessingOption::poPrompt) catalog.AddInteger(u"Ff", 2);
  catalog.AddName(u"Type", u"Catalog");
  // The modification time is renewed on each save and taken in UTC, so it does not depend on the
  // local time zone.
  catalog.AddString(u"M", DateUTCToPdfString(NowUTC()));
  fdf->DeleteKey(u"Fields");
  if (catalog.FFields.GetCount() > 0) {
    auto fields = std::make_unique<TPdfArray>();
    catalog.FFields.SaveToArray(*fields);
    fdf->Add(u"Fields", manager.AddObjectRef(fields.release()));
  }
  fdf->SetModified(true);
  manager.SetCatalog(&catalog);
  manager.SetModified();
  if (!manager.SaveFDFDocument(&AStream, nullptr))
    throw Exception(TranslateText(u"FDF-Datei konnte nicht geschrieben werden"));
}

// Builds the XML as a pugixml tree, saves it to memory, adjusts the text and only then writes it
// to the stream.
void TFDFDocument::SaveXFDF(TStream& AStream) {
  pugi::xml_document xml;
  pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = xml.append_child("xfdf");
  root.append_attribute("xmlns") = kXfdfNamespace;
  // Tells XML readers to keep the white space of field values.
  root.append_attribute("xml:space") = "preserve";
  // Just the file name is written, without the folder, so the pair of files can be moved together;
  // loading looks for it beside the XFDF.
  root.append_child("f").append_attribute("href") = PathOf(FCatalog->FFileName).filename().string().c_str();
  pugi::xml_node fields = root.append_child("fields");
  for (const TFDFField& field : FCatalog->FFields.FList) {
    pugi::xml_node item = fields.append_child("field");
    item.append_attribute("name") = StringToUTF8(field.FFieldName).c_str();
    // A multiple selection gives one value element per selected item.
    if (auto* selection = dynamic_cast<TPdfArray*>(Resolved(field.FFieldValue))) {
      for (int32_t i = 0; i < selection->GetCount(); ++i)
        item.append_child("value").text() = StringToUTF8(ValueText(selection->GetItem(i))).c_str();
      continue;
    }
    pugi::xml_node value = item.append_child("value");
    // A field without a value keeps an empty value element, which loads as an empty string.
    if (field.FFieldValue) value.text() = StringToUTF8(ValueText(field.FFieldValue)).c_str();
  }
  std::ostringstream text;
  xml.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  // XML readers turn a raw carriage return into a line feed; a character reference keeps it.
  std::string written = text.str();
  // Done on the finished text, because an ampersand put into a node would itself be escaped on
  // saving. "a", carriage return, "b" becomes "a&#13;b"; the search goes on from the inserted
  // reference, which holds no carriage return.
  for (size_t at = written.find('\r'); at != std::string::npos; at = written.find('\r', at))
    written.replace(at, 1, "&#13;");
  WriteUtf8(AStream, written);
}

void TFDFDocument::SaveCSV(TStream& AStream) {
  constexpr char16_t kSeparator = u';';
  // Names and values pass through CsvCell, so a separator or line break inside them does not split
  // the row.
  UnicodeString text = UnicodeString(u"Name") + kSeparator + u"Value\n";
  for (const TFDFField& field : FCatalog->FFields.FList)
    text += CsvCell(field.FFieldName, kSeparator) + kSeparator + CsvCell(ValueText(field.FFieldValue), kSeparator) + u"\n";
  // The leading bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
  // encoding.
  WriteUtf8(AStream, "\xEF\xBB\xBF" + StringToUTF8(text));
}

bool TFDFDocument::FindPDFFileByID(const UnicodeString& AFDFFileName, const TBytes& AID, UnicodeString& AFileName) {
  // Cleared first, so a failed search leaves an empty name and not the caller's old one.
  AFileName.clear();
  return FindPdfInFolder(PathOf(AFDFFileName).parent_path(), AID, AFileName);
}

bool TFDFDocument::FindAssociatedPDF(const UnicodeString& ASearchFolder, UnicodeString& AFileName) {
  AFileName = FCatalog->FFileName;
  // Without an ID there is nothing to search for, and the stored name alone decides the result.
  if (FCatalog->FFileID.empty()) return !AFileName.empty();
  UnicodeString found;
  // A PDF whose ID agrees takes precedence over the stored name. If none does, the stored name is
  // returned without a test that the file exists, so true means that there is a name.
  if (FindPdfInFolder(PathOf(ASearchFolder), FCatalog->FFileID, found)) AFileName = found;
  return !AFileName.empty();
}

bool TFDFDocument::IsAssociatedPDF(const UnicodeString& APdfFileName) {
  // An association needs an ID on both sides; without these tests two missing IDs would compare as
  // equal.
  if (FCatalog->FFileID.empty() || Trim(APdfFileName).empty()) return false;
  const TBytes id = FileIDOf(APdfFileName);
  return !id.empty() && SameFileID(id, FCatalog->FFileID);
}

TBytes TFDFDocument::CreateNewFileID() {
  // Sixteen bytes is the usual length of each part of a PDF file ID.
  const RawByteString bytes = crypto::RandomBytes(16);
  return TBytes(bytes.begin(), bytes.end());
}

}  // namespace vl
