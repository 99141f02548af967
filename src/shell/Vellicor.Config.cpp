/*
 * Holds the program's settings and moves them between memory and one XML file. Each group offers a
 * table that ties property names to getters and setters, and the configuration lists its groups as
 * nested objects, so the XML store can work through the tree from one root. Load fills the tree or
 * falls back to Initialize; Save writes it and then calls FOnSaved. Defaults come from two places:
 * Initialize serves when no usable file exists, and RegisterDefaults supplies values that a file
 * leaves out. Access to the settings takes no lock.
 */
#include "Vellicor.Config.h"

#include <cmath>
#include <filesystem>

#include "platform/KV_SysUtils.h"
#include "platform/KV_System.Platform.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

namespace fs = std::filesystem;

// Used for both width and height, so the default window is square.
constexpr int32_t kDefaultFormSize = 680;
// How far a window may reach over an edge of the work area and still keep its place: a left edge
// of -5 passes, -6 does not.
constexpr int32_t kPlacementTolerance = 5;
constexpr int32_t kMinimumFormSize = 50;
// A file this short cannot hold the settings' root element and is not read.
constexpr int64_t kShortestSettingsFile = 100;

// Builds a property table from fields: of the class itself, or of the plain option set it stores.
template <class C>
class TFieldTable {
 public:
  // Just the pointer to the base table is handed on, so the base has to live as long as the table
  // built here.
  explicit TFieldTable(const TPropertyTable* ABase = nullptr) : FTable(ABase) {}

  template <class V>
  TFieldTable& Field(std::u16string_view AName, V C::*AMember) {
    // The result of Add is dropped and FTable is used again by the next call, so the chain relies
    // on Add changing the table in place. The lambdas hold the member pointer by value and reach
    // the object through their argument.
    std::move(FTable).Add(
        AName, [AMember](C& o) { return o.*AMember; }, [AMember](C& o, V v) { o.*AMember = v; });
    return *this;
  }

  template <class V, class O>
  TFieldTable& Option(std::u16string_view AName, V O::*AMember) {
    // Goes one level deeper than Field: C is the storing wrapper and must have a member FOptions
    // of the plain set's type.
    std::move(FTable).Add(
        AName, [AMember](C& o) { return o.FOptions.*AMember; }, [AMember](C& o, V v) { o.FOptions.*AMember = v; });
    return *this;
  }

  // For values with accessors: what the getter corrects, such as a window off the screen or a
  // folder without its last slash, is corrected for readers of the table too.
  template <class Getter, class Setter>
  TFieldTable& Property(std::u16string_view AName, Getter AGet, Setter ASet) {
    std::move(FTable).Add(AName, AGet, ASet);
    return *this;
  }

  // For nested groups: the getter returns the address of a member, so the group still belongs to
  // the object that contains it.
  template <class Getter>
  TFieldTable& Object(std::u16string_view AName, Getter AGet) {
    std::move(FTable).AddObject(AName, AGet);
    return *this;
  }

  // Ends the chain by moving the table out; the builder must not be used afterwards.
  TPropertyTable Take() { return std::move(FTable); }

 private:
  TPropertyTableOf<C> FTable;
};

// The full set, used as the default of the thumbnail settings.
TSet<TSVGDrawingOption> AllSVGDrawingOptions() {
  return {TSVGDrawingOption::svgPaths, TSVGDrawingOption::svgTexts, TSVGDrawingOption::svgImages,
          TSVGDrawingOption::svgAnnots};
}

// A TDateTime counts days, with the time of day as the fraction; rounding down leaves midnight, so
// 100.75 becomes 100.
TDateTime Today() { return std::floor(Now()); }

bool FileExists(const UnicodeString& AFileName) {
  std::error_code error;
  // The overload with an error code answers false for a path that cannot be examined, where the
  // other one would raise.
  return fs::is_regular_file(fs::path(StringToUTF8(AFileName)), error);
}

// False when the folder is missing and cannot be made.
bool ForceFolder(const UnicodeString& AFolder) {
  std::error_code error;
  const fs::path folder(StringToUTF8(AFolder));
  if (fs::is_directory(folder, error)) return true;
  fs::create_directories(folder, error);
  // The folder itself is looked at again rather than the result of create_directories, which is
  // false also when nothing had to be made, for instance because another process was quicker.
  return fs::is_directory(folder, error);
}

UnicodeString FolderOf(const UnicodeString& AFileName) {
  const size_t slash = AFileName.rfind(u'/');
  // A bare file name lies in the current folder, hence "."; "a/b.xml" gives "a".
  return slash == UnicodeString::npos ? UnicodeString(u".") : AFileName.substr(0, slash);
}

}  // namespace

// The placement.

const TPropertyTable* TPlacement::GetPropertyTable() const {
  using P = TPlacement;
  // Built once, on the first call, and shared by all objects of the class; the returned pointer
  // stays valid until the program ends. The other tables follow the same pattern.
  static const TPropertyTable table = TFieldTable<P>()
                                          .Property(u"Left", &P::GetLeft, &P::SetLeft)
                                          .Property(u"Top", &P::GetTop, &P::SetTop)
                                          .Property(u"Width", &P::GetWidth, &P::SetWidth)
                                          .Property(u"Height", &P::GetHeight, &P::SetHeight)
                                          .Field(u"StayOnTop", &P::FStayOnTop)
                                          .Field(u"FullScreen", &P::FFullScreen)
                                          .Take();
  return &table;
}

void TPlacement::Initialize() {
  int32_t height = 0;
  int32_t width = 0;
  // The height comes first in this call; swapping the two would place the window by the wrong
  // side.
  SystemPlatform().GetScreenWorkArea(height, width);
  // Centres the window: a work area 1440 wide and 900 high gives left 380 and top 110.
  FLeft = (width - kDefaultFormSize) / 2;
  FTop = (height - kDefaultFormSize) / 2;
  FWidth = kDefaultFormSize;
  FHeight = kDefaultFormSize;
  FStayOnTop = false;
  FFullScreen = false;
}

// Copies the raw values, without a look at the screen; the getters check them when they are read.
void TPlacement::Assign(const TPlacement& ASource) { *this = ASource; }

// Runs before each read of a position or size, since the screen may have changed after the values
// were stored.
void TPlacement::EnsureInRange() {
  int32_t height = 0;
  int32_t width = 0;
  SystemPlatform().GetScreenWorkArea(height, width);
  // Added in 64 bits, because stored values may be large enough to overflow a 32-bit sum.
  const int64_t right = int64_t{FLeft} + FWidth;
  const int64_t bottom = int64_t{FTop} + FHeight;
  const bool on_screen = FLeft >= -kPlacementTolerance && FTop >= -kPlacementTolerance &&
                         right <= width + kPlacementTolerance && FWidth >= kMinimumFormSize &&
                         bottom <= height + kPlacementTolerance && FHeight >= kMinimumFormSize;
  // One value out of range resets the whole placement, including StayOnTop and FullScreen, so no
  // mixture of old and default values remains.
  if (!on_screen) Initialize();
}

// Reading can change the object: a bad placement is replaced first. The four getters therefore
// always answer from the same, already checked set of values.
int32_t TPlacement::GetLeft() {
  EnsureInRange();
  return FLeft;
}

int32_t TPlacement::GetTop() {
  EnsureInRange();
  return FTop;
}

int32_t TPlacement::GetWidth() {
  EnsureInRange();
  return FWidth;
}

int32_t TPlacement::GetHeight() {
  EnsureInRange();
  return FHeight;
}

// The export settings.

const TPropertyTable* TExportOptions::GetPropertyTable() const {
  using E = TExportOptions;
  static const TPropertyTable table = TFieldTable<E>()
                                          .Field(u"OutputDirectoryMode", &E::FOutputDirectoryMode)
                                          .Property(u"OutputDir", &E::GetOutputDir, &E::SetOutputDir)
                                          .Field(u"ClearOutputDir", &E::FClearOutputDir)
                                          .Field(u"PromptReplace", &E::FPromptReplace)
                                          .Field(u"OutputFileReplace", &E::FOutputFileReplace)
                                          .Field(u"PromptVectorizeScans", &E::FPromptVectorizeScans)
                                          .Field(u"PromptOCRScans", &E::FPromptOCRScans)
                                          .Field(u"CreateLogFile", &E::FCreateLogFile)
                                          .Field(u"ViewAction", &E::FViewAction)
                                          .Field(u"UseTagInfo", &E::FUseTagInfo)
                                          .Field(u"ProcessInvisibleTexts", &E::FProcessInvisibleTexts)
                                          .Take();
  return &table;
}

void TExportOptions::Initialize() {
  *this = TExportOptions();
  // The assignment above puts every field back to its creation value, so it must stay ahead of
  // these lines, which switch on what is on by default.
  FPromptReplace = true;
  FPromptVectorizeScans = true;
  FPromptOCRScans = true;
  FCreateLogFile = true;
  FUseTagInfo = true;
}

void TExportOptions::Assign(const TExportOptions& ASource) {
  *this = ASource;
  // Stores the folder in its completed form, so the copy ends in a slash even where the source's
  // own field does not.
  FOutputDir = ASource.GetOutputDir();
}

UnicodeString TExportOptions::GetOutputDir() const {
  // An empty folder stays empty; adding a slash would turn it into the root folder. "/out" becomes
  // "/out/", and "/out/" is left as it is.
  if (FOutputDir.empty() || FOutputDir.back() == u'/') return FOutputDir;
  return FOutputDir + u'/';
}

// The font settings.

const TPropertyTable* TFontOptions::GetPropertyTable() const {
  using F = TFontOptions;
  static const TPropertyTable table = TFieldTable<F>()
                                          .Field(u"RenderType3AsText", &F::FRenderType3AsText)
                                          .Field(u"ExtractSubset", &F::FExtractSubset)
                                          .Field(u"ReplaceSubset", &F::FReplaceSubset)
                                          .Field(u"InstallFonts", &F::FInstallFonts)
                                          .Field(u"AutoUninstallFonts", &F::FAutoUninstallFonts)
                                          .Property(u"DefaultFont", &F::GetDefaultFont, &F::SetDefaultFont)
                                          .Take();
  return &table;
}

void TFontOptions::Initialize() {
  // Every setting in this group's table is set here; a new field needs its line too, or Initialize
  // leaves its old value in place.
  FRenderType3AsText = true;
  FExtractSubset = true;
  FReplaceSubset = true;
  FInstallFonts = true;
  FAutoUninstallFonts = false;
  FDefaultFont = u"Helvetica";
}

void TFontOptions::Assign(const TFontOptions& ASource) { *this = ASource; }

UnicodeString TFontOptions::GetDefaultFont() {
  // A name of nothing but blanks counts as missing. The replacement is written back, which is why
  // this getter cannot be const, and it reaches readers of the table as well.
  if (TrimmedView(FDefaultFont).empty()) FDefaultFont = u"Helvetica";
  return FDefaultFont;
}

// The update-check settings.

const TPropertyTable* TUpdateCheckOptions::GetPropertyTable() const {
  using U = TUpdateCheckOptions;
  static const TPropertyTable table = TFieldTable<U>()
                                          .Field(u"CheckInterval", &U::FCheckInterval)
                                          .Field(u"LastCheck", &U::FLastCheck)
                                          .Field(u"SupressVersion", &U::FSupressVersion)
                                          .Take();
  return &table;
}

void TUpdateCheckOptions::Initialize() {
  *this = TUpdateCheckOptions();
  // Set after the reset above, which also puts the last check and the suppressed version back to
  // their creation values.
  FCheckInterval = TUpdateCheckInterval::uciWeekly;
}

void TUpdateCheckOptions::Assign(const TUpdateCheckOptions& ASource) { *this = ASource; }

// Only decides whether a check is due; it does not record one. The caller has to renew FLastCheck,
// or the check stays due.
bool TUpdateCheckOptions::CheckNow() const {
  // In days, counted from today's midnight: a last check stored as 100 gives 7 on day 107, so a
  // weekly check is due on that day and not on day 106.
  const TDateTime elapsed = Today() - FLastCheck;
  switch (FCheckInterval) {
    case TUpdateCheckInterval::uciAtStartup:
      return true;
    case TUpdateCheckInterval::uciDaily:
      return elapsed >= 1;
    case TUpdateCheckInterval::uciWeekly:
      return elapsed >= 7;
    case TUpdateCheckInterval::uciMonthly:
      // A month is taken as 30 days, whatever the calendar says.
      return elapsed >= 30;
    case TUpdateCheckInterval::uciNever:
      // Leaves the switch for the common false, which also covers a stored value outside the
      // enumeration.
      break;
  }
  return false;
}

// The stored option sets: one table of property names per plain set.

namespace {

// Declared without a general body, so an option set that has no specialization below fails to
// build instead of getting an empty table.
template <class TPlain>
TPropertyTable OptionTable();

// The specializations share one pattern: the names are the keys under which the settings are known
// to the store, so renaming one cuts it off from values saved earlier. They must stand before
// GetPropertyTable below is instantiated.
template <>
TPropertyTable OptionTable<TTxtFormatOptions>() {
  using O = TTxtFormatOptions;
  // The table is made for the wrapper class, while the member pointers belong to the plain set
  // inside it; Option bridges the two.
  return TFieldTable<TStoredFormatOptions<O>>()
      .Option(u"OCRActive", &O::FOCRActive)
      .Option(u"OCRLanguage", &O::FOCRLanguage)
      .Option(u"DocumentType", &O::FDocumentType)
      .Option(u"RowsPerPage", &O::FRowsPerPage)
      .Option(u"CharPerRow", &O::FCharPerRow)
      .Option(u"FormFieldContents", &O::FFormFieldContents)
      .Option(u"TextFlowCrLf", &O::FTextFlowCrLf)
      .Option(u"StripEmptyLines", &O::FStripEmptyLines)
      .Option(u"Encoding", &O::FEncoding)
      .Option(u"DeHyphenate", &O::FDeHyphenate)
      .Option(u"ScannedPageOCR", &O::FScannedPageOCR)
      .Take();
}

template <>
TPropertyTable OptionTable<TWordFormatOptions>() {
  using O = TWordFormatOptions;
  return TFieldTable<TStoredFormatOptions<O>>()
      .Option(u"OCRActive", &O::FOCRActive)
      .Option(u"OCRLanguage", &O::FOCRLanguage)
      .Option(u"OutputFormat", &O::FOutputFormat)
      .Option(u"DocumentType", &O::FDocumentType)
      .Option(u"SuppressImages", &O::FSuppressImages)
      .Option(u"BuildLists", &O::FBuildLists)
      .Option(u"BuildTables", &O::FBuildTables)
      .Option(u"FontEmbedding", &O::FFontEmbedding)
      .Option(u"TextFlowCrLf", &O::FTextFlowCrLf)
      .Option(u"DeHyphenate", &O::FDeHyphenate)
      .Option(u"DrawingsAsImage", &O::FDrawingsAsImage)
      .Option(u"ScannedPageOCR", &O::FScannedPageOCR)
      .Option(u"DecorateTextStyles", &O::FDecorateTextStyles)
      .Take();
}

template <>
TPropertyTable OptionTable<excel::TExcelFormatOptions>() {
  using O = excel::TExcelFormatOptions;
  return TFieldTable<TStoredFormatOptions<O>>()
      .Option(u"ExcelOutputFormat", &O::FExcelOutputFormat)
      .Option(u"FormatCells", &O::FFormatCells)
      .Option(u"OneSheet", &O::FOneSheet)
      .Option(u"DrawShapes", &O::FDrawShapes)
      .Option(u"DrawTextboxes", &O::FDrawTextboxes)
      .Option(u"DrawImages", &O::FDrawImages)
      .Take();
}

template <>
TPropertyTable OptionTable<TXLSFormatOptions>() {
  using O = TXLSFormatOptions;
  return TFieldTable<TStoredFormatOptions<O>>()
      .Option(u"GrayScale", &O::FGrayScale)
      .Option(u"Native", &O::FNative)
      .Option(u"ExcelOutputFormat", &O::FExcelOutputFormat)
      .Option(u"ExportImages", &O::FExportImages)
      .Option(u"FormatCells", &O::FFormatCells)
      .Option(u"Precision", &O::FPrecision)
      .Option(u"MultiPage", &O::FMultiPage)
      .Take();
}

template <>
TPropertyTable OptionTable<ppt::TPPTFormatOptions>() {
  using O = ppt::TPPTFormatOptions;
  return TFieldTable<TStoredFormatOptions<O>>()
      .Option(u"FileType", &O::FFileType)
      .Option(u"ExportImages", &O::FExportImages)
      .Option(u"DrawingsAsImage", &O::FDrawingsAsImage)
      .Option(u"ImageResolution", &O::FImageResolution)
      .Option(u"FontEmbedding", &O::FFontEmbedding)
      .Option(u"GrayScale", &O::FGrayScale)
      .Take();
}

template <>
TPropertyTable OptionTable<TImageFormatOptions>() {
  using O = TImageFormatOptions;
  // This set's members carry no F prefix, yet the property names follow the same scheme as in the
  // other sets.
  return TFieldTable<TStoredFormatOptions<O>>()
      .Option(u"ImageFormat", &O::ImageFormat)
      .Option(u"GrayScale", &O::GrayScale)
      .Option(u"ExportAnnotations", &O::ExportAnnotations)
      .Option(u"ImageResolution", &O::ImageResolution)
      .Option(u"TiffDensity", &O::TiffDensity)
      .Option(u"TiffCompression", &O::TiffCompression)
      .Option(u"TiffImageFormat", &O::TiffImageFormat)
      .Option(u"JPGCompressionQuality", &O::JPGCompressionQuality)
      .Option(u"Compress", &O::Compress)
      .Option(u"BmpPixelFormat", &O::BmpPixelFormat)
      .Take();
}

template <>
TPropertyTable OptionTable<TDXFFormatOptions>() {
  using O = TDXFFormatOptions;
  return TFieldTable<TStoredFormatOptions<O>>()
      .Option(u"Spec", &O::FSpec)
      .Option(u"GrayScale", &O::FGrayScale)
      .Option(u"ExportTexts", &O::FExportTexts)
      .Option(u"FontAdapt", &O::FFontAdapt)
      .Option(u"DrawFills", &O::FDrawFills)
      .Option(u"FillDraw", &O::FFillDraw)
      .Option(u"DisplayLineWidths", &O::FDisplayLineWidths)
      .Option(u"ImageOutput", &O::FImageOutput)
      .Option(u"ImageOutputScan", &O::FImageOutputScan)
      .Option(u"LayerBase", &O::FLayerBase)
      .Take();
}

template <>
TPropertyTable OptionTable<TSVGFormatOptions>() {
  using O = TSVGFormatOptions;
  return TFieldTable<TStoredFormatOptions<O>>()
      .Option(u"ScaleFactor", &O::FScaleFactor)
      .Option(u"SVGDrawingOptions", &O::FSVGDrawingOptions)
      .Option(u"Compress", &O::FCompress)
      .Take();
}

template <>
TPropertyTable OptionTable<THTMLFormatOptions>() {
  using O = THTMLFormatOptions;
  return TFieldTable<TStoredFormatOptions<O>>()
      .Option(u"Standard", &O::FStandard)
      .Option(u"ImageFormat", &O::FImageFormat)
      .Option(u"OutlineMode", &O::FOutlineMode)
      .Option(u"FontEmbedding", &O::FFontEmbedding)
      .Option(u"PageBorder", &O::FPageBorder)
      .Option(u"PageDPI", &O::FPageDPI)
      .Take();
}

template <>
TPropertyTable OptionTable<TThumbFormatOptions>() {
  using O = TThumbFormatOptions;
  // Covers the plain thumbnail options; the wrapper's additional SVGDrawingOptions is added by
  // TStoredThumbFormatOptions further down.
  return TFieldTable<TStoredFormatOptions<O>>()
      .Option(u"ImageFormat", &O::ImageFormat)
      .Option(u"ScaleFactor", &O::ScaleFactor)
      .Option(u"TiffDensity", &O::TiffDensity)
      .Option(u"TiffCompression", &O::TiffCompression)
      .Option(u"TiffImageFormat", &O::TiffImageFormat)
      .Option(u"BmpPixelFormat", &O::BmpPixelFormat)
      .Option(u"GrayScale", &O::GrayScale)
      .Option(u"ExportTexts", &O::ExportTexts)
      .Option(u"JPGCompressionQuality", &O::JPGCompressionQuality)
      .Option(u"Compress", &O::Compress)
      .Option(u"Multipage", &O::Multipage)
      .Option(u"TransparentBackground", &O::TransparentBackground)
      .Option(u"ExportAnnotations", &O::ExportAnnotations)
      .Take();
}

}  // namespace

template <class TPlain>
const TPropertyTable* TStoredFormatOptions<TPlain>::GetPropertyTable() const {
  // The static belongs to one instantiation, so each plain set has a table of its own.
  static const TPropertyTable table = OptionTable<TPlain>();
  return &table;
}

template <class TPlain>
int32_t TStoredFormatOptions<TPlain>::SystemOCRLanguage() {
  return SystemPlatform().GetSystemLangID();
}

// The member bodies above are defined in this source file, so other sources can link to them only
// through these instantiations. A new option set needs its specialization above and a line here.
template class TStoredFormatOptions<TTxtFormatOptions>;
template class TStoredFormatOptions<TWordFormatOptions>;
template class TStoredFormatOptions<excel::TExcelFormatOptions>;
template class TStoredFormatOptions<TXLSFormatOptions>;
template class TStoredFormatOptions<ppt::TPPTFormatOptions>;
template class TStoredFormatOptions<TImageFormatOptions>;
template class TStoredFormatOptions<TDXFFormatOptions>;
template class TStoredFormatOptions<TSVGFormatOptions>;
template class TStoredFormatOptions<THTMLFormatOptions>;
template class TStoredFormatOptions<TThumbFormatOptions>;

const TPropertyTable* TStoredThumbFormatOptions::GetPropertyTable() const {
  using S = TStoredThumbFormatOptions;
  // Extends the table of the base class, whose static lives as long as this one, by the one
  // property that the plain set does not hold.
  static const TPropertyTable table =
      TFieldTable<S>(TStoredFormatOptions::GetPropertyTable()).Field(u"SVGDrawingOptions", &S::FSVGDrawingOptions).Take();
  return &table;
}

void TStoredThumbFormatOptions::Initialize() {
  // The base resets the plain options; it knows nothing of the set of drawing options added here,
  // which follows by itself.
  TStoredFormatOptions::Initialize();
  FSVGDrawingOptions = AllSVGDrawingOptions();
}

void TStoredThumbFormatOptions::Assign(const TStoredThumbFormatOptions& ASource) {
  // The base copies its part, and the field added by this class has to be copied separately.
  TStoredFormatOptions::Assign(ASource);
  FSVGDrawingOptions = ASource.FSVGDrawingOptions;
}

const TPropertyTable* TFormatOptions::GetPropertyTable() const {
  using F = TFormatOptions;
  // Each nested group is offered by address, so values read from a file land directly in the
  // members of this object.
  static const TPropertyTable table = TFieldTable<F>()
                                          .Field(u"LastOptionsFormat", &F::FLastOptionsFormat)
                                          .Object(u"WordOptions", [](F& o) { return &o.FWordOptions; })
                                          .Object(u"SpreadSheetOptions", [](F& o) { return &o.FSpreadSheetOptions; })
                                          .Object(u"XLSOptions", [](F& o) { return &o.FXLSOptions; })
                                          .Object(u"PresentationOptions", [](F& o) { return &o.FPresentationOptions; })
                                          .Object(u"ImageOptions", [](F& o) { return &o.FImageOptions; })
                                          .Object(u"DXFOptions", [](F& o) { return &o.FDXFOptions; })
                                          .Object(u"SVGOptions", [](F& o) { return &o.FSVGOptions; })
                                          .Object(u"HTMLOptions", [](F& o) { return &o.FHTMLOptions; })
                                          .Object(u"TxtOptions", [](F& o) { return &o.FTxtOptions; })
                                          .Object(u"ThumbOptions", [](F& o) { return &o.FThumbOptions; })
                                          .Take();
  return &table;
}

void TFormatOptions::Initialize() {
  // The same value as in RegisterDefaults; change both together, or a missing file and a file
  // without this entry would lead to different formats.
  FLastOptionsFormat = TPdfOutputFormat::ofWord;
  FWordOptions.Initialize();
  FSpreadSheetOptions.Initialize();
  FXLSOptions.Initialize();
  FPresentationOptions.Initialize();
  FImageOptions.Initialize();
  FDXFOptions.Initialize();
  FSVGOptions.Initialize();
  FHTMLOptions.Initialize();
  FTxtOptions.Initialize();
  FThumbOptions.Initialize();
}

// Goes through each group's own Assign, so that additions such as the thumbnails' drawing options
// are copied with it. A new group needs a line here, in Initialize and in the table.
void TFormatOptions::Assign(const TFormatOptions& ASource) {
  FLastOptionsFormat = ASource.FLastOptionsFormat;
  FWordOptions.Assign(ASource.FWordOptions);
  FSpreadSheetOptions.Assign(ASource.FSpreadSheetOptions);
  FXLSOptions.Assign(ASource.FXLSOptions);
  FPresentationOptions.Assign(ASource.FPresentationOptions);
  FImageOptions.Assign(ASource.FImageOptions);
  FDXFOptions.Assign(ASource.FDXFOptions);
  FSVGOptions.Assign(ASource.FSVGOptions);
  FHTMLOptions.Assign(ASource.FHTMLOptions);
  FTxtOptions.Assign(ASource.FTxtOptions);
  FThumbOptions.Assign(ASource.FThumbOptions);
}

// Returns a pointer into this object, valid as long as the object lives and showing later changes
// to the settings.
const TCustomFormatOptions* TFormatOptions::PlainOptionsOf(TPdfOutputFormat AFormat) const {
  switch (AFormat) {
    case TPdfOutputFormat::ofTxt: return &FTxtOptions.FOptions;
    case TPdfOutputFormat::ofWord: return &FWordOptions.FOptions;
    case TPdfOutputFormat::ofExcel: return &FSpreadSheetOptions.FOptions;
    case TPdfOutputFormat::ofXLS: return &FXLSOptions.FOptions;
    case TPdfOutputFormat::ofPPT: return &FPresentationOptions.FOptions;
    case TPdfOutputFormat::ofImage: return &FImageOptions.FOptions;
    case TPdfOutputFormat::ofDXF: return &FDXFOptions.FOptions;
    case TPdfOutputFormat::ofSVG: return &FSVGOptions.FOptions;
    case TPdfOutputFormat::ofHTML:
    // HTML and EPUB share one set, so a change for one also holds for the other.
    case TPdfOutputFormat::ofEPUB: return &FHTMLOptions.FOptions;
    // Gives the plain part only; the thumbnails' drawing options are kept in the wrapper and have
    // to be read there.
    case TPdfOutputFormat::ofThumb: return &FThumbOptions.FOptions;
    // A format without stored settings gives null, which callers must test for.
    default: return nullptr;
  }
}

// The configuration.

TVellicorConfiguration::TVellicorConfiguration()
    : FXMLProperty(std::make_unique<TXmlProperty>(this, u"Vellicor8_MAC")) {
  FXMLProperty->SetEncodingType(TXmlEncodingType::etUTF8);
  // Has to come before the first Load, because the store uses these routines while it reads.
  RegisterDefaults();
}

// The store clears an object before it reads the object's element. The groups' creation values are
// those cleared values; the language and the format option sets have creation values of their own,
// which the settings that a file leaves out keep.
void TVellicorConfiguration::RegisterDefaults() {
  FXMLProperty->RegisterPropertyClass(
      TPersistentClass::Of<TVellicorConfiguration>(), nullptr, nullptr,
      [](TStream*, TPersistent* AObject, const UnicodeString&, const TPropInfo*, bool&) {
        // The cast relies on the class named in the registration above; the routine is meant for
        // objects of that class only.
        static_cast<TVellicorConfiguration*>(AObject)->FLanguage = u"de";
      });
  FXMLProperty->RegisterPropertyClass(
      TPersistentClass::Of<TFormatOptions>(), nullptr, nullptr,
      [](TStream*, TPersistent* AObject, const UnicodeString&, const TPropInfo*, bool&) {
        // Sets just the group's own field; the option sets inside it are objects of their own and
        // are covered by the registration below.
        static_cast<TFormatOptions*>(AObject)->FLastOptionsFormat = TPdfOutputFormat::ofWord;
      });
  FXMLProperty->RegisterPropertyClass(
      TPersistentClass::Of<TStoredOptions>(), nullptr, nullptr,
      [](TStream*, TPersistent* AObject, const UnicodeString&, const TPropInfo*, bool&) {
        // One registration serves all the stored option sets, which share this base class;
        // Initialize then runs for the actual set.
        static_cast<TStoredOptions*>(AObject)->Initialize();
      });
}

const TPropertyTable* TVellicorConfiguration::GetPropertyTable() const {
  using C = TVellicorConfiguration;
  // The root of the tree: a group missing from this table would be neither saved nor loaded.
  static const TPropertyTable table = TFieldTable<C>()
                                          .Property(u"Language", &C::GetLanguage, &C::SetLanguage)
                                          .Object(u"Placement", [](C& o) { return &o.FPlacement; })
                                          .Object(u"ExportOptions", [](C& o) { return &o.FExportOptions; })
                                          .Object(u"FontOptions", [](C& o) { return &o.FFontOptions; })
                                          .Object(u"UpdateCheckOptions", [](C& o) { return &o.FUpdateCheckOptions; })
                                          .Object(u"FormatOptions", [](C& o) { return &o.FFormatOptions; })
                                          .Take();
  return &table;
}

void TVellicorConfiguration::Initialize() {
  // Starts from the system's language reduced to its primary part. A settings file without a
  // language entry yields "de" instead, through RegisterDefaults.
  FLanguage = SystemPlatform().GetPrimaryLang(SystemPlatform().GetSystemLangCode());
  FPlacement.Initialize();
  FExportOptions.Initialize();
  FFontOptions.Initialize();
  FUpdateCheckOptions.Initialize();
  FFormatOptions.Initialize();
}

// The window placement, the file name and FOnSaved are not copied; the target keeps its own.
void TVellicorConfiguration::Assign(const TVellicorConfiguration& ASource) {
  FLanguage = ASource.FLanguage;
  FExportOptions.Assign(ASource.FExportOptions);
  FFontOptions.Assign(ASource.FFontOptions);
  FUpdateCheckOptions.Assign(ASource.FUpdateCheckOptions);
  FFormatOptions.Assign(ASource.FFormatOptions);
}

UnicodeString TVellicorConfiguration::SettingsFolder() {
  // Ends in a slash, so that a file name can be appended directly.
  return SystemPlatform().GetSystemAppSettingsPath() + u"/Korvald/Vellicor/";
}

UnicodeString TVellicorConfiguration::SettingsFileName() { return SettingsFolder() + u"Vellicor8_MAC.xml"; }

// A file that cannot be read gives the defaults at once: a lasting error would not go away by waiting.
void TVellicorConfiguration::Load() {
  // A file name set on the object takes precedence over the usual place; Save chooses in the same
  // way, so both work on one file.
  const UnicodeString file_name = FFileName.empty() ? SettingsFileName() : FFileName;
  try {
    // A missing file is the normal first start, not an error, and leads straight to the defaults.
    if (!FileExists(file_name)) {
      Initialize();
      return;
    }
    TFileStream stream(file_name, TFileMode::fmOpenRead);
    // The size must be above the limit: a file of exactly 100 bytes gives the defaults, one of 101
    // is read.
    if (stream.GetSize() > kShortestSettingsFile)
      FXMLProperty->LoadFromStream(stream);
    else
      Initialize();
  } catch (const std::exception&) {
    // An exception may come when part of the settings has been read already; resetting everything
    // avoids a mixture of file values and old ones.
    Initialize();
  }
}

// Unlike Load it lets errors through, so the caller has to be ready for exceptions.
void TVellicorConfiguration::Save() {
  const UnicodeString file_name = FFileName.empty() ? SettingsFileName() : FFileName;
  FXMLProperty->SetEncodingType(TXmlEncodingType::etUTF8);
  const UnicodeString folder = FolderOf(file_name);
  // The folder comes first, since it may not exist before the first save.
  if (!ForceFolder(folder))
    throw Exception(TranslateFormat(u"Verzeichnis konnte nicht erzeugt werden: %s", {folder}));
  FXMLProperty->SaveToFile(file_name);
  // Reached only after the file was written without an exception, so a listener may count on the
  // saved state.
  if (FOnSaved) FOnSaved(*this);
}

// The one shared configuration, made on the first call. It holds creation values until the program
// calls Load, which does not happen by itself.
TVellicorConfiguration& VellicorConfig() {
  static TVellicorConfiguration configuration;
  return configuration;
}

}  // namespace vl
