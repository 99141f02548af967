#pragma once
// A sheet's printing settings: headers and footers, margins, centring, the SETUP record, printer driver
// settings and the print size of chart sheets, with the records they are read from and saved as.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "HeaderFooterHtml.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

enum class THeaderAndFooterKind : int32_t { Default = 0, FirstPage = 1, EvenPages = 2 };

struct THeaderAndFooter {
  UnicodeString DefaultHeader, DefaultFooter, EvenHeader, EvenFooter, FirstHeader, FirstFooter;
  bool DifferentOddEven = false, DifferentFirst = false, ScaleWithDoc = false, AlignWithMargins = false;

  static THeaderAndFooter Create() { return {}; }
  THeaderAndFooterKind GetHeaderAndFooterKind(int32_t page) const;
  const UnicodeString& GetHeader(int32_t page) const;
  const UnicodeString& GetFooter(int32_t page) const;
  void SetAllHeaders(const UnicodeString& text);
  void SetAllFooters(const UnicodeString& text);
  // Anything a HEADERFOOTER record must carry.
  bool NeedsToSave() const { return DifferentOddEven || DifferentFirst || AlignWithMargins || !ScaleWithDoc; }
};

struct TXlsMargins {
  double Left = 0, Top = 0, Right = 0, Bottom = 0, Header = 0, Footer = 0;
  static TXlsMargins Create() { return {}; }
};

class TSetupRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x00A1;
  static constexpr int32_t kLeftToRight = 0x0001, kPortrait = 0x0002, kNoPls = 0x0004, kNoColor = 0x0008,
                           kDraft = 0x0010, kNotes = 0x0020, kNoOrient = 0x0040, kUsePage = 0x0080,
                           kEndNotes = 0x0200;
  TSetupRecord();
  // A shorter body is extended with zeros.
  TSetupRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TSetupRecord>(*this); }

  void InitPrintOptions();
  void UnInitPrintOptions() { SetWord(10, Options() | kNoPls); }
  void InitXlsx();
  bool Get_PrintOptionsNotInit() const { return Options() & kNoPls; }
  int32_t GetPrintOptions(bool default_portrait) const;
  void SetPrintOptions(int32_t options) { SetWord(10, options & 0xFFFF); }
  bool GetPageLandscape(bool default_landscape) const;
  void SetPageLandscape(bool landscape);

  // While the options are not initialised: 0, 100, 100, 100 and 1.
  int32_t Get_PaperSize() const { return Get_PrintOptionsNotInit() ? 0 : GetWord(0); }
  int32_t Get_Scale() const { return Get_PrintOptionsNotInit() ? 100 : GetWord(2); }
  int32_t Get_HPrintRes() const { return Get_PrintOptionsNotInit() ? 100 : GetWord(12); }
  int32_t Get_VPrintRes() const { return Get_PrintOptionsNotInit() ? 100 : GetWord(14); }
  int32_t Get_Copies() const { return Get_PrintOptionsNotInit() ? 1 : GetWord(32); }
  void Set_PaperSize(int32_t paper);
  // xePropertyIndexRange outside 0 to 65535, before anything changes.
  void Set_Scale(int64_t value) { SetInitialisedWord(2, value, u"PrintScale"); }
  void Set_HPrintRes(int64_t value) { SetInitialisedWord(12, value, u"PrintXResolution"); }
  void Set_VPrintRes(int64_t value) { SetInitialisedWord(14, value, u"PrintYResolution"); }
  void Set_Copies(int64_t value) { SetInitialisedWord(32, value, u"PrintCopies"); }
  int32_t Get_FitWidth() const { return GetWord(6); }
  int32_t Get_FitHeight() const { return GetWord(8); }
  void Set_FitWidth(int64_t value);
  void Set_FitHeight(int64_t value);
  std::optional<int32_t> Get_PageStart() const;
  // xePropertyIndexRange outside -32768 to 32767.
  void Set_PageStart(std::optional<int64_t> value);
  bool Get_PageStartInitialized() const { return Options() & kUsePage; }
  void Set_PageStartInitialized(bool on) { SetWord(10, on ? Options() | kUsePage : Options() & ~kUsePage); }
  double Get_HeaderMargin() const;
  void Set_HeaderMargin(double inches);
  double Get_FooterMargin() const;
  void Set_FooterMargin(double inches);

 private:
  int32_t Options() const { return GetWord(10); }
  void SetInitialisedWord(size_t offset, int64_t value, const char16_t* property);
};

// PLS: printer driver settings, continued in CONTINUE records.
class TPlsRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x004D;
  using TxBaseRecord::TxBaseRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TPlsRecord>(*this); }
  // Blocks of at most 8224 bytes: the first the body, the others CONTINUE records.
  static std::unique_ptr<TPlsRecord> FromLongData(const TBytes& data);
};

// Readers and sizes of the one-value records of a page setup.
struct TBoolRecord {
  static bool Value(const TBytes& body);
  static constexpr int32_t StandardSize() { return 6; }
};
struct TDoubleRecord {
  static double Value(const TBytes& body);
};
struct TMarginRecord {
  static constexpr int32_t kLeft = 0x0026, kRight = 0x0027, kTop = 0x0028, kBottom = 0x0029;
  // Nothing for a negative or NaN margin; above 49 inches saves 49.
  static void SaveRecord(IDataStream& stream, int32_t id, double inches);
  static int32_t StandardSize(double inches) { return inches >= 0 ? 12 : 0; }
};
struct TPrintSizeRecord {
  static constexpr int32_t kId = 0x0033;
  static int32_t StandardSize(int32_t value) { return value == -1 ? 0 : 6; }
};
struct TPageHeaderFooterRecord {
  static constexpr int32_t kHeader = 0x0014, kFooter = 0x0015;
  static UnicodeString Text(const TBytes& body);
  // xeHeaderFooterTooLong for 256 characters or more.
  static void SaveRecord(IDataStream& stream, int32_t id, const UnicodeString& text);
  static int32_t StandardSize(const UnicodeString& text);
  // One section as HTML, with a span for every change of style.
  static UnicodeString AsHtml(const THeaderFooterContext& context, const UnicodeString& section,
                              const UnicodeString& image_html, const THeaderFooterFontEvent* font_event,
                              THtmlVersion version);
};
struct THeaderFooterExtRecord {
  static constexpr int32_t kId = 0x089C;
  using TGuid = std::array<uint8_t, 16>;
  // The texts and flags of a body, and the custom view it belongs to (zero for the sheet); none for a body
  // without them. xeExcelInvalid for a text the body cannot hold.
  static std::optional<THeaderAndFooter> Parse(const TBytes& body, TGuid& view);
  static void SaveRecord(IDataStream& stream, const THeaderAndFooter& texts, const TGuid& view);
  static int32_t StandardSize(const THeaderAndFooter& texts);
};

class TPageSetup {
 public:
  TPageSetup();
  void SetSetup(std::unique_ptr<TSetupRecord> setup) { Setup = std::move(setup); }
  void EnsureRequiredRecords(bool chart_sheet);
  std::unique_ptr<TPageSetup> Clone(const TSheetInfo* info) const;
  // The values without the SETUP and PLS records.
  std::unique_ptr<TPageSetup> MemberwiseClone() const;
  void SaveToStream(IDataStream& stream, TSaveData& save, const THeaderFooterExtRecord::TGuid& view) const;
  int64_t TotalSize() const;

  std::unique_ptr<TSetupRecord> Setup;
  THeaderAndFooter HeaderAndFooter;
  bool HCenter = false, VCenter = false;
  double LeftMargin = -1, RightMargin = -1, TopMargin = -1, BottomMargin = -1;
  std::unique_ptr<TPlsRecord> Pls;
  int32_t PrintSize = -1;
};

}  // namespace vl::xls
