/*
 * Checks a document against syntax and PDF/A rules and, in cmFix mode, repairs what it can.
 * Validate and Fix both walk the catalog and then the pages; for PDF/A levels Validate goes on to
 * object limits, file bytes and output intents. FMode decides whether a finding may be repaired,
 * FErrorCode holds the last recorded code, and FDeviceColorSpaces gathers colours from the pages
 * for CheckOutputIntents, which therefore must run after CheckPages. FixBeforeSave is installed as
 * a factory hook and runs Fix with each repair approved.
 */
#include "PdfConformance.h"

#include <cmath>
#include <unordered_set>

#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ContentStreamInterface.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.InteractiveInterface.h"
#include "pdf/core/PDF.NameTree.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.OutputIntents.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "PS.CommandList.h"
#include "PS.InlineImage.h"
#include "PS.ObjectCommands.h"
#include "PS.Parser.h"

namespace vl {

namespace {

constexpr double kMaxInteger = 2147483647.0;
constexpr size_t kMaxNameLength = 127;
constexpr int32_t kMaxArrayLength = 8192;
// Bounds the recursion in BaseDeviceSpace, so an array that names itself as its base ends in false
// instead of running on.
constexpr int32_t kMaxColorSpaceDepth = 8;
constexpr char16_t kPdfAIntent[] = u"GTS_PDFA1";

struct TCodeText {
  int32_t Code;
  const char16_t* Text;
};

// -1 is the state a run starts in and 0 the result of a passed one; the codes from 513 up are
// findings. Rows are found by Code, so neither their order nor gaps in the numbering matter.
constexpr TCodeText kCodeTexts[] = {
    {-1, u"Unbekannter Fehler"},
    {0, u"Erfolgreich"},
    {513, u"Katalog \"/Lang\" Eintrag vom falschen Typ"},
    {514, u"Falscher /Type in Metadaten"},
    {515, u"Falscher /Subtype in Metadaten"},
    {516, u"Dokument ist verschlüsselt"},
    {517, u"Dokument enthält JavaScript"},
    {518, u"Dokument enthält eingebettete Dateien"},
    {519, u"Dokument enthält optionalen Inhalt"},
    {520, u"Dokument enthält einen falschen Konformitätslevel"},
    {521, u"Dokument-Trailer enthält keine ID"},
    {522, u"Falscher COS-Objekttyp"},
    {523, u"LZW-Kompression nicht erlaubt"},
    {524, u"Kein Seiteninhalt"},
    {525, u"Fehler im PostScript Seiteninhalt"},
    {526, u"Eingebettete Dateien nicht erlaubt"},
    {527, u"Eingebettete Dateien nicht PDF/A konform"},
    {528, u"PDF Array Größe überschreitet 8192 Elemente"},
    {529, u"PDF Name Objekt überschreitet 127 Zeichen"},
    {530, u"PDF Nummer überschreitet das Maximum vom 2^31-1"},
    {531, u"PDF-Dateiheader beginnt nicht mit %"},
    {532, u"Im Dateiheader fehlt das Binärtag \"%\" gefolgt von vier Zeichen > 127"},
    {533, u"Nicht erlaubte Daten nach %%EOF"},
    {534, u"Geräteabhängige Farbe verwendet aber kein PDF/A OutputIntent vorhanden"},
    {535, u"Ungültiger ICC Stream"},
    {536, u"ICC-Profil ist Version 4.0 oder neuer"},
    {537, u"Anzahl der PDF/A OutputIntent Einträge > 1"},
    {539, u"RGB Farbraum verwendet aber PDF/A OutputIntent ist nicht RGB"},
    {540, u"CMYK Farbraum verwendet aber PDF/A OutputIntent ist nicht CMYK"},
    {541, u"Ungültiger Farbraum"},
    {542, u"Alternativbild vorhanden"},
    {543, u"Bild enthält OPI Informationen"},
    {544, u"Bild Interpoliert-Flag ist gesetzt"},
    {545, u"Bild mit unbekannten /Intent"},
    {546, u"Verwendet Transferkurve"},
    {547, u"Transparenz verwendet (Pfadobjekt mit \"ca\"-Wert < 1.0)"},
    {548, u"Transparenz verwendet (Füllobjekt mit \"CA\"-Wert < 1.0)"},
    {549, u"Eingebettetes PostScript (XObjekt)"},
    {550, u"Seitenrahmen fehlt (MediaBox)"},
};

UnicodeString WithoutSlash(const UnicodeString& AName) {
  return !AName.empty() && AName[0] == u'/' ? AName.substr(1) : AName;
}

// Device colour of a colour space name; dcsUnknown for the others.
TDeviceColorSpace DeviceSpaceOfName(const UnicodeString& AName) {
  // Full names match in any case, the short forms used by inline images only exactly, both with or
  // without a leading slash. A resource name such as "Cs1" gives dcsUnknown.
  const UnicodeString name = WithoutSlash(AName);
  if (SameText(name, u"DeviceGray") || name == u"G") return TDeviceColorSpace::dcsGray;
  if (SameText(name, u"DeviceRGB") || name == u"RGB") return TDeviceColorSpace::dcsRGB;
  if (SameText(name, u"DeviceCMYK") || name == u"CMYK") return TDeviceColorSpace::dcsCMYK;
  return TDeviceColorSpace::dcsUnknown;
}

// The device space behind a colour space (the base of Indexed, the alternate of Separation and
// DeviceN); false when none can be told.
bool BaseDeviceSpace(TPdfBaseObject* ASpace, TDeviceColorSpace& ADevice, int32_t ADepth = 0) {
  // The result and ADevice answer two questions: true says the space is a known one, ADevice says
  // which device colour lies behind it, if there is one. [/Separation /Spot /DeviceCMYK f] goes on
  // with item 2 and gives true with dcsCMYK. Indexed over ICCBased gives true with dcsUnknown. An
  // unknown family gives false, which makes an image fail with 541.
  TPdfBaseObject* space = Resolved(ASpace);
  if (!space || ADepth > kMaxColorSpaceDepth) return false;
  if (auto* name = dynamic_cast<TPdfName*>(space)) {
    ADevice = DeviceSpaceOfName(name->GetName());
    static constexpr const char16_t* kOthers[] = {u"CalGray", u"CalRGB", u"Lab", u"Pattern"};
    return ADevice != TDeviceColorSpace::dcsUnknown ||
           std::any_of(std::begin(kOthers), std::end(kOthers), [&](const char16_t* AOther) { return name->GetName() == AOther; });
  }
  auto* array = dynamic_cast<TPdfArray*>(space);
  UnicodeString family;
  if (!array || !array->GetNameValue(0, family)) return false;
  if (family == u"Indexed" || family == u"I") return array->GetCount() > 1 && BaseDeviceSpace(array->GetItem(1), ADevice, ADepth + 1);
  if (family == u"Separation") return array->GetCount() > 2 && BaseDeviceSpace(array->GetItem(2), ADevice, ADepth + 1);
  if (family == u"DeviceN") return array->GetCount() > 2 && BaseDeviceSpace(array->GetItem(2), ADevice, ADepth + 1);
  if (family == u"ICCBased" || family == u"CalGray" || family == u"CalRGB" || family == u"Lab" || family == u"Pattern") {
    ADevice = TDeviceColorSpace::dcsUnknown;
    return true;
  }
  return false;
}

bool UsesLzw(TPdfStream* AStream) {
  return AStream && AStream->GetFilterList()->HasFilter(TStreamFilter::sfLZW);
}

// A tree can hold its entries in Names or below Kids. Kids are not followed: one child is enough
// to count as filled.
bool NameTreeHasEntries(TPdfDictionary* ANode) {
  if (!ANode) return false;
  TPdfArray* names = ANode->LookupArray(u"Names");
  TPdfArray* kids = ANode->LookupArray(u"Kids");
  return (names && names->GetCount() > 0) || (kids && kids->GetCount() > 0);
}

// The bytes of the file: AFromEnd counts from the end; fewer than ACount answers empty.
RawByteString FileBytes(TStream* AStream, int64_t ACount, bool AFromEnd) {
  if (!AStream) return {};
  const int64_t size = AStream->GetSize();
  if (size < ACount) return {};
  // The stream belongs to the object manager, which reads from it too, so the position is put back
  // afterwards.
  const int64_t saved = AStream->GetPosition();
  AStream->SetPosition(AFromEnd ? size - ACount : 0);
  RawByteString bytes(static_cast<size_t>(ACount), '\0');
  const int64_t read = AStream->Read(bytes.data(), ACount);
  AStream->SetPosition(saved);
  return read == ACount ? bytes : RawByteString();
}

// Cuts the bytes 0 to 32 at both ends. Without the cast, bytes above 127 would be negative where
// char is signed and be cut as blanks, among them the binary marks that CheckFileHeader looks for.
RawByteString TrimBytes(const RawByteString& AText) {
  size_t start = 0, end = AText.size();
  while (start < end && static_cast<unsigned char>(AText[start]) <= ' ') ++start;
  while (end > start && static_cast<unsigned char>(AText[end - 1]) <= ' ') --end;
  return AText.substr(start, end - start);
}

}  // namespace

// A code without a row in the table gives an empty text.
UnicodeString ConformanceErrorToStr(int32_t ACode) {
  for (const TCodeText& entry : kCodeTexts)
    if (entry.Code == ACode) return entry.Text;
  return {};
}

// Events and common steps.

void TCustomPdfConformance::DoStatus(const UnicodeString& AText) {
  if (OnStatus) OnStatus(this, AText);
}

void TCustomPdfConformance::DoError(const UnicodeString& AMessage) {
  if (OnError) OnError(this, AMessage);
}

bool TCustomPdfConformance::DoProgress(int32_t APosition, int32_t AMax) {
  // Without a handler the run goes on; a handler stops it by returning false.
  return !OnProgress || OnProgress(this, APosition, AMax);
}

// Asks whether a finding may be repaired; no handler means yes. The code is recorded either way,
// even when the repair follows, so FErrorCode alone does not tell failure until Validate or Fix
// has finished and set it to 0 on success.
bool TCustomPdfConformance::DoValidate(int32_t ACode) {
  const bool approved = !OnValidate || OnValidate(this, ACode);
  FErrorCode = ACode;
  return approved;
}

// Returns false so that a check can record its code and leave in one statement.
bool TCustomPdfConformance::Fail(int32_t ACode) {
  FErrorCode = ACode;
  return false;
}

bool TCustomPdfConformance::IsPdfALevel() {
  using enum TPdfConformanceLevel;
  const TPdfConformanceLevel level = FDocument->GetConformanceLevel();
  return level == clPDFA1a || level == clPDFA1b || level == clPdfA2 || level == clPdfA3;
}

bool TCustomPdfConformance::IsPdfA1Level() {
  const TPdfConformanceLevel level = FDocument->GetConformanceLevel();
  return level == TPdfConformanceLevel::clPDFA1a || level == TPdfConformanceLevel::clPDFA1b;
}

// Null is allowed and is passed when the change lies in the catalog, which is marked in any case,
// together with the object manager.
void TCustomPdfConformance::MarkModified(TPdfBaseObject* AObject) {
  if (AObject) AObject->SetModified(true);
  FDocument->GetCatalog()->SetModified(true);
  FDocument->GetPdfObjectManager()->SetModified();
}

int32_t TCustomPdfConformance::Validate() {
  // -1 remains when a check returns false or throws before a code is recorded.
  FErrorCode = -1;
  FMode = TCheckMode::cmValidate;
  FDeviceColorSpaces = {};
  try {
    if (!CheckCatalog() || !CheckPages()) return FErrorCode;
    // The pages are checked first because they fill FDeviceColorSpaces; with an empty set
    // CheckOutputIntents would find no colour that needs a profile.
    if (IsPdfALevel() &&
        (!CheckImplementationLimits() || !CheckFileHeader() || !CheckFileTrailer() || !CheckOutputIntents()))
      return FErrorCode;
    FErrorCode = 0;
    DoStatus(u"");
    return 0;
  } catch (const Exception& error) {
    DoError(error.Message());
    // After an exception the last recorded code is returned, while Fix goes back to -1.
    return FErrorCode;
  }
}

// The repairs sit inside the checks, so this is the same walk as in Validate with FMode set to
// cmFix. Object limits, header, trailer and output intents have no repair and are not looked at
// here: true says only that the catalog and the pages passed or were mended.
bool TCustomPdfConformance::Fix() {
  FErrorCode = -1;
  FDeviceColorSpaces = {};
  FMode = TCheckMode::cmFix;
  try {
    if (!CheckCatalog() || !CheckPages()) return false;
    FErrorCode = 0;
    return true;
  } catch (const Exception& error) {
    FErrorCode = -1;
    DoError(error.Message());
    return false;
  }
}

// Catalog checks.

bool TPdfSyntaxConformance::CheckCatalog() {
  DoStatus(u"Dokumentstruktur wird überprüft..");
  TPdfCatalog& catalog = *FDocument->GetCatalog();
  for (std::u16string_view key : {u"PageLayout", u"PageMode"}) {
    TPdfBaseObject* value = catalog.Lookup(key);
    // A missing key or a name is left alone; another value is deleted, so that the viewer's
    // default applies.
    if (!value || dynamic_cast<TPdfName*>(value)) continue;
    catalog.DeleteKey(key);
    MarkModified(nullptr);
  }
  // The language belongs in a string: a name such as /de-DE is rewritten as a string with the same
  // text. Findings 513 to 515 do not stop this method; without a repair they are only recorded.
  if (auto* language = dynamic_cast<TPdfName*>(Resolved(catalog.Lookup(u"Lang")))) {
    if (DoValidate(513) && FMode == TCheckMode::cmFix) {
      catalog.AddString(u"Lang", language->GetName());
      MarkModified(nullptr);
    }
  }
  TPdfStream* metadata = nullptr;
  if (catalog.LookupStream(u"Metadata", metadata) && metadata) {
    TPdfDictionary& dictionary = *metadata->GetDictionary();
    UnicodeString name;
    // The order of the terms matters: the handler is asked only when the key is missing, and the
    // repair needs both its consent and cmFix.
    if (!dictionary.LookupName(u"Type", name) && DoValidate(514) && FMode == TCheckMode::cmFix) {
      dictionary.AddName(u"Type", u"Metadata");
      MarkModified(metadata);
    }
    if (!dictionary.LookupName(u"Subtype", name) && DoValidate(515) && FMode == TCheckMode::cmFix) {
      dictionary.AddName(u"Subtype", u"XML");
      MarkModified(metadata);
    }
  }
  if (FMode == TCheckMode::cmFix) {
    TPdfDictionary* preferences = catalog.LookupDictionary(u"ViewerPreferences");
    if (TPdfBaseObject* scaling = preferences ? preferences->Lookup(u"PrintScaling") : nullptr) {
      int32_t major = 1, minor = 0;
      FDocument->GetPdfObjectManager()->GetPdfVersion(major, minor);
      if (!dynamic_cast<TPdfName*>(scaling) || minor < 6) {
        preferences->DeleteKey(u"PrintScaling");
        MarkModified(preferences);
      }
    }
  }
  return CheckFormFields() && CheckEmbeddedFiles();
}

bool TPdfAConformance::CheckCatalog() {
  // The syntax checks go first; when they fail, none of the questions below is asked.
  if (!TPdfSyntaxConformance::CheckCatalog()) return false;
  TPdfCatalog& catalog = *FDocument->GetCatalog();
  TPdfDictionary* names = catalog.LookupDictionary(u"Names");
  bool result = true;
  // Unlike Fail, a finding left without repair does not end the method: result turns false and the
  // remaining questions are still asked. Validating a file with scripts and no file ID hands 517
  // and then 521 to OnValidate, and Validate returns 521, the last one recorded.
  auto ask = [&](int32_t ACode, const std::function<void()>& ARepair) {
    if (DoValidate(ACode) && FMode == TCheckMode::cmFix) {
      ARepair();
      MarkModified(names);
    } else {
      result = false;
    }
  };
  if (names && NameTreeHasEntries(names->LookupDictionary(u"JavaScript")))
    ask(517, [&] { names->DeleteKey(u"JavaScript"); });
  if (names && NameTreeHasEntries(names->LookupDictionary(u"EmbeddedFiles")))
    ask(518, [&] {
      // The tree object is emptied before the key goes, so that it does not keep entries the
      // dictionary has lost.
      if (TPdfNamesDictionary* trees = catalog.GetNames())
        if (TEmbeddedFilesTree* files = trees->GetEmbeddedFilesTree()) files->Clear();
      names->DeleteKey(u"EmbeddedFiles");
    });
  if (catalog.Lookup(u"OCProperties")) ask(519, [&] { catalog.DeleteKey(u"OCProperties"); });
  if (FDocument->GetFileID().empty()) ask(521, [&] { FDocument->GetPdfObjectManager()->CreateNewFileID(); });
  return result;
}

// A document without a form or without Fields passes; the first field that CheckFormField refuses
// ends the loop.
bool TCustomPdfConformance::CheckFormFields() {
  TPdfDictionary* form = FDocument->GetCatalog()->GetAcroForm();
  TPdfArray* fields = form ? form->LookupArray(u"Fields") : nullptr;
  for (int32_t i = 0; fields && i < fields->GetCount(); ++i)
    if (!CheckFormField(fields->GetItem(i))) return false;
  return true;
}

bool TCustomPdfConformance::CheckEmbeddedFiles() {
  if (!IsPdfALevel()) return true;
  TPdfNamesDictionary* names = FDocument->GetCatalog()->GetNames();
  TEmbeddedFilesTree* files = names ? names->GetEmbeddedFilesTree() : nullptr;
  if (!files || files->GetCount() == 0) return true;
  // PDF/A-1 forbids embedded files; the other PDF/A levels pass here without a look at the files
  // themselves.
  return IsPdfA1Level() ? Fail(526) : true;
}

// File checks.

bool TCustomPdfConformance::CheckImplementationLimits() {
  // Walks the objects reachable from the catalog with its own stack, so deep nesting costs heap
  // and not call stack. The first violation clears passed and so ends the walk. Of a stream only
  // the dictionary is examined, not its data.
  DoStatus(u"Objekte werden geprüft");
  std::unordered_set<const TPdfBaseObject*> visited;
  std::vector<TPdfBaseObject*> pending{FDocument->GetCatalog()};
  bool passed = true;
  while (passed && !pending.empty()) {
    TPdfBaseObject* object = Resolved(pending.back());
    pending.pop_back();
    // Objects refer back to one another, as a page does to its parent, so the set is what keeps
    // the walk finite. It also has a shared object tested just once.
    if (!object || !visited.insert(object).second) continue;
    if (auto* number = dynamic_cast<TPdfNumber*>(object)) {
      if (number->GetAsSingle() > kMaxInteger) passed = Fail(530);
    } else if (auto* name = dynamic_cast<TPdfName*>(object)) {
      if (name->GetName().size() > kMaxNameLength) passed = Fail(529);
    } else if (auto* array = dynamic_cast<TPdfArray*>(object)) {
      if (array->GetCount() >= kMaxArrayLength) passed = Fail(528);
      // Pushed from last to first so that the first element is popped first: of [A B C], C goes in
      // first and A comes out next. Dictionary entries are pushed the same way, which makes the
      // reported violation the first one in the order of the walk.
      for (int32_t i = array->GetCount() - 1; passed && i >= 0; --i) pending.push_back(array->GetItem(i));
    } else if (auto* stream = dynamic_cast<TPdfStream*>(object)) {
      pending.push_back(stream->GetDictionary());
    } else if (auto* dictionary = dynamic_cast<TPdfDictionary*>(object)) {
      const auto& entries = dictionary->GetDictionary();
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) pending.push_back(it->second.get());
    }
  }
  DoStatus(u"");
  return passed;
}

bool TCustomPdfConformance::CheckFileHeader() {
  DoStatus(u"Dokument-Header wird geprüft");
  const RawByteString head = FileBytes(FDocument->GetPdfObjectManager()->GetStream(), 50, false);
  // Empty means no stream, a file below 50 bytes or a short read; the check then fails without
  // recording a code of its own.
  if (head.empty()) return false;
  if (head[0] != '%') return Fail(531);
  RawByteString text = TrimBytes(head);
  // Lines may end in CR, LF or both. Once CR has become LF, a header followed by CR LF is split at
  // the first LF, and TrimBytes takes away the second.
  for (char& c : text)
    if (c == '\r') c = '\n';
  const size_t lineEnd = text.find('\n');
  text = lineEnd == RawByteString::npos ? RawByteString() : TrimBytes(text.substr(lineEnd + 1));
  // The second line must start with % followed by four bytes above 127, the usual sign that tells
  // transfer programs the file is binary.
  if (text.size() < 5 || text[0] != '%') return Fail(532);
  for (size_t i = 1; i < 5; ++i)
    if (static_cast<unsigned char>(text[i]) <= 127) return Fail(532);
  return true;
}

bool TCustomPdfConformance::CheckFileTrailer() {
  DoStatus(u"Dokument-Trailer wird geprüft");
  const RawByteString tail = FileBytes(FDocument->GetPdfObjectManager()->GetStream(), 10, true);
  if (tail.empty()) return false;
  const size_t eof = tail.find("%%EOF");
  // When the marker starts ahead of these ten bytes, at most its last four characters, "%EOF", can
  // lie in them, so skipping four leaves bytes that come after it. When it is found whole, the
  // rest begins five bytes on. Only blanks may remain: a line end after the marker passes, "abc"
  // after it gives 533.
  const RawByteString rest = eof == RawByteString::npos ? tail.substr(4) : tail.substr(eof + 5);
  return TrimBytes(rest).empty() ? true : Fail(533);
}

bool TCustomPdfConformance::CheckOutputIntents() {
  TPdfOutputIntents& intents = *FDocument->GetCatalog()->GetOutputIntents();
  const bool rgb = FDeviceColorSpaces.Contains(TDeviceColorSpace::dcsRGB);
  const bool cmyk = FDeviceColorSpaces.Contains(TDeviceColorSpace::dcsCMYK);
  const int32_t count = intents.GetCount(kPdfAIntent);
  // Only RGB and CMYK need an output intent here; gray is recorded by the page checks but not
  // asked about.
  if ((rgb || cmyk) && count == 0) return Fail(534);
  if (count >= 2) return Fail(537);
  TICCInfo info;
  // A profile that is present must be readable and older than version 4, whatever colours the
  // pages use. A missing one is an error only when RGB or CMYK was recorded.
  if (TPdfStream* profile = intents.GetICCStream(kPdfAIntent)) {
    TCustomColorRenderer* renderer = FDocument->GetColorRenderer();
    if (!renderer || !renderer->GetICCInfo(profile->GetDecodedStream(), info)) return Fail(535);
    if (info.Version >= 4.0) return Fail(536);
  } else if (rgb || cmyk) {
    return Fail(535);
  }
  if (rgb && info.ColorSpace != TDeviceColorSpace::dcsRGB) return Fail(539);
  if (!rgb && cmyk && info.ColorSpace != TDeviceColorSpace::dcsCMYK) return Fail(540);
  return true;
}

// Page checks.

bool TCustomPdfConformance::CheckPages() {
  DoStatus(u"Seiten werden überprüft..");
  const int32_t count = FDocument->GetPageCount();
  for (int32_t i = 0; i < count; ++i) {
    // A false from the progress handler ends the run like a failed check, but no code is recorded
    // for it.
    if (!DoProgress(i, count)) return false;
    if (!CheckPage(FDocument->GetPages()->GetPageAttributes(i))) return false;
  }
  return true;
}

bool TCustomPdfConformance::CheckPage(TPdfObjPageAttributes* APage) {
  if (!APage) return false;
  // The box may come from a parent node of the page tree, hence the inheriting lookup. The repair
  // sets A4 in points, 595 by 842, and does not ask OnValidate.
  if (!APage->LookupInheritable(u"MediaBox")) {
    FErrorCode = 550;
    if (FMode != TCheckMode::cmFix) return false;
    APage->SetMediaBox(TBounds(0, 0, 595, 842));
    MarkModified(APage);
  }
  if (!CheckPageContents(APage) || !CheckThumbnail(APage) || !CheckAnnotations(APage)) return false;
  TPdfObjResourceDictionary* resources = APage->GetResources();
  TPdfDictionary* forms = resources ? resources->LookupDictionary(u"XObject") : nullptr;
  if (!forms) return true;
  // This goes through the resources and not the commands, so XObjects that are never drawn are
  // covered too. An entry that is no stream fails whatever the level, LZW only for PDF/A.
  for (const auto& [key, value] : forms->GetDictionary()) {
    auto* stream = dynamic_cast<TPdfStream*>(Resolved(value.get()));
    if (!stream) return Fail(522);
    if (IsPdfALevel() && UsesLzw(stream)) return Fail(523);
  }
  return true;
}

void TCustomPdfConformance::RecordColorSpaceName(const UnicodeString& AName) {
  // Names that stand for no device space are passed over, so callers can hand in whatever name
  // they find.
  const TDeviceColorSpace device = DeviceSpaceOfName(AName);
  if (device != TDeviceColorSpace::dcsUnknown) FDeviceColorSpaces.Include(device);
}

// Collects the device spaces that resources give by plain name, such as /CS0 /DeviceRGB. Patterns
// are entered one level deep, for the ColorSpace entries of their own resources.
void TCustomPdfConformance::RecordResourceColorSpaces(TPdfDictionary* AResources) {
  if (!AResources) return;
  auto recordNamesOf = [this](TPdfDictionary* ASpaces) {
    if (!ASpaces) return;
    for (const auto& [key, value] : ASpaces->GetDictionary())
      if (auto* name = dynamic_cast<TPdfName*>(Resolved(value.get()))) RecordColorSpaceName(name->GetName());
  };
  recordNamesOf(AResources->LookupDictionary(u"ColorSpace"));
  if (TPdfDictionary* patterns = AResources->LookupDictionary(u"Pattern"))
    for (const auto& [key, value] : patterns->GetDictionary())
      if (auto* pattern = dynamic_cast<TPdfStream*>(Resolved(value.get())))
        if (TPdfDictionary* inner = pattern->GetDictionary()->LookupDictionary(u"Resources"))
          recordNamesOf(inner->LookupDictionary(u"ColorSpace"));
  if (TPdfDictionary* shadings = AResources->LookupDictionary(u"Shading"))
    for (const auto& [key, value] : shadings->GetDictionary()) {
      TPdfBaseObject* shading = Resolved(value.get());
      TPdfDictionary* dictionary = AsDictionary(shading);
      // Mesh shadings are streams, the other types plain dictionaries; in both the ColorSpace
      // entry is in the dictionary.
      if (auto* stream = dynamic_cast<TPdfStream*>(shading)) dictionary = stream->GetDictionary();
      UnicodeString name;
      if (dictionary && dictionary->LookupName(u"ColorSpace", name)) RecordColorSpaceName(name);
    }
}

bool TCustomPdfConformance::CheckPageContents(TPdfObjPageAttributes* APage) {
  TPdfCustomContentStream* content = APage ? APage->GetPdfContentStream() : nullptr;
  if (!content) return Fail(524);
  TPdfObjResourceDictionary* resources = APage->GetResources();
  // The commands that select a colour space only have the length of the name checked below, so the
  // device spaces named in the resources enter the set from here.
  RecordResourceColorSpaces(resources);
  TPSObjectList* commands = content->GetPostScriptList();
  if (!commands) return Fail(524);
  if (commands->GetHasError()) return Fail(525);
  // Commands carry names with a slash, resource keys have none: "/GS1" is looked up as GS1. A
  // missing category gives null.
  auto resource = [resources](std::u16string_view ACategory, const RawByteString& AName) -> TPdfBaseObject* {
    TPdfDictionary* category = resources ? resources->LookupDictionary(ACategory) : nullptr;
    return category ? category->LookupAndResolve(WithoutSlash(UTF8ToString(AName))) : nullptr;
  };
  const bool pdfa = IsPdfALevel();
  for (int32_t i = 0; i < commands->GetCount(); ++i) {
    TPSObjectWrapper* command = commands->GetItem(i);
    // The type tells which class a command has, and the static_casts below rely on that pairing; a
    // new case must cast to the class that carries its type.
    switch (command->GetPostScriptType()) {
      case TPostScriptCommand::psGraphicState:
        if (TPdfDictionary* state = AsDictionary(resource(u"ExtGState", static_cast<TPSNameCommand*>(command)->GetName())))
          if (!CheckExtGState(state)) return false;
        break;
      case TPostScriptCommand::psRenderingIntent:
        if (!CheckRenderingIntent(WithoutSlash(UTF8ToString(static_cast<TPSNameCommand*>(command)->GetName()))))
          return false;
        break;
      case TPostScriptCommand::psGrayFill: case TPostScriptCommand::psGrayStroke:
        FDeviceColorSpaces.Include(TDeviceColorSpace::dcsGray);
        break;
      case TPostScriptCommand::psCmykColorFill: case TPostScriptCommand::psCmykColorStroke:
        FDeviceColorSpaces.Include(TDeviceColorSpace::dcsCMYK);
        break;
      case TPostScriptCommand::psRgbColorFill: case TPostScriptCommand::psRgbColorStroke:
        FDeviceColorSpaces.Include(TDeviceColorSpace::dcsRGB);
        break;
      case TPostScriptCommand::psColorSpaceStroking: case TPostScriptCommand::psColorSpaceNonStroking:
        if (pdfa && WithoutSlash(UTF8ToString(static_cast<TPSNameCommand*>(command)->GetName())).size() > kMaxNameLength)
          return Fail(529);
        break;
      case TPostScriptCommand::psLineTo: case TPostScriptCommand::psMoveTo: {
        auto* point = static_cast<TPSPointCommand*>(command);
        if (std::fabs(point->X) > kMaxInteger || std::fabs(point->Y) > kMaxInteger) return Fail(530);
        break;
      }
      case TPostScriptCommand::psInvokeXObject:
        // Each invocation is checked anew, so a form drawn twice is also parsed twice.
        if (auto* stream = dynamic_cast<TPdfStream*>(resource(u"XObject", static_cast<TPSInvokeXObject*>(command)->GetXObject())))
          if (!CheckXObjectStream(stream)) return false;
        break;
      case TPostScriptCommand::psImageData: {
        // An inline image has no entry in the XObject resources, so its filter and colour space
        // are tested here. DeviceSpaceOfName understands its short names, such as /RGB.
        auto* image = static_cast<TPSInLineImage*>(command);
        if (pdfa && image->GetFilters().Contains(TStreamFilter::sfLZW)) return Fail(523);
        RecordColorSpaceName(UTF8ToString(image->GetColorSpaceName()));
        break;
      }
      default:
        break;
    }
  }
  return true;
}

bool TCustomPdfConformance::CheckThumbnail(TPdfObjPageAttributes* APage) {
  TPdfStream* thumbnail = nullptr;
  if (IsPdfALevel() && APage->LookupStream(u"Thumb", thumbnail) && UsesLzw(thumbnail)) return Fail(523);
  return true;
}

// Only the normal appearance is examined, by the same rules as an invoked XObject; a page without
// annotations passes.
bool TCustomPdfConformance::CheckAnnotations(TPdfObjPageAttributes* APage) {
  IAnnotations* annotations = APage->GetAnnotations();
  for (int32_t i = 0; annotations && i < annotations->GetCount(); ++i) {
    TPdfDictionary* annotation = annotations->GetAnnotationDict(i);
    TPdfDictionary* appearance = annotation ? annotation->LookupDictionary(u"AP") : nullptr;
    TPdfStream* normal = nullptr;
    if (appearance && appearance->LookupStream(u"N", normal) && !CheckXObjectStream(normal)) return false;
  }
  return true;
}

bool TCustomPdfConformance::CheckXObjectStream(TPdfStream* AStream) {
  if (!AStream) return false;
  TPdfDictionary& dictionary = *AStream->GetDictionary();
  UnicodeString subtype;
  if (dictionary.LookupName(u"Subtype", subtype) && subtype == u"PS") return Fail(549);
  // The rules are chosen by Subtype, so a stream without one fails, with no code recorded here.
  if (subtype.empty()) return false;
  if (UsesLzw(AStream)) return Fail(523);
  if (SameText(subtype, u"Image")) {
    TDeviceColorSpace device = TDeviceColorSpace::dcsUnknown;
    // An image mask is painted in the current colour and has no colour space; asking for one would
    // refuse it with 541.
    if (!dictionary.LookupBooleanDef(u"ImageMask", false)) {
      if (!BaseDeviceSpace(dictionary.Lookup(u"ColorSpace"), device)) return Fail(541);
      if (device != TDeviceColorSpace::dcsUnknown) FDeviceColorSpaces.Include(device);
    }
    // The rules below are for PDF/A only, while the colour space above is checked and recorded for
    // other levels too.
    if (!IsPdfALevel()) return true;
    if (TPdfArray* alternates = dictionary.LookupArray(u"Alternates"); alternates && alternates->GetCount() > 0)
      return Fail(542);
    if (dictionary.LookupDictionary(u"OPI")) return Fail(543);
    if (dictionary.LookupBooleanDef(u"Interpolate", false)) return Fail(544);
    UnicodeString intent;
    if (dictionary.LookupName(u"Intent", intent)) return CheckRenderingIntent(intent);
    return true;
  }
  if (SameText(subtype, u"Form")) {
    // The form is parsed only to learn whether its content has errors; the command list goes away
    // with the local parser. The decoded stream is rewound first, since an earlier reader may have
    // left it elsewhere.
    TPostScriptParser parser(FDocument->GetPdfObjectManager(), FDocument->GetPdfFontManager());
    AStream->GetDecodedStream()->SetPosition(0);
    parser.LoadFromStream(*AStream->GetDecodedStream());
    return parser.GetObjectList().GetHasError() ? Fail(525) : true;
  }
  return SameText(subtype, u"PS") ? Fail(549) : true;
}

bool TCustomPdfConformance::CheckExtGState(TPdfDictionary* ADictionary) {
  if (!ADictionary) return false;
  if (ADictionary->ContainsKey(u"TR") || ADictionary->ContainsKey(u"TR2")) return Fail(546);
  // A missing ca or CA counts as opaque and only values below 1 are refused: ca 0.5 gives 547, ca
  // 1.0 passes.
  double alpha = 1;
  if (ADictionary->LookupReal(u"ca", alpha) && alpha < 1.0) return Fail(547);
  if (ADictionary->LookupReal(u"CA", alpha) && alpha < 1.0) return Fail(548);
  return true;
}

bool TCustomPdfConformance::CheckRenderingIntent(const UnicodeString& AName) {
  // These are the four intents PDF defines, matched in any case. Both the intent operator and the
  // Intent entry of images are tested here.
  for (const char16_t* intent : {u"AbsoluteColorimetric", u"RelativeColorimetric", u"Saturation", u"Perceptual"})
    if (SameText(AName, intent)) return true;
  return Fail(545);
}

// Save.

bool FixBeforeSave(TPdfDocument& ADocument, bool APdfA) {
  // The PDF/A checker runs the syntax checks too and adds its own to them, so one object is enough
  // for either choice.
  std::unique_ptr<TCustomPdfConformance> checker = APdfA ? std::make_unique<TPdfAConformance>(&ADocument)
                                                         : std::make_unique<TPdfSyntaxConformance>(&ADocument);
  std::shared_ptr<IPdfProgress> progress = ADocument.GetProgress();
  // The handlers hold the shared pointer by value, so the progress object lives as long as they
  // do; without one they do nothing and the run goes on.
  checker->OnStatus = [progress](TObject*, const UnicodeString& AText) {
    if (progress) progress->RaiseStatusDetailEvent(AText);
  };
  checker->OnError = [progress](TObject*, const UnicodeString& AText) {
    if (progress) progress->RaiseErrorEvent(AText);
  };
  checker->OnProgress = [progress](TObject*, int32_t APosition, int32_t AMax) {
    if (!progress || AMax == 0) return true;
    // Turns the page index into percent: index 2 of 8 gives 25 and the last, index 7, gives 88
    // from 87.5, so 100 is not reported from here. The test above keeps the division from a zero
    // AMax.
    return progress->RaiseProgressDetailEvent(static_cast<int32_t>(std::nearbyint(100.0 * APosition / AMax)));
  };
  // Each question is answered with yes, so Fix makes the repairs that depend on consent. A finding
  // raised through Fail asks nothing and still ends the run with false.
  checker->OnValidate = [](TObject*, int32_t) { return true; };
  return checker->Fix();
}

namespace {

// Runs at program start and puts the check into the factory table, through which core code can
// call it without including anything from the renderer.
const bool kConformanceRegistered = [] {
  InteractiveFactories().FixBeforeSave = [](TPdfDocument& ADocument, bool APdfA) { return FixBeforeSave(ADocument, APdfA); };
  return true;
}();

}  // namespace

}  // namespace vl
