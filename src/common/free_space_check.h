// The free-space check of the split, re-split and restore start buttons: the bytes an operation
// will write against the free bytes of the target folder's volume.
#pragma once

#include <cstdint>

#include "common/input_refusals.h"
#include "common/translate.h"

namespace vornadel {

// The check refuses with kNotEnoughSpaceText ("エラー") and asks this ("確認").
inline constexpr const char kSpaceMayRunShortText[] =
    N_("容量が足らなくなる恐れがあります。続けますか？");

enum class SpaceVerdict {
  kEnough,       // at least needed × 1.1 bytes are free
  kMayRunShort,  // needed fits, but less than needed × 1.1 (cut to a whole number) is free
  kTooLittle,    // needed is more than free, or free is -1 (a volume that cannot be measured)
};

// needed and free in bytes; needed is not negative.
SpaceVerdict CheckFreeSpace(int64_t needed, int64_t free);

class MessageSink;
// The start buttons' free-space step: refuses too little space with kNotEnoughSpaceText, asks
// kSpaceMayRunShortText when the margin is short; true when the run may go on.
bool AcceptFreeSpace(MessageSink& messages, int64_t needed, int64_t free);

}  // namespace vornadel
