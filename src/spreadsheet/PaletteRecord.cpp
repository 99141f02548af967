/*
 * Keeps the 56 colours twice, as the bytes of the record body and as caches of RGB, Lab and a
 * count per colour. The constructor completes the body first and then fills the caches from it.
 * SetColor is the one place that changes a colour afterwards, and it updates bytes, caches, counts
 * and version together. GetColor and IsStandard read the bytes, while the other lookups and
 * NearestColorIndex read the caches.
 */
#include "PaletteRecord.h"

#include "BitOps.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Written as 0xRRGGBB. Some colours occur twice, such as 0x000080 at indices 10 and 24, so the
// record counts holders of a colour.
constexpr uint32_t kStandardPalette[TPaletteRecord::kCount] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

constexpr size_t kBodySize = 2 + 4 * TPaletteRecord::kCount;

TBytes StandardPaletteBody() {
  TBytes body(kBodySize, 0);
  body[0] = TPaletteRecord::kCount;
  for (size_t i = 0; i < TPaletteRecord::kCount; ++i) {
    // Red goes first, so 0x993366 is stored as 99 33 66 00 and reads back little-endian as
    // 0x00663399.
    body[2 + 4 * i] = static_cast<uint8_t>(kStandardPalette[i] >> 16);
    body[3 + 4 * i] = static_cast<uint8_t>(kStandardPalette[i] >> 8);
    body[4 + 4 * i] = static_cast<uint8_t>(kStandardPalette[i]);
  }
  return body;
}

// A short body completed from the standard palette; only the bytes present are read.
TBytes CompletePaletteBody(TBytes body) {
  if (body.size() >= kBodySize && BitOps::GetWord(body, 0) >= TPaletteRecord::kCount) return body;
  TBytes complete = StandardPaletteBody();
  // Starting at 2 keeps the count of 56 already written. A body of 10 bytes replaces entries 0 and
  // 1 and leaves the other 54 standard.
  for (size_t i = 2; i < std::min(body.size(), kBodySize); ++i) complete[i] = body[i];
  return complete;
}

}  // namespace

TPaletteRecord::TPaletteRecord(int32_t id, TBytes body) : TxBaseRecord(id, CompletePaletteBody(std::move(body))) {
  for (int32_t i = 0; i < kCount; ++i) {
    const uint32_t rgb = TUIColor::BgrToRgb(BitOps::GetCardinal(Data(), 2 + 4 * static_cast<size_t>(i)));
    // The alpha byte is forced to FF, whatever the fourth stored byte holds.
    Cache(i, TUIColor::Create(static_cast<int32_t>(0xFF000000u | rgb)));
  }
}

TPaletteRecord::TPaletteRecord(const TPaletteRecord& other) : TxBaseRecord(other) {
  // A fresh byte vector, so that SetColor on the copy cannot write into the body of the original.
  data_ = std::make_shared<TBytes>(other.Data());
  std::copy(std::begin(other.rgb_), std::end(other.rgb_), rgb_);
  std::copy(std::begin(other.lab_), std::end(other.lab_), lab_);
  present_ = other.present_;
  version_ = other.version_;
}

std::unique_ptr<TPaletteRecord> TPaletteRecord::CreateStandard() {
  return std::make_unique<TPaletteRecord>(kId, StandardPaletteBody());
}

std::unique_ptr<TBaseRecord> TPaletteRecord::MemberwiseClone() const { return std::make_unique<TPaletteRecord>(*this); }

void TPaletteRecord::CheckIndex(int32_t index) const {
  if (index < 0 || index >= kCount)
    XlsMessages::ThrowException(XlsErr::xePropertyIndexRange, {index, u"Palette Color Index", 0, 55});
}

uint32_t TPaletteRecord::GetColor(int32_t index) const {
  CheckIndex(index);
  return BitOps::GetCardinal(Data(), 2 + 4 * static_cast<size_t>(index));
}

TUIColor TPaletteRecord::GetRgbColor(int32_t index) const {
  CheckIndex(index);
  return rgb_[index];
}

const TLabColor& TPaletteRecord::GetLabColor(int32_t index) const {
  CheckIndex(index);
  return lab_[index];
}

// Only adds to the count of the new colour; a caller replacing an entry must first take away the
// old one.
void TPaletteRecord::Cache(int32_t index, TUIColor color) {
  rgb_[index] = color;
  lab_[index] = TLabColor::Create(color);
  ++present_[color.ToArgb()];
}

void TPaletteRecord::SetColor(int32_t index, TUIColor color) {
  if (index < 0 || index >= kCount) XlsMessages::ThrowException(XlsErr::xeTooManyEntries, {index, 55});
  const size_t at = 2 + 4 * static_cast<size_t>(index);
  Data()[at] = color.Get_R();
  Data()[at + 1] = color.Get_G();
  Data()[at + 2] = color.Get_B();
  Data()[at + 3] = 0;
  // Must run before Cache overwrites rgb_[index], which is the key of the old count. A count of
  // zero is erased because ContainsColor tests only whether the key exists.
  const auto old = present_.find(rgb_[index].ToArgb());
  if (old != present_.end() && --old->second == 0) present_.erase(old);
  Cache(index, color);
  // Adding as unsigned avoids signed overflow at the largest value. The version rises even when
  // the colour is unchanged.
  version_ = static_cast<int32_t>(static_cast<uint32_t>(version_) + 1);
}

bool TPaletteRecord::ContainsColor(TUIColor color) const { return present_.count(color.ToArgb()) != 0; }

bool TPaletteRecord::IsStandard() const {
  for (int32_t i = 0; i < kCount; ++i)
    if (GetColor(i) != TUIColor::BgrToRgb(kStandardPalette[i])) return false;
  return true;
}

const TPaletteRecord& StandardPalette() {
  static const std::unique_ptr<TPaletteRecord> palette = TPaletteRecord::CreateStandard();
  return *palette;
}

int32_t NearestColorIndex(const TPaletteRecord& palette, TUIColor color) {
  const TLabColor lab = TLabColor::Create(color);
  int32_t best = 1;
  double best_distance = 0;
  for (int32_t i = 0; i < TPaletteRecord::kCount; ++i) {
    const double distance = lab.DistanceSquared(palette.GetLabColor(i));
    // Index 0 seeds the distance, and the strict comparison keeps the earlier of two equal
    // entries.
    if (i == 0 || distance < best_distance) {
      best = i + 1;
      best_distance = distance;
    }
    // Nothing can be nearer than an exact match. In the standard palette 0x000080 stops at index
    // 10 and returns 11.
    if (distance == 0) break;
  }
  return best;
}

}  // namespace vl::xls
