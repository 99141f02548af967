#pragma once
// The document's font manager as the PDF core sees it: held and passed on to the objects that
// need it. The font subsystem implements it.
namespace vl {

class IFontManager {
 public:
  virtual ~IFontManager() = default;
};

}  // namespace vl
