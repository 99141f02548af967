#pragma once
// The appearance of a signature field: the normal appearance stream found in an /AP dictionary.
#include <memory>

#include "platform/KV_Object.h"

namespace vl {

class IPdfProgress;
class TPdfDictionary;
class TPdfStream;

class TPdfAppearance : public TObject {
 public:
  TPdfAppearance();
  ~TPdfAppearance() override;
  // /N of the /AP dictionary: a stream, or the stream of a state dictionary under /AS.
  void Initialize(TPdfDictionary* ADictionary);
  TPdfStream* GetAppearanceStream() const { return FAppearanceStream; }
  bool GetIsEmpty() const { return FIsEmpty; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> AValue) { FProgress = std::move(AValue); }

 private:
  TPdfStream* FAppearanceStream = nullptr;  // not owned
  bool FIsEmpty = true;
  std::shared_ptr<IPdfProgress> FProgress;
};

}  // namespace vl
