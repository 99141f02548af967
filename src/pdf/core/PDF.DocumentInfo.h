#pragma once
// A summary of a PDF file for the document list and properties: page count, version, encryption,
// repair, linearization, tagging, signatures and embedded files, gathered by opening it read-only.
#include <cstdint>
#include <functional>

#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.NameTree.h"
#include "platform/PdfTypes.h"

namespace vl {

class TPdfDocumentInfo {
 public:
  using TCancelEvent = std::function<void(TPdfDocumentInfo* Sender, bool& Cancel)>;
  using TNotifyEvent = std::function<void(TPdfDocumentInfo* Sender)>;

  const TPdfVersion& GetVersion() const { return FVersion; }
  int32_t GetPageCount() const { return FPageCount; }
  bool GetIsEncrypted() const { return FIsEncrypted; }
  bool GetIsRepaired() const { return FIsRepaired; }
  bool GetIsLinearized() const { return FIsLinearized; }
  bool GetIsTagged() const { return FIsTagged; }
  // No signature collection reads signatures yet, so this stays false.
  bool GetIsSigned() const { return FIsSigned; }
  TPdfConformanceLevel GetConformanceLevel() const { return FConformanceLevel; }
  const UnicodeString& GetFileName() const { return FFileName; }
  const TEmbeddedFileEntries& GetEmbeddedFiles() const { return FEmbeddedFiles; }
  const UnicodeString& GetLastError() const { return FLastError; }

  TNotifyEvent OnFinished;
  TCancelEvent OnCancel;
  TNotifyEvent OnRepair;

  // Never raises: what went wrong is left in the last error. The embedded files' objects live
  // only during the run, so only their names are kept.
  void Execute(const UnicodeString& AFileName);

 private:
  bool DoProgress();
  void Collect(TPdfDocument& ADocument);

  TPdfVersion FVersion;
  int32_t FPageCount = 0;
  bool FIsEncrypted = false;
  bool FIsRepaired = false;
  bool FIsLinearized = false;
  bool FIsTagged = false;
  bool FIsSigned = false;
  TPdfConformanceLevel FConformanceLevel = TPdfConformanceLevel::clNotSpecified;
  UnicodeString FFileName;
  TEmbeddedFileEntries FEmbeddedFiles;
  UnicodeString FLastError;
};

}  // namespace vl
