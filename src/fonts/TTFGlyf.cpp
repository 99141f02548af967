/*
 * Parses, measures, compares, repacks and writes the glyph outlines of a TrueType font. The table
 * keeps its bytes in FGlyphdata, a view of either its own string or a mapped file, and FLoca
 * supplies the offsets that cut it into glyphs. CreateContours turns one such piece into a simple,
 * composite or empty glyph object, and the counting, metrics and comparison methods work on those
 * objects. Both the bytes and FLoca must be in place before glyphs can be read. Composite glyphs
 * name other glyphs by index, so walks through them carry a depth limit.
 */
#include "TTFGlyf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "Font.MappedFile.h"

namespace vl {

namespace {

// Bounds-checked reads over one glyph's bytes.
class TGlyphReader {
 public:
  // The reads and Skip check nothing themselves: the caller must have asked Has for the amount
  // first.
  TGlyphReader(const uint8_t* AData, uint32_t ALength) : data_(AData), length_(ALength) {}
  // Added in 64 bits, so that a large n can't wrap around and appear to fit.
  bool Has(uint32_t n) const { return pos_ + uint64_t{n} <= length_; }
  uint8_t U8() { return data_[pos_++]; }
  uint16_t U16() {
    const uint16_t v = GetU16(data_ + pos_);
    pos_ += 2;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  const uint8_t* Here() const { return data_ + pos_; }
  void Skip(uint32_t n) { pos_ += n; }
  uint32_t Position() const { return pos_; }

 private:
  const uint8_t* data_;
  uint32_t length_;
  uint32_t pos_ = 0;
};

// This must follow the same limits as CoordinateFlag and PutCoordinate, or computed sizes and
// written bytes part ways: 0 takes no byte, -200 takes one, 300 takes two.
int32_t CoordinateBytes(int32_t v) { return v == 0 ? 0 : std::abs(v) <= 255 ? 1 : 2; }

// The same bit has two meanings. Next to the short bit it says the byte is positive; alone it says
// the coordinate repeats and takes no bytes. For x, 200 gives 0x12, -200 gives 0x02, 0 gives 0x10
// and 300 gives 0.
uint8_t CoordinateFlag(int32_t v, uint8_t shortBit, uint8_t sameBit) {
  if (v == 0) return sameBit;
  if (std::abs(v) <= 255) return static_cast<uint8_t>(shortBit | (v > 0 ? sameBit : 0));
  return 0;
}

// Only the on-curve bit of the stored flag is kept. The others follow from the coordinates, which
// have to be differences from the previous point when a flag is written.
uint8_t PointFlag(const TSimpleGlyphDataPoint& p) {
  return static_cast<uint8_t>((p.FFlag & 1) | CoordinateFlag(p.xCoord, 0x02, 0x10) | CoordinateFlag(p.yCoord, 0x04, 0x20));
}

// Run-length coded flags: a repeat group holds at most 256 equal flags.
std::string EncodeFlags(const std::vector<uint8_t>& flags) {
  // Five flags of 0x01 become the two bytes 0x09 and 4. The count byte holds the repeats after the
  // first flag, so its maximum of 255 is what limits a run to 256.
  std::string out;
  for (size_t i = 0; i < flags.size();) {
    size_t run = 1;
    while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256) ++run;
    if (run == 1) {
      out.push_back(static_cast<char>(flags[i]));
    } else if (run == 2) {
      // A pair gains nothing from a repeat group, which would take two bytes as well.
      out.push_back(static_cast<char>(flags[i]));
      out.push_back(static_cast<char>(flags[i]));
    } else {
      out.push_back(static_cast<char>(flags[i] | 0x08));
      out.push_back(static_cast<char>(run - 1));
    }
    i += run;
  }
  return out;
}

void PutCoordinate(std::string& out, int32_t v) {
  if (v == 0) return;
  // A short coordinate is written without its sign, which the flag from CoordinateFlag carries.
  if (std::abs(v) <= 255)
    out.push_back(static_cast<char>(std::abs(v)));
  else
    PutU16(out, static_cast<uint16_t>(v));
}

double ReadF2Dot14(TGlyphReader& r) { return r.I16() / 16384.0; }
// Rounds to the nearest 1/16384 and clamps to what 16 bits hold: 1.0 gives 16384, while 2.0 would
// give 32768 and is written as 32767.
int16_t F2Dot14(double v) {
  return static_cast<int16_t>(std::clamp(std::nearbyint(v * 16384.0), -32768.0, 32767.0));
}

// Sums wrap at 16 bits, so 32767 + 1 is -32768. Sub16 wraps the same way and takes an Add16 back
// exactly, which keeps loaded points unchanged through a save.
int16_t Add16(int16_t a, int16_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b)); }
int16_t Sub16(int16_t a, int16_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b)); }

// Tells CountWithMemo what to count.
enum { kCountPoints, kCountContours, kCountDepth };

}  // namespace

// Reads the ten-byte header shared by simple and composite glyphs. With fewer bytes it fails
// before touching a field.
bool TGlyphData::DoLoadFromGlyphData(const uint8_t* AGlyphDataPtr, uint32_t AGlyphDataLength) {
  if (AGlyphDataLength < 10) return false;
  FNumberOfContours = GetI16(AGlyphDataPtr);
  FxMin = GetI16(AGlyphDataPtr + 2);
  FyMin = GetI16(AGlyphDataPtr + 4);
  FxMax = GetI16(AGlyphDataPtr + 6);
  FyMax = GetI16(AGlyphDataPtr + 8);
  return true;
}

void TGlyphData::DoSaveToStream(TStream& AStream) {
  for (int16_t v : {FxMin, FyMin, FxMax, FyMax}) WriteU16(AStream, static_cast<uint16_t>(v));
}

int32_t TSimpleGlyphDataPoint::GetSize() const { return CoordinateBytes(xCoord) + CoordinateBytes(yCoord); }

// Stores the recomputed flag in the point as well as returning it.
uint8_t TSimpleGlyphDataPoint::GetFlag() {
  FFlag = PointFlag(*this);
  return FFlag;
}

// The 2 bytes are the contour's entry in the end point list. Flags are not included, since their
// size depends on runs that can cross contours.
int32_t TSimpleGlyphContour::GetSize() const {
  int32_t size = 2;
  for (const auto& p : FPoints) size += p.GetSize();
  return size;
}

// Accepts a contour shifted sideways: a point may differ in x by exactly XDiff if its flag and y
// agree. The direction is ignored, so with XDiff 20 an x of 100 matches 80 as well as 120.
bool TSimpleGlyphContour::IsEqual(const TSimpleGlyphContour& Contour, int32_t XDiff) const {
  if (FPoints.size() != Contour.FPoints.size()) return false;
  for (size_t i = 0; i < FPoints.size(); ++i) {
    const auto& a = FPoints[i];
    const auto& b = Contour.FPoints[i];
    if (!a.IsEqual(b) && !(a.FFlag == b.FFlag && a.yCoord == b.yCoord && std::abs(a.xCoord - b.xCoord) == XDiff))
      return false;
  }
  return true;
}

// Replaces the contours with empty ones and leaves FNumberOfContours as it is.
void TSimpleGlyphData::SetNumberOfContours(int32_t n) {
  FContours.clear();
  for (int32_t i = 0; i < n; ++i) FContours.push_back(std::make_unique<TSimpleGlyphContour>());
}

int32_t TSimpleGlyphData::GetPointCount() const {
  int32_t count = 0;
  for (const auto& c : FContours) count += c->GetPointCount();
  return count;
}

std::vector<TSimpleGlyphDataPoint> TSimpleGlyphData::AllPoints() const {
  std::vector<TSimpleGlyphDataPoint> points;
  for (const auto& c : FContours) points.insert(points.end(), c->FPoints.begin(), c->FPoints.end());
  return points;
}

bool TSimpleGlyphData::DoLoadFromGlyphData(const uint8_t* AGlyphDataPtr, uint32_t AGlyphDataLength) {
  if (!TGlyphData::DoLoadFromGlyphData(AGlyphDataPtr, AGlyphDataLength) || FNumberOfContours <= 0) return false;
  TGlyphReader r(AGlyphDataPtr, AGlyphDataLength);
  r.Skip(10);
  const auto contours = static_cast<size_t>(FNumberOfContours);
  // Covers a 2-byte end point per contour and the instruction length after them: 8 bytes for 3
  // contours.
  if (!r.Has(static_cast<uint32_t>(2 * contours + 2))) return false;
  std::vector<uint32_t> ends(contours);
  for (size_t i = 0; i < contours; ++i) {
    ends[i] = r.U16();
    // The end points cut the point list into contours further down, so they must not fall. Two
    // equal ones are accepted and give an empty contour.
    if (i > 0 && ends[i] < ends[i - 1]) return false;
  }
  // End points are indexes, so the last one plus one is the number of points.
  const size_t points = size_t{ends.back()} + 1;
  const uint16_t instructionLength = r.U16();
  if (!r.Has(instructionLength)) return false;
  FInstructions.assign(reinterpret_cast<const char*>(r.Here()), instructionLength);
  r.Skip(instructionLength);
  std::vector<uint8_t> flags;
  flags.reserve(points);
  while (flags.size() < points) {
    if (!r.Has(1)) return false;
    const uint8_t flag = r.U8();
    FHasReservedFlags = FHasReservedFlags || (flag & 0x80);
    size_t repeat = 1;
    if (flag & 0x08) {
      if (!r.Has(1)) return false;
      repeat += r.U8();
    }
    // A repeat count running past the last point is cut, so that flags ends with exactly one entry
    // per point.
    flags.insert(flags.end(), std::min(repeat, points - flags.size()), flag);
  }
  std::vector<TSimpleGlyphDataPoint> all(points);
  // A short coordinate is one byte with its sign in sameBit. Otherwise sameBit means no bytes and
  // a difference of 0, and neither bit means a signed 16-bit value.
  const auto readAxis = [&](uint8_t shortBit, uint8_t sameBit, int16_t TSimpleGlyphDataPoint::*coord) {
    for (size_t i = 0; i < points; ++i) {
      const uint8_t f = flags[i];
      int16_t v = 0;
      if (f & shortBit) {
        if (!r.Has(1)) return false;
        v = static_cast<int16_t>((f & sameBit) ? r.U8() : -int16_t{r.U8()});
      } else if (!(f & sameBit)) {
        if (!r.Has(2)) return false;
        v = r.I16();
      }
      all[i].*coord = v;
    }
    return true;
  };
  // The x values of the whole glyph come before the y values, and both calls advance the same
  // reader, so their order can't be swapped.
  if (!readAxis(0x02, 0x10, &TSimpleGlyphDataPoint::xCoord) || !readAxis(0x04, 0x20, &TSimpleGlyphDataPoint::yCoord))
    return false;
  // The contours are replaced only here, once the flags and coordinates have been read in full.
  SetNumberOfContours(FNumberOfContours);
  size_t first = 0;
  for (size_t k = 0; k < contours; ++k) {
    auto& target = FContours[k]->FPoints;
    target.assign(all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(ends[k] + 1));
    for (size_t j = 0; j < target.size(); ++j) {
      target[j].FFlag = flags[first + j] & 1;
      // The first point of a contour keeps its stored value and later ones add up from it: 100,
      // 50, -20 become 100, 150, 130. DoSaveToStream reverses exactly this and leaves first points
      // alone too.
      if (j > 0) {
        target[j].xCoord = Add16(target[j].xCoord, target[j - 1].xCoord);
        target[j].yCoord = Add16(target[j].yCoord, target[j - 1].yCoord);
      }
    }
    first = ends[k] + 1;
  }
  // The number of bytes really used, without padding, which ResortGlyphTable copies.
  FGlyphLength = r.Position();
  return true;
}

void TSimpleGlyphData::DoSaveToStream(TStream& AStream) {
  std::string out;
  PutU16(out, static_cast<uint16_t>(FContours.size()));
  for (int16_t v : {FxMin, FyMin, FxMax, FyMax}) PutU16(out, static_cast<uint16_t>(v));
  int32_t total = 0;
  for (const auto& c : FContours) {
    total += c->GetPointCount();
    // The index of the contour's last point over the whole glyph: contours of 4 and 3 points give
    // 3 and 6.
    PutU16(out, static_cast<uint16_t>(total - 1));
  }
  PutU16(out, static_cast<uint16_t>(FInstructions.size()));
  out += FInstructions;
  std::vector<uint8_t> flags;
  for (auto& c : FContours) {
    auto& p = c->FPoints;
    // Goes from the last point back, so that the point before still holds its absolute position
    // when it is subtracted. The points themselves are overwritten.
    for (size_t k = p.size(); k-- > 1;) {
      p[k].xCoord = Sub16(p[k].xCoord, p[k - 1].xCoord);
      p[k].yCoord = Sub16(p[k].yCoord, p[k - 1].yCoord);
    }
    // Flags describe the differences, so they can be taken only after the loop above.
    for (auto& point : p) flags.push_back(point.GetFlag());
  }
  out += EncodeFlags(flags);
  for (const auto& c : FContours)
    for (const auto& point : c->FPoints) PutCoordinate(out, point.xCoord);
  for (const auto& c : FContours)
    for (const auto& point : c->FPoints) PutCoordinate(out, point.yCoord);
  AStream.WriteString(out);
}

int32_t TSimpleGlyphData::DoGetSize() {
  int32_t size = 10 + static_cast<int32_t>(FInstructions.size()) + 2;
  std::vector<uint8_t> flags;
  for (const auto& c : FContours) {
    size += c->GetSize();
    for (const auto& p : c->FPoints) flags.push_back(PointFlag(p));
  }
  return size + static_cast<int32_t>(EncodeFlags(flags).size());
}

// A glyph counts as a space if none of its points is on the curve, which includes one without
// points.
bool TSimpleGlyphData::DoGetIsSpace() {
  for (const auto& c : FContours)
    for (const auto& p : c->FPoints)
      if (p.FFlag & 1) return false;
  return true;
}

bool TSimpleGlyphData::DoHasEqualContours(TGlyphData& GlyphData) {
  auto* other = dynamic_cast<TSimpleGlyphData*>(&GlyphData);
  if (!other || other->FNumberOfContours != FNumberOfContours || FNumberOfContours <= 0 ||
      other->FContours.size() != FContours.size())
    return false;
  // The distance between the left edges of the two boxes is the sideways shift that IsEqual
  // allows.
  const int32_t xDiff = std::abs(FxMin - other->FxMin);
  for (size_t k = 0; k < FContours.size(); ++k)
    if (!FContours[k]->IsEqual(*other->FContours[k], xDiff)) return false;
  return true;
}

bool TSimpleGlyphData::DoHasSimilarContours(TGlyphData& GlyphData) {
  auto* other = dynamic_cast<TSimpleGlyphData*>(&GlyphData);
  if (!other || other->FNumberOfContours != FNumberOfContours || FNumberOfContours == 0) return false;
  const auto mine = AllPoints(), theirs = other->AllPoints();
  // The cheap tests come first: point counts at most 5 apart, then equal boxes, then shared
  // positions and finally path lengths.
  if (std::abs(static_cast<int64_t>(mine.size()) - static_cast<int64_t>(theirs.size())) > 5 || mine.empty()) return false;
  const auto box = [](const std::vector<TSimpleGlyphDataPoint>& pts) {
    std::array<int32_t, 4> b{0, 0, 0, 0};
    if (pts.empty()) return b;
    b = {pts[0].xCoord, pts[0].yCoord, pts[0].xCoord, pts[0].yCoord};
    for (const auto& p : pts) b = {std::min<int32_t>(b[0], p.xCoord), std::min<int32_t>(b[1], p.yCoord),
                                   std::max<int32_t>(b[2], p.xCoord), std::max<int32_t>(b[3], p.yCoord)};
    return b;
  };
  if (box(mine) != box(theirs)) return false;
  std::set<std::pair<int16_t, int16_t>> positions;
  for (const auto& p : theirs) positions.emplace(p.xCoord, p.yCoord);
  size_t shared = 0;
  for (const auto& p : mine) shared += positions.count({p.xCoord, p.yCoord});
  // More than four fifths of the points must share a position: of 10 points 9 are enough (45 >
  // 40), but 8 are not (40 = 40).
  if (shared * 5 <= mine.size() * 4) return false;
  // Adds up the movement right, left, up and down separately from point to point, so two outlines
  // that use the same positions in a different order can still be told apart. The chain runs on
  // from one contour into the next.
  const auto walk = [](const std::vector<TSimpleGlyphDataPoint>& pts) {
    std::array<int64_t, 4> sums{0, 0, 0, 0};
    for (size_t i = 1; i < pts.size(); ++i) {
      const int64_t dx = pts[i].xCoord - pts[i - 1].xCoord, dy = pts[i].yCoord - pts[i - 1].yCoord;
      (dx > 0 ? sums[0] : sums[1]) += std::abs(dx);
      (dy > 0 ? sums[2] : sums[3]) += std::abs(dy);
    }
    return sums;
  };
  const auto a = walk(mine), b = walk(theirs);
  for (int i = 0; i < 4; ++i)
    if (std::abs(a[i] - b[i]) > 5) return false;
  return true;
}

bool TCompositeGlyphData::ArgumentsFitBytes() const {
  // With bit 0x02 the arguments are signed offsets, without it unsigned point numbers. So -5 fits
  // a byte only with the bit, and 200 only without it.
  const auto fits = [this](int32_t v) { return (FFlags & 0x02) ? v >= -128 && v <= 127 : v >= 0 && v <= 255; };
  return fits(FXOffset) && fits(FYOffset);
}

int32_t TCompositeGlyphData::GetSize() const {
  // Flags, glyph index and two arguments take 6 bytes with byte arguments and 8 with words. With
  // word arguments and separate x and y scales the component takes 8 + 4 = 12.
  int32_t size = ArgumentsFitBytes() ? 6 : 8;
  if (FFlags & 0x08)
    size += 2;
  else if (FFlags & 0x40)
    size += 4;
  else if (FFlags & 0x80)
    size += 8;
  return size;
}

bool TCompositeGlyphList::DoLoadFromGlyphData(const uint8_t* AGlyphDataPtr, uint32_t AGlyphDataLength) {
  Clear();
  if (!TGlyphData::DoLoadFromGlyphData(AGlyphDataPtr, AGlyphDataLength)) return false;
  TGlyphReader r(AGlyphDataPtr, AGlyphDataLength);
  r.Skip(10);
  uint16_t flags = 0;
  // Bit 0x20 says that another component follows. A round uses at least six bytes or returns, so a
  // chain without an end stops when the data runs out.
  do {
    if (!r.Has(4)) return false;
    auto c = std::make_unique<TCompositeGlyphData>();
    flags = c->FFlags = r.U16();
    c->FGlyphIndex = r.U16();
    if (flags & 0x01) {
      if (!r.Has(4)) return false;
      c->FXOffset = r.I16();
      c->FYOffset = r.I16();
    } else {
      if (!r.Has(2)) return false;
      const uint8_t a = r.U8(), b = r.U8();
      // A byte of 0xFB is the offset -5 with bit 0x02, but 251 without it.
      c->FXOffset = (flags & 0x02) ? static_cast<int8_t>(a) : a;
      c->FYOffset = (flags & 0x02) ? static_cast<int8_t>(b) : b;
    }
    if (flags & 0x08) {
      if (!r.Has(2)) return false;
      c->FScale = ReadF2Dot14(r);
    } else if (flags & 0x40) {
      if (!r.Has(4)) return false;
      c->FXScale = ReadF2Dot14(r);
      c->FYScale = ReadF2Dot14(r);
    } else if (flags & 0x80) {
      if (!r.Has(8)) return false;
      c->FXScale = ReadF2Dot14(r);
      c->FScale01 = ReadF2Dot14(r);
      c->FScale10 = ReadF2Dot14(r);
      c->FYScale = ReadF2Dot14(r);
    }
    FGlyphList.push_back(std::move(c));
  } while (flags & 0x20);
  FInstructions.clear();
  // At this point flags belongs to the last component, which is why DoSaveToStream sets 0x100
  // there and on no other.
  if (flags & 0x100) {
    if (!r.Has(2)) return false;
    const uint16_t length = r.U16();
    if (!r.Has(length)) return false;
    FInstructions.assign(reinterpret_cast<const char*>(r.Here()), length);
    r.Skip(length);
  }
  FGlyphLength = r.Position();
  return true;
}

void TCompositeGlyphList::DoSaveToStream(TStream& AStream) {
  std::string out;
  PutU16(out, 0xFFFF);
  for (int16_t v : {FxMin, FyMin, FxMax, FyMax}) PutU16(out, static_cast<uint16_t>(v));
  for (size_t i = 0; i < FGlyphList.size(); ++i) {
    const TCompositeGlyphData& c = *FGlyphList[i];
    const bool last = i + 1 == FGlyphList.size();
    // Clears the bits that depend on position, instructions and argument width, then sets them
    // anew. A lone component with flags 0x0023, offsets 10 and 0 and no instructions is written
    // with 0x0002.
    uint16_t flags = static_cast<uint16_t>(c.FFlags & ~0x0121);
    if (!last) flags |= 0x20;
    if (last && !FInstructions.empty()) flags |= 0x100;
    // The width is chosen from the present values, not from how the component was loaded, so
    // edited offsets get words when they need them.
    const bool bytes = c.ArgumentsFitBytes();
    if (!bytes) flags |= 0x01;
    PutU16(out, flags);
    PutU16(out, c.FGlyphIndex);
    if (bytes) {
      out.push_back(static_cast<char>(c.FXOffset));
      out.push_back(static_cast<char>(c.FYOffset));
    } else {
      PutU16(out, static_cast<uint16_t>(c.FXOffset));
      PutU16(out, static_cast<uint16_t>(c.FYOffset));
    }
    if (flags & 0x08) {
      PutU16(out, static_cast<uint16_t>(F2Dot14(c.FScale)));
    } else if (flags & 0x40) {
      for (double v : {c.FXScale, c.FYScale}) PutU16(out, static_cast<uint16_t>(F2Dot14(v)));
    } else if (flags & 0x80) {
      for (double v : {c.FXScale, c.FScale01, c.FScale10, c.FYScale}) PutU16(out, static_cast<uint16_t>(F2Dot14(v)));
    }
  }
  if (!FInstructions.empty()) {
    PutU16(out, static_cast<uint16_t>(FInstructions.size()));
    out += FInstructions;
  }
  AStream.WriteString(out);
}

int32_t TCompositeGlyphList::DoGetSize() {
  int32_t size = 10;
  for (const auto& c : FGlyphList) size += c->GetSize();
  if (!FInstructions.empty()) size += static_cast<int32_t>(FInstructions.size()) + 2;
  return size;
}

// The table

bool TttGlyf::GlyphRange(int32_t i, uint32_t& AStart, uint32_t& AEnd) const {
  // A glyph ends where the next one starts, so n glyphs need n + 1 offsets and the last one has no
  // glyph of its own. The offsets are returned as stored; callers check them against the data.
  if (!FLoca || i < 0 || i >= FLoca->GetOffsetCount() - 1) return false;
  AStart = FLoca->GetOffset(i);
  AEnd = FLoca->GetOffset(i + 1);
  return true;
}

bool TttGlyf::HeaderStart(int32_t i, uint32_t& AStart) const {
  uint32_t end = 0;
  // The start is compared with the size before the subtraction, which would wrap for a start
  // beyond the data.
  return !FGlyphdata.empty() && GlyphRange(i, AStart, end) && AStart != end && AStart < FGlyphdata.size() &&
         FGlyphdata.size() - AStart >= 10;
}

int32_t TttGlyf::HeaderContourCount(int32_t i) const {
  uint32_t start = 0;
  // Signed, so a composite gives -1. A glyph without a readable header gives 0.
  return HeaderStart(i, start) ? GetI16(reinterpret_cast<const uint8_t*>(FGlyphdata.data()) + start) : 0;
}

std::unique_ptr<TGlyphData> TttGlyf::CreateContours(int32_t i) const {
  uint32_t start = 0;
  // Callers always get an object: a missing, unreadable or unsupported glyph comes back as
  // TEmptyGlyphData.
  if (!HeaderStart(i, start)) return std::make_unique<TEmptyGlyphData>();
  const auto* p = reinterpret_cast<const uint8_t*>(FGlyphdata.data()) + start;
  const int16_t contours = GetI16(p);
  std::unique_ptr<TGlyphData> glyph;
  if (contours > 0)
    glyph = std::make_unique<TSimpleGlyphData>();
  else if (contours == -1)
    glyph = std::make_unique<TCompositeGlyphList>();
  else
    return std::make_unique<TEmptyGlyphData>();
  // The parser may read to the end of the table data and reports what it used in FGlyphLength.
  if (!glyph->LoadFromGlyphData(p, static_cast<uint32_t>(FGlyphdata.size() - start)))
    return std::make_unique<TEmptyGlyphData>();
  return glyph;
}

bool TttGlyf::IsEmptyGlyph(int32_t i) const {
  if (!FLoca) return true;
  return FLoca->GetOffset(i) == FLoca->GetOffset(i + 1);
}

int32_t TttGlyf::GetNumberOfContours(int32_t i) const {
  uint32_t start = 0, end = 0;
  if (FGlyphdata.empty() || !GlyphRange(i, start, end) || start == end || start + uint64_t{2} > FGlyphdata.size())
    return 0;
  // Unsigned here, so a composite gives 0xFFFF, the value IsCompositeGlyph tests, where
  // HeaderContourCount gives -1.
  return GetU16(reinterpret_cast<const uint8_t*>(FGlyphdata.data()) + start);
}

bool TttGlyf::IsCompositeGlyph(int32_t i) const { return !IsEmptyGlyph(i) && GetNumberOfContours(i) == 0xFFFF; }

void TttGlyf::GetCompositeGlyph(int32_t i, TCompositeGlyphList& CompositeGlyph) const {
  if (FGlyphdata.empty() || !IsCompositeGlyph(i)) return;
  auto glyph = CreateContours(i);
  // CompositeGlyph keeps its old content unless the glyph really was read as a composite.
  if (auto* composite = dynamic_cast<TCompositeGlyphList*>(glyph.get())) {
    CompositeGlyph.Clear();
    CompositeGlyph.FGlyphList = std::move(composite->FGlyphList);
    CompositeGlyph.FInstructions = composite->FInstructions;
    // Copies just the base part, with the header and length; the components were moved over above.
    static_cast<TGlyphData&>(CompositeGlyph) = static_cast<TGlyphData&>(*composite);
  }
}

bool TttGlyf::GetGlyphData(int32_t i, uint8_t* Buffer, uint32_t ABufferSize) const {
  uint32_t start = 0, end = 0;
  // The order of the offsets is checked before they are subtracted, as unsigned values would wrap.
  // The copy is all or nothing: asking for 12 bytes of a 10-byte glyph returns false and leaves
  // Buffer as it was.
  if (FGlyphdata.empty() || !GlyphRange(i, start, end) || end < start || end - start < ABufferSize ||
      start + uint64_t{ABufferSize} > FGlyphdata.size())
    return false;
  std::copy_n(FGlyphdata.data() + start, ABufferSize, reinterpret_cast<char*>(Buffer));
  return true;
}

bool TttGlyf::GetGlyphLength(int32_t i, uint32_t& AGlyphLength) const {
  AGlyphLength = CreateContours(i)->FGlyphLength;
  return true;
}

int32_t TttGlyf::CountRecursively(int32_t i, int AWhat) const {
  std::set<int32_t> path;
  std::map<int32_t, int32_t> known;
  return CountWithMemo(i, AWhat, path, known);
}

// AVisited holds the glyphs on the path down to this one, not every glyph seen, so a component
// used twice counts twice: two references to a 4-point glyph give 8 points. AKnown keeps finished
// results, so a shared component is parsed once per count.
int32_t TttGlyf::CountWithMemo(int32_t i, int AWhat, std::set<int32_t>& AVisited,
                               std::map<int32_t, int32_t>& AKnown) const {
  if (auto it = AKnown.find(i); it != AKnown.end()) return it->second;
  // Stops at the depth limit and at a glyph that contains itself. The size is tested first, so a
  // refused glyph is not left in the set, and a repeated one leaves its ancestor's entry alone.
  if (AVisited.size() >= static_cast<size_t>(kMaxComponentDepth) || !AVisited.insert(i).second) return 0;
  auto glyph = CreateContours(i);
  int32_t result = 0;
  if (auto* simple = dynamic_cast<TSimpleGlyphData*>(glyph.get())) {
    result = AWhat == kCountPoints ? simple->GetPointCount() : AWhat == kCountContours ? simple->GetContourCount() : 0;
  } else if (auto* composite = dynamic_cast<TCompositeGlyphList*>(glyph.get())) {
    for (const auto& c : composite->FGlyphList) {
      const int32_t part = CountWithMemo(c->FGlyphIndex, AWhat, AVisited, AKnown);
      result = AWhat == kCountDepth ? std::max(result, part) : result + part;
    }
    // Depth grows by one per composite level: a simple glyph has 0, a composite of simple ones 1,
    // a composite of those 2.
    if (AWhat == kCountDepth && !composite->FGlyphList.empty()) ++result;
  }
  AVisited.erase(i);
  AKnown[i] = result;
  return result;
}

int32_t TttGlyf::ComputeNumberOfPoints(int32_t i) const {
  return CountRecursively(i, kCountPoints);
}

int32_t TttGlyf::ComputeNumberOfContours(int32_t i) const {
  return CountRecursively(i, kCountContours);
}

int32_t TttGlyf::ComputeComponentDepth(int32_t i) const {
  return CountRecursively(i, kCountDepth);
}

int32_t TttGlyf::ComputeNumberOfComponentElements(TGlyphData& AGlyph) {
  auto* composite = dynamic_cast<TCompositeGlyphList*>(&AGlyph);
  // Counts the direct components; those nested inside them are not added.
  return composite ? composite->GetCount() : 0;
}

bool TttGlyf::GetGlyphMetrics(int32_t i, TttGlyphMetric& GlyphMetrics) const {
  auto glyph = CreateContours(i);
  // GlyphMetrics is left untouched for an empty glyph.
  if (glyph->FGlyphType == TGlyphType::gtEmptyGlyph) return false;
  GlyphMetrics.xMin = glyph->FxMin;
  GlyphMetrics.yMin = glyph->FyMin;
  GlyphMetrics.xMax = glyph->FxMax;
  GlyphMetrics.yMax = glyph->FyMax;
  if (auto* simple = dynamic_cast<TSimpleGlyphData*>(glyph.get())) {
    GlyphMetrics.NumberOfSimpleContours = simple->GetContourCount();
    GlyphMetrics.NumberOfSimplePoints = simple->GetPointCount();
    GlyphMetrics.NumberOfCompositeContours = GlyphMetrics.NumberOfCompositePoints = 0;
    GlyphMetrics.NumberOfComponentElements = GlyphMetrics.ComponentDepth = 0;
    GlyphMetrics.InstructionSize = static_cast<int32_t>(simple->FInstructions.size());
  } else {
    // CreateContours makes just three kinds of glyph, and the other two are dealt with above, so
    // the cast holds.
    auto& composite = static_cast<TCompositeGlyphList&>(*glyph);
    GlyphMetrics.NumberOfSimpleContours = GlyphMetrics.NumberOfSimplePoints = 0;
    GlyphMetrics.NumberOfCompositeContours = ComputeNumberOfContours(i);
    // Contours and points are summed through nested components, whereas the element count below
    // covers this glyph's own list.
    GlyphMetrics.NumberOfCompositePoints = ComputeNumberOfPoints(i);
    GlyphMetrics.NumberOfComponentElements = composite.GetCount();
    GlyphMetrics.ComponentDepth = ComputeComponentDepth(i);
    GlyphMetrics.InstructionSize = static_cast<int32_t>(composite.FInstructions.size());
  }
  return true;
}

bool TttGlyf::GetMaxBBox(TRect& BBox) const {
  BBox = {};
  if (FGlyphCount == 0) return true;
  if (FGlyphdata.empty()) return false;
  int32_t left = 0x7FFFFFFF, bottom = 0x7FFFFFFF, right = -0x7FFFFFFF, top = -0x7FFFFFFF;
  bool ok = true;
  for (int32_t i = 0; i < FGlyphCount && ok; ++i) {
    uint32_t start = 0, end = 0;
    if (!GlyphRange(i, start, end) || start == end) continue;
    // A glyph whose header isn't within the data ends the search: the result is false, and BBox
    // covers the glyphs before it.
    if (start >= FGlyphdata.size() || FGlyphdata.size() - start < 10) {
      ok = false;
      break;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(FGlyphdata.data()) + start;
    left = std::min<int32_t>(left, GetI16(p + 2));
    bottom = std::min<int32_t>(bottom, GetI16(p + 4));
    right = std::max<int32_t>(right, GetI16(p + 6));
    top = std::max<int32_t>(top, GetI16(p + 8));
  }
  // In font units y grows upwards, so top takes the largest y and bottom the smallest.
  BBox = {left, top, right, bottom};
  return ok;
}

bool TttGlyf::CompareGlyphsBinary(int32_t GlyphIndex, const TttGlyf& OtherGlyphTable, int32_t OtherGlyphIndex) const {
  uint32_t s1 = 0, e1 = 0, s2 = 0, e2 = 0;
  if (!GlyphRange(GlyphIndex, s1, e1) || !OtherGlyphTable.GlyphRange(OtherGlyphIndex, s2, e2) || e1 < s1 || e2 < s2)
    return false;
  const uint32_t l1 = e1 - s1, l2 = e2 - s2;
  // Lengths are compared after rounding up to 4, so that padding makes no difference: 10 and 12
  // both give 12 and go on, while 12 and 13 give 12 and 16 and differ.
  if (((l1 + 3) & ~3u) != ((l2 + 3) & ~3u)) return false;
  if (FGlyphdata.empty() || e1 > FGlyphdata.size() || e2 > OtherGlyphTable.FGlyphdata.size()) return false;
  // Compares as many bytes as the shorter glyph has; what the longer one adds is at most 3 bytes.
  return FGlyphdata.compare(s1, std::min(l1, l2), OtherGlyphTable.FGlyphdata, s2, std::min(l1, l2)) == 0;
}

TGlyphData& TGlyphComparer::Parsed(const TttGlyf& ATable, TParsed& AGlyphs, int32_t AIndex) {
  // Glyphs are parsed on first use and then kept, so one that is reached through several
  // composites isn't parsed again. The cache owns the glyph behind the returned reference.
  std::unique_ptr<TGlyphData>& glyph = AGlyphs[AIndex];
  if (!glyph) glyph = ATable.CreateContours(AIndex);
  return *glyph;
}

// A simple glyph matches only a simple one of as many contours, a composite only a composite;
// a glyph whose header rules that out is never parsed.
bool TGlyphComparer::CannotMatch(TGlyphData& AMine, int32_t ATheirContours) {
  if (dynamic_cast<TSimpleGlyphData*>(&AMine)) return ATheirContours != AMine.FNumberOfContours;
  if (dynamic_cast<TCompositeGlyphList*>(&AMine)) return ATheirContours != -1;
  // An empty glyph on this side rules nothing out, so the comparison goes on to the parsed glyphs.
  return false;
}

bool TGlyphComparer::Compare(int32_t AMine, int32_t ATheirs, bool ASimilar, int32_t ADepth) {
  // Ends composites that refer back to themselves, which then count as different.
  if (ADepth > kMaxComponentDepth) return false;
  TGlyphData& mine = Parsed(FMine, FMineGlyphs, AMine);
  // Needs just the header of the other glyph, so it comes before that glyph is parsed.
  if (CannotMatch(mine, FTheirs.HeaderContourCount(ATheirs))) return false;
  TGlyphData& theirs = Parsed(FTheirs, FTheirGlyphs, ATheirs);
  if (ASimilar ? mine.HasSimilarContours(theirs) : mine.HasEqualContours(theirs)) return true;
  auto* a = dynamic_cast<TCompositeGlyphList*>(&mine);
  auto* b = dynamic_cast<TCompositeGlyphList*>(&theirs);
  if (!a || !b || a->GetCount() != b->GetCount()) return false;
  // Composites that don't match directly are compared component by component in list order. This
  // loop looks at the outlines the components name, not at their offsets or scales.
  for (int32_t k = 0; k < a->GetCount(); ++k)
    if (!Compare(a->GetItem(k)->FGlyphIndex, b->GetItem(k)->FGlyphIndex, ASimilar, ADepth + 1)) return false;
  return true;
}

bool TttGlyf::EqualContours(int32_t GlyphIndex, const TttGlyf& OtherGlyphTable, int32_t OtherGlyphIndex) const {
  return TGlyphComparer(*this, OtherGlyphTable).Equal(GlyphIndex, OtherGlyphIndex);
}

bool TttGlyf::SimilarContours(int32_t GlyphIndex, const TttGlyf& OtherGlyphTable, int32_t OtherGlyphIndex) const {
  return TGlyphComparer(*this, OtherGlyphTable).Similar(GlyphIndex, OtherGlyphIndex);
}

void TttGlyf::ResortGlyphTable() {
  if (!FLoca) return;
  const int32_t count = FLoca->GetOffsetCount();
  std::string data;
  // New offsets are gathered here and not written to FLoca yet, because GlyphRange and
  // CreateContours still need the old ones for the glyphs to come.
  std::vector<uint32_t> offsets(static_cast<size_t>(std::max(count, 0)), 0);
  for (int32_t i = 0; i + 1 < count; ++i) {
    uint32_t start = 0, end = 0;
    GlyphRange(i, start, end);
    if (start != end) {
      const uint32_t length = CreateContours(i)->FGlyphLength;
      // A glyph that reports no length or reaches past the data is left out; its two offsets
      // become equal, which marks it empty.
      if (length > 0 && start + uint64_t{length} <= FGlyphdata.size()) {
        data.append(FGlyphdata, start, length);
        // Pads to a multiple of 4: glyphs of 14 and 21 bytes give the offsets 0, 16 and 40.
        data.resize((data.size() + 3) & ~size_t{3}, '\0');
      }
    }
    offsets[static_cast<size_t>(i) + 1] = static_cast<uint32_t>(data.size());
  }
  for (int32_t i = 0; i < count; ++i) FLoca->SetOffset(i, offsets[static_cast<size_t>(i)]);
  // Comes last because the loop copies from the old bytes, which this call releases.
  Own(std::move(data));
}

void TttGlyf::Own(std::string AData) {
  // FGlyphdata is a view and has to be set again whenever FOwned changes, as the string may move
  // its buffer.
  FOwned = std::move(AData);
  FLender.reset();
  FGlyphdata = FOwned;
}

void TttGlyf::LoadGlyphDataFromStream(TStream& AStream) {
  FLength = static_cast<int32_t>(std::min<int64_t>(AStream.GetSize(), INT32_MAX));
  // Drops the old glyphs first, so that an empty stream leaves an empty table.
  Own({});
  if (FLength <= 0) return;
  AStream.SetPosition(0);
  Own(AStream.ReadAll());
}

void TttGlyf::DoLoadFromStream(TStream& AStream) {
  Own({});
  if (FLength <= 0) return;
  AStream.SetPosition(FOffset);
  // A length that runs past the end of the stream is cut to what is there.
  const auto size = static_cast<size_t>(std::min<int64_t>(FLength, RemainingBytes(AStream)));
  // A font read into memory gives its glyphs straight away, without zeroing their room first.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&AStream)) {
    FOwned.assign(memory->Data(), std::min(static_cast<size_t>(memory->GetPosition()), memory->Data().size()), size);
    FGlyphdata = FOwned;
    // Moves the stream on as a read would, so the position afterwards is the same as for other
    // streams.
    memory->Seek(static_cast<int64_t>(size), TSeekOrigin::soCurrent);
    return;
  }
  // A mapped file lends its glyphs: only the pages of glyphs read are ever touched.
  if (auto* mapped = dynamic_cast<TMappedFileStream*>(&AStream)) {
    // The keeper must be held for as long as FGlyphdata points into the mapping; Own lets go of
    // it.
    FLender = mapped->Keeper();
    FGlyphdata = mapped->Bytes().substr(static_cast<size_t>(mapped->GetPosition()), size);
    mapped->Seek(static_cast<int64_t>(size), TSeekOrigin::soCurrent);
    return;
  }
  FOwned.resize(size);
  // Shrinks the buffer to the bytes really read, with a negative result taken as 0. The view is
  // set after this, so it covers nothing beyond them.
  FOwned.resize(static_cast<size_t>(std::max<int64_t>(0, AStream.Read(FOwned.data(), static_cast<int64_t>(FOwned.size())))));
  FGlyphdata = FOwned;
}

}  // namespace vl
