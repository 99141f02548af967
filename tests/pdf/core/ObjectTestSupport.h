#pragma once
// Helpers of the object model tests: PDF output as bytes, text as UTF-8.
#include <string>

#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.SaveContext.h"
#include "platform/KV_Classes.h"

namespace vl::test {

inline std::string Saved(TPdfBaseObject& object, TPdfSaveContext& context) {
  TMemoryStream stream;
  object.SaveToStream(stream, context);
  return stream.Data();
}

inline std::string Saved(TPdfBaseObject& object, int minor_version = 7) {
  TPdfSaveContext context;
  context.MinorPdfVersion = minor_version;
  return Saved(object, context);
}

inline std::string Utf8(const UnicodeString& text) { return StringToUTF8(text); }

}  // namespace vl::test
