#pragma once
// Turns the action dictionaries and destinations of a document into action objects, executes
// actions and writes action objects back into dictionaries. Parsed objects belong to the caller.
#include <functional>
#include <memory>
#include <vector>

#include "pdf/interactive/PDF.Actions.h"

namespace vl {

class TPdfArray;
class TPdfBaseObject;
class TPdfDictionary;
class TPdfDocument;
class TPdfStream;

class TPdfActionHandler : public TObject {
 public:
  using TActionEvent = std::function<void(TObject* Sender, TPdfCustomAction* Action, bool& Handled)>;

  // Without a document no name, page or layer is found.
  explicit TPdfActionHandler(TPdfDocument* ADocument = nullptr) : FDocument(ADocument) {}

  // None for no dictionary, no /S or an unknown kind.
  std::unique_ptr<TPdfCustomAction> ParseActionObject(TPdfBaseObject* AActionObj);
  void Execute(TPdfBaseObject* AActionObj);
  void Execute(TPdfCustomAction* AAction);
  void ExecuteDestination(TPdfBaseObject* AObj);
  void ExecuteWidgetFieldKeyStroke(TPdfBaseObject* AActionObj, const UnicodeString& /*AValue*/) { Execute(AActionObj); }
  void ExecuteWidgetFieldValidate(TPdfBaseObject* AActionObj, const UnicodeString& /*AValue*/) { Execute(AActionObj); }
  void ExecuteWidgetFieldFormat(TPdfBaseObject* AActionObj, const UnicodeString& /*AValue*/) { Execute(AActionObj); }
  void ExecuteWidgetFieldCalculate(TPdfBaseObject* AActionObj, const UnicodeString& /*AValue*/) { Execute(AActionObj); }

  // Leaves the destination as it was when the object gives nothing.
  void ParseDestination(TPdfDestination& ADestination, TPdfBaseObject* ADestinationObj);
  void ParseTarget(TPdfGotoEmbeddedTarget& ATarget, TPdfBaseObject* ATargetObj);
  void ParseSoundAction(TPdfSoundAction& AAction, TPdfStream* ASoundStream);
  void ParseSoundAction(TPdfSoundAction& AAction, TPdfDictionary* AActionDict);
  void ParseHideAction(TPdfHideAnnotAction& AAction, TPdfDictionary* AActionDict);

  void SaveActionDictionary(TPdfCustomAction* AAction, TPdfDictionary* AActionDict);
  // None for an internal destination whose page is not in the document.
  std::unique_ptr<TPdfArray> CreateDestinationObj(const TPdfDestination& ADestination, bool AIsExternalDestination);

  void BeginOpenAction() { FInOpenAction = true; }
  void EndOpenAction() { FInOpenAction = false; }
  bool GetInOpenAction() const { return FInOpenAction; }
  TPdfDocument* GetDocument() const { return FDocument; }
  void SetOnAction(TActionEvent AEvent) { FOnAction = std::move(AEvent); }

 private:
  struct TChain;
  std::unique_ptr<TPdfCustomAction> ParseAction(TPdfBaseObject* AActionObj, TChain& AChain);
  void ReadKind(TPdfCustomAction& AAction, TPdfDictionary& ADictionary);
  void ReadSetOCGState(TPdfSetOCGAction& AAction, TPdfDictionary& ADictionary);
  void ReadRendition(TPdfRenditionAction& AAction, TPdfDictionary& ADictionary);
  void ParseDestinationObject(TPdfDestination& ADestination, TPdfBaseObject* AObject,
                              std::vector<UnicodeString>& AFollowed);
  TPdfBaseObject* LookupDestinationName(const UnicodeString& AName, const RawByteString& AKey);
  void ExecuteChain(TPdfCustomAction* AAction, int32_t ADepth);

  TPdfDocument* FDocument;
  bool FInOpenAction = false;
  TActionEvent FOnAction;
};

}  // namespace vl
