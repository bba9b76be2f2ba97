// The camouflage images a set's pieces may be disguised behind, as the split, the re-split and
// the repair take them from the camouflage folder.
#pragma once

#include <string>
#include <vector>

namespace vornadel {

// The camouflage list for a disguising extension (UTF-8, with its dot): the full paths of the
// files of folder (ends with the separator) matching "*" + extension and below the camouflage
// size limit, sorted.
std::vector<std::string> CamouflageList(const std::string& folder, const std::string& extension);

}  // namespace vornadel
