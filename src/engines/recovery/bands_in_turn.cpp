#include "engines/recovery/bands_in_turn.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vornadel {
namespace {

// Hands the sink from band to band in order, and stops every worker once one of them fails.
class BandTurns {
 public:
  explicit BandTurns(uint64_t first) : next_(first) {}

  // Waits until every band before `band` is in the sink; false once the pass stops.
  bool WaitFor(uint64_t band) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || next_ == band; });
    return !stopped_;
  }
  void Done(uint64_t band) {
    {
      std::lock_guard lock(mutex_);
      next_ = band + 1;
    }
    changed_.notify_all();
  }
  // The first failure is kept; null for the caller's own, which it throws itself.
  void Stop(std::exception_ptr failure = nullptr) {
    {
      std::lock_guard lock(mutex_);
      if (!failure_ && !stopped_) failure_ = failure;
      stopped_ = true;
      stopped_flag_.store(true, std::memory_order_relaxed);
    }
    changed_.notify_all();
  }
  bool stopped() const { return stopped_flag_.load(std::memory_order_relaxed); }
  std::exception_ptr failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t next_;
  bool stopped_ = false;
  std::atomic<bool> stopped_flag_{false};  // read between blocks without the lock
  std::exception_ptr failure_;
};

// Thrown between the blocks of a worker once another one failed; never leaves this file.
struct PassStopped {};

// One worker: its bands, each read, added in and, in its turn, finished into the sink. Throws
// PassStopped once the pass stopped meanwhile.
void RunWorker(RecoveryEncoder& encoder, PayloadStreamReader& stream, ParitySink& sink,
               BandTurns& turns, size_t block, const std::function<void(size_t)>& after_block) {
  BlockBuffer buffer(block);
  while (!encoder.finished()) {
    TakeBand(encoder, stream, buffer, after_block);
    const uint64_t band = encoder.band();
    if (!turns.WaitFor(band)) throw PassStopped{};
    encoder.FinishBand(sink);
    turns.Done(band);
  }
}

}  // namespace

int BandWorkersFor(uint64_t bands) {
  return bands >= 2 && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
}

void EncodeBandsInTurn(const RecoveryCoding& coding, size_t memory, uint64_t first, int workers,
                       const StreamOpener& open, ParitySink& sink, std::vector<uint32_t>* unit_crcs,
                       const StreamTick& tick, size_t block) {
  if (workers < 1) throw std::invalid_argument("recovery coding without a worker");
  const auto step = static_cast<uint64_t>(workers);
  std::vector<RecoveryEncoder> encoders;
  std::vector<std::unique_ptr<PayloadStreamReader>> streams;
  encoders.reserve(static_cast<size_t>(workers));
  for (uint64_t w = 0; w < step; ++w) {
    encoders.emplace_back(coding, memory, unit_crcs == nullptr ? UnitCrcs::kLeave : UnitCrcs::kTake,
                          BandTurn{first + w, step}, unit_crcs);
    streams.push_back(open());
  }

  BandTurns turns(first);
  std::atomic<uint64_t> taken{0};
  std::vector<std::jthread> threads;
  // The threads started so far are stopped and joined when another cannot be started: they
  // would wait for the bands of the workers that never ran.
  struct StopUnlessStarted {
    BandTurns& turns;
    std::vector<std::jthread>& threads;
    bool started = false;
    ~StopUnlessStarted() {
      if (started) return;
      turns.Stop();
      threads.clear();
    }
  } starting{turns, threads};
  for (size_t w = 1; w < encoders.size(); ++w) {
    threads.emplace_back([&, w] {
      try {
        RunWorker(encoders[w], *streams[w], sink, turns, block, [&](size_t n) {
          taken.fetch_add(n, std::memory_order_relaxed);
          if (turns.stopped()) throw PassStopped{};
        });
      } catch (const PassStopped&) {
      } catch (...) {
        turns.Stop(std::current_exception());
      }
    });
  }
  starting.started = true;
  try {
    RunWorker(encoders[0], *streams[0], sink, turns, block, [&](size_t n) {
      const uint64_t now = taken.fetch_add(n, std::memory_order_relaxed) + n;
      if (turns.stopped()) throw PassStopped{};
      if (tick) tick(now);
    });
  } catch (const PassStopped&) {
  } catch (...) {
    turns.Stop();
    threads.clear();  // joined
    throw;
  }
  threads.clear();  // joined
  if (const std::exception_ptr failure = turns.failure()) std::rethrow_exception(failure);
}

}  // namespace vornadel
