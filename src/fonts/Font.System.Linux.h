#pragma once
// The installed-font list on Linux, one entry per fontconfig family.
#include "Font.System.h"

namespace vl {

class TFontPlatformLinux;

class TLinuxSystemFonts : public TSystemFonts {
 public:
  void Initialize() override;
  void InitializeFont(TSystemFont& AFont) override;
  TFontStyles GetAvailableStyles(TSystemFont& AFont) override;

 protected:
  void LoadDeferredFont(TSystemFont& AFont) override;

 private:
  TFontPlatformLinux* Platform() const;
};

}  // namespace vl
