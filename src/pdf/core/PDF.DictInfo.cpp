/*
 * Fills, stamps and reads the document information dictionary. Construction writes the standard
 * entries with empty texts and current dates, New() starts over for a created document, and
 * SetModified() renews the producer and modification date. The numbered property accessors of the
 * header find their key names through DoGetKeyString(), and keys outside the standard set are
 * reported as user-defined.
 */
#include "pdf/core/PDF.DictInfo.h"

#include "platform/KV_DateUtils.h"
#include "platform/PDF.Platform.h"
#include "platform/PdfUtils.h"
#include "platform/TempFileManager.h"

namespace vl {

namespace {

// The position is the property number the header's accessors pass: GetTitle() asks for 6 and gets
// "Title". Reordering the table would redirect the accessors; slot 0 is a filler because numbering
// starts at 1.
const char16_t* const kInfoKeys[] = {u"",         u"Author", u"CreationDate", u"ModDate", u"Creator",
                                     u"Producer", u"Title",  u"Subject",      u"Keywords"};

}  // namespace

UnicodeString ProducerText(const UnicodeString& AProgramName, const UnicodeString& AVersion) {
  if (AVersion == u"0.0.0.0") return AProgramName;
  return u"Korvald " + AProgramName + u" (Version " + AVersion + u")";
}

UnicodeString ProducerText() { return ProducerText(ProgramFolderName(), PDFPlatform().GetVersionInfo()); }

TPdfDictInfo::TPdfDictInfo() { DoInitialize(); }

std::unique_ptr<TPdfBaseObject> TPdfDictInfo::DoGetClassInstance() { return std::make_unique<TPdfDictInfo>(); }

void TPdfDictInfo::DoInitialize() {
  FDictType = TPdfDictType::dtInfo;
  // Taken once so that both dates start out identical.
  const UnicodeString now = DateUTCToPdfString(NowUTC());
  AddUnicodeString(u"Author", u"");
  AddString(u"CreationDate", now);
  AddString(u"ModDate", now);
  AddUnicodeString(u"Creator", u"");
  AddUnicodeString(u"Producer", ProgramFolderName());
  AddUnicodeString(u"Title", u"");
  AddUnicodeString(u"Subject", u"");
  AddUnicodeString(u"Keywords", u"");
  // A name, so that readers see "not known" rather than an unreadable string.
  AddName(u"Trapped", u"Unknown");
}

UnicodeString TPdfDictInfo::DoGetKeyString(int32_t AIndex) {
  return AIndex >= 1 && AIndex <= 8 ? UnicodeString(kInfoKeys[AIndex]) : UnicodeString();
}

TPdfTrappedInfo TPdfDictInfo::GetTrappedInfo() {
  UnicodeString value;
  // The entry is accepted as a name or as a string, and compared without regard to case. A missing
  // entry and an unfamiliar text both give tiNotSpecified.
  if (!LookupName(u"Trapped", value) && !LookupString(u"Trapped", value)) return TPdfTrappedInfo::tiNotSpecified;
  if (SameText(value, u"True")) return TPdfTrappedInfo::tiTrue;
  if (SameText(value, u"False")) return TPdfTrappedInfo::tiFalse;
  if (SameText(value, u"Unknown")) return TPdfTrappedInfo::tiUnknown;
  return TPdfTrappedInfo::tiNotSpecified;
}

void TPdfDictInfo::SetTrappedInfo(TPdfTrappedInfo Value) {
  switch (Value) {
    case TPdfTrappedInfo::tiTrue: AddName(u"Trapped", u"True"); break;
    case TPdfTrappedInfo::tiFalse: AddName(u"Trapped", u"False"); break;
    // tiNotSpecified is also written as "Unknown", so it reads back as tiUnknown.
    default: AddName(u"Trapped", u"Unknown"); break;
  }
}

void TPdfDictInfo::New() {
  Clear();
  const UnicodeString producer = ProducerText();
  AddUnicodeString(u"Creator", producer);
  AddUnicodeString(u"Producer", producer);
  AddString(u"CreationDate", DateUTCToPdfString(NowUTC()));
  // Adds the ModDate that Clear() removed and sets the modified flag, so this has to follow the
  // clearing.
  SetModified();
}

void TPdfDictInfo::SetModified() {
  AddUnicodeString(u"Producer", ProducerText());
  AddString(u"ModDate", DateUTCToPdfString(NowUTC()));
  SetModified(true);
}

bool TPdfDictInfo::IsUserDefinedKey(const UnicodeString& AKey) {
  for (const char16_t* key : {u"Title", u"Author", u"Subject", u"Keywords", u"Creator", u"Producer", u"CreationDate",
                              u"ModDate", u"Trapped"})
    if (SameText(AKey, key)) return false;
  return true;
}

void TPdfDictInfo::GetUserDefinedValues(std::vector<UnicodeString>& AValues) {
  AValues.clear();
  for (const auto& [key, value] : GetDictionary()) {
    if (!IsUserDefinedKey(key)) continue;
    UnicodeString text;
    // An entry whose value cannot be read as text is left out; a key Department holding Sales
    // gives "Department=Sales".
    if (LookupUnicodeString(key, text)) AValues.push_back(key + u"=" + text);
  }
}

}  // namespace vl
