/*
 * Runs the two checks a start button shares before anything is written: it weighs the needed bytes
 * against the free bytes of the folder's volume, asks the user when the margin is short, and makes
 * the target folder.
 */
#include "engines/pieces/start_check.h"

#include "common/file.h"
#include "common/free_space_check.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "common/sinks.h"

namespace vornadel {

StartCheck JudgeFreeSpace(int64_t needed, const std::string& folder,
                          const FreeSpaceSource& free_space, MessageSink& messages) {
  const int64_t free = free_space ? free_space(folder) : FreeSpace(folder);
  switch (CheckFreeSpace(needed, free)) {
    case SpaceVerdict::kTooLittle:
      return StartCheck::Refuse(kNotEnoughSpaceText);
    case SpaceVerdict::kMayRunShort:
      return AskConfirmation(messages, kSpaceMayRunShortText) ? StartCheck::Go()
                                                              : StartCheck::Declined();
    case SpaceVerdict::kEnough:
      break;
  }
  return StartCheck::Go();
}

bool MakeTargetFolder(std::string& folder) {
  // The separator is appended before the existence check, and the caller's string keeps it even
  // when creating the folder fails.
  folder = WithTrailingSeparator(folder);
  if (FolderExists(folder)) return true;
  try {
    CreateFolders(folder);
  } catch (const FsError&) {
    return false;
  }
  return true;
}

}  // namespace vornadel
