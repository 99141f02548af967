#pragma once
// A page of the preferences window: it reads the settings when first shown and writes back only
// then.
#include <QWidget>
#include <functional>

#include "shell/Vellicor.Config.h"

namespace vl {

enum class TPrefOption : uint8_t { poNone, poExport, poFont, poUpdate };

class TFramePrefBase : public QWidget {
 public:
  TFramePrefBase(TVellicorConfiguration& AConfig, TPrefOption APrefOption, QWidget* AParent = nullptr);

  // Settings into the controls, once until the next Reset.
  void SetPrefData();
  // Controls into the settings, only when the page was filled.
  void GetPrefData();
  void Reset() { FInitialized = false; }
  bool GetInitialized() const { return FInitialized; }
  TPrefOption GetPrefOption() const { return FPrefOption; }

  std::function<void()> FOnChanged;

 protected:
  virtual void DoSetPrefData() = 0;
  virtual void DoGetPrefData() = 0;
  void BaseSomethingChanged();

  TVellicorConfiguration& FConfig;

 private:
  TPrefOption FPrefOption;
  bool FInitialized = false;
};

}  // namespace vl
