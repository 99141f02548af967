#pragma once
// Link targets that a PDF names, as exporters write them into documents the user opens later.
#include <string_view>

namespace vl {

// False for a target whose scheme runs a script or embeds a document (javascript:, vbscript:,
// data:), read as browsers read it: case-insensitively, after leading blanks and control
// characters, with tabs and line breaks inside the scheme ignored. Every other target is written
// as it stands, as data.
bool IsSafeLinkTarget(std::u16string_view ATarget);

}  // namespace vl
