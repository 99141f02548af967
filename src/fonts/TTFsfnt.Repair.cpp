// Validation and repair of the sfnt wrapper's tables.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Font.Cff.h"
#include "TTFsfnt.h"

namespace vl {

namespace {

// Repairs a loaded font in memory so that its tables agree with each other and with the outlines.
// ValidateTables drives the work and its order matters: glyph counts are settled first, then
// TrueType glyphs are repaired and measured, and the measurements go to the head, hhea and OS/2
// steps. RewriteGlyphs and ValidateLocaTable build new glyph data and offsets on the side and
// install them together, because both read the old ones while they work. The hhea ascender and
// descender are written by several steps, and the last write in ValidateTables is the one that
// stays.
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Tells RewriteGlyphs what to store: the glyph's original bytes, the decoded glyph serialized
// again, or nothing, which leaves a slot of length zero.
enum class TGlyphRepair { grKeep, grRewrite, grEmpty };

// A glyph is written anew only where a reader would refuse it: its bytes hold flags no writer reproduces.
TGlyphRepair RepairSimpleGlyph(TSimpleGlyphData& AGlyph) {
  // Counted before the erase, so that a dropped contour shows up below as a difference and forces
  // a rewrite even when the box holds.
  const size_t contours = AGlyph.FContours.size();
  std::erase_if(AGlyph.FContours, [](const auto& c) { return c->GetPointCount() == 0; });
  if (AGlyph.FContours.empty()) return TGlyphRepair::grEmpty;
  const bool boxHolds = AGlyph.FxMin <= AGlyph.FxMax && AGlyph.FyMin <= AGlyph.FyMax;
  if (boxHolds && contours == AGlyph.FContours.size() && !AGlyph.FHasReservedFlags) return TGlyphRepair::grKeep;
  // The header's contour count must match the contours left, since the glyph is now serialized
  // from this object.
  AGlyph.FNumberOfContours = static_cast<int16_t>(AGlyph.FContours.size());
  // A rasterizer places the points by the header's xMin: a box that holds is kept as it stands.
  if (boxHolds) return TGlyphRepair::grRewrite;
  // A contour's points are stored from the previous contour's last point.
  int32_t baseX = 0, baseY = 0, xMin = std::numeric_limits<int32_t>::max(), yMin = xMin;
  // The extremes start inverted so that the first point sets all four. At least one point exists,
  // because contours without points were erased above.
  int32_t xMax = std::numeric_limits<int32_t>::min(), yMax = xMax;
  for (const auto& contour : AGlyph.FContours) {
    for (const TSimpleGlyphDataPoint& p : contour->FPoints) {
      xMin = std::min(xMin, baseX + p.xCoord);
      xMax = std::max(xMax, baseX + p.xCoord);
      yMin = std::min(yMin, baseY + p.yCoord);
      yMax = std::max(yMax, baseY + p.yCoord);
    }
    // If the first contour ends at x 50 and the next one holds 5 and 20, its points lie at 55 and
    // 70, and the base moves on to 70. Calling back() relies on the erase above having left no
    // empty contour.
    baseX += contour->FPoints.back().xCoord;
    baseY += contour->FPoints.back().yCoord;
  }
  AGlyph.FxMin = static_cast<int16_t>(xMin);
  AGlyph.FyMin = static_cast<int16_t>(yMin);
  AGlyph.FxMax = static_cast<int16_t>(xMax);
  AGlyph.FyMax = static_cast<int16_t>(yMax);
  return TGlyphRepair::grRewrite;
}

// A composite whose components lead back to it, or deeper than readers follow, is refused by them.
bool ReachesItself(const TttGlyf& AGlyf, int32_t AGlyph) {
  // A depth-first walk with its own stack of glyph and depth, so nesting in the font does not use
  // up the call stack.
  std::vector<std::pair<int32_t, int32_t>> open = {{AGlyph, 0}};
  while (!open.empty()) {
    const auto [glyph, depth] = open.back();
    open.pop_back();
    // This limit also ends the walk on loops that bypass the starting glyph: if 5 uses 7 and 7
    // uses itself, 5 is never met again, but the depth keeps growing until it passes the limit.
    if (depth > kMaxComponentDepth) return true;
    if (!AGlyf.IsCompositeGlyph(glyph)) continue;
    TCompositeGlyphList components;
    AGlyf.GetCompositeGlyph(glyph, components);
    for (const auto& component : components.FGlyphList) {
      if (component->FGlyphIndex == AGlyph) return true;
      open.emplace_back(component->FGlyphIndex, depth + 1);
    }
  }
  return false;
}

// Component indices are checked against the count before ReachesItself follows them. AGlyf still
// holds the original glyphs here, since RewriteGlyphs replaces its data only after its loop.
TGlyphRepair RepairCompositeGlyph(TCompositeGlyphList& AGlyph, const TttGlyf& AGlyf, int32_t AIndex, int32_t AGlyphCount) {
  if (AGlyph.GetCount() == 0) return TGlyphRepair::grEmpty;
  for (const auto& component : AGlyph.FGlyphList)
    if (component->FGlyphIndex >= AGlyphCount) return TGlyphRepair::grEmpty;
  if (ReachesItself(AGlyf, AIndex)) return TGlyphRepair::grEmpty;
  if (AGlyph.FxMin <= AGlyph.FxMax && AGlyph.FyMin <= AGlyph.FyMax) return TGlyphRepair::grKeep;
  // An inverted box is only put in order, not measured again: xMin 500 with xMax 20 becomes 20 and
  // 500.
  if (AGlyph.FxMin > AGlyph.FxMax) std::swap(AGlyph.FxMin, AGlyph.FxMax);
  if (AGlyph.FyMin > AGlyph.FyMax) std::swap(AGlyph.FyMin, AGlyph.FyMax);
  return TGlyphRepair::grRewrite;
}

}  // namespace

// Gives the ascent as a value of zero or more and the descent as zero or less, whatever signs the
// box has. Both are 0 when there is no glyph data.
void TTrueTypeSfntWrapper::ComputeAscentDescentFromGlyphBoundingBox(double& Ascent, double& descent) {
  Ascent = descent = 0;
  if (FGlyph->GetGlyphdata().empty()) return;
  TRect box;
  FGlyph->GetMaxBBox(box);
  Ascent = std::abs(box.Top);
  descent = -std::abs(static_cast<double>(box.Bottom));
}

void TTrueTypeSfntWrapper::GetFontMetricParams(TttGlyphMetric& FontGlyphMetrics) {
  FontGlyphMetrics = {};
  const int32_t numGlyphs = FMaxp->FNumGlyphs;
  if (numGlyphs <= 0) return;
  // Summed in 64 bits, because 65535 glyphs of advance 65535 would overflow 32. The mask takes the
  // advance out of the packed metric. Advances 500, 600 and 601 average 1701 / 3 = 567, and empty
  // glyphs count too.
  int64_t sum = 0;
  for (int32_t i = 0; i < numGlyphs; ++i) sum += FHmtx->GetMetric(i) & 0xFFFF;
  const int32_t average = static_cast<int32_t>(sum / numGlyphs);
  const int32_t halfEm = FHeadTable->FUnitsPerEm / 2;
  TttGlyphMetric& m = FontGlyphMetrics;
  int32_t i = 0;
  // The first usable glyph seeds the result, so that the minima start from real values and not
  // from 0. Glyphs lying wholly above half the em are passed over: with 1000 units per em, one
  // whose yMin is 600 does not count.
  for (; i < numGlyphs; ++i) {
    if (FGlyph->IsEmptyGlyph(i) || !FGlyph->GetGlyphMetrics(i, m) || m.yMin > halfEm) continue;
    FHmtx->ComputeMetrics(i, m.xMin, m.xMax, m.AdvanceWidthMax, m.MinLeftSideBearing, m.MinRightSideBearing,
                          m.xMaxExtent);
    break;
  }
  // Goes on after the seeding glyph. If none was found, i already equals the count and this loop
  // does not run.
  for (++i; i < numGlyphs; ++i) {
    TttGlyphMetric g;
    if (FGlyph->IsEmptyGlyph(i) || !FGlyph->GetGlyphMetrics(i, g) || g.yMin > halfEm) continue;
    FHmtx->ComputeMetrics(i, g.xMin, g.xMax, g.AdvanceWidthMax, g.MinLeftSideBearing, g.MinRightSideBearing,
                          g.xMaxExtent);
    m.xMin = std::min(m.xMin, g.xMin);
    m.yMin = std::min(m.yMin, g.yMin);
    m.MinLeftSideBearing = std::min(m.MinLeftSideBearing, g.MinLeftSideBearing);
    m.MinRightSideBearing = std::min(m.MinRightSideBearing, g.MinRightSideBearing);
    m.xMax = std::max(m.xMax, g.xMax);
    m.yMax = std::max(m.yMax, g.yMax);
    m.NumberOfSimpleContours = std::max(m.NumberOfSimpleContours, g.NumberOfSimpleContours);
    m.NumberOfSimplePoints = std::max(m.NumberOfSimplePoints, g.NumberOfSimplePoints);
    m.NumberOfCompositeContours = std::max(m.NumberOfCompositeContours, g.NumberOfCompositeContours);
    m.NumberOfCompositePoints = std::max(m.NumberOfCompositePoints, g.NumberOfCompositePoints);
    m.NumberOfComponentElements = std::max(m.NumberOfComponentElements, g.NumberOfComponentElements);
    m.ComponentDepth = std::max(m.ComponentDepth, g.ComponentDepth);
    m.InstructionSize = std::max(m.InstructionSize, g.InstructionSize);
    m.AdvanceWidthMax = std::max(m.AdvanceWidthMax, g.AdvanceWidthMax);
    m.xMaxExtent = std::max(m.xMaxExtent, g.xMaxExtent);
  }
  // Set last, because m was handed to GetGlyphMetrics as its output while seeding.
  m.xAvgCharWidth = average;
}

// The maxima cover every glyph, also those that the font-wide metric values leave out.
void TTrueTypeSfntWrapper::FillMaxpMaxima() {
  TttMaxp& maxp = *FMaxp;
  // The old maxima are cleared first, since std::max could otherwise never lower one that the file
  // states too high. Fields not measured from glyphs, such as zones and storage, keep their
  // values.
  maxp.FMaxContours = maxp.FMaxPoints = maxp.FMaxCompositePoints = maxp.FMaxCompositeContours = 0;
  maxp.FMaxComponentElements = maxp.FMaxComponentDepth = maxp.FMaxSizeOfInstructions = 0;
  for (int32_t i = 0; i < maxp.FNumGlyphs; ++i) {
    TttGlyphMetric g;
    if (FGlyph->IsEmptyGlyph(i) || !FGlyph->GetGlyphMetrics(i, g)) continue;
    maxp.FMaxContours = std::max(maxp.FMaxContours, g.NumberOfSimpleContours);
    maxp.FMaxPoints = std::max(maxp.FMaxPoints, g.NumberOfSimplePoints);
    maxp.FMaxCompositePoints = std::max(maxp.FMaxCompositePoints, g.NumberOfCompositePoints);
    maxp.FMaxCompositeContours = std::max(maxp.FMaxCompositeContours, g.NumberOfCompositeContours);
    maxp.FMaxComponentElements = std::max(maxp.FMaxComponentElements, g.NumberOfComponentElements);
    maxp.FMaxComponentDepth = std::max(maxp.FMaxComponentDepth, g.ComponentDepth);
    maxp.FMaxSizeOfInstructions = std::max(maxp.FMaxSizeOfInstructions, g.InstructionSize);
  }
}

void TTrueTypeSfntWrapper::RewriteGlyphs() {
  TttGlyf& glyf = *FGlyph;
  TttLoca& loca = *FLoca;
  // Glyph i ends where glyph i + 1 starts, so n offsets describe n - 1 glyphs. With 10 glyphs in
  // maxp but 9 offsets, 8 glyphs are kept; with no offsets the count is 0.
  const int32_t count = std::min(FMaxp->FNumGlyphs, std::max(0, loca.GetOffsetCount() - 1));
  glyf.FLoca = &loca;
  std::string data;
  std::vector<uint32_t> offsets;
  offsets.reserve(static_cast<size_t>(count) + 1);
  for (int32_t i = 0; i < count; ++i) {
    // Recorded before any continue, so a skipped glyph gets the same offset as the one after it,
    // which is how loca marks an empty glyph.
    offsets.push_back(static_cast<uint32_t>(data.size()));
    std::unique_ptr<TGlyphData> glyph = glyf.IsEmptyGlyph(i) ? nullptr : glyf.CreateContours(i);
    if (!glyph) continue;
    // A decoded glyph that is neither simple nor composite stays at this value and is dropped.
    TGlyphRepair repair = TGlyphRepair::grEmpty;
    if (glyph->FGlyphType == TGlyphType::gtSimpleGlyph) repair = RepairSimpleGlyph(static_cast<TSimpleGlyphData&>(*glyph));
    if (glyph->FGlyphType == TGlyphType::gtCompositeGlyph)
      repair = RepairCompositeGlyph(static_cast<TCompositeGlyphList&>(*glyph), glyf, i, count);
    if (repair == TGlyphRepair::grEmpty) continue;
    const std::string_view old = glyf.GetGlyphdata();
    const uint32_t start = loca.GetOffset(i);
    // The start must lie inside the old data, as substr throws for a position past the end. A
    // glyph whose offset lies beyond it is serialized instead.
    if (repair == TGlyphRepair::grKeep && start < old.size()) {
      // The slot ends at the next offset or at the end of the data, whichever comes first. With
      // offsets 100 and 160 and a glyph length of 57, 57 bytes are copied and the old padding is
      // left behind.
      const uint64_t slot = std::min<uint64_t>(loca.GetOffset(i + 1), old.size()) - start;
      data.append(old.substr(start, glyph->FGlyphLength > 0 ? std::min<uint64_t>(glyph->FGlyphLength, slot) : slot));
    } else {
      TMemoryStream bytes;
      glyph->SaveToStream(bytes);
      data += bytes.Data();
    }
    // Pads to a multiple of 4, so 57 bytes become 60. Every offset is thus aligned, which
    // ValidateLocaTable checks for later.
    data.resize((data.size() + 3) & ~size_t{3}, '\0');
  }
  // The closing offset, which gives the last glyph its end and makes count + 1 entries.
  offsets.push_back(static_cast<uint32_t>(data.size()));
  loca.SetOffsetCount(count + 1);
  // Written only now, because the loop above still needed the old offsets to find glyphs and their
  // components.
  for (int32_t i = 0; i <= count; ++i) loca.SetOffset(i, offsets[static_cast<size_t>(i)]);
  // maxp, glyf and hmtx must agree on the glyph count, so all three change together when glyphs
  // were cut.
  FMaxp->FNumGlyphs = count;
  glyf.FGlyphCount = count;
  FHmtx->SetNumGlyphs(count);
  TMemoryStream stream(std::move(data));
  glyf.LoadGlyphDataFromStream(stream);
}

// Vertical metrics that do not cover every glyph are left out: readers refuse them.
void TTrueTypeSfntWrapper::ValidateVerticalMetrics() {
  // The cast gives null for an absent table as well as for one not held as raw data. If just one
  // of the two is there, the pair counts as not covering the glyphs and both go.
  auto* vhea = dynamic_cast<TttUnknownTable*>(GetTableByTag(MakeTag("vhea")));
  auto* vmtx = dynamic_cast<TttUnknownTable*>(GetTableByTag(MakeTag("vmtx")));
  if (!vhea && !vmtx) return;
  bool covered = vhea && vmtx && vhea->GetDataStream().GetSize() >= 36;
  if (covered) {
    const std::string& header = vhea->GetDataStream().Data();
    // The number of long metrics, big-endian in the last two of the 36 bytes checked above. The
    // casts to unsigned keep a byte of 0x80 or more from being sign-extended.
    const int64_t longMetrics = (static_cast<uint8_t>(header[34]) << 8) | static_cast<uint8_t>(header[35]);
    const int64_t glyphs = FMaxp->FNumGlyphs;
    // A long metric takes 4 bytes and each remaining glyph 2. For 10 glyphs with 3 long metrics,
    // vmtx needs at least 12 + 14 = 26 bytes.
    covered = longMetrics >= 1 && longMetrics <= glyphs &&
              vmtx->GetDataStream().GetSize() >= 4 * longMetrics + 2 * (glyphs - longMetrics);
  }
  if (covered) return;
  RemoveTable(MakeTag("vhea"));
  RemoveTable(MakeTag("vmtx"));
}

// The glyph count is the CFF program's own: readers refuse a font whose maxp counts another.
void TTrueTypeSfntWrapper::ValidateCffGlyphCount() {
  if (FOutlineType != TOTFOutlineType::otfPostscript || !IsTablePresent(MakeTag("CFF "))) return;
  const int32_t glyphs = CffTableGlyphCount(FCFF->GetDataStream().Data());
  // A count of 0 or less gives nothing to go by, so maxp is left as it is.
  if (glyphs <= 0 || glyphs == FMaxp->FNumGlyphs) return;
  FMaxp->FNumGlyphs = glyphs;
  // hmtx follows the new count; glyphs added there take the last advance and a left side bearing
  // of 0.
  FHmtx->SetNumGlyphs(glyphs);
}

void TTrueTypeSfntWrapper::ValidateTables(TFontStyles AFontStyles) {
  // A digital signature covers the font's bytes and would not match them after the changes below.
  RemoveTable(MakeTag("DSIG"));
  RemoveTable(MakeTag("PCLT"));
  // Must precede ValidateVerticalMetrics, which measures vmtx against the glyph count in maxp.
  ValidateCffGlyphCount();
  ValidateVerticalMetrics();
  // The control values are 16-bit numbers.
  if (auto* cvt = dynamic_cast<TttUnknownTable*>(GetTableByTag(MakeTag("cvt "))))
    cvt->GetDataStream().Data().resize(cvt->GetDataStream().Data().size() & ~size_t{1});
  // Runs from the end so that removing a table does not shift the entries still to be visited.
  // Core tables stay even when empty.
  for (size_t i = FTableList.size(); i-- > 0;) {
    auto* unknown = dynamic_cast<TttUnknownTable*>(FTableList[i]);
    if (unknown && !IsCoreTag(unknown->FTableTag) && unknown->GetDataStream().GetSize() == 0)
      RemoveTable(unknown->FTableTag);
  }
  FGlyph->CalcLocaValues();
  TttGlyphMetric metric;
  const bool trueType = FOutlineType == TOTFOutlineType::otfTrueType;
  if (trueType) {
    // Comes before the measuring, so that metrics and maxima describe the repaired glyphs and the
    // final count. For PostScript outlines metric keeps its defaults, and the steps below read it
    // only for TrueType.
    RewriteGlyphs();
    // Zones: 1 without twilight points, 2 with them; readers refuse other counts.
    if (FMaxp->FVersion == 0x00010000 && (FMaxp->FMaxZones < 1 || FMaxp->FMaxZones > 2)) FMaxp->FMaxZones = 2;
    GetFontMetricParams(metric);
    FillMaxpMaxima();
  }
  ValidateHeadTable(AFontStyles, metric);
  ValidateHHEATable(metric);
  ValidateOs2Table(AFontStyles, metric);
  ValidatePostTable();
  ValidateNamesTable();
  ValidateLocaTable();
  // Overrides the typographic values that ValidateOs2Table put into hhea, so the table ends up
  // with the Windows ascent and descent, the latter negative.
  FHhea->FAscender = std::abs(FOs_2->FusWinAscent);
  FHhea->FDescender = -std::abs(FOs_2->FusWinDescent);
  // Names name the font's glyphs, no more and no fewer.
  FPost->CutNames(FMaxp->FNumGlyphs);
  while (FPost->GetNameCount() < FMaxp->FNumGlyphs) FPost->AddGlyphName(u"G" + IntToStr(FPost->GetNameCount()));
}

void TTrueTypeSfntWrapper::ValidateHeadTable(TFontStyles AFontStyles, const TttGlyphMetric& AMetric) {
  TttHead& head = *FHeadTable;
  if (head.FVersion == 0) head.FVersion = 0x00010000;
  // The flag survives only if both tables are present.
  if (!IsTablePresent(MakeTag("LTSH")) || !IsTablePresent(MakeTag("hdmx")))
    head.FFlags.Exclude(TTrueTypeHeaderFlag::hfAdvanceWidths);
  if (FOutlineType == TOTFOutlineType::otfTrueType) {
    head.FXMin = static_cast<int16_t>(AMetric.xMin);
    head.FYMin = static_cast<int16_t>(AMetric.yMin);
    head.FXMax = static_cast<int16_t>(AMetric.xMax);
    head.FYMax = static_cast<int16_t>(AMetric.yMax);
  }
  // The style bits are rebuilt from the requested styles alone; whatever the file had is
  // discarded.
  head.FMacStyles = {};
  if (AFontStyles.Contains(TFontStyle::fsBold)) head.FMacStyles.Include(TMacStyle::msBold);
  if (AFontStyles.Contains(TFontStyle::fsItalic)) head.FMacStyles.Include(TMacStyle::msItalic);
  // A creation date of 0, or one equal to the epoch, counts as not set. The epoch is compared with
  // a tolerance because it is a fraction of a day held in floating point.
  if (std::fabs(head.FCreationDate - kHeadDateEpoch) < 1e-9 || head.FCreationDate == 0) head.FCreationDate = Now();
  head.FModificationDate = Now();
}

void TTrueTypeSfntWrapper::ValidateHHEATable(const TttGlyphMetric& AMetric) {
  TttHhea& hhea = *FHhea;
  hhea.FVersion = 0x00010000;
  // Taken from OS/2 before ValidateOs2Table changes it. That method may fall back on these values,
  // so this one has to run first.
  hhea.FAscender = FOs_2->FusWinAscent;
  hhea.FDescender = -FOs_2->FusWinDescent;
  hhea.FLineGap = 0;
  if (FOutlineType == TOTFOutlineType::otfTrueType) {
    hhea.FAdvanceWidthMax = AMetric.AdvanceWidthMax;
    hhea.FMinLeftSideBearing = AMetric.MinLeftSideBearing;
    hhea.FMinRightSideBearing = AMetric.MinRightSideBearing;
    hhea.FXMaxExtent = AMetric.xMaxExtent;
  }
}

void TTrueTypeSfntWrapper::ValidateOs2Table(TFontStyles AFontStyles, const TttGlyphMetric& AMetric) {
  TttOS_2& os2 = *FOs_2;
  os2.FVersion = 2;
  double ascent = 0, descent = 0;
  ComputeAscentDescentFromGlyphBoundingBox(ascent, descent);
  // A box reaching 5000 units or more in either direction is not used, and the stored Windows
  // metrics stay.
  if (std::fabs(std::trunc(ascent)) < 5000 && std::fabs(std::trunc(descent)) < 5000) {
    os2.FusWinAscent = static_cast<int32_t>(std::fabs(std::trunc(ascent)));
    os2.FusWinDescent = static_cast<int32_t>(std::fabs(std::trunc(descent)));
  }
  // Fills in a metric that is still 0. Sources are tried in turn: hhea, which holds the Windows
  // values from before this method, then the head box, then constants. A source counts only if its
  // ascent share lies between 0.5 and 0.9: 1854 and 434 give 1854 / 2288, about 0.81. A descent of
  // 0 gives a share of 0 and rules the source out.
  if (os2.FusWinAscent == 0 || os2.FusWinDescent == 0) {
    const double ha = std::abs(FHhea->FAscender), hd = std::abs(FHhea->FDescender);
    const double rH = FHhea->FDescender != 0 ? ha / (ha + hd) : 0;
    const double ba = std::abs(FHeadTable->FYMax), bd = std::abs(FHeadTable->FYMin);
    const double rB = FHeadTable->FYMin != 0 ? ba / (ba + bd) : 0;
    if (rH > 0.5 && rH < 0.9) {
      if (os2.FusWinAscent == 0) os2.FusWinAscent = FHhea->FAscender;
      if (os2.FusWinDescent == 0) os2.FusWinDescent = FHhea->FDescender;
    } else if (rB > 0.5 && rB < 0.9) {
      if (os2.FusWinAscent == 0) os2.FusWinAscent = FHeadTable->FYMax;
      if (os2.FusWinDescent == 0) os2.FusWinDescent = -FHeadTable->FYMin;
    } else {
      if (os2.FusWinAscent == 0) os2.FusWinAscent = 1854;
      if (os2.FusWinDescent == 0) os2.FusWinDescent = 434;
    }
    // The fallbacks may bring in a negative descender, while the Windows metrics are kept as
    // magnitudes.
    os2.FusWinAscent = std::abs(os2.FusWinAscent);
    os2.FusWinDescent = std::abs(os2.FusWinDescent);
  }
  if (os2.FsTypoAscender == 0) os2.FsTypoAscender = os2.FusWinAscent;
  if (os2.FsTypoDescender == 0) os2.FsTypoDescender = -os2.FusWinDescent;
  // A typographic value on the wrong side of the baseline becomes the smallest one on the right
  // side.
  if (os2.FsTypoAscender < 0) os2.FsTypoAscender = 1;
  if (os2.FsTypoDescender > 0) os2.FsTypoDescender = -1;
  FHhea->FAscender = os2.FsTypoAscender;
  FHhea->FDescender = os2.FsTypoDescender;
  uint32_t* ranges[] = {&os2.FulUnicodeRange1, &os2.FulUnicodeRange2, &os2.FulUnicodeRange3, &os2.FulUnicodeRange4};
  // The file's range bits are dropped and worked out again from the characters in cmap. Bit 37,
  // for example, lands in the second field as bit 5.
  for (uint32_t* r : ranges) *r = 0;
  for (int32_t i = 1; i <= UnicodeRangeCount; ++i) {
    const TttUnicodeRange range = GetUnicodeRange(i);
    if (FCmap->ExistsCharacterCodeInRange(static_cast<int32_t>(range.StartCode), static_cast<int32_t>(range.EndCode)))
      *ranges[range.Bit / 32] |= 1u << (range.Bit % 32);
  }
  // If bit 16, 17, 18 or 27 of the second field is set, bit 19 is set as well.
  if (os2.FulUnicodeRange2 & 0x08070000) os2.FulUnicodeRange2 |= 0x00080000;
  FCmap->CalcFirstAndLastChar(os2.FusFirstCharIndex, os2.FusLastCharIndex);
  os2.FulCodePageRange1 = 1;
  os2.FulCodePageRange2 = 0;
  if (os2.FusBreakChar == 0) os2.FusBreakChar = 32;
  if (FPost->FIsFixedPitch > 0) os2.FXAvgCharWidth = FHhea->FAdvanceWidthMax;
  // Weights from 100 to 900 are rounded to the nearest hundred: 449 gives 400 and 450 gives 500.
  // Those outside become 400.
  if (os2.FusWeightClass < 100 || os2.FusWeightClass > 900)
    os2.FusWeightClass = 400;
  else
    os2.FusWeightClass = (os2.FusWeightClass + 50) / 100 * 100;
  if (os2.FusWidthClass < 1 || os2.FusWidthClass > 9) os2.FusWidthClass = 4;
  int32_t selection = os2.FfsSelection & 0xFFFF;
  // Bold is 0x20, italic 0x01 and regular 0x40, and regular is cleared when either of the others
  // is set. A value of 0x21 with no styles requested ends as 0x40.
  selection = AFontStyles.Contains(TFontStyle::fsBold) ? ((selection | 0x20) & ~0x40) : (selection & ~0x20);
  selection = AFontStyles.Contains(TFontStyle::fsItalic) ? ((selection | 0x01) & ~0x40) : (selection & ~0x01);
  if (AFontStyles.Empty()) selection |= 0x40;
  os2.FfsSelection = selection;
  // Comes after the fixed-pitch case above, so for TrueType outlines the measured average is the
  // one that stays.
  if (FOutlineType == TOTFOutlineType::otfTrueType) os2.FXAvgCharWidth = AMetric.xAvgCharWidth;
  const double em = FHeadTable->FUnitsPerEm;
  // Only sizes of 0 are filled in. For an em of 2048 they become 205, the strikeout position 410
  // and its thickness 102.
  for (int32_t* size : {&os2.FySubscriptXSize, &os2.FySubscriptYSize, &os2.FySuperscriptXSize, &os2.FySuperscriptYSize})
    if (*size == 0) *size = RoundHalfEven(em / 10);
  if (os2.FyStrikeoutPosition == 0) os2.FyStrikeoutPosition = RoundHalfEven(em / 5);
  if (os2.FyStrikeoutSize == 0) os2.FyStrikeoutSize = RoundHalfEven(em / 20);
}

void TTrueTypeSfntWrapper::ValidatePostTable() {
  const uint32_t v = FPost->FVersion;
  // A version other than 1.0, 2.0 or 3.0 is replaced by 1.0.
  if (v != 0x00010000 && v != 0x00020000 && v != 0x00030000) FPost->FVersion = 0x00010000;
}

void TTrueTypeSfntWrapper::ValidateNamesTable() {
  FName->SortByPlatformEncodingLanguageNameID();
  const uint32_t revision = FHeadTable->FFontRevision;
  // Built from the low byte of each half of the revision: 0x00010000 gives "Version 1.0".
  const UnicodeString version =
      u"Version " + IntToStr((revision >> 16) & 0xFF) + u"." + IntToStr(revision & 0xFF);
  for (int32_t i = 0; i < FCmap->GetCount(); ++i) {
    // Selects the platform and encoding of one cmap subtable before the name is set, so the
    // version string is written for each pair that cmap uses.
    FName->SelectPlatformAndEncoding(FCmap->GetList(i)->FPlatformID, FCmap->GetList(i)->FEncodingID);
    FName->SetName(TNameType::ntVersionString, version);
  }
}

void TTrueTypeSfntWrapper::ValidateLocaTable() {
  const int32_t count = FLoca->GetOffsetCount();
  if (count < 2) return;
  bool rebuild = false;
  for (int32_t i = 0; i + 1 < count && !rebuild; ++i) {
    const uint32_t start = FLoca->GetOffset(i), end = FLoca->GetOffset(i + 1);
    // Signed 64-bit, so that offsets which run backwards give a negative slot and not a huge one.
    const int64_t slot = int64_t{end} - start;
    uint32_t length = 0;
    FGlyph->GetGlyphLength(i, length);
    // A slot may exceed its glyph by up to 3 bytes of padding: length 57 in a slot of 60 is fine,
    // in one of 61 it forces a rebuild. So do a misaligned start, a glyph longer than its slot and
    // a slot of exactly 10 bytes.
    rebuild = slot == 10 || start % 4 != 0 || (slot > 0 && (int64_t{length} > slot || slot - length > 3));
  }
  if (!rebuild) return;
  const std::string_view old = FGlyph->GetGlyphdata();
  std::string data;
  std::vector<uint32_t> offsets(static_cast<size_t>(count), 0);
  for (int32_t i = 0; i + 1 < count; ++i) {
    const uint32_t start = FLoca->GetOffset(i), end = FLoca->GetOffset(i + 1);
    const int64_t slot = std::max<int64_t>(0, int64_t{end} - start);
    uint32_t length = 0;
    FGlyph->GetGlyphLength(i, length);
    // A length of 0 says nothing about the glyph's size, so the whole slot is kept.
    int64_t keep = length > 0 ? std::min<int64_t>(length, slot) : slot;
    if (slot == 10) keep = 0;
    // Clips to the bytes that exist: with 1000 bytes of data and a start of 980, at most 20 are
    // kept. A start past the end keeps none, so append is not called with a position out of range.
    keep = std::min<int64_t>(keep, std::max<int64_t>(0, static_cast<int64_t>(old.size()) - start));
    offsets[static_cast<size_t>(i)] = static_cast<uint32_t>(data.size());
    if (keep > 0) {
      data.append(old, start, static_cast<size_t>(keep));
      data.resize((data.size() + 3) & ~size_t{3}, '\0');
    }
  }
  offsets.back() = static_cast<uint32_t>(data.size());
  for (int32_t i = 0; i < count; ++i) FLoca->SetOffset(i, offsets[static_cast<size_t>(i)]);
  // Loaded last, because old is a view of the glyph data that this call replaces.
  TMemoryStream stream(std::move(data));
  FGlyph->LoadGlyphDataFromStream(stream);
}

}  // namespace vl
