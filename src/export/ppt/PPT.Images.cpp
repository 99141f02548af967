/*
 * Turns bitmaps and picture files into the records of a presentation's picture stream, and reads
 * such records back. An image is filled by one of its Add methods, which take the record type and
 * signature from one table and put the picture's bytes behind a zeroed prefix; saving then writes
 * an 8-byte header and that data. The list owns the images and compares pixel hashes to find an
 * equal bitmap again. A new image's offset builds on the data size of the one before it, so an
 * image must be filled before the next is added.
 */
#include "PPT.Images.h"

#include <filesystem>

#include "Bitmap32ImageConv.h"
#include "RasterLib_PngBitmap32.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_Utils.h"
#include "platform/PDF.Crypto.h"
#include "platform/TranslateFmtStr.h"

namespace vl::ppt {

namespace {

struct TImageKind {
  TImageType Type;
  uint16_t RecordType;
  uint16_t Signature;
};
constexpr TImageKind kImageKinds[] = {
    {TImageType::itEMF, 0xF01A, 0x3D40},  {TImageType::itWMF, 0xF01B, 0x2160},
    {TImageType::itPICT, 0xF01C, 0x5420}, {TImageType::itJPEG, 0xF01D, 0x46A0},
    {TImageType::itPNG, 0xF01E, 0x6E00},  {TImageType::itDIB, 0xF01F, 0x7A80},
    {TImageType::itTIFF, 0xF029, 0x6E40}, {TImageType::itCMYKJPEG, 0xF02A, 0x6E20},
};

struct TExtensionKind {
  const char16_t* Extension;
  TImageType Type;
};
constexpr TExtensionKind kExtensions[] = {
    {u".emf", TImageType::itEMF}, {u".wmf", TImageType::itWMF},  {u".jpg", TImageType::itJPEG},
    {u".jpeg", TImageType::itJPEG}, {u".png", TImageType::itPNG}, {u".dib", TImageType::itDIB},
    {u".bmp", TImageType::itDIB},   {u".tif", TImageType::itTIFF}, {u".tiff", TImageType::itTIFF},
};

constexpr size_t kIdentifierBytes = 17;

void WriteU16(TStream& Stream, uint16_t Value) {
  const uint8_t b[2] = {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8)};
  Stream.WriteBuffer(b, 2);
}

// Stores the lowest byte first, so 40 becomes 28 00 00 00 in hexadecimal. The four bytes must
// already exist, because the vector is not grown here.
void PutU32At(TBytes& Data, size_t Offset, uint32_t Value) {
  for (size_t i = 0; i < 4; ++i) Data[Offset + i] = static_cast<uint8_t>(Value >> (8 * i));
}

std::string Encoded(TBitmap32& ABitmap, bool AJpeg) {
  TMemoryStream stream;
  if (AJpeg) {
    TBitmap32ImageConv conv;
    conv.FConvConfig.ImageFormat = TImageFormat::ifJpeg;
    if (!conv.SaveToStream(ABitmap, stream)) throw Exception(u"JPEG encoding failed");
  } else {
    SaveExportPng(ABitmap, stream);
  }
  return stream.Data();
}

}  // namespace

UnicodeString HashBitmap(TBitmap32* ABitmap) {
  if (!ABitmap || ABitmap->Empty()) return {};
  // The pixels are hashed at four bytes each, so a 10 by 10 bitmap gives 400 bytes. Both factors
  // are widened before they are multiplied.
  const size_t bytes = static_cast<size_t>(ABitmap->GetWidth()) * static_cast<size_t>(ABitmap->GetHeight()) * 4;
  const RawByteString digest = crypto::Md5(std::string_view(reinterpret_cast<const char*>(ABitmap->GetBits()), bytes));
  UnicodeString text;
  for (unsigned char c : digest) text += IntToHex(c, 2);
  return text;
}

// TPowerPointImage

TImageType TPowerPointImage::GetImageType() const {
  // The record type alone decides; the signature is not compared, and a record type outside the
  // table gives itUnknown.
  for (const TImageKind& kind : kImageKinds)
    if (kind.RecordType == FImageType) return kind.Type;
  return TImageType::itUnknown;
}

// Both fields come from the same table row, so they stay matched. A type without a row, such as
// itUnknown, leaves them as they were.
void TPowerPointImage::SetKind(TImageType AType) {
  for (const TImageKind& kind : kImageKinds) {
    if (kind.Type != AType) continue;
    FImageType = kind.RecordType;
    FSignature = kind.Signature;
  }
}

void TPowerPointImage::SetPicture(const std::string& AFileBytes) {
  ImageData.assign(kIdentifierBytes, 0);
  ImageData.insert(ImageData.end(), AFileBytes.begin(), AFileBytes.end());
}

void TPowerPointImage::AddFromFile(const UnicodeString& AFileName) {
  // The table is compared exactly, so lower-casing is what lets "Photo.PNG" match ".png".
  const UnicodeString extension =
      LowerCase(UTF8ToString(std::filesystem::path(StringToUTF8(AFileName)).extension().string()));
  const TExtensionKind* found = nullptr;
  for (const TExtensionKind& kind : kExtensions)
    if (extension == kind.Extension) found = &kind;
  if (!found) throw Exception(Format(u"Unsupported image format (%s).", {AFileName}));
  // The bytes are read in full before the kind or data change, so a failed open or read leaves the
  // record as it was.
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
  if (!bytes.empty()) file.ReadBuffer(bytes.data(), file.GetSize());
  SetKind(found->Type);
  SetPicture(bytes);
}

void TPowerPointImage::AddPNGFromBitmap(TBitmap32& ABitmap) {
  SetKind(TImageType::itPNG);
  // The hash covers the raw pixels, not the encoded file, because Find has only a bitmap to
  // compare with.
  FHashValue = HashBitmap(&ABitmap);
  SetPicture(Encoded(ABitmap, false));
}

void TPowerPointImage::AddJPEGFromBitmap(TBitmap32& ABitmap) {
  SetKind(TImageType::itJPEG);
  FHashValue = HashBitmap(&ABitmap);
  SetPicture(Encoded(ABitmap, true));
}

void TPowerPointImage::AddFromBitmap(TBitmap32& ABitmap) {
  SetKind(TImageType::itDIB);
  FHashValue = HashBitmap(&ABitmap);
  // A 40-byte information header of a 32-bit top-down bitmap, then the pixels.
  const uint32_t width = static_cast<uint32_t>(ABitmap.GetWidth()), height = static_cast<uint32_t>(ABitmap.GetHeight());
  TBytes header(40, 0);
  PutU32At(header, 0, 40);
  PutU32At(header, 4, width);
  // A negative height marks the rows as stored from the top: a height of 2 is written as -2, the
  // bytes FE FF FF FF.
  PutU32At(header, 8, static_cast<uint32_t>(-static_cast<int32_t>(height)));
  header[12] = 1;
  header[14] = 32;
  PutU32At(header, 20, width * height * 4);
  std::string bytes(header.begin(), header.end());
  bytes.append(reinterpret_cast<const char*>(ABitmap.GetBits()), size_t{width} * height * 4);
  SetPicture(bytes);
}

void TPowerPointImage::LoadFromStream(TStream& Stream) {
  Offset = static_cast<uint32_t>(Stream.GetPosition());
  uint8_t header[8];
  Stream.ReadBuffer(header, 8);
  FSignature = LittleEndianU16(header);
  FImageType = LittleEndianU16(header + 2);
  const uint32_t length = LittleEndianU32(header + 4);
  // Checked before the buffer is sized, so that a damaged length cannot ask for up to 4 GB that
  // the stream does not hold.
  if (length > Stream.GetSize() - Stream.GetPosition()) throw EReadError(u"Stream-Lesefehler");
  ImageData.assign(length, 0);
  if (length > 0) Stream.ReadBuffer(ImageData.data(), length);
}

void TPowerPointImage::SaveToStream(TStream& Stream) {
  // Saving replaces the offset with the true stream position, taken before the header because the
  // offset refers to the record's start.
  Offset = static_cast<uint32_t>(Stream.GetPosition());
  WriteU16(Stream, FSignature);
  WriteU16(Stream, FImageType);
  const uint32_t length = static_cast<uint32_t>(ImageData.size());
  WriteU16(Stream, static_cast<uint16_t>(length));
  WriteU16(Stream, static_cast<uint16_t>(length >> 16));
  if (length > 0) Stream.WriteBuffer(ImageData.data(), length);
}

// TPowerPointImages

TPowerPointImage* TPowerPointImages::Add() {
  auto image = std::make_unique<TPowerPointImage>();
  // The 8 is the record header. After a picture at offset 0 with 117 bytes of data, the next one
  // starts at 125.
  if (!FList.empty()) image->Offset = FList.back()->Offset + 8 + static_cast<uint32_t>(FList.back()->ImageData.size());
  FList.push_back(std::move(image));
  return FList.back().get();
}

TPowerPointImage* TPowerPointImages::Find(TBitmap32* ABitmap, TImageType AType) const {
  const UnicodeString hash = HashBitmap(ABitmap);
  // Pictures without a hash, such as loaded ones, have an empty FHashValue; returning here keeps
  // an empty bitmap from matching them.
  if (hash.empty()) return nullptr;
  for (const auto& image : FList)
    if (image->GetImageType() == AType && image->FHashValue == hash) return image.get();
  return nullptr;
}

TPowerPointImage* TPowerPointImages::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= GetCount())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
  return FList[static_cast<size_t>(Index)].get();
}

void TPowerPointImages::LoadFromStream(TStream& Stream) {
  Clear();
  // A rest shorter than a header ends the reading quietly, whereas a record with too large a
  // length raises an error.
  while (Stream.GetSize() - Stream.GetPosition() >= 8) {
    auto image = std::make_unique<TPowerPointImage>();
    image->LoadFromStream(Stream);
    FList.push_back(std::move(image));
  }
}

void TPowerPointImages::SaveToStream(TStream& Stream) {
  for (const auto& image : FList) image->SaveToStream(Stream);
}

}  // namespace vl::ppt
