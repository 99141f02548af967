#pragma once
// The catalog's output intents (ICC profiles of the intended output condition) and its XMP
// metadata stream, with the packet that carries the PDF/A identification.
#include <memory>

#include "pdf/core/PDF.XMP.h"
#include "platform/KV_Classes.h"
#include "platform/PdfTypes.h"

namespace vl {

class TPdfCatalog;
class TPdfDictionary;
class TPdfObjectManager;
class TPdfStream;

// The web address written as "RegistryName" of a PDF/A output intent.
inline constexpr const char16_t* ICCRegistryName = u"http://www.color.org";

// The built-in RGB display profile (ICC 2.1, 560 bytes).
const RawByteString& BuiltInRGBProfile();

// Reads the catalog's "OutputIntents" afresh on every call; subtypes compare ignoring case.
class TPdfOutputIntents {
 public:
  explicit TPdfOutputIntents(TPdfCatalog* ACatalog) : FCatalog(ACatalog) {}

  TPdfDictionary* GetProfileDict(const UnicodeString& ASubtype);
  int32_t GetCount(const UnicodeString& ASubtype);
  // The "DestOutputProfile" of the first intent of the subtype that has one.
  TPdfStream* GetICCStream(const UnicodeString& ASubtype);
  // Replaces every intent by one PDF/A intent.
  void SetPDFAMode(TPdfAMode AMode);
  // Installs the built-in profile in a profile stream not declared with other than 3 components.
  bool Repair(TPdfStream* AICCStream);
  // Gives the PDF/A intent (made when missing) a new indirect stream holding the built-in profile.
  void AddGTS_PDFA1Profile(TPdfObjectManager* APdfObjectManager);

 private:
  template <typename Visitor>
  void ForEachIntent(const UnicodeString& ASubtype, Visitor AVisit);

  TPdfCatalog* FCatalog;
};

// The XMP packet of a document. Reading and filling never raise: failures are ignored.
class TPdfXMPPacket {
 public:
  TPdfXMPPacket();

  // Dates, creator tool, title, author, subject, producer and keywords of the information dictionary.
  void SetDocumentInfo(TPdfDictionary* AInfo);
  void SetPDFAMode(TPdfAMode AMode);
  TPdfConformanceLevel GetConformanceLevel();
  void SaveToStream(TStream& AStream) const { FPacket.SaveToStream(AStream); }
  bool TryLoadFromStream(TStream& AStream) { return FPacket.TryLoadFromStream(AStream); }
  void Clear() { FPacket.Clear(); }
  TXMPPacket& GetPacket() { return FPacket; }

 private:
  TXMPPacket FPacket;
};

class TPdfMetaData {
 public:
  explicit TPdfMetaData(TPdfCatalog* ACatalog);
  ~TPdfMetaData();

  // The catalog's "Metadata" stream, or none.
  TPdfStream* GetStream();
  // Loaded from the metadata stream on first request.
  TPdfXMPPacket* GetXMPPacket();
  void SetDocumentInfo(TPdfDictionary* AInfo) { GetXMPPacket()->SetDocumentInfo(AInfo); }
  void SetPDFAMode(TPdfAMode AMode) { GetXMPPacket()->SetPDFAMode(AMode); }
  // Writes the packet, unfiltered, into the metadata stream when there is one.
  void ApplyXMPPacket();
  void ClearXMP() { FXMPPacket.reset(); }

 private:
  TPdfCatalog* FCatalog;
  std::unique_ptr<TPdfXMPPacket> FXMPPacket;
};

}  // namespace vl
