/*
 * Shows a bar of format buttons and, below it, the options of the chosen format. Factories in a
 * process-wide registry build the frames, so RegisterFormatFrames has to run before the panel is
 * constructed: CreateFrames consults the registry once and disables the buttons without a factory
 * or device class. A click leads to ShowFormatFrame, which moves the visible part of one frame,
 * its layout client, into the options area and returns the previous one to its owner. Edits are
 * only noted as changed formats; Finalize has those frames write their data back. During an export
 * GetCurrentOptions passes the current frame's options to the device.
 */
#include "FormatOptionsFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "FormHelper.h"
#include "OptionsBaseFrame.h"
#include "OptionsDxfFrame.h"
#include "OptionsExcelFrame.h"
#include "OptionsHtmlFrame.h"
#include "OptionsImageFrame.h"
#include "OptionsPPTFrame.h"
#include "OptionsSVGFrame.h"
#include "OptionsTextFrame.h"
#include "OptionsWordFrame.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "export/pipeline/ExportFormats.h"
#include "render/PDF.OutputDevice.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

struct TBarButton {
  TPdfOutputFormat Format;
  const char16_t* Label;
  const char* Icon;
};

constexpr std::array<TBarButton, TFrameFormatOptions::ButtonCount> kBar = {{
    {TPdfOutputFormat::ofWord, TextToTranslate(u"Word"), ":/icons/word.png"},
    {TPdfOutputFormat::ofExcel, TextToTranslate(u"Excel"), ":/icons/excel.png"},
    {TPdfOutputFormat::ofPPT, TextToTranslate(u"Powerpoint"), ":/icons/powerpoint.png"},
    {TPdfOutputFormat::ofTxt, TextToTranslate(u"Text"), ":/icons/text.png"},
    {TPdfOutputFormat::ofImage, TextToTranslate(u"Bilder"), ":/icons/images.png"},
    {TPdfOutputFormat::ofDXF, TextToTranslate(u"CAD"), ":/icons/cad.png"},
    {TPdfOutputFormat::ofHTML, TextToTranslate(u"Webseite"), ":/icons/webpage.png"},
    {TPdfOutputFormat::ofEPUB, TextToTranslate(u"EBook"), ":/icons/ebook.png"},
    {TPdfOutputFormat::ofSVG, TextToTranslate(u"Vektor"), ":/icons/vector.png"},
}};

constexpr int kButtonSize = 75;
constexpr int kIconSize = 44;
constexpr int kMenuHeight = 110;
// The formats written back at the end: ofTxt to ofSVG, not the e-book, whose frame edits the web
// page's set.
constexpr int kLastWrittenBackFormat = static_cast<int>(TPdfOutputFormat::ofSVG);

std::map<TPdfOutputFormat, TFormatFrameFactory>& FrameFactories() {
  // Being local to the function, the map exists from its first use, even when a factory is
  // registered during static initialisation.
  static std::map<TPdfOutputFormat, TFormatFrameFactory> factories;
  return factories;
}

// The bar button that shows the format.
std::optional<size_t> ButtonIndexOf(TPdfOutputFormat AFormat) {
  // Two formats share another's button: ofXLS becomes ofExcel, index 1, and ofThumb becomes
  // ofImage, index 4. GetFormatFrame finds frames through this function too, so they share the
  // frame as well.
  if (AFormat == TPdfOutputFormat::ofXLS) AFormat = TPdfOutputFormat::ofExcel;
  if (AFormat == TPdfOutputFormat::ofThumb) AFormat = TPdfOutputFormat::ofImage;
  for (size_t i = 0; i < kBar.size(); ++i)
    if (kBar[i].Format == AFormat) return i;
  return std::nullopt;
}

}  // namespace

void RegisterFormatFrame(TPdfOutputFormat AFormat, TFormatFrameFactory AFactory) {
  // A second registration for the same format replaces the first. Panels already built keep their
  // frames; only later ones see the change.
  FrameFactories()[AFormat] = std::move(AFactory);
}

void UnregisterFormatFrame(TPdfOutputFormat AFormat) { FrameFactories().erase(AFormat); }

void RegisterFormatFrames() {
  using F = TFormatOptions;
  using S = const TExportSettings;
  RegisterFormatFrame(TPdfOutputFormat::ofWord, [](F& AOptions, S& ASettings, QWidget* AParent) {
    return new TFrameOptionsWord(AOptions.FWordOptions.FOptions, ASettings, AParent);
  });
  RegisterFormatFrame(TPdfOutputFormat::ofExcel, [](F& AOptions, S&, QWidget* AParent) {
    return new TFrameOptionsExcel(AOptions.FSpreadSheetOptions.FOptions, AParent);
  });
  RegisterFormatFrame(TPdfOutputFormat::ofPPT, [](F& AOptions, S& ASettings, QWidget* AParent) {
    return new TFrameOptionsPPT(AOptions.FPresentationOptions.FOptions, ASettings, AParent);
  });
  RegisterFormatFrame(TPdfOutputFormat::ofTxt, [](F& AOptions, S& ASettings, QWidget* AParent) {
    return new TFrameOptionsText(AOptions.FTxtOptions.FOptions, ASettings, AParent);
  });
  // One frame edits both images and thumbnails, so it receives both option sets and the last used
  // format.
  RegisterFormatFrame(TPdfOutputFormat::ofImage, [](F& AOptions, S&, QWidget* AParent) {
    return new TFrameOptionsImage(AOptions.FImageOptions.FOptions, AOptions.FThumbOptions.FOptions,
                                  AOptions.FLastOptionsFormat, AParent);
  });
  RegisterFormatFrame(TPdfOutputFormat::ofDXF, [](F& AOptions, S&, QWidget* AParent) {
    return new TFrameOptionsDXF(AOptions.FDXFOptions.FOptions, AParent);
  });
  RegisterFormatFrame(TPdfOutputFormat::ofHTML, [](F& AOptions, S& ASettings, QWidget* AParent) {
    return new TFrameOptionsHtml(AOptions.FHTMLOptions.FOptions, ASettings, false, AParent);
  });
  // Works on the same option set as the ofHTML frame; only the flag differs.
  RegisterFormatFrame(TPdfOutputFormat::ofEPUB, [](F& AOptions, S& ASettings, QWidget* AParent) {
    return new TFrameOptionsHtml(AOptions.FHTMLOptions.FOptions, ASettings, true, AParent);
  });
  RegisterFormatFrame(TPdfOutputFormat::ofSVG, [](F& AOptions, S&, QWidget* AParent) {
    return new TFrameOptionsSVG(AOptions.FSVGOptions.FOptions, AParent);
  });
}

TFrameFormatOptions::TFrameFormatOptions(TFormatOptions& AOptions, QWidget* AParent)
    : QWidget(AParent), FOptions(AOptions) {
  FLayoutMenu = new QWidget(this);
  FLayoutMenu->setObjectName(QStringLiteral("LayoutMenu"));
  FLayoutMenu->setFixedHeight(kMenuHeight);
  FLayoutOptions = new QWidget(this);
  FLayoutOptions->setObjectName(QStringLiteral("LayoutOptions"));
  auto* options_layout = new QVBoxLayout(FLayoutOptions);
  options_layout->setContentsMargins(0, 0, 0, 0);
  // The buttons have to exist before CreateFrames, which enables or disables them. The fonts come
  // last so that they reach the controls of the frames too.
  CreateButtons();
  CreateFrames();
  TFormHelper::SetOSSystemFonts(*this);
}

void TFrameFormatOptions::CreateButtons() {
  auto* bar = new QHBoxLayout(FLayoutMenu);
  bar->setContentsMargins(0, 0, 4, 0);
  bar->setSpacing(2);
  for (size_t i = 0; i < kBar.size(); ++i) {
    auto* button = new QToolButton(FLayoutMenu);
    button->setText(ToQString(TranslateText(kBar[i].Label)));
    button->setIcon(QIcon(QString::fromLatin1(kBar[i].Icon)));
    button->setIconSize(QSize(kIconSize, kIconSize));
    // A click toggles a checkable button before its handler runs, so clicking the active one would
    // release it; PressButtonOf, called at the end of ShowFormatFrame, presses it again.
    button->setCheckable(true);
    // Exclusive buttons would refuse to release the pressed one, but PressButtonOf must be able to
    // release all of them for a format without a button.
    button->setAutoExclusive(false);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Brings the arrow keys of a focused button to eventFilter.
    button->installEventFilter(this);
    // A copy per button, captured by value, because the lambda runs long after the loop has ended.
    const TPdfOutputFormat format = kBar[i].Format;
    connect(button, &QToolButton::clicked, this, [this, format] { ShowFormatFrame(format); });
    bar->addWidget(button);
    FButtons[i] = button;
  }
  bar->addStretch();
}

// A button is enabled when its format can be exported and has a frame.
void TFrameFormatOptions::CreateFrames() {
  for (size_t i = 0; i < kBar.size(); ++i) {
    const TPdfOutputFormat format = kBar[i].Format;
    const auto factory = FrameFactories().find(format);
    const bool usable = factory != FrameFactories().end() && FindOutputDeviceClass(format) != nullptr;
    FButtons[i]->setEnabled(usable);
    // An unusable format gets no entry in FFrames, which is why GetFormatFrame can return null for
    // a format that has a button.
    if (!usable) continue;
    TFrameOptionsBase* frame = factory->second(FOptions, FExportSettings, this);
    // The frame acts as owner and controller; ShowCurrentFrame puts only its layout client on
    // display.
    frame->hide();
    frame->OnChanged = [this] {
      // The format is asked for at the moment of the change instead of being fixed to the
      // button's, since one button can stand for two formats, as with images and thumbnails.
      if (FCurrentFrame) FChangedFormats.Include(FCurrentFrame->GetOutputFormat());
    };
    frame->OnFrameHeightChanging = [this](TFrameOptionsBase&, double AHeight) {
      // The callback is tested when the event arrives, so it can be set after construction.
      if (FOnFrameChanging) FOnFrameChanging(AHeight);
    };
    FFrames[format] = frame;
  }
}

TFrameOptionsBase* TFrameFormatOptions::GetFormatFrame(TPdfOutputFormat AFormat) const {
  const std::optional<size_t> index = ButtonIndexOf(AFormat);
  // Null has two causes: the format has no button, or its button has no frame.
  if (!index) return nullptr;
  const auto found = FFrames.find(kBar[*index].Format);
  return found == FFrames.end() ? nullptr : found->second;
}

// Without a frame for the format the first frame of the bar stands in, the Word frame once it exists.
void TFrameFormatOptions::ShowFormatFrame(TPdfOutputFormat AFormat) {
  TFrameOptionsBase* frame = GetFormatFrame(AFormat);
  if (!frame && !FCurrentFrame) {
    for (const TBarButton& button : kBar)
      if ((frame = GetFormatFrame(button.Format))) break;
  }
  if (frame) {
    // The order matters: HideCurrentFrame works on FCurrentFrame and so must run before the new
    // frame is stored there. The new frame is filled with its data before it appears, and its
    // controls are anchored once its client sits in the options area.
    HideCurrentFrame();
    frame->SetFormatData();
    FCurrentFrame = frame;
    ShowCurrentFrame();
    frame->ReAnchorFrameControls();
  }
  PressButtonOf(AFormat);
}

void TFrameFormatOptions::PressButtonOf(TPdfOutputFormat AFormat) {
  const std::optional<size_t> pressed = ButtonIndexOf(AFormat);
  // Without a matching button the condition is false for each index and all buttons are released.
  for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i]->setChecked(pressed && *pressed == i);
}

void TFrameFormatOptions::HideCurrentFrame() {
  if (!FCurrentFrame) return;
  QWidget& client = FCurrentFrame->GetLayoutClient();
  // Only a client that is really in the options area is taken back.
  if (client.parentWidget() != FLayoutOptions) return;
  FLayoutOptions->layout()->removeWidget(&client);
  // Returning the client to its frame restores the ownership and also hides it, because setParent
  // hides a widget.
  client.setParent(FCurrentFrame);
}

void TFrameFormatOptions::ShowCurrentFrame() {
  if (!FCurrentFrame) return;
  // The height is announced before the client goes in, so the listener can make room first.
  if (FOnFrameChanging) FOnFrameChanging(FCurrentFrame->GetDisplayHeight());
  QWidget& client = FCurrentFrame->GetLayoutClient();
  client.setParent(FLayoutOptions);
  FLayoutOptions->layout()->addWidget(&client);
  // SetEnabled changes only the client shown at that time, so the state is applied again to each
  // one that appears.
  client.setEnabled(FEnabled);
  client.show();
}

bool TFrameFormatOptions::GetCurrentFormat(TPdfOutputFormat& AFormat) const {
  // AFormat keeps the caller's value when no frame is shown.
  if (!FCurrentFrame) return false;
  AFormat = FCurrentFrame->GetOutputFormat();
  return true;
}

bool TFrameFormatOptions::GetCurrentOptions(TCustomOutputDevice& ADevice) {
  // A device whose format belongs to another frame is left as it is, which counts as success;
  // false can only come from OptionsToDevice. The frames are compared rather than the formats, so
  // an ofXLS device matches the current Excel frame.
  if (!FCurrentFrame || GetFormatFrame(ADevice.GetOutputFormat()) != FCurrentFrame)
    return true;
  return FCurrentFrame->OptionsToDevice(ADevice);
}

void TFrameFormatOptions::AdjustSettings(TExportSettings& ASettings) {
  TPdfOutputFormat format = TPdfOutputFormat::ofTxt;
  // Without a current frame the options are null, so the initial ofTxt never leads to an
  // adjustment.
  const TCustomFormatOptions* options = GetCurrentFormat(format) ? FOptions.PlainOptionsOf(format) : nullptr;
  const auto row = std::find_if(ExportFormats().begin(), ExportFormats().end(), [format](const TExportFormat& AFormat) {
    return AFormat.OutputFormat == format && AFormat.AdjustSettings;
  });
  if (options && row != ExportFormats().end()) row->AdjustSettings(*options, ASettings);
  // The settings are kept even when no format adjusted them; this is the object the factories were
  // given.
  FExportSettings = ASettings;
}

void TFrameFormatOptions::Finalize() {
  if (FCurrentFrame) FOptions.FLastOptionsFormat = FCurrentFrame->GetOutputFormat();
  for (int format = 0; format <= kLastWrittenBackFormat; ++format) {
    const auto output_format = static_cast<TPdfOutputFormat>(format);
    // Formats without a noted change are skipped and keep their stored options. The set is not
    // cleared, so a second call reads the same frames again.
    if (!FChangedFormats.Contains(output_format)) continue;
    if (TFrameOptionsBase* frame = GetFormatFrame(output_format)) frame->GetFormatData();
  }
}

void TFrameFormatOptions::ReloadFormatOptions() {
  // All frames are reset, but only the visible one is filled at once; the others get their data
  // when ShowFormatFrame next shows them.
  for (const auto& entry : FFrames) entry.second->Reset();
  if (FCurrentFrame) FCurrentFrame->SetFormatData();
}

void TFrameFormatOptions::SetEnabled(bool AValue) {
  if (AValue == FEnabled) return;
  FEnabled = AValue;
  // Disabling the bar disables all its buttons. When it is enabled again, those CreateFrames
  // disabled stay so, because Qt remembers a child's own disabled state.
  FLayoutMenu->setEnabled(AValue);
  if (FCurrentFrame) FCurrentFrame->GetLayoutClient().setEnabled(AValue);
}

void TFrameFormatOptions::MoveToNeighbour(int ADirection) {
  if (!FCurrentFrame) return;
  // The step starts from the frame being shown, not from the button that has the focus.
  const std::optional<size_t> index = ButtonIndexOf(FCurrentFrame->GetOutputFormat());
  if (!index) return;
  // Signed arithmetic keeps the left end testable: from Word, index 0, a step of -1 gives -1 and
  // nothing happens, and 8 + 1 = 9 stops at the other end.
  const int next = static_cast<int>(*index) + ADirection;
  if (next < 0 || next >= static_cast<int>(FButtons.size())) return;
  // Going through click runs the same path as the mouse. A disabled button ignores it, so the
  // arrow keys stop in front of an unusable format instead of skipping it.
  FButtons[static_cast<size_t>(next)]->click();
}

bool TFrameFormatOptions::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::KeyPress && qobject_cast<QToolButton*>(AWatched)) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      MoveToNeighbour(key == Qt::Key_Left ? -1 : 1);
      // The key is consumed even when no move was possible, which keeps Qt from also moving the
      // focus with it.
      return true;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

}  // namespace vl
