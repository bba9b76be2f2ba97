/*
 * Collects the folder's files that match the extension and stay under the camouflage size limit
 * into a sorted name list.
 */
#include "engines/pieces/camouflage_list.h"

#include "common/file_list.h"
#include "format/camouflage.h"

namespace vornadel {

std::vector<std::string> CamouflageList(const std::string& folder, const std::string& extension) {
  SortedNameList images;
  CollectFiles(images, folder, "*", extension, kCamouflageSizeLimit);
  return images.items();
}

}  // namespace vornadel
