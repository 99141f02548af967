#pragma once
// What the document holds of the interactive folder: its action handler, its form handler, its
// signature fields and what a save does first and last. The interactive folder registers them at
// start-up; until then the stand-in form handler answers nothing, there is no action handler nor
// signature list and a save adds, repairs and signs nothing.
#include <functional>

#include "pdf/core/PDF.RegisteredObject.h"
#include "platform/KV_Strings.h"

namespace vl {

class TPdfDocument;
class TPdfSaveContext;
class TStream;
class TPdfActionHandler;     // pdf/interactive/PDF.ActionHandler.h
class TSignatureCollection;  // pdf/interactive/SignatureCollection.h

// The questions the document core and the export devices ask of a document's form.
class TPdfCustomFormHandler {
 public:
  virtual ~TPdfCustomFormHandler() = default;
  // The font family of a form font resource of the default resources; empty when unknown.
  virtual UnicodeString GetFontnameFromResourceName(const UnicodeString& /*APsName*/) { return {}; }
  virtual bool GetNeedAppearances() { return false; }
  virtual bool GetHasXFAFormFields() { return false; }
};

struct TInteractiveFactories {
  std::function<TRegisteredPtr<TPdfActionHandler>(TPdfDocument* ADocument)> ActionHandler;
  std::function<std::unique_ptr<TPdfCustomFormHandler>(TPdfDocument* ADocument)> FormHandler;
  // The signature fields of the document, read when it can be read.
  std::function<TRegisteredPtr<TSignatureCollection>(TPdfDocument* ADocument)> Signatures;
  // Writes the signature fields added since the document was read.
  std::function<void(TSignatureCollection& ASignatures, TPdfDocument& ADocument)> WriteNewSignatures;
  // The document had signatures and new ones are to be written: saved in place, it is updated so
  // that the old ones stay valid.
  std::function<bool(const TSignatureCollection& ASignatures)> AddsToSignatures;
  // Signs, in the written file, the fields whose placeholders the save recorded in the context.
  std::function<void(TPdfSaveContext& AContext, TStream& AStream)> SignSavedSignatures;
  // Repairs what the syntax rules (with APdfA also PDF/A-1) allow to repair; true when all passed.
  std::function<bool(TPdfDocument& ADocument, bool APdfA)> FixBeforeSave;
};

inline TInteractiveFactories& InteractiveFactories() {
  static TInteractiveFactories factories;
  return factories;
}

}  // namespace vl
