#pragma once
// The action, destination and sound-action objects that annotation items own. They are only held
// and freed until the actions of the document are read.
#include <cstdint>

#include "platform/KV_Strings.h"

namespace vl {

class TPdfCustomAction {
 public:
  virtual ~TPdfCustomAction() = default;
};

enum class TDestinationType : uint8_t { dtNone, dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };

class TPdfDestination {
 public:
  virtual ~TPdfDestination() = default;
  void Assign(const TPdfDestination& Source) { *this = Source; }

  int32_t PageNo = -1;  // 1-based once resolved
  TDestinationType Location = TDestinationType::dtNone;
  double Left = 0, Top = 0, Right = 0, Bottom = 0, ZoomFactor = 0;
};

class TPdfSoundAction : public TPdfCustomAction {};

class TPdfGotoAction : public TPdfCustomAction {
 public:
  TPdfDestination FDestination;
};

class TPdfNamedAction : public TPdfCustomAction {
 public:
  int32_t FNamedAction = 0;
};

class TPdfURIAction : public TPdfCustomAction {
 public:
  UnicodeString FURI;
};

}  // namespace vl
