#pragma once
// What the office writers ask of the platform: the bytes of an installed font for embedding, and
// debug lines.
#include <initializer_list>
#include <memory>

#include "platform/KV_Classes.h"

namespace vl {

class TOfficePlatform {
 public:
  virtual ~TOfficePlatform() = default;
  virtual void DebugPrint(const UnicodeString& AText) = 0;
  void DebugPrint(std::u16string_view AFormat, std::initializer_list<TVarRec> AArgs);
  // The font file of the regular style, copied from its start to the stream's position; false (the
  // stream untouched) when the system has no such font.
  virtual bool SaveFontToStream(const UnicodeString& AFontName, TStream& AStream) = 0;
};

class TOfficePlatformLinux : public TOfficePlatform {
 public:
  using TOfficePlatform::DebugPrint;
  void DebugPrint(const UnicodeString& AText) override;
  bool SaveFontToStream(const UnicodeString& AFontName, TStream& AStream) override;
};

class TOfficeMLFont;
enum class TOfficeMLFontFace : uint8_t;

// The bytes a document embeds for a face of the font: the installed program the face names, made
// reachable by the characters its runs show where the face notes them, and named as that face of the
// font where it is installed under another name. False when the face is not embedded or the system has
// no such font.
bool EmbeddedFontProgram(const TOfficeMLFont& AFont, TOfficeMLFontFace AFace, RawByteString& AProgram);

using TOfficePlatformClass = std::unique_ptr<TOfficePlatform> (*)();
extern TOfficePlatformClass ActualOfficePlatformClass;

// The process-wide instance, created on first use.
TOfficePlatform& OfficePlatform();
// Puts another platform in its place (null: made again on next use); returns the one it replaces.
std::unique_ptr<TOfficePlatform> SetOfficePlatform(std::unique_ptr<TOfficePlatform> APlatform);

}  // namespace vl
