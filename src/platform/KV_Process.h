#pragma once
// Starting outside programs without a shell.
#include <cstdint>
#include <string>
#include <vector>

#include "KV_Strings.h"

namespace vl {

// Starts the program (searched on PATH when it has no '/') with the arguments as its argument
// vector, without waiting for it; the child is reaped in the background. Returns 0 when started,
// else 2 no such file, 3 access denied, 4 too many open files, 5 not an executable, 6 out of
// memory, 1 anything else.
int32_t StartDetachedProgram(const std::string& program, const std::vector<std::string>& args);

// Starts the URI opener with the URI, UTF-8 encoded, as its single argument; same codes. A URI
// beginning with '-' would be read as an option and is refused with 1.
int32_t LaunchOpener(const std::string& opener, const UnicodeString& uri);

}  // namespace vl
