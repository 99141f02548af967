#pragma once
// What a shape does when clicked or passed over: the interactive info records in its client data, the
// hyperlink behind a hyperlink action, an attached sound; and the media clips that play a film.
#include <array>
#include <memory>

#include "PPT.Records.ExObjects.h"
#include "PPT.Shapes.h"

namespace vl::ppt {

enum class TPptMouseActivation : uint8_t { maMouseClick, maMouseOver };
enum class TPPtActionType : uint8_t {
  atActionMixed, atActionNone, atActionNextSlide, atActionPreviousSlide, atActionFirstSlide, atActionLastSlide,
  atActionLastSlideViewed, atActionEndShow, atActionHyperlink, atActionRunMacro, atActionRunProgram,
  atActionNamedSlideShow, atActionOLEVerb, atActionPlay
};

class TActionHyperLink {
 public:
  TActionHyperLink(TExHyperlink* AHyperlink, TExHyperlink9* AHyperlink9)
      : FExHyperlink(AHyperlink), FExHyperlink9(AHyperlink9) {}
  UnicodeString GetAddress() { return FExHyperlink->GetTarget(); }
  // Sets the target and the friendly name.
  void SetAddress(const UnicodeString& Value);
  UnicodeString GetScreenTip() { return FExHyperlink9 ? FExHyperlink9->GetScreenTip() : UnicodeString(); }
  void SetScreenTip(const UnicodeString& Value);

 private:
  TExHyperlink* FExHyperlink;
  TExHyperlink9* FExHyperlink9;
};

class TActionSettings;

class TActionSetting {
 public:
  TActionSetting(TActionSettings& AOwner, TPptMouseActivation AType) : FOwner(AOwner), FType(AType) {}
  // Both create the interactive records when they are missing.
  TPPtActionType GetAction();
  void SetAction(TPPtActionType Value);
  // A new hyperlink of the presentation on first use; nullptr when the action refers to one already.
  TActionHyperLink* Hyperlink();
  TInteractiveInfoAtom* GetInteractiveInfoAtom();

 private:
  TActionSettings& FOwner;
  TPptMouseActivation FType;
  std::unique_ptr<TActionHyperLink> FHyperlink;
};

class TActionSettings {
 public:
  explicit TActionSettings(TCustomShape& AShape) : FShape(AShape) {}
  TCustomShape& OwnerShape() const { return FShape; }
  TActionSetting& Item(TPptMouseActivation AIndex);

 private:
  TCustomShape& FShape;
  std::array<std::unique_ptr<TActionSetting>, 2> FActionSetting;
};

class TSoundFormat {
 public:
  explicit TSoundFormat(TCustomShape& AShape) : FShape(AShape) {}
  TCustomShape& OwnerShape() const { return FShape; }
  // Raises the file system's error for a file that cannot be opened; nothing changes then.
  void ImportFromFile(const UnicodeString& AFileName);
  void ImportFromStream(TStream& Stream);
  void Play() {}
  TSound* Sound() const { return FSound; }

 private:
  TCustomShape& FShape;
  TSound* FSound = nullptr;
};

// The side of the grey placeholder of a media clip is kept within this many pixels.
constexpr int32_t kMaxMediaBitmapSide = 4032;

}  // namespace vl::ppt
