#pragma once
// The package stored as a ZIP archive: opened for reading, or written entry by entry.
#include <cstdint>
#include <memory>

#include "IOPackaging.h"
#include "platform/KV_Zip.h"

namespace vl {

class TZIPPackage : public TCustomPackage {
 public:
  TZIPPackage();
  ~TZIPPackage() override;

  void LoadFromFile(const UnicodeString& AFileName);
  // The stream stays the caller's.
  void LoadFromStream(TStream& AStream);

  int32_t GetCount() const;
  const UnicodeString& GetName(int32_t Index) const;
  uint32_t GetSize(int32_t Index) const;
  // The directory bit (16) of the external attributes.
  bool GetIsDir(int32_t Index) const;
  // One leading "/" dropped, ASCII case ignored; -1 when absent.
  int32_t Find(const UnicodeString& AName) const;
  // Copies the entry to the destination's position, then rewinds the destination.
  void Read(const UnicodeString& AName, TStream& ADestination);
  void Read(const UnicodeString& AName, const UnicodeString& ADestinationFile);

  // Adds the whole source, from its start, as entry AFolder + AFileName: deflated, or stored.
  void Write(const UnicodeString& AFolder, const UnicodeString& AFileName, TStream& ASource);
  void WriteUncompressed(const UnicodeString& AFolder, const UnicodeString& AFileName, TStream& ASource);

  // Begins a new archive at the stream's position; the stream stays the caller's.
  void SaveToStream(TStream& AStream);
  // The package owns the file until Close.
  void SaveToFile(const UnicodeString& AFileName);

  // Writes every entry below the folder. Names that would leave it (absolute, "..", a drive
  // letter, a NUL) are refused, and nothing is written through a symbolic link.
  void ExtractAll(const UnicodeString& AFolder);
  // Finishes a written archive (its central directory) and returns to the closed mode.
  void Close();

  bool Valid(TStream&) const { return false; }
  bool Valid(const UnicodeString& AFileName) const;
  void Delete(const UnicodeString&) {}

 private:
  enum class TMode { Closed, Reading, Writing };
  void WriteEntry(const UnicodeString& AName, TStream& ASource, int32_t AMethod);
  const TZipFileInfo& Entry(int32_t Index) const;
  void RequireReading() const;

  TMode FMode = TMode::Closed;
  TZippyReader FReader;
  TZippyWriter FWriter;
};

}  // namespace vl
