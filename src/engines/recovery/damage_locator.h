// Narrowing a damaged piece down to its damaged units: the bytes of a stretch of the stream are
// compared unit by unit with the unit CRCs of the recovery description, so that a piece with a
// few bad bytes costs a few units of recovery data instead of its whole length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engines/recovery/payload_stream.h"
#include "engines/recovery/stream_damage.h"
#include "format/recovery_file.h"

namespace vornadel {

// The damaged stretches of stream [offset, offset + length) as reader gives its bytes: the units
// whose CRC-32 differs, clipped to the range. A unit that reaches outside the range counts as
// damaged too, since the range alone cannot show it sound. tick is told the bytes of the range
// read so far after each block. Throws FsError when the bytes cannot be read (the caller then
// takes the whole range as lost), and what tick throws.
std::vector<ByteRange> LocateDamage(const RecoveryDescription& description,
                                    PayloadStreamReader& reader, uint64_t offset, uint64_t length,
                                    size_t block_size = 0, const StreamTick& tick = {});

}  // namespace vornadel
