/*
 * Hosts two format choosers, one for page images and one for contained images, and shows one of
 * them below the radio buttons. ShowChooser is the single place that switches: it announces the
 * new height, sets FOutputFormat and embeds the chooser. FOutputFormat then decides which chooser
 * gives the display height and which one configures the device. Loading, storing and resetting
 * cover both choosers, whichever is visible.
 */
#include "OptionsImageFrame.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include "FormHelper.h"
#include "export/pipeline/CustomOutputDevice.h"

namespace vl {

namespace {

constexpr int kOutputFormatHeight = 64;

}  // namespace

TFrameOptionsImage::TFrameOptionsImage(TImageFormatOptions& AImageOptions, TThumbFormatOptions& AThumbOptions,
                                       const TPdfOutputFormat& ALastOptionsFormat, QWidget* AParent)
    : TImagePageOptionsHolder{{AImageOptions, AThumbOptions}},
      TFrameOptionsBase(FPageOptions, AParent),
      FLastOptionsFormat(ALastOptionsFormat),
      FLayoutOutputFormat(new QWidget(FLayoutClient)),
      FLayoutImgThumbOptions(new QWidget(FLayoutClient)),
      FImageFrame(new TFrameImage(AImageOptions)),
      FThumbFrame(new TFrameThumb(AThumbOptions)) {
  // A starting value, so that DoGetDisplayHeight has a defined chooser to ask before ShowChooser
  // has run.
  FOutputFormat = TPdfOutputFormat::ofThumb;
  // The choosers are created without a parent; this frame takes ownership here and keeps them
  // hidden until ShowChooser embeds one.
  FImageFrame->setParent(this);
  FThumbFrame->setParent(this);
  FImageFrame->hide();
  FThumbFrame->hide();
  FLayoutOutputFormat->setGeometry(0, 36, 660, kOutputFormatHeight);
  FLayoutImgThumbOptions->setGeometry(0, 36 + kOutputFormatHeight, 660, 400);
  lblOutputFormat = new QLabel(FLayoutOutputFormat);
  lblOutputFormat->move(0, 4);
  SetTranslatedText(*lblOutputFormat, u"Schwerpunkt:", true);
  rbOutputThumb = new QRadioButton(FLayoutOutputFormat);
  rbOutputImage = new QRadioButton(FLayoutOutputFormat);
  rbOutputThumb->move(263, 0);
  rbOutputImage->move(263, 28);
  SetTranslatedText(*rbOutputThumb, u"Ganze Seite als Bild");
  SetTranslatedText(*rbOutputImage, u"Enthaltene Bilder");
  auto* group = new QButtonGroup(this);
  group->addButton(rbOutputThumb);
  group->addButton(rbOutputImage);
  connect(rbOutputThumb, &QRadioButton::clicked, this, [this] { ShowChooser(*FThumbFrame, TPdfOutputFormat::ofThumb); });
  connect(rbOutputImage, &QRadioButton::clicked, this, [this] { ShowChooser(*FImageFrame, TPdfOutputFormat::ofImage); });
  for (TImageFormatChooser* chooser : {static_cast<TImageFormatChooser*>(FImageFrame), static_cast<TImageFormatChooser*>(FThumbFrame)}) {
    chooser->FOnOptionsChanged = [this] { BaseSomethingChanged(); };
    // A chooser reports its own height only, so the report passes through
    // ImageThumbFormatChanging, which adds the rows of the radio buttons.
    chooser->FOnFormatFrameChanging = [this](double AHeight) { ImageThumbFormatChanging(AHeight); };
  }
  FormCreate();
}

void TFrameOptionsImage::ShowChooser(TImageFormatChooser& AChooser, TPdfOutputFormat AFormat) {
  ImageThumbFormatChanging(AChooser.DisplayHeight());
  FOutputFormat = AFormat;
  // FCurrentFrame is set only afterwards, so the first call passes null and later ones pass this
  // frame.
  EmbeddLayout(*FLayoutImgThumbOptions, &AChooser, FCurrentFrame ? static_cast<QWidget*>(this) : nullptr);
  FCurrentFrame = &AChooser;
}

// A chooser 100 high makes the frame ask for 64 + 100 = 164.
void TFrameOptionsImage::ImageThumbFormatChanging(double AHeight) { FireFrameHeightChanging(kOutputFormatHeight + AHeight); }

void TFrameOptionsImage::DoSwitchLanguage() {
  FImageFrame->SwitchLanguage();
  FThumbFrame->SwitchLanguage();
  TFrameOptionsBase::DoSwitchLanguage();
}

double TFrameOptionsImage::DoGetDisplayHeight() {
  return kOutputFormatHeight +
         (FOutputFormat == TPdfOutputFormat::ofThumb ? FThumbFrame->DisplayHeight() : FImageFrame->DisplayHeight());
}

void TFrameOptionsImage::DoReAnchorFrameControls() {
  BasePropertyLabelResize(*lblOutputFormat);
  FImageFrame->ReAnchorFrameControls();
  FThumbFrame->ReAnchorFrameControls();
}

void TFrameOptionsImage::DoSetFormatData() {
  // Both choosers are filled, so a later click on the other radio button finds its controls ready.
  FImageFrame->Initialize(FPageOptions.Image.ImageFormat);
  FThumbFrame->Initialize(FPageOptions.Thumb.ImageFormat);
  // Any last format other than ofThumb leads to the contained images. setChecked emits no clicked
  // signal, hence the explicit ShowChooser in both branches.
  if (FLastOptionsFormat == TPdfOutputFormat::ofThumb) {
    rbOutputThumb->setChecked(true);
    ShowChooser(*FThumbFrame, TPdfOutputFormat::ofThumb);
  } else {
    rbOutputImage->setChecked(true);
    ShowChooser(*FImageFrame, TPdfOutputFormat::ofImage);
  }
}

void TFrameOptionsImage::DoGetFormatData() {
  FImageFrame->Finalize();
  FThumbFrame->Finalize();
}

void TFrameOptionsImage::Reset() {
  TFrameOptionsBase::Reset();
  FImageFrame->ResetInitializedStateOfFrames(true);
  FThumbFrame->ResetInitializedStateOfFrames(true);
}

bool TFrameOptionsImage::OptionsToDevice(TCustomOutputDevice& ADevice) {
  // The cast gives both branches the common base type, which the conditional operator cannot find
  // by itself for two sibling classes.
  TImageFormatChooser& chooser =
      FOutputFormat == TPdfOutputFormat::ofImage ? static_cast<TImageFormatChooser&>(*FImageFrame) : *FThumbFrame;
  const bool applied = chooser.OptionsToDevice(ADevice);
  // Runs whether or not the chooser accepted the device; the result tells only about the chooser.
  ADevice.InitPreprocessing(TStructureAnalyze::saNone, {}, false, false);
  return applied;
}

}  // namespace vl
