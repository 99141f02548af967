#pragma once
// The built-in empty presentation that every exported presentation starts from: a document container
// and a main master of one slide design, built from the record classes and written through the ".ppt"
// filer once per process.
#include <string>

namespace vl::ppt {

// The bytes of the empty presentation's file; built on first use, safe from any thread.
const std::string& EmptyPresentationBytes();

}  // namespace vl::ppt
