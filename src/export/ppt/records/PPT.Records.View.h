/*
 * Declares atoms that expose parts of a presentation's view and slide-show settings as plain
 * members. Those derived from TFieldAtom state a minimum body size and supply a decode and encode
 * pair for their fields. Those derived directly from TUnknownAtom have no such pair, so changing
 * their nested members does not by itself change the stored body. Constructors set the record type
 * where a class has one of its own.
 */
#pragma once
// View, guide, slide-show and header-and-footer atoms, read and written back with their fields.
#include "KV_Set.h"
#include "PPT.Records.FieldAtom.h"

namespace vl::ppt {

class TGPointAtom : public TFieldAtom {
 public:
  TGPointAtom() { RecordType = 3034; }
  int32_t X = 0;
  int32_t Y = 0;
  UnicodeString AsString() override;

 protected:
  // The last field starts at offset 4 and takes 4 bytes, hence 8.
  uint32_t MinSize() const override { return 8; }
  TAtomSizeKind SizeKind() const override { return TAtomSizeKind::askBody; }
  void DecodeFields() override;
  void EncodeFields() override;
};

// Not registered: a part of the scaling atom.
class TGRatioAtom : public TFieldAtom {
 public:
  TGRatioAtom() { RecordType = 3031; }
  int32_t Numerator = 0;
  int32_t Denumerator = 0;
  UnicodeString AsString() override;

 protected:
  uint32_t MinSize() const override { return 8; }
  TAtomSizeKind SizeKind() const override { return TAtomSizeKind::askBody; }
  void DecodeFields() override;
  void EncodeFields() override;
};

// Keeps its body only; the two ratios are not decoded.
class TGScalingAtom : public TUnknownAtom {
 public:
  TGRatioAtom XAxisScaling;
  TGRatioAtom YAxisScaling;
  UnicodeString AsString() override;
};

// A type and a position, both signed 32-bit numbers, so a negative position keeps its sign through
// decoding and encoding.
class TGuideAtom : public TFieldAtom {
 public:
  TGuideAtom() { RecordType = 1019; }
  int32_t GuideType = 0;
  int32_t Position = 0;
  UnicodeString AsString() override;

 protected:
  uint32_t MinSize() const override { return 8; }
  TAtomSizeKind SizeKind() const override { return TAtomSizeKind::askBody; }
  void DecodeFields() override;
  void EncodeFields() override;
};

// Keeps its body only; the view fields hold their defaults.
class TViewInfoAtom : public TUnknownAtom {
 public:
  TViewInfoAtom() { RecordType = 1021; }
  // Of the members here, AsString shows just this one.
  TGScalingAtom CurrentScale;
  TGScalingAtom PreviousScale;
  TGPointAtom ViewSize;
  TGPointAtom Origin;
  bool ZoomToFit = false;
  UnicodeString AsString() override;
};

class TNormalViewSetInfoAtom : public TUnknownAtom {
 public:
  TNormalViewSetInfoAtom() { RecordType = 1045; }
  // The reference points into this atom and is valid only as long as the atom lives.
  TViewInfoAtom& GetViewInfoAtom() { return FViewInfoAtom; }
  UnicodeString AsString() override;

 private:
  TViewInfoAtom FViewInfoAtom;
};

// The order is part of the format: a value's place is its bit number in iFlags, so
// diaLoopContinously, at place 7, is 0x80. A new value also needs a wider mask in GetFlags, and a
// name and a longer loop in TSSDocInfoAtom::AsString.
enum class TDocInfoAtomFlag {
  diaAutoAdvance, diaSkipBuilds, diaUseSlideRange, diaUseNamedShow, diaBrowseMode, diaKioskMode,
  diaSkipNarration, diaLoopContinously, diaShowScrollbar
};
using TDocInfoAtomFlags = TSet<TDocInfoAtomFlag>;

class TSSDocInfoAtom : public TFieldAtom {
 public:
  TSSDocInfoAtom() { RecordType = 1025; }
  TColor PenColor = 255;
  // Written as 0xFFFFFFFF and read back as -1, since decoding is signed.
  int32_t RestartTime = -1;
  int16_t StartSlide = 0;
  int16_t EndSlide = 0;
  UnicodeString NamedShow;
  // Bits 0 and 10 are set; the second lies above the mask of GetFlags and so shows up only in this
  // raw value.
  uint32_t iFlags = 1025;
  TDocInfoAtomFlags GetFlags() const;
  UnicodeString AsString() override;

 protected:
  // The flags at offset 76 are the last field and end at 80.
  uint32_t MinSize() const override { return 80; }
  TAtomSizeKind SizeKind() const override { return TAtomSizeKind::askBody; }
  void DecodeFields() override;
  void EncodeFields() override;
};

class THeadersFootersAtom : public TFieldAtom {
 public:
  THeadersFootersAtom() { RecordType = 4058; }
  int16_t FormatID = 0;
  uint16_t Flags = 0;
  // Overridden to make decoding depend on the exact body size.
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  UnicodeString AsString() override;

 protected:
  uint32_t MinSize() const override { return 4; }
  TAtomSizeKind SizeKind() const override { return TAtomSizeKind::askBody; }
  void DecodeFields() override;
  void EncodeFields() override;
};

// The position of a date, footer or slide-number field in its text.
class TPlaceholderPositionAtom : public TFieldAtom {
 public:
  int32_t Position = 0;
  UnicodeString AsString() override;

 protected:
  uint32_t MinSize() const override { return 4; }
  TAtomSizeKind SizeKind() const override { return TAtomSizeKind::askBody; }
  void DecodeFields() override;
  void EncodeFields() override;
};

// This class and the two below differ only in record type; the position field and its coding come
// from the base, which sets no type itself.
class TSlideNumberMCAtom : public TPlaceholderPositionAtom {
 public:
  TSlideNumberMCAtom() { RecordType = 4056; }
};
class TGenericDateMCAtom : public TPlaceholderPositionAtom {
 public:
  TGenericDateMCAtom() { RecordType = 4088; }
};
class TFooterMCAtom : public TPlaceholderPositionAtom {
 public:
  TFooterMCAtom() { RecordType = 4090; }
};

}  // namespace vl::ppt
