#pragma once
// Workbook globals for the format tests: every list the XF records index, the standard palette and scheme.
#include <memory>

#include "FontRecords.h"
#include "FormatGlobals.h"
#include "FormatLists.h"
#include "FormatRecords.h"
#include "StyleRecords.h"
#include "WorkbookColors.h"
#include "XFRecordList.h"

namespace vl::xls::fixture {

// Base is IXlsFormatGlobals or an interface that extends it.
template <class Base = IXlsFormatGlobals>
class TFormatGlobalsOf : public Base {
 public:
  TFormatGlobalsOf() { patterns_.EnsureRequiredFills(); }

  TFontRecordList& Fonts() const override { return fonts_; }
  TFormatRecordList& NumberFormats() const override { return formats_; }
  TStyleRecordList& Styles() const override { return styles_; }
  TXFRecordList& StyleXF() const override { return style_xfs_; }
  TXFRecordList& CellXF() const override { return cell_xfs_; }
  TBorderList& Borders() const override { return borders_; }
  TPatternList& Patterns() const override { return patterns_; }
  const IWorkbookColors* Colors() const override { return &colors_; }
  void SetColorPalette(int32_t entry, TUIColor color) override { colors_.SetColorPalette(entry + 1, color); }
  int32_t BiffVersion() const override { return biff_version; }
  int32_t AddStyleFormat(const TWbFormat& format, const UnicodeString& name) override {
    TWbFormat style = format;
    style.IsStyle = true;
    auto record = std::make_unique<TXFRecord>(style, false, *this, false);
    const int32_t existing = styles_.GetStyle(name);
    if (existing >= 0 && existing < style_xfs_.Get_Count()) {
      style_xfs_.Set_Item(existing, std::move(record));
      return existing;
    }
    style_xfs_.Add(std::move(record));
    return style_xfs_.Get_Count() - 1;
  }

  // The Normal style as style XF 0 and the standard cell XF, as a new workbook has them.
  void AddNormal() {
    TWbFormat normal = TWbFormat::CreateStandard2007();
    normal.IsStyle = true;
    style_xfs_.Add(std::make_unique<TXFRecord>(normal, true, *this, false));
    styles_.SetStyle(u"Normal", 0);
    cell_xfs_.EnsureMinimumCellXFs(*this);
  }
  // The cell XF of the format, found or added; its position.
  int32_t AddFormat(const TWbFormat& format) {
    auto record = std::make_unique<TXFRecord>(format, false, *this, true);
    int32_t position = -1;
    if (cell_xfs_.FindFormat(*record, position)) return position;
    cell_xfs_.Add(std::move(record));
    return cell_xfs_.Get_Count() - 1;
  }
  TSaveData SaveData() const {
    TSaveData save;
    save.Xls = &colors_;
    save.BorderList = &borders_;
    save.Globals = this;
    return save;
  }

  int32_t biff_version = 0;
  mutable TWorkbookColors colors_;

 private:
  mutable TFontRecordList fonts_;
  mutable TFormatRecordList formats_;
  mutable TStyleRecordList styles_;
  mutable TXFRecordList style_xfs_;
  mutable TXFRecordList cell_xfs_;
  mutable TBorderList borders_;
  mutable TPatternList patterns_;
};

using TFormatGlobalsDouble = TFormatGlobalsOf<>;

}  // namespace vl::xls::fixture
