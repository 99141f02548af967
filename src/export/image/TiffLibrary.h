#pragma once
// libtiff, loaded at run time on first use (libtiff.so.6): the calls that the TIFF writer and the
// TIFF loader make, with an error handler per handle that keeps the library's message instead of
// throwing through its frames.
#include <string>

#include <tiffio.h>

#include "platform/KV_Strings.h"

namespace vl {

class TStream;

struct TTiffFunctions {
  decltype(&TIFFOpenOptionsAlloc) OpenOptionsAlloc = nullptr;
  decltype(&TIFFOpenOptionsFree) OpenOptionsFree = nullptr;
  decltype(&TIFFOpenOptionsSetErrorHandlerExtR) OpenOptionsSetErrorHandlerExtR = nullptr;
  decltype(&TIFFOpenOptionsSetWarningHandlerExtR) OpenOptionsSetWarningHandlerExtR = nullptr;
  decltype(&TIFFClientOpenExt) ClientOpenExt = nullptr;
  decltype(&TIFFSetField) SetField = nullptr;
  decltype(&TIFFGetField) GetField = nullptr;
  decltype(&TIFFWriteEncodedStrip) WriteEncodedStrip = nullptr;
  decltype(&TIFFWriteDirectory) WriteDirectory = nullptr;
  decltype(&TIFFReadRGBAImageOriented) ReadRGBAImageOriented = nullptr;
  decltype(&TIFFClose) Close = nullptr;
};

// Loads the library once; nil when it cannot be loaded or lacks a call.
const TTiffFunctions* TiffLibrary();
// The library file that TiffLibrary loads; another name unloads it first (a test hook).
void SetTiffLibName(const std::string& AName);

// An open libtiff handle on a stream that stays the caller's; the first error the library reports
// is kept and raised by Check once the library call has returned.
class TTiffHandle {
 public:
  // Mode "r" or "w"; Get() is nil when the library is missing or the stream cannot be opened.
  TTiffHandle(TStream& AStream, const char* AMode);
  ~TTiffHandle();
  TTiffHandle(const TTiffHandle&) = delete;
  TTiffHandle& operator=(const TTiffHandle&) = delete;

  TIFF* Get() const { return FHandle; }
  const TTiffFunctions& Functions() const { return *FFunctions; }
  // Raises "TIFF error in file : "%s": %s" when the library reported an error.
  void Check();
  // Closes the handle, which writes a pending directory; errors are dropped.
  void Close();

 private:
  static int ErrorHandler(TIFF*, void* AUser, const char* AModule, const char* AFormat, va_list AArgs);

  TStream& FStream;
  const TTiffFunctions* FFunctions;
  TIFF* FHandle = nullptr;
  UnicodeString FErrorModule;
  UnicodeString FErrorText;
  bool FFailed = false;
};

}  // namespace vl
