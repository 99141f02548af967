/*
 * Keeps style and cell XFs findable by content while their values and positions change, and writes
 * both lists as one BIFF8 sequence. The cache keys are the listed records themselves, hashed by
 * content, so an XF has to leave the cache before it is changed, taken out or freed, and is stored
 * again under its new content. On reading, the BIFF8 map splits the single XF numbering of the
 * file into the two lists. On saving, SaveAllToStream builds the opposite mapping and leaves it in
 * the save data, where cell XFs find the number of their parent style.
 */
#include "XFRecordList.h"

#include "Biff8Utils.h"
#include "DataStream.h"
#include "FontRecords.h"
#include "FormatLists.h"
#include "FormatRecords.h"
#include "StyleRecords.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Seven levels of two built-in styles. They take BIFF8 XF numbers 1 to 14, between style XF 0 and
// the default cell XF at 15.
constexpr int32_t kOutlineStyles = 14;

// Calls `visit` with every colour the XF shows: border lines that are drawn, the fill, the font.
void VisitXFColors(const TXFRecord& xf, const TFontRecordList& fonts, const TPatternList& fills,
                   const TBorderList& borders, const std::function<void(const TExcelColor&)>& visit) {
  const TWbBorders& lines = borders.Get_Item(xf.BorderIndex);
  for (const TWbOneBorder* one : {&lines.Left, &lines.Right, &lines.Top, &lines.Bottom, &lines.Diagonal})
    if (one->Style != TWbBorderStyle::None) visit(one->Color);
  const TWbFillPattern& fill = fills.Get_Item(xf.PatternIndex);
  if (fill.Pattern == TWbPatternStyle::Gradient) {
    // A gradient counts by its first stop alone, which is also the colour SaveToBiff8 writes for
    // it.
    if (auto gradient = fill.Get_Gradient(); gradient && !gradient->Get_Stops().empty())
      visit(gradient->Get_Stops().front().Color);
  } else if (fill.Pattern != TWbPatternStyle::None) {
    visit(fill.FgColor);
    // The background shows only through a real pattern; a solid fill covers it.
    if (fill.Pattern != TWbPatternStyle::Solid) visit(fill.BgColor);
  }
  if (fonts.Get_Count() > 0)
    if (const TFontRecord* font = fonts.Get_Item(xf.GetActualFontIndex(fonts))) visit(font->WbFont().Color);
}

}  // namespace

int32_t IXlsFormatGlobals::StyleXFCount() const { return StyleXF().Get_Count(); }

bool TSortedXFCache::TryGetValue(const TXFRecord* record, int32_t& position) const {
  // Hash and comparison go by content, so a record that is in no list still finds its equal.
  auto found = entries_.find(record);
  position = found == entries_.end() ? -1 : found->second;
  return found != entries_.end();
}

// Without the erase, emplace would keep the key and position of an equal record already stored,
// and that key could later be freed while still in use here.
void TSortedXFCache::Store(const TXFRecord* record, int32_t position) {
  entries_.erase(record);  // the key must be the record that sits at the position
  entries_.emplace(record, position);
}

void TSortedXFCache::Remove(const TXFRecord* record, const TBaseRecordList<TXFRecord>& list, int32_t position,
                            int32_t shift_after) {
  entries_.erase(record);
  // The list still holds the leaving record, so its slot is skipped and positions behind it are
  // corrected here. With position 2 leaving and shift_after -1, an equal XF found at 5 is stored
  // as 4.
  for (int32_t q = 0; q < list.Get_Count(); ++q) {
    const TXFRecord* other = list.Get_Item(q);
    if (q == position || !other || !other->Equals(*record)) continue;
    entries_.emplace(other, q > position ? q + shift_after : q);
    return;
  }
}

// Changes the positions only. The keys and their hashes stay as they are, so nothing has to be
// stored again.
void TSortedXFCache::Upgrade(int32_t from, int32_t delta) {
  for (auto& entry : entries_)
    if (entry.second >= from) entry.second += delta;
}

bool TXFRecordList::FindFormat(const TXFRecord& record, int32_t& position) const {
  return cache_.TryGetValue(&record, position);
}

void TXFRecordList::OnAdd(TXFRecord* record, int32_t position) {
  // The record is already in the list at this point, so a position other than the last means an
  // insertion, and cached positions from there on move up by one before the new one is stored.
  if (position != Get_Count() - 1) cache_.Upgrade(position, 1);
  cache_.Store(record, position);
}

void TXFRecordList::OnDelete(TXFRecord* record, int32_t position) {
  if (cache_.Count() == 0) return;
  int32_t cached = -1;
  // Must be asked before the positions shift: an equal XF cached at position + 1 would afterwards
  // read as position and be taken for the deleted one.
  const bool was_cached = cache_.TryGetValue(record, cached) && cached == position;
  cache_.Upgrade(position + 1, -1);
  if (was_cached) cache_.Remove(record, *this, position, -1);
}

void TXFRecordList::Set_Item(int32_t position, std::unique_ptr<TXFRecord> record) {
  if (const TXFRecord* old = Get_Item(position)) {
    int32_t cached = -1;
    // An equal XF cached at another position keeps its entry; only an entry that points at this
    // slot has to go.
    if (cache_.TryGetValue(old, cached) && cached == position) cache_.Remove(old, *this, position);
  }
  const TXFRecord* added = record.get();
  // The old record leaves the cache first and its slot second, so no key ever points to a freed
  // record.
  const std::unique_ptr<TXFRecord> old = std::move(SlotAt(position));  // freed on return
  SlotAt(position) = std::move(record);
  if (added) cache_.Store(added, position);
}

// Ownership goes to the caller and the slot stays in the list empty, so other positions do not
// move. The cache entry goes first, because the caller may change or free the record.
std::unique_ptr<TXFRecord> TXFRecordList::NilRecord(int32_t position) {
  if (const TXFRecord* record = Get_Item(position)) {
    int32_t cached = -1;
    if (cache_.TryGetValue(record, cached) && cached == position) cache_.Remove(record, *this, position);
  }
  return TBaseRecordList::NilRecord(position);
}

void TXFRecordList::Clear() {
  cache_.Clear();
  TBaseRecordList::Clear();
}

// Removal needs the old content, since the entry is found by its hash; storing needs the new one.
// Changing a listed XF outside this method would leave its entry in the wrong bucket. An empty
// slot is ignored and the action is not called.
void TXFRecordList::InvalidateCache(int32_t position, const std::function<void(TXFRecord&)>& action) {
  TXFRecord* record = Get_Item(position);
  if (!record) return;
  int32_t cached = -1;
  if (cache_.TryGetValue(record, cached) && cached == position) cache_.Remove(record, *this, position);
  record->InvalidateCachedHashCode();
  action(*record);
  // The action may have asked for the hash halfway through its changes, so it is dropped a second
  // time.
  record->InvalidateCachedHashCode();
  cache_.Store(record, position);
}

void TXFRecordList::AddExt(const TXFExtRecord& record, int32_t position, IXlsFormatGlobals& globals) {
  InvalidateCache(position, [&](TXFRecord& xf) { xf.AddExt(record, globals); });
}

void TXFRecordList::UpdateChangedStyleInCellXF(int32_t style_position, const TXFRecord* style_xf, bool removed) {
  // Going backwards stores the lowest position last: if XFs 5 and 2 become equal, lookups then
  // find 2.
  for (int32_t p = Get_Count(); p-- > 0;) {
    TXFRecord* xf = Get_Item(p);
    if (!xf || xf->Parent != style_position) continue;
    InvalidateCache(p, [&](TXFRecord& cell) {
      if (removed)
        cell.Parent = 0;
      else if (style_xf)
        cell.MergeWithParentStyle(*style_xf);
    });
  }
}

void TXFRecordList::EnsureMinimumCellXFs(IXlsFormatGlobals& globals) {
  if (Get_Count() > 0) return;
  // The first flag puts the font of the standard format at font 0, the second creates its parent
  // style when that is missing.
  Add(std::make_unique<TXFRecord>(TWbFormat::CreateStandard2007(), true, globals, true));
}

void TXFRecordList::EnsureMinimumStyles(TStyleRecordList& styles) {
  const UnicodeString normal = TBuiltInStyles::GetName(0, 0);
  if (!styles.HasStyle(normal)) styles.SetStyle(normal, 0);
}

std::vector<bool> TXFRecordList::GetUsedColors(int32_t count, const TFontRecordList& fonts, const TPatternList& fills,
                                               const TBorderList& borders) const {
  // Slot 0 belongs to index 0, so `count` marks reach up to index count - 1; indexes beyond that
  // are ignored.
  std::vector<bool> marks(static_cast<size_t>(std::max(count, 0)), false);
  for (int32_t p = 0; p < Get_Count(); ++p)
    if (const TXFRecord* xf = Get_Item(p))
      VisitXFColors(*xf, fonts, fills, borders, [&](const TExcelColor& color) {
        if (color.ColorType() != TColorType::Indexed) return;
        const int32_t index = color.Get_Index();
        if (index >= 0 && index < count) marks[static_cast<size_t>(index)] = true;
      });
  return marks;
}

void TXFRecordList::OptimizeColorPalette(int32_t count, IXlsFormatGlobals& globals) {
  const IWorkbookColors* colors = globals.Colors();
  // One mark more than there are entries, since the 1-based index of the last entry is `count`
  // itself.
  std::vector<bool> marks = GetUsedColors(count + 1, globals.Fonts(), globals.Patterns(), globals.Borders());
  TUsedColorDictionary used;
  for (int32_t p = 0; p < Get_Count(); ++p)
    if (const TXFRecord* xf = Get_Item(p))
      VisitXFColors(*xf, globals.Fonts(), globals.Patterns(), globals.Borders(), [&](const TExcelColor& color) {
        // An automatic colour has no RGB value of its own to put into the palette.
        if (color.Get_IsAutomatic()) return;
        used.AddColor(static_cast<uint32_t>(color.ToColor(colors).ToArgb()), color.ColorType() == TColorType::Indexed);
      });
  // The mark of 1-based index i protects 0-based entry i - 1.
  size_t next = 0;
  const auto& collected = used.Colors();
  for (int32_t entry = 3; entry < std::min(count, 56); ++entry) {
    // Entry 3, for example, is kept when marks[4] is set.
    if (marks[static_cast<size_t>(entry + 1)]) continue;
    while (next < collected.size() && collected[next].second) ++next;
    // Once the collected colours run out, the remaining entries keep what they have.
    if (next >= collected.size()) break;
    globals.SetColorPalette(entry, TUIColor::FromArgb(static_cast<int32_t>(collected[next++].first)));
  }
}

void TXFRecordList::MergeFromPxlXF(TXFRecordList& other, int32_t font_offset, const IXlsFormatGlobals& source,
                                   IXlsFormatGlobals& target) {
  for (int32_t i = 0; i < other.Get_Count(); ++i) {
    std::unique_ptr<TXFRecord> xf = other.NilRecord(i);
    if (!xf) continue;
    // Font 0 stays the default font of the target. Others move by the offset and then step over
    // number 4, which BIFF leaves out: with offset 2, font 1 becomes 3 and font 2 becomes 5.
    if (xf->FontIndex > 0) {
      xf->FontIndex += font_offset;
      if (xf->FontIndex > 3) ++xf->FontIndex;
    }
    // A PXL format number means something only in its source, so it travels as format text and
    // gets a new index in the target.
    xf->FormatIndex = target.NumberFormats().AddFormat(source.NumberFormats().FormatFromPxl(xf->FormatIndex));
    xf->MoveBordersAndPatternsToOtherFile(source.Borders(), target.Borders(), target.Patterns(), source.Patterns());
    // All indexes have changed, and Add is about to store the XF by its hash.
    xf->InvalidateCachedHashCode();
    Add(std::move(xf));
  }
  other.Clear();
}

// Odd numbers give built-in style 1, even ones style 2, with the level going up every second
// number: 1 is level 0 of the first, 2 level 0 of the second, 14 level 6 of the second.
UnicodeString TXFRecordList::OutlineStyleName(int32_t number) {
  return TBuiltInStyles::GetName(number % 2 == 1 ? 1 : 2, (number - 1) / 2);
}

// Write order defines the XF numbers: style XF 0, the 14 outline styles, cell XF 0 at 15, the
// other styles from 16, then the other cell XFs. `check` runs over the bodies in that same order,
// so no XF may be written out of turn.
void TXFRecordList::SaveAllToStream(IDataStream& stream, TSaveData& save, const TXFRecordList& cell_xfs) const {
  if (!save.Globals || !save.Globals->Get_FormatGlobals()) XlsMessages::ThrowException(XlsErr::xeInternalError);
  const IXlsFormatGlobals& globals = *save.Globals->Get_FormatGlobals();
  Biff8Utils::CheckXF(static_cast<int64_t>(Get_Count()) + cell_xfs.Get_Count());
  uint32_t check = 0;
  if (Get_Count() > 0) Get_Item(0)->SaveToStream(stream, save, check, nullptr);

  std::vector<int32_t> map(static_cast<size_t>(Get_Count()), 0);
  int32_t outlines = 0;
  save.CellXFOffset = {0};
  for (int32_t n = 1; n <= kOutlineStyles; ++n) {
    const int32_t s = globals.Styles().GetStyle(OutlineStyleName(n));
    if (s >= 0 && s < Get_Count()) {
      // Two outline names on one style XF would need two numbers for it, which the map cannot
      // hold.
      if (map[static_cast<size_t>(s)] != 0) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
      Get_Item(s)->SaveToStream(stream, save, check, nullptr);
      map[static_cast<size_t>(s)] = n;
    } else {
      ++outlines;
      TXFRecord::SaveDefaultOutline(stream, check);
    }
  }
  int32_t next = 16;
  // Styles still at 0 after the outlines get the numbers behind cell XF 0. The map must be
  // complete before the first cell XF is written, as that looks up its parent there.
  for (size_t s = 1; s < map.size(); ++s)
    if (map[s] == 0) map[s] = next++;
  save.StyleXFMap = map;
  save.CellXFOffset = {outlines};

  if (cell_xfs.Get_Count() > 0) cell_xfs.Get_Item(0)->SaveToStream(stream, save, check, &save.StyleXFMap);
  for (size_t s = 1; s < map.size(); ++s)
    if (map[s] >= 16) Get_Item(static_cast<int32_t>(s))->SaveToStream(stream, save, check, nullptr);
  for (int32_t k = 1; k < cell_xfs.Get_Count(); ++k) cell_xfs.Get_Item(k)->SaveToStream(stream, save, check, &save.StyleXFMap);

  if (NeedsXFExt(globals) || cell_xfs.NeedsXFExt(globals)) SaveXFExt(stream, save, map, check, outlines, cell_xfs);
}

void TXFRecordList::SaveXFExt(IDataStream& stream, TSaveData& save, const std::vector<int32_t>& style_positions,
                              uint32_t check, int32_t outline_count, const TXFRecordList& cell_xfs) const {
  const IXlsFormatGlobals& globals = *save.Globals->Get_FormatGlobals();
  TXFCRCRecord::Save(stream, Get_Count() + cell_xfs.Get_Count() + outline_count, check);
  // Cell XFs are numbered behind the highest style number, and at least behind 15. With three
  // style XFs of which one is an outline, the highest is 16 and cell XF 1 becomes 17.
  int32_t m = 15;
  for (int32_t s = 0; s < Get_Count(); ++s) {
    const int32_t number = s < static_cast<int32_t>(style_positions.size()) ? style_positions[static_cast<size_t>(s)] : 0;
    Get_Item(s)->SaveXFExt(number, stream, globals);
  }
  for (int32_t number : style_positions) m = std::max(m, number);
  for (int32_t k = 0; k < cell_xfs.Get_Count(); ++k) cell_xfs.Get_Item(k)->SaveXFExt(k == 0 ? 15 : m + k, stream, globals);
}

// Must follow SaveAllToStream byte for byte: a change to what one writes has to be made in the
// other.
int64_t TXFRecordList::SizeWithXFExt(const IXlsFormatGlobals& globals, const TXFRecordList& cell_xfs) const {
  int64_t size = Get_SizeWithoutExt() + cell_xfs.Get_SizeWithoutExt();
  for (int32_t n = 1; n <= kOutlineStyles; ++n) {
    const int32_t s = globals.Styles().GetStyle(OutlineStyleName(n));
    // A default outline takes a 4-byte header and a 20-byte body.
    if (s < 0 || s >= Get_Count()) size += 24;
  }
  if (NeedsXFExt(globals) || cell_xfs.NeedsXFExt(globals)) {
    size += 24;
    for (const TXFRecordList* list : {this, &cell_xfs})
      for (int32_t p = 0; p < list->Get_Count(); ++p)
        if (const int32_t length = list->Get_Item(p)->XFExtLen(globals); length > 0) size += length + 4;
  }
  return size;
}

bool TXFRecordList::NeedsXFExt(const IXlsFormatGlobals& globals) const {
  for (int32_t p = 0; p < Get_Count(); ++p)
    if (const TXFRecord* xf = Get_Item(p); xf && xf->NeedsXFExt(globals)) return true;
  return false;
}

int64_t TXFRecordList::Get_TotalSize() const { TWbMessages::ThrowException(WbErr::feInternalError); }

void TXFRecordList::SaveToStream(IDataStream&, TSaveData&, int32_t) const {
  XlsMessages::ThrowException(XlsErr::xeInternalError);
}

void TBiff8XFMap::Add(std::unique_ptr<TXFRecord> record) {
  TXFRecordList& list = record->IsStyle ? style_xfs_ : cell_xfs_;
  // The index is taken before the record is added, so it is the place the record is about to get.
  // XFs have to arrive in file order, without gaps, because the size of positions_ is the next
  // BIFF8 number.
  positions_.push_back({list.Get_Count(), &list, record->IsStyle});
  list.Add(std::move(record));
}

// Unknown numbers and style XFs fall back to cell XF 0. For a file with two style XFs followed by
// cell XFs, number 3 gives 1.
int32_t TBiff8XFMap::GetCellXF2007(int32_t biff8) const {
  if (biff8 <= 0 || biff8 >= static_cast<int32_t>(positions_.size())) return 0;
  const TBiff8XFPos& pos = positions_[static_cast<size_t>(biff8)];
  return pos.IsStyle ? 0 : pos.Index;
}

// A parent that has not been added yet also reads as 0, so style XFs must come before the cells
// that use them.
int32_t TBiff8XFMap::GetStyleXF2007(int32_t biff8) const {
  if (biff8 < 0 || biff8 >= static_cast<int32_t>(positions_.size())) return 0;
  const TBiff8XFPos& pos = positions_[static_cast<size_t>(biff8)];
  return pos.IsStyle ? pos.Index : 0;
}

int32_t TBiff8XFMap::GetXF2007(int32_t biff8, bool& is_style) const {
  is_style = false;
  if (biff8 < 0 || biff8 >= static_cast<int32_t>(positions_.size())) return 0;
  const TBiff8XFPos& pos = positions_[static_cast<size_t>(biff8)];
  is_style = pos.IsStyle;
  return pos.Index;
}

void TBiff8XFMap::AddExt(const TXFExtRecordList& records, IXlsFormatGlobals& globals) {
  for (const auto& record : records) {
    const int32_t number = record->Get_XF();
    if (number < 0 || number >= static_cast<int32_t>(positions_.size())) continue;
    const TBiff8XFPos& pos = positions_[static_cast<size_t>(number)];
    // Goes through the list and not straight to the XF, so that the cache follows the changed
    // content.
    pos.List->AddExt(*record, pos.Index, globals);
  }
}

void TUsedColorDictionary::AddColor(uint32_t argb, bool is_palette) {
  auto found = index_.find(argb);
  if (found == index_.end()) {
    index_.emplace(argb, colors_.size());
    colors_.emplace_back(argb, is_palette);
  } else if (is_palette) {
    // The mark is only ever set, never taken back: a theme colour that later turns up as a palette
    // colour needs no new entry.
    colors_[found->second].second = true;
  }
}

}  // namespace vl::xls
