#include "PDF.ObjectManager.h"

#include "PDF.ObjectManagerImpl.h"
#include "PDF.Objects.h"

namespace vl {

TPdfBaseObject* TPdfObjectManager::GetResolvedObjectByID(int32_t ObjectID, uint16_t GenerationID) {
  TPdfBaseObject* object = GetObjectByID(ObjectID, GenerationID);
  return object ? object->GetAsObject() : nullptr;
}

std::unique_ptr<TPdfObjectManager> CreatePdfObjectManager() { return std::make_unique<TPdfObjectManagerImpl>(); }

}  // namespace vl
