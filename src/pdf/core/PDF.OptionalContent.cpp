/*
 * Decides whether content tied to an optional-content dictionary is shown, using the configuration
 * under "D". A group is judged by the OFF and ON lists there; a membership dictionary collects the
 * states of its groups and combines them by its policy. An object that is neither of the two
 * counts as visible.
 */
#include "pdf/core/PDF.OptionalContentInterface.h"
#include <algorithm>
#include <vector>


namespace vl {

namespace {

// The array lists the group, by reference or as the same object.
bool OcArrayLists(TPdfArray* AArray, TPdfBaseObject* AGroup) {
  if (!AArray) return false;
  for (int32_t i = 0; i < AArray->GetCount(); ++i) {
    TPdfBaseObject* item = AArray->GetItem(i);
    // A numbered group is matched by object and generation number without resolving the reference;
    // other entries must resolve to the very same object.
    if (auto* reference = dynamic_cast<TPdfReference*>(item); reference && AGroup->GetObjectID() > 0) {
      if (reference->GetObjectID() == AGroup->GetObjectID() && reference->GetGenerationID() == AGroup->GetGenerationID())
        return true;
    } else if (Resolved(item) == AGroup) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool TPdfOptionalContent::IsOptionalContentVisible(TPdfBaseObject* AObject) {
  auto* dictionary = dynamic_cast<TPdfDictionary*>(Resolved(AObject));
  if (!dictionary) return true;
  UnicodeString type;
  if (!dictionary->LookupName(u"Type", type)) return true;
  TPdfDictionary* config = LookupDictionary(u"D");
  auto groupOn = [config](TPdfBaseObject* AGroup) {
    if (!config || !AGroup) return true;
    // OFF is tested first, so a group in both lists is hidden.
    if (OcArrayLists(config->LookupArray(u"OFF"), AGroup)) return false;
    UnicodeString base;
    return !(config->LookupName(u"BaseState", base) && base == u"OFF") || OcArrayLists(config->LookupArray(u"ON"), AGroup);
  };
  if (type == u"OCG") return groupOn(dictionary);
  if (type != u"OCMD") return true;
  std::vector<bool> states;
  TPdfBaseObject* groups = dictionary->LookupAndResolve(u"OCGs");
  if (auto* array = dynamic_cast<TPdfArray*>(groups)) {
    for (int32_t i = 0; i < array->GetCount(); ++i)
      if (auto* group = dynamic_cast<TPdfDictionary*>(array->GetResolvedItem(i))) states.push_back(groupOn(group));
  } else if (auto* group = dynamic_cast<TPdfDictionary*>(groups)) {
    states.push_back(groupOn(group));
  }
  // Without this return the default policy would test 0 > 0 and hide content that names no
  // readable group.
  if (states.empty()) return true;
  const UnicodeString policy = dictionary->LookupNameDef(u"P", u"AnyOn");
  const auto on = static_cast<size_t>(std::count(states.begin(), states.end(), true));
  if (policy == u"AllOn") return on == states.size();
  if (policy == u"AnyOff") return on < states.size();
  if (policy == u"AllOff") return on == 0;
  // AnyOn, and also the result for an unknown policy name.
  return on > 0;
}

}  // namespace vl
