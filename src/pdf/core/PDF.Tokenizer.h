#pragma once
// Reads tokens and whole PDF objects (arrays, dictionaries, streams, indirect objects) from a
// byte stream: the document file, the decoded data of an object stream or a content fragment.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "PDF.ObjectManager.h"
#include "platform/BufferedStream.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Object.h"
#include "platform/PdfTypes.h"

namespace vl {

class TPdfBaseObject;
class TPdfArray;
class TPdfDictionary;
class TPdfStream;
class TPdfCustomSecurityHandler;
class IFontManager;
class IPdfProgress;
enum class TLoadContext : uint8_t;

struct TReferenceTail {
  bool Found = false;
  size_t End = 0;  // after the "R" when found, else where the bytes stopped reading as one
  int32_t Generation = 0;
};

// Whether the bytes from AAt on read as the "G R" that makes the number before them a reference;
// G counts by its digits alone, and as 0 when they make no 32-bit number.
TReferenceTail ScanReferenceTail(std::string_view AData, size_t AAt);

class TPdfTokenizer : public TObject {
 public:
  // The stream is not owned; reading starts at its current position.
  TPdfTokenizer(TStream* AStream, std::shared_ptr<IFontManager> APdfFontManager = nullptr,
                TPdfObjectManager* APdfObjectManager = nullptr,
                TPdfCustomSecurityHandler* ASecurityHandler = nullptr);
  ~TPdfTokenizer() override;
  TPdfTokenizer(const TPdfTokenizer&) = delete;
  TPdfTokenizer& operator=(const TPdfTokenizer&) = delete;

  // One token: its kind, and the object it makes (nothing for closers and "endobj").
  std::unique_ptr<TPdfBaseObject> InternalGetNextObject(TPdfObjectType& AKind, bool& AEndOfData,
                                                        int32_t AObjectNumber, int32_t AGenerationNumber,
                                                        bool ADecrypt);

  // One object from the current position, or nothing. The numbers are those of the indirect
  // object being read (0 and 0 when none).
  std::unique_ptr<TPdfBaseObject> LoadCurrentObject(int32_t AObjectNumber, int32_t AGenerationNumber,
                                                    TLoadContext ALoadContext);
  std::unique_ptr<TPdfBaseObject> LoadCurrentObject();

  // Checks for the header "n g obj" at the current position, searches the data for it when it
  // is elsewhere, and reads the object after it. AValid tells whether a header was found.
  std::unique_ptr<TPdfBaseObject> LoadCurrentIndirectObject(int32_t AObjectNumber, int32_t AGenerationNumber,
                                                            void* AContextObject, TLoadContext ALoadContext,
                                                            bool& AValid);

  // The next indirect object from the current position, or nothing at the end of the data.
  std::unique_ptr<TPdfBaseObject> FindNextIndirectObject(int32_t& AObjectNumber, int32_t& AGenerationNumber,
                                                         int32_t& AStartPosition);

  TPdfCustomSecurityHandler* GetSecurityHandler() const { return FSecurityHandler; }
  void SetSecurityHandler(TPdfCustomSecurityHandler* Value) { FSecurityHandler = Value; }
  int32_t GetMinorPdfVersion() const { return FMinorPdfVersion; }
  void SetMinorPdfVersion(int32_t Value) { FMinorPdfVersion = Value; }
  // Content readers take a character that is no hexadecimal digit in a hex string as the digit 0,
  // as the page interpreter does, instead of failing the string.
  void SetLenientHexStrings(bool Value) { FLenientHexStrings = Value; }
  bool GetDisableStreamObjectLoading() const { return FDisableStreamObjectLoading; }
  void SetDisableStreamObjectLoading(bool Value) { FDisableStreamObjectLoading = Value; }
  // Fired with true when syntax was repaired, with false when an object header was missed.
  const TObjectDamagedEvent& GetOnObjectDamaged() const { return FOnObjectDamaged; }
  void SetOnObjectDamaged(TObjectDamagedEvent Value) { FOnObjectDamaged = std::move(Value); }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> Value) { FProgress = std::move(Value); }

 private:
  struct TToken;
  struct TParseContext;

  // Bytes
  bool ReadByte(uint8_t& AByte) {
    if (FMemoryStream) return FMemoryStream->ReadByte(AByte);
    return FBufferedStream ? FBufferedStream->ReadByte(AByte) : FStream->Read(&AByte, 1) == 1;
  }
  void StepBack(int64_t ACount);
  int64_t Position();
  // Data in memory may change between reads.
  int64_t StreamSize() const {
    return FMemoryStream ? static_cast<int64_t>(FMemoryStream->Data().size()) : FStreamSize;
  }
  bool AtEnd();
  bool SkipWhiteSpaceAndComments(uint8_t& AFirstByte);
  bool ReadTokenStart(uint8_t& AFirstByte);
  // Reads on to "endstream" (the position after it) or to an "endobj" met first (the position
  // at it: a stream without "endstream" ends with its object); ARead receives the bytes before.
  enum class TStreamEnd { seEndStream, seEndObj, seEndOfData };
  TStreamEnd ReadUntilStreamEnd(RawByteString& ARead);

  // Tokens
  TToken ReadToken(const TParseContext& AContext, bool ADecrypt);
  TToken ReadTokenFrom(uint8_t AFirstByte, const TParseContext& AContext, bool ADecrypt);
  TToken ReadLiteralString(const TParseContext& AContext, bool ADecrypt);
  TToken ReadHexStringOrDictionary(const TParseContext& AContext, bool ADecrypt);
  TToken ReadName();
  std::string_view ReadNameBytes();
  UnicodeString ReadNameText();
  // At least AWanted bytes from the position on where the data holds them; the position stays.
  struct TBytesAhead {
    std::string_view Bytes;
    bool ToEnd;  // the bytes reach the end of the data
  };
  TBytesAhead BytesAhead(size_t AWanted);
  // Passes over bytes that BytesAhead has shown.
  void PassAhead(size_t ACount);
  TToken ReadNumberOrReference(uint8_t AFirstByte);
  std::string_view CheckedNumberText(std::string_view ARun);
  TToken ReadKeyword(uint8_t AFirstByte);
  static bool IsStructureWord(const RawByteString& AWord);
  void SkipEndOfLineAfterStream(uint8_t ATerminator);
  // Plain bytes come back without a copy.
  RawByteString Decrypt(RawByteString ABytes, const TParseContext& AContext, bool ADecrypt) const;
  void ObjectDamaged(bool AIsRepaired);

  // Objects
  std::unique_ptr<TPdfBaseObject> LoadObject(const TParseContext& AContext);
  std::unique_ptr<TPdfDictionary> AsAnnotation(std::unique_ptr<TPdfDictionary> ADictionary);
  bool MayStartStream();
  std::unique_ptr<TPdfBaseObject> ReadStreamAfterDictionary(std::unique_ptr<TPdfDictionary> ADictionary,
                                                            const TParseContext& AContext);
  std::unique_ptr<TPdfStream> CreateStreamForType(const UnicodeString& AType);
  bool ReadArray(TPdfArray& AArray, const TParseContext& AContext);
  bool ReadDictionary(TPdfDictionary& ADictionary, const TParseContext& AContext);
  void ReadNestedDictionary(TPdfDictionary& ADictionary, const TParseContext& AContext);
  bool ReadDictionaryValue(TPdfDictionary& ADictionary, const UnicodeString& AKey, const TParseContext& AContext);

  // Stream data
  void ReadStream(TPdfStream& AStream, TPdfDictionary& ADictionary, const TParseContext& AContext);
  int32_t StreamLength(TPdfDictionary& ADictionary, const TParseContext& AContext);
  // The next bytes, up to the count, in place of the data.
  void ReadBytes(RawByteString& AData, size_t ACount);
  RawByteString ReadStreamDataWithLength(int64_t AStart, int32_t ALength);
  RawByteString ScanStreamData();

  // Indirect objects
  bool ReadNextNumber(int32_t AValue);
  bool CheckIsObjIdentifier();
  bool IsHeaderAtPosition(int32_t AObjectNumber, int32_t AGenerationNumber);
  bool SearchHeader(const RawByteString& AHeader);
  int32_t ReadNextIntegerObject(int64_t& AObjectStart);
  bool ReadObjKeyword();

  int64_t FStreamSize;
  TObjectDamagedEvent FOnObjectDamaged;
  TStream* FStream;
  TMemoryStream* FMemoryStream;  // FStream when it is one: most data is read from memory
  TBufferedStream* FBufferedStream;  // FStream when it is exactly one: a file is read through its window
  TPdfCustomSecurityHandler* FSecurityHandler;
  int32_t FMinorPdfVersion = 2;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  bool FDisableStreamObjectLoading = false;
  bool FLenientHexStrings = false;
  std::shared_ptr<IPdfProgress> FProgress;
  RawByteString FLookAhead;  // what BytesAhead read from a stream not in memory
};

}  // namespace vl
