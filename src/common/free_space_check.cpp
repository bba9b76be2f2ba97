#include "common/free_space_check.h"

#include <limits>

#include "common/sinks.h"

namespace vornadel {

SpaceVerdict CheckFreeSpace(int64_t needed, int64_t free) {
  if (free < 0 || needed > free) return SpaceVerdict::kTooLittle;
  // needed × 1.1 cut to a whole number is needed + needed / 10 (integer division); a sum past
  // the 64-bit range is more than any volume holds.
  const int64_t margin = needed / 10;
  if (needed > std::numeric_limits<int64_t>::max() - margin) return SpaceVerdict::kMayRunShort;
  return free < needed + margin ? SpaceVerdict::kMayRunShort : SpaceVerdict::kEnough;
}

bool AcceptFreeSpace(MessageSink& messages, int64_t needed, int64_t free) {
  switch (CheckFreeSpace(needed, free)) {
    case SpaceVerdict::kTooLittle:
      ShowError(messages, kNotEnoughSpaceText);
      return false;
    case SpaceVerdict::kMayRunShort:
      return AskConfirmation(messages, kSpaceMayRunShortText);
    case SpaceVerdict::kEnough:
      break;
  }
  return true;
}

}  // namespace vornadel
