#include "Office.Document.h"

#include <unordered_map>

#include "WordML.Document.h"
#include "platform/BufferedStream.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfUtils.h"

namespace vl {

namespace {

using TFilerRegistry =
    std::unordered_map<UnicodeString, TCustomWordFilerClass, TCaseInsensitiveComparer, TCaseInsensitiveComparer>;

TFilerRegistry& FilerRegistry() {
  static TFilerRegistry registry;
  return registry;
}

// The filer of each format, filled by the registrations.
std::unordered_map<TOfficeOutputFormat, TCustomWordFilerClass>& FilerByFormat() {
  static std::unordered_map<TOfficeOutputFormat, TCustomWordFilerClass> table;
  return table;
}

UnicodeString ExtensionOf(const UnicodeString& AFilename) {
  const size_t dot = AFilename.find_last_of(u'.');
  const size_t slash = AFilename.find_last_of(u'/');
  if (dot == UnicodeString::npos || (slash != UnicodeString::npos && dot < slash)) return {};
  return AFilename.substr(dot);
}

}  // namespace

void RegisterFileSystem(TCustomWordFilerClass AValue, const UnicodeString& AKey) {
  if (!FilerRegistry().emplace(AKey, AValue).second) throw EListError(u"Duplicates not allowed");
  const TOfficeOutputFormat format = TCustomOfficeDocument::GetOutputFormat(AKey);
  if (format != TOfficeOutputFormat::wofUnknown) FilerByFormat()[format] = AValue;
}

void UnregisterFileSystem(const UnicodeString& AKey) {
  const auto found = FilerRegistry().find(AKey);
  if (found == FilerRegistry().end()) return;
  FilerRegistry().erase(found);
  // Another extension of the same format keeps it served.
  const TOfficeOutputFormat format = TCustomOfficeDocument::GetOutputFormat(AKey);
  FilerByFormat().erase(format);
  for (const auto& [key, filer] : FilerRegistry())
    if (TCustomOfficeDocument::GetOutputFormat(key) == format) FilerByFormat()[format] = filer;
}

std::unique_ptr<TCustomWordFiler> CreateWordFiler(TOfficeOutputFormat AFormat) {
  const auto found = FilerByFormat().find(AFormat);
  return found == FilerByFormat().end() ? nullptr : found->second();
}

// Filers.

void TCustomOfficeFiler::WriteMLChildItems(TCustomOfficeML& AItem, TStream& AStream) {
  auto* list = As<TCustomOfficeMLList>(&AItem);
  if (!list) return;
  for (int32_t i = 0; i < list->GetCount(); ++i) WriteMLItem(*list->GetList(i), AStream);
}

void TCustomOfficeFiler::WriteMLChildItemsProgress(TCustomOfficeML& AItem, TStream& AStream) {
  auto* list = As<TCustomOfficeMLList>(&AItem);
  if (!list) return;
  ProgressBegin(list->GetCount());
  try {
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      ProgressStep();
      WriteMLItem(*list->GetList(i), AStream);
    }
  } catch (...) {
    ProgressEnd();
    throw;
  }
  ProgressEnd();
}

void TCustomOfficeFiler::ProgressBegin(int32_t ACount) {
  if (FOnProgressBegin) FOnProgressBegin(this, ACount);
}

void TCustomOfficeFiler::ProgressStep() {
  if (FOnProgressStep) FOnProgressStep(this);
}

void TCustomOfficeFiler::ProgressEnd() {
  if (FOnProgressEnd) FOnProgressEnd(this);
}

void TCustomWordFiler::LoadDocument(TWordMLDocument& ADocument, const UnicodeString& AFilename) {
  FDocument = &ADocument;
  DoLoadDocument(ADocument, AFilename);
}

void TCustomWordFiler::DoStatus(const UnicodeString& AText) {
  if (FOnStatus) FOnStatus(this, AText);
}

// Office document.

TCustomOfficeDocument::~TCustomOfficeDocument() = default;

void TCustomOfficeDocument::NewDocument() {
  FFilename.clear();
  DoInitNewDocument();
}

void TCustomOfficeDocument::Open(const UnicodeString& AFilename) {
  Close();
  DoLoadDocument(AFilename, GetOutputFormat(AFilename));
}

void TCustomOfficeDocument::Close() {
  DoClear();
  FFilename.clear();
}

void TCustomOfficeDocument::Save() { SaveToFileReplacing(FFilename, GetOutputFormat(FFilename)); }

void TCustomOfficeDocument::SaveAs(const UnicodeString& AFilename) {
  const TOfficeOutputFormat format = GetOutputFormat(AFilename);
  if (format == TOfficeOutputFormat::wofUnknown) return;
  SaveToFileReplacing(AFilename, format);
  FFilename = AFilename;
}

TOfficeOutputFormat TCustomOfficeDocument::GetOutputFormat(const UnicodeString& AFilename) {
  const UnicodeString extension = LowerCase(ExtensionOf(AFilename));
  if (extension == u".xml") return TOfficeOutputFormat::wofXml;
  if (extension == u".doc" || extension == u".rtf") return TOfficeOutputFormat::wofRtf;
  if (extension == u".docx") return TOfficeOutputFormat::woDocX;
  return TOfficeOutputFormat::wofUnknown;
}

void TCustomOfficeDocument::DoLoadDocument(const UnicodeString&, TOfficeOutputFormat) {
  throw Exception(Format(u"Load document not implemented for %s", {ClassName()}));
}

void TCustomOfficeDocument::DoSaveToStream(TStream&, TOfficeOutputFormat) {
  throw Exception(Format(u"save document not implemented for %s", {ClassName()}));
}

void TCustomOfficeDocument::SaveToFileReplacing(const UnicodeString& AFilename, TOfficeOutputFormat AFormat) {
  TReplacingFile output(AFilename);
  DoSaveToStream(output.Stream(), AFormat);
  output.Complete();
}

// Word document.

TWordDocument::TWordDocument() : FDocument(std::make_unique<TWordMLDocument>()) {}

TWordDocument::~TWordDocument() = default;

TWordMLSection* TWordDocument::AddPage() { return FDocument->FBody->AddSection(); }

void TWordDocument::ComputeZOrderMap() { FDocument->ComputeZOrderMap(); }

void TWordDocument::PrepareGroupedShapes() { FDocument->PrepareGroupedShapes(); }

void TWordDocument::DoInitNewDocument() {
  TCustomOfficeDocument::DoInitNewDocument();
  FDocument->Initialize();
}

void TWordDocument::DoLoadDocument(const UnicodeString& AFilename, TOfficeOutputFormat AFormat) {
  const std::unique_ptr<TCustomWordFiler> filer = CreateWordFiler(AFormat);
  if (!filer) return;
  filer->FOnStatus = FOnStatus;
  filer->LoadDocument(*FDocument, AFilename);
}

void TWordDocument::DoSaveToStream(TStream& AStream, TOfficeOutputFormat AFormat) {
  const std::unique_ptr<TCustomWordFiler> filer = CreateWordFiler(AFormat);
  ComputeZOrderMap();
  PrepareGroupedShapes();
  if (!filer) return;
  filer->FOnStatus = FOnStatus;
  filer->FOnProgressBegin = FOnProgressBegin;
  filer->FOnProgressStep = FOnProgressStep;
  filer->FOnProgressEnd = FOnProgressEnd;
  TBufferedStream buffered(&AStream, false);
  filer->WriteMLItem(*FDocument, buffered);
  // Flushed here, so that a failed write-back is reported.
  buffered.Flush();
}

}  // namespace vl
