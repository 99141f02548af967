#pragma once
// The picture store of a presentation: the records of the "Pictures" stream, one per picture, each at
// the offset that the drawing group's picture entries point to. Pictures made from bitmaps carry a hash
// of their pixels, so that an equal bitmap is found and referenced again instead of stored twice.
#include <cstdint>
#include <memory>
#include <vector>

#include "RasterLib.h"
#include "platform/KV_Classes.h"

namespace vl::ppt {

enum class TImageType { itUnknown, itEMF, itWMF, itPICT, itJPEG, itPNG, itDIB, itTIFF, itCMYKJPEG };

class TPowerPointImage {
 public:
  uint16_t FSignature = 0;
  uint16_t FImageType = 0;
  UnicodeString FHashValue;
  TBytes ImageData;  // 16 identifier bytes and a tag byte, all 0, then the picture file
  uint32_t Offset = 0;

  TImageType GetImageType() const;
  // The kind follows the extension; raises "Unsupported image format (%s)." for another one.
  void AddFromFile(const UnicodeString& AFileName);
  void AddPNGFromBitmap(TBitmap32& ABitmap);
  void AddJPEGFromBitmap(TBitmap32& ABitmap);
  void AddFromBitmap(TBitmap32& ABitmap);
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);

 private:
  void SetKind(TImageType AType);
  void SetPicture(const std::string& AFileBytes);
};

class TPowerPointImages {
 public:
  // A new empty picture, its offset fixed after the previous picture's data.
  TPowerPointImage* Add();
  // The first picture of the kind made from a bitmap with equal pixels; none for an empty bitmap.
  TPowerPointImage* Find(TBitmap32* ABitmap, TImageType AType) const;
  TPowerPointImage* GetItem(int32_t Index) const;  // raises EListError out of range
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  void Clear() { FList.clear(); }
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);

 private:
  std::vector<std::unique_ptr<TPowerPointImage>> FList;
};

// The MD5 of the pixels as hexadecimal text; empty for a missing or empty bitmap.
UnicodeString HashBitmap(TBitmap32* ABitmap);

}  // namespace vl::ppt
