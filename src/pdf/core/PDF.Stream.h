#pragma once
// The stream kind of the PDF object model: a dictionary and bytes that may be encrypted and
// encoded by a chain of filters, decoded on demand and re-encoded before they are written.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Filters.h"
#include "platform/KV_Classes.h"
#include "platform/PdfTypes.h"

namespace vl {

class TPdfCustomSecurityHandler;

class TPdfStreamFilter {
 public:
  TPdfStreamFilter();
  ~TPdfStreamFilter();
  TPdfStreamFilter(const TPdfStreamFilter&) = delete;
  TPdfStreamFilter& operator=(const TPdfStreamFilter&) = delete;

  // The type, the name and a copy of the parameters with their numbers.
  void Assign(const TPdfStreamFilter& Source);

  TStreamFilter GetFilterType() const { return FFilterType; }
  void SetFilterType(TStreamFilter Value);
  // The long name of a known filter; an unknown filter keeps the name it was given.
  UnicodeString GetFilterName() const;
  // Accepts the long names and their abbreviations in any letter case.
  void SetFilterName(const UnicodeString& Value);
  TPdfDictionary* GetDecodeParams() const { return FDecodeParams.get(); }
  // Copies the entries of the given dictionary.
  void SetDecodeParams(TPdfDictionary* Value);

 private:
  TStreamFilter FFilterType = TStreamFilter::sfUnknown;
  std::unique_ptr<TPdfDictionary> FDecodeParams;
  UnicodeString FUnknownName;
};

class TPdfStreamFilterList {
 public:
  TPdfStreamFilterList();

  // Frees the filters; marks the list changed when it held any.
  void Clear();
  void Assign(const TPdfStreamFilterList& Source);
  // Appends a new filter of type sfUnknown.
  TPdfStreamFilter* Add();
  // Appends a filter of that type unless the list holds one; answers that filter.
  TPdfStreamFilter* Add(TStreamFilter AFilterType);
  bool Remove(TStreamFilter AFilterType);
  // LZW data is written back Flate-encoded: answers whether anything was replaced or removed.
  bool ReplaceLzwFilter();

  TPdfStreamFilter* GetFilter(int32_t Index) const { return FFilterList.at(static_cast<size_t>(Index)).get(); }
  TPdfStreamFilter* GetFilterByType(TStreamFilter AFilterType) const;
  bool HasFilter(TStreamFilter AFilterType) const { return GetFilterByType(AFilterType) != nullptr; }
  // Compared case-sensitively with each filter's name.
  bool HasFilter(const UnicodeString& AFilterName) const;
  int32_t GetCount() const { return static_cast<int32_t>(FFilterList.size()); }
  bool GetFilterChanged() const { return FFilterChanged; }
  void SetFilterChanged(bool Value) { FFilterChanged = Value; }

  // The values for "Filter" and "DecodeParms", or nothing; the caller owns them.
  std::unique_ptr<TPdfBaseObject> GetFilterNamesAsObject(TPdfStreamFilter* ACryptFilter) const;
  std::unique_ptr<TPdfBaseObject> GetFilterParmsAsObject(TPdfStreamFilter* ACryptFilter) const;

 private:
  std::vector<std::unique_ptr<TPdfStreamFilter>> FFilterList;
  bool FFilterChanged = false;
};

class TPdfStream : public TPdfBaseObject {
 public:
  TPdfStream();
  ~TPdfStream() override;

  TPdfDictionary* GetDictionary() const { return FDictionary.get(); }
  // The filters named by the dictionary, read on first use.
  TPdfStreamFilterList* GetFilterList();
  // The raw bytes, encoded and possibly encrypted, as in the file.
  TMemoryStream* GetPdfStream();
  int64_t GetLength() const { return FPdfStream->GetSize(); }
  // The decoded bytes, decoding first when needed; readers set the position themselves.
  // A single filter's failure is raised once; the stream then keeps its raw bytes.
  TMemoryStream* GetDecodedStream();
  const UnicodeString& GetLastError() const { return FLastError; }
  // The data was damaged part way; the decoded bytes are those before the damage.
  bool GetDamaged() const { return FDamaged; }
  // The decoded bytes are not the whole data: damaged part way, or a filter failed.
  bool GetDataLost() const { return FDamaged || !FLastError.empty(); }
  // The decoded buffer holds the data.
  bool GetDecoded() const { return FDecoded; }
  bool GetAllowDecoding() const { return FAllowDecoding; }
  TPdfCustomSecurityHandler* GetSecurityHandler() const { return FSecurityHandler; }
  // While set, the raw bytes are encrypted.
  void SetSecurityHandler(TPdfCustomSecurityHandler* Value) { FSecurityHandler = Value; }

  // Decrypts and decodes into the stream's own buffer. With AUseDecodeParms LZW honours
  // "EarlyChange" and LZW and Flate undo a "Predictor", which is then dropped from the parameters.
  void DecodeStream(bool AUseDecodeParms, const TStreamProgressEvent& AProgressCallback = {});
  // Decodes into ADestination without changing the object (no decryption, no parameters).
  void DecodeStream(TStream& ADestination, bool AUseDecodeParms, const TStreamProgressEvent& AProgressCallback = {});
  RawByteString DecodedStreamAsString();
  TBytes DecodedStreamAsByteArray();
  void EncodeStream(const TStreamProgressEvent& AProgressCallback = {});
  void EncodeStream(TStream& ASource, const TStreamProgressEvent& AProgressCallback = {});
  // Marks the decoded buffer current (after writing new data into it), or not.
  void SetDecoded(bool Value = true);
  void PreventDecode() { FAllowDecoding = false; }

  void DecryptStream();
  void DecryptEmbeddedFileStream();
  virtual void EncryptStream(TPdfCustomSecurityHandler* ASecurityHandler, int32_t AObjectID,
                             const UnicodeString& AFilterName, int32_t AGenerationID);
  void SetCryptFilter(const UnicodeString& AName);
  UnicodeString GetCryptFiltername() const;

  // Applies PNG predictor 11 to 15 to the decoded bytes before they are Flate-encoded.
  void AddPredictor(int32_t ARowSize, int32_t APredictor);
  static void PredictorDecode(TStream& AInput, TStream& AOutput, TPdfDictionary* AParams);
  // The predictor of a filter's parameters, with their defaults.
  static TPredictorParams PredictorParams(TPdfDictionary* AParams);

  void Lock() { FLock.lock(); }
  bool TryLock() { return FLock.try_lock(); }
  void Unlock() { FLock.unlock(); }

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  bool DoIsEqual(TPdfBaseObject* other) override;
  UnicodeString DoGetAsString() override;
  void DoSaveToStream(TStream& stream, TPdfSaveContext& context) override;
  void DoDecrypt() override { DecryptStream(); }

 private:
  void InitFilterlist();
  void ReadFilterNames();
  void ReadFilterParams();
  TPdfStreamFilter* ParamsTarget(int32_t AIndex);
  std::vector<TPdfStreamFilter*> DecodeFilterChain(bool AUseDecodeParms, const TStreamProgressEvent& AProgress);
  // Answers whether a predictor was undone.
  bool DecodeWithFilter(TPdfStreamFilter& AFilter, TStream& ASource, TStream& ADestination, bool AUseDecodeParms,
                        const TStreamProgressEvent& AProgress);
  void DropPredictorParams(TPdfStreamFilter& AFilter);
  void DecryptWith(const UnicodeString& ACryptFilterName, int32_t AObjectID, int32_t AGenerationID);
  void EncodeWithFilter(TStreamFilter AFilterType, TStream& ASource, TStream& ADestination,
                        const TStreamProgressEvent& AProgress);
  void RebuildFilterEntries(TPdfDictionary& ADictionary) const;

  std::recursive_mutex FLock;
  bool FAllowDecoding = true;
  std::unique_ptr<TPdfStreamFilter> FCryptFilter;
  std::unique_ptr<TMemoryStream> FPdfStream;
  TPdfCustomSecurityHandler* FSecurityHandler = nullptr;
  std::unique_ptr<TPdfStreamFilterList> FFilterList;
  bool FFilterlistInitialized = false;
  std::unique_ptr<TPdfDictionary> FDictionary;
  std::unique_ptr<TMemoryStream> FDecodedStream;
  bool FDecoded = false;
  // The last decoding failed: the raw bytes stay, the decoded buffer holds what was decoded.
  bool FDecodeFailed = false;
  bool FDamaged = false;
  UnicodeString FLastError;
};

// The metadata stream: written unencrypted when the handler leaves metadata in the clear.
class TPdfMetadataStream : public TPdfStream {
 protected:
  void DoSaveToStream(TStream& stream, TPdfSaveContext& context) override;
};

}  // namespace vl
