/*
 * Keeps a PDF stream object as two buffers, the raw bytes as stored and the decoded content, and
 * converts between them; FDecoded tells which one counts. Reading first decrypts the raw bytes and
 * then undoes the filters in list order. Saving removes the old encryption, encodes in reverse
 * order where needed, encrypts with the new handler and rebuilds the filter entries of the
 * dictionary. The filter list is parsed from the dictionary on first use through GetFilterList,
 * and code that touches FFilterList directly relies on that having happened. A "Crypt" entry is
 * also held apart in FCryptFilter, because it names the key and changes no bytes in the filter
 * chain.
 */
#include "pdf/core/PDF.Stream.h"

#include <algorithm>
#include <array>

#include "pdf/core/PDF.SaveContext.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "platform/ErrorCodes.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int64_t kCopyBlock = 32768;

struct TFilterNames {
  TStreamFilter type;
  const char16_t* name;          // as written
  const char16_t* abbreviation;  // accepted on reading; empty when none
};

// Reading accepts both spellings, but writing uses the full name: a stream read with "Fl" goes
// back out as "FlateDecode".
constexpr std::array<TFilterNames, 10> kFilterNames = {{
    {TStreamFilter::sfASCIIHex, u"ASCIIHexDecode", u"AHx"},
    {TStreamFilter::sfRunLength, u"RunLengthDecode", u"RL"},
    {TStreamFilter::sfASCII85, u"ASCII85Decode", u"A85"},
    {TStreamFilter::sfLZW, u"LZWDecode", u"LZW"},
    {TStreamFilter::sfCCITTFax, u"CCITTFaxDecode", u"CCF"},
    {TStreamFilter::sfDCT, u"DCTDecode", u"DCT"},
    {TStreamFilter::sfFlate, u"FlateDecode", u"Fl"},
    {TStreamFilter::sfJBig2, u"JBIG2Decode", u""},
    {TStreamFilter::sfJPeg2000, u"JPXDecode", u""},
    {TStreamFilter::sfCrypt, u"Crypt", u""},
}};

const UnicodeString kCryptName = u"Crypt";
const UnicodeString kIdentity = u"Identity";

// Copies the rest of the source in blocks, reporting before each one.
void CopyInBlocks(TStream& source, TStream& destination, const TStreamProgressEvent& progress) {
  const auto block = std::make_unique_for_overwrite<char[]>(kCopyBlock);
  for (;;) {
    // The callback also runs before the read that finds the end, so a source of 40000 bytes gives
    // reads of 32768, 7232 and 0 bytes and three calls.
    if (progress) progress(&source);
    const int64_t n = source.Read(block.get(), kCopyBlock);
    if (n <= 0) break;
    destination.WriteBuffer(block.get(), n);
  }
}

// Rewinds the source but writes at the destination's current position without truncating it, so
// callers empty the destination first.
void CopyWhole(TStream& source, TStream& destination, const TStreamProgressEvent& progress = {}) {
  source.SetPosition(0);
  CopyInBlocks(source, destination, progress);
}

// Makes the output of one filter step the input of the next by swapping buffers, which avoids
// copying the bytes. The source ends up empty and ready for the next step.
void ReplaceContent(TMemoryStream& target, TMemoryStream& source) {
  target.Data().swap(source.Data());
  target.SetPosition(0);
  source.Clear();
}

// The parameters kept for a filter of this type when "DecodeParms" is written.
bool WritesParameters(TStreamFilter type) {
  // A filter of another type gets a null in the parameter array even when its dictionary holds
  // entries.
  switch (type) {
    case TStreamFilter::sfLZW:
    case TStreamFilter::sfCCITTFax:
    case TStreamFilter::sfDCT:
    case TStreamFilter::sfFlate:
    case TStreamFilter::sfJBig2:
    case TStreamFilter::sfCrypt: return true;
    default: return false;
  }
}

// The "Name" of a crypt filter's parameters, when it is a name.
bool CryptFilterName(const TPdfStreamFilter& filter, UnicodeString& name) {
  return filter.GetDecodeParams()->LookupName(u"Name", name);
}

}  // namespace

// --- TPdfStreamFilter ----------------------------------------------------------------------

TPdfStreamFilter::TPdfStreamFilter() : FDecodeParams(std::make_unique<TPdfDictionary>()) {}
TPdfStreamFilter::~TPdfStreamFilter() = default;

void TPdfStreamFilter::Assign(const TPdfStreamFilter& Source) {
  FFilterType = Source.FFilterType;
  FUnknownName = Source.FUnknownName;
  FDecodeParams->Assign(Source.FDecodeParams.get(), true);
}

// Clearing the unknown name keeps GetFilterName from answering a name left over from an earlier
// SetFilterName.
void TPdfStreamFilter::SetFilterType(TStreamFilter Value) {
  FFilterType = Value;
  FUnknownName.clear();
}

UnicodeString TPdfStreamFilter::GetFilterName() const {
  for (const auto& entry : kFilterNames)
    if (entry.type == FFilterType) return entry.name;
  return FUnknownName;
}

// Matches full names and abbreviations without regard to case and stores only the type, so the
// spelling that was read is lost for known filters.
void TPdfStreamFilter::SetFilterName(const UnicodeString& Value) {
  for (const auto& entry : kFilterNames) {
    if (SameText(Value, entry.name) || (*entry.abbreviation && SameText(Value, entry.abbreviation))) {
      SetFilterType(entry.type);
      return;
    }
  }
  // Kept so that a stream with a filter unknown here is written back under its own name.
  FFilterType = TStreamFilter::sfUnknown;
  FUnknownName = Value;
}

// Copies the entries into the filter's own dictionary, so the caller keeps its object. Null leaves
// the present parameters as they are.
void TPdfStreamFilter::SetDecodeParams(TPdfDictionary* Value) {
  if (Value && Value != FDecodeParams.get()) FDecodeParams->Assign(Value, true);
}

// --- TPdfStreamFilterList ------------------------------------------------------------------

TPdfStreamFilterList::TPdfStreamFilterList() { FFilterList.reserve(11); }

void TPdfStreamFilterList::Clear() {
  if (!FFilterList.empty()) FFilterChanged = true;
  FFilterList.clear();
}

void TPdfStreamFilterList::Assign(const TPdfStreamFilterList& Source) {
  // Without this check, clearing the list would destroy the very entries that are about to be
  // copied.
  if (&Source == this) return;
  FFilterList.clear();
  for (const auto& filter : Source.FFilterList) {
    auto copy = std::make_unique<TPdfStreamFilter>();
    copy->Assign(*filter);
    FFilterList.push_back(std::move(copy));
  }
  // Takes over the source's flag instead of marking a change: the flag tells whether the raw bytes
  // still match the list, and a copied stream brings both along.
  FFilterChanged = Source.FFilterChanged;
}

// The list owns the filter. The pointer stays valid while further filters are added, because the
// entries are allocated one by one, and ends with Remove or Clear.
TPdfStreamFilter* TPdfStreamFilterList::Add() {
  FFilterList.push_back(std::make_unique<TPdfStreamFilter>());
  FFilterChanged = true;
  return FFilterList.back().get();
}

TPdfStreamFilter* TPdfStreamFilterList::Add(TStreamFilter AFilterType) {
  // A type already present is returned as it is, with its parameters, and the list does not count
  // as changed.
  if (TPdfStreamFilter* present = GetFilterByType(AFilterType)) return present;
  TPdfStreamFilter* filter = Add();
  filter->SetFilterType(AFilterType);
  return filter;
}

// Removes the first match only; a caller that wants every entry of a type gone repeats the call
// until it answers false.
bool TPdfStreamFilterList::Remove(TStreamFilter AFilterType) {
  const auto it = std::find_if(FFilterList.begin(), FFilterList.end(),
                               [AFilterType](const auto& f) { return f->GetFilterType() == AFilterType; });
  if (it == FFilterList.end()) return false;
  FFilterList.erase(it);
  FFilterChanged = true;
  return true;
}

// Changes the list, not the data, so it belongs after decoding. {LZW} becomes {Flate}, while
// {ASCII85, Flate, LZW} becomes {ASCII85, Flate}, since a second Flate would only compress the
// data twice.
bool TPdfStreamFilterList::ReplaceLzwFilter() {
  bool replaced = false;
  for (size_t i = 0; i < FFilterList.size(); ++i) {
    if (FFilterList[i]->GetFilterType() != TStreamFilter::sfLZW) continue;
    replaced = true;
    if (HasFilter(TStreamFilter::sfFlate)) {
      FFilterList.erase(FFilterList.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    FFilterList[i]->SetFilterType(TStreamFilter::sfFlate);
  }
  if (replaced) FFilterChanged = true;
  return replaced;
}

TPdfStreamFilter* TPdfStreamFilterList::GetFilterByType(TStreamFilter AFilterType) const {
  for (const auto& filter : FFilterList)
    if (filter->GetFilterType() == AFilterType) return filter.get();
  return nullptr;
}

// Compares with the full name, so an entry that was set as "Fl" is found under "FlateDecode".
bool TPdfStreamFilterList::HasFilter(const UnicodeString& AFilterName) const {
  return std::any_of(FFilterList.begin(), FFilterList.end(),
                     [&AFilterName](const auto& f) { return f->GetFilterName() == AFilterName; });
}

// With a crypt filter the list's own "Crypt" entries are stood for by it, so that the name is
// written once and the parameters stay at the index of their filter.
std::unique_ptr<TPdfBaseObject> TPdfStreamFilterList::GetFilterNamesAsObject(TPdfStreamFilter* ACryptFilter) const {
  // Without a crypt filter the result is nothing, a single name or an array, depending on the
  // count. With one it is an array in which "Crypt" comes first: {Flate} gives [Crypt
  // FlateDecode], and {Crypt, Flate} gives the same.
  if (!ACryptFilter) {
    if (FFilterList.empty()) return nullptr;
    if (FFilterList.size() == 1) return std::make_unique<TPdfName>(FFilterList[0]->GetFilterName());
  }
  auto names = std::make_unique<TPdfArray>();
  if (ACryptFilter) names->AddName(kCryptName);
  for (const auto& filter : FFilterList) {
    if (ACryptFilter && filter->GetFilterType() == TStreamFilter::sfCrypt) continue;
    names->AddName(filter->GetFilterName());
  }
  return names;
}

std::unique_ptr<TPdfBaseObject> TPdfStreamFilterList::GetFilterParmsAsObject(TPdfStreamFilter* ACryptFilter) const {
  if (FFilterList.empty() && !ACryptFilter) return nullptr;
  UnicodeString crypt_name;
  const bool has_crypt_name = ACryptFilter && CryptFilterName(*ACryptFilter, crypt_name);
  // A crypt filter named "Identity" needs no parameters of its own, because a crypt filter without
  // a name is read as "Identity" anyway.
  const bool needed = (has_crypt_name && crypt_name != kIdentity) ||
                      std::any_of(FFilterList.begin(), FFilterList.end(),
                                  [](const auto& f) { return f->GetDecodeParams()->GetCount() > 0; });
  if (!needed) return nullptr;

  auto params = std::make_unique<TPdfArray>();
  if (ACryptFilter) {
    // Without a name the crypt filter still takes the first place, as a null.
    if (has_crypt_name) {
      params->Add(ACryptFilter->GetDecodeParams()->Clone());
    } else {
      params->Add(std::make_unique<TPdfNull>());
    }
  }
  for (const auto& filter : FFilterList) {
    // Skips the same entries as GetFilterNamesAsObject; otherwise the parameters would move to the
    // index of another filter. An unnamed crypt filter with {Flate} carrying a predictor gives
    // [null, dictionary], matching [Crypt FlateDecode].
    if (ACryptFilter && filter->GetFilterType() == TStreamFilter::sfCrypt) continue;
    TPdfDictionary* own = filter->GetDecodeParams();
    if (WritesParameters(filter->GetFilterType()) && own->GetCount() > 0) {
      params->Add(own->Clone());
    } else {
      params->Add(std::make_unique<TPdfNull>());
    }
  }
  // A single entry is written without an array, and ReadFilterParams gives such a lone dictionary
  // to the first filter. It is cloned because the array that owns it goes away here.
  if (params->GetCount() == 1) return params->GetItem(0)->Clone();
  return params;
}

// --- TPdfStream ----------------------------------------------------------------------------

TPdfStream::TPdfStream()
    : FPdfStream(std::make_unique<TMemoryStream>()),
      FFilterList(std::make_unique<TPdfStreamFilterList>()),
      FDictionary(std::make_unique<TPdfDictionary>(this)),
      FDecodedStream(std::make_unique<TMemoryStream>()) {
  FObjectType = TPdfObjectType::otStream;
}

TPdfStream::~TPdfStream() = default;

TPdfStreamFilterList* TPdfStream::GetFilterList() {
  if (!FFilterlistInitialized) InitFilterlist();
  return FFilterList.get();
}

// Waits for a save running on another thread, which replaces these bytes under the same lock. The
// lock ends on return and does not cover what the caller does with the buffer.
TMemoryStream* TPdfStream::GetPdfStream() {
  std::lock_guard<std::recursive_mutex> hold(FLock);
  return FPdfStream.get();
}

void TPdfStream::InitFilterlist() {
  FFilterlistInitialized = true;
  FFilterList->Clear();
  FCryptFilter.reset();
  ReadFilterNames();
  // Filling the list marked it as changed, although it now says just what the raw bytes were
  // encoded with. Left set, the flag would make EncodeStream decode and encode again for nothing.
  FFilterList->SetFilterChanged(false);
  // ReadFilterParams gives a lone dictionary to filter 0, so the list must not be empty.
  if (FFilterList->GetCount() > 0) ReadFilterParams();
}

void TPdfStream::ReadFilterNames() {
  TPdfBaseObject* filter = FDictionary->LookupAndResolve(u"Filter");
  std::vector<UnicodeString> names;
  if (auto* name = dynamic_cast<TPdfName*>(filter)) {
    names.push_back(name->GetName());
  } else if (auto* array = dynamic_cast<TPdfArray*>(filter)) {
    for (int32_t i = 0; i < array->GetCount(); ++i)
      if (auto* element = dynamic_cast<TPdfName*>(Resolved(array->GetItem(i)))) names.push_back(element->GetName());
  }
  for (const UnicodeString& name : names) {
    if (FFilterList->HasFilter(name)) continue;
    // The entry goes into both FCryptFilter and the list. The list keeps its place so that the
    // indices of the parameter array still fit; ParamsTarget then redirects the parameters.
    if (name == kCryptName && !FCryptFilter) {
      FCryptFilter = std::make_unique<TPdfStreamFilter>();
      FCryptFilter->SetFilterType(TStreamFilter::sfCrypt);
    }
    FFilterList->Add()->SetFilterName(name);
  }
}

// The crypt filter takes the parameters meant for the list's "Crypt" entry.
TPdfStreamFilter* TPdfStream::ParamsTarget(int32_t AIndex) {
  TPdfStreamFilter* filter = FFilterList->GetFilter(AIndex);
  if (FCryptFilter && filter->GetFilterType() == TStreamFilter::sfCrypt) return FCryptFilter.get();
  return filter;
}

void TPdfStream::ReadFilterParams() {
  TPdfBaseObject* params = FDictionary->LookupAndResolve(u"DecodeParms");
  // "DP" is consulted only when "DecodeParms" is missing.
  if (!params) params = FDictionary->LookupAndResolve(u"DP");
  if (auto* dictionary = dynamic_cast<TPdfDictionary*>(params)) {
    ParamsTarget(0)->SetDecodeParams(dictionary);
  } else if (auto* array = dynamic_cast<TPdfArray*>(params)) {
    // Surplus parameters or filters are ignored. Elements that are not dictionaries, such as
    // nulls, leave the filter's parameters empty.
    const int32_t count = std::min(array->GetCount(), FFilterList->GetCount());
    for (int32_t i = 0; i < count; ++i)
      if (auto* element = dynamic_cast<TPdfDictionary*>(Resolved(array->GetItem(i))))
        ParamsTarget(i)->SetDecodeParams(element);
  }
}

// Decodes on first use and afterwards returns the buffer as it stands, without trying again after
// a failure. Predictors are left in place, so the content may still consist of predicted rows. An
// exception from a stream's only filter passes through to the caller.
TMemoryStream* TPdfStream::GetDecodedStream() {
  if (FDecoded || FDecodeFailed) return FDecodedStream.get();
  if (FPdfStream->GetSize() == 0) {
    FDecodedStream->Clear();
    FDecoded = true;
    return FDecodedStream.get();
  }
  DecodeStream(false);
  return FDecodedStream.get();
}

void TPdfStream::DecodeStream(bool AUseDecodeParms, const TStreamProgressEvent& AProgressCallback) {
  FLastError.clear();
  GetFilterList();
  if (FDecoded || FPdfStream->GetSize() == 0) return;
  FDecodeFailed = false;
  FDamaged = false;
  FPdfStream->SetPosition(0);
  FDecodedStream->Clear();
  // Encryption was applied last when the stream was written, so it comes off before the filters.
  // This may also take the "Crypt" entries out of the list, which is why the count is looked at
  // only afterwards.
  DecryptStream();
  FPdfStream->SetPosition(0);
  if (FFilterList->GetCount() == 0) {
    CopyInBlocks(*FPdfStream, *FDecodedStream, AProgressCallback);
    FDecoded = true;
    return;
  }
  const std::vector<TPdfStreamFilter*> predicted = DecodeFilterChain(AUseDecodeParms, AProgressCallback);
  if (FDecodeFailed) return;
  // Parameters change only once the data they describe is gone.
  for (TPdfStreamFilter* filter : predicted) DropPredictorParams(*filter);
  FDecoded = true;
  // From here on the decoded buffer holds the only copy of the data, so this must stay behind the
  // check for a failed decoding.
  FPdfStream->Clear();
  // The next encoding follows the changed list and compresses with Flate what came in as LZW.
  if (FFilterList->HasFilter(TStreamFilter::sfLZW)) FFilterList->ReplaceLzwFilter();
}

// A failure keeps the raw bytes and leaves the stream undecoded, so that nothing is lost when
// it is written back; a single filter's failure reaches the caller, a chain's is recorded.
// Answers the filters whose predictor was undone.
std::vector<TPdfStreamFilter*> TPdfStream::DecodeFilterChain(bool AUseDecodeParms,
                                                             const TStreamProgressEvent& AProgress) {
  const int32_t count = FFilterList->GetCount();
  std::vector<TPdfStreamFilter*> predicted;
  auto record = [this](const std::exception& e) {
    FDecodeFailed = true;
    FLastError = TranslateFormat(u"Fehler beim Dekomprimieren eines Streams (%s)", {LocaliseExceptionMsg(&e)});
  };
  if (count == 1) {
    TPdfStreamFilter* filter = FFilterList->GetFilter(0);
    try {
      if (DecodeWithFilter(*filter, *FPdfStream, *FDecodedStream, AUseDecodeParms, AProgress))
        predicted.push_back(filter);
    } catch (const std::exception& e) {
      record(e);
      FDecodedStream->Clear();
      throw;
    }
    return predicted;
  }
  // The chain works on a copy, so the raw bytes survive a failure in a later step.
  CopyWhole(*FPdfStream, *FDecodedStream);
  TMemoryStream step;
  // For [ASCII85Decode FlateDecode], step 0 undoes ASCII85 and step 1 inflates its output;
  // EncodeStream runs the same list backwards. If step 1 fails, FDecodedStream keeps the output of
  // step 0.
  for (int32_t i = 0; i < count; ++i) {
    TPdfStreamFilter* filter = FFilterList->GetFilter(i);
    try {
      if (DecodeWithFilter(*filter, *FDecodedStream, step, AUseDecodeParms, AProgress)) predicted.push_back(filter);
    } catch (const std::exception& e) {
      record(e);
      // Returning no filters keeps the parameters intact, since the raw data they describe is kept
      // as well.
      return {};
    }
    ReplaceContent(*FDecodedStream, step);
  }
  return predicted;
}

// Empties the destination, undoes one filter and answers whether a predictor was undone too. Only
// LZW and Flate reach the predictor step; the other types return early with false.
bool TPdfStream::DecodeWithFilter(TPdfStreamFilter& AFilter, TStream& ASource, TStream& ADestination,
                                  bool AUseDecodeParms, const TStreamProgressEvent& AProgress) {
  ADestination.SetSize(0);
  ADestination.SetPosition(0);
  TPdfDictionary* params = AFilter.GetDecodeParams();
  const bool predictor = AUseDecodeParms && params->ContainsKey(u"Predictor");
  TMemoryStream unpredicted;
  // With a predictor the decompressed rows go to a temporary stream first, and only the
  // unpredicted data reaches the destination.
  TStream& target = predictor ? unpredicted : ADestination;
  switch (AFilter.GetFilterType()) {
    case TStreamFilter::sfASCIIHex: HexDecode(ASource, ADestination); return false;
    case TStreamFilter::sfRunLength: RunLengthDecode(ASource, ADestination); return false;
    case TStreamFilter::sfASCII85: ASCII85Decode(ASource, ADestination); return false;
    case TStreamFilter::sfLZW: {
      int32_t early_change = 1;
      if (AUseDecodeParms && params->LookupInteger(u"EarlyChange", early_change) && early_change == 0) {
        LZWDecodeStreamEarlyChange0(ASource, target);
      } else {
        LZWDecodeStream(ASource, target);
      }
      break;
    }
    // The decoder call stands first so that it runs even when FDamaged is already set; the other
    // way round, a second Flate step would be skipped. A false result marks the stream as damaged
    // but keeps what was decoded.
    case TStreamFilter::sfFlate: FDamaged = !FlateDecode(ASource, target, AProgress) || FDamaged; break;
    // Image formats, "Crypt" and unknown filters pass through unchanged, so the decoded buffer of
    // a DCT stream still holds the JPEG data.
    default: CopyWhole(ASource, ADestination); return false;
  }
  if (predictor) PredictorDecode(unpredicted, ADestination, params);
  return predictor;
}

// The data no longer has predicted rows, so parameters that still announced them would make the
// next reader undo a predictor that is not there. Other keys stay; {Predictor 12, Columns 5}
// leaves nothing, and "DecodeParms" goes altogether if no other filter needs it.
void TPdfStream::DropPredictorParams(TPdfStreamFilter& AFilter) {
  for (const char16_t* key : {u"Predictor", u"BitsPerComponent", u"Columns", u"Colors"})
    AFilter.GetDecodeParams()->DeleteKey(key);
  if (auto params = FFilterList->GetFilterParmsAsObject(FCryptFilter.get())) {
    FDictionary->Add(u"DecodeParms", std::move(params));
  } else {
    FDictionary->DeleteKey(u"DecodeParms");
  }
  // ReadFilterParams falls back to "DP" when "DecodeParms" is missing, so an old copy here would
  // bring the removed parameters back.
  FDictionary->DeleteKey(u"DP");
  FDictionary->SetModified(true);
}

void TPdfStream::DecodeStream(TStream& ADestination, bool /*AUseDecodeParms*/,
                              const TStreamProgressEvent& AProgressCallback) {
  ADestination.SetSize(0);
  ADestination.SetPosition(0);
  if (FDecoded) {
    CopyWhole(*FDecodedStream, ADestination);
    return;
  }
  if (FPdfStream->GetSize() == 0) return;
  GetFilterList();
  TMemoryStream current, step;
  // Works on copies, so the raw bytes and FDecoded stay as they were. Predictors remain in place,
  // and an exception from a filter goes to the caller.
  CopyWhole(*FPdfStream, current);
  for (int32_t i = 0; i < FFilterList->GetCount(); ++i) {
    DecodeWithFilter(*FFilterList->GetFilter(i), current, step, false, AProgressCallback);
    ReplaceContent(current, step);
  }
  CopyWhole(current, ADestination);
}

RawByteString TPdfStream::DecodedStreamAsString() {
  DecodeStream(false);
  // After a failed chain this answers what the last successful step left. A failure of a stream's
  // only filter does not get here, because DecodeStream throws.
  return FDecoded || FDecodeFailed ? FDecodedStream->Data() : RawByteString();
}

TBytes TPdfStream::DecodedStreamAsByteArray() {
  const RawByteString bytes = DecodedStreamAsString();
  return TBytes(bytes.begin(), bytes.end());
}

void TPdfStream::EncodeStream(const TStreamProgressEvent& AProgressCallback) {
  EncodeStream(*FDecodedStream, AProgressCallback);
}

// Replaces the raw bytes by the encoded source. For a stream that is not decoded and whose filters
// are unchanged it does nothing, and the source is not read.
void TPdfStream::EncodeStream(TStream& ASource, const TStreamProgressEvent& AProgressCallback) {
  GetFilterList();
  if (!FDecoded) {
    if (!FFilterList->GetFilterChanged()) return;  // the raw bytes are still valid
    // ASource may be FDecodedStream itself, which is filled only by this call, so its size must
    // not be read earlier.
    DecodeStream(false);
    // Encoding what a failed decoding left would lose the stream's data.
    if (FDecodeFailed) throw Exception(FLastError);
  }
  // An empty stream stays empty whatever its filters.
  const int32_t count = ASource.GetSize() == 0 ? 0 : FFilterList->GetCount();
  FPdfStream->Clear();
  if (count == 0) {
    CopyWhole(ASource, *FPdfStream, AProgressCallback);
  } else if (count == 1) {
    EncodeWithFilter(FFilterList->GetFilter(0)->GetFilterType(), ASource, *FPdfStream, AProgressCallback);
  } else {
    CopyWhole(ASource, *FPdfStream);
    TMemoryStream step;
    // The last filter is applied first, because decoding begins with the first one in the list.
    for (int32_t i = count - 1; i >= 0; --i) {
      EncodeWithFilter(FFilterList->GetFilter(i)->GetFilterType(), *FPdfStream, step, AProgressCallback);
      ReplaceContent(*FPdfStream, step);
    }
  }
  // The raw bytes are the valid copy again; a later GetDecodedStream decodes them anew.
  FDecodedStream->Clear();
  FDecoded = false;
}

void TPdfStream::EncodeWithFilter(TStreamFilter AFilterType, TStream& ASource, TStream& ADestination,
                                  const TStreamProgressEvent& AProgress) {
  ADestination.SetSize(0);
  ADestination.SetPosition(0);
  switch (AFilterType) {
    case TStreamFilter::sfASCIIHex: HexEncode(ASource, ADestination); break;
    case TStreamFilter::sfRunLength: RunLengthEncode(ASource, ADestination); break;
    case TStreamFilter::sfASCII85: ASCII85Encode(ASource, ADestination); break;
    case TStreamFilter::sfLZW: LZWEncode();
    case TStreamFilter::sfFlate: FlateEncode(ASource, ADestination, AProgress); break;
    // The counterpart of the pass-through in DecodeWithFilter: data that was not really decoded is
    // still in its encoded form and is copied back unchanged.
    default: CopyWhole(ASource, ADestination); break;
  }
}

void TPdfStream::SetDecoded(bool Value) {
  FDecoded = Value;
  // Content declared as decoded makes an earlier failure meaningless.
  if (Value) FDecodeFailed = false;
}

void TPdfStream::DecryptStream() {
  if (!FSecurityHandler) return;
  GetFilterList();  // the crypt filter names the key
  // The name stays empty without a crypt filter, which selects the handler's default stream
  // filter. A crypt filter with a "Name" gives that name, and one without gives "Identity", which
  // means no decryption.
  UnicodeString name;
  if (FCryptFilter && !CryptFilterName(*FCryptFilter, name)) name = kIdentity;
  // Metadata left in clear text, as the save writes it.
  if (!FSecurityHandler->EncryptMetadata && dynamic_cast<TPdfMetadataStream*>(this)) name = kIdentity;
  DecryptWith(name, FObjectID, FGenerationID);
}

void TPdfStream::DecryptEmbeddedFileStream() {
  // GetFilterList is called here to fill FCryptFilter before it is tested. Without a crypt filter
  // nothing happens, and DecryptStream can still decrypt with the object's own numbers.
  if (!FSecurityHandler || !GetFilterList() || !FCryptFilter) return;
  UnicodeString name;
  if (!CryptFilterName(*FCryptFilter, name)) name = kIdentity;
  DecryptWith(name, -1, -1);
}

// Decryption happens once. The list's "Crypt" entries named the key of the bytes as read; they go
// with the crypt filter, so that the stream is written with the filter of its new encryption.
void TPdfStream::DecryptWith(const UnicodeString& ACryptFilterName, int32_t AObjectID, int32_t AGenerationID) {
  FSecurityHandler->DecryptStream(*FPdfStream, AObjectID, ACryptFilterName, AGenerationID);
  // A null handler marks the bytes as no longer encrypted, so further calls to DecryptStream
  // return at once.
  FSecurityHandler = nullptr;
  FCryptFilter.reset();
  // Removing "Crypt" marks the list as changed, yet the decrypted bytes still match the remaining
  // filters. Restoring the flag lets EncodeStream keep them as they are.
  const bool changed = FFilterList->GetFilterChanged();
  while (FFilterList->Remove(TStreamFilter::sfCrypt)) {
  }
  FFilterList->SetFilterChanged(changed);
}

void TPdfStream::EncryptStream(TPdfCustomSecurityHandler* ASecurityHandler, int32_t AObjectID,
                               const UnicodeString& AFilterName, int32_t AGenerationID) {
  // The order matters: the old encryption must come off while its handler and crypt filter are
  // still known, the encoding needs plain bytes, and the new encryption goes over the encoded
  // result.
  DecryptStream();
  EncodeStream(*FDecodedStream);
  // Remembering the handler lets the stream be decrypted again when it is read after a save. Null
  // leaves it in clear text.
  FSecurityHandler = ASecurityHandler;
  if (!ASecurityHandler) return;
  ASecurityHandler->EncryptStream(*FPdfStream, AObjectID, AFilterName, AGenerationID);
  SetCryptFilter(AFilterName);
}

void TPdfStream::SetCryptFilter(const UnicodeString& AName) {
  // An empty name stands for the default stream filter, which needs no "Crypt" entry in the file.
  if (AName.empty()) return;
  if (!FCryptFilter) {
    FCryptFilter = std::make_unique<TPdfStreamFilter>();
    FCryptFilter->SetFilterType(TStreamFilter::sfCrypt);
  }
  if (AName != kIdentity) FCryptFilter->GetDecodeParams()->AddName(u"Name", AName);
}

UnicodeString TPdfStream::GetCryptFiltername() const {
  return FCryptFilter ? FCryptFilter->GetFilterName() : UnicodeString();
}

// Predicts the rows of the decoded buffer and describes them in the Flate parameters, so the
// stream must be decoded beforehand. It returns without effect if there is no Flate filter, the
// predictor is outside 11 to 15 or the rows do not come out even: with a row size of 5, 20 bytes
// are four rows, while 22 bytes are left alone.
void TPdfStream::AddPredictor(int32_t ARowSize, int32_t APredictor) {
  TPdfStreamFilter* flate = GetFilterList()->GetFilterByType(TStreamFilter::sfFlate);
  const int64_t size = FDecodedStream->GetSize();
  if (APredictor < 11 || APredictor > 15 || ARowSize <= 0 || size % ARowSize != 0 || !flate) return;
  FDecodedStream->Data() = PngPredictorEncode(FDecodedStream->Data(), ARowSize, APredictor);
  FDecodedStream->SetPosition(0);
  TPdfDictionary* params = flate->GetDecodeParams();
  params->Clear();
  params->AddInteger(u"Predictor", APredictor);
  // "Colors" and "BitsPerComponent" are left out and default to 1 and 8, so one column is one byte
  // and the row size serves as the column count.
  params->AddInteger(u"Columns", ARowSize);
}

void TPdfStream::PredictorDecode(TStream& AInput, TStream& AOutput, TPdfDictionary* AParams) {
  // The qualifier is needed to reach the function of the namespace; the bare name would find only
  // this member.
  vl::PredictorDecode(AInput, AOutput, PredictorParams(AParams));
}

TPredictorParams TPdfStream::PredictorParams(TPdfDictionary* AParams) {
  TPredictorParams params;
  if (AParams) {
    // These are the defaults of the PDF format for missing keys; predictor 1 means no prediction.
    params.Predictor = AParams->LookupIntegerDef(u"Predictor", 1);
    params.Columns = AParams->LookupIntegerDef(u"Columns", 1);
    params.Colors = AParams->LookupIntegerDef(u"Colors", 1);
    params.BitsPerComponent = AParams->LookupIntegerDef(u"BitsPerComponent", 8);
  }
  return params;
}

std::unique_ptr<TPdfBaseObject> TPdfStream::DoGetClassInstance() { return std::make_unique<TPdfStream>(); }

void TPdfStream::DoAssign(TPdfBaseObject* source) {
  auto* other = dynamic_cast<TPdfStream*>(source);
  if (!other || other == this) return;
  FPdfStream->Clear();
  FDecodedStream->Clear();
  FDecoded = other->FDecoded;
  // The copy has not tried to decode yet, so it starts without a failure and makes its own
  // attempt.
  FDecodeFailed = false;
  // Damage is found while decoding, so it is taken over only together with decoded data.
  FDamaged = other->FDecoded && other->FDamaged;
  // Only the buffer that counts is copied; the other one stays empty.
  if (other->FDecoded) {
    FDecodedStream->Data() = other->FDecodedStream->Data();
  } else {
    FPdfStream->Data() = other->FPdfStream->Data();
  }
  FDictionary->Assign(other->FDictionary.get(), true);
  FSecurityHandler = other->FSecurityHandler;
  FFilterList->Assign(*other->FFilterList);
  FFilterlistInitialized = other->FFilterlistInitialized;
  // Bytes still encrypted need the crypt filter that names their key.
  FCryptFilter.reset();
  if (other->FCryptFilter && FSecurityHandler) {
    FCryptFilter = std::make_unique<TPdfStreamFilter>();
    FCryptFilter->Assign(*other->FCryptFilter);
  }
}

// Only the content counts: the same data stored with Flate and with ASCII85 is equal, and the
// dictionaries are not compared. As a side effect both streams are decoded.
bool TPdfStream::DoIsEqual(TPdfBaseObject* other) {
  auto* stream = dynamic_cast<TPdfStream*>(other);
  if (!stream) return false;
  auto decoded = [](TPdfStream* s) -> TMemoryStream& {
    try {
      return *s->GetDecodedStream();
    } catch (const std::exception&) {
      return *s->FDecodedStream;
    }
  };
  return EqualStreams(decoded(this), decoded(stream));
}

// Writes the entries from the filter list, which must already have been read; with an unread list
// the stream would lose its "Filter" entry.
void TPdfStream::RebuildFilterEntries(TPdfDictionary& ADictionary) const {
  ADictionary.DeleteKey(u"Filter");
  ADictionary.DeleteKey(u"DecodeParms");
  ADictionary.DeleteKey(u"DP");
  if (!FCryptFilter && FFilterList->GetCount() == 0) return;
  ADictionary.Add(u"Filter", FFilterList->GetFilterNamesAsObject(FCryptFilter.get()));
  if (auto params = FFilterList->GetFilterParmsAsObject(FCryptFilter.get()))
    ADictionary.Add(u"DecodeParms", std::move(params));
}

UnicodeString TPdfStream::DoGetAsString() {
  FDictionary->DeleteKey(u"Length");
  FDictionary->DeleteKey(u"length");
  FDictionary->AddInteger(u"Length", static_cast<int32_t>(std::min<int64_t>(FPdfStream->GetSize(), INT32_MAX)));
  UnicodeString dictionary;
  GetFilterList();
  if (FCryptFilter || FFilterList->GetCount() > 0) {
    // The filter entries are rebuilt in a copy, so that asking for the text does not change those
    // of the stream itself.
    TPdfDictionary copy;
    copy.Assign(FDictionary.get(), true);
    RebuildFilterEntries(copy);
    dictionary = copy.GetAsString();
  } else {
    dictionary = FDictionary->GetAsString();
  }
  return Trim(dictionary) + u"stream\n" + BytesToWide(FPdfStream->Data()) + u"endstream\n";
}

void TPdfStream::DoSaveToStream(TStream& stream, TPdfSaveContext& context) {
  std::lock_guard<std::recursive_mutex> hold(FLock);
  // Must come before "Length" is set, because encoding and encryption can both change the number
  // of bytes.
  EncryptStream(context.SecurityHandler, context.ObjectID, context.StreamFilterName, context.GenerationID);
  FDictionary->DeleteKey(u"Length");
  FDictionary->DeleteKey(u"length");
  FDictionary->AddInteger(u"Length", static_cast<int32_t>(std::min<int64_t>(FPdfStream->GetSize(), INT32_MAX)));
  GetFilterList();
  RebuildFilterEntries(*FDictionary);
  FDictionary->SaveToStream(stream, context);
  WriteBytes(stream, "\nstream\n");
  WriteBytes(stream, FPdfStream->Data());
  // The line break before "endstream" is not part of the data and is not counted in "Length".
  WriteBytes(stream, "\nendstream");
}

// --- TPdfMetadataStream --------------------------------------------------------------------

void TPdfMetadataStream::DoSaveToStream(TStream& stream, TPdfSaveContext& context) {
  // Works on its own copy of the context, so that the filter name set here does not carry over to
  // the objects saved after this one. With "Identity" the base class adds a "Crypt" entry without
  // a name, which DecryptStream reads as not encrypted.
  TPdfSaveContext own;
  own.AssignWithVersion(context);
  if (context.SecurityHandler && !context.SecurityHandler->EncryptMetadata) own.StreamFilterName = u"Identity";
  TPdfStream::DoSaveToStream(stream, own);
}

}  // namespace vl
