/*
 * Reads the signature fields of a PDF into a list of items and writes new ones back as widget
 * annotations with a signature dictionary. Loading walks the annotations of the pages, then
 * /Fields of the form, and marks what it finds as not new. CheckNew and DeleteSignature refuse
 * changes to such items. Saving goes through WriteNewSignatures, which gives an unwritten item its
 * page and object manager, lets it fill its dictionaries and hooks the widget into page and form.
 * The bytes of the signature are not made at that point: a trial signature only fixes how much
 * room to reserve. The initializer at the end registers the entry points with the interactive
 * factories.
 */
#include "pdf/interactive/SignatureCollection.h"

#include <algorithm>
#include <cmath>

#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.InteractiveInterface.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/interactive/PDF.Annotation.h"
#include "pdf/interactive/PDF.PPKAppearance.h"
#include "pdf/interactive/PdfSignature.h"
#include "pdf/security/PkiIntf.h"
#include "pdf/security/pki/DerTree.h"
#include "platform/ErrorCodes.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "platform/PdfUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Goes through TranslateText at each throw, so it has to stay the untranslated source text.
const char16_t* const kUnchangeable = TextToTranslate(u"Vorhandene Signaturen können nicht verändert werden.");
constexpr char kSha256Oid[] = "2.16.840.1.101.3.4.2.1";
// What the signature at save time may add to the trial one: a longer signing-time encoding, a
// longer ECDSA value.
constexpr int32_t kContentsMargin = 256;

// The code is carried twice, as hex in the message and as a value in the exception, so callers can
// test it without parsing text.
[[noreturn]] void RaiseSigningFailed(TKVError ACode) {
  throw EKVException(TKVErrorClass::fu_PDF_Signing,
                     Format(TranslateText(u"Fehler beim Signieren (Fehlercode: $%x)."), {static_cast<int32_t>(ACode)}),
                     ACode);
}

// The result of the lookup is ignored and text starts out empty, so a missing entry is not an
// error; the descriptive entries of a signature dictionary are optional.
UnicodeString SignatureText(TPdfDictionary& ADictionary, std::u16string_view AKey) {
  UnicodeString text;
  ADictionary.LookupUnicodeString(AKey, text);
  return text;
}

// Gives one piece more than there are line feeds: "a\nb" gives two, "a\n" gives "a" and an empty
// piece, and an empty text gives one empty piece. The result is therefore never an empty vector,
// which AddText relies on when it calls back(). A carriage return before the line feed stays in
// the piece; the callers trim it.
std::vector<UnicodeString> SplitLines(const UnicodeString& AText) {
  std::vector<UnicodeString> lines;
  size_t start = 0;
  for (size_t end = AText.find(u'\n'); end != UnicodeString::npos; end = AText.find(u'\n', start)) {
    lines.push_back(AText.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(AText.substr(start));
  return lines;
}

// Cuts everything up to and including the space character, so a carriage return left by SplitLines
// goes too, while leading indentation stays.
UnicodeString TrimRight(const UnicodeString& AText) {
  size_t end = AText.size();
  while (end > 0 && AText[end - 1] <= u' ') --end;
  return AText.substr(0, end);
}

// Depends on the time zone of the machine that writes the appearance, whereas /M is written from
// the UTC value.
UnicodeString LocalTimeText(TDateTime AUtc) {
  const TDateTimeParts parts = DecodeDateTime(UTCToLocal(AUtc));
  return Format(u"%.2d.%.2d.%.4d %.2d:%.2d:%.2d",
                {parts.Day, parts.Month, parts.Year, parts.Hour, parts.Minute, parts.Second});
}

// RotateRect may hand back corners in reversed order; /Rect is written with the smaller
// coordinates first. {580, 110, 530, 10} becomes {530, 10, 580, 110}.
TPdfRect Ordered(const TRect& ARect) {
  return {static_cast<double>(std::min(ARect.Left, ARect.Right)), static_cast<double>(std::min(ARect.Top, ARect.Bottom)),
          static_cast<double>(std::max(ARect.Left, ARect.Right)), static_cast<double>(std::max(ARect.Top, ARect.Bottom))};
}

}  // namespace

// Maps a box from the page as displayed to the unturned page, whose width and height are passed
// in. PDF coordinates grow upwards, so Top holds the lower edge and Bottom the upper one. The
// corners of the result can come out swapped. For an angle outside 0, 90, 180 and 270 AResult is
// left untouched, so the caller has to preset it.
void RotateRect(const TRect& ARect, int32_t AAngle, int32_t APageWidth, int32_t APageHeight, TRect& AResult) {
  const int32_t angle = NormalizeAngle(AAngle);
  if (angle == 0) {
    AResult = ARect;
    return;
  }
  const double w = APageWidth, h = APageHeight;
  // Applies a matrix in the PDF order a b c d e f to a point and truncates towards zero to whole
  // units.
  auto map = [](double x, double y, const std::array<double, 6>& m) {
    return std::pair<int32_t, int32_t>{static_cast<int32_t>(std::trunc(x * m[0] + y * m[2] + m[4])),
                                       static_cast<int32_t>(std::trunc(x * m[1] + y * m[3] + m[5]))};
  };
  const double left = ARect.Left, lower = ARect.Top, right = ARect.Right, upper = ARect.Bottom;
  // The matrices for 90 and 270 degrees move by the other side of the page than the one needed;
  // the shift corrects that. At 90 degrees x becomes h - y + (w - h), which is w - y; at 270
  // degrees y becomes w - x - (w - h), which is h - x.
  const int32_t shift = APageWidth - APageHeight;
  // On a page of 600 by 800 the box {10, 20, 110, 70} maps to (780, 110) and (730, 10). The shift
  // of -200 makes that {580, 110, 530, 10}: the 20 units above the displayed bottom edge are now
  // 20 units from the right edge.
  if (angle == 90) {
    const std::array<double, 6> m{0, 1, -1, 0, h, 0};
    const auto [rx, ry] = map(right, lower, m);
    const auto [lx, ly] = map(left, upper, m);
    AResult = {rx + shift, ry, lx + shift, ly};
  } else if (angle == 180) {
    const std::array<double, 6> m{-1, 0, 0, -1, w, h};
    const auto [rx, ry] = map(right, lower, m);
    const auto [lx, ly] = map(left, upper, m);
    // The y values are exchanged so that the result is already in order: the same box on the same
    // page gives {490, 730, 590, 780}.
    AResult = {rx, ly, lx, ry};
  } else if (angle == 270) {
    const std::array<double, 6> m{0, -1, 1, 0, 0, w};
    const auto [rx, ry] = map(right, lower, m);
    const auto [lx, ly] = map(left, upper, m);
    // The same box gives (20, 490) and (70, 590), and subtracting the shift of -200 gives {20,
    // 790, 70, 690}, still to be put in order.
    AResult = {lx, ly - shift, rx, ry - shift};
  }
}

// References.

void TSignatureReference::LoadFromDictionary(TPdfDictionary& ADictionary) {
  // Kept as a plain pointer, not owned; the dictionary has to outlive any use of it through this
  // reference.
  FDictionary = &ADictionary;
  UnicodeString method;
  if (ADictionary.LookupName(u"TransformMethod", method)) {
    if (SameText(method, u"DocMDP")) FTransformMethod = TPdfTransformMethod::tmDocMDP;
    else if (SameText(method, u"FieldMDP")) FTransformMethod = TPdfTransformMethod::tmFieldMDP;
    else if (SameText(method, u"UR")) FTransformMethod = TPdfTransformMethod::tmUsageRights;
    else if (SameText(method, u"Identity")) FTransformMethod = TPdfTransformMethod::tmIdentity;
  }
  UnicodeString digest;
  FDigestMethod = ADictionary.LookupName(u"DigestMethod", digest) && SameText(digest, u"SHA1")
                      ? TPdfHashAlgorithm::htSHA1
                      : TPdfHashAlgorithm::htMD5;
  FData = ADictionary.Lookup(u"Data");
  ADictionary.LookupByteString(u"DigestValue", FDigestValue);
  // The location of an object digest is read for DocMDP and FieldMDP alone, and just when the
  // array has exactly two entries, offset and size. Otherwise both fields keep their earlier
  // values.
  const bool mdp = FTransformMethod == TPdfTransformMethod::tmDocMDP || FTransformMethod == TPdfTransformMethod::tmFieldMDP;
  if (TPdfArray* location = mdp ? ADictionary.LookupArray(u"DigestLocation") : nullptr; location && location->GetCount() == 2) {
    location->GetIntValue(0, FDigestOffset);
    location->GetIntValue(1, FDigestSize);
  }
  TPdfDictionary* params = ADictionary.LookupDictionary(u"TransformParams");
  if (!params) return;
  if (FTransformMethod == TPdfTransformMethod::tmDocMDP) {
    int32_t permission = 0;
    // Not checked here: a /P of 0 or 4 loads without complaint and raises later, when
    // GetDocMDPAccessPermission is called. One odd signature thus does not stop the document from
    // loading.
    if (params->LookupInteger(u"P", permission)) FDocMDPAccessPermissions = static_cast<int16_t>(permission);
    params->LookupName(u"V", FV);
  } else if (FTransformMethod == TPdfTransformMethod::tmFieldMDP) {
    UnicodeString action;
    if (params->LookupName(u"Action", action)) {
      if (SameText(action, u"All")) FAction = TPDFFieldMDPAction::faAll;
      else if (SameText(action, u"Include")) FAction = TPDFFieldMDPAction::faInclude;
      else if (SameText(action, u"Exclude")) FAction = TPDFFieldMDPAction::faExclude;
    }
    // Emptied first so that names from an earlier load do not mix with the ones read now.
    FFields.clear();
    params->LookupStringArray(u"Fields", FFields);
  }
}

// Fills the dictionary of one reference. The transform method decides both the /TransformMethod
// name and what goes into the parameters, so the two are set together in the switch.
void TSignatureReference::SaveToDictionary(TSignatureItem& AItem, TPdfDictionary& ADictionary, TPdfObjectManager& AManager) {
  FDictionary = &ADictionary;
  ADictionary.AddName(u"Type", u"SigRef");
  auto location = std::make_unique<TPdfArray>();
  // Two zeros and an empty digest stand in until the save; for a new item TPdfDictSignatureRef
  // writes its own placeholders for both entries and records where they are.
  location->AddInteger(0);
  location->AddInteger(0);
  ADictionary.Add(u"DigestLocation", std::move(location));
  ADictionary.AddHexString(u"DigestValue", u"");
  ADictionary.AddName(u"DigestMethod", FDigestMethod == TPdfHashAlgorithm::htSHA1 ? u"SHA1" : u"MD5");
  auto params = std::make_unique<TPdfDictionary>();
  params->AddName(u"Type", u"TransformParams");
  params->AddName(u"V", u"1.2");
  switch (FTransformMethod) {
    case TPdfTransformMethod::tmDocMDP:
      ADictionary.AddName(u"TransformMethod", u"DocMDP");
      params->AddInteger(u"P", FDocMDPAccessPermissions);
      break;
    case TPdfTransformMethod::tmUsageRights:
      ADictionary.AddName(u"TransformMethod", u"UR");
      break;
    case TPdfTransformMethod::tmFieldMDP: {
      ADictionary.AddName(u"TransformMethod", u"FieldMDP");
      // A new signature covers its own field: whatever FFields and FAction held is replaced by the
      // item's title and Include. The title must therefore be final before saving. For an item
      // that is not new the values read from the file are written back.
      if (AItem.GetIsNew()) {
        FFields = {AItem.GetTitle()};
        FAction = TPDFFieldMDPAction::faInclude;
      }
      // Indexed by the value of FAction, so the order must match the enumerators of
      // TPDFFieldMDPAction.
      static constexpr const char16_t* kActions[] = {u"All", u"Include", u"Exclude"};
      params->AddName(u"Action", kActions[static_cast<int>(FAction)]);
      // With All the list has no meaning, so /Fields is left out.
      if (FAction != TPDFFieldMDPAction::faAll) {
        auto fields = std::make_unique<TPdfArray>();
        for (const UnicodeString& field : FFields) fields->AddString(field);
        params->Add(u"Fields", std::move(fields));
      }
      break;
    }
    case TPdfTransformMethod::tmIdentity:
      ADictionary.AddName(u"TransformMethod", u"Identity");
      break;
  }
  // The parameters of FieldMDP become an indirect object and ownership goes to the manager; those
  // of the other methods are written inline.
  if (FTransformMethod == TPdfTransformMethod::tmFieldMDP) ADictionary.Add(u"TransformParams", AManager.AddObjectRef(params.release()));
  else ADictionary.Add(u"TransformParams", std::move(params));
  // A copy of the reference to the document's root, since the manager keeps its own.
  if (TPdfReference* root = AManager.GetRootReference()) ADictionary.Add(u"Data", root->Clone());
}

// The stored value is the number from the file, 1 to 3, while the enumeration starts at 0: a /P of
// 2 gives the enumerator with value 1. The range test comes before the cast, so that no undefined
// enumerator gets out.
TPdfDocMdpAccessPermission TSignatureReference::GetDocMDPAccessPermission() const {
  if (FDocMDPAccessPermissions < 1 || FDocMDPAccessPermissions > 3) throw Exception(u"invalid DocMDP Access Permission");
  return static_cast<TPdfDocMdpAccessPermission>(FDocMDPAccessPermissions - 1);
}

void TSignatureReference::SetDocMdpAccessPermission(TPdfDocMdpAccessPermission AValue) {
  const int value = static_cast<int>(AValue) + 1;
  if (value < 1 || value > 3) throw Exception(u"invalid DocMDP Access Permission");
  FDocMDPAccessPermissions = static_cast<int16_t>(value);
}

// Returns the first match, or null when there is none; DocMDP() is the variant that raises
// instead.
TSignatureReference* TSignatureReferenceList::GetItemByTransformMethod(TPdfTransformMethod AMethod) const {
  for (const auto& reference : FList)
    if (reference->FTransformMethod == AMethod) return reference.get();
  return nullptr;
}

// Replaces the whole list. Entries that do not resolve to a dictionary are skipped, so an index
// here need not match the index in the array.
void TSignatureReferenceList::LoadFromArray(TPdfArray& AArray) {
  Clear();
  for (int32_t i = 0; i < AArray.GetCount(); ++i)
    if (TPdfDictionary* dictionary = AsDictionary(AArray.GetResolvedItem(i))) Add().LoadFromDictionary(*dictionary);
}

void TSignatureReferenceList::SaveToDictionary(TSignatureItem& AItem, TPdfDictionary* ADictionary,
                                               TPdfObjectManager& AManager) {
  // Without references no /Reference entry is written, rather than an empty array.
  if (!ADictionary || FList.empty()) return;
  auto references = std::make_unique<TPdfArray>();
  for (const auto& reference : FList) {
    // The dictionary keeps a plain pointer to the item and uses it when the file is written, so
    // the item has to live until then.
    auto dictionary = std::make_unique<TPdfDictSignatureRef>(&AItem);
    reference->SaveToDictionary(AItem, *dictionary, AManager);
    references->Add(std::move(dictionary));
  }
  ADictionary->Add(u"Reference", std::move(references));
}

TSignatureReference& TSignatureReferenceList::DocMDP() const {
  TSignatureReference* reference = GetItemByTransformMethod(TPdfTransformMethod::tmDocMDP);
  if (!reference) throw Exception(u"DocMDP transform method does not exists");
  return *reference;
}

TPdfDocMdpAccessPermission TSignatureReferenceList::GetDocMdpAccessPermission() const {
  return DocMDP().GetDocMDPAccessPermission();
}

void TSignatureReferenceList::SetDocMdpAccessPermission(TPdfDocMdpAccessPermission AValue) {
  DocMDP().SetDocMdpAccessPermission(AValue);
}

// Reaches just the references that exist now. SetSignaturType rebuilds the list with MD5, so the
// algorithm must be set after the type.
void TSignatureReferenceList::SetObjectDigestHashAlgorithm(TPdfHashAlgorithm AValue) {
  for (const auto& reference : FList) reference->FDigestMethod = AValue;
}

// Item.

TSignatureItem::TSignatureItem(TSignatureCollection* ACollection)
    : FCollection(ACollection),
      FSigningTimeUTC(NowUTC()),
      FAppearance(std::make_unique<TPdfAppearance>()),
      FPdfObjectManager(ACollection ? ACollection->GetPdfObjectManager() : nullptr),
      FFontManager(ACollection ? ACollection->GetFontManager() : nullptr),
      FAcroForm(ACollection ? ACollection->GetAcroForm() : nullptr),
      FProgress(std::make_shared<TPdfProgressObject>()) {
  // Runs before the collection has taken the item in, because Add finishes constructing it before
  // it is appended. For an item read from a document the name is provisional and gives way to its
  // /T entry, if there is one.
  FTitle = GetUniqueSignatureName();
}

// Freeing an item leaves the form alone: an item read from the document would otherwise take its
// field out of /Fields, and a new item has no field there yet.
TSignatureItem::~TSignatureItem() = default;

// Guards the methods that change content: an item loaded from the document may be covered by an
// existing signature, and changing it would invalidate that.
void TSignatureItem::CheckNew() const {
  if (!FIsNew) throw Exception(TranslateText(kUnchangeable));
}

void TSignatureItem::SetSigningTimeUTC(TDateTime AValue) {
  // Setting a time also makes it appear in the visible text. LoadFromDictionary writes the field
  // directly and so does not turn that on.
  Guarded(FSigningTimeUTC, AValue);
  FShowSigningTime = true;
}

void TSignatureItem::SetFontName(const UnicodeString& AValue) {
  // Assigning the current name returns before Guarded is reached.
  if (AValue == FFontName) return;
  Guarded(FFontName, AValue);
}

// Discards all references and builds those the type needs, so permission and digest algorithm set
// on the old ones are lost; set them afterwards. stMDP gets two, DocMDP for the document and
// FieldMDP for the signature's own field. The types in the default branch get none.
void TSignatureItem::SetSignaturType(TPdfSignaturType AValue) {
  FSignaturType = AValue;
  FSigRefList.Clear();
  auto add = [this](TPdfTransformMethod AMethod) -> TSignatureReference& {
    TSignatureReference& reference = FSigRefList.Add();
    reference.FTransformMethod = AMethod;
    reference.FDigestMethod = TPdfHashAlgorithm::htMD5;
    return reference;
  };
  switch (AValue) {
    case TPdfSignaturType::stMDP:
      add(TPdfTransformMethod::tmDocMDP);
      add(TPdfTransformMethod::tmFieldMDP).FAction = TPDFFieldMDPAction::faInclude;
      break;
    case TPdfSignaturType::stUsageRights:
      add(TPdfTransformMethod::tmUsageRights);
      break;
    case TPdfSignaturType::stObject:
      add(TPdfTransformMethod::tmIdentity);
      break;
    default:
      break;
  }
}

void TSignatureItem::LoadFromDictionary(TPdfDictionary& AAnnotDict) {
  FAnnotID = AAnnotDict.GetObjectID();
  // Field and widget may be one dictionary or two. When the widget has no /V of its own, the value
  // is taken from the field it names as /Parent.
  FSignatureDictionary = AsDictionary(AAnnotDict.LookupAndResolve(u"V"));
  if (!FSignatureDictionary)
    if (TPdfDictionary* parent = AsDictionary(AAnnotDict.LookupAndResolve(u"Parent")))
      FSignatureDictionary = AsDictionary(parent->LookupAndResolve(u"V"));
  TRect rect;
  if (AAnnotDict.LookupRect(u"Rect", rect)) {
    FXOffset = rect.Left;
    FYOffset = rect.Top;
    FWidth = rect.Right - rect.Left;
    FHeight = rect.Bottom - rect.Top;
  } else {
    FXOffset = FYOffset = 0;
    FWidth = FHeight = 72;
  }
  if (TPdfDictionary* appearance = AsDictionary(AAnnotDict.LookupAndResolve(u"AP"))) FAppearance->Initialize(appearance);
  // Without /T the name given by the constructor stays.
  if (UnicodeString title; AAnnotDict.LookupUnicodeString(u"T", title)) FTitle = title;
  int32_t flags = 0;
  if (AAnnotDict.LookupInteger(u"F", flags)) {
    // The same bits SaveToDictionary writes: 1 for invisible, 8 for no zoom, 16 for no rotation.
    // Without /F all three settings keep their defaults. AddExisting overrides the visibility
    // afterwards.
    FVisibility = (flags & 1) ? TSignatureVisibility::svInvisible : TSignatureVisibility::svPage;
    FNoRotate = (flags & 16) != 0;
    FNoZoom = (flags & 8) != 0;
  }
  // A field that nobody has signed yet ends here with its geometry, title and flags.
  if (!FSignatureDictionary) return;
  TPdfDictionary& signature = *FSignatureDictionary;
  FSignername = SignatureText(signature, u"Name");
  FSigningReason = SignatureText(signature, u"Reason");
  FSigningLocation = SignatureText(signature, u"Location");
  FContactInfo = SignatureText(signature, u"ContactInfo");
  UnicodeString date;
  // 0 means that no time is known; AppearanceLines and SaveToDictionary both test for it.
  FSigningTimeUTC = signature.LookupString(u"M", date) ? PdfStringToDateUTC(date) : 0;
  if (TPdfArray* references = signature.LookupArray(u"Reference")) {
    FSigRefList.LoadFromArray(*references);
    if (FSigRefList.HasDocMDP()) FSignaturType = TPdfSignaturType::stMDP;
  }
  // Tested last, so a document time stamp wins over the type derived from the references. Both
  // names have to match.
  UnicodeString type, subfilter;
  if (signature.LookupName(u"Type", type) && type == u"DocTimeStamp" && signature.LookupName(u"SubFilter", subfilter) &&
      subfilter == u"ETSI.RFC3161")
    FSignaturType = TPdfSignaturType::stDocTimeStamp;
}

// Tries Signature1, Signature2 and so on until no other item of the collection has that title;
// with the first two taken it returns Signature3. The item itself is skipped, so its own current
// title does not count as taken. Without a collection the answer is Signature1.
UnicodeString TSignatureItem::GetUniqueSignatureName() const {
  for (int32_t number = 1;; ++number) {
    const UnicodeString name = u"Signature" + IntToStr(number);
    bool taken = false;
    for (int32_t i = 0; FCollection && i < FCollection->GetCount() && !taken; ++i)
      taken = &FCollection->GetItem(i) != this && SameText(FCollection->GetItem(i).GetTitle(), name);
    if (!taken) return name;
  }
}

void TSignatureItem::RemoveFromDocument(TPdfDictionary* AAcroForm) {
  TPdfArray* fields = FSignatureDictionary && AAcroForm ? AAcroForm->LookupArray(u"Fields") : nullptr;
  // Runs backwards because Delete moves the later entries down; going forwards would skip the one
  // after a deleted entry. All entries with the same title go, not just the first. Without a
  // signature dictionary or form nothing happens.
  for (int32_t i = fields ? fields->GetCount() - 1 : -1; i >= 0; --i) {
    TPdfDictionary* field = AsDictionary(fields->GetResolvedItem(i));
    UnicodeString title;
    if (field && field->LookupUnicodeString(u"T", title) && title == FTitle) fields->Delete(i);
  }
}

int32_t TSignatureItem::GetDocumentRevision() const {
  return FSignatureDictionary && FPdfObjectManager ? FPdfObjectManager->GetDocumentRevision(FSignatureDictionary) : 0;
}

// Copies the state of the file that this signature covers. With a /ByteRange of [0 1000 5000 300]
// it copies 5300 bytes from offset 0, including the gap from 1000 to 5000 that holds /Contents, so
// the result is a complete file. Later appended revisions are left out.
bool TSignatureItem::SaveSignedVersion(TStream& AStream) {
  TPdfArray* range = FSignatureDictionary ? FSignatureDictionary->LookupArray(u"ByteRange") : nullptr;
  RawByteString contents;
  if (!range || range->GetCount() != 4 || !FSignatureDictionary->LookupByteString(u"Contents", contents) ||
      !FPdfObjectManager)
    return false;
  int32_t values[4] = {};
  for (int32_t i = 0; i < 4; ++i)
    if (!range->GetIntValue(i, values[i])) return false;
  TStream* source = FPdfObjectManager->GetStream();
  // Added in 64 bits, since two large 32-bit values would overflow.
  const int64_t count = static_cast<int64_t>(values[2]) + values[3];
  if (!source || values[0] < 0 || count <= 0) return false;
  source->SetPosition(values[0]);
  // A source shorter than the range gives false, but the bytes copied so far are already in
  // AStream.
  return AStream.CopyFrom(*source, count) == count;
}

void TSignatureItem::AddCertificate(const RawByteString& ACertificateDER) {
  CheckNew();
  FCertificates.push_back(ACertificateDER);
}

void TSignatureItem::AddCertificateFromFile(const UnicodeString& AFilename, const UnicodeString& APassword) {
  // Comes before the import, so that a refused call leaves the certificate storage as it was.
  CheckNew();
  RawByteString certificate;
  const TKVError code = GlobalPki()->AddCertificateFromFileToStorage(AFilename, APassword, certificate);
  if (code != TKVError::ceOK || certificate.empty())
    throw EKVException(TKVErrorClass::fu_Certificates, TranslateText(u"Zertifikat nicht gefunden"), code);
  FCertificates.push_back(certificate);
}

// The binary content of the object identifier, not its dotted text; SHA-256 unless another
// algorithm was chosen. DigestOfRanges and SignDigest both ask here, so the digest and the
// algorithm named in the signature cannot differ.
RawByteString TSignatureItem::GetSigningDigestOid() const {
  return FHashAlgorithmOID.empty() ? DerOidContent(kSha256Oid) : FHashAlgorithmOID;
}

RawByteString TSignatureItem::DigestOfRanges(TStream& AStream, const TByteRanges& ARanges) const {
  RawByteString digest;
  const TKVError code = GlobalPki()->ComputeHashOverByteRanges(AStream, ARanges, GetSigningDigestOid(), digest);
  if (code != TKVError::ceOK) RaiseSigningFailed(code);
  return digest;
}

// Expects a finished digest made with the algorithm of GetSigningDigestOid, not the data itself.
// An empty signature counts as a failure even when the code says ceOK.
RawByteString TSignatureItem::SignDigest(const RawByteString& ADigest) const {
  RawByteString signature;
  const TKVError code =
      GlobalPki()->SignPkcs7Detached(GetSigningCertificate(), DerOidText(GetSigningDigestOid()), ADigest, signature);
  if (code != TKVError::ceOK || signature.empty()) RaiseSigningFailed(code);
  return signature;
}

// Empty when the certificate cannot be read; that is no error here, as SaveToDictionary has a
// fallback text for the name.
UnicodeString TSignatureItem::SigningCommonName() const {
  TX509CertificateData data;
  return GlobalPki()->GetCertificateData(GetSigningCertificate(), data) == TKVError::ceOK ? data.FSubjectCommonName
                                                                                        : UnicodeString();
}

// A signature of the digest of nothing has the size of the real one, and fails as it would.
void TSignatureItem::LearnContentsSize() {
  TMemoryStream nothing;
  // The room must be known before the file is written, because /Contents lies between the signed
  // ranges and cannot grow later. A trial signature of 1800 bytes reserves 2056.
  FContentsSize = static_cast<int32_t>(SignDigest(DigestOfRanges(nothing, {})).size()) + kContentsMargin;
}

double TSignatureItem::GetUserUnits() const { return FPageHandle ? FPageHandle->GetUserUnit() : 1; }

// Finds the lower left corner of the box in the coordinates of the page as displayed; RotateRect
// turns it afterwards. Without a page the answer is (0, 0).
void TSignatureItem::ComputeSignaturePosition(int32_t& AX, int32_t& AY) {
  AX = AY = 0;
  if (!FPageHandle) return;
  TBounds crop;
  FPageHandle->GetCropBox(crop);
  int32_t left = static_cast<int32_t>(crop.Left), bottom = static_cast<int32_t>(crop.Top);
  int32_t right = static_cast<int32_t>(crop.Right), top = static_cast<int32_t>(crop.Bottom);
  const int32_t rotate = FPageHandle->getPageRotate();
  // A page turned by a quarter is displayed with its sides exchanged.
  if (rotate == 90 || rotate == 270) std::swap(right, top);
  const double shorter = std::min(FPageHandle->GetPageWidth(true), FPageHandle->GetPageHeight(true));
  // One twentieth of the shorter side, rounded down: 595 gives 29. A box of 150 by 50 at the top
  // right of a 595 by 842 page then starts at (416, 763).
  const int32_t margin = static_cast<int32_t>(std::nearbyint(shorter)) / 20;
  switch (FSignaturePosition) {
    case TSignaturePosition::spUserCoords: AX = FXOffset; AY = FYOffset; break;
    case TSignaturePosition::spTopLeft: AX = left + margin; AY = top - FHeight - margin; break;
    case TSignaturePosition::spTopRight: AX = right - FWidth - margin; AY = top - FHeight - margin; break;
    case TSignaturePosition::spBottomLeft: AX = left + margin; AY = bottom + margin; break;
    case TSignaturePosition::spBottomRight: AX = right - FWidth - margin; AY = bottom + margin; break;
    case TSignaturePosition::spCenter:
      AX = left + (right - left - FWidth) / 2;
      AY = bottom + (top - bottom - FHeight) / 2;
      break;
  }
  // A box larger than the page would start at a negative coordinate, and user coordinates may be
  // negative as well; both are moved to 0.
  AX = std::max(AX, 0);
  AY = std::max(AY, 0);
}

void TSignatureItem::AddImage(const TPdfImageData& AImageData) {
  CheckNew();
  FPdfImageData.Assign(AImageData);
}

void TSignatureItem::AddPostscript(const RawByteString& APsCommands, double AProportions) {
  CheckNew();
  FPostscriptLogo = APsCommands;
  FPostscriptProportions = AProportions;
}

void TSignatureItem::AddText(const UnicodeString& AText) {
  CheckNew();
  std::vector<UnicodeString> pieces = SplitLines(AText);
  // Lines before the last keep their indentation and may be empty, so "a\n\nb" keeps its blank
  // line. The last one is trimmed on both sides and dropped when empty, so a closing line feed
  // adds no line.
  for (size_t i = 0; i + 1 < pieces.size(); ++i) FCustomText.push_back(TrimRight(pieces[i]));
  if (const UnicodeString rest = Trim(pieces.back()); !rest.empty()) FCustomText.push_back(rest);
}

// Signer, reason, place, time, then the custom text, in that order; parts without a value leave no
// gap. A signer name with line feeds takes several lines.
std::vector<UnicodeString> TSignatureItem::AppearanceLines() const {
  std::vector<UnicodeString> lines;
  if (!FSignername.empty()) {
    lines.push_back(TranslateText(u"Digital unterschrieben von"));
    for (const UnicodeString& piece : SplitLines(FSignername)) lines.push_back(Trim(piece));
  }
  if (!FSigningReason.empty()) lines.push_back(TranslateText(u"Grund") + u": " + FSigningReason);
  if (!FSigningLocation.empty()) lines.push_back(TranslateText(u"Ort") + u": " + FSigningLocation);
  if (FShowSigningTime && FSigningTimeUTC != 0)
    lines.push_back(TranslateText(u"Datum") + u": " + LocalTimeText(FSigningTimeUTC));
  lines.insert(lines.end(), FCustomText.begin(), FCustomText.end());
  return lines;
}

void TSignatureItem::SaveAppearance(TPdfDictionary& AApDict, const TRect& ASigRect, int32_t ARotate,
                                    const TRect& ARotatedRect) {
  std::unique_ptr<TPdfReference> reference = FPdfObjectManager->AddObjectRef(new TPdfStream());
  // Fetched before the reference moves into the /AP dictionary. The manager holds the stream, so
  // the pointer stays valid after the move.
  auto* stream = dynamic_cast<TPdfStream*>(Resolved(reference.get()));
  stream->GetFilterList()->Add(TStreamFilter::sfFlate);
  AApDict.Add(u"N", std::move(reference));
  const int32_t w = FWidth, h = FHeight;
  const TRect full{2, h - 2, w - 2, 2};
  const bool image = !FPdfImageData.IsEmpty();
  // With an image the box is split, leaving a gap in the middle: at 200 by 100 the halves are {2,
  // 98, 99, 2} and {101, 98, 198, 2}. Without one both names stand for the full area, so the
  // choices by FGraphicAlignLeft below have no effect then.
  const TRect leftHalf = image ? TRect{2, h - 2, w / 2 - 1, 2} : full;
  const TRect rightHalf = image ? TRect{w / 2 + 1, h - 2, w - 2, 2} : full;
  TPdfAppearance& appearance = *FAppearance;
  if (FBackgroundColor != kNoBackgroundColor || FSetBorder || !FPostscriptLogo.empty()) {
    appearance.SetBackground(0, full, FBackgroundColor);
    if (FSetBorder) {
      appearance.SetBorder(0, {1, h - 1, w - 1, 1});
      appearance.SetBorderColor(0, FBorderColor);
      appearance.SetBorderWidth(0, FBorderWidth);
    }
    if (!FPostscriptLogo.empty())
      appearance.AddPostscript(0, FPostscriptLogo, FGraphicAlignLeft ? rightHalf : leftHalf, FPostscriptProportions);
  }
  if (image) appearance.AddImage(2, &FPdfImageData, FGraphicAlignLeft ? leftHalf : rightHalf);
  appearance.AddText(4, AppearanceLines(), FGraphicAlignLeft ? rightHalf : leftHalf,
                     FFontName.empty() ? UnicodeString(u"Helvetica") : FFontName);
  appearance.SaveToPdfStream(*stream, ASigRect, *FPdfObjectManager, ARotate, ARotatedRect);
}

// Fills the widget and creates the signature dictionary it points to. SetPage and
// SetPdfObjectManager must have been called before: the manager is used without a test, while a
// missing page is allowed and leaves the position at 0.
void TSignatureItem::SaveToDictionary(TPdfDictionary& AAnnotDict, TPdfDictionary& ACatalog) {
  // Before anything is added, so that a certificate without its key changes nothing.
  if (GetSignsWhenSaved()) {
    // Signs once with the chosen certificate, so a wrong key raises here rather than after the
    // file has been written.
    LearnContentsSize();
    if (FSignername.empty()) FSignername = SigningCommonName();
  }
  // The three settings add their bits to the fixed 132: no zoom and no rotation together give 132
  // + 8 + 16 = 156.
  int32_t flags = 132;
  if (FVisibility == TSignatureVisibility::svInvisible) flags |= 1;
  if (FNoZoom) flags |= 8;
  if (FNoRotate) flags |= 16;
  int32_t rotate = 0, pageWidth = 0, pageHeight = 0;
  if (FPageHandle) {
    rotate = FPageHandle->getPageRotate();
    // The page's size before it is turned.
    const bool turned = NormalizeAngle(rotate) == 90 || NormalizeAngle(rotate) == 270;
    // A page displayed as 842 by 595 after a turn of 90 degrees gives pageWidth 595 and pageHeight
    // 842, the order RotateRect expects.
    pageWidth = static_cast<int32_t>(std::nearbyint(turned ? FPageHandle->GetPageHeight(true) : FPageHandle->GetPageWidth(true)));
    pageHeight = static_cast<int32_t>(std::nearbyint(turned ? FPageHandle->GetPageWidth(true) : FPageHandle->GetPageHeight(true)));
  }
  int32_t x = 0, y = 0;
  ComputeSignaturePosition(x, y);
  const bool visible = FVisibility != TSignatureVisibility::svInvisible;
  // An invisible signature has a box without extent, and it still has none after the rotation.
  TRect box = visible ? TRect{x, y, x + FWidth, y + FHeight} : TRect{};
  // Starts as a copy because RotateRect leaves its result alone for angles it does not handle.
  TRect widget = box;
  RotateRect(box, rotate, pageWidth, pageHeight, widget);
  AAnnotDict.AddName(u"Type", u"Annot");
  AAnnotDict.AddName(u"Subtype", u"Widget");
  AAnnotDict.AddName(u"FT", u"Sig");
  AAnnotDict.AddInteger(u"Ff", 0);
  AAnnotDict.AddString(u"T", FTitle);
  AAnnotDict.AddRect(u"Rect", Ordered(widget));
  TPdfDictionary* characteristics = AAnnotDict.AddDictionary(u"MK");
  if (rotate != 0) characteristics->AddInteger(u"R", rotate);
  AAnnotDict.AddString(u"DA", u"/Helv 0 Tf 0 g");
  if (FPageHandle && FPageHandle->GetObjectID() > 0)
    AAnnotDict.Add(u"P", TPdfReference::CreateReference(FPageHandle->GetObjectID(), FPageHandle, FPdfObjectManager,
                                                        FPageHandle->GetGenerationID()));
  AAnnotDict.AddInteger(u"F", flags);
  if (visible) SaveAppearance(*AAnnotDict.AddDictionary(u"AP"), box, rotate, widget);

  // Keeps a plain pointer to this item, which must therefore live until the file is written, when
  // the placeholders are made.
  auto signature = std::make_unique<TPdfSignature>(this);
  if (GetSignsWhenSaved()) {
    signature->AddName(u"Type", u"Sig");
    signature->AddName(u"Filter", u"Adobe.PPKLite");
    signature->AddName(u"SubFilter", u"adbe.pkcs7.detached");
  }
  if (FSigningTimeUTC != 0) signature->AddDate(u"M", FSigningTimeUTC);
  // Set after SaveAppearance has run, so this text lands in /Name but not in the visible lines.
  if (FSignername.empty()) FSignername = TranslateText(u"Nicht zugewiesen");
  signature->AddUnicodeString(u"Name", FSignername);
  if (!FSigningReason.empty()) signature->AddUnicodeString(u"Reason", FSigningReason);
  if (!FSigningLocation.empty()) signature->AddUnicodeString(u"Location", FSigningLocation);
  if (!FContactInfo.empty()) signature->AddUnicodeString(u"ContactInfo", FContactInfo);
  // Must come before release() below, while the unique_ptr still gives access to the dictionary.
  FSigRefList.SaveToDictionary(*this, signature.get(), *FPdfObjectManager);
  std::unique_ptr<TPdfReference> value = FPdfObjectManager->AddObjectRef(signature.release());
  if (FSignaturType == TPdfSignaturType::stMDP) {
    auto lock = std::make_unique<TPdfDictionary>();
    lock->AddName(u"Type", u"SigFieldLock");
    lock->AddName(u"Action", u"Include");
    auto fields = std::make_unique<TPdfArray>();
    fields->AddString(FTitle);
    lock->Add(u"Fields", std::move(fields));
    AAnnotDict.Add(u"Lock", FPdfObjectManager->AddObjectRef(lock.release()));
    // Needs its own copy of the reference, taken before value is moved into /V below. Both then
    // point to the same signature dictionary.
    ACatalog.AddDictionary(u"Perms")->Add(u"DocMDP", value->Clone());
    ACatalog.SetModified(true);
  }
  AAnnotDict.Add(u"V", std::move(value));
  AAnnotDict.SetModified(true);
}

// Collection.

TSignatureCollection::TSignatureCollection(TPdfObjectManager* APdfObjectManager,
                                           std::shared_ptr<IFontManager> AFontManager, TPdfDictionary* AAcroForm)
    : FPdfObjectManager(APdfObjectManager),
      FFontManager(std::move(AFontManager)),
      FProgress(std::make_shared<TPdfProgressObject>()),
      FAcroForm(AAcroForm) {}

TSignatureCollection::~TSignatureCollection() = default;

TSignatureItem& TSignatureCollection::Add() { return *FItems.emplace_back(std::make_unique<TSignatureItem>(this)); }

// The handler types are accepted but have no influence on the item.
TSignatureItem& TSignatureCollection::AddNew(TSignatureHandlerType /*AType*/, TSignatureHandlerSubtype /*ASubType*/) {
  TSignatureItem& item = Add();
  if (FPdfObjectManager) FPdfObjectManager->SetModified();
  return item;
}

TSignatureItem& TSignatureCollection::AddNewMDP() {
  // Tested before Add, so a refused call leaves the collection unchanged. A PDF can have just one
  // certification signature.
  if (HasDocMDPSignature()) throw Exception(TranslateText(u"Eine Zertifizierungs-Unterschrift ist bereits vorhanden."));
  TSignatureItem& item = Add();
  item.SetSignaturType(TPdfSignaturType::stMDP);
  if (FPdfObjectManager) FPdfObjectManager->SetModified();
  return item;
}

TSignatureItem& TSignatureCollection::AddExisting(TPdfDictionary& AAnnotDict, int32_t APageNumber) {
  TSignatureItem& item = Add();
  item.LoadFromDictionary(AAnnotDict);
  item.SetAcroForm(&AAnnotDict);
  // Page numbers start at 1; 0 or less means that the field is on no page. This overrides the
  // visibility LoadFromDictionary took from the flags.
  if (APageNumber <= 0) {
    item.SetVisibility(TSignatureVisibility::svInvisible);
  } else {
    item.SetPageNumber(APageNumber);
    item.SetVisibility(TSignatureVisibility::svPage);
  }
  item.SetIsNew(false);
  return item;
}

// Counts written items too as long as they are marked new; HasUnwrittenSignatures is the one that
// leaves those out.
int32_t TSignatureCollection::NewSignaturesCount() const {
  return static_cast<int32_t>(std::count_if(FItems.begin(), FItems.end(), [](const auto& AItem) { return AItem->GetIsNew(); }));
}

bool TSignatureCollection::HasType(TPdfSignaturType AType) const {
  return std::any_of(FItems.begin(), FItems.end(), [AType](const auto& AItem) { return AItem->GetSignaturType() == AType; });
}

bool TSignatureCollection::HasUnwrittenSignatures() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const auto& AItem) { return AItem->GetIsNew() && !AItem->GetWritten(); });
}

bool TSignatureCollection::HasEmptySignature() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const auto& AItem) { return AItem->GetIsEmpty(); });
}

void TSignatureCollection::DeleteSignature(int32_t AItemIndex) {
  if (!GetItem(AItemIndex).GetIsNew()) throw Exception(TranslateText(kUnchangeable));
  // Destroys the item, so references to it become invalid, and the items behind it move down by
  // one index.
  FItems.erase(FItems.begin() + AItemIndex);
  if (FPdfObjectManager) FPdfObjectManager->SetModified();
}

// Compares with the object number that LoadFromDictionary stored; null when no item has it.
TSignatureItem* TSignatureCollection::Find(int32_t AAnnotID) const {
  for (const auto& item : FItems)
    if (item->GetAnnotID() == AAnnotID) return item.get();
  return nullptr;
}

// Adds an item if the dictionary is a signature widget that has not been taken yet. Initialize
// offers the page annotations first and the form fields second, so a signature found in both
// places appears once, with its page number.
void TSignatureCollection::Offer(TPdfDictionary* AAnnotation, int32_t APageNumber, TPdfObjPageAttributes* APage,
                                 std::vector<TPdfDictionary*>& AVisited) {
  if (!AAnnotation || std::find(AVisited.begin(), AVisited.end(), AAnnotation) != AVisited.end()) return;
  UnicodeString subtype;
  // Also accepts the key in the spelling SubType.
  if (!AAnnotation->LookupName(u"Subtype", subtype)) AAnnotation->LookupName(u"SubType", subtype);
  if (subtype != u"Widget") return;
  // Created just to learn what kind of field it is and freed on return; the item is loaded from
  // the dictionary itself.
  std::unique_ptr<TPdfCustomAnnotationDictionary> typed =
      CreateTypedAnnotation(*AAnnotation, FPdfObjectManager, FFontManager);
  auto* field = dynamic_cast<TPdfSignatureFieldDictionary*>(typed.get());
  if (!field || field->GetAnnotationType() != TPdfAnnotationType::atWidget) return;
  TSignatureItem& item = Add();
  item.LoadFromDictionary(*AAnnotation);
  item.SetPageNumber(APageNumber);
  item.SetPage(APage);
  item.SetIsNew(false);
  // Recorded by address, so the test at the top works when both passes resolve to the same
  // dictionary object.
  AVisited.push_back(AAnnotation);
}

void TSignatureCollection::Initialize(TPdfDocument& ADocument) {
  if (FProgress) {
    FProgress->RaiseStatusDetailEvent(TranslateText(u"Signaturen werden geladen..."));
    FProgress->RaiseProgressDetailEvent(20);
  }
  // Starting over destroys the items of an earlier run, new ones included.
  FItems.clear();
  std::vector<TPdfDictionary*> visited;
  const int32_t pages = ADocument.GetPageCount();
  TPdfObjPageAttributes* page = nullptr;
  for (int32_t p = 0; p < pages; ++p) {
    // With 4 pages the steps are 0, 25, 50 and 75.
    if (FProgress) FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(std::nearbyint(100.0 * p / pages)));
    page = ADocument.GetPages()->GetPageAttributes(p);
    IAnnotations* annotations = page ? page->GetAnnotations() : nullptr;
    for (int32_t i = 0; annotations && i < annotations->GetCount(); ++i)
      Offer(annotations->GetAnnotationDict(i), p + 1, page, visited);
  }
  // The pages have been read by now. An error in the form's field list ends this second pass but
  // keeps the items found so far; an error in the first pass does reach the caller.
  try {
    TPdfDictionary* form = ADocument.GetCatalog() ? ADocument.GetCatalog()->GetAcroForm() : nullptr;
    TPdfArray* fields = form ? form->LookupArray(u"Fields") : nullptr;
    for (int32_t i = 0; fields && i < fields->GetCount(); ++i)
      Offer(AsDictionary(fields->GetResolvedItem(i)), -1, page, visited);
  } catch (const std::exception&) {
  }
  FInitialized = true;
  if (FProgress) {
    FProgress->RaiseStatusDetailEvent(u"");
    FProgress->RaiseProgressDetailEvent(0);
  }
}

// Brings the unwritten new items into the document's objects. It does not write the file itself.
// Items already marked written are skipped, so a second call does not add a field twice.
void WriteNewSignatures(TSignatureCollection& ASignatures, TPdfDocument& ADocument) {
  TPdfObjectManager& manager = *ADocument.GetPdfObjectManager();
  TPdfCatalog& catalog = *ADocument.GetCatalog();
  const int32_t pages = ADocument.GetPageCount();
  for (int32_t i = 0; i < ASignatures.GetCount(); ++i) {
    TSignatureItem& item = ASignatures.GetItem(i);
    if (!item.GetIsNew() || item.GetWritten()) continue;
    TPdfObjPageAttributes* page = nullptr;
    if (item.GetVisibility() != TSignatureVisibility::svInvisible && pages > 0) {
      const int32_t number = item.GetVisibility() == TSignatureVisibility::svLastPage ? pages : item.GetPageNumber();
      // Out-of-range numbers are pulled to the nearest page: in a document of 5 pages 0 becomes
      // page 1 and 9 becomes page 5. The index passed on starts at 0.
      page = ADocument.GetPages()->GetPageAttributes(std::clamp(number, 1, pages) - 1);
    }
    // Page and manager have to be set before SaveToDictionary, which takes position, rotation and
    // new objects from them.
    item.SetPage(page);
    item.SetPdfObjectManager(&manager);
    std::unique_ptr<TPdfReference> widget = manager.AddObjectRef(new TPdfDictionary());
    item.SaveToDictionary(*AsDictionary(Resolved(widget.get())), catalog);
    if (page) {
      TPdfArray* annots = page->LookupArray(u"Annots");
      if (!annots) {
        page->Add(u"Annots", std::make_unique<TPdfArray>());
        // Looked up again because the new array now belongs to the page dictionary.
        annots = page->LookupArray(u"Annots");
      }
      // The page gets a copy since the original reference is moved into /Fields below; both lead
      // to the same widget object.
      annots->Add(widget->Clone());
      page->SetModified(true);
    }
    TPdfDictionary* form = catalog.GetAcroForm();
    if (!form) {
      catalog.Add(u"AcroForm", manager.AddObjectRef(new TPdfDictionary()));
      form = catalog.GetAcroForm();
    }
    TPdfArray* fields = form->LookupArray(u"Fields");
    if (!fields) {
      form->Add(u"Fields", std::make_unique<TPdfArray>());
      fields = form->LookupArray(u"Fields");
    }
    fields->Add(std::move(widget));
    // Signatures exist, and the file is to be changed only by appending.
    if (item.GetSignsWhenSaved()) form->AddInteger(u"SigFlags", 3);
    form->SetModified(true);
    catalog.SetModified(true);
    manager.SetModified();
    // Last, so that an item whose saving raised stays unwritten.
    item.SetWritten();
  }
}

namespace {

// The variable exists for its initializer, which installs the functions through which the program
// reaches signatures.
const bool kSignaturesRegistered = [] {
  InteractiveFactories().Signatures = [](TPdfDocument* ADocument) {
    auto signatures = std::make_unique<TSignatureCollection>(
        ADocument->GetPdfObjectManager(), ADocument->GetPdfFontManager(),
        ADocument->GetCatalog() ? ADocument->GetCatalog()->GetAcroForm() : nullptr);
    // A document that is not open or not authenticated gets an empty collection without an attempt
    // to read its fields.
    if (ADocument->GetIsOpen() && ADocument->GetIsAuthenticated()) signatures->Initialize(*ADocument);
    return MakeRegistered(std::move(signatures));
  };
  InteractiveFactories().WriteNewSignatures = WriteNewSignatures;
  InteractiveFactories().AddsToSignatures = [](const TSignatureCollection& ASignatures) {
    // True when signatures from the file and unwritten new ones are both present: with 3 items of
    // which 1 is new, 1 < 3 holds. A collection of new items alone gives false.
    return ASignatures.NewSignaturesCount() < ASignatures.GetCount() && ASignatures.HasUnwrittenSignatures();
  };
  InteractiveFactories().SignSavedSignatures = SignSavedSignatures;
  return true;
}();

}  // namespace

}  // namespace vl
