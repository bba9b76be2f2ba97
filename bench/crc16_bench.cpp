// Throughput of the CRC-16 implementations: the byte-at-a-time table, slice-by-16, the
// PCLMULQDQ and VPCLMULQDQ folds, and the dispatched Crc16.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "format/crc16.h"
#include "format/crc16_internal.h"

namespace {

using vornadel::crc16_internal::HasPclmul;
using vornadel::crc16_internal::HasVpclmul;

// Builds 16 MiB of pseudo-random bytes from a fixed seed once, on the first call, and every
// benchmark reads from its start, so each size up to 16 MiB stays inside it.
const std::vector<uint8_t>& Data() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(size_t{16} << 20);
    std::mt19937_64 rng(1);
    for (auto& b : d) b = static_cast<uint8_t>(rng());
    return d;
  }();
  return data;
}

// Each call is fed the previous result, so the iterations chain and DoNotOptimize keeps the call
// from being dropped. Throughput is iterations times the argument: 100 iterations of 1 MiB report
// 100 MiB.
template <uint16_t (*F)(uint16_t, const uint8_t*, size_t)>
void Run(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const uint8_t* p = Data().data();
  uint16_t crc = vornadel::kCrc16Init;
  for (auto _ : state) {
    crc = F(crc, p, n);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

uint16_t Bytewise(uint16_t crc, const uint8_t* p, size_t n) {
  return vornadel::Crc16Bytewise(crc, p, n);
}
uint16_t Dispatched(uint16_t crc, const uint8_t* p, size_t n) {
  return vornadel::Crc16(crc, p, n);
}

void BM_Bytewise(benchmark::State& s) {
  Run<Bytewise>(s);
}
void BM_Slice16(benchmark::State& s) {
  Run<vornadel::crc16_internal::Slice16>(s);
}
void BM_Pclmul(benchmark::State& s) {
  // Skipping first means the fold is only called where HasPclmul reports support.
  if (!HasPclmul()) {
    s.SkipWithError("PCLMULQDQ not supported");
    return;
  }
  Run<vornadel::crc16_internal::Pclmul>(s);
}
void BM_Vpclmul(benchmark::State& s) {
  if (!HasVpclmul()) {
    s.SkipWithError("VPCLMULQDQ not supported");
    return;
  }
  Run<vornadel::crc16_internal::Vpclmul>(s);
}
void BM_Crc16(benchmark::State& s) {
  // Labels the row with the text Crc16Implementation returns.
  s.SetLabel(vornadel::Crc16Implementation());
  Run<Dispatched>(s);
}

// The largest argument, 16 << 20, equals the buffer Data builds, so no argument may exceed it.
BENCHMARK(BM_Bytewise)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_Slice16)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK(BM_Pclmul)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK(BM_Vpclmul)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK(BM_Crc16)->Arg(256)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace

BENCHMARK_MAIN();
