// The bands of the recovery coding shared between two processors. The bands are independent of
// each other, so each worker takes every other band with an encoder of its own and reads its
// stretches through a reader of its own; only the parity goes to the sink in band order, each
// worker waiting for its turn. On a set just written the pass reads the page cache, and two
// processors copy those bytes out and add them in at nearly twice the speed of one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engines/recovery/payload_stream.h"
#include "engines/recovery/recovery_encoder.h"

namespace vornadel {

// A reader of the payload stream for one worker.
using StreamOpener = std::function<std::unique_ptr<PayloadStreamReader>()>;

// The workers for a pass over `bands` bands: two where the machine has a second processor and
// there are two bands to share, otherwise one.
int BandWorkersFor(uint64_t bands);

// The bands from band `first` on, in bands of `memory` (as for RecoveryEncoder), each band's
// parity finished into sink in band order, and the CRC-32 of each of their units into unit_crcs
// (stream_units() entries; null: left), which needs bands of whole units (BandsHoldWholeUnits;
// std::invalid_argument otherwise). Worker w takes bands
// first + w, first + w + workers, …; the first worker runs on the caller's thread, every other
// on a thread of its own, and each reads through a reader that open() gives it (open is called
// on the caller's thread, before any worker starts). tick is called on the caller's thread only,
// after each of its blocks, with the bytes all workers took so far. An exception that tick
// throws (a cancel) or that any worker meets stops every worker; the threads are joined and the
// first exception is thrown from here. Memory: workers x RecoveryEncoder::MemoryFor plus a block
// each.
void EncodeBandsInTurn(const RecoveryCoding& coding, size_t memory, uint64_t first, int workers,
                       const StreamOpener& open, ParitySink& sink,
                       std::vector<uint32_t>* unit_crcs = nullptr, const StreamTick& tick = {},
                       size_t block = 0);

}  // namespace vornadel
