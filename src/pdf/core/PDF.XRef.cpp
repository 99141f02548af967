/*
 * Reads and writes one cross-reference section, either as a classic text table or as a
 * cross-reference stream. Loading looks at the text before the first digit to choose the form,
 * corrects small deviations while reading, and falls back on a scan of the file when the entries
 * cannot be trusted. The entries sit in one list that may also hold borrowed ones, while a second
 * list names those the section must delete. Saving writes the objects first, since that is what
 * fills in the offsets, then the table and trailer or the stream, and last the startxref position.
 */
#include "PDF.XRef.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "PDF.Collections.h"
#include "PDF.ObjectManager.h"
#include "PDF.ObjectStream.h"
#include "PDF.Objects.h"
#include "PDF.SaveContext.h"
#include "PDF.Tokenizer.h"
#include "PDF.Trailer.h"
#include "PDF.XRefRepair.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Utils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// One table line: 10 digits, a space, 5 digits, a space, the type letter and a line end of two
// bytes, which makes 20.
constexpr int kLineLength = 20;
// Object numbers are counted in 64 bits while reading and must fit the 32-bit ObjectID of an
// entry.
constexpr int32_t kMaxObjectNumber = 2147483647;
const UnicodeString kCannotRepair = TextToTranslate(u"Datei ist beschädigt und kann nicht repariert werden");


bool ReadByte(TStream& stream, char& c) { return stream.Read(&c, 1) == 1; }
void PutBack(TStream& stream) { stream.Seek(-1, TSeekOrigin::soCurrent); }
int64_t Remaining(TStream& stream) { return stream.GetSize() - stream.GetPosition(); }

// Skips white space; leaves the position on the first other byte.
void SkipWhiteSpace(TStream& stream) {
  char c;
  while (ReadByte(stream, c)) {
    if (!IsPdfWhiteSpace(c)) {
      PutBack(stream);
      return;
    }
  }
}

// Collects digits; the first non-digit is consumed.
std::string ReadDigits(TStream& stream) {
  std::string digits;
  char c;
  while (ReadByte(stream, c) && IsDigit(c)) digits.push_back(c);
  return digits;
}

// True only if the whole text is one number that fits T. After a failure the value may have
// changed: "12x" stores 12, whereas an empty, non-numeric or overflowing text leaves it alone.
// Callers that ignore the result set a default first.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Text read before the first digit; the digit stays unread.
std::string ReadUpToDigit(TStream& stream) {
  std::string text;
  char c;
  while (ReadByte(stream, c)) {
    if (IsDigit(c)) {
      PutBack(stream);
      break;
    }
    text.push_back(c);
  }
  return text;
}

std::string_view TrimControl(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

// "<digits> <digits><any byte>obj" at the position; consumes it.
bool ReadIndirectObjectHeader(TStream& stream) {
  // The initial 0 makes an exhausted stream fail the test for the space below.
  char c = 0;
  std::string number;
  while (ReadByte(stream, c) && IsDigit(c)) number.push_back(c);
  if (c != ' ') return false;
  std::string generation = ReadDigits(stream);
  char word[3];
  if (stream.Read(word, 3) != 3 || std::string_view(word, 3) != "obj") return false;
  // The numbers are only checked for validity; for "12 0 obj" the position ends up right after
  // "obj", where the tokenizer takes over.
  int64_t n, g;
  return ParseNumber(number, n) && ParseNumber(generation, g);
}

// Filters whose data this reader can decode; any other gives rows that mean nothing.
bool HasOnlyDecodableFilters(TPdfStream& AStream) {
  TPdfStreamFilterList& filters = *AStream.GetFilterList();
  for (int32_t i = 0; i < filters.GetCount(); ++i) {
    switch (filters.GetFilter(i)->GetFilterType()) {
      case TStreamFilter::sfASCIIHex:
      case TStreamFilter::sfRunLength:
      case TStreamFilter::sfASCII85:
      case TStreamFilter::sfLZW:
      case TStreamFilter::sfFlate:
        break;
      default:
        return false;
    }
  }
  return true;
}

// Places 0 to 9 and 11 to 15 must be digits, 10 and 16 spaces, and 17 a lower-case n or f, as in
// "0000000017 00000 n". The line end is not judged here.
bool IsWellFormedLine(const char (&line)[kLineLength]) {
  for (int i = 0; i < 17; ++i) {
    if ((i == 10 || i == 16) ? line[i] != ' ' : !IsDigit(line[i])) return false;
  }
  return line[17] == 'n' || line[17] == 'f';
}

// Big-endian: the bytes 01 2C give 1 * 256 + 44 = 300. The flag is only ever cleared, so a caller
// can read several fields and test it once. A width of 0 gives 0 without touching the data.
uint32_t ReadField(TStream& data, int32_t width, bool& complete) {
  uint32_t value = 0;
  for (int32_t i = 0; i < width; ++i) {
    unsigned char b;
    if (data.Read(&b, 1) != 1) {
      complete = false;
      return 0;
    }
    value = (value << 8) | b;
  }
  return value;
}

// Bytes needed for a field of a cross-reference stream: 255 takes one, 256 takes two and 70000
// takes three.
int ByteSize(int64_t value) {
  if (value <= 0xFF) return 1;
  if (value <= 0xFFFF) return 2;
  if (value <= 0xFFFFFF) return 3;
  return 4;
}

// The counterpart of ReadField: 300 in a width of 3 becomes 00 01 2C.
void AppendBigEndian(std::string& row, uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) row.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string ZeroPadded(int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPdfXRefStream

void TPdfXRefStream::EncryptStream(TPdfCustomSecurityHandler*, int32_t, const UnicodeString&, int32_t) {
  // The stream is encoded but not encrypted, since a reader must get through it before it can find
  // the objects needed for decryption.
  EncodeStream();
}

// ---------------------------------------------------------------------------------------------
// TPdfXRefSubsection

TPdfXRefSubsection::TPdfXRefSubsection(std::vector<TXRef*>& AEntryList, std::vector<TXRef*>* AOwned)
    : FEntryList(AEntryList), FOwned(AOwned) {}

// Reads a header such as "5 3" and then the lines of objects 5, 6 and 7, appending to the list.
// FCorrected and FMalformed add up over repeated calls, so one object can read a whole table. A
// header number that does not parse counts as 0.
void TPdfXRefSubsection::LoadFromStream(TStream& AStream) {
  int64_t first = 0, count = 0;
  ParseNumber(ReadDigits(AStream), first);
  SkipWhiteSpace(AStream);
  ParseNumber(ReadDigits(AStream), count);
  SkipWhiteSpace(AStream);
  // A count larger than the lines the data can hold only reserves what fits.
  const int64_t fits = Remaining(AStream) / (kLineLength - 1);
  FEntryList.reserve(FEntryList.size() + static_cast<size_t>(std::clamp<int64_t>(count, 0, fits)) + 10);
  char line[kLineLength];
  // The second condition stops before an object number would no longer fit into 32 bits.
  for (int64_t i = 0; i < count && first + i <= kMaxObjectNumber; ++i) {
    // Each correction below is one that other readers need not make the same way.
    if (AStream.Read(line, kLineLength) != kLineLength) {
      FCorrected = true;
      break;
    }
    if (std::string_view(line, 7) == "trailer") {
      // The header counted more lines than the table has: the trailer is not a line.
      AStream.Seek(-kLineLength, TSeekOrigin::soCurrent);
      FCorrected = true;
      break;
    }
    bool complete = true;
    // Stray bytes before a line: the window moves on one byte at a time until it starts with a
    // digit. The line end left over from an overlong previous line is removed this way.
    while (!IsDigit(line[0]) && complete) {
      std::memmove(line, line + 1, kLineLength - 1);
      complete = ReadByte(AStream, line[kLineLength - 1]);
      FCorrected = true;
    }
    if (!complete) break;
    const char last = line[kLineLength - 1];
    // With a line end of one byte a line has only 19 bytes, and the twentieth is already the first
    // digit of the next line. It goes back to the stream, or the next line would lose it.
    if (last != '\n' && last != '\r' && last != ' ') PutBack(AStream);
    FMalformed = FMalformed || !IsWellFormedLine(line);
    int64_t offset;
    // The -1 marks an unreadable offset; for an entry in use HasEntryOutsideTheFile finds it and
    // has the table repaired.
    if (!ParseNumber(std::string_view(line, 10), offset)) offset = -1;
    int32_t generation = 0;
    ParseNumber(std::string_view(line + 11, 5), generation);
    // An upper-case N still counts as in use here, although IsWellFormedLine has marked the line
    // as malformed.
    const TXRefType kind = (line[17] == 'n' || line[17] == 'N') ? TXRefType::xtUncompressed : TXRefType::xtFree;
    auto* entry = new TXRef(kind, nullptr, 0, offset, generation, static_cast<int32_t>(first + i));
    FEntryList.push_back(entry);
    // The entry list only refers to the entry; the owner list is what gets it deleted.
    if (FOwned) FOwned->push_back(entry);
    // A comment follows the entry. The rest of the line is skipped and its line end put back,
    // which the next read then treats like other stray bytes.
    if (std::memchr(line, '%', kLineLength)) {
      char c;
      while (ReadByte(AStream, c)) {
        if (c == '\n' || c == '\r') {
          PutBack(AStream);
          break;
        }
      }
    }
  }
}

void TPdfXRefSubsection::SaveToStream(TStream& AStream) const {
  if (FEntryList.empty()) return;
  // The header names only the first object number and a count, so the entries must be one gapless
  // ascending run, as SortedRuns produces them.
  std::string text = std::to_string(FEntryList.front()->ObjectID) + " " + std::to_string(FEntryList.size()) + "\r\n";
  for (const TXRef* entry : FEntryList) {
    if (entry->RefType == TXRefType::xtCompressed) continue;
    // The two-byte line end brings each line to exactly 20 bytes, which lets readers jump to an
    // entry by its number.
    text += ZeroPadded(entry->Offset, 10) + " " + ZeroPadded(entry->GenerationID, 5) +
            (entry->RefType == TXRefType::xtFree ? " f\r\n" : " n\r\n");
  }
  AStream.WriteString(text);
}

// Replaces the lists without deleting the previous entries; RepairTable does that beforehand.
void TPdfXRefSubsection::AssignEntries(const std::vector<TXRef*>& AList) {
  FEntryList = AList;
  if (FOwned) *FOwned = AList;
}

// ---------------------------------------------------------------------------------------------
// TPdfXRefSection: construction and the entry list

TPdfXRefSection::TPdfXRefSection(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
    : FTrailer(std::make_unique<TPdfDictTrailer>(APdfObjectManager)),
      FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(std::move(APdfFontManager)),
      FProgress(std::make_shared<TPdfProgressObject>()) {
  FList.reserve(1000);
}

TPdfXRefSection::~TPdfXRefSection() {
  // Entries added by AddXRefEntry or Assign are borrowed and are not deleted here, so they have to
  // live at least as long as the section uses them.
  for (TXRef* entry : FOwned) delete entry;
}

TXRef* TPdfXRefSection::AddObject(TPdfBaseObject* AObject, int32_t AObjectID, int32_t AGenerationID) {
  // The offset stays 0 until SaveObjectsToStream writes the object.
  auto* entry = new TXRef(TXRefType::xtUncompressed, AObject, 0, 0, AGenerationID, AObjectID);
  FList.push_back(entry);
  FOwned.push_back(entry);
  return entry;
}

void TPdfXRefSection::AddXRefEntry(TXRef* AEntry) { FList.push_back(AEntry); }

void TPdfXRefSection::AddOwnedXRefEntry(std::unique_ptr<TXRef> AEntry) {
  FList.push_back(AEntry.get());
  FOwned.push_back(AEntry.release());
}

// Appends to what is already there and shares the entries; ownership stays with ASection.
void TPdfXRefSection::Assign(const TPdfXRefSection& ASection) {
  FList.insert(FList.end(), ASection.FList.begin(), ASection.FList.end());
}

void TPdfXRefSection::Clear() {
  FList.clear();
  FOwned.clear();
}

TXRef* TPdfXRefSection::GetXRefEntry(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < GetCount() ? FList[AIndex] : nullptr;
}

void TPdfXRefSection::SortByObjectID() {
  // The stable sort keeps entries with the same object number in the order they were added.
  std::stable_sort(FList.begin(), FList.end(), [](const TXRef* a, const TXRef* b) { return a->ObjectID < b->ObjectID; });
}

void TPdfXRefSection::XRefTableRepairProgress(TObject*, int32_t APercent, bool& CancelFlag) {
  // Said once: the scan reports its progress for every object it finds.
  if (!FRepairAnnounced) FProgress->RaiseStatusDetailEvent(u"Dokument ist beschädigt und wird repariert..");
  FRepairAnnounced = true;
  FProgress->RaiseProgressDetailEvent(APercent);
  // The way a user's abort reaches the running scan.
  CancelFlag = FProgress->GetAborted();
}

// ---------------------------------------------------------------------------------------------
// Reading

void TPdfXRefSection::LoadFromStream(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer) {
  ATrailer.reset();
  const int64_t start = AStream.GetPosition();
  // For a classic table this is "xref" and a line end; for a cross-reference stream, which begins
  // like "12 0 obj", it is nothing but white space.
  const std::string lead = ReadUpToDigit(AStream);
  if (const size_t keyword = lead.find("trailer"); keyword != std::string::npos) {
    // A table without entries: only a broken file has a trailer dictionary there.
    AStream.SetPosition(start + static_cast<int64_t>(keyword) + 7);
    // The position is now just behind the seven letters of "trailer". If no dictionary follows,
    // the method returns without a trailer and without an exception.
    TPdfTokenizer tokenizer(&AStream, FPdfFontManager, FPdfObjectManager, nullptr);
    std::unique_ptr<TPdfBaseObject> object = tokenizer.LoadCurrentObject();
    if (dynamic_cast<TPdfDictionary*>(object.get())) RepairTable(AStream, ATrailer);
    return;
  }
  const std::string_view trimmed = TrimControl(lead);
  if (trimmed.empty()) {
    const int64_t header = AStream.GetPosition();
    // Sizes to return to if the stream turns out to be unusable after some of its rows have been
    // added.
    const size_t listed = FList.size(), owned = FOwned.size();
    if (ReadIndirectObjectHeader(AStream)) {
      if (ReadXRefStream(AStream, ATrailer)) return;
      // A cross-reference stream that cannot be used is damage like a broken table.
      ATrailer.reset();
      // Only entries made by the failed attempt are deleted. Both lists are cut back, or the entry
      // list would keep pointers to deleted entries.
      for (size_t i = owned; i < FOwned.size(); ++i) delete FOwned[i];
      FOwned.resize(owned);
      FList.resize(listed);
    }
    // The lead is empty here, so the test for "xref" fails next and the table is rebuilt by the
    // scan.
    AStream.SetPosition(header);
  }
  if (trimmed.substr(0, 4) != "xref") {
    if (!RepairTable(AStream, ATrailer)) throw Exception(kCannotRepair);
    return;
  }
  ReadClassicTable(AStream, ATrailer);
}

void TPdfXRefSection::ReadClassicTable(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer) {
  // One reader for all subsections, so its flags describe the whole table at the end.
  TPdfXRefSubsection subsection(FList, &FOwned);
  while (Remaining(AStream) > 2) {
    // White space between subsections (lines longer than 20 bytes leave their line end here).
    SkipWhiteSpace(AStream);
    char c;
    if (!ReadByte(AStream, c)) break;
    PutBack(AStream);
    // A digit starts another subsection header; anything else, normally the t of "trailer", ends
    // the table.
    if (!IsDigit(c)) break;
    subsection.LoadFromStream(AStream);
  }
  FCorrected = FCorrected || subsection.GetCorrected();
  ReadTableTrailer(AStream, ATrailer);
  // Needs Size and Prev, so the trailer has to be read first.
  if (ATrailer) RenumberSingleSection(*ATrailer);
  // Checked last, because the repair replaces the entries and needs to know whether the table
  // brought its own trailer.
  if (subsection.GetMalformed() || HasEntryOutsideTheFile(AStream.GetSize())) RepairEntries(AStream, ATrailer);
}

// A table that cannot be trusted: the scan's entries replace it, its own trailer stays.
void TPdfXRefSection::RepairEntries(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer) {
  const int64_t position = AStream.GetPosition();
  std::unique_ptr<TPdfDictionary> found;
  if (RepairTable(AStream, found) && !ATrailer) ATrailer = std::move(found);
  // The scan moves the stream, so the position after the table is restored for the caller.
  AStream.SetPosition(position);
}

// An entry in use whose offset did not read as a number or lies beyond the data.
bool TPdfXRefSection::HasEntryOutsideTheFile(int64_t AFileSize) const {
  return std::any_of(FList.begin(), FList.end(), [AFileSize](const TXRef* entry) {
    // Free entries are passed over: their offset field holds the number of the next free object
    // and not a place in the file.
    return entry->RefType == TXRefType::xtUncompressed && (entry->Offset < 0 || entry->Offset >= AFileSize);
  });
}

void TPdfXRefSection::ReadTableTrailer(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer) {
  const int64_t back = AStream.GetPosition();
  SkipWhiteSpace(AStream);
  char word[7];
  if (Remaining(AStream) > 7 && AStream.Read(word, 7) == 7 && std::string_view(word, 7) == "trailer") {
    TPdfTokenizer tokenizer(&AStream, FPdfFontManager, FPdfObjectManager, nullptr);
    std::unique_ptr<TPdfBaseObject> object = tokenizer.LoadCurrentObject();
    if (auto* stream = dynamic_cast<TPdfStream*>(object.get())) {
      // A stream behind the keyword is accepted if it is a cross-reference stream; its dictionary
      // then serves as the trailer.
      if (stream->GetDictionary()->GetType() == u"XRef") {
        ATrailer = std::make_unique<TPdfDictionary>();
        ATrailer->Assign(stream->GetDictionary());
      }
    } else if (dynamic_cast<TPdfDictionary*>(object.get())) {
      ATrailer.reset(static_cast<TPdfDictionary*>(object.release()));
    }
  }
  // Type belongs to a cross-reference stream and not to a trailer. Without a trailer the position
  // goes back to where the search began.
  if (ATrailer)
    ATrailer->DeleteKey(u"Type");
  else
    AStream.SetPosition(back);
}

// Single-section tables whose subsection starts at 1 instead of 0.
void TPdfXRefSection::RenumberSingleSection(TPdfDictionary& ATrailer) {
  int32_t size = 0;
  // With a Prev there are further sections, and one that does not begin at object 0 is then
  // normal.
  if (ATrailer.ContainsKey(u"Prev") || !ATrailer.LookupInteger(u"Size", size)) return;
  if (FList.empty() || size != GetCount() || FList.front()->ObjectID == 0) return;
  // With Size 3 and a header of "1 3", the objects read as 1, 2 and 3 become 0, 1 and 2. The count
  // must equal Size, so a table that really lacks object 0 is normally left alone.
  for (int32_t i = 0; i < GetCount(); ++i) FList[i]->ObjectID = i;
  FCorrected = true;
}

bool TPdfXRefSection::RepairTable(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer) {
  TPdfXRefTableRepair repair;
  repair.SetStream(&AStream);
  repair.SetPdfObjectManager(FPdfObjectManager);
  repair.SetOnRepairProgress(
      [this](TObject* sender, int32_t percent, bool& cancel) { XRefTableRepairProgress(sender, percent, cancel); });
  // On failure the entries and the trailer remain as they were.
  if (!repair.Repair()) return false;
  // Must happen before AssignEntries overwrites the owner list, the only record of what to delete.
  for (TXRef* entry : FOwned) delete entry;
  TPdfXRefSubsection(FList, &FOwned).AssignEntries(repair.ReleaseObjectList());
  ATrailer = repair.ReleaseTrailer();
  // Set only if the scan also found a trailer; replacing the entries alone does not set it.
  FXRefTableRepaired = ATrailer != nullptr;
  return true;
}

// Expects the position right after "obj". On false it may already have set the trailer and added
// entries; LoadFromStream undoes both.
bool TPdfXRefSection::ReadXRefStream(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer) {
  TPdfTokenizer tokenizer(&AStream, FPdfFontManager, FPdfObjectManager, nullptr);
  std::unique_ptr<TPdfBaseObject> object;
  try {
    object = tokenizer.LoadCurrentObject();
  } catch (const EParserError&) {
    return false;
  }
  auto* stream = dynamic_cast<TPdfStream*>(object.get());
  if (!stream || !HasOnlyDecodableFilters(*stream)) return false;
  try {
    stream->DecodeStream(true);
  } catch (const Exception&) {
    return false;
  }
  // Partly decoded data would give plausible rows up to the break and lose the rest, so it is
  // refused.
  if (stream->GetDataLost()) return false;
  TMemoryStream* data = stream->GetDecodedStream();
  data->SetPosition(0);
  TPdfDictionary* dict = stream->GetDictionary();
  UnicodeString type;
  int32_t size = 0;
  TPdfArray* w = dict->LookupArray(u"W");
  if (!dict->LookupName(u"Type", type) || !SameText(type, u"XRef") || !dict->LookupInteger(u"Size", size) || !w ||
      w->GetCount() < 3)
    return false;
  ATrailer = std::make_unique<TPdfDictionary>();
  ATrailer->Assign(dict);
  int32_t widths[3];
  for (int i = 0; i < 3; ++i) {
    if (!w->GetIntValue(i, widths[i])) widths[i] = 0;
  }
  // Rows missing or of an unknown type mean the data is damaged: the caller then rebuilds the table.
  TPdfArray* index = dict->LookupArray(u"Index");
  // Without Index the rows describe the objects from 0 to Size - 1.
  if (!index) return ReadXRefStreamSection(*data, widths, size, 0);
  // Index holds pairs of first number and count: [0 3 10 2] stands for objects 0 to 2 and then 10
  // and 11. The rows follow one another in the data, so each call goes on where the last one
  // stopped. A single number left at the end is ignored.
  for (int32_t i = 0; i + 1 < index->GetCount(); i += 2) {
    TPdfNumber* first = nullptr;
    if (!index->GetNumber(i, first) || !first->GetIsInteger()) break;
    int32_t count = 0;
    if (!index->GetIntValue(i + 1, count)) count = 0;
    if (!ReadXRefStreamSection(*data, widths, count, first->GetAsInteger())) return false;
  }
  return true;
}

// Rows that the data does not hold are not made up: the result is false when rows are missing or of
// an unknown type.
bool TPdfXRefSection::ReadXRefStreamSection(TStream& AData, const int32_t (&AWidths)[3], int64_t ACount,
                                            int64_t AFirst) {
  for (int32_t width : AWidths) {
    if (width < 0) return false;
  }
  // Added in 64 bits, because three large widths could overflow 32.
  const int64_t rowWidth = int64_t{AWidths[0]} + AWidths[1] + AWidths[2];
  if (ACount <= 0) return true;
  // Rows of no width would use up no data, so nothing but the count would limit the loop.
  if (rowWidth == 0 || AFirst < 0) return false;
  for (int64_t i = 0; i < ACount; ++i) {
    const int64_t objectNumber = AFirst + i;
    if (objectNumber > kMaxObjectNumber || Remaining(AData) <= 0) return false;
    bool complete = true;
    // A type field of width 0 means type 1, an object in use. With widths 1, 2 and 1, the row 01
    // 01 2C 00 is such an object at offset 300 with generation 0.
    const uint32_t type = AWidths[0] == 0 ? 1 : ReadField(AData, AWidths[0], complete);
    const uint32_t field2 = ReadField(AData, AWidths[1], complete);
    const uint32_t field3 = ReadField(AData, AWidths[2], complete);
    if (!complete || type > 2) return false;
    auto* entry = [&]() -> TXRef* {
      const auto id = static_cast<int32_t>(objectNumber);
      switch (type) {
        case 0:
          // Object 0 heads the list of free objects and gets generation 65535, whatever its row
          // says.
          return new TXRef(TXRefType::xtFree, nullptr, 0, 0, id == 0 ? 65535 : static_cast<int32_t>(field3), id);
        case 1:
          return new TXRef(TXRefType::xtUncompressed, nullptr, 0, field2, static_cast<int32_t>(field3), id);
        default:
          // For an object inside an object stream, Offset holds the number of that stream and
          // ObjectIndex the place within it.
          return new TXRef(TXRefType::xtCompressed, nullptr, static_cast<int32_t>(field3), field2, 0, id);
      }
    }();
    FList.push_back(entry);
    FOwned.push_back(entry);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

void TPdfXRefSection::SaveObjectsToStream(TStream& AStream, TPdfSaveContext& ASaveContext) {
  for (TXRef* entry : FList) {
    if (dynamic_cast<TPdfXRefStream*>(entry->DirectObject) || dynamic_cast<TPdfObjectStream*>(entry->DirectObject) ||
        entry->RefType == TXRefType::xtFree)
      continue;
    // Taken before writing, since the table must point to the first byte of the object.
    entry->Offset = AStream.GetPosition();
    entry->SaveToStream(AStream, ASaveContext);
    if (FProgress->GetAborted()) return;
    ++ASaveContext.CurrentXrefEntry;
    const int32_t total = ASaveContext.NumXrefEntries;
    // The counter runs on over all sections of the save: 3 of 8 entries give 37.5, reported as 38.
    // Skipped entries are in the total but not in the counter, so the figure can stay below 100.
    const double percent = total == 0 ? 0 : 100.0 * ASaveContext.CurrentXrefEntry / total;
    FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(std::clamp(std::nearbyint(percent), 0.0, 100.0)));
  }
}

// Groups the entries by consecutive object numbers: 0, 1, 2, 5, 6 become two runs. A repeated
// number starts a new run, because it is not one higher than its predecessor. Sorting changes the
// order of the section's own list.
std::vector<std::vector<TXRef*>> TPdfXRefSection::SortedRuns() {
  SortByObjectID();
  std::vector<std::vector<TXRef*>> runs;
  for (TXRef* entry : FList) {
    if (runs.empty() || runs.back().back()->ObjectID + 1 != entry->ObjectID) runs.emplace_back();
    runs.back().push_back(entry);
  }
  return runs;
}

void TPdfXRefSection::SaveSectionToStream(TStream& AStream, TPdfSaveContext&) {
  if (FList.empty()) return;
  AStream.WriteString("xref\n");
  // Each run becomes a subsection that only borrows the entries, so no owner list is passed.
  for (std::vector<TXRef*>& run : SortedRuns()) TPdfXRefSubsection(run).SaveToStream(AStream);
}

void TPdfXRefSection::WriteStartXRef(TStream& AStream) {
  AStream.WriteString("\nstartxref\n" + std::to_string(FStartXRefProsition) + "\n%%EOF");
}

void TPdfXRefSection::SaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext, int32_t ATrailerSize,
                                   int64_t APreviousSectionPosition, bool ASaveObjects) {
  // Objects come first, because the table needs the offsets this call fills in.
  if (ASaveObjects) SaveObjectsToStream(AStream, ASaveContext);
  if (FProgress->GetAborted()) return;
  // Taken between the objects and the table; both startxref and the Prev of the following section
  // refer to this place.
  FStartXRefProsition = AStream.GetPosition();
  SaveSectionToStream(AStream, ASaveContext);
  AStream.WriteString("trailer\n");
  // A trailer that came from a cross-reference stream still carries keys describing that stream,
  // which would be wrong behind a text table. An old Prev refers to positions in the file that was
  // read.
  for (const char16_t* key : {u"W", u"Index", u"Type", u"Length", u"DecodeParms", u"Filter", u"XRefStm", u"Prev"})
    FTrailer->DeleteKey(key);
  if (APreviousSectionPosition != 0) FTrailer->AddInteger(u"Prev", static_cast<int32_t>(APreviousSectionPosition));
  FTrailer->SetSize(ATrailerSize);
  FTrailer->SaveToStream(AStream, ASaveContext);
  WriteStartXRef(AStream);
}

void TPdfXRefSection::SaveXRefStreamToStream(TStream& AStream, TPdfSaveContext& ASaveContext,
                                             TXRef& AXRefStreamEntry, int32_t ATrailerSize,
                                             int64_t APreviousSectionPosition, bool ASaveObjects) {
  if (ASaveObjects) SaveObjectsToStream(AStream, ASaveContext);
  auto* stream = dynamic_cast<TPdfStream*>(AXRefStreamEntry.DirectObject);
  if (FList.empty() || !stream) return;
  // Each field gets at least one byte and grows with the largest value it has to hold.
  int widths[3] = {1, 1, 1};
  for (const TXRef* entry : FList) {
    if (entry->RefType == TXRefType::xtFree) {
      widths[2] = std::max(widths[2], ByteSize(entry->GenerationID));
      // The middle field of a free entry is written as 0, so only the generation counts. For 65535
      // it needs two bytes.
      continue;
    }
    widths[1] = std::max(widths[1], ByteSize(entry->Offset));
    const bool compressed = entry->RefType == TXRefType::xtCompressed;
    widths[2] = std::max(widths[2], ByteSize(compressed ? entry->ObjectIndex : entry->GenerationID));
  }
  // Nothing is written between here and the saving of the stream, so this is where it will start.
  // It is set before the rows are built, in case the list contains the stream's own entry.
  AXRefStreamEntry.Offset = AStream.GetPosition();
  FStartXRefProsition = AXRefStreamEntry.Offset;
  auto index = std::make_unique<TPdfArray>();
  std::string rows;
  for (const std::vector<TXRef*>& run : SortedRuns()) {
    for (const TXRef* entry : run) {
      switch (entry->RefType) {
        case TXRefType::xtFree:
          AppendBigEndian(rows, 0, widths[0]);
          AppendBigEndian(rows, 0, widths[1]);
          AppendBigEndian(rows, static_cast<uint32_t>(entry->GenerationID), widths[2]);
          break;
        case TXRefType::xtUncompressed:
          AppendBigEndian(rows, 1, widths[0]);
          AppendBigEndian(rows, static_cast<uint32_t>(entry->Offset), widths[1]);
          AppendBigEndian(rows, static_cast<uint32_t>(entry->GenerationID), widths[2]);
          break;
        case TXRefType::xtCompressed:
          AppendBigEndian(rows, 2, widths[0]);
          AppendBigEndian(rows, static_cast<uint32_t>(entry->Offset), widths[1]);
          AppendBigEndian(rows, static_cast<uint32_t>(entry->ObjectIndex), widths[2]);
          break;
      }
    }
    // One pair per run, in the same order as the rows, which is how ReadXRefStream matches them up
    // again.
    index->AddInteger(run.front()->ObjectID);
    index->AddInteger(static_cast<int32_t>(run.size()));
  }
  TMemoryStream* data = stream->GetDecodedStream();
  data->Clear();
  data->WriteString(rows);
  stream->SetDecoded();
  // The row length is passed along, since a predictor works on neighbouring rows and has to know
  // where each begins.
  if (ATrailerSize > 499) stream->AddPredictor(widths[0] + widths[1] + widths[2], 12);
  // An old Prev is removed even if no new one follows; a position of 0 means there is no earlier
  // section.
  FTrailer->DeleteKey(u"Prev");
  FTrailer->AddName(u"Type", u"XRef");
  FTrailer->SetSize(ATrailerSize);
  if (APreviousSectionPosition > 0) FTrailer->AddInteger(u"Prev", static_cast<int32_t>(APreviousSectionPosition));
  FTrailer->Add(u"Index", std::move(index));
  auto w = std::make_unique<TPdfArray>();
  for (int width : widths) w->AddInteger(width);
  FTrailer->Add(u"W", std::move(w));
  if (TPdfArray* id = FTrailer->LookupArray(u"ID"); id && id->GetCount() == 2) {
    for (int32_t i = 0; i < 2; ++i) {
      if (auto* s = dynamic_cast<TPdfString*>(id->GetItem(i))) s->EncodeHex();
    }
  }
  // Copied only now, when the trailer entries are complete: the dictionary of the stream also
  // serves as the trailer.
  stream->GetDictionary()->Assign(FTrailer.get());
  // Saved without the security settings, for the same reason that EncryptStream only encodes.
  TPdfSaveContext plain;
  plain.AssignWithoutSecurity(ASaveContext);
  AXRefStreamEntry.SaveToStream(AStream, plain);
  WriteStartXRef(AStream);
}

}  // namespace vl
