#pragma once
// Turns the decoded bytes of a content stream into its command list and writes a list back.
#include <memory>

#include "platform/KV_Classes.h"
#include "render/PS.CommandList.h"

namespace vl {

class TPdfObjectManager;
class IFontManager;
class IPdfProgress;

class TPostScriptParser {
 public:
  TPostScriptParser(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPostScriptParser();
  TPostScriptParser(const TPostScriptParser&) = delete;
  TPostScriptParser& operator=(const TPostScriptParser&) = delete;

  // Frees the commands and clears HasError.
  void Clear();
  // Parses the whole stream from its first byte. An error of a command's operands ends the parse
  // and keeps the commands before it; an abort through the progress channel leaves an empty list.
  void LoadFromStream(TMemoryStream& AStream);
  void LoadFromFile(const UnicodeString& AFileName);
  // Every command and a line end: CR LF with DebugOutput, else LF.
  void SaveToStream(TStream& AStream) const;
  void SaveToFile(const UnicodeString& AFileName) const;

  TPSObjectList& GetObjectList() { return FObjectList; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> Value) { FProgress = std::move(Value); }
  bool GetDebugOutput() const { return FDebugOutput; }
  void SetDebugOutput(bool Value) { FDebugOutput = Value; }

 private:
  friend class TContentTokenizer;

  TPSObjectList FObjectList;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  std::shared_ptr<IPdfProgress> FProgress;
  bool FDebugOutput = false;
};

}  // namespace vl
