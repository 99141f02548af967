/*
 * Builds an RGB colour profile in memory and maintains the output intents and XMP metadata of a
 * catalog for PDF/A. The profile is assembled once, and Repair and AddGTS_PDFA1Profile install it
 * Flate-encoded in a profile stream. The metadata packet is loaded on first use, changed in memory
 * and written back only by ApplyXMPPacket, without a filter. Both kinds of data go through
 * ReplaceStreamData, which also replaces the old filter list.
 */
#include "PDF.OutputIntents.h"

#include <cmath>
#include <string_view>

#include "PDF.Catalog.h"
#include "PDF.ObjectManager.h"
#include "PDF.Stream.h"
#include "platform/PdfUtils.h"

namespace vl {

namespace {

// ---- the built-in profile ---------------------------------------------------------------------

class TProfileWriter {
 public:
  // ICC data is big-endian: 0x0233 is written as the bytes 02 33.
  void U16(uint32_t AValue) {
    Bytes += static_cast<char>((AValue >> 8) & 0xFF);
    Bytes += static_cast<char>(AValue & 0xFF);
  }
  void U32(uint32_t AValue) {
    U16(AValue >> 16);
    U16(AValue & 0xFFFF);
  }
  // Exactly four characters are expected; nothing here pads or cuts them, and a different length
  // would shift all that follows.
  void Signature(std::string_view AFourBytes) { Bytes += AFourBytes; }
  // Signed 16.16 fixed point: 1.0 becomes 0x00010000 and 0.9642 becomes 63190, or 0xF6D6. The step
  // through a signed integer keeps negative values in two's complement.
  void Fixed(double AValue) { U32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(AValue * 65536.0)))); }
  void XYZ(double AX, double AY, double AZ) {
    Signature("XYZ ");
    U32(0);
    Fixed(AX);
    Fixed(AY);
    Fixed(AZ);
  }
  void Zeros(size_t ACount) { Bytes.append(ACount, '\0'); }
  // Pads to a multiple of four: 5 bytes get 3 zeros, and 8 bytes get none because of the outer
  // remainder.
  void Align() { Zeros((4 - Bytes.size() % 4) % 4); }

  RawByteString Bytes;
};

// The signature is only a view, so it must refer to text that outlives the tag, as the string
// literals below do.
struct TProfileTag {
  std::string_view Signature;
  RawByteString Data;
};

// A type signature, four reserved zero bytes, then the text with its closing zero.
RawByteString TextTag(std::string_view AText) {
  TProfileWriter tag;
  tag.Signature("text");
  tag.U32(0);
  tag.Bytes += AText;
  tag.Zeros(1);
  return tag.Bytes;
}

RawByteString DescriptionTag(std::string_view AText) {
  TProfileWriter tag;
  tag.Signature("desc");
  tag.U32(0);
  // The length includes the closing zero, so a text of 16 characters is stored with 17.
  tag.U32(static_cast<uint32_t>(AText.size() + 1));
  tag.Bytes += AText;
  tag.Zeros(1);
  tag.U32(0);    // no Unicode description
  tag.U32(0);
  tag.U16(0);    // no ScriptCode description
  tag.Zeros(1);
  // The ScriptCode text field has a fixed size and is written in full even when it is empty.
  tag.Zeros(67);
  return tag.Bytes;
}

RawByteString XYZTag(double AX, double AY, double AZ) {
  TProfileWriter tag;
  tag.XYZ(AX, AY, AZ);
  return tag.Bytes;
}

// A pure gamma of 563/256.
RawByteString GammaTag() {
  TProfileWriter tag;
  tag.Signature("curv");
  tag.U32(0);
  // A count of 1 means that a single gamma value follows instead of a curve table. It is 8.8 fixed
  // point: 0x0233 is 563, and 563/256 is about 2.199.
  tag.U32(1);
  tag.U16(0x0233);
  return tag.Bytes;
}

// The fields must add up to exactly 128 bytes, because BuildRGBProfile computes the tag offsets
// from that size.
void WriteHeader(TProfileWriter& AProfile, uint32_t ASize) {
  AProfile.U32(ASize);
  AProfile.Signature("ADBE");
  AProfile.U32(0x02100000);
  AProfile.Signature("mntr");
  AProfile.Signature("RGB ");
  AProfile.Signature("XYZ ");
  // Six 16-bit fields from year to second. Being constant, they keep the profile identical on
  // every run.
  for (uint32_t part : {1999u, 6u, 3u, 0u, 0u, 0u}) AProfile.U16(part);
  AProfile.Signature("acsp");
  AProfile.Signature("APPL");
  AProfile.U32(0);
  AProfile.Signature("none");
  AProfile.U32(0);
  AProfile.Zeros(8);
  AProfile.U32(0);
  AProfile.Fixed(0.9642);
  AProfile.Fixed(1.0);
  AProfile.Fixed(0.8249);
  AProfile.Signature("ADBE");
  AProfile.Zeros(44);
}

RawByteString BuildRGBProfile() {
  const TProfileTag tags[] = {
      {"cprt", TextTag("Copyright 1999 Adobe Systems Incorporated")},
      {"desc", DescriptionTag("Adobe RGB (1998)")},
      {"wtpt", XYZTag(0.95045, 1.0, 1.08905)},
      {"bkpt", XYZTag(0.0, 0.0, 0.0)},
      {"rTRC", GammaTag()},
      {"gTRC", GammaTag()},
      {"bTRC", GammaTag()},
      {"rXYZ", XYZTag(0.60974, 0.31111, 0.01947)},
      {"gXYZ", XYZTag(0.20528, 0.62567, 0.06087)},
      {"bXYZ", XYZTag(0.14919, 0.06322, 0.74457)},
  };
  constexpr uint32_t kHeaderSize = 128;
  const uint32_t tagCount = static_cast<uint32_t>(std::size(tags));
  TProfileWriter data;
  TProfileWriter table;
  table.U32(tagCount);
  // The data follows the header, the tag count and 12 bytes of table for each tag: with ten tags,
  // 128 + 4 + 120 = 252.
  const uint32_t dataStart = kHeaderSize + 4 + 12 * tagCount;
  for (const TProfileTag& tag : tags) {
    table.Signature(tag.Signature);
    // The offset is taken before the data is appended, and the size leaves out the padding. The
    // first tag has 50 bytes at 252; two zeros follow, so the second starts at 304.
    table.U32(dataStart + static_cast<uint32_t>(data.Bytes.size()));
    table.U32(static_cast<uint32_t>(tag.Data.size()));
    data.Bytes += tag.Data;
    data.Align();
  }
  TProfileWriter profile;
  // The header stands first but is written last, since it holds the total size.
  WriteHeader(profile, dataStart + static_cast<uint32_t>(data.Bytes.size()));
  return profile.Bytes + table.Bytes + data.Bytes;
}

// ---- stream data ------------------------------------------------------------------------------

// The stream's data becomes the given plain bytes, encoded with Flate or with no filter.
void ReplaceStreamData(TPdfStream& AStream, std::string_view ABytes, bool AFlate) {
  // The new bytes are not encrypted: the save encrypts them afresh.
  AStream.SetSecurityHandler(nullptr);
  AStream.SetDecoded(true);
  TMemoryStream* decoded = AStream.GetDecodedStream();
  decoded->Clear();
  decoded->WriteString(ABytes);
  TPdfStreamFilterList* filters = AStream.GetFilterList();
  // The old filters describe the data just replaced, so they go before the new bytes are encoded.
  filters->Clear();
  if (AFlate) filters->Add(TStreamFilter::sfFlate);
  AStream.EncodeStream();
  AStream.SetModified(true);
}

void InstallBuiltInProfile(TPdfStream& AStream) { ReplaceStreamData(AStream, BuiltInRGBProfile(), true); }

// An intent without "S" matches no subtype.
bool HasSubtype(TPdfDictionary& AIntent, const UnicodeString& ASubtype) {
  UnicodeString subtype;
  return AIntent.LookupName(u"S", subtype) && SameText(subtype, ASubtype);
}

const char16_t* const kPDFA1 = u"GTS_PDFA1";

}  // namespace

// Built on the first call and kept; the reference stays valid until the program ends.
const RawByteString& BuiltInRGBProfile() {
  static const RawByteString profile = BuildRGBProfile();
  return profile;
}

// ---- TPdfOutputIntents ------------------------------------------------------------------------

template <typename Visitor>
void TPdfOutputIntents::ForEachIntent(const UnicodeString& ASubtype, Visitor AVisit) {
  // The visitor returns true to go on and false to stop. Entries that are not dictionaries are
  // skipped, and a catalog without the array visits nothing.
  TPdfArray* intents = FCatalog->LookupArray(u"OutputIntents");
  if (!intents) return;
  for (int32_t i = 0; i < intents->GetCount(); ++i) {
    TPdfDictionary* intent = intents->GetDictionaryValue(i);
    if (intent && HasSubtype(*intent, ASubtype) && !AVisit(*intent)) return;
  }
}

// Gives the first match or null. The dictionary still belongs to the catalog's array, so the
// pointer must not be kept across SetPDFAMode, which clears that array.
TPdfDictionary* TPdfOutputIntents::GetProfileDict(const UnicodeString& ASubtype) {
  TPdfDictionary* found = nullptr;
  ForEachIntent(ASubtype, [&found](TPdfDictionary& AIntent) {
    found = &AIntent;
    return false;
  });
  return found;
}

int32_t TPdfOutputIntents::GetCount(const UnicodeString& ASubtype) {
  int32_t count = 0;
  ForEachIntent(ASubtype, [&count](TPdfDictionary&) {
    ++count;
    return true;
  });
  return count;
}

TPdfStream* TPdfOutputIntents::GetICCStream(const UnicodeString& ASubtype) {
  TPdfStream* found = nullptr;
  // An intent without a profile stream is passed over, so the result can come from a later intent
  // than the one GetProfileDict returns.
  ForEachIntent(ASubtype,
                [&found](TPdfDictionary& AIntent) { return !AIntent.LookupStream(u"DestOutputProfile", found); });
  return found;
}

void TPdfOutputIntents::SetPDFAMode(TPdfAMode) {
  TPdfArray* intents = FCatalog->LookupArray(u"OutputIntents");
  if (!intents) {
    FCatalog->Add(u"OutputIntents", std::make_unique<TPdfArray>());
    // Looked up again because the new array now belongs to the catalog.
    intents = FCatalog->LookupArray(u"OutputIntents");
  }
  // Removes intents of every subtype. Called after AddGTS_PDFA1Profile, this also drops the intent
  // that refers to the profile.
  intents->Clear();
  auto intent = std::make_unique<TPdfDictionary>();
  intent->AddName(u"Type", u"OutputIntent");
  intent->AddName(u"S", kPDFA1);
  intent->AddString(u"OutputCondition", u"sRGB IEC61966-2.1");
  intent->AddString(u"OutputConditionIdentifier", u"sRGB IEC61966-2.1");
  intent->AddString(u"RegistryName", ICCRegistryName);
  intent->AddString(u"Info", u"sRGB IEC61966-2.1");
  intents->Add(std::move(intent));
}

bool TPdfOutputIntents::Repair(TPdfStream* AICCStream) {
  if (!AICCStream) return false;
  TPdfDictionary* dictionary = AICCStream->GetDictionary();
  int32_t components = 0;
  // The built-in profile has three components, so a stream that declares another number, such as
  // 4, is left untouched. A missing "N" is accepted and filled in below.
  if (dictionary->LookupInteger(u"N", components) && components != 3) return false;
  InstallBuiltInProfile(*AICCStream);
  dictionary->AddInteger(u"N", 3);
  return true;
}

void TPdfOutputIntents::AddGTS_PDFA1Profile(TPdfObjectManager* APdfObjectManager) {
  auto owned = std::make_unique<TPdfStream>();
  // The plain pointer is kept because the next line hands the ownership to the object manager.
  TPdfStream* stream = owned.get();
  std::unique_ptr<TPdfReference> reference = APdfObjectManager->AddObjectRef(owned.release());
  TPdfDictionary* intent = GetProfileDict(kPDFA1);
  if (!intent) {
    auto intents = std::make_unique<TPdfArray>();
    auto own = std::make_unique<TPdfDictionary>();
    own->AddName(u"S", kPDFA1);
    // Taken before the move into the array; only the ownership moves, so the pointer stays valid.
    intent = own.get();
    intents->Add(std::move(own));
    FCatalog->Add(u"OutputIntents", std::move(intents));
    FCatalog->SetModified(true);
  }
  intent->Add(u"DestOutputProfile", std::move(reference));
  InstallBuiltInProfile(*stream);
  stream->GetDictionary()->AddNumber(u"N", 3);
}

// ---- TPdfXMPPacket ----------------------------------------------------------------------------

namespace {

const std::string kPDFAPrefix = "pdfaid";

void WriteDate(TXMPPacket& APacket, const char* AName, TPdfDictionary& AInfo, const char16_t* AKey) {
  UnicodeString text;
  // A missing date leaves its property as it was.
  if (!AInfo.LookupString(AKey, text)) return;
  APacket.WriteValue(XMPNamespace::XMPBasic, "xmp", AName, DateTimeToXMPString(PdfStringToDateUTC(text)));
}

// A missing key gives an empty text, which SetDocumentInfo still passes on as the value.
UnicodeString InfoText(TPdfDictionary& AInfo, const char16_t* AKey) {
  UnicodeString text;
  AInfo.LookupUnicodeString(AKey, text);
  return text;
}

}  // namespace

TPdfXMPPacket::TPdfXMPPacket() { FPacket.FindOrAddSchema(XMPNamespace::PDFAIdentification, kPDFAPrefix); }

void TPdfXMPPacket::SetDocumentInfo(TPdfDictionary* AInfo) {
  if (!AInfo) return;
  try {
    WriteDate(FPacket, "ModifyDate", *AInfo, u"ModDate");
    WriteDate(FPacket, "MetadataDate", *AInfo, u"ModDate");
    WriteDate(FPacket, "CreateDate", *AInfo, u"CreationDate");
    FPacket.WriteValue(XMPNamespace::XMPBasic, "xmp", "CreatorTool", InfoText(*AInfo, u"Creator"));
    FPacket.WriteValue(XMPNamespace::DublinCore, "dc", "title", InfoText(*AInfo, u"Title"),
                       TXMPPropertyKind::xpAltArray);
    FPacket.WriteValue(XMPNamespace::DublinCore, "dc", "creator", InfoText(*AInfo, u"Author"),
                       TXMPPropertyKind::xpSeqArray);
    FPacket.WriteValue(XMPNamespace::DublinCore, "dc", "description", InfoText(*AInfo, u"Subject"),
                       TXMPPropertyKind::xpBagArray);
    FPacket.WriteValue(XMPNamespace::PDF, "pdf", "Producer", InfoText(*AInfo, u"Producer"));
    FPacket.WriteValue(XMPNamespace::PDF, "pdf", "Keywords", InfoText(*AInfo, u"Keywords"));
  } catch (const std::exception&) {
    // What was written so far stays.
  }
}

void TPdfXMPPacket::SetPDFAMode(TPdfAMode AMode) {
  FPacket.WriteValue(XMPNamespace::PDFAIdentification, kPDFAPrefix, "part", u"1");
  // Any mode other than paPDFA1A is recorded as level B.
  FPacket.WriteValue(XMPNamespace::PDFAIdentification, kPDFAPrefix, "conformance",
                     AMode == TPdfAMode::paPDFA1A ? u"A" : u"B");
}

TPdfConformanceLevel TPdfXMPPacket::GetConformanceLevel() {
  using enum TPdfConformanceLevel;
  try {
    // Repeated from the constructor, because the packet may have been loaded or cleared since
    // then.
    FPacket.FindOrAddSchema(XMPNamespace::PDFAIdentification, kPDFAPrefix);
    UnicodeString part;
    UnicodeString conformance;
    FPacket.ReadValue(XMPNamespace::PDFAIdentification, "part", part);
    FPacket.ReadValue(XMPNamespace::PDFAIdentification, "conformance", conformance);
    UnicodeString accessibilityPart;
    FPacket.ReadValue(XMPNamespace::PDFUAIdentification, "part", accessibilityPart);
    // Tested before the PDF/A part, so a packet that claims both is reported as PDF/UA.
    if (accessibilityPart == u"1") return clPDFUA1;
    // Part 1 needs conformance A or B to count; for parts 2 and 3 the conformance is not looked
    // at.
    if (part == u"1") return conformance == u"A" ? clPDFA1a : conformance == u"B" ? clPDFA1b : clNotSpecified;
    if (part == u"2") return clPdfA2;
    if (part == u"3") return clPdfA3;
    return clNotSpecified;
  } catch (const std::exception&) {
    // Means that reading failed, unlike clNotSpecified, where the packet was read but names no
    // known level.
    return clUnknown;
  }
}

// ---- TPdfMetaData -----------------------------------------------------------------------------

TPdfMetaData::TPdfMetaData(TPdfCatalog* ACatalog) : FCatalog(ACatalog) {}

TPdfMetaData::~TPdfMetaData() = default;

// A metadata object that cannot be read counts as none: the packet is an optional part.
TPdfStream* TPdfMetaData::GetStream() {
  TPdfStream* stream = nullptr;
  try {
    FCatalog->LookupStream(u"Metadata", stream);
  } catch (const std::exception&) {
    return nullptr;
  }
  return stream;
}

TPdfXMPPacket* TPdfMetaData::GetXMPPacket() {
  // The packet is read once. Changes made through this pointer stay until ApplyXMPPacket writes
  // them, and later changes to the stream are not picked up.
  if (FXMPPacket) return FXMPPacket.get();
  // Made before the stream is looked at, so the caller gets a packet even when there is nothing to
  // read.
  FXMPPacket = std::make_unique<TPdfXMPPacket>();
  TPdfStream* stream = GetStream();
  if (!stream) return FXMPPacket.get();
  try {
    TMemoryStream* data = stream->GetDecodedStream();
    if (data->GetSize() == 0) return FXMPPacket.get();
    data->SetPosition(0);
    // A failed load is cleared so that no half-read content is returned.
    if (!FXMPPacket->TryLoadFromStream(*data)) FXMPPacket->Clear();
  } catch (const std::exception&) {
    FXMPPacket->Clear();
  }
  return FXMPPacket.get();
}

void TPdfMetaData::ApplyXMPPacket() {
  TPdfStream* stream = GetStream();
  // Without a metadata stream nothing is written, and none is created here.
  if (!stream) return;
  // No filter is used, as PDF/A-1 does not allow one on the metadata stream.
  ReplaceStreamData(*stream, GetXMPPacket()->GetPacket().SaveToString(), false);
  FCatalog->SetModified(true);
}

}  // namespace vl
