#pragma once
// What the document holds of the interactive folder: its action handler and its form handler. The
// interactive folder registers their makers at start-up; until then the stand-in form handler
// answers nothing and there is no action handler.
#include <functional>

#include "pdf/core/PDF.RegisteredObject.h"
#include "platform/KV_Strings.h"

namespace vl {

class TPdfDocument;
class TPdfActionHandler;  // pdf/interactive/PDF.ActionHandler.h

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
};

inline TInteractiveFactories& InteractiveFactories() {
  static TInteractiveFactories factories;
  return factories;
}

}  // namespace vl
