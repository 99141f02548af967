#pragma once
// The update page of the preferences: the interval of the check at start, the last check, and a
// check now.
#include <memory>

#include "PrefBaseFrame.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vl {

class TUpdateCheckerThread;

class TFramePrefUpdate : public TFramePrefBase {
 public:
  explicit TFramePrefUpdate(TVellicorConfiguration& AConfig, QWidget* AParent = nullptr);
  ~TFramePrefUpdate() override;

  void ButtonUpdateCheckClick();
  // Whether a check started by the page still runs.
  bool GetChecking() const { return FChecker != nullptr; }

  QComboBox& GetInterval() { return *FInterval; }
  QLabel& GetLastUpdate() { return *FLastUpdate; }
  QPushButton& GetButtonUpdateCheck() { return *FButtonUpdateCheck; }

 protected:
  void DoSetPrefData() override;
  void DoGetPrefData() override;

 private:
  void UpdateCheckFinished(TUpdateCheckerThread& AChecker);
  void ShowLastCheck();

  QComboBox* FInterval;
  QLabel* FLastUpdate;
  QPushButton* FButtonUpdateCheck;
  std::unique_ptr<TUpdateCheckerThread> FChecker;
};

}  // namespace vl
