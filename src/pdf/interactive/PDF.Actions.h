#pragma once
// The action, destination and sound-action objects that annotation items own. They are only held
// and freed until the actions of the document are read.

namespace vl {

class TPdfCustomAction {
 public:
  virtual ~TPdfCustomAction() = default;
};

class TPdfDestination {
 public:
  virtual ~TPdfDestination() = default;
};

class TPdfSoundAction : public TPdfCustomAction {};

}  // namespace vl
