/*
 * Lets libtiff, bound at run time, read and write through a TStream. TTiffHandle passes the stream
 * and a set of C callbacks to the library, with its own address as the context for errors. Stream
 * exceptions end in the callbacks and library messages are parked in the handle, so nothing is
 * thrown through libtiff's frames. The user of a handle calls Check after library calls to turn a
 * parked message into an exception.
 */
#include "TiffLibrary.h"

#include <cstdarg>
#include <cstdio>

#include "platform/KV_Classes.h"
#include "platform/KV_LibraryBinding.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// The chain stops at the first symbol that is missing and fails as a whole. A pointer added to
// TTiffFunctions needs its entry here, or it stays null.
bool ResolveTiff(void* H, TTiffFunctions& F) {
  return ResolveSymbol(H, "TIFFOpenOptionsAlloc", F.OpenOptionsAlloc) && ResolveSymbol(H, "TIFFOpenOptionsFree", F.OpenOptionsFree) &&
         ResolveSymbol(H, "TIFFOpenOptionsSetErrorHandlerExtR", F.OpenOptionsSetErrorHandlerExtR) &&
         ResolveSymbol(H, "TIFFOpenOptionsSetWarningHandlerExtR", F.OpenOptionsSetWarningHandlerExtR) &&
         ResolveSymbol(H, "TIFFClientOpenExt", F.ClientOpenExt) &&
         ResolveSymbol(H, "TIFFSetField", F.SetField) && ResolveSymbol(H, "TIFFGetField", F.GetField) &&
         ResolveSymbol(H, "TIFFWriteEncodedStrip", F.WriteEncodedStrip) && ResolveSymbol(H, "TIFFWriteDirectory", F.WriteDirectory) &&
         ResolveSymbol(H, "TIFFReadRGBAImageOriented", F.ReadRGBAImageOriented) && ResolveSymbol(H, "TIFFClose", F.Close);
}

// The stream procedures answer like a failed system call when the stream raises.
tmsize_t ReadProc(thandle_t AStream, void* ABuffer, tmsize_t ASize) {
  try {
    return static_cast<tmsize_t>(static_cast<TStream*>(AStream)->Read(ABuffer, ASize));
  } catch (const std::exception&) {
    // Zero bytes is fewer than requested, which libtiff treats as a failed read.
    return 0;
  }
}

tmsize_t WriteProc(thandle_t AStream, void* ABuffer, tmsize_t ASize) {
  try {
    return static_cast<tmsize_t>(static_cast<TStream*>(AStream)->Write(ABuffer, ASize));
  } catch (const std::exception&) {
    return 0;
  }
}

// The offset type is unsigned, so a backward move of 8 arrives as 2^64 - 8; the cast to int64_t
// turns it into -8 again.
toff_t SeekProc(thandle_t AStream, toff_t AOffset, int AWhence) {
  const TSeekOrigin origin = AWhence == SEEK_CUR ? TSeekOrigin::soCurrent
                             : AWhence == SEEK_END ? TSeekOrigin::soEnd
                                                   : TSeekOrigin::soBeginning;
  try {
    return static_cast<toff_t>(static_cast<TStream*>(AStream)->Seek(static_cast<int64_t>(AOffset), origin));
  } catch (const std::exception&) {
    return static_cast<toff_t>(-1);
  }
}

// The stream belongs to the caller, so it is left open and success is reported.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t AStream) {
  try {
    return static_cast<toff_t>(static_cast<TStream*>(AStream)->GetSize());
  } catch (const std::exception&) {
    return 0;
  }
}

TLibraryBinding<TTiffFunctions>& TiffBinding() {
  static TLibraryBinding<TTiffFunctions> binding("libtiff.so.6", ResolveTiff);
  return binding;
}

// Zero tells libtiff that the stream cannot be mapped into memory, so it falls back on ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// A non-zero result marks the warning as handled and keeps libtiff from passing it to its global
// handler.
int Discard(TIFF*, void*, const char*, const char*, va_list) { return 1; }

UnicodeString LastPathComponent(const char* AModule) {
  std::string module = AModule ? AModule : "";
  const size_t slash = module.find_last_of('/');
  if (slash != std::string::npos) module.erase(0, slash + 1);
  return UTF8ToString(module);
}

}  // namespace

const TTiffFunctions* TiffLibrary() { return TiffBinding().Get(); }

void SetTiffLibName(const std::string& AName) { TiffBinding().SetName(AName); }

// Every early return leaves FHandle null, and Functions may be used only after Get has returned a
// handle.
TTiffHandle::TTiffHandle(TStream& AStream, const char* AMode) : FStream(AStream), FFunctions(TiffLibrary()) {
  if (!FFunctions) return;
  const TTiffFunctions& F = *FFunctions;
  TIFFOpenOptions* options = F.OpenOptionsAlloc();
  if (!options) return;
  F.OpenOptionsSetErrorHandlerExtR(options, ErrorHandler, this);
  F.OpenOptionsSetWarningHandlerExtR(options, Discard, nullptr);
  FHandle = F.ClientOpenExt("Stream", AMode, &FStream, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                            UnmapProc, options);
  // The options can go at once, because libtiff copies the handlers into the handle while opening.
  F.OpenOptionsFree(options);
}

TTiffHandle::~TTiffHandle() { Close(); }

int TTiffHandle::ErrorHandler(TIFF*, void* AUser, const char* AModule, const char* AFormat, va_list AArgs) {
  auto* self = static_cast<TTiffHandle*>(AUser);
  // Later errors are ignored until Check or Close clears the flag, so the message kept is the
  // first one.
  if (!self || self->FFailed) return 1;
  char text[1024];
  std::vsnprintf(text, sizeof text, AFormat, AArgs);
  self->FFailed = true;
  self->FErrorModule = LastPathComponent(AModule);
  self->FErrorText = UTF8ToString(text);
  return 1;
}

void TTiffHandle::Check() {
  if (!FFailed) return;
  // Cleared before the throw, so the same error is raised once and the next one can be recorded.
  FFailed = false;
  throw Exception(Format(u"TIFF error in file : \"%s\": %s", {FErrorModule, FErrorText}));
}

void TTiffHandle::Close() {
  if (!FHandle) return;
  FFunctions->Close(FHandle);
  FHandle = nullptr;
  // Reset last, because closing may write data and report an error of its own.
  FFailed = false;
}

}  // namespace vl
