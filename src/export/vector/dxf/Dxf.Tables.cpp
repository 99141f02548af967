/*
 * Builds the text of a drawing's TABLES section from its viewport, linetype, layer, style and, in
 * releases with handles, further tables. The section initializes its tables, then adds the default
 * entries; the export adds or finds more, and AsString finally wraps each table's header and
 * entries between TABLE and ENDTAB. Entries point at one another, a layer at its linetype and plot
 * style, a dimension style at its text style, so these references must be set before the text is
 * asked for.
 */
#include "Dxf.Tables.h"

#include <algorithm>
#include <cmath>

#include "platform/KV_Strings.h"

namespace vl {

namespace {

// Folds only a to z; an accented letter stays as it is and sorts by its code.
char16_t FoldCase(char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C; }

bool NameLess(const UnicodeString& A, const UnicodeString& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                      [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); });
}

}  // namespace

// AAlways forces the handle and subclass groups for entries that need them whatever HasHandles
// says, as APPID and BLOCK_RECORD do.
UnicodeString TDxfCustomTableItem::EntryHeader(std::u16string_view AType, std::u16string_view ARecordClass,
                                               bool AAlways) const {
  UnicodeString text = DxfGroup(0, AType);
  if (HasHandles() || AAlways)
    text += HexHandle() + HexSoftPointer() + DxfGroup(100, u"AcDbSymbolTableRecord") + DxfGroup(100, ARecordClass);
  return text;
}

TDxfCustomTable::TDxfCustomTable(IDxfHandleOwner* AOwner, TDxfSpecification ARelease, std::u16string_view ATableName)
    : TDxfCustomObject(AOwner, ARelease), FTableName(ATableName) {}

void TDxfCustomTable::Initialize() {
  DoInitialize();
  Clear();
}

UnicodeString TDxfCustomTable::AsString() {
  UnicodeString body = DoGetAsString();
  return DxfGroup(0, u"TABLE") + body + DxfGroup(0, u"ENDTAB");
}

TDxfCustomTableItem& TDxfCustomTable::GetDefaultItem() {
  const int32_t index = DoGetDefaultItemIndex();
  // An empty table or a negative index ends here as an error rather than as an access outside the
  // list.
  if (index < 0 || index >= Count()) RaiseDxfDefaultMissing();
  return *GetItem(index);
}

UnicodeString TDxfCustomTable::TableHeader() const {
  UnicodeString text = DxfGroup(2, FTableName);
  if (HasHandles()) text += HexHandle() + HexSoftPointer() + DxfGroup(100, u"AcDbSymbolTable");
  return text + DxfGroup(70, Count());
}

UnicodeString TDxfCustomTable::EntriesText() {
  UnicodeString text;
  for (auto& item : FTableList) text += item->AsString();
  return text;
}

UnicodeString TDxfCustomTable::DoGetAsString() {
  // The header is finished in a statement of its own because C++ fixes no evaluation order for the
  // operands of +.
  UnicodeString text = TableHeader();
  return text + EntriesText();
}

void TDxfViewportItem::SetViewVariables(const TPdfRect& APageDim) {
  // A rectangle of four zeros counts as never set; any other, even one of zero height, passes.
  if (APageDim.Left == 0 && APageDim.Top == 0 && APageDim.Right == 0 && APageDim.Bottom == 0)
    throw EDxfError(u"DxfViewportItem: page dimension are unknown");
  FLowerLeft = {APageDim.Left, APageDim.Top};
  FUpperRight = {APageDim.Right, APageDim.Bottom};
  FMiddle = {APageDim.Right / 2, APageDim.Bottom / 2};
  // A page from 0,0 to 600,800 gives the middle 300,400 and the ratio 0.75; a zero height falls
  // back to 1 instead of dividing by it.
  FAspectRatio = APageDim.Bottom != 0 ? APageDim.Right / APageDim.Bottom : 1;
}

UnicodeString TDxfViewportItem::DoGetAsString() {
  UnicodeString text = EntryHeader(u"VPORT", u"AcDbViewportTableRecord");
  // Positions and the view height in group 40 go through DxfMm; the ratio in group 41 has no unit
  // and is written as it is.
  text += DxfGroup(2, u"*Active") + DxfGroup(70, u"0") + DxfGroup(10, DxfMm(FLowerLeft.X)) +
          DxfGroup(20, DxfMm(FLowerLeft.Y)) + DxfGroup(11, u"1.0") + DxfGroup(21, u"1.0") + DxfGroup(12, DxfMm(FMiddle.X)) +
          DxfGroup(22, DxfMm(FMiddle.Y)) + DxfGroup(13, u"0.0") + DxfGroup(23, u"0.0") + DxfGroup(14, u"10.0") +
          DxfGroup(24, u"10.0") + DxfGroup(15, u"10.0") + DxfGroup(25, u"10.0") + DxfGroup(16, u"0.0") +
          DxfGroup(26, u"0.0") + DxfGroup(36, u"1.0") + DxfGroup(17, u"0.0") + DxfGroup(27, u"0.0") +
          DxfGroup(37, u"0.0") + DxfGroup(40, DxfMm(FUpperRight.Y)) + DxfGroup(41, AsDxfDouble(false, FAspectRatio)) +
          DxfGroup(42, u"50.0") + DxfGroup(43, u"0.0") + DxfGroup(44, u"0.0") + DxfGroup(50, u"0.0") +
          DxfGroup(51, u"0.0") + DxfGroup(71, u"0") + DxfGroup(72, u"100") + DxfGroup(73, u"1") + DxfGroup(74, u"3") +
          DxfGroup(75, u"1") + DxfGroup(76, u"1") + DxfGroup(77, u"0") + DxfGroup(78, u"0");
  // These groups, among them the origin and axes of the coordinate system, are added only in
  // releases with handles.
  if (HasHandles())
    text += DxfGroup(281, u"0") + DxfGroup(65, u"1") + DxfGroup(110, u"0.0") + DxfGroup(120, u"0.0") +
            DxfGroup(130, u"0.0") + DxfGroup(111, u"1.0") + DxfGroup(121, u"0.0") + DxfGroup(131, u"0.0") +
            DxfGroup(112, u"0.0") + DxfGroup(122, u"1.0") + DxfGroup(132, u"0.0") + DxfGroup(79, u"0") +
            DxfGroup(146, u"0.0");
  return text;
}

void TDxfLinetypeItem::AssignDash(const TDash& ADash) {
  const size_t n = ADash.Pattern.size();
  // At least two entries are stored, so a dash always has a gap: {3} becomes {3, -3}, and an empty
  // pattern two zeros.
  FDash.Pattern.assign(std::max<size_t>(n, 2), 0.0f);
  FDashDescription = u"Dot/Space lengths (in Points): ";
  size_t j = 0;
  for (size_t i = 0; i < FDash.Pattern.size(); ++i) {
    const float source = n > 0 ? std::fabs(ADash.Pattern[std::min(j, n - 1)]) : 0.0f;
    // Even entries are drawn lengths, odd ones gaps, which carry a minus sign; fabs drops any sign
    // the source had.
    FDash.Pattern[i] = i % 2 == 0 ? source : -source;
    const UnicodeString number = AsDxfDouble(false, FDash.Pattern[i]);
    // The description keeps only what stands before the decimal point, so 2.5 shows as 2; the
    // pattern itself keeps its fraction.
    FDashDescription += number.substr(0, number.find(u'.')) + u"/";
    // With a single source entry j stays at 0, which repeats that entry for the gap.
    if (n > 1) ++j;
  }
  // Removes the last slash; the loop ran at least twice, so there is one.
  FDashDescription.pop_back();
  FDash.Phase = ADash.Phase;
}

// Signs are ignored because stored gaps are negative while a caller's may be positive: {3, 2}
// matches {3, -2}. The phase counts only with handles, since without them it is not written and
// two linetypes differing in it would read the same.
bool TDxfLinetypeItem::IsDashEqual(const TDash& ADash) const {
  if (ADash.Pattern.size() != FDash.Pattern.size()) return false;
  for (size_t i = 0; i < FDash.Pattern.size(); ++i)
    if (std::fabs(FDash.Pattern[i]) != std::fabs(ADash.Pattern[i])) return false;
  return !HasHandles() || FDash.Phase == ADash.Phase;
}

UnicodeString TDxfLinetypeItem::DoGetAsString() {
  // The pattern length sums drawn parts and gaps alike: {3, -3} gives 6, not 0.
  double total = 0;
  for (float entry : FDash.Pattern) total += std::fabs(entry);
  UnicodeString text = EntryHeader(u"LTYPE", u"AcDbLinetypeTableRecord");
  text += DxfGroup(2, GetItemName()) + DxfGroup(70, u"0") + DxfGroup(3, FDashDescription) + DxfGroup(72, u"65") +
          DxfGroup(73, static_cast<int64_t>(FDash.Pattern.size())) + DxfGroup(40, DxfMm(total));
  for (float entry : FDash.Pattern) {
    text += DxfGroup(49, DxfMm(entry));
    if (HasHandles()) text += DxfGroup(74, u"0");
  }
  if (HasHandles() && !FDash.Pattern.empty() && FDash.Phase > 0) text += DxfGroup(44, DxfMm(FDash.Phase));
  return text;
}

void TDxfLineTypeTable::AddDefaultItems() {
  if (HasHandles()) {
    Append<TDxfLinetypeItem>(u"ByBlock");
    Append<TDxfLinetypeItem>(u"ByLayer");
  }
  Append<TDxfLinetypeItem>(u"CONTINUOUS").SetDashDescription(u"Solid line");
}

TDxfLinetypeItem& TDxfLineTypeTable::Add() {
  // Leaves ByBlock and ByLayer out of the count, so the first dash is DASH_1 with or without
  // handles: 3 - 2 or 1 - 0. This relies on the default items having been added first.
  const int32_t number = Count() - (HasHandles() ? 2 : 0);
  return Append<TDxfLinetypeItem>(u"DASH_" + IntToStr(number));
}

TDxfLinetypeItem* TDxfLineTypeTable::FindDash(const TDash& ADash) const {
  for (const auto& item : FTableList) {
    auto* linetype = static_cast<TDxfLinetypeItem*>(item.get());
    // Entries without a pattern, such as CONTINUOUS, are passed over, so an empty dash finds
    // nothing and the caller gets nullptr. The item returned stays owned by the table.
    if (!linetype->GetDash().Pattern.empty() && linetype->IsDashEqual(ADash)) return linetype;
  }
  return nullptr;
}

UnicodeString TDxfLayerItem::DoGetAsString() {
  // A layer names its linetype in every release but refers to a plot style only where handles
  // exist, hence the condition on the second check.
  if (!FLineTypeRef) RaiseDxfReferenceError(u"LAYER", u"LINETYPE");
  if (HasHandles() && !FPlotStyleRef) RaiseDxfReferenceError(u"LAYER", u"PLOTSTYLE");
  // FColor reaches the file only when layers are formed by colour; otherwise each layer is written
  // with colour 7.
  const int32_t color = FLayerBase == TDxfLayerBase::lbColor ? FColor : 7;
  UnicodeString text = EntryHeader(u"LAYER", u"AcDbLayerTableRecord");
  // A negative colour number marks a layer as switched off: 7 becomes -7.
  text += DxfGroup(2, GetItemName()) + DxfGroup(70, u"0") + DxfGroup(62, FLayerEnabled ? color : -color) +
          DxfGroup(6, FLineTypeRef->GetItemName());
  // Group 370 is limited to R18 and to layers formed by line width; other combinations leave the
  // width out.
  if (GetRelease() == TDxfSpecification::dxfR18 && FLayerBase == TDxfLayerBase::lbLineWidth)
    text += DxfGroup(370, LineWeightR18(FLineWidth));
  if (HasHandles()) text += DxfGroup(390, DxfHex(FPlotStyleRef->GetHandle()));
  return text;
}

void TDxfLayerTable::AddDefaultItems() { Append<TDxfLayerItem>(u"0").SetColor(7); }

// Names that differ only in case compare equal and keep their order of insertion. Only the owning
// pointers move, so a pointer to a layer stays valid while its index may change.
void TDxfLayerTable::SortLayers() {
  std::stable_sort(FTableList.begin(), FTableList.end(),
                   [](const auto& a, const auto& b) { return NameLess(a->GetItemName(), b->GetItemName()); });
}

UnicodeString TDxfLayerTable::DoGetAsString() {
  // Sorting happens at each write, so an index into the layers taken before AsString may name
  // another layer afterwards.
  SortLayers();
  return TDxfCustomTable::DoGetAsString();
}

bool TDxfStyleItem::IsItemEqual(const UnicodeString& AFont) const { return UpperCase(FFont) == UpperCase(AFont); }

UnicodeString TDxfStyleItem::DoGetAsString() {
  UnicodeString text = EntryHeader(u"STYLE", u"AcDbTextStyleTableRecord");
  // Name and font are written in upper case, which fits IsItemEqual: fonts differing only in case
  // share one style.
  return text + DxfGroup(2, UpperCase(GetItemName())) + DxfGroup(70, u"0") + DxfGroup(40, u"0.0") +
         DxfGroup(41, u"0.75") + DxfGroup(50, u"0.0") + DxfGroup(71, u"0") + DxfGroup(42, u"0.0") +
         DxfGroup(3, UpperCase(FFont)) + DxfGroup(4, u"");
}

void TDxfStyleTable::AddDefaultItems() { Append<TDxfStyleItem>(u"STANDARD").SetFont(u"TXT"); }

TDxfStyleItem* TDxfStyleTable::FindEqualItem(const UnicodeString& AFont) const {
  for (const auto& item : FTableList) {
    auto* style = static_cast<TDxfStyleItem*>(item.get());
    if (style->IsItemEqual(AFont)) return style;
  }
  return nullptr;
}

UnicodeString TDxfAppIDItem::DoGetAsString() {
  UnicodeString text = EntryHeader(u"APPID", u"AcDbRegAppTableRecord", true);
  return text + DxfGroup(2, u"ACAD") + DxfGroup(70, u"0");
}

UnicodeString TDxfAppIDTable::DoGetAsString() {
  // Exactly one entry is allowed; none or a second one stops the export with an error.
  if (Count() != 1) RaiseDxfDefaultMissing(u": APPID");
  return TDxfCustomTable::DoGetAsString();
}

UnicodeString TDxfDimStyleItem::DoGetAsString() {
  // The text style is referred to by its handle in group 340, so SetStyleRef has to come before
  // writing.
  if (!FStyleRef) RaiseDxfReferenceError(u"DIMSTYLE", u"STYLE");
  // The entry itself writes the table's subclass marker, ahead of its own DIMSTYLE start, so a
  // second entry would repeat the marker within the table; the count check in the table's
  // DoGetAsString rules that out. Its handle goes into group 105, which is why EntryHeader is not
  // used.
  return DxfGroup(100, u"AcDbDimStyleTable") + DxfGroup(71, u"0") + DxfGroup(0, u"DIMSTYLE") +
         DxfGroup(105, DxfHex(GetHandle())) + HexSoftPointer() + DxfGroup(100, u"AcDbSymbolTableRecord") +
         DxfGroup(100, u"AcDbDimStyleTableRecord") + DxfGroup(2, u"Standard") + DxfGroup(41, u"2.5") +
         DxfGroup(42, u"0.625") + DxfGroup(43, u"3.75") + DxfGroup(44, u"1.25") + DxfGroup(70, u"0") +
         DxfGroup(73, u"0") + DxfGroup(74, u"0") + DxfGroup(77, u"1") + DxfGroup(78, u"8") + DxfGroup(140, u"2.5") +
         DxfGroup(141, u"2.5") + DxfGroup(143, u"0.03937007874016") + DxfGroup(147, u"0.625") +
         DxfGroup(171, u"3") + DxfGroup(172, u"1") + DxfGroup(271, u"2") + DxfGroup(272, u"2") +
         DxfGroup(274, u"3") + DxfGroup(278, u"44") + DxfGroup(283, u"0") + DxfGroup(284, u"8") +
         DxfGroup(340, DxfHex(FStyleRef->GetHandle()));
}

void TDxfDimStyleTable::SetStyleRef(TDxfStyleItem* AStyle) {
  // The single default entry must exist already, so this is called after AddDefaultItems.
  if (Count() != 1) RaiseDxfDefaultMissing(u": DIMSTYLE");
  if (!AStyle) RaiseDxfReferenceError(u"DIMSTYLE", u"STYLE");
  static_cast<TDxfDimStyleItem*>(GetItem(0))->SetStyleRef(AStyle);
}

UnicodeString TDxfDimStyleTable::DoGetAsString() {
  if (Count() != 1) RaiseDxfDefaultMissing(u": DIMSTYLE");
  return TDxfCustomTable::DoGetAsString();
}

UnicodeString TDxfBlock_RecordItem::DoGetAsString() {
  UnicodeString text = EntryHeader(u"BLOCK_RECORD", u"AcDbBlockTableRecord", true) + DxfGroup(2, GetItemName());
  // Names containing *U get no pointer group; *Model_Space and the two paper spaces do.
  if (GetItemName().find(u"*U") == UnicodeString::npos) text += DxfGroup(340, DxfHex(FHardPointerID));
  return text;
}

void TDxfBlock_RecordTable::AddDefaultItems() {
  Append<TDxfBlock_RecordItem>(u"*Model_Space");
  Append<TDxfBlock_RecordItem>(u"*Paper_Space");
  Append<TDxfBlock_RecordItem>(u"*Paper_Space0");
}

TDXFTablesSection::TDXFTablesSection(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
    : TDxfCustomSection(AOwner, ARelease),
      FLineTypes(AOwner, ARelease),
      FLayers(AOwner, ARelease),
      FStyles(AOwner, ARelease),
      FViewports(AOwner, ARelease),
      FBlockRecs(AOwner, ARelease),
      FView(AOwner, ARelease, u"VIEW"),
      FUCS(AOwner, ARelease, u"UCS"),
      FAppID(AOwner, ARelease),
      FDimstyles(AOwner, ARelease) {}

void TDXFTablesSection::DoInitialize() {
  // Block records and the four tables at the end are prepared only with handles, the same
  // condition under which they are filled and written.
  if (HasHandles()) FBlockRecs.Initialize();
  FLayers.Initialize();
  FStyles.Initialize();
  FLineTypes.Initialize();
  FViewports.Initialize();
  if (!HasHandles()) return;
  FView.Initialize();
  FUCS.Initialize();
  FAppID.Initialize();
  FDimstyles.Initialize();
}

// Runs after Initialize, which clears the tables. VIEW and UCS receive no default entry here.
void TDXFTablesSection::AddDefaultItems() {
  FViewports.AddDefaultItems();
  FLineTypes.AddDefaultItems();
  FLayers.AddDefaultItems();
  FStyles.AddDefaultItems();
  if (!HasHandles()) return;
  FAppID.AddDefaultItems();
  FDimstyles.AddDefaultItems();
  FBlockRecs.AddDefaultItems();
}

UnicodeString TDXFTablesSection::DoGetAsString() {
  // In the text, linetypes stand ahead of the layers that name them; the tables tied to handles
  // follow, block records last.
  UnicodeString text = DxfGroup(2, u"TABLES") + FViewports.AsString() + FLineTypes.AsString() + FLayers.AsString() +
                       FStyles.AsString();
  if (HasHandles())
    text += FView.AsString() + FUCS.AsString() + FAppID.AsString() + FDimstyles.AsString() + FBlockRecs.AsString();
  return text;
}

}  // namespace vl
