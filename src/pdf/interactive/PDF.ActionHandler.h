#pragma once
// What annotation collection asks of the document's actions and forms. The document does not read
// actions or form resources yet, so every answer of this base is none; a subclass answers for real.
#include <memory>

#include "pdf/interactive/PDF.Actions.h"
#include "platform/KV_Strings.h"

namespace vl {

class TPdfBaseObject;
class TPdfDictionary;

class TPdfActionHandler {
 public:
  virtual ~TPdfActionHandler() = default;
  // Nil for no dictionary, no /S or an unknown kind.
  virtual std::unique_ptr<TPdfCustomAction> ParseActionObject(TPdfBaseObject* /*AActionObject*/) { return nullptr; }
  // Leaves the destination unchanged when nothing resolves.
  virtual void ParseDestination(TPdfDestination& /*ADestination*/, TPdfBaseObject* /*AObject*/) {}
  virtual void ParseSoundAction(TPdfSoundAction& /*AAction*/, TPdfDictionary* /*ADictionary*/) {}
  // 0 for a text that names no action.
  virtual int32_t StrToNamedActionType(const UnicodeString& /*AText*/) { return 0; }
  // The font family of a form font resource; empty when unknown.
  virtual UnicodeString GetFontnameFromResourceName(const UnicodeString& /*APsName*/) { return {}; }
};

}  // namespace vl
