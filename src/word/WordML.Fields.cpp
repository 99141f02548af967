#include "WordML.Fields.h"

namespace vl {

namespace {

TWordMLRun* AddRunWith(TCustomOfficeMLList& AList, TWordMLDocumentData* AData) {
  TWordMLRun* run = AList.AddNew<TWordMLRun>();
  run->FInternalDocumentData = AData;
  return run;
}

}  // namespace

TWordMLRun* TWordMLHyperLink::AddRun() { return AddRunWith(*this, FInternalDocumentData); }

TWordMLRun* TWordMLComplexTextFieldContent::AddRun() { return AddRunWith(*this, FInternalDocumentData); }

void TWordMLComplexTextField::SetInternalDocumentData(TWordMLDocumentData* AData) {
  FInternalDocumentData = AData;
  FFieldContent.FInternalDocumentData = AData;
}

}  // namespace vl
