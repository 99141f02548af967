#pragma once
// The properties of one listed document: file data, PDF version, security, pages, linearization
// and tagging, read once when the dialog is first shown.
#include <QDialog>

#include "platform/KV_Strings.h"

class QFont;
class QLabel;

namespace vl {

class TFormDocProperties : public QDialog {
 public:
  explicit TFormDocProperties(QWidget* AParent = nullptr);

  UnicodeString FFileName;

  // The value label of a row by its name ("lblFileSize", ...).
  QLabel& Value(const char* AName);

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  void FillFileData();
  void ShowDocumentInfo();

  bool FActivated = false;
};

// The path shortened from its first folders with ".../" until it fits AWidth in the font.
UnicodeString MinimizeFileName(const UnicodeString& APath, const QFont& AFont, int AWidth);
// The text cut at word ends, else by characters, with "..." until it fits AWidth in the font.
UnicodeString MinimizeProperty(const UnicodeString& AText, const QFont& AFont, int AWidth);
// The folder without its first folder: "/a/b/" gives "/.../b/".
void CutFirstDirectory(UnicodeString& AFolder);

}  // namespace vl
