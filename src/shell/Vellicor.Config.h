#pragma once
// The program's settings: window placement, export, font and update-check settings and one stored
// option set per output format, kept in "Vellicor8_MAC.xml" through the published-property store.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "export/excel/ExcelFormatOptions.h"
#include "export/html/HTMLFormatOptions.h"
#include "export/image/ImageFormatOptions.h"
#include "export/ppt/PPTFormatOptions.h"
#include "export/vector/dxf/DxfFormatOptions.h"
#include "export/vector/svg/SVGFormatOptions.h"
#include "export/pipeline/TxtFormatOptions.h"
#include "export/pipeline/XLSFormatOptions.h"
#include "export/word/WordFormatOptions.h"
#include "platform/KV_Classes.h"
#include "platform/KV_DateUtils.h"
#include "platform/KV_Set.h"
#include "platform/Korvald.Storage.XML.h"

namespace vl {

enum class TOutputDirectoryMode : uint8_t { odmGlobal, odmSource };
enum class TViewAction : uint8_t { vaAskUser, vaViewFile, vaShowFolder, vaZipAndMail, vaNone };
enum class TUpdateCheckInterval : uint8_t { uciNever, uciAtStartup, uciDaily, uciWeekly, uciMonthly };
VL_ENUM_NAMES(TOutputDirectoryMode, u"odmGlobal", u"odmSource");
VL_ENUM_NAMES(TViewAction, u"vaAskUser", u"vaViewFile", u"vaShowFolder", u"vaZipAndMail", u"vaNone");
VL_ENUM_NAMES(TUpdateCheckInterval, u"uciNever", u"uciAtStartup", u"uciDaily", u"uciWeekly", u"uciMonthly");

// The main window's placement; every read keeps it on the screen's work area.
class TPlacement : public TPersistent {
 public:
  const TPropertyTable* GetPropertyTable() const override;
  // 680 x 680, centred on the work area, neither on top nor full screen.
  void Initialize();
  void Assign(const TPlacement& ASource);
  // Re-initialises a placement that leaves the work area by more than 5 points or is below 50.
  void EnsureInRange();

  int32_t GetLeft();
  int32_t GetTop();
  int32_t GetWidth();
  int32_t GetHeight();
  void SetLeft(int32_t AValue) { FLeft = AValue; }
  void SetTop(int32_t AValue) { FTop = AValue; }
  void SetWidth(int32_t AValue) { FWidth = AValue; }
  void SetHeight(int32_t AValue) { FHeight = AValue; }
  bool GetStayOnTop() const { return FStayOnTop; }
  void SetStayOnTop(bool AValue) { FStayOnTop = AValue; }
  bool GetFullScreen() const { return FFullScreen; }
  void SetFullScreen(bool AValue) { FFullScreen = AValue; }

 private:
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  bool FStayOnTop = false;
  bool FFullScreen = false;
};

class TExportOptions : public TPersistent {
 public:
  const TPropertyTable* GetPropertyTable() const override;
  void Initialize();
  void Assign(const TExportOptions& ASource);

  TOutputDirectoryMode FOutputDirectoryMode = TOutputDirectoryMode::odmGlobal;
  bool FClearOutputDir = false;
  bool FPromptReplace = false;
  int32_t FOutputFileReplace = 0;
  bool FPromptVectorizeScans = false;
  bool FPromptOCRScans = false;
  bool FCreateLogFile = false;
  TViewAction FViewAction = TViewAction::vaAskUser;
  bool FUseTagInfo = false;
  bool FProcessInvisibleTexts = false;

  // The folder with a trailing "/", or empty.
  UnicodeString GetOutputDir() const;
  void SetOutputDir(const UnicodeString& AValue) { FOutputDir = AValue; }

 private:
  UnicodeString FOutputDir;
};

class TFontOptions : public TPersistent {
 public:
  const TPropertyTable* GetPropertyTable() const override;
  void Initialize();
  void Assign(const TFontOptions& ASource);

  bool FRenderType3AsText = false;
  bool FExtractSubset = false;
  bool FReplaceSubset = false;
  bool FInstallFonts = false;
  bool FAutoUninstallFonts = false;

  // A family that is blank after trimming becomes "Helvetica", stored so.
  UnicodeString GetDefaultFont();
  void SetDefaultFont(const UnicodeString& AValue) { FDefaultFont = AValue; }

 private:
  UnicodeString FDefaultFont;
};

class TUpdateCheckOptions : public TPersistent {
 public:
  const TPropertyTable* GetPropertyTable() const override;
  void Initialize();
  void Assign(const TUpdateCheckOptions& ASource);
  // Whether the silent check is due today.
  bool CheckNow() const;

  TUpdateCheckInterval FCheckInterval = TUpdateCheckInterval::uciNever;
  TDateTime FLastCheck = 0;
  UnicodeString FSupressVersion;
};

// A stored option set; its defaults stand for the settings a file leaves out.
class TStoredOptions : public TPersistent {
 public:
  virtual void Initialize() = 0;
};

// The stored form of a format's plain option set: the set itself, published under the names of
// its settings (one table per set in Vellicor.Config.cpp). The frames, the command line and the
// devices use the plain set.
template <class TPlain>
class TStoredFormatOptions : public TStoredOptions {
 public:
  TStoredFormatOptions() { TStoredFormatOptions::Initialize(); }
  const TPropertyTable* GetPropertyTable() const override;
  // The OCR language of a new text or Word set is the system's language.
  void Initialize() override {
    FOptions.Initialize();
    if constexpr (std::is_base_of_v<TCustomOCRFormatOptions, TPlain>) FOptions.FOCRLanguage = SystemOCRLanguage();
  }
  void Assign(const TStoredFormatOptions& ASource) { FOptions = ASource.FOptions; }

  TPlain FOptions;

 private:
  static int32_t SystemOCRLanguage();
};

extern template class TStoredFormatOptions<TTxtFormatOptions>;
extern template class TStoredFormatOptions<TWordFormatOptions>;
extern template class TStoredFormatOptions<excel::TExcelFormatOptions>;
extern template class TStoredFormatOptions<TXLSFormatOptions>;
extern template class TStoredFormatOptions<ppt::TPPTFormatOptions>;
extern template class TStoredFormatOptions<TImageFormatOptions>;
extern template class TStoredFormatOptions<TDXFFormatOptions>;
extern template class TStoredFormatOptions<TSVGFormatOptions>;
extern template class TStoredFormatOptions<THTMLFormatOptions>;
extern template class TStoredFormatOptions<TThumbFormatOptions>;

using TStoredTxtFormatOptions = TStoredFormatOptions<TTxtFormatOptions>;
using TStoredWordFormatOptions = TStoredFormatOptions<TWordFormatOptions>;
using TStoredExcelFormatOptions = TStoredFormatOptions<excel::TExcelFormatOptions>;
using TStoredXLSFormatOptions = TStoredFormatOptions<TXLSFormatOptions>;
using TStoredPPTFormatOptions = TStoredFormatOptions<ppt::TPPTFormatOptions>;
using TStoredImageFormatOptions = TStoredFormatOptions<TImageFormatOptions>;
using TStoredDXFFormatOptions = TStoredFormatOptions<TDXFFormatOptions>;
using TStoredSVGFormatOptions = TStoredFormatOptions<TSVGFormatOptions>;
using TStoredHTMLFormatOptions = TStoredFormatOptions<THTMLFormatOptions>;

class TStoredThumbFormatOptions : public TStoredFormatOptions<TThumbFormatOptions> {
 public:
  TStoredThumbFormatOptions() { TStoredThumbFormatOptions::Initialize(); }
  const TPropertyTable* GetPropertyTable() const override;
  void Initialize() override;
  void Assign(const TStoredThumbFormatOptions& ASource);

  // Stored with the set; the page-image device draws every kind of content.
  TSet<TSVGDrawingOption> FSVGDrawingOptions;
};

// One stored option set per output format, and the format shown last.
class TFormatOptions : public TPersistent {
 public:
  const TPropertyTable* GetPropertyTable() const override;
  void Initialize();
  void Assign(const TFormatOptions& ASource);
  // The plain option set the format exports with; none for a format without one.
  const TCustomFormatOptions* PlainOptionsOf(TPdfOutputFormat AFormat) const;

  TPdfOutputFormat FLastOptionsFormat = TPdfOutputFormat::ofWord;
  TStoredWordFormatOptions FWordOptions;
  TStoredExcelFormatOptions FSpreadSheetOptions;
  TStoredXLSFormatOptions FXLSOptions;
  TStoredPPTFormatOptions FPresentationOptions;
  TStoredImageFormatOptions FImageOptions;
  TStoredDXFFormatOptions FDXFOptions;
  TStoredSVGFormatOptions FSVGOptions;
  // The web page's set, which the e-book frame edits too.
  TStoredHTMLFormatOptions FHTMLOptions;
  TStoredTxtFormatOptions FTxtOptions;
  TStoredThumbFormatOptions FThumbOptions;
};

class TVellicorConfiguration : public TPersistent {
 public:
  TVellicorConfiguration();
  const TPropertyTable* GetPropertyTable() const override;

  // Every group to its defaults; the language from the user's locale.
  void Initialize();
  // Everything but the placement.
  void Assign(const TVellicorConfiguration& ASource);
  // Defaults when the file is missing, 100 bytes or shorter, or unreadable; raises nothing.
  void Load();
  // Writes the file whole; raises when its folder cannot be made or the file cannot be written.
  void Save();

  // "Vellicor8_MAC.xml" in the program's settings folder.
  static UnicodeString SettingsFileName();
  // The program's settings folder, with a trailing "/".
  static UnicodeString SettingsFolder();
  // Where Load and Save go; SettingsFileName unless set.
  const UnicodeString& GetFileName() const { return FFileName; }
  void SetFileName(const UnicodeString& AValue) { FFileName = AValue; }

  const UnicodeString& GetVersion() const { return FVersion; }
  const UnicodeString& GetLanguage() const { return FLanguage; }
  void SetLanguage(const UnicodeString& AValue) { FLanguage = AValue; }
  TPlacement& GetPlacement() { return FPlacement; }
  TExportOptions& GetExportOptions() { return FExportOptions; }
  TFontOptions& GetFontOptions() { return FFontOptions; }
  TUpdateCheckOptions& GetUpdateCheckOptions() { return FUpdateCheckOptions; }
  TFormatOptions& GetFormatOptions() { return FFormatOptions; }

  // Called after each Save.
  std::function<void(TVellicorConfiguration&)> FOnSaved;

 private:
  void RegisterDefaults();

  std::unique_ptr<TXmlProperty> FXMLProperty;
  UnicodeString FFileName;
  UnicodeString FVersion = u"7.2";
  UnicodeString FLanguage = u"de";
  TPlacement FPlacement;
  TExportOptions FExportOptions;
  TFontOptions FFontOptions;
  TUpdateCheckOptions FUpdateCheckOptions;
  TFormatOptions FFormatOptions;
};

// The process-wide settings, with their creation values until loaded.
TVellicorConfiguration& VellicorConfig();

}  // namespace vl
