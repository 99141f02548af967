/*
 * Guards the load and store steps of a preferences page with FInitialized.
 */
#include "PrefBaseFrame.h"

namespace vl {

TFramePrefBase::TFramePrefBase(TVellicorConfiguration& AConfig, TPrefOption APrefOption, QWidget* AParent)
    : QWidget(AParent), FConfig(AConfig), FPrefOption(APrefOption) {}

void TFramePrefBase::SetPrefData() {
  if (FInitialized) return;
  DoSetPrefData();
  // Set after loading, so control signals raised by DoSetPrefData are not reported as changes.
  FInitialized = true;
}

void TFramePrefBase::GetPrefData() {
  if (FInitialized) DoGetPrefData();
}

void TFramePrefBase::BaseSomethingChanged() {
  if (FInitialized && FOnChanged) FOnChanged();
}

}  // namespace vl
