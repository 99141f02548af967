/*
 * Keeps a content stream's decoded bytes and its parsed command list in step. FParseFlag tells
 * whether the list is valid: while it is set, the list is written over the decoded bytes before
 * they are read as text or encoded. Clearing the flag makes the next request for the list parse
 * again. A factory registered during static initialisation lets the document core create these
 * streams.
 */
#include "render/PDF.ContentStream.h"

#include "platform/PdfProgress.h"

namespace vl {

namespace {

// The pages of the document core create their content streams through this factory.
const bool ContentStreamClassRegistered = [] {
  RegisterContentStreamFactory([](TPdfObjectManager* AObjectManager, std::shared_ptr<IFontManager> AFontManager) {
    return std::make_unique<TPdfObjContentStream>(AObjectManager, std::move(AFontManager));
  });
  return true;
}();

}  // namespace

TPdfObjContentStream::TPdfObjContentStream(TPdfObjectManager* APdfObjectManager,
                                           std::shared_ptr<IFontManager> APdfFontManager)
    : FPostScriptParser(std::make_unique<TPostScriptParser>(APdfObjectManager, APdfFontManager)),
      FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(std::move(APdfFontManager)) {
  SetProgress(std::make_shared<TPdfProgressObject>());
}

TPdfObjContentStream::~TPdfObjContentStream() = default;

void TPdfObjContentStream::SetProgress(std::shared_ptr<IPdfProgress> AProgress) {
  // The parser gets its copy before the pointer is moved into the field; the other order would
  // hand it an empty one.
  FPostScriptParser->SetProgress(AProgress);
  FProgress = std::move(AProgress);
}

// The list belongs to the parser. Changes made to it reach the encoded stream only through
// ApplyPostScript.
TPSObjectList* TPdfObjContentStream::GetPostScriptList() {
  CheckPsInit();
  return &FPostScriptParser->GetObjectList();
}

void TPdfObjContentStream::CheckPsInit() {
  if (FParseFlag) return;
  TMemoryStream* decoded = nullptr;
  try {
    decoded = GetDecodedStream();
  } catch (const std::exception&) {
    // The stream keeps what it could decode and the reason in LastError.
    decoded = GetDecodedStream();
  }
  decoded->SetPosition(0);
  FPostScriptParser->LoadFromStream(*decoded);
  if (!GetLastError().empty() && FProgress) FProgress->RaiseErrorEvent(GetLastError());
  // After an abort the list may hold only part of the commands, so it is emptied and the flag
  // stays false; the caller gets an empty list and the next request tries again.
  FParseFlag = !(FProgress && FProgress->GetAborted());
  if (!FParseFlag) FPostScriptParser->GetObjectList().ClearList();
}

// Changes to the list that were not applied are lost.
void TPdfObjContentStream::ForceReloadContent() {
  if (!FParseFlag) return;
  FPostScriptParser->GetObjectList().ClearList();
  FParseFlag = false;
}

void TPdfObjContentStream::ClearContent() {
  FPostScriptParser->GetObjectList().ClearList();
  GetDecodedStream()->Clear();
  FParseFlag = false;
}

void TPdfObjContentStream::WriteListToDecodedStream() {
  TMemoryStream* decoded = GetDecodedStream();
  decoded->Clear();
  FPostScriptParser->SaveToStream(*decoded);
  decoded->SetPosition(0);
  SetDecoded(true);
}

void TPdfObjContentStream::ApplyPostScript() {
  // Without a parsed list there is nothing to write, and writing the empty list would wipe out the
  // content.
  if (!FParseFlag) return;
  WriteListToDecodedStream();
  // Encoding has to follow the write, since that is what puts the list's commands into the decoded
  // bytes.
  EncodeStream();
  SetModified(true);
  FParseFlag = false;
}

bool TPdfObjContentStream::HasMarkedContentSequence(const UnicodeString& ATagName, const UnicodeString& AType,
                                                    const UnicodeString& ASubType) {
  return GetPostScriptList()->HasMarkedContentSequence(WideToBytes(ATagName), AType, ASubType);
}

std::vector<UnicodeString> TPdfObjContentStream::GetCommandTexts() {
  const TPSObjectList& list = *GetPostScriptList();
  std::vector<UnicodeString> texts;
  texts.reserve(static_cast<size_t>(list.GetCount()));
  for (int32_t i = 0; i < list.GetCount(); ++i) texts.push_back(BytesToWide(list.GetItem(i)->GetAsString()));
  return texts;
}

std::unique_ptr<TPdfBaseObject> TPdfObjContentStream::DoGetClassInstance() {
  auto copy = std::make_unique<TPdfObjContentStream>(FPdfObjectManager, FPdfFontManager);
  copy->SetProgress(FProgress);
  return copy;
}

void TPdfObjContentStream::DoAssign(TPdfBaseObject* source) {
  TPdfStream::DoAssign(source);
  FPostScriptParser->Clear();
  FParseFlag = false;
}

UnicodeString TPdfObjContentStream::DoGetAsString() {
  if (FParseFlag) WriteListToDecodedStream();
  return TPdfStream::DoGetAsString();
}

}  // namespace vl
