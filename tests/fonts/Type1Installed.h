/*
 * Collects the programs of one package from dpkg's file list and those of the other from a fixed
 * directory, pairing each with the AFM path of the same stem.
 */
#pragma once
// The installed Type 1 programs the tests read: the .t1 files of fonts-urw-base35 and their .pfb copies,
// and the .pfb files of lmodern, each with its AFM file.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vl::test {

struct InstalledType1Font {
  std::filesystem::path program, afm;
  bool urw;
};

inline std::vector<InstalledType1Font> InstalledType1Fonts() {
  namespace fs = std::filesystem;
  std::vector<InstalledType1Font> fonts;
  std::istringstream files(RunProgram({"dpkg", "-L", "fonts-urw-base35"}).Output);
  fs::path urw_afm_dir;
  std::vector<fs::path> urw;
  for (std::string line; std::getline(files, line);) {
    const fs::path path(line);
    // Type 1 copies with the ending .pfb are taken only from the X11 directory, so other .pfb
    // files of the package do not enter the list.
    if (path.extension() == ".t1" || (path.extension() == ".pfb" && line.find("/X11/Type1/") != std::string::npos))
      urw.push_back(path);
    // One directory is assumed for the AFM files of this package; the last one listed wins.
    if (path.extension() == ".afm") urw_afm_dir = path.parent_path();
  }
  std::sort(urw.begin(), urw.end());
  for (const fs::path& program : urw)
    if (fs::exists(program)) fonts.push_back({program, urw_afm_dir / (program.stem().string() + ".afm"), true});
  const fs::path lm = "/usr/share/texmf/fonts/type1/public/lm";
  const fs::path lm_afm = "/usr/share/texmf/fonts/afm/public/lm";
  std::vector<fs::path> lmodern;
  if (fs::is_directory(lm))
    for (const auto& entry : fs::directory_iterator(lm))
      if (entry.path().extension() == ".pfb") lmodern.push_back(entry.path());
  // A directory iterator gives no fixed order, so sorting keeps runs comparable.
  std::sort(lmodern.begin(), lmodern.end());
  for (const fs::path& program : lmodern) fonts.push_back({program, lm_afm / (program.stem().string() + ".afm"), false});
  return fonts;
}

}  // namespace vl::test
