#pragma once
// The common base of objects passed as Sender to events.
namespace vl {

class TObject {
 public:
  virtual ~TObject() = default;
};

}  // namespace vl
