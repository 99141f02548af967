#pragma once
// A page's content stream together with its command list, parsed on the first request.
#include <memory>
#include <vector>

#include "pdf/core/PDF.ContentStreamInterface.h"
#include "render/PS.Parser.h"

namespace vl {

class TPdfObjContentStream : public TPdfCustomContentStream {
 public:
  TPdfObjContentStream(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfObjContentStream() override;

  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) override;
  bool GetIsParsed() const { return FParseFlag; }
  // The decoded bytes, decoded first when needed.
  TMemoryStream* GetAsStream() { return GetDecodedStream(); }
  // Parses on the first request. A decoding failure leaves what could be decoded, is reported
  // once through the progress channel and does not stop the parse.
  TPSObjectList* GetPostScriptList() override;
  // The next request parses again from the decoded bytes.
  void ForceReloadContent();
  // Empties the list and the decoded bytes.
  void ClearContent() override;
  // Writes the parsed list back as the stream's content and encodes it.
  void ApplyPostScript();

  bool HasMarkedContentSequence(const UnicodeString& ATagName, const UnicodeString& AType,
                                const UnicodeString& ASubType) override;
  std::vector<UnicodeString> GetCommandTexts() override;

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  // A copy starts unparsed and parses its own list.
  void DoAssign(TPdfBaseObject* source) override;
  UnicodeString DoGetAsString() override;

 private:
  void CheckPsInit();
  void WriteListToDecodedStream();

  std::unique_ptr<TPostScriptParser> FPostScriptParser;
  bool FParseFlag = false;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
};

}  // namespace vl
