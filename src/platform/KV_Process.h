#pragma once
// Starting outside programs without a shell.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KV_Strings.h"

namespace vl {

// Starts the program (searched on PATH when it has no '/') with the arguments as its argument
// vector, without waiting for it; the child is reaped in the background. Returns 0 when started,
// else 2 no such file, 3 access denied, 4 too many open files, 5 not an executable, 6 out of
// memory, 1 anything else.
int32_t StartDetachedProgram(const std::string& program, const std::vector<std::string>& args);

// Runs the program at the path (not searched on PATH) with the arguments as its argument vector and
// its standard streams on /dev/null, standard error in AErrorFile when one is named, and waits for it.
// Answers its exit status, or -1 when it could not start or ended by a signal. A program still
// running after ATimeoutMs milliseconds, or when AStop answers true, is killed and answers -1.
int32_t RunProgramAndWait(const std::string& APath, const std::vector<std::string>& AArgs, int32_t ATimeoutMs,
                          const std::function<bool()>& AStop = {}, const std::string& AErrorFile = {});

// Starts the URI opener with the URI, UTF-8 encoded, as its single argument; same codes. A URI
// beginning with '-' would be read as an option and is refused with 1.
int32_t LaunchOpener(const std::string& opener, const UnicodeString& uri);

}  // namespace vl
