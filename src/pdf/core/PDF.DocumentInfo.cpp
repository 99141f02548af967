#include "pdf/core/PDF.DocumentInfo.h"

#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "platform/ErrorCodes.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

bool TPdfDocumentInfo::DoProgress() {
  bool cancel = false;
  if (OnCancel) OnCancel(this, cancel);
  return !cancel;
}

void TPdfDocumentInfo::Execute(const UnicodeString& AFileName) {
  FLastError.clear();
  if (!DoProgress()) return;
  FEmbeddedFiles.clear();
  try {
    TPdfDocument document;
    document.GetPdfObjectManager()->SetOnRepair([this](TObject*, bool) {
      FLastError = TextToTranslate(u"Dokument ist beschädigt");
      if (OnRepair) OnRepair(this);
    });
    if (!document.OpenDocument(AFileName, true)) return;
    Collect(document);
  } catch (const std::exception& error) {
    FLastError = LocaliseExceptionMsg(&error);
  }
}

void TPdfDocumentInfo::Collect(TPdfDocument& ADocument) {
  TPdfObjectManager* manager = ADocument.GetPdfObjectManager();
  FPageCount = ADocument.GetIsLinearized() ? manager->GetLinearizedPageCount() : ADocument.GetPageCount();
  FIsEncrypted = ADocument.GetIsEncrypted();
  FIsRepaired = ADocument.GetIsRepaired();
  FIsLinearized = ADocument.GetIsLinearized();
  FIsTagged = ADocument.GetIsTagged();
  if (FIsRepaired) FLastError = TextToTranslate(u"Dokument ist beschädigt und wurde repariert");
  FVersion = *ADocument.GetVersion();
  if (TEmbeddedFilesTree* files = ADocument.GetCatalog()->GetNames()->GetEmbeddedFiles()) files->GetFiles(FEmbeddedFiles);
  // The objects go with the document.
  for (TEmbeddedFileEntry& file : FEmbeddedFiles) file.Obj = nullptr;
}

}  // namespace vl
