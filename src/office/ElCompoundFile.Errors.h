#pragma once
// The failures of compound files and of the record trees read from them.
#include "ErrorCodes.h"

namespace vl {

class EElCompoundFileError : public EKVException {
 public:
  explicit EElCompoundFileError(const UnicodeString& AMessage)
      : EKVException(TKVErrorClass::fu_unknown, AMessage, TKVError::ceInvalidFormat) {}
};
class EElCompoundFileReadError : public EElCompoundFileError {
 public:
  using EElCompoundFileError::EElCompoundFileError;
};
class EElCompoundFileWriteError : public EElCompoundFileError {
 public:
  using EElCompoundFileError::EElCompoundFileError;
};
class EElCompoundFileStructureError : public EElCompoundFileError {
 public:
  using EElCompoundFileError::EElCompoundFileError;
};

}  // namespace vl
