#pragma once
// The abstract font model with its load and save protocol, and the font program exception.
#include "Font.Types.h"
#include "KV_Classes.h"

namespace vl {

class TCustomEncoding {
 public:
  virtual ~TCustomEncoding() = default;
};

class EFontProgramException : public Exception {
 public:
  using Exception::Exception;
  const UnicodeString& GetFontName() const { return FFontname; }
  void SetFontName(const UnicodeString& AValue) { FFontname = AValue; }

 private:
  UnicodeString FFontname;
};

class TCustomFont {
 public:
  TCustomFont() = default;
  virtual ~TCustomFont() = default;
  TCustomFont(const TCustomFont&) = delete;
  TCustomFont& operator=(const TCustomFont&) = delete;

  void Initialize() { DoInitialize(); }
  void Assign(TCustomFont& ASource) { DoAssign(ASource); }
  // Reads from the stream's current position.
  void LoadFromStream(TStream& AStream) { DoLoadFromStream(AStream); }
  // Empties the stream first.
  void SaveToStream(TStream& AStream);
  void LoadFromFile(const UnicodeString& AFileName);
  // Writes under a temporary name in the target folder and renames it when complete.
  void SaveToFile(const UnicodeString& AFileName);

  TCustomEncoding* GetEncoding() const { return FEncoding; }
  TFontType GetFontType() const { return FFontType; }
  const UnicodeString& GetFileName() const { return FFileName; }

 protected:
  virtual void DoInitialize() {}
  virtual void DoAssign(TCustomFont&) {}
  virtual void DoLoadFromStream(TStream&) {}
  virtual void DoSaveToStream(TStream&) {}

  TCustomEncoding* FEncoding = nullptr;
  TFontType FFontType = TFontType::fontType_Unknown;
  TStream* FStream = nullptr;
  UnicodeString FFileName;
};

}  // namespace vl
