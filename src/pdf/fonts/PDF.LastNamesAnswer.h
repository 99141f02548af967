#pragma once
// One value per code, remembered for the last 256 glyph names asked: a document that gives every page
// its own copy of a font asks the same again and again.
#include <array>
#include <cstdint>
#include <mutex>

#include "platform/ArrayTypes.h"

namespace vl {

using TCodeAnswers = std::array<int32_t, 256>;

class TLastNamesAnswer {
 public:
  // AOwner tells apart answers that depend on more than the names, and must outlive the answer.
  template <typename TCompute>
  TCodeAnswers Get(const void* AOwner, const TStringArray& ANames, const TCompute& ACompute) {
    const std::lock_guard<std::mutex> lock(FGuard);
    if (!FKnown || FOwner != AOwner || !SameNames(ANames)) {
      FKnown = false;
      FAnswers = ACompute();
      FNames.Assign(ANames);
      FOwner = AOwner;
      FKnown = true;
    }
    return FAnswers;
  }

 private:
  bool SameNames(const TStringArray& ANames) const {
    for (int32_t code = 0; code < 256; ++code)
      if (FNames.GetItem(code) != ANames.GetItem(code)) return false;
    return true;
  }

  std::mutex FGuard;
  bool FKnown = false;
  const void* FOwner = nullptr;
  TStringArray FNames{256};
  TCodeAnswers FAnswers{};
};

}  // namespace vl
