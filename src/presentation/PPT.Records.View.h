#pragma once
// View, guide, slide-show and header-and-footer atoms, read and written back with their fields.
#include "KV_Set.h"
#include "PPT.Records.FieldAtom.h"

namespace vl::ppt {

class TGPointAtom : public TFieldAtom {
 public:
  TGPointAtom() : TFieldAtom(3034, 8, TAtomSizeKind::askBody) {
    Field(0, X);
    Field(4, Y);
  }
  int32_t X = 0;
  int32_t Y = 0;
  UnicodeString AsString() override;
};

// Not registered: a part of the scaling atom.
class TGRatioAtom : public TFieldAtom {
 public:
  TGRatioAtom() : TFieldAtom(3031, 8, TAtomSizeKind::askBody) {
    Field(0, Numerator);
    Field(4, Denumerator);
  }
  int32_t Numerator = 0;
  int32_t Denumerator = 0;
  UnicodeString AsString() override;
};

// Keeps its body only; the two ratios are not decoded.
class TGScalingAtom : public TUnknownAtom {
 public:
  TGRatioAtom XAxisScaling;
  TGRatioAtom YAxisScaling;
  UnicodeString AsString() override;
};

class TGuideAtom : public TFieldAtom {
 public:
  TGuideAtom() : TFieldAtom(1019, 8, TAtomSizeKind::askBody) {
    Field(0, GuideType);
    Field(4, Position);
  }
  int32_t GuideType = 0;
  int32_t Position = 0;
  UnicodeString AsString() override;
};

// Keeps its body only; the view fields hold their defaults.
class TViewInfoAtom : public TUnknownAtom {
 public:
  TViewInfoAtom() { RecordType = 1021; }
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
  TViewInfoAtom& GetViewInfoAtom() { return FViewInfoAtom; }
  UnicodeString AsString() override;

 private:
  TViewInfoAtom FViewInfoAtom;
};

enum class TDocInfoAtomFlag {
  diaAutoAdvance, diaSkipBuilds, diaUseSlideRange, diaUseNamedShow, diaBrowseMode, diaKioskMode,
  diaSkipNarration, diaLoopContinously, diaShowScrollbar
};
using TDocInfoAtomFlags = TSet<TDocInfoAtomFlag>;

class TSSDocInfoAtom : public TFieldAtom {
 public:
  TSSDocInfoAtom() : TFieldAtom(1025, 80, TAtomSizeKind::askBody) {
    Field(0, PenColor);
    Field(4, RestartTime);
    Field(8, StartSlide);
    Field(10, EndSlide);
    Field(76, iFlags);
  }
  TColor PenColor = 255;
  int32_t RestartTime = -1;
  int16_t StartSlide = 0;
  int16_t EndSlide = 0;
  UnicodeString NamedShow;
  uint32_t iFlags = 1025;
  TDocInfoAtomFlags GetFlags() const;
  UnicodeString AsString() override;

 protected:
  void DecodeFields() override;
  void EncodeFields() override;
};

// Decoded only from a body of exactly 4 bytes.
class THeadersFootersAtom : public TFieldAtom {
 public:
  THeadersFootersAtom() : TFieldAtom(4058, 4, TAtomSizeKind::askBody) {
    Field(0, FormatID);
    Field(2, Flags);
  }
  int16_t FormatID = 0;
  uint16_t Flags = 0;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  UnicodeString AsString() override;
};

// The position of a date, footer or slide-number field in its text.
class TPlaceholderPositionAtom : public TFieldAtom {
 public:
  int32_t Position = 0;
  UnicodeString AsString() override;

 protected:
  explicit TPlaceholderPositionAtom(uint16_t ARecordType) : TFieldAtom(ARecordType, 4, TAtomSizeKind::askBody) {
    Field(0, Position);
  }
};

class TSlideNumberMCAtom : public TPlaceholderPositionAtom {
 public:
  TSlideNumberMCAtom() : TPlaceholderPositionAtom(4056) {}
};
class TGenericDateMCAtom : public TPlaceholderPositionAtom {
 public:
  TGenericDateMCAtom() : TPlaceholderPositionAtom(4088) {}
};
class TFooterMCAtom : public TPlaceholderPositionAtom {
 public:
  TFooterMCAtom() : TPlaceholderPositionAtom(4090) {}
};

}  // namespace vl::ppt
