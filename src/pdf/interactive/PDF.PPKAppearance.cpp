#include "pdf/interactive/PDF.PPKAppearance.h"

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/PdfProgress.h"

namespace vl {

TPdfAppearance::TPdfAppearance() : FProgress(std::make_shared<TPdfProgressObject>()) {}

TPdfAppearance::~TPdfAppearance() = default;

void TPdfAppearance::Initialize(TPdfDictionary* ADictionary) {
  if (!ADictionary) return;
  TPdfBaseObject* normal = ADictionary->LookupAndResolve(u"N");
  if (auto* stream = dynamic_cast<TPdfStream*>(normal)) {
    FAppearanceStream = stream;
  } else if (TPdfDictionary* states = AsDictionary(normal)) {
    UnicodeString state;
    TPdfStream* chosen = nullptr;
    if (ADictionary->LookupName(u"AS", state) && states->LookupStream(state, chosen)) FAppearanceStream = chosen;
  }
}

}  // namespace vl
