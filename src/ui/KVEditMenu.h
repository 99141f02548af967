#pragma once
// The edit context menu of the edit controls: cut, copy, paste, delete and select all, as far as the
// edit allows them.
#include <QMenu>

class QLineEdit;

namespace vl {

class TKVEditMenu : public QMenu {
 public:
  // Owned by the edit, which shows it on a right click.
  explicit TKVEditMenu(QLineEdit& AEdit);

 private:
  QLineEdit& FEdit;
};

}  // namespace vl
