#pragma once
// libjpeg's fatal errors jump back to the function that called the library instead of throwing
// through its frames; its warnings and messages are dropped. Only trivially destructible objects may
// live in the frame that the jump returns into.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vl {

struct TJpegErrorManager {
  jpeg_error_mgr Public;
  std::jmp_buf Jump;
};

inline void JpegErrorExit(j_common_ptr AInfo) { std::longjmp(reinterpret_cast<TJpegErrorManager*>(AInfo->err)->Jump, 1); }
inline void JpegDropMessage(j_common_ptr, int) {}
inline void JpegDropOutput(j_common_ptr) {}

// The codec's error field, with the handlers above; setjmp(AErrors.Jump) is the caller's.
inline jpeg_error_mgr* JpegErrors(TJpegErrorManager& AErrors) {
  jpeg_error_mgr* errors = jpeg_std_error(&AErrors.Public);
  errors->error_exit = JpegErrorExit;
  errors->emit_message = JpegDropMessage;
  errors->output_message = JpegDropOutput;
  return errors;
}

}  // namespace vl
