#pragma once
// Fonts kept as resources: the resource map of a ".dfont" data fork or of a resource fork.
#include <memory>
#include <vector>

#include "KV_Classes.h"
#include "KV_GraphicTypes.h"

namespace vl {

enum class TDFontResourceType { rtUnknown, rtBitmap, rtTrueType, rtNFNT, rtPostScript, rtVersion };

class TDFontContainer;

class TDFontResource {
 public:
  explicit TDFontResource(TDFontContainer* AOwner) : FOwner(AOwner) {}
  // The resource's bytes, read on first request; owned by the resource.
  TMemoryStream& GetStream();
  const UnicodeString& GetName() const { return FName; }
  TDFontResourceType GetResourceType() const { return FResourceType; }

  UnicodeString FName;
  UnicodeString FSubFamilyName;
  TFontStyles FFontStyles;
  TDFontResourceType FResourceType = TDFontResourceType::rtUnknown;
  uint32_t FOffset = 0;

 private:
  TDFontContainer* FOwner;
  std::unique_ptr<TMemoryStream> FStream;
};

class TDFontResources {
 public:
  void Clear() { FList.clear(); }
  TDFontResource* Add(TDFontContainer* AOwner);
  TDFontResource* Find(TDFontResourceType AResourceType, TFontStyles AFontStyles) const;
  TDFontResource* GetItem(int32_t Index) const { return FList[static_cast<size_t>(Index)].get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }

 private:
  std::vector<std::unique_ptr<TDFontResource>> FList;
};

class TDFontContainer {
 public:
  ~TDFontContainer() { Close(); }
  bool Open(const UnicodeString& AFileName);
  bool Open(const void* Buffer, int64_t Count);
  // Takes the stream over, also when the answer is false.
  bool Open(std::unique_ptr<TStream> AStream);
  void Close();
  TStream* GetStream() const { return FStream.get(); }
  TDFontResources& GetFonts() { return FFonts; }

 private:
  bool ReadMap();
  void GetTrueTypeFontInfo(TDFontResource& AResource);

  std::unique_ptr<TStream> FStream;
  TDFontResources FFonts;
};

}  // namespace vl
