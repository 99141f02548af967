#pragma once
// The inline image command: the dictionary between "BI" and "ID" and the image bytes up to "EI".
#include <memory>
#include <vector>

#include "platform/PdfTypes.h"
#include "render/PS.OperatorCommands.h"

namespace vl {

class TMemoryStream;
class TPdfArray;
class TPdfDictionary;
class TPdfObjectManager;
class IFontManager;

class TPSInLineImage : public TPSObjectWrapper {
 public:
  TPSInLineImage(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPSInLineImage() override;

  // Takes the whole stack: the dictionary tokens in source order.
  void ReadFromStack(TPSStack& AStack) override;
  // Reads the bytes from the stream's position (after the blank behind "ID") and the closing "EI";
  // leaves the stream behind them.
  void LoadImage(TMemoryStream& AStream);

  const std::vector<RawByteString>& GetCommandList() const { return FCommandList; }
  const RawByteString& GetImageData() const { return FImageData; }
  // The filters in the order the dictionary names them.
  const std::vector<TStreamFilter>& GetFilterList() const { return FFilterList; }
  TStreamFilters GetFilters() const;
  const std::vector<double>& GetDecodeArray() const { return FDecodeArray; }
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  int32_t GetBitsPerComponent() const;
  bool GetIsImageMask() const;
  bool GetInterpolate() const;
  // "DeviceGray", "DeviceRGB", "DeviceCMYK", "Indexed" or a resource name without its slash.
  RawByteString GetColorSpaceName() const;
  // Fills AArrayObj with [/Indexed base hival lookup] when the dictionary holds such a space.
  void ParseIndexColorSpace(TPdfArray& AArrayObj) const;
  // The decoding parameters, owned by the caller; nothing without them.
  std::unique_ptr<TPdfDictionary> GetDecodeParams() const;

 protected:
  RawByteString DoGetAsString() const override;

 private:
  // The first entry equal to the key ignoring letter case; -1 when there is none.
  int32_t FindKey(std::string_view AKey) const;
  int32_t FindKey(std::string_view AShortKey, std::string_view ALongKey) const;
  int32_t FindValue(std::string_view AValue, int32_t AFrom = 0) const;
  const RawByteString* ValueAfter(std::string_view AShortKey, std::string_view ALongKey) const;
  int32_t IntegerAfter(std::string_view AShortKey, std::string_view ALongKey) const;
  RawByteString ColorSpaceByBits() const;
  RawByteString ComputeColorSpaceName() const;
  size_t FindDataEnd(std::string_view AData) const;

  std::vector<RawByteString> FCommandList;
  RawByteString FImageData;
  std::vector<TStreamFilter> FFilterList;
  std::vector<double> FDecodeArray;
  mutable RawByteString FColorSpaceName;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
};

}  // namespace vl
