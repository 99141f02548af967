/*
 * Each atom binds its members to body offsets in its constructor, and the base class then reads
 * and writes them; atoms with packed flags also override DecodeFields and EncodeFields. Containers
 * reach their children by record type through FindAs, so the type constants tie the getters to the
 * records. TPPDrawing and TSlideContainer have two constructors: the default one builds a complete
 * new record, the TLoading one an empty shell to load into.
 */
#pragma once
// Slide containers with their slide atom, drawing and colour scheme; the main master, notes, slide view
// and placeholder atoms; the drawing group.
#include <array>

#include "Escher.Records.h"
#include "PPT.Records.Document.h"

namespace vl::ppt {

constexpr uint16_t rtSlideContainer = 1006;
constexpr uint16_t rtSlideAtom = 1007;
constexpr uint16_t rtMainMaster = 1016;
constexpr uint16_t rtPPDrawingGroup = 1035;
constexpr uint16_t rtPPDrawing = 1036;
constexpr uint16_t rtColorSchemeAtom = 2032;

// Not a record of its own: TSlideAtom holds one and binds its members to the first 12 bytes of the
// body.
class TSSlideLayoutAtom {
 public:
  int32_t GeometricLayout = 16;  // blank slide
  std::array<uint8_t, 8> PlaceholderID{};
  UnicodeString AsString() const;
};

class TSlideAtom : public TFieldAtom {
 public:
  TSlideAtom();
  TSSlideLayoutAtom& GetSSlideLayoutAtom() { return FLayout; }
  // This default means that the slide has no master.
  int32_t MasterID = static_cast<int32_t>(0x80000000u);
  int32_t NotesID = 0;
  // These three share one 16-bit word in the body, so they cannot be entered with Field.
  bool FollowMasterObjects = true;
  bool FollowMasterScheme = true;
  bool FollowMasterBackground = true;
  UnicodeString AsString() override;

 protected:
  void DecodeFields() override;
  void EncodeFields() override;

 private:
  TSSlideLayoutAtom FLayout;
};

class TNotesAtom : public TFieldAtom {
 public:
  // The four-byte SlideID is followed by the flag word at 4, which makes up the 6-byte minimum.
  TNotesAtom() : TFieldAtom(1009, 6, TAtomSizeKind::askBody) { Field(0, SlideID); }
  int32_t SlideID = 0;
  bool FollowMasterObjects = false;
  bool FollowMasterScheme = false;
  bool FollowMasterBackground = false;
  UnicodeString AsString() override;

 protected:
  void DecodeFields() override;
  void EncodeFields() override;
};

class TSlideViewInfoAtom : public TFieldAtom {
 public:
  // Three one-byte flags at offsets 0 to 2; no overrides are needed because each has its own byte.
  TSlideViewInfoAtom() : TFieldAtom(1022, 3, TAtomSizeKind::askBody) {
    Field(0, ShowGuides);
    Field(1, SnapToGrid);
    Field(2, SnapToShape);
  }
  bool ShowGuides = false;
  bool SnapToGrid = false;
  bool SnapToShape = false;
  UnicodeString AsString() override;
};

// The numbering is implicit and runs from 0 to 24, so the order is part of the stored format.
enum class TPlaceHolderID : uint8_t {
  phiNone, phiMasterTitle, phiMasterBody, phiMasterCenteredTitle, phiMasterSubtitle, phiMasterNotesSlideImage,
  phiMasterNotesBody, phiMasterDate, phiMasterSlideNumber, phiMasterFooter, phiMasterHeader, phiNotesSlideImage,
  phiNotesBody, phiTitle, phiBody, phiCenteredTitle, phiSubtitle, phiVerticalTextTitle, phiVerticalTextBody,
  phiObject, phiGraph, phiTable, phiClipArt, phiOrganizationChart, phiMediaClip
};
enum class TPlaceHolderSize : uint8_t { phsFullSize, phsHalfSize, phsQuarterSize };

class TOEPlaceholderAtom : public TFieldAtom {
 public:
  TOEPlaceholderAtom() : TFieldAtom(3011, 6, TAtomSizeKind::askBody) {
    Field(0, PlacementID);
    Field(4, PlaceholderID);
    Field(5, PlaceholderSize);
  }
  int32_t PlacementID = 0;
  // Plain bytes let values outside the enums survive loading and saving.
  uint8_t PlaceholderID = 0;    // a TPlaceHolderID, kept as read
  uint8_t PlaceholderSize = 0;  // a TPlaceHolderSize, kept as read
  UnicodeString AsString() override;
};

class TPPDrawing : public TCustomRecordContainer {
 public:
  // The drawing of a new slide: drawing atom, patriarch group and background shape.
  TPPDrawing();
  // Also the base of the default constructor, so the record type and Info are set in one place.
  explicit TPPDrawing(TLoading) {
    RecordType = rtPPDrawing;
    Info = 0xF;
  }
  // Fails with "EscherDggContainer not found" without a drawing container.
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  TCustomRecordContainer* GetDrawingContainer() const { return FDrawingContainer; }

 private:
  // Set by the default constructor and by a successful load; null after the TLoading constructor
  // alone.
  TCustomRecordContainer* FDrawingContainer = nullptr;  // a child
};

class TSlideContainer : public TCustomRecordContainer {
 public:
  TSlideContainer();
  explicit TSlideContainer(TLoading) { RecordType = rtSlideContainer; }
  TSlideAtom* GetSlideAtom() { return FindAs<TSlideAtom>(rtSlideAtom); }
  TPPDrawing* GetDrawing() { return FindAs<TPPDrawing>(rtPPDrawing); }
  TColorSchemeAtom* GetColorSchemeAtom() { return FindAs<TColorSchemeAtom>(rtColorSchemeAtom); }
};

class TMainMaster : public TCustomRecordContainer {
 public:
  TMainMaster() { RecordType = rtMainMaster; }
};

class TPPDrawingGroup : public TCustomRecordContainer {
 public:
  TPPDrawingGroup() { RecordType = rtPPDrawingGroup; }
  TEscherDggContainer* GetDggContainer() { return FindAs<TEscherDggContainer>(rtEscherDggContainer); }
};

}  // namespace vl::ppt
