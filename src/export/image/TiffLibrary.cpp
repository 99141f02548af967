#include "TiffLibrary.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

struct TTiffBinding {
  std::mutex Lock;
  std::string Name = "libtiff.so.6";
  void* Handle = nullptr;
  bool Tried = false;
  TTiffFunctions Functions;
};

TTiffBinding& Binding() {
  static TTiffBinding binding;
  return binding;
}

template <class TFunction>
bool Resolve(void* AHandle, const char* AName, TFunction& AFunction) {
  AFunction = reinterpret_cast<TFunction>(dlsym(AHandle, AName));
  return AFunction != nullptr;
}

bool ResolveAll(void* H, TTiffFunctions& F) {
  return Resolve(H, "TIFFOpenOptionsAlloc", F.OpenOptionsAlloc) && Resolve(H, "TIFFOpenOptionsFree", F.OpenOptionsFree) &&
         Resolve(H, "TIFFOpenOptionsSetErrorHandlerExtR", F.OpenOptionsSetErrorHandlerExtR) &&
         Resolve(H, "TIFFOpenOptionsSetWarningHandlerExtR", F.OpenOptionsSetWarningHandlerExtR) &&
         Resolve(H, "TIFFClientOpenExt", F.ClientOpenExt) && Resolve(H, "TIFFSetFileno", F.SetFileno) &&
         Resolve(H, "TIFFSetField", F.SetField) && Resolve(H, "TIFFGetField", F.GetField) &&
         Resolve(H, "TIFFWriteEncodedStrip", F.WriteEncodedStrip) && Resolve(H, "TIFFWriteDirectory", F.WriteDirectory) &&
         Resolve(H, "TIFFReadRGBAImageOriented", F.ReadRGBAImageOriented) && Resolve(H, "TIFFClose", F.Close);
}

void UnloadLocked(TTiffBinding& ABinding) {
  if (ABinding.Handle) dlclose(ABinding.Handle);
  ABinding.Handle = nullptr;
  ABinding.Tried = false;
  ABinding.Functions = {};
}

// The stream procedures answer like a failed system call when the stream raises.
tmsize_t ReadProc(thandle_t AStream, void* ABuffer, tmsize_t ASize) {
  try {
    return static_cast<tmsize_t>(static_cast<TStream*>(AStream)->Read(ABuffer, ASize));
  } catch (const std::exception&) {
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

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t AStream) {
  try {
    return static_cast<toff_t>(static_cast<TStream*>(AStream)->GetSize());
  } catch (const std::exception&) {
    return 0;
  }
}

int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int Discard(TIFF*, void*, const char*, const char*, va_list) { return 1; }

UnicodeString LastPathComponent(const char* AModule) {
  std::string module = AModule ? AModule : "";
  const size_t slash = module.find_last_of('/');
  if (slash != std::string::npos) module.erase(0, slash + 1);
  return UTF8ToString(module);
}

}  // namespace

const TTiffFunctions* TiffLibrary() {
  TTiffBinding& binding = Binding();
  std::lock_guard<std::mutex> lock(binding.Lock);
  if (!binding.Tried) {
    binding.Tried = true;
    binding.Handle = dlopen(binding.Name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (binding.Handle && !ResolveAll(binding.Handle, binding.Functions)) {
      dlclose(binding.Handle);
      binding.Handle = nullptr;
      binding.Functions = {};
    }
  }
  return binding.Handle ? &binding.Functions : nullptr;
}

void SetTiffLibName(const std::string& AName) {
  TTiffBinding& binding = Binding();
  std::lock_guard<std::mutex> lock(binding.Lock);
  if (AName == binding.Name) return;
  UnloadLocked(binding);
  binding.Name = AName;
}

TTiffHandle::TTiffHandle(TStream& AStream, const char* AMode) : FStream(AStream), FFunctions(TiffLibrary()) {
  if (!FFunctions) return;
  const TTiffFunctions& F = *FFunctions;
  TIFFOpenOptions* options = F.OpenOptionsAlloc();
  if (!options) return;
  F.OpenOptionsSetErrorHandlerExtR(options, ErrorHandler, this);
  F.OpenOptionsSetWarningHandlerExtR(options, Discard, nullptr);
  FHandle = F.ClientOpenExt("Stream", AMode, &FStream, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                            UnmapProc, options);
  F.OpenOptionsFree(options);
}

TTiffHandle::~TTiffHandle() { Close(); }

int TTiffHandle::ErrorHandler(TIFF*, void* AUser, const char* AModule, const char* AFormat, va_list AArgs) {
  auto* self = static_cast<TTiffHandle*>(AUser);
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
  FFailed = false;
  throw Exception(Format(u"TIFF error in file : \"%s\": %s", {FErrorModule, FErrorText}));
}

void TTiffHandle::Close() {
  if (!FHandle) return;
  FFunctions->Close(FHandle);
  FHandle = nullptr;
  FFailed = false;
}

}  // namespace vl
