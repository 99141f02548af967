/*
 * Builds the property dialog from a table of captions and label names, then fills it in two steps
 * on first showing: data from the file system, then what is read from inside the PDF. Labels are
 * found again by object name, so the table links layout and filling. Long values are shortened in
 * the label's own font to the fixed column width. FFileName has to be set before the dialog is
 * first shown.
 */
#include "DocProperties.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "FormHelper.h"
#include "MessageDialogs.h"
#include "shell/DocPropertiesTexts.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int kValueWidth = 300;

struct TRow {
  const char16_t* Caption;
  const char* Name;
};

// The order counts: the first four rows hold file system data, and showEvent marks the rows from
// index 4 on as unavailable until the PDF has been read.
const TRow kRows[] = {
    {TextToTranslate(u"Dateiname:"), "lblFilename"},        {TextToTranslate(u"Dateigröße:"), "lblFileSize"},
    {TextToTranslate(u"Erzeugt am:"), "lblCreationDate"},   {TextToTranslate(u"Geändert am:"), "lblModificationDate"},
    {TextToTranslate(u"Titel:"), "lblTitle"},               {TextToTranslate(u"Erstellt mit:"), "lblProducer"},
    {TextToTranslate(u"Autor:"), "lblCreator"},             {TextToTranslate(u"Sicherheit:"), "lblSecurity"},
    {TextToTranslate(u"PDF-Version:"), "lblVersion"},       {TextToTranslate(u"Seitenanzahl:"), "lblPageCount"},
    {TextToTranslate(u"Schnelle Webanzeige:"), "lblLiniearized"}, {TextToTranslate(u"Strukturinformation:"), "lblTagged"},
};


int TextWidth(const UnicodeString& AText, const QFont& AFont) {
  return QFontMetrics(AFont).horizontalAdvance(ToQString(AText));
}

QString DateText(TDateTime AValue) {
  const TDateTimeParts parts = DecodeDateTime(AValue);
  const QDateTime value(QDate(parts.Year, parts.Month, parts.Day), QTime(parts.Hour, parts.Minute, parts.Second));
  return QLocale(ToQString(GetTranslationLanguage())).toString(value, QLocale::ShortFormat);
}

}  // namespace

void CutFirstDirectory(UnicodeString& AFolder) {
  // Without this case "/" would come out as "/" again, and the loop in MinimizeFileName would not
  // end.
  if (AFolder == u"/") {
    AFolder.clear();
    return;
  }
  const bool root = !AFolder.empty() && AFolder.front() == u'/';
  if (root) AFolder.erase(0, 1);
  // Takes off the ".../" of an earlier call, so "/.../b/" becomes "/.../". Otherwise the ellipsis
  // would only be swapped for a new one and the folder would not get shorter.
  if (!AFolder.empty() && AFolder.front() == u'.') AFolder.erase(0, std::min<size_t>(4, AFolder.size()));
  const size_t slash = AFolder.find(u'/');
  AFolder = slash == UnicodeString::npos ? UnicodeString() : u".../" + AFolder.substr(slash + 1);
  if (root) AFolder.insert(0, 1, u'/');
}

UnicodeString MinimizeFileName(const UnicodeString& APath, const QFont& AFont, int AWidth) {
  const size_t slash = APath.rfind(u'/');
  UnicodeString folder = slash == UnicodeString::npos ? UnicodeString() : APath.substr(0, slash + 1);
  const UnicodeString name = slash == UnicodeString::npos ? APath : APath.substr(slash + 1);
  UnicodeString drive;
  // The drive is kept apart, as a folder starting with "C:" would lose it as its first directory
  // in the first cut.
  if (folder.size() >= 2 && folder[1] == u':') {
    drive = folder.substr(0, 2);
    folder.erase(0, 2);
  }
  UnicodeString result = APath;
  // With drive "C:" and folder "/a/b/", the tries for x.pdf are "C:/.../b/x.pdf", "C:/.../x.pdf",
  // ".../x.pdf" and "x.pdf". The file name itself is not cut, so the result can still be wider
  // than AWidth.
  while (TextWidth(result, AFont) > AWidth && (!folder.empty() || !drive.empty())) {
    if (folder == u"/.../") {
      drive.clear();
      folder = u".../";
    } else if (!folder.empty()) {
      CutFirstDirectory(folder);
    } else {
      drive.clear();
    }
    result = drive + folder + name;
  }
  return result;
}

UnicodeString MinimizeProperty(const UnicodeString& AText, const QFont& AFont, int AWidth) {
  // working holds the text without the dots, because the "..." in result would itself match the
  // search for a word end.
  UnicodeString result = AText;
  UnicodeString working = AText;
  bool by_words = true;
  while (TextWidth(result, AFont) > AWidth) {
    // At least one character stays, even if it is still too wide with the dots.
    if (working.size() <= 1) return result;
    // "Annual report 2020" is tried as "Annual report..." and "Annual...", then, with no separator
    // left, as "Annua..." and on by single characters.
    const size_t end = by_words ? working.find_last_of(u" ._") : UnicodeString::npos;
    if (end != UnicodeString::npos && end > 0) {
      working.erase(end);
    } else {
      by_words = false;
      working.pop_back();
    }
    result = working + u"...";
  }
  return result;
}

TFormDocProperties::TFormDocProperties(QWidget* AParent) : QDialog(AParent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* layout = new QGridLayout(this);
  auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(Translated(u"Dokumenteigenschaften")), this);
  title->setObjectName(QStringLiteral("lblFormTitle"));
  layout->addWidget(title, 0, 0, 1, 2);
  int row = 1;
  for (const TRow& entry : kRows) {
    auto* caption = new QLabel(Translated(entry.Caption), this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(entry.Name));
    value->setFixedWidth(kValueWidth);
    layout->addWidget(caption, row, 0);
    layout->addWidget(value, row++, 1);
  }
  auto* close = new QPushButton(Translated(u"OK"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, row, 1, Qt::AlignRight);
  TFormHelper::SetOSSystemFonts(*this);
}

// AName has to name a label of this dialog: findChild gives null for an unknown name, and the
// result is dereferenced.
QLabel& TFormDocProperties::Value(const char* AName) { return *findChild<QLabel*>(QString::fromLatin1(AName)); }

void TFormDocProperties::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  // Showing a hidden dialog again triggers this event too; the flag keeps the values of the first
  // reading.
  if (FActivated) return;
  FActivated = true;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is used.
  setWindowTitle(ToQString(TranslateFormat(u"Eigenschaften für %s", {FFileName.substr(FFileName.rfind(u'/') + 1)})));
  FillFileData();
  const QString unavailable = Translated(u"<nicht verfügbar>");
  for (size_t i = 4; i < std::size(kRows); ++i) Value(kRows[i].Name).setText(unavailable);
  // Lets the window paint the file data before the PDF is read on this same thread.
  QApplication::processEvents();
  ShowDocumentInfo();
}

void TFormDocProperties::FillFileData() {
  QLabel& name = Value("lblFilename");
  name.setText(ToQString(MinimizeFileName(FFileName, name.font(), kValueWidth)));
  name.setToolTip(ToQString(FFileName));
  Value("lblFileSize").setText(ToQString(GetFileSize(FFileName, true, GetTranslationLanguage())));
  TDateTime created = 0, written = 0;
  const QString unavailable = Translated(u"<nicht verfügbar>");
  const bool known = GetFileTimes(FFileName, created, written);
  Value("lblCreationDate").setText(known && created > 0 ? DateText(created) : unavailable);
  Value("lblModificationDate").setText(known ? DateText(written) : unavailable);
}

void TFormDocProperties::ShowDocumentInfo() {
  TPdfProperties properties;
  UnicodeString error;
  // On failure the rows from "lblTitle" on keep the placeholder set by showEvent.
  if (!ReadPdfProperties(FFileName, properties, error)) {
    MessageDlg(TranslateFormat(u"Beim Öffnen des Dokuments ist ein Fehler aufgetreten.\r\nFehlermeldung: %s", {error}),
               TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return;
  }
  const auto shortened = [this](const char* AName, const UnicodeString& AText) {
    QLabel& label = Value(AName);
    label.setText(ToQString(MinimizeProperty(AText, label.font(), kValueWidth)));
  };
  shortened("lblTitle", properties.Title);
  shortened("lblProducer", properties.Producer);
  shortened("lblCreator", properties.Author);
  shortened("lblVersion", properties.Version);
  Value("lblSecurity").setText(ToQString(properties.Security));
  Value("lblPageCount").setText(QString::number(properties.PageCount));
  Value("lblLiniearized").setText(Translated(properties.Linearized ? TextToTranslate(u"Ja") : TextToTranslate(u"Nein")));
  Value("lblTagged").setText(Translated(properties.Tagged ? TextToTranslate(u"Ja") : TextToTranslate(u"Nein")));
}

}  // namespace vl
