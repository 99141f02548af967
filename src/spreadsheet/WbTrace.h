/*
 * Describes a problem as an object and passes it to at most one listener for the whole process.
 * Each class derived from TDudiDurErrorInfo fixes its own Kind, so a listener can switch on Kind
 * and cast to the matching class for the extra fields. The object goes to TDudiDurTrace::Write,
 * which lends it to the listener by reference and then destroys it. A listener that needs the data
 * later must copy it.
 */
#pragma once
// The process-wide trace of problems the model repairs or ignores instead of raising.
#include <cstdint>
#include <functional>
#include <memory>

#include "KV_Strings.h"

namespace vl::xls {

// Kinds of traced problems, in blocks of 256 by area.
enum class DudiDurError : int32_t {
  fceXlsTooManyPageBreaks = 256,
  fceXlsxInvalidName = 258,
  fceXlsxMissingPart = 259,
  // 513 is 2 * 256 + 1, entry 1 of block 2; likewise 1537 below is 6 * 256 + 1. A new kind takes a
  // free number inside the block of its area.
  fceRenderCorruptImage = 513,
  fcePdfFontNotFound = 768,
  fceHtmlSaveSharingViolation = 1024,
  fceRecoveryInvalidName = 1536,
  fceRecoveryInvalidFormulaTokens = 1537,
  fceRecoveryInvalidFormat = 1538,
};

class TDudiDurErrorInfo {
 public:
  TDudiDurErrorInfo(DudiDurError kind, UnicodeString message) : Kind(kind), Message(std::move(message)) {}
  // Virtual because Write destroys the derived objects through a pointer to this base.
  virtual ~TDudiDurErrorInfo() = default;
  DudiDurError Kind;
  UnicodeString Message;
};

class TXlsTooManyPageBreaksError : public TDudiDurErrorInfo {
 public:
  TXlsTooManyPageBreaksError(UnicodeString message, UnicodeString file_name)
      : TDudiDurErrorInfo(DudiDurError::fceXlsTooManyPageBreaks, std::move(message)), FileName(std::move(file_name)) {}
  UnicodeString FileName;
};

class TXlsxInvalidNameError : public TDudiDurErrorInfo {
 public:
  TXlsxInvalidNameError(UnicodeString message, UnicodeString text1, UnicodeString text2, UnicodeString text3)
      : TDudiDurErrorInfo(DudiDurError::fceXlsxInvalidName, std::move(message)),
        Text1(std::move(text1)), Text2(std::move(text2)), Text3(std::move(text3)) {}
  // Carried as the caller gave them; they are neither checked nor worked into Message.
  UnicodeString Text1, Text2, Text3;
};

class TXlsxMissingPartError : public TDudiDurErrorInfo {
 public:
  TXlsxMissingPartError(UnicodeString message, UnicodeString text1, UnicodeString text2)
      : TDudiDurErrorInfo(DudiDurError::fceXlsxMissingPart, std::move(message)),
        Text1(std::move(text1)), Text2(std::move(text2)) {}
  UnicodeString Text1, Text2;
};

// Adds no data: the kind and the message say all there is.
class TRenderCorruptImageError : public TDudiDurErrorInfo {
 public:
  explicit TRenderCorruptImageError(UnicodeString message)
      : TDudiDurErrorInfo(DudiDurError::fceRenderCorruptImage, std::move(message)) {}
};

class TPdfFontNotFoundError : public TDudiDurErrorInfo {
 public:
  TPdfFontNotFoundError(UnicodeString message, UnicodeString text1, UnicodeString text2)
      : TDudiDurErrorInfo(DudiDurError::fcePdfFontNotFound, std::move(message)),
        Text1(std::move(text1)), Text2(std::move(text2)) {}
  UnicodeString Text1, Text2;
};

class THtmlSaveSharingViolationError : public TDudiDurErrorInfo {
 public:
  THtmlSaveSharingViolationError(UnicodeString message, UnicodeString file_name)
      : TDudiDurErrorInfo(DudiDurError::fceHtmlSaveSharingViolation, std::move(message)),
        FileName(std::move(file_name)) {}
  UnicodeString FileName;
};

class TRecoveryInvalidNameError : public TDudiDurErrorInfo {
 public:
  TRecoveryInvalidNameError(UnicodeString message, UnicodeString text1, UnicodeString text2, int32_t number)
      : TDudiDurErrorInfo(DudiDurError::fceRecoveryInvalidName, std::move(message)),
        Text1(std::move(text1)), Text2(std::move(text2)), Number(number) {}
  UnicodeString Text1, Text2;
  int32_t Number;
};

class TRecoveryInvalidFormulaTokens : public TDudiDurErrorInfo {
 public:
  TRecoveryInvalidFormulaTokens(UnicodeString message, UnicodeString text1)
      : TDudiDurErrorInfo(DudiDurError::fceRecoveryInvalidFormulaTokens, std::move(message)), Text1(std::move(text1)) {}
  UnicodeString Text1;
};

class TRecoveryInvalidFormat : public TDudiDurErrorInfo {
 public:
  TRecoveryInvalidFormat(UnicodeString message, UnicodeString format, UnicodeString detail)
      : TDudiDurErrorInfo(DudiDurError::fceRecoveryInvalidFormat, std::move(message)),
        Format(std::move(format)), Detail(std::move(detail)) {}
  UnicodeString Format;  // the offending number-format text
  UnicodeString Detail;
};

// Receives each traced problem; it must not keep the object.
using DudiDurErrorEventHandler = std::function<void(const TDudiDurErrorInfo&)>;

// All members are static and share one switch and one listener, so a change affects every thread
// and every workbook in the process.
class TDudiDurTrace {
 public:
  // Hands the object to the listener when tracing is on and one is installed, and frees it in every
  // case; a listener's exception passes on to the caller.
  static void Write(std::unique_ptr<TDudiDurErrorInfo> info);
  // True only when tracing is on and a listener is installed, so a caller can avoid building an
  // object that nobody would receive. The answer may be outdated by the time of Write, which
  // checks again.
  static bool Get_HasListeners();
  static bool Get_Enabled();
  // Switching off leaves the listener installed, so switching on again resumes delivery to it.
  static void Set_Enabled(bool enabled);
  // An empty handler removes the listener.
  static void Set_Listener(DudiDurErrorEventHandler listener);
};

}  // namespace vl::xls
